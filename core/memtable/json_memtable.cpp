/*
 * Moves data between JSON values and the rows of a MemTable. Loading closes the table, creates
 * text columns if it has none, opens it and appends one row per record, with each field set by
 * setFromJson and then held to its width. TJSONUtil and TJSONUtildxMemDataset share this path and
 * differ in the exception for a missing member and in whether the TextSize limit applies. The way
 * back picks a JSON node by column type and collects a row's nodes in an object.
 */
#include "core/memtable/json_memtable.h"

#include "core/db/decimal.h"
#include "core/json/json_value.h"
#include "core/memtable/memtable.h"

#include <QDate>

using memtable::FieldType;
using memtable::MemTable;

namespace {

const TpzJSONobject &asObject(const TpzJSONbase &json)
{
    const auto *object = dynamic_cast<const TpzJSONobject *>(&json);
    if (!object)
        throw std::runtime_error("JSON-elementet er ikke et objekt.");
    return *object;
}

// The record that gives the column names: the value itself, or a list's first element.
const TpzJSONbase *firstRecord(const TpzJSONbase *json)
{
    // An empty list has no record to take names from, so the result is null and no columns are
    // made.
    if (json && json->SelfType() == jsList)
        return json->GetCount() > 0 ? json->GetChild(0) : nullptr;
    return json;
}

// A record id column, when the table has one, is field 0. It is skipped in both directions, so it
// is neither read from JSON nor written to it.
int firstDataField(const MemTable &table)
{
    return table.hasRecordId() ? 1 : 0;
}

// A table with nothing but its record id counts as having no columns.
bool hasOnlyOwnFields(const MemTable &table)
{
    return table.fieldCount() == firstDataField(table);
}

// width 0: no declared width.
void createTextColumns(MemTable &table, const TpzJSONbase *json, int width)
{
    const TpzJSONbase *record = firstRecord(json);
    if (!record)
        return;
    const TpzJSONobject &object = asObject(*record);
    // Only the first record is looked at, so a member that first appears in a later record gets no
    // column. Names already in the table are passed over, which keeps a column that was declared
    // beforehand.
    for (int i = 0; i < object.GetCount(); ++i) {
        const QString name = object.NameAt(i);
        if (table.fieldIndex(name) < 0)
            table.addField(name, FieldType::String, width);
    }
}

QString textForm(const TpzJSONbase &value)
{
    if (value.SelfType() == jsString)
        return static_cast<const TpzJSONstring &>(value).Text();
    if (value.SelfType() == jsList || value.SelfType() == jsObject)
        return QString::fromUtf8(TpzJSON::ToText(&value));
    return value.GetValue().toString();
}

QString tooLongMessage(const QString &name, int width)
{
    return QStringLiteral("Felt \"%1\" er for langt, må højest fylde %2 karakter.")
        .arg(name)
        .arg(width);
}

void setFromJson(MemTable &table, int field, const TpzJSONbase &value)
{
    // Tested before the column type, so a null in a Boolean column stays null and does not become
    // false.
    if (value.SelfType() == jsNull) {
        table.setFieldValue(field, QVariant());
        return;
    }
    const FieldType type = table.fieldDef(field).type;
    if (type == FieldType::Boolean) {
        const QString text = textForm(value);
        // Only "1" and "true" in any case count as true; other text, such as "yes" or "2", becomes
        // false.
        table.setFieldValue(field, text == u"1" || text.toLower() == u"true");
        return;
    }
    // Lists and objects have no value of their own; a text column keeps their JSON text.
    const bool nested = value.SelfType() == jsList || value.SelfType() == jsObject;
    table.setFieldValue(field, nested ? QVariant(textForm(value)) : value.GetValue());
}

// A text column's declared width, held on the value just set.
void holdWidth(MemTable &table, int field, TJSONTooLong tooLong)
{
    const memtable::FieldDef &def = table.fieldDef(field);
    if (def.type != FieldType::String || def.size <= 0)
        return;
    // Read back from the table, so the length measured is that of the value the column now holds.
    const QVariant value = table.fieldValue(field);
    if (!value.isValid() || value.isNull())
        return;
    const QString text = value.toString();
    if (text.size() <= def.size)
        return;
    // With width 10 and a text of 14 characters, Refuse raises; otherwise the first 10 are kept
    // and a warning is written.
    if (tooLong == TJSONTooLong::Refuse)
        throw std::runtime_error(tooLongMessage(def.name, def.size).toStdString());
    qWarning("Feltet \"%s\" er afkortet fra %lld til %d tegn.", qPrintable(def.name),
             qlonglong(text.size()), def.size);
    table.setFieldValue(field, text.left(def.size));
}

template <typename NotFound>
void appendRecord(const TpzJSONbase &json, MemTable &table, bool checkLength, TJSONTooLong tooLong)
{
    // Checked before the row is begun, so a value that is not an object leaves the table
    // untouched.
    const TpzJSONobject &record = asObject(json);
    table.append();
    try {
        // The columns drive the loop: members of the record without a column are ignored.
        for (int f = firstDataField(table); f < table.fieldCount(); ++f) {
            const memtable::FieldDef &def = table.fieldDef(f);
            const TpzJSONbase *member = record.FieldByName(def.name);
            if (!member) {
                // A tag other than 0 marks a column whose member may be missing; the field is then
                // left as append made it.
                if (def.tag != 0)
                    continue;
                throw NotFound(QStringLiteral("Field not found (%1)").arg(def.name).toStdString());
            }
            // This limit holds for every column type and raises whatever tooLong says. Nulls are
            // exempt.
            if (checkLength && member->SelfType() != jsNull &&
                textForm(*member).size() > TJSONUtil::TextSize)
                throw std::runtime_error(
                    tooLongMessage(def.name, TJSONUtil::TextSize).toStdString());
            setFromJson(table, f, *member);
            holdWidth(table, f, tooLong);
        }
        table.post();
    } catch (...) {
        // Drops the unfinished row before the error goes on. Rows posted earlier in the same load
        // remain.
        table.cancel();
        throw;
    }
}

template <typename NotFound>
void load(const TpzJSONbase *json, MemTable &table, bool checkLength, TJSONTooLong tooLong)
{
    table.close();
    // Columns the table already has decide what is read; they are taken from the JSON only when
    // there are none.
    if (hasOnlyOwnFields(table))
        createTextColumns(table, json, checkLength ? TJSONUtil::TextSize : 0);
    table.open();
    // A list gives a row per element and a single object one row; a null json leaves the table
    // open with nothing appended.
    if (json && json->SelfType() == jsList) {
        for (int i = 0; i < json->GetCount(); ++i)
            appendRecord<NotFound>(*json->GetChild(i), table, checkLength, tooLong);
    } else if (json) {
        appendRecord<NotFound>(*json, table, checkLength, tooLong);
    }
    table.first();
}

} // namespace

void TJSONUtil::JsonToDataset(const TpzJSONbase *json, MemTable &dataset, TJSONTooLong TooLong)
{
    load<EFieldNotFoundException>(json, dataset, true, TooLong);
}

// Creates no columns and does not open the table, so both must be done before the call.
void TJSONUtil::AppendRow(const TpzJSONbase &record, MemTable &dataset, TJSONTooLong TooLong)
{
    appendRecord<EFieldNotFoundException>(record, dataset, true, TooLong);
}

// Converts the value only; neither the TextSize limit nor the column's width is applied.
void TJSONUtil::SetFieldValue(MemTable &dataset, int field, const TpzJSONbase &value)
{
    setFromJson(dataset, field, value);
}

void TJSONUtil::CreateFieldDefs(MemTable &dataset, const TpzJSONbase *json)
{
    createTextColumns(dataset, json, TextSize);
}

std::unique_ptr<TpzJSONbase> TJSONUtil::FieldToJson(const MemTable &dataset, int field)
{
    const QVariant v = dataset.fieldValue(field);
    // Comes before the type switch, so a null is written as JSON null even in a column type that
    // would raise below.
    if (!v.isValid() || v.isNull())
        return std::make_unique<TpzJSONnull>();
    switch (dataset.fieldDef(field).type) {
    case FieldType::String:
        return std::make_unique<TpzJSONstring>(v.toString());
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Decimal: {
        auto node = std::make_unique<TpzJSONnumber>();
        node->SetValue(v.metaType() == QMetaType::fromType<db::Decimal>()
                           ? QVariant(v.value<db::Decimal>().toDouble())
                           : QVariant(v.toDouble()));
        return node;
    }
    case FieldType::Date: {
        auto node = std::make_unique<TpzJSONdate>();
        node->SetValue(v.toDate());
        return node;
    }
    case FieldType::Boolean:
        return std::make_unique<TpzJSONboolean>(v.toBool());
    // These types have no JSON form here, so a value in such a column leads to the exception
    // below.
    case FieldType::DateTime:
    case FieldType::Blob:
        break;
    }
    throw EUnknownFieldType(QStringLiteral("Field type for field \"%1\" cannot be resolved")
                                .arg(dataset.fieldName(field))
                                .toStdString());
}

// Adds to the object it is given, so a caller can put members of its own beside the row's fields.
void TJSONUtil::AddRowFields(const MemTable &dataset, TpzJSONobject &json)
{
    for (int f = firstDataField(dataset); f < dataset.fieldCount(); ++f)
        json.AddNode(dataset.fieldName(f), FieldToJson(dataset, f));
}

std::unique_ptr<TpzJSONobject> TJSONUtil::RowToJson(const MemTable &dataset)
{
    auto json = std::make_unique<TpzJSONobject>(true);
    AddRowFields(dataset, *json);
    return json;
}

void TJSONUtildxMemDataset::LoadFromJSON(const TpzJSONbase *json, MemTable &table,
                                         TJSONTooLong TooLong)
{
    // Without the length check, new columns get no declared width either, so TooLong matters only
    // for text columns declared with a width beforehand.
    load<EdxMemDataSetFieldNotFoundException>(json, table, false, TooLong);
}

void TJSONUtildxMemDataset::AppendJSONObject(const TpzJSONbase &json, MemTable &table,
                                             TJSONTooLong TooLong)
{
    appendRecord<EdxMemDataSetFieldNotFoundException>(json, table, false, TooLong);
}

void TJSONUtildxMemDataset::SetFieldFromJSON(MemTable &table, int field, const TpzJSONbase &value)
{
    setFromJson(table, field, value);
}

// Width 0 leaves the new text columns unlimited, whereas TJSONUtil::CreateFieldDefs declares them
// with TextSize.
void TJSONUtildxMemDataset::CreateFieldDefsFromJSON(MemTable &table, const TpzJSONbase *json)
{
    createTextColumns(table, json, 0);
}
