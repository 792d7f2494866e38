#pragma once

#include <QString>
#include <QStringList>

namespace local {
class FirebirdServer;
}

namespace tests {

// The test program's private Firebird server: started on first use in a temporary root with a
// random SYSDBA password, stopped when the program ends. Throws std::runtime_error (failing the
// calling test) when it cannot start; later calls report the same failure without retrying.
local::FirebirdServer &privateServer();

// Short forms for what tests mostly need.
quint16 privateServerPort();
QString privateServerPassword();
// The password of the client, support or services login (local::clientLogin, ...), and
// the connection parameters of that login (the support login's with the role ZOP_SUPPORT).
QString privateServerLoginPassword(const QString &login);
QStringList privateServerLoginParams(const QString &login);
// Makes user `userId`'s own login on the server with a fresh password and registers it with the
// role in the database `connection` (as the owner), as the ticket service does; the connection
// parameters of that login.
QStringList privateServerUserLogin(const QString &connection, int userId, const QString &name,
                                   int unitId, const QString &role);
// "127.0.0.1/<port>:<path>"
QString privateServerConnection(const QString &databasePath);

} // namespace tests
