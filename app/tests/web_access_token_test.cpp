/*
 * Follows a web access token from the menu click in the main window to the login page that takes
 * it. The first tests check how the addresses are put together from module, environment, country
 * and settings. The fixture then clicks the real form, with a test database behind it and a
 * recorder in place of the browser, and compares the rows written with the addresses opened. The
 * last tests start the login service on a database of its own and check over HTTPS that a token
 * works once, for a short time and for one request.
 */
#include "app/main_form.h"
#include "app/web_access_token.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/net/https_client.h"
#include "localserver/web_login_service.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"
#include "util/guid.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

TEST(WebAccessToken, HostsPerEnvironmentAndCountry)
{
    const TWebDomains domains{"test.example", "web.gl", "web.dk", "login.dk"};
    // The test environment is looked at before the country: fravaer in Greenland under test gets
    // the suffix -gl on the test domain and not the domain web.gl. Only Danish production has a
    // login host that differs from the redirect site.
    const struct
    {
        QString module;
        bool test, greenland;
        QString redirectSite, loginHost;
    } cases[] = {
        {"fravaer", true, true, "https://fravaer-gl.test.example",
         "https://fravaer-gl.test.example"},
        {"fravaer", true, false, "https://fravaer.test.example", "https://fravaer.test.example"},
        {"tekstopgivelser", false, true, "https://tekstopgivelser.web.gl",
         "https://tekstopgivelser.web.gl"},
        {"skolebestyrelsesvalg", false, false, "https://skolebestyrelsesvalg.web.dk",
         "https://skolebestyrelsesvalg.login.dk"},
    };
    for (const auto &c : cases) {
        const TWebModuleHosts hosts = WebModuleHosts(c.module, c.test, c.greenland, domains);
        EXPECT_EQ(hosts.RedirectSite, c.redirectSite) << c.module.toStdString() << c.test;
        EXPECT_EQ(hosts.LoginHost, c.loginHost) << c.module.toStdString() << c.test;
    }
    EXPECT_EQ(WebLoginAddress("https://fravaer.login.dk", "0A1B2C3D-0000-4000-8000-00000000000F"),
              "https://fravaer.login.dk/Login/LoginFromZop/?loginGuid="
              "0A1B2C3D-0000-4000-8000-00000000000F");
}

TEST(WebAccessToken, TheDomainsAreSettings)
{
    tests::TempSettings settings;
    EXPECT_EQ(TWebDomains::FromEndpoints().WebDk, "vindrop.dk");
    // Written after the first call to FromEndpoints, so the checks below also show that the
    // settings are read anew on each call.
    settings.registry()->setValue("Endpoints/WebTestDomain", "localhost:8446");
    settings.registry()->setValue("Endpoints/LoginDomainDk", "login.example");
    const TWebDomains domains = TWebDomains::FromEndpoints();
    EXPECT_EQ(domains.Test, "localhost:8446");
    EXPECT_EQ(domains.LoginDk, "login.example");
}

class OpenWebModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb(); // held, as the running program's start-up does not
        dm.AuthenticationTicketMain.BrugerId = 7;
        dm.AuthenticationTicketMain.LicensId = 417;
        savedCountry = CountrySettings().Country;
        form = std::make_unique<TMainForm>(QStringList{});
        // An empty function, so that a request from the form to end the program does not reach the
        // test process.
        form->TerminateApplication = [] {};
    }
    void TearDown() override
    {
        // The form goes first, while the data module and the database it works on are still there.
        // The country is shared by the whole process and is put back for the tests that follow.
        form.reset();
        CountrySettings().Country = savedCountry;
    }

    struct Row
    {
        QString guid, site;
        int user, licens;
        QDateTime created;
    };
    // Reads in a transaction of its own on each call, so rows committed since the last call are
    // seen. Sorting by CREATED puts the newest token last, which the use of rows().last() needs.
    QList<Row> rows()
    {
        QList<Row> list;
        db::Transaction tr(shared.database(), db::Transaction::readParams);
        db::Query q(shared.database(), tr,
                    "SELECT LOGIN_GUID, REDIRECT_SITE, USER_ID, LICENS_ID, CREATED "
                    "FROM ZOPWEBACCESSTOKEN ORDER BY CREATED");
        for (q.execQuery(); !q.eof(); q.next())
            list.push_back(
                {q.fieldByName("LOGIN_GUID").asString(), q.fieldByName("REDIRECT_SITE").asString(),
                 q.fieldByName("USER_ID").asInteger(), q.fieldByName("LICENS_ID").asInteger(),
                 q.fieldByName("CREATED").asDateTime()});
        return list;
    }

    tests::TempSettings settings;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::RecordedShellActions shell;
    std::unique_ptr<TMainForm> form;
    quint8 savedCountry = 0;
};

TEST_F(OpenWebModuleTest, EachOpeningWritesATokenAndOpensTheLoginPageWithIt)
{
    settings.registry()->setValue("Endpoints/WebTestDomain", "localhost:8446");
    dm.IsTestEnvironment = true;
    // Country 1 gives the Greenland hosts and 0, further down, the Danish ones.
    CountrySettings().Country = 1;
    form->mniFravaerClick();
    form->mniFravaerClick();
    const QList<Row> written = rows();
    ASSERT_EQ(written.size(), 2);
    EXPECT_NE(written[0].guid, written[1].guid);
    ASSERT_EQ(shell.calls().size(), 2u);
    // Row and recorded call are compared by position: the token written by the first click has to
    // be the one in the first address.
    for (qsizetype i = 0; i < 2; ++i) {
        // Upper-case hex in groups of 8, 4, 4, 4 and 12 without braces. The expression takes the
        // three middle groups as one repeated part.
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                        .match(written[i].guid)
                        .hasMatch());
        EXPECT_EQ(written[i].site, "https://fravaer-gl.localhost:8446");
        EXPECT_EQ(written[i].user, 7);
        EXPECT_EQ(written[i].licens, 417);
        // The stored time is compared with the clock of this process in either direction, with a
        // minute's room for a slow run.
        EXPECT_LE(qAbs(written[i].created.secsTo(QDateTime::currentDateTime())), 60);
        EXPECT_EQ(shell.calls()[size_t(i)].kind, tests::RecordedShellActions::Kind::Url);
        EXPECT_EQ(shell.calls()[size_t(i)].target,
                  "https://fravaer-gl.localhost:8446/Login/LoginFromZop/?loginGuid=" +
                      written[i].guid);
    }
    // Only the hold taken in SetUp is left, so each click has released what it acquired.
    EXPECT_EQ(dm.SharedAcquireCount, 1);

    // Production in Denmark: the token names the web domain, the browser goes to the login one.
    dm.IsTestEnvironment = false;
    CountrySettings().Country = 0;
    // Empties the record, so that the next click's address is again number 0.
    shell.clear();
    form->mniSkolebestyrelsesvalg1Click();
    EXPECT_EQ(rows().last().site, "https://skolebestyrelsesvalg.vindrop.dk");
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_TRUE(shell.calls()[0].target.startsWith(
        "https://skolebestyrelsesvalg.vindroplogin.dk/Login/LoginFromZop/?loginGuid="));
}

TEST_F(OpenWebModuleTest, ABrowserFailureIsShownAndADatabaseFailureOpensNoBrowser)
{
    // Makes the recorder answer that the address could not be opened, which the form has to turn
    // into the error dialog expected below.
    shell.setResult(false);
    dialogs.expectError("Problemer ved åbning af browser: Standardbrowseren kunne ikke åbne "
                        "adressen.");
    form->mniTekstopgivelserClick();
    EXPECT_EQ(rows().size(), 1) << "the token stays written";

    // A site longer than the column: the insert fails, the error reaches the caller.
    settings.registry()->setValue("Endpoints/WebDomainDk", QString(250, u'x'));
    shell.clear();
    EXPECT_THROW(form->mniTekstopgivelserClick(), EDBException);
    // The token is written before the browser is asked for, so a failed insert leaves nothing to
    // open.
    EXPECT_TRUE(shell.calls().empty());
    // This is still the row from the first click; the failed one added none.
    EXPECT_EQ(rows().size(), 1);
    // The shared database is released on the way out of the exception too.
    EXPECT_EQ(dm.SharedAcquireCount, 1);
}

// The local login page accepts what the main window writes.
struct RunningWebLogin
{
    tests::TempDir dir;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    // Declared last and so destroyed first, while its certificate folder and its database still
    // exist.
    std::unique_ptr<local::WebLoginService> service;

    RunningWebLogin()
    {
        // The user has to exist with the same ID and LICENS_ID, 7 and 417, that the tokens carry.
        // The angle brackets in the name show whether the page escapes it.
        shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (7, 417, "
                    "'Mette <Sekretær>', 2)");
        local::WebLoginServiceSettings s;
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        s.usersDatabase = shared.path();
        s.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
        service = std::make_unique<local::WebLoginService>(s);
        service->start();
    }

    THTMLResponse get(const QString &pathAndQuery)
    {
        THTTPS client;
        // The client is told to accept the service's own certificate, which no public authority
        // has issued. The path comes from the running service, so start has to come before the
        // first request.
        client.SetCaFile(service->settings().certificateFile);
        THTMLResponse response;
        client.GetResponse("https://" + service->host() + pathAndQuery, response);
        return response;
    }
};

TEST(WebLoginService, AcceptsATokenWrittenByTheClientOnceAndThenRefusesIt)
{
    RunningWebLogin web;
    const QString guid = NewGuidString();
    WriteWebAccessToken(web.shared.database(), {guid, 7, 417, QDateTime::currentDateTime(),
                                                "https://fravaer.localhost:8446"});
    // With an empty host the address is only /Login/LoginFromZop/ and its query, to which get adds
    // the service's host.
    const QString address =
        WebLoginAddress(QString(), guid); // the path and query the browser asks for

    const THTMLResponse first = web.get(address);
    EXPECT_EQ(first.StatusCode, 200);
    EXPECT_TRUE(first.Body.contains("Mette &lt;Sekretær&gt;")) << first.Body.toStdString();
    EXPECT_TRUE(first.Body.contains("https://fravaer.localhost:8446"));
    // The row is deleted by the sign-in itself, which is what makes the token valid once.
    EXPECT_EQ(web.shared.scalar("SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN").toInt(), 0);

    // A well-formed guid without a row gives 403, whether it was used or never existed. A guid
    // that is missing or is no guid gives 400.
    const struct
    {
        QString pathAndQuery;
        int status;
    } refused[] = {
        {address, 403},                                     // used
        {WebLoginAddress(QString(), NewGuidString()), 403}, // never written
        {"/Login/LoginFromZop/?loginGuid=%27%20OR%201%3D1%20--", 400},
        {"/Login/LoginFromZop/", 400},
    };
    for (const auto &r : refused)
        EXPECT_EQ(web.get(r.pathAndQuery).StatusCode, r.status) << r.pathAndQuery.toStdString();
}

TEST(WebLoginService, ATokenSignsInOnlyShortlyAfterItWasMadeAndALostRaceIsRefused)
{
    RunningWebLogin web;
    // Dates the token by the database's clock and not by this process. An age of 70 becomes
    // DATEADD(-70 SECOND ...), and an age of -3600 gives a token made an hour from now.
    const auto token = [&web](int ageSeconds) {
        const QString guid = NewGuidString().toUpper();
        web.shared.exec(QStringLiteral("INSERT INTO ZOPWEBACCESSTOKEN (LOGIN_GUID, USER_ID, "
                                       "LICENS_ID, CREATED, REDIRECT_SITE) VALUES ('%1', 7, 417, "
                                       "DATEADD(%2 SECOND TO CURRENT_TIMESTAMP), 'x')")
                            .arg(guid)
                            .arg(-ageSeconds));
        return guid;
    };
    const struct
    {
        int ageSeconds, status;
    } cases[] = {
        {0, 200},    {50, 200},    {70, 403},
        {3600, 403}, {-3600, 403}, // from a clock ahead of the database's
    };
    // Each token is made right before its request, so the time spent on earlier cases does not add
    // to its age.
    for (const auto &c : cases)
        EXPECT_EQ(web.get(WebLoginAddress(QString(), token(c.ageSeconds))).StatusCode, c.status)
            << c.ageSeconds;
    // The tokens refused for their age are gone as well, so a refusal does not leave them for
    // another try.
    EXPECT_EQ(web.shared.scalar("SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN").toInt(), 0);

    // Another request holds the row it is taking: this one loses and is refused, not failed.
    const QString held = token(0);
    db::Transaction other(web.shared.database(), db::Transaction::writeParams);
    db::Query take(web.shared.database(), other,
                   "DELETE FROM ZOPWEBACCESSTOKEN WHERE LOGIN_GUID = :G");
    take.setParam("G", held);
    // The delete is carried out but not committed, so the row stays locked by this transaction
    // while the service tries to take it.
    take.execQuery();
    EXPECT_EQ(web.get(WebLoginAddress(QString(), held)).StatusCode, 403);
    other.rollback();
    // The rollback gives the row back, and the same token now signs in: the lost race did not use
    // it up.
    EXPECT_EQ(web.get(WebLoginAddress(QString(), held)).StatusCode, 200);
}

} // namespace
