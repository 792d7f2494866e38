// The periodisation run over ten months (August to May) for 400 payers with one school-fee
// subscription each, against the bare posting of the same 12,000 prepared lines through the
// posting wrapper. Each iteration's writes are rolled back. Compare the two times of one run.
#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/dm/dm.h"
#include "economy/core/bogfoer_wrapper.h"
#include "economy/core/kalender.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/periodisering.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>

namespace {

constexpr int payerCount = 400;
const QDate runDay(2027, 6, 15); // August to May have ended

struct Books
{
    Books()
    {
        school.exec(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                           "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (500000 + :I, "
                           "'Elev', 'E' || :I); INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, "
                           "SYSTEM_ID, SYSTEM_EKSTERN_ID, PARTNERNR, DELETED) VALUES (600000 + :I, "
                           "1, 'ZOPBETALER', 600000 + :I, 600000 + :I, 0); INSERT INTO TABONNEMENT "
                           "(ID, ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, STARTDATO, DELETED, "
                           "SKOLE_ID) VALUES (700000 + :I, 500000 + :I, 86205, 600000 + :I, DATE "
                           "'2026-08-01', 0, 3102); I = I + 1; END END")
                .arg(payerCount));
        // A school's accounting year from August, so every month posts on its own last day.
        school.exec("UPDATE TUVOFI_REGNSKAB SET POSTERINGSDATO = DATE '2026-08-01', "
                    "START_REGNSKABSAAR = DATE '2026-08-01', SLUT_REGNSKABSAAR = DATE "
                    "'2027-07-31' WHERE ID = 1");
        // Only the bench's payers.
        school.exec("UPDATE TABONNEMENT SET DELETED = 1 WHERE ID < 700000");
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 3, 1);
        // The system holds this database's transactions and its windows: it goes while both
        // the database and the application still stand.
        qAddPostRoutine([] { FreeOkonomiSystem(); });
        OkonomiSystem()->Config().SkoleId = 3102;
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

Books &books()
{
    static Books b;
    return b;
}

void PeriodisationRun(benchmark::State &state)
{
    Books &b = books();
    db::Database &database = OkonomiSystem()->Database();
    TKalender kalender(database, OkonomiSystem()->ReadTransaction(), 3102);
    kalender.Aabn();
    kalender.Skoleaar = 2026;
    std::size_t lines = 0;
    for (auto _ : state) {
        db::Transaction tr(database);
        tr.start();
        TPeriodisering run(OkonomiSystem()->Config(), database, tr, kalender);
        run.Today = runDay;
        run.Initialiser();
        run.KoerPeriodisering();
        lines = run.Grundlag.size() * 3;
        tr.rollback();
    }
    (void)b;
    state.counters["lines"] = double(lines);
}

void BareWrapperPosting(benchmark::State &state)
{
    books();
    db::Database &database = OkonomiSystem()->Database();
    const TUvoConfig &c = OkonomiSystem()->Config();
    for (auto _ : state) {
        db::Transaction tr(database);
        tr.start();
        TBogfoerWrapper w(tr);
        for (int month = 0; month < 10; ++month) {
            const QString bilag = QString::number(9000 + month);
            const QDate dato = MaanedSlutDato(2026, month < 5 ? month + 8 : month - 4);
            for (int i = 0; i < payerCount; ++i) {
                w.AddLine(bilag, QStringLiteral("Skolepenge periodisering for X"), dato,
                          db::Decimal(-860000, 2), c.PERIOD_SKOLEPENGE_KONTO_ID, 600000 + i);
                w.AddLine(bilag, QStringLiteral("Tilskud periodisering for X"), dato,
                          db::Decimal(500000, 2), c.PERIOD_TILSKUD_KONTO_ID, 600000 + i);
                w.AddLine(bilag, QStringLiteral("Ialt periodisering for X"), dato,
                          db::Decimal(360000, 2), c.PERIOD_UDLIGN_KONTO_ID, 600000 + i);
            }
        }
        w.Post();
        tr.rollback();
    }
    state.counters["lines"] = 10.0 * payerCount * 3;
}

BENCHMARK(BareWrapperPosting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeriodisationRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
