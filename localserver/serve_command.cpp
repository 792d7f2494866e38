#include "localserver/serve_command.h"

#include "localserver/cpr_sms_service.h"
#include "localserver/firebird_server.h"
#include "localserver/local_config.h"
#include "localserver/log_service.h"
#include "localserver/relay_far_end.h"
#include "localserver/ticket_service.h"
#include "localserver/web_login_service.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <stdexcept>

namespace local {

namespace {

quint16 portValue(const LocalConfig &config, const QString &key)
{
    const int port = config.intValue(key, 0);
    if (port < 0 || port > 65535)
        throw std::runtime_error(
            QStringLiteral("%1 skal være et portnummer, ikke %2").arg(key).arg(port).toStdString());
    return quint16(port);
}

} // namespace

int runServe(const QStringList &arguments)
{
    // Blocked before any service thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        const LocalConfig config = LocalConfig::fromArguments(arguments);
        TicketServiceSettings ticketSettings = TicketServiceSettings::fromConfig(config);
        // A private database server of our own when firebird/root names its folder: its SYSDBA
        // password is the setting firebird/password, its port firebird/port (0: a free one).
        std::unique_ptr<FirebirdServer> server;
        if (config.contains(QStringLiteral("firebird/root"))) {
            const QString password = config.value(QStringLiteral("firebird/password"));
            if (password.isEmpty())
                throw std::runtime_error("firebird/password skal angives sammen med firebird/root");
            FirebirdServer::Options options;
            options.rootDir = config.value(QStringLiteral("firebird/root"));
            options.port = portValue(config, QStringLiteral("firebird/port"));
            options.sysdbaPassword = password;
            // The services open the databases through this server as their own login.
            if (ticketSettings.servicesLogin.password.isEmpty())
                throw std::runtime_error("logins/services-password skal angives sammen med "
                                         "firebird/root (lav den lokale kørsel forfra med init)");
            // The services manage the users' own logins, which the tickets hand out.
            options.logins.append(
                {ticketSettings.servicesLogin.user, ticketSettings.servicesLogin.password});
            options.userAdmins << ticketSettings.servicesLogin.user;
            server = std::make_unique<FirebirdServer>(options);
            server->start();
            std::printf("database server: 127.0.0.1:%d\n", server->port());
        }
        // The relay's far end, with the key the tickets hand out, in front of our own server or
        // of the one that relay/server-host and relay/server-port name; it listens on relay/port.
        RelayFarEnd farEnd;
        if (server || config.contains(QStringLiteral("relay/server-port"))) {
            RelayFarEndSettings relay;
            relay.listenPort = portValue(config, QStringLiteral("relay/port"));
            relay.serverHost = config.value(QStringLiteral("relay/server-host"), relay.serverHost);
            relay.serverPort =
                server ? server->port() : portValue(config, QStringLiteral("relay/server-port"));
            relay.key = ticketSettings.relayKey;
            farEnd.start(relay);
            ticketSettings.relayPort = farEnd.port();
            std::printf("relay far end: 127.0.0.1:%d -> %s:%d\n", farEnd.port(),
                        qPrintable(relay.serverHost), relay.serverPort);
        }
        TicketService tickets(ticketSettings);
        tickets.start();
        std::printf("ticket service: https://%s/AuthenticationTicket/ (certificate %s)\n",
                    qPrintable(tickets.host()), qPrintable(tickets.settings().certificateFile));
        CprSmsService rest(CprSmsServiceSettings::fromConfig(config));
        rest.start();
        std::printf("cpr and sms service: https://%s/ (requests in %s)\n", qPrintable(rest.host()),
                    qPrintable(rest.recordFile()));
        // The client's API host is the log service: it answers the REST service's API calls too.
        LogService logs(LogServiceSettings::fromConfig(config));
        logs.serveAlso([&rest](httplib::SSLServer &server) { rest.serveApiCallsOn(server); });
        logs.start();
        std::printf("log service: https://%s/api/ (records in %s)\n", qPrintable(logs.host()),
                    qPrintable(logs.settings().folder));
        WebLoginService web(WebLoginServiceSettings::fromConfig(config));
        web.start();
        std::printf("web login: https://<modul>.localhost:%d/Login/LoginFromZop/\n", web.port());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        web.stop();
        logs.stop();
        rest.stop();
        tickets.stop();
        farEnd.stop();
        if (server)
            server->stop();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zop-localserver serve: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace local
