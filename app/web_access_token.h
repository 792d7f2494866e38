#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Database;
}

// The domains behind the web applications' addresses; deployment settings (TEndpoint).
struct TWebDomains
{
    QString Test;    // both countries in the test environment
    QString WebGl;   // Greenland
    QString WebDk;   // Denmark
    QString LoginDk; // the Danish login pages, a domain of its own

    static TWebDomains FromEndpoints();
};

// Where a web module's token sends the user (REDIRECT_SITE) and the host of its login page.
struct TWebModuleHosts
{
    QString RedirectSite;
    QString LoginHost;
};

// The module name is the first label of the application's host name ("fravaer").
TWebModuleHosts WebModuleHosts(const QString &moduleName, bool testEnvironment, bool greenland,
                               const TWebDomains &domains);

// The login page's address that hands the token's id to the web application.
QString WebLoginAddress(const QString &loginHost, const QString &loginGuid);

// One row of ZOPWEBACCESSTOKEN.
struct TWebAccessToken
{
    QString LoginGuid;
    int UserId = 0;
    int LicensId = 0;
    QDateTime Created;
    QString RedirectSite;
};

// Writes the row in a transaction of its own and commits it, so that the web application can use
// the token as soon as this returns; rolls back and raises on failure.
void WriteWebAccessToken(db::Database &shared, const TWebAccessToken &token);
