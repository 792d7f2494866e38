/*
 * Checks the rules behind the account specification as plain functions, without a database or a
 * window. Criteria typed as text are validated and parsed, then turned into the named parameters
 * of the procedure; other functions decide which postings, panels and columns show and work out
 * the running balance and the remaining budget. Amounts are mostly whole hundredths in a qint64,
 * so 10,50 is 1050 and no rounding enters. Most tests are tables of cases, and a change of a rule
 * usually means a new or changed line there.
 */
#include "economy/core/kontoposter_params.h"
#include "economy/core/kontoposter_rules.h"

#include <gtest/gtest.h>
#include <QVariant>
#include <stdexcept>

namespace {

// Messages come in the fixed order date, account, amount, each ended by a carriage return, and the
// field is that of the first message. Equal ends pass, and an interval with one open end is not
// compared. Amounts are compared as numbers: "10" against "9,99" fails, though as text it would be
// in order.
TEST(ValiderKontospec, JoinsTheMessagesAndNamesTheFirstFailingField)
{
    using F = TKontospecFelt;
    const QDate d1(2026, 1, 1), d2(2026, 2, 1);
    const struct
    {
        TKontospecKriterier k;
        QString expected;
        F felt;
    } cases[] = {
        {{}, "", F::Ingen},
        {{d1, d2, "1000", "2000", "10,5", "10.50"}, "", F::Ingen},
        {{d1, d1, "1000", "1000", "-5", "-5"}, "", F::Ingen},
        {{d2, d1}, "Fra dato skal være mindre end Til dato.\r", F::FraDato},
        {{{}, d1, "", "2000"}, "", F::Ingen},
        {{{}, {}, "2000", "1000"},
         "Fra kontonummer skal være mindre end Til kontonummer.\r",
         F::FraKonto},
        {{{}, {}, "", "", "10", "9,99"},
         "Fra beløb skal være mindre end Til beløb.\r",
         F::FraBeloeb},
        {{d2, d1, "2000", "1000", "10", "9"},
         "Fra dato skal være mindre end Til dato.\rFra kontonummer skal være mindre end Til "
         "kontonummer.\rFra beløb skal være mindre end Til beløb.\r",
         F::FraDato},
        // Texts that are no numbers are told and focused; nothing is compared with them.
        {{{}, {}, "10a0", "2000"}, "Fra konto skal være et kontonummer.\r", F::FraKonto},
        {{{}, {}, "1000", "x", "5", "1,234"},
         "Til konto skal være et kontonummer.\rTil beløb skal være et beløb med højst to "
         "decimaler.\r",
         F::TilKonto},
        {{{}, {}, "", "", "1,5,0", ""},
         "Fra beløb skal være et beløb med højst to decimaler.\r",
         F::FraBeloeb},
    };
    // The expected text labels a failure, since the cases have no names.
    for (const auto &c : cases) {
        const TKontospecFejl f = ValiderKontospec(c.k);
        EXPECT_EQ(f.Tekst, c.expected) << c.expected.toStdString();
        EXPECT_EQ(f.Felt, c.felt) << c.expected.toStdString();
    }
}

// A result without a value means "no amount", for an empty text as well as an unreadable one, so a
// caller that must tell them apart has to look at the text. In "1.234,50" the comma marks the
// decimals and the point only groups thousands.
TEST(KontospecBeloeb, ACommaOrAPointAndAtMostTwoDecimals)
{
    const struct
    {
        const char *tekst;
        std::optional<qint64> oere;
    } cases[] = {
        {"10", 1000},         {"10,5", 1050}, {"10.50", 1050}, {" -0,01 ", -1},
        {"1.234,50", 123450}, {"", {}},       {"10,505", {}},  {"abc", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KontospecBeloeb(QString::fromUtf8(c.tekst)), c.oere) << c.tekst;
}

// Only a text made up wholly of digits, blanks around it aside, counts as a number; "1-2" gives 0,
// not 1. Eighteen digits are the most accepted: the nineteen-digit case gives 0 although its value
// would fit a qint64.
TEST(KontospecBilagsnrSort, DigitsAreTheirNumberAnythingElseZero)
{
    const struct
    {
        const char *bilag;
        qint64 sort;
    } cases[] = {{"12", 12},
                 {" 007 ", 7},
                 {"0", 0},
                 {"", 0},
                 {"1-2", 0},
                 {"A12", 0},
                 {"123456789012345678", 123456789012345678},
                 {"1234567890123456789", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(KontospecBilagsnrSort(QString::fromUtf8(c.bilag)), c.sort) << c.bilag;
}

// Blanks alone count as empty, but a value already typed on the right is kept even where it
// differs from the left.
TEST(KontospecUdfyldTomt, TheLeftTextGoesOnlyIntoAnEmptyEdit)
{
    EXPECT_EQ(KontospecUdfyldTomt("1000", ""), "1000");
    EXPECT_EQ(KontospecUdfyldTomt("1000", "  "), "1000");
    EXPECT_EQ(KontospecUdfyldTomt("1000", "2000"), "2000");
    EXPECT_EQ(KontospecUdfyldTomt("", ""), "");
}

// Only the years are compared. An invalid QDate has year 0, so one open end always differs from a
// real year, while two open ends are 0 against 0 and leave the tick off.
TEST(KontospecMedtagAarsopgoerelse, TickedWhenThePeriodCrossesAYearEnd)
{
    const struct
    {
        QDate fra, til;
        bool medtag;
    } cases[] = {
        {{2023, 12, 1}, {2024, 1, 31}, true},
        {{2024, 3, 1}, {2024, 6, 30}, false},
        {{}, {2024, 6, 30}, true}, // a to date alone: year 0 against 2024
        {{2024, 3, 1}, {}, true},
        {{}, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KontospecMedtagAarsopgoerelse(c.fra, c.til), c.medtag)
            << c.fra.toString().toStdString() << " " << c.til.toString().toStdString();
}

// Being matched outweighs the tick: a closing posting that is also matched stays hidden even when
// closing postings are included.
TEST(KontospecVises, MatchedNeverClosingOnlyWhileTicked)
{
    const struct
    {
        bool udlignet, aarsopg, medtag, vises;
    } cases[] = {
        {false, false, false, true}, {false, false, true, true},  {true, false, true, false},
        {true, true, true, false},   {false, true, false, false}, {false, true, true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KontospecVises(c.udlignet, c.aarsopg, c.medtag), c.vises)
            << c.udlignet << c.aarsopg << c.medtag;
}

// The budget panel needs two equal, non-empty texts, and the balance column needs the balance view
// on top of that. User sorting is on exactly where the balance column is off, because a running
// balance makes sense only in the order it was summed.
TEST(KontospecVisning, PanelsAndColumnsByTheAccountTexts)
{
    const struct
    {
        const char *fra, *til;
        bool saldoVisning;
        bool budget, saldo, start, sortering;
    } cases[] = {
        {"1000", "1000", true, true, true, true, false},
        {"1000", "1000", false, true, false, true, true},
        {"1000", "2000", true, false, false, false, true},
        {"", "", true, false, false, false, true},
        // Only the start balance ignores case.
        {"a", "A", true, false, false, true, true},
    };
    for (const auto &c : cases) {
        const TKontospecVisning v = KontospecVisning(c.fra, c.til, c.saldoVisning);
        EXPECT_EQ(v.BudgetPanel, c.budget) << c.fra << "/" << c.til;
        EXPECT_EQ(v.SaldoKolonne, c.saldo) << c.fra << "/" << c.til;
        EXPECT_EQ(v.StartsaldoPanel, c.start) << c.fra << "/" << c.til;
        EXPECT_EQ(v.BrugerSortering, c.sortering) << c.fra << "/" << c.til;
    }
}

// In hundredths: 25000 + 10000 = 35000, the missing amount leaves 35000, -35001 gives -1 and 1
// gives 0. Every row gets a balance, and without rows the final balance is the start.
TEST(KontospecLoebendeSaldo, RunsFromTheStartOverTheShownRows)
{
    const TKontospecSaldi s = KontospecLoebendeSaldo(25000, {10000, std::nullopt, -35001, 1});
    EXPECT_EQ(s.Saldi, (QList<qint64>{35000, 35000, -1, 0}));
    EXPECT_EQ(s.Slut, 0);
    EXPECT_EQ(KontospecLoebendeSaldo(-500, {}).Slut, -500);
}

// Both signs are dropped before subtracting: 240000 - 80000 = 160000 whichever sign the budget
// has. A negative result means the balance exceeds the budget, as in 50000 - 80000. The text form
// uses a comma and no thousands mark.
TEST(KontospecRestBudget, TheYearBudgetLessTheBalanceBothAsAmounts)
{
    EXPECT_EQ(KontospecRestBudget(-240000, -80000), 160000);
    EXPECT_EQ(KontospecRestBudget(240000, -80000), 160000);
    EXPECT_EQ(KontospecRestBudget(50000, 80000), -30000);
    EXPECT_EQ(KontospecBeloebTekst(-123450), "-1234,50");
}

// Criteria that are not set must reach the procedure as invalid variants, since a 0 or an empty
// text would be a value to compare with.
TEST(KontospecProcedureParams, TheCriteriaAsTheProcedureTakesThem)
{
    TKontospecParams p;
    p.KontoErValgt = 1;
    p.FraKonto = " 1000 ";
    p.DatoErValgt = 1;
    p.TilDato = QDate(2026, 6, 30);
    p.TilBeloeb = db::Decimal(5, 0);
    p.PosteringTekst = "50%";
    // Journal number 0 stands for "not chosen" and must come out invalid below.
    p.JournalNr = 0;
    QMap<QString, QVariant> v;
    for (const auto &[name, value] : KontospecProcedureParams(p, 7, 1))
        v[name] = value;
    // The map is keyed by name, so 15 entries also means that no parameter name occurs twice.
    EXPECT_EQ(v.size(), 15);
    EXPECT_EQ(v["AKONTO_ER_VALGT"], 1);
    EXPECT_EQ(v["AREGNSKABS_ID"], 7);
    // The account text is trimmed and converted to a number on the way.
    EXPECT_EQ(v["AFRA_KONTO"], 1000);
    EXPECT_FALSE(v["ATIL_KONTO"].isValid());
    EXPECT_FALSE(v["AFRA_DATO"].isValid());
    EXPECT_EQ(v["ATIL_DATO"].toDate(), QDate(2026, 6, 30));
    EXPECT_EQ(v["ATIL_BELOEB"].value<db::Decimal>().toString(), "5.00");
    EXPECT_FALSE(v["AFRA_BELOEB"].isValid());
    EXPECT_EQ(v["POSTERING_TEKST"], "50%");
    EXPECT_FALSE(v["ABOGF_GRP"].isValid());
    EXPECT_FALSE(v["APARTNERNR"].isValid());
    EXPECT_EQ(v["AKALDER"], 1);

    // The to date is still set in p; switching the date choice off alone must keep it from the
    // procedure.
    p.DatoErValgt = 0;
    p.JournalNr = 12;
    for (const auto &[name, value] : KontospecProcedureParams(p, 7, 0))
        v[name] = value;
    EXPECT_FALSE(v["ATIL_DATO"].isValid());
    EXPECT_EQ(v["ABOGF_GRP"], 12);
    // An account text that is no number throws, so it cannot turn silently into a different or an
    // open interval.
    p.FraKonto = "10x";
    EXPECT_THROW(KontospecProcedureParams(p, 7, 0), std::invalid_argument);
}

} // namespace
