// The trial balance's procedure on a small set of books over two years, each closed on 31
// December, and on the demo books.

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/tests/economy_fixture.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QStringList>

namespace {

// Rows "KONTONR=SALDO" (empty for null) of the procedure's call with the given arguments.
QStringList balances(db::Database &database, const QString &args,
                     const QString &column = "SALDO_FOR_PERIODE")
{
    // The arguments are pasted in as SQL text, so callers can mix NULL, numbers and DATE literals.
    // The statement has no ORDER BY, which means the expected lists also pin the order in which
    // the procedure returns its rows.
    db::Transaction tr(&database);
    db::Query q(database, tr,
                QStringLiteral("SELECT KONTONR, %1 FROM SP_UVOKONTO_FAKTISK_VS_BUDGET(%2)")
                    .arg(column, args));
    QStringList out;
    // Null must stay apart from zero: "200=" and "200=0.00" are different results, and the tests
    // below rely on both.
    for (q.execQuery(); !q.eof(); q.next())
        out << q.field(0).asString() + u'=' +
                   (q.field(1).isNull() ? QString() : q.field(1).asString());
    q.close();
    tr.commit();
    return out;
}

// An invalid date becomes NULL, the procedure's open end, so {} in a case table means no limit on
// that side.
QString date(const QDate &d)
{
    return d.isValid() ? QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate))
                       : QStringLiteral("NULL");
}

// Holds two small sets of books with known amounts, so each expected balance can be added up by
// hand from the postings in SetUp. googletest builds a new fixture object for each test, so rows
// that one test adds are not in the next one's database member.
class TrialBalanceProcedureTest : public ::testing::Test
{
protected:
    // Postings and budget rows refer to an account by ID, while the expected rows show KONTONR: ID
    // 1 is account 100, 2 is 200, 3 is 290, 4 is 50 and 5 is 300. Account 290 sums 100 to 289,
    // which leaves out both itself and 300.
    void SetUp() override
    {
        for (const char *sql : {
                 "INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (1, 'Test', 0)",
                 "INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (2, 'Andet', 0)",
                 // A heading, a status and an operating account in the range of a sum account,
                 // and the equity account outside it.
                 "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                 "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (4, 1, 50, 'Overskrift', 4, 0, 0, 0)",
                 "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                 "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (1, 1, 100, 'Bank', 1, 0, 0, 0)",
                 "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                 "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (2, 1, 200, 'Salg', 2, 0, 0, 0)",
                 "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                 "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (3, 1, 290, 'I alt', 3, 100, 289, 0)",
                 "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                 "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (5, 1, 300, 'Egenkapital', 1, 0, 0, 0)",
                 "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                 "FRA_KONTONR, TIL_KONTONR, DELETED) VALUES (6, 2, 100, 'Andet', 1, 0, 0, 0)",
             })
            school.exec(QString::fromLatin1(sql));
        int id = 1;
        // The konto argument is the account's ID, not its KONTONR. The running id also serves as
        // voucher number, as %1 stands twice in the statement. Each arg() fills the lowest marker
        // left, so the chain must keep the order of the markers.
        const auto post = [&](int konto, const char *belob, const char *dato, int aarsopg,
                              int deleted = 0, int books = 1) {
            school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, "
                                       "BELOB, BILAGSNR, DATO, AARSOPGOERELSE, DELETED) VALUES "
                                       "(%1, %2, %3, %4, '%1', DATE '%5', %6, %7)")
                            .arg(id++)
                            .arg(books)
                            .arg(konto)
                            .arg(QString::fromLatin1(belob), QString::fromLatin1(dato))
                            .arg(aarsopg)
                            .arg(deleted));
        };
        // The postings of books 1 come in pairs that cancel out, apart from the deleted one.
        post(1, "100.00", "2024-03-10", 0);
        post(2, "-100.00", "2024-03-10", 0);
        // A closing moves the year's result from operating account 200 to equity account 300. Here
        // it takes 200 from -100.00 to 0.00; the one for 2025 does the same with -40.00 and -5.00.
        post(2, "100.00", "2024-12-31", 1); // the closing of 2024
        post(5, "-100.00", "2024-12-31", 1);
        post(1, "40.00", "2025-01-15", 0);
        post(2, "-40.00", "2025-01-15", 0);
        post(1, "5.00", "2025-02-10", 0);
        post(2, "-5.00", "2025-02-10", 0);
        post(2, "45.00", "2025-12-31", 1); // the closing of 2025
        post(5, "-45.00", "2025-12-31", 1);
        // The amount is large enough to show at once if it leaks in: account 100 would read
        // 1145.00 instead of 145.00.
        post(1, "1000.00", "2025-03-01", 0, 1); // deleted
        post(6, "7.00", "2025-03-01", 0, 0, 2); // other books

        school.exec("INSERT INTO TUVOBU_BUDGET_NY (ID, NAVN, DELETED, REGNSKABS_ID) VALUES "
                    "(10, 'B', 0, 1)");
        school.exec("INSERT INTO TUVOBU_BUDGET_NY (ID, NAVN, DELETED, REGNSKABS_ID) VALUES "
                    "(11, 'Slettet', 1, 1)");
        // Both budgets get the same amounts, so a difference between their results can only come
        // from the DELETED flag. The months run from -10 to -120 and add up to -780 for the year.
        for (int budget : {10, 11})
            school.exec(QStringLiteral(
                            "INSERT INTO TUVOBU_BUDGETPOSTER (ID, BUDGET_ID, KONTO_ID, "
                            "JANUAR_BELOEB, FEBRUAR_BELOEB, MARTS_BELOEB, APRIL_BELOEB, "
                            "MAJ_BELOEB, JUNI_BELOEB, JULI_BELOEB, AUGUST_BELOEB, "
                            "SEPTEMBER_BELOEB, OKTOBER_BELOEB, NOVEMBER_BELOEB, DECEMBER_BELOEB) "
                            "VALUES (%1, %1, 2, -10, -20, -30, -40, -50, -60, -70, -80, -90, "
                            "-100, -110, -120)")
                            .arg(budget));
    }

    QStringList period(const QDate &fra, const QDate &til)
    {
        return balances(school.database(),
                        date(fra) + ", " + date(til) + ", NULL, NULL, 1, 10, 0, 1, 1");
    }

    tests::TestDatabase school{local::SchemaKind::School, false};
};

} // namespace

// Leaving out the closing on the to date concerns operating accounts only. For the whole of 2025,
// account 200 keeps -45.00 because the 45.00 of 31 December is skipped, yet equity account 300
// counts its -45.00 on top of the -100.00 of 2024 and shows -145.00. An open start or a whole
// calendar year gives status accounts their full balance; the other periods give just the
// movement, such as 5.00 on account 100 from February 2025.
TEST_F(TrialBalanceProcedureTest, ThePeriodRules)
{
    using D = QDate;
    const struct
    {
        const char *what;
        QDate fra, til;
        // A zero shows differently by account type: status accounts give "0.00", operating and sum
        // accounts come back empty. In the case from February 2025, 5.00 and -5.00 cancel out, so
        // 290 is empty although it has postings below it. The heading is empty throughout.
        QStringList rows; // 50 heading, 100 status, 200 operating, 290 their sum, 300 equity
    } cases[] = {
        {"open start: operating from the first posting, the earlier closing counted",
         {},
         D(2025, 6, 30),
         {"50=", "100=145.00", "200=-45.00", "290=100.00", "300=-100.00"}},
        {"a whole year: status from its first posting, the closing on the to date not counted",
         D(2025, 1, 1),
         D(2025, 12, 31),
         {"50=", "100=145.00", "200=-45.00", "290=100.00", "300=-145.00"}},
        {"not a whole year: status only moves in the period",
         D(2025, 2, 1),
         D(2025, 12, 31),
         {"50=", "100=5.00", "200=-5.00", "290=", "300=-45.00"}},
        {"across the year end: the closing of 31 December counted",
         D(2024, 12, 1),
         D(2025, 1, 31),
         {"50=", "100=40.00", "200=60.00", "290=100.00", "300=-100.00"}},
        {"to 31 December with an open start: that day's closing not counted",
         {},
         D(2024, 12, 31),
         {"50=", "100=100.00", "200=-100.00", "290=", "300=-100.00"}},
        {"open end: every closing from the from date counted",
         D(2025, 1, 1),
         {},
         {"50=", "100=45.00", "200=", "290=45.00", "300=-45.00"}},
        {"no dates at all", {}, {}, {"50=", "100=145.00", "200=", "290=145.00", "300=-145.00"}},
        {"a period without postings: status 0, the others empty",
         D(2026, 1, 1),
         D(2026, 3, 31),
         {"50=", "100=0.00", "200=", "290=", "300=0.00"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(period(c.fra, c.til), c.rows) << c.what;
}

TEST_F(TrialBalanceProcedureTest, TheBudgetMonthsOfThePeriod)
{
    // The account range 200 to 200 leaves one row per call, so the joined list holds the period
    // sum first and the year sum second.
    const auto budget = [&](const QDate &fra, const QDate &til, int budgetId) {
        const QString args = date(fra) + ", " + date(til) +
                             QStringLiteral(", 200, 200, 1, %1, 0, 1, 1").arg(budgetId);
        return balances(school.database(), args, "BUDGET_KONTO_PERIODE_SUM") +
               balances(school.database(), args, "BUDGET_KONTO_AAR_SUM");
    };
    using D = QDate;
    // February to April is -20 - 30 - 40 = -90. The year sum stays -780 whatever the period is.
    EXPECT_EQ(budget(D(2025, 2, 1), D(2025, 4, 30), 10),
              QStringList({"200=-90.00", "200=-780.00"}));
    // An open start counts from January, and March counts in full although the period ends on the
    // 15th: -10 - 20 - 30 = -60.
    EXPECT_EQ(budget({}, D(2025, 3, 15), 10), QStringList({"200=-60.00", "200=-780.00"}));
    // An open end runs through December: -110 - 120 = -230.
    EXPECT_EQ(budget(D(2025, 11, 1), {}, 10), QStringList({"200=-230.00", "200=-780.00"}));
    // From August to July the from month is the later: no period budget.
    EXPECT_EQ(budget(D(2025, 8, 1), D(2026, 7, 31), 10), QStringList({"200=0.00", "200=-780.00"}));
    // A deleted budget, or one that is gone, gives empty columns and no error.
    EXPECT_EQ(budget({}, {}, 11), QStringList({"200=", "200="}));
    EXPECT_EQ(budget({}, {}, 999), QStringList({"200=", "200="}));
    // An account without a row of the budget.
    EXPECT_EQ(
        balances(school.database(), "NULL, NULL, 100, 100, 1, 10, 0, 1, 1", "BUDGET_KONTO_AAR_SUM"),
        QStringList({"100="}));
}

// In the first call account 100 gets no row, yet its 145.00 is in the sum on 290; account 200 nets
// to zero over both years and is empty. With HENT_SUM 2 the sum account keeps its row and only
// loses its amount.
TEST_F(TrialBalanceProcedureTest, RangeSumsAndRefusal)
{
    // The range limits the rows; a sum account still adds up its whole range.
    EXPECT_EQ(balances(school.database(), "NULL, NULL, 150, 290, 1, NULL, 0, 1, 1"),
              QStringList({"200=", "290=145.00"}));
    // With HENT_SUM 2 the caller adds up the sum accounts.
    EXPECT_EQ(balances(school.database(), "NULL, NULL, 290, 290, 1, NULL, 0, 1, 2"),
              QStringList({"290="}));
    // The other books' posting and account stay out.
    EXPECT_EQ(balances(school.database(), "NULL, NULL, 100, 100, 2, NULL, 0, 1, 1"),
              QStringList({"100=7.00"}));

    // The from date lies one day after the to date. The dates go in as ISO literals and come back
    // in the message as day-month-year.
    const QString message = economytest::messageOf([&] {
        balances(school.database(),
                 "DATE '2025-02-01', DATE '2025-01-31', NULL, NULL, 1, NULL, 0, 1, 1");
    });
    EXPECT_EQ(message, "Fra dato: 01-02-2025 ligger efter til dato: 31-01-2025.");
    EXPECT_TRUE(message.startsWith("Fra dato: "));
}

// Plan 3 has rows for just two lines, and accounts without a row in it still appear with their own
// numbers and balances.
TEST_F(TrialBalanceProcedureTest, AnAlternativeChartGivesItsRowsWithoutTheLinesItLeavesOut)
{
    // MEDTAG_IKKE 1 is what removes heading 50 from the result below.
    school.exec(
        "INSERT INTO TUVOFI_KONTO_ALT (KONTO_ALT_ID, ALTERNATIV_PLAN_ID, KONTO_ID, KONTONR, "
        "BESKRIVELSE, KONTOTYPE_ID, KONTOTYPE_TILHOER, FRA_KONTONR, TIL_KONTONR, MEDTAG_IKKE, "
        "REGNSKABS_ID, DELETED) VALUES (1, 3, 4, 50, 'Overskrift', 4, '-', 0, 0, 1, 1, 0)");
    // This line has no KONTO_ID and exists only in the plan. Its range of 100 to 299 also covers
    // sum account 290, but 900 must show 145.00 - 45.00 = 100.00; counting 290 as well would
    // double it to 200.00.
    school.exec(
        "INSERT INTO TUVOFI_KONTO_ALT (KONTO_ALT_ID, ALTERNATIV_PLAN_ID, KONTO_ID, KONTONR, "
        "BESKRIVELSE, KONTOTYPE_ID, KONTOTYPE_TILHOER, FRA_KONTONR, TIL_KONTONR, MEDTAG_IKKE, "
        "REGNSKABS_ID, DELETED) VALUES (2, 3, NULL, 900, 'Alt i alt', 3, '-', 100, 299, 0, 1, 0)");
    EXPECT_EQ(balances(school.database(), "NULL, DATE '2025-06-30', NULL, NULL, 1, NULL, 3, 1, 1"),
              QStringList({"100=145.00", "200=-45.00", "290=100.00", "300=-100.00", "900=100.00"}));
}

class TrialBalanceDemoTest : public economytest::EconomyTest
{
};

// With an open start and a to date in mid-year, both sides of each posting pair are counted, so
// the total must be zero. A to date of 31 December would break this, since a closing that day
// counts on equity but not on the operating accounts. The WHERE clause keeps out sum accounts,
// which would count the same postings twice.
TEST_F(TrialBalanceDemoTest, EveryVoucherBalancesSoThePlainAccountsSumToZero)
{
    const QDate midYear(QDate::currentDate().year(), 6, 30);
    db::Transaction tr(&school.database());
    db::Query q(school.database(), tr,
                QStringLiteral("SELECT SUM(SALDO_FOR_PERIODE), COUNT(*) FROM "
                               "SP_UVOKONTO_FAKTISK_VS_BUDGET(NULL, :TIL, NULL, NULL, 1, 96001, "
                               "0, 1, 1) WHERE FRA_KONTONR = 0 AND TIL_KONTONR = 0"));
    q.setParam("TIL", midYear);
    q.execQuery();
    EXPECT_EQ(q.field(0).asString(), "0.00");
    // Guards against a zero total that rests on a handful of rows.
    EXPECT_GT(q.field(1).asInteger(), 10);
    q.close();
    tr.commit();
}
