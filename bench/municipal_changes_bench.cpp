// The municipal overview of pupil-count changes per school for 40 schools and 20,000 pupil rows:
// the window's fetch into its grids with the footer sums and the merged categories of a school's
// pupils, against the bare fetch of the same two selects through the data-access layer. Compare
// the times of one run.
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exports/municipal/pupil_count_changes_window.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_bands.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int schoolCount = 40;
// Each pupil leaves one own school for another in the autumn: a row out and a row in.
constexpr int pupilCount = 10000;
// The schools are stored under this number, and the bare selects and the session use it too, so
// all of them must agree.
constexpr int kommune = 900;

tests::TestDatabase &schoolDatabase()
{
    static tests::TestDatabase b;
    // The static initialiser fills the tables on the first call only. Both benchmarks share the
    // data, and a second fill would insert the same fixed ids again.
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')");
        b.exec("INSERT INTO TEGNESKOLER (ID) VALUES (1)");
        // A school, its school year and its single class all get the same id I, so the pupil rows
        // below can name a class by computing a school number. The class step is the last digit of
        // I: school 25 gets 5.A and school 40 gets 0.A.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                   "ADMIN_KOMMUNE, EJERFORHOLD, HOVEDSKOLE, DELETED) VALUES (:I, 900000 + :I, "
                   "'Skole ' || :I, 1, %2, %2, 2, 0, 0); "
                   "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT, STARTDATO, "
                   "SLUTDATO) VALUES (:I, :I, 2025, '2025/26', 1, '2025-08-01', '2026-07-31'); "
                   "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                   "(:I, :I, MOD(:I, 10) || '.A', 1, MOD(:I, 10)); "
                   "I = I + 1; END END")
                   .arg(schoolCount)
                   .arg(kommune));
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO) VALUES (:I, "
                   "'Søren' || :I, 'Æbelgård', LPAD(:I, 6, '0') || LPAD(MOD(:I, 1000), 4, '0'), "
                   "1, '2015-01-01'); "
                   "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE) "
                   "VALUES (2 * :I, :I, 1 + MOD(:I, %2), '2024-08-01', '2025-09-30', 1); "
                   "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE) "
                   "VALUES (2 * :I + 1, :I, 1 + MOD(:I + 1, %2), '2025-10-01', NULL, "
                   "IIF(MOD(:I, 5) = 0, 7, 1)); "
                   "I = I + 1; END END")
                   .arg(pupilCount)
                   .arg(schoolCount));
        return true;
    }();
    (void)filled;
    return b;
}

// Holds the data module and its connection for one benchmark. Declare it before any window that
// uses them, so that it is destroyed after the window and the connection lasts as long as the
// window does.
class BenchSession
{
public:
    BenchSession()
    {
        schoolDatabase().attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2026, 10, 1);
        b.Skole->KommuneId = kommune;
    }
    ~BenchSession() { dm.pFIBDatabase.disconnect(); }
    TDM dm;
};

// Runs the query and looks at every field of every row, so that reading the values is part of the
// cost and not just stepping through the rows. Returns the number of non-null values, 0 for an
// empty result.
qint64 touchAll(db::Query &q)
{
    qint64 values = 0;
    for (q.execQuery(); !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            values += q.field(c).isNull() ? 0 : 1;
    return values;
}

void BareFetch(benchmark::State &state)
{
    BenchSession session;
    // Started before the loop, so the first pass does not also pay for starting the transaction.
    session.dm.pFIBTransactionRead.startIfNeeded();
    qint64 values = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the values of both selects in one pass and
        // not a sum that grows with the iterations.
        values = 0;
        // Both selects call the same procedure and differ in its last argument. The second also
        // removes duplicate rows and sorts, so that work by the server is in the bare time too.
        for (const char *sql :
             {"SELECT * FROM SP_AENDRING_PR_SKOLE(:KOMMUNEID, :INTERVAL_START, :INTERVAL_SLUT, 1)",
              "SELECT DISTINCT SKOLEID, KATEGORI, PID, CPRNR, FORNAVN, EFTERNAVN, KLASSETRIN, "
              "KLASSEBETEGNELSE, ELEVTYPE FROM SP_AENDRING_PR_SKOLE(:KOMMUNEID, :INTERVAL_START, "
              ":INTERVAL_SLUT, 2) ORDER BY SKOLEID, KATEGORI, KLASSETRIN"}) {
            db::Query q(&session.dm.pFIBDatabase, &session.dm.pFIBTransactionRead,
                        QString::fromLatin1(sql));
            q.setParam(QStringLiteral("KOMMUNEID"), QString::number(kommune));
            // The interval encloses the change of school between 30 September and 1 October 2025,
            // so both rows of a pupil touch it.
            q.setParam(QStringLiteral("INTERVAL_START"), QDate(2025, 8, 1));
            q.setParam(QStringLiteral("INTERVAL_SLUT"), QDate(2025, 12, 31));
            values += touchAll(q);
        }
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void WindowFetchWithSumsAndMergedCells(benchmark::State &state)
{
    BenchSession session;
    // Made and shown once outside the loop; creating the window is not part of the time measured.
    TfrmForvaltAendringsoversigt w(nullptr);
    w.show();
    int pupils = 0;
    for (auto _ : state) {
        // A date change makes the next fetch run the procedures again.
        w.dteIntervalStartPropertiesEditValueChanged();
        w.btnGetClick();
        // The sums are read inside the loop so that any work needed to obtain them is timed, and
        // DoNotOptimize keeps the reads from being removed.
        benchmark::DoNotOptimize(w.cxgSkolevis->summaryValue(QStringLiteral("FRASUM")));
        benchmark::DoNotOptimize(
            w.cxgSkolevis->summaryValue(QStringLiteral("TIL_EGEN_FOLKESKOLE")));
        // Overwritten on each pass, so the counter shows the pupil rows of the last fetch; a value
        // of 0 would mean the window had been timed on no pupils.
        pupils = w.dsSkolevisCPRnrSimple->recordCount();
    }
    state.counters["pupil rows"] = double(pupils);
}

BENCHMARK(BareFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFetchWithSumsAndMergedCells)->Unit(benchmark::kMillisecond);

} // namespace
