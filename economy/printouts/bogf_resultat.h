#pragma once

// The summary of a posting run: the Betalingsservice charges and payouts, the invoices printed
// by hand, and the sum per finance account of the posting group.

#include "core/db/decimal.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

struct TKontiBeloeb
{
    QString Kontonr;
    QString Beskrivelse;
    db::Decimal Beloeb{0, 2};
};

class TBogfResultat
{
public:
    TBogfResultat() { Init(); }

    db::Decimal BsTraekBeloeb{0, 2};
    int BsTraekAntal = 0;
    db::Decimal BsUdbetalingBeloeb{0, 2};
    int BsUdbetalingAntal = 0;
    db::Decimal ManuelBeloeb{0, 2};
    int ManuelAntal = 0;
    QList<TKontiBeloeb> Konti;

    // Zero totals and counters, no account sums.
    void Init();
    TKontiBeloeb &AddAccountSum(const QString &Kontonr, const QString &Beskrivelse,
                                const db::Decimal &Beloeb);
    // From 0; throws std::out_of_range outside the list.
    const TKontiBeloeb &GetItem(int Index) const;
    // Appends the sum of every finance account of the posting group of the current set of
    // books, by account number. Any failure raises "Sql fejl ved generering af sum konti for
    // bogført resultat".
    void LoadAccountSums(int BogfGrp, db::Transaction &Transaction);
};
