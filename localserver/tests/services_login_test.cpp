/*
 * Checks the database rights of the services' login by running plain SQL as that login and
 * comparing the error text. Each test creates a database, attaches the login to it and passes a
 * table of statements to expectCases, which runs them in order on the same attachment. Statements
 * that succeed are committed, so later rows and the final checks see their effects. The shared
 * database also gets accounts and tokens beforehand, and its contents are read afterwards to
 * confirm what changed.
 */
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The statement's error text, empty when it went through (committed).
QString execAs(db::Database &database, const QString &sql)
{
    // One statement per call, so a refused one does not keep the next case from running.
    return tests::errorOfStatements(database, {sql});
}

// An empty object leaves the text ending in "access to ", which matches a refusal on any object.
// The account updates use this: LOGIN_FORSOG may be changed but NIVEAU in the same table may not,
// so the refusal is not for the table as a whole.
QString denied(const char *what, const char *object)
{
    return QStringLiteral("no permission for %1 access to %2").arg(what, object);
}

struct Case
{
    QString sql;
    QString refusal; // contained in the database's text; empty: goes through
};

// Rows may depend on earlier ones, as they share the attachment and its committed changes;
// reordering them can change the results.
void expectCases(db::Database &database, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        const QString result = execAs(database, c.sql);
        // Success needs its own branch, because contains() with an empty text is true for any
        // result and would hide an error.
        if (c.refusal.isEmpty())
            EXPECT_EQ(result, "") << c.sql.toStdString();
        else
            EXPECT_TRUE(result.contains(c.refusal)) << c.sql.toStdString() << "\n"
                                                    << result.toStdString();
    }
}

// The statements go straight to the database as the services' login: what the services do goes
// through without naming a user, everything else is refused.
TEST(ServicesLogin, TheSharedDatabaseLetsItDoWhatTheServicesDoAndNothingElse)
{
    tests::TestDatabase shared(local::SchemaKind::Shared);
    // The same %1 fills both the ID and the end of the password, so user 2 gets "Gammel2026kode2".
    // The operator call and the final check below rely on that pattern.
    for (const auto &[id, name, level] :
         {std::tuple{1, "admin", 0}, std::tuple{2, "mette", 2}, std::tuple{3, "web", 3}})
        shared.exec(QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, "
                                   "AKTIV, DELETED) VALUES (%1, 417, '%2', ZOP_KODE('Gammel2026kode"
                                   "%1'), %3, 1, 0)")
                        .arg(id)
                        .arg(QString::fromLatin1(name))
                        .arg(level));
    // Copies the codes just stored, so it must follow the inserts above. Subtracting 10 from a
    // timestamp moves it back ten days.
    shared.exec("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) "
                "SELECT ID, HASHKODE, CURRENT_TIMESTAMP - 10 FROM TBRUGERKONTO");
    // Two tokens, so that deleting one can be told apart from emptying the table.
    for (const char *guid :
         {"A0000000-0000-0000-0000-000000000001", "A0000000-0000-0000-0000-000000000002"})
        shared.exec(QStringLiteral("INSERT INTO ZOPWEBACCESSTOKEN (LOGIN_GUID, USER_ID, LICENS_ID, "
                                   "CREATED, REDIRECT_SITE) VALUES ('%1', 2, 417, "
                                   "CURRENT_TIMESTAMP, 'x')")
                        .arg(QLatin1String(guid)));
    db::Database services;
    // The rows below run on this attachment, while the test object itself is used to prepare and
    // inspect the data.
    shared.attach(services, local::servicesLogin);

    // The password rows at the end form a sequence. Changing user 2's password is refused until
    // SP_ZOP_OPERATOR has accepted that user's current password on this attachment. After that,
    // user 1 is still out of reach and a weak password is still refused, and only then does the
    // same change for user 2 go through.
    expectCases(
        services,
        {
            // The ticket service and the caller check: codes, history, failure count, schools.
            {"SELECT COUNT(*) FROM TBRUGERKONTO WHERE HASHKODE IS NOT NULL", ""},
            {"SELECT COUNT(*) FROM TPW_KODEHISTORIK WHERE HASH IS NOT NULL", ""},
            {"UPDATE TBRUGERKONTO SET LOGIN_FORSOG = LOGIN_FORSOG + 1 WHERE ID IN (1, 2)", ""},
            {"SELECT COUNT(*) FROM TBRUGERTILSKOLE T JOIN TBRUGER B ON B.ID = T.BRUGERID", ""},
            // The web login page takes a token.
            {"DELETE FROM ZOPWEBACCESSTOKEN WHERE LOGIN_GUID = "
             "'A0000000-0000-0000-0000-000000000001'",
             ""},
            // Nothing else of the accounts, the tokens or the identity.
            {"UPDATE TBRUGERKONTO SET NIVEAU = 0 WHERE ID = 2", denied("UPDATE", "")},
            {"UPDATE TBRUGERKONTO SET AKTIV = 0 WHERE ID = 1", denied("UPDATE", "")},
            {"UPDATE TBRUGERKONTO SET HASHKODE = 'x' WHERE ID = 2", denied("UPDATE", "")},
            {"UPDATE TBRUGER SET LOGIN_FORSOG = 0 WHERE ID = 2", denied("UPDATE", "TABLE TBRUGER")},
            {"INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU) VALUES (9, 417, 'ny', 0)",
             denied("INSERT", "TABLE TBRUGERKONTO")},
            {"DELETE FROM TPW_KODEHISTORIK", denied("DELETE", "TABLE TPW_KODEHISTORIK")},
            {"INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (2, 1)",
             "no permission for"},
            {"INSERT INTO ZOPWEBACCESSTOKEN (LOGIN_GUID, USER_ID, LICENS_ID, CREATED, "
             "REDIRECT_SITE) VALUES ('A0000000-0000-0000-0000-000000000003', 1, 417, "
             "CURRENT_TIMESTAMP, 'x')",
             denied("INSERT", "TABLE ZOPWEBACCESSTOKEN")},
            {"INSERT INTO TZOP_OPERATOR (ATTACHMENT_ID, BRUGERID) VALUES (CURRENT_CONNECTION, 1)",
             denied("INSERT", "TABLE TZOP_OPERATOR")},
            {"SELECT COUNT(*) FROM TBESKED", denied("SELECT", "TABLE TBESKED")},
            {"SELECT COUNT(*) FROM SKABELON", denied("SELECT", "TABLE SKABELON")},
            {"SELECT COUNT(*) FROM TSKOLERETTIGHEDER", denied("SELECT", "TABLE TSKOLERETTIGHEDER")},
            {"ALTER TRIGGER TBRUGER_BIUD_GUARD INACTIVE", "no permission for ALTER access"},
            {"CREATE TABLE EGEN (A INTEGER)", "There is no privilege for this operation"},
            // A password changes only for the user the attachment has proven.
            {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(2, 'Ny2026kodeMette')",
             "forbindelsen har ikke oplyst, hvilken bruger den handler for"},
            {"SELECT STATUS FROM SP_ZOP_OPERATOR(2, 'Gammel2026kode2')", ""},
            {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(1, 'Ny2026kodeAdmin')",
             "Du har ikke rettigheder til at ændre denne bruger."},
            {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(2, 'kort1A')",
             "Adgangskoden er ikke sikker nok."},
            {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(2, 'Ny2026kodeMette')", ""},
        });
    // Reads as ID, failure count and whether the original password still holds. Users 1 and 2 were
    // counted up once, and only user 2 has a new password. TRIM is needed because IIF pads 'ny' to
    // the length of 'gammel'.
    EXPECT_EQ(
        shared
            .scalar("SELECT LIST(ID || ':' || LOGIN_FORSOG || ':' || "
                    "TRIM(IIF(HASHKODE = ZOP_KODE('Gammel2026kode' || ID), 'gammel', 'ny')), ' ') "
                    "FROM (SELECT * FROM TBRUGERKONTO ORDER BY ID)")
            .toString(),
        "1:1:gammel 2:1:ny 3:0:gammel");
    // One of the two tokens was deleted, and the refused insert added none.
    EXPECT_EQ(shared.scalar("SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN").toInt(), 1);
    // It hands the client's and support's roles to the users' own logins, but is no
    // administrator of the database.
    db::Database pretender;
    // A separate connection, since the role is requested in the connection parameters.
    pretender.setDatabaseName(shared.path());
    pretender.setParams(tests::TestDatabase::paramsOf(local::servicesLogin) +
                        QStringList{"sql_role_name=RDB$ADMIN"});
    // Asking for a role the login does not hold is no connection error in Firebird; the connection
    // opens without it, so the test has to read CURRENT_ROLE to see the outcome.
    pretender.connect();
    db::Transaction read(pretender, db::Transaction::readParams);
    db::Query role(pretender, read, "SELECT CURRENT_ROLE FROM RDB$DATABASE");
    role.execQuery();
    EXPECT_EQ(role.field(0).asString().trimmed(), "NONE");
}

TEST(ServicesLogin, TheSchoolDatabaseLetsItReadThePupilsGradesAndExamsOnly)
{
    tests::TestDatabase school(local::SchemaKind::School, true);
    db::Database services;
    school.attach(services, local::servicesLogin);
    // A join needs read access to every table it names, so each long SELECT covers several grants
    // at once and fails if one is missing. TKOMMUNE shows that reading is not open for the whole
    // database, and the writes are aimed at tables the login may read.
    expectCases(services,
                {
                    {"SELECT COUNT(*) FROM TPERSON", ""},
                    {"SELECT COUNT(*) FROM TKARAKTER K JOIN TKARAKTER_MASK M ON M.ID = "
                     "K.KARAKTER_MASK_ID LEFT JOIN TFAG F ON F.ID = M.FAG_ID LEFT JOIN TDISCIPLIN "
                     "D ON D.ID = M.DISCIPLIN_ID",
                     ""},
                    {"SELECT COUNT(*) FROM TPROVE P LEFT JOIN TPROVEBEKENDTGORELSE B ON B.ID = "
                     "P.PROVEBEKENDTGORELSEID JOIN TPROVEOPGIVELSER O ON O.PROVEID = P.ID JOIN "
                     "TPROVE_TILFORORDNET T ON T.PROVE_ID = P.ID",
                     ""},
                    {"UPDATE TPERSON SET FORNAVN = 'x'", denied("UPDATE", "TABLE TPERSON")},
                    {"DELETE FROM TKARAKTER", denied("DELETE", "TABLE TKARAKTER")},
                    {"SELECT COUNT(*) FROM TKOMMUNE", denied("SELECT", "TABLE TKOMMUNE")},
                    {"CREATE TABLE EGEN (A INTEGER)", "There is no privilege for this operation"},
                });
}

} // namespace
