#include "localserver/log_service.h"

#include "localserver/local_config.h"
#include "localserver/self_signed_certificate.h"

#include <httplib.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <thread>

namespace local {

LogServiceSettings LogServiceSettings::fromConfig(const LocalConfig &config)
{
    LogServiceSettings s;
    const QString folder = config.path(QStringLiteral("folder"), QDir::currentPath());
    s.listenAddress = config.value(QStringLiteral("log/listen"), s.listenAddress);
    s.port = config.intValue(QStringLiteral("log/port"), 8444);
    s.folder =
        config.path(QStringLiteral("log/folder"), QDir(folder).filePath(QStringLiteral("log")));
    s.certificateFile =
        config.path(QStringLiteral("log/certificate"),
                    config.path(QStringLiteral("ticket/certificate"),
                                QDir(folder).filePath(QStringLiteral("ticket-cert.pem"))));
    s.keyFile = config.path(QStringLiteral("log/key"),
                            config.path(QStringLiteral("ticket/key"),
                                        QDir(folder).filePath(QStringLiteral("ticket-key.pem"))));
    return s;
}

struct LogService::Impl
{
    LogServiceSettings settings;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    std::mutex fileMutex; // one writer at a time, so lines never interleave

    bool append(const QString &file, const std::string &body)
    {
        std::lock_guard lock(fileMutex);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        QByteArray line(body.data(), qsizetype(body.size()));
        line += '\n';
        return out.write(line) == line.size();
    }
};

LogService::LogService(LogServiceSettings settings)
    : d(std::make_unique<Impl>())
{
    d->settings = std::move(settings);
}

LogService::~LogService()
{
    stop();
}

QStringList LogService::paths()
{
    return {
        QStringLiteral("/api/ZopLog/ApplicationLog"), QStringLiteral("/api/ZopLog/Paragraf19Log"),
        QStringLiteral("/api/ZopLog/AccessLog"),      QStringLiteral("/api/ZopLog/AuditLog"),
        QStringLiteral("/api/Log/AuditLog"),          QStringLiteral("/api/Log/Paragraf19Log")};
}

QString LogService::fileOf(const QString &path) const
{
    QString name = path.mid(QStringLiteral("/api/").size());
    name.replace(u'/', u'-');
    return QDir(d->settings.folder).filePath(name + QStringLiteral(".jsonl"));
}

void LogService::start()
{
    if (d->server)
        return;
    const LogServiceSettings &s = d->settings;
    if (s.folder.isEmpty() || !QDir().mkpath(s.folder))
        throw std::runtime_error("Logtjenesten kan ikke oprette mappen " + s.folder.toStdString());
    if (!QFileInfo::exists(s.certificateFile) || !QFileInfo::exists(s.keyFile)) {
        QDir().mkpath(QFileInfo(s.certificateFile).absolutePath());
        QDir().mkpath(QFileInfo(s.keyFile).absolutePath());
        QStringList names = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
        if (!names.contains(s.listenAddress))
            names.prepend(s.listenAddress);
        MakeSelfSignedCertificate(s.certificateFile, s.keyFile, names);
    }
    auto server = std::make_unique<httplib::SSLServer>(s.certificateFile.toLocal8Bit().constData(),
                                                       s.keyFile.toLocal8Bit().constData());
    if (!server->is_valid())
        throw std::runtime_error("Logtjenesten kan ikke bruge certifikatet " +
                                 s.certificateFile.toStdString());
    for (const QString &path : paths()) {
        const QString file = fileOf(path);
        server->Post(path.toStdString(),
                     [this, file](const httplib::Request &request, httplib::Response &response) {
                         response.status = d->append(file, request.body) ? 200 : 500;
                     });
    }
    const QByteArray address = s.listenAddress.toLatin1();
    const int port = s.port == 0
                         ? server->bind_to_any_port(address.constData())
                         : (server->bind_to_port(address.constData(), s.port) ? s.port : -1);
    if (port <= 0)
        throw std::runtime_error(QStringLiteral("Logtjenesten kan ikke lytte på %1:%2")
                                     .arg(s.listenAddress)
                                     .arg(s.port)
                                     .toStdString());
    d->port = port;
    d->server = std::move(server);
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // stop() only ends a server that has started listening.
    while (!d->server->is_running())
        std::this_thread::yield();
}

void LogService::stop()
{
    if (!d->server)
        return;
    d->server->stop();
    d->thread.join();
    d->server.reset();
}

int LogService::port() const
{
    return d->port;
}

QString LogService::host() const
{
    return QStringLiteral("%1:%2").arg(d->settings.listenAddress).arg(d->port);
}

const LogServiceSettings &LogService::settings() const
{
    return d->settings;
}

} // namespace local
