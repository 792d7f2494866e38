#include "localserver/local_run.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/pictures/billede_service.h"
#include "localserver/demo_journal_import_files.h"
#include "localserver/demo_payment_files.h"
#include "localserver/local_error.h"
#include "localserver/self_signed_certificate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QTcpServer>
#include <stdexcept>
#include <vector>

namespace local {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        fail(QStringLiteral("Ingen ledig port på 127.0.0.1"));
    return probe.serverPort();
}

// Created empty with owner-only rights before anything secret is written into it.
void makePrivateFile(const QString &path)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly))
        fail(QStringLiteral("Kan ikke oprette %1").arg(path));
}

struct DemoUser
{
    QString name;
    int level = 0;
    QString password;
};

std::vector<DemoUser> giveDemoUsersPasswords(const QString &sharedFile)
{
    db::Database database;
    database.setDatabaseName(sharedFile);
    database.setParams({"user_name=SYSDBA", "lc_ctype=ISO8859_1"});
    database.connect();
    std::vector<DemoUser> users;
    std::vector<int> ids;
    {
        db::Transaction read(database, db::Transaction::readParams);
        db::Query q(database, read,
                    "SELECT ID, NAVN, NIVEAU FROM TBRUGERKONTO "
                    "WHERE HASHKODE IS NULL AND DELETED = 0 ORDER BY NIVEAU, ID");
        for (q.execQuery(); !q.eof(); q.next()) {
            ids.push_back(q.fieldByName("ID").asInteger());
            users.push_back({q.fieldByName("NAVN").asString(), q.fieldByName("NIVEAU").asInteger(),
                             newDemoPassword()});
        }
    }
    db::Transaction write(database, db::Transaction::writeParams);
    db::TransactionGuard guard(write);
    for (size_t i = 0; i < users.size(); ++i) {
        db::Query q(database, write,
                    "SELECT STATUS FROM SP_SKIFTADGANGSKODE(:BRUGERID, :NYADGANGSKODE)");
        q.setParam("BRUGERID", ids[i]);
        q.setParam("NYADGANGSKODE", users[i].password);
        q.execQuery();
        if (q.eof() || q.fieldByName("STATUS").asInteger() != 0)
            fail(QStringLiteral("Kunne ikke give %1 en adgangskode").arg(users[i].name));
    }
    guard.commit();
    database.disconnect();
    return users;
}

} // namespace

// A drawn portrait: a face on a blue background.
QImage DemoPortrait()
{
    QImage image(240, 300, QImage::Format_RGB32);
    image.fill(QColor(0x8a, 0xb6, 0xd6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    p.drawEllipse(QRectF(50, 40, 140, 170));
    p.setBrush(QColor(0xf1, 0xc2, 0x9e));
    p.drawEllipse(QRectF(65, 70, 110, 140));
    p.drawRect(QRectF(100, 200, 40, 40));
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.drawEllipse(QRectF(30, 230, 180, 140));
    p.setBrush(QColor(0x2c, 0x3e, 0x50));
    p.drawEllipse(QRectF(92, 120, 12, 12));
    p.drawEllipse(QRectF(136, 120, 12, 12));
    p.setBrush(QColor(0xa0, 0x40, 0x40));
    p.drawChord(QRectF(100, 155, 40, 25), 180 * 16, 180 * 16);
    return image;
}

QString newDemoPassword()
{
    static const QString classes[] = {QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ"),
                                      QStringLiteral("abcdefghijkmnopqrstuvwxyz"),
                                      QStringLiteral("23456789")};
    const QString all = classes[0] + classes[1] + classes[2];
    auto *random = QRandomGenerator::system();
    QString password;
    for (const QString &set : classes)
        password += set[random->bounded(int(set.size()))];
    while (password.size() < 16)
        password += all[random->bounded(int(all.size()))];
    // The guaranteed characters must not always stand first.
    for (qsizetype i = password.size() - 1; i > 0; --i)
        std::swap(password[i], password[random->bounded(int(i + 1))]);
    return password;
}

LocalRunFiles prepareLocalRun(const QString &dirPath)
{
    const QDir dir(dirPath);
    const QString school = dir.absoluteFilePath(QStringLiteral("school.fdb"));
    const QString shared = dir.absoluteFilePath(QStringLiteral("shared.fdb"));
    for (const QString &file : {school, shared})
        if (!QFile::exists(file))
            fail(QStringLiteral("%1 mangler").arg(file));

    LocalRunFiles files;
    files.passwordsFile = dir.absoluteFilePath(QStringLiteral("demo-brugere.txt"));
    files.serverConfig = dir.absoluteFilePath(QStringLiteral("localserver.ini"));
    files.clientConfigHome = dir.absoluteFilePath(QStringLiteral("client"));

    makePrivateFile(files.passwordsFile);
    const std::vector<DemoUser> users = giveDemoUsersPasswords(shared);
    // The school's login at the feedback service, typed into the feedback import wizard.
    const QString feedbackUser = QStringLiteral("skovbakke");
    const QString feedbackPassword = newDemoPassword();
    {
        QSaveFile out(files.passwordsFile);
        if (!out.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Kan ikke skrive %1").arg(files.passwordsFile));
        out.write("# Demobrugere i den lokale Zop (niveau: brugernavn adgangskode)\n");
        for (const DemoUser &u : users)
            out.write(QStringLiteral("%1: %2 %3\n").arg(u.level).arg(u.name, u.password).toUtf8());
        out.write(QStringLiteral("# Tilbagemeldinger (UVData-login i guiden): %1 %2\n")
                      .arg(feedbackUser, feedbackPassword)
                      .toUtf8());
        if (!out.commit())
            fail(QStringLiteral("Kan ikke skrive %1").arg(files.passwordsFile));
        QFile::setPermissions(files.passwordsFile, ownerOnly);
    }

    const QString certificate = dir.absoluteFilePath(QStringLiteral("ticket-cert.pem"));
    const QString key = dir.absoluteFilePath(QStringLiteral("ticket-key.pem"));
    // The web applications' hosts are the module names below localhost, which browsers send to
    // this machine.
    QStringList names = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    for (const char *module : {"fravaer", "tekstopgivelser", "skolebestyrelsesvalg"})
        for (const char *country : {"", "-gl"})
            names << QStringLiteral("%1%2.localhost")
                         .arg(QLatin1String(module), QLatin1String(country));
    MakeSelfSignedCertificate(certificate, key, names);

    const QString sysdbaPassword = newDemoPassword();
    QByteArray relayKey(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(relayKey.data()),
                                          relayKey.size() / int(sizeof(quint32)));
    const QString servicesPassword = newDemoPassword();
    const quint16 firebirdPort = freePort(), relayPort = freePort(), ticketPort = freePort(),
                  logPort = freePort(), restPort = freePort(), webPort = freePort();
    // The databases' parameters name no login: the services add their own, the tickets the user's
    // own login. Only the demo load above works as the owner.
    const QString databaseParams = QStringLiteral("lc_ctype=ISO8859_1");

    makePrivateFile(files.serverConfig);
    {
        QSettings ini(files.serverConfig, QSettings::IniFormat);
        ini.setValue("folder", dir.absolutePath());
        ini.setValue("firebird/root", dir.absoluteFilePath(QStringLiteral("firebird")));
        ini.setValue("firebird/port", firebirdPort);
        ini.setValue("firebird/password", sysdbaPassword);
        ini.setValue("relay/port", relayPort);
        ini.setValue("relay/key", QString::fromLatin1(relayKey.toHex()));
        ini.setValue("ticket/port", ticketPort);
        ini.setValue("ticket/certificate", certificate);
        ini.setValue("ticket/key", key);
        ini.setValue("logins/services-password", servicesPassword);
        ini.setValue("log/port", logPort);
        ini.setValue("rest/port", restPort);
        ini.setValue("web/port", webPort);
        // The ticket service reads the users through our own server: a file that the server has
        // open cannot be opened by an embedded engine at the same time.
        ini.setValue("users/database",
                     QStringLiteral("127.0.0.1/%1:%2").arg(firebirdPort).arg(shared));
        ini.setValue("users/params", databaseParams);
        // The certificate and text-requirement services read the pupils' grades and the exams.
        ini.setValue("school/database",
                     QStringLiteral("127.0.0.1/%1:%2").arg(firebirdPort).arg(school));
        ini.setValue("school/params", databaseParams);
        ini.setValue("main/database", QStringLiteral("127.0.0.1:") + school);
        ini.setValue("main/params", databaseParams);
        ini.setValue("index/shared/database", QStringLiteral("127.0.0.1:") + shared);
        ini.setValue("index/shared/params", databaseParams);
        // The demo administrator plays the maker's support as well, so that the templates common
        // to all schools can be edited in the local run.
        ini.setValue("support/user-ids", 1);
        ini.setValue("tilbagemelding/brugernavn", feedbackUser);
        ini.setValue("tilbagemelding/kodeord", feedbackPassword);
        ini.setValue("version/major", 3);
        ini.setValue("version/minor", 28);
        ini.setValue("version/release", 5);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            fail(QStringLiteral("Kan ikke skrive %1").arg(files.serverConfig));
    }

    // The planning system's teams of the demo school, for the classes window; kept once made.
    const QString plovi = dir.absoluteFilePath(QStringLiteral("rest/plovi"));
    const QString ploviFile = QDir(plovi).filePath(QStringLiteral("751001.json"));
    if (!QFile::exists(ploviFile)) {
        QDir().mkpath(plovi);
        QSaveFile out(ploviFile);
        if (!out.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Kan ikke skrive %1").arg(ploviFile));
        out.write(R"([{"Id":501,"Betegnelse":"0.a","Trin":0,"ErHold":0},)"
                  R"({"Id":503,"Betegnelse":"3.a","Trin":3,"ErHold":0},)"
                  R"({"Id":507,"Betegnelse":"7.b","Trin":7,"ErHold":0},)"
                  R"({"Id":520,"Betegnelse":"Tysk 7","Trin":7,"ErHold":1}])");
        if (!out.commit())
            fail(QStringLiteral("Kan ikke skrive %1").arg(ploviFile));
    }

    // Emma's photograph in the picture store (her key is in the demo rows); kept once made.
    const QString pictureFile = dir.absoluteFilePath(
        QStringLiteral("rest/billeder/%1.jpg")
            .arg(TBilledeService::EncodeKey(QStringLiteral("eW5n+ZW1tYQ/2001=="))));
    if (!QFile::exists(pictureFile)) {
        QDir().mkpath(QFileInfo(pictureFile).path());
        QSaveFile out(pictureFile);
        if (!out.open(QIODevice::WriteOnly) || !DemoPortrait().save(&out, "JPEG") || !out.commit())
            fail(QStringLiteral("Kan ikke skrive %1").arg(pictureFile));
    }

    // Sample payment files of the demo rows in the demo settings' payment import folder.
    {
        db::Database database;
        database.setDatabaseName(school);
        database.setParams({"user_name=SYSDBA", "lc_ctype=ISO8859_1"});
        database.connect();
        writeDemoPaymentFiles(database, dir.absoluteFilePath(QStringLiteral("Indbetalinger")));
        writeDemoJournalImportFiles(database, dir.absoluteFilePath(QStringLiteral("Kladdeimport")),
                                    dir.absoluteFilePath(QStringLiteral("Kladdeimport/Arkiv")),
                                    QDate::currentDate().addDays(-2));
        database.disconnect();
    }

    // The client's settings: the test hosts point at the local services, whose certificate it
    // trusts. No secret is kept here.
    QDir().mkpath(files.clientConfigHome + QStringLiteral("/Vindrop"));
    {
        QSettings client(files.clientConfigHome + QStringLiteral("/Vindrop/Zop.conf"),
                         QSettings::IniFormat);
        const QString ticketHost = QStringLiteral("127.0.0.1:%1").arg(ticketPort);
        const QString logHost = QStringLiteral("127.0.0.1:%1").arg(logPort);
        const QString restHost = QStringLiteral("127.0.0.1:%1").arg(restPort);
        // The API host carries the log records; the REST host the CPR register, SMS and base
        // calendar calls.
        for (const char *country : {"Dk", "Gl"}) {
            client.setValue(QStringLiteral("Endpoints/AuthTestHost") + country, ticketHost);
            client.setValue(QStringLiteral("Endpoints/ApiTestHost") + country, logHost);
            client.setValue(QStringLiteral("Endpoints/AppTestHost") + country, restHost);
        }
        client.setValue(QStringLiteral("Endpoints/WebTestDomain"),
                        QStringLiteral("localhost:%1").arg(webPort));
        // The web listener plays the update server's pages (the help of the Aula teams).
        client.setValue(QStringLiteral("Endpoints/UpdateSite"),
                        QStringLiteral("https://localhost:%1").arg(webPort));
        client.setValue("TRUSTEDCAFILE", certificate);
        client.sync();
        if (client.status() != QSettings::NoError)
            fail(QStringLiteral("Kan ikke skrive klientens indstillinger"));
    }
    return files;
}

} // namespace local
