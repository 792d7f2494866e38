/*
 * Drives the grade windows over a copy of the demo database, from loading through editing to
 * saving, and compares three places: the grid, the data set behind it and the stored rows. Edits
 * go in through the grid model or a real cell editor and stay in memory until a save, which is why
 * many tests read the database both before and after. Dialogs, modal windows and file choices are
 * scripted, and the script must be set before the step that opens them. Changes to the demo data
 * must likewise come before the window is built, because it loads them in its constructor.
 */
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_fordeling.h"
#include "grades/karakter_gennemsnit.h"
#include "grades/karakter_hold_kontrol.h"
#include "grades/karakter_hold_rules.h"
#include "grades/karakterer_for_hold.h"
#include "grades/karakterer_for_prove.h"
#include "grades/tests/karakter_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

using shell::Answer;

// The helpers find a grade by pupil and mask instead of by row number, so the tests do not depend
// on how the grid is sorted.
class KarakterHoldWindowTest : public KarakterDemoTest
{
protected:
    // Builds the query for one stored grade, to be passed to value(). It reads the database and
    // not the window, so edits that are not yet saved do not show in it.
    static QString grade(int person, int mask, const char *column = "SP1_KARAKTER")
    {
        return QStringLiteral("SELECT %1 FROM TKARAKTER WHERE PERSON_ID = %2 AND "
                              "KARAKTER_MASK_ID = %3 AND ENKELTFAG = 0")
            .arg(QLatin1String(column))
            .arg(person)
            .arg(mask);
    }

    // The grid index of a data-set row's field.
    static QModelIndex cell(TfrmKarakterRaekker &w, int person, int mask, const QString &field)
    {
        // Locating the row also makes it the data set's current one, and some tests rely on that
        // afterwards. The record number serves directly as the source row, which is then mapped to
        // the row the grid shows.
        EXPECT_TRUE(w.dsKarakterer.locate("PERSON_ID;KARAKTER_MASK_ID", {person, mask}));
        return w.cxgKarakterer->gridModel()->mapFromSource(w.cxgKarakterer->sourceModel()->index(
            w.dsKarakterer.recNo(), w.cxgKarakterer->columnOfField(field)));
    }
    // Writes through the grid model without opening an editor, so the scale's pattern does not
    // filter the text. The result is false when the model refuses the cell.
    static bool post(TfrmKarakterRaekker &w, int person, int mask, const QString &field,
                     const QString &text)
    {
        return w.cxgKarakterer->gridModel()->setData(cell(w, person, mask, field), text);
    }
    // Reads one average from the summary band, where each row is found by its title.
    static QVariant band(TfrmKarakterRaekker &w, const QString &titel, const QString &field)
    {
        EXPECT_TRUE(w.mdGennemsnit.locate("Titel", titel));
        return w.mdGennemsnit.fieldValue(field);
    }
};

// Masks of 2026/27: level 9 Danish written (451), oral (452), spelling (453); level 9 maths 454.
constexpr int daSkriftlig9 = 2026451;
// In the written discipline these pupils start with standpoints 10, 7 and 4, in this order. Their
// exam grades are open, "U" and "02".
constexpr int lukas = 2203, nanna = 2204, oskar = 2205;

// The FP10 tab is shown for the tenth-grade team and hidden for the other two, and the first
// visible tab is the one selected. The second tab's text follows the team's level: exam for the
// ninth-grade team, plain grades for the others.
TEST_F(KarakterHoldWindowTest, TabsFollowTheTeamsLevels)
{
    const struct
    {
        int hold;
        bool fp10;
        QString second;
        QString caption;
    } cases[] = {
        {56001, false, "Folkeskolens prøve (FP9)", "Karakterer for Dansk 9. årgang Dansk (da)"},
        {56002, false, "Karakterer", "Karakterer for Dansk læsehold Dansk (da)"},
        {2013, true, "Karakterer", "Karakterer for Dansk 10.A Dansk (da)"},
    };
    for (const auto &c : cases) {
        // The list holds the teams that the previous and next buttons step through; the last
        // argument is the one to open first.
        TfrmKaraktererForHold w(nullptr, *karakter, {QString::number(c.hold)}, c.hold);
        EXPECT_EQ(w.tcKarakterer->isTabVisible(0), c.fp10) << c.hold;
        // The hidden tab keeps its text and its place, so index 1 is the second tab in each case.
        EXPECT_EQ(w.tcKarakterer->tabText(0), "Folkeskolens 10. prøve (FP10)");
        EXPECT_EQ(w.tcKarakterer->tabText(1), c.second) << c.hold;
        EXPECT_EQ(w.tcKarakterer->currentIndex(), c.fp10 ? 0 : 1) << c.hold;
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_FALSE(w.pnlIndhold->isHidden()) << c.hold;
        EXPECT_GT(w.cxgKarakterer->model()->rowCount(), 0) << c.hold;
        // The tester runs its checks on the model as soon as it is built, so it comes after the
        // grid has been filled.
        QAbstractItemModelTester tester(w.cxgKarakterer->model());
    }
}

// Three reasons lead to two outcomes. A team that exists but takes no grades keeps its window,
// with a text in place of the grid. An unknown team, or one whose levels use different scales,
// gives an error and hides the content.
TEST_F(KarakterHoldWindowTest, TeamsThatCannotTakeGradesShowWhy)
{
    {
        TfrmKaraktererForHold w(nullptr, *karakter, {"56003"}, 56003);
        EXPECT_TRUE(w.cxgKarakterer->isHidden());
        EXPECT_FALSE(w.lblIngenRaekker->isHidden());
        EXPECT_EQ(w.lblIngenRaekker->text(),
                  "Det er ikke muligt at indtaste karakterer for dette hold.");
    }
    // The error comes from the constructor, so it must be expected before the window is made.
    dialogs.expectError("Ugyldigt hold.");
    {
        TfrmKaraktererForHold w(nullptr, *karakter, {"999999"}, 999999);
        EXPECT_TRUE(w.pnlIndhold->isHidden());
        EXPECT_FALSE(w.btnOK->isEnabled());
        EXPECT_FALSE(w.btnUdskriv->isEnabled());
        EXPECT_TRUE(w.windowTitle().isEmpty());
    }
    // Confirms that the error was shown and empties the script, so that the next expected error is
    // judged on its own.
    dialogs.verifyAndClear();

    // The 8th grade on the 13-scale, the 9th on the 7-step scale.
    school.exec("INSERT INTO TKARAKTER_SKALA_MASK (FRA_SKOLEAR, KLASSETRIN, "
                "KARAKTER_SKALA_STANDPUNKT, KARAKTER_SKALA_PROVE, KARAKTER_SKALA_ARBEJDSINDSATS) "
                "VALUES (2026, 8, 1, 4, 3)");
    dialogs.expectError(KarakterFlereSkalaer);
    // This team has pupils from both levels, so after the insert above there is no single scale
    // for its grid.
    TfrmKaraktererForHold w(nullptr, *karakter, {"56004"}, 56004);
    dialogs.verifyAndClear();
    EXPECT_TRUE(w.pnlIndhold->isHidden());
}

// The band must follow each edit at once, from the values in the grid and not from the stored
// ones.
TEST_F(KarakterHoldWindowTest, BandAveragesCountIntegersOfTheDiscipline)
{
    TfrmKaraktererForHold w(nullptr, *karakter, {"2011"}, 2011);
    // Standpoint 10, 7 and 4; exam: open, "U" and "02".
    EXPECT_DOUBLE_EQ(band(w, "Gennemsnit: Skriftlig", "SP1").toDouble(), 7.0);
    // "02" is the one integer among the three, so the mean is 2 / 1.
    EXPECT_DOUBLE_EQ(band(w, "Gennemsnit: Skriftlig", "PRV").toDouble(), 2.0);
    // Replaces Oskar's "02", the last integer in the column, and the average drops to 0.
    ASSERT_TRUE(post(w, oskar, daSkriftlig9, "PRV_KARAKTER", "F"));
    EXPECT_TRUE(w.Modified);
    EXPECT_DOUBLE_EQ(band(w, "Gennemsnit: Skriftlig", "PRV").toDouble(), 0.0);
    // The sum is now -3 + 7 + 4 = 8 over three pupils: a negative grade counts like the others.
    ASSERT_TRUE(post(w, lukas, daSkriftlig9, "SP1_KARAKTER", "-3"));
    EXPECT_DOUBLE_EQ(band(w, "Gennemsnit: Skriftlig", "SP1").toDouble(), 8.0 / 3);
    // Nothing is written before a save.
    EXPECT_EQ(value(grade(lukas, daSkriftlig9)), "10");
    // Closing with unsaved edits asks a question; No throws the edits away.
    dialogs.expectQuestion(KarakterAendretSporgsmaal, Answer::No);
    w.reject();
}

// Runs two of the answers on the same window: Cancel must leave it exactly as it was, so that Yes
// can still save the same edit.
TEST_F(KarakterHoldWindowTest, ClosingAsksAndCancelKeepsTheEdits)
{
    TfrmKaraktererForHold w(nullptr, *karakter, {"2011"}, 2011);
    // The window must be shown first, or the visibility checks further down would prove nothing.
    w.show();
    ASSERT_TRUE(post(w, nanna, daSkriftlig9, "SP1_KARAKTER", "12"));

    dialogs.expectQuestion(KarakterAendretSporgsmaal, Answer::Cancel);
    w.reject();
    dialogs.verifyAndClear();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Modified);
    // The new grade is still in the grid while the database below keeps the old 7.
    EXPECT_EQ(w.cxgKarakterer->gridModel()->data(cell(w, nanna, daSkriftlig9, "SP1_KARAKTER")),
              "12");
    EXPECT_EQ(value(grade(nanna, daSkriftlig9)), "7");

    dialogs.expectQuestion(KarakterAendretSporgsmaal, Answer::Yes);
    w.reject();
    dialogs.verifyAndClear();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(value(grade(nanna, daSkriftlig9)), "12");
}

// A save takes all the edits or none. Nanna's valid 4 is held back together with Lukas's refused
// 99, and both are stored once his grade is corrected.
TEST_F(KarakterHoldWindowTest, ARefusedGradeShowsTheDatabasesMessageAndKeepsTheEdits)
{
    TfrmKaraktererForHold w(nullptr, *karakter, {"2011", "2012"}, 2011);
    w.show();
    ASSERT_TRUE(post(w, nanna, daSkriftlig9, "SP1_KARAKTER", "4"));
    // Past the cell's pattern, as a value from elsewhere would come.
    ASSERT_TRUE(post(w, lukas, daSkriftlig9, "SP1_KARAKTER", "99"));
    dialogs.expectError("Karakteren \"99\" er ikke gyldig som 1. standpunktskarakter.");
    // Next saves before it changes team. As the save fails, the window must stay on 2011, or the
    // pending edits would be lost with the old rows.
    QTest::mouseClick(w.btnNaeste, Qt::LeftButton);
    dialogs.verifyAndClear();
    EXPECT_EQ(w.CurrentId(), 2011);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.dsKarakterer.updatesPending());
    EXPECT_EQ(value(grade(nanna, daSkriftlig9)), "7");

    ASSERT_TRUE(post(w, lukas, daSkriftlig9, "SP1_KARAKTER", "02"));
    // The same click now goes through. 2012 is the last of the two teams, so Next is switched off
    // and Previous on.
    QTest::mouseClick(w.btnNaeste, Qt::LeftButton);
    EXPECT_EQ(w.CurrentId(), 2012);
    EXPECT_FALSE(w.btnNaeste->isEnabled());
    EXPECT_TRUE(w.btnForrige->isEnabled());
    EXPECT_EQ(value(grade(nanna, daSkriftlig9)), "4");
    EXPECT_EQ(value(grade(lukas, daSkriftlig9)), "02");
}

// Types into a real editor, where the scale's pattern decides after each key whether the text is
// refused, is still incomplete or is ready to post.
TEST_F(KarakterHoldWindowTest, ACompleteScaleValuePostsAndMovesDownOthersAreNeverPosted)
{
    TfrmKaraktererForHold w(nullptr, *karakter, {"2011"}, 2011);
    w.show();
    const QModelIndex at = cell(w, lukas, daSkriftlig9, "SPS_KARAKTER");
    w.cxgKarakterer->setCurrentIndex(at);
    w.cxgKarakterer->edit(at);
    auto *editor = w.cxgKarakterer->findChild<QLineEdit *>("patternEditor");
    ASSERT_NE(editor, nullptr);
    // "1" is the start of 12 and 10 but no grade in itself, so the editor waits and nothing is
    // posted.
    QTest::keyClicks(editor, "1");
    EXPECT_FALSE(w.Modified);
    // "12" completes a value: it is posted without Enter, and the focus moves to the row below.
    QTest::keyClicks(editor, "2");
    EXPECT_TRUE(w.Modified);
    EXPECT_EQ(w.cxgKarakterer->gridModel()->data(at), "12");
    EXPECT_EQ(w.cxgKarakterer->currentIndex().row(), at.row() + 1);

    // "5" is no value of the scale: the editor refuses it and nothing is posted.
    const QModelIndex next = w.cxgKarakterer->currentIndex();
    // Qt deletes a closed editor later, through the event loop. Without this flush the search by
    // name below could find the old editor instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.cxgKarakterer->edit(next);
    editor = w.cxgKarakterer->findChild<QLineEdit *>("patternEditor");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "5");
    EXPECT_EQ(editor->text(), "");
    // Escape closes the editor without committing, so the cell below stays empty.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(w.cxgKarakterer->gridModel()->data(next), "");
    // The 12 posted earlier is still unsaved, hence the question. After No the stored field is
    // still empty.
    dialogs.expectQuestion(KarakterAendretSporgsmaal, Answer::No);
    w.reject();
    EXPECT_EQ(value(grade(lukas, daSkriftlig9, "SPS_KARAKTER")), "");
}

// Null means that the pupil cannot have this grade, while an empty text means that none has been
// given yet. The first kind of cell is closed to editing and to the focus, the second is open.
TEST_F(KarakterHoldWindowTest, NullCellsAreClosedAndTheFocusPassesThem)
{
    // Alma (8th grade, no exam grades: her PRØ cells are NULL) before Lukas (9th grade).
    TfrmKaraktererForHold w(nullptr, *karakter, {"56004"}, 56004);
    w.show();
    grid::GridView &g = *w.cxgKarakterer;
    const int prv = g.columnOfField("PRV_KARAKTER");
    const QModelIndex alma = cell(w, 2201, 2026401, "PRV_KARAKTER");
    const QModelIndex lukasPrv = cell(w, lukas, daSkriftlig9, "PRV_KARAKTER");
    EXPECT_TRUE(g.gridModel()->isClosedCell(alma));
    EXPECT_FALSE(alma.flags() & Qt::ItemIsEditable);
    // The model refuses the write as well, so a value cannot get in past the missing edit flag.
    EXPECT_FALSE(g.gridModel()->setData(alma, "7"));
    // The row under Alma's first one is closed in this column too, so there is more than one
    // closed cell above Lukas.
    EXPECT_TRUE(g.gridModel()->isClosedCell(alma.siblingAtRow(alma.row() + 1)));
    EXPECT_FALSE(g.gridModel()->isClosedCell(lukasPrv));
    EXPECT_TRUE(lukasPrv.flags() & Qt::ItemIsEditable);

    // Up from Lukas's first row finds only closed cells: the focus stays.
    ASSERT_EQ(lukasPrv.column(), prv);
    g.setCurrentIndex(lukasPrv);
    QTest::keyClick(&g, Qt::Key_Up);
    EXPECT_EQ(g.currentIndex(), lukasPrv);
    EXPECT_FALSE(w.Modified);
}

// Skipping applies to the current column: the same key press jumps two rows in the exam column and
// one row in the SP1 column.
TEST_F(KarakterHoldWindowTest, MovingUpOrDownPassesOverClosedCells)
{
    // Danish oral takes no exam grade: its PRØ cell lies closed between written and spelling.
    school.exec("UPDATE TKARAKTER_MASK SET PRV_KARAKTER = 0 WHERE ID = 2026452");
    TfrmKaraktererForHold w(nullptr, *karakter, {"2011"}, 2011);
    w.show();
    grid::GridView &g = *w.cxgKarakterer;
    const QModelIndex skriftlig = cell(w, lukas, daSkriftlig9, "PRV_KARAKTER");
    const QModelIndex mundtlig = cell(w, lukas, 2026452, "PRV_KARAKTER");
    const QModelIndex retskrivning = cell(w, lukas, 2026453, "PRV_KARAKTER");
    // The closed cell must lie directly between the two open ones. If the sort order changed, the
    // key presses below would no longer test a jump.
    ASSERT_EQ(mundtlig.row(), skriftlig.row() + 1);
    ASSERT_EQ(retskrivning.row(), skriftlig.row() + 2);
    EXPECT_TRUE(g.gridModel()->isClosedCell(mundtlig));
    g.setCurrentIndex(skriftlig);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.currentIndex(), retskrivning);
    QTest::keyClick(&g, Qt::Key_Up);
    EXPECT_EQ(g.currentIndex(), skriftlig);
    // Enter moves the same way.
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.currentIndex(), retskrivning);
    // The SP1 column has no closed cell there: one row at a time.
    g.setCurrentIndex(skriftlig.siblingAtColumn(g.columnOfField("SP1_KARAKTER")));
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.currentIndex().row(), mundtlig.row());
}

// Follows a make-up exam from mark to storage: the old "s" replaced by a grade sets the mark in
// the row, the grid shows it, and moving to the next exam saves both.
TEST_F(KarakterHoldWindowTest, ExamWindowMarksASickExamAndNamesTheKind)
{
    // Clears the old mark as well, so a mark seen later must come from the edit.
    school.exec(QStringLiteral("UPDATE TKARAKTER SET PRV_KARAKTER = 's', SYGEPROEVE = 0 WHERE "
                               "PERSON_ID = %1 AND KARAKTER_MASK_ID = %2")
                    .arg(oskar)
                    .arg(daSkriftlig9));
    TfrmKaraktererForProve w(nullptr, *karakter, {"2001", "2002"}, 2001);
    EXPECT_EQ(w.windowTitle(), "9.A Dansk Dansk, skriftlig [FP9]");
    EXPECT_EQ(w.Skala4, QStringList({"12", "10", "7", "4", "02", "00", "-3"}));
    EXPECT_EQ(w.lblProveSkala->text(), "Karakterskala:\n7-trinsskala:\n12, 10, 7, 4, 02, 00, -3")
        << "the separators show as lines";
    ASSERT_TRUE(post(w, oskar, daSkriftlig9, "PRV_KARAKTER", "7"));
    // cSYGEPROEVE shows the mark as text, while the number itself is in SYGEPROEVE. The index is
    // built from the view's row and column because this is another cell than the edited one.
    EXPECT_EQ(w.cxgKarakterer->gridModel()
                  ->index(cell(w, oskar, daSkriftlig9, "PRV_KARAKTER").row(),
                          w.cxgKarakterer->columnOfField("cSYGEPROEVE"))
                  .data(),
              "SP");
    // The row just edited is current and marked, so the command offers to remove the mark.
    EXPECT_EQ(w.SygeproeveTekst(), "Fjern markering af sygeprøve");
    // Nanna's "U" given an empty text: no mark.
    ASSERT_TRUE(post(w, nanna, daSkriftlig9, "PRV_KARAKTER", ""));
    // Posting has left Nanna's row current, so this reads her mark and not Oskar's.
    EXPECT_EQ(w.dsKarakterer.fieldByName("SYGEPROEVE").asInteger(), 0);
    EXPECT_TRUE(w.btnNaeste->isEnabled());
    QTest::mouseClick(w.btnNaeste, Qt::LeftButton);
    EXPECT_EQ(w.CurrentId(), 2002);
    EXPECT_EQ(value(grade(oskar, daSkriftlig9, "SYGEPROEVE")), 1);
    EXPECT_EQ(value(grade(oskar, daSkriftlig9, "PRV_KARAKTER")), "7");

    // The country is read while the window is built. Under this setting exam 2002 gets the older
    // tag, and the setting is put back before the next window opens.
    CountrySettings().Country = 1;
    TfrmKaraktererForProve gl(nullptr, *karakter, {"2002"}, 2002);
    EXPECT_TRUE(gl.windowTitle().endsWith("[FSUA]")) << gl.windowTitle().toStdString();
    CountrySettings().Country = 0;

    // An unknown exam is handled like an unknown team: an error from the constructor and no OK
    // button.
    dialogs.expectError("Ugyldig prøve.");
    TfrmKaraktererForProve none(nullptr, *karakter, {"999999"}, 999999);
    dialogs.verifyAndClear();
    EXPECT_FALSE(none.btnOK->isEnabled());
}

// With no scale for the level there is no value to compare with, so the cell opens but takes no
// text. It must not fall back to accepting everything.
TEST_F(KarakterHoldWindowTest, ExamWithoutAScaleForItsLevelTakesNoGrade)
{
    // Moves the ninth-grade scale to another level instead of deleting it, so that the lookup for
    // level 9 finds nothing.
    school.exec("UPDATE TKARAKTER_SKALA_MASK SET KLASSETRIN = 11 WHERE KLASSETRIN = 9");
    TfrmKaraktererForProve w(nullptr, *karakter, {"2001"}, 2001);
    EXPECT_TRUE(w.lblProveSkala->text().isEmpty());
    w.show();
    const QModelIndex at = cell(w, lukas, daSkriftlig9, "PRV_KARAKTER");
    w.cxgKarakterer->setCurrentIndex(at);
    w.cxgKarakterer->edit(at);
    auto *editor = w.cxgKarakterer->findChild<QLineEdit *>("patternEditor");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "7");
    EXPECT_EQ(editor->text(), "");
    EXPECT_FALSE(w.Modified);
}

// With the setting at "2" the second-term columns are hidden, while the final standpoint remains.
TEST_F(KarakterHoldWindowTest, OverviewHidesTheSecondTermAndStoresATickAtOnce)
{
    DM().SetSchoolSetting("KARAKTER_SP_ANTAL", "2");
    TfrmKarakterHoldKontrol w(nullptr, *karakter);
    const grid::GridView &g = *w.cxgHold;
    EXPECT_TRUE(g.isColumnHidden(g.columnOfField("SP2_AFGIVET")));
    EXPECT_TRUE(g.isColumnHidden(g.columnOfField("SP2_FAERDIG")));
    EXPECT_FALSE(g.isColumnHidden(g.columnOfField("SPS_FAERDIG")));
    EXPECT_TRUE(w.HoldIds().contains("2011"));
    EXPECT_FALSE(w.HoldIds().contains("2001")); // a class is no subject team

    ASSERT_TRUE(w.dsHold.locate("HOLD_ID", 2012));
    const QModelIndex sps = g.gridModel()->mapFromSource(
        g.sourceModel()->index(w.dsHold.recNo(), g.columnOfField("SPS_FAERDIG")));
    // A tick is an edit in the check-state role. It is written at once: the window is then closed
    // with reject, and the value is in the database all the same.
    ASSERT_TRUE(g.gridModel()->setData(sps, Qt::Checked, Qt::CheckStateRole));
    w.reject();
    EXPECT_EQ(value("SELECT SPS_FAERDIG FROM KARAKTER_FAERDIG_HOLD WHERE HOLD_ID = 2012"), 1);
}

// The overview hands its teams to the grade window in the order they were loaded, not as the grid
// is sorted. The descending sort on teacher name is there to make the two orders differ.
TEST_F(KarakterHoldWindowTest, OverviewOpensTheTeamsGradesInLoadOrderAndRereadsTheRow)
{
    TfrmKarakterHoldKontrol w(nullptr, *karakter);
    w.cxgHold->sortByField("LARER_NAVN", Qt::DescendingOrder);
    ASSERT_TRUE(w.cxgHold->locateId(2011));
    const QStringList loaded = w.HoldIds();
    const int at = loaded.indexOf("2011");
    ASSERT_GE(at, 0);
    tests::ScriptedModals modals;
    // The click further down blocks until the grade window closes, so what happens inside it has
    // to be scripted in advance. The cast relies on the window's name.
    modals.expect("frmKaraktererForHold", [&](QDialog &d) {
        auto &grades = static_cast<TfrmKaraktererForHold &>(d);
        EXPECT_EQ(grades.CurrentId(), 2011);
        // Next is enabled unless 2011 is the last team in load order, which shows which list the
        // window was given.
        EXPECT_EQ(grades.btnNaeste->isEnabled(), at < loaded.size() - 1);
        ASSERT_TRUE(post(grades, lukas, daSkriftlig9, "SP2_KARAKTER", "7"));
        tests::clickButton(d, "btnOK");
    });
    QTest::mouseClick(w.btnVisKarakterer, Qt::LeftButton);
    EXPECT_EQ(modals.windowsShown(), 1);
    EXPECT_EQ(value(grade(lukas, daSkriftlig9, "SP2_KARAKTER")), "7");
    // The row is read again after the window closes, and the overview must still stand on the same
    // team.
    EXPECT_EQ(w.dsHold.fieldByName("HOLD_ID").asInteger(), 2011);
}

// Each level is computed on request by its own button, and the result holds for the year it was
// made for. Export writes a file for what has been computed and skips the rest.
TEST_F(KarakterHoldWindowTest, MunicipalityDistributionExportsOnlyWhatWasComputedForTheYear)
{
    TfrmKarakterFordelingKommune w(nullptr, *karakter);
    // The tabs run from the newest year down to 2007, so 2026 is found by counting 19 places back
    // from the last one. With 20 tabs that is index 0. Newer years at the front do not disturb the
    // count.
    w.tcSkoleaar->setCurrentIndex(w.tcSkoleaar->count() - 1 - (2026 - 2007));
    EXPECT_TRUE(w.cxg9->isHidden());
    EXPECT_FALSE(w.btnBeregn9->isHidden());
    QTest::mouseClick(w.btnBeregn9, Qt::LeftButton);
    EXPECT_FALSE(w.cxg9->isHidden());
    EXPECT_TRUE(w.btnBeregn9->isHidden());
    EXPECT_GT(w.mdFordeling9.recordCount(), 0);

    tests::TempDir dir;
    tests::ScriptedSaveDialogs saves;
    saves.choose(dir.path() + "/kommune.txt", 4);
    w.Eksporter();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/kommune-9kl.txt"));
    // The tenth grade was not computed, so its file must be missing.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/kommune-10kl.txt"));

    // One tab further is the year before, 2025. The result for 2026 no longer applies: the grid is
    // hidden, the button is back, and the next export writes no ninth-grade file.
    w.tcSkoleaar->setCurrentIndex(w.tcSkoleaar->currentIndex() + 1);
    EXPECT_TRUE(w.cxg9->isHidden());
    EXPECT_FALSE(w.btnBeregn9->isHidden());
    saves.choose(dir.path() + "/igen.txt", 4);
    w.Eksporter();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/igen-9kl.txt"));
}

// Choosing a class leaves one panel: 10.A hides the ninth-grade one. The second half checks that
// the box for the three-pupil limit is remembered across windows.
TEST_F(KarakterHoldWindowTest, AveragesOfATenthClassAndTheThreePupilBox)
{
    {
        TfrmKarakterGennemsnit w(nullptr, *karakter);
        EXPECT_EQ(w.tcSkoleaar->tabText(w.tcSkoleaar->currentIndex()).left(10), "Skoleåret ");
        w.tcSkoleaar->setCurrentIndex(w.tcSkoleaar->count() - 1 - (2026 - 2007));
        ASSERT_EQ(w.Skoleaar(), 2026);
        EXPECT_TRUE(w.ds9.active());
        EXPECT_TRUE(w.ds10.active());
        EXPECT_TRUE(w.cbMin3Elever->isChecked());
        const int tiende = w.cbKlasse->findText("10.A");
        // Place 0 holds an entry that is not a class, so a real match has a higher index.
        ASSERT_GT(tiende, 0);
        w.cbKlasse->setCurrentIndex(tiende);
        EXPECT_TRUE(w.pnl9->isHidden());
        EXPECT_FALSE(w.pnl10->isHidden());
        EXPECT_EQ(w.lbl10->text(), "Karaktergennemsnit for 10.A");
        w.cbMin3Elever->setChecked(false);
        w.reject();
    }
    // Another user of the school finds the box as it was left.
    Bruger().BrugerId += 1;
    TfrmKarakterGennemsnit again(nullptr, *karakter);
    EXPECT_FALSE(again.cbMin3Elever->isChecked());
    // The fixture does not restore the user id, so the test puts it back itself.
    Bruger().BrugerId -= 1;
}

// A main school gets a list of departments, and the window's school follows the current row of
// that list without any further click.
TEST_F(KarakterHoldWindowTest, AMainSchoolShowsItsFirstDepartmentAtOnceAndFollowsTheChoice)
{
    // The flag is set on the fixture's own school object, which is discarded at tear-down, so it
    // needs no resetting.
    Bruger().Skole->Hovedskole = true;
    TfrmKarakterGennemsnit w(nullptr, *karakter);
    ASSERT_NE(w.cxgAfdeling, nullptr);
    ASSERT_GE(w.dsAfdeling.recordCount(), 2);
    EXPECT_EQ(w.SkoleId(), 1);
    EXPECT_TRUE(w.ds9.active());
    EXPECT_GT(w.cbKlasse->count(), 1);
    // Record numbers start at 0, so this is the second department.
    w.dsAfdeling.setRecNo(1);
    EXPECT_EQ(w.SkoleId(), w.dsAfdeling.fieldByName("SKOLE_ID").asInteger());
    EXPECT_NE(w.SkoleId(), 1);
    EXPECT_TRUE(w.ds9.active());
    // The one entry left is the one that stands for no particular class.
    EXPECT_EQ(w.cbKlasse->count(), 1); // the department has no classes of its own
    w.reject();
}

// Carries the counting through the whole path, from stored grades over the procedures to the table
// and the files.
TEST_F(KarakterHoldWindowTest, DistributionCountsSingleGradesAndExportsEachPanel)
{
    // Danish written of 9.A: standpoint 7, 7 and 4; Lukas's exam 10.
    school.exec(QStringLiteral("UPDATE TKARAKTER SET SP1_KARAKTER = '7', PRV_KARAKTER = '10' "
                               "WHERE PERSON_ID = %1 AND KARAKTER_MASK_ID = %2")
                    .arg(lukas)
                    .arg(daSkriftlig9));
    TfrmKarakterFordeling w(nullptr, *karakter);
    w.tcSkoleaar->setCurrentIndex(w.tcSkoleaar->count() - 1 - (2026 - 2007));
    ASSERT_EQ(w.Skoleaar(), 2026);
    QStringList rows;
    memtable::MemTable &t = w.mdFordeling9;
    for (t.first(); !t.eof(); t.next()) {
        // The table covers all subjects of the year, so the rows of written Danish are picked out.
        if (t.fieldValue("FAG_ID").toInt() != 2001 || t.fieldValue("DISCIPLIN_ID").toInt() != 2001)
            continue;
        const auto text = [](const QVariant &v) {
            return v.isNull() ? QString("-") : v.toString();
        };
        rows << QStringLiteral("%1 %2/%3")
                    .arg(t.fieldValue("KARAKTER").toDouble())
                    .arg(text(t.fieldValue("ANTAL_SP")), text(t.fieldValue("ANTAL_FSA")));
    }
    // The two 7s are Lukas's and Nanna's, the 4 is Oskar's. On the exam side 10 is Lukas's and 2
    // is Oskar's "02"; Nanna's "U" is no number and gives no row. The order is numeric, so 10
    // comes last.
    EXPECT_EQ(rows, QStringList({"2 -/1", "4 1/-", "7 2/-", "10 -/1"}));

    tests::TempDir dir;
    tests::ScriptedSaveDialogs saves;
    saves.choose(dir.path() + "/fordeling.xlsx", 1);
    w.Eksporter();
    // One chosen name gives two files, each with its panel's tag placed before the extension.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/fordeling-FP9.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/fordeling-FP10.xlsx"));

    // A file that cannot be written: the save error, and no file.
    saves.choose(dir.path() + "/mangler/fordeling.xlsx", 1);
    // Empties the record of shown dialogs, so that the count below covers this export alone.
    dialogs.verifyAndClear();
    QTest::mouseClick(w.btnEksporter, Qt::LeftButton);
    // The export has two panels to write, yet the user sees a single error.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/mangler/fordeling-FP9.xlsx"));
}

} // namespace
