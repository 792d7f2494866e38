#include "printing/controller/print_run_folder.h"

#include "util/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace printing {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// A folder of ours: a real folder, not a link, owned by this user. In a temp folder shared with
// other users a folder someone else made could be emptied or swapped under the run.
bool isOwnFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    return true;
#endif
}

bool makeOwnFolder(const QString &path)
{
    if (!QFileInfo::exists(path) && !QDir().mkdir(path, kOwnerOnly))
        return false;
    return isOwnFolder(path);
}

} // namespace

QString CreatePrintRunFolder(int udskriftId)
{
    const QString temp = QDir::tempPath();
    const QString zop = QDir(temp).filePath(QStringLiteral("Zop"));
    const QString udskrift = QDir(zop).filePath(QStringLiteral("Udskrift"));
    QString pattern = QDir(udskrift).filePath(QStringLiteral("%1-XXXXXX").arg(udskriftId));
    if (!makeOwnFolder(zop) || !makeOwnFolder(udskrift))
        pattern = QDir(temp).filePath(QStringLiteral("Zop-Udskrift-%1-XXXXXX").arg(udskriftId));

    QString error;
    const QString path = util::MakePrivateTempFolder(pattern, error);
    if (path.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Udskriftens midlertidige mappe kan ikke oprettes: %1")
                .arg(error)
                .toStdString());
    return QDir::cleanPath(path) + QLatin1Char('/');
}

} // namespace printing
