/*
 * Pins the rules behind the trial balance's selections without a database: how the two account
 * lists move together, when an interval is refused, what is left of a budget, and which values go
 * on to the stored procedure. Tables of cases feed the functions, and a failing row prints its
 * input. Two helpers turn intervals and decimal strings into comparable values, with an empty end
 * and a null pointer as cases of their own.
 */
#include "economy/core/saldobalance_rules.h"

#include "core/db/decimal.h"

#include <gtest/gtest.h>

namespace {

using Nr = std::optional<int>;

// An empty end prints as "Alle", so {1010, empty} reads "1010-Alle".
QString text(const TSaldoKontoInterval &i)
{
    const auto one = [](Nr n) { return n ? QString::number(*n) : QStringLiteral("Alle"); };
    return one(i.Fra) + u'-' + one(i.Til);
}

// A null pointer gives an invalid QVariant, which plays the empty database value. The parsed
// result is dereferenced directly, so the tables may only hold strings that parse as decimals.
QVariant amount(const char *value)
{
    return value ? QVariant::fromValue(*db::Decimal::fromString(QString::fromLatin1(value)))
                 : QVariant();
}

} // namespace

TEST(SaldoKontoInterval, TheTwoListsFollowEachOther)
{
    const struct
    {
        TSaldoKontoInterval before;
        bool fra; // the user chose in "Fra kontonr.", else in "Til kontonr."
        Nr chosen;
        QString after;
    } cases[] = {
        {{{}, {}}, true, 1010, "1010-1010"},     // "Til kontonr." on "Alle" goes along
        {{1010, 3020}, true, 2010, "2010-3020"}, // a chosen end stays
        {{1010, 3020}, true, {}, "Alle-Alle"},   // "Alle" takes the other list along
        {{1010, 3020}, false, 6000, "1010-6000"}, {{1010, 3020}, false, {}, "Alle-Alle"},
    };
    for (const auto &c : cases) {
        const TSaldoKontoInterval after = c.fra ? SaldoFraKontonrValgt(c.before, c.chosen)
                                                : SaldoTilKontonrValgt(c.before, c.chosen);
        EXPECT_EQ(text(after), c.after)
            << text(c.before).toStdString() << (c.fra ? " fra" : " til");
    }
    // Til depends on Fra here: two empty ends give false, a Fra of 1010 alone gives true.
    EXPECT_FALSE(SaldoTilKontonrAabent({{}, {}}));
    EXPECT_TRUE(SaldoTilKontonrAabent({1010, {}}));
}

// An empty message means the interval is accepted. Equal ends pass, and a Fra without a Til has a
// refusal text of its own.
TEST(SaldoKontoInterval, ATilBelowFraOrMissingIsRefused)
{
    const struct
    {
        TSaldoKontoInterval interval;
        QString message;
    } cases[] = {
        {{{}, {}}, ""},
        {{1000, 1000}, ""},
        {{1000, 2000}, ""},
        {{2000, 1000}, "Til kontonr. må ikke være mindre end Fra kontonr."},
        {{2000, {}}, "Der skal vælges en Til kontonr. lige med eller højere end Fra kontonr."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaldoKontoIntervalFejl(c.interval), c.message) << text(c.interval).toStdString();
}

// The remainder is the year budget minus the balance, and the percentage is the balance over the
// year budget in whole percent. A balance of -1500.00 against -18000.00 leaves -16500.00 and gives
// 8 (from 8.33). The period budget enters neither figure; it only decides whether there is a
// result.
TEST(BudgetRestOgPct, EmptyWhileThePeriodBudgetIsZero)
{
    const struct
    {
        const char *saldo, *aar, *periode;
        const char *rest; // nullptr: empty
        std::optional<int> pct;
    } cases[] = {
        {"2400.00", "-220000.00", "-120000.00", "-222400.00", -1},
        {"-1500.00", "-18000.00", "-9000.00", "-16500.00", 8},
        {"-3000.00", "-4000.00", "-1000.00", "-1000.00", 75},
        {nullptr, "1000.00", "500.00", "1000.00", 0}, // an empty balance counts as 0
        {"200.00", "0.00", "100.00", "-200.00", 0},   // a year budget of 0 gives 0 %
        {"200.00", "20000.00", "0.00", nullptr, {}},  // no period budget
        {"200.00", "20000.00", nullptr, nullptr, {}}, // no budget row
        {"0.05", "0.10", "0.10", "0.05", 50},         // øre stay øre
    };
    for (const auto &c : cases) {
        const auto rest = BudgetRest(amount(c.saldo), amount(c.aar), amount(c.periode));
        const std::string what = std::string(c.saldo ? c.saldo : "null") + " / " + c.aar;
        if (c.rest) {
            // ASSERT leaves the test here, because the next line dereferences the optional.
            ASSERT_TRUE(rest.has_value()) << what;
            EXPECT_EQ(rest->toString(), QString::fromLatin1(c.rest)) << what;
        } else {
            EXPECT_FALSE(rest.has_value()) << what;
        }
        EXPECT_EQ(BudgetPct(amount(c.saldo), amount(c.aar), amount(c.periode)), c.pct) << what;
    }
}

TEST(SaldoBalanceParametre, TheControlsGiveTheProceduresNineParameters)
{
    const TSaldoBalanceParametre alt =
        SaldoBalanceParametre({}, QDate(2026, 6, 30), {{}, {}}, 1, 96001, 0, true);
    // An invalid QDate and an empty account end must arrive as null, which the procedure takes as
    // an open end.
    EXPECT_TRUE(alt.FRADATO.isNull());
    EXPECT_EQ(alt.TILDATO.toDate(), QDate(2026, 6, 30));
    EXPECT_TRUE(alt.FRA_KONTONR.isNull());
    EXPECT_TRUE(alt.TIL_KONTONR.isNull());
    EXPECT_EQ(alt.REGNSKABS_ID, 1);
    EXPECT_EQ(alt.ABUDGET_ID, 96001);
    EXPECT_EQ(alt.A, 1);

    const TSaldoBalanceParametre range =
        SaldoBalanceParametre(QDate(2026, 1, 1), {}, {1000, 3099}, 1, 0, 2, false);
    EXPECT_EQ(range.FRADATO.toDate(), QDate(2026, 1, 1));
    EXPECT_TRUE(range.TILDATO.isNull());
    EXPECT_EQ(range.FRA_KONTONR.toInt(), 1000);
    EXPECT_EQ(range.TIL_KONTONR.toInt(), 3099);
    EXPECT_EQ(range.ALTERNATIV_PLAN_ID, 2);

    // The sum accounts come back empty only where the window adds them up itself.
    const struct
    {
        int plan;
        bool kontoDatoNy;
        int hentSum;
    } sums[] = {{0, true, 2}, {0, false, 1}, {1, true, 1}, {1, false, 1}, {-1, true, 2}};
    // The value 2 needs both kontoDatoNy and a plan of 0 or below: plan 1 with true still gives 1,
    // while plan -1 with true gives 2.
    for (const auto &c : sums) {
        EXPECT_EQ(SaldoBalanceParametre({}, {}, {{}, {}}, 1, 0, c.plan, c.kontoDatoNy).HENT_SUM,
                  c.hentSum)
            << c.plan << ' ' << c.kontoDatoNy;
        // Both functions must make the same choice; if they parted, sums could come back empty
        // with nobody adding them up.
        EXPECT_EQ(SaldoBalanceVinduetSummerer(c.plan, c.kontoDatoNy), c.hentSum == 2);
    }
}

TEST(SaldoBudgetMenuCaption, NamesTheChosenBudget)
{
    EXPECT_EQ(SaldoBudgetMenuCaption("Budget 2026"), "Vælg budget til sammenligning(Budget 2026)");
}
