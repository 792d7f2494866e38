/*
 * Converts day counts between local time and UTC by deriving, for the year in question, a bias and
 * two transition rules from Qt's time-zone data. A conversion takes the year from its argument,
 * fetches that year's rules through a cache, places both transitions on the calendar and picks the
 * standard or daylight bias. The cache and the optional zone override live in one mutex-guarded
 * state, where a generation counter ties cached rules to the zone they came from. The day-count
 * functions at the end carry the arithmetic for the rest.
 */
#include "util/utc_dates.h"

#include <array>
#include <cmath>
#include <mutex>
#include <optional>

namespace UTCDates {

namespace {

const QDate dayZero(1899, 12, 30);
constexpr double minutesPerDay = 1440.0;
constexpr qint64 msecsPerDay = 86400000;

// Rules are asked for on every date written or read, and deriving them walks the zone's
// transitions, so they are kept per year (birth dates in one answer span many years).
struct CacheEntry
{
    // Value of State::generation when the entry was filled; a different value now means that the
    // zone setting has changed since.
    quint64 generation = 0;
    int year = 0;
    bool used = false;
    ZoneResult result = ZoneResult::Failed;
    ZoneInformation zone;
};

struct State
{
    std::mutex mutex;
    // Empty means the system's zone. An invalid zone stored here is not the same: it makes lookups
    // fail.
    std::optional<QTimeZone> zoneOverride;
    quint64 generation = 1;
    std::array<CacheEntry, 128> cache;
};

// A function-local static is built on first use, so calls made during the start-up of other static
// objects work too.
State &state()
{
    static State s;
    return s;
}

// Turns one concrete change into a yearly rule. It reads just the date and time fields, so the
// caller must already have shifted them to wall-clock time.
TransitionRule ruleFromLocal(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    TransitionRule rule;
    rule.month = d.month();
    // Qt numbers Monday 1 to Sunday 7; the remainder makes Sunday 0 and leaves the others.
    rule.dayOfWeek = d.dayOfWeek() % 7;
    // A weekday with no later one in the month is stored as 5, last. 27 October: 34 > 31, so 5. 10
    // March: 17 fits in the month, so (10 - 1) / 7 + 1 = 2.
    rule.day = d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1;
    rule.hour = t.hour();
    rule.minute = t.minute();
    rule.second = t.second();
    rule.milliseconds = t.msec();
    return rule;
}

double timeOfRule(const TransitionRule &rule)
{
    return (((rule.hour * 60.0 + rule.minute) * 60.0 + rule.second) * 1000.0 + rule.milliseconds) /
           double(msecsPerDay);
}

} // namespace

// Walks the zone's changes within the UTC year and keeps the first one into daylight time and the
// first one out of it. It takes no lock, which lets the cached overload call it while holding the
// mutex.
ZoneResult GetZoneInformation(const QTimeZone &timeZone, int year, ZoneInformation &zone)
{
    zone = {};
    if (!timeZone.isValid())
        return ZoneResult::Failed;

    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    std::optional<QTimeZone::OffsetData> start, startBefore, end, endBefore;
    if (timeZone.hasTransitions()) {
        for (const QTimeZone::OffsetData &t : timeZone.transitions(from, to)) {
            // One millisecond earlier the previous offset still applies; comparing the two tells
            // which way the change goes and ignores changes that leave the daylight state alone.
            const QTimeZone::OffsetData before = timeZone.offsetData(t.atUtc.addMSecs(-1));
            const bool daylightAfter = t.daylightTimeOffset != 0;
            const bool daylightBefore = before.daylightTimeOffset != 0;
            if (daylightAfter && !daylightBefore && !start) {
                start = t;
                startBefore = before;
            } else if (!daylightAfter && daylightBefore && !end) {
                end = t;
                endBefore = before;
            }
        }
    }
    // A year with just one of the two changes also ends here, and the offset at noon UTC on 1 July
    // then stands for the whole year.
    if (!start || !end) {
        const QDateTime midYear(QDate(year, 7, 1), QTime(12, 0), Qt::UTC);
        zone.bias = -timeZone.offsetFromUtc(midYear) / 60;
        return ZoneResult::NoRules;
    }
    zone.bias = -end->offsetFromUtc / 60;
    zone.standardBias = 0;
    // Stored relative to the bias. Copenhagen: -7200 / 60 = -120, minus the bias of -60, leaves
    // -60.
    zone.daylightBias = -start->offsetFromUtc / 60 - zone.bias;
    // Each rule is the wall-clock time just before its change.
    zone.daylightDate = ruleFromLocal(start->atUtc.addSecs(startBefore->offsetFromUtc));
    // Copenhagen 2024: 01:00 UTC on 27 October plus the earlier 7200 s gives 03:00 on the last
    // Sunday.
    zone.standardDate = ruleFromLocal(end->atUtc.addSecs(endBefore->offsetFromUtc));
    return ZoneResult::Rules;
}

ZoneResult GetZoneInformation(int year, ZoneInformation &zone)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Years 128 apart share a slot and replace each other, so the year is compared as well: 2024
    // and 1896 both land in slot 104.
    CacheEntry &e = s.cache[std::size_t(year) % s.cache.size()];
    if (e.used && e.generation == s.generation && e.year == year) {
        zone = e.zone;
        return e.result;
    }
    // Reads the override directly, because TimeZone() would lock the same non-recursive mutex
    // again.
    const QTimeZone timeZone = s.zoneOverride ? *s.zoneOverride : QTimeZone::systemTimeZone();
    e.used = true;
    e.generation = s.generation;
    e.year = year;
    e.result = GetZoneInformation(timeZone, year, e.zone);
    zone = e.zone;
    return e.result;
}

// Gives the day count at which a rule takes effect in the year of date, or 0.0 when the rule names
// no valid month or day.
double TransitionDate(const TransitionRule &rule, double date)
{
    if (rule.year != 0) {
        const QDate absolute(rule.year, rule.month, rule.day);
        return absolute.isValid() ? FromQDate(absolute) + timeOfRule(rule) : 0.0;
    }
    const QDate first(ToQDate(date).year(), rule.month, 1);
    if (!first.isValid())
        return 0.0;
    // Steps from the 1st to the first wanted weekday, day 1 to 7; the added 7 keeps the remainder
    // from going negative.
    int day = 1 + (rule.dayOfWeek - first.dayOfWeek() % 7 + 7) % 7;
    day += (rule.day - 1) * 7;
    // One step back is enough: the largest value is 7 + 28 = 35, and 28 fits in the shortest
    // month.
    if (day > first.daysInMonth())
        day -= 7;
    return FromQDate(first) + (day - 1) + timeOfRule(rule);
}

// Expects date on the wall clock that the rules use, not in UTC, and counts both transition
// moments as daylight time.
bool IsDaylightTime(const ZoneInformation &zone, double date)
{
    if (zone.standardDate.month == 0 || zone.daylightDate.month == 0)
        return false;
    const double daylightStart = TransitionDate(zone.daylightDate, date);
    const double standardStart = TransitionDate(zone.standardDate, date);
    if (daylightStart < standardStart)
        return daylightStart <= date && date <= standardStart;
    // Southern zones: the daylight period runs over the new year.
    return date >= daylightStart || date <= standardStart;
}

// The daylight test can use t directly, since t is already wall-clock time. In Copenhagen in July
// the sum is (-60 - 60) / 1440, two hours back.
double LocalToUtc(double t)
{
    ZoneInformation zone;
    switch (GetZoneInformation(ToQDate(t).year(), zone)) {
    case ZoneResult::Failed:
        return t;
    case ZoneResult::NoRules:
        return t + zone.bias / minutesPerDay;
    case ZoneResult::Rules:
        break;
    }
    if (IsDaylightTime(zone, t))
        return t + (zone.bias + zone.daylightBias) / minutesPerDay;
    return t + (zone.bias + zone.standardBias) / minutesPerDay;
}

double UtcToLocal(double t)
{
    ZoneInformation zone;
    switch (GetZoneInformation(ToQDate(t).year(), zone)) {
    case ZoneResult::Failed:
        return t;
    case ZoneResult::NoRules:
        return t - zone.bias / minutesPerDay;
    case ZoneResult::Rules:
        break;
    }
    // The rules are in local time, so t is first moved to standard time for the test. The daylight
    // result starts again from t, because its bias replaces the standard one.
    const double standard = t - (zone.bias + zone.standardBias) / minutesPerDay;
    if (IsDaylightTime(zone, standard))
        return t - (zone.bias + zone.daylightBias) / minutesPerDay;
    return standard;
}

void SetTimeZone(const QTimeZone &zone)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.zoneOverride = zone;
    // Outdates the cached years at once, without clearing the array.
    ++s.generation;
}

void ResetTimeZone()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.zoneOverride.reset();
    ++s.generation;
}

QTimeZone TimeZone()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.zoneOverride ? *s.zoneOverride : QTimeZone::systemTimeZone();
}

// An invalid date gives 0.0, the same value as day zero itself, so callers that must tell them
// apart have to check beforehand.
double FromQDate(QDate date)
{
    return date.isValid() ? double(dayZero.daysTo(date)) : 0.0;
}

double FromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const double days = FromQDate(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / double(msecsPerDay);
    // Before day zero the fraction is subtracted so that it still reads as time since midnight:
    // day -1 at 06:00 becomes -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDate ToQDate(double t)
{
    // NaN, infinities and huge values must stop here, as converting them to qint64 could be
    // undefined.
    if (!std::isfinite(t) || std::fabs(t) > 1e9)
        return {};
    // Truncation towards zero matches the negative form: -1.25 gives day -1, where rounding down
    // would give -2.
    return dayZero.addDays(qint64(std::trunc(t)));
}

QDateTime ToQDateTime(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > 1e9)
        return {};
    qint64 days = qint64(std::trunc(t));
    qint64 msecs = std::llround(std::fabs(t - double(days)) * double(msecsPerDay));
    // Rounding can reach a full day, which QTime cannot hold, so it becomes midnight of the
    // following day.
    if (msecs >= msecsPerDay) {
        msecs -= msecsPerDay;
        ++days; // the time runs forward from midnight on both sides of day zero
    }
    return QDateTime(dayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)),
                     Qt::LocalTime);
}

} // namespace UTCDates
