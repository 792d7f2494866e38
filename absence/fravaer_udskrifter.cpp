/*
 * Prints absence reports for pupils: record cards by day, by lesson, by subject and by month, and
 * a class page covering six months. The day and lesson cards differ only in a TStamkortArt, which
 * carries their SQL and field definitions into the common loop in printStamkort; the two month
 * reports run loops of their own. A report prepares its queries on the shared read transaction,
 * declares its layout, lets the user choose and start, and then defines values and prints them
 * group by group. Values must be defined before the print call that uses them, and the prepared
 * queries are closed and run again with new parameters for the next pupil.
 */
#include "absence/fravaer_udskrifter.h"

#include "absence/absence_print.h"
#include "absence/absence_rules.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "core/calendar/grundkalender_service.h"
#include "printing/base/print_loop.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/print_values.h"
#include "shell/date_dialogs.h"

#include <map>

// A failure of the calendar service becomes a null pointer instead of an exception, so a missing
// calendar does not end a print run. The caller has to be ready for null; printStamkort stores it
// like any other result and hands it on to CountElevdage.
std::unique_ptr<memtable::MemTable> FetchBaseCalendar(int SchoolCode, const QDate &Date)
{
    try {
        TGrundkalenderService service;
        return service.GetCalendarDataSet(SchoolCode, Date);
    } catch (const std::exception &) {
        return nullptr;
    }
}

namespace {

using namespace absence;

// The reason keys whose sums are set to 0 before a card's counts are read. A key missing here
// would get a sum only on cards where the query returns a row for it.
const QString fravReasonKeys[] = {QStringLiteral("U"), QStringLiteral("L"), QStringLiteral("S"),
                                  QStringLiteral("Y"), QStringLiteral("B"), QStringLiteral("F")};

QString fravText(const db::Query &q, const char *name)
{
    return q.fieldByName(QLatin1String(name)).asString();
}

QDate fravDateOf(const db::Query &q, const char *name)
{
    const db::Value v = q.fieldByName(QLatin1String(name));
    // A null column becomes an invalid QDate. This matters for TIL_DATO, which is null while an
    // enrolment is still open.
    return v.isNull() ? QDate() : v.asDate();
}

void fravVarText(report::Engine &LL, const QString &name, const QString &value)
{
    LL.LlDefineVariableExt(name, value, report::TypeText);
}

void fravVarDate(report::Engine &LL, const QString &name, const QDate &value)
{
    LL.LlDefineVariableExt(name, LlDato(value), report::TypeDate);
}

void fravVarNumber(report::Engine &LL, const QString &name, int value)
{
    LL.LlDefineVariableExt(name, QString::number(value), report::TypeNumber);
}

// The ids as whole numbers in the IN condition of the column; raises for anything else.
QString fravPupilCondition(const QString &column, const QStringList &ids)
{
    // The ids become part of the SQL text instead of a bound parameter, which is why they go
    // through CheckedIdList first. Its comma-separated result is split again because BuildInClause
    // takes a list.
    return TDBHelper::BuildInClause(column,
                                    printing::CheckedIdList(ids).split(u',', Qt::SkipEmptyParts));
}

// The six sums: 0 for every built-in key, then the query's count per key of the card's period.
void fravSetSums(report::Engine &LL, db::Query &sums, int elevId, const TKortPeriode &periode)
{
    // The grouped query returns no row for a reason without absences, so the zeros have to come
    // first. If it returns only S with 3, the card shows 3 for S and 0 for the other five keys.
    for (const QString &key : fravReasonKeys)
        fravVarNumber(LL, SumVariabel(key), 0);
    sums.close();
    sums.setParam(QStringLiteral("ELEVID"), elevId);
    sums.setParam(QStringLiteral("FRADATO"), periode.CardFrom);
    sums.setParam(QStringLiteral("TILDATO"), periode.CardTo);
    for (sums.execQuery(); !sums.eof(); sums.next())
        fravVarNumber(LL, SumVariabel(fravText(sums, "DISPKEY")),
                      sums.fieldByName(QStringLiteral("ANTAL")).asInteger());
    sums.close();
}

// Both card queries, the one in printStamkort and the one for the month card, must return these
// columns under the same names, including the alias ELEVNAVN for the joined first and last name.
void fravSetPupilVariables(report::Engine &LL, const db::Query &card)
{
    fravVarText(LL, QStringLiteral("Sidehoved.Elevnavn"), fravText(card, "ELEVNAVN"));
    fravVarText(LL, QStringLiteral("Sidehoved.ElevCPR"),
                FormatCprForPrint(fravText(card, "CPRNR")));
    fravVarText(LL, QStringLiteral("Sidehoved.ElevAdresse1"), fravText(card, "ADRESSE1"));
    fravVarText(LL, QStringLiteral("Sidehoved.ElevAdresse2"), fravText(card, "ADRESSE2"));
    fravVarText(LL, QStringLiteral("Sidehoved.Postnr"), fravText(card, "POSTNR"));
    fravVarText(LL, QStringLiteral("Sidehoved.Bynavn"), fravText(card, "BYNAVN"));
}

// Runs the prepared detail query of one card and prints a row for each of its rows.
void fravPrintRows(report::Engine &LL, db::Query &rows, int elevId, const TKortPeriode &periode,
                   const std::function<void(const db::Query &)> &defineFields)
{
    // The same prepared query serves card after card, so it is closed before it gets the next
    // pupil and period. The SQL must use exactly these three parameter names.
    rows.close();
    rows.setParam(QStringLiteral("ELEVID"), elevId);
    rows.setParam(QStringLiteral("FRADATO"), periode.CardFrom);
    rows.setParam(QStringLiteral("TILDATO"), periode.CardTo);
    for (rows.execQuery(); !rows.eof(); rows.next()) {
        // The fields have to hold this row's values before PrintRecord puts the line out.
        defineFields(rows);
        printing::PrintRecord(LL);
    }
    rows.close();
}

// A record card per class enrolment of the pupils (printouts 11, 12 and 131).
struct TStamkortArt
{
    int udskriftId;
    // Given to both DefineAbsenceLayout and ResetForNextGroup, so that the reset between cards
    // matches the layout that was declared.
    int kind;
    bool elevdage;         // the day card counts pupil days from the school's base calendar
    QString klasseKolonne; // HOLD_ID on the day card, KLASSE_ID on the lesson cards
    // Takes ELEVID, FRADATO and TILDATO and returns DISPKEY and ANTAL, one row per reason;
    // fravSetSums reads it by these names.
    QString sumsSql;
    // Takes the same three parameters as sumsSql; its columns are read only by rowFields, so the
    // two must be changed together.
    QString rowsSql;
    std::function<void(report::Engine &, const db::Query &)> rowFields;
};

// Prints one card per matching enrolment, so a pupil who changed class within the period gets a
// card for each class. Teachers and calendars are kept between cards to save repeated reads, while
// sums and rows are queried again for the card's own period.
void printStamkort(QWidget *parentHandle, const QStringList &pupilIds, const QDate &fromDate,
                   const QDate &toDate, const TStamkortArt &art)
{
    // The IN condition of an empty selection would be no SQL at all.
    if (pupilIds.isEmpty())
        return;
    TDM &dm = DM();
    // An enrolment counts when it overlaps the period: it starts no later than TILDATO and ends no
    // earlier than FRADATO, or has no end. With a period from October to December, one from August
    // to the end of October is included and one that ended in September is not. The left joins on
    // TPOSTBY keep a pupil or school whose postcode has no match. %1 names the class column that
    // the loop reads back through klasseKolonne.
    const QString cardSql =
        QStringLiteral(
            "SELECT P.ID, P.FORNAVN || ' ' || P.EFTERNAVN AS ELEVNAVN, P.CPRNR, P.ADRESSE1, "
            "P.ADRESSE2, P.POSTNR, PB.BYNAVN, H.ID AS %1, H.BETEGNELSE, ETH.FRA_DATO, "
            "ETH.TIL_DATO, S.SKOLENAVN, S.ADRESSE1 AS SKOLE_ADRESSE1, S.POSTNR AS SKOLE_POSTNR, "
            "SPB.BYNAVN AS SKOLE_BYNAVN, S.TLFNR AS SKOLE_TLFNR, S.FAXNR AS SKOLE_FAXNR, "
            "S.EMAIL AS SKOLE_EMAIL, S.SKOLEKODE FROM TPERSON P INNER JOIN TELEVTILHOLD ETH ON "
            "ETH.ELEVID = P.ID INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 "
            "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = "
            "SA.SKOLEID LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR LEFT JOIN TPOSTBY SPB ON "
            "SPB.POSTNR = S.POSTNR WHERE %2 AND ETH.FRA_DATO <= :TILDATO AND (ETH.TIL_DATO IS "
            "NULL OR ETH.TIL_DATO >= :FRADATO) ORDER BY P.FORNAVN, P.EFTERNAVN, P.CPRNR, "
            "ETH.FRA_DATO DESC")
            .arg(art.klasseKolonne, fravPupilCondition(QStringLiteral("P.ID"), pupilIds));

    printing::TSkoleUdskrift run(parentHandle, art.udskriftId);
    report::Engine &LL = run.LL();
    db::Query cards(dm.pFIBDatabase, dm.pFIBTransactionRead, cardSql);
    db::Query teachers(dm.pFIBDatabase, dm.pFIBTransactionRead, AlleKlasselaerereSql());
    db::Query sums(dm.pFIBDatabase, dm.pFIBTransactionRead, art.sumsSql);
    db::Query rows(dm.pFIBDatabase, dm.pFIBTransactionRead, art.rowsSql);
    cards.prepare();
    teachers.prepare();
    sums.prepare();
    rows.prepare();
    std::map<int, std::unique_ptr<memtable::MemTable>> calendars; // by school code, null kept

    DefineAbsenceLayout(LL, art.kind);
    // When this returns false, no card has been read and End is not called.
    if (!run.ChooseAndStart())
        return;

    cards.setParam(QStringLiteral("FRADATO"), fromDate);
    cards.setParam(QStringLiteral("TILDATO"), toDate);
    // Only the latest class is remembered. The cards are sorted by pupil name, not by class, so
    // the classes 5, 5, 7, 5 lead to three reads of teachers: the second card reuses the first
    // one's, the fourth reads again.
    int previousClass = 0;
    TKlasselaerere laerere;
    for (cards.execQuery(); !cards.eof(); cards.next()) {
        const int elevId = cards.fieldByName(QStringLiteral("ID")).asInteger();
        const int klasseId = cards.fieldByName(art.klasseKolonne).asInteger();
        // The card's own period, worked out from the enrolment and the chosen dates. The sums, the
        // detail rows, the pupil days and the dates in the heading use this one value, so they
        // agree with each other.
        const TKortPeriode periode = KortPeriode(fravDateOf(cards, "FRA_DATO"),
                                                 fravDateOf(cards, "TIL_DATO"), fromDate, toDate);
        if (klasseId != previousClass) {
            laerere = LaesKlasselaerere(teachers, klasseId);
            previousClass = klasseId;
        }

        // -1 stands for no count. The lesson cards keep it, as they never look up a calendar.
        int elevdage = -1;
        if (art.elevdage) {
            const int skolekode = cards.fieldByName(QStringLiteral("SKOLEKODE")).asInteger();
            // One calendar per school, fetched at the start of the chosen period and not of the
            // card's. A null result is also found here next time, so a failed fetch is not
            // repeated for the school's other pupils.
            auto found = calendars.find(skolekode);
            if (found == calendars.end())
                found = calendars.emplace(skolekode, FetchBaseCalendar(skolekode, fromDate)).first;
            try {
                elevdage = TGrundkalenderService::CountElevdage(found->second.get(),
                                                                periode.CardFrom, periode.CardTo);
            } catch (const EGrundkalenderError &) {
                // A card across two school years has no count; the other cards still print.
                elevdage = -1;
            }
        }

        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Navn"), fravText(cards, "SKOLENAVN"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Adresse1"),
                    fravText(cards, "SKOLE_ADRESSE1"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Postnr"), fravText(cards, "SKOLE_POSTNR"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Postdistrikt"),
                    fravText(cards, "SKOLE_BYNAVN"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Telefon"), fravText(cards, "SKOLE_TLFNR"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Fax"), fravText(cards, "SKOLE_FAXNR"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Email"), fravText(cards, "SKOLE_EMAIL"));
        fravVarText(LL, QStringLiteral("Sidehoved.Skole.Aar"), Bruger().GetSkoleaarTekst());
        fravVarText(LL, QStringLiteral("Sidehoved.Klassebetegnelse"),
                    fravText(cards, "BETEGNELSE"));
        fravVarDate(LL, QStringLiteral("Sidehoved.Fradato"), periode.CardFrom);
        fravVarDate(LL, QStringLiteral("Sidehoved.Tildato"), periode.CardTo);
        fravVarDate(LL, QStringLiteral("Sidehoved.ZOParbejdsdato"), Bruger().Arbejdsdato);
        fravSetPupilVariables(LL, cards);
        SetKlasselaerere(LL, laerere, false);
        fravVarNumber(LL, QStringLiteral("Sidehoved.Elevdage"), elevdage);
        fravSetSums(LL, sums, elevId, periode);

        // The heading goes out after its variables are set, followed by the detail rows and the
        // end of the table. The reset comes last, so that the next enrolment starts a new group.
        printing::PrintVariables(LL);
        fravPrintRows(LL, rows, elevId, periode,
                      [&](const db::Query &row) { art.rowFields(LL, row); });
        printing::PrintFieldsEnd(LL);
        ResetForNextGroup(LL, art.kind);
    }
    cards.close();
    run.End();
}

// The value is handed over as text whatever its type; type tells the engine how to read it. Dates
// must therefore go through LlDato first.
void fravField(report::Engine &LL, const char *name, const QString &value, int type)
{
    LL.LlDefineFieldExt(QLatin1String(name), value, type);
}

// Counts registrations, so a pupil absent from three lessons on one day for the same reason adds
// 3. BETWEEN includes both end dates. Both lesson cards use it, and fravSetSums relies on the
// names DISPKEY and ANTAL.
QString lessonSumsSql()
{
    return QStringLiteral(
        "SELECT FA.DISPKEY, COUNT(*) AS ANTAL FROM TFRAVAR_LEKTION FL INNER JOIN TFRAVARSARSAG "
        "FA ON FA.ID = FL.AARSAGID WHERE FL.ELEVID = :ELEVID AND FL.DATO BETWEEN :FRADATO AND "
        ":TILDATO GROUP BY FA.DISPKEY");
}

// "Vælg dato" preset with the school year's start and today; false when it was cancelled.
bool fravAskPeriod(QWidget *parentHandle, QDate &from, QDate &to)
{
    from = SchoolYearStartDate(Bruger().Skoleaar);
    to = QDate::currentDate();
    return ChooseDates(from, to, parentHandle);
}

} // namespace

// Asks for the period itself, unlike the lesson cards, which get it from the caller. The empty
// selection is caught here as well as in printStamkort, so that the user is not asked for dates
// when there is nothing to print.
void PrintFravaerDagsStamkort(QWidget *ParentHandle, const QStringList &PupilIds)
{
    if (PupilIds.isEmpty())
        return;
    QDate from, to;
    if (!fravAskPeriod(ParentHandle, from, to))
        return;
    // The limit is applied after the dialog, so the end date the user picked is adjusted before
    // the enrolments, sums and pupil days are worked out from it.
    to = LimitToPresent(to, QDate::currentDate());
    // The values follow the member order of TStamkortArt: printout 11, layout kind 25, and true
    // for counting pupil days. DISTINCT in the row query folds registrations with the same date,
    // note and reason into one line.
    TStamkortArt art{
        11,
        25,
        true,
        QStringLiteral("HOLD_ID"),
        QStringLiteral("SELECT FA.DISPKEY, COUNT(*) AS ANTAL FROM TFRAVAR_DAG FD INNER JOIN "
                       "TFRAVARSARSAG FA ON FA.ID = FD.AARSAGID WHERE FD.ELEVID = :ELEVID AND "
                       "FD.DATO BETWEEN :FRADATO AND :TILDATO GROUP BY FA.DISPKEY"),
        QStringLiteral("SELECT DISTINCT FD.DATO, FD.NOTAT, FA.DISPKEY FROM TFRAVAR_DAG FD INNER "
                       "JOIN TFRAVARSARSAG FA ON FA.ID = FD.AARSAGID WHERE FD.ELEVID = :ELEVID "
                       "AND FD.DATO BETWEEN :FRADATO AND :TILDATO ORDER BY FD.DATO"),
        [](report::Engine &LL, const db::Query &row) {
            fravField(LL, "DATO", LlDato(fravDateOf(row, "DATO")), report::TypeDate);
            fravField(LL, "NOTAT", fravText(row, "NOTAT"), report::TypeText);
            fravField(LL, "AARSAG", fravText(row, "DISPKEY"), report::TypeText);
        }};
    printStamkort(ParentHandle, PupilIds, from, to, art);
}

void PrintFravaerLektionsStamkortPrDato(QWidget *ParentHandle, const QStringList &PupilIds,
                                        const QDate &FromDate, const QDate &ToDate)
{
    // The subject name comes from a subquery, not a join, so a subject code found several times in
    // TFAG does not multiply the absence lines. If the ids 4 and 9 share a code, the name of 4 is
    // used; without a match the name is empty. Sorting by FL.ID last gives several registrations
    // for the same lesson a fixed order.
    TStamkortArt art{
        12,
        27,
        false,
        QStringLiteral("KLASSE_ID"),
        lessonSumsSql(),
        QStringLiteral("SELECT FL.DATO, FA.DISPKEY, COALESCE((SELECT FIRST 1 F.KORT_BETEGNELSE "
                       "FROM TFAG F WHERE F.FAGKODE = FL.FAGKODE ORDER BY F.ID), '') AS "
                       "FAG_BETEGNELSE, FL.LEKTIONSNR, FL.NOTAT FROM TFRAVAR_LEKTION FL INNER "
                       "JOIN TFRAVARSARSAG FA ON FA.ID = FL.AARSAGID WHERE FL.ELEVID = :ELEVID "
                       "AND FL.DATO BETWEEN :FRADATO AND :TILDATO ORDER BY FL.DATO, "
                       "FL.LEKTIONSNR, FL.ID"),
        [](report::Engine &LL, const db::Query &row) {
            fravField(LL, "DATO", LlDato(fravDateOf(row, "DATO")), report::TypeDate);
            fravField(LL, "AARSAG", fravText(row, "DISPKEY"), report::TypeText);
            // The field is called FAGKODE but receives the subject's short name, not the code.
            fravField(LL, "FAGKODE", fravText(row, "FAG_BETEGNELSE"), report::TypeText);
            fravField(LL, "LEKTIONSNR", fravText(row, "LEKTIONSNR"), report::TypeNumber);
            fravField(LL, "NOTAT", fravText(row, "NOTAT"), report::TypeText);
        }};
    printStamkort(ParentHandle, PupilIds, FromDate, LimitToPresent(ToDate, QDate::currentDate()),
                  art);
}

void PrintFravaerLektionsStamkortPrFag(QWidget *ParentHandle, const QStringList &PupilIds,
                                       const QDate &FromDate, const QDate &ToDate)
{
    // The detail rows come from a stored procedure with one column per reason, so a line here is a
    // subject with its sums and not a single registration. The sums in the heading are still
    // counted by lessonSumsSql over the same pupil and period.
    TStamkortArt art{
        131,
        70,
        false,
        QStringLiteral("KLASSE_ID"),
        lessonSumsSql(),
        QStringLiteral("SELECT KORT_BETEGNELSE, SUM_U, SUM_L, SUM_S, SUM_Y, SUM_B, SUM_F FROM "
                       "HENT_FRAVAER_LEKT_PR_FAG(:ELEVID, :FRADATO, :TILDATO)"),
        [](report::Engine &LL, const db::Query &row) {
            // Column and field names are the same here, so one list serves both; renaming a column
            // in the query means renaming the field too.
            for (const char *name :
                 {"KORT_BETEGNELSE", "SUM_U", "SUM_L", "SUM_S", "SUM_Y", "SUM_B", "SUM_F"})
                fravField(LL, name, fravText(row, name), report::TypeText);
        }};
    printStamkort(ParentHandle, PupilIds, FromDate, LimitToPresent(ToDate, QDate::currentDate()),
                  art);
}

// Prints cards for the selected pupils of one team. It has a loop of its own because its queries
// also need the team, and the period is the same on all cards instead of following the enrolment.
// A selected pupil who is not enrolled in the team on the user's working date gets no card.
void PrintFravaerMaanedsStamkort(QWidget *ParentHandle, int TeamId, const QStringList &PupilIds)
{
    if (PupilIds.isEmpty())
        return;
    QDate from, to;
    if (!fravAskPeriod(ParentHandle, from, to))
        return;
    TDM &dm = DM();
    // Used twice: as the detail query and, wrapped in a GROUP BY, as the source of the sums. The
    // totals therefore add up the very rows that are printed: 2 days in September and 3 in October
    // for one reason give 5.
    const QString monthRows = QStringLiteral(
        "SELECT FM.AAR, FM.MAANED, FM.ANTALDAGE, FA.DISPKEY FROM SP_FRAVAER_MAANED(:HOLDID, "
        ":FRADATO, :TILDATO) FM INNER JOIN TFRAVARSARSAG FA ON FA.ID = FM.AARSAGID WHERE "
        "FM.ELEVID = :ELEVID");
    printing::TSkoleUdskrift run(ParentHandle, 13);
    report::Engine &LL = run.LL();
    db::Query klasse(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     QStringLiteral("SELECT BETEGNELSE FROM THOLD WHERE ID = :HOLDID"));
    db::Query teachers(dm.pFIBDatabase, dm.pFIBTransactionRead, PrimaereKlasselaerereSql());
    // WORKDATE stands twice in the text but is set once by name. An enrolment that starts or ends
    // on that very day still counts.
    db::Query cards(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral("SELECT P.ID, P.FORNAVN || ' ' || P.EFTERNAVN AS ELEVNAVN, P.CPRNR, "
                       "P.ADRESSE1, P.ADRESSE2, P.POSTNR, PB.BYNAVN FROM TELEVTILHOLD ETH INNER "
                       "JOIN TPERSON P ON P.ID = ETH.ELEVID LEFT JOIN TPOSTBY PB ON PB.POSTNR = "
                       "P.POSTNR WHERE ETH.HOLDID = :HOLDID AND %1 AND ETH.FRA_DATO <= :WORKDATE "
                       "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) ORDER BY "
                       "ETH.ELEVNUMMER, P.FORNAVN, P.EFTERNAVN")
            .arg(fravPupilCondition(QStringLiteral("P.ID"), PupilIds)));
    db::Query sums(dm.pFIBDatabase, dm.pFIBTransactionRead,
                   QStringLiteral("SELECT R.DISPKEY, SUM(R.ANTALDAGE) AS ANTAL FROM (") +
                       monthRows + QStringLiteral(") R GROUP BY R.DISPKEY"));
    db::Query rows(dm.pFIBDatabase, dm.pFIBTransactionRead, monthRows);
    for (db::Query *q : {&klasse, &teachers, &cards, &sums, &rows})
        q->prepare();

    DefineAbsenceLayout(LL, 26);
    if (!run.ChooseAndStart())
        return;

    klasse.setParam(QStringLiteral("HOLDID"), TeamId);
    klasse.execQuery();
    // A team id without a row in THOLD gives an empty class name and the cards still print.
    const QString betegnelse = klasse.eof() ? QString() : fravText(klasse, "BETEGNELSE");
    klasse.close();
    // Read once before the loop, since the cards all belong to the same team.
    const TKlasselaerere laerere = LaesKlasselaerere(teachers, TeamId);

    cards.setParam(QStringLiteral("HOLDID"), TeamId);
    cards.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    // Team and period stay the same for the whole run, so they are bound once here. Inside the
    // loop only ELEVID changes, which relies on the queries keeping their other parameters when
    // they are closed.
    for (db::Query *q : {&sums, &rows}) {
        q->setParam(QStringLiteral("HOLDID"), TeamId);
        q->setParam(QStringLiteral("FRADATO"), from);
        q->setParam(QStringLiteral("TILDATO"), to);
    }
    for (cards.execQuery(); !cards.eof(); cards.next()) {
        const int elevId = cards.fieldByName(QStringLiteral("ID")).asInteger();
        fravVarText(LL, QStringLiteral("Sidehoved.Klassebetegnelse"), betegnelse);
        fravVarDate(LL, QStringLiteral("Sidehoved.Fradato"), from);
        fravVarDate(LL, QStringLiteral("Sidehoved.Tildato"), to);
        fravVarDate(LL, QStringLiteral("Sidehoved.ZOParbejdsdato"), Bruger().Arbejdsdato);
        fravSetPupilVariables(LL, cards);
        SetKlasselaerere(LL, laerere, false);
        // This card does not count pupil days and passes the same -1 that printStamkort uses for
        // no count.
        fravVarNumber(LL, QStringLiteral("Sidehoved.Elevdage"), -1);
        // As in fravSetSums, the zeros come first because a reason without days has no row. That
        // method is not used here, since it would bind the period anew for each card.
        for (const QString &key : fravReasonKeys)
            fravVarNumber(LL, SumVariabel(key), 0);
        sums.close();
        sums.setParam(QStringLiteral("ELEVID"), elevId);
        for (sums.execQuery(); !sums.eof(); sums.next())
            fravVarNumber(LL, SumVariabel(fravText(sums, "DISPKEY")),
                          sums.fieldByName(QStringLiteral("ANTAL")).asInteger());
        sums.close();

        printing::PrintVariables(LL);
        rows.close();
        rows.setParam(QStringLiteral("ELEVID"), elevId);
        for (rows.execQuery(); !rows.eof(); rows.next()) {
            fravField(LL, "AAR", fravText(rows, "AAR"), report::TypeNumber);
            fravField(LL, "MAANED", fravText(rows, "MAANED"), report::TypeNumber);
            fravField(LL, "ANTALDAGE", fravText(rows, "ANTALDAGE"), report::TypeNumber);
            fravField(LL, "AARSAG", fravText(rows, "DISPKEY"), report::TypeText);
            printing::PrintRecord(LL);
        }
        rows.close();
        printing::PrintFieldsEnd(LL);
        // Must be the same kind that was given to DefineAbsenceLayout above.
        ResetForNextGroup(LL, 26);
    }
    cards.close();
    run.End();
}

// Prints a single table for the class, with one line per pupil and a cell for each reason in each
// of six months, ending with the month of MonthDate. The heading is the same for the whole
// printout, so its variables are defined once, before the user chooses, and printed once.
void PrintFravaerMaanedsSide(QWidget *ParentHandle, int TeamId, const QDate &MonthDate)
{
    TDM &dm = DM();
    printing::TSkoleUdskrift run(ParentHandle, 10);
    report::Engine &LL = run.LL();
    db::Query klasse(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     QStringLiteral("SELECT BETEGNELSE FROM THOLD WHERE ID = :HOLDID"));
    db::Query teachers(dm.pFIBDatabase, dm.pFIBTransactionRead, PrimaereKlasselaerereSql());
    // One SELECT per month, alike except for the parameters DATO1 to DATO6. Joined with UNION ALL,
    // they fetch a pupil's six months in one run, and HOLDID and ELEVID, which occur in each part,
    // are set once by name.
    QStringList parts;
    for (int n = 1; n <= 6; ++n)
        parts << QStringLiteral("SELECT FM.MAANED, FM.AAR, FM.ANTALDAGE, FA.DISPKEY FROM "
                                "SP_FRAVAER_MAANED(:HOLDID, :DATO%1, NULL) FM INNER JOIN "
                                "TFRAVARSARSAG FA ON FA.ID = FM.AARSAGID WHERE FM.ELEVID = "
                                ":ELEVID")
                     .arg(n);
    db::Query months(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     parts.join(QStringLiteral(" UNION ALL ")));
    klasse.prepare();
    teachers.prepare();
    months.prepare();

    DefineAbsenceLayout(LL, 24);
    klasse.setParam(QStringLiteral("HOLDID"), TeamId);
    klasse.execQuery();
    fravVarText(LL, QStringLiteral("Sidehoved.Klassebetegnelse"),
                klasse.eof() ? QString() : fravText(klasse, "BETEGNELSE"));
    klasse.close();
    // Five months back gives six months with both ends counted: for a MonthDate in March, the
    // heading runs from October to March.
    fravVarDate(LL, QStringLiteral("Sidehoved.Fradato"), MonthDate.addMonths(-5));
    fravVarDate(LL, QStringLiteral("Sidehoved.Tildato"), MonthDate);
    fravVarDate(LL, QStringLiteral("Sidehoved.ZOParbejdsdato"), Bruger().Arbejdsdato);
    SetKlasselaerere(LL, {}, true);
    SetKlasselaerere(LL, LaesKlasselaerere(teachers, TeamId), false);

    if (!run.ChooseAndStart())
        return;
    printing::PrintVariables(LL);

    const QString pupilSql = ElevIKlassenSql();
    // The sort order is appended to the SQL as text, so the select from ElevIKlassenSql has to be
    // one that a sort clause can follow.
    db::Query pupils(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     pupilSql + run.OrderBy(pupilSql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    pupils.setParam(QStringLiteral("HOLDID"), TeamId);
    pupils.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    months.setParam(QStringLiteral("HOLDID"), TeamId);
    // The six month dates are the same for the whole class and are bound once. MaanedsPosition and
    // PositionAfMaaned must number the months alike, or the counts read back below would land in
    // the wrong columns.
    for (int n = 1; n <= 6; ++n)
        months.setParam(QStringLiteral("DATO%1").arg(n), MaanedsPosition(MonthDate, n));
    for (pupils.execQuery(); !pupils.eof(); pupils.next()) {
        DefinePupilFields(LL, pupils, false);
        // Blanks the 36 cells, six months by six reasons, before the pupil's own counts are filled
        // in. The query has no row for a month and reason without absences, so a number from the
        // pupil before could otherwise be printed again.
        for (int n = 1; n <= 6; ++n)
            for (const char *key : {"S", "U", "L", "Y", "B", "F"})
                LL.LlDefineFieldExt(MaanedsFelt(n, QLatin1String(key)), QString(),
                                    report::TypeNumber);
        months.close();
        months.setParam(QStringLiteral("ELEVID"),
                        pupils.fieldByName(QStringLiteral("ID")).asInteger());
        for (months.execQuery(); !months.eof(); months.next()) {
            // The row's year and month are turned back into its place among the six months, so the
            // order in which the query returns the rows does not matter.
            const int position =
                PositionAfMaaned(MonthDate, months.fieldByName(QStringLiteral("AAR")).asInteger(),
                                 months.fieldByName(QStringLiteral("MAANED")).asInteger());
            LL.LlDefineFieldExt(MaanedsFelt(position, fravText(months, "DISPKEY")),
                                fravText(months, "ANTALDAGE"), report::TypeNumber);
        }
        months.close();
        // Stands outside the inner loop, so a pupil without absences still gets a line, with blank
        // cells.
        printing::PrintRecord(LL);
    }
    pupils.close();
    // The class is one group, so the table is ended once after the last pupil and no reset is
    // needed.
    printing::PrintFieldsEnd(LL);
    run.End();
}
