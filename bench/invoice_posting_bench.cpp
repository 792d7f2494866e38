// Posting 2,000 sales invoices of three lines each (two VAT types, dimension values on every
// third line) through PostInvoices, against BuildPostings and InsertPostings of the same line
// table prepared beforehand; and MergeInvoicesV2 over the 2,000 vouchers of 700 customers, on its
// own. Each iteration's writes are rolled back (the series numbers, drawn in transactions of
// their own, stay used). Compare the first two times of one run.
#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/faktura_bogforing.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_std_dialogs.h"
#include "localserver/schema_tool.h"
#include "shell/date_edit.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QStringList>

namespace {

// A test school database, filled by SQL and tied to the running economy system, is set up once and
// shared by all three benchmarks. PostInvoicesRun times the whole posting, its date dialog
// answered by a script. BarePostingOfTheLines prepares the line table outside the timing and times
// only the building and inserting of postings. MergeInvoicesV2Run times the merge alone. Each
// iteration works in a transaction of its own and rolls it back, so the next one finds the same
// vouchers.
constexpr int invoiceCount = 2000;
constexpr int customerCount = 700;
// Entered in the dialog and also passed to BuildInvoicePostings, so both posting paths use the
// same day. It lies between the seeded invoice date, 5 December, and the due date, 20 December.
const QDate postingDay(2026, 12, 10);

struct Books
{
    Books()
    {
        // Must exist before the posting looks up the second line of each voucher: 2 at 100.00 with
        // 24.00 VAT is 12 percent, while the other lines use type 90000 at 25 percent.
        school.exec("INSERT INTO TUVOFI_MOMSTYPE (ID, REGNSKABS_ID, KODE, BETEGNELSE, MOMSSATS, "
                    "KONTO_ID, BOGFOR_IKKE_MOMS, DELETED) VALUES (97000, 1, 'M12', 'Moms 12', 12, "
                    "90010, 0, 0)");
        school.exec(QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                        "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, "
                        "SYSTEM_EKSTERN_ID, PARTNERNR, KUNDETYPE, DELETED) VALUES (600000 + :I, 1, "
                        "'DEBITOR', 600000 + :I, 600000 + :I, 'D', 0); I = I + 1; END END")
                        .arg(customerCount));
        // Line ids are three times the voucher id plus 0, 1 or 2, so vouchers never collide:
        // 700000 owns 2100000 to 2100002 and 700001 starts at 2100003. MOD spreads 2,000 vouchers
        // over 700 customers, so the first 600 get three each and the last 100 get two. The
        // dimension row points at the third line's id, B * 3 + 2.
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE B INTEGER; BEGIN WHILE (I < %1) "
                "DO BEGIN B = 700000 + :I; INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, "
                "PARTNER_ID, BILAGSTYPE, FAKTURADATO, FORFALDSDATO, PARTNERNR, PARTNER_FORNAVN, "
                "PARTNER_EFTERNAVN, PARTNER_ADRESSE1, DELSYSTEM, DELETED) VALUES (:B, 1, 600000 + "
                "MOD(:I, %2), 'F', DATE '2026-12-05', DATE '2026-12-20', 600000 + MOD(:I, %2), "
                "'Kunde', 'K' || MOD(:I, %2), 'Vej 1', 'D', 0); INSERT INTO TUVOPA_BILAGSLINJE "
                "(ID, BILAGS_ID, VARE_ID, VARENR, TEKST, ANTAL, STKPRIS, MOMSBELOB, MOMSTYPE_ID, "
                "KONTO_ID, DELETED, REGNSKABS_ID) VALUES (:B * 3, :B, 89401, '1001', "
                "'Skolepenge', 1, 1000.00, 250.00, 90000, 87101, 0, 1); INSERT INTO "
                "TUVOPA_BILAGSLINJE (ID, BILAGS_ID, VARE_ID, VARENR, TEKST, ANTAL, STKPRIS, "
                "MOMSBELOB, MOMSTYPE_ID, KONTO_ID, DELETED, REGNSKABS_ID) VALUES (:B * 3 + 1, :B, "
                "89403, '1003', 'Frugt', 2, 100.00, 24.00, 97000, 87101, 0, 1); INSERT INTO "
                "TUVOPA_BILAGSLINJE (ID, BILAGS_ID, VARE_ID, VARENR, TEKST, ANTAL, STKPRIS, "
                "MOMSBELOB, MOMSTYPE_ID, KONTO_ID, DELETED, REGNSKABS_ID) VALUES (:B * 3 + 2, :B, "
                "89402, '1002', 'Kost', 1, 500.00, 125.00, 90000, 87101, 0, 1); INSERT INTO "
                "TUVODI_DIM_VAERDI_REL (ID, REGNSKABS_ID, DIMENSION_ID, VAERDI_ID, "
                "VEDH_TABELSYSTEM_ID, VEDH_VAERDI, DELETED) VALUES (800000 + :I, 1, 90030, "
                "MOD(:I, 5), 94590, :B * 3 + 2, 0); I = I + 1; END END")
                .arg(invoiceCount)
                .arg(customerCount));
        // The order matters: the database is attached before a transaction starts on it, and
        // Initialize receives that same database.
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // The system holds this database's transactions and its windows: it goes while both
        // the database and the application still stand.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
        // A reference to the system's own settings, so it can be taken only after Initialize.
        TUvoConfig &c = OkonomiSystem()->Config();
        c.SAMLEDEBITOR_KONTO_ID = 90011;
        c.UserName = QStringLiteral("bench");
        QStringList list;
        // Gives 700000 to 701999, the same ids as the seeding block above; change the base number
        // in both places or the vouchers are not found.
        for (int i = 0; i < invoiceCount; ++i)
            list << QString::number(700000 + i);
        ids = list.join(u',');
    }
    // Declared before dm, so it is destroyed after it and the data module never outlives the
    // database it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    QString ids;
};

Books &books()
{
    // Built at the first call, which each benchmark makes before its loop, so the seeding runs
    // once and is never timed.
    static Books b;
    return b;
}

void PostInvoicesRun(benchmark::State &state)
{
    // Has to come before OkonomiSystem(), since the constructor of Books is what starts the
    // system.
    Books &b = books();
    db::Database &database = OkonomiSystem()->Database();
    for (auto _ : state) {
        // The posting asks for its date in a modal dialog; the script fills it in and clicks OK,
        // so no user is waited for. It is set up anew for each posting.
        tests::ScriptedModals modals;
        modals.expect("frmVaelgBogforingsdato", [](QDialog &d) {
            static_cast<TfrmVaelgBogforingsdato &>(d).edDato->setValue(postingDay);
            tests::clickButton(d, "btnOk");
        });
        db::Transaction tr(database);
        tr.start();
        int grp = 0;
        QVariant dato;
        // SkipWithError ends the loop only at the next iteration, so the rollback below still
        // runs.
        if (!PostInvoices(b.ids, tr, grp, dato))
            state.SkipWithError("nothing posted");
        tr.rollback();
    }
    state.counters["invoices"] = invoiceCount;
}

void BarePostingOfTheLines(benchmark::State &state)
{
    books();
    db::Database &database = OkonomiSystem()->Database();
    memtable::MemTable lines(true), lineDims(true);
    BogforingAddLineFields(lines);
    BogforingAddDimensionFields(lineDims);
    lines.open();
    lineDims.open();
    {
        // The table PostInvoices builds of the same vouchers.
        db::Transaction build(database);
        // The result lives in the two memory tables, so this transaction can be rolled back while
        // the loop goes on using the lines.
        build.start();
        for (int i = 0; i < invoiceCount; ++i)
            BuildInvoicePostings(700000 + i, lines, lineDims, false, postingDay, build);
        build.rollback();
    }
    for (auto _ : state) {
        db::Transaction tr(database);
        tr.start();
        // New tables in each iteration, so the postings of one run are not inserted again by the
        // next.
        memtable::MemTable postings(true), postingDims(true);
        BogforingAddPostingFields(postings);
        BogforingAddDimensionFields(postingDims);
        postings.open();
        postingDims.open();
        BuildPostings(lines, postings, &lineDims, &postingDims, false);
        InsertPostings(postings, &postingDims, tr, UvoNextPostingGroupNo(tr));
        tr.rollback();
    }
    state.counters["lines"] = lines.recordCount();
}

void MergeInvoicesV2Run(benchmark::State &state)
{
    Books &b = books();
    db::Database &database = OkonomiSystem()->Database();
    std::size_t merged = 0;
    for (auto _ : state) {
        db::Transaction tr(database);
        tr.start();
        // Starts empty each time, so the counter shows the vouchers kept by the last run and not a
        // sum over the runs.
        QStringList kept;
        MergeInvoicesV2(b.ids, tr, kept);
        merged = std::size_t(kept.size());
        tr.rollback();
    }
    state.counters["kept"] = double(merged);
}

// A fixed count replaces the library's own choice by running time, which also bounds how many
// series numbers a run uses up.
BENCHMARK(BarePostingOfTheLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PostInvoicesRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MergeInvoicesV2Run)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
