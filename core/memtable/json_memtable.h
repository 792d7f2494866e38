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

// What loading does with a text longer than its text column's declared width, decided by each
// caller: refuse the record with "Felt "<name>" er for langt, må højest fylde <width> karakter."
// (rows appended before it stay), or, for a column that only shows, cut the text to the width
// with a note in the log.
enum class TJSONTooLong { Refuse, Cut };

// Lists of records from the web services into memory tables and back. Columns match JSON members
// by exact name; a field whose tag is non-zero is optional, one with tag 0 must be in every
// record. Columns made from JSON are text columns of 5000 characters, and no value's text may be
// longer than that; a text column holds its declared width as TooLong says. A failure cancels the
// row being appended (rows appended before it stay) and raises. The table's record-number field,
// when it has one, is the table's own and never read from or written to JSON.
class TJSONUtil
{
public:
    TJSONUtil() = delete;

    // json is a list of objects or one object; the table is closed, given text columns from the
    // first record when it has no fields, opened, filled in order and left on its first row.
    static void JsonToDataset(const TpzJSONbase *json, memtable::MemTable &dataset,
                              TJSONTooLong TooLong);
    static void AppendRow(const TpzJSONbase &record, memtable::MemTable &dataset,
                          TJSONTooLong TooLong);
    // The table must be editing a row.
    static void SetFieldValue(memtable::MemTable &dataset, int field, const TpzJSONbase &value);
    static void CreateFieldDefs(memtable::MemTable &dataset, const TpzJSONbase *json);
    // The current row's field as a node; raises EUnknownFieldType for date-times and blobs.
    static std::unique_ptr<TpzJSONbase> FieldToJson(const memtable::MemTable &dataset, int field);
    static void AddRowFields(const memtable::MemTable &dataset, TpzJSONobject &json);
    static std::unique_ptr<TpzJSONobject> RowToJson(const memtable::MemTable &dataset);

    static constexpr int TextSize = 5000;
};

// The same from JSON into a table made with a record-number field, without the check of 5000
// characters: the text columns it makes have no declared width, those the caller declared hold
// theirs as TooLong says.
class TJSONUtildxMemDataset
{
public:
    TJSONUtildxMemDataset() = delete;

    static void LoadFromJSON(const TpzJSONbase *json, memtable::MemTable &table,
                             TJSONTooLong TooLong);
    static void AppendJSONObject(const TpzJSONbase &json, memtable::MemTable &table,
                                 TJSONTooLong TooLong);
    static void SetFieldFromJSON(memtable::MemTable &table, int field, const TpzJSONbase &value);
    static void CreateFieldDefsFromJSON(memtable::MemTable &table, const TpzJSONbase *json);
};
