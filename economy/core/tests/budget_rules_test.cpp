/*
 * Checks the budget arithmetic without a window or a database: spreading a year total, adding up
 * sum accounts, reading typed amounts and checking import fields. Amounts are whole øre in arrays
 * of twelve months, with January at index 0 and December at 11. The larger tests run a table of
 * cases through one loop and stream the case after each check, so a failure tells which one it
 * was. The import check gets its account lookup as a lambda, which lets the test choose the
 * answers and record the calls.
 */
#include "economy/core/budget_rules.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TBudgetMaaneder all(qint64 Oere)
{
    TBudgetMaaneder m;
    m.fill(Oere);
    return m;
}

TEST(TBudget, TheYearSpreadAddsUpToTheTotalTyped)
{
    // The first eleven months get the total divided by 12, cut towards zero, and December takes
    // what is left. 100000 / 12 gives 8333, eleven of them make 91663, and December becomes 8337.
    const struct
    {
        qint64 aar, maaned, december;
    } cases[] = {
        {100000, 8333, 8337},    // 1000,00: 11 x 83,33 and 83,37
        {120000, 10000, 10000},  // 1200,00: 100,00 each
        {-100000, -8333, -8337}, // a negative total mirrors a positive one
        {11, 0, 11},             // less than an øre a month: all in December
        {0, 0, 0},
        {BudgetMaxOere, BudgetMaxOere / 12, BudgetMaxOere - 11 * (BudgetMaxOere / 12)},
    };
    for (const auto &c : cases) {
        const TBudgetMaaneder months = TBudget::FordelAaret(c.aar);
        for (int m = 0; m < 11; ++m)
            EXPECT_EQ(months[m], c.maaned) << c.aar;
        EXPECT_EQ(months[11], c.december) << c.aar;
        // The rounding must not lose or add a single øre, not even at the largest amount allowed.
        EXPECT_EQ(TBudget::Sum(months), c.aar);
    }
}

TEST(TBudget, AccumulatorsAddAndReset)
{
    TBudget budget;
    budget.SetMaaned(0, 150);
    budget.SetMaaned(11, -50);
    // The ten months that were not set count as zero: 150 - 50 = 100.
    EXPECT_EQ(budget.Sum(), 100);
    budget.LaegTilSum(all(1));
    budget.LaegTilSum(all(2));
    // SetSum replaces the slot where LaegTilSum adds to it, so month 3 becomes 10 and not 13,
    // while month 0 stays at 1 + 2 = 3.
    budget.SetSum(3, 10);
    EXPECT_EQ(budget.GetSum(0), 3);
    EXPECT_EQ(budget.GetSum(3), 10);
    budget.NulstilSum();
    EXPECT_EQ(budget.Summer(), all(0));
    // Months run from 0 to 11, so 12 is the first index past the end.
    EXPECT_THROW(budget.SetMaaned(12, 1), std::out_of_range);
}

TEST(BeregnBudgetSummer, SumAccountsAddThePlainAccountsOfTheirRange)
{
    // 1000 heading, 1010/1020 operating, 1050 a sum inside the outer range, 1099 sum of 1000-1098,
    // 5000 status, 6099 sum of 6000-6098 (nothing in it), 9999 sum of everything.
    const QList<TBudgetRaekke> rows = {
        {1000, "Overskrift", 0, 0, all(7)}, // a heading's amounts count for nothing
        {1010, "Drift", 0, 0, all(100)},      {1020, "Drift", 0, 0, all(-30)},
        {1050, "Sum", 1010, 1020, all(999)},  {1099, "SUM", 1000, 1098, all(0)},
        {5000, "Status", 0, 0, all(5)},       {6099, "Sum", 6000, 6098, all(12)},
        {9999, "sum i alt", 0, 9998, all(0)},
    };
    // The result has one entry per row, in the same order, and the entry is empty for a row that
    // is not a sum account. Upper or lower case and words after "sum" make no difference to that.
    const QList<std::optional<TBudgetMaaneder>> sums = BeregnBudgetSummer(rows);
    ASSERT_EQ(sums.size(), rows.size());
    // Row 3 gives 100 - 30 = 70 and ignores its own 999. Row 4 also covers 1050 but must not add
    // it, or 1010 and 1020 would count twice and give 140. Row 6 finds no accounts in its range,
    // so it is 0 and not its own 12. Row 7 is 100 - 30 + 5 = 75.
    const struct
    {
        int row;
        std::optional<qint64> month;
    } cases[] = {
        {0, std::nullopt},
        {1, std::nullopt},
        {2, std::nullopt},
        {3, 70},
        {4, 70},
        {5, std::nullopt},
        {6, 0},
        {7, 75},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sums[c.row].has_value(), c.month.has_value()) << c.row;
        // Both must hold a value before they are dereferenced; a difference in that is already
        // reported above.
        if (c.month && sums[c.row]) {
            EXPECT_EQ(*sums[c.row], all(*c.month)) << c.row;
        }
    }
}

TEST(BeregnBudgetSummer, MonthsStaySeparate)
{
    TBudgetMaaneder january{};
    january[0] = 250;
    TBudgetMaaneder december{};
    december[11] = -75;
    // Both ends of the range 10 to 20 belong to it, and a status account counts like an operating
    // one.
    const auto sums = BeregnBudgetSummer(
        {{10, "Drift", 0, 0, january}, {20, "Status", 0, 0, december}, {99, "Sum", 10, 20, {}}});
    TBudgetMaaneder expected{};
    expected[0] = 250;
    expected[11] = -75;
    EXPECT_EQ(sums[2], expected);
}

TEST(LaesBudgetBeloeb, OneDecimalSeparatorAndThousandsOnlyInFront)
{
    using TFejl = TBudgetBeloeb::TFejl;
    // The last separator is a decimal sign only with one or two digits after it, and the other
    // kind of separator may then group the thousands in front. Tom tells an empty field from a
    // typed 0, since both give Oere 0. Leading zeros do not count towards the limit.
    const struct
    {
        const char *text;
        TFejl fejl;
        qint64 oere;
        bool tom;
    } cases[] = {
        {"1234.50", TFejl::Ingen, 123450, false}, // not 123450 kroner
        {"1234,50", TFejl::Ingen, 123450, false},
        {"1234,5", TFejl::Ingen, 123450, false},
        {" -20 ", TFejl::Ingen, -2000, false},
        {"1.234,50", TFejl::Ingen, 123450, false},
        {"1,234.50", TFejl::Ingen, 123450, false},
        {"-1.234.567,89", TFejl::Ingen, -123456789, false},
        {"0", TFejl::Ingen, 0, false},
        {"", TFejl::Ingen, 0, true},
        {"   ", TFejl::Ingen, 0, true},
        {"9999999999999.99", TFejl::Ingen, BudgetMaxOere, false},
        {"0009999999999999.99", TFejl::Ingen, BudgetMaxOere, false},
        {"10000000000000", TFejl::ForStort, 0, false},
        {"99999999999999999999999", TFejl::ForStort, 0, false},
        {"1.234", TFejl::Ugyldig, 0, false},    // three decimals, or a thousands group?
        {"1.234.50", TFejl::Ugyldig, 0, false}, // one kind of separator for both
        {"12.34,50", TFejl::Ugyldig, 0, false}, // groups of three
        {"1,2345.00", TFejl::Ugyldig, 0, false},
        {"1,234", TFejl::Ugyldig, 0, false},
        {"12,345", TFejl::Ugyldig, 0, false},
        {"1234.", TFejl::Ugyldig, 0, false},
        {",5", TFejl::Ugyldig, 0, false},
        {"-", TFejl::Ugyldig, 0, false},
        {"--5", TFejl::Ugyldig, 0, false},
        {"5-", TFejl::Ugyldig, 0, false},
        {"1e3", TFejl::Ugyldig, 0, false},
        {"12 000", TFejl::Ugyldig, 0, false},
        {"abc", TFejl::Ugyldig, 0, false},
        {"١٢٣", TFejl::Ugyldig, 0, false}, // digits of another script
    };
    for (const auto &c : cases) {
        const TBudgetBeloeb b = LaesBudgetBeloeb(QString::fromUtf8(c.text));
        EXPECT_EQ(b.Fejl, c.fejl) << c.text;
        EXPECT_EQ(b.Oere, c.oere) << c.text;
        EXPECT_EQ(b.Tom, c.tom) << c.text;
    }
    // The message quotes the text without its leading blank.
    EXPECT_EQ(BudgetBeloebFejltekst(LaesBudgetBeloeb("1.234"), " 1.234"),
              "\"1.234\" er ikke et gyldigt beløb.");
    EXPECT_EQ(BudgetBeloebFejltekst(LaesBudgetBeloeb("10000000000000"), "10000000000000"),
              "Beløbet er for stort.");
    // One form has a decimal point, the other a comma, and both pad the øre to two digits.
    EXPECT_EQ(BudgetBeloebSomTal(-123405), "-1234.05");
    EXPECT_EQ(BudgetBeloebSomTekst(5), "0,05");
}

TEST(BudgetNavnFejl, ANameOfBlanksIsRefused)
{
    EXPECT_EQ(BudgetNavnFejl("  \t "),
              "Et navn for budgettet manglede. Det er derfor ikke oprettet!");
    // Blanks around a real name are accepted; an empty text means that nothing is wrong.
    EXPECT_EQ(BudgetNavnFejl(" Budget 2027 "), "");
}

TEST(TBudgetImportKontrol, AccountsAreLookedUpAndAmountsMadeDatabaseNumbers)
{
    QList<qint64> looked;
    const TBudgetImportKontrol kontrol([&looked](qint64 Kontonr) -> std::optional<int> {
        looked << Kontonr;
        // An exception from the lookup must end up in the error text of the field and not escape
        // to the caller.
        if (Kontonr == 66)
            throw std::runtime_error("forbindelsen er tabt");
        if (Kontonr == 3010)
            return 91002;
        return std::nullopt;
    });
    // The field name decides the treatment: an account number becomes the account's ID, an amount
    // gets a decimal point and two decimals, and other fields pass untouched. A failed account
    // empties the value, while a failed amount stays as it was typed.
    const struct
    {
        const char *field, *display, *value;
        const char *valueAfter, *error;
    } cases[] = {
        {"AKONTO_ID", "Kontonr", "3010", "91002", ""},
        {"AKONTO_ID", "Kontonr", "4711", "",
         "Fejl i linje 3 kunne ikke finde kontoen. Felt: \"Kontonr\" Værdi: \"4711\""},
        {"AKONTO_ID", "Kontonr", "", "",
         "Fejl i linje 3 kunne ikke finde kontoen. Felt: \"Kontonr\" Værdi: \"\""},
        {"AKONTO_ID", "Kontonr", "30x", "",
         "Fejl i linje 3 . Felt: \"Kontonr\" Værdi: \"30x\"\r\"30x\" er ikke et gyldigt heltal."},
        {"AKONTO_ID", "Kontonr", "66", "",
         "Fejl i linje 3 . Felt: \"Kontonr\" Værdi: \"66\"\rforbindelsen er tabt"},
        {"AJANUAR_BELOEB", "Januar", "1234.50", "1234.50", ""},
        {"ADECEMBER_BELOEB", "December", "-1.234,5", "-1234.50", ""},
        {"AMAJ_BELOEB", "Maj", "", "", ""},
        {"AJUNI_BELOEB", "Juni", "1.234", "1.234",
         "Fejl i linje 3 kunne ikke konvertere feltet \"AJUNI_BELOEB\" til et tal. Værdi: "
         "\"1.234\""},
        {"ANDET", "Andet", "x.y", "x.y", ""},
    };
    for (const auto &c : cases) {
        QString value = QString::fromUtf8(c.value), error;
        kontrol.ValiderImportFelt(c.field, QString::fromUtf8(c.display), value, error, 3);
        EXPECT_EQ(value, QString::fromUtf8(c.valueAfter)) << c.field << " " << c.value;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.field << " " << c.value;
    }
    // The empty number and "30x" are refused before the lookup, so only three calls are made.
    EXPECT_EQ(looked, QList<qint64>({3010, 4711, 66}));
}

} // namespace
