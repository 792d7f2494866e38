// Entry point of every test program: an offscreen Qt application with settings in a private
// temporary folder, so no test reads or writes the real user's settings, and an embedded Firebird
// root of its own, so the test databases' native routines (our UDR library) run in-process.
#include "localserver/firebird_root.h"
#include "shell/dialog_service.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <memory>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tests that show a box do so with a scripted service; the boxes test the real one.
    dialogs::setDefaultDialogService(&shell::messageBoxService());
    QApplication::setOrganizationName("Vindrop");
    QApplication::setApplicationName("Zop");

    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    // Settings of the user scope fall back to the system scope's, which must not be the machine's.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       settingsDir.path() + "/system");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       settingsDir.path() + "/system");

    // Before any test touches the client library, which reads FIREBIRD once.
    std::unique_ptr<local::EmbeddedFirebirdRoot> firebirdRoot;
    try {
        firebirdRoot = std::make_unique<local::EmbeddedFirebirdRoot>();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "No Firebird root for the tests: %s\n", e.what());
        return 1;
    }

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
