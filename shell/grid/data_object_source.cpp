/*
 * A table model over a borrowed list of data objects, with one row per object and one attribute
 * path per column. Reads pass from data through DisplayText or Value to GetObjectAttribute, and
 * edits from setData through SetValue to SetObjectAttribute. The selection runs the other way: the
 * view's selected source rows are turned back into objects of the list. SetColumns and SetList
 * reset the model, so views drop their old indexes.
 */
#include "shell/grid/data_object_source.h"

#include "core/dataobjects/data_object.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"

#include <QDateTime>
#include <QLocale>

TDataObjectDataSource::TDataObjectDataSource(grid::GridView *view, QObject *parent)
    : QAbstractTableModel(parent)
    , View(view)
{}

void TDataObjectDataSource::SetColumns(const QStringList &Paths)
{
    beginResetModel();
    paths = Paths;
    endResetModel();
}

void TDataObjectDataSource::SetList(const QList<TDataObject *> *List)
{
    beginResetModel();
    // Just the pointer is kept, so the list must outlive its use here. Objects added to or removed
    // from it later are not announced to the views; calling SetList again resets them.
    list = List;
    endResetModel();
}

// Value and SetValue reach the objects only through this virtual getter and its setter below, so
// an override of the pair sees each cell read and write.
void TDataObjectDataSource::GetObjectAttribute(const QString &Path, TDataObject &Object,
                                               QVariant &Value)
{
    Object.GetAttribute(Path, Value);
}

void TDataObjectDataSource::SetObjectAttribute(const QString &Path, TDataObject &Object,
                                               const QVariant &Value)
{
    Object.SetAttribute(Path, Value);
}

QVariant TDataObjectDataSource::Value(int RecordIndex, int ItemIndex)
{
    // QStringList::value gives an empty path for a column out of range, so the test below covers
    // that case too.
    const QString path = paths.value(ItemIndex);
    if (path.isEmpty() || !list || RecordIndex < 0 || RecordIndex >= list->size())
        return {};
    QVariant value;
    GetObjectAttribute(path, *list->at(RecordIndex), value);
    // Null values and empty strings become an invalid variant, so callers have one kind of empty
    // to test for.
    if (!value.isValid() || value.isNull() ||
        (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    return value;
}

QString TDataObjectDataSource::DisplayText(int RecordIndex, int ItemIndex)
{
    try {
        const QVariant v = Value(RecordIndex, ItemIndex);
        switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().isValid() ? QLocale().toString(v.toDate(), QLocale::ShortFormat)
                                        : QString();
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return {};
            // A time of exactly midnight is taken as a pure date and shown without the time.
            if (dt.time() == QTime(0, 0))
                return QLocale().toString(dt.date(), QLocale::ShortFormat);
            return QLocale().toString(dt, QLocale::ShortFormat);
        }
        case QMetaType::Double:
            // Zero shows as an empty text, while the edit role still returns 0. This holds for
            // doubles; an integer 0 goes to the default case and shows "0".
            return v.toDouble() == 0 ? QString() : QLocale().toString(v.toDouble());
        default:
            return v.toString();
        }
    } catch (const std::exception &) {
        // A getter that throws leaves the cell blank instead of letting the exception out into the
        // view's painting.
        return {};
    }
}

void TDataObjectDataSource::SetValue(int RecordIndex, int ItemIndex, const QVariant &NewValue)
{
    const QString path = paths.value(ItemIndex);
    if (path.isEmpty() || !list || RecordIndex < 0 || RecordIndex >= list->size())
        return;
    SetObjectAttribute(path, *list->at(RecordIndex), NewValue);
}

QList<TDataObject *> TDataObjectDataSource::GetSelectedObjects() const
{
    QList<TDataObject *> selected;
    if (!View || !list)
        return selected;
    for (int row : View->selectedSourceRows()) {
        // Selected rows that the list does not have are skipped, so the result can be shorter than
        // the selection.
        if (row >= 0 && row < list->size())
            selected << list->at(row);
    }
    return selected;
}

TDataObject *TDataObjectDataSource::GetFocusedObject() const
{
    // Focus here means the first selected object, not the view's current cell; null when nothing
    // is selected or the view or list is not set.
    const QList<TDataObject *> selected = GetSelectedObjects();
    return selected.isEmpty() ? nullptr : selected.first();
}

int TDataObjectDataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !list ? 0 : int(list->size());
}

int TDataObjectDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(paths.size());
}

QVariant TDataObjectDataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // data is const by Qt's interface, but Value and DisplayText are not, as they call the
    // non-const virtual getter.
    auto *self = const_cast<TDataObjectDataSource *>(this);
    if (role == Qt::DisplayRole)
        return self->DisplayText(index.row(), index.column());
    if (role == Qt::EditRole)
        return self->Value(index.row(), index.column());
    return {};
}

bool TDataObjectDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || paths.value(index.column()).isEmpty())
        return false;
    SetValue(index.row(), index.column(), value);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TDataObjectDataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !paths.value(index.column()).isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TDataObjectDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The path serves as both the caption and the field name by which the grid finds the column.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == grid::FieldNameRole))
        return paths.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
