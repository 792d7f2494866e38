/*
 * Drives the team window and its copy dialog through their widgets against a demo school database,
 * then reads the tables back with SQL to see what was stored. A test works inside a callback that
 * runs while the window is open, and expected questions and their answers must be queued before
 * the action that raises them. Many checks compare three places that can differ: the edit fields,
 * the window's data sets and the stored rows. Closing with unsaved edits asks as well, so a
 * callback that leaves edits behind ends by queuing an answer for that question.
 */
#include "classes/copy_team_dialog.h"
#include "classes/teacher_picker.h"
#include "classes/team_window.h"
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "shell/progress_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

using shell::Answer;
using Rows = QList<std::pair<int, int>>;

// Both level texts end in \r because the window joins them; a team that breaks both bounds shows
// lavere + hoejere as one message.
const QString lavere =
    "Der er mindst én elev på holdet med personligt trin lavere end det valgt trin.\r";
const QString hoejere =
    "Der er mindst én elev på holdet med personligt trin højere end det valgt trin.\r";
const QString aendringer = "Der er ændringer, vil du gemme?";

// Adds helpers for opening the window, moving in it and reading it back. The scripted dialogs, the
// scripted modal windows and the school database come from the base class.
class TeamWindowTest : public tests::DemoSchoolWindowTest
{
protected:
    // The step is registered before ShowHold because it has to run while the window is open. It is
    // captured by reference, which holds only because it has finished by the time ShowHold
    // returns. If the step leaves the window visible, reject closes it, and that raises the save
    // question when edits are pending.
    void open(const std::function<void(TfrmHold &)> &step)
    {
        modals.expect("frmHold", [&step](QDialog &d) {
            step(static_cast<TfrmHold &>(d));
            if (d.isVisible())
                d.reject();
        });
        ShowHold(nullptr);
    }
    // Focuses the team and loads its tab, as the window does when the focus comes to rest.
    void focus(TfrmHold &w, int holdId)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the lines after the
        // call still run. With unsaved edits this move is also what brings up the save question,
        // so its answer must be queued before focus is called.
        ASSERT_TRUE(w.cxgHold->locateId(holdId)) << holdId;
        w.tiOpdaterTimer();
    }
    // Sorted by number, so a comparison does not depend on the order in which the list shows its
    // rows.
    static QList<int> ids(db::DataSet &ds, const char *field = "ID")
    {
        QList<int> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Reads the teachers as the window holds them, unsaved changes included. Compare with stored,
    // which reads the table: the difference between the two shows what a save has yet to write.
    Rows teachers(TfrmHold &w)
    {
        Rows rows;
        db::DataSet &ds = w.HoldTilLarer();
        for (int r = 0; r < ds.recordCount(); ++r)
            rows.append({ds.value(r, ds.fieldIndex("LARERID")).toInt(),
                         ds.value(r, ds.fieldIndex("PRIMAER")).toInt()});
        return rows;
    }
    Rows stored(int holdId)
    {
        Rows rows;
        // A transaction of its own, begun anew on each call, keeps this reading apart from the
        // window's data sets. It is declared before the data set that points to it, so the data
        // set is destroyed first. ORDER BY ID fixes the order of the rows, which callers compare
        // as a list.
        db::Transaction read(school.database(), db::Transaction::readParams);
        read.start();
        db::DataSet ds(&school.database(), &read);
        ds.setSelectSQL(QStringLiteral("SELECT LARERID, PRIMAER FROM THOLDTILLARER WHERE HOLDID = "
                                       ":HOLDID ORDER BY ID"));
        ds.setParam("HOLDID", holdId);
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r)
            rows.append({ds.value(r, 0).toInt(), ds.value(r, 1).toInt()});
        return rows;
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // Clears and types with key events instead of setText, because a QLineEdit emits textEdited
    // only for changes made by the user.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Sends the focus-out event directly, so the handler runs even when the test window never had
    // the keyboard focus.
    void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    void clipboard(int itemType, const QStringList &ids)
    {
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(itemType, ids));
    }
};

} // namespace

TEST_F(TeamWindowTest, AMainSchoolShowsItsDepartmentsAndCreatesTeamsOnlyInOne)
{
    TBruger &bruger = Bruger();
    // The user is turned into one of a main school before the window opens; the department panel
    // and the disabled create buttons checked first depend on it.
    bruger.AktuelSkoleId = 11;
    bruger.Skole->Id = 11;
    bruger.Skole->Hovedskole = true;
    bruger.SkoleaarId = 1101;
    open([&](TfrmHold &w) {
        EXPECT_TRUE(w.pAfdelinger->isVisibleTo(&w));
        EXPECT_EQ(w.Afdelinger().recordCount(), 3);
        EXPECT_EQ(ids(w.Hold()), (QList<int>{1150, 1151}));
        EXPECT_FALSE(w.btnOpretHold->isEnabled());
        EXPECT_FALSE(w.btnHoldoprettelsesguide->isEnabled());
        EXPECT_FALSE(w.pcMain->isTabVisible(w.pcMain->indexOf(w.tsProever)));

        // Moving the cursor of the department data set is enough to choose a department. The
        // window takes over school 12 and its school year 1102, the list shrinks from teams 1150
        // and 1151 to 1150, and teams can now be created.
        ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
        EXPECT_EQ(w.SkoleId, 12);
        EXPECT_EQ(w.SkoleaarId, 1102);
        EXPECT_EQ(ids(w.Hold()), (QList<int>{1150}));
        EXPECT_TRUE(w.btnOpretHold->isEnabled());
        EXPECT_TRUE(w.btnHoldoprettelsesguide->isEnabled());
        // The tab of the focused team is loaded by this timer step, so it is called by hand before
        // the teachers are read.
        w.tiOpdaterTimer();
        EXPECT_EQ(teachers(w), (Rows{{1101, 1}}));
        EXPECT_EQ(w.HoldTilLarer().fieldByName("luFornavn").asString(), "Lene Nord");
        EXPECT_EQ(w.Hold().fieldByName("cFagTekst").asString(), "Musik");
        EXPECT_EQ(w.Hold().fieldByName("LAERERNAVN").asString(), "Lene Nord (LN)");
    });
}

TEST_F(TeamWindowTest, ANewTeamTakesItsLevelsFromTheNameAndIsSavedInTheWindowsSchoolYear)
{
    open([&](TfrmHold &w) {
        EXPECT_TRUE(w.pAfdelinger->isHidden());
        w.btnOpretHold->click();
        EXPECT_EQ(w.pcMain->currentWidget(), w.tsStamdata);
        EXPECT_TRUE(w.HoldData().isEmpty());
        type(w.edBetegnelse, "8x");
        // The level is taken from the name when the field is left: "8x" sets both bounds to 8.
        leave(w.edBetegnelse);
        EXPECT_EQ(w.seFraKlassetrin->value(), 8);
        EXPECT_EQ(w.seTilKlassetrin->value(), 8);
        // "11x" yields no level, so the bounds keep the 8 from the earlier name instead of being
        // cleared.
        type(w.edBetegnelse, "11x");
        leave(w.edBetegnelse);
        EXPECT_EQ(w.seFraKlassetrin->value(), 8);
        EXPECT_EQ(w.seTilKlassetrin->value(), 8);
        // "fra" above "til" moves "til" along.
        w.seFraKlassetrin->setValue(9);
        EXPECT_EQ(w.seTilKlassetrin->value(), 9);
        ASSERT_TRUE(w.btnGem->isEnabled());
        w.btnGem->click();
        dialogs.verifyAndClear();
        EXPECT_FALSE(w.btnGem->isEnabled());
        EXPECT_EQ(w.Hold().fieldByName("BETEGNELSE").asString(), "11x");
    });
    // The columns are joined into one string, so a single null would make the whole result null
    // and fail the comparison. The value reads as school year 102, both class flags 0 and levels 9
    // to 9.
    EXPECT_EQ(value("SELECT SKOLEARID || '/' || STAMKLASSE || '/' || STANDARDKLASSE || '/' || "
                    "FRA_KLASSETRIN || '/' || TIL_KLASSETRIN FROM THOLD WHERE BETEGNELSE = '11x'")
                  .toString(),
              "102/0/0/9/9");
    // An existing team keeps its levels when the name field is left.
    open([&](TfrmHold &w) {
        focus(w, 1401);
        type(w.edBetegnelse, "7 Lektier");
        leave(w.edBetegnelse);
        EXPECT_EQ(w.seFraKlassetrin->value(), 0);
        EXPECT_EQ(w.seTilKlassetrin->value(), 10);
        // The new name is still unsaved when the step ends, so the reject in open raises this
        // question. No throws the name away.
        dialogs.expectQuestion(aendringer, Answer::No);
    });
}

TEST_F(TeamWindowTest, SavingChecksThePupilsLevelsAndClearsGradeSheetFlagsOfOtherSubjects)
{
    open([&](TfrmHold &w) {
        focus(w, 1400); // levels 4 to 6; pupils of 3.A and 7.B
        type(w.edKlasselokale, "Lokale 15");
        w.btnGem->click();
        // The pupils lie on both sides of 4 to 6, yet the two errors come in one message, not in
        // two dialogs.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, lavere + hoejere);
        EXPECT_EQ(dialogs.shown()[0].caption, "Fejl i data");
        EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
        dialogs.verifyAndClear();
        // A refused save writes nothing and keeps the edit: the button stays enabled and the table
        // still holds the old room.
        EXPECT_TRUE(w.btnGem->isEnabled());
        EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1400").toString(), "Lokale 14");

        // Widening the team to 3 to 7 takes in the pupils on both sides, so the same room change
        // is now accepted.
        w.seFraKlassetrin->setValue(3);
        w.seTilKlassetrin->setValue(7);
        w.btnGem->click();
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), 1400);

        // The grade-sheet subject keeps its box.
        focus(w, 1402);
        EXPECT_TRUE(w.cbMedPaaKarakterblad->isEnabled());
        w.cbMedPaaKarakterblad->setChecked(true);
        w.btnGem->click();
    });
    // The fourth value is the grade-sheet flag, stored as 0 for team 1400, while team 1402, whose
    // subject allows the box, keeps its 1 below.
    EXPECT_EQ(value("SELECT KLASSELOKALE || '/' || FRA_KLASSETRIN || '/' || TIL_KLASSETRIN || '/' "
                    "|| MEDPAAKARAKTERBLAD || '/' || VALGFAG FROM THOLD WHERE ID = 1400")
                  .toString(),
              "Lokale 15/3/7/0/1");
    EXPECT_EQ(value("SELECT MEDPAAKARAKTERBLAD FROM THOLD WHERE ID = 1402").toInt(), 1);
}

TEST_F(TeamWindowTest, AttachingTeachersMarksOnlyTheFirstOfATeamWithoutTeachers)
{
    open([&](TfrmHold &w) {
        focus(w, 1401);
        EXPECT_TRUE(teachers(w).isEmpty());
        modals.expect("frmTilknytLaerer", [](QDialog &d) {
            auto &picker = static_cast<TfrmTilknytLaerer &>(d);
            picker.cxgLarerdbtv->selectIds({"101", "102", "103"});
            picker.btnOk->click();
        });
        w.btnTilknytLaerer->click();
        const Rows rows = teachers(w);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].second, 1);
        // The flags are 0 or 1, so a sum of zero shows that neither of the other two teachers is
        // marked.
        EXPECT_EQ(rows[1].second + rows[2].second, 0);
        // Teachers attached through the picker exist only in the window's data set at first. The
        // table stays empty until btnGem is clicked.
        EXPECT_TRUE(stored(1401).isEmpty());
        EXPECT_TRUE(w.btnGem->isEnabled());
        shoot(w, "frmHold_laerere.png");

        // Removing asks; several teachers may be printed first.
        w.cxgLaerere->selectIds({QString::number(rows[2].first) + "_1401"});
        dialogs.expectQuestion("Vil du fjene læreren?\rNB! denne handling kan ikke fortrydes!",
                               Answer::Yes);
        w.btnFjernLaerer->click();
        QAbstractItemModel *model = w.cxgLaerere->model();
        const int column = w.cxgLaerere->columnOfField("PRIMAER");
        // Ticks the box of the second remaining row through the model, as a click in the grid
        // would. The first row keeps its mark, so two teachers are primary at once.
        model->setData(model->index(1, column), Qt::Checked, Qt::CheckStateRole);
        w.btnGem->click();
        EXPECT_FALSE(w.btnGem->isEnabled());
    });
    // Three attached less one removed leaves two rows, and both carry the mark.
    EXPECT_EQ(stored(1401).size(), 2);
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 1401 AND PRIMAER = 1").toInt(), 2);
}

TEST_F(TeamWindowTest, PastingTeachersAlreadyOnTheTeamWritesNothing)
{
    open([&](TfrmHold &w) {
        focus(w, 1400);
        shoot(w, "frmHold.png");
        // Set up after focus has loaded the team, so that it counts only reloads caused by
        // pasting.
        QSignalSpy reloads(&w.HoldTilLarer(), &db::DataSet::opened);
        clipboard(citLaerer, {"101", "102"});
        QTest::keyClick(w.cxgLaerere, Qt::Key_V, Qt::ControlModifier);
        // Both teachers are already on the team, so the paste must neither reload the list nor
        // leave a write transaction open.
        EXPECT_EQ(reloads.count(), 0);
        EXPECT_FALSE(DM().pFIBTransactionWrite.active());
        EXPECT_EQ(stored(1400).size(), 2);

        // Another type or ids that are not whole numbers paste nothing.
        clipboard(citHold, {"103"});
        QTest::keyClick(w.cxgLaerere, Qt::Key_V, Qt::ControlModifier);
        clipboard(citLaerer, {"103 OR 1=1"});
        // The expected text comes from the same function that words the error, so the test checks
        // that the list is refused without repeating the wording.
        dialogs.expectError(TDMCommon::IdListError("103 OR 1=1"));
        QTest::keyClick(w.cxgLaerere, Qt::Key_V, Qt::ControlModifier);
        dialogs.verifyAndClear();
        EXPECT_EQ(stored(1400).size(), 2);

        // Pending master data is settled first: here it is thrown away.
        focus(w, 1401);
        type(w.edKlasselokale, "Kaelderen");
        clipboard(citLaerer, {"103"});
        dialogs.expectQuestion(aendringer, Answer::No);
        QTest::keyClick(w.cxgLaerere, Qt::Key_V, Qt::ControlModifier);
        // A pasted teacher is stored at once, unlike one from the picker, so btnGem stays
        // disabled. The teacher also gets PRIMAER 0 although the team had none before, where the
        // picker marks the first.
        EXPECT_EQ(teachers(w), (Rows{{103, 0}}));
        EXPECT_FALSE(w.btnGem->isEnabled());
    });
    EXPECT_EQ(stored(1401), (Rows{{103, 0}}));
    EXPECT_TRUE(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1401").isNull());
}

TEST_F(TeamWindowTest, DeletingTeamsWithGradesAsksTwiceAndCancellingRollsBack)
{
    const QString sporg = "Vil du slette de valgte hold?\rNB! Denne handling kan ikke fortrydes!";
    const QString karakterer =
        "Der findes karakterer for et eller flere af de valgte valghold. Hvis du fortsætter vil "
        "karakterer for dette hold blive fjernet. Sikker på du vil fortsætte?";
    // The second question appears only when a chosen team has grades, so the test cannot go on
    // without some.
    const int gradesBefore = value("SELECT COUNT(*) FROM TKARAKTER WHERE HOLD_ID = 2011").toInt();
    ASSERT_GT(gradesBefore, 0);
    open([&](TfrmHold &w) {
        w.cxgHold->selectIds({"2011", "1400"});
        dialogs.expectQuestion(sporg, Answer::Yes);
        // The first Yes is not enough: No to the question about grades must leave both teams in
        // place.
        dialogs.expectQuestion(karakterer, Answer::No);
        w.btnSletHold->click();
        dialogs.verifyAndClear();
        EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE ID IN (2011, 1400)").toInt(), 2);

        w.cxgHold->selectIds({"2011", "1400"});
        dialogs.expectQuestion(sporg, Answer::Yes);
        dialogs.expectQuestion(karakterer, Answer::Yes);
        // The click on btnSletHold does not return until the deletion is over, so the click on
        // "btnAnnuller" is queued beforehand. It is delivered when events are processed during the
        // deletion. A direct call would arrive before there was anything to cancel.
        QMetaObject::invokeMethod(FProgress().findChild<QPushButton *>("btnAnnuller"), "click",
                                  Qt::QueuedConnection);
        w.btnSletHold->click();
        dialogs.verifyAndClear();
        // Cancelling shows no message, leaves the window enabled and brings back both the teams
        // and their teacher rows, so nothing stays half deleted.
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE ID IN (2011, 1400)").toInt(), 2);
        EXPECT_EQ(value("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 1400").toInt(), 2);

        w.cxgHold->selectIds({"2011", "1400"});
        dialogs.expectQuestion(sporg, Answer::Yes);
        dialogs.expectQuestion(karakterer, Answer::Yes);
        w.btnSletHold->click();
        // The teams must be gone from the window's own list as well, not just from the table.
        EXPECT_FALSE(w.Hold().locate("ID", 2011));
        EXPECT_FALSE(w.Hold().locate("ID", 1400));

        // One team is named; one without grades asks once.
        w.cxgHold->selectIds({"1401"});
        dialogs.expectQuestion(
            "Vil du slette holdet \"Lektiecafé\"?\rNB! Denne handling kan ikke fortrydes!",
            Answer::Yes);
        w.btnSletHold->click();
        // Counted since the last verifyAndClear: two questions for the pair of teams and one for
        // the single team.
        EXPECT_EQ(dialogs.questionTexts().size(), 3);
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE ID IN (2011, 1400, 1401)").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER WHERE HOLD_ID = 2011").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 1400").toInt(), 0);
    QStringList logged;
    for (const QByteArray &line : received("/api/ZopLog/ApplicationLog"))
        if (line.contains("Slettet hold"))
            logged << QString::fromUtf8(line);
    // Three teams deleted give three lines. The declined round and the cancelled round before them
    // must not have logged anything.
    ASSERT_EQ(logged.size(), 3);
    // The posts travel apart, so the service may store them in any order.
    const QString all = logged.join('\n');
    // The quotes around the name arrive escaped with a backslash in the raw line, so the expected
    // text holds both characters.
    EXPECT_TRUE(all.contains("Slettet hold \\\"Dansk 9.A Dansk (da)\\\" (klasseid: 2011)"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("(klasseid: 1400)")) << all.toStdString();
    EXPECT_TRUE(all.contains("(klasseid: 1401)")) << all.toStdString();
}

TEST_F(TeamWindowTest, ShowHoldForHoldIdPositionsOnceAndReportsOnlyASave)
{
    modals.expect("frmHold", [](QDialog &d) {
        EXPECT_EQ(static_cast<TfrmHold &>(d).Hold().fieldByName("ID").asInteger(), 1401);
        d.reject();
    });
    // Positioning on the team is not a change: the result is false when the window closes without
    // a save and true after one.
    EXPECT_FALSE(ShowHoldForHoldId(nullptr, 1401));
    modals.expect("frmHold", [this](QDialog &d) {
        auto &w = static_cast<TfrmHold &>(d);
        EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), 1401);
        w.tiOpdaterTimer();
        type(w.edKlasselokale, "Biblioteket");
        w.btnGem->click();
        d.reject();
    });
    EXPECT_TRUE(ShowHoldForHoldId(nullptr, 1401));
    // The requested team applies to one opening only. A plain ShowHold afterwards must not land on
    // 1401 again.
    open([](TfrmHold &w) { EXPECT_NE(w.Hold().fieldByName("ID").asInteger(), 1401); });
}

TEST_F(TeamWindowTest, MovingToAnotherTeamWithUnsavedDataAsks)
{
    open([&](TfrmHold &w) {
        focus(w, 1401);
        type(w.edKlasselokale, "Kaelderen");
        // No drops the edit and lets the move go through, so team 1402 shows its own empty room
        // and not "Kaelderen".
        dialogs.expectQuestion(aendringer, Answer::No);
        focus(w, 1402);
        dialogs.verifyAndClear();
        EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), 1402);
        EXPECT_EQ(w.edKlasselokale->text(), "");

        type(w.edKlasselokale, "Loftet");
        // Yes stores "Loftet" on team 1402, the one being left, before the focus reaches 1401.
        dialogs.expectQuestion(aendringer, Answer::Yes);
        focus(w, 1401);
        EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), 1401);
        EXPECT_FALSE(w.btnGem->isEnabled());

        // Leaving the master-data tab with pending edits asks too; No keeps the tab.
        type(w.edKlasselokale, "Gangen");
        dialogs.expectQuestion("Ændringerne skal gemmes før du kan fortsætte, vil du gemme?",
                               Answer::No);
        w.pcMain->setCurrentWidget(w.tsTilmeldinger);
        EXPECT_EQ(w.pcMain->currentWidget(), w.tsStamdata);
        // No kept both the tab and the edit, so the edit has to be undone first; otherwise the tab
        // change by Ctrl+Right would ask again.
        w.btnFortryd->click();
        QTest::keyClick(&w, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(w.pcMain->currentWidget(), w.tsTilmeldinger);
        QTest::keyClick(&w, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(w.pcMain->currentWidget(), w.tsStamdata);
        dialogs.verifyAndClear();
    });
    // Both "Kaelderen" and "Gangen" were typed on team 1401 and thrown away, so its room is still
    // null.
    EXPECT_TRUE(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1401").isNull());
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1402").toString(), "Loftet");
}

TEST_F(TeamWindowTest, CopyingATeamTakesWhatIsTicked)
{
    // The same team is copied once with nothing ticked and once with both boxes ticked. The last
    // two members are the pupil and teacher rows expected on the copy.
    const struct
    {
        bool elever;
        bool laerere;
        int antalElever;
        int antalLaerere;
    } cases[] = {{false, false, 0, 0}, {true, true, 3, 2}};
    for (const auto &c : cases) {
        open([&](TfrmHold &w) {
            focus(w, 1400);
            // The copy dialog is scripted before the action is triggered, because the dialog is
            // opened and closed within that call.
            modals.expect("frmKopierHold", [&c](QDialog &d) {
                auto &k = static_cast<TfrmKopierHold &>(d);
                // Emma, Oliver and Signe, who has no current class.
                EXPECT_EQ(k.cbElever->text(), "Medtag elever(3)");
                EXPECT_EQ(k.cbLaerere->text(), "Medtag lærere(2)");
                EXPECT_EQ(k.edNy_Betegnelse->text(), "Engelsk 4-6");
                EXPECT_EQ(k.cbFagkode->currentData().toInt(), 2003);
                EXPECT_EQ(k.seNyt_FraKlassetrin->value(), 4);
                k.edNy_Betegnelse->setText("Engelsk kopi");
                k.cbElever->setChecked(c.elever);
                k.cbLaerere->setChecked(c.laerere);
                k.btnKopier->click();
            });
            w.findChild<QAction *>("actKopierHold")->trigger();
            EXPECT_EQ(w.Hold().fieldByName("BETEGNELSE").asString(), "Engelsk kopi");
        });
        const QString id =
            value("SELECT MAX(ID) FROM THOLD WHERE BETEGNELSE = 'Engelsk kopi'").toString();
        // COALESCE turns a null flag into a visible x, so "xx" says that VALGFAG and
        // MEDPAAKARAKTERBLAD are both left null on the copy.
        EXPECT_EQ(value("SELECT SKOLEARID || '/' || FAGID || '/' || FRA_KLASSETRIN || '/' || "
                        "COALESCE(VALGFAG, 'x') || COALESCE(MEDPAAKARAKTERBLAD, 'x') FROM THOLD "
                        "WHERE ID = " +
                        id)
                      .toString(),
                  "102/2003/4/xx");
        EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = " + id).toInt(),
                  c.antalElever);
        EXPECT_EQ(value("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = " + id).toInt(),
                  c.antalLaerere);
        // Renames the copy so that the next round's lookup by name cannot find this one. Otherwise
        // a second round that made no copy would read the first round's row.
        school.exec("UPDATE THOLD SET BETEGNELSE = 'Gammel kopi' WHERE ID = " + id);
    }
}

TEST_F(TeamWindowTest, ACopyOfATeamDeletedMeanwhileFailsAndTheDialogStaysOpen)
{
    modals.expect("frmKopierHold", [this](QDialog &d) {
        auto &k = static_cast<TfrmKopierHold &>(d);
        // The team is deleted once the dialog is open, so the failure comes from btnKopier and not
        // from opening the dialog.
        school.exec("DELETE FROM THOLD WHERE ID = 1402");
        dialogs.expectError("Der opstod en fejl.\rHoldet blev ikke fundet!");
        k.btnKopier->click();
        dialogs.verifyAndClear();
        EXPECT_TRUE(k.isVisible());
        k.reject();
    });
    int nytId = -1;
    EXPECT_EQ(ShowKopierHold(1402, nytId, nullptr), QDialog::Rejected);
    // The output id is written only for a copy that was made, so it keeps its starting value here.
    EXPECT_EQ(nytId, -1);
    // With the team already gone the call throws instead of opening, which is why no dialog is
    // scripted for it.
    EXPECT_THROW(ShowKopierHold(1402, nytId, nullptr), std::runtime_error);
}

namespace {

// Asked when leaving the master-data tab. Moving to another team or department, pasting teachers
// and closing the window ask aendringer instead.
const QString forlad = "Ændringerne skal gemmes før du kan fortsætte, vil du gemme?";

// The database refuses a team whose room is "Kælder".
void refuseTheCellar(tests::TestDatabase &school)
{
    school.exec("CREATE EXCEPTION E_HOLD_NEJ 'Holdet er låst'");
    // The trigger looks only at updates and only at this exact room, so "Kaelderen", "Loftet" and
    // the other rooms are still stored.
    school.exec("CREATE TRIGGER THOLD_NEJ FOR THOLD BEFORE UPDATE AS BEGIN IF (NEW.KLASSELOKALE = "
                "'Kælder') THEN EXCEPTION E_HOLD_NEJ; END");
}

// One way a save is refused: the team, the room typed and the refusal's message.
struct Refusal
{
    const char *name;
    int holdId;
    QString lokale;
    // Matched with contains, because the message shown may hold more than this text.
    QString besked;
};
// Uses lavere and hoejere, which are defined higher up in the same file and so are initialised
// first. Two tests pick refusals[1] by position, so the order of the entries matters.
const Refusal refusals[] = {
    // 1400's pupils have personal levels outside its 4 to 6.
    {"the window's check", 1400, "Lokale 15", lavere + hoejere},
    {"the database", 1401, "Kælder", "Holdet er låst"},
};

// Expects a single message since the last clear, then clears the record so that the next step
// starts from nothing. The clearing also confirms that the queued question was asked.
void expectRefusal(tests::ScriptedDialogs &dialogs, const Refusal &r)
{
    ASSERT_EQ(dialogs.messageTexts().size(), 1) << r.name;
    EXPECT_TRUE(dialogs.messageTexts()[0].contains(r.besked))
        << r.name << ": " << dialogs.messageTexts()[0].toStdString();
    dialogs.verifyAndClear();
}

TEST_F(TeamWindowTest, ClosingWithUnsavedMasterDataOrTeachersAsks)
{
    // A room typed: Cancel keeps the window and the room, Yes stores it.
    for (const bool closeBox : {true, false}) {
        // Resets the room for each round. Otherwise the second round would type the value that the
        // first one stored, and there would be no change to ask about.
        school.exec("UPDATE THOLD SET KLASSELOKALE = NULL WHERE ID = 1401");
        open([&](TfrmHold &w) {
            focus(w, 1401);
            type(w.edKlasselokale, "Kaelderen");
            dialogs.expectQuestion(aendringer, Answer::Cancel);
            if (closeBox)
                w.close();
            else
                QTest::keyClick(w.edKlasselokale, Qt::Key_Escape);
            dialogs.verifyAndClear();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.edKlasselokale->text(), "Kaelderen");
            EXPECT_TRUE(w.btnGem->isEnabled());
            dialogs.expectQuestion(aendringer, Answer::Yes);
            // The window closes itself here, so open finds it hidden and does not call reject.
            w.close();
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1401").toString(), "Kaelderen")
            << closeBox;
    }
    // A teacher removed: No throws the removal away.
    open([&](TfrmHold &w) {
        focus(w, 1400);
        w.cxgLaerere->locateId("101_1400");
        dialogs.expectQuestion("Vil du fjene læreren?\rNB! denne handling kan ikke fortrydes!",
                               Answer::Yes);
        w.btnFjernLaerer->click();
        // Only the window has lost teacher 101. After No the table must still hold both rows, as
        // stored shows once the window is closed.
        EXPECT_EQ(teachers(w), (Rows{{102, 0}}));
        dialogs.expectQuestion(aendringer, Answer::No);
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(stored(1400), (Rows{{101, 1}, {102, 0}}));
    // A refused save on closing keeps the window open with the edit.
    refuseTheCellar(school);
    open([&](TfrmHold &w) {
        focus(w, 1401);
        type(w.edKlasselokale, "Kælder");
        dialogs.expectQuestion(aendringer, Answer::Yes);
        // The answer Yes leads to a refused save, and closing must stop there so that the typed
        // room is not lost. The No queued at the end answers the second question, raised when open
        // closes the window.
        w.close();
        expectRefusal(dialogs, refusals[1]);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edKlasselokale->text(), "Kælder");
        dialogs.expectQuestion(aendringer, Answer::No);
    });
    // "Kaelderen" was stored by the last round of the loop above, so neither the refused save nor
    // the final No has changed it.
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1401").toString(), "Kaelderen");
}

TEST_F(TeamWindowTest, ARefusedSaveOnMovingToAnotherTeamKeepsTheEditedTeam)
{
    refuseTheCellar(school);
    for (const Refusal &r : refusals) {
        open([&](TfrmHold &w) {
            focus(w, r.holdId);
            type(w.edKlasselokale, r.lokale);
            dialogs.expectQuestion(aendringer, Answer::Yes);
            // The grid does find team 1402, so locateId succeeds, but the refused save sends the
            // focus back to the edited team.
            focus(w, 1402);
            expectRefusal(dialogs, r);
            // Lets events still waiting in the queue run first, so the checks see where the window
            // comes to rest.
            QCoreApplication::processEvents();
            // The data set, the focused row, the selection and the edit field must all agree on
            // the edited team. If one of them had moved on, the next save or delete could hit the
            // wrong team.
            EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), r.holdId) << r.name;
            EXPECT_EQ(w.cxgHold->value(w.cxgHold->currentSourceRow(), "ID").toInt(), r.holdId)
                << r.name;
            EXPECT_EQ(w.cxgHold->selectedIds(), QStringList{QString::number(r.holdId)}) << r.name;
            EXPECT_EQ(w.edKlasselokale->text(), r.lokale) << r.name;
            EXPECT_TRUE(w.btnGem->isEnabled()) << r.name;
            // The edit is still the one "&Gem" stores once it is acceptable.
            type(w.edKlasselokale, "Loftet");
            // Levels 0 to 10 take in the pupils of team 1400, and "Loftet" passes the trigger, so
            // the same two lines settle both kinds of refusal.
            w.seFraKlassetrin->setValue(0);
            w.seTilKlassetrin->setValue(10);
            dialogs.expectQuestion(aendringer, Answer::Yes);
            focus(w, 1402);
            dialogs.verifyAndClear();
            EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), 1402) << r.name;
        });
        EXPECT_EQ(
            value(QStringLiteral("SELECT KLASSELOKALE FROM THOLD WHERE ID = %1").arg(r.holdId))
                .toString(),
            "Loftet")
            << r.name;
    }
}

TEST_F(TeamWindowTest, ARefusedSaveOnLeavingTheMasterDataTabStaysThereAndAsksAgain)
{
    refuseTheCellar(school);
    for (const Refusal &r : refusals) {
        open([&](TfrmHold &w) {
            focus(w, r.holdId);
            type(w.edKlasselokale, r.lokale);
            dialogs.expectQuestion(forlad, Answer::Yes);
            w.pcMain->setCurrentWidget(w.tsTilmeldinger);
            expectRefusal(dialogs, r);
            EXPECT_EQ(w.pcMain->currentWidget(), w.tsStamdata) << r.name;
            EXPECT_EQ(w.edKlasselokale->text(), r.lokale) << r.name;
            // The window knows it is on "&Stamdata": the next change asks again.
            dialogs.expectQuestion(forlad, Answer::No);
            w.pcMain->setCurrentWidget(w.tsProever);
            dialogs.verifyAndClear();
            EXPECT_EQ(w.pcMain->currentWidget(), w.tsStamdata) << r.name;
            // Undoes the edit so that closing the window asks nothing; no answer is queued for it.
            w.btnFortryd->click();
        });
        EXPECT_NE(value(QStringLiteral("SELECT COALESCE(KLASSELOKALE, '') FROM THOLD WHERE ID = %1")
                            .arg(r.holdId))
                      .toString(),
                  r.lokale)
            << r.name;
    }
}

TEST_F(TeamWindowTest, ARefusedSaveOnChoosingAnotherDepartmentKeepsTheDepartment)
{
    refuseTheCellar(school);
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = 11;
    bruger.Skole->Id = 11;
    bruger.Skole->Hovedskole = true;
    bruger.SkoleaarId = 1101;
    open([&](TfrmHold &w) {
        ASSERT_TRUE(w.cxgAfdelinger->locateId(12));
        focus(w, 1150);
        type(w.edKlasselokale, "Kælder");
        dialogs.expectQuestion(aendringer, Answer::Yes);
        // Department 13 exists, so locateId returns true even though the refused save then puts
        // the focus back on 12.
        ASSERT_TRUE(w.cxgAfdelinger->locateId(13));
        expectRefusal(dialogs, refusals[1]);
        QCoreApplication::processEvents();
        // As with teams, the data set, the grid and the window's SkoleId must all stay on
        // department 12, with its single team 1150 still listed and the typed room kept.
        EXPECT_EQ(w.Afdelinger().fieldByName("SKOLE_ID").asInteger(), 12);
        EXPECT_EQ(w.cxgAfdelinger->value(w.cxgAfdelinger->currentSourceRow(), "SKOLE_ID").toInt(),
                  12);
        EXPECT_EQ(w.SkoleId, 12);
        EXPECT_EQ(ids(w.Hold()), (QList<int>{1150}));
        EXPECT_EQ(w.edKlasselokale->text(), "Kælder");

        // "Sal 2" passes the trigger, so the same move now stores the room on team 1150 and goes
        // on to department 13 with team 1151.
        type(w.edKlasselokale, "Sal 2");
        dialogs.expectQuestion(aendringer, Answer::Yes);
        ASSERT_TRUE(w.cxgAfdelinger->locateId(13));
        dialogs.verifyAndClear();
        EXPECT_EQ(w.SkoleId, 13);
        EXPECT_EQ(ids(w.Hold()), (QList<int>{1151}));
    });
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1150").toString(), "Sal 2");
}

} // namespace

TEST_F(TeamWindowTest, EnterInATextBoxPressesNoButton)
{
    open([&](TfrmHold &w) {
        // A widget gets the keyboard focus only in the active window, so without this setFocus
        // would not take effect.
        QApplication::setActiveWindow(&w);
        focus(w, 1401);
        const int teams = w.Hold().recordCount();
        w.edKlasselokale->setFocus();
        type(w.edKlasselokale, "Kaelderen");
        // In a QDialog, Return normally presses the default button or the next auto-default one.
        // The team count taken beforehand shows that none created a team.
        QTest::keyClick(w.edKlasselokale, Qt::Key_Return);
        // No "Opret hold" and its question: the room waits on the same team.
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(w.Hold().recordCount(), teams);
        EXPECT_EQ(w.Hold().fieldByName("ID").asInteger(), 1401);
        EXPECT_EQ(w.edKlasselokale->text(), "Kaelderen");
        // Saves the room, so that closing the window raises no question.
        w.btnGem->click();
    });
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1401").toString(), "Kaelderen");
}
