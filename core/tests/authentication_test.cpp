/*
 * Signs in against a test HTTPS server that gives a preset status and body, then checks the
 * request it received, the ticket that was parsed or the exception that came out. The fixture ties
 * the parts together: the settings name the server's CA file, the login points at the server's
 * host, and a test sets the reply before it signs in. Failures pass through outcomeOf, which turns
 * the exception type into a short word so that tables of answers can be compared row by row. The
 * client timeout is set by a free function and outlives a login object, so the fixture sets it
 * again when a test ends. The command-line switch for tracing is checked last, without a server.
 */
#include "core/net/authentication.h"
#include "core/net/endpoints.h"
#include "core/net/rest_factory.h"
#include "tests/support/https_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace std::chrono_literals;

namespace {

// The trace test searches for tunnel-key-1 and db-pass-1 from this body, so a changed value must
// be changed there too, or that check passes without testing anything.
const QByteArray fullTicket =
    R"({"VersionMajor":3,"VersionMinor":28,"VersionRelease":5.9,)"
    R"("InfoUrl":"https:\/\/info","UpdateUrl":"https:\/\/update",)"
    R"("ServerKey":"tunnel-key-1","ClientProxyHost":"relay.host",)"
    R"("ClientProxyPort":3050,"Database":"localhost:\/db\/skole.fdb",)"
    R"("DatabaseParams":"user_name=ZOP;password=db-pass-1;lc_ctype=ISO8859_1",)"
    R"("LicensId":417,"BrugerId":12,"ClientExternalIp":"10.1.2.3",)"
    R"("InHouseAccess":true,"InHouseAppAccess":2})";

// Which class a sign-in failure had, and its text.
struct Outcome
{
    // Holds "ticket" when nothing was thrown; the text is then empty.
    QString kind;
    QString text;
};

// Runs the callable and maps what it throws to a word and a text. C++ takes the first handler that
// matches, so the specific types must stay above TAuthException and std::exception; a base class
// placed higher would swallow the kinds derived from it.
template <typename F> Outcome outcomeOf(F &&signIn)
{
    try {
        signIn();
        return {"ticket", {}};
    } catch (const TAuthPasswordExpiredException &e) {
        return {"expired", e.Message()};
    } catch (const TAuthUserInactiveException &e) {
        return {"inactive", e.Message()};
    } catch (const TAuthFailedChangePasswordException &e) {
        return {"change failed", e.Message()};
    } catch (const TAuthFailedException &e) {
        return {"failed", e.Message()};
    } catch (const TAuthException &e) {
        return {"auth", e.Message()};
    } catch (const std::exception &e) {
        return {"general", QString::fromUtf8(e.what())};
    }
}

// Builds the expected general refusal, for example "Du kan ikke logge ind(401) - Tjek driftstatus
// på " followed by the status address. The address is appended after arg(), so a percent sign in
// it cannot be taken for a placeholder.
QString cannotSignIn(int status)
{
    return QStringLiteral("Du kan ikke logge ind(%1) - Tjek driftstatus på ").arg(status) +
           TEndpoint::ServiceStatusUrl();
}

class AuthenticationTest : public ::testing::Test
{
protected:
    tests::TempSettings settings;
    tests::HttpsTestServer server;
    TAuthenticationZopLogin login;

    AuthenticationTest()
    {
        // Makes the client accept the test server's certificate. Without this key the handshake
        // fails, which AnUntrustedCertificateIsRefused uses.
        settings.registry()->setValue("TRUSTEDCAFILE", server.caFile());
        login.AuthHost = server.host();
        login.UserName = QString::fromUtf8("søren");
        login.Password = "user-pass-1";
        login.LogHttps = false;
    }
    // One test lowers the timeout to 200 ms. Resetting it in the destructor also works when an
    // ASSERT leaves the test early.
    ~AuthenticationTest() override { SetRestClientTimeout(10000s); }
    Outcome signIn(const QString &index = {})
    {
        return outcomeOf([&] { login.Authenticate(index); });
    }
};

// BuildTicketUrl only composes text, so the host need not exist. In the last case "/" becomes %2F
// and "?" becomes %3F while the dots stay, which keeps the index one segment.
TEST_F(AuthenticationTest, TicketUrlWithAndWithoutIndex)
{
    login.AuthHost = "auth.example";
    EXPECT_EQ(login.BuildTicketUrl(""), "https://auth.example/AuthenticationTicket/");
    EXPECT_EQ(login.BuildTicketUrl("ZOPSHARED"),
              "https://auth.example/AuthenticationTicket/Index/ZOPSHARED");
    // An index cannot leave its path segment.
    EXPECT_EQ(login.BuildTicketUrl("../x?y"),
              "https://auth.example/AuthenticationTicket/Index/..%2Fx%3Fy");
}

TEST_F(AuthenticationTest, RequestsTheTicketWithTheIdentityHeaders)
{
    server.setReply(200, fullTicket);
    login.Authenticate("");
    // Set between the two sign-ins, so the first request must lack the header for a new password
    // and the second must carry it.
    login.NewPassword = "new-pass-1";
    login.Authenticate("ZOPSHARED");

    const auto requests = server.requests();
    // ASSERT rather than EXPECT, because the list is indexed below.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/AuthenticationTicket/");
    EXPECT_EQ(requests[1].path, "/AuthenticationTicket/Index/ZOPSHARED");
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("X-Vindrop-IdentityType"), "ZopBrugerIdentity");
        EXPECT_EQ(request.header("X-Vindrop-User"), QString::fromUtf8("søren"));
        EXPECT_EQ(request.header("X-Vindrop-Password"), "user-pass-1");
    }
    // The REST identity is not added on top.
    int passwordHeaders = 0;
    // Walks the whole header list because a lookup by name would not reveal a duplicate. compare()
    // gives 0 on a match, so a match adds one; case is ignored as HTTP header names require.
    for (const auto &header : requests[0].headers)
        passwordHeaders += header.first.compare("X-Vindrop-Password", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(passwordHeaders, 1);
    EXPECT_FALSE(requests[0].hasHeader("X-Vindrop-Password-New"));
    EXPECT_EQ(requests[1].header("X-Vindrop-Password-New"), "new-pass-1");
}

TEST_F(AuthenticationTest, ReadsEveryMemberOfTheTicket)
{
    server.setReply(200, fullTicket);
    const TAuthenticationTicket ticket = login.Authenticate("");
    EXPECT_EQ(ticket.VersionMajor, 3);
    EXPECT_EQ(ticket.VersionMinor, 28);
    // The body holds 5.9: the fraction is dropped, not rounded up to 6.
    EXPECT_EQ(ticket.VersionRelease, 5);
    EXPECT_EQ(ticket.InfoUrl, "https://info");
    EXPECT_EQ(ticket.UpdateUrl, "https://update");
    EXPECT_EQ(ticket.ServerKey, "tunnel-key-1");
    EXPECT_EQ(ticket.ClientProxyHost, "relay.host");
    EXPECT_EQ(ticket.ClientProxyPort, 3050);
    EXPECT_EQ(ticket.Database, "localhost:/db/skole.fdb");
    EXPECT_EQ(ticket.DatabaseParams, "user_name=ZOP;password=db-pass-1;lc_ctype=ISO8859_1");
    EXPECT_EQ(ticket.LicensId, 417);
    EXPECT_EQ(ticket.BrugerId, 12);
    EXPECT_EQ(ticket.ClientExternalIp, "10.1.2.3");
    EXPECT_TRUE(ticket.InHouseAccess);
    EXPECT_EQ(ticket.InHouseAppAccess, 2);
}

// A value of the wrong JSON type is not converted: the string "true" reads as false, the string
// "12" as 0 and the number 7 as an empty text. The sign-in still succeeds with the members that do
// fit.
TEST_F(AuthenticationTest, MissingMembersAndMembersOfAnotherKindReadAsEmpty)
{
    server.setReply(200,
                    R"({"ServerKey":"k","InHouseAccess":"true","BrugerId":"12","Database":7})");
    const TAuthenticationTicket ticket = login.Authenticate("");
    EXPECT_EQ(ticket.ServerKey, "k");
    EXPECT_EQ(ticket.ClientProxyPort, 0);
    EXPECT_FALSE(ticket.InHouseAccess);
    EXPECT_EQ(ticket.BrugerId, 0);
    EXPECT_TRUE(ticket.Database.isEmpty());
}

TEST_F(AuthenticationTest, EveryAnswerEndsInATicketOrItsException)
{
    // Status 210 carries a refusal whose Code picks the exception. The match is case-sensitive, so
    // "fejlet" counts as unknown, and an unknown or absent Code, an array or plain text falls back
    // to the general text. At 401 and 500 the Code is ignored. A 200 whose body is no JSON object
    // fails too. The failed password change takes its text from Message.
    const struct
    {
        int status;
        QByteArray body;
        QString kind;
        QString text;
    } cases[] = {
        {210, R"({"Code":"Udloebet"})", "expired", "Adgangskode udløbet."},
        {210, R"({"Code":"Inaktiv"})", "inactive", "Brugeren er inaktiv."},
        {210, R"({"Code":"Fejlet"})", "failed", "Brugernavn eller adgangskode ugyldig."},
        {210, R"({"Code":"FejletAdgangskodeskift","Message":"Koden må ikke genbruges."})",
         "change failed", "Koden må ikke genbruges."},
        {210, R"({"Code":"fejlet"})", "failed", cannotSignIn(210)},
        {210, R"({"Code":"Ukendt"})", "failed", cannotSignIn(210)},
        {210, R"({"Message":"x"})", "failed", cannotSignIn(210)},
        {210, R"(["Fejlet"])", "failed", cannotSignIn(210)},
        {210, "Fejlet", "failed", cannotSignIn(210)},
        {200, "<html>busy</html>", "failed", cannotSignIn(200)},
        {200, "[1,2]", "failed", cannotSignIn(200)},
        {200, R"("ticket")", "failed", cannotSignIn(200)},
        {200, "", "failed", cannotSignIn(200)},
        {401, R"({"Code":"Fejlet"})", "failed", cannotSignIn(401)},
        {404, "", "failed", cannotSignIn(404)},
        {500, R"({"Code":"Fejlet"})", "failed", cannotSignIn(500)},
        {204, "", "failed", cannotSignIn(204)},
    };
    for (const auto &c : cases) {
        server.setReply(c.status, c.body);
        const Outcome outcome = signIn();
        EXPECT_EQ(outcome.kind, c.kind) << c.status << " " << c.body.toStdString();
        EXPECT_EQ(outcome.text, c.text) << c.status << " " << c.body.toStdString();
    }
}

TEST_F(AuthenticationTest, AnUntrustedCertificateIsRefused)
{
    server.setReply(200, fullTicket);
    // Must happen before the sign-in, since the fixture's constructor has already stored the CA
    // file.
    settings.registry()->remove("TRUSTEDCAFILE");
    const Outcome outcome = signIn();
    EXPECT_EQ(outcome.kind, "failed");
    // The server was set to answer 200, so the 404 is the client's own status for a connection
    // that gave no answer.
    EXPECT_EQ(outcome.text, cannotSignIn(404));
    // No request arrived, so the name and password headers were not delivered either.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AuthenticationTest, ARefusedConnectionAndATimeOutReportTheClientsStatus)
{
    {
        // The server is destroyed at the end of this block, which leaves a host address with
        // nothing listening behind it.
        tests::HttpsTestServer gone;
        login.AuthHost = gone.host();
    }
    Outcome outcome = signIn();
    EXPECT_EQ(outcome.kind, "failed");
    EXPECT_EQ(outcome.text, cannotSignIn(404));

    login.AuthHost = server.host();
    server.setReply(200, fullTicket);
    // Holding the reply makes the 200 ms run out although the server accepts the connection.
    server.holdReplies();
    SetRestClientTimeout(200ms);
    outcome = signIn();
    // Released before the checks, so no reply is still held when the fixture destroys the server.
    server.releaseReplies();
    EXPECT_EQ(outcome.kind, "failed");
    EXPECT_EQ(outcome.text, cannotSignIn(404));
}

// Overrides just the probe for the library. The connection itself still works, so real answers can
// be combined with a missing library.
class WithoutTls : public TAuthenticationZopLogin
{
public:
    bool SslLibrariesPresent() const override { return false; }
};

TEST_F(AuthenticationTest, WithoutTheTlsLibraryOnlyTicketsAndRefusalsStayAsTheyAre)
{
    WithoutTls noTls;
    noTls.AuthHost = server.host();
    // A ticket and the known refusals come through unchanged. The unknown Code, the unreadable 200
    // and the 500, which otherwise give "failed", become a general error that tells the user to
    // reinstall.
    const struct
    {
        int status;
        QByteArray body;
        QString kind;
    } cases[] = {
        {200, fullTicket, "ticket"},
        {210, R"({"Code":"Fejlet"})", "failed"},
        {210, R"({"Code":"Udloebet"})", "expired"},
        {210, R"({"Code":"Ukendt"})", "general"},
        {200, "not json", "general"},
        {500, "", "general"},
    };
    for (const auto &c : cases) {
        server.setReply(c.status, c.body);
        const Outcome outcome = outcomeOf([&] { noTls.Authenticate(""); });
        EXPECT_EQ(outcome.kind, c.kind) << c.status << " " << c.body.toStdString();
        if (c.kind == "general")
            EXPECT_EQ(outcome.text,
                      QString::fromUtf8("Mangler openSSL filer. Installer "
                                        "Zop-msipakke igen, for at få alle filer med"));
    }
    // The ordinary login finds the library, so the results above come from the override.
    EXPECT_TRUE(login.SslLibrariesPresent());
}

TEST_F(AuthenticationTest, TheTraceFileHoldsNoSecret)
{
    tests::TempDir dir;
    login.LogHttps = true;
    login.LogFileName = dir.file("zop.log");
    // Adds the second password header to the request, so that its masking is tested as well.
    login.NewPassword = "new-pass-1";
    server.setReply(200, fullTicket);
    login.Authenticate("");

    QFile file(login.LogFileName);
    // Stops here if no trace was written; an empty text would pass the search for secrets below.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray trace = file.readAll();
    EXPECT_TRUE(trace.contains("GET /AuthenticationTicket/"));
    // Stops at the "s" so the check does not depend on how "ø" is encoded in the trace.
    EXPECT_TRUE(trace.contains("X-Vindrop-User: s"));
    EXPECT_TRUE(trace.contains("relay.host")); // the ticket's body is traced
    for (const char *secret : {"user-pass-1", "new-pass-1", "tunnel-key-1", "db-pass-1"})
        EXPECT_FALSE(trace.contains(secret)) << secret;
}

// The first argument is the program name and is skipped, so a lone "-LogHTTPS" gives false. After
// it the switch may stand anywhere, with exactly one "-" or "/" and nothing following the name.
TEST(LogHttpsSwitch, IsRecognisedWithEitherPrefixInAnyCase)
{
    const struct
    {
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"zop", "-LogHTTPS"}, true},   {{"zop", "local", "/loghttps"}, true},
        {{"zop", "LogHTTPS"}, false},   {{"zop", "--LogHTTPS"}, false},
        {{"zop", "-LogHTTPSx"}, false}, {{"-LogHTTPS"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogHttpsSwitchGiven(c.arguments), c.expected)
            << c.arguments.join(' ').toStdString();
}

} // namespace
