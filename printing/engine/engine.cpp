/*
 * Decides which report engine a print job gets: makeEngine asks the maker last installed through
 * setEngineMaker and falls back to QtEngine when none is.
 */
#include "printing/engine/engine.h"

#include "printing/engine/qt_engine.h"

#include <QDir>
#include <QFileInfo>

namespace report {

namespace {

EngineMaker &installedMaker()
{
    static EngineMaker maker;
    return maker;
}

} // namespace

QString sketchFileName(const QString &projectFile, int projectType)
{
    // Only the last suffix is replaced: "a.b.lst" gives "a.b.lbv" for labels.
    const QFileInfo info(projectFile);
    const QString ext = projectType == LabelProject ? QStringLiteral("lbv") : QStringLiteral("lsv");
    return QDir(info.path()).filePath(info.completeBaseName() + QLatin1Char('.') + ext);
}

std::unique_ptr<Engine> makeEngine()
{
    if (installedMaker())
        return installedMaker()();
    return std::make_unique<QtEngine>();
}

EngineMaker setEngineMaker(EngineMaker maker)
{
    EngineMaker previous = std::move(installedMaker());
    // The moved-from maker is in an unspecified state until this assignment.
    installedMaker() = std::move(maker);
    return previous;
}

} // namespace report
