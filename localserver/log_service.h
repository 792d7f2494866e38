#pragma once

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace httplib {
class SSLServer;
}

namespace local {

class LocalConfig;

struct LogServiceSettings
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 0; // 0: a free port
    // Where the JSON-lines files go; made when missing.
    QString folder;
    // Made at the first start when missing, as the ticket service does.
    QString certificateFile;
    QString keyFile;
    // The planning system's teams, as the REST service answers them, for a run whose API host is
    // this service; empty: none.
    QString ploviFolder;

    // The shared database the callers are checked against; without one, any caller that gives a
    // name and a password is taken.
    QString usersDatabase;
    QStringList usersDatabaseParams;
    // The back-off of wrong passwords, as the ticket service's.
    int failureDelayMs = 1000;

    // Keys: log/listen, log/port (default 8444), log/folder (default <folder>/log),
    // log/certificate and log/key (default the ticket service's certificate and key),
    // rest/plovi-folder (default the REST service's), users/database, users/params,
    // logins/services-password (see servicesDatabaseParams), ticket/failure-delay-ms.
    static LogServiceSettings fromConfig(const LocalConfig &config);
};

// The log service: every POST on one of the client's log paths by an identified caller (401
// otherwise) is appended as one line to the file of that path ("/api/ZopLog/AuditLog" ->
// "ZopLog-AuditLog.jsonl"), which only its owner may read. The body must be one JSON object (400
// otherwise); with a users database its user fields are set to the caller and its institution
// codes must be schools of the caller's unit (403 otherwise). With a
// plovi folder it answers GET /REST/<school code>/PloviHold/ as the REST service does.
class LogService
{
public:
    explicit LogService(LogServiceSettings settings);
    ~LogService();
    LogService(const LogService &) = delete;
    LogService &operator=(const LogService &) = delete;

    // Routes of another service that this listener serves as well; given before start.
    void serveAlso(std::function<void(httplib::SSLServer &)> addRoutes);
    // Listens in a thread of its own; raises std::runtime_error when it cannot.
    void start();
    void stop();

    int port() const;
    QString host() const; // "<listen address>:<port>"
    const LogServiceSettings &settings() const;

    static QStringList paths();
    // The file that the path's records go to.
    QString fileOf(const QString &path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace local
