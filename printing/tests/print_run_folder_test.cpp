/*
 * Checks where a print run puts its files: in a new folder under the temp folder, closed to other
 * users, and beside the usual place when that place is a link. Each test points TMPDIR at a folder
 * of its own before it asks for a run folder.
 */
#include "printing/controller/print_run_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Points the temp folder at a folder of the test while it lives.
class TempFolderHere
{
public:
    explicit TempFolderHere(const QString &path)
        : saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    // A TMPDIR that was unset or empty before ends up unset.
    ~TempFolderHere()
    {
        if (saved.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
    }

private:
    QByteArray saved;
};

TEST(PrintRunFolder, EachRunHasAFolderOfItsOwnThatOnlyItsOwnerCanEnter)
{
    tests::TempDir temp;
    // Declared after temp, so TMPDIR is restored before the folder is removed.
    TempFolderHere here(temp.path());
    const QString a = printing::CreatePrintRunFolder(900);
    const QString b = printing::CreatePrintRunFolder(900);
    EXPECT_NE(a, b);
    for (const QString &folder : {a, b}) {
        EXPECT_TRUE(folder.startsWith(QDir(temp.path()).filePath("Zop/Udskrift/900-")))
            << folder.toStdString();
        // Ends in a slash so that a file name can be added directly.
        EXPECT_TRUE(folder.endsWith('/'));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // Qt keeps each class of user in a hex digit of its own; 0x0077 picks the digits of the
        // group and of all others.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << folder.toStdString();
    }
}

TEST(PrintRunFolder, AZopFolderThatIsNotOursIsPassedBy)
{
    tests::TempDir temp;
    tests::TempDir elsewhere;
    // Someone has put a link where the program's folder belongs.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(temp.path()).filePath("Zop")));
    TempFolderHere here(temp.path());
    const QString folder = printing::CreatePrintRunFolder(901);
    EXPECT_TRUE(folder.startsWith(QDir(temp.path()).filePath("Zop-Udskrift-901-")))
        << folder.toStdString();
    // Nothing may be created through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

} // namespace
