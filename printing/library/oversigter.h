#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The overviews of the school printout library, one line per team, class or staff member. Each
// entry takes the window it belongs to (none: the main window).

// Team (35) and class (36) overviews of a school: all its teams or classes of the current year,
// or those of HoldIds, with their pupils at the work date.
void PrintHoldoversigtSkole(QWidget *ParentHandle, int SkoleId);
void PrintKlasseoversigtSkole(QWidget *ParentHandle, int SkoleId);
void PrintHoldoversigt(QWidget *ParentHandle, int SkoleId, const QStringList &HoldIds);
void PrintKlasseoversigt(QWidget *ParentHandle, int SkoleId, const QStringList &HoldIds);
void PrintHoldKlasseoversigt(QWidget *ParentHandle, int UdskriftId, int SkoleId,
                             const QStringList &HoldIds);

// Printout 37: the classes of each chosen school year (one per school), each school on its own
// page sequence.
void PrintKlasseoversigtSkoler(QWidget *ParentHandle, const QStringList &SkoleaarIds);

void DesignHoldoversigt(QWidget *ParentHandle);
void DesignKlasseoversigt(QWidget *ParentHandle);
void DesignKlasseoversigtSkoler(QWidget *ParentHandle);
void DesignHoldKlasseoversigt(QWidget *ParentHandle, int UdskriftId);

// Printout 54: the active staff of the schools (comma list of ids), or those of LaererIds; staff
// with a protected address only when marked for lists.
void PrintPersonaleliste(QWidget *ParentHandle, const QString &SkoleIds, const QString &LaererIds);
// Printout 55: address labels of the same staff, protected or not, from the position the user
// picks on the first sheet.
void PrintPersonaleetiketter(QWidget *ParentHandle, const QString &SkoleIds,
                             const QString &LaererIds);
