/*
 * Drives the two Greenland grade windows, the sheet of one pupil and the entry for one exam,
 * against a test database with demo data. Each test queues its answers to dialogs and modal
 * windows first and then calls the Show function; the queued step works on the live window. Edits
 * go through the grid model or the widgets, which mark what changed, and a save writes the marked
 * parts. After the window has closed, the tests read the tables directly to see what was stored,
 * rolled back or left alone. The user's school, dates and country are global state, so the fixture
 * swaps them in and puts them back around each test.
 */
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/gl_elevkaraktere.h"
#include "grades/gl_provevis_karakterindb.h"
#include "printing/engine/recording_engine.h"
#include "shell/grid/cell_editors.h"
#include "shell/grid/grid_view.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using shell::Answer;
using shell::MessageKind;

// The demo Greenland school 63000 in the school year 2026/27, with the country Greenland.
class GLElevkaraktereTest : public ::testing::Test
{
protected:
    // The windows read the global user and country settings, so these must be in place before a
    // test opens one.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        // Moves the global school object out instead of copying it; TearDown moves the same object
        // back.
        saved = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(63000);
        savedSchoolId = Bruger().AktuelSkoleId;
        savedDate = Bruger().Arbejdsdato;
        Bruger().Arbejdsdato = tests::workDate;
        savedYear = Bruger().Skoleaar;
        Bruger().Skoleaar = 2026;
        CountrySettings().Country = 1;
    }
    // Runs after a failed assertion too, so one failing test does not leave its school or work
    // date to the next.
    void TearDown() override
    {
        Bruger().Skole = std::move(saved);
        Bruger().AktuelSkoleId = savedSchoolId;
        Bruger().Arbejdsdato = savedDate;
        Bruger().Skoleaar = savedYear;
        // Country goes back to a fixed 0, not to a saved value, so a test may change it on the
        // way.
        CountrySettings().Country = 0;
    }

    QVariant value(const QString &sql) { return school.scalar(sql); }
    // Reads one column of the row that person, discipline, level and form text together pick out.
    // VAERDI_ID is the default because grades are stored by value id; testimonials and remarks are
    // read with KOMMENTAR.
    QVariant stored(int person, int disciplin, int trin, const QString &form,
                    const char *column = "VAERDI_ID")
    {
        return value(QStringLiteral("SELECT %1 FROM TKAR_ELEVKARAKTER WHERE PERSON_ID = %2 AND "
                                    "DISCIPLIN_ID = %3 AND KLASSETRIN = %4 AND KARAKTERFORM = "
                                    "'%5'")
                         .arg(QLatin1String(column))
                         .arg(person)
                         .arg(disciplin)
                         .arg(trin)
                         .arg(form));
    }
    int count(const QString &sql) { return value(sql).toInt(); }

    // Opens the list on the pupil and hands the window to `step`, which leaves it open; the
    // fixture then closes it with "Annuller".
    void open(const QString &list, int person,
              const std::function<void(TfrmGL_Elevkaraktere &)> &step)
    {
        // Queued before the Show call below, which opens the window. The handler holds `step` by
        // reference, so it has to run before this method returns.
        modals.expect("frmGL_Elevkaraktere", [&](QDialog &d) {
            // The cast is unchecked and relies on the window name given to expect.
            auto &w = static_cast<TfrmGL_Elevkaraktere &>(d);
            step(w);
            // Some steps close the window themselves, to test the close box or "Annuller"; a
            // second click is then left out.
            if (w.isVisible())
                w.btnAnnuller->click();
        });
        ShowGLElevkaraktereForListe(list, person, nullptr);
    }

    // Finds a cell by discipline and field, not by position, and returns an index of the grid's
    // model, which the view and setData need. The model of the sheet is its source, hence the
    // mapping.
    static QModelIndex cell(TfrmGL_Elevkaraktere &w, int trin, int disciplin, const QString &field)
    {
        grid::GridView *g = w.Trin[trin].grid;
        const int row = w.Trin[trin].model->raekkeAfDisciplin(disciplin);
        // Does not stop the test: an unknown discipline is reported here and the caller goes on
        // with an invalid index.
        EXPECT_GE(row, 0) << disciplin;
        return g->gridModel()->mapFromSource(
            w.Trin[trin].model->index(row, g->columnOfField(field)));
    }
    static QString text(TfrmGL_Elevkaraktere &w, int trin, int disciplin, const QString &field)
    {
        return cell(w, trin, disciplin, field).data().toString();
    }
    // Sets the grade through the grid model without opening an editor. The result tells whether
    // the sheet accepted it: false for a value outside the column's list or a cell that is not
    // editable.
    static bool enter(TfrmGL_Elevkaraktere &w, int trin, int disciplin, const QString &field,
                      const QString &grade)
    {
        return w.Trin[trin].grid->gridModel()->setData(cell(w, trin, disciplin, field), grade);
    }
    static void clickEllipsis(TfrmGL_Elevkaraktere &w, int trin, int disciplin,
                              const QString &field)
    {
        // Tabs count from 0 and levels from 1, so level 10 is tab 9. The page must be the current
        // one before its grid can be clicked.
        w.pcKlassetrin->setCurrentIndex(trin - 1);
        grid::GridView *g = w.Trin[trin].grid;
        const QModelIndex i = cell(w, trin, disciplin, field);
        // The button's rectangle is taken from the visible position of the cell, so the cell is
        // scrolled into view first.
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          grid::ellipsisButtonRect(g->visualRect(i)).center());
    }
    // Gives field names in display order, so a comparison checks both which columns show and how
    // they are arranged.
    static QStringList shownFields(grid::GridView *g)
    {
        QStringList out;
        for (int c : g->visibleColumnsInOrder())
            out << g->gridModel()->fieldOf(c);
        return out;
    }

    // Declared before dm, so it is destroyed after it: the data module goes first while the
    // database it is attached to still exists.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    std::unique_ptr<TSkole> saved;
    int savedSchoolId = 0;
    QDate savedDate;
    int savedYear = 0;
    // Answers and records message boxes and questions; the texts can be compared after the window
    // has closed.
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(GLElevkaraktereTest, TheSheetShowsThePupilsGradesTestimonialsAndRemarks)
{
    open("63000\r\n63001\r\n63002", 63000, [&](TfrmGL_Elevkaraktere &w) {
        // The title is built from the pupil's birth date and name.
        EXPECT_EQ(w.windowTitle(), "02032011 Aputsiaq Lynge");
        EXPECT_EQ(w.pcKlassetrin->count(), 11);
        EXPECT_EQ(w.pcKlassetrin->tabText(0), "1. klasse");
        EXPECT_EQ(w.pcKlassetrin->tabText(9), "10. klasse");
        EXPECT_EQ(w.pcKlassetrin->tabText(10), "Afgangsbevis");
        EXPECT_EQ(w.pcKlassetrin->currentIndex(), 9) << "the level of his main class";
        // Trin is indexed by the level itself, so Trin[10] belongs to tab 9.
        EXPECT_EQ(w.AktivtTrin(), 10);
        EXPECT_FALSE(w.btnForrige->isEnabled());
        EXPECT_TRUE(w.btnNaeste->isEnabled());

        GLKarakterArkModel *m = w.Trin[10].model;
        // Checks the model's consistency now and on each change it signals while this step runs.
        QAbstractItemModelTester tester(m);
        QStringList fag;
        for (const GLDisciplinRaekke &r : m->raekker())
            fag << r.fag;
        // The last two subjects have no suffix, the form GLFagTekst gives for "-1".
        EXPECT_EQ(fag, (QStringList{"Grønlandsk - Skriftlig", "Grønlandsk - Mundtlig",
                                    "Matematik - Færdighed", "Matematik - Problemløsning",
                                    "Dansk som fremmedsprog", "Projektopgave"}));
        EXPECT_EQ(text(w, 10, 63001, "1STP"), "7");
        EXPECT_EQ(text(w, 10, 63001, "PRV"), "11");
        // The grid shows the grade text while a companion field holds the value id: "11" is 63007.
        // The id is what gets stored.
        EXPECT_EQ(cell(w, 10, 63001, "PRV_VID").data(Qt::EditRole), 63007);
        EXPECT_EQ(text(w, 10, 63001, "3VIDNESBYRD"), "Skriver sikkert, varieret og med overblik.");
        EXPECT_EQ(text(w, 10, 63003, "3VIDNESBYRD"), "Forstår og taler dansk godt.");
        EXPECT_EQ(text(w, 10, 63005, "AARS"), "") << "a cleared grade";
        EXPECT_EQ(text(w, 9, 63001, "3STP"), "7");
        EXPECT_EQ(w.mmoTrin1["1 vidnesbyrd"]->toPlainText(),
                  "Aputsiaq er nysgerrig og glad for at lære.");
        EXPECT_EQ(w.mmoTrin1["1 kommentar"]->toPlainText(), "Drøftet med forældrene.");
        // isHidden tells whether the box itself was hidden. isVisible would be false here in
        // either case, as level 1 is not the current tab.
        EXPECT_TRUE(w.gbTrin1[1]->isHidden()) << "the second standpoint of level 1";
        EXPECT_TRUE(w.Trin[1].gbSupplerende->isHidden());

        // The expected text is formatted with the default locale, so the test does not depend on
        // the decimal sign of the machine.
        EXPECT_EQ(w.Trin[10].edPlanlagte->text(), QLocale().toString(900.0, 'f', 2));
        EXPECT_EQ(w.Trin[10].edGennemfoerte->text(), QLocale().toString(880.5, 'f', 2));
        EXPECT_TRUE(w.Trin[10].edPlanlagte->isReadOnly());
        EXPECT_EQ(w.Trin[9].edPlanlagte->text(), QLocale().toString(850.0, 'f', 2));
        EXPECT_EQ(w.Trin[10].mmoAnmaerkninger->toPlainText(), "Kommer altid til tiden.");
        EXPECT_DOUBLE_EQ(w.Trin[10].seDeltagelse->value(), 860.5);
        EXPECT_EQ(w.Trin[10].mmoSupplerende->toPlainText(), "Aputsiaq har været en god kammerat.");
        EXPECT_EQ(w.Trin[9].mmoSupplerende->toPlainText(), "") << "another school year's";
        EXPECT_EQ(w.mmoBemaerkninger->toPlainText(), "Aputsiaq fortsætter på GUX.");
        // Filling the grids, memos and spin boxes on load must not count as an edit, or each step
        // to another pupil would ask about saving.
        EXPECT_EQ(w.KarakterAendringer, 0);
        EXPECT_TRUE(w.actVidnesbyrd->isEnabled());
    });
}

TEST_F(GLElevkaraktereTest, NavigationListsAndBadEntries)
{
    // A list of one pupil: nowhere to step.
    open("63001", 63001, [&](TfrmGL_Elevkaraktere &w) {
        // The only pupil is both first and last.
        EXPECT_FALSE(w.btnForrige->isEnabled());
        EXPECT_FALSE(w.btnNaeste->isEnabled());
    });

    // Stepping to the end; an entry that is no number is pupil 0.
    open("63000,63001,abc", 63001, [&](TfrmGL_Elevkaraktere &w) {
        // Pupil 63001 is the second of three entries, so both directions are open.
        EXPECT_TRUE(w.btnForrige->isEnabled());
        EXPECT_TRUE(w.btnNaeste->isEnabled());
        EXPECT_EQ(text(w, 10, 63001, "PRV"), "13");
        w.btnForrige->click();
        EXPECT_EQ(w.windowTitle(), "02032011 Aputsiaq Lynge");
        EXPECT_FALSE(w.btnForrige->isEnabled());
        w.btnNaeste->click();
        w.btnNaeste->click();
        // From the first entry two steps lead to "abc", which GLElevId turns into 0. The window
        // stays open on this entry but empties the sheet and blocks saving.
        EXPECT_EQ(w.PersonId, 0);
        EXPECT_FALSE(w.btnNaeste->isEnabled());
        EXPECT_EQ(text(w, 10, 63001, "PRV"), "") << "the previous pupil's grades are gone";
        EXPECT_FALSE(w.btnGem->isEnabled());
    });
    // One message for the whole walk: the two real pupils are found without any.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Eleven blev ikke fundet! "});

    // One pupil without a list.
    modals.expect("frmGL_Elevkaraktere", [&](QDialog &d) {
        auto &w = static_cast<TfrmGL_Elevkaraktere &>(d);
        EXPECT_FALSE(w.btnForrige->isEnabled());
        EXPECT_FALSE(w.btnNaeste->isEnabled());
        w.btnAnnuller->click();
    });
    ShowGLElevkaraktere(63002, nullptr);
    // The list outlives a window, so opening a single pupil has to clear the one left by the calls
    // above.
    EXPECT_TRUE(GLElevListe().isEmpty());

    dialogs.expectMessage("Ingen elever at vise!", MessageKind::Information);
    ShowGLElevkaraktereForListe(" \r\n", 63000, nullptr);
    // Two windows from open and one for the single pupil; the blank list gave only the message.
    EXPECT_EQ(modals.windowsShown(), 3);
}

TEST_F(GLElevkaraktereTest, WhatTheLevelsOfferAndAPupilWithoutAMainClass)
{
    // This pupil gets no class, which leaves the sheet without a level to start on.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO) VALUES (64000, "
                "'Inuk', 'Hansen', '0101124011', '2012-01-01')");
    // With no bit set in any row of level 5, the OR of the rows is 0 and only the subject column
    // is left.
    school.exec("UPDATE TKAR_DISCIPLIN_TRIN SET EDITABLE_VECTOR = 0 WHERE KLASSETRIN = 5");
    // Rows the sheet does not hold are passed over.
    school.exec("INSERT INTO TKAR_ELEVKARAKTER (PERSON_ID, DISCIPLIN_ID, KLASSETRIN, KARAKTERFORM, "
                "VAERDI_ID) VALUES (64000, 63006, 4, '1 st.punkt', 63004)");
    // Level 11 lies outside the class levels 1 to 10, so loading must skip this row without an
    // error.
    school.exec("INSERT INTO TKAR_ELEVKARAKTER (PERSON_ID, DISCIPLIN_ID, KLASSETRIN, KARAKTERFORM, "
                "VAERDI_ID) VALUES (64000, 63001, 11, '1 st.punkt', 63004)");
    open("64000", 64000, [&](TfrmGL_Elevkaraktere &w) {
        // Without a main class the sheet opens on the remarks page, which counts as level 0.
        EXPECT_EQ(w.pcKlassetrin->currentWidget(), w.tsBemaerkninger);
        EXPECT_EQ(w.AktivtTrin(), 0);
        EXPECT_EQ(shownFields(w.Trin[5].grid), QStringList{"FAG"});
        EXPECT_EQ(shownFields(w.Trin[10].grid),
                  (QStringList{"FAG", "1STP", "2STP", "3STP", "AARS", "PRV", "1VIDNESBYRD",
                               "2VIDNESBYRD", "3VIDNESBYRD"}));
        // Compared with level 10, the year grade and the exam grade are gone: no row of level 3
        // allows them.
        EXPECT_EQ(shownFields(w.Trin[3].grid),
                  (QStringList{"FAG", "1STP", "2STP", "3STP", "1VIDNESBYRD", "2VIDNESBYRD",
                               "3VIDNESBYRD"}));
        EXPECT_EQ(w.Trin[10].grid->bands().size(), 4);

        // Reads the choices a column offers. The "no column" answer keeps a missing column from
        // passing as one with an empty list.
        const auto items = [&](int trin, const QString &field) {
            grid::GridView *g = w.Trin[trin].grid;
            for (const grid::Column &c : g->columns())
                if (c.field == field)
                    return c.dropDownItems();
            return QStringList{"no column"};
        };
        EXPECT_TRUE(items(2, "1STP").isEmpty());
        // AARS is not shown at level 3, yet the column exists there; otherwise this would return
        // "no column".
        EXPECT_TRUE(items(3, "AARS").isEmpty());
        EXPECT_FALSE(enter(w, 3, 63001, "1STP", "7")) << "levels 2 and 3 offer no values";
        EXPECT_EQ(items(4, "1STP"),
                  (QStringList{"00", "03", "5", "6", "7", "8", "10", "11", "13"}));
        // "U" is offered for the exam grade but is absent from the standpoint list above.
        EXPECT_EQ(items(10, "PRV").last(), "U");

        // The project takes only its testimonial and its exam grade.
        EXPECT_FALSE(cell(w, 10, 63006, "1STP").flags() & Qt::ItemIsEditable);
        // Cells that cannot be edited are painted dark grey.
        EXPECT_EQ(cell(w, 10, 63006, "1STP").data(Qt::BackgroundRole).value<QColor>(),
                  QColor(79, 79, 79));
        // The model refuses the value itself and does not rely on the view to respect the flags.
        EXPECT_FALSE(enter(w, 10, 63006, "1STP", "7"));
        EXPECT_TRUE(cell(w, 10, 63006, "PRV").flags() & Qt::ItemIsEditable);
        clickEllipsis(w, 10, 63006, "1VIDNESBYRD"); // no dialog
        // A click on a blocked cell must not mark it, unlike a cancelled dialog on an editable
        // one.
        EXPECT_EQ(cell(w, 10, 63006, "MODIFIED_VECTOR").data(Qt::EditRole), 0);
        EXPECT_EQ(text(w, 4, 63001, "1STP"), "");
        EXPECT_EQ(w.KarakterAendringer, 0);
    });
}

TEST_F(GLElevkaraktereTest, ARefusedGradeMarksNothingAndAClearedOneIsStoredWithoutValue)
{
    open("63000", 63000, [&](TfrmGL_Elevkaraktere &w) {
        // "12" is not in the list and "u" differs in case from "U". Both are refused and the old
        // grade stays.
        EXPECT_FALSE(enter(w, 10, 63001, "1STP", "12"));
        EXPECT_FALSE(enter(w, 10, 63001, "1STP", "u"));
        EXPECT_EQ(text(w, 10, 63001, "1STP"), "7");
        EXPECT_EQ(w.Trin[10].model->raekker().at(0).modifiedVector, 0);
        EXPECT_EQ(w.KarakterAendringer, 0);

        // Blanks are a valid entry that clears the grade: the value id becomes null, not 0.
        EXPECT_TRUE(enter(w, 10, 63001, "1STP", "  "));
        EXPECT_TRUE(cell(w, 10, 63001, "1STP_VID").data(Qt::EditRole).isNull());
        EXPECT_TRUE(enter(w, 10, 63004, "PRV", " 10 "));
        EXPECT_EQ(text(w, 10, 63004, "PRV"), "10");
        // One bit per level: both edits are on level 10, so the mask is 1 << 10 = 1024.
        EXPECT_EQ(w.KarakterAendringer, 1 << 10);
        // Within a row there is one bit per column, and 32 is the exam grade.
        EXPECT_EQ(cell(w, 10, 63004, "MODIFIED_VECTOR").data(Qt::EditRole), 32);
        w.btnGem->click();
        EXPECT_TRUE(w.isVisible()) << "Gem keeps the window open";
        // A successful save resets the marks, so closing afterwards has nothing left to ask about.
        EXPECT_EQ(w.KarakterAendringer, 0);
    });
    // Clearing updates the row to a null value instead of deleting it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_ELEVKARAKTER WHERE ID = 63002"), 1)
        << "the cleared grade keeps its row";
    EXPECT_TRUE(stored(63000, 63001, 10, "1 st.punkt").isNull());
    // Value 63006 is the grade "10", stored from the entry " 10 " after trimming.
    EXPECT_EQ(stored(63000, 63004, 10, "prøve karakter"), 63006);
    EXPECT_EQ(stored(63000, 63004, 10, "prøve karakter", "SKOLE_ID"), 63000);
    EXPECT_EQ(stored(63000, 63001, 10, "2 st.punkt"), 63006) << "untouched";
}

TEST_F(GLElevkaraktereTest, OneLevelOneMemoStoresAllSixTexts)
{
    open("63001", 63001, [&](TfrmGL_Elevkaraktere &w) {
        w.mmoTrin1["3 kommentar"]->setPlainText("Første linje\nanden linje");
        // Level 1 has memos in place of a grade grid, but its edits use the same mask: 1 << 1 = 2.
        EXPECT_EQ(w.KarakterAendringer, 1 << 1);
        w.btnGem->click();
    });
    const QString rows = "SELECT COUNT(*) FROM TKAR_ELEVKARAKTER WHERE PERSON_ID = 63001 AND "
                         "KLASSETRIN = 1 AND DISCIPLIN_ID = 63000";
    // Level 1 is saved as a whole. One edited memo writes all six forms, and the five blank ones
    // get a null text.
    EXPECT_EQ(count(rows), 6);
    EXPECT_EQ(count(rows + " AND KOMMENTAR IS NULL"), 5);
    // The memo works with "\n", the database holds "\r\n"; the line break is converted on the way
    // in.
    EXPECT_EQ(stored(63001, 63000, 1, "3 kommentar", "KOMMENTAR").toString(),
              "Første linje\r\nanden linje");
}

TEST_F(GLElevkaraktereTest, TestimonialsThroughThePopUpDialog)
{
    // Nivi's mathematics problem solving has nothing stored yet: the new rows show the order.
    open("63001", 63001, [&](TfrmGL_Elevkaraktere &w) {
        // The exam grade is entered first and the testimonial last, against the order in which
        // they should be stored, so entry order cannot explain the result.
        EXPECT_TRUE(enter(w, 10, 63005, "PRV", "7"));
        EXPECT_TRUE(enter(w, 10, 63005, "1STP", "8"));
        // Queued before the click, because the click opens the dialog and returns only after it
        // has closed. The title is the caption of the column.
        modals.expect("frmPopUpDialog", [](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "2.");
            d.findChild<QPlainTextEdit *>("mmoTekst")->setPlainText("Løser opgaver\nselvstændigt");
            tests::clickButton(d, "btnOk");
        });
        clickEllipsis(w, 10, 63005, "2VIDNESBYRD");
        EXPECT_EQ(text(w, 10, 63005, "2VIDNESBYRD"), "Løser opgaver\r\nselvstændigt");

        // Cancelled: the cell is marked all the same and its text stored again.
        modals.expect("frmPopUpDialog", [](QDialog &d) {
            d.findChild<QPlainTextEdit *>("mmoTekst")->setPlainText("kasseres");
            tests::clickButton(d, "btnAnnuller");
        });
        clickEllipsis(w, 10, 63001, "1VIDNESBYRD");
        EXPECT_EQ(text(w, 10, 63001, "1VIDNESBYRD"), "Arbejder grundigt.");
        // Bit 64 is set even though the dialog was cancelled, so the save will write this cell.
        EXPECT_EQ(cell(w, 10, 63001, "MODIFIED_VECTOR").data(Qt::EditRole), 64);
        // Changes the row behind the open window. The save then has to put the loaded text back,
        // which shows that the cancelled cell really is written.
        school.exec("UPDATE TKAR_ELEVKARAKTER SET KOMMENTAR = 'ændret af en anden' WHERE ID = "
                    "63022");
        w.btnGem->click();
    });
    EXPECT_EQ(stored(63001, 63001, 10, "1 vidnesbyrd", "KOMMENTAR").toString(),
              "Arbejder grundigt.");
    QStringList order;
    // Reads the new rows one at a time by rising ID, which shows the order they were inserted in.
    // One arg call fills both %1 marks, so each query returns a single row.
    for (int i = 0; i < 3; ++i)
        order << value(QStringLiteral("SELECT KARAKTERFORM FROM TKAR_ELEVKARAKTER WHERE "
                                      "PERSON_ID = 63001 AND DISCIPLIN_ID = 63005 ORDER BY ID "
                                      "ROWS %1 TO %1")
                           .arg(i + 1))
                     .toString();
    // The entries came as bits 32, 2, 128 and are stored as 128, 2, 32, the order of
    // GLGemmeRaekkefoelge.
    EXPECT_EQ(order, (QStringList{"2 vidnesbyrd", "1 st.punkt", "prøve karakter"}));
    EXPECT_EQ(stored(63001, 63005, 10, "1 st.punkt"), 63005);
    EXPECT_EQ(stored(63001, 63005, 10, "2 vidnesbyrd", "KOMMENTAR").toString(),
              "Løser opgaver\r\nselvstændigt");
}

TEST_F(GLElevkaraktereTest, ASaveStoresTheRemarksOfEveryLevel)
{
    open("63001", 63001, [&](TfrmGL_Elevkaraktere &w) {
        // The hours and the notes of a level share one mark, while the supplementary text of level
        // 4 below does not touch that mask.
        w.Trin[10].seDeltagelse->setValue(812.25);
        w.Trin[10].mmoAnmaerkninger->setPlainText("Ofte forsinket om mandagen.");
        w.Trin[4].mmoSupplerende->setPlainText("Flyttede til byen.");
        // A remark of blanks only is stored as null.
        w.mmoBemaerkninger->setPlainText("   ");
        // Only bit 10 is set: 1 << 10 = 1024.
        EXPECT_EQ(w.OplysningAendringer, 1 << 10);
        w.btnGem->click();
    });
    // Editing the supplementary text of one level writes a row for each of the ten levels in this
    // school year; only level 4 has a text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_VIDNESBYRD_PR_KLASSE WHERE PERSON_ID = 63001 AND "
                    "SKOLEAR = 2026"),
              10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_VIDNESBYRD_PR_KLASSE WHERE PERSON_ID = 63001 AND "
                    "VIDNESBYRD IS NOT NULL"),
              1);
    EXPECT_EQ(value("SELECT VIDNESBYRD FROM TKAR_VIDNESBYRD_PR_KLASSE WHERE PERSON_ID = 63001 "
                    "AND KLASSETRIN = 4")
                  .toString(),
              "Flyttede til byen.");
    EXPECT_DOUBLE_EQ(value("SELECT ELEVENS_DELTAGELSE FROM TKAR_BLAD_OPLYSNING_GL WHERE "
                           "PERSON_ID = 63001 AND KLASSETRIN = 10")
                         .toDouble(),
                     812.25);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_BLAD_OPLYSNING_GL WHERE PERSON_ID = 63001"), 1)
        << "only the changed level";
    // The row is there although the remark was blank.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_BEMARKNINGER WHERE PERSON_ID = 63001 AND "
                    "BEMARKNINGER_AFGANGSBEVIS IS NULL"),
              1);
}

TEST_F(GLElevkaraktereTest, LeavingAPupilAsksAboutEveryKindOfChange)
{
    // The trailing blank belongs to the text, which is compared exactly.
    const QString question = "Der er ændringer vil du gemme? ";
    open("63000,63001", 63000, [&](TfrmGL_Elevkaraktere &w) {
        // An edited remark alone asks; No discards it.
        w.Trin[10].mmoAnmaerkninger->setPlainText("Kommer for sent.");
        // The answer must be queued before the click that raises the question.
        dialogs.expectQuestion(question, Answer::No);
        w.btnNaeste->click();
        EXPECT_EQ(w.PersonId, 63001);

        // A certificate remark; Yes stores it before stepping.
        w.mmoBemaerkninger->setPlainText("Skal på efterskole.");
        // With Yes the save runs while the window still holds pupil 63001; only then is the
        // previous pupil loaded.
        dialogs.expectQuestion(question, Answer::Yes);
        w.btnForrige->click();
        EXPECT_EQ(w.PersonId, 63000);

        // Nothing changed: no question.
        w.btnNaeste->click();
        EXPECT_EQ(w.PersonId, 63001);

        // "Annuller" discards without asking.
        w.Trin[10].mmoSupplerende->setPlainText("kasseres");
        // The edit is dropped without a question, so no answer is queued here.
        w.btnAnnuller->click();
        EXPECT_FALSE(w.isVisible());
    });
    // Exactly two questions: neither the unchanged step nor "Annuller" asked.
    EXPECT_EQ(dialogs.questionTexts(), (QStringList{question, question}));
    // The demo text is still there, so No wrote nothing.
    EXPECT_EQ(value("SELECT ANMAERKNINGER FROM TKAR_BLAD_OPLYSNING_GL WHERE PERSON_ID = 63000 AND "
                    "KLASSETRIN = 10")
                  .toString(),
              "Kommer altid til tiden.");
    EXPECT_EQ(value("SELECT BEMARKNINGER_AFGANGSBEVIS FROM TKAR_BEMARKNINGER WHERE PERSON_ID = "
                    "63001")
                  .toString(),
              "Skal på efterskole.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_VIDNESBYRD_PR_KLASSE WHERE PERSON_ID = 63001 AND "
                    "VIDNESBYRD = 'kasseres'"),
              0);

    // The close box asks the same and Yes stores.
    open("63001", 63001, [&](TfrmGL_Elevkaraktere &w) {
        EXPECT_TRUE(enter(w, 10, 63001, "AARS", "13"));
        dialogs.expectQuestion(question, Answer::Yes);
        // Uses the close box path, which asks, in contrast to "Annuller".
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    // Value 63008 is the grade "13".
    EXPECT_EQ(stored(63001, 63001, 10, "årskarakter"), 63008);
}

TEST_F(GLElevkaraktereTest, AFailingStoreLeavesNothingOfTheSaveStored)
{
    school.exec("CREATE EXCEPTION E_TEST_BEMARKNING 'Bemaerkningen kan ikke gemmes'");
    // Makes each write to the certificate remarks fail, while the other tables still accept
    // theirs. Only a shared transaction can then keep the whole save out.
    school.exec("CREATE TRIGGER T_TEST_BEMARKNING FOR TKAR_BEMARKNINGER BEFORE INSERT OR UPDATE "
                "AS BEGIN EXCEPTION E_TEST_BEMARKNING; END");
    open("63000", 63000, [&](TfrmGL_Elevkaraktere &w) {
        EXPECT_TRUE(enter(w, 10, 63001, "1STP", "13"));
        w.mmoTrin1["1 vidnesbyrd"]->setPlainText("Ny tekst");
        w.Trin[10].seDeltagelse->setValue(1);
        // The supplementary text shares its mark with the certificate remark: mmoBemaerkninger is
        // not edited here, yet the save reaches the table with the trigger and
        // BemaerkningAendringer is set.
        w.Trin[10].mmoSupplerende->setPlainText("Ny bemærkning");
        w.btnGem->click();
        EXPECT_NE(w.KarakterAendringer, 0) << "every change is still marked";
        // Bit 2, the first standpoint, stays marked, so the user can try the save again without
        // typing anything anew.
        EXPECT_EQ(cell(w, 10, 63001, "MODIFIED_VECTOR").data(Qt::EditRole), 2);
        EXPECT_TRUE(w.BemaerkningAendringer);
    });
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().first().contains("Bemaerkningen kan ikke gemmes"))
        << dialogs.messageTexts().first().toStdString();
    // The old grade "7" is back, not the "13" just entered. The checks below find the old level 1
    // text, hours and supplementary text as well.
    EXPECT_EQ(stored(63000, 63001, 10, "1 st.punkt"), 63004);
    EXPECT_EQ(stored(63000, 63000, 1, "1 vidnesbyrd", "KOMMENTAR").toString(),
              "Aputsiaq er nysgerrig og glad for at lære.");
    EXPECT_DOUBLE_EQ(value("SELECT ELEVENS_DELTAGELSE FROM TKAR_BLAD_OPLYSNING_GL WHERE "
                           "PERSON_ID = 63000 AND KLASSETRIN = 10")
                         .toDouble(),
                     860.5);
    EXPECT_EQ(value("SELECT VIDNESBYRD FROM TKAR_VIDNESBYRD_PR_KLASSE WHERE PERSON_ID = 63000 "
                    "AND SKOLEAR = 2026 AND KLASSETRIN = 10")
                  .toString(),
              "Aputsiaq har været en god kammerat.");
}

TEST_F(GLElevkaraktereTest, NoTestimonialDisciplineOnTheWorkDateShowsNoWindow)
{
    CountrySettings().Country = 0;
    // The caption of the last tab follows the country at construction: "prøvebevis" with 0,
    // "Afgangsbevis" with 1.
    EXPECT_EQ(TfrmGL_Elevkaraktere().pcKlassetrin->tabText(10), "prøvebevis");
    CountrySettings().Country = 1;

    // Gives 1990-07-31, a date on which no testimonial discipline is found.
    Bruger().Arbejdsdato = QDate(2020, 7, 31).addYears(-30);
    dialogs.expectError("Vidnesbyrd disciplin blev ikke fundet");
    ShowGLElevkaraktere(63000, nullptr);
    // The window built above was never shown, so it does not count here.
    EXPECT_EQ(modals.windowsShown(), 0);
}

} // namespace

namespace {

// The exam-wise entry on the demo exam 63000 (written Greenlandic, three pupils of 10.G).
class GLProvevisKarakterindbTest : public GLElevkaraktereTest
{
protected:
    // Hides the open of the base fixture. It does not close the window afterwards; the step has to
    // do that itself.
    void open(int exam, const std::function<void(TfrmGL_ProvevisKarakterindb &)> &step)
    {
        modals.expect("frmGL_ProvevisKarakterindb",
                      [&](QDialog &d) { step(static_cast<TfrmGL_ProvevisKarakterindb &>(d)); });
        ShowGLProvevisKarakterindb(exam, nullptr);
    }
    // The model keeps pupil ids as text, so the number is converted for the comparison.
    static int row(TfrmGL_ProvevisKarakterindb &w, int person)
    {
        for (int r = 0; r < w.model->elever().size(); ++r)
            if (w.model->elever().at(r).elevId == QString::number(person))
                return r;
        // Reports the missing pupil but lets the test go on, with -1 as an invalid row.
        ADD_FAILURE() << person;
        return -1;
    }
    static QModelIndex grade(TfrmGL_ProvevisKarakterindb &w, int person)
    {
        return w.cxgKarakterer->gridModel()->mapFromSource(
            w.model->index(row(w, person), w.cxgKarakterer->columnOfField("PROVEKARAKTER")));
    }
    static bool enter(TfrmGL_ProvevisKarakterindb &w, int person, const QString &text)
    {
        return w.cxgKarakterer->gridModel()->setData(grade(w, person), text);
    }
    // The demo exam stores its grades under discipline 63001 at level 10, in the same table as the
    // pupil sheet.
    QVariant examGrade(int person) { return stored(person, 63001, 10, "prøve karakter"); }
    // Counts over all pupils, so an added or a lost row shows up whoever it belongs to.
    int gradeRows()
    {
        return count("SELECT COUNT(*) FROM TKAR_ELEVKARAKTER WHERE DISCIPLIN_ID = 63001 AND "
                     "KARAKTERFORM = 'prøve karakter'");
    }
};

TEST_F(GLProvevisKarakterindbTest, TheClosedWindowStoresEveryChangedGrade)
{
    const int before = gradeRows();
    // Opening and closing without edits stores nothing.
    open(63000, [&](TfrmGL_ProvevisKarakterindb &w) {
        QAbstractItemModelTester tester(w.model);
        EXPECT_EQ(w.windowTitle(), "Karakterindberetning for Grønlandsk Grønlandsk, skriftlig");
        ASSERT_EQ(w.model->elever().size(), 3);
        EXPECT_EQ(w.model->elever().at(0).fornavn, "Aputsiaq");
        EXPECT_EQ(grade(w, 63000).data().toString(), "11");
        EXPECT_EQ(grade(w, 63001).data().toString(), "13");
        // This pupil has no exam grade yet; a grade entered later must create a new row.
        EXPECT_EQ(grade(w, 63002).data().toString(), "");
        EXPECT_EQ(w.model->elever().at(row(w, 63002)).cpr, "0911104016");
        // The number is loaded but its column starts hidden.
        EXPECT_TRUE(w.cxgKarakterer->isColumnHidden(w.cxgKarakterer->columnOfField("CPR")));
        // Puts another value behind the open window. If closing wrote unchanged grades too, it
        // would restore 63007.
        school.exec("UPDATE TKAR_ELEVKARAKTER SET VAERDI_ID = 63000 WHERE ID = 63006");
        w.close();
    });
    EXPECT_EQ(gradeRows(), before);
    // The argument is the pupil; the expected 63000 is the value id of "00" set above.
    EXPECT_EQ(examGrade(63000), 63000) << "nothing was marked, so nothing was stored";

    // The close box stores like "Gem og luk"; a grade changed and changed back is stored too.
    open(63000, [&](TfrmGL_ProvevisKarakterindb &w) {
        // A refused grade does not mark the pupil.
        EXPECT_FALSE(enter(w, 63002, "12"));
        EXPECT_FALSE(w.model->elever().at(row(w, 63002)).modified);
        EXPECT_TRUE(enter(w, 63002, "U"));
        // The two entries end at the loaded grade "13". The mark says that an entry was made, not
        // that the value differs.
        EXPECT_TRUE(enter(w, 63001, "7"));
        EXPECT_TRUE(enter(w, 63001, "13"));
        EXPECT_TRUE(enter(w, 63000, ""));
        // Changes the stored grade of pupil 63001 behind the window. Reading 63008 afterwards
        // proves that the grade entered back was written.
        school.exec("UPDATE TKAR_ELEVKARAKTER SET VAERDI_ID = 63000 WHERE ID = 63021");
        w.close();
    });
    EXPECT_EQ(examGrade(63002), 63009);
    EXPECT_EQ(examGrade(63001), 63008);
    EXPECT_TRUE(examGrade(63000).isNull());
    // The one new row is for pupil 63002, who had none. The other two were updated in place,
    // including the cleared one.
    EXPECT_EQ(gradeRows(), before + 1) << "the cleared grade keeps its row";

    open(63000, [&](TfrmGL_ProvevisKarakterindb &w) {
        EXPECT_TRUE(enter(w, 63000, "10"));
        // The button saves and closes in one go, so this step needs no close call.
        w.btnGemOgLuk->click();
    });
    EXPECT_EQ(examGrade(63000), 63006);
}

TEST_F(GLProvevisKarakterindbTest, APupilWithoutAMainClassCannotBeGivenAGrade)
{
    // Ends the pupil's class membership on 2026-11-30, so no main class is found for him.
    school.exec("UPDATE TELEVTILHOLD SET TIL_DATO = '2026-11-30' WHERE ID = 63002");
    open(63000, [&](TfrmGL_ProvevisKarakterindb &w) {
        // Refers into the model's own list and is valid only as long as that list is not rebuilt.
        const GLProeveElev &malik = w.model->elever().at(row(w, 63002));
        EXPECT_EQ(malik.cpr, "!Ingen stamklasse 0911104016");
        // The level is part of the key a grade is stored under. Without it there is no row to
        // write to, so the cell is blocked.
        EXPECT_TRUE(malik.klassetrin.isEmpty());
        EXPECT_FALSE(grade(w, 63002).flags() & Qt::ItemIsEditable);
        // The model refuses the entry as well, so the save below has nothing to write for this
        // pupil.
        EXPECT_FALSE(enter(w, 63002, "7"));
        EXPECT_TRUE(grade(w, 63000).flags() & Qt::ItemIsEditable);
        w.btnGemOgLuk->click();
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKAR_ELEVKARAKTER WHERE PERSON_ID = 63002"), 0);
}

TEST_F(GLProvevisKarakterindbTest, AFailingStoreStoresNoneOfTheGrades)
{
    school.exec("CREATE EXCEPTION E_TEST_KARAKTER 'Karakteren kan ikke gemmes'");
    // Fires only on an insert for pupil 63002, who has no exam grade yet; the update for pupil
    // 63000 goes through.
    school.exec("CREATE TRIGGER T_TEST_KARAKTER FOR TKAR_ELEVKARAKTER BEFORE INSERT AS BEGIN IF "
                "(NEW.PERSON_ID = 63002) THEN EXCEPTION E_TEST_KARAKTER; END");
    open(63000, [&](TfrmGL_ProvevisKarakterindb &w) {
        // Comes first in the list, so this grade is already written when the second one fails.
        EXPECT_TRUE(enter(w, 63000, "03"));
        EXPECT_TRUE(enter(w, 63002, "5"));
        w.btnGemOgLuk->click();
    });
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().first().contains("Karakteren kan ikke gemmes"));
    // Value 63007 is the loaded grade "11", not the "03" entered above.
    EXPECT_EQ(examGrade(63000), 63007) << "Aputsiaq's grade, stored first, was rolled back";
}

TEST_F(GLProvevisKarakterindbTest, NoPupilsOrNoDisciplineShowNoWindow)
{
    // Exam 63001 has no registered pupils, which is checked before any window is built.
    dialogs.expectMessage("Der er ingen elever tilmeldt prøven.", MessageKind::Information);
    ShowGLProvevisKarakterindb(63001, nullptr);

    // Danish is graded as a whole subject on its written exam type only.
    school.exec("INSERT INTO TPROVEBEKENDTGORELSE (ID, SKOLEAR, KLASSETRIN, FAGID, BETEGNELSE, "
                "PROVEART, PROVETYPEID) VALUES (64000, 2026, 10, 63002, 'Dansk, mundtlig', 1, 2)");
    school.exec("INSERT INTO TPROVE (ID, SKOLEARID, PROVEBEKENDTGORELSEID, BETEGNELSE, DATO) "
                "VALUES (64000, 63000, 64000, '10.G dansk', '2027-06-01')");
    // Registers a pupil, so that the missing discipline is the reason for the refusal and not an
    // empty exam.
    school.exec("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID, COMPUTERBRUG, GRUPPEPROVE) VALUES "
                "(64000, 63000, 0, 0)");
    dialogs.expectMessage("Der kan ikke gives karaktere i faget.", MessageKind::Information);
    ShowGLProvevisKarakterindb(64000, nullptr);
    // Both refusals come before a window is shown.
    EXPECT_EQ(modals.windowsShown(), 0);
}

} // namespace

// Uses the fixture from the unnamed namespace above, which the rest of the same source file can
// still reach.
TEST_F(GLElevkaraktereTest, ThePrintMenuPrintsThisPupilAtTheActiveLevel)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    // The shared database is attached first and acquired before the window opens, so that it is
    // there when the menu items are used.
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    open("63000\r\n63001", 63000, [&](TfrmGL_Elevkaraktere &w) {
        for (QAction *item : {w.actStandpunktsprotokol, w.actVidnesbyrd}) {
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
            const qsizetype before = engines.recordings().size();
            // Queued before the trigger, which asks for the print options. Preview sends the
            // report to the recording engine.
            printDialogs.answerOptions(report::DestinationPreview);
            item->trigger();
            // Each menu item must produce exactly one report; the assertion also protects the call
            // to last below.
            ASSERT_EQ(engines.recordings().size(), before + 1) << item->text().toStdString();
            EXPECT_FALSE(engines.last().lines("end").isEmpty());
        }
    });
    // Pairs with AcquireSharedDb, and comes before `shared` is destroyed at the end of the test.
    dm.ReleaseSharedDb();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
}
