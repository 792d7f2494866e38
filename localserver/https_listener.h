#pragma once

// Only the sources of the local services include this: the HTTPS library's header is heavy.
#include <httplib.h>

#include <memory>
#include <QString>
#include <thread>

namespace local {

// The largest request body any local service reads (a person's picture is the largest).
inline constexpr size_t maxRequestBodyBytes = 8 * 1024 * 1024;

// The HTTPS server of one local service, served on a thread of its own, with a self-signed
// certificate for 127.0.0.1 and localhost made at the first start.
class HttpsListener
{
public:
    ~HttpsListener() { stop(); }

    // The server, made with the certificate (made first when missing); the service adds its
    // handlers before start(). serviceName begins the error texts ("Logtjenesten ...").
    httplib::SSLServer &prepare(const QString &certificateFile, const QString &keyFile,
                                const QString &listenAddress, const QString &serviceName);
    // Binds to the address and port (0: a free one) and serves.
    void start(const QString &listenAddress, int port, const QString &serviceName);
    void stop();
    bool active() const { return server != nullptr; }
    int port() const { return boundPort; }

private:
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int boundPort = 0;
};

} // namespace local
