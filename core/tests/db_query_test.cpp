/*
 * Exercises Query directly against the engine: binding parameters, reading fields back, stepping
 * through rows, calling procedures, counting round trips and showing plans. A query belongs to one
 * transaction; setParam fills its named parameters, execQuery runs it and places it on the first
 * row, and next moves on until eof. The tests also fix how text is stored and what is left of a
 * query after its transaction has committed.
 */
#include "core/db/query.h"
#include "core/db/round_trips.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using db::Decimal;
using db::Query;
using db::Transaction;

namespace {

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One column for each kind of value. Only ID is required, so a test can fill a single
        // column and leave the others NULL.
        base.exec("CREATE TABLE TVAERDI (ID INTEGER NOT NULL PRIMARY KEY, NAVN VARCHAR(40), "
                  "KODE CHAR(6), TAL BIGINT, BELOB NUMERIC(18,2), KVOTIENT DOUBLE PRECISION, "
                  "DATO DATE, KLOKKEN TIME, TIDSPUNKT TIMESTAMP, NOTAT BLOB SUB_TYPE 1, "
                  "BILLEDE BLOB SUB_TYPE 0, AKTIV BOOLEAN)");
    }

    db::Database &database() { return base.database(); }

    tests::TestDatabase base;
    Transaction write{base.database(), Transaction::writeParams};
};

TEST_F(QueryTest, EveryKindOfValueRoundTrips)
{
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    const QByteArray picture("\x00\xff\x10 jpeg", 8);
    // Several values sit where a conversion would show. TAL is 2 to the power 53 plus 1, which a
    // double cannot hold; AB must come back without the blanks that CHAR(6) adds; the note is 34
    // characters repeated 3000 times, 102000 in all and more than one blob segment can carry.
    const struct
    {
        const char *field;
        QVariant value;
    } cases[] = {
        {"NAVN", QString::fromUtf8("Søren Ærø-Åbjørn")},
        {"KODE", QString("AB")},
        {"TAL", QVariant(qint64(9007199254740993))},
        {"BELOB", QVariant::fromValue(Decimal(-123456789012, 2))},
        {"KVOTIENT", 2.5},
        {"DATO", QDate(2024, 2, 29)},
        {"KLOKKEN", QTime(13, 45, 7, 250)},
        {"TIDSPUNKT", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))},
        {"NOTAT", QString::fromUtf8("lang tekst med æøå\nog flere linjer").repeated(3000)},
        {"BILLEDE", picture},
        {"AKTIV", true},
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        // A column name cannot be a parameter, so it is put into the text from the fixed table
        // above, while the value itself is bound.
        Query insert(database(), write,
                     QStringLiteral("INSERT INTO TVAERDI (ID, %1) VALUES (:ID, :V)").arg(c.field));
        insert.setParam("ID", id);
        insert.setParam("V", c.value);
        insert.execQuery();
    }
    // Ends the writing first, so the separate read transaction can see the rows.
    write.commit();

    Transaction read(database(), Transaction::readParams);
    id = 0;
    for (const auto &c : cases) {
        ++id;
        Query q(database(), read,
                QStringLiteral("SELECT %1 FROM TVAERDI WHERE ID = :ID").arg(c.field));
        q.setParam("ID", id);
        q.execQuery();
        ASSERT_FALSE(q.eof()) << c.field;
        const QVariant got = q.fieldByName(c.field).variant();
        if (c.value.metaType() == QMetaType::fromType<Decimal>())
            EXPECT_EQ(got.value<Decimal>(), c.value.value<Decimal>()) << c.field;
        else
            EXPECT_EQ(got, c.value) << c.field;
    }
}

TEST_F(QueryTest, NullsAndMissingParametersBindNull)
{
    Query insert(database(), write,
                 "INSERT INTO TVAERDI (ID, NAVN, BELOB, DATO) VALUES (:ID, :NAVN, :BELOB, :DATO)");
    insert.setParam("ID", 1);
    insert.setParam("NAVN", QVariant());
    insert.execQuery(); // BELOB and DATO never set
    Query q(database(), write, "SELECT NAVN, BELOB, DATO FROM TVAERDI WHERE ID = 1");
    q.execQuery();
    for (const char *f : {"NAVN", "BELOB", "DATO"})
        EXPECT_TRUE(q.fieldByName(f).isNull()) << f;
    // A NULL reads as empty text or 0 through the typed getters, so only isNull can tell it from a
    // real one.
    EXPECT_EQ(q.fieldByName("NAVN").asString(), "");
    EXPECT_EQ(q.fieldByName("BELOB").asInteger(), 0);
}

TEST_F(QueryTest, TextIsBoundNeverPasted)
{
    // Pasted into the statement, its quote would end the text and the rest would be read as SQL.
    // Bound, it is just a name.
    const QString hostile = "x'); DELETE FROM TVAERDI; --";
    Query insert(database(), write, "INSERT INTO TVAERDI (ID, NAVN) VALUES (:ID, :NAVN)");
    insert.setParam("ID", 1);
    insert.setParam("NAVN", hostile);
    insert.execQuery();
    // A name used twice binds the same value at both places.
    Query q(database(), write,
            "SELECT COUNT(*) FROM TVAERDI WHERE NAVN = :NAVN OR ID = 0 AND NAVN = :NAVN");
    // Set once for both places. AND binds before OR and the row has ID 1, so the count of 1 comes
    // from the first place alone.
    q.setParam("NAVN", hostile);
    q.execQuery();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_F(QueryTest, DanishLettersAreStoredAsLatin1Bytes)
{
    Query insert(database(), write, "INSERT INTO TVAERDI (ID, NAVN) VALUES (1, :NAVN)");
    insert.setParam("NAVN", QString::fromUtf8("æøåÆØÅé"));
    insert.execQuery();
    Query q(database(), write,
            "SELECT CAST(NAVN AS VARCHAR(40) CHARACTER SET OCTETS) AS RAW FROM TVAERDI");
    q.execQuery();
    // Casting to OCTETS returns the stored bytes without conversion. Seven letters are seven bytes
    // here; in UTF-8 they would be fourteen.
    EXPECT_EQ(q.fieldByName("RAW").asBytes(), QByteArray("\xe6\xf8\xe5\xc6\xd8\xc5\xe9"));
}

TEST_F(QueryTest, TooLongTextIsRefusedByTheEngineNotCut)
{
    Query insert(database(), write, "INSERT INTO TVAERDI (ID, KODE) VALUES (1, :KODE)");
    // Seven characters for a CHAR(6): the error has to come up instead of a silently shortened
    // code.
    insert.setParam("KODE", "1234567");
    EXPECT_THROW(insert.execQuery(), EDBException);
}

TEST_F(QueryTest, SelectIteratesAndCommitClosesTheCursorButKeepsTheRow)
{
    for (int i = 1; i <= 3; ++i)
        base.exec(QStringLiteral("INSERT INTO TVAERDI (ID, NAVN) VALUES (%1, 'n%1')").arg(i));
    Query q(database(), write, "SELECT ID, NAVN FROM TVAERDI ORDER BY ID");
    q.execQuery();
    QStringList seen;
    while (!q.eof()) {
        seen << q.fieldByName("navn").asString();
        q.next();
    }
    EXPECT_EQ(seen, QStringList({"n1", "n2", "n3"}));
    EXPECT_THROW(q.fieldByName("NOPE"), EDBException);

    q.execQuery();
    // The commit closes the cursor, but the row already fetched stays readable. The next step
    // finds no cursor and reports the end, although two rows were left.
    write.commit();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1);
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, ProceduresGiveRowsAndOutputValues)
{
    base.exec("CREATE PROCEDURE SP_TAL (N INTEGER) RETURNS (I INTEGER, KVADRAT INTEGER) AS "
              "BEGIN I = 1; WHILE (I <= N) DO BEGIN KVADRAT = I * I; SUSPEND; I = I + 1; END END");
    base.exec("CREATE PROCEDURE SP_SUM (A INTEGER, B INTEGER) RETURNS (S INTEGER) AS "
              "BEGIN S = A + B; END");
    // SP_TAL hands out a row at each SUSPEND and is read with a select. SP_SUM and the RETURNING
    // insert give a single set of output values, read through the same fieldByName.
    Query rows(database(), write, "SELECT KVADRAT FROM SP_TAL(:N)");
    rows.setParam("N", 4);
    rows.execQuery();
    int sum = 0;
    for (; !rows.eof(); rows.next())
        sum += rows.fieldByName("KVADRAT").asInteger();
    EXPECT_EQ(sum, 1 + 4 + 9 + 16);

    Query exec(database(), write, "EXECUTE PROCEDURE SP_SUM(:A, :B)");
    exec.setParam("A", 40);
    exec.setParam("B", 2);
    exec.execQuery();
    EXPECT_EQ(exec.fieldByName("S").asInteger(), 42);

    Query returning(database(), write,
                    "INSERT INTO TVAERDI (ID, NAVN) VALUES (7, 'x') RETURNING ID");
    returning.execQuery();
    EXPECT_EQ(returning.fieldByName("ID").asInteger(), 7);
}

TEST_F(QueryTest, ExecuteBlockKeepsItsOwnVariables)
{
    Query q(database(), write,
            "EXECUTE BLOCK (N INTEGER = :N) RETURNS (R INTEGER) AS DECLARE X INTEGER; "
            "BEGIN X = :N * 2; R = :X + 1; SUSPEND; END");
    // Only the N in the block's header is a parameter. The names with a colon in the body are the
    // block's own variables and must be left alone: 20 gives X 40 and R 41.
    q.setParam("N", 20);
    q.execQuery();
    EXPECT_EQ(q.fieldByName("R").asInteger(), 41);
}

// The benchmarks' counter: a statement prepared once and run twice, its rows and the end of
// each cursor, and a blob read; nothing while it is off.
TEST_F(QueryTest, RoundTripCounterCountsPreparesRunsFetchesAndBlobs)
{
    base.exec("INSERT INTO TVAERDI (ID, NOTAT) VALUES (1, 'en')");
    base.exec("INSERT INTO TVAERDI (ID, NOTAT) VALUES (2, 'to')");
    Transaction read(database(), Transaction::readParams);
    Query q(database(), read, "SELECT NOTAT FROM TVAERDI WHERE ID <= :N ORDER BY ID");
    // Runs the first query to its end, reading the notes only when asked, so the cost of blob
    // reads can be seen apart from the fetches.
    const auto runOnce = [&](bool readBlob) {
        q.setParam("N", 2);
        q.execQuery();
        for (; !q.eof(); q.next())
            if (readBlob)
                EXPECT_FALSE(q.field(0).asString().isEmpty());
        q.close();
    };
    runOnce(false);
    EXPECT_EQ(db::RoundTripCounter::current().total(), 0);

    // A new query has to be prepared, and this one is prepared while the counter is on. The
    // earlier one was prepared before, so running it again adds an execute and fetches but no
    // prepare.
    Query fresh(database(), read, q.sql());
    db::CountedRoundTrips counted;
    fresh.setParam("N", 2);
    fresh.execQuery();
    for (; !fresh.eof(); fresh.next())
        EXPECT_FALSE(fresh.field(0).asString().isEmpty());
    runOnce(false);
    const db::RoundTrips n = counted.stop();
    EXPECT_EQ(n.prepares, 1);
    EXPECT_EQ(n.executes, 2);
    // Each run fetches two rows and then the end of the cursor, which is a fetch as well.
    EXPECT_EQ(n.fetches, 2 * 3);
    // Only the new query asked for its notes. A note that is not read costs nothing extra.
    EXPECT_EQ(n.blobReads, 2);
    runOnce(true);
    // This last run does read blobs, but the counter has been stopped, so the total stays put.
    EXPECT_EQ(db::RoundTripCounter::current().total(), n.total());
}

TEST_F(QueryTest, PlanNamesTheIndexTheEngineUses)
{
    Query q(database(), write, "SELECT NAVN FROM TVAERDI WHERE ID = :ID");
    // The engine names the index of an unnamed primary key itself and ends it with a number, so
    // only the start is compared. The plan is available without a value for ID and without running
    // the query.
    EXPECT_TRUE(q.plan().startsWith("PLAN (TVAERDI INDEX (RDB$PRIMARY")) << q.plan().toStdString();
}

} // namespace
