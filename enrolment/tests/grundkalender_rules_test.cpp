/*
 * Checks the rules behind the calendar window and its month grid with plain values, without server
 * or database. An agreement text is first normalised and then mapped to a day type set, and the
 * set decides which types, letters and names are on offer. The day types are the same digits that
 * the calendar mask stores, which is why the totals can be tested by building a mask. The grid
 * tests cover first the static layout arithmetic and then the moves of one grid object, where each
 * step starts from the date the previous one left.
 */
#include "core/memtable/memtable.h"
#include "core/calendar/field_kalender.h"
#include "enrolment/grundkalender_rules.h"
#include "enrolment/kw_calendar.h"

#include <gtest/gtest.h>

namespace {

namespace gk = grundkalender;

TEST(GrundkalenderRules, AgreementChoosesTheDayTypeSet)
{
    const struct
    {
        // An unknown or empty text falls back to 2008, and the match is exact: "2005 " with a
        // trailing space becomes "2008" and so set 1, not set 0.
        const char *stored;
        const char *item;
        int set;
    } cases[] = {
        {"2005", "2005", 0}, {"2008", "2008", 1}, {"2013", "2013", 3},
        {"", "2008", 1},     {"1999", "2008", 1}, {"2005 ", "2008", 1},
    };
    for (const auto &c : cases) {
        const QString item = gk::AgreementItem(QString::fromUtf8(c.stored));
        EXPECT_EQ(item, QString::fromUtf8(c.item)) << c.stored;
        EXPECT_EQ(gk::DayTypeSetOf(item), c.set) << c.stored;
    }
    // The set lookup has a different fallback, 3, so a stored text must pass through AgreementItem
    // first to get the 2008 default.
    EXPECT_EQ(gk::DayTypeSetOf("anything"), 3);
}

TEST(GrundkalenderRules, SetsOfferTheirTypesAndLetters)
{
    EXPECT_EQ(gk::OfferedTypes(0), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    // Set 1 lacks type 1, and set 3 lacks types 3 and 4; the remaining types keep their numbers.
    EXPECT_EQ(gk::OfferedTypes(1), (QList<int>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gk::OfferedTypes(3), (QList<int>{0, 1, 2, 5, 6}));
    const struct
    {
        // A letter depends on the set: type 2 is E in set 0 but U in set 3. Case is ignored for
        // the n, and -1 means that the set has no such letter.
        int set;
        char letter;
        int type;
    } cases[] = {
        {0, 'n', 0}, {0, 'S', 1},  {0, 'E', 2},  {0, 'L', 3},  {0, 'F', 4},
        {0, 'W', 5}, {0, 'H', 6},  {1, 'S', -1}, // "Skemafri" is not offered under 2008
        {3, 'U', 2}, {3, 'L', -1}, {3, 'F', -1}, {0, 'U', -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gk::TypeForLetter(c.set, QChar(c.letter)), c.type) << c.set << c.letter;
    EXPECT_EQ(gk::DayTypeName(1, 0), "Normal skoledag");
    EXPECT_EQ(gk::DayTypeName(3, 2), "UV-Fri");
    EXPECT_EQ(gk::DayTypeItem(3, 3), "");
}

TEST(GrundkalenderRules, ConfirmationDefaultsAndRemarks)
{
    for (int from = 0; from < 7; ++from) {
        // All 49 pairs are tried. A change into or out of type 5 or 6 asks first: 0 to 5 does, 4
        // to 0 does not.
        for (int to = 0; to < 7; ++to)
            EXPECT_EQ(gk::NeedsConfirmation(from, to), from >= 5 || to >= 5) << from << to;
    }
    EXPECT_EQ(gk::DefaultDayType(QDate(2015, 12, 25)), 6); // Friday
    EXPECT_EQ(gk::DefaultDayType(QDate(2015, 12, 26)), 5); // Saturday holiday
    // A Monday between Christmas and New Year is a normal day here, as the default knows weekends
    // and holidays but not school holidays.
    EXPECT_EQ(gk::DefaultDayType(QDate(2015, 12, 28)), 0);

    const QDate saturday(2015, 8, 8), wednesday(2015, 8, 12);
    const struct
    {
        // The remark marks a type at odds with the weekday, such as a normal day on a Saturday or
        // a weekend on a Wednesday. A weekend on a Saturday needs no text.
        QDate day;
        int type;
        const char *text;
        gk::RemarkBrush brush;
    } cases[] = {
        {saturday, 0, "Normal skemadag", gk::RemarkBrush::Today},
        {wednesday, 0, "", gk::RemarkBrush::Unchanged},
        {wednesday, 5, "Weekend", gk::RemarkBrush::Saturday},
        {saturday, 5, "", gk::RemarkBrush::Unchanged},
        {wednesday, 6, "", gk::RemarkBrush::Unchanged},
        {wednesday, 4, "Ferie", gk::RemarkBrush::Unchanged},
        {saturday, 3, "Lærerdag", gk::RemarkBrush::Unchanged},
    };
    for (const auto &c : cases) {
        const gk::Remark r = gk::RemarkOf(0, c.day, c.type);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.type;
        EXPECT_EQ(r.brush, c.brush) << c.type;
    }
}

TEST(GrundkalenderRules, TotalsTurnRedAboveTheLimits)
{
    const struct
    {
        // The limits themselves are still allowed: 200 pupil days pass and 190 + 11 = 201 turn
        // red; 200 + 9 = 209 school days pass and 210 turn red; 25 holidays pass and 26 turn red.
        int normal, skemafri, elevfri, ferie;
        bool pupilRed, schoolRed, holidayRed;
    } cases[] = {
        {200, 0, 9, 25, false, false, false},
        {190, 11, 0, 0, true, false, false},
        {200, 0, 10, 26, false, true, true},
        {0, 0, 0, 0, false, false, false},
    };
    for (const auto &c : cases) {
        QString mask = QString(c.normal, u'0') + QString(c.skemafri, u'1') +
                       QString(c.elevfri, u'2') + QString(c.ferie, u'4');
        // Weekends fill the rest, so they add to none of the three totals: the first case has 234
        // digits and gets 132 more.
        mask += QString(366 - mask.size(), u'5');
        memtable::MemTable table;
        table.addField("Kalender", memtable::FieldType::String);
        table.open();
        table.append();
        table.setFieldValue("Kalender", mask);
        table.post();
        TFieldKalender k;
        // The first digit of the mask belongs to this date. Both ends of the period count, and 29
        // February 2016 lies in it, which gives 366 days.
        k.StartDate = QDate(2015, 8, 1);
        k.SetDataField("Kalender");
        k.SetDataSet(&table);
        const gk::Totals t = gk::CountTotals(k, QDate(2015, 8, 1), QDate(2016, 7, 31));
        EXPECT_EQ(t.elevdage, c.normal + c.skemafri);
        EXPECT_EQ(t.skoledage, c.normal + c.skemafri + c.elevfri);
        EXPECT_EQ(t.dageIAlt, 366);
        EXPECT_EQ(t.pupilDaysRed(), c.pupilRed) << c.normal;
        EXPECT_EQ(t.schoolDaysRed(), c.schoolRed) << c.normal;
        EXPECT_EQ(t.holidaysRed(), c.holidayRed) << c.normal;
    }
}

TEST(KwCalendar, MonthLayoutByStartOfWeek)
{
    // June 2015 begins on a Monday, March 2015 on a Sunday.
    const struct
    {
        QDate month;
        // 1 starts the week on Monday and 0 on Sunday. The day within the month plays no part in
        // the layout.
        int startOfWeek;
        int firstColumn;
    } cases[] = {
        {QDate(2015, 6, 10), 1, 0},
        {QDate(2015, 6, 10), 0, 1},
        {QDate(2015, 3, 10), 1, 6},
        {QDate(2015, 3, 10), 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TKwCalendar::FirstColumn(c.month, c.startOfWeek), c.firstColumn);
        EXPECT_EQ(TKwCalendar::DayAt(c.month, c.startOfWeek, c.firstColumn, 1), 1);
    }
    EXPECT_EQ(TKwCalendar::DayAt(QDate(2015, 3, 1), 1, 5, 1), 0);  // before the first
    // The first is in column 6 of row 1, so column 1 of row 6 is 1 + 5 * 7 - 5 = 31, and the next
    // cell would be 32.
    EXPECT_EQ(TKwCalendar::DayAt(QDate(2015, 3, 1), 1, 1, 6), 31); // Tuesday 31 March
    EXPECT_EQ(TKwCalendar::DayAt(QDate(2015, 3, 1), 1, 2, 6), 0);  // after the last
    EXPECT_EQ(TKwCalendar::WeekdayOfColumn(6, 1), 0);              // Sunday at the right
}

TEST(KwCalendar, DateMovesStayWithinTheBounds)
{
    TKwCalendar grid;
    grid.SetDate(QDate(2016, 1, 31));
    int monthChanges = 0;
    // Set after the first SetDate, so that the counter sees just the two moves that follow.
    grid.OnMonthChange = [&](TKwCalendar &) { ++monthChanges; };
    grid.NextMonth();
    EXPECT_EQ(grid.Date(), QDate(2016, 2, 29));
    grid.PrevMonth();
    // The day cut from 31 to 29 in February is not remembered on the way back.
    EXPECT_EQ(grid.Date(), QDate(2016, 1, 29));
    EXPECT_EQ(monthChanges, 2);
    grid.SetMark(29, true);
    grid.SetDay(3);
    EXPECT_TRUE(grid.IsMarked(29)); // same month
    grid.NextMonth();
    // February 2016 has a 29th too, so the mark is gone because the month changed, not because the
    // day is missing.
    EXPECT_FALSE(grid.IsMarked(29));

    grid.SetMinDate(QDate(2015, 8, 1));
    grid.SetMaxDate(QDate(2016, 7, 31));
    grid.SetDate(QDate(2016, 9, 1));
    EXPECT_EQ(grid.Date(), QDate(2016, 7, 31));
    grid.NextMonth();
    EXPECT_EQ(grid.Date(), QDate(2016, 7, 31));
    grid.SetDate(QDate(2015, 8, 3));
    // 3 July would lie before the lower bound, so the date stops at 1 August and not at the same
    // day of the month.
    grid.PrevMonth();
    EXPECT_EQ(grid.Date(), QDate(2015, 8, 1));
    // An impossible month or day is ignored and not clamped, so the date stays as it was.
    grid.SetMonth(13);
    grid.SetDay(32);
    EXPECT_EQ(grid.Date(), QDate(2015, 8, 1));
    EXPECT_EQ(grid.DayText(), QString());
    grid.SetDate(QDate(2015, 12, 24));
    EXPECT_EQ(grid.SpecialDayCode(), -13);
    EXPECT_EQ(grid.DayText(), "Juleaften");
    EXPECT_EQ(grid.WeekNumber(), 52);
}

} // namespace
