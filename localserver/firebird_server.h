#pragma once

#include "localserver/local_paths.h"

#include <memory>
#include <QList>
#include <QString>
#include <utility>

class QProcess;

namespace local {

// A Firebird server of our own: its own root folder (see prepareFirebirdRoot), its own security
// database and SYSDBA password, listening on 127.0.0.1 only. The server runs as a child process
// and ends with stop(), with the destructor, or with the process that started it.
class FirebirdServer
{
public:
    struct Options
    {
        QString rootDir;        // created when missing; keeps the security database
        quint16 port = 0;       // 0: a free one
        QString sysdbaPassword; // given by the caller, never built in
        // Further logins of the security database (name, password), made or given the password
        // at every start: the local services' login (and the tests' shared logins).
        QList<std::pair<QString, QString>> logins;
        // Those of the logins that may manage the security database's users; every other login
        // loses that right at the start.
        QStringList userAdmins;
        int startTimeoutMs = 30000;
        // The folder the server loads the databases' native routines from.
        QString udrDir = udrLibraryDir();
    };

    explicit FirebirdServer(Options options);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Prepares the root, sets the SYSDBA password and starts the server; returns once the port
    // accepts connections. Throws std::runtime_error with the server's output on failure.
    void start();
    void stop();
    bool running() const;

    quint16 port() const { return currentPort; }
    QString rootDir() const { return options.rootDir; }
    QString sysdbaPassword() const { return options.sysdbaPassword; }
    const Options &settings() const { return options; }
    // "127.0.0.1/<port>:<path>"
    QString connectionText(const QString &databasePath) const;

private:
    void setSysdbaPassword();
    // False when another process holds the port; throws on any other failure.
    bool startOn(quint16 port);
    QString serverOutput() const;

    Options options;
    quint16 currentPort = 0;
    std::unique_ptr<QProcess> process;
};

} // namespace local
