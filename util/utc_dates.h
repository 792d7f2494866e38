#pragma once

#include <QDateTime>
#include <QTimeZone>

// Local time <-> UTC by zone rules in the form the services' date texts were designed around: a
// bias in minutes and two yearly transition rules ("n-th weekday of a month at a time"). Date-times
// here are day counts since 1899-12-30 with the time of day as the fraction (the form the JSON date
// node holds). The rules of a year are derived from the system's time-zone data.
namespace UTCDates {

// A transition rule. With a non-zero year it is an absolute date-time; otherwise it means the
// day-th (1..5, 5 = last) weekday dayOfWeek (0 = Sunday) of month, at the given time.
struct TransitionRule
{
    int year = 0;
    int month = 0; // 0: no transition
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// UTC = local time + bias (+ standardBias or daylightBias), all in minutes. The daylight rule is
// given in local standard time, the standard rule in local daylight time.
struct ZoneInformation
{
    int bias = 0;
    int standardBias = 0;
    int daylightBias = 0;
    TransitionRule standardDate;
    TransitionRule daylightDate;
};

enum class ZoneResult {
    NoRules, // the zone has no daylight saving in that year; only the bias applies
    Rules,
    Failed, // no usable zone
};

// The zone's information for the given year, from the zone in use (see SetTimeZone).
ZoneResult GetZoneInformation(int year, ZoneInformation &zone);
ZoneResult GetZoneInformation(const QTimeZone &timeZone, int year, ZoneInformation &zone);

double TransitionDate(const TransitionRule &rule, double date);
bool IsDaylightTime(const ZoneInformation &zone, double date);
double LocalToUtc(double t);
double UtcToLocal(double t);

// The zone the conversions use; the system's zone until one is set. An invalid zone makes every
// conversion fail (values pass unchanged). Meant for tests.
void SetTimeZone(const QTimeZone &zone);
void ResetTimeZone();
QTimeZone TimeZone();

// Between QDateTime and the day count. The day count carries wall-clock fields only: a QDateTime's
// date and time are taken as they are, whatever its time spec, and ToQDateTime gives local time.
// Before 1899-12-30 the count is negative with the time still counted forward from midnight
// (-1.25 is 1899-12-29 06:00). A wall-clock time that the system's zone skips (the spring change)
// has no local QDateTime: ToQDateTime gives an invalid one.
double FromQDateTime(const QDateTime &dateTime);
double FromQDate(QDate date);
QDateTime ToQDateTime(double t);
QDate ToQDate(double t);

inline constexpr double UnixEpochDays = 25569.0; // 1970-01-01 as a day count

} // namespace UTCDates
