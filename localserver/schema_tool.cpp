#include "localserver/schema_tool.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "localserver/local_paths.h"

#include <QDir>
#include <QFile>
#include <QMap>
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

namespace {

// Objects whose rights the logins do not get in full: the privileges they get instead (none when
// empty). Everything else of the database is granted in full, so the tables and procedures that
// later scripts add need no grants of their own.
struct HeldBack
{
    const char *object;
    const char *privileges;
};

// The shared database: who an attachment acts for, and the marks of the user guard, are written by
// the routines alone; the password history only by SP_SKIFTADGANGSKODE; the rights of schools and
// the schools taken from users are the maker's to set; web sign-on tokens are only ever written
// (their trigger binds them to the identified user), so no client reads another user's token.
// The register of the users' own logins is the services' to write.
// The accounts with their password codes are read through TBRUGER, which leaves the codes out.
constexpr HeldBack sharedHeldBack[] = {
    {"TBRUGERKONTO", ""},
    {"TPW_KODEHISTORIK", ""},
    {"TZOP_OPERATOR", ""},
    {"TZOP_NY_BRUGER", ""},
    {"TZOP_KODESKIFT", ""},
    {"TPW_HISTORIK", "SELECT"},
    {"TSKOLERETTIGHEDER", "SELECT"},
    {"TEKSKLUDERBRUGERFRASKOLE", "SELECT"},
    {"ZOPWEBACCESSTOKEN", "INSERT"},
    {"TZOP_LOGIN", ""},
    // Read (and changed) through VBESKED and VFOTOGRAF_PW, which show the user's own schools.
    {"TBESKED", "INSERT"},
    {"FOTOGRAF_PW", ""},
};

// The school database: the register of the users' own logins is the services' to write; postings
// are written only by the posting procedure (SP_UVOFI_BOGFOER, which holds the insert right
// itself): the client may move a posting to another account or partner, change its text and match
// it, never its amount, date, voucher or state; a number series moves only through its procedures,
// which never set it back.
constexpr HeldBack schoolHeldBack[] = {
    {"TZOP_LOGIN", ""},
    {"TUVOFI_POSTERING", "SELECT, UPDATE (KONTO_ID, PARTNER_ID, TEKST, UDLIGNET)"},
    {"TUVOPA_BILAG_FLET", ""},
    {"TUVOSYS_SERIENUMMER",
     "SELECT, INSERT, UPDATE (ID, REGNSKABS_ID, KODE, NAVN, FORMAT, SKJULT, DELETED)"},
};

// What the local services do and no more. Shared database: the ticket service and the caller check
// read the accounts with their codes (the history too, for a password change at sign-in), the
// ticket service counts failed sign-ins and changes a password through the routines as the user
// it proved, the CPR/SMS service looks up the schools of the caller's unit, the web login page
// takes its token. School database: the certificate and text-requirement services read the
// pupils, their classes and schools, their grades and the exams.
struct ServicesGrant
{
    const char *privileges; // up to the object's name
    const char *object;
};

constexpr ServicesGrant sharedServicesGrants[] = {
    {"SELECT, UPDATE (LOGIN_FORSOG) ON", "TBRUGERKONTO"},
    {"SELECT ON", "TPW_KODEHISTORIK"},
    {"SELECT ON", "TBRUGER"},
    {"SELECT ON", "TBRUGERTILSKOLE"},
    {"SELECT, DELETE ON", "ZOPWEBACCESSTOKEN"},
    {"EXECUTE ON PROCEDURE", "SP_ZOP_OPERATOR"},
    {"EXECUTE ON PROCEDURE", "SP_SKIFTADGANGSKODE"},
    // The grade-database order stands in the task queue for the maker's workers.
    {"INSERT ON", "TASK_QUEUE"},
    {"SELECT, INSERT, UPDATE ON", "TZOP_LOGIN"},
};

constexpr ServicesGrant schoolServicesGrants[] = {
    {"SELECT ON", "TPERSON"},
    {"SELECT ON", "TKARAKTER"},
    {"SELECT ON", "TKARAKTER_MASK"},
    {"SELECT ON", "TFAG"},
    {"SELECT ON", "TDISCIPLIN"},
    {"SELECT ON", "TPROVE"},
    {"SELECT ON", "TPROVEBEKENDTGORELSE"},
    {"SELECT ON", "TPROVEOPGIVELSER"},
    {"SELECT ON", "TPROVE_TILFORORDNET"},
    // Which school's classes a pupil is in, so that a certificate goes to its own school only.
    {"SELECT ON", "TELEVTILHOLD"},
    {"SELECT ON", "THOLD"},
    {"SELECT ON", "TSKOLEAR"},
    {"SELECT ON", "TSKOLE"},
    {"SELECT, INSERT, UPDATE ON", "TZOP_LOGIN"},
};

// A web user's login, which the client refuses after its sign-in check: what the client runs up to
// that check and nothing of any table. Shared database: the identity it proves and the check
// itself (which answers about the login's own user only); school database: which shared database
// to open.
constexpr ServicesGrant sharedWebGrants[] = {
    {"EXECUTE ON PROCEDURE", "SP_ZOP_OPERATOR"},
    {"EXECUTE ON PROCEDURE", "SP_POST_LOGIN"},
};

constexpr ServicesGrant schoolWebGrants[] = {
    {"SELECT ON", "VZOP_DELT_INDEX"},
};

QString quotedName(const QString &name)
{
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

QStringList catalogueNames(db::Database &database, db::Transaction &tr, const QString &sql)
{
    QStringList names;
    db::Query q(database, tr, sql);
    for (q.execQuery(); !q.eof(); q.next())
        names << q.field(0).asString().trimmed();
    return names;
}

} // namespace

void grantLoginRights(db::Database &database, SchemaKind kind)
{
    // The rights go to the roles, which the users' own logins connect with.
    const QString logins =
        QStringLiteral("ROLE %1, ROLE %2").arg(quotedName(clientRole), quotedName(supportRole));
    QMap<QString, QString> heldBack;
    const auto holdBack = [&heldBack](const auto &list) {
        for (const HeldBack &h : list)
            heldBack.insert(QString::fromLatin1(h.object), QString::fromLatin1(h.privileges));
    };
    if (kind == SchemaKind::Shared)
        holdBack(sharedHeldBack);
    else
        holdBack(schoolHeldBack);

    QStringList grants;
    {
        db::Transaction read(database, db::Transaction::readParams);
        const auto names = [&](const char *sql) {
            return catalogueNames(database, read, QString::fromLatin1(sql));
        };
        for (const QString &relation : names("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")) {
            const auto held = heldBack.constFind(relation);
            const QString privileges = held == heldBack.constEnd()
                                           ? QStringLiteral("SELECT, INSERT, UPDATE, DELETE")
                                           : *held;
            if (!privileges.isEmpty())
                grants << QStringLiteral("GRANT %1 ON %2 TO %3")
                              .arg(privileges, quotedName(relation), logins);
        }
        const auto all = [&](const char *sql, const char *what) {
            for (const QString &name : names(sql))
                if (!heldBack.contains(name))
                    grants << QStringLiteral("GRANT %1 %2 TO %3")
                                  .arg(QLatin1String(what), quotedName(name), logins);
        };
        all("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL",
            "EXECUTE ON PROCEDURE");
        all("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL",
            "EXECUTE ON FUNCTION");
        all("SELECT RDB$PACKAGE_NAME FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
            "EXECUTE ON PACKAGE");
        all("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
            "USAGE ON SEQUENCE");
        all("SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
            "USAGE ON EXCEPTION");
        read.commit();
    }
    const auto services = [&](const auto &list) {
        for (const ServicesGrant &g : list)
            grants << QStringLiteral("GRANT %1 %2 TO USER %3")
                          .arg(QLatin1String(g.privileges), quotedName(QLatin1String(g.object)),
                               quotedName(servicesLogin));
    };
    if (kind == SchemaKind::Shared)
        services(sharedServicesGrants);
    else
        services(schoolServicesGrants);
    const auto web = [&](const auto &list) {
        for (const ServicesGrant &g : list)
            grants << QStringLiteral("GRANT %1 %2 TO ROLE %3")
                          .arg(QLatin1String(g.privileges), quotedName(QLatin1String(g.object)),
                               quotedName(webRole));
    };
    if (kind == SchemaKind::Shared)
        web(sharedWebGrants);
    else
        web(schoolWebGrants);
    // The shared logins keep a role each (the tests' stand-ins for a client without a login of
    // its own); the services hand the roles to the users' own logins at every ticket.
    grants << QStringLiteral("GRANT %1 TO USER %2")
                  .arg(quotedName(clientRole), quotedName(clientLogin))
           << QStringLiteral("GRANT %1 TO USER %2")
                  .arg(quotedName(supportRole), quotedName(supportLogin))
           << QStringLiteral("GRANT %1, %2, %3 TO USER %4 WITH ADMIN OPTION")
                  .arg(quotedName(clientRole), quotedName(supportRole), quotedName(webRole),
                       quotedName(servicesLogin));
    runSqlScript(database, grants.join(QStringLiteral(";\n")) + ';',
                 QStringLiteral("rettigheder for %1, %2 og %3")
                     .arg(clientLogin, supportLogin, servicesLogin));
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
                          const QStringList &params, bool forcedWrites, const QDate &demoDate)
{
    db::Database database;
    database.setDatabaseName(path);
    database.setParams(params);
    database.create(forcedWrites);
    runSqlFolder(database, schemaFolder(kind));
    grantLoginRights(database, kind);
    if (withDemoData) {
        if (demoDate.isValid()) {
            // The demo scripts read the load date from the attachment's context.
            db::Transaction tr(database);
            db::Query q(database, tr,
                        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'ZOP_DEMO_DATO', "
                                       "CAST(:DATO AS VARCHAR(10))) FROM RDB$DATABASE"));
            q.setParam(QStringLiteral("DATO"), demoDate.toString(Qt::ISODate));
            q.execQuery();
            q.close();
            tr.commit();
        }
        runSqlFolder(database, demoFolder(kind));
    }
    database.disconnect();
}

} // namespace local
