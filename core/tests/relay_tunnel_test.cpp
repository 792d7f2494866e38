/*
 * Runs real TSecureTunneling objects over loopback sockets and checks what a client at the local
 * port gets back. The client's plain bytes enter the tunnel's local port, go enciphered to a far
 * end, and the answer returns the same way. That far end is a second tunnel with client mode off,
 * an echo that speaks the mirrored protocol, or a script that writes hand-made frames. Servers
 * live on threads of their own, so the blocking client sockets here can wait without stopping
 * them.
 */
#include "core/relay/encrypt_object.h"
#include "core/relay/secure_tunneling.h"
#include "core/tests/relay_test_frames.h"
#include "core/tests/relay_test_servers.h"

#include <gtest/gtest.h>
#include <mutex>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

using relaytest::compressedContainer;
using relaytest::frame;
using relaytest::peerCipher;
using relaytest::randomBytes;
using relaytest::ThreadedTcpServer;

namespace {

// The RC4 key comes from this text, so the tunnels, mirrorEcho and the scripted far ends must all
// use the same one.
const QString kTunnelPassphrase = QStringLiteral("relay-key-1");

// Error texts may arrive on another thread while the test reads them, so both sides take the lock.
struct ErrorLog
{
    std::mutex lock;
    QStringList texts;

    QString joined()
    {
        std::lock_guard guard(lock);
        return texts.join(" | ");
    }
};

// Returns a tunnel that already listens. Local port 0 lets the system pick a free port, so callers
// must ask GetLocalPort for the real one.
std::unique_ptr<TSecureTunneling> startTunnel(quint16 remotePort, bool clientMode,
                                              const std::shared_ptr<ErrorLog> &errors = nullptr)
{
    auto tunnel = std::make_unique<TSecureTunneling>();
    tunnel->SetLocalPort(0);
    tunnel->SetRemoteHost("127.0.0.1");
    tunnel->SetRemotePort(remotePort);
    tunnel->SetPassphrase(kTunnelPassphrase);
    tunnel->SetClientMode(clientMode);
    // The handler keeps its own reference to the log, so the log lives as long as the tunnel can
    // still call it.
    if (errors)
        tunnel->SetOnError([errors](const QString &text) {
            std::lock_guard guard(errors->lock);
            errors->texts << text;
        });
    // Comes last: the addresses, the passphrase and the error handler must be in place before the
    // first connection can arrive.
    tunnel->SetActive(true);
    return tunnel;
}

// A far end of our own making: the mirrored protocol in front of an echo.
void mirrorEcho(QTcpSocket *socket)
{
    // RC4 state runs on from byte to byte, so a connection needs one codec for its whole life,
    // shared with no other connection. The handler's pointer keeps it alive.
    auto codec = std::make_shared<TEncryptObject>(kTunnelPassphrase, true, true);
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket, codec] {
        const QByteArray data = codec->Decode(socket->readAll());
        // A read can end in the middle of a frame, and then there is nothing to echo yet.
        if (!data.isEmpty())
            socket->write(codec->Encode(data));
    });
}

// Runs `answer` once the client's first bytes have arrived.
void onFirstData(QTcpSocket *socket, std::function<void(QTcpSocket *)> answer)
{
    // Shared, because the handler's captures are const and the flag has to last from one call to
    // the next.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket, answer, answered] {
        socket->readAll();
        if (*answered)
            return;
        *answered = true;
        answer(socket);
    });
}

} // namespace

TEST(SecureTunneling, ForwardsBothWaysThroughTheFarEnd)
{
    ThreadedTcpServer echo(ThreadedTcpServer::echo());
    auto farEnd = startTunnel(echo.port(), false);
    // Two client tunnels, since each serves one local connection at a time.
    auto first = startTunnel(farEnd->GetLocalPort(), true);
    auto second = startTunnel(farEnd->GetLocalPort(), true);

    QTcpSocket a, b;
    ASSERT_TRUE(relaytest::connectTo(a, first->GetLocalPort()));
    ASSERT_TRUE(relaytest::connectTo(b, second->GetLocalPort()));
    // A short text, 1 MiB that does not compress, a plain text that starts like a compressed
    // container, and 190000 bytes that compress well.
    const QByteArray messages[] = {"ping", randomBytes(1 << 20, 11), "ECT and then some",
                                   QByteArray("ELEVID;KLASSE;NAVN\n").repeated(10000)};
    for (const QByteArray &message : messages) {
        a.write(message);
        // The extra "b" makes the two streams differ, so bytes that reached the wrong client would
        // show.
        b.write(message + "b");
        EXPECT_EQ(relaytest::readExactly(a, message.size()), message);
        EXPECT_EQ(relaytest::readExactly(b, message.size() + 1), message + "b");
    }
    // The far end serves both tunnels at once.
    EXPECT_EQ(farEnd->ConnectionCount(), 2);
}

TEST(SecureTunneling, ASecondLocalConnectionIsClosedWhileTheFirstKeepsWorking)
{
    ThreadedTcpServer farEnd([](QTcpSocket *socket, int) { mirrorEcho(socket); });
    auto tunnel = startTunnel(farEnd.port(), true);

    QTcpSocket first, second;
    ASSERT_TRUE(relaytest::connectTo(first, tunnel->GetLocalPort()));
    first.write("one");
    // The round trip proves that the first connection is being served before the second one
    // arrives.
    ASSERT_EQ(relaytest::readExactly(first, 3), "one");

    ASSERT_TRUE(relaytest::connectTo(second, tunnel->GetLocalPort()));
    second.write("two");
    QByteArray received;
    EXPECT_TRUE(relaytest::closedByPeer(second, &received));
    EXPECT_TRUE(received.isEmpty());

    first.write("still here");
    EXPECT_EQ(relaytest::readExactly(first, 10), "still here");
    EXPECT_EQ(tunnel->ConnectionCount(), 1);

    // Once the first has gone, the next connection is served.
    first.disconnectFromHost();
    ASSERT_TRUE(relaytest::waitUntilIdle(*tunnel));
    QTcpSocket third;
    ASSERT_TRUE(relaytest::connectTo(third, tunnel->GetLocalPort()));
    third.write("three");
    EXPECT_EQ(relaytest::readExactly(third, 5), "three");
}

TEST(SecureTunneling, ABadFarEndDropsOnlyThatConnection)
{
    QByteArray mismatch = compressedContainer(QByteArray(1000, 'z'));
    // The size field follows the three letters ECT, hence offset 3. It now claims 1001 bytes where
    // 1000 inflate.
    qToLittleEndian<quint32>(1001, mismatch.data() + 3);
    // A length counts its own four bytes, so 2 is less than any frame can have.
    QByteArray lengthTwo(4, '\0');
    lengthTwo[0] = 2;
    const struct
    {
        const char *what;
        // The bytes before enciphering; empty means that the far end hangs up without an answer.
        QByteArray plain;
        // A part of the expected error text; empty means that no error may be reported.
        QString error;
    } cases[] = {
        {"closes", QByteArray(), QString()},
        {"frame length below 4", lengthTwo + "xx", "Ugyldig rammelængde: 2"},
        {"does not inflate", frame(QByteArray("ECT\x10\x00\x00\x00no zlib here", 19)),
         "Size=16, Uncompressed=0"},
        {"length field mismatch", frame(mismatch), "Size=1001, Uncompressed=1000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plain = c.plain;
        ThreadedTcpServer farEnd([plain](QTcpSocket *socket, int index) {
            // Only the first connection gets the bad answer, so the later one can show that the
            // tunnel still works.
            if (index > 0)
                return mirrorEcho(socket);
            onFirstData(socket, [plain](QTcpSocket *s) {
                if (plain.isEmpty())
                    return s->disconnectFromHost();
                util::Rc4 cipher = peerCipher(kTunnelPassphrase);
                s->write(cipher.apply(plain));
            });
        });
        auto errors = std::make_shared<ErrorLog>();
        auto tunnel = startTunnel(farEnd.port(), true, errors);

        QTcpSocket victim;
        ASSERT_TRUE(relaytest::connectTo(victim, tunnel->GetLocalPort()));
        victim.write("ping");
        QByteArray received;
        EXPECT_TRUE(relaytest::closedByPeer(victim, &received));
        EXPECT_TRUE(received.isEmpty());
        if (c.error.isEmpty())
            EXPECT_EQ(errors->joined(), QString());
        else
            EXPECT_TRUE(errors->joined().contains(c.error)) << errors->joined().toStdString();

        EXPECT_TRUE(tunnel->IsActive());
        ASSERT_TRUE(relaytest::waitUntilIdle(*tunnel));
        QTcpSocket next;
        ASSERT_TRUE(relaytest::connectTo(next, tunnel->GetLocalPort()));
        next.write("pong");
        EXPECT_EQ(relaytest::readExactly(next, 4), "pong");
    }
}

TEST(SecureTunneling, FramesSplitOrJoinedByTheFarEndComeThroughOnceInOrder)
{
    const QByteArray one = QByteArray("first frame ").repeated(400);
    // Has no ECT header, so it must be delivered as it stands.
    const QByteArray two = "second";
    const QByteArray three = QByteArray("third frame ").repeated(50);
    // The handlers refer to the three texts, which are declared before the server and therefore
    // outlive its thread.
    ThreadedTcpServer farEnd([&](QTcpSocket *socket, int) {
        onFirstData(socket, [&](QTcpSocket *s) {
            // One cipher for everything sent: the key stream must run on across both writes.
            util::Rc4 cipher = peerCipher(kTunnelPassphrase);
            const QByteArray split = cipher.apply(frame(compressedContainer(one)));
            // Cuts inside the length field and inside the container: 104 bytes would give pieces
            // of 2, 52 and 50.
            const qsizetype half = 4 + (split.size() - 4) / 2;
            for (const QByteArray &piece :
                 {split.left(2), split.mid(2, half - 2), split.mid(half)}) {
                s->write(piece);
                // Hands each piece to the system before the next is written, instead of letting Qt
                // gather them in its buffer.
                s->waitForBytesWritten(relaytest::kWaitMs);
            }
            s->write(cipher.apply(frame(two) + frame(compressedContainer(three))));
            s->disconnectFromHost();
        });
    });
    auto tunnel = startTunnel(farEnd.port(), true);

    QTcpSocket client;
    ASSERT_TRUE(relaytest::connectTo(client, tunnel->GetLocalPort()));
    client.write("go");
    QByteArray received;
    EXPECT_TRUE(relaytest::closedByPeer(client, &received));
    EXPECT_EQ(received, one + two + three);
}

TEST(SecureTunneling, AnUnreachableRelayDropsTheConnection)
{
    quint16 closedPort = 0;
    {
        // Borrows a free port and gives it back, so that nothing listens there when the tunnel
        // tries it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    auto errors = std::make_shared<ErrorLog>();
    auto tunnel = startTunnel(closedPort, true, errors);
    QTcpSocket client;
    // Succeeds although the relay is unreachable, because the tunnel itself accepts the client;
    // the drop follows.
    ASSERT_TRUE(relaytest::connectTo(client, tunnel->GetLocalPort()));
    client.write("hello");
    EXPECT_TRUE(relaytest::closedByPeer(client));
    EXPECT_TRUE(errors->joined().contains(
        QString("Ingen forbindelse til 127.0.0.1 på port %1").arg(closedPort)))
        << errors->joined().toStdString();
    EXPECT_TRUE(tunnel->IsActive());
}

TEST(SecureTunneling, ActivationAndDeactivation)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    TSecureTunneling tunnel;
    tunnel.SetLocalPort(taken.serverPort());
    EXPECT_THROW(tunnel.SetActive(true), ESocketBindError);
    EXPECT_FALSE(tunnel.IsActive());

    ThreadedTcpServer farEnd([](QTcpSocket *socket, int) { mirrorEcho(socket); });
    // The same object must be usable again after the failed start.
    tunnel.SetLocalPort(0);
    tunnel.SetRemoteHost("127.0.0.1");
    tunnel.SetRemotePort(farEnd.port());
    tunnel.SetPassphrase(kTunnelPassphrase);
    // SetClientMode is not called here, so the round trip below also depends on the default mode.
    tunnel.SetActive(true);
    ASSERT_TRUE(tunnel.IsActive());
    EXPECT_NE(tunnel.GetLocalPort(), 0);

    QTcpSocket client;
    ASSERT_TRUE(relaytest::connectTo(client, tunnel.GetLocalPort()));
    client.write("x");
    ASSERT_EQ(relaytest::readExactly(client, 1), "x");
    tunnel.SetActive(false);
    EXPECT_FALSE(tunnel.IsActive());
    EXPECT_TRUE(relaytest::closedByPeer(client));
    EXPECT_EQ(tunnel.ConnectionCount(), 0);
}

// A client that hangs up and at once connects again is not a second simultaneous connection.
TEST(SecureTunneling, AReconnectRightAfterAHangUpIsServed)
{
    ThreadedTcpServer farEnd([](QTcpSocket *socket, int) { mirrorEcho(socket); });
    auto tunnel = startTunnel(farEnd.port(), true);
    // Many rounds without waitUntilIdle, since whether the old connection has ended when the new
    // one arrives is a matter of timing.
    for (int round = 0; round < 200; ++round) {
        QTcpSocket client;
        ASSERT_TRUE(relaytest::connectTo(client, tunnel->GetLocalPort()));
        client.write("hej");
        ASSERT_EQ(relaytest::readExactly(client, 3), "hej") << "round " << round;
        client.close();
    }
}
