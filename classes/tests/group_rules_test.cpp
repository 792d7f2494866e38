/*
 * Checks the wording and selection rules for groups and teams by calling plain functions with
 * literal input, so no window or database is needed. Rules with several outcomes are laid out as
 * tables of cases, one row for each outcome or limit. Texts are compared to the letter, including
 * the \r that breaks a message into lines, so a changed wording has to be changed here too.
 */
#include "classes/class_rules.h"
#include "classes/group_rules.h"

#include <gtest/gtest.h>

TEST(KontrollerGruppenavn, TrimsAndRefusesEmptyLongAndExistingNewNames)
{
    const QStringList existing = {"Elevrådet", "Skolekoret"};
    // One character past the limit of 50; the row with exactly 50 characters shows the longest
    // name that passes.
    const QString tooLong(51, u'x');
    const struct
    {
        QString typed;
        bool nyGruppe;
        // The expected name is the trimmed input and comes back even when fejl is set: "
        // skolekoret " gives "skolekoret" together with the error. An empty fejl means the name is
        // accepted.
        QString navn, fejl;
    } cases[] = {
        {"  Kor  ", true, "Kor", ""},
        {"   ", true, "", "Gruppenavnet må ikke være tomt!"},
        {"", false, "", "Gruppenavnet må ikke være tomt!"},
        {"ELEVRÅDET", true, "ELEVRÅDET", "Gruppen findes i forvejen"},
        {" skolekoret ", true, "skolekoret", "Gruppen findes i forvejen"},
        // Renaming is not checked against the other groups.
        {"Elevrådet", false, "Elevrådet", ""},
        {QString(50, u'x'), true, QString(50, u'x'), ""},
        {tooLong, true, tooLong, "Gruppenavnet må højst være på 50 tegn!"},
        {tooLong, false, tooLong, "Gruppenavnet må højst være på 50 tegn!"},
    };
    for (const auto &c : cases) {
        const TGruppenavn r = KontrollerGruppenavn(c.typed, existing, c.nyGruppe);
        EXPECT_EQ(r.Navn, c.navn) << c.typed.toStdString();
        EXPECT_EQ(r.Fejl, c.fejl) << c.typed.toStdString();
    }
}

TEST(GroupQuestions, NameTheGroupOrTheNumber)
{
    EXPECT_EQ(SletGruppeSpoergsmaal("Kor"),
              "Vil du slette gruppen [Kor]?\rNB! Denne handling kan ikke fortrydes");
    // A count of 1 has its own singular wording, and the question about enrolments then leaves the
    // number out altogether.
    const struct
    {
        int antal;
        QString medlemmer, tilmeldinger;
    } cases[] = {
        {1, "Vil du fjerne 1 medlem?", "Vil du fjerne gruppetilmeldingen?"},
        {2, "Vil du fjerne 2 medlemmer?", "Vil du fjerne 2 gruppetilmeldinger?"},
        {12, "Vil du fjerne 12 medlemmer?", "Vil du fjerne 12 gruppetilmeldinger?"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FjernMedlemmerSpoergsmaal(c.antal), c.medlemmer);
        EXPECT_EQ(FjernGruppetilmeldingerSpoergsmaal(c.antal), c.tilmeldinger);
    }
}

TEST(GruppelistePersonIds, AsksOnlyForOneOfSeveralMembers)
{
    const struct
    {
        // valgte holds the selected ids and antal the size of the group. An empty result stands
        // for the whole group: "7" out of 3 answered with yes gives no ids, while "7" out of 1 is
        // kept without a question.
        QStringList valgte;
        int antal;
        bool svar;
        bool spurgt;
        QStringList ids;
    } cases[] = {
        {{"7"}, 3, false, true, {"7"}}, {{"7"}, 3, true, true, {}},
        {{"7"}, 1, true, false, {"7"}}, {{"7", "9"}, 3, true, false, {"7", "9"}},
        {{}, 3, true, false, {}},
    };
    for (const auto &c : cases) {
        bool spurgt = false;
        // The callback notes that it was called, so svar has no effect in the rows where spurgt is
        // false.
        const QStringList ids = GruppelistePersonIds(c.valgte, c.antal, [&](const QString &text) {
            EXPECT_EQ(text, "Vil du udskrive alle gruppens personer?");
            spurgt = true;
            return c.svar;
        });
        EXPECT_EQ(spurgt, c.spurgt) << c.valgte.join(',').toStdString() << " " << c.antal;
        EXPECT_EQ(ids, c.ids) << c.valgte.join(',').toStdString() << " " << c.antal;
    }
}

TEST(IndsatteGruppeIds, KeepsWholeNumbersOfTheYearsGroupsNotJoinedYet)
{
    const QSet<int> aarets = {10, 11, 12, 13};
    const QSet<int> medlem = {11};
    const struct
    {
        // The order of the clipboard is kept and repeats are dropped: 12, 12, 10 gives 12, 10. The
        // last row is one more than a 32-bit int can hold, so it counts as no number.
        QStringList udklip;
        QList<int> ids;
    } cases[] = {
        {{"10", "12"}, {10, 12}},
        {{"11"}, {}},
        {{"99", "10"}, {10}},             // another school year's group
        {{"x", "1.5", "", " 13 "}, {13}}, // no whole numbers
        {{"12", "12", "10"}, {12, 10}},
        {{"2147483648"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IndsatteGruppeIds(c.udklip, aarets, medlem), c.ids)
            << c.udklip.join(',').toStdString();
}

TEST(TilknytningAndTeamName, StopAtFiftyCharacters)
{
    // A remark that is too long is cut to 50 characters, whereas a team name that is too long is
    // refused with a message.
    EXPECT_EQ(Tilknytning(QString(60, u'a')), QString(50, u'a'));
    EXPECT_EQ(Tilknytning("Forælder"), "Forælder");
    EXPECT_EQ(TeamnavnFejl(""), "");
    EXPECT_EQ(TeamnavnFejl(QString(50, u't')), "");
    EXPECT_EQ(TeamnavnFejl(QString(51, u't')), "Teamets navn må højst være på 50 tegn!");
}

TEST(IngenTeamsBesked, TellsWhetherTheSchoolHasTeams)
{
    EXPECT_EQ(IngenTeamsBesked(false), "Der er endnu ikke oprettet teams.\rDu kan oprette teams "
                                       "fra hovedvinduet under Skole og Aula teams");
    EXPECT_EQ(IngenTeamsBesked(true), "Læreren er tilmeldt alle teams.\rDu kan oprette teams fra "
                                      "hovedvinduet under Skole og Aula teams");
}

TEST(SletTeamLogTekst, WithAndWithoutUser)
{
    // The leading flag tells whether a user is known; when it is false, the whole part before
    // "Slettet" is left out.
    EXPECT_EQ(SletTeamLogTekst({true, 4711, "280", 1}, "Indskoling", 2, 1551),
              "brugerid: 4711 fra aktuel skole 280 (skoleid: 1) - Slettet aulateam "
              "\"Indskoling\", medlemmer:2  (id: 1551)");
    EXPECT_EQ(SletTeamLogTekst({false, 0, "", 0}, "", 0, 7),
              "Slettet aulateam \"\", medlemmer:0  (id: 7)");
}
