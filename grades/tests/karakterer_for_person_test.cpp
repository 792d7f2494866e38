/*
 * Drives the grade window for one pupil the way a user would, on the demo school set up by the
 * base fixture, and checks both the widgets and the stored rows. A test builds the window from a
 * list of person ids and the id to open, edits cells, memos or check boxes, and then saves, steps
 * on or closes. Grade edits stay in the window's data sets until a save, whereas leaving the
 * remarks page writes the remark at once. Expected message boxes are queued in dialogs before the
 * action that raises them, because that action runs until the box is answered.
 */
#include "core/net/country_settings.h"
#include "grades/karakter_hold_rules.h"
#include "grades/karakter_mask_dialogs.h"
#include "grades/karakter_skole_indstillinger.h"
#include "grades/karakterer_for_person.h"
#include "grades/tests/karakter_fixture.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using shell::Answer;

// Lukas (8.B last year, 9.A now), Nanna and Oskar in 9.A, Rasmus in 10.A.
class KarakterPersonWindowTest : public KarakterDemoTest
{
protected:
    // ENKELTFAG = 0 limits the query to the ordinary grade. Grades given as a single subject lie
    // in the same table, marked with 1, and need a query of their own.
    static QString grade(int person, int mask, const char *column)
    {
        return QStringLiteral("SELECT %1 FROM TKARAKTER WHERE PERSON_ID = %2 AND "
                              "KARAKTER_MASK_ID = %3 AND ENKELTFAG = 0")
            .arg(QLatin1String(column))
            .arg(person)
            .arg(mask);
    }
    // The grid cell of a mask row's field.
    static QModelIndex cell(grid::GridView *grid, db::DataSet &ds, int mask, const QString &field)
    {
        // Locating moves the data set's current record, and that record number then serves as the
        // source row, so a call also leaves the data set on the mask's row. The check is an EXPECT
        // because GoogleTest allows ASSERT only in functions returning void. After a failed lookup
        // the index belongs to whichever row is current.
        EXPECT_TRUE(ds.locate("KARAKTER_MASK_ID", mask)) << mask;
        return grid->gridModel()->mapFromSource(
            grid->sourceModel()->index(ds.recNo(), grid->columnOfField(field)));
    }
    static QStringList captions(grid::GridView *grid)
    {
        QStringList out;
        // Hidden columns are left out and the rest come in display order, so one list comparison
        // covers both visibility and order. The header wants the logical index, which stays the
        // same when columns move.
        for (int logical : grid->visibleColumnsInOrder())
            out << grid->model()->headerData(logical, Qt::Horizontal).toString();
        return out;
    }
    static QStringList tabs(QTabBar *bar)
    {
        QStringList out;
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabText(i);
        return out;
    }
    // Tells whether the widget would be seen once its window is shown, so a test need not call
    // show() first. A widget on a tab page that is not current counts as hidden, which is why
    // tests switch page before they ask.
    static bool shown(QWidget *w) { return w->isVisibleTo(w->window()); }
};

constexpr int lukas = 2203, nanna = 2204, oskar = 2205, rasmus = 2206;
// Level 9 of 2026/27: Danish written, oral, spelling; level 10: Danish written.
constexpr int daSkriftlig9 = 2026451, daMundtlig9 = 2026452, daSkriftlig10 = 2026501;

TEST_F(KarakterPersonWindowTest, TheNinthGraderOpensOnThisYearsTabWithTheFP9Grid)
{
    // The list holds the ids that the previous and next buttons step through, and the number after
    // it is the pupil to open. With a single id there is nobody to step to.
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    EXPECT_EQ(w.windowTitle(), "Karakterer for Lukas Frost - 15022011");
    EXPECT_EQ(w.pcKarakterer->currentWidget(), w.tsKarakterer);
    QStringList pages;
    for (int i = 0; i < w.pcKarakterer->count(); ++i)
        pages << w.pcKarakterer->tabText(i);
    EXPECT_EQ(pages,
              QStringList({"Karakterer", "Markeringer", "Bemærkninger", "Bilag til prøvebevis",
                           "Enkeltfagsbevis", "Specialprøvebevis", "Udtalelser"}));
    EXPECT_EQ(tabs(w.tcKlassetrin), QStringList({"8. 2025", "9. 2026"}));
    EXPECT_EQ(w.tcKlassetrin->tabText(w.tcKlassetrin->currentIndex()), "9. 2026");
    EXPECT_EQ(w.lblFP9->text(), "Folkeskolens prøve (FP9)");
    EXPECT_TRUE(shown(w.cxgFP9));
    EXPECT_FALSE(shown(w.cxgFP10));
    EXPECT_FALSE(shown(w.lblIngenKarakterer));
    // "ARB" appears three times, once after each standpoint, so a caption alone does not identify
    // a column and the whole list is compared in order.
    EXPECT_EQ(captions(w.cxgFP9), QStringList({"Fag", "Disciplin", "SP1", "ARB", "SP2", "ARB",
                                               "SPS", "ARB", "PRØ", "SP"}));
    EXPECT_EQ(w.GridKeys, QStringList({"PERSON_ID", "KARAKTER_MASK_ID", "HOLD_ID"}));
    EXPECT_EQ(w.cxgFP9->gridModel()->data(cell(w.cxgFP9, w.dsFP9, daSkriftlig9, "SP1_KARAKTER")),
              "10");
    // The tester stays attached to the model, so the tab switch below runs under its consistency
    // checks too. It is declared after the window and is therefore destroyed before the model it
    // watches.
    QAbstractItemModelTester tester(w.cxgFP9->model());

    // Last year's 8th grade: standpoint grades and no exam.
    w.tcKlassetrin->setCurrentIndex(0);
    EXPECT_EQ(w.dsFP9.fieldByName("SKOLEAR").asInteger(), 2025);
    EXPECT_EQ(w.lblFP9->text(), "Folkeskolens prøve (FP9)");
    // The closed state has to agree in three places: the model's own answer, the flags that keep
    // the view from opening an editor, and the background colour that the user sees.
    const QModelIndex prv = cell(w.cxgFP9, w.dsFP9, 2025401, "PRV_KARAKTER");
    EXPECT_TRUE(w.cxgFP9->gridModel()->isClosedCell(prv));
    EXPECT_FALSE(w.cxgFP9->gridModel()->flags(prv) & Qt::ItemIsEditable);
    EXPECT_EQ(w.cxgFP9->gridModel()->data(prv, Qt::BackgroundRole).value<QBrush>().color(),
              QColor(191, 214, 227));
}

TEST_F(KarakterPersonWindowTest, GridsAndHeadingsFollowTheClassLevel)
{
    {
        // Each window lives in its own block, so the first one is gone before the next is built on
        // the same karakter object.
        TfrmKaraktererForPerson w(nullptr, {QString::number(rasmus)}, rasmus, *karakter);
        EXPECT_EQ(w.lblFP9->text(), "Folkeskolens prøve (FP9)");
        // Level 10 adds a second grid and label. The first label keeps the FP9 heading, as
        // KarakterPersonOverskrift gives it from level 8 upwards.
        EXPECT_TRUE(shown(w.cxgFP10));
        EXPECT_EQ(w.lblFP10->text(), "Folkeskolens 10. klasse-prøve (FP10)");
        EXPECT_TRUE(shown(w.lblFP10));
        EXPECT_EQ(
            w.cxgFP10->gridModel()->data(cell(w.cxgFP10, w.dsFP10, daSkriftlig10, "SP1_KARAKTER")),
            "12");
    }
    {
        // Viktor Holm is in level 7 of 2026/27.
        TfrmKaraktererForPerson w(nullptr, {"1600"}, 1600, *karakter);
        EXPECT_EQ(w.tcKlassetrin->tabText(w.tcKlassetrin->currentIndex()), "7. 2026");
        // Level 7 lies just below the exam levels, so the same grid appears under the neutral
        // heading.
        EXPECT_EQ(w.lblFP9->text(), "Karakterer");
        EXPECT_TRUE(shown(w.cxgFP9));
        EXPECT_FALSE(shown(w.cxgFP10));
    }
}

TEST_F(KarakterPersonWindowTest, APupilWithoutClassLevelsShowsWhyOnBothPages)
{
    // The pupil gets a person row and nothing else. The window therefore opens, unlike for an
    // unknown id, but finds no level to make a tab from.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO) VALUES (59901, "
                "'Uden', 'Klasse', '0101104000', '2010-01-01')");
    TfrmKaraktererForPerson w(nullptr, {"59901"}, 59901, *karakter);
    EXPECT_EQ(w.tcKlassetrin->count(), 0);
    EXPECT_FALSE(shown(w.cxgFP9));
    EXPECT_FALSE(shown(w.cxgFP10));
    EXPECT_TRUE(shown(w.lblIngenKarakterer));
    EXPECT_EQ(w.lblIngenKarakterer->text(),
              "Det er ikke muligt at indtaste karakterer for denne elev.");
    // The page has to be current before its widgets are checked. On a hidden page the panel would
    // count as not shown whatever the window had decided, and the check would prove nothing.
    w.pcKarakterer->setCurrentWidget(w.tsUdtalelser);
    EXPECT_EQ(w.tcUdtalelser->count(), 0);
    EXPECT_FALSE(shown(w.pnlUdtalelser));
    EXPECT_TRUE(shown(w.lblIngenUdtalelser));
    EXPECT_EQ(w.lblIngenUdtalelser->text(),
              "Det er ikke muligt at indtaste udtalelser for denne elev.");
}

TEST_F(KarakterPersonWindowTest, TwoStandpointsWithoutEffortCloseUpColumnsAndLegend)
{
    // Both settings are in place before the window is built, because the columns are checked right
    // after construction. Two standpoints remove SP2 and its effort column, and effort set to 0
    // removes the other two, so ten captions shrink to six.
    TKarakterSkoleIndstillinger::SetKarakterSpAntal(2);
    TKarakterSkoleIndstillinger::SetKarakterArbAktivt(0);
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    EXPECT_EQ(captions(w.cxgFP9), QStringList({"Fag", "Disciplin", "SP1", "SPS", "PRØ", "SP"}));
    EXPECT_FALSE(shown(w.lblSP2Forklaring));
    EXPECT_FALSE(shown(w.lblARBForklaring));
    w.pcKarakterer->setCurrentWidget(w.tsUdtalelser);
    EXPECT_FALSE(shown(w.memSP2Udtalelse));
    EXPECT_FALSE(shown(w.lblSP2Udtalelse));
    EXPECT_TRUE(shown(w.memSPSUdtalelse));
    // The subject list on the statements page follows the standpoint setting as well, so it lacks
    // SP2 just as the memos do.
    EXPECT_EQ(captions(w.cxgUdtalelseFag), QStringList({"Fag", "SP1", "SPS"}));
}

TEST_F(KarakterPersonWindowTest, AnExamGradeReplacingAbsenceMarksTheSickExam)
{
    // The absence is stored before the window opens, so that it is loaded as the old value. The
    // mark asserted below arises when a grade replaces this "u", not from the grade alone.
    school.exec(QStringLiteral("UPDATE TKARAKTER SET PRV_KARAKTER = 'u' WHERE PERSON_ID = %1 AND "
                               "KARAKTER_MASK_ID = %2")
                    .arg(nanna)
                    .arg(daSkriftlig9));
    TfrmKaraktererForPerson w(nullptr, {QString::number(nanna)}, nanna, *karakter);
    const QModelIndex prv = cell(w.cxgFP9, w.dsFP9, daSkriftlig9, "PRV_KARAKTER");
    const QModelIndex sp = cell(w.cxgFP9, w.dsFP9, daSkriftlig9, "cSYGEPROEVE");
    EXPECT_EQ(w.cxgFP9->gridModel()->data(sp), "");
    // Setting the value through the grid's model puts the mark in the same row at once: "7" over
    // "u" makes the SP cell go from empty to "SP", before anything is saved.
    ASSERT_TRUE(w.cxgFP9->gridModel()->setData(prv, "7"));
    EXPECT_EQ(w.cxgFP9->gridModel()->data(sp), "SP");
    EXPECT_TRUE(w.Changed);
    // Nothing is stored before a save.
    EXPECT_EQ(value(grade(nanna, daSkriftlig9, "PRV_KARAKTER")), "u");
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(value(grade(nanna, daSkriftlig9, "PRV_KARAKTER")), "7");
    EXPECT_EQ(value(grade(nanna, daSkriftlig9, "SYGEPROEVE")).toInt(), 1);
}

TEST_F(KarakterPersonWindowTest, TheSickExamItemFlipsTheMarkOfARowWithAnExamGrade)
{
    TfrmKaraktererForPerson w(nullptr, {QString::number(oskar)}, oskar, *karakter);
    // The item works on the row of the current cell, so the cell is chosen first.
    // PrepareSygeproeve sets the text and enabled state for that moment and is called again after
    // each toggle or move.
    w.cxgFP9->setCurrentIndex(cell(w.cxgFP9, w.dsFP9, daSkriftlig9, "PRV_KARAKTER"));
    w.PrepareSygeproeve(w.cxgFP9);
    EXPECT_TRUE(w.actSygeproeve->isEnabled());
    // Oskar's row is marked from the start, so the first offer is to remove the mark. One toggle
    // turns it off, and the save below stores 0.
    EXPECT_EQ(w.actSygeproeve->text(), "Fjern markering af sygeprøve");
    w.ToggleSygeproeve(w.cxgFP9);
    w.PrepareSygeproeve(w.cxgFP9);
    EXPECT_EQ(w.actSygeproeve->text(), "Sæt markering af sygeprøve");
    // The oral exam has no grade yet.
    w.cxgFP9->setCurrentIndex(cell(w.cxgFP9, w.dsFP9, daMundtlig9, "PRV_KARAKTER"));
    w.PrepareSygeproeve(w.cxgFP9);
    // The item depends on the exam grade of the row it stands on. Moving from the written to the
    // oral row is enough to disable it, although both belong to the same pupil.
    EXPECT_FALSE(w.actSygeproeve->isEnabled());
    w.Save();
    EXPECT_EQ(value(grade(oskar, daSkriftlig9, "SYGEPROEVE")).toInt(), 0);
}

TEST_F(KarakterPersonWindowTest, ClosedCellsTakeNoFocus)
{
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    // The window is shown because the test moves keyboard focus and clicks at a cell's position,
    // which needs a visible, laid-out grid.
    w.show();
    // Last year's 8th grade has no exam: right from the last effort cell passes over the closed
    // exam cell to "SP", and left comes back.
    w.tcKlassetrin->setCurrentIndex(0);
    const QModelIndex arb = cell(w.cxgFP9, w.dsFP9, 2025401, "SPS_ARBEJDSINDSATS");
    w.cxgFP9->setCurrentIndex(arb);
    w.cxgFP9->setFocus();
    QTest::keyClick(w.cxgFP9, Qt::Key_Right);
    EXPECT_EQ(w.cxgFP9->currentIndex(), cell(w.cxgFP9, w.dsFP9, 2025401, "cSYGEPROEVE"));
    QTest::keyClick(w.cxgFP9, Qt::Key_Left);
    EXPECT_EQ(w.cxgFP9->currentIndex(), arb);
    // A click on the closed cell does nothing.
    const QRect closed = w.cxgFP9->visualRect(cell(w.cxgFP9, w.dsFP9, 2025401, "PRV_KARAKTER"));
    // Item views take mouse events on their viewport, and visualRect answers in viewport
    // coordinates, so the click goes there and not to the grid itself.
    QTest::mouseClick(w.cxgFP9->viewport(), Qt::LeftButton, {}, closed.center());
    EXPECT_EQ(w.cxgFP9->currentIndex(), arb);
}

TEST_F(KarakterPersonWindowTest, ARefusedGradeKeepsTheRowsAndThePostedRemark)
{
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    w.show();
    w.pcKarakterer->setCurrentWidget(w.tsBemaerkninger);
    auto *memo = qobject_cast<QPlainTextEdit *>(w.BemaerkningFelt("PROVEPROTOKOL"));
    ASSERT_TRUE(memo);
    memo->setPlainText("Prøve flyttet.");
    // Leaving the remarks page posts the remark. The query below finds it although neither OK nor
    // Save has been used.
    w.pcKarakterer->setCurrentWidget(w.tsKarakterer);
    EXPECT_EQ(w.pcKarakterer->currentWidget(), w.tsKarakterer);
    EXPECT_EQ(value("SELECT PROVEPROTOKOL FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = 2203"),
              "Prøve flyttet.");

    // A value no scale holds, as another client might have typed it.
    memo->setPlainText("Prøve flyttet igen.");
    // The model takes "13" without complaint. The scale is checked when the window saves, so an
    // invalid grade can sit in the grid until then.
    ASSERT_TRUE(w.cxgFP9->gridModel()->setData(
        cell(w.cxgFP9, w.dsFP9, daSkriftlig9, "SP1_KARAKTER"), "13"));
    dialogs.expectError("Karakteren \"13\" er ikke gyldig som 1. standpunktskarakter.");
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    dialogs.verifyAndClear();
    // After the refusal the window stays open, still counts as changed, and the table keeps the
    // old "10". The user can correct the cell and press OK again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Changed);
    EXPECT_EQ(value(grade(lukas, daSkriftlig9, "SP1_KARAKTER")), "10");

    ASSERT_TRUE(w.cxgFP9->gridModel()->setData(
        cell(w.cxgFP9, w.dsFP9, daSkriftlig9, "SP1_KARAKTER"), "12"));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The corrected grade and the remark typed before the refusal are both stored by the second
    // OK, so the refused attempt has not cost the user any text.
    EXPECT_EQ(value(grade(lukas, daSkriftlig9, "SP1_KARAKTER")), "12");
    EXPECT_EQ(value("SELECT PROVEPROTOKOL FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = 2203"),
              "Prøve flyttet igen.");
}

TEST_F(KarakterPersonWindowTest, ClosingWithNoLeavesTheRemarksAndYesStoresThem)
{
    const QString stored = "SELECT KARAKTERBLAD FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = 2203";
    // The order of the answers matters. Cancel and No expect the demo text to be in the table
    // still, so Yes, which overwrites it, has to come last.
    for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
        TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
        w.show();
        w.pcKarakterer->setCurrentWidget(w.tsBemaerkninger);
        auto *memo = qobject_cast<QPlainTextEdit *>(w.BemaerkningFelt("KARAKTERBLAD"));
        ASSERT_TRUE(memo);
        memo->setPlainText("Elevrådsformand to år.");
        dialogs.expectQuestion(KarakterAendretSporgsmaal, answer);
        w.reject();
        dialogs.verifyAndClear();
        // Only Cancel keeps the window open. No and Yes both close it, and they differ in whether
        // the new text reaches the table.
        EXPECT_EQ(w.isVisible(), answer == Answer::Cancel);
        EXPECT_EQ(value(stored), answer == Answer::Yes ? "Elevrådsformand to år."
                                                       : "Lukas har været elevrådsformand.");
        // After Cancel the window still holds the edit, so closing it asks again. Answering No
        // here ends the pass without storing, which the next pass relies on.
        if (answer == Answer::Cancel) {
            dialogs.expectQuestion(KarakterAendretSporgsmaal, Answer::No);
            w.reject();
            dialogs.verifyAndClear();
        }
    }
}

TEST_F(KarakterPersonWindowTest, TheRemarksPagesBindEveryFieldAndTheTextKeepsFiftyCharacters)
{
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    w.show();
    w.pcKarakterer->setCurrentWidget(w.tsBilag);
    // Three check boxes are bound to the one field BILAG_VEDLAGT: these two and the one
    // BemaerkningFelt returns. Clearing bilag10 must clear the others at once, or a stale box
    // could show a value different from the one that is saved.
    auto *bilag9 = w.findChild<QCheckBox *>("cbBilagVedlagt9");
    auto *bilag10 = w.findChild<QCheckBox *>("cbBilagVedlagt10");
    auto *markering = qobject_cast<QCheckBox *>(w.BemaerkningFelt("BILAG_VEDLAGT"));
    ASSERT_TRUE(bilag9 && bilag10 && markering);
    EXPECT_TRUE(bilag9->isChecked());
    bilag10->setChecked(false);
    EXPECT_FALSE(bilag9->isChecked());
    EXPECT_FALSE(markering->isChecked());
    w.pcKarakterer->setCurrentWidget(w.tsMarkeringer);
    auto *obl = qobject_cast<QCheckBox *>(w.BemaerkningFelt("OBL_OPG_9_KAR_AFGANGSBEVIS"));
    ASSERT_TRUE(obl);
    obl->setChecked(true);
    // The text is typed key by key, as a user would enter it. Of 60 characters the first 50 stay,
    // and the same 50 are what the table holds after OK.
    QTest::keyClicks(w.edFagPaa1Til7, QString(60, QLatin1Char('x')));
    EXPECT_EQ(w.edFagPaa1Til7->text().size(), 50);
    // The Markeringer page is current here, so a hidden field means that the window itself hides
    // it and not that its page is out of sight.
    EXPECT_FALSE(shown(w.BemaerkningFelt("TYSK7")));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(
        value("SELECT BILAG_VEDLAGT FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = 2203").toInt(), 0);
    EXPECT_EQ(value("SELECT OBL_OPG_9_KAR_AFGANGSBEVIS FROM TKARAKTER_BEMERKNING WHERE PERSON_ID "
                    "= 2203")
                  .toInt(),
              1);
    EXPECT_EQ(value("SELECT FAG_PAA_1_TIL_7_KLASSE FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = "
                    "2203"),
              QString(50, QLatin1Char('x')));
}

TEST_F(KarakterPersonWindowTest, SteppingKeepsTheLevelAndStopsAtTheEnds)
{
    const QStringList ids = {"999999", QString::number(lukas), QString::number(nanna)};
    // The error is queued before the window exists because the constructor loads the pupil and
    // raises it.
    dialogs.expectError("Ugyldig person.");
    TfrmKaraktererForPerson w(nullptr, ids, 999999, *karakter);
    dialogs.verifyAndClear();
    // An unknown id leaves an empty shell: no pages, no title, and neither saving nor printing.
    // The step buttons still work, so the user can move on to a valid pupil.
    EXPECT_FALSE(shown(w.pcKarakterer));
    EXPECT_FALSE(w.btnOK->isEnabled());
    EXPECT_FALSE(w.btnUdskriv->isEnabled());
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_FALSE(w.btnForrige->isEnabled());
    ASSERT_TRUE(w.btnNaeste->isEnabled());

    QTest::mouseClick(w.btnNaeste, Qt::LeftButton);
    EXPECT_EQ(w.PersonId(), lukas);
    EXPECT_TRUE(shown(w.pcKarakterer));
    EXPECT_TRUE(w.btnOK->isEnabled());
    w.tcKlassetrin->setCurrentIndex(0); // 8. 2025
    QTest::mouseClick(w.btnNaeste, Qt::LeftButton);
    EXPECT_EQ(w.PersonId(), nanna);
    EXPECT_FALSE(w.btnNaeste->isEnabled());
    EXPECT_TRUE(w.btnForrige->isEnabled());
    // Nanna has no 8th grade: her first tab.
    EXPECT_EQ(w.tcKlassetrin->tabText(w.tcKlassetrin->currentIndex()), "9. 2026");
    QTest::mouseClick(w.btnForrige, Qt::LeftButton);
    EXPECT_EQ(w.PersonId(), lukas);
    // The level carried along is the one last shown, here 9 from Nanna's tab. Lukas therefore
    // comes back on "9. 2026" and not on the "8. 2025" he was left on.
    EXPECT_EQ(w.tcKlassetrin->tabText(w.tcKlassetrin->currentIndex()), "9. 2026");
}

TEST_F(KarakterPersonWindowTest, StatementsFollowTheTabAndTheSubject)
{
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    w.show();
    w.pcKarakterer->setCurrentWidget(w.tsUdtalelser);
    EXPECT_EQ(w.tcUdtalelser->tabText(w.tcUdtalelser->currentIndex()), "9. 2026");
    ASSERT_TRUE(w.dsUdtalelser.locate("FAG_ID", 2001));
    // Locating the subject and selecting its row in the grid are two steps, because the label and
    // memos checked below are to follow the grid's selection. Subject 2001 lies outside 500 to 502
    // and so gets the long caption.
    w.cxgUdtalelseFag->setCurrentSourceRow(w.dsUdtalelser.recNo());
    EXPECT_EQ(w.lblUdtalelserForFaget->text(), "Udtalelser for faget Dansk");
    EXPECT_EQ(w.memSPSUdtalelse->toPlainText(), "Lukas har en sikker skriftlig fremstilling.");
    EXPECT_EQ(w.lblSPSUdtalelse->text(), "Sidste standpunktsudtalelse");
    EXPECT_TRUE(w.cbPaaAfgangsbevisbilag->isChecked());
    // The two flags tell whether a statement has text, so the subject list can show it without the
    // text itself: none for SP2 yet, and one for SPS.
    EXPECT_EQ(w.dsUdtalelser.fieldByName("SP2_UDFYLDT").asInteger(), 0);
    EXPECT_EQ(w.dsUdtalelser.fieldByName("SPS_UDFYLDT").asInteger(), 1);

    w.memSP2Udtalelse->setPlainText("Har arbejdet med novellen.");
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(value("SELECT SP2_UDTALELSE FROM TKARAKTER_UDTALELSE WHERE PERSON_ID = 2203 AND "
                    "FAG_ID = 2001 AND SKOLEAR = 2026"),
              "Har arbejdet med novellen.");
}

TEST_F(KarakterPersonWindowTest, CopyingTheLastStandpointAppendsToTheSpecialCertificate)
{
    TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
    w.show();
    w.pcKarakterer->setCurrentWidget(w.tsSpecial);
    ASSERT_TRUE(w.dsSpecial.locate("FAG_ID", 2001));
    // The button is pressed twice to show both cases. The first copy fills an empty statement, and
    // the second is added after \r\n instead of replacing the first, so the stored text holds the
    // sentence twice.
    QTest::mouseClick(w.btnKopierFraSidsteStandpunkt, Qt::LeftButton);
    QTest::mouseClick(w.btnKopierFraSidsteStandpunkt, Qt::LeftButton);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(value("SELECT UDTALELSE FROM TKARAKTER_SPECIAL WHERE PERSON_ID = 2203 AND FAG_ID = "
                    "2001 AND SKOLEAR = 2026"),
              "Lukas har en sikker skriftlig fremstilling.\r\nLukas har en sikker skriftlig "
              "fremstilling.");
}

TEST_F(KarakterPersonWindowTest, SingleSubjectsAreGivenAndRemovedOnTheirOwnPage)
{
    // Sara (10.A) takes physics/chemistry of the 9th grade as a single subject.
    constexpr int sara = 2207, fk9 = 2026458;
    // LIST joins the values of all matching rows and gives null when there are none. One query
    // thus shows that exactly one grade is stored, "4", and later that the row is gone.
    const QString stored = QStringLiteral("SELECT LIST(SP1_KARAKTER) FROM TKARAKTER WHERE "
                                          "PERSON_ID = %1 AND KARAKTER_MASK_ID = %2 AND "
                                          "ENKELTFAG = 1")
                               .arg(sara)
                               .arg(fk9);
    TfrmKaraktererForPerson w(nullptr, {QString::number(sara)}, sara, *karakter);
    w.show();
    w.pcKarakterer->setCurrentWidget(w.tsEnkeltfag);
    EXPECT_TRUE(shown(w.pnlForklaring));
    EXPECT_EQ(tabs(w.tcEnkeltfag), QStringList({"9. 2026"}));
    ASSERT_EQ(w.cxgEnkeltfag->model()->rowCount(), 1);
    const QModelIndex sp1 = cell(w.cxgEnkeltfag, w.dsEnkeltfag, fk9, "SP1_KARAKTER");
    EXPECT_EQ(w.cxgEnkeltfag->gridModel()->data(sp1), "02");
    EXPECT_EQ(w.cxgEnkeltfag->gridModel()->data(cell(w.cxgEnkeltfag, w.dsEnkeltfag, fk9, "FSA")),
              "");
    ASSERT_TRUE(w.cxgEnkeltfag->gridModel()->setData(sp1, "4"));
    w.Save();
    EXPECT_EQ(value(stored), "4");

    // The subject to remove is taken from the current cell, so a cell in its row is selected
    // before the item is prepared. The item's text then names that subject.
    w.cxgEnkeltfag->setCurrentIndex(sp1);
    w.PrepareFjernEnkeltfag();
    EXPECT_TRUE(w.actFjernEnkeltfag->isEnabled());
    EXPECT_EQ(w.actFjernEnkeltfag->text(), "Fjern Fysik/kemi som enkeltfag");
    // The removal reaches the table at once, without a save afterwards. It was the last row of its
    // level and year, so the tab disappears as well and the item has nothing left to act on.
    w.FjernEnkeltfag();
    EXPECT_TRUE(value(stored).isNull());
    EXPECT_EQ(w.tcEnkeltfag->count(), 0);
    w.PrepareFjernEnkeltfag();
    EXPECT_FALSE(w.actFjernEnkeltfag->isEnabled());
}

TEST_F(KarakterPersonWindowTest, CreatingASingleSubjectOffersTheLevelShownAndReloadsThePage)
{
    tests::ScriptedModals modals;
    TfrmKaraktererForPerson w(nullptr, {QString::number(nanna)}, nanna, *karakter);
    w.show();
    w.pcKarakterer->setCurrentWidget(w.tsEnkeltfag);
    EXPECT_EQ(w.tcEnkeltfag->count(), 0);
    // The script is registered before the click because the click does not return until the modal
    // dialog has closed. Level 9 is the level of Nanna's grade tab, offered although she has no
    // single subjects yet.
    modals.expect("frmKarakterEnkeltfagOpret", [](QDialog &d) {
        auto &opret = static_cast<TfrmKarakterEnkeltfagOpret &>(d);
        EXPECT_EQ(opret.seKlassetrin->value(), 9);
        opret.seSkoleaar->setValue(2026);
        for (int i = 0; i < opret.lcbFag->count(); ++i) {
            // The subject is found by the number kept as item data, so the test does not depend on
            // the captions or their order.
            if (opret.lcbFag->itemData(i, Qt::UserRole) == 2004)
                opret.lcbFag->setCurrentIndex(i);
        }
        tests::clickButton(d, "btnOK");
    });
    QTest::mouseClick(w.btnOpretFag, Qt::LeftButton);
    EXPECT_EQ(modals.windowsShown(), 1);
    EXPECT_TRUE(w.Changed);
    EXPECT_EQ(tabs(w.tcEnkeltfag), QStringList({"9. 2026"}));
    EXPECT_GT(w.cxgEnkeltfag->model()->rowCount(), 0);
    // Creating a subject closes the data set of the grades page, and it is loaded again when that
    // page is next shown. Code that reads dsFP9 after such a change cannot count on it being open.
    EXPECT_FALSE(w.dsFP9.active());
    w.pcKarakterer->setCurrentWidget(w.tsKarakterer);
    EXPECT_TRUE(w.dsFP9.active());
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(KarakterPersonWindowTest, GreenlandTextsAndPrintMenu)
{
    const auto item = [](TfrmKaraktererForPerson &w, const char *name) {
        auto *a = w.findChild<QAction *>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    };
    for (const quint8 country : {0, 1}) {
        // The country is set before each window is built, since texts and menu items are checked
        // straight after construction. Here 1 selects the Greenland wording and 0 the Danish.
        CountrySettings().Country = country;
        TfrmKaraktererForPerson w(nullptr, {QString::number(lukas)}, lukas, *karakter);
        const bool gl = country == 1;
        EXPECT_EQ(w.lblMarkeringerForklaring->text(), KarakterMarkeringerForklaring(gl));
        EXPECT_EQ(w.lblMarkeringerForklaring->text().contains("afgangsbeviset"), gl);
        EXPECT_EQ(w.pcKarakterer->tabText(3),
                  gl ? "Bilag til afgangsbevis" : "Bilag til prøvebevis");
        EXPECT_EQ(w.cbPaaAfgangsbevisbilag->text(),
                  gl ? "Medtag sidste standpunktsudtalelse på afgangsbevisbilag"
                     : "Medtag sidste standpunktsudtalelse på prøvebevisbilag");
        // The two print items have separate reasons to be hidden: this one goes because of the
        // country, the next because of the school year. In Greenland both are hidden, while the
        // grade sheet stays available in either case.
        EXPECT_EQ(item(w, "miProevebevis")->isVisible(), !gl);
        // 2026/27 is long after the old leaving certificate.
        EXPECT_FALSE(item(w, "miAfgangsbevis")->isVisible());
        EXPECT_TRUE(item(w, "miKarakterblad")->isVisible());
    }
}

} // namespace
