/*
 * Builds the request paths of the certificate service, sends them and turns the answers into lists
 * or errors. For reading, a path function encodes the values, getList sends the GET, and
 * ReadProeveBevisResponse hands status, body and error text to ReadProeveBevisListe. Calls without
 * a result go through send, which looks at the status only. School code and school year are read
 * from Bruger() anew for each path that needs them, so no call depends on an earlier one.
 */
#include "exams/proevebevis_service.h"

#include "core/json/json_value.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_json.h"

#include <QUrl>

namespace proevebevis {

// The UTF-8 bytes are encoded one by one: "Å/1" gives "%C3%85%2F1". The result is plain ASCII, so
// reading it as Latin-1 loses nothing.
QString Encode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Paths are joined, not formatted: an encoded value holds "%" signs that a later argument
// would take for its place.
QString MetadataPath(int skoleAar)
{
    return QStringLiteral("/api/ProeveBevisMetadata/?skoleAar=") + QString::number(skoleAar);
}

QString BevisDataPath(const QString &controllerNavn, const QStringList &elevIds, int skoleKode,
                      int skoleAar, const QString &underskriversNavn, const QDate &udskrevetDato,
                      const QDate &underskriftDato, const QString &locale, const QString &arkiver,
                      const QString &design)
{
    QStringList ids;
    // Each id is encoded before joining, so a comma within an id becomes "%2C" and the plain
    // commas only part the ids: "1" and "2,3" give "1,2%2C3". An empty list leaves elevIdList
    // without a value.
    for (const QString &id : elevIds)
        ids.push_back(Encode(id));
    return QStringLiteral("/api/") + Encode(controllerNavn) + QStringLiteral("/?elevIdList=") +
           ids.join(u',') + QStringLiteral("&skoleKode=") + QString::number(skoleKode) +
           QStringLiteral("&skoleAar=") + QString::number(skoleAar) +
           QStringLiteral("&underskriversNavn=") + Encode(underskriversNavn) +
           QStringLiteral("&udskrevetDato=") + udskrevetDato.toString(u"yyyy-MM-dd") +
           QStringLiteral("&underskriftDato=") + underskriftDato.toString(u"yyyy-MM-dd") +
           QStringLiteral("&locale=") + Encode(locale) + QStringLiteral("&arkiver=") +
           Encode(arkiver) + QStringLiteral("&design=") + Encode(design);
}

// School 1234 and year 2023 give "/api/ProeveBevisArkiv/Skole/1234/SkoleAar/2023/".
QString ArkivPath(int skoleKode, int skoleAar)
{
    return QStringLiteral("/api/ProeveBevisArkiv/Skole/") + QString::number(skoleKode) +
           QStringLiteral("/SkoleAar/") + QString::number(skoleAar) + u'/';
}

// The path is the same as in ArkiveringPath and ArkiverPath; the query and the request method tell
// the calls apart. An empty id would leave an empty segment, so the service methods return before
// they get here.
QString ArkiveringsklarPath(const QString &arkiveringId)
{
    return QStringLiteral("/api/ProeveBevisArkivering/") + Encode(arkiveringId) +
           QStringLiteral("/?arkiveringsklar=true");
}

QString ArkiveringPath(const QString &arkiveringId)
{
    return QStringLiteral("/api/ProeveBevisArkivering/") + Encode(arkiveringId) + u'/';
}

QString ArkiverPath(const QString &arkiveringId, int skabelonId)
{
    return QStringLiteral("/api/ProeveBevisArkivering/") + Encode(arkiveringId) +
           QStringLiteral("/?skabelonId=") + QString::number(skabelonId);
}

} // namespace proevebevis

namespace {

// The status is not looked at here: ReadProeveBevisResponse decides between a list, null and an
// exception.
std::unique_ptr<TpzJSONlist> getList(const QString &path)
{
    THTMLResponse response;
    ApiGet(path, response);
    return ReadProeveBevisResponse(response);
}

// A POST or DELETE whose answer only counts by its status.
void send(const QString &method, const QString &path)
{
    auto client = CreateRestClient();
    THTMLResponse response;
    // A method other than "POST" is sent as a DELETE.
    if (method == u"POST") {
        client->PostResponse(ApiUrl(path), response);
    } else {
        try {
            client->Delete(ApiUrl(path));
        } catch (const EHttpsException &) {
            // The status below tells what went wrong.
        }
        // Delete is given no response to fill, so status and reason are copied from the client,
        // and both methods share the checks below.
        response.StatusCode = client->GetStatusCode();
        response.ErrorText = client->GetReasonPhrase();
    }
    // The checks come in the same order as in ReadProeveBevisListe, but the body is not read: a
    // 204 without a body is a success.
    if (response.StatusCode == 0)
        throw EProeveBevisError(QStringLiteral("Prøvebevistjenesten kunne ikke kaldes: %1")
                                    .arg(response.ErrorText.isEmpty()
                                             ? QStringLiteral("ingen forbindelse")
                                             : response.ErrorText));
    if (response.StatusCode < 200 || response.StatusCode > 299)
        throw EProeveBevisError(
            QStringLiteral("Prøvebevistjenesten svarede med status %1").arg(response.StatusCode));
}

} // namespace

// ErrorText becomes the reason, so it ends up in the message for status 0 and for a status outside
// 200-299.
std::unique_ptr<TpzJSONlist> ReadProeveBevisResponse(const THTMLResponse &response)
{
    return ReadProeveBevisListe(response.StatusCode, response.Body, response.ErrorText);
}

// The code of the user's school wins. Without a school, or with code 0, the text in
// AktuelSkoleKode is used; toInt gives 0 when that text is no number, so 0 can reach the paths.
int TProeveBevisService::SkoleKode()
{
    if (Bruger().Skole && Bruger().Skole->Skolekode != 0)
        return Bruger().Skole->Skolekode;
    return Bruger().AktuelSkoleKode.toInt();
}

int TProeveBevisService::SkoleAar()
{
    return Bruger().Skoleaar;
}

std::unique_ptr<TpzJSONlist> TProeveBevisService::GetMetadata()
{
    return getList(proevebevis::MetadataPath(SkoleAar()));
}

// The calls for certificate data meet here. underskriftDato comes before udskrevetDato in this
// signature but after it in BevisDataPath; both are QDate, so a swap would compile unnoticed.
std::unique_ptr<TpzJSONlist>
TProeveBevisService::bevisData(const QString &controllerNavn, const QStringList &elevIds,
                               const QString &locale, const QDate &underskriftDato,
                               const QDate &udskrevetDato, const QString &underskriversNavn,
                               const QString &arkiver, const QString &design)
{
    return getList(proevebevis::BevisDataPath(controllerNavn, elevIds, SkoleKode(), SkoleAar(),
                                              underskriversNavn, udskrevetDato, underskriftDato,
                                              locale, arkiver, design));
}

// The design argument changes only the design value of the query; arkiver is "False" either way.
// Both texts go into the path in just this spelling, capitals included.
std::unique_ptr<TpzJSONlist>
TProeveBevisService::GetBevisData(const QString &controllerNavn, const QStringList &elevIds,
                                  bool design, const QString &locale, const QDate &underskriftDato,
                                  const QDate &udskrevetDato, const QString &underskriversNavn)
{
    return bevisData(controllerNavn, elevIds, locale, underskriftDato, udskrevetDato,
                     underskriversNavn, QStringLiteral("False"),
                     design ? QStringLiteral("true") : QStringLiteral("false"));
}

// Sets arkiver but not design. The print window fetches the data it prints this way, after it has
// received the design data.
std::unique_ptr<TpzJSONlist> TProeveBevisService::GetBevisDataArkiver(
    const QString &controllerNavn, const QStringList &elevIds, const QString &locale,
    const QDate &underskriftDato, const QDate &udskrevetDato, const QString &underskriversNavn)
{
    return bevisData(controllerNavn, elevIds, locale, underskriftDato, udskrevetDato,
                     underskriversNavn, QStringLiteral("True"), QStringLiteral("False"));
}

// Both flags are off, as in GetBevisData with design false; only the first letter of the arkiver
// value differs.
std::unique_ptr<TpzJSONlist> TProeveBevisService::GetBevisDataPreview(
    const QString &controllerNavn, const QStringList &elevIds, const QString &locale,
    const QDate &underskriftDato, const QDate &udskrevetDato, const QString &underskriversNavn)
{
    return bevisData(controllerNavn, elevIds, locale, underskriftDato, udskrevetDato,
                     underskriversNavn, QStringLiteral("false"), QStringLiteral("false"));
}

// Sets both flags, where GetBevisData with design true leaves arkiver at "False".
std::unique_ptr<TpzJSONlist>
TProeveBevisService::GetDesignData(const QString &controllerNavn, const QStringList &elevIds,
                                   const QString &locale, const QDate &underskriftDato,
                                   const QDate &udskrevetDato, const QString &underskriversNavn)
{
    return bevisData(controllerNavn, elevIds, locale, underskriftDato, udskrevetDato,
                     underskriversNavn, QStringLiteral("True"), QStringLiteral("True"));
}

std::unique_ptr<TpzJSONlist> TProeveBevisService::GetArkiv()
{
    return getList(proevebevis::ArkivPath(SkoleKode(), SkoleAar()));
}

void TProeveBevisService::SetArkiveringsklar(const QString &arkiveringId)
{
    // Returns before a client is made, so an empty id is no error for the caller.
    if (arkiveringId.isEmpty())
        return;
    send(QStringLiteral("POST"), proevebevis::ArkiveringsklarPath(arkiveringId));
}

void TProeveBevisService::DeleteArkivering(const QString &arkiveringId)
{
    if (arkiveringId.isEmpty())
        return;
    send(QStringLiteral("DELETE"), proevebevis::ArkiveringPath(arkiveringId));
}

// Unlike the calls through send, this POST reads its answer as a list, so JSON of another shape
// raises even with status 200. The request has been sent by then.
std::unique_ptr<TpzJSONlist> TProeveBevisArkivService::Arkiver(const QString &arkiveringId,
                                                               int skabelonId)
{
    if (arkiveringId.isEmpty())
        return nullptr;
    auto client = CreateRestClient();
    THTMLResponse response;
    client->PostResponse(ApiUrl(proevebevis::ArkiverPath(arkiveringId, skabelonId)), response);
    return ReadProeveBevisResponse(response);
}
