/*
 * Gives each test a Firebird file of its own by copying a ready template instead of running the
 * schema scripts again. The template's path is settled once per process for each kind and demo
 * flag, either from the shared folder or by building it in the scratch folder. TestDatabase copies
 * it under a random name, connects when database() is first called and deletes the copy at the
 * end. The free functions work on an attachment the caller passes in, so they also serve logins
 * other than the owner's.
 */
#include "tests/support/test_database.h"

#include "core/db/db_error.h"
#include "core/db/query.h"

#include <map>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace tests {

namespace {

// Made on first use; when the program ends, the folder goes with whatever is still in it.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QDir::tempPath() + "/zop-db-XXXXXX");
    return dir;
}

QString templateFor(local::SchemaKind kind, bool demo)
{
    static std::map<std::pair<int, bool>, QString> templates;
    static std::mutex lock;
    // Held while a template is built, so a second thread asking for the same one waits and then
    // finds its path in the map. A build that throws leaves no entry, so the next call tries
    // again.
    std::lock_guard guard(lock);
    const auto key = std::pair{int(kind), demo};
    auto it = templates.find(key);
    if (it != templates.end())
        return it->second;
    QString path;
    const QString shared = qEnvironmentVariable("ZOP_TEST_TEMPLATES");
    if (!shared.isEmpty() && QFileInfo::exists(shared + '/' + templateFileName(kind, demo))) {
        path = shared + '/' + templateFileName(kind, demo);
    } else {
        makeTemplate(scratch().path(), kind, demo);
        path = scratch().filePath(templateFileName(kind, demo));
    }
    templates[key] = path;
    return path;
}

} // namespace

QString templateFileName(local::SchemaKind kind, bool demo)
{
    return QStringLiteral("template-%1%2.fdb")
        .arg(kind == local::SchemaKind::School ? "school" : "shared", demo ? "-demo" : "");
}

void makeTemplate(const QString &folder, local::SchemaKind kind, bool demo)
{
    // Made under a name of its own and renamed when whole: a half-made template would make every
    // later test fail with "File exists" instead, and a parallel reader never sees one.
    const QString target = folder + '/' + templateFileName(kind, demo);
    // The random name keeps two processes that build the same template off each other's file, and
    // staying in the target's folder makes the last step a plain rename.
    const QString partial =
        folder + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".partial.fdb";
    try {
        local::createSchemaDatabase(partial, kind, demo, TestDatabase::params(), false, workDate);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename() does not replace an existing file, so an older template has to go first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw std::runtime_error("cannot move the template database to " + target.toStdString());
    }
}

TestDatabase::TestDatabase(local::SchemaKind kind, bool demo)
{
    const QString source = templateFor(kind, demo);
    file = scratch().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb");
    if (!QFile::copy(source, file))
        throw std::runtime_error("cannot copy the template database to " + file.toStdString());
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

TestDatabase::~TestDatabase()
{
    // The attachment must end before the file is removed; left to itself, the member would go only
    // after this body.
    db.reset();
    QFile::remove(file);
}

db::Database &TestDatabase::database()
{
    // Also true after detach(), so the next use connects again.
    if (!db) {
        db = std::make_unique<db::Database>();
        db->setDatabaseName(file);
        db->setParams(params());
        db->connect();
    }
    return *db;
}

QString errorOfStatements(db::Database &database, const QStringList &statements,
                          QVariant *firstValue)
{
    // One transaction for the whole list: the first refusal stops the run and undoes the
    // statements before it. With several answering statements, firstValue ends up with the last
    // one's value; without a row it is left as it was.
    db::Transaction tr(database);
    try {
        for (const QString &sql : statements) {
            db::Query q(database, tr, sql);
            // A colon in the text, as before a PSQL variable, is then not taken for a named
            // parameter.
            q.setParamCheck(false);
            q.execQuery();
            if (firstValue && !q.eof())
                *firstValue = q.field(0).variant();
            q.close();
        }
        tr.commit();
        return {};
    } catch (const EDBException &e) {
        if (tr.active())
            tr.rollback();
        return e.Message;
    }
}

void registerUserLogin(db::Database &owner, int userId, const QString &name, int unitId,
                       const QString &role)
{
    db::Transaction tr(owner);
    // MATCHING (LOGIN) makes a repeated call for the same user overwrite the row instead of adding
    // another.
    db::Query q(owner, tr,
                "UPDATE OR INSERT INTO TZOP_LOGIN (LOGIN, BRUGERID, NAVN, UNITID) "
                "VALUES (:LOGIN, :BRUGERID, :NAVN, :UNITID) MATCHING (LOGIN)");
    q.setParam("LOGIN", local::userLogin(userId));
    q.setParam("BRUGERID", userId);
    q.setParam("NAVN", name);
    q.setParam("UNITID", unitId);
    q.execQuery();
    q.close();
    // Committed apart from the grant, so the row stays even when the grant is refused.
    tr.commit();
    // GRANT takes no parameters, so the role and login are written into the text.
    db::Query grant(owner, tr,
                    QStringLiteral("GRANT %1 TO USER %2").arg(role, local::userLogin(userId)));
    grant.execQuery();
    grant.close();
    tr.commit();
}

QStringList TestDatabase::userLogin(int userId, const QString &name, int unitId,
                                    const QString &role)
{
    registerUserLogin(database(), userId, name, unitId, role);
    // Names whatever role was granted, where paramsOf() adds one for the client and support logins
    // only.
    return {"user_name=" + local::userLogin(userId), "lc_ctype=ISO8859_1", "sql_role_name=" + role};
}

void TestDatabase::attach(db::Database &other, const QString &login) const
{
    // The destructor ends only the test's own attachment; the caller must see that `other` is
    // closed before this object goes.
    other.setDatabaseName(file);
    other.setParams(login.isEmpty() ? params() : paramsOf(login));
    other.connect();
}

void TestDatabase::exec(const QString &sql)
{
    db::Transaction tr(database());
    db::Query q(database(), tr, sql);
    q.setParamCheck(false);
    q.execQuery();
    q.close();
    tr.commit();
}

QVariant TestDatabase::scalar(const QString &sql)
{
    db::Transaction tr(database(), db::Transaction::readParams);
    db::Query q(database(), tr, sql);
    q.execQuery();
    // Without a row the variant is invalid, which toInt() reads as 0 and toString() as an empty
    // text.
    return q.eof() ? QVariant() : q.field(0).variant();
}

} // namespace tests
