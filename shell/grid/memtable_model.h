#pragma once

#include "core/memtable/memtable.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace memtable {

// The shown rows of a memory table as a table for grids: one column per field, named by the
// field (grid::FieldNameRole), the value as edit role and its text as display role. Editing a cell
// edits and posts that row.
class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MemTableModel(MemTable *table, QObject *parent = nullptr);
    MemTable *table() const { return mt; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QPointer<MemTable> mt;
    int columns = 0; // kept so that a reset reports the old shape until it ends
};

} // namespace memtable
