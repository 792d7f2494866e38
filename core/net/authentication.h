#pragma once

#include "core/net/authentication_ticket.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

class TpzJSONobject;

// A refused or failed sign-in. The subclasses tell the caller what to do next.
class TAuthException : public std::runtime_error
{
public:
    explicit TAuthException(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

class TAuthPasswordExpiredException : public TAuthException
{
public:
    using TAuthException::TAuthException;
};

class TAuthUserInactiveException : public TAuthException
{
public:
    using TAuthException::TAuthException;
};

class TAuthFailedChangePasswordException : public TAuthException
{
public:
    using TAuthException::TAuthException;
};

class TAuthFailedException : public TAuthException
{
public:
    using TAuthException::TAuthException;
};

class TAuthenticationBase
{
public:
    virtual ~TAuthenticationBase() = default;

    // The authentication host (a name, optionally with ":port").
    QString AuthHost;

    virtual TAuthenticationTicket Authenticate(const QString &index) = 0;
};

// Signs the user in with name and password and returns the ticket of the school database, or with
// an index the ticket of another database (the shared one).
class TAuthenticationZopLogin : public TAuthenticationBase
{
public:
    TAuthenticationZopLogin();

    QString UserName;
    QString Password;
    QString NewPassword; // empty unless a password change is asked for

    // The exchange is traced to LogFileName (zop.log beside the program) when the program was
    // started with the switch "LogHTTPS"; secrets are masked in the trace.
    bool LogHttps = false;
    QString LogFileName;

    // Raises on every failure; never returns a partial ticket.
    TAuthenticationTicket Authenticate(const QString &index) override;

    QString BuildTicketUrl(const QString &index) const;
    static TAuthenticationTicket ReadTicket(const TpzJSONobject &json);
    static QString ReadErrorCode(const TpzJSONobject &json);
    static QString ReadErrorMessage(const TpzJSONobject &json);
    // The TLS library is usable.
    virtual bool SslLibrariesPresent() const;
};

// The switch "LogHTTPS", introduced by "-" or "/", any case.
bool LogHttpsSwitchGiven(const QStringList &arguments);
