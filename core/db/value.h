#pragma once

#include "core/db/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace db {

// One field value read from the database, with the conversions windows ask for. Null reads as 0,
// empty, false or an invalid date.
class Value
{
public:
    Value() = default;
    explicit Value(QVariant v) : v(std::move(v)) {}

    bool isNull() const { return !v.isValid() || v.isNull(); }
    int asInteger() const;
    qint64 asInt64() const;
    double asDouble() const;
    Decimal asDecimal(int scale = 2) const;
    QString asString() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    const QVariant &variant() const { return v; }

private:
    QVariant v;
};

// True when the variant stands for SQL NULL.
inline bool isNullVariant(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace db
