/*
 * Drives the preferences window through its widgets and then reads the databases to see what was
 * stored. The fixture attaches test databases to the data module, inserts a handful of schools and
 * replaces the user's current school, all of which must be in place before a window is opened. A
 * typical test opens the window, changes fields, presses OK or cancels, lets the window go and
 * checks the rows, often by opening a second window on them. Message boxes and modal windows are
 * answered by scripts, which have to be registered before the click that brings them up, since
 * that click does not return until the modal window has closed.
 */
#include "classes/subjects_window.h"
#include "classes/taxonomy_windows.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "shell/date_edit.h"
#include "shell/forms/seasons.h"
#include "shell/grid/grid_view.h"
#include "shell/preferences/befordrings_kriterie_dialog.h"
#include "shell/preferences/preferences_rules.h"
#include "shell/preferences/preferences_window.h"
#include "shell/validator.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

const QString applicationLogPath = QStringLiteral("/api/ZopLog/ApplicationLog");

// The values are the TSKOLE ids inserted by SetUp. Ids 3 and 4 have no name here because no test
// opens the window on them; they are the rows of the administration's district grid.
enum School {
    Folkeskole = 1,  // public, code 280101
    Forvaltning = 2, // the municipality's administration, code 280900
    Efterskole = 5,  // private boarding school with its own database, code 280501
    Hovedskole = 6,  // a main school with departments, code 280601
};

// The preferences window on a school and a shared test database, with the log service, user
// "anne" (4711) and the schools above.
class PreferencesWindowTest : public tests::LogServiceTest
{
protected:
    // The base fixture is set up first, then the databases are attached, since the inserts and the
    // window need them.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.SharedAcquireCount = 1;
        // The user object lives longer than the fixture, so its school is moved aside here and
        // handed back by TearDown.
        saved = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(1);

        school.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')");
        // Types 121 and 123 are the pair that the demo school's type button switches between.
        school.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (121, 'Grundskole')");
        school.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (123, 'Efterskole')");
        school.exec("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (801, 'Fjordby Kommune')");
        school.exec("INSERT INTO TPOSTBY (POSTNR, BYNAVN) VALUES (8830, 'Fjordby')");
        school.exec("INSERT INTO TPOSTBY (POSTNR, BYNAVN) VALUES (8832, 'Fjordby Øst')");
        // The values follow the column list of the INSERT below, beginning with id, school code,
        // name and type. Schools 3 and 4 lie in municipality 802 but have 801 as ADMIN_KOMMUNE,
        // and they are the two that the administration of 801 sees in its district grid.
        const char *const schools[] = {
            "1, 280101, 'Fjordby Skole', 1, 801, 801, 0, 1, 0, 'Skolevej 1', 8830, '98765432', "
            "'kontor@fjordby.example', 'Birthe Holm', 'Kim Lund'",
            "2, 280900, 'Fjordby Kommune', 1, 801, 801, 1, 1, 0, NULL, NULL, NULL, NULL, NULL, "
            "NULL",
            "3, 280103, 'Nordskolen', 121, 802, 801, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL",
            "4, 280104, 'Sydskolen', 121, 802, 801, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL",
            "5, 280501, 'Fjordby Efterskole', 123, 801, 801, 0, 5, 0, NULL, NULL, NULL, NULL, "
            "NULL, NULL",
            "6, 280601, 'Fjordby Centralskole', 1, 801, 801, 0, 1, 1, NULL, NULL, NULL, NULL, "
            "NULL, NULL",
        };
        // Each row is pasted into the statement as SQL text, so strings carry their own quotes and
        // missing values are written as NULL.
        for (const char *s : schools)
            school.exec(QStringLiteral("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, "
                                       "SKOLETYPEID, KOMMUNEID, ADMIN_KOMMUNE, FORVALTNING, "
                                       "EJERFORHOLD, HOVEDSKOLE, ADRESSE1, POSTNR, TLFNR, EMAIL, "
                                       "NAVN_LEDER, NAVN_SEKRETAR) VALUES (%1)")
                            .arg(QLatin1String(s)));
        // One school has a district and the other, id 4, keeps null, so the grid tests meet both
        // cases.
        school.exec("UPDATE TSKOLE SET DISTRIKT = 'Nord' WHERE ID = 3");
        // OK stops with an error when no phone format is chosen, so without this row the tests
        // that press OK on school 1 would end halfway through storing.
        school.exec("INSERT INTO TSCHOOLSETTINGS (SCHOOLID, KEYNAME, KEYVALUE) "
                    "VALUES (1, 'TELEFON_FORMAT', 'xxxx xxxx')");
        Bruger().SkoleIds = QStringList{"1", "2", "5", "6"};
    }

    // The country, the user's school and the current school id are shared by the whole test
    // program, so a Greenland case left standing would change the tests that follow.
    void TearDown() override
    {
        CountrySettings().Country = 0;
        dm.SharedAcquireCount = 0;
        Bruger().Skole = std::move(saved);
        Bruger().AktuelSkoleId = 0;
        tests::LogServiceTest::TearDown();
    }

    // The window of the school, filled and shown.
    std::unique_ptr<TFormPreferences> open(int schoolId)
    {
        // The current school is set before the window is made, because the window has no school
        // argument and works on the current one.
        Bruger().SetAktuelSkoleId(schoolId);
        auto w = std::make_unique<TFormPreferences>(nullptr);
        // Load runs before the window is shown, and a database error here propagates and fails the
        // test.
        w->Load();
        // The window is shown without a modal loop, so the test keeps control and can read
        // result() after a click.
        w->show();
        return w;
    }

    // Looks a child up by its object name at any depth. The expectation records a missing name but
    // does not end the test, so the name is streamed to make the failure readable.
    template <typename T = QWidget> static T *find(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Setting the text from code does not emit editingFinished, so a test that depends on that
    // signal has to emit it itself.
    static void setText(QWidget &w, const char *name, const QString &text)
    {
        find<QLineEdit>(w, name)->setText(text);
    }
    static QString text(QWidget &w, const char *name) { return find<QLineEdit>(w, name)->text(); }
    static void ok(TFormPreferences &w) { tests::clickButton(w, "btnOK"); }
    static bool tabVisible(TFormPreferences &w, const QString &caption)
    {
        auto *tabs = find<QTabWidget>(w, "pcIndstillinger");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption)
                return tabs->isTabVisible(i);
        }
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return false;
    }

    QVariant schoolValue(const QString &sql) { return school.scalar(sql); }
    // A null result turns into the empty string, so comparing with "" is how the tests state that
    // nothing was stored under a key.
    QString schoolSetting(int schoolId, const QString &key)
    {
        return school
            .scalar(QStringLiteral("SELECT KEYVALUE FROM TSCHOOLSETTINGS WHERE SCHOOLID = %1 AND "
                                   "KEYNAME = '%2'")
                        .arg(schoolId)
                        .arg(key))
            .toString();
    }
    // User settings hang on the user's id, 4711, and not on a school, so the value is the same
    // whichever school the window was opened on.
    QString userSetting(const QString &key)
    {
        return school
            .scalar(QStringLiteral("SELECT KEYVALUE FROM TUSERSETTINGS WHERE USERID = 4711 AND "
                                   "KEYNAME = '%1'")
                        .arg(key))
            .toString();
    }
    // Picks the synchronisation records out of everything the log service has received on this
    // path, by the words that SyncLogTekst puts into them. The service keeps what it got, so the
    // list grows over the windows of one test.
    QStringList syncRecords() const
    {
        QStringList texts;
        for (const QByteArray &line : received(applicationLogPath)) {
            const QString shortMessage =
                QJsonDocument::fromJson(line).object()["short_message"].toString();
            if (shortMessage.contains("skiftet til"))
                texts << shortMessage;
        }
        return texts;
    }
    // The DB_OWNER row marks the database as a school's own. It has to be inserted before the
    // window is opened, because the window settles its buttons and boxes from it while it is being
    // filled.
    void ownDatabase()
    {
        school.exec("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) "
                    "VALUES ('DB_OWNER', '1234')");
    }

    // The databases are declared before the data module and so are destroyed after it, since
    // members go in reverse order.
    tests::TestDatabase school;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    // Owns the user's former school while the test runs.
    std::unique_ptr<TSkole> saved;
};

// The base list loses or gains tabs by case: the administration gets Forvaltning but no
// Befordring, a main school has no Servicerapport, and Greenland drops Karakterer, Fotograf and
// Befordring. The lists are compared in order, so a moved tab fails as well.
TEST_F(PreferencesWindowTest, TheTabsShownFollowTheSchoolAndTheCountry)
{
    const struct
    {
        int school;
        bool greenland;
        QStringList visible;
    } cases[] = {
        {Folkeskole,
         false,
         {"Skoleoplysninger", "Kommunikation", "Udskrivning", "Program", "Servicerapport",
          "Karakterer", "Fritvalgsfelter", "Fotograf", "Befordring"}},
        {Forvaltning,
         false,
         {"Skoleoplysninger", "Kommunikation", "Udskrivning", "Program", "Forvaltning",
          "Servicerapport", "Karakterer", "Fritvalgsfelter", "Fotograf"}},
        {Hovedskole,
         false,
         {"Skoleoplysninger", "Kommunikation", "Udskrivning", "Program", "Karakterer",
          "Fritvalgsfelter", "Fotograf", "Befordring"}},
        {Folkeskole,
         true,
         {"Skoleoplysninger", "Kommunikation", "Udskrivning", "Program", "Servicerapport",
          "Fritvalgsfelter"}},
    };
    for (const auto &c : cases) {
        // The country has to be set before the window is opened, since the tabs are chosen while
        // it is built and filled.
        CountrySettings().Country = c.greenland ? 1 : 0;
        auto w = open(c.school);
        auto *tabs = find<QTabWidget>(*w, "pcIndstillinger");
        QStringList shown;
        // Hidden tabs still count in the tab widget, so visibility is asked for one index at a
        // time.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabVisible(i))
                shown << tabs->tabText(i);
        }
        EXPECT_EQ(shown, c.visible) << c.school << " " << c.greenland;
        // Hiding tabs can move the current one, so the window is checked to start on the first.
        EXPECT_EQ(tabs->currentIndex(), 0);
        w->reject();
    }
}

// Apostrophes in the address and the names would break a statement put together from raw text.
// Phone numbers are typed with spaces, stored as bare digits and formatted again when shown: "12
// 34 56 78" is stored as 12345678 and comes back as "1234 5678".
TEST_F(PreferencesWindowTest, SchoolDataAreStoredAsTypedAndShownFormattedAgain)
{
    {
        auto w = open(Folkeskole);
        EXPECT_EQ(text(*w, "edSkolekode"), "280101");
        EXPECT_EQ(text(*w, "edSkolenavn"), "Fjordby Skole");
        // The stored 98765432 is shown through the school's format "xxxx xxxx".
        EXPECT_EQ(text(*w, "edTlfnr"), "9876 5432");
        EXPECT_EQ(text(*w, "edBynavn"), "Fjordby");
        setText(*w, "edAdresse", "Sankt Hans' Gade 3");
        setText(*w, "edNavnLeder", "Ole O'Hara");
        setText(*w, "edNavnSekretaer", "Kim 'Kvik' Lund");
        setText(*w, "edTlfnr", "12 34 56 78");
        setText(*w, "edFaxnr", "8765 4321");
        setText(*w, "edEmail", "skole@fjordby.example");
        setText(*w, "edPostnr", "8832");
        // The town is looked up when the postcode field is left, and that is the signal emitted
        // here.
        emit find<QLineEdit>(*w, "edPostnr")->editingFinished();
        EXPECT_EQ(text(*w, "edBynavn"), "Fjordby Øst");
        ok(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(schoolValue("SELECT ADRESSE1 FROM TSKOLE WHERE ID = 1"), "Sankt Hans' Gade 3");
    EXPECT_EQ(schoolValue("SELECT NAVN_LEDER FROM TSKOLE WHERE ID = 1"), "Ole O'Hara");
    EXPECT_EQ(schoolValue("SELECT NAVN_SEKRETAR FROM TSKOLE WHERE ID = 1"), "Kim 'Kvik' Lund");
    EXPECT_EQ(schoolValue("SELECT TLFNR FROM TSKOLE WHERE ID = 1"), "12345678");
    EXPECT_EQ(schoolValue("SELECT FAXNR FROM TSKOLE WHERE ID = 1"), "87654321");
    EXPECT_EQ(schoolValue("SELECT POSTNR FROM TSKOLE WHERE ID = 1").toInt(), 8832);
    EXPECT_EQ(schoolValue("SELECT LAST_UPDATE_BY FROM TSKOLE WHERE ID = 1"),
              "anne " + QDate::currentDate().toString("dd-MM-yyyy"));
    // Another school's row is not touched.
    EXPECT_TRUE(schoolValue("SELECT LAST_UPDATE_BY FROM TSKOLE WHERE ID = 2").isNull());

    // A fresh window takes its texts from the database, so this proves the round trip and not just
    // the fields' memory.
    auto again = open(Folkeskole);
    EXPECT_EQ(text(*again, "edAdresse"), "Sankt Hans' Gade 3");
    EXPECT_EQ(text(*again, "edNavnLeder"), "Ole O'Hara");
    EXPECT_EQ(text(*again, "edTlfnr"), "1234 5678");
    EXPECT_EQ(text(*again, "edBynavn"), "Fjordby Øst");
    again->reject();
}

// The address is changed in every case although it is valid, so that a partly stored form would
// show up in the last check. When both the mail address and a phone number fail, the two texts
// come in one message with the mail text first.
TEST_F(PreferencesWindowTest, InvalidPhoneNumbersAndAddressesKeepTheWindowOpenAndStoreNothing)
{
    const QString emailText = TValidator::EmailRegler();
    const struct
    {
        QString tlf, fax, email;
        bool emailFails, phoneFails;
    } cases[] = {
        {"1234 5678", "", "kontor@fjordby.DK", true, false}, // capitals in the last part
        {"12-34-56", "", "kontor@fjordby.dk", false, true},
        {"1234 5678", "12;34", "kontor@@fjordby.dk", true, true},
    };
    for (const auto &c : cases) {
        auto w = open(Folkeskole);
        setText(*w, "edAdresse", "Ny vej 7");
        setText(*w, "edTlfnr", c.tlf);
        setText(*w, "edFaxnr", c.fax);
        setText(*w, "edEmail", c.email);
        ok(*w);
        // A refused OK leaves result() at 0, which is also the value of QDialog::Rejected, so
        // visibility is what tells an open window from a cancelled one.
        EXPECT_TRUE(w->isVisible()) << c.email.toStdString();
        EXPECT_EQ(w->result(), 0);
        const QStringList shown = dialogs.messageTexts();
        // This must stop the test, since the following lines read the first message.
        ASSERT_EQ(shown.size(), 1) << c.email.toStdString();
        // Comparing with the flag checks both directions: the text must be there when the address
        // is bad and absent when it is good.
        EXPECT_EQ(shown[0].startsWith(emailText), c.emailFails) << shown[0].toStdString();
        EXPECT_EQ(shown[0].contains("-----------TELEFON FEJL-----------"), c.phoneFails);
        if (c.emailFails && c.phoneFails) {
            EXPECT_TRUE(shown[0].startsWith(emailText + "\r\n-----------TELEFON FEJL"));
        }
        // The messages are cleared between cases, or the count of one would fail in the next
        // round.
        dialogs.verifyAndClear();
        w->reject();
        EXPECT_EQ(schoolValue("SELECT ADRESSE1 FROM TSKOLE WHERE ID = 1"), "Skolevej 1");
    }
}

// The options of one tab go to different stores: school settings, settings of the user, and the
// global data. The second window shows that they are read back from the same places.
TEST_F(PreferencesWindowTest, ProgramOptionsAreStoredInTheirStoresAndShownAgain)
{
    {
        auto w = open(Folkeskole);
        // There is no VIS_PLOVI2_GRUNDKALENDER row yet, and a missing row leaves the box enabled.
        EXPECT_TRUE(find<QCheckBox>(*w, "cbPloviGrundkalender")->isEnabled());
        // The Program tab is not the current one, so its widgets are not visible in any case;
        // isHidden tells whether the group itself was hidden.
        EXPECT_TRUE(find(*w, "gbSoskende")->isHidden());
        auto *format = find<QComboBox>(*w, "cbTelefonFormat");
        // Four entries are the three Danish formats and "Ingen valgt" in front of them.
        EXPECT_EQ(format->count(), 4);
        EXPECT_EQ(format->currentText(), "xxxx xxxx");
        format->setCurrentText("xx xx xx xx");
        for (const char *box : {"cbPloviPersonale", "cbPloviGrundkalender",
                                "cbSkjulOpdateringsbillede", "cbTilladUniLogin", "cbElevTotaler"})
            find<QCheckBox>(*w, box)->setChecked(true);
        ok(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(schoolSetting(1, "BRUD_IKKE_PLOVI_PERSONALE_OVERFORSEL"), "1");
    EXPECT_EQ(schoolSetting(1, "BRUG_IKKE_PLOVI"), "1");
    EXPECT_EQ(schoolSetting(1, "TILLAD_UNIC_OVERFOERSEL"), "1");
    EXPECT_EQ(schoolSetting(1, "TELEFON_FORMAT"), "xx xx xx xx");
    EXPECT_EQ(userSetting("ElevTotaler"), "1");
    // The box for this setting sits unticked and is stored all the same, as "0" and not as a
    // missing row.
    EXPECT_EQ(userSetting("SoskendePrHustandVisYngsteFoerst"), "0");
    EXPECT_TRUE(GlobalData().GetSkjulOpdateringsbillede());

    // The base-calendar box is shut off by the database setting.
    school.exec("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) "
                "VALUES ('VIS_PLOVI2_GRUNDKALENDER', '0')");
    auto w = open(Folkeskole);
    // A disabled box still shows its stored tick, which the loop below confirms for this one too.
    EXPECT_FALSE(find<QCheckBox>(*w, "cbPloviGrundkalender")->isEnabled());
    for (const char *box : {"cbPloviPersonale", "cbPloviGrundkalender", "cbSkjulOpdateringsbillede",
                            "cbTilladUniLogin", "cbElevTotaler"})
        EXPECT_TRUE(find<QCheckBox>(*w, box)->isChecked()) << box;
    EXPECT_FALSE(find<QCheckBox>(*w, "cbYngsteFoerst")->isChecked());
    EXPECT_EQ(find<QComboBox>(*w, "cbTelefonFormat")->currentText(), "xx xx xx xx");
    // The number itself was not retyped; the same digits follow the newly stored format.
    EXPECT_EQ(text(*w, "edTlfnr"), "98 76 54 32");
    w->reject();
}

// Fixes the order of the steps in OK: the school data are stored first, then the phone format is
// demanded, then the remaining options follow. A missing format therefore leaves the new leader's
// name stored and the ticked option not.
TEST_F(PreferencesWindowTest, NoPhoneFormatStopsOkAfterTheSchoolDataAreStored)
{
    dialogs.expectError("Der skal vælges en telefonnummer format");
    auto w = open(Folkeskole);
    setText(*w, "edNavnLeder", "Ny Leder");
    find<QComboBox>(*w, "cbTelefonFormat")->setCurrentIndex(0);
    find<QCheckBox>(*w, "cbTilladUniLogin")->setChecked(true);
    ok(*w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(schoolValue("SELECT NAVN_LEDER FROM TSKOLE WHERE ID = 1"), "Ny Leder");
    // The refused choice does not overwrite the former format.
    EXPECT_EQ(schoolSetting(1, "TELEFON_FORMAT"), "xxxx xxxx");
    EXPECT_EQ(schoolSetting(1, "TILLAD_UNIC_OVERFOERSEL"), ""); // a later step
    w->reject();
}

TEST_F(PreferencesWindowTest, TheChristmasLookIsStoredAtOnceAlsoWhenCancelled)
{
    {
        auto w = open(Folkeskole);
        EXPECT_FALSE(find<QCheckBox>(*w, "cbJuletema")->isChecked());
        find<QCheckBox>(*w, "cbJuletema")->click();
        // Read while the window is still open, so it is the click that stores the choice and not
        // the closing.
        EXPECT_TRUE(TSeasons::GetUseXmasSkin());
        tests::clickButton(*w, "btnAnnuller");
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
    // Cancelling rolls back the window's database changes, but this choice has already been stored
    // and stands.
    EXPECT_TRUE(TSeasons::GetUseXmasSkin());
    auto w = open(Folkeskole);
    EXPECT_TRUE(find<QCheckBox>(*w, "cbJuletema")->isChecked());
    w->reject();
}

// The ticks are added up into one number for each group: 1 + 8192 = 8193 for the daily report, and
// Monday 1 + Friday 16 = 17 for the days. A first OK inserts the row with today as LASTNOTIFY;
// later ones update it and must leave that date alone.
TEST_F(PreferencesWindowTest, TheFirstOkInsertsTheReportSettingsWithTodayAndLaterOnesUpdate)
{
    {
        auto w = open(Folkeskole);
        EXPECT_TRUE(find(*w, "pnlFoedselsdato")->isHidden());
        EXPECT_TRUE(find<QRadioButton>(*w, "rbUgentlig")->isChecked());
        EXPECT_TRUE(find<QRadioButton>(*w, "rbDagPrElev")->isChecked());
        find<QCheckBox>(*w, "cbDag1")->setChecked(true);
        find<QCheckBox>(*w, "cbDag8192")->setChecked(true);
        find<QCheckBox>(*w, "cbSum4096")->setChecked(true);
        find<QCheckBox>(*w, "cbMandag")->setChecked(true);
        find<QCheckBox>(*w, "cbFredag")->setChecked(true);
        find<QRadioButton>(*w, "rbMaanedlig")->setChecked(true);
        // The summary's sort choice is the daily one's.
        find<QRadioButton>(*w, "rbSumPrKategori")->setChecked(true);
        // The two pairs of radio buttons share one stored value, NOTIFYBY, so a choice in one pair
        // has to move the other.
        EXPECT_TRUE(find<QRadioButton>(*w, "rbDagPrKategori")->isChecked());
        ok(*w);
    }
    // Joining the columns with || makes the whole result null if one of them is null, so a column
    // that was not filled in fails the comparison.
    const QString row = "SELECT NOTIFYTYPEDAY || ';' || NOTIFYTYPESUMMARY || ';' || NOTIFYDAY || "
                        "';' || NOTIFYSUMMARY || ';' || NOTIFYBY FROM TNOTIFYSETTINGS "
                        "WHERE SKOLEID = 1";
    EXPECT_EQ(schoolValue(row), "8193;4096;17;2;2");
    EXPECT_EQ(schoolValue("SELECT LASTNOTIFY FROM TNOTIFYSETTINGS WHERE SKOLEID = 1").toDate(),
              QDate::currentDate());
    // The birth date panel is hidden for an ordinary school, and its range stays null.
    EXPECT_TRUE(schoolValue("SELECT FOEDT_FRA FROM TNOTIFYSETTINGS WHERE SKOLEID = 1").isNull());

    // An old date is put in so that an update that wrote today's date would be noticed.
    school.exec("UPDATE TNOTIFYSETTINGS SET LASTNOTIFY = '2020-02-03' WHERE SKOLEID = 1");
    {
        auto w = open(Folkeskole);
        EXPECT_TRUE(find<QCheckBox>(*w, "cbDag8192")->isChecked());
        EXPECT_TRUE(find<QCheckBox>(*w, "cbSum4096")->isChecked());
        EXPECT_FALSE(find<QCheckBox>(*w, "cbSum1")->isChecked());
        EXPECT_TRUE(find<QRadioButton>(*w, "rbMaanedlig")->isChecked());
        EXPECT_TRUE(find<QRadioButton>(*w, "rbSumPrKategori")->isChecked());
        // The mark buttons act on their own group: the summary ends with the full mask 49147 and
        // the daily report with 0, while the days keep their 17.
        find<QPushButton>(*w, "btnSumMarkerAlle")->click();
        find<QPushButton>(*w, "btnDagFjernAlle")->click();
        find<QRadioButton>(*w, "rbDagPrElev")->setChecked(true);
        ok(*w);
    }
    EXPECT_EQ(schoolValue(row), QStringLiteral("0;%1;17;2;1").arg(AlleNotifyKategoriBits()));
    // Still one row, so the second OK updated and did not insert.
    EXPECT_EQ(schoolValue("SELECT COUNT(*) FROM TNOTIFYSETTINGS").toInt(), 1);
    EXPECT_EQ(schoolValue("SELECT LASTNOTIFY FROM TNOTIFYSETTINGS WHERE SKOLEID = 1").toDate(),
              QDate(2020, 2, 3));
}

// The stored 8195 is 8192 + 2 + 1, of which the daily boxes show just the school move, 8192. The
// summary's 32769 is 32768 + 1 and has no school move, so none of its boxes is ticked.
TEST_F(PreferencesWindowTest, GreenlandReportsOnlySchoolMoves)
{
    CountrySettings().Country = 1;
    school.exec(
        "INSERT INTO TNOTIFYSETTINGS (SKOLEID, NOTIFYTYPEDAY, NOTIFYTYPESUMMARY, NOTIFYDAY, "
        "NOTIFYSUMMARY, NOTIFYBY, LASTNOTIFY) VALUES (1, 8195, 32769, 1, 1, 1, "
        "'2024-01-01')");
    {
        auto w = open(Folkeskole);
        for (const TNotifyKategori &k : NotifyKategorier()) {
            for (const char *prefix : {"cbDag", "cbSum"}) {
                // The boxes are named by prefix and bit, cbDag8192 for instance, so the list of
                // categories is enough to find them.
                auto *box = w->findChild<QCheckBox *>(prefix + QString::number(k.Bit));
                ASSERT_NE(box, nullptr);
                // For the other categories the box is disabled, so the stored value and the screen
                // agree about what can be reported.
                EXPECT_EQ(box->isEnabled(), k.Bit == NotifySkoleflytBit) << prefix << k.Bit;
                // The daily report had the school move; the summary had not.
                const bool daily = QByteArray(prefix) == "cbDag";
                EXPECT_EQ(box->isChecked(), daily && k.Bit == NotifySkoleflytBit)
                    << prefix << k.Bit;
            }
        }
        for (const char *b :
             {"btnDagMarkerAlle", "btnDagFjernAlle", "btnSumMarkerAlle", "btnSumFjernAlle"})
            EXPECT_FALSE(find<QPushButton>(*w, b)->isEnabled()) << b;
        // A Danish format is none in Greenland; the Greenland formats are offered.
        auto *format = find<QComboBox>(*w, "cbTelefonFormat");
        EXPECT_EQ(format->currentText(), "Ingen valgt");
        EXPECT_EQ(format->itemText(1), "xxx xxx");
        // A Greenland format must be chosen before OK, which would otherwise stop at the missing
        // format.
        format->setCurrentText("xxx xxx");
        // Whatever is ticked behind the disabled boxes, only school moves are stored.
        find<QCheckBox>(*w, "cbDag2")->setChecked(true);
        // Code can tick a disabled box as well as an enabled one. The daily ticks are now 2 +
        // 8192, and the 2 is dropped when they are stored.
        find<QCheckBox>(*w, "cbSum8192")->setChecked(true);
        ok(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(schoolValue("SELECT NOTIFYTYPEDAY FROM TNOTIFYSETTINGS WHERE SKOLEID = 1").toInt(),
              8192);
    EXPECT_EQ(
        schoolValue("SELECT NOTIFYTYPESUMMARY FROM TNOTIFYSETTINGS WHERE SKOLEID = 1").toInt(),
        8192);
    EXPECT_EQ(schoolSetting(1, "TELEFON_FORMAT"), "xxx xxx");
}

// Starts from a school with nothing stored, where the window shows three statements, the effort
// mark on and every remark. It then changes the values and reads them back, first as rows and then
// in a new window.
TEST_F(PreferencesWindowTest, GradeOptionsAreStoredAsSchoolSettingsAndShownAgain)
{
    {
        auto w = open(Folkeskole);
        auto *antal = find<QComboBox>(*w, "cbAntalStandpunkter");
        EXPECT_EQ(antal->currentText(), "3");
        EXPECT_TRUE(find<QCheckBox>(*w, "cbArbejdsindsats")->isChecked());
        // Nothing stored: every statement is shown.
        EXPECT_TRUE(find<QRadioButton>(*w, "rbAlleUdtalelser")->isChecked());
        EXPECT_TRUE(find<QRadioButton>(*w, "rbWebAlle")->isChecked());
        EXPECT_TRUE(find<QCheckBox>(*w, "cbSp2")->isEnabled());
        antal->setCurrentText("2");
        // The second grade box depends on the number of statements, and choosing 2 shuts it off at
        // once, before anything is stored.
        EXPECT_FALSE(find<QCheckBox>(*w, "cbSp2")->isEnabled());
        find<QCheckBox>(*w, "cbArbejdsindsats")->setChecked(false);
        for (const char *box : {"cbSp1", "cbTp2", "cbFravaerKarakterblad", "cbWebUdgivelse"})
            find<QCheckBox>(*w, box)->setChecked(true);
        find<QRadioButton>(*w, "rbIngenUdtalelser")->setChecked(true);
        // Choosing no remarks for the grade sheet carries over to the web choice and locks it, so
        // the web cannot show remarks that the sheet leaves out.
        EXPECT_TRUE(find<QRadioButton>(*w, "rbWebIngen")->isChecked());
        EXPECT_FALSE(find<QRadioButton>(*w, "rbWebIngen")->isEnabled());
        ok(*w);
    }
    // The three remark keys hold one radio choice, so exactly one of them is "1". Unticked boxes
    // are stored as "0" and not left without a row.
    const struct
    {
        const char *key;
        const char *value;
    } stored[] = {
        {"KARAKTER_SP_ANTAL", "2"},
        {"KARAKTER_ARB_AKTIVT", "0"},
        {"KARAKTER_SP1_AKTIV", "1"},
        {"KARAKTER_SP2_AKTIV", "0"},
        {"KARAKTER_SPS_AKTIV", "0"},
        {"KARAKTER_TP1_AKTIV", "0"},
        {"KARAKTER_TP2_AKTIV", "1"},
        {"FRAVAR_PA_KARAKTERBLAD", "1"},
        {"SENESTE_UDTALELSE_PA_KARAKTERBLAD", "0"},
        {"INGEN_UDTALELSER_PA_KARAKTERBLAD", "1"},
        {"ALLE_UDTALELSER_PA_KARAKTERBLAD", "0"},
        {"TILLAD_WEB_UDG_KARAKTERBLAD_STDPKT_PROT", "1"},
    };
    for (const auto &s : stored)
        EXPECT_EQ(schoolSetting(1, s.key), s.value) << s.key;

    auto w = open(Folkeskole);
    EXPECT_EQ(find<QComboBox>(*w, "cbAntalStandpunkter")->currentText(), "2");
    EXPECT_FALSE(find<QCheckBox>(*w, "cbArbejdsindsats")->isChecked());
    EXPECT_TRUE(find<QCheckBox>(*w, "cbTp2")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(*w, "rbIngenUdtalelser")->isChecked());
    // An ordinary school gets this shorter caption; the boarding school in the demo type test gets
    // one that also names the disciplines.
    EXPECT_EQ(find<QPushButton>(*w, "btnRetFag")->text(), "Ret fag...");
    w->reject();
}

// The code is kept in the shared database under the school code, 280101, and not under the
// school's id 1. Issuing and resetting both take effect at the click, so they stand although each
// window is cancelled afterwards.
TEST_F(PreferencesWindowTest, APhotographerCodeStandsAfterCancelAndIsResetByTheSecondClick)
{
    const QString codeOf = "SELECT ADGANGSKODE FROM FOTOGRAF_PW WHERE SKOLEKODE = 280101";
    QString code;
    {
        auto w = open(Folkeskole);
        auto *button = find<QPushButton>(*w, "btnFotograf");
        EXPECT_EQ(button->text(), "Udsted adgangskode");
        EXPECT_TRUE(text(*w, "edFotografKode").isEmpty());
        button->click();
        // The code is random, so it is read from the field here and compared with the stored one
        // after the window has closed.
        code = text(*w, "edFotografKode");
        EXPECT_EQ(button->text(), "Nulstil");
        // The pattern is anchored at both ends and the code is kept as text, so a leading zero
        // counts as one of the ten digits.
        EXPECT_TRUE(QRegularExpression("^[0-9]{10}$").match(code).hasMatch()) << code.toStdString();
        tests::clickButton(*w, "btnAnnuller");
    }
    EXPECT_EQ(shared.scalar(codeOf).toString(), code);
    {
        auto w = open(Folkeskole);
        EXPECT_EQ(text(*w, "edFotografKode"), code);
        // The code cannot be typed in, just issued or reset with the button.
        EXPECT_TRUE(find<QLineEdit>(*w, "edFotografKode")->isReadOnly());
        auto *button = find<QPushButton>(*w, "btnFotograf");
        EXPECT_EQ(button->text(), "Nulstil");
        button->click();
        EXPECT_TRUE(text(*w, "edFotografKode").isEmpty());
        EXPECT_EQ(button->text(), "Udsted adgangskode");
        tests::clickButton(*w, "btnAnnuller");
    }
    // Null here means that the code no longer exists for this school.
    EXPECT_TRUE(shared.scalar(codeOf).isNull());
}

// Walks one criterion through creating, a cancelled edit, a real edit and removal, comparing the
// stored row after each step. The distance is multiplied by 100 and made an integer, so 2,5 reads
// as 250 however the database formats decimals.
TEST_F(PreferencesWindowTest, TransportCriteriaAreCreatedEditedAndRemovedAtOnce)
{
    const QString rowOf = "SELECT TEKST || ';' || KLASSE_FRA || ';' || KLASSE_TIL || ';' || "
                          "CAST(MIN_AFSTAND * 100 AS INTEGER) || ';' || FARLIG_SKOLEVEJ "
                          "FROM BEFORDRINGS_KRITERIE WHERE SKOLE_ID = 1";
    auto w = open(Folkeskole);
    auto *grid = find<grid::GridView>(*w, "cxgBefordring");

    // The script is registered under the dialog's name before the click. It fills the fields and
    // presses the dialog's own button, which ends the modal loop and lets btnOpretClick go on.
    modals.expect("frmBefordringsKriterie", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Opret befordringskriterie");
        d.findChild<QLineEdit *>("edTekst")->setText("Indskolingen's vej");
        d.findChild<QLineEdit *>("edKlasseFra")->setText("0");
        d.findChild<QLineEdit *>("edKlasseTil")->setText("3");
        d.findChild<QLineEdit *>("edMinAfstand")->setText("2,5");
        d.findChild<QCheckBox *>("cbFarligSkolevej")->setChecked(true);
        tests::clickButton(d, "btnOK");
    });
    w->btnOpretClick();
    EXPECT_EQ(schoolValue(rowOf), "Indskolingen's vej;0;3;250;1");
    // Must stop the test if the row is missing, since the next lines read row 0 of the grid.
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->displayText(0, grid->columnOfField("MIN_AFSTAND")), "2,50");
    // The flag is stored as 1 but shown as a word, through a field of its own.
    EXPECT_EQ(grid->displayText(0, grid->columnOfField("FARLIG_TEKST")), "Ja");

    // Editing and cancelling leaves the row as it was.
    modals.expect("frmBefordringsKriterie", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Rediger befordringskriterie");
        // The stored 2,5 is preset with two decimals, the form that an unchanged distance is
        // compared with.
        EXPECT_EQ(d.findChild<QLineEdit *>("edMinAfstand")->text(), "2,50");
        d.findChild<QLineEdit *>("edTekst")->setText("Ændret");
        d.findChild<QLineEdit *>("edMinAfstand")->setText("9,75");
        tests::clickButton(d, "btnAnnuller");
    });
    w->btnRedigerClick();
    EXPECT_EQ(schoolValue(rowOf), "Indskolingen's vej;0;3;250;1");

    // Three fields are changed here; the text and the first class keep their presets and must come
    // through unharmed.
    modals.expect("frmBefordringsKriterie", [](QDialog &d) {
        d.findChild<QLineEdit *>("edKlasseTil")->setText("6");
        d.findChild<QLineEdit *>("edMinAfstand")->setText("6,25");
        d.findChild<QCheckBox *>("cbFarligSkolevej")->setChecked(false);
        tests::clickButton(d, "btnOK");
    });
    w->btnRedigerClick();
    EXPECT_EQ(schoolValue(rowOf), "Indskolingen's vej;0;6;625;0");

    // The criteria stand when the window is cancelled.
    w->reject();
    // The transport tab writes through a transaction of its own, so cancelling the window does not
    // undo these rows.
    EXPECT_EQ(schoolValue(rowOf), "Indskolingen's vej;0;6;625;0");

    // The new window is built before the old one is destroyed, and the grid pointer taken from the
    // old one is dead from here on. That is why the grid is looked up again below.
    w = open(Folkeskole);
    // Answering No must leave the row, and the same click with Yes removes it at once.
    dialogs.expectQuestion("Vil du fjerne criterie?", shell::Answer::No);
    w->btnFjernClick();
    EXPECT_EQ(schoolValue("SELECT COUNT(*) FROM BEFORDRINGS_KRITERIE").toInt(), 1);
    dialogs.expectQuestion("Vil du fjerne criterie?", shell::Answer::Yes);
    w->btnFjernClick();
    EXPECT_EQ(schoolValue("SELECT COUNT(*) FROM BEFORDRINGS_KRITERIE").toInt(), 0);
    EXPECT_EQ(find<grid::GridView>(*w, "cxgBefordring")->model()->rowCount(), 0);
    // Both questions were asked, so neither click skipped the confirmation; the second entry is
    // then read for its caption.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].caption, "Bekræft");
    w->reject();
}

// The school already has a criterion for classes 0 to 3 with distance 2. The button adds the
// missing ones beside it, and a second press finds nothing more to add.
TEST_F(PreferencesWindowTest, TheMinistrysCriteriaAreAddedOnce)
{
    school.exec("INSERT INTO BEFORDRINGS_KRITERIE (ID, TEKST, KLASSE_FRA, KLASSE_TIL, "
                "MIN_AFSTAND, FARLIG_SKOLEVEJ, SKOLE_ID) VALUES (900, 'Egen', 0, 3, 2, 0, 1)");
    auto w = open(Folkeskole);
    w->btnUvmClick();
    // The inner query sorts the rows before LIST joins them. An entry reads classes, distance
    // times ten and the dangerous-road flag, so "4-6:60:0" is classes 4 to 6 with distance 6 and
    // no dangerous road.
    const QString rows = "SELECT LIST(KLASSE_FRA || '-' || KLASSE_TIL || ':' || "
                         "CAST(MIN_AFSTAND * 10 AS INTEGER) || ':' || FARLIG_SKOLEVEJ, ' ') FROM "
                         "(SELECT * FROM BEFORDRINGS_KRITERIE WHERE SKOLE_ID = 1 "
                         "ORDER BY KLASSE_FRA, KLASSE_TIL, FARLIG_SKOLEVEJ, ID)";
    // The school's own 0-3 criterion stays in place of the ministry's.
    EXPECT_EQ(schoolValue(rows), "0-3:20:0 0-10:0:1 4-6:60:0 7-9:70:0 10-10:90:0");
    EXPECT_EQ(find<grid::GridView>(*w, "cxgBefordring")->model()->rowCount(), 5);
    w->btnUvmClick();
    // The second press leaves the count at five and shows no message.
    EXPECT_EQ(schoolValue("SELECT COUNT(*) FROM BEFORDRINGS_KRITERIE").toInt(), 5);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    w->reject();
}

// The editor checks in three steps and stops at the first that fails: empty fields, then the
// distance, then the classes. Each round corrects one fault and meets the next message, and the
// dialog stays open until nothing is left to refuse.
TEST_F(PreferencesWindowTest, TheCriterionEditorRefusesEmptyFieldsAndBadDistances)
{
    TfrmBefordringsKriterie editor(nullptr);
    editor.show();
    editor.findChild<QLineEdit *>("edTekst")->setText("Vej");
    // The expectation is registered before the last class is typed, but it is the click that
    // brings the message. Just the text and the last class are filled by then, so the other two
    // fields are named.
    dialogs.expectMessage("Følgende felter skal udfyldes:\r\nKlasse fra\r\nMin. afstand",
                          shell::MessageKind::Warning);
    editor.findChild<QLineEdit *>("edKlasseTil")->setText("3");
    editor.btnOKClick();
    EXPECT_TRUE(editor.isVisible());

    editor.findChild<QLineEdit *>("edKlasseFra")->setText("0");
    // A dot is refused as the decimal sign, and the message begins with the text as it was typed.
    editor.findChild<QLineEdit *>("edMinAfstand")->setText("2.5");
    dialogs.expectError("2.5-er ikke en gyldig afstand.\r\nDen korrekte format er X,XX - med op "
                        "til 2 tal foran kommaet.");
    editor.btnOKClick();
    EXPECT_TRUE(editor.isVisible());

    editor.findChild<QLineEdit *>("edMinAfstand")->setText("2,5");
    // The distance is valid now, which lets the check reach the class fields.
    editor.findChild<QLineEdit *>("edKlasseFra")->setText("x");
    dialogs.expectError("Følgende felter skal være et klassetrin (et helt tal):\r\nKlasse fra");
    editor.btnOKClick();
    EXPECT_TRUE(editor.isVisible());

    editor.findChild<QLineEdit *>("edKlasseFra")->setText("1");
    editor.btnOKClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Read after acceptance, when the texts have passed the checks and can be turned into numbers.
    const TBefordringsKriterie k = editor.Kriterie();
    EXPECT_EQ(k.Tekst, "Vej");
    EXPECT_EQ(k.KlasseFra, 1);
    EXPECT_EQ(k.KlasseTil, 3);
    EXPECT_DOUBLE_EQ(k.MinAfstand, 2.5);
    EXPECT_EQ(k.FarligSkolevej, 0);

    // A stored distance longer than five characters is shown whole and accepted unchanged.
    TfrmBefordringsKriterie edit(nullptr);
    // 125.0 is preset as "125,00", six characters long. The field must not cut it, and since the
    // text equals the preset it is accepted without being checked as a new distance.
    edit.SetKriterie({"Lang vej", 7, 9, 125.0, 1});
    edit.show();
    EXPECT_EQ(edit.findChild<QLineEdit *>("edMinAfstand")->text(), "125,00");
    edit.btnOKClick();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(edit.Kriterie().MinAfstand, 125.0);
    EXPECT_EQ(edit.Kriterie().FarligSkolevej, 1);
}

// The setting is stored by each OK, but a log record is written only when the box ends in another
// state than it was shown in. Two clicks cancel each other out, so the first window stores "0" and
// logs nothing.
TEST_F(PreferencesWindowTest, ASyncChangeIsLoggedOnlyWhenTheStateReallyChanged)
{
    // The boarding school's box belongs to a school with its own database, so the row has to be
    // there before the first window.
    ownDatabase();
    const QString caption = "Tillad overførsel af data til skoleforvaltninger der benytter Zop "
                            "ved relevante handlinger.";
    {
        auto w = open(Efterskole);
        auto *box = find<QCheckBox>(*w, "cbTilladSynkronisering");
        EXPECT_FALSE(find(*w, "gbSynkronisering")->isHidden());
        EXPECT_EQ(box->text(), caption);
        // click() emits clicked as a user's click does, which setChecked would not.
        box->click();
        box->click();
        ok(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(schoolSetting(Efterskole, "PRIVAT_SYNC_OFFENTLIG"), "0");
    EXPECT_TRUE(syncRecords().isEmpty());
    {
        auto w = open(Efterskole);
        find<QCheckBox>(*w, "cbTilladSynkronisering")->click();
        ok(*w);
    }
    EXPECT_EQ(schoolSetting(Efterskole, "PRIVAT_SYNC_OFFENTLIG"), "1");
    // The record quotes the caption of the box and ends with the new state as 1 or 0.
    EXPECT_EQ(syncRecords(), QStringList{"\"" + caption + "\" skiftet til 1"});
    {
        auto w = open(Efterskole);
        EXPECT_TRUE(find<QCheckBox>(*w, "cbTilladSynkronisering")->isChecked());
        ok(*w); // unchanged: no record
    }
    // The count covers the whole test, so one means that the third window added none.
    EXPECT_EQ(syncRecords().size(), 1);
}

// The district edits belong to the window's write transaction: OK keeps them and cancel takes them
// back. The same OK stores the two date ranges of the tabs, one as user settings and the other in
// the school's report row.
TEST_F(PreferencesWindowTest, TheAdministrationsDistrictsAreSavedByOkAndUndoneByCancel)
{
    // A null district is written as "-". Without COALESCE the joined text would be null and LIST
    // would leave the school out.
    const QString districts =
        "SELECT LIST(ID || '=' || COALESCE(DISTRIKT, '-'), ' ') FROM (SELECT * FROM TSKOLE "
        "WHERE ID IN (3, 4) ORDER BY ID)";
    {
        auto w = open(Forvaltning);
        EXPECT_TRUE(find(*w, "gbPlovi")->isHidden());
        EXPECT_FALSE(find(*w, "pnlFoedselsdato")->isHidden());
        EXPECT_EQ(find<QCheckBox>(*w, "cbTilladSynkronisering")->text(),
                  "Tillad privatskoler der benytter Zop at overføre data ved relevante "
                  "handlinger.");
        auto *grid = find<grid::GridView>(*w, "cxgSkoledistrikter");
        // The two rows are schools 3 and 4, tied to the administration by ADMIN_KOMMUNE.
        ASSERT_EQ(grid->model()->rowCount(), 2);
        const int column = grid->columnOfField("DISTRIKT");
        EXPECT_EQ(grid->displayText(0, column), "Nord");
        // Row 1 is the school without a district. The value is set through the source model, as
        // the cell editor's result would be, and setData must report success.
        EXPECT_TRUE(grid->sourceModel()->setData(grid->sourceModel()->index(1, column), "Syd"));
        tests::clickButton(*w, "btnAnnuller");
    }
    EXPECT_EQ(schoolValue(districts), "3=Nord 4=-");
    {
        auto w = open(Forvaltning);
        auto *grid = find<grid::GridView>(*w, "cxgSkoledistrikter");
        const int column = grid->columnOfField("DISTRIKT");
        // The cancelled "Syd" is gone, and a null district is shown as an empty text.
        EXPECT_EQ(grid->displayText(1, column), "");
        EXPECT_TRUE(grid->sourceModel()->setData(grid->sourceModel()->index(1, column), "Syd"));
        find<shell::DateEdit>(*w, "deObsFra")->setValue(QDate(2010, 1, 1));
        find<shell::DateEdit>(*w, "deObsTil")->setValue(QDate(2018, 12, 31));
        // The end of this range is left empty on purpose; it must be stored as null and come back
        // as an empty field.
        find<shell::DateEdit>(*w, "deFoedtFra")->setValue(QDate(2011, 8, 1));
        ok(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(schoolValue(districts), "3=Nord 4=Syd");
    // User settings hold text, so the date is written as year, month and day without separators.
    EXPECT_EQ(userSetting("OBS_FRAFOEDDTO"), "20100101");
    EXPECT_EQ(userSetting("OBS_TILFOEDDTO"), "20181231");
    EXPECT_EQ(schoolValue("SELECT FOEDT_FRA FROM TNOTIFYSETTINGS WHERE SKOLEID = 2").toDate(),
              QDate(2011, 8, 1));
    EXPECT_TRUE(schoolValue("SELECT FOEDT_TIL FROM TNOTIFYSETTINGS WHERE SKOLEID = 2").isNull());
    // The sync box was not touched, yet its state is stored as "0".
    EXPECT_EQ(schoolSetting(Forvaltning, "OFFENTLIG_SYNC_PRIVAT"), "0");
    // An administration stores no planning-system options.
    EXPECT_EQ(schoolSetting(Forvaltning, "BRUG_IKKE_PLOVI"), "");

    auto w = open(Forvaltning);
    EXPECT_EQ(find<shell::DateEdit>(*w, "deObsFra")->value(), QDate(2010, 1, 1));
    EXPECT_EQ(find<shell::DateEdit>(*w, "deFoedtFra")->value(), QDate(2011, 8, 1));
    EXPECT_TRUE(find<shell::DateEdit>(*w, "deFoedtTil")->isEmpty());
    w->reject();
}

// The button needs a private school with its own database that is not marked as production. School
// 1 shares the database here but does not get the button, and the DB_IS_PDB row at the end takes
// it away from the boarding school.
TEST_F(PreferencesWindowTest, TheDemoSchoolTypeButtonTurnsABoardingSchoolIntoAPrivateSchool)
{
    ownDatabase();
    {
        auto w = open(Folkeskole);
        EXPECT_TRUE(find(*w, "btnSkiftSkoletype")->isHidden());
        w->reject();
    }
    auto w = open(Efterskole);
    auto *button = find<QPushButton>(*w, "btnSkiftSkoletype");
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), "Ændre DEMO skolens skoletype til Privat skole");
    EXPECT_FALSE(find(*w, "gbSoskende")->isHidden());
    EXPECT_EQ(find<QPushButton>(*w, "btnRetFag")->text(), "Ret fag og discipliner...");

    // Cancelling the question leaves the type at 123, and no restart message is expected for that
    // click.
    dialogs.expectQuestion("Du er ved at ændre DEMO skolens type. Vil du fortsætte?",
                           shell::Answer::Cancel);
    w->btnSkiftSkoletypeClick();
    EXPECT_EQ(schoolValue("SELECT SKOLETYPEID FROM TSKOLE WHERE ID = 5").toInt(), 123);

    // The click asks first and then tells the user to restart, so both answers are scripted before
    // it.
    dialogs.expectQuestion("Du er ved at ændre DEMO skolens type. Vil du fortsætte?",
                           shell::Answer::Ok);
    dialogs.expectMessage("Zop skal genstartes før ændringer tager effekt",
                          shell::MessageKind::Warning);
    w->btnSkiftSkoletypeClick();
    // Read while the window is still open: the type is changed by the button and does not wait for
    // OK.
    EXPECT_EQ(schoolValue("SELECT SKOLETYPEID FROM TSKOLE WHERE ID = 5").toInt(), 121);
    w->reject();

    // A production database has no such button.
    school.exec("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES ('DB_IS_PDB', '1')");
    auto again = open(Efterskole);
    EXPECT_TRUE(find(*again, "btnSkiftSkoletype")->isHidden());
    again->reject();
}

// The button is disabled until the database has an owner row. After that the mask opens for the
// current school, with 4 class levels for the ordinary school and 11 for the boarding school.
TEST_F(PreferencesWindowTest, TheGradeMaskButtonOpensTheMaskOfTheSchool)
{
    {
        auto w = open(Folkeskole);
        EXPECT_FALSE(find<QPushButton>(*w, "btnKaraktermaske")->isEnabled());
        w->reject();
    }
    ownDatabase();
    TKarakter karakter(dm.pFIBDatabase);
    const struct
    {
        School school;
        int levels;
    } cases[] = {{Folkeskole, 4}, {Efterskole, 11}};
    for (const auto &c : cases) {
        auto w = open(c.school);
        auto *button = find<QPushButton>(*w, "btnKaraktermaske");
        ASSERT_TRUE(button->isEnabled());
        // The script runs inside the click below, so it can hold the case by reference. The
        // expected level count shows that the mask was opened for the right school.
        modals.expect("frmKarakterMask", [&](QDialog &mask) {
            EXPECT_EQ(find<QTabBar>(mask, "tcKlassetrin")->count(), c.levels);
            tests::clickButton(mask, "btnOK");
        });
        button->click();
        w->reject();
    }
}

} // namespace

// The frame of this tab is built on first showing, so it cannot be found before the tab is
// selected. Fields added in it are kept in the frame until OK stores them.
TEST_F(PreferencesWindowTest, TheFreeChoiceFieldsAreMadeWhenTheirTabIsShownAndSavedByOk)
{
    // The id is drawn from the sequence, so that it cannot collide with the one a new field gets
    // later. The field belongs to school 2, the administration, and is therefore listed as the
    // municipality's.
    school.exec("INSERT INTO FRITVALGSFELT (ID, SKOLE_ID, FELTNAVN, FELT_NR_FOR_SKOLEN) "
                "VALUES (NEXT VALUE FOR GEN_FRITVALGSFELT_ID, 2, 'Kommunens felt', 1)");
    {
        auto w = open(Folkeskole);
        EXPECT_EQ(w->findChild<TfrFritvalgsfelterIndstillinger *>(), nullptr);
        auto *tabs = find<QTabWidget>(*w, "pcIndstillinger");
        tabs->setCurrentWidget(find(*w, "tsFritvalgsfelter"));
        auto *frame = w->findChild<TfrFritvalgsfelterIndstillinger *>();
        // Must stop the test, since the frame is used directly from here on.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->dsKommuneFelter.recordCount(), 1);
        // A school may see the municipality's fields but not add to them.
        EXPECT_TRUE(frame->btnTilfoejKommune->isHidden());
        dialogs.expectText("Skriv en titel på det nye felt", QStringLiteral("Klub"));
        frame->btnTilfoejSkole->click();
        // Still just the municipality's field, so the new one has not reached the table before OK.
        EXPECT_EQ(schoolValue("SELECT COUNT(*) FROM FRITVALGSFELT").toInt(), 1);
        ok(*w);
        // The messages are printed on failure, because a refused OK usually explains itself there.
        EXPECT_EQ(w->result(), QDialog::Accepted) << dialogs.messageTexts().join("|").toStdString();
    }
    EXPECT_EQ(schoolValue("SELECT FELTNAVN FROM FRITVALGSFELT WHERE SKOLE_ID = 1"), "Klub");
}

// While a district edit is still pending, two other windows are opened from the same form and
// store rows of their own. Those rows must stand after a cancel, and the district must neither be
// committed nor lost by what the windows do.
TEST_F(PreferencesWindowTest, TheTaxonomyAndSubjectWindowsLeaveTheDistrictsToOkAndCancel)
{
    // The taxonomy window needs a teaching type to work on, which RetClick(0) then opens.
    school.exec("INSERT INTO UNDERVISNINGSTYPE (ID, BETEGNELSE) VALUES (1, 'Almenundervisning')");
    Bruger().Skoleaar = 2026;
    const QString districts =
        "SELECT LIST(ID || '=' || COALESCE(DISTRIKT, '-'), ' ') FROM (SELECT * FROM TSKOLE "
        "WHERE ID IN (3, 4) ORDER BY ID)";
    // Edits a district, then stores a category and a subject in the windows, one of whose posts
    // the database refuses.
    const auto useBoth = [&](TFormPreferences &w, const QString &category, const QString &subject) {
        auto *grid = find<grid::GridView>(w, "cxgSkoledistrikter");
        const int column = grid->columnOfField("DISTRIKT");
        EXPECT_TRUE(grid->sourceModel()->setData(grid->sourceModel()->index(1, column), "Syd"));

        // The inner window is opened from the outer one, so its script is registered inside the
        // outer script, before RetClick brings it up.
        modals.expect("frmKlasseTaksonomiUndervisningstyper", [&](QDialog &d) {
            modals.expect("frmKlasseTaksonomiKlassekategorier", [&](QDialog &c) {
                auto &k = static_cast<TfrmKlasseTaksonomiListe &>(c);
                k.NyClick();
                // A new category starts with the administration's municipality, 801, already
                // filled in.
                EXPECT_EQ(k.Liste().fieldByName("KOMMUNE_ID").asInteger(), 801);
                k.RetFelt(k.Liste().recNo(), "BETEGNELSE", category);
                // The database refuses a category without a first school year, so the edit reports
                // false. The refusal must not disturb the pending district edit.
                EXPECT_FALSE(k.RetFelt(k.Liste().recNo(), "FRA_SKOLEAR", QVariant()));
                k.GemClick();
            });
            static_cast<TfrmKlasseTaksonomiUndervisningstyper &>(d).RetClick(0);
            d.accept();
        });
        find<QPushButton>(w, "btnKlassetaksonomi")->click();

        modals.expect("frmRedigerFag", [&](QDialog &d) {
            modals.expect("frmTilfojFagDisciplin", [&](QDialog &a) {
                auto &t = static_cast<TfrmTilfojFagDisciplin &>(a);
                t.edBetegnelse->setText(subject);
                // The first three letters serve as the short name and differ between the two
                // rounds, "Ast" and "Geo".
                t.edKortBetegnelse->setText(subject.left(3));
                t.btnOK->click();
            });
            static_cast<TfrmRedigerFag &>(d).TilfojFagClick();
            d.accept();
        });
        find<QPushButton>(w, "btnRetFag")->click();
    };
    {
        auto w = open(Forvaltning);
        useBoth(*w, "Modtagetilbud", "Astronomi");
        // Cancel takes back the district, while the category and the subject stored through the
        // other windows remain, as the last two checks show.
        tests::clickButton(*w, "btnAnnuller");
    }
    EXPECT_EQ(schoolValue(districts), "3=Nord 4=-");
    {
        auto w = open(Forvaltning);
        useBoth(*w, "Sprogtilbud", "Geologi");
        ok(*w);
    }
    EXPECT_EQ(schoolValue(districts), "3=Nord 4=Syd");
    // Each round opens four modal windows, two nested pairs, which makes eight in the two rounds.
    EXPECT_EQ(modals.windowsShown(), 8);
    // Both names are there, so the category of the cancelled round was stored by its own window
    // and not by the preferences' OK.
    EXPECT_EQ(schoolValue("SELECT LIST(BETEGNELSE, ' ') FROM (SELECT BETEGNELSE FROM "
                          "KLASSEKATEGORI WHERE KOMMUNE_ID = 801 ORDER BY BETEGNELSE)"),
              "Modtagetilbud Sprogtilbud");
    EXPECT_EQ(schoolValue("SELECT LIST(LANG_BETEGNELSE, ' ') FROM (SELECT LANG_BETEGNELSE FROM "
                          "TFAG WHERE SKOLE_ID = 2 ORDER BY LANG_BETEGNELSE)"),
              "Astronomi Geologi");
}
