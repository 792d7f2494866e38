/*
 * Creates a private Firebird database with the shared schema and sends SQL to it from three
 * logins, to show that the rules for writing templates hold in the database itself. The owner
 * session lays the ground, then a school user, the support login and a client login that merely
 * asks for the support role run statements through one lambda. The cases run in order and build on
 * each other's committed rows. The owner comes back at the end to drop the database.
 */
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "localserver/schema_tool.h"
#include "tests/support/private_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Sessions come through the server as the client's do; the database itself refuses a template
// common to all schools to a session without the support role.
TEST(TemplateRights, OnlyASupportSessionWritesTemplatesCommonToAllSchools)
{
    tests::TempDir dir;
    const QString connection = tests::privateServerConnection(dir.file("shared.fdb"));
    const QStringList params = {"user_name=SYSDBA", "password=" + tests::privateServerPassword(),
                                "lc_ctype=ISO8859_1"};
    // The sessions below connect to an existing database, so the schema is created before the
    // first of them.
    local::createSchemaDatabase(connection, local::SchemaKind::Shared, false, params);

    // A user of school 280 with a login of its own, as the tickets hand out.
    {
        db::Database owner;
        owner.setDatabaseName(connection);
        owner.setParams(params);
        owner.connect();
        db::Transaction tr(owner);
        for (const char *sql :
             {"INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU, AKTIV, DELETED) "
              "VALUES (40, 417, 'skole', 1, 1, 0)",
              "INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (40, 280)"}) {
            db::Query q(owner, tr, sql);
            q.execQuery();
        }
        // Committed before the school session logs in, because its login is made for user 40 of
        // unit 417 and other transactions don't see uncommitted rows.
        tr.commit();
    }
    db::Database school;
    school.setDatabaseName(connection);
    school.setParams(
        tests::privateServerUserLogin(connection, 40, "skole", 417, local::clientRole));
    school.connect();
    db::Database support;
    support.setDatabaseName(connection);
    support.setParams(tests::privateServerLoginParams(local::supportLogin));
    support.connect();
    // The client login naming the support role gets none, and with it no rights at all: only
    // the support login holds it.
    db::Database pretender;
    pretender.setDatabaseName(connection);
    pretender.setParams({"user_name=" + local::clientLogin,
                         "password=" + tests::privateServerLoginPassword(local::clientLogin),
                         "lc_ctype=ISO8859_1", "sql_role_name=ZOP_SUPPORT"});
    pretender.connect();

    // Runs one statement in a transaction of its own and gives back "ok" or the database's error
    // text, so that a refusal can be compared like any other result. The commit lets the next
    // session see the row; when execQuery throws, it is not reached.
    const auto run = [](db::Database &d, const QString &sql) -> QString {
        db::Transaction tr(d);
        try {
            db::Query q(d, tr, sql);
            q.execQuery();
            tr.commit();
            return "ok";
        } catch (const EDBException &e) {
            return e.Message;
        }
    };
    const QString refused = "Du har ikke adgang til at redigere denne skabelon";
    const QString otherSchool = "Du kan kun ændre skabeloner for dine egne skoler.";
    // The templates below point at printout 900, so the test stops here if support can't create
    // it.
    ASSERT_EQ(run(support, "INSERT INTO UDSKRIFT (ID, NAVN) VALUES (900, 'Liste')"), "ok");

    // The order matters. The school is first refused template 901, support then creates it, and
    // the school's three tries at changing or deleting it must fail before support deletes it.
    // Template 902 lives from the school's insert to its delete in the last case. A change of
    // owner is tried both ways: 902 from school to common, 901 from common to school.
    const struct
    {
        db::Database *session;
        QString sql;
        QString expected;
    } cases[] = {
        // Ids clear of the templates the schema ships.
        {&school,
         "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, NAVN) "
         "VALUES (901, 1, 900, 'Fælles')",
         refused},
        {&pretender, "SELECT CURRENT_ROLE FROM RDB$DATABASE", "ok"},
        // Nor can a login that owns nothing switch the guard off.
        {&pretender, "ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE",
         "unsuccessful metadata update\nALTER TRIGGER SKABELON_EJER_ADGANG failed\nno permission "
         "for ALTER access to TABLE SKABELON"},
        {&support,
         "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, NAVN) "
         "VALUES (901, 1, 900, 'Fælles')",
         "ok"},
        {&school,
         "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN) "
         "VALUES (902, 3, 900, 280, 'Skolens')",
         "ok"},
        {&school, "UPDATE SKABELON SET NAVN = 'Rettet' WHERE ID = 902", "ok"},
        {&school, "UPDATE SKABELON SET WEB = 1 WHERE ID = 901", refused},
        {&school, "UPDATE SKABELON SET EJER_TYPE_ID = 1, SKOLEKODE = NULL WHERE ID = 902", refused},
        {&school, "UPDATE SKABELON SET EJER_TYPE_ID = 3, SKOLEKODE = 280 WHERE ID = 901", refused},
        {&school, "DELETE FROM SKABELON WHERE ID = 901", refused},
        {&support, "UPDATE SKABELON SET WEB = 1 WHERE ID = 901", "ok"},
        {&support, "DELETE FROM SKABELON WHERE ID = 901", "ok"},
        // Another school's own templates are not this user's to write.
        {&support,
         "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN) "
         "VALUES (903, 3, 900, 281, 'Nabos')",
         "ok"},
        {&school,
         "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN) "
         "VALUES (904, 3, 900, 281, 'Falsk')",
         otherSchool},
        {&school, "UPDATE SKABELON SET NAVN = 'Overtaget' WHERE ID = 903", otherSchool},
        {&school, "UPDATE SKABELON SET SKOLEKODE = 280 WHERE ID = 903", otherSchool},
        {&school, "DELETE FROM SKABELON WHERE ID = 903", otherSchool},
        {&school, "DELETE FROM SKABELON WHERE ID = 902", "ok"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(*c.session, c.sql), c.expected) << c.sql.toStdString();

    // Firebird refuses to drop a database that others are attached to, so these three sessions end
    // first.
    school.disconnect();
    pretender.disconnect();
    support.disconnect();
    db::Database owner;
    owner.setDatabaseName(connection);
    owner.setParams(params);
    owner.connect();
    owner.drop();
}

} // namespace
