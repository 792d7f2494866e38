/*
 * Takes one in-memory table through filtering, searching, editing, cancelling, posting, deleting
 * and appending, with a Qt item model and a grid stacked on top of it. After a step the table, the
 * model or the grid is asked for its rows, so a change that does not travel between the layers
 * shows up. The steps share one table and build on each other: the Dorte row posted as 2b early on
 * is still 2b when the filter is cleared.
 */
#include "core/memtable/json_memtable.h"
#include "core/tests/memtable_helpers.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

using memtable::MemTable;
using tests::column;
using tests::parse;

TEST(MemTable, FiltersLocateEditsAndTheGrid)
{
    MemTable table(true);
    TJSONUtil::JsonToDataset(parse(R"([{"NAVN":"Åse","KLASSE":"1a"},{"NAVN":"Bo","KLASSE":"2b"},
                                      {"NAVN":"Cy","KLASSE":"1a"},{"NAVN":"Dorte","KLASSE":"1a"}])")
                                 .get(),
                             table, TJSONTooLong::Refuse);
    memtable::MemTableModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid::GridView view;
    view.setSourceModel(&model);
    view.setColumns({{"RecId", "", "", false}, {"NAVN", "Navn"}, {"KLASSE", "Klasse"}});
    view.setKeyField("RecId");

    table.setFilter(
        [](const MemTable::Record &r) { return r.value("KLASSE").toString() == u"1a"; });
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(view.displayText(1, view.columnOfField("NAVN")), "Cy");

    // The lower-case field name and the partial "dor" still find Dorte, who was loaded fourth and
    // so has RecId 4.
    EXPECT_TRUE(table.locate("navn", QVariant("dor"), {true, true}));
    EXPECT_EQ(table.fieldValue("RecId"), QVariant(qint64(4)));
    EXPECT_FALSE(table.locate("NAVN", QVariant("Bo"))); // filtered away
    // Rows are counted among those the filter lets through: Åse 0, Cy 1, Dorte 2.
    EXPECT_EQ(view.currentSourceRow(), 2);              // the grid follows the table
    view.setCurrentSourceRow(1);
    EXPECT_EQ(table.fieldValue("NAVN"), QVariant("Cy")); // and the table the grid
    view.setCurrentSourceRow(2);
    EXPECT_EQ(table.fieldValue("NAVN"), QVariant("Dorte"));

    // An edit the filter no longer lets through hides the row; a cancel leaves the row alone.
    table.edit();
    table.setFieldValue("KLASSE", "2b");
    table.cancel();
    EXPECT_EQ(table.recordCount(), 3);
    table.edit();
    table.setFieldValue("KLASSE", "2b");
    table.post();
    EXPECT_EQ(column(table, "NAVN"), QStringList({"Åse", "Cy"}));
    EXPECT_EQ(model.rowCount(), 2);

    // Editing through the grid's model posts the row.
    EXPECT_TRUE(model.setData(model.index(1, 1), "Cyril"));
    EXPECT_EQ(view.value(1, "NAVN"), QVariant("Cyril"));

    table.clearFilter();
    EXPECT_EQ(column(table, "KLASSE"), QStringList({"1a", "2b", "1a", "2b"}));
    table.first();
    table.deleteRecord();
    table.append();
    table.setFieldValue("NAVN", "Eva");
    table.post();
    EXPECT_EQ(column(table, "NAVN"), QStringList({"Bo", "Cyril", "Dorte", "Eva"}));
    // The deleted row's RecId 1 is not given out again; Eva gets the next number, 5.
    EXPECT_EQ(column(table, "RecId"), QStringList({"2", "3", "4", "5"}));
    EXPECT_EQ(model.rowCount(), 4);
}
