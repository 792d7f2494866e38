#include "localserver/schema_tool.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "localserver/local_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace local {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString terminator = ";";
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;

    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        static const QRegularExpression setTerm(R"(^SET\s+TERM\s+(\S+)\s*$)",
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = setTerm.match(s);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements << s;
    };

    while (i < n) {
        const QChar c = script[i];
        if (c == '\'' || c == '"') {
            const qsizetype start = i++;
            while (i < n && script[i] != c)
                ++i;
            ++i; // a doubled quote simply starts the next quoted run
            current += QStringView(script).mid(start, std::min(i, n) - start);
            continue;
        }
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += ' ';
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            i += terminator.size();
            flush();
            continue;
        }
        // "SET TERM x ;" ends with the terminator in force, which the loop above handles.
        current += c;
        ++i;
    }
    flush();
    return statements;
}

void runSqlScript(db::Database &database, const QString &script, const QString &scriptName)
{
    db::Transaction tr(database);
    for (const QString &statement : splitSqlScript(script)) {
        if (statement.compare("COMMIT", Qt::CaseInsensitive) == 0 ||
            statement.compare("COMMIT WORK", Qt::CaseInsensitive) == 0)
            continue;
        try {
            db::Query q(database, tr, statement);
            q.setParamCheck(false);
            q.execQuery();
            q.close();
            tr.commit();
        } catch (const EDBException &e) {
            tr.rollback();
            EDBException wrapped = e;
            wrapped.Message = QStringLiteral("%1: %2\n%3")
                                  .arg(scriptName, statement.section('\n', 0, 0), e.Message);
            throw wrapped;
        }
    }
}

void runSqlFolder(db::Database &database, const QString &folder)
{
    QDir dir(folder);
    const QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw EDBException(QStringLiteral("Kan ikke læse %1").arg(f.fileName()));
        runSqlScript(database, QString::fromUtf8(f.readAll()), name);
    }
}

QString schemaFolder(SchemaKind kind)
{
    return sqlScriptsDir() + (kind == SchemaKind::School ? "/school" : "/shared");
}

QString demoFolder(SchemaKind kind)
{
    return sqlScriptsDir() + (kind == SchemaKind::School ? "/demo/school" : "/demo/shared");
}

void createSchemaDatabase(const QString &path, SchemaKind kind, bool withDemoData,
                          const QStringList &params, bool forcedWrites)
{
    db::Database database;
    database.setDatabaseName(path);
    database.setParams(params);
    database.create(forcedWrites);
    runSqlFolder(database, schemaFolder(kind));
    if (withDemoData)
        runSqlFolder(database, demoFolder(kind));
    database.disconnect();
}

} // namespace local
