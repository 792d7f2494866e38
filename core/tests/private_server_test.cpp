/*
 * Runs SQL scripts through isql against Firebird servers started for the tests, and checks who may
 * log in, where they listen and how starting and stopping behave. Most tests build a CREATE
 * DATABASE statement with createDatabaseScript, pass it to runIsql and judge by the exit code and
 * the output. The first three use the server reached through the tests:: helpers; the
 * FirebirdServer tests construct their own instances on temporary roots, where start() has to come
 * before a connection can succeed. Database files lie in temporary directories under names of
 * their own, so a CREATE does not meet an existing file.
 */
#include "localserver/firebird_root.h"
#include "localserver/firebird_server.h"
#include "tests/support/private_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both values go through sqlQuoted, so a quote inside a password stays part of the literal. isql
// stays attached to the database it has just created, so statements appended to this script run
// there.
QString createDatabaseScript(const QString &connection, const QString &password)
{
    return "CREATE DATABASE " + local::sqlQuoted(connection) + " USER 'SYSDBA' PASSWORD " +
           local::sqlQuoted(password) + " DEFAULT CHARACTER SET ISO8859_1;\n";
}

} // namespace

TEST(PrivateServer, CreatesAndQueriesADatabaseOverTcp)
{
    tests::TempDir dir;
    const QString file = dir.file("x.fdb");
    const QString connection = tests::privateServerConnection(file);
    // The host/port prefix makes the client go over TCP to this very server; a bare path could be
    // opened without one.
    ASSERT_TRUE(connection.startsWith(QString("127.0.0.1/%1:").arg(tests::privateServerPort())));

    // CURRENT_CONNECTION narrows the monitoring table to the attachment that CREATE DATABASE left
    // open, so the protocol and address read are those of this very script.
    const local::IsqlResult result =
        local::runIsql(createDatabaseScript(connection, tests::privateServerPassword()) +
                       "SELECT MON$REMOTE_PROTOCOL, MON$REMOTE_ADDRESS FROM MON$ATTACHMENTS"
                       " WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION;\n"
                       "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE;\n");
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    // The statement ran in the server, reached over TCP on the loopback address.
    EXPECT_TRUE(result.output.contains("TCPv4")) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("127.0.0.1")) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("ISO8859_1")) << result.output.toStdString();
}

TEST(PrivateServer, RefusesAWrongPasswordAndAnotherUser)
{
    tests::TempDir dir;
    const QString file = dir.file("y.fdb");
    const QString connection = tests::privateServerConnection(file);
    // The database has to exist before the refusals are tried, or a CONNECT could fail for want of
    // a file instead of a bad login.
    ASSERT_EQ(
        local::runIsql(createDatabaseScript(connection, tests::privateServerPassword())).exitCode,
        0);

    // Three wrong passwords for a known user (one character too many, Firebird's traditional
    // default, none) and the right password under an unknown user.
    const struct
    {
        QString user;
        QString password;
    } cases[] = {
        {"SYSDBA", tests::privateServerPassword() + "x"},
        {"SYSDBA", "masterkey"},
        {"SYSDBA", ""},
        {"NOBODY", tests::privateServerPassword()},
    };
    for (const auto &c : cases) {
        const local::IsqlResult result = local::runIsql(
            "CONNECT " + local::sqlQuoted(connection) + " USER " + local::sqlQuoted(c.user) +
            " PASSWORD " + local::sqlQuoted(c.password) + ";\nSELECT 1 FROM RDB$DATABASE;\n");
        EXPECT_NE(result.exitCode, 0) << c.user.toStdString();
        // A non-zero exit code alone would also fit an unreachable server; the word in the message
        // ties the failure to the login.
        EXPECT_TRUE(result.output.contains("password")) << result.output.toStdString();
    }
}

TEST(PrivateServer, ListensOnTheLoopbackAddressOnly)
{
    const quint16 port = tests::privateServerPort();
    ifaddrs *addresses = nullptr;
    ASSERT_EQ(getifaddrs(&addresses), 0);
    int checked = 0;
    for (ifaddrs *a = addresses; a; a = a->ifa_next) {
        // getifaddrs lists interfaces without an address too, with a null pointer, and the cast
        // below fits IPv4 entries only.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        // Worked on as a copy, so that setting the port leaves the list owned by getifaddrs
        // unchanged.
        sockaddr_in address = *reinterpret_cast<sockaddr_in *>(a->ifa_addr);
        if (ntohl(address.sin_addr.s_addr) >> 24 == 127)
            continue;
        address.sin_port = htons(port);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0)
            << "the server answers on " << inet_ntoa(address.sin_addr);
        close(fd);
        ++checked;
    }
    freeifaddrs(addresses);
    // With no address tried the loop has proved nothing, so the test counts as skipped and not as
    // passed.
    if (checked == 0)
        GTEST_SKIP() << "this machine has no address but the loopback one";
}

// Two servers side by side, each with its own security database: a password set for one must
// neither reach nor disturb the other (nor the machine's own security database).
TEST(FirebirdServer, KeepsItsOwnSecurityDatabaseAndStops)
{
    const QString privatePassword = tests::privateServerPassword();
    tests::TempDir root, dbDir;
    const QString password = "own-Pw'1"; // a quote is part of the password, not of the SQL
    // Port 0 leaves the choice of port to the server; port() and connectionText() give the result
    // after the start.
    local::FirebirdServer own({root.file("root"), 0, password});
    own.start();
    ASSERT_TRUE(own.running());
    ASSERT_NE(own.port(), tests::privateServerPort());

    // Each password is tried on each server, and only the matching pairs may succeed. The four
    // file names differ, so a refusal cannot come from a file that exists already.
    const struct
    {
        QString connection;
        QString password;
        bool accepted;
    } cases[] = {
        {own.connectionText(dbDir.file("own.fdb")), password, true},
        {own.connectionText(dbDir.file("own2.fdb")), privatePassword, false},
        {tests::privateServerConnection(dbDir.file("p.fdb")), password, false},
        {tests::privateServerConnection(dbDir.file("p2.fdb")), privatePassword, true},
    };
    for (const auto &c : cases) {
        const local::IsqlResult result =
            local::runIsql(createDatabaseScript(c.connection, c.password));
        EXPECT_EQ(result.exitCode == 0, c.accepted)
            << c.connection.toStdString() << ": " << result.output.toStdString();
    }

    // The first case above created own.fdb and logged in with this password, so what has changed
    // for the CONNECT below is that the server has stopped.
    const QString connection = own.connectionText(dbDir.file("own.fdb"));
    own.stop();
    EXPECT_FALSE(own.running());
    EXPECT_NE(local::runIsql("CONNECT " + local::sqlQuoted(connection) +
                             " USER 'SYSDBA' PASSWORD " + local::sqlQuoted(password) + ";\n")
                  .exitCode,
              0);

    // Started again on the same root, the server takes the password given now.
    local::FirebirdServer again({root.file("root"), 0, "another"});
    // The root still holds what the first run left there with the old password; logging in with
    // the new one shows that start() applies it to an existing root too.
    again.start();
    EXPECT_EQ(local::runIsql(
                  createDatabaseScript(again.connectionText(dbDir.file("again.fdb")), "another"))
                  .exitCode,
              0);
}

// start() must throw when the port is held, name that port in its message and leave the object not
// running.
TEST(FirebirdServer, FailsClearlyOnATakenPort)
{
    tests::TempDir root;
    const quint16 taken = tests::privateServerPort();
    local::FirebirdServer server({root.file("root"), taken, "pw"});
    try {
        server.start();
        ADD_FAILURE() << "a second server claimed a port that another one holds";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString(e.what()).contains(QString::number(taken))) << e.what();
    }
    EXPECT_FALSE(server.running());
}

TEST(FirebirdServer, RejectsMissingSettings)
{
    tests::TempDir root;
    // An empty root, an empty password and a password with a line break: start() must refuse each
    // by throwing, and running() must stay false afterwards.
    const struct
    {
        QString root;
        QString password;
    } cases[] = {
        {"", "pw"},
        {root.path(), ""},
        {root.path(), "line\nbreak"},
    };
    for (const auto &c : cases) {
        local::FirebirdServer server({c.root, 0, c.password});
        EXPECT_THROW(server.start(), std::runtime_error) << c.password.toStdString();
        EXPECT_FALSE(server.running());
    }
}
