/*
 * Checks how the grid's cells look and take input: styles from a hook, the "#" number format, a
 * key hook, a whole-number editor and the bands above the headers. The fixture fills a single cell
 * and leaves the columns to each test, which then asks the grid model for roles or sends keys to
 * the widgets. Edits are read back from the source model, which shows when a value really left the
 * editor.
 */
#include "shell/grid/display_format.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Two rows of fields A and B (whole numbers).
struct CellGrid
{
    CellGrid()
    {
        // The header texts are the field names by which the columns find their data.
        model.setHorizontalHeaderLabels({"A", "B"});
        for (int r = 0; r < 2; ++r)
            model.appendRow({new QStandardItem, new QStandardItem});
        model.setData(model.index(0, 0), 3, Qt::EditRole);
        grid.setSourceModel(&model);
    }
    QVariant cellData(int row, int column, int role) const
    {
        return grid.gridModel()->data(grid.gridModel()->index(row, column), role);
    }
    QStandardItemModel model;
    grid::GridView grid;
};

} // namespace

TEST(GridCells, StyleHookGivesBoldBackgroundAndTextColourPerCell)
{
    CellGrid g;
    g.grid.setColumns({{"A"}, {"B"}});
    g.grid.gridModel()->setCellStyleHook([](int row, const QString &field) {
        grid::CellStyle s;
        s.bold = row == 0 && field == "A";
        if (field == "B")
            s.background = Qt::lightGray;
        if (row == 1)
            s.foreground = Qt::gray;
        return s;
    });
    EXPECT_TRUE(g.cellData(0, 0, Qt::FontRole).value<QFont>().bold());
    // An invalid variant means that the hook's style sets no font at all, so the view's own font
    // applies.
    EXPECT_FALSE(g.cellData(1, 0, Qt::FontRole).isValid());
    EXPECT_EQ(g.cellData(0, 1, Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
    EXPECT_FALSE(g.cellData(0, 0, Qt::BackgroundRole).isValid());
    EXPECT_EQ(g.cellData(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
}

TEST(GridCells, HashFormatShowsZeroAsNothing)
{
    // "#" leaves zero out where "0" forces the digit; with "#,##0.00" the zero comes out as 0,00,
    // with a decimal comma.
    const struct
    {
        QVariant value;
        const char *format;
        QString text;
    } cases[] = {
        {0, "#", ""}, {5, "#", "5"}, {0, "0", "0"}, {0, "#,##0.00", "0,00"}, {QVariant(), "#", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid::formatValue(c.value, c.format), c.text) << c.format;
}

TEST(GridCells, KeyHookTakesKeysBeforeTheGrid)
{
    CellGrid g;
    g.grid.setColumns({{"A"}, {"B"}});
    QList<int> taken;
    g.grid.setKeyHook([&](int key, Qt::KeyboardModifiers) {
        // False passes the key on to the grid and true swallows it, so S leaves the current row at
        // 0 while Down moves it to 1.
        if (key != Qt::Key_S)
            return false;
        taken << key;
        return true;
    });
    g.grid.setCurrentCell(0, "A");
    QTest::keyClick(&g.grid, Qt::Key_S);
    EXPECT_EQ(taken, QList<int>{Qt::Key_S});
    EXPECT_EQ(g.grid.currentSourceRow(), 0);
    QTest::keyClick(&g.grid, Qt::Key_Down);
    EXPECT_EQ(g.grid.currentSourceRow(), 1) << "other keys reach the grid";
    EXPECT_EQ(g.grid.currentField(), "A");
}

TEST(GridCells, WholeNumberEditorPostsEachValidNumberAtOnce)
{
    CellGrid g;
    grid::Column a("A");
    a.editable = true;
    a.wholeNumber = true;
    a.minimum = 0;
    a.maximum = 31;
    g.grid.setColumns({a, {"B"}});
    g.grid.setCurrentCell(1, "A");
    g.grid.edit(g.grid.currentIndex());
    auto *editor = g.grid.findChild<QLineEdit *>("wholeNumberEditor");
    ASSERT_TRUE(editor);
    // No Enter and no change of focus follows the typing, so a 12 in the model was posted by the
    // keystrokes themselves.
    QTest::keyClicks(editor, "12");
    EXPECT_EQ(g.model.data(g.model.index(1, 0), Qt::EditRole).toInt(), 12) << "before Enter";
    editor->selectAll();
    // The 4 replaces the selected 12, x is no digit, and 0 would make 40, above the maximum of 31;
    // the 4 remains.
    QTest::keyClicks(editor, "4x0");
    EXPECT_EQ(g.model.data(g.model.index(1, 0), Qt::EditRole).toInt(), 4)
        << "letters and numbers above 31 are not taken";
}

TEST(GridCells, BandsDrawAboveTheirColumnsHeaders)
{
    CellGrid g;
    g.grid.setColumns({{"A"}, {"B"}});
    g.grid.resize(300, 200);
    g.grid.show();
    // Measured before there are bands, so the later comparison shows that the bar takes its height
    // from the rows.
    const int headerOnly = g.grid.viewport()->geometry().top();
    g.grid.setBands({{"Første", {"A"}, false}, {"Anden", {"B"}, true}});
    QCoreApplication::processEvents();
    auto *bar = g.grid.findChild<QWidget *>("bands");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(g.grid.viewport()->geometry().top(), headerOnly);
    EXPECT_EQ(g.grid.bands().at(1).caption, "Anden");
    g.grid.setBands({});
    QCoreApplication::processEvents();
    // The bar is hidden, not deleted, so the pointer found earlier is still used here.
    EXPECT_FALSE(bar->isVisible());
}
