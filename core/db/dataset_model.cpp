/*
 * Presents a data set to Qt views without keeping a copy of its rows: each cell is read on
 * request, through a list that maps model columns to data set field indexes. The data set
 * announces a change before it happens and reports it afterwards, and these signals become the
 * model's begin and end calls, so they must arrive in pairs. The column list is rebuilt on open
 * and emptied on close. A cell edit goes back as one complete edit and post.
 */
#include "core/db/dataset_model.h"

#include "core/db/dataset.h"

#include <QLocale>

namespace db {

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , ds(dataSet)
{
    // The reset begun here is ended by either the opened or the closed handler, so views do not
    // read cells while fields and rows are being replaced.
    connect(ds, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds, &DataSet::opened, this, [this] {
        resetColumns();
        endResetModel();
    });
    connect(ds, &DataSet::closed, this, [this] {
        // Without columns rowCount returns 0 as well, so a closed data set shows as an empty
        // table.
        columns.clear();
        endResetModel();
    });
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && !columns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
    });
    connect(ds, &DataSet::aboutToInsertRow, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(ds, &DataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(ds, &DataSet::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(ds, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
    // A data set that was opened before this model existed has already sent its signal, so the
    // columns are filled here.
    resetColumns();
}

void DataSetModel::resetColumns()
{
    columns.clear();
    if (!ds || !ds->active())
        return;
    if (chosen.isEmpty()) {
        for (int i = 0; i < ds->fieldCount(); ++i)
            columns << i;
        return;
    }
    for (const QString &name : chosen) {
        // A chosen name that the data set lacks gets no column, but it stays in the chosen list
        // and is looked up again at the next open.
        const int i = ds->fieldIndex(name);
        if (i >= 0)
            columns << i;
    }
}

void DataSetModel::setFields(const QStringList &fieldNames)
{
    beginResetModel();
    chosen = fieldNames;
    resetColumns();
    endResetModel();
}

void DataSetModel::setCaption(const QString &fieldName, const QString &caption)
{
    captions.insert(fieldName.toUpper(), caption);
    if (!columns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(columns.size()) - 1);
}

int DataSetModel::fieldIndexOfColumn(int column) const
{
    return column >= 0 && column < columns.size() ? columns[column] : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !ds || columns.isEmpty() ? 0 : ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QString DataSetModel::displayText(const QVariant &value)
{
    if (isNullVariant(value))
        return {};
    static const QLocale danish(QLocale::Danish, QLocale::Denmark);
    // Decimal gets its type id at run time, so it cannot be a case label below. Its own text is
    // used rather than a double, which avoids binary rounding: 12.50 becomes 12,50.
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        QString text = value.value<Decimal>().toString();
        return text.replace('.', ',');
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString("dd-MM-yyyy");
    case QMetaType::QDateTime:
        return value.toDateTime().toString("dd-MM-yyyy HH:mm:ss");
    case QMetaType::QTime:
        return value.toTime().toString("HH:mm:ss");
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0,3.
        return danish.toString(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !ds || index.row() >= ds->recordCount() ||
        index.column() >= columns.size())
        return {};
    const QVariant v = ds->value(index.row(), columns[index.column()]);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole: {
        const bool number = v.metaType() == QMetaType::fromType<Decimal>() ||
                            v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Double;
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !ds || index.row() >= ds->recordCount() ||
        index.column() >= columns.size() || ds->isCalculated(columns[index.column()]))
        return false;
    // Editing works on the current row, so the data set's position moves to the edited cell first
    // and stays there afterwards.
    ds->setRecNo(index.row());
    ds->edit();
    try {
        ds->setFieldValue(ds->fieldName(columns[index.column()]), value);
        ds->post();
    } catch (...) {
        // Cancelling ends the edit state before the error travels on. The caller therefore gets an
        // exception for a refused post, and false only for a cell that cannot be edited.
        ds->cancel();
        throw;
    }
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && ds && index.column() < columns.size() &&
        !ds->isCalculated(columns[index.column()]))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !ds || section < 0 ||
        section >= columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = ds->fieldName(columns[section]);
    return captions.value(name.toUpper(), name);
}

} // namespace db
