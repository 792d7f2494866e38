// The flexible export of 5,000 pupils: EKSTRAKT_GENERIC with ten chosen columns in reverse order
// written to a file, against the bare fetch of the same OUTLINE rows. And 3,000 pupil ids into
// the extract's temporary table by its procedure, against one prepared insert run for each id of
// the batch. Compare the two times of each pair in one run.
#include "core/db/query.h"
#include "exports/export_util.h"
#include "exports/flexible_export_rules.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

constexpr int pupilCount = 5000;
// Stays below pupilCount, so each id in the batch belongs to a pupil that was created.
constexpr int batchIds = 3000;
const QDate workDate(2026, 12, 1);

tests::TestDatabase &benchDatabase()
{
    // Created and filled on the first call, then shared by the four benchmarks. The two that write
    // roll back their work, so the others still find the same data.
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(1, 280, 'Bænkeskolen', 1, 751)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        b.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR) "
               "VALUES (1, 1, '5.A', 1, 5, 'A')");
        // Puts each pupil in the one class through a membership with the pupil's own id. Each
        // fiftieth address contains a semicolon, which is also the separator given to the export:
        // pupil 100 lives at "Vejen 100; st.".
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, "
                   "POSTNR, KOMKOD, SKOLEKOD) VALUES (:I, 'Søren' || :I, 'Æbelgård-Nielsen', "
                   "LPAD(:I, 6, '0') || '4' || LPAD(MOD(:I, 1000), 3, '0'), 1 + MOD(:I, 2), "
                   "DATEADD(:I DAY TO DATE '2012-01-01'), 'Vejen ' || :I || IIF(MOD(:I, 50) = 0, "
                   "'; st.', ''), 8000, 751, 3); INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, "
                   "FRA_DATO, ELEVKLASSETRIN) VALUES (:I, :I, 1, DATE '2026-08-01', 5); "
                   "I = I + 1; END END")
                   .arg(pupilCount));
        return true;
    }();
    (void)filled;
    return b;
}

// Shared by the fetch and the export, so both start from the same procedure rows. The arguments
// are written into the text, and no parameters need to be set.
const char *const extractSql = "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM EKSTRAKT_GENERIC(751, "
                               "0, 25, '2026-12-01')";

void BareOutlineFetch(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    int rows = 0;
    for (auto _ : state) {
        // Starts the transaction in the first iteration. It is not ended inside the loop, so later
        // iterations can go on with the one already running.
        read.startIfNeeded();
        db::Query q(database, read, extractSql);
        rows = 0;
        for (q.execQuery(); !q.eof(); q.next()) {
            // Turning the line into a string is part of the work measured, and keeping the result
            // stops the compiler from dropping it.
            benchmark::DoNotOptimize(q.fieldByName("OUTLINE").asString());
            ++rows;
        }
        q.close();
    }
    state.counters["rows"] = rows;
}

void FlexibleExportToFile(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    QTemporaryDir dir;
    const QString file = dir.filePath("Eksport.csv");
    // These names select the columns and give their order in the output.
    const QStringList chosen = {"far_efternavn", "mor_efternavn", "skolenavn", "klasse",
                                "email",         "foedselsdato",  "postnr",    "adresse1",
                                "efternavn",     "cprnr"};
    int lines = 0;
    for (auto _ : state) {
        read.startIfNeeded();
        db::Query q(database, read, extractSql);
        q.execQuery();
        // The lines are collected in memory from the open query, so the query can be closed before
        // the file is written.
        const TFleksLaesning laesning = FleksLaesLinjer(q, chosen, ";");
        q.close();
        WriteExportFile(laesning.Linjer, file);
        // Takes the number of collected lines from the last iteration, to be held against the rows
        // counter of the bare fetch.
        lines = int(laesning.Linjer.size());
    }
    state.counters["lines"] = lines;
}

// Gives the ids 1 to 3000 as text, the form that FleksElevIdBatches takes.
QStringList batchOfIds()
{
    QStringList ids;
    for (int i = 1; i <= batchIds; ++i)
        ids << QString::number(i);
    return ids;
}

void IdsThroughTheProcedure(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    // The ids are split before the loop, so only the procedure calls and their transaction are
    // timed.
    const QStringList batches = FleksElevIdBatches(batchOfIds());
    for (auto _ : state) {
        // Each iteration has a transaction of its own, and rolling it back removes the ids again,
        // so the next one starts from the same state.
        db::Transaction write(database);
        write.start();
        db::Query q(database, write,
                    "EXECUTE PROCEDURE EKSTRAKT_GENERIC_ELEVIDS_I_GTT(:AELEV_ID_LISTE)");
        // One query object serves the batches in turn, with only the parameter changed between
        // calls.
        for (const QString &batch : batches) {
            q.setParam("AELEV_ID_LISTE", batch);
            q.execQuery();
        }
        write.rollback();
    }
    // Shows how many procedure calls replaced the 3,000 single inserts.
    state.counters["calls"] = double(batches.size());
}

void IdsByOneInsertPerId(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    const QStringList ids = batchOfIds();
    for (auto _ : state) {
        db::Transaction write(database);
        write.start();
        db::Query q(database, write,
                    "INSERT INTO EKSTRAKT_GENERIC_ELEVIDS (NR, ELEV_ID) VALUES (:NR, :ELEV_ID)");
        for (int i = 0; i < ids.size(); ++i) {
            // NR counts from 1 in list order, so the first id gets number 1 and the last 3000.
            q.setParam("NR", i + 1);
            // The conversion from text happens inside the timed loop and is part of the cost per
            // id.
            q.setParam("ELEV_ID", ids[i].toInt());
            q.execQuery();
        }
        // Takes the rows back, so that the same numbers and ids can be inserted in the next
        // iteration.
        write.rollback();
    }
}

BENCHMARK(BareOutlineFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(FlexibleExportToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(IdsThroughTheProcedure)->Unit(benchmark::kMillisecond);
BENCHMARK(IdsByOneInsertPerId)->Unit(benchmark::kMillisecond);

} // namespace
