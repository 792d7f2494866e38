/*
 * Checks how TVindropConnect turns an authentication ticket into a local tunnel and a database
 * connection through it. StartTunnel picks a free local port, reports it through OnPortChosen and
 * writes it into the Database text; Connect starts the tunnel too and then opens the given
 * database. The tests work without a relay, so they cover port choice, text handling and the
 * failure path.
 */
#include "core/db/database.h"
#include "core/relay/vindrop_connect.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <QHostAddress>
#include <QTcpServer>
#include <vector>

namespace {

// A filled ticket whose values the tests look for again in the connection, the tunnel and the
// database text; tests change single fields before use.
TAuthenticationTicket ticket()
{
    TAuthenticationTicket t;
    t.VersionMajor = 5;
    t.VersionMinor = 2;
    t.VersionRelease = 1234;
    t.ServerKey = "key";
    t.ClientProxyHost = "127.0.0.1";
    t.ClientProxyPort = 4050;
    t.Database = "localhost:skole";
    t.DatabaseParams = "user_name=SYSDBA;password=pw;lc_ctype=ISO8859_1";
    t.LicensId = 812;
    return t;
}

} // namespace

TEST(VindropConnect, TakesItsFieldsFromTheTicket)
{
    for (const bool inHouse : {false, true}) {
        TAuthenticationTicket t = ticket();
        t.InHouseAccess = inHouse;
        TVindropConnect connect(t);
        // In-house access is expressed as the number 28 in Access, other access as 0.
        EXPECT_EQ(connect.Access, inHouse ? 28 : 0);
        EXPECT_EQ(connect.UnitId, 812);
        EXPECT_EQ(connect.ClientProxyPort, 4050);
        EXPECT_EQ(connect.VersionRelease, 1234);
        EXPECT_EQ(connect.Database, "localhost:skole");
        // Constructing the object only copies fields; the tunnel stays inactive until StartTunnel
        // or Connect.
        EXPECT_FALSE(connect.Tunnel->IsActive());
    }
}

TEST(VindropConnect, StartTunnelSkipsTakenPortsAndPutsThePortInTheDatabaseText)
{
    // Other programs on 3071 and 3072. A port another process holds may be freed again at any
    // moment (tests run side by side), so only the ports held here are sure to be taken.
    std::vector<std::unique_ptr<QTcpServer>> blockers;
    bool bothHeld = true;
    for (quint16 port : {3071, 3072}) {
        blockers.push_back(std::make_unique<QTcpServer>());
        // listen comes first in the expression, so the second port is tried even when the first
        // could not be held.
        bothHeld = blockers.back()->listen(QHostAddress::LocalHost, port) && bothHeld;
    }
    TVindropConnect connect(ticket());
    quint16 chosenPort = 0;
    QString chosenDatabase;
    connect.OnPortChosen = [&](quint16 port, const QString &database) {
        chosenPort = port;
        chosenDatabase = database;
    };
    ASSERT_TRUE(connect.StartTunnel());
    const quint16 port = connect.Tunnel->GetLocalPort();
    if (bothHeld) {
        // Holds only when this test has both ports; if another process had one, it might have
        // freed it before StartTunnel looked.
        EXPECT_GE(port, 3073);
    }
    for (const auto &blocker : blockers) {
        if (blocker->isListening()) {
            EXPECT_NE(port, blocker->serverPort());
        }
    }
    EXPECT_TRUE(connect.Tunnel->IsActive());
    // The port goes between host and path: with port 3073, "localhost:skole" becomes
    // "localhost/3073:skole".
    EXPECT_EQ(connect.Database, QString("localhost/%1:skole").arg(port));
    EXPECT_EQ(chosenPort, port);
    EXPECT_EQ(chosenDatabase, connect.Database);
    // The far side of the tunnel comes from the proxy fields of the ticket, not from the host in
    // the database text.
    EXPECT_EQ(connect.Tunnel->GetRemoteHost(), "127.0.0.1");
    EXPECT_EQ(connect.Tunnel->GetRemotePort(), 4050);
    EXPECT_EQ(connect.Tunnel->Passphrase(), "key");
    EXPECT_TRUE(connect.Tunnel->ClientMode());

    // Starting again replaces the port rather than adding a second one; a new text is taken whole.
    blockers.clear();
    ASSERT_TRUE(connect.StartTunnel());
    EXPECT_EQ(connect.Database, QString("localhost/%1:skole").arg(connect.Tunnel->GetLocalPort()));
    connect.Database = "db.example:/data/andenskole.fdb";
    ASSERT_TRUE(connect.StartTunnel());
    EXPECT_EQ(connect.Database,
              QString("db.example/%1:/data/andenskole.fdb").arg(connect.Tunnel->GetLocalPort()));
}

TEST(VindropConnect, DatabaseParamsGiveOneLinePerPart)
{
    // Parts end at a semicolon or a space, and empty parts vanish. Quotes around a part keep its
    // spaces, and a doubled quote inside stands for one, so "password=say ""hi""" gives
    // password=say "hi".
    const struct
    {
        QString params;
        QStringList lines;
    } cases[] = {
        {"user_name=SYSDBA;password=pw;lc_ctype=ISO8859_1",
         {"user_name=SYSDBA", "password=pw", "lc_ctype=ISO8859_1"}},
        {" user_name=A ;  password=B;", {"user_name=A", "password=B"}},
        {"user_name=A password=B", {"user_name=A", "password=B"}},
        {"\"password=a b\";lc_ctype=NONE", {"password=a b", "lc_ctype=NONE"}},
        {"\"password=say \"\"hi\"\"\"", {"password=say \"hi\""}},
        {"a=1;;b=2", {"a=1", "b=2"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatabaseParamLines(c.params), c.lines) << c.params.toStdString();
}

TEST(VindropConnect, ADatabaseThatDoesNotOpenRaisesTheConnectText)
{
    // The system hands out a free port, and the end of the block closes the probe, so that nothing
    // of this test listens there any more.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    TAuthenticationTicket t = ticket();
    t.ClientProxyPort = closedPort; // no relay there
    t.Database = "127.0.0.1:/nowhere/skole.fdb";
    TVindropConnect connect(t);
    db::Database database;
    try {
        connect.Connect(database);
        FAIL() << "connected without a relay";
    } catch (const TtcException &e) {
        EXPECT_TRUE(e.Message().startsWith(
            "Der kunne ikke forbindes til databasen. Kontroller din internetforbindelse \r\r"))
            << e.Message().toStdString();
        // The fixed text is 77 characters long with its two carriage returns, so a size above 80
        // shows that more follows.
        EXPECT_GT(e.Message().size(), 80); // the engine's own text follows
    }
    EXPECT_FALSE(database.connected());
    // The tunnel listens locally and remains active although the database behind it could not be
    // opened.
    EXPECT_TRUE(connect.Tunnel->IsActive());
}

TEST(VindropConnect, ConnectOnAConnectedDatabaseRestartsTheTunnelAndGivesFalse)
{
    tests::TestDatabase school;
    db::Database &database = school.database();
    ASSERT_TRUE(database.connected());
    const QString name = database.databaseName();

    TVindropConnect connect(ticket());
    // False tells the caller that nothing was opened: the port goes into connect.Database, while
    // the open database keeps its name and its connection.
    EXPECT_FALSE(connect.Connect(database));
    EXPECT_TRUE(connect.Tunnel->IsActive());
    EXPECT_EQ(connect.Database, QString("localhost/%1:skole").arg(connect.Tunnel->GetLocalPort()));
    EXPECT_EQ(database.databaseName(), name);
    EXPECT_TRUE(database.connected());
}
