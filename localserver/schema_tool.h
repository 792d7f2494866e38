#pragma once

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

// Creates a database file from the carried scripts of its kind (and the demo data when asked).
// Forced writes stay off unless asked for: these are local databases for tests and trying out.
void createSchemaDatabase(const QString &path, SchemaKind kind, bool withDemoData,
                          const QStringList &params = {"user_name=SYSDBA"},
                          bool forcedWrites = false);

QString schemaFolder(SchemaKind kind);
QString demoFolder(SchemaKind kind);

} // namespace local
