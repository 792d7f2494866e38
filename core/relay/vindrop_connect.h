#pragma once

#include "core/net/authentication_ticket.h"
#include "core/relay/secure_tunneling.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace db {
class Database;
}

// A relay connection that could not be made; the text is for the user.
class TtcException : public std::runtime_error
{
public:
    explicit TtcException(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Turns a sign-in ticket into an open database: starts a secure tunnel on a free local port from
// 3071 upward, points the ticket's database text at that port and opens the database through it.
class TVindropConnect
{
public:
    using TPortChosenEvent = std::function<void(quint16 port, const QString &database)>;

    explicit TVindropConnect(const TAuthenticationTicket &ticket);
    ~TVindropConnect();
    TVindropConnect(const TVindropConnect &) = delete;
    TVindropConnect &operator=(const TVindropConnect &) = delete;

    void AssignTicket(const TAuthenticationTicket &ticket);
    // Raises TtcException when no local port can be opened.
    bool StartTunnel();
    // False when the tunnel did not start or the database is already connected; raises
    // TtcException when the database does not open.
    bool Connect(db::Database &database);

    std::unique_ptr<TSecureTunneling> Tunnel;
    quint16 VersionMajor = 0;
    quint16 VersionMinor = 0;
    qint32 VersionRelease = 0;
    QString InfoUrl;
    QString UpdateUrl;
    QString ServerKey;
    QString ClientProxyHost;
    quint16 ClientProxyPort = 0;
    QString Database;
    QString DatabaseParams;
    // The customer's unit id, kept whole: cut to 16 bits it could name another customer.
    int UnitId = 0;
    QString ClientExternalIp;
    int Access = 0;
    TPortChosenEvent OnPortChosen;

private:
    // The text before the port was put in, and the text it became, so that starting the tunnel
    // again replaces the port instead of adding a second one.
    QString databaseBeforePort;
    QString databaseWithPort;
};

// The parameter lines of a ticket's DatabaseParams: parts separated by ";" or white space,
// double quotes keeping a part together; empty parts are left out.
QStringList DatabaseParamLines(const QString &databaseParams);
