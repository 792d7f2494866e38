/*
 * Sends log records over HTTP to a local test server and checks what arrives, on which path and
 * how often. The senders return before the posts are known to be done, so a test has to send, call
 * WaitForLogPosts and only then look at the received lines. The first two tests run on a shared
 * service fixture; the failure tests set RESTParams themselves and reset it at the end, because it
 * is shared by the whole process. They show that a refused connection or an error status does not
 * reach the caller as an exception.
 */
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "tests/support/https_test_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <QTcpServer>

using namespace std::chrono_literals;

using LogPosting = tests::LogServiceTest;

TEST_F(LogPosting, EachKindArrivesAsOneLineOnItsPath)
{
    auto application = CreateApplicationLog(280, "Vindue åbnet");
    auto access = CreateAccessLog(280, "Logget ind");
    auto audit = CreateAuditLog(280, "Bruger rettet");
    audit->SetValueAfter("Niveau 2");
    auto p19 = CreateParagraf19Log(280, "Elevliste");
    p19->SetAccessKind(0);
    p19->AddPersons({"010203-1234"});
    SendApplicationLog(application.get());
    SendAccessLog(access.get());
    SendAuditLog(audit.get());
    SendParagraf19Log(p19.get());
    // A null record is accepted and adds no line: the application path below still holds exactly
    // one.
    SendApplicationLog(nullptr);
    // The caller may free its records as soon as the senders return.
    const QByteArray texts[] = {application->ToJSON(), access->ToJSON(), audit->ToJSON(),
                                p19->ToJSON()};
    // The expected texts are taken before this point, because the records are gone from here on
    // while their posts may still be under way.
    application.reset(), access.reset(), audit.reset(), p19.reset();
    ASSERT_TRUE(WaitForLogPosts(60s));

    EXPECT_EQ(received("/api/ZopLog/ApplicationLog"), QList<QByteArray>{texts[0]});
    EXPECT_EQ(received("/api/ZopLog/AccessLog"), QList<QByteArray>{texts[1]});
    EXPECT_EQ(received("/api/ZopLog/AuditLog"), QList<QByteArray>{texts[2]});
    EXPECT_EQ(received("/api/ZopLog/Paragraf19Log"), QList<QByteArray>{texts[3]});
}

// The caller's members come first, then the identity, then the machine information. With null
// instead of an object, the line starts directly with HarEgenDatabase.
TEST_F(LogPosting, FlatMessageAddsIdentityAndMachineAndDropsSecrets)
{
    auto json = std::make_unique<TpzJSONobject>();
    json->AddInteger("ElevId", 17);
    json->AddNode("Password", TpzJSONstring::NewFrom("hemmelig-kode"));
    PostFlatParagraf19Log("Faneblad vist", std::move(json));
    PostFlatAuditLog("Bruger oprettet", nullptr, "1", "ZopShared.BrugerId");
    ASSERT_TRUE(WaitForLogPosts(60s));

    const QList<QByteArray> lines = received("/api/Log/Paragraf19Log");
    ASSERT_EQ(lines.size(), 1);
    const auto root = TpzJSON::Parse(lines[0]);
    const auto *object = dynamic_cast<const TpzJSONobject *>(root.get());
    ASSERT_NE(object, nullptr) << lines[0].toStdString();
    QStringList names;
    for (int i = 0; i < object->GetCount(); ++i)
        names << object->NameAt(i);
    // Password is missing although it was added above, while ElevId keeps its place at the front.
    EXPECT_EQ(names, (QStringList{"ElevId", "HarEgenDatabase", "short_message", "clientTimestamp",
                                  "actor_id", "actor_context", "systemIdent", "app_name", "AppName",
                                  "customer", "_MachineEnvInfo"}));
    EXPECT_EQ(object->StringByName(u"actor_id"), "4711");
    EXPECT_EQ(object->StringByName(u"actor_context"), "ZopShared.BrugerId");
    EXPECT_EQ(object->StringByName(u"customer"), "280");
    EXPECT_FALSE(lines[0].contains("hemmelig")) << lines[0].toStdString();

    const QList<QByteArray> audit = received("/api/Log/AuditLog");
    ASSERT_EQ(audit.size(), 1);
    EXPECT_TRUE(audit[0].startsWith("{\"HarEgenDatabase\":")) << audit[0].toStdString();
    // This compares raw text, so the space after the colon counts. The closing "}}" shows that the
    // machine object is the last member.
    EXPECT_TRUE(audit[0].contains(",\"_MachineEnvInfo\": {\"windowBoundsWidth\":"));
    EXPECT_TRUE(audit[0].endsWith("}}"));
}

TEST(LogPostingFailure, RefusedConnectionIsSilent)
{
    tests::TempSettings settings;
    // Listening briefly lets the system choose a free port; closing again leaves an address where
    // a connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Has to be read before close(), since a server that is not listening reports port 0.
    const quint16 closedPort = probe.serverPort();
    probe.close();
    RESTParams() = {QStringLiteral("127.0.0.1:%1").arg(closedPort), "", "", ""};
    TZopAuditLogFormat record("a", "a", 1, "c", "ZopClient", "0", "1.0.0", "T");
    EXPECT_NO_THROW(SendAuditLog(&record));
    EXPECT_TRUE(WaitForLogPosts(60s));
    RESTParams() = {};
}

// The server answers 500 to the post. After the wait exactly one request must have arrived,
// carrying the full record, and the wait itself still succeeds.
TEST(LogPostingFailure, ErrorStatusIsNotRetried)
{
    tests::TempSettings settings;
    tests::HttpsTestServer server;
    server.setReply(500, "{}");
    settings.registry()->setValue("TRUSTEDCAFILE", server.caFile());
    RESTParams() = {server.host(), "", "", ""};
    TApplicationLogFormat record("a", "a", 1, "c", "ZopClient", "0", "1.0.0", "T");
    EXPECT_NO_THROW(SendApplicationLog(&record));
    ASSERT_TRUE(WaitForLogPosts(60s));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/api/ZopLog/ApplicationLog");
    EXPECT_EQ(server.requests()[0].body, record.ToJSON());
    RESTParams() = {};
}
