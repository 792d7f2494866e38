/*
 * Holds the values that template expressions work with and the decimal arithmetic on them.
 * fromContents() turns a string and its type number into a Value, and contents that do not fit the
 * type are mostly kept as text, so they can still be printed. The to... methods convert a Value on
 * demand by its kind, and an empty optional or an invalid date tells that there is no such
 * reading. The number functions compute on whole counts of units at a common scale, in 128 bits,
 * and go back to 64 bits through fromWide(), which reports overflow as an empty optional.
 */
#include "printing/engine/value.h"

#include "printing/engine/rich_text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <QLocale>

namespace report {

namespace {

constexpr int kMaxScale = 9;

// Brings a wide result back to a Decimal with at most kMaxScale decimals, or gives nothing when
// the units do not fit 64 bits.
std::optional<db::Decimal> fromWide(__int128 units, int scale)
{
    while (scale > kMaxScale) {
        const __int128 q = units / 10, r = units % 10;
        // Each pass drops one digit and rounds half away from zero: 25 at scale 10 becomes 3 at
        // scale 9, and -25 becomes -3. The remainder has the sign of the units, hence the two
        // tests.
        units = q + (r >= 5 ? 1 : r <= -5 ? -1 : 0);
        --scale;
    }
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return db::Decimal(static_cast<qint64>(units), scale);
}

QDate readDate(const QString &text)
{
    const QString t = text.trimmed();
    // The first format that gives a valid date wins, and the day stands before the month except in
    // the form that starts with the year. The system's short format is the last resort, so only
    // there does the result depend on the machine.
    for (const char *format : {"dd-MM-yyyy", "d-M-yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd",
                               "dd-MM-yy", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return QLocale::system().toDate(t, QLocale::ShortFormat);
}

// Day numbers count from 30 December 1899; the fraction is the part of the day gone.
std::optional<QDateTime> readDayNumber(const QString &text)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    // For "45000.75" the units are 4500075 and a day is 100 units, so there are 45000 days and a
    // rest of 75, which makes 64800 seconds: 15 March 2023 at 18:00.
    const qint64 unitsPerDay = db::powerOfTen(number->scale);
    const qint64 days = number->units / unitsPerDay;
    qint64 rest = number->units % unitsPerDay;
    // The fraction runs forward from midnight also for negative numbers: -1.25 is 29 December 1899
    // at 06:00.
    if (rest < 0)
        rest = -rest;
    // Adding half a day's units rounds to the nearest second. A rest such as .999999 rounds to
    // 86400 seconds, which addSecs() carries into the next day; a QTime could not hold it.
    const qint64 seconds = (static_cast<__int128>(rest) * 86400 + unitsPerDay / 2) / unitsPerDay;
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(seconds);
}

} // namespace

bool isKnownType(int type)
{
    switch (type) {
    case TypeText:
    case TypeNumber:
    case TypeDate:
    case TypeShortDate:
    case TypeTime:
    case TypeBoolean:
    case TypePicture:
    case TypeRtf:
        return true;
    default:
        return false;
    }
}

QString typeName(int type)
{
    switch (type) {
    case TypeText:
        return QStringLiteral("Tekst");
    case TypeNumber:
        return QStringLiteral("Tal");
    case TypeDate:
    case TypeShortDate:
        return QStringLiteral("Dato");
    case TypeTime:
        return QStringLiteral("Tidspunkt");
    case TypeBoolean:
        return QStringLiteral("Ja/nej");
    case TypePicture:
        return QStringLiteral("Billede");
    case TypeRtf:
        return QStringLiteral("Formateret tekst");
    default:
        return QStringLiteral("Ukendt");
    }
}

// Empty text becomes Kind::Empty and not an empty Text, so isEmpty() needs to look at the kind
// alone. picture() and rtf() do the same.
Value Value::text(const QString &text)
{
    Value v;
    v.k = text.isEmpty() ? Kind::Empty : Kind::Text;
    v.str = text;
    return v;
}

Value Value::number(const db::Decimal &number)
{
    Value v;
    v.k = Kind::Number;
    v.num = number;
    return v;
}

// An invalid date gives a default-made Value, so a Value of kind Date holds a valid date.
Value Value::date(const QDate &date)
{
    Value v;
    if (!date.isValid())
        return v;
    v.k = Kind::Date;
    v.when = QDateTime(date, QTime(0, 0));
    return v;
}

Value Value::dateTime(const QDateTime &dateTime)
{
    Value v;
    if (!dateTime.isValid())
        return v;
    v.k = Kind::DateTime;
    v.when = dateTime;
    return v;
}

Value Value::boolean(bool value)
{
    Value v;
    v.k = Kind::Boolean;
    v.flag = value;
    return v;
}

Value Value::picture(const QString &fileName)
{
    Value v;
    v.k = fileName.isEmpty() ? Kind::Empty : Kind::Picture;
    v.str = fileName;
    return v;
}

Value Value::rtf(const QString &rtf)
{
    Value v;
    v.k = rtf.isEmpty() ? Kind::Empty : Kind::Rtf;
    v.str = rtf;
    return v;
}

// Blank contents give a default-made Value for numbers, dates and times. Text and RTF keep their
// surrounding spaces, as the trimmed copy is used only for the other types.
Value Value::fromContents(const QString &contents, int type)
{
    const QString t = contents.trimmed();
    switch (type) {
    case TypeNumber:
        if (t.isEmpty())
            return {};
        if (const auto n = parseNumber(t))
            return number(*n);
        return text(contents);
    case TypeDate: {
        if (t.isEmpty())
            return {};
        const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? date(d) : text(contents);
    }
    case TypeShortDate: {
        if (t.isEmpty())
            return {};
        const QDate d = readDate(t);
        return d.isValid() ? date(d) : text(contents);
    }
    case TypeTime: {
        if (t.isEmpty())
            return {};
        const auto when = readDayNumber(t);
        return when ? dateTime(*when) : text(contents);
    }
    case TypeBoolean:
        // A boolean has no text fallback: whatever is not one of these three spellings is false,
        // blank contents included.
        return boolean(t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                       t == QLatin1String("1") || t == QLatin1String("-1"));
    case TypePicture:
        return picture(t);
    case TypeRtf:
        return rtf(contents);
    case TypeText:
    default:
        return text(contents);
    }
}

bool Value::isEmpty() const
{
    return k == Kind::Empty;
}

QString Value::toText() const
{
    switch (k) {
    case Kind::Empty:
        return {};
    case Kind::Text:
    case Kind::Picture:
        return str;
    case Kind::Number: {
        // Only the decimal sign is changed here; grouping and a fixed count of decimals come from
        // formatNumber().
        QString t = num.toString();
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case Kind::Date:
        return when.date().toString(QStringLiteral("dd-MM-yyyy"));
    case Kind::DateTime:
        // Day 0 marks a time without a date, so the contents "0.5" print as "12:00".
        if (when.date() == QDate(1899, 12, 30))
            return when.time().toString(QStringLiteral("HH:mm"));
        return when.toString(QStringLiteral("dd-MM-yyyy HH:mm"));
    case Kind::Boolean:
        return flag ? QStringLiteral("Ja") : QStringLiteral("Nej");
    case Kind::Rtf:
        return RichText::read(str).plainText();
    }
    return {};
}

// Empty counts as 0 and a boolean as 1 or 0, so they can take part in sums. Text may fail to
// parse, and the remaining kinds have no number.
std::optional<db::Decimal> Value::toNumber() const
{
    switch (k) {
    case Kind::Number:
        return num;
    case Kind::Empty:
        return db::Decimal(0, 0);
    case Kind::Boolean:
        return db::Decimal(flag ? 1 : 0, 0);
    case Kind::Text:
        return parseNumber(str);
    default:
        return std::nullopt;
    }
}

QDate Value::toDate() const
{
    switch (k) {
    case Kind::Date:
    case Kind::DateTime:
        return when.date();
    case Kind::Text: {
        // The compact form is tried first because readDate() does not list it.
        const QDate d = QDate::fromString(str.trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? d : readDate(str);
    }
    default:
        return {};
    }
}

QDateTime Value::toDateTime() const
{
    if (k == Kind::Date || k == Kind::DateTime)
        return when;
    // Text yields midnight of its date, as toDate() keeps no time.
    const QDate d = toDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

bool Value::isTrue() const
{
    switch (k) {
    case Kind::Empty:
        return false;
    case Kind::Boolean:
        return flag;
    case Kind::Number:
        return num.units != 0;
    case Kind::Text: {
        const QString t = str.trimmed();
        // Text is compared and not parsed: "0" is false, but "0,00" is true.
        return !t.isEmpty() && t != QLatin1String("0") &&
               t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    default:
        return true;
    }
}

std::optional<db::Decimal> addNumbers(const db::Decimal &a, const db::Decimal &b)
{
    // Both sides are brought to the larger scale before adding: 1.5 + 0.25 is 150 + 25 = 175 at
    // scale 2, or 1.75. The widening comes before the multiplication, which could overflow 64
    // bits.
    const int scale = std::max(a.scale, b.scale);
    const __int128 x = static_cast<__int128>(a.units) * db::powerOfTen(scale - a.scale);
    const __int128 y = static_cast<__int128>(b.units) * db::powerOfTen(scale - b.scale);
    return fromWide(x + y, scale);
}

std::optional<db::Decimal> subtractNumbers(const db::Decimal &a, const db::Decimal &b)
{
    const int scale = std::max(a.scale, b.scale);
    const __int128 x = static_cast<__int128>(a.units) * db::powerOfTen(scale - a.scale);
    const __int128 y = static_cast<__int128>(b.units) * db::powerOfTen(scale - b.scale);
    return fromWide(x - y, scale);
}

std::optional<db::Decimal> multiplyNumbers(const db::Decimal &a, const db::Decimal &b)
{
    // The scales add up: 1.25 * 0.5 is 125 * 5 = 625 at scale 3, or 0.625. Two 64-bit factors
    // always fit 128 bits.
    return fromWide(static_cast<__int128>(a.units) * b.units, a.scale + b.scale);
}

std::optional<db::Decimal> divideNumbers(const db::Decimal &a, const db::Decimal &b)
{
    if (b.units == 0)
        return std::nullopt;
    // The quotient gets four decimals more than the finer operand, up to the limit. For 2 / 3 the
    // scale is 4, so 20000 / 3 gives 6666 with rest 2, rounded to 0.6667.
    const int scale = std::min(kMaxScale, std::max(a.scale, b.scale) + 4);
    // a/b at `scale` digits: a.units * 10^(scale + b.scale - a.scale) / b.units
    const int shift = scale + b.scale - a.scale;
    __int128 n = a.units;
    for (int i = 0; i < shift; ++i) {
        // The dividend no longer fits only when the quotient could not fit a count of units
        // either: the divisor is below 2^63.
        if (__builtin_mul_overflow(n, __int128(10), &n))
            return std::nullopt;
    }
    // A dividend of more decimals than the result keeps: the divisor takes the difference.
    __int128 divisor = b.units;
    for (int i = shift; i < 0; ++i)
        divisor *= 10;
    __int128 q = n / divisor;
    const __int128 r = n % divisor;
    const __int128 absR = r < 0 ? -r : r;
    const __int128 absB = divisor < 0 ? -divisor : divisor;
    // Rounds half away from zero. The sign comes from the operands, since a quotient cut to 0 no
    // longer shows it.
    if (2 * absR >= absB)
        q += ((n < 0) != (divisor < 0)) ? -1 : 1;
    return fromWide(q, scale);
}

int compareNumbers(const db::Decimal &a, const db::Decimal &b)
{
    // Compares at a common scale, so 1.5 and 1.50 are equal.
    const int scale = std::max(a.scale, b.scale);
    const __int128 x = static_cast<__int128>(a.units) * db::powerOfTen(scale - a.scale);
    const __int128 y = static_cast<__int128>(b.units) * db::powerOfTen(scale - b.scale);
    return x < y ? -1 : x > y ? 1 : 0;
}

QString formatNumber(const db::Decimal &number, int decimals, bool grouping)
{
    decimals = std::clamp(decimals, 0, kMaxScale);
    // More decimals than the number holds are zeros written after its digits, so no count of
    // units has to grow.
    const db::Decimal d = decimals < number.scale ? number.rescaled(decimals) : number;
    // The sign is read after rescaling, so a number that has become zero gets no minus.
    const bool negative = d.units < 0;
    // Unsigned subtraction also gives the right magnitude for the smallest 64-bit value, which has
    // no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(d.units) : quint64(d.units);
    QString digits = QString::number(magnitude);
    if (decimals > d.scale)
        digits += QString(decimals - d.scale, QLatin1Char('0'));
    // The last `decimals` digits are the fraction: 1234567 at scale 2 splits into 12345 and 67.
    // For 0.05 there is only the digit 5, so the fraction is padded to 05 and the whole part
    // becomes 0.
    QString whole = digits.left(std::max<qsizetype>(0, digits.size() - decimals));
    QString fraction = digits.right(std::min<qsizetype>(digits.size(), decimals));
    while (fraction.size() < decimals)
        fraction.prepend(QLatin1Char('0'));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString result = (negative ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        result += QLatin1Char(',') + fraction;
    return result;
}

std::optional<db::Decimal> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    // A comma is the decimal sign only when there is no dot: "12,5" becomes "12.5", while
    // "1.234,50" goes to fromString() as it stands.
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return db::Decimal::fromString(t);
}

} // namespace report
