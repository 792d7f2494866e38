/*
 * Drives the grade mask window, the scale editor and the subject dialogs against a test database,
 * and checks what they show and what ends up in the tables. The fixture puts a school with id 1 in
 * the global user object and creates the TKarakter that the windows work through. Modal dialogs
 * and messages are scripted: a test queues the expected answer first and then clicks the button
 * that brings it up. Results are mostly read back with SQL, so a test sees what was stored and not
 * just what a control displays.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_mask_dialogs.h"
#include "grades/karakter_mask_window.h"
#include "grades/karakter_skala_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

using shell::Answer;

const QString duplicate = "Fejl\r\rDisciplinen findes allerede for dette fag.";
const QString changedQuestion = "Der er data som er ændret.\r\rSkal ændringerne gemmes?";

class KarakterMaskTest : public ::testing::Test
{
protected:
    // The global user object outlives a test, so its school and school id are set aside here and
    // put back in TearDown. TKarakter comes last, when the database is attached and the user is in
    // place.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        saved = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(1);
        savedSchoolId = Bruger().AktuelSkoleId;
        Bruger().AktuelSkoleId = 1;
        karakter = std::make_unique<TKarakter>(dm.pFIBDatabase);
    }
    void TearDown() override
    {
        // TKarakter goes before the user's school is swapped back, so it never lives on under
        // another school than the one it was made with.
        karakter.reset();
        Bruger().Skole = std::move(saved);
        Bruger().AktuelSkoleId = savedSchoolId;
    }

    QVariant value(const QString &sql) { return school.scalar(sql); }
    void commit()
    {
        // The scale editor's tests call this before they read with value(), because no OK button
        // ends the editor's write transaction there. With no active transaction it does nothing.
        if (karakter->Data().WriteTransaction().active())
            karakter->Data().WriteTransaction().commit();
    }
    // Gives the school its own database by setting the owner to school 1. Call it before open():
    // the tests that need it make a new window afterwards.
    void ownDatabase() { Bruger().Skole->DbEjerId = 1; }

    // The window on 2026/27 and the class level (the tab at 10 - level).
    std::unique_ptr<TfrmKarakterMask> open(int klassetrin, bool lavere = false)
    {
        // Tab 0 is level 10, so level 8 is tab 2. Without lavere the tabs end at level 7, and a
        // lower level would have no tab. The two expectations report a year or tab that could not
        // be chosen, since findData gives -1 for a missing year.
        auto w = std::make_unique<TfrmKarakterMask>(nullptr, 1, lavere, *karakter);
        w->cbSkoleaar->setCurrentIndex(w->cbSkoleaar->findData(2026));
        w->tcKlassetrin->setCurrentIndex(10 - klassetrin);
        EXPECT_EQ(w->Skoleaar(), 2026);
        EXPECT_EQ(w->Klassetrin(), klassetrin);
        return w;
    }

    // Picks the subject and discipline in the window "Fag" when it comes.
    void pick(int fagId, int disciplinId)
    {
        // This just queues the handler, so it must come before the click that opens the dialog.
        // The ids are captured by value because the handler runs after this method has returned.
        modals.expect("frmKarakterFagPick", [=](QDialog &d) {
            auto &w = static_cast<TfrmKarakterFagPick &>(d);
            w.lcbFag->setCurrentIndex(w.lcbFag->findData(fagId));
            w.lcbDisciplin->setCurrentIndex(w.lcbDisciplin->findData(disciplinId));
            tests::clickButton(d, "btnOK");
        });
    }

    // Counts the rows in the grid's model, where closed rows are left out. Tests compare it with
    // an earlier count instead of a fixed number.
    int shownRows(TfrmKarakterMask &w) { return w.cxgFP9->model()->rowCount(); }

    // Members are destroyed in reverse order, so the test database outlives the data module and
    // the TKarakter that use it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    std::unique_ptr<TKarakter> karakter;
    std::unique_ptr<TSkole> saved;
    int savedSchoolId = 0;
};

// --- The scale editor --------------------------------------------------------------------------

QModelIndex cell(TfrmKarakterSkalaRediger &w, int id, const QString &field)
{
    // Locating has a side effect the tests rely on: the scale becomes the current record, which
    // the delete action and fieldByName() then refer to.
    EXPECT_TRUE(w.dsSkalaer.locate("ID", id));
    QAbstractItemModel *source = w.cxgSkalaer->sourceModel();
    // recNo() is the row in the source model. The grid may show the rows in another order, so the
    // index is mapped before it is used on the grid's model.
    return w.cxgSkalaer->gridModel()->mapFromSource(
        source->index(w.dsSkalaer.recNo(), w.cxgSkalaer->columnOfField(field)));
}

TEST_F(KarakterMaskTest, TheScaleEditorStoresWhatTheCheckReadAndRefusesTheRest)
{
    TfrmKarakterSkalaRediger w(nullptr, *karakter, 5);
    EXPECT_EQ(w.SelectedId(), 5);
    EXPECT_TRUE(w.actSletSkala->isEnabled());
    QAbstractItemModel *grid = w.cxgSkalaer->gridModel();

    // The typed semicolons become bars in the table and semicolons again in the grid. The one at
    // the end is gone from both, which shows that the grid displays the stored text and not the
    // typed one.
    ASSERT_TRUE(grid->setData(cell(w, 5, "SKALA"), "12;10;7;4;02;00;-3;"));
    EXPECT_EQ(grid->data(cell(w, 5, "SKALA")).toString(), "12;10;7;4;02;00;-3");
    ASSERT_TRUE(grid->setData(cell(w, 5, "NAVN"), "Egen"));
    commit();
    EXPECT_EQ(value("SELECT SKALA FROM TKARAKTER_SKALA WHERE ID = 5"), "12|10|7|4|02|00|-3");
    EXPECT_EQ(value("SELECT NAVN FROM TKARAKTER_SKALA WHERE ID = 5"), "Egen");

    const struct
    {
        QString typed;
        QString message;
    } refused[] = {
        {"10|p", "Skalaen må ikke indeholde følgende tegn P, S, U, F."},
        {"100|7", "En karakter må maksimum være 2 tegn lang."},
    };
    for (const auto &r : refused) {
        // The message comes up during setData(), so it has to be expected first. The refused text
        // is not kept, and the field still holds the scale from the edit above.
        dialogs.expectError(r.message);
        EXPECT_FALSE(grid->setData(cell(w, 5, "SKALA"), r.typed));
        dialogs.verifyAndClear();
        EXPECT_EQ(w.dsSkalaer.fieldByName("SKALA").asString(), "12|10|7|4|02|00|-3");
    }

    // A built-in scale: silver, closed to edits, not to be deleted.
    const QModelIndex builtIn = cell(w, 4, "SKALA");
    // cell() has just made scale 4 current, so the delete action now reflects that scale and no
    // longer scale 5.
    EXPECT_FALSE(w.actSletSkala->isEnabled());
    EXPECT_FALSE(grid->flags(builtIn) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->data(builtIn, Qt::BackgroundRole).isValid());
    // The write is refused by the model itself, not just by the missing edit flag.
    EXPECT_FALSE(grid->setData(builtIn, "1;2"));
    commit();
    EXPECT_EQ(value("SELECT SKALA FROM TKARAKTER_SKALA WHERE ID = 4"), "12|10|7|4|02|00|-3");
}

TEST_F(KarakterMaskTest, TheScaleEditorAddsAndDeletesUserScales)
{
    TfrmKarakterSkalaRediger w(nullptr, *karakter, 999);
    EXPECT_EQ(w.SelectedId(), 1); // not found: the first stays current
    // The new scale becomes the current one, so its id can be read straight away.
    w.actTilfoejSkalaExecute();
    const int id = w.SelectedId();
    // New scales get ids above 100. Scale 5 can be deleted too, so a low id alone does not mark a
    // built-in scale.
    EXPECT_GT(id, 100);
    EXPECT_TRUE(w.actSletSkala->isEnabled());
    ASSERT_TRUE(w.cxgSkalaer->gridModel()->setData(cell(w, id, "SKALA"), "A;B"));
    commit();
    EXPECT_EQ(value(QString("SELECT SKALA FROM TKARAKTER_SKALA WHERE ID = %1").arg(id)), "A|B");
    EXPECT_EQ(value(QString("SELECT BRUGEROPRETTET FROM TKARAKTER_SKALA WHERE ID = %1").arg(id)),
              1);

    // Deleting acts on the current record, so the new scale is located once more to be sure that
    // it is the one removed.
    ASSERT_TRUE(w.dsSkalaer.locate("ID", id));
    w.actSletSkalaExecute();
    commit();
    EXPECT_EQ(value(QString("SELECT COUNT(*) FROM TKARAKTER_SKALA WHERE ID = %1").arg(id)), 0);
}

// --- The mask window ---------------------------------------------------------------------------

TEST_F(KarakterMaskTest, TabsPagesAndWhoMayChooseTheScales)
{
    {
        // Without the lower levels there are four tabs, 10 to 7, and the scales are locked. The
        // button that copies a school year is hidden because this school has no database of its
        // own.
        auto w = open(10);
        EXPECT_EQ(w->tcKlassetrin->count(), 4);
        EXPECT_EQ(w->tcKlassetrin->tabText(0), "10. klassetrin");
        EXPECT_TRUE(w->pcKarakterer->isTabVisible(1));
        EXPECT_FALSE(w->gbKarakterskalaer->isEnabled());
        EXPECT_FALSE(w->btnKopierSkoleaar->isVisibleTo(w.get()));
        EXPECT_TRUE(w->btnTilfoejFag->isVisibleTo(w.get()));
    }
    // With the lower levels the tabs run from 10 to 0 and the scales open up. At level 9 the
    // standpoint and exam scales stay locked, and just the scale for effort can be chosen.
    auto w = open(9, true);
    EXPECT_EQ(w->tcKlassetrin->count(), 11);
    EXPECT_EQ(w->tcKlassetrin->tabText(10), "0. klassetrin");
    EXPECT_FALSE(w->pcKarakterer->isTabVisible(1));
    EXPECT_EQ(w->pcKarakterer->tabText(0), "Folkeskolens prøve (FP9)");
    EXPECT_FALSE(w->lcbSkalaStandpunkt->isEnabled());
    EXPECT_TRUE(w->lcbSkalaArbejdsindsats->isEnabled());
    EXPECT_FALSE(w->btnRedigerProve->isEnabled());
    // Tab 3 is 10 - 7. Below the exam levels the page gets a plain title and the remaining scales
    // are unlocked.
    w->tcKlassetrin->setCurrentIndex(3); // level 7
    EXPECT_EQ(w->pcKarakterer->tabText(0), "Karakterer");
    EXPECT_TRUE(w->lcbSkalaStandpunkt->isEnabled());
    EXPECT_TRUE(w->btnRedigerProve->isEnabled());
}

TEST_F(KarakterMaskTest, ALevelWithoutAScaleChoiceShowsTheDefaultsAndStoresItAtTheFirstChange)
{
    auto w = open(9, true);
    // These come from the defaults, not from a stored row, and showing them must not count as a
    // change.
    EXPECT_EQ(w->lcbSkalaStandpunkt->currentData(), 4);
    EXPECT_EQ(w->lcbSkalaArbejdsindsats->currentData(), 3);
    EXPECT_EQ(w->lcbSkalaProve->currentData(), 4);
    EXPECT_FALSE(w->Changed);
    const QString row = "FROM TKARAKTER_SKALA_MASK WHERE FRA_SKOLEAR = 2026 AND KLASSETRIN = 9";
    // The first choice inserts the level's row with all three scales, the two untouched ones with
    // their defaults.
    w->lcbSkalaArbejdsindsats->setCurrentIndex(w->lcbSkalaArbejdsindsats->findData(5));
    EXPECT_TRUE(w->Changed);
    // A second change updates the stored row.
    w->lcbSkalaArbejdsindsats->setCurrentIndex(w->lcbSkalaArbejdsindsats->findData(2));
    tests::clickButton(*w, "btnOK");
    // One row after two changes shows that the second was an update. It holds 4, 2 and 4: the
    // defaults on each side of the last choice.
    EXPECT_EQ(value("SELECT COUNT(*) " + row), 1);
    EXPECT_EQ(value("SELECT KARAKTER_SKALA_STANDPUNKT " + row), 4);
    EXPECT_EQ(value("SELECT KARAKTER_SKALA_ARBEJDSINDSATS " + row), 2);
    EXPECT_EQ(value("SELECT KARAKTER_SKALA_PROVE " + row), 4);
}

TEST_F(KarakterMaskTest, ClosingWithChangesAsksAndNoThrowsThemAway)
{
    auto w = open(8, true);
    w->lcbSkalaArbejdsindsats->setCurrentIndex(w->lcbSkalaArbejdsindsats->findData(5));
    // Cancel must leave both the window and the changes in place. The second reject() proves it,
    // because the question comes again.
    dialogs.expectQuestion(changedQuestion, Answer::Cancel);
    w->reject();
    dialogs.expectQuestion(changedQuestion, Answer::No);
    w->reject();
    // The row was written when the scale was chosen, so No has to roll it back.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER_SKALA_MASK WHERE FRA_SKOLEAR = 2026"), 0);
}

TEST_F(KarakterMaskTest, TheScaleEditorsChoiceGoesIntoTheLevelsRow)
{
    auto w = open(7, true);
    modals.expect("frmKarakterSkalaRediger", [](QDialog &d) {
        auto &editor = static_cast<TfrmKarakterSkalaRediger &>(d);
        // The editor opens on the scale that the level uses now, here the default 4.
        ASSERT_EQ(editor.SelectedId(), 4);
        // OK takes the editor's current record, so locating scale 1 is the same as choosing it.
        ASSERT_TRUE(editor.dsSkalaer.locate("ID", 1));
        tests::clickButton(d, "btnOK");
    });
    tests::clickButton(*w, "btnRedigerProve");
    EXPECT_EQ(w->lcbSkalaProve->currentData(), 1);
    tests::clickButton(*w, "btnOK");
    EXPECT_EQ(value("SELECT KARAKTER_SKALA_PROVE FROM TKARAKTER_SKALA_MASK WHERE FRA_SKOLEAR = "
                    "2026 AND KLASSETRIN = 7"),
              1);
}

TEST_F(KarakterMaskTest, AddingSubjects)
{
    // The whole table is counted, so a row added under a wrong year, level or school would show up
    // too.
    const QString all = "SELECT COUNT(*) FROM TKARAKTER_MASK";
    const QVariant before = value(all);
    auto w = open(8);
    const int shown = shownRows(*w);

    // The grade-sheet subject is refused.
    pick(51, 2001);
    // The pick dialog closes first and the message follows, so both are queued before the click.
    dialogs.expectError("Det valgte fag kan ikke bruges i karaktermasken. Vælg et andet fag.");
    tests::clickButton(*w, "btnTilfoejFag");
    dialogs.verifyAndClear();

    // One that exists only nationally.
    pick(2001, 2001);
    dialogs.expectError(duplicate);
    tests::clickButton(*w, "btnTilfoejFag");
    dialogs.verifyAndClear();
    // Neither refused subject left a row behind, in the table or in the grid.
    EXPECT_EQ(value(all), before);
    EXPECT_EQ(shownRows(*w), shown);

    // The school's closed row is opened again instead of a second one.
    pick(2005, 2002);
    // This goes through the action instead of the button. The closed row was not shown, so opening
    // it adds one to the grid while the table keeps its size.
    w->actTilfoejFag->trigger();
    EXPECT_EQ(value(all), before);
    EXPECT_EQ(value("SELECT SP_KARAKTER FROM TKARAKTER_MASK WHERE ID = 2026422"), 1);
    EXPECT_EQ(shownRows(*w), shown + 1);

    // A new one follows the national row before it.
    pick(2004, 2002);
    tests::clickButton(*w, "btnTilfoejFag");
    EXPECT_EQ(value(all).toInt(), before.toInt() + 1);
    const QString added = "FROM TKARAKTER_MASK WHERE SKOLEAR = 2026 AND KLASSETRIN = 8 AND "
                          "FAG_ID = 2004 AND DISCIPLIN_ID = 2002";
    // A new row belongs to the school, and it starts with the exam grade closed.
    EXPECT_EQ(value("SELECT BRUGEROPRETTET " + added), 1);
    EXPECT_EQ(value("SELECT SKOLE_ID " + added), 1);
    EXPECT_EQ(value("SELECT FSA " + added), 1);
    EXPECT_EQ(value("SELECT PRV_KARAKTER " + added), 0);
    // School rows count up from the national row ahead of them, so 91 and 93 are places in the run
    // that starts at 90. National numbers stay as they are here.
    EXPECT_EQ(value("SELECT SORTORDER " + added), 93);
    EXPECT_EQ(value("SELECT SORTORDER FROM TKARAKTER_MASK WHERE ID = 2026420"), 91);
    // The new row is saved at once, so closing the window has nothing to ask about.
    EXPECT_FALSE(w->Changed);
}

TEST_F(KarakterMaskTest, AtASchoolWithItsOwnDatabaseANewRowJoinsItsSubjectAndAllAreNumbered)
{
    ownDatabase();
    auto w = open(8);
    pick(2001, 2004);
    tests::clickButton(*w, "btnTilfoejFag");
    const QString order = "SELECT SORTORDER FROM TKARAKTER_MASK WHERE ";
    // With an own database, the national and school rows are numbered together from 0. The new
    // discipline takes 3, right after its subject's row at 2, and the rows below are pushed down.
    EXPECT_EQ(value(order + "FAG_ID = 2001 AND DISCIPLIN_ID = 2004 AND KLASSETRIN = 8"), 3);
    EXPECT_EQ(value(order + "ID = 2026401"), 0);
    EXPECT_EQ(value(order + "ID = 2026403"), 2);
    EXPECT_EQ(value(order + "ID = 2026404"), 4); // the first mathematics row moved down
    EXPECT_EQ(value(order + "ID = 2026420"), 10);
}

TEST_F(KarakterMaskTest, TheRefusedSubjectIsTitledByTheWindow)
{
    auto w = open(8);
    pick(51, 2001);
    dialogs.expectError("Det valgte fag kan ikke bruges i karaktermasken. Vælg et andet fag.");
    tests::clickButton(*w, "btnTilfoejFag");
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().caption, "Karaktermaske");
}

TEST_F(KarakterMaskTest, ClosingBothKindsHidesTheRowAlsoAfterReopening)
{
    {
        auto w = open(8);
        const int shown = shownRows(*w);
        // LocateId() also makes the row current, and the actions work on the current row. It
        // returns false for a row that the grid does not show.
        ASSERT_TRUE(w->LocateId(2026420));
        // The texts name what a click will do, so they show the state in reverse: this row is open
        // for standpoint grades and closed for exam grades. Closing the first leaves both closed,
        // and the row drops out of the grid.
        EXPECT_EQ(w->actStandpunkt->text(), "Luk for standpunktskarakter");
        EXPECT_EQ(w->actProve->text(), "Åbn for prøvekarakter");
        w->actStandpunkt->trigger();
        EXPECT_EQ(shownRows(*w), shown - 1);
        EXPECT_FALSE(w->LocateId(2026420));

        // National rows are left as they are.
        ASSERT_TRUE(w->LocateId(2026401));
        w->actStandpunkt->trigger();
        EXPECT_EQ(value("SELECT SP_KARAKTER FROM TKARAKTER_MASK WHERE ID = 2026401"), 1);
    }
    // The row is hidden, not deleted: it is still in the table with the kind set to 0. A new
    // window leaves it out again.
    EXPECT_EQ(value("SELECT SP_KARAKTER FROM TKARAKTER_MASK WHERE ID = 2026420"), 0);
    auto again = open(8);
    EXPECT_FALSE(again->LocateId(2026420));
}

TEST_F(KarakterMaskTest, MovingFollowsTheOwnDatabaseRule)
{
    {
        auto w = open(8);
        ASSERT_TRUE(w->LocateId(2026420)); // the first school row after a national row
        EXPECT_FALSE(w->actFlytOp->isEnabled());
        // Neither neighbour is a school row, so without an own database there is nothing to trade
        // places with in either direction.
        EXPECT_FALSE(w->actFlytNed->isEnabled());
    }
    ownDatabase();
    // A new window is opened because the school's ownership changed after the first one was made.
    auto w = open(8);
    ASSERT_TRUE(w->LocateId(2026420));
    EXPECT_TRUE(w->actFlytOp->isEnabled());
    EXPECT_TRUE(w->btnKopierSkoleaar->isVisibleTo(w.get()));
    w->actFlytOp->trigger();
    // A move changes the numbers of the rows that trade places. It does not number the list from 0
    // as adding a subject does at such a school.
    EXPECT_EQ(value("SELECT SORTORDER FROM TKARAKTER_MASK WHERE ID = 2026420"), 90);
    EXPECT_EQ(value("SELECT SORTORDER FROM TKARAKTER_MASK WHERE ID = 2026409"), 120);
    EXPECT_TRUE(w->LocateId(2026420));
}

TEST_F(KarakterMaskTest, DeletingARowThatGradesReferToClosesIt)
{
    // This grade refers to row 2026420, so the foreign key stops the row from being deleted. Row
    // 2026423 below has no grades and can go.
    school.exec("INSERT INTO TKARAKTER (PERSON_ID, KARAKTER_MASK_ID, HOLD_ID, ENKELTFAG, "
                "SP1_KARAKTER) VALUES (2204, 2026420, NULL, 0, '7')");
    school.exec("INSERT INTO TKARAKTER_MASK (ID, SORTORDER, KLASSETRIN, SKOLEAR, SP_KARAKTER, "
                "PRV_KARAKTER, FSA, BRUGEROPRETTET, FAG_ID, DISCIPLIN_ID, SKOLE_ID) VALUES "
                "(2026423, 150, 8, 2026, 1, 0, 1, 1, 2004, 2001, 1)");
    auto w = open(8);
    // Both rows get the same command, and the outcome depends on whether grades refer to them.
    for (int id : {2026420, 2026423}) {
        ASSERT_TRUE(w->LocateId(id));
        w->actSletFag->trigger();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER_MASK WHERE ID = 2026423"), 0);
    // The sum is 0 when both kinds are closed, which is also what takes the row out of the grid.
    EXPECT_EQ(value("SELECT SP_KARAKTER + PRV_KARAKTER FROM TKARAKTER_MASK WHERE ID = 2026420"), 0);
    EXPECT_FALSE(w->LocateId(2026420));
    // The foreign key error has a text of its own, but the window answers it by closing the row
    // and shows no message.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(KarakterMaskTest, CopyingCarriesOnlyTheSchoolsRows)
{
    ownDatabase();
    auto w = open(8);
    modals.expect("frmKarakterMaskKopier", [](QDialog &d) {
        auto &c = static_cast<TfrmKarakterMaskKopier &>(d);
        // Page 0 copies one level and is filled in with the window's year and level. Just the
        // target year is changed, so the rows land on level 8 of 2027.
        EXPECT_EQ(c.pcKopier->currentIndex(), 0);
        EXPECT_EQ(c.seNuvaerendeSkoleaar->value(), 2026);
        EXPECT_EQ(c.seNuvaerendeKlassetrin->value(), 8);
        c.seNytSkoleaar->setValue(2027);
        tests::clickButton(d, "btnOK");
    });
    tests::clickButton(*w, "btnKopierKlassetrin");
    const QString target = "SELECT COUNT(*) FROM TKARAKTER_MASK WHERE SKOLEAR = 2027 AND "
                           "KLASSETRIN = 8 AND BRUGEROPRETTET = ";
    // The school's three rows are carried over. The national ones are not, though they are in the
    // same list.
    EXPECT_EQ(value(target + "1"), 3);
    EXPECT_EQ(value(target + "0"), 0);

    // Nothing checked copies nothing; a second copy keeps what the target has.
    modals.expect("frmKarakterMaskKopier", [](QDialog &d) {
        auto &c = static_cast<TfrmKarakterMaskKopier &>(d);
        // Page 1 copies a whole school year, limited to the levels that are checked.
        EXPECT_EQ(c.pcKopier->currentIndex(), 1);
        c.seTilSkoleaar->setValue(2028);
        tests::clickButton(d, "btnOK");
    });
    tests::clickButton(*w, "btnKopierSkoleaar");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER_MASK WHERE SKOLEAR = 2028"), 0);
    modals.expect("frmKarakterMaskKopier", [](QDialog &d) {
        auto &c = static_cast<TfrmKarakterMaskKopier &>(d);
        c.seTilSkoleaar->setValue(2027);
        c.clbKlassetrin->item(8)->setCheckState(Qt::Checked);
        tests::clickButton(d, "btnOK");
    });
    tests::clickButton(*w, "btnKopierSkoleaar");
    // The target still has three rows, so the second copy added no duplicates.
    EXPECT_EQ(value(target + "1"), 3);
}

// --- Subject pick and single subjects ----------------------------------------------------------

TEST_F(KarakterMaskTest, PickFagWritesOnlyOnOkAndOnlyWhatWasAsked)
{
    // A null subject means that nothing is chosen beforehand, so OK stays disabled until the user
    // picks one.
    QVariant fag;
    // The calls below ask for the subject but not the discipline. This value is there to show that
    // the discipline is left alone.
    QVariant disciplin = 2002;
    modals.expect("frmKarakterFagPick", [](QDialog &d) {
        auto &w = static_cast<TfrmKarakterFagPick &>(d);
        EXPECT_EQ(w.windowTitle(), "Vælg fag");
        EXPECT_FALSE(w.btnOK->isEnabled());
        EXPECT_FALSE(w.lcbDisciplin->isVisibleTo(&w));
        w.lcbFag->setCurrentIndex(w.lcbFag->findData(2003));
        EXPECT_TRUE(w.btnOK->isEnabled());
        // A subject was picked before the cancel, so the null check after the call proves that the
        // choice was not passed on.
        tests::clickButton(d, "btnAnnuller");
    });
    EXPECT_EQ(karakter->PickFag(nullptr, "Vælg fag", 2026, 1, true, false, fag, disciplin),
              QDialog::Rejected);
    EXPECT_TRUE(fag.isNull());

    fag = 2002;
    modals.expect("frmKarakterFagPick", [](QDialog &d) {
        auto &w = static_cast<TfrmKarakterFagPick &>(d);
        // The value passed in is the one selected when the dialog opens.
        EXPECT_EQ(w.FagId(), 2002);
        w.lcbFag->setCurrentIndex(w.lcbFag->findData(2003));
        tests::clickButton(d, "btnOK");
    });
    EXPECT_EQ(karakter->PickFag(nullptr, "Vælg fag", 2026, 1, true, false, fag, disciplin),
              QDialog::Accepted);
    EXPECT_EQ(fag, 2003);
    // Even after OK the discipline keeps its old value, because its list was not shown.
    EXPECT_EQ(disciplin, 2002);
}

TEST_F(KarakterMaskTest, ASingleSubjectBelowLevel10AlwaysTakesTheFP9)
{
    modals.expect("frmKarakterEnkeltfagOpret", [](QDialog &d) {
        auto &w = static_cast<TfrmKarakterEnkeltfagOpret &>(d);
        EXPECT_EQ(w.seKlassetrin->value(), 9);
        EXPECT_TRUE(w.rbFP9->isChecked());
        EXPECT_FALSE(w.rbFP10->isEnabled());
        w.seKlassetrin->setValue(10);
        EXPECT_TRUE(w.rbFP10->isEnabled());
        // FP10 can be chosen at level 10. Going back to 9 must both disable it and move the choice
        // to FP9, or a level 9 subject would be saved with the wrong exam.
        w.rbFP10->setChecked(true);
        w.seKlassetrin->setValue(9);
        EXPECT_TRUE(w.rbFP9->isChecked());
        w.seSkoleaar->setValue(2026);
        // The loop has no break, so index ends at the last entry for subject 2004, where findData
        // would return the first.
        int index = -1;
        for (int i = 0; i < w.lcbFag->count(); ++i) {
            if (w.lcbFag->itemData(i, Qt::UserRole) == 2004)
                index = i;
        }
        // Without a match index stays -1, which would clear the choice in the list.
        ASSERT_GE(index, 0);
        w.lcbFag->setCurrentIndex(index);
        tests::clickButton(d, "btnOK");
    });
    EXPECT_EQ(karakter->ShowEnkeltfagOpret(nullptr, 2204, 9), QDialog::Accepted);
    // The join checks the mask row that the grade was tied to: the right subject, the FP9 and
    // level 9. The test asks for at least one row and does not fix the number.
    EXPECT_GT(value("SELECT COUNT(*) FROM TKARAKTER K JOIN TKARAKTER_MASK M ON M.ID = "
                    "K.KARAKTER_MASK_ID WHERE K.PERSON_ID = 2204 AND K.ENKELTFAG = 1 AND "
                    "M.FAG_ID = 2004 AND M.FSA = 1 AND M.KLASSETRIN = 9")
                  .toInt(),
              0);

    modals.expect("frmKarakterEnkeltfagOpret", [](QDialog &d) {
        auto &w = static_cast<TfrmKarakterEnkeltfagOpret &>(d);
        EXPECT_EQ(w.seKlassetrin->value(), 8);
        tests::clickButton(d, "btnAnnuller");
    });
    // With -1 as the level, the dialog finds its own start value, which is 8 for this pupil.
    EXPECT_EQ(karakter->ShowEnkeltfagOpret(nullptr, 2204, -1), QDialog::Rejected);
}

} // namespace
