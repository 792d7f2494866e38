/*
 * Sets up users, schools and passwords as the shared database's owner, then connects the data
 * module as the client, so that a test meets the grants a running program would meet. signInAs()
 * makes one of the users the operator, in the global Bruger(), in the login object and on the
 * client's attachment. signInAtTicketService() instead tries a name and password against a local
 * service that reads the same shared file. Members are destroyed in reverse order, so the data
 * module goes before the databases it is attached to.
 */
#include "tests/support/user_admin_fixture.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/log/log_posting.h"
#include "core/user/bruger.h"
#include "core/users/user_service.h"
#include "localserver/ticket_service.h"

namespace tests {

UserAdminFixture::UserAdminFixture()
{
    addUser(1, 417, "ADMIN", 0);
    addUser(2, 417, "leder", 1);
    addUser(3, 417, "mette", 2);
    addUser(4, 417, "ole", 2);
    addUser(5, 417, "hans", 4);
    addUser(9, 500, "anden", 2);
    // Pairs of user id and school code; spelling out std::pair in the first settles the type of
    // the rest.
    for (const auto &[id, code] :
         {std::pair{1, 101}, {1, 102}, {1, 103}, {3, 101}, {3, 102}, {5, 101}})
        shared.exec(QStringLiteral("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) "
                                   "VALUES (%1, %2)")
                        .arg(id)
                        .arg(code));
    shared.exec("INSERT INTO TEKSKLUDERBRUGERFRASKOLE (BRUGERID, SKOLEKODE) VALUES (4, 102)");
    // Ids drawn from the sequence stay clear of the fixed ones, 1 to 9.
    shared.exec("ALTER SEQUENCE TBRUGER_ID_GEN RESTART WITH 100");
    // The data module works as the client does, with the login the tickets hand out; the rows
    // above were set up as the owner.
    school.attach(dm.pFIBDatabase, local::clientLogin);
    shared.attach(dm.dbZOPShared, local::clientLogin);
    // Held for the test, as a running program holds it, so no release disconnects it.
    dm.AcquireSharedDb();
    dm.Login = &login;
    // Does nothing, so a request to end the program leaves the test running.
    dm.TerminateApplication = [] {};
}

UserAdminFixture::~UserAdminFixture()
{
    // The service exists only if a test signed in through it.
    if (ticketService)
        ticketService->stop();
    dm.Login = nullptr;
    // Log posts are waited for here, while the data module and the databases still exist; members
    // are destroyed only after this body.
    WaitForLogPosts(std::chrono::seconds(30));
    // Bruger() is shared by the whole program, so the next test must not find this user in it.
    Bruger().Clear();
}

QString UserAdminFixture::passwordOf(int userId)
{
    // Derived from the id, so addUser() and signInAs() agree without a table: user 3 has
    // "Kode3forBruger".
    return QStringLiteral("Kode%1forBruger").arg(userId);
}

void UserAdminFixture::addUser(int id, int unit, const QString &name, int level)
{
    // The same code goes into the account and the password history, so the two match. In Firebird,
    // subtracting 10 from a timestamp goes back ten days.
    const QString code = SelfKeyedRc4(passwordOf(id));
    shared.exec(QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                               "VALUES (%1, %2, '%3', '%4', %5)")
                    .arg(id)
                    .arg(unit)
                    .arg(name, code)
                    .arg(level));
    shared.exec(QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) "
                               "VALUES (%1, '%2', CURRENT_TIMESTAMP - 10)")
                    .arg(id)
                    .arg(code));
}

void UserAdminFixture::signInAs(int userId)
{
    TBruger &b = Bruger();
    b.BrugerId = userId;
    // Name, unit and level are read as the owner, so the client's rights do not matter here. For
    // an unknown id they become empty, 0 and 0.
    b.Navn = shared.scalar(QStringLiteral("SELECT NAVN FROM TBRUGER WHERE ID = %1").arg(userId))
                 .toString();
    b.UnitId = shared.scalar(QStringLiteral("SELECT UNITID FROM TBRUGER WHERE ID = %1").arg(userId))
                   .toInt();
    b.Niveau = shared.scalar(QStringLiteral("SELECT NIVEAU FROM TBRUGER WHERE ID = %1").arg(userId))
                   .toInt();
    // Without this a second sign-in would add its schools to the previous user's.
    b.SkoleKoder.clear();
    // The schools are read on the client's attachment, in code order: user 3 gets "101" and "102".
    db::Transaction tr(dm.dbZOPShared, db::Transaction::readParams);
    db::Query q(dm.dbZOPShared, tr,
                "SELECT SKOLEKODE FROM TBRUGERTILSKOLE WHERE BRUGERID = :ID ORDER BY SKOLEKODE");
    q.setParam("ID", userId);
    q.execQuery();
    for (; !q.eof(); q.next())
        b.SkoleKoder << q.field(0).asString();
    login.UserName = b.Navn;
    login.Password = passwordOf(userId);
    // The client's own login names its user from the start; the shared stand-in proves it.
    TBrugerService::IdentifyOperator(dm.dbZOPShared, userId, passwordOf(userId));
}

QString UserAdminFixture::signInAtTicketService(const QString &name, const QString &password)
{
    // Started by the first call and kept for the later ones; the destructor stops it.
    if (!ticketService) {
        local::TicketServiceSettings settings;
        settings.certificateFile = dir.file("cert/ticket-cert.pem");
        settings.keyFile = dir.file("cert/ticket-key.pem");
        settings.usersDatabase = shared.path();
        settings.usersDatabaseParams = TestDatabase::paramsOf(local::servicesLogin);
        settings.relayPort = 3999;
        settings.relayKey = "relay-key-of-test";
        settings.mainDatabase = {"localhost:/db/school.fdb", "user_name=ZOP"};
        ticketService = std::make_unique<local::TicketService>(settings);
        ticketService->start();
        // Names the service's own certificate as the trusted CA file. The settings object is
        // destroyed at the end of the statement, which writes the value out, and `temp` clears it
        // after the test.
        temp.registry()->setValue("TRUSTEDCAFILE", settings.certificateFile);
    }
    // A login object of its own leaves `login`, and with it the signed-in user, untouched.
    TAuthenticationZopLogin other;
    other.AuthHost = ticketService->host();
    other.LogHttps = false;
    other.UserName = name;
    other.Password = password;
    try {
        // User 3 with the right password gives "ticket 3". Only TAuthException becomes a text;
        // other exceptions reach the test.
        return QStringLiteral("ticket %1").arg(other.Authenticate(QString()).BrugerId);
    } catch (const TAuthException &e) {
        return e.Message();
    }
}

QString UserAdminFixture::execShared(const QString &sql)
{
    // Runs with the client's rights, unlike sharedScalar(), which reads as the owner; a refusal
    // seen here is one the client would get.
    db::Transaction tr(dm.dbZOPShared, db::Transaction::writeParams);
    db::TransactionGuard guard(tr);
    try {
        db::Query q(dm.dbZOPShared, tr, sql);
        q.execQuery();
        q.close();
        guard.commit();
    } catch (const EDBException &e) {
        return e.Message;
    }
    return {};
}

} // namespace tests
