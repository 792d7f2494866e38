/*
 * Finds the installed Firebird 3 engine, isql-fb and server program, builds a root folder of its
 * own for the engine, and runs SQL scripts through isql-fb. Each search tries an environment
 * variable, then the Debian package's file list, then usual places, and its result is kept for the
 * process. The root consists of links to the engine's files, copied intl files and freshly written
 * configuration. An embedded root lives in a temporary folder that the FIREBIRD variable names,
 * while runIsql can be given a root for its child process alone.
 */
#include "localserver/firebird_root.h"

#include "localserver/local_error.h"
#include "localserver/local_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

namespace local {

namespace {

// The files a Debian package installed, as `dpkg -L` lists them; empty when dpkg is missing.
QStringList packageFiles(const QString &package)
{
    QProcess dpkg;
    dpkg.start("dpkg", {"-L", package});
    // A package that is not installed makes dpkg exit with an error, which also gives an empty
    // list, so the callers go on to their fallbacks.
    if (!dpkg.waitForStarted() || !dpkg.waitForFinished(30000) || dpkg.exitCode() != 0)
        return {};
    return QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

bool isEngineDir(const QString &dir)
{
    return QFileInfo::exists(dir + "/plugins/libEngine12.so");
}

QString findEngineDir()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_FIREBIRD_ENGINE_DIR");
    if (!fromEnv.isEmpty()) {
        // A folder named explicitly must hold the engine. Falling back to another one would hide
        // the wrong setting.
        if (!isEngineDir(fromEnv))
            throw failure("ZOP_FIREBIRD_ENGINE_DIR=" + fromEnv +
                          " holds no Firebird engine (plugins/libEngine12.so)");
        return fromEnv;
    }
    // The package knows where it put the engine; the folder names are the fallback.
    for (const QString &file : packageFiles("firebird3.0-server-core")) {
        if (file.endsWith("/plugins/libEngine12.so")) {
            // Goes up two levels: from <engine>/plugins/libEngine12.so to plugins, then to
            // <engine>. The folder is tested again because the package list names files whether or
            // not they still exist on disk.
            const QString dir = QFileInfo(file).dir().absolutePath();
            const QString engine = QFileInfo(dir).dir().absolutePath();
            if (isEngineDir(engine))
                return engine;
        }
    }
    QStringList candidates;
    // Covers the folders per architecture, such as /usr/lib/x86_64-linux-gnu/firebird/3.0.
    for (const QString &arch : QDir("/usr/lib").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << "/usr/lib/" + arch + "/firebird/3.0";
    candidates << "/usr/lib/firebird/3.0"
               << "/opt/firebird";
    for (const QString &dir : candidates) {
        if (isEngineDir(dir))
            return dir;
    }
    throw failure("The Firebird 3 engine was not found (is firebird3.0-server-core installed?)");
}

QString findIsql()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_ISQL");
    // Taken unchecked; a wrong path shows only when runIsql cannot start it.
    if (!fromEnv.isEmpty())
        return fromEnv;
    for (const QString &file : packageFiles("firebird3.0-utils")) {
        if (file.endsWith("/isql-fb") && QFileInfo(file).isExecutable())
            return file;
    }
    const QString found = QStandardPaths::findExecutable("isql-fb");
    if (!found.isEmpty())
        return found;
    throw failure("isql-fb was not found (is firebird3.0-utils installed?)");
}

QString findServerProgram()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_FIREBIRD_SERVER");
    if (!fromEnv.isEmpty())
        return fromEnv;
    for (const QString &file : packageFiles("firebird3.0-server")) {
        const QFileInfo info(file);
        // The whole file name is compared and folders are ruled out, since a package can also list
        // folders called firebird.
        if (info.fileName() == "firebird" && info.isFile() && info.isExecutable())
            return file;
    }
    // With folders given, findExecutable searches just these and not PATH, which often lacks the
    // sbin folders for ordinary users.
    const QString found = QStandardPaths::findExecutable(
        "firebird", {"/usr/sbin", "/sbin", "/usr/local/sbin", "/opt/firebird/bin"});
    if (!found.isEmpty())
        return found;
    throw failure("The Firebird server program was not found (is firebird3.0-server installed?)");
}

void writeTextFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw failure("Cannot write " + path + ": " + file.errorString());
}

// Replaces whatever is at `path` (an old link or copy) with a link to `target`.
void link(const QString &target, const QString &path)
{
    // QFile::link does not overwrite, so the old entry has to go first. Removing a link leaves its
    // target alone. A real folder at the path is not removed, and the link then fails.
    QFile::remove(path);
    if (!QFile::link(target, path))
        throw failure("Cannot link " + path + " to " + target);
}

void copy(const QString &source, const QString &path)
{
    QFile::remove(path);
    // QFile::copy follows the package's links to /etc, which is what a copy must hold.
    if (!QFile::copy(source, path))
        throw failure("Cannot copy " + source + " to " + path);
    // The copy takes over the source's permissions; adding owner write keeps it changeable when
    // the package's file is read-only.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

} // namespace

QString firebirdEngineDir()
{
    // Searched once per process, so a later change of the environment variable has no effect. A
    // search that throws stores nothing and is repeated at the next call.
    static const QString dir = findEngineDir();
    return dir;
}

QString isqlProgram()
{
    static const QString program = findIsql();
    return program;
}

QString firebirdServerProgram()
{
    static const QString program = findServerProgram();
    return program;
}

QString securityDatabasePath(const QString &rootDir)
{
    // Both firebird.conf and databases.conf take the path from here, so the two agree on the file.
    return QDir(rootDir).absoluteFilePath("security3.fdb");
}

void prepareFirebirdRoot(const QString &dir, const FirebirdRootOptions &options)
{
    if (dir.isEmpty())
        throw failure("No folder given for the Firebird root");
    const QString engine = firebirdEngineDir();
    QDir root(dir);
    // Creates the root as well as its intl folder, and succeeds when both exist, so a root can be
    // prepared again.
    if (!root.mkpath("intl"))
        throw failure("Cannot create the Firebird root " + dir);
    const QString rootPath = root.absolutePath();

    for (const char *name : {"UDF", "lib", "plugins", "firebird.msg", "fbtrace.conf"})
        link(engine + "/" + name, rootPath + "/" + name);
    // A stale link to the engine's intl folder would make the copies below land in the engine.
    if (QFileInfo(rootPath + "/intl").isSymLink())
        throw failure(rootPath + "/intl is a link; the root needs its own intl folder");
    for (const char *name : {"libfbintl.so", "fbintl.conf"})
        copy(engine + "/intl/" + name, rootPath + "/intl/" + name);

    // The $(dir_plugins) macro is written literally for Firebird to expand. A given folder is made
    // absolute, so it does not depend on the working directory.
    const QString udrDir = options.udrDir.isEmpty() ? QStringLiteral("$(dir_plugins)/udr")
                                                    : QDir(options.udrDir).absolutePath();
    // Otherwise the first call of a routine fails with no word of where it was looked for.
    if (!options.udrDir.isEmpty() && !QFileInfo(udrDir).isDir())
        throw failure("The UDR folder " + udrDir + " does not exist");
    writeTextFile(rootPath + "/plugins.conf", "Plugin = UDR {\n"
                                              "\tModule = $(dir_plugins)/udr_engine\n"
                                              "\tConfig = UDR_config\n"
                                              "}\n\n"
                                              "Config = UDR_config {\n"
                                              "\tpath = " +
                                                  udrDir + "\n}\n");

    // Without this line the engine keeps the machine's own security database, whatever
    // databases.conf says: setting our SYSDBA password would change the machine's.
    QString conf = "UdfAccess = None\nSecurityDatabase = " + securityDatabasePath(rootPath) + "\n";
    // Port 0 means a root without a server: no remote settings are written.
    if (options.serverPort != 0) {
        conf += QString("RemoteServicePort = %1\n").arg(options.serverPort);
        // Binds the server to the loopback address, so only programs on this machine can connect.
        conf += "RemoteBindAddress = 127.0.0.1\n";
        // Allows the compression every client asks for; without it the server says no.
        conf += "WireCompression = true\n";
        writeTextFile(rootPath + "/databases.conf",
                      "security.db = " + securityDatabasePath(rootPath) + "\n");
    } else {
        // Removes what an earlier preparation with a port may have left in the same folder.
        QFile::remove(rootPath + "/databases.conf");
    }
    writeTextFile(rootPath + "/firebird.conf", conf);
}

EmbeddedFirebirdRoot::EmbeddedFirebirdRoot()
    : dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zop-fbembedded-XXXXXX"))
{
    if (!dir->isValid())
        throw failure("Cannot create a temporary Firebird root: " + dir->errorString());
    // Port 0 prepares the root for embedded use. It must be complete before FIREBIRD points the
    // engine to it.
    prepareFirebirdRoot(dir->path(), {0, udrLibraryDir()});
    // The variable applies to the whole process, so the object has to be made before the engine is
    // first used there.
    qputenv("FIREBIRD", QFile::encodeName(dir->path()));
}

// Destroying dir deletes the temporary root with its links and copies, so the object must outlive
// the embedded connections that use it.
EmbeddedFirebirdRoot::~EmbeddedFirebirdRoot() = default;

QString EmbeddedFirebirdRoot::path() const
{
    return dir->path();
}

IsqlResult runIsql(const QString &script, const QString &firebirdRoot,
                   const QStringList &extraArguments, int timeoutMs)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A user and password from the caller's environment would be used for connects without one.
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    // With an empty firebirdRoot the child inherits whatever FIREBIRD this process has.
    if (!firebirdRoot.isEmpty())
        env.insert("FIREBIRD", QDir(firebirdRoot).absolutePath());
    isql.setProcessEnvironment(env);
    // Keeps error messages in the same stream as the output they belong to.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // With -b isql stops at the first error and exits with a nonzero code, instead of running the
    // rest of the script.
    isql.start(isqlProgram(), QStringList{"-q", "-b"} + extraArguments);
    if (!isql.waitForStarted())
        throw failure("Cannot start " + isqlProgram() + ": " + isql.errorString());
    isql.write(script.toUtf8());
    if (!script.endsWith('\n'))
        isql.write("\n");
    // End of input is what ends isql when the script has no QUIT; without it the process would
    // wait until the timeout.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(timeoutMs)) {
        // Waiting after the kill lets the process end, so the output it had produced can go into
        // the message.
        isql.kill();
        isql.waitForFinished();
        throw failure("isql-fb did not finish within " + QString::number(timeoutMs / 1000) +
                      " s: " + QString::fromUtf8(isql.readAll()));
    }
    IsqlResult result;
    // A crashed process has no usable exit code, so -1 stands for it.
    result.exitCode = isql.exitStatus() == QProcess::NormalExit ? isql.exitCode() : -1;
    result.output = QString::fromUtf8(isql.readAll());
    return result;
}

QString sqlQuoted(const QString &text)
{
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: O'Brien becomes 'O''Brien', and an
    // empty text becomes ''.
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

} // namespace local
