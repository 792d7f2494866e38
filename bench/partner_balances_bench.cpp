// The balances per partner on a collective account at a date for 2,000 payers with 40,000
// postings, against the bare grouped sum of the same postings per partner. Compare the two
// times of one run.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QString>

namespace {

constexpr int partnerCount = 2000;
constexpr int postingsPerPartner = 20;
constexpr int konto = 97900;

struct Books
{
    Books()
    {
        school.exec("INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, "
                    "KONTOTYPE_ID, DELETED) VALUES (97900, 1, 9790, 'Samledebitorer', 1, 0)");
        // Payers of the school side, each a customer with twenty postings over the year: an
        // invoice with its due date, then a payment without one, in turn.
        school.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; BEGIN "
                "WHILE (I < %1) DO BEGIN "
                "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (500000 + :I, 'Forælder', "
                "'F' || :I); "
                "INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER) VALUES (500000 + :I, 86001, 1); "
                "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, DELETED) VALUES (600000 + :I, 1, 'ZOPBETALER', 500000 + :I, "
                "600000 + :I, 0); "
                "J = 0; WHILE (J < %2) DO BEGIN "
                "INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, BELOB, "
                "BILAGSNR, DATO, FORFALDSDATO, DELETED) VALUES (1000000 + :I * %2 + :J, 1, %3, "
                "600000 + :I, IIF(MOD(:J, 2) = 0, 1234.50, -1000.25), 'B', "
                "DATEADD(:J * 17 DAY TO DATE '2026-01-01'), IIF(MOD(:J, 2) = 0, "
                "DATEADD(:J * 17 + 14 DAY TO DATE '2026-01-01'), NULL), 0); "
                "J = J + 1; END I = I + 1; END END")
                .arg(partnerCount)
                .arg(postingsPerPartner)
                .arg(konto));
        school.exec("SET STATISTICS INDEX IX_TUVOFI_POSTERING_KONTO");
        school.attach(database);
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    db::Database database;
};

Books &books()
{
    static Books b;
    return b;
}

// Every row fetched and every column read, as a list reads them.
void fetchAll(benchmark::State &state, const QString &sql)
{
    Books &b = books();
    db::Transaction tr(b.database);
    tr.start();
    db::Query q(b.database, tr, sql);
    int rows = 0;
    for (auto _ : state) {
        q.setParam(QStringLiteral("KONTO"), konto);
        q.setParam(QStringLiteral("TIL"), QDate(2026, 10, 31));
        rows = 0;
        for (q.execQuery(); !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i)
                benchmark::DoNotOptimize(q.field(i).isNull());
            ++rows;
        }
        q.close();
    }
    state.counters["rows"] = rows;
}

void BareGroupedSum(benchmark::State &state)
{
    fetchAll(state, QStringLiteral("SELECT PO.PARTNER_ID, SUM(PO.BELOB) FROM TUVOFI_POSTERING PO "
                                   "WHERE PO.REGNSKABS_ID = 1 AND PO.KONTO_ID = :KONTO "
                                   "AND PO.DELETED = 0 AND PO.DATO <= :TIL "
                                   "GROUP BY PO.PARTNER_ID"));
}

void PartnerBalances(benchmark::State &state)
{
    fetchAll(state, QStringLiteral("SELECT * FROM UVO_POSTERING_SALDOER(1, :KONTO, NULL, :TIL)"));
}

BENCHMARK(BareGroupedSum)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PartnerBalances)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
