/*
 * Runs a Firebird server as a child process on a loopback port and reports success only once that
 * port answers. start() checks the options, then for each attempt prepares the root folder and
 * hands a port to startOn(). The security database is set up through isql before the first launch,
 * since that needs the database to itself. startOn() polls the port, compares the listening socket
 * with the child's own descriptors where /proc allows it, and returns false when the port belongs
 * to another program, so that start() can try the next one. `process` and `currentPort` hold the
 * state, which stop() clears.
 */
#include "localserver/firebird_server.h"

#include "localserver/firebird_root.h"
#include "localserver/local_error.h"

#include <optional>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace local {

namespace {

// Owns one TCP descriptor and closes it on every way out of a scope, a throw included. `fd` is
// negative when the socket could not be made, so users test it before use. Copying is barred
// because two owners would close the same descriptor.
class Socket
{
public:
    Socket()
        : fd(::socket(AF_INET, SOCK_STREAM, 0))
    {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd;
};

// Address and port go in network byte order: port 3050 (0x0BEA) is stored as the bytes 0B EA. Port
// 0 asks the kernel to choose at bind().
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Binds to port 0 and reads the kernel's choice back with getsockname(). The socket closes on
// return, which frees the port for the server but also for any other program; hence the repeated
// attempts in start() and the owner check in startOn().
quint16 freeLoopbackPort()
{
    Socket socket;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (socket.fd < 0 || ::bind(socket.fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::getsockname(socket.fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw failure("No free TCP port on 127.0.0.1");
    return ntohs(address.sin_port);
}

// True says only that some program listens on the port, not which one.
bool acceptsConnections(quint16 port)
{
    Socket socket;
    const sockaddr_in address = loopback(port);
    return socket.fd >= 0 &&
           ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

// Whether the listening socket on `port` belongs to process `pid`: a port found free a moment ago
// may have been taken by another program before our server bound it. Empty when it cannot be
// told (no /proc).
std::optional<bool> listenerOwnedBy(qint64 pid, quint16 port)
{
    // Works in two steps: collect the inodes of the sockets listening on the port, then look for
    // one of them among the descriptors of `pid`.
    QSet<QString> inodes;
    bool readAny = false;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        readAny = true;
        file.readLine(); // header
        while (!file.atEnd()) {
            const QStringList fields =
                QString::fromLatin1(file.readLine()).split(' ', Qt::SkipEmptyParts);
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            if (fields.size() < 10 || fields[3] != "0A")
                continue;
            const QString local = fields[1];
            bool ok = false;
            // The local address reads like 0100007F:0BEA, with the port in hex after the last
            // colon; here 0x0BEA is 3050. `ok` keeps an unreadable field from counting as port 0.
            if (local.mid(local.lastIndexOf(':') + 1).toUShort(&ok, 16) == port && ok)
                inodes.insert(fields[9]);
        }
    }
    // No matching listener is "cannot tell" rather than "not ours", because the tables may have
    // been read after the socket closed.
    if (!readAny || inodes.isEmpty())
        return std::nullopt;
    const QString fdDir = QString("/proc/%1/fd").arg(pid);
    // The entries are links to targets such as socket:[12345] that exist as no file; QDir lists
    // such dangling links only with the System filter.
    const QStringList fds = QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot);
    if (fds.isEmpty())
        return std::nullopt;
    for (const QString &fd : fds) {
        char target[128];
        const ssize_t length =
            ::readlink(QFile::encodeName(fdDir + "/" + fd).constData(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        // readlink() writes no terminating NUL, so the length it returned bounds the text. For
        // socket:[12345], mid(8) gives 12345] and chopped(1) leaves the inode 12345.
        const QString text = QString::fromLatin1(target, length);
        if (text.startsWith("socket:[") && inodes.contains(text.mid(8).chopped(1)))
            return true;
    }
    return false;
}

} // namespace

FirebirdServer::FirebirdServer(Options options)
    : options(std::move(options))
{}

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::connectionText(const QString &databasePath) const
{
    return QString("127.0.0.1/%1:%2").arg(currentPort).arg(databasePath);
}

bool FirebirdServer::running() const
{
    // A child that ended by itself leaves `process` set but not running, so a later start() goes
    // ahead and startOn() replaces the object.
    return process && process->state() != QProcess::NotRunning;
}

void FirebirdServer::start()
{
    // A running server is left as it is; nothing is prepared or set again.
    if (running())
        return;
    if (options.rootDir.isEmpty())
        throw failure("FirebirdServer: no root folder given");
    if (options.sysdbaPassword.isEmpty())
        throw failure("FirebirdServer: no SYSDBA password given");
    // The password becomes part of the line-based script given to isql, where a line break inside
    // it would split a statement. The same holds for the further logins below.
    for (const QChar c : options.sysdbaPassword) {
        if (c.category() == QChar::Other_Control)
            throw failure("FirebirdServer: the SYSDBA password holds a control character");
    }
    // Login names go unquoted into the SQL of setSysdbaPassword(), so they are held to a capital
    // letter and up to 30 more capitals, digits or underscores.
    static const QRegularExpression loginName(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    for (const auto &[name, password] : options.logins) {
        if (!loginName.match(name).hasMatch())
            throw failure("FirebirdServer: not a login name: " + name);
        if (password.isEmpty())
            throw failure("FirebirdServer: no password given for " + name);
        for (const QChar c : password)
            if (c.category() == QChar::Other_Control)
                throw failure("FirebirdServer: the password of " + name +
                              " holds a control character");
    }
    // The child gets this folder both as its working directory and in FIREBIRD; a relative path
    // would be resolved a second time from inside the folder itself.
    options.rootDir = QDir(options.rootDir).absolutePath();

    // A port the caller fixed gets one try, as another would meet the same owner. With port 0 each
    // round asks for a new one.
    const int attempts = options.port != 0 ? 1 : 5;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const quint16 port = options.port != 0 ? options.port : freeLoopbackPort();
        prepareFirebirdRoot(options.rootDir, {port, options.udrDir});
        // Embedded, so it must happen while no server of this root has the database open.
        if (attempt == 0)
            setSysdbaPassword();
        // False means only that the port was taken; any other failure leaves the loop as an
        // exception.
        if (startOn(port))
            return;
    }
    throw failure(
        options.port != 0
            ? QString("Port %1 on 127.0.0.1 is taken by another program").arg(options.port)
            : QString("No port on 127.0.0.1 could be bound by the Firebird server "
                      "after %1 attempts")
                  .arg(attempts));
}

// Also sets up the further logins. CREATE OR ALTER lets the same script serve a new security
// database and one kept from an earlier run.
void FirebirdServer::setSysdbaPassword()
{
    const QString security = securityDatabasePath(options.rootDir);
    const QString open = QFileInfo::exists(security)
                             ? "CONNECT " + sqlQuoted(security) + " USER 'SYSDBA';\n"
                             : "CREATE DATABASE " + sqlQuoted(security) + " USER 'SYSDBA';\n";
    QString users = "CREATE OR ALTER USER SYSDBA PASSWORD " + sqlQuoted(options.sysdbaPassword) +
                    " USING PLUGIN Srp;\n";
    // The admin right is written out both ways for each login, so one dropped from `userAdmins`
    // loses at this start what an earlier start granted. A name in `userAdmins` that is not among
    // the logins has no effect.
    for (const auto &[name, password] : options.logins)
        users += "CREATE OR ALTER USER " + name + " PASSWORD " + sqlQuoted(password) +
                 " USING PLUGIN Srp " + (options.userAdmins.contains(name) ? "GRANT" : "REVOKE") +
                 " ADMIN ROLE;\n";
    const IsqlResult result = runIsql(open + users + "COMMIT;\n", options.rootDir);
    if (result.exitCode != 0)
        throw failure("Cannot set up the security database " + security + ": " + result.output);
}

bool FirebirdServer::startOn(quint16 port)
{
    process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Firebird takes these two variables as the default login; values from the caller's
    // environment must not reach the server.
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    env.insert("FIREBIRD", options.rootDir);
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(options.rootDir);
    process->setStandardInputFile(QProcess::nullDevice());
    // A file rather than a pipe: nobody reads the server's output while it runs.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Truncating matters for the retries: text left by an earlier attempt could otherwise be taken
    // for this one's "Address already in use".
    process->setStandardOutputFile(options.rootDir + "/server.out", QIODevice::Truncate);
#ifdef Q_OS_LINUX
    // A test program that crashes must not leave its server behind. The signal comes when the
    // starting thread ends, so start servers from a thread that lives as long as they do.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    const QString program = firebirdServerProgram();
    process->start(program, {});
    if (!process->waitForStarted())
        throw failure("Cannot start " + program + ": " + process->errorString());

    const QDeadlineTimer deadline(options.startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (acceptsConnections(port)) {
            // An answer from the port may come from a program that took it first. When the owner
            // cannot be told, the port counts as ours.
            const std::optional<bool> ours = listenerOwnedBy(process->processId(), port);
            if (!ours || *ours) {
                currentPort = port;
                return true;
            }
            // Our child is ended before the next attempt, which prepares the same root folder
            // again with another port.
            stop();
            return false;
        }
        // Doubles as the pause between two probes.
        if (process->waitForFinished(50)) {
            const QString output = serverOutput();
            process.reset();
            // A child that ended because it could not bind is told from other start-up failures by
            // this text alone.
            if (output.contains("Address already in use"))
                return false;
            throw failure(
                QString("The Firebird server (%1) ended at start-up:\n%2").arg(program, output));
        }
    }
    const QString output = serverOutput();
    stop();
    throw failure(QString("The Firebird server (%1) did not accept connections on 127.0.0.1:%2 "
                          "within %3 s:\n%4")
                      .arg(program)
                      .arg(port)
                      .arg(options.startTimeoutMs / 1000)
                      .arg(output));
}

// Reads the file the child writes to, so it still works after `process` is reset. Returns an empty
// text when the file cannot be opened and a placeholder when it is blank.
QString FirebirdServer::serverOutput() const
{
    QFile file(options.rootDir + "/server.out");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    return text.isEmpty() ? QStringLiteral("(no output)") : text;
}

// May be called repeatedly: without a process it returns at once, so the destructor can follow an
// explicit stop(). Asks with SIGTERM, waits 400 ms, then kills and waits up to 5 s more.
void FirebirdServer::stop()
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        // The server takes ten seconds over a shut-down it is asked for; with every change
        // committed nothing is lost when it is ended at once.
        process->terminate();
        if (!process->waitForFinished(400)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
    currentPort = 0;
}

} // namespace local
