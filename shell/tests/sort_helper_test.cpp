/*
 * Runs tables of value pairs through TSortHelper and compares the sign of each result with the
 * expected one. The third argument of DataControllerCompare chooses CPR order; without it, texts
 * must come out as NaturalCompare orders them.
 */
#include "core/db/decimal.h"
#include "shell/sort_helper.h"

#include <gtest/gtest.h>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

// Digit runs compare by value, so 007 equals 7, even when too long for a 64-bit integer. Æ, Ø and
// Å follow Z in that order; by code point Å would come before the other two.
TEST(TSortHelper, TextsInNaturalOrder)
{
    const struct
    {
        QString a, b;
        int expected;
    } cases[] = {
        {"Klasse 2", "Klasse 10", -1},
        {"Klasse 10", "Klasse 2", 1},
        {"klasse 2", "Klasse 2", 0},
        {"x9", "x10", -1},
        {"007", "7", 0},
        {"abc", "abc1", -1},
        {"1abc", "abc", -1},
        {"a99999999999999999999", "a100000000000000000000", -1},
        {"Zebra", "Ærø", -1},
        {"Ærø", "Øjvind", -1},
        {"Øjvind", "Åse", -1},
        {"", "a", -1},
        {"", "", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sign(TSortHelper::NaturalCompare(c.a, c.b)), c.expected)
            << c.a.toStdString() << " / " << c.b.toStdString();
        EXPECT_EQ(sign(TSortHelper::DataControllerCompare(c.a, c.b, false)), c.expected)
            << c.a.toStdString() << " / " << c.b.toStdString();
    }
}

// A CPR number starts with the day, so comparing it as text would not give birth date order.
// Values without a valid date sort first and equal each other.
TEST(TSortHelper, CprNumbersByBirthDateInvalidFirst)
{
    const struct
    {
        QString a, b;
        int expected;
    } cases[] = {
        {"0102054008", "1503851004", 1},  // 2005 after 1985, though the text sorts first
        {"1010100018", "3112902006", -1}, // 1910 before 1990
        {"0102054008", "0202055001", -1},
        {"1503851005", "1010100018", -1}, // a wrong check digit counts as no date
        {"1503851005", "", 0},
        {"150385-1004", "1503851004", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sign(TSortHelper::DataControllerCompare(c.a, c.b, true)), c.expected)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

// Decimal(250, 2) is 2.50 and so below 3, and 3.00 equals 3; comparing the unscaled numbers would
// get both wrong.
TEST(TSortHelper, OtherValuesByTheirOrdinaryOrder)
{
    const struct
    {
        QVariant a, b;
        int expected;
    } cases[] = {
        {2, 10, -1},
        {QVariant::fromValue(db::Decimal(250, 2)), QVariant::fromValue(db::Decimal(3, 0)), -1},
        {QVariant::fromValue(db::Decimal(300, 2)), QVariant::fromValue(db::Decimal(3, 0)), 0},
        {QDate(2024, 3, 1), QDate(2023, 12, 31), 1},
        {QVariant(), 1, -1},
        {QVariant(), QVariant(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sign(TSortHelper::DataControllerCompare(c.a, c.b, false)), c.expected)
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}
