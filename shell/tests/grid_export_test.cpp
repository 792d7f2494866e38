/*
 * Looks inside exported files to see that the grid's view is what gets written: visible columns,
 * sorted rows, typed values and, on request, the selected rows alone. The spreadsheet is unzipped
 * and its XML parts are searched, while the XML and text exports are read as they are. The tests
 * also cover a path that cannot be written and the joining of band and column captions.
 */
#include "core/db/decimal.h"
#include "shell/grid/grid_export.h"
#include "shell/grid/grid_view.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <QStandardItemModel>

namespace {

using tests::readZip;

// Stores the value under the edit role with its type kept, so a number, date or decimal reaches
// the exporter as such. The model takes ownership of the item when the row is appended.
QStandardItem *item(const QVariant &v)
{
    auto *i = new QStandardItem;
    i->setData(v, Qt::EditRole);
    return i;
}

} // namespace

TEST(GridExport, WritesTheVisibleColumnsAndRowsAsShown)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"ID", "NAVN", "BELOB", "FOEDT", "ANTAL"});
    // Decimal(123456, 2) is 123456 hundredths, that is 1234.56.
    model.appendRow({item(1), item("Bo & Co <2>"),
                     item(QVariant::fromValue(db::Decimal(123456, 2))), item(QDate(2010, 5, 4)),
                     item(7)});
    model.appendRow({item(2), item("Anna"), item(QVariant()), item(QVariant()), item(-3)});
    grid::GridView grid;
    grid.setSourceModel(&model);
    grid.setColumns({{"ID", "", "", false},
                     {"NAVN", "Navn"},
                     {"BELOB", "Beløb", "#,##0.00"},
                     {"FOEDT", "Født"},
                     {"ANTAL", "Antal"}});
    // Puts Anna, the second source row, first, so a file written in source order would fail the
    // checks below.
    grid.sortByField("NAVN");

    tests::TempDir dir;
    const QString file = dir.file("elever.xlsx");
    grid::exportToXlsx(grid, file);

    const auto entries = readZip(tests::fileBytes(file));
    ASSERT_TRUE(entries.count("xl/worksheets/sheet1.xml")) << "not a spreadsheet";
    const QString sheet = QString::fromUtf8(entries.at("xl/worksheets/sheet1.xml"));
    const QString strings = QString::fromUtf8(entries.at("xl/sharedStrings.xml"));
    for (const char *text : {"Navn", "Beløb", "Født", "Antal", "Anna", "Bo &amp; Co &lt;2&gt;"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(strings.contains(">ID<")); // the hidden column stays out

    // Row 2 is Anna (sorted by name): a number and two blanks; row 3 carries the typed values.
    EXPECT_TRUE(sheet.contains("<c r=\"D2\"")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>-3</v>"));
    EXPECT_FALSE(sheet.contains("<c r=\"B2\""));
    // The cell holds the bare number with a decimal point; the column's format goes into the
    // styles part.
    EXPECT_TRUE(sheet.contains("<v>1234.56</v>"));
    // Dates are day numbers: 1 January 2010 is 40179, and 4 May comes 123 days later.
    EXPECT_TRUE(sheet.contains("<v>40302</v>")); // 4 May 2010 as a spreadsheet date
    EXPECT_TRUE(sheet.contains("<v>7</v>"));
    const QString styles = QString::fromUtf8(entries.at("xl/styles.xml"));
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
    // FOEDT has no format of its own, so this is the one the exporter gives to dates.
    EXPECT_TRUE(styles.contains("formatCode=\"dd-mm-yyyy\""));

    // Only the selected rows when asked.
    grid.setKeyField("ID");
    grid.setMultiSelect(true);
    grid.selectIds({"1"});
    // Writes over the first file, so Anna's absence also shows that nothing of it is left.
    grid::exportToXlsx(grid, file, true);
    const auto selected = readZip(tests::fileBytes(file));
    const QString selectedStrings = QString::fromUtf8(selected.at("xl/sharedStrings.xml"));
    EXPECT_FALSE(selectedStrings.contains("Anna"));
    EXPECT_TRUE(selectedStrings.contains("Bo &amp; Co"));
}

TEST(GridExport, AFailureRaisesADanishErrorAndWritesNothing)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"NAVN"});
    model.appendRow(item("Anna"));
    grid::GridView grid;
    grid.setSourceModel(&model);

    tests::TempDir dir;
    // The folder "mangler" is never created, so the file cannot be opened for writing.
    const QString file = dir.file("mangler/elever.xlsx");
    try {
        grid::exportToXlsx(grid, file);
        // FAIL returns from the test rather than throwing, so the catch below sees only the
        // exporter's own error.
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Kunne ikke eksportere til filen"))
            << e.what();
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST(GridExport, ColumnsUnderABandAreNamedByTheBandSoEqualCaptionsStayApart)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"SKOLENAVN", "ANTAL", "KVOTIENT", "ANTAL_P", "KVOTIENT_P"});
    model.appendRow({item("Aaby Skole"), item(40), item(20), item(44), item(22)});
    grid::GridView grid;
    grid.setSourceModel(&model);
    grid.setColumns({{"SKOLENAVN", "Skolenavn"},
                     {"ANTAL", "Antal elever"},
                     {"KVOTIENT", "Klassekvotient"},
                     {"ANTAL_P", "Antal elever"},
                     {"KVOTIENT_P", "Klassekvotient"}});
    grid.setBands({{"", {"SKOLENAVN"}},
                   {"Resultat", {"ANTAL", "KVOTIENT"}},
                   {"Prognose", {"ANTAL_P", "KVOTIENT_P"}}});
    // A heading is the band's caption, a blank and the column's caption; the empty first band
    // leaves "Skolenavn" alone.
    const QStringList expected{"Skolenavn", "Resultat Antal elever", "Resultat Klassekvotient",
                               "Prognose Antal elever", "Prognose Klassekvotient"};

    tests::TempDir dir;
    grid::exportToXml(grid, dir.file("skoler.xml"));
    const QString xml = QString::fromUtf8(tests::fileBytes(dir.file("skoler.xml")));
    for (const QString &caption : expected)
        EXPECT_TRUE(xml.contains(">" + caption + "</column>")) << caption.toStdString();

    grid::exportToXlsx(grid, dir.file("skoler.xlsx"));
    const auto entries = readZip(tests::fileBytes(dir.file("skoler.xlsx")));
    const QString strings = QString::fromUtf8(entries.at("xl/sharedStrings.xml"));
    for (const QString &caption : expected)
        EXPECT_TRUE(strings.contains("<t>" + caption + "</t>")) << caption.toStdString();
    // The tags on both sides make this an exact match, so "Resultat Antal elever" does not count
    // as the bare caption.
    EXPECT_FALSE(strings.contains("<t>Antal elever</t>")) << strings.toStdString();

    // Without bands the captions are the columns' own.
    grid.setBands({});
    grid::exportToText(grid, dir.file("skoler.txt"));
    // "Aaby Skole" has 10 characters, hence two blanks after "Skolenavn". The equal captions now
    // appear twice.
    EXPECT_TRUE(QString::fromUtf8(tests::fileBytes(dir.file("skoler.txt")))
                    .startsWith("Skolenavn  Antal elever Klassekvotient Antal elever"));
}
