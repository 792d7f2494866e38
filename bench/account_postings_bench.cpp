// The account postings of one year of 50,000 postings on 200 accounts, all accounts, with
// the running balance, against the bare ordered select of the same postings: every column the
// window reads, and the reference's columns only. Compare the times of one run.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/kontoposter_params.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QRegularExpression>
#include <QString>

namespace {

constexpr int kontoCount = 200;
constexpr int postingCount = 50000;
// The same 5 is written out in the inserts and in the bare select, so they must be changed
// together.
constexpr int books = 5;

struct Books
{
    Books()
    {
        school.exec("INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (5, 'Bench', 0)");
        school.exec("INSERT INTO TUVOSYS_INDSTILLINGER (ID, REGNSKABS_ID, DELETED) "
                    "VALUES (97500, 5, 0)");
        // Accounts 8000 .. 8199; a partner on every fourth posting; numeric voucher numbers.
        school.exec(QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                        "WHILE (I < %1) DO BEGIN "
                        "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, "
                        "KONTOTYPE_ID, DELETED) VALUES (970000 + :I, 5, 8000 + :I, 'Konto ' || :I, "
                        "2, 0); "
                        "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, "
                        "SYSTEM_EKSTERN_ID, PARTNERNR, DELETED) VALUES (980000 + :I, 5, "
                        "'DEBITOR', :I, 70000 + :I, 0); "
                        "I = I + 1; END END")
                        .arg(kontoCount));
        // Posting 4 goes to account 970004 with partner 980004, amount 125.50, voucher "2" and
        // date 5 January; posting 5 shares the voucher with -99.75 and no partner. Each account
        // gets 250 postings. As 200 is divisible by 4, the partners gather on every fourth
        // account, where all postings have one, and the other accounts have none. The 365 day
        // offsets cover 1 January to 31 December 2026.
        school.exec(QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                        "WHILE (I < %1) DO BEGIN "
                        "INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, "
                        "BELOB, BILAGSNR, TEKST, DATO, BOGF_GRP, DELETED) VALUES (2000000 + :I, "
                        "5, 970000 + MOD(:I, %2), IIF(MOD(:I, 4) = 0, 980000 + MOD(:I, %2), NULL), "
                        "IIF(MOD(:I, 2) = 0, 125.50, -99.75), CAST(:I / 2 AS VARCHAR(25)), "
                        "'Postering ' || :I, DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), "
                        ":I / 2, 0); "
                        "I = I + 1; END END")
                        .arg(postingCount)
                        .arg(kontoCount));
        // Firebird doesn't refresh an index's selectivity by itself after a bulk insert; without
        // this the optimizer would plan from figures that predate the 50,000 rows.
        school.exec("SET STATISTICS INDEX IX_TUVOFI_POSTERING_KONTO");
        school.attach(database);
    }
    // Declared before database so that it is constructed first and destroyed last: the connection
    // is gone before the test database it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, false};
    db::Database database;
};

// Filled at the first call, which fetchAll makes before its timed loop, and then reused by the
// later benchmarks.
Books &fixture()
{
    static Books b;
    return b;
}

// Every row fetched and every column read, as the window reads them.
void fetchAll(benchmark::State &state, const QString &sql, bool procedure)
{
    Books &b = fixture();
    db::Transaction tr(b.database);
    tr.start();
    // Created once outside the loop, so the iterations reuse one query object and only set
    // parameters, execute and fetch.
    db::Query q(b.database, tr, sql);
    TKontospecParams p;
    // Marks the period as chosen. It spans the whole year, so the date limits leave out none of
    // the postings.
    p.DatoErValgt = 1;
    p.FraDato = QDate(2026, 1, 1);
    p.TilDato = QDate(2026, 12, 31);
    int rows = 0;
    for (auto _ : state) {
        // The two kinds of statement have different parameter names, but both take the period from
        // p, which keeps the selections comparable. The flag must fit the sql: true for statements
        // built on KontospecSelectSql, false for one with :FRA and :TIL.
        if (procedure) {
            for (const auto &[name, value] : KontospecProcedureParams(p, books, 1))
                q.setParam(name, value);
        } else {
            q.setParam(QStringLiteral("FRA"), p.FraDato);
            q.setParam(QStringLiteral("TIL"), p.TilDato);
        }
        rows = 0;
        for (q.execQuery(); !q.eof(); q.next()) {
            // Touches each column through its null flag only, so no conversion to text is timed;
            // DoNotOptimize keeps the compiler from dropping the read.
            for (int i = 0; i < q.fieldCount(); ++i)
                benchmark::DoNotOptimize(q.field(i).isNull());
            ++rows;
        }
        // Ends this round's cursor before the next iteration sets the parameters and executes
        // again.
        q.close();
    }
    state.counters["rows"] = rows;
}

// The baseline: the same rows straight from the table in account and date order, without a running
// balance.
void BareOrderedSelect(benchmark::State &state)
{
    fetchAll(state,
             QStringLiteral("SELECT P.ID, P.DATO, P.BELOB, P.TEKST, P.BILAGSNR, P.BOGF_GRP, "
                            "P.UDLIGNET, P.FORFALDSDATO, P.AARSOPGOERELSE, P.KONTO_ID, "
                            "P.PARTNER_ID FROM TUVOFI_POSTERING P WHERE P.REGNSKABS_ID = 5 "
                            "AND P.DELETED = 0 AND P.DATO BETWEEN :FRA AND :TIL "
                            "ORDER BY P.KONTO_ID, P.DATO"),
             false);
}

void AccountPostings(benchmark::State &state)
{
    fetchAll(state, KontospecSelectSql, true);
}

// The procedure read for the reference's columns only: the cost of the procedure itself.
void AccountPostingsPostingColumns(benchmark::State &state)
{
    QString sql = KontospecSelectSql;
    // Swaps the column list and leaves the rest, so the procedure's parameters still fit. The
    // pattern needs the text to start with SELECT and to reach " FROM SP_" on the same line, since
    // the dot doesn't match a line break; without a match, replace leaves the full column list in
    // place. Both lists have eleven columns, but this one reads PARTNERNR where the bare select
    // reads PARTNER_ID.
    sql.replace(QRegularExpression(QStringLiteral("^SELECT .* FROM SP_")),
                QStringLiteral("SELECT ID, DATO, BELOB, TEKST, BILAGSNR, BOGF_GRP, UDLIGNET, "
                               "FORFALDSDATO, AARSOPGOERELSE, KONTO_ID, PARTNERNR FROM SP_"));
    fetchAll(state, sql, true);
}

// The fixed count gives all three benchmarks the same five passes instead of letting the library
// choose a number from the speed of each.
BENCHMARK(BareOrderedSelect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AccountPostings)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AccountPostingsPostingColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
