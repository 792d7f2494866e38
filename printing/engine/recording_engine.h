#pragma once

#include "printing/engine/definitions.h"
#include "printing/engine/engine.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

namespace printing {
class PrintProgress;
}

namespace report {

// How the recording engine's imagined template behaves.
struct RecordingSettings
{
    int rowsPerPage = 0; // table rows a page holds; 0: any number
    int footerRows = 0;  // rows a table's footer takes
    int labelRows = 1;   // the label sheet
    int labelColumns = 1;
    std::optional<QStringList> usedNames;  // nullopt: every defined name is used
    QHash<QString, QString> userVariables; // "@name" to contents
    int startResult = 0;                   // what LlPrintWithBoxStart answers for a found file
    // The data tables the template's table objects are bound to, in order; nullopt: one table
    // object for each root table the printout added, the static table left out.
    std::optional<QStringList> tables;
};

struct RecordedEvent
{
    QString line;                          // as in the transcript
    int page = 0;                          // of rows, labels and prints
    QList<QPair<QString, QString>> values; // rows: the fields; labels and prints: the variables
    QString value(const QString &name) const;
};

// What a recording engine did, kept apart from it so that it outlives the engine.
struct Recording
{
    RecordingSettings settings;
    QList<RecordedEvent> events;

    QStringList lines() const;
    // The lines that begin with `prefix`.
    QStringList lines(const QString &prefix) const;
    QList<RecordedEvent> rows() const;
    QList<RecordedEvent> labels() const;
    int pageCount() const;
};

// An engine that prints nothing and writes a transcript of definitions, prints, rows, resets and
// page breaks instead, with the page-full rules of the real engine on a page of settable
// capacity. Its dialogs go through the installed print dialog service like the real engine's.
class RecordingEngine : public Engine
{
public:
    explicit RecordingEngine(std::shared_ptr<Recording> recording = std::make_shared<Recording>());
    ~RecordingEngine() override;
    std::shared_ptr<Recording> recording() const { return rec; }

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

    const Definitions &definitions() const { return defs; }
    const DataTables &dataTables() const { return dbTables; }

private:
    void record(const QString &line, QList<QPair<QString, QString>> values = {});
    QList<QPair<QString, QString>> valuesOf(DefinedName::Kind kind) const;
    int define(DefinedName::Kind kind, const char *what, const QString &name,
               const QString &contents, int type);
    int runState();
    void openPage();
    QStringList used() const;

    std::shared_ptr<Recording> rec;
    bool jobOpen = false;
    Definitions defs;
    DataTables dbTables;
    QStringList boundTables; // of the run
    int tableIndex = 0;
    QHash<int, int> printOptions;
    SaveNotification saveNotification;

    bool printing = false;
    int projectType = ListProject;
    QString projectFile;
    QString title;
    std::unique_ptr<printing::PrintProgress> progress;
    bool cancelled = false;
    bool pageOpen = false;
    bool firstPage = true;
    int pages = 0;
    int pageRows = 0;
    int slot = 0;
    int offset = 0;
    QString previewFile;
    int previewPages = 0;
};

} // namespace report
