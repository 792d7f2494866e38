/*
 * Runs the main window's start-up against services on this machine, with the user's answers
 * scripted. The constructor resets program-wide state and sets known passwords; a test then
 * changes the databases, calls startServices(), queues answers and calls makeForm(). The services
 * build on each other: the far end supplies a port to the ticket service, whose certificate the
 * other two share, and their hosts end up in the client's settings. The destructor first lets log
 * posts finish, then stops the services.
 */
#include "app/tests/startup_fixture.h"

#include "app/startup_glue.h"
#include "app/update_check.h"
#include "core/log/log_posting.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "tests/support/private_server.h"

#include <QFile>

namespace tests {

// Counts the call before looking for an answer, so a dialog with no answer left is still counted.
// An empty queue acts as a cancelled login and leaves both parameters as they were.
bool ScriptedLogin::AskLogin(QString &UserName, QString &Password)
{
    ++*asked;
    if (logins->empty())
        return false;
    const Answer a = logins->front();
    logins->pop_front();
    UserName = a.userName;
    Password = a.password;
    return a.login;
}

bool ScriptedLogin::AskNewPassword(const QString &, QString &NewPassword)
{
    if (changes->empty())
        return false;
    const Answer a = changes->front();
    changes->pop_front();
    NewPassword = a.password;
    return a.login;
}

StartupTest::StartupTest()
{
    // This state belongs to the whole process and would otherwise carry one test's user,
    // connection and sign-in over to the next.
    ResetBruger();
    startup::FirstConnection() = {};
    RESTParams() = TRESTParams();
    TAutomatiskOpdatering::ResetTerminateRequest();
    dm = std::make_unique<TDM>();
    for (int id : {1, 2, 3, 4})
        setPassword(id, QString::fromLatin1(demoPassword));
}

StartupTest::~StartupTest()
{
    WaitForLogPosts(std::chrono::seconds(10));
    // The log service stops before rest because it also carries the API calls of rest. The
    // pointers are null when a test never called startServices().
    if (logs)
        logs->stop();
    if (rest)
        rest->stop();
    if (tickets)
        tickets->stop();
    farEnd.stop();
    dm.reset();
    ResetBruger();
}

void StartupTest::setPassword(int userId, const QString &password, int ageDays)
{
    shared.exec(QStringLiteral("UPDATE TBRUGERKONTO SET HASHKODE = ZOP_KODE('%1') WHERE ID = %2")
                    .arg(password)
                    .arg(userId));
    shared.exec(QStringLiteral("DELETE FROM TPW_HISTORIK WHERE BRUGERID = %1").arg(userId));
    // Copies the hash written by the UPDATE above, so that has to run first. An ageDays of 200
    // dates the row 200 days back, which the expired-password test uses.
    shared.exec(QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) "
                               "SELECT ID, HASHKODE, CURRENT_TIMESTAMP - %1 FROM TBRUGERKONTO "
                               "WHERE ID = %2")
                    .arg(ageDays)
                    .arg(userId));
}

void StartupTest::startServices()
{
    // From here on the databases are reached through the private server, so SQL that a test runs
    // through school or shared belongs before this call.
    school.database().disconnect();
    shared.database().disconnect();
    const QString key = QStringLiteral("relæ-nøgle-til-start");
    farEnd.start({0, "127.0.0.1", privateServerPort(), key});
    const QString params = QStringLiteral("lc_ctype=ISO8859_1");
    local::TicketServiceSettings t;
    t.certificateFile = dir.file("ticket-cert.pem");
    t.keyFile = dir.file("ticket-key.pem");
    t.usersDatabase = privateServerConnection(shared.path());
    t.usersDatabaseParams = privateServerLoginParams(local::servicesLogin);
    t.relayPort = farEnd.port();
    t.relayKey = key;
    t.mainDatabase = {"127.0.0.1:" + school.path(), params};
    t.indexDatabases["shared"] = {"127.0.0.1:" + shared.path(), params};
    // Announcing the client's own version means that the update check finds nothing newer to
    // offer.
    t.versionMajor = TMainForm::VersionMajor;
    t.versionMinor = TMainForm::VersionMinor;
    t.versionRelease = TMainForm::VersionRelease;
    // The client works with the user's own login the tickets hand out, as it does against the
    // maker's services; the service itself works as the services login and makes that login.
    t.securityDatabase = privateServerConnection("security.db");
    t.schoolDatabase = privateServerConnection(school.path());
    t.schoolDatabaseParams = privateServerLoginParams(local::servicesLogin);
    t.failureDelayMs = 1;
    tickets = std::make_unique<local::TicketService>(t);
    tickets->start();
    local::CprSmsServiceSettings r;
    r.folder = dir.file("rest");
    r.certificateFile = t.certificateFile;
    r.keyFile = t.keyFile;
    r.usersDatabase = t.usersDatabase;
    r.usersDatabaseParams = t.usersDatabaseParams;
    r.schoolDatabase = privateServerConnection(school.path());
    r.schoolDatabaseParams = privateServerLoginParams(local::servicesLogin);
    rest = std::make_unique<local::CprSmsService>(r);
    rest->start();
    local::LogServiceSettings l;
    l.folder = dir.file("log");
    l.certificateFile = t.certificateFile;
    l.keyFile = t.keyFile;
    logs = std::make_unique<local::LogService>(l);
    // Registered before start(), when rest already exists. This is why both the Api and the App
    // host below can be the log service's.
    logs->serveAlso([this](httplib::SSLServer &server) { rest->serveApiCallsOn(server); });
    logs->start();
    auto registry = settings.registry();
    registry->setValue("Endpoints/AuthTestHostDk", tickets->host());
    registry->setValue("Endpoints/ApiTestHostDk", logs->host());
    registry->setValue("Endpoints/AppTestHostDk", logs->host());
    registry->setValue("TRUSTEDCAFILE", t.certificateFile);
}

// The form keeps pointers into this fixture and must not outlive it, but answers may still be
// queued after it is made. Ending the application only sets terminated, which leaves the test
// process running.
std::unique_ptr<TMainForm> StartupTest::makeForm(const QStringList &arguments)
{
    auto form = std::make_unique<TMainForm>(arguments);
    form->MakeLoginDialog = [this](QWidget *owner) {
        return std::make_unique<ScriptedLogin>(owner, &logins, &changes, &loginAsked);
    };
    form->TerminateApplication = [this] { terminated = true; };
    return form;
}

// Needs startServices() to have run. Posts arrive in the background, so callers wait with
// WaitForLogPosts() first; a file that cannot be opened gives an empty list.
QStringList StartupTest::logLines(const QString &path) const
{
    QFile file(logs->fileOf(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace tests
