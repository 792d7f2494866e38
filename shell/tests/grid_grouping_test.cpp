/*
 * Groups the rows of a small school table by one field and checks that they stay together through
 * sorting, with the group's value drawn once as a spanning cell. A second test covers columns that
 * draw an image for a value, and columns shaded with a stripe colour. Both read the result through
 * the grid, by source row, by view row or by role, over rows that deliberately do not stand in
 * school order.
 */
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QStandardItemModel>

namespace {

// Rows of a school (SKOLE), a class (KLASSE) and a mark (MARK), not in school order.
struct SchoolGrid
{
    SchoolGrid()
    {
        // SKOLE is the second column, so its move to the front when grouped can be seen.
        model.setHorizontalHeaderLabels({"KLASSE", "SKOLE", "MARK"});
        const struct
        {
            const char *klasse, *skole;
            int mark;
        } rows[] = {{"1.A", "Nord", 1},
                    {"2.A", "Syd", 0},
                    {"3.A", "Nord", 2},
                    {"1.S", "Syd", 1},
                    {"4.A", "Nord", 1}};
        for (const auto &r : rows) {
            QList<QStandardItem *> items = {new QStandardItem, new QStandardItem,
                                            new QStandardItem};
            // The row takes ownership of the empty items first; the values are then set through
            // the model with their types.
            model.appendRow(items);
            const int row = model.rowCount() - 1;
            model.setData(model.index(row, 0), QString::fromUtf8(r.klasse), Qt::EditRole);
            model.setData(model.index(row, 1), QString::fromUtf8(r.skole), Qt::EditRole);
            model.setData(model.index(row, 2), r.mark, Qt::EditRole);
        }
        grid.setSourceModel(&model);
    }
    QVariant cell(int row, int column, int role) const
    {
        return grid.gridModel()->data(grid.gridModel()->index(row, column), role);
    }
    QStandardItemModel model;
    grid::GridView grid;
};

} // namespace

TEST(GridGrouping, RowsOfAGroupStandTogetherUnderTheirValueShownOnce)
{
    SchoolGrid g;
    g.grid.setColumns({{"KLASSE", "Klasse"}, {"SKOLE", "Skole"}, {"MARK", "Mærke"}});
    g.grid.setGroupField("SKOLE");

    EXPECT_EQ(g.grid.groupField(), "SKOLE");
    const QList<QList<int>> groups = g.grid.groupedSourceRows();
    ASSERT_EQ(groups.size(), 2);
    // Source rows 0, 2 and 4 are Nord, and 1 and 3 are Syd; grouping orders the schools but keeps
    // the source order within each.
    EXPECT_EQ(groups[0], QList<int>({0, 2, 4})) << "Nord first, its rows in their order";
    EXPECT_EQ(groups[1], QList<int>({1, 3}));
    // Only the visual place changes. The logical index stays 1, which is why rowSpan is asked for
    // column 1.
    EXPECT_EQ(g.grid.horizontalHeader()->logicalIndex(0), 1) << "the group column stands first";
    EXPECT_EQ(g.grid.rowSpan(0, 1), 3) << "one cell for Nord";
    // Syd's cell starts at view row 3, just below Nord's three rows.
    EXPECT_EQ(g.grid.rowSpan(3, 1), 2);
    EXPECT_TRUE(g.grid.groupByBoxVisible());
    EXPECT_EQ(g.grid.findChild<QLabel *>("groupByBox")->text(), "Skole");

    // Sorting by another column keeps the groups together.
    g.grid.sortByField("KLASSE", Qt::AscendingOrder);
    QStringList shown;
    for (int row : g.grid.sourceRowsInViewOrder())
        shown << g.model.index(row, 0).data().toString();
    EXPECT_EQ(shown, QStringList({"1.A", "3.A", "4.A", "1.S", "2.A"}));

    // An empty field name ends the grouping: all rows form one group and the spanning cells are
    // split again.
    g.grid.setGroupField(QString());
    EXPECT_EQ(g.grid.groupedSourceRows().size(), 1);
    EXPECT_EQ(g.grid.rowSpan(0, 1), 1);
}

TEST(GridCells, CheckMarkColumnsShowAnImageForOneAndStripesShadeTheirCells)
{
    SchoolGrid g;
    grid::Column mark("MARK", "Reg");
    // The condition takes exactly 1. Source row 2 holds 2 and gets no image, so a test for
    // non-zero would fail.
    mark.tick = [](const QVariant &v) { return v.toInt() == 1; };
    grid::Column skole("SKOLE", "Skole");
    skole.stripe = QColor(225, 235, 245);
    g.grid.setColumns({{"KLASSE"}, skole, mark});

    const struct
    {
        int row;
        bool image;
    } marks[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const auto &m : marks) {
        const QVariant icon = g.cell(m.row, 2, Qt::DecorationRole);
        EXPECT_EQ(icon.isValid() && !icon.value<QIcon>().isNull(), m.image) << m.row;
        EXPECT_FALSE(g.cell(m.row, 2, Qt::DisplayRole).isValid()) << "no text beside the image";
        EXPECT_FALSE(g.grid.gridModel()
                         ->flags(g.grid.gridModel()->index(m.row, 2))
                         .testFlag(Qt::ItemIsEditable));
    }
    EXPECT_EQ(g.cell(1, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(225, 235, 245));
    // The stripe belongs to SKOLE alone; the neighbouring cell in the same row gets no background.
    EXPECT_FALSE(g.cell(1, 0, Qt::BackgroundRole).isValid());

    // A window's own style comes before the stripe.
    g.grid.gridModel()->setCellStyleHook([](int, const QString &) {
        grid::CellStyle s;
        s.background = Qt::yellow;
        return s;
    });
    EXPECT_EQ(g.cell(1, 1, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
}
