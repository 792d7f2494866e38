/*
 * Drives the calendar window from fetch to save against a test server, with scripted answers to
 * its questions. The working date in Bruger() chooses the school year, so it is set before a
 * window is constructed, which is when the calendar is fetched. The present year has an editable
 * calendar, the year before has none, and the one before that is read-only. The tests then look at
 * the panel, the data set and the requests the server received, since the kind of request shows
 * whether a calendar was created, updated or left alone.
 */
#include "core/db/db_helper.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "core/calendar/calendar_days.h"
#include "core/calendar/field_kalender.h"
#include "enrolment/grundkalender_form.h"
#include "enrolment/grundkalender_rules.h"
#include "core/calendar/grundkalender_service.h"
#include "enrolment/vq3100_kalender.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

using shell::Answer;

class GrundkalenderFormTest : public ::testing::Test
{
protected:
    tests::CprSmsServer server{true};
    tests::ScriptedDialogs dialogs;
    // Taken from today's date, so the tests use years relative to the present one and do not age.
    const int present = SchoolYearOf(QDate::currentDate());

    void workIn(int schoolYear)
    {
        Bruger().Arbejdsdato = SchoolYearStartDate(schoolYear).addDays(20);
    }
    // The user object is shared by the whole program, so the working date is put back for the
    // tests that follow.
    ~GrundkalenderFormTest() override { Bruger().Arbejdsdato = QDate::currentDate(); }

    static int requestsOf(const tests::CprSmsServer &s, const QString &method)
    {
        int n = 0;
        for (const auto &r : s.received())
            n += r.method == method;
        return n;
    }
    // Selects the picker item of the type, as the user does.
    static void choose(TVQ3100Kalender &panel, int type)
    {
        const int index = panel.Picker().findData(type);
        ASSERT_GE(index, 0) << type;
        panel.Picker().setCurrentIndex(index);
        panel.DayTypeComboChange(index);
    }
};

TEST_F(GrundkalenderFormTest, EditsThePresentCalendarAndPutsIt)
{
    workIn(present);
    TfrmGrundkalender window;
    ASSERT_TRUE(window.Loaded());
    EXPECT_EQ(window.OkButton().text(), "OK");
    TVQ3100Kalender &panel = window.Panel();
    EXPECT_EQ(window.AgreementCombo().currentText(), "2008");
    // DayTypeSet is a global that follows the agreement combo: 2008 gives 1 and 2005 gives 0, and
    // the picker items and visible totals change with it.
    EXPECT_EQ(grundkalender::DayTypeSet, 1);
    EXPECT_EQ(panel.ComboBoxItems().size(), 6);
    EXPECT_FALSE(panel.TotalVisible("1"));
    EXPECT_TRUE(panel.Caption().endsWith(
        QStringLiteral("   Uge %1").arg(Bruger().Arbejdsdato.weekNumber())));

    window.AgreementCombo().setCurrentText("2005");
    EXPECT_EQ(grundkalender::DayTypeSet, 0);
    EXPECT_TRUE(panel.TotalVisible("1"));
    window.AgreementCombo().setCurrentText("2013");
    EXPECT_EQ(panel.ComboBoxItems(),
              (QStringList{"Normal skemadag", "Skemafri", "Uv-fri", "Weekend", "søgneHelligdag"}));
    window.AgreementCombo().setCurrentText("2005");

    // A Wednesday of normal school: to "Ferie" without a question, to "Weekend" only on Yes.
    QDate day = SchoolYearStartDate(present).addDays(40);
    // Walks on to the first day of type 0, as day 40 falls on a different weekday from year to
    // year. The confirmation steps below need to start from a normal day.
    while (window.Panel().FieldKalender().GetDayType(day) != 0)
        day = day.addDays(1);
    panel.Grid().SetDate(day);
    // The total is read before the change because the number of such days depends on the year; the
    // test expects it to grow by one.
    const int holidaysBefore = panel.Totals().type[4];
    choose(panel, dtFerie);
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), dtFerie);
    EXPECT_EQ(panel.TotalText("4"), QString::number(holidaysBefore + 1));
    const QString warning = QString::fromUtf8(grundkalender::ConfirmText);
    // The answer must be queued before the choice that triggers the question. After No both the
    // day and the picker must be back at dtFerie, otherwise the picker would show a type the
    // calendar does not hold.
    dialogs.expectQuestion(warning, Answer::No);
    choose(panel, dtWeekend);
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), dtFerie);
    EXPECT_EQ(panel.Picker().currentData().toInt(), dtFerie);
    dialogs.expectQuestion(warning, Answer::Yes);
    choose(panel, dtWeekend);
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), dtWeekend);
    // Delete gives the day its default type; from "Weekend" that asks nothing.
    EXPECT_TRUE(panel.CalendarKeyDown(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), 0);
    EXPECT_TRUE(panel.CalendarKeyDown(Qt::Key_L, Qt::NoModifier));
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), dtLaererdag);
    // With Alt held the key is reported as not handled, which leaves it free for shortcuts.
    EXPECT_FALSE(panel.CalendarKeyDown(Qt::Key_L, Qt::AltModifier));

    // Read before OK, to be compared with the address of the PUT. The question mark ending the
    // expected path makes the whole id match, so 7 would not pass for 71.
    const int id = window.DataSet().fieldValue("Id").toInt();
    window.OkClicked();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(server.received().last().method, "PUT");
    EXPECT_TRUE(server.received().last().path.startsWith(
        QStringLiteral("/REST/280/Grundkalender/%1?").arg(id)));

    // A second window fetches from the server again, so finding the type here proves that it was
    // stored and not just kept in the first window.
    TfrmGrundkalender again;
    EXPECT_EQ(again.DataSet().fieldValue("Id").toInt(), id);
    EXPECT_EQ(again.Panel().FieldKalender().GetDayType(day), dtLaererdag);
}

TEST_F(GrundkalenderFormTest, NoCalendarMakesTheDefaultWhichIsPostedOnce)
{
    workIn(present - 1);
    {
        TfrmGrundkalender window;
        ASSERT_TRUE(window.Loaded());
        EXPECT_EQ(window.DataSet().recordCount(), 1);
        // The default row has no Id yet, and that goes with a POST on saving; once the server has
        // given it one, the reopened window sends a PUT.
        EXPECT_TRUE(window.DataSet().fieldValue("Id").isNull());
        EXPECT_EQ(window.DataSet().fieldValue("Skoleaar").toInt(), present - 1);
        const QDate christmas(present - 1, 12, 25);
        // The weekday of Christmas changes with the year: on Saturday or Sunday the weekend type 5
        // is kept, otherwise it is holiday type 6.
        EXPECT_EQ(window.Panel().FieldKalender().GetDayType(christmas),
                  christmas.dayOfWeek() >= 6 ? 5 : 6);
        window.OkClicked();
        EXPECT_EQ(server.received().last().method, "POST");
        EXPECT_EQ(server.received().last().status, 201);
    }
    TfrmGrundkalender reopened;
    EXPECT_GT(reopened.DataSet().fieldValue("Id").toInt(), 0);
    EXPECT_EQ(reopened.DataSet().fieldValue("Skoleaar").toInt(), present - 1);
    reopened.OkClicked();
    EXPECT_EQ(server.received().last().method, "PUT");
    EXPECT_EQ(requestsOf(server, "POST"), 1);
}

TEST_F(GrundkalenderFormTest, ReadOnlyCalendarIsShownButNotChanged)
{
    workIn(present - 2);
    TfrmGrundkalender window;
    EXPECT_EQ(window.OkButton().text(), "Luk");
    TVQ3100Kalender &panel = window.Panel();
    const QDate day = panel.Grid().Date();
    const int before = panel.FieldKalender().GetDayType(day);
    // Picks a type that differs from the present one, so that a change wrongly let through would
    // show.
    choose(panel, before == dtFerie ? dtElevfri : dtFerie);
    panel.CalendarKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), before);
    QTest::keyClick(&panel.Grid(), Qt::Key_Right);
    EXPECT_EQ(panel.Grid().Date(), day);
    // On a read-only calendar the button just closes: the result is Accepted, but no PUT or POST
    // reaches the server.
    window.OkClicked();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(requestsOf(server, "PUT") + requestsOf(server, "POST"), 0);
}

TEST_F(GrundkalenderFormTest, RefusedSaveKeepsTheWindowOpenWithTheMessage)
{
    workIn(present);
    TfrmGrundkalender window;
    TVQ3100Kalender &panel = window.Panel();
    QDate day = panel.Grid().Date();
    QTest::keyClick(&panel.Grid(), Qt::Key_Down);
    EXPECT_EQ(panel.Grid().Date(), day.addDays(7));
    day = day.addDays(7);
    panel.Grid().SetDate(panel.MinDate());
    QTest::keyClick(&panel.Grid(), Qt::Key_Left); // before the school year: nothing
    EXPECT_EQ(panel.Grid().Date(), panel.MinDate());

    // The sign-in is spoiled after the window has loaded, so the fetch succeeds and it is the save
    // that is refused.
    server.signInWith("forkert");
    const QString mask = window.DataSet().fieldValue("Kalender").toString();
    panel.Grid().SetDate(day);
    const int before = panel.FieldKalender().GetDayType(day);
    const int type = before == dtFerie ? dtElevfri : dtFerie;
    // The day's type depends on the year, so the rule itself is asked whether a question will
    // come, and an answer is queued just in that case.
    if (grundkalender::NeedsConfirmation(before, type))
        dialogs.expectQuestion({}, Answer::Yes);
    choose(panel, type);
    window.OkClicked();
    // Stops the test when there is no message, since last() must not be called on an empty list.
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith("Grundkalenderen blev ikke gemt:"));
    EXPECT_NE(window.result(), QDialog::Accepted);
    // The edit survives the refusal in both the panel and the row, so the user can try again
    // without redoing it.
    EXPECT_EQ(panel.FieldKalender().GetDayType(day), type);
    EXPECT_NE(window.DataSet().fieldValue("Kalender").toString(), mask);
}

TEST_F(GrundkalenderFormTest, FailedFetchOpensNothingEditableAndNeverPosts)
{
    workIn(present - 1); // a year without a calendar: a default would be posted over nothing
    // Here the sign-in is spoiled before the window exists, so the fetch itself fails. That must
    // not be taken for a year without a calendar, which would produce a default row.
    server.signInWith("forkert");
    TfrmGrundkalender window;
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith("Grundkalenderen kunne ikke hentes: "));
    EXPECT_EQ(window.OkButton().text(), "Luk");
    EXPECT_EQ(window.DataSet().recordCount(), 0);
    // With the right password again a request could succeed, so the absence of one is due to the
    // window, which has no row to save.
    server.signInWith(tests::CprSmsServer::Password());
    window.OkClicked();
    EXPECT_EQ(requestsOf(server, "POST") + requestsOf(server, "PUT"), 0);
}

TEST_F(GrundkalenderFormTest, GreenlandHidesTheAgreementAndCountsNoPupilDays)
{
    workIn(present);
    // Must precede the window, which reads the country and turns on the Greenland holidays itself;
    // the test does not set that flag.
    CountrySettings().Country = 1;
    {
        TfrmGrundkalender window;
        EXPECT_TRUE(window.AgreementCombo().isHidden());
        EXPECT_TRUE(kwcal::GreenlandHolidays);
        // June belongs to the second half of the school year, hence present + 1.
        window.Panel().Grid().SetDate(QDate(present + 1, 6, 21));
        EXPECT_EQ(window.Panel().Grid().SpecialDayCode(), 16);
        EXPECT_EQ(window.Panel().DayTextShown(), "Nationaldag");
        EXPECT_EQ(TGrundkalenderService::CountElevdage(
                      &window.DataSet(), SchoolYearStartDate(present), SchoolYearEndDate(present)),
                  -1);
    }
    // Both globals are put back after the inner block has destroyed the window, so later tests
    // start with country 0 and the ordinary holidays.
    CountrySettings().Country = 0;
    kwcal::GreenlandHolidays = false;
}

} // namespace
