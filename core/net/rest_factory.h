#pragma once

#include "core/net/https_client.h"

#include <chrono>
#include <memory>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The hosts of the program's web services and the signed-in user's credentials; written by the
// start-up and after a password change, read by every REST call.
struct TRESTParams
{
    QString ApiHost;
    QString RestHost;
    QString UserName;
    QString Password;
};

// The one instance.
TRESTParams &RESTParams();

// A response of status 400 or above, turned into an error by CheckResponse.
class BrenvikWebserviceException : public std::runtime_error
{
public:
    explicit BrenvikWebserviceException(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The idle time-out of every REST client (10,000 seconds). Tests shorten it.
std::chrono::milliseconds RestClientTimeout();
void SetRestClientTimeout(std::chrono::milliseconds timeout);

void AddIdentityHeaders(THTTPS &client);
std::unique_ptr<THTTPS> NewRestClient(bool withIdentity);
std::unique_ptr<THTTPS> CreateRestClient();
std::unique_ptr<THTTPS> CreateHttpsClient(const QStringList &headers, bool noIdentity);

QString JoinUrl(const QString &base, const QString &path);
QString RestUrl(const QString &path);
QString ApiUrl(const QString &path);

void RestGetResponse(const QString &url, THTMLResponse &response);
void ApiGet(const QString &path, THTMLResponse &response);
void RestGet(const QString &path, THTMLResponse &response);

QString UrlEncode(const QString &text);
void CheckResponse(const THTMLResponse &response);
