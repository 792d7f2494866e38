#pragma once

#include <QString>

// The sign-in ticket: where the database relay is, the tunnel's key, the database's connection
// text and parameters, the user's and customer's ids and the newest client version.
struct TAuthenticationTicket
{
    int VersionMajor = 0;
    int VersionMinor = 0;
    int VersionRelease = 0;
    QString InfoUrl;
    QString UpdateUrl;
    QString ServerKey;
    QString ClientProxyHost;
    int ClientProxyPort = 0;
    QString Database;
    QString DatabaseParams;
    int LicensId = 0;
    int BrugerId = 0;
    QString ClientExternalIp;
    bool InHouseAccess = false;
    int InHouseAppAccess = 0;
};
