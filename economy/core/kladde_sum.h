#pragma once

// The journal window's reconciliation sums: per account its current balance, the movement the
// journal's lines would cause and whether the last refresh showed it. Amounts are whole øre.

#include "core/db/decimal.h"

#include <functional>
#include <QHash>
#include <QList>
#include <QString>

namespace memtable {
class MemTable;
}

class TSumAfPosteringer
{
public:
    // The current balances (the sum of the live postings) of the status accounts among the ids;
    // an account without postings may be left out.
    using BalanceReader = std::function<QHash<int, db::Decimal>(const QList<int> &KontoIds)>;

    // The balances are read through the economy system's read transaction, unless Reader is
    // given.
    explicit TSumAfPosteringer(BalanceReader Reader = {});

    // No entries: the next refresh reads every balance again.
    void Clear();
    // Every entry hidden with movement 0.
    void ResetMovements();
    // Account 0 is ignored. An entry adds the amount to its movement and is shown; a new one
    // takes the amount as its movement and has its balance read with the other new accounts of
    // the refresh, in one statement, by FillTable.
    void Add(int KontoId, const QString &Navn, const db::Decimal &Belob, int KontoNr);
    // Empties Table (fields of AddReconciliationFields) and appends every shown entry, in the
    // order the accounts were first added; NYSALDO is NUVSALDO + BEVAEGELSE. A failing balance
    // read raises "Fejl ved hent af posteringssum".
    void FillTable(memtable::MemTable &Table);

    int Count() const { return int(entries.size()); }

    // KONTOID, KONTONR, KONTONAVN (50), NUVSALDO, BEVAEGELSE, NYSALDO.
    static void AddReconciliationFields(memtable::MemTable &Table);

private:
    struct Entry
    {
        int KontoId = 0;
        qint64 SaldoOre = 0;
        qint64 BevaegelseOre = 0;
        bool Shown = false;
        bool SaldoRead = false;
        QString Navn;
        int KontoNr = 0;
    };
    void ReadNewBalances();

    BalanceReader reader;
    QList<Entry> entries;
    QHash<int, int> indexOf; // account id -> entry
};

// The current balances of the status accounts among the ids, in one statement through the
// economy system's read transaction.
QHash<int, db::Decimal> UvoStatusAccountBalances(const QList<int> &KontoIds);
