/*
 * Turns a MemTable's notifications into the begin and end calls of a Qt table model and reads
 * cells straight from the table by row and column. Of the table's shape, the column count is
 * cached here while the row count is asked live. An edit from a view moves the table's current
 * record to that row and posts it there; setData emits no dataChanged itself, so views hear of the
 * change through the table's rowChanged signal.
 */
#include "shell/grid/memtable_model.h"

#include "core/db/dataset_model.h"
#include "core/db/decimal.h"
#include "core/memtable/memtable.h"
#include "shell/grid/grid_model.h"

#include <stdexcept>

namespace memtable {

MemTableModel::MemTableModel(MemTable *table, QObject *parent)
    : QAbstractTableModel(parent)
    , mt(table)
{
    columns = mt->active() ? mt->fieldCount() : 0;
    connect(mt, &MemTable::aboutToReset, this, [this] { beginResetModel(); });
    // The new column count is taken before endResetModel, because views ask for the shape as soon
    // as the reset ends.
    connect(mt, &MemTable::reset, this, [this] {
        columns = mt->active() ? mt->fieldCount() : 0;
        endResetModel();
    });
    // A negative row or a table without columns has no valid index range to report.
    connect(mt, &MemTable::rowChanged, this, [this](int row) {
        if (row >= 0 && columns > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columns - 1));
    });
    connect(mt, &MemTable::aboutToInsertRow, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(mt, &MemTable::rowInserted, this, [this] { endInsertRows(); });
    connect(mt, &MemTable::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(mt, &MemTable::rowRemoved, this, [this] { endRemoveRows(); });
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !mt || columns == 0 ? 0 : mt->recordCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !mt || index.row() >= mt->recordCount() || index.column() >= columns)
        return {};
    const QVariant v = mt->value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return db::DataSetModel::displayText(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole: {
        // A plain int is not in this list and keeps the view's default alignment.
        const bool number = v.metaType() == QMetaType::fromType<db::Decimal>() ||
                            v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !mt || section < 0 || section >= columns ||
        (role != Qt::DisplayRole && role != grid::FieldNameRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return mt->fieldName(section);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && mt && !(mt->hasRecordId() && index.column() == 0))
        f |= Qt::ItemIsEditable;
    return f;
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Outside the Browse state the edit is refused, so it does not move the record under work
    // already begun on the table.
    if (role != Qt::EditRole || !index.isValid() || !mt || mt->state() != MemTable::State::Browse ||
        index.row() >= mt->recordCount())
        return false;
    mt->setRecNo(index.row());
    mt->edit();
    try {
        mt->setFieldValue(index.column(), value);
        mt->post();
    } catch (const std::exception &) {
        // A value the table rejects ends as a cancelled edit and a false return, so no exception
        // passes into the calling view.
        mt->cancel();
        return false;
    }
    return true;
}

} // namespace memtable
