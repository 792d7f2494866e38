/*
 * Tests the payer and subscription rules of pupils against a test database. The fixture fills
 * TBETALER with three payer rows before each test; the tests then call TUvoIntegration or send SQL
 * directly, and read the stored rows back through school. Payer transfers are written in
 * pFIBTransactionWrite, which the tests commit before reading changed rows back. The last two
 * tests leave TUvoIntegration aside and check that the database itself keeps a pupil's active
 * shares at or below 1, also when two transactions compete.
 */
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/customers/uvo_integration.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The demo family: Liva (2501) with her parents Karina (2511) and Thomas (2512), her guardian
// Birgit (2513); Viggo (2504) and his mother Susanne (2514).
class UvoIntegrationTest : public ::testing::Test
{
protected:
    // Liva's active shares fill the whole, 0.6 + 0.4 = 1, while Viggo has only 0.3 taken, which
    // leaves room for 0.7. Birgit (2513) gets no row. The expected figures in the tests build on
    // these numbers.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2511, 2501, 1, 0.6)");
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2512, 2501, 1, 0.4)");
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2514, 2504, 1, 0.3)");
    }

    // Puts the active flag and the share in one string, such as "1|0.6000", so a single comparison
    // covers both. Without an ER_BETALER value for the pair of person and pupil the result is
    // "none".
    QString payerRow(int personId, int pupilId)
    {
        const QVariant active =
            school.scalar(QString("SELECT ER_BETALER FROM TBETALER WHERE ID = %1 AND ELEV_ID = %2")
                              .arg(personId)
                              .arg(pupilId));
        if (active.isNull())
            return "none";
        return active.toString() + "|" +
               school
                   .scalar(QString("SELECT CAST(BETALINGSPROCENT AS VARCHAR(20)) FROM TBETALER "
                                   "WHERE ID = %1 AND ELEV_ID = %2")
                               .arg(personId)
                               .arg(pupilId))
                   .toString();
    }

    // Declared before dm and so destroyed after it, which keeps the test database alive for as
    // long as dm exists.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

} // namespace

TEST_F(UvoIntegrationTest, CountsAndFindsTheActivePayersOfAPupil)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    EXPECT_EQ(uvo.CountPayers(2501), 2);
    EXPECT_EQ(uvo.CountPayers(2504), 1);
    EXPECT_EQ(uvo.CountPayers(2001), 0);
    EXPECT_TRUE(uvo.IsPayerOfPupil(2511, 2501));
    EXPECT_FALSE(uvo.IsPayerOfPupil(2513, 2501));
    EXPECT_FALSE(uvo.IsPayerOfPupil(2511, 2504));
    EXPECT_EQ(uvo.GetPaymentPercent(2511, 2501).toString(), "0.6000");
    EXPECT_EQ(uvo.GetPaymentPercent(2513, 2501).toString(), "0.0000");
}

TEST_F(UvoIntegrationTest, RunningSubscriptionsAreOpenOrEndLaterAndNotDeleted)
{
    // An end date of today already counts as ended: only a later date or none keeps the
    // subscription running.
    const struct
    {
        QString slutdato;
        int deleted;
        bool running;
    } cases[] = {
        {"NULL", 0, true},
        {"DATEADD(30 DAY TO CURRENT_DATE)", 0, true},
        {"CURRENT_DATE", 0, false},
        {"NULL", 1, false},
    };
    int id = 1050;
    for (const auto &c : cases) {
        // Each case starts from an empty table, so its one row alone decides the answer.
        school.exec("DELETE FROM TABONNEMENT");
        school.exec(QString("INSERT INTO TABONNEMENT (ID, ELEV_ID, TPR_BETALER_ID, FAKTOR, "
                            "STARTDATO, SLUTDATO, DELETED, SKOLE_ID) VALUES (%1, 2501, 2511, 0.6, "
                            "'2026-08-01', %2, %3, 1)")
                        .arg(++id)
                        .arg(c.slutdato)
                        .arg(c.deleted));
        TUvoIntegration uvo(dm.pFIBDatabase);
        EXPECT_EQ(uvo.HasRunningSubscriptions(2501), c.running) << c.slutdato.toStdString();
        EXPECT_EQ(uvo.HasRunningSubscriptionsWithPayer(2511, 2501), c.running);
        // The row names Karina as payer and Liva as pupil, so Thomas and Viggo stay without a
        // running subscription in every case.
        EXPECT_FALSE(uvo.HasRunningSubscriptionsWithPayer(2512, 2501));
        EXPECT_FALSE(uvo.HasRunningSubscriptions(2504));
    }
}

TEST_F(UvoIntegrationTest, ClearingPayersEndsEveryActiveRegistrationOfTheListedPupils)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    uvo.ClearPayersOfPupils({"2501", " 2504 "});
    EXPECT_EQ(uvo.CountPayers(2501), 0);
    EXPECT_EQ(uvo.CountPayers(2504), 0);
    EXPECT_EQ(payerRow(2511, 2501), "0|0.6000"); // the share stays for the record
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());

    school.exec("UPDATE TBETALER SET ER_BETALER = 1 WHERE ELEV_ID = 2504");
    // The valid 2504 stands before the bad entry, so handling the list one by one and stopping at
    // the bad one would already have ended Viggo's payer.
    EXPECT_THROW(uvo.ClearPayersOfPupils({"2504", "Viggo"}), std::invalid_argument);
    EXPECT_EQ(uvo.CountPayers(2504), 1); // a bad entry changes nothing
}

TEST_F(UvoIntegrationTest, TransferringAPayerHandsOnTheShareOrAnInactiveRow)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    uvo.TransferPayer(2501, 2512, 2513);
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(payerRow(2512, 2501), "0|0.4000");
    EXPECT_EQ(payerRow(2513, 2501), "1|0.4000");

    // From a person who pays nothing the new payer gets an inactive row without a share.
    uvo.TransferPayer(2504, 2511, 2501);
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(payerRow(2501, 2504), "0|0.0000");
}

TEST_F(UvoIntegrationTest, ANewPayerWhoAlreadyPaysTakesTheOldShareOnTop)
{
    // Karina pays 60 % and Thomas 40 % for Liva: Thomas's payment moves to Karina.
    TUvoIntegration uvo(dm.pFIBDatabase);
    // The new share is 0.6 + 0.4 = 1.0000. Thomas has to be inactive by the time Karina's share is
    // raised, as 1.0 and 0.4 both active would make 1.4, which the database refuses.
    uvo.TransferPayer(2501, 2512, 2511);
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(payerRow(2511, 2501), "1|1.0000");
    EXPECT_EQ(payerRow(2512, 2501), "0|0.4000");
    EXPECT_EQ(uvo.CountPayers(2501), 1);

    // A share left on an inactive row is not added: the old payer's share replaces it.
    school.exec("UPDATE TBETALER SET ER_BETALER = 0, BETALINGSPROCENT = 0.2 WHERE ID = 2511 AND "
                "ELEV_ID = 2501");
    // Runs after Karina's row is made inactive: her 1.0 and this 0.5 active together would be 1.5.
    // The transfer then gives her 0.5, not 0.2 + 0.5 = 0.7.
    school.exec("UPDATE TBETALER SET ER_BETALER = 1, BETALINGSPROCENT = 0.5 WHERE ID = 2512 AND "
                "ELEV_ID = 2501");
    uvo.TransferPayer(2501, 2512, 2511);
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(payerRow(2511, 2501), "1|0.5000");

    // A payer handed to himself keeps what he has.
    uvo.TransferPayer(2504, 2514, 2514);
    EXPECT_EQ(payerRow(2514, 2504), "1|0.3000");
}

TEST_F(UvoIntegrationTest, MovingSubscriptionsToAPayerWithoutACustomerIsRefusedUnchanged)
{
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, TPR_BETALER_ID, FAKTOR, STARTDATO, "
                "DELETED, SKOLE_ID) VALUES (1051, 2501, 2511, 0.6, '2026-08-01', 0, 1)");
    TUvoIntegration uvo(dm.pFIBDatabase);
    try {
        uvo.MoveSubscriptionsToPayer(2501, 2511, 2513);
        ADD_FAILURE() << "no error";
    } catch (const EDBException &e) {
        EXPECT_EQ(e.Message, "Kunne ikke flytte abonnementer. Den nye betaler har ingen partner.");
    }
    EXPECT_EQ(school.scalar("SELECT TPR_BETALER_ID FROM TABONNEMENT WHERE ID = 1051").toInt(),
              2511);
}

TEST_F(UvoIntegrationTest, TheDatabaseRefusesActiveSharesAboveTheWhole)
{
    // The cases build on each other, as accepted statements are committed. Liva: 0.6 + 0.4 + 0.01
    // = 1.01 is refused, an inactive 0.5 does not count, 0.7 + 0.4 = 1.1 is refused and 0.5 + 0.4
    // = 0.9 passes. Viggo: 0.3 + 0.7 = 1 just passes, and after that 0.71 more is refused.
    const struct
    {
        QString sql;
        bool refused;
    } cases[] = {
        {"INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (2513, 2501, 1, "
         "0.01)",
         true},
        {"INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (2513, 2501, 0, "
         "0.5)",
         false},
        {"UPDATE TBETALER SET BETALINGSPROCENT = 0.7 WHERE ID = 2511 AND ELEV_ID = 2501", true},
        {"UPDATE TBETALER SET BETALINGSPROCENT = 0.5 WHERE ID = 2511 AND ELEV_ID = 2501", false},
        {"INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (2513, 2504, 1, "
         "0.7)",
         false},
        {"INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (2512, 2504, 1, "
         "0.71)",
         true},
    };
    for (const auto &c : cases) {
        db::Transaction tr(&dm.pFIBDatabase);
        db::TransactionGuard guard(tr);
        db::Query q(dm.pFIBDatabase, tr, c.sql);
        bool refused = false;
        try {
            q.execQuery();
        } catch (const EDBException &e) {
            refused = true;
            // The name tells the share check from other database errors, such as a key clash,
            // which would otherwise pass as a refusal.
            EXPECT_EQ(e.ExceptionName, "E_BETALINGSPROCENT") << e.Message.toStdString();
        }
        EXPECT_EQ(refused, c.refused) << c.sql.toStdString();
        if (!refused)
            guard.commit();
    }
}

TEST_F(UvoIntegrationTest, TwoChangesOfOnePupilsPayersAtOnceCannotBothPass)
{
    // Each alone stays under the whole; together they would pass it.
    school.exec("UPDATE TBETALER SET ER_BETALER = 0 WHERE ELEV_ID = 2501");
    // Both are open at once, so the second cannot see the first one's uncommitted 0.6, and a plain
    // sum would let it through although 0.6 + 0.6 = 1.2.
    db::Transaction first(&dm.pFIBDatabase), second(&dm.pFIBDatabase);
    db::Query a(dm.pFIBDatabase, first,
                "INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (2513, "
                "2501, 1, 0.6)");
    a.execQuery();
    db::Query b(dm.pFIBDatabase, second,
                "UPDATE TBETALER SET ER_BETALER = 1, BETALINGSPROCENT = 0.6 WHERE ID = 2511 AND "
                "ELEV_ID = 2501");
    EXPECT_THROW(b.execQuery(), EDBException);
    second.rollback();
    first.commit();
    EXPECT_EQ(school
                  .scalar("SELECT CAST(SUM(BETALINGSPROCENT) AS VARCHAR(20)) FROM TBETALER "
                          "WHERE ELEV_ID = 2501 AND ER_BETALER = 1")
                  .toString(),
              "0.6000");
}
