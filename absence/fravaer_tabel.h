#pragma once

// The in-memory rows of a registration grid: named fields, one value each per row; the window
// says which fields the user may edit.

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace absence {

class TFravaerTabel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TFravaerTabel(QObject *parent = nullptr);

    // Empties the rows and makes the fields anew.
    void setFields(const QStringList &fields);
    const QStringList &fields() const { return names; }
    int fieldIndex(const QString &field) const { return names.indexOf(field.toUpper()); }
    void setEditableFields(const QSet<QString> &fields) { editable = fields; }

    int appendRow();
    void clearRows();
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &value);
    int rows() const { return int(data_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A value the user put into an editable cell.
    void edited(int row, const QString &field);

private:
    QStringList names;
    QSet<QString> editable;
    QVector<QVector<QVariant>> data_;
};

} // namespace absence
