/*
 * Exercises the database through a connection logged in as one ordinary user, one statement at a
 * time, and judges each by the error text that comes back. A statement that raises no error may
 * still have matched no row, so the tests read the tables again over the fixture's own connection
 * to see what really changed. Statements are committed as they go, which makes their order part of
 * each test. The last test does the same against a school database, where the user's name has to
 * come from the login.
 */
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace client_rights {

// The statement's error text, empty when it went through (committed).
QString execAs(db::Database &database, const QString &sql)
{
    // One statement per call, so an error text can only be about that statement.
    return tests::errorOfStatements(database, {sql});
}

// A level-2 user of school 280 with its own login, as the tickets hand out, in a database that
// holds the rows of its neighbour school 281 and of two other schools too.
class ClientRights : public ::testing::Test
{
protected:
    // Declared before the client because members are destroyed in reverse order: the client
    // connection goes first, while the database it is attached to still exists.
    tests::TestDatabase shared{local::SchemaKind::Shared};
    db::Database client;

    // The rows are written through the fixture's connection, since the client would be refused
    // several of them, such as the one in UDSKRIFT. The client connects last, as user 10.
    void SetUp() override
    {
        // The rows come in pairs that lie on either side of a rule. Log row 1 is from now and row
        // 2 is seven months old, past the six months that are kept. School 280 belongs to user 10
        // and 281 to user 1. Message 1 is addressed to 280, while message 2 runs between 281 and
        // 282 and so concerns neither end of the client's school.
        for (const char *sql : {
                 "INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU, AKTIV, DELETED) "
                 "VALUES (1, 417, 'admin', 0, 1, 0)",
                 "INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU, AKTIV, DELETED) "
                 "VALUES (10, 417, 'mette', 2, 1, 0)",
                 "INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (10, 280)",
                 "INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (1, 281)",
                 "INSERT INTO UDSKRIFT (ID, NAVN) VALUES (900, 'Liste')",
                 "UPDATE OR INSERT INTO TRETTIGHEDER (VECTOR_VALUE, KORT_BETEGNELSE) "
                 "VALUES (1048576, 'Prøve') MATCHING (VECTOR_VALUE)",
                 "INSERT INTO BRUGERLOG (ID, BRUGERID, LOGTIME, TEKST) "
                 "VALUES (1, 1, CURRENT_TIMESTAMP, 'administratorens')",
                 "INSERT INTO BRUGERLOG (ID, BRUGERID, LOGTIME, TEKST) "
                 "VALUES (2, 1, DATEADD(-7 MONTH TO CURRENT_DATE), 'gammel')",
                 "INSERT INTO FOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (280, 'egen')",
                 "INSERT INTO FOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (281, 'nabo')",
                 "INSERT INTO TBESKED (ID, FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, SENDDATO) "
                 "VALUES (1, 281, 280, 'Til os', CURRENT_TIMESTAMP)",
                 "INSERT INTO TBESKED (ID, FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, SENDDATO) "
                 "VALUES (2, 281, 282, 'Mellem andre', CURRENT_TIMESTAMP)",
                 "INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, STATUS) "
                 "VALUES ('281', 'Karakterdatabase', 'Venter')",
             })
            shared.exec(QString::fromLatin1(sql));
        // The path and the login must be in place before connect, which uses them.
        client.setDatabaseName(shared.path());
        client.setParams(shared.userLogin(10, "mette", 417));
        client.connect();
    }

    // Returns the first field of the first row only, so callers gather several rows into one field
    // with LIST. No row gives a null string, which compares equal to an empty one.
    QString readAsClient(const QString &sql)
    {
        // Each read gets a transaction of its own, so it sees what the statements before it have
        // committed.
        db::Transaction tr(client, db::Transaction::readParams);
        db::Query q(client, tr, sql);
        q.execQuery();
        return q.eof() ? QString() : q.field(0).asString();
    }
};

TEST_F(ClientRights, TheCataloguesAndTheUsersLogAreRefusedAndOtherSchoolsRowsAreOutOfReach)
{
    // Only a part of the message is kept here, as the database wraps its own text around it.
    const QString catalogue = "Kun Vindrops support kan ændre";
    const QString otherSchool = "for dine egne skoler";
    // The cases run from top to bottom on the same rows. An empty refusal means no error, not that
    // a row was changed: the UPDATE and DELETE on school 281 in VFOTOGRAF_PW and the UPDATE of
    // message 2 in VBESKED go through because the view shows the client no such row. The reads
    // after the loop prove that those rows are untouched, so a new case of this kind needs a read
    // there too.
    const struct
    {
        const char *sql;
        QString refusal; // contained in the database's text; empty: goes through
    } cases[] = {
        {"UPDATE UDSKRIFT SET NAVN = 'Ændret' WHERE ID = 900", catalogue},
        {"INSERT INTO UDSKRIFT (ID, NAVN) VALUES (901, 'Ny')", catalogue},
        {"DELETE FROM UDSKRIFT WHERE ID = 900", catalogue},
        {"INSERT INTO TBRUGERNIVEAU (ID, NIVEAUNAVN) VALUES (9, 'Super')", catalogue},
        {"UPDATE TBRUGERNIVEAU SET NIVEAUNAVN = 'Chef' WHERE ID = 2", catalogue},
        {"UPDATE TRETTIGHEDER SET BRUGERNIVEAU = 9 WHERE VECTOR_VALUE = 1048576", catalogue},
        {"DELETE FROM TRETTIGHEDER WHERE VECTOR_VALUE = 1048576", catalogue},
        {"DELETE FROM BRUGERLOG WHERE ID = 1", "Brugerloggen kan ikke slettes."},
        {"UPDATE BRUGERLOG SET TEKST = 'intet' WHERE ID = 1", "Brugerloggen kan ikke ændres."},
        // The purge of rows past the six months it keeps goes through.
        {"DELETE FROM BRUGERLOG WHERE ID = 2", ""},
        {"INSERT INTO BRUGERLOG (ID, BRUGERID, LOGTIME, TEKST) "
         "VALUES (3, 1, DATEADD(-1 YEAR TO CURRENT_DATE), 'i andens navn')",
         ""},
        // The tables themselves are read only through the views.
        {"SELECT COUNT(*) FROM FOTOGRAF_PW",
         "no permission for SELECT access to TABLE FOTOGRAF_PW"},
        {"SELECT COUNT(*) FROM TBESKED", "no permission for SELECT access to TABLE TBESKED"},
        {"UPDATE OR INSERT INTO VFOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (281, 'stjaalet') "
         "MATCHING (SKOLEKODE)",
         otherSchool},
        {"INSERT INTO VFOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (282, 'ny')", otherSchool},
        {"UPDATE OR INSERT INTO VFOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (280, 'skiftet') "
         "MATCHING (SKOLEKODE)",
         ""},
        {"UPDATE VFOTOGRAF_PW SET ADGANGSKODE = 'x' WHERE SKOLEKODE = 281", ""},
        {"DELETE FROM VFOTOGRAF_PW WHERE SKOLEKODE = 281", ""},
        {"UPDATE VBESKED SET LAESTDATO = CURRENT_TIMESTAMP WHERE ID = 2", ""},
        {"UPDATE VBESKED SET LAESTDATO = CURRENT_TIMESTAMP WHERE ID = 1", ""},
        {"INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, STATUS) "
         "VALUES ('281', 'Karakterdatabase', 'Venter')",
         otherSchool},
        {"UPDATE TASK_QUEUE SET STATUS = 'Udført' WHERE SKOLEKODE = '281'", otherSchool},
        {"DELETE FROM TASK_QUEUE WHERE SKOLEKODE = '281'", otherSchool},
        {"INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, STATUS) "
         "VALUES ('280', 'Karakterdatabase', 'Venter')",
         ""},
        // The login hands out no more than its role holds.
        {"ALTER TRIGGER BRUGERLOG_BIUD_GUARD INACTIVE", "no permission for ALTER"},
        {"INSERT INTO TZOP_LOGIN (LOGIN, BRUGERID) VALUES ('ZOP_CLIENT', 1)",
         "no permission for INSERT access to TABLE TZOP_LOGIN"},
    };
    for (const auto &c : cases) {
        // The statements hold letters such as Æ and ø, which take two bytes each in UTF-8 and must
        // reach the database as one character.
        const QString result = execAs(client, QString::fromUtf8(c.sql));
        // Success is compared exactly, so an unexpected error fails the case, while a refusal only
        // has to contain its text.
        if (c.refusal.isEmpty())
            EXPECT_EQ(result, "") << c.sql;
        else
            EXPECT_TRUE(result.contains(c.refusal)) << c.sql << "\n" << result.toStdString();
    }
    // The view gives the client its own school alone, with the password set by the UPDATE OR
    // INSERT for 280.
    EXPECT_EQ(readAsClient("SELECT LIST(SKOLEKODE || ':' || ADGANGSKODE) FROM VFOTOGRAF_PW"),
              "280:skiftet");
    // Message 2 is between two other schools, so it is missing from the client's view.
    EXPECT_EQ(readAsClient("SELECT LIST(ID) FROM VBESKED"), "1");
    // Read past the views, the neighbour's password is still 'nabo' after the attempts to replace,
    // update and delete it, and there is no row for 282. The inner ORDER BY fixes the order in
    // which LIST joins the rows.
    EXPECT_EQ(shared
                  .scalar("SELECT LIST(SKOLEKODE || ':' || ADGANGSKODE) FROM "
                          "(SELECT * FROM FOTOGRAF_PW ORDER BY SKOLEKODE)")
                  .toString(),
              "280:skiftet,281:nabo");
    // Both messages were the target of an UPDATE without an error, but only message 1 has been
    // marked as read.
    EXPECT_EQ(shared.scalar("SELECT LIST(ID) FROM TBESKED WHERE LAESTDATO IS NOT NULL").toString(),
              "1");
    // The log's rows are the user's own, stamped now, whatever the insert said.
    EXPECT_EQ(
        shared
            .scalar("SELECT BRUGERID || ':' || TRIM(IIF(LOGTIME > CURRENT_DATE - 1, 'nu', 'før')) "
                    "FROM BRUGERLOG WHERE ID = 3")
            .toString(),
        "10:nu");
    // The row of 281 kept its status through the refused UPDATE and DELETE, and the refused INSERT
    // left no second one. The row of 280 is the client's own.
    EXPECT_EQ(shared
                  .scalar("SELECT LIST(SKOLEKODE || ':' || STATUS) FROM "
                          "(SELECT * FROM TASK_QUEUE ORDER BY SKOLEKODE)")
                  .toString(),
              "280:Venter,281:Venter");
}

TEST_F(ClientRights, AUsersOwnLoginProvesNoOtherUser)
{
    // The client is logged in as user 10 but asks on behalf of user 1, and the answer is -1.
    EXPECT_EQ(readAsClient("SELECT STATUS FROM SP_ZOP_OPERATOR(1, 'hvad som helst')"), "-1");
    db::Transaction tr(client, db::Transaction::readParams);
    // The procedure is given no argument, so the 10 it answers can only come from the connection's
    // login.
    db::Query q(client, tr, "EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR");
    q.execQuery();
    EXPECT_EQ(q.field(0).asInteger(), 10);
}

// The counter in LOGIN_FORSOG carries through the whole test: it must be 0 before the loop for the
// count to match i, and 10 after it for the last check to be refused.
TEST_F(ClientRights, PasswordChecksAreTheUsersOwnAndEveryWrongOneCounts)
{
    shared.exec("UPDATE TBRUGERKONTO SET HASHKODE = ZOP_KODE('Rigtig2026kode') WHERE ID = 10");
    // User 11 is at level 3 in the client's own unit, a user that the level-2 client may change.
    // User 1, at level 0, is the opposite case.
    shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU, AKTIV, DELETED) "
                "VALUES (11, 417, 'web', 3, 1, 0)");
    // Gives the answer or the database's error text as one string, so both outcomes can be
    // compared alike. The transaction takes the default parameters and not readParams, because a
    // password check has to write its count. The query lives inside the try block, so it is gone
    // before the catch rolls back.
    const auto check = [this](const QString &sql, bool rollBack = false) -> QString {
        db::Transaction tr(client);
        try {
            db::Query q(client, tr, sql);
            q.execQuery();
            const QString answer = q.field(0).asString();
            q.close();
            rollBack ? tr.rollback() : tr.commit();
            return answer;
        } catch (const EDBException &e) {
            tr.rollback();
            return e.Message;
        }
    };
    // Read over the fixture's connection, outside the client's transactions, so a count shows up
    // here only once it is committed.
    const auto failures = [this] {
        return shared.scalar("SELECT LOGIN_FORSOG FROM TBRUGERKONTO WHERE ID = 10").toInt();
    };
    EXPECT_TRUE(check("SELECT GYLDIG FROM SP_TJEKADGANGSKODE(1, 'Gaet2026gaet')")
                    .contains("Du kan kun prøve din egen adgangskode."));
    EXPECT_TRUE(check("SELECT BRUGT FROM SP_TJEKPWHISTORIK(1, 'Gaet2026gaet')")
                    .contains("Du kan kun prøve adgangskoder for brugere, du må ændre."));
    // The answer 0 says that the password is not in the user's history. What matters is that the
    // question is answered at all, unlike the one about user 1.
    EXPECT_EQ(check("SELECT BRUGT FROM SP_TJEKPWHISTORIK(11, 'Gaet2026gaet')"), "0");
    EXPECT_EQ(check("SELECT GYLDIG FROM SP_TJEKADGANGSKODE(10, 'Rigtig2026kode')"), "1");
    // Neither the right password nor the checks that concerned users 1 and 11 have counted against
    // user 10.
    EXPECT_EQ(failures(), 0);
    // A read-only transaction could not count, so it gets no answer.
    {
        db::Transaction read(client, db::Transaction::readParams);
        db::Query q(client, read, "SELECT GYLDIG FROM SP_TJEKADGANGSKODE(10, 'Rigtig2026kode')");
        EXPECT_THROW(q.execQuery(), EDBException);
    }
    // A rollback does not undo the count, and the tenth wrong one ends the guessing.
    for (int i = 1; i <= 10; ++i) {
        // The second argument makes the check roll back its own transaction, yet the counter read
        // next has gone up by one each time.
        EXPECT_EQ(check("SELECT GYLDIG FROM SP_TJEKADGANGSKODE(10, 'Gaet2026gaet')", true), "0");
        EXPECT_EQ(failures(), i);
    }
    // The same password was answered with 1 above. With ten failures counted it is refused with an
    // error, so a right guess can no longer be told from a wrong one.
    EXPECT_TRUE(check("SELECT GYLDIG FROM SP_TJEKADGANGSKODE(10, 'Rigtig2026kode')")
                    .contains("For mange forkerte adgangskoder"));
}

} // namespace client_rights

namespace client_rights {

// The school database knows the user by its login too: a voucher's history names the user the
// services registered, whatever name the writer passes, and is not rewritten.
TEST(SchoolIdentity, TheVoucherHistoryTakesItsUserFromTheLogin)
{
    // Uses a database of the school kind, so the client is set up here and not by the fixture
    // above.
    tests::TestDatabase school(local::SchemaKind::School);
    db::Database client;
    client.setDatabaseName(school.path());
    client.setParams(school.userLogin(10, "mette", 417));
    client.connect();
    // Passes 'admin' as the name although the login belongs to mette; the history row must end up
    // with the latter.
    EXPECT_EQ(execAs(client, "EXECUTE PROCEDURE SP_UVO_INDSAET_BILAGS_HIST (1, 1, 7, 'Bogført', "
                             "'admin')"),
              "");
    EXPECT_EQ(school.scalar("SELECT BRUGERNAVN FROM TUVOPA_BILAG_HISTORIK").toString(), "mette");
    // The row just written gives the UPDATE and the DELETE below something to hit.
    EXPECT_TRUE(execAs(client, "UPDATE TUVOPA_BILAG_HISTORIK SET BRUGERNAVN = 'admin'")
                    .contains("Bilagets historik kan ikke ændres eller slettes."));
    EXPECT_TRUE(execAs(client, "DELETE FROM TUVOPA_BILAG_HISTORIK")
                    .contains("Bilagets historik kan ikke ændres eller slettes."));
    // TZOP_LOGIN ties a login to a user's id and name, so a client that could add rows to it could
    // choose the name that the history records.
    EXPECT_TRUE(execAs(client, "INSERT INTO TZOP_LOGIN (LOGIN, BRUGERID, NAVN) "
                               "VALUES ('ZOP_BRUGER_11', 1, 'admin')")
                    .contains("no permission for INSERT access to TABLE TZOP_LOGIN"));
    // A login of no user is refused the history.
    db::Database anonymous;
    // The same procedure as above, called over the client login that is not tied to a user: here
    // there is no name to take, and the one passed along does not help.
    school.attach(anonymous, local::clientLogin);
    EXPECT_TRUE(execAs(anonymous, "EXECUTE PROCEDURE SP_UVO_INDSAET_BILAGS_HIST (1, 1, 7, 'x', "
                                  "'admin')")
                    .contains("Forbindelsen har ikke oplyst, hvilken bruger den handler for."));
}

} // namespace client_rights
