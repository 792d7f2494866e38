/*
 * Forwards TCP connections from a local port to a target port on the same machine, as slowly as
 * the configured line would. Each accepted client gets a second socket to the target and one
 * Direction each way: take() reads what has arrived and stamps it with a due time, and deliver()
 * writes it out once a timer reaches that time. Sockets and timers live in the proxy's own thread
 * and its event loop, while the counters are atomic so that other threads can read and reset them.
 * The constructor returns once the port is known; the destructor stops the loop and waits for the
 * thread.
 */
#include "bench/line_proxy.h"

#include <algorithm>
#include <deque>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace bench {

namespace {

// One direction of one connection: chunks wait in order until the line has carried them.
class Direction : public QObject
{
public:
    // The source socket is the parent, so a Direction is destroyed with it. The line, counter and
    // clock are held by reference and must outlive it.
    Direction(QTcpSocket *from, QTcpSocket *to, LineProxy &proxy, bool isDown,
              const LineProxy::Line &line, std::atomic<qint64> &counter, const QElapsedTimer &clock)
        : QObject(from)
        , proxy(proxy)
        , isDown(isDown)
        , from(from)
        , to(to)
        , line(line)
        , counter(counter)
        , clock(clock)
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] { deliver(); });
    }

    void take()
    {
        const QByteArray data = from->readAll();
        if (data.isEmpty())
            return;
        counter += data.size();
        // A turn is counted only when a client chunk follows a server chunk: client, client,
        // server, client gives two, as the flag starts out true. The flag is shared by all
        // connections of the proxy.
        if (proxy.lastWasDown.exchange(isDown) && !isDown)
            ++proxy.turns;
        const qint64 now = clock.nsecsElapsed();
        const qint64 sending = data.size() * 1'000'000'000LL / line.bytesPerSecond;
        // A chunk starts only when the one before it has left the line, but the delay is added
        // once to each. At 2,500,000 bytes per second and 12 ms, two chunks of 25,000 bytes taken
        // together fall due after 22 and 32 ms.
        lineFree = std::max(lineFree, now) + sending;
        queue.push_back({lineFree + qint64(line.delayMs) * 1'000'000, data});
        // With more chunks waiting, the timer is already set for the front one, which is due first
        // because lineFree never goes back.
        if (queue.size() == 1)
            arm();
    }

    void deliver()
    {
        const qint64 now = clock.nsecsElapsed();
        while (!queue.empty() && queue.front().due <= now) {
            // A chunk whose receiver has gone or is not connected is dropped, so the queue still
            // empties.
            if (to && to->state() == QAbstractSocket::ConnectedState) {
                to->write(queue.front().data);
                to->flush();
            }
            queue.pop_front();
        }
        arm();
    }

private:
    struct Chunk
    {
        qint64 due;
        QByteArray data;
    };

    void arm()
    {
        if (queue.empty())
            return;
        const qint64 wait = queue.front().due - clock.nsecsElapsed();
        // Rounded up to whole milliseconds so the timer does not aim before the due time: 1.2 ms
        // becomes 2. An overdue chunk gives 0.
        timer.start(int(std::max<qint64>(0, (wait + 999'999) / 1'000'000)));
    }

    LineProxy &proxy;
    bool isDown;
    QTcpSocket *from;
    QPointer<QTcpSocket> to;
    const LineProxy::Line &line;
    std::atomic<qint64> &counter;
    const QElapsedTimer &clock;
    std::deque<Chunk> queue;
    qint64 lineFree = 0;
    QTimer timer;
};

} // namespace

LineProxy::LineProxy(quint16 target, Line line)
    : target(target)
    , line(line)
{
    std::future<quint16> listening = portPromise.get_future();
    start();
    listeningPort = listening.get();
}

LineProxy::~LineProxy()
{
    quit();
    wait();
}

void LineProxy::run()
{
    QElapsedTimer clock;
    clock.start();
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            // As a child of the client, the remote socket goes when the client is deleted, and
            // both Directions with it.
            auto *remote = new QTcpSocket(client);
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            auto *upstream = new Direction(client, remote, *this, false, line, up, clock);
            auto *downstream = new Direction(remote, client, *this, true, line, down, clock);
            QObject::connect(remote, &QTcpSocket::connected, client, [=] {
                remote->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                // Bytes the client sent before this connection was up are still in its buffer,
                // since readyRead skips them until then; without this call they would wait for the
                // client's next data.
                upstream->take();
            });
            QObject::connect(client, &QIODevice::readyRead, upstream, [=] {
                if (remote->state() == QAbstractSocket::ConnectedState)
                    upstream->take();
            });
            QObject::connect(remote, &QIODevice::readyRead, downstream,
                             [=] { downstream->take(); });
            QObject::connect(client, &QAbstractSocket::disconnected, remote,
                             &QAbstractSocket::disconnectFromHost);
            QObject::connect(remote, &QAbstractSocket::disconnected, client,
                             &QAbstractSocket::disconnectFromHost);
            QObject::connect(client, &QAbstractSocket::disconnected, client, &QObject::deleteLater);
            remote->connectToHost(QHostAddress::LocalHost, target);
        }
    });
    // Set only after listen(), so the constructor, which blocks on this value, hands out a port
    // already bound.
    portPromise.set_value(server.serverPort());
    exec();
}

} // namespace bench
