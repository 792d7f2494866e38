/*
 * Reads and changes the voter list, the candidate list, their votes and the settings row with SQL,
 * for the school, school year and work date fixed at construction. Methods that change rows open a
 * guard on the write transaction and commit as their last database step, so an early return or an
 * exception leaves before the commit. The turnout and the class list use the read transaction and
 * start it themselves when needed. Votes are deleted before the list rows they belong to, because
 * the list rows are what identifies them.
 */
#include "enrolment/election/election_service.h"

#include "core/db/database.h"
#include "core/db/query.h"

#include <QStringList>

using election::Liste;
using election::TilfoejUdfald;

// The database and both transactions are kept as references and must outlive the service. School,
// year and date are copies, so a later change of the user's choices does not reach an existing
// service.
TSkoleBestValgService::TSkoleBestValgService(db::Database &database, db::Transaction &read,
                                             db::Transaction &write, int skoleId, int skoleaar,
                                             const QDate &arbejdsdato)
    : database(database)
    , read(read)
    , write(write)
    , skoleId(skoleId)
    , skoleaar(skoleaar)
    , arbejdsdato(arbejdsdato)
{}

void TSkoleBestValgService::OpretIndstillinger()
{
    db::TransactionGuard guard(write);
    // The count runs in the write transaction, so that the check and the insert belong to the same
    // unit of work.
    db::Query q(database, write,
                QStringLiteral("SELECT COUNT(*) AS ANTAL FROM BESTVALG_INDSTILLINGER WHERE "
                               "SKOLE_ID = :SKOLE_ID"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.execQuery();
    // An existing row is left as it is, with the user's values. That makes the method repeatable,
    // which matters because the window calls it on opening and after each cancel.
    if (q.fieldByName(QStringLiteral("ANTAL")).asInteger() > 0)
        return;
    db::Query insert(database, write,
                     QStringLiteral("INSERT INTO BESTVALG_INDSTILLINGER (SKOLE_ID, ANTAL_STEMMER) "
                                    "VALUES (:SKOLE_ID, :ANTAL_STEMMER)"));
    insert.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    insert.setParam(QStringLiteral("ANTAL_STEMMER"), election::StandardAntalStemmer);
    insert.execQuery();
    guard.commit();
}

// Has no guard and no commit of its own. Tilfoej calls it while its guard is open, so the number
// is fetched in the same transaction that inserts the voter.
int TSkoleBestValgService::NaesteValgnr()
{
    db::Query q(
        database, write,
        QStringLiteral("SELECT NAESTE_VALGNR FROM HENT_NAESTE_VALGNR(:SKOLE_ID, :SKOLEAR)"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    q.execQuery();
    return q.fieldByName(QStringLiteral("NAESTE_VALGNR")).asInteger();
}

TilfoejUdfald TSkoleBestValgService::Tilfoej(Liste liste, const QString &cprnr)
{
    const bool kandidat = liste == Liste::Kandidater;
    db::TransactionGuard guard(write);
    // One query answers two questions. No row means that the CPR number is unknown; a row with a
    // null LISTE_ID means a known person who is not on this list. The school and year tests must
    // stay in the ON clause, since in WHERE they would drop unlisted people and make them look
    // unknown. If several person rows share the number, NULLS LAST puts a listed one first, so the
    // addition is still recognised as a duplicate.
    db::Query find(database, write,
                   QStringLiteral("SELECT FIRST 1 P.ID, L.ID AS LISTE_ID FROM TPERSON P LEFT JOIN "
                                  "%1 L ON L.PERSON_ID = P.ID AND L.SKOLE_ID = :SKOLE_ID AND "
                                  "L.SKOLEAR = :SKOLEAR WHERE P.CPRNR = :CPRNR AND P.DELETED = 0 "
                                  "ORDER BY L.ID NULLS LAST, P.ID")
                       .arg(kandidat ? QStringLiteral("BESTVALG_KANDIDATER")
                                     : QStringLiteral("SKOLEBESTYRELSESVALG")));
    find.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    find.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    find.setParam(QStringLiteral("CPRNR"), cprnr);
    find.execQuery();
    if (find.eof())
        return TilfoejUdfald::Ukendt;
    if (!find.fieldByName(QStringLiteral("LISTE_ID")).isNull())
        return TilfoejUdfald::AlleredePaaListen;
    // The id is copied out before the query is closed, while its row can still be read.
    const int personId = find.fieldByName(QStringLiteral("ID")).asInteger();
    find.close();
    db::Query insert(database, write);
    // MAX over an empty list is null and COALESCE turns it into 0, so the first candidate gets
    // SORTINDEX 1; after a highest value of 4 the next gets 5. An aggregate without GROUP BY gives
    // exactly one row, so one candidate is inserted.
    if (kandidat) {
        // A new candidate goes last on the ballot.
        insert.setSQL(QStringLiteral(
            "INSERT INTO BESTVALG_KANDIDATER (SKOLE_ID, SKOLEAR, PERSON_ID, SORTINDEX) "
            "SELECT :SKOLE_ID, :SKOLEAR, :PERSON_ID, COALESCE(MAX(SORTINDEX), 0) + 1 FROM "
            "BESTVALG_KANDIDATER WHERE SKOLE_ID = :SKOLE_ID AND SKOLEAR = :SKOLEAR"));
    } else {
        // A new voter starts with HAR_STEMT 0, as not having voted. SaetStemt is the method here
        // that sets or removes the mark afterwards.
        insert.setSQL(QStringLiteral(
            "INSERT INTO SKOLEBESTYRELSESVALG (SKOLE_ID, SKOLEAR, PERSON_ID, VALG_NR, HAR_STEMT) "
            "VALUES (:SKOLE_ID, :SKOLEAR, :PERSON_ID, :VALG_NR, 0)"));
        insert.setParam(QStringLiteral("VALG_NR"), NaesteValgnr());
    }
    // These three parameters occur in both statements; VALG_NR exists only in the voter statement
    // and is therefore set in its branch.
    insert.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    insert.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    insert.setParam(QStringLiteral("PERSON_ID"), personId);
    insert.execQuery();
    guard.commit();
    return TilfoejUdfald::Tilfoejet;
}

void TSkoleBestValgService::Fjern(Liste liste, const QList<int> &ids)
{
    const bool kandidat = liste == Liste::Kandidater;
    db::TransactionGuard guard(write);
    // SQL parameters can carry values but not table or column names, so the names are put into the
    // text, and only from the literals here. The ids and the school still go in as parameters.
    const QString tabel =
        kandidat ? QStringLiteral("BESTVALG_KANDIDATER") : QStringLiteral("SKOLEBESTYRELSESVALG");
    // Only rows of this school's election are removed, whatever ids reach here.
    db::Query stemmer(
        database, write,
        QStringLiteral("DELETE FROM %1 WHERE %2 = :ID AND EXISTS (SELECT 1 FROM %3 L WHERE L.ID = "
                       ":ID AND L.SKOLE_ID = :SKOLE_ID)")
            .arg(kandidat ? QStringLiteral("BESTVALG_KANDIDAT_STEMME")
                          : QStringLiteral("BESTVALG_STEMME"),
                 kandidat ? QStringLiteral("KANDIDAT_ID") : QStringLiteral("STEMMEBERETTIGET_ID"),
                 tabel));
    db::Query rows(
        database, write,
        QStringLiteral("DELETE FROM %1 WHERE ID = :ID AND SKOLE_ID = :SKOLE_ID").arg(tabel));
    for (const int id : ids) {
        // Votes go before the list row. In the opposite order the EXISTS test would no longer find
        // the row, and the votes would stay behind.
        stemmer.setParam(QStringLiteral("ID"), id);
        stemmer.setParam(QStringLiteral("SKOLE_ID"), skoleId);
        stemmer.execQuery();
        rows.setParam(QStringLiteral("ID"), id);
        rows.setParam(QStringLiteral("SKOLE_ID"), skoleId);
        rows.execQuery();
    }
    // One commit covers the whole selection, so an error at the third id also keeps the first two
    // from being committed.
    guard.commit();
}

void TSkoleBestValgService::SaetStemt(const QList<int> &ids, bool stemt)
{
    QStringList tekst;
    // The procedure takes the ids as one comma-separated text: 4 and 9 become "4,9". All marks are
    // thus set or removed by a single call. The window turns an empty selection away before it
    // gets here.
    for (const int id : ids)
        tekst << QString::number(id);
    db::TransactionGuard guard(write);
    db::Query q(database, write,
                QStringLiteral("EXECUTE PROCEDURE SKOLE_BEST_SET_STEMT(:ID_LISTE, :MODE)"));
    q.setParam(QStringLiteral("ID_LISTE"), tekst.join(u','));
    q.setParam(QStringLiteral("MODE"), stemt ? QStringLiteral("SET") : QStringLiteral("DELETE"));
    q.execQuery();
    guard.commit();
}

TSkoleBestValgService::Statistik TSkoleBestValgService::HentStatistik()
{
    read.startIfNeeded();
    db::Query q(database, read,
                QStringLiteral("SELECT STEMT_IALT, IKKE_STEMT, VIA_WEB FROM "
                               "SKOLE_BEST_VALG_STAT(:SKOLE_ID, :SKOLEAR)"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    q.execQuery();
    // The counts start at 0 and stay so if the procedure returns no row, so the caller can always
    // show numbers.
    Statistik s;
    if (!q.eof()) {
        s.StemtIalt = q.fieldByName(QStringLiteral("STEMT_IALT")).asInteger();
        s.IkkeStemt = q.fieldByName(QStringLiteral("IKKE_STEMT")).asInteger();
        s.ViaWeb = q.fieldByName(QStringLiteral("VIA_WEB")).asInteger();
    }
    return s;
}

// The school comes from the caller and may differ from the service's own, while the year and the
// work date are the service's. EXISTS keeps a class to one row however many of its pupils match.
QList<TSkoleBestValgService::Klasse> TSkoleBestValgService::Klasser(int afSkoleId)
{
    read.startIfNeeded();
    db::Query q(database, read,
                QStringLiteral(
                    "SELECT H.ID, H.BETEGNELSE, SA.SKOLEAR, S.SKOLEKODE, S.SKOLENAVN FROM THOLD H "
                    "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                    "INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID "
                    "WHERE (S.ID = :SKOLE_ID OR S.HOVEDSKOLE_ID = :SKOLE_ID) AND H.STAMKLASSE = 1 "
                    "AND COALESCE(H.STANDARDKLASSE, 0) = 0 AND H.DELETED = 0 "
                    "AND SA.SKOLEAR IN (:SKOLEAR, :SKOLEAR + 1) "
                    "AND EXISTS (SELECT 1 FROM TELEVTILHOLD ETH WHERE ETH.HOLDID = H.ID AND "
                    "((ETH.FRA_DATO <= :WORK_DATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= "
                    ":WORK_DATE)) OR (ETH.FRA_DATO <= :NAESTE_AAR AND (ETH.TIL_DATO IS NULL OR "
                    "ETH.TIL_DATO >= :NAESTE_AAR)))) "
                    "ORDER BY SA.SKOLEAR, H.KLASSETRIN, H.KLASSESPOR, H.BETEGNELSE"));
    q.setParam(QStringLiteral("SKOLE_ID"), afSkoleId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    q.setParam(QStringLiteral("WORK_DATE"), arbejdsdato);
    // For school year 2024 this is 1 August 2025. A class therefore counts even if its pupils
    // start then and none is enrolled at the work date.
    q.setParam(QStringLiteral("NAESTE_AAR"), QDate(skoleaar + 1, 8, 1));
    q.execQuery();
    QList<Klasse> klasser;
    // The braces fill Klasse by position, so these values must follow the order of its fields. The
    // list keeps the order of the SQL: year, then class level.
    for (; !q.eof(); q.next())
        klasser.append({q.fieldByName(QStringLiteral("ID")).asInteger(),
                        q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                        q.fieldByName(QStringLiteral("SKOLEAR")).asInteger(),
                        q.fieldByName(QStringLiteral("SKOLEKODE")).asString(),
                        q.fieldByName(QStringLiteral("SKOLENAVN")).asString()});
    return klasser;
}

void TSkoleBestValgService::SletListe()
{
    db::TransactionGuard guard(write);
    // The voter rows tell which votes belong to this school and year, so this must run before they
    // are deleted below. Both deletes share one commit.
    db::Query stemmer(database, write,
                      QStringLiteral("DELETE FROM BESTVALG_STEMME S WHERE S.STEMMEBERETTIGET_ID IN "
                                     "(SELECT V.ID FROM SKOLEBESTYRELSESVALG V WHERE V.SKOLE_ID = "
                                     ":SKOLE_ID AND V.SKOLEAR = :SKOLEAR)"));
    stemmer.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    stemmer.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    stemmer.execQuery();
    db::Query voters(database, write,
                     QStringLiteral("DELETE FROM SKOLEBESTYRELSESVALG WHERE SKOLE_ID = :SKOLE_ID "
                                    "AND SKOLEAR = :SKOLEAR"));
    voters.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    voters.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    voters.execQuery();
    guard.commit();
}

void TSkoleBestValgService::TilfoejKlasse(int holdId)
{
    // Each class is its own transaction. When several are added in turn, an error in a later one
    // leaves the earlier ones on the list.
    db::TransactionGuard guard(write);
    db::Query q(database, write,
                QStringLiteral("EXECUTE PROCEDURE TILFOJ_TIL_SKOLE_BEST_VALG(:HOLD_ID, :SKOLE_ID, "
                               ":SKOLEAR, :WORK_DATE)"));
    q.setParam(QStringLiteral("HOLD_ID"), holdId);
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    q.setParam(QStringLiteral("WORK_DATE"), arbejdsdato);
    q.execQuery();
    guard.commit();
}
