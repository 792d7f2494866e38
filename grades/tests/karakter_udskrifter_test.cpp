/*
 * Exercises the grade module's printouts from the call or button click down to what reaches the
 * printer, the database and the log. Reports run through recording engines, whose events are read
 * back as rows and page groups, while leaving certificates go to a page printer that notes each
 * text box in dots. Dialogs are answered by scripts, which have to be set up before the call that
 * opens the dialog. The fixture ties the test databases, the data module and the current user's
 * settings together, and a few tests bring in the real engine or page printer and read the
 * resulting PDF back with command-line tools.
 */
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "core/calendar/grundkalender_service.h"
#include "grades/afgangsbevis_bilag_dialog.h"
#include "grades/afgangsbevis_windows.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_gennemsnit.h"
#include "grades/karakter_skole_indstillinger.h"
#include "grades/karakter_udskrifter.h"
#include "grades/karakterer_for_hold.h"
#include "grades/karakterer_for_person.h"
#include "localserver/cpr_sms_service.h"
#include "printing/engine/engine.h"
#include "printing/engine/page_printer.h"
#include "printing/engine/recording_engine.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <stdexcept>

namespace {

// The demo school (751001, id 1) in the school year 2026/27 at the work date 1 December 2026,
// with the grade module's facade, a log service for the §19 records and recording engines.
class KarakterUdskrifterTest : public tests::LogServiceTest
{
protected:
    // The order matters: both databases are attached before the shared one is acquired, and
    // TKarakter comes last because it is built on the attached school database. Bruger() and
    // CountrySettings() are reached through global accessors, so the values the tests rely on are
    // set again here before each test.
    void SetUp() override
    {
        LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = 7;
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = 1;
        b.AktuelSkoleKode = "751001";
        b.Skoleaar = 2026;
        b.SkoleaarId = 102;
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 751001;
        b.Skole->Skolenavn = "Skovbakkeskolen";
        b.Skole->NavnLeder = "Birgitte Holm";
        b.TempFolder = dir.path() + "/";
        CountrySettings().Country = 0;
        karakter = std::make_unique<TKarakter>(dm.pFIBDatabase);
    }
    // Undoes SetUp backwards: TKarakter goes while its database is still attached, then the shared
    // database is released, and the log service goes last.
    void TearDown() override
    {
        karakter.reset();
        dm.ReleaseSharedDb();
        LogServiceTest::TearDown();
    }

    TKarakterUdskrifter &udskrifter() { return karakter->Udskrifter(); }
    // Supplies the answer for one options dialog, so it is called again before each report that is
    // to be printed. Leaving certificates show no such dialog and need no call.
    void print() { printDialogs.answerOptions(report::DestinationPreview); }
    QVariant value(const QString &sql) { return school.scalar(sql); }

    // The variables of each page group, as printed.
    static QList<report::RecordedEvent> prints(const report::Recording &r)
    {
        // A page group shows up in the recording as the exact line "print -> 0", and that event
        // carries the variables as they stood at that moment. The size of the result is therefore
        // the number of page groups, for instance one for each pupil in a pupil printout.
        QList<report::RecordedEvent> out;
        for (const report::RecordedEvent &e : r.events)
            if (e.line == "print -> 0")
                out << e;
        return out;
    }
    // Selects on the short message alone, which leaves out the print type; the type stands in the
    // full message.
    QList<QJsonObject> p19(const QString &message) const
    {
        return p19Records([&](const QJsonObject &o) { return o["short_message"] == message; });
    }

    // Members are destroyed in reverse order of declaration, so the databases are declared before
    // the data module attached to them, and the TKarakter that uses both comes last.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedModals modals;
    tests::RecordingEngines engines;
    std::unique_ptr<TKarakter> karakter;
};

TEST_F(KarakterUdskrifterTest, AnUnknownPrintTypeIsRefusedBeforeAnyJobIsMade)
{
    // Returns the text of the std::invalid_argument, or an empty string when the call goes
    // through, which then fails the comparison. An exception of another type is not caught here
    // and fails the test.
    const auto refused = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const std::invalid_argument &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(refused([&] { udskrifter().PrintElevUdskrift({"2203"}, 11); }),
              "Ukendt karakterudskriftstype (11)");
    EXPECT_EQ(refused([&] { udskrifter().Design(11); }), "Ukendt karakterudskriftstype (11)");
    EXPECT_EQ(refused([&] { udskrifter().PrintProveliste({"2001"}, -1); }),
              "Ukendt karakterudskriftstype (-1)");
    // No recording exists yet, so the type was checked before an engine was made. A cancelled
    // options dialog, by contrast, does leave a recording behind.
    EXPECT_TRUE(engines.recordings().isEmpty());
    // Ids arrive as strings and end up in an SQL IN list, so each has to be a plain number. One
    // bad entry refuses the whole call even when a good one stands before it, and the message
    // quotes the entry as given.
    EXPECT_EQ(refused([&] {
                  udskrifter().PrintKarakterblad({"2203", "1) OR (1=1"});
              }),
              "Ugyldig værdi i IN-liste: \"1) OR (1=1\"");
    // Quotes around an otherwise valid number are enough for a refusal.
    EXPECT_EQ(refused([&] { udskrifter().PrintStandpunktsliste({"'2011'"}); }),
              "Ugyldig værdi i IN-liste: \"'2011'\"");
    EXPECT_EQ(refused([&] { udskrifter().PrintProveliste({"2001;"}, 3); }),
              "Ugyldig værdi i IN-liste: \"2001;\"");
    EXPECT_TRUE(engines.recordings().isEmpty());
}

// Prints three pupils as one job, then checks three things: a page group for each pupil, the rows
// of the first pupil, and a single log record that covers all three.
TEST_F(KarakterUdskrifterTest, APupilPrintoutWritesOneRecordWithThePupilsCprNumbers)
{
    print();
    udskrifter().PrintElevUdskrift({"2203", "2204", "2205"}, 1);
    const QList<report::RecordedEvent> pupils = prints(engines.last());
    ASSERT_EQ(pupils.size(), 3);
    EXPECT_EQ(pupils[0].value("Person.Fornavn"), "Lukas");
    EXPECT_EQ(pupils[0].value("Klasse.Betegnelse"), "9.A");
    EXPECT_EQ(pupils[0].value("Skole.Skoleår"), "2026/27");
    EXPECT_EQ(pupils[0].value("KarakterIndstillinger.StandpunktsAntal"), "3");
    EXPECT_EQ(pupils[0].value("Markering.BilagVedlagt"), "1");
    EXPECT_EQ(pupils[1].value("Person.Fornavn"), "Nanna");
    // Each pupil starts on a page of its own.
    EXPECT_EQ(engines.last().lines("reset project").size(), 3);
    // Lukas's rows, before his page group ends.
    QList<report::RecordedEvent> lukas;
    // The project reset comes after a pupil's rows, so collecting rows up to the first reset gives
    // the rows of the first pupil only.
    for (const report::RecordedEvent &e : engines.last().events) {
        if (e.line == "reset project")
            break;
        if (e.line.startsWith("row "))
            lukas << e;
    }
    // Without this flag the test would pass when no row matched, since the expectations inside the
    // loop would not run at all.
    bool found = false;
    for (const report::RecordedEvent &row : lukas)
        if (row.value("Karakter.Fagbeskrivelse") == "Dansk" &&
            row.value("Karakter.Disciplinbeskrivelse") == "Skriftlig" &&
            row.value("Karakter.SP1_9Klasse") == "10") {
            found = true;
            EXPECT_EQ(row.value("Karakter.SP2_9Klasse"), "||");
            EXPECT_EQ(row.value("Karakter.SPS_8_GNS"), "8.5") << row.line.toStdString();
        }
    EXPECT_TRUE(found);

    const QList<QJsonObject> records = p19("Udskriver karakterer");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(), "Udskriver karakterer - udskriftsType: 1");
    // The numbers are compared in ascending order, not in print order: pupil 2203 is printed
    // first, but that pupil's number is the second in the list.
    EXPECT_EQ(persons(records[0]), QStringList({"0101114007", "1502114049", "2209114006"}));
}

// The same printout is cancelled first and then carried out. The single record at the end shows
// that the log entry belongs to the completed print and not to the attempt.
TEST_F(KarakterUdskrifterTest, ACancelledOptionsDialogPrintsNothingAndWritesNoRecord)
{
    printDialogs.cancelOptions();
    udskrifter().PrintStandpunktsprotokol({"2203"}, Bruger().Arbejdsdato);
    // Reading the last recording works here because the engine is already made when the options
    // dialog is cancelled; it just holds no page group.
    EXPECT_TRUE(prints(engines.last()).isEmpty());
    EXPECT_TRUE(p19("Udskriver standpunktsprotokol").isEmpty());

    print();
    udskrifter().PrintStandpunktsprotokol({"2205"}, Bruger().Arbejdsdato);
    bool found = false;
    for (const report::RecordedEvent &row : engines.last().rows())
        if (row.value("Karakter.Disciplinbeskrivelse") == "Færdighedsregning") {
            found = true;
            EXPECT_EQ(row.value("Karakter.SP1"), "P");
            EXPECT_EQ(row.value("Karakter.ARB1"), "||");
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(p19("Udskriver standpunktsprotokol").size(), 1);
}

// Absence on the grade sheet is switched on, yet a calendar that cannot be fetched must not stop
// the printout. The sheet still comes out, with the pupil's own remark and nothing added to it.
TEST_F(KarakterUdskrifterTest, TheGradeSheetGivesNoAbsenceTextWithoutAFetchedCalendarOrDayAbsence)
{
    TKarakterSkoleIndstillinger::SetFravaerPaKarakterblad(1);
    // The base calendar cannot be fetched: no REST host answers.
    RESTParams().RestHost = "https://127.0.0.1:9";
    print();
    udskrifter().PrintKarakterblad({"2203"});
    ASSERT_EQ(prints(engines.last()).size(), 1);
    EXPECT_EQ(prints(engines.last())[0].value("Bemærkning.Karakterblad"),
              "Lukas har været elevrådsformand.");
}

// Here the calendar can be fetched, so a missing absence text can only come from the kind of
// absence registration, the third value of the setting. Kinds 0 and 2 add nothing; the next test
// uses 1, which does.
TEST_F(KarakterUdskrifterTest, AFetchedCalendarGivesNoAbsenceTextToLessonOrMonthAbsence)
{
    // The base-calendar service on the log service's certificate, which the client trusts.
    local::CprSmsServiceSettings s;
    s.folder = dir.file("rest");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    local::CprSmsService calendars(s);
    calendars.start();
    RESTParams().RestHost = calendars.host();
    TKarakterSkoleIndstillinger::SetFravaerPaKarakterblad(1);
    for (const quint8 kind : {0, 2}) {
        SCOPED_TRACE(kind);
        // Cleared in each round so that the setting under test is the only one in force.
        Bruger().Skole->FravaerIndstillinger.Clear();
        Bruger().Skole->FravaerIndstillinger.Add({1, 9, kind});
        print();
        udskrifter().PrintKarakterblad({"2203"});
        ASSERT_EQ(prints(engines.last()).size(), 1);
        EXPECT_EQ(prints(engines.last())[0].value("Bemærkning.Karakterblad"),
                  "Lukas har været elevrådsformand.");
    }
    // Counts the successful calendar requests. Two sheets give two fetches, which proves that the
    // remark stayed bare although the calendar was there, and not because the request failed.
    int fetched = 0;
    for (const local::CprSmsRequest &r : calendars.received())
        fetched += r.method == "GET" && r.target.contains("/Grundkalender") && r.status == 200;
    EXPECT_EQ(fetched, 2);
    calendars.stop();
}

// The share is the distinct absence days within the class's period, divided by the pupil days of
// the calendar so far. With 10 days of absence and, say, 200 pupil days it would be 10 x 100 / 200
// = 5.0 percent.
TEST_F(KarakterUdskrifterTest, ADayAbsencePupilsGradeSheetEndsWithTheRegisteredDaysShare)
{
    local::CprSmsServiceSettings s;
    s.folder = dir.file("rest");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    local::CprSmsService calendars(s);
    calendars.start();
    RESTParams().RestHost = calendars.host();
    TKarakterSkoleIndstillinger::SetFravaerPaKarakterblad(1);
    Bruger().Skole->FravaerIndstillinger.Clear();
    Bruger().Skole->FravaerIndstillinger.Add({1, 9, 1});

    // Ten school days of absence in Lukas's 9th class; a day registered twice counts once, and
    // a day before the class began not at all.
    const QDate first(2026, 8, 10);
    // 10 August 2026 is a Monday, so skipping Saturdays and Sundays gives the weekdays from 10 to
    // 21 August.
    QList<QDate> days;
    for (QDate d = first; days.size() < 10; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            days << d;
    // Twelve rows are inserted but only ten may count. 15 July 2026 is a Wednesday, so it is the
    // date limit that leaves it out and not a weekend rule.
    QList<QDate> registered = days;
    registered << days.first() << QDate(2026, 7, 15);
    for (const QDate &d : registered)
        school.exec(QStringLiteral("INSERT INTO TFRAVAR_DAG (ELEVID, DATO, AARSAGID) "
                                   "SELECT 2203, '%1', MIN(ID) FROM TFRAVARSARSAG")
                        .arg(d.toString(Qt::ISODate)));

    print();
    udskrifter().PrintKarakterblad({"2203"});
    ASSERT_EQ(prints(engines.last()).size(), 1);
    const QString remark = prints(engines.last())[0].value("Bemærkning.Karakterblad");

    // The divisor is computed with the same service the printout uses, so the calendar server has
    // to be running until this is done.
    TGrundkalenderService service;
    const auto calendar = service.GetCalendarDataSet(751001, Bruger().Arbejdsdato);
    // The period ends today, or on the last day of the school year once that has passed. The
    // expected divisor therefore depends on the clock and cannot be written as a constant.
    const QDate til = std::min(QDate::currentDate(), QDate(2027, 7, 31));
    const int pupilDays =
        TGrundkalenderService::CountElevdage(calendar.get(), QDate(2026, 8, 1), til);
    // Guards the division below, which needs at least one pupil day.
    ASSERT_GT(pupilDays, 0);
    // 1000.0 / pupilDays is 10 days x 100 percent. QString::asprintf writes a point whatever the
    // locale, so it is swapped for the decimal sign of the default locale, which the remark uses.
    const QString share =
        QString::asprintf("%.1f", 1000.0 / pupilDays).replace('.', QLocale().decimalPoint());
    EXPECT_EQ(remark, "Lukas har været elevrådsformand.\n\nFraværsprocent: " + share + "%");
    calendars.stop();
}

// Prints the same team twice, first with a template that names no average and then with no limit
// on the names. Only the second printout may carry averages.
TEST_F(KarakterUdskrifterTest, TheStandpointListOpensTheAveragesOnlyWhenTheTemplateUsesThem)
{
    // Stands for the names the template refers to; no Gennemsnit name is among them.
    engines.settings().usedNames = QStringList{"Hold.Betegnelse", "Karakter.SP1"};
    print();
    udskrifter().PrintStandpunktsliste({"2011"});
    ASSERT_EQ(prints(engines.last()).size(), 1);
    const report::RecordedEvent without = prints(engines.last())[0];
    EXPECT_EQ(without.value("Hold.Betegnelse"), "Dansk 9.A");
    // The variables of all ten average rows exist even when the averages are not opened: the
    // discipline is empty and FSA is "1", so a template can still refer to them.
    for (int row = 1; row <= 10; ++row) {
        const QString r = QStringLiteral("Gennemsnit.Row%1").arg(row);
        EXPECT_EQ(without.value(r + ".Disciplin"), "") << r.toStdString();
        EXPECT_EQ(without.value(r + ".FSA"), "1") << r.toStdString();
    }
    EXPECT_EQ(engines.last().rows().size(), 9);

    // The setting lives on in the engines from one print to the next, so it is taken away before
    // the second run.
    engines.settings().usedNames.reset();
    print();
    udskrifter().PrintStandpunktsliste({"2011"});
    const report::RecordedEvent with = prints(engines.last())[0];
    EXPECT_FALSE(with.value("Gennemsnit.Row1.Disciplin").isEmpty());
    // The filter accepts every record, so an empty result means that neither of the two printouts
    // logged anything.
    EXPECT_TRUE(p19Records([](const QJsonObject &) { return true; }).isEmpty())
        << "team printouts write no record";
}

// Two exams and two recipients give 2 x 2 = 4 copies in a single job. The copies are grouped by
// exam: teacher and examiner for the first, then the same pair for the second.
TEST_F(KarakterUdskrifterTest, TheGradeListPrintsACopyForEachChosenRecipient)
{
    modals.expect("frmVaelgLaerer", [](QDialog &d) {
        d.findChild<QCheckBox *>("cbSkole")->setChecked(false);
        d.findChild<QCheckBox *>("cbLaerer")->setChecked(true);
        d.findChild<QCheckBox *>("cbCensor")->setChecked(true);
        tests::clickButton(d, "btnOK");
    });
    print();
    udskrifter().PrintProveliste({"2001", "2002"}, 3);
    const QList<report::RecordedEvent> copies = prints(engines.last());
    ASSERT_EQ(copies.size(), 4);
    // A null average means that it is not compared for that copy. The second exam has no examiner,
    // so the name is empty and Censor.Vis is "0".
    const struct
    {
        const char *tilBrugFor, *betegnelse, *censor, *censorVis, *gennemsnit;
    } expected[] = {
        {"Lærer", "9.A", "Karen Lind", "1", nullptr},
        {"Censor", "9.A", "Karen Lind", "1", nullptr},
        {"Lærer", "10.A", "", "0", "0"},
        {"Censor", "10.A", "", "0", "0"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copies[i].value("Udskrift.TilBrugFor"), expected[i].tilBrugFor);
        EXPECT_EQ(copies[i].value("Prøve.Betegnelse"), expected[i].betegnelse);
        EXPECT_EQ(copies[i].value("Censor.Navn"), expected[i].censor);
        EXPECT_EQ(copies[i].value("Censor.Vis"), expected[i].censorVis);
        EXPECT_EQ(copies[i].value("Censor2.Vis"), "0");
        if (expected[i].gennemsnit) {
            EXPECT_EQ(copies[i].value("Karakter.Gennemsnit1"), expected[i].gennemsnit);
            EXPECT_EQ(copies[i].value("Karakter.Gennemsnit2"), expected[i].gennemsnit);
        }
    }
    EXPECT_EQ(copies[0].value("Lærer.Navn"), "Anne Holm");
    EXPECT_EQ(copies[0].value("Prøve.FraKlokken1"), "09:00");
    // Dates reach the template as year, month and day without separators, so this one is 4 May
    // 2027.
    EXPECT_EQ(copies[0].value("Prøve.Dato1"), "20270504");

    // No recipient, by cancel or by unticking all: no job at all.
    const qsizetype made = engines.recordings().size();
    modals.expect("frmVaelgLaerer", [](QDialog &d) { tests::clickButton(d, "btnAfbryd"); });
    udskrifter().PrintMoedeliste({"2001"});
    modals.expect("frmVaelgLaerer", [](QDialog &d) {
        // Only the school's box has to be unticked to leave no recipient, because the other two
        // are not ticked when the dialog opens.
        d.findChild<QCheckBox *>("cbSkole")->setChecked(false);
        tests::clickButton(d, "btnOK");
    });
    udskrifter().PrintMoedeliste({"2001"});
    EXPECT_EQ(engines.recordings().size(), made);
}

// The level in a row comes from the set it was read from, 9 or 10, unless a team is given; then
// the team's own level is used. Both sets are opened once and serve all the cases.
TEST_F(KarakterUdskrifterTest, AveragesRowsCarryTheLevelOfTheirSet)
{
    db::DataSet ni;
    db::DataSet ti;
    karakter->Data().OpenGennemsnitForHold(ni, 2026, 1, 9, 0, 0, 0);
    karakter->Data().OpenGennemsnitForHold(ti, 2026, 1, 10, 0, 0, 0);
    // With an empty set there would be no rows to read a level from.
    ASSERT_GT(ni.recordCount(), 0);

    // A team id of 0 stands for no team and gives an empty team name on the printout. A null
    // second set leaves out the 10th grade.
    const struct
    {
        int holdId;
        db::DataSet *tiende;
        QStringList levels; // of the rows, distinct, in order
        QString holdnavn;
    } cases[] = {
        {0, &ti, {"9", "10"}, ""},
        {0, nullptr, {"9"}, ""},
        {2002, &ti, {"9"}, "9.A"}, // a 9th-grade class: its rows say 9, not 10
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.holdId);
        print();
        udskrifter().PrintKaraktergennemsnit(&ni, c.tiende, 2026, 1, 0, c.holdId);
        const report::Recording &r = engines.last();
        QStringList levels;
        // Keeps each level once, in the order of its first appearance, so the comparison also
        // checks that the 9th-grade rows come before the 10th-grade rows.
        for (const report::RecordedEvent &row : r.rows())
            if (!levels.contains(row.value("Karakter.Klassetrin")))
                levels << row.value("Karakter.Klassetrin");
        if (c.tiende && ti.isEmpty())
            levels << "10";
        EXPECT_EQ(levels, c.levels);
        ASSERT_EQ(prints(r).size(), 1);
        EXPECT_EQ(prints(r)[0].value("Holdnavn"), c.holdnavn);
        EXPECT_EQ(prints(r)[0].value("Nuancering"), "Alle elever");
        EXPECT_EQ(prints(r)[0].value("Overskrift.Kolonne1"), "2026/27");
    }
}

// Printing uses the rows already in the window's data set and does not compute them itself: before
// the compute button is pressed the report is empty, afterwards it has one row for each row in
// ds9.
TEST_F(KarakterUdskrifterTest, TheMunicipalityPrintsOnlyTheAveragesItComputed)
{
    Bruger().Skole->KommuneId = 751;
    TfrmKarakterGennemsnitKommune w(nullptr, *karakter);
    // The last tab is the year 2007 and the years rise towards the left, so 2026 is 2026 - 2007 =
    // 19 tabs before the last one.
    w.tcSkoleaar->setCurrentIndex(w.tcSkoleaar->count() - 1 - (2026 - 2007));
    print();
    QTest::mouseClick(w.btnUdskriv, Qt::LeftButton);
    EXPECT_TRUE(engines.last().rows().isEmpty());

    QTest::mouseClick(w.btnBeregn9, Qt::LeftButton);
    ASSERT_GT(w.ds9.recordCount(), 0);
    // Even the empty report asked for its options, so this second print needs an answer of its
    // own.
    print();
    QTest::mouseClick(w.btnUdskriv, Qt::LeftButton);
    EXPECT_EQ(engines.last().rows().size(), w.ds9.recordCount());
    w.reject();
}

// The print button has to store pending grades before the report reads them from the database, or
// the list would show the old ones.
TEST_F(KarakterUdskrifterTest, TheTeamGradesPrintTheirStandpointListAfterSaving)
{
    TfrmKaraktererForHold w(nullptr, *karakter, {"2011"}, 2011);
    ASSERT_TRUE(w.dsKarakterer.locate("PERSON_ID;KARAKTER_MASK_ID", {2204, 2026451}));
    w.dsKarakterer.edit();
    w.dsKarakterer.setFieldValue("SPS_KARAKTER", "10");
    w.dsKarakterer.post();
    // The grade is posted straight to the data set, so the test raises the flag itself to make the
    // window treat it as unsaved.
    w.Modified = true;
    print();
    QTest::mouseClick(w.btnUdskriv, Qt::LeftButton);
    EXPECT_FALSE(w.Modified);
    EXPECT_EQ(school.scalar("SELECT SPS_KARAKTER FROM TKARAKTER WHERE PERSON_ID = 2204 AND "
                            "KARAKTER_MASK_ID = 2026451"),
              "10");
    ASSERT_FALSE(engines.recordings().isEmpty());
    EXPECT_FALSE(engines.last().rows().isEmpty());
}

// Two transactions are kept apart. The annex commits its archive entries in its own, while the
// change pending in the data module's transaction is neither committed along with them nor lost
// until the test rolls it back.
TEST_F(KarakterUdskrifterTest, TheAnnexArchivesEachPupilInTheGradeModulesOwnTransaction)
{
    // Another window's pending change in the data module's write transaction.
    db::Query pending(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                      "UPDATE TPERSON SET KALDENAVN = 'Bibi' WHERE ID = 2201");
    pending.execQuery();

    // The checks on the title and the proposed signer run inside the script, while the dialog is
    // open.
    modals.expect("frmUdskrivAfgangsbevisBilagParametre", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Udskriv bilag til prøvebevis");
        EXPECT_EQ(d.findChild<QLineEdit *>("edUnderskriver")->text(), "Birgitte Holm");
        tests::clickButton(d, "btnOK");
    });
    print();
    udskrifter().PrintAfgangsbevisBilag({"2203", "2204", "2205"});

    EXPECT_EQ(prints(engines.last()).size(), 3);
    EXPECT_EQ(prints(engines.last())[0].value("NavnUnderskrift"), "Birgitte Holm");
    EXPECT_EQ(prints(engines.last())[0].value("ElevUdskrevetFraSkoleDato"), "20270731");
    // Lukas: his subject statement, then the annex text, which has no title.
    QStringList texts;
    // Each row becomes "title|first line of the text". Text lines end with a carriage return, so
    // the part before the first one is enough. A row without a title comes out as a bare "|".
    for (const report::RecordedEvent &row : engines.last().rows())
        texts << row.value("Udtalelse.Titel") + "|" +
                     row.value("Udtalelse.Tekst").section('\r', 0, 0);
    ASSERT_GE(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_EQ(texts.first(), "Udtalelse i faget Dansk|Udtalelse i faget Dansk");
    EXPECT_TRUE(texts.contains("|")) << "the untitled annex text has an empty Udtalelse.Tekst";
    // The annex text is looked for under a variable of its own, because Udtalelse.Tekst is empty
    // when there is no title.
    bool annex = false;
    for (const report::RecordedEvent &row : engines.last().rows())
        annex = annex || row.value("Udtalelse.TekstUdenTitel") == "Deltaget i brobygning.";
    EXPECT_TRUE(annex);

    const QList<QJsonObject> records = p19("Udskriver bilag til prøvebeviset");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(persons(records[0]), QStringList({"0101114007", "1502114049", "2209114006"}));

    // Had the archive entries been written in the data module's transaction, this rollback would
    // have removed them and the count below would be 0. Had the printout committed that
    // transaction, the changed name would still be there.
    dm.pFIBTransactionWrite.rollback();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE AFGANGSBEVIS_ARKIV_TYPE_ID = "
                    "59 AND FAGKODE IS NULL")
                  .toInt(),
              3);
    EXPECT_TRUE(value("SELECT KALDENAVN FROM TPERSON WHERE ID = 2201").toString() != "Bibi");

    // A cancelled dialog starts no job.
    const qsizetype made = engines.recordings().size();
    modals.expect("frmUdskrivAfgangsbevisBilagParametre",
                  [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    udskrifter().PrintAfgangsbevisBilag({"2203"});
    EXPECT_EQ(engines.recordings().size(), made);
}

// Each print type has its own set of sample names for the designer, so one line typical of the
// type is enough to tell them apart.
TEST_F(KarakterUdskrifterTest, TheDesignersShowTheSamplesOfTheirPrintout)
{
    const struct
    {
        int type;
        const char *line;
    } cases[] = {
        {3, "variable Lærer.Skolekode = Skolekode [text]"},
        {8, "variable Censor2.Skolekode = 89003 [text]"},
        {6, "variable Bemærkning.Bilag = Bilag til prøvebevis [text]"},
        {0, "field Karakter.Kolonne7_ST = 7.5 [number]"},
        {2, "variable KarakterIndstillinger.StandpunktsAntal = 3 [number]"},
        {9, "variable Udtalelser =  [text]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        printDialogs.chooseTemplate();
        // The designer is closed again without touching the template; only the samples handed to
        // it matter here.
        printDialogs.answerDesigner([](printing::DesignRequest &) {});
        EXPECT_TRUE(udskrifter().Design(c.type));
        EXPECT_TRUE(engines.last().lines().contains(QString::fromUtf8(c.line)))
            << engines.last().lines().join("\n").toStdString();
    }
    printDialogs.closeTemplateChooser();
    // With no template chosen there is nothing to design, and the call says so by returning false.
    EXPECT_FALSE(udskrifter().DesignMoedeliste());

    // The other country setting has its own wording for the annex. It is set back straight after
    // the call because it is shared state.
    CountrySettings().Country = 1;
    printDialogs.chooseTemplate();
    printDialogs.answerDesigner([](printing::DesignRequest &) {});
    udskrifter().DesignAfgangsbevisBilag();
    CountrySettings().Country = 0;
    EXPECT_TRUE(engines.last().lines().contains(
        "variable Bemærkning.Afgangsbevis9 = Bemærkninger til afgangsbevis 9. klasse [text]"));
}

// One pupil gets a discipline whose row exists but holds only empty grades. The protocol keeps
// that row by default and leaves it out when the template carries the user variable.
TEST_F(KarakterUdskrifterTest, OnlyATemplateWithTheUserVariablePrintsBlankOptimised)
{
    // Nanna with a discipline that has a row but no grade.
    school.exec("INSERT INTO TKARAKTER (PERSON_ID, KARAKTER_MASK_ID, SP1_KARAKTER, SP2_KARAKTER, "
                "SPS_KARAKTER, PRV_KARAKTER) VALUES (2204, 2026452, '', '', '', '')");
    db::DataSet all;
    db::DataSet optimised;
    karakter->Data().OpenKarakterProtokol(all, 2204, false, 1);
    karakter->Data().OpenKarakterProtokol(optimised, 2204, true, 1);
    // If the two sets were equally large, the row counts below could not tell one way of printing
    // from the other.
    ASSERT_LT(optimised.recordCount(), all.recordCount());
    const QStringList ids = {"2204"};

    print();
    udskrifter().PrintElevUdskrift(ids, 7);
    EXPECT_EQ(engines.last().rows().size(), all.recordCount());
    engines.settings().userVariables.insert("@blankoptimeret", "1");
    print();
    udskrifter().PrintElevUdskrift(ids, 7);
    EXPECT_EQ(engines.last().rows().size(), optimised.recordCount());
}

// The proposed signing date is today by the clock and not the user's work date, unlike in the
// certificate dialog, which proposes the work date. The country setting decides only the title.
TEST_F(KarakterUdskrifterTest, TheAnnexDialogProposesTheYearsEndTodayAndTheLeader)
{
    for (const quint8 country : {0, 1}) {
        CountrySettings().Country = country;
        TfrmUdskrivAfgangsbevisBilagParametre d(nullptr);
        EXPECT_EQ(d.windowTitle(),
                  country ? "Udskriv bilag til afgangsbevis" : "Udskriv bilag til prøvebevis");
        EXPECT_EQ(d.UdskrevetDato(), QDate(2027, 7, 31));
        EXPECT_EQ(d.UnderskriftDato(), QDate::currentDate());
        EXPECT_EQ(d.Underskriver(), "Birgitte Holm");
        EXPECT_FALSE(d.Sideskift());
    }
    CountrySettings().Country = 0;
}

TEST_F(KarakterUdskrifterTest, AGradeProtocolPrintedToPdfReadsBack)
{
    // The real engine on the shipped template, which lays out every name and the rows.
    const report::EngineMaker recording = report::setEngineMaker({});
    const QString pdf = dir.file("karakterprotokol.pdf");
    printDialogs.answerOptions(1, pdf);
    udskrifter().PrintElevUdskrift({"2203"}, 1);
    report::setEngineMaker(recording);
    QProcess p;
    // Needs pdftotext on the machine; "-" sends the text to standard output. If the program cannot
    // be started, waiting for it fails and the test stops there.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *expected : {"Lukas", "Frost", "9.A", "Skovbakkeskolen", "Dansk", "Skriftlig"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

// The recording page printer in the application printer's place while it lives.
class InstalledPagePrinter
{
public:
    // The destructor puts the former printer back before the member printer is destroyed, so the
    // application does not keep a pointer to a dead object, even when a failed assertion or an
    // exception ends the test early.
    InstalledPagePrinter() { previous = report::SetApplicationPagePrinter(&printer); }
    ~InstalledPagePrinter() { report::SetApplicationPagePrinter(previous); }
    report::RecordingPagePrinter printer;

private:
    report::PagePrinter *previous = nullptr;
};

// A recorded text line reads "text", the rectangle, the flags and then the text. Splitting at the
// third space takes everything after the flags, so spaces within the text survive: "text
// 731,967,3513,1061 07 A B" gives "A B".
QStringList certificateTexts(const QStringList &lines)
{
    QStringList texts;
    for (const QString &line : lines)
        if (line.startsWith("text "))
            texts << line.section(' ', 3);
    return texts;
}

// One job holds all the pupils, with one page and one archive entry for each, and the log gets a
// single record for the whole job.
TEST_F(KarakterUdskrifterTest, LeavingCertificatesPrintOnePageAPupilEachArchived)
{
    InstalledPagePrinter page;
    udskrifter().PrintAfgangsbeviser({"2203", "2204", "2205"}, 1, QVariant(), 1, true, QString(),
                                     "Birgitte Holm", QDate(2026, 12, 1), QDate(2027, 6, 30),
                                     QDate(2027, 6, 20));
    const QStringList &lines = page.printer.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "begin Prøvebevis fra Vindrop Zop");
    // "page" is noted between pages and not after the last, so three pages give two breaks.
    EXPECT_EQ(lines.count("page"), 2) << "three pages, no trailing one";
    EXPECT_EQ(lines.last(), "end");
    EXPECT_FALSE(page.printer.printing());
    // Left and top aligned, so 1 mm in from each side: 31 mm is 31 x 0.0393 x 600 = 731 dots.
    EXPECT_TRUE(lines.contains("text 731,967,3513,1061 07 Lukas Frost"))
        << lines.join("\n").toStdString();
    const QStringList texts = certificateTexts(lines);
    EXPECT_EQ(texts.filter("Birgitte Holm").size(), 3);
    EXPECT_TRUE(texts.contains("Nanna Gade"));

    // Each pupil's entry is committed in the grade module's own transaction.
    dm.pFIBTransactionWrite.rollback();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE AFGANGSBEVIS_ARKIV_TYPE_ID = 1 "
                    "AND PERSON_ID IN (2203, 2204, 2205)")
                  .toInt(),
              3);
    const QList<QJsonObject> records = p19("Udskriver afgangsbevis");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(persons(records[0]), QStringList({"0101114007", "1502114049", "2209114006"}));
}

// Covers three points of failure: a later pupil, the first pupil, and the printer's own start.
// What was finished by then decides whether the job is ended, thrown away or never begun.
TEST_F(KarakterUdskrifterTest, ALeavingCertificateJobEndsAtOnceWhenALaterPupilFails)
{
    InstalledPagePrinter page;
    EXPECT_THROW(udskrifter().PrintAfgangsbeviser({"2203", "999999"}, 1, QVariant(), 1, true,
                                                  QString(), QString(), QDate(2026, 12, 1),
                                                  QDate(2027, 6, 30), QDate(2027, 6, 20)),
                 EDBException);
    // The first pupil's page is already drawn and archived, so the job is ended normally to match
    // the archive; aborting it would leave an entry for a certificate that was never printed.
    EXPECT_EQ(page.printer.lines().last(), "end") << "the first pupil's page goes out";
    EXPECT_FALSE(page.printer.lines().contains("abort"));
    EXPECT_FALSE(page.printer.lines().contains("page")) << "no blank sheet for the second";
    EXPECT_FALSE(page.printer.printing());
    // The failed pupil must not leave a write transaction open behind the exception.
    EXPECT_FALSE(karakter->Data().WriteTransaction().active());
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2203").toInt(), 1);

    // A first pupil that fails leaves nothing to print: the job is thrown away.
    page.printer.clear();
    EXPECT_THROW(udskrifter().PrintAfgangsbeviser({"999999"}, 1, QVariant(), 1, true, QString(),
                                                  QString(), QDate(2026, 12, 1), QDate(2027, 6, 30),
                                                  QDate(2027, 6, 20)),
                 EDBException);
    EXPECT_EQ(page.printer.lines().last(), "abort");
    EXPECT_FALSE(page.printer.printing());

    // A printer that cannot start: the message, no record, nothing archived.
    const qsizetype records = p19("Udskriver afgangsbevis").size();
    page.printer.clear();
    page.printer.beginError = "Printeren \"Testprinter\" kunne ikke starte udskriften.";
    // Written as try and catch because the message is compared too: the user should see the
    // printer's own text unchanged.
    try {
        udskrifter().PrintAfgangsbeviser({"2204"}, 1, QVariant(), 1, true, QString(), QString(),
                                         QDate(2026, 12, 1), QDate(2027, 6, 30),
                                         QDate(2027, 6, 20));
        ADD_FAILURE() << "printed without a printer";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), page.printer.beginError);
    }
    // The failure comes before the first recorded line, so there is neither a "begin" nor an
    // "abort".
    EXPECT_TRUE(page.printer.lines().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2204").toInt(), 0);
    EXPECT_EQ(p19("Udskriver afgangsbevis").size(), records);
}

// Pins the exact geometry of one form. With archiving switched off by the fifth argument, the same
// form can be printed repeatedly without leaving an entry.
TEST_F(KarakterUdskrifterTest, CertificateFieldsAreNarrowedAlignedAndPlacedAtTheUsersOffsets)
{
    InstalledPagePrinter page;
    // Hides the fixture's print(), which is not needed for certificates. The printer is cleared
    // first so that each result holds one job only.
    const auto print = [&] {
        page.printer.clear();
        udskrifter().PrintAfgangsbeviser({"2203"}, 58001, QVariant(), 1, false,
                                         "Skovbakkeskolen\nSkovbakkevej 12\n8210 Aarhus V",
                                         "Birgitte Holm", QDate(2026, 12, 1), QDate(2027, 6, 30),
                                         QDate(2027, 6, 20));
        return page.printer.lines();
    };
    // One millimetre is 0.0393 x 600 = 23.58 dots. A left-aligned box from 20 to 120 mm loses 1 mm
    // at each side: 21 x 23.58 = 495 and 119 x 23.58 = 2806. Each field sets its font before its
    // text, so the box drawn backwards still leaves a font line.
    EXPECT_EQ(print(), QStringList({
                           "begin Prøvebevis fra Vindrop Zop",
                           "font 10 bold",
                           "font 12 bold",
                           "text 495,731,2806,920 07 Lukas Frost",
                           "font 12 bold",
                           // Right and bottom: one line.
                           "text 3089,731,4457,920 af 1502114049",
                           "font 14 bold",
                           // Centred boxes keep their edges.
                           "text 472,1179,4480,1415 d7 Skovbakkeskolen",
                           "font 10 bold",
                           // A box of 2 mm is not narrowed.
                           "text 2358,1651,2405,1698 07 10",
                           "font 10 bold",
                           "text 495,5683,2806,5871 a7 Skovbakkeskolen\nSkovbakkevej 12\n8210 "
                           "Aarhus V",
                           "font 10 bold",
                           // Unknown alignments are left and top, but never narrowed.
                           "text 472,6013,2830,6249 07 Birgitte Holm",
                           // The box drawn backwards prints nothing.
                           "font 10 bold",
                           "end",
                       }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2203").toInt(), 0);

    // A positive offset moves everything towards the left or top edge.
    karakter->Data().BrugerIndstillinger().SetAfgangsbevisOffsetX(3);
    karakter->Data().BrugerIndstillinger().SetAfgangsbevisOffsetY(-2);
    // The printer's own offset is in dots and is subtracted after the conversion: (21 - 3) x 23.58
    // = 424, less 10 gives 414. Vertically, (31 + 2) x 23.58 = 778.
    page.printer.offsetX = 10;
    // Index 3 is the first text line, after the job's start and two font lines. value() gives an
    // empty string when the list is shorter, so a failed print shows up as a mismatch.
    EXPECT_EQ(print().value(3), "text 414,778,2725,967 07 Lukas Frost");
}

// The cross is the reference the offsets are measured from, so it has to land in the same place
// whatever is stored; otherwise a second calibration would build on the first.
TEST_F(KarakterUdskrifterTest, TheCalibrationPageIgnoresTheStoredOffsets)
{
    InstalledPagePrinter page;
    karakter->Data().BrugerIndstillinger().SetAfgangsbevisOffsetX(5);
    karakter->Data().BrugerIndstillinger().SetAfgangsbevisOffsetY(-7);
    // Both bars lie 100 mm from an edge, 100 x 23.58 = 2358 dots, and run from 50 mm (1179) to 150
    // mm (3537). They are 12 dots thick.
    const QStringList cross = {
        "begin Prøvebevis fra Vindrop Zop", "font 10 bold", "fill 1179,2358,3537,2370 0,0,0",
        "fill 2358,1179,2370,3537 0,0,0",   "end",
    };
    udskrifter().PrintKalibreringsside();
    EXPECT_EQ(page.printer.lines(), cross);
    page.printer.clear();
    // A second run gives the same cross, and the checks below show that the stored offsets were
    // not overwritten to get it.
    udskrifter().PrintKalibreringsside();
    EXPECT_EQ(page.printer.lines(), cross);
    EXPECT_EQ(karakter->Data().BrugerIndstillinger().GetAfgangsbevisOffsetX(), 5);
    EXPECT_EQ(karakter->Data().BrugerIndstillinger().GetAfgangsbevisOffsetY(), -7);

    // An archived certificate prints again as stored, with no record and no new entry.
    page.printer.clear();
    // Unlike the cross, a certificate does follow the offsets, so they are set to zero to keep the
    // expected coordinates simple.
    karakter->Data().BrugerIndstillinger().SetAfgangsbevisOffsetX(0);
    karakter->Data().BrugerIndstillinger().SetAfgangsbevisOffsetY(0);
    udskrifter().PrintArkiveretAfgangsbevis(58001);
    EXPECT_EQ(certificateTexts(page.printer.lines()),
              QStringList({"Rasmus Iversen", "3005104059"}));
    EXPECT_TRUE(page.printer.lines().contains("text 3561,967,4457,1061 0f 3005104059"));
    // Three entries were there for this pupil in the demo data, and printing one of them again
    // adds no fourth.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2206").toInt(), 3);
    EXPECT_TRUE(p19("Udskriver afgangsbevis").isEmpty());
}

// The user types the distance measured to the cross, which ought to be 100 mm, and the difference
// from 100 is stored. A measured 97 gives -3, and as a negative offset moves the print away from
// the edge, the next one lands 3 mm further in.
TEST_F(KarakterUdskrifterTest, TheCalibrationDialogStoresTheMeasuredDistancesAsOffsets)
{
    InstalledPagePrinter page;
    TKarakterBrugerIndstillinger &u = karakter->Data().BrugerIndstillinger();
    const struct
    {
        int x, y;
        int expectedX, expectedY;
    } cases[] = {
        {100, 97, 0, -3},
        {0, -5, 4, -6}, // 0 or less keeps the stored offset
        {1, 200, -99, 100},
    };
    for (const auto &c : cases) {
        // Each case starts from offsets that are not zero, so that a kept value can be told from a
        // computed zero. The dialog shows them as distances: 100 + 4 = 104 and 100 - 6 = 94.
        u.SetAfgangsbevisOffsetX(4);
        u.SetAfgangsbevisOffsetY(-6);
        TfrmAfgangsbevisKalibrering d(nullptr, *karakter);
        EXPECT_EQ(d.seOffsetX->value(), 104);
        EXPECT_EQ(d.seOffsetY->value(), 94);
        d.seOffsetX->setValue(c.x);
        d.seOffsetY->setValue(c.y);
        d.btnOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(u.GetAfgangsbevisOffsetX(), c.expectedX) << c.x;
        EXPECT_EQ(u.GetAfgangsbevisOffsetY(), c.expectedY) << c.y;
    }

    TfrmAfgangsbevisKalibrering d(nullptr, *karakter);
    EXPECT_EQ(d.windowTitle(), "Kalibrering af afgangsbevis");
    EXPECT_TRUE(d.lblForklaring->text().contains("'Udskriv kalibreringsside'"));
    EXPECT_TRUE(d.lblForklaring->text().contains("printeren 'Testprinter'"));
    EXPECT_EQ(d.seOffsetX->minimum(), -200);
    EXPECT_EQ(d.seOffsetX->maximum(), 200);
    // Resetting changes only the fields on screen; 100 stands for an offset of zero.
    d.btnStandardvaerdi->click();
    EXPECT_EQ(d.seOffsetX->value(), 100);
    EXPECT_EQ(d.seOffsetY->value(), 100);
    d.btnUdskrivKalibreringsside->click();
    EXPECT_TRUE(page.printer.lines().contains("fill 1179,2358,3537,2370 0,0,0"));
    d.btnAnnuller->click();
    // The stored value is still the -99 from the last case, although the fields showed 100 when
    // the dialog was cancelled.
    EXPECT_EQ(u.GetAfgangsbevisOffsetX(), -99) << "cancel stores nothing";
}

// Reads the column through the grid's own model, so the order is the one the view shows.
QStringList columnTexts(const QTableView *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString();
    return texts;
}

// Has to return void because it uses ASSERT_GE. A missing row ends only this helper, and the
// calling test goes on with its failure noted.
void selectRow(QTableView *grid, const QString &firstColumn)
{
    const int row = int(columnTexts(grid, 0).indexOf(firstColumn));
    ASSERT_GE(row, 0) << firstColumn.toStdString();
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// The tab with earlier certificates exists only for exactly one pupil; with none or with several
// the dialog has just the list of forms.
TEST_F(KarakterUdskrifterTest, ThePrintDialogOffersFormsAndForOnePupilItsEarlierCertificates)
{
    InstalledPagePrinter page;
    for (const QStringList &ids : {QStringList{}, QStringList{"2203", "2206"}}) {
        TfrmAfgangsbevisUdskriv w(nullptr, ids, *karakter);
        EXPECT_EQ(w.pcUdskriv->count(), 1);
    }
    TfrmAfgangsbevisUdskriv w(nullptr, {"2206"}, *karakter);
    EXPECT_EQ(w.windowTitle(), "Udskriv afgangsbevis");
    EXPECT_EQ(w.lblPrinter->text(), "Testprinter");
    EXPECT_EQ(w.deUnderskriftsdato->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w.deUdskrevetDato->date(), QDate(2027, 7, 31));
    ASSERT_EQ(w.pcUdskriv->count(), 2);
    EXPECT_EQ(columnTexts(w.cxgTyper, 0),
              QStringList({"9001", "58001", "1001", "0059", "0001-181"}));

    w.pcUdskriv->setCurrentIndex(1);
    // The dialog is never shown here, so isVisible() would be false for any widget. isHidden()
    // tells whether the group was hidden on purpose, as the dates have no use when a stored
    // certificate is printed again.
    EXPECT_TRUE(w.gbDatoer->isHidden());
    EXPECT_EQ(columnTexts(w.cxgTidligere, 0), QStringList({"0001-181", "0000-100", "9001"}));
    EXPECT_EQ(columnTexts(w.cxgTidligere, 3).first(), "21.06.2027 09:30");
    EXPECT_EQ(columnTexts(w.cxgTidligere, 4).first(), "751001 Skovbakkeskolen");
    EXPECT_EQ(columnTexts(w.cxgTidligere, 2).first(), "Matematik");

    w.cxgTidligere->setCurrentIndex(w.cxgTidligere->model()->index(0, 0));
    // The same button serves both tabs and acts on the one that is current: here it reprints the
    // selected archive entry and does not issue a new certificate.
    w.btnUdskriv->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(certificateTexts(page.printer.lines()), QStringList({"Rasmus Iversen", "Matematik"}));
}

// Form 0001-181 is issued for one subject, which is printed on the certificate and stored with the
// archive entry as its subject code. Form 1001 goes straight to the printer.
TEST_F(KarakterUdskrifterTest, AFormIssuedPerSubjectAsksForTheSubjectFirst)
{
    InstalledPagePrinter page;
    {
        TfrmAfgangsbevisUdskriv w(nullptr, {"2203"}, *karakter);
        selectRow(w.cxgTyper, "0001-181");
        modals.expect("frmKarakterFagPick", [](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Vælg fag");
            auto *fag = d.findChild<QComboBox *>("lcbFag");
            fag->setCurrentIndex(fag->findText("Matematik"));
            tests::clickButton(d, "btnOK");
        });
        w.btnUdskriv->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(certificateTexts(page.printer.lines()).contains("Matematik"));
        EXPECT_EQ(value("SELECT FAGKODE FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2203 AND "
                        "AFGANGSBEVIS_ARKIV_TYPE_ID = 58002"),
                  "MA");
    }
    // Without a subject the dialog closes and nothing is printed.
    page.printer.clear();
    TfrmAfgangsbevisUdskriv w(nullptr, {"2204"}, *karakter);
    selectRow(w.cxgTyper, "0001-181");
    modals.expect("frmKarakterFagPick", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    w.btnUdskriv->click();
    // Cancelling the subject still closes the dialog as accepted, so the result alone does not
    // show whether anything was printed.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(page.printer.lines().isEmpty());
    // A short order number never asks: the form prints at once.
    TfrmAfgangsbevisUdskriv other(nullptr, {"2204"}, *karakter);
    selectRow(other.cxgTyper, "1001");
    other.btnUdskriv->click();
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_TRUE(certificateTexts(page.printer.lines()).contains("Nanna Gade"));
}

// An administration is not itself the school that issues the certificate, so it is asked for the
// school, whose name, address and head can be edited before printing.
TEST_F(KarakterUdskrifterTest, AnAdministrationPrintsTheIssuingSchoolAsTheUserEditedIt)
{
    InstalledPagePrinter page;
    Bruger().Skole->Forvaltning = true;
    TfrmAfgangsbevisUdskriv w(nullptr, {"2203"}, *karakter);
    selectRow(w.cxgTyper, "58001");
    // Cancelling the picker prints nothing and leaves the dialog open.
    modals.expect("frmAfgangsbevisVaelgSkole",
                  [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    // The dialog survives a cancelled picker, and the same window is used for the second attempt
    // below. This differs from the subject picker, whose cancel closes it.
    w.btnUdskriv->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(page.printer.lines().isEmpty());

    modals.expect("frmAfgangsbevisVaelgSkole", [](QDialog &d) {
        // The script receives a plain QDialog; the cast gives access to the picker's own getters
        // and fields.
        auto &picker = static_cast<TfrmAfgangsbevisVaelgSkole &>(d);
        EXPECT_EQ(picker.GetSkoleId(), 1);
        EXPECT_TRUE(picker.btnOK->isEnabled());
        EXPECT_TRUE(picker.lblForklaring->text().endsWith("i bunden af prøvebeviset."));
        EXPECT_TRUE(picker.GetSkoleNavnAdresse().startsWith("Skovbakkeskolen\n"))
            << picker.GetSkoleNavnAdresse().toStdString();
        picker.mmSkolenavn->setPlainText("Egen skole\nVej 1");
        picker.mmSkoleleder->setPlainText("Ida Leder");
        tests::clickButton(d, "btnOK");
    });
    w.btnUdskriv->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const QStringList texts = certificateTexts(page.printer.lines());
    EXPECT_TRUE(texts.contains("Egen skole\nVej 1")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("Ida Leder"));
    // The edited text goes on paper only, while the archive still refers to the school that was
    // picked by its id.
    EXPECT_EQ(value("SELECT SKOLE_ID FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2203"), 1);
    Bruger().Skole->Forvaltning = false;
}

// No recording printer is installed here, so the real page printer draws both documents into PDF
// files. The destination belongs to the application, and is therefore saved first and put back
// afterwards.
TEST_F(KarakterUdskrifterTest, ALeavingCertificateAndTheCalibrationCrossPrintToPdf)
{
    const printing::PrintOptions before = report::ApplicationPageDestination();
    printing::PrintOptions pdf;
    pdf.destination = 1;
    pdf.fileName = dir.file("afgangsbevis.pdf");
    report::SetApplicationPageDestination(pdf);
    udskrifter().PrintAfgangsbeviser({"2203"}, 58001, QVariant(), 1, false,
                                     "Skovbakkeskolen\nSkovbakkevej 12", "Birgitte Holm",
                                     QDate(2026, 12, 1), QDate(2027, 6, 30), QDate(2027, 6, 20));
    pdf.fileName = dir.file("kalibrering.pdf");
    report::SetApplicationPageDestination(pdf);
    udskrifter().PrintKalibreringsside();
    report::SetApplicationPageDestination(before);

    QProcess text;
    text.start("pdftotext", {"-layout", dir.file("afgangsbevis.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString certificate = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Lukas Frost", "1502114049", "Skovbakkeskolen", "Birgitte Holm"})
        EXPECT_TRUE(certificate.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                       << certificate.toStdString();
    EXPECT_FALSE(certificate.contains("20.06.2027")) << "its box is drawn backwards";

    // At 100 dots per inch the cross's lines lie 100 x 0.0393 x 100 = 393 dots from the edges.
    QProcess render;
    // Renders the page in greyscale at 100 dots per inch. With these options the tool writes one
    // image and adds the ending .pgm to the name.
    render.start("pdftoppm", {"-r", "100", "-gray", "-singlefile", dir.file("kalibrering.pdf"),
                              dir.file("kryds")});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage cross(dir.file("kryds.pgm"));
    ASSERT_FALSE(cross.isNull());
    // The threshold in the middle of the grey scale tolerates edges that the renderer has
    // softened.
    const auto black = [&](int x, int y) { return qGray(cross.pixel(x, y)) < 128; };
    // Dot 394 lies just inside each bar and 385 just before it, so a shift of about 2 mm would be
    // noticed. The bars end at 150 x 3.93 = 589 dots, which is why 600 is blank.
    EXPECT_TRUE(black(394, 300));
    EXPECT_TRUE(black(300, 394));
    EXPECT_FALSE(black(385, 300));
    EXPECT_FALSE(black(300, 385));
    EXPECT_FALSE(black(394, 600)) << "the bar ends at 150 mm";
}

// The printer button uses the same options dialog as the reports, but keeps the answer as the
// destination for the certificate printed afterwards.
TEST_F(KarakterUdskrifterTest, ThePrinterChosenInThePrintDialogGetsTheCertificate)
{
    const printing::PrintOptions before = report::ApplicationPageDestination();
    const QString file = dir.file("valgt.pdf");
    TfrmAfgangsbevisUdskriv w(nullptr, {"2203"}, *karakter);
    printDialogs.answerOptions(1, file);
    w.btnVaelgPrinter->click();
    EXPECT_EQ(w.lblPrinter->text(), "PDF-fil " + file);
    EXPECT_EQ(printDialogs.shown().last(), "options Vælg printer");
    selectRow(w.cxgTyper, "9001");
    w.btnUdskriv->click();
    // Put back before the checks, so that the file chosen here does not become the destination for
    // later tests.
    report::SetApplicationPageDestination(before);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}

} // namespace

// The menu item does two things before it prints: it stores the grade just typed, and it records
// that all statements are to be printed if the school has made no choice yet.
TEST_F(KarakterUdskrifterTest, ThePupilsGradeSheetSavesFirstAndChoosesAllStatementsWhenNoneWas)
{
    const QString option = "SELECT KEYVALUE FROM TSCHOOLSETTINGS WHERE SCHOOLID = 1 AND KEYNAME "
                           "= 'ALLE_UDTALELSER_PA_KARAKTERBLAD'";
    // The option has to be missing at first, since the default is written only when no choice is
    // stored.
    ASSERT_TRUE(value(option).isNull());
    TfrmKaraktererForPerson w(nullptr, {"2203"}, 2203, *karakter);
    ASSERT_TRUE(w.dsFP9.locate("KARAKTER_MASK_ID", 2026452));
    // The grade is entered through the grid's model, as a user would do it. That model lies on top
    // of the source model, so the cell of the current record is found in the source first and then
    // mapped.
    const QModelIndex sp1 = w.cxgFP9->gridModel()->mapFromSource(
        w.cxgFP9->sourceModel()->index(w.dsFP9.recNo(), w.cxgFP9->columnOfField("SP1_KARAKTER")));
    ASSERT_TRUE(w.cxgFP9->gridModel()->setData(sp1, "4"));
    print();
    w.findChild<QAction *>("miKarakterblad")->trigger();
    EXPECT_EQ(value(option), "1");
    EXPECT_FALSE(w.Changed);
    EXPECT_EQ(value("SELECT SP1_KARAKTER FROM TKARAKTER WHERE PERSON_ID = 2203 AND "
                    "KARAKTER_MASK_ID = 2026452"),
              "4");
    ASSERT_EQ(prints(engines.last()).size(), 1);

    // A school that chose the latest statement keeps its choice.
    school.exec("UPDATE TSCHOOLSETTINGS SET KEYVALUE = '0' WHERE KEYNAME = "
                "'ALLE_UDTALELSER_PA_KARAKTERBLAD'");
    // With a stored '0' and the latest statement chosen, the same menu item must leave the option
    // alone.
    TKarakterSkoleIndstillinger::SetSenesteUdtalelsePaKarakterblad(1);
    print();
    w.findChild<QAction *>("miKarakterblad")->trigger();
    EXPECT_EQ(value(option), "0");
}
