/*
 * Checks how the data module stores and reads settings for users, schools and features, and how
 * the registry helper treats its keys. User settings belong to whoever Bruger().BrugerId names at
 * the time of the call, so the tests switch user by changing that field. School settings follow
 * the current school in the same way. Settings are saved in a transaction separate from the one
 * that holds a window's edits.
 */
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_settings.h"
#include "core/user/bruger.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QHash>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        // Bruger() hands out state that outlives the test, so the id is saved here and put back in
        // TearDown; otherwise user 7 or 8 would leak into later tests.
        savedUser = Bruger().BrugerId;
        Bruger().BrugerId = 7;
    }
    void TearDown() override { Bruger().BrugerId = savedUser; }

    int rows(const QString &where)
    {
        return school.scalar("SELECT COUNT(*) FROM TUSERSETTINGS WHERE " + where).toInt();
    }

    // Declared before dm, so it is destroyed after it and the database still exists while the data
    // module closes its connection.
    tests::TestDatabase school;
    TDM dm;
    int savedUser = -1;
};

TEST_F(SettingsTest, ASettingWrittenTwiceLeavesOneRowWithTheLastValue)
{
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination", "2"), "2");
    dm.SetUserSetting("UdskriftDestination", "1");
    dm.SetUserSetting("UdskriftDestination", "3");
    EXPECT_EQ(rows("USERID = 7"), 1);
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination", "2"), "3");

    // Another user does not see it.
    Bruger().BrugerId = 8;
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination"), "");

    dm.SetSchoolSettingInt("FRAVAERSTYPE", 2);
    dm.SetSchoolSettingInt("FRAVAERSTYPE", 4);
    EXPECT_EQ(dm.GetSchoolSetting("FRAVAERSTYPE"), "4");
    // The setting was saved under the current school's id: asking for that id finds it, while the
    // next id finds nothing and gives the empty default.
    EXPECT_EQ(dm.GetSchoolSettingOf("FRAVAERSTYPE", Bruger().GetAktuelSkoleId()), "4");
    EXPECT_EQ(dm.GetSchoolSettingOf("FRAVAERSTYPE", Bruger().GetAktuelSkoleId() + 1), "");
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TSCHOOLSETTINGS").toInt(), 1);
}

TEST_F(SettingsTest, SettingsStoredAndReadTogetherAreThoseOfTheUserAlone)
{
    dm.SetUserSetting("chkVisPrognose", "0");
    Bruger().BrugerId = 8;
    dm.SetUserSetting("IndskrivningSlutDato", "20221231");
    Bruger().BrugerId = 7;

    // One call both replaces an existing row ("0" becomes "-1") and adds a new one, so user 7 ends
    // with two rows, not three.
    dm.SetUserSettings({{"chkVisPrognose", "-1"}, {"IndskrivningStartDato", "20200101"}});
    EXPECT_EQ(rows("USERID = 7"), 2);
    // Three keys are asked for and two come back. The third exists only for user 8, and a key
    // without a row is left out of the hash instead of appearing with an empty value.
    const QHash<QString, QString> read =
        dm.GetUserSettings({"chkVisPrognose", "IndskrivningStartDato", "IndskrivningSlutDato"});
    const QHash<QString, QString> expected = {{"chkVisPrognose", "-1"},
                                              {"IndskrivningStartDato", "20200101"}};
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(dm.GetUserSettings({}).isEmpty());
}

TEST_F(SettingsTest, ASettingIsReadAfterTheDatabaseWasAttachedAgain)
{
    // The look-up stays prepared between reads; a new attachment prepares it again.
    dm.SetUserSetting("UdskriftDestination", "1");
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination"), "1");
    EXPECT_EQ(dm.GetUserSettings({"UdskriftDestination"}).value("UdskriftDestination"), "1");
    // Both the single and the batch look-up have been used by now, so each must cope with losing
    // the attachment it was prepared on.
    dm.pFIBDatabase.disconnect();
    school.attach(dm.pFIBDatabase);
    dm.SetUserSetting("UdskriftDestination", "2");
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination"), "2");
    EXPECT_EQ(dm.GetUserSettings({"UdskriftDestination"}).value("UdskriftDestination"), "2");
}

TEST_F(SettingsTest, SettingDatesAreEightDigitsAndOtherLengthsReadAsTheDefault)
{
    EXPECT_FALSE(dm.GetUserSettingDate("OBS_FRAFOEDDTO").isValid());
    dm.SetUserSettingDate("OBS_FRAFOEDDTO", QDate(2024, 1, 31));
    EXPECT_EQ(dm.GetUserSetting("OBS_FRAFOEDDTO"), "20240131");
    EXPECT_EQ(dm.GetUserSettingDate("OBS_FRAFOEDDTO"), QDate(2024, 1, 31));

    const QDate fallback(2000, 1, 1);
    // Length alone selects the fallback: 7, 0 and 9 characters give it, while 8 characters are
    // parsed as year, month and day.
    const struct
    {
        QString text;
        QDate expected;
    } cases[] = {
        {"20240131", QDate(2024, 1, 31)},
        {"2024013", fallback},
        {"", fallback},
        {"202401310", fallback},
        {"19991231", QDate(1999, 12, 31)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDM::ParseSettingDate(c.text, fallback), c.expected) << c.text.toStdString();
    // Eight characters that are no date are an error, not a silent default.
    EXPECT_THROW(TDM::ParseSettingDate("20241331"), std::runtime_error);
    EXPECT_THROW(TDM::ParseSettingDate("2024ab31"), std::runtime_error);

    dm.SetSchoolSettingDate("OBS_TILFOEDDTO", QDate(2023, 8, 1));
    EXPECT_EQ(dm.GetSchoolSettingDate("OBS_TILFOEDDTO", fallback), QDate(2023, 8, 1));
    EXPECT_EQ(dm.GetSchoolSettingDate("NOPE", fallback), fallback);
}

TEST_F(SettingsTest, StoringASettingLeavesAWindowsPendingEditsUncommitted)
{
    school.exec("CREATE TABLE TTAL (ID INTEGER NOT NULL PRIMARY KEY)");
    db::Query insert(&dm.pFIBDatabase, &dm.pFIBTransactionWrite,
                     "INSERT INTO TTAL (ID) VALUES (:ID)");
    insert.setParam("ID", 1);
    // This row stays pending in pFIBTransactionWrite. If saving a setting committed that
    // transaction, the row would show up in the count below; if it used the same transaction
    // without committing, the rollback would take the settings with it.
    insert.execQuery();

    dm.SetUserSetting("UdskriftDestination", "1");
    dm.SetSchoolSetting("TELEFON_FORMAT", "1");
    EXPECT_TRUE(dm.pFIBTransactionWrite.active());
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TTAL").toInt(), 0);
    EXPECT_EQ(rows("KEYNAME = 'UdskriftDestination'"), 1);

    dm.pFIBTransactionWrite.rollback();
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TTAL").toInt(), 0);
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination"), "1");
    EXPECT_EQ(dm.GetSchoolSetting("TELEFON_FORMAT"), "1");
}

TEST_F(SettingsTest, FeatureSwitchesReadTheirRowOrTheDefault)
{
    school.exec("INSERT INTO FEATURE_SETTINGS (NAVN, STRVALUE, INTVALUE, BOOLVALUE) "
                "VALUES ('KarakterDatabase', 'tekst', 5, 0)");
    school.exec(
        "INSERT INTO FEATURE_SETTINGS (NAVN, BOOLVALUE) VALUES ('ZopWebAccessTokenFravaer', 1)");

    // The default counts only when the row is missing. A stored 0 beats the default true, and a
    // row whose STRVALUE is NULL reads as an empty string and not as "x".
    EXPECT_FALSE(TFeatureSetting::GetBool("KarakterDatabase", true));
    EXPECT_TRUE(TFeatureSetting::GetBool("ZopWebAccessTokenFravaer", false));
    EXPECT_TRUE(TFeatureSetting::GetBool("VisSendKnapKarakterDatabase", true));
    EXPECT_EQ(TFeatureSetting::GetString("KarakterDatabase"), "tekst");
    EXPECT_EQ(TFeatureSetting::GetString("ZopWebAccessTokenFravaer", "x"), "");
    EXPECT_EQ(TFeatureSetting::GetString("KarakterDatabaseLabelText", "x"), "x");

    QString s = "urørt";
    QDateTime dt;
    bool b = true;
    double f = 1.5;
    int i = 9;
    // A missing row leaves every output argument as the caller set it. A row that is found
    // overwrites them all, with NULL columns arriving as "", 0 and 0.0.
    EXPECT_FALSE(TFeatureSetting::ReadSetting("Mangler", s, dt, b, f, i));
    EXPECT_EQ(s, "urørt");
    EXPECT_EQ(i, 9);
    EXPECT_TRUE(TFeatureSetting::ReadSetting("ZopWebAccessTokenFravaer", s, dt, b, f, i));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0.0);
}

TEST(RegHelperTest, ValuesOfTheClientsKey)
{
    const auto root = QSettings::UserScope;
    const QString key = "Software\\Vindrop\\Zop\\RegHelperTest";
    // The sequence depends on the key not existing yet: while it is missing, ReadString leaves the
    // caller's value untouched.
    EXPECT_FALSE(TRegHelper::KeyExists(root, key));
    QString value = "urørt";
    TRegHelper::ReadString(root, key, value, "Sti");
    EXPECT_EQ(value, "urørt");
    EXPECT_FALSE(TRegHelper::ReadBool(root, key, "Vis"));

    // Asking for a value of a missing key creates the key.
    EXPECT_FALSE(TRegHelper::ValueExists(root, key, "Sti"));
    EXPECT_TRUE(TRegHelper::KeyExists(root, key));
    // Now that the key exists but holds no such value, the same read clears the variable instead
    // of leaving it.
    TRegHelper::ReadString(root, key, value, "Sti");
    EXPECT_EQ(value, "");

    // A leading backslash is tolerated and leads to the same key, as the read without it shows.
    EXPECT_TRUE(TRegHelper::WriteString(root, "\\" + key, "C:\\Skabeloner", "Sti"));
    EXPECT_TRUE(TRegHelper::WriteBool(root, key, true, "Vis"));
    TRegHelper::ReadString(root, key, value, "Sti");
    EXPECT_EQ(value, "C:\\Skabeloner");
    EXPECT_TRUE(TRegHelper::ReadBool(root, key, "Vis"));
    EXPECT_TRUE(TRegHelper::ValueExists(root, key, "Vis"));
    EXPECT_TRUE(TRegHelper::WriteBool(root, key, false, "Vis"));
    EXPECT_FALSE(TRegHelper::ReadBool(root, key, "Vis"));

    // Keys outside the client's key never open.
    EXPECT_FALSE(TRegHelper::WriteString(root, "Software\\Andet", "x", "Sti"));
    EXPECT_FALSE(TRegHelper::KeyExists(root, "Software\\Andet"));
}

} // namespace
