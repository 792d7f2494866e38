/*
 * Identifies the caller of a local service from its request headers and looks up which schools
 * belong to the caller's unit. identifyCaller checks name and password in the users database, and
 * on failure raises the stored count, turns it into a delay and closes the name in the BackOff it
 * was given. The two school lookups take the unit number found there. Each call opens its own
 * connection, and database errors end as a refusal or a list, not as an exception.
 */
#include "localserver/caller_identity.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "localserver/back_off.h"

#include <algorithm>
#include <cstdio>

namespace local {

namespace {

void openUsers(db::Database &database, const QString &usersDatabase, const QStringList &params)
{
    // The name and parameters must be set before connect() uses them.
    database.setDatabaseName(usersDatabase);
    database.setParams(params);
    database.connect();
}

constexpr int longestFailureDelayMs = 30000;

} // namespace

int failureDelayMs(int firstDelayMs, int failures)
{
    if (firstDelayMs <= 0 || failures <= 0)
        return 0;
    // With a first delay of 1000, failures 1 to 5 give 1000, 2000, 4000, 8000 and 16000. The sixth
    // doubles to 32000, which the last line cuts to 30000. The loop stops once the limit is
    // reached, so a very high count neither overflows nor costs time.
    qint64 delay = firstDelayMs;
    for (int i = 1; i < failures && delay < longestFailureDelayMs; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, longestFailureDelayMs));
}

int countFailedSignIn(db::Database &database, const QString &userName)
{
    // Update and read share one transaction, so the count read back includes the failure just
    // added.
    db::Transaction write(database, db::Transaction::writeParams);
    db::TransactionGuard guard(write);
    db::Query up(database, write,
                 "UPDATE TBRUGERKONTO SET LOGIN_FORSOG = LOGIN_FORSOG + 1 "
                 "WHERE UPPER(NAVN) = UPPER(:NAVN) AND DELETED = 0");
    up.setParam("NAVN", userName);
    up.execQuery();
    up.close();
    db::Query q(database, write,
                "SELECT MAX(LOGIN_FORSOG) FROM TBRUGERKONTO WHERE UPPER(NAVN) = UPPER(:NAVN) "
                "AND DELETED = 0");
    q.setParam("NAVN", userName);
    q.execQuery();
    // MAX over no rows is NULL, so an unknown name counts 0. failureDelayMs then gives 0 and
    // BackOff::close leaves the name open.
    const int failures = q.field(0).isNull() ? 0 : q.field(0).asInteger();
    q.close();
    guard.commit();
    return failures;
}

void resetFailedSignIns(db::Database &database, int userId)
{
    db::Transaction write(database, db::Transaction::writeParams);
    db::TransactionGuard guard(write);
    // The condition on LOGIN_FORSOG leaves the row untouched when the count is already 0.
    db::Query q(database, write,
                "UPDATE TBRUGERKONTO SET LOGIN_FORSOG = 0 WHERE ID = :ID AND LOGIN_FORSOG <> 0");
    q.setParam("ID", userId);
    q.execQuery();
    q.close();
    guard.commit();
}

std::optional<CallerIdentity> identifyCaller(const httplib::Request &request,
                                             const QString &usersDatabase,
                                             const QStringList &usersDatabaseParams,
                                             BackOff *backOff, int firstFailureDelayMs)
{
    auto header = [&request](const char *name) {
        return QString::fromLatin1(request.get_header_value(name).c_str());
    };
    // Only the name is trimmed; spaces in a password count. A missing header reads as empty and
    // ends in the refusal below.
    const QString user = header("X-Vindrop-User").trimmed();
    const QString password = header("X-Vindrop-Password");
    if (header("X-Vindrop-IdentityType") != QLatin1String("ZopBrugerIdentity") || user.isEmpty() ||
        password.isEmpty())
        return std::nullopt;
    // Unit, user id and level are all 0 here, and the back-off is not asked.
    if (usersDatabase.isEmpty())
        return CallerIdentity{user, 0};
    // This stands before the connection is opened, so a closed name costs no database work.
    if (backOff && backOff->closed(user))
        return std::nullopt;
    try {
        db::Database database;
        openUsers(database, usersDatabase, usersDatabaseParams);
        // Declared outside the block so that the query and the read transaction are gone before
        // countFailedSignIn starts writing.
        std::optional<CallerIdentity> caller;
        {
            db::Transaction read(database, db::Transaction::readParams);
            // Several units may hold the same name, so the password value takes part in choosing
            // the row. An inactive or deleted user finds no row, just like a wrong password.
            db::Query q(database, read,
                        QStringLiteral("SELECT FIRST 1 ID, UNITID, NIVEAU, LOGIN_FORSOG FROM "
                                       "TBRUGERKONTO WHERE UPPER(NAVN) = UPPER(:NAVN) AND "
                                       "HASHKODE = :KODE AND AKTIV = 1 AND DELETED = 0"));
            q.setParam(QStringLiteral("NAVN"), user);
            q.setParam(QStringLiteral("KODE"), SelfKeyedRc4(password));
            q.execQuery();
            if (!q.eof())
                caller = CallerIdentity{user, q.fieldByName("UNITID").asInteger(),
                                        q.fieldByName("ID").asInteger(),
                                        q.fieldByName("NIVEAU").asInteger()};
            // Read while the query is still open. Only a sign-in that follows failures needs the
            // extra write of the reset.
            const bool counted = !q.eof() && q.fieldByName("LOGIN_FORSOG").asInteger() != 0;
            q.close();
            read.commit();
            if (caller && counted && backOff)
                resetFailedSignIns(database, caller->userId);
        }
        // The count lives in the database but the closing only in memory. After a restart a name
        // is open again, yet with 4 earlier failures and a first delay of 1000 the next one closes
        // it for 16 seconds.
        if (!caller && backOff)
            backOff->close(user,
                           failureDelayMs(firstFailureDelayMs, countFailedSignIn(database, user)));
        return caller;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "identity check: %s\n", e.what());
        return std::nullopt;
    }
}

bool schoolOfCallersUnit(const CallerIdentity &caller, int schoolCode, const QString &usersDatabase,
                         const QStringList &usersDatabaseParams)
{
    if (usersDatabase.isEmpty())
        return true;
    try {
        db::Database database;
        openUsers(database, usersDatabase, usersDatabaseParams);
        db::Transaction read(database, db::Transaction::readParams);
        db::Query q(database, read,
                    QStringLiteral("SELECT COUNT(*) FROM TBRUGERTILSKOLE T JOIN TBRUGER B ON "
                                   "B.ID = T.BRUGERID WHERE B.UNITID = :UNITID AND B.DELETED = 0 "
                                   "AND T.SKOLEKODE = :SKOLEKODE"));
        q.setParam(QStringLiteral("UNITID"), caller.unitId);
        q.setParam(QStringLiteral("SKOLEKODE"), schoolCode);
        q.execQuery();
        // COUNT(*) gives one row even without a match, so the field can be read without asking
        // eof().
        return q.field(0).asInteger() > 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "identity check: %s\n", e.what());
        return false;
    }
}

QList<int> schoolCodesOfCallersUnit(const CallerIdentity &caller, const QString &usersDatabase,
                                    const QStringList &usersDatabaseParams)
{
    QList<int> codes;
    // Callers that must tell "not set up" from "no schools" have to test usersDatabase themselves,
    // since both give an empty list.
    if (usersDatabase.isEmpty())
        return codes;
    try {
        db::Database database;
        openUsers(database, usersDatabase, usersDatabaseParams);
        db::Transaction read(database, db::Transaction::readParams);
        db::Query q(
            database, read,
            QStringLiteral("SELECT DISTINCT T.SKOLEKODE FROM TBRUGERTILSKOLE T JOIN TBRUGER "
                           "B ON B.ID = T.BRUGERID WHERE B.UNITID = :UNITID AND "
                           "B.DELETED = 0"));
        q.setParam(QStringLiteral("UNITID"), caller.unitId);
        for (q.execQuery(); !q.eof(); q.next())
            codes << q.field(0).asInteger();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "identity check: %s\n", e.what());
    }
    return codes;
}

} // namespace local
