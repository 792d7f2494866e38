#pragma once

// Only the sources of the local services include this: the HTTPS library's header is heavy.
#include <httplib.h>

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace local {

class BackOff;

// Who a call to a local service comes from, by the client's identity headers.
struct CallerIdentity
{
    QString user;
    int unitId = 0; // 0 when no users database is set up
    int userId = 0;
    int level = 0;
};

// How long a name stays closed after that many failures in a row: the first delay, doubled for
// each further failure, up to 30 seconds.
int failureDelayMs(int firstDelayMs, int failures);

// Counts a failed sign-in against every user of the name (names are unique within a unit only)
// and returns the highest count of them; a sign-in resets the user's count.
int countFailedSignIn(db::Database &users, const QString &userName);
void resetFailedSignIns(db::Database &users, int userId);

// The caller when its identity headers name an active user of the shared database with that
// password; with no users database set up, any caller that gives a name and a password. Empty
// otherwise, and when the database cannot be asked (which is written to standard error). Given a
// back-off, a wrong password is counted as a failed sign-in and closes the name as the ticket
// service does (failureDelayMs), and a closed name is refused unchecked.
std::optional<CallerIdentity> identifyCaller(const httplib::Request &request,
                                             const QString &usersDatabase,
                                             const QStringList &usersDatabaseParams,
                                             BackOff *backOff = nullptr,
                                             int firstFailureDelayMs = 1000);

// True when the school code belongs to a user of the caller's unit (always, when no users database
// is set up).
bool schoolOfCallersUnit(const CallerIdentity &caller, int schoolCode, const QString &usersDatabase,
                         const QStringList &usersDatabaseParams);

// The school codes of the users of the caller's unit; empty when no users database is set up or
// it cannot be asked.
QList<int> schoolCodesOfCallersUnit(const CallerIdentity &caller, const QString &usersDatabase,
                                    const QStringList &usersDatabaseParams);

} // namespace local
