/*
 * Runs each absence printout through the same steps: check the selection, define the layout, let
 * the user choose and start, then query, print a record per row, end the table and end the job.
 * The three period reports share printRapport and differ only in the numbers they hand it, while
 * the statistics call a stored procedure and the overview prints rows already in memory. A
 * rejected or empty selection stops before a print job is made, and the report queries run only
 * once ChooseAndStart has succeeded. The day report also counts pupil days per row and holds its
 * counting errors back until the job has ended.
 */
#include "absence/fravaers_rapporter.h"

#include "absence/absence_print.h"
#include "absence/fravaer_udskrifter.h"
#include "absence/fravaers_rapport_rules.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/printdata/mem_data.h"
#include "core/user/bruger.h"
#include "core/calendar/grundkalender_service.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"
#include "shell/dialog_service.h"

#include <map>
#include <QStringList>
#include <stdexcept>

namespace {

using namespace absence;

// The value is handed over as text although the variable is numeric, so the caller formats it; a
// report without rows passes an empty text.
void rapportVarNumber(report::Engine &LL, const QString &name, const QString &value)
{
    LL.LlDefineVariableExt(name, value, report::TypeNumber);
}

// A null column becomes an invalid QDate, which Count tests with isValid to tell a missing
// enrolment date from a set one.
QDate rapportDate(const db::Query &q, const char *name)
{
    const db::Value v = q.fieldByName(QLatin1String(name));
    return v.isNull() ? QDate() : v.asDate();
}

// The pupil days of a day-report record: the enrolment's part of the period, counted in the
// school's base calendar; -1 without a calendar. A count that raises is kept for the message
// after the run.
class TElevdageTaeller
{
public:
    TElevdageTaeller(const QDate &from, const QDate &to)
        : from(from)
        , to(to)
    {}

    // Counts the overlap of the enrolment and the report period, both ends taken from whichever is
    // narrower. For a period 1 October to 31 December, an enrolment 15 October to 20 November is
    // counted from 15 October to 20 November, and one from 1 August to 31 January over the whole
    // period.
    int Count(const db::Query &record)
    {
        const int skolekode = record.fieldByName(QStringLiteral("SKOLEKODE")).asInteger();
        // The calendar is fetched again only when the school code differs from the previous row's,
        // so rows grouped by school cost one fetch per school. The flag is needed because
        // calendarCode starts at 0, which alone would look like a match for a school with code 0.
        if (!haveCalendar || skolekode != calendarCode) {
            // This fetch lies outside the try below, so an exception here ends the run instead of
            // becoming a -1 for the row.
            calendar = FetchBaseCalendar(skolekode, from);
            calendarCode = skolekode;
            haveCalendar = true;
        }
        const QDate enrolFrom = rapportDate(record, "FRA_DATO");
        const QDate enrolTo = rapportDate(record, "TIL_DATO");
        const QDate start = enrolFrom.isValid() && enrolFrom > from ? enrolFrom : from;
        // An enrolment without an end date is taken to last until the end of the school year in
        // which it began, or of the period's first day when the start is missing too.
        const QDate yearEnd =
            SchoolYearEndDate(SchoolYearOf(enrolFrom.isValid() ? enrolFrom : from));
        const QDate end = std::min(to, enrolTo.isValid() ? enrolTo : yearEnd);
        try {
            return TGrundkalenderService::CountElevdage(calendar.get(), start, end);
        } catch (const std::exception &e) {
            // Grouped by message, so that many pupils failing for the same reason share one
            // paragraph, and a pupil with several rows is listed once under it.
            QStringList &cprs = failures[QString::fromUtf8(e.what())];
            const QString cpr = record.fieldByName(QStringLiteral("CPRNR")).asString();
            if (!cprs.contains(cpr))
                cprs << cpr;
            // The row is still printed, with -1 as its pupil days.
            return -1;
        }
    }

    // One box after the run: each message of a failed count with the CPR numbers it concerned.
    void ShowFailures() const
    {
        if (failures.empty())
            return;
        QStringList parts;
        for (const auto &[message, cprs] : failures)
            parts << message + QStringLiteral("\n") + cprs.join(QStringLiteral("\n"));
        Dialogs().warning(parts.join(QStringLiteral("\n\n")));
    }

private:
    QDate from, to;
    // Belongs to calendarCode and means something only while haveCalendar is true.
    std::unique_ptr<memtable::MemTable> calendar;
    int calendarCode = 0;
    bool haveCalendar = false;
    std::map<QString, QStringList> failures;
};

// Adds a shared column plan to the query record. It reads whatever row the query stands on, so one
// instance serves the whole loop as next() moves on.
class TRapportRecord : public printvars::QueryRecord
{
public:
    TRapportRecord(const db::Query &query, printvars::ColumnPlans *plans)
        : QueryRecord(query)
        , columnPlans(plans)
    {}
    printvars::ColumnPlans *plans() const override { return columnPlans; }

private:
    // Borrowed, not owned: the plans must outlive the record, which is why callers declare them
    // first.
    printvars::ColumnPlans *columnPlans;
};

// The layout number in kind is used both to define the fields and to fill them per row, so the two
// calls must get the same value.
void printRapport(QWidget *parentHandle, TFravaersArt art, int udskriftId, int kind,
                  const QString &ids, const QString &trin, int selectionKind, const QDate &fromDate,
                  const QDate &toDate)
{
    // An empty selection would otherwise be no condition at all.
    if (ids.trimmed().isEmpty())
        return;
    TRapportValg valg{art, ids, trin, selectionKind, {}};
    // Only the exception matters here; the text is thrown away, because the sort columns are not
    // yet known and the statement is built again below.
    FravaersRapportSql(valg); // refuses a malformed list before anything is made

    TDM &dm = DM();
    printing::TSkoleUdskrift run(parentHandle, udskriftId);
    report::Engine &LL = run.LL();
    DefineAbsenceLayout(LL, kind);
    if (!run.ChooseAndStart())
        return;
    LL.LlDefineVariableExt(QStringLiteral("Sidehoved.Fradato"), LlDato(fromDate), report::TypeDate);
    LL.LlDefineVariableExt(QStringLiteral("Sidehoved.Tildato"), LlDato(toDate), report::TypeDate);
    // True only for teams, selection kind 1; classes and schools give 0.
    if (art == TFravaersArt::Lektion)
        LL.LlDefineFieldExt(QStringLiteral("ER_HOLD"),
                            selectionKind == 1 ? QStringLiteral("1") : QStringLiteral("0"),
                            report::TypeBoolean);

    // Read after the user's choice and before the statement is rebuilt. Without a sorting object
    // SortColumns stays empty.
    if (run.Controller().Sortering)
        valg.SortColumns = run.Controller().Sortering->GetColumnList();
    db::Query data(dm.pFIBDatabase, dm.pFIBTransactionRead, FravaersRapportSql(valg));
    data.setParam(QStringLiteral("FRA_DATO"), fromDate);
    data.setParam(QStringLiteral("TIL_DATO"), toDate);
    // The month statement has no WORKDATE parameter, so it is bound for the other two kinds alone.
    if (art != TFravaersArt::Maaned)
        data.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    data.execQuery();

    const QString niveau = QStringLiteral("Udskrift.FraværsNiveau");
    // The header variables are printed before the loop, so the level is taken from the first row
    // in advance; the loop then sets it again for each record.
    rapportVarNumber(LL, niveau,
                     data.eof() ? QString()
                                : data.fieldByName(QStringLiteral("KEYVALUE")).asString());
    printing::PrintVariables(LL);

    TElevdageTaeller elevdage(fromDate, toDate);
    // One record over the query's current row, its columns resolved once for all rows.
    printvars::ColumnPlans plans;
    const TRapportRecord record(data, &plans);
    for (; !data.eof(); data.next()) {
        GlobalPreferences().SetFields(LL, record, kind);
        rapportVarNumber(LL, niveau, data.fieldByName(QStringLiteral("KEYVALUE")).asString());
        if (art == TFravaersArt::Dag)
            LL.LlDefineFieldExt(QStringLiteral("Elevdage"), QString::number(elevdage.Count(data)),
                                report::TypeNumber);
        printing::PrintRecord(LL);
    }
    data.close();
    printing::PrintFieldsEnd(LL);
    run.End();
    // Comes after the job has ended, so the message box does not interrupt the printing.
    elevdage.ShowFailures();
}

} // namespace

void PrintDagsFravaersRapport(QWidget *ParentHandle, const QString &Ids, const QString &Trin,
                              int SelectionKind, const QDate &FromDate, const QDate &ToDate)
{
    // Printout 14 goes with layout 31, the lesson report's 15 with 32 and the month report's 16
    // with 30; the two series do not run in parallel, so change them as pairs.
    printRapport(ParentHandle, TFravaersArt::Dag, 14, 31, Ids, Trin, SelectionKind, FromDate,
                 ToDate);
}

void PrintLektionsFravaersRapport(QWidget *ParentHandle, const QString &Ids, const QString &Trin,
                                  int SelectionKind, const QDate &FromDate, const QDate &ToDate)
{
    printRapport(ParentHandle, TFravaersArt::Lektion, 15, 32, Ids, Trin, SelectionKind, FromDate,
                 ToDate);
}

void PrintMaanedsFravaersRapport(QWidget *ParentHandle, const QString &Ids, const QString &Trin,
                                 int SelectionKind, const QDate &FromDate, const QDate &ToDate)
{
    printRapport(ParentHandle, TFravaersArt::Maaned, 16, 30, Ids, Trin, SelectionKind, FromDate,
                 ToDate);
}

void PrintFravaersStatistik(QWidget *ParentHandle, const QString &SchoolIds, int AbsenceKind,
                            const QDate &FromDate, const QDate &ToDate)
{
    // The printout numbers do not follow the order of AbsenceKind: lesson 0 is 18, day 1 is 17 and
    // month 2 is 19.
    int udskriftId = 0;
    switch (AbsenceKind) {
    case 0:
        udskriftId = 18;
        break;
    case 1:
        udskriftId = 17;
        break;
    case 2:
        udskriftId = 19;
        break;
    default:
        throw std::runtime_error(
            QStringLiteral("Ukendt fravaerstype (%1)").arg(AbsenceKind).toStdString());
    }
    const QString ids = printing::CheckedIdList(SchoolIds);
    if (ids.isEmpty())
        return;

    TDM &dm = DM();
    printing::TSkoleUdskrift run(ParentHandle, udskriftId);
    report::Engine &LL = run.LL();
    // Variables are defined after LlDefineVariableStart and fields after LlDefineFieldStart. The
    // variables use layout 39 and the fields 38, and the row loop must fill with 38 as well.
    LL.LlDefineVariableStart();
    LL.LlDefineVariableExt(QStringLiteral("FraDato"), LlDato(FromDate), report::TypeDate);
    LL.LlDefineVariableExt(QStringLiteral("TilDato"), LlDato(ToDate), report::TypeDate);
    GlobalPreferences().DefineVariables(LL, 39);
    // Falls back to 0 when the user has no school.
    rapportVarNumber(LL, QStringLiteral("Udskrift.FraværsNiveau"),
                     QString::number(Bruger().Skole ? Bruger().Skole->UdvidetFravaer : 0));
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineFields(LL, 38);
    if (!run.ChooseAndStart())
        return;

    // All three procedures are read through the same column list, which lets one field layout and
    // one loop serve every kind.
    const QString columns = QStringLiteral(
        "SELECT SKOLENAVN, SKOLEKODE, KLASSETRIN, KLASSESPOR, KLASSEBETEGNELSE, ANTAL_ELEVER, "
        "ANTAL_S, ANTAL_U, ANTAL_L, ANTAL_Y, ANTAL_B, ANTAL_F FROM ");
    const QString order = QStringLiteral(" ORDER BY SKOLEKODE, KLASSETRIN, KLASSEBETEGNELSE");
    QString sql;
    if (AbsenceKind == 2)
        sql = columns +
              QStringLiteral("SP_FRAVARS_STATISTIK_MD(:SKOLEIDLISTE, :SKOLEAR, :FRA_MDR, :FRA_AR, "
                             ":TIL_MDR, :TIL_AR)") +
              order;
    else
        sql = columns +
              (AbsenceKind == 1 ? QStringLiteral("SP_FRAVARS_STATISTIK_DAGS")
                                : QStringLiteral("SP_FRAVARS_STATISTIK_LEKTIONS")) +
              QStringLiteral("(:SKOLEIDLISTE, :SKOLEAR, :FRADATO, :TILDATO)") + order;
    db::Query data(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
    data.setParam(QStringLiteral("SKOLEIDLISTE"), ids);
    // The school year comes from the first date alone, also when the period ends in a later one.
    data.setParam(QStringLiteral("SKOLEAR"), SchoolYearOf(FromDate));
    if (AbsenceKind == 2) {
        // The month procedure takes month and year separately and the day is dropped: 15 August
        // 2024 is passed as 8 and 2024.
        data.setParam(QStringLiteral("FRA_MDR"), FromDate.month());
        data.setParam(QStringLiteral("FRA_AR"), FromDate.year());
        data.setParam(QStringLiteral("TIL_MDR"), ToDate.month());
        data.setParam(QStringLiteral("TIL_AR"), ToDate.year());
    } else {
        data.setParam(QStringLiteral("FRADATO"), FromDate);
        data.setParam(QStringLiteral("TILDATO"), ToDate);
    }
    data.execQuery();
    printing::PrintVariables(LL);
    printvars::ColumnPlans plans;
    const TRapportRecord record(data, &plans);
    for (; !data.eof(); data.next()) {
        GlobalPreferences().SetFields(LL, record, 38);
        printing::PrintRecord(LL);
    }
    data.close();
    printing::PrintFieldsEnd(LL);
    run.End();
}

void PrintFravaersKontrolOversigt(QWidget *ParentHandle, const memtable::MemTable &MemData,
                                  int SchoolId)
{
    // Whether the set is active is asked before whether it is empty, so a closed set gets its own
    // message.
    if (!MemData.active())
        throw std::runtime_error("Dataset is not active");
    if (MemData.isEmpty())
        throw std::runtime_error("Der er ingenting at udskrive");

    // The rows are copied into the table type that MemDataRecord reads. The list holds 26 fields,
    // two texts and twelve each of M and G, and values are fetched by name, so the column order of
    // MemData does not matter.
    TMemData rows;
    QStringList fields = {QStringLiteral("KLASSE"), QStringLiteral("KLASSELARER")};
    for (const char *prefix : {"M", "G"})
        for (int n = 1; n <= 12; ++n)
            fields << QLatin1String(prefix) + QString::number(n);
    rows.SetFields(fields);
    for (int r = 0; r < MemData.recordCount(); ++r) {
        const int row = rows.AppendRow();
        for (const QString &field : fields)
            rows.SetValue(row, field, MemData.value(r, MemData.fieldIndex(field)));
    }

    printing::TSkoleUdskrift run(ParentHandle, 20);
    report::Engine &LL = run.LL();
    LL.LlSetOption(10, 1);
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineVariables(LL, 41);
    GlobalPreferences().DefineFields(LL, 41);
    // The current school is passed as 0, any other school or department by its own id.
    GlobalPreferences().SetAfdelingVariables(
        LL, SchoolId == Bruger().GetAktuelSkoleId() ? 0 : SchoolId);
    if (!run.ChooseAndStart())
        return;
    LL.LlSetOption(10, 1);
    printing::PrintVariables(LL);
    const int count = rows.RecordCount();
    for (int r = 0; r < count; ++r) {
        // Counts the row about to print, so the last one shows 100: three rows give 33, 67 and
        // 100. With eight rows the first is 12.5 and becomes 12, the third 37.5 and becomes 38.
        // The count cannot be 0, as an empty set was refused above.
        LL.LlPrintSetBoxText(QStringLiteral("Udskriver..."), ProgressHalvesToEven(r + 1, count));
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(rows, r), 41);
        printing::PrintRecord(LL);
    }
    // The table is ended before the job, so that its footer prints.
    printing::PrintFieldsEnd(LL);
    run.End();
}
