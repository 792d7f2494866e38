#include "localserver/log_service.h"

#include "localserver/caller_identity.h"
#include "localserver/https_listener.h"
#include "localserver/local_config.h"
#include "localserver/plovi_hold.h"
#include "localserver/self_signed_certificate.h"

#include <httplib.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <thread>
#include <vector>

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
    s.ploviFolder = config.path(QStringLiteral("rest/plovi-folder"),
                                QDir(config.path(QStringLiteral("rest/folder"),
                                                 QDir(folder).filePath(QStringLiteral("rest"))))
                                    .filePath(QStringLiteral("plovi")));
    s.usersDatabase = config.value(QStringLiteral("users/database"));
    s.usersDatabaseParams = servicesDatabaseParams(config, QStringLiteral("users/params"));
    return s;
}

struct LogService::Impl
{
    LogServiceSettings settings;
    HttpsListener listener;
    std::mutex fileMutex; // one writer at a time, so lines never interleave
    std::vector<std::function<void(httplib::SSLServer &)>> moreRoutes;

    bool append(const QString &file, const std::string &body)
    {
        std::lock_guard lock(fileMutex);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append) ||
            !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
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
    if (d->listener.active())
        return;
    const LogServiceSettings &s = d->settings;
    if (s.folder.isEmpty() || !QDir().mkpath(s.folder))
        throw std::runtime_error("Logtjenesten kan ikke oprette mappen " + s.folder.toStdString());
    httplib::SSLServer *server = &d->listener.prepare(s.certificateFile, s.keyFile, s.listenAddress,
                                                      QStringLiteral("Logtjenesten"));
    for (const QString &path : paths()) {
        const QString file = fileOf(path);
        server->Post(path.toStdString(),
                     [this, file](const httplib::Request &request, httplib::Response &response) {
                         if (!identifyCaller(request, d->settings.usersDatabase,
                                             d->settings.usersDatabaseParams)) {
                             response.status = 401;
                             return;
                         }
                         response.status = d->append(file, request.body) ? 200 : 500;
                     });
    }
    if (!s.ploviFolder.isEmpty()) {
        const QString folder = s.ploviFolder;
        server->Get(R"(/REST/(\d+)/PloviHold/?)", [this, folder](const httplib::Request &request,
                                                                 httplib::Response &response) {
            const std::optional<CallerIdentity> caller =
                identifyCaller(request, d->settings.usersDatabase, d->settings.usersDatabaseParams);
            if (!caller) {
                response.status = 401;
                return;
            }
            if (!schoolOfCallersUnit(*caller,
                                     QString::fromStdString(request.matches[1].str()).toInt(),
                                     d->settings.usersDatabase, d->settings.usersDatabaseParams)) {
                response.status = 403;
                return;
            }
            const PloviHoldAnswer answer =
                AnswerPloviHold(folder, QString::fromStdString(request.matches[1].str()),
                                QString::fromStdString(request.get_param_value("arbejdsdato")));
            response.status = answer.status;
            response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        });
    }
    for (const auto &addRoutes : d->moreRoutes)
        addRoutes(*server);
    d->listener.start(s.listenAddress, s.port, QStringLiteral("Logtjenesten"));
}

void LogService::serveAlso(std::function<void(httplib::SSLServer &)> addRoutes)
{
    d->moreRoutes.push_back(std::move(addRoutes));
}

void LogService::stop()
{
    d->listener.stop();
}

int LogService::port() const
{
    return d->listener.port();
}

QString LogService::host() const
{
    return QStringLiteral("%1:%2").arg(d->settings.listenAddress).arg(d->listener.port());
}

const LogServiceSettings &LogService::settings() const
{
    return d->settings;
}

} // namespace local
