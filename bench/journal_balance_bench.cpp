// A journal of 5,000 lines (2,500 two-line vouchers from the bank to an operating account, a fifth
// of them with VAT) in the journal window: the posting balance (BuildPostingLines: the grid walk,
// the line table and the engine) against the bare engine over the same prepared line table, and
// the reconciliation procedure against a bare sum per account of the equivalent postings. Compare
// the two times of each pair within one run.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/kladde_window.h"
#include "economy/core/okonomi_system.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>

namespace {

constexpr int voucherCount = 2500;
constexpr int kladdeId = 87201;

struct Books
{
    Books()
    {
        // Konto: the bank, the amount; Mod konto: sales with VAT (every fifth voucher) or the
        // camp-school account.
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                "BILAGSNR, MOD_KONTOTYPE_TILHOER, MOD_KONTO_ID, TEKST, BELOB, MOMSTYPE_ID, "
                "BILAGS_LINJENR, DELETED) VALUES (600000 + 2 * :I, %2, 1, CURRENT_DATE, 5000 + "
                ":I, 'B', 91006, 'Bilag ' || :I, 100 + MOD(:I, 900) + 0.37, 0, 2 * :I + 1, 0); "
                "INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                "BILAGSNR, KONTOTYPE_TILHOER, KONTO_ID, TEKST, BELOB, MOMSTYPE_ID, "
                "BILAGS_LINJENR, DELETED) VALUES (600001 + 2 * :I, %2, 1, CURRENT_DATE, 5000 + "
                ":I, 'F', IIF(MOD(:I, 5) = 0, 91002, 91003), 'Bilag ' || :I, 100 + MOD(:I, 900) "
                "+ 0.37, IIF(MOD(:I, 5) = 0, 91100, 0), 2 * :I + 2, 0); I = I + 1; END END")
                .arg(voucherCount)
                .arg(kladdeId));
        school.exec(QStringLiteral("CREATE TABLE BENCH_POSTERING (KONTO_ID INTEGER, BELOB "
                                   "NUMERIC(18,2))"));
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // The system holds this database's transactions and its windows: it goes while both
        // the database and the application still stand.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

Books &books()
{
    static Books b;
    return b;
}

void BarePostingEngine(benchmark::State &state)
{
    books();
    TfrmPosteringsKladde window;
    window.VaelgKladde(kladdeId);
    QString ids;
    window.BuildPostingLines(true, true, ids);
    memtable::MemTable postings(true), dims(true);
    BogforingAddPostingFields(postings);
    BogforingAddDimensionFields(dims);
    postings.open();
    dims.open();
    for (auto _ : state)
        BuildPostings(window.LinjeTabel(), postings, &window.LinjeDimensioner(), &dims, false);
    state.counters["postings"] = postings.recordCount();
}

void BuildPostingLinesOfTheWindow(benchmark::State &state)
{
    books();
    TfrmPosteringsKladde window;
    window.show();
    window.VaelgKladde(kladdeId);
    QApplication::processEvents();
    QString ids;
    for (auto _ : state) {
        window.BuildPostingLines(true, true, ids);
        QApplication::processEvents();
    }
    state.counters["postings"] = window.PosteringsTabel().recordCount();
    if (!window.lblFejl->text().isEmpty())
        state.SkipWithError(window.lblFejl->text().toStdString().c_str());
}

// The engine's postings of the journal, once, as rows of the scratch table.
void fillEquivalentPostings()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    TfrmPosteringsKladde window;
    window.VaelgKladde(kladdeId);
    QString ids;
    window.BuildPostingLines(true, true, ids);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction tr(&system.Database());
    tr.start();
    db::Query insert(system.Database(), tr,
                     QStringLiteral("INSERT INTO BENCH_POSTERING (KONTO_ID, BELOB) VALUES "
                                    "(:KONTO_ID, :BELOB)"));
    memtable::MemTable &p = window.PosteringsTabel();
    for (p.first(); !p.eof(); p.next()) {
        insert.setParam(QStringLiteral("KONTO_ID"), p.fieldValue(QStringLiteral("KONTO_ID")));
        insert.setParam(QStringLiteral("BELOB"), p.fieldValue(QStringLiteral("BELOB")));
        insert.execQuery();
    }
    tr.commit();
}

void BareSumOfPostings(benchmark::State &state)
{
    books();
    fillEquivalentPostings();
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    int rows = 0;
    for (auto _ : state) {
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT KONTO_ID, SUM(BELOB) FROM BENCH_POSTERING GROUP BY "
                                   "KONTO_ID"));
        rows = 0;
        for (q.execQuery(); !q.eof(); q.next())
            ++rows;
    }
    state.counters["accounts"] = rows;
}

void ReconciliationProcedure(benchmark::State &state)
{
    books();
    fillEquivalentPostings();
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    int rows = 0;
    for (auto _ : state) {
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT K.KONTO_ID, K.BEVAEGELSE, K.KONTONR, K.KONTONAVN, "
                                   "K.NUV_SALDO, K.NY_SALDO FROM "
                                   "SP_UVOFI_KLADDEBEVAEG_STATIKONT(:KLADDE_ID, 1) K"));
        q.setParam(QStringLiteral("KLADDE_ID"), kladdeId);
        rows = 0;
        for (q.execQuery(); !q.eof(); q.next())
            ++rows;
    }
    state.counters["accounts"] = rows;
}

BENCHMARK(BarePostingEngine)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BuildPostingLinesOfTheWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareSumOfPostings)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ReconciliationProcedure)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
