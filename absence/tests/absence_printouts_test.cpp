/*
 * Runs the absence printouts against the demo databases and checks what they would print. A test
 * queues its dialog answers first, then calls a print function, and then reads the events taken
 * down by the recording engines, which groupsOf cuts into pages or cards. Variables are checked on
 * a group's print event and pupil or registration rows on the events after it. Some tests also
 * start a calendar server, write a real PDF or open the template editor. The user, country and
 * service settings are shared, so a test that changes them midway sets them back before its next
 * part.
 */
#include "absence/fravaer_udskrifter.h"
#include "absence/fremmoede_protokol.h"
#include "absence/tests/absence_fixture.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "printing/engine/recording_engine.h"
#include "printing/engine/template_editor.h"
#include "shell/date_edit.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/https_test_server.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QProcess>

namespace {

// Ids of classes and pupils in the demo databases. The fixed int type lets them go straight into
// QString::number and into int parameters without a cast.
enum : int {
    Klasse0A = 101,
    Klasse3A = 102,
    Klasse7B = 103,
    Klasse6B = 105, // last year's, with four teachers
    Sara = 51001,   // last year in 6.B until 31 January
    Alexander = 2006,
    William = 2009, // 3.A, no registrations
    Emma = 2001,
    Freja = 2003,
};

// A page or card: the variables of its print and the rows printed after it.
struct Group
{
    report::RecordedEvent print;
    QList<report::RecordedEvent> rows;
    QString var(const char *name) const { return print.value(QString::fromUtf8(name)); }
};

// Walks the events in order. A "print -> " line opens a group and each "row " line joins the group
// opened last, so print, row, row, print gives two groups with two rows and none. Rows before the
// first print are dropped, and other events are passed over.
QList<Group> groupsOf(const report::Recording &r)
{
    QList<Group> out;
    for (const report::RecordedEvent &e : r.events) {
        if (e.line.startsWith(QLatin1String("print -> ")))
            out.append({e, {}});
        else if (e.line.startsWith(QLatin1String("row ")) && !out.isEmpty())
            out.last().rows.append(e);
    }
    return out;
}

// Finds a pupil's row by full name: the first match, or nullptr when the name is not on the page.
// The pointer leads into the group's own list, so it is valid only while that group lives and its
// rows are unchanged.
const report::RecordedEvent *rowOf(const Group &g, const QString &elevnavn)
{
    // The loop variable must stay a reference. With a copy, the address returned would be that of
    // a local that is gone.
    for (const report::RecordedEvent &e : g.rows)
        if (e.value("Elevnavn") == elevnavn)
            return &e;
    return nullptr;
}

// Joins the numbered fields prefix+from to prefix+to, both ends included, into one string, with a
// dot for an empty field. With one-character values each day keeps its position: D14 to D23 with F
// on the 15th and P on the 22nd gives ".F......P.".
QString days(const report::RecordedEvent &row, const char *prefix, int from, int to)
{
    QString out;
    for (int d = from; d <= to; ++d)
        out += row.value(QLatin1String(prefix) + QString::number(d)).isEmpty()
                   ? QStringLiteral(".")
                   : row.value(QLatin1String(prefix) + QString::number(d));
    return out;
}

// Writes a date the way the print variables hold it, for expectations that are worked out while
// the test runs, such as a card that ends today.
QString yyyymmdd(const QDate &d)
{
    return d.toString(u"yyyyMMdd");
}

// The demo databases, signed in at the demo school (Skovbakkeskolen, 751001) in 2026/27 with the
// work date 1 December 2026. No base-calendar service answers unless a test starts one.
class AbsencePrintoutsTest : public absencetests::DemoSchoolTest
{
protected:
    // "Vælg dato" answered with the period, or closed without OK.
    void answerDates(const QDate &fra, const QDate &til, bool ok = true)
    {
        // Call this before the print function, which opens the window and waits for it. The lambda
        // runs only then, so it captures by value: fra and til are references, often to
        // temporaries of the calling line, and would be dangling by that time.
        modals.expect("frmChooseDates", [=](QDialog &d) {
            d.findChild<shell::DateEdit *>("deFra")->setValue(fra);
            d.findChild<shell::DateEdit *>("deTil")->setValue(til);
            ok ? d.accept() : d.reject();
        });
    }

    tests::ScriptedModals modals;
};

// Two classes times three months make six pages. The class is the outer loop and the month the
// inner one, in the order the months were passed.
TEST_F(AbsencePrintoutsTest, ProtocolPrintsEachChosenMonthOfTheSchoolYearClassByClass)
{
    // The school year decides the calendar year of each month: with 2008, months 8 and 9 fall in
    // 2008 and month 1 in January 2009.
    Bruger().Skoleaar = 2008;
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintFremmoedeprotokol(nullptr, {"8", "9", "1"},
                           {QString::number(Klasse3A), QString::number(Klasse6B)});
    const QList<Group> pages = groupsOf(engines.last());
    ASSERT_EQ(pages.size(), 6);
    const struct
    {
        const char *klasse, *fra, *til;
    } expected[] = {
        {"3.A", "20080801", "20080831"}, {"3.A", "20080901", "20080930"},
        {"3.A", "20090101", "20090131"}, {"6.B", "20080801", "20080831"},
        {"6.B", "20080901", "20080930"}, {"6.B", "20090101", "20090131"},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pages[i].var("Sidehoved.Klassebetegnelse"), expected[i].klasse) << i;
        EXPECT_EQ(pages[i].var("Sidehoved.Fradato"), expected[i].fra) << i;
        EXPECT_EQ(pages[i].var("Sidehoved.Tildato"), expected[i].til) << i;
    }
    // The pupils of the work date are there, expected on no day of a month long before.
    const report::RecordedEvent *william = rowOf(pages[1], "William Andersen");
    ASSERT_TRUE(william);
    // All 31 E fields are filled with 0 or 1, even the 31st that September does not have, while a
    // D field without a key stays empty. Hence zeros in one string and dots in the other.
    EXPECT_EQ(days(*william, "E", 1, 31), QString(31, u'0'));
    EXPECT_EQ(days(*william, "D", 1, 31), QString(31, u'.'));

    // 6.B has four teachers: the primary one first, with initials, then two more.
    EXPECT_EQ(pages[3].var("Sidehoved.Klasselærer"), "Bo Juhl");
    // Pages 0 to 2 belong to 3.A, so index 3 is the first page of 6.B. The template has room for
    // three teachers, and the fourth is left out.
    EXPECT_EQ(pages[3].var("Sidehoved.KlasselærerInitialer"), "BJ");
    EXPECT_EQ(pages[3].var("Sidehoved.Klasselærer2"), "Karen Lund");
    EXPECT_EQ(pages[3].var("Sidehoved.Klasselærer3"), "Mads Holm");
    EXPECT_EQ(pages[3].var("Sidehoved.Klasselærer3Initialer"), "MH");
    EXPECT_EQ(pages[0].var("Sidehoved.Klasselærer"), "Camilla Krogh");
    // A class with one teacher reads as empty in the second teacher's fields, so nothing is
    // carried over from another class.
    EXPECT_EQ(pages[0].var("Sidehoved.Klasselærer2"), "");
    EXPECT_EQ(pages[0].var("Sidehoved.Klasselærer2Initialer"), "");
}

// Three runs in one test: this year's class without a calendar, last year's class without a
// calendar, and this year's class with one. The first two show which days count as enrolled, the
// last one what the calendar takes away.
TEST_F(AbsencePrintoutsTest, ProtocolMarksTheEnrolledDaysAndKeepsThoseWhoLeftSinceTheMonth)
{
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (51992, 'Tilde', "
                "'Tilflytter', '0101160000')");
    // Tilde joins class 102, which is 3.A, on 10 September 2026 with no end date. She is enrolled
    // for only part of the first printed month, which William's full row cannot show.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVTYPE, ELEVNUMMER) "
                "VALUES (51992, 51992, 102, '2026-09-10', 1, 12)");
    {
        tests::RecordingEngines engines;
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        PrintFremmoedeprotokol(nullptr, {"9", "2"}, {QString::number(Klasse3A)});
        const QList<Group> pages = groupsOf(engines.last());
        ASSERT_EQ(pages.size(), 2);
        // Without a calendar every enrolled day is expected, weekends included.
        const report::RecordedEvent *william = rowOf(pages[0], "William Andersen");
        ASSERT_TRUE(william);
        // September has 30 days, so thirty fields are 1 and the 31st is 0.
        EXPECT_EQ(days(*william, "E", 1, 31), QString(30, u'1') + u'0');
        EXPECT_EQ(days(*william, "D", 1, 31), QString(31, u'.'))
            << "no keys from the classes window";
        EXPECT_EQ(william->value("Elevnummer"), "9");
        EXPECT_EQ(william->value("CPR"), "010617-4148");
        const report::RecordedEvent *tilde = rowOf(pages[0], "Tilde Tilflytter");
        ASSERT_TRUE(tilde);
        // Nine zeros for 1 to 9 September, 21 ones for the 10th to the 30th, and a zero for the
        // 31st: 9 + 21 + 1 = 31 fields. The first day of the enrolment itself counts.
        EXPECT_EQ(days(*tilde, "E", 1, 31), QString(9, u'0') + QString(21, u'1') + u'0');
        // February 2027 has 28 days; the three fields after them are not March's days.
        william = rowOf(pages[1], "William Andersen");
        ASSERT_TRUE(william);
        EXPECT_EQ(days(*william, "E", 1, 31), QString(28, u'1') + QStringLiteral("000"));
    }
    {
        // Last year's class, printed today: Sara left 6.B on 31 January and is on September's
        // page, not on February's.
        Bruger().Skoleaar = 2025;
        tests::RecordingEngines engines;
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        // With the school year 2025, month 9 is September 2025 and month 2 is February 2026, one
        // on each side of Sara's last day, 31 January 2026.
        PrintFremmoedeprotokol(nullptr, {"9", "2"}, {QString::number(Klasse6B)});
        const QList<Group> pages = groupsOf(engines.last());
        ASSERT_EQ(pages.size(), 2);
        const report::RecordedEvent *sara = rowOf(pages[0], "Sara Skifter");
        ASSERT_TRUE(sara);
        EXPECT_EQ(days(*sara, "E", 1, 31), QString(30, u'1') + u'0');
        EXPECT_EQ(sara->value("Elevnummer"), "11");
        // Emma is in 7.B by the work date, yet she is on this page because she was still in 6.B in
        // February. The page follows the enrolments of the printed month, not only those of today.
        EXPECT_TRUE(rowOf(pages[1], "Emma Hansen"));
        EXPECT_FALSE(rowOf(pages[1], "Sara Skifter")) << "she was gone by February";
        // The last run needs 2026 again, because its weekday checks rest on September 2026.
        Bruger().Skoleaar = 2026;
    }

    // With the school's base calendar, weekends are not expected.
    tests::CprSmsServer server;
    Bruger().Skole->Skolekode = 751001;
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintFremmoedeprotokol(nullptr, {"9", "10"}, {QString::number(Klasse3A)});
    const QList<Group> pages = groupsOf(engines.last());
    ASSERT_EQ(pages.size(), 2);
    const report::RecordedEvent *william = rowOf(pages[0], "William Andersen");
    ASSERT_TRUE(william);
    // A weekday next to the two weekend days shows that the calendar removes only certain days.
    // Without it, a calendar that cleared the whole month would pass as well.
    EXPECT_EQ(william->value("E11"), "1"); // Friday 11 September 2026
    EXPECT_EQ(william->value("E12"), "0"); // Saturday
    EXPECT_EQ(william->value("E13"), "0"); // Sunday
    int calendarCalls = 0;
    // The request carries the work date, 1 December 2026, and not a printed month. Two months were
    // printed, so a fetch per page would be counted twice here.
    for (const local::CprSmsRequest &r : server.received())
        if (r.path.contains("/Grundkalender/751001?arbejdsdato=2026-12-01"))
            ++calendarCalls;
    EXPECT_EQ(calendarCalls, 1) << "one calendar serves the run";
}

// This protocol takes a single month and a single class, and its D fields hold the registered
// keys. A day has room for one key, so two registrations on the same day need a rule for which one
// is shown.
TEST_F(AbsencePrintoutsTest, DayProtocolShowsTheLaterKeyOfADayAndOnlyPrimaryTeachers)
{
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintDagsFremmoedeprotokol(nullptr, 9, Klasse3A);
    const QList<Group> pages = groupsOf(engines.last());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].var("Sidehoved.Klasselærer"), "Camilla Krogh");
    EXPECT_EQ(pages[0].var("Sidehoved.KlasselærerInitialer"), "");
    const report::RecordedEvent *alexander = rowOf(pages[0], "Alexander Mortensen");
    ASSERT_TRUE(alexander);
    EXPECT_EQ(alexander->value("D15"), "F"); // sick first, then on holiday
    EXPECT_EQ(alexander->value("D22"), "P"); // an extended reason
    // The range starts a day before the first key and ends a day after the second, so a key that
    // slipped to a neighbouring day would show up in the string.
    EXPECT_EQ(days(*alexander, "D", 14, 23), QStringLiteral(".F......P."));
    // A pupil without registrations still has a row, with all 31 day fields empty.
    EXPECT_EQ(days(*rowOf(pages[0], "William Andersen"), "D", 1, 31), QString(31, u'.'));
}

// A pupil gets one card per enrolment that falls within the period. Emma has two and Sara one,
// which makes three cards from two ids. The cards do not follow the order of the ids: Sara is
// passed first and printed last.
TEST_F(AbsencePrintoutsTest, DayCardsPerEnrolmentNewestFirst)
{
    tests::RecordingEngines engines;
    // The period runs across the change of school year on 1 August 2026, so it takes in both of
    // Emma's classes. Each card then ends at the earlier of the period's end and the enrolment's
    // end: 30 November for 7.B, 31 July for 6.B.
    answerDates(QDate(2025, 8, 1), QDate(2026, 11, 30));
    printDialogs.answerOptions(2);
    PrintFravaerDagsStamkort(nullptr, {QString::number(Sara), QString::number(Emma)});
    const QList<Group> cards = groupsOf(engines.last());
    ASSERT_EQ(cards.size(), 3);

    // Emma changed class with the new school year: the newer card first, each with its own
    // class, teachers and period; neither has registrations.
    const Group &newer = cards[0];
    EXPECT_EQ(newer.var("Sidehoved.Elevnavn"), "Emma Hansen");
    EXPECT_EQ(newer.var("Sidehoved.Klassebetegnelse"), "7.B");
    EXPECT_EQ(newer.var("Sidehoved.Fradato"), "20260801");
    EXPECT_EQ(newer.var("Sidehoved.Tildato"), "20261130");
    EXPECT_EQ(newer.var("Sidehoved.Klasselærer"), "Bo Juhl");
    EXPECT_EQ(newer.var("Sidehoved.Klasselærer2"), "Camilla Krogh");
    const Group &older = cards[1];
    EXPECT_EQ(older.var("Sidehoved.Klassebetegnelse"), "6.B");
    EXPECT_EQ(older.var("Sidehoved.Fradato"), "20250801");
    EXPECT_EQ(older.var("Sidehoved.Tildato"), "20260731");
    EXPECT_EQ(older.var("Sidehoved.Klasselærer"), "Bo Juhl");
    EXPECT_EQ(older.var("Sidehoved.Klasselærer2"), "Karen Lund");
    EXPECT_EQ(older.var("Sidehoved.Klasselærer3"), "Mads Holm");
    for (const Group *g : {&newer, &older}) {
        // These six sums are written as 0 when nothing is registered, not left empty. Emma's two
        // cards have no rows at all, so the zeros cannot come from counting them.
        for (const char *sum : {"Sidehoved.Sum.U", "Sidehoved.Sum.L", "Sidehoved.Sum.S",
                                "Sidehoved.Sum.Y", "Sidehoved.Sum.B", "Sidehoved.Sum.F"})
            EXPECT_EQ(g->var(sum), "0") << sum;
        EXPECT_TRUE(g->rows.isEmpty());
    }

    const Group &sara = cards[2];
    EXPECT_EQ(sara.var("Sidehoved.Elevnavn"), "Sara Skifter");
    EXPECT_EQ(sara.var("Sidehoved.Klassebetegnelse"), "6.B");
    EXPECT_EQ(sara.var("Sidehoved.Tildato"), "20260131");
    // Two S and one U account for the three rows checked below. Here each row is one registration,
    // so the sums and the row count have to agree.
    EXPECT_EQ(sara.var("Sidehoved.Sum.S"), "2");
    EXPECT_EQ(sara.var("Sidehoved.Sum.U"), "1");
    EXPECT_EQ(sara.var("Sidehoved.ElevCPR"), "040216-4018");
    EXPECT_EQ(sara.var("Sidehoved.ElevAdresse2"), "Baghuset");
    EXPECT_EQ(sara.var("Sidehoved.Bynavn"), "Fjordby");
    EXPECT_EQ(sara.var("Sidehoved.Skole.Navn"), "Skovbakkeskolen");
    EXPECT_EQ(sara.var("Sidehoved.Skole.Postnr"), "8210");
    // Sara's card lies wholly in 2025/26, so a year taken from the card would read differently
    // from the one the user is signed in to.
    EXPECT_EQ(sara.var("Sidehoved.Skole.Aar"), "2026/27") << "the user's, not the card's";
    EXPECT_EQ(sara.var("Sidehoved.Elevdage"), "-1") << "no calendar service";
    ASSERT_EQ(sara.rows.size(), 3);
    EXPECT_EQ(sara.rows[0].value("DATO"), "20250915");
    EXPECT_EQ(sara.rows[0].value("NOTAT"), "Feber");
    EXPECT_EQ(sara.rows[2].value("AARSAG"), "U");

    // Each card starts afresh.
    EXPECT_EQ(engines.last().lines("reset project").size(), 3);
}

// The other side of the day cards: a period reaching past today, and a calendar service that
// answers, so that Elevdage becomes a real count and not -1.
TEST_F(AbsencePrintoutsTest, DayCardsEndAtThePresentAndCountPupilDaysFromTheCalendar)
{
    tests::CprSmsServer server;
    Bruger().Skole->Skolekode = 751001;
    tests::RecordingEngines engines;
    // The expected end depends on the day the test runs. On 10 May 2027 the card ends that day;
    // from 31 July 2027 onwards it ends where the period does.
    const QDate today = QDate::currentDate();
    answerDates(QDate(2026, 8, 1), QDate(2027, 7, 31));
    printDialogs.answerOptions(2);
    PrintFravaerDagsStamkort(nullptr, {QString::number(William), QString::number(Alexander)});
    const QList<Group> cards = groupsOf(engines.last());
    ASSERT_EQ(cards.size(), 2);

    // Alexander comes first although William's id was passed first.
    const Group &alexander = cards[0];
    EXPECT_EQ(alexander.var("Sidehoved.Klassebetegnelse"), "3.A");
    EXPECT_EQ(alexander.var("Sidehoved.Klasselærer"), "Camilla Krogh");
    const struct
    {
        // P is not one of the six keys that are written as 0, so its sum is there because
        // Alexander has such a registration. U is one of the six and reads 0 without any.
        const char *sum, *value;
    } sums[] = {{"Sidehoved.Sum.S", "1"},
                {"Sidehoved.Sum.F", "1"},
                {"Sidehoved.Sum.L", "1"},
                {"Sidehoved.Sum.U", "0"},
                {"Sidehoved.Sum.P", "1"}};
    for (const auto &c : sums)
        EXPECT_EQ(alexander.var(c.sum), c.value) << c.sum;
    // One each of S, F, L and P makes four rows. The day protocol has room for one key a day, but
    // the card lists the registrations one by one.
    EXPECT_EQ(alexander.rows.size(), 4);

    // Asked for the future, a card ends today; without registrations its sums are 0.
    const Group &william = cards[1];
    EXPECT_EQ(william.var("Sidehoved.Elevnavn"), "William Andersen");
    EXPECT_EQ(william.var("Sidehoved.Fradato"), "20260801");
    // The same rule as the card follows: the earlier of today and the period's end.
    const QDate end = std::min(today, QDate(2027, 7, 31));
    EXPECT_EQ(william.var("Sidehoved.Tildato"), yyyymmdd(end));
    for (const char *sum : {"Sidehoved.Sum.U", "Sidehoved.Sum.L", "Sidehoved.Sum.S",
                            "Sidehoved.Sum.Y", "Sidehoved.Sum.B", "Sidehoved.Sum.F"})
        EXPECT_EQ(william.var(sum), "0") << sum;
    EXPECT_TRUE(william.rows.isEmpty());
    // Pupil days from the demo calendar: fewer than the days of the period.
    const int elevdage = william.var("Sidehoved.Elevdage").toInt();
    EXPECT_GT(elevdage, 0);
    // At most five days in seven are school days, and the 2 makes up for the integer division and
    // a part week. For an end on 30 November 2026 there are 121 days, 121 * 5 / 7 is 86, and the
    // count must stay below 88.
    EXPECT_LT(elevdage, QDate(2026, 8, 1).daysTo(end) * 5 / 7 + 2);

    // One calendar request for the school, with the caller it came from.
    QList<local::CprSmsRequest> calls;
    // Only calendar requests are collected, so other calls to the server would not upset the
    // count.
    for (const local::CprSmsRequest &r : server.received())
        if (r.path.contains("/Grundkalender/"))
            calls << r;
    // Two cards were printed, so one request means the calendar is shared between the pupils of a
    // run.
    ASSERT_EQ(calls.size(), 1);
    // The date sent is the start of the chosen period, 1 August 2026, and not the work date that
    // the protocol sends.
    EXPECT_EQ(calls[0].path, "/REST/751001/Grundkalender/751001?arbejdsdato=2026-08-01");
    EXPECT_FALSE(calls[0].user.isEmpty());
    EXPECT_EQ(calls[0].status, 200);
}

TEST_F(AbsencePrintoutsTest, DayCardsWithoutACountGetMinusOneAndTheRunGoesOn)
{
    // In Greenland the pupil days are never counted.
    {
        // The calendar service is running here on purpose: the -1 must then come from the country
        // and not from a service that gives no answer.
        tests::CprSmsServer server;
        CountrySettings().Country = 1;
        tests::RecordingEngines engines;
        answerDates(QDate(2026, 8, 1), QDate(2026, 11, 30));
        printDialogs.answerOptions(2);
        PrintFravaerDagsStamkort(nullptr, {QString::number(Alexander)});
        const QList<Group> cards = groupsOf(engines.last());
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].var("Sidehoved.Elevdage"), "-1");
        // Set back before the next part, so that the -1 expected there is not due to Greenland.
        CountrySettings().Country = 0;
    }
    // A card across two school years has no count, and the cards after it still print.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (51991, 'Viggo', "
                "'Vandrer', '0101160000')");
    // From 1 March to 9 September 2026 the enrolment crosses 1 August and so lies in both 2025/26
    // and 2026/27. It also starts after and ends before the period asked for, so the card has to
    // show the enrolment's own dates.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE) "
                "VALUES (51991, 51991, 105, '2026-03-01', '2026-09-09', 1)");
    tests::RecordingEngines engines;
    answerDates(QDate(2026, 1, 1), QDate(2026, 11, 30));
    printDialogs.answerOptions(2);
    PrintFravaerDagsStamkort(nullptr, {"51991", QString::number(Alexander)});
    const QList<Group> cards = groupsOf(engines.last());
    ASSERT_EQ(cards.size(), 2);
    // Viggo's id is passed first but his card is the second one.
    EXPECT_EQ(cards[1].var("Sidehoved.Elevnavn"), "Viggo Vandrer");
    EXPECT_EQ(cards[1].var("Sidehoved.Klassebetegnelse"), "6.B");
    EXPECT_EQ(cards[1].var("Sidehoved.Fradato"), "20260301");
    EXPECT_EQ(cards[1].var("Sidehoved.Tildato"), "20260909");
    EXPECT_EQ(cards[1].var("Sidehoved.Elevdage"), "-1");
    EXPECT_EQ(cards[1].var("Sidehoved.Klasselærer"), "Bo Juhl");
    EXPECT_EQ(cards[0].var("Sidehoved.Elevnavn"), "Alexander Mortensen");
    EXPECT_EQ(cards[0].var("Sidehoved.Elevdage"), "-1") << "no calendar service";
    // Exactly one such line: the run ends once for both cards, not once per card and not early at
    // the card without a count.
    EXPECT_EQ(engines.last().lines("end destination 2").size(), 1) << "the run was finished";
}

// Two ways to print nothing, closing the date window and passing no pupils, followed by arguments
// that are refused with an exception.
TEST_F(AbsencePrintoutsTest, CancelledDatesOrNoPupilsPrintNothing)
{
    tests::RecordingEngines engines;
    // No answer is queued for the print options, because a cancelled period must end the call
    // before a print is set up.
    answerDates(QDate(2026, 8, 1), QDate(2026, 11, 30), false);
    PrintFravaerDagsStamkort(nullptr, {QString::number(Sara)});
    answerDates(QDate(2026, 8, 1), QDate(2026, 11, 30), false);
    PrintFravaerMaanedsStamkort(nullptr, Klasse7B, {QString::number(Emma)});
    PrintFravaerDagsStamkort(nullptr, {});
    PrintFravaerLektionsStamkortPrDato(nullptr, {}, QDate(2026, 8, 1), QDate(2026, 11, 30));
    PrintFravaerLektionsStamkortPrFag(nullptr, {}, QDate(2026, 8, 1), QDate(2026, 11, 30));
    EXPECT_TRUE(engines.recordings().isEmpty());
    // Only the two cancelled calls open a window. With no pupils, even the day card, which
    // otherwise asks for its period, returns without asking.
    EXPECT_EQ(modals.windowsShown(), 2);

    // Months are 1 to 12 and ids whole numbers only.
    EXPECT_THROW(PrintFremmoedeprotokol(nullptr, {"13"}, {QString::number(Klasse3A)}),
                 std::invalid_argument);
    // The whole text has to be a number. One that merely begins with a digit is refused, not cut
    // down to 1.
    EXPECT_THROW(PrintFravaerLektionsStamkortPrDato(nullptr, {"1) OR (1=1"}, QDate(2026, 8, 1),
                                                    QDate(2026, 11, 30)),
                 std::exception);
}

// The month card is printed for one class and works on days per month and key, where the day card
// has one row per registration.
TEST_F(AbsencePrintoutsTest, MonthCardKeepsItsEndAndSumsTheMonthsPerKey)
{
    tests::RecordingEngines engines;
    answerDates(QDate(2026, 8, 1), QDate(2027, 6, 30));
    printDialogs.answerOptions(2);
    PrintFravaerMaanedsStamkort(nullptr, Klasse7B, {QString::number(Freja), QString::number(Emma)});
    const QList<Group> cards = groupsOf(engines.last());
    ASSERT_EQ(cards.size(), 2);
    // By pupil number: Emma (1) before Freja (3).
    EXPECT_EQ(cards[0].var("Sidehoved.Elevnavn"), "Emma Hansen");
    // The end asked for stays as it is, whereas a day card would end today if that came first.
    EXPECT_EQ(cards[0].var("Sidehoved.Tildato"), "20270630");
    EXPECT_EQ(cards[0].var("Sidehoved.Klassebetegnelse"), "7.B");
    EXPECT_EQ(cards[0].var("Sidehoved.Klasselærer"), "Bo Juhl"); // primary only
    EXPECT_EQ(cards[0].var("Sidehoved.Klasselærer2"), "");
    EXPECT_EQ(cards[0].var("Sidehoved.Elevdage"), "-1");
    // The sum adds up the days in the rows and does not count the rows. Emma has S for 2 days in
    // September and 3 in November, so 2 + 3 = 5 from two rows. Her third row is the U.
    EXPECT_EQ(cards[0].var("Sidehoved.Sum.S"), "5");
    EXPECT_EQ(cards[0].var("Sidehoved.Sum.U"), "1");
    ASSERT_EQ(cards[0].rows.size(), 3);
    EXPECT_EQ(cards[0].rows[2].value("MAANED"), "11");
    EXPECT_EQ(cards[0].rows[2].value("ANTALDAGE"), "3");
    EXPECT_EQ(cards[0].rows[2].value("AARSAG"), "S");
    // A key outside the six gets a variable of its own.
    EXPECT_EQ(cards[1].var("Sidehoved.Sum.P"), "4");
    // Freja has only P, so S is still written as 0 next to the extra variable for P.
    EXPECT_EQ(cards[1].var("Sidehoved.Sum.S"), "0");
}

// The page covers six months ending with the one asked for. A field name joins the month's
// position, 1 to 6, with the key: November 2026 is 6 and June is 1, so September is 9 - 6 + 1 = 4
// and its sick days are in M4_S.
TEST_F(AbsencePrintoutsTest, MonthPagePlacesTheMonthsOnTheirPositions)
{
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintFravaerMaanedsSide(nullptr, Klasse7B, QDate(2026, 11, 1));
    const QList<Group> pages = groupsOf(engines.last());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].var("Sidehoved.Fradato"), "20260601");
    // Both dates are the first of their month. Tildato names the last month shown and not its last
    // day.
    EXPECT_EQ(pages[0].var("Sidehoved.Tildato"), "20261101");
    const report::RecordedEvent *emma = rowOf(pages[0], "Emma Hansen");
    ASSERT_TRUE(emma);
    EXPECT_EQ(emma->value("M4_S"), "2"); // September
    EXPECT_EQ(emma->value("M4_U"), "1");
    EXPECT_EQ(emma->value("M6_S"), "3"); // November
    EXPECT_EQ(emma->value("M5_S"), "");  // a month without registrations
    // October is position 5. Freja's P fills M5_P, while Emma's M5_S above stays empty, so the
    // values are kept apart by pupil as well as by key.
    EXPECT_EQ(rowOf(pages[0], "Freja O'Brien")->value("M5_P"), "4");
    EXPECT_EQ(rowOf(pages[0], "Clara Lund")->value("M6_S"), "");
}

// The same registrations in two layouts: by date there is a row per lesson, by subject a row per
// subject with the lessons added up per key.
TEST_F(AbsencePrintoutsTest, LessonCardsByDateAndBySubject)
{
    const QStringList ids{QString::number(Sara)};
    {
        tests::RecordingEngines engines;
        printDialogs.answerOptions(2);
        // November lies inside Sara's enrolment, so the card keeps the end asked for. The second
        // print asks up to 31 July 2026 and is cut to 31 January, when she left.
        PrintFravaerLektionsStamkortPrDato(nullptr, ids, QDate(2025, 11, 1), QDate(2025, 11, 30));
        const QList<Group> cards = groupsOf(engines.last());
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].var("Sidehoved.Klassebetegnelse"), "6.B");
        EXPECT_EQ(cards[0].var("Sidehoved.Tildato"), "20251130");
        EXPECT_EQ(cards[0].var("Sidehoved.Elevdage"), "-1");
        // Lessons are counted, not days: the two S are lessons 1 and 2 of the same day, 18
        // November.
        EXPECT_EQ(cards[0].var("Sidehoved.Sum.S"), "2");
        EXPECT_EQ(cards[0].var("Sidehoved.Sum.U"), "1");
        ASSERT_EQ(cards[0].rows.size(), 3);
        const struct
        {
            // The expected rows in print order, by date and then by lesson number. An empty fag
            // stands for a registration without a subject, which must still be printed.
            const char *dato, *aarsag, *fag, *lektion, *notat;
        } rows[] = {
            {"20251118", "S", "ty", "1", ""},
            {"20251118", "S", "ty", "2", ""},
            {"20251119", "U", "", "3", "Kom for sent"}, // a code without a subject
        };
        for (int i = 0; i < 3; ++i) {
            const report::RecordedEvent &r = cards[0].rows[i];
            EXPECT_EQ(r.value("DATO"), rows[i].dato) << i;
            EXPECT_EQ(r.value("AARSAG"), rows[i].aarsag) << i;
            EXPECT_EQ(r.value("FAGKODE"), rows[i].fag) << i;
            EXPECT_EQ(r.value("LEKTIONSNR"), rows[i].lektion) << i;
            EXPECT_EQ(r.value("NOTAT"), rows[i].notat) << i;
        }
    }
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    PrintFravaerLektionsStamkortPrFag(nullptr, ids, QDate(2025, 8, 1), QDate(2026, 7, 31));
    const QList<Group> cards = groupsOf(engines.last());
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].var("Sidehoved.Tildato"), "20260131");
    // The three lessons fall into two groups, "ty" with two S, and the registration without a
    // subject in a row of its own with an empty name.
    ASSERT_EQ(cards[0].rows.size(), 2);
    EXPECT_EQ(cards[0].rows[0].value("KORT_BETEGNELSE"), "ty");
    EXPECT_EQ(cards[0].rows[0].value("SUM_S"), "2");
    // A subject row has a 0 for a key it does not use, where the month page leaves such a field
    // empty.
    EXPECT_EQ(cards[0].rows[0].value("SUM_U"), "0");
    EXPECT_EQ(cards[0].rows[1].value("KORT_BETEGNELSE"), "");
    EXPECT_EQ(cards[0].rows[1].value("SUM_U"), "1");
    // The card's own sum runs over all its subjects: 0 from "ty" and 1 from the row without a
    // subject.
    EXPECT_EQ(cards[0].var("Sidehoved.Sum.U"), "1");
}

// Two dates are in play. The date passed in fills both ends of the page's period, while the pupils
// and ZOParbejdsdato follow the user's work date.
TEST_F(AbsencePrintoutsTest, LessonPageIsTheClassOfTheWorkDateOnTheDateShown)
{
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintFravaerLektionsSide(nullptr, Klasse3A, QDate(2026, 9, 7));
    const QList<Group> pages = groupsOf(engines.last());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].var("Sidehoved.Fradato"), "20260907");
    EXPECT_EQ(pages[0].var("Sidehoved.Tildato"), "20260907");
    EXPECT_EQ(pages[0].var("Sidehoved.ZOParbejdsdato"), "20261201");
    QStringList names;
    for (const report::RecordedEvent &r : pages[0].rows)
        names << r.value("Elevnavn");
    // By pupil number, as the class is at the work date.
    EXPECT_EQ(names.mid(0, 3),
              (QStringList{"Oliver Hansen", "Alexander Mortensen", "William Andersen"}));
    // A lesson without a registration gives an empty field.
    EXPECT_EQ(pages[0].rows[0].value("Lektion.8"), "");
}

// The one test here that writes a real file and not a recording. It reads the text back out of the
// PDF, so it needs the pdftotext program on the path.
TEST_F(AbsencePrintoutsTest, ProtocolPrintedToPdfReadsBack)
{
    tests::TempDir dir;
    const QString pdf = dir.file("protokol.pdf");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(1, pdf);
    PrintFremmoedeprotokol(nullptr, {"9"}, {QString::number(Klasse3A)});
    QProcess p;
    // The option -layout keeps the text placed as on the page, and the last "-" sends it to
    // standard output, where the test reads it.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // This is false both when the program cannot be started and when it takes longer than 30
    // seconds, so either case stops the test here.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("William Andersen")) << text.toStdString();
    EXPECT_TRUE(text.contains("Alexander Mortensen"));
    EXPECT_TRUE(text.contains("010617-4148"));
    EXPECT_TRUE(text.contains("3.A"));
    // On paper the date reads day-month-year, while the Tildato variable holds 20260930 for the
    // same day.
    EXPECT_TRUE(text.contains("30-09-2026"));
}

// Runs both designers through the same steps: check that the names a template can use are on
// offer, then draw the sample page in the editor.
TEST_F(AbsencePrintoutsTest, TheDesignersOfferTheSamplePages)
{
    const struct
    {
        void (*design)(QWidget *);
        const char *shot;
        // A selection and not the full list; the check below asks only that these are among the
        // names offered.
        QStringList names;
    } cases[] = {
        {DesignFremmoedeprotokol,
         "zop-dagfravaer-side.png",
         {"Sidehoved.KlasselærerInitialer", "Elevnummer", "D31", "E31", "Udskrift.FraværsNiveau"}},
        {DesignFravaerLektionsSide,
         "zop-lektionsfravaer-side.png",
         {"Sidehoved.Klasselærer3", "Lektion.1", "Lektion.8"}},
    };
    for (const auto &c : cases) {
        QStringList names;
        int dark = 0;
        printDialogs.chooseTemplate();
        // The lambda runs inside c.design() below, while names and dark are still in scope, so it
        // can capture them by reference. Both are declared inside the loop, so one designer's
        // results cannot help the other pass.
        printDialogs.answerDesigner([&](printing::DesignRequest &request) {
            for (const report::DefinedName &name : request.names)
                names << name.name;
            report::TemplateEditor editor(request);
            editor.resize(1200, 900);
            editor.show();
            // The preview is drawn before the window is grabbed; otherwise the picture could be
            // taken without the page in it.
            editor.refreshPreview();
            const QImage shot = editor.grab().toImage();
            // Kept for a look by eye; the test asserts only that a page was drawn.
            shot.save(QDir(QDir::tempPath()).filePath(QLatin1String(c.shot)));
            // Every fourth pixel in both directions is enough: at 1200 by 900 that is 300 * 225 =
            // 67500 samples, of which more than 50 must be dark.
            for (int y = 0; y < shot.height(); y += 4)
                for (int x = 0; x < shot.width(); x += 4)
                    if (qGray(shot.pixel(x, y)) < 100)
                        ++dark;
        });
        c.design(nullptr);
        for (const QString &name : c.names)
            EXPECT_TRUE(names.contains(name)) << c.shot << " " << name.toStdString();
        EXPECT_GT(dark, 50) << c.shot;
    }
}

// Whatever goes wrong with the calendar, the protocol still prints and falls back to expecting
// each enrolled day, as if there were no service. Saturday 12 September 2026 tells the two
// outcomes apart: 1 without a usable calendar, 0 with one.
TEST_F(AbsencePrintoutsTest, AReplyThatIsNoCalendarLeavesEveryEnrolledDayExpected)
{
    tests::TempSettings settings;
    tests::HttpsTestServer server;
    // The requests go over HTTPS, so the test server's own CA file has to be registered before the
    // first print.
    settings.registry()->setValue("TRUSTEDCAFILE", server.caFile());
    RESTParams() = {server.host(), server.host(), "anne", "kode"};
    // Builds a reply with one calendar in which only the mask and the start date vary. Both are
    // filled in by a single arg call, so the text put in for one is not searched for the other's
    // marker.
    const auto calendar = [](const QString &kalender, const char *start) {
        return QStringLiteral("[{\"Id\": 1, \"SkoleKode\": 751001, \"Skoleaar\": 2026, "
                              "\"Startdato\": \"%1\", \"Slutdato\": \"2027-07-31\", "
                              "\"Kalender\": \"%2\", \"IsReadOnly\": false}]")
            .arg(QLatin1String(start), kalender)
            .toUtf8();
    };
    // The last case is the control. It differs from the two before it only in its mask or its
    // start date, and it alone gives 0, which proves that replies are fetched and read. Without it
    // the other six would pass even if no request were ever made.
    const struct
    {
        int status;
        QByteArray body;
        const char *saturday; // E12 of William's row in September 2026
    } cases[] = {
        {500, "Intern fejl", "1"},
        {200, "", "1"},
        {200, "ikke json", "1"},
        {200, "[]", "1"},
        {200, calendar("0505", "2026-08-01"), "1"}, // a short mask is reset to normal days
        {200, calendar(QString(366, u'5'), "ikke en dato"), "1"},
        {200, calendar(QString(366, u'5'), "2026-08-01"), "0"}, // a calendar of weekends only
    };
    for (const auto &c : cases) {
        // The reply is set before the print, which fetches the calendar anew for each case.
        server.setReply(c.status, c.body);
        tests::RecordingEngines engines;
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        PrintFremmoedeprotokol(nullptr, {"9"}, {QString::number(Klasse3A)});
        const QList<Group> pages = groupsOf(engines.last());
        ASSERT_EQ(pages.size(), 1) << c.body.toStdString();
        const report::RecordedEvent *william = rowOf(pages[0], "William Andersen");
        ASSERT_TRUE(william);
        EXPECT_EQ(william->value("E12"), c.saturday) << c.body.toStdString();
    }
    // RESTParams is shared by the whole program, so it is emptied again. Later tests would
    // otherwise call a server that is gone.
    RESTParams() = {};
}

} // namespace
