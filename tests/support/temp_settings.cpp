/*
 * Empties the stored settings of both scopes, each only after its resolved place on disk proves to
 * lie under the system's temporary folder.
 */
#include "tests/support/temp_settings.h"

#include "util/registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace tests {

TempSettings::TempSettings()
{
    clear();
}

TempSettings::~TempSettings()
{
    clear();
}

std::unique_ptr<QSettings> TempSettings::registry(QSettings::Scope scope) const
{
    return util::openZopRegistry(scope);
}

void TempSettings::clear()
{
    // Both paths are canonical, so symbolic links do not spoil the comparison, and the closing
    // slash keeps "/tmpfoo" from passing as "/tmp".
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath() + "/";
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const std::unique_ptr<QSettings> settings = util::openZopRegistry(scope);
        // The file may not exist yet; its folder's place is what counts.
        const QString file = settings->fileName();
        QString folder = QFileInfo(file).absolutePath();
        // Climbs to the nearest folder that exists, since canonicalFilePath() is empty for a
        // missing one.
        while (!folder.isEmpty() && !QFileInfo::exists(folder))
            folder = QFileInfo(folder).absolutePath();
        const QString place = QFileInfo(folder).canonicalFilePath() + "/";
        if (!place.startsWith(temp)) {
            ADD_FAILURE() << "The settings are not in a temporary folder, not clearing them: "
                          << file.toStdString();
            continue;
        }
        settings->clear();
        // Writes the clearing to disk now, for settings objects opened later.
        settings->sync();
    }
}

} // namespace tests
