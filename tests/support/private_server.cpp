/*
 * Keeps one Firebird server per process for the tests, started on first use in a temporary root
 * with random passwords. The port, password and connection functions all go through
 * privateServer(), so whichever is called first starts it, and each throws if it cannot run. The
 * server is stopped at application or process exit.
 */
#include "tests/support/private_server.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "localserver/firebird_server.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <cstdlib>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <stdexcept>

namespace tests {

namespace {

// Gives 24 letters and digits, leaving out the easily confused l, I, O, 0 and 1. With no quotes or
// other special characters, the result can be put into SQL text and connection parameters without
// escaping.
QString randomPassword()
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    // The size less one leaves out the terminating zero, so the index runs over the 57 usable
    // characters, 0 to 56.
    for (int i = 0; i < 24; ++i)
        password += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}

// Once startError is set it stays set for the rest of the process. Members are destroyed in
// reverse order, so the server goes before the folder it runs in.
struct Instance
{
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<local::FirebirdServer> server;
    std::string startError;
};

Instance &instance()
{
    // First built when privateServer() is entered, before std::atexit is called there, so the exit
    // handler runs while this object still exists.
    static Instance theInstance;
    return theInstance;
}

// Runs while the application object still exists, so the server's process object goes first.
void stopPrivateServer()
{
    Instance &it = instance();
    it.server.reset();
    it.root.reset();
}

} // namespace

local::FirebirdServer &privateServer()
{
    Instance &it = instance();
    if (it.server && it.server->running())
        return *it.server;
    // A server that died under the tests is a fault to see, not to hide behind a new one.
    if (it.server && it.startError.empty())
        it.startError = "The private Firebird server has ended unexpectedly";
    // A failed start is not tried again: if the first call fails, the second throws the same text
    // from here at once.
    if (!it.startError.empty())
        throw std::runtime_error(it.startError);
    try {
        it.root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zop-fbroot-XXXXXX");
        if (!it.root->isValid())
            throw std::runtime_error("Cannot create a temporary Firebird root: " +
                                     it.root->errorString().toStdString());
        local::FirebirdServer::Options options;
        options.rootDir = it.root->path();
        options.sysdbaPassword = randomPassword();
        options.logins = {{local::clientLogin, randomPassword()},
                          {local::supportLogin, randomPassword()},
                          {local::servicesLogin, randomPassword()}};
        options.userAdmins = {local::servicesLogin};
        it.server = std::make_unique<local::FirebirdServer>(options);
        it.server->start();
    } catch (const std::exception &e) {
        it.startError = std::string("The private Firebird server did not start: ") + e.what();
        it.server.reset();
        it.root.reset();
        throw std::runtime_error(it.startError);
    }
    // The initializer runs once, after the first successful start, so the stop routine is
    // registered a single time. A failed start has already cleaned up after itself above.
    static const bool registered = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(stopPrivateServer);
        else
            std::atexit(stopPrivateServer);
        return true;
    }();
    Q_UNUSED(registered);
    return *it.server;
}

quint16 privateServerPort()
{
    return privateServer().port();
}

QString privateServerPassword()
{
    return privateServer().sysdbaPassword();
}

QString privateServerLoginPassword(const QString &login)
{
    for (const auto &[name, password] : privateServer().settings().logins)
        if (name == login)
            return password;
    throw std::runtime_error("The private Firebird server has no login " + login.toStdString());
}

QStringList privateServerLoginParams(const QString &login)
{
    QStringList params = {"user_name=" + login, "password=" + privateServerLoginPassword(login),
                          "lc_ctype=ISO8859_1"};
    // The services login matches neither branch and so connects without a role.
    if (login == local::clientLogin)
        params << "sql_role_name=" + local::clientRole;
    else if (login == local::supportLogin)
        params << "sql_role_name=" + local::supportRole;
    return params;
}

// Creates the login as SYSDBA in the security database, then registers it in the database that
// connection names, and returns the parameters to connect as that user. The connection must be
// complete connection text, since it is used as given. Calling it again for the same userId sets a
// new password, so parameters returned earlier no longer work for new connections.
QStringList privateServerUserLogin(const QString &connection, int userId, const QString &name,
                                   int unitId, const QString &role)
{
    const QStringList owner = {"user_name=SYSDBA", "password=" + privateServerPassword(),
                               "lc_ctype=ISO8859_1"};
    const QString password = randomPassword();
    {
        db::Database security;
        security.setDatabaseName(privateServerConnection("security.db"));
        security.setParams(owner);
        security.connect();
        db::Transaction tr(security);
        db::Query q(security, tr,
                    QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp")
                        .arg(local::userLogin(userId), password));
        // The name and password are already in the statement text, as DDL takes no parameters.
        q.setParamCheck(false);
        q.execQuery();
        q.close();
        // Committed before the registration below, so that the login already exists for other
        // connections by then.
        tr.commit();
    }
    db::Database database;
    database.setDatabaseName(connection);
    database.setParams(owner);
    database.connect();
    registerUserLogin(database, userId, name, unitId, role);
    return {"user_name=" + local::userLogin(userId), "password=" + password, "lc_ctype=ISO8859_1",
            "sql_role_name=" + role};
}

QString privateServerConnection(const QString &databasePath)
{
    return privateServer().connectionText(databasePath);
}

} // namespace tests
