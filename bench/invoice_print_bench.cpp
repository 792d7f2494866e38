// Printing 2,000 sales invoices of five lines each through PrintInvoices into an engine that only
// counts what it is given, against a bare reference that runs the same head and line queries and
// reads every row. The history entries the print writes stay; each iteration adds 2,000 more.
// Compare the two times of one run.
#include "bench/counting_engine.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/partner_modul.h"
#include "economy/printouts/invoice_print.h"
#include "localserver/schema_tool.h"
#include "printing/engine/engine.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QStringList>

namespace {

// Times the invoice print against plain reading of the same data, both over one seeded school
// database and one economy system set up at first use. The reference walks the head rows and runs
// the line query again for each voucher. The print run replaces the report engine maker with one
// that makes counting engines, and puts the previous maker back when it is done. CountingEngine
// keeps its row count and user variables in static members, so they outlive the single engine and
// are shared by the runs.
constexpr int invoiceCount = 2000;
constexpr int customerCount = 700;

struct Books
{
    Books()
    {
        // The head query joins TUVOPA_PARTNER with an inner join, so a voucher whose partner row
        // were missing would drop out of the result.
        school.exec(QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                        "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, "
                        "SYSTEM_EKSTERN_ID, PARTNERNR, KUNDETYPE, DELETED) VALUES (600000 + :I, 1, "
                        "'DEBITOR', 600000 + :I, 600000 + :I, 'D', 0); I = I + 1; END END")
                        .arg(customerCount));
        // Line ids are five times the voucher id plus L: 700000 owns 3500000 to 3500004 and 700001
        // starts at 3500005. Quantities run from 1 to 5 at 100.00, with 25.00 VAT per line, so
        // each voucher comes to 1500.00 + 125.00 = 1625.00.
        school.exec(QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE B INTEGER; DECLARE L "
                        "INTEGER; BEGIN WHILE (I < %1) DO BEGIN B = 700000 + :I; INSERT INTO "
                        "TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, BILAGSTYPE, NUMMER, "
                        "FAKTURADATO, FORFALDSDATO, PARTNERNR, PARTNER_FORNAVN, PARTNER_EFTERNAVN, "
                        "PARTNER_ADRESSE1, PARTNER_POSTNR, DELSYSTEM, DELETED) VALUES (:B, 1, "
                        "600000 + MOD(:I, %2), 'F', 'F' || :B, DATE '2026-12-05', DATE "
                        "'2026-12-20', 600000 + MOD(:I, %2), 'Kunde', 'K' || MOD(:I, %2), 'Vej 1', "
                        "8830, 'D', 0); L = 0; WHILE (L < 5) DO BEGIN INSERT INTO "
                        "TUVOPA_BILAGSLINJE (ID, BILAGS_ID, VARENR, TEKST, ANTAL, STKPRIS, "
                        "MOMSBELOB, SEGMENT_NR, DELETED, REGNSKABS_ID) VALUES (:B * 5 + :L, :B, "
                        "'100' || :L, 'Linje ' || :L, 1 + :L, 100.00, 25.00, 1, 0, 1); L = L + 1; "
                        "END I = I + 1; END END")
                        .arg(invoiceCount)
                        .arg(customerCount));
        school.attach(dm.pFIBDatabase);
        // The shared database has to be attached before AcquireSharedDb takes it into use.
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        // A reference to the program's current user, so these values hold for everything run
        // later. Skole must be created before its Skolekode can be set.
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 280101;
        b.BrugerId = 1;
        b.UdskriftDestination = 0;
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // The system holds this database's transactions: it goes while both the database and
        // the application still stand.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
        // Possible only after Initialize has created the system.
        OkonomiSystem()->Config().UserName = QStringLiteral("bench");
        // Adds a lookup under the id POSTNR that gives the town name of a postcode; the seeded
        // vouchers carry postcode 8830.
        TDataDefinition &postnr = OkonomiSystem()->GetPartnerModul().Lookups().Add();
        postnr.SystemId = QStringLiteral("POSTNR");
        postnr.SetSelectSQL(QStringLiteral("SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN"));
        QStringList list;
        // The same 700000 to 701999 that the seeding block gives the vouchers.
        for (int i = 0; i < invoiceCount; ++i)
            list << QString::number(700000 + i);
        ids = list.join(u',');
        // Static, so setting it once here serves every counting engine made later.
        CountingEngine::userVariables.insert(QStringLiteral("@ANTALLINJERPRSIDE"),
                                             QStringLiteral("15"));
    }
    // Both databases are declared before dm and so are destroyed after it; the data module goes
    // while they still exist.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    QString ids;
};

Books &books()
{
    // Constructed once, by whichever benchmark runs first, and outside its timed loop.
    static Books b;
    return b;
}

// The head query as the print runs it (with the Nets column), then each voucher's lines, every
// value read once.
void BareInvoiceQueries(benchmark::State &state)
{
    // Must precede OkonomiSystem(), which has nothing to return until Books has been constructed.
    Books &b = books();
    TVindropOkonomiSystem &system = *OkonomiSystem();
    qint64 values = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter at the end tells the values of one run, not of
        // three.
        values = 0;
        db::DataSet heads(&system.Database(), &system.ReadTransaction());
        // The seeded numbers look like F700000, which the digits-only pattern does not match. The
        // CASE therefore gives null for each of them and the order is decided by NUMMER as text.
        heads.setSelectSQL(
            QStringLiteral(
                "SELECT B.ID, B.NUMMER, B.FAKTURADATO, B.FORFALDSDATO, B.BOGFORINGSDATO, "
                "B.BILAGSTYPE, B.PARTNERNR, B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN, "
                "B.PARTNER_ADRESSE1, B.PARTNER_ADRESSE2, B.PARTNER_POSTNR, B.PARTNER_ID, "
                "B.KREDITOR_FAKTURANR, PA.REKVISITIONSNR, (SELECT CAST(COALESCE(SUM(BL.ANTAL * "
                "BL.STKPRIS + COALESCE(BL.MOMSBELOB, 0)), 0) AS NUMERIC(18, 2)) FROM "
                "TUVOPA_BILAGSLINJE BL WHERE BL.BILAGS_ID = B.ID AND BL.DELETED = 0) AS "
                "TOTALBELOB, (SELECT FIRST 1 P.CPR FROM SP_UVO_PARTNER(:REGNSKABS_ID, "
                "B.PARTNER_ID) P) AS PARTNER_CPRNR FROM TUVOPA_BILAG B INNER JOIN "
                "TUVOPA_PARTNER PA ON PA.ID = B.PARTNER_ID AND PA.DELETED = 0 WHERE "
                "B.REGNSKABS_ID = :REGNSKABS_ID AND B.DELETED = 0 AND ") +
            UvoBuildInClause(QStringLiteral("B.ID"), b.ids, 1000) +
            QStringLiteral(
                " ORDER BY CASE WHEN B.NUMMER SIMILAR TO '[0-9]{1,18}' THEN CAST(B.NUMMER "
                "AS BIGINT) END, B.NUMMER, B.FORFALDSDATO"));
        // One call serves every place where the query names this parameter, and it must be made
        // before the open.
        heads.setParam(QStringLiteral("REGNSKABS_ID"), 1);
        heads.open();
        db::DataSet lines(&system.Database(), &system.ReadTransaction());
        // The seeded lines have no subscription, so the left joins keep them with nulls where
        // inner joins would return nothing. As all lines have segment 1, BL.ID settles their
        // order.
        lines.setSelectSQL(QStringLiteral(
            "SELECT BL.SEGMENT_NR, BL.VARENR, BL.TEKST, BL.ANTAL, BL.STKPRIS, BL.ANTAL * STKPRIS "
            "AS TOTAL, BL.MOMSBELOB FROM TUVOPA_BILAGSLINJE BL LEFT JOIN TUVOAB_ABONNEMENT ABO "
            "ON ABO.ID = BL.ABONNEMENTS_ID AND ABO.DELETED = 0 LEFT JOIN TABONNEMENT AB ON AB.ID "
            "= ABO.SYSTEM_EKSTERN_ID WHERE BL.REGNSKABS_ID = :REGNSKABS_ID AND BL.DELETED = 0 "
            "AND BL.BILAGS_ID = :BILAGS_ID ORDER BY BL.ER_TERMINSLINJE DESC, BL.SEGMENT_NR, "
            "AB.ELEV_ID DESC, BL.ID"));
        for (heads.first(); !heads.eof(); heads.next()) {
            // Each column is looked up by name and tested for null. Only non-null values count, so
            // unseeded columns such as BOGFORINGSDATO add nothing.
            for (int c = 0; c < heads.fieldCount(); ++c)
                values += heads.fieldByName(heads.fieldName(c)).isNull() ? 0 : 1;
            // Closed before the parameters change, so that the open below runs the query for this
            // voucher. The dataset and its SQL text are reused for all 2,000.
            lines.close();
            lines.setParam(QStringLiteral("REGNSKABS_ID"), 1);
            lines.setParam(QStringLiteral("BILAGS_ID"),
                           heads.fieldByName(QStringLiteral("ID")).asInteger());
            lines.open();
            for (lines.first(); !lines.eof(); lines.next())
                for (int c = 0; c < lines.fieldCount(); ++c)
                    values += lines.fieldByName(lines.fieldName(c)).isNull() ? 0 : 1;
        }
        // Marks the count as used, so the compiler cannot drop the reading.
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void PrintInvoicesIntoCountingEngine(benchmark::State &state)
{
    Books &b = books();
    // Swapped before the loop, so the change itself is not timed. The lambda makes a new engine at
    // each call.
    const report::EngineMaker previous =
        report::setEngineMaker([] { return std::make_unique<CountingEngine>(); });
    for (auto _ : state) {
        // The counter is static and would otherwise add up over the iterations; the figure
        // reported is that of the last print.
        CountingEngine::rows = 0;
        PrintInvoices(nullptr, b.ids, nullptr, false);
        benchmark::DoNotOptimize(CountingEngine::rows);
    }
    // Without this, any later report in the same process would also be sent to a counting engine.
    report::setEngineMaker(previous);
    state.counters["rows"] = double(CountingEngine::rows);
}

// Three fixed iterations also limit the history the print leaves behind to 6,000 entries.
BENCHMARK(BareInvoiceQueries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintInvoicesIntoCountingEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
