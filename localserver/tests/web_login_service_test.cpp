/*
 * Checks that the web login service takes its port, certificate and users' database from the local
 * configuration, and that its help page has the expected title and text.
 */
#include "localserver/local_config.h"
#include "localserver/web_login_service.h"

#include <gtest/gtest.h>

namespace {

TEST(WebLoginService, SettingsFromTheLocalConfiguration)
{
    // No main database is named: unlike the ticket service's settings, these load without one.
    const local::LocalConfig config = local::LocalConfig::fromArguments(
        {"--web.port=9446", "--ticket.certificate=/c/cert.pem", "--users.database=db.fdb"});
    const local::WebLoginServiceSettings s = local::WebLoginServiceSettings::fromConfig(config);
    EXPECT_EQ(s.port, 9446);
    EXPECT_EQ(s.certificateFile, "/c/cert.pem");
    EXPECT_EQ(s.usersDatabase, "db.fdb");
}

TEST(WebLoginService, TheAulaTeamsHelpPageIsAShortDanishPage)
{
    const QString page = local::WebLoginService::AulaTeamsHelpPage();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.contains("<title>Aula teams</title>"));
    EXPECT_TRUE(page.contains("Personalets teams bliver overført til Aula."));
}

} // namespace
