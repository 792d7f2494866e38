/*
 * Pins down the helpers that turn dates, numbers and account texts into what a printout needs, and
 * the running balance of a statement. The first three tests walk tables of cases, with the input
 * streamed into the failure text. The balance test is one sequence on shared state, where each
 * step builds on the one before.
 */
#include "economy/core/tests/economy_fixture.h"
#include "economy/printouts/uvo_udskrift_unit.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(LLDateText, EightDigitsOrEmptyForNoDate)
{
    // 30 December 1899 is a valid QDate but counts as no date, just like a null QDate.
    const struct
    {
        QDate date;
        const char *expected;
    } cases[] = {
        {QDate(2008, 1, 3), "20080103"},
        {QDate(1999, 12, 31), "19991231"},
        {QDate(1899, 12, 30), ""}, // day 0
        {QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LLDateText(c.date), c.expected) << c.date.toString().toStdString();
}

TEST(ZeroPad, FillsToTheWidthAndNeverCuts)
{
    // The width includes the minus sign: -5 in width 4 becomes "-005", the sign before the zeros.
    // The smallest qint64 is listed because its positive value does not fit the type.
    const struct
    {
        qint64 number;
        int width;
        const char *expected;
    } cases[] = {
        {495787, 8, "00495787"},
        {123456789, 8, "123456789"},
        {12345678, 8, "12345678"},
        {0, 4, "0000"},
        {7, 0, "7"},
        {-5, 4, "-005"},
        {std::numeric_limits<qint64>::min(), 1, "-9223372036854775808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZeroPad(c.number, c.width), c.expected) << c.number << " " << c.width;
}

TEST(KontospecToAccountNumber, AWholeNumberOrAMessageNamingTheText)
{
    // Outer spaces and leading zeros are accepted; separators, letters, an empty text and numbers
    // beyond int are refused. 99999999999 consists of digits only but exceeds 2147483647.
    const struct
    {
        const char *text;
        int number; // when accepted
        const char *message;
    } cases[] = {
        {"1000", 1000, nullptr},
        {" 2150 ", 2150, nullptr},
        {"0042", 42, nullptr},
        {"-10", -10, nullptr},
        {"", 0, "Kontonummer skal være et tal: "},
        {"10a", 0, "Kontonummer skal være et tal: 10a"},
        {"1.000", 0, "Kontonummer skal være et tal: 1.000"},
        {"12,5", 0, "Kontonummer skal være et tal: 12,5"},
        {"99999999999", 0, "Kontonummer skal være et tal: 99999999999"},
    };
    for (const auto &c : cases) {
        if (c.message)
            EXPECT_EQ(economytest::messageOf([&] { KontospecToAccountNumber(c.text); }),
                      QString::fromUtf8(c.message))
                << c.text;
        else
            EXPECT_EQ(KontospecToAccountNumber(c.text), c.number) << c.text;
    }
}

TEST(StatementRunningBalance, AddsAmountsExactlyInOere)
{
    // The first argument is the number without its decimal point, the second its count of
    // decimals: 10000 with 2 is 100.00.
    ResetStatementRunningBalance(db::Decimal(10000, 2)); // 100,00
    // 0.1 + 0.2 is not 0.3 in binary floating point; here it is.
    AddToStatementRunningBalance(db::Decimal(1, 1));
    AddToStatementRunningBalance(db::Decimal(2, 1));
    EXPECT_EQ(StatementRunningBalance(), db::Decimal(10030, 2));
    AddToStatementRunningBalance(db::Decimal(-123455, 4)); // -12,3455 rounds to -12,35
    // 100.30 less 12.35 leaves 87.95.
    EXPECT_EQ(StatementRunningBalance().toString(), "87.95");
    ResetStatementRunningBalance();
    EXPECT_EQ(StatementRunningBalance().toString(), "0.00");
    // The balance now stands at the largest qint64 in hundredths, so one more must raise an error
    // instead of wrapping to a negative sum.
    ResetStatementRunningBalance(db::Decimal(std::numeric_limits<qint64>::max(), 2));
    EXPECT_THROW(AddToStatementRunningBalance(db::Decimal(1, 2)), db::DecimalRangeError);
    ResetStatementRunningBalance();
}

} // namespace
