/*
 * Turns a cell value and a column's format string into the text shown. Nulls give an empty text,
 * dates and times go to Qt's own formatting, and numbers are brought to a decimal with the
 * format's number of places and then written with Danish separators. Whatever has no format, or
 * does not fit it, falls back to DataSetModel::displayText.
 */
#include "shell/grid/display_format.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/decimal.h"
#include "core/db/value.h"

#include <QDate>
#include <QDateTime>

namespace grid {

namespace {

struct NumberFormat
{
    int decimals = 0;
    bool grouping = false;
};

NumberFormat parseNumberFormat(const QString &format)
{
    NumberFormat nf;
    // In the format "." marks the decimals and "," the grouping, whatever separators the output
    // uses. "#,##0.00" has its point at index 5, a comma before it and two digits after it:
    // grouping on, 2 decimals.
    const qsizetype point = format.indexOf(u'.');
    nf.grouping = format.left(point < 0 ? format.size() : point).contains(u',');
    if (point >= 0) {
        for (qsizetype i = point + 1; i < format.size(); ++i) {
            if (format[i] == u'0' || format[i] == u'#')
                ++nf.decimals;
            else
                break;
        }
    }
    return nf;
}

// "-1234.50" (the form Decimal::toString gives) in Danish: "-1.234,50".
QString danishNumber(const QString &plain, bool grouping)
{
    QString sign, whole = plain, fraction;
    // The sign is taken off first, or the grouping would count it as a digit and turn "-123" into
    // "-.123".
    if (whole.startsWith(u'-')) {
        sign = QStringLiteral("-");
        whole.remove(0, 1);
    }
    const qsizetype point = whole.indexOf(u'.');
    if (point >= 0) {
        fraction = whole.mid(point + 1);
        whole.truncate(point);
    }
    if (grouping) {
        // Works from the right, so an insertion does not shift the places still to come: "1234567"
        // gets a point at 4, then at 1, and becomes "1.234.567". With i > 0, "123" gets none in
        // front.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u'.');
    }
    return sign + whole + (fraction.isEmpty() ? QString() : u',' + fraction);
}

} // namespace

bool isNumeric(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return true;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    // Text is not numeric even when it holds digits, so formatValue shows it without applying a
    // number format.
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (db::isNullVariant(value))
        return {};
    if (format.isEmpty())
        return db::DataSetModel::displayText(value);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format);
    case QMetaType::QTime:
        return value.toTime().toString(format);
    default:
        break;
    }
    if (!isNumeric(value))
        return db::DataSetModel::displayText(value);
    const NumberFormat nf = parseNumberFormat(format);
    // Left empty when a double cannot be converted or the rescaling fails; both cases end in the
    // plain display text below.
    std::optional<db::Decimal> d;
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        d = value.value<db::Decimal>();
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        d = db::Decimal::tryFromDouble(value.toDouble(), nf.decimals);
    else
        d = db::Decimal(value.toLongLong(), 0);
    if (d)
        d = d->tryRescaled(nf.decimals);
    // A value too large for the format is shown as it is rather than as a wrong number.
    if (!d)
        return db::DataSetModel::displayText(value);
    // "#" with no "0" before the point shows no digit for zero.
    const QString whole =
        format.left(format.indexOf(u'.') < 0 ? format.size() : format.indexOf(u'.'));
    // With "#" a zero gives an empty text; "#,##0.00" has a "0" before the point, so its zero is
    // shown as "0,00".
    if (whole.contains(u'#') && !whole.contains(u'0') && d->wholeUnits() == 0)
        return {};
    return danishNumber(d->toString(), nf.grouping);
}

} // namespace grid
