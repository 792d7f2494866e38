/*
 * Tests the wizard that creates exams: first three rule functions against tables of cases, then
 * the dialog itself on a demo school's database. The dialog tests move with the wizard's own
 * buttons, find a cell by grid name, row text and caption, click it through the grid's model and
 * read the choice back from the wizard's data set, where the rows of the different grids lie
 * together. Totals of exams and enrolments taken before and after show when something reaches the
 * database, which must not happen until the create button is pressed on the confirmation step. The
 * expected ids and texts follow the demo data and must change with it.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exams/prove_oprettelses_guide.h"
#include "exams/prove_oprettelses_guide_rules.h"
#include "exams/tests/exams_fixture.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

namespace {

// The predicate answers whether a step has data rows, and the move goes on past steps that have
// none. From step 2 forward with 3 and 4 empty the result is 5; from step 4 back with 2 and 3
// empty it is 1. Steps 1 and 6 are the ends: a move beyond them returns the step it started from.
TEST(ProveGuideTrinEfterFlyt, StepsWithoutDataRowsArePassedInTheDirectionOfTheMove)
{
    const struct
    {
        int fra;
        bool frem;
        QSet<int> tomme;
        int forventet;
    } cases[] = {
        {1, true, {}, 2},
        {2, true, {}, 3},
        {5, true, {}, 6},
        {6, true, {}, 6},
        {6, false, {}, 5},
        {2, false, {}, 1},
        {1, false, {}, 1},
        {2, true, {3, 4}, 5},
        {5, false, {3, 4}, 2},
        {1, true, {2, 3, 4, 5}, 6},
        {6, false, {2, 3, 4, 5}, 1},
        {4, false, {2, 3}, 1},
    };
    // The lambda turns the set of empty steps round, since the function asks which steps do have
    // rows.
    for (const auto &c : cases)
        EXPECT_EQ(ProveGuideTrinEfterFlyt(c.fra, c.frem,
                                          [&](int Trin) { return !c.tomme.contains(Trin); }),
                  c.forventet)
            << c.fra << (c.frem ? " frem" : " tilbage");
}

// A choice can be set when it has a caption and its read-only value is not 1. A null read-only
// value counts as 0, so "Tysk" with null gives true, while a missing caption gives false whatever
// the flag says.
TEST(ProveGuideValgKanSaettes, OnlyCaptionedChoicesThatAreNotReadOnly)
{
    // A null of string type, as distinct from the invalid QVariant() in the fifth case. Both must
    // count as no caption.
    const QVariant ingen(QMetaType(QMetaType::QString));
    const struct
    {
        QVariant caption, readOnly;
        bool forventet;
    } cases[] = {
        {QString("Tysk"), 0, true},  {QString("Tysk"), QVariant(QMetaType(QMetaType::Int)), true},
        {QString("Tysk"), 1, false}, {ingen, 0, false},
        {QVariant(), 0, false},      {ingen, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProveGuideValgKanSaettes(c.caption, c.readOnly), c.forventet)
            << c.caption.toString().toStdString() << " " << c.readOnly.toInt();
}

// The text is cut at line breaks, and the line before the last is the message. In the four-line
// case that is the third line, just ahead of the procedure position. A break at the very end
// leaves an empty last line, so "anden" is then the one before it. A carriage return must not
// remain in the result.
TEST(ProveGuidePostFejl, TheSecondToLastLineOrTheWholeText)
{
    const struct
    {
        QString tekst, forventet;
    } cases[] = {
        {"exception 13\nE_PRV_OPRET_GUIDE\nKlassen 9.A kan ikke.\nAt procedure 'X' line: 3, col: 9",
         "Klassen 9.A kan ikke."},
        {"første\r\nanden", "første"},
        {"første\nanden\n", "anden"},
        {"kun én linje", "kun én linje"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProveGuidePostFejl(c.tekst), c.forventet) << c.tekst.toStdString();
}

// The demo school in 2026/27 on 17 December 2026: 9.A (Lukas, Nanna, Oskar; Lukas and Nanna on
// the German team, Oskar on the Christian studies team) and the 10th classes with their teams.
class ProveGuideTest : public examstest::DemoSchoolYearTest
{
protected:
    // Counts the whole table, so a comparison before and after also catches an exam made for a
    // class the test does not look at.
    int prover() { return count("SELECT COUNT(*) FROM TPROVE"); }
    int tilmeldinger() { return count("SELECT COUNT(*) FROM TPROVETILMELDING"); }
    // The pupils enrolled in the exam of the order for the class or team, by id.
    QString elever(int ordre, const QString &hold)
    {
        // The inner query sorts the ids before LIST joins them, which gives a text such as
        // 2203,2204 that can be compared directly. Without enrolments LIST gives null, which
        // becomes an empty text.
        return school
            .scalar(
                QString("SELECT LIST(T.ELEVID, ',') FROM (SELECT T.ELEVID FROM TPROVETILMELDING "
                        "T JOIN TPROVE P ON P.ID = T.PROVEID WHERE P.PROVEBEKENDTGORELSEID = %1 "
                        "AND P.BETEGNELSE = '%2' ORDER BY T.ELEVID) T")
                    .arg(ordre)
                    .arg(hold))
            .toString();
    }
    // The order alone does not identify an exam: 62001 gives one for 9.A and another for Tysk
    // valgfag, so the name of the class or team is part of the search.
    int proverAf(int ordre, const QString &hold)
    {
        return count(QString("SELECT COUNT(*) FROM TPROVE WHERE PROVEBEKENDTGORELSEID = %1 AND "
                             "BETEGNELSE = '%2'")
                         .arg(ordre)
                         .arg(hold));
    }

    // The source row of the grid's data row with this first text.
    static int raekke(TfProveOprettelsesGuide &w, const QString &grid, const QString &betegnelse)
    {
        // Caption rows and rows of other grids are in the same data set, so the grid name and
        // ER_CAPTION are tested along with the text. The result is a row of the data set, not a
        // position in the grid.
        db::DataSet &ds = w.Data();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex("GRID_NAVN")).toString() == grid &&
                ds.value(r, ds.fieldIndex("ER_CAPTION")).toInt() == 0 &&
                ds.value(r, ds.fieldIndex("BETEGNELSE_1")).toString() == betegnelse)
                return r;
        // ADD_FAILURE marks the test as failed and goes on. FAIL would return without a value,
        // which a function with a result does not allow.
        ADD_FAILURE() << grid.toStdString() << " " << betegnelse.toStdString();
        return -1;
    }
    // The choice column of the caption.
    static int kolonne(TfProveOprettelsesGuide &w, const QString &grid, const QString &caption)
    {
        db::DataSet &ds = w.Data();
        for (int r = 0; r < ds.recordCount(); ++r) {
            if (ds.value(r, ds.fieldIndex("GRID_NAVN")).toString() != grid)
                continue;
            // The number n ties CAPTION_DATA_FELT_n to DATA_FELT_n, so the result can be passed
            // straight to valg and klik. It starts at 1, and 0 means that no caption matched.
            for (int n = 1; n <= 10; ++n)
                if (ds.value(r, ds.fieldIndex(QString("CAPTION_DATA_FELT_%1").arg(n))).toString() ==
                    caption)
                    return n;
        }
        ADD_FAILURE() << caption.toStdString();
        return 0;
    }
    static QVariant valg(TfProveOprettelsesGuide &w, int row, int n)
    {
        // Returned as a QVariant so that a choice that is null can be told from one that is 0.
        return w.Data().value(row, w.Data().fieldIndex(QString("DATA_FELT_%1").arg(n)));
    }
    // A click on the check box of the grid's cell; false when the grid refused it.
    static bool klik(TfProveOprettelsesGuide &w, const QString &grid, int row, int n, bool on)
    {
        grid::GridView *g = w.Grid(grid);
        const QModelIndex source =
            g->sourceModel()->index(row, w.Data().fieldIndex(QString("DATA_FELT_%1").arg(n)));
        // The row belongs to the data set while the grid model has indexes of its own, so the cell
        // is mapped across before its flags are read or its value set.
        const QModelIndex shown = g->gridModel()->mapFromSource(source);
        // A user's click on a disabled cell does not get as far as setData, but a direct call on
        // the model would, so the enabled flag is tested first.
        if (!(g->gridModel()->flags(shown) & Qt::ItemIsEnabled))
            return false;
        // False from here means that the model turned the change down, as with a choice the
        // database rejects. The caller gets the same answer for a disabled cell.
        return g->gridModel()->setData(shown, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    static void frem(TfProveOprettelsesGuide &w, int gange = 1)
    {
        for (int i = 0; i < gange; ++i) {
            // click() does nothing on a disabled button but still works on a hidden one, so both
            // states are checked. isHidden is the one to ask, because isVisible stays false as
            // long as the dialog has not been shown. A failed ASSERT_TRUE leaves this helper but
            // not the calling test, so the step reached is worth checking after the move.
            ASSERT_TRUE(w.btnFrem->isEnabled() && !w.btnFrem->isHidden()) << w.AktivtTrin();
            w.btnFrem->click();
        }
    }
    static QStringList visteKolonner(const grid::GridView *g)
    {
        // Field names in place of column numbers keep the expected lists valid when the data set
        // gets another column.
        QStringList out;
        for (int c : g->visibleColumnsInOrder())
            out << grid::fieldNameOf(g->sourceModel(), c);
        return out;
    }
};

// The answer follows the school year held by Bruger(), so changing the year to 2031 turns it from
// true to false.
TEST_F(ProveGuideTest, CanCreateProverWhenTheSchoolYearHasExamOrders)
{
    EXPECT_TRUE(TfProveOprettelsesGuide::CanCreateProver());
    Bruger().Skoleaar = 2031;
    EXPECT_FALSE(TfProveOprettelsesGuide::CanCreateProver());
}

// Walks from the first step to the confirmation and one step back. In the demo year no step is
// passed over, so each click moves one step: three clicks from step 2 end on step 5.
TEST_F(ProveGuideTest, TheStepsShowTheirLabelsAndButtonsAndTheGridsTheirCaptions)
{
    TfProveOprettelsesGuide w;
    EXPECT_EQ(w.windowTitle(), "Opret Prøver");
    EXPECT_EQ(w.AktivtTrin(), TrinVelkommen);
    EXPECT_EQ(w.findChild<QLabel *>("lblTrin1")->text(), "Trin 1 af 6:");
    EXPECT_FALSE(w.btnTilbage->isEnabled());
    EXPECT_FALSE(w.btnFrem->isHidden());
    EXPECT_TRUE(w.btnOpretProver->isHidden());
    EXPECT_TRUE(w.btnProeveoversigt->isHidden());
    EXPECT_TRUE(w.btnLuk->isEnabled());

    frem(w);
    EXPECT_EQ(w.AktivtTrin(), Trin9Klasse);
    EXPECT_EQ(w.findChild<QLabel *>("lblTrin2")->text(), "Trin 2 af 6: ");
    EXPECT_EQ(w.findChild<QLabel *>("lbl_tbv_9_lod_prv")->text(), "Lodtrukne prøver i 9. klasse:");
    EXPECT_TRUE(w.btnTilbage->isEnabled());
    grid::GridView *lod = w.findChild<grid::GridView *>("tbv_9_lod_prv");
    // The widget name and the grid name from the data set must lead to the same object, since the
    // tests press buttons by the first and click cells by the second.
    ASSERT_EQ(lod, w.Grid("GRID_9_LODTRUNKE_PROVE_FAG"));
    // Class, pupils and the six drawn exams, humanistic before science; the third text column
    // has no caption.
    EXPECT_EQ(visteKolonner(lod),
              QStringList({"BETEGNELSE_1", "BETEGNELSE_2", "DATA_FELT_1", "DATA_FELT_2",
                           "DATA_FELT_3", "DATA_FELT_4", "DATA_FELT_5", "DATA_FELT_6"}));
    EXPECT_EQ(
        lod->gridModel()->headerData(lod->columnOfField("DATA_FELT_5"), Qt::Horizontal).toString(),
        "Biologi, skriftlig");
    EXPECT_EQ(lod->gridModel()->rowCount(), 1);
    EXPECT_EQ(
        lod->displayText(lod->sourceRowsInViewOrder().value(0), lod->columnOfField("BETEGNELSE_2")),
        "3 elever");
    // The compulsory exams are ticked and fixed.
    grid::GridView *obl = w.Grid("GRID_9_OBLIGATORISKE_PROVE_FAG");
    const int oblRaekke = raekke(w, "GRID_9_OBLIGATORISKE_PROVE_FAG", "9.A");
    EXPECT_EQ(valg(w, oblRaekke, 1).toInt(), 1);
    EXPECT_FALSE(klik(w, "GRID_9_OBLIGATORISKE_PROVE_FAG", oblRaekke, 1, false));
    // The fixed cell is also painted grey, which the grid model reports through its background
    // role.
    EXPECT_EQ(obl->gridModel()
                  ->data(obl->gridModel()->mapFromSource(obl->sourceModel()->index(
                             oblRaekke, w.Data().fieldIndex("DATA_FELT_1"))),
                         Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(192, 192, 192));

    frem(w, 3);
    EXPECT_EQ(w.AktivtTrin(), TrinFrivillige);
    EXPECT_EQ(w.findChild<QLabel *>("lbl_tbv_9_fri_prv")->text(), "Frivillige prøvefag:");
    frem(w);
    EXPECT_EQ(w.AktivtTrin(), TrinBekraeft);
    EXPECT_EQ(w.findChild<QLabel *>("lblTrin6")->text(), "Trin 6 af 6: ");
    // On the confirmation step the create button takes the place of the forward button, and going
    // back swaps them again.
    EXPECT_TRUE(w.btnFrem->isHidden());
    EXPECT_FALSE(w.btnOpretProver->isHidden());
    EXPECT_TRUE(w.btnOpretProver->isEnabled());
    w.btnTilbage->click();
    EXPECT_EQ(w.AktivtTrin(), TrinFrivillige);
    EXPECT_TRUE(w.btnOpretProver->isHidden());
    EXPECT_FALSE(w.btnFrem->isHidden());
}

TEST_F(ProveGuideTest, AYearWithoutTenthClassRowsGoesFromStepTwoToFiveAndBack)
{
    // Marks the tenth classes as deleted before the wizard is built. Steps 3 and 4 are then empty,
    // so the second click forward goes from 2 to 5, and one click back goes from 5 to 2.
    school.exec("UPDATE THOLD SET DELETED = 1 WHERE SKOLEARID = 102 AND STAMKLASSE = 1 AND "
                "KLASSETRIN = 10");
    TfProveOprettelsesGuide w;
    frem(w, 2);
    EXPECT_EQ(w.AktivtTrin(), TrinFrivillige);
    w.btnTilbage->click();
    EXPECT_EQ(w.AktivtTrin(), Trin9Klasse);
    w.btnTilbage->click();
    EXPECT_EQ(w.AktivtTrin(), TrinVelkommen);
    EXPECT_FALSE(w.btnTilbage->isEnabled());
}

TEST_F(ProveGuideTest, AGridWithThreeCaptionedChoicesShowsThreeEqualCheckBoxColumns)
{
    TfProveOprettelsesGuide w;
    frem(w, 2);
    ASSERT_EQ(w.AktivtTrin(), Trin10Klasse);
    grid::GridView *fs10 = w.findChild<grid::GridView *>("tbv_10_FS10");
    ASSERT_EQ(fs10, w.Grid("GRID_10_FS10"));
    EXPECT_EQ(visteKolonner(fs10), QStringList({"BETEGNELSE_1", "BETEGNELSE_2", "DATA_FELT_1",
                                                "DATA_FELT_2", "DATA_FELT_3"}));
    // The first choice column gives the width that the other two must have. The check that it is
    // above zero keeps three collapsed columns from passing as equal.
    const int bredde = fs10->columnWidth(fs10->columnOfField("DATA_FELT_1"));
    EXPECT_GT(bredde, 0);
    for (const char *felt : {"DATA_FELT_2", "DATA_FELT_3"})
        EXPECT_EQ(fs10->columnWidth(fs10->columnOfField(felt)), bredde) << felt;
    EXPECT_EQ(fs10->gridModel()->rowCount(), 2); // 10.A and 10.a
}

// The buttons for all and none keep to the same limits as a single click. The row fkHold can take
// physics/chemistry but not German, tyHold the other way round, and column 3 has no caption in
// this grid.
TEST_F(ProveGuideTest, VaelgAlleLeavesReadOnlyAndUncaptionedChoicesAlone)
{
    TfProveOprettelsesGuide w;
    frem(w, 2);
    const QString grid = "GRID_10_TILBUDSFAG";
    const int fk = kolonne(w, grid, "Fysik/kemi (FP10)");
    const int ty = kolonne(w, grid, "Tysk, mundtlig (FP10)");
    const int fkHold = raekke(w, grid, "Fysik/kemi 10.A");
    const int tyHold = raekke(w, grid, "Tysk 10.A");
    w.findChild<QPushButton *>("btnVaelgAlle_tbv_10_tilbudsfag")->click();
    const struct
    {
        int row, n;
        // An invalid QVariant stands for a choice that must still be null. Since toInt() also
        // makes 0 of a null, the loop compares isNull() separately.
        QVariant forventet;
    } alle[] = {
        {fkHold, fk, 1}, {fkHold, ty, 0}, // the physics/chemistry team has no German exam
        {tyHold, ty, 1}, {tyHold, fk, 0}, {tyHold, 3, QVariant()}, // no caption: left as it was
    };
    for (const auto &c : alle) {
        EXPECT_EQ(valg(w, c.row, c.n).isNull(), c.forventet.isNull()) << c.row << " " << c.n;
        EXPECT_EQ(valg(w, c.row, c.n).toInt(), c.forventet.toInt()) << c.row << " " << c.n;
    }
    // The read-only cell that the button passed over cannot be ticked by hand either.
    EXPECT_FALSE(klik(w, grid, fkHold, ty, true));
    w.findChild<QPushButton *>("btnVaelgIngen_tbv_10_tilbudsfag")->click();
    EXPECT_EQ(valg(w, fkHold, fk).toInt(), 0);
    EXPECT_EQ(valg(w, tyHold, ty).toInt(), 0);
    // Passing over a choice is not an error, so no message box may have appeared.
    EXPECT_TRUE(dialogs.shown().empty());
}

// The rejection comes when the choice is made, not when the exams are created. 9.A may have one
// drawn science exam, so biology is accepted and geography after it is turned down.
TEST_F(ProveGuideTest, ARejectedDrawnChoiceShowsTheErrorLineAndIsUndone)
{
    TfProveOprettelsesGuide w;
    frem(w);
    const QString grid = "GRID_9_LODTRUNKE_PROVE_FAG";
    const int r = raekke(w, grid, "9.A");
    const int bi = kolonne(w, grid, "Biologi, skriftlig");
    const int ge = kolonne(w, grid, "Geografi, skriftlig");
    EXPECT_TRUE(klik(w, grid, r, bi, true));
    EXPECT_EQ(valg(w, r, bi).toInt(), 1);
    // The database's four-line error: the box shows its message line.
    dialogs.expectError("Klassen 9.A kan kun have ét lodtrukket naturfagligt prøvefag.");
    // Unlike a read-only cell, this one is enabled and the change gets as far as the check, so the
    // false result comes together with an error box.
    EXPECT_FALSE(klik(w, grid, r, ge, true));
    EXPECT_EQ(valg(w, r, ge).toInt(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Fejl");
    // "Vælg alle" would give 9.A every drawn exam: refused, with one box, and the row unchanged.
    w.findChild<QPushButton *>("btnVaelgAlle_tbv_9_lod_prv")->click();
    // The total goes from 1 to 2: one box for the row as a whole, not one for each drawn exam.
    EXPECT_EQ(dialogs.shown().size(), 2u);
    // The row goes back to what it held before the button was pressed: biology keeps its tick from
    // the earlier click, and geography and German stay at 0.
    EXPECT_EQ(valg(w, r, bi).toInt(), 1);
    EXPECT_EQ(valg(w, r, ge).toInt(), 0);
    EXPECT_EQ(valg(w, r, kolonne(w, grid, "Tysk, mundtlig")).toInt(), 0);
    // Nothing is written while choosing.
    frem(w);
    EXPECT_EQ(w.AktivtTrin(), Trin10Klasse);
    // 62005 is the order for biology, which is ticked at this point but has no exam yet.
    EXPECT_EQ(proverAf(62005, "9.A"), 0);
}

// Runs the wizard twice on the same database. The first run makes exams from ticks on several
// steps; the second must read them back as ticks and add nothing.
TEST_F(ProveGuideTest, CreatingTwiceMakesNoExamTwiceAndShowsTheFirstRunsTicks)
{
    const int proverFoer = prover();
    const int tilmeldingerFoer = tilmeldinger();
    const QString lod = "GRID_9_LODTRUNKE_PROVE_FAG";
    int forventetProver = 0;
    int forventetTilmeldinger = 0;
    {
        // The first wizard lives in a block of its own and is gone before the second is built, so
        // the ticks seen later must come from the database.
        TfProveOprettelsesGuide w;
        bool oversigt = false;
        w.OnShowProeveOversigt = [&] { oversigt = true; };
        frem(w);
        const int r = raekke(w, lod, "9.A");
        for (const char *fag : {"Tysk, mundtlig", "Historie, mundtlig", "Biologi, skriftlig"})
            EXPECT_TRUE(klik(w, lod, r, kolonne(w, lod, fag), true)) << fag;
        shoot(w, "prove_guide_trin2.png");
        frem(w);
        shoot(w, "prove_guide_trin3.png");
        w.findChild<QPushButton *>("btnVaelgAlle_tbv_10_tilbudsfag")->click();
        frem(w);
        const int bnd = raekke(w, "GRID_10_BUNDNE_PROVEFAG", "10.A");
        EXPECT_TRUE(klik(w, "GRID_10_BUNDNE_PROVEFAG", bnd,
                         kolonne(w, "GRID_10_BUNDNE_PROVEFAG", "Dansk, skriftlig (FP9)"), true));
        frem(w);
        w.findChild<QPushButton *>("btnVaelgAlle_tbv_9_fri_prv")->click();
        frem(w);
        ASSERT_EQ(w.AktivtTrin(), TrinBekraeft);
        // Nothing is committed before "Opret prøver".
        EXPECT_EQ(prover(), proverFoer);
        w.btnOpretProver->click();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.messageTexts().join("|").toStdString();
        EXPECT_EQ(w.AktivtTrin(), TrinFaerdig);
        shoot(w, "prove_guide_faerdig.png");
        // The progress bar runs over the rows of the whole data set, so a completed run ends on
        // the record count.
        EXPECT_EQ(w.pbOpret->value(), w.Data().recordCount());
        EXPECT_FALSE(w.btnProeveoversigt->isHidden());
        EXPECT_TRUE(w.btnFrem->isHidden() || !w.btnFrem->isEnabled());
        // Once the exams are made the steps are closed: the user can neither go back to change a
        // choice nor create again from this dialog.
        EXPECT_FALSE(w.btnTilbage->isEnabled());
        EXPECT_TRUE(w.btnOpretProver->isHidden() || !w.btnOpretProver->isEnabled());
        // The button calls OnShowProeveOversigt and ends the dialog as accepted, whereas btnLuk
        // used before creation ends it as rejected.
        w.btnProeveoversigt->click();
        EXPECT_TRUE(oversigt);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Drawn: German to the German team's pupils, history to the others, biology to all.
    const struct
    {
        // Pupils 2203 and 2204 are on the German team and 2205 is not, so German and history
        // divide 9.A between them, while biology and the compulsory exam take all three.
        int ordre;
        QString hold, elever;
    } tilmeldt[] = {
        {62001, "9.A", "2203,2204"},
        {62004, "9.A", "2205"},
        {62005, "9.A", "2203,2204,2205"},
        {2002, "9.A", "2203,2204,2205"}, // compulsory: the whole class
        {62012, "Tysk 10.A", "2206"},    // elective FP10: the team
        {62013, "Fysik/kemi 10.A", "2207"},
        {62011, "10.A", "2206,2207"},      // compulsory FP10
        {62020, "10.A", ""},               // FP9 of a 10th class: no enrolment
        {62001, "Tysk valgfag", "2205"},   // voluntary: the TY3 team
        {62002, "Fransk valgfag", "2204"}, // and the FR3 team
    };
    for (const auto &c : tilmeldt) {
        // The exam is counted first because elever gives an empty text both for an exam without
        // enrolments, as with 62020, and for an exam that does not exist.
        EXPECT_EQ(proverAf(c.ordre, c.hold), 1) << c.ordre << " " << c.hold.toStdString();
        EXPECT_EQ(elever(c.ordre, c.hold), c.elever) << c.ordre << " " << c.hold.toStdString();
    }
    // The written Danish exam of 9.A existed already and is made no second time.
    EXPECT_EQ(proverAf(2001, "9.A"), 1);
    EXPECT_EQ(elever(2001, "9.A"), "2203,2204,2205");
    EXPECT_EQ(proverAf(62003, "9.A"), 0); // Christian studies was not drawn
    // These totals from after the first run are what the second run must end on. That they have
    // grown is checked too, since two runs that wrote nothing would also give equal totals.
    forventetProver = prover();
    forventetTilmeldinger = tilmeldinger();
    EXPECT_GT(forventetProver, proverFoer);
    EXPECT_GT(forventetTilmeldinger, tilmeldingerFoer);

    // The second run shows the ticks and creates nothing new; an unticked choice leaves its
    // exam alone.
    TfProveOprettelsesGuide w;
    frem(w);
    const int r = raekke(w, lod, "9.A");
    for (const char *fag : {"Tysk, mundtlig", "Historie, mundtlig", "Biologi, skriftlig"})
        EXPECT_EQ(valg(w, r, kolonne(w, lod, fag)).toInt(), 1) << fag;
    EXPECT_EQ(valg(w, r, kolonne(w, lod, "Fransk, mundtlig")).toInt(), 0);
    EXPECT_TRUE(klik(w, lod, r, kolonne(w, lod, "Historie, mundtlig"), false));
    // Four moves from step 2 reach the confirmation on step 6, as steps 3 to 5 all have rows.
    frem(w, 4);
    ASSERT_EQ(w.AktivtTrin(), TrinBekraeft);
    w.btnOpretProver->click();
    EXPECT_EQ(w.AktivtTrin(), TrinFaerdig);
    EXPECT_EQ(prover(), forventetProver);
    EXPECT_EQ(tilmeldinger(), forventetTilmeldinger);
    // Equal totals could hide one exam removed and another added, so the unticked history exam is
    // looked up by itself.
    EXPECT_EQ(elever(62004, "9.A"), "2205");
}

// A tick is set and the wizard taken as far as the confirmation before btnLuk is pressed, so the
// press on the create button is all that is missing.
TEST_F(ProveGuideTest, ClosingTheWizardCommitsNothing)
{
    const int proverFoer = prover();
    {
        TfProveOprettelsesGuide w;
        frem(w);
        const QString lod = "GRID_9_LODTRUNKE_PROVE_FAG";
        EXPECT_TRUE(
            klik(w, lod, raekke(w, lod, "9.A"), kolonne(w, lod, "Geografi, skriftlig"), true));
        frem(w, 4);
        w.btnLuk->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    // Counted after the block has ended, so that anything written while the wizard is destroyed
    // would show as well.
    EXPECT_EQ(prover(), proverFoer);
}

// The same choices are accepted when ticked and refused when the exams are made, so the rules must
// hold at both times and not just while choosing.
TEST_F(ProveGuideTest, ARowRejectedWhileCreatingStopsCommitsNothingAndEnablesTheButtonAgain)
{
    const int proverFoer = prover();
    const int tilmeldingerFoer = tilmeldinger();
    TfProveOprettelsesGuide w;
    frem(w);
    const QString lod = "GRID_9_LODTRUNKE_PROVE_FAG";
    const int r = raekke(w, lod, "9.A");
    // German and history are accepted together because one of the two is German.
    EXPECT_TRUE(klik(w, lod, r, kolonne(w, lod, "Tysk, mundtlig"), true));
    EXPECT_TRUE(klik(w, lod, r, kolonne(w, lod, "Historie, mundtlig"), true));
    frem(w, 4);
    // Meanwhile German stops being German: two humanistic exams without German, French or
    // Christian studies are refused.
    school.exec("UPDATE TPROVEBEKENDTGORELSE SET FAGID = 11 WHERE ID = 62001");
    dialogs.expectError("Klassen 9.A kan kun have to lodtrukne humanistiske prøvefag, når det "
                        "ene er tysk, fransk eller kristendomskundskab.");
    w.btnOpretProver->click();
    // The wizard stays on the confirmation step, where the create button can be pressed again.
    EXPECT_EQ(w.AktivtTrin(), TrinBekraeft);
    EXPECT_TRUE(w.btnOpretProver->isEnabled());
    // Both totals are compared, since exams or enrolments made for rows ahead of the refused one
    // would show here if they had been kept.
    EXPECT_EQ(prover(), proverFoer);
    EXPECT_EQ(tilmeldinger(), tilmeldingerFoer);
}

} // namespace
