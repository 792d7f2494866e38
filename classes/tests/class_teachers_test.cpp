/*
 * Drives the class window as a user would and checks what happens to the teachers of a class, to
 * copied classes, pupil numbers and printouts. Each test queues its expected dialogs first, then
 * triggers the action, because a modal window is answered by the script while the triggering call
 * is still running. Teacher changes live in the window's dataset until they are saved, so tests
 * compare that dataset with the rows in the database. Printouts go to a recording engine whose
 * events are read afterwards.
 */
#include "classes/choosers.h"
#include "classes/class_commands.h"
#include "classes/class_window.h"
#include "classes/teacher_picker.h"
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/user/bruger.h"
#include "exams/proeve_dialogs.h"
#include "exams/proevebevis_windows.h"
#include "exports/export_window.h"
#include "grades/afgangsbevis_windows.h"
#include "printing/engine/recording_engine.h"
#include "pupils/renummerering.h"
#include "shell/check_combo_box.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

using shell::Answer;

// Steps run inside the open window through open(). There focus() loads a class, teachers() shows
// the list with its unsaved changes and stored() shows what has reached the database. A difference
// between the last two is a pending change.
class ClassTeachersTest : public tests::DemoSchoolWindowTest
{
protected:
    // The handler must be queued before ShowKlasser, which opens the window it answers. The step
    // is held by reference only, which is enough because it runs before open() returns. Results
    // needed after closing go into variables of the test that the step captures.
    void open(const std::function<void(TfrmKlasser &)> &step)
    {
        modals.expect("frmKlasser", [&step](QDialog &d) {
            step(static_cast<TfrmKlasser &>(d));
            // Ends the window unless the step has closed it already, so that ShowKlasser can
            // return.
            if (d.isVisible())
                d.reject();
        });
        ShowKlasser(nullptr);
    }
    // Focuses the class and loads its teachers, as the window does when the focus comes to rest.
    void focus(TfrmKlasser &w, int holdId)
    {
        // An ASSERT_ macro needs a function returning void, and on failure it leaves this helper
        // only; the calling step goes on.
        ASSERT_TRUE(w.cxgKlasser->locateId(holdId)) << holdId;
        // Called directly rather than waited for, so the teacher list is loaded when the next
        // statement of the step runs.
        w.UpdateTimerTimer();
    }
    // Each row becomes a pair of teacher id and PRIMAER, in the order of the dataset, so one
    // comparison covers who is attached, in which order, and who is printed first.
    QList<std::pair<int, int>> teachers(TfrmKlasser &w)
    {
        QList<std::pair<int, int>> rows;
        db::DataSet &ds = w.LaererTilHold();
        for (int r = 0; r < ds.recordCount(); ++r)
            rows.append({ds.value(r, ds.fieldIndex("LARERID")).toInt(),
                         ds.value(r, ds.fieldIndex("PRIMAER")).toInt()});
        return rows;
    }
    // Returns the same pairs as teachers(), but read from the table.
    QList<std::pair<int, int>> stored(int holdId)
    {
        QList<std::pair<int, int>> rows;
        // A transaction of its own sees committed rows only, so the window's unsaved edits cannot
        // show up here. It is declared before the dataset and thus outlives it.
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
    // Writes ids in the application's own clipboard format, with their item type. The type decides
    // which list accepts them.
    void clipboard(int itemType, const QStringList &ids)
    {
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(itemType, ids));
    }
    // Sends the real key press, so the list's own shortcut handling is tested along with the
    // paste.
    void paste(QWidget *list) { QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier); }
    QVariant value(const QString &sql) { return school.scalar(sql); }
};

using Rows = QList<std::pair<int, int>>;

} // namespace

// The picked order is kept and the first teacher gets PRIMAER 1. Nothing reaches the table before
// the save button is clicked.
TEST_F(ClassTeachersTest, TheFirstTeacherOfAClassIsPrintedFirstAndOnlyOneIs)
{
    open([&](TfrmKlasser &w) {
        focus(w, 2001); // 8.A has no teachers
        EXPECT_TRUE(teachers(w).isEmpty());
        // Queued before the click, since the picker opens and has to be answered inside click().
        modals.expect("frmTilknytLaerer", [](QDialog &d) {
            auto &picker = static_cast<TfrmTilknytLaerer &>(d);
            picker.cxgLarerdbtv->selectIds({"101", "1"});
            picker.btnOk->click();
        });
        w.btnTilknytLaerer->click();
        EXPECT_EQ(teachers(w), (Rows{{101, 1}, {1, 0}}));
        EXPECT_TRUE(w.btnGem->isEnabled());
        db::DataSet &ds = w.LaererTilHold();
        // The name is there although the row has not been saved yet.
        EXPECT_EQ(ds.value(0, ds.fieldIndex("LAERER")).toString(), "Anne Holm");

        // Ticking the second while the first is ticked leaves it unticked.
        QAbstractItemModel *model = w.cxgLaerere->model();
        // Looked up by field name, so the test does not depend on the order of the columns.
        // Setting the check state through the model stands in for a click on the box.
        const int column = w.cxgLaerere->columnOfField("PRIMAER");
        model->setData(model->index(1, column), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(teachers(w), (Rows{{101, 1}, {1, 0}}));
        // Unticking the only one is a change; then the other may be ticked.
        model->setData(model->index(0, column), Qt::Unchecked, Qt::CheckStateRole);
        // The order matters: ticking row 1 is accepted only because row 0 was unticked just
        // before.
        model->setData(model->index(1, column), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(teachers(w), (Rows{{101, 0}, {1, 1}}));
        // The window shows two teachers while the table still has none for this class.
        EXPECT_EQ(stored(2001), Rows{});
        shoot(w, "frmKlasser_laerere.png");
        w.btnGem->click();
        EXPECT_FALSE(w.btnGem->isEnabled());
    });
    EXPECT_EQ(stored(2001), (Rows{{101, 0}, {1, 1}}));
}

// The button and the Delete key ask the same question, worded for one or for several teachers. No
// keeps the list as it was.
TEST_F(ClassTeachersTest, RemovingTeachersAsksAndLeavingTheClassSavesTheList)
{
    open([&](TfrmKlasser &w) {
        focus(w, 103); // 7.B: Bo Juhl printed first, Camilla Krogh
        w.cxgLaerere->clearSelectedRows();
        w.btnFjernLaerer->click(); // nothing selected: nothing asked
        w.cxgLaerere->selectIds({"102", "103"});
        dialogs.expectQuestion("Vil du fjerne 2 lærere?", Answer::No);
        w.btnFjernLaerer->click();
        EXPECT_EQ(teachers(w).size(), 2);
        w.cxgLaerere->selectIds({"103"});
        dialogs.expectQuestion("Vil du fjerne læreren?", Answer::Yes);
        QTest::keyClick(w.cxgLaerere, Qt::Key_Delete);
        EXPECT_EQ(teachers(w), (Rows{{102, 1}}));
        // Another class gets the focus: the changed list is saved without a question.
        focus(w, 102);
        // A disabled save button shows that the pending change went with the change of class. The
        // table is checked after closing, for class 103 rather than the one in focus.
        EXPECT_FALSE(w.btnGem->isEnabled());
    });
    EXPECT_EQ(stored(103), (Rows{{102, 1}}));
}

TEST_F(ClassTeachersTest, PastingTeachersAddsTheMissingStaffOfTheSchoolOnly)
{
    open([&](TfrmKlasser &w) {
        focus(w, 103);
        // Counts how often the class list is reopened. A paste that adds something reloads it
        // once, one that adds nothing leaves it alone, so the count tells the two apart.
        QSignalSpy reloads(&w.Klasser(), &db::DataSet::opened);
        clipboard(citLaerer, {"102"});
        paste(w.cxgLaerere);
        EXPECT_EQ(reloads.count(), 0); // already attached: nothing added, nothing reloaded
        EXPECT_EQ(stored(103).size(), 2);

        // Another school's teacher and a stale id are skipped.
        clipboard(citLaerer, {"1", "1150", "98765"});
        paste(w.cxgLaerere);
        EXPECT_EQ(reloads.count(), 1);
        // The reload has to bring the focus back to the class that was pasted into.
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 103);
        // Of the three ids only 1 is added. It comes last and with PRIMAER 0, as 102 is already
        // the one printed first.
        EXPECT_EQ(teachers(w), (Rows{{102, 1}, {103, 0}, {1, 0}}));

        // Teacher items are not pasted into the class list, another program's text is ignored
        // and ids that are not whole numbers are refused with the clipboard's message.
        clipboard(citLaerer, {"2"});
        paste(w.cxgKlasser);
        QGuiApplication::clipboard()->setText("2");
        paste(w.cxgLaerere);
        clipboard(citLaerer, {"2 OR 1=1"});
        // The expected text comes from the function that makes the message, so a new wording needs
        // no change here.
        dialogs.expectError(TDMCommon::IdListError("2 OR 1=1"));
        paste(w.cxgLaerere);
        dialogs.verifyAndClear();
        // Still 1: none of the last three pastes reloaded the list.
        EXPECT_EQ(reloads.count(), 1);
    });
    EXPECT_EQ(stored(103), (Rows{{102, 1}, {103, 0}, {1, 0}}));
}

TEST_F(ClassTeachersTest, APastedClassIsCopiedWithItsTeachersButNotItsRoomOrTaxonomy)
{
    // Gives the source class values in the columns a copy must leave out. With empty columns the
    // NULL conditions below would prove nothing.
    school.exec("UPDATE THOLD SET UNDERVISNINGSTYPE_ID = 1, SPECIAL_TIMER = 3, SKIP_UNIC_EKSPORT "
                "= 1, KLASSEKATEGORI_ID = 1 WHERE ID = 103");
    open([&](TfrmKlasser &w) {
        focus(w, 102);
        w.cxgKlasser->selectIds({"103"});
        QTest::keyClick(w.cxgKlasser, Qt::Key_C, Qt::ControlModifier);
        // Confirms that Ctrl+C on the class list marks the ids as classes; the clipboard is then
        // overwritten with a longer list.
        EXPECT_EQ(TDMCommon::GetClipboardItemType(), int(citKlasse));
        // 6.B lies in last school year; a class that is gone is skipped.
        clipboard(citKlasse, {"103", "105", "98765"});
        focus(w, 102);
        paste(w.cxgKlasser);
        // After the paste the focus is still on the class that had it, not on a copy.
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 102);
        EXPECT_TRUE(w.Klasser().locate("BETEGNELSE", "Kopi af 7.B"));
        // locate() only moves to the copy; this loads its details before the picture is taken.
        w.UpdateTimerTimer();
        shoot(w, "frmKlasser_kopi.png");
    });
    // One count covers all conditions: the copy keeps year, level, track and type, while room,
    // teaching type, category and hours are NULL and the export flag is off. Exactly 1 also rules
    // out a second copy.
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE BETEGNELSE = 'Kopi af 7.B' AND SKOLEARID = "
                    "102 AND KLASSETRIN = 7 AND KLASSESPOR = 'B' AND KLASSETYPEID = 1 AND "
                    "STAMKLASSE = 1 AND KLASSELOKALE IS NULL AND UNDERVISNINGSTYPE_ID IS NULL AND "
                    "KLASSEKATEGORI_ID IS NULL AND SPECIAL_TIMER IS NULL AND "
                    "COALESCE(SKIP_UNIC_EKSPORT, 0) = 0")
                  .toInt(),
              1);
    const int copy = value("SELECT ID FROM THOLD WHERE BETEGNELSE = 'Kopi af 7.B'").toInt();
    // The teachers follow with their PRIMAER values, so the same one is printed first in the copy.
    EXPECT_EQ(stored(copy), (Rows{{102, 1}, {103, 0}}));
    // The copy of 6.B stays in the school year of its source, 101, whereas the copy of 7.B is in
    // 102.
    EXPECT_EQ(value("SELECT SKOLEARID FROM THOLD WHERE BETEGNELSE = 'Kopi af 6.B'").toInt(), 101);
}

// A paste first saves what is being edited. If the save is refused, the paste adds nothing and the
// edits stay in the window for correction.
TEST_F(ClassTeachersTest, APendingEditIsSavedBeforeAPasteAndARefusedSaveStopsIt)
{
    open([&](TfrmKlasser &w) {
        focus(w, 102);
        w.edBetegnelse->setFocus();
        w.edBetegnelse->selectAll();
        QTest::keyClicks(w.edBetegnelse, "3.A ny");
        w.edKlassespor->setFocus();
        w.edKlassespor->selectAll();
        // A digit is not a valid track, so the save that comes before the paste must fail.
        QTest::keyClicks(w.edKlassespor, "3");
        clipboard(citLaerer, {"1"});
        dialogs.expectError(
            "Klassespor indeholde ugyldige tegn. Må kun indeholde tegn fra A til Z.");
        paste(w.cxgLaerere);
        dialogs.verifyAndClear();
        // Teacher 1 was not attached, because the refused save ended the paste.
        EXPECT_EQ(stored(102), (Rows{{103, 1}}));

        w.edKlassespor->selectAll();
        QTest::keyClicks(w.edKlassespor, "A");
        // The clipboard still holds teacher 1 from before, so the same paste now succeeds once the
        // track is valid. The name typed before the refusal is saved with it.
        paste(w.cxgLaerere);
        EXPECT_FALSE(w.HarAendringer());
    });
    EXPECT_EQ(value("SELECT BETEGNELSE FROM THOLD WHERE ID = 102").toString(), "3.A ny");
    EXPECT_EQ(stored(102), (Rows{{103, 1}, {1, 0}}));
}

TEST_F(ClassTeachersTest, TeachersDraggedOntoAnotherClassAreAttachedThere)
{
    open([&](TfrmKlasser &w) {
        // Lays out the window at once, so the row positions asked for below are real.
        w.layout()->activate();
        focus(w, 103);
        w.cxgLaerere->selectIds({"102", "103"});
        // Starting a drag puts the ids on the clipboard, in the same format as a copy.
        ASSERT_TRUE(w.cxgLaerere->beginIdDrag());
        EXPECT_EQ(TDMCommon::GetClipboardItemType(), int(citLaerer));

        // The row under the pointer becomes current while dragging; the drop pastes into it.
        ASSERT_TRUE(w.cxgKlasser->locateId(2001));
        // The row must be current to find its rectangle. The focus then goes back to 103, so that
        // the move event, and not this lookup, is what makes 2001 current.
        const QPoint at = w.cxgKlasser->visualRect(w.cxgKlasser->currentIndex()).center();
        ASSERT_TRUE(w.cxgKlasser->locateId(103));
        QMimeData data;
        data.setData(TDMCommon::ClipboardMimeType, TDMCommon::ReadDataClipboard().toLatin1());
        // Qt delivers a drag as enter, move and drop, and the events are sent in that order to the
        // viewport, where item views receive them. The enter event must be accepted for the drop
        // to be allowed.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.cxgKlasser->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.cxgKlasser->viewport(), &move);
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 2001);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.cxgKlasser->viewport(), &drop);
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 2001);
    });
    // Dropped teachers get PRIMAER 0 even in a class that had none, unlike those added through the
    // picker, where the first one is ticked.
    EXPECT_EQ(stored(2001), (Rows{{102, 0}, {103, 0}}));
    // The source class keeps its teachers: the drag copies and does not move.
    EXPECT_EQ(stored(103), (Rows{{102, 1}, {103, 0}}));
}

TEST_F(ClassTeachersTest, RenumberingTakesTheSelectedClassesInTheirOrder)
{
    QList<int> given;
    open([&](TfrmKlasser &w) {
        w.cxgKlasser->clearSelectedRows();
        w.actRenummerer->trigger(); // no class: no dialog
        // Deliberately not in ascending order, so the result shows that the order of selection is
        // kept rather than sorted by id.
        w.cxgKlasser->selectIds({"103", "101"});
        modals.expect("FormRenummerering", [&given](QDialog &d) {
            auto &r = static_cast<TFormRenummerering &>(d);
            given = r.ClassIds;
            r.rbNulstilning[2]->setChecked(true);
            r.btnOKClick();
        });
        w.actRenummerer->trigger();
    });
    EXPECT_EQ(given, (QList<int>{103, 101}));
    // Lists the numbers of the pupils in a class on 2026-12-01, sorted, without persons of status
    // 90. Both ends of the membership period are inclusive and an open end counts as still
    // attending.
    const auto numbers = [this](int holdId) {
        return value(QStringLiteral("SELECT LIST(N, ',') FROM (SELECT ETH.ELEVNUMMER AS N FROM "
                                    "TELEVTILHOLD ETH INNER JOIN TPERSON P ON P.ID = ETH.ELEVID "
                                    "WHERE ETH.HOLDID = %1 AND ETH.FRA_DATO <= '2026-12-01' AND "
                                    "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= '2026-12-01') AND "
                                    "(P.STATUS IS NULL OR P.STATUS <> 90) ORDER BY 1)")
                         .arg(holdId))
            .toString();
    };
    const QStringList in103 = numbers(103).split(',');
    ASSERT_FALSE(in103.isEmpty());
    EXPECT_EQ(in103.first(), "1");
    // With distinct sorted numbers, a first of 1 and a last equal to the count mean there are no
    // gaps: five pupils give 1 to 5.
    EXPECT_EQ(in103.last(), QString::number(in103.size()));
}

TEST_F(ClassTeachersTest, RemovingPupilNumbersClearsEveryRowOfTheSelectedClasses)
{
    // Pupil 2004 is in two classes at once here, which the history guard refuses.
    school.exec("ALTER TRIGGER TELEVTILHOLD_HISTORIK INACTIVE");
    // Adds a membership that ended before the working date, to show that rows of the past are
    // cleared too.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVNUMMER) "
                "VALUES (1170, 2004, 103, '2026-08-01', '2026-09-30', 42)");
    // Counts rows whatever their dates, so former members are included.
    const auto numbered = [this](int holdId) {
        return value(QStringLiteral("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = %1 AND "
                                    "ELEVNUMMER IS NOT NULL")
                         .arg(holdId))
            .toInt();
    };
    // Class 102 is not selected; its count is kept to show that it stays untouched, although pupil
    // 2004 also has a row in 103.
    const int in102 = numbered(102);
    open([&](TfrmKlasser &w) {
        w.cxgKlasser->selectIds({"103", "101"});
        dialogs.expectQuestion(FjernElevnumreSpoergsmaal(), Answer::No);
        w.actFjernElevnumre->trigger();
        // The count is unchanged after No. The inserted row is among the six.
        EXPECT_EQ(numbered(103), 6); // five pupils and one who left
        dialogs.expectQuestion(FjernElevnumreSpoergsmaal(), Answer::Yes);
        w.actFjernElevnumre->trigger();
    });
    EXPECT_EQ(numbered(103), 0);
    EXPECT_EQ(numbered(101), 0);
    EXPECT_EQ(numbered(102), in102);
}

TEST_F(ClassTeachersTest, TheClassListMenuShowsItsEntriesAndExportsThePupils)
{
    QString personIds;
    open([&](TfrmKlasser &w) {
        EXPECT_FALSE(w.actAfgangsbevis->isVisible()); // 2026/27
        EXPECT_TRUE(w.actKarakterblad->isVisible());
        EXPECT_TRUE(w.actBefordring->isVisible());
        EXPECT_TRUE(w.actKlasseoversigt->isEnabled());
        EXPECT_TRUE(w.actRenummerer->isEnabled());
        EXPECT_TRUE(w.actFjernElevnumre->isEnabled());
        EXPECT_TRUE(w.cxgKlasser->actions().contains(w.pmUdskrifter->menuAction()));

        w.cxgKlasser->clearSelectedRows();
        // No modal is queued at this point, so the entry must return without opening the export
        // window.
        w.actEksporterTilSkoleformater->trigger(); // no class: nothing opens
        w.cxgKlasser->selectIds({"102"});
        modals.expect("formEksport", [&](QDialog &d) {
            // Read inside the handler, while the window still exists; the string outlives it for
            // the checks below.
            personIds = static_cast<TformEksport &>(d).PersonIds;
            d.reject();
        });
        w.actEksporterTilSkoleformater->trigger();
    });
    // By pupil number, and only the pupils of 3.A.
    EXPECT_TRUE(personIds.startsWith("2002,2006,2009")) << personIds.toStdString();
    EXPECT_FALSE(personIds.contains("2001"));
}

// Both certificate windows are closed again without printing; only what they were opened with is
// checked.
TEST_F(ClassTeachersTest, TheCertificateEntryOpensThePrintWindowForThePupils)
{
    QStringList personIds;
    open([&](TfrmKlasser &w) {
        EXPECT_TRUE(w.actProevebevis->isEnabled());
        w.cxgKlasser->selectIds({"102"});
        modals.expect("frmProevebevisUdskriv", [&](QDialog &d) {
            personIds = static_cast<TfrmProevebevisUdskriv &>(d).GetPersonIds();
            d.reject();
        });
        w.actProevebevis->trigger();
        // The forms of before 2014, through the grade module's facade.
        modals.expect("frmAfgangsbevisUdskriv", [&](QDialog &d) {
            auto &print = static_cast<TfrmAfgangsbevisUdskriv &>(d);
            EXPECT_EQ(print.pcUdskriv->count(), 1) << "earlier certificates are for one pupil";
            d.reject();
        });
        w.actAfgangsbevis->trigger();
    });
    ASSERT_GE(personIds.size(), 3);
    // Only the first three are compared, which is enough to show the order by pupil number.
    EXPECT_EQ(personIds.mid(0, 3), QStringList({"2002", "2006", "2009"}));
}

// The attendance protocol leaves out the classes that register absence otherwise, asks for the
// months and prints the others.
TEST_F(ClassTeachersTest, TheAttendanceProtocolPrintsTheDayAbsenceClassesForTheChosenMonths)
{
    // Attached for this test only. ReleaseSharedDb must come before the end of the test, where
    // this local database goes out of scope.
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    Bruger().Skole->LoadFravaerIndstillinger();
    // The entry is for users with the absence right.
    const quint32 savedUser = Bruger().OptionsBitvector,
                  savedSchool = Bruger().Skole->OptionsBitvector;
    Bruger().OptionsBitvector |= 2;
    Bruger().Skole->OptionsBitvector |= 2;
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    open([&](TfrmKlasser &w) {
        EXPECT_TRUE(w.actFremmoedeprotokol->isEnabled());
        w.cxgKlasser->clearSelectedRows();
        w.actFremmoedeprotokol->trigger(); // no class: nothing happens
        w.cxgKlasser->selectIds({"103", "102"});
        dialogs.expectMessage(QStringLiteral("Følgende klasser registrere ikke dagsfravær. Derfor "
                                             "er de ikke med i udskriften: \r\n7.B"),
                              shell::MessageKind::Information);
        modals.expect("frmValgMaanedISkoleaar", [](QDialog &d) {
            auto &months = static_cast<TfrmValgMaanedISkoleaar &>(d);
            // The months follow the school year from August at index 0, so index 1 is September.
            months.chcbVaelgMaaned->setChecked(1, true); // September, beside December
            months.btnOK->click();
        });
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        w.actFremmoedeprotokol->trigger();
    });
    dm.ReleaseSharedDb();
    Bruger().OptionsBitvector = savedUser;
    Bruger().Skole->OptionsBitvector = savedSchool;
    QStringList pages;
    // Only print events carry page data; the rest of the recording is skipped.
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print -> "))
            pages << e.value("Sidehoved.Klassebetegnelse") + " " + e.value("Sidehoved.Fradato");
    // One page for each chosen month, and none for 7.B, which the message named as left out.
    EXPECT_EQ(pages, (QStringList{"3.A 20260901", "3.A 20261201"}));
}

// The cross tables of the selected classes: the teams chosen first, the exams straight away.
TEST_F(ClassTeachersTest, TheDistributionsPrintTheSelectedClasses)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    engines.settings().userVariables = {{"@AntalHold", "5"}};
    QStringList chosen;
    open([&](TfrmKlasser &w) {
        EXPECT_TRUE(w.actHoldfordeling->isEnabled());
        EXPECT_TRUE(w.actProevefordeling->isEnabled());
        EXPECT_TRUE(w.actProevetilmeldingsblanket->isEnabled());
        w.cxgKlasser->clearSelectedRows();
        w.actHoldfordeling->trigger(); // no class: nothing opens
        // Unlike the team distribution, which returns silently, this one tells the user that no
        // class is selected.
        dialogs.expectMessage("Der er ikke valgt nogen klasse(r) at generere udskrift fra.",
                              shell::MessageKind::Information);
        w.actProevefordeling->trigger();
        dialogs.verifyAndClear();

        w.cxgKlasser->selectIds({"103"});
        modals.expect("frmVaelgHold", [&](QDialog &d) {
            auto &hold = static_cast<TfrmVaelgHold &>(d);
            hold.btnVaelgAlle->click();
            hold.btnOK->click();
            // Read after the OK click, when the dialog has its final choice.
            chosen = hold.ValgteHoldIds;
        });
        printDialogs.answerOptions(2);
        w.actHoldfordeling->trigger();
        // Without a recording there is no last() to look at, so the step ends here if the print
        // did not run.
        ASSERT_FALSE(engines.recordings().isEmpty());
        EXPECT_FALSE(engines.last().rows().isEmpty());
        const int runs = int(engines.recordings().size());
        printDialogs.answerOptions(2);
        w.actProevefordeling->trigger();
        // Exactly one more run, and no modal is queued for it: the exam distribution does not ask
        // which teams to include.
        EXPECT_EQ(int(engines.recordings().size()), runs + 1);
    });
    dm.ReleaseSharedDb();
    EXPECT_FALSE(chosen.isEmpty());
    QStringList headings;
    // last() now refers to the exam distribution, as it was printed after the team distribution.
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print -> "))
            headings << e.value("Sidehoved.Skabelonbetegnelse");
    EXPECT_EQ(headings, QStringList{"Prøvefordeling pr. klasse"});
}

// The exam enrolment forms of the selected classes' pupils ask the computer use first.
TEST_F(ClassTeachersTest, TheEnrolmentFormsAskTheComputerUseFirst)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    open([&](TfrmKlasser &w) {
        w.cxgKlasser->selectIds({"103"});
        // Closing the question without an answer must stop the printout, so no print options are
        // queued for this round.
        modals.expect("frmComputerBrug", [](QDialog &d) { d.reject(); });
        w.actProevetilmeldingsblanket->trigger();
        EXPECT_TRUE(engines.recordings().isEmpty());

        modals.expect("frmComputerBrug", [](QDialog &d) {
            auto &dlg = static_cast<TfrmComputerBrug &>(d);
            dlg.cbDanskSprog->setChecked(true);
            dlg.cbSkolensComputer->setChecked(true);
            dlg.btnOK->click();
        });
        printDialogs.answerOptions(2);
        w.actProevetilmeldingsblanket->trigger();
    });
    dm.ReleaseSharedDb();
    ASSERT_FALSE(engines.recordings().isEmpty());
    QStringList answers;
    // Not all print events have the computer fields; those without them are left out.
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print ->") && !e.value("Computer.DanskSprog").isEmpty())
            answers << e.value("Computer.DanskSprog") + e.value("Computer.Matematik") +
                           e.value("Computer.KanBrugeSkolensComputer") +
                           e.value("Computer.KanBrugeEgenComputer");
    // Keeps the loop below from passing on an empty list.
    ASSERT_FALSE(answers.isEmpty());
    // The four digits stand for Danish, mathematics, the school's computer and the pupil's own.
    // The two boxes ticked above are the first and the third, hence 1010 on each form.
    for (const QString &a : answers)
        EXPECT_EQ(a, "1010");
}
