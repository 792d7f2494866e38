#pragma once

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// The school office's day-to-day lists of the school printout library: school milk, pupils who
// came or left, and the printed waiting list.

// "Passiv" for the waiting-list status 1, else "Aktiv".
QString VentelisteStatus(const QVariant &Status);

// The milk overview's columns: at most this many milk types, the first in alphabetical order.
constexpr int MaelkKolonneAntal = 24;
QStringList MaelkKolonner(QStringList Typer);

// The milk overview's counts by class id and milk type; a class and type without drinkers: 0.
class TMaelkTaelling
{
public:
    void Tilfoej(int HoldId, const QString &Type, int Antal);
    int Antal(int HoldId, const QString &Type) const;

private:
    QHash<QPair<int, QString>, int> antal;
};

// Printout 72: each class's pupils with their milk, and a summary row per milk type.
void PrintMaelkKlasseliste(QWidget *ParentHandle, const QStringList &HoldIds);
void DesignMaelkKlasseliste(QWidget *ParentHandle);
// Printout 73: a row per class with its count of each milk type. HoldIds comes back as the class
// names, in name order.
void PrintMaelkOversigt(QWidget *ParentHandle, QStringList &HoldIds);
void DesignMaelkOversigt(QWidget *ParentHandle);

// Printouts 75 and 74: the pupils whose main class at the school began, or ended, in the period
// the user chooses, with their previous or next school. A change of class at the school on
// consecutive days is no movement.
void PrintTilgaaendeElever(QWidget *ParentHandle);
void DesignTilgaaendeElever(QWidget *ParentHandle);
void PrintAfgaaendeElever(QWidget *ParentHandle);
void DesignAfgaaendeElever(QWidget *ParentHandle);

// Printout 56: the chosen children of the waiting list, with the class level each would have in
// SkoleaarForTrin; VentelisteSkoleaar is the school year the waiting list shows.
void PrintVenteliste(QWidget *ParentHandle, const QStringList &PupilIds, int SkoleaarForTrin,
                     int VentelisteSkoleaar);
void DesignVenteliste(QWidget *ParentHandle);
