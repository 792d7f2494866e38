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
#include <stdexcept>
#include <xlsxwriter.h>

namespace grid {

namespace {

[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    throw std::runtime_error(QStringLiteral("Kunne ikke eksportere til filen %1: %2")
                                 .arg(fileName, reason)
                                 .toStdString());
}

// Excel's number format for an amount or number column.
QString excelNumberFormat(const QString &displayFormat, int scale)
{
    if (!displayFormat.isEmpty() && !displayFormat.contains(u'd') && !displayFormat.contains(u'y'))
        return displayFormat;
    return scale > 0 ? "0." + QString(scale, u'0') : QStringLiteral("0");
}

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

class Workbook
{
public:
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
        const lxw_error e = workbook_close(book);
        book = nullptr;
        return e;
    }
    lxw_workbook *get() const { return book; }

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

} // namespace

void exportToXlsx(const GridView &grid, const QString &fileName, bool selectedOnly)
{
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
    QList<int> rows = selectedOnly ? grid.selectedSourceRows() : grid.sourceRowsInViewOrder();
    if (selectedOnly) {
        // Selected rows in the order shown, as in the grid.
        const QList<int> order = grid.sourceRowsInViewOrder();
        std::sort(rows.begin(), rows.end(),
                  [&](int a, int b) { return order.indexOf(a) < order.indexOf(b); });
    }

    for (int c = 0; c < columns.size(); ++c) {
        const QString caption = model->headerData(columns[c], Qt::Horizontal).toString();
        worksheet_write_string(sheet, 0, lxw_col_t(c), caption.toUtf8().constData(), bold);
        const int width = grid.horizontalHeader()->sectionSize(columns[c]);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(8.0, width / 7.0),
                             nullptr);
    }

    for (int r = 0; r < rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const int logical = columns[c];
            const Column *bound = model->columnOf(logical);
            const QString format = bound ? bound->displayFormat : QString();
            const QVariant v = src->data(src->index(rows[r], logical), Qt::EditRole);
            if (db::isNullVariant(v))
                continue;
            lxw_error e = LXW_NO_ERROR;
            if (v.metaType() == QMetaType::fromType<db::Decimal>()) {
                const db::Decimal d = v.value<db::Decimal>();
                e = worksheet_write_number(sheet, row, col, d.toDouble(),
                                           book.format(excelNumberFormat(format, d.scale)));
            } else if (v.typeId() == QMetaType::QDate) {
                lxw_datetime dt = toExcel(QDateTime(v.toDate(), QTime(0, 0)));
                e = worksheet_write_datetime(sheet, row, col, &dt, book.format("dd-mm-yyyy"));
            } else if (v.typeId() == QMetaType::QDateTime) {
                lxw_datetime dt = toExcel(v.toDateTime());
                e = worksheet_write_datetime(sheet, row, col, &dt,
                                             book.format("dd-mm-yyyy hh:mm:ss"));
            } else if (v.typeId() == QMetaType::Bool) {
                e = worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
            } else if (isNumeric(v)) {
                const bool real = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
                e = worksheet_write_number(sheet, row, col, v.toDouble(),
                                           format.isEmpty() && !real
                                               ? nullptr
                                               : book.format(excelNumberFormat(format, 2)));
            } else {
                const QString text = grid.displayText(rows[r], logical);
                e = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
            }
            if (e != LXW_NO_ERROR)
                fail(fileName, QString::fromUtf8(lxw_strerror(e)));
        }
    }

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
