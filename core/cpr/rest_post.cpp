#include "core/cpr/rest_post.h"

#include "core/net/rest_factory.h"

int PostJsonOrRaise(const QString &url, const QByteArray &json)
{
    if (url.isEmpty())
        throw BrenvikWebserviceException(QStringLiteral("Webservicens adresse er ikke sat op."));
    auto client = CreateRestClient();
    client->PostJson(url, json);
    const int status = client->GetStatusCode();
    if (status < 200 || status > 299)
        throw BrenvikWebserviceException(
            QStringLiteral("%1(%2)").arg(client->GetReasonPhrase()).arg(status));
    return status;
}
