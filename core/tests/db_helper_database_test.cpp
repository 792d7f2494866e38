/*
 * Checks TDBHelper and the text export against a real table with one full row and one row of
 * NULLs. Exports are compared byte by byte, because the encoding and line ends are part of the
 * format; the rest covers single values, write transactions and errors raised by procedures.
 */
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class DBHelperDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base.exec("CREATE TABLE TUDTRAEK (ID INTEGER, NAVN VARCHAR(40), FOEDT DATE, BELOB NUMERIC(18,2))");
        base.exec("INSERT INTO TUDTRAEK VALUES (1, 'Ærø \"Bo\"', '2010-03-05', 1234.50)");
        base.exec("INSERT INTO TUDTRAEK VALUES (2, NULL, NULL, NULL)");
    }

    // Exports the whole table to a temporary file and returns its raw bytes, so no text decoding
    // can hide a difference.
    QByteArray exported(QChar delimiter, bool header, QChar quote)
    {
        auto ds = TDBHelper::CreateDataSet("SELECT ID, NAVN, FOEDT, BELOB FROM TUDTRAEK ORDER BY ID", read);
        ds->open();
        const QString file = dir.file("ud.csv");
        ExportDataSetToTextFile(file, *ds, delimiter, header, quote);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    tests::TestDatabase base;
    db::Transaction read{base.database(), db::Transaction::readParams};
    tests::TempDir dir;
};

TEST_F(DBHelperDatabaseTest, ExportWritesLatin1LinesWithDoubledQuotes)
{
    // Each letter outside ASCII is a single Latin-1 byte, such as c6 for Æ. Quotes inside a value
    // are doubled, the header line is not quoted, and a NULL becomes an empty quoted field.
    EXPECT_EQ(exported(';', true, '"'),
              QByteArray("ID;NAVN;FOEDT;BELOB\r\n"
                         "\"1\";\"\xc6r\xf8 \"\"Bo\"\"\";\"05-03-2010\";\"1234,50\"\r\n"
                         "\"2\";\"\";\"\";\"\"\r\n"));
    // A zero character as the quote means no quoting at all, so the inner quotes are not doubled
    // either.
    EXPECT_EQ(exported('\t', false, QChar(u'\0')),
              QByteArray("1\t\xc6r\xf8 \"Bo\"\t05-03-2010\t1234,50\r\n2\t\t\t\r\n"));
}

TEST_F(DBHelperDatabaseTest, ExportToAFolderThatIsMissingRaisesAndLeavesNothing)
{
    auto ds = TDBHelper::CreateDataSet("SELECT ID FROM TUDTRAEK", read);
    ds->open();
    const QString file = dir.file("mangler/ud.csv");
    EXPECT_THROW(ExportDataSetToTextFile(file, *ds, ';', true, '"'), std::runtime_error);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DBHelperDatabaseTest, QueriesValuesAndWriteTransactions)
{
    EXPECT_EQ(TDBHelper::SelectValue("SELECT MAX(ID) FROM TUDTRAEK", read).toInt(), 2);
    // No row gives an invalid QVariant, which a caller can tell apart from a zero.
    EXPECT_FALSE(TDBHelper::SelectValue("SELECT ID FROM TUDTRAEK WHERE ID < 0", read).isValid());

    auto write = TDBHelper::CreateWriteTransaction(base.database());
    EXPECT_TRUE(write->active());
    TDBHelper::ExecuteSQL("DELETE FROM TUDTRAEK", *write);
    EXPECT_EQ(TDBHelper::SelectValue("SELECT COUNT(*) FROM TUDTRAEK", read).toInt(), 2); // not committed
    write->commit();
    // The same read transaction now sees the delete, because it reads committed data and not a
    // fixed snapshot.
    EXPECT_EQ(TDBHelper::SelectValue("SELECT COUNT(*) FROM TUDTRAEK", read).toInt(), 0);
}

TEST_F(DBHelperDatabaseTest, AProcedureErrorBecomesTheBusinessMessage)
{
    base.exec("CREATE EXCEPTION E_ZOP 'fejl'");
    base.exec("CREATE PROCEDURE SP_TJEK AS BEGIN EXCEPTION E_ZOP 'Klassen findes ikke.'; END");
    auto write = TDBHelper::CreateWriteTransaction(base.database());
    auto q = TDBHelper::CreateQuery("EXECUTE PROCEDURE SP_TJEK", *write);
    try {
        q->execQuery();
        FAIL();
    } catch (const EDBException &e) {
        // The text given where the exception is raised replaces the declared one, and it arrives
        // without the engine's own wording around it.
        EXPECT_EQ(e.Message, "Klassen findes ikke.");
        EXPECT_EQ(e.ExceptionName, "E_ZOP");
    }
}

} // namespace
