#include "core/db/decimal.h"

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
        if (units > (std::numeric_limits<qint64>::max() - 9) / 10 || scale >= 18)
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
        seenDigit = true;
        if (seenPoint)
            ++scale;
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::fromDouble(double value, int scale)
{
    return Decimal(static_cast<qint64>(std::llround(value * static_cast<double>(powerOfTen(scale)))),
                   scale);
}

Decimal Decimal::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale > scale)
        return Decimal(units * powerOfTen(newScale - scale), newScale);
    const qint64 div = powerOfTen(scale - newScale);
    qint64 q = units / div;
    const qint64 r = units % div;
    if (2 * std::abs(r) >= div)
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
        return QString::number(units * powerOfTen(-scale));
    const qint64 p = powerOfTen(scale);
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / quint64(p)) + '.'
                   + QString::number(magnitude % quint64(p)).rightJustified(scale, '0');
    return units < 0 ? '-' + text : text;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.scale, b.scale);
    return a.rescaled(s).units == b.rescaled(s).units;
}

bool operator<(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.scale, b.scale);
    return a.rescaled(s).units < b.rescaled(s).units;
}

} // namespace db
