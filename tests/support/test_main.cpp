// Entry point of every test program: an offscreen Qt application with settings in a private
// temporary folder, so no test reads or writes the real user's settings.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
