/*
 * Checks the log records that are sent when personal data is shown, exported, looked up or
 * printed. Each test fills a grid, a database or a data set, calls a logging function, and then
 * reads back from the fixture what arrived on a path, parsed as JSON. Persons are compared as
 * lists of ten-digit numbers, and several tests also require that nothing is sent when there is
 * nobody to name. The last test needs no service and covers the plain text helpers.
 */
#include "core/db/dataset.h"
#include "core/json/json_value.h"
#include "core/log/log_repository.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QStandardItemModel>
#include <stdexcept>

namespace {

using tests::p19Path;

// Pupils shown in a grid: ID (hidden), NAVN, CPRNR, SKOLEKODE.
struct LoggedPupils
{
    // Declared before the view, which is given a pointer to it, so that the model is destroyed
    // last.
    QStandardItemModel model;
    grid::GridView view;

    // Each row is a name, a CPR number and optionally a school code, which otherwise falls back to
    // the given school. IDs are numbered from 1 in row order, so the third row has ID 3.
    explicit LoggedPupils(const QList<QStringList> &rows, const QString &school = "280")
    {
        model.setHorizontalHeaderLabels({"ID", "NAVN", "CPRNR", "SKOLEKODE"});
        int id = 0;
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QVariant &v :
                 {QVariant(++id), QVariant(r[0]), QVariant(r[1]), QVariant(r.value(2, school))}) {
                auto *item = new QStandardItem;
                // Setting the value as a QVariant keeps the ID an integer; an item constructed
                // from text would hold a string.
                item->setData(v, Qt::EditRole);
                items << item;
            }
            // The model takes ownership of the items, so nothing here deletes them.
            model.appendRow(items);
        }
        view.setSourceModel(&model);
        // The trailing false hides a column. ID and SKOLEKODE stay out of the visible headings but
        // can still be used as key and as source of school codes.
        view.setColumns({{"ID", "", "", false},
                         {"NAVN", "Navn"},
                         {"CPRNR", "CPR-nr."},
                         {"SKOLEKODE", "Skole", "", false}});
        view.setKeyField("ID");
        view.setMultiSelect(true);
    }
};

// The members of the one record the path received, by name.
std::unique_ptr<TpzJSONbase> onlyRecord(const QList<QByteArray> &lines)
{
    // EXPECT_EQ does not stop the test, so an empty list has to be handled on the next line. The
    // null it gives is accepted by member(), and the comparisons then fail with a readable value
    // instead of a crash.
    EXPECT_EQ(lines.size(), 1);
    return lines.isEmpty() ? nullptr : TpzJSON::Parse(lines[0]);
}

// Returns the field as JSON text, so a string keeps its quotes ("\"Grid\"") while a number has
// none (4711). A null record, a record that is no object and a missing field all give <absent>.
QString member(const TpzJSONbase *record, const char *name)
{
    const auto *object = dynamic_cast<const TpzJSONobject *>(record);
    const TpzJSONbase *field = object ? object->FieldByName(QString::fromLatin1(name)) : nullptr;
    return field ? QString::fromUtf8(TpzJSON::ToText(field)) : QStringLiteral("<absent>");
}

using LogRepository = tests::LogServiceTest;

} // namespace

TEST_F(LogRepository, GridRecordNamesThePersonsShownAndTheVisibleColumns)
{
    // Two rows share a number under different names. The person must be named once, so identity
    // follows the number and not the row.
    LoggedPupils grid({{"Åse", "010203-1234"}, {"Bo", "1111111118"}, {"Bo igen", "1111111118"}});
    TLogRepository repository;
    LogGridParagraf19(grid.view, "CPRNR", repository, CreateParagraf19Log(280, "Elevliste"));

    const auto record = onlyRecord(received(p19Path));
    EXPECT_EQ(member(record.get(), "_zop_type"), "\"Grid\"");
    EXPECT_EQ(member(record.get(), "_zop_visiblevalues"), "\"Navn,CPR-nr.\"");
    // A number shown with its hyphen is named as ten digits, as a record of one person names it.
    EXPECT_EQ(member(record.get(), "_persons"), "[\"0102031234\",\"1111111118\"]");
}

TEST_F(LogRepository, GridWithInstitutionsAddsTheirCodes)
{
    // The code 0280 has to come out as 280, without its leading zero.
    LoggedPupils grid({{"Åse", "0102031234", "0280"}, {"Bo", "1111111118", "301"}});
    TLogRepository repository;
    LogGridParagraf19WithInstitutions(grid.view, "CPRNR", "SKOLEKODE", repository,
                                      CreateParagraf19Log(280, "Elevliste"));
    const auto record = onlyRecord(received(p19Path));
    EXPECT_EQ(member(record.get(), "_institution_codes"), "[\"280\",\"301\"]");

    LoggedPupils bad({{"Åse", "0102031234", "x"}});
    EXPECT_THROW(LogGridParagraf19WithInstitutions(bad.view, "CPRNR", "SKOLEKODE", repository,
                                                   CreateParagraf19Log(280, "Elevliste")),
                 std::invalid_argument);
    // The count is still the one record from the first grid: a code that is no number throws
    // before anything is sent.
    EXPECT_EQ(received(p19Path).size(), 1);
}

TEST_F(LogRepository, EmptyGridSendsNothing)
{
    LoggedPupils grid({});
    TLogRepository repository;
    LogGridParagraf19(grid.view, "CPRNR", repository, CreateParagraf19Log(280, "Elevliste"));
    EXPECT_TRUE(received(p19Path).isEmpty());
}

TEST_F(LogRepository, ExportOfSelectedRowsNamesOnlyThose)
{
    LoggedPupils grid({{"Åse", "0102031234"}, {"Bo", "1111111118"}, {"Cy", "2222222226"}});
    // IDs are matched against the key field set in LoggedPupils. Selecting 3 before 1 puts Cy's
    // number before Åse's in the record, so the order of selection is kept, and Bo in the
    // unselected row 2 is left out.
    grid.view.selectIds({"3", "1"});
    TLogRepository repository;
    LogGridExport(true, grid.view, "CPRNR", CreateParagraf19Log(280, "Eksport"), repository);
    const auto record = onlyRecord(received(p19Path));
    EXPECT_EQ(member(record.get(), "_zop_type"), "\"Eksport\"");
    EXPECT_EQ(member(record.get(), "_persons"), "[\"2222222226\",\"0102031234\"]");
}

TEST_F(LogRepository, PersonIdsAreLookedUpInTheSchoolDatabase)
{
    tests::TestDatabase base;
    base.exec("INSERT INTO TPERSON (ID, CPRNR) VALUES (1, '0102031234')");
    base.exec("INSERT INTO TPERSON (ID, CPRNR) VALUES (2, '1111111118')");
    base.exec("INSERT INTO TPERSON (ID, CPRNR) VALUES (3, '2222222226')");
    TLogRepository repository;

    // An empty ID list is no error; it simply names nobody.
    LogPersonIdsParagraf19InTransaction("", 3, repository, CreateParagraf19Log(280, "Opslag"),
                                        base.database(), nullptr);
    EXPECT_TRUE(received(p19Path).isEmpty());
    // The list must consist of numbers. Other text is refused with an exception, so that it cannot
    // change the query it would become part of.
    EXPECT_THROW(LogPersonIdsParagraf19InTransaction("1,2) OR (1=1", 3, repository,
                                                     CreateParagraf19Log(280, "Opslag"),
                                                     base.database(), nullptr),
                 std::invalid_argument);

    // A space after the comma is accepted. The single record expected below also confirms that the
    // two calls above sent none.
    LogPersonIdsParagraf19InTransaction("1, 3", 3, repository, CreateParagraf19Log(280, "Opslag"),
                                        base.database(), nullptr);
    const auto record = onlyRecord(received(p19Path));
    EXPECT_EQ(member(record.get(), "_zop_type"), "\"Opslag\"");
    const QString persons = member(record.get(), "_persons");
    // Either order is accepted, so the test does not depend on the order in which the database
    // returns the rows.
    EXPECT_TRUE(persons == "[\"0102031234\",\"2222222226\"]" ||
                persons == "[\"2222222226\",\"0102031234\"]")
        << persons.toStdString();
}

TEST_F(LogRepository, DataSetExportNamesItsFields)
{
    tests::TestDatabase base;
    base.exec("INSERT INTO TPERSON (ID, CPRNR) VALUES (1, '0102031234')");
    base.exec("INSERT INTO TPERSON (ID, CPRNR) VALUES (2, '1111111118')");
    db::Transaction tr(base.database(), db::Transaction::readParams);
    db::DataSet ds(&base.database(), &tr, &tr);
    // The aliases A and B are the field names the export must report, not the table's own column
    // names.
    ds.setSelectSQL("SELECT ID AS A, CPRNR AS B FROM TPERSON WHERE ID > :MINID ORDER BY ID");
    TLogRepository repository;

    // No ID is above 10, so the data set opens without rows and the export sends nothing.
    ds.setParam("MINID", 10);
    ds.open();
    LogMemDataExport(ds, "B", repository, CreateParagraf19Log(280, "Eksport"));
    EXPECT_TRUE(received(p19Path).isEmpty());
    ds.close();

    ds.setParam("MINID", 0);
    ds.open();
    // The cursor is put on the last row to tell the helpers apart. The join still covers both
    // rows, while the distinct values begin at the current row and so hold only the second number.
    // recNo counts from zero, and 1 means the cursor is back on that row afterwards.
    ds.last();
    EXPECT_EQ(JoinDatasetColumn("B", ds, u';'), "0102031234;1111111118");
    EXPECT_EQ(DistinctColumnValues("B", ds), QStringList{"1111111118"});
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_ANY_THROW(DatasetColumnCommaText(ds, "C"));
    // The cursor is still on the last row, yet both persons must be named: the export does not
    // depend on the position.
    LogMemDataExport(ds, "B", repository, CreateParagraf19Log(280, "Eksport"));
    const auto record = onlyRecord(received(p19Path));
    EXPECT_EQ(member(record.get(), "_zop_exported_fields"), "\"A,B\"");
    EXPECT_EQ(member(record.get(), "_persons"), "[\"0102031234\",\"1111111118\"]");
}

TEST_F(LogRepository, PrintRecordForTheCurrentSchoolWithItsField)
{
    // No school is passed, so 280 is the current one. The field name printname appears in the
    // record with the prefix _zop_.
    LogPrintParagraf19WithField("Elevkort", "0102031234,1111111118", "printname", "Elevkort");
    const auto record = onlyRecord(received(p19Path));
    EXPECT_EQ(member(record.get(), "_institution_codes"), "[\"280\"]");
    EXPECT_EQ(member(record.get(), "_zop_type"), "\"Udskrift\"");
    EXPECT_EQ(member(record.get(), "_zop_printname"), "\"Elevkort\"");
}

TEST_F(LogRepository, FlatParagraf19MessageOfATabView)
{
    TLogRepository repository;
    // Empty entries and repeats are dropped from both lists, leaving one school and one person.
    // The user name, user ID and current school checked below are not passed here; they are filled
    // in from outside the call.
    repository.LogParagraf19Json({"280", "280", ""}, {"0102031234", "", "0102031234"}, "TFPupils",
                                 "Faneblad vist", nullptr);
    const auto record = onlyRecord(received("/api/Log/Paragraf19Log"));
    EXPECT_EQ(member(record.get(), "persons"), "[\"0102031234\"]");
    EXPECT_EQ(member(record.get(), "institution_codes2"), "[\"280\"]");
    EXPECT_EQ(member(record.get(), "ZopClientFormClassName"), "\"TFPupils\"");
    EXPECT_EQ(member(record.get(), "Brugernavn"), "\"anne\"");
    EXPECT_EQ(member(record.get(), "BrugerId"), "4711");
    EXPECT_EQ(member(record.get(), "AktuelSkoleKode"), "\"280\"");
}

TEST(LogHelpers, AreasAndUrlParams)
{
    // A known form name gives its own area, while an unknown one only loses the prefix frm. The
    // match is case-sensitive, so fpupils comes back unchanged, as does frAndet, whose fr is not
    // the full prefix.
    EXPECT_EQ(TLogRepository::GetArea("FPupils"), "Elev");
    EXPECT_EQ(TLogRepository::GetArea("frmSkoleIndskrivning"), "SkoleIndskrivning");
    EXPECT_EQ(TLogRepository::GetArea("fpupils"), "fpupils");
    EXPECT_EQ(TLogRepository::GetArea("frAndet"), "frAndet");
    EXPECT_EQ(BuildUrlParams({}, "p"), "");
    // Each pair starts with &, the first included, so the result fits after a URL that already has
    // a parameter.
    EXPECT_EQ(BuildUrlParams({"a", "b"}, "p"), "&p=a&p=b");
    EXPECT_EQ(BuildUrlParamsFromCommaText("", "p"), "");
    EXPECT_EQ(BuildUrlParamsFromCommaText("1,2", "id"), "&id=1&id=2");
    // An empty path stays empty rather than becoming a lone backslash, which would mean the root
    // of the drive.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash(" C:\\Temp "), "C:\\Temp\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\Temp\\"), "C:\\Temp\\");
}
