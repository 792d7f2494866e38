/*
 * Drives the HTTPS client against a local test server and checks both sides of each exchange: what
 * the server recorded and what the client handed back. A test first sets the server's reply or
 * handler, then calls the client, then reads the recorded requests. Failures surface in two ways:
 * GetResponse puts them into StatusCode and ErrorText, while Get raises EHttpsException. The
 * factory tests go through the shared RESTParams, which they fill before creating a client and
 * empty afterwards. The last test looks at the trace file instead of the answer.
 */
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "tests/support/https_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>

using namespace std::chrono_literals;

namespace {

TEST(JoinUrl, JoinsHostAndPath)
{
    const struct
    {
        QString base, path, expected;
    } cases[] = {
        {"  example.host ", "api/x", "https://example.host/api/x"},
        {"http://h/", "/x", "http://h//x"},
        {"https://h", "x", "https://h/x"},
        {"h/", "x", "https://h/x"},
        {"h", "/x", "https://h/x"},
        {"", "x", ""},
        {"h", "  ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinUrl(c.base, c.path), c.expected) << c.base.toStdString();
}

TEST(UrlEncode, EncodesControlsHighBytesAndReservedCharacters)
{
    // Escapes use uppercase hex and work on UTF-8 bytes, so the single character æ becomes two of
    // them, %C3%A6. The tilde, the slash and the delete character 0x7F pass through unchanged.
    const struct
    {
        QString text, expected;
    } cases[] = {
        {"a b&c", "a%20b%26c"},
        {QString::fromUtf8("æ"), "%C3%A6"},
        {"~/", "~/"},
        {"#%*<=>[]", "%23%25%2A%3C%3D%3E%5B%5D"},
        {"-._+?:;@,$'()!\"\x7f", "-._+?:;@,$'()!\"\x7f"},
        {QString(QChar(9)), "%09"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UrlEncode(c.text), c.expected) << c.text.toStdString();
}

TEST(CheckResponse, RaisesFromStatus400)
{
    // 399 lies just below the limit and must pass. From 400 on, the message is the response's text
    // followed by the status in brackets.
    EXPECT_NO_THROW(CheckResponse({{}, "x", {}, 399}));
    try {
        CheckResponse({{}, "Not Found", {}, 404});
        FAIL() << "no exception";
    } catch (const BrenvikWebserviceException &e) {
        EXPECT_EQ(e.Message(), "Not Found(404)");
    }
    // Without a text the message is the bracketed status alone. 401 raises here, although
    // GetResponse hands a 401 back as an ordinary answer.
    try {
        CheckResponse({{}, {}, {}, 401});
        FAIL() << "no exception";
    } catch (const BrenvikWebserviceException &e) {
        EXPECT_EQ(e.Message(), "(401)");
    }
}

// GoogleTest builds a new fixture for each test, so recorded requests and client settings do not
// carry over from one test to the next.
class HttpsClientTest : public ::testing::Test
{
protected:
    // Declared before the client, so it is constructed first and destroyed last.
    tests::HttpsTestServer server;
    THTTPS client;

    // The server's certificate is accepted because of this CA file; a client without it is
    // refused, as the registry test below shows.
    HttpsClientTest() { client.SetCaFile(server.caFile()); }
    QString url(const QString &path) const { return server.baseUrl() + path; }
};

TEST_F(HttpsClientTest, GetSendsTheExtraHeaderLinesUnchangedAndReadsTheAnswer)
{
    server.setReply(200, R"({"ok":true})");
    tests::TempDir dir;
    // Switched on before the request, since the outgoing header lines are read back from this file
    // at the end.
    client.EnableFileLog(dir.file("trace.log"));
    client.ExtraHeaders() << "X-Vindrop-User:bob"
                          << "X-Other: æ"
                          << "X-Empty:";
    THTMLResponse response;
    client.GetResponse(url("/a/b?c=1"), response);

    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.Body, R"({"ok":true})");
    EXPECT_TRUE(response.ErrorText.isEmpty());
    EXPECT_TRUE(response.Headers.contains("Content-Type: application/json"))
        << response.Headers.toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    const tests::HttpsRequest request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    // The server records the path without its query, so ?c=1 does not show up here.
    EXPECT_EQ(request.path, "/a/b");
    EXPECT_EQ(request.header("X-Vindrop-User"), "bob");
    EXPECT_EQ(request.header("X-Other"), QString::fromUtf8("æ"));
    // The trace shows the lines as they went out; an empty value still sends its header.
    QFile trace(dir.file("trace.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray sent = trace.readAll();
    EXPECT_TRUE(sent.contains("> X-Vindrop-User:bob\n")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("> X-Empty:\n")) << sent.toStdString();
}

TEST_F(HttpsClientTest, HeaderValuesCannotStartHeadersOfTheirOwn)
{
    server.setReply(200, "{}");
    // On the wire a CR LF ends a header line, so sent as it stands this one string would arrive as
    // two headers.
    client.ExtraHeaders() << "X-Vindrop-User: bob\r\nX-Injected: 1";
    client.Get(url("/"));
    // The request itself still goes out; the header is what must be missing.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(server.requests().first().hasHeader("X-Injected"));
}

TEST_F(HttpsClientTest, BodiesAndContentTypesOfEachMethod)
{
    server.setReply(200, "");
    // The two parameters are joined as a=1&b=ø, with the ø sent as plain UTF-8 bytes and not
    // percent-encoded.
    client.AddFormParam("a", "1");
    client.AddFormParam(QString::fromUtf8("b"), QString::fromUtf8("ø"));
    client.SetContentKind(1);
    client.Post(url("/form"));
    // Emptied between calls so that nothing of the form can end up in the next request.
    client.RequestBody().clear();
    client.PutJson(url("/json"), R"({"x":1})");
    client.RequestBody().clear();
    // Kind 9 stands for no content type here: the DELETE must arrive without that header.
    client.SetContentKind(9);
    client.Delete(url("/item/1"));
    QBuffer picture;
    // These bytes are not valid UTF-8, so a detour through a text conversion would change them.
    picture.setData("\xff\xd8\xff");
    picture.open(QIODevice::ReadOnly);
    // The kind is passed with the call; 2 gives image/jpeg although the client is still set to 9.
    client.PutStream(url("/picture"), picture, 2);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, QString::fromUtf8("a=1&b=ø").toUtf8());
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].body, R"({"x":1})");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_FALSE(requests[2].hasHeader("Content-Type"));
    EXPECT_EQ(requests[3].method, "PUT");
    EXPECT_EQ(requests[3].body, "\xff\xd8\xff");
    EXPECT_EQ(requests[3].header("Content-Type"), "image/jpeg");
    EXPECT_EQ(requests[3].header("Connection"), "Keep-Alive");
}

TEST_F(HttpsClientTest, GetToStreamWritesIntoTheCallersStream)
{
    server.setReply(200, "picture bytes");
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    client.GetToStream(url("/p"), stream);
    EXPECT_EQ(stream.data(), "picture bytes");
    // The answer goes to the caller's stream instead of the client's own body buffer, which stays
    // empty.
    EXPECT_TRUE(client.ResponseBody().isEmpty());
}

TEST_F(HttpsClientTest, ErrorStatusesRaiseExcept401And407)
{
    // The path chooses the status: for "/404", mid(1) drops the slash and leaves 404, and the body
    // becomes "body of /404".
    server.setHandler([](const tests::HttpsRequest &request) {
        return tests::HttpsReply{request.path.mid(1).toInt(), "body of " + request.path.toUtf8()};
    });
    try {
        client.Get(url("/404"));
        FAIL() << "no exception";
    } catch (const EHttpsException &e) {
        EXPECT_EQ(e.StatusCode(), 404);
        EXPECT_EQ(e.ReasonPhrase(), "Not Found");
    }
    // These two come back as ordinary answers, with the body kept and no error text.
    for (const int status : {401, 407}) {
        THTMLResponse response;
        client.GetResponse(url("/%1").arg(status), response);
        EXPECT_EQ(response.StatusCode, status);
        EXPECT_EQ(response.Body, QStringLiteral("body of /%1").arg(status).toUtf8());
        EXPECT_TRUE(response.ErrorText.isEmpty());
    }
    // Any other error status tried here loses its body in GetResponse, and the reason phrase takes
    // its place in ErrorText.
    THTMLResponse response;
    client.GetResponse(url("/500"), response);
    EXPECT_EQ(response.StatusCode, 500);
    EXPECT_TRUE(response.Body.isEmpty());
    EXPECT_EQ(response.ErrorText, "Internal Server Error");
}

TEST_F(HttpsClientTest, RedirectionsAreNotFollowed)
{
    server.setHandler([](const tests::HttpsRequest &) {
        return tests::HttpsReply{302, "", "text/plain", {{"Location", "/elsewhere"}}};
    });
    THTMLResponse response;
    client.GetResponse(url("/moved"), response);
    EXPECT_EQ(response.StatusCode, 302);
    EXPECT_TRUE(response.Headers.contains("Location: /elsewhere"));
    // A followed redirection would have left a second request for /elsewhere.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpsClientTest, TheTrustedAuthorityComesFromTheRegistryByDefault)
{
    tests::TempSettings settings;
    server.setReply(200, "{}");
    // Unlike the fixture's client, this one gets no CA file and depends on the setting, which is
    // still missing.
    THTTPS plain;
    THTMLResponse refused;
    plain.GetResponse(url("/"), refused);
    // A refused certificate is reported as status 404 with a reason, and the server sees no
    // request because the TLS handshake fails first.
    EXPECT_EQ(refused.StatusCode, 404);
    EXPECT_FALSE(refused.ErrorText.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    settings.registry()->setValue("TRUSTEDCAFILE", server.caFile());
    THTMLResponse accepted;
    // A new client is made after the value is set, so the test says nothing about clients that
    // already exist.
    THTTPS().GetResponse(url("/"), accepted);
    EXPECT_EQ(accepted.StatusCode, 200);
}

TEST(HttpsClientFailures, TransportFailuresReport404WithAReason)
{
    // A certificate trusted by the client but made for another host name.
    tests::HttpsTestServer otherName({"example.invalid"});
    otherName.setReply(200, "{}");
    THTTPS client;
    // With the authority trusted, the host name is the one thing left to refuse.
    client.SetCaFile(otherName.caFile());
    THTMLResponse wrongHost;
    client.GetResponse(otherName.baseUrl() + "/", wrongHost);
    EXPECT_EQ(wrongHost.StatusCode, 404);
    EXPECT_FALSE(wrongHost.ErrorText.isEmpty());
    EXPECT_TRUE(otherName.requests().isEmpty());

    // The inner block destroys the server before its address is used, so nobody listens on that
    // port any more.
    QString closedUrl;
    {
        tests::HttpsTestServer gone;
        closedUrl = gone.baseUrl() + "/";
    }
    THTMLResponse refused;
    client.GetResponse(closedUrl, refused);
    // Transport failures share status 404 with a real "Not Found", so a caller must look at
    // ErrorText to tell them apart.
    EXPECT_EQ(refused.StatusCode, 404);
    EXPECT_FALSE(refused.ErrorText.isEmpty());
    EXPECT_TRUE(refused.Body.isEmpty());
    EXPECT_THROW(client.Get(closedUrl), EHttpsException);
}

TEST_F(HttpsClientTest, ASilentServerEndsInTheTimeOut)
{
    server.setReply(200, "{}");
    server.holdReplies();
    client.SetTimeout(200ms);
    THTMLResponse response;
    client.GetResponse(url("/slow"), response);
    // Released after the client has given up, so the held reply does not block the server any
    // longer.
    server.releaseReplies();
    EXPECT_EQ(response.StatusCode, 404);
    EXPECT_EQ(response.ErrorText, "Request aborted on timeout");
}

TEST(RestFactory, RestClientsCarryTheIdentityAndTheTimeOut)
{
    tests::HttpsTestServer server;
    server.setReply(200, "{}");
    // The parameters are shared state and must be in place before CreateRestClient and RestUrl are
    // called.
    RESTParams() = {"", server.host(), QString::fromUtf8("bøb"), "hemmelig"};
    auto client = CreateRestClient();
    EXPECT_EQ(client->Timeout(), std::chrono::seconds(10000));
    client->SetCaFile(server.caFile());
    client->Get(RestUrl("/x"));
    // The parameters are still set, yet this client carries just the lines it was given: the
    // identity comes with CreateRestClient.
    auto bare = CreateHttpsClient({"A: 1"}, true);
    EXPECT_EQ(bare->ExtraHeaders(), QStringList{"A: 1"});
    // Emptied so that the identity does not leak into later tests.
    RESTParams() = {};

    ASSERT_EQ(server.requests().size(), 1);
    const auto request = server.requests().first();
    EXPECT_EQ(request.header("X-Vindrop-IdentityType"), "ZopBrugerIdentity");
    EXPECT_EQ(request.header("X-Vindrop-User"), QString::fromUtf8("bøb"));
    EXPECT_EQ(request.header("X-Vindrop-Password"), "hemmelig");
}

// The switches for a local API give plain HTTP hosts; the password never goes there in clear.
TEST(RestFactory, TheIdentityIsNeverSentOverPlainHttp)
{
    const QString refused = "Identiteten sendes kun over https";
    RESTParams() = {"", "", "bob", "hemmelig"};
    THTMLResponse withIdentity, without;
    CreateRestClient()->GetResponse("http://127.0.0.1:1/api/x", withIdentity);
    // Without the identity the request goes out (and finds nobody on port 1).
    CreateHttpsClient({}, true)->GetResponse("http://127.0.0.1:1/api/x", without);
    RESTParams() = {};
    // Both calls end in 404, so the error text is what separates a refusal by the client from a
    // failed connection.
    EXPECT_EQ(withIdentity.StatusCode, 404);
    EXPECT_EQ(withIdentity.ErrorText, refused);
    EXPECT_EQ(without.StatusCode, 404);
    EXPECT_NE(without.ErrorText, refused);
}

TEST(HttpsTrace, SecretsNeverReachTheTraceFile)
{
    tests::HttpsTestServer server;
    // The reply hides secrets in three shapes: as JSON members, as key=value pairs inside a
    // string, and as a quoted value with escaped quotes and a blank in it.
    server.setReply(
        200,
        R"({"ServerKey":"tunnelkey","DatabaseParams":"user_name=SYSDBA;password=dbsecret;lc_ctype=ISO8859_1","Password":"p\"w","Info":"pwd=pwdsecret;password=\"quoted secret\";role=x"})");
    tests::TempDir dir;
    const QString logFile = dir.file("trace.log");
    THTTPS client;
    client.SetCaFile(server.caFile());
    client.EnableFileLog(logFile);
    client.SetLogLevel(1);
    // The secrets stand both with and without a blank after the colon, as both forms are accepted
    // as header lines.
    client.ExtraHeaders() << "X-Vindrop-User: bob"
                          << "X-Vindrop-Password: usersecret"
                          << "X-Vindrop-Password-New:newsecret";
    client.AddFormParam("password", "formsecret");
    client.Post(server.baseUrl() + "/login");

    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray trace = file.readAll();
    // The entry p\"w is the password as it stands escaped in the JSON. The entries "quoted" and
    // secret\" catch a mask that stops at the blank or at the first escaped quote.
    for (const char *secret : {"usersecret", "newsecret", "tunnelkey", "dbsecret", "formsecret",
                               "p\\\"w", "pwdsecret", "quoted", "secret\\\""})
        EXPECT_FALSE(trace.contains(secret)) << secret << "\n" << trace.toStdString();
    // This pair follows the quoted secret, so the mask must end where the secret ends.
    EXPECT_TRUE(trace.contains("role=x"));
    // The trace is its user's alone.
    EXPECT_EQ(QFile::permissions(logFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(trace.contains("X-Vindrop-User: bob"));
    EXPECT_TRUE(trace.contains("X-Vindrop-Password: ********"));
    EXPECT_TRUE(trace.contains("lc_ctype=ISO8859_1"));
}

} // namespace
