#pragma once

#include "core/relay/binary_compressor.h"
#include <functional>
#include <memory>

#include <QString>
#include <stdexcept>

// The local port is taken by another program.
class ESocketBindError : public std::runtime_error
{
public:
    explicit ESocketBindError(const QString &message);
};

// Any other failure to start listening.
class ETunnelError : public std::runtime_error
{
public:
    explicit ETunnelError(const QString &message);
};

// The encrypted, compressed tunnel between the local Firebird client and the database relay.
// It listens on 127.0.0.1; each accepted connection gets its own thread and its own outbound
// connection to the relay, and forwards bytes both ways: in client mode what the local client
// sends is compressed, framed and enciphered for the relay and the relay's answers are undone;
// server mode (the relay's far end) is the mirror image.
//
// In client mode the tunnel serves one local connection at a time (one database attachment per
// tunnel); a second simultaneous one is closed at once. In server mode every connection is served.
//
// The setters and SetActive belong to the thread that owns the tunnel; the settings are read by
// each connection when it is accepted.
class TSecureTunneling
{
public:
    // Receives why a connection was dropped, or a compression failure. Called on the
    // connection's own thread: it must not touch widgets.
    using TTunnelErrorEvent = std::function<void(const QString &text)>;

    TSecureTunneling();
    // Closes the listener and every connection.
    ~TSecureTunneling();
    TSecureTunneling(const TSecureTunneling &) = delete;
    TSecureTunneling &operator=(const TSecureTunneling &) = delete;

    // Raises ESocketBindError when the local port is taken, ETunnelError on other failures.
    // Deactivating closes the open connections.
    void SetActive(bool value);
    bool IsActive() const;

    // Port 0 lets the system choose; GetLocalPort then gives the chosen port while active.
    void SetLocalPort(quint16 port);
    quint16 GetLocalPort() const;
    void SetRemotePort(quint16 port);
    quint16 GetRemotePort() const;
    void SetRemoteHost(const QString &host);
    QString GetRemoteHost() const;
    void SetPassphrase(const QString &passphrase);
    QString Passphrase() const;
    void SetClientMode(bool value);
    bool ClientMode() const;
    void SetCompressFrames(bool value);
    bool CompressFrames() const;
    void SetEncryptFrames(bool value);
    bool EncryptFrames() const;
    // The level of what this end compresses; the peer reads any level.
    void SetCompressionLevel(TStreamCompressionLevel level);
    TStreamCompressionLevel CompressionLevel() const;
    void SetOnError(TTunnelErrorEvent handler);

    // The connections open right now.
    int ConnectionCount() const;

    struct Shared;

private:
    class Listener;

    std::shared_ptr<Shared> shared;
    std::unique_ptr<Listener> listener;
    quint16 localPort = 0;
    quint16 boundPort = 0;
};
