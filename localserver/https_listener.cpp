#include "localserver/https_listener.h"

#include "localserver/self_signed_certificate.h"

#include <cstdlib>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

namespace local {

httplib::SSLServer &HttpsListener::prepare(const QString &certificateFile, const QString &keyFile,
                                           const QString &listenAddress, const QString &serviceName)
{
    stop();
    if (!QFileInfo::exists(certificateFile) || !QFileInfo::exists(keyFile)) {
        QDir().mkpath(QFileInfo(certificateFile).absolutePath());
        QDir().mkpath(QFileInfo(keyFile).absolutePath());
        QStringList names = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
        if (!names.contains(listenAddress))
            names.prepend(listenAddress);
        MakeSelfSignedCertificate(certificateFile, keyFile, names);
    }
    server = std::make_unique<httplib::SSLServer>(certificateFile.toLocal8Bit().constData(),
                                                  keyFile.toLocal8Bit().constData());
    if (!server->is_valid()) {
        server.reset();
        throw std::runtime_error(
            (serviceName + " kan ikke bruge certifikatet " + certificateFile).toStdString());
    }
    // The library's default would let a second server share the port (SO_REUSEPORT) and take
    // half the requests; only a port left in TIME_WAIT may be bound again.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // No body is read beyond the limit, whoever sends it.
    server->set_payload_max_length(maxRequestBodyBytes);
    // The services read header values as C texts, which would end at a NUL byte: such a value
    // is refused whole rather than read cut short. A compressed body is refused before it is
    // read, as its inflated size cannot be known beforehand (no client of ours compresses), and
    // so is a body longer than the limit.
    server->set_pre_routing_handler(
        [](const httplib::Request &request, httplib::Response &response) {
            const auto refuse = [&response](int status, const char *text) {
                response.status = status;
                response.set_content(text, "text/plain; charset=utf-8");
                return httplib::Server::HandlerResponse::Handled;
            };
            for (const auto &[name, value] : request.headers) {
                if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
                    return refuse(400, "Ugyldigt tegn i en header");
            }
            const std::string encoding = request.get_header_value("Content-Encoding");
            if (!encoding.empty() && encoding != "identity")
                return refuse(415, "Komprimerede forespørgsler modtages ikke");
            if (request.has_header("Content-Length") &&
                std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10) >
                    maxRequestBodyBytes)
                return refuse(413, "Forespørgslen er for stor");
            return httplib::Server::HandlerResponse::Unhandled;
        });
    return *server;
}

void HttpsListener::start(const QString &listenAddress, int port, const QString &serviceName)
{
    const QByteArray address = listenAddress.toLatin1();
    const int bound = port == 0 ? server->bind_to_any_port(address.constData())
                                : (server->bind_to_port(address.constData(), port) ? port : -1);
    if (bound <= 0) {
        server.reset();
        throw std::runtime_error(
            QStringLiteral("%1 kan ikke lytte på %2:%3 (porten er optaget, eller adressen findes "
                           "ikke)")
                .arg(serviceName, listenAddress)
                .arg(port)
                .toStdString());
    }
    boundPort = bound;
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() only ends a server that has started listening.
    while (!server->is_running())
        std::this_thread::yield();
}

void HttpsListener::stop()
{
    if (!server)
        return;
    server->stop();
    if (thread.joinable())
        thread.join();
    server.reset();
}

} // namespace local
