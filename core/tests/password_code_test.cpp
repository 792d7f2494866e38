// The password code inside the shared database: ZOP_KODE (our UDR library) and
// SP_SKIFTADGANGSKODE, which stores it and keeps the password history.
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "localserver/schema_tool.h"
#include "tests/support/private_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Passwords of every kind a user may type, up to the function's 100 characters.
QStringList passwords()
{
    // Builds the printable characters from 0x20 to 0xff, leaving out the control codes 0x7f to
    // 0x9f. That gives 95 characters up to 0x7e and 96 from 0xa0, 191 in all. The two slices in
    // the list below split them at 100, so the first ends at 0xa4, the second holds the remaining
    // 91, and every one of these characters is tried once.
    QString latin1;
    for (int c = 0x20; c <= 0xff; ++c) {
        if (c < 0x7f || c >= 0xa0)
            latin1 += QChar(c);
    }
    // The text of 18 characters repeated six times is 108 long and is cut to exactly 100, the
    // longest input allowed. The entries with trailing or lone spaces show that blanks count as
    // part of the password and are not trimmed on the way through SQL.
    return {
        "a",
        "ab",
        "abc",
        "Sommer2026ab",
        QString::fromUtf8("Æblegrød på Ø-øen 2026"),
        QString::fromUtf8("ÅÆØåæø"),
        "med mellemrum til sidst  ",
        " ",
        QString::fromUtf8("Lang kode med æøå ").repeated(6).left(100),
        latin1.left(100),
        latin1.mid(100),
    };
}

// RDB$DATABASE is Firebird's one-row system table, so the SELECT calls the function exactly once.
// The result stays a QVariant because a caller must be able to tell SQL NULL from an empty string.
QVariant zopKode(db::Database &database, const QVariant &text)
{
    db::Transaction tr(database, db::Transaction::readParams);
    db::Query q(database, tr, "SELECT ZOP_KODE(:TEKST) AS KODE FROM RDB$DATABASE");
    q.setParam("TEKST", text);
    q.execQuery();
    return q.fieldByName("KODE").variant();
}

TEST(ZopKode, GivesTheCodeOfSelfKeyedRc4)
{
    tests::TestDatabase shared(local::SchemaKind::Shared);
    for (const QString &password : passwords()) {
        // Without this check two empty codes would compare equal and the test would pass without
        // proving anything.
        ASSERT_FALSE(SelfKeyedRc4(password).isEmpty());
        EXPECT_EQ(zopKode(shared.database(), password).toString(), SelfKeyedRc4(password))
            << password.toStdString();
    }
}

TEST(ZopKode, EmptyGivesEmptyAndNullGivesNull)
{
    tests::TestDatabase shared(local::SchemaKind::Shared);
    // QString("") is empty but not null, while the QVariant() further down binds SQL NULL. The two
    // must stay apart: empty text comes back as a non-null empty string, and NULL comes back as
    // NULL.
    const QVariant empty = zopKode(shared.database(), QString(""));
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toString(), "");
    EXPECT_TRUE(zopKode(shared.database(), QVariant()).isNull());
}

// The private server's root names our UDR library too, so the databases behind the relay run it.
TEST(ZopKode, RunsOnThePrivateServer)
{
    tests::TempDir dir;
    const QString connection = tests::privateServerConnection(dir.file("shared.fdb"));
    const QStringList params = {"user_name=SYSDBA", "password=" + tests::privateServerPassword(),
                                "lc_ctype=ISO8859_1"};
    // Creation and connection use the same parameter list, so the database is made and opened with
    // the same user and the same ISO8859_1 character set. The Æ in the password below depends on
    // that set, where it is one byte.
    local::createSchemaDatabase(connection, local::SchemaKind::Shared, false, params);
    db::Database database;
    database.setDatabaseName(connection);
    database.setParams(params);
    database.connect();
    const QString password = QString::fromUtf8("Æblegrød2026");
    // EXPECT lets the test run on after a mismatch, so the drop below still removes the database
    // from the server.
    EXPECT_EQ(zopKode(database, password).toString(), SelfKeyedRc4(password));
    database.drop();
}

// GoogleTest builds a new fixture object for each test, so the users and history rows of SetUp are
// the starting point every time and changes do not carry over between tests.
class SkiftAdgangskodeTest : public ::testing::Test
{
protected:
    tests::TestDatabase shared{local::SchemaKind::Shared};
    const QString oldPassword = "Gammel2025kode";

    void SetUp() override
    {
        // User 1 is live and user 2 differs by DELETED = 1, both with the code of the same old
        // password. The code is joined into the SQL text between quotes, so it must not contain an
        // apostrophe.
        shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                    "VALUES (1, 417, 'mette', '" +
                    SelfKeyedRc4(oldPassword) + "', 1)");
        shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, DELETED) "
                    "VALUES (2, 417, 'slettet', '" +
                    SelfKeyedRc4(oldPassword) + "', 1, 1)");
        // Each user gets one closed period and one open one. The closed row ends at 2025-01-01
        // 10:00, the moment the next starts, and the open row has no SLUTDATO, which is what marks
        // it as current.
        for (int id : {1, 2}) {
            shared.exec(
                QString("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO, SLUTDATO) "
                        "VALUES (%1, 'aeldre', '2024-01-01 10:00', '2025-01-01 10:00')")
                    .arg(id));
            shared.exec(QString("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) "
                                "VALUES (%1, '%2', '2025-01-01 10:00')")
                            .arg(id)
                            .arg(SelfKeyedRc4(oldPassword)));
        }
    }

    struct Result
    {
        int status;
        QVariant hashkode;
    };

    // The procedure as the client's callers run it: selected in a write transaction, committed.
    Result change(int userId, const QString &password)
    {
        db::Database &database = shared.database();
        db::Transaction tr(database, db::Transaction::writeParams);
        // If execQuery throws, control leaves before guard.commit(), so a refused password never
        // reaches the commit.
        db::TransactionGuard guard(tr);
        db::Query q(database, tr,
                    "SELECT SP.STATUS, SP.HASHKODE "
                    "FROM SP_SKIFTADGANGSKODE(:BRUGERID, :NYADGANGSKODE) SP");
        q.setParam("BRUGERID", userId);
        q.setParam("NYADGANGSKODE", password);
        q.execQuery();
        // A non-fatal check, because GoogleTest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_FALSE(q.eof());
        // Both fields are read out before the query is closed and the transaction committed, since
        // they belong to the current row.
        const Result result{q.fieldByName("STATUS").asInteger(),
                            q.fieldByName("HASHKODE").variant()};
        q.close();
        guard.commit();
        return result;
    }

    // Every history row of a user, oldest first: "HASH start..end" with "-" for a current row.
    QStringList history(int userId)
    {
        db::Database &database = shared.database();
        db::Transaction tr(database, db::Transaction::readParams);
        // When two rows have the same STARTDATO, NULLS LAST puts the closed one before the current
        // one. Tests that index the list or take its last entry rely on this order, also after two
        // quick changes.
        db::Query q(database, tr,
                    "SELECT HASH, STARTDATO, SLUTDATO FROM TPW_KODEHISTORIK "
                    "WHERE BRUGERID = :BRUGERID ORDER BY STARTDATO, SLUTDATO NULLS LAST");
        q.setParam("BRUGERID", userId);
        QStringList rows;
        for (q.execQuery(); !q.eof(); q.next()) {
            // Qt::ISODate writes whole seconds, so times in these strings compare without
            // fractions. A closed row reads "aeldre 2024-01-01T10:00:00..2025-01-01T10:00:00".
            const QString start = q.fieldByName("STARTDATO").asDateTime().toString(Qt::ISODate);
            const QString end = q.fieldByName("SLUTDATO").isNull()
                                    ? QString("-")
                                    : q.fieldByName("SLUTDATO").asDateTime().toString(Qt::ISODate);
            rows << q.fieldByName("HASH").asString() + " " + start + ".." + end;
        }
        return rows;
    }

    QString hashkode(int userId)
    {
        return shared.scalar(QString("SELECT HASHKODE FROM TBRUGERKONTO WHERE ID = %1").arg(userId))
            .toString();
    }
};

TEST_F(SkiftAdgangskodeTest, AnUnknownOrDeletedUserGivesMinusOneAndChangesNothing)
{
    const QStringList before1 = history(1), before2 = history(2);
    // 99 has no account and 2 has a deleted one. Both must answer the same way, with a NULL code,
    // although user 2 does have a stored code.
    for (int id : {99, 2}) {
        const Result r = change(id, "Ny2026kodeAb");
        EXPECT_EQ(r.status, -1) << id;
        EXPECT_TRUE(r.hashkode.isNull()) << id;
    }
    EXPECT_EQ(hashkode(2), SelfKeyedRc4(oldPassword));
    EXPECT_EQ(history(1), before1);
    EXPECT_EQ(history(2), before2);
    EXPECT_EQ(shared.scalar("SELECT COUNT(*) FROM TPW_HISTORIK").toInt(), 4);
}

TEST_F(SkiftAdgangskodeTest, StoresTheCodeAndStartsANewCurrentHistoryRow)
{
    const QString password = QString::fromUtf8("Æbleø2026Kage");
    const QString code = SelfKeyedRc4(password);
    // Two seconds are taken off because the history text drops fractions: a change at 10:00:05.900
    // reads as 10:00:05 and would otherwise seem to lie before a start taken at 10:00:05.800.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const Result r = change(1, password);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.hashkode.toString(), code);
    EXPECT_EQ(hashkode(1), code);

    // Oldest first, the rows are now the untouched closed one, the old current one with its new
    // end, and the new current one.
    const QStringList rows = history(1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "aeldre 2024-01-01T10:00:00..2025-01-01T10:00:00");
    // The old current row ends when the new one starts.
    const QString changedAt = rows[2].section(' ', 1).section("..", 0, 0);
    // The change time is cut out of the newest row: what follows the first space, up to the "..".
    // Using it as the expected end here proves that the periods meet with no gap or overlap, to
    // the second.
    EXPECT_EQ(rows[1], SelfKeyedRc4(oldPassword) + " 2025-01-01T10:00:00.." + changedAt);
    EXPECT_EQ(rows[2], code + " " + changedAt + "..-");
    EXPECT_GE(QDateTime::fromString(changedAt, Qt::ISODate), before);
    // The other user's rows are left alone.
    EXPECT_EQ(history(2).last(), SelfKeyedRc4(oldPassword) + " 2025-01-01T10:00:00..-");
}

TEST_F(SkiftAdgangskodeTest, TwoChangesInARowLeaveOneCurrentRow)
{
    change(1, "Forste2026kode");
    const Result r = change(1, "Anden2026kodeX");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(hashkode(1), SelfKeyedRc4("Anden2026kodeX"));
    const QStringList rows = history(1);
    // Two rows from SetUp plus one per change. Only the newest may end in "..-", so the first new
    // code at index 2 must have been closed by the second change.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.filter("..-").size(), 1);
    EXPECT_TRUE(rows.last().startsWith(SelfKeyedRc4("Anden2026kodeX") + " "))
        << rows.last().toStdString();
    EXPECT_TRUE(rows[2].startsWith(SelfKeyedRc4("Forste2026kode") + " ")) << rows[2].toStdString();
}

// HASHKODE holds 50 characters: the code of at most 36 bytes. A longer password is refused
// rather than stored cut off, where no sign-in could ever match it.
TEST_F(SkiftAdgangskodeTest, APasswordTooLongForTheCodeColumnIsRefused)
{
    // Six characters six times is 36, each one byte, so this sits exactly on the limit and must be
    // stored whole. Adding "x" makes 37 and must throw.
    const QString longest = QString("Abc123").repeated(6);
    EXPECT_EQ(change(1, longest).status, 0);
    EXPECT_EQ(hashkode(1), SelfKeyedRc4(longest));
    // Taken after the accepted change, so the comparison below shows that the refused one neither
    // closed the current row nor added a new one.
    const QStringList before = history(1);
    EXPECT_THROW(change(1, longest + "x"), EDBException);
    EXPECT_EQ(hashkode(1), SelfKeyedRc4(longest));
    EXPECT_EQ(history(1), before);
}

} // namespace
