/*
 * Tests the translation of registry paths to settings groups, the persistence of values between
 * settings objects, and the TempSettings helper that the persistence test relies on. The last test
 * compares the real settings file before and after, so that a leak from the tests into the user's
 * own configuration shows up.
 */
#include "tests/support/temp_settings.h"
#include "util/registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// "Zoppe" shows that whole path parts are compared, not a text prefix. An empty group, for the key
// itself, differs from nullopt, for a foreign key.
TEST(ZopRegistry, GroupOfAKeyPath)
{
    const struct
    {
        QString key;
        std::optional<QString> group;
    } cases[] = {
        {"Software\\Vindrop\\Zop", ""},
        {"\\Software\\Vindrop\\Zop\\Bruger", "Bruger"},
        {"Software\\Vindrop\\Zop\\dk", "dk"},
        {"software\\VINDROP\\zop\\gl", "gl"},
        {"Software\\Vindrop\\Zop\\Bruger\\Layout", "Bruger/Layout"},
        {"Software\\Vindrop\\Zoppe\\Bruger", std::nullopt},
        {"Software\\Vindrop", std::nullopt},
        {"Software\\Other\\Zop\\Bruger", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(util::zopRegistryGroup(c.key), c.group) << c.key.toStdString();
}

TEST(ZopRegistry, ValuesOutliveTheObjectThatWroteThem)
{
    tests::TempSettings settings;
    {
        // The inner block destroys this object, which writes its pending changes, before a second
        // one reads the value.
        auto registry = util::openZopRegistry();
        registry->setValue("Bruger/LICENSTYPE", "gl");
    }
    EXPECT_EQ(util::openZopRegistry()->value("Bruger/LICENSTYPE").toString(), "gl");
    // The machine-wide scope is a store of its own.
    EXPECT_FALSE(util::openZopRegistry(QSettings::SystemScope)->contains("Bruger/LICENSTYPE"));
}

TEST(TempSettings, ClearsBeforeAndAfterAndStaysOutOfTheUsersFolder)
{
    // A random name means that finding it in the real file can only come from this run.
    const QString key = "Bruger/" + QUuid::createUuid().toString(QUuid::Id128);
    const QString configHome =
        qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
    const QString realFile = configHome + "/Vindrop/Zop.conf";
    const bool realFileExisted = QFileInfo::exists(realFile);

    // Planted before TempSettings exists, so its absence inside the block shows that construction
    // clears the store.
    util::openZopRegistry()->setValue("Bruger/LEFTOVER", 1);
    QString fileName;
    {
        tests::TempSettings settings;
        EXPECT_FALSE(settings.registry()->contains("Bruger/LEFTOVER"));
        auto registry = settings.registry();
        registry->setValue(key, "x");
        // QSettings may delay its writes; sync makes the file exist for the check below.
        registry->sync();
        fileName = registry->fileName();
        EXPECT_TRUE(QFileInfo::exists(fileName));
    }
    EXPECT_FALSE(util::openZopRegistry()->contains(key));

    EXPECT_FALSE(QFileInfo(fileName).absoluteFilePath().startsWith(configHome + "/"))
        << fileName.toStdString();
    EXPECT_EQ(QFileInfo::exists(realFile), realFileExisted);
    // The file may be absent, in which case there is nothing to search. The part after "Bruger/"
    // is searched for, since the ini format keeps the group name in a separate section header.
    QFile real(realFile);
    if (real.open(QIODevice::ReadOnly)) {
        const QString uuid = key.section('/', 1);
        EXPECT_FALSE(real.readAll().contains(uuid.toUtf8()));
    }
}
