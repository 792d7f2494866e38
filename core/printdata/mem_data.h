#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class DataSet;
}

// A table held in memory: named fields and rows of values, for print data that is filtered and
// masked after it was read.
class TMemData
{
public:
    void SetFields(const QStringList &names);
    QStringList Fields() const { return names; }
    bool HasField(const QString &name) const { return index.contains(name.toUpper()); }
    int FieldIndex(const QString &name) const { return index.value(name.toUpper(), -1); }

    int RecordCount() const { return int(rows.size()); }
    void Clear() { rows.clear(); }
    int AppendRow(); // an empty row at the end; its index
    void DeleteRow(int row);
    // Unknown field names read as invalid and raise std::out_of_range on writing.
    QVariant Value(int row, const QString &name) const;
    QString Text(int row, const QString &name) const { return Value(row, name).toString(); }
    // By the field's position; invalid outside the table.
    QVariant ValueAt(int row, int column) const;
    void SetValue(int row, const QString &name, const QVariant &value);

    // Replaces fields and rows by all fields (calculated ones too) and rows of the data set.
    void CopyFrom(const db::DataSet &source);
    // Appends the data set's rows, its fields matched by name; a table without fields takes the
    // data set's first.
    void AppendFrom(const db::DataSet &source);

private:
    QStringList names;
    QHash<QString, int> index;
    std::vector<QVariantList> rows;
};
