/*
 * Creates a uniquely named folder through QTemporaryDir and returns its path, leaving its removal
 * to the caller.
 */
#include "util/private_folder.h"

#include <QFile>
#include <QTemporaryDir>

namespace util {

QString MakePrivateTempFolder(const QString &pattern, QString &error)
{
    QTemporaryDir dir(pattern);
    if (!dir.isValid()) {
        error = dir.errorString();
        return {};
    }
    // Otherwise the destructor of dir would delete the folder on return.
    dir.setAutoRemove(false);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    return dir.path();
}

} // namespace util
