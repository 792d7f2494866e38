#include "economy/payroll/loen_rules.h"

#include <gtest/gtest.h>

namespace {

db::Decimal kr(const char *text)
{
    return *db::Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

TEST(LoenkodeGruppe, IntervalTextAndEditableState)
{
    const TLoenkodeGruppe loen{1000, 1999, 9000, 9099};
    const TLoenkodeGruppe pension{3000, 3999, 0, 0};
    EXPECT_EQ(LoenkodeGruppeInterval(loen, false), (TLoenkodeInterval{9000, 9099}));
    EXPECT_EQ(LoenkodeGruppeInterval(loen, true), (TLoenkodeInterval{1000, 1999}));
    EXPECT_EQ(LoenkodeIntervalTekst(LoenkodeGruppeInterval(pension, false)),
              "Der kan ikke oprettes lønkoder i denne lønkode gruppe.");
    EXPECT_EQ(LoenkodeIntervalTekst(LoenkodeGruppeInterval(pension, true)),
              "Der kan oprettes lønkoder i intervallet 3000 til 3999");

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

TEST(ValidateLoenkode, NumberAndUniqueness)
{
    EXPECT_EQ(ValidateLoenkode(0, false), "Lønkode skal være udfyldt!");
    EXPECT_EQ(ValidateLoenkode(-5, true), "Lønkode skal være udfyldt!");
    EXPECT_EQ(ValidateLoenkode(9002, true), "Lønkode eksistere iforvejen!");
    EXPECT_EQ(ValidateLoenkode(9002, false), "");
}

TEST(LoenSatser, PageOfTheCalculationRule)
{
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

TEST(Regulering, RatesRoundHalvesToEven)
{
    const struct
    {
        const char *sats;
        double procent;
        double beloeb;
        const char *ny;
    } cases[] = {
        {"1000.00", 2.5, 0, "1025.00"},
        {"1000.00", 2.5, -10, "1015.00"},
        {"1000.00", -2.5, 0, "975.00"},
        {"1000.00", 0, 10.005, "1010.00"}, // 10100050 units: the half goes down to the even 0
        {"1000.00", 0, 10.015, "1010.02"}, // 10100150 units: the half goes up to the even 2
        {"0.01", 50, 0, "0.02"},           // 150 units: a half to the even 2
        {"0.05", 10, 0, "0.06"},           // 550 units: a half to the even 6
        {"0.05", -10, 0, "0.04"},          // 450 units: a half to the even 4
        {"-1000.00", 2.5, 0, "-1025.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnhederTilSats(ReguleretSatsEnheder(kr(c.sats), c.procent, c.beloeb)), kr(c.ny))
            << c.sats << " " << c.procent << " " << c.beloeb;
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}

TEST(Regulering, ChecksBeforeComputing)
{
    EXPECT_EQ(ValidateRegulering({0, 0, 1, QDate(2027, 4, 1), false}),
              "Der skal indsættes en regulerings faktor");
    EXPECT_EQ(ValidateRegulering({2.5, 0, 1, QDate(), false}),
              "Der skal indsættes en per dato, hvor perioden skal indsættes fra");
    EXPECT_EQ(ValidateRegulering({0, 0, 1, QDate(2027, 4, 1), true}), "");
    EXPECT_EQ(ValidateRegulering({0, -10, 0, QDate(), false}), "");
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
    auto r = BeregnRegulering(satser, {0, 0, 1, d, true});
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
    r = BeregnRegulering(satser, {2.5, 0, 0, QDate(), false});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].NySats, kr("1025.00"));
    EXPECT_FALSE(r[0].NyFraDato.isValid());
    r = BeregnRegulering(satser, {0, 0, 0, QDate(), true});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].NySats);
}

TEST(DatoTabel, CoverageAtTheEdges)
{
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
