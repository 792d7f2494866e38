#include "localserver/https_listener.h"
#include "localserver/log_service.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSslSocket>
#include <stdexcept>

namespace {

local::LogServiceSettings logSettings(const tests::TempDir &dir, int port)
{
    local::LogServiceSettings s;
    s.folder = dir.file("log");
    s.certificateFile = dir.file("cert.pem");
    s.keyFile = dir.file("key.pem");
    s.port = port;
    return s;
}

// A second server on a port in use must fail, not share it and take half the requests.
TEST(HttpsListener, TwoServicesCannotShareAPort)
{
    tests::TempDir dir;
    local::LogService first(logSettings(dir, 0));
    first.start();
    local::LogService second(logSettings(dir, first.port()));
    try {
        second.start();
        ADD_FAILURE() << "the second service started on port " << first.port();
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("porten er optaget")) << e.what();
    }
}

// The services read header values as C texts; a NUL byte must not cut "mette\0admin" to "mette".
TEST(HttpsListener, AHeaderValueWithANulByteIsRefusedWhole)
{
    tests::TempDir dir;
    local::LogService log(logSettings(dir, 0));
    log.start();
    const auto statusOf = [&log](const QByteArray &user) {
        QSslSocket socket;
        // The service's own certificate, made for this test.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted("127.0.0.1", quint16(log.port()));
        if (!socket.waitForEncrypted(10000))
            return QByteArray("no connection: ") + socket.errorString().toUtf8();
        socket.write("POST /api/ZopLog/AuditLog HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "X-Vindrop-IdentityType: ZopBrugerIdentity\r\nX-Vindrop-User: " +
                     user +
                     "\r\nX-Vindrop-Password: kode\r\nContent-Length: 2\r\n"
                     "Connection: close\r\n\r\n{}");
        QByteArray answer;
        while (!answer.contains("\r\n") && socket.waitForReadyRead(10000))
            answer += socket.readAll();
        return answer.left(answer.indexOf("\r\n"));
    };
    EXPECT_EQ(statusOf(QByteArray("mette\0admin", 11)), "HTTP/1.1 400 Bad Request");
    EXPECT_FALSE(QFile::exists(log.fileOf("/api/ZopLog/AuditLog")));
    EXPECT_EQ(statusOf("mette"), "HTTP/1.1 200 OK");
}

} // namespace

namespace {

// The raw answer line of a request with those headers and body.
QByteArray statusLine(int port, const QByteArray &headers, const QByteArray &body)
{
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted("127.0.0.1", quint16(port));
    if (!socket.waitForEncrypted(10000))
        return QByteArray("no connection: ") + socket.errorString().toUtf8();
    socket.write("POST /api/ZopLog/AuditLog HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "X-Vindrop-IdentityType: ZopBrugerIdentity\r\nX-Vindrop-User: mette\r\n"
                 "X-Vindrop-Password: kode\r\nConnection: close\r\n" +
                 headers + "\r\n" + body);
    QByteArray answer;
    while (!answer.contains("\r\n") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer.left(answer.indexOf("\r\n"));
}

} // namespace

// A body is refused before it is read when it is longer than the limit or compressed, whose
// inflated size no one knows beforehand.
TEST(HttpsListener, ALongOrCompressedBodyIsRefusedUnread)
{
    tests::TempDir dir;
    local::LogService log(logSettings(dir, 0));
    log.start();
    EXPECT_EQ(statusLine(log.port(),
                         "Content-Length: " +
                             QByteArray::number(qulonglong(local::maxRequestBodyBytes + 1)) +
                             "\r\n",
                         "{}"),
              "HTTP/1.1 413 Payload Too Large");
    EXPECT_EQ(statusLine(log.port(), "Content-Encoding: gzip\r\nContent-Length: 2\r\n", "{}"),
              "HTTP/1.1 415 Unsupported Media Type");
    EXPECT_EQ(statusLine(log.port(), "Content-Length: 2\r\n", "{}"), "HTTP/1.1 200 OK");
}
