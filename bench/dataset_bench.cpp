// Fetching 20,000 rows of 10 columns: db::DataSet against a bare client-library fetch loop of the
// same statement, on the embedded engine. Compare the two times of one run.
#include "core/db/dataset.h"
#include "core/db/fb_api.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks run this same text, so a changed column list affects the two times alike.
const char *selectSql = "SELECT ID, FORNAVN, EFTERNAVN, ADRESSE, POSTNR, BY_NAVN, FOEDT, BELOB, "
                        "KLASSE, AKTIV FROM TBENCH";

tests::TestDatabase &benchDatabase()
{
    // Table and rows are made on the first call only. Whichever benchmark runs first pays for it,
    // but outside its timed loop.
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("CREATE TABLE TBENCH (ID INTEGER NOT NULL PRIMARY KEY, FORNAVN VARCHAR(30), "
               "EFTERNAVN VARCHAR(40), ADRESSE VARCHAR(60), POSTNR INTEGER, BY_NAVN VARCHAR(30), "
               "FOEDT DATE, BELOB NUMERIC(18,2), KLASSE CHAR(4), AKTIV SMALLINT)");
        // The rows are generated inside the engine, which avoids 20,000 separate statements. Ids
        // run from 0 to 19999, and row 4, for example, gets postcode 8004 and amount 5.00.
        b.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
               "INSERT INTO TBENCH VALUES (:I, 'Søren' || :I, 'Æbelgård-Nielsen', 'Skolevej ' || :I, "
               "8000 + MOD(:I, 900), 'Århus', DATEADD(:I DAY TO DATE '1990-01-01'), :I * 1.25, '7B', 1); "
               "I = I + 1; END END");
        return true;
    }();
    (void)filled;
    return b;
}

void DataSetOpen(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    ds.setSelectSQL(selectSql);
    for (auto _ : state) {
        // An open data set has to be closed first, so that each iteration runs the statement and
        // fetches its rows anew.
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

void BareFetchLoop(benchmark::State &state)
{
    using namespace Firebird;
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    // The native handle is passed to the client library below, so the transaction must be started
    // by hand before the prepare.
    read.start();
    db::fb::Status status;
    // The length 0 tells the library that the statement text ends at its null character.
    IStatement *stmt = database.handle()->prepare(&status, read.nativeHandle(), 0, selectSql,
                                                  SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *out = stmt->getOutputMetadata(&status);
    // One message buffer is enough, as each fetch overwrites the row before it. The values are not
    // converted or kept, which makes this the lower bound for the data set.
    std::vector<unsigned char> buffer(out->getMessageLength(&status));
    int rows = 0;
    for (auto _ : state) {
        IResultSet *rs = stmt->openCursor(&status, read.nativeHandle(), nullptr, nullptr, out, 0);
        rows = 0;
        // Any result other than RESULT_OK ends the loop, be it the end of the rows or an error.
        while (rs->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK)
            ++rows;
        rs->close(&status);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    // The metadata and the statement are held by hand and must be given back after the last cursor
    // has been closed.
    out->release();
    stmt->free(&status);
}

BENCHMARK(BareFetchLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetOpen)->Unit(benchmark::kMillisecond);

} // namespace
