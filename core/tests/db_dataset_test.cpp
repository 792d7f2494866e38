/*
 * Exercises a DataSet over a small pupil table: moving and searching in the fetched rows, editing
 * them, and writing the edits back through the SQL statements it is given. Without cached updates,
 * post and deleteRecord write at once in the write transaction. With cached updates the edits wait
 * in memory until applyUpdates, and commitUpdates or cancelUpdates then settles them. Further
 * tests cover calculated fields, the item model that mirrors the data set, and text blobs.
 */
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

using db::DataSet;
using db::Transaction;

namespace {

// Gives each test its own table and a data set that is configured but not open, so a test can
// still change SQL, parameters or caching first. The select is limited to school 10, which leaves
// three of the four rows.
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base.exec("CREATE TABLE TELEV (ID INTEGER NOT NULL PRIMARY KEY, FORNAVN VARCHAR(30), "
                  "EFTERNAVN VARCHAR(30), SKOLEID INTEGER, BELOB NUMERIC(18,2), "
                  "AENDRET INTEGER DEFAULT 0)");
        // Counts the updates of a row inside the database. The data set does not write AENDRET
        // itself, so a new value in it proves that the row was read back.
        base.exec("CREATE TRIGGER TELEV_BU FOR TELEV BEFORE UPDATE AS "
                  "BEGIN NEW.AENDRET = OLD.AENDRET + 1; END");
        // Anna and anne differ in case and in their last letter for the searches, Bo has a NULL
        // amount, and Carl at school 20 stays outside the select while his ID 4 can still cause a
        // key clash.
        const char *rows[] = {"1, 'Anna', 'Ørsted', 10, 12.50", "2, 'Bo', 'Hansen', 10, NULL",
                              "3, 'anne', 'Holm', 10, 0", "4, 'Carl', 'Jensen', 20, 3.00"};
        for (const char *r : rows)
            base.exec(QStringLiteral(
                          "INSERT INTO TELEV (ID, FORNAVN, EFTERNAVN, SKOLEID, BELOB) VALUES (%1)")
                          .arg(r));

        ds.setSelectSQL("SELECT ID, FORNAVN, EFTERNAVN, BELOB, AENDRET FROM TELEV WHERE SKOLEID = "
                        ":SKOLEID ORDER BY ID");
        // No test sets OLD_ID: the data set fills it with the key of the row being written, which
        // keeps the statement on that row.
        ds.setUpdateSQL("UPDATE TELEV SET FORNAVN = :FORNAVN, EFTERNAVN = :EFTERNAVN, BELOB = "
                        ":BELOB WHERE ID = :OLD_ID");
        ds.setInsertSQL("INSERT INTO TELEV (ID, FORNAVN, EFTERNAVN, SKOLEID) VALUES (:ID, "
                        ":FORNAVN, :EFTERNAVN, :SKOLEID)");
        ds.setDeleteSQL("DELETE FROM TELEV WHERE ID = :OLD_ID");
        ds.setRefreshSQL(
            "SELECT ID, FORNAVN, EFTERNAVN, BELOB, AENDRET FROM TELEV WHERE ID = :OLD_ID");
        ds.setParam("SKOLEID", 10);
    }

    // Reads by row number instead of moving the cursor, so a test can call it and then go on
    // checking the current row.
    QString names()
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex("FORNAVN")).toString();
        return out.join(',');
    }

    // The order matters: members are destroyed in reverse, so the data set goes before the
    // transactions it points to, and those go before the database.
    tests::TestDatabase base;
    Transaction read{base.database(), Transaction::readParams};
    Transaction write{base.database(), Transaction::writeParams};
    DataSet ds{&base.database(), &read, &write};
};

TEST_F(DataSetTest, OpensWithAllRowsAndNavigatesLikeARecordCursor)
{
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(names(), "Anna,Bo,anne");
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.fieldByName("efternavn").asString(), QString::fromUtf8("Ørsted"));
    // A Decimal is the unscaled number and its count of decimals: 1250 with 2 is 12.50.
    EXPECT_EQ(ds.fieldByName("BELOB").asDecimal(), db::Decimal(1250, 2));
    int visited = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++visited;
    EXPECT_EQ(visited, 3);
    // Running past the end leaves the cursor on the last row, number 2 counted from 0. One step
    // back is therefore row 1, which holds ID 2.
    EXPECT_EQ(ds.recNo(), 2);
    ds.prior();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    EXPECT_THROW(ds.fieldByName("NOPE"), EDBException);

    // The parameter is changed while the data set is closed, and the next open uses it. School 99
    // has no pupils, so both ends are reached at once and there is no row number.
    ds.close();
    ds.setParam("SKOLEID", 99);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_EQ(ds.recNo(), -1);
}

TEST_F(DataSetTest, LocateByOneOrSeveralFields)
{
    ds.open();
    // An id of 0 means that no row may match. The prefix "an" finds Anna when case is ignored, but
    // anne when it counts. Values are compared by meaning, not type: the text "2" finds the
    // integer 2, 125 with one decimal finds 12.50, and a null finds the NULL amount.
    const struct
    {
        const char *fields;
        QVariantList values;
        bool caseless, partial;
        int id;
    } cases[] = {
        {"FORNAVN", {"Bo"}, false, false, 2},
        {"FORNAVN", {"ANNE"}, true, false, 3},
        {"FORNAVN", {"an"}, true, true, 1},
        {"FORNAVN", {"an"}, false, true, 3},
        {"FORNAVN;EFTERNAVN", {"anne", "Holm"}, false, false, 3},
        {"ID", {QString("2")}, false, false, 2},
        {"BELOB", {QVariant::fromValue(db::Decimal(125, 1))}, false, false, 1},
        {"BELOB", {QVariant()}, false, false, 2},
        {"FORNAVN", {"Zoe"}, false, false, 0},
    };
    for (const auto &c : cases) {
        // Start each search from the same row, so that one case cannot influence the next.
        ds.setRecNo(0);
        const bool found = ds.locate(c.fields, c.values, {c.caseless, c.partial});
        EXPECT_EQ(found, c.id != 0) << c.fields;
        if (found) {
            EXPECT_EQ(ds.fieldByName("ID").asInteger(), c.id) << c.fields;
        }
    }
}

TEST_F(DataSetTest, EditPostsThroughTheUpdateAndReadsTheRowBack)
{
    ds.open();
    ASSERT_TRUE(ds.locate("ID", 2));
    ds.edit();
    ds.setFieldValue("FORNAVN", QString::fromUtf8("Bø"));
    ds.setFieldValue("BELOB", QVariant::fromValue(db::Decimal(99, 2)));
    ds.post();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.fieldByName("AENDRET").asInteger(), 1); // set by the trigger, read back by refresh
    // The check below runs outside this transaction and cannot see its changes until they are
    // committed.
    write.commit();
    EXPECT_EQ(base.scalar("SELECT FORNAVN FROM TELEV WHERE ID = 2").toString(),
              QString::fromUtf8("Bø"));
    EXPECT_EQ(base.scalar("SELECT BELOB FROM TELEV WHERE ID = 2").value<db::Decimal>(),
              db::Decimal(99, 2));
}

TEST_F(DataSetTest, AnEditThatTheDatabaseRefusesKeepsTheUsersValues)
{
    ds.setUpdateSQL("UPDATE TELEV SET FORNAVN = :FORNAVN, ID = 4 WHERE ID = :OLD_ID"); // 4 exists
    ds.open();
    ds.edit();
    ds.setFieldValue("FORNAVN", "Nyt navn");
    EXPECT_THROW(ds.post(), EDBException);
    // A refused post stays in Edit with the typed text, so the user can correct it or cancel. Only
    // cancel brings the old name back.
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    EXPECT_EQ(ds.fieldByName("FORNAVN").asString(), "Nyt navn");
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("FORNAVN").asString(), "Anna");
}

TEST_F(DataSetTest, AnEditThatChangedNothingCancels)
{
    ds.open();
    ds.last(); // a row not decoded yet
    const QString before = ds.fieldByName("FORNAVN").asString();
    ds.first();
    ds.last();
    // No field is set between edit and cancel, so the row must come out exactly as it was fetched.
    ds.edit();
    ds.cancel();
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.fieldByName("FORNAVN").asString(), before);
}

TEST_F(DataSetTest, InsertCancelAndDelete)
{
    ds.open();
    ds.append();
    ds.setFieldValue("ID", 7);
    ds.setFieldValue("FORNAVN", "Dorte");
    ds.post();
    EXPECT_EQ(names(), "Anna,Bo,anne,Dorte");
    EXPECT_EQ(ds.fieldByName("AENDRET").asInteger(), 0);

    ds.setRecNo(0);
    ds.insert();
    // An insert adds its row to the count at once, before any post; cancel takes it out again.
    EXPECT_EQ(ds.recordCount(), 5);
    ds.cancel();
    EXPECT_EQ(names(), "Anna,Bo,anne,Dorte");

    ASSERT_TRUE(ds.locate("ID", 2));
    ds.deleteRecord();
    EXPECT_EQ(names(), "Anna,anne,Dorte");
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3); // the next row becomes current
    write.commit();
    // ID 2 was deleted and 7 added. ID 4 belongs to school 20 and was never in the data set.
    EXPECT_EQ(
        base.scalar("SELECT LIST(ID, ',') FROM (SELECT ID FROM TELEV ORDER BY ID)").toString(),
        "1,3,4,7");
}

TEST_F(DataSetTest, RefreshDropsARowThatIsGone)
{
    ds.open();
    base.exec("DELETE FROM TELEV WHERE ID = 1");
    read.commit(); // a new snapshot; read committed sees it anyway
    // The current row is the one just deleted behind the data set's back. The refresh select finds
    // nothing for its key, so the row is removed instead of kept with old values.
    ds.refreshRecord();
    EXPECT_EQ(names(), "Bo,anne");
}

TEST_F(DataSetTest, CachedUpdatesWaitForApplyAndSurviveAFailedOne)
{
    auto count = [&](const QString &where) {
        return base.scalar("SELECT COUNT(*) FROM TELEV WHERE " + where).toInt();
    };
    ds.setCachedUpdates(true);
    // The empty text entered below must reach the table as NULL, which the count after the commit
    // checks.
    ds.setEmptyAsNull("EFTERNAVN");
    int stateSignals = 0;
    QObject::connect(&ds, &DataSet::stateChanged, [&] { ++stateSignals; });
    ds.open();
    ds.edit();
    ds.setFieldValue("FORNAVN", "Annika");
    ds.setFieldValue("EFTERNAVN", "");
    ds.post();
    ds.edit(); // a second edit of the row is one change, from the row as read
    ds.setFieldValue("FORNAVN", "Annika2");
    ds.post();
    ds.next();
    ds.deleteRecord(); // Bo
    ds.append();
    ds.setFieldValue("ID", 9);
    ds.setFieldValue("FORNAVN", "Dan");
    ds.post();
    ds.append();
    ds.setFieldValue("ID", 10);
    ds.post();
    ds.deleteRecord(); // inserted and deleted in the cache: nothing to write
    EXPECT_TRUE(ds.updatesPending());
    EXPECT_GT(stateSignals, 0);
    EXPECT_EQ(names(), "Annika2,anne,Dan");
    EXPECT_EQ(count("FORNAVN = 'Anna' OR ID = 2"), 2); // nothing written yet

    // A refused apply leaves every edit pending.
    base.exec("CREATE EXCEPTION EX_NEJ 'Nej tak'");
    // Refuses the insert of Dan, so applying the edits fails even though the update and the delete
    // are acceptable.
    base.exec("CREATE TRIGGER TELEV_BI FOR TELEV BEFORE INSERT AS BEGIN EXCEPTION EX_NEJ; END");
    EXPECT_THROW(ds.applyUpdates(write), EDBException);
    // Takes back whatever the failed apply had already written, so the second apply can send all
    // the edits again without doing any twice.
    write.rollback();
    EXPECT_TRUE(ds.updatesPending());
    EXPECT_EQ(names(), "Annika2,anne,Dan");
    base.exec("DROP TRIGGER TELEV_BI");

    ds.applyUpdates(write);
    write.commit();
    // Comes after the commit on purpose: settling the cache earlier would give up the pending
    // edits even if the commit then failed.
    ds.commitUpdates();
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(count("ID = 1 AND FORNAVN = 'Annika2' AND EFTERNAVN IS NULL"), 1);
    EXPECT_EQ(count("ID = 2 OR ID = 10"), 0);
    EXPECT_EQ(count("ID = 9 AND FORNAVN = 'Dan'"), 1);
}

TEST_F(DataSetTest, CancelledCachedUpdatesPutEveryRowBack)
{
    ds.setCachedUpdates(true);
    ds.open();
    ds.edit();
    ds.setFieldValue("FORNAVN", "Annika");
    ds.post();
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.setFieldValue("ID", 9);
    ds.post();
    // Undoes an edit, a delete and an insert together; Bo also returns to his old place between
    // the other two.
    ds.cancelUpdates();
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(names(), "Anna,Bo,anne");
}

TEST_F(DataSetTest, CalculatedFieldsFollowTheRow)
{
    ds.addCalculatedField("cNAVN", [](const DataSet::Record &r) {
        return QVariant(r.fieldByName("FORNAVN").asString() + " " +
                        r.fieldByName("EFTERNAVN").asString());
    });
    ds.open();
    EXPECT_EQ(ds.fieldByName("cNAVN").asString(), QString::fromUtf8("Anna Ørsted"));
    EXPECT_TRUE(ds.isCalculated(ds.fieldIndex("cNAVN")));
    ds.edit();
    ds.setFieldValue("EFTERNAVN", "Berg");
    // The value follows an edit that has not been posted yet. It is worked out from the row, so
    // setting it directly is refused.
    EXPECT_EQ(ds.fieldByName("cNAVN").asString(), "Anna Berg");
    EXPECT_THROW(ds.setFieldValue("cNAVN", "x"), EDBException);
}

TEST_F(DataSetTest, TheModelFollowsTheDataSet)
{
    db::DataSetModel model(&ds);
    // Checks the model at each signal it sends and aborts on a broken rule. It is attached before
    // the open, so it watches the rows arrive as well as the later append, delete and close.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    model.setFields({"FORNAVN", "BELOB"});
    model.setCaption("FORNAVN", "Fornavn");
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Fornavn");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "BELOB");
    // Amounts are shown with a decimal comma, a NULL amount as empty text, and a column without a
    // caption under its field name.
    EXPECT_EQ(model.index(0, 1).data().toString(), "12,50");
    EXPECT_TRUE(model.index(1, 1).data().toString().isEmpty());

    ds.append();
    ds.setFieldValue("ID", 8);
    ds.setFieldValue("FORNAVN", "Eva");
    ds.post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(3, 0).data().toString(), "Eva");
    ds.setRecNo(0);
    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetBlobs, TextBlobsAreReadWhileFetching)
{
    tests::TestDatabase base;
    base.exec("CREATE TABLE TNOTE (ID INTEGER, TEKST BLOB SUB_TYPE 1)");
    base.exec("INSERT INTO TNOTE VALUES (1, 'første note')");
    Transaction read(base.database(), Transaction::readParams);
    DataSet ds(&base.database(), &read);
    ds.setSelectSQL("SELECT ID, TEKST FROM TNOTE");
    ds.open();
    read.commit(); // the blob must already be in the row
    EXPECT_EQ(ds.fieldByName("TEKST").asString(), QString::fromUtf8("første note"));
}

} // namespace
