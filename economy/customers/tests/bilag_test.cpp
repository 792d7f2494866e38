/*
 * Runs the voucher procedures, locks and unique numbers through SQL and compares both the error
 * text and the rows left behind. The fixture's school object prepares and reads rows, while
 * asClient sends the statement under test through dm.pFIBDatabase and hands back the error as
 * text, empty on success. asClient commits, so later reads and later cases of the same test see
 * its changes, and some tables depend on the order of their rows. The index and generator tests
 * hold their own transactions, since they need them open across several steps. The copy test also
 * holds the procedure against BilagsKopi, so the two must be changed together.
 */
#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "economy/core/bogforing.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/customers/bilag_rules.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// The voucher tables and the rules the database holds for them, tried as the client login on the
// demo vouchers: 94201 an invoice of customer 86111 (1,200.00 before VAT), 94202 a credit note
// (-200.00), 94203 a request (300.00), 94204 its posted invoice F000301.
namespace economytest {

namespace {

// Gives the voucher tests their connection and helpers. SetUp overrides the base version, so it
// has to call that one itself before open(); the tests then use dm.pFIBDatabase straight away.
class BilagTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }

    // Runs the statements in one transaction of the client's attachment and commits; the error's
    // text, or empty. The first column of the last statement's first row comes back in Result.
    QString asClient(const QStringList &statements, QVariant *Result = nullptr)
    {
        return tests::errorOfStatements(dm.pFIBDatabase, statements, Result);
    }

    // Everything comes back as text, which is why counts are compared with strings such as "3".
    QString value(const QString &sql) { return school.scalar(sql).toString(); }

    // A purchase voucher of customer 86112 with one line written as the editor writes it (shown
    // amount, sign switch 1), with a head dimension value.
    int purchaseVoucher(int id, const char *shownPrice)
    {
        // The head is inserted directly and must be there before the line, as the line procedure
        // refuses a voucher it can't find. Both %1 marks take the id, so 97001 gets the number
        // K97001.
        school.exec(QStringLiteral("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, "
                                   "BILAGSTYPE, DELSYSTEM, NUMMER, FORFALDSDATO, DELETED) VALUES "
                                   "(%1, 1, 86112, 'F', 'K', 'K%1', '2026-12-20', 0)")
                        .arg(id));
        // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
        // value. If the line fails, the test reports it and carries on with a voucher without
        // lines.
        EXPECT_EQ(asClient({QStringLiteral("EXECUTE PROCEDURE SP_UVOPA_BILAGSLINJE_IU(1, NULL, %1, "
                                           "NULL, NULL, NULL, 'Papir', 1, %2, 0, 0, NULL, NULL, "
                                           "1, 0, 90013)")
                                .arg(id)
                                .arg(QLatin1String(shownPrice))}),
                  "");
        return id;
    }
};

} // namespace

TEST_F(BilagTest, ACopyHasTheSignOfItsTypeTheSourcesHeadAndDimensionsAndAPurchaseCopyANumber)
{
    // The switch turns the sign on writing: the invoice shown as 500.00 is stored as -500.00, the
    // credit note shown as -300.00 as 300.00.
    const int purchaseInvoice = purchaseVoucher(97001, "500.00");
    const int purchaseCredit = purchaseVoucher(97002, "-300.00");
    // The values A1 on the head and L2 on a line must be set before the copying starts; the counts
    // at the end look for them on the copies.
    school.exec(
        "EXECUTE PROCEDURE SP_UVODI_VEDH_DIMVAERDI_ID('TUVOPA_BILAG', 94201, 90030, 'A1', 1)");
    school.exec("EXECUTE PROCEDURE SP_UVODI_VEDH_DIMVAERDI_ID('TUVOPA_BILAGSLINJE', 94222, 90030, "
                "'L2', 1)");
    // With the counter at 40 the three purchase copies get 41, 42 and 43 in the order of the
    // table. Moving those rows, or adding a purchase row between them, changes the expected
    // numbers. Sales copies are expected without a number.
    school.exec("UPDATE TUVOSYS_SERIENUMMER SET NUMMER = 40 WHERE ID = 87006");

    const struct
    {
        int source;
        const char *type;
        const char *copyType;
        const char *storedSum; // sum of ANTAL x STKPRIS of the copy as stored
        const char *number;    // of the copy
    } cases[] = {
        {94201, "F", "F", "1200.00", ""},
        {94201, "K", "F", "-1200.00", ""},
        {94201, "O", "O", "1200.00", ""},
        {94202, "F", "F", "200.00", ""},
        {94202, "K", "F", "-200.00", ""},
        {94202, "O", "O", "200.00", ""},
        {94203, "F", "F", "300.00", ""},
        {94203, "K", "F", "-300.00", ""},
        {94203, "O", "O", "300.00", ""},
        // Purchase amounts are stored turned: a credit-note copy is shown negative.
        {purchaseInvoice, "K", "F", "500.00", "41"},
        {purchaseCredit, "K", "F", "300.00", "42"},
        {purchaseInvoice, "F", "F", "-500.00", "43"},
    };
    for (const auto &c : cases) {
        const QString what = QStringLiteral("%1 as %2").arg(c.source).arg(QLatin1String(c.type));
        // The rules' copy sign says what the procedure does.
        const QString storedSource = value(
            QStringLiteral(
                "SELECT CAST(CAST(SUM(ANTAL * STKPRIS) AS NUMERIC(15,2)) AS VARCHAR(20)) FROM "
                "TUVOPA_BILAGSLINJE WHERE BILAGS_ID = %1 AND DELETED = 0")
                .arg(c.source));
        // The rule is given the stored sum, not the shown one. For 94202 as F that is -200.00,
        // which gives the factor -1 and a copy of 200.00.
        const TBilagsKopi rule = BilagsKopi(
            QLatin1String(c.type),
            value(QStringLiteral("SELECT COALESCE(DELSYSTEM, '') FROM TUVOPA_BILAG WHERE ID = %1")
                      .arg(c.source)),
            *db::Decimal::fromString(storedSource));
        EXPECT_EQ(rule.Bilagstype, QLatin1String(c.copyType)) << what.toStdString();
        // The query casts the sum to two decimals, so units holds hundredths and can be multiplied
        // as a whole number: -50000 x -1 = 50000, which is 500.00 at scale 2.
        EXPECT_EQ(
            db::Decimal(db::Decimal::fromString(storedSource)->units * rule.Faktor, 2).toString(),
            QLatin1String(c.storedSum))
            << what.toStdString();
        QVariant copy;
        // ASSERT, because the checks below read the copy by the id that comes back here.
        ASSERT_EQ(asClient({QStringLiteral("SELECT NYT_BILAGS_ID FROM SP_UVO_KOPIER_BILAG(%1, 1, "
                                           "'%2')")
                                .arg(c.source)
                                .arg(QLatin1String(c.type))},
                           &copy),
                  "")
            << what.toStdString();
        const int id = copy.toInt();
        // Compares the heads as one joined string. In SQL a single NULL would make the whole
        // string NULL, hence the COALESCE on the columns that may be empty. Type and number are
        // taken from the table, while customer, customer number, due date and sub-ledger must
        // equal the source's. The closing "--" demands that the copy has neither invoice date nor
        // posting date, whatever the source holds.
        EXPECT_EQ(
            value(QStringLiteral("SELECT BILAGSTYPE || '|' || COALESCE(NUMMER, '') || '|' || "
                                 "PARTNER_ID || '|' || COALESCE(PARTNERNR, '') || '|' || "
                                 "COALESCE(CAST(FORFALDSDATO AS VARCHAR(10)), '') || '|' || "
                                 "COALESCE(DELSYSTEM, '') || '|' || COALESCE(CAST(FAKTURADATO "
                                 "AS VARCHAR(10)), '-') || "
                                 "COALESCE(CAST(BOGFORINGSDATO AS VARCHAR(10)), '-') FROM "
                                 "TUVOPA_BILAG WHERE ID = %1")
                      .arg(id)),
            value(QStringLiteral("SELECT '%1|%2|' || PARTNER_ID || '|' || "
                                 "COALESCE(PARTNERNR, '') || '|' || "
                                 "COALESCE(CAST(FORFALDSDATO AS VARCHAR(10)), '') || '|' || "
                                 "COALESCE(DELSYSTEM, '') || '|--' FROM TUVOPA_BILAG WHERE ID "
                                 "= %3")
                      .arg(QLatin1String(c.copyType), QLatin1String(c.number))
                      .arg(c.source)))
            << what.toStdString();
        // Unlike the source's sum, this one doesn't filter on DELETED, so a deleted line with an
        // amount would show up here if it were copied along.
        EXPECT_EQ(value(QStringLiteral("SELECT CAST(CAST(SUM(ANTAL * STKPRIS) AS NUMERIC(15,2)) AS "
                                       "VARCHAR(20)) FROM "
                                       "TUVOPA_BILAGSLINJE WHERE BILAGS_ID = %1")
                            .arg(id)),
                  QLatin1String(c.storedSum))
            << what.toStdString();
    }
    // The invoice's head and line dimensions went with its copies.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVODI_DIM_VAERDI_REL R INNER JOIN TUVOSYS_TABLEID T ON "
                    "T.ID = R.VEDH_TABELSYSTEM_ID WHERE T.TABLENAME = 'TUVOPA_BILAG' AND "
                    "R.VAERDI_ID = 'A1' AND R.VEDH_VAERDI <> 94201"),
              "3");
    // 94201 is copied three times, as F, K and O, so the value is found on three copied lines. The
    // last condition leaves out the source line itself.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVODI_DIM_VAERDI_REL R INNER JOIN TUVOSYS_TABLEID T ON "
                    "T.ID = R.VEDH_TABELSYSTEM_ID WHERE T.TABLENAME = 'TUVOPA_BILAGSLINJE' AND "
                    "R.VAERDI_ID = 'L2' AND R.VEDH_VAERDI <> 94222"),
              "3");
}

TEST_F(BilagTest, APurchaseLineIsStoredTurnedAndReadBackAsShown)
{
    // Written with the sign switch at 1, so 500.00 goes in and -500.00 is expected in the table.
    purchaseVoucher(97001, "500.00");
    EXPECT_EQ(value("SELECT CAST(STKPRIS AS VARCHAR(20)) FROM TUVOPA_BILAGSLINJE WHERE "
                    "BILAGS_ID = 97001"),
              "-500.00");
    // The first argument of the reading procedure is the sign switch again: 1 turns the price back
    // to what the user typed, 0 gives it as stored. Writing and reading must use the same switch,
    // or a purchase line changes sign on its way through the editor.
    QVariant shown;
    EXPECT_EQ(
        asClient({"SELECT CAST(STKPRIS AS VARCHAR(20)) FROM SP_UVOPA_BILAGSLINJE_S(1, 97001, 1)"},
                 &shown),
        "");
    EXPECT_EQ(shown.toString(), "500.00");
    EXPECT_EQ(
        asClient({"SELECT CAST(STKPRIS AS VARCHAR(20)) FROM SP_UVOPA_BILAGSLINJE_S(0, 97001, 1)"},
                 &shown),
        "");
    EXPECT_EQ(shown.toString(), "-500.00");

    // A line for a voucher that is missing, deleted or of other books is refused, nothing written.
    school.exec("UPDATE TUVOPA_BILAG SET DELETED = 1 WHERE ID = 94202");
    // Each text holds voucher id and books, split at the comma; the second part is trimmed because
    // of the blank after it. The three are an unknown id, the voucher deleted just above, and
    // 94201 under books 2. The line text 'x' is the mark that the final count searches for.
    for (const char *bilag : {"99999, 1", "94202, 1", "94201, 2"}) {
        EXPECT_EQ(asClient({QStringLiteral("EXECUTE PROCEDURE SP_UVOPA_BILAGSLINJE_IU(0, NULL, %1, "
                                           "NULL, NULL, NULL, 'x', 1, 1, 0, 0, NULL, NULL, %2, 0, "
                                           "NULL)")
                                .arg(QString::fromLatin1(bilag).section(u',', 0, 0),
                                     QString::fromLatin1(bilag).section(u',', 1).trimmed())}),
                  "Bilaget findes ikke i regnskabet.")
            << bilag;
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAGSLINJE WHERE TEKST = 'x'"), "0");
}

TEST_F(BilagTest, AVoucherFromAPostingTakesTheChosenAmountAndNamesWhatIsMissing)
{
    // A posting of customer 86112 on the product account 87101 of products 89401..89404.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, BELOB, "
                "BILAGSNR, TEKST, DATO, DELETED) VALUES (97101, 1, 87101, 86112, 250.00, 'D1', "
                "'Depositum', '2026-12-01', 0)");
    // This posting and the next differ from 97101 in one column each: 97102 has an account that no
    // item is found for, 97103 a customer that doesn't exist. Each failure below therefore has a
    // single cause.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, BELOB, "
                "BILAGSNR, TEKST, DATO, DELETED) VALUES (97102, 1, 90013, 86112, 250.00, 'D1', "
                "'Depositum', '2026-12-01', 0)");
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, BELOB, "
                "BILAGSNR, TEKST, DATO, DELETED) VALUES (97103, 1, 87101, 99999, 250.00, 'D1', "
                "'Depositum', '2026-12-01', 0)");
    // Taken before the refused calls, so that the comparison after them shows that none left a
    // voucher behind.
    const QString before = value("SELECT COUNT(*) FROM TUVOPA_BILAG");
    // NULL and 0 aren't the same amount: NULL leaves the choice to the posting, as the last call
    // of this test shows, while an explicit 0 is refused. Posting 97999 isn't inserted anywhere
    // above.
    const struct
    {
        int posting;
        const char *amount;
        const char *message;
    } failures[] = {
        {97999, "NULL", "Posteringen blev ikke fundet"},
        {97102, "NULL", "Der blev ikke fundet en vare med det benyttet kontonr"},
        {97103, "NULL", "Kunden blev ikke fundet"},
        {97101, "0", "Bilaget kan ikke dannes med beløbet 0."},
    };
    for (const auto &f : failures)
        EXPECT_EQ(asClient({QStringLiteral("SELECT NYT_BILAGS_ID FROM "
                                           "SP_UVO_DAN_BILAG_FRA_POSTERING(%1, %2, 0)")
                                .arg(f.posting)
                                .arg(QLatin1String(f.amount))}),
                  QString::fromUtf8(f.message))
            << f.posting;
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAG"), before);

    QVariant id;
    // The amount given here, -100.00, takes the place of the posting's 250.00.
    ASSERT_EQ(asClient({"SELECT NYT_BILAGS_ID FROM SP_UVO_DAN_BILAG_FRA_POSTERING(97101, -100.00, "
                        "0)"},
                       &id),
              "");
    // Checks head and line in one string. The account 87101 leads to the first of its items,
    // 89401, and the line takes the posting's text, quantity 1 and the chosen amount. The voucher
    // is a K without a number, shown as "-". 86112 is the customer's id and 86012 the number
    // copied to the head.
    EXPECT_EQ(value(QStringLiteral("SELECT B.BILAGSTYPE || '|' || B.PARTNER_ID || '|' || "
                                   "B.PARTNERNR || '|' || COALESCE(B.NUMMER, '-') || '|' || "
                                   "L.VARE_ID || '|' || L.TEKST || '|' || L.ANTAL || '|' || "
                                   "L.STKPRIS || '|' || L.KONTO_ID FROM TUVOPA_BILAG B INNER JOIN "
                                   "TUVOPA_BILAGSLINJE L ON L.BILAGS_ID = B.ID WHERE B.ID = %1")
                        .arg(id.toInt())),
              "K|86112|86012|-|89401|Depositum|1|-100.00|87101");
    // With NULL for the amount and 1 as the last argument, the posting's own 250.00 is used with
    // its sign turned, giving a line of -250.00. The variable id now holds this second voucher.
    ASSERT_EQ(
        asClient({"SELECT NYT_BILAGS_ID FROM SP_UVO_DAN_BILAG_FRA_POSTERING(97101, NULL, 1)"}, &id),
        "");
    EXPECT_EQ(value(QStringLiteral("SELECT B.BILAGSTYPE || '|' || L.STKPRIS FROM TUVOPA_BILAG B "
                                   "INNER JOIN TUVOPA_BILAGSLINJE L ON L.BILAGS_ID = B.ID WHERE "
                                   "B.ID = %1")
                        .arg(id.toInt())),
              "K|-250.00");
}

TEST_F(BilagTest, TheNewestLiveHistoryRowIsTheVouchersLastEvent)
{
    // 90060: "Oprettet manuelt", then "Sendt til PBS", then a deleted print row.
    QVariant event;
    // The deleted row is the latest of the three, so a lookup that ignored the deletion mark would
    // answer with the print event.
    EXPECT_EQ(asClient({"SELECT HAENDELSE FROM SP_UVO_SIDSTE_HIST_HAENDELSE(90060, 1)"}, &event),
              "");
    EXPECT_EQ(event.toString(), "Sendt til PBS");
    EXPECT_EQ(asClient({"SELECT HAENDELSE FROM SP_UVO_SIDSTE_HIST_HAENDELSE(94204, 1)"}, &event),
              "");
    EXPECT_EQ(event.toString(), QString::fromUtf8("Bogført"));
}

TEST_F(BilagTest, APostedVoucherKeepsItsAmountsAndCustomerButTakesANewDueDate)
{
    // The message names the number of the locked voucher. The refused statements below all concern
    // 94204, so they can share this one text.
    const QString refused = QString::fromUtf8("Bogført bilag kan ikke ændres: F000301");
    // The lock covers the lines (change, delete, insert) as well as the head's customer, posting
    // date and deletion. Clearing the posting date is refused too, so that update can't turn a
    // posted voucher back into an open one. Due date and settlement date remain open to change.
    const struct
    {
        const char *sql;
        bool passes;
    } cases[] = {
        {"UPDATE TUVOPA_BILAGSLINJE SET STKPRIS = 1.00 WHERE BILAGS_ID = 94204", false},
        {"DELETE FROM TUVOPA_BILAGSLINJE WHERE BILAGS_ID = 94204", false},
        {"INSERT INTO TUVOPA_BILAGSLINJE (BILAGS_ID, TEKST, REGNSKABS_ID) VALUES (94204, 'x', 1)",
         false},
        {"UPDATE TUVOPA_BILAG SET PARTNER_ID = 86112 WHERE ID = 94204", false},
        {"UPDATE TUVOPA_BILAG SET BOGFORINGSDATO = NULL WHERE ID = 94204", false},
        {"UPDATE TUVOPA_BILAG SET DELETED = 1 WHERE ID = 94204", false},
        {"DELETE FROM TUVOPA_BILAG WHERE ID = 94204", false},
        {"UPDATE TUVOPA_BILAG SET FORFALDSDATO = '2027-01-15', UDLIGN_DATO = '2026-12-20' WHERE "
         "ID = 94204",
         true},
        // The posting of an unposted voucher, and a line without an id on an unposted one.
        {"UPDATE TUVOPA_BILAG SET NUMMER = 'F000304', BOGFORINGSDATO = '2026-12-18', BOGFGRP = 1 "
         "WHERE ID = 94201",
         true},
        {"INSERT INTO TUVOPA_BILAGSLINJE (BILAGS_ID, TEKST, REGNSKABS_ID) VALUES (94202, 'x', 1)",
         true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(asClient({QString::fromLatin1(c.sql)}), c.passes ? QString() : refused) << c.sql;
    // The customer is still 86111 after the refused update, and the due date is the new one from
    // the case that passes.
    EXPECT_EQ(value("SELECT PARTNER_ID || '|' || FORFALDSDATO FROM TUVOPA_BILAG WHERE ID = 94204"),
              "86111|2027-01-15");
    // Depends on the table above: one of its cases posted 94201 as F000304 and was committed, so
    // the lines of that voucher are now closed and the message carries the new number.
    EXPECT_EQ(asClient({"UPDATE TUVOPA_BILAGSLINJE SET TEKST = 'y' WHERE BILAGS_ID = 94201"}),
              QString::fromUtf8("Bogført bilag kan ikke ændres: F000304"));
}

TEST_F(BilagTest, AVoucherNumberIsOnOneLiveVoucherOfItsSubLedger)
{
    // A number is taken when a live voucher in the same books and the same sub-ledger has it. The
    // passing inserts step outside that rule in one way each: sub-ledger K for F000301, a number
    // whose holder is deleted, and books 2. An empty message means that the statement must go
    // through.
    const struct
    {
        const char *sql;
        const char *message;
    } cases[] = {
        {"UPDATE TUVOPA_BILAG SET NUMMER = 'F000301' WHERE ID = 94201",
         "Bilagsnummer F000301 er allerede brugt."},
        {"INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, NUMMER, DELSYSTEM, DELETED) VALUES (97201, "
         "1, "
         "'F000302', 'D', 0)",
         "Bilagsnummer F000302 er allerede brugt."},
        // An empty sub-ledger counts as the debtors'.
        {"INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, NUMMER, DELSYSTEM, DELETED) VALUES (97202, "
         "1, "
         "'F000101', NULL, 0)",
         "Bilagsnummer F000101 er allerede brugt."},
        {"INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, NUMMER, DELSYSTEM, DELETED) VALUES (97203, "
         "1, "
         "'F000301', 'K', 0)",
         ""},
        {"INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, NUMMER, DELSYSTEM, DELETED) VALUES (97204, "
         "1, "
         "'F000104', 'D', 0)",
         ""}, // F000104 is on a deleted voucher only
        {"INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, NUMMER, DELSYSTEM, DELETED) VALUES (97205, "
         "2, "
         "'F000301', 'D', 0)",
         ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(asClient({QString::fromLatin1(c.sql)}), QLatin1String(c.message)) << c.sql;
    // The two refused inserts must not have left a row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAG WHERE ID IN (97201, 97202)"), "0");
}

TEST_F(BilagTest, TheUniqueIndexHoldsBetweenTwoTransactionsAtOnce)
{
    // Stays uncommitted until the end, so the second transaction can't see the new number by
    // reading the table. What stops the duplicate has to be the index, not a lookup made
    // beforehand.
    db::Transaction first(&dm.pFIBDatabase);
    first.start();
    db::Query a(dm.pFIBDatabase, first,
                "UPDATE TUVOPA_BILAG SET NUMMER = 'F000900' WHERE ID = 94201");
    a.execQuery();

    // A second connection to the same database file, with a login of its own, stands in for
    // another user at work at the same time.
    db::Database other;
    other.setDatabaseName(school.path());
    other.setParams(school.userLogin(1, QStringLiteral("tester"), 1));
    other.connect();
    db::Transaction second(&other);
    second.start();
    db::Query b(other, second, "UPDATE TUVOPA_BILAG SET NUMMER = 'F000900' WHERE ID = 94202");
    // The failure has to come while the first transaction is still open. If this statement waited
    // for it instead, the test would hang, because the commit follows later on the same thread.
    // Any exception is accepted, whatever its text.
    EXPECT_THROW(b.execQuery(), std::exception);
    // The loser is rolled back before the first commits, so exactly one voucher has the number in
    // the final count.
    second.rollback();
    first.commit();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAG WHERE NUMMER = 'F000900'"), "1");
}

TEST_F(BilagTest, TheInvoiceGroupComesFromItsGenerator)
{
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    // A generator counts outside transactions, so the rollback below doesn't give the numbers
    // back. The test therefore asks for a value above 95000 and the next one after it, not for
    // fixed numbers. The second check holds as long as nobody else draws a number in between.
    const int first = UvoNextInvoiceGroupNo(tr);
    EXPECT_GT(first, 95000);
    EXPECT_EQ(UvoNextInvoiceGroupNo(tr), first + 1);
    tr.rollback();
}

TEST_F(BilagTest, AMergeMovesPostedVouchersToTheKeptCustomer)
{
    // Both deletes come before the merge, so customer 86112 has no rows left in these two tables
    // when it is merged away.
    school.exec("DELETE FROM TABONNEMENT WHERE PARTNER_ID = 86112");
    school.exec("DELETE FROM TUVOPA_PBSTILMELDTE WHERE PARTNER_ID = 86112");
    // The first customer is merged into the second: 86112 disappears into 86111.
    EXPECT_EQ(asClient({"EXECUTE PROCEDURE SP_MERGE_PARTNERE(86112, 86111, 1)"}), "");
    // LIST joins the customer ids of the four vouchers into one text, so a voucher that stayed
    // behind would show as 86112 among them.
    EXPECT_EQ(value("SELECT LIST(PARTNER_ID) FROM TUVOPA_BILAG WHERE ID BETWEEN 94205 AND 94208"),
              "86111,86111,86111,86111");
    // Outside a merge the posted voucher stays where it is, and the client writes no merge row.
    EXPECT_EQ(asClient({"UPDATE TUVOPA_BILAG SET PARTNER_ID = 86113 WHERE ID = 94208"}),
              QString::fromUtf8("Bogført bilag kan ikke ændres: F000302"));
    // Here it is enough that the insert fails; the error's wording isn't checked, unlike in the
    // cases above.
    EXPECT_FALSE(asClient({"INSERT INTO TUVOPA_BILAG_FLET VALUES (86111, 86113, 1)"}).isEmpty());
}

} // namespace economytest
