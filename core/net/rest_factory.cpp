/*
 * Builds REST clients and addresses from settings shared by the whole program, and turns error
 * answers into exceptions. ApiGet and RestGet join the path to their host, make a new client with
 * the identity headers and fill the response. They do not throw on an error status, so the caller
 * follows up with CheckResponse. The shared parameters must be filled in before a client or
 * address is made from them.
 */
#include "core/net/rest_factory.h"

#include <atomic>

namespace {

// Held in milliseconds: 10000 seconds are 10000000. Atomic, so it can be set while another thread
// creates a client.
std::atomic<std::chrono::milliseconds::rep> restTimeoutMs{
    std::chrono::milliseconds(std::chrono::seconds(10000)).count()};

} // namespace

TRESTParams &RESTParams()
{
    static TRESTParams params;
    return params;
}

BrenvikWebserviceException::BrenvikWebserviceException(const QString &message)
    : std::runtime_error(message.toStdString())
{}

std::chrono::milliseconds RestClientTimeout()
{
    return std::chrono::milliseconds(restTimeoutMs.load());
}

void SetRestClientTimeout(std::chrono::milliseconds timeout)
{
    restTimeoutMs.store(timeout.count());
}

// Copies the name and password as they are now, so a later change does not reach this client. A
// second call would add the lines twice.
void AddIdentityHeaders(THTTPS &client)
{
    client.ExtraHeaders().append(QStringLiteral("X-Vindrop-IdentityType:ZopBrugerIdentity"));
    client.ExtraHeaders().append(QStringLiteral("X-Vindrop-User:") + RESTParams().UserName);
    client.ExtraHeaders().append(QStringLiteral("X-Vindrop-Password:") + RESTParams().Password);
}

std::unique_ptr<THTTPS> NewRestClient(bool withIdentity)
{
    auto client = std::make_unique<THTTPS>();
    client->SetTimeout(RestClientTimeout());
    if (withIdentity)
        AddIdentityHeaders(*client);
    return client;
}

std::unique_ptr<THTTPS> CreateRestClient()
{
    return NewRestClient(true);
}

std::unique_ptr<THTTPS> CreateHttpsClient(const QStringList &headers, bool noIdentity)
{
    auto client = NewRestClient(!noIdentity);
    client->ExtraHeaders().append(headers);
    return client;
}

QString JoinUrl(const QString &base, const QString &path)
{
    const QString b = base.trimmed();
    const QString p = path.trimmed();
    if (b.isEmpty() || p.isEmpty())
        return QString();
    QString result =
        b.toUpper().contains(QLatin1String("HTTP")) ? b : QStringLiteral("https://") + b;
    if (!b.endsWith(u'/') && !p.startsWith(u'/'))
        result += u'/';
    return result + p;
}

QString RestUrl(const QString &path)
{
    return JoinUrl(RESTParams().RestHost, path);
}

QString ApiUrl(const QString &path)
{
    return JoinUrl(RESTParams().ApiHost, path);
}

void RestGetResponse(const QString &url, THTMLResponse &response)
{
    CreateRestClient()->GetResponse(url, response);
}

void ApiGet(const QString &path, THTMLResponse &response)
{
    RestGetResponse(ApiUrl(path), response);
}

void RestGet(const QString &path, THTMLResponse &response)
{
    RestGetResponse(RestUrl(path), response);
}

// Works on the UTF-8 bytes, so "æ" becomes "%C3%A6" and a blank "%20". "%" is encoded too, so text
// must not pass through twice; "/", "?" and "+" stay as they are.
QString UrlEncode(const QString &text)
{
    static const QByteArray reserved = "#%&*<=>[]";
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 32 || b >= 128 || reserved.contains(c)) {
            result += u'%';
            result += QLatin1Char(hex[b >> 4]);
            result += QLatin1Char(hex[b & 15]);
        } else {
            result += QLatin1Char(c);
        }
    }
    return result;
}

// Also catches 401 and 407, which the client returns without raising; ErrorText is not set for
// them.
void CheckResponse(const THTMLResponse &response)
{
    if (response.StatusCode >= 400)
        throw BrenvikWebserviceException(
            QStringLiteral("%1(%2)").arg(response.ErrorText).arg(response.StatusCode));
}
