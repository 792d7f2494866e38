/*
 * Calls the wizard's rules directly, without opening a window or a database. The first test covers
 * how a team's name is raised by one level. The next two cover the page logic, where the page
 * shown and the choices so far decide whether Next is enabled, which page follows or precedes, and
 * which kind of run is chosen. The last two cover the texts made for levels, class ids and names
 * that grow too long.
 */
#include "classes/team_wizard_rules.h"
#include "classes/team_wizard_service.h"

#include <gtest/gtest.h>

// The number is raised when it equals the level: "7a Dansk" at level 7 gives "8a Dansk", while
// "Tysk 2" at level 8 stays. The leading zero of "09y" is lost, since the result is "10y". A name
// without a number, an empty name and a number far too large for an int come back unchanged.
TEST(NaesteHoldBetegnelse, RaisesTheFirstNumberWhenItIsTheTeamsLevel)
{
    const struct
    {
        QString navn;
        int trin;
        QString forventet;
    } cases[] = {
        {"7a Dansk", 7, "8a Dansk"},
        {"Fysik 7x1", 7, "Fysik 8x1"},
        {"Tysk 2", 8, "Tysk 2"},
        {"09y", 9, "10y"},
        {"Hold 9", 9, "Hold 10"},
        {"Kor", 0, "Kor"},
        {"", 0, ""},
        // Only the first number counts, even when a later one is the level.
        {"Fysik 7x8", 8, "Fysik 7x8"},
        {"12 timer 7", 7, "12 timer 7"},
        {"10y", 10, "11y"},
        {"Tal 99999999999999999999", 7, "Tal 99999999999999999999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(THoldoprettelsesguideService::NaesteHoldBetegnelse(c.navn, c.trin), c.forventet)
            << c.navn.toStdString() << " " << c.trin;
}

TEST(TeamWizardPages, NextIsEnabledByWhatThePageAsksFor)
{
    using S = THoldGuideSide;
    // Fields left out of the inner braces take their defaults, so a case can stop after the last
    // field that matters to it.
    const struct
    {
        S side;
        TGuideValg valg;
        bool aktiv;
    } cases[] = {
        {S::Holdoprettelse, {otIngen}, false},
        {S::Holdoprettelse, {otNyeHold}, true},
        {S::Holdoprettelse, {otFremskriv}, true},
        {S::NyeHoldKlasser, {otNyeHold, 0}, false},
        {S::NyeHoldKlasser, {otNyeHold, 2}, true},
        // Enabled before any change of the subject ticks, then only with a subject ticked.
        {S::NyeHoldFag, {otNyeHold, 1, 0, false}, true},
        {S::NyeHoldFag, {otNyeHold, 1, 0, true}, false},
        {S::NyeHoldFag, {otNyeHold, 1, 1, true}, true},
        {S::Fremskriv, {otFremskriv, 0, 0, false, 0}, false},
        {S::Fremskriv, {otFremskriv, 0, 0, false, 1}, true},
        {S::Diverse, {}, true},
        {S::Afslut, {otNyeHold, 1, 1, true, 1}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NaesteAktiv(c.side, c.valg), c.aktiv) << int(c.side);
}

TEST(TeamWizardPages, MovesAlongTheChosenWay)
{
    using S = THoldGuideSide;
    // The two ends stay put: the first page is its own predecessor and the last page its own
    // successor. Diverse belongs to both ways, so its predecessor depends on the type.
    const struct
    {
        S side;
        int type;
        S naeste, forrige;
    } cases[] = {
        {S::Holdoprettelse, otNyeHold, S::NyeHoldKlasser, S::Holdoprettelse},
        {S::Holdoprettelse, otFremskriv, S::Fremskriv, S::Holdoprettelse},
        {S::NyeHoldKlasser, otNyeHold, S::NyeHoldFag, S::Holdoprettelse},
        {S::NyeHoldFag, otNyeHold, S::Diverse, S::NyeHoldKlasser},
        {S::Fremskriv, otFremskriv, S::Diverse, S::Holdoprettelse},
        {S::Diverse, otNyeHold, S::Afslut, S::NyeHoldFag},
        {S::Diverse, otFremskriv, S::Afslut, S::Fremskriv},
        {S::Afslut, otFremskriv, S::Afslut, S::Diverse},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NaesteSide(c.side, c.type), c.naeste) << int(c.side) << " " << c.type;
        EXPECT_EQ(ForrigeSide(c.side, c.type), c.forrige) << int(c.side) << " " << c.type;
    }
    // The way follows the page shown, and pages after the choice keep it.
    EXPECT_EQ(OprettelsesTypeEfterSide(S::Holdoprettelse, otFremskriv), otIngen);
    EXPECT_EQ(OprettelsesTypeEfterSide(S::NyeHoldKlasser, otIngen), otNyeHold);
    EXPECT_EQ(OprettelsesTypeEfterSide(S::Fremskriv, otNyeHold), otFremskriv);
    EXPECT_EQ(OprettelsesTypeEfterSide(S::Diverse, otFremskriv), otFremskriv);
    EXPECT_EQ(OprettelsesTypeEfterSide(S::Afslut, otNyeHold), otNyeHold);
}

TEST(TeamWizardRows, LevelTextLevelMatchAndClassList)
{
    EXPECT_EQ(FremskrivTrin(7, 9), "7 til 9");
    EXPECT_EQ(FremskrivTrin(10, 10), "10");
    EXPECT_EQ(FremskrivTrin(0, 0), "0");
    EXPECT_TRUE(NiveauPasser(3, 3));
    EXPECT_FALSE(NiveauPasser(3, 7));
    EXPECT_EQ(KlasseIdTekst({1460, 12, 7}), "1460,12,7");
    EXPECT_EQ(KlasseIdTekst({}), "");
}

TEST(TeamWizardRows, ANewNameOverTheColumnsLengthIsRefusedByName)
{
    // 100 characters that begin with the level: raising 9 to 10 adds a digit and gives 101, one
    // over the limit.
    const QString langt = QStringLiteral("9") + QString(99, QLatin1Char('a'));
    const QString nyt = THoldoprettelsesguideService::NaesteHoldBetegnelse(langt, 9);
    EXPECT_EQ(nyt.size(), 101);
    EXPECT_EQ(FremskrivNavnFejl(langt, nyt),
              "Holdet \"" + langt +
                  "\" kan ikke fremskrives, fordi det nye navn bliver længere end 100 tegn.");
    EXPECT_EQ(FremskrivNavnFejl("8a Dansk", "9a Dansk"), "");
    // Exactly 100 characters is still accepted; an empty text means no error.
    EXPECT_EQ(FremskrivNavnFejl(QString(100, 'b'), QString(100, 'b')), "");
}
