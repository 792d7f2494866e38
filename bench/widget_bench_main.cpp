// The main of the benchmarks that open windows on a database of their own: offscreen, with the
// user's settings in a folder of the run and the databases' native routines in-process, as in the
// tests.
#include "localserver/firebird_root.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vindrop");
    QApplication::setApplicationName("Zop");
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::IniFormat, scope, settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, scope, settingsDir.path());
    }
    local::EmbeddedFirebirdRoot firebirdRoot;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
