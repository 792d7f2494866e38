#pragma once

#include "core/relay/binary_compressor.h"
#include <functional>
#include <memory>

#include <QString>

class TSecureTunneling;

namespace local {

struct RelayFarEndSettings
{
    quint16 listenPort = 0; // 0: a free port
    QString serverHost = QStringLiteral("127.0.0.1");
    quint16 serverPort = 0; // the private Firebird server
    QString key;            // the tunnel passphrase the ticket service hands out as ServerKey
    // Clients read any level. Level 9 makes the answers of a large select cost more time to
    // compress than they save on a local link, so the far end answers at level 1.
    TStreamCompressionLevel compressionLevel = TStreamCompressionLevel::clFastest;
};

// The relay's far end: the tunnel protocol mirrored, on 127.0.0.1, in front of the private
// Firebird server. Every client tunnel connection gets its own connection to the server.
class RelayFarEnd
{
public:
    RelayFarEnd();
    ~RelayFarEnd();
    RelayFarEnd(const RelayFarEnd &) = delete;
    RelayFarEnd &operator=(const RelayFarEnd &) = delete;

    // Raises std::runtime_error when the port cannot be opened.
    void start(const RelayFarEndSettings &settings);
    void stop();
    bool running() const;
    quint16 port() const;

    // Why a connection was dropped; called on that connection's thread. Set before start();
    // without it the reason is logged as a warning.
    void setOnError(std::function<void(const QString &text)> handler);

private:
    std::unique_ptr<TSecureTunneling> tunnel;
    std::function<void(const QString &)> onError;
};

} // namespace local
