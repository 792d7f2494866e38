#pragma once

#include <QString>

namespace local {

// The files of a local run folder made by prepareLocalRun.
struct LocalRunFiles
{
    QString serverConfig;     // localserver.ini: ports, keys, databases (owner only)
    QString passwordsFile;    // demo-brugere.txt: the demo users and their passwords (owner only)
    QString clientConfigHome; // XDG_CONFIG_HOME for `zop local`: hosts and trusted certificate
};

// Makes a local run in `dir` around the demo databases school.fdb and shared.fdb found there:
// new passwords for every demo user without one, a new SYSDBA password and relay key, free ports
// for the services, a certificate for the HTTPS services, the server's settings and the client's.
// Every secret goes only into files that their owner alone may read. Raises std::runtime_error
// (or EDBException from the database).
LocalRunFiles prepareLocalRun(const QString &dir);

// A password the ticket service accepts for a change: 16 characters with upper and lower case
// letters and digits, from the system's random source.
QString newDemoPassword();

} // namespace local
