/*
 * Shows a TreeModel in a tree view and keeps its focus, open nodes and column order in step with
 * the source. The focus travels both ways: currentChanged moves the data set to the focused node's
 * row, and the data set's own signal comes back through followDataSet, with the syncing flag
 * stopping the echo. Around a model reset the open nodes are remembered by key text, since row
 * numbers may differ afterwards, and are opened again once the tree is rebuilt.
 */
#include "shell/grid/tree_list.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/grid/grid_model.h"

#include <QHeaderView>

namespace grid {

TreeList::TreeList(QWidget *parent)
    : QTreeView(parent)
    , tree(new TreeModel(this))
{
    // Set before the connects below, so the view's own reset handling, connected first, has
    // already forgotten its open nodes when the modelReset handler opens them again.
    setModel(tree);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(tree, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A data set reopens through an empty model; the open nodes are those before it.
        if (tree->rowCount() == 0)
            return;
        expandedKeys.clear();
        std::vector<QModelIndex> stack;
        for (int r = 0; r < tree->rowCount(); ++r)
            stack.push_back(tree->index(r, 0));
        while (!stack.empty()) {
            const QModelIndex i = stack.back();
            stack.pop_back();
            // Nothing below a closed node is visited, so an open node inside a closed branch is
            // not remembered.
            if (!isExpanded(i))
                continue;
            expandedKeys.insert(tree->keyText(i));
            for (int c = 0; c < tree->rowCount(i); ++c)
                stack.push_back(tree->index(c, 0, i));
        }
    });
    connect(tree, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        if (!expandedKeys.isEmpty() && tree->sourceModel()) {
            for (int r = 0; r < tree->sourceModel()->rowCount(); ++r) {
                const QModelIndex i = tree->indexOfSourceRow(r);
                if (expandedKeys.contains(tree->keyText(i)))
                    expand(i);
            }
        }
        if (auto *dsm = qobject_cast<db::DataSetModel *>(tree->sourceModel());
            dsm && dsm->dataSet() && dsm->dataSet()->active())
            followDataSet(dsm->dataSet()->recNo());
    });
}

void TreeList::setSourceModel(QAbstractItemModel *model)
{
    // Without this the tree would go on following the row of the previous data set.
    for (const auto &c : std::as_const(dataSetConnections))
        disconnect(c);
    dataSetConnections.clear();
    tree->setSourceModel(model);
    if (auto *dsm = qobject_cast<db::DataSetModel *>(model); dsm && dsm->dataSet())
        dataSetConnections << connect(dsm->dataSet(), &db::DataSet::currentChanged, this,
                                      &TreeList::followDataSet);
    applyColumns();
}

void TreeList::setVisibleFields(const QStringList &fields)
{
    visibleFields = fields;
    applyColumns();
}

void TreeList::applyColumns()
{
    const int n = tree->columnCount();
    if (n == 0 || visibleFields.isEmpty())
        return;
    QHeaderView *h = header();
    for (int c = 0; c < n; ++c)
        setColumnHidden(c, true);
    int target = 0;
    // Moves the wanted columns to the front in list order. With columns ID, PID, NAME and fields
    // NAME, ID, NAME goes to position 0 and ID to 1, while PID stays hidden behind them. An
    // unknown field is skipped and uses up no position.
    for (const QString &field : std::as_const(visibleFields)) {
        const int logical = tree->sourceColumnOf(field);
        if (logical < 0)
            continue;
        setColumnHidden(logical, false);
        h->moveSection(h->visualIndex(logical), target++);
    }
    // The first visible column carries the branches.
    setTreePosition(h->logicalIndex(0));
    h->setVisible(visibleFields.size() > 1);
}

int TreeList::currentSourceRow() const
{
    return tree->sourceRow(currentIndex());
}

void TreeList::setCurrentSourceRow(int row)
{
    const QModelIndex index = tree->indexOfSourceRow(row);
    if (!index.isValid())
        return;
    // Opens the ancestors, as a node inside a closed branch could not be scrolled to.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void TreeList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    const int row = tree->sourceRow(current);
    // A move between columns of one row is no row change. Losing the focus gives row -1, which is
    // reported but does not move the data set.
    if (row == tree->sourceRow(previous))
        return;
    if (!syncing && row >= 0) {
        if (auto *dsm = qobject_cast<db::DataSetModel *>(tree->sourceModel());
            dsm && dsm->dataSet() && dsm->dataSet()->active()) {
            syncing = true;
            dsm->dataSet()->setRecNo(row);
            syncing = false;
        }
    }
    Q_EMIT currentSourceRowChanged(row);
}

void TreeList::followDataSet(int row)
{
    if (syncing || row < 0 || row == currentSourceRow())
        return;
    // With the flag set, currentChanged still emits its signal but does not call setRecNo again.
    syncing = true;
    setCurrentSourceRow(row);
    syncing = false;
}

} // namespace grid
