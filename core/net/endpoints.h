#pragma once

#include <QString>

// The default host of every web service per country and environment (host names only). Each is a
// deployment setting: the registry value of the same name in the group "Endpoints" replaces the
// built-in name (the local run points the test hosts at zop-localserver that way).
class TEndpoint
{
public:
    static QString ApiHostDk();
    static QString ApiTestHostDk();
    static QString AuthHostDk();
    static QString AuthTestHostDk();
    static QString AppHostDk();
    static QString AppTestHostDk();
    static QString ApiHostGl();
    static QString ApiTestHostGl();
    static QString AuthHostGl();
    static QString AuthTestHostGl();
    static QString AppHostGl();
    static QString AppTestHostGl();

    // The domains of the web applications that the client opens signed in: one test domain for
    // both countries, the web domains of Greenland and Denmark, and the Danish login pages'
    // domain of its own.
    static QString WebTestDomain();
    static QString WebDomainGl();
    static QString WebDomainDk();
    static QString LoginDomainDk();

    // The address of the maker's service-status page, named in the sign-in failure text.
    static QString ServiceStatusUrl();

    // The maker's pages and addresses that the help menu opens (full addresses, no trailing
    // "/"): the update site, the Greenland help centre and web site, the remote-support redirect
    // page, the maker's web address as the support item names it, and the support mail addresses.
    static QString UpdateSite();
    static QString HelpCentreGl();
    static QString WebSiteGl();
    static QString RemoteSupportPage();
    static QString MakerWebAddress();
    static QString HotlineEmailDk();
    static QString SupportEmailGl();
};
