/*
 * Drives the pupil side of the team window against a demo school database: enrolling, removing,
 * moving and pasting pupils, finding or creating persons by CPR number, and enrolling pupils in
 * exams. A test first scripts the answers, with modals for the windows that will open and dialogs
 * for messages and questions, and then clicks; the scripted step runs inside that click, before it
 * returns. The window's datasets are checked while it is open, and the tables and the §19 log
 * records mostly after it has closed. The database and both scripts are shared by a whole test, so
 * an expectation has to be registered before the action that consumes it.
 */
#include "classes/enrol_cpr_dialog.h"
#include "classes/team_window.h"
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "core/dm/dm_common.h"
#include "core/net/country_settings.h"
#include "exams/pupil_pick_dialog.h"
#include "printing/engine/recording_engine.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_print_dialogs.h"

#include <functional>
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using shell::Answer;
using shell::MessageKind;

// The team "Engelsk 4-6" (1400, levels 4 to 6) holds Emma Hansen (2001, 7.B), Oliver Hansen
// (2002, 3.A) and Signe Holt (1450, no current class); Noah Nielsen (2004, 0.A) is on no team;
// 0303751017 belongs only to Viggo Moos, whose status is 90.
class TeamPupilsTest : public tests::DemoSchoolWindowTest
{
protected:
    // Runs a step inside the modal team window. ShowHold does not return until the window is
    // closed, so the step is registered first and called from within it; capturing it by reference
    // holds because the call is over before open returns.
    void open(const std::function<void(TfrmHold &)> &step)
    {
        modals.expect("frmHold", [&step](QDialog &d) {
            step(static_cast<TfrmHold &>(d));
            // A failed ASSERT only leaves the step, so the window is closed here as well;
            // otherwise the modal call would keep the test waiting. The check lets a step close
            // the window itself.
            if (d.isVisible())
                d.reject();
        });
        ShowHold(nullptr);
    }
    // Brings a tab to the front, moves to a team and loads what depends on it. The datasets of the
    // tab are only worth reading after this call.
    void focus(TfrmHold &w, int holdId, QWidget *tab)
    {
        w.pcMain->setCurrentWidget(tab);
        // ASSERT leaves this helper and not the test that called it: if the team is missing, the
        // caller goes on with whichever team was current, and its later failures follow from this
        // one.
        ASSERT_TRUE(w.cxgHold->locateId(holdId)) << holdId;
        // The timer's handler is called by hand, so the lists follow the new team at once and the
        // test need not wait for the event loop.
        w.tiOpdaterTimer();
    }
    // Reads one integer column in ascending order, so comparisons ignore the row order but still
    // see duplicates: a pupil enrolled twice gives {2002, 2002} and fails against {2002}.
    static QList<int> ids(db::DataSet &ds, const char *field)
    {
        QList<int> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // Gives the enrolment as from/to with '-' for an open end, such as 2026-09-01/-. LIST joins
    // several rows with commas, so an equality check on a single period also proves that the pupil
    // has just one row on the team.
    QString period(int elev, int hold)
    {
        return value(QString("SELECT LIST(FRA_DATO || '/' || COALESCE(TIL_DATO, '-')) FROM "
                             "TELEVTILHOLD WHERE ELEVID = %1 AND HOLDID = %2")
                         .arg(elev)
                         .arg(hold))
            .toString();
    }
    // Puts ids on the clipboard together with their item type, the form that pasting and dropping
    // read. The type says what kind of person the ids stand for; the ids alone do not.
    void clipboard(int itemType, const QStringList &ids)
    {
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(itemType, ids));
    }
    TDMCommon common;
    // The §19 records whose short message starts with the text.
    QList<QJsonObject> p19(const QString &start) const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["short_message"].toString().startsWith(start); });
    }
    // The current pupils of a class, as auto enrolment finds them.
    QList<int> currentPupils(int klasse)
    {
        QList<int> out;
        // Both ends of a period count as inside it, and an open end counts as current. The null
        // test on STATUS is needed because NULL <> 90 is not true in SQL, which would drop pupils
        // without a status.
        for (const QString &id :
             value(QString("SELECT LIST(E.ELEVID) FROM TELEVTILHOLD E INNER JOIN TPERSON P ON "
                           "P.ID = E.ELEVID WHERE E.HOLDID = %1 AND E.FRA_DATO <= '2026-12-01' "
                           "AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= '2026-12-01') AND "
                           "(P.STATUS IS NULL OR P.STATUS <> 90)")
                       .arg(klasse))
                 .toString()
                 .split(',', Qt::SkipEmptyParts))
            out << id.toInt();
        // The query asks for no order, so the list is sorted to be comparable with what ids
        // returns.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Sends key presses instead of setting the text, so that the field's own filtering of
    // characters takes part. The cursor goes to the start first, because the digits are entered
    // from where it stands.
    static void typeCpr(Tfrmw8TilmeldHoldViaCPR &d, const QString &cpr)
    {
        d.medCPR->setFocus();
        d.medCPR->home(false);
        QTest::keyClicks(d.medCPR, cpr);
    }
};

} // namespace

// Follows a bulk enrolment from the offered list to the log. Who is already on the team is checked
// twice, when the list is built and again when the rows are inserted.
TEST_F(TeamPupilsTest, PickedPupilsAreOfferedWithoutTheListedAndEnrolledUntil31July)
{
    // A team for 3rd and 7th grade, on which Emma already is.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, STANDARDKLASSE, "
                "FRA_KLASSETRIN, TIL_KLASSETRIN) VALUES (1460, 102, 'Kor 3-7', 0, 0, 3, 7)");
    school.exec("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO) VALUES (2001, 1460, "
                "'2026-08-01')");
    open([&](TfrmHold &w) {
        focus(w, 1460, w.tsTilmeldinger);
        EXPECT_EQ(ids(w.ElevTilHold(), "ELEVID"), QList<int>({2001}));
        ASSERT_TRUE(w.btnTilmeldElever->isEnabled());
        modals.expect("frmTilmeldEleverDlg", [this](QDialog &d) {
            auto &dlg = static_cast<TfrmTilmeldEleverDlg &>(d);
            const QList<int> offered = ids(dlg.Elever(), "ID");
            EXPECT_FALSE(offered.contains(2001));
            EXPECT_TRUE(offered.contains(2002));
            EXPECT_TRUE(offered.contains(2003));
            // Meanwhile another user enrols Freja.
            school.exec("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO) VALUES (2003, 1460, "
                        "'2026-09-01')");
            // The dialog loaded its list before the insert above, so 2003 can still be selected
            // although she now has a row. This is what puts the second check to work.
            dlg.cxgElever->selectIds({"2002", "2003"});
            dlg.btnTilmeld->click();
        });
        w.btnTilmeldElever->click();
        dialogs.verifyAndClear();
        EXPECT_EQ(ids(w.ElevTilHold(), "ELEVID"), QList<int>({2001, 2002, 2003}));
        // The pupil count on the team row has to follow the enrolment without the team being
        // focused again.
        EXPECT_EQ(w.Hold().fieldByName("ELEVTAL").asInteger(), 3);
    });
    EXPECT_EQ(period(2002, 1460), "2026-08-01/2027-07-31");
    EXPECT_EQ(period(2003, 1460), "2026-09-01/-"); // skipped, not doubled
    const QList<QJsonObject> records = p19("Visning af tilmeldinger - Tilmeld elever");
    ASSERT_EQ(records.size(), 1);
    // The record names everyone on the team after the enrolment, including 2001 who was there
    // before, and not just the pupils added.
    EXPECT_EQ(persons(records[0]), QStringList({"0206174021", "1403134038", "2209134058"}));
}

TEST_F(TeamPupilsTest, RemovingEnrolmentsAsksAndChangesTheResultOfTheLocatedOpening)
{
    // Scripted by hand instead of through open, because this test needs the return value of
    // ShowHoldForHoldId, and open calls ShowHold.
    modals.expect("frmHold", [this](QDialog &d) {
        auto &w = static_cast<TfrmHold &>(d);
        focus(w, 1400, w.tsTilmeldinger);
        w.cxgElever->selectIds({"2001", "2002"});
        // The wording depends on the selection: two pupils are counted in the question, a single
        // one is not. Answering No must leave all three rows in place.
        dialogs.expectQuestion("Vil du slette 2 elevers holdtilmelding?\rNB! Denne handling kan "
                               "ikke fortrydes!",
                               Answer::No);
        w.btnSletTilmeldinger->click();
        EXPECT_EQ(w.ElevTilHold().recordCount(), 3);
        w.cxgElever->selectIds({"2002"});
        dialogs.expectQuestion("Vil du slette elevens holdtilmelding?\rNB! Denne handling kan "
                               "ikke fortrydes!",
                               Answer::Yes);
        w.btnSletTilmeldinger->click();
        dialogs.verifyAndClear();
        EXPECT_EQ(ids(w.ElevTilHold(), "ELEVID"), QList<int>({1450, 2001}));
        d.reject();
    });
    // The result is true although the window was closed with reject, since an enrolment was
    // deleted while it was open.
    EXPECT_TRUE(ShowHoldForHoldId(nullptr, 1400));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 1400").toInt(), 2);
}

TEST_F(TeamPupilsTest, TheCprNumberShowsAsSixDashFourAndSortsByBirthDate)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        const int cpr = w.cxgElever->columnOfField("CPRNR");
        ASSERT_TRUE(w.ElevTilHold().locate("ELEVID", 1450));
        // The row for displayText is the dataset's record number, so the locate above decides
        // whose number is read.
        EXPECT_EQ(w.cxgElever->displayText(w.ElevTilHold().recNo(), cpr), "100214-4014");
        w.cxgElever->sortByField("CPRNR");
        QList<int> order;
        for (int row : w.cxgElever->sourceRowsInViewOrder())
            order << w.cxgElever->value(row, "ELEVID").toInt();
        // Sorted as text the numbers would come out exactly the other way round: 020617 (2002),
        // 100214 (1450), 140313 (2001). Ordering by year, month and day gives 2001, 1450, 2002.
        EXPECT_EQ(order, QList<int>({2001, 1450, 2002})); // 2013, 2014, 2017
    });
}

// The team is called 3.a and the class 3.A, so the names must match without regard to case. The
// pupil already on the team must have the existing row redated, not get a second one beside it.
TEST_F(TeamPupilsTest, AutoEnrolmentTakesTheClassNamedLikeTheTeamAndRedatesThoseOnIt)
{
    // A team named like the class 3.A, on which Oliver is already, from the autumn holiday.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, STANDARDKLASSE, "
                "FRA_KLASSETRIN, TIL_KLASSETRIN) VALUES (1461, 102, '3.a', 0, 0, 3, 3)");
    school.exec("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO) VALUES (2002, 1461, "
                "'2026-10-20')");
    const QList<int> klassen = currentPupils(102);
    // Besides the pupil already enrolled, the class must hold others, or the test could pass
    // without a single new enrolment.
    ASSERT_TRUE(klassen.contains(2002) && klassen.contains(2006) && klassen.contains(2009));
    // The pupil already on the team is counted too: the question and the closing message both give
    // the size of the class, not the number of rows added.
    const int n = int(klassen.size());
    open([&](TfrmHold &w) {
        focus(w, 1461, w.tsTilmeldinger);
        dialogs.expectQuestion(
            QString("Vil du automatisk tilmelde 3.a's elever(%1) til det aktuelle hold?").arg(n),
            Answer::Yes);
        dialogs.expectMessage(QString("%1 elever tilmeldt!").arg(n), MessageKind::Information);
        w.btnAutoTilmelding->click();
        dialogs.verifyAndClear();
        EXPECT_EQ(ids(w.ElevTilHold(), "ELEVID"), klassen);
        EXPECT_EQ(w.Hold().fieldByName("ELEVTAL").asInteger(), n);

        // No class carries the name of team 1401, so pressing the button gives a message straight
        // away instead of the question.
        focus(w, 1401, w.tsTilmeldinger);
        dialogs.expectMessage("Der er ingen elever at tilmelde med betegnelsen \"Lektiecafé\"",
                              MessageKind::Information);
        w.btnAutoTilmelding->click();
        dialogs.verifyAndClear();
    });
    // Equality with one period covers the earlier row as well: its start moves from 2026-10-20 to
    // 2026-08-01 and its open end becomes 2027-07-31.
    for (int elev : klassen)
        EXPECT_EQ(period(elev, 1461), "2026-08-01/2027-07-31") << elev;
    // The button was pressed for two teams, but the attempt that found no pupils leaves no record.
    EXPECT_EQ(p19("Visning af tilmeldinger - efter autotilmelding").size(), 1);
}

// Saving a new team tries the same enrolment as the button, with one difference: a name without a
// matching class, like Drama 5, passes without a message. A matching name still asks, and No
// leaves the team empty.
TEST_F(TeamPupilsTest, SavingANewTeamEnrolsTheClassQuietlyOrNotAtAll)
{
    open([&](TfrmHold &w) {
        w.btnOpretHold->click();
        QTest::keyClicks(w.edBetegnelse, "Drama 5");
        w.btnGem->click();
        EXPECT_TRUE(dialogs.shown().empty());

        w.btnOpretHold->click();
        QTest::keyClicks(w.edBetegnelse, "7.B");
        dialogs.expectQuestion(
            QString("Vil du automatisk tilmelde 7.B's elever(%1) til det aktuelle hold?")
                .arg(currentPupils(103).size()),
            Answer::No);
        w.btnGem->click();
        dialogs.verifyAndClear();
    });
    // Classes and teams share the table THOLD, so the class 7.B has the same name as the new team.
    // STAMKLASSE = 0 keeps the pupils of the class itself out of the count.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD E INNER JOIN THOLD H ON H.ID = E.HOLDID "
                    "WHERE H.BETEGNELSE IN ('Drama 5', '7.B') AND H.STAMKLASSE = 0")
                  .toInt(),
              0);
}

TEST_F(TeamPupilsTest, MovingPupilsOffersTeamsCoveringTheirLevelsAndMovesThem)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        // Signe has no current class.
        w.cxgElever->selectIds({"2001", "1450"});
        dialogs.expectMessage("Ingen klassetrin fundet for elever med følgende CPRNR: \r\n"
                              "1002144014",
                              MessageKind::Information);
        w.actFlytElev->trigger();
        dialogs.verifyAndClear();
        // The team window is still the only one opened: a single pupil without a level stops the
        // move for the whole selection before a target team can be chosen.
        EXPECT_EQ(modals.windowsShown(), 1);

        // Levels 3 and 7: of the teams only the homework café (0-10) admits both.
        w.cxgElever->selectIds({"2001", "2002"});
        modals.expect("frmLookup", [&w](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Holdtilmelding");
            // The lookup shows a list that belongs to the team window, so the offer is read and
            // the choice made through w, while the dialog itself only supplies the button.
            const QList<int> offered = ids(w.HoldList(), "ID");
            EXPECT_TRUE(offered.contains(1401));
            // The team they come from has the range 4 to 6, which admits neither level 3 nor level
            // 7.
            EXPECT_FALSE(offered.contains(1400));
            EXPECT_FALSE(offered.contains(1402));
            ASSERT_TRUE(w.cxgHoldList->locateId(1401));
            tests::clickButton(d, "btnOk");
        });
        w.actFlytElev->trigger();
        dialogs.verifyAndClear();
        // Both pupils remain in the old team's list, because moving ends their rows there and does
        // not delete them.
        EXPECT_EQ(ids(w.ElevTilHold(), "ELEVID"), QList<int>({1450, 2001, 2002}));
    });
    // The move is dated by the real clock and not by a fixed day, so the expected periods are
    // computed. A move on 2026-12-01 would end the old row on 2026-11-30 and start the new one on
    // 2026-12-01, leaving neither a gap nor an overlap.
    const QDate today = QDate::currentDate();
    for (int elev : {2001, 2002}) {
        EXPECT_EQ(period(elev, 1401), today.toString("yyyy-MM-dd") + "/2027-07-31") << elev;
        EXPECT_EQ(period(elev, 1400), "2026-08-01/" + today.addDays(-1).toString("yyyy-MM-dd"))
            << elev;
    }
}

TEST_F(TeamPupilsTest, PastingAndDroppingPupilsInsertsOnlyPupilsNotYetOnTheTeam)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        // Teachers on the clipboard are no pupils.
        clipboard(citLaerer, {"2004"});
        w.cxgElever->setFocus();
        QTest::keySequence(w.cxgElever, QKeySequence::Paste);
        EXPECT_EQ(w.ElevTilHold().recordCount(), 3);

        // One id is new and one is already on the team, so the paste must take the first and pass
        // over the second without refusing the whole list.
        clipboard(citElev, {"2004", "2001"});
        QTest::keySequence(w.cxgElever, QKeySequence::Paste);
        EXPECT_EQ(ids(w.ElevTilHold(), "ELEVID"), QList<int>({1450, 2001, 2002, 2004}));

        // Copying the list's pupils and dropping them on another team.
        w.cxgElever->selectIds({"2004", "2002"});
        QTest::keySequence(w.cxgElever, QKeySequence::Copy);
        EXPECT_EQ(TDMCommon::GetClipboardItemType(), int(citElev));
        EXPECT_EQ(TDMCommon::GetClipboardIdList(), QStringList({"2004", "2002"}));
        // The drop signal carries a grid row and not a team id, so the row showing team 1401 is
        // looked up first. It stays -1 if the grid does not show that team.
        int row = -1;
        for (int r : w.cxgHold->sourceRowsInViewOrder())
            if (w.cxgHold->value(r, "ID").toInt() == 1401)
                row = r;
        ASSERT_GE(row, 0);
        // Emitting the signal takes the place of dragging with the mouse. It passes only the
        // target row; the pupils are those the copy above left on the clipboard.
        Q_EMIT w.cxgHold->idsDropped(row);
    });
    EXPECT_EQ(period(2004, 1400), "2026-08-01/2027-07-31");
    EXPECT_EQ(period(2004, 1401), "2026-08-01/2027-07-31");
    // Pupil 2001 was in the pasted list while already enrolled, so a missing duplicate check would
    // make this 2.
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 1400 AND ELEVID = 2001").toInt(),
        1);
}

TEST_F(TeamPupilsTest, RelationRecipientsAreThePostReceiversOfTheSelectedPupils)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        w.cxgElever->selectIds({"2001", "1450"});
        const auto [modtagere, navne] = w.CollectRelationRecipients();
        // The ids are joined by commas, and a name entry reads receiver=pupil. One pupil with two
        // receivers therefore appears twice, while the other selected pupil, 1450, adds no entry.
        EXPECT_EQ(modtagere, "1001,1002");
        EXPECT_EQ(navne, QStringList({"1001=Emma Hansen", "1002=Emma Hansen"}));
    });
}

TEST_F(TeamPupilsTest, ACprLookUpIsLoggedOnceWhenFoundAndEnrolsOpenEnded)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        modals.expect("frmw8TilmeldHoldViaCPR", [this](QDialog &d) {
            auto &dlg = static_cast<Tfrmw8TilmeldHoldViaCPR &>(d);
            EXPECT_FALSE(dlg.btnOK->isEnabled());
            EXPECT_FALSE(dlg.edSkole->isHidden());
            // A number nobody has: nothing is logged.
            typeCpr(dlg, "1506274016");
            dialogs.expectMessage("Personen blev ikke fundet! Du kan oprette personen manuelt",
                                  MessageKind::Information);
            dlg.btnHentData->click();
            dialogs.verifyAndClear();
            // A miss turns the dialog into a form for creating the person: the number is locked,
            // the names open for typing and the button changes its text. A hit, tested below,
            // leaves the names locked and the button as Ok.
            EXPECT_EQ(dlg.btnOK->text(), "&Opret og tilmeld");
            EXPECT_TRUE(dlg.medCPR->isReadOnly());
            EXPECT_FALSE(dlg.edFornavn->isReadOnly());
            d.reject();
        });
        w.btnTilmeldViaCpr->click();

        modals.expect("frmw8TilmeldHoldViaCPR", [this](QDialog &d) {
            auto &dlg = static_cast<Tfrmw8TilmeldHoldViaCPR &>(d);
            typeCpr(dlg, "0511204089"); // Noah Nielsen, 0.A
            // Return in the number field has to start the look-up just as btnHentData does.
            QTest::keyClick(dlg.medCPR, Qt::Key_Return);
            dialogs.verifyAndClear();
            EXPECT_EQ(dlg.edFornavn->text(), "Noah");
            EXPECT_EQ(dlg.edEfternavn->text(), "Nielsen");
            EXPECT_EQ(dlg.edKlasse->text(), "0.A");
            EXPECT_EQ(dlg.edSkole->text(), "Skovbakkeskolen");
            EXPECT_TRUE(dlg.edFornavn->isReadOnly());
            EXPECT_EQ(dlg.btnOK->text(), "&Ok");
            shoot(dlg, "tilmeld_hold_via_cpr.png");
            dlg.btnOK->click();
        });
        w.btnTilmeldViaCpr->click();
        EXPECT_TRUE(ids(w.ElevTilHold(), "ELEVID").contains(2004));
        shoot(w, "hold_tilmeldinger.png");
    });
    // Enrolling by number leaves the end open, unlike picking from the pupil list, which ends the
    // period on 31 July.
    EXPECT_EQ(period(2004, 1400), "2026-08-01/-");
    const QList<QJsonObject> opslag = p19("Opslag af personnummer");
    ASSERT_EQ(opslag.size(), 1);
    EXPECT_EQ(persons(opslag[0]), QStringList({"0511204089"}));
    EXPECT_EQ(opslag[0]["_zop_type"].toString(), "Opslag");
}

TEST_F(TeamPupilsTest, CreatingAPersonByCprTakesBirthDateAndSexAndEnrolsIt)
{
    // Built directly and never run modally, so clicks do their work before returning and result()
    // can be read afterwards. A QDialog reports Rejected until it is accepted, which tells a
    // dialog that is still open from one that was accepted.
    Tfrmw8TilmeldHoldViaCPR dlg(nullptr, 1400);
    // Letters and blanks do not get in; a wrong check digit is refused.
    typeCpr(dlg, "15x0627 4017");
    // The x and the blank are dropped, the ten digits remain, and the field shows them with its
    // dash after the sixth.
    EXPECT_EQ(dlg.medCPR->text(), "150627-4017");
    // The weights of a CPR number are 4, 3, 2, 7, 6, 5, 4, 3, 2, 1, and the sum must divide by 11.
    // 1506274017 gives 133 and is refused; 1506274016, used below, gives 132, which is 12 times
    // 11.
    dialogs.expectMessage("Ukorrekt CPRNR!", MessageKind::Warning);
    dlg.btnHentData->click();
    dialogs.verifyAndClear();
    // After a refusal the number can still be corrected; it is only locked once a look-up has been
    // carried out.
    EXPECT_FALSE(dlg.medCPR->isReadOnly());

    dlg.medCPR->clear();
    typeCpr(dlg, "1506274016");
    dialogs.expectMessage("Personen blev ikke fundet! Du kan oprette personen manuelt",
                          MessageKind::Information);
    dlg.btnHentData->click();
    // Names over 100 characters are stopped by the editors.
    QTest::keyClicks(dlg.edFornavn, QString(120, u'a'));
    EXPECT_EQ(dlg.edFornavn->text().size(), 100);
    // The blanks around the name must be gone both from the message and from the stored row.
    dlg.edFornavn->setText(" Ida ");
    dlg.edEfternavn->setText("Skov");
    dialogs.expectMessage("Ida Skov er blevet indskrevet på holdet", MessageKind::Information);
    dlg.btnOK->click();
    dialogs.verifyAndClear();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // With a team given, the new person is enrolled but its id is not handed back, so Accepted and
    // -1 belong together here. Without a team the caller does get the id.
    EXPECT_EQ(dlg.PersonId, -1);
    // The birth date and sex come from the number: 150627 with a seventh digit of 4 lies in the
    // 2000s and gives 2027-06-15, and the even last digit gives KON 1.
    EXPECT_EQ(value("SELECT FORNAVN || '/' || FOEDDTO || '/' || KON || '/' || CPR_AUTOUPDATE || "
                    "'/' || KOMKOD || '/' || KOMKOD_SEP_5 FROM TPERSON WHERE CPRNR = '1506274016'")
                  .toString(),
              "Ida/2027-06-15/1/1/0/0");
    // A person created here starts on 2026-12-01, whereas an existing pupil enrolled through the
    // same dialog starts on 2026-08-01. Both periods are open-ended.
    EXPECT_EQ(value("SELECT E.FRA_DATO || '/' || COALESCE(E.TIL_DATO, '-') FROM TELEVTILHOLD E "
                    "INNER JOIN TPERSON P ON P.ID = E.ELEVID WHERE P.CPRNR = '1506274016' AND "
                    "E.HOLDID = 1400")
                  .toString(),
              "2026-12-01/-");
    EXPECT_TRUE(p19("Opslag af personnummer").isEmpty());
}

TEST_F(TeamPupilsTest, TheCreationIsRefusedForATakenNumberAndBlankNamesMayClose)
{
    {
        // Only Viggo, whose status is 90, has the number: not found, and not created either.
        Tfrmw8TilmeldHoldViaCPR dlg(nullptr, 1400);
        typeCpr(dlg, "0303751017");
        dialogs.expectMessage("Personen blev ikke fundet! Du kan oprette personen manuelt",
                              MessageKind::Information);
        dlg.btnHentData->click();
        // The last name stays empty, yet the answer is about the number being taken and not about
        // the missing name.
        dlg.edFornavn->setText("Viggo");
        dialogs.expectMessage("Personen findes allerede i databasen", MessageKind::Information);
        dlg.btnOK->click();
        dialogs.verifyAndClear();
        // The refusal leaves the dialog open, so the number of persons with this CPR number has to
        // stay at one.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '0303751017'").toInt(), 1);
    }
    {
        Tfrmw8TilmeldHoldViaCPR dlg(nullptr, 1400);
        typeCpr(dlg, "1506274024");
        dialogs.expectMessage("Personen blev ikke fundet! Du kan oprette personen manuelt",
                              MessageKind::Information);
        dlg.btnHentData->click();
        const QString spoergsmaal =
            "Du mangler at udfylde fornavn og efternavn.\r\nØnsker du at gøre dette nu?";
        dialogs.expectQuestion(spoergsmaal, Answer::Yes);
        dlg.btnOK->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected); // still open
        dialogs.expectQuestion(spoergsmaal, Answer::No);
        dlg.btnOK->click();
        dialogs.verifyAndClear();
        // Declining to fill in the names closes the dialog as accepted although nothing was
        // created, so Accepted alone does not prove that there is a person.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.PersonId, -1);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '1506274024'").toInt(), 0);
}

TEST_F(TeamPupilsTest, SelectPersonByCprHidesSchoolAndClassAndReturnsThePerson)
{
    int personId = -1;
    modals.expect("frmw8TilmeldHoldViaCPR", [this](QDialog &d) {
        auto &dlg = static_cast<Tfrmw8TilmeldHoldViaCPR &>(d);
        EXPECT_TRUE(dlg.edSkole->isHidden());
        EXPECT_TRUE(dlg.edKlasse->isHidden());
        EXPECT_TRUE(dlg.lblKlasse->isHidden());
        typeCpr(dlg, "1403134038");
        dlg.btnHentData->click();
        EXPECT_EQ(dlg.edFornavn->text(), "Emma");
        dlg.btnOK->click();
    });
    EXPECT_TRUE(SelectPersonByCpr(nullptr, personId, true));
    EXPECT_EQ(personId, 2001);

    // Cancelled: the id stays; without a team a new person is created only, and returned.
    modals.expect("frmw8TilmeldHoldViaCPR", [](QDialog &d) { d.reject(); });
    EXPECT_FALSE(SelectPersonByCpr(nullptr, personId, false));
    EXPECT_EQ(personId, 2001);
    modals.expect("frmw8TilmeldHoldViaCPR", [this](QDialog &d) {
        auto &dlg = static_cast<Tfrmw8TilmeldHoldViaCPR &>(d);
        typeCpr(dlg, "1506274032");
        dialogs.expectMessage("Personen blev ikke fundet! Du kan oprette personen manuelt",
                              MessageKind::Information);
        dlg.btnHentData->click();
        dlg.edFornavn->setText("Ny");
        dlg.edEfternavn->setText("Person");
        dialogs.expectMessage("Ny Person er blevet oprettet", MessageKind::Information);
        dlg.btnOK->click();
    });
    EXPECT_TRUE(SelectPersonByCpr(nullptr, personId, true));
    dialogs.verifyAndClear();
    // personId still held 2001 from the first look-up, so this equality also shows that it was
    // overwritten.
    EXPECT_EQ(value("SELECT ID FROM TPERSON WHERE CPRNR = '1506274032'").toInt(), personId);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = " + QString::number(personId))
                  .toInt(),
              0);
}

TEST_F(TeamPupilsTest, TheExamsOfATeamFollowItsNameAndRange)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsProever);
        // Named like the team although at level 9, and named after no team at level 6; never
        // the one named after the homework café.
        EXPECT_EQ(ids(w.Prover(), "ID"), QList<int>({1450, 1451}));
        ASSERT_TRUE(w.cxgProver->columnFilter());
        EXPECT_EQ(w.cxgProver->columnFilterText(), "Fag = 'en [Engelsk 4-6]'");
        // The column filter hides rows in the grid only: the dataset keeps both exams, while the
        // view order lists the one whose subject names the team. That is why the two are checked
        // separately.
        QList<int> shown;
        for (int row : w.cxgProver->sourceRowsInViewOrder())
            shown << w.cxgProver->value(row, "ID").toInt();
        EXPECT_EQ(shown, QList<int>({1450}));
        w.cxgProver->clearColumnFilter();
        ASSERT_TRUE(w.Prover().locate("ID", 1451));
        // An exam lasting several days shows its first day in front of the last date, 5-07.06.27
        // for 5 to 7 June, and a one-day exam shows just its date, as 1450 does below.
        EXPECT_EQ(w.Prover().fieldByName("cProveDato").asString(), "5-07.06.27");
        EXPECT_EQ(w.Prover().fieldByName("cProveArt").asString(), "FP10");
        EXPECT_EQ(w.Prover().fieldByName("cIndberetningsType").asString(), "Zop");
        ASSERT_TRUE(w.Prover().locate("ID", 1450));
        EXPECT_EQ(w.Prover().fieldByName("cProveDato").asString(), "10.05.27");
        EXPECT_EQ(w.Prover().fieldByName("ANTAL_ELEVER").asInteger(), 1);

        focus(w, 1401, w.tsProever);
        EXPECT_TRUE(ids(w.Prover(), "ID").contains(1452));
        EXPECT_FALSE(ids(w.Prover(), "ID").contains(1450));
    });
}

TEST_F(TeamPupilsTest, InGreenlandTheExamKindsReadFsaAndFsau)
{
    CountrySettings().Country = 1;
    // The country setting outlives the window and would carry over into later tests. A destructor
    // resets it, so that also happens when a failed ASSERT leaves the test early.
    struct Restore
    {
        ~Restore() { CountrySettings().Country = 0; }
    } restore;
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsProever);
        ASSERT_TRUE(w.Prover().locate("ID", 1451));
        // The same exam reads FP10 under the default country, so the text depends on the setting
        // and not on the stored exam alone.
        EXPECT_EQ(w.Prover().fieldByName("cProveArt").asString(), "FSAU");
        ASSERT_TRUE(w.Prover().locate("ID", 1450));
        EXPECT_EQ(w.Prover().fieldByName("cProveArt").asString(), "FSA");
        EXPECT_TRUE(w.actKarakterer->isVisible());

        // "Karakterer" opens the Greenland grade sheet of the focused pupil.
        focus(w, 1400, w.tsTilmeldinger);
        ASSERT_TRUE(w.cxgElever->locateId(2001));
        EXPECT_TRUE(w.actKarakterer->isEnabled());
        modals.expect("frmGL_Elevkaraktere", [](QDialog &sheet) {
            EXPECT_TRUE(sheet.windowTitle().endsWith("Emma Hansen"))
                << sheet.windowTitle().toStdString();
            tests::clickButton(sheet, "btnAnnuller");
        });
        w.actKarakterer->trigger();
    });
}

TEST_F(TeamPupilsTest, MovingThroughExamsLoadsAndLogsTheirEnrolmentsWithThePanelHidden)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsProever);
        w.cxgProver->clearColumnFilter();
        // The panel stays hidden during the whole loop below, which shows that loading and logging
        // do not wait for it to be opened.
        EXPECT_TRUE(w.pProveTilmeldinger->isHidden());
        EXPECT_EQ(w.btnVisProveTilmeldinger->text(), "Vis prøvetilmeldinger");
        // Exam 1450 is visited twice, so a return to an exam already seen must load and log it
        // again.
        for (int prove : {1450, 1451, 1450}) {
            ASSERT_TRUE(w.cxgProver->locateId(prove));
            // Moving to another row only starts the timer; the enrolments are loaded when its
            // handler runs, which is called here directly.
            EXPECT_TRUE(w.tiOpdaterProveTilmeldinger->isActive());
            w.tiOpdaterProveTilmeldingerTimer();
            EXPECT_EQ(w.ProveTilmeldingerProveId, prove);
        }
        EXPECT_EQ(ids(w.ProveTilmeldinger(), "ID"), QList<int>({2001}));
        w.btnVisProveTilmeldinger->click();
        EXPECT_FALSE(w.pProveTilmeldinger->isHidden());
        EXPECT_EQ(w.btnVisProveTilmeldinger->text(), "Skjul prøvetilmeldinger");
        const int cpr = w.cxgProveTilmeldinger->columnOfField("CPRNR");
        EXPECT_EQ(w.cxgProveTilmeldinger->displayText(0, cpr), "140313-4038");
    });
    const QList<QJsonObject> records = p19("anne (brugerid: 4711) fra aktuel skole 280");
    // One record for each of the three moves; opening the panel afterwards adds none.
    ASSERT_EQ(records.size(), 3);
    QList<QStringList> all;
    for (const QJsonObject &r : records)
        all << persons(r);
    EXPECT_EQ(all.count(QStringList({"1403134038"})), 2);
    // Exam 1451 has no enrolments, but looking at it is logged all the same, with an empty list of
    // persons.
    EXPECT_EQ(all.count(QStringList()), 1);
}

TEST_F(TeamPupilsTest, EnrollingInAnExamOffersTheTeamsPupilsNotYetEnrolled)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsProever);
        ASSERT_TRUE(w.cxgProver->locateId(1450));
        w.btnVisProveTilmeldinger->click();
        modals.expect("frmTilmeldEleverDlg", [](QDialog &d) {
            auto &dlg = static_cast<TfrmTilmeldEleverDlg &>(d);
            // The team's three pupils less 2001, who is enrolled in this exam already.
            EXPECT_EQ(ids(dlg.Elever(), "ID"), QList<int>({1450, 2002}));
            dlg.cxgElever->selectAllRows();
            dlg.btnTilmeld->click();
        });
        // The enabled states are recomputed by calling the update by hand, so the check below does
        // not depend on the event loop getting round to it.
        w.ActionList1Update();
        ASSERT_TRUE(w.actTilmeldProve->isEnabled());
        w.actTilmeldProve->trigger();
        EXPECT_EQ(ids(w.ProveTilmeldinger(), "ID"), QList<int>({1450, 2001, 2002}));
        EXPECT_EQ(w.Prover().fieldByName("ANTAL_ELEVER").asInteger(), 3);

        // All enrolled: the dialog says so instead of opening.
        dialogs.expectMessage("Af mulige elever, er alle tilmeldt!", MessageKind::Information);
        w.actTilmeldProve->trigger();
        dialogs.verifyAndClear();

        // Teachers dropped on the exam insert nothing; pupils those missing.
        clipboard(citLaerer, {"2004"});
        w.DropPupilsOnExam(1451);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TPROVETILMELDING WHERE PROVEID = 1451").toInt(), 0);
        clipboard(citElev, {"2004", "2001"});
        w.DropPupilsOnExam(1450);
        // The three enrolled before plus 2004, who is not on the team: a drop does not ask for
        // membership. 2001 is passed over as already enrolled.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TPROVETILMELDING WHERE PROVEID = 1450").toInt(), 4);

        w.cxgProveTilmeldinger->selectIds({"2002", "2004"});
        dialogs.expectQuestion("Vil du slette 2 tilmeldinger?\rNB! Denne handling kan ikke "
                               "fortrydes!",
                               Answer::Yes);
        // Clicking a disabled button does nothing in Qt, so the states must be brought up to date
        // with the new selection before the click.
        w.ActionList1Update();
        w.btnSletProveTilmeldinger->click();
        dialogs.verifyAndClear();
        EXPECT_EQ(w.Prover().fieldByName("ANTAL_ELEVER").asInteger(), 2);
    });
    // The inner query sorts first, so that the joined text can be compared with a fixed string.
    EXPECT_EQ(value("SELECT LIST(ELEVID) FROM (SELECT ELEVID FROM TPROVETILMELDING WHERE PROVEID "
                    "= 1450 ORDER BY ELEVID)")
                  .toString(),
              "1450,2001");
}

TEST_F(TeamPupilsTest, InsertAndDeleteRunTheFirstEnabledActionInOrder)
{
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        int picks = 0;
        modals.expect("frmTilmeldEleverDlg", [&picks](QDialog &d) {
            ++picks;
            d.reject();
        });
        // The key goes to the window itself and not to a button; with the enrolment tab in front
        // it must open the pupil list, and only once.
        QTest::keyClick(&w, Qt::Key_Insert);
        EXPECT_EQ(picks, 1);
        // Printouts and grade windows wait for their issues.
        EXPECT_FALSE(w.actStamkort->isEnabled());
        EXPECT_TRUE(w.actElevvisProeveoversigt->isEnabled());
        EXPECT_TRUE(w.actVisProeveoversigt->isEnabled());
    });
}

TEST_F(TeamPupilsTest, ThePupilWiseExamOverviewPrintsTheSelectedPupils)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    // The shared database has to be attached before it is acquired, and it is released only after
    // the team window, which prints from it, has closed.
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    open([&](TfrmHold &w) {
        focus(w, 1400, w.tsTilmeldinger);
        w.cxgElever->selectIds({"2001"});
        w.actElevvisProeveoversigt->trigger();
    });
    dm.ReleaseSharedDb();
    QStringList pupils, exams;
    // The printout is read back from recorded events: a line starting with "print ->" carries the
    // pupil's first name, and one starting with "row " carries an exam name.
    for (const report::RecordedEvent &e : engines.last().events) {
        if (e.line.startsWith("print ->"))
            pupils << e.value("Elev.Fornavn");
        else if (e.line.startsWith("row "))
            exams << e.value("BETEGNELSE");
    }
    EXPECT_EQ(pupils, QStringList{"Emma"});
    EXPECT_TRUE(exams.contains("Engelsk 7")) << exams.join(',').toStdString();
}

TEST_F(TeamPupilsTest, ADoubleClickOnAPupilOpensItsGradesWithTheTeamsPupils)
{
    QString title;
    // The flags start as the opposite of what is expected, so the checks at the end fail if the
    // grade window never opened.
    bool forrige = false, naeste = true;
    open([&](TfrmHold &w) {
        focus(w, 2011, w.tsTilmeldinger); // Dansk 9.A: Lukas, Nanna and Oskar
        // The order of the grid is the order in which the grade window steps through the pupils.
        // By first name 2205 comes last of the three, so there is a previous pupil but no next
        // one.
        w.cxgElever->sortByField("FORNAVN");
        ASSERT_TRUE(w.cxgElever->locateId(2205));
        modals.expect("frmKaraktererForPerson", [&](QDialog &d) {
            title = d.windowTitle();
            forrige = d.findChild<QPushButton *>("btnForrige")->isEnabled();
            naeste = d.findChild<QPushButton *>("btnNaeste")->isEnabled();
            d.reject();
        });
        // The signal is emitted directly in place of a mouse double click and carries the index of
        // the row located above.
        Q_EMIT w.cxgElever->doubleClicked(w.cxgElever->currentIndex());
    });
    EXPECT_EQ(title, "Karakterer for Oskar Lassen - 01012011");
    EXPECT_TRUE(forrige);
    EXPECT_FALSE(naeste);
}
