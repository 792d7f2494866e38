/*
 * Builds a one-table database on the private test server, makes the ticket that leads to it
 * through a relay, and reads its rows back value by value. The same login parameters serve both
 * roads: as a list for the direct connection and joined with semicolons in the ticket.
 */
#include "bench/wide_rows.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "tests/support/private_server.h"
#include <benchmark/benchmark.h>

namespace bench {

QStringList privateServerParams()
{
    return {"user_name=SYSDBA", "password=" + tests::privateServerPassword(),
            "lc_ctype=ISO8859_1"};
}

void createWideRowsDatabase(const QString &path, const QString &table, int rows)
{
    db::Database d;
    d.setDatabaseName(tests::privateServerConnection(path));
    d.setParams(privateServerParams());
    d.create(false);
    db::Transaction tr(d);
    db::Query(d, tr,
              QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, FORNAVN "
                             "VARCHAR(30), EFTERNAVN VARCHAR(40), ADRESSE VARCHAR(60), POSTNR "
                             "INTEGER, BY_NAVN VARCHAR(30), FOEDT DATE, BELOB NUMERIC(18,2), "
                             "KLASSE CHAR(4), AKTIV SMALLINT)")
                  .arg(table))
        .execQuery();
    // Firebird makes a new table usable only once the transaction that created it has committed,
    // so the fill has to come after this.
    tr.commit();
    db::Query fill(d, tr,
                   QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) "
                                  "DO BEGIN INSERT INTO %2 VALUES (:I, 'Søren' || :I, "
                                  "'Æbelgård-Nielsen', 'Skolevej ' || :I, 8000 + MOD(:I, 900), "
                                  "'Århus', DATEADD(:I DAY TO DATE '1990-01-01'), :I * 1.25, "
                                  "'7B', 1); I = I + 1; END END")
                       .arg(rows)
                       .arg(table));
    // The colons in the block mark its own variable I, not parameters to be bound, so the parsing
    // for parameters is turned off before the statement runs.
    fill.setParamCheck(false);
    fill.execQuery();
    tr.commit();
}

TAuthenticationTicket relayTicket(const QString &key, quint16 relayPort, const QString &path)
{
    TAuthenticationTicket t;
    t.ServerKey = key;
    t.ClientProxyHost = "127.0.0.1";
    t.ClientProxyPort = relayPort;
    t.Database = "127.0.0.1:" + path;
    t.DatabaseParams = privateServerParams().join(';');
    return t;
}

int fetchEveryValue(db::Database &d, const char *select)
{
    db::Transaction tr(d, db::Transaction::readParams);
    db::Query q(d, tr, select);
    q.execQuery();
    int rows = 0;
    for (; !q.eof(); q.next()) {
        // Handing each field to DoNotOptimize keeps the compiler from dropping reads whose results
        // are not used.
        for (int i = 0; i < q.fieldCount(); ++i)
            benchmark::DoNotOptimize(q.field(i));
        ++rows;
    }
    tr.commit();
    return rows;
}

} // namespace bench
