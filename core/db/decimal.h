#pragma once

#include <QMetaType>
#include <QVariant>
#include <QString>
#include <cstdint>
#include <optional>

namespace db {

// A fixed-point number as Firebird's NUMERIC and DECIMAL hold it: an integer count of units of
// 10^-scale. Amounts are added and written in this form, never as floating point.
struct Decimal
{
    qint64 units = 0;
    int scale = 0; // digits after the decimal point

    Decimal() = default;
    Decimal(qint64 units, int scale) : units(units), scale(scale) {}

    // "123.45", "-0.5", "7": the "." separator only. Answers nullopt on anything else or on overflow.
    static std::optional<Decimal> fromString(const QString &text);
    static Decimal fromDouble(double value, int scale);

    Decimal rescaled(int newScale) const; // rounds half away from zero when digits are dropped
    double toDouble() const;
    QString toString() const; // "." separator, exactly `scale` decimals
    qint64 wholeUnits() const { return units; }

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);
};

// 10 to the power n, for n from 0 to 18.
constexpr qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)

namespace db {

inline bool isDecimalVariant(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

} // namespace db
