/*
 * Checks the day-count conversions, the yearly transition rules and the shifts between local time
 * and UTC that are built on them. The tests go from the bottom up: day counts first, then the date
 * a rule falls on, the daylight test, the rules derived from zone data, and at last the full
 * conversions. The zone in use is global state, so tests that convert set it first and the fixture
 * resets it afterwards. Expected times are mostly compared as text.
 */
#include "util/utc_dates.h"

#include <gtest/gtest.h>

using UTCDates::TransitionRule;
using UTCDates::ZoneInformation;
using UTCDates::ZoneResult;

namespace {

// Builds a day count from wall-clock fields, the form in which the functions under test take their
// dates.
double at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return UTCDates::FromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

// ToQDateTime rounds to the nearest millisecond before the text is cut to seconds, so a tiny error
// in the day fraction does not show as the previous second. It also makes failures readable.
std::string text(double t)
{
    return UTCDates::ToQDateTime(t).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// Resetting after each test keeps a zone set by one test, possibly an invalid one, from reaching
// the next.
class UtcDatesTest : public testing::Test
{
protected:
    void TearDown() override { UTCDates::ResetTimeZone(); }
};

// Copenhagen's rules: daylight from the last Sunday of March at 02:00 standard time to the last
// Sunday of October at 03:00 daylight time.
ZoneInformation copenhagen()
{
    ZoneInformation zone;
    // Minutes to add to local time to get UTC, hence negative east of Greenwich: 12:00 in winter
    // is 11:00 UTC. The daylight bias comes on top, so summer adds -120.
    zone.bias = -60;
    zone.daylightBias = -60;
    zone.daylightDate = {0, 3, 0, 5, 2, 0, 0, 0};
    zone.standardDate = {0, 10, 0, 5, 3, 0, 0, 0};
    return zone;
}

bool sameRule(const TransitionRule &a, const TransitionRule &b)
{
    return a.year == b.year && a.month == b.month && a.dayOfWeek == b.dayOfWeek && a.day == b.day &&
           a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           a.milliseconds == b.milliseconds;
}

} // namespace

// Each row is checked in both directions. Before day zero the fraction still counts forward from
// midnight, so -1.25 is day -1 at 06:00, not a quarter day before it.
TEST_F(UtcDatesTest, DayCountsMatchQDateTime)
{
    const struct
    {
        QDateTime dateTime;
        double days;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0)), UTCDates::UnixEpochDays},
        {QDateTime(QDate(2024, 1, 1), QTime(12, 0)), 45292.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1899, 12, 30), QTime(18, 0)), 0.75},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(UTCDates::FromQDateTime(c.dateTime), c.days) << c.days;
        EXPECT_EQ(UTCDates::ToQDateTime(c.days), c.dateTime) << c.days;
    }
    // The fraction rounds up to a full 86400000 ms, which has to carry into the next day.
    EXPECT_EQ(UTCDates::ToQDateTime(45292.99999999999), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_FALSE(UTCDates::ToQDateTime(std::nan("")).isValid());
}

// Day 5 means the last such weekday. In March 2024 the first Sunday is the 3rd, and four weeks on
// gives the 31st; in October it is the 6th, four weeks on would be the 34th, so the result steps
// back to the 27th. The date argument supplies just the year, and the absolute rule ignores even
// that.
TEST_F(UtcDatesTest, TransitionDateFindsTheNthWeekday)
{
    const struct
    {
        TransitionRule rule;
        int year;
        const char *expected;
    } cases[] = {
        {{0, 3, 0, 5, 2, 0, 0, 0}, 2024, "2024-03-31 02:00:00"},  // a month with five Sundays
        {{0, 10, 0, 5, 3, 0, 0, 0}, 2024, "2024-10-27 03:00:00"}, // four Sundays: the last
        {{0, 2, 0, 5, 0, 0, 0, 0}, 2024, "2024-02-25 00:00:00"},
        {{0, 3, 0, 2, 2, 0, 0, 0}, 2024, "2024-03-10 02:00:00"},
        {{0, 11, 0, 1, 2, 0, 0, 0}, 2024, "2024-11-03 02:00:00"},
        {{0, 9, 1, 1, 0, 0, 0, 0}, 2024, "2024-09-02 00:00:00"}, // first Monday
        {{0, 9, 0, 1, 0, 0, 0, 0}, 2024, "2024-09-01 00:00:00"}, // the first is a Sunday
        {{0, 3, 0, 5, 2, 30, 15, 0}, 2023, "2023-03-26 02:30:15"},
        {{2021, 5, 0, 17, 4, 0, 0, 0}, 2024, "2021-05-17 04:00:00"}, // absolute
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(UTCDates::TransitionDate(c.rule, at(c.year, 6, 15))), c.expected)
            << c.expected;
}

// Both ends belong to the daylight period: 27 October at 03:00 still counts, one second later does
// not.
TEST_F(UtcDatesTest, DaylightTimeIncludesBothTransitions)
{
    const ZoneInformation zone = copenhagen();
    const struct
    {
        double date;
        bool daylight;
    } cases[] = {
        {at(2024, 1, 15, 12), false},
        {at(2024, 3, 31, 1, 59, 59), false},
        {at(2024, 3, 31, 2), true},
        {at(2024, 7, 1), true},
        {at(2024, 10, 27, 3), true},
        {at(2024, 10, 27, 3, 0, 1), false},
        {at(2024, 12, 31, 23, 59, 59), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UTCDates::IsDaylightTime(zone, c.date), c.daylight) << text(c.date);

    // A month of 0 in one rule is enough to switch daylight time off, although the other rule is
    // still filled in.
    ZoneInformation none = zone;
    none.standardDate.month = 0;
    EXPECT_FALSE(UTCDates::IsDaylightTime(none, at(2024, 7, 1)));
}

// Derives rules from the named zones' data, so the system must know these zones. The same zone
// variable is reused for each call, which also shows that old rules and biases do not linger in
// the result. New York's bias is positive because it lies west of Greenwich.
TEST_F(UtcDatesTest, ZoneRulesComeFromTheSystemZoneData)
{
    ZoneInformation zone;
    ASSERT_EQ(UTCDates::GetZoneInformation(QTimeZone("Europe/Copenhagen"), 2024, zone),
              ZoneResult::Rules);
    const ZoneInformation expected = copenhagen();
    EXPECT_EQ(zone.bias, -60);
    EXPECT_EQ(zone.standardBias, 0);
    EXPECT_EQ(zone.daylightBias, -60);
    EXPECT_TRUE(sameRule(zone.daylightDate, expected.daylightDate));
    EXPECT_TRUE(sameRule(zone.standardDate, expected.standardDate));

    ASSERT_EQ(UTCDates::GetZoneInformation(QTimeZone("America/New_York"), 2024, zone),
              ZoneResult::Rules);
    EXPECT_EQ(zone.bias, 300);
    EXPECT_EQ(zone.daylightBias, -60);
    EXPECT_TRUE(sameRule(zone.daylightDate, {0, 3, 0, 2, 2, 0, 0, 0}));
    EXPECT_TRUE(sameRule(zone.standardDate, {0, 11, 0, 1, 2, 0, 0, 0}));

    EXPECT_EQ(UTCDates::GetZoneInformation(QTimeZone("Asia/Tokyo"), 2024, zone),
              ZoneResult::NoRules);
    EXPECT_EQ(zone.bias, -540);
    EXPECT_EQ(UTCDates::GetZoneInformation(QTimeZone::utc(), 2024, zone), ZoneResult::NoRules);
    EXPECT_EQ(zone.bias, 0);
    EXPECT_EQ(UTCDates::GetZoneInformation(QTimeZone(), 2024, zone), ZoneResult::Failed);
}

// Runs each pair both ways. The row half an hour into 2024 has its UTC value in 2023, so the two
// directions look up the rules of different years. Sydney in January is 11 hours ahead and in July
// 10, which needs the branch for a daylight period that spans the new year.
TEST_F(UtcDatesTest, ConvertsBetweenLocalTimeAndUtc)
{
    const struct
    {
        const char *zone;
        double local;
        double utc;
    } cases[] = {
        {"Europe/Copenhagen", at(2024, 1, 15, 12), at(2024, 1, 15, 11)},
        {"Europe/Copenhagen", at(2024, 7, 1, 12), at(2024, 7, 1, 10)},
        {"Europe/Copenhagen", at(2024, 1, 1, 0, 30), at(2023, 12, 31, 23, 30)},
        {"America/New_York", at(2024, 7, 1, 12), at(2024, 7, 1, 16)},
        {"Asia/Tokyo", at(2024, 7, 1, 12), at(2024, 7, 1, 3)},
        {"UTC", at(2024, 7, 1, 12), at(2024, 7, 1, 12)},
        // Southern zones, whose daylight period runs over the new year.
        {"Australia/Sydney", at(2024, 1, 15, 12), at(2024, 1, 15, 1)},
        {"Australia/Sydney", at(2024, 7, 1, 12), at(2024, 7, 1, 2)},
    };
    for (const auto &c : cases) {
        UTCDates::SetTimeZone(QTimeZone(c.zone));
        EXPECT_EQ(text(UTCDates::LocalToUtc(c.local)), text(c.utc)) << c.zone;
        EXPECT_EQ(text(UTCDates::UtcToLocal(c.utc)), text(c.local)) << c.zone;
    }

    // No usable zone: values pass unchanged.
    UTCDates::SetTimeZone(QTimeZone());
    // Exact comparison is right here, as a failed lookup returns the argument itself without
    // arithmetic.
    EXPECT_EQ(UTCDates::LocalToUtc(at(2024, 7, 1, 12)), at(2024, 7, 1, 12));
    EXPECT_EQ(UTCDates::UtcToLocal(at(2024, 7, 1, 12)), at(2024, 7, 1, 12));

    // An invalid zone that was set is different from no zone set; the reset brings the system's
    // zone back.
    UTCDates::ResetTimeZone();
    EXPECT_EQ(UTCDates::TimeZone(), QTimeZone::systemTimeZone());
}

// From UTC the daylight test is made on standard time, so the hour after the autumn change still
// counts as daylight time.
TEST_F(UtcDatesTest, UtcToLocalTestsDaylightOnStandardTime)
{
    // 01:30 UTC on 27 October is 02:30 standard time, not yet past the 03:00 rule, so it counts as
    // daylight and gives 03:30. At 02:00:01 UTC the standard time is 03:00:01, past the rule, and
    // the plain one-hour shift applies.
    UTCDates::SetTimeZone(QTimeZone("Europe/Copenhagen"));
    const struct
    {
        double utc;
        double local;
    } cases[] = {
        {at(2024, 3, 31, 0, 59), at(2024, 3, 31, 1, 59)},
        {at(2024, 3, 31, 1, 0, 1), at(2024, 3, 31, 3, 0, 1)},
        {at(2024, 10, 27, 0, 59), at(2024, 10, 27, 2, 59)},
        {at(2024, 10, 27, 1, 30), at(2024, 10, 27, 3, 30)},
        {at(2024, 10, 27, 2, 0, 1), at(2024, 10, 27, 3, 0, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(UTCDates::UtcToLocal(c.utc)), text(c.local)) << text(c.utc);
}
