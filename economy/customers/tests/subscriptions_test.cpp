/*
 * Runs the subscription calls of TUvoIntegration, and one free function, against a test database
 * filled with demo rows. A test first bends the data through school, then calls the code on the
 * same database through dm, and finally compares what rows() or a single query reads back.
 * Creating and ending commit by themselves, while a move or an edit in a dataset is committed by
 * the test before it can be checked. The cases within a test often build on each other's rows, so
 * their order matters.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/uvo_integration.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The demo's subscriptions: Otto (86001) is paid for by Lene (86011) and Jens (86012), half each,
// both customers 86111 and 86112 of 'ZOPBETALER', and has school fees (86201) from 1 August 2026.
// Sofie (86002) is paid for by Hanne (86013), who is no customer; a debtor of the books carries her
// id. Types 86202 and 86203 are unused, 86204 is deleted.
class SubscriptionsTest : public ::testing::Test
{
protected:
    // The data module has to point at the test database before a test body builds its
    // TUvoIntegration on it.
    void SetUp() override { school.attach(dm.pFIBDatabase); }
    // One test initialises the economy system for books 2; freeing it here keeps that choice from
    // reaching the next test. It also runs where nothing was initialised, or where the test has
    // freed it already.
    void TearDown() override { FreeOkonomiSystem(); }

    // "pupil:type:partner:payer:share:start:end" of the live rows of the pupils, sorted.
    QStringList rows(const QString &pupils)
    {
        // A transaction of its own sees only committed rows, so a match also proves that the
        // tested call has committed. The pupils are put into the IN list as they stand and must be
        // at least one id, separated by commas.
        db::Transaction tr(&dm.pFIBDatabase);
        db::Query q(
            dm.pFIBDatabase, tr,
            "SELECT ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, TPR_BETALER_ID, CAST(FAKTOR AS "
            "VARCHAR(20)) AS F, STARTDATO, SLUTDATO FROM TABONNEMENT WHERE DELETED = 0 AND "
            "ELEV_ID IN (" +
                pupils + ") ORDER BY ID");
        q.execQuery();
        QStringList out;
        // An empty date becomes empty text, so an open-ended row finishes with a colon, as in
        // "86001:86201:86111:86011:0.5000:2026-08-01:".
        for (; !q.eof(); q.next())
            out << QStringList{q.field(0).asString(),
                               q.field(1).asString(),
                               q.field(2).asString(),
                               q.field(3).asString(),
                               q.field(4).asString(),
                               q.field(5).asDate().toString(Qt::ISODate),
                               q.field(6).asDate().toString(Qt::ISODate)}
                       .join(u':');
        // New rows get ids the tests don't know, so the text order decides, and expected lists
        // must be written in that order.
        out.sort();
        return out;
    }

    // Declared before dm so that it is destroyed after it: the data module is attached to this
    // database.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

} // namespace

// Two pupils and two types are asked for, but only two rows come: Otto's 86202, once for each of
// his customers with that payer's half share. The deleted type 86204 is skipped without an error,
// and the call still returns true.
TEST_F(SubscriptionsTest, EachPayingCustomerGetsARowPerTypeWithItsShare)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    EXPECT_TRUE(uvo.CreateSubscriptionsForPupils(1050, "86001, 86002", "86202,86204",
                                                 QDate(2026, 9, 1), QDate(), false));
    EXPECT_EQ(rows("86001, 86002"), QStringList({"86001:86201:86111:86011:0.5000:2026-08-01:",
                                                 "86001:86201:86112:86012:0.5000:2026-08-01:",
                                                 "86001:86202:86111:86011:0.5000:2026-09-01:",
                                                 "86001:86202:86112:86012:0.5000:2026-09-01:"}))
        << "Sofie's only payer has no customer: nothing for her, and no error";
    // The call must end the write transaction it used, or later work would join it unnoticed.
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
}

// With overlaps off, a row blocks a new one only if pupil, type and customer are the same and it
// still runs at the new start date.
TEST_F(SubscriptionsTest, NoSecondRowWhereTheTypeAndCustomerRunAtTheStartDate)
{
    // The cases share one database, so each counts against the rows the one before has left.
    // Otto's demo rows are open-ended and therefore still run on 1 January 2027; only allowing
    // overlaps adds two, one per customer.
    const struct
    {
        const char *what;
        QDate start;
        bool allowOverlap;
        int added;
    } cases[] = {
        {"the same start again", QDate(2026, 8, 1), false, 0},
        {"a later start while it runs", QDate(2027, 1, 1), false, 0},
        {"overlaps allowed", QDate(2027, 1, 1), true, 2},
    };
    for (const auto &c : cases) {
        const int before = rows("86001").size();
        TUvoIntegration uvo(dm.pFIBDatabase);
        uvo.CreateSubscriptionsForPupils(1050, "86001", "86201", c.start, QDate(), c.allowOverlap);
        EXPECT_EQ(rows("86001").size() - before, c.added) << c.what;
    }
    // An ended row no longer blocks, and an open start runs from always.
    school.exec("DELETE FROM TABONNEMENT WHERE ID < 86000");
    // With the rows added above gone, only the two demo rows of 86201 are left. They now end on 31
    // December 2026, before the start of 1 February 2027 used below.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = '2026-12-31' WHERE ELEV_ID = 86001");
    // Neither date is given, so this row of 86203 runs without limits. It blocks customer 86111
    // only; 86112 has no such row.
    school.exec("INSERT INTO TABONNEMENT (ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, TPR_BETALER_ID, "
                "FAKTOR, DELETED, SKOLE_ID) VALUES (86001, 86203, 86111, 86011, 0.5, 0, 1050)");
    TUvoIntegration uvo(dm.pFIBDatabase);
    uvo.CreateSubscriptionsForPupils(1050, "86001", "86201, 86203", QDate(2027, 2, 1), QDate(),
                                     false);
    // Three rows are new: 86201 for both customers, since their old rows have ended, and 86203 for
    // 86112 alone.
    EXPECT_EQ(rows("86001"), QStringList({"86001:86201:86111:86011:0.5000:2026-08-01:2026-12-31",
                                          "86001:86201:86111:86011:0.5000:2027-02-01:",
                                          "86001:86201:86112:86012:0.5000:2026-08-01:2026-12-31",
                                          "86001:86201:86112:86012:0.5000:2027-02-01:",
                                          "86001:86203:86111:86011:0.5000::",
                                          "86001:86203:86112:86012:0.5000:2027-02-01:"}));
}

TEST_F(SubscriptionsTest, EmptyListsDoNothingAndTextIsRefusedBeforeAnyChange)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    EXPECT_FALSE(uvo.CreateSubscriptionsForPupils(1050, "", "86202", QDate(2026, 9, 1), {}, false));
    // A list of blanks counts as empty, just like "".
    EXPECT_FALSE(
        uvo.CreateSubscriptionsForPupils(1050, "86001", " ", QDate(2026, 9, 1), {}, false));
    EXPECT_FALSE(uvo.EndSubscriptionsForPupils(1050, "86001", "", QDate(2026, 9, 1), false));
    // Both lists go through a check for plain ids, and a failed check raises std::invalid_argument
    // instead of returning false as an empty list does.
    EXPECT_THROW(
        uvo.CreateSubscriptionsForPupils(1050, "86001", "86202) OR (1=1", QDate(), {}, false),
        std::invalid_argument);
    // The last argument asks for removal, so a check made too late would show as missing rows in
    // the count below.
    EXPECT_THROW(uvo.EndSubscriptionsForPupils(1050, "86001;86002", "86201", {}, true),
                 std::invalid_argument);
    EXPECT_EQ(rows("86001").size(), 2);
}

TEST_F(SubscriptionsTest, EndingOnTheFirstOfAugustKeepsRowsThatEndBefore)
{
    // Ends before 1 August 2027, so it must keep its own date and not be extended.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = '2027-06-30' WHERE ID = 86402");
    // Belongs to school 1051 while the call names 1050, and ends after the new date, so it must be
    // cut short.
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, "
                "TPR_BETALER_ID, FAKTOR, STARTDATO, SLUTDATO, DELETED, SKOLE_ID) VALUES (86403, "
                "86001, 86201, 86111, 86011, 0.5, '2026-08-01', '2027-12-31', 0, 1051)");
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, "
                "TPR_BETALER_ID, FAKTOR, STARTDATO, SLUTDATO, DELETED, SKOLE_ID) VALUES (86404, "
                "86001, 86202, 86111, 86011, 0.5, '2026-08-01', NULL, 0, 1050)");
    TUvoIntegration uvo(dm.pFIBDatabase);
    EXPECT_TRUE(uvo.EndSubscriptionsForPupils(1050, "86001", "86201", QDate(2027, 8, 1), false));
    // The first two lines are 86401, which was open, and 86403; both now end on the very date
    // passed in. 86402 keeps 30 June.
    EXPECT_EQ(rows("86001"), QStringList({"86001:86201:86111:86011:0.5000:2026-08-01:2027-08-01",
                                          "86001:86201:86111:86011:0.5000:2026-08-01:2027-08-01",
                                          "86001:86201:86112:86012:0.5000:2026-08-01:2027-06-30",
                                          "86001:86202:86111:86011:0.5000:2026-08-01:"}))
        << "every school's rows of the type end; another type stays";

    // With removal asked for, no date is needed and the rows go whatever their end date. The check
    // sees only that no live row is left, not whether rows were deleted or just marked.
    EXPECT_TRUE(uvo.EndSubscriptionsForPupils(1050, "86001", "86202, 86201", {}, true));
    EXPECT_TRUE(rows("86001").isEmpty());
}

TEST_F(SubscriptionsTest, AFailingPupilIsNamedAndTheOthersAreCommitted)
{
    // Viggo (2504) pays through Susanne (2514), a customer; his insert is refused.
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (2514, "
                "2504, 1, 1)");
    // A payer becomes a customer through this link: the system name 'ZOPBETALER' and the payer's
    // id as the external id. Without it Viggo would be passed over and the trigger never fire.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (86114, 1, 'ZOPBETALER', 2514, '2514')");
    school.exec("CREATE EXCEPTION E_TEST_ABONNEMENT 'Viggo kan ikke få abonnement'");
    school.exec("CREATE TRIGGER TEST_ABONNEMENT_BI FOR TABONNEMENT BEFORE INSERT AS BEGIN IF "
                "(NEW.ELEV_ID = 2504) THEN EXCEPTION E_TEST_ABONNEMENT; END");
    TUvoIntegration uvo(dm.pFIBDatabase);
    try {
        uvo.CreateSubscriptionsForPupils(1050, "86001,2504,86002", "86202", QDate(2026, 9, 1), {},
                                         false);
        // Without this line a call that raises nothing would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const EDBException &e) {
        // The message leads with the id of the pupil that failed and carries the database's own
        // text; pupils that went well are not mentioned.
        EXPECT_TRUE(e.Message.startsWith("2504")) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains("Viggo kan ikke få abonnement")) << e.Message.toStdString();
        EXPECT_FALSE(e.Message.contains("86001"));
    }
    // Two demo rows and two new ones: Otto's work stays committed although the call ended in an
    // exception.
    EXPECT_EQ(rows("86001").size(), 4);
    EXPECT_TRUE(rows("2504").isEmpty());

    // Ending runs every pupil too.
    school.exec("CREATE TRIGGER TEST_ABONNEMENT_BU FOR TABONNEMENT BEFORE UPDATE AS BEGIN IF "
                "(NEW.ELEV_ID = 86001) THEN EXCEPTION E_TEST_ABONNEMENT; END");
    // Stands after the failing Otto in the list, so its new end date proves that the loop goes on.
    // It has no customer, payer or share, which gives the run of colons in the expected text.
    school.exec("INSERT INTO TABONNEMENT (ELEV_ID, ABONNEMENTSTYPE_ID, STARTDATO, DELETED) VALUES "
                "(2501, 86202, '2026-08-01', 0)");
    EXPECT_THROW(
        uvo.EndSubscriptionsForPupils(1050, "86001, 2501", "86202", QDate(2027, 1, 1), false),
        EDBException);
    EXPECT_EQ(rows("2501"), QStringList({"2501:86202::::2026-08-01:2027-01-01"}));
}

TEST_F(SubscriptionsTest, APersonsCustomerIsTheLivePayerCustomerOfTheBooks)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    EXPECT_EQ(uvo.FindCustomerOfPerson(86011, 1), 86111);
    // The second argument is the set of books; 0 means that the person has no customer there.
    EXPECT_EQ(uvo.FindCustomerOfPerson(86011, 2), 0);
    EXPECT_EQ(uvo.FindCustomerOfPerson(86013, 1), 0) << "a debtor with the same id is not hers";
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 86112");
    EXPECT_EQ(uvo.FindCustomerOfPerson(86012, 1), 0);

    // Moving to a payer with a customer of the current books.
    uvo.MoveSubscriptionsToPayer(86001, 86012, 86011);
    // The move leaves its change in the write transaction, and the caller decides when to commit
    // it.
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(school.scalar("SELECT PARTNER_ID FROM TABONNEMENT WHERE ID = 86402").toInt(), 86111);

    dm.pFIBTransactionRead.startIfNeeded();
    TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 2);
    EXPECT_EQ(UvoRegnskabsId(), 2);
    // In books 2 the new payer has no customer, so the move is refused instead of leaving the
    // subscription without one.
    EXPECT_THROW(uvo.MoveSubscriptionsToPayer(86001, 86011, 86012), EDBException);
    FreeOkonomiSystem();
    // With no system initialised the books are 1 again, which is why the first move above found
    // customer 86111.
    EXPECT_EQ(UvoRegnskabsId(), 1);
}

TEST_F(SubscriptionsTest, ThePupilsSubscriptionListEditsDatesAndShare)
{
    TUvoIntegration uvo(dm.pFIBDatabase);
    db::DataSet ds;
    uvo.OpenPupilSubscriptions(ds, 86001);
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("PARTNERNR").asString(), "86011");
    EXPECT_EQ(ds.fieldByName("NAVN").asString(), "Skolepenge");
    EXPECT_EQ(ds.fieldByName("FORNAVN").asString() + " " + ds.fieldByName("EFTERNAVN").asString(),
              "Lene Kjær");
    // The list shows the share as a percentage while the table keeps a fraction: 0.5000 reads as
    // 50, and 40 entered below is stored as 0.4000.
    EXPECT_EQ(ds.fieldByName("FAKTOR").asDecimal(4).rescaled(0).units, 50);
    ds.edit();
    ds.setFieldValue("FAKTOR", 40);
    ds.setFieldValue("SLUTDATO", QDate(2027, 7, 31));
    ds.post();
    // Posting alone keeps the edit in the dataset's update transaction; the query below sees it
    // only after this commit.
    ds.updateTransaction()->commit();
    EXPECT_EQ(school.scalar("SELECT CAST(FAKTOR AS VARCHAR(20)) FROM TABONNEMENT WHERE ID = 86401")
                  .toString(),
              "0.4000");
    ds.next();
    ds.deleteRecord();
    ds.updateTransaction()->commit();
    // The count doesn't filter on DELETED, so the row is really gone and not merely marked.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TABONNEMENT WHERE ID = 86402").toInt(), 0);

    db::DataSet both;
    uvo.OpenSubscriptionsOfPupils(both, "86002, 86001");
    EXPECT_EQ(both.recordCount(), 1);
    db::DataSet none;
    uvo.OpenSubscriptionsOfPupils(none, " ");
    // A blank list leaves the dataset closed, so callers can't take it for an open, empty result.
    EXPECT_FALSE(none.active());
}

TEST_F(SubscriptionsTest, SubsidyTypesByYearAndSchoolKind)
{
    // 86301 is found in each year tried, 86302 is missing in 2025, and 86303 comes only with
    // boarding. The ids are not sorted before the comparison, so their order is tested too.
    const struct
    {
        bool boarding;
        int year;
        QStringList ids;
    } cases[] = {
        {false, 2026, {"86302", "86301"}},
        {false, 2025, {"86301"}},
        {true, 2026, {"86303", "86302", "86301"}},
        {false, 0, {"86302", "86301"}},
    };
    TUvoIntegration uvo(dm.pFIBDatabase);
    for (const auto &c : cases) {
        db::DataSet ds;
        uvo.OpenSubsidyTypes(ds, c.boarding, c.year);
        ds.open();
        QStringList ids;
        // Only ids from 86000 up are compared, which keeps other subsidy types in the table out of
        // the result.
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName("TILSKUD_ID").asInteger() >= 86000)
                ids << ds.fieldByName("TILSKUD_ID").asString();
        EXPECT_EQ(ids, c.ids) << c.boarding << " " << c.year;
    }
}

TEST_F(SubscriptionsTest, PayerCustomersOfPupils)
{
    // The text is an in-out argument: when no pupil has a paying customer it must be left as it
    // was, not cleared.
    QString ids = "unchanged";
    GetPayerCustomerIds("86002", ids);
    EXPECT_EQ(ids, "unchanged");
    GetPayerCustomerIds("86001, 86002", ids);
    // The order of the ids is not promised, hence the sort. They must be joined by bare commas,
    // since a space would stay in the split parts.
    QStringList list = ids.split(',');
    list.sort();
    EXPECT_EQ(list, QStringList({"86111", "86112"}));
}
