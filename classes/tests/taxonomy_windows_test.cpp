/*
 * Walks a chain of modal windows, from teaching areas to offer categories to offer types, on a
 * demo database. Each level is opened from the one above, so its expectation is queued inside the
 * handler of the outer window, just before the click that opens it. The helper categories()
 * handles the outer level and gives the category window to the test's step. Edits stay pending in
 * a window until it is saved, or until the category window opens its offer types, and the tests
 * compare the window's list with SQL counts to tell the two states apart.
 */
#include "classes/taxonomy_windows.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using shell::Answer;

// The years list 1 class in 2025 and 2 in 2026, which are the three classes 1300 to 1302 checked
// after the deletion. Line breaks are a bare \r, and the comparison includes them.
const QString categoryQuestion =
    "Sikker på du vil slette tilbudskategorien Modtagetilbud? Evt. underliggende tilbudstyper vil "
    "også blive slettet.\r\rDer er følgende antal klasser der bruger denne tilbudskategori. "
    "Tilbudskategorien vil blive nulstillet for disse klasser.\rSkoleåret 2025 : 1\rSkoleåret "
    "2026 : 2";

// The names come in dataset order, so comparing the list with a literal checks the sorting as well
// as the content.
QStringList names(db::DataSet &ds)
{
    QStringList list;
    for (int r = 0; r < ds.recordCount(); ++r)
        list << ds.value(r, ds.fieldIndex("BETEGNELSE")).toString();
    return list;
}

// names() adds one entry per row, so the position in the list is the row number; a missing name
// gives -1. The match is exact, including case.
int rowOf(db::DataSet &ds, const QString &name)
{
    return names(ds).indexOf(name);
}

// The taxonomy of Fjordby (801) on the demo database: the offer category "Modtagetilbud" of
// "Almenundervisning" with two offer types, used by classes in 2025 and 2026.
class TaxonomyWindowsTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
    }

    using Step = std::function<void(TfrmKlasseTaksonomiListe &)>;
    // Opens the chain and runs the step in the category window of the teaching area.
    void categories(const QString &area, const Step &step, int kommune = 801)
    {
        // The captures by reference hold because both handlers run inside ShowKlasseTaksonomi,
        // before this function returns.
        modals.expect("frmKlasseTaksonomiUndervisningstyper", [&](QDialog &d) {
            auto &w = static_cast<TfrmKlasseTaksonomiUndervisningstyper &>(d);
            EXPECT_EQ(w.windowTitle(), "Klassetaksonomi - Undervisningsområde");
            EXPECT_EQ(names(w.Undervisningstyper()),
                      (QStringList{"Almenundervisning", "Specialundervisning"}));
            modals.expect("frmKlasseTaksonomiKlassekategorier", [&](QDialog &c) {
                // A step with pending changes should save or undo them itself: the reject() that
                // follows would otherwise raise the question whether to save.
                step(static_cast<TfrmKlasseTaksonomiListe &>(c));
                if (c.isVisible())
                    c.reject();
            });
            // Opens the category window and returns when it has closed; only then can the outer
            // window be closed.
            w.RetClick(rowOf(w.Undervisningstyper(), area));
            w.btnLuk->click();
        });
        ShowKlasseTaksonomi(nullptr, kommune, dm.pFIBDatabase);
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }

    // Declared before dm, so that it is destroyed after the data module that is attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// The list depends on both the area and the municipality: 801 has one special-education category,
// while 751 has three others for the same area.
TEST_F(TaxonomyWindowsTest, TheCategoriesOfTheAreaInTheMunicipalityAreListed)
{
    categories("Almenundervisning", [](TfrmKlasseTaksonomiListe &w) {
        EXPECT_EQ(w.windowTitle(), "Klassetaksonomi - Tilbudskategorier");
        EXPECT_EQ(w.lblOverskrift->text(), "Tilbudskategorier for \"Almenundervisning\"");
        EXPECT_EQ(names(w.Liste()), QStringList{"Modtagetilbud"});
        w.FortrydClick();
    });
    // Aarhus' special-education categories are not Fjordby's.
    categories("Specialundervisning", [](TfrmKlasseTaksonomiListe &w) {
        EXPECT_EQ(names(w.Liste()), QStringList{"Specialklasse i Fjordby"});
        w.FortrydClick();
    });
    categories(
        "Specialundervisning",
        [](TfrmKlasseTaksonomiListe &w) {
            EXPECT_EQ(names(w.Liste()), (QStringList{"Specialklasse i almenskole", "Specialskole",
                                                     "Specialskole (udgået)"}));
            w.FortrydClick();
        },
        751);
}

// Answers No first and Yes second on the same category, so the second question also proves that
// the first left everything in place.
TEST_F(TaxonomyWindowsTest, DeletingACategoryAsksWithTheClassesPerYearAndClearsThem)
{
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        // SletClick works on the current record, so the row has to be selected before it.
        w.Liste().setRecNo(rowOf(w.Liste(), "Modtagetilbud"));
        dialogs.expectQuestion(categoryQuestion, Answer::No);
        w.SletClick();
        EXPECT_EQ(names(w.Liste()), QStringList{"Modtagetilbud"});
        // A declined deletion must not count as a change, or closing would ask whether to save.
        EXPECT_FALSE(w.HarAendringer());
        dialogs.expectQuestion(categoryQuestion, Answer::Yes);
        w.SletClick();
        EXPECT_TRUE(names(w.Liste()).isEmpty());
        // Nothing is committed before "Gem".
        EXPECT_EQ(value("SELECT COUNT(*) FROM KLASSEKATEGORI WHERE ID = 1300").toInt(), 1);
        w.GemClick();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM KLASSEKATEGORI WHERE ID = 1300").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TILBUDSTYPE WHERE KLASSEKATEGORI_ID = 1300").toInt(), 0);
    // All three classes survive with both references emptied. The offer type has to be cleared
    // too, because the category's offer types are deleted with it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE ID BETWEEN 1300 AND 1302 AND "
                    "KLASSEKATEGORI_ID IS NULL AND TILBUDSTYPE_ID IS NULL")
                  .toInt(),
              3);
}

// Deletes one of two offer types. The category, the other type and the class using that type must
// be left alone.
TEST_F(TaxonomyWindowsTest, DeletingAnOfferTypeClearsItFromItsClassesOnly)
{
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        modals.expect("frmKlasseTaksonomiTilbudstyper", [&](QDialog &d) {
            auto &t = static_cast<TfrmKlasseTaksonomiListe &>(d);
            EXPECT_EQ(t.windowTitle(), "Klassetaksonomi - Tilbudstyper");
            EXPECT_EQ(t.lblOverskrift->text(), "Tilbudstyper for \"Modtagetilbud\"");
            EXPECT_EQ(names(t.Liste()), (QStringList{"Modtagehold", "Modtageklasse"}));
            t.Liste().setRecNo(rowOf(t.Liste(), "Modtageklasse"));
            // Two classes use this type, one in each year, although three use the category.
            dialogs.expectQuestion(
                "Sikker på du vil slette tilbudstypen Modtageklasse?\r\rDer er følgende antal "
                "klasser der bruger denne tilbudstype. Tilbudstypen vil blive nulstillet for "
                "disse klasser.\rSkoleåret 2025 : 1\rSkoleåret 2026 : 1",
                Answer::Yes);
            t.SletClick();
            t.GemClick();
        });
        // The step receives the shared list type; RetClick with a row is reached through the
        // category window's own type, so the reference is cast down.
        static_cast<TfrmKlasseTaksonomiKlassekategorier &>(w).RetClick(
            rowOf(w.Liste(), "Modtagetilbud"));
        // Undoing in the category window does not bring back the offer type, which its own window
        // has already saved.
        w.FortrydClick();
    });
    // Each entry is class=category/type, with 0 for NULL. Classes 1300 and 1301 lost their type
    // and kept category 1300, while 1302 still has type 1301. The inner query sorts by ID so that
    // the list has a fixed order.
    EXPECT_EQ(value("SELECT LIST(ID || '=' || COALESCE(KLASSEKATEGORI_ID, 0) || '/' || "
                    "COALESCE(TILBUDSTYPE_ID, 0), ' ') FROM (SELECT * FROM THOLD WHERE ID "
                    "BETWEEN 1300 AND 1302 ORDER BY ID)")
                  .toString(),
              "1300=1300/0 1301=1300/0 1302=1300/1301");
}

TEST_F(TaxonomyWindowsTest, NewRowsStartIn1900OpenEndedAndRetCommitsBeforeTheOfferTypes)
{
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        w.NyClick();
        // The new row becomes the current one; its number is kept for the edits and for RetClick.
        const int row = w.Liste().recNo();
        EXPECT_EQ(w.Liste().fieldByName("FRA_SKOLEAR").asInteger(), 1900);
        EXPECT_TRUE(w.Liste().fieldByName("TIL_SKOLEAR").isNull());
        EXPECT_TRUE(w.RetFelt(row, "BETEGNELSE", "Sprogtilbud"));
        EXPECT_TRUE(w.HarAendringer());
        modals.expect("frmKlasseTaksonomiTilbudstyper", [&](QDialog &d) {
            auto &t = static_cast<TfrmKlasseTaksonomiListe &>(d);
            EXPECT_EQ(t.lblOverskrift->text(), "Tilbudstyper for \"Sprogtilbud\"");
            // Queried while the offer types are open: the new category must already be stored,
            // with its municipality and area, since offer types refer to it by KLASSEKATEGORI_ID.
            EXPECT_EQ(value("SELECT COUNT(*) FROM KLASSEKATEGORI WHERE BETEGNELSE = "
                            "'Sprogtilbud' AND FRA_SKOLEAR = 1900 AND TIL_SKOLEAR IS NULL AND "
                            "KOMMUNE_ID = 801 AND UNDERVISNINGSTYPE_ID = 1")
                          .toInt(),
                      1);
            t.NyClick();
            EXPECT_TRUE(t.RetFelt(t.Liste().recNo(), "BETEGNELSE", "Sprogklasse"));
            EXPECT_TRUE(t.RetFelt(t.Liste().recNo(), "TIL_SKOLEAR", 2030));
            t.GemClick();
        });
        static_cast<TfrmKlasseTaksonomiKlassekategorier &>(w).RetClick(row);
        // RetClick has committed the category, so nothing is pending and the later undo removes
        // the second new row alone.
        EXPECT_FALSE(w.HarAendringer());
        // A new row that is undone leaves nothing.
        w.NyClick();
        w.RetFelt(w.Liste().recNo(), "BETEGNELSE", "Fortrudt");
        w.FortrydClick();
    });
    // The offer type starts in 1900 by default and ends in the typed 2030, which gives
    // "1900-2030".
    EXPECT_EQ(value("SELECT T.FRA_SKOLEAR || '-' || T.TIL_SKOLEAR FROM TILBUDSTYPE T JOIN "
                    "KLASSEKATEGORI K ON K.ID = T.KLASSEKATEGORI_ID WHERE T.BETEGNELSE = "
                    "'Sprogklasse' AND K.BETEGNELSE = 'Sprogtilbud'")
                  .toString(),
              "1900-2030");
    EXPECT_EQ(value("SELECT COUNT(*) FROM KLASSEKATEGORI WHERE BETEGNELSE = 'Fortrudt'").toInt(),
              0);
}

TEST_F(TaxonomyWindowsTest, ClosingWithChangesAsksWhetherToSave)
{
    // The answer to the question and the number of rows expected afterwards. No has to come first:
    // both rounds use the name "Lukket", so a row stored by Yes would spoil the count of 0.
    const struct
    {
        Answer answer;
        int stored;
    } cases[] = {{Answer::No, 0}, {Answer::Yes, 1}};
    for (const auto &c : cases) {
        categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
            w.NyClick();
            w.RetFelt(w.Liste().recNo(), "BETEGNELSE", "Lukket");
            dialogs.expectQuestion("Der er ændringer, vil du gemme?", c.answer);
            w.reject();
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(value("SELECT COUNT(*) FROM KLASSEKATEGORI WHERE BETEGNELSE = 'Lukket'").toInt(),
                  c.stored);
    }
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        w.NyClick();
        w.RetFelt(w.Liste().recNo(), "BETEGNELSE", "Esc");
        QTest::keyClick(&w, Qt::Key_Escape); // undoes without asking
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM KLASSEKATEGORI WHERE BETEGNELSE = 'Esc'").toInt(), 0);
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        w.reject(); // nothing to ask about
        EXPECT_FALSE(w.isVisible());
    });
    // One question for each round of the loop; neither Escape nor closing without changes added
    // another.
    EXPECT_TRUE(dialogs.questionTexts().size() == 2);
}

// Emptying a required year must fail as a whole: one message, the old value back in the row, and
// the same value in the table after saving.
TEST_F(TaxonomyWindowsTest, ARowTheDatabaseRefusesShowsItsTextAndKeepsTheStoredValues)
{
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        const int row = rowOf(w.Liste(), "Modtagetilbud");
        EXPECT_FALSE(w.RetFelt(row, "FRA_SKOLEAR", QVariant())); // a first year is required
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_EQ(w.Liste().value(row, w.Liste().fieldIndex("FRA_SKOLEAR")).toInt(), 2020);
        // Back in Browse state, the dataset holds no half-finished edit that GemClick could try to
        // post.
        EXPECT_EQ(w.Liste().state(), db::DataSet::State::Browse);
        w.GemClick();
    });
    EXPECT_EQ(value("SELECT FRA_SKOLEAR FROM KLASSEKATEGORI WHERE ID = 1300").toInt(), 2020);
}

TEST_F(TaxonomyWindowsTest, TheRetButtonOfARowOpensItsCategories)
{
    modals.expect("frmKlasseTaksonomiUndervisningstyper", [&](QDialog &d) {
        auto &w = static_cast<TfrmKlasseTaksonomiUndervisningstyper &>(d);
        grid::GridView *g = w.cxgUndervisningstyper;
        // The click needs a position on screen, so the button's source index is mapped to the
        // grid's model and then to its cell rectangle.
        const QModelIndex source = g->sourceModel()->index(
            rowOf(w.Undervisningstyper(), "Specialundervisning"), g->columnOfField("RET"));
        const QRect cell = g->visualRect(g->gridModel()->mapFromSource(source));
        // An empty rectangle would mean that the cell is not laid out or not in view, and the
        // click would miss it.
        ASSERT_FALSE(cell.isEmpty());
        modals.expect("frmKlasseTaksonomiKlassekategorier", [&](QDialog &c) {
            auto &k = static_cast<TfrmKlasseTaksonomiListe &>(c);
            EXPECT_EQ(k.lblOverskrift->text(), "Tilbudskategorier for \"Specialundervisning\"");
            k.FortrydClick();
        });
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        // The area window and the category window, so one click opened exactly one window.
        EXPECT_EQ(modals.windowsShown(), 2);
        // The buttons sort nothing and stay the last column.
        QHeaderView *header = g->horizontalHeader();
        const int ret = g->columnOfField("RET");
        g->sortByField("BETEGNELSE", Qt::DescendingOrder);
        // Putting the sort indicator on the button column must fall back to the name column.
        // Descending order then still has "Specialundervisning" before "Almenundervisning".
        header->setSortIndicator(ret, Qt::AscendingOrder);
        EXPECT_EQ(header->sortIndicatorSection(), g->columnOfField("BETEGNELSE"));
        EXPECT_EQ(
            g->displayText(g->sourceRowsInViewOrder().first(), g->columnOfField("BETEGNELSE")),
            "Specialundervisning");
        // Moves the button column to the front by its visual position; the header has to put it
        // back last.
        header->moveSection(header->visualIndex(ret), 0);
        EXPECT_EQ(header->visualIndex(ret), header->count() - 1);
        w.btnLuk->click();
    });
    ShowKlasseTaksonomi(nullptr, 801, dm.pFIBDatabase);
}

TEST_F(TaxonomyWindowsTest, TheEditorsTakeNamesAsLongAsTheColumnAndWholeYears)
{
    categories("Almenundervisning", [&](TfrmKlasseTaksonomiListe &w) {
        grid::GridView *g = w.cxgListe;
        const int row = rowOf(w.Liste(), "Modtagetilbud");
        // Builds and fills a cell's editor as the view would, and returns it with its index, which
        // setModelData needs later. The caller owns the editor.
        const auto editor = [&](const char *field) {
            const QModelIndex index = g->gridModel()->mapFromSource(
                g->sourceModel()->index(row, g->columnOfField(field)));
            auto *e = qobject_cast<QLineEdit *>(
                g->itemDelegate()->createEditor(g->viewport(), QStyleOptionViewItem(), index));
            g->itemDelegate()->setEditorData(e, index);
            return std::pair{std::unique_ptr<QLineEdit>(e), index};
        };
        auto [name, nameIndex] = editor("BETEGNELSE");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->maxLength(), 100);
        EXPECT_EQ(name->text(), "Modtagetilbud");
        auto [til, tilIndex] = editor("TIL_SKOLEAR");
        ASSERT_TRUE(til);
        EXPECT_EQ(til->text(), "");
        // The letter is dropped while typing, so "20x31" ends up as "2031".
        QTest::keyClicks(til.get(), "20x31");
        EXPECT_EQ(til->text(), "2031");
        g->itemDelegate()->setModelData(til.get(), g->model(), tilIndex);
        EXPECT_EQ(w.Liste().value(row, w.Liste().fieldIndex("TIL_SKOLEAR")).toInt(), 2031);
        til->clear(); // open-ended again
        // An empty text must be stored as NULL, not as year 0, because NULL is what marks an open
        // end.
        g->itemDelegate()->setModelData(til.get(), g->model(), tilIndex);
        EXPECT_TRUE(w.Liste().value(row, w.Liste().fieldIndex("TIL_SKOLEAR")).isNull());
        w.GemClick();
    });
    EXPECT_TRUE(value("SELECT TIL_SKOLEAR FROM KLASSEKATEGORI WHERE ID = 1300").isNull());
}

} // namespace
