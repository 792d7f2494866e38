/*
 * Runs a scriptable HTTPS server for client tests. The constructor makes a certificate, binds a
 * port and starts a listening thread; each request then passes through one shared function that
 * records it, waits while replies are held, and asks the current handler for the answer. Tests
 * change the handler or the hold from their own thread, so that state is shared under a mutex.
 */
#include "tests/support/https_test_server.h"

#include "localserver/self_signed_certificate.h"

#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <QTemporaryDir>
#include <stdexcept>
#include <thread>

namespace tests {

// An absent header and one with an empty value both give an empty string; hasHeader() tells them
// apart.
QString HttpsRequest::header(const QString &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

bool HttpsRequest::hasHeader(const QString &name) const
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The mutex guards holding, stopping, handler and requests. The server object and the port are set
// before the thread starts and are read without it.
struct HttpsTestServer::Impl
{
    QTemporaryDir dir;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    bool stopping = false;
    Handler handler;
    QList<HttpsRequest> requests;

    void serve(const httplib::Request &request, httplib::Response &response);
};

void HttpsTestServer::Impl::serve(const httplib::Request &request, httplib::Response &response)
{
    HttpsRequest recorded;
    recorded.method = QString::fromStdString(request.method);
    recorded.path = QString::fromStdString(request.path);
    for (const auto &[name, value] : request.headers)
        recorded.headers.append(
            {QString::fromLatin1(name.c_str()), QString::fromLatin1(value.c_str())});
    recorded.body = QByteArray::fromStdString(request.body);

    Handler current;
    {
        // Recording comes before the wait, so a test can see a held request in requests() while
        // its client is still waiting. The wait gives up the mutex, which lets releaseReplies()
        // and the destructor change the flags.
        std::unique_lock lock(mutex);
        requests.append(recorded);
        released.wait(lock, [this] { return !holding || stopping; });
        if (stopping)
            return;
        // The handler is copied and then called without the mutex, so it may itself call
        // requests() or setHandler() without deadlock. Requests served in parallel can run the
        // same handler at once.
        current = handler;
    }
    // Until a handler is set, the answer is 404 with an empty text/plain body.
    const HttpsReply reply = current ? current(recorded) : HttpsReply{404, {}, "text/plain"};
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name.toStdString(), value.toStdString());
    response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

HttpsTestServer::HttpsTestServer(const QStringList &certificateNames)
    : d(std::make_unique<Impl>())
{
    const QString cert = d->dir.filePath("cert.pem");
    const QString key = d->dir.filePath("key.pem");
    local::MakeSelfSignedCertificate(cert, key, certificateNames);
    d->server = std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(),
                                                     key.toLocal8Bit().constData());
    if (!d->server->is_valid())
        throw std::runtime_error("HTTPS test server: certificate not accepted");
    auto serve = [this](const httplib::Request &request, httplib::Response &response) {
        d->serve(request, response);
    };
    d->server->Get(".*", serve);
    d->server->Post(".*", serve);
    d->server->Put(".*", serve);
    d->server->Delete(".*", serve);
    d->port = d->server->bind_to_any_port("127.0.0.1");
    // A failed bind gives a negative port.
    if (d->port <= 0)
        throw std::runtime_error("HTTPS test server: no free port");
    // The socket already listens, so requests made before the thread runs wait in its queue.
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // stop() only ends a server that has started listening.
    while (!d->server->is_running())
        std::this_thread::yield();
}

HttpsTestServer::~HttpsTestServer()
{
    {
        std::lock_guard lock(d->mutex);
        // Held requests must be let go before the join: the listening thread ends only after its
        // workers do, and a worker still waiting on the condition would block it for good.
        d->stopping = true;
    }
    d->released.notify_all();
    d->server->stop();
    d->thread.join();
}

void HttpsTestServer::setHandler(Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->handler = std::move(handler);
}

void HttpsTestServer::setReply(int status, const QByteArray &body)
{
    setHandler([status, body](const HttpsRequest &) { return HttpsReply{status, body}; });
}

int HttpsTestServer::port() const
{
    return d->port;
}

QString HttpsTestServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}

QString HttpsTestServer::baseUrl() const
{
    return QStringLiteral("https://") + host();
}

QString HttpsTestServer::caFile() const
{
    return d->dir.filePath("cert.pem");
}

QList<HttpsRequest> HttpsTestServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

void HttpsTestServer::holdReplies()
{
    // Affects requests that have not yet passed the wait in serve(); one already with its handler
    // is still answered.
    std::lock_guard lock(d->mutex);
    d->holding = true;
}

void HttpsTestServer::releaseReplies()
{
    {
        std::lock_guard lock(d->mutex);
        d->holding = false;
    }
    d->released.notify_all();
}

} // namespace tests
