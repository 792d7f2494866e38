/*
 * Fetches the text-requirement PDF of chosen exams and shows it to the user. The print route asks
 * for options, sends one GET request, has the reply classified, and saves and opens the body only
 * when it counts as a PDF. Each earlier outcome ends the route, with a message unless no option
 * was chosen.
 */
#include "exams/tekstopgivelse_service.h"

#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_service.h"
#include "exams/tekstopgivelse_dialog.h"
#include "shell/dialog_service.h"
#include "shell/shell_actions.h"

#include <QDir>
#include <QSaveFile>

// School code 1234, exams 5 and 7 and one option give
// "/TekstOpgivelseUdskrift?skoleKode=1234&ids=5&ids=7&udskriftOptions=medCensorOpl". The school
// code comes first with the "?", so every later value can start with "&".
QString TekstOpgivelseUdskriftPath(int skoleKode, const QStringList &proveIds,
                                   const QStringList &options)
{
    QString ids, opts;
    for (const QString &id : proveIds)
        ids += QStringLiteral("&ids=") + proevebevis::Encode(id);
    for (const QString &option : options)
        opts += QStringLiteral("&udskriftOptions=") + proevebevis::Encode(option);
    return QStringLiteral("/TekstOpgivelseUdskrift?skoleKode=") + QString::number(skoleKode) + ids +
           opts;
}

TTekstOpgivelsesService::TTekstOpgivelsesService(db::Database *database_)
    : database(database_)
{}

void TTekstOpgivelsesService::GetUdskriftResponse(const QString &proveIds,
                                                  const QStringList &options,
                                                  THTMLResponse &response)
{
    // Empty parts are dropped, so "5,,7" asks for two exams.
    RestGet(TekstOpgivelseUdskriftPath(TProeveBevisService::SkoleKode(),
                                       proveIds.split(u',', Qt::SkipEmptyParts), options),
            response);
}

// Status and error text are lost with the local response; a caller that must explain a missing
// body uses GetUdskriftResponse instead.
QByteArray TTekstOpgivelsesService::GetUdskrift(const QString &proveIds, const QStringList &options)
{
    THTMLResponse response;
    GetUdskriftResponse(proveIds, options, response);
    return response.Body;
}

void UdskrivTekstopgivelserPdf(QWidget *parent, const QStringList &proveIds)
{
    const QString ids = proveIds.join(u',');
    // Asked before the request, so cancelling costs no call to the service.
    const QStringList options = SelectTekstopgivelseUdskriftOptions(parent);
    if (options.isEmpty())
        return;
    TTekstOpgivelsesService service;
    THTMLResponse response;
    service.GetUdskriftResponse(ids, options, response);
    const TTekstOpgivelseSvar svar =
        ReadTekstOpgivelseSvar(response.StatusCode, response.Body, response.ErrorText);
    if (svar.udfald == TTekstOpgivelseSvar::Udfald::Ingen) {
        Dialogs().information(
            QStringLiteral("Der er ikke fundet nogen tekstopgivelser til de udvalgte prøver"),
            QStringLiteral("Ingen tekstopgivelser fundet"));
        return;
    }
    if (svar.udfald == TTekstOpgivelseSvar::Udfald::Fejl) {
        Dialogs().error(svar.fejl);
        return;
    }
    // The user's own temporary folder: nobody else can read the sheets or swap the file.
    QString folder = Bruger().TempFolder;
    if (folder.isEmpty())
        folder = Bruger().CreateTempFolder();
    const QString file = QDir(folder).filePath(QStringLiteral("temp_file.pdf"));
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier document
    // as it was.
    QSaveFile out(file);
    // The order matters: each step runs only when the one before it succeeded, and commit comes
    // last.
    if (!out.open(QIODevice::WriteOnly) || out.write(response.Body + "\r\n") < 0 || !out.commit()) {
        Dialogs().error(QStringLiteral("Tekstopgivelserne kunne ikke gemmes i %1: %2")
                            .arg(file, out.errorString()));
        return;
    }
    if (!Shell().openDocument(file))
        Dialogs().error(QStringLiteral("Tekstopgivelserne kunne ikke åbnes: %1").arg(file));
}
