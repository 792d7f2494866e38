// Importing an FI file of 5,000 payments of known customers (a tenth with a fee) into the empty
// incoming-payments journal, in one transaction as the journal window does, against the bare
// prepared insert of the same 5,500 journal lines in one transaction. Both roll back after each
// run, so that the journal stays empty and the file unbooked. Compare the two times of one run.
#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/kladde_import.h"
#include "economy/core/kladde_import_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_formatting.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/indbetalinger.h"
#include "economy/customers/payment_file_readers.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>

namespace {

// One payment for each customer, so this is also the number of partners and vouchers that Books
// creates.
constexpr int paymentCount = 5000;
// Partner, partner number, voucher and payment reference all count from here: payment i belongs to
// partner 600000 + i, up to 604999.
constexpr int firstId = 600000;
constexpr int kladde = 87200;

QString fiLine(std::initializer_list<std::pair<int, QString>> Fields)
{
    QString text(128, u' ');
    // Positions count from 1, so {56, "01"} fills indexes 55 and 56. As many characters are
    // replaced as are put in, so later fields keep their places.
    for (const auto &[position, value] : Fields)
        text.replace(position - 1, value.size(), value);
    // Cuts the record back to 128 characters if a value ran past the end.
    return text.left(128);
}

QByteArray fiFile()
{
    QByteArray data;
    // Latin-1 gives one byte per character, so the positions set in fiLine hold in the bytes too.
    const auto add = [&data](const QString &line) { data += line.toLatin1() + "\r\n"; };
    add(fiLine({{1, "FI010"}, {56, "01"}}));
    add(fiLine({{1, "FI020"}, {64, "02"}}));
    // The reference is the customer's number padded to 12 digits, then 01 and a check digit: the
    // first is built from 00000060000001. Every tenth payment, from i = 0, has a fee, which makes
    // 500 of them.
    for (int i = 0; i < paymentCount; ++i)
        add(fiLine({{1, "FI030"},
                    {6, "20261215"},
                    {14, "71"},
                    {20, UvoAddMod10CheckDigit(
                             QString::number(firstId + i).rightJustified(12, u'0') + "01")},
                    {57, "20261215"},
                    {65, "000000000080000"},
                    {102, "00"},
                    {104, i % 10 == 0 ? "000000450" : "000000000"},
                    {113, "N"}}));
    add(fiLine({{1, "FI080"}}));
    add(fiLine({{1, "FI090"}}));
    return data;
}

struct Books
{
    Books()
    {
        // Gives each payment a partner and a voucher to be matched with. The rows are in place
        // before the data module is attached.
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN INSERT "
                "INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, KUNDETYPE, "
                "PARTNERNR, DELETED) VALUES (%2 + :I, 1, 'DEBITOR', %2 + :I, 'D', %2 + :I, 0); "
                "INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, NUMMER, FORFALDSDATO, "
                "DELETED) VALUES (%2 + :I, 1, %2 + :I, 'B' || :I, DATE '2026-12-15', 0); I = I "
                "+ 1; END END")
                .arg(paymentCount)
                .arg(firstId));
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // Runs when the QCoreApplication is destroyed. For one that lives in main() this is before
        // the static Books goes, so the system is freed while its database still exists.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
    }
    // Declared before dm, so the data module is destroyed first and the test database after it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    const QByteArray file = fiFile();
};

// Built at the first call and shared by both benchmarks.
Books &books()
{
    static Books b;
    return b;
}

void PaymentImport(benchmark::State &state)
{
    Books &b = books();
    db::Database &database = OkonomiSystem()->Database();
    int lines = 0;
    for (auto _ : state) {
        // Reading the file is kept out of the time; each iteration gets a fresh list.
        state.PauseTiming();
        std::unique_ptr<TIndbetalinger> list =
            ReadPaymentData(b.file, IndbetalingsfilFi, TBetalingsserviceOpslag());
        state.ResumeTiming();
        db::Transaction tr(&database);
        TIndbetalingOpslagDb opslag;
        // The lookups for the whole list are made before the first line is written, and are timed
        // as part of the import.
        opslag.Prefetch(*list);
        TIndbetalingsImportParametre p;
        p.KladdeId = kladde;
        p.RegnskabsId = 1;
        p.FiKontoId = 87104;
        p.FiModKontoId = 91006;
        p.Idag = QDate(2026, 12, 15);
        lines = SkrivIndbetalinger(database, tr, *list, opslag, p).Linjer;
        // The rollback is not timed, but is needed for the next iteration to find the journal
        // empty.
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    // 5000 payments, 500 fees and 2 further lines make 5502. Any other number marks the run as
    // failed, so a time for a partial import is not reported.
    if (lines != paymentCount + paymentCount / 10 + 2)
        state.SkipWithError("not every line was written");
    state.counters["lines"] = double(lines);
}

void BarePreparedInsert(benchmark::State &state)
{
    // Called for its effect: OkonomiSystem() is set up by the constructor of Books, and this
    // benchmark runs first.
    books();
    db::Database &database = OkonomiSystem()->Database();
    int lines = 0;
    for (auto _ : state) {
        db::Transaction tr(&database);
        tr.start();
        db::Query q(database, tr, KladdeLinjeStatement(TKladdeLinjeForm::Plain));
        q.prepare();
        lines = 0;
        for (int i = 0; i < paymentCount + paymentCount / 10; ++i) {
            q.setParam("POSTKLADDE_ID", kladde);
            q.setParam("REGNSKABS_ID", 1);
            q.setParam("DATO", QDate(2026, 12, 15));
            q.setParam("BILAGSNR", 1);
            // The remainder starts over after 5000 lines, so the last 500 go to partners 600000 to
            // 600499.
            q.setParam("PARTNER_ID", firstId + i % paymentCount);
            q.setParam("TEKST", QStringLiteral("FI-Indbetaling på faknr.: B1"));
            // 80000 with two decimals is 800.00, the amount written in the file's payments.
            q.setParam("BELOB", db::Decimal(80000, 2).toString());
            q.setParam("REFERENCE", firstId + i % paymentCount);
            q.setParam("FORFALDSDATO", QDate(2026, 12, 15));
            q.setParam("PBS_STATUS_KODE", 2);
            q.execQuery();
            ++lines;
        }
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
}

// Three iterations for both, so the two times rest on the same number of runs.
BENCHMARK(BarePreparedInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaymentImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
