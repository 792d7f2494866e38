#pragma once

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace report {

// Type codes of defined variables and fields; every content is handed over as text.
enum TypeCode : int {
    TypeText = 0x10000000,
    TypeNumber = 0x08000000,
    TypeDate = 0x04000007,      // "yyyymmdd"
    TypeShortDate = 0x04000000, // the system's short date format
    TypeTime = 0x04000002,      // day number, the fraction is the time of day
    TypeBoolean = 0x02000000,   // "True", "1"
    TypePicture = 0x20000000,   // a picture file's name
    TypeRtf = 0x01000000,
};

bool isKnownType(int type);
// The Danish name of a type, for the template editor.
QString typeName(int type);

// A value as expressions see it: contents converted by their type code once.
class Value
{
public:
    enum class Kind { Empty, Text, Number, Date, DateTime, Boolean, Picture, Rtf };

    Value() = default;
    static Value text(const QString &text);
    static Value number(const db::Decimal &number);
    static Value date(const QDate &date);
    static Value dateTime(const QDateTime &dateTime);
    static Value boolean(bool value);
    static Value picture(const QString &fileName);
    static Value rtf(const QString &rtf);
    // Contents that do not read as their type stay text, so nothing handed over is lost.
    static Value fromContents(const QString &contents, int type);

    Kind kind() const { return k; }
    bool isEmpty() const;
    // The printed text: numbers with a decimal comma, dates as dd-MM-yyyy, booleans Ja/Nej, RTF as
    // its plain text.
    QString toText() const;
    // The raw text: a picture's file name, the RTF source.
    QString raw() const { return str; }
    std::optional<db::Decimal> toNumber() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    bool isTrue() const;

private:
    Kind k = Kind::Empty;
    QString str;
    db::Decimal num;
    QDateTime when;
    bool flag = false;
};

// Fixed-point arithmetic for expressions and sums; nullopt on overflow or division by zero.
std::optional<db::Decimal> addNumbers(const db::Decimal &a, const db::Decimal &b);
std::optional<db::Decimal> subtractNumbers(const db::Decimal &a, const db::Decimal &b);
std::optional<db::Decimal> multiplyNumbers(const db::Decimal &a, const db::Decimal &b);
std::optional<db::Decimal> divideNumbers(const db::Decimal &a, const db::Decimal &b);
int compareNumbers(const db::Decimal &a, const db::Decimal &b);
// "1.234,50": Danish separators, rounded half away from zero to `decimals`.
QString formatNumber(const db::Decimal &number, int decimals, bool grouping = true);
// Reads "12.5", "12,5", "-3": a point or a comma as the decimal separator.
std::optional<db::Decimal> parseNumber(const QString &text);

} // namespace report
