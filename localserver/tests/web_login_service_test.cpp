#include "core/db/query.h"
#include "core/net/https_client.h"
#include "localserver/local_config.h"
#include "localserver/web_login_service.h"
#include "shell/main/web_access_token.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"
#include "util/guid.h"

#include <gtest/gtest.h>

namespace {

struct RunningWebLogin
{
    tests::TempDir dir;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    std::unique_ptr<local::WebLoginService> service;

    RunningWebLogin()
    {
        shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (7, 417, "
                    "'Mette <Sekretær>', 2)");
        local::WebLoginServiceSettings s;
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        s.usersDatabase = shared.path();
        s.usersDatabaseParams = tests::TestDatabase::params();
        service = std::make_unique<local::WebLoginService>(s);
        service->start();
    }

    THTMLResponse get(const QString &pathAndQuery)
    {
        THTTPS client;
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
    const QString address =
        WebLoginAddress(QString(), guid); // the path and query the browser asks for

    const THTMLResponse first = web.get(address);
    EXPECT_EQ(first.StatusCode, 200);
    EXPECT_TRUE(first.Body.contains("Mette &lt;Sekretær&gt;")) << first.Body.toStdString();
    EXPECT_TRUE(first.Body.contains("https://fravaer.localhost:8446"));
    EXPECT_EQ(web.shared.scalar("SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN").toInt(), 0);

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
    for (const auto &c : cases)
        EXPECT_EQ(web.get(WebLoginAddress(QString(), token(c.ageSeconds))).StatusCode, c.status)
            << c.ageSeconds;
    EXPECT_EQ(web.shared.scalar("SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN").toInt(), 0);

    // Another request holds the row it is taking: this one loses and is refused, not failed.
    const QString held = token(0);
    db::Transaction other(web.shared.database(), db::Transaction::writeParams);
    db::Query take(web.shared.database(), other,
                   "DELETE FROM ZOPWEBACCESSTOKEN WHERE LOGIN_GUID = :G");
    take.setParam("G", held);
    take.execQuery();
    EXPECT_EQ(web.get(WebLoginAddress(QString(), held)).StatusCode, 403);
    other.rollback();
    EXPECT_EQ(web.get(WebLoginAddress(QString(), held)).StatusCode, 200);
}

TEST(WebLoginService, SettingsFromTheLocalConfiguration)
{
    const local::LocalConfig config = local::LocalConfig::fromArguments(
        {"--web.port=9446", "--ticket.certificate=/c/cert.pem", "--users.database=db.fdb"});
    const local::WebLoginServiceSettings s = local::WebLoginServiceSettings::fromConfig(config);
    EXPECT_EQ(s.port, 9446);
    EXPECT_EQ(s.certificateFile, "/c/cert.pem");
    EXPECT_EQ(s.usersDatabase, "db.fdb");
    EXPECT_EQ(s.tokenLifetimeSeconds, 60);
}

} // namespace
