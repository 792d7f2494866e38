/*
 * Declares an engine that answers the Ll calls of the Engine interface, so callers can work
 * through the base class. Settings, defined names and database tables are held by value, while the
 * objects of a run sit in owning pointers that can be empty. A preview is kept apart from the
 * run's fields, with its own file name, title and document.
 */
#pragma once

#include "printing/engine/definitions.h"
#include "printing/engine/document.h"
#include "printing/engine/engine.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace printing {
class PrintProgress;
}

namespace report {

class PageBuilder;

// The engine that lays templates out with Qt and prints to PDF files, printers and the preview.
class QtEngine : public Engine
{
public:
    QtEngine();
    // Constructor and destructor are defined out of line because the unique_ptr members point to
    // types that are only declared in this header; destroying them needs the complete types.
    ~QtEngine() override;
    // The unique_ptr members cannot be copied anyway. Declaring the copy operations as deleted
    // also keeps the compiler from adding moves, so an engine stays where it was created.
    QtEngine(const QtEngine &) = delete;
    QtEngine &operator=(const QtEngine &) = delete;

    int LlJobOpen() override;
    void LlJobClose() override;
    int LlPreviewSetTempPath(const QString &path) override;
    int LlSetOption(int option, int value) override;

    int LlDefineVariableStart() override;
    int LlDefineFieldStart() override;
    int LlDefineChartFieldStart() override;
    int LlDefineVariableExt(const QString &name, const QString &contents, int type) override;
    int LlDefineFieldExt(const QString &name, const QString &contents, int type) override;
    int LlDefineChartFieldExt(const QString &name, const QString &contents, int type) override;
    int LlDefineSumVariable(const QString &name, const QString &contents) override;

    int LlPrintWithBoxStart(int projectType, const QString &projectFile, int flags, int boxType,
                            QWidget *parent, const QString &title) override;
    int LlPrintSetOption(int option, int value) override;
    int LlPrintGetOption(int option) override;
    int LlPrintOptionsDialog(QWidget *parent, const QString &title) override;
    int LlPrint() override;
    int LlPrintFields() override;
    int LlPrintFieldsEnd() override;
    int LlPrintGetItemsPerPage() override;
    int LlPrintResetProjectState() override;
    int LlPrintResetObjectStates() override;
    int LlPrintSetBoxText(const QString &text, int percent) override;
    int LlPrintEnableObject(const QString &name, bool enabled) override;
    int LlPrintSelectOffsetEx(QWidget *parent) override;
    int LlPrintIsVariableUsed(const QString &name) override;
    int LlPrintIsFieldUsed(const QString &name) override;
    int LlGetUserVariableContents(const QString &name, QString &contents) override;
    int LlXSetParameter(const QString &name, const QString &value) override;
    int LlPrintSetOptionString(int option, const QString &value) override;
    int LlPrintEnd(int flags) override;

    int LlPreviewDisplay(const QString &projectFile, const QString &tempPath,
                         QWidget *parent) override;
    int LlPreviewDeleteFiles(const QString &projectFile, const QString &tempPath) override;

    int LlDbAddTable(const QString &name, const QString &displayName) override;
    int LlDbAddTableRelation(const QString &childTable, const QString &parentTable,
                             const QString &relationId, const QString &displayName) override;
    int LlDbSetMasterTable(const QString &name) override;
    int LlPrintDbGetRootTableCount() override;
    int LlPrintDbGetCurrentTable(QString &tableName, bool completePath) override;

    int LlDesignerProhibitAction(int action) override;
    void setSaveNotification(SaveNotification notification) override;
    int LlDefineLayout(QWidget *parent, const QString &title, int projectType,
                       const QString &projectFile) override;
    int LlCreateSketch(int projectType, const QString &projectFile) override;
    int LlSelectFileDlgTitleEx(QWidget *parent, const QString &title, int projectType,
                               QString &fileName) override;

    // Gives a reference into the engine, not a copy: it shows later definitions too and must not
    // be used after the engine is gone.
    const Definitions &definitions() const { return defs; }
    // The pages of the last run sent to the preview; for tests.
    const Document *previewDocument() const;

private:
    int runState() const; // 0 while a run is going, else the code to answer
    void endRun();
    QString defaultPdfName() const;
    bool exporting() const;
    int resolveExportFile();

    bool jobOpen = false;
    QString tempPath;
    // Both hashes are keyed by option number. QHash::value() answers 0 for a number that was never
    // set, so an option with another default needs that default passed to value().
    QHash<int, int> options;
    QHash<int, int> printOptions;
    Definitions defs;
    DataTables dbTables;
    QHash<QString, QString> pendingSums;
    QList<int> prohibited;
    SaveNotification saveNotification;

    // The run.
    std::unique_ptr<PageBuilder> builder;
    QString projectFile;
    QString title;
    // QPointer turns null when the widget is destroyed, so a window closed during a run leaves no
    // dangling pointer. It has to be tested before use.
    QPointer<QWidget> parentWindow;
    QStringList usedNames;
    // Owned by the engine, and null when there is no progress to show.
    std::unique_ptr<printing::PrintProgress> progress;
    bool cancelled = false;
    QString printerName;
    QString pdfFileName;
    int copies = 1;
    // Export: the job's parameters (names in lower case) and the folder of its last export; the
    // run's target and file.
    QHash<QString, QString> xParameters;
    QString exportFolder;
    QString exportTarget;
    QString exportFile;

    // Holds values rather than references into the run, so it does not depend on the builder or on
    // the run's own file name and title.
    struct Preview
    {
        QString projectFile;
        QString title;
        Document document;
    };
    // Empty means that there is no preview, which stays distinct from a preview whose document has
    // no pages.
    std::optional<Preview> preview;
};

} // namespace report
