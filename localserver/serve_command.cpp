#include "localserver/serve_command.h"

#include "localserver/local_config.h"
#include "localserver/ticket_service.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <stdexcept>

namespace local {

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
        TicketService tickets(TicketServiceSettings::fromConfig(config));
        tickets.start();
        std::printf("ticket service: https://%s/AuthenticationTicket/ (certificate %s)\n",
                    qPrintable(tickets.host()), qPrintable(tickets.settings().certificateFile));
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        tickets.stop();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zop-localserver serve: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace local
