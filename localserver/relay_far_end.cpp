/*
 * Runs the server side of the tunnel by configuring one TSecureTunneling object and owning it
 * until it is stopped or replaced. The error handler is copied into the tunnel by start, so one
 * set later takes effect only at the next start.
 */
#include "localserver/relay_far_end.h"

#include "core/relay/secure_tunneling.h"

namespace local {

RelayFarEnd::RelayFarEnd() = default;

RelayFarEnd::~RelayFarEnd() = default;

void RelayFarEnd::start(const RelayFarEndSettings &settings)
{
    stop();
    auto starting = std::make_unique<TSecureTunneling>();
    starting->SetClientMode(false);
    starting->SetLocalPort(settings.listenPort);
    starting->SetRemoteHost(settings.serverHost);
    starting->SetRemotePort(settings.serverPort);
    starting->SetPassphrase(settings.key);
    starting->SetCompressionLevel(settings.compressionLevel);
    starting->SetOnError([handler = onError](const QString &text) {
        if (handler)
            handler(text);
        else
            qWarning("relay: %s", qPrintable(text));
    });
    starting->SetActive(true);
    // Kept only once activation has succeeded: if it throws, tunnel stays empty and port() gives
    // 0.
    tunnel = std::move(starting);
}

void RelayFarEnd::stop()
{
    tunnel.reset();
}

bool RelayFarEnd::running() const
{
    return tunnel && tunnel->IsActive();
}

quint16 RelayFarEnd::port() const
{
    return tunnel ? tunnel->GetLocalPort() : 0;
}

void RelayFarEnd::setOnError(std::function<void(const QString &text)> handler)
{
    onError = std::move(handler);
}

} // namespace local
