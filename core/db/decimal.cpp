/*
 * Converts, rounds and compares fixed-point numbers as integer counts of units; floating point
 * appears only where a double is taken or given. The try functions answer nullopt when the result
 * cannot be held, and their plain counterparts turn that answer into DecimalRangeError. Rounding
 * divides by a power of ten, which truncates, and then corrects the quotient from the remainder.
 */
#include "core/db/decimal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

std::optional<Decimal> Decimal::fromString(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        ++i;
    }
    qint64 units = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        // Checked before the digit is added: with units at most (max - 9) / 10, units * 10 + 9
        // still fits. The price is that the last few values below the qint64 maximum are refused.
        if (units > (std::numeric_limits<qint64>::max() - 9) / 10 || scale >= 18)
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
        seenDigit = true;
        if (seenPoint)
            ++scale;
    }
    if (!seenDigit)
        return std::nullopt;
    // Trailing zeros count towards the scale: "-0.50" becomes units -50 with scale 2.
    return Decimal(negative ? -units : units, scale);
}

std::optional<Decimal> Decimal::tryFromDouble(double value, int scale)
{
    if (scale < 0 || scale > 18)
        return std::nullopt;
    // std::round takes halves away from zero. NaN fails both comparisons below, so the negated
    // test refuses it together with the infinities; casting such a value to qint64 would be
    // undefined.
    const double scaled = std::round(value * static_cast<double>(powerOfTen(scale)));
    // 2^63 is exact as a double; every double below it in magnitude converts.
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0))
        return std::nullopt;
    return Decimal(static_cast<qint64>(scaled), scale);
}

Decimal Decimal::fromDouble(double value, int scale)
{
    if (const auto d = tryFromDouble(value, scale))
        return *d;
    throw DecimalRangeError();
}

Decimal Decimal::rescaled(int newScale) const
{
    if (const auto d = tryRescaled(newScale))
        return *d;
    throw DecimalRangeError();
}

std::optional<Decimal> Decimal::tryRescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale < 0 || scale < 0 || newScale - scale > 18)
        return std::nullopt;
    if (scale - newScale > 18)
        return Decimal(0, newScale); // below half a unit of the new scale
    if (newScale > scale) {
        qint64 scaled = 0;
        if (__builtin_mul_overflow(units, powerOfTen(newScale - scale), &scaled))
            return std::nullopt;
        return Decimal(scaled, newScale);
    }
    const qint64 div = powerOfTen(scale - newScale);
    qint64 q = units / div;
    const qint64 r = units % div;
    // The quotient was truncated toward zero, so the correction steps away from it: 125 at scale 2
    // taken to scale 1 gives q 12 and r 5, and 10 >= 10 makes it 13. The sign comes from units
    // because q may be 0.
    if (2 * std::abs(r) >= div)
        q += units < 0 ? -1 : 1;
    return Decimal(q, newScale);
}

Decimal Decimal::roundedHalfEven(int newScale) const
{
    // Adding digits needs no rounding, so rescaled does it and throws if the result does not fit.
    if (newScale >= scale || newScale < 0 || scale < 0)
        return rescaled(newScale);
    if (scale - newScale > 18)
        return Decimal(0, newScale);
    const qint64 div = powerOfTen(scale - newScale);
    qint64 q = units / div;
    const qint64 twice = 2 * std::abs(units % div);
    // On an exact half only an odd quotient moves: 125 to one digit fewer stays at 12, while 135
    // goes from 13 to 14.
    if (twice > div || (twice == div && q % 2 != 0))
        q += units < 0 ? -1 : 1;
    return Decimal(q, newScale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(units) / static_cast<double>(powerOfTen(scale));
}

QString Decimal::toString() const
{
    if (scale <= 0)
        return QString::number(units) + QString(std::min(-scale, 18), u'0');
    const qint64 p = powerOfTen(scale);
    // Negated as unsigned, since the smallest qint64 has no positive counterpart.
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    // The fraction is padded to the full scale, so units -5 at scale 2 gives "0.05" here. The sign
    // is added afterwards because a whole part of 0 could not carry it.
    QString text = QString::number(magnitude / quint64(p)) + '.' +
                   QString::number(magnitude % quint64(p)).rightJustified(scale, '0');
    return units < 0 ? '-' + text : text;
}

namespace {

// Both at the larger scale, wide enough that no count of units overflows.
int compareDecimals(const Decimal &a, const Decimal &b)
{
    // With a common scale 1.5 equals 1.50: 15 * 10 against 150.
    const int s = std::max(a.scale, b.scale);
    const __int128 x = static_cast<__int128>(a.units) * powerOfTen(std::clamp(s - a.scale, 0, 18));
    const __int128 y = static_cast<__int128>(b.units) * powerOfTen(std::clamp(s - b.scale, 0, 18));
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

bool operator==(const Decimal &a, const Decimal &b)
{
    return compareDecimals(a, b) == 0;
}

bool operator<(const Decimal &a, const Decimal &b)
{
    return compareDecimals(a, b) < 0;
}

} // namespace db
