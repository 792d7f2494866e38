#pragma once

// The absence printouts of the registration windows: the month page of a class (10) and the
// record cards of pupils (11 day, 12 lesson by date, 13 month, 131 lesson by subject).

#include <memory>
#include <QDate>
#include <QStringList>

class QWidget;
namespace memtable {
class MemTable;
}

// The school's base calendar of the school year of Date; null when the service could not give
// one. The caller owns the table.
std::unique_ptr<memtable::MemTable> FetchBaseCalendar(int SchoolCode, const QDate &Date);

// Printout 10: six months up to the month of MonthDate, a row per pupil of the class.
void PrintFravaerMaanedsSide(QWidget *ParentHandle, int TeamId, const QDate &MonthDate);
// Printout 11: a card per class enrolment of each pupil in the period asked for ("Vælg dato"),
// with the pupil days of the school's base calendar. Cancel prints nothing.
void PrintFravaerDagsStamkort(QWidget *ParentHandle, const QStringList &PupilIds);
// Printout 13: a card per pupil of the class at the work date, for the period asked for.
void PrintFravaerMaanedsStamkort(QWidget *ParentHandle, int TeamId, const QStringList &PupilIds);
// Printouts 12 and 131: a card per class enrolment in the period, lesson by lesson or per
// subject.
void PrintFravaerLektionsStamkortPrDato(QWidget *ParentHandle, const QStringList &PupilIds,
                                        const QDate &FromDate, const QDate &ToDate);
void PrintFravaerLektionsStamkortPrFag(QWidget *ParentHandle, const QStringList &PupilIds,
                                       const QDate &FromDate, const QDate &ToDate);
