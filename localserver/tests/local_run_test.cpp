#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "localserver/local_config.h"
#include "localserver/local_run.h"
#include "localserver/schema_tool.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>

namespace {

TEST(LocalRun, DemoUsersGetNewPasswordsThatOnlyTheirOwnerCanRead)
{
    tests::TempDir dir;
    local::createSchemaDatabase(dir.file("school.fdb"), local::SchemaKind::School, true);
    local::createSchemaDatabase(dir.file("shared.fdb"), local::SchemaKind::Shared, true);
    const local::LocalRunFiles files = local::prepareLocalRun(dir.path());

    namespace fs = std::filesystem;
    for (const QString &secret : {files.passwordsFile, files.serverConfig}) {
        const fs::perms permissions = fs::status(secret.toStdString()).permissions();
        EXPECT_EQ(permissions & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << secret.toStdString();
    }

    // One line per demo user, by level, each password stored as its code.
    QFile list(files.passwordsFile);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    lines.removeFirst();
    ASSERT_GE(lines.size(), 4);
    db::Database shared;
    shared.setDatabaseName(dir.file("shared.fdb"));
    shared.setParams({"user_name=SYSDBA"});
    shared.connect();
    db::Transaction read(shared, db::Transaction::readParams);
    QStringList passwords;
    for (int level = 0; level < 4; ++level) {
        // The first user of each level; the levels come in order.
        QStringList parts;
        for (const QString &line : lines)
            if (line.startsWith(QString("%1: ").arg(level))) {
                parts = line.split(' ');
                break;
            }
        ASSERT_EQ(parts.size(), 3) << level;
        EXPECT_EQ(parts[0], QString("%1:").arg(level));
        db::Query q(shared, read, "SELECT HASHKODE FROM TBRUGERKONTO WHERE NAVN = :NAVN");
        q.setParam("NAVN", parts[1]);
        q.execQuery();
        EXPECT_EQ(q.fieldByName("HASHKODE").asString(), SelfKeyedRc4(parts[2]));
        EXPECT_GE(parts[2].size(), 12);
        passwords << parts[2];
    }
    passwords.removeDuplicates();
    EXPECT_EQ(passwords.size(), 4);

    // The client is pointed at the local services and trusts their certificate.
    QSettings client(files.clientConfigHome + "/Vindrop/Zop.conf", QSettings::IniFormat);
    QSettings server(files.serverConfig, QSettings::IniFormat);
    EXPECT_EQ(client.value("Endpoints/AuthTestHostDk").toString(),
              "127.0.0.1:" + server.value("ticket/port").toString());
    EXPECT_TRUE(QFile::exists(client.value("TRUSTEDCAFILE").toString()));
    // The web applications' test domain is the local login page below localhost.
    EXPECT_EQ(client.value("Endpoints/WebTestDomain").toString(),
              "localhost:" + server.value("web/port").toString());
    // The same listener serves the update server's help pages.
    EXPECT_EQ(client.value("Endpoints/UpdateSite").toString(),
              "https://localhost:" + server.value("web/port").toString());
    // Each service answers the host the client sends its calls to, on a port of this run.
    EXPECT_EQ(client.value("Endpoints/ApiTestHostDk").toString(),
              "127.0.0.1:" + server.value("log/port").toString());
    EXPECT_EQ(client.value("Endpoints/AppTestHostDk").toString(),
              "127.0.0.1:" + server.value("rest/port").toString());
    QSet<int> ports;
    for (const char *key :
         {"firebird/port", "relay/port", "ticket/port", "log/port", "rest/port", "web/port"})
        ports << server.value(key).toInt();
    EXPECT_EQ(ports.size(), 6);
    EXPECT_FALSE(ports.contains(0));
    // Every login has a password of its own; no database's parameters name the owner, as the
    // services work as their own login and the tickets hand out the users' own logins, whose
    // passwords no file keeps.
    const QString sysdba = server.value("firebird/password").toString();
    const QString servicesPassword = server.value("logins/services-password").toString();
    EXPECT_NE(sysdba, servicesPassword);
    EXPECT_FALSE(sysdba.isEmpty() || servicesPassword.isEmpty());
    EXPECT_FALSE(server.contains("logins/client-password"));
    EXPECT_FALSE(server.contains("logins/support-password"));
    for (const char *key :
         {"users/params", "school/params", "main/params", "index/shared/params"}) {
        EXPECT_FALSE(server.value(key).toString().contains(sysdba)) << key;
        EXPECT_FALSE(server.value(key).toString().contains("SYSDBA", Qt::CaseInsensitive)) << key;
    }
    const auto config = local::LocalConfig::fromArguments({"--config", files.serverConfig});
    EXPECT_EQ(local::servicesDatabaseParams(config, "users/params"),
              (QStringList{"user_name=ZOP_SERVICES", "password=" + servicesPassword,
                           "lc_ctype=ISO8859_1"}));

    // The sample payment files lie in the demo settings' payment import folder.
    db::Database school;
    school.setDatabaseName(dir.file("school.fdb"));
    school.setParams({"user_name=SYSDBA"});
    school.connect();
    db::Transaction schoolRead(school, db::Transaction::readParams);
    db::Query folder(school, schoolRead,
                     "SELECT INDB_IMPORTMAPPE FROM TUVOSYS_INDSTILLINGER WHERE REGNSKABS_ID = 1");
    folder.execQuery();
    EXPECT_EQ(QDir(folder.field(0).asString()), QDir(dir.file("Indbetalinger")));
    EXPECT_EQ(
        QDir(dir.file("Indbetalinger")).entryList(QDir::Files),
        (QStringList{"Bank-indbetalinger.dat", "Betalingsservice.txt", "FI-indbetalinger.txt"}));
}

TEST(LocalRun, TheDemoSchoolHasTheCurrentSchoolYear)
{
    tests::TempDir dir;
    local::createSchemaDatabase(dir.file("school.fdb"), local::SchemaKind::School, true);
    db::Database school;
    school.setDatabaseName(dir.file("school.fdb"));
    school.setParams({"user_name=SYSDBA"});
    school.connect();
    db::Transaction read(school, db::Transaction::readParams);
    db::Query q(school, read, "SELECT COUNT(*) FROM TSKOLEAR WHERE SKOLEID = 1 AND SKOLEAR = :AAR");
    q.setParam("AAR", SchoolYearOf(QDate::currentDate()));
    q.execQuery();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

} // namespace
