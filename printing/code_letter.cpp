#include "printing/code_letter.h"

#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/value.h"

#include <QTemporaryDir>

TUdskriftKodebrev::TUdskriftKodebrev(QWidget *ParentHandle)
    : parent(ParentHandle)
{}

int TUdskriftKodebrev::Print()
{
    // An empty template prints with the engine's default layout of the variables.
    QTemporaryDir folder;
    const QString projectFile = folder.filePath(QStringLiteral("kodebrev.lbl"));
    {
        QFile empty(projectFile);
        if (!empty.open(QIODevice::WriteOnly))
            return report::LL_ERR_CANNOTCREATETEMPFILE;
    }
    std::unique_ptr<report::Engine> engine = report::makeEngine();
    struct Closer
    {
        report::Engine &e;
        ~Closer() { e.LlJobClose(); }
    };
    int result = engine->LlJobOpen();
    if (result != report::Ok)
        return result;
    Closer closer{*engine};
    engine->LlPreviewSetTempPath(folder.path());
    engine->LlDefineVariableStart();
    engine->LlDefineVariableExt(QStringLiteral("Brugernavn"), UserName, report::TypeText);
    engine->LlDefineVariableExt(QStringLiteral("Adgangskode"), Password, report::TypeText);
    result = engine->LlPrintWithBoxStart(report::LabelProject, projectFile, 0, 0, parent,
                                         QStringLiteral("Kodebrev"));
    if (result != report::Ok)
        return result;
    result = engine->LlPrintOptionsDialog(parent, QStringLiteral("Kodebrev"));
    if (result == report::Ok)
        result = engine->LlPrint();
    const int destination = engine->LlPrintGetOption(report::PrintOptionDestination);
    const int end = engine->LlPrintEnd(0);
    if (result != report::Ok)
        return result;
    if (end != report::Ok)
        return end;
    if (destination == report::DestinationPreview) {
        engine->LlPreviewDisplay(projectFile, folder.path(), parent);
        engine->LlPreviewDeleteFiles(projectFile, folder.path());
    }
    return report::Ok;
}
