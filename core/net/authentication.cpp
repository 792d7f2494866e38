/*
 * Signs a user in with one HTTPS request that carries the credentials in its headers, and turns
 * the answer into a ticket or an exception. Authenticate runs the whole exchange: it builds
 * headers and address, sends the request, and reads the body by status code, 200 for a ticket and
 * 210 for a refusal with a code. An answer that fits neither ends in a general failure, so the
 * caller gets a ticket only from a 200 with a JSON object. The trace settings are taken from the
 * program's arguments on construction and used when the client is made.
 */
#include "core/net/authentication.h"

#include "core/json/json_value.h"
#include "core/net/endpoints.h"
#include "core/net/rest_factory.h"

#include <curl/curl.h>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace {

// The index found is passed on unchecked, so what a missing member reads as is decided by
// WideStringAt; the two helpers below work the same way.
QString memberText(const TpzJSONobject &json, const char *name)
{
    return json.WideStringAt(json.IndexOfName(QString::fromLatin1(name)));
}

int memberInt(const TpzJSONobject &json, const char *name)
{
    return json.IntAt(json.IndexOfName(QString::fromLatin1(name)));
}

bool memberBool(const TpzJSONobject &json, const char *name)
{
    return json.BoolAt(json.IndexOfName(QString::fromLatin1(name)));
}

// The body as a JSON object, or nullptr when it is anything else.
std::unique_ptr<TpzJSONobject> parseObject(const QByteArray &body)
{
    std::unique_ptr<TpzJSONbase> root = TpzJSON::Parse(body);
    if (!root || root->SelfType() != jsObject)
        return nullptr;
    // The type was tested above, so the cast is valid. release hands the node over to the new
    // pointer, leaving a single owner.
    return std::unique_ptr<TpzJSONobject>(static_cast<TpzJSONobject *>(root.release()));
}

} // namespace

// The text is stored as UTF-8, which Message() decodes again, so Danish letters survive the trip
// through what().
TAuthException::TAuthException(const QString &message)
    : std::runtime_error(message.toStdString())
{}

bool LogHttpsSwitchGiven(const QStringList &arguments)
{
    // The first argument is the program itself and is skipped. One leading character is removed
    // before comparing, so "/loghttps" counts but "--LogHTTPS" does not.
    for (const QString &argument : arguments.mid(1))
        if ((argument.startsWith(u'-') || argument.startsWith(u'/')) &&
            argument.mid(1).compare(QLatin1String("LogHTTPS"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TAuthenticationZopLogin::TAuthenticationZopLogin()
{
    // Arguments and program folder are available only through an application object; without one,
    // logging stays off and the file name empty until the caller sets them.
    if (QCoreApplication::instance()) {
        LogHttps = LogHttpsSwitchGiven(QCoreApplication::arguments());
        LogFileName = QDir(QCoreApplication::applicationDirPath()).filePath("zop.log");
    }
}

// Without an index the address ends in "/AuthenticationTicket/"; with the index "a/b" it goes on
// with "Index/a%2Fb". AuthHost goes in as it stands, so a ":port" is kept.
QString TAuthenticationZopLogin::BuildTicketUrl(const QString &index) const
{
    QString url = QStringLiteral("https://") + AuthHost + QStringLiteral("/AuthenticationTicket/");
    // The index is one path segment: whatever it holds cannot reach another path.
    if (!index.isEmpty())
        url += QStringLiteral("Index/") + QString::fromLatin1(QUrl::toPercentEncoding(index));
    return url;
}

TAuthenticationTicket TAuthenticationZopLogin::ReadTicket(const TpzJSONobject &json)
{
    TAuthenticationTicket ticket;
    ticket.VersionMajor = memberInt(json, "VersionMajor");
    ticket.VersionMinor = memberInt(json, "VersionMinor");
    ticket.VersionRelease = memberInt(json, "VersionRelease");
    ticket.InfoUrl = memberText(json, "InfoUrl");
    ticket.UpdateUrl = memberText(json, "UpdateUrl");
    ticket.ServerKey = memberText(json, "ServerKey");
    ticket.ClientProxyHost = memberText(json, "ClientProxyHost");
    ticket.ClientProxyPort = memberInt(json, "ClientProxyPort");
    ticket.Database = memberText(json, "Database");
    ticket.DatabaseParams = memberText(json, "DatabaseParams");
    ticket.LicensId = memberInt(json, "LicensId");
    ticket.BrugerId = memberInt(json, "BrugerId");
    ticket.ClientExternalIp = memberText(json, "ClientExternalIp");
    ticket.InHouseAccess = memberBool(json, "InHouseAccess");
    ticket.InHouseAppAccess = memberInt(json, "InHouseAppAccess");
    return ticket;
}

QString TAuthenticationZopLogin::ReadErrorCode(const TpzJSONobject &json)
{
    return memberText(json, "Code");
}

QString TAuthenticationZopLogin::ReadErrorMessage(const TpzJSONobject &json)
{
    return memberText(json, "Message");
}

// Asks the libcurl in use at run time, not the headers compiled against. Both the feature bit and
// a non-empty TLS version text are required.
bool TAuthenticationZopLogin::SslLibrariesPresent() const
{
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_SSL) && info->ssl_version && *info->ssl_version;
}

TAuthenticationTicket TAuthenticationZopLogin::Authenticate(const QString &index)
{
    QStringList headers = {
        QStringLiteral("X-Vindrop-IdentityType: ZopBrugerIdentity"),
        QStringLiteral("X-Vindrop-User: ") + UserName,
        QStringLiteral("X-Vindrop-Password: ") + Password,
    };
    // The header is sent only when a change is asked for, so an ordinary sign-in carries no new
    // password.
    if (!NewPassword.isEmpty())
        headers << QStringLiteral("X-Vindrop-Password-New: ") + NewPassword;

    // Declared outside the block, so the answer outlives the client, which is destroyed before the
    // answer is read.
    THTMLResponse response;
    {
        auto client = CreateHttpsClient(headers, true);
        // Must come before GetResponse for the exchange to be traced.
        if (LogHttps && !LogFileName.isEmpty()) {
            client->EnableFileLog(LogFileName);
            client->SetLogLevel(1);
        }
        client->GetResponse(BuildTicketUrl(index), response);
    }

    if (response.StatusCode == 200) {
        // A body that is not a JSON object gives no ticket and falls through to the general
        // failure below.
        if (const auto json = parseObject(response.Body))
            return ReadTicket(*json);
    } else if (response.StatusCode == 210) {
        // Each known code gets its own exception type, so the caller can react differently to an
        // expired password and an inactive user. Codes are compared exactly, case included; an
        // unknown one falls through.
        if (const auto json = parseObject(response.Body)) {
            const QString code = ReadErrorCode(*json);
            if (code == QLatin1String("Udloebet"))
                throw TAuthPasswordExpiredException(QStringLiteral("Adgangskode udløbet."));
            if (code == QLatin1String("Inaktiv"))
                throw TAuthUserInactiveException(QStringLiteral("Brugeren er inaktiv."));
            if (code == QLatin1String("Fejlet"))
                throw TAuthFailedException(QStringLiteral("Brugernavn eller adgangskode ugyldig."));
            // The only refusal that passes on the server's own message; the others use fixed
            // texts.
            if (code == QLatin1String("FejletAdgangskodeskift"))
                throw TAuthFailedChangePasswordException(ReadErrorMessage(*json));
        }
    }

    // Asked only once sign-in has failed, so that a missing TLS library is reported as such and
    // not as a service problem. This is a plain std::runtime_error, which a handler for
    // TAuthException does not catch.
    if (!SslLibrariesPresent())
        throw std::runtime_error(
            "Mangler openSSL filer. Installer Zop-msipakke igen, for at få alle filer med");
    throw TAuthFailedException(QStringLiteral("Du kan ikke logge ind(%1) - Tjek driftstatus på ")
                                   .arg(response.StatusCode) +
                               TEndpoint::ServiceStatusUrl());
}
