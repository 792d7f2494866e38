/*
 * Checks the texts, dates, validations and SQL fragments used for a team's pupils by calling plain
 * functions with literal input, so neither a window nor a database is needed. The functions are
 * independent of each other, and most checks pair a normal value with its edge cases, such as a
 * missing date, an empty list or an unknown code.
 */
#include "classes/team_pupils_rules.h"

#include <gtest/gtest.h>

TEST(TeamPupilsRules, ExamColumnsInBothCountries)
{
    struct Case
    {
        std::optional<int> art;
        bool groenland;
        const char *text;
    };
    // The flag chooses between two sets of names for types 1 and 2. Type 3 and a missing type give
    // an empty text.
    for (const Case &c : {Case{1, false, "FP9"}, Case{2, false, "FP10"}, Case{1, true, "FSA"},
                          Case{2, true, "FSAU"}, Case{3, false, ""}, Case{3, true, ""},
                          Case{std::nullopt, false, ""}})
        EXPECT_EQ(ProeveArtTekst(c.art, c.groenland), c.text) << c.art.value_or(-1) << c.groenland;

    // With both dates, the start shrinks to its day without a leading zero and the end is written
    // in full, so 5 May to 7 June becomes "5-07.06.27". Without a start the text is empty, even if
    // there is an end.
    EXPECT_EQ(ProeveDatoTekst(QDate(2027, 5, 5), QDate(2027, 6, 7)), "5-07.06.27");
    EXPECT_EQ(ProeveDatoTekst(QDate(2027, 5, 5), QDate()), "05.05.27");
    EXPECT_EQ(ProeveDatoTekst(QDate(), QDate(2027, 6, 7)), "");

    EXPECT_EQ(IndberetningsTypeTekst("W"), "Web");
    EXPECT_EQ(IndberetningsTypeTekst("T"), "Zop");
    EXPECT_EQ(IndberetningsTypeTekst("X"), "");
    EXPECT_EQ(IndberetningsTypeTekst(""), "");

    EXPECT_EQ(ProeveFagFilter("en", "Engelsk 4-6"), "en [Engelsk 4-6]");
}

TEST(TeamPupilsRules, CprShowsOnlyTenCharacters)
{
    EXPECT_EQ(CprVisning("1002144014"), "100214-4014");
    // Lengths 0, 9 and 11; a number that already has its hyphen counts as 11 and gives an empty
    // text too.
    for (const char *other : {"", "100214401", "100214-4014", "10021440141"})
        EXPECT_EQ(CprVisning(other), "") << other;
}

TEST(TeamPupilsRules, StandardPeriodAndTexts)
{
    // A school year runs from 1 August to 31 July of the next year, so 2026 ends in 2027.
    EXPECT_EQ(StandardTilmeldingsperiode(2026),
              (TTilmeldingsperiode{QDate(2026, 8, 1), QDate(2027, 7, 31)}));
    EXPECT_EQ(AutoTilmeldIngenElever("Engelsk 4-6"),
              "Der er ingen elever at tilmelde med betegnelsen \"Engelsk 4-6\"");
    EXPECT_EQ(AutoTilmeldSpoergsmaal("3.A", 3),
              "Vil du automatisk tilmelde 3.A's elever(3) til det aktuelle hold?");
    EXPECT_EQ(AutoTilmeldUdfoert(3), "3 elever tilmeldt!");
    // One pupil gets a singular text without a number; from two on, the count is included.
    EXPECT_EQ(SletHoldTilmeldingerSpoergsmaal(1),
              "Vil du slette elevens holdtilmelding?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(SletHoldTilmeldingerSpoergsmaal(2),
              "Vil du slette 2 elevers holdtilmelding?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(SletProeveTilmeldingerSpoergsmaal(1),
              "Vil du slette tilmeldingen?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(SletProeveTilmeldingerSpoergsmaal(3),
              "Vil du slette 3 tilmeldinger?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(TilmeldingsVisningTekst(""), "Visning af tilmeldinger");
    EXPECT_EQ(TilmeldingsVisningTekst("Tilmeld elever"),
              "Visning af tilmeldinger - Tilmeld elever");
    EXPECT_EQ(ProeveTilmeldingsVisningTekst("anne", 4711, "280"),
              "anne (brugerid: 4711) fra aktuel skole 280 - har trukket en person liste over prøve "
              "tilmeldlinger");
}

TEST(TeamPupilsRules, MoveCheckNamesThePupilsWithoutALevel)
{
    const TFlytCheck ok = FlytCheck({{1, "a", 7}, {2, "b", 3}, {3, "c", 5}});
    EXPECT_TRUE(ok.Ok);
    EXPECT_EQ(ok.MinTrin, 3);
    EXPECT_EQ(ok.MaxTrin, 7);
    EXPECT_TRUE(ok.Besked.isEmpty());

    // A level of -1 means none was found. Pupil 1 has level 7 and is left out of the message; the
    // other two are listed one per line.
    const TFlytCheck uden =
        FlytCheck({{1, "1403134038", 7}, {2, "1002144014", -1}, {3, "0206174021", -1}});
    EXPECT_FALSE(uden.Ok);
    EXPECT_EQ(uden.Besked, "Ingen klassetrin fundet for elever med følgende CPRNR: \r\n"
                           "1002144014\r\n0206174021");
    // Level 0 is a level.
    EXPECT_TRUE(FlytCheck({{1, "a", 0}}).Ok);
    // With no pupils there is no lowest or highest level, so the check fails.
    EXPECT_FALSE(FlytCheck({}).Ok);
}

TEST(TeamPupilsRules, RelationRecipientsSkipRowsWithoutIdentifier)
{
    // The two rows with the same name are both kept, since they have different ids; only the row
    // with a null id is dropped.
    const TRelationModtagere m = RelationModtagere(
        {{"Emma Hansen", 1001}, {"Emma Hansen", 1002}, {"Signe Holt", QVariant()}});
    EXPECT_EQ(m.Ids, QStringList({"1001", "1002"}));
    EXPECT_EQ(m.Navne, QStringList({"1001=Emma Hansen", "1002=Emma Hansen"}));
    EXPECT_TRUE(RelationModtagere({}).Ids.isEmpty());
}

TEST(TeamPupilsRules, SexFromTheLastDigitAndGreenlandLevel)
{
    EXPECT_EQ(KonForCpr("0303751017"), 2); // odd: male
    EXPECT_EQ(KonForCpr("1002144014"), 1); // even: female
    // Levels 12 and 13 qualify, 11 and a missing level do not, and without the flag level 12 does
    // not either.
    EXPECT_TRUE(SkalSaetteGroenlandNiveauForElev(true, 12));
    EXPECT_TRUE(SkalSaetteGroenlandNiveauForElev(true, 13));
    EXPECT_FALSE(SkalSaetteGroenlandNiveauForElev(true, 11));
    EXPECT_FALSE(SkalSaetteGroenlandNiveauForElev(true, std::nullopt));
    EXPECT_FALSE(SkalSaetteGroenlandNiveauForElev(false, 12));
}

TEST(TeamPupilsRules, ExamCandidatesLeaveOutTheEnrolledAsNumbers)
{
    const QString alle = ProeveKandidaterSql(1400, {});
    EXPECT_TRUE(alle.contains("ETH.HOLDID = 1400"));
    // The exclusion is left out for an empty list, because "IN ()" is not valid SQL.
    EXPECT_FALSE(alle.contains("NOT ETH.ELEVID IN"));
    EXPECT_TRUE(
        ProeveKandidaterSql(1400, {2001, 2002}).endsWith(" AND NOT ETH.ELEVID IN (2001,2002)"));
}
