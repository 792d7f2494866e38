/*
 * Decides what the class list's commands show and print, and does the database reads and writes
 * behind them. The printout functions turn the selected classes into one result with a message,
 * the ids and a go-ahead flag, without running SQL themselves. The database functions work in the
 * caller's transaction: the writing ones start it if needed and leave the commit to the caller.
 * Class ids that arrive as texts are parsed to whole numbers before they become part of a
 * statement.
 */
#include "classes/class_commands.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm_common.h"
#include "util/text.h"

#include <stdexcept>

namespace {

using util::crlf;
const QString udenEleverTekst =
    QStringLiteral("Følgende klasser uden elever kommer ikke med i udskriften: ");

// The ids as whole numbers, for an IN list.
QStringList checkedIds(const QStringList &ids)
{
    // The text is rebuilt from the parsed number, so only digits and a minus sign can reach the
    // SQL: " 12 " becomes "12" and "007" becomes "7". An empty or non-numeric entry throws, and no
    // partial list is returned.
    QStringList out;
    for (const QString &id : ids) {
        bool ok = false;
        const qlonglong n = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(id).toStdString());
        out << QString::number(n);
    }
    return out;
}

// "<field> IN (..)" conditions over the ids, joined by OR so that long lists stay within limits.
QString inClause(const QString &field, const QStringList &ids)
{
    // If ids 4 and 9 form one group, the result is "(HOLDID IN (4,9))". The outer parentheses keep
    // the ORs together when a caller puts an AND in front. Callers return early on an empty list,
    // since there would be nothing to put between the parentheses.
    QStringList parts;
    for (const QString &group : TDMCommon::SplitIdsIntoGroups(checkedIds(ids).join(u',')))
        parts << field + QStringLiteral(" IN (") + group + QStringLiteral(")");
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

} // namespace

TKlasselisteMenuVisning KlasselisteMenuVisning(const TKlasselisteMenuInput &in)
{
    TKlasselisteMenuVisning v;
    const bool dk = !in.Groenland;
    v.Kontekstmenu = !in.EksterntMode;
    v.UdskrivKlasselisteKnap = !in.EksterntMode;
    v.Befordring = dk;
    v.Proevetilmeldingsblanket = dk;
    v.KaraktererSeparator = dk;
    // Both conditions must hold: school year 2013 still shows the command, 2014 does not.
    v.Afgangsbevis = dk && in.Skoleaar <= 2013;
    v.Proevebevis = dk;
    v.BilagTilProevebeviset = dk;
    v.Karakterblad = dk;
    v.Karakterprotokol = dk;
    v.Proeveprotokol = dk;
    v.Standpunktsprotokol = dk;
    // Does not depend on Groenland, unlike the entries set from dk. Any one failing condition
    // hides it.
    v.Fremmoedeprotokol = !in.Placering && in.FravaersRet && in.FravaersTypeTrin0 != 2;
    return v;
}

TKlasserEfterElever DelKlasserEfterElever(const QList<TValgtKlasse> &Klasser)
{
    TKlasserEfterElever out;
    for (const TValgtKlasse &k : Klasser) {
        // Compares the column's text, not a number: "0" and " 0 " mean no pupils, while an empty
        // text puts the class among those to print. The CR LF before each name lets the list
        // follow an introductory sentence directly.
        if (k.AntalElever.trimmed() == QLatin1String("0"))
            out.UdenElever += crlf + k.Betegnelse;
        else
            out.MedElever << QString::number(k.Id);
    }
    return out;
}

TKlasseUdskrift KlasseoversigtUdskrift(const QList<TValgtKlasse> &Klasser)
{
    TKlasseUdskrift out;
    if (Klasser.isEmpty())
        return out;
    const TKlasserEfterElever delt = DelKlasserEfterElever(Klasser);
    // Set even when no class is left to print, so a message can come with Udskriv false. Of two
    // classes with 0 and 20 pupils, the first is named and only the second's id goes out.
    if (!delt.UdenElever.isEmpty())
        out.Besked = udenEleverTekst + delt.UdenElever;
    out.Ids = delt.MedElever;
    out.Udskriv = !out.Ids.isEmpty();
    return out;
}

TKlasseUdskrift KlasselisteUdskrift(const QList<TValgtKlasse> &Klasser)
{
    TKlasseUdskrift out;
    if (Klasser.isEmpty())
        return out;
    const TKlasserEfterElever delt = DelKlasserEfterElever(Klasser);
    // Set before the branches so that both the refusal and the list of left-out classes appear as
    // information. It is also true when Besked stays empty because every class has pupils.
    out.Information = true;
    if (delt.MedElever.isEmpty()) {
        out.Besked = QStringLiteral("Der er nul elever i klassen. Derfor ingen udskrift.");
        return out;
    }
    if (!delt.UdenElever.isEmpty())
        out.Besked = udenEleverTekst + delt.UdenElever;
    out.Ids = delt.MedElever;
    out.Udskriv = true;
    return out;
}

TKlasseUdskrift FremmoedeprotokolUdskrift(const QList<TValgtKlasse> &Klasser,
                                          const std::function<int(int Trin)> &FravaersType)
{
    TKlasseUdskrift out;
    if (Klasser.isEmpty())
        return out;
    QStringList udeladt;
    for (const TValgtKlasse &k : Klasser) {
        // The level is tested first because an empty optional must not be dereferenced; the
        // callback is therefore asked only for classes with a level. Level 3 with kind 2 is left
        // out, with kind 1 it is taken.
        if (k.Klassetrin && FravaersType(*k.Klassetrin) != 1)
            udeladt << k.Betegnelse;
        else
            out.Ids << QString::number(k.Id);
    }
    if (!udeladt.isEmpty()) {
        out.Information = true;
        out.Besked = QStringLiteral("Følgende klasser registrere ikke dagsfravær. Derfor er de "
                                    "ikke med i udskriften: ") +
                     crlf + udeladt.join(QStringLiteral(", "));
    }
    // True even if every class was left out, so the caller must cope with a go-ahead whose Ids is
    // empty.
    out.Udskriv = true;
    return out;
}

TKlasseUdskrift ProevefordelingUdskrift(const QList<TValgtKlasse> &Klasser)
{
    TKlasseUdskrift out;
    if (Klasser.isEmpty()) {
        out.Besked = QStringLiteral("Der er ikke valgt nogen klasse(r) at generere udskrift fra.");
        return out;
    }
    // Pupil counts are not looked at, so classes without pupils are included.
    for (const TValgtKlasse &k : Klasser)
        out.Ids << QString::number(k.Id);
    out.Udskriv = true;
    return out;
}

QString FjernElevnumreSpoergsmaal()
{
    return QStringLiteral("Du er ved at fjerne alle elevnumre for de valgte klasser.") + u'\r' +
           u'\r' + QStringLiteral("Sikker på du vil fortsætte?");
}

QStringList GetEleverIKlasse(db::Database &Database, db::Transaction &Read, int HoldId,
                             const QDate &WorkDate)
{
    db::Query q(Database, Read,
                QStringLiteral("SELECT PID FROM SP_ELEVER_FRAHOLD(:HOLDID, :WORKDATE)"));
    q.setParam(QStringLiteral("HOLDID"), HoldId);
    q.setParam(QStringLiteral("WORKDATE"), WorkDate);
    QStringList ids;
    // The query runs once, as the loop's start, and eof is tested before the first row is read; a
    // class without pupils gives an empty list.
    for (q.execQuery(); !q.eof(); q.next())
        ids << QString::number(q.fieldByName(QStringLiteral("PID")).asInteger());
    return ids;
}

QStringList GetEleverIKlasser(db::Database &Database, db::Transaction &Read,
                              const QStringList &HoldIds, const QDate &WorkDate)
{
    QStringList ids;
    // All ids are checked before the first query runs, so a bad one throws before any class is
    // read. A pupil found in two classes appears twice.
    for (const QString &id : checkedIds(HoldIds))
        ids << GetEleverIKlasse(Database, Read, id.toInt(), WorkDate);
    return ids;
}

QStringList GetProevetilmeldingElever(db::Database &Database, db::Transaction &Read,
                                      const QStringList &HoldIds, const QDate &WorkDate)
{
    if (HoldIds.isEmpty())
        return {};
    // Both ends of an enrolment are inclusive and a NULL end date means still running: one ending
    // 31 May counts on 31 May but not on 1 June. The ids stand in the text because their number
    // varies; the date is one parameter used in two places.
    db::Query q(Database, Read,
                QStringLiteral("SELECT E.ELEVID FROM TELEVTILHOLD E INNER JOIN THOLD H ON H.ID = "
                               "E.HOLDID WHERE H.STAMKLASSE > 0 AND E.FRA_DATO <= :WORKDATE AND "
                               "(E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE) AND ") +
                    inClause(QStringLiteral("E.HOLDID"), HoldIds));
    q.setParam(QStringLiteral("WORKDATE"), WorkDate);
    QStringList ids;
    for (q.execQuery(); !q.eof(); q.next())
        ids << QString::number(q.fieldByName(QStringLiteral("ELEVID")).asInteger());
    return ids;
}

void FjernElevnumre(db::Database &Database, db::Transaction &Write, const QStringList &HoldIds)
{
    // Leaving before startIfNeeded keeps the transaction untouched when there is nothing to clear.
    if (HoldIds.isEmpty())
        return;
    Write.startIfNeeded();
    db::Query q(Database, Write,
                QStringLiteral("UPDATE TELEVTILHOLD SET ELEVNUMMER = NULL WHERE ") +
                    inClause(QStringLiteral("HOLDID"), HoldIds));
    q.execQuery();
}

bool TilknytLaererTilKlasse(db::Database &Database, db::Transaction &Write, int LaererId,
                            int HoldId)
{
    // Started before the checks because they read through the same transaction as the insert. It
    // is not ended on a false return either; that is left to the caller.
    Write.startIfNeeded();
    // A pasted id may be stale or of another school: only the class's school's staff (or its main
    // school's) is attached.
    db::Query staff(Database, Write,
                    QStringLiteral("SELECT COUNT(*) AS N FROM LARERX L INNER JOIN THOLD H ON H.ID "
                                   "= :HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER "
                                   "JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE L.ID = :LARERID AND "
                                   "(L.SKOLE_ID = S.ID OR L.SKOLE_ID = S.HOVEDSKOLE_ID)"));
    staff.setParam(QStringLiteral("HOLDID"), HoldId);
    staff.setParam(QStringLiteral("LARERID"), LaererId);
    staff.execQuery();
    if (staff.fieldByName(QStringLiteral("N")).asInteger() == 0)
        return false;
    // Keeps a repeated call from adding a second row for the same pair. The result is false here
    // as for a teacher outside the school, so the caller cannot tell the two cases apart.
    db::Query found(Database, Write,
                    QStringLiteral("SELECT COUNT(*) AS N FROM THOLDTILLARER WHERE HOLDID = :HOLDID "
                                   "AND LARERID = :LARERID"));
    found.setParam(QStringLiteral("HOLDID"), HoldId);
    found.setParam(QStringLiteral("LARERID"), LaererId);
    found.execQuery();
    if (found.fieldByName(QStringLiteral("N")).asInteger() > 0)
        return false;
    db::Query insert(Database, Write,
                     QStringLiteral("INSERT INTO THOLDTILLARER (LARERID, HOLDID, PRIMAER) VALUES "
                                    "(:LARERID, :HOLDID, 0)"));
    insert.setParam(QStringLiteral("LARERID"), LaererId);
    insert.setParam(QStringLiteral("HOLDID"), HoldId);
    insert.execQuery();
    return true;
}

QString KopiBetegnelse(const QString &Kilde)
{
    // The prefix takes 8 characters, so at most the first 92 of the source's name remain; a name
    // of 95 characters loses its last 3.
    return (QStringLiteral("Kopi af ") + Kilde).left(100);
}
