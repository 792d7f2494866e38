/*
 * Keeps each row as a list of variants in the order of names, while index maps the upper-cased
 * name to that position, so look-ups ignore case. SetFields comes first: it drops all rows, and
 * AppendRow gives a new row the width of the current fields.
 */
#include "core/printdata/mem_data.h"

#include "core/db/dataset.h"

#include <stdexcept>

void TMemData::SetFields(const QStringList &fieldNames)
{
    names = fieldNames;
    index.clear();
    // Of two names that differ only in case the later one wins in index; the earlier column is
    // still reached through ValueAt.
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toUpper(), i);
    rows.clear();
}

int TMemData::AppendRow()
{
    rows.emplace_back(QVariantList(names.size()));
    return RecordCount() - 1;
}

// The rows behind it move up by one, so a loop that deletes must stay on the same index.
void TMemData::DeleteRow(int row)
{
    if (row >= 0 && row < RecordCount())
        rows.erase(rows.begin() + row);
}

QVariant TMemData::Value(int row, const QString &name) const
{
    const int c = FieldIndex(name);
    if (c < 0 || row < 0 || row >= RecordCount())
        return {};
    return rows[size_t(row)][c];
}

QVariant TMemData::ValueAt(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column >= names.size())
        return {};
    return rows[size_t(row)][column];
}

// A row outside the table raises as well.
void TMemData::SetValue(int row, const QString &name, const QVariant &value)
{
    const int c = FieldIndex(name);
    if (c < 0 || row < 0 || row >= RecordCount())
        throw std::out_of_range("TMemData: no field " + name.toStdString());
    rows[size_t(row)][c] = value;
}

void TMemData::CopyFrom(const db::DataSet &source)
{
    SetFields(source.fieldNames());
    for (int r = 0; r < source.recordCount(); ++r) {
        const int row = AppendRow();
        for (int c = 0; c < names.size(); ++c)
            rows[size_t(row)][c] = source.value(r, c);
    }
}

void TMemData::AppendFrom(const db::DataSet &source)
{
    if (names.isEmpty()) {
        CopyFrom(source);
        return;
    }
    // The target column of each source column, -1 for a name this table lacks. With a table A, B
    // and a source B, C it is {1, -1}: B is copied, C dropped and A left invalid.
    std::vector<int> target;
    const QStringList from = source.fieldNames();
    for (const QString &name : from)
        target.push_back(FieldIndex(name));
    for (int r = 0; r < source.recordCount(); ++r) {
        const int row = AppendRow();
        for (int c = 0; c < from.size(); ++c)
            if (target[size_t(c)] >= 0)
                rows[size_t(row)][target[size_t(c)]] = source.value(r, c);
    }
}
