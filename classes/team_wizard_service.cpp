/*
 * Runs the wizard's SQL for one school, school year and work date, all fixed when the service is
 * built. Each query goes through readQuery or writeQuery, which pick the matching transaction and
 * start it if it is idle. Nothing here commits, so new teams and changed flags stay pending until
 * the owner of the update transaction ends it. Failures reach the caller as exceptions.
 */
#include "classes/team_wizard_service.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"

#include <stdexcept>

namespace {

const QString klasserSql = QStringLiteral(
    "SELECT ID, BETEGNELSE, KLASSETRIN FROM THOLD WHERE SKOLEARID = :SKOLEARID AND STAMKLASSE = 1 "
    "AND STANDARDKLASSE = 0 ORDER BY KLASSETRIN, BETEGNELSE");

// The pointer is checked before use because a database may have no default transaction set. A
// transaction already running is reused, so several calls can share one unit of work.
db::Transaction &startedTransaction(db::Transaction *Transaction)
{
    if (!Transaction)
        throw EDBException(QStringLiteral("Databasen har ingen standardtransaktion."));
    Transaction->startIfNeeded();
    return *Transaction;
}

// The id a team-making procedure returned, or the failure text when it returned none.
int nytHoldIdOf(db::Query &Query, const char *Fejl)
{
    // No row and a row with a null id both count as failure, so a caller never gets an id that was
    // not returned.
    if (Query.eof() || Query.fieldByName(QStringLiteral("NYT_HOLD_ID")).isNull())
        throw std::runtime_error(Fejl);
    return Query.fieldByName(QStringLiteral("NYT_HOLD_ID")).asInteger();
}

} // namespace

THoldoprettelsesguideService::THoldoprettelsesguideService(db::Database &Database, int SkoleId,
                                                           int SkoleArId, const QDate &WorkDate)
    : Database(Database)
    , SkoleId(SkoleId)
    , SkoleArId(SkoleArId)
    , WorkDate(WorkDate)
{}

db::Transaction &THoldoprettelsesguideService::readTransaction()
{
    return startedTransaction(Database.defaultTransaction());
}

db::Transaction &THoldoprettelsesguideService::writeTransaction()
{
    return startedTransaction(Database.defaultUpdateTransaction());
}

// Must not be used for statements that change data, since those belong on the update transaction
// that the caller commits.
std::unique_ptr<db::Query> THoldoprettelsesguideService::readQuery(const QString &Sql)
{
    return TDBHelper::CreateQueryOn(Sql, readTransaction(), Database);
}

std::unique_ptr<db::Query> THoldoprettelsesguideService::writeQuery(const QString &Sql)
{
    return TDBHelper::CreateQueryOn(Sql, writeTransaction(), Database);
}

int THoldoprettelsesguideService::OpretHoldFraKlasse(int KlasseId, int FagId, bool WebKarakterAktiv)
{
    // The procedure is called through a SELECT to hand back the new id as a row, yet it creates
    // data and therefore runs on the write transaction.
    auto q = writeQuery(QStringLiteral("SELECT NYT_HOLD_ID FROM OPRET_HOLD_FRA_KLASSE(:KLASSE_ID, "
                                       ":FAG_ID, :WEB_KARAKTER_AKTIV, :WORKDATE)"));
    q->setParam(QStringLiteral("KLASSE_ID"), KlasseId);
    q->setParam(QStringLiteral("FAG_ID"), FagId);
    q->setParam(QStringLiteral("WEB_KARAKTER_AKTIV"), WebKarakterAktiv ? 1 : 0);
    q->setParam(QStringLiteral("WORKDATE"), WorkDate);
    q->execQuery();
    return nytHoldIdOf(*q, "Holdoprettelse fejlede af ukendte årsager.");
}

int THoldoprettelsesguideService::FremskrivHold(int HoldId, const QString &NyBetegnelse)
{
    // The name is passed on unchecked; its length limit is tested by FremskrivNavnFejl in the
    // wizard rules, so call that first.
    auto q = writeQuery(
        QStringLiteral("SELECT NYT_HOLD_ID FROM FREMSKRIV_HOLD(:HOLD_ID, :NY_HOLD_BETEGNELSE)"));
    q->setParam(QStringLiteral("HOLD_ID"), HoldId);
    q->setParam(QStringLiteral("NY_HOLD_BETEGNELSE"), NyBetegnelse);
    q->execQuery();
    return nytHoldIdOf(*q, "Fremskrivning fejlede af ukendte årsager.");
}

void THoldoprettelsesguideService::SaetWebKarakterAktiv(int HoldId, bool Aktiv)
{
    auto q = writeQuery(QStringLiteral(
        "UPDATE THOLD SET WEB_KARAKTER_AKTIV = :WEB_KARAKTER_AKTIV WHERE ID = :HOLD_ID"));
    q->setParam(QStringLiteral("WEB_KARAKTER_AKTIV"), Aktiv ? 1 : 0);
    q->setParam(QStringLiteral("HOLD_ID"), HoldId);
    q->execQuery();
}

TNavnVaerdiListe THoldoprettelsesguideService::HentKlasser()
{
    TNavnVaerdiListe liste;
    // Same rows and order as HentKlasseListe, with the level dropped and the id turned into text.
    for (const HoldoprettelsesguideService::TKlasse &k : HentKlasseListe())
        liste.append({QString::number(k.Id), k.Betegnelse});
    return liste;
}

std::vector<HoldoprettelsesguideService::TKlasse> THoldoprettelsesguideService::HentKlasseListe()
{
    auto q = readQuery(klasserSql);
    q->setParam(QStringLiteral("SKOLEARID"), SkoleArId);
    q->execQuery();
    std::vector<HoldoprettelsesguideService::TKlasse> liste;
    for (; !q->eof(); q->next())
        liste.push_back({q->fieldByName(QStringLiteral("ID")).asInteger(),
                         q->fieldByName(QStringLiteral("KLASSETRIN")).asInteger(),
                         q->fieldByName(QStringLiteral("BETEGNELSE")).asString()});
    return liste;
}

TNavnVaerdiListe THoldoprettelsesguideService::HentFag()
{
    auto q = readQuery(
        QStringLiteral("SELECT ID, LANG_BETEGNELSE FROM HOLD_GUIDE_FAG(:SKOLEAR, :SKOLEID)"));
    // The subject procedure takes the school year derived from the work date, not SkoleArId, which
    // is the row id used for classes and teams.
    q->setParam(QStringLiteral("SKOLEAR"), SchoolYearOf(WorkDate));
    q->setParam(QStringLiteral("SKOLEID"), SkoleId);
    q->execQuery();
    TNavnVaerdiListe liste;
    for (; !q->eof(); q->next())
        liste.append({q->fieldByName(QStringLiteral("ID")).asString(),
                      q->fieldByName(QStringLiteral("LANG_BETEGNELSE")).asString()});
    return liste;
}

std::vector<HoldoprettelsesguideService::TFag>
THoldoprettelsesguideService::HentGroenlandFag(const QString &KlasseIds)
{
    // Each part is checked before any query is made, because the whole list travels as one text
    // parameter. An empty list has no parts and goes on to the procedure.
    for (const QString &id : KlasseIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        id.toInt(&ok);
        // toInt accepts blanks around a number, so "12, 15" would pass without the trim
        // comparison; with it the part " 15" is refused.
        if (!ok || id.trimmed() != id)
            throw std::invalid_argument("Klasselisten må kun indeholde klassernes id'er.");
    }
    auto q = readQuery(QStringLiteral("SELECT ID, LANG_BETEGNELSE, KLASSETRIN FROM "
                                      "GL_HOLD_GUIDE_FAG(:WORKDATE, :KLASSEIDS)"));
    q->setParam(QStringLiteral("WORKDATE"), WorkDate);
    q->setParam(QStringLiteral("KLASSEIDS"), KlasseIds);
    q->execQuery();
    std::vector<HoldoprettelsesguideService::TFag> liste;
    for (; !q->eof(); q->next())
        liste.push_back({q->fieldByName(QStringLiteral("ID")).asInteger(),
                         q->fieldByName(QStringLiteral("KLASSETRIN")).asInteger(),
                         q->fieldByName(QStringLiteral("LANG_BETEGNELSE")).asString()});
    return liste;
}

std::unique_ptr<db::Query> THoldoprettelsesguideService::AabnFremskrivHold()
{
    // STATUS is 1 when both levels are equal and below 10: 7 and 7 give 1, while 7 and 9 or 10 and
    // 10 give 0. Missing levels count as 0, so a team with neither also gets 1. The left join
    // keeps teams without a subject, with a null FAG_ID and an empty FAGTEKST.
    auto q = readQuery(QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE, F.ID AS FAG_ID, COALESCE(H.FRA_KLASSETRIN, 0) AS "
        "FRA_KLASSETRIN, COALESCE(H.TIL_KLASSETRIN, 0) AS TIL_KLASSETRIN, "
        "COALESCE(F.LANG_BETEGNELSE, '') AS FAGTEKST, CASE WHEN COALESCE(H.FRA_KLASSETRIN, 0) = "
        "COALESCE(H.TIL_KLASSETRIN, 0) AND COALESCE(H.TIL_KLASSETRIN, 0) < 10 THEN 1 ELSE 0 END "
        "AS STATUS FROM THOLD H LEFT JOIN TFAG F ON F.ID = H.FAGID WHERE H.STAMKLASSE <> 1 AND "
        "H.SKOLEARID = :SKOLEARID"));
    q->setParam(QStringLiteral("SKOLEARID"), SkoleArId);
    q->execQuery();
    return q;
}

// With level 7, "7.A matematik" becomes "8.A matematik"; with level 6 it comes back unchanged, as
// does a name without digits.
QString THoldoprettelsesguideService::NaesteHoldBetegnelse(const QString &Betegnelse,
                                                           int FraKlassetrin)
{
    // Compares with ASCII digits only, so digits of other scripts do not start a number.
    const auto ciffer = [&Betegnelse](qsizetype i) {
        return Betegnelse.at(i) >= QLatin1Char('0') && Betegnelse.at(i) <= QLatin1Char('9');
    };
    qsizetype start = 0;
    while (start < Betegnelse.size() && !ciffer(start))
        ++start;
    if (start == Betegnelse.size())
        return Betegnelse;
    qsizetype slut = start;
    while (slut < Betegnelse.size() && ciffer(slut))
        ++slut;
    bool ok = false;
    const qlonglong tal = Betegnelse.mid(start, slut - start).toLongLong(&ok);
    // A number too long for qlonglong clears ok and leaves the name alone. Comparing values rather
    // than text means "Hold 07" at level 7 matches and becomes "Hold 8".
    if (!ok || tal != FraKlassetrin)
        return Betegnelse;
    return Betegnelse.left(start) + QString::number(tal + 1) + Betegnelse.mid(slut);
}
