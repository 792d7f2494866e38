/*
 * Takes log records over HTTPS and appends them to one JSON-lines file per path, and answers the
 * team look-up when a plovi folder is set. start() prepares the listener, registers the routes and
 * then listens. A posted record passes identifyCaller, then Impl::record, which checks it and
 * binds it to the caller, and then Impl::append. The handlers share the settings, the back-off and
 * the file mutex in Impl, so Impl must outlive the listening.
 */
#include "localserver/log_service.h"

#include "localserver/back_off.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>
#include <thread>
#include <vector>

namespace local {

// Most defaults hang on "folder": with only folder=/srv/zop set, the records go to /srv/zop/log,
// the certificate is /srv/zop/ticket-cert.pem and the teams come from /srv/zop/rest/plovi. The
// port becomes 8444 here, not the struct's 0.
LogServiceSettings LogServiceSettings::fromConfig(const LocalConfig &config)
{
    LogServiceSettings s;
    const QString folder = config.path(QStringLiteral("folder"), QDir::currentPath());
    s.listenAddress = config.value(QStringLiteral("log/listen"), s.listenAddress);
    s.port = config.intValue(QStringLiteral("log/port"), 8444);
    s.folder =
        config.path(QStringLiteral("log/folder"), QDir(folder).filePath(QStringLiteral("log")));
    // The inner look-up is the fallback of the outer one: log/certificate wins, then
    // ticket/certificate, then the file in the folder. The key below follows the same order, so
    // set both or neither to keep the pair matching.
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
    s.failureDelayMs = config.intValue(QStringLiteral("ticket/failure-delay-ms"), s.failureDelayMs);
    return s;
}

struct LogService::Impl
{
    LogServiceSettings settings;
    HttpsListener listener;
    std::mutex fileMutex; // one writer at a time, so lines never interleave
    // Shared by the log routes and the team route, so failed logins on either go into the same
    // state.
    BackOff backOff;
    std::vector<std::function<void(httplib::SSLServer &)>> moreRoutes;

    // Opens the file anew for each record and narrows its rights before writing, so no record is
    // written if the rights cannot be set. A false return becomes status 500 in the handler.
    bool append(const QString &file, const QByteArray &record)
    {
        std::lock_guard lock(fileMutex);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append) ||
            !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        const QByteArray line = record + '\n';
        return out.write(line) == line.size();
    }

    // The body as one record in the caller's name: status 200 and the record's line, or the
    // status of the refusal. A record names the user who posts it and only schools of its unit;
    // one that already does is kept as it came, on one line.
    std::pair<int, QByteArray> record(const std::string &body, const CallerIdentity &caller,
                                      bool flat)
    {
        const QByteArray bytes(body.data(), qsizetype(body.size()));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {400, {}};
        QJsonObject record = document.object();
        // A line break in the body would spread one record over several lines of the file, so such
        // a body counts as changed and is written out again in compact form.
        bool changed = bytes.contains('\n') || bytes.contains('\r');
        if (caller.userId != 0) {
            // Runs before any field is bound, and the first foreign school refuses the whole
            // record. A code may be a number or text: 751001 and "751001" both give 751001. A
            // record without the field has nothing to check.
            for (const QJsonValue code :
                 record.value(QStringLiteral("_institution_codes")).toArray())
                if (!schoolOfCallersUnit(caller, code.toVariant().toInt(), settings.usersDatabase,
                                         settings.usersDatabaseParams))
                    return {403, {}};
            // Compares as text without regard to case, so for caller 17 both 17 and "17" stand as
            // they came, while 18 is replaced. An absent field is added when `always` is set and
            // otherwise left absent.
            const auto bind = [&record, &changed](const QString &field, const QJsonValue &value,
                                                  bool always) {
                const QJsonValue old = record.value(field);
                if (old.isUndefined() && !always)
                    return;
                if (old.toVariant().toString().compare(value.toVariant().toString(),
                                                       Qt::CaseInsensitive) != 0) {
                    record.insert(field, value);
                    changed = true;
                }
            };
            if (flat) {
                bind(QStringLiteral("actor_id"), QString::number(caller.userId), true);
                bind(QStringLiteral("OperatorBrugerId"), caller.userId, false);
            } else {
                bind(QStringLiteral("_Actor_Id"), caller.userId, true);
                bind(QStringLiteral("_zop_username"), caller.user, true);
            }
        }
        // Unchanged bytes are returned as received, because writing the parsed object out again
        // could alter the order of its keys.
        return {200, changed ? QJsonDocument(record).toJson(QJsonDocument::Compact) : bytes};
    }
};

LogService::LogService(LogServiceSettings settings)
    : d(std::make_unique<Impl>())
{
    d->settings = std::move(settings);
}

LogService::~LogService()
{
    // The route handlers use this object, and the listener is declared before the mutex and the
    // back-off, so it would be destroyed after them. It is therefore stopped while they still
    // exist.
    stop();
}

// A path added here must begin with "/api/", which fileOf cuts off, and the "/api/Log/" prefix
// decides which user fields start() has bound.
QStringList LogService::paths()
{
    return {
        QStringLiteral("/api/ZopLog/ApplicationLog"), QStringLiteral("/api/ZopLog/Paragraf19Log"),
        QStringLiteral("/api/ZopLog/AccessLog"),      QStringLiteral("/api/ZopLog/AuditLog"),
        QStringLiteral("/api/Log/AuditLog"),          QStringLiteral("/api/Log/Paragraf19Log")};
}

QString LogService::fileOf(const QString &path) const
{
    // The middle part stays in the name because both families have an AuditLog:
    // "/api/Log/AuditLog" gives "Log-AuditLog.jsonl", apart from "ZopLog-AuditLog.jsonl".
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
        const bool flat = path.startsWith(QLatin1String("/api/Log/"));
        // The file and the flag are captured by value since they end with the loop pass. Requests
        // may run on several threads at once, which is why append takes a lock.
        server->Post(path.toStdString(), [this, file, flat](const httplib::Request &request,
                                                            httplib::Response &response) {
            const std::optional<CallerIdentity> caller =
                identifyCaller(request, d->settings.usersDatabase, d->settings.usersDatabaseParams,
                               &d->backOff, d->settings.failureDelayMs);
            if (!caller) {
                response.status = 401;
                return;
            }
            const auto [status, line] = d->record(request.body, *caller, flat);
            // A refusal, 400 or 403, is passed on without touching the file; 200 is answered after
            // append has succeeded.
            response.status = status != 200 ? status : d->append(file, line) ? 200 : 500;
        });
    }
    if (!s.ploviFolder.isEmpty()) {
        const QString folder = s.ploviFolder;
        // The final slash is optional, and the digits become matches[1]: "/REST/751001/PloviHold"
        // gives "751001", which is used for both the unit check and the answer.
        server->Get(R"(/REST/(\d+)/PloviHold/?)", [this, folder](const httplib::Request &request,
                                                                 httplib::Response &response) {
            const std::optional<CallerIdentity> caller =
                identifyCaller(request, d->settings.usersDatabase, d->settings.usersDatabaseParams,
                               &d->backOff, d->settings.failureDelayMs);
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
    // Added after the service's own routes, and httplib takes the first handler that matches, so a
    // route given through serveAlso cannot displace one registered above.
    for (const auto &addRoutes : d->moreRoutes)
        addRoutes(*server);
    d->listener.start(s.listenAddress, s.port, QStringLiteral("Logtjenesten"));
}

void LogService::serveAlso(std::function<void(httplib::SSLServer &)> addRoutes)
{
    // Merely stored; the function runs inside start(), so what it refers to must still exist then.
    d->moreRoutes.push_back(std::move(addRoutes));
}

void LogService::stop()
{
    d->listener.stop();
}

int LogService::port() const
{
    // Asks the listener, not the settings, where 0 stands for a port chosen when listening begins.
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
