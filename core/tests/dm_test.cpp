/*
 * Tests the data module that owns the school and shared databases, their transactions and the
 * look-up data sets. The base fixture attaches the school database directly; the derived one
 * reaches the shared database as the program does, with a ticket from a login object and a relay
 * in front of the server. Shared access is counted: AcquireSharedDb() signs in and connects when
 * needed, each call must be matched by ReleaseSharedDb(), and the last release disconnects. Any
 * database error also passes through the module's error handler, which normally rolls back both
 * write transactions.
 */
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/authentication.h"
#include "core/relay/vindrop_connect.h"
#include "localserver/relay_far_end.h"
#include "tests/support/private_server.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The school database opened directly, the shared one as the test says.
class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.exec("CREATE TABLE TTAL (ID INTEGER NOT NULL PRIMARY KEY)");
        school.attach(dm.pFIBDatabase);
        // Replaces the program's exit with a counter, so the lost connection test can see the
        // request and the test process carries on.
        dm.TerminateApplication = [this] { ++terminated; };
    }

    void insert(db::Transaction &tr, db::Database &d, const QString &table, int id)
    {
        db::Query q(&d, &tr, "INSERT INTO " + table + " (ID) VALUES (:ID)");
        q.setParam("ID", id);
        q.execQuery();
    }

    tests::TestDatabase school;
    TDM dm;
    int terminated = 0;
};

TEST_F(DataModuleTest, EveryDatabaseErrorRollsBackBothWriteTransactions)
{
    tests::TestDatabase shared(local::SchemaKind::Shared);
    shared.exec("CREATE TABLE TTAL (ID INTEGER NOT NULL PRIMARY KEY)");
    shared.attach(dm.dbZOPShared);

    insert(dm.pFIBTransactionWrite, dm.pFIBDatabase, "TTAL", 1);
    insert(dm.trZOPSharedWrite, dm.dbZOPShared, "TTAL", 1);
    // The duplicate fails in the school database only, yet the pending row in the shared database
    // must go too, because the handler ends both write transactions whichever one failed.
    EXPECT_THROW(insert(dm.pFIBTransactionWrite, dm.pFIBDatabase, "TTAL", 1), EDBException);
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TTAL").toInt(), 0);
    EXPECT_EQ(shared.scalar("SELECT COUNT(*) FROM TTAL").toInt(), 0);
    // shared is local and goes away before the fixture's dm, so the attachment to it has to be
    // closed here.
    dm.dbZOPShared.disconnect();
}

TEST_F(DataModuleTest, WithTheUniqueOptionOffAUniqueViolationKeepsTheTransaction)
{
    // Exempts only unique violations from the automatic rollback. The transaction stays active
    // after the duplicate, and the unknown table in the next step still ends it.
    dm.pFibErrorHandler.UniqueViolation = false;
    insert(dm.pFIBTransactionWrite, dm.pFIBDatabase, "TTAL", 1);
    EXPECT_THROW(insert(dm.pFIBTransactionWrite, dm.pFIBDatabase, "TTAL", 1), EDBException);
    EXPECT_TRUE(dm.pFIBTransactionWrite.active());
    // Other errors still roll back.
    EXPECT_THROW(insert(dm.pFIBTransactionWrite, dm.pFIBDatabase, "TNOPE", 1), EDBException);
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
}

TEST_F(DataModuleTest, ARollbackUndoesWhatADataSetShowsAsPosted)
{
    for (int id : {1, 2, 3})
        school.exec(QStringLiteral("INSERT INTO TTAL VALUES (%1)").arg(id));
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead, &dm.pFIBTransactionWrite);
    ds.setSelectSQL("SELECT ID FROM TTAL ORDER BY ID");
    // :OLD_ID carries the value from before the edit, which is what lets the key column itself be
    // changed, as from 1 to 10 below.
    ds.setUpdateSQL("UPDATE TTAL SET ID = :ID WHERE ID = :OLD_ID");
    ds.setInsertSQL("INSERT INTO TTAL (ID) VALUES (:ID)");
    ds.setDeleteSQL("DELETE FROM TTAL WHERE ID = :OLD_ID");
    ds.open();
    ds.append();
    ds.setFieldValue("ID", 9);
    ds.post();
    ds.setRecNo(0);
    ds.edit();
    ds.setFieldValue("ID", 10);
    ds.post();
    ASSERT_TRUE(ds.locate("ID", 2));
    ds.deleteRecord();
    auto ids = [&] {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, 0).toString();
        return out.join(',');
    };
    // Posted changes show at once and in place, without sorting again: row 1 now reads 10, row 2
    // is gone, 3 is untouched and 9 was appended last.
    EXPECT_EQ(ids(), "10,3,9");

    // Row 3 was not touched by the data set, so this insert is a duplicate. The handler rolls back
    // the write transaction, and the data set must drop its own posted changes along with it.
    EXPECT_THROW(insert(dm.pFIBTransactionWrite, dm.pFIBDatabase, "TTAL", 3), EDBException);
    EXPECT_EQ(ids(), "1,2,3"); // as the database has them again
    EXPECT_EQ(school.scalar("SELECT LIST(ID) FROM (SELECT ID FROM TTAL ORDER BY ID)").toString(),
              "1,2,3");

    // After a commit the posted rows stay as they are.
    ds.setRecNo(0);
    ds.deleteRecord();
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(ids(), "2,3");
}

TEST_F(DataModuleTest, GeneratorValuesAndNamesThatArePlainOnly)
{
    school.exec("CREATE GENERATOR GEN_TTAL_ID");
    const int first = dm.GetNextGeneratorValue("GEN_TTAL_ID");
    EXPECT_EQ(dm.GetNextGeneratorValue("GEN_TTAL_ID"), first + 1);
    // The generator name becomes part of the statement's text, since SQL takes no parameter for an
    // identifier. Text that is more than a plain name is therefore refused with an exception.
    EXPECT_THROW(dm.GetNextGeneratorValue("GEN_TTAL_ID AS ID FROM RDB$DATABASE --"), EDBException);
}

TEST_F(DataModuleTest, ALostConnectionTellsWhichDatabaseAndEndsTheProgram)
{
    const struct
    {
        int which;
        const char *text;
    } cases[] = {
        {1, "ZOP har mistet forbindelsen til databasen (1) - programmet afsluttes og skal "
            "efterfølgende genstartes."},
        {2, "ZOP har mistet forbindelsen til databasen (2) - programmet afsluttes og skal "
            "efterfølgende genstartes."},
    };
    // The order of the cases matters. The first leaves the school database connected, because it
    // is the one reported lost; the second closes it as the other database. Run the other way
    // round, the school database would already be closed when the first case expects it open.
    for (const auto &c : cases) {
        // A fresh script for each round, so exactly one dialog is expected and counted per lost
        // connection.
        tests::ScriptedDialogs dialogs;
        dialogs.expectError(QString::fromUtf8(c.text));
        c.which == 1 ? dm.pFIBDatabaseLostConnect() : dm.dbZOPSharedLostConnect();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Forbindelsesfejl");
        // The lost database is left alone; the other one is closed.
        EXPECT_EQ(dm.pFIBDatabase.connected(), c.which == 1);
        EXPECT_EQ(dm.SchoolConnection, nullptr);
    }
    EXPECT_EQ(terminated, 2);
}

TEST_F(DataModuleTest, LookupsOpenOnTheSchoolDatabase)
{
    school.exec("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (751, 'Aarhus')");
    school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, SKOLETYPEID) VALUES (1, "
                "751001, 'Skovvangskolen', 751, 1)");
    school.exec("INSERT INTO TEGNESKOLER (ID) VALUES (1)");
    dm.dsluSkole.open();
    // The display text joins SKOLEKODE and SKOLENAVN, whereas NAVN in this data set is the name
    // from TKOMMUNE, found through KOMMUNEID.
    EXPECT_EQ(dm.dsluSkole.fieldByName("SKOLE").asString(), "751001 - Skovvangskolen");
    EXPECT_EQ(dm.dsluSkole.fieldByName("EGNESKOLER").asInteger(), 1);
    EXPECT_EQ(dm.dsluSkole.fieldByName("NAVN").asString(), "Aarhus");
    dm.dsluKommuner.open();
    EXPECT_EQ(dm.dsluKommuner.fieldByName("cDISPLAYTEXT").asString(), "751 Aarhus");
    school.exec("UPDATE TSKOLE SET SKOLENAVN = 'Ny' WHERE ID = 1");
    // The look-up is already open and holds the old name; the refresh makes it read the changed
    // row without being reopened by the caller.
    dm.RefreshLookups();
    EXPECT_EQ(dm.dsluSkole.fieldByName("SKOLENAVN").asString(), "Ny");
}

// The shared database through a second ticket and relay, as the program has it.
class SharedAcquisitionTest : public DataModuleTest
{
protected:
    // Answers with the test's ticket; its password is the one the data module proves.
    class FakeLogin : public TAuthenticationZopLogin
    {
    public:
        TAuthenticationTicket Authenticate(const QString &index) override
        {
            // One entry is kept for each sign-in, so the length of the list tells whether a stored
            // ticket was reused.
            indexes << index;
            return ticket;
        }
        TAuthenticationTicket ticket;
        QStringList indexes;
    };

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The relay must be running before the ticket is filled, because the ticket takes its port
        // from farEnd.port(). The same key is given to both ends. Host and port in the ticket are
        // the relay's, while Database is the path as the server behind it sees it.
        farEnd.start({0, "127.0.0.1", tests::privateServerPort(), "fælles-nøgle"});
        login.ticket.ServerKey = "fælles-nøgle";
        login.ticket.ClientProxyHost = "127.0.0.1";
        login.ticket.ClientProxyPort = farEnd.port();
        login.ticket.Database = "127.0.0.1:" + shared.path();
        login.ticket.DatabaseParams =
            tests::privateServerLoginParams(local::clientLogin).join(u';');
        dm.Login = &login;
    }

    // A user of unit 4711, put in before the server has the file, which no embedded attachment
    // may have open then.
    void addUser(int id, const QString &name, int level, const QString &password)
    {
        // Each call ends by disconnecting, so a second user needs the connection opened again.
        if (!shared.database().connected())
            shared.database().connect();
        shared.exec(QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                                   "VALUES (%1, 4711, '%2', ZOP_KODE('%3'), %4)")
                        .arg(id)
                        .arg(name, password)
                        .arg(level));
        shared.database().disconnect();
    }

    // Runs one change in the data module's shared write transaction; the refusal, or empty.
    QString change(const QString &sql)
    {
        dm.trZOPSharedWrite.startIfNeeded();
        try {
            TDBHelper::ExecuteSQL(sql, dm.trZOPSharedWrite);
            dm.trZOPSharedWrite.commit();
        } catch (const EDBException &e) {
            // No rollback is needed here: the data module's error handler has already ended the
            // transaction when the exception arrives.
            return e.Message;
        }
        return {};
    }

    // These members are destroyed before dm, which belongs to the base class. A test therefore has
    // to release what it acquired while the relay and the login still exist.
    tests::TestDatabase shared{local::SchemaKind::Shared};
    local::RelayFarEnd farEnd;
    FakeLogin login;
};

TEST_F(SharedAcquisitionTest, TheConnectingAcquisitionTellsTheDatabaseWhoTheUserIs)
{
    addUser(7, "lise", 1, "Lise2026kodeAB");
    addUser(8, "ole", 2, "Ole2026kodeABC");
    const QString unidentified =
        "Ændringen er afvist: forbindelsen har ikke oplyst, hvilken bruger den handler for.";
    // Identification needs the ticket's user and the password to belong together. User 8 with
    // lise's password is as unidentified as user 7 with an old or empty one. The refusal column is
    // the database's answer to an update of changedUser, and empty means that the update was
    // accepted.
    const struct
    {
        int ticketUser;
        QString password;
        bool identified;
        int changedUser;
        QString refusal;
    } cases[] = {
        {7, "Lise2026kodeAB", true, 8, ""},
        // A password that no longer holds (changed elsewhere) proves nothing.
        {7, "Gammel2025kode", false, 8, unidentified},
        {7, "", false, 8, unidentified},
        // The ticket's user must be the one the password belongs to.
        {8, "Lise2026kodeAB", false, 8, unidentified},
        // Identified, but a level 2 may not change a level 1.
        {8, "Ole2026kodeABC", true, 7, "Du har ikke rettigheder til at ændre denne bruger."},
    };
    for (const auto &c : cases) {
        dm.SharedTicketObtained = false; // each case signs in afresh
        login.ticket.BrugerId = c.ticketUser;
        login.Password = c.password;
        dm.AcquireSharedDb();
        // The database's own answer; it refuses to name anyone for an unidentified attachment.
        QString operatorId;
        try {
            // The block turns the procedure's output into a row that can be selected. Only the id
            // is returned; the other two outputs are received in U and N because the call needs
            // somewhere to put them.
            operatorId = TDBHelper::SelectValue("EXECUTE BLOCK RETURNS (ID INTEGER) AS "
                                                "DECLARE U INTEGER; DECLARE N INTEGER; BEGIN "
                                                "EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR "
                                                "RETURNING_VALUES :ID, :U, :N; SUSPEND; END",
                                                dm.trZOPSharedRead)
                             .toString();
        } catch (const EDBException &e) {
            operatorId = e.Message;
        }
        EXPECT_EQ(operatorId, c.identified ? QString::number(c.ticketUser) : unidentified)
            << c.ticketUser << " " << c.password.toStdString();
        // Reading works either way.
        EXPECT_EQ(
            TDBHelper::SelectValue("SELECT COUNT(*) FROM TBRUGER", dm.trZOPSharedRead).toInt(), 2);
        // Changes nothing of importance but is enough to make the database check the operator.
        // Level 1 may update level 2, the reverse is refused, and an unidentified connection is
        // refused whatever the target.
        EXPECT_EQ(change(QStringLiteral("UPDATE TBRUGER SET LOGIN_FORSOG = LOGIN_FORSOG + 1 "
                                        "WHERE ID = %1")
                             .arg(c.changedUser)),
                  c.refusal)
            << c.ticketUser << " " << c.password.toStdString();
        dm.ReleaseSharedDb();
    }
    EXPECT_EQ(dm.SharedAcquireCount, 0);
}

TEST_F(SharedAcquisitionTest, NestedAcquisitionsConnectOnceAndTheLastReleaseDisconnects)
{
    school.exec(
        "INSERT INTO TAPPSETTINGS (KEYNAME, KEYVALUE) VALUES ('ZOP_SHARED_PDB_LOGIN', 'fælles')");
    db::Database &first = dm.AcquireSharedDb();
    db::Database &second = dm.AcquireSharedDb();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(dm.SharedAcquireCount, 2);
    dm.ReleaseSharedDb();
    EXPECT_TRUE(dm.dbZOPShared.connected());
    dm.ReleaseSharedDb();
    EXPECT_FALSE(dm.dbZOPShared.connected());
    EXPECT_EQ(dm.SharedConnection, nullptr);
    // The TAPPSETTINGS value is what reaches Authenticate() as its index, and two nested
    // acquisitions led to a single sign-in.
    EXPECT_EQ(login.indexes, QStringList{QString::fromUtf8("fælles")});

    // The stored ticket serves the next acquisition: no second sign-in.
    dm.AcquireSharedDb();
    EXPECT_TRUE(dm.dbZOPShared.connected());
    dm.ReleaseSharedDb();
    EXPECT_EQ(login.indexes.size(), 1);
}

TEST_F(SharedAcquisitionTest, AnUnbalancedReleaseRaisesWithTheCount)
{
    try {
        // The count is lowered before it is checked, so the exception reports -1 and the field
        // keeps that value afterwards.
        dm.ReleaseSharedDb();
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "SharedDBAcquiresCount er negativt: (-1).");
    }
    EXPECT_EQ(dm.SharedAcquireCount, -1);
}

TEST_F(SharedAcquisitionTest, AFailedConnectionForgetsTheTicketAndAcquiresNothing)
{
    login.ticket.DatabaseParams = "user_name=SYSDBA;password=forkert";
    // The sign-in succeeds but the database rejects the password in the ticket. The count must
    // stay at 0, so the caller owes no release, and the ticket is dropped so that the next attempt
    // asks for a new one.
    EXPECT_THROW(dm.AcquireSharedDb(), TtcException);
    EXPECT_EQ(dm.SharedAcquireCount, 0);
    EXPECT_FALSE(dm.SharedTicketObtained);
    EXPECT_EQ(dm.SharedConnection, nullptr);
    EXPECT_EQ(login.indexes, QStringList{""}); // no TAPPSETTINGS row: no index

    login.ticket.DatabaseParams = "user_name=SYSDBA;password=" + tests::privateServerPassword();
    dm.AcquireSharedDb();
    EXPECT_EQ(login.indexes.size(), 2); // asked again
    dm.ReleaseSharedDb();
}

TEST_F(SharedAcquisitionTest, SessionLogEntriesShareOneSession)
{
    const int first = dm.AddSharedLogEntry("10.0.0.7", 0, 4711, "42");
    const int session = dm.SharedLogSessionId;
    EXPECT_NE(session, -1);
    // The first entry set SharedLogSessionId and this one reuses it. This call takes no network
    // id, which is why UKENDT is stored for it.
    const int second = dm.AddSharedLog(3, "anden", 4711);
    EXPECT_NE(first, second);
    EXPECT_EQ(dm.SharedLogSessionId, session);
    EXPECT_EQ(dm.SharedAcquireCount, 0);
    // Both log calls released their own acquisition, so reading the table back needs a new one.
    dm.AcquireSharedDb();
    db::Query q(&dm.dbZOPShared, &dm.trZOPSharedRead,
                "SELECT COUNT(DISTINCT SESSION_ID), LIST(NETVAERKS_ID) FROM TLOG_EVENT");
    q.execQuery();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_EQ(q.field(1).asString(), "10.0.0.7,UKENDT");
    q.close();
    dm.ReleaseSharedDb();
}

TEST_F(SharedAcquisitionTest, ChangePasswordStoresTheCodeOrSaysTheUserIsMissing)
{
    addUser(7, "lise", 1, "Lise2026kodeAB");
    login.ticket.BrugerId = 7;
    // The database accepts changes only from an identified user, so the login must carry the
    // password that matches the ticket's user before it can be changed.
    login.Password = "Lise2026kodeAB";
    EXPECT_EQ(dm.ChangePassword(7, "NytKodeord2024"), SelfKeyedRc4("NytKodeord2024"));
    try {
        // An update that finds no user is raised as an error, and the acquisition made for it is
        // released on that path too, as the count of 0 shows.
        dm.ChangePassword(99, "NytKodeord2024");
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Brugeren blev ikke fundet.");
    }
    EXPECT_EQ(dm.SharedAcquireCount, 0);
}

} // namespace

namespace {

TEST(DataModulePupilTypes, AnEmptyRowThenTheClassTypesWithAPupilDesignation)
{
    tests::TestDatabase school;
    school.exec("INSERT INTO TKLASSETYPE (ID, NAVN, ELEVBETEGNELSE) VALUES (1, 'Normal', "
                "'Almindelig elev')");
    school.exec("INSERT INTO TKLASSETYPE (ID, NAVN, ELEVBETEGNELSE) VALUES (2, 'Hold', NULL)");
    TDM dm;
    school.attach(dm.pFIBDatabase);
    dm.memElevType.open();
    // The blank row plus one class type: Hold is left out because its ELEVBETEGNELSE is NULL. In
    // the result NAVN holds the pupil designation and not the class type's own name, so the second
    // row reads "Almindelig elev" and not "Normal".
    ASSERT_EQ(dm.memElevType.recordCount(), 2);
    EXPECT_TRUE(dm.memElevType.fieldByName("ID").isNull());
    EXPECT_EQ(dm.memElevType.fieldByName("NAVN").asString(), "");
    dm.memElevType.next();
    EXPECT_EQ(dm.memElevType.fieldByName("NAVN").asString(), "Almindelig elev");
}

} // namespace
