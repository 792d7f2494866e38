/*
 * Tests the CPR service against a test database and a test server that records the requests it
 * receives. Outgoing calls are judged by that record and by the result or exception, subscriptions
 * by reading the row back from TTPR_ABONNEMENT. Expected periods are mostly counted from today,
 * since the service starts a subscription today and ends it yesterday. The parsing of a CprDirekte
 * reply is also tested on its own, without the fixture.
 */
#include "core/cpr/cpr_direkte_svar.h"
#include "core/cpr/cpr_service.h"
#include "core/db/query.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/test_database.h"
#include "util/cpr_number.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class CprServiceTest : public ::testing::Test
{
protected:
    tests::TestDatabase base;
    tests::CprSmsServer server{true};
    // The service is handed the database, so it is declared after it and destroyed before it.
    // Tests that need other flags build a second service on the same database: with the first flag
    // off no subscription is written, and with the third one on CallCprDirekte sends nothing.
    TCPRService service{base.database(), true, true, false, QStringLiteral("10001234")};

    // The subscription of the number as "from..to" (yyyy-MM-dd, "" for an open end), or
    // "none".
    QString subscription(const QString &cpr)
    {
        db::Transaction tr(base.database(), db::Transaction::readParams);
        db::Query q(base.database(), tr,
                    "SELECT FRA_DATO, TIL_DATO FROM TTPR_ABONNEMENT WHERE CPRNR = :CPRNR");
        q.setParam("CPRNR", cpr);
        q.execQuery();
        if (q.eof())
            return "none";
        // An open end leaves nothing after the dots, so a row from 1 August 2020 without an end
        // reads "2020-08-01..". Only the first row of the number is looked at.
        return q.fieldByName("FRA_DATO").asDate().toString(Qt::ISODate) + ".." +
               q.fieldByName("TIL_DATO").asDate().toString(Qt::ISODate);
    }
    // Offset 0 is today and -1 yesterday, in the same ISO form that subscription() returns.
    static QString day(int offset)
    {
        return QDate::currentDate().addDays(offset).toString(Qt::ISODate);
    }

    // Puts a pupil in class 10, with a membership that has no end date. The person and the
    // membership share personId as their key, so each pupil needs a different one.
    void addPupilInClass(int personId, const QString &cpr)
    {
        // The first arg() replaces every %1, so personId fills both the key and the surname; the
        // number then goes into %2.
        base.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES "
                                 "(%1, 'Elev', 'Nr%1', '%2')")
                      .arg(personId)
                      .arg(cpr));
        // The school year and the class are matched on ID, so a second pupil reuses these rows
        // instead of colliding with them.
        base.exec("UPDATE OR INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (1, 1, 2026) "
                  "MATCHING (ID)");
        base.exec("UPDATE OR INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES "
                  "(10, 1, '3.A', 1) MATCHING (ID)");
        base.exec(QStringLiteral("INSERT INTO TELEVTILHOLD (ID, HOLDID, ELEVID, FRA_DATO) VALUES "
                                 "(%1, 10, %1, DATE '2026-08-01')")
                      .arg(personId));
    }
};

TEST_F(CprServiceTest, FictitiousNumberIsTakenOnlyFromASuccessfulAnswer)
{
    const QString number = service.GetFiktivtPersonnummer(2, QDate(2015, 3, 4));
    ASSERT_EQ(number.size(), 10) << number.toStdString();
    EXPECT_TRUE(TPersonNummerHelper::IsValid(number));
    EXPECT_EQ(TPersonNummerHelper::BirthDate(number, false), QDate(2015, 3, 4));
    EXPECT_EQ((number.back().unicode() - u'0') % 2, 1); // a boy
    // The last digit carries the sex: odd for 2 and even for 1.
    const QString girl = service.GetFiktivtPersonnummer(1, QDate(2015, 3, 4));
    EXPECT_EQ((girl.back().unicode() - u'0') % 2, 0);
    EXPECT_NE(girl, number);
    ASSERT_EQ(server.received().size(), 2);
    // Requests are kept in the order they arrive, so index 0 is the call for sex 2.
    EXPECT_EQ(server.received()[0].path,
              "/personnummer/GetFiktivDanskPersonNummer?fodselsdag=2015-03-04&kon=2&skoleKode=280");

    // A refused caller gets a body with 401 from the client, which must not become a number.
    server.signInWith("forkert");
    EXPECT_EQ(service.GetFiktivtPersonnummer(2, QDate(2015, 3, 4)), QString());
    EXPECT_EQ(server.received().last().status, 401);
    // The right password has to be back before the next call, or its empty result would come from
    // the 401 again and say nothing about the 404.
    server.signInWith(tests::CprSmsServer::Password());
    // No CPR form for the year: the service answers 404.
    EXPECT_EQ(service.GetFiktivtPersonnummer(2, QDate(1700, 1, 1)), QString());
}

TEST_F(CprServiceTest, CprDirektePostsTheNumberAndRaisesOnAnyErrorStatus)
{
    service.CallCprDirekte("0304151235");
    ASSERT_EQ(server.received().size(), 1);
    const auto request = server.received()[0];
    EXPECT_EQ(request.path, "/280/CprDirekte");
    EXPECT_EQ(request.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              (QJsonObject{{"cprnr", "0304151235"}, {"institutionskode", 280}}));

    // This call and the two below must stop before the network: a number that is not ten
    // characters long, a service in test mode, and one set up with the code 10000000. The server's
    // count therefore stays at 1.
    service.CallCprDirekte("030415123"); // nine characters
    TCPRService testMode(base.database(), true, true, true, "10001234");
    testMode.CallCprDirekte("0304151235");
    TCPRService sharedDatabase(base.database(), true, false, false, "10000000");
    sharedDatabase.CallCprDirekte("0304151235");
    EXPECT_EQ(server.received().size(), 1);

    server.signInWith("forkert");
    // GetFiktivtPersonnummer turns a refusal into an empty string, whereas this call throws, so
    // its callers must be ready to catch.
    EXPECT_THROW(service.CallCprDirekte("0304151235"), BrenvikWebserviceException);
}

TEST_F(CprServiceTest, SubscribingStartsChangesAndEndsTheRow)
{
    // Two null dates mean a subscription from today with an open end.
    service.AbonnerPerson("1111111111", QVariant(), QVariant());
    EXPECT_EQ(subscription("1111111111"), day(0) + "..");
    // The row began today, which is after the new end. Its start moves back to yesterday too, as
    // the period would otherwise end before it began.
    service.AbonnerPerson("1111111111", QDate::currentDate().addDays(-1),
                          QDate::currentDate().addDays(-1));
    EXPECT_EQ(subscription("1111111111"), day(-1) + ".." + day(-1));
    // A period that continues the current one keeps its start.
    base.exec("UPDATE TTPR_ABONNEMENT SET FRA_DATO = DATE '2020-08-01', TIL_DATO = NULL");
    // This row began in 2020, before the period passed in, so only its end changes.
    service.AbonnerPerson("1111111111", QDate::currentDate().addDays(-1),
                          QDate::currentDate().addDays(-1));
    EXPECT_EQ(subscription("1111111111"), "2020-08-01.." + day(-1));
    // Ending a number without a subscription writes nothing.
    service.AbonnerPerson("3333333333", QDate::currentDate().addDays(-1),
                          QDate::currentDate().addDays(-1));
    EXPECT_EQ(subscription("3333333333"), "none");

    TCPRService off(base.database(), false, true, false, "10001234"); // no PDB database
    off.AbonnerPerson("4444444444", QVariant(), QVariant());
    EXPECT_EQ(subscription("4444444444"), "none");
}

TEST_F(CprServiceTest, UpdateAfterANewNumberMovesTheSubscription)
{
    addPupilInClass(1, "1111111111");
    base.exec("INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (101, '2222222222', "
              "DATE '2020-08-01')");
    // The third argument is the new number and the fourth the old one. The old row ends yesterday
    // and the new one starts today, so the two periods meet without overlapping.
    service.OpdaterAbonnement(true, 1, "1111111111", "2222222222");
    EXPECT_EQ(subscription("2222222222"), "2020-08-01.." + day(-1));
    EXPECT_EQ(subscription("1111111111"), day(0) + "..");

    // Not active and no row for the number: nothing changes.
    service.OpdaterAbonnement(false, 1, "5555555555", "");
    EXPECT_EQ(subscription("5555555555"), "none");
    // Not active with a row: it ends yesterday.
    service.OpdaterAbonnement(false, 1, "1111111111", "");
    // The row was started today by the first update, so its start is moved back along with the
    // end.
    EXPECT_EQ(subscription("1111111111"), day(-1) + ".." + day(-1));
}

TEST_F(CprServiceTest, UpdateLeavesAPersonWithoutClassOrWaitingListAlone)
{
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, CPRNR) VALUES (7, 'Voksen', '6666666666')");
    // The true alone is not enough: without a class or a waiting list entry no row is made.
    service.OpdaterAbonnement(true, 7, "6666666666", "");
    EXPECT_EQ(subscription("6666666666"), "none");

    // On the waiting list only: the subscription starts.
    base.exec("INSERT INTO TVENTELISTE (ID, ELEV_ID, SKOLE_ID, DELETED) VALUES (1, 7, 1, 0)");
    service.OpdaterAbonnement(true, 7, "6666666666", "");
    EXPECT_EQ(subscription("6666666666"), day(0) + "..");
}

TEST_F(CprServiceTest, CheckAndParentRemovalFollowThePupil)
{
    addPupilInClass(1, "1111111111");
    addPupilInClass(2, "1212121212");
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, CPRNR) VALUES (20, 'Mor', '2020202020')");
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, CPRNR) VALUES (21, 'Far', '2121212121')");
    // HOVEDPERSONID is the pupil and AFLEDTPERSONID the parent.
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID) VALUES (1, 1, 20)");
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID) VALUES (2, 1, 21)");
    // The father is also the father of pupil 2, who stays in the class.
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID) VALUES (3, 2, 21)");
    // Both parents start out with an open subscription, so a change below can only come from the
    // removal.
    base.exec("INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (101, '2020202020', "
              "DATE '2020-08-01')");
    base.exec("INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (102, '2121212121', "
              "DATE '2020-08-01')");

    // The pupil has no row yet; the check finds the class membership and starts one.
    service.KontrollerAbonnement(1);
    EXPECT_EQ(subscription("1111111111"), day(0) + "..");

    // The date passed in becomes the mother's end date as it is, not the day before. The father
    // keeps his open end because relation 3 still ties him to pupil 2.
    service.FjernForaeldreAbonnement(1, QDate(2026, 12, 1));
    EXPECT_EQ(subscription("2020202020"), "2020-08-01..2026-12-01");
    EXPECT_EQ(subscription("2121212121"), "2020-08-01..");

    // Pupil 1 leaves the class: the check ends the pupil's own subscription.
    base.exec("UPDATE TELEVTILHOLD SET TIL_DATO = DATE '2026-01-01' WHERE ELEVID = 1");
    // The same call works in both directions: it started the row above and now ends it. As that
    // row began today, both dates become yesterday.
    service.KontrollerAbonnement(1);
    EXPECT_EQ(subscription("1111111111"), day(-1) + ".." + day(-1));
}

TEST_F(CprServiceTest, DirectLookUpLogIsStoredAsOneRow)
{
    TLogCprDirekte log(base.database(), "280", "0304151235");
    log.AddLine("Kalder CprDirekte");
    log.Save();
    // One AddLine gives three lines because the log puts a start line before it and an end line
    // after it.
    ASSERT_EQ(log.Lines.size(), 3);
    EXPECT_TRUE(log.Lines[0].endsWith(" Start"));
    EXPECT_TRUE(log.Lines[2].endsWith(" Slut"));
    // The database holds the lines in one text, each closed by a newline, the last one included.
    EXPECT_EQ(base.scalar("SELECT TEXT FROM CPRDIREKTE_LOG WHERE SKOLEKODE = '280' AND CPRNR = "
                          "'0304151235'")
                  .toString(),
              log.Lines.join('\n') + '\n');
}

} // namespace

// Needs neither server nor database, as the reply is handed over as plain bytes. The cases cover
// what the reader accepts and the message for each kind of fault.
TEST(CprDirekteSvar, TheReplyGivesThePersonOrAClearError)
{
    const QString cpr = QStringLiteral("0911214059");
    const struct
    {
        // The postal code may be a number or a string of digits, spaces around a name are cut off,
        // and a null address counts as absent. A required name of the wrong type, such as 7, is
        // reported as missing, while an address of the wrong type gets a message of its own. 88300
        // and 88.5 both fail as postal codes.
        const char *body;
        const char *error; // empty: the reply reads
    } cases[] = {
        {R"({"cprnr":"0911214059","fornavn":" Noah ","efternavn":"Lind","postnr":8830})", ""},
        {R"({"cprnr":"0911214059","fornavn":"Noah","efternavn":"Lind","postnr":"8830",)"
         R"("adresse1":null})",
         ""},
        {"ikke json", "Svaret fra CprDirekte kan ikke læses."},
        {R"(["0911214059"])", "Svaret fra CprDirekte kan ikke læses."},
        {R"({"cprnr":"0911214059","efternavn":"Lind"})",
         "Svaret fra CprDirekte mangler feltet \"fornavn\"."},
        {R"({"cprnr":"0911214059","fornavn":"Noah","efternavn":7})",
         "Svaret fra CprDirekte mangler feltet \"efternavn\"."},
        {R"({"cprnr":"0304151235","fornavn":"Noah","efternavn":"Lind"})",
         "Svaret fra CprDirekte gælder et andet CPR-nummer."},
        {R"({"cprnr":"0911214059","fornavn":"Noah","efternavn":"Lind","postnr":88300})",
         "Svaret fra CprDirekte har et ugyldigt postnummer."},
        {R"({"cprnr":"0911214059","fornavn":"Noah","efternavn":"Lind","postnr":88.5})",
         "Svaret fra CprDirekte har et ugyldigt postnummer."},
        {R"({"cprnr":"0911214059","fornavn":"Noah","efternavn":"Lind","adresse1":[]})",
         "Svaret fra CprDirekte har et ugyldigt felt \"adresse1\"."},
    };
    for (const auto &c : cases) {
        // A good reply leaves this empty and a bad one fills it from the exception, so a single
        // comparison covers both kinds of case.
        std::string error;
        std::optional<TCprDirektePerson> person;
        try {
            person = ReadCprDirekteSvar(QByteArray(c.body), cpr);
        } catch (const ECprDirekteSvar &e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.body;
        if (error.empty()) {
            ASSERT_TRUE(person) << c.body;
            // The two good replies differ in form but must give the same person, so one set of
            // expectations serves both.
            EXPECT_EQ(person->Fornavn, "Noah");
            EXPECT_EQ(person->Postnr, 8830);
            EXPECT_EQ(person->Adresse1, QString());
        }
    }
    // The register sent nobody back.
    EXPECT_FALSE(ReadCprDirekteSvar(QByteArray("  "), cpr).has_value());
}

TEST_F(CprServiceTest, CprDirekteOpslagReadsTheRegistersAnswer)
{
    // Goes the whole way: the request to the server, its reply and the parsing tested above.
    const std::optional<TCprDirektePerson> noah = service.CprDirekteOpslag("0911214059");
    ASSERT_TRUE(noah);
    EXPECT_EQ(noah->Fornavn, "Noah");
    EXPECT_EQ(noah->Efternavn, "Lind");
    EXPECT_EQ(noah->Adresse1, "Søvej 4");
    EXPECT_EQ(noah->Postnr, 8830);
    EXPECT_EQ(server.received().last().path, "/280/CprDirekte");
    // A number the register does not know.
    EXPECT_FALSE(service.CprDirekteOpslag("0304151235").has_value());

    server.signInWith("forkert");
    try {
        service.CprDirekteOpslag("0911214059");
        // Reached only if the look-up returns. Without this line a missing exception would let the
        // test pass.
        ADD_FAILURE() << "a refused caller read a person";
    } catch (const BrenvikWebserviceException &e) {
        // Only the end is compared, since the message has a lead-in before the colon.
        EXPECT_TRUE(e.Message().endsWith(": Ukendt bruger eller forkert adgangskode")) << e.what();
    }
}
