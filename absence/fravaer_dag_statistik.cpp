/*
 * Fills the report fields for absence statistics over a period, one line per school or one per
 * class. SetSkoleIds, FraDato and TilDato must be set before OpenData, which reads the chosen
 * schools into Skoler. Each NextRecord then takes the school at RecordCounter, runs the procedure
 * through OpenElever, adds its pupil rows into a sum with AddElev and hands the sum to SetFelter.
 * The school's base calendar is shared state between these steps: OpenElever loads it, AddElev
 * counts pupil days with it, and NextRecord frees it before moving on.
 */
#include "absence/fravaer_dag_statistik.h"

#include "absence/fravaer_udskrifter.h"
#include "absence/fravaers_rapport_rules.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"

namespace {

// Names pass through fromUtf8 because some hold Danish letters, as in Udskrift.FraværsNiveau.
void dagStatText(report::Engine &LL, const char *name, const QString &value)
{
    LL.LlDefineFieldExt(QString::fromUtf8(name), value, report::TypeText);
}

// The value is still handed over as text; the type argument alone makes the report treat it as a
// number.
void dagStatNumber(report::Engine &LL, const char *name, const QString &value)
{
    LL.LlDefineFieldExt(QString::fromUtf8(name), value, report::TypeNumber);
}

} // namespace

TUdskriftFravaerDagStatistik::TUdskriftFravaerDagStatistik(QWidget *ParentHandle)
    : TUdskrift(ParentHandle, 2)
{
    Title = QStringLiteral("dagsfraværsstatistik");
}

// Defaulted here and not in the header, because the unique_ptr members point to types the header
// only forward declares, and deleting them needs the full definitions.
TUdskriftFravaerDagStatistik::~TUdskriftFravaerDagStatistik() = default;

void TUdskriftFravaerDagStatistik::SetSkoleIds(const QString &CommaText)
{
    const QString checked = printing::CheckedIdList(CommaText);
    // Splitting an empty string would give a list with one empty id, so an empty result is turned
    // into an empty list, which OpenData and NextRecord treat as no schools.
    SkoleIds = checked.isEmpty() ? QStringList() : checked.split(u',');
}

// Registers the same field names with the same types that SetFelter later fills for real lines. A
// field added to one of the two must be added to the other, or the layout and the data no longer
// agree.
void TUdskriftFravaerDagStatistik::DefineFields()
{
    dagStatText(*Job, "Skole.Skolekode", QStringLiteral("100001"));
    dagStatText(*Job, "Skole.Navn", QStringLiteral("Skovbakkeskolen"));
    dagStatNumber(*Job, "Udskrift.FraværsNiveau", QStringLiteral("1"));
    dagStatNumber(*Job, "Elevdage", QStringLiteral("100000"));
    dagStatNumber(*Job, "Fravaer.Dage.Total", QStringLiteral("10000"));
    dagStatNumber(*Job, "Fravaer.Dage.S", QStringLiteral("5000"));
    dagStatNumber(*Job, "Fravaer.Dage.L", QStringLiteral("2500"));
    dagStatNumber(*Job, "Fravaer.Dage.U", QStringLiteral("1250"));
    dagStatNumber(*Job, "Fravaer.Dage.Y", QStringLiteral("625"));
    dagStatNumber(*Job, "Fravaer.Dage.B", QStringLiteral("312"));
    dagStatNumber(*Job, "Fravaer.Procent.Total", QStringLiteral("10"));
    dagStatNumber(*Job, "Fravaer.Procent.S", QStringLiteral("5"));
    dagStatNumber(*Job, "Fravaer.Procent.L", QStringLiteral("2,5"));
    dagStatNumber(*Job, "Fravaer.Procent.U", QStringLiteral("1,25"));
    dagStatNumber(*Job, "Fravaer.Procent.Y", QStringLiteral("0,75"));
    dagStatNumber(*Job, "Fravaer.Procent.B", QStringLiteral("0,5"));
    dagStatText(*Job, "Klasse.Betegnelse", QStringLiteral("10A"));
    dagStatText(*Job, "Klasse.Trin", QStringLiteral("10"));
    dagStatNumber(*Job, "EleverIPeriode", QStringLiteral("16"));
}

// Passes on FindesUdvidetFravaer as it stands at the time of the call: 1 from its initial value
// until OpenData has run, afterwards 1 or 0 according to the schools read.
void TUdskriftFravaerDagStatistik::DefineVariablesOfRun()
{
    GlobalPreferences().DefineVariables(*Job, 39);
    Job->LlDefineVariableExt(QStringLiteral("Udskrift.FindesUdvidetFravaer"),
                             QString::number(FindesUdvidetFravaer), report::TypeNumber);
}

void TUdskriftFravaerDagStatistik::DefineData()
{
    TUdskrift::DefineData();
    DefineFields();
    DefineVariablesOfRun();
}

bool TUdskriftFravaerDagStatistik::NextVariables()
{
    // Defined again here so that the variable carries the flag as OpenData left it, and not the
    // value DefineData saw.
    DefineVariablesOfRun();
    return false;
}

// Resets the counter, the list and the flag first, so a second run does not continue from the
// previous one. With no chosen schools the list stays empty and NextRecord ends at once.
void TUdskriftFravaerDagStatistik::OpenData()
{
    Skoler.clear();
    RecordCounter = 0;
    FindesUdvidetFravaer = 0;
    if (SkoleIds.isEmpty())
        return;
    TDM &dm = DM();
    // A school without an UDVIDETFRAVAER setting reads as '0' through COALESCE, so the field has a
    // value for each school that lacks the key.
    QString sql = QStringLiteral(
        "SELECT S.ID, S.SKOLEKODE, S.SKOLENAVN, COALESCE((SELECT SS.KEYVALUE FROM "
        "TSCHOOLSETTINGS SS WHERE SS.SCHOOLID = S.ID AND SS.KEYNAME = 'UDVIDETFRAVAER'), '0') AS "
        "UDVIDETFRAVAER FROM TSKOLE S WHERE ");
    sql += TDBHelper::BuildInClause(QStringLiteral("S.ID"), SkoleIds);
    // Controller and its Sortering may both be absent; the schools then come in the order the
    // database returns them.
    if (Controller && Controller->Sortering)
        sql += Controller->Sortering->GetOrderBy();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
    for (q.execQuery(); !q.eof(); q.next()) {
        TSkoleRaekke r;
        r.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
        r.Skolekode = q.fieldByName(QStringLiteral("SKOLEKODE")).asString();
        r.Skolenavn = q.fieldByName(QStringLiteral("SKOLENAVN")).asString();
        r.UdvidetFravaer = q.fieldByName(QStringLiteral("UDVIDETFRAVAER")).asString();
        // One school with extended absence is enough to set the flag for the whole run, while each
        // school keeps its own setting in its row.
        if (r.UdvidetFravaer.trimmed() == QLatin1String("1"))
            FindesUdvidetFravaer = 1;
        Skoler.push_back(r);
    }
}

void TUdskriftFravaerDagStatistik::CloseData()
{
    FreeCalendar();
}

// Drops the previous school's calendar first, so kalender stays null when the fetch gives nothing
// or no rows. AddElev then counts pupils and absence but no pupil days. The calendar is fetched
// for FraDato, and a school code that is not a number becomes 0 in toInt.
void TUdskriftFravaerDagStatistik::FetchCalendar(const QString &Skolekode)
{
    FreeCalendar();
    calendarData = FetchBaseCalendar(Skolekode.toInt(), FraDato);
    if (calendarData && calendarData->recordCount() > 0)
        kalender = TGrundkalenderService::CreateFieldKalender(*calendarData);
}

void TUdskriftFravaerDagStatistik::FreeCalendar()
{
    // Released before the table it was built from, the reverse of the order in which FetchCalendar
    // creates them.
    kalender.reset();
    calendarData.reset();
}

// Returns the query standing on its first row: the school code is read from that row without
// advancing, so the caller's loop still counts the first pupil. A result without rows loads no
// calendar, and the caller must therefore rely on the previous one having been freed.
std::unique_ptr<db::Query> TUdskriftFravaerDagStatistik::OpenElever(const TSkoleRaekke &Skole)
{
    TDM &dm = DM();
    auto q = std::make_unique<db::Query>(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral("SELECT * FROM FRAVAER_DAG_STATISTIK_SKOLE(:SKOLE_ID, :FRA_DATO, "
                       ":TIL_DATO)"));
    q->setParam(QStringLiteral("SKOLE_ID"), Skole.Id);
    q->setParam(QStringLiteral("FRA_DATO"), FraDato);
    q->setParam(QStringLiteral("TIL_DATO"), TilDato);
    q->execQuery();
    if (!q->eof())
        FetchCalendar(q->fieldByName(QStringLiteral("SKOLEKODE")).asString());
    return q;
}

// Reads the row the query stands on, so it must be called before next(), and after OpenElever has
// loaded the calendar. The pupil days are counted between the row's own ELEV_FRA_DATO and
// ELEV_TIL_DATO, not over the whole period. Each row adds one to Elever.
void TUdskriftFravaerDagStatistik::AddElev(const db::Query &Row, TDagStatistikSum &Sum)
{
    Sum.S += Row.fieldByName(QStringLiteral("FRAVAER_S")).asInteger();
    Sum.L += Row.fieldByName(QStringLiteral("FRAVAER_L")).asInteger();
    Sum.U += Row.fieldByName(QStringLiteral("FRAVAER_U")).asInteger();
    Sum.Y += Row.fieldByName(QStringLiteral("FRAVAER_Y")).asInteger();
    Sum.B += Row.fieldByName(QStringLiteral("FRAVAER_B")).asInteger();
    if (kalender)
        Sum.Elevdage +=
            kalender->CountElevdage(Row.fieldByName(QStringLiteral("ELEV_FRA_DATO")).asDate(),
                                    Row.fieldByName(QStringLiteral("ELEV_TIL_DATO")).asDate());
    ++Sum.Elever;
}

// Sets each field on every call, because values from the previous line would otherwise remain in
// the report. The percentages all use Elevdage as their base, and the total is the sum of the five
// keys: S 4, L 2, U 1, Y 0 and B 1 give 8.
void TUdskriftFravaerDagStatistik::SetFelter(const TSkoleRaekke &Skole, const QString &Niveau,
                                             const TDagStatistikSum &Sum, const QString &Klasse,
                                             const QString &Trin)
{
    using absence::FravaerProcent;
    using absence::ProcentTekst;
    report::Engine &LL = *Job;
    dagStatText(LL, "Skole.Skolekode", Skole.Skolekode);
    dagStatText(LL, "Skole.Navn", Skole.Skolenavn);
    dagStatNumber(LL, "Udskrift.FraværsNiveau", Niveau);
    dagStatNumber(LL, "Elevdage", QString::number(Sum.Elevdage));
    dagStatNumber(LL, "Fravaer.Dage.Total", QString::number(Sum.Total()));
    dagStatNumber(LL, "Fravaer.Dage.S", QString::number(Sum.S));
    dagStatNumber(LL, "Fravaer.Dage.L", QString::number(Sum.L));
    dagStatNumber(LL, "Fravaer.Dage.U", QString::number(Sum.U));
    dagStatNumber(LL, "Fravaer.Dage.Y", QString::number(Sum.Y));
    dagStatNumber(LL, "Fravaer.Dage.B", QString::number(Sum.B));
    dagStatNumber(LL, "Fravaer.Procent.Total",
                  ProcentTekst(FravaerProcent(Sum.Total(), Sum.Elevdage)));
    dagStatNumber(LL, "Fravaer.Procent.S", ProcentTekst(FravaerProcent(Sum.S, Sum.Elevdage)));
    dagStatNumber(LL, "Fravaer.Procent.L", ProcentTekst(FravaerProcent(Sum.L, Sum.Elevdage)));
    dagStatNumber(LL, "Fravaer.Procent.U", ProcentTekst(FravaerProcent(Sum.U, Sum.Elevdage)));
    dagStatNumber(LL, "Fravaer.Procent.Y", ProcentTekst(FravaerProcent(Sum.Y, Sum.Elevdage)));
    dagStatNumber(LL, "Fravaer.Procent.B", ProcentTekst(FravaerProcent(Sum.B, Sum.Elevdage)));
    dagStatText(LL, "Klasse.Betegnelse", Klasse);
    dagStatText(LL, "Klasse.Trin", Trin);
    dagStatNumber(LL, "EleverIPeriode", QString::number(Sum.Elever));
}

bool TUdskriftFravaerDagSkoleStatistik::NextRecord()
{
    // Skoler can be shorter than SkoleIds when an id has no row in TSKOLE, so both sizes are
    // checked. The first check also keeps the division below from dividing by zero.
    if (RecordCounter >= int(SkoleIds.size()) || RecordCounter >= int(Skoler.size()))
        return false;
    // Progress counts the school about to be handled as done: with four chosen ids the first shows
    // 100 / 4 = 25 and the last 400 / 4 = 100.
    ShowProgress((RecordCounter * 100 + 100) / int(SkoleIds.size()));
    const TSkoleRaekke &skole = Skoler[size_t(RecordCounter)];
    TDagStatistikSum sum;
    {
        std::unique_ptr<db::Query> rows = OpenElever(skole);
        for (; !rows->eof(); rows->next())
            AddElev(*rows, sum);
    }
    SetFelter(skole, skole.UdvidetFravaer, sum, {}, {});
    FreeCalendar();
    ++RecordCounter;
    return true;
}

void TUdskriftFravaerDagKlasseStatistik::DefineData()
{
    TUdskriftFravaerDagStatistik::DefineData();
    dagStatText(*Job, "Klasse.Betegnelse", QStringLiteral("10A"));
    dagStatText(*Job, "Klasse.Trin", QStringLiteral("10"));
    DefineVariablesOfRun();
}

// One call covers a whole school and may print several lines. Rows must arrive grouped by class
// and level, since a line ends wherever either changes; a class split over two places would give
// two lines.
bool TUdskriftFravaerDagKlasseStatistik::NextRecord()
{
    if (RecordCounter >= int(SkoleIds.size()) || RecordCounter >= int(Skoler.size()))
        return false;
    ShowProgress((RecordCounter * 100 + 100) / int(SkoleIds.size()));
    const TSkoleRaekke &skole = Skoler[size_t(RecordCounter)];
    std::unique_ptr<db::Query> rows = OpenElever(skole);
    if (rows->eof()) {
        // A school without pupil rows still gets a line, with zero sums, empty class fields and
        // the school's own setting as its level.
        SetFelter(skole, skole.UdvidetFravaer, {}, {}, {});
    } else {
        TDagStatistikSum sum;
        while (!rows->eof()) {
            // The class values are copied before next() moves the query, as they are needed both
            // to compare with the following row and to label the finished line.
            const QString klasse = rows->fieldByName(QStringLiteral("KLASSEBETEGNELSE")).asString();
            const QString trin = rows->fieldByName(QStringLiteral("KLASSETRIN")).asString();
            const QString niveau = rows->fieldByName(QStringLiteral("UDVIDETFRAVAER")).asString();
            AddElev(*rows, sum);
            rows->next();
            const bool lastOfClass =
                rows->eof() ||
                rows->fieldByName(QStringLiteral("KLASSEBETEGNELSE")).asString() != klasse ||
                rows->fieldByName(QStringLiteral("KLASSETRIN")).asString() != trin;
            if (!lastOfClass)
                continue;
            SetFelter(skole, niveau, sum, klasse, trin);
            // Cleared for the next class; otherwise its line would include the pupils of the class
            // before.
            sum = {};
            // Prints here only when another class follows. For rows 5A, 5A, 5B the line for 5A is
            // printed at the change of class, while the fields of 5B are left set when the method
            // returns true.
            if (!rows->eof())
                printing::PrintRecord(*Job);
        }
    }
    // The query is closed before the calendar is freed and the counter moves to the next school.
    rows.reset();
    FreeCalendar();
    ++RecordCounter;
    return true;
}
