#pragma once

#include <memory>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace httplib {
class SSLServer;
}

namespace local {

class LocalConfig;

struct CprSmsServiceSettings
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 0; // 0: a free port
    // Where the received requests are kept as JSON lines; made when missing.
    QString folder;
    QString certificateFile;
    QString keyFile;
    // The planning system's teams: <ploviFolder>/<school code>.json is the answer for that
    // school; a school without a file has none. Empty: <folder>/plovi.
    QString ploviFolder;
    // The persons' pictures, <pictureFolder>/<encoded key>.jpg. Empty: <folder>/billeder.
    QString pictureFolder;
    // The CPR register stand-in. Empty: resources/cpr of the source tree (cprRegisterDir).
    QString cprRegisterFolder;
    // The shared database whose users may call (name and password as at sign-in); empty: any
    // caller with identity headers is let in.
    QString usersDatabase;
    QStringList usersDatabaseParams;
    // The school database the certificate and text-requirement services read (as the services
    // login).
    QString schoolDatabase;
    QStringList schoolDatabaseParams;
    // The back-off of wrong passwords, as the ticket service's.
    int failureDelayMs = 1000;
    // The schools' login at the feedback service, and its records (see TilbagemeldingStore);
    // empty file: <folder>/tilbagemeldinger.json. With no user set every login is refused.
    QString feedbackUser;
    QString feedbackPassword;
    QString feedbackFile;

    // Keys: rest/listen, rest/port (default 8445), rest/folder (default <folder>/rest),
    // rest/certificate and rest/key (default the ticket service's), rest/plovi-folder,
    // rest/picture-folder, rest/cpr-register, users/database, users/params, school/database,
    // school/params, logins/services-password (the databases are opened as servicesDatabaseParams
    // says), tilbagemelding/brugernavn, tilbagemelding/kodeord, tilbagemelding/fil.
    static CprSmsServiceSettings fromConfig(const LocalConfig &config);
};

// One request as the service received it.
struct CprSmsRequest
{
    QString method;
    QString path;   // with the query
    QString target; // as sent, the query in its own order
    QString user;
    QByteArray body;
    int status = 0; // what it was answered
};

// The REST services of the CPR register and of SMS sending, on the API and REST host at once:
//   GET  /personnummer/GetFiktivDanskPersonNummer?skoleKode=&fodselsdag=yyyy-mm-dd&kon=1|2
//        answers ten digits (text/plain): a number of that birth date and gender that passes
//        the check-digit rule and was not handed out before in this run;
//   POST /<school code>/CprDirekte            {"cprnr": "ten digits", "institutionskode": code}
//        answers the person of the CPR register stand-in (application/json, see cprRegisterDir:
//        the file <cprRegisterFolder>/<cprnr>.json as it lies), an empty body for a number the
//        register does not know;
//   POST /REST/<school code>/SMSBesked        {"Tekst": text, "Telefonnumre": ["number", ...]}
//   POST /REST/<school code>/PersonBilledeEksport  form "skolekode=<school code>" and perhaps
//        "laerere=1": the school's pupil (and staff) pictures are to go to the school portals;
//   POST /REST/<school code>/TprUpdate/?cprnr=ten digits ("-" allowed), empty body: the person is
//        to be read again from the register;
//   GET  /REST/<school code>/Grundkalender/<school code>?arbejdsdato=yyyy-mm-dd: the school's base
//        calendars, the work date's school year first; an empty list for an unknown school;
//   POST /REST/<school code>/Grundkalender?arbejdsdato=..  a new calendar: 201 with its Id;
//   PUT  /REST/<school code>/Grundkalender/<id>?arbejdsdato=..  changes the mask of the school's
//        own calendar; a read-only one is refused with 403 (see GrundkalenderStore);
//   GET  /REST/<school code>/Tilbagemelding/?brugernavn=&kodeord=&fradato=&tildato=
//        &behandlingstype=&handling=  the feedback records of the period (see
//        TilbagemeldingStore), after the feedback login is checked (401 otherwise); the
//        password is masked in the records of the requests;
//   GET  /elevdata/GetKmdElevdata/<ten digits>  the pupil's KMD history and grades (see
//        AnswerKmdElevdata), for any identified caller;
//   GET  /REST/<school code>/PloviHold/?arbejdsdato=yyyy-mm-dd the planning system's teams of the
//        school (application/json) from the school's file in the plovi folder, [] without one;
//   the exam-certificate service (see ProeveBevisStore), for the caller's own schools:
//   GET  /api/ProeveBevisMetadata/?skoleAar=  the templates of the school year;
//   GET  /api/<controller>/?elevIdList=&skoleKode=&skoleAar=&underskriversNavn=&udskrevetDato=
//        &underskriftDato=&locale=&arkiver=&design=  the certificates of the pupils;
//   GET  /api/ProeveBevisArkiv/Skole/<school code>/SkoleAar/<year>/  the archive;
//   POST /api/ProeveBevisArkivering/<id>/?arkiveringsklar=true or ?skabelonId=<id>;
//   DELETE /api/ProeveBevisArkivering/<id>/;
//   GET  /TekstOpgivelseUdskrift?skoleKode=&ids=..&udskriftOptions=..  the text requirements
//        of the exams as one PDF (empty when none has lines);
//   GET, PUT, DELETE /REST/PersonBillede/<encoded key>?[billedeSize=..&]kommunekode=..|skolekode=..
//        the person's JPEG (an empty body for a person without one), stores the body, removes it;
// A caller without a valid identity gets 401, a malformed request 400. Every request is kept in
// order, in memory and as a line of <folder>/requests.jsonl.
class CprSmsService
{
public:
    explicit CprSmsService(CprSmsServiceSettings settings);
    ~CprSmsService();
    CprSmsService(const CprSmsService &) = delete;
    CprSmsService &operator=(const CprSmsService &) = delete;

    // Listens in a thread of its own; raises std::runtime_error when it cannot.
    void start();
    void stop();

    int port() const;
    QString host() const; // "<listen address>:<port>"
    const CprSmsServiceSettings &settings() const;

    QList<CprSmsRequest> received() const;
    QString recordFile() const;
    QString ploviFolder() const;
    QString pictureFolder() const;

    // The fictitious number for the birth date and gender (1 girl: even last digit, 2 boy: odd),
    // skipping those in `taken`; empty when the date has no CPR form or none is left.
    static QString MakeFictitiousNumber(const QDate &birthDate, int kon, const QStringList &taken);

    // Serves the calls that the client makes on the API host (certificates, task queue, fictitious
    // numbers, KMD pupil data) on another listener too, for a run whose API host is that listener.
    // Call after start; that listener stops before this service goes.
    void serveApiCallsOn(httplib::SSLServer &server);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    static void registerApiRoutes(httplib::SSLServer &server, Impl *impl);
};

} // namespace local
