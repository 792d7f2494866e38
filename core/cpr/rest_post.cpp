/*
 * Sends a JSON text by HTTPS POST and turns an unsuccessful status into an exception. Both public
 * functions share one helper that makes a client for the single request; they differ in what they
 * return, status or body, and in how much of the service's answer the exception text carries.
 */
#include "core/cpr/rest_post.h"

#include "core/net/rest_factory.h"

namespace {

std::unique_ptr<THTTPS> restPostJson(const QString &url, const QByteArray &json)
{
    // An empty address is refused before any client is created.
    if (url.isEmpty())
        throw BrenvikWebserviceException(QStringLiteral("Webservicens adresse er ikke sat op."));
    auto client = CreateRestClient();
    client->PostJson(url, json);
    return client;
}

bool restPostFejlede(const THTTPS &client)
{
    return client.GetStatusCode() < 200 || client.GetStatusCode() > 299;
}

QString restPostStatus(const THTTPS &client)
{
    return QStringLiteral("%1(%2)").arg(client.GetReasonPhrase()).arg(client.GetStatusCode());
}

} // namespace

int PostJsonOrRaise(const QString &url, const QByteArray &json)
{
    const auto client = restPostJson(url, json);
    if (restPostFejlede(*client))
        throw BrenvikWebserviceException(restPostStatus(*client));
    return client->GetStatusCode();
}

QByteArray PostJsonForReply(const QString &url, const QByteArray &json)
{
    const auto client = restPostJson(url, json);
    if (restPostFejlede(*client)) {
        // Only a short line of text is worth showing; an error page is left out.
        const QString text = QString::fromUtf8(client->ResponseBody()).trimmed();
        // The limit applies after trimming: 200 characters are shown, 201 are not. Status 400 with
        // reason "Bad Request" and body "Ukendt" gives "Bad Request(400): Ukendt".
        const bool plain =
            !text.isEmpty() && text.size() <= 200 && !text.contains(u'<') && !text.contains(u'\n');
        throw BrenvikWebserviceException(plain
                                             ? restPostStatus(*client) + QStringLiteral(": ") + text
                                             : restPostStatus(*client));
    }
    return client->ResponseBody();
}
