#pragma once

#include "localserver/cpr_sms_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"

#include <functional>
#include <memory>
#include <QString>

namespace tests {

class TestDatabase;

// The local CPR and SMS service on a free port of 127.0.0.1, trusted by the client, with the REST
// and API hosts pointing at it, the user "anne" signed in with Password and school code 280 as
// the current school. With withUsers the service checks the identity against a shared test
// database that knows anne with Password and school 280, so another password is refused with
// 401 and another school with 403.
class CprSmsServer
{
public:
    explicit CprSmsServer(bool withUsers = false);
    // The same, with the service's settings changed by `adjust` before it starts.
    CprSmsServer(bool withUsers, const std::function<void(local::CprSmsServiceSettings &)> &adjust);
    ~CprSmsServer();
    CprSmsServer(const CprSmsServer &) = delete;
    CprSmsServer &operator=(const CprSmsServer &) = delete;

    static QString Password() { return QStringLiteral("Korrekt-kode-123"); }
    // The password the client sends from now on.
    void signInWith(const QString &password);

    local::CprSmsService &service() { return *server; }
    QList<local::CprSmsRequest> received() const { return server->received(); }
    // The shared test database the service checks callers against (withUsers only).
    TestDatabase &usersDatabase() { return *users; }

private:
    TempDir dir;
    TempSettings settings;
    std::unique_ptr<TestDatabase> users;
    std::unique_ptr<local::CprSmsService> server;
};

} // namespace tests
