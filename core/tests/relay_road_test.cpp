// The whole road of a database connection: Firebird client -> tunnel -> far end -> private server.
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/net/authentication.h"
#include "core/relay/vindrop_connect.h"
#include "localserver/relay_far_end.h"
#include "localserver/ticket_service.h"
#include "tests/support/private_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QMutex>

namespace {

// Shared by the tunnel and the far end. The letters outside ASCII make both sides agree on how the
// text becomes key bytes.
const QString kRelayKey = QStringLiteral("lokal-relæ-nøgle");

// Gives each test a school database, a far end that forwards to the private server, and a list of
// the errors the far end reports. The tests themselves make the near end, a TVindropConnect built
// from ticket().
class RelayRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before start(), so that an error during or right after the start is recorded too.
        // The handler appends under the lock because errors() reads the same list.
        farEnd.setOnError([this](const QString &text) {
            QMutexLocker locker(&lock);
            farEndErrors << text;
        });
        // Port 0 lets the far end choose a free port; ticket() reads it back with farEnd.port()
        // and so is of use only after this call.
        farEnd.start({0, "127.0.0.1", tests::privateServerPort(), kRelayKey});
    }

    // What the ticket service hands out for the school database.
    TAuthenticationTicket ticket() const
    {
        TAuthenticationTicket t;
        t.ServerKey = kRelayKey;
        t.ClientProxyHost = "127.0.0.1";
        t.ClientProxyPort = farEnd.port();
        // Host and path without a port; StartTunnel adds the local tunnel port, which keeps the
        // client from going straight to the server.
        t.Database = "127.0.0.1:" + school.path();
        t.DatabaseParams =
            "user_name=SYSDBA;password=" + tests::privateServerPassword() + ";lc_ctype=ISO8859_1";
        t.LicensId = 4711;
        return t;
    }

    QStringList errors()
    {
        // The list is copied while the lock is held, so the caller can examine it without holding
        // the lock.
        QMutexLocker locker(&lock);
        return farEndErrors;
    }

    tests::TestDatabase school;
    local::RelayFarEnd farEnd;
    QMutex lock;
    QStringList farEndErrors;
};

// Asks the server how it sees this attachment, in a short transaction of its own. The callers
// compare three characters, so TCPv4 and TCPv6 both pass.
QString remoteProtocol(db::Database &database)
{
    db::Transaction tr(database, db::Transaction::readParams);
    db::Query q(database, tr,
                "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.execQuery();
    return q.field(0).asString();
}

} // namespace

TEST_F(RelayRoad, ConnectOpensTheSchoolDatabaseThroughTunnelAndFarEnd)
{
    TVindropConnect connect(ticket());
    quint16 chosenPort = 0;
    connect.OnPortChosen = [&](quint16 port, const QString &) { chosenPort = port; };
    db::Database database;
    db::Transaction read(database, db::Transaction::readParams);
    // Set before Connect, which is expected to leave the default transaction started, as the check
    // of read.active() shows.
    database.setDefaultTransaction(&read);

    ASSERT_TRUE(connect.Connect(database));
    EXPECT_TRUE(database.connected());
    EXPECT_TRUE(read.active());
    // The search for a free local port begins at 3071; the exact port depends on what else runs on
    // the machine.
    EXPECT_GE(chosenPort, 3071);
    EXPECT_EQ(database.databaseName(),
              QString("127.0.0.1/%1:%2").arg(chosenPort).arg(school.path()));
    EXPECT_EQ(remoteProtocol(database).left(3), "TCP");

    // Danish text both ways, and an answer of many frames.
    db::Transaction write(database);
    // The new table is committed before the insert uses it, as Firebird makes a table available to
    // later statements only after the commit.
    db::Query(database, write, "CREATE TABLE TBY (ID INTEGER, NAVN VARCHAR(40))").execQuery();
    write.commit();
    db::Query insert(database, write,
                     "EXECUTE BLOCK (NAVN VARCHAR(40) = :NAVN) AS DECLARE I INTEGER = 0; BEGIN "
                     "WHILE (I < 5000) DO BEGIN INSERT INTO TBY VALUES (:I, :NAVN || :I); "
                     "I = I + 1; END END");
    // The trailing space is wanted: the block appends the number, which gives "Nørre Åby 0" up to
    // "Nørre Åby 4999".
    insert.setParam("NAVN", QString::fromUtf8("Nørre Åby "));
    insert.execQuery();
    write.commit();

    // This transaction has been active since Connect, before the table existed, so the read
    // depends on readParams letting it see what others commit later.
    db::Query rows(database, read, "SELECT ID, NAVN FROM TBY ORDER BY ID");
    rows.execQuery();
    int count = 0;
    bool inOrder = true;
    while (!rows.eof()) {
        // Each row is compared with the running count, so a lost, doubled or displaced row turns
        // inOrder false for good; row 17 must read "Nørre Åby 17".
        inOrder = inOrder && rows.field(0).asInteger() == count &&
                  rows.field(1).asString() == QString::fromUtf8("Nørre Åby %1").arg(count);
        ++count;
        rows.next();
    }
    EXPECT_EQ(count, 5000);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(errors(), QStringList());
}

TEST_F(RelayRoad, ASecondSimultaneousConnectionIsClosedWhileTheFirstKeepsWorking)
{
    TVindropConnect connect(ticket());
    db::Database first;
    ASSERT_TRUE(connect.Connect(first));

    db::Database second;
    // Connect has already put the tunnel port into this text, so the second database goes to the
    // same tunnel as the first.
    second.setDatabaseName(connect.Database);
    second.setParams(DatabaseParamLines(connect.DatabaseParams));
    // Opened directly and not through TVindropConnect, so the engine's own EDBException arrives
    // here and not the TtcException with the connect text.
    EXPECT_THROW(second.connect(), EDBException);
    EXPECT_FALSE(second.connected());

    // Asked only after the refusal, to show that turning the second client away left the first
    // attachment alone.
    EXPECT_EQ(remoteProtocol(first).left(3), "TCP");
    EXPECT_TRUE(first.ping());
}

TEST_F(RelayRoad, AWrongKeyIsDroppedByTheFarEndAndReportedAsTheConnectText)
{
    TAuthenticationTicket t = ticket();
    // Only the client's copy of the key changes; the far end was started with kRelayKey and cannot
    // make sense of what arrives.
    t.ServerKey = "forkert nøgle";
    TVindropConnect connect(t);
    db::Database database;
    try {
        connect.Connect(database);
        FAIL() << "connected with a wrong key";
    } catch (const TtcException &e) {
        EXPECT_TRUE(e.Message().startsWith("Der kunne ikke forbindes til databasen. Kontroller din "
                                           "internetforbindelse \r\r"))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(database.connected());
    EXPECT_FALSE(errors().isEmpty());

    // The far end keeps serving.
    TVindropConnect right(ticket());
    db::Database other;
    // A new tunnel with the right key to the same far end, which must have survived the bytes it
    // could not read.
    ASSERT_TRUE(right.Connect(other));
    EXPECT_TRUE(other.ping());
}

TEST_F(RelayRoad, AReconnectThroughTheSameTunnelIsServed)
{
    TVindropConnect connect(ticket());
    db::Database database;
    ASSERT_TRUE(connect.Connect(database));
    // Only the database is closed and opened; connect.Connect is not called again, so tunnel and
    // port stay the same. A second client is refused while the first is attached, but a new one
    // must be served once the first has gone.
    for (int round = 0; round < 5; ++round) {
        database.disconnect();
        database.connect();
        EXPECT_TRUE(database.ping()) << "round " << round;
    }
}

TEST_F(RelayRoad, ATicketFromTheLocalServiceOpensTheSchoolDatabase)
{
    tests::TempSettings temp;
    tests::TempDir dir;
    // The accounts live in a database of their own with the shared schema, apart from the school
    // database that the ticket leads to.
    tests::TestDatabase users{local::SchemaKind::Shared};
    const QString password = QStringLiteral("Sommer2026ab");
    // User 7 belongs to unit 417, and that number has to come out as UnitId after the login. The
    // password is stored as SelfKeyedRc4 of itself, here and in the history below.
    users.exec(
        QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV, "
                       "DELETED) VALUES (7, 417, 'mette', '%1', 1, 1, 0)")
            .arg(SelfKeyedRc4(password)));
    // The password history gets an open entry with no end date. Subtracting 10 from a Firebird
    // timestamp means ten days, so the entry began well before the login.
    users.exec(QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO, SLUTDATO) "
                              "VALUES (7, '%1', CURRENT_TIMESTAMP - 10, NULL)")
                   .arg(SelfKeyedRc4(password)));

    local::TicketServiceSettings settings;
    settings.certificateFile = dir.file("ticket-cert.pem");
    settings.keyFile = dir.file("ticket-key.pem");
    settings.usersDatabase = users.path();
    settings.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
    // The service hands out the port and the key of this fixture's far end, which is why the
    // connection made from its ticket gets through.
    settings.relayPort = farEnd.port();
    settings.relayKey = kRelayKey;
    const TAuthenticationTicket expected = ticket();
    settings.mainDatabase = {expected.Database, expected.DatabaseParams};
    // The user's own login is made on the server and registered in the database it opens.
    settings.securityDatabase = tests::privateServerConnection("security.db");
    settings.securityDatabaseParams = tests::privateServerLoginParams(local::servicesLogin);
    settings.schoolDatabase = tests::privateServerConnection(school.path());
    settings.schoolDatabaseParams = tests::privateServerLoginParams(local::servicesLogin);
    local::TicketService service(settings);
    service.start();
    // The client has to accept the certificate the service presents, so the service's own
    // certificate file is named as trusted before Authenticate is called.
    temp.registry()->setValue("TRUSTEDCAFILE", settings.certificateFile);

    TAuthenticationZopLogin login;
    login.AuthHost = service.host();
    login.LogHttps = false;
    login.UserName = "mette";
    login.Password = password;
    // Nothing is filled in by hand here: host, port, key and database text come from the ticket
    // that the service returned.
    TVindropConnect connect(login.Authenticate(QString()));
    EXPECT_EQ(connect.UnitId, 417);
    db::Database database;
    ASSERT_TRUE(connect.Connect(database));
    EXPECT_EQ(remoteProtocol(database).left(3), "TCP");
    db::Transaction read(database, db::Transaction::readParams);
    db::Query who(
        database, read,
        "SELECT CURRENT_USER, CURRENT_ROLE, (SELECT BRUGERID FROM SP_ZOP_AKTUEL_BRUGER(1)) "
        "FROM RDB$DATABASE");
    who.execQuery();
    // The attachment runs under a login made for user 7 and not under SYSDBA. The values are
    // trimmed because they may be padded with spaces.
    EXPECT_EQ(who.field(0).asString().trimmed(), "ZOP_BRUGER_7");
    EXPECT_EQ(who.field(1).asString().trimmed(), "ZOP_KLIENT");
    // The procedure finds the way back from the database login to the account number, which proves
    // that the login was registered in the school database.
    EXPECT_EQ(who.field(2).asInteger(), 7);
}

// The protocol is compressed under its own cipher, so the relay's frames carry shrunk bytes;
// the client asks on every attachment and the server allows it.
TEST_F(RelayRoad, EveryAttachmentIsWireCompressedUnlessTurnedOff)
{
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "turned off");
        TVindropConnect connect(ticket());
        db::Database database;
        // Compression is agreed while attaching, so the wish has to be set before Connect.
        database.setWireCompression(asked);
        ASSERT_TRUE(connect.Connect(database));
        EXPECT_EQ(database.wireCompressed(), asked);
        EXPECT_EQ(remoteProtocol(database).left(3), "TCP");
        database.disconnect();
        // The flag describes the current attachment and falls back to false once that is closed,
        // even if compression was asked for.
        EXPECT_FALSE(database.wireCompressed());
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}
