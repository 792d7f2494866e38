/*
 * Checks the date rules behind absence cards, the month protocol and the six-month page, and the
 * field names built from reason keys. The tests put tables of inputs and expected results through
 * plain functions, with no database or window. The months that ProtokolMaaned returns are fed on
 * into ErForventet, so an error in the school-year shift shows up in both tests. The present day
 * is passed in as a date, which keeps the results independent of the clock.
 */
#include "absence/absence_rules.h"

#include <gtest/gtest.h>

using namespace absence;

namespace {

// An invalid QDate formats as nothing, so an open end leaves a gap in the failure text.
std::string show(const QDate &d)
{
    return d.toString(Qt::ISODate).toStdString();
}

} // namespace

TEST(AbsenceCardPeriod, TheEnrolmentNarrowsThePeriodAndAnOpenOneEndsWithItsSchoolYear)
{
    const QDate aug1(2026, 8, 1), dec1(2026, 12, 1);
    const struct
    {
        // A null enrolTil is an enrolment without an end. The end then comes from the school year
        // of the resulting start: joined 1 November 2026 with a card running to 1 September 2027
        // gives 31 July 2027.
        QDate enrolFra, enrolTil, fra, til;
        QDate cardFrom, cardTo;
    } cases[] = {
        {aug1, QDate(), aug1, dec1, aug1, dec1},                             // open, inside
        {QDate(2026, 9, 10), QDate(), aug1, dec1, QDate(2026, 9, 10), dec1}, // joined later
        {aug1, QDate(2026, 10, 31), aug1, dec1, aug1, QDate(2026, 10, 31)},  // left earlier
        {QDate(2025, 8, 1), QDate(), QDate(2025, 9, 1), QDate(2027, 3, 1), QDate(2025, 9, 1),
         QDate(2026, 7, 31)}, // open: the school year of the card's start ends it
        {QDate(2026, 11, 1), QDate(), QDate(2026, 8, 1), QDate(2027, 9, 1), QDate(2026, 11, 1),
         QDate(2027, 7, 31)},
        {QDate(2025, 8, 1), QDate(2026, 12, 31), QDate(2026, 3, 1), QDate(2027, 3, 1),
         QDate(2026, 3, 1), QDate(2026, 12, 31)}, // across two school years
    };
    for (const auto &c : cases) {
        const TKortPeriode p = KortPeriode(c.enrolFra, c.enrolTil, c.fra, c.til);
        EXPECT_EQ(p.CardFrom, c.cardFrom) << show(c.enrolFra) << " " << show(c.fra);
        EXPECT_EQ(p.CardTo, c.cardTo) << show(c.enrolFra) << " " << show(c.fra);
    }
}

TEST(AbsenceCardPeriod, TheEndIsLimitedToThePresent)
{
    const QDate today(2026, 12, 17);
    EXPECT_EQ(LimitToPresent(QDate(2027, 6, 30), today), today);
    EXPECT_EQ(LimitToPresent(QDate(2026, 12, 1), today), QDate(2026, 12, 1));
    EXPECT_EQ(LimitToPresent(today, today), today);
    // A missing end counts as today, so an open period still gets a usable last day.
    EXPECT_EQ(LimitToPresent(QDate(), today), today);
}

// Months 8 to 12 keep the year the school year starts in, months 1 to 7 add one. February of
// school year 2007 is therefore February 2008, a leap month with 29 days.
TEST(AbsenceProtocolMonth, MonthsOneToSevenLieInTheNextYear)
{
    const struct
    {
        int maaned, skoleaar;
        QDate start, slut;
    } cases[] = {
        {8, 2008, QDate(2008, 8, 1), QDate(2008, 8, 31)},
        {9, 2008, QDate(2008, 9, 1), QDate(2008, 9, 30)},
        {12, 2008, QDate(2008, 12, 1), QDate(2008, 12, 31)},
        {1, 2008, QDate(2009, 1, 1), QDate(2009, 1, 31)},
        {2, 2007, QDate(2008, 2, 1), QDate(2008, 2, 29)},
        {7, 2026, QDate(2027, 7, 1), QDate(2027, 7, 31)},
    };
    for (const auto &c : cases) {
        const TProtokolMaaned m = ProtokolMaaned(c.maaned, c.skoleaar);
        EXPECT_EQ(m.Start, c.start) << c.maaned;
        EXPECT_EQ(m.Slut, c.slut) << c.maaned;
    }
}

TEST(AbsenceExpectedDays, EnrolmentCalendarAndTheMonthsLength)
{
    const TProtokolMaaned september = ProtokolMaaned(9, 2026);
    const TProtokolMaaned february = ProtokolMaaned(2, 2026); // 2027, 28 days
    // 5 on weekends, 4 in the autumn holiday week 42, else 0.
    const auto calendar = [](const QDate &d) {
        // Qt numbers the weekdays from Monday as 1, so 6 and 7 are Saturday and Sunday.
        if (d.dayOfWeek() >= 6)
            return 5;
        return d.weekNumber() == 42 ? 4 : 0;
    };
    // An empty function means that no calendar is known. ErForventet has to test for that before
    // calling it; enrolment and month length then decide alone, which is why Saturday the 12th is
    // expected in that case.
    const std::function<int(const QDate &)> none;
    const struct
    {
        // A day number, not a date: it may lie beyond the month's end and must then be refused
        // instead of rolling into the next month.
        int dag;
        TProtokolMaaned maaned;
        QDate fra, til;
        bool withCalendar;
        bool expected;
    } cases[] = {
        {9, september, QDate(2026, 9, 10), QDate(), false, false}, // before joining
        {10, september, QDate(2026, 9, 10), QDate(), false, true},
        {30, september, QDate(2026, 9, 10), QDate(), false, true}, // open: to the month's end
        {12, september, QDate(2026, 8, 1), QDate(), false, true},  // a Saturday, no calendar
        {12, september, QDate(2026, 8, 1), QDate(), true, false},  // a Saturday in the calendar
        {14, september, QDate(2026, 8, 1), QDate(), true, true},
        {16, september, QDate(2026, 8, 1), QDate(2026, 9, 15), false, false}, // after leaving
        {31, september, QDate(2026, 8, 1), QDate(), false, false}, // 1 October is not September's
        {28, february, QDate(2026, 8, 1), QDate(2027, 7, 31), false, true},
        {29, february, QDate(2026, 8, 1), QDate(2027, 7, 31), false, false},
        {31, february, QDate(2026, 8, 1), QDate(2027, 7, 31), true, false},
        {1, september, QDate(), QDate(), false, false}, // no enrolment date
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErForventet(c.dag, c.maaned, c.fra, c.til, c.withCalendar ? calendar : none),
                  c.expected)
            << c.dag << " " << show(c.maaned.Start) << " " << show(c.fra);
    // 14 October 2026 is a Wednesday in week 42, so the calendar answers 4 and the day drops out
    // although it is no weekend.
    EXPECT_FALSE(ErForventet(14, ProtokolMaaned(10, 2026), QDate(2026, 8, 1), QDate(), calendar))
        << "autumn holiday";
}

// Position 6 is the month shown and position 1 lies five months earlier. PositionAfMaaned is the
// inverse and answers 7 for a month outside the page. September 2025 has the month number of
// position 2, so the year must be compared as well.
TEST(AbsenceMonthPage, SixMonthsEndInTheMonthShown)
{
    const QDate january(2027, 1, 1);
    EXPECT_EQ(MaanedsPosition(january, 1), QDate(2026, 8, 1));
    EXPECT_EQ(MaanedsPosition(january, 6), january);
    const struct
    {
        int aar, maaned, position;
    } cases[] = {
        {2026, 8, 1}, {2026, 9, 2}, {2026, 12, 5}, {2027, 1, 6},
        {2026, 7, 7}, {2027, 2, 7}, {2025, 9, 7}, // outside the six, or another year
    };
    for (const auto &c : cases)
        EXPECT_EQ(PositionAfMaaned(january, c.aar, c.maaned), c.position)
            << c.aar << "-" << c.maaned;
}

// The trailing space of a key is trimmed, day numbers are not padded with zeros, and position 7
// gets a name like the six real positions.
TEST(AbsenceFieldNames, BuiltFromTheReasonKeys)
{
    const struct
    {
        QString got, expected;
    } cases[] = {
        {SumVariabel("S"), "Sidehoved.Sum.S"},
        {SumVariabel("P "), "Sidehoved.Sum.P"}, // a key outside the six gets its own name
        {MaanedsFelt(1, "U"), "M1_U"},
        {MaanedsFelt(6, "F"), "M6_F"},
        {MaanedsFelt(7, "S"), "M7_S"},
        {DagFelt("D", 7), "D7"},
        {DagFelt("E", 31), "E31"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected);
}
