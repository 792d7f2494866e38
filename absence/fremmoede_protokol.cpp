/*
 * Prints attendance pages per class, as a month protocol with a field per day or as a page of
 * blank lesson fields for one date, and opens the designer for both. The protocol class holds
 * stateless steps that bind parameters and set variables, while the printing functions own the job
 * and the queries and decide the order. For each page the header and teachers are set first, then
 * the variables are printed, then one record per pupil, and the table is closed. The template
 * printProtocol serves both protocol variants, and only the day variant reads registered reasons.
 */
#include "absence/fremmoede_protokol.h"

#include "absence/absence_print.h"
#include "absence/absence_rules.h"
#include "absence/fravaer_udskrifter.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/print_values.h"

#include <memory>
#include <stdexcept>

using namespace absence;

// Uses the same layout number as ResetForNext; the two must be changed together.
void TFremmoedeProtokol::DefineLayout(report::Engine &Job)
{
    DefineAbsenceLayout(Job, 22);
}

void TFremmoedeProtokol::ResetForNext(report::Engine &Job)
{
    ResetForNextGroup(Job, 22);
}

// Reads the query's current row, so call it after execQuery and before close. A class that was not
// found gets an empty name rather than an error. The work date is the user's and independent of
// the period shown.
void TFremmoedeProtokol::SetHeaderVariables(const db::Query &Query, report::Engine &Job,
                                            const QDate &FromDate, const QDate &ToDate)
{
    Job.LlDefineVariableExt(
        QStringLiteral("Sidehoved.Klassebetegnelse"),
        Query.eof() ? QString() : Query.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
        report::TypeText);
    Job.LlDefineVariableExt(QStringLiteral("Sidehoved.Fradato"), LlDato(FromDate),
                            report::TypeDate);
    Job.LlDefineVariableExt(QStringLiteral("Sidehoved.Tildato"), LlDato(ToDate), report::TypeDate);
    Job.LlDefineVariableExt(QStringLiteral("Sidehoved.ZOParbejdsdato"),
                            LlDato(Bruger().Arbejdsdato), report::TypeDate);
}

// Leaves the query bound but not executed. The statement is replaced only when it differs, so
// repeated calls for further classes and months keep the one already set.
void TFremmoedeProtokol::PrepareTeamQuery(int TeamId, db::Query &Query, const QString &Sql)
{
    Query.close();
    if (Query.sql() != Sql)
        Query.setSQL(Sql);
    Query.prepare();
    Query.setParam(QStringLiteral("HOLDID"), TeamId);
}

// Both ends of the overlap count: a membership from 1 August to 1 October is still listed for
// October, since its end is not before the month's start. A missing end date means still a member.
// The text has no ORDER BY, because the caller appends the user's order, and a pupil with two
// matching memberships gets two rows.
QString TFremmoedeProtokol::PupilSql()
{
    return QStringLiteral(
        "SELECT ETH.ELEVNUMMER, P.ID, P.CPRNR, P.FORNAVN || ' ' || P.EFTERNAVN AS ELEVNAVN, "
        "ETH.FRA_DATO, ETH.TIL_DATO FROM THOLD H INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = "
        "H.ID INNER JOIN TPERSON P ON P.ID = ETH.ELEVID WHERE H.ID = :HOLDID AND (((ETH.FRA_DATO "
        "<= :WORKDATE) AND ((ETH.TIL_DATO IS NULL) OR (ETH.TIL_DATO >= :WORKDATE))) OR "
        "((ETH.FRA_DATO <= :MAANEDSLUT) AND ((ETH.TIL_DATO IS NULL) OR (ETH.TIL_DATO >= "
        ":MAANEDSTART))))");
}

// Only binds, so the query must already hold the PupilSql statement. WORKDATE occurs twice in that
// text but is set once by name.
void TFremmoedeProtokol::PreparePupilQuery(db::Query &Query, int TeamId, const QDate &MonthStart,
                                           const QDate &MonthEnd)
{
    Query.close();
    Query.setParam(QStringLiteral("HOLDID"), TeamId);
    Query.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    Query.setParam(QStringLiteral("MAANEDSTART"), MonthStart);
    Query.setParam(QStringLiteral("MAANEDSLUT"), MonthEnd);
}

// Passes an empty list. The day protocol inherits this step and runs it before its own
// SetClassTeachers.
void TFremmoedeProtokol::ClearClassTeachers(report::Engine &Job)
{
    SetKlasselaerere(Job, {}, true);
}

// Which teachers are read is decided by the statement the caller gave the query, not here.
void TFremmoedeProtokol::SetClassTeachers(db::Query &Query, report::Engine &Job, int TeamId)
{
    SetKlasselaerere(Job, LaesKlasselaerere(Query, TeamId), true);
}

// Hides the base method rather than overriding it, as neither is virtual. The template calls it on
// the concrete type; a call through a TFremmoedeProtokol reference would reach the base version.
void TDagsFremmoedeProtokol::SetClassTeachers(db::Query &Query, report::Engine &Job, int TeamId)
{
    SetKlasselaerere(Job, LaesKlasselaerere(Query, TeamId), false);
}

// The procedure takes the class and the period, and the pupil is picked by the outer WHERE. The
// order by date and then id matters: the caller writes the rows into day fields in turn, so the
// last row of a day decides what is shown.
QString TDagsFremmoedeProtokol::DayAbsenceSql()
{
    return QStringLiteral("SELECT FD.DATO, FA.DISPKEY FROM SP_FRAVAER_DAG(:HOLDID, :FRADATO, "
                          ":TILDATO) FD INNER JOIN TFRAVARSARSAG FA ON FA.ID = FD.AARSAGID INNER "
                          "JOIN TPERSON P ON P.ID = FD.ELEVID WHERE P.ID = :ELEVID ORDER BY "
                          "FD.DATO, FD.ID");
}

// Closes the previous pupil's result before binding the next; the caller executes.
void TDagsFremmoedeProtokol::SetDayAbsenceParams(db::Query &Query, int TeamId, int PupilId,
                                                 const QDate &FromDate, const QDate &ToDate)
{
    Query.close();
    Query.setParam(QStringLiteral("HOLDID"), TeamId);
    Query.setParam(QStringLiteral("FRADATO"), FromDate);
    Query.setParam(QStringLiteral("TILDATO"), ToDate);
    Query.setParam(QStringLiteral("ELEVID"), PupilId);
}

namespace {

// The school code is reached through the class's school year. The joins are inner, so a class
// lacking either link gives no row, and thereby an empty name and no calendar fetch.
const QString protocolTeamSql =
    QStringLiteral("SELECT H.BETEGNELSE, S.SKOLEKODE FROM THOLD H INNER JOIN TSKOLEAR SA ON "
                   "SA.ID = H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE H.ID = "
                   ":HOLDID");

// The base calendar of the run: fetched for the first class that has one, then kept.
struct TProtokolKalender
{
    // Declared before kalender and therefore destroyed after the object that is created from it.
    std::unique_ptr<memtable::MemTable> dataSet;
    std::unique_ptr<TFieldKalender> kalender;

    // A missing or empty calendar leaves kalender null, so the next page tries again with its own
    // class's school code. Once one is found, later classes use it whatever their school. It is
    // fetched for the work date, not for the printed month.
    void fetchWhenMissing(int skolekode)
    {
        if (kalender)
            return;
        dataSet = FetchBaseCalendar(skolekode, Bruger().Arbejdsdato);
        if (dataSet && dataSet->active() && !dataSet->isEmpty())
            kalender = TGrundkalenderService::CreateFieldKalender(*dataSet);
    }
    // Returns an empty function when there is no calendar, which is then what ErForventet
    // receives. Otherwise the function holds a bare pointer and must not outlive this struct.
    std::function<int(const QDate &)> dayType()
    {
        if (!kalender)
            return {};
        return [k = kalender.get()](const QDate &d) { return int(k->GetDayType(d)); };
    }
};

// Joins the list for the check and splits it again. Skipping empty parts makes an empty selection
// an empty list instead of one blank id.
QStringList checkedIds(const QStringList &ids)
{
    return printing::CheckedIdList(ids).split(u',', Qt::SkipEmptyParts);
}

// Ids and months are checked before the job is made, so a month such as 13 raises with nothing
// started. Protokol is chosen at compile time, whereas withReasons is an ordinary run-time flag.
template <class Protokol>
void printProtocol(QWidget *parentHandle, const QStringList &months, const QStringList &teamIds,
                   const QString &teacherSql, bool withReasons)
{
    const QStringList klasser = checkedIds(teamIds);
    QList<int> maaneder;
    for (const QString &m : checkedIds(months)) {
        if (m.toInt() < 1 || m.toInt() > 12)
            throw std::invalid_argument(
                QStringLiteral("Ugyldig måned (%1).").arg(m).toUtf8().toStdString());
        maaneder << m.toInt();
    }
    TDM &dm = DM();
    Protokol protokol;
    printing::TSkoleUdskrift run(parentHandle, 1);
    report::Engine &LL = run.LL();
    db::Query team(dm.pFIBDatabase, dm.pFIBTransactionRead);
    db::Query teachers(dm.pFIBDatabase, dm.pFIBTransactionRead, teacherSql);
    db::Query dayAbsence(dm.pFIBDatabase, dm.pFIBTransactionRead,
                         TDagsFremmoedeProtokol::DayAbsenceSql());
    TProtokolKalender kalender;
    // Prepared once and then executed anew for each page; the reasons query is prepared only when
    // it will be used.
    teachers.prepare();
    if (withReasons)
        dayAbsence.prepare();

    protokol.DefineLayout(LL);
    if (!run.ChooseAndStart())
        return;
    // Built after the choice, because OrderBy supplies the order that is appended to the
    // statement.
    const QString pupilSql = Protokol::PupilSql();
    db::Query pupils(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     pupilSql + run.OrderBy(pupilSql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    pupils.prepare();

    // Classes 5 and 6 with months 8 and 9 come out as 5/8, 5/9, 6/8, 6/9. A class without pupils
    // still gets its header and a closed table.
    for (const QString &klasse : klasser) {
        const int teamId = klasse.toInt();
        for (const int maaned : maaneder) {
            const TProtokolMaaned m = ProtokolMaaned(maaned, Bruger().Skoleaar);
            protokol.PrepareTeamQuery(teamId, team, protocolTeamSql);
            team.execQuery();
            // The header below needs the same row, so the query is closed only after both have
            // read it.
            if (!team.eof())
                kalender.fetchWhenMissing(
                    team.fieldByName(QStringLiteral("SKOLEKODE")).asInteger());
            protokol.SetHeaderVariables(team, LL, m.Start, m.Slut);
            team.close();
            // Cleared first, so that the previous page's teachers are gone before this class's are
            // set.
            protokol.ClearClassTeachers(LL);
            protokol.SetClassTeachers(teachers, LL, teamId);
            printing::PrintVariables(LL);

            // Taken after fetchWhenMissing, since the calendar may first have appeared on this
            // page.
            const auto dayType = kalender.dayType();
            protokol.PreparePupilQuery(pupils, teamId, m.Start, m.Slut);
            for (pupils.execQuery(); !pupils.eof(); pupils.next()) {
                DefinePupilFields(LL, pupils, true);
                const db::Value fra = pupils.fieldByName(QStringLiteral("FRA_DATO"));
                const db::Value til = pupils.fieldByName(QStringLiteral("TIL_DATO"));
                const QDate fraDato = fra.isNull() ? QDate() : fra.asDate();
                const QDate tilDato = til.isNull() ? QDate() : til.asDate();
                // All 31 day fields are written for every pupil, also in shorter months, because
                // field values stay until they are set again. Without the blank text a reason on
                // day 5 for one pupil would also show for the next.
                for (int dag = 1; dag <= 31; ++dag) {
                    LL.LlDefineFieldExt(DagFelt("D", dag), QString(), report::TypeText);
                    LL.LlDefineFieldExt(DagFelt("E", dag),
                                        ErForventet(dag, m, fraDato, tilDato, dayType)
                                            ? QStringLiteral("1")
                                            : QStringLiteral("0"),
                                        report::TypeBoolean);
                }
                if (withReasons) {
                    // A temporary object is used because this block is compiled for
                    // TFremmoedeProtokol too, which lacks the method. It costs nothing, as the
                    // class has no state.
                    TDagsFremmoedeProtokol().SetDayAbsenceParams(
                        dayAbsence, teamId, pupils.fieldByName(QStringLiteral("ID")).asInteger(),
                        m.Start, m.Slut);
                    // Rows come by date; of two rows of one day the later one is kept.
                    for (dayAbsence.execQuery(); !dayAbsence.eof(); dayAbsence.next())
                        LL.LlDefineFieldExt(
                            DagFelt("D",
                                    dayAbsence.fieldByName(QStringLiteral("DATO")).asDate().day()),
                            dayAbsence.fieldByName(QStringLiteral("DISPKEY")).asString(),
                            report::TypeText);
                    dayAbsence.close();
                }
                printing::PrintRecord(LL);
            }
            pupils.close();
            printing::PrintFieldsEnd(LL);
            // Runs after the last page as well, just before the job ends.
            protokol.ResetForNext(LL);
        }
    }
    run.End();
}

} // namespace

void PrintFremmoedeprotokol(QWidget *ParentHandle, const QStringList &Months,
                            const QStringList &TeamIds)
{
    // Without reasons the day fields stay blank, and only the expected-attendance marks are
    // filled.
    printProtocol<TFremmoedeProtokol>(ParentHandle, Months, TeamIds, AlleKlasselaerereSql(), false);
}

void PrintDagsFremmoedeprotokoller(QWidget *ParentHandle, const QStringList &Months,
                                   const QStringList &TeamIds)
{
    printProtocol<TDagsFremmoedeProtokol>(ParentHandle, Months, TeamIds, PrimaereKlasselaerereSql(),
                                          true);
}

// Goes through the list version, so the id and month checks apply here too.
void PrintDagsFremmoedeprotokol(QWidget *ParentHandle, int Month, int TeamId)
{
    PrintDagsFremmoedeprotokoller(ParentHandle, {QString::number(Month)},
                                  {QString::number(TeamId)});
}

// Unlike the protocol, this sets the header and teachers before the user's choice and reads only
// the pupils after it.
void PrintFravaerLektionsSide(QWidget *ParentHandle, int TeamId, const QDate &Date)
{
    TDM &dm = DM();
    TFremmoedeProtokol protokol;
    printing::TSkoleUdskrift run(ParentHandle, 9);
    report::Engine &LL = run.LL();
    db::Query team(dm.pFIBDatabase, dm.pFIBTransactionRead);
    db::Query teachers(dm.pFIBDatabase, dm.pFIBTransactionRead, AlleKlasselaerereSql());

    DefineAbsenceLayout(LL, 23);
    // No calendar is used on this page, so the short statement without the school joins is enough.
    protokol.PrepareTeamQuery(TeamId, team,
                              QStringLiteral("SELECT BETEGNELSE FROM THOLD WHERE ID = :HOLDID"));
    team.execQuery();
    // The date is passed as both ends, giving a period of one day.
    protokol.SetHeaderVariables(team, LL, Date, Date);
    team.close();
    protokol.ClearClassTeachers(LL);
    protokol.SetClassTeachers(teachers, LL, TeamId);

    if (!run.ChooseAndStart())
        return;
    printing::PrintVariables(LL);
    const QString pupilSql = ElevIKlassenSql();
    db::Query pupils(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     pupilSql + run.OrderBy(pupilSql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    pupils.setParam(QStringLiteral("HOLDID"), TeamId);
    // The pupils are selected by the user's work date; Date appears only in the header.
    pupils.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    for (pupils.execQuery(); !pupils.eof(); pupils.next()) {
        DefinePupilFields(LL, pupils, true);
        // The eight lesson fields are printed blank; no registered absence is read.
        for (int lektion = 1; lektion <= 8; ++lektion)
            LL.LlDefineFieldExt(DagFelt("Lektion.", lektion), QString(), report::TypeText);
        printing::PrintRecord(LL);
    }
    pupils.close();
    printing::PrintFieldsEnd(LL);
    run.End();
}

namespace {

// Only defines names for the designer, with no query or records. The layout number must be the one
// used when printing, or the designer would offer other fields than the printout fills. The job
// belongs to the controller, so the reference is valid only within this function.
void designAbsencePrintout(QWidget *parentHandle, int udskriftId, int kind)
{
    TDesignUdskriftController controller(printing::PrintParent(parentHandle), udskriftId);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, kind);
    GlobalPreferences().DefineFields(LL, kind);
    // Cancelling the template choice leaves without opening the designer.
    if (controller.ChooseTemplate())
        controller.Design();
}

} // namespace

void DesignFremmoedeprotokol(QWidget *ParentHandle)
{
    designAbsencePrintout(ParentHandle, 1, 22);
}

void DesignFravaerLektionsSide(QWidget *ParentHandle)
{
    designAbsencePrintout(ParentHandle, 9, 23);
}
