#pragma once

#include "exams/tekstopgivelse_svar.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;
struct THTMLResponse;

namespace db {
class Database;
}

// The path of the text-requirement PDF: one "ids" per exam and one "udskriftOptions" per option,
// in order, each value percent-encoded.
QString TekstOpgivelseUdskriftPath(int skoleKode, const QStringList &proveIds,
                                   const QStringList &options);

// The text-requirement sheets of chosen exams as one PDF document from the REST host.
class TTekstOpgivelsesService
{
public:
    explicit TTekstOpgivelsesService(db::Database *database = nullptr);
    // The body; empty when the call failed or the reply was empty.
    QByteArray GetUdskrift(const QString &proveIds, const QStringList &options);
    void GetUdskriftResponse(const QString &proveIds, const QStringList &options,
                             THTMLResponse &response);

private:
    db::Database *database;
};

// The route of a text-requirement PDF: asks for the options, fetches the document and opens it
// from the user's own temporary folder ("temp_file.pdf", overwritten each time); tells the user
// when there is none or the service failed.
void UdskrivTekstopgivelserPdf(QWidget *parent, const QStringList &proveIds);
