#pragma once

#include "core/db/database.h"
#include "localserver/schema_tool.h"

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tests {

// The work date the demo rows are laid out around, and the date the templates load the demo on.
inline const QDate workDate(2026, 12, 1);

// The name of the template file of a kind. ctest makes the four templates once per run (with
// zop_test_templates) in the folder ZOP_TEST_TEMPLATES names; a test program run on its own, or
// missing one there, makes its own.
QString templateFileName(local::SchemaKind kind, bool demo);
// Makes the template in `folder`, whole or not at all. Throws std::runtime_error.
void makeTemplate(const QString &folder, local::SchemaKind kind, bool demo);

// Registers user `userId`'s login (local::userLogin) in the database the owner's attachment
// `owner` opens, with the role, as the ticket service does.
void registerUserLogin(db::Database &owner, int userId, const QString &name, int unitId,
                       const QString &role);

// Runs the statements in one transaction of the attachment and commits them: the error's text
// (the database's refusal), or empty when all went through. For trying what a login may do.
// With firstValue, a statement that answers a row leaves its first value there.
QString errorOfStatements(db::Database &database, const QStringList &statements,
                          QVariant *firstValue = nullptr);

// A school or shared database of one test: a copy of a template that each test program builds
// once from the carried scripts, opened on the embedded engine. The copy is removed afterwards.
class TestDatabase
{
public:
    explicit TestDatabase(local::SchemaKind kind = local::SchemaKind::School, bool demo = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString path() const { return file; }
    static QStringList params() { return {"user_name=SYSDBA", "lc_ctype=ISO8859_1"}; }

    // Connected on first use; the test's own attachment.
    db::Database &database();
    // The parameters of an embedded attachment as that login (the client's, say): the engine
    // trusts the name, and grants and guards apply to it as to a login of a server. The client and
    // support logins connect with their roles, which hold their rights.
    static QStringList paramsOf(const QString &login)
    {
        QStringList params = {"user_name=" + login, "lc_ctype=ISO8859_1"};
        if (login == local::clientLogin)
            params << "sql_role_name=" + local::clientRole;
        else if (login == local::supportLogin)
            params << "sql_role_name=" + local::supportRole;
        return params;
    }

    // Registers user `userId`'s own login in this copy, as the ticket service does, with the role,
    // and returns the parameters of an embedded attachment as that login.
    QStringList userLogin(int userId, const QString &name, int unitId,
                          const QString &role = local::clientRole);

    // Opens another attachment (a data module's database, say) on this copy, as the owner unless
    // another login is named.
    void attach(db::Database &other, const QString &login = {}) const;
    // Runs one statement and commits it: for setting up a test's rows.
    void exec(const QString &sql);
    // Ends the test's own attachment, so that a server can open the file.
    void detach() { db.reset(); }
    // The first column of the first row of a select, read in a transaction of its own.
    QVariant scalar(const QString &sql);

private:
    QString file;
    std::unique_ptr<db::Database> db;
};

} // namespace tests
