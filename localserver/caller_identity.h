#pragma once

// Only the sources of the local services include this: the HTTPS library's header is heavy.
#include <httplib.h>

#include <optional>
#include <QString>
#include <QStringList>

namespace local {

// Who a call to a local service comes from, by the client's identity headers.
struct CallerIdentity
{
    QString user;
    int unitId = 0; // 0 when no users database is set up
};

// The caller when its identity headers name an active user of the shared database with that
// password; with no users database set up, any caller that gives a name and a password. Empty
// otherwise, and when the database cannot be asked (which is written to standard error).
std::optional<CallerIdentity> identifyCaller(const httplib::Request &request,
                                             const QString &usersDatabase,
                                             const QStringList &usersDatabaseParams);

// True when the school code belongs to a user of the caller's unit (always, when no users database
// is set up).
bool schoolOfCallersUnit(const CallerIdentity &caller, int schoolCode, const QString &usersDatabase,
                         const QStringList &usersDatabaseParams);

} // namespace local
