/*
 * Fixes the arithmetic of a decimal number held as a 64-bit integer of units and a scale, so that
 * 123.45 is 12345 units at scale 2. Covered are parsing and writing, two different rounding rules,
 * and the refusal of values that do not fit.
 */
#include "core/db/decimal.h"

#include <cmath>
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
    // Refused are empty text, a comma as separator, a second point, a sign without digits, and
    // twenty digits, which exceed 64 bits.
    for (const char *bad : {"", "1,5", "abc", "1.2.3", "-", "99999999999999999999"})
        EXPECT_FALSE(Decimal::fromString(bad)) << bad;
}

TEST(Decimal, RescalingRoundsHalfAwayFromZero)
{
    // 12.345 becomes 12.35 and -12.345 becomes -12.35, while 12.344 falls to 12.34.
    EXPECT_EQ(Decimal(12345, 3).rescaled(2).units, 1235);
    EXPECT_EQ(Decimal(-12345, 3).rescaled(2).units, -1235);
    EXPECT_EQ(Decimal(12344, 3).rescaled(2).units, 1234);
    EXPECT_EQ(Decimal(5, 0).rescaled(2).units, 500);
    // Equality compares values and not representations: 1.50 equals 1.5.
    EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
}

TEST(Decimal, HalfEvenRoundingSendsExactHalvesToTheEvenDigit)
{
    const struct
    {
        Decimal value;
        int scale;
        qint64 units;
    } cases[] = {
        {Decimal(12345, 3), 2, 1234},   // a half, 4 is even
        {Decimal(12355, 3), 2, 1236},   // a half, up to the even 6
        {Decimal(-12345, 3), 2, -1234}, // the sign does not change the choice
        {Decimal(-12355, 3), 2, -1236}, {Decimal(123451, 4), 2, 1235}, // above a half always up
        {Decimal(125, 1), 0, 12},       {Decimal(135, 1), 0, 14},
        {Decimal(5, 0), 2, 500}, // more digits are exact
        {Decimal(49999, 5), 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.roundedHalfEven(c.scale).units, c.units)
            << c.value.toString().toStdString() << " to " << c.scale;
    EXPECT_EQ(Decimal(12345, 3).rescaled(2).units, 1235) << "rescaled keeps its own rounding";
}

TEST(Decimal, OutOfRangeIsAnErrorNeverAWrongNumber)
{
    // This is 8 below the largest qint64, so scaling by 100 overflows. The try variant then
    // returns empty and the plain one throws; scale 0 needs no multiplication and succeeds.
    const Decimal large(9223372036854775799, 0);
    EXPECT_FALSE(large.tryRescaled(2));
    EXPECT_THROW(large.rescaled(2), db::DecimalRangeError);
    EXPECT_EQ(Decimal(5, 0).tryRescaled(18)->units, 5000000000000000000);
    EXPECT_EQ(Decimal(123, 2).tryRescaled(0)->units, 1);
    EXPECT_EQ(large.tryRescaled(0)->units, large.units);
    for (const double bad : {1e300, -1e19, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(Decimal::tryFromDouble(bad, 2)) << bad;
        EXPECT_THROW(Decimal::fromDouble(bad, 2), db::DecimalRangeError) << bad;
    }
    // Comparing needs no common scale in 64 bits.
    EXPECT_TRUE(Decimal(1, 18) < large);
    // The right side has the same units but one decimal, so it is a tenth of large.
    EXPECT_FALSE(large == Decimal(9223372036854775799, 1));
}
