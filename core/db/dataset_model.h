#pragma once

#include "core/db/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

class DataSet;

// The rows of a data set as a table for grids: one column per field (or the fields chosen), the
// field's value as edit role and its text as display role. Follows the data set's changes.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    // The fields shown, in order; empty shows every field of the data set.
    void setFields(const QStringList &fieldNames);
    void setCaption(const QString &fieldName, const QString &caption);
    DataSet *dataSet() const { return ds; }
    int fieldIndexOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // An edit in a grid (a check box, a lookup) goes into the row and is posted at once.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The display text of a value: dates as dd-MM-yyyy, amounts with a decimal comma.
    static QString displayText(const QVariant &value);

private:
    void resetColumns();

    QPointer<DataSet> ds;
    QStringList chosen;
    QList<int> columns; // data set field index per model column
    QHash<QString, QString> captions;
};

} // namespace db
