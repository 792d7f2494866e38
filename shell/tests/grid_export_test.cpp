#include "core/db/decimal.h"
#include "shell/grid/grid_export.h"
#include "shell/grid/grid_view.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <QStandardItemModel>
#include <QtEndian>
#include <zlib.h>

namespace {

// The entries of a zip archive, read through its central directory; empty when it is no zip.
std::map<QString, QByteArray> readZip(const QByteArray &zip)
{
    std::map<QString, QByteArray> entries;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return {};
    const int count = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || u32(at) != 0x02014b50)
            return {};
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const qsizetype local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content(qsizetype(size), '\0');
        if (method == 0) {
            content = zip.mid(data, packed);
        } else {
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef *>(content.data());
            z.avail_out = size;
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END)
                return {};
        }
        entries[name] = content;
        at += 46 + nameLength + extra + comment;
    }
    return entries;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    grid.sortByField("NAVN");

    tests::TempDir dir;
    const QString file = dir.file("elever.xlsx");
    grid::exportToXlsx(grid, file);

    const auto entries = readZip(readFile(file));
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
    EXPECT_TRUE(sheet.contains("<v>1234.56</v>"));
    EXPECT_TRUE(sheet.contains("<v>40302</v>")); // 4 May 2010 as a spreadsheet date
    EXPECT_TRUE(sheet.contains("<v>7</v>"));
    const QString styles = QString::fromUtf8(entries.at("xl/styles.xml"));
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(styles.contains("formatCode=\"dd-mm-yyyy\""));

    // Only the selected rows when asked.
    grid.setKeyField("ID");
    grid.setMultiSelect(true);
    grid.selectIds({"1"});
    grid::exportToXlsx(grid, file, true);
    const auto selected = readZip(readFile(file));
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
    const QString file = dir.file("mangler/elever.xlsx");
    try {
        grid::exportToXlsx(grid, file);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Kunne ikke eksportere til filen"))
            << e.what();
    }
    EXPECT_FALSE(QFile::exists(file));
}
