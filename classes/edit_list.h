#pragma once

#include "core/db/dataset_model.h"

#include <functional>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

namespace grid {
class GridView;
}

// The rows of a list edited in place: the fields named editable may be edited on the rows the
// window allows, and each edit goes to the window's handler, which posts it its own way (checks,
// id, transaction) and tells whether it was taken.
class TListeModel : public db::DataSetModel
{
    Q_OBJECT

public:
    using Gem = std::function<bool(int row, const QString &field, const QVariant &value)>;

    TListeModel(db::DataSet *dataSet, QObject *parent = nullptr);

    void setRedigerbareFelter(const QStringList &fields);
    void setKanRette(std::function<bool(int row)> kanRette) { canEdit = std::move(kanRette); }
    void setGem(Gem gem) { save = std::move(gem); }
    // A row's background (an invalid colour keeps the grid's own).
    void setBaggrund(std::function<QColor(int row)> baggrund) { background = std::move(baggrund); }

    // Whether the last edit given to setData was refused by the handler (not merely unchanged).
    bool lastRefused() const { return refused; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isEditable(const QModelIndex &index) const;

    QSet<QString> editable; // upper-case field names
    std::function<bool(int)> canEdit;
    Gem save;
    std::function<QColor(int)> background;
    bool refused = false;
};

// The editors of such a list: texts no longer than their columns, whole numbers in year columns,
// and a column drawn as a "Ret" button whose click is reported with the row of the model.
class TListeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TListeDelegate(grid::GridView *view);

    void setMaksLaengde(const QString &field, int length);
    void setHeltalsFelt(const QString &field);
    void setKnapFelt(const QString &field, const QString &caption);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void knapKlikket(int sourceRow);

private:
    QString fieldOf(const QModelIndex &index) const;

    grid::GridView *view;
    QHash<QString, int> maxLengths; // by upper-case field
    QSet<QString> integers;
    QString buttonField;
    QString buttonCaption;
};
