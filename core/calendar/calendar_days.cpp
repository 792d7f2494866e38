/*
 * Works out the special days of a Danish or Greenlandic calendar from the date alone.
 * SpecialDayCode compares the date with the fixed days and with those that move with Easter or
 * Advent, and gives a positive code for a holiday, a negative one for another marked day and 0 for
 * the rest. The names and the holiday tests build on that code, so a change in its numbering also
 * affects them. An invalid date gives 0, false, an empty text or an invalid date.
 */
#include "core/calendar/calendar_days.h"

namespace kwcal {

// Read anew by SpecialDayCode, so a change takes effect from the next call.
bool GreenlandHolidays = false;

namespace {

// The last Sunday on or before the date.
QDate sundayOnOrBefore(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7, so a Sunday moves 0 days and a Wednesday 3.
    return date.addDays(-(date.dayOfWeek() % 7));
}

} // namespace

QDate EasterSunday(int year)
{
    // This is Gauss's Easter method; the constants 24 and 5 fit the years 1900 to 2099. For 2026,
    // a = 12, d = 12 and e = 2 give day 36, which is past March, so it becomes 12 + 2 - 9 = 5
    // April.
    const int a = year % 19;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 5) % 7;
    int day = 22 + d + e;
    int month = 3;
    if (day > 31) {
        day = d + e - 9;
        month = 4;
        // The two exceptions of the method move Easter a week earlier: 1981 gives 26 and becomes
        // 19 April, and 1954 gives 25 with d = 28, e = 6 and a = 16 and becomes 18 April.
        if (day == 26)
            day = 19;
        else if (day == 25 && d == 28 && e == 6 && a > 10)
            day = 18;
    }
    return QDate(year, month, day);
}

QDate SummerTimeStart(const QDate &date)
{
    // The last Sunday in March: 31 March 2026 is a Tuesday, which gives the 29th.
    return date.isValid() ? sundayOnOrBefore(QDate(date.year(), 3, 31)) : QDate();
}

QDate SummerTimeEnd(const QDate &date)
{
    return date.isValid() ? sundayOnOrBefore(QDate(date.year(), 10, 31)) : QDate();
}

bool IsSummerTime(const QDate &date)
{
    // The first day counts as summer time, the day it ends does not.
    return date.isValid() && SummerTimeStart(date) <= date && date < SummerTimeEnd(date);
}

int DayOfYear(const QDate &date)
{
    return date.isValid() ? date.dayOfYear() : 0;
}

int WeekNumber(const QDate &date)
{
    // This is the ISO week, so the first days of January can belong to the year before: 1 January
    // 2027 is in week 53.
    return date.isValid() ? date.weekNumber() : 0;
}

int SpecialDayCode(const QDate &date)
{
    if (!date.isValid())
        return 0;
    const int y = date.year();
    const QDate easter = EasterSunday(y);
    const QDate fourthAdvent = sundayOnOrBefore(QDate(y, 12, 24));
    // The second Sunday in May: for 2026 it is 26 April plus 14 days, 10 May. If that is Whit
    // Sunday, the day moves a week back, as in 2008 from 11 to 4 May.
    QDate mothersDay = sundayOnOrBefore(QDate(y, 4, 30)).addDays(14);
    if (easter.isValid() && mothersDay == easter.addDays(49))
        mothersDay = mothersDay.addDays(-7);
    int code = 0;
    // A later match overwrites an earlier one, so the order of the calls below is the order of
    // priority, and holidays come after the other marked days. On 24 December 2023, a Sunday, -12
    // for the fourth Advent is replaced by -13.
    const auto rule = [&](bool matches, int c) {
        if (matches)
            code = c;
    };
    const auto on = [&](int month, int day) { return date == QDate(y, month, day); };
    const auto fromEaster = [&](int days) {
        return easter.isValid() && date == easter.addDays(days);
    };

    rule(on(1, 6), -1);
    rule(on(2, 2), -2);
    rule(on(2, 14), -3);
    rule(date == SummerTimeStart(date), -4);
    rule(on(5, 5), -5);
    rule(date == mothersDay, -6);
    rule(on(6, 5), -7);
    rule(date == SummerTimeEnd(date), -8);
    rule(date == fourthAdvent.addDays(-21), -9);
    rule(date == fourthAdvent.addDays(-14), -10);
    rule(date == fourthAdvent.addDays(-7), -11);
    rule(date == fourthAdvent, -12);
    rule(on(12, 24), -13);
    rule(on(12, 31), -14);
    // In a leap year the marked day is 24 February, not the 29th.
    rule(QDate::isLeapYear(y) && on(2, 24), -15);
    rule(on(10, 24), -16);
    rule(on(6, 21), -17);
    rule(on(6, 24), -18);
    rule(on(11, 11), -19);
    rule(on(12, 21), -20);
    rule(on(4, 16), -21);
    rule(on(5, 26), -22);
    rule(on(6, 7), -23);
    rule(on(2, 5), -24);
    rule(on(6, 11), -25);
    rule(on(6, 15), -26);
    rule(on(4, 9), -27);
    rule(on(1, 1), 1);
    rule(fromEaster(-49), 2);
    rule(fromEaster(-7), 3);
    rule(fromEaster(-3), 4);
    rule(fromEaster(-2), 5);
    rule(fromEaster(0), 6);
    rule(fromEaster(1), 7);
    // The day was abolished as a public holiday after 2023.
    rule(y <= LastStoreBededagYear && fromEaster(26), 8);
    rule(fromEaster(39), 9);
    rule(fromEaster(49), 10);
    rule(fromEaster(50), 11);
    rule(on(12, 25), 12);
    rule(on(12, 26), 13);
    // These days already have negative codes above. The positive ones must come later to replace
    // them, which makes the days count as holidays in IsHoliday.
    if (GreenlandHolidays) {
        rule(on(12, 24), 14);
        rule(on(12, 31), 15);
        rule(on(6, 21), 16);
    }
    return code;
}

QString SpecialDayName(int code)
{
    // The code is the index, and the minus sign is dropped for the second table, so both must keep
    // the order of the codes in SpecialDayCode. Entry 0 just fills the place of the unused code.
    static const char *const positive[] = {
        "",         "Nytårsdag",   "Fastelavn",     "Palmesøndag",    "Skærtorsdag", "Langfredag",
        "Påskedag", "2. påskedag", "Store bededag", "Kr. Himmelfart", "Pinsedag",    "2.pinsedag",
        "Juledag",  "2. juledag",  "Juleaften",     "Nytårsaften",    "Nationaldag"};
    static const char *const negative[] = {"",
                                           "Hellig 3 konger",
                                           "Kyndelmisse",
                                           "Valentinsdag",
                                           "Sommertid begynder",
                                           "Befrielsesdagen",
                                           "Mors dag",
                                           "Grundlovsdag",
                                           "Sommertid slutter",
                                           "1. søndag i advent",
                                           "2. søndag i advent",
                                           "3. søndag i advent",
                                           "4. søndag i advent",
                                           "Juleaften",
                                           "Nytårsaften",
                                           "Skuddag",
                                           "FN-dag",
                                           "Sommersolhverv",
                                           "Skt. Hans",
                                           "Morten Bisp",
                                           "Vintersolhverv",
                                           "Dronning Margrethe",
                                           "Kronprins Frederik",
                                           "Prins Joachim",
                                           "Kronprinsesse Mary",
                                           "Prins Henrik",
                                           "Valdemarsdag",
                                           "Besættelsesdagen"};
    // A code outside the tables falls through to an empty text instead of reading past the end.
    if (code > 0 && code < int(std::size(positive)))
        return QString::fromUtf8(positive[code]);
    if (code < 0 && -code < int(std::size(negative)))
        return QString::fromUtf8(negative[-code]);
    return QString();
}

QString DayText(const QDate &date)
{
    return SpecialDayName(SpecialDayCode(date));
}

bool IsHoliday(const QDate &date)
{
    // Negative codes are marked days without being holidays, such as 24 December outside
    // Greenland.
    return SpecialDayCode(date) > 0;
}

bool IsWeekend(const QDate &date)
{
    return date.isValid() && date.dayOfWeek() >= 6;
}

bool IsWeekdayHoliday(const QDate &date)
{
    // 25 December 2026 is a Friday and counts; the 26th is a Saturday and does not, though it is a
    // holiday.
    return IsHoliday(date) && !IsWeekend(date);
}

} // namespace kwcal
