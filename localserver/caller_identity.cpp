#include "localserver/caller_identity.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"

#include <cstdio>

namespace local {

namespace {

void openUsers(db::Database &database, const QString &usersDatabase, const QStringList &params)
{
    database.setDatabaseName(usersDatabase);
    database.setParams(params);
    database.connect();
}

} // namespace

std::optional<CallerIdentity> identifyCaller(const httplib::Request &request,
                                             const QString &usersDatabase,
                                             const QStringList &usersDatabaseParams)
{
    auto header = [&request](const char *name) {
        return QString::fromLatin1(request.get_header_value(name).c_str());
    };
    const QString user = header("X-Vindrop-User").trimmed();
    const QString password = header("X-Vindrop-Password");
    if (header("X-Vindrop-IdentityType") != QLatin1String("ZopBrugerIdentity") || user.isEmpty() ||
        password.isEmpty())
        return std::nullopt;
    if (usersDatabase.isEmpty())
        return CallerIdentity{user, 0};
    try {
        db::Database database;
        openUsers(database, usersDatabase, usersDatabaseParams);
        db::Transaction read(database, db::Transaction::readParams);
        db::Query q(database, read,
                    QStringLiteral("SELECT FIRST 1 UNITID FROM TBRUGERKONTO WHERE UPPER(NAVN) = "
                                   "UPPER(:NAVN) AND HASHKODE = :KODE AND AKTIV = 1 AND "
                                   "DELETED = 0"));
        q.setParam(QStringLiteral("NAVN"), user);
        q.setParam(QStringLiteral("KODE"), SelfKeyedRc4(password));
        q.execQuery();
        if (q.eof())
            return std::nullopt;
        return CallerIdentity{user, q.field(0).asInteger()};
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
        return q.field(0).asInteger() > 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "identity check: %s\n", e.what());
        return false;
    }
}

} // namespace local
