/*
 * Formats and splits the short texts that fixed-width records are made of, and derives check
 * digits, school years and month names. The trimming pad functions clean the text, fill it and
 * then cut it to the width, while the integer forms turn the number into text and reuse the same
 * steps. The payment line builder checks its input first, then combines the uncut zero fill with
 * the check digit. The only shared data is a constant table of month names, so calls do not depend
 * on each other.
 */
#include "economy/core/uvo_formatting.h"

#include <algorithm>
#include <QSet>
#include <QStringList>
#include <stdexcept>

namespace {

// Only lengthens: a text already at or over the width comes back whole, so callers that need an
// exact width cut it themselves.
QString zeroFilled(const QString &text, int width)
{
    return text.size() < width ? QString(width - text.size(), u'0') + text : text;
}

// Fixed Danish names, so the result does not follow the locale of the machine.
const QString monthNames[12] = {
    QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("Marts"),
    QStringLiteral("April"),   QStringLiteral("Maj"),      QStringLiteral("Juni"),
    QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("December"),
};

QStringList commaItems(const QString &list)
{
    QStringList items;
    for (const QString &part : list.split(u',')) {
        const QString item = UvoTrimBlanks(part);
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

} // namespace

QString UvoTrimBlanks(const QString &Text)
{
    qsizetype from = 0;
    qsizetype to = Text.size();
    while (from < to && Text.at(from).unicode() <= u' ')
        ++from;
    // The bound at from makes a text of blanks alone end as the empty text.
    while (to > from && Text.at(to - 1).unicode() <= u' ')
        --to;
    return Text.mid(from, to - from);
}

QString UvoZeroPad(const QString &Text, int Width)
{
    // QString::right returns the whole text for a negative count, so the width must be tested
    // first.
    if (Width <= 0)
        return {};
    return zeroFilled(UvoTrimBlanks(Text), Width).right(Width);
}

QString UvoZeroPadInt(int Value, int Width)
{
    return UvoZeroPad(QString::number(Value), Width);
}

QString UvoZeroPadInt64(qint64 Value, int Width)
{
    return UvoZeroPad(QString::number(Value), Width);
}

QString UvoZeros(int Width)
{
    return UvoZeroPad(QString(), Width);
}

QString UvoZeroPadRaw(const QString &Text, int Width)
{
    if (Width <= 0)
        return {};
    // Inner blanks survive here: " 7" at width 4 gives "000 7".
    return (QString(Width, u'0') + Text).right(Width);
}

QString UvoIntToZeroStr(int Value, int Width)
{
    // A value wider than the field makes the result longer, so a caller with a fixed layout must
    // check the range first, as UvoBuildBilagOcrLine does.
    return zeroFilled(QString::number(Value), Width);
}

QString UvoBlankPad(const QString &Text, int Width, bool LeftAlign)
{
    if (Width <= 0)
        return {};
    const QString text = UvoTrimBlanks(Text);
    if (text.size() >= Width)
        return text.left(Width);
    const QString blanks(Width - text.size(), u' ');
    return LeftAlign ? text + blanks : blanks + text;
}

QString UvoBlanks(int Width)
{
    return UvoBlankPad(QString(), Width, false);
}

// For "18" the 8 is doubled to 16 and reduced to 7, the 1 is added as it is, and the sum 8 needs 2
// to reach 10: "182".
QString UvoAddMod10CheckDigit(const QString &Digits)
{
    int sum = 0;
    // Counting from the right keeps the doubling tied to the last digit, whatever the length.
    for (qsizetype i = Digits.size() - 1, fromRight = 0; i >= 0; --i, ++fromRight) {
        const QChar c = Digits.at(i);
        // An explicit range, because subtracting the code of '0' below gives a digit value only
        // for 0 to 9.
        if (c < u'0' || c > u'9')
            throw std::invalid_argument(
                QStringLiteral("Kontrolciffer kan kun beregnes af cifre: \"%1\".")
                    .arg(Digits)
                    .toStdString());
        int digit = c.unicode() - u'0';
        if (fromRight % 2 == 0) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    // The outer modulus turns 10 into 0 when the sum is already a multiple of 10; an empty text
    // gives "0".
    return Digits + QChar(u'0' + (10 - sum % 10) % 10);
}

UvoBilagOcr UvoBuildBilagOcrLine(int BilagsId, int KmdSystemart, const QString &FiKreditorIdent)
{
    // A negative system kind has three characters too, but its minus sign would land in the
    // payment id.
    if (KmdSystemart < 0 || QString::number(KmdSystemart).size() != 3)
        throw std::runtime_error("Forkert angivet Systemart under indstillinger");
    if (FiKreditorIdent.size() != 8)
        throw std::runtime_error("Forkert angivet FI-Kreditornummer under indstillinger");
    // Eight digits is the room for the id, and the zero fill does not cut, so a ninth would
    // lengthen the payment id.
    if (BilagsId > 99999999)
        throw std::runtime_error("BilagsID er for stort til OCRLinjen");
    if (BilagsId < 0)
        throw std::runtime_error("BilagsID er ugyldigt til OCRLinjen");
    UvoBilagOcr ocr;
    // System kind 123 and voucher 45 give "12310000004500"; its digit sum is 15, so the check
    // digit is 5 and the id "123100000045005".
    ocr.BetalingsId = UvoAddMod10CheckDigit(QString::number(KmdSystemart) + u'1' +
                                            UvoIntToZeroStr(BilagsId, 8) + QStringLiteral("00"));
    ocr.KreditorNr = FiKreditorIdent;
    ocr.OcrLine = QStringLiteral("+71<%1 +%2<").arg(ocr.BetalingsId, ocr.KreditorNr);
    return ocr;
}

int UvoSchoolYearOf(const QDate &Date)
{
    if (!Date.isValid())
        return 0;
    // 31 July 2024 belongs to 2023, 1 August 2024 to 2024.
    return Date.month() < 8 ? Date.year() - 1 : Date.year();
}

QString UvoDanishMonthName(int Month)
{
    return Month >= 1 && Month <= 12 ? monthNames[Month - 1] : QString();
}

QString UvoMonthName(int Month)
{
    return UvoDanishMonthName(Month);
}

QString UvoMonthNameOfDate(const QDate &Date)
{
    return Date.isValid() ? UvoDanishMonthName(Date.month()) : QString();
}

// Drops the parts before Index, then takes what stands before the next delimiter. In "a; b ;c"
// index 2 gives "b", and 3 or 9 gives "c"; an index below 1 acts as 1.
QString UvoGetToken(const QString &Text, int Index, QChar Delimiter)
{
    QString rest = Text;
    for (int i = 1; i < Index; ++i) {
        const qsizetype at = rest.indexOf(Delimiter);
        if (at < 0)
            break;
        rest.remove(0, at + 1);
    }
    // Reached with nothing left when the text ends in a delimiter: part 2 of "a;" is empty.
    if (rest.isEmpty())
        return {};
    const qsizetype at = rest.indexOf(Delimiter);
    if (at < 0)
        return rest;
    return UvoTrimBlanks(rest.left(at));
}

QString UvoCommaListDifference(const QString &ListA, const QString &ListB)
{
    QStringList a = commaItems(ListA);
    // The stable sort keeps items that differ only in case in their order from ListA, and
    // duplicates stay: "b, A, c, a" without "C" gives "A, a, b".
    std::stable_sort(a.begin(), a.end(), [](const QString &x, const QString &y) {
        return QString::compare(x, y, Qt::CaseInsensitive) < 0;
    });
    QSet<QString> b;
    for (const QString &item : commaItems(ListB))
        b.insert(item.toCaseFolded());
    QStringList missing;
    for (const QString &item : std::as_const(a))
        if (!b.contains(item.toCaseFolded()))
            missing << item;
    return missing.join(QStringLiteral(", "));
}

int UvoLastPos(const QString &SubStr, const QString &S)
{
    // An empty SubStr would otherwise be found at a position in S. A missing one needs no test, as
    // -1 + 1 is 0.
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr) + 1);
}

int UvoPaymentStatusCode(int Status)
{
    // The shift by one keeps 0 free to mean an unknown status.
    return Status >= 0 && Status <= 4 ? Status + 1 : 0;
}
