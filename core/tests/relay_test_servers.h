#pragma once

// Small TCP peers for the relay tests, each on a thread of its own so that the test's own
// blocking client socket can wait on the main thread.

#include <functional>
#include <future>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest/QTest>

namespace relaytest {

// Listens on 127.0.0.1 and hands every accepted socket (numbered from 0) to the handler, in the
// server's thread. The sockets belong to the server.
class ThreadedTcpServer : public QThread
{
public:
    using Handler = std::function<void(QTcpSocket *socket, int index)>;

    explicit ThreadedTcpServer(Handler handler)
        : handler(std::move(handler))
    {
        std::future<quint16> listening = portPromise.get_future();
        start();
        listeningPort = listening.get();
    }

    ~ThreadedTcpServer() override
    {
        quit();
        wait();
    }

    quint16 port() const { return listeningPort; }

    static Handler echo()
    {
        return [](QTcpSocket *socket, int) {
            QObject::connect(socket, &QIODevice::readyRead, socket,
                             [socket] { socket->write(socket->readAll()); });
        };
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        int index = 0;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                handler(socket, index++);
        });
        portPromise.set_value(server.serverPort());
        exec();
    }

private:
    Handler handler;
    std::promise<quint16> portPromise;
    quint16 listeningPort = 0;
};

constexpr int kWaitMs = 20000;

inline bool connectTo(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(kWaitMs);
}

// Reads until `size` bytes have come or the peer closed.
inline QByteArray readExactly(QTcpSocket &socket, qsizetype size)
{
    QByteArray data;
    while (data.size() < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kWaitMs))
            break;
        data += socket.read(size - data.size());
    }
    return data;
}

// The tunnel's connection threads end a moment after their sockets close.
template <typename Tunnel> bool waitUntilIdle(const Tunnel &tunnel)
{
    return QTest::qWaitFor([&] { return tunnel.ConnectionCount() == 0; }, kWaitMs);
}

// True when the peer closes the connection; what it sent before goes to `received`.
inline bool closedByPeer(QTcpSocket &socket, QByteArray *received = nullptr)
{
    QByteArray data = socket.readAll();
    bool closed = false;
    for (;;) {
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            closed = true;
            break;
        }
        if (socket.waitForReadyRead(kWaitMs)) {
            data += socket.readAll();
            continue;
        }
        closed = socket.state() == QAbstractSocket::UnconnectedState ||
                 socket.error() == QAbstractSocket::RemoteHostClosedError;
        break;
    }
    data += socket.readAll();
    if (received)
        *received = data;
    return closed;
}

} // namespace relaytest
