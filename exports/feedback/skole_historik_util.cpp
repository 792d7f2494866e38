/*
 * Writes a pupil's class history through selectable stored procedures and small updates. The ids
 * form a chain: the school year's id goes into the class lookup, the class's id into the history
 * insert, and the new line's id into the class-level update. Nothing here commits or rolls back,
 * so the caller decides whether the whole chain stands. The lookups answer 0 when no row comes
 * back, while the insert throws.
 */
#include "exports/feedback/skole_historik_util.h"

#include "core/db/database.h"
#include "core/db/query.h"

#include <stdexcept>

TSkoleHistorikUtil::TSkoleHistorikUtil(db::Database &Database, db::Transaction &Transaction)
    : database(Database)
    , transaction(Transaction)
{}

int TSkoleHistorikUtil::FindSkoleaarId(int SkoleId, int Skoleaar)
{
    db::Query q(database, transaction,
                QStringLiteral("SELECT ID FROM SP_HENT_SKOLEAR(:SKOLEAR, :SKOLE_ID)"));
    q.setParam(QStringLiteral("SKOLEAR"), Skoleaar);
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.execQuery();
    // An empty result gives 0 rather than an exception, so a caller must test the id before
    // handing it to FindKlasse.
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

int TSkoleHistorikUtil::FindKlasse(int SkoleaarId, const QString &Betegnelse,
                                   const QVariant &TypeId, const QVariant &Spor,
                                   const QVariant &Trin, bool Standard)
{
    // The C++ arguments run TypeId, Spor, Trin while the procedure takes TRIN, SPOR, TYPEID.
    // Binding by name keeps each value with its own parameter.
    db::Query q(database, transaction,
                QStringLiteral("SELECT ID FROM SP_HENT_KLASSE_GENERIC(:SKOLEAR_ID, :BETEGNELSE, "
                               ":STANDARD, :TRIN, :SPOR, :TYPEID)"));
    q.setParam(QStringLiteral("SKOLEAR_ID"), SkoleaarId);
    q.setParam(QStringLiteral("BETEGNELSE"), Betegnelse);
    q.setParam(QStringLiteral("STANDARD"), Standard ? 1 : 0);
    q.setParam(QStringLiteral("TRIN"), Trin);
    q.setParam(QStringLiteral("SPOR"), Spor);
    q.setParam(QStringLiteral("TYPEID"), TypeId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

int TSkoleHistorikUtil::FindStandardKlasse(int SkoleaarId)
{
    return FindKlasse(SkoleaarId, QStringLiteral("STD"), QVariant(), QVariant(), QVariant(), true);
}

int TSkoleHistorikUtil::IndsaetHistorik(int PersonId, int HoldId, bool SletFremtidig,
                                        const QVariant &ElevNummer, const QVariant &TilDato,
                                        const QDate &FraDato)
{
    db::Query q(database, transaction,
                QStringLiteral("SELECT STATUS, NY_HISTORIK_ID FROM SP_HISTORIK_INDSAET(:PERSON_ID, "
                               ":HOLD_ID, :FRA_DATO, :TIL_DATO, NULL, NULL, NULL, 0, "
                               ":SLETFREMTIDIG)"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("HOLD_ID"), HoldId);
    q.setParam(QStringLiteral("FRA_DATO"), FraDato);
    q.setParam(QStringLiteral("TIL_DATO"), TilDato);
    q.setParam(QStringLiteral("SLETFREMTIDIG"), SletFremtidig ? 1 : 0);
    q.execQuery();
    // No row at all counts as status -1, so it fails the same check as a refusal. Both values are
    // copied out before the query is closed.
    const int status = q.eof() ? -1 : q.fieldByName(QStringLiteral("STATUS")).asInteger();
    const int id = q.eof() ? 0 : q.fieldByName(QStringLiteral("NY_HISTORIK_ID")).asInteger();
    q.close();
    // Both conditions must hold for success: status 0 with id 0 still throws, because there would
    // be no line to return or update.
    if (status != 0 || id == 0)
        throw std::runtime_error("Kunne ikke indsætte historik.");
    // The number needs the new line's id, hence a second statement. It runs on the same
    // transaction, so a rollback takes back the line and its number together.
    if (ElevNummer.isValid() && !ElevNummer.isNull()) {
        db::Query nummer(database, transaction,
                         QStringLiteral("UPDATE TELEVTILHOLD SET ELEVNUMMER = :ELEVNUMMER "
                                        "WHERE ID = :ID"));
        nummer.setParam(QStringLiteral("ELEVNUMMER"), ElevNummer);
        nummer.setParam(QStringLiteral("ID"), id);
        nummer.execQuery();
    }
    return id;
}

// HistorikId is an id as IndsaetHistorik returns it; both methods address the same table by that
// key.
void TSkoleHistorikUtil::SaetElevKlassetrin(int HistorikId, const QVariant &Trin)
{
    db::Query q(
        database, transaction,
        QStringLiteral("UPDATE TELEVTILHOLD ETH SET ELEVKLASSETRIN = :TRIN WHERE ID = :ID"));
    q.setParam(QStringLiteral("TRIN"), Trin);
    q.setParam(QStringLiteral("ID"), HistorikId);
    q.execQuery();
}
