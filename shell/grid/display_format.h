#pragma once

#include <QString>
#include <QVariant>

namespace grid {

// The text a grid shows for a value under a column's display format. Dates take a date format
// ("dd-MM-yyyy", "ddMMyyyy"); numbers and amounts take a number format whose zeros after "." give
// the decimals and whose "," asks for thousands separators ("0", "0.00", "#,##0.00"), written
// with Danish separators; a format whose whole part has "#" and no "0" ("#") shows zero as an
// empty text. Without a format: dates dd-MM-yyyy, amounts with a decimal comma.
QString formatValue(const QVariant &value, const QString &format);

// Whether the value is a number or an amount (such values are right-aligned and can be summed).
bool isNumeric(const QVariant &value);

} // namespace grid
