#pragma once

#include "shell/grid/tree_model.h"

#include <QSet>
#include <QTreeView>

namespace grid {

// A tree list over id/parent-id rows (a category tree). Over a data set model the focused node
// follows the data set's current row and moves it, and a reload keeps the open nodes open.
class TreeList : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeList(QWidget *parent = nullptr);

    // key field "ID", parent field "PID" and root value 255 unless set otherwise.
    void setSourceModel(QAbstractItemModel *model);
    TreeModel *treeModel() const { return tree; }
    void setKeyField(const QString &field) { tree->setKeyField(field); }
    void setParentField(const QString &field) { tree->setParentField(field); }
    void setRootValue(const QVariant &value) { tree->setRootValue(value); }
    // Only these fields are shown, in this order (empty: all).
    void setVisibleFields(const QStringList &fields);

    int currentSourceRow() const;
    void setCurrentSourceRow(int row);

Q_SIGNALS:
    void currentSourceRowChanged(int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyColumns();
    void followDataSet(int row);
    QString keyOf(const QModelIndex &index) const;

    TreeModel *tree;
    QStringList visibleFields;
    QSet<QString> expandedKeys;
    QList<QMetaObject::Connection> dataSetConnections;
    bool syncing = false;
};

} // namespace grid
