/*
 * Tests the boarding school course calendar and what is drawn from it. The first group calls the
 * week rules directly: dates that pull each other along, refusals, the proposed next start, the
 * summary and the quarter list. The BoardingTest cases then work on two test databases through the
 * data module: they edit the calendar window inside its transaction, print to recording engines
 * whose rows can be read back, and write the quarterly report file.
 */
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exports/boarding/boarding_printouts.h"
#include "exports/boarding/course_calendar.h"
#include "exports/boarding/course_calendar_rules.h"
#include "exports/boarding/reporting.h"
#include "exports/codepage.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace boarding;

namespace {

// The number also serves as the id, whereas a default-constructed KursusUge has none and plays the
// part of an empty row.
KursusUge uge(int nr, QDate fra, QDate til, std::optional<int> kvartal = 3)
{
    KursusUge u;
    u.id = nr;
    u.ugenr = nr;
    u.fra = fra;
    u.til = til;
    u.kvartal = kvartal;
    u.ratenr = 8;
    return u;
}

// Setting one date past the other makes both equal. With 1 to 5 September, a start of the 10th
// gives the 10th to the 10th; with 1 to 10 September, a start of the 5th leaves the end alone.
TEST(KursusugeDatoer, OneDateMovesTheOtherAlong)
{
    const QDate sep5(2026, 9, 5), sep10(2026, 9, 10), sep1(2026, 9, 1);
    const struct
    {
        QDate fra, til;
        bool setStart;
        QDate value;
        QDate fraAfter, tilAfter;
    } cases[] = {
        {sep1, sep5, true, sep10, sep10, sep10}, // start after the end moves the end
        {QDate(), QDate(), true, sep5, sep5, sep5},
        {sep1, sep10, true, sep5, sep5, sep10}, // inside: nothing else moves
        {sep5, sep10, false, sep1, sep1, sep1}, // end before the start moves the start
        {QDate(), QDate(), false, sep5, sep5, sep5},
        {sep1, sep5, false, QDate(), sep1, QDate()}, // an emptied end leaves the start
    };
    for (const auto &c : cases) {
        KursusUge u = uge(1, c.fra, c.til);
        c.setStart ? SetStartDato(u, c.value) : SetSlutDato(u, c.value);
        EXPECT_EQ(u.fra, c.fraAfter) << c.value.toString().toStdString();
        EXPECT_EQ(u.til, c.tilAfter) << c.value.toString().toStdString();
    }
}

// School year 2026 includes 31 July 2027 but not 31 July 2026. A week's first and last day count
// as inside it: 14 August falls in week 1 and 17 August in week 2, while the weekend between them
// belongs to neither.
TEST(KursusugeDatoer, DatesOutsideTheYearOrInsideAnotherWeekAreRefused)
{
    const QList<KursusUge> uger{uge(1, {2026, 8, 10}, {2026, 8, 14}),
                                uge(2, {2026, 8, 17}, {2026, 8, 21}),
                                uge(3, {2026, 8, 24}, QDate())};
    const struct
    {
        // Index from 0 of the row being edited, which is left out of the comparison.
        int row;
        QDate dato;
        QString expected;
    } cases[] = {
        {2, {2027, 8, 2}, "Datoen ligger uden for skoleåret 2026"},
        {2, {2026, 7, 31}, "Datoen ligger uden for skoleåret 2026"},
        {2, {2026, 8, 17}, "Datoen ligger inden for datointervallet for uge 2"},
        {2, {2026, 8, 14}, "Datoen ligger inden for datointervallet for uge 1"},
        {1, {2026, 8, 18}, ""}, // its own week does not count
        {0, {2026, 8, 25}, ""}, // a week without an end date holds no interval
        {2, {2027, 7, 31}, ""},
        {2, QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatoAfvisning(uger, c.row, c.dato, 2026), c.expected)
            << c.dato.toString().toStdString();
}

TEST(KursusugeDatoer, TheEmptyRowsPickerProposesTheDayAfterThePreviousWeek)
{
    QList<KursusUge> uger{uge(1, {2026, 8, 10}, {2026, 8, 14}, 3), KursusUge(), KursusUge()};
    // Differs from the helper's default of 8, so a 9 in the proposal must come from the row above.
    uger[0].ratenr = 9;
    const auto forslag = ForeslaaStart(uger, 1);
    ASSERT_TRUE(forslag);
    // 15 August 2026 is a Saturday: the proposal is the next calendar day, not the next school
    // day.
    EXPECT_EQ(forslag->fra, QDate(2026, 8, 15));
    EXPECT_EQ(forslag->kvartal, 3);
    EXPECT_EQ(forslag->ratenr, 9);
    EXPECT_FALSE(ForeslaaStart(uger, 0)); // the first row
    EXPECT_FALSE(ForeslaaStart(uger, 2)); // the row before has no end date
    uger[1].fra = QDate(2026, 8, 17);
    EXPECT_FALSE(ForeslaaStart(uger, 1)); // it has a start date already
}

TEST(KursusugeOversigt, WholeWeeksAreRowsWithAnEndLessTheShortenedOne)
{
    QList<KursusUge> fem;
    for (int i = 0; i < 5; ++i)
        fem.append(
            uge(i + 1, QDate(2026, 8, 10).addDays(7 * i), QDate(2026, 8, 14).addDays(7 * i)));
    fem.append(KursusUge());
    // Five rows have an end and the sixth is empty: 5 - 1 = 4 with a shortened week, 5 without.
    // The period still runs to the end of the fifth week, 14 August plus 28 days.
    EXPECT_EQ(Opsummer(fem, true).antalHele, 4);
    EXPECT_EQ(Opsummer(fem, false).antalHele, 5);
    EXPECT_EQ(Opsummer(fem, true).fra, QDate(2026, 8, 10));
    EXPECT_EQ(Opsummer(fem, true).til, QDate(2026, 9, 11));
    const QList<KursusUge> ingen{KursusUge(), KursusUge()};
    // The deduction for the shortened week stops at zero.
    EXPECT_EQ(Opsummer(ingen, true).antalHele, 0);
    EXPECT_EQ(Opsummer(ingen, false).antalHele, 0);
    EXPECT_FALSE(Opsummer(ingen, true).fra.isValid());
    EXPECT_EQ(UgeDatoTekst(QDate()), "");
    EXPECT_TRUE(UgeDatoTekst(QDate(2026, 9, 10)).endsWith(" 10/09-2026"));
}

// Quarters keep the order of their first appearance, without repeats, and the ones not met follow
// in ascending order. So 3, 3, 4, 1, 2 gives 3, 4, 1, 2, and the 9 is dropped.
TEST(KvartalPunkter, TheCourseWeeksQuartersFirstThenTheMissing)
{
    const struct
    {
        QList<int> kvartaler;
        QStringList expected;
    } cases[] = {
        {{}, {"1. Kvartal", "2. Kvartal", "3. Kvartal", "4. Kvartal"}},
        {{3, 4, 1}, {"3. Kvartal", "4. Kvartal", "1. Kvartal", "2. Kvartal"}},
        {{3, 3, 4, 1, 2}, {"3. Kvartal", "4. Kvartal", "1. Kvartal", "2. Kvartal"}},
        {{2, 9}, {"2. Kvartal", "1. Kvartal", "3. Kvartal", "4. Kvartal"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KvartalPunkter(c.kvartaler), c.expected);
    EXPECT_EQ(KvartalAfPunkt("4. Kvartal"), 4);
    EXPECT_EQ(KvartalAfPunkt(""), 0);
    EXPECT_EQ(KvartalsrapportFilnavn(2026, 3), "Kvartalsrapport_2026_3.txt");
}

// The demo databases, signed in at the demo boarding school (Egå Efterskole, 3102) in 2026/27,
// whose 40 course weeks are stored with the last one shortened.
class BoardingTest : public tests::LogServiceTest
{
protected:
    enum : int { Efterskole = 3102 };

    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        shared.attach(dm.dbZOPShared);
        // Balanced by ReleaseSharedDb in TearDown, which comes before the base class shuts down.
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = Efterskole;
        b.AktuelSkoleKode = "751320";
        b.Skoleaar = 2026;
        b.Skole = std::make_unique<TSkole>(Efterskole);
        b.Skole->Skolekode = 751320;
        b.Skole->Skolenavn = QStringLiteral("Egå Efterskole");
        b.Skole->NavnLeder = QStringLiteral("Karen Kost");
        CountrySettings().Country = 0;
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        // The work date lives in the shared Bruger() and would otherwise carry over into later
        // tests.
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }

    // Reads a statement's single value as a number, so it also serves to fetch a flag further
    // down.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Counts a school's stored week rows for 2026. The cast is there because this method is const
    // while the database helper's query is not.
    int storedWeeks(int skole) const
    {
        return const_cast<tests::TestDatabase &>(school)
            .scalar(QStringLiteral("SELECT COUNT(*) FROM EFTERSKOLE_KALENDER_UGER WHERE "
                                   "SKOLE_ID = %1 AND SKOLEAR = 2026")
                        .arg(skole))
            .toInt();
    }
    static QString label(QWidget &w, const char *name)
    {
        return w.findChild<QLabel *>(name)->text();
    }
    // Filters on the short message, because the printouts are told apart by their title.
    QList<QJsonObject> records(const QString &message) const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["short_message"].toString() == message; });
    }

    // Both databases are declared before dm and so outlive it, as it is attached to them.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedSaveDialogs saveDialogs;
};

TEST_F(BoardingTest, TheCalendarShowsTheStoredWeeksThenEmptyRowsAndItsSummary)
{
    TfrmEfterskoleGrundkalender window(nullptr, dm.pFIBDatabase, Efterskole, 2026);
    EXPECT_EQ(window.windowTitle(), "Kursuskalender for skoleåret 2026/2027");
    auto &model = window.Model();
    // 40 stored weeks plus two empty rows. The empty ones have a null id but already carry their
    // number, hence 42 in the row with index 41.
    ASSERT_EQ(model.rowCount(), 42);
    EXPECT_EQ(model.week(0).fra, QDate(2026, 8, 10));
    EXPECT_EQ(model.week(39).til, QDate(2027, 6, 18));
    EXPECT_TRUE(model.week(40).id.isNull());
    EXPECT_EQ(model.week(41).ugenr, 42);
    // 40 weeks less the shortened one; without the tick the count is 40.
    EXPECT_EQ(label(window, "lblAntalHele"), "39");
    EXPECT_EQ(label(window, "lblFra"), UgeDatoTekst({2026, 8, 10}));
    EXPECT_EQ(label(window, "lblTil"), UgeDatoTekst({2027, 6, 18}));
    window.findChild<QCheckBox *>("chkAfkortet")->setChecked(false);
    EXPECT_EQ(label(window, "lblAntalHele"), "40");
    EXPECT_FALSE(model.flags(model.index(0, KursusugeModel::ColUgenr)) & Qt::ItemIsEditable);
}

// School 1 starts without a calendar. Rows posted here get an id at once but stay in the open
// transaction, so answering No removes the weeks as well as the calendar row.
TEST_F(BoardingTest, EditingRowsStoresThemAndNoOnClosingRollsEverythingBack)
{
    TfrmEfterskoleGrundkalender window(nullptr, dm.pFIBDatabase, 1, 2026);
    auto &model = window.Model();
    ASSERT_EQ(model.rowCount(), 42);
    EXPECT_EQ(label(window, "lblAntalHele"), "0");
    window.findChild<QCheckBox *>("chkAfkortet")->setChecked(true);
    // Ticking with no weeks must stay at 0 instead of showing -1.
    EXPECT_EQ(label(window, "lblAntalHele"), "0");

    // 10 September as the start of a week that ends on the 5th moves its end along.
    ASSERT_TRUE(model.setData(model.index(0, KursusugeModel::ColTil), QDate(2026, 9, 5)));
    ASSERT_TRUE(model.setData(model.index(0, KursusugeModel::ColFra), QDate(2026, 9, 10)));
    EXPECT_EQ(model.week(0).til, QDate(2026, 9, 10));
    model.setData(model.index(0, KursusugeModel::ColKvartal), "3");
    model.setData(model.index(0, KursusugeModel::ColRatenr), "9");
    ASSERT_TRUE(window.PostRow(0));
    EXPECT_FALSE(model.week(0).id.isNull());

    // The next row's picker starts the day after, with the quarter and month of the row before.
    EXPECT_EQ(model.proposeStart(1), QDate(2026, 9, 11));
    ASSERT_TRUE(model.setData(model.index(1, KursusugeModel::ColFra), QDate(2026, 9, 14)));
    EXPECT_EQ(model.week(1).kvartal, 3);
    // This row passes although its end was not set by hand: a start of 14 September moved the
    // empty end to the same day.
    ASSERT_TRUE(window.PostRow(1));
    // Two weeks with an end, less the shortened one.
    EXPECT_EQ(label(window, "lblAntalHele"), "1");

    // A date of the next school year is refused and not taken.
    dialogs.expectError("Datoen ligger uden for skoleåret 2026");
    EXPECT_FALSE(model.setData(model.index(2, KursusugeModel::ColFra), QDate(2027, 8, 2)));
    EXPECT_FALSE(model.week(2).fra.isValid());
    dialogs.verifyAndClear();

    dialogs.expectQuestion("Der er data som er ændret.\r\rSkal ændringerne gemmes?",
                           shell::Answer::No);
    window.findChild<QPushButton *>("btnAnnuller")->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Gem ændringer");
    EXPECT_EQ(dialogs.shown()[0].buttons, shell::Buttons::YesNoCancel);
    EXPECT_EQ(storedWeeks(1), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EFTERSKOLE_KALENDER WHERE SKOLE_ID = 1"), 0);
}

// The cases build on one another and must keep their order. Setting the start also fills the end,
// so the first complaint is about the quarter; with the quarter given, the month is next; with the
// month given, emptying the end leaves a start on its own.
TEST_F(BoardingTest, ARowMissingADateAQuarterOrAMonthIsNotStored)
{
    TfrmEfterskoleGrundkalender window(nullptr, dm.pFIBDatabase, 1, 2026);
    auto &model = window.Model();
    const struct
    {
        const char *message;
        std::function<void()> edit;
    } cases[] = {
        {"Kvartal skal udfyldes.",
         [&] { model.setData(model.index(0, KursusugeModel::ColFra), QDate(2026, 8, 10)); }},
        {"Periodiseringsmåned skal udfyldes.",
         [&] { model.setData(model.index(0, KursusugeModel::ColKvartal), "3"); }},
        {"Både fra- og tildato skal udfyldes.",
         [&] {
             model.setData(model.index(0, KursusugeModel::ColRatenr), "8");
             model.setData(model.index(0, KursusugeModel::ColTil), QDate());
         }},
    };
    for (const auto &c : cases) {
        c.edit();
        dialogs.expectError(c.message);
        EXPECT_FALSE(window.PostRow(0)) << c.message;
        dialogs.verifyAndClear();
        // A refused row stays marked as changed, so its values can be mended and posted again.
        EXPECT_TRUE(model.isChanged(0)) << c.message;
        EXPECT_EQ(storedWeeks(1), 0) << c.message;
    }
    // Mended, it is stored; Yes on closing commits it with the flag.
    model.setData(model.index(0, KursusugeModel::ColTil), QDate(2026, 8, 14));
    dialogs.expectQuestion("", shell::Answer::Yes);
    // No PostRow comes before this, so answering Yes has to store the pending row as well as
    // commit.
    window.findChild<QPushButton *>("btnAnnuller")->click();
    EXPECT_EQ(storedWeeks(1), 1);
    // A calendar row that does not exist could also read as 0, so the next check makes sure there
    // is one.
    EXPECT_EQ(count("SELECT AFKORTET_KURSUSUGE FROM EFTERSKOLE_KALENDER WHERE SKOLE_ID = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EFTERSKOLE_KALENDER WHERE SKOLE_ID = 1"), 1);
}

TEST_F(BoardingTest, TheCalendarPrintoutCountsTheStoredWeeks)
{
    // A stored week without an end date counts in the printout, not in the window.
    school.exec("INSERT INTO EFTERSKOLE_KALENDER_UGER (SKOLE_ID, SKOLEAR, FRA_DATO, KVARTAL, "
                "RATENR) VALUES (3102, 2026, '2027-06-21', 2, 6)");
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    TUdskriftKursuskalender udskrift(nullptr);
    udskrift.SkoleId = Efterskole;
    udskrift.Skoleaar = 2026;
    udskrift.Print();
    const report::Recording &r = engines.last();
    // The 40 demo weeks and the one inserted above; unlike the window, the printout has no empty
    // rows.
    ASSERT_EQ(r.rows().size(), 41);
    EXPECT_EQ(r.rows()[0].value("Kursusuge.Nr"), "1");
    EXPECT_EQ(r.rows()[0].value("Kursusuge.Startdato"), "20260810");
    EXPECT_EQ(r.rows()[40].value("Kursusuge.Slutdato"), "");
    ASSERT_FALSE(r.events.isEmpty());
    // The loop alone would pass if no event carried the summary values; found makes that case
    // fail.
    bool found = false;
    for (const report::RecordedEvent &e : r.events)
        if (!e.value("AntalHeleKursusuger").isEmpty()) {
            // 41 stored rows less the shortened one. The inserted week has no end, so the latest
            // end is still 18 June 2027.
            EXPECT_EQ(e.value("AntalHeleKursusuger"), "40");
            EXPECT_EQ(e.value("Afkortetkursusuge"), "1");
            EXPECT_EQ(e.value("MinDato"), "20260810");
            EXPECT_EQ(e.value("MaxDato"), "20270618");
            found = true;
        }
    EXPECT_TRUE(found);

    // A year without a calendar row: both figures 0 and no weeks.
    TUdskriftKursuskalender tom(nullptr);
    tom.SkoleId = Efterskole;
    tom.Skoleaar = 2027;
    printDialogs.answerOptions(2);
    tom.Print();
    EXPECT_TRUE(engines.last().rows().isEmpty());
    for (const report::RecordedEvent &e : engines.last().events) {
        if (!e.value("AntalHeleKursusuger").isEmpty()) {
            EXPECT_EQ(e.value("AntalHeleKursusuger"), "0");
        }
    }
}

// The amount for the quarter is the weekly rate times the weeks: 1475.50 x 10 = 14755.00 and
// 1250.00 x 10 = 12500.00.
TEST_F(BoardingTest, TheSupportPrintoutListsTheHighestWeeklySupportFirst)
{
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    TEfterskoleSUElevStotteUdskrift::CreateForQuarter(nullptr, dm.pFIBDatabase, 4, 2026)->Print();
    QStringList lines;
    for (const report::RecordedEvent &e : engines.last().rows())
        lines << QStringList{e.value("Person.Fornavn"), e.value("Støtte.Ugestøtte"),
                             e.value("Støtte.AntalUger"), e.value("Støtte.KvartalStøtte")}
                     .join('|');
    // Frida has the higher rate; Carl and Dina the same, by first name. Ten weeks in the fourth.
    EXPECT_EQ(lines, (QStringList{"Frida|1475.50|10|14755.00", "Carl|1250.00|10|12500.00",
                                  "Dina|1250.00|10|12500.00"}));
    const auto found = records("Udskrift af Efterskole ElevStøtte");
    ASSERT_EQ(found.size(), 1);
    // The persons come in ascending CPR order here, not in the order printed.
    EXPECT_EQ(persons(found[0]), (QStringList{"0106104018", "0505114000", "2412104008"}));
}

// The week columns follow the stored calendar: 40 weeks with the last shortened give 39 whole and
// 1 shortened. Starting in the week of 28 September skips the seven weeks from 10 August, so 39 -
// 7 = 32 whole weeks remain.
TEST_F(BoardingTest, ThePupilListOfFreeBoardingSchools)
{
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    TUdskriftElevlisteFrieKostskoler(nullptr).Print();
    const auto rows = engines.last().rows();
    ASSERT_EQ(rows.size(), 3);
    QStringList lines;
    for (const report::RecordedEvent &e : rows)
        lines << QStringList{e.value("Person.Navn"),
                             e.value("Tilskud"),
                             e.value("Elevtype.Kostelev"),
                             e.value("Elevtype.Dagelev"),
                             e.value("Statsborgerskab.Dansk"),
                             e.value("Statsborgerskab.Sidestillet"),
                             e.value("Tilskudsuger.Hele"),
                             e.value("Tilskudsuger.Afkortede"),
                             e.value("Dato.Start"),
                             e.value("Dato.Slut")}
                     .join('|');
    // Frida came on 1 October: her first week is the one of 28 September.
    EXPECT_EQ(lines, (QStringList{"Carl Kost|X|X||X||39|1|20260810|20270618",
                                  "Dina Kost|X|X|||X|39|1|20260810|20270618",
                                  "Frida Tidligere|X||X|X||32|1|20261001|20270618"}));
    const auto found = records("Udskrift af Elevliste FrieKostskoler");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]).size(), 3);
}

TEST_F(BoardingTest, TheQuarterlyReportFile)
{
    tests::ScriptedModals modals;
    // Queued before Execute, which opens the dialog. A failed ASSERT in here returns from the
    // lambda alone, leaving the dialog unaccepted.
    modals.expect("frmEfterskoleSUElevStotteUdskrift", [](QDialog &d) {
        auto *kvartal = d.findChild<QComboBox *>("cbKvartal");
        ASSERT_NE(kvartal, nullptr);
        // The course weeks begin in the third quarter.
        EXPECT_EQ(kvartal->itemText(0), "3. Kvartal");
        EXPECT_EQ(kvartal->itemText(3), "2. Kvartal");
        EXPECT_EQ(d.findChild<QSpinBox *>("seSkoleaar")->value(), 2026);
        // Index 1 is the fourth quarter because the list starts at the third; the 4 returns in the
        // file name and the header line.
        kvartal->setCurrentIndex(1);
        d.accept();
    });
    const QString file = dir.file("kvartal.txt");
    {
        // The file exists beforehand, so the final comparison also shows that it is replaced and
        // not extended.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("gammel\r\nfil\r\n");
    }
    saveDialogs.choose(file, 1);
    ASSERT_TRUE(TEfterskoleKvartalsrapportEksport::Execute());
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].fileName, "Kvartalsrapport_2026_4.txt");
    EXPECT_EQ(saveDialogs.requests()[0].defaultExt, "txt");
    EXPECT_EQ(saveDialogs.requests()[0].filter, "*.txt|*.txt");
    EXPECT_TRUE(dialogs.shown().empty());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Amounts have a decimal comma here, where the printout has a point. The T line gives the
    // number of pupils and the total: 12500 + 12500 + 14755 = 39755.
    EXPECT_EQ(DecodeWindows1252(in.readAll()), "H;751320;2026;4\r\n"
                                               "E;0106104018;1;1250,00;10;12500,00\r\n"
                                               "E;2412104008;2;1250,00;10;12500,00\r\n"
                                               "E;0505114000;3;1475,50;10;14755,00\r\n"
                                               "T;3;39755,00\r\n");
}

// IF (1 = 0) keeps SUSPEND from running, so the procedure returns no row. The old file must then
// become empty rather than stay as it was. WriteFile is called directly, without the quarter and
// save dialogs.
TEST_F(BoardingTest, AQuarterlyReportWithoutLinesIsAnEmptyFile)
{
    school.exec("CREATE OR ALTER PROCEDURE EFTERSKOLE_ELEVSTOTTE_SUM (SKOLE_ID INTEGER, SKOLEAR "
                "INTEGER, KVARTAL INTEGER) RETURNS (RESULT VARCHAR(200)) AS BEGIN IF (1 = 0) THEN "
                "SUSPEND; END");
    const QString file = dir.file("tom.txt");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("gammel\r\n");
    }
    TEfterskoleKvartalsrapportEksport::WriteFile(2026, 1, file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray());
}

} // namespace
