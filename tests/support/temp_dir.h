#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tests {

// A folder of its own for one test, removed with its contents when the test ends.
class TempDir
{
public:
    TempDir();
    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};

// The bytes of a file, empty when it cannot be read.
QByteArray fileBytes(const QString &path);

} // namespace tests
