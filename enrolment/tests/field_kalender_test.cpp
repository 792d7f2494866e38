/*
 * Checks a school-year calendar kept as a text of 366 digits, one day type per day counted from a
 * start date, and the service that fills, counts and fetches such calendars. Several tests build a
 * CalendarRow, which ties an in-memory table to a TFieldKalender; they read and write through the
 * calendar and then compare the text in the table. A day type that is set is followed by a post
 * before the row is checked. The holiday switch and the country setting are global, so the tests
 * that change them put them back at their end.
 */
#include "core/dataobjects/skole_objects.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/calendar/calendar_days.h"
#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"

#include <gtest/gtest.h>

namespace {

using memtable::FieldType;
using memtable::MemTable;

// One calendar row as the window's data set holds it.
struct CalendarRow
{
    // Declared before the calendar, which is handed its address. Members are destroyed in reverse
    // order, so the table outlives the calendar that points to it.
    MemTable table;
    TFieldKalender kalender;

    explicit CalendarRow(const QString &mask, const QString &start = QStringLiteral("2015-08-01"))
    {
        // The width is the longest school year: 366 days when 29 February falls between August and
        // July, as in 2015/16.
        table.addField("Kalender", FieldType::String, 366);
        table.addField("Startdato", FieldType::String);
        table.open();
        table.append();
        table.setFieldValue("Kalender", mask);
        table.setFieldValue("Startdato", start);
        table.post();
        kalender.StartDate = TGrundkalenderService::ParseDate(start);
        // The lower-case name differs from the field added as "Kalender". The masks read back
        // below show that the field is found without regard to case.
        kalender.SetDataField("kalender");
        kalender.SetDataSet(&table);
    }
};

// Pads the given digits with type 0 up to 366, so a test spells out just the days it cares about.
// The head must not be longer than 366 characters.
QString maskOf(const QString &head)
{
    return head + QString(366 - head.size(), u'0');
}

// The index is the number of days since StartDate, with the time as a fraction, plus 1, rounded to
// the nearest whole number. Noon on 1 August gives 0.5 + 1 = 1.5 and so 2, while 1 August 2016
// gives 366 + 1 = 367, which is past the last position and becomes 0.
TEST(FieldKalender, IndexRoundsHalfToEvenAndIsZeroOutsideTheYear)
{
    TFieldKalender k;
    k.StartDate = QDate(2015, 8, 1);
    const struct
    {
        QDateTime at;
        int index;
    } cases[] = {
        {QDateTime(QDate(2015, 8, 1), QTime(0, 0)), 1},
        {QDateTime(QDate(2015, 8, 1), QTime(11, 59)), 1},
        {QDateTime(QDate(2015, 8, 1), QTime(12, 0)), 2}, // 1.5 goes to 2
        {QDateTime(QDate(2015, 8, 2), QTime(12, 0)), 2}, // 2.5 goes to 2
        {QDateTime(QDate(2015, 8, 2), QTime(12, 1)), 3},
        {QDateTime(QDate(2015, 7, 31), QTime(0, 0)), 0},
        {QDateTime(QDate(2015, 7, 31), QTime(12, 0)), 0}, // 0.5 goes to 0
        {QDateTime(QDate(2016, 7, 31), QTime(0, 0)), 366},
        {QDateTime(QDate(2016, 8, 1), QTime(0, 0)), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(k.IndexOf(c.at), c.index) << c.at.toString(Qt::ISODate).toStdString();
}

TEST(FieldKalender, ReadsWritesAndResetsAShortMask)
{
    CalendarRow row(maskOf("0123456"));
    // Positions count from 1, so 3 August is the third digit of "0123456", a 2.
    EXPECT_EQ(row.kalender.GetDayType(QDate(2015, 8, 3)), 2);
    EXPECT_EQ(row.kalender.GetDayType(QDate(2015, 8, 7)), 6);
    EXPECT_EQ(row.kalender.GetDayType(QDate(2016, 8, 1)), 0); // beyond the year

    row.kalender.SetDayType(4, QDate(2015, 8, 1));
    row.table.post();
    EXPECT_EQ(row.table.fieldValue("Kalender").toString(), maskOf("4123456"));
    row.kalender.SetDayType(4, QDate(2016, 8, 1)); // outside: nothing
    // Still being in Browse shows that the date outside the year did not even put the row into
    // edit.
    EXPECT_EQ(row.table.state(), MemTable::State::Browse);

    // A mask too short for the day is reset to 366 zeros and the row marked changed.
    CalendarRow shortRow(QStringLiteral("5555"));
    // This read has to come first. 2 August is position 2 of 4 and still finds its 5, but 10
    // August is position 10, beyond the text, and that read wipes all four fives.
    EXPECT_EQ(shortRow.kalender.GetDayType(QDate(2015, 8, 2)), 5);
    EXPECT_EQ(shortRow.kalender.GetDayType(QDate(2015, 8, 10)), 0);
    EXPECT_EQ(shortRow.kalender.Mask(), QString(366, u'0'));
    EXPECT_EQ(shortRow.table.fieldValue("Kalender").toString(), QString(366, u'0'));

    // An empty text is replaced by zeros when the row is read.
    CalendarRow emptyRow(QString{});
    EXPECT_EQ(emptyRow.kalender.Mask(), QString(366, u'0'));
}

// Without a table behind it the calendar treats a day as type 0, so both counts return all 10 days
// from 1 to 10 August, both ends included. SetDayType has nowhere to write and leaves the day at
// 0.
TEST(FieldKalender, UnboundCalendarReportsNormalDays)
{
    TFieldKalender k;
    k.StartDate = QDate(2015, 8, 1);
    EXPECT_EQ(k.GetDayType(QDate(2015, 8, 1)), 0);
    EXPECT_EQ(k.CountSkemadage(QDate(2015, 8, 1), QDate(2015, 8, 10)), 10);
    EXPECT_EQ(k.CountSkoledage(QDate(2015, 8, 1), QDate(2015, 8, 10)), 10);
    k.SetDayType(5, QDate(2015, 8, 1));
    EXPECT_EQ(k.GetDayType(QDate(2015, 8, 1)), 0);

    MemTable empty;
    empty.addField("Kalender", FieldType::String);
    empty.open();
    k.SetDataField("Kalender");
    k.SetDataSet(&empty);
    // Naming an existing field is not enough to be bound: the table is open but has no row.
    EXPECT_FALSE(k.Bound());
    k.SetDataField("Andet");
    EXPECT_FALSE(k.Bound());
}

TEST(FieldKalender, EveryCountOverAPeriod)
{
    // 1-14 August 2015: two of each type.
    CalendarRow row(maskOf("00112233445566"));
    const QDate from(2015, 8, 1), to(2015, 8, 14);
    TFieldKalender &k = row.kalender;
    const struct
    {
        const char *name;
        // A pointer to member lets one loop run all nine counting methods over the same two
        // periods.
        int (TFieldKalender::*count)(const QDate &, const QDate &);
        int whole;
        int fromAfterTo; // From 8 August (type 3) after To
    } cases[] = {
        {"Skemadage", &TFieldKalender::CountSkemadage, 2, 0},
        {"Skemafri", &TFieldKalender::CountSkemafriDage, 2, 0},
        {"Elevdage", &TFieldKalender::CountElevdage, 4, 0},
        {"Skoledage", &TFieldKalender::CountSkoledage, 6, 0},
        {"Elevfri", &TFieldKalender::CountElevfriDage, 2, 0},
        {"Lærerdage", &TFieldKalender::CountLaererdage, 2, 1},
        {"Feriedage", &TFieldKalender::CountFeriedage, 2, 0},
        {"Weekenddage", &TFieldKalender::CountWeekenddage, 2, 0},
        {"Søgnehelligdage", &TFieldKalender::CountSoegnehelligdage, 2, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ((k.*c.count)(from, to), c.whole) << c.name;
        // The period is reversed, yet CountLaererdage gives 1: its first day, 8 August, has type 3
        // and is counted before the end date stops the walk. The other counts give 0 because type
        // 3 is not theirs.
        EXPECT_EQ((k.*c.count)(QDate(2015, 8, 8), QDate(2015, 8, 2)), c.fromAfterTo) << c.name;
    }
    // 1 August to 1 October is 31 + 30 + 1 = 62 days. The first 14 hold two days of type 0, and
    // the remaining 48 are padding, also type 0.
    EXPECT_EQ(k.CountSkemadage(from, QDate(2015, 10, 1)), 2 + 48);
}

TEST(FieldKalender, DefaultDayTypesPerYear)
{
    const struct
    {
        int year;
        bool greenland;
        int days;
        // The two holiday totals are compared just for 2015 without Greenland; the zeros in the
        // other rows are not expectations.
        int sundayHolidays;  // weekend-day holidays written as 5
        int weekdayHolidays; // written as 6
    } cases[] = {
        // Whit Sunday, Easter Sunday 2016 and 26 December 2015 fall on weekends.
        {2015, false, 366, 5, 8},
        {2016, false, 365, 0, 0},
        // Store bededag is no holiday from 2024.
        {2023, false, 366, 0, 0},
        {2024, false, 365, 0, 0},
        {2015, true, 366, 0, 0},
    };
    for (const auto &c : cases) {
        // Set before the defaults are filled, since both the service and the IsHoliday calls below
        // must work with the same set of holidays.
        kwcal::GreenlandHolidays = c.greenland;
        // No default type is 9, so a 9 left in the mask marks a position that was not written. A
        // school year of 365 days leaves exactly one, at the end.
        CalendarRow row(QString(366, u'9'), QDate(c.year, 8, 1).toString(Qt::ISODate));
        TGrundkalenderService::FillDefaultDayTypes(c.year, row.kalender);
        row.table.post();
        const QString mask = row.table.fieldValue("Kalender").toString();
        ASSERT_EQ(mask.size(), 366);
        EXPECT_EQ(mask.count(u'9'), 366 - c.days) << c.year; // the day past 31 July untouched
        int weekendHolidays = 0, weekdayHolidays = 0;
        for (QDate d(c.year, 8, 1); d <= QDate(c.year + 1, 7, 31); d = d.addDays(1)) {
            // The text counts from 0, unlike IndexOf, so the plain day difference is the position.
            const QChar digit = mask.at(QDate(c.year, 8, 1).daysTo(d));
            const bool holiday = kwcal::IsHoliday(d), weekend = kwcal::IsWeekend(d);
            // Weekend wins over holiday: a holiday on a Sunday is written as 5, and 6 is left for
            // holidays from Monday to Friday.
            EXPECT_EQ(digit, holiday && !weekend ? u'6'
                             : weekend           ? u'5'
                                                 : u'0')
                << d.toString(Qt::ISODate).toStdString();
            weekendHolidays += holiday && weekend;
            weekdayHolidays += holiday && !weekend;
        }
        if (c.year == 2015 && !c.greenland) {
            EXPECT_EQ(weekendHolidays, c.sundayHolidays);
            EXPECT_EQ(weekdayHolidays, c.weekdayHolidays);
        }
        if (c.year == 2024) {
            EXPECT_EQ(mask.at(QDate(2024, 8, 1).daysTo(QDate(2025, 5, 16))), u'0'); // Easter + 26
            if (c.year == 2023) {
                EXPECT_EQ(mask.at(QDate(2023, 8, 1).daysTo(QDate(2024, 4, 26))), u'0');
            }
        }
        if (c.greenland) {
            // 24 December 2015 is a Thursday and 21 June 2016 a Tuesday, so the 6 comes from the
            // holiday and is not hidden by a weekend.
            EXPECT_EQ(mask.at(QDate(2015, 8, 1).daysTo(QDate(2015, 12, 24))), u'6');
            EXPECT_EQ(mask.at(QDate(2015, 8, 1).daysTo(QDate(2016, 6, 21))), u'6');
        }
    }
    kwcal::GreenlandHolidays = false;
}

TEST(GrundkalenderService, CountElevdageChecksThePeriodAndTheCountry)
{
    CalendarRow row(maskOf("0012345"));
    // The digits for the seven days are 0, 0, 1, 2, 3, 4 and 5, of which three days count as pupil
    // days.
    EXPECT_EQ(
        TGrundkalenderService::CountElevdage(&row.table, QDate(2015, 8, 1), QDate(2015, 8, 7)), 3);
    // A missing table or one without the calendar fields is answered with -1, which keeps it apart
    // from a true count of 0; a bad period throws instead.
    EXPECT_EQ(TGrundkalenderService::CountElevdage(nullptr, QDate(2015, 8, 1), QDate(2015, 8, 7)),
              -1);
    MemTable noFields;
    EXPECT_EQ(TGrundkalenderService::CountElevdage(&noFields, QDate(2015, 8, 1), QDate(2015, 8, 7)),
              -1);
    try {
        // 31 July closes one school year and 1 August opens the next, so even two neighbouring
        // days are refused.
        TGrundkalenderService::CountElevdage(&row.table, QDate(2015, 7, 31), QDate(2015, 8, 1));
        FAIL() << "no error across school years";
    } catch (const EGrundkalenderError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Fejl ved beregning af elevdage: Fradato (%1) og tildato (%2) "
                                 "ligger ikke i samme skoleår")
                      .arg(ShortDateText(QDate(2015, 7, 31)), ShortDateText(QDate(2015, 8, 1))));
    }
    try {
        // Both dates lie in the same school year, so the check on the years passes and the one on
        // their order is what throws.
        TGrundkalenderService::CountElevdage(&row.table, QDate(2015, 8, 9), QDate(2015, 8, 2));
        FAIL() << "no error for a reversed period";
    } catch (const EGrundkalenderError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Fejl ved beregning af elevdage: Tildato (%1) er mindre end "
                                 "fradato (%2)")
                      .arg(ShortDateText(QDate(2015, 8, 2)), ShortDateText(QDate(2015, 8, 9))));
    }
    // The same call gave 3 above; with country 1 it gives -1 although table and period are in
    // order.
    CountrySettings().Country = 1;
    EXPECT_EQ(
        TGrundkalenderService::CountElevdage(&row.table, QDate(2015, 8, 1), QDate(2015, 8, 7)), -1);
    CountrySettings().Country = 0;
}

TEST(GrundkalenderService, ReplyReaderTellsEmptyFromMalformed)
{
    // One well-formed calendar object. The failing cases below are made by spoiling one thing at a
    // time, so each failure has a single cause.
    const QByteArray good = "{\"Id\":7,\"SkoleKode\":280,\"Skoleaar\":2015,\"Startdato\":"
                            "\"2015-08-01\",\"Slutdato\":\"2016-07-31\",\"Kalender\":\"" +
                            QByteArray(366, '0') + "\",\"IsReadOnly\":false}";
    const struct
    {
        int status;
        QByteArray body;
        bool ok;
        int rows;
    } cases[] = {
        {200, "[" + good + "]", true, 1},
        {200, "[]", true, 0},
        {500, "[" + good + "]", false, 0},
        {200, "ikke json", false, 0},
        {200, good, false, 0},
        {200, "[1,2]", false, 0},
        {200, "[" + QByteArray(good).replace(QByteArray(366, '0'), "0000") + "]", false, 0},
        {200, "[" + QByteArray(good).replace(QByteArray(10, '0'), "00000000x9") + "]", false, 0},
        {200, "[" + QByteArray(good).replace("2015-08-01", "01-08-2015") + "]", false, 0},
        {200, "[" + QByteArray(good).replace("\"Startdato\"", "\"Start\"") + "]", false, 0},
    };
    for (const auto &c : cases) {
        MemTable table;
        const TGrundkalenderFetch fetch = TGrundkalenderService::ReadReply(c.status, c.body, table);
        EXPECT_EQ(fetch.ok, c.ok) << c.body.left(60).toStdString();
        EXPECT_EQ(fetch.error.isEmpty(), c.ok);
        // A refused reply may leave the table unopened, so the count is read just when it is
        // active.
        EXPECT_EQ(table.active() ? table.recordCount() : 0, c.rows);
        if (!c.ok) {
            EXPECT_TRUE(fetch.error.startsWith(u"Grundkalenderen kunne ikke hentes: "));
        }
    }
}

} // namespace
