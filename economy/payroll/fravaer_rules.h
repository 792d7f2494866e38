#pragma once

#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// The day rules of the staff absence window and its period dialog, free of widgets.

// Hours and days are kept in units of 1/10000 (integers).
constexpr qint64 FravaerEnhed = 10000;

// One person's day: the cause, hours and days as edited and as loaded, and the stored row's id
// (0 when none).
struct TFieldInfo
{
    int Dag = 0;
    int Aarsag = 0;
    qint64 Timer = 0;
    qint64 AntalDage = 0;
    int GemtAarsag = 0;
    qint64 GemtTimer = 0;
    qint64 GemtAntalDage = 0;
    int Id = 0;

    bool Changed() const
    {
        return Aarsag != GemtAarsag || Timer != GemtTimer || AntalDage != GemtAntalDage;
    }
};

// The character code with the letter case flipped: minus 32 above 96, else plus 32.
int FravaerFlipCase(int code);

// The accepted keys: every shortcut's code and its case-flipped code, for codes 64 to 127.
QSet<int> FravaerAcceptedKeys(const QList<int> &shortcuts);

// The shortcut (of shortcuts) a typed key stands for, either case; none when the key is no cause.
std::optional<int> FravaerShortcutOfKey(int key, const QList<int> &shortcuts);

// A day column drawn and skipped as weekend: Saturday, Sunday or day type 6 (public holiday).
// dayType is empty when no base calendar is loaded.
bool FravaerErWeekendDag(const QDate &date, std::optional<int> dayType);

// A day the period dialog skips: Saturday, Sunday, or day type 4, 5 or 6.
bool FravaerPeriodeSpringOver(const QDate &date, std::optional<int> dayType);

// The day the cursor goes to from day: one right and on past weekend days; never past lastDay.
int FravaerNaesteDag(int day, int lastDay, const std::function<bool(int)> &erWeekend);

// "<<" stops at August, ">>" at July: the window stays within one school year.
bool FravaerKanGaaTilbage(int month);
bool FravaerKanGaaFrem(int month);

// The first day of the month delta months from year/month, across the turn of the year.
QDate FravaerFlytMaaned(int year, int month, int delta);

// The days the period dialog writes, from..to with skipped days left out; empty when to is before
// from.
QList<QDate> FravaerPeriodeDage(const QDate &from, const QDate &to,
                                const std::function<std::optional<int>(const QDate &)> &dayType);

// Whether from and to lie within the calendar from its start to 365 days after; always true when
// no calendar is loaded (start invalid).
bool FravaerIndenforKalender(const QDate &from, const QDate &to, const QDate &start);

// "Timer" in units of 1/10000 hour: a number 0 to 24 with a decimal comma or point, at most four
// decimals; none for anything else.
std::optional<qint64> FravaerTimerFraTekst(const QString &text);
QString FravaerTimerTilTekst(qint64 units);

// "Personale fraværsregistrering for <month in lower case> <year>".
QString FravaerCaption(int month, int year);
