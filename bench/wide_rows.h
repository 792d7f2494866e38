#pragma once

#include "core/net/authentication_ticket.h"
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace db {
class Database;
}

namespace bench {

// The login the private server's benchmark databases are made and opened with.
QStringList privateServerParams();

// A database on the private server at path with one table of rows wide rows of ten columns of
// mixed types: the rows a grid fetches, for measuring the road they travel.
void createWideRowsDatabase(const QString &path, const QString &table, int rows);

// A ticket for the relay's far end at relayPort, keyed with key, to the private server's
// database at path.
TAuthenticationTicket relayTicket(const QString &key, quint16 relayPort, const QString &path);

// Fetches every row of select in a read transaction of its own, each value read; the row count.
int fetchEveryValue(db::Database &d, const char *select);

} // namespace bench
