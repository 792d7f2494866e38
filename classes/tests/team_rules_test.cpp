/*
 * Runs the plain rule functions behind the team window on tables of inputs and expected results.
 * Most tests fill an array of unnamed structs and make one call per row, and several add part of
 * the row to the failure text so that a broken case can be found. The calls get all they need as
 * arguments, so the rows do not depend on each other and a new case is just another row.
 */
#include "classes/class_rules.h"
#include "classes/team_rules.h"

#include <gtest/gtest.h>

// Digits count only when something follows them: "10." gives 10, but "8" alone gives nothing. The
// rows accept 0, 7, 8 and 10 and refuse 11 and 12.
TEST(TeamRules, LeadingClassLevelOfTheName)
{
    const struct
    {
        QString navn;
        std::optional<int> trin;
    } cases[] = {
        {"8x", 8},
        {"7b", 7},
        {"10.", 10},
        {"10. klasse", 10},
        {"0a", 0},
        {"11x", std::nullopt},
        {"12a", std::nullopt},
        {"x8", std::nullopt},
        {"8", std::nullopt},
        {"", std::nullopt},
        {"Dansk", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeadingClassLevel(c.navn), c.trin) << c.navn.toStdString();
}

TEST(TeamRules, TheOtherBoundFollowsTheChangedOne)
{
    const struct
    {
        TKlassetrinInterval ind;
        // True when the lower bound was edited, so the upper one gives way and {5, 3} becomes {5,
        // 5}. With false it becomes {3, 3}. An absent bound is not filled in.
        bool fraAendret;
        TKlassetrinInterval ud;
    } cases[] = {
        {{5, 3}, true, {5, 5}},
        {{5, 3}, false, {3, 3}},
        {{3, 5}, true, {3, 5}},
        {{4, 4}, false, {4, 4}},
        {{std::nullopt, 3}, true, {std::nullopt, 3}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SynkroniserKlassetrin(c.ind, c.fraAendret), c.ud);
}

TEST(TeamRules, SavingErrorLinesComeTogether)
{
    // Each text ends in its own \r, so several errors are joined by plain concatenation, as in lav
    // + hoej.
    const QString navn = "Du mangler at angive en betegnelse.\r";
    const QString lav =
        "Der er mindst én elev på holdet med personligt trin lavere end det valgt trin.\r";
    const QString hoej =
        "Der er mindst én elev på holdet med personligt trin højere end det valgt trin.\r";
    const struct
    {
        QString betegnelse;
        // A new team skips the level comparison: pupils from 3 to 7 against 4 to 6 give no text. A
        // blank name is refused either way.
        bool nyt;
        // Lowest and highest pupil level; absent values give no error. 5 to 9 against 4 to 6
        // breaks only the upper bound.
        std::optional<int> mini, maxi;
        int fra, til;
        QString fejl;
    } cases[] = {
        {"Engelsk", false, 3, 7, 4, 6, lav + hoej},
        {"Engelsk", true, 3, 7, 4, 6, ""},
        {"  ", true, 3, 7, 4, 6, navn},
        {"", false, 5, 5, 4, 6, navn},
        {"Engelsk", false, 4, 6, 4, 6, ""},
        {"Engelsk", false, std::nullopt, std::nullopt, 4, 6, ""},
        {"Engelsk", false, 5, 9, 4, 6, hoej},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HoldGemFejl(c.betegnelse, c.nyt, c.mini, c.maxi, c.fra, c.til), c.fejl)
            << c.betegnelse.toStdString() << " " << c.fra;
}

TEST(TeamRules, GradeSheetBoxesPerCountry)
{
    const struct
    {
        std::optional<int> fag;
        bool groenland;
        TKarakterbladBokse bokse;
    } cases[] = {
        {51, false, {true, true}},
        {2003, false, {true, false}},
        {std::nullopt, false, {true, false}},
        {51, true, {true, true}},
        {2003, true, {true, false}},
        {1, true, {false, false}},
        {502, true, {false, false}},
        {37, true, {false, false}},
        {std::nullopt, true, {true, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterbladBokse(c.fag, c.groenland), c.bokse)
            << c.fag.value_or(-1) << " " << c.groenland;
    // Pins only the number of line breaks, so the wording may change.
    EXPECT_EQ(KarakterbladHint().count('\n'), 3);
}

TEST(TeamRules, TextsOfTheTeamList)
{
    EXPECT_EQ(HoldFagTekst("Musik", "Dansk (da)"), "Musik");
    EXPECT_EQ(HoldFagTekst("   ", "Dansk (da)"), "Dansk (da)");
    EXPECT_EQ(HoldFagTekst("", ""), "");

    EXPECT_EQ(SletHoldSpoergsmaal(1, "Engelsk 4-6"),
              "Vil du slette holdet \"Engelsk 4-6\"?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(SletHoldSpoergsmaal(2, "Engelsk 4-6"),
              "Vil du slette de valgte hold?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(SletHoldLogTekst({true, 4711, "280", 1}, "Engelsk 4-6 Engelsk (en)", 1400),
              "brugerid: 4711 fra aktuel skole 280 (skoleid: 1) - Slettet hold \"Engelsk 4-6 "
              "Engelsk (en)\" (klasseid: 1400)");
    EXPECT_EQ(SletHoldLogTekst({false, 0, "", 0}, "Fejl under logning: x", 7),
              "Slettet hold \"Fejl under logning: x\" (klasseid: 7)");
}

TEST(TeamRules, TeamOverviewLeavesOutTeamsWithoutPupils)
{
    // The third member is the pupil count as text. "10" must stay in, so looking for a zero digit
    // would not do.
    const THoldoversigtValg valg = DelHoldoversigt({{1, "Engelsk", "2", {}},
                                                    {2, "Kor", "0", {}},
                                                    {3, "Tysk", "10", {}},
                                                    {4, "Drama", "0", {}}});
    EXPECT_EQ(valg.Ids, (QStringList{"1", "3"}));
    EXPECT_EQ(valg.Besked,
              "Følgende hold uden elever kommer ikke med i udskriften: \r\nKor\r\nDrama");
    const THoldoversigtValg ingen = DelHoldoversigt({{2, "Kor", "0", {}}});
    EXPECT_TRUE(ingen.Ids.isEmpty());
    EXPECT_FALSE(ingen.Besked.isEmpty());
    EXPECT_TRUE(DelHoldoversigt({{1, "Engelsk", "2", {}}}).Besked.isEmpty());
}

TEST(TeamRules, GreenlandGradeLevelIsSetForLevelTwelveTeamsWhoseLevelChanged)
{
    const struct
    {
        bool gl;
        // Every condition must hold: niveau is present and differs from loaded, and both bounds
        // are at least 12. One bound of 11 is enough to refuse.
        std::optional<int> niveau, loaded, fra, til;
        bool saettes;
    } cases[] = {
        {true, 1, 0, 12, 12, true},   {true, 1, 0, 12, 13, true},
        {true, 1, 1, 12, 12, false},  {true, std::nullopt, 0, 12, 12, false},
        {true, 1, 0, 11, 12, false},  {true, 1, 0, 12, 11, false},
        {false, 1, 0, 12, 12, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SkalSaetteGroenlandNiveau(c.gl, c.niveau, c.loaded, c.fra, c.til), c.saettes);
}
