#include "core/relay/secure_tunneling.h"

#include "core/relay/encrypt_object.h"

#include <future>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <set>

ESocketBindError::ESocketBindError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

ETunnelError::ETunnelError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

namespace {

struct Settings
{
    QString remoteHost;
    quint16 remotePort = 0;
    QString passphrase;
    bool clientMode = true;
    bool compressFrames = true;
    bool encryptFrames = true;
};

} // namespace

// What the owner and the tunnel's threads share; everything in it is guarded by the lock.
struct TSecureTunneling::Shared
{
    mutable QMutex lock;
    Settings settings;
    int connectionCount = 0;
    TTunnelErrorEvent onError;

    void report(const QString &text)
    {
        TTunnelErrorEvent handler;
        {
            QMutexLocker locker(&lock);
            handler = onError;
        }
        if (handler)
            handler(text);
    }
};

namespace {

// One accepted local connection with its outbound connection, on a thread of its own. Both
// sockets live and die inside run(), so no socket is ever touched from another thread.
class ConnectionThread : public QThread
{
public:
    ConnectionThread(std::shared_ptr<TSecureTunneling::Shared> shared, Settings settings,
                     std::unique_ptr<TEncryptObject> codec, qintptr descriptor)
        : shared(std::move(shared))
        , settings(std::move(settings))
        , codec(std::move(codec))
        , descriptor(descriptor)
    {}

protected:
    void run() override
    {
        {
            QTcpSocket local;
            QTcpSocket remote;
            if (local.setSocketDescriptor(descriptor)) {
                serve(local, remote);
                local.disconnect();
                remote.disconnect();
                local.abort();
                remote.abort();
            }
        }
        QMutexLocker locker(&shared->lock);
        --shared->connectionCount;
    }

private:
    void serve(QTcpSocket &local, QTcpSocket &remote)
    {
        bool done = false;
        auto finish = [&](const QString &why) {
            if (done)
                return;
            done = true;
            if (!why.isEmpty())
                shared->report(why);
            local.abort();
            remote.abort();
            exit();
        };
        // The client mode enciphers towards the relay; the server mode towards the client.
        auto pass = [&](QTcpSocket &from, QTcpSocket &to, bool encode) {
            if (done || to.state() != QAbstractSocket::ConnectedState)
                return; // held in the socket until the relay connection is up
            const QByteArray chunk = from.readAll();
            if (chunk.isEmpty())
                return;
            try {
                const QByteArray out = encode ? codec->Encode(chunk) : codec->Decode(chunk);
                if (!out.isEmpty()) {
                    to.write(out);
                    to.flush();
                }
            } catch (const std::exception &e) {
                finish(QString::fromUtf8(e.what()));
            }
        };
        const bool clientMode = settings.clientMode;
        auto fromLocal = [&] { pass(local, remote, clientMode); };
        auto fromRemote = [&] { pass(remote, local, !clientMode); };
        // A side that closes has its last bytes passed on; the other side is then closed once
        // its pending output is written.
        auto closeDown = [&] {
            if (done)
                return;
            fromLocal();
            fromRemote();
            if (done)
                return;
            if (local.state() != QAbstractSocket::UnconnectedState)
                local.disconnectFromHost();
            if (remote.state() != QAbstractSocket::UnconnectedState)
                remote.disconnectFromHost();
            if (local.state() == QAbstractSocket::UnconnectedState &&
                remote.state() == QAbstractSocket::UnconnectedState) {
                done = true;
                exit();
            }
        };

        codec->Compressor.OnError = [this](TBinaryCompressor *, int, const QString &text) {
            shared->report(text);
        };
        local.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(&remote, &QAbstractSocket::connected, &local, [&] {
            remote.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            fromLocal();
        });
        QObject::connect(&local, &QIODevice::readyRead, &local, fromLocal);
        QObject::connect(&remote, &QIODevice::readyRead, &local, fromRemote);
        QObject::connect(&local, &QAbstractSocket::disconnected, &local, closeDown);
        QObject::connect(&remote, &QAbstractSocket::disconnected, &local, closeDown);
        QObject::connect(&local, &QAbstractSocket::errorOccurred, &local,
                         [&](QAbstractSocket::SocketError error) {
                             if (error != QAbstractSocket::RemoteHostClosedError)
                                 finish(QString());
                         });
        QObject::connect(&remote, &QAbstractSocket::errorOccurred, &local,
                         [&](QAbstractSocket::SocketError error) {
                             if (error == QAbstractSocket::RemoteHostClosedError)
                                 return;
                             finish(QStringLiteral("Ingen forbindelse til %1 på port %2: %3")
                                        .arg(settings.remoteHost)
                                        .arg(settings.remotePort)
                                        .arg(remote.errorString()));
                         });

        remote.connectToHost(settings.remoteHost, settings.remotePort);
        exec();
    }

    std::shared_ptr<TSecureTunneling::Shared> shared;
    Settings settings;
    std::unique_ptr<TEncryptObject> codec;
    qintptr descriptor;
};

class ListenServer : public QTcpServer
{
public:
    explicit ListenServer(std::shared_ptr<TSecureTunneling::Shared> shared)
        : shared(std::move(shared))
    {}

    ~ListenServer() override
    {
        close();
        for (ConnectionThread *connection : connections) {
            connection->quit();
            connection->wait();
            delete connection;
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        Settings settings;
        std::unique_ptr<TEncryptObject> codec;
        {
            QMutexLocker locker(&shared->lock);
            ++shared->connectionCount;
            if (shared->settings.clientMode && shared->connectionCount > 1) {
                --shared->connectionCount;
            } else {
                settings = shared->settings;
                codec = std::make_unique<TEncryptObject>(
                    settings.passphrase, settings.compressFrames, settings.encryptFrames);
            }
        }
        if (!codec) {
            QTcpSocket refused;
            if (refused.setSocketDescriptor(descriptor))
                refused.close();
            return;
        }
        auto *connection = new ConnectionThread(shared, settings, std::move(codec), descriptor);
        connections.insert(connection);
        connect(connection, &QThread::finished, this, [this, connection] {
            connection->wait();
            connections.erase(connection);
            delete connection;
        });
        connection->start();
    }

private:
    std::shared_ptr<TSecureTunneling::Shared> shared;
    std::set<ConnectionThread *> connections;
};

struct ListenResult
{
    bool ok = false;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    QString errorText;
    quint16 port = 0;
};

} // namespace

// The listening socket and its event loop, on a thread of their own.
class TSecureTunneling::Listener : public QThread
{
public:
    Listener(std::shared_ptr<Shared> shared, quint16 port)
        : shared(std::move(shared))
        , port(port)
    {}

    ListenResult startListening()
    {
        std::future<ListenResult> result = listening.get_future();
        start();
        return result.get();
    }

protected:
    void run() override
    {
        ListenServer server(shared);
        ListenResult result;
        result.ok = server.listen(QHostAddress::LocalHost, port);
        result.error = server.serverError();
        result.errorText = server.errorString();
        result.port = server.serverPort();
        listening.set_value(result);
        if (result.ok)
            exec();
    }

private:
    std::shared_ptr<Shared> shared;
    quint16 port;
    std::promise<ListenResult> listening;
};

TSecureTunneling::TSecureTunneling()
    : shared(std::make_shared<Shared>())
{}

TSecureTunneling::~TSecureTunneling()
{
    SetActive(false);
}

void TSecureTunneling::SetActive(bool value)
{
    if (value == IsActive())
        return;
    if (!value) {
        listener->quit();
        listener->wait();
        listener.reset();
        boundPort = 0;
        return;
    }
    auto starting = std::make_unique<Listener>(shared, localPort);
    const ListenResult result = starting->startListening();
    if (!result.ok) {
        starting->wait();
        const QString text =
            QStringLiteral("Kunne ikke lytte på port %1: %2").arg(localPort).arg(result.errorText);
        if (result.error == QAbstractSocket::AddressInUseError)
            throw ESocketBindError(text);
        throw ETunnelError(text);
    }
    listener = std::move(starting);
    boundPort = result.port;
}

bool TSecureTunneling::IsActive() const
{
    return listener != nullptr;
}

void TSecureTunneling::SetLocalPort(quint16 port)
{
    localPort = port;
}

quint16 TSecureTunneling::GetLocalPort() const
{
    return IsActive() ? boundPort : localPort;
}

void TSecureTunneling::SetRemotePort(quint16 port)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.remotePort = port;
}

quint16 TSecureTunneling::GetRemotePort() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.remotePort;
}

void TSecureTunneling::SetRemoteHost(const QString &host)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.remoteHost = host;
}

QString TSecureTunneling::GetRemoteHost() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.remoteHost;
}

void TSecureTunneling::SetPassphrase(const QString &passphrase)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.passphrase = passphrase;
}

QString TSecureTunneling::Passphrase() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.passphrase;
}

void TSecureTunneling::SetClientMode(bool value)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.clientMode = value;
}

bool TSecureTunneling::ClientMode() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.clientMode;
}

void TSecureTunneling::SetCompressFrames(bool value)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.compressFrames = value;
}

bool TSecureTunneling::CompressFrames() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.compressFrames;
}

void TSecureTunneling::SetEncryptFrames(bool value)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.encryptFrames = value;
}

bool TSecureTunneling::EncryptFrames() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.encryptFrames;
}

void TSecureTunneling::SetOnError(TTunnelErrorEvent handler)
{
    QMutexLocker locker(&shared->lock);
    shared->onError = std::move(handler);
}

int TSecureTunneling::ConnectionCount() const
{
    QMutexLocker locker(&shared->lock);
    return shared->connectionCount;
}
