// The economy's demo rows follow the date the demo is loaded: its accounting year is that date's
// calendar year, postings are taken from the first of its month, and the dated rows move with it.

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_config.h"
#include "localserver/schema_tool.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QStringList>

namespace {

// Account ids in the demo books. The test line is entered on Bank with Skolepenge as the contra
// account, and Diverse goes to PostJournal as an argument of its own.
constexpr int Bank = 87104, Skolepenge = 87101, Diverse = 87201;

// Runs the query in a read transaction of its own and returns one string per row, the fields
// joined by "|". It therefore sees committed data only, and the row order is no firmer than the
// statement's ORDER BY.
QStringList rowsOf(db::Database &database, const QString &sql)
{
    db::Transaction tr(&database, db::Transaction::readParams);
    db::Query q(database, tr, sql);
    QStringList out;
    for (q.execQuery(); !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols << q.field(i).asString();
        out << cols.join(u'|');
    }
    q.close();
    tr.commit();
    return out;
}

} // namespace

TEST(DemoYear, TheDemoLoadedIn2027KeepsItsBooksIn2027AndPostsALineOfThatDay)
{
    const QDate loaded(2027, 3, 10);
    tests::TempDir dir;
    const QString file = dir.file("skole.fdb");
    // The load date is passed in, so the expected dates below hold whatever day the test is run.
    local::createSchemaDatabase(file, local::SchemaKind::School, true,
                                tests::TestDatabase::params(), false, loaded);
    TDM dm;
    dm.pFIBDatabase.setDatabaseName(file);
    dm.pFIBDatabase.setParams(tests::TestDatabase::params());
    dm.pFIBDatabase.connect();
    dm.pFIBTransactionRead.startIfNeeded();
    TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
    TUvoConfig &config = OkonomiSystem()->Config();
    EXPECT_EQ(config.START_REGNSKABSAAR, QDate(2027, 1, 1));
    EXPECT_EQ(config.SLUT_REGNSKABSAAR, QDate(2027, 12, 31));
    EXPECT_EQ(config.FORRIGE_SLUT_REGNSKABSAAR, QDate(2026, 12, 31));
    // The first of the load date's month: 2027-03-10 gives 2027-03-01.
    EXPECT_EQ(config.POSTERINGSDATO, QDate(2027, 3, 1));

    // The dated rows moved by the same year: postings, terms and their year, payroll rates.
    EXPECT_EQ(rowsOf(dm.pFIBDatabase, "SELECT DATO FROM TUVOFI_POSTERING WHERE ID = 91200"),
              QStringList({"2027-02-01"}));
    // The later term falls in 2028 but still carries 2027 as its AAR, so the term's year is not
    // simply the year of its date.
    EXPECT_EQ(rowsOf(dm.pFIBDatabase, "SELECT DATO, FORFALD, AAR FROM TUVOAB_TERMIN WHERE ID IN "
                                      "(89001, 89004) ORDER BY ID"),
              QStringList({"2027-08-01|2027-08-15|2027", "2028-05-01|2028-05-15|2027"}));
    EXPECT_EQ(
        rowsOf(dm.pFIBDatabase, "SELECT FRA_DATO FROM TUVOLO_REGULERINGSFAKTOR WHERE ID = 93602"),
        QStringList({"2027-04-01"}));

    memtable::MemTable lines{true};
    BogforingAddLineFields(lines, true);
    lines.open();
    // Empties the table first, so a PostJournal call sees one line and a line refused earlier is
    // not posted along with the next.
    const auto add = [&lines](const QDate &dato) {
        lines.emptyTable();
        lines.append();
        lines.setFieldValue("ID", 0);
        lines.setFieldValue("DATO", dato);
        lines.setFieldValue("TEKST", QStringLiteral("Kontant indbetaling"));
        lines.setFieldValue("KONTO_ID", Bank);
        lines.setFieldValue("BELOB", QStringLiteral("100"));
        lines.setFieldValue("MOD_KONTO_ID", Skolepenge);
        lines.setFieldValue("LBNR", 1);
        lines.post();
    };
    // One day before POSTERINGSDATO. The date lies inside the accounting year 2027, yet it is
    // refused with the text about being outside it.
    add(QDate(2027, 2, 28));
    {
        db::Transaction tr(&dm.pFIBDatabase);
        EXPECT_EQ(economytest::messageOf(
                      [&] { PostJournal(lines, nullptr, false, Diverse, 0, false, tr); }),
                  QString::fromUtf8("Bogføringsdato uden for regnskabsår!"))
            << "before the first posting date";
        tr.rollback();
    }
    add(loaded);
    db::Transaction tr(&dm.pFIBDatabase);
    const int grp = PostJournal(lines, nullptr, false, Diverse, 0, false, tr);
    // Commit before reading back, because rowsOf uses another transaction.
    tr.commit();
    // An amount of 100 on Bank is stored as -100.00 there and 100.00 on the contra account, so the
    // group sums to zero.
    EXPECT_EQ(rowsOf(dm.pFIBDatabase,
                     QStringLiteral("SELECT KONTO_ID, BELOB, DATO FROM TUVOFI_POSTERING WHERE "
                                    "BOGF_GRP = %1 ORDER BY KONTO_ID")
                         .arg(grp)),
              QStringList({"87101|100.00|2027-03-10", "87104|-100.00|2027-03-10"}));
    // Release the global system object while dm, whose database it was given, still exists.
    FreeOkonomiSystem();
}
