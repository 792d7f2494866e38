/*
 * Builds a tree over a flat item model by matching each row's parent value with the key of another
 * row. The links live in nodes, indexed by source row, and the internal id of an index is that
 * same source row, so lookups in both directions need no search. Structural changes of the source
 * or of the key, parent and root settings run through a model reset with a full rebuild in it;
 * other data changes are passed on row by row. Cell values are not copied but read from the source
 * when asked for.
 */
#include "shell/grid/tree_model.h"

#include "core/db/value.h"
#include "shell/grid/grid_model.h"

namespace grid {

TreeModel::TreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{}

// Applies a change of settings or source between beginResetModel and endResetModel. The rebuild
// comes after the change and before the end, so views read the finished tree when they ask again.
void TreeModel::resetAround(const std::function<void()> &change)
{
    beginResetModel();
    change();
    rebuild();
    endResetModel();
}

void TreeModel::setSourceModel(QAbstractItemModel *model)
{
    resetAround([&] {
        for (const auto &c : std::as_const(connections))
            disconnect(c);
        connections.clear();
        source = model;
        // With no model the lambda ends here, and the rebuild that follows leaves an empty tree.
        if (!model)
            return;
        // Any change of rows may move nodes between parents, so every change rebuilds the tree.
        const auto begin = [this] {
            // The flag keeps a second announcement, arriving before the first change has ended,
            // from opening another reset.
            if (!resetting) {
                resetting = true;
                beginResetModel();
            }
        };
        const auto end = [this] {
            rebuild();
            if (resetting) {
                resetting = false;
                endResetModel();
            }
        };
        connections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, begin)
                    << connect(model, &QAbstractItemModel::modelReset, this, end)
                    << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin)
                    << connect(model, &QAbstractItemModel::rowsInserted, this, end)
                    << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin)
                    << connect(model, &QAbstractItemModel::rowsRemoved, this, end)
                    << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, begin)
                    << connect(model, &QAbstractItemModel::rowsMoved, this, end)
                    << connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, begin)
                    << connect(model, &QAbstractItemModel::columnsInserted, this, end)
                    << connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin)
                    << connect(model, &QAbstractItemModel::columnsRemoved, this, end)
                    << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, begin)
                    << connect(model, &QAbstractItemModel::layoutChanged, this, end);
        connections << connect(model, &QAbstractItemModel::dataChanged, this,
                               [this](const QModelIndex &tl, const QModelIndex &br) {
                                   const int k = sourceColumnOf(keyField);
                                   const int p = sourceColumnOf(parentField);
                                   // A missing field gives column -1, which lies in no changed
                                   // range. With the key in column 0 and the parent in column 1, a
                                   // change of columns 1 to 2 resets the tree, while one of
                                   // columns 2 to 3 does not.
                                   const bool structural = (k >= tl.column() && k <= br.column()) ||
                                                           (p >= tl.column() && p <= br.column());
                                   if (structural) {
                                       resetAround([] {});
                                       return;
                                   }
                                   // Neighbouring source rows may have different parents and so
                                   // form no single range in the tree; each row is therefore
                                   // reported by itself.
                                   for (int r = tl.row(); r <= br.row(); ++r)
                                       Q_EMIT dataChanged(indexOfSourceRow(r, tl.column()),
                                                          indexOfSourceRow(r, br.column()));
                               });
        connections << connect(model, &QAbstractItemModel::headerDataChanged, this,
                               &QAbstractItemModel::headerDataChanged);
    });
}

void TreeModel::setKeyField(const QString &field)
{
    resetAround([&] { keyField = field; });
}

void TreeModel::setParentField(const QString &field)
{
    resetAround([&] { parentField = field; });
}

void TreeModel::setRootValue(const QVariant &value)
{
    resetAround([&] { rootValue = value; });
}

void TreeModel::setCaption(const QString &field, const QString &caption)
{
    // Stored in upper case to match the lookup in headerData, so the case of the field name does
    // not matter.
    captions.insert(field.toUpper(), caption);
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TreeModel::sourceColumnOf(const QString &field) const
{
    if (!source)
        return -1;
    for (int c = 0; c < source->columnCount(); ++c) {
        if (fieldNameOf(source, c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Computes the tree in four passes: keys to rows, parent values to parent rows, breaking of
// cycles, and the lists of children. A missing key or parent column gives a flat list, with every
// row at the top.
void TreeModel::rebuild()
{
    nodes.clear();
    topLevel.clear();
    if (!source)
        return;
    const int n = source->rowCount();
    const int keyColumn = sourceColumnOf(keyField);
    const int parentColumn = sourceColumnOf(parentField);
    nodes.resize(size_t(n));
    QHash<QString, int> rowOfKey;
    for (int r = 0; r < n; ++r) {
        nodes[size_t(r)].sourceRow = r;
        if (keyColumn >= 0) {
            const QVariant k = source->data(source->index(r, keyColumn), Qt::EditRole);
            // The first row with a key wins, so children of a duplicated key gather under that
            // row. Keys are compared as text, so a number 5 and the text 5 match.
            if (!db::isNullVariant(k) && !rowOfKey.contains(k.toString()))
                rowOfKey.insert(k.toString(), r);
        }
    }
    std::vector<int> parentOf(size_t(n), -1);
    for (int r = 0; r < n; ++r) {
        if (parentColumn < 0)
            break;
        const QVariant p = source->data(source->index(r, parentColumn), Qt::EditRole);
        if (db::isNullVariant(p) || p.toString() == rootValue.toString())
            continue;
        // A parent value that no row has as its key gives -1, which puts the row at the top level.
        const int parentRow = rowOfKey.value(p.toString(), -1);
        // A row naming itself as its parent also stays at the top level.
        if (parentRow != r)
            parentOf[size_t(r)] = parentRow;
    }
    // A row whose chain of parents never reaches the top would be unreachable: put it there.
    std::vector<int> state(size_t(n), 0); // 0 unknown, 1 on the current path, 2 reaches the top
    // Follows the parents from each row not yet settled. If rows 0, 1 and 2 have parents 1, 2 and
    // 0, the walk from 0 returns to 0 in state 1; row 0 then loses its parent, row 2 stays under 0
    // and row 1 under 2. Marking the path 2 afterwards means no row is walked twice, and state 1
    // can only mean the current path.
    for (int r = 0; r < n; ++r) {
        std::vector<int> path;
        int at = r;
        while (at >= 0 && state[size_t(at)] == 0) {
            state[size_t(at)] = 1;
            path.push_back(at);
            at = parentOf[size_t(at)];
        }
        if (at >= 0 && state[size_t(at)] == 1)
            parentOf[size_t(at)] = -1; // break the cycle where it closed
        for (const int p : path)
            state[size_t(p)] = 2;
    }
    // Going in source order keeps siblings in that order. rowInParent is the position in the
    // sibling list and must agree with it, because parent and indexOfSourceRow build their indexes
    // from it.
    for (int r = 0; r < n; ++r) {
        Node &node = nodes[size_t(r)];
        node.parent = parentOf[size_t(r)];
        std::vector<int> &siblings =
            node.parent < 0 ? topLevel : nodes[size_t(node.parent)].children;
        node.rowInParent = int(siblings.size());
        siblings.push_back(r);
    }
}

// The key as text identifies a node across rebuilds, where its row number may change. It is empty
// for an invalid index or without a key column.
QString TreeModel::keyText(const QModelIndex &index) const
{
    const int row = sourceRow(index);
    const int column = sourceColumnOf(keyField);
    if (row < 0 || column < 0)
        return {};
    return source->data(source->index(row, column), Qt::EditRole).toString();
}

int TreeModel::sourceRow(const QModelIndex &index) const
{
    // An index whose id lies beyond the present nodes, as after a rebuild with fewer rows, gives
    // -1.
    if (!index.isValid() || index.internalId() >= nodes.size())
        return -1;
    return nodes[index.internalId()].sourceRow;
}

QModelIndex TreeModel::indexOfSourceRow(int row, int column) const
{
    if (row < 0 || size_t(row) >= nodes.size())
        return {};
    // The row of the index counts among siblings, while the id carries the source row: source row
    // 7 as the third child of its parent becomes row 2 with id 7.
    return createIndex(nodes[size_t(row)].rowInParent, column, quintptr(row));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    const std::vector<int> *siblings = &topLevel;
    if (parent.isValid()) {
        // Children hang under column 0 only, as Qt's tree views expect; rowCount follows the same
        // rule.
        if (parent.column() != 0 || parent.internalId() >= nodes.size())
            return {};
        siblings = &nodes[parent.internalId()].children;
    }
    if (size_t(row) >= siblings->size())
        return {};
    return createIndex(row, column, quintptr((*siblings)[size_t(row)]));
}

QModelIndex TreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() >= nodes.size())
        return {};
    const int p = nodes[child.internalId()].parent;
    if (p < 0)
        return {};
    // Uses column 0 whatever the child's column, so that siblings in different columns report an
    // equal parent.
    return createIndex(nodes[size_t(p)].rowInParent, 0, quintptr(p));
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(topLevel.size());
    if (parent.column() != 0 || parent.internalId() >= nodes.size())
        return 0;
    return int(nodes[parent.internalId()].children.size());
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return source ? source->columnCount() : 0;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    const int row = sourceRow(index);
    if (row < 0 || !source)
        return {};
    return source->data(source->index(row, index.column()), role);
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!source)
        return {};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // A caption set here takes precedence over the source's own header text; other roles and
        // the vertical header go straight to the source.
        const auto it = captions.constFind(fieldNameOf(source, section).toUpper());
        if (it != captions.constEnd())
            return *it;
    }
    return source->headerData(section, orientation, role);
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The source's own flags are not consulted, so nodes are not editable even where the source
    // allows it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace grid
