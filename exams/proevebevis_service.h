#pragma once

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>

class TpzJSONlist;
struct THTMLResponse;

// The paths of the certificate service, every path segment and query value percent-encoded.
namespace proevebevis {
QString MetadataPath(int skoleAar);
QString BevisDataPath(const QString &controllerNavn, const QStringList &elevIds, int skoleKode,
                      int skoleAar, const QString &underskriversNavn, const QDate &udskrevetDato,
                      const QDate &underskriftDato, const QString &locale, const QString &arkiver,
                      const QString &design);
QString ArkivPath(int skoleKode, int skoleAar);
QString ArkiveringsklarPath(const QString &arkiveringId);
QString ArkiveringPath(const QString &arkiveringId);
QString ArkiverPath(const QString &arkiveringId, int skabelonId);
// A text as one path segment or query value: UTF-8, every byte outside the unreserved
// characters as "%" and two upper-case hexadecimal digits.
QString Encode(const QString &text);
} // namespace proevebevis

// The exam-certificate service on the API host: the templates of a school year, the certificate
// data of pupils, the archive. The list calls return nullptr for an empty body or one that is no
// JSON, and raise EProeveBevisError for a status outside 200-299 or JSON that is no list of
// objects. Holds no state.
class TProeveBevisService
{
public:
    std::unique_ptr<TpzJSONlist> GetMetadata();
    std::unique_ptr<TpzJSONlist> GetBevisData(const QString &controllerNavn,
                                              const QStringList &elevIds, bool design,
                                              const QString &locale, const QDate &underskriftDato,
                                              const QDate &udskrevetDato,
                                              const QString &underskriversNavn);
    std::unique_ptr<TpzJSONlist>
    GetBevisDataArkiver(const QString &controllerNavn, const QStringList &elevIds,
                        const QString &locale, const QDate &underskriftDato,
                        const QDate &udskrevetDato, const QString &underskriversNavn);
    std::unique_ptr<TpzJSONlist>
    GetBevisDataPreview(const QString &controllerNavn, const QStringList &elevIds,
                        const QString &locale, const QDate &underskriftDato,
                        const QDate &udskrevetDato, const QString &underskriversNavn);
    std::unique_ptr<TpzJSONlist> GetDesignData(const QString &controllerNavn,
                                               const QStringList &elevIds, const QString &locale,
                                               const QDate &underskriftDato,
                                               const QDate &udskrevetDato,
                                               const QString &underskriversNavn);
    std::unique_ptr<TpzJSONlist> GetArkiv();
    // Send nothing for an empty id; raise EProeveBevisError when the call fails.
    void SetArkiveringsklar(const QString &arkiveringId);
    void DeleteArkivering(const QString &arkiveringId);

    // The current school's code and school year, as the paths name them.
    static int SkoleKode();
    static int SkoleAar();

private:
    std::unique_ptr<TpzJSONlist> bevisData(const QString &controllerNavn,
                                           const QStringList &elevIds, const QString &locale,
                                           const QDate &underskriftDato, const QDate &udskrevetDato,
                                           const QString &underskriversNavn, const QString &arkiver,
                                           const QString &design);
};

// The archiving of a printed certificate with the template it was printed on.
class TProeveBevisArkivService
{
public:
    // Sends nothing and returns nullptr for an empty id; raises as the list calls above.
    std::unique_ptr<TpzJSONlist> Arkiver(const QString &arkiveringId, int skabelonId);
};

// A request's answer as the readers take it; the status is 0 with the reason when the call
// did not get through.
std::unique_ptr<TpzJSONlist> ReadProeveBevisResponse(const THTMLResponse &response);
