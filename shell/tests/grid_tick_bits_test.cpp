/*
 * Checks columns that show a number as a tick or as a set of boxes, one box for one bit, and a
 * hook that highlights whole rows. A small helper builds the source model from pairs of numbers,
 * and the grid is laid over it. Ticks and highlights are read as roles from the grid's model,
 * while toggled bits are read from the source, where the new number must land.
 */
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QStandardItemModel>

namespace {

// A model whose header texts name the fields: VAL for the tick, BITS for the boxes.
std::unique_ptr<QStandardItemModel> model(const QList<std::pair<int, int>> &rows)
{
    // The caller owns the model and must keep it longer than the grid that reads it.
    auto m = std::make_unique<QStandardItemModel>(int(rows.size()), 2);
    m->setHorizontalHeaderLabels({"VAL", "BITS"});
    for (int r = 0; r < rows.size(); ++r) {
        m->setData(m->index(r, 0), rows[r].first, Qt::EditRole);
        m->setData(m->index(r, 1), rows[r].second, Qt::EditRole);
    }
    return m;
}

} // namespace

TEST(GridTickAndBitColumns, TickColumnsShowTheTickAndNoTextWhereTheConditionHolds)
{
    auto m = model({{1, 0}, {0, 0}, {2, 0}});
    grid::GridView g;
    g.setSourceModel(m.get());
    grid::Column tick("VAL", "T");
    // Exactly 1 gets the tick; the 2 in the last row does not, so this is no test for non-zero.
    tick.tick = [](const QVariant &v) { return v.toInt() == 1; };
    g.setColumns({tick, grid::Column("BITS")});
    QAbstractItemModelTester tester(g.gridModel());
    const bool expected[] = {true, false, false};
    for (int r = 0; r < 3; ++r) {
        const QModelIndex i = g.gridModel()->index(r, 0);
        EXPECT_EQ(g.gridModel()->data(i, Qt::DecorationRole).isValid(), expected[r]) << r;
        EXPECT_TRUE(g.gridModel()->data(i, Qt::DisplayRole).toString().isEmpty()) << r;
    }
}

TEST(GridTickAndBitColumns, BitBoxesToggleOneBitAndTheRuleHasTheLastWord)
{
    // A click flips the bit with value 1 << bit: stored 1 with bit 1 gives 3. With the rule on,
    // that 3 becomes 2, since box 0 was the one set; stored 2 with bit 0 also proposes 3 and
    // becomes 1. Stored 2 with bit 1 gives 0, which passes unchanged.
    const struct
    {
        int stored, bit;
        bool rule;
        int expected;
    } cases[] = {
        {0, 0, false, 1}, {1, 0, false, 0}, {1, 1, false, 3},
        {1, 1, true, 2},  {2, 0, true, 1},  {2, 1, true, 0},
    };
    for (const auto &c : cases) {
        auto m = model({{0, c.stored}});
        grid::GridView g;
        g.setSourceModel(m.get());
        grid::Column boxes("BITS", "Computerbrug");
        boxes.bitBoxes = {"Egen", "Skolens"};
        if (c.rule)
            boxes.bitRule = [](int stored, int proposed) {
                // When both boxes would be ticked, the old one gives way to the new, so at most
                // one stays ticked. Other proposals pass as they are.
                return proposed == 3 ? ((stored & 1) ? 2 : 1) : proposed;
            };
        g.setColumns({grid::Column("VAL"), boxes});
        g.toggleBit(0, "BITS", c.bit);
        EXPECT_EQ(m->data(m->index(0, 1), Qt::EditRole).toInt(), c.expected)
            << c.stored << " bit " << c.bit << " rule " << c.rule;
    }
}

TEST(GridTickAndBitColumns, ARowHighlightStylesEveryCellOfTheRowsThatMeetIt)
{
    auto m = model({{1, 0}, {0, 0}});
    grid::GridView g;
    g.setSourceModel(m.get());
    g.setColumns({grid::Column("VAL"), grid::Column("BITS")});
    g.gridModel()->setCellStyleHook(grid::rowHighlight(
        [&](int row) { return m->data(m->index(row, 0)).toInt() == 1; }, {false, Qt::green, {}}));
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(
            g.gridModel()->data(g.gridModel()->index(0, c), Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::green));
        // The second row holds 0, and a row that fails the condition gets no background at all
        // rather than a default colour.
        EXPECT_FALSE(g.gridModel()->data(g.gridModel()->index(1, c), Qt::BackgroundRole).isValid());
    }
}
