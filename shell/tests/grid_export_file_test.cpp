/*
 * Runs the grid's export to Excel, HTML, XML and text files, and the log records that go with an
 * export of persons. A scripted save dialog supplies the path and the format, the files are read
 * back from a temporary folder, and the records are fetched with received(p19Path). A plain export
 * must log nothing, while a logged one must have sent its record before the dialog asks. The last
 * test does the same for a memory table, which has no dialog.
 */
#include "core/dm/dm_common.h"
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/memtable/memtable.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QStandardItemModel>
#include <QXmlStreamReader>

namespace {

using tests::p19Path;

// Pupils in a grid: ID (hidden), NAVN, CPRNR.
struct ExportedPupils
{
    // Declared before the view, so the model outlives the view that reads it.
    QStandardItemModel model;
    grid::GridView view;

    ExportedPupils()
    {
        model.setHorizontalHeaderLabels({"ID", "NAVN", "CPRNR"});
        const QStringList rows[] = {
            {"Åse & Bo <1a>", "0102031234"}, {"Bo", "1111111118"}, {"Cy", "2222222226"}};
        // The ids become 1, 2 and 3 in row order; the tests select by these numbers as texts.
        int id = 0;
        for (const QStringList &r : rows) {
            auto *idItem = new QStandardItem;
            idItem->setData(++id, Qt::EditRole);
            model.appendRow({idItem, new QStandardItem(r[0]), new QStandardItem(r[1])});
        }
        view.setSourceModel(&model);
        // ID is hidden but stays the key field, so rows can be selected by id without the id
        // reaching a file.
        view.setColumns({{"ID", "", "", false}, {"NAVN", "Navn"}, {"CPRNR", "CPR-nr."}});
        view.setKeyField("ID");
        view.setMultiSelect(true);
    }
};

// The cells of the XML export, row by row (the captions first).
QList<QStringList> xmlCells(const QByteArray &xml)
{
    QList<QStringList> rows;
    QXmlStreamReader r(xml);
    // readNextStartElement returns false at the end tag of the element it stands in. Having
    // entered grid and rows, the loop therefore stops at the end of rows, which means the captions
    // must come before the rows to be found.
    while (r.readNextStartElement()) {
        if (r.name() == u"grid" || r.name() == u"rows")
            continue;
        if (r.name() == u"columns" || r.name() == u"row") {
            QStringList cells;
            // Reading the cells up to the end tag of their row leaves the reader ready for the
            // next row in the outer loop.
            while (r.readNextStartElement())
                cells << r.readElementText();
            rows << cells;
        } else {
            r.skipCurrentElement();
        }
    }
    // A broken or cut-off document also ends the loop, so without this check it would pass as a
    // short one.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return rows;
}

using GridExportFile = tests::LogServiceTest;

} // namespace

TEST_F(GridExportFile, EachFormatWritesTheShownColumnsAndRows)
{
    ExportedPupils grid;
    tests::ScriptedSaveDialogs dialogs;
    const QString base = dir.file("elever");

    // The answer must be queued before the export, which asks at once. The number is the filter's
    // place in the list, counted from 1: 1 is Excel, 2 HTML, 3 XML and 4 text.
    dialogs.choose(base, 1);
    EXPECT_EQ(ExportGrid(false, grid.view), base + ".xlsx");
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filter, "Excel (*.xlsx)|*.xlsx|Webdokument (*.HTML)|*.html|"
                                            "XMLdokument (*.XML)|*.xml|Tekst|*.txt");
    EXPECT_EQ(dialogs.requests()[0].filterIndex, 1);
    // An xlsx file is a zip archive whose cell texts lie in sharedStrings.xml, where & and <
    // appear escaped.
    const auto zip = tests::readZip(tests::fileBytes(base + ".xlsx"));
    ASSERT_TRUE(zip.count("xl/sharedStrings.xml"));
    const QString strings = QString::fromUtf8(zip.at("xl/sharedStrings.xml"));
    for (const char *text : {"Navn", "CPR-nr.", "Åse &amp; Bo &lt;1a&gt;", "2222222226"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(strings.contains("ID"));

    // A chosen extension of another format gives way to the format's own.
    dialogs.choose(base + ".xls", 2);
    // Selected as 3 then 1, yet the file lists Åse before Cy: the rows are written in the grid's
    // order, not in the order of selection.
    grid.view.selectIds({"3", "1"});
    EXPECT_EQ(ExportGrid(true, grid.view), base + ".html");
    const QString html = QString::fromUtf8(tests::fileBytes(base + ".html"));
    EXPECT_TRUE(html.contains("<tr><th>Navn</th><th>CPR-nr.</th></tr>\n"
                              "<tr><td>Åse &amp; Bo &lt;1a&gt;</td><td>0102031234</td></tr>\n"
                              "<tr><td>Cy</td><td>2222222226</td></tr>\n</table>"))
        << html.toStdString();

    dialogs.choose(base, 3);
    EXPECT_EQ(ExportGrid(false, grid.view), base + ".xml");
    // Compared after parsing, so the texts are the plain ones, without escapes.
    EXPECT_EQ(xmlCells(tests::fileBytes(base + ".xml")),
              (QList<QStringList>{{"Navn", "CPR-nr."},
                                  {"Åse & Bo <1a>", "0102031234"},
                                  {"Bo", "1111111118"},
                                  {"Cy", "2222222226"}}));

    dialogs.choose(base, 4);
    EXPECT_EQ(ExportGrid(false, grid.view), base + ".txt");
    // A column is as wide as its longest text plus one blank: "Åse & Bo <1a>" has 13 characters,
    // so the second column starts after 14. The last column is not padded, and lines end in CR LF.
    EXPECT_EQ(QString::fromUtf8(tests::fileBytes(base + ".txt")), "Navn          CPR-nr.\r\n"
                                                                  "Åse & Bo <1a> 0102031234\r\n"
                                                                  "Bo            1111111118\r\n"
                                                                  "Cy            2222222226\r\n");

    dialogs.cancelNext();
    EXPECT_EQ(ExportGrid(false, grid.view), "");
    try {
        // The folder does not exist, so the write must throw. ADD_FAILURE records a missing
        // exception without leaving the test, so the checks below still run.
        ExportGridToFile(false, grid.view, dir.file("mangler/elever"), 2);
        ADD_FAILURE() << "a file in a missing folder was written";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Kunne ikke eksportere til filen"));
    }
    // Only formats 1 to 4 exist; 5 gives an empty name and creates no file.
    EXPECT_EQ(ExportGridToFile(false, grid.view, base + "-ingen", 5), "");
    EXPECT_FALSE(QFile::exists(base + "-ingen"));
    EXPECT_TRUE(received(p19Path).isEmpty()); // a plain export logs nothing
}

TEST_F(GridExportFile, TheExportRecordIsSentBeforeTheDialogAsksEvenWhenCancelled)
{
    ExportedPupils grid;
    tests::ScriptedSaveDialogs dialogs;
    // Starts at -1 to tell a dialog that never asked from one that asked before a record was sent,
    // which would give 0.
    int sentBeforeAsking = -1;
    // Runs at the moment the dialog is asked, so it counts the records sent up to then.
    dialogs.onAsk([&](const shell::SaveDialogRequest &) {
        sentBeforeAsking = int(received(p19Path).size());
    });
    TLogRepository repository;

    grid.view.selectIds({"2"});
    dialogs.choose(dir.file("valgte"), 4);
    EXPECT_EQ(ExportGridWithLog(true, grid.view, "CPRNR", CreateExportParagraf19Log("Elevliste"),
                                repository),
              dir.file("valgte.txt"));
    EXPECT_EQ(sentBeforeAsking, 1);
    EXPECT_EQ(QString::fromUtf8(tests::fileBytes(dir.file("valgte.txt"))),
              "Navn CPR-nr.\r\nBo   1111111118\r\n");

    // Cancelling leaves no file, but the second record has already gone out when the dialog asks.
    dialogs.cancelNext();
    ExportGridWithLog(false, grid.view, "CPRNR", CreateExportParagraf19Log("Elevliste"),
                      repository);
    EXPECT_EQ(sentBeforeAsking, 2);

    const QList<QByteArray> records = received(p19Path);
    ASSERT_EQ(records.size(), 2);
    const auto first = TpzJSON::Parse(records[0]);
    const auto all = TpzJSON::Parse(records[1]);
    // Gives the field as JSON text, so strings keep their quotes and lists their brackets. A
    // record that is no object, or lacks the field, gives "<absent>", which no expected value
    // equals.
    const auto member = [](const std::unique_ptr<TpzJSONbase> &record, const char *name) {
        const auto *object = dynamic_cast<const TpzJSONobject *>(record.get());
        const TpzJSONbase *field =
            object ? object->FieldByName(QString::fromLatin1(name)) : nullptr;
        return field ? QString::fromUtf8(TpzJSON::ToText(field)) : QStringLiteral("<absent>");
    };
    EXPECT_EQ(member(first, "_zop_type"), "\"Eksport\"");
    // Only the selected row, id 2, is named; the export of all rows below names the three persons
    // in row order.
    EXPECT_EQ(member(first, "_persons"), "[\"1111111118\"]");
    EXPECT_EQ(member(first, "_zop_visiblevalues"), "\"Navn,CPR-nr.\"");
    EXPECT_EQ(member(all, "_persons"), "[\"0102031234\",\"1111111118\",\"2222222226\"]");
}

TEST_F(GridExportFile, MemoryTableExportNamesItsFieldsAndPersons)
{
    memtable::MemTable table;
    table.addField("A", memtable::FieldType::String);
    table.addField("B", memtable::FieldType::String);
    table.open();
    TLogRepository repository;
    // The table is open but has no rows, and an export without persons sends no record.
    LogMemDataExport(table, "B", repository, CreateExportParagraf19Log("KMD"));
    EXPECT_TRUE(received(p19Path).isEmpty());

    for (const char *cpr : {"0102031234", "1111111118"}) {
        table.append();
        // Field A is left unset, yet the record still lists it: the field names come from the
        // table's definition, not from the filled values.
        table.setFieldValue("B", cpr);
        table.post();
    }
    LogMemDataExport(table, "B", repository, CreateExportParagraf19Log("KMD"));
    const QList<QByteArray> records = received(p19Path);
    ASSERT_EQ(records.size(), 1);
    const QString record = QString::fromUtf8(records[0]);
    EXPECT_TRUE(record.contains(R"("_zop_exported_fields":"A,B")")) << record.toStdString();
    EXPECT_TRUE(record.contains(R"("_persons":["0102031234","1111111118"])"))
        << record.toStdString();
}
