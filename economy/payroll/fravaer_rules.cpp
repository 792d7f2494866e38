/*
 * Plain calculations behind the absence window and the period dialog: matching keys to causes,
 * picking out days, turning months and converting hours between text and units. No state is kept
 * and no database is used; what the calendar knows comes in as a day type or a callback.
 */
#include "economy/payroll/fravaer_rules.h"

#include "economy/core/uvo_formatting.h"

#include <algorithm>

int FravaerFlipCase(int code)
{
    return code > 96 ? code - 32 : code + 32;
}

QSet<int> FravaerAcceptedKeys(const QList<int> &shortcuts)
{
    QSet<int> keys;
    for (int code : shortcuts) {
        if (code < 64 || code > 127)
            continue;
        keys.insert(code);
        keys.insert(FravaerFlipCase(code));
    }
    return keys;
}

// The first match in list order wins, and the stored code is returned, not the key: with shortcut
// 102 the key 70 gives 102.
std::optional<int> FravaerShortcutOfKey(int key, const QList<int> &shortcuts)
{
    for (int code : shortcuts)
        if (code >= 64 && code <= 127 && (key == code || key == FravaerFlipCase(code)))
            return code;
    return std::nullopt;
}

namespace {

bool erLoerdagSoendag(const QDate &date)
{
    // Qt counts from Monday as 1, so 6 and 7 are Saturday and Sunday.
    return date.dayOfWeek() >= 6;
}

} // namespace

bool FravaerErWeekendDag(const QDate &date, std::optional<int> dayType)
{
    return erLoerdagSoendag(date) || dayType == 6;
}

bool FravaerPeriodeSpringOver(const QDate &date, std::optional<int> dayType)
{
    return erLoerdagSoendag(date) || dayType == 4 || dayType == 5 || dayType == 6;
}

// From Friday the 5th the result is Monday the 8th. The last day is not tested, so the search ends
// there even if it is a weekend day.
int FravaerNaesteDag(int day, int lastDay, const std::function<bool(int)> &erWeekend)
{
    int next = day + 1;
    while (next < lastDay && erWeekend(next))
        ++next;
    return std::min(next, lastDay);
}

bool FravaerKanGaaTilbage(int month)
{
    return month != 8;
}

bool FravaerKanGaaFrem(int month)
{
    return month != 7;
}

QDate FravaerFlytMaaned(int year, int month, int delta)
{
    return QDate(year, month, 1).addMonths(delta);
}

QList<QDate> FravaerPeriodeDage(const QDate &from, const QDate &to,
                                const std::function<std::optional<int>(const QDate &)> &dayType)
{
    QList<QDate> days;
    if (!from.isValid() || !to.isValid())
        return days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (!FravaerPeriodeSpringOver(d, dayType ? dayType(d) : std::nullopt))
            days << d;
    return days;
}

bool FravaerIndenforKalender(const QDate &from, const QDate &to, const QDate &start)
{
    if (!start.isValid())
        return true;
    // Both ends count, so 366 dates are accepted.
    const QDate end = start.addDays(365);
    return from >= start && from <= end && to >= start && to <= end;
}

std::optional<qint64> FravaerTimerFraTekst(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qint64 whole = 0, frac = 0;
    int decimals = 0;
    bool seenSep = false, seenDigit = false;
    for (QChar c : t) {
        if (c == u',' || c == u'.') {
            if (seenSep)
                return std::nullopt;
            seenSep = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            if (seenSep) {
                if (++decimals > 4)
                    return std::nullopt;
                frac = frac * 10 + c.digitValue();
            } else {
                whole = whole * 10 + c.digitValue();
                // Stopping here also keeps a long row of digits from overflowing the number.
                if (whole > 24)
                    return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    // Fills up to four decimals: "7,5" has frac 5 and one decimal, becomes 5000 and gives 75000
    // units in all.
    for (int i = decimals; i < 4; ++i)
        frac *= 10;
    const qint64 units = whole * FravaerEnhed + frac;
    // Catches what the test on whole hours lets through, such as "24,5".
    if (units > 24 * FravaerEnhed)
        return std::nullopt;
    return units;
}

QString FravaerTimerTilTekst(qint64 units)
{
    QString s = QString::number(units / FravaerEnhed);
    qint64 frac = units % FravaerEnhed;
    if (frac == 0)
        return s;
    // The leading zeros matter: 500 becomes "0500", then "05", and the result is "0,05".
    QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar(u'0'));
    while (f.endsWith(u'0'))
        f.chop(1);
    return s + u',' + f;
}

QString FravaerCaption(int month, int year)
{
    return QStringLiteral("Personale fraværsregistrering for %1 %2")
        .arg(UvoMonthName(month).toLower())
        .arg(year);
}
