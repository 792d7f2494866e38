/*
 * Checks the payroll rules for pay codes, rate pages, rate regulation and date tables by calling
 * free functions with fixed input. Most tests walk a table of cases and print the input on
 * failure, so a new case is usually one more row. Regulation is covered step by step: a typed
 * factor is read into a TReguleringsValg, the choice is validated, a rate is computed in 1/10000
 * krone and rounded to øre, and the chosen rates become result rows. User messages are compared
 * word for word.
 */
#include "economy/payroll/loen_rules.h"

#include <gtest/gtest.h>

namespace {

// The text must be a valid decimal number, because the parse result is dereferenced without a
// check.
db::Decimal kr(const char *text)
{
    return *db::Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

TEST(LoenkodeGruppe, IntervalTextAndEditableState)
{
    // The first pair of numbers is the interval for the flag true, the second pair for false. The
    // zeros in pension close its second pool, so the text for it is a refusal instead of an
    // interval.
    const TLoenkodeGruppe loen{1000, 1999, 9000, 9099};
    const TLoenkodeGruppe pension{3000, 3999, 0, 0};
    EXPECT_EQ(LoenkodeGruppeInterval(loen, false), (TLoenkodeInterval{9000, 9099}));
    EXPECT_EQ(LoenkodeGruppeInterval(loen, true), (TLoenkodeInterval{1000, 1999}));
    EXPECT_EQ(LoenkodeIntervalTekst(LoenkodeGruppeInterval(pension, false)),
              "Der kan ikke oprettes lønkoder i denne lønkode gruppe.");
    EXPECT_EQ(LoenkodeIntervalTekst(LoenkodeGruppeInterval(pension, true)),
              "Der kan oprettes lønkoder i intervallet 3000 til 3999");

    // An upper bound of 0 closes the interval even when the lower bound is set, as in 3000 to 0.
    // Code 0 lies outside 9000 to 9099 but is editable there, since a new code has no number yet.
    const struct
    {
        int loenkode;
        TLoenkodeInterval interval;
        bool redigerbar;
    } cases[] = {
        {0, {9000, 9099}, true},    // a new code
        {9000, {9000, 9099}, true}, // both bounds belong to the interval
        {9099, {9000, 9099}, true},
        {1001, {9000, 9099}, false}, // a maker's code opened by a school
        {0, {0, 0}, false},          // a closed pool shuts even a new code
        {3001, {3000, 0}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoenkodeRedigerbar(c.loenkode, c.interval), c.redigerbar) << c.loenkode;
}

TEST(ValidateLoenkode, NumberIntervalAndUniqueness)
{
    const std::optional<TLoenkodeInterval> pulje = TLoenkodeInterval{9000, 9099};
    const std::optional<TLoenkodeInterval> ingen;
    // Rows that break two rules fix the order of the checks: -5 that also exists reports the
    // missing number, and 9100 that also exists reports the interval. Without an interval the
    // range check is skipped, but uniqueness still applies.
    const struct
    {
        int loenkode;
        std::optional<TLoenkodeInterval> interval;
        bool findes;
        const char *fejl;
    } cases[] = {
        {0, pulje, false, "Lønkode skal være udfyldt!"},
        {-5, pulje, true, "Lønkode skal være udfyldt!"},
        {8999, pulje, false, "Lønkoden skal ligge i intervallet 9000 til 9099"},
        {9100, pulje, true, "Lønkoden skal ligge i intervallet 9000 til 9099"},
        {1001, pulje, false, "Lønkoden skal ligge i intervallet 9000 til 9099"},
        {9000, pulje, false, ""}, // both bounds belong to the interval
        {9099, pulje, false, ""},
        {9002, pulje, true, "Lønkode eksistere iforvejen!"},
        {1001, ingen, false, ""}, // a maker's code opened by a school keeps its number
        {1001, ingen, true, "Lønkode eksistere iforvejen!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateLoenkode(c.loenkode, c.interval, c.findes), QString::fromUtf8(c.fejl))
            << c.loenkode;
}

TEST(LoenSatser, PageOfTheCalculationRule)
{
    // The page follows from a word inside the text, so Beregn_OK2008 need not equal OK2008. Text
    // without a known word, empty text included, falls back to OmraadeTillaeg.
    const struct
    {
        QString sqlKode;
        TLoenSatsSide side;
    } cases[] = {
        {"Basisløn", TLoenSatsSide::Basisloen},
        {"Beregn_OK2008", TLoenSatsSide::OK2008},
        {"UndervisningsTillæg", TLoenSatsSide::Undervisning},
        {"OmrådeTillæg", TLoenSatsSide::OmraadeTillaeg},
        {"Basisløn og OK2008", TLoenSatsSide::Basisloen}, // the first word of the list wins
        {"", TLoenSatsSide::OmraadeTillaeg},
        {"Kørsel", TLoenSatsSide::OmraadeTillaeg},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoenSatsSideForSqlKode(c.sqlKode), c.side) << c.sqlKode.toStdString();
}

TEST(Regulering, RatesAreComputedInFixedPointWithHalvesToEven)
{
    // In units the result is the rate plus its percentage plus the amount: 1000.00 with 2.5 and
    // -10 gives 10000000 + 250000 - 100000 = 10150000. Rounding happens twice, first to a whole
    // unit and then to øre, both with halves to even. So 150 units, or 1.5 øre, become 0.02, while
    // 450 units, or 4.5 øre, become 0.04.
    const struct
    {
        const char *sats;
        const char *procent;
        const char *beloeb;
        qint64 enheder; // 1/10000 krone
        const char *ny;
    } cases[] = {
        {"1000.00", "2.5", "0", 10250000, "1025.00"},
        {"1000.00", "2.5", "-10", 10150000, "1015.00"},
        {"1000.00", "-2.5", "0", 9750000, "975.00"},
        {"1000.00", "0", "10.005", 10100050, "1010.00"}, // the half øre goes down to the even 0
        {"1000.00", "0", "10.015", 10100150, "1010.02"}, // and up to the even 2
        {"0.01", "50", "0", 150, "0.02"},
        {"0.05", "10", "0", 550, "0.06"},
        {"0.05", "-10", "0", 450, "0.04"},
        {"-1000.00", "2.5", "0", -10250000, "-1025.00"},
        // R x P / 100 an exact half of a unit: 100.5 to 100, 301.5 to 302, -100.5 to -100.
        {"0.01", "0.5", "0", 100, "0.01"},
        {"0.03", "0.5", "0", 302, "0.03"},
        {"-0.01", "0.5", "0", -100, "-0.01"},
        // Decimals that binary fractions do not hold: 0.1 % of 0.05 is exactly half a unit,
        // 0.3 % of 12.34 is exactly 370.2 units; both stay exact.
        {"0.05", "0.1", "0", 500, "0.05"},
        {"12.34", "0.3", "0", 123770, "12.38"},
        {"12.34", "0.3", "0.0001", 123771, "12.38"},
        {"99999999.99", "0.0001", "0", 1000000999900, "100000099.99"},
        {"1234.57", "1.9999", "0", 12592602, "1259.26"}, // 12592601.6543 rounds up
    };
    for (const auto &c : cases) {
        const qint64 r = ReguleretSatsEnheder(kr(c.sats), kr(c.procent), kr(c.beloeb));
        EXPECT_EQ(r, c.enheder) << c.sats << " " << c.procent << " " << c.beloeb;
        EXPECT_EQ(EnhederTilSats(r), kr(c.ny)) << c.sats << " " << c.procent << " " << c.beloeb;
    }
}

TEST(Regulering, TheFactorIsReadAsADecimalOrRefused)
{
    // Comma and point both work as the decimal mark, blanks around the number are ignored and an
    // empty field counts as zero. Four decimals is the limit, so 1,9999 becomes 19999.
    const struct
    {
        const char *procent, *beloeb;
        qint64 procentEnheder, beloebEnheder; // 1/10000
        bool ok;
    } cases[] = {
        {"2,5", "", 25000, 0, true},
        {" -2.5 ", "-10", -25000, -100000, true},
        {"1,9999", "0,0001", 19999, 1, true},
        {"", "", 0, 0, true},
        {"2,5%", "", 0, 0, false},
        {"abc", "", 0, 0, false},
        {"", "1.000,00", 0, 0, false}, // one decimal mark only
        {"0,00001", "", 0, 0, false},  // more decimals than the regulation holds
        {"", "1e3", 0, 0, false},
    };
    for (const auto &c : cases) {
        TReguleringsValg v;
        const QString fejl =
            LaesReguleringsFaktor(QString::fromUtf8(c.procent), QString::fromUtf8(c.beloeb), v);
        EXPECT_EQ(fejl.isEmpty(), c.ok) << c.procent << " / " << c.beloeb;
        if (c.ok) {
            EXPECT_EQ(v.Procent, db::Decimal(c.procentEnheder, 4)) << c.procent;
            EXPECT_EQ(v.Beloeb, db::Decimal(c.beloebEnheder, 4)) << c.beloeb;
        } else {
            EXPECT_EQ(fejl, "Reguleringsfaktoren skal være et tal");
        }
    }
}

TEST(Regulering, ChecksBeforeComputing)
{
    // The values are percent, amount, method, date and a flag that permits both factors to be
    // zero. Method 1 needs a valid date, while method 0 passes without one.
    const db::Decimal nul(0, 4);
    EXPECT_EQ(ValidateRegulering({nul, nul, 1, QDate(2027, 4, 1), false}),
              "Der skal indsættes en regulerings faktor");
    EXPECT_EQ(ValidateRegulering({kr("2.5"), nul, 1, QDate(), false}),
              "Der skal indsættes en per dato, hvor perioden skal indsættes fra");
    EXPECT_EQ(ValidateRegulering({nul, nul, 1, QDate(2027, 4, 1), true}), "");
    EXPECT_EQ(ValidateRegulering({nul, kr("-10"), 0, QDate(), false}), "");
}

TEST(Regulering, BothMethods)
{
    TSatsRaekke a;
    a.Checked = 1;
    a.Id = 1;
    a.Sats = kr("1000.00");
    a.FuldeNavn = "Lærere, Lærer, trin 1";
    a.FraDato = QDate(2025, 4, 1);
    TSatsRaekke nul = a;
    nul.Id = 2;
    nul.Sats = kr("0.00"); // never regulated, even when chosen
    TSatsRaekke fravalgt = a;
    fravalgt.Id = 3;
    fravalgt.Checked = 0;
    const std::vector<TSatsRaekke> satser{a, nul, fravalgt};

    // Method 1 without a factor: every chosen rate is split at D with the same rate.
    const QDate d(2027, 4, 1);
    // One chosen rate gives two rows. The stored row ends on 31 March 2027, the day before d, so
    // the periods neither overlap nor leave a gap, and its empty NySats means its own rate stays.
    // The second row starts on d and carries the rate.
    auto r = BeregnRegulering(satser, {kr("0"), kr("0"), 1, d, true});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Id, 1);
    EXPECT_EQ(r[0].NyPost, 0);
    EXPECT_EQ(r[0].TilDato, QDate(2027, 3, 31));
    EXPECT_EQ(r[0].NyFraDato, d);
    EXPECT_EQ(r[0].NyLinSats, kr("1000.00"));
    EXPECT_FALSE(r[0].NySats);
    EXPECT_EQ(r[1].NyPost, 1);
    EXPECT_EQ(r[1].FraDato, d);
    EXPECT_EQ(r[1].FuldeNavn, a.FuldeNavn);
    EXPECT_EQ(r[1].NySats, kr("1000.00"));

    // Method 0: the row itself gets the new rate, and none when the rate does not change.
    r = BeregnRegulering(satser, {kr("2.5"), kr("0"), 0, QDate(), false});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].NySats, kr("1025.00"));
    EXPECT_FALSE(r[0].NyFraDato.isValid());
    r = BeregnRegulering(satser, {kr("0"), kr("0"), 0, QDate(), true});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].NySats);
}

TEST(DatoTabel, CoverageAtTheEdges)
{
    // A post holds a single day, a first day and a last day, and both bounds are covered. A
    // missing bound opens that side only when the other one is set: the first post has neither and
    // covers 24 December alone, otherwise the 23rd would be covered too.
    const std::vector<TDatoTabelPost> poster{
        {QDate(2026, 12, 24), {}, {}},
        {QDate(2026, 12, 25), QDate(2026, 12, 25), QDate(2026, 12, 26)},
        {{}, QDate(2027, 7, 1), {}}, // open to the right
        {{}, {}, QDate(2026, 1, 5)}, // open to the left
    };
    const struct
    {
        QDate dato;
        bool daekket;
    } cases[] = {
        {QDate(2026, 12, 23), false}, {QDate(2026, 12, 24), true},
        {QDate(2026, 12, 26), true},  {QDate(2026, 12, 27), false},
        {QDate(2027, 6, 30), false},  {QDate(2027, 7, 1), true},
        {QDate(2030, 1, 1), true},    {QDate(2026, 1, 5), true},
        {QDate(2026, 1, 6), false},   {QDate(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatoTabelDaekker(poster, c.dato), c.daekket) << c.dato.toString().toStdString();
}
