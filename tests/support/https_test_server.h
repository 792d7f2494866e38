#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tests {

// One request as the test server received it.
struct HttpsRequest
{
    QString method;
    QString path;
    QList<QPair<QString, QString>> headers; // name, value (Latin-1)
    QByteArray body;

    // The value of the first header of that name (any case); empty when absent.
    QString header(const QString &name) const;
    bool hasHeader(const QString &name) const;
};

struct HttpsReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers; // extra header lines of the answer
};

// An HTTPS server on 127.0.0.1 and a free port, in a thread of its own, with a key and a
// self-signed certificate made for it. Every request is recorded and answered by the handler.
class HttpsTestServer
{
public:
    using Handler = std::function<HttpsReply(const HttpsRequest &)>;

    // The certificate names the hosts it is valid for (by default 127.0.0.1 and localhost).
    explicit HttpsTestServer(const QStringList &certificateNames = {"127.0.0.1", "localhost"});
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer &) = delete;
    HttpsTestServer &operator=(const HttpsTestServer &) = delete;

    void setHandler(Handler handler);
    // Answers every request with this status and body.
    void setReply(int status, const QByteArray &body);

    int port() const;
    QString host() const;    // "127.0.0.1:<port>"
    QString baseUrl() const; // "https://127.0.0.1:<port>"
    // The certificate file for the client to trust.
    QString caFile() const;

    QList<HttpsRequest> requests() const;

    // Requests wait without an answer until releaseReplies() (or the server's end), so that a
    // client's time-out can be seen.
    void holdReplies();
    void releaseReplies();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tests
