/*
 * Collects the movement per account and sets it beside the account's current balance in a
 * reconciliation table. A refresh calls ResetMovements, then Add for the amounts, then FillTable,
 * which first reads the balances not yet known. Balances stay cached in the entries between
 * refreshes, so Clear is needed before changed postings can show. The entries list keeps the order
 * of first use, while indexOf finds an account's place in it.
 */
#include "economy/core/kladde_sum.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"

#include <QStringList>
#include <stdexcept>

using memtable::FieldType;

namespace {

qint64 oreOf(const db::Decimal &d)
{
    // Sums are kept as 64-bit whole øre, so adding many amounts brings no rounding.
    return d.rescaled(2).units;
}

db::Decimal amountOf(qint64 ore)
{
    return db::Decimal(ore, 2);
}

} // namespace

QHash<int, db::Decimal> UvoStatusAccountBalances(const QList<int> &KontoIds)
{
    QHash<int, db::Decimal> balances;
    // Returns before the economy system is asked for, so an empty list starts no transaction.
    if (KontoIds.isEmpty())
        return balances;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction &read = system.ReadTransaction();
    read.startIfNeeded();
    QStringList ids;
    for (int id : KontoIds)
        ids << QString::number(id);
    // Account ids are unique across sets of books; the set's filter lets the posting index serve.
    db::Query q(system.Database(), read,
                QStringLiteral("SELECT P.KONTO_ID, SUM(P.BELOB) AS BELOEB FROM TUVOFI_POSTERING P "
                               "INNER JOIN TUVOFI_KONTO K ON K.ID = P.KONTO_ID WHERE "
                               "K.KONTOTYPE_ID = 1 AND P.DELETED = 0 AND P.REGNSKABS_ID = "
                               ":REGNSKABS_ID AND ") +
                    UvoBuildInClause(QStringLiteral("P.KONTO_ID"), ids.join(u','), 1000) +
                    QStringLiteral(" GROUP BY P.KONTO_ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    // Accounts of another type or without live postings give no row and are missing from the
    // result; the caller must take them as 0.
    for (q.execQuery(); !q.eof(); q.next())
        if (!q.field(1).isNull())
            balances.insert(q.field(0).asInteger(), q.field(1).asDecimal(2));
    return balances;
}

// An empty Reader is replaced by the database reader, so ReadNewBalances can call reader without
// testing it.
TSumAfPosteringer::TSumAfPosteringer(BalanceReader Reader)
    : reader(Reader ? std::move(Reader) : BalanceReader(UvoStatusAccountBalances))
{}

void TSumAfPosteringer::Clear()
{
    // Both containers must be cleared together, because indexOf holds positions in entries.
    entries.clear();
    indexOf.clear();
}

void TSumAfPosteringer::ResetMovements()
{
    // SaldoOre and SaldoRead are left alone, which is what spares the next refresh a new read. An
    // account that is not added again stays hidden.
    for (Entry &e : entries) {
        e.Shown = false;
        e.BevaegelseOre = 0;
    }
}

void TSumAfPosteringer::Add(int KontoId, const QString &Navn, const db::Decimal &Belob, int KontoNr)
{
    if (KontoId == 0)
        return;
    const auto found = indexOf.constFind(KontoId);
    if (found != indexOf.constEnd()) {
        // Name and number stay those of the first Add; later ones only change the movement.
        Entry &e = entries[*found];
        e.BevaegelseOre += oreOf(Belob);
        e.Shown = true;
        return;
    }
    Entry e;
    e.KontoId = KontoId;
    e.BevaegelseOre = oreOf(Belob);
    e.Shown = true;
    e.Navn = Navn;
    e.KontoNr = KontoNr;
    // The size before the append is the position the new entry gets, so these two lines must keep
    // their order.
    indexOf.insert(KontoId, int(entries.size()));
    entries.append(e);
}

void TSumAfPosteringer::ReadNewBalances()
{
    QList<int> fresh;
    for (const Entry &e : entries)
        if (!e.SaldoRead)
            fresh << e.KontoId;
    if (fresh.isEmpty())
        return;
    QHash<int, db::Decimal> balances;
    try {
        balances = reader(fresh);
    } catch (const std::exception &) {
        // Nothing has been marked as read at this point, so the next refresh asks for the same
        // accounts again.
        throw std::runtime_error("Fejl ved hent af posteringssum");
    }
    for (Entry &e : entries) {
        if (e.SaldoRead)
            continue;
        const auto b = balances.constFind(e.KontoId);
        // An account the reader left out counts as 0 and is still marked as read, so it is not
        // asked for again until Clear.
        e.SaldoOre = b == balances.constEnd() ? 0 : oreOf(*b);
        e.SaldoRead = true;
    }
}

void TSumAfPosteringer::FillTable(memtable::MemTable &Table)
{
    // Reading comes before the table is emptied, so a failed read leaves the earlier rows in
    // place.
    ReadNewBalances();
    Table.open();
    Table.emptyTable();
    for (const Entry &e : entries) {
        if (!e.Shown)
            continue;
        Table.append();
        Table.setFieldValue(QStringLiteral("KONTOID"), e.KontoId);
        Table.setFieldValue(QStringLiteral("KONTONR"), e.KontoNr);
        // Cut to the field's width of 50 set in AddReconciliationFields.
        Table.setFieldValue(QStringLiteral("KONTONAVN"), e.Navn.left(50));
        Table.setFieldValue(QStringLiteral("NUVSALDO"), QVariant::fromValue(amountOf(e.SaldoOre)));
        Table.setFieldValue(QStringLiteral("BEVAEGELSE"),
                            QVariant::fromValue(amountOf(e.BevaegelseOre)));
        // A balance of 100000 øre with a movement of -25000 gives 75000, that is 750,00.
        Table.setFieldValue(QStringLiteral("NYSALDO"),
                            QVariant::fromValue(amountOf(e.SaldoOre + e.BevaegelseOre)));
        Table.post();
    }
}

void TSumAfPosteringer::AddReconciliationFields(memtable::MemTable &Table)
{
    UvoAddMemDataFieldDef(&Table, QStringLiteral("KONTOID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Table, QStringLiteral("KONTONR"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Table, QStringLiteral("KONTONAVN"), FieldType::String, 50);
    UvoAddMemDataFieldDef(&Table, QStringLiteral("NUVSALDO"), FieldType::Decimal, 2);
    UvoAddMemDataFieldDef(&Table, QStringLiteral("BEVAEGELSE"), FieldType::Decimal, 2);
    UvoAddMemDataFieldDef(&Table, QStringLiteral("NYSALDO"), FieldType::Decimal, 2);
}
