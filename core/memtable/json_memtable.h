#pragma once

#include <memory>
#include <stdexcept>

class TpzJSONbase;
class TpzJSONobject;

namespace memtable {
class MemTable;
}

class EFieldNotFoundException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EUnknownFieldType : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EdxMemDataSetFieldNotFoundException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Lists of records from the web services into memory tables and back. Columns match JSON members
// by exact name; a field whose tag is non-zero is optional, one with tag 0 must be in every
// record. Columns made from JSON are text columns of 5000 characters. A failure cancels the row
// being appended (rows appended before it stay) and raises. The table's record-number field, when
// it has one, is the table's own and never read from or written to JSON.
class TJSONUtil
{
public:
    TJSONUtil() = delete;

    // json is a list of objects or one object; the table is closed, given text columns from the
    // first record when it has no fields, opened, filled in order and left on its first row.
    static void JsonToDataset(const TpzJSONbase *json, memtable::MemTable &dataset);
    static void AppendRow(const TpzJSONbase &record, memtable::MemTable &dataset);
    // The table must be editing a row.
    static void SetFieldValue(memtable::MemTable &dataset, int field, const TpzJSONbase &value);
    static void CreateFieldDefs(memtable::MemTable &dataset, const TpzJSONbase *json);
    // The current row's field as a node; raises EUnknownFieldType for date-times and blobs.
    static std::unique_ptr<TpzJSONbase> FieldToJson(const memtable::MemTable &dataset, int field);
    static void AddRowFields(const memtable::MemTable &dataset, TpzJSONobject &json);
    static std::unique_ptr<TpzJSONobject> RowToJson(const memtable::MemTable &dataset);

    static constexpr int TextSize = 5000;
};

// The same from JSON into a table made with a record-number field, without the length check.
class TJSONUtildxMemDataset
{
public:
    TJSONUtildxMemDataset() = delete;

    static void LoadFromJSON(const TpzJSONbase *json, memtable::MemTable &table);
    static void AppendJSONObject(const TpzJSONbase &json, memtable::MemTable &table);
    static void SetFieldFromJSON(memtable::MemTable &table, int field, const TpzJSONbase &value);
    static void CreateFieldDefsFromJSON(memtable::MemTable &table, const TpzJSONbase *json);
};
