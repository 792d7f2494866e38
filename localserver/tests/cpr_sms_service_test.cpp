/*
 * Starts the service inside the test process and calls it over HTTPS, checking status codes,
 * answers and what it records about the calls. Some tests run it without a users database, where a
 * caller only has to present identity headers; others give it one, and then the password, the
 * user's level and the schools of the unit decide the answer. The generator of fictitious numbers
 * is called directly, with no service running. Each service gets a temporary folder of its own,
 * which must outlive it.
 */
#include "core/db/db_helper.h"
#include "core/net/https_client.h"
#include "localserver/cpr_sms_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"
#include "util/cpr_number.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <tuple>

namespace {

// A running service without a users database, so the callers' names and passwords are not looked
// up.
struct RunningRestService
{
    // Declared before the service so that it is destroyed after it: the record file and the
    // certificate lie in this folder.
    tests::TempDir dir;
    std::unique_ptr<local::CprSmsService> service;

    RunningRestService()
    {
        // The users database is left unset, which is why "anne" with the password "x" is accepted
        // although no such user has been created.
        local::CprSmsServiceSettings s;
        s.folder = dir.file("rest");
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        service = std::make_unique<local::CprSmsService>(s);
        service->start();
    }

    // Returns the status code alone. With identity false the three identity headers are left out
    // together, which the service answers with 401.
    int post(const QString &path, const QByteArray &body, bool identity = true)
    {
        THTTPS client;
        // The service's own certificate is the one the client trusts, so the connection can be
        // verified without a public authority. The service must have been started first.
        client.SetCaFile(service->settings().certificateFile);
        if (identity)
            client.ExtraHeaders() << "X-Vindrop-IdentityType:ZopBrugerIdentity"
                                  << "X-Vindrop-User:anne"
                                  << "X-Vindrop-Password:x";
        THTMLResponse response;
        client.RequestBody() = body;
        client.SetContentKind(0);
        client.PostResponse("https://" + service->host() + path, response);
        return response.StatusCode;
    }

    // Returns the whole response, since the callers compare the body as well as the status.
    THTMLResponse get(const QString &path, bool identity = true)
    {
        THTTPS client;
        client.SetCaFile(service->settings().certificateFile);
        if (identity)
            client.ExtraHeaders() << "X-Vindrop-IdentityType:ZopBrugerIdentity"
                                  << "X-Vindrop-User:anne"
                                  << "X-Vindrop-Password:x";
        THTMLResponse response;
        client.GetResponse("https://" + service->host() + path, response);
        return response;
    }
};

TEST(CprSmsService, AnswersWellFormedRequestsAndRecordsEveryOne)
{
    RunningRestService rest;
    // Most of the pairs differ in one detail. A phone number must be a JSON string, so [20304050]
    // gives 400. The school in the path must match the one in the body, so /281/ with
    // institutionskode 280 gives 400. A CPR number needs ten digits: "030415123" has nine and is
    // refused, while 140313-4020 passes in TprUpdate with its hyphen. The field laerere may be
    // missing, but "ja" is not a value it takes.
    const struct
    {
        QString path;
        QByteArray body;
        bool identity;
        int expected;
    } cases[] = {
        {"/REST/280/SMSBesked", R"({"Tekst":"Hej","Telefonnumre":["20304050"]})", true, 200},
        {"/REST/280/SMSBesked", R"({"Tekst":"Hej","Telefonnumre":[20304050]})", true, 400},
        {"/REST/280/SMSBesked", R"({"Tekst":"Hej","Telefonnumre":[]})", false, 401},
        {"/280/CprDirekte", R"({"cprnr":"0304151235","institutionskode":280})", true, 200},
        {"/281/CprDirekte", R"({"cprnr":"0304151235","institutionskode":280})", true, 400},
        {"/280/CprDirekte", R"({"cprnr":"030415123","institutionskode":280})", true, 400},
        {"/280/CprDirekte", "ikke json", true, 400},
        {"/REST/280/TprUpdate/?cprnr=140313-4020", "", true, 200},
        {"/REST/280/TprUpdate/?cprnr=14031340", "", true, 400},
        {"/REST/280/TprUpdate/?cprnr=1403134020", "", false, 401},
        {"/REST/280/PersonBilledeEksport", "skolekode=280&laerere=1", true, 200},
        {"/REST/280/PersonBilledeEksport", "skolekode=280", true, 200},
        {"/REST/280/PersonBilledeEksport", "skolekode=281", true, 400},
        {"/REST/280/PersonBilledeEksport", "skolekode=280&laerere=ja", true, 400},
        {"/REST/280/PersonBilledeEksport", "skolekode=280", false, 401},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rest.post(c.path, c.body, c.identity), c.expected) << c.body.toStdString();
    // The calls were made one after another, so the first record belongs to the first case.
    const auto received = rest.service->received();
    // All fifteen calls are expected, those answered with 400 and 401 included. It is an ASSERT
    // because the next lines index into the list.
    ASSERT_EQ(received.size(), std::size(cases));
    EXPECT_EQ(received[0].user, "anne");
    EXPECT_EQ(received[0].body, cases[0].body);
    // The service is still running, so the records must already be on disk and not wait for it to
    // stop. There is one line for each call, hence fifteen line breaks.
    QFile file(rest.service->recordFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), qsizetype(std::size(cases)));
}

// With the users of the shared database the caller must be one, and a call about a school is
// answered only for the schools of the caller's own unit.
TEST(CprSmsService, AnswersOnlyAboutTheSchoolsOfTheCallersUnit)
{
    // The folder and the database are declared before the service and therefore outlive it.
    tests::TempDir dir;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    // The stored code is made from the same "x" that the cases below send as the right password.
    shared.exec(
        QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) VALUES "
                       "(1, 417, 'anne', '%1', 2)")
            .arg(SelfKeyedRc4("x")));
    // Users 2 and 3 never call the service. They are here to tie schools to units: bo shares unit
    // 417 with anne, and cai is in unit 500.
    shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (2, 417, 'bo', 2)");
    shared.exec("INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (3, 500, 'cai', 2)");
    // A school of another user of anne's unit is her unit's too.
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (2, 280)");
    // This makes 281 a school of unit 500 only, so anne must be answered with 403 for it.
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (3, 281)");
    local::CprSmsServiceSettings s;
    s.folder = dir.file("rest");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    // With this set the service checks the caller against the users in the database, which it
    // reads under the services' login.
    s.usersDatabase = shared.path();
    s.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
    // The wrong passwords below close no name: the back-off has a test of its own.
    s.failureDelayMs = 0;
    local::CprSmsService service(s);
    service.start();

    // A wrong password gives 401 and a school of another unit 403. A picture can be asked for with
    // a kommunekode and no school, or with a skolekode, which is then checked like the others;
    // with neither the call gives 400. The id may hold an encoded plus sign, but one that decodes
    // to ../../x is refused with 400.
    const struct
    {
        QString password, method, path;
        int expected;
    } cases[] = {
        {"x", "POST", "/REST/280/SMSBesked", 200},
        {"x", "POST", "/REST/281/SMSBesked", 403},
        {"x", "POST", "/REST/281/TprUpdate/?cprnr=1403134020", 403},
        {"x", "GET",
         "/personnummer/GetFiktivDanskPersonNummer?skoleKode=280&fodselsdag=2015-03-04&kon=1", 200},
        {"x", "GET",
         "/personnummer/GetFiktivDanskPersonNummer?skoleKode=281&fodselsdag=2015-03-04&kon=1", 403},
        {"forkert", "POST", "/REST/280/SMSBesked", 401},
        {"x", "GET", "/REST/PersonBillede/ab%2Bc_d?billedeSize=Large&kommunekode=751", 200},
        {"x", "GET", "/REST/PersonBillede/ab%2Bc_d?skolekode=280", 200},
        {"x", "GET", "/REST/PersonBillede/ab%2Bc_d?skolekode=281", 403},
        {"x", "GET", "/REST/PersonBillede/ab%2Bc_d", 400},
        {"x", "GET", "/REST/PersonBillede/..%2F..%2Fx?kommunekode=751", 400},
        {"forkert", "GET", "/REST/PersonBillede/ab?kommunekode=751", 401},
    };
    for (const auto &c : cases) {
        // A new client for each case, because the headers are appended and would otherwise pile up
        // from one case to the next.
        THTTPS client;
        client.SetCaFile(s.certificateFile);
        client.ExtraHeaders() << "X-Vindrop-IdentityType:ZopBrugerIdentity"
                              << "X-Vindrop-User:anne"
                              << "X-Vindrop-Password:" + c.password;
        THTMLResponse response;
        const QString url = "https://" + service.host() + c.path;
        if (c.method == "GET") {
            client.GetResponse(url, response);
        } else {
            // Every POST sends the same SMS body. That is enough for the TprUpdate case too, which
            // is expected to stop at the school.
            client.RequestBody() = R"({"Tekst":"Hej","Telefonnumre":["20304050"]})";
            client.SetContentKind(0);
            client.PostResponse(url, response);
        }
        EXPECT_EQ(response.StatusCode, c.expected) << c.path.toStdString();
    }
    // The records hold CPR numbers: the owner's alone.
    EXPECT_EQ(QFile::permissions(service.recordFile()) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(CprSmsService, PlanningTeamsComeFromTheSchoolsFileAndOthersHaveNone)
{
    RunningRestService rest;
    const QByteArray teams = R"([{"Id":7,"Betegnelse":"3.a","Trin":3,"ErHold":0}])";
    // The folder is made here because QFile does not create missing directories, and the ASSERT
    // stops the test before it goes on without the file.
    ASSERT_TRUE(QDir().mkpath(rest.service->ploviFolder()));
    QFile file(QDir(rest.service->ploviFolder()).filePath("280.json"));
    // The file is written after the service has started, so the service has to look for it when a
    // request comes in.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(teams);
    // Closing flushes the content, so the first request finds the whole file.
    file.close();
    // School 281 has no file and gets an empty list with 200, not an error. The date must be in
    // the form 2026-12-01; 1.12.2026 gives 400.
    const struct
    {
        QString path;
        bool identity;
        int status;
        QByteArray body;
    } cases[] = {
        {"/REST/280/PloviHold/?arbejdsdato=2026-12-01", true, 200, teams},
        {"/REST/281/PloviHold/?arbejdsdato=2026-12-01", true, 200, "[]"},
        {"/REST/280/PloviHold/?arbejdsdato=1.12.2026", true, 400, {}},
        {"/REST/280/PloviHold/?arbejdsdato=2026-12-01", false, 401, {}},
    };
    for (const auto &c : cases) {
        const THTMLResponse response = rest.get(c.path, c.identity);
        EXPECT_EQ(response.StatusCode, c.status) << c.path.toStdString();
        // The body is compared only when the call succeeds, and then byte for byte with what was
        // written to the file.
        if (c.status == 200) {
            EXPECT_EQ(response.Body, c.body) << c.path.toStdString();
        }
    }
    const auto received = rest.service->received();
    ASSERT_EQ(received.size(), std::size(cases));
    // The path is recorded together with its query string.
    EXPECT_EQ(received[0].path, "/REST/280/PloviHold/?arbejdsdato=2026-12-01");
}

TEST(CprSmsService, KmdPupilDataComesFromTheFixturesAndOthersAreUnknown)
{
    RunningRestService rest;
    // A well-formed number that is unknown still gives 200, with StatusKode 1 in the body. One
    // with a hyphen gives 400 here, unlike in TprUpdate. The test writes no pupil data of its own.
    const struct
    {
        QString path;
        bool identity;
        int status;
        QByteArray contains;
    } cases[] = {
        {"/elevdata/GetKmdElevdata/0104134009", true, 200, R"("Klassebetegnelse": "4.A")"},
        {"/elevdata/GetKmdElevdata/0101010101", true, 200, R"("StatusKode":1)"},
        {"/elevdata/GetKmdElevdata/010101-0101", true, 400, {}},
        {"/elevdata/GetKmdElevdata/..%2F..%2Fetc", true, 404, {}}, // no such path
        {"/elevdata/GetKmdElevdata/0104134009", false, 401, {}},
    };
    for (const auto &c : cases) {
        const THTMLResponse response = rest.get(c.path, c.identity);
        EXPECT_EQ(response.StatusCode, c.status) << c.path.toStdString();
        // An empty QByteArray is contained in every other, so the cases with {} check the status
        // alone.
        EXPECT_TRUE(response.Body.contains(c.contains)) << response.Body.toStdString();
    }
}

TEST(CprSmsService, FictitiousNumbersFitTheDateAndGender)
{
    // The dates spread over three centuries, because a CPR number has only two digits for the year
    // and the century must be read from its other digits.
    const struct
    {
        QDate date;
        int kon;
    } cases[] = {{QDate(2015, 3, 4), 1},
                 {QDate(2015, 3, 4), 2},
                 {QDate(1965, 12, 31), 2},
                 {QDate(2040, 6, 1), 1},
                 {QDate(1890, 2, 28), 2}};
    for (const auto &c : cases) {
        // The last argument holds the numbers already taken, here none.
        const QString number = local::CprSmsService::MakeFictitiousNumber(c.date, c.kon, {});
        // An ASSERT, since an empty result would make the back() below invalid.
        ASSERT_TRUE(TPersonNummerHelper::IsValid(number)) << number.toStdString();
        EXPECT_EQ(TPersonNummerHelper::BirthDate(number, false), c.date);
        // The last digit is odd for kon 2 and even for kon 1: a number ending in 7 leaves 1 and
        // fits kon 2, one ending in 4 leaves 0 and fits kon 1.
        EXPECT_EQ((number.back().unicode() - u'0') % 2, c.kon == 2 ? 1 : 0);
        // Handing the number back as taken must lead to another one for the same date and kon.
        EXPECT_NE(local::CprSmsService::MakeFictitiousNumber(c.date, c.kon, {number}), number);
    }
    // No number can be made for a date in 1700, and the result is an empty string instead of an
    // error.
    EXPECT_EQ(local::CprSmsService::MakeFictitiousNumber(QDate(1700, 1, 1), 1, {}), QString());
}

} // namespace

// A wrong password closes the name as the ticket service does: attempts at it are refused at once,
// unchecked and uncounted, while every other user is served. A web user is served nothing.
TEST(CprSmsService, AWrongPasswordClosesTheNameAndWebUsersAreRefused)
{
    tests::TempDir dir;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    // The three share password, unit and school and differ only in level, so the 403 for "web" at
    // the end comes from its level 3.
    for (const auto &[id, name, level] :
         {std::tuple{1, "anne", 2}, std::tuple{2, "bo", 2}, std::tuple{3, "web", 3}}) {
        // A call to arg fills the lowest markers left, so the order counts: the id goes into %1,
        // the name and the code into %2 and %3, and the level into %4.
        shared.exec(QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                                   "VALUES (%1, 417, '%2', '%3', %4)")
                        .arg(id)
                        .arg(QLatin1String(name), SelfKeyedRc4("x"))
                        .arg(level));
        shared.exec(QStringLiteral("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) "
                                   "VALUES (%1, 280)")
                        .arg(id));
    }
    local::CprSmsServiceSettings s;
    s.folder = dir.file("rest");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    s.usersDatabase = shared.path();
    s.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
    // Longer than the test runs.
    s.failureDelayMs = 600000;
    local::CprSmsService service(s);
    service.start();
    // Sends the same valid message to school 280 each time, so the status depends on the user and
    // the password alone.
    const auto post = [&](const QString &user, const QString &password) {
        THTTPS client;
        client.SetCaFile(s.certificateFile);
        client.ExtraHeaders() << "X-Vindrop-IdentityType:ZopBrugerIdentity"
                              << "X-Vindrop-User:" + user << "X-Vindrop-Password:" + password;
        client.RequestBody() = R"({"Tekst":"Hej","Telefonnumre":["20304050"]})";
        client.SetContentKind(0);
        THTMLResponse response;
        client.PostResponse("https://" + service.host() + "/REST/280/SMSBesked", response);
        return response.StatusCode;
    };
    // Gives the counters in the order of the ids, anne, bo and web, so "1,0,0" is one failure for
    // anne.
    const auto failures = [&shared] {
        return shared
            .scalar("SELECT LIST(LOGIN_FORSOG) FROM (SELECT * FROM TBRUGERKONTO ORDER BY ID)")
            .toString();
    };
    EXPECT_EQ(post("anne", "forkert"), 401);
    EXPECT_EQ(failures(), "1,0,0");
    // The password is right this time but the name is closed, so it is refused all the same.
    // Writing it as ANNE does not get round this, and the counter stays at 1 after five more
    // attempts.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(post("ANNE", "x"), 401);
    EXPECT_EQ(failures(), "1,0,0");
    // The same password works for bo while anne's name is still closed.
    EXPECT_EQ(post("bo", "x"), 200);
    EXPECT_EQ(post("web", "x"), 403);
}
