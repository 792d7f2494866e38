// "Demografix-udtræk" of 20,000 pupils of a municipality to a file, against the bare fetch of the
// same procedure rows through the data-access layer. Compare the two times of one run.
#include "app/main_commands.h"
#include "core/db/dataset.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

// Also serves as the offset for the ids of second memberships, besides being the number of pupils
// created.
constexpr int pupilCount = 20000;
const QDate workDate(2026, 12, 1);

tests::TestDatabase &benchDatabase()
{
    // The database lives until the process ends and is filled on the first call, so both
    // benchmarks read the same rows.
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(1, 280, 'Bænkeskolen', 1, 751)");
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(2, 281, 'Nabobænken', 1, 751)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        // The second school has its school year in 2027, which lets a pupil have a later class at
        // another school.
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (2, 2, 2027, "
               "'2027/28')");
        b.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR) "
               "VALUES (1, 1, '5.A', 1, 5, 'A')");
        b.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR) "
               "VALUES (2, 2, '6.A', 1, 6, 'A')");
        // The %1 stands both for the loop limit and for the id offset, and one arg() call replaces
        // both. Each pupil gets a membership of class 1, and each third one another in class 2
        // from August 2027, after the work date. Its id is moved up by 20000, so pupil 3 has
        // memberships 3 and 20003 without a clash. Each fiftieth address holds a semicolon, as in
        // "Vejen 50; st.". The CPR text of pupil 42 becomes 0000424042.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, "
                   "POSTNR, KOMKOD, SKOLEKOD) VALUES (:I, 'Søren' || :I, 'Æbelgård-Nielsen', "
                   "LPAD(:I, 6, '0') || '4' || LPAD(MOD(:I, 1000), 3, '0'), 1 + MOD(:I, 2), "
                   "DATEADD(:I DAY TO DATE '2015-01-01'), 'Vejen ' || :I || IIF(MOD(:I, 50) = 0, "
                   "'; st.', ''), 8000, 751, 3); INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, "
                   "FRA_DATO, ELEVKLASSETRIN) VALUES (:I, :I, 1, DATE '2026-08-01', 5); "
                   "IF (MOD(:I, 3) = 0) THEN INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, "
                   "FRA_DATO, ELEVKLASSETRIN) VALUES (:I + %1, :I, 2, DATE '2027-08-01', 6); "
                   "I = I + 1; END END")
                   .arg(pupilCount));
        return true;
    }();
    (void)filled;
    return b;
}

void BareProcedureFetch(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    // The statement comes from the application itself, so the bare fetch follows any change made
    // to the export's query.
    ds.setSelectSQL(DemografixSelectSql());
    // The parameters are set once and reused by each reopening in the loop.
    ds.setParam("KOMMUNEID", 751);
    ds.setParam("WORKDATE", workDate);
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

void DemografixToFile(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    // The directory is removed with its content when this object goes out of scope, so it must
    // outlive the loop that writes into it.
    QTemporaryDir dir;
    const QString file = dir.filePath("280.csv");
    qsizetype cprLength = 0;
    for (auto _ : state) {
        // Each iteration writes to the same path. The returned text of CPR numbers is used only
        // for its length.
        const QString cprs = ExportDemografix(database, read, 751, workDate, file);
        cprLength = cprs.size();
        benchmark::DoNotOptimize(cprLength);
    }
    // Counts characters and not pupils, so it can't be compared with the rows counter of the bare
    // fetch.
    state.counters["cpr_chars"] = double(cprLength);
}

BENCHMARK(BareProcedureFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(DemografixToFile)->Unit(benchmark::kMillisecond);

} // namespace
