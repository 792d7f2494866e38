#pragma once

// The office's absence printouts: the reports of a period (14 day, 15 lesson, 16 month), the
// statistics per class (17 day, 18 lesson, 19 month) and the overview of registrations and
// approvals (20). They write no §19 record.

#include <QDate>
#include <QString>

class QWidget;
namespace memtable {
class MemTable;
}

// Ids are classes (SelectionKind 0), teams (1) or schools (2, with the levels in Trin, empty for
// all), comma-separated whole numbers. An empty Ids prints nothing.
void PrintDagsFravaersRapport(QWidget *ParentHandle, const QString &Ids, const QString &Trin,
                              int SelectionKind, const QDate &FromDate, const QDate &ToDate);
void PrintLektionsFravaersRapport(QWidget *ParentHandle, const QString &Ids, const QString &Trin,
                                  int SelectionKind, const QDate &FromDate, const QDate &ToDate);
void PrintMaanedsFravaersRapport(QWidget *ParentHandle, const QString &Ids, const QString &Trin,
                                 int SelectionKind, const QDate &FromDate, const QDate &ToDate);

// AbsenceKind 0 lesson, 1 day, 2 month; any other raises "Ukendt fravaerstype (%d)" before
// anything is made. Empty SchoolIds print nothing.
void PrintFravaersStatistik(QWidget *ParentHandle, const QString &SchoolIds, int AbsenceKind,
                            const QDate &FromDate, const QDate &ToDate);

// The overview's rows (KLASSE, KLASSELARER, M1..M12, G1..G12) of the school or department
// SchoolId; raises "Dataset is not active" or "Der er ingenting at udskrive" first.
void PrintFravaersKontrolOversigt(QWidget *ParentHandle, const memtable::MemTable &MemData,
                                  int SchoolId);
