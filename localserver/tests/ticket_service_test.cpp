/*
 * Runs the ticket service against a shared database and signs in through the client class, so a
 * case covers the request, the database checks and the client's reading of the answer. The fixture
 * fills the database with seven users, starts the service on temporary certificate files and gives
 * signIn(), which turns a ticket or an exception into one comparable text. Tests that need other
 * settings replace the service and must then read its host again. Two tests at the end need no
 * fixture: they check the growth of the wait after wrong passwords and the reading of the
 * settings.
 */
#include "core/db/db_helper.h"
#include "core/net/authentication.h"
#include "localserver/caller_identity.h"
#include "localserver/local_config.h"
#include "localserver/ticket_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <atomic>
#include <gtest/gtest.h>
#include <QFile>
#include <thread>
#include <vector>

namespace {

const QString goodPassword = "Sommer2026ab";

class TicketServiceTest : public ::testing::Test
{
protected:
    tests::TempSettings temp;
    tests::TempDir dir;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    // Declared after the folder and the database, so it is destroyed before them: members go in
    // reverse order, and the service stops before either goes away.
    std::unique_ptr<local::TicketService> service;
    TAuthenticationZopLogin login;

    void SetUp() override
    {
        // id, unit, name, password, active, deleted, age in days of the current password
        addUser(1, 417, "mette", goodPassword, 1, 0, 10);
        addUser(2, 417, "inaktiv", goodPassword, 0, 0, 10);
        addUser(3, 417, "slettet", goodPassword, 1, 1, 10);
        // The limit is 180 whole days: 180 is already expired, 179 is not. The seconds a test
        // takes only make the rows older, so neither user crosses the limit during a run.
        addUser(4, 417, "gammel", goodPassword, 1, 0, 180);
        addUser(5, 417, "snart", goodPassword, 1, 0, 179);
        addUser(6, 500, "Mette", "Anden2026kode", 1, 0, 10);
        addUser(7, 417, "web", goodPassword, 1, 0, 10);
        // addUser() gives every account level 1; level 3 is what makes this one a web user.
        shared.exec("UPDATE TBRUGER SET NIVEAU = 3 WHERE ID = 7");

        local::TicketServiceSettings settings;
        settings.certificateFile = dir.file("cert/ticket-cert.pem");
        settings.keyFile = dir.file("cert/ticket-key.pem");
        settings.usersDatabase = shared.path();
        settings.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
        settings.relayPort = 3999;
        settings.relayKey = "relay-key-of-test";
        // A login in the databases' own parameters is never handed out.
        settings.mainDatabase = {"localhost:/db/school.fdb",
                                 "user_name=SYSDBA;password=x;lc_ctype=ISO8859_1"};
        // Uses the long spelling of the user parameter and names a role of its own: both must be
        // stripped as well, which leaves nothing of this text in a ticket.
        settings.indexDatabases["ZOPSHARED"] = {"localhost:/db/shared.fdb",
                                                "isc_dpb_user_name=SYSDBA;sql_role_name=RDB$ADMIN"};
        // Short enough for the tests, still held back.
        settings.failureDelayMs = 1;
        settings.versionMajor = 3;
        service = std::make_unique<local::TicketService>(settings);
        service->start();

        temp.registry()->setValue("TRUSTEDCAFILE", settings.certificateFile);
        // host() holds the port the listener reports, so it is asked only after start().
        login.AuthHost = service->host();
        login.LogHttps = false;
    }

    // Adds an account with its password stored as the service compares it, plus a closed history
    // row and a current one. For age 10 these run from 410 to 310 days ago and from 10 days ago
    // until now. The closed row has the same password and started longer ago than the limit for
    // every user, so a service that judged expiry by it would refuse them all. Values are spliced
    // into the statement, so names here must not contain a quote.
    void addUser(int id, int unit, const QString &name, const QString &password, int active,
                 int deleted, int ageDays)
    {
        const QString code = SelfKeyedRc4(password);
        shared.exec(
            QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV, "
                           "DELETED) VALUES (%1, %2, '%3', '%4', 1, %5, %6)")
                .arg(id)
                .arg(unit)
                .arg(name, code)
                .arg(active)
                .arg(deleted));
        addHistory(id, password, ageDays + 400, ageDays + 300);
        addHistory(id, password, ageDays, -1);
    }

    // A history row that started and ended (-1: is current) that many days ago.
    void addHistory(int id, const QString &password, int startedDaysAgo, int endedDaysAgo)
    {
        // A number subtracted from a timestamp counts as days in Firebird. NULL goes in unquoted
        // as the end of the current row, which is how the service finds it.
        shared.exec(
            QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO, SLUTDATO) "
                           "VALUES (%1, '%2', CURRENT_TIMESTAMP - %3, %4)")
                .arg(id)
                .arg(SelfKeyedRc4(password))
                .arg(startedDaysAgo)
                .arg(endedDaysAgo < 0
                         ? QStringLiteral("NULL")
                         : QStringLiteral("CURRENT_TIMESTAMP - %1").arg(endedDaysAgo)));
    }

    // "ticket <user id>" or the exception's class and text.
    QString signIn(const QString &user, const QString &password, const QString &newPassword = {},
                   const QString &index = {})
    {
        // login is shared by the calls in a test, so all three fields are set each time; an empty
        // NewPassword clears one left by an earlier call.
        login.UserName = user;
        login.Password = password;
        login.NewPassword = newPassword;
        try {
            return QStringLiteral("ticket %1").arg(login.Authenticate(index).BrugerId);
        } catch (const TAuthPasswordExpiredException &e) {
            return "expired: " + e.Message();
        } catch (const TAuthUserInactiveException &e) {
            return "inactive: " + e.Message();
        } catch (const TAuthFailedChangePasswordException &e) {
            return "change failed: " + e.Message();
        } catch (const TAuthFailedException &e) {
            return "failed: " + e.Message();
        }
    }
};

// One text for a wrong password, an unknown name, a deleted user and a closed name: the tests hold
// the service to answers that do not tell these apart.
const QString invalid = "failed: Brugernavn eller adgangskode ugyldig.";

TEST_F(TicketServiceTest, ChecksTheUserAgainstTheSharedDatabase)
{
    // The cases share one service and run in order. A wrong guess closes a name for only a
    // millisecond here, since the delay is set to 1 ms, so the next case with that name is checked
    // again. An inactive user is told so only with the right password, which is why inaktiv
    // appears twice.
    const struct
    {
        QString user, password, expected;
    } cases[] = {
        {"mette", goodPassword, "ticket 1"},
        {"METTE", goodPassword, "ticket 1"},
        // The same name in another unit is told apart by its password.
        {"mette", "Anden2026kode", "ticket 6"},
        {"mette", "forkert", invalid},
        {"mette", "", invalid},
        {"ukendt", goodPassword, invalid},
        {"", goodPassword, invalid},
        {"slettet", goodPassword, invalid},
        {"inaktiv", "forkert", invalid},
        {"inaktiv", goodPassword, "inactive: Brugeren er inaktiv."},
        // A web user gets its ticket: the client refuses it after the sign-in, without a word.
        {"web", goodPassword, "ticket 7"},
        {"gammel", goodPassword, "expired: Adgangskode udløbet."},
        {"snart", goodPassword, "ticket 5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(signIn(c.user, c.password), c.expected) << c.user.toStdString();
}

TEST_F(TicketServiceTest, TheTicketPointsAtTheLocalRelayAndDatabases)
{
    login.UserName = "mette";
    login.Password = goodPassword;
    const TAuthenticationTicket main = login.Authenticate("");
    EXPECT_EQ(main.VersionMajor, 3);
    EXPECT_EQ(main.ServerKey, "relay-key-of-test");
    EXPECT_EQ(main.ClientProxyHost, "127.0.0.1");
    EXPECT_EQ(main.ClientProxyPort, 3999);
    EXPECT_EQ(main.Database, "localhost:/db/school.fdb");
    EXPECT_EQ(main.DatabaseParams,
              "user_name=ZOP_BRUGER_1;lc_ctype=ISO8859_1;sql_role_name=ZOP_KLIENT");
    EXPECT_EQ(main.LicensId, 417);
    EXPECT_EQ(main.BrugerId, 1);
    EXPECT_EQ(main.ClientExternalIp, "127.0.0.1");
    EXPECT_FALSE(main.InHouseAccess);

    const TAuthenticationTicket second = login.Authenticate("ZOPSHARED");
    EXPECT_EQ(second.Database, "localhost:/db/shared.fdb");
    EXPECT_EQ(second.DatabaseParams, "user_name=ZOP_BRUGER_1;sql_role_name=ZOP_KLIENT");
    EXPECT_EQ(second.BrugerId, 1);

    EXPECT_TRUE(signIn("mette", goodPassword, {}, "UKENDT")
                    .startsWith("failed: Du kan ikke logge ind(404)"));
}

TEST_F(TicketServiceTest, SupportUsersGetInHouseAccessAndTheSupportRoleWebUsersTheWebRole)
{
    // A copy, not a reference: settings() refers into the service that is destroyed when the next
    // one is assigned.
    local::TicketServiceSettings settings = service->settings();
    settings.supportUserIds = {1, 7};
    service = std::make_unique<local::TicketService>(settings);
    service->start();
    login.AuthHost = service->host();

    // Each user gets its own login (an embedded engine asks for no password).
    const struct
    {
        QString user, password, index, params;
        bool inHouse;
    } cases[] = {
        {"mette", goodPassword, "",
         "user_name=ZOP_BRUGER_1;lc_ctype=ISO8859_1;sql_role_name=ZOP_SUPPORT", true},
        {"mette", goodPassword, "ZOPSHARED", "user_name=ZOP_BRUGER_1;sql_role_name=ZOP_SUPPORT",
         true},
        // The same name in another unit is another user.
        {"Mette", "Anden2026kode", "ZOPSHARED", "user_name=ZOP_BRUGER_6;sql_role_name=ZOP_KLIENT",
         false},
        {"snart", goodPassword, "ZOPSHARED", "user_name=ZOP_BRUGER_5;sql_role_name=ZOP_KLIENT",
         false},
        // A web user's level wins over the support list.
        {"web", goodPassword, "",
         "user_name=ZOP_BRUGER_7;lc_ctype=ISO8859_1;"
         "sql_role_name=ZOP_WEBBRUGER",
         false},
    };
    for (const auto &c : cases) {
        login.UserName = c.user;
        login.Password = c.password;
        const TAuthenticationTicket ticket = login.Authenticate(c.index);
        EXPECT_EQ(ticket.DatabaseParams, c.params) << c.user.toStdString();
        EXPECT_EQ(ticket.InHouseAccess, c.inHouse) << c.user.toStdString();
        EXPECT_EQ(ticket.InHouseAppAccess != 0, c.inHouse) << c.user.toStdString();
    }
    // The logins are registered with their users and hold only the role they connect with.
    EXPECT_EQ(shared
                  .scalar("SELECT LIST(LOGIN || ':' || BRUGERID || ':' || NAVN, ' ') FROM "
                          "(SELECT * FROM TZOP_LOGIN ORDER BY BRUGERID)")
                  .toString(),
              "ZOP_BRUGER_1:1:mette ZOP_BRUGER_5:5:snart ZOP_BRUGER_6:6:Mette ZOP_BRUGER_7:7:web");
    const auto roles = [this] {
        return shared
            .scalar("SELECT LIST(TRIM(RDB$USER) || ':' || TRIM(RDB$RELATION_NAME), ' ') FROM "
                    "(SELECT * FROM RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE = 'M' AND "
                    "RDB$USER STARTING WITH 'ZOP_BRUGER_' ORDER BY RDB$USER)")
            .toString();
    };
    EXPECT_EQ(roles(), "ZOP_BRUGER_1:ZOP_SUPPORT ZOP_BRUGER_5:ZOP_KLIENT ZOP_BRUGER_6:ZOP_KLIENT "
                       "ZOP_BRUGER_7:ZOP_WEBBRUGER");
    // A user who leaves the support staff loses the support role at the next ticket.
    settings.supportUserIds = {};
    service = std::make_unique<local::TicketService>(settings);
    service->start();
    login.AuthHost = service->host();
    EXPECT_EQ(signIn("mette", goodPassword), "ticket 1");
    // And a user made a web user loses the client's role.
    shared.exec("UPDATE TBRUGER SET NIVEAU = 3 WHERE ID = 5");
    EXPECT_EQ(signIn("snart", goodPassword), "ticket 5");
    // Users 6 and 7 did not sign in again and keep what they had: roles change only when a ticket
    // is made.
    EXPECT_EQ(roles(), "ZOP_BRUGER_1:ZOP_KLIENT ZOP_BRUGER_5:ZOP_WEBBRUGER "
                       "ZOP_BRUGER_6:ZOP_KLIENT ZOP_BRUGER_7:ZOP_WEBBRUGER");
}

TEST_F(TicketServiceTest, AnExpiredPasswordIsChangedInTheSameRequest)
{
    // User 4's password is 180 days old, so without the third argument this call would answer
    // expired. The change is made first and the ticket follows in the same answer.
    EXPECT_EQ(signIn("gammel", goodPassword, "Vinter2027xy"), "ticket 4");
    EXPECT_EQ(shared.scalar("SELECT HASHKODE FROM TBRUGERKONTO WHERE ID = 4").toString(),
              SelfKeyedRc4("Vinter2027xy"));
    EXPECT_EQ(
        shared.scalar("SELECT COUNT(*) FROM TPW_HISTORIK WHERE BRUGERID = 4 AND SLUTDATO IS NULL")
            .toInt(),
        1);
    EXPECT_EQ(
        shared.scalar("SELECT HASH FROM TPW_KODEHISTORIK WHERE BRUGERID = 4 AND SLUTDATO IS NULL")
            .toString(),
        SelfKeyedRc4("Vinter2027xy"));

    EXPECT_EQ(signIn("gammel", goodPassword), invalid);
    EXPECT_EQ(signIn("gammel", "Vinter2027xy"), "ticket 4");
    // Changing needs the current password.
    EXPECT_EQ(signIn("mette", "forkert", "Vinter2027xy"), invalid);
}

TEST_F(TicketServiceTest, ANewPasswordMustBeStrongAndNotRecentlyUsed)
{
    // Both rows are added to user 1 beside the two from SetUp(). The service refuses codes that
    // ended after CURRENT_DATE - 365: 100 days ago is inside, while 366 days ago lies before that
    // midnight at any time of day. 365 would not do, as it normally falls after that midnight.
    addHistory(1, "Brugt2026inden", 200, 100);
    addHistory(1, "Gammel2024kode", 800, 366);
    const QString weak =
        "change failed: Adgangskoden er ikke sikker nok. \rDen skal indeholde "
        "mindst 1 tal, \r1 stort bogstav, 1 lille bogstav og være  \rpå minimum 12 "
        "tegn." +
        QString(24, ' ');
    const QString reused = "change failed: Koden må ikke have været brugt inden for de seneste 12 "
                           "måneder.";
    // Order matters: the second case changes the password, so the fourth meets goodPassword as an
    // old one that has just ended. Kort2026ab has 10 characters where 12 are needed, ingencifreHer
    // has 13 but no digit, and alleSMAA2026 has exactly 12.
    const struct
    {
        QString newPassword, expected;
    } cases[] = {
        {"Kort2026ab", weak},   {"alleSMAA2026", "ticket 1"}, {"ingencifreHer", weak},
        {goodPassword, reused}, {"Brugt2026inden", reused},   {"Gammel2024kode", "ticket 1"},
    };
    // Follows the password as it changes; a refused change must leave the old one in force, or the
    // next case would fail with the invalid text.
    QString current = goodPassword;
    for (const auto &c : cases) {
        const QString outcome = signIn("mette", current, c.newPassword);
        EXPECT_EQ(outcome, c.expected) << c.newPassword.toStdString();
        if (outcome.startsWith("ticket"))
            current = c.newPassword;
    }
    EXPECT_EQ(signIn("mette", "Gammel2024kode"), "ticket 1");
}

TEST_F(TicketServiceTest, FailedSignInsAreCountedPerNameAndASignInResetsTheUsersCount)
{
    const auto failures = [this] {
        return shared
            .scalar("SELECT LIST(ID || ':' || LOGIN_FORSOG, ' ') FROM "
                    "(SELECT ID, LOGIN_FORSOG FROM TBRUGER WHERE ID IN (1, 4, 6) "
                    "ORDER BY ID)")
            .toString();
    };
    EXPECT_EQ(signIn("mette", "forkert"), invalid);
    EXPECT_EQ(signIn("METTE", "forkert"), invalid);
    EXPECT_EQ(signIn("gammel", "forkert"), invalid);
    // Either user of the name may be the one guessed at.
    EXPECT_EQ(failures(), "1:2 4:1 6:2");
    // Only the user whose password matched is reset: user 6 shares the name but keeps its two
    // failures.
    EXPECT_EQ(signIn("mette", goodPassword), "ticket 1");
    EXPECT_EQ(failures(), "1:0 4:1 6:2");
    // An expired password is still a right password.
    EXPECT_EQ(signIn("gammel", goodPassword), "expired: Adgangskode udløbet.");
    // The expired answer neither adds to the count of user 4 nor clears it; clearing waits for a
    // completed sign-in.
    EXPECT_EQ(failures(), "1:0 4:1 6:2");
}

// Guessing at one name holds none of the service's threads: while the name is closed every guess
// is refused at once, unchecked and uncounted, and other users sign in meanwhile.
TEST_F(TicketServiceTest, GuessesAtAClosedNameAreRefusedAtOnceAndOthersSignIn)
{
    local::TicketServiceSettings settings = service->settings();
    settings.failureDelayMs = 600000; // longer than the test runs
    service = std::make_unique<local::TicketService>(settings);
    service->start();
    login.AuthHost = service->host();
    const auto failures = [this] {
        return shared.scalar("SELECT LOGIN_FORSOG FROM TBRUGER WHERE ID = 1").toInt();
    };
    EXPECT_EQ(signIn("mette", "forkert"), invalid);
    EXPECT_EQ(failures(), 1);
    std::vector<std::thread> guessers;
    std::atomic<int> refused{0};
    // Thirty-two requests at once, the last with the right password. Each thread has its own
    // client object, since login is used by the test's own thread meanwhile.
    for (int i = 0; i < 32; ++i)
        guessers.emplace_back([&, i] {
            TAuthenticationZopLogin guess;
            guess.AuthHost = service->host();
            guess.LogHttps = false;
            guess.UserName = "mette";
            guess.Password = i == 31 ? goodPassword : QStringLiteral("gæt%1").arg(i);
            try {
                guess.Authenticate(QString());
            } catch (const TAuthFailedException &) {
                // Only this kind is counted, so a guess that got a ticket or broke off in another
                // way shows as a total below 32. Nothing may escape, as an exception leaving a
                // thread ends the program.
                ++refused;
            } catch (...) {
            }
        });
    EXPECT_EQ(signIn("snart", goodPassword), "ticket 5");
    for (std::thread &t : guessers)
        t.join();
    // Even the right password waits for the name to open.
    EXPECT_EQ(refused, 32);
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(signIn("Mette", "Anden2026kode"), invalid);
}

TEST(TicketServiceSettings, TheWaitAfterAWrongPasswordDoublesUpToHalfAMinute)
{
    // The wait is first * 2^(failures - 1), at most 30000 ms: the fifth failure gives 1000 * 16 =
    // 16000, the sixth would give 32000 and is cut. With 60 failures the doubling must not
    // overflow, no failures give no wait, and a first wait of 0 switches it off.
    const struct
    {
        int first, failures, expected;
    } cases[] = {
        {1000, 0, 0},     {1000, 1, 1000},   {1000, 2, 2000}, {1000, 5, 16000},
        {1000, 6, 30000}, {1000, 60, 30000}, {0, 10, 0},      {250, 3, 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(local::failureDelayMs(c.first, c.failures), c.expected)
            << c.first << " " << c.failures;
}

TEST(TicketServiceSettings, ComeFromTheConfigFileAndTheCommandLine)
{
    tests::TempDir dir;
    QFile ini(dir.file("local.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("folder = data\n"
              "[users]\ndatabase = /srv/shared.fdb\n"
              "params = \"user_name=SYSDBA;password=eier;lc_ctype=ISO8859_1\"\n"
              "[main]\ndatabase = localhost:/srv/school.fdb\n"
              "params = \"user_name=ZOP;password=pw;lc_ctype=ISO8859_1\"\n"
              "[relay]\nport = 3060\nkey = abc\n"
              "[index]\nZOPSHARED/database = localhost:/srv/shared.fdb\n"
              "[support]\nuser-ids = 1, 6\n"
              "[school]\ndatabase = 127.0.0.1/3051:/srv/school.fdb\n"
              "[logins]\nservices-password = t1\n");
    ini.close();

    // The command line wins over the file: relay port 3070 beats 3060. Names may be written with a
    // dot or a slash, and values after an equals sign or as the next argument.
    const auto config = local::LocalConfig::fromArguments(
        {"--config", dir.file("local.ini"), "--relay.port=3070", "--ticket/port", "9443"});
    const auto settings = local::TicketServiceSettings::fromConfig(config);
    EXPECT_EQ(settings.usersDatabase, "/srv/shared.fdb");
    // The service opens the users as its own login, whatever login the parameters name.
    EXPECT_EQ(settings.usersDatabaseParams,
              (QStringList{"user_name=ZOP_SERVICES", "password=t1", "lc_ctype=ISO8859_1"}));
    EXPECT_EQ(settings.mainDatabase.params, "user_name=ZOP;password=pw;lc_ctype=ISO8859_1");
    EXPECT_EQ(settings.relayPort, 3070);
    EXPECT_EQ(settings.relayKey, "abc");
    EXPECT_EQ(settings.port, 9443);
    EXPECT_EQ(settings.certificateFile, dir.file("data/ticket-cert.pem"));
    EXPECT_EQ(settings.indexDatabases.value("ZOPSHARED").database, "localhost:/srv/shared.fdb");
    EXPECT_EQ(settings.supportUserIds, (QList<int>{1, 6}));
    EXPECT_EQ(settings.servicesLogin.password, "t1");
    // A local users' database has no security database to make logins in.
    EXPECT_EQ(settings.securityDatabase, "");
    EXPECT_EQ(settings.schoolDatabase, "127.0.0.1/3051:/srv/school.fdb");
    EXPECT_EQ(settings.schoolDatabaseParams.first(), "user_name=ZOP_SERVICES");
    EXPECT_EQ(settings.failureDelayMs, 1000);

    // Without a configured key each run makes its own.
    const auto withoutKey =
        local::TicketServiceSettings::fromConfig(local::LocalConfig::fromArguments(
            {"--users.database=/a.fdb", "--main.database=localhost:/b.fdb"}));
    EXPECT_EQ(withoutKey.relayKey.size(), 64);
    EXPECT_EQ(local::TicketServiceSettings::fromConfig(
                  local::LocalConfig::fromArguments(
                      {"--users.database=127.0.0.1/3051:/srv/shared.fdb", "--main.database=b"}))
                  .securityDatabase,
              "127.0.0.1/3051:security.db");
    // Each of these must stop the start: no users' database, an option without its value, a port
    // that is no number and a list of ids with a name in it.
    EXPECT_THROW(local::TicketServiceSettings::fromConfig(
                     local::LocalConfig::fromArguments({"--main.database=x"})),
                 std::runtime_error);
    EXPECT_THROW(local::LocalConfig::fromArguments({"--relay.port"}), std::runtime_error);
    EXPECT_THROW(local::TicketServiceSettings::fromConfig(local::LocalConfig::fromArguments(
                     {"--users.database=a", "--main.database=b", "--relay.port=x"})),
                 std::runtime_error);
    EXPECT_THROW(local::TicketServiceSettings::fromConfig(local::LocalConfig::fromArguments(
                     {"--users.database=a", "--main.database=b", "--support.user-ids=1,mette"})),
                 std::runtime_error);
}

} // namespace
