// The day absence report (14) of a municipality's school of 2,000 pupils with 20 day
// registrations each, run through the recording engine, against the bare fetch of the same
// report data set (in the printout's standard sort order) through the data-access layer. Compare
// the two times of one run.
#include "absence/fravaers_rapport_rules.h"
#include "absence/fravaers_rapporter.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int pupilCount = 2000;
constexpr int registrationsPerPupil = 20;
const QDate fromDate(2026, 8, 1);
const QDate toDate(2027, 6, 30);

// The database lives until the program ends and is shared by both benchmarks, so the rows are
// inserted once, at the first call, and not per session.
tests::TestDatabase &schoolDatabase()
{
    static tests::TestDatabase b;
    // The initializer of a function-local static runs once; the lambda uses that to fill b, which
    // is constructed just before it.
    static bool filled = [] {
        b.exec("INSERT INTO TFRAVARSARSAG (ID, NAVN, DISPKEY, NIVEAU) VALUES (3, 'Syg', 'S', 0)");
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(1, 280, 'Bænkeskolen', 1, 751)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        // Gives ten classes, one per grade: T = 0 makes class 1 named "0.A" and T = 9 makes class
        // 10 named "9.A", each grade with its own absence setting row.
        b.exec("EXECUTE BLOCK AS DECLARE T INTEGER = 0; BEGIN WHILE (T <= 9) DO BEGIN INSERT INTO "
               "THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES (:T + 1, 1, :T "
               "|| '.A', 1, :T); INSERT INTO FRAVAER_INDSTILLING (SKOLE_ID, TRIN, FRAVAER_TYPE) "
               "VALUES (1, :T, 1); T = T + 1; END END");
        // Spreads the pupils evenly, 200 to a class, and gives each one registration a week on a
        // fixed weekday. Pupil 7 goes to class 8 and is absent every Wednesday from 12 August
        // 2026, as MOD(7, 5) = 2 days after Monday the 10th. The last registrations fall in the
        // week of 21 December, so all 40,000 lie between fromDate and toDate.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D INTEGER; BEGIN WHILE (I <= "
                   "%1) DO BEGIN INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (:I, "
                   "'Søren' || :I, 'Æbelgård', LPAD(:I, 10, '0')); INSERT INTO TELEVTILHOLD (ID, "
                   "ELEVID, HOLDID, FRA_DATO, ELEVTYPE) VALUES (:I, :I, 1 + MOD(:I, 10), DATE "
                   "'2026-08-01', 1); D = 0; WHILE (D < %2) DO BEGIN INSERT INTO TFRAVAR_DAG "
                   "(ELEVID, DATO, AARSAGID) VALUES (:I, DATEADD(7 * :D + MOD(:I, 5) DAY TO DATE "
                   "'2026-08-10'), 3); D = D + 1; END I = I + 1; END END")
                   .arg(pupilCount)
                   .arg(registrationsPerPupil));
        return true;
    }();
    (void)filled;
    return b;
}

tests::TestDatabase &sharedDatabase()
{
    static tests::TestDatabase b(local::SchemaKind::Shared);
    return b;
}

// Connects a data module to both databases and fills the user state from Bruger() for as long as
// it lives. The benchmarks create it before their timed loop, so connecting is not measured. The
// values set in Bruger() stay after the destructor.
class BenchSession
{
public:
    BenchSession()
    {
        schoolDatabase().attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        sharedDatabase().attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 280;
        b.Skoleaar = 2026;
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.BrugerId = 1;
        b.UdskriftDestination = -1;
    }
    ~BenchSession()
    {
        // Pairs with AcquireSharedDb in the constructor.
        dm.ReleaseSharedDb();
        dm.pFIBDatabase.disconnect();
    }
    TDM dm;
};

void BareReportFetch(benchmark::State &state)
{
    BenchSession session;
    // The class, the empty text and the 2 must stay the same as in the PrintDagsFravaersRapport
    // call below, or the two times no longer cover the same data set. The text is built outside
    // the loop and is not timed.
    const QString sql =
        absence::FravaersRapportSql({absence::TFravaersArt::Dag, QStringLiteral("1"), QString(), 2,
                                     QStringLiteral("H.BETEGNELSE, P.FORNAVN, P.EFTERNAVN")});
    qint64 values = 0;
    for (auto _ : state) {
        // Starts over in each iteration, so the counter shows the size of one pass and not a sum
        // that grows with the iteration count.
        values = 0;
        db::Query q(&session.dm.pFIBDatabase, &session.dm.pFIBTransactionRead, sql);
        q.setParam(QStringLiteral("FRA_DATO"), fromDate);
        q.setParam(QStringLiteral("TIL_DATO"), toDate);
        q.setParam(QStringLiteral("WORKDATE"), QDate(2026, 12, 1));
        // Converting each field to text makes the fetch pay for reading every value, not just for
        // stepping through the rows.
        for (q.execQuery(); !q.eof(); q.next())
            for (int c = 0; c < q.fieldCount(); ++c)
                values += q.field(c).asString().size();
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void DayReportThroughRecordingEngine(benchmark::State &state)
{
    BenchSession session;
    tests::ScriptedPrintDialogs dialogs;
    int rows = 0;
    for (auto _ : state) {
        // New engines in each iteration keep last() on the report just printed, without recordings
        // from earlier rounds.
        tests::RecordingEngines engines;
        // The answers are given before the print call and again for every iteration.
        dialogs.chooseTemplate();
        dialogs.answerOptions(2);
        PrintDagsFravaersRapport(nullptr, QStringLiteral("1"), QString(), 2, fromDate, toDate);
        // Counts the recorded lines that match "row "; this runs inside the loop, so it is part of
        // the measured time.
        rows = engines.last().lines(QStringLiteral("row ")).size();
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BareReportFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(DayReportThroughRecordingEngine)->Unit(benchmark::kMillisecond);

} // namespace
