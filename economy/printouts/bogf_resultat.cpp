/*
 * Holds the totals of a posting run and a list of sums per account, filled one by one with
 * AddAccountSum or from the database with LoadAccountSums. Both add to the end of the same list,
 * so Init has to be called before the object is used for another run.
 */
#include "economy/printouts/bogf_resultat.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"

#include <stdexcept>

void TBogfResultat::Init()
{
    BsTraekBeloeb = db::Decimal(0, 2);
    BsTraekAntal = 0;
    BsUdbetalingBeloeb = db::Decimal(0, 2);
    BsUdbetalingAntal = 0;
    ManuelBeloeb = db::Decimal(0, 2);
    ManuelAntal = 0;
    Konti.clear();
}

TKontiBeloeb &TBogfResultat::AddAccountSum(const QString &Kontonr, const QString &Beskrivelse,
                                           const db::Decimal &Beloeb)
{
    Konti.append(TKontiBeloeb{Kontonr, Beskrivelse, Beloeb});
    // The reference holds only until Konti changes again, as a later append can move the items.
    return Konti.last();
}

const TKontiBeloeb &TBogfResultat::GetItem(int Index) const
{
    if (Index < 0 || Index >= Konti.size())
        throw std::out_of_range("TBogfResultat::GetItem");
    return Konti.at(Index);
}

void TBogfResultat::LoadAccountSums(int BogfGrp, db::Transaction &Transaction)
{
    // Rows are gathered here first, so a failure halfway leaves Konti as it was.
    QList<TKontiBeloeb> loaded;
    try {
        db::Query q(
            RequireOkonomiSystem().Database(), Transaction,
            QStringLiteral(
                "SELECT KO.KONTONR, KO.BESKRIVELSE1 AS BESKRIVELSE, SUM(PO.BELOB) AS KONTO_SUM "
                "FROM TUVOFI_POSTERING PO INNER JOIN TUVOFI_KONTO KO ON (KO.ID = PO.KONTO_ID AND "
                "KO.DELETED = 0 AND KO.REGNSKABS_ID = :REGNSKABS_ID) WHERE PO.BOGF_GRP = "
                ":BOGFGRP AND PO.REGNSKABS_ID = :REGNSKABS_ID AND KO.KONTOTYPE_TILHOER = 'F' "
                "GROUP BY KO.KONTONR, KO.BESKRIVELSE1 ORDER BY KO.KONTONR"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.setParam(QStringLiteral("BOGFGRP"), BogfGrp);
        Transaction.startIfNeeded();
        for (q.execQuery(); !q.eof(); q.next())
            loaded.append(
                TKontiBeloeb{q.field(0).asString(), q.field(1).asString(),
                             q.field(2).isNull() ? db::Decimal(0, 2) : q.field(2).asDecimal(2)});
    } catch (const std::exception &) {
        // The cause is dropped here, so the caller gets this text whatever went wrong.
        throw std::runtime_error("Sql fejl ved generering af sum konti for bogført resultat");
    }
    Konti.append(loaded);
}
