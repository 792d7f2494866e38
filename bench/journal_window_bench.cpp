// A journal of 5,000 lines (2,500 two-line vouchers on accounts, debtors and creditors) loaded into
// the journal window's line grid and drawn, against the bare fetch of the same rows from the line
// procedure through the data-access layer. Compare the two times of one run.
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "economy/core/kladde_window.h"
#include "economy/core/okonomi_system.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>

namespace {

// Times the loading and drawing of one large journal in its window against a plain fetch from the
// line procedure. Both benchmarks use the database and economy system that Books sets up on first
// use. The window is created, shown and loaded once before its loop, so what is timed is a reload
// into a window already on screen. Each benchmark reports its row count, which shows whether the
// two handled the same number of lines.
constexpr int lineCount = 5000;
constexpr int kladdeId = 87201;

struct Books
{
    Books()
    {
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                "BILAGSNR, MOD_KONTOTYPE_TILHOER, MOD_KONTO_ID, MOD_PARTNER_ID, "
                "KONTOTYPE_TILHOER, KONTO_ID, PARTNER_ID, TEKST, BELOB, MOMSTYPE_ID, "
                "BILAGS_LINJENR, DELETED) VALUES (500000 + :I, %2, 1, CURRENT_DATE, 5000 + "
                ":I / 2, IIF(MOD(:I, 2) = 0, IIF(MOD(:I, 6) = 0, 'D', 'B'), NULL), "
                "IIF(MOD(:I, 2) = 0 AND MOD(:I, 6) <> 0, 91006, NULL), IIF(MOD(:I, 6) = 0, "
                "88131, NULL), IIF(MOD(:I, 2) = 1, IIF(MOD(:I, 6) = 1, 'K', 'F'), NULL), "
                "IIF(MOD(:I, 2) = 1 AND MOD(:I, 6) <> 1, 91002, NULL), IIF(MOD(:I, 6) = 1, "
                "87320, NULL), 'Bilag ' || (:I / 2), 100 + MOD(:I / 2, 900), "
                "IIF(MOD(:I, 10) = 1, 91100, 0), :I + 1, 0); I = I + 1; END END")
                .arg(lineCount)
                .arg(kladdeId));
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // The system holds this database's transactions and its windows: it goes while both
        // the database and the application still stand.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
    }
    // Declared before dm so that it is destroyed last, after the data module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

Books &books()
{
    static Books b;
    return b;
}

void BareLineFetch(benchmark::State &state)
{
    // Called for its effect: the first call seeds the data and starts the system required on the
    // next line.
    books();
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    int rows = 0;
    for (auto _ : state) {
        // A new dataset in each iteration, so no rows are left over from the previous fetch.
        db::DataSet ds(&system.Database(), &system.ReadTransaction());
        ds.setSelectSQL(QStringLiteral(
            "SELECT L.ID, L.POSTKLADDE_ID, L.DATO, L.BILAGSNR, L.KONTOTYPE_TILHOER, L.KONTOTYPE, "
            "L.KONTO_PARTNER_ID, L.TEKST, L.BELOB, L.MOD_KONTOTYPE_TILHOER, "
            "L.MOD_KONTO_PARTNER_ID, L.MOMSTYPE_ID, L.DELETED, L.CREATED, L.LASTUPDATE, "
            "L.REGNSKABS_ID, L.FORFALDSDATO, L.BEMAERKNING, L.REFERENCE, L.PBS_STATUS_KODE, "
            "L.SENDT_TIL_BANK, L.OPR_BILAG_ID, L.BILAGS_LINJENR, L.MARKED FROM "
            "SP_UVOPOSTKLADDELINJE_S(:REGNSKABS_ID, :KLADDE_ID, :SLETTEDE) L"));
        ds.setParam(QStringLiteral("REGNSKABS_ID"), 1);
        ds.setParam(QStringLiteral("KLADDE_ID"), kladdeId);
        ds.setParam(QStringLiteral("SLETTEDE"), QVariant());
        ds.open();
        rows = ds.recordCount();
    }
    state.counters["rows"] = rows;
}

void JournalWindowLoad(benchmark::State &state)
{
    books();
    TfrmPosteringsKladde window;
    // Showing the window and handling its events here keeps the first layout and painting out of
    // the timing.
    window.show();
    window.VaelgKladde(kladdeId);
    QApplication::processEvents();
    int rows = 0;
    for (auto _ : state) {
        window.LoadJournal(kladdeId);
        // Painting waits in the event queue after a load; handling the events inside the loop
        // makes the drawing part of the measured time.
        QApplication::processEvents();
        rows = int(window.cxgLinjer->sourceRowsInViewOrder().size());
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BareLineFetch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(JournalWindowLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
