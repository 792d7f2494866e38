#pragma once

#include "core/dm/dm.h"

#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

// One sort criterion of a printout: the name the user sees and the expression it sorts by.
class TUdskriftSorteringKriterie
{
public:
    int Id = 0; // UDSKRIFTSORTERINGSSTANDARD.ID
    QString KriterieNavn;
    QString ColumnName;
    qint16 SortOrder = 0; // the standard position
    qint16 UserOrder = 0; // the position loaded for the user
};

// The sort criteria of one printout in the order it will be sorted: the user's own order where
// the user has one, else the standard. Holds one acquisition of the shared database while it
// lives.
class TUdskriftSortering
{
public:
    explicit TUdskriftSortering(int udskriftId);
    ~TUdskriftSortering();
    TUdskriftSortering(const TUdskriftSortering &) = delete;
    TUdskriftSortering &operator=(const TUdskriftSortering &) = delete;

    int UdskriftId = 0;

    // " ORDER BY " and the column list; empty without criteria.
    QString GetOrderBy() const;
    QString GetColumnList() const;
    static QString JoinColumns(const QStringList &columns);

    // Stores the list order for the user when it is no longer the loaded user order: no rows when
    // it is the standard order again, else one row per criterion.
    void SaveUserOrder();

    int Count() const { return int(items.size()); }
    TUdskriftSorteringKriterie &Item(int index) { return *items.at(size_t(index)); }
    const TUdskriftSorteringKriterie &Item(int index) const { return *items.at(size_t(index)); }
    void Move(int from, int to);

private:
    void Load();

    TSharedDbHold sharedHold;
    db::Database *sharedDb = &sharedHold.db;
    std::vector<std::unique_ptr<TUdskriftSorteringKriterie>> items;
};

// The date in the printouts' format letters ("yyyymmdd", "dd-mm-yyyy", "d. mmmm yyyy", "hh:nn");
// empty for no date or a date on or before 30 December 1899.
QString FormatDateForPrint(const QString &format, const QDate &date);
