/*
 * Tests the absence reports, from the SQL behind them to the windows that start them. Rule tests
 * call plain functions; the others run on the demo databases with scripted dialogs, and print into
 * recording engines whose events they read back as rows and header fields. Reports, control window
 * and wizard take the school, school year and absence kinds from the shared Bruger(), so a test
 * changes these before it opens a window. Answers to dialogs are queued before the call that asks
 * for them, and recording engines are set up before the print they record.
 */
#include "absence/fravaer_dag_statistik.h"
#include "absence/fravaers_kontrol.h"
#include "absence/fravaers_rapport_guide.h"
#include "absence/fravaers_rapport_rules.h"
#include "absence/fravaers_rapporter.h"
#include "absence/tests/absence_fixture.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "printing/engine/recording_engine.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

using absence::TFravaersArt;

TEST(FravaersRapportRules, TeacherTextAndMonthYear)
{
    const struct
    {
        const char *initialer, *navn, *expected;
    } teachers[] = {
        {"AH", "Anne Holm", "[AH] Anne Holm"},
        {"", "Anne Holm", ""},
        {"AH", "", ""},
        {"", "", ""},
    };
    for (const auto &c : teachers)
        EXPECT_EQ(
            absence::KlasseLaererTekst(QString::fromUtf8(c.initialer), QString::fromUtf8(c.navn)),
            QString::fromUtf8(c.expected))
            << c.initialer << "/" << c.navn;

    // Months from August on lie in the year the school year starts in, the earlier ones in the
    // next. February of 2008/09 thus ends on 28 February 2009, not on the leap day of 2008.
    EXPECT_EQ(absence::MaanedensAar(2008, 10), 2008);
    EXPECT_EQ(absence::MaanedensAar(2008, 8), 2008);
    EXPECT_EQ(absence::MaanedensAar(2008, 3), 2009);
    EXPECT_EQ(absence::MaanedensAar(2008, 7), 2009);
    EXPECT_EQ(absence::MaanedensSidsteDag(2008, 2), QDate(2009, 2, 28));
}

// Checks the small rules that the reports and the wizard build on: valid periods, the list of
// levels, percentages and progress.
TEST(FravaersRapportRules, PeriodLevelsPercentagesAndProgress)
{
    const struct
    {
        QDate from, to;
        const char *expected;
    } periods[] = {
        {QDate(2026, 7, 15), QDate(2026, 8, 15), "Fra- og tildato skal være i samme skoleår."},
        {QDate(2026, 10, 1), QDate(2026, 9, 1), "Tildato må ikke være mindre end fradato."},
        {QDate(2026, 8, 1), QDate(2027, 7, 31), ""},
        {QDate(2026, 9, 1), QDate(2026, 9, 1), ""},
    };
    for (const auto &c : periods)
        EXPECT_EQ(absence::ValiderPeriode(c.from, c.to), QString::fromUtf8(c.expected))
            << c.from.toString().toStdString();

    // One flag for each level from 0 to 10. Ticking all of them and ticking none both give no
    // list, so the list alone cannot tell these two cases apart.
    QList<bool> all(11, true);
    EXPECT_EQ(absence::TrinListe(all), QString());
    QList<bool> ten = all;
    ten[4] = false;
    EXPECT_EQ(absence::TrinListe(ten), QStringLiteral("0,1,2,3,5,6,7,8,9,10"));
    EXPECT_EQ(absence::TrinListe(QList<bool>(11, false)), QString());

    EXPECT_EQ(absence::ProcentTekst(absence::FravaerProcent(10, 200)), QStringLiteral("5"));
    // A base of 0 or less gives -1 as a marker for "cannot be calculated" instead of dividing. The
    // day statistics further down print this same -1.
    EXPECT_EQ(absence::FravaerProcent(10, 0), -1.0);
    EXPECT_EQ(absence::FravaerProcent(0, -1), -1.0);
    EXPECT_EQ(absence::FravaerProcent(1, 400), 0.25);

    // 12.5 and 37.5 go to the even neighbour.
    const int progress[][3] = {{1, 4, 25}, {4, 4, 100}, {1, 8, 12}, {3, 8, 38}, {0, 0, 0}};
    // The last entry has a total of 0 and must give 0 without dividing.
    for (const auto &p : progress)
        EXPECT_EQ(absence::ProgressHalvesToEven(p[0], p[1]), p[2]) << p[0] << "/" << p[1];
}

// The ids and levels become part of the SQL text, while the dates are bound as parameters. The
// builder therefore has to refuse whatever is no list of whole numbers, and a selection kind
// outside 0 to 2, before it puts the text together.
TEST(FravaersRapportRules, StatementRefusesListsThatAreNoWholeNumbers)
{
    const struct
    {
        const char *ids, *trin;
        int kind;
    } bad[] = {
        {"", "", 0},    {"101;DELETE", "", 0}, {"101", "3 OR 1=1", 2},
        {"1.5", "", 1}, {"101", "", 3},        {"101", "", -1},
    };
    for (const auto &c : bad)
        EXPECT_THROW(absence::FravaersRapportSql({TFravaersArt::Dag,
                                                  QString::fromUtf8(c.ids),
                                                  QString::fromUtf8(c.trin),
                                                  c.kind,
                                                  {}}),
                     std::invalid_argument)
            << c.ids << "/" << c.trin;
}

// The demo databases, signed in at the demo school (Skovbakkeskolen) in 2026/27.
class FravaersRapporterTest : public absencetests::DemoSchoolTest
{
protected:
    // The base SetUp has to come first, because the line after it writes into the school object of
    // the signed-in user.
    void SetUp() override
    {
        DemoSchoolTest::SetUp();
        Bruger().Skole->KommuneId = 751;
    }

    // Reads through the application's own read transaction and ends it afterwards, so that the
    // next count starts a new one and can see what was committed in between.
    int count(const QString &sql)
    {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
        q.execQuery();
        const int n = q.field(0).asInteger();
        q.close();
        dm.pFIBTransactionRead.commit();
        return n;
    }

    // The records of a report run, each its fields.
    QList<report::RecordedEvent> rowsOf(report::Recording &r)
    {
        // A recording also holds print, box and field events; the start of the line tells the rows
        // from them.
        QList<report::RecordedEvent> out;
        for (const report::RecordedEvent &e : r.events)
            if (e.line.startsWith(QLatin1String("row ")))
                out << e;
        return out;
    }

    // Takes the messages in place of real windows, so tests can queue the ones they expect or look
    // at those shown.
    tests::ScriptedDialogs dialogs;
};

// Every kind and selection kind runs on the demo database; the records are those the conditions
// of the table let through.
TEST_F(FravaersRapporterTest, TheReportStatementOfEveryKindRunsAndSelectsItsRows)
{
    const struct
    {
        TFravaersArt art;
        // Kinds 0 and 1 read the ids as classes or teams, kind 2 as schools. The levels in trin
        // are used here with kind 2 alone.
        int kind;
        const char *ids, *trin;
        const char *mustHave, *mustNotHave;
        int records; // -1: not counted
    } cases[] = {
        // 1.A of Nord: Alma's three days and a record for the pupil who left without any;
        // Bertil is in 2.A.
        {TFravaersArt::Dag, 0, "1101", "", "H.STAMKLASSE = 1", "FRAVAER_INDSTILLING", 4},
        {TFravaersArt::Dag, 1, "1101", "", "LEFT JOIN ADRESSE", "STAMKLASSE", 4},
        // Nord by levels: 1.A and 2.A register by day; level 2 alone is Bertil's day.
        {TFravaersArt::Dag, 2, "12", "", "FI.FRAVAER_TYPE = 1", "H.KLASSETRIN IN", 5},
        {TFravaersArt::Dag, 2, "12", "2", "H.KLASSETRIN IN", "", 1},
        // Syd registers by lesson, has no UDVIDETFRAVAER row and is reported all the same.
        {TFravaersArt::Lektion, 2, "13", "", "FI.FRAVAER_TYPE = 0", "STAMKLASSE", 2},
        {TFravaersArt::Lektion, 0, "1103", "", "ORDER BY S.SKOLENAVN, S.SKOLEKODE, H.BETEGNELSE",
         "STAMKLASSE", 2},
        // Tysk 7: Emma's German lesson belongs to the team; Freja has none.
        {TFravaersArt::Lektion, 1, "104", "", "TF.KORT_BETEGNELSE = 'TIL'", "", 2},
        // 7.B by month: the demo's four month rows plus the pupils without any.
        {TFravaersArt::Maaned, 0, "103", "", "LEFT JOIN TFRAVAR_MAANED", "ADRESSE", -1},
        {TFravaersArt::Maaned, 1, "103", "", "H.STAMKLASSE = 1", "", -1},
        {TFravaersArt::Maaned, 2, "1", "7,8", "FI.FRAVAER_TYPE = 2", "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, selection %2, ids %3")
                         .arg(int(c.art))
                         .arg(c.kind)
                         .arg(QString::fromUtf8(c.ids))
                         .toStdString());
        const QString sql = absence::FravaersRapportSql(
            {c.art, QString::fromUtf8(c.ids), QString::fromUtf8(c.trin), c.kind, {}});
        EXPECT_TRUE(sql.contains(QString::fromUtf8(c.mustHave))) << sql.toStdString();
        // A blank entry means there is nothing to exclude. The guard is needed because every
        // string contains the empty one, so the check would fail.
        if (*c.mustNotHave)
            EXPECT_FALSE(sql.contains(QString::fromUtf8(c.mustNotHave))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("LEFT JOIN TSCHOOLSETTINGS")));
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
        q.setParam(QStringLiteral("FRA_DATO"), QDate(2026, 8, 1));
        q.setParam(QStringLiteral("TIL_DATO"), QDate(2026, 12, 31));
        // The month statement is run without a work date; the day and lesson statements take one.
        if (c.art != TFravaersArt::Maaned)
            q.setParam(QStringLiteral("WORKDATE"), QDate(2026, 12, 1));
        int n = 0;
        for (q.execQuery(); !q.eof(); q.next())
            ++n;
        q.close();
        if (c.records >= 0)
            EXPECT_EQ(n, c.records);
        else
            EXPECT_GT(n, 0);
    }
}

// Five of the twenty pupils have absence and fifteen have none. The report must give a row per
// registered day for the five and one row without a date for each of the others, 15 + 15 in all.
TEST_F(FravaersRapporterTest, AClassOfTwentyGivesARecordPerRegistrationAndOneForEachOfTheOthers)
{
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
                "FRA_KLASSETRIN, KLASSESPOR) VALUES (53100, 102, '4.T', 1, 4, 4, 'T')");
    // The running number is padded to two digits, which keeps the CPRNR at ten digits and
    // different for each pupil. Person and enrolment share the same id.
    for (int i = 0; i < 20; ++i) {
        const int id = 53100 + i;
        school.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES "
                                   "(%1, 'Elev', 'Nr%2', '01011600%3')")
                        .arg(id)
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i, 2, 10, QLatin1Char('0')));
        school.exec(QStringLiteral("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                                   "ELEVTYPE, ELEVNUMMER) VALUES (%1, %1, 53100, '2026-08-01', "
                                   "1, %2)")
                        .arg(id)
                        .arg(i + 1));
    }
    // Five pupils with 1 to 5 days each; the second pupil's 2 October twice.
    int regId = 53100;
    // Pupil number i gets the days 1 to i + 1 of October, which makes 1 + 2 + 3 + 4 + 5 = 15 rows
    // with the ids 53100 to 53114. The extra row below uses 53199 to stay clear of them.
    for (int i = 0; i < 5; ++i)
        for (int d = 0; d <= i; ++d)
            school.exec(QStringLiteral("INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID) "
                                       "VALUES (%1, %2, '2026-10-%3', 3)")
                            .arg(regId++)
                            .arg(53100 + i)
                            .arg(d + 1, 2, 10, QLatin1Char('0')));
    // The second pupil already has 2 October from the loop, so the report must fold the two
    // registrations into one row.
    school.exec("INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID) VALUES (53199, 53101, "
                "'2026-10-02', 3)");

    tests::RecordingEngines engines;
    // Both answers are queued before the print call, which asks for a template and for the options
    // while it runs.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintDagsFravaersRapport(nullptr, QStringLiteral("53100"), QString(), 0, QDate(2026, 8, 1),
                             QDate(2026, 12, 31));
    const QList<report::RecordedEvent> rows = rowsOf(engines.last());
    int withDate = 0, empty = 0;
    for (const report::RecordedEvent &r : rows) {
        (r.value("DATO").isEmpty() ? empty : withDate)++;
        EXPECT_EQ(r.value("Elevdage"), "-1") << "no base calendar answers";
        EXPECT_EQ(r.value("BETEGNELSE"), "4.T");
    }
    EXPECT_EQ(withDate, 15) << "1 + 2 + 3 + 4 + 5, the doubled day once";
    EXPECT_EQ(empty, 15);
    EXPECT_TRUE(dialogs.shown().empty()) << "a missing calendar is no message";

    const report::Recording &r = engines.last();
    bool periodSet = false;
    // The period and the level are read from the header values of the print event. With several
    // such events the last one decides.
    for (const report::RecordedEvent &e : r.events)
        if (e.line.startsWith(QLatin1String("print -> ")))
            periodSet = e.value("Sidehoved.Fradato") == "20260801" &&
                        e.value("Sidehoved.Tildato") == "20261231" &&
                        e.value(QStringLiteral("Udskrift.FraværsNiveau")) == "0";
    EXPECT_TRUE(periodSet);
}

// Shows that one pupil whose days cannot be counted does not stop the report: the rows are printed
// with -1, the others keep their counts, and the message comes once at the end.
TEST_F(FravaersRapporterTest, PupilDaysThatCannotBeCountedAreNamedOnceAfterTheRun)
{
    // Enrolled in this year's 3.A since last school year: the enrolment's part of the period
    // ends before it starts, and the count refuses it.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (53150, 'Tove', "
                "'Tidlig', '0202160000')");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVTYPE) VALUES (53150, "
                "53150, 102, '2025-08-01', 1)");
    // Two registered days give two rows for the same pupil, which is what makes the single message
    // worth checking.
    for (int d : {5, 6})
        school.exec(QStringLiteral("INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID) VALUES "
                                   "(%1, 53150, '2026-10-0%2', 3)")
                        .arg(53150 + d)
                        .arg(d));
    // Supplies the calendar for this run and has to exist before the print. In the test of the
    // class of twenty there is none, and every row there has -1 pupil days.
    tests::CprSmsServer server;
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintDagsFravaersRapport(nullptr, QStringLiteral("102"), QString(), 0, QDate(2026, 8, 1),
                             QDate(2026, 12, 31));
    int tove = 0, counted = 0;
    for (const report::RecordedEvent &r : rowsOf(engines.last())) {
        if (r.value("CPRNR") == "0202160000") {
            ++tove;
            EXPECT_EQ(r.value("Elevdage"), "-1");
        } else if (r.value("Elevdage").toInt() > 0) {
            ++counted;
        }
    }
    EXPECT_EQ(tove, 2);
    EXPECT_GT(counted, 0) << "the others' days come from the calendar";
    // Stops the test if there is no message, since the checks below read the first one. Its text
    // starts with the error and ends with the pupil's CPRNR on a line of its own.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("Fejl ved beregning af elevdage: Fradato ("))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith("\n0202160000"))
        << dialogs.shown()[0].text.toStdString();
}

// A selection without ids, even one holding a space, returns quietly, while an unknown statistics
// kind is an error of the caller and throws.
TEST_F(FravaersRapporterTest, EmptySelectionsAndUnknownKindsPrintNothing)
{
    tests::RecordingEngines engines;
    PrintMaanedsFravaersRapport(nullptr, QString(), QString(), 0, QDate(2026, 8, 1),
                                QDate(2026, 12, 31));
    PrintDagsFravaersRapport(nullptr, QStringLiteral(" "), QString(), 2, QDate(2026, 8, 1),
                             QDate(2026, 12, 31));
    PrintFravaersStatistik(nullptr, QString(), 2, QDate(2026, 8, 1), QDate(2026, 12, 31));
    // The failure after the call is reached when nothing was thrown. A try block is used because
    // the text of the exception is checked too, not just its type.
    try {
        PrintFravaersStatistik(nullptr, QStringLiteral("1"), 3, QDate(2026, 8, 1),
                               QDate(2026, 12, 31));
        ADD_FAILURE() << "kind 3 printed";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Ukendt fravaerstype (3)");
    }
    EXPECT_TRUE(engines.recordings().isEmpty());
}

// Kind 1 counts by day, 0 by lesson and 2 by month. Each case names a school that registers in
// that way, so its classes appear in the result.
TEST_F(FravaersRapporterTest, StatisticsOfEachKindPrintTheClassesOfThatKind)
{
    const struct
    {
        int kind;
        const char *ids;
        const char *klasse;
        const char *field;
        const char *value;
    } cases[] = {
        {1, "12", "1.A", "Antal_S", "1"},     {1, "12", "1.A", "Antal_U", "1"},
        {0, "13", "1.S", "Antal_S", "1"},     {2, "1", "7.B", "Antal_S", "5"},
        {2, "1", "7.B", "Antal_Elever", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // New engines for each case, so the last recording belongs to the print just made.
        tests::RecordingEngines engines;
        printDialogs.answerOptions(2);
        PrintFravaersStatistik(nullptr, QString::fromUtf8(c.ids), c.kind, QDate(2026, 8, 1),
                               QDate(2026, 12, 31));
        const QList<report::RecordedEvent> rows = rowsOf(engines.last());
        // Points into rows, which lives as long as the pass through the loop. The assertion below
        // ends the test before a null pointer could be used.
        const report::RecordedEvent *row = nullptr;
        for (const report::RecordedEvent &r : rows)
            if (r.value("Klassebetegnelse") == QString::fromUtf8(c.klasse))
                row = &r;
        ASSERT_TRUE(row) << c.klasse;
        EXPECT_EQ(row->value(QString::fromUtf8(c.field)), QString::fromUtf8(c.value));
    }
}

// Takes the same table through three states: closed, open without rows, and filled. The first two
// must be refused with different messages before anything is printed.
TEST_F(FravaersRapporterTest, OverviewPrintsTheRowsWithProgressAndEndsItsTable)
{
    memtable::MemTable data;
    data.addField(QStringLiteral("KLASSE"), memtable::FieldType::String);
    data.addField(QStringLiteral("KLASSELARER"), memtable::FieldType::String);
    // Adds the 24 columns M1 to M12 and G1 to G12, which the report prints as Måned and Godkendt
    // with the same numbers.
    for (const char *p : {"M", "G"})
        for (int m = 1; m <= 12; ++m)
            data.addField(QLatin1String(p) + QString::number(m), memtable::FieldType::Integer);
    try {
        PrintFravaersKontrolOversigt(nullptr, data, 1);
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Dataset is not active");
    }
    data.open();
    try {
        PrintFravaersKontrolOversigt(nullptr, data, 1);
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Der er ingenting at udskrive");
    }
    // September gets 1 as its M value and 0 as its G value, so a mix-up of the two column groups
    // would show in the printed row.
    for (const char *k : {"0.A", "3.A", "7.B", "9.C"}) {
        data.append();
        data.setFieldValue(QStringLiteral("KLASSE"), QString::fromUtf8(k));
        data.setFieldValue(QStringLiteral("M9"), 1);
        data.setFieldValue(QStringLiteral("G9"), 0);
        data.post();
    }
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    PrintFravaersKontrolOversigt(nullptr, data, 1);
    report::Recording &r = engines.last();
    QStringList boxes;
    for (const QString &line : r.lines())
        if (line.startsWith(QLatin1String("box text \"Udskriver...\"")))
            boxes << line.section(u' ', -1);
    EXPECT_EQ(boxes, QStringList({"25", "50", "75", "100"}));
    const QList<report::RecordedEvent> rows = rowsOf(r);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].value("Klasse"), "3.A");
    EXPECT_EQ(rows[1].value(QStringLiteral("Måned9")), "1");
    EXPECT_EQ(rows[1].value(QStringLiteral("Godkendt9")), "0");
    bool ended = false;
    for (const QString &line : r.lines())
        ended = ended || line.startsWith(QLatin1String("fields end"));
    EXPECT_TRUE(ended) << r.lines().join(u'\n').toStdString();
}

// Runs the school and the class version through their common base. Without a calendar the pupil
// days come out as 0, and a percentage of 0 days cannot be calculated, so it is printed as -1.
TEST_F(FravaersRapporterTest, DayStatisticsGiveZeroPupilDaysAndMinusOneWithoutACalendar)
{
    for (bool perClass : {false, true}) {
        SCOPED_TRACE(perClass);
        tests::RecordingEngines engines;
        printDialogs.answerOptions(2);
        std::unique_ptr<TUdskriftFravaerDagStatistik> p;
        if (perClass)
            p = std::make_unique<TUdskriftFravaerDagKlasseStatistik>(nullptr);
        else
            p = std::make_unique<TUdskriftFravaerDagSkoleStatistik>(nullptr);
        p->SetSkoleIds(QStringLiteral("12,1"));
        p->FraDato = QDate(2026, 8, 1);
        p->TilDato = QDate(2026, 12, 31);
        p->Print();
        const QList<report::RecordedEvent> rows = rowsOf(engines.last());
        const report::RecordedEvent *nord = nullptr;
        // The school version has one row per school, so the class is compared in the class version
        // alone.
        for (const report::RecordedEvent &r : rows)
            if (r.value("Skole.Skolekode") == "751012" &&
                (!perClass || r.value("Klasse.Betegnelse") == "1.A"))
                nord = &r;
        ASSERT_TRUE(nord);
        EXPECT_EQ(nord->value("Elevdage"), "0");
        // Class 1.A has one S day and two pupils in the period. The school figures also take in
        // 2.A, with one more of each, which gives 2 and 3.
        EXPECT_EQ(nord->value("Fravaer.Dage.S"), perClass ? "1" : "2");
        EXPECT_EQ(nord->value("Fravaer.Procent.S"), "-1");
        EXPECT_EQ(nord->value("Fravaer.Procent.Total"), "-1");
        EXPECT_EQ(nord->value(QStringLiteral("Udskrift.FraværsNiveau")), "1");
        EXPECT_EQ(nord->value("EleverIPeriode"), perClass ? "2" : "3");
    }
}

// Builds a school year of its own with two classes, then ticks and clears approvals through the
// grid and looks at the stored rows after each step. At the end a trigger makes a write fail, to
// show what happens to the row being edited.
TEST_F(FravaersRapporterTest, TickingAMonthApprovesItAndClearingItWithdrawsTheApproval)
{
    school.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT, STARTDATO, "
                "SLUTDATO) VALUES (53100, 1, 2008, '2008/09', 0, '2008-08-01', '2009-07-31')");
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR) "
                "VALUES (53100, 53100, '5.X', 1, 5, 'X')");
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR) "
                "VALUES (53101, 53100, '6.X', 1, 6, 'X')");
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (53100, 'Ole', "
                "'Gammel', '0101980000')");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE) "
                "VALUES (53100, 53100, 53100, '2008-08-01', '2009-07-31', 1)");
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (53101, 'Oda', "
                "'Kort', '0101970000')");
    // The class's one pupil is enrolled for October alone. September therefore has nobody to
    // report on and must stay NULL, which is different from the 0 of a class with pupils but no
    // absence.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE) "
                "VALUES (53101, 53101, 53101, '2008-10-01', '2008-10-31', 1)");
    school.exec("INSERT INTO TLARER (ID, INITIALER, FORNAVN, EFTERNAVN, AKTIV, SLETTET, SKOLEID) "
                "VALUES (53100, 'OK', 'Olga', 'Klausen', 1, 0, 1)");
    school.exec("INSERT INTO TLARER (ID, INITIALER, FORNAVN, EFTERNAVN, AKTIV, SLETTET, SKOLEID) "
                "VALUES (53101, NULL, 'Ib', 'Uden', 1, 0, 1)");
    school.exec("INSERT INTO THOLDTILLARER (ID, HOLDID, LARERID, PRIMAER) VALUES (53100, 53100, "
                "53100, 1)");
    school.exec("INSERT INTO THOLDTILLARER (ID, HOLDID, LARERID, PRIMAER) VALUES (53101, 53101, "
                "53101, 1)");
    school.exec("INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID) VALUES (53100, 53100, "
                "'2008-10-14', 3)");
    // Set before the window opens, because the classes to load are chosen by the school year of
    // the signed-in user.
    Bruger().Skoleaar = 2008;

    TfrmFravarsKontrol window(nullptr);
    window.Open();
    EXPECT_TRUE(window.findChild<QWidget *>("pnlAfdeling")->isHidden());
    memtable::MemTable &data = window.Data();
    ASSERT_EQ(data.recordCount(), 2);
    // Moves the table to the class, and the values below are read from that current row. If the
    // class were not found they would come from another row, so the test stops here.
    ASSERT_TRUE(data.locate(QStringLiteral("HOLDID"), 53100));
    EXPECT_EQ(data.fieldValue(QStringLiteral("KLASSELARER")).toString(), "[OK] Olga Klausen");
    // October holds the one registered day; in September the pupil is enrolled without absence,
    // which gives 0.
    EXPECT_EQ(data.fieldValue(QStringLiteral("M10")).toInt(), 1);
    EXPECT_EQ(data.fieldValue(QStringLiteral("M9")).toInt(), 0);
    ASSERT_TRUE(data.locate(QStringLiteral("HOLDID"), 53101));
    EXPECT_EQ(data.fieldValue(QStringLiteral("KLASSELARER")).toString(), "")
        << "no initials, no teacher text";
    EXPECT_TRUE(data.fieldValue(QStringLiteral("M9")).isNull()) << "not listed in September";

    auto *grid = window.findChild<grid::GridView *>("cxgFravaersKontrol");
    ASSERT_TRUE(grid);
    // Ticks a cell the way a click does, by setting its check state through the model. It returns
    // false when the edit is refused and also when no row has the class.
    auto tick = [&](int holdId, const QString &field, bool on) {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            // The order of the rows on screen can differ from that of the data, so the row is
            // mapped to its source before the class id is read. The edit itself goes to the row on
            // screen.
            const QModelIndex source = grid->gridModel()->mapToSource(grid->model()->index(row, 0));
            if (grid->value(source.row(), QStringLiteral("HOLDID")).toInt() != holdId)
                continue;
            const QModelIndex cell = grid->model()->index(row, grid->columnOfField(field));
            return grid->model()->setData(cell, on ? Qt::Checked : Qt::Unchecked,
                                          Qt::CheckStateRole);
        }
        return false;
    };
    // Takes the calendar year and the month, not the school year.
    const QString approved = QStringLiteral(
        "SELECT COUNT(*) FROM FRAVAR_GODKENDT WHERE HOLD_ID = 53100 AND AAR = %1 AND MAANED = %2");
    ASSERT_TRUE(tick(53100, QStringLiteral("G10"), true));
    EXPECT_EQ(count(approved.arg(2008).arg(10)), 1);
    // March belongs to the second half of 2008/09, so the approval must be stored under 2009.
    ASSERT_TRUE(tick(53100, QStringLiteral("G3"), true));
    EXPECT_EQ(count(approved.arg(2009).arg(3)), 1);
    // Withdrawing October deletes that one approval, and March has to stay.
    ASSERT_TRUE(tick(53100, QStringLiteral("G10"), false));
    EXPECT_EQ(count(approved.arg(2008).arg(10)), 0);
    EXPECT_EQ(count(approved.arg(2009).arg(3)), 1);

    // A write that fails rolls back, reaches the user and leaves the row in editing.
    school.exec("CREATE EXCEPTION E_TEST_GODKENDT 'Godkendelsen kan ikke gemmes'");
    // From here on each new approval fails in the database, also the second attempt made when the
    // window closes.
    school.exec("CREATE TRIGGER T_TEST_GODKENDT FOR FRAVAR_GODKENDT ACTIVE BEFORE INSERT AS "
                "BEGIN EXCEPTION E_TEST_GODKENDT; END");
    EXPECT_FALSE(tick(53100, QStringLiteral("G11"), true));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("Godkendelsen kan ikke gemmes"));
    // The row stays in editing, so the tick is not lost and the table does not claim an approval
    // that was not stored.
    EXPECT_EQ(data.state(), memtable::MemTable::State::Edit);
    EXPECT_EQ(count(approved.arg(2008).arg(11)), 0);
    // Closing posts the row that is still being edited. The trigger is still active, so a second
    // message appears.
    window.done(0);
    EXPECT_EQ(dialogs.shown().size(), 2u) << "closing tries the pending row again";
    // Puts back the school year changed above, since Bruger() lives on after the window.
    Bruger().Skoleaar = 2026;
}

// A main school gets a list with itself first and its departments after it. Choosing an entry
// loads that school's classes into the table.
TEST_F(FravaersRapporterTest, AMainSchoolShowsItsDepartmentsAndLoadsTheChosenOne)
{
    Bruger().AktuelSkoleId = 11;
    Bruger().Skole = std::make_unique<TSkole>(11);
    // Set by hand before the window opens, as the panel with the departments depends on it.
    Bruger().Skole->Hovedskole = true;
    TfrmFravarsKontrol window(nullptr);
    window.Open();
    auto *list = window.findChild<QListWidget *>("lstAfdelinger");
    EXPECT_FALSE(window.findChild<QWidget *>("pnlAfdeling")->isHidden());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(window.ShownSkoleId(), 11);
    // Changing the row reloads the table, so the class is looked up after this line. Class 1101
    // belongs to school 12 and not to the main school.
    list->setCurrentRow(1);
    EXPECT_EQ(window.ShownSkoleId(), 12);
    memtable::MemTable &data = window.Data();
    ASSERT_TRUE(data.locate(QStringLiteral("HOLDID"), 1101));
    EXPECT_EQ(data.fieldValue(QStringLiteral("KLASSELARER")).toString(), "[LN] Lene Nord");
    // September is approved. November has absence but no approval, so M11 is 1 while G11 stays 0.
    EXPECT_EQ(data.fieldValue(QStringLiteral("G9")).toInt(), 1);
    EXPECT_EQ(data.fieldValue(QStringLiteral("G11")).toInt(), 0);
    EXPECT_EQ(data.fieldValue(QStringLiteral("M11")).toInt(), 1);
}

// No class is ticked in any of the three attempts, yet the first two complain about the period.
// This fixes the order of the checks: school year, order of the dates, then the selection.
TEST_F(FravaersRapporterTest, WizardChecksPeriodAndSelectionBeforeAnythingPrints)
{
    tests::RecordingEngines engines;
    TfrmFravaersRapportGuide guide(nullptr);
    guide.Prepare();
    auto *pages = guide.findChild<QTabWidget *>("pcGuide");
    EXPECT_EQ(pages->currentIndex(), 0);
    // An ordinary school starts on the page with its classes, and page 2 is kept for main schools.
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_TRUE(pages->isTabVisible(4));

    guide.findChild<shell::DateEdit *>("deFra")->setValue(QDate(2026, 7, 15));
    guide.findChild<shell::DateEdit *>("deTil")->setValue(QDate(2026, 8, 15));
    // The expected message is queued before Print, which shows it while it runs.
    dialogs.expectError("Fra- og tildato skal være i samme skoleår.");
    guide.Print(1);
    guide.findChild<shell::DateEdit *>("deFra")->setValue(QDate(2026, 9, 15));
    guide.findChild<shell::DateEdit *>("deTil")->setValue(QDate(2026, 9, 1));
    dialogs.expectError("Tildato må ikke være mindre end fradato.");
    guide.Print(1);
    // Mends the end date alone; 15 September to 1 December is a valid period, so the check of the
    // classes is reached.
    guide.findChild<shell::DateEdit *>("deTil")->setValue(QDate(2026, 12, 1));
    dialogs.expectMessage("Du skal vælge mindst én klasse!", shell::MessageKind::Warning);
    guide.Print(1);
    dialogs.verifyAndClear();
    for (const auto &shown : dialogs.shown())
        EXPECT_EQ(shown.caption, "Fraværsrapport");
    EXPECT_TRUE(engines.recordings().isEmpty());
}

// The print buttons shown depend on how the ticked classes register absence, which is set per
// level on the signed-in school.
TEST_F(FravaersRapporterTest, WizardButtonsFollowTheTickedClassesAndTheMonthRule)
{
    // Levels up to the first limit register by lesson, those up to the second by day and the rest
    // by month. With 0 and 10, level 0 is by lesson and 1 to 10 by day; with -1 twice, all eleven
    // levels are by month.
    auto setKinds = [](int lessonUpTo, int dayUpTo) {
        TFravaerForTrinListe &list = Bruger().Skole->FravaerIndstillinger;
        list.Clear();
        for (int t = 0; t <= 10; ++t)
            list.Add({1, t, quint8(t <= lessonUpTo ? 0 : t <= dayUpTo ? 1 : 2)});
    };
    {
        // This wizard lives in its own block, so it is gone before the settings it was prepared
        // with are replaced.
        setKinds(-1, -1); // every level per month
        TfrmFravaersRapportGuide guide(nullptr);
        guide.Prepare();
        auto *list = guide.findChild<QListWidget *>("clbKlasser");
        ASSERT_GT(list->count(), 0);
        list->item(0)->setCheckState(Qt::Checked);
        EXPECT_FALSE(guide.findChild<QPushButton *>("btnUdskrivMaaned")->isHidden());
        EXPECT_TRUE(guide.findChild<QPushButton *>("btnUdskrivDag")->isHidden());
        EXPECT_TRUE(guide.findChild<QPushButton *>("btnUdskrivLektion")->isHidden());
    }
    setKinds(0, 10); // 0.A by lesson, the others by day
    TfrmFravaersRapportGuide guide(nullptr);
    guide.Prepare();
    auto *list = guide.findChild<QListWidget *>("clbKlasser");
    auto *lektion = guide.findChild<QPushButton *>("btnUdskrivLektion");
    auto *dag = guide.findChild<QPushButton *>("btnUdskrivDag");
    auto *maaned = guide.findChild<QPushButton *>("btnUdskrivMaaned");
    // The text of an entry ends with its kind of absence, and the loop below uses that to tick the
    // classes that register by day.
    EXPECT_TRUE(list->item(0)->text().endsWith(" Lektionsfravær"));
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().endsWith(QStringLiteral(" Dagsfravær")))
            list->item(i)->setCheckState(Qt::Checked);
    EXPECT_FALSE(dag->isHidden());
    EXPECT_TRUE(lektion->isHidden());
    EXPECT_TRUE(maaned->isHidden());
    auto *pages = guide.findChild<QTabWidget *>("pcGuide");
    // Leaving the page and coming back must not bring up buttons for kinds that no ticked class
    // uses.
    pages->setCurrentIndex(4);
    pages->setCurrentIndex(0);
    EXPECT_TRUE(lektion->isHidden());
    // A class by lesson joins those by day, so its button is added and the other one stays.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(lektion->isHidden());
    EXPECT_FALSE(dag->isHidden());
}

// A school without the chosen kind is left out and named in a message. If others remain the report
// is printed for them, and if none remain nothing is printed.
TEST_F(FravaersRapporterTest, StatisticsPagesLeaveOutSchoolsWithoutTheKindAndSayWhich)
{
    Bruger().AktuelSkoleId = 11;
    Bruger().Skole = std::make_unique<TSkole>(11);
    Bruger().Skole->Hovedskole = true;
    // Loads the departments before the wizard is prepared, as they are the schools its statistics
    // pages offer.
    Bruger().Skole->LoadAfdelinger();
    TfrmFravaersRapportGuide guide(nullptr);
    guide.Prepare();
    auto *pages = guide.findChild<QTabWidget *>("pcGuide");
    // A main school starts on the school page, and the page with the classes is hidden.
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_FALSE(pages->isTabVisible(0));
    pages->setCurrentIndex(4);
    auto *grid = guide.findChild<grid::GridView *>("cxgSkolerStatistikKlasser");
    ASSERT_EQ(grid->model()->rowCount(), 2);

    {
        // Syd registers no day absence: named and left out, Nord printed per class.
        tests::RecordingEngines engines;
        // Nord and Syd are both selected, so the message and the print belong to the same call;
        // the answer for the options and the expected message must both be ready.
        printDialogs.answerOptions(2);
        grid->selectAllRows();
        dialogs.expectMessage(QStringLiteral("Disse skolekoder har ikke den ønskede fraværstype og "
                                             "er ikke med i statistikken\n751013"),
                              shell::MessageKind::Information);
        guide.Print(1);
        dialogs.verifyAndClear();
        QStringList schools;
        for (const report::RecordedEvent &r : rowsOf(engines.last()))
            schools << r.value("Skole.Skolekode") + u' ' + r.value("Klasse.Betegnelse");
        EXPECT_EQ(schools, QStringList({"751012 1.A", "751012 2.A"}));
    }
    // Syd alone: nothing is left and nothing prints.
    tests::RecordingEngines engines;
    // Replaces the selection of both schools with Syd, which registers by lesson and so has
    // nothing to give to a day statistic.
    grid->selectIds({QStringLiteral("13")});
    dialogs.expectMessage(
        QStringLiteral(" Ingen valgte skoler har den valgte fraværstype for statistikken."),
        shell::MessageKind::Information);
    guide.Print(1);
    // These engines were set up after the first print, so an empty list proves that the second
    // call printed nothing.
    EXPECT_TRUE(engines.recordings().isEmpty());
}

} // namespace
