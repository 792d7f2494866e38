#pragma once

#include <QDate>
#include <QString>

// The rules of the work date: the school year it falls in, the buttons' dates, and the user's
// work date, school year and school.

// "2023/24" for 2023; 2099 gives "2099/100".
QString SchoolYearLabel(int Year);
// 1 August of the date's year in months 1 to 7, of the next year in months 8 to 12.
QDate NextSchoolYearStart(const QDate &Date);
// The end of the school year before the date's: 10 March 2024 gives 31 July 2023.
QDate LastSchoolYearEnd(const QDate &Date);
// The message for a date before the minimum work date.
QString InvalidWorkDateText(const QDate &MinimumWorkDate);

// The id of the school's TSKOLEAR row of the year; a missing row is made (with AKTUELT 0) and
// committed through the data module's write transaction.
int EnsureSchoolYear(int SchoolId, int Year);

// Makes the school current and loads it; the user remembers its name and code from the data
// module's school look-up.
void SetCurrentSchool(int SchoolId);

// Sets the user's work date and the school year it falls in, for the current school, making the
// school-year row when it is missing. On a database error the user's values stay as they were.
void SetWorkDate(const QDate &Date);
