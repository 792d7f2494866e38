// The trial balance of a whole year over 50,000 postings on the 453 accounts of the standard chart,
// compared with a budget, against the bare grouped sum per account of the same postings. Compare
// the two times of one run.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/kontoplan_rules.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace {

constexpr int postingCount = 50000;
constexpr int budgetId = 97000;

// The filled test database together with the connection the benchmarks read through. The
// constructor fills through school and attaches database last.
struct Books
{
    Books()
    {
        QFile file(QStringLiteral(":/standard_kontoplan.csv"));
        // Without the chart there are no accounts to post on, so the run stops here instead of
        // timing an empty balance.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the standard chart is not carried");
        const QList<StandardKonto> konti = ReadStandardKontoplan(file.readAll());
        school.exec("INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (1, 'Bench', 0)");
        school.exec(QStringLiteral("INSERT INTO TUVOBU_BUDGET_NY (ID, NAVN, DELETED, "
                                   "REGNSKABS_ID) VALUES (%1, 'Budget', 0, 1)")
                        .arg(budgetId));
        // The plain accounts numbered from 0, for the postings to pick from.
        school.exec("CREATE TABLE BENCH_KONTI (NR INTEGER NOT NULL PRIMARY KEY, KONTO_ID INTEGER)");
        // id numbers each account of the chart, while plain counts just those that may take
        // postings. Once the loop is done, plain is the modulus the posting block picks accounts
        // with.
        int id = 100000, plain = 0;
        for (const StandardKonto &k : konti) {
            // Accounts of other types, or with a range, still go into TUVOFI_KONTO below but get
            // no postings. NR is raised only here, so it runs without gaps from 0 to plain - 1 and
            // each modulo lookup finds a row.
            if ((k.KontotypeId == 1 || k.KontotypeId == 2) && k.Fra <= 0 && k.Til <= 0)
                school.exec(
                    QStringLiteral("INSERT INTO BENCH_KONTI VALUES (%1, %2)").arg(plain++).arg(id));
            // The texts are spliced into the statement, so an apostrophe in a description is
            // doubled to keep it from ending the SQL string.
            school.exec(QStringLiteral("INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, "
                                       "BESKRIVELSE1, KONTOTYPE_ID, KONTOTYPE_TILHOER, "
                                       "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (%1, 1, %2, "
                                       "'%3', %4, '%5', %6, %7, 0)")
                            .arg(id)
                            .arg(k.Kontonr)
                            .arg(QString(k.Beskrivelse).replace('\'', "''"))
                            .arg(k.KontotypeId)
                            .arg(k.Tilhoer)
                            .arg(k.Fra)
                            .arg(k.Til));
            // The account's id serves as the budget line's id too, through the repeated %1. Each
            // account of the chart, plain or not, gets 1000 + 2000 + 3000 = 6000 for the year.
            school.exec(QStringLiteral("INSERT INTO TUVOBU_BUDGETPOSTER (ID, BUDGET_ID, KONTO_ID, "
                                       "JANUAR_BELOEB, JUNI_BELOEB, DECEMBER_BELOEB) VALUES "
                                       "(%1, %2, %1, 1000, 2000, 3000)")
                            .arg(id)
                            .arg(budgetId));
            ++id;
        }
        // Vouchers of two postings on the plain accounts, spread over the year.
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER = %2; "
                "DECLARE A INTEGER; DECLARE B INTEGER; BEGIN "
                "WHILE (I < %1) DO BEGIN "
                "SELECT KONTO_ID FROM BENCH_KONTI WHERE NR = MOD(:I, :N) INTO :A; "
                "SELECT KONTO_ID FROM BENCH_KONTI WHERE NR = MOD(:I * 7 + 3, :N) INTO :B; "
                "INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "AARSOPGOERELSE, DELETED) VALUES (:I, 1, :A, 125.25, :I, "
                "DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), 0, 0); "
                "INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "AARSOPGOERELSE, DELETED) VALUES (:I + 1, 1, :B, -125.25, :I, "
                "DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), 0, 0); "
                "I = I + 2; END END")
                .arg(postingCount)
                .arg(plain));
        // Firebird does not renew an index's stored selectivity as rows are inserted. Recomputing
        // it after the load lets the optimizer plan with the figures of the full table.
        school.exec("SET STATISTICS INDEX IX_TUVOFI_POSTERING_KONTO");
        school.attach(database);
    }
    // Declared before database, so it is destroyed after it: the connection goes away before the
    // test database it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, false};
    db::Database database;
};

// Built on the first call and shared by both benchmarks, so they read the very same postings.
Books &books()
{
    static Books b;
    return b;
}

// Every row fetched and every column read, as the grid reads them.
void fetchAll(benchmark::State &state, const QString &sql)
{
    // The first call fills the database, which has to happen ahead of the timed loop.
    Books &b = books();
    // One transaction and one query object serve all passes, so starting and constructing them is
    // left out of the times.
    db::Transaction tr(b.database);
    tr.start();
    db::Query q(b.database, tr, sql);
    int rows = 0;
    for (auto _ : state) {
        q.setParam(QStringLiteral("FRA"), QDate(2026, 1, 1));
        q.setParam(QStringLiteral("TIL"), QDate(2026, 12, 31));
        // Reset in each pass, so that the counter shows the rows of one pass and not their sum
        // over all passes.
        rows = 0;
        for (q.execQuery(); !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i)
                benchmark::DoNotOptimize(q.field(i).isNull());
            ++rows;
        }
        // Ends this pass's result set before the next pass executes the same query.
        q.close();
    }
    state.counters["rows"] = rows;
}

void BareGroupedSum(benchmark::State &state)
{
    // BETWEEN includes both ends, and the postings are dated 1 January to 31 December 2026, so the
    // sum covers them all. One row comes back per account that has postings.
    fetchAll(state, QStringLiteral("SELECT KONTO_ID, SUM(BELOB) FROM TUVOFI_POSTERING WHERE "
                                   "REGNSKABS_ID = 1 AND DELETED = 0 AND DATO BETWEEN :FRA AND "
                                   ":TIL GROUP BY KONTO_ID"));
}

void TrialBalance(benchmark::State &state)
{
    // Only the budget's id is spliced in. FRA and TIL stay named parameters, which fetchAll sets
    // for whichever statement it is given.
    fetchAll(state, QStringLiteral("SELECT * FROM SP_UVOKONTO_FAKTISK_VS_BUDGET(:FRA, :TIL, NULL, "
                                   "NULL, 1, %1, 0, 1, 1)")
                        .arg(budgetId));
}

// The fixed count replaces the library's own choice of iterations, so both benchmarks run ten
// passes.
BENCHMARK(BareGroupedSum)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(TrialBalance)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
