/*
 * Writes a grid, as the user sees it, to a file in one of four formats. The HTML, XML and plain
 * text writers share one table of captions and shown texts and differ only in how they mark it up.
 * The spreadsheet writer instead reads the raw values, so that numbers and dates keep their type.
 * Each writer finishes its content before it touches the target, which is then replaced in one
 * step by QSaveFile. Failed file and cell writes end in an exception that names the target file.
 */
#include "shell/grid/grid_export.h"

#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "core/db/value.h"
#include "shell/grid/display_format.h"
#include "shell/grid/grid_view.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <stdexcept>
#include <xlsxwriter.h>

namespace grid {

namespace {

[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    // Both texts go into one arg() call, so a "%1" or "%2" inside the file name is not taken for a
    // placeholder.
    throw std::runtime_error(QStringLiteral("Kunne ikke eksportere til filen %1: %2")
                                 .arg(fileName, reason)
                                 .toStdString());
}

// Excel's number format for an amount or number column.
QString excelNumberFormat(const QString &displayFormat, int scale)
{
    // A format with a d or y is a date pattern and cannot dress a number, so the scale decides
    // instead: scale 2 gives "0.00", scale 0 gives "0".
    if (!displayFormat.isEmpty() && !displayFormat.contains(u'd') && !displayFormat.contains(u'y'))
        return displayFormat;
    return scale > 0 ? "0." + QString(scale, u'0') : QStringLiteral("0");
}

// Milliseconds are dropped; the seconds are whole.
lxw_datetime toExcel(const QDateTime &dt)
{
    lxw_datetime x{};
    x.year = dt.date().year();
    x.month = dt.date().month();
    x.day = dt.date().day();
    x.hour = dt.time().hour();
    x.min = dt.time().minute();
    x.sec = dt.time().second();
    return x;
}

// Owns the libxlsxwriter workbook. workbook_close both writes the file and frees the handle, so it
// must run exactly once: through close() on success, or in the destructor when an exception leaves
// exportToXlsx early.
class Workbook
{
public:
    // The handle can be null when the workbook cannot be created, so get() has to be checked
    // before anything is added to it.
    explicit Workbook(const QString &path)
        : book(workbook_new(QFile::encodeName(path).constData()))
    {}
    ~Workbook()
    {
        if (book)
            workbook_close(book); // only reached on a failure: the file is thrown away
    }
    lxw_error close()
    {
        // The handle is gone after this call even when it returns an error, so the pointer is
        // cleared in both cases and the destructor does not close it again.
        const lxw_error e = workbook_close(book);
        book = nullptr;
        return e;
    }
    lxw_workbook *get() const { return book; }

    // Gives one shared format object per number format; without the cache every cell written would
    // add a new format to the workbook. The objects belong to the workbook and must not be used
    // after close().
    lxw_format *format(const QString &numberFormat)
    {
        auto it = formats.find(numberFormat);
        if (it != formats.end())
            return it.value();
        lxw_format *f = workbook_add_format(book);
        format_set_num_format(f, numberFormat.toUtf8().constData());
        formats.insert(numberFormat, f);
        return f;
    }

private:
    lxw_workbook *book;
    QHash<QString, lxw_format *> formats;
};

// The rows in the order shown; with selectedOnly the selected ones, also in the order shown.
QList<int> exportedRows(const GridView &grid, bool selectedOnly)
{
    QList<int> rows = selectedOnly ? grid.selectedSourceRows() : grid.sourceRowsInViewOrder();
    if (selectedOnly) {
        const QList<int> order = grid.sourceRowsInViewOrder();
        // The selection comes in its own order, so the rows are sorted by their place in the view:
        // with the view showing 4, 0, 2 and the selection 2, 4 the result is 4, 2.
        std::sort(rows.begin(), rows.end(),
                  [&](int a, int b) { return order.indexOf(a) < order.indexOf(b); });
    }
    return rows;
}

// What the text formats write: the captions and the shown texts of the exported rows.
struct TextTable
{
    // Runs parallel to captions: the same index means the same column.
    QStringList fields;
    QStringList captions;
    // The rows differ in length, as detail lines have their own columns after an empty first cell.
    // Code that reads them must not assume captions.size() cells.
    QList<QStringList> rows;
};

TextTable textTable(const GridView &grid, bool selectedOnly)
{
    TextTable table;
    const QList<int> columns = grid.visibleColumnsInOrder();
    const GridModel *model = grid.gridModel();
    for (int c : columns) {
        table.fields << model->fieldOf(c);
        table.captions << bandedCaption(grid, c);
    }
    // Without a detail level the pointer is null and there are no detail columns. The loop below
    // uses the pointer unchecked, so it relies on detailRowsOf giving no rows in that case.
    const GridView *detail = grid.detailLevel().grid;
    const QList<int> detailColumns = detail ? detail->visibleColumnsInOrder() : QList<int>();
    for (int r : exportedRows(grid, selectedOnly)) {
        QStringList texts;
        for (int c : columns)
            texts << grid.displayText(r, c);
        table.rows << texts;
        // The detail level below its row, one column in, under its own captions.
        const QList<int> details = grid.detailRowsOf(r);
        if (details.isEmpty())
            continue;
        // The detail captions become an ordinary row, repeated under each row that has details, so
        // the writers do not mark them as headers.
        QStringList captions{QString()};
        for (int c : detailColumns)
            captions << bandedCaption(*detail, c);
        table.rows << captions;
        for (int d : details) {
            QStringList cells{QString()};
            for (int c : detailColumns)
                cells << detail->gridModel()->sourceText(d, c);
            table.rows << cells;
        }
    }
    return table;
}

// The content goes to a temporary file that replaces the target only at commit(). When a step
// fails, the later ones are skipped and the target keeps its old content.
void writeFile(const QString &fileName, const QByteArray &content)
{
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) < 0 || !out.commit())
        fail(fileName, out.errorString());
}

} // namespace

// Captions and cells are escaped, so a text such as "a<b" shows as written. The charset in the
// head must match the toUtf8() at the end.
void exportToHtml(const GridView &grid, const QString &fileName, bool selectedOnly)
{
    const TextTable table = textTable(grid, selectedOnly);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "</head>\n<body>\n<table border=\"1\">\n<tr>");
    for (const QString &caption : table.captions)
        html += "<th>" + caption.toHtmlEscaped() + "</th>";
    html += "</tr>\n";
    for (const QStringList &row : table.rows) {
        html += "<tr>";
        for (const QString &text : row)
            html += "<td>" + text.toHtmlEscaped() + "</td>";
        html += "</tr>\n";
    }
    html += "</table>\n</body>\n</html>\n";
    writeFile(fileName, html.toUtf8());
}

// Cells carry no field name; a reader matches them by position with the column elements. Detail
// lines are also row elements, recognisable only by their empty first cell. The stream writer does
// the escaping.
void exportToXml(const GridView &grid, const QString &fileName, bool selectedOnly)
{
    const TextTable table = textTable(grid, selectedOnly);
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("grid");
    w.writeStartElement("columns");
    for (qsizetype c = 0; c < table.captions.size(); ++c) {
        w.writeStartElement("column");
        w.writeAttribute("field", table.fields[c]);
        w.writeCharacters(table.captions[c]);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement("rows");
    for (const QStringList &row : table.rows) {
        w.writeStartElement("row");
        for (const QString &text : row)
            w.writeTextElement("cell", text);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    writeFile(fileName, xml);
}

// Works in two passes, as a column's width is known only after all rows are measured. Captions
// "Id" and "Navn" over a row "1024", "Ib" give widths 4 and 4, so the first line is "Id", three
// blanks and "Navn".
void exportToText(const GridView &grid, const QString &fileName, bool selectedOnly)
{
    const TextTable table = textTable(grid, selectedOnly);
    QList<qsizetype> widths;
    for (const QString &caption : table.captions)
        widths << caption.size();
    for (const QStringList &row : table.rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            // A detail line can have more cells than there are captions. The list grows here
            // because line() looks up a width for each cell but the last.
            if (c >= widths.size())
                widths << 0;
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    const auto line = [&](const QStringList &texts) {
        QString text;
        for (qsizetype c = 0; c < texts.size(); ++c)
            text += c + 1 < texts.size() ? texts[c].leftJustified(widths[c] + 1) : texts[c];
        return text + QStringLiteral("\r\n");
    };
    QString text = line(table.captions);
    for (const QStringList &row : table.rows)
        text += line(row);
    writeFile(fileName, text.toUtf8());
}

void exportToXlsx(const GridView &grid, const QString &fileName, bool selectedOnly)
{
    // Declared before the workbook so that it is destroyed after it: on a failure the workbook's
    // destructor still writes into this folder, which must exist until then.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(fileName, QStringLiteral("der kan ikke oprettes en midlertidig mappe"));
    const QString temp = scratch.filePath("export.xlsx");

    Workbook book(temp);
    if (!book.get())
        fail(fileName, QStringLiteral("regnearket kan ikke oprettes"));
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), nullptr);
    lxw_format *bold = workbook_add_format(book.get());
    format_set_bold(bold);

    const QList<int> columns = grid.visibleColumnsInOrder();
    const QAbstractItemModel *src = grid.sourceModel();
    const GridModel *model = grid.gridModel();
    const QList<int> rows = exportedRows(grid, selectedOnly);

    for (int c = 0; c < columns.size(); ++c) {
        const QString caption = bandedCaption(grid, columns[c]);
        worksheet_write_string(sheet, 0, lxw_col_t(c), caption.toUtf8().constData(), bold);
        // The section's pixels are divided by 7, with 8 as the least width: 140 gives 20, while 35
        // gives 5 and is raised to 8.
        const int width = grid.horizontalHeader()->sectionSize(columns[c]);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(8.0, width / 7.0),
                             nullptr);
    }

    const GridView *detail = grid.detailLevel().grid;
    const QList<int> detailColumns = detail ? detail->visibleColumnsInOrder() : QList<int>();
    lxw_row_t next = 1;
    const auto writeText = [&](lxw_row_t row, lxw_col_t col, const QString &text,
                               lxw_format *format) {
        if (const lxw_error e =
                worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format);
            e != LXW_NO_ERROR)
            fail(fileName, QString::fromUtf8(lxw_strerror(e)));
    };
    for (int r = 0; r < rows.size(); ++r) {
        const lxw_row_t row = next++;
        // The detail level below its row, one column in, under its own captions.
        const QList<int> details = grid.detailRowsOf(rows[r]);
        if (!details.isEmpty()) {
            const lxw_row_t captions = next++;
            for (int c = 0; c < detailColumns.size(); ++c)
                writeText(captions, lxw_col_t(c + 1), bandedCaption(*detail, detailColumns[c]),
                          bold);
            for (int d : details) {
                const lxw_row_t line = next++;
                for (int c = 0; c < detailColumns.size(); ++c)
                    writeText(line, lxw_col_t(c + 1),
                              detail->gridModel()->sourceText(d, detailColumns[c]), nullptr);
            }
        }
        // The row is filled after the detail lines below it. libxlsxwriter accepts this order only
        // while its constant_memory mode is off, as it is here.
        for (int c = 0; c < columns.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const int logical = columns[c];
            const Column *bound = model->columnOf(logical);
            const QString format = bound ? bound->displayFormat : QString();
            // The raw value's type picks the kind of cell; the shown text is used only in the last
            // branch.
            const QVariant v = src->data(src->index(rows[r], logical), Qt::EditRole);
            // Nulls leave the cell empty instead of writing a zero or an empty text.
            if (db::isNullVariant(v))
                continue;
            lxw_error e = LXW_NO_ERROR;
            if (v.metaType() == QMetaType::fromType<db::Decimal>()) {
                // Excel stores doubles, so digits beyond about 15 are lost; the decimal's own
                // scale sets the decimals shown when the column has no usable format.
                const db::Decimal d = v.value<db::Decimal>();
                e = worksheet_write_number(sheet, row, col, d.toDouble(),
                                           book.format(excelNumberFormat(format, d.scale)));
            } else if (v.typeId() == QMetaType::QDate) {
                // Dates get a fixed pattern here; the column's own display format is not applied
                // to them.
                lxw_datetime dt = toExcel(QDateTime(v.toDate(), QTime(0, 0)));
                e = worksheet_write_datetime(sheet, row, col, &dt, book.format("dd-mm-yyyy"));
            } else if (v.typeId() == QMetaType::QDateTime) {
                lxw_datetime dt = toExcel(v.toDateTime());
                e = worksheet_write_datetime(sheet, row, col, &dt,
                                             book.format("dd-mm-yyyy hh:mm:ss"));
            } else if (v.typeId() == QMetaType::Bool) {
                e = worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
            } else if (isNumeric(v)) {
                // An integer without a display format keeps Excel's general format, while a real
                // number without one is shown with two decimals, "0.00".
                const bool real = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
                e = worksheet_write_number(sheet, row, col, v.toDouble(),
                                           format.isEmpty() && !real
                                               ? nullptr
                                               : book.format(excelNumberFormat(format, 2)));
            } else {
                const QString text = grid.displayText(rows[r], logical);
                e = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
            }
            // One refused cell, such as a text longer than Excel allows, stops the whole export
            // rather than leaving a gap.
            if (e != LXW_NO_ERROR)
                fail(fileName, QString::fromUtf8(lxw_strerror(e)));
        }
    }

    // The file is written only by this call, so it has to come before the temporary file is read
    // back.
    if (const lxw_error e = book.close(); e != LXW_NO_ERROR)
        fail(fileName, QString::fromUtf8(lxw_strerror(e)));

    QFile written(temp);
    if (!written.open(QIODevice::ReadOnly))
        fail(fileName, written.errorString());
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(written.readAll()) < 0 || !out.commit())
        fail(fileName, out.errorString());
}

} // namespace grid
