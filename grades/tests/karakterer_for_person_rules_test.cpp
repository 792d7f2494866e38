/*
 * Checks the free functions behind the grade window for one pupil as plain mappings: settings,
 * school years, class levels and texts go in, and column flags, grid keys, headings and captions
 * come out. The tests set up no fixture, database or widget and share no state, so they can run in
 * any order. Several walk a local table of cases and stream the input into the failure message,
 * since a failure inside the loop would otherwise not tell which row broke.
 */
#include "grades/karakterer_for_person_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(KarakterPersonRules, ColumnsAndLegendFollowTheTwoSchoolSettings)
{
    const struct
    {
        int spAntal, arbAktivt;
        bool sp2, arb1, arb2;
    } cases[] = {
        {3, 1, true, true, true},
        {2, 1, false, true, false},
        {3, 0, true, false, false},
        {2, 0, false, false, false},
    };
    for (const auto &c : cases) {
        const KarakterPersonKolonner k = KarakterPersonKolonneVisning(c.spAntal, c.arbAktivt);
        // The third flag needs both settings: it holds for (3, 1) alone, while (2, 1) keeps arb1
        // and drops arb2 together with sp2.
        EXPECT_EQ(k.sp2, c.sp2) << c.spAntal << " " << c.arbAktivt;
        EXPECT_EQ(k.arb1, c.arb1) << c.spAntal << " " << c.arbAktivt;
        EXPECT_EQ(k.arb2, c.arb2) << c.spAntal << " " << c.arbAktivt;
    }
}

TEST(KarakterPersonRules, GridKeysAndHeadingsByYearAndLevel)
{
    // The key changes between 2006 and 2007. Both neighbours of the boundary are pinned, and 2026
    // shows that the three-field form still holds later.
    EXPECT_EQ(KarakterPersonNoegle(2007),
              QStringList({"PERSON_ID", "KARAKTER_MASK_ID", "HOLD_ID"}));
    EXPECT_EQ(KarakterPersonNoegle(2026), KarakterPersonNoegle(2007));
    EXPECT_EQ(KarakterPersonNoegle(2006),
              QStringList({"PERSON_ID", "HOLD_ID", "KLASSETRIN", "FAG_ID", "DISCIPLIN_ID", "FSA",
                           "SKOLEAR", "FAG_TEKST"}));
    const struct
    {
        int klassetrin;
        QString heading;
    } cases[] = {{0, "Karakterer"},
                 {7, "Karakterer"},
                 {8, "Folkeskolens prøve (FP9)"},
                 {10, "Folkeskolens prøve (FP9)"}};
    // The exam heading starts at level 8, with 7 as the last level below it. Level 10 gets the FP9
    // heading too, because the window puts the FP10 heading in a label of its own.
    for (const auto &c : cases)
        EXPECT_EQ(KarakterPersonOverskrift(c.klassetrin), c.heading) << c.klassetrin;
}

TEST(KarakterPersonRules, TabTextsReadBackAsLevelAndYear)
{
    EXPECT_EQ(KarakterTrinFane(9, 2015), "9. 2015");
    EXPECT_EQ(KarakterTrinFane(10, 2026), "10. 2026");
    const struct
    {
        QString tekst;
        std::optional<KarakterTrin> trin;
    } cases[] = {
        {"9. 2015", KarakterTrin{9, 2015}},
        {"10. 2026", KarakterTrin{10, 2026}},
        {"0. 2020", KarakterTrin{0, 2020}},
        {"9.2015", std::nullopt},
        {"", std::nullopt},
        {"Karakterer", std::nullopt},
    };
    // Reading back is strict about the space after the dot, so "9.2015" gives no value, just as an
    // empty or plain text does. Level 0 is a valid result, so a caller has to test the optional
    // and not the level.
    for (const auto &c : cases)
        EXPECT_EQ(KarakterTrinAfFane(c.tekst), c.trin) << c.tekst.toStdString();
}

TEST(KarakterPersonRules, SingleSubjectTabsAreRunsAndTheStatementTabIsTheYearsLast)
{
    const QList<KarakterTrin> rows = {{9, 2025}, {9, 2025}, {10, 2026}, {9, 2025}};
    // Only equal neighbours merge. The last {9, 2025} comes after {10, 2026} and opens a tab
    // again, so four rows give three tabs where a set of distinct pairs would give two.
    EXPECT_EQ(KarakterEnkeltfagFaner(rows),
              (QList<KarakterTrin>{{9, 2025}, {10, 2026}, {9, 2025}}));
    EXPECT_TRUE(KarakterEnkeltfagFaner({}).isEmpty());

    const QList<KarakterTrin> faner = {{8, 2025}, {9, 2026}, {10, 2026}};
    const struct
    {
        QList<KarakterTrin> faner;
        int skoleaar, expected;
    } cases[] = {{faner, 2026, 2}, {faner, 2025, 0}, {faner, 2030, 0}, {{}, 2026, -1}};
    // For 2026 the tabs at index 1 and 2 both match and the later one wins. A year without a tab,
    // 2030, falls back to index 0, and an empty list gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(KarakterUdtalelseFane(c.faner, c.skoleaar), c.expected) << c.skoleaar;
}

TEST(KarakterPersonRules, StatementCaptionAndCopyingTheLastStatement)
{
    const struct
    {
        int fag;
        QString caption;
    } captions[] = {{499, "Sidste standpunktsudtalelse"},
                    {500, "Udtalelse"},
                    {501, "Udtalelse"},
                    {502, "Udtalelse"},
                    {503, "Sidste standpunktsudtalelse"},
                    {2001, "Sidste standpunktsudtalelse"}};
    // The short caption covers subjects 500 to 502. 499 and 503 are there to catch a range that
    // grows by one at either end.
    for (const auto &c : captions)
        EXPECT_EQ(KarakterSidsteUdtalelseTekst(c.fag), c.caption) << c.fag;

    // An empty target takes the text without a leading line break. Otherwise the existing text
    // stays in front and \r\n joins the two.
    EXPECT_EQ(KarakterKopierUdtalelse("", "Læser godt."), "Læser godt.");
    EXPECT_EQ(KarakterKopierUdtalelse("Flittig.", "Læser godt."), "Flittig.\r\nLæser godt.");
}

TEST(KarakterPersonRules, SickExamItemAndRule)
{
    EXPECT_EQ(KarakterSygeproeveTekst(1), "Fjern markering af sygeprøve");
    EXPECT_EQ(KarakterSygeproeveTekst(0), "Sæt markering af sygeprøve");
    // A null mark counts as 0, so a row without a mark offers to set one.
    EXPECT_EQ(KarakterSygeproeveTekst(QVariant()), "Sæt markering af sygeprøve");
    EXPECT_TRUE(KarakterSygeproeveAktiv("7"));
    // The rule looks at whether a grade is present and not at whether it is a number, so a letter
    // enables the item as "7" does.
    EXPECT_TRUE(KarakterSygeproeveAktiv("U"));
    EXPECT_FALSE(KarakterSygeproeveAktiv(""));
    EXPECT_FALSE(KarakterSygeproeveAktiv(QVariant()));
}

TEST(KarakterPersonRules, PrintMenuAndTheGradeSheetsStatementOption)
{
    const struct
    {
        int skoleaar;
        bool groenland, afgangsbevis, proevebevis;
    } cases[] = {{2013, false, true, true},
                 {2014, false, false, true},
                 {2013, true, true, false},
                 {2026, true, false, false}};
    for (const auto &c : cases) {
        // In these cases the two flags depend on different inputs: afgangsbevis ends after 2013 in
        // both countries, while proevebevis follows the country alone. Greenland in 2026 therefore
        // has neither.
        const KarakterPersonUdskriftMenu m = KarakterPersonUdskriftVisning(c.skoleaar, c.groenland);
        EXPECT_EQ(m.afgangsbevis, c.afgangsbevis) << c.skoleaar << c.groenland;
        EXPECT_EQ(m.proevebevis, c.proevebevis) << c.skoleaar << c.groenland;
    }
    EXPECT_TRUE(KarakterbladVaelgAlleUdtalelser(0, 0, 0));
    EXPECT_FALSE(KarakterbladVaelgAlleUdtalelser(1, 0, 0));
    EXPECT_FALSE(KarakterbladVaelgAlleUdtalelser(0, 1, 0));
    EXPECT_FALSE(KarakterbladVaelgAlleUdtalelser(0, 0, 1));
}

TEST(KarakterPersonRules, GreenlandSaysAfgangsbevis)
{
    const struct
    {
        QString danmark, groenland;
    } cases[] = {
        {"Udtalelse vedlægges prøvebevis", "Udtalelse vedlægges afgangsbevis"},
        {"Karakter påføres prøvebevis", "Karakter påføres afgangsbevis"},
        {"Prøvebevis 10. klasse", "Afgangsbevis 10. klasse"},
        {"Bilag til prøvebevis", "Bilag til afgangsbevis"},
        {"Medtag sidste standpunktsudtalelse på prøvebevisbilag",
         "Medtag sidste standpunktsudtalelse på afgangsbevisbilag"},
        {"Karakter ønskes", "Karakter ønskes"},
    };
    for (const auto &c : cases) {
        // Outside Greenland the text comes back untouched. For Greenland the swap keeps a leading
        // capital and also reaches into a compound such as "prøvebevisbilag".
        EXPECT_EQ(KarakterPersonTekst(c.danmark, false), c.danmark);
        EXPECT_EQ(KarakterPersonTekst(c.danmark, true), c.groenland) << c.danmark.toStdString();
    }
    // Both texts are compared in full because they differ by more than the swapped word: the first
    // has "på prøvebevis" where the second has the definite form "på afgangsbeviset".
    EXPECT_EQ(KarakterMarkeringerForklaring(false),
              "Når du sætter flueben i et felt herunder, vil det tilsvarende felt på prøvebevis "
              "blive afkrydset. Fluebenet udløser ikke udskrift af bilag til prøvebeviset. "
              "Bilagene udfyldes på fanebladet \"Bilag\" og udskrives ved at højreklikke på en "
              "eller flere elever i elevregisteret og vælge \"Udskriv\" | \"Bilag til "
              "prøvebeviset\".");
    EXPECT_EQ(KarakterMarkeringerForklaring(true),
              "Når du sætter flueben i et felt herunder, vil det tilsvarende felt på "
              "afgangsbeviset blive afkrydset. Fluebenet udløser ikke udskrift af bilag til "
              "afgangsbeviset. Bilagene udfyldes på fanebladet \"Bilag\" og udskrives ved at "
              "højreklikke på en eller flere elever i elevregisteret og vælge \"Udskriv\" | "
              "\"Bilag til afgangsbeviset\".");
    // The birth date is written as day, month and year without separators, so 15 February 2011
    // ends up as 15022011.
    EXPECT_EQ(KarakterPersonCaption("Lukas", "Frost", QDate(2011, 2, 15)),
              "Karakterer for Lukas Frost - 15022011");
    EXPECT_EQ(KarakterPersonSkalaLinje("7-trinsskala", "12|10|7|4|02|00|-3"),
              "Karakterskala i markerede felt: 7-trinsskala : 12, 10, 7, 4, 02, 00, -3");
    EXPECT_EQ(KarakterPersonSkalaLinje("", ""),
              "Karakterskala i markerede felt: ingen karakterskala");
}

} // namespace
