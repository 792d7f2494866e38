/*
 * Creates test folders under the system's temporary path, where QTemporaryDir replaces XXXXXX with
 * a unique part.
 */
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

namespace tests {

TempDir::TempDir()
    : dir(QDir::tempPath() + "/zop-test-XXXXXX")
{}

QByteArray fileBytes(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace tests
