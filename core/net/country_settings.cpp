/*
 * Keeps the country choice and the test mode in one shared object, with the choice also stored in
 * the registry. The country number is turned into a group name, "dk" or "gl", which serves both as
 * the stored value and as the registry group that can hold a host override. The host lookup tries
 * that override first and then falls back to TEndpoint.
 */
#include "core/net/country_settings.h"

#include "core/net/endpoints.h"
#include "util/registry.h"

namespace {

const QString licenseTypeKey = QStringLiteral("Bruger/LICENSTYPE");

QString countryGroup(quint8 country)
{
    switch (country) {
    case 0:
        return QStringLiteral("dk");
    case 1:
        return QStringLiteral("gl");
    default:
        return QString();
    }
}

} // namespace

TCountrySettings &CountrySettings()
{
    static TCountrySettings settings;
    return settings;
}

void TCountrySettings::SetTestMode(bool value)
{
    TestMode = value;
}

bool TCountrySettings::HasStoredCountry() const
{
    return util::openZopRegistry()->contains(licenseTypeKey);
}

// Only an exact "gl" gives 1; a missing value or other text gives 0, so ask HasStoredCountry to
// tell "never chosen" from Denmark.
quint8 TCountrySettings::GetStoredCountry() const
{
    const auto registry = util::openZopRegistry();
    return registry->contains(licenseTypeKey) &&
                   registry->value(licenseTypeKey).toString() == QLatin1String("gl")
               ? 1
               : 0;
}

// An unknown number such as 5 still lands in Country, but it has no group and is not stored.
void TCountrySettings::SetCountry(quint8 country, bool persist)
{
    Country = country;
    const QString group = countryGroup(country);
    if (persist && !group.isEmpty())
        util::openZopRegistry()->setValue(licenseTypeKey, group);
}

void TCountrySettings::SetAuthServerName(quint8 country, const QString &host) const
{
    const QString group = countryGroup(country);
    if (group.isEmpty())
        return;
    const QString value =
        TestMode ? QStringLiteral("AUTHTESTSERVERNAME") : QStringLiteral("AUTHSERVERNAME");
    util::openZopRegistry()->setValue(group + u'/' + value, host);
}

// Goes by the stored country, not the Country field, so SetCountry without persist does not change
// this answer.
QString TCountrySettings::GetAuthServerName() const
{
    return GetAuthServerNameFor(GetStoredCountry());
}

QString TCountrySettings::GetAuthServerNameFor(quint8 country) const
{
    QString host;
    const QString group = countryGroup(country);
    if (!group.isEmpty()) {
        const auto registry = util::openZopRegistry();
        // The stored test host is never read: test mode always takes the built-in one.
        if (registry->childGroups().contains(group) && !TestMode)
            host = registry->value(group + QStringLiteral("/AUTHSERVERNAME")).toString();
    }
    if (host.isEmpty()) {
        if (TestMode)
            host = country == 1 ? TEndpoint::AuthTestHostGl() : TEndpoint::AuthTestHostDk();
        else
            host = country == 1 ? TEndpoint::AuthHostGl() : TEndpoint::AuthHostDk();
    }
    return host;
}
