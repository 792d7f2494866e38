/*
 * Checks three exchanges: ordering a grade report, sending the absence statistics, and handing out
 * contact changes. The first two go over the local server, and each is judged from both ends, by
 * what the client raises and by what the server received. The server's users database is open to
 * the test, which counts the queued tasks in it and makes its queue fail. The third calls the
 * store directly and feeds its reply to the contact reader, so that both have to agree on the
 * JSON.
 */
#include "core/memtable/memtable.h"
#include "core/net/rest_factory.h"
#include "exports/contacts/kontakt_rules.h"
#include "exports/reporting/indberetning_rules.h"
#include "localserver/unic_kontakt_store.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <stdexcept>

namespace {

// The reports and the contact data against the local service, which knows anne and school 280.
class StilServicesTest : public ::testing::Test
{
protected:
    // Counts just the tasks still waiting to be activated, so an order stored with another status
    // would not be seen here.
    int tasks()
    {
        return server.usersDatabase()
            .scalar("SELECT COUNT(*) FROM TASK_QUEUE WHERE SKOLEKODE = '280' AND OPGAVE_TYPE = "
                    "'KarakterDatabasen' AND STATUS = 'WaitingForActivation'")
            .toInt();
    }
    // Lists method and status in the order received. Comparing the whole list also catches a call
    // sent twice or not at all.
    QStringList requests(const QString &part)
    {
        QStringList found;
        for (const local::CprSmsRequest &r : server.received())
            if (r.path.contains(part))
                found << r.method + " " + QString::number(r.status);
        return found;
    }

    // Each test gets its own server, so the queue and the list of requests start afresh.
    tests::CprSmsServer server{true};
};

TEST_F(StilServicesTest, TheOrderAddsOneWaitingTaskAndAFailureRaisesItsStatus)
{
    TKarakterDatabaseService service;
    service.Bestil("280", 2026, 1);
    EXPECT_EQ(tasks(), 1);
    // The year and the user end up in the JSON parameters, while the school code has a column of
    // its own.
    EXPECT_EQ(server.usersDatabase()
                  .scalar("SELECT JSON_PARAMS FROM TASK_QUEUE WHERE SKOLEKODE = '280'")
                  .toString(),
              R"({"BrugerId":1,"SkoleAar":2026})");

    // Another school's order is refused, and so is a queue that cannot take it.
    EXPECT_THROW(service.Bestil("751001", 2026, 1), BrenvikWebserviceException);
    // The exception must exist before the trigger that raises it can be created. From here on each
    // insert into the queue fails inside the database.
    server.usersDatabase().exec("CREATE EXCEPTION E_KOE 'Køen er lukket'");
    server.usersDatabase().exec("CREATE TRIGGER TASK_QUEUE_TEST FOR TASK_QUEUE BEFORE INSERT AS "
                                "BEGIN EXCEPTION E_KOE; END");
    // EXPECT_THROW would discard the exception, and here its text is needed to see that the status
    // is passed on.
    try {
        service.Bestil("280", 2026, 1);
        ADD_FAILURE() << "the failed order was not reported";
    } catch (const BrenvikWebserviceException &e) {
        EXPECT_TRUE(e.Message().contains("500")) << e.Message().toStdString();
    }
    // Still the task from the first order: neither the refused nor the failed one left a row
    // behind.
    EXPECT_EQ(tasks(), 1);
    EXPECT_EQ(requests("InsertKarakterDatabasen"), QStringList({"GET 200", "GET 403", "GET 500"}));
}

TEST_F(StilServicesTest, TheAbsenceStatisticsAreSentOnlyWhenTheServiceTakesThem)
{
    EXPECT_NO_THROW(indberetning::SendFravaer("280"));
    // A refused caller answers 401, which the client does not raise on by itself.
    server.signInWith("forkert");
    // SendFravaer has to turn the status into an exception, or the caller would take the refusal
    // for a success.
    try {
        indberetning::SendFravaer("280");
        ADD_FAILURE() << "a refused call read as sent";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("401")) << e.what();
    }
    // Two calls gave two requests, so the refusal came from the server and the client did not try
    // again by itself.
    EXPECT_EQ(requests("UnicFravaerStatistik"), QStringList({"POST 200", "POST 401"}));
}

TEST(UnicKontaktStore, TheSchoolsChangesFromTheDateInTheServicesShape)
{
    tests::TempDir dir;
    const QDate today(2027, 1, 12);
    // The store gets its date from a function, so the demo changes fall on fixed days whenever the
    // test is run.
    local::UnicKontaktStore store(QDir(dir.path()).filePath("rest/kontakt.json"),
                                  [today] { return today; });
    const local::TilbagemeldingReply recent = store.hent(751001, "2027-01-01");
    ASSERT_EQ(recent.status, 200) << recent.body.toStdString();
    memtable::MemTable table(true);
    // Reads the reply with the same function that takes the contact data in, so a renamed JSON
    // field would show up as missing names.
    kontakt::LaesKontaktoplysninger(recent.status, {}, recent.body, table);
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row)
        names << table.value(row, table.fieldIndex("Fornavn")).toString();
    EXPECT_EQ(names, QStringList({"Emma", "Freja", "Maja", "Oliver", "Ukendt"}));
    // The field for the time of change must stay out of the reply.
    EXPECT_FALSE(recent.body.contains("Aendret"));

    // The date is a lower limit: from 2020 there are 6 persons, from 1 January 2027 there are 5,
    // and from 10 January none. The empty result is "[]", which is still valid JSON, and a date in
    // another format gives 400 instead of an unlimited list.
    EXPECT_EQ(store.hent(751001, "2020-01-01").body.count("\"Person\""), 6);
    EXPECT_EQ(store.hent(290201, "2027-01-01").body.count("\"Person\""), 1);
    EXPECT_EQ(store.hent(751001, "2027-01-10").body, "[]");
    EXPECT_EQ(store.hent(751001, "12-01-2027").status, 400);
}

} // namespace
