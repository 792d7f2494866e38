/*
 * Builds the Danish refusal and delete-question texts, and runs the lookups that decide whether a
 * subject or discipline row may be posted and which id a new one gets. Both check methods return
 * the first refusal text, or an empty one when the row passes, and the two id methods report a
 * refusal the same way inside their result. The service's queries go through two small helpers
 * that bind named values in the transaction handed to the constructor. Apart from the generator
 * raise, nothing here commits, so the caller ends the transaction.
 */
#include "classes/subject_rules.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "util/text.h"

namespace {

using util::quoted;

// The lines of the delete question: CR CR, the explanation, CR and one line per school year.
QString brugLinjer(const QString &Forklaring, const QList<TSkoleaarAntal> &Antal)
{
    // With no classes in use the whole block disappears, so the delete question ends right after
    // its own sentence.
    if (Antal.isEmpty())
        return {};
    QStringList linjer;
    // The rows keep the order of the list: {2023, 2} and {2024, 1} become "Skoleåret 2023 : 2" and
    // "Skoleåret 2024 : 1", parted by a single CR.
    for (const TSkoleaarAntal &a : Antal)
        linjer << QString::asprintf("Skoleåret %d : %d", a.Skoleaar, a.Antal);
    return QStringLiteral("\r\r") + Forklaring + QLatin1Char('\r') + linjer.join(QLatin1Char('\r'));
}

} // namespace

QString BetegnelseIBrugTekst(const QString &Betegnelse)
{
    return QStringLiteral("Betegnelsen ") + quoted(Betegnelse) +
           QStringLiteral(" er allerede i brug");
}

QString FagkodeIBrugTekst(const QString &KortBetegnelse)
{
    return QStringLiteral("Fagkoden ") + quoted(KortBetegnelse) +
           QStringLiteral(" er allerede i brug");
}

QString FagIdForbeholdtTekst(const QString &Betegnelse)
{
    return QStringLiteral("Betegnelsen ") + quoted(Betegnelse) +
           QStringLiteral(" kan ikke bruges til nye fag.");
}

QString DisciplinIdForbeholdtTekst(const QString &Betegnelse)
{
    return QStringLiteral("Betegnelsen ") + quoted(Betegnelse) +
           QStringLiteral(" kan ikke bruges til nye discipliner.");
}

// Only references are kept, so the database and the transaction must both outlive the service.
TFagDisciplinService::TFagDisciplinService(db::Database &Database, db::Transaction &Transaction)
    : database(Database)
    , transaction(Transaction)
{}

// Must run before the first new id is drawn: a generator still below the limit would hand out ids
// that the id methods refuse. Running it again does no harm, since a generator that has reached
// the limit is left alone.
void TFagDisciplinService::HaevGeneratorer()
{
    // The generators' names are constants of this function, never user input.
    static const char *const generatorer[] = {"GEN_TFAG", "GEN_TDISCIPLIN"};
    // The transaction may already be open; it is started only when needed, but it is committed
    // below in either case, together with whatever else was pending in it.
    transaction.startIfNeeded();
    try {
        for (const char *generator : generatorer) {
            db::Query q(database, transaction);
            q.setParamCheck(false);
            // GEN_ID with step 0 reads the generator without moving it. At 37 the block adds 1000
            // - 37 = 963 and lands on exactly 1000, so the next id drawn is 1001. A generator's
            // name can't be a bound value, which is why it is put into the text.
            q.setSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE V BIGINT; BEGIN V = GEN_ID(%1, 0); "
                                    "IF (V < %2) THEN V = GEN_ID(%1, %2 - V); END")
                         .arg(QLatin1String(generator))
                         .arg(FoersteBrugerId));
            q.execQuery();
        }
    } catch (...) {
        // The transaction is closed before the error goes on to the caller. Firebird generators
        // stand outside transaction control, so a raise already made would survive a rollback as
        // well.
        if (transaction.active())
            transaction.commit();
        throw;
    }
    if (transaction.active())
        transaction.commit();
}

// True when the query gives at least one row; the row's contents are not read. Each name in Params
// must occur in the SQL, without its colon.
bool TFagDisciplinService::Findes(const QString &Sql,
                                  const QList<std::pair<QString, QVariant>> &Params)
{
    db::Query q(database, transaction, Sql);
    for (const auto &[name, value] : Params)
        q.setParam(name, value);
    q.execQuery();
    return !q.eof();
}

// Reads the first column of the first row. No row gives 0, which lies below FoersteBrugerId, so
// the id methods would turn it into a refusal rather than use it as an id.
int TFagDisciplinService::Heltal(const QString &Sql,
                                 const QList<std::pair<QString, QVariant>> &Params)
{
    db::Query q(database, transaction, Sql);
    for (const auto &[name, value] : Params)
        q.setParam(name, value);
    q.execQuery();
    return q.eof() ? 0 : q.field(0).asInteger();
}

// The order decides which message the user sees: empty names first, then the long name, then the
// short code. The caller must run it in the same transaction as the post that follows.
QString TFagDisciplinService::KontrollerFag(const TFagRaekke &Raekke, int SkoleId, int Skoleaar)
{
    if (Raekke.LangBetegnelse.isEmpty())
        return QStringLiteral("Betegnelse må ikke være tom");
    if (Raekke.KortBetegnelse.isEmpty())
        return QStringLiteral("Kort betegnelse må ikke være tom");
    // In SQL, ID <> NULL is never true, so a null id would hide every duplicate. 0 takes its place
    // for a new row; an existing row passes its own id and so doesn't collide with itself.
    const QVariant id = Raekke.Id.isNull() ? QVariant(0) : Raekke.Id;
    // The long name is compared without regard to case, against active rows of this school and the
    // standard rows, whatever school years they cover.
    if (Findes(QStringLiteral("SELECT ID FROM TFAG WHERE UPPER(LANG_BETEGNELSE) = "
                              "UPPER(:BETEGNELSE) AND (SKOLE_ID = :SKOLE_ID OR BRUGEROPRETTET = "
                              "0) AND AKTIV = 1 AND ID <> :ID"),
               {{"BETEGNELSE", Raekke.LangBetegnelse}, {"SKOLE_ID", SkoleId}, {"ID", id}}))
        return BetegnelseIBrugTekst(Raekke.LangBetegnelse);
    // Unlike the long name, the short code only collides with rows valid in the given school year.
    // A row from 1990 to 2020 doesn't block its code in 2024, while one with no end year does.
    if (Findes(QStringLiteral("SELECT ID FROM TFAG WHERE UPPER(KORT_BETEGNELSE) = "
                              "UPPER(:KORT_BETEGNELSE) AND AKTIV = 1 AND FRA_SKOLEAAR <= "
                              ":ASKOLEAAR AND (TIL_SKOLEAAR >= :ASKOLEAAR OR TIL_SKOLEAAR IS NULL) "
                              "AND ((SKOLE_ID IS NULL AND BRUGEROPRETTET = 0) OR (SKOLE_ID = "
                              ":SKOLE_ID AND BRUGEROPRETTET = 1)) AND ID <> :ID"),
               {{"KORT_BETEGNELSE", Raekke.KortBetegnelse},
                {"ASKOLEAAR", Skoleaar},
                {"SKOLE_ID", SkoleId},
                {"ID", id}}))
        return FagkodeIBrugTekst(Raekke.KortBetegnelse);
    return {};
}

// Only active rows count as duplicates, so the name of a deleted discipline passes here and
// NytDisciplinId can then find the old row. No school is involved, unlike the subject check.
QString TFagDisciplinService::KontrollerDisciplin(const TDisciplinRaekke &Raekke)
{
    if (Raekke.Betegnelse.isEmpty())
        return QStringLiteral("Betegnelse må ikke være tom");
    const QVariant id = Raekke.Id.isNull() ? QVariant(0) : Raekke.Id;
    if (Findes(QStringLiteral("SELECT ID FROM TDISCIPLIN WHERE UPPER(BETEGNELSE) = "
                              "UPPER(:BETEGNELSE) AND AKTIV = 1 AND ID <> :ID"),
               {{"BETEGNELSE", Raekke.Betegnelse}, {"ID", id}}))
        return BetegnelseIBrugTekst(Raekke.Betegnelse);
    return {};
}

// FIRST 1: two rows of the same name must not make the look-up fail.
TIdValg TFagDisciplinService::NytFagId(const QString &LangBetegnelse, int SkoleId)
{
    TIdValg valg;
    // The generator supplies a value only when no row matches. The name filter covers the same
    // rows as the long-name check in KontrollerFag, so after that check has passed, a new subject
    // normally gets a fresh id.
    valg.Id = Heltal(QStringLiteral("SELECT COALESCE((SELECT FIRST 1 ID FROM TFAG WHERE "
                                    "UPPER(LANG_BETEGNELSE) = UPPER(:LANG_BETEGNELSE) AND AKTIV = "
                                    "1 AND (SKOLE_ID = :SKOLEID OR BRUGEROPRETTET = 0) ORDER BY "
                                    "ID), GEN_ID(GEN_TFAG, 1)) AS ID FROM RDB$DATABASE"),
                     {{"LANG_BETEGNELSE", LangBetegnelse}, {"SKOLEID", SkoleId}});
    if (valg.Id < FoersteBrugerId)
        valg.Afvisning = FagIdForbeholdtTekst(LangBetegnelse);
    return valg;
}

// AKTIV is not looked at, so a deleted discipline gives its old id back. If "Drama" was deleted as
// 1004, adding it again yields 1004; had the match been a row with id 12, the name would be
// refused because 12 is below 1000.
TIdValg TFagDisciplinService::NytDisciplinId(const QString &Betegnelse)
{
    TIdValg valg;
    valg.Id = Heltal(QStringLiteral("SELECT COALESCE((SELECT FIRST 1 ID FROM TDISCIPLIN WHERE "
                                    "UPPER(BETEGNELSE) = UPPER(:BETEGNELSE) ORDER BY ID), "
                                    "GEN_ID(GEN_TDISCIPLIN, 1)) AS ID FROM RDB$DATABASE"),
                     {{"BETEGNELSE", Betegnelse}});
    if (valg.Id < FoersteBrugerId)
        valg.Afvisning = DisciplinIdForbeholdtTekst(Betegnelse);
    return valg;
}

// The inner join and the grouping mean that a school year without matching classes has no entry,
// not an entry of 0. Years come in ascending order.
QList<TSkoleaarAntal> KlasserPrSkoleaar(db::Database &Database, db::Transaction &Transaction,
                                        TTaksonomiNiveau Niveau, int Id)
{
    const QString sql =
        Niveau == TTaksonomiNiveau::Klassekategori
            ? QStringLiteral("SELECT SA.SKOLEAR, COUNT(*) AS ANTAL FROM THOLD H INNER JOIN "
                             "TSKOLEAR SA ON SA.ID = H.SKOLEARID WHERE H.KLASSEKATEGORI_ID = "
                             ":KLASSEKATEGORI_ID GROUP BY SA.SKOLEAR ORDER BY SA.SKOLEAR")
            : QStringLiteral("SELECT SA.SKOLEAR, COUNT(*) AS ANTAL FROM THOLD H INNER JOIN "
                             "TSKOLEAR SA ON SA.ID = H.SKOLEARID WHERE H.TILBUDSTYPE_ID = "
                             ":TILBUDSTYPE_ID GROUP BY SA.SKOLEAR ORDER BY SA.SKOLEAR");
    db::Query q(Database, Transaction, sql);
    // The parameter name has to follow the same choice as the SQL above, since each text holds
    // only its own placeholder.
    q.setParam(Niveau == TTaksonomiNiveau::Klassekategori ? QStringLiteral("KLASSEKATEGORI_ID")
                                                          : QStringLiteral("TILBUDSTYPE_ID"),
               Id);
    QList<TSkoleaarAntal> antal;
    for (q.execQuery(); !q.eof(); q.next())
        antal.append({q.fieldByName("SKOLEAR").asInteger(), q.fieldByName("ANTAL").asInteger()});
    return antal;
}

QString SletKlassekategoriSpoergsmaal(const QString &Betegnelse, const QList<TSkoleaarAntal> &Antal)
{
    // Both values go into one arg call, which fills the places in a single pass. A name that
    // itself contains "%2" is therefore left as it is; two chained calls would replace it.
    return QStringLiteral("Sikker på du vil slette tilbudskategorien %1? Evt. underliggende "
                          "tilbudstyper vil også blive slettet.%2")
        .arg(Betegnelse,
             brugLinjer(QStringLiteral("Der er følgende antal klasser der bruger denne "
                                       "tilbudskategori. Tilbudskategorien vil blive nulstillet "
                                       "for disse klasser."),
                        Antal));
}

QString SletTilbudstypeSpoergsmaal(const QString &Betegnelse, const QList<TSkoleaarAntal> &Antal)
{
    return QStringLiteral("Sikker på du vil slette tilbudstypen %1?%2")
        .arg(Betegnelse,
             brugLinjer(QStringLiteral("Der er følgende antal klasser der bruger denne "
                                       "tilbudstype. Tilbudstypen vil blive nulstillet for disse "
                                       "klasser."),
                        Antal));
}

// Installs a hook that does nothing and keeps the one it replaced.
TEgenTransaktionFejl::TEgenTransaktionFejl()
{
    previous = db::setErrorHook([](const EDBException &) {});
}

// Puts the earlier hook back, also when the scope is left by an exception. Nested objects must end
// in reverse order of creation, as local variables do, or an outdated hook would be restored.
TEgenTransaktionFejl::~TEgenTransaktionFejl()
{
    db::setErrorHook(std::move(previous));
}
