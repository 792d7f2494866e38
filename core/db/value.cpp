/*
 * Converts a field's variant to the type a caller asks for. Each conversion settles NULL first,
 * then the stored types that need special care, and leaves the rest to QVariant. Text that cannot
 * be read as a number gives zero in the integer and decimal conversions instead of an error.
 */
#include "core/db/value.h"

#include <cmath>

namespace db {

int Value::asInteger() const
{
    return static_cast<int>(asInt64());
}

qint64 Value::asInt64() const
{
    if (isNull())
        return 0;
    if (isDecimalVariant(v))
        return v.value<Decimal>().rescaled(0).units;
    // Rounds to the nearest whole number, with halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3.
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(std::llround(v.toDouble()));
    // The whole trimmed text must be an integer: " 42 " gives 42, but "4.5" gives 0.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return v.toLongLong();
}

double Value::asDouble() const
{
    if (isNull())
        return 0;
    if (isDecimalVariant(v))
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

Decimal Value::asDecimal(int scale) const
{
    if (isNull())
        return Decimal(0, scale);
    // A stored Decimal keeps its own scale; the argument applies to NULL, floating-point values
    // and unreadable text.
    if (isDecimalVariant(v))
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble(), scale);
    case QMetaType::QString:
        return Decimal::fromString(v.toString()).value_or(Decimal(0, scale));
    default:
        return Decimal(v.toLongLong(), 0);
    }
}

QString Value::asString() const
{
    if (isNull())
        return {};
    if (isDecimalVariant(v))
        return v.value<Decimal>().toString();
    // Latin-1 maps each byte to one character, so asBytes() can turn this text back into the same
    // bytes.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    return v.toString();
}

bool Value::asBoolean() const
{
    if (isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Other types are true when their integer value is not zero, so 0.4 held as a double rounds to
    // false.
    return asInt64() != 0;
}

QDate Value::asDate() const
{
    if (isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime Value::asTime() const
{
    if (isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Value::asDateTime() const
{
    if (isNull())
        return {};
    // A plain date becomes midnight at the start of that day.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QByteArray Value::asBytes() const
{
    if (isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString().toLatin1();
    return v.toByteArray();
}

} // namespace db
