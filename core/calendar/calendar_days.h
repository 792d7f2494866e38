#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

// The special days of the Danish (and, switched on, Greenlandic) calendar, the Easter date, week
// numbers and summer time, as the base calendars and the month grid use them. Only the calendar
// date counts; a time of day never changes a result.
namespace kwcal {

// Program-wide: adds Christmas Eve, New Year's Eve and the national day as public holidays.
extern bool GreenlandHolidays;

// 0 an ordinary day; positive a public holiday (a day off), negative a special day that is not.
int SpecialDayCode(const QDate &date);
// The cell name of a positive code, the day text of a negative one, empty for 0 or unknown.
QString SpecialDayName(int code);
// The name of the date's special day, empty for an ordinary day.
QString DayText(const QDate &date);

bool IsHoliday(const QDate &date);
bool IsWeekend(const QDate &date);
bool IsWeekdayHoliday(const QDate &date);

// Gauss' rule, valid 1900-2099; an invalid date when it cannot be formed.
QDate EasterSunday(int year);
// The last Sunday on or before 31 March and 31 October of the date's year.
QDate SummerTimeStart(const QDate &date);
QDate SummerTimeEnd(const QDate &date);
bool IsSummerTime(const QDate &date);
// 1 for 1 January; 0 for an invalid date.
int DayOfYear(const QDate &date);
// ISO 8601; 0 for an invalid date.
int WeekNumber(const QDate &date);

// The year before which "Store bededag" was a public holiday.
constexpr int LastStoreBededagYear = 2023;

// Raised by the astronomical data for a body that neither rises nor sets.
class E_NoRiseSet : public std::runtime_error
{
public:
    E_NoRiseSet()
        : std::runtime_error("No rises or sets calculable")
    {}
};

} // namespace kwcal
