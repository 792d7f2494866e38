/*
 * Pins down how transactions, queries and engine errors behave together on a Firebird test
 * database. Queries start the transaction they are given, and the outcome is checked from outside
 * it through count(). Other tests cover the error fields filled from the engine, the global error
 * hook, a transaction spanning two databases, and what a disconnect does to open objects. The last
 * test checks how connection parameters are read.
 */
#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using db::Query;
using db::Transaction;

namespace {

class TransactionTest : public ::testing::Test
{
protected:
    // The exception has to exist before the procedure, whose body refers to it by name. FORAELDER
    // points back at the same table, which gives the foreign key error test something to violate.
    void SetUp() override
    {
        base.exec("CREATE TABLE TRAEKKE (ID INTEGER NOT NULL PRIMARY KEY, FORAELDER INTEGER "
                  "REFERENCES TRAEKKE (ID), NAVN VARCHAR(20))");
        base.exec("CREATE EXCEPTION E_FORKERT 'standard'");
        base.exec("CREATE PROCEDURE SP_AFVIS (GRUND VARCHAR(60)) AS "
                  "BEGIN EXCEPTION E_FORKERT :GRUND; END");
    }

    void insert(Transaction &tr, int id, const QString &name = "x")
    {
        Query q(base.database(), tr, "INSERT INTO TRAEKKE (ID, NAVN) VALUES (:ID, :NAVN)");
        q.setParam("ID", id);
        q.setParam("NAVN", name);
        q.execQuery();
    }

    // Runs through the test database and not through the test's transaction, so it counts
    // committed rows only.
    int count() { return base.scalar("SELECT COUNT(*) FROM TRAEKKE").toInt(); }

    tests::TestDatabase base;
};

TEST_F(TransactionTest, CommitRollbackAndRetaining)
{
    Transaction tr(base.database());
    EXPECT_FALSE(tr.active());
    insert(tr, 1); // the query starts the transaction
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(count(), 0); // not visible outside before commit
    // Row 1 becomes visible outside while the transaction stays open. The later rollback therefore
    // undoes only row 2, and the count stays at 1.
    tr.commitRetaining();
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(count(), 1);
    insert(tr, 2);
    tr.rollback();
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(count(), 1);
}

TEST_F(TransactionTest, GuardRollsBackAHalfDoneChange)
{
    Transaction tr(base.database());
    try {
        // The guard lives inside the try block, so its destructor runs during unwinding, before
        // the handler. Without commit() it rolls back, which also removes the first, valid insert.
        db::TransactionGuard guard(tr);
        insert(tr, 1);
        insert(tr, 1); // unique violation
        guard.commit();
        FAIL() << "the second insert must fail";
    } catch (const EDBException &e) {
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_EQ(e.sqlCode, -803);
    }
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionTest, ReadTransactionRefusesWrites)
{
    Transaction read(base.database(), Transaction::readParams);
    EXPECT_THROW(insert(read, 1), EDBException);
}

TEST_F(TransactionTest, UnknownParameterTokensAreRefused)
{
    // Construction accepts any token; the list is checked in start(), which is why only that call
    // sits in the try block. Names are accepted both with and without the isc_tpb_ prefix.
    Transaction tr(base.database(), {"isc_tpb_write", "isc_tpb_bogus"});
    try {
        tr.start();
        FAIL();
    } catch (const EDBException &e) {
        EXPECT_EQ(e.Message, "Ukendt transaktionsparameter: isc_tpb_bogus");
    }
    EXPECT_NO_THROW(Transaction(base.database(), {"write", "concurrency", "wait"}).start());
}

TEST_F(TransactionTest, ErrorsCarryTheEngineCodesAndText)
{
    Transaction tr(base.database());
    // One failure for each stage: a missing parent row is found on execution (-530), a misspelt
    // keyword when parsing (-104), and an unknown column when names are resolved (-206). Only the
    // first counts as a foreign key error, and none is a user exception.
    const struct { const char *sql; int sqlCode; bool foreignKey; const char *textPart; } cases[] = {
        {"INSERT INTO TRAEKKE (ID, FORAELDER) VALUES (5, 99)", -530, true, "FOREIGN KEY"},
        {"SELEKT 1 FROM RDB$DATABASE", -104, false, "Token unknown"},
        {"SELECT NOPE FROM TRAEKKE", -206, false, "NOPE"},
    };
    for (const auto &c : cases) {
        try {
            Query(base.database(), tr, c.sql).execQuery();
            ADD_FAILURE() << c.sql;
        } catch (const EDBException &e) {
            EXPECT_EQ(e.sqlCode, c.sqlCode) << c.sql;
            EXPECT_EQ(e.isForeignKeyError(), c.foreignKey) << c.sql;
            EXPECT_TRUE(e.Message.contains(c.textPart)) << e.Message.toStdString();
            EXPECT_FALSE(e.gdsCodes.empty());
            EXPECT_FALSE(e.isUserException());
        }
    }
}

TEST_F(TransactionTest, AProcedureExceptionCarriesJustTheBusinessMessage)
{
    Transaction tr(base.database());
    Query q(base.database(), tr, "EXECUTE PROCEDURE SP_AFVIS(:GRUND)");
    q.setParam("GRUND", QString::fromUtf8("Eleven er allerede udmeldt på skolen."));
    try {
        q.execQuery();
        FAIL();
    } catch (const EDBException &e) {
        // -836 is the SQL code for an exception raised in PSQL. The message is reduced to the text
        // alone, while the exception name, the place it was raised and the full engine text stay
        // in their own fields.
        EXPECT_EQ(e.sqlCode, -836);
        EXPECT_EQ(e.Message, QString::fromUtf8("Eleven er allerede udmeldt på skolen."));
        EXPECT_EQ(e.ExceptionName, "E_FORKERT");
        EXPECT_TRUE(e.Location.contains("SP_AFVIS")) << e.Location.toStdString();
        EXPECT_TRUE(e.firebirdText.contains("E_FORKERT"));
    }
}

TEST(EngineErrorText, OnlyTheFourLineFormIsABusinessError)
{
    const auto three = EDBException::fromEngine(-836, {}, {"exception 1", "E_X", "besked"});
    EXPECT_EQ(three.Message, "exception 1\nE_X\nbesked");
    EXPECT_FALSE(three.isUserException());
    // The code and the line count decide together. With -836 and four lines the third line becomes
    // the message; three lines, or four lines under -803, are joined with newlines unchanged.
    const auto four = EDBException::fromEngine(-836, {}, {"exception 1", "E_X", "besked", "At procedure 'P'"});
    EXPECT_EQ(four.Message, "besked");
    const auto other = EDBException::fromEngine(-803, {}, {"a", "b", "c", "d"});
    EXPECT_EQ(other.Message, "a\nb\nc\nd");
}

TEST_F(TransactionTest, TheErrorHookSeesEveryErrorFirstAndCanRollBack)
{
    Transaction tr(base.database());
    std::vector<int> seen;
    // The hook runs before the exception reaches the caller, so the rollback is already done when
    // EXPECT_THROW sees it. The lambda refers to the locals tr and seen, so the previous hook must
    // be restored before they go out of scope.
    auto previous = db::setErrorHook([&](const EDBException &e) {
        seen.push_back(e.sqlCode);
        tr.rollback();
    });
    insert(tr, 1, "gemmes ikke");
    EXPECT_THROW(insert(tr, 1), EDBException);
    // The first error ended tr, so this query works in a newly started transaction. Its unknown
    // table gives -204, the second entry in seen.
    EXPECT_THROW(Query(base.database(), tr, "SELECT X FROM NOWHERE").execQuery(), EDBException);
    db::setErrorHook(previous);
    EXPECT_EQ(seen, (std::vector<int>{-803, -204}));
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionTest, OneTransactionAcrossTwoDatabases)
{
    tests::TestDatabase other(local::SchemaKind::Shared);
    other.exec("CREATE TABLE TLOG (ID INTEGER)");
    Transaction both(base.database());
    both.addDatabase(&other.database());
    insert(both, 1);
    Query(other.database(), both, "INSERT INTO TLOG (ID) VALUES (1)").execQuery();
    both.commit();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM TLOG").toInt(), 1);

    insert(both, 2);
    // A failing statement in one database does not end the shared transaction. The explicit
    // rollback is what removes row 2 from the other database.
    EXPECT_THROW(Query(other.database(), both, "INSERT INTO TLOG (NOPE) VALUES (1)").execQuery(),
                 EDBException);
    both.rollback();
    EXPECT_EQ(count(), 1);
}

TEST_F(TransactionTest, DisconnectEndsOpenTransactionsAndQueries)
{
    Transaction tr(base.database());
    Query q(base.database(), tr, "SELECT ID FROM TRAEKKE");
    q.execQuery();
    base.database().disconnect();
    EXPECT_FALSE(tr.active());
    EXPECT_TRUE(q.eof());
    base.database().connect();
    // The same query object survives the disconnect: it can be executed again on the new
    // attachment without being rebuilt, and tr is started again for it.
    EXPECT_NO_THROW(q.execQuery());
}

TEST(DatabaseParams, UnknownParameterIsRefusedAndCharsetDefaults)
{
    tests::TestDatabase base;
    db::Database d;
    d.setDatabaseName(base.path());
    d.setParams({"isc_dpb_user_name=SYSDBA", "nonsense=1"});
    try {
        d.connect();
        FAIL();
    } catch (const EDBException &e) {
        EXPECT_EQ(e.Message, "Ukendt forbindelsesparameter: nonsense");
    }
    // The refused list is replaced as a whole. No lc_ctype is given here, so the character set
    // read back is the default that the database layer adds.
    d.setParams({"user_name=SYSDBA"});
    d.connect();
    Transaction tr(d, Transaction::readParams);
    Query q(d, tr, "SELECT MON$CHARACTER_SET_ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.execQuery();
    EXPECT_EQ(q.field(0).asInteger(), 21); // ISO8859_1
}

} // namespace
