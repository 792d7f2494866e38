/*
 * Checks how flat rows with ID, PID and CAPTION become a tree, first in TreeModel over an item
 * model, then in TreeList over a data set. The tree is rebuilt as source rows change, and
 * QAbstractItemModelTester runs alongside in fatal mode to stop at an inconsistent index or
 * signal. In TreeList the current record and the focused node follow each other.
 */
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/grid/tree_list.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QStandardItemModel>

using grid::TreeModel;

namespace {

// Appends one row in the order ID, PID, CAPTION. Ids go in as integers, not text, and the model
// takes ownership of the items.
void addNode(QStandardItemModel &m, int id, int pid, const QString &caption)
{
    QList<QStandardItem *> row;
    for (const QVariant &v : {QVariant(id), QVariant(pid), QVariant(caption)}) {
        auto *item = new QStandardItem;
        item->setData(v, Qt::EditRole);
        row << item;
    }
    m.appendRow(row);
}

// The tree as text: captions with their children in brackets.
QString shape(const TreeModel &tree, const QModelIndex &parent = {})
{
    // Children hang under column 0, while the caption is read from column 2 of the same row.
    QStringList parts;
    for (int r = 0; r < tree.rowCount(parent); ++r) {
        const QModelIndex i = tree.index(r, 0, parent);
        QString part = tree.index(r, 2, parent).data().toString();
        if (tree.rowCount(i) > 0)
            part += "[" + shape(tree, i) + "]";
        parts << part;
    }
    return parts.join(",");
}

} // namespace

TEST(TreeModel, BuildsTheTreeFromParentIdsUnderTheRootValue)
{
    QStandardItemModel rows;
    rows.setHorizontalHeaderLabels({"ID", "PID", "CAPTION"});
    addNode(rows, 1, 255, "Klasser");
    addNode(rows, 2, 1, "1.a");
    addNode(rows, 3, 2, "Hold");
    addNode(rows, 4, 255, "Lister");
    addNode(rows, 5, 1, "2.a");
    // A row whose parent does not exist goes to the top level instead of being lost.
    addNode(rows, 6, 77, "Uden forælder");
    // This row and the next name each other as parent. The ring is cut at the first one: Ring A
    // goes to the top level with Ring B under it.
    addNode(rows, 7, 8, "Ring A");
    addNode(rows, 8, 7, "Ring B");

    TreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    tree.setSourceModel(&rows);
    EXPECT_EQ(shape(tree), "Klasser[1.a[Hold],2.a],Lister,Uden forælder,Ring A[Ring B]");
    EXPECT_EQ(tree.sourceRow(tree.indexOfSourceRow(2)), 2);
    EXPECT_EQ(tree.keyText(tree.indexOfSourceRow(2)), "3");

    // Changes of the rows rebuild the tree.
    addNode(rows, 9, 4, "Venteliste");
    EXPECT_EQ(shape(tree),
              "Klasser[1.a[Hold],2.a],Lister[Venteliste],Uden forælder,Ring A[Ring B]");
    // Removing Klasser leaves 1.a and 2.a without a parent, so they move to the top level in row
    // order. The rows shift up by one, which makes 2.a row 3 below.
    rows.removeRow(0);
    EXPECT_EQ(shape(tree), "1.a[Hold],Lister[Venteliste],2.a,Uden forælder,Ring A[Ring B]");
    rows.setData(rows.index(3, 1), 4); // 2.a moves under Lister
    EXPECT_EQ(shape(tree), "1.a[Hold],Lister[2.a,Venteliste],Uden forælder,Ring A[Ring B]");
    rows.setData(rows.index(3, 2), "2.b");
    EXPECT_EQ(shape(tree), "1.a[Hold],Lister[2.b,Venteliste],Uden forælder,Ring A[Ring B]");
}

TEST(TreeList, TheFocusedNodeFollowsTheDataSetAndReloadsKeepOpenNodes)
{
    tests::TestDatabase base;
    base.exec("CREATE TABLE TKATTEST (ID INTEGER, PID INTEGER, CAPTION VARCHAR(100))");
    base.exec("INSERT INTO TKATTEST VALUES (1, 255, 'Klasser')");
    base.exec("INSERT INTO TKATTEST VALUES (2, 1, '0.a')");
    base.exec("INSERT INTO TKATTEST VALUES (3, 255, 'Fremmede skoler')");
    base.exec("INSERT INTO TKATTEST VALUES (4, 3, 'Skole A')");
    db::Transaction read(base.database(), db::Transaction::readParams);
    db::DataSet ds(&base.database(), &read);
    ds.setSelectSQL("SELECT ID, PID, CAPTION FROM TKATTEST ORDER BY ID");
    db::DataSetModel model(&ds);

    grid::TreeList tree;
    tree.setObjectName("cxtCategories");
    tree.setSourceModel(&model);
    tree.setVisibleFields({"CAPTION"});
    QAbstractItemModelTester tester(tree.treeModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    EXPECT_EQ(tree.treeModel()->rowCount(), 2);
    EXPECT_TRUE(tree.isColumnHidden(0));
    EXPECT_FALSE(tree.isColumnHidden(2));

    // Moving the data set also opens the parent, source row 2, so that the focused node can be
    // seen.
    ASSERT_TRUE(ds.locate("CAPTION", "Skole A"));
    EXPECT_EQ(tree.currentSourceRow(), 3);
    EXPECT_TRUE(tree.isExpanded(tree.treeModel()->indexOfSourceRow(2)));

    tree.setCurrentIndex(tree.treeModel()->indexOfSourceRow(1));
    EXPECT_EQ(ds.fieldByName("CAPTION").asString(), "0.a");

    // Leaves only Klasser open, so the reload has one open and one closed node to keep.
    tree.collapseAll();
    tree.expand(tree.treeModel()->indexOfSourceRow(0));
    ds.reopen();
    EXPECT_TRUE(tree.isExpanded(tree.treeModel()->indexOfSourceRow(0)));
    EXPECT_FALSE(tree.isExpanded(tree.treeModel()->indexOfSourceRow(2)));
}
