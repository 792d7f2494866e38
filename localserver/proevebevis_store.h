#pragma once

#include <functional>
#include <mutex>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace local {

// An answer of the certificate service: status, body and its content type.
struct ProeveBevisReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
};

// What the exam-certificate and text-requirement services answer in the local run: the two
// certificate templates of a school year, each pupil's certificate built from the school
// database (texts, numbers with and without decimals, a Boolean, dates, the grades per subject),
// the archive of printed certificates kept as a file in its folder, and the text requirements of
// exams as one PDF document.
class ProeveBevisStore
{
public:
    // The printout ids of the two templates, with rows in UDSKRIFT of the shared database.
    enum : int { UdskriftId9 = 140, UdskriftId10 = 141 };

    ProeveBevisStore(QString folder, QString schoolDatabase, QStringList schoolDatabaseParams);

    ProeveBevisReply metadata(int skoleAar) const;
    // One certificate per pupil id that the school database has in a class of the school; with no
    // ids and design, one of
    // sample values. With arkiver each certificate is archived and carries its ArkiveringId.
    ProeveBevisReply bevisData(const QString &controllerNavn, const QStringList &elevIds,
                               int skoleKode, int skoleAar, const QString &underskriversNavn,
                               const QString &udskrevetDato, const QString &underskriftDato,
                               const QString &locale, bool arkiver, bool design);
    ProeveBevisReply arkiv(int skoleKode, int skoleAar);
    // The school test tells whether the caller may touch an archive entry of that school; an
    // entry of another school is answered as unknown.
    using OwnSchool = std::function<bool(int skoleKode)>;
    ProeveBevisReply arkiveringsklar(const QString &arkiveringId, const OwnSchool &own);
    ProeveBevisReply skabelon(const QString &arkiveringId, int skabelonId, const OwnSchool &own);
    ProeveBevisReply slet(const QString &arkiveringId, const OwnSchool &own);

    // The text requirement lines of the exams, as a PDF, once per option (with or without the
    // censors); an empty body when none of the exams has lines.
    ProeveBevisReply tekstopgivelser(const QList<int> &proveIds, const QStringList &options) const;

    QString arkivFile() const;
    // A PDF document of pages of text lines (Latin-1 text in a standard font).
    static QByteArray MakePdf(const QList<QStringList> &pages);

private:
    QString folder;
    QString schoolDatabase;
    QStringList schoolDatabaseParams;
    std::mutex mutex; // the archive file
};

} // namespace local
