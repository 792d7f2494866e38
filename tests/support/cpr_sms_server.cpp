/*
 * Sets up the CPR and SMS service for one test and points the client's global state at it.
 * Construction fills in settings from files in a temporary folder, optionally seeds a user
 * database, starts the service, and then publishes certificate, host, login and school.
 * Destruction stops the service and empties RESTParams() and Bruger(); because these are shared by
 * the process, instances must not overlap.
 */
#include "tests/support/cpr_sms_server.h"

#include "core/db/db_helper.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "tests/support/test_database.h"

namespace tests {

CprSmsServer::CprSmsServer(bool withUsers)
    : CprSmsServer(withUsers, {})
{}

CprSmsServer::CprSmsServer(bool withUsers,
                           const std::function<void(local::CprSmsServiceSettings &)> &adjust)
{
    local::CprSmsServiceSettings s;
    s.folder = dir.file("rest");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    if (withUsers) {
        users = std::make_unique<TestDatabase>(local::SchemaKind::Shared);
        users->exec(
            QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV) "
                           "VALUES (1, 4711, 'anne', '%1', 1, 1)")
                .arg(SelfKeyedRc4(Password())));
        // The service answers only about the schools of the caller's unit.
        users->exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (1, 280)");
        s.usersDatabase = users->path();
        s.usersDatabaseParams = TestDatabase::paramsOf(local::servicesLogin);
    }
    // Comes after the defaults so the callback can replace them, and before the certificate path
    // is handed to the client, which therefore trusts the adjusted file.
    if (adjust)
        adjust(s);
    server = std::make_unique<local::CprSmsService>(s);
    server->start();
    settings.registry()->setValue(QStringLiteral("TRUSTEDCAFILE"), s.certificateFile);
    RESTParams() = {server->host(), server->host(), QStringLiteral("anne"), Password()};
    Bruger().AktuelSkoleKode = QStringLiteral("280");
    if (Bruger().Skole)
        Bruger().Skole->Skolekode = 280;
}

CprSmsServer::~CprSmsServer()
{
    server->stop();
    RESTParams() = {};
    Bruger().Clear();
}

void CprSmsServer::signInWith(const QString &password)
{
    RESTParams().Password = password;
}

} // namespace tests
