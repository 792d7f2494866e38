#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <vector>

namespace grid {

// A tree over the rows of a flat model (usually a data set model): each row is a node under the
// row whose key field equals its parent field. Rows whose parent field holds the root value, or
// names no row, are top-level nodes; so are rows caught in a cycle of parents.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TreeModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model); // not owned
    QAbstractItemModel *sourceModel() const { return source; }
    void setKeyField(const QString &field);
    void setParentField(const QString &field);
    void setRootValue(const QVariant &value); // default 255
    void setCaption(const QString &field, const QString &caption);

    QString key() const { return keyField; }
    // The key field's value of a node, as text.
    QString keyText(const QModelIndex &index) const;
    int sourceRow(const QModelIndex &index) const;
    QModelIndex indexOfSourceRow(int row, int column = 0) const;
    int sourceColumnOf(const QString &field) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node
    {
        int sourceRow = -1;
        int parent = -1; // node index, -1 at the top
        int rowInParent = 0;
        std::vector<int> children;
    };

    void rebuild();
    void resetAround(const std::function<void()> &change);

    QPointer<QAbstractItemModel> source;
    QString keyField = QStringLiteral("ID");
    QString parentField = QStringLiteral("PID");
    QVariant rootValue = 255;
    QHash<QString, QString> captions;
    std::vector<Node> nodes;   // one per source row, in source row order
    std::vector<int> topLevel; // node indexes
    QList<QMetaObject::Connection> connections;
    bool resetting = false;
};

} // namespace grid
