/*
 * Keeps one set of import settings per school and writes contact details from the checked rows of
 * a table into TPERSON. An import is all or nothing: the person updates and the new import date
 * share one write transaction, and the caller's settings change only after the commit. Rows
 * without a known person do not stop the import; they are collected so that IkkeFundetTekst can
 * list them.
 */
#include "exports/contacts/kontakt_import.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "exports/contacts/kontakt_rules.h"

namespace kontakt {

namespace {

// Does not commit, so that the import can store the settings in the same transaction as its
// updates; the caller must hold the guard. MATCHING on the school updates that school's row if
// there is one and inserts it otherwise.
void kontaktGemKonfig(db::Database &Db, db::Transaction &Write, const Konfig &K)
{
    db::Query q(&Db, &Write,
                QStringLiteral("UPDATE OR INSERT INTO UNIC_IMPORT_KONTAKTOPL_CONFIG (SKOLE_ID, "
                               "SKOLEINTRA_DOMAIN, INSTKODE, SENEST_IMPORTERET) VALUES "
                               "(:SKOLE_ID, :SKOLEINTRA_DOMAIN, :INSTKODE, :SENEST_IMPORTERET) "
                               "MATCHING(SKOLE_ID)"));
    q.setParam(QStringLiteral("SKOLE_ID"), K.SkoleId);
    q.setParam(QStringLiteral("SKOLEINTRA_DOMAIN"), K.Webadresse);
    q.setParam(QStringLiteral("INSTKODE"), K.InstKode);
    // An invalid date is stored as NULL, which HentKonfig reads back as no date.
    q.setParam(QStringLiteral("SENEST_IMPORTERET"),
               K.SenestImporteret.isValid() ? QVariant(K.SenestImporteret) : QVariant());
    q.execQuery();
    q.close();
}

} // namespace

Konfig HentKonfig(db::Database &Db, db::Transaction &Read, int SkoleId)
{
    Read.startIfNeeded();
    db::Query q(&Db, &Read,
                QStringLiteral("SELECT ID, SKOLE_ID, SKOLEINTRA_DOMAIN, INSTKODE, "
                               "SENEST_IMPORTERET FROM UNIC_IMPORT_KONTAKTOPL_CONFIG WHERE "
                               "SKOLE_ID = :SKOLE_ID"));
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.execQuery();
    // A school without stored settings gets this default Konfig with just its id filled in.
    Konfig k;
    k.SkoleId = SkoleId;
    if (!q.eof()) {
        k.Webadresse = q.fieldByName(QStringLiteral("SKOLEINTRA_DOMAIN")).asString();
        k.InstKode = q.fieldByName(QStringLiteral("INSTKODE")).asString();
        const db::Value senest = q.fieldByName(QStringLiteral("SENEST_IMPORTERET"));
        if (!senest.isNull())
            k.SenestImporteret = senest.asDate();
    }
    q.close();
    return k;
}

void GemKonfig(db::Database &Db, db::Transaction &Write, const Konfig &K)
{
    db::TransactionGuard guard(Write);
    kontaktGemKonfig(Db, Write, K);
    guard.commit();
}

IndlaesResultat IndlaesKontaktoplysninger(db::Database &Db, db::Transaction &Write,
                                          const memtable::MemTable &Table, Konfig &K,
                                          const QDate &Idag, const std::function<bool()> &Skridt)
{
    IndlaesResultat result;
    const auto value = [&Table](int row, const char *field) {
        return Table.value(row, Table.fieldIndex(QLatin1String(field)));
    };
    db::TransactionGuard guard(Write);
    // Both queries are created once and reused for each row, so they are closed after every run
    // before new parameters are set.
    db::Query findes(&Db, &Write, QStringLiteral("SELECT COUNT(*) FROM TPERSON WHERE ID = :ID"));
    db::Query opdater(&Db, &Write,
                      QStringLiteral("UPDATE TPERSON SET EMAIL = :EMAIL, TLF_HJEM = :TLF_HJEM, "
                                     "TLF_MOBIL = :TLF_MOBIL, TLF_ARB = :TLF_ARB WHERE ID = :ID"));
    for (int row = 0; row < Table.recordCount(); ++row) {
        if (value(row, "CHECKED").toInt() != 1)
            continue;
        const QVariant id = value(row, "PersonId");
        bool kendt = false;
        // A row without a person id skips the lookup and is reported as not found.
        if (id.isValid() && !id.isNull()) {
            findes.setParam(QStringLiteral("ID"), id.toInt());
            findes.execQuery();
            kendt = findes.field(0).asInteger() > 0;
            findes.close();
        }
        if (kendt) {
            const Vaerdier v = VaerdierAtSkrive(Table, row);
            // All four columns are overwritten in one update, so VaerdierAtSkrive decides what
            // each of them ends up as.
            opdater.setParam(QStringLiteral("EMAIL"), v.Email);
            opdater.setParam(QStringLiteral("TLF_HJEM"), v.TlfHjem);
            opdater.setParam(QStringLiteral("TLF_MOBIL"), v.TlfMobil);
            opdater.setParam(QStringLiteral("TLF_ARB"), v.TlfArb);
            opdater.setParam(QStringLiteral("ID"), id.toInt());
            opdater.execQuery();
            opdater.close();
        } else {
            const QString cpr = value(row, "Cprnr").toString();
            // The name stands in when there is no Cprnr; trimming removes the stray space when the
            // first or last name is empty.
            result.IkkeFundet << (cpr.isEmpty() ? (value(row, "Fornavn").toString() + u' ' +
                                                   value(row, "Efternavn").toString())
                                                      .trimmed()
                                                : cpr);
        }
        // Called once after each checked row, found or not, but not for unchecked ones, so a
        // progress total should count checked rows. Returning false cancels even after the last
        // row. An empty function means no progress and no cancelling.
        if (Skridt && !Skridt()) {
            // The guard rolls back: nothing of a cancelled import is kept.
            result.Annulleret = true;
            // The list is dropped because it would describe an import that did not take place.
            result.IkkeFundet.clear();
            return result;
        }
    }
    // The date is set on a copy, so K keeps its old value if storing or committing throws. The
    // date moves even when no row was checked.
    Konfig moved = K;
    moved.SenestImporteret = Idag;
    kontaktGemKonfig(Db, Write, moved);
    guard.commit();
    K = moved;
    return result;
}

QString IkkeFundetTekst(const QStringList &IkkeFundet)
{
    // An empty list still gives the heading, so callers should test for that first.
    return QStringLiteral("Følgende elever findes ikke i skolens personregister, og deres "
                          "kontaktoplysninger er ikke indlæst:\r\n") +
           IkkeFundet.join(QStringLiteral("\r\n"));
}

} // namespace kontakt
