#pragma once

#include <memory>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace local {

class LocalConfig;

// What a ticket hands out for one database: its connection text as seen through the relay
// ("host:path") and its connection parameters ("name=value;...").
struct TicketDatabase
{
    QString database;
    QString params;
};

struct TicketServiceSettings
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 0; // 0: a free port
    // Made at the first start when missing; valid for 127.0.0.1 and localhost.
    QString certificateFile;
    QString keyFile;

    // The shared database the users are checked against.
    QString usersDatabase;
    QStringList usersDatabaseParams;

    QString relayHost = QStringLiteral("127.0.0.1");
    int relayPort = 0;
    QString relayKey;

    TicketDatabase mainDatabase;                  // the ticket without an index
    QMap<QString, TicketDatabase> indexDatabases; // the tickets with an index
    // The maker's support staff (TBRUGER ids): their tickets have in-house access and connect
    // with the role ZOP_SUPPORT, which may edit the templates common to all schools.
    QList<int> supportUserIds;

    int versionMajor = 0;
    int versionMinor = 0;
    int versionRelease = 0;
    QString infoUrl;
    QString updateUrl;

    // Keys: ticket/listen, ticket/port, ticket/certificate, ticket/key (the last two default to
    // <folder>/ticket-cert.pem and <folder>/ticket-key.pem), users/database, users/params,
    // relay/host, relay/port, relay/key (a random key of this run when absent), main/database,
    // main/params, index/<value>/database, index/<value>/params, support/user-ids (separated
    // by ","), version/major, version/minor, version/release, version/info-url, version/update-url.
    // Parameters are separated by ";" (in the ini file such a value is quoted).
    static TicketServiceSettings fromConfig(const LocalConfig &config);
};

// The authentication ticket service: answers GET /AuthenticationTicket/ and
// /AuthenticationTicket/Index/<value> over HTTPS from the users of the shared database.
class TicketService
{
public:
    explicit TicketService(TicketServiceSettings settings);
    ~TicketService();
    TicketService(const TicketService &) = delete;
    TicketService &operator=(const TicketService &) = delete;

    // Listens in a thread of its own; raises std::runtime_error when it cannot.
    void start();
    void stop();

    int port() const;
    QString host() const; // "<listen address>:<port>"
    const TicketServiceSettings &settings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace local
