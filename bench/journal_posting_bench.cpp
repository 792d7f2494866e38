// "Bogfør alle" of a journal of 5,000 lines (2,500 two-line vouchers from the bank, a fifth of
// them with VAT, a tenth of them paid by a debtor): the line order saved, the posting lines built
// and the journal posted and committed, against the bare prepared insert of the same postings in
// one transaction. Each posting run is undone (untimed) so that the next one posts the same
// journal. Compare the two times within one run.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "economy/core/kladde_posting.h"
#include "economy/core/kladde_window.h"
#include "economy/core/okonomi_system.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>

namespace {

constexpr int voucherCount = 2500;
constexpr int kladdeId = 87201;

struct Books
{
    Books()
    {
        // Konto: the bank or, every tenth voucher, the debtor; Mod konto: sales with VAT (every
        // fifth voucher) or the camp-school account.
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                "BILAGSNR, MOD_KONTOTYPE_TILHOER, MOD_KONTO_ID, MOD_PARTNER_ID, TEKST, BELOB, "
                "MOMSTYPE_ID, BILAGS_LINJENR, DELETED) VALUES (600000 + 2 * :I, %2, 1, "
                "CURRENT_DATE, 5000 + :I, IIF(MOD(:I, 10) = 3, 'D', 'B'), IIF(MOD(:I, 10) = 3, "
                "NULL, 91006), IIF(MOD(:I, 10) = 3, 88131, NULL), 'Bilag ' || :I, 100 + MOD(:I, "
                "900) + 0.37, 0, 2 * :I + 1, 0); "
                "INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                "BILAGSNR, KONTOTYPE_TILHOER, KONTO_ID, TEKST, BELOB, MOMSTYPE_ID, "
                "BILAGS_LINJENR, DELETED) VALUES (600001 + 2 * :I, %2, 1, CURRENT_DATE, 5000 + "
                ":I, 'F', IIF(MOD(:I, 5) = 0, 91002, 91003), 'Bilag ' || :I, 100 + MOD(:I, 900) "
                "+ 0.37, IIF(MOD(:I, 5) = 0, 91100, 0), 2 * :I + 2, 0); I = I + 1; END END")
                .arg(voucherCount)
                .arg(kladdeId));
        school.exec(QStringLiteral(
            "CREATE TABLE BENCH_POSTERING (ID INTEGER, KONTO_ID INTEGER, PARTNER_ID INTEGER, "
            "BELOB NUMERIC(18,2), BILAGSNR VARCHAR(25), TEKST VARCHAR(255), FORFALDSDATO DATE, "
            "DATO DATE, BOGF_GRP INTEGER, REGNSKABS_ID INTEGER)"));
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        qAddPostRoutine([] { FreeOkonomiSystem(); });
    }
    // The journal's lines back, the postings gone: the next run posts the same.
    void undo()
    {
        school.exec(QStringLiteral("DELETE FROM TUVOFI_POSTERING WHERE ID > 95000"));
        school.exec(
            QStringLiteral("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 0, BOGFGRP = NULL WHERE "
                           "POSTKLADDE_ID = %1")
                .arg(kladdeId));
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

Books &books()
{
    static Books b;
    return b;
}

void BogforAlle(benchmark::State &state)
{
    Books &b = books();
    TfrmPosteringsKladde window;
    int postings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.undo();
        window.VaelgKladde(kladdeId);
        state.ResumeTiming();
        window.Posting().SaveLineOrder(false);
        window.Posting().PostJournalLines(TKladdePosting::AlleLinier);
        postings = window.Posting().PosteringsKopi().recordCount();
    }
    state.counters["postings"] = postings;
}

void BarePreparedInsert(benchmark::State &state)
{
    Books &b = books();
    b.undo();
    TfrmPosteringsKladde window;
    window.VaelgKladde(kladdeId);
    QString ids;
    window.BuildPostingLines(true, true, ids);
    memtable::MemTable &p = window.PosteringsTabel();
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    for (auto _ : state) {
        db::Transaction tr(&system.Database());
        tr.start();
        db::Query insert(system.Database(), tr,
                         QStringLiteral("INSERT INTO BENCH_POSTERING (ID, KONTO_ID, PARTNER_ID, "
                                        "BELOB, BILAGSNR, TEKST, FORFALDSDATO, DATO, BOGF_GRP, "
                                        "REGNSKABS_ID) VALUES (:ID, :KONTO_ID, :PARTNER_ID, "
                                        ":BELOB, :BILAGSNR, :TEKST, :FORFALDSDATO, :DATO, 1, 1)"));
        int id = 0;
        for (p.first(); !p.eof(); p.next()) {
            insert.setParam(QStringLiteral("ID"), ++id);
            for (const char *f :
                 {"KONTO_ID", "PARTNER_ID", "BELOB", "BILAGSNR", "TEKST", "FORFALDSDATO", "DATO"})
                insert.setParam(QString::fromLatin1(f), p.fieldValue(QString::fromLatin1(f)));
            insert.execQuery();
        }
        tr.commit();
    }
    state.counters["postings"] = p.recordCount();
}

BENCHMARK(BogforAlle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BarePreparedInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
