/*
 * Holds a grid's rows in memory as a Qt table model whose columns are named fields. Field names
 * are stored in upper case and looked up that way, and a row holds one QVariant per field. Program
 * code fills cells through setValue, which signals only dataChanged, while the user's edits come
 * through setData, which also signals edited. setFields has to come before appendRow, because a
 * row takes its width from the fields known at that moment.
 */
#include "absence/fravaer_tabel.h"

#include "shell/grid/grid_model.h"

namespace absence {

TFravaerTabel::TFravaerTabel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void TFravaerTabel::setFields(const QStringList &fields)
{
    beginResetModel();
    names.clear();
    for (const QString &f : fields)
        names.append(f.toUpper());
    data_.clear();
    endResetModel();
}

int TFravaerTabel::appendRow()
{
    const int row = rows();
    beginInsertRows({}, row, row);
    // The new row starts with a null value per field. setFields drops the rows whenever the fields
    // change, so row width and field count stay equal.
    data_.append(QVector<QVariant>(names.size()));
    endInsertRows();
    return row;
}

void TFravaerTabel::clearRows()
{
    beginResetModel();
    data_.clear();
    endResetModel();
}

QVariant TFravaerTabel::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (row < 0 || row >= rows() || c < 0)
        return {};
    return data_[row][c];
}

void TFravaerTabel::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (row < 0 || row >= rows() || c < 0)
        return;
    data_[row][c] = value;
    emit dataChanged(index(row, c), index(row, c));
}

int TFravaerTabel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
}

int TFravaerTabel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(names.size());
}

QVariant TFravaerTabel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows() || index.column() >= names.size())
        return {};
    const QVariant &v = data_[index.row()][index.column()];
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::DisplayRole)
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    return {};
}

QVariant TFravaerTabel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= names.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == grid::FieldNameRole)
        return names.at(section);
    return {};
}

Qt::ItemFlags TFravaerTabel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The names are upper case and setEditableFields keeps its set as given, so a field is
    // editable only when it is listed in upper case.
    if (index.isValid() && editable.contains(names.value(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TFravaerTabel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The value is stored before the signals go out, so a slot on edited already finds it in the
    // table.
    data_[index.row()][index.column()] = value;
    emit dataChanged(index, index);
    emit edited(index.row(), names.at(index.column()));
    return true;
}

} // namespace absence
