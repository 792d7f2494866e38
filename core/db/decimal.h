#pragma once

#include <cstdint>
#include <optional>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace db {

// A fixed-point number as Firebird's NUMERIC and DECIMAL hold it: an integer count of units of
// 10^-scale. Amounts are added and written in this form, never as floating point.
struct Decimal
{
    qint64 units = 0;
    int scale = 0; // digits after the decimal point

    Decimal() = default;
    Decimal(qint64 units, int scale)
        : units(units)
        , scale(scale)
    {}

    // "123.45", "-0.5", "7": the "." separator only. Answers nullopt on anything else or on
    // overflow.
    static std::optional<Decimal> fromString(const QString &text);
    // Throws DecimalRangeError when the value does not fit (NaN and infinities never do).
    static Decimal fromDouble(double value, int scale);
    static std::optional<Decimal> tryFromDouble(double value, int scale);

    // Rounds half away from zero when digits are dropped; throws DecimalRangeError when more
    // digits would not fit.
    Decimal rescaled(int newScale) const;
    std::optional<Decimal> tryRescaled(int newScale) const;
    // As rescaled, but an exact half goes to the even neighbour (the payroll's rounding).
    Decimal roundedHalfEven(int newScale) const;
    double toDouble() const;
    QString toString() const; // "." separator, exactly `scale` decimals
    qint64 wholeUnits() const { return units; }

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);
};

class DecimalRangeError : public std::range_error
{
public:
    DecimalRangeError()
        : std::range_error("Tallet er for stort.")
    {}
    QString message() const { return QStringLiteral("Tallet er for stort."); }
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
