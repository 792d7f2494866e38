#pragma once

#include <memory>
#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace local {

// The folder of the installed Firebird 3 engine (the one holding plugins/libEngine12.so).
// ZOP_FIREBIRD_ENGINE_DIR overrides the search. Throws std::runtime_error when none is found.
QString firebirdEngineDir();

// The path of the `isql-fb` tool. ZOP_ISQL overrides the search. Throws when none is found.
QString isqlProgram();

// The server program of firebird3.0-server. ZOP_FIREBIRD_SERVER overrides the search. Throws when
// none is found.
QString firebirdServerProgram();

struct FirebirdRootOptions
{
    // 0: a root for embedded use only (no server lines, no security database entry).
    quint16 serverPort = 0;
    // The folder the UDR engine loads our own libraries from; empty: the engine's own folder.
    QString udrDir;
};

// Prepares `dir` (created when missing) as a private engine root: links to the installed engine's
// UDF, lib, plugins, firebird.msg and fbtrace.conf, copies of the intl files (a linked intl folder
// leaves the character sets "not installed"), our own plugins.conf, and a firebird.conf that names
// <dir>/security3.fdb as the security database (so the machine's own is never touched); for a
// server also its port and address, and databases.conf's security.db alias. May be called again
// on the same folder (e.g. with another port); the databases in it are left alone. Throws
// std::runtime_error.
void prepareFirebirdRoot(const QString &dir, const FirebirdRootOptions &options = {});

// A root for this process's embedded engine in a temporary folder, with our UDR library (see
// udrLibraryDir), and FIREBIRD pointing at it, so that the databases' own routines run here too.
// Make it before the first call into the client library, which reads the variable only once; the
// folder is removed with the object. Throws std::runtime_error.
class EmbeddedFirebirdRoot
{
public:
    EmbeddedFirebirdRoot();
    ~EmbeddedFirebirdRoot();
    EmbeddedFirebirdRoot(const EmbeddedFirebirdRoot &) = delete;
    EmbeddedFirebirdRoot &operator=(const EmbeddedFirebirdRoot &) = delete;

    QString path() const;

private:
    std::unique_ptr<QTemporaryDir> dir;
};

// The security database a server root names.
QString securityDatabasePath(const QString &rootDir);

struct IsqlResult
{
    int exitCode = -1;
    QString output; // standard output and error, merged
};

// Runs `isql-fb -q -b` with `script` on its standard input (so that passwords in the script never
// reach a command line), with FIREBIRD=<firebirdRoot> when a root is given. Running it as a
// child keeps our own process's client library free of that root. Throws only when the tool
// cannot be started or does not finish within `timeoutMs`; a failing script gives exitCode != 0.
IsqlResult runIsql(const QString &script, const QString &firebirdRoot = {},
                   const QStringList &extraArguments = {}, int timeoutMs = 60000);

// A text as a quoted SQL string literal.
QString sqlQuoted(const QString &text);

} // namespace local
