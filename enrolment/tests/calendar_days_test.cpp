/*
 * Checks the kwcal calendar functions against fixed dates: Easter, the code and name of special
 * days, weekends, ISO weeks and summer time. The tests run tables through a loop or probe single
 * dates on either side of a boundary. Special days also depend on the global
 * kwcal::GreenlandHolidays, so each table case sets that flag before it asks and clears it
 * afterwards.
 */
#include "core/calendar/calendar_days.h"

#include <gtest/gtest.h>

namespace {

// Holds the global flag for one scope. The destructor sets it to false rather than to its earlier
// value, so guards must not be nested.
struct GreenlandSwitch
{
    explicit GreenlandSwitch(bool on) { kwcal::GreenlandHolidays = on; }
    ~GreenlandSwitch() { kwcal::GreenlandHolidays = false; }
};

// 1954, 1981 and 2049 need the exceptions to Gauss's rule. For 1981 the plain sum is 22 + 29 + 6 =
// 57 March, that is 26 April, which the exception moves back a week to the 19th.
TEST(CalendarDays, EasterByGaussRule)
{
    const struct
    {
        int year;
        QDate easter;
    } cases[] = {
        {2008, QDate(2008, 3, 23)}, {2011, QDate(2011, 4, 24)}, {1981, QDate(1981, 4, 19)},
        {1954, QDate(1954, 4, 18)}, {2015, QDate(2015, 4, 5)},  {2024, QDate(2024, 3, 31)},
        {2049, QDate(2049, 4, 18)}, {2000, QDate(2000, 4, 23)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kwcal::EasterSunday(c.year), c.easter) << c.year;
}

TEST(CalendarDays, SpecialDayCodesPerYearAndCountry)
{
    const struct
    {
        QDate date;
        bool greenland;
        // Above 0 for a holiday, below 0 for a day that only has a name, 0 with an empty name
        // otherwise. Where two days meet one wins: 5 June 2006 is 2.pinsedag (11), 5 June 2007 is
        // Grundlovsdag (-7).
        int code;
        const char *name;
    } cases[] = {
        {QDate(2008, 2, 3), false, 2, "Fastelavn"},
        {QDate(2008, 4, 18), false, 8, "Store bededag"},
        {QDate(2023, 5, 5), false, 8, "Store bededag"},
        // Abolished: the flag day beneath it shows again.
        {QDate(2024, 4, 26), false, 0, ""},
        {QDate(2011, 6, 13), false, 11, "2.pinsedag"},
        {QDate(2008, 5, 4), false, -6, "Mors dag"},
        {QDate(2008, 5, 11), false, 10, "Pinsedag"},
        {QDate(2006, 12, 24), false, -13, "Juleaften"},
        {QDate(2006, 12, 3), false, -9, "1. søndag i advent"},
        {QDate(2006, 12, 17), false, -11, "3. søndag i advent"},
        {QDate(2007, 12, 23), false, -12, "4. søndag i advent"},
        {QDate(2008, 2, 24), false, -15, "Skuddag"},
        {QDate(2009, 2, 24), false, 0, ""},
        {QDate(2006, 6, 5), false, 11, "2.pinsedag"},
        {QDate(2007, 6, 5), false, -7, "Grundlovsdag"},
        {QDate(2015, 6, 21), false, -17, "Sommersolhverv"},
        {QDate(2015, 6, 21), true, 16, "Nationaldag"},
        {QDate(2015, 12, 24), true, 14, "Juleaften"},
        {QDate(2015, 12, 31), true, 15, "Nytårsaften"},
        {QDate(2015, 12, 31), false, -14, "Nytårsaften"},
        {QDate(2015, 1, 1), false, 1, "Nytårsdag"},
        {QDate(2015, 12, 26), false, 13, "2. juledag"},
        {QDate(2015, 3, 29), false, 3, "Palmesøndag"},
        {QDate(2017, 3, 26), false, -4, "Sommertid begynder"},
        {QDate(2015, 10, 25), false, -8, "Sommertid slutter"},
        {QDate(2015, 4, 9), false, -27, "Besættelsesdagen"},
        {QDate(2015, 4, 2), false, 4, "Skærtorsdag"},
        {QDate(2015, 8, 12), false, 0, ""},
    };
    for (const auto &c : cases) {
        GreenlandSwitch greenland(c.greenland);
        EXPECT_EQ(kwcal::SpecialDayCode(c.date), c.code)
            << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(kwcal::DayText(c.date), QString::fromUtf8(c.name));
        EXPECT_EQ(kwcal::IsHoliday(c.date), c.code > 0);
    }
}

TEST(CalendarDays, WeekendAndWeekdayHolidays)
{
    EXPECT_TRUE(kwcal::IsWeekend(QDate(2015, 4, 5)));
    EXPECT_FALSE(kwcal::IsWeekdayHoliday(QDate(2015, 4, 5))); // Easter Sunday
    // Easter Monday: a holiday outside the weekend, the combination this function looks for.
    EXPECT_TRUE(kwcal::IsWeekdayHoliday(QDate(2015, 4, 6)));
    EXPECT_FALSE(kwcal::IsWeekend(QDate(2015, 4, 6)));
    EXPECT_FALSE(kwcal::IsWeekdayHoliday(QDate(2015, 4, 7)));
}

TEST(CalendarDays, IsoWeeksDayOfYearAndSummerTime)
{
    const struct
    {
        QDate date;
        // The ISO week can belong to the neighbouring year: 1 January 2010 lies in week 53 of
        // 2009, 31 December 2012 in week 1 of 2013. An invalid date gives 0.
        int week;
        int dayOfYear;
    } cases[] = {
        {QDate(2010, 1, 1), 53, 1},     {QDate(2010, 1, 4), 1, 4},  {QDate(2012, 12, 31), 1, 366},
        {QDate(2015, 12, 31), 53, 365}, {QDate(2016, 1, 3), 53, 3}, {QDate(), 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kwcal::WeekNumber(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(kwcal::DayOfYear(c.date), c.dayOfYear);
    }
    EXPECT_EQ(kwcal::SummerTimeStart(QDate(2015, 7, 1)), QDate(2015, 3, 29));
    EXPECT_EQ(kwcal::SummerTimeEnd(QDate(2015, 7, 1)), QDate(2015, 10, 25));
    // The start day counts as summer time and the end day does not.
    EXPECT_FALSE(kwcal::IsSummerTime(QDate(2015, 3, 28)));
    EXPECT_TRUE(kwcal::IsSummerTime(QDate(2015, 3, 29)));
    EXPECT_TRUE(kwcal::IsSummerTime(QDate(2015, 10, 24)));
    EXPECT_FALSE(kwcal::IsSummerTime(QDate(2015, 10, 25)));
}

TEST(CalendarDays, NoRiseSetMessage)
{
    EXPECT_STREQ(kwcal::E_NoRiseSet().what(), "No rises or sets calculable");
}

} // namespace
