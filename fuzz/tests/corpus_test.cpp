#include "fuzz/readers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

// Every input kept in fuzz/corpus, among them each one that ever crashed or stalled a reader, goes
// through its reader in the ordinary build, so that no mended fault comes back unnoticed.
TEST(FuzzCorpus, EveryKeptInputPassesItsReader)
{
    fuzz::setUp();
    for (const fuzz::Target &target : fuzz::targets()) {
        const QDir dir(QStringLiteral(ZOP_FUZZ_CORPUS "/") + QLatin1String(target.name));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        EXPECT_FALSE(files.isEmpty()) << "no corpus for " << target.name;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_EQ(target.run(file.readAll()), QString())
                << target.name << "/" << name.toStdString();
        }
    }
}
