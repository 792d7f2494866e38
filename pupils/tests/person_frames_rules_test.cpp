/*
 * Checks the rules behind the pupil frames as plain functions, with no window, database or
 * service. Most tests hold a table whose rows pair inputs with the expected answer, and a loop
 * passes them to the rule one by one. The two picture tests are a pair: one turns a stored link
 * into a path, the other a chosen path into the link to store. The state rules take a filled input
 * struct and return flags, so no call depends on an earlier one.
 */
#include "pupils/flyt_til_menu.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "pupils/person_frames_rules.h"

#include <gtest/gtest.h>

// A separator at the end of the folder is not doubled, and a folder with backslashes is joined
// with a backslash. Drive and server paths pass through unchanged, and so do the empty link and
// the single letter "x", which is not joined to the folder.
TEST(BilledeLink, ARelativeLinkLiesBelowThePictureFolder)
{
    const struct
    {
        QString link, folder, expected;
    } cases[] = {
        {"elev.jpg", "/home/u/billeder", "/home/u/billeder/elev.jpg"},
        {"3a/elev.jpg", "/home/u/billeder/", "/home/u/billeder/3a/elev.jpg"},
        {"3a\\elev.jpg", "C:\\Billeder\\", "C:\\Billeder\\3a\\elev.jpg"},
        {"C:\\Billeder\\elev.jpg", "/home/u/billeder", "C:\\Billeder\\elev.jpg"},
        {"\\\\server\\elev.jpg", "/home/u/billeder", "\\\\server\\elev.jpg"},
        // An absolute path of this system is no link below the folder.
        {"/home/x.jpg", "/home/u/billeder", "/home/x.jpg"},
        {"x", "/home/u/billeder", "x"},
        {"", "/home/u/billeder", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BilledeLinkTilSti(c.link, c.folder), c.expected) << c.link.toStdString();
}

// The folder is matched without regard to case, but as a whole name: "billederne" begins with
// "billeder" and still keeps its full path. With an empty folder nothing counts as inside it.
TEST(BilledeLink, AChosenFileInsideThePictureFolderIsStoredRelativeToIt)
{
    const struct
    {
        QString path, folder, expected;
    } cases[] = {
        {"/home/u/billeder/3a/elev.jpg", "/home/u/billeder", "3a/elev.jpg"},
        {"/HOME/U/Billeder/elev.jpg", "/home/u/billeder/", "elev.jpg"},
        {"/tmp/elev.jpg", "/home/u/billeder", "/tmp/elev.jpg"},
        {"/home/u/billederne/elev.jpg", "/home/u/billeder", "/home/u/billederne/elev.jpg"},
        {"/tmp/elev.jpg", "", "/tmp/elev.jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StiTilBilledeLink(c.path, c.folder), c.expected) << c.path.toStdString();
}

// The two flags are independent. Municipality 751 with organisation 14 gives a disabled box whose
// text is still visible, while 999 without an organisation gives the reverse.
TEST(InformationState, TheOrganisationBelongsToMunicipality999AndItsTextToOrganisation14)
{
    const struct
    {
        QVariant sep5, organisation;
        bool enabled, textVisible;
    } cases[] = {
        {999, 14, true, true},
        {999, 2, true, false},
        {999, QVariant(), true, false},
        {751, 14, false, true},
        {QVariant(), QVariant(), false, false},
    };
    for (const auto &c : cases) {
        TInformationInput input;
        input.KomkodSep5 = c.sep5;
        input.Organisation = c.organisation;
        const TInformationState s = InformationState(input);
        // A null QVariant prints as 0 here, so the row with two nulls reports itself as "0 0".
        EXPECT_EQ(s.OrganisationEnabled, c.enabled)
            << c.sep5.toInt() << " " << c.organisation.toInt();
        EXPECT_EQ(s.OrganisationTekstVisible, c.textVisible)
            << c.sep5.toInt() << " " << c.organisation.toInt();
    }
}

TEST(InformationState, TheRegisterAndTheSchoolDecideWhatMayBeChanged)
{
    // Fields not named in a row keep their defaults, so compare each row with "plain" to see what
    // its inputs change. Register updates with municipality 751 lock both bopael and lande;
    // without a municipality bopael stays open, and with an own database lande does.
    const struct
    {
        const char *name;
        TInformationInput input;
        bool sep5, uniLogin, bopael, lande, elevnummer, kostelev, hjemmetsSprog;
    } cases[] = {
        {"plain", {}, true, true, true, true, true, false, false},
        {"5 September set", {.Sep5AtLoad = 751}, false, true, true, true, true, false, false},
        {"fixed UNI-Login", {.UniLoginIsFixed = true}, true, false, true, true, true, false, false},
        {"from the register",
         {.CprAutoUpdate = true, .Komkod = 751},
         true,
         true,
         false,
         false,
         true,
         false,
         false},
        {"from the register, no municipality",
         {.CprAutoUpdate = true},
         true,
         true,
         true,
         false,
         true,
         false,
         false},
        {"own database, from the register",
         {.HarEgenDatabase = true, .CprAutoUpdate = true, .Komkod = 751},
         true,
         true,
         false,
         true,
         true,
         false,
         false},
        {"private school", {.PrivateSchool = true}, true, true, true, true, true, true, false},
        {"private school, waiting list",
         {.PrivateSchool = true, .HostedByWaitingList = true},
         true,
         true,
         true,
         true,
         false,
         true,
         false},
        {"Greenland", {.Greenland = true}, true, true, true, true, true, false, true},
    };
    for (const auto &c : cases) {
        const TInformationState s = InformationState(c.input);
        EXPECT_EQ(s.Sep5Enabled, c.sep5) << c.name;
        EXPECT_EQ(s.UniLoginEnabled, c.uniLogin) << c.name;
        EXPECT_EQ(s.BopaelskommuneEnabled, c.bopael) << c.name;
        EXPECT_EQ(s.LandeEnabled, c.lande) << c.name;
        EXPECT_EQ(s.ElevnummerVisible, c.elevnummer) << c.name;
        EXPECT_EQ(s.KostelevVisible, c.kostelev) << c.name;
        EXPECT_EQ(s.HjemmetsSprogVisible, c.hjemmetsSprog) << c.name;
    }
}

TEST(InformationSave, AskAboutTheFifthOfSeptemberAndRefuseSpecialPupilsWithoutReason)
{
    // The second argument is the value at load, where 0 stands for none: null against 0 is no
    // change, but null against 751 is one.
    EXPECT_FALSE(Sep5Aendret(QVariant(), 0));
    EXPECT_TRUE(Sep5Aendret(751, 0));
    EXPECT_FALSE(Sep5Aendret(751, 751));
    EXPECT_TRUE(Sep5Aendret(QVariant(), 751));

    // Types 3 and 7 need a subtype. Type 1 and a pupil without a type do not.
    const struct
    {
        QVariant type, subtype;
        bool missing;
    } cases[] = {
        {3, QVariant(), true},  {7, QVariant(), true},           {3, 2, false},
        {1, QVariant(), false}, {QVariant(), QVariant(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ManglerHenvisningsaarsag(c.type, c.subtype), c.missing)
            << c.type.toInt() << " " << c.subtype.toInt();
}

// Both conditions must hold. An empty value nobody edited had nothing to remove, and null counts
// the same as an empty text.
TEST(FritvalgsVaerdi, AnEditedValueThatIsNowEmptyIsDeleted)
{
    const struct
    {
        bool modified;
        QVariant value;
        bool deleted;
    } cases[] = {
        {true, QString(), true},   {true, QVariant(), true},   {true, "117", false},
        {false, QString(), false}, {false, QVariant(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FritvalgsVaerdiSkalSlettes(c.modified, c.value), c.deleted)
            << c.modified << " " << c.value.toString().toStdString();
}

TEST(FlytTilMenu, ADepartmentsCaptionIsItsNameAndCode)
{
    EXPECT_EQ(AfdelingMenuCaption("Fjordskolen, afdeling Nord", 751012),
              "Fjordskolen, afdeling Nord (751012)");
    // An empty name is not trimmed away: the space before the bracket stays and code 0 is printed.
    EXPECT_EQ(AfdelingMenuCaption("", 0), " (0)");
}
