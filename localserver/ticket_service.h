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

// A database login the tickets hand out.
struct TicketLogin
{
    QString user;
    QString password; // empty: none is sent (an embedded engine asks for none)
};

struct TicketServiceSettings
{
    TicketServiceSettings(); // the logins' names, without passwords

    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 0; // 0: a free port
    // Made at the first start when missing; valid for 127.0.0.1 and localhost.
    QString certificateFile;
    QString keyFile;

    // The shared database the users are checked against, and how the service opens it (as the
    // services login, see servicesDatabaseParams).
    QString usersDatabase;
    QStringList usersDatabaseParams;

    QString relayHost = QStringLiteral("127.0.0.1");
    int relayPort = 0;
    QString relayKey;

    // What a ticket's database parameters say besides the login: any login, password or role
    // in them is left out, as a ticket never hands out the owner's login.
    TicketDatabase mainDatabase;                  // the ticket without an index
    QMap<QString, TicketDatabase> indexDatabases; // the tickets with an index
    // A ticket hands out the user's own login (userLogin), made or given a fresh random password
    // at every ticket in the security database that securityDatabase names (opened as the
    // services login with the role RDB$ADMIN; empty: the logins get no password, as an embedded
    // engine asks for none). The login is registered, with the role it connects with, in the
    // users' database and in the school database (opened as the services login; empty: none).
    // The role is the client's, or for the maker's support staff (TBRUGER ids), whose tickets
    // have in-house access, ZOP_SUPPORT, which may edit the templates common to all schools; a
    // web user (level 3, whom the client refuses after its sign-in check) gets ZOP_WEBBRUGER,
    // which holds only what the client runs up to that check.
    QString securityDatabase;
    QStringList securityDatabaseParams; // empty: usersDatabaseParams
    QString schoolDatabase;
    QStringList schoolDatabaseParams;
    QList<int> supportUserIds;
    // The local services' own login, which no ticket hands out; kept here so that a server of our
    // own gets it with the others.
    TicketLogin servicesLogin;

    // After a wrong password the name is closed for this many milliseconds, doubled for each
    // further failure in a row of the name (counted in LOGIN_FORSOG, reset by a sign-in), up to
    // 30 seconds: every attempt at it meanwhile is refused at once, unchecked.
    int failureDelayMs = 1000;

    int versionMajor = 0;
    int versionMinor = 0;
    int versionRelease = 0;
    QString infoUrl;
    QString updateUrl;

    // Keys: ticket/listen, ticket/port, ticket/certificate, ticket/key (the last two default to
    // <folder>/ticket-cert.pem and <folder>/ticket-key.pem), users/database, users/params,
    // users/security-database (by default "security.db" on the server of a users/database that
    // names one), school/database, school/params,
    // relay/host, relay/port, relay/key (a random key of this run when absent), main/database,
    // main/params, index/<value>/database, index/<value>/params, logins/services-password,
    // ticket/failure-delay-ms, support/user-ids
    // (separated by ","), version/major, version/minor, version/release, version/info-url,
    // version/update-url. Parameters are separated by ";" (in the ini file such a value is quoted).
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
