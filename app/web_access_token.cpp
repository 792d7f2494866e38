/*
 * Builds the addresses that lead a user into a web module and stores the token row that goes with
 * them. WebModuleHosts derives the hosts from the module name and the domains, and WebLoginAddress
 * adds the token's id to a login host. The functions don't call each other: the caller carries the
 * values between them, and the address and the row must hold the same GUID.
 */
#include "app/web_access_token.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/net/endpoints.h"

TWebDomains TWebDomains::FromEndpoints()
{
    // Filled by position in the order Test, WebGl, WebDk, LoginDk; all are strings, so a swap
    // would still compile.
    return {TEndpoint::WebTestDomain(), TEndpoint::WebDomainGl(), TEndpoint::WebDomainDk(),
            TEndpoint::LoginDomainDk()};
}

TWebModuleHosts WebModuleHosts(const QString &moduleName, bool testEnvironment, bool greenland,
                               const TWebDomains &domains)
{
    const QString https = QStringLiteral("https://");
    TWebModuleHosts hosts;
    // Both countries share the test domain, so Greenland is told apart in the first label:
    // "fravaer" becomes "fravaer-gl".
    if (testEnvironment)
        hosts.RedirectSite = https + moduleName +
                             (greenland ? QStringLiteral("-gl.") : QStringLiteral(".")) +
                             domains.Test;
    else
        hosts.RedirectSite =
            https + moduleName + QLatin1Char('.') + (greenland ? domains.WebGl : domains.WebDk);
    // Only Denmark outside the test environment logs in on a separate domain.
    hosts.LoginHost = !testEnvironment && !greenland
                          ? https + moduleName + QLatin1Char('.') + domains.LoginDk
                          : hosts.RedirectSite;
    return hosts;
}

QString WebLoginAddress(const QString &loginHost, const QString &loginGuid)
{
    return loginHost + QStringLiteral("/Login/LoginFromZop") + QStringLiteral("/?loginGuid=") +
           loginGuid;
}

void WriteWebAccessToken(db::Database &shared, const TWebAccessToken &token)
{
    db::Transaction transaction(shared, db::Transaction::writeParams);
    // Leaving before commit(), for instance when execQuery raises, rolls the insert back.
    db::TransactionGuard guard(transaction);
    db::Query q(shared, transaction,
                "INSERT INTO ZOPWEBACCESSTOKEN (LOGIN_GUID, USER_ID, LICENS_ID, CREATED, "
                "REDIRECT_SITE) VALUES (:LOGIN_GUID, :USER_ID, :LICENS_ID, :CREATED, "
                ":REDIRECT_SITE); ");
    q.setParam("LOGIN_GUID", token.LoginGuid);
    q.setParam("USER_ID", token.UserId);
    q.setParam("LICENS_ID", token.LicensId);
    q.setParam("CREATED", token.Created);
    q.setParam("REDIRECT_SITE", token.RedirectSite);
    q.execQuery();
    q.close();
    guard.commit();
}
