#include "core/db/decimal.h"

#include <gtest/gtest.h>

using db::Decimal;

TEST(Decimal, ParsesAndWritesWithPointSeparator)
{
    const struct
    {
        const char *text;
        qint64 units;
        int scale;
        const char *written;
    } cases[] = {
        {"123.45", 12345, 2, "123.45"}, {"-0.05", -5, 2, "-0.05"},  {"7", 7, 0, "7"},
        {"+1.0", 10, 1, "1.0"},         {" 2.50 ", 250, 2, "2.50"},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::fromString(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->units, c.units) << c.text;
        EXPECT_EQ(d->scale, c.scale) << c.text;
        EXPECT_EQ(d->toString(), c.written) << c.text;
    }
    for (const char *bad : {"", "1,5", "abc", "1.2.3", "-", "99999999999999999999"})
        EXPECT_FALSE(Decimal::fromString(bad)) << bad;
}

TEST(Decimal, RescalingRoundsHalfAwayFromZero)
{
    EXPECT_EQ(Decimal(12345, 3).rescaled(2).units, 1235);
    EXPECT_EQ(Decimal(-12345, 3).rescaled(2).units, -1235);
    EXPECT_EQ(Decimal(12344, 3).rescaled(2).units, 1234);
    EXPECT_EQ(Decimal(5, 0).rescaled(2).units, 500);
    EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
}
