/*
 * Brings up the local tunnel described by a ticket and opens a database through it. The ticket's
 * values are copied into members; starting the tunnel searches upwards for a free local port and
 * writes that port into the database name, and connecting then uses the rewritten name. Failures
 * to start the tunnel or open the database surface as one exception type with a message for the
 * user.
 */
#include "core/relay/vindrop_connect.h"

#include "core/db/database.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

constexpr quint16 kFirstLocalPort = 3071;

// Gives the bare class name for the error text. For std::runtime_error the last "::" is at 3, so
// the cut starts at 4 and leaves ":runtime_error", whose colon is then removed; with no "::" the
// cut starts at 0 and keeps the whole name.
QString className(const std::exception &e)
{
    const char *mangled = typeid(e).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    // The demangler allocates its result with malloc, so it must be freed here; on failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    return name.mid(name.lastIndexOf(QLatin1String("::")) + 1).remove(QLatin1Char(':'));
}

QString connectFailure(const QString &message)
{
    return QStringLiteral(
               "Der kunne ikke forbindes til databasen. Kontroller din internetforbindelse ") +
           QStringLiteral("\r\r") + message;
}

quint16 portOf(int value)
{
    // Values outside the range become 0 instead of being cut to 16 bits, where 70000 would turn
    // into port 4464.
    return value > 0 && value <= 65535 ? quint16(value) : 0;
}

// The platform's delimited-text rule: a part ends at the delimiter or at white space, unless it
// starts with a double quote, which keeps everything up to the closing quote ("" is one quote).
QStringList splitDelimited(const QString &text, QChar delimiter)
{
    QStringList parts;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype i) { return i < n && text[i] > QChar(0) && text[i] <= QChar(' '); };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString part;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        part += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] > QChar(' ') && text[i] != delimiter)
                ++i;
            part = text.mid(start, i - start);
        }
        parts << part;
        while (blank(i))
            ++i;
        if (i < n && text[i] == delimiter) {
            // A delimiter at the very end still opens a last, empty part: "a;" gives "a" and "".
            if (i + 1 == n)
                parts << QString();
            ++i;
            while (blank(i))
                ++i;
        }
    }
    return parts;
}

} // namespace

TtcException::TtcException(const QString &message)
    : std::runtime_error(message.toStdString())
{}

QStringList DatabaseParamLines(const QString &databaseParams)
{
    QStringList lines = splitDelimited(databaseParams, QLatin1Char(';'));
    // Empty parts would become empty parameter lines: "a;;b;" splits into a, empty, b, empty, and
    // only a and b remain.
    lines.removeAll(QString());
    return lines;
}

TVindropConnect::TVindropConnect(const TAuthenticationTicket &ticket)
{
    AssignTicket(ticket);
    Tunnel = std::make_unique<TSecureTunneling>();
}

TVindropConnect::~TVindropConnect() = default;

// Only the members change here; a tunnel already running keeps its host, port and key until
// StartTunnel() is called again.
void TVindropConnect::AssignTicket(const TAuthenticationTicket &ticket)
{
    VersionMajor = quint16(ticket.VersionMajor);
    VersionMinor = quint16(ticket.VersionMinor);
    VersionRelease = ticket.VersionRelease;
    InfoUrl = ticket.InfoUrl;
    UpdateUrl = ticket.UpdateUrl;
    ServerKey = ticket.ServerKey;
    ClientProxyHost = ticket.ClientProxyHost;
    ClientProxyPort = portOf(ticket.ClientProxyPort);
    Database = ticket.Database;
    DatabaseParams = ticket.DatabaseParams;
    UnitId = ticket.LicensId;
    ClientExternalIp = ticket.ClientExternalIp;
    Access = ticket.InHouseAccess ? 28 : 0;
}

bool TVindropConnect::StartTunnel()
{
    quint16 port = kFirstLocalPort;
    try {
        // The tunnel must be down first: activating an active one does nothing, so the new port
        // would never be used.
        Tunnel->SetActive(false);
        Tunnel->SetLocalPort(port);
        Tunnel->SetRemotePort(ClientProxyPort);
        Tunnel->SetRemoteHost(ClientProxyHost);
        Tunnel->SetPassphrase(ServerKey);
        Tunnel->SetClientMode(true);
        for (;;) {
            try {
                Tunnel->SetActive(true);
                break;
            } catch (const ESocketBindError &) {
                // The last port is the end of the search. Counting on would wrap the 16-bit value
                // to 0, which asks the system for any port.
                if (port == 65535)
                    throw;
                // Only a port in use leads to the next number; other failures leave the loop at
                // once for the handler below.
                Tunnel->SetLocalPort(++port);
            }
        }
    } catch (const std::exception &e) {
        throw TtcException(
            QStringLiteral("Kunne ikke oprette klient proxy. Følgende fejlkode blev modtaget:") +
            QStringLiteral("\r\r") + className(e) + QLatin1Char(':') + QString::fromUtf8(e.what()) +
            QStringLiteral("\r\r") + QStringLiteral("Der blev forsøgt oprettet forbindelse til:") +
            QLatin1Char('\r') + ClientProxyHost + QStringLiteral(" på port: ") +
            QString::number(ClientProxyPort));
    }

    // If Database is still the name written by the last start, the name kept from before the port
    // was added is used again. Otherwise a second start would insert a second port; a newly
    // assigned name replaces the kept one.
    if (Database.isEmpty() || Database != databaseWithPort)
        databaseBeforePort = Database;
    const qsizetype colon = databaseBeforePort.indexOf(QLatin1Char(':'));
    Database = databaseBeforePort;
    Database.insert(colon < 0 ? 0 : colon, QLatin1Char('/') + QString::number(port));
    databaseWithPort = Database;
    if (OnPortChosen)
        OnPortChosen(port, Database);
    return true;
}

bool TVindropConnect::Connect(db::Database &database)
{
    if (!StartTunnel() || database.connected())
        return false;
    // Must follow StartTunnel(), which has just put the chosen port into Database.
    database.setDatabaseName(Database);
    database.setParams(DatabaseParamLines(DatabaseParams));
    try {
        database.connect();
    } catch (const EDBException &e) {
        throw TtcException(connectFailure(e.Message));
    } catch (const std::exception &e) {
        throw TtcException(connectFailure(QString::fromUtf8(e.what())));
    }
    if (database.defaultTransaction())
        database.defaultTransaction()->start();
    return true;
}
