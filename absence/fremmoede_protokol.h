#pragma once

// The attendance protocol of a class for a month (printout 1), from the classes window and from
// the day absence window, and the lesson absence page of a class for a date (printout 9), with
// their designers.

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;
namespace db {
class Query;
}
namespace report {
class Engine;
}

// The steps of the protocol from the classes window and of the lesson page. No state: the entry
// owns the job and the queries and hands them in.
class TFremmoedeProtokol
{
public:
    void DefineLayout(report::Engine &Job);
    void ResetForNext(report::Engine &Job);
    void SetHeaderVariables(const db::Query &Query, report::Engine &Job, const QDate &FromDate,
                            const QDate &ToDate);
    void PrepareTeamQuery(int TeamId, db::Query &Query, const QString &Sql);
    // The pupils of the class at the work date and, so that a past month keeps those who left
    // since, those whose membership overlaps the month; then the user's order.
    static QString PupilSql();
    void PreparePupilQuery(db::Query &Query, int TeamId, const QDate &MonthStart,
                           const QDate &MonthEnd);
    void ClearClassTeachers(report::Engine &Job);
    // All teachers of the class, primary first: up to three names with their initials.
    void SetClassTeachers(db::Query &Query, report::Engine &Job, int TeamId);
};

// The steps of the protocol from the day absence window: primary teachers without initials, and
// the registered reasons in the day fields.
class TDagsFremmoedeProtokol : public TFremmoedeProtokol
{
public:
    void SetClassTeachers(db::Query &Query, report::Engine &Job, int TeamId);
    static QString DayAbsenceSql();
    void SetDayAbsenceParams(db::Query &Query, int TeamId, int PupilId, const QDate &FromDate,
                             const QDate &ToDate);
};

// Months are month numbers 1 to 12 of the current school year, TeamIds class ids, both as
// decimal texts; a page per class and month, class by class.
void PrintFremmoedeprotokol(QWidget *ParentHandle, const QStringList &Months,
                            const QStringList &TeamIds);
void PrintDagsFremmoedeprotokol(QWidget *ParentHandle, int Month, int TeamId);
void PrintDagsFremmoedeprotokoller(QWidget *ParentHandle, const QStringList &Months,
                                   const QStringList &TeamIds);
void DesignFremmoedeprotokol(QWidget *ParentHandle);

void PrintFravaerLektionsSide(QWidget *ParentHandle, int TeamId, const QDate &Date);
void DesignFravaerLektionsSide(QWidget *ParentHandle);
