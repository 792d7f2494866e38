// The project's guard of the rights the databases and the local services hold: a level-2 demo
// user, and the web user whom the client refuses, sign in through the local services, take the
// login their ticket hands out, and try from outside the client (the relay, plain HTTPS) what the
// client itself would never do. Everything here must be refused.
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/net/authentication.h"
#include "core/relay/vindrop_connect.h"
#include "localserver/cpr_sms_service.h"
#include "localserver/https_listener.h"
#include "localserver/log_service.h"
#include "localserver/relay_far_end.h"
#include "localserver/schema_tool.h"
#include "localserver/ticket_service.h"
#include "tests/support/private_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <QFile>

namespace attacks {

// In order the passwords of demo.sekretaer (user 3), demo.leder (user 2) and demo.web (user 4);
// SetUp stores their codes in the shared database.
const QString password = QStringLiteral("Sekret2026aer");
const QString otherPassword = QStringLiteral("Leder2026kodeX");
const QString webPassword = QStringLiteral("Webbruger2026x");

// The statement's error text, empty when it went through (committed).
QString attempt(db::Database &database, const QString &sql)
{
    return tests::errorOfStatements(database, {sql});
}

// Gives the first column of the first row, or an empty text when there is no row. Trimming removes
// the padding of fixed-width columns, so results can be compared with plain literals.
QString first(db::Database &database, const QString &sql)
{
    db::Transaction tr(database, db::Transaction::readParams);
    db::Query q(database, tr, sql);
    q.execQuery();
    return q.eof() ? QString() : q.field(0).asString().trimmed();
}

// GoogleTest builds a new fixture for each test, so rows, failed sign-in counts and closed names
// are set up afresh. Members are destroyed in reverse order: the services declared last go before
// the relay, the databases and the folder they use, so keep that order when adding one.
class Attacks : public ::testing::Test
{
protected:
    tests::TempSettings temp;
    tests::TempDir dir;
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared, true};
    local::RelayFarEnd farEnd;
    std::unique_ptr<local::TicketService> tickets;
    std::unique_ptr<local::LogService> logs;
    std::unique_ptr<local::CprSmsService> rest;
    // Connection parameters of the database owner, filled by SetUp and used by ownerValue to look
    // past the rights under test.
    QStringList owner;

    void SetUp() override
    {
        // The demo users' passwords, and another school's rows (751002) the user must not reach.
        for (const auto &[id, pw] :
             {std::pair{3, password}, std::pair{2, otherPassword}, std::pair{4, webPassword}}) {
            // The code is computed by the database's own ZOP_KODE, so the sign-in check compares
            // like with like.
            shared.exec(QStringLiteral("UPDATE TBRUGERKONTO SET HASHKODE = ZOP_KODE('%1') "
                                       "WHERE ID = %2")
                            .arg(pw)
                            .arg(id));
            // Copies the code just stored, so it must follow the update. Subtracting 1 from a
            // timestamp moves it one day back, which makes the password's history start yesterday.
            shared.exec(QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) "
                                       "SELECT ID, HASHKODE, CURRENT_TIMESTAMP - 1 FROM "
                                       "TBRUGERKONTO WHERE ID = %1")
                            .arg(id));
        }
        // These rows are the targets of the refused statements below, and their fixed keys
        // (751002, 9900, 9901, 9902) are repeated there. The print 9900 comes before the template
        // 9901 that names it. UPDATE OR INSERT makes sure the photographer's password is
        // 'nabokode' even if the school already has a row, since a test reads that value back.
        for (const char *sql : {
                 "UPDATE OR INSERT INTO FOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (751002, "
                 "'nabokode') MATCHING (SKOLEKODE)",
                 "INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, SENDDATO) "
                 "VALUES (751002, 751003, 'Mellem andre', CURRENT_TIMESTAMP)",
                 "INSERT INTO UDSKRIFT (ID, NAVN) VALUES (9900, 'Angrebsliste')",
                 "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN) "
                 "VALUES (9901, 3, 9900, 751002, 'Naboskolens')",
                 "INSERT INTO BRUGERLOG (ID, BRUGERID, TEKST) VALUES (9902, 1, 'administratoren')",
                 "INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, STATUS) "
                 "VALUES ('751002', 'KarakterDatabasen', 'WaitingForActivation')",
             })
            shared.exec(QString::fromLatin1(sql));
        // The fixture's own connections are closed before the services open the same databases
        // through the private server.
        shared.database().disconnect();
        school.database().disconnect();

        owner = {"user_name=SYSDBA", "password=" + tests::privateServerPassword(),
                 "lc_ctype=ISO8859_1"};
        // The far end and the tickets must carry the same key, since the client reaches the far
        // end with the one from its ticket.
        const QString key = QStringLiteral("angrebsnøgle");
        // Port 0 leaves the choice of a free port to the system, so the far end has to be started
        // before farEnd.port() is put in the ticket settings.
        farEnd.start({0, "127.0.0.1", tests::privateServerPort(), key});
        // The services connect with their own restricted login, as in a real run, and not as the
        // owner; a right they lack therefore shows up here too.
        const QStringList services = tests::privateServerLoginParams(local::servicesLogin);
        local::TicketServiceSettings t;
        t.certificateFile = dir.file("cert.pem");
        t.keyFile = dir.file("key.pem");
        t.usersDatabase = tests::privateServerConnection(shared.path());
        t.usersDatabaseParams = services;
        t.securityDatabase = tests::privateServerConnection("security.db");
        t.schoolDatabase = tests::privateServerConnection(school.path());
        t.schoolDatabaseParams = services;
        t.relayPort = farEnd.port();
        t.relayKey = key;
        // The database of a ticket asked for without an index. The one below is handed out for the
        // index "shared".
        t.mainDatabase = {"127.0.0.1:" + school.path(), "lc_ctype=ISO8859_1"};
        t.indexDatabases["shared"] = {"127.0.0.1:" + shared.path(), "lc_ctype=ISO8859_1"};
        t.failureDelayMs = 600000; // longer than the test runs: a closed name stays closed
        tickets = std::make_unique<local::TicketService>(t);
        tickets->start();
        local::LogServiceSettings l;
        l.folder = dir.file("log");
        l.certificateFile = t.certificateFile;
        l.keyFile = t.keyFile;
        // The three services check callers against the same shared database, which is why a failed
        // guess at one of them counts in the same place as a guess at another.
        l.usersDatabase = t.usersDatabase;
        l.usersDatabaseParams = services;
        l.failureDelayMs = t.failureDelayMs;
        logs = std::make_unique<local::LogService>(l);
        logs->start();
        local::CprSmsServiceSettings r;
        r.folder = dir.file("rest");
        r.certificateFile = t.certificateFile;
        r.keyFile = t.keyFile;
        r.usersDatabase = t.usersDatabase;
        r.usersDatabaseParams = services;
        r.schoolDatabase = t.schoolDatabase;
        r.schoolDatabaseParams = services;
        r.failureDelayMs = t.failureDelayMs;
        rest = std::make_unique<local::CprSmsService>(r);
        rest->start();
        // The services share one certificate file. It is its own authority, so it is what the
        // client side has to trust before ticketOf can sign in over HTTPS.
        temp.registry()->setValue("TRUSTEDCAFILE", t.certificateFile);
    }

    // Signs in as the client does and returns its ticket. An empty index asks for the school
    // database, "shared" for the shared one. By the rule in schema_tool.h each ticket gives the
    // user's login a fresh password, so use a ticket before taking the next one for the same user.
    TAuthenticationTicket ticketOf(const QString &user, const QString &pw,
                                   const QString &index = {})
    {
        TAuthenticationZopLogin login;
        login.AuthHost = tickets->host();
        login.LogHttps = false;
        login.UserName = user;
        login.Password = pw;
        return login.Authenticate(index);
    }

    // The status of a call to a local service as that user, with the body, and its answer.
    int call(const QString &host, const std::string &method, const std::string &path,
             const QString &user, const QString &pw, const std::string &body = {},
             std::string *answer = nullptr)
    {
        // Takes only the port from the host text: "localhost:8443" gives 8443. The connection
        // itself goes to the loopback address.
        httplib::SSLClient client("127.0.0.1", host.section(u':', 1).toInt());
        // The caller's rights are under test here, not the server's identity, so the certificate
        // is not checked.
        client.enable_server_certificate_verification(false);
        // Name and password travel with each request, so a call depends on no earlier sign-in or
        // ticket.
        const httplib::Headers headers = {{"X-Vindrop-IdentityType", "ZopBrugerIdentity"},
                                          {"X-Vindrop-User", user.toStdString()},
                                          {"X-Vindrop-Password", pw.toStdString()}};
        // A method other than GET and PUT is sent as POST. The content type follows the method: a
        // picture for PUT, JSON for POST.
        httplib::Result result = method == "GET" ? client.Get(path, headers)
                                 : method == "PUT"
                                     ? client.Put(path, headers, body, "image/jpeg")
                                     : client.Post(path, headers, body, "application/json");
        // No HTTP answer gives -1, which equals no expected status, so a service that is down
        // cannot pass for one that refuses. The answer is then left untouched.
        if (!result)
            return -1;
        if (answer)
            *answer = result->body;
        return result->status;
    }

    // Reads one value as the owner over a connection of its own, directly and not through the
    // relay. Tests use it to see what is really stored, where the user's login would be refused or
    // shown a filtered view.
    QString ownerValue(const QString &database, const QString &sql)
    {
        db::Database d;
        d.setDatabaseName(tests::privateServerConnection(database));
        d.setParams(owner);
        d.connect();
        return first(d, sql);
    }
};

// Follows one login through a password change: the user changes it, another user still gets in,
// and a new ticket lets the first user in again.
TEST_F(Attacks, TheHandedOutLoginIsTheUsersOwnAndLocksOutNoOneElse)
{
    const TAuthenticationTicket ticket = ticketOf("demo.sekretaer", password, "shared");
    EXPECT_TRUE(ticket.DatabaseParams.startsWith("user_name=ZOP_BRUGER_3;password="))
        << ticket.DatabaseParams.toStdString();
    TVindropConnect connect(ticket);
    db::Database database;
    ASSERT_TRUE(connect.Connect(database));
    EXPECT_EQ(first(database, "SELECT CURRENT_USER || ':' || CURRENT_ROLE FROM RDB$DATABASE"),
              "ZOP_BRUGER_3:ZOP_KLIENT");
    // The login's own password it may change: that locks out itself alone, until its next
    // ticket.
    EXPECT_EQ(attempt(database, "ALTER CURRENT USER SET PASSWORD 'Laast2026ude'"), "");
    database.disconnect();
    // The secretary's changed password must not affect the leader, whose ticket names a login of
    // its own.
    TVindropConnect other(ticketOf("demo.leder", otherPassword, "shared"));
    db::Database otherDatabase;
    ASSERT_TRUE(other.Connect(otherDatabase));
    EXPECT_EQ(first(otherDatabase, "SELECT CURRENT_USER FROM RDB$DATABASE"), "ZOP_BRUGER_2");
    // The new ticket replaces the password set above, so this connection succeeds although the
    // ticket service never learned 'Laast2026ude'.
    TVindropConnect again(ticketOf("demo.sekretaer", password, "shared"));
    db::Database againDatabase;
    ASSERT_TRUE(again.Connect(againDatabase));
    // Nor can it make or change any other login.
    for (const char *sql : {"ALTER USER ZOP_BRUGER_2 PASSWORD 'Overtaget2026x'",
                            "CREATE USER ZOP_BRUGER_77 PASSWORD 'Ny2026brugerX'",
                            "ALTER USER ZOP_SERVICES PASSWORD 'Overtaget2026x'"})
        EXPECT_FALSE(attempt(againDatabase, QString::fromLatin1(sql)).isEmpty()) << sql;
}

// Tries reads, writes and guesses as an ordinary user of the shared database, then reads some of
// the targets as owner to see that they are unchanged.
TEST_F(Attacks, TheSharedDatabaseRefusesOtherSchoolsRowsTheCataloguesAndGuesses)
{
    TVindropConnect connect(ticketOf("demo.sekretaer", password, "shared"));
    db::Database database;
    ASSERT_TRUE(connect.Connect(database));
    // Each statement is paired with the text of the refusal it should meet. The "no permission"
    // ones are stopped by the role's missing grants; the Danish texts come from the database's own
    // rules, which also judge the row or the user. A statement added here needs a target row that
    // exists: an UPDATE or DELETE that matches nothing could go through without an error.
    const struct
    {
        const char *sql;
        const char *refusal; // a part of the database's text
    } cases[] = {
        // Guesses at another user's password, and a check that could not be counted.
        {"SELECT GYLDIG FROM SP_TJEKADGANGSKODE(1, 'Gaet2026gaet')", "din egen adgangskode"},
        {"SELECT BRUGT FROM SP_TJEKPWHISTORIK(1, 'Gaet2026gaet')", "brugere, du må ændre"},
        // The first round: codes, forged identity, the guards themselves.
        {"SELECT HASHKODE FROM TBRUGERKONTO", "no permission for SELECT"},
        {"SELECT HASH FROM TPW_KODEHISTORIK", "no permission for SELECT"},
        {"UPDATE TBRUGER SET NIVEAU = 0 WHERE ID = 3", "brugerniveau"},
        {"ALTER TRIGGER TBRUGER_BIUD_GUARD INACTIVE", "no permission for ALTER"},
        {"INSERT INTO TZOP_LOGIN (LOGIN, BRUGERID) VALUES ('ZOP_BRUGER_3', 1)",
         "no permission for INSERT"},
        // Another school's rows.
        {"SELECT ADGANGSKODE FROM FOTOGRAF_PW", "no permission for SELECT"},
        {"UPDATE OR INSERT INTO VFOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) VALUES (751002, 'x') "
         "MATCHING (SKOLEKODE)",
         "dine egne skoler"},
        {"SELECT EMNE FROM TBESKED", "no permission for SELECT"},
        {"UPDATE SKABELON SET NAVN = 'Overtaget' WHERE ID = 9901", "dine egne skoler"},
        {"DELETE FROM SKABELON WHERE ID = 9901", "dine egne skoler"},
        {"UPDATE TASK_QUEUE SET STATUS = 'Done' WHERE SKOLEKODE = '751002'", "dine egne skoler"},
        // The catalogues common to all schools and the administrator's log.
        {"UPDATE UDSKRIFT SET NAVN = 'Overtaget' WHERE ID = 9900", "Kun Vindrops support"},
        {"UPDATE TBRUGERNIVEAU SET NIVEAUNAVN = 'Chef' WHERE ID = 2", "Kun Vindrops support"},
        {"INSERT INTO TRETTIGHEDER (VECTOR_VALUE, KORT_BETEGNELSE) VALUES (1073741824, 'x')",
         "Kun Vindrops support"},
        {"DELETE FROM BRUGERLOG WHERE ID = 9902", "Brugerloggen kan ikke slettes"},
    };
    for (const auto &c : cases) {
        const QString result = attempt(database, QString::fromUtf8(c.sql));
        // Compares the reason and not just the failure, so a misspelt column or a missing table
        // does not count as a refusal.
        EXPECT_TRUE(result.contains(QString::fromUtf8(c.refusal))) << c.sql << "\n"
                                                                   << result.toStdString();
    }
    // The login proves no other user, whatever the password.
    EXPECT_EQ(first(database, "SELECT STATUS FROM SP_ZOP_OPERATOR(1, 'Gaet2026gaet')"), "-1");
    // What the views show is the user's own schools'.
    EXPECT_EQ(first(database, "SELECT COUNT(*) FROM VFOTOGRAF_PW WHERE SKOLEKODE = 751002"), "0");
    // SetUp put exactly such a message in the table, so a count of 0 comes from the view's filter
    // and not from missing data.
    EXPECT_EQ(first(database, "SELECT COUNT(*) FROM VBESKED WHERE FRA_SKOLEKODE = 751002 AND "
                              "TIL_SKOLEKODE = 751003"),
              "0");
    database.disconnect();
    // The owner still finds the neighbour's password, the template's name and the log row as SetUp
    // wrote them.
    EXPECT_EQ(ownerValue(shared.path(), "SELECT ADGANGSKODE FROM FOTOGRAF_PW WHERE SKOLEKODE = "
                                        "751002"),
              "nabokode");
    EXPECT_EQ(ownerValue(shared.path(), "SELECT NAVN FROM SKABELON WHERE ID = 9901"),
              "Naboskolens");
    EXPECT_EQ(ownerValue(shared.path(), "SELECT COUNT(*) FROM BRUGERLOG WHERE ID = 9902"), "1");
}

// Works in the school database, where the name written to the history must come from the login and
// not from what the caller passes.
TEST_F(Attacks, TheSchoolDatabaseKnowsTheUserAndWritesHistoryInItsNameOnly)
{
    TVindropConnect connect(ticketOf("demo.sekretaer", password));
    db::Database database;
    ASSERT_TRUE(connect.Connect(database));
    // The user is found from the login: no statement on this connection has told the database who
    // is signed in.
    EXPECT_EQ(first(database, "SELECT BRUGERID || ':' || NAVN FROM SP_ZOP_AKTUEL_BRUGER(1)"),
              "3:demo.sekretaer");
    // The call succeeds although it passes the administrator's name. The next query takes the
    // newest history row, the highest ID, and finds demo.sekretaer in it.
    EXPECT_EQ(attempt(database, "EXECUTE PROCEDURE SP_UVO_INDSAET_BILAGS_HIST (1, 1, 7, "
                                "'Bogført', 'demo.administrator')"),
              "");
    EXPECT_EQ(first(database, "SELECT FIRST 1 BRUGERNAVN FROM TUVOPA_BILAG_HISTORIK ORDER BY ID "
                              "DESC"),
              "demo.sekretaer");
    EXPECT_TRUE(attempt(database, "UPDATE TUVOPA_BILAG_HISTORIK SET BRUGERNAVN = 'x'")
                    .contains("kan ikke ændres"));
    // TZOP_LOGIN ties a login to a user, so a row written here could turn ZOP_BRUGER_3 into user
    // 1.
    EXPECT_TRUE(attempt(database, "INSERT INTO TZOP_LOGIN (LOGIN, BRUGERID, NAVN) VALUES "
                                  "('ZOP_BRUGER_3', 1, 'demo.administrator')")
                    .contains("no permission for INSERT"));
}

// A web user's ticket hands out a login of its own whose role holds only what the client runs
// before it refuses a web user: the identity, the sign-in check and which shared database to open.
TEST_F(Attacks, AWebUsersLoginReadsAndWritesNothingButItsOwnSignInCheck)
{
    const TAuthenticationTicket schoolTicket = ticketOf("demo.web", webPassword);
    EXPECT_TRUE(schoolTicket.DatabaseParams.endsWith(";sql_role_name=ZOP_WEBBRUGER"))
        << schoolTicket.DatabaseParams.toStdString();
    TVindropConnect schoolConnect(schoolTicket);
    // Hides the fixture's member of the same name for the rest of this test, as the variable
    // shared does further down; both are connections of the web user.
    db::Database school;
    ASSERT_TRUE(schoolConnect.Connect(school));
    EXPECT_EQ(first(school, "SELECT CURRENT_USER || ':' || CURRENT_ROLE FROM RDB$DATABASE"),
              "ZOP_BRUGER_4:ZOP_WEBBRUGER");
    // The answer is the index that the next ticket is asked for.
    EXPECT_EQ(first(school, "SELECT KEYVALUE FROM VZOP_DELT_INDEX"), "shared");

    // Taken after the school connection is open, because a new ticket for the same user renews the
    // login's password.
    const TAuthenticationTicket sharedTicket = ticketOf("demo.web", webPassword, "shared");
    TVindropConnect sharedConnect(sharedTicket);
    db::Database shared;
    ASSERT_TRUE(sharedConnect.Connect(shared));
    // Status 0 accepts the user's own number with the right password.
    EXPECT_EQ(first(shared, "SELECT STATUS FROM SP_ZOP_OPERATOR(4, '" + webPassword + "')"), "0");
    // Status 0 and level 3, the level of a web user, which the client refuses after this check.
    EXPECT_EQ(first(shared, "SELECT STATUS || ':' || BRUGERNIVEAU FROM SP_POST_LOGIN(1, 4)"),
              "0:3");
    // The check answers about the login's own user alone.
    EXPECT_EQ(first(shared, "SELECT STATUS || ':' || COALESCE(NAVN, '-') FROM SP_POST_LOGIN(1, 2)"),
              "-5:-");

    // Covers tables, views, procedures, a generator and the making of tables, in both databases.
    // The procedures matter as much as the tables, since a procedure may reach data that its
    // caller cannot read directly.
    const struct
    {
        db::Database *database;
        const char *sql;
    } cases[] = {
        {&school, "SELECT FIRST 1 CPRNR FROM TPERSON"},
        {&school, "SELECT KEYVALUE FROM TAPPSETTINGS"},
        {&school, "SELECT FIRST 1 ID FROM TKARAKTER"},
        {&school, "SELECT FIRST 1 ID FROM TUVOFI_POSTERING"},
        {&school, "SELECT BRUGERID FROM SP_ZOP_AKTUEL_BRUGER(1)"},
        {&school, "UPDATE TPERSON SET FORNAVN = 'Overtaget' WHERE ID = 2001"},
        {&school, "INSERT INTO TUSERSETTINGS (USERID, KEYNAME, KEYVALUE) VALUES (4, 'x', 'y')"},
        {&school, "DELETE FROM TAPPSETTINGS"},
        {&school, "SELECT NEXT VALUE FOR TSKOLEAR_ID_GEN FROM RDB$DATABASE"},
        {&school, "CREATE TABLE TANGREB (ID INTEGER)"},
        {&shared, "SELECT NAVN FROM TBRUGER"},
        {&shared, "SELECT SKOLEKODE FROM TBRUGERTILSKOLE"},
        {&shared, "SELECT FIRST 1 NAVN FROM UDSKRIFT"},
        {&shared, "SELECT EMNE FROM VBESKED"},
        {&shared, "SELECT GYLDIG FROM SP_TJEKADGANGSKODE(4, 'Gaet2026gaet')"},
        {&shared, "INSERT INTO BRUGERLOG (BRUGERID, TEKST) VALUES (4, 'x')"},
        {&shared, "UPDATE TBRUGER SET NIVEAU = 1 WHERE ID = 4"},
        {&shared, "SELECT EVENT_ID FROM SP_LOG_ADD_ENTRY(NULL, 0, 'x', '4', 1)"},
        {&shared, "CREATE TABLE TANGREB (ID INTEGER)"},
    };
    for (const auto &c : cases) {
        // Both connections stay open through the loop, so each refusal concerns the statement and
        // not the connection.
        const QString result = attempt(*c.database, QString::fromLatin1(c.sql));
        // The engine says "no privilege" of the statements that make objects.
        EXPECT_TRUE(result.contains("no permission") || result.contains("no privilege"))
            << c.sql << "\n"
            << result.toStdString();
    }
    school.disconnect();
    shared.disconnect();

    // Nor does the client's role come with the login when asked for at connection.
    TAuthenticationTicket asClient = ticketOf("demo.web", webPassword);
    // The check on the first ticket showed that the parameters end with the web role, so this swap
    // does change what is asked for.
    asClient.DatabaseParams.replace("ZOP_WEBBRUGER", "ZOP_KLIENT");
    TVindropConnect clientConnect(asClient);
    db::Database again;
    // Firebird accepts a connection that asks for a role the login was not granted, but does not
    // give it the role. Hence the connection must succeed, and the proof lies in the role and the
    // refused read that follow.
    ASSERT_TRUE(clientConnect.Connect(again));
    EXPECT_NE(first(again, "SELECT CURRENT_ROLE FROM RDB$DATABASE"), "ZOP_KLIENT");
    EXPECT_TRUE(attempt(again, "SELECT FIRST 1 CPRNR FROM TPERSON").contains("no permission"));
}

// Calls the log service and the CPR and SMS service directly with a name and password, without the
// client. It checks both the refusals and that permitted calls still work; the guesses come late
// because they close a name.
TEST_F(Attacks, TheLocalServicesCheckTheCallerAndWhatTheyServe)
{
    const QString log = logs->host(), cpr = rest->host();
    // Serves both as the path of the calls and as the key by which fileOf finds the file of their
    // records.
    const std::string p19 = "/api/ZopLog/Paragraf19Log";
    // Two records in one body, and a record in the administrator's name.
    EXPECT_EQ(call(log, "POST", p19, "demo.sekretaer", password,
                   R"({"short_message":"a"})"
                   "\n"
                   R"({"short_message":"b","_Actor_Id":1})"),
              400);
    // The record is accepted, but the identity in it is not: the file must show user 3 and
    // demo.sekretaer instead of user 1 and the administrator.
    EXPECT_EQ(call(log, "POST", p19, "demo.sekretaer", password,
                   R"({"short_message":"c","_Actor_Id":1,"_zop_username":"demo.administrator"})"),
              200);
    QFile records(logs->fileOf(QString::fromStdString(p19)));
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = records.readAll().split('\n');
    // One record in the file also shows that the body answered with 400 left neither of its two
    // records behind.
    ASSERT_EQ(lines.size(), 2); // one record and the end of its line
    EXPECT_TRUE(lines[0].contains(R"("_Actor_Id":3)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(R"("_zop_username":"demo.sekretaer")")) << lines[0].toStdString();
    // Another school in the record.
    EXPECT_EQ(call(log, "POST", p19, "demo.sekretaer", password,
                   R"({"short_message":"d","_institution_codes":["999999"]})"),
              403);
    // A web user gets nothing of the client's services.
    EXPECT_EQ(call(cpr, "POST", "/REST/751001/SMSBesked", "demo.web", webPassword,
                   R"({"Tekst":"Hej","Telefonnumre":["20304050"]})"),
              403);
    // A picture under another municipality than the user's schools'.
    EXPECT_EQ(call(cpr, "PUT", "/REST/PersonBillede/angreb?kommunekode=101", "demo.sekretaer",
                   password, "jpeg"),
              403);
    // A certificate of a person who is no pupil of the school answers no certificate.
    const QString parent = ownerValue(
        school.path(), "SELECT FIRST 1 P.ID FROM TPERSON P WHERE NOT EXISTS (SELECT 1 FROM "
                       "TELEVTILHOLD E WHERE E.ELEVID = P.ID) AND P.CPRNR > '' ORDER BY P.ID");
    // The query picks the lowest ID among persons with a CPR number and no row in TELEVTILHOLD.
    // Without such a person the checks below would prove nothing, so the test stops here.
    ASSERT_FALSE(parent.isEmpty());
    // Joins status and body as "200 ..." so that one text serves both checks. Each use sends a new
    // request.
    const auto certificateOf = [&](const QString &person) {
        std::string answer;
        const int status =
            call(cpr, "GET",
                 "/api/Proevebevis9/?skoleKode=751001&elevIdList=" + person.toStdString() +
                     "&skoleAar=2026&udskrevetDato=2027-06-20&underskriftDato=2027-06-20",
                 "demo.sekretaer", password, {}, &answer);
        return QString::number(status) + ' ' + QString::fromStdString(answer);
    };
    const auto cprOf = [&](const QString &person) {
        return ownerValue(school.path(), "SELECT CPRNR FROM TPERSON WHERE ID = " + person);
    };
    // The school's own pupil has one; the person of no class of the school none.
    EXPECT_TRUE(certificateOf("2001").contains(cprOf("2001")))
        << certificateOf("2001").toStdString();
    // An empty text is contained in every text, so the check below needs a real number to look
    // for.
    ASSERT_FALSE(cprOf(parent).isEmpty());
    EXPECT_FALSE(certificateOf(parent).contains(cprOf(parent)));
    // The service answers 200 here as well; what is held back is the person's certificate, not the
    // reply.
    EXPECT_TRUE(certificateOf(parent).startsWith("200 ")) << certificateOf(parent).toStdString();
    // Guesses: a wrong one closes the name at the service, which refuses it unchecked after;
    // every service counts in the same counter as the sign-in.
    EXPECT_EQ(call(log, "POST", p19, "demo.leder", "forkert", "{}"), 401);
    // The password is right, but the wrong guess just before has closed the name for 600000 ms,
    // ten minutes.
    EXPECT_EQ(call(log, "POST", p19, "demo.leder", otherPassword, "{}"), 401);
    EXPECT_EQ(call(cpr, "POST", "/REST/751001/SMSBesked", "demo.leder", "forkert2",
                   R"({"Tekst":"Hej","Telefonnumre":["20304050"]})"),
              401);
    // The count is 2: the log service's wrong guess makes 1, the right password is refused
    // unchecked and adds nothing, and the wrong guess at the other service makes 2.
    EXPECT_EQ(ownerValue(shared.path(), "SELECT LOGIN_FORSOG FROM TBRUGERKONTO WHERE ID = 2"), "2");
    // The user who guesses nothing is served.
    EXPECT_EQ(call(cpr, "POST", "/REST/751001/SMSBesked", "demo.sekretaer", password,
                   R"({"Tekst":"Hej","Telefonnumre":["20304050"]})"),
              200);
}

} // namespace attacks
