#pragma once

#include "printing/engine/result_codes.h"

#include <functional>
#include <memory>
#include <QString>

class QWidget;

namespace report {

// One print job of the report engine: a printout defines its variables and fields, starts a print
// run on a template, feeds items and table rows, and ends the run; or opens the designer on a
// template. Every operation answers 0 on success, LL_WRN_REPEAT_DATA when the page was full and
// the same data must be offered again, Cancelled when the user cancelled, and another negative
// code on failure (result_codes.h).
class Engine
{
public:
    virtual ~Engine() = default;

    // The job. Every other operation fails with LL_ERR_BAD_JOBHANDLE while the job is closed.
    virtual int LlJobOpen() = 0;
    virtual void LlJobClose() = 0;
    virtual int LlPreviewSetTempPath(const QString &path) = 0;
    virtual int LlSetOption(int option, int value) = 0;

    // Definitions. The Start operations clear their list; defining a name again replaces it.
    virtual int LlDefineVariableStart() = 0;
    virtual int LlDefineFieldStart() = 0;
    virtual int LlDefineChartFieldStart() = 0;
    virtual int LlDefineVariableExt(const QString &name, const QString &contents, int type) = 0;
    virtual int LlDefineFieldExt(const QString &name, const QString &contents, int type) = 0;
    virtual int LlDefineChartFieldExt(const QString &name, const QString &contents, int type) = 0;
    // Sets the running value of a sum variable ("@name").
    virtual int LlDefineSumVariable(const QString &name, const QString &contents) = 0;

    // A print run. Start answers LL_ERR_CFGNOTFOUND for a missing template file,
    // LL_ERR_CFGBADFILE for one that cannot be read and TemplateContentError for a template with
    // errors or of the other project type. An empty template file prints with the default
    // template made from the definitions.
    virtual int LlPrintWithBoxStart(int projectType, const QString &projectFile, int flags,
                                    int boxType, QWidget *parent, const QString &title) = 0;
    virtual int LlPrintSetOption(int option, int value) = 0;
    virtual int LlPrintGetOption(int option) = 0;
    // The options and destination dialog; Cancelled when the user cancels.
    virtual int LlPrintOptionsDialog(QWidget *parent, const QString &title) = 0;
    // Prints the page objects (list) or the next label (labels) with the current variables.
    virtual int LlPrint() = 0;
    // Prints one table row with the current fields; on LL_WRN_REPEAT_DATA call LlPrint, then
    // LlPrintFields again with the same row. On a page that holds no row yet a row is always taken.
    virtual int LlPrintFields() = 0;
    // Ends the table (its footer); repeat while it answers LL_WRN_REPEAT_DATA. With data tables
    // (LlDbAddTable) it answers LL_WRN_TABLECHANGE when the template moves on to its next table.
    virtual int LlPrintFieldsEnd() = 0;
    virtual int LlPrintGetItemsPerPage() = 0;
    // Ends the page; page numbers and sums start again, and every object as if new.
    virtual int LlPrintResetProjectState() = 0;
    // Tables and flowing texts start again as if new.
    virtual int LlPrintResetObjectStates() = 0;
    virtual int LlPrintSetBoxText(const QString &text, int percent) = 0;
    // ":" and the name of a named object of the template.
    virtual int LlPrintEnableObject(const QString &name, bool enabled) = 0;
    // Lets the user pick the first label position of the first sheet.
    virtual int LlPrintSelectOffsetEx(QWidget *parent) = 0;
    // 1 when the template uses the name; a name ending in "*" asks for any name so beginning.
    virtual int LlPrintIsVariableUsed(const QString &name) = 0;
    virtual int LlPrintIsFieldUsed(const QString &name) = 0;
    // "@" and the name of a user variable of the template: its value as text, or
    // LL_ERR_UNKNOWNVARIABLE when the template has none of that name.
    virtual int LlGetUserVariableContents(const QString &name, QString &contents) = 0;
    // A parameter of the job's export (ExportParameter*); it holds for the job's later runs too.
    virtual int LlXSetParameter(const QString &name, const QString &value) = 0;
    // A text option of the run; PrintOptionStringExport "PDF" sends the run to a PDF file (the
    // export parameters) instead of its destination.
    virtual int LlPrintSetOptionString(int option, const QString &value) = 0;
    // Ends the run and sends the pages to the chosen destination.
    virtual int LlPrintEnd(int flags) = 0;

    // The preview of the last run whose destination was the preview.
    virtual int LlPreviewDisplay(const QString &projectFile, const QString &tempPath,
                                 QWidget *parent) = 0;
    virtual int LlPreviewDeleteFiles(const QString &projectFile, const QString &tempPath) = 0;

    // Data tables: a table of the printout's data, a relation from a parent to a child table and
    // the master table, whose rows are the printout's items. A template's table object is bound
    // to a data table by its name. An empty name clears every table, relation and the master.
    virtual int LlDbAddTable(const QString &name, const QString &displayName) = 0;
    virtual int LlDbAddTableRelation(const QString &childTable, const QString &parentTable,
                                     const QString &relationId, const QString &displayName) = 0;
    virtual int LlDbSetMasterTable(const QString &name) = 0;
    // While printing: the number of the template's table objects bound to a data table, and the
    // data table of the one that takes rows now (empty when none is left).
    virtual int LlPrintDbGetRootTableCount() = 0;
    virtual int LlPrintDbGetCurrentTable(QString &tableName, bool completePath) = 0;

    // The designer.
    virtual int LlDesignerProhibitAction(int action) = 0;
    using SaveNotification = std::function<void(const QString &fileName)>;
    // Called with the template file's name each time the designer saves it.
    virtual void setSaveNotification(SaveNotification notification) = 0;
    virtual int LlDefineLayout(QWidget *parent, const QString &title, int projectType,
                               const QString &projectFile) = 0;
    // Writes the sketch (a JPEG picture of the first page) beside the template file.
    virtual int LlCreateSketch(int projectType, const QString &projectFile) = 0;
    // Lets the user choose a template file; Cancelled when the user cancels.
    virtual int LlSelectFileDlgTitleEx(QWidget *parent, const QString &title, int projectType,
                                       QString &fileName) = 0;
};

// The sketch's file name beside a template file: extension "lbv" for labels, "lsv" for lists.
QString sketchFileName(const QString &projectFile, int projectType);

// Engines are made here, so that tests can put a recording engine in the real one's place.
using EngineMaker = std::function<std::unique_ptr<Engine>()>;
std::unique_ptr<Engine> makeEngine();
// Installs `maker` and returns the one it replaces; an empty maker reinstalls the real engine.
EngineMaker setEngineMaker(EngineMaker maker);

} // namespace report
