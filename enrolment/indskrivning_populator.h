#pragma once

#include "core/dataobjects/data_object.h"

#include <QDate>
#include <QList>
#include <QStringList>

class TIndskrivning;
namespace grid {
class GridView;
}

// One column of a grid as the enrolment list's order sees it.
struct TSorteringsKolonne
{
    QString FeltNavn;
    Qt::SortOrder Orden = Qt::AscendingOrder;
    bool Sorteret = false;
};

// Loads enrolments with their children, and the children's class placements.
class TIndskrivningPopulator : public TPopulator
{
public:
    using TPopulator::TPopulator;

    // The enrolments with those ids, each with its person, in the grid's order.
    QList<TIndskrivning *> LoadByIds(int KommuneId, const QStringList &EnrolmentIds,
                                     const QList<TSorteringsKolonne> &Kolonner = {});
    QList<TIndskrivning *> LoadByIds(int KommuneId, const QStringList &EnrolmentIds,
                                     const grid::GridView &GridView);
    // Gives each enrolment whose child is in a main class at the date that class.
    void LoadKlasseHistorik(const QList<TIndskrivning *> &Enrolments, const QDate &Dato);
    static QStringList PersonIds(const QList<TIndskrivning *> &Enrolments);

    // "order by " and the sorted person columns in column order, or empty.
    static QString BuildOrderBy(const QList<TSorteringsKolonne> &Kolonner);
    static QList<TSorteringsKolonne> KolonnerAf(const grid::GridView &GridView);
};
