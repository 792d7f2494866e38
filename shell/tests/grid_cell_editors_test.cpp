/*
 * Drives two special kinds of cell through a shown two-row grid: a drop-down cell that refuses
 * text outside its entries, and a text cell that carries a button. Values go in through the grid's
 * model or the column's delegate and are read back from the source model, so both the check and
 * the write are covered. Each test builds its own fixture, so nothing carries over.
 */
#include "shell/grid/cell_editors.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Two rows of a grade field G (a drop-down list) and a text field T (an ellipsis cell).
struct EditorGrid
{
    EditorGrid()
    {
        model.setHorizontalHeaderLabels({"G", "T"});
        for (int r = 0; r < 2; ++r)
            model.appendRow({new QStandardItem("7"), new QStandardItem("tekst")});
        grid::Column g("G", "Karakter");
        // The callback reads entries through this, so the fixture must outlive the grid's use of
        // the column.
        g.dropDownItems = [this] { return entries; };
        g.dropDownRows = 20;
        grid::Column t("T", "Vidnesbyrd");
        t.ellipsisButton = true;
        grid.setSourceModel(&model);
        grid.setColumns({g, t});
        grid.resize(400, 200);
        grid.show();
    }
    QModelIndex index(int row, int column) const { return grid.gridModel()->index(row, column); }

    // Declared before the grid and therefore destroyed after it, so the list and the source model
    // are still there while the grid goes away.
    QStringList entries{"00", "7", "10", "U"};
    QStandardItemModel model;
    grid::GridView grid;
};

} // namespace

TEST(GridCellEditors, ADropDownListCellTakesOnlyItsEntries)
{
    EditorGrid g;
    // Blanks around an entry are trimmed (" U " is stored as U) and an empty text clears the cell,
    // but case counts, and "0" is refused although it begins "00".
    const struct
    {
        QString typed;
        bool taken;
        QString cell;
    } cases[] = {
        {"10", true, "10"}, {" U ", true, "U"}, {"", true, ""},
        {"u", false, "7"},  {"12", false, "7"}, {"0", false, "7"},
    };
    for (const auto &c : cases) {
        // Starting again from 7 makes a refusal visible as the 7 left in place.
        g.model.setData(g.model.index(0, 0), "7");
        EXPECT_EQ(g.grid.gridModel()->setData(g.index(0, 0), c.typed), c.taken)
            << c.typed.toStdString();
        EXPECT_EQ(g.model.index(0, 0).data().toString(), c.cell) << c.typed.toStdString();
    }

    // The editor lists the entries, and what it holds goes to the cell only when it is one.
    g.grid.setCurrentIndex(g.index(1, 0));
    g.grid.edit(g.index(1, 0));
    auto *combo = g.grid.viewport()->findChild<QComboBox *>("dropDownEditor");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    EXPECT_EQ(combo->currentText(), "7");
    combo->setEditText("13");
    g.grid.itemDelegateForColumn(0)->setModelData(combo, g.grid.gridModel(), g.index(1, 0));
    EXPECT_EQ(g.model.index(1, 0).data().toString(), "7");
    combo->setEditText("00");
    g.grid.itemDelegateForColumn(0)->setModelData(combo, g.grid.gridModel(), g.index(1, 0));
    EXPECT_EQ(g.model.index(1, 0).data().toString(), "00");
}

TEST(GridCellEditors, TheEllipsisButtonReportsItsCellAndTheTextStaysReadOnly)
{
    EditorGrid g;
    g.model.item(1, 1)->setEditable(false);
    QSignalSpy clicked(&g.grid, &grid::GridView::ellipsisButtonClicked);
    const QRect cell = g.grid.visualRect(g.index(1, 1));
    // Two pixels in from the corner lies on the text, clear of the button's rectangle.
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 0) << "a click on the text is no button click";
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {},
                      grid::ellipsisButtonRect(cell).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.at(0).at(1).toString(), "T");
    EXPECT_FALSE(g.grid.gridModel()->setData(g.index(1, 1), "ny")) << "the cell is read-only";
    // The mask drops the alpha byte that rgb() carries on top, leaving the 24 colour bits.
    EXPECT_EQ(int(grid::disabledCellColor().rgb() & 0xFFFFFF), 5197647);
}
