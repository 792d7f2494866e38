/*
 * Answers every host, domain, page and mail address through one lookup: the registry value under
 * "Endpoints/" when it holds text, otherwise the literal given here. The functions keep nothing
 * between calls, so each call asks the registry again.
 */
#include "core/net/endpoints.h"

#include "util/registry.h"

namespace {

// Trimming comes before the emptiness test, so a missing value and one of blanks only both give
// the built-in text. With "Endpoints/AuthHostDk" set to " localhost " the answer is "localhost";
// without it, "auth.vindrop.dk". The text is not checked in any other way.
QString endpoint(const char *name, const char *builtIn)
{
    const QString value = util::openZopRegistry()
                              ->value(QStringLiteral("Endpoints/") + QLatin1String(name))
                              .toString()
                              .trimmed();
    return value.isEmpty() ? QString::fromLatin1(builtIn) : value;
}

} // namespace

QString TEndpoint::ApiHostDk()
{
    return endpoint("ApiHostDk", "api.vindrop.dk");
}
QString TEndpoint::ApiTestHostDk()
{
    return endpoint("ApiTestHostDk", "api.test.vindrop.dk");
}
QString TEndpoint::AuthHostDk()
{
    return endpoint("AuthHostDk", "auth.vindrop.dk");
}
QString TEndpoint::AuthTestHostDk()
{
    return endpoint("AuthTestHostDk", "auth.test.vindrop.dk");
}
QString TEndpoint::AppHostDk()
{
    return endpoint("AppHostDk", "app.vindrop.dk");
}
QString TEndpoint::AppTestHostDk()
{
    return endpoint("AppTestHostDk", "app.test.vindrop.dk");
}
QString TEndpoint::ApiHostGl()
{
    return endpoint("ApiHostGl", "api.vindrop.gl");
}
QString TEndpoint::ApiTestHostGl()
{
    return endpoint("ApiTestHostGl", "api.test.vindrop.gl");
}
QString TEndpoint::AuthHostGl()
{
    return endpoint("AuthHostGl", "auth.vindrop.gl");
}
QString TEndpoint::AuthTestHostGl()
{
    return endpoint("AuthTestHostGl", "auth.test.vindrop.gl");
}
QString TEndpoint::AppHostGl()
{
    return endpoint("AppHostGl", "app.vindrop.gl");
}
QString TEndpoint::AppTestHostGl()
{
    return endpoint("AppTestHostGl", "app.test.vindrop.gl");
}

QString TEndpoint::WebTestDomain()
{
    return endpoint("WebTestDomain", "test.vindrop.dk");
}
QString TEndpoint::WebDomainGl()
{
    return endpoint("WebDomainGl", "vindrop.gl");
}
QString TEndpoint::WebDomainDk()
{
    return endpoint("WebDomainDk", "vindrop.dk");
}
QString TEndpoint::LoginDomainDk()
{
    return endpoint("LoginDomainDk", "vindroplogin.dk");
}

QString TEndpoint::ServiceStatusUrl()
{
    return endpoint("ServiceStatusUrl", "https://status.vindrop.dk");
}

QString TEndpoint::UpdateSite()
{
    return endpoint("UpdateSite", "https://opdatering.vindrop.dk");
}
QString TEndpoint::HelpCentreGl()
{
    return endpoint("HelpCentreGl", "https://hjaelp.vindrop.gl");
}
QString TEndpoint::WebSiteGl()
{
    return endpoint("WebSiteGl", "https://www.vindrop.gl");
}
QString TEndpoint::RemoteSupportPage()
{
    return endpoint("RemoteSupportPage", "https://fjernsupport.vindrop.dk/zop.asp");
}
// Has no scheme, unlike the pages around it, so it is not a complete address to open as it stands.
QString TEndpoint::MakerWebAddress()
{
    return endpoint("MakerWebAddress", "www.vindrop.dk");
}
QString TEndpoint::HotlineEmailDk()
{
    return endpoint("HotlineEmailDk", "hotline@vindrop.dk");
}
QString TEndpoint::SupportEmailGl()
{
    return endpoint("SupportEmailGl", "support@vindrop.gl");
}
