#pragma once

#include <memory>
#include <QString>
#include <QStringList>

namespace local {

class LocalConfig;

struct WebLoginServiceSettings
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 0; // 0: a free port
    QString certificateFile;
    QString keyFile;
    // The shared database that holds ZOPWEBACCESSTOKEN.
    QString usersDatabase;
    QStringList usersDatabaseParams;

    // How long after its CREATED time a token still signs in.
    int tokenLifetimeSeconds = 60;

    // Keys: web/listen, web/port (default 8446), web/certificate and web/key (default the ticket
    // service's), users/database, users/params, logins/services-password (see
    // servicesDatabaseParams), web/token-lifetime (seconds).
    static WebLoginServiceSettings fromConfig(const LocalConfig &config);
};

// The web applications' login page, on every module host at once:
//   GET /Login/LoginFromZop/?loginGuid=<36 characters>
// takes the token row of that id out of ZOPWEBACCESSTOKEN in one statement, so a token signs in
// once, and answers a small page naming the user and the site; an unknown, used or expired token
// gets 403 (also the request that loses a race for the same token), a malformed one 400.
class WebLoginService
{
public:
    explicit WebLoginService(WebLoginServiceSettings settings);
    ~WebLoginService();
    WebLoginService(const WebLoginService &) = delete;
    WebLoginService &operator=(const WebLoginService &) = delete;

    // Listens in a thread of its own; raises std::runtime_error when it cannot.
    void start();
    void stop();

    int port() const;
    QString host() const; // "<listen address>:<port>"
    const WebLoginServiceSettings &settings() const;

    // The page shown for an accepted token.
    static QString AcceptedPage(const QString &userName, const QString &redirectSite);
    // The help page of the Aula teams window, which the update server serves; the local run's
    // client finds its update server here.
    static QString AulaTeamsHelpPage();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace local
