/*
 * Pins down how TPersonNummerHelper reduces a Danish personal number to digits, judges it valid
 * and derives a birth date from it. The tables run in loops that stream the number into a failing
 * expectation, so a broken row names itself. The date and the validity are tied together: certain
 * birth dates lift the check-digit rule, and the seventh digit decides which century, and so which
 * date, is meant.
 */
#include "util/cpr_number.h"

#include <gtest/gtest.h>

TEST(TPersonNummerHelper, EditMaskAndDigits)
{
    EXPECT_EQ(TPersonNummerHelper::GetEditMask(), "999999-9999;0;_");
    EXPECT_EQ(TPersonNummerHelper::DigitsOnly("121212-1009"), "1212121009");
    EXPECT_EQ(TPersonNummerHelper::DigitsOnly(" 12a3\t4-"), "1234");
    EXPECT_EQ(TPersonNummerHelper::DigitsOnly("abc"), "");
}

// The check digit makes the sum weighted 4 3 2 7 6 5 4 3 2 1 divisible by 11: 1212121009 gives 55
// and passes, 1212121008 gives 54 and fails.
TEST(TPersonNummerHelper, Validity)
{
    const struct
    {
        const char *cprNr;
        bool valid;
    } cases[] = {
        {"1212121009", true},
        {"121212-1009", true},
        {"121212 1009", true},
        {"1212121008", false},
        {"121212-1008", false},
        {"12121210", false},    // eight digits
        {"12121210090", false}, // eleven digits
        {"", false},
        // 1 January 1960 is exempt from the check digit: any sequence is valid.
        {"0101600000", true},
        {"010160-1234", true},
        {"0101609999", true},
        {"0101644321", true},
        {"0101901111", true},
        // The day after, or a year that is not exempt, and the check digit decides.
        {"0101610004", true},
        {"0101610005", false},
        {"0201601234", false},
        // 7th digit 5 with yy 60 is 1860, which is not exempt.
        {"0101605001", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPersonNummerHelper::IsValid(c.cprNr), c.valid) << c.cprNr;
}

// The exemption depends on the full date, century included. Input without a real date, such as 31
// February or an empty string, still needs the check.
TEST(TPersonNummerHelper, ModulusCheckExemptDates)
{
    for (const char *exempt : {"0101601234", "0101700000", "0101859999", "0101900000"})
        EXPECT_FALSE(TPersonNummerHelper::NeedsModulusCheck(exempt)) << exempt;
    for (const char *checked :
         {"0101611234", "0201601234", "0101631234", "0101911234", "3102601234", "0101605001", ""})
        EXPECT_TRUE(TPersonNummerHelper::NeedsModulusCheck(checked)) << checked;
}

// With false as the second argument the check digit is not tested, so 1212121234 yields a date
// although its weighted sum is 62. The rows sit on the century borders: digit 9 turns between 36
// and 37, digits 5 to 8 between 57 and 58.
TEST(TPersonNummerHelper, BirthDateCentury)
{
    const struct
    {
        const char *cprNr;
        QDate expected;
    } cases[] = {
        {"1212121234", QDate(1912, 12, 12)},
        {"1212124234", QDate(2012, 12, 12)},
        {"1212129234", QDate(2012, 12, 12)},
        {"1212125234", QDate(2012, 12, 12)},
        {"0101605234", QDate(1860, 1, 1)},
        {"0101589234", QDate(1958, 1, 1)},
        {"0101585234", QDate(1858, 1, 1)},
        {"0101579234", QDate(1957, 1, 1)},
        {"0101578234", QDate(2057, 1, 1)},
        {"0101364234", QDate(2036, 1, 1)},
        {"0101374234", QDate(1937, 1, 1)},
        {"0101409234", QDate(1940, 1, 1)},
        {"0101403234", QDate(1940, 1, 1)},
        {"121212-1234", QDate(1912, 12, 12)},
        {"121212", QDate(1912, 12, 12)}, // no 7th digit
        {"3102601234", QDate()},         // 31 February
        {"0013601234", QDate()},
        {"", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPersonNummerHelper::BirthDate(c.cprNr, false), c.expected) << c.cprNr;
}

// With true, a number that fails validation gives a null date, even the six digits that pass
// without it.
TEST(TPersonNummerHelper, BirthDateWithValidation)
{
    EXPECT_EQ(TPersonNummerHelper::BirthDate("1212121009", true), QDate(1912, 12, 12));
    EXPECT_EQ(TPersonNummerHelper::BirthDate("1212121008", true), QDate());
    EXPECT_EQ(TPersonNummerHelper::BirthDate("121212", true), QDate());
    EXPECT_EQ(TPersonNummerHelper::BirthDate("0101609999", true), QDate(1960, 1, 1));
}
