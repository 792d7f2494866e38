// The grid's grouping by a field.

#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"

#include <QHeaderView>
#include <QLabel>

namespace grid {

// Grouping is done by the sort: lessThan compares the group field first, so the order must be
// worked out again when the field changes.
void GridModel::setGroupField(const QString &field)
{
    groupBy = field;
    if (sourceModel())
        invalidate();
}

int GridModel::compareGroup(int leftSourceRow, int rightSourceRow) const
{
    // A field without a column makes all rows equal here, which leaves the order to the sort
    // column.
    const int column = sourceColumnOf(groupBy);
    if (column < 0 || !sourceModel())
        return 0;
    const QVariant l =
        sourceModel()->data(sourceModel()->index(leftSourceRow, column), Qt::EditRole);
    const QVariant r =
        sourceModel()->data(sourceModel()->index(rightSourceRow, column), Qt::EditRole);
    if (compare)
        return compare(l, r, groupBy);
    // Used when no compare hook is set; values that cannot be ordered count as equal.
    const int c = QVariant::compare(l, r) == QPartialOrdering::Less      ? -1
                  : QVariant::compare(l, r) == QPartialOrdering::Greater ? 1
                                                                         : 0;
    return c;
}

void GridView::setGroupField(const QString &field)
{
    QList<Column> cols = proxy->columns();
    for (Column &c : cols) {
        // Undoes the merging of the previous group column, so this must run before the proxy gets
        // the new field. Columns merged by another field keep their setting.
        if (c.mergeBy.compare(proxy->groupField(), Qt::CaseInsensitive) == 0 &&
            c.field.compare(proxy->groupField(), Qt::CaseInsensitive) == 0)
            c.mergeBy.clear();
        if (!field.isEmpty() && c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.mergeBy = c.field;
    }
    proxy->setGroupField(field);
    setColumns(cols);

    auto *box = qobject_cast<QLabel *>(groupBox);
    const int logical = field.isEmpty() ? -1 : proxy->sourceColumnOf(field);
    if (logical >= 0) {
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), 0);
        const QString caption = proxy->headerData(logical, Qt::Horizontal).toString();
        if (box)
            box->setText(caption);
        // A proxy without a sort column keeps the source order and never calls lessThan, so the
        // rows would not be gathered by group.
        if (proxy->sortColumn() < 0)
            proxy->sort(logical, Qt::AscendingOrder);
        setGroupByBoxVisible(true);
    } else if (box) {
        box->setText(QStringLiteral("Træk en kolonneoverskrift hertil for at gruppere efter den "
                                    "kolonne"));
    }
    updateMergedCells();
}

// Starts a new list whenever the value differs from the row before, so it relies on the sort: A,
// A, B gives two lists, but A, B, A gives three. Without a group column all rows land in one list;
// an empty grid gives none.
QList<QList<int>> GridView::groupedSourceRows() const
{
    QList<QList<int>> groups;
    const int column = proxy->sourceColumnOf(proxy->groupField());
    QVariant previous;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex source = proxy->mapToSource(proxy->index(row, 0));
        const QVariant value =
            column < 0 ? QVariant()
                       : proxy->sourceModel()->index(source.row(), column).data(Qt::EditRole);
        if (groups.isEmpty() || (column >= 0 && value != previous))
            groups.append(QList<int>());
        groups.last().append(source.row());
        previous = value;
    }
    return groups;
}

} // namespace grid
