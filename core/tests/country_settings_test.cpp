/*
 * Checks how the country and the test mode choose the authentication host, and when a stored value
 * overrides the built-in one. Each test gets a temporary settings store and works on it from two
 * sides: it plants raw keys and reads them through TCountrySettings or TEndpoint, or it calls a
 * setter and looks at the raw keys.
 */
#include "core/net/country_settings.h"
#include "core/net/endpoints.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <QSettings>

namespace {

class CountrySettingsTest : public ::testing::Test
{
protected:
    tests::TempSettings temp;
    // Members are initialised in the order of declaration, so temp has to come before this store,
    // and the store before the reference into it.
    std::unique_ptr<QSettings> settingsStore = temp.registry();
    QSettings &registry = *settingsStore;
};

TEST_F(CountrySettingsTest, AuthenticationHostPerCountryAndMode)
{
    registry.setValue("dk/AUTHSERVERNAME", "stored-dk.example");
    registry.setValue("dk/AUTHTESTSERVERNAME", "stored-dk-test.example");
    const struct
    {
        int country;
        bool testMode;
        QString expected;
    } cases[] = {
        {0, false, "stored-dk.example"},
        // The stored test host is never read.
        {0, true, TEndpoint::AuthTestHostDk()},
        {1, false, TEndpoint::AuthHostGl()},
        {1, true, TEndpoint::AuthTestHostGl()},
        // Any other country takes the Danish hosts.
        {2, false, TEndpoint::AuthHostDk()},
        {2, true, TEndpoint::AuthTestHostDk()},
    };
    for (const auto &c : cases) {
        // A new object for each case keeps the test mode of the previous one from carrying over.
        TCountrySettings settings;
        settings.SetTestMode(c.testMode);
        EXPECT_EQ(settings.GetAuthServerNameFor(c.country), c.expected)
            << c.country << " " << c.testMode;
    }
}

TEST_F(CountrySettingsTest, AnEmptyStoredHostFallsBackToTheBuiltInOne)
{
    // The key exists here but holds no text, which counts the same as having no stored host.
    registry.setValue("gl/AUTHSERVERNAME", "");
    TCountrySettings settings;
    EXPECT_EQ(settings.GetAuthServerNameFor(1), TEndpoint::AuthHostGl());
}

TEST_F(CountrySettingsTest, StoredCountry)
{
    TCountrySettings settings;
    EXPECT_FALSE(settings.HasStoredCountry());
    EXPECT_EQ(settings.GetStoredCountry(), 0);

    const struct
    {
        QString stored;
        // Only the exact lower-case "gl" means 1; other text reads as 0. Even the empty text makes
        // HasStoredCountry true, because that asks whether the key exists and not what it holds.
        int expected;
    } cases[] = {{"gl", 1}, {"GL", 0}, {"dk", 0}, {"", 0}};
    for (const auto &c : cases) {
        registry.setValue("Bruger/LICENSTYPE", c.stored);
        registry.sync();
        EXPECT_TRUE(settings.HasStoredCountry());
        EXPECT_EQ(settings.GetStoredCountry(), c.expected) << c.stored.toStdString();
    }
}

TEST_F(CountrySettingsTest, SetCountryPersistsOnlyDenmarkAndGreenland)
{
    TCountrySettings settings;
    settings.SetCountry(1, true);
    EXPECT_TRUE(settings.IsGreenland());
    EXPECT_EQ(registry.value("Bruger/LICENSTYPE").toString(), "gl");
    // With false as the second argument the current country changes but the store keeps "gl".
    settings.SetCountry(0, false);
    EXPECT_TRUE(settings.IsDenmark());
    EXPECT_EQ(registry.value("Bruger/LICENSTYPE").toString(), "gl");

    // Country 2 becomes the current one even though it has no stored form, so the earlier "gl"
    // survives despite the true.
    settings.SetCountry(2, true);
    EXPECT_EQ(settings.Country, 2);
    EXPECT_FALSE(settings.IsDenmark());
    EXPECT_FALSE(settings.IsGreenland());
    EXPECT_EQ(registry.value("Bruger/LICENSTYPE").toString(), "gl");
    // The stored Greenland choice picks its host.
    EXPECT_EQ(settings.GetAuthServerName(), TEndpoint::AuthHostGl());
}

TEST_F(CountrySettingsTest, SetAuthServerNameWritesTheValueOfTheMode)
{
    TCountrySettings settings;
    settings.SetAuthServerName(1, "prod.example");
    settings.SetTestMode(true);
    settings.SetAuthServerName(1, "test.example");
    // Country 5 has no group of its own, so the call writes nothing and "gl" remains the only
    // group.
    settings.SetAuthServerName(5, "nowhere.example");
    registry.sync();
    EXPECT_EQ(registry.value("gl/AUTHSERVERNAME").toString(), "prod.example");
    EXPECT_EQ(registry.value("gl/AUTHTESTSERVERNAME").toString(), "test.example");
    EXPECT_EQ(registry.childGroups(), QStringList{"gl"});
}

TEST_F(CountrySettingsTest, EndpointsAreSettingsWithBuiltInDefaults)
{
    const QString builtIn = TEndpoint::ApiTestHostGl();
    EXPECT_FALSE(builtIn.isEmpty());
    EXPECT_FALSE(builtIn.contains("/"));
    registry.setValue("Endpoints/ApiTestHostGl", "127.0.0.1:8443");
    EXPECT_EQ(TEndpoint::ApiTestHostGl(), "127.0.0.1:8443");
    // Removing the group name removes the keys below it. The default is back at once, so the
    // endpoint is looked up on each call.
    registry.remove("Endpoints");
    EXPECT_EQ(TEndpoint::ApiTestHostGl(), builtIn);
}

} // namespace
