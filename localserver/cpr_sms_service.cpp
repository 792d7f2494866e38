/*
 * Answers the client's REST calls over HTTPS, among them exam certificates, fictitious CPR
 * numbers, person pictures, calendars and feedback. start() builds the stores, registers the
 * routes and only then begins to listen. A route passes its call to serve, serveCaller or
 * servePicture, which identify the caller, refuse web users, run the handler and record the
 * request with the status it got. The state shared by concurrent calls lives in Impl behind two
 * mutexes, one for the records and handed-out numbers and one for the picture files.
 */
#include "localserver/cpr_sms_service.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/json/json_value.h"
#include "localserver/back_off.h"
#include "localserver/caller_identity.h"
#include "localserver/grundkalender_store.h"
#include "localserver/https_listener.h"
#include "localserver/kmd_elevdata.h"
#include "localserver/local_config.h"
#include "localserver/local_paths.h"
#include "localserver/plovi_hold.h"
#include "localserver/proevebevis_store.h"
#include "localserver/tilbagemelding_store.h"
#include "localserver/unic_kontakt_store.h"
#include "util/cpr_number.h"

#include <cstdio>
#include <httplib.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrlQuery>
#include <type_traits>

namespace local {

// Reads the settings with their fallbacks. With "folder" set to /srv and nothing else given, the
// service works in /srv/rest and takes /srv/ticket-cert.pem and /srv/ticket-key.pem.
CprSmsServiceSettings CprSmsServiceSettings::fromConfig(const LocalConfig &config)
{
    CprSmsServiceSettings s;
    const QString folder = config.path(QStringLiteral("folder"), QDir::currentPath());
    // Passing the field as its own default keeps the value the struct starts with when the key is
    // absent.
    s.listenAddress = config.value(QStringLiteral("rest/listen"), s.listenAddress);
    s.port = config.intValue(QStringLiteral("rest/port"), 8445);
    s.folder =
        config.path(QStringLiteral("rest/folder"), QDir(folder).filePath(QStringLiteral("rest")));
    // The service's own key wins, then the ticket service's, then the file in the common folder,
    // so one certificate can do for both services. The private key below follows the same order;
    // the two must be changed together, since they have to match.
    s.certificateFile =
        config.path(QStringLiteral("rest/certificate"),
                    config.path(QStringLiteral("ticket/certificate"),
                                QDir(folder).filePath(QStringLiteral("ticket-cert.pem"))));
    s.keyFile = config.path(QStringLiteral("rest/key"),
                            config.path(QStringLiteral("ticket/key"),
                                        QDir(folder).filePath(QStringLiteral("ticket-key.pem"))));
    // These folders have no default here. An empty one is replaced where it is used: in
    // ploviFolder(), pictureFolder() and cprDirekte().
    s.ploviFolder = config.path(QStringLiteral("rest/plovi-folder"));
    s.pictureFolder = config.path(QStringLiteral("rest/picture-folder"));
    s.cprRegisterFolder = config.path(QStringLiteral("rest/cpr-register"));
    s.usersDatabase = config.value(QStringLiteral("users/database"));
    s.usersDatabaseParams = servicesDatabaseParams(config, QStringLiteral("users/params"));
    // The first delay is read from the ticket service's key, so both close a name for equally
    // long.
    s.failureDelayMs = config.intValue(QStringLiteral("ticket/failure-delay-ms"), s.failureDelayMs);
    s.schoolDatabase = config.value(QStringLiteral("school/database"));
    s.schoolDatabaseParams = servicesDatabaseParams(config, QStringLiteral("school/params"));
    s.feedbackUser = config.value(QStringLiteral("tilbagemelding/brugernavn"));
    s.feedbackPassword = config.value(QStringLiteral("tilbagemelding/kodeord"));
    s.feedbackFile = config.path(QStringLiteral("tilbagemelding/fil"));
    return s;
}

namespace {

// True only for exactly that many characters from 0 to 9. The comparison is on the characters
// themselves because QChar::isDigit also accepts the digits of other scripts. cprDirekte relies on
// this when it builds a file name from the number.
bool isDigits(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The century digits of the sequence that give this year with its two last digits.
QList<int> centuryDigits(int year)
{
    // The digits 5 to 8 serve two ranges without a clash, because the last two digits of the year
    // differ: 58 to 99 for 1858 to 1899, and 37 to 57 for 2037 to 2057.
    if (year >= 1858 && year <= 1899)
        return {5, 6, 7, 8};
    if (year >= 1900 && year <= 1999)
        return {0, 1, 2, 3};
    if (year >= 2000 && year <= 2036)
        return {4, 9};
    if (year >= 2037 && year <= 2057)
        return {5, 6, 7, 8};
    // Other years give no digits. MakeFictitiousNumber then tries nothing and returns an empty
    // string.
    return {};
}

// Compared with the level that identifyCaller reads from NIVEAU. Without a users database the
// level is 0, so no caller is then taken for a web user.
constexpr int webUserLevel = 3;

// Returns void, so a handler can refuse and leave in one statement with "return answerText(...)".
void answerText(httplib::Response &response, int status, const QString &text)
{
    response.status = status;
    response.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

} // namespace

// The routes keep a plain pointer to this object, so it must stay at its address and outlive the
// servers they are registered on.
struct CprSmsService::Impl
{
    CprSmsServiceSettings settings;
    HttpsListener listener;
    GrundkalenderStore calendars;
    // These three stores are null until start() makes them, and the handlers use them without a
    // test.
    std::unique_ptr<ProeveBevisStore> certificates;
    std::unique_ptr<TilbagemeldingStore> feedback;
    std::unique_ptr<UnicKontaktStore> contacts;
    mutable std::mutex mutex; // the records, the file and the numbers handed out
    std::mutex pictureMutex;  // the picture files
    // Holds the names closed by this service, in memory. The failure counts behind the delays are
    // in the users database and outlast a restart.
    BackOff backOff;
    QList<CprSmsRequest> requests;
    // Not read back from the record file, so numbers are kept distinct only within the life of
    // this object.
    QStringList handedOut;

    QString recordFile() const
    {
        return QDir(settings.folder).filePath(QStringLiteral("requests.jsonl"));
    }

    // Called once the answer is settled, so that the status stored is the one sent. It takes the
    // mutex itself, so a caller must not hold it.
    void record(const httplib::Request &request, const QString &user, int status)
    {
        CprSmsRequest r;
        r.method = QString::fromStdString(request.method);
        QString query;
        // Puts the decoded parameters back together, for example as "?fradato=x&tildato=y". The
        // target stored further down is the address as the client sent it, still encoded.
        for (const auto &[name, value] : request.params)
            query += (query.isEmpty() ? u'?' : u'&') + QString::fromStdString(name) + u'=' +
                     QString::fromStdString(value);
        // Both forms of the address go through MaskKodeord before they are stored, since a
        // feedback call carries its password in the query.
        r.path = MaskKodeord(QString::fromStdString(request.path) + query);
        r.target = MaskKodeord(QString::fromStdString(request.target));
        r.user = user;
        r.body = QByteArray(request.body.data(), qsizetype(request.body.size()));
        r.status = status;
        // The file holds the body as text, so bytes that are not valid UTF-8, as in an uploaded
        // picture, are replaced there. The copy in memory keeps the raw bytes.
        QJsonObject line{{"method", r.method},
                         {"path", r.path},
                         {"user", r.user},
                         {"status", r.status},
                         {"body", QString::fromUtf8(r.body)}};
        // One lock covers the list and the file, so lines of concurrent calls do not mix and both
        // keep the same order.
        std::lock_guard lock(mutex);
        requests.append(r);
        // The records hold CPR numbers and message texts: the owner's alone.
        QFile out(recordFile());
        // The permissions are set after opening, which creates the file, and before writing. If
        // they cannot be set, the line is left out rather than written to a file that others may
        // read. The client's answer does not change.
        if (out.open(QIODevice::WriteOnly | QIODevice::Append) &&
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }

    // The caller, checked with the ticket service's back-off.
    std::optional<CallerIdentity> identify(const httplib::Request &request)
    {
        return identifyCaller(request, settings.usersDatabase, settings.usersDatabaseParams,
                              &backOff, settings.failureDelayMs);
    }

    // A missing header, a wrong password, a closed name and an unreachable database all get this
    // answer, because identifyCaller returns the same empty result for them.
    static void refuseCaller(httplib::Response &response)
    {
        answerText(response, 401, QStringLiteral("Ukendt bruger eller forkert adgangskode"));
    }

    // A web user may not use the client, so none of the client's services either.
    static void refuseWebUser(httplib::Response &response)
    {
        answerText(response, 403, QStringLiteral("Webbrugere har ikke adgang til tjenesten"));
    }

    // Runs the handler for an identified caller and records the request with its answer.
    // A call about a school (the path's code or the parameter skoleKode) is answered only for the
    // schools of the caller's own unit.
    template <typename Handler>
    void serve(const httplib::Request &request, httplib::Response &response, Handler handler)
    {
        const std::optional<CallerIdentity> caller = identify(request);
        // Entry 0 of the matches is the whole address, so a size above 1 means that the pattern
        // has a group, and group 1 is taken as the school code. "/REST/1234/PloviHold" gives 1234.
        // A pattern used with serve must therefore have the school code as its first group, or no
        // group at all and the parameter skoleKode. Text that is no number becomes 0.
        const QString code = request.matches.size() > 1
                                 ? QString::fromStdString(request.matches[1].str())
                                 : QString::fromStdString(request.get_param_value("skoleKode"));
        // The checks run from identity to level to school, and the handler runs only when all have
        // passed. It may take the caller as a third argument; is_invocable_v settles at compile
        // time which of the two calls is built, so a handler with two parameters still compiles.
        if (!caller)
            refuseCaller(response);
        else if (caller->level == webUserLevel)
            refuseWebUser(response);
        else if (!schoolOfCallersUnit(*caller, code.toInt(), settings.usersDatabase,
                                      settings.usersDatabaseParams))
            answerText(response, 403, QStringLiteral("Skolen hører ikke til din licens"));
        else if constexpr (std::is_invocable_v<Handler, const httplib::Request &,
                                               httplib::Response &, const CallerIdentity &>)
            handler(request, response, *caller);
        else
            handler(request, response);
        // Refused calls are recorded too, with an empty user when the caller was not identified.
        record(request, caller ? caller->user : QString(), response.status);
    }

    QString pictureFolder() const
    {
        return settings.pictureFolder.isEmpty()
                   ? QDir(settings.folder).filePath(QStringLiteral("billeder"))
                   : settings.pictureFolder;
    }

    // The picture's file: the key as it stands encoded in the address, which holds only
    // letters, digits, "=", "-", "_" and "%", so it names a file inside the folder.
    std::optional<QString> pictureFile(const httplib::Request &request) const
    {
        // Works on the raw target because request.path is already decoded, and the file is named
        // by the encoded key.
        const std::string &target = request.target;
        const std::string prefix = "/REST/PersonBillede/";
        if (target.compare(0, prefix.size(), prefix) != 0)
            return std::nullopt;
        // For "/REST/PersonBillede/ab%2Bc?skolekode=1" the prefix is 20 long and "?" stands at 26,
        // so 6 characters are taken and the file is "ab%2Bc.jpg". Without a "?" the count becomes
        // huge and substr stops at the end of the text.
        const QString key =
            QString::fromStdString(target.substr(prefix.size(), target.find('?') - prefix.size()));
        if (key.isEmpty())
            return std::nullopt;
        // The limit of 128 is needed because isLetterOrNumber also accepts letters of other
        // scripts. A "%2F" stays three plain characters here, since nothing decodes the key.
        for (const QChar c : key) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'=' && c != u'-' &&
                c != u'_' && c != u'%')
                return std::nullopt;
        }
        return QDir(pictureFolder()).filePath(key + QStringLiteral(".jpg"));
    }

    // A picture call names the school by its code (private schools) or by its municipality.
    void servePicture(const httplib::Request &request, httplib::Response &response)
    {
        // Picture calls do not fit serve: the code is optional, its parameter is spelled
        // skolekode, and a municipality may stand in its place.
        const std::optional<CallerIdentity> caller = identify(request);
        const QString code = QString::fromStdString(request.get_param_value("skolekode"));
        // A missing or unreadable number becomes 0, which counts as not given.
        const int kommune = QString::fromStdString(request.get_param_value("kommunekode")).toInt();
        const std::optional<QString> file = pictureFile(request);
        // A school code, when present, decides alone and the municipality is ignored. The form of
        // the request is tested before the municipality, so a malformed call does not cost the
        // lookup in two databases.
        if (!caller)
            refuseCaller(response);
        else if (caller->level == webUserLevel)
            refuseWebUser(response);
        else if (!code.isEmpty() &&
                 !schoolOfCallersUnit(*caller, code.toInt(), settings.usersDatabase,
                                      settings.usersDatabaseParams))
            answerText(response, 403, QStringLiteral("Skolen hører ikke til din licens"));
        else if ((code.isEmpty() && kommune <= 0) || !file)
            answerText(response, 400, QStringLiteral("Ugyldig forespørgsel om billede"));
        else if (code.isEmpty() && !municipalityOfCallersUnit(*caller, kommune))
            answerText(response, 403, QStringLiteral("Kommunen hører ikke til din licens"));
        else
            picture(request, response, *file);
        record(request, caller ? caller->user : QString(), response.status);
    }

    // Whether a school of the caller's unit lies in the municipality (always, when the school
    // database is not set up).
    bool municipalityOfCallersUnit(const CallerIdentity &caller, int kommune) const
    {
        // Either database missing makes the check pass, since the answer needs both.
        if (settings.schoolDatabase.isEmpty() || settings.usersDatabase.isEmpty())
            return true;
        // Schools of a unit and municipalities of schools lie in separate databases, so one join
        // cannot answer this. The codes are fetched first and then asked for as a list.
        const QList<int> codes =
            schoolCodesOfCallersUnit(caller, settings.usersDatabase, settings.usersDatabaseParams);
        // An empty list would make "IN ()", which is not valid SQL. It also covers the case where
        // the users database could not be asked.
        if (codes.isEmpty())
            return false;
        try {
            db::Database school;
            school.setDatabaseName(settings.schoolDatabase);
            school.setParams(settings.schoolDatabaseParams);
            school.connect();
            db::Transaction read(school, db::Transaction::readParams);
            QStringList list;
            for (const int c : codes)
                list << QString::number(c);
            // Codes 101 and 205 give "SKOLEKODE IN (101,205)". The list goes into the text because
            // its length varies; it is built from integers only, and the municipality is bound as
            // a parameter.
            db::Query q(school, read,
                        QStringLiteral("SELECT COUNT(*) FROM TSKOLE WHERE KOMMUNEID = :KOMMUNE AND "
                                       "SKOLEKODE IN (%1)")
                            .arg(list.join(u',')));
            q.setParam(QStringLiteral("KOMMUNE"), kommune);
            q.execQuery();
            return q.field(0).asInteger() > 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "picture service: %s\n", e.what());
            return false;
        }
    }

    void picture(const httplib::Request &request, httplib::Response &response, const QString &file)
    {
        // Held for the whole call, so a picture is not read while another call replaces or removes
        // it.
        std::lock_guard lock(pictureMutex);
        if (request.method == "GET") {
            // A person without a picture gets an empty answer.
            QFile in(file);
            const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
            response.status = 200;
            response.set_content(bytes.toStdString(), "image/jpeg");
        } else if (request.method == "PUT") {
            // An empty file would look the same to a reader as no picture at all, so it is
            // refused.
            if (request.body.empty())
                return answerText(response, 400, QStringLiteral("Billedet er tomt"));
            QDir().mkpath(pictureFolder());
            // QSaveFile writes beside the target and replaces it only at commit(), so a failed or
            // short write leaves the earlier picture as it was. A folder that could not be made
            // shows up here as a failed open.
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(request.body.data(), qint64(request.body.size())) !=
                    qint64(request.body.size()) ||
                !out.commit())
                return answerText(response, 500, QStringLiteral("Billedet kan ikke gemmes"));
            answerText(response, 200, QString());
        } else {
            QFile::remove(file);
            answerText(response, 200, QString());
        }
    }

    // For handlers that learn the school from a parameter or a stored certificate and so cannot
    // leave the check to serve.
    bool ownSchool(const CallerIdentity &caller, int code) const
    {
        return schoolOfCallersUnit(caller, code, settings.usersDatabase,
                                   settings.usersDatabaseParams);
    }

    // As serve, but the handler itself decides which schools the call is about.
    template <typename Handler>
    void serveCaller(const httplib::Request &request, httplib::Response &response, Handler handler)
    {
        // Group 1 of the address is not read as a school here, because on routes such as
        // ProeveBevisArkivering it is something else.
        const std::optional<CallerIdentity> caller = identify(request);
        if (!caller) {
            refuseCaller(response);
        } else if (caller->level == webUserLevel) {
            refuseWebUser(response);
        } else {
            // An exception becomes a 500 with its message, so the request is still answered and
            // recorded below.
            try {
                handler(request, response, *caller);
            } catch (const std::exception &e) {
                answerText(response, 500, QString::fromUtf8(e.what()));
            }
        }
        record(request, caller ? caller->user : QString(), response.status);
    }

    static void answer(httplib::Response &response, const ProeveBevisReply &reply)
    {
        response.status = reply.status;
        response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    }

    // A parameter that is absent comes back as an empty string, and as 0 after toInt().
    static QString param(const httplib::Request &request, const char *name)
    {
        return QString::fromStdString(request.get_param_value(name));
    }

    void bevisData(const httplib::Request &rq, httplib::Response &rs, const CallerIdentity &caller)
    {
        const int code = param(rq, "skoleKode").toInt();
        if (!ownSchool(caller, code))
            return answerText(rs, 403, QStringLiteral("Skolen hører ikke til din licens"));
        const QString ids = param(rq, "elevIdList");
        // Empty parts of the id list are dropped, so "7,,9" gives two ids. The two switches are on
        // only for "true" in any letter case; an absent parameter means off.
        answer(rs,
               certificates->bevisData(
                   QString::fromStdString(rq.matches[1].str()), ids.split(u',', Qt::SkipEmptyParts),
                   code, param(rq, "skoleAar").toInt(), param(rq, "underskriversNavn"),
                   param(rq, "udskrevetDato"), param(rq, "underskriftDato"), param(rq, "locale"),
                   param(rq, "arkiver").compare(u"true", Qt::CaseInsensitive) == 0,
                   param(rq, "design").compare(u"true", Qt::CaseInsensitive) == 0));
    }

    void arkivering(const httplib::Request &rq, httplib::Response &rs, const CallerIdentity &caller)
    {
        const QString id = QString::fromStdString(rq.matches[1].str());
        // The address holds an id and no school, so the store is handed the ownership test to use
        // with a school code. The test refers to this call's caller and must not be kept after the
        // store returns.
        const auto own = [this, &caller](int code) { return ownSchool(caller, code); };
        if (rq.method == "DELETE")
            return answer(rs, certificates->slet(id, own));
        // Takes precedence over skabelonId when both are sent. Unlike in bevisData, "true" must be
        // in small letters.
        if (param(rq, "arkiveringsklar") == u"true")
            return answer(rs, certificates->arkiveringsklar(id, own));
        bool ok = false;
        // A missing parameter fails the conversion as well, so a POST that asks for neither change
        // gets a 400.
        const int skabelonId = param(rq, "skabelonId").toInt(&ok);
        if (!ok)
            return answerText(rs, 400, QStringLiteral("Ugyldig arkivering"));
        answer(rs, certificates->skabelon(id, skabelonId, own));
    }

    void tekstopgivelser(const httplib::Request &rq, httplib::Response &rs)
    {
        QList<int> ids;
        // The parameter is repeated for each value, as in "ids=4&ids=9". One bad id refuses the
        // whole call, so no answer covers only part of the list.
        for (size_t i = 0; i < rq.get_param_value_count("ids"); ++i) {
            bool ok = false;
            ids.push_back(QString::fromStdString(rq.get_param_value("ids", i)).toInt(&ok));
            if (!ok)
                return answerText(rs, 400, QStringLiteral("Ugyldigt prøve-id"));
        }
        QStringList options;
        for (size_t i = 0; i < rq.get_param_value_count("udskriftOptions"); ++i)
            options.push_back(QString::fromStdString(rq.get_param_value("udskriftOptions", i)));
        // serve does not catch exceptions, so the store's are turned into an answer here.
        try {
            answer(rs, certificates->tekstopgivelser(ids, options));
        } catch (const std::exception &e) {
            answerText(rs, 500, QString::fromUtf8(e.what()));
        }
    }

    void fictitious(const httplib::Request &request, httplib::Response &response)
    {
        const QString code = QString::fromStdString(request.get_param_value("skoleKode"));
        const QDate born = QDate::fromString(
            QString::fromStdString(request.get_param_value("fodselsdag")), u"yyyy-MM-dd");
        const QString kon = QString::fromStdString(request.get_param_value("kon"));
        // A failed date conversion gives an invalid date and missing text gives code 0, so absent
        // parameters are refused here along with malformed ones.
        if (code.toInt() <= 0 || !born.isValid() || (kon != u"1" && kon != u"2"))
            return answerText(response, 400,
                              QStringLiteral("Ugyldig skolekode, fødselsdag eller køn"));
        // Held from the search until the number is noted, or two calls at once could get the same
        // one. It is released when this method returns, which must happen before serve calls
        // record, as that locks the same mutex and std::mutex cannot be locked twice by one
        // thread.
        std::lock_guard lock(mutex);
        const QString number = MakeFictitiousNumber(born, kon.toInt(), handedOut);
        if (number.isEmpty())
            return answerText(response, 404, QStringLiteral("Intet fiktivt CPR-nummer til datoen"));
        handedOut.append(number);
        answerText(response, 200, number);
    }

    void cprDirekte(const httplib::Request &request, httplib::Response &response) const
    {
        const int code = QString::fromStdString(request.matches[1].str()).toInt();
        const auto json = TpzJSON::Parse(QByteArrayView(request.body.data(), request.body.size()));
        // A dynamic_cast of a null pointer gives null, so a root that is no object, a missing
        // field and a field of the wrong type all end in the one test below. The pointers belong
        // to json and are valid only as long as it lives.
        const auto *object = dynamic_cast<const TpzJSONobject *>(json.get());
        const auto *cpr =
            object ? dynamic_cast<const TpzJSONstring *>(object->FieldByName(u"cprnr")) : nullptr;
        const auto *institution =
            object ? dynamic_cast<const TpzJSONnumber *>(object->FieldByName(u"institutionskode"))
                   : nullptr;
        // serve has checked the school in the address only. Requiring the same code in the body
        // keeps the two from naming different schools.
        if (!cpr || !institution || !isDigits(cpr->Text(), 10) ||
            int(institution->Number()) != code)
            return answerText(response, 400, QStringLiteral("Ugyldig forespørgsel til CprDirekte"));
        // The name is ten digits, so it stays inside the folder.
        const QString folder =
            settings.cprRegisterFolder.isEmpty() ? cprRegisterDir() : settings.cprRegisterFolder;
        QFile in(QDir(folder).filePath(cpr->Text() + QStringLiteral(".json")));
        // An unknown person is a normal result with an empty body, while a file that exists but
        // cannot be read is an error.
        if (!in.exists())
            return answerText(response, 200, QString());
        if (!in.open(QIODevice::ReadOnly))
            return answerText(response, 500, QStringLiteral("CPR-registret kan ikke læses"));
        response.status = 200;
        response.set_content(in.readAll().toStdString(), "application/json; charset=utf-8");
    }

    // Sends no message: it checks the form of the request and answers, and serve then records it.
    static void sms(const httplib::Request &request, httplib::Response &response)
    {
        const auto json = TpzJSON::Parse(QByteArrayView(request.body.data(), request.body.size()));
        const auto *object = dynamic_cast<const TpzJSONobject *>(json.get());
        const auto *text =
            object ? dynamic_cast<const TpzJSONstring *>(object->FieldByName(u"Tekst")) : nullptr;
        const auto *numbers =
            object ? dynamic_cast<const TpzJSONlist *>(object->FieldByName(u"Telefonnumre"))
                   : nullptr;
        bool ok = text && numbers && !text->Text().isEmpty();
        // Testing ok in the loop condition keeps a null list from being used and stops at the
        // first entry that is not a string.
        for (int i = 0; ok && i < numbers->GetCount(); ++i)
            ok = dynamic_cast<const TpzJSONstring *>(numbers->GetChild(i)) != nullptr;
        if (!ok)
            return answerText(response, 400, QStringLiteral("Ugyldig SMS-besked"));
        answerText(response, 200, QString());
    }

    // The school's person pictures are to be sent on to the school portals: the form names the
    // school of the path, and "laerere" = "1" asks for the staff's pictures too.
    static void pictureExport(const httplib::Request &request, httplib::Response &response)
    {
        const QUrlQuery form(
            QString::fromUtf8(request.body.data(), qsizetype(request.body.size())));
        const QString code = QString::fromStdString(request.matches[1].str());
        // The field may be left out, but when it is present only "1" is accepted.
        const bool staffOk = !form.hasQueryItem(QStringLiteral("laerere")) ||
                             form.queryItemValue(QStringLiteral("laerere")) == QLatin1String("1");
        // The codes are compared as text, so "0123" in the form does not match "123" in the
        // address.
        if (form.queryItemValue(QStringLiteral("skolekode")) != code || !staffOk)
            return answerText(response, 400, QStringLiteral("Ugyldig billedeksport"));
        answerText(response, 200, QString());
    }

    static void answer(httplib::Response &response, const GrundkalenderReply &reply)
    {
        response.status = reply.status;
        response.set_content(reply.body.toStdString(), reply.json
                                                           ? "application/json; charset=utf-8"
                                                           : "text/plain; charset=utf-8");
    }

    void listCalendars(const httplib::Request &request, httplib::Response &response,
                       const CallerIdentity &caller)
    {
        // The school to list is the second group. serve has checked the first one, and the two may
        // differ.
        const int code = QString::fromStdString(request.matches[2].str()).toInt();
        const QDate workDate = QDate::fromString(
            QString::fromStdString(request.get_param_value("arbejdsdato")), u"yyyy-MM-dd");
        // A school outside the caller's unit is not refused here; the store is told and shapes the
        // answer. A missing or malformed date reaches it as an invalid QDate.
        const bool known = code > 0 && schoolOfCallersUnit(caller, code, settings.usersDatabase,
                                                           settings.usersDatabaseParams);
        answer(response, calendars.list(code, workDate, known));
    }

    // The register is asked to send the person again; the request itself is all there is here.
    static void tprUpdate(const httplib::Request &request, httplib::Response &response)
    {
        QString cpr = QString::fromStdString(request.get_param_value("cprnr"));
        // Accepts the number both as ten digits and with a hyphen after the sixth.
        cpr.remove(u'-');
        if (!isDigits(cpr, 10))
            return answerText(response, 400, QStringLiteral("Ugyldigt CPR-nummer til TprUpdate"));
        answerText(response, 200, QString());
    }

    QString ploviFolder() const
    {
        return settings.ploviFolder.isEmpty()
                   ? QDir(settings.folder).filePath(QStringLiteral("plovi"))
                   : settings.ploviFolder;
    }

    // The feedback login stands in the query, as the service takes it.
    void tilbagemelding(const httplib::Request &rq, httplib::Response &rs)
    {
        // With no feedback user set up, every call is refused. Without the first test, a call with
        // no brugernavn would equal the empty setting. This login comes on top of the identity
        // headers, which serve has already checked.
        if (settings.feedbackUser.isEmpty() || param(rq, "brugernavn") != settings.feedbackUser ||
            param(rq, "kodeord") != settings.feedbackPassword)
            return answerText(rs, 401,
                              QStringLiteral("Forkert brugernavn eller kodeord til "
                                             "tilbagemeldingerne"));
        const TilbagemeldingReply reply = feedback->hent(
            QString::fromStdString(rq.matches[1].str()).toInt(), param(rq, "fradato"),
            param(rq, "tildato"), param(rq, "behandlingstype"), param(rq, "handling"));
        rs.status = reply.status;
        rs.set_content(reply.body.toStdString(), reply.json ? "application/json; charset=utf-8"
                                                            : "text/plain; charset=utf-8");
    }

    void ploviHold(const httplib::Request &request, httplib::Response &response) const
    {
        const PloviHoldAnswer answer =
            AnswerPloviHold(ploviFolder(), QString::fromStdString(request.matches[1].str()),
                            QString::fromStdString(request.get_param_value("arbejdsdato")));
        response.status = answer.status;
        response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    }
};

// Only stores the settings. Folders, certificate and port are not touched until start().
CprSmsService::CprSmsService(CprSmsServiceSettings settings)
    : d(std::make_unique<Impl>())
{
    d->settings = std::move(settings);
}

// Stops the listener while Impl still exists, because the handlers work on it through a plain
// pointer.
CprSmsService::~CprSmsService()
{
    stop();
}

// Tries numbers of the form ddMMyy, century digit and three-digit serial, in rising order, and
// returns the first that fits. For 1 January 2001 and kon 1 the first candidate is 0101014000.
// Half of the 1000 serials for each century digit have the right last digit, so a birth date in
// 2001, with the digits 4 and 9, has at most 1000 candidates.
QString CprSmsService::MakeFictitiousNumber(const QDate &birthDate, int kon,
                                            const QStringList &taken)
{
    const QString date = birthDate.toString(u"ddMMyy");
    for (const int century : centuryDigits(birthDate.year())) {
        for (int serial = 0; serial < 1000; ++serial) {
            const QString number =
                date + QString::number(century) + QString::number(serial).rightJustified(3, u'0');
            // The last digit must be odd for kon 2 and even otherwise, so for kon 2 the example
            // starts at 0101014001.
            const bool odd = (number.back().unicode() - u'0') % 2 == 1;
            if (odd != (kon == 2) || taken.contains(number))
                continue;
            // Reading the birth date back drops a candidate that the helper would place in another
            // century.
            if (TPersonNummerHelper::IsValid(number) &&
                TPersonNummerHelper::BirthDate(number, false) == birthDate)
                return number;
        }
    }
    // Reached when the candidates are used up or the year has no century digits; fictitious
    // answers it with 404.
    return QString();
}

// The calls the client makes on the API host: exam certificates, the task queue, fictitious CPR
// numbers and the KMD pupil data.
void CprSmsService::registerApiRoutes(httplib::SSLServer &server, Impl *impl)
{
    server.Get(
        "/api/TaskQueue/InsertKarakterDatabasenForSkole2/?",
        [impl](const httplib::Request &request, httplib::Response &response) {
            // Goes through serveCaller because this call spells its parameter skolekode, while
            // serve looks for skoleKode and parameter names are case-sensitive.
            impl->serveCaller(
                request, response, [impl](const auto &rq, auto &rs, const auto &caller) {
                    const QString code = Impl::param(rq, "skolekode");
                    if (!schoolOfCallersUnit(caller, code.toInt(), impl->settings.usersDatabase,
                                             impl->settings.usersDatabaseParams))
                        return answerText(rs, 403,
                                          QStringLiteral("Skolen hører ikke til din licens"));
                    // Runs before the answer is sent, so an exception from it gives the client a
                    // 500 instead of the confirmation.
                    InsertKarakterDatabaseTask(
                        impl->settings.usersDatabase, impl->settings.usersDatabaseParams, code,
                        Impl::param(rq, "skoleaar").toInt(), Impl::param(rq, "brugerid").toInt());
                    answerText(rs, 200, QStringLiteral("Indberetningen er bestilt"));
                });
        });
    server.Get("/api/ProeveBevisMetadata/?", [impl](const httplib::Request &request,
                                                    httplib::Response &response) {
        // The call names a school year and no school, so there is no school to check.
        impl->serveCaller(request, response, [impl](const auto &rq, auto &rs, auto &) {
            Impl::answer(rs, impl->certificates->metadata(Impl::param(rq, "skoleAar").toInt()));
        });
    });
    server.Get(R"(/api/ProeveBevisArkiv/Skole/(\d+)/SkoleAar/(\d+)/?)",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response, [impl](const auto &rq, auto &rs) {
                       Impl::answer(rs, impl->certificates->arkiv(
                                            QString::fromStdString(rq.matches[1].str()).toInt(),
                                            QString::fromStdString(rq.matches[2].str()).toInt()));
                   });
               });
    // One handler for both methods below; Impl::arkivering tells them apart by request.method.
    const auto arkivering = [impl](const httplib::Request &request, httplib::Response &response) {
        impl->serveCaller(request, response, [impl](const auto &rq, auto &rs, const auto &caller) {
            impl->arkivering(rq, rs, caller);
        });
    };
    server.Post(R"(/api/ProeveBevisArkivering/([^/]+)/?)", arkivering);
    server.Delete(R"(/api/ProeveBevisArkivering/([^/]+)/?)", arkivering);
    // Matches any single name after /api/, including ProeveBevisMetadata. The library takes the
    // first registered pattern that fits, so this route must stay after that one, and a new GET
    // route with one name under /api/ belongs above it.
    server.Get(R"(/api/([^/]+)/?)", [impl](const httplib::Request &request,
                                           httplib::Response &response) {
        impl->serveCaller(request, response, [impl](const auto &rq, auto &rs, const auto &caller) {
            impl->bevisData(rq, rs, caller);
        });
    });
    server.Get("/personnummer/GetFiktivDanskPersonNummer",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response,
                               [impl](const auto &rq, auto &rs) { impl->fictitious(rq, rs); });
               });
    // The last part of the address may be empty, and AnswerKmdElevdata then gets an empty string.
    server.Get(R"(/elevdata/GetKmdElevdata/([^/]*))", [impl](const httplib::Request &request,
                                                             httplib::Response &response) {
        impl->serveCaller(request, response, [](const auto &rq, auto &rs, const auto &) {
            const KmdElevdataAnswer answer =
                AnswerKmdElevdata(kmdFixturesDir(), QString::fromStdString(rq.matches[1].str()));
            rs.status = answer.status;
            rs.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        });
    });
}

// Offers the same API routes on a server owned by someone else. This service must outlive that
// server, and start() must have run before certificate calls arrive, because it makes the store
// they use.
void CprSmsService::serveApiCallsOn(httplib::SSLServer &server)
{
    registerApiRoutes(server, d.get());
}

void CprSmsService::start()
{
    // A second start while listening changes nothing, so the stores are not replaced under running
    // calls.
    if (d->listener.active())
        return;
    const CprSmsServiceSettings &s = d->settings;
    // Throws before the listener is prepared, so a failure here leaves nothing to undo.
    if (s.folder.isEmpty() || !QDir().mkpath(s.folder))
        throw std::runtime_error("CPR- og SMS-tjenesten kan ikke oprette mappen " +
                                 s.folder.toStdString());
    const QString name = QStringLiteral("CPR- og SMS-tjenesten");
    httplib::SSLServer &server =
        d->listener.prepare(s.certificateFile, s.keyFile, s.listenAddress, name);
    Impl *impl = d.get();
    // The stores are made before the listener starts, so no call on this server can meet a null
    // one.
    impl->certificates =
        std::make_unique<ProeveBevisStore>(s.folder, s.schoolDatabase, s.schoolDatabaseParams);
    impl->feedback = std::make_unique<TilbagemeldingStore>(
        s.feedbackFile.isEmpty() ? QDir(s.folder).filePath(QStringLiteral("tilbagemeldinger.json"))
                                 : s.feedbackFile);
    // The optional slash at the end lets the client call the address with or without it.
    server.Get(R"(/REST/(\d+)/Tilbagemelding/?)",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response,
                               [impl](const auto &rq, auto &rs) { impl->tilbagemelding(rq, rs); });
               });
    impl->contacts = std::make_unique<UnicKontaktStore>(
        QDir(s.folder).filePath(QStringLiteral("kontaktoplysninger.json")));
    // The contact store answers with the same reply type as the feedback store, where the json
    // flag chooses the content type.
    server.Get(R"(/REST/(\d+)/UnicKontaktoplysningerImport/?)",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response, [impl](const auto &rq, auto &rs) {
                       const TilbagemeldingReply reply =
                           impl->contacts->hent(QString::fromStdString(rq.matches[1].str()).toInt(),
                                                Impl::param(rq, "dato"));
                       rs.status = reply.status;
                       rs.set_content(reply.body.toStdString(),
                                      reply.json ? "application/json; charset=utf-8"
                                                 : "text/plain; charset=utf-8");
                   });
               });
    // The absence statistics are only taken; the request record is what the service keeps.
    server.Post(R"(/REST/(\d+)/UnicFravaerStatistik/?)",
                [impl](const httplib::Request &request, httplib::Response &response) {
                    impl->serve(request, response, [](const auto &, auto &rs) {
                        answerText(rs, 200, QStringLiteral("Fraværsstatistikken er modtaget"));
                    });
                });
    registerApiRoutes(server, impl);
    // The pattern has no group, so serve takes the school from the parameter skoleKode.
    server.Get("/TekstOpgivelseUdskrift",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response,
                               [impl](const auto &rq, auto &rs) { impl->tekstopgivelser(rq, rs); });
               });
    server.Post(R"(/(\d+)/CprDirekte)",
                [impl](const httplib::Request &request, httplib::Response &response) {
                    impl->serve(request, response,
                                [impl](const auto &rq, auto &rs) { impl->cprDirekte(rq, rs); });
                });
    server.Post(R"(/REST/(\d+)/TprUpdate/?)",
                [impl](const httplib::Request &request, httplib::Response &response) {
                    // A static member function with two parameters can be passed as it stands;
                    // serve then uses the call without the caller.
                    impl->serve(request, response, &Impl::tprUpdate);
                });
    server.Get(R"(/REST/(\d+)/PloviHold/?)",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response,
                               [impl](const auto &rq, auto &rs) { impl->ploviHold(rq, rs); });
               });
    server.Post(R"(/REST/(\d+)/PersonBilledeEksport/?)",
                [impl](const httplib::Request &request, httplib::Response &response) {
                    impl->serve(request, response, &Impl::pictureExport);
                });
    server.Post(R"(/REST/(\d+)/SMSBesked)",
                [impl](const httplib::Request &request, httplib::Response &response) {
                    impl->serve(request, response, &Impl::sms);
                });
    // Two codes in the address: serve checks the first, and listCalendars checks the second, for
    // which it needs the caller as a third argument.
    server.Get(R"(/REST/(\d+)/Grundkalender/(\d+))",
               [impl](const httplib::Request &request, httplib::Response &response) {
                   impl->serve(request, response,
                               [impl](const auto &rq, auto &rs, const CallerIdentity &caller) {
                                   impl->listCalendars(rq, rs, caller);
                               });
               });
    server.Post(R"(/REST/(\d+)/Grundkalender)", [impl](const httplib::Request &request,
                                                       httplib::Response &response) {
        impl->serve(request, response, [impl](const auto &rq, auto &rs) {
            Impl::answer(rs,
                         impl->calendars.add(QString::fromStdString(rq.matches[1].str()).toInt(),
                                             QByteArray::fromStdString(rq.body)));
        });
    });
    server.Put(R"(/REST/(\d+)/Grundkalender/(\d+))", [impl](const httplib::Request &request,
                                                            httplib::Response &response) {
        impl->serve(request, response, [impl](const auto &rq, auto &rs) {
            Impl::answer(rs,
                         impl->calendars.change(QString::fromStdString(rq.matches[1].str()).toInt(),
                                                QString::fromStdString(rq.matches[2].str()).toInt(),
                                                QByteArray::fromStdString(rq.body)));
        });
    });
    // The pattern below is loose and has no group. pictureFile does the strict check on the raw
    // address, and servePicture replaces serve for all three methods.
    const auto pictureHandler = [impl](const httplib::Request &request,
                                       httplib::Response &response) {
        impl->servePicture(request, response);
    };
    server.Get(R"(/REST/PersonBillede/.+)", pictureHandler);
    server.Put(R"(/REST/PersonBillede/.+)", pictureHandler);
    server.Delete(R"(/REST/PersonBillede/.+)", pictureHandler);
    // Last, so that the first call already finds every route and store in place.
    d->listener.start(s.listenAddress, s.port, name);
}

void CprSmsService::stop()
{
    d->listener.stop();
}

int CprSmsService::port() const
{
    return d->listener.port();
}

QString CprSmsService::host() const
{
    // Uses the port the listener reports, not the one in the settings.
    return QStringLiteral("%1:%2").arg(d->settings.listenAddress).arg(d->listener.port());
}

const CprSmsServiceSettings &CprSmsService::settings() const
{
    return d->settings;
}

QList<CprSmsRequest> CprSmsService::received() const
{
    // The copy is made before the lock is released, so the caller gets a steady list while other
    // calls go on adding to the original.
    std::lock_guard lock(d->mutex);
    return d->requests;
}

QString CprSmsService::recordFile() const
{
    return d->recordFile();
}

QString CprSmsService::ploviFolder() const
{
    return d->ploviFolder();
}

QString CprSmsService::pictureFolder() const
{
    return d->pictureFolder();
}

} // namespace local
