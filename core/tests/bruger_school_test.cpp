/*
 * Checks how the current user and school are read from database rows and what follows from them:
 * rights, settings, departments, absence kinds, user names and dates. CurrentSchoolTest attaches a
 * school database and a shared database to a TDM and swaps a fresh TSkole into the process-wide
 * Bruger(). A loading test inserts its rows, lists the user's schools in SkoleIds and then loads,
 * because Load refuses a school outside that list. The tests after the fixture cover the private
 * temporary folder and the copying of older client settings, and need no database. The country is
 * process-wide too, so a change to it must be undone before the next test.
 */
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/net/endpoints.h"
#include "core/user/bruger.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// The current user and school on a school and a shared test database. The fixture holds one
// acquisition of the shared database, so the code's own releases never disconnect it.
class CurrentSchoolTest : public ::testing::Test
{
protected:
    // Attaches the databases before the user and school are touched, since loading goes through
    // dm. The old school is moved out and kept, not copied, so TearDown can hand back the same
    // object.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.SharedAcquireCount = 1;
        UseSchoolPhoneFormat();
        savedSchool = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(1);
        savedIds = Bruger().SkoleIds;
        savedVector = Bruger().OptionsBitvector;
        savedUser = Bruger().BrugerId;
        // The print destination test stores its row under this user id.
        Bruger().BrugerId = 7;

        // These three rows are what addSchool refers to: type 1, municipality 101 and postcode
        // 2100. Load joins their names into the school.
        school.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')");
        school.exec("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (101, 'København')");
        school.exec("INSERT INTO TPOSTBY (POSTNR, BYNAVN) VALUES (2100, 'København Ø')");
    }

    void TearDown() override
    {
        // Several tests switch to Greenland; 0 is Denmark, which the other tests expect.
        CountrySettings().Country = 0;
        Bruger().Skole = std::move(savedSchool);
        Bruger().SkoleIds = savedIds;
        Bruger().OptionsBitvector = savedVector;
        Bruger().BrugerId = savedUser;
        dm.SharedAcquireCount = 0;
    }

    // Inserts a school with the fixed type, municipality and postcode. Extra columns and values
    // must begin with a comma and match in number, as in ", FORVALTNING" with ", 1". The texts go
    // into the SQL as they stand, so a name may not hold a single quote. Name and extra values
    // share one arg() call, so a percent sign in the name is not read as a placeholder.
    void addSchool(int id, int code, const QString &name, const QString &extraColumns = {},
                   const QString &extraValues = {})
    {
        school.exec(QStringLiteral("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, "
                                   "KOMMUNEID, POSTNR%1) VALUES (%2, %3, '%4', 1, 101, 2100%5)")
                        .arg(extraColumns)
                        .arg(id)
                        .arg(code)
                        .arg(name, extraValues));
    }

    // Stores one setting as a row of key and value. Numbers are kept as text too, so loading has
    // to convert them.
    void setting(int schoolId, const QString &key, const QString &value)
    {
        school.exec(QStringLiteral("INSERT INTO TSCHOOLSETTINGS (SCHOOLID, KEYNAME, KEYVALUE) "
                                   "VALUES (%1, '%2', '%3')")
                        .arg(schoolId)
                        .arg(key, value));
    }

    TSkole &current() { return *Bruger().Skole; }

    tests::TestDatabase school;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    // Declared after the databases, so it is destroyed before them.
    TDM dm;
    std::unique_ptr<TSkole> savedSchool;
    QStringList savedIds;
    quint32 savedVector = 0;
    int savedUser = -1;
};

TEST_F(CurrentSchoolTest, LoadReadsTheRowItsJoinsSettingsRightsAndDepartments)
{
    addSchool(10, 280, "Nørre Skole", ", TLFNR, EJERFORHOLD, HOVEDSKOLE, ADMIN_KOMMUNE",
              ", '33334444', 5, 1, 101");
    // Schools 11 and 12 become departments through HOVEDSKOLE_ID. School 13 has the same parent
    // but is marked deleted, so it must be left out. School 14 is the administration that the
    // lookups below must find.
    addSchool(11, 281, "Nørre Afd. Vest", ", HOVEDSKOLE_ID", ", 10");
    addSchool(12, 282, "Nørre Afd. Øst", ", HOVEDSKOLE_ID", ", 10");
    addSchool(13, 283, "Nedlagt afdeling", ", HOVEDSKOLE_ID, DELETED", ", 10, 1");
    addSchool(14, 900, "Forvaltningen", ", FORVALTNING", ", 1");
    setting(10, "FRAVAERSTYPE", "2");
    setting(10, "UDVIDETFRAVAER", "1");
    setting(10, "TELEFON_FORMAT", "xxxx xxxx");
    setting(10, "TILLAD_UNIC_OVERFOERSEL", "1");
    school.exec("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES ('DB_OWNER', '1234')");
    // 24 is 8 + 16, the rights of the school. The user gets only 8 below, and HasRight needs the
    // bit in both, so 8 is granted and 16 is not.
    shared.exec("INSERT INTO TSKOLERETTIGHEDER (SKOLEKODE, OPTIONS_BITVECTOR) VALUES (280, 24)");
    // The departments 11 and 12 are not listed here, yet they are loaded: they come in through
    // their main school.
    Bruger().SkoleIds = QStringList{"10", "14"};
    Bruger().OptionsBitvector = 8;

    Bruger().SetAktuelSkoleId(10);
    TSkole &s = current();
    EXPECT_EQ(s.Skolenavn, "Nørre Skole");
    EXPECT_EQ(s.Skolekode, 280);
    EXPECT_EQ(Bruger().GetAktuelSkoleKode(), "280");
    EXPECT_EQ(s.SkoletypeBetegnelse, "Folkeskole");
    EXPECT_EQ(s.KommuneNavn, "København");
    EXPECT_EQ(s.Bynavn, "København Ø");
    EXPECT_TRUE(s.Hovedskole);
    EXPECT_FALSE(s.ErAfdeling);
    EXPECT_EQ(s.FravaersType, 2);
    EXPECT_EQ(s.UdvidetFravaer, 1);
    EXPECT_EQ(s.TilladOverfoerTilUniC, 1);
    EXPECT_EQ(s.OptionsBitvector, 24u);
    EXPECT_TRUE(Bruger().HasRight(8));
    EXPECT_FALSE(Bruger().HasRight(16)); // the school has it, the user not
    // The Danish base 10000000 plus the DB_OWNER value 1234.
    EXPECT_EQ(Bruger().GetDbEjerId(), 10001234);
    EXPECT_TRUE(s.OekonomiAktiv); // right 8, own database, private school
    QVariant admin;
    EXPECT_EQ(s.GetForvaltningSkoleId(admin), QVariant(14));
    EXPECT_EQ(s.GetForvaltningSkolekode(admin), QVariant(900));

    ASSERT_EQ(s.Afdelinger.Count(), 2);
    EXPECT_EQ(s.Afdelinger.GetIdList(), (QStringList{"11", "12"}));
    ASSERT_NE(s.Afdelinger.FindById(12), nullptr);
    EXPECT_EQ(s.Afdelinger.FindById(12)->Skolenavn, "Nørre Afd. Øst");
    EXPECT_TRUE(s.Afdelinger.FindById(12)->ErAfdeling);
    EXPECT_EQ(s.Afdelinger.FindById(13), nullptr);

    // The phone helpers follow the school's format: the numbers of the row are regrouped with the
    // format in force when they are read, so the second load shows them grouped.
    EXPECT_EQ(TFormatTelefonnummer::FormatNumber("12345678"), "1234 5678");
    s.Load();
    EXPECT_EQ(s.Tlfnr, "3333 4444");
    EXPECT_EQ(s.Afdelinger.Count(), 2); // rebuilt, not doubled
}

TEST_F(CurrentSchoolTest, ASchoolWithoutSettingsRowsGetsTheDefaults)
{
    addSchool(20, 350, "Ny Skole");
    Bruger().SkoleIds = QStringList{"20"};
    // Deliberately not the defaults. If Load skipped a field for lack of a row, the old value
    // would remain and the checks below would fail.
    current().FravaersType = 3;
    current().TilladOverfoerTilUniC = 1;
    current().OptionsBitvector = 0xFFFF;

    // Assigning Id loads nothing by itself, so Load is called explicitly.
    current().Id = 20;
    EXPECT_TRUE(current().Load());
    const TSkole &s = current();
    EXPECT_EQ(s.FravaersType, 1);
    EXPECT_EQ(s.UdvidetFravaer, 0);
    EXPECT_EQ(s.TilladOverfoerTilUniC, 0);
    EXPECT_EQ(s.OptionsBitvector, 0u);
    EXPECT_EQ(s.TelefonFormat, "xxxxxxxx");
    // The default format is stored for the school.
    EXPECT_EQ(school.scalar("SELECT KEYVALUE FROM TSCHOOLSETTINGS WHERE SCHOOLID = 20 AND "
                            "KEYNAME = 'TELEFON_FORMAT'"),
              QVariant("xxxxxxxx"));
    // Without a DB_OWNER row the owner number counts as 0, which leaves the bare base. That means
    // the school has no database of its own, and so finance stays off.
    EXPECT_EQ(s.DbEjerId, 10000000);
    EXPECT_FALSE(s.HarEgenDatabase());
    EXPECT_FALSE(s.OekonomiAktiv);
    EXPECT_TRUE(s.IsNotPdbDatabase());
    // One entry for each grade from 0 to 10, although no row was inserted.
    EXPECT_EQ(s.FravaerIndstillinger.Count(), 11);
    EXPECT_TRUE(s.Afdelinger.Count() == 0);
}

TEST_F(CurrentSchoolTest, MissingAbsenceGradesAreWrittenAsDayAbsenceOnce)
{
    addSchool(30, 400, "Trinskolen");
    Bruger().SkoleIds = QStringList{"30"};
    // Grades 0 to 4 only; 7 is no kind and reads as lesson absence.
    const int stored[] = {0, 2, 1, 7, 2};
    // The grade is the array index, so grade 1 gets kind 2 and grade 3 the invalid 7.
    for (int trin = 0; trin < 5; ++trin)
        school.exec(QStringLiteral("INSERT INTO FRAVAER_INDSTILLING (SKOLE_ID, FRAVAER_TYPE, TRIN) "
                                   "VALUES (30, %1, %2)")
                        .arg(stored[trin])
                        .arg(trin));

    current().Id = 30;
    ASSERT_TRUE(current().Load());
    // A reference to the school's own list, so it also shows the state after the second load.
    const TFravaerForTrinListe &kinds = current().FravaerIndstillinger;
    ASSERT_EQ(kinds.Count(), 11);
    // Grades 0 to 4 repeat the stored row except grade 3, where 7 is read as 0. Grades 5 to 10 had
    // no row and get 1, day absence.
    const int expected[] = {0, 2, 1, 0, 2, 1, 1, 1, 1, 1, 1};
    for (int trin = 0; trin <= 10; ++trin) {
        ASSERT_NE(kinds.FindTrin(trin), nullptr) << trin;
        EXPECT_EQ(kinds.GetFravaerType(trin), expected[trin]) << trin;
    }
    // A grade outside the list answers with day absence instead of failing.
    EXPECT_EQ(kinds.GetFravaerType(11), 1); // no entry
    EXPECT_TRUE(kinds.HasFravaerType(2));
    EXPECT_TRUE(kinds.HasFravaerType(0));
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM FRAVAER_INDSTILLING WHERE SKOLE_ID = 30 AND "
                            "TRIN BETWEEN 5 AND 10 AND FRAVAER_TYPE = 1"),
              QVariant(6));
    EXPECT_FALSE(dm.pFIBTransactionWrite.active()); // committed

    current().Load();
    EXPECT_EQ(current().FravaerIndstillinger.Count(), 11);
    // Five inserted rows plus the six added by the first load. The second load finds them and adds
    // none.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM FRAVAER_INDSTILLING"), QVariant(11));

    // Greenland registers day absence for every grade, whatever is stored.
    CountrySettings().Country = 1;
    // Grade 0 is stored as 0 and grade 1 as 2, but both read as 1 here. The country is checked
    // when the kind is asked for, so no new load is needed.
    EXPECT_EQ(kinds.GetFravaerType(0), 1);
    EXPECT_EQ(kinds.GetFravaerType(1), 1);
}

TEST_F(CurrentSchoolTest, ASchoolOutsideTheUsersSchoolsIsNotLoadedButItsCodeKeepsItsRights)
{
    addSchool(40, 500, "Fremmed Skole");
    setting(40, "TELEFON_FORMAT", "xx xx xx xx");
    shared.exec("INSERT INTO TSKOLERETTIGHEDER (SKOLEKODE, OPTIONS_BITVECTOR) VALUES (77, 2)");
    Bruger().SkoleIds = QStringList{"41"};
    // Rights are looked up by the code held in the object, so the result is the 2 stored for 77.
    // School 40 itself has the code 500.
    current().Skolekode = 77;
    current().TelefonFormat = "xxxx xxxx";

    current().Id = 40;
    // The row exists, but 40 is not in SkoleIds. The name stays empty, and the phone format keeps
    // the value set above instead of taking the one in the settings.
    EXPECT_FALSE(current().Load());
    EXPECT_TRUE(current().Skolenavn.isEmpty());
    EXPECT_EQ(current().TelefonFormat, "xxxx xxxx");
    EXPECT_EQ(current().OptionsBitvector, 2u);
}

// The id is a base for the country, 10000000 for Denmark and 50000000 for Greenland, plus the
// DB_OWNER number. So "7" in Greenland gives 50000007, and a missing row or the unreadable "x"
// adds 0. A database counts as the school's own if that number is above 0, or in the test
// environment if the ownership is 5.
TEST_F(CurrentSchoolTest, OwnerIdsByCountry)
{
    const struct
    {
        const char *owner; // null: no row
        quint8 country;
        bool testEnvironment;
        qint16 ejerforhold;
        int expected;
        bool ownDatabase;
    } cases[] = {
        {"1234", 0, false, 0, 10001234, true},
        {"7", 1, false, 0, 50000007, true},
        {nullptr, 0, false, 5, 10000000, false},
        {nullptr, 1, false, 0, 50000000, false},
        {"x", 0, false, 0, 10000000, false},
        {nullptr, 0, true, 5, 10000000, true}, // a private school counts in the test environment
        {nullptr, 0, true, 0, 10000000, false},
    };
    for (const auto &c : cases) {
        // Clears the row of the round before, since a null owner must mean that no row exists.
        school.exec("DELETE FROM TDATABASESETTINGS");
        if (c.owner)
            school.exec(QStringLiteral("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES "
                                       "('DB_OWNER', '%1')")
                            .arg(c.owner));
        CountrySettings().Country = c.country;
        dm.IsTestEnvironment = c.testEnvironment;
        TSkole s(1);
        s.Ejerforhold = c.ejerforhold;
        // No Load runs here, so the result has to be stored by hand before HarEgenDatabase can use
        // it.
        s.DbEjerId = s.ReadDbEjerId();
        EXPECT_EQ(s.DbEjerId, c.expected) << (c.owner ? c.owner : "none");
        EXPECT_EQ(s.HarEgenDatabase(), c.ownDatabase) << (c.owner ? c.owner : "none");
    }
    dm.IsTestEnvironment = false;

    school.exec("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES ('DB_IS_PDB', '1')");
    // With DB_IS_PDB set to 1 the answer turns around; a school without that row gave true in the
    // test of the defaults.
    EXPECT_FALSE(TSkole(1).IsNotPdbDatabase());
}

TEST_F(CurrentSchoolTest, RefusedSettingValuesChangeNothing)
{
    addSchool(50, 600, "Indstillingsskolen");
    Bruger().SkoleIds = QStringList{"50"};
    setting(50, "TELEFON_FORMAT", "xx xx xx xx");
    // SetId loads as well: the phone format compared below is known only from the row inserted
    // above.
    current().SetId(50);

    // The inner handler checks the message and throws again, so that EXPECT_THROW can still check
    // the type.
    EXPECT_THROW(
        {
            try {
                current().SetTelefonFormat("Ingen valgt");
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "Der skal vælges en telefonnummer format");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(current().TelefonFormat, "xx xx xx xx");
    // Reads the stored value too, so a setter that wrote first and checked afterwards would be
    // noticed.
    EXPECT_EQ(dm.GetSchoolSetting("TELEFON_FORMAT"), "xx xx xx xx");

    // A valid 1 is stored first, so the refused 2 can be seen to leave both the field and the row
    // as they were.
    current().SetTilladOverfoerTilUniC(1);
    EXPECT_THROW(
        {
            try {
                current().SetTilladOverfoerTilUniC(2);
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "Ugyldig værdi tilkendt TBruger.TilladOverfoerTilUniC");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(current().TilladOverfoerTilUniC, 1);
    EXPECT_EQ(dm.GetSchoolSetting("TILLAD_UNIC_OVERFOERSEL"), "1");

    current().KlinikKode = "K-17";
    // Assigning the field changes only memory; this call writes it to the row of school 50.
    current().SaveKlinikKode();
    EXPECT_EQ(school.scalar("SELECT KLINIK_KODE FROM TSKOLE WHERE ID = 50"), QVariant("K-17"));
}

TEST_F(CurrentSchoolTest, UserNamesAreCheckedRenamedAndDeletedInTheUnit)
{
    // Four users cover the cases: the administrator, an ordinary user, a deleted user, and one in
    // another unit.
    shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (1, 4711, 'admin', 0)");
    shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (2, 4711, 'Lise', 1)");
    shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU, DELETED) "
                "VALUES (3, 4711, 'gammel', 1, 1)");
    shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (4, 9000, 'ole', 1)");
    // Reads the name straight from the table, so the checks do not rely on the methods under test.
    const auto name = [&](int id) {
        return shared.scalar(QStringLiteral("SELECT NAVN FROM TBRUGER WHERE ID = %1").arg(id));
    };

    // Names are compared without regard to case, so "LISE" finds "Lise".
    EXPECT_TRUE(TBruger::UserNameExists(4711, "LISE"));
    EXPECT_FALSE(TBruger::UserNameExists(4711, "gammel")); // deleted
    EXPECT_FALSE(TBruger::UserNameExists(4711, "ole"));    // another unit

    EXPECT_TRUE(TBruger::RenameUser(2, "Lise K", true));
    EXPECT_EQ(name(2), QVariant("Lise K"));
    EXPECT_FALSE(TBruger::RenameUser(1, "chef", true)); // the administrator keeps the name
    EXPECT_EQ(name(1), QVariant("admin"));
    // An empty name is refused with false, not with an exception.
    EXPECT_FALSE(TBruger::RenameUser(2, "", true));

    // Without commit the caller owns the transaction.
    EXPECT_TRUE(TBruger::RenameUser(2, "Midlertidig", false));
    // The change is still pending, so the rollback brings "Lise K" back.
    EXPECT_TRUE(dm.trZOPSharedWrite.active());
    dm.trZOPSharedWrite.rollback();
    EXPECT_EQ(name(2), QVariant("Lise K"));

    try {
        TBruger::RenameUser(2, QString(60, 'x'), true); // longer than the column
        // Reached only if nothing was thrown; FAIL then leaves the test.
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "Brugeren kunne ikke omdøbes i databasen. Følgende fejlmeddelelse blev modtaget:\r\r"))
            << e.what();
    }
    // A failed rename must end its transaction even though it throws, or the next write would
    // start inside it.
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
    EXPECT_EQ(name(2), QVariant("Lise K"));

    EXPECT_TRUE(TBruger::DeleteUser(2, true));
    EXPECT_TRUE(TBruger::DeleteUser(99, true)); // no such row is no failure
    // Deleting only marks the row, which stays in the table. UserNameExists skips marked rows, so
    // the name is free again.
    EXPECT_EQ(shared.scalar("SELECT DELETED FROM TBRUGER WHERE ID = 2").toInt(), 1);
    EXPECT_FALSE(TBruger::UserNameExists(4711, "Lise K"));
    EXPECT_EQ(dm.SharedAcquireCount, 1); // every acquisition released
}

TEST_F(CurrentSchoolTest, TeacherUserNamesCarryTheCodeOfTheTeachersSchool)
{
    addSchool(60, 751001, "Lærerskolen");
    // SLETTET is NULL here and must count as not deleted. A test for 0 alone would lose this
    // teacher.
    school.exec("INSERT INTO TLARER (ID, INITIALER, SKOLEID, AKTIV, SLETTET) "
                "VALUES (1, 'KL', 60, 1, NULL)");
    school.exec("INSERT INTO TLARER (ID, INITIALER, SKOLEID, AKTIV, SLETTET) "
                "VALUES (2, 'SB', 60, 0, 0)");
    school.exec("INSERT INTO TLARER (ID, INITIALER, SKOLEID, AKTIV, SLETTET) "
                "VALUES (3, 'PD', 60, 1, 1)");
    // The result is the given name, "@" and the school code. The name keeps its own case, although
    // the initials are stored in capitals. When the teacher is inactive or deleted the code is
    // left empty but the "@" stays.
    EXPECT_EQ(TBruger::BuildTeacherUserName(1, "kl"), "kl@751001");
    EXPECT_EQ(TBruger::BuildTeacherUserName(2, "sb"), "sb@"); // inactive
    EXPECT_EQ(TBruger::BuildTeacherUserName(3, "pd"), "pd@"); // deleted
}

TEST_F(CurrentSchoolTest, TheMinimumWorkDateIsTheStartOfTheFirstSchoolYear)
{
    const QDate today = QDate::currentDate();
    // Without rows in TSKOLEAR the current school year is the limit.
    EXPECT_EQ(Bruger().GetMinimumWorkDate(), SchoolYearStartDate(SchoolYearOf(today)));

    school.exec("INSERT INTO TSKOLEAR (ID, BETEGNELSE, SKOLEID, SKOLEAR) "
                "VALUES (1, '2021/22', 1, 2021)");
    // The earlier year belongs to another school than the first row, so the minimum is taken
    // across schools.
    school.exec("INSERT INTO TSKOLEAR (ID, BETEGNELSE, SKOLEID, SKOLEAR) "
                "VALUES (2, '2019/20', 2, 2019)");
    EXPECT_EQ(Bruger().GetMinimumWorkDate(), QDate(2019, 8, 1));
    // The limit is inclusive: 31 July 2019 is refused and 1 August is accepted.
    EXPECT_FALSE(Bruger().IsValidWorkDate(QDate(2019, 7, 31)));
    EXPECT_TRUE(Bruger().IsValidWorkDate(QDate(2019, 8, 1)));
}

TEST_F(CurrentSchoolTest, ThePrintDestinationIsReadOnceAndStoredOnChange)
{
    // A new object that has not read the setting yet, with the id under which the row is stored.
    TBruger user;
    user.BrugerId = Bruger().BrugerId;
    school.exec("INSERT INTO TUSERSETTINGS (USERID, KEYNAME, KEYVALUE) "
                "VALUES (7, 'UdskriftDestination', 'printer')");
    // The text "printer" is no number and gives -1.
    EXPECT_EQ(user.GetUdskriftDestination(), -1); // no number
    user.SetUdskriftDestination(2);
    EXPECT_EQ(dm.GetUserSetting("UdskriftDestination"), "2");
    // Changes the row behind the object's back. The answer stays 2, so a change made elsewhere is
    // not seen by an object that holds a value.
    school.exec("UPDATE TUSERSETTINGS SET KEYVALUE = '5' WHERE USERID = 7");
    EXPECT_EQ(user.GetUdskriftDestination(), 2); // cached
}

TEST_F(CurrentSchoolTest, BirthDateBoundsPreferTheUserSettingThenTheCountryValue)
{
    // Keeps the reads and writes below in temporary settings, away from those of the account
    // running the test.
    tests::TempSettings settings;
    TGlobalData data;
    // With neither a user setting nor a country value the built-in dates apply.
    EXPECT_EQ(data.GetObsFraFoedDato(), QDate(1987, 1, 1));
    EXPECT_EQ(data.GetObsTilFoedDato(), QDate(2014, 1, 1));
    EXPECT_EQ(data.GetLocalVersionMajor(), 1);

    // The country value is a day count, as the older layout stored dates.
    settings.registry()->setValue("dk/FRAFOEDDTO", 36526.0); // 1 January 2000
    EXPECT_EQ(data.GetObsFraFoedDato(), QDate(2000, 1, 1));
    data.SetObsFraFoedDato(QDate(2005, 6, 1));
    // The user's own date now wins over the country value, which stays stored beneath it.
    EXPECT_EQ(data.GetObsFraFoedDato(), QDate(2005, 6, 1));
    EXPECT_EQ(settings.registry()->value("dk/FRAFOEDDTO").toDouble(), 36526.0); // untouched

    data.SetSidstAnvendteBrugernavn("lise");
    data.SetLocalVersionRelease(42);
    CountrySettings().Country = 1; // another country, other values
    // The name was stored under the Danish key, so Greenland sees none. Switching back finds it
    // again.
    EXPECT_EQ(data.GetSidstAnvendteBrugernavn(), "");
    CountrySettings().Country = 0;
    EXPECT_EQ(data.GetSidstAnvendteBrugernavn(), "lise");
    EXPECT_EQ(data.GetLocalVersionRelease(), 42);
}

} // namespace

// --- The temporary folder and the registry migration: no database -----------------------------

TEST(TBrugerTempFolder, IsPrivateUnpredictableAndGoneWithItsContents)
{
    TBruger user;
    user.BrugerId = 4711;
    // A folder another account could have prepared at the old, predictable place is not used.
    const QString predictable = QDir::tempPath() + "/ZOP4711";
    // True only if this test created the folder: when it already exists, && stops before mkpath.
    // The clean-up at the end then leaves a folder alone that was there before.
    const bool madePredictable = !QFileInfo::exists(predictable) && QDir().mkpath(predictable);

    const QString folder = user.CreateTempFolder();
    EXPECT_EQ(folder, user.TempFolder);
    // The path ends in a separator, so a file name can be appended directly.
    EXPECT_TRUE(folder.endsWith(QDir::separator()));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // Canonical paths resolve links, so a new name that merely leads to the old place would be
    // caught.
    EXPECT_NE(QDir(folder).canonicalPath(), QDir(predictable).canonicalPath());
    EXPECT_TRUE(QDir(folder).dirName().startsWith("ZOP4711-")) << folder.toStdString();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFile::Permissions());
    EXPECT_TRUE(info.permissions().testFlag(QFile::WriteOwner));
    EXPECT_EQ(info.ownerId(), uint(::getuid()));

    // A second run gets another name.
    TBruger other;
    other.BrugerId = 4711;
    // Same user id, so a difference must come from the part after "ZOP4711-".
    EXPECT_NE(other.CreateTempFolder(), folder);
    other.DeleteTempFolder();

    QDir(folder).mkpath("under");
    QFile file(QDir(folder).filePath("under/udskrift.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pdf");
    // Closed before deletion, because some platforms refuse to remove a file that is open.
    file.close();

    user.DeleteTempFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The path is cleared along with the folder, so later code cannot go on using a place that is
    // gone.
    EXPECT_TRUE(user.TempFolder.isEmpty());
    if (madePredictable)
        QDir(predictable).removeRecursively();
}

TEST(ClientRegistryMigration, CopiesTheOlderValuesIntoTheCountryKeyOnce)
{
    tests::TempSettings settings;
    {
        // The older values lie in the machine-wide scope. The migration moves them to the user's
        // Global group and from there into the country key.
        auto machine = settings.registry(QSettings::SystemScope);
        machine->setValue("Global/AUTHSERVERNAME", "auth.gammel.dk");
        machine->setValue("Global/SIDSTANVENDTEBRUGERNAVN", "lise");
        // Writes the values out, so that the settings objects opened by the migration can read
        // them.
        machine->sync();
    }
    MigrateClientRegistrySettings();
    {
        auto user = settings.registry();
        // Without this a missing user value would be answered from the machine scope, and the test
        // would pass even if nothing had been copied.
        user->setFallbacksEnabled(false);
        EXPECT_EQ(user->value("Global/AUTHSERVERNAME").toString(), "auth.gammel.dk");
        EXPECT_EQ(user->value("Global/SIDSTANVENDTEBRUGERNAVN").toString(), "lise");
        EXPECT_TRUE(user->contains("Global/AUTHSERVERALTERNATIVIP")); // missing: written empty
        EXPECT_EQ(user->value("dk/AUTHSERVERNAME").toString(), "auth.gammel.dk");
        EXPECT_EQ(user->value("dk/SIDSTANVENDTEBRUGERNAVN").toString(), "lise");
        // The machine-wide group is removed once its values have been taken over.
        EXPECT_FALSE(settings.registry(QSettings::SystemScope)->childGroups().contains("Global"));

        // An existing country key is never overwritten.
        user->setValue("dk/SIDSTANVENDTEBRUGERNAVN", "ole");
        // Gives the second run a different source value: if it copied again, "ole" would become
        // "anne".
        user->setValue("Global/SIDSTANVENDTEBRUGERNAVN", "anne");
        user->sync();
    }
    MigrateClientRegistrySettings();
    EXPECT_EQ(settings.registry()->value("dk/SIDSTANVENDTEBRUGERNAVN").toString(), "ole");
}

TEST(ClientRegistryMigration, GreenlandTakesItsOwnHostsAndLosesTheFormerOne)
{
    tests::TempSettings settings;
    // Selects the "gl" key. There is no fixture here to restore the country, so it is set back
    // right after the migration.
    CountrySettings().Country = 1;
    {
        auto user = settings.registry();
        // The general host is present as well, to show that the Greenland value is preferred over
        // it.
        user->setValue("Global/AUTHSERVERNAME", "auth.dk.example");
        user->setValue("Global/AUTHSERVERGLNAME", "Login.Gammel.GL");
        user->setValue("Global/AUTHTESTSERVERGLNAME", "test.gammel.gl");
        // Names the host to be replaced. It differs in case from the value above, so an exact
        // comparison would miss it.
        user->setValue("Endpoints/FormerAuthHostGl", "login.gammel.gl");
        user->sync();
    }
    MigrateClientRegistrySettings();
    CountrySettings().Country = 0;
    auto user = settings.registry();
    // The Greenland test host loses the GL in its key name, because the "gl" group already tells
    // the country.
    EXPECT_EQ(user->value("gl/AUTHTESTSERVERNAME").toString(), "test.gammel.gl");
    // Copied from the Greenland value, then recognised as the former host in any case.
    EXPECT_EQ(user->value("gl/AUTHSERVERNAME").toString(), TEndpoint::AuthHostGl());
    // Only the group of the current country is filled.
    EXPECT_FALSE(user->childGroups().contains("dk"));

    // A host that is not the former one must survive the rewrite, so a server chosen by the
    // customer is kept.
    user->setValue("gl/AUTHSERVERNAME", "egen.server.gl");
    user->sync();
    RewriteOldGreenlandAuthHost();
    EXPECT_EQ(settings.registry()->value("gl/AUTHSERVERNAME").toString(), "egen.server.gl");
}
