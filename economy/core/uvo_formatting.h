#pragma once

// The economy's text helpers for the fixed-width bank, payroll and statistics files: field
// formatters, check digits and the OCR payment line, school years and month names, tokens and
// comma lists. Free of the database and of widgets, so that the readers of payment files and
// their fuzz targets build on them alone. Failures raise exceptions with Danish messages.

#include <QChar>
#include <QDate>
#include <QString>

// Every character up to the blank removed at both ends (tabs, line breaks and control characters
// too, but not a no-break space), as the other side of the files trims.
QString UvoTrimBlanks(const QString &Text);

// Fixed-width fields. "Trimmed" removes every character up to the blank at both ends. Cutting to
// the last Width keeps the rightmost characters, to the first Width the leftmost. A Width of 0 or
// less gives the empty text.

// Trimmed, zeros prepended up to Width, cut to the last Width. A minus sign is not treated
// specially: UvoZeroPadInt(-5, 4) is "00-5".
QString UvoZeroPad(const QString &Text, int Width);
QString UvoZeroPadInt(int Value, int Width);
QString UvoZeroPadInt64(qint64 Value, int Width);
QString UvoZeros(int Width);
// Not trimmed: Width zeros prepended, cut to the last Width.
QString UvoZeroPadRaw(const QString &Text, int Width);
// Zeros prepended up to Width, never cut.
QString UvoIntToZeroStr(int Value, int Width);
// Trimmed and filled with blanks up to Width, after the text when LeftAlign, before it otherwise;
// a longer text is cut to its first Width in both alignments.
QString UvoBlankPad(const QString &Text, int Width, bool LeftAlign);
QString UvoBlanks(int Width);

// Digits followed by their modulus-10 (Luhn) check digit; the rightmost digit is doubled. Raises
// std::invalid_argument for a text with anything but the digits 0 to 9.
QString UvoAddMod10CheckDigit(const QString &Digits);

struct UvoBilagOcr
{
    QString BetalingsId; // 15 digits: system kind, "1", voucher id, "00", check digit
    QString KreditorNr;
    QString OcrLine; // "+71<" + BetalingsId + " +" + KreditorNr + "<"
};

// The OCR payment line (card type 71) of a voucher from the settings KMD_SYSTEMART and
// FI_KREDITOR_IDENT. Raises std::runtime_error before building anything when a setting or the id
// does not fit the line.
UvoBilagOcr UvoBuildBilagOcrLine(int BilagsId, int KmdSystemart, const QString &FiKreditorIdent);

// The calendar year of Date, minus 1 before August.
int UvoSchoolYearOf(const QDate &Date);

// "Januar" ... "December" for 1 to 12; empty for any other value.
QString UvoDanishMonthName(int Month);
QString UvoMonthName(int Month);
QString UvoMonthNameOfDate(const QDate &Date);

// The Index-th part (from 1) of Text, trimmed; the last part is returned untrimmed, also for an
// Index beyond it.
QString UvoGetToken(const QString &Text, int Index, QChar Delimiter);

// The items of comma list A that are not in B (case-insensitive), sorted, joined by ", ". Items
// are trimmed; empty items are skipped.
QString UvoCommaListDifference(const QString &ListA, const QString &ListB);

// 1-based position of the last SubStr in S; 0 when none (or SubStr is empty).
int UvoLastPos(const QString &SubStr, const QString &S);

// The stored payment status code of a status 0..4: Status + 1; 0 for any other value.
int UvoPaymentStatusCode(int Status);
