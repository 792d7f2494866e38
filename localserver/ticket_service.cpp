/*
 * Signs users in over HTTPS and hands each a ticket: a JSON text with the relay, the database and
 * a database login of the user's own. A request goes from the two routes in start() to answer(),
 * which turns exceptions into status 500, and on to signIn(), which checks name, password and age
 * or changes the password, has handOutLogin() prepare the login and ends in ticket(). Refused
 * sign-ins travel as status 210 with a code. The back-off by name is asked before the lock that
 * lets one sign-in through at a time.
 */
#include "localserver/ticket_service.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/json/json_value.h"
#include "localserver/back_off.h"
#include "localserver/caller_identity.h"
#include "localserver/https_listener.h"
#include "localserver/local_config.h"
#include "localserver/schema_tool.h"
#include "localserver/self_signed_certificate.h"

#include <algorithm>
#include <cstdio>
#include <httplib.h>
#include <mutex>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <stdexcept>

namespace local {

namespace {

// A password is due for a change when its current history row is this old.
constexpr qint64 passwordLifetimeDays = 180;

// The level of a web user, whom the client refuses after its sign-in check.
constexpr int webUserLevel = 3;

struct Answer
{
    int status = 200;
    QByteArray body;
};

// A sign-in that is turned down: status 210 with a code such as Fejlet, Inaktiv or Udloebet. A
// text is sent only for a failed password change; for the others the client has its own wording.
Answer refusal(const char *code, const QString &message = {})
{
    TpzJSONobject json;
    json.AddNode(QStringLiteral("Code"), TpzJSONstring::NewFrom(QString::fromLatin1(code)));
    if (!message.isEmpty())
        json.AddNode(QStringLiteral("Message"), TpzJSONstring::NewFrom(message));
    return {210, TpzJSON::ToText(&json)};
}

Answer failure(int status, const QString &message)
{
    TpzJSONobject json;
    json.AddNode(QStringLiteral("Message"), TpzJSONstring::NewFrom(message));
    return {status, TpzJSON::ToText(&json)};
}

// 32 bytes filled as eight 32-bit numbers from the system's generator, which gives 64 hex digits.
// The buffer starts uninitialised, so its size must stay a multiple of four or the last bytes
// would be left unset.
QString randomKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(bytes.toHex());
}

// The strength rule of the client's own password check, on the Latin-1 characters.
bool strongEnough(const QString &password)
{
    // The three numbers in each letter test are Å, Æ, Ø and å, æ, ø. Other accented letters count
    // towards the length of 12 but as neither capital nor small.
    bool upper = false, lower = false, digit = false;
    for (const QChar c : password) {
        const ushort u = c.unicode();
        upper |= (u >= 'A' && u <= 'Z') || u == 197 || u == 198 || u == 216;
        lower |= (u >= 'a' && u <= 'z') || u == 229 || u == 230 || u == 248;
        digit |= u >= '0' && u <= '9';
    }
    return password.size() >= 12 && upper && lower && digit;
}

QString weakPasswordText()
{
    return QStringLiteral("Adgangskoden er ikke sikker nok. \rDen skal indeholde mindst 1 tal, \r"
                          "1 stort bogstav, 1 lille bogstav og være  \rpå minimum 12 tegn.") +
           QString(24, u' ');
}

// One row of TBRUGERKONTO whose password matched. signIn() fills it by position, so the order of
// the fields must follow that list.
struct User
{
    int id = 0;
    int unitId = 0;
    bool active = false;
    QString code;
    int level = 0;
    QString name;
};

// The ticket's parameters: the login first, then the database's own parameters without any login,
// password or role of theirs, then the role the login connects with.
QString ticketParams(const TicketLogin &login, const QString &databaseParams, const QString &role)
{
    // With login ZOP_BRUGER_1, role ZOP_KLIENT and parameters
    // user_name=SYSDBA;password=x;lc_ctype=ISO8859_1 this gives
    // user_name=ZOP_BRUGER_1;lc_ctype=ISO8859_1;sql_role_name=ZOP_KLIENT when the login has no
    // password.
    QStringList params = {QStringLiteral("user_name=") + login.user};
    if (!login.password.isEmpty())
        params << QStringLiteral("password=") + login.password;
    params << withoutLogin(databaseParams.split(u';', Qt::SkipEmptyParts));
    params << QStringLiteral("sql_role_name=") + role;
    return params.join(u';');
}

// A password for a user's own login: letters and digits only, as it goes into a statement.
QString loginPassword()
{
    // 57 characters: l, I, O, 0 and 1 are left out. sizeof also counts the closing zero, hence the
    // - 1, and bounded() stays below its argument, so the index runs from 0 to 56.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 32; ++i)
        password += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}

// "host[/port]:security.db" for a connection text that names a server; empty for a local file.
QString securityDatabaseOf(const QString &connection)
{
    if (connection.startsWith(u'/'))
        return {};
    const qsizetype colon = connection.indexOf(u':');
    if (colon <= 0)
        return {};
    return connection.left(colon) + QStringLiteral(":security.db");
}

// Runs one statement in a transaction of its own. It takes no parameters, so callers splice names
// and passwords into the text and must pass only characters that cannot end a literal or a name.
void execStatement(db::Database &database, const QString &sql)
{
    db::Transaction tr(database, db::Transaction::writeParams);
    db::TransactionGuard guard(tr);
    db::Query q(database, tr, sql);
    q.setParamCheck(false);
    q.execQuery();
    q.close();
    guard.commit();
}

// Registers the user's login in one database and gives it the role, and only that one of ours.
void registerLogin(db::Database &database, const User &user, const QString &login,
                   const QString &role)
{
    {
        // MATCHING (LOGIN) updates the row when the login is already registered, so a changed name
        // or unit follows at the next ticket. The write is committed before the grants are read.
        db::Transaction write(database, db::Transaction::writeParams);
        db::TransactionGuard guard(write);
        db::Query q(database, write,
                    "UPDATE OR INSERT INTO TZOP_LOGIN (LOGIN, BRUGERID, NAVN, UNITID) "
                    "VALUES (:LOGIN, :BRUGERID, :NAVN, :UNITID) MATCHING (LOGIN)");
        q.setParam("LOGIN", login);
        q.setParam("BRUGERID", user.id);
        q.setParam("NAVN", user.name.left(50));
        q.setParam("UNITID", user.unitId);
        q.execQuery();
        q.close();
        guard.commit();
    }
    QStringList held;
    {
        db::Transaction read(database, db::Transaction::readParams);
        db::Query q(database, read,
                    "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
                    "WHERE RDB$USER = :LOGIN AND RDB$PRIVILEGE = 'M' AND RDB$USER_TYPE = 8");
        q.setParam("LOGIN", login);
        for (q.execQuery(); !q.eof(); q.next())
            held << q.field(0).asString().trimmed();
        q.close();
        read.commit();
    }
    // The login's name is made of a number and the roles are ours: nothing outside is spliced in.
    for (const QString &other : {clientRole, supportRole, webRole})
        if (other != role && held.contains(other))
            execStatement(database, QStringLiteral("REVOKE %1 FROM USER %2").arg(other, login));
    // Revokes come before the grant and both only where needed: a user leaving support holds
    // ZOP_SUPPORT, loses it and gets ZOP_KLIENT, while an unchanged user costs no statement. Each
    // runs in its own transaction, but the roles held are read anew at every ticket, so a change
    // that broke off halfway is taken up again then.
    if (!held.contains(role))
        execStatement(database, QStringLiteral("GRANT %1 TO USER %2").arg(role, login));
}

} // namespace

TicketServiceSettings::TicketServiceSettings()
    : servicesLogin{local::servicesLogin, {}}
{}

TicketServiceSettings TicketServiceSettings::fromConfig(const LocalConfig &config)
{
    TicketServiceSettings s;
    s.servicesLogin.password = config.value(QStringLiteral("logins/services-password"));
    s.failureDelayMs = config.intValue(QStringLiteral("ticket/failure-delay-ms"), s.failureDelayMs);
    const QString folder = config.path(QStringLiteral("folder"), QDir::currentPath());
    s.listenAddress = config.value(QStringLiteral("ticket/listen"), s.listenAddress);
    s.port = config.intValue(QStringLiteral("ticket/port"), 8443);
    s.certificateFile = config.path(QStringLiteral("ticket/certificate"),
                                    QDir(folder).filePath(QStringLiteral("ticket-cert.pem")));
    s.keyFile = config.path(QStringLiteral("ticket/key"),
                            QDir(folder).filePath(QStringLiteral("ticket-key.pem")));
    s.usersDatabase = config.value(QStringLiteral("users/database"));
    s.usersDatabaseParams = servicesDatabaseParams(config, QStringLiteral("users/params"));
    s.securityDatabase = config.value(QStringLiteral("users/security-database"),
                                      securityDatabaseOf(s.usersDatabase));
    s.schoolDatabase = config.value(QStringLiteral("school/database"));
    s.schoolDatabaseParams = servicesDatabaseParams(config, QStringLiteral("school/params"));
    s.relayHost = config.value(QStringLiteral("relay/host"), s.relayHost);
    s.relayPort = config.intValue(QStringLiteral("relay/port"), 0);
    s.relayKey = config.value(QStringLiteral("relay/key"));
    // A key made here lives as long as these settings: tickets from an earlier run carry another
    // one. The relay has to use this same value; settings() gives it out.
    if (s.relayKey.isEmpty())
        s.relayKey = randomKey();
    s.mainDatabase = {config.value(QStringLiteral("main/database")),
                      config.value(QStringLiteral("main/params"))};
    for (const QString &index : config.children(QStringLiteral("index")))
        s.indexDatabases[index] = {config.value(QStringLiteral("index/%1/database").arg(index)),
                                   config.value(QStringLiteral("index/%1/params").arg(index))};
    // The text "1, 6" gives 1 and 6: spaces are trimmed and an empty part between two commas is
    // skipped. One part that is no number stops the loading, so a misspelt id cannot pass
    // unnoticed as 0.
    for (const QString &id :
         config.value(QStringLiteral("support/user-ids")).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        s.supportUserIds << id.trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error("support/user-ids skal være brugernes id'er adskilt af komma");
    }
    s.versionMajor = config.intValue(QStringLiteral("version/major"), 0);
    s.versionMinor = config.intValue(QStringLiteral("version/minor"), 0);
    s.versionRelease = config.intValue(QStringLiteral("version/release"), 0);
    s.infoUrl = config.value(QStringLiteral("version/info-url"));
    s.updateUrl = config.value(QStringLiteral("version/update-url"));
    if (s.usersDatabase.isEmpty())
        throw std::runtime_error("users/database mangler: den fælles database med brugerne");
    if (s.mainDatabase.database.isEmpty())
        throw std::runtime_error("main/database mangler: skolens database, som billetten peger på");
    return s;
}

// State shared by all request threads. settings does not change after construction, and backOff is
// used both outside and inside signInMutex, so it cannot rely on that lock.
struct TicketService::Impl
{
    TicketServiceSettings settings;
    HttpsListener listener;
    // One sign-in at a time: a password change must not race another sign-in of the same user.
    std::mutex signInMutex;
    BackOff backOff;

    Answer answer(const httplib::Request &request, const QString &index);
    Answer signIn(const httplib::Request &request, const QString &index);
    QString newPasswordProblem(db::Database &database, db::Transaction &read, const User &user,
                               const QString &newCode, const QString &newPassword);
    void changePassword(db::Database &database, const User &user, const QString &currentPassword,
                        const QString &newPassword);
    Answer ticket(const User &user, const TicketLogin &login, const TicketDatabase &target,
                  const QString &clientAddress);
    QString roleOf(const User &user) const;
    TicketLogin handOutLogin(db::Database &users, const User &user);
};

Answer TicketService::Impl::answer(const httplib::Request &request, const QString &index)
{
    try {
        return signIn(request, index);
    } catch (const EDBException &e) {
        std::fprintf(stderr, "ticket service: %s\n", qPrintable(e.Message));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ticket service: %s\n", e.what());
    }
    return failure(500, QStringLiteral("Intern fejl i billettjenesten"));
}

// The order of the checks decides what a caller learns: first the back-off, then name and
// password, then whether the user is active, then the new or expired password, and last the index.
// An early return leaves the later steps undone, so no login is made and no count cleared for a
// refused sign-in.
Answer TicketService::Impl::signIn(const httplib::Request &request, const QString &index)
{
    // Header bytes are read as Latin-1, one character for each, which matches the letter codes
    // strongEnough() tests.
    auto header = [&request](const char *name) {
        return QString::fromLatin1(request.get_header_value(name).c_str());
    };
    if (header("X-Vindrop-IdentityType") != QLatin1String("ZopBrugerIdentity"))
        return failure(400, QStringLiteral("Ukendt identitetstype"));
    const QString userName = header("X-Vindrop-User").trimmed();
    const QString password = header("X-Vindrop-Password");
    const QString newPassword = header("X-Vindrop-Password-New");
    // Passwords are compared in this form, the one stored in HASHKODE. An empty name or code is
    // refused before the database is opened and without being counted.
    const QString code = SelfKeyedRc4(password);
    if (userName.isEmpty() || code.isEmpty())
        return refusal("Fejlet");
    // A name closed by its last failures is refused unchecked, and no thread waits for it.
    if (backOff.closed(userName))
        return refusal("Fejlet");

    // Held until the answer is ready, handOutLogin() and its statements included. The checks above
    // stay outside, so requests for a closed name do not queue up here.
    std::lock_guard lock(signInMutex);
    db::Database database;
    database.setDatabaseName(settings.usersDatabase);
    database.setParams(settings.usersDatabaseParams);
    database.connect();
    db::Transaction read(database, db::Transaction::readParams);

    User user;
    bool found = false;
    {
        db::Query q(database, read,
                    "SELECT ID, UNITID, HASHKODE, AKTIV, NIVEAU, NAVN FROM TBRUGERKONTO "
                    "WHERE UPPER(NAVN) = UPPER(:NAVN) AND DELETED = 0");
        q.setParam("NAVN", userName);
        q.execQuery();
        // Names are unique within a unit only: the password tells the users of several apart.
        for (; !q.eof() && !found; q.next()) {
            if (q.fieldByName("HASHKODE").asString().trimmed() != code)
                continue;
            user = {q.fieldByName("ID").asInteger(),
                    q.fieldByName("UNITID").asInteger(),
                    q.fieldByName("AKTIV").asInteger() != 0,
                    code,
                    q.fieldByName("NIVEAU").asInteger(),
                    q.fieldByName("NAVN").asString().trimmed()};
            found = true;
        }
    }
    // A wrong password, an unknown name and a deleted user all end here with the same code. The
    // wait grows with the number countFailedSignIn() returns: with a first wait of 1000 ms, a
    // count of 3 closes the name for 4000 ms.
    if (!found) {
        read.commit();
        backOff.close(userName, failureDelayMs(settings.failureDelayMs,
                                               countFailedSignIn(database, userName)));
        return refusal("Fejlet");
    }
    // A web user gets a ticket like any active user (the client refuses it after the sign-in
    // check, without a message), but its login holds only the web role: what the client needs to
    // get there.
    if (!user.active)
        return refusal("Inaktiv");

    // A new password skips the age check, which is how an expired one can be replaced in the same
    // request; the current one has been checked above. The read transaction ends before
    // changePassword() opens its own.
    if (!newPassword.isEmpty()) {
        const QString newCode = SelfKeyedRc4(newPassword);
        const QString problem = newPasswordProblem(database, read, user, newCode, newPassword);
        if (!problem.isEmpty())
            return refusal("FejletAdgangskodeskift", problem);
        read.commit();
        changePassword(database, user, password, newPassword);
    } else {
        db::Query q(database, read,
                    "SELECT FIRST 1 STARTDATO FROM TPW_KODEHISTORIK "
                    "WHERE BRUGERID = :BRUGERID AND SLUTDATO IS NULL ORDER BY STARTDATO DESC");
        q.setParam("BRUGERID", user.id);
        q.execQuery();
        // No current history row, or one without a valid start, means no expiry. The division
        // drops part days: 179 days and 23 hours count as 179 and pass, 180 are refused.
        if (!q.eof()) {
            const QDateTime start = q.fieldByName("STARTDATO").asDateTime();
            if (start.isValid() &&
                start.secsTo(QDateTime::currentDateTime()) / 86400 >= passwordLifetimeDays)
                return refusal("Udloebet");
        }
    }
    if (read.active())
        read.commit();
    // Reached only when nothing above refused, so an expired password leaves the failure count as
    // it was. The count is cleared for this user alone, the closing for the name.
    resetFailedSignIns(database, user.id);
    backOff.open(userName);
    // Only a signed-in user learns which indexes exist.
    const TicketDatabase *target = &settings.mainDatabase;
    if (!index.isEmpty()) {
        const auto it = settings.indexDatabases.constFind(index);
        if (it == settings.indexDatabases.constEnd())
            return failure(404, QStringLiteral("Ukendt index"));
        target = &*it;
    }
    const TicketLogin login = handOutLogin(database, user);
    return ticket(user, login, *target, QString::fromStdString(request.remote_addr));
}

TicketLogin TicketService::Impl::handOutLogin(db::Database &users, const User &user)
{
    // Without a security database there is nowhere to set a password, so it stays empty and
    // ticketParams() leaves it out.
    const TicketLogin login{userLogin(user.id),
                            settings.securityDatabase.isEmpty() ? QString() : loginPassword()};
    if (!settings.securityDatabase.isEmpty()) {
        db::Database security;
        security.setDatabaseName(settings.securityDatabase);
        const QStringList &params = settings.securityDatabaseParams.isEmpty()
                                        ? settings.usersDatabaseParams
                                        : settings.securityDatabaseParams;
        security.setParams(params + QStringList{QStringLiteral("sql_role_name=RDB$ADMIN")});
        security.connect();
        // A fresh password at every ticket: whoever changed it since locked out only themselves.
        execStatement(security,
                      QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp")
                          .arg(login.user, login.password));
        security.disconnect();
    }
    const QString role = roleOf(user);
    registerLogin(users, user, login.user, role);
    // Roles belong to a single database in Firebird, so the school's database needs its own grant.
    // An error here leaves the registration in the users' database standing; the next ticket goes
    // through both again.
    if (!settings.schoolDatabase.isEmpty()) {
        db::Database school;
        school.setDatabaseName(settings.schoolDatabase);
        school.setParams(settings.schoolDatabaseParams);
        school.connect();
        registerLogin(school, user, login.user, role);
        school.disconnect();
    }
    return login;
}

QString TicketService::Impl::newPasswordProblem(db::Database &database, db::Transaction &read,
                                                const User &user, const QString &newCode,
                                                const QString &newPassword)
{
    if (!strongEnough(newPassword))
        return weakPasswordText();
    const QString reused = QStringLiteral("Koden må ikke have været brugt inden for de seneste 12 "
                                          "måneder.");
    if (newCode == user.code)
        return reused;
    // Counts the codes still in use or ended after the midnight 365 days back. COUNT gives one row
    // even for no match, so the field is read without asking for the end.
    db::Query q(
        database, read,
        "SELECT COUNT(*) FROM TPW_KODEHISTORIK PWH WHERE PWH.BRUGERID = :BRUGERID "
        "AND PWH.HASH = :HASH AND (PWH.SLUTDATO IS NULL OR PWH.SLUTDATO > CURRENT_DATE - 365)");
    q.setParam("BRUGERID", user.id);
    q.setParam("HASH", newCode);
    q.execQuery();
    return q.field(0).asInteger() > 0 ? reused : QString();
}

// Takes both passwords as typed, not as codes. The identification and the change run on one
// connection in one transaction, and nothing is committed unless the change reports 0.
void TicketService::Impl::changePassword(db::Database &database, const User &user,
                                         const QString &currentPassword, const QString &newPassword)
{
    // The database keeps the one definition of how a code and its history are stored.
    db::Transaction write(database, db::Transaction::writeParams);
    db::TransactionGuard guard(write);
    // The database lets a remote attachment change only what its identified user may.
    db::Query who(database, write, "SELECT STATUS FROM SP_ZOP_OPERATOR(:BRUGERID, :ADGANGSKODE)");
    who.setParam("BRUGERID", user.id);
    who.setParam("ADGANGSKODE", currentPassword);
    who.execQuery();
    who.close();
    db::Query q(database, write,
                "SELECT STATUS FROM SP_SKIFTADGANGSKODE(:BRUGERID, :NYADGANGSKODE)");
    q.setParam("BRUGERID", user.id);
    q.setParam("NYADGANGSKODE", newPassword);
    q.execQuery();
    // No row at all counts as -1 and so as a failure. The throw skips the commit and reaches the
    // client as status 500.
    const int status = q.eof() ? -1 : q.fieldByName("STATUS").asInteger();
    q.close();
    if (status != 0)
        throw std::runtime_error("SP_SKIFTADGANGSKODE gav status " + std::to_string(status) +
                                 " for bruger " + std::to_string(user.id));
    guard.commit();
}

Answer TicketService::Impl::ticket(const User &user, const TicketLogin &login,
                                   const TicketDatabase &target, const QString &clientAddress)
{
    TpzJSONobject json;
    auto text = [&json](const char *name, const QString &value) {
        json.AddNode(QString::fromLatin1(name), TpzJSONstring::NewFrom(value));
    };
    json.AddInteger(QStringLiteral("VersionMajor"), settings.versionMajor);
    json.AddInteger(QStringLiteral("VersionMinor"), settings.versionMinor);
    json.AddInteger(QStringLiteral("VersionRelease"), settings.versionRelease);
    text("InfoUrl", settings.infoUrl);
    text("UpdateUrl", settings.updateUrl);
    text("ServerKey", settings.relayKey);
    text("ClientProxyHost", settings.relayHost);
    json.AddInteger(QStringLiteral("ClientProxyPort"), settings.relayPort);
    // Worked out by the same roleOf() that handOutLogin() used for the grant, so the ticket names
    // a role the login holds. Both in-house fields follow it too.
    const QString role = roleOf(user);
    const bool support = role == supportRole;
    text("Database", target.database);
    text("DatabaseParams", ticketParams(login, target.params, role));
    json.AddInteger(QStringLiteral("LicensId"), user.unitId);
    json.AddInteger(QStringLiteral("BrugerId"), user.id);
    text("ClientExternalIp", clientAddress);
    json.AddBoolean(QStringLiteral("InHouseAccess"), support);
    json.AddInteger(QStringLiteral("InHouseAppAccess"), support ? 1 : 0);
    return {200, TpzJSON::ToText(&json)};
}

// A web user's level wins over the support list: no login with the client's rights for it.
QString TicketService::Impl::roleOf(const User &user) const
{
    if (user.level == webUserLevel)
        return webRole;
    return settings.supportUserIds.contains(user.id) ? supportRole : clientRole;
}

TicketService::TicketService(TicketServiceSettings settings)
    : d(std::make_unique<Impl>())
{
    d->settings = std::move(settings);
}

// The handlers use d, so the listener must be stopped before d goes away.
TicketService::~TicketService()
{
    stop();
}

// The routes are set between prepare() and the listener's start(), so no request can arrive before
// there is a handler for it. A second call while running does nothing.
void TicketService::start()
{
    if (d->listener.active())
        return;
    const TicketServiceSettings &s = d->settings;
    httplib::SSLServer *server = &d->listener.prepare(s.certificateFile, s.keyFile, s.listenAddress,
                                                      QStringLiteral("Billettjenesten"));
    server->Get("/AuthenticationTicket/",
                [this](const httplib::Request &request, httplib::Response &response) {
                    const Answer a = d->answer(request, QString());
                    response.status = a.status;
                    response.set_content(a.body.toStdString(), "application/json");
                });
    // (.+) needs at least one character: /AuthenticationTicket/Index/ZOPSHARED gives ZOPSHARED.
    // The route above passes an empty index, which signIn() reads as the main database.
    server->Get("/AuthenticationTicket/Index/(.+)", [this](const httplib::Request &request,
                                                           httplib::Response &response) {
        const Answer a = d->answer(request, QString::fromUtf8(request.matches[1].str().c_str()));
        response.status = a.status;
        response.set_content(a.body.toStdString(), "application/json");
    });
    d->listener.start(s.listenAddress, s.port, QStringLiteral("Billettjenesten"));
}

void TicketService::stop()
{
    d->listener.stop();
}

int TicketService::port() const
{
    return d->listener.port();
}

QString TicketService::host() const
{
    return QStringLiteral("%1:%2").arg(d->settings.listenAddress).arg(d->listener.port());
}

// A reference into this service: copy it before the service is replaced.
const TicketServiceSettings &TicketService::settings() const
{
    return d->settings;
}

} // namespace local
