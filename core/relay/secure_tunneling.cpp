/*
 * Listens on the loopback address and forwards each accepted connection through an outbound
 * connection of its own, encoding one direction and decoding the other. The owner's thread starts
 * a listener thread, whose event loop accepts sockets and hands each to a connection thread that
 * connects, forwards and closes. Settings, connection count and error handler sit in one locked
 * object that all these threads hold by shared pointer. Shutdown runs the same path in order: the
 * listener's loop ends, its server stops and joins every connection thread, and only then does the
 * owner go on.
 */
#include "core/relay/secure_tunneling.h"

#include "core/relay/encrypt_object.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QThread>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ESocketBindError::ESocketBindError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

ETunnelError::ETunnelError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

namespace {

// Copied whole under the lock when a connection is accepted, so a later setter call leaves
// connections already running as they are.
struct Settings
{
    QString remoteHost;
    quint16 remotePort = 0;
    QString passphrase;
    bool clientMode = true;
    bool compressFrames = true;
    bool encryptFrames = true;
    TStreamCompressionLevel compressionLevel = TStreamCompressionLevel::clMax;
};

} // namespace

// What the owner and the tunnel's threads share; everything in it is guarded by the lock.
struct TSecureTunneling::Shared
{
    mutable QMutex lock;
    Settings settings;
    // Raised by the listener's thread on accepting, lowered by the connection's thread as the last
    // act of run().
    int connectionCount = 0;
    TTunnelErrorEvent onError;

    void report(const QString &text)
    {
        // The handler is copied out and called without the lock. QMutex is not recursive, so a
        // handler that asked for ConnectionCount() while the lock was held would block forever.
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

// One accepted local connection with its outbound connection, served on a thread of its own
// with plain non-blocking sockets and poll(): each hop through the tunnel adds to every round
// trip of the database protocol, and an event loop per connection would add more than this.
class ConnectionThread : public QThread
{
public:
    // Runs on the listener's thread before start(). The duplicate descriptor is made here, while
    // localFd is certain to be open; after start() run() owns localFd and may close it at any
    // moment.
    ConnectionThread(std::shared_ptr<TSecureTunneling::Shared> shared, Settings settings,
                     std::unique_ptr<TEncryptObject> codec, int localFd)
        : shared(std::move(shared))
        , settings(std::move(settings))
        , codec(std::move(codec))
        , localFd(localFd)
        , watchFd(::fcntl(localFd, F_DUPFD_CLOEXEC, 0))
    {
        // Both ends are non-blocking, so neither stop() nor stopped() can hang on the pipe. If no
        // pipe can be had, run() skips connecting and just closes the client.
        if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
            wakePipe[0] = wakePipe[1] = -1;
    }

    ~ConnectionThread() override
    {
        // localFd is not in this list because run() has closed it. The thread must therefore have
        // been started and joined before the object is deleted.
        for (int fd : {wakePipe[0], wakePipe[1], watchFd})
            if (fd >= 0)
                ::close(fd);
    }

    // For the listener's thread: the local client has closed its end, so this connection is
    // ending. Asked through a descriptor of the listener's own, which run() never closes.
    bool clientHungUp() const
    {
        // A timeout of 0 makes this a plain query that returns at once. POLLRDHUP reports that the
        // peer has shut down its sending side, even while unread data is still waiting.
        pollfd p = {watchFd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    }

    // Thread-safe: makes run() end soon, dropping what is not yet sent.
    void stop()
    {
        // The byte stays in the pipe until it is read, so a stop() that comes before the thread
        // reaches its poll() is still noticed there.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
    }

protected:
    void run() override
    {
        if (wakePipe[0] >= 0) {
            // Set before any forwarding, and from the thread that uses the codec, so compression
            // failures are reported on this thread like the other errors.
            codec->Compressor.OnError = [this](TBinaryCompressor *, int, const QString &text) {
                shared->report(text);
            };
            const int remoteFd = connectRemote();
            if (remoteFd >= 0) {
                forward(remoteFd);
                ::close(remoteFd);
            }
        }
        // The listener's descriptor keeps the socket open; the client must see the close now.
        ::shutdown(localFd, SHUT_RDWR);
        ::close(localFd);
        // The count drops only after the client's socket is closed. A thread waiting for this one
        // to finish must not hold the lock, or the two would block each other.
        QMutexLocker locker(&shared->lock);
        --shared->connectionCount;
    }

private:
    static constexpr qsizetype kChunkSize = 64 * 1024;
    // Reading from a side stops while this much waits to be written to the other.
    static constexpr qsizetype kPendingLimit = 4 * 1024 * 1024;

    static void prepare(int fd)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Turns off the delay that TCP otherwise puts on small segments, which would slow a
        // protocol of short requests and answers.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    bool stopped() const
    {
        char byte;
        // Reading takes the byte out of the pipe, so the caller has to act on a true result at
        // once.
        return ::read(wakePipe[0], &byte, 1) > 0;
    }

    // The relay's host and port, tried address by address; -1 when none answers or on stop().
    int connectRemote()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const QByteArray host = settings.remoteHost.toUtf8();
        const QByteArray port = QByteArray::number(settings.remotePort);
        // Name lookup blocks and does not watch the wake pipe, so a stop() during it takes effect
        // only once the lookup returns.
        const int rc = ::getaddrinfo(host.constData(), port.constData(), &hints, &found);
        if (rc != 0) {
            failed(QString::fromLocal8Bit(::gai_strerror(rc)));
            return -1;
        }
        int error = ECONNREFUSED;
        int fd = -1;
        for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
            fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) {
                error = errno;
                continue;
            }
            prepare(fd);
            // On a non-blocking socket EINPROGRESS is the normal answer: the attempt goes on in
            // the background and its outcome is fetched below.
            if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
                error = errno;
            } else {
                // There is no timeout: the wait ends when the system settles the attempt or when
                // stop() writes to the pipe.
                pollfd p[2] = {{fd, POLLOUT, 0}, {wakePipe[0], POLLIN, 0}};
                while (::poll(p, 2, -1) < 0 && errno == EINTR) {
                }
                if (p[1].revents) {
                    ::close(fd);
                    ::freeaddrinfo(found);
                    // Being stopped is no failure, so nothing is reported here.
                    return -1;
                }
                // Becoming writable means only that the attempt is over. SO_ERROR tells how it
                // went, 0 being success; any other value stays in error, so the message after the
                // loop gives the reason of the last address tried.
                socklen_t size = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                    break;
            }
            ::close(fd);
            fd = -1;
        }
        ::freeaddrinfo(found);
        if (fd < 0)
            failed(QString::fromLocal8Bit(std::strerror(error)));
        return fd;
    }

    void failed(const QString &why)
    {
        shared->report(QStringLiteral("Ingen forbindelse til %1 på port %2: %3")
                           .arg(settings.remoteHost)
                           .arg(settings.remotePort)
                           .arg(why));
    }

    // Writes what the socket takes now; false when the peer has gone.
    static bool drain(int fd, QByteArray &pending)
    {
        while (!pending.isEmpty()) {
            // MSG_NOSIGNAL turns writing to a closed connection into an error return; otherwise
            // SIGPIPE would by default end the whole process.
            const ssize_t n = ::send(fd, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL);
            if (n > 0) {
                pending.remove(0, n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // A full socket buffer counts as success: the unsent rest stays at the front of
                // pending, and forward() asks for POLLOUT to go on with it.
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            }
        }
        return true;
    }

    // Reads one chunk; false when the peer closed or failed.
    static bool receive(int fd, QByteArray &chunk)
    {
        // Sized to the full 64 KiB for the read and then cut to what arrived, so one chunk, and
        // with it one encoded frame, never covers more than one read.
        chunk.resize(kChunkSize);
        for (;;) {
            const ssize_t n = ::recv(fd, chunk.data(), size_t(chunk.size()), 0);
            if (n > 0) {
                chunk.resize(n);
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // An empty chunk with a true result means there was nothing to read just now; an empty
            // chunk with false means the side is gone. Callers must check both.
            chunk.clear();
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    // In client mode what the local client sends is encoded for the relay; in server mode what
    // the database server sends is encoded for the client tunnel.
    void forward(int remoteFd)
    {
        // The outbound socket was prepared while connecting; the accepted one gets the same
        // treatment here, before the first read or write on it.
        prepare(localFd);
        const bool clientMode = settings.clientMode;
        QByteArray toLocal, toRemote, chunk;
        bool localOpen = true, remoteOpen = true;
        for (;;) {
            // Once either side is gone nothing more is read, and the loop lives on only to deliver
            // what is waiting for the side still open. If the client closes with 300 bytes left in
            // toRemote, the loop runs until they are sent, the relay goes away or stop() is
            // called; bytes in toLocal no longer matter.
            const bool closing = !localOpen || !remoteOpen;
            if (closing && (!localOpen || toLocal.isEmpty()) && (!remoteOpen || toRemote.isEmpty()))
                return;
            // Each side is read only while the opposite buffer is below the limit, which passes a
            // slow receiver's pace back to the sender. The test comes before the read, so a buffer
            // can exceed the limit by what one chunk yields.
            pollfd p[3] = {
                {localFd, short(!closing && toRemote.size() < kPendingLimit ? POLLIN : 0), 0},
                {remoteFd, short(!closing && toLocal.size() < kPendingLimit ? POLLIN : 0), 0},
                {wakePipe[0], POLLIN, 0}};
            // Asked for only when something waits: a socket with room is always writable, and
            // poll() would otherwise return at once every time and keep the processor busy.
            if (localOpen && !toLocal.isEmpty())
                p[0].events |= POLLOUT;
            if (remoteOpen && !toRemote.isEmpty())
                p[1].events |= POLLOUT;
            // A closed or held-back side would report its hang-up on every call.
            for (pollfd &side : p)
                if (side.events == 0)
                    side.fd = -1;
            if (::poll(p, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (p[2].revents && stopped())
                return;
            // An error in coding ends the connection, since cipher and frame positions carry over
            // from chunk to chunk and cannot be picked up again midway.
            try {
                // poll() reports POLLHUP and POLLERR even when not asked for. The second test
                // keeps a side that is held back, or polled only for writing, from being read.
                if (p[0].revents & (POLLIN | POLLHUP | POLLERR) && p[0].events & POLLIN) {
                    localOpen = receive(localFd, chunk);
                    if (!chunk.isEmpty())
                        toRemote += clientMode ? codec->Encode(chunk) : codec->Decode(chunk);
                }
                if (p[1].revents & (POLLIN | POLLHUP | POLLERR) && p[1].events & POLLIN) {
                    remoteOpen = receive(remoteFd, chunk);
                    if (!chunk.isEmpty())
                        toLocal += clientMode ? codec->Decode(chunk) : codec->Encode(chunk);
                }
            } catch (const std::exception &e) {
                shared->report(QString::fromUtf8(e.what()));
                return;
            }
            // Tried in every round, without waiting for POLLOUT, so freshly coded data usually
            // leaves without another poll().
            if (localOpen && !drain(localFd, toLocal))
                localOpen = false;
            if (remoteOpen && !drain(remoteFd, toRemote))
                remoteOpen = false;
        }
    }

    std::shared_ptr<TSecureTunneling::Shared> shared;
    Settings settings;
    std::unique_ptr<TEncryptObject> codec;
    int localFd;
    int watchFd;
    int wakePipe[2] = {-1, -1};
};

// Accepts sockets and owns their connection threads. It is created, used and destroyed on the
// listener's thread, so the connections map needs no lock.
class ListenServer : public QTcpServer
{
public:
    explicit ListenServer(std::shared_ptr<TSecureTunneling::Shared> shared)
        : shared(std::move(shared))
    {}

    ~ListenServer() override
    {
        // Accepting ends first, so no connection can be added while the existing ones are stopped,
        // joined and deleted.
        close();
        for (const auto &[id, connection] : connections) {
            connection->stop();
            connection->wait();
            delete connection;
        }
    }

protected:
    // Takes over the raw descriptor instead of letting QTcpServer wrap it in a socket object. From
    // here it belongs either to a ConnectionThread or to the close() below.
    void incomingConnection(qintptr descriptor) override
    {
        Settings settings;
        std::unique_ptr<TEncryptObject> codec;
        {
            QMutexLocker locker(&shared->lock);
            const bool limited = shared->settings.clientMode;
            if (limited && shared->connectionCount > 0) {
                // A client that hangs up and connects again at once finds its old connection
                // still ending; that one is waited for, not counted.
                locker.unlock();
                // The lock is released around this because the ending thread needs it in run() to
                // lower the count; held, the wait would never finish.
                reapHungUp();
                locker.relock();
            }
            // Counting, the limit and the copy of the settings happen under one lock. With one
            // client still served, the count goes from 1 to 2 and back to 1, codec stays null and
            // the new socket is closed.
            ++shared->connectionCount;
            if (limited && shared->connectionCount > 1) {
                --shared->connectionCount;
            } else {
                settings = shared->settings;
                codec = std::make_unique<TEncryptObject>(
                    settings.passphrase, settings.compressFrames, settings.encryptFrames,
                    settings.compressionLevel);
            }
        }
        if (!codec) {
            ::close(int(descriptor));
            return;
        }
        auto *connection =
            new ConnectionThread(shared, settings, std::move(codec), int(descriptor));
        // Ids are never reused, so a late finished signal cannot hit a newer connection, as a
        // reused pointer value could.
        const quint64 id = ++lastId;
        connections[id] = connection;
        // With this object as context the call is queued to the listener's thread, where the map
        // may be changed.
        connect(connection, &QThread::finished, this, [this, id] { reap(id); });
        connection->start();
    }

private:
    void reap(quint64 id)
    {
        // The entry may be gone already, when reapHungUp() removed it before the queued signal was
        // delivered.
        const auto it = connections.find(id);
        if (it == connections.end())
            return;
        // finished is emitted while the thread is still winding up, and a QThread must not be
        // deleted before it has ended.
        it->second->wait();
        delete it->second;
        connections.erase(it);
    }

    void reapHungUp()
    {
        // Ids are collected first because reap() erases from the map, which would invalidate the
        // iterator of a loop over it.
        std::vector<quint64> ending;
        for (const auto &[id, connection] : connections)
            if (connection->clientHungUp())
                ending.push_back(id);
        for (quint64 id : ending) {
            ConnectionThread *connection = connections[id];
            // Its last bytes to the relay get a moment; a relay that does not take them
            // must not hold up the new client.
            if (!connection->wait(QDeadlineTimer(1000))) {
                connection->stop();
                connection->wait();
            }
            reap(id);
        }
    }

    std::shared_ptr<TSecureTunneling::Shared> shared;
    std::map<quint64, ConnectionThread *> connections;
    quint64 lastId = 0;
};

// Carries the outcome of listening, as plain copies, from the listener's thread to the thread that
// asked for it.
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

    // Blocks until run() has tried to listen, so the caller gets success or failure directly.
    // Works once per object, since a promise gives out its future only once; SetActive() builds a
    // new Listener for each attempt.
    ListenResult startListening()
    {
        std::future<ListenResult> result = listening.get_future();
        start();
        return result.get();
    }

protected:
    void run() override
    {
        // Built inside run() so that its notifications are served by this thread's event loop.
        // Leaving run() destroys it, which ends every connection.
        ListenServer server(shared);
        ListenResult result;
        result.ok = server.listen(QHostAddress::LocalHost, port);
        result.error = server.serverError();
        result.errorText = server.errorString();
        result.port = server.serverPort();
        listening.set_value(result);
        // After a failure there is nothing to serve, so the thread ends by itself and the wait()
        // in SetActive() is short.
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
        // Returning from wait() means that run() has left its scope, and so that all connection
        // threads have been joined.
        listener->quit();
        listener->wait();
        listener.reset();
        boundPort = 0;
        return;
    }
    auto starting = std::make_unique<Listener>(shared, localPort);
    const ListenResult result = starting->startListening();
    if (!result.ok) {
        // The result arrives before the thread has ended, and destroying a QThread that still runs
        // aborts the program.
        starting->wait();
        const QString text =
            QStringLiteral("Kunne ikke lytte på port %1: %2").arg(localPort).arg(result.errorText);
        if (result.error == QAbstractSocket::AddressInUseError)
            throw ESocketBindError(text);
        throw ETunnelError(text);
    }
    // Stored only after success: IsActive() tests this pointer, so a failed attempt leaves the
    // tunnel inactive and free to be tried again.
    listener = std::move(starting);
    boundPort = result.port;
}

bool TSecureTunneling::IsActive() const
{
    return listener != nullptr;
}

// Takes effect at the next activation, because the listener gets its port when it is built. Only
// the owner's thread uses this field, hence no lock.
void TSecureTunneling::SetLocalPort(quint16 port)
{
    localPort = port;
}

// With localPort 0 and a system choice of 49160, this gives 49160 while active and 0 again
// afterwards.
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

// Both ends must agree on this: a peer that expects frames reads the first four bytes of unframed
// data as a length.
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

void TSecureTunneling::SetCompressionLevel(TStreamCompressionLevel level)
{
    QMutexLocker locker(&shared->lock);
    shared->settings.compressionLevel = level;
}

TStreamCompressionLevel TSecureTunneling::CompressionLevel() const
{
    QMutexLocker locker(&shared->lock);
    return shared->settings.compressionLevel;
}

// Reports copy the handler before calling it, so the old one may still be running, or be called
// once more, just after this returns.
void TSecureTunneling::SetOnError(TTunnelErrorEvent handler)
{
    QMutexLocker locker(&shared->lock);
    shared->onError = std::move(handler);
}

// Includes connections still being set up to the relay and those still sending their last bytes.
int TSecureTunneling::ConnectionCount() const
{
    QMutexLocker locker(&shared->lock);
    return shared->connectionCount;
}
