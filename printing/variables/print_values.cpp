/*
 * Turns raw column values into the exact text a printout gets, with a fixed answer for absent or
 * unknown input where a rule has one. The functions keep no state and need no order of calls; the
 * one outside setting they read directly is the default QLocale. Numbers are first written with a
 * decimal point and then pass through one helper that puts in the locale's separator. The SFO
 * times take the same path: a time becomes a fraction of a day, then a number, then text.
 */
#include "printing/variables/print_values.h"

#include "core/dm/dm_common.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/value.h"
#include "util/phone_format.h"

#include <cmath>
#include <QLocale>

QString FormatCprForPrint(const QString &Cpr)
{
    // The size test must come first, since at(6) is out of range for six characters or fewer.
    // "140313-4038" returns here; "1403134038" has a digit at index 6 and goes on to the
    // formatter.
    if (Cpr.size() > 6 && Cpr.at(6) == u'-')
        return Cpr;
    return TDMCommon::FormatCprNr(Cpr);
}

namespace printvalues {

int typeCode(char letter)
{
    switch (letter) {
    case 'T':
        return report::TypeText;
    case 'N':
        return report::TypeNumber;
    case 'B':
        return report::TypeBoolean;
    case 'D':
        return report::TypeDate;
    case 'E':
        return report::TypeShortDate;
    case 'J':
        return report::TypeTime;
    case 'P':
        return report::TypePicture;
    case 'R':
        return report::TypeRtf;
    default:
        return 0;
    }
}

QString dateValue(const QDate &date)
{
    // This pattern is for FormatDateForPrint; QDate::toString, used for plain dates, needs capital
    // MM for the month, so the two patterns can't be swapped.
    return FormatDateForPrint(QStringLiteral("yyyymmdd"), date);
}

QString plainDateValue(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString phoneValue(const QString &number)
{
    return TFormatTelefonnummer::FormatNumber(number);
}

QString phoneMarkValue(const QString &number)
{
    return TFormatTelefonnummer::FormatKeepMark(number);
}

QString protectedAddress(const QString &address, bool protectionStarted)
{
    // An empty address under protection still gives "*".
    return protectionStarted ? u'*' + address : address;
}

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // Only the first character of the locale's decimal text is used, with a point if the text is
    // empty.
    return point.isEmpty() ? QChar(u'.') : point.front();
}

namespace {

QString withSeparator(QString text)
{
    const QChar separator = decimalSeparator();
    // QString::number writes no group separators, so the only point to replace is the decimal one.
    if (separator != u'.')
        text.replace(u'.', separator);
    return text;
}

} // namespace

QString twoDecimalValue(double value)
{
    return withSeparator(QString::number(value, 'f', 2));
}

QString shortFixedValue(double value)
{
    // Infinity and NaN have no decimals to print, so they give empty text.
    if (!std::isfinite(value))
        return {};
    return withSeparator(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

QString decimalValue(double value)
{
    // The seven digits of a Julian day leave eight of the 15 for the time, which is finer than a
    // millisecond.
    return withSeparator(QString::number(value, 'g', 15));
}

namespace {

// The Julian day number of 30 December 1899, midnight: the day a bare time of day belongs to.
constexpr double JulianDayOfZeroDate = 2415018.5;

double dayFraction(const QTime &time)
{
    // 06:00 is 21600000 ms, so 0.25; an invalid time gives the same 0 as midnight.
    return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

} // namespace

QString julianTimeValue(const QTime &time)
{
    // The added half day makes midnight the whole number 2415019, so 18:00 becomes 2415019.75.
    return decimalValue(JulianDayOfZeroDate + 0.5 + dayFraction(time));
}

QString dayFractionValue(const QTime &time)
{
    return decimalValue(dayFraction(time));
}

QString statusTekst(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Aktiv, bopæl i dansk folkeregister");
    case 3:
        return QStringLiteral("Aktiv, speciel vejkode (9900 - 9999) i dansk folkeregister");
    case 5:
        return QStringLiteral("Aktiv, bopæl i grønlandsk folkeregister");
    case 7:
        return QStringLiteral("Aktiv, speciel vejkode (9900 - 9999) i grønlandsk folkeregister");
    case 20:
        return QStringLiteral("Inaktiv, uden bopæl i dansk/grønlandsk folkeregister men tildelt "
                              "personnummer af skattehensyn");
    case 30:
        return QStringLiteral("Inaktiv, annulleret personnummer");
    case 50:
        return QStringLiteral("Inaktiv, slettet personnummer ved dobbeltnummer");
    case 60:
        return QStringLiteral("Inaktiv, ændret personnummer ved ændring af fødselsdato og køn");
    case 70:
        return QStringLiteral("Inaktiv, forsvundet");
    case 80:
        return QStringLiteral("Inaktiv, udrejst");
    case 90:
        return QStringLiteral("Inaktiv, død");
    default:
        return QStringLiteral("Status ukendt");
    }
}

QString befordringstype(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Ingen");
    case 1:
        return QStringLiteral("Skolebus");
    case 2:
        return QStringLiteral("Rutebil");
    case 3:
        return QStringLiteral("Taxi");
    case 4:
        return QStringLiteral("Cykelgodtg.");
    case 5:
        return QStringLiteral("Personbil");
    case 9:
        return QStringLiteral("Andet");
    default:
        return {};
    }
}

QString secretMark(int tlfnrBesk)
{
    return tlfnrBesk == 1 ? QStringLiteral("*") : QString();
}

QString relationstekst(int foraeldre, const QString &relationstype, int kon)
{
    if (foraeldre < 1)
        return relationstype;
    // Only custodians get here: 1 is the mother, 2 the father, and any other sex gives the text
    // for both.
    if (kon == 1)
        return QStringLiteral("Mor");
    if (kon == 2)
        return QStringLiteral("Far");
    return QStringLiteral("Mor/far");
}

QString skoledistrikt(const QString &skoledistrikt, bool forvaltning, int personKomkod,
                      int kommuneId)
{
    // The || binds tighter than ?:, so the whole test picks the result.
    return !forvaltning || personKomkod == kommuneId ? skoledistrikt : QString();
}

QString notDeletedFlag(int slettet)
{
    return slettet == 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString integerSum(const QList<QVariant> &counts)
{
    qint64 sum = 0;
    // The counts 3, NULL and 4 give "7"; an empty list gives "0".
    for (const QVariant &count : counts)
        if (!count.isNull())
            sum += count.toLongLong();
    return QString::number(sum);
}

QString fifthSeptember(int startYear)
{
    return plainDateValue(QDate(startYear, 9, 5));
}

QString proveType(bool greenland, int proveart)
{
    switch (proveart) {
    case 1:
        return greenland ? QStringLiteral("[FSA]") : QStringLiteral("[FP9]");
    case 2:
        return greenland ? QStringLiteral("[FSUA]") : QStringLiteral("[FP10]");
    default:
        return {};
    }
}

QString gradeOrBars(const QVariant &grade)
{
    return grade.isNull() ? QStringLiteral("||") : grade.toString();
}

QString clockValue(const QTime &time, bool seconds)
{
    // Midnight is a valid time and prints "00:00"; only an invalid one is empty.
    if (!time.isValid())
        return {};
    return time.toString(seconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
}

} // namespace printvalues
