// The distribution of 100,000 single grades of a municipality (the sorted form of the averages
// procedure, as rows of a table of the same columns): fetching them through db::DataSet and
// counting them with BuildFordeling, against the fetch alone. Compare the two times of one run.
#include "core/db/dataset.h"
#include "core/memtable/memtable.h"
#include "grades/karakter_hold_rules.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

const char *fordelingSql = "SELECT FAGBESKRIVELSE, BESKRIVELSE, FAG_ID, DISCIPLIN_ID, KARAKTER_SP, "
                           "KARAKTER_FSA, KARAKTER_FS10, KARAKTER_SP_FS10, KARAKTER_SP_FSA, "
                           "ANTAL_SP, ANTAL_SP_FSA, ANTAL_SP_FS10, ANTAL_FSA, ANTAL_FS10, "
                           "SORTERING, KARAKTER_SP AS KARAKTER FROM TFORDELING ORDER BY SORTERING";

tests::TestDatabase &fordelingDatabase()
{
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("CREATE TABLE TFORDELING (FAGBESKRIVELSE VARCHAR(50), BESKRIVELSE VARCHAR(50), "
               "FAG_ID INTEGER, DISCIPLIN_ID INTEGER, KARAKTER_SP NUMERIC(5,1), KARAKTER_FSA "
               "NUMERIC(5,1), KARAKTER_FS10 NUMERIC(5,1), KARAKTER_SP_FS10 NUMERIC(5,1), "
               "KARAKTER_SP_FSA NUMERIC(5,1), ANTAL_SP INTEGER, ANTAL_SP_FSA INTEGER, "
               "ANTAL_SP_FS10 INTEGER, ANTAL_FSA INTEGER, ANTAL_FS10 INTEGER, SORTERING INTEGER)");
        // Twelve subjects of three disciplines, the seven grades of the 7-step scale, about half
        // the rows with an exam grade.
        b.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE G INTEGER; DECLARE F INTEGER; "
               "DECLARE D INTEGER; BEGIN WHILE (I < 100000) DO BEGIN "
               "F = MOD(I, 12); D = MOD(I / 12, 3); "
               "G = DECODE(MOD(I, 7), 0, -3, 1, 0, 2, 2, 3, 4, 4, 7, 5, 10, 12); "
               "INSERT INTO TFORDELING VALUES ('Fag ' || :F, 'Disciplin ' || :D, :F, :D, :G, "
               "IIF(MOD(:I, 2) = 0, :G, NULL), NULL, NULL, NULL, 1, 0, 0, IIF(MOD(:I, 2) = 0, 1, 0), "
               "0, :F * 10 + :D); I = I + 1; END END");
        return true;
    }();
    (void)filled;
    return b;
}

void FetchOnly(benchmark::State &state)
{
    db::Database &database = fordelingDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    ds.setSelectSQL(fordelingSql);
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

void FetchAndBuildFordeling(benchmark::State &state)
{
    db::Database &database = fordelingDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    ds.setSelectSQL(fordelingSql);
    memtable::MemTable fordeling;
    for (auto _ : state) {
        ds.close();
        ds.open();
        BuildFordeling({ds.fieldNames(), ds.recordCount(),
                        [&ds](int row, int column) { return ds.value(row, column); }},
                       fordeling);
        benchmark::DoNotOptimize(fordeling.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
    state.counters["grades"] = fordeling.recordCount();
}

BENCHMARK(FetchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(FetchAndBuildFordeling)->Unit(benchmark::kMillisecond);

} // namespace
