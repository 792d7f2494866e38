#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace local {

// Splits an SQL script into statements: ";" ends a statement until "SET TERM" names another
// terminator; terminators inside quoted texts, quoted names and comments don't count. "SET TERM"
// lines themselves are not returned.
QStringList splitSqlScript(const QString &script);

// Runs every statement of the script, each committed on its own as isql does with DDL. A failing
// statement raises with the script's name and the statement's first line.
void runSqlScript(db::Database &database, const QString &script, const QString &scriptName);

// Runs the numbered scripts (*.sql, in name order) of a folder; a missing folder runs nothing.
void runSqlFolder(db::Database &database, const QString &folder);

enum class SchemaKind { School, Shared };

// The logins of a database besides its owner. Every signed-in user has a login of its own,
// userLogin(id), which the ticket service makes or gives a fresh password at each ticket,
// registers in the databases (table TZOP_LOGIN) and grants the role clientRole, supportRole for
// the maker's support staff, or webRole for a web user (level 3), whom the client refuses after
// its sign-in check; it owns nothing and holds only what the role holds. The client
// and support logins are shared logins holding those roles, for tools and tests that act for no
// user of their own; no ticket hands them out. The services login is the local services' own: it
// alone reads the password codes, counts failed sign-ins, manages the users' logins (it holds
// the security database's admin role and may hand out the three roles) and holds nothing else the
// services do not use. The owner (the schema tool, the demo load, the tests' set-up) keeps every
// right.
inline const QString clientLogin = QStringLiteral("ZOP_CLIENT");
inline const QString supportLogin = QStringLiteral("ZOP_SUPPORTER");
inline const QString servicesLogin = QStringLiteral("ZOP_SERVICES");
inline const QString clientRole = QStringLiteral("ZOP_KLIENT");
inline const QString supportRole = QStringLiteral("ZOP_SUPPORT");
inline const QString webRole = QStringLiteral("ZOP_WEBBRUGER");

// The login of one user of the shared database.
inline QString userLogin(int userId)
{
    return QStringLiteral("ZOP_BRUGER_%1").arg(userId);
}

// Gives the roles clientRole and supportRole select, insert, update and delete on every table and
// view, execute on every procedure, function and package and usage on every generator and
// exception of the database, but for the objects whose rights are held back (see the source); the
// client and support logins get their role. The role webRole gets only what the client runs before
// it refuses a web user (see the source). The services login gets exactly what the local services
// use (see the source) and may grant the three roles. Runs after all scripts, so that whatever
// a later script adds is covered; running it again changes nothing.
void grantLoginRights(db::Database &database, SchemaKind kind);

// Creates a database file from the carried scripts of its kind (and the demo data when asked).
// Forced writes stay off unless asked for: these are local databases for tests and trying out.
// The economy's demo rows follow the calendar year of demoDate (of today when it is not given):
// the tests lay them out around their fixed work date.
void createSchemaDatabase(const QString &path, SchemaKind kind, bool withDemoData,
                          const QStringList &params = {"user_name=SYSDBA"},
                          bool forcedWrites = false, const QDate &demoDate = QDate());

QString schemaFolder(SchemaKind kind);
QString demoFolder(SchemaKind kind);

} // namespace local
