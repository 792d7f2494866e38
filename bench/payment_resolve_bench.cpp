// Resolving the customer, invoice number and due date of every payment of an FI file of 5,000
// payments, one per voucher of 5,000 vouchers of 5,000 customers, through the payment list's
// look-ups on the books, against a bare reference that fetches the same vouchers and customers
// with one query each and answers from memory. Compare the two times of one run.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_formatting.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/indbetalinger.h"
#include "economy/customers/ocr.h"
#include "economy/customers/payment_file_readers.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QHash>

namespace {

constexpr int paymentCount = 5000;
// One number ties the data together: customer i and voucher i both get ID firstId + i, and the
// payment reference carries that same number. Payment 0 therefore belongs to voucher 600000 and
// the last one to voucher 604999. The file text and the inserted rows must keep using the same
// base, or nothing resolves.
constexpr int firstId = 600000;

// Positions count from 1, as columns do, so each value overwrites the blanks from index position -
// 1: {56, "01"} fills indexes 55 and 56. The line keeps its width of 128 because a value replaces
// as many characters as it has.
QString fiLine(std::initializer_list<std::pair<int, QString>> Fields)
{
    QString text(128, u' ');
    for (const auto &[position, value] : Fields)
        text.replace(position - 1, value.size(), value);
    // A value that runs past column 128 would lengthen the text, so the excess is cut off here.
    return text.left(128);
}

QByteArray fiFile()
{
    QByteArray data;
    // Latin-1 gives one byte per character, which keeps the column positions valid as byte
    // offsets.
    const auto add = [&data](const QString &line) { data += line.toLatin1() + "\r\n"; };
    add(fiLine({{1, "FI010"}, {56, "01"}}));
    add(fiLine({{1, "FI020"}, {64, "02"}}));
    // For i = 0 the check-digit call gets 000000600000 followed by 01: the voucher's ID padded to
    // 12 digits and then two fixed digits. It is the voucher's ID that travels in the reference,
    // not its NUMMER, which would be B0.
    for (int i = 0; i < paymentCount; ++i)
        add(fiLine({{1, "FI030"},
                    {6, "20261215"},
                    {14, "71"},
                    {20, UvoAddMod10CheckDigit(
                             QString::number(firstId + i).rightJustified(12, u'0') + "01")},
                    {57, "20261215"},
                    {65, "000000000080000"},
                    {102, "00"},
                    {104, "000000000"},
                    {113, "N"}}));
    add(fiLine({{1, "FI080"}}));
    add(fiLine({{1, "FI090"}}));
    return data;
}

struct Books
{
    Books()
    {
        // Each round inserts the customer before the voucher that points to it through PARTNER_ID.
        // The second arg fills every %2, so all the IDs shift together when firstId changes.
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
        // The books' system comes last because it is handed the attached database. Both benchmarks
        // then take their database and read transaction from it.
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // The system holds this database's transactions and its windows: it goes while both
        // the database and the application still stand.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    // Built once, before the constructor's body runs, so composing the text never falls inside a
    // timed loop.
    const QByteArray file = fiFile();
};

Books &books()
{
    // The first caller pays for filling the database. Both benchmarks call this before their loop,
    // which keeps that cost out of the times.
    static Books b;
    return b;
}

void PaymentListLookups(benchmark::State &state)
{
    Books &b = books();
    std::size_t resolved = 0;
    for (auto _ : state) {
        // Reading the file is left out of the time, and a new list each round means that nothing a
        // resolved item may hold carries over to the next.
        state.PauseTiming();
        std::unique_ptr<TIndbetalinger> list =
            ReadPaymentData(b.file, IndbetalingsfilFi, TBetalingsserviceOpslag());
        state.ResumeTiming();
        // A new look-up object each round makes its prefetch part of every measured iteration.
        TIndbetalingOpslagDb opslag;
        opslag.Prefetch(*list);
        // Counting restarts each round, so the check after the loop compares one file's 5,000
        // payments and not the sum of five rounds.
        resolved = 0;
        for (int i = 0; i < list->Count(); ++i) {
            TIndbetaling &item = *list->GetItem(i);
            if (item.GetPartnerId(opslag) > 0 && !item.GetInvoiceNumberText(opslag).isEmpty() &&
                item.GetDueDate(opslag).isValid())
                ++resolved;
        }
        // Commits but keeps the transaction usable, so the next round can go on without starting
        // it again. The reference ends its rounds in the same way.
        OkonomiSystem()->ReadTransaction().commitRetaining();
    }
    if (resolved != std::size_t(paymentCount))
        state.SkipWithError("not every payment was resolved");
    state.counters["payments"] = double(resolved);
}

void BareFetchPerFile(benchmark::State &state)
{
    Books &b = books();
    db::Database &database = OkonomiSystem()->Database();
    db::Transaction &read = OkonomiSystem()->ReadTransaction();
    std::size_t resolved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TIndbetalinger> list =
            ReadPaymentData(b.file, IndbetalingsfilFi, TBetalingsserviceOpslag());
        state.ResumeTiming();
        struct Voucher
        {
            QString nummer;
            int partnerId = 0;
            QDate due;
        };
        // Both maps are keyed by ID: the reference leads to a voucher, and the voucher's partnerId
        // leads to the customer.
        QHash<int, Voucher> vouchers;
        QHash<int, QString> customers;
        read.startIfNeeded();
        {
            db::Query q(database, read,
                        "SELECT ID, NUMMER, PARTNER_ID, FORFALDSDATO FROM TUVOPA_BILAG WHERE "
                        "REGNSKABS_ID = 1 AND DELETED = 0");
            for (q.execQuery(); !q.eof(); q.next())
                vouchers.insert(
                    q.field(0).asInteger(),
                    {q.field(1).asString(), q.field(2).asInteger(), q.field(3).asDate()});
        }
        {
            db::Query q(database, read,
                        "SELECT ID, PARTNERNR FROM TUVOPA_PARTNER WHERE REGNSKABS_ID = 1 AND "
                        "DELETED = 0");
            for (q.execQuery(); !q.eof(); q.next())
                customers.insert(q.field(0).asInteger(), q.field(1).asString());
        }
        resolved = 0;
        for (int i = 0; i < list->Count(); ++i) {
            // Zero matches none of the inserted vouchers, so a reference that leaves the number
            // untouched is counted as unresolved.
            qint64 number = 0;
            TOcr::DecodeReference(list->GetItem(i)->OcrReference, number);
            const auto found = vouchers.constFind(int(number));
            // The end check must stay first, since the later conditions read through the iterator.
            if (found != vouchers.constEnd() && customers.contains(found->partnerId) &&
                !found->nummer.isEmpty() && found->due.isValid())
                ++resolved;
        }
        read.commitRetaining();
    }
    if (resolved != std::size_t(paymentCount))
        state.SkipWithError("not every payment was resolved");
    state.counters["payments"] = double(resolved);
}

BENCHMARK(BareFetchPerFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PaymentListLookups)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
