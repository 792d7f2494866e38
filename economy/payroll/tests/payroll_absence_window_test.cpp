/*
 * Exercises the monthly absence grid from loading to saving for one person of the demo school. The
 * fixture opens the set of books, finds the person and picks the first Monday of the current
 * month; the test then types into cells that small helpers address by person row and day number.
 * Expected dates derive from today, so the test is not tied to one calendar month. A dialog answer
 * has to be queued before the action that asks, and the saved result is read back with SQL.
 */
#include "core/db/database.h"
#include "core/memtable/memtable.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/fravaer_rules.h"
#include "economy/payroll/fravaer_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Its own namespace: the test programs are built in unity batches.
namespace absencewindowtest {

class AbsenceWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        maja =
            school.scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = 94101")).toInt();
        const QDate first(today.year(), today.month(), 1);
        // Qt counts Monday as 1 and Sunday as 7, so (8 - n) % 7 is the distance to the first
        // Monday. A month starting on a Wednesday gives 5, the 6th; one starting on a Monday gives
        // 7 % 7 = 0, the 1st. The result lies within days 1 to 7, so the later d + 9 is at most 16
        // and exists in each month.
        monday = first.addDays((8 - first.dayOfWeek()) % 7);
    }
    int rowOf(TfrmLoenFravaer &w, int personId)
    {
        for (int r = 0; r < w.Maaned().Persons().size(); ++r)
            if (w.Maaned().Persons()[r].Id == personId)
                return r;
        ADD_FAILURE() << "no person " << personId;
        return 0;
    }
    QString cell(TfrmLoenFravaer &w, int row, int day)
    {
        QAbstractItemModel *m = w.cxgFravaer->sourceModel();
        return m->data(m->index(row, w.cxgFravaer->columnOfField(QStringLiteral("DAG%1").arg(day))))
            .toString();
    }
    void focus(TfrmLoenFravaer &w, int row, int day)
    {
        QAbstractItemModel *m = w.cxgFravaer->sourceModel();
        // The index is built on the source model, but the view works on its own grid model, so it
        // must be mapped first.
        w.cxgFravaer->setCurrentIndex(w.cxgFravaer->gridModel()->mapFromSource(
            m->index(row, w.cxgFravaer->columnOfField(QStringLiteral("DAG%1").arg(day)))));
    }
    QString stored(const QDate &d)
    {
        // Gives cause:hours:days with "-" for a null, as in "3:-:0.5000" for cause 3, no hours,
        // half a day. LIST over no rows is null, which reads as an empty string.
        return school
            .scalar(QStringLiteral("SELECT LIST(AARSAG_ID || ':' || COALESCE(TIMER, '-') || ':' "
                                   "|| COALESCE(ANTAL_DAGE, '-'), ';') FROM TUVOLO_FRAVAER "
                                   "WHERE PERSON_ID = %1 AND DATO = '%2' AND DELETED = 0 AND "
                                   "REGNSKABS_ID = 1")
                        .arg(maja)
                        .arg(d.toString(Qt::ISODate)))
            .toString();
    }

    tests::ScriptedDialogs dialogs;
    const QDate today = QDate::currentDate();
    QDate monday;
    int maja = 0;
};

TEST_F(AbsenceWindowTest, ShowsTheDemoMonthTypesLettersAndSavesOnTheQuestion)
{
    TfrmLoenFravaer w;
    // The window lives on the stack, so closing it must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.SetKalenderData(nullptr);
    w.Load(today);
    EXPECT_EQ(w.windowTitle(), FravaerCaption(today.month(), today.year()));
    EXPECT_EQ(w.cxgFravaer->columns().size(), 4 + today.daysInMonth());
    // Browsing stops at the ends of a year that runs from August to July.
    EXPECT_EQ(w.actForrige->isEnabled(), today.month() != 8);
    EXPECT_EQ(w.actNaeste->isEnabled(), today.month() != 7);

    const int r = rowOf(w, maja);
    const int d = monday.day();
    EXPECT_EQ(cell(w, r, d), "S");
    EXPECT_EQ(cell(w, r, d + 1), "");
    // Saturdays and Sundays are drawn as weekend, Monday is not.
    const auto stripe = [&](int day) { return w.cxgFravaer->columns()[3 + day].stripe.isValid(); };
    EXPECT_FALSE(stripe(d));
    // For a Monday on the 1st or 2nd, d - 2 would fall before day 1 and hit a leading column
    // instead of a day.
    if (d > 2) {
        EXPECT_TRUE(stripe(d - 1));
        EXPECT_TRUE(stripe(d - 2));
    }
    EXPECT_FALSE(w.Changed());

    // A key that is no cause changes nothing; a lower-case letter shows upper case and moves on.
    w.cxgFravaer->setFocus();
    focus(w, r, d + 1);
    QTest::keyClick(w.cxgFravaer, Qt::Key_Q);
    EXPECT_FALSE(w.Changed());
    QTest::keyClick(w.cxgFravaer, 'b');
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(cell(w, r, d + 1), "B");
    EXPECT_EQ(w.CurrentDay(), d + 2);

    // "Halv dag" of the typed day.
    focus(w, r, d + 1);
    w.ShowDay(d + 1);
    EXPECT_FALSE(w.cbHalvDag->isHidden());
    EXPECT_TRUE(w.edTimer->parentWidget()->isHidden());
    w.cbHalvDag->click();

    // A cause on hours shows "Timer" (the demo's 3 hours) and refuses hours above 24.
    w.ShowDay(d + 9);
    EXPECT_FALSE(w.edTimer->parentWidget()->isHidden());
    EXPECT_EQ(FravaerTimerFraTekst(w.edTimer->text()), 30000);
    w.edTimer->setText(QStringLiteral("25"));
    dialogs.expectError(QStringLiteral("Timer skal være mellem 0 og 24"));
    QTest::keyClick(w.edTimer, Qt::Key_5);
    dialogs.verifyAndClear();

    // Delete clears the sick Monday.
    focus(w, r, d);
    QTest::keyClick(w.cxgFravaer, Qt::Key_Delete);
    EXPECT_EQ(cell(w, r, d), "");

    dialogs.expectQuestion(QStringLiteral("Vil du gemme dine ændringer?"), shell::Answer::Yes);
    w.GoToCurrentMonth();
    dialogs.verifyAndClear();
    EXPECT_FALSE(w.Changed());
    EXPECT_FALSE(w.actGem->isEnabled());
    EXPECT_EQ(stored(monday.addDays(1)), "3:-:0.5000");
    EXPECT_EQ(stored(monday), "");
    EXPECT_EQ(cell(w, rowOf(w, maja), d + 1), "B");
}

} // namespace absencewindowtest
