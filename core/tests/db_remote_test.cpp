/*
 * Drives the database layer through real TCP connections to a Firebird server: creating a database
 * and storing text, a refused login, and a server that disappears mid-session. The first two tests
 * connect to the private test server, while the last starts and stops a server of its own, so the
 * private one keeps running.
 */
#include "core/db/query.h"
#include "localserver/firebird_server.h"
#include "tests/support/private_server.h"
#include "tests/support/temp_dir.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QStringList sysdba(const QString &password)
{
    return {"user_name=SYSDBA", "password=" + password, "lc_ctype=ISO8859_1"};
}

TEST(RemoteDatabase, CreatesQueriesAndRoundTripsDanishTextOverTcp)
{
    tests::TempDir dir;
    db::Database d;
    d.setDatabaseName(tests::privateServerConnection(dir.file("remote.fdb")));
    d.setParams(sysdba(tests::privateServerPassword()));
    d.create(false);
    db::Transaction tr(d);
    db::Query(d, tr, "CREATE TABLE TBY (NAVN VARCHAR(30))").execQuery();
    // Firebird lets a new table be used only after its DDL is committed, so this must come before
    // the INSERT. The same tr then serves the next statements.
    tr.commit();
    db::Query insert(d, tr, "INSERT INTO TBY (NAVN) VALUES (:NAVN)");
    insert.setParam("NAVN", QString::fromUtf8("Nørre Åby"));
    insert.execQuery();
    tr.commit();

    // The server's own monitoring row for this attachment names the protocol. Comparing three
    // characters accepts both TCPv4 and TCPv6.
    db::Query q(d, tr, "SELECT NAVN, MON$REMOTE_PROTOCOL AS PROTOKOL FROM TBY, MON$ATTACHMENTS "
                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.execQuery();
    EXPECT_EQ(q.fieldByName("NAVN").asString(), QString::fromUtf8("Nørre Åby"));
    EXPECT_EQ(q.fieldByName("PROTOKOL").asString().left(3), "TCP");
    tr.commit();
    d.drop();
}

TEST(RemoteDatabase, AWrongPasswordIsRefusedWithTheEngineText)
{
    tests::TempDir dir;
    db::Database d;
    d.setDatabaseName(tests::privateServerConnection(dir.file("nope.fdb")));
    d.setParams(sysdba(tests::privateServerPassword() + "x"));
    try {
        d.create(false);
        FAIL();
    } catch (const EDBException &e) {
        EXPECT_TRUE(e.Message.contains("password")) << e.Message.toStdString();
        EXPECT_FALSE(d.connected());
    }
}

TEST(RemoteDatabase, ALostServerIsReportedAsALostConnection)
{
    tests::TempDir root, dir;
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    local::FirebirdServer server({root.file("root"), 0, password});
    server.start();

    db::Database d;
    d.setDatabaseName(server.connectionText(dir.file("lost.fdb")));
    d.setParams(sysdba(password));
    d.create(false);
    int lost = 0;
    d.setOnLostConnect([&](db::Database &) { ++lost; });
    EXPECT_TRUE(d.ping());

    server.stop();
    db::Transaction tr(d, db::Transaction::readParams);
    try {
        // Nothing is sent between stop() and here, so this query is what discovers the loss. The
        // callback must have run once by the time the exception is caught.
        db::Query(d, tr, "SELECT 1 FROM RDB$DATABASE").execQuery();
        FAIL();
    } catch (const EDBException &e) {
        EXPECT_TRUE(e.isLostConnection()) << e.Message.toStdString();
    }
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(d.ping());
    d.disconnect(); // a lost link still detaches cleanly on our side
    EXPECT_FALSE(d.connected());
}

} // namespace
