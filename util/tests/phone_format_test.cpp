/*
 * Exercises the phone number formatter under different school formats by feeding it a format
 * source that the tests control. The formatter's source is static and shared by the whole process,
 * so the fixture installs its own and removes it after each test. The tables cover numbers that
 * are too short, too long or already grouped, and the last test covers the state with no source.
 */
#include "util/phone_format.h"

#include <gtest/gtest.h>

namespace {

// Holds the format text that the installed source reads back through a captured this pointer.
// TearDown has to drop that source, since the lambda would otherwise outlive the fixture it points
// to.
class PhoneFormatTest : public testing::Test
{
protected:
    void useFormat(const QString &f)
    {
        format = f;
        TFormatTelefonnummer::SetFormatSource([this] { return format; });
    }
    void TearDown() override { TFormatTelefonnummer::SetFormatSource(nullptr); }

    QString format;
};

} // namespace

// Old blanks and tabs go before the digits are laid into the pattern. When the digits run out, the
// remaining separators are still written, so "1234" becomes "12 34" plus two blanks; surplus
// digits are appended ungrouped, as in "12 34 56 7890".
TEST_F(PhoneFormatTest, FormatNumber)
{
    const struct
    {
        const char *format;
        const char *number;
        const char *expected;
    } cases[] = {
        {"xx xx xx xx", "12345678", "12 34 56 78"},
        {"xx xx xx xx", "12 34 56 78", "12 34 56 78"},
        {"xx xx xx xx", "1234", "12 34  "},
        {"xx xx xx xx", "1\t2345678", "12 34 56 78"},
        {"xx xx xx xx", "1234567890", "12 34 56 7890"},
        {"xxxx xxxx", "12345678", "1234 5678"},
        {"xxxx xxxx", "12 34 56 78", "1234 5678"},
        {"xxxx xxxx", "123", "123 "},
        {"  xxxx xxxx  ", "12345678", "1234 5678"}, // only the trimmed format counts
        {"xxx xxxxx", "12345678", "123 45678"},
        {"xxxxxxxx", "12 34 56 78", "12345678"},
        {"xxxxxxxx", "", ""},
        {"", "12 34 56 78", "12 34 56 78"},
        {"", "1\t2", "1\t2"},
    };
    for (const auto &c : cases) {
        useFormat(c.format);
        EXPECT_EQ(TFormatTelefonnummer::FormatNumber(c.number), c.expected)
            << c.format << " / " << c.number;
    }
}

// With a format set, a blank before the "*" is dropped, and a lone "*" gains no separators. With
// an empty format even the leading blank survives.
TEST_F(PhoneFormatTest, FormatKeepMark)
{
    const struct
    {
        const char *format;
        const char *number;
        const char *expected;
    } cases[] = {
        {"xxxx xxxx", "*12345678", "*1234 5678"},  {"xxxx xxxx", "*1234 5678", "*1234 5678"},
        {"xxxx xxxx", " *12345678", "*1234 5678"}, {"xx xx xx xx", "12345678", "12 34 56 78"},
        {"xxxxxxxx", "*12 34 56 78", "*12345678"}, {"xxxx xxxx", "*", "*"},
        {"", " *1234 5678", " *1234 5678"},
    };
    for (const auto &c : cases) {
        useFormat(c.format);
        EXPECT_EQ(TFormatTelefonnummer::FormatKeepMark(c.number), c.expected)
            << c.format << " / " << c.number;
    }
}

TEST_F(PhoneFormatTest, StripFormatting)
{
    useFormat("xxxx xxxx");
    EXPECT_EQ(TFormatTelefonnummer::StripFormatting("12 34\t56 78"), "12345678");
    EXPECT_EQ(TFormatTelefonnummer::StripFormatting("*1234 5678"), "*12345678");
    useFormat("");
    EXPECT_EQ(TFormatTelefonnummer::StripFormatting("12 34\t56 78"), "12 34\t56 78");
}

TEST_F(PhoneFormatTest, FormatIsReadAtEachCall)
{
    useFormat("xxxx xxxx");
    EXPECT_EQ(TFormatTelefonnummer::FormatNumber("12345678"), "1234 5678");
    // Changes the text behind the installed source without setting the source again, so a format
    // cached by the formatter would fail here.
    format = "xx xx xx xx";
    EXPECT_EQ(TFormatTelefonnummer::FormatNumber("12345678"), "12 34 56 78");
}

// Needs no fixture, because it clears the source itself.
TEST(PhoneFormatWithoutSource, ReturnsInputUnchanged)
{
    TFormatTelefonnummer::SetFormatSource(nullptr);
    for (const char *number : {"12345678", "12 34 56 78", "*1234\t5678", ""}) {
        EXPECT_EQ(TFormatTelefonnummer::FormatNumber(number), number);
        EXPECT_EQ(TFormatTelefonnummer::FormatKeepMark(number), number);
        EXPECT_EQ(TFormatTelefonnummer::StripFormatting(number), number);
    }
}
