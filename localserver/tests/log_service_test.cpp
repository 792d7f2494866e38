/*
 * Runs the log service over real HTTPS in a temporary folder, sends it requests as the client
 * would, and compares both the status codes and the exact bytes left on disk. Most record tests go
 * through one helper that owns the folder, starts the service and posts to it; the team lookup
 * builds its service by hand because it needs an extra folder filled first. Without a users
 * database a complete set of identity headers is enough, while with one the record is also checked
 * and rewritten for the caller.
 */
#include "core/db/db_helper.h"
#include "core/net/https_client.h"
#include "localserver/local_config.h"
#include "localserver/log_service.h"
#include "localserver/schema_tool.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

struct RunningLogService
{
    // Declared before the service, so it is destroyed after it and the folder outlives the running
    // service.
    tests::TempDir dir;
    std::unique_ptr<local::LogService> service;

    // Without an argument no users database is configured, and post()'s default identity is then
    // accepted with no account behind it.
    explicit RunningLogService(const QString &usersDatabase = {})
    {
        local::LogServiceSettings s;
        s.folder = dir.file("records");
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        s.usersDatabase = usersDatabase;
        s.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
        service = std::make_unique<local::LogService>(s);
        // Started here, so a test can post as soon as the object exists. No test writes cert.pem,
        // yet post() needs it as its CA file.
        service->start();
    }

    // As the client posts, with its identity headers, unless asked to leave them out.
    int post(const QString &path, const QByteArray &body,
             const QStringList &identity = {"X-Vindrop-IdentityType: "
                                            "ZopBrugerIdentity",
                                            "X-Vindrop-User: mette", "X-Vindrop-Password: kode"})
    {
        THTTPS client;
        client.SetCaFile(service->settings().certificateFile);
        // This assignment sends exactly the given list; an empty list means a request with no
        // identity at all.
        client.ExtraHeaders() = identity;
        THTMLResponse response;
        client.RequestBody() = body;
        client.SetContentKind(0);
        client.PostResponse("https://" + service->host() + path, response);
        // A refusal comes back as a status such as 401 or 404, so callers compare numbers and
        // catch nothing.
        return response.StatusCode;
    }
};

} // namespace

TEST(LogService, AppendsEachRecordAsOneLineOfItsPathsFile)
{
    RunningLogService log;
    // The stored form of the first post below: whitespace gone and keys sorted, so "level" comes
    // before "short_message" although it was sent after it.
    const QByteArray first = R"({"level":6,"short_message":"Å"})";
    const QByteArray second = R"({"short_message":"b"})";
    EXPECT_EQ(log.post("/api/ZopLog/AuditLog", "{\n  \"short_message\": \"Å\",\n  \"level\": 6\n}"),
              200);
    EXPECT_EQ(log.post("/api/ZopLog/AuditLog", second), 200);
    EXPECT_EQ(log.post("/api/Log/Paragraf19Log", second), 200);
    EXPECT_EQ(log.post("/api/ZopLog/Andet", second), 404);
    // One body is one record: no second one after it, and nothing but an object.
    for (const QByteArray &bad :
         {second + '\n' + second, QByteArray("[1]"), QByteArray("ikke json")})
        EXPECT_EQ(log.post("/api/ZopLog/AuditLog", bad), 400) << bad.toStdString();
    // Nobody, or half an identity, writes nothing.
    const QStringList unidentified[] = {
        {},
        {"X-Vindrop-IdentityType: ZopBrugerIdentity", "X-Vindrop-User: mette"},
        {"X-Vindrop-IdentityType: Anden", "X-Vindrop-User: mette", "X-Vindrop-Password: kode"},
    };
    // The body is a valid object each time, so the 401 can only come from the headers: none, no
    // password, or an unknown identity type.
    for (const QStringList &headers : unidentified)
        EXPECT_EQ(log.post("/api/ZopLog/AuditLog", "{}", headers), 401)
            << headers.join(", ").toStdString();

    // The exact comparison also shows that none of the refused posts above left a line behind.
    EXPECT_EQ(tests::fileBytes(log.service->fileOf("/api/ZopLog/AuditLog")),
              first + '\n' + second + '\n');
    // The name is the path without "/api/", with the remaining slash turned into a dash.
    EXPECT_EQ(log.service->fileOf("/api/ZopLog/AuditLog"),
              log.dir.file("records/ZopLog-AuditLog.jsonl"));
    EXPECT_EQ(tests::fileBytes(log.dir.file("records/Log-Paragraf19Log.jsonl")), second + '\n');
    // One file for each path that accepted a record; the 404 path created none.
    EXPECT_EQ(QDir(log.dir.file("records")).entryList(QDir::Files).size(), 2);
    // Qt may also report the current user's rights in the User bits, so these are masked out. Any
    // group or other bit left over fails the comparison.
    EXPECT_EQ(QFile::permissions(log.dir.file("records/Log-Paragraf19Log.jsonl")) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(LogService, SettingsFromTheConfig)
{
    tests::TempDir dir;
    // Both spellings of an argument are covered: a dot with "=", and a slash with the value as the
    // next argument.
    const auto s = local::LogServiceSettings::fromConfig(local::LocalConfig::fromArguments(
        {"--folder", dir.path(), "--log.port=9444", "--log/folder", dir.file("logs")}));
    EXPECT_EQ(s.port, 9444);
    EXPECT_EQ(s.folder, dir.file("logs"));
    EXPECT_EQ(s.certificateFile, QDir(dir.path()).filePath("ticket-cert.pem"));
    // With the folder alone, the port falls back to 8444 and the other paths are derived from that
    // folder.
    const auto defaults = local::LogServiceSettings::fromConfig(
        local::LocalConfig::fromArguments({"--folder", dir.path()}));
    EXPECT_EQ(defaults.port, 8444);
    EXPECT_EQ(defaults.folder, QDir(dir.path()).filePath("log"));
    EXPECT_EQ(defaults.ploviFolder, QDir(dir.path()).filePath("rest/plovi"));
}

// In the local run the API host is the log service, so it answers the planning system's teams.
TEST(LogService, AnswersThePlanningSystemsTeamsFromItsFolder)
{
    tests::TempDir dir;
    local::LogServiceSettings s;
    s.folder = dir.file("records");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    s.ploviFolder = dir.file("plovi");
    // QFile creates no missing folders, so this must come before the open.
    QDir().mkpath(s.ploviFolder);
    QFile file(dir.file("plovi/751001.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"Id":1,"Betegnelse":"0.a","Trin":0,"ErHold":0}])");
    // Closing flushes the buffered text, so the service finds the whole file when it is asked.
    file.close();
    local::LogService service(s);
    service.start();
    auto get = [&](const QString &path, bool identity = true) {
        THTTPS client;
        client.SetCaFile(s.certificateFile);
        // No space after the colon here, unlike in post(); the service has to accept both forms.
        if (identity)
            client.ExtraHeaders() << "X-Vindrop-IdentityType:ZopBrugerIdentity"
                                  << "X-Vindrop-User:anne"
                                  << "X-Vindrop-Password:x";
        THTMLResponse response;
        client.GetResponse("https://" + service.host() + path, response);
        return response;
    };
    EXPECT_EQ(get("/REST/751001/PloviHold/?arbejdsdato=2026-12-01").Body,
              R"([{"Id":1,"Betegnelse":"0.a","Trin":0,"ErHold":0}])");
    // A school without a file gets an empty list, not an error.
    EXPECT_EQ(get("/REST/751002/PloviHold/?arbejdsdato=2026-12-01").Body, "[]");
    // This school has a file, so the 400 is due to the date alone.
    EXPECT_EQ(get("/REST/751001/PloviHold/?arbejdsdato=x").StatusCode, 400);
    EXPECT_EQ(get("/REST/751001/PloviHold/?arbejdsdato=2026-12-01", false).StatusCode, 401);
}

// With the users of the shared database a record is the caller's: its user is set to the one who
// posts it, and it names only schools of the caller's unit.
TEST(LogService, ARecordIsBoundToItsCaller)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    // The stored code matches the password "kode" that post() sends by default, so mette is
    // recognised as user 5.
    shared.exec(QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                               "VALUES (5, 417, 'mette', '%1', 2)")
                    .arg(SelfKeyedRc4("kode")));
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (5, 280)");
    RunningLogService log(shared.path());
    // The record claims user 1 and ADMIN; the stored line below has 5 and mette instead.
    EXPECT_EQ(log.post("/api/ZopLog/Paragraf19Log",
                       R"({"_Actor_Id":1,"_zop_username":"ADMIN","_institution_codes":["280"]})"),
              200);
    // The replaced value keeps its JSON type: the text "1" becomes "5" and the number 1 becomes 5.
    EXPECT_EQ(log.post("/api/Log/AuditLog", R"({"actor_id":"1","OperatorBrugerId":1})"), 200);
    // The actor is right and 280 is the caller's school, but 281 is not, and one such code refuses
    // the whole record.
    EXPECT_EQ(log.post("/api/ZopLog/Paragraf19Log",
                       R"({"_Actor_Id":5,"_institution_codes":["280","281"]})"),
              403);
    EXPECT_EQ(tests::fileBytes(log.service->fileOf("/api/ZopLog/Paragraf19Log")),
              QByteArray(R"({"_Actor_Id":5,"_institution_codes":["280"],"_zop_username":"mette"})"
                         "\n"));
    EXPECT_EQ(tests::fileBytes(log.service->fileOf("/api/Log/AuditLog")),
              QByteArray(R"({"OperatorBrugerId":5,"actor_id":"5"})"
                         "\n"));
}
