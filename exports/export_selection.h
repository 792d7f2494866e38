#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TMemData;
namespace memtable {
class MemTable;
}
namespace db {
class DataSet;
}

class ExportSelection;

// One pupil of a selection as the producers read it: columns by name in any case; a column the
// selection lacks reads as null.
class ExportRow
{
public:
    ExportRow(const ExportSelection &Selection, int Row)
        : selection(&Selection)
        , row(Row)
    {}
    QVariant value(const QString &Name) const;
    QString text(const QString &Name) const { return value(Name).toString(); }
    bool isNull(const QString &Name) const;
    bool has(const QString &Name) const;

private:
    const ExportSelection *selection;
    int row;
};

// The pupils handed to the export catalogue, copied from the opener's memory table, so that a
// producer can neither move nor change the opener's rows.
class ExportSelection
{
public:
    ExportSelection() = default;
    ExportSelection(const QStringList &Fields, const QList<QVariantList> &Rows);
    static ExportSelection FromMemData(const TMemData &MemData);
    static ExportSelection FromMemTable(const memtable::MemTable &MemTable);
    static ExportSelection FromDataSet(const db::DataSet &DataSet);

    int count() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    bool hasField(const QString &Name) const { return index.contains(Name.toUpper()); }
    QStringList fields() const { return names; }
    ExportRow at(int Row) const { return ExportRow(*this, Row); }
    QVariant value(int Row, const QString &Name) const;

    // The rows in their own order, or stably sorted by the fields joined by ";" (nulls first,
    // numbers by value, texts by their characters).
    std::vector<ExportRow> inOrder() const;
    std::vector<ExportRow> sortedBy(const QString &Fields) const;
    // The non-empty texts of the column over all rows.
    QStringList columnTexts(const QString &Name) const;

private:
    QStringList names;
    QHash<QString, int> index;
    QList<QVariantList> rows;
};

// A parent's value (Parent "MOR" or "FAR"; Field "FORNAVN", "EFTERNAVN" or "CPRNR"): the
// selection's own column (MORFORNAVN, MorCprnr, ...) when it has one, else the part of the packed
// parent column; empty when neither holds it.
QString ParentText(const ExportRow &Row, const QString &Parent, const QString &Field);
