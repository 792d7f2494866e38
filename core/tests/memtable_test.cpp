/*
 * Exercises MemTable through its JSON loaders, the row helpers in TDMCommon and sorting. Tables
 * come in two kinds: MemTable(true) adds a leading RecId column that numbers the rows and is
 * loaded through TJSONUtildxMemDataset, while the plain kind goes through TJSONUtil. A load
 * replaces the rows in the table, whereas AppendRow and AppendJSONObject add one. When a row is
 * refused, that row is cancelled, the rows before it stay and the table is back in Browse state,
 * so several tests check the row count or state after an error.
 */
#include "core/db/decimal.h"
#include "core/dm/dm_common.h"
#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/memtable/memtable.h"
#include "core/tests/memtable_helpers.h"

#include <gtest/gtest.h>

using memtable::FieldType;
using memtable::MemTable;
using tests::column;
using tests::parse;

namespace {

// Returns the message of the exception, or an empty text when nothing was thrown, so comparing
// with "" checks for success.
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

// The table starts without columns, so the loader makes them from the JSON members as String
// fields of size 5000.
TEST(MemTableJson, ListFillsTextColumnsInOrderAndComesBack)
{
    MemTable table;
    const auto json =
        parse(R"([{"ID":"3","NAVN":"Åse"},{"ID":"1","NAVN":"Bo"},{"ID":"2","NAVN":null}])");
    TJSONUtil::JsonToDataset(json.get(), table, TJSONTooLong::Refuse);

    EXPECT_EQ(table.fieldNames(), QStringList({"ID", "NAVN"}));
    EXPECT_EQ(table.fieldDef(1).type, FieldType::String);
    EXPECT_EQ(table.fieldDef(1).size, 5000);
    EXPECT_EQ(column(table, "ID"), QStringList({"3", "1", "2"}));
    // Loading leaves the cursor on the first row. RowToJson writes the current row, which is why
    // last() is needed before the second check, where null comes back as null.
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(TpzJSON::ToText(TJSONUtil::RowToJson(table).get()), R"({"ID":"3","NAVN":"Åse"})");
    table.last();
    EXPECT_EQ(TpzJSON::ToText(TJSONUtil::RowToJson(table).get()), R"({"ID":"2","NAVN":null})");

    // A single object gives one row; loading again replaces the rows.
    TJSONUtil::JsonToDataset(parse(R"({"ID":"9","NAVN":"Cy"})").get(), table, TJSONTooLong::Refuse);
    EXPECT_EQ(column(table, "NAVN"), QStringList{"Cy"});
}

// Covers declared columns: a member may be missing only when its field is optional, and text may
// not exceed the field size.
TEST(MemTableJson, MissingMembersAndLongTexts)
{
    MemTable table;
    table.addField("ID", FieldType::Integer);
    table.addField("NAVN", FieldType::String, 5000, 0);
    table.addField("NOTE", FieldType::String, 5000, 1); // optional
    TJSONUtil::JsonToDataset(
        parse(R"([{"ID":1,"NAVN":"Åse"},{"ID":2,"NAVN":"Bo","NOTE":"x"}])").get(), table,
        TJSONTooLong::Refuse);
    EXPECT_EQ(table.recordCount(), 2);
    // Row 0 had no NOTE, so the optional field holds no value at all.
    EXPECT_FALSE(table.value(0, 2).isValid());
    EXPECT_EQ(table.value(0, 0), QVariant(qint64(1)));

    // A missing required member cancels its row; the rows before it stay.
    const auto missing = parse(R"([{"ID":3,"NAVN":"Cy"},{"ID":4}])");
    EXPECT_EQ(
        errorOf([&] { TJSONUtil::JsonToDataset(missing.get(), table, TJSONTooLong::Refuse); }),
        "Field not found (NAVN)");
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    // The failed load had already removed the two earlier rows, so only the row with ID 3, read
    // before the error, is left.
    EXPECT_EQ(column(table, "ID"), QStringList{"3"});
    EXPECT_THROW(TJSONUtil::AppendRow(*missing->GetChild(1), table, TJSONTooLong::Refuse),
                 EFieldNotFoundException);

    // 5000 characters fit, one more does not; the other table kind does not check.
    const QByteArray fits = "{\"ID\":5,\"NAVN\":\"" + QByteArray(5000, 'a') + "\"}";
    const QByteArray tooLong = "{\"ID\":6,\"NAVN\":\"" + QByteArray(5001, 'a') + "\"}";
    TJSONUtil::AppendRow(*TpzJSON::Parse(fits), table, TJSONTooLong::Refuse);
    EXPECT_EQ(errorOf([&] {
                  TJSONUtil::AppendRow(*TpzJSON::Parse(tooLong), table, TJSONTooLong::Refuse);
              }),
              "Felt \"NAVN\" er for langt, må højest fylde 5000 karakter.");
    // One row left from the failed load plus the one with 5000 characters; the refused row is not
    // counted.
    EXPECT_EQ(table.recordCount(), 2);

    // No columns are declared here, so the loader makes them and takes all 5001 characters. A
    // declared width does apply to this kind, as the next test shows.
    MemTable dx(true);
    TJSONUtildxMemDataset::LoadFromJSON(TpzJSON::Parse(tooLong).get(), dx, TJSONTooLong::Refuse);
    EXPECT_EQ(dx.fieldNames(), QStringList({"RecId", "ID", "NAVN"}));
    // Index 2 is NAVN, because RecId takes index 0.
    EXPECT_EQ(dx.value(0, 2).toString().size(), 5001);
    // The missing member is reported with this loader's own exception type, and the count below
    // shows that the row was cancelled.
    EXPECT_THROW(
        TJSONUtildxMemDataset::AppendJSONObject(*parse(R"({"ID":7})"), dx, TJSONTooLong::Refuse),
        EdxMemDataSetFieldNotFoundException);
    EXPECT_EQ(dx.recordCount(), 1);
}

// Runs both table kinds against a declared width of 50. Refuse stops the load with an error, while
// Cut keeps the first 50 characters: name51 loses its final x and becomes name50. Fifty å take 100
// bytes in UTF-8 and still fit.
TEST(MemTableJson, TextColumnsHoldTheirDeclaredWidth)
{
    const QString name50(50, u'n');
    const QString name51 = name50 + u'x';
    const struct
    {
        const char *what;
        QString betegnelse;
        TJSONTooLong tooLong;
        QString kept;  // the text loaded; empty: refused
        bool numbered; // the table kind with the record number
    } cases[] = {
        {"at the width", name50, TJSONTooLong::Refuse, name50, true},
        {"one past, refused", name51, TJSONTooLong::Refuse, {}, true},
        {"one past, refused (checked kind)", name51, TJSONTooLong::Refuse, {}, false},
        {"117 past, cut", QString(117, u'h'), TJSONTooLong::Cut, QString(50, u'h'), true},
        {"one past, cut (checked kind)", name51, TJSONTooLong::Cut, name50, false},
        // The width counts characters, not bytes.
        {"æøå at the width", QString(50, u'å'), TJSONTooLong::Refuse, QString(50, u'å'), true},
    };
    for (const auto &c : cases) {
        // The numbered flag chooses both the table kind here and the matching loader below; the
        // two have to go together.
        MemTable table(c.numbered);
        table.addField("Id", FieldType::Integer);
        table.addField("Betegnelse", FieldType::String, 50);
        // The short first row loads in every case, so a refusal in the second row shows whether
        // earlier rows survive.
        const auto list = TpzJSON::Parse(R"([{"Id":1,"Betegnelse":"3.a"},{"Id":2,"Betegnelse":")" +
                                         c.betegnelse.toUtf8() + R"("}])");
        const QString error = errorOf([&] {
            if (c.numbered)
                TJSONUtildxMemDataset::LoadFromJSON(list.get(), table, c.tooLong);
            else
                TJSONUtil::JsonToDataset(list.get(), table, c.tooLong);
        });
        if (c.kept.isEmpty()) {
            EXPECT_EQ(error, "Felt \"Betegnelse\" er for langt, må højest fylde 50 karakter.")
                << c.what;
            // The rows before it stay.
            EXPECT_EQ(column(table, "Betegnelse"), QStringList{"3.a"}) << c.what;
            EXPECT_EQ(table.state(), MemTable::State::Browse) << c.what;
        } else {
            EXPECT_EQ(error, "") << c.what;
            EXPECT_EQ(column(table, "Betegnelse"), (QStringList{"3.a", c.kept})) << c.what;
        }
    }
}

// Takes each typed field from JSON into the table and back, then tries values that the fields
// cannot hold.
TEST(MemTableJson, TypedFieldsToAndFromJson)
{
    MemTable table;
    table.addField("AKTIV", FieldType::Boolean);
    table.addField("ANTAL", FieldType::Integer);
    // For a Decimal the third argument is the number of decimals, whereas for a String it is the
    // width.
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
    // Each pass appends a row, which is then the current one, so fieldValue reads what was just
    // loaded. The text "yes" gives false and no error.
    for (const auto &b : booleans) {
        const QByteArray text = QByteArray(R"({"AKTIV":)") + b.json +
                                R"(,"ANTAL":2,"BELOB":"12.50","DATO":)" + date + "}";
        TJSONUtil::AppendRow(*TpzJSON::Parse(text), table, TJSONTooLong::Refuse);
        EXPECT_EQ(table.fieldValue("AKTIV"), QVariant(b.active)) << b.json;
    }
    // The cursor is still on the fifth row, the one loaded with 0, hence AKTIV false below. The
    // text "12.50" is held as 1250 with two decimals and written back as 12.5.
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
        EXPECT_THROW(TJSONUtil::AppendRow(*parse(bad), table, TJSONTooLong::Refuse),
                     std::invalid_argument)
            << bad;
    // The five good rows remain and none of the bad ones. The last bad amount has 18 digits, which
    // two decimals would extend to 20.
    EXPECT_EQ(table.recordCount(), 5);

    // A DateTime value can be stored in a table, but RowToJson has no JSON form for it and throws
    // with the field's name.
    MemTable stamps;
    stamps.addField("STEMPEL", FieldType::DateTime);
    stamps.open();
    stamps.append();
    stamps.setFieldValue("STEMPEL", QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
    stamps.post();
    EXPECT_EQ(errorOf([&] { TJSONUtil::RowToJson(stamps); }),
              "Field type for field \"STEMPEL\" cannot be resolved");
}

// The rows get RecId 1, 2 and 3 on loading, and the id lists below refer to these numbers.
TEST(MemTable, CommonHelpersCopyAndMarkRowsById)
{
    MemTable source(true);
    TJSONUtildxMemDataset::LoadFromJSON(
        parse(R"([{"NAVN":"Åse","VALGT":"1"},{"NAVN":"Bo","VALGT":"0"},{"NAVN":"Cy","VALGT":"1"}])")
            .get(),
        source, TJSONTooLong::Refuse);
    MemTable target(true);
    target.addField("NAVN", FieldType::String, 50);
    // Rows are copied in source order, not list order, so "3, 1" gives Åse before Cy. The target
    // has no VALGT column, and that field is left out.
    TDMCommon::CopyRecordsByIds("3, 1", source, target);
    EXPECT_EQ(column(target, "NAVN"), QStringList({"Åse", "Cy"}));
    TDMCommon::CopyAllRecords(source, target);
    // Three rows, not five: copying replaces what the target held. An empty id list therefore
    // leaves it empty.
    EXPECT_EQ(target.recordCount(), 3);
    TDMCommon::CopyRecordsByIds("", source, target);
    EXPECT_EQ(target.recordCount(), 0);

    // Puts the cursor on the second row, so that the last check shows it is restored after the
    // helper has gone through the rows.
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
    // Collects the ID of each row where VALGT is true, joined by commas without spaces; 8 is
    // unchecked and left out.
    TDMCommon::GetCheckedIds(checks, "VALGT", "ID", ids);
    EXPECT_EQ(ids, "7,9");
}

// The sort is stable: a and d both have 2 and keep their order. The row without a number comes
// first, and 10 follows 2 because integers are compared as numbers, not as text.
TEST(MemTable, SortByKeepsEqualRowsInOrderAndRecordNumbersWithTheirRows)
{
    MemTable t(true);
    t.addField("LBNR", FieldType::Integer);
    t.addField("TEKST", FieldType::String, 10);
    t.open();
    const std::pair<QVariant, const char *> rows[] = {
        {2, "a"}, {QVariant(), "b"}, {1, "c"}, {2, "d"}, {10, "e"}};
    for (const auto &[lbnr, tekst] : rows) {
        t.append();
        t.setFieldValue("LBNR", lbnr);
        t.setFieldValue("TEKST", tekst);
        t.post();
    }
    t.sortBy("LBNR");
    EXPECT_EQ(column(t, "TEKST"), QStringList({"b", "c", "a", "d", "e"}));
    // RecId is not renumbered: a was entered first and keeps 1 although it now stands third.
    // Afterwards the cursor is on the first row.
    EXPECT_EQ(column(t, "RecId"), QStringList({"2", "3", "1", "4", "5"}));
    EXPECT_EQ(t.recNo(), 0);
}
