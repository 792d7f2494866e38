#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class TDataObject;
namespace grid {
class GridView;
}

// Lets a grid show and edit a list of data objects: each column names the attribute path it
// shows, and edits go through the objects' setters, so their unit of work sees them. Neither the
// list nor its objects are owned.
class TDataObjectDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TDataObjectDataSource(grid::GridView *View = nullptr, QObject *parent = nullptr);

    // One attribute path per column; an empty path shows nothing and ignores edits.
    void SetColumns(const QStringList &Paths);
    QStringList Columns() const { return paths; }
    void SetList(const QList<TDataObject *> *List);
    const QList<TDataObject *> *GetList() const { return list; }

    virtual void GetObjectAttribute(const QString &Path, TDataObject &Object, QVariant &Value);
    virtual void SetObjectAttribute(const QString &Path, TDataObject &Object,
                                    const QVariant &Value);

    // The cell's value: invalid for a column without a path and for an empty value.
    QVariant Value(int RecordIndex, int ItemIndex);
    QString DisplayText(int RecordIndex, int ItemIndex);
    void SetValue(int RecordIndex, int ItemIndex, const QVariant &Value);

    // The objects behind the grid's selected rows, in the order of the selection.
    QList<TDataObject *> GetSelectedObjects() const;
    TDataObject *GetFocusedObject() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    grid::GridView *View;

private:
    const QList<TDataObject *> *list = nullptr;
    QStringList paths;
};
