/*
 * Exercises the user object: its school year text, the two rights checks, the splitting of teacher
 * user names and the storing of its settings. The first three tests run tables of cases through it
 * without a settings store. The last one saves from one TBruger and loads into a second, so a
 * value can only get across by way of the store.
 */
#include "core/user/bruger.h"
#include "tests/support/temp_settings.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(TBruger, SchoolYearText)
{
    const struct
    {
        // The second part is the next year modulo 100 in two digits: 2008 gives 09 and 2099 gives
        // 00.
        int year;
        const char *text;
    } cases[] = {{2008, "2008/09"}, {2023, "2023/24"}, {2099, "2099/00"}};
    TBruger user;
    for (const auto &c : cases) {
        user.Skoleaar = c.year;
        EXPECT_EQ(user.GetSkoleaarTekst(), c.text);
    }
}

TEST(TBruger, RightsNeedEveryBitForTheSchoolAndTheUser)
{
    TBruger user;
    // The school holds 8 and 16, the user 8 and 32. Mask 16 therefore passes for the school alone,
    // and 32 fails both because the school lacks it. Mask 0 asks for no bit and passes.
    user.Skole->OptionsBitvector = 8 | 16;
    user.OptionsBitvector = 8 | 32;
    const struct
    {
        quint32 mask;
        bool has;
        bool schoolHas;
    } cases[] = {
        {0, true, true},       {8, true, true},    {16, false, true},
        {8 | 16, false, true}, {32, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(user.HasRight(c.mask), c.has) << c.mask;
        EXPECT_EQ(user.SchoolHasRight(c.mask), c.schoolHas) << c.mask;
    }
}

TEST(TBruger, TeacherUserNames)
{
    const struct
    {
        // Only the first six digits count, so 1234567 becomes 123456. Without a separator, digits
        // give a code and letters give neither part.
        const char *text;
        const char *name;
        int code;
    } cases[] = {
        {"abc@1234567", "abc", 123456},
        {"abc", "", 0},
        {"123456789", "", 123456},
        {"kl@751001", "kl", 751001},
    };
    for (const auto &c : cases) {
        QString name;
        // No case expects -1, so the 0 for "abc" must have been set by the split.
        int code = -1;
        TBruger::SplitTeacherUserName(c.text, "@", name, code);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(TBruger, SettingsRoundTripExceptTheWorkDate)
{
    tests::TempSettings settings;
    TBruger saved;
    saved.SaveSettings(); // nothing before the settings were loaded
    EXPECT_FALSE(settings.registry()->childGroups().contains("Bruger"));

    saved.LoadSettings();
    EXPECT_EQ(saved.AktuelSkoleId, -1);
    EXPECT_TRUE(saved.StartMaximized);
    saved.AktuelSkoleId = 12;
    saved.AktuelSkoleNavn = QString::fromUtf8("Ærøskøbing Skole");
    saved.GridSortOrder = "EFTERNAVN:0;FORNAVN:1";
    saved.StartMaximized = false;
    saved.Faldende = true;
    saved.LastLoginTime = QDateTime(QDate(2026, 12, 1), QTime(8, 30));
    saved.Arbejdsdato = QDate(2020, 1, 1);
    saved.SaveSettings();

    TBruger loaded;
    loaded.LoadSettings();
    EXPECT_EQ(loaded.AktuelSkoleId, 12);
    // Loading carries the stored school id over to the Skole object as well.
    EXPECT_EQ(loaded.Skole->Id, 12);
    EXPECT_EQ(loaded.AktuelSkoleNavn, QString::fromUtf8("Ærøskøbing Skole"));
    EXPECT_EQ(loaded.GridSortOrder, "EFTERNAVN:0;FORNAVN:1");
    EXPECT_FALSE(loaded.StartMaximized);
    EXPECT_TRUE(loaded.Faldende);
    EXPECT_EQ(loaded.LastLoginTime, saved.LastLoginTime);
    EXPECT_EQ(loaded.Arbejdsdato, QDate::currentDate());
    EXPECT_TRUE(loaded.GetSkabelonSti().endsWith(QDir::separator()));
}
