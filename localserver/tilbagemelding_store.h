#pragma once

#include <functional>
#include <mutex>
#include <QByteArray>
#include <QDate>
#include <QString>

namespace local {

// An answer of the feedback service: status and JSON (or plain) text.
struct TilbagemeldingReply
{
    int status = 200;
    QByteArray body;
    bool json = true;
};

// The records the feedback service reports back, kept as a JSON list in one file; each record
// carries the service's own members "Modtager" (the code of the school or administration it is
// reported to) and "Behandlet". A missing file is made with the demo records of the present
// school year, reported to the demo municipality's administration (751900).
class TilbagemeldingStore
{
public:
    explicit TilbagemeldingStore(
        QString file, std::function<QDate()> today = [] { return QDate::currentDate(); });

    // GET /REST/<school code>/Tilbagemelding/?brugernavn=&kodeord=&fradato=&tildato=
    // &behandlingstype=&handling= once the caller and the login are checked: the records reported
    // to the school
    // whose Fradato lies in the period, processed (behandlingstype 1) or not (2); with handling 1
    // they are marked processed. 400 for a malformed request.
    TilbagemeldingReply hent(int skolekode, const QString &fradato, const QString &tildato,
                             const QString &behandlingstype, const QString &handling);

    QString file() const { return path; }

    // The demo school's pupils' records of the school year: valid ones in the classes "7B", "9" and
    // none, an invalid one, one of 15 July 2010 and one already processed.
    static QByteArray DemoRecords(int schoolYear);

private:
    QString path;
    std::function<QDate()> today;
    std::mutex mutex;
};

// The request line as it may be recorded: the value of kodeord masked.
QString MaskKodeord(const QString &pathOrTarget);

} // namespace local
