#include "core/db/decimal.h"
#include "core/dm/dm_common.h"
#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/memtable/memtable.h"
#include "core/memtable/memtable_model.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

using memtable::FieldType;
using memtable::MemTable;

namespace {

std::unique_ptr<TpzJSONbase> parse(const char *text)
{
    auto json = TpzJSON::Parse(QByteArray(text));
    EXPECT_TRUE(json) << text;
    return json;
}

QStringList column(const MemTable &table, const QString &field)
{
    QStringList values;
    for (int r = 0; r < table.recordCount(); ++r)
        values << table.value(r, table.fieldIndex(field)).toString();
    return values;
}

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

TEST(MemTableJson, ListFillsTextColumnsInOrderAndComesBack)
{
    MemTable table;
    const auto json =
        parse(R"([{"ID":"3","NAVN":"Åse"},{"ID":"1","NAVN":"Bo"},{"ID":"2","NAVN":null}])");
    TJSONUtil::JsonToDataset(json.get(), table);

    EXPECT_EQ(table.fieldNames(), QStringList({"ID", "NAVN"}));
    EXPECT_EQ(table.fieldDef(1).type, FieldType::String);
    EXPECT_EQ(table.fieldDef(1).size, 5000);
    EXPECT_EQ(column(table, "ID"), QStringList({"3", "1", "2"}));
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(TpzJSON::ToText(TJSONUtil::RowToJson(table).get()), R"({"ID":"3","NAVN":"Åse"})");
    table.last();
    EXPECT_EQ(TpzJSON::ToText(TJSONUtil::RowToJson(table).get()), R"({"ID":"2","NAVN":null})");

    // A single object gives one row; loading again replaces the rows.
    TJSONUtil::JsonToDataset(parse(R"({"ID":"9","NAVN":"Cy"})").get(), table);
    EXPECT_EQ(column(table, "NAVN"), QStringList{"Cy"});
}

TEST(MemTableJson, MissingMembersAndLongTexts)
{
    MemTable table;
    table.addField("ID", FieldType::Integer);
    table.addField("NAVN", FieldType::String, 5000, 0);
    table.addField("NOTE", FieldType::String, 5000, 1); // optional
    TJSONUtil::JsonToDataset(
        parse(R"([{"ID":1,"NAVN":"Åse"},{"ID":2,"NAVN":"Bo","NOTE":"x"}])").get(), table);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_FALSE(table.value(0, 2).isValid());
    EXPECT_EQ(table.value(0, 0), QVariant(qint64(1)));

    // A missing required member cancels its row; the rows before it stay.
    const auto missing = parse(R"([{"ID":3,"NAVN":"Cy"},{"ID":4}])");
    EXPECT_EQ(errorOf([&] { TJSONUtil::JsonToDataset(missing.get(), table); }),
              "Field not found (NAVN)");
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    EXPECT_EQ(column(table, "ID"), QStringList{"3"});
    EXPECT_THROW(TJSONUtil::AppendRow(*missing->GetChild(1), table), EFieldNotFoundException);

    // 5000 characters fit, one more does not; the other table kind does not check.
    const QByteArray fits = "{\"ID\":5,\"NAVN\":\"" + QByteArray(5000, 'a') + "\"}";
    const QByteArray tooLong = "{\"ID\":6,\"NAVN\":\"" + QByteArray(5001, 'a') + "\"}";
    TJSONUtil::AppendRow(*TpzJSON::Parse(fits), table);
    EXPECT_EQ(errorOf([&] { TJSONUtil::AppendRow(*TpzJSON::Parse(tooLong), table); }),
              "Felt \"NAVN\" er for langt, må højest fylde 5000 karakter.");
    EXPECT_EQ(table.recordCount(), 2);

    MemTable dx(true);
    TJSONUtildxMemDataset::LoadFromJSON(TpzJSON::Parse(tooLong).get(), dx);
    EXPECT_EQ(dx.fieldNames(), QStringList({"RecId", "ID", "NAVN"}));
    EXPECT_EQ(dx.value(0, 2).toString().size(), 5001);
    EXPECT_THROW(TJSONUtildxMemDataset::AppendJSONObject(*parse(R"({"ID":7})"), dx),
                 EdxMemDataSetFieldNotFoundException);
    EXPECT_EQ(dx.recordCount(), 1);
}

TEST(MemTableJson, TypedFieldsToAndFromJson)
{
    MemTable table;
    table.addField("AKTIV", FieldType::Boolean);
    table.addField("ANTAL", FieldType::Integer);
    table.addField("BELOB", FieldType::Decimal, 2);
    table.addField("DATO", FieldType::Date);
    table.open();

    // New Year 2010 at local midnight, as the JSON of dates writes it in this time zone.
    TpzJSONdate newYear;
    newYear.SetValue(QDate(2010, 1, 1));
    const QByteArray date = TpzJSON::ToText(&newYear);

    const struct
    {
        const char *json;
        bool active;
    } booleans[] = {
        {"1", true}, {"\"TRUE\"", true}, {"true", true}, {"\"yes\"", false}, {"0", false}};
    for (const auto &b : booleans) {
        const QByteArray text = QByteArray(R"({"AKTIV":)") + b.json +
                                R"(,"ANTAL":2,"BELOB":"12.50","DATO":)" + date + "}";
        TJSONUtil::AppendRow(*TpzJSON::Parse(text), table);
        EXPECT_EQ(table.fieldValue("AKTIV"), QVariant(b.active)) << b.json;
    }
    EXPECT_EQ(table.fieldValue("BELOB").value<db::Decimal>(), db::Decimal(1250, 2));
    EXPECT_EQ(table.fieldValue("DATO").toDate(), QDate(2010, 1, 1));
    EXPECT_EQ(TpzJSON::ToText(TJSONUtil::RowToJson(table).get()),
              R"({"AKTIV":false,"ANTAL":2,"BELOB":12.5,"DATO":)" + date + "}");

    // A value that is no number, or a number the field cannot hold, cancels the row.
    for (const char *bad : {R"({"AKTIV":1,"ANTAL":"to","BELOB":1,"DATO":null})",
                            R"({"AKTIV":1,"ANTAL":1e300,"BELOB":1,"DATO":null})",
                            R"({"AKTIV":1,"ANTAL":-1e300,"BELOB":1,"DATO":null})",
                            R"({"AKTIV":1,"ANTAL":1,"BELOB":1e300,"DATO":null})",
                            R"({"AKTIV":1,"ANTAL":1,"BELOB":"123456789012345678","DATO":null})"})
        EXPECT_THROW(TJSONUtil::AppendRow(*parse(bad), table), std::invalid_argument) << bad;
    EXPECT_EQ(table.recordCount(), 5);

    MemTable stamps;
    stamps.addField("STEMPEL", FieldType::DateTime);
    stamps.open();
    stamps.append();
    stamps.setFieldValue("STEMPEL", QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
    stamps.post();
    EXPECT_EQ(errorOf([&] { TJSONUtil::RowToJson(stamps); }),
              "Field type for field \"STEMPEL\" cannot be resolved");
}

TEST(MemTable, FiltersLocateEditsAndTheGrid)
{
    MemTable table(true);
    TJSONUtil::JsonToDataset(parse(R"([{"NAVN":"Åse","KLASSE":"1a"},{"NAVN":"Bo","KLASSE":"2b"},
                                      {"NAVN":"Cy","KLASSE":"1a"},{"NAVN":"Dorte","KLASSE":"1a"}])")
                                 .get(),
                             table);
    memtable::MemTableModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid::GridView view;
    view.setSourceModel(&model);
    view.setColumns({{"RecId", "", "", false}, {"NAVN", "Navn"}, {"KLASSE", "Klasse"}});
    view.setKeyField("RecId");

    table.setFilter(
        [](const MemTable::Record &r) { return r.value("KLASSE").toString() == u"1a"; });
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(view.displayText(1, view.columnOfField("NAVN")), "Cy");

    EXPECT_TRUE(table.locate("navn", QVariant("dor"), {true, true}));
    EXPECT_EQ(table.fieldValue("RecId"), QVariant(qint64(4)));
    EXPECT_FALSE(table.locate("NAVN", QVariant("Bo"))); // filtered away
    EXPECT_EQ(view.currentSourceRow(), 2);              // the grid follows the table
    view.setCurrentSourceRow(1);
    EXPECT_EQ(table.fieldValue("NAVN"), QVariant("Cy")); // and the table the grid
    view.setCurrentSourceRow(2);
    EXPECT_EQ(table.fieldValue("NAVN"), QVariant("Dorte"));

    // An edit the filter no longer lets through hides the row; a cancel leaves the row alone.
    table.edit();
    table.setFieldValue("KLASSE", "2b");
    table.cancel();
    EXPECT_EQ(table.recordCount(), 3);
    table.edit();
    table.setFieldValue("KLASSE", "2b");
    table.post();
    EXPECT_EQ(column(table, "NAVN"), QStringList({"Åse", "Cy"}));
    EXPECT_EQ(model.rowCount(), 2);

    // Editing through the grid's model posts the row.
    EXPECT_TRUE(model.setData(model.index(1, 1), "Cyril"));
    EXPECT_EQ(view.value(1, "NAVN"), QVariant("Cyril"));

    table.clearFilter();
    EXPECT_EQ(column(table, "KLASSE"), QStringList({"1a", "2b", "1a", "2b"}));
    table.first();
    table.deleteRecord();
    table.append();
    table.setFieldValue("NAVN", "Eva");
    table.post();
    EXPECT_EQ(column(table, "NAVN"), QStringList({"Bo", "Cyril", "Dorte", "Eva"}));
    EXPECT_EQ(column(table, "RecId"), QStringList({"2", "3", "4", "5"}));
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(MemTable, CommonHelpersCopyAndMarkRowsById)
{
    MemTable source(true);
    TJSONUtildxMemDataset::LoadFromJSON(
        parse(R"([{"NAVN":"Åse","VALGT":"1"},{"NAVN":"Bo","VALGT":"0"},{"NAVN":"Cy","VALGT":"1"}])")
            .get(),
        source);
    MemTable target(true);
    target.addField("NAVN", FieldType::String, 50);
    TDMCommon::CopyRecordsByIds("3, 1", source, target);
    EXPECT_EQ(column(target, "NAVN"), QStringList({"Åse", "Cy"}));
    TDMCommon::CopyAllRecords(source, target);
    EXPECT_EQ(target.recordCount(), 3);
    TDMCommon::CopyRecordsByIds("", source, target);
    EXPECT_EQ(target.recordCount(), 0);

    source.setRecNo(1);
    TDMCommon::SetFieldValueForIds(source, "VALGT", "x", "RecId", "2,3");
    EXPECT_EQ(column(source, "VALGT"), QStringList({"1", "x", "x"}));
    EXPECT_EQ(source.recNo(), 1);

    MemTable checks;
    checks.addField("ID", FieldType::Integer);
    checks.addField("VALGT", FieldType::Boolean);
    checks.open();
    const std::pair<int, bool> rows[] = {{7, true}, {8, false}, {9, true}};
    for (const auto &[id, on] : rows) {
        checks.append();
        checks.setFieldValue("ID", id);
        checks.setFieldValue("VALGT", on);
        checks.post();
    }
    QString ids;
    TDMCommon::GetCheckedIds(checks, "VALGT", "ID", ids);
    EXPECT_EQ(ids, "7,9");
}
