/*
 * Answers the print engine calls without laying out pages: it appends text lines to a shared
 * Recording and simulates paging by counting labels or rows. The Recording's settings steer the
 * answers, such as sheet size, rows per page, bound tables and the result of a start. A run goes
 * from LlJobOpen through LlPrintWithBoxStart, LlPrint and LlPrintFields to LlPrintEnd, with
 * jobOpen and printing guarding that order. Names are collected in defs, and their values are
 * copied into the event when a label or row is printed. LL_WRN_REPEAT_DATA tells the caller that
 * nothing was printed and the same call must be made again.
 */
#include "printing/engine/recording_engine.h"

#include "printing/print_dialogs.h"

#include <algorithm>
#include <exception>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace report {

namespace {

QString typeWord(int type)
{
    switch (type) {
    case TypeText:
        return QStringLiteral("text");
    case TypeNumber:
        return QStringLiteral("number");
    case TypeDate:
        return QStringLiteral("date");
    case TypeShortDate:
        return QStringLiteral("shortdate");
    case TypeTime:
        return QStringLiteral("time");
    case TypeBoolean:
        return QStringLiteral("boolean");
    case TypePicture:
        return QStringLiteral("picture");
    case TypeRtf:
        return QStringLiteral("rtf");
    default:
        // A type without a word is written as eight hex digits, so 26 would give 0x0000001a.
        return QStringLiteral("0x%1").arg(type, 8, 16, QLatin1Char('0'));
    }
}

// Builds text such as "a=1; b=2" in the order of the list. Values are not escaped, so code that
// needs a single value should use RecordedEvent::value() instead of splitting the line.
QString joined(const QList<QPair<QString, QString>> &values)
{
    QStringList parts;
    for (const auto &v : values)
        parts.push_back(v.first + QLatin1Char('=') + v.second);
    return parts.join(QStringLiteral("; "));
}

} // namespace

// The first match wins, whatever its case. A missing name gives a null string, which isEmpty()
// does not tell apart from a name defined with empty contents.
QString RecordedEvent::value(const QString &name) const
{
    for (const auto &v : values)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return v.second;
    return {};
}

QStringList Recording::lines() const
{
    QStringList out;
    for (const RecordedEvent &e : events)
        out.push_back(e.line);
    return out;
}

// The comparison is case-sensitive and purely textual: the prefix "print" finds "print -> 0" but
// also "print option" lines, so a precise prefix is needed.
QStringList Recording::lines(const QString &prefix) const
{
    QStringList out;
    for (const RecordedEvent &e : events)
        if (e.line.startsWith(prefix))
            out.push_back(e.line);
    return out;
}

// Rows are recognised by the start of their line, so this must change together with the text that
// LlPrintFields records. The same holds for labels() and LlPrint.
QList<RecordedEvent> Recording::rows() const
{
    QList<RecordedEvent> out;
    for (const RecordedEvent &e : events)
        if (e.line.startsWith(QLatin1String("row ")))
            out.push_back(e);
    return out;
}

QList<RecordedEvent> Recording::labels() const
{
    QList<RecordedEvent> out;
    for (const RecordedEvent &e : events)
        if (e.line.startsWith(QLatin1String("label ")))
            out.push_back(e);
    return out;
}

// Counts over the whole recording, not per run: two runs of three pages each give 6.
int Recording::pageCount() const
{
    return static_cast<int>(lines(QStringLiteral("page ")).size());
}

// The recording is shared, so it can still be read after the engine is destroyed. It is used
// without a null check and must therefore exist.
RecordingEngine::RecordingEngine(std::shared_ptr<Recording> recording)
    : rec(std::move(recording))
{}

// Closes a job left open, so the recording still gets its closing line. After an explicit
// LlJobClose the flag is false and no second line appears.
RecordingEngine::~RecordingEngine()
{
    if (jobOpen)
        LlJobClose();
}

void RecordingEngine::record(const QString &line, QList<QPair<QString, QString>> values)
{
    RecordedEvent e;
    e.line = line;
    // The event carries the page that is current at the time of the call. openPage() counts up
    // before it records, so a page's own line already has the new number.
    e.page = pages;
    e.values = std::move(values);
    rec->events.push_back(std::move(e));
}

// Copies names and contents as they are now. Events keep this copy, so redefining a field for the
// next row does not alter rows already recorded.
QList<QPair<QString, QString>> RecordingEngine::valuesOf(DefinedName::Kind kind) const
{
    QList<QPair<QString, QString>> out;
    for (const DefinedName &d : defs.names(kind))
        out.push_back({d.name, d.contents});
    return out;
}

int RecordingEngine::LlJobOpen()
{
    jobOpen = true;
    record(QStringLiteral("job open"));
    return Ok;
}

// A run still going is dropped here without an "end" line, since only LlPrintEnd records one.
void RecordingEngine::LlJobClose()
{
    printing = false;
    progress.reset();
    jobOpen = false;
    record(QStringLiteral("job close"));
}

int RecordingEngine::LlPreviewSetTempPath(const QString &path)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    record(QStringLiteral("temp path %1").arg(path));
    return Ok;
}

int RecordingEngine::LlSetOption(int option, int value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    record(QStringLiteral("option %1 = %2").arg(option).arg(value));
    return Ok;
}

int RecordingEngine::LlDefineVariableStart()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    defs.clear(DefinedName::Kind::Variable);
    record(QStringLiteral("variables start"));
    return Ok;
}

int RecordingEngine::LlDefineFieldStart()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    defs.clear(DefinedName::Kind::Field);
    record(QStringLiteral("fields start"));
    return Ok;
}

int RecordingEngine::LlDefineChartFieldStart()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    defs.clear(DefinedName::Kind::ChartField);
    record(QStringLiteral("chart fields start"));
    return Ok;
}

int RecordingEngine::define(DefinedName::Kind kind, const char *what, const QString &name,
                            const QString &contents, int type)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    const int code = defs.define(kind, name, contents, type);
    // All four texts go into a single arg() call on purpose: chained calls would also replace
    // markers such as %1 that happen to be part of the contents.
    QString line =
        QStringLiteral("%1 %2 = %3 [%4]").arg(QLatin1String(what), name, contents, typeWord(type));
    // A refused definition is recorded as well, with its code at the end. A line without "->"
    // added here was accepted.
    if (code != Ok)
        line += QStringLiteral(" -> %1").arg(code);
    record(line);
    return code;
}

int RecordingEngine::LlDefineVariableExt(const QString &name, const QString &contents, int type)
{
    return define(DefinedName::Kind::Variable, "variable", name, contents, type);
}

int RecordingEngine::LlDefineFieldExt(const QString &name, const QString &contents, int type)
{
    return define(DefinedName::Kind::Field, "field", name, contents, type);
}

int RecordingEngine::LlDefineChartFieldExt(const QString &name, const QString &contents, int type)
{
    return define(DefinedName::Kind::ChartField, "chart field", name, contents, type);
}

// Sums are only recorded and do not enter defs, so they are missing from the values of rows and
// labels. A blank name is refused, but its line is still written.
int RecordingEngine::LlDefineSumVariable(const QString &name, const QString &contents)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    record(QStringLiteral("sum %1 = %2").arg(name, contents));
    return name.trimmed().isEmpty() ? LL_ERR_PARAMETER : Ok;
}

int RecordingEngine::LlPrintWithBoxStart(int type, const QString &file, int flags, int boxType,
                                         QWidget *parent, const QString &boxTitle)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // The first check that fails decides the code. The result from the settings comes last, so it
    // is used only when no run is going, the project type is known and the file exists.
    int code = Ok;
    if (printing)
        code = LL_ERR_ALREADY_PRINTING;
    else if (type != LabelProject && type != ListProject)
        code = LL_ERR_PARAMETER;
    else if (!QFileInfo::exists(file))
        code = LL_ERR_CFGNOTFOUND;
    else
        code = rec->settings.startResult;
    record(QStringLiteral("start %1 %2 \"%3\" -> %4").arg(type).arg(file, boxTitle).arg(code));
    // Leaves before any state changes, so a refused second start does not disturb the run that is
    // going.
    if (code != Ok)
        return code;
    printing = true;
    // The tables are fixed for the whole run here. A list in the settings replaces the added
    // tables even when it is empty; otherwise the root tables are taken without the static one.
    // Roots A, static and B thus give A and B.
    boundTables.clear();
    if (rec->settings.tables) {
        boundTables = *rec->settings.tables;
    } else {
        for (const QString &t : dbTables.rootTables())
            if (t.compare(QLatin1String(StaticTableName), Qt::CaseInsensitive) != 0)
                boundTables.push_back(t);
    }
    tableIndex = 0;
    projectType = type;
    projectFile = file;
    title = boxTitle;
    cancelled = false;
    pageOpen = false;
    firstPage = true;
    // Reset only after the "start" line was recorded, so that line still carries the page number
    // of the run before. The label offset is cleared too and has to be chosen anew in each run.
    pages = pageRows = slot = offset = 0;
    progress = PrintDialogs().openProgress(boxTitle, parent);
    return Ok;
}

int RecordingEngine::LlPrintSetOption(int option, int value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // Needs only an open job, so options can be set before a run. Starting or ending a run does
    // not clear them.
    printOptions.insert(option, value);
    record(QStringLiteral("print option %1 = %2").arg(option).arg(value));
    return Ok;
}

int RecordingEngine::LlPrintGetOption(int option)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // Defaults for options not stored yet: preview as the destination, one copy, and 0 for others.
    // A stored value wins, even a stored 0.
    const int standard = option == PrintOptionDestination ? DestinationPreview
                         : option == PrintOptionCopies    ? 1
                                                          : 0;
    return printOptions.value(option, standard);
}

int RecordingEngine::LlPrintOptionsDialog(QWidget *parent, const QString &dialogTitle)
{
    if (const int state = runState(); state != Ok)
        return state;
    printing::PrintOptions options;
    options.destination = LlPrintGetOption(PrintOptionDestination);
    options.copies = LlPrintGetOption(PrintOptionCopies);
    // Whatever the dialog answers other than Ok counts as cancelled. The options then stay as they
    // were, and the run itself is not marked as cancelled; the caller gets only the code.
    const int code =
        PrintDialogs().printOptions(options, dialogTitle, parent) == Ok ? Ok : Cancelled;
    if (code == Ok) {
        printOptions.insert(PrintOptionDestination, options.destination);
        // At least one copy is stored, so 0 from the dialog becomes 1.
        printOptions.insert(PrintOptionCopies, std::max(1, options.copies));
    }
    record(QStringLiteral("options dialog \"%1\" -> %2").arg(dialogTitle).arg(code));
    return code;
}

// The guard shared by the run's methods. Those that must still work after a cancel, such as resets
// and queries, let Cancelled pass and stop only on the two error codes.
int RecordingEngine::runState()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (!printing)
        return LL_ERR_NOT_YET_PRINTING;
    // A cancel is remembered in the flag, so the run stays cancelled until the next start,
    // whatever the progress reports later.
    if (cancelled || (progress && progress->cancelled())) {
        cancelled = true;
        return Cancelled;
    }
    return Ok;
}

void RecordingEngine::openPage()
{
    ++pages;
    pageOpen = true;
    pageRows = 0;
    // Only the first page of a run skips labels. With an offset of 3 the first label lands in slot
    // 4, and later pages begin at slot 1.
    slot = firstPage ? offset : 0;
    firstPage = false;
    record(QStringLiteral("page %1").arg(pages));
}

// For labels, one call prints one label. For lists, it only provides a page, which LlPrintFields
// then fills.
int RecordingEngine::LlPrint()
{
    if (const int state = runState(); state != Ok) {
        // Only a cancel leaves a line; calls without a job or a run return their code unrecorded.
        if (state == Cancelled)
            record(QStringLiteral("print -> %1").arg(state));
        return state;
    }
    const int perPage = rec->settings.labelRows * rec->settings.labelColumns;
    int code = Ok;
    if (projectType == LabelProject) {
        if (!pageOpen)
            openPage();
        // The sheet is full, so nothing is printed and the page is closed. With 2 rows of 3
        // columns the seventh call gets LL_WRN_REPEAT_DATA, and the eighth opens page 2 and prints
        // the same data as label 2/1.
        if (slot >= perPage) {
            pageOpen = false;
            code = LL_WRN_REPEAT_DATA;
        } else {
            ++slot;
            // The joined values are filled in last, so that percent markers inside them are not
            // taken for places still to be replaced.
            record(QStringLiteral("label %1/%2: %3")
                       .arg(pages)
                       .arg(slot)
                       .arg(joined(valuesOf(DefinedName::Kind::Variable))),
                   valuesOf(DefinedName::Kind::Variable));
        }
    } else if (!pageOpen || pageRows > 0) {
        // Reached only without an open page or with rows on the current one, so calling LlPrint
        // repeatedly on an empty page does not add blank pages.
        openPage();
    }
    record(QStringLiteral("print -> %1").arg(code), valuesOf(DefinedName::Kind::Variable));
    return code;
}

int RecordingEngine::LlPrintFields()
{
    if (const int state = runState(); state != Ok) {
        if (state == Cancelled)
            record(QStringLiteral("fields -> %1").arg(state));
        return state;
    }
    if (projectType == LabelProject) {
        record(QStringLiteral("fields -> %1").arg(LL_ERR_NO_TABLEOBJECT));
        return LL_ERR_NO_TABLEOBJECT;
    }
    // Covers a caller that prints a row without a page open, for example one that repeats the row
    // without calling LlPrint first.
    if (!pageOpen)
        openPage();
    const int capacity = rec->settings.rowsPerPage;
    // A capacity of 0 or less means pages without limit. With a capacity of 2 the third row is
    // refused and the page closed; once repeated, it is recorded as row 2/1.
    if (capacity > 0 && pageRows >= capacity && pageRows > 0) {
        pageOpen = false;
        record(QStringLiteral("fields -> %1").arg(LL_WRN_REPEAT_DATA));
        return LL_WRN_REPEAT_DATA;
    }
    ++pageRows;
    // Taken once, so that the text of the line and the values stored with the event agree.
    const auto values = valuesOf(DefinedName::Kind::Field);
    record(QStringLiteral("row %1/%2: %3").arg(pages).arg(pageRows).arg(joined(values)), values);
    record(QStringLiteral("fields -> 0"));
    return Ok;
}

int RecordingEngine::LlPrintFieldsEnd()
{
    if (const int state = runState(); state != Ok) {
        if (state == Cancelled)
            record(QStringLiteral("fields end -> %1").arg(state));
        return state;
    }
    if (projectType == LabelProject)
        return LL_ERR_NO_TABLEOBJECT;
    if (!pageOpen)
        openPage();
    const int capacity = rec->settings.rowsPerPage, footer = rec->settings.footerRows;
    // A footer that does not fit moves to a new page: 9 rows and a footer of 2 exceed a capacity
    // of 10. Unlike LlPrintFields, this opens the page at once. The test for pageRows above 0 lets
    // the repeated call through, even with a footer larger than a page.
    if (footer > 0 && capacity > 0 && pageRows + footer > capacity && pageRows > 0) {
        openPage();
        record(QStringLiteral("fields end -> %1").arg(LL_WRN_REPEAT_DATA));
        return LL_WRN_REPEAT_DATA;
    }
    // The footer uses up space on the page, so the next table's rows start below it and the page
    // fills sooner.
    pageRows += footer;
    if (tableIndex < boundTables.size())
        ++tableIndex;
    // With two tables the first end moves the index to 1 and reports a table change, and the
    // second moves it to 2 and gives Ok. Without tables the first end already gives Ok.
    if (tableIndex < boundTables.size()) {
        record(QStringLiteral("fields end -> %1").arg(LL_WRN_TABLECHANGE));
        return LL_WRN_TABLECHANGE;
    }
    record(QStringLiteral("fields end -> 0"));
    return Ok;
}

int RecordingEngine::LlPrintGetItemsPerPage()
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    return projectType == LabelProject ? rec->settings.labelRows * rec->settings.labelColumns : 1;
}

int RecordingEngine::LlPrintResetProjectState()
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    // The next print opens a new page. Page numbers run on, and firstPage stays as it is, so a
    // label offset already used up is not applied again.
    pageOpen = false;
    slot = 0;
    tableIndex = 0;
    record(QStringLiteral("reset project"));
    return Ok;
}

int RecordingEngine::LlPrintResetObjectStates()
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    record(QStringLiteral("reset objects"));
    return Ok;
}

int RecordingEngine::LlPrintSetBoxText(const QString &text, int percent)
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    // Only the window gets the limited value: 150 shows as 100 but is recorded as 150.
    if (progress)
        progress->setText(text, std::clamp(percent, 0, 100));
    record(QStringLiteral("box text \"%1\" %2").arg(text).arg(percent));
    // Asked again after the update, so the caller learns of a cancel from this answer. The check
    // at the top lets a cancelled run pass, which keeps its text in the recording.
    return runState();
}

int RecordingEngine::LlPrintEnableObject(const QString &name, bool enabled)
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    record(QStringLiteral("enable %1 %2")
               .arg(name, enabled ? QStringLiteral("on") : QStringLiteral("off")));
    return Ok;
}

int RecordingEngine::LlPrintSelectOffsetEx(QWidget *parent)
{
    if (const int state = runState(); state != Ok)
        return state;
    // Lists have no label offset, so they get Ok without a dialog or a line.
    if (projectType != LabelProject)
        return Ok;
    printing::LabelSheet sheet;
    sheet.rows = rec->settings.labelRows;
    sheet.columns = rec->settings.labelColumns;
    int chosen = 0;
    if (PrintDialogs().chooseLabelOffset(sheet, chosen, parent) != Ok) {
        record(QStringLiteral("offset -> %1").arg(Cancelled));
        return Cancelled;
    }
    // Keeps at least one label free on the first sheet: on a sheet of 2 by 3 a choice of 9 becomes
    // 5, which leaves the last slot.
    offset = std::clamp(chosen, 0, sheet.rows * sheet.columns - 1);
    record(QStringLiteral("offset %1").arg(offset));
    return Ok;
}

// A list in the settings decides alone, and an empty one means that no name is used. Without it,
// all defined names count as used.
QStringList RecordingEngine::used() const
{
    if (rec->settings.usedNames)
        return *rec->settings.usedNames;
    QStringList names;
    for (const DefinedName &d : defs.all())
        names.push_back(d.name);
    return names;
}

int RecordingEngine::LlPrintIsVariableUsed(const QString &name)
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    return usedNameResult(name, used());
}

int RecordingEngine::LlPrintIsFieldUsed(const QString &name)
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    // Asks the same list as LlPrintIsVariableUsed, so a variable's name is also found here.
    return usedNameResult(name, used());
}

int RecordingEngine::LlGetUserVariableContents(const QString &name, QString &contents)
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    // Searched one by one because a lookup by key would respect case. The values come from the
    // settings, not from defs, and contents stays untouched when the name is unknown.
    for (auto it = rec->settings.userVariables.constBegin();
         it != rec->settings.userVariables.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            contents = it.value();
            return Ok;
        }
    }
    return LL_ERR_UNKNOWNVARIABLE;
}

int RecordingEngine::LlXSetParameter(const QString &name, const QString &value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    record(QStringLiteral("x parameter %1 = %2").arg(name, value));
    return Ok;
}

int RecordingEngine::LlPrintSetOptionString(int option, const QString &value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // Recorded but not stored, so LlPrintGetOption does not see it.
    record(QStringLiteral("print option string %1 = %2").arg(option).arg(value));
    return Ok;
}

int RecordingEngine::LlPrintEnd(int flags)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (!printing)
        return LL_ERR_NOT_YET_PRINTING;
    // Has to be read before the progress is released, or a cancel that no other call has noticed
    // yet would be lost.
    const bool wasCancelled = cancelled || (progress && progress->cancelled());
    printing = false;
    progress.reset();
    const int destination = LlPrintGetOption(PrintOptionDestination);
    const int code = wasCancelled ? Cancelled : Ok;
    record(QStringLiteral("end destination %1 -> %2").arg(destination).arg(code));
    // Only a completed run to the preview replaces the preview. A cancelled run, or one to another
    // destination, leaves the earlier one in place.
    if (!wasCancelled && destination == DestinationPreview) {
        previewFile = projectFile;
        previewPages = pages;
    }
    return code;
}

int RecordingEngine::LlPreviewDisplay(const QString &file, const QString &tempPath, QWidget *parent)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // The name must equal the one given at the start of the run, including case. Another file gets
    // the same answer as having no preview at all.
    if (previewFile.isEmpty() || previewFile != file) {
        record(QStringLiteral("preview %1 -> %2").arg(file).arg(LL_ERR_NO_PREVIEWFILES));
        return LL_ERR_NO_PREVIEWFILES;
    }
    printing::PreviewRequest request;
    request.title = title;
    request.pageCount = previewPages;
    request.parent = parent;
    PrintDialogs().showPreview(request);
    record(QStringLiteral("preview %1 -> 0").arg(file));
    return Ok;
}

int RecordingEngine::LlPreviewDeleteFiles(const QString &file, const QString &tempPath)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // Only the matching preview is forgotten, but the answer is Ok either way, so deleting twice
    // does no harm.
    if (previewFile == file)
        previewFile.clear();
    record(QStringLiteral("preview delete %1").arg(file));
    return Ok;
}

int RecordingEngine::LlDbAddTable(const QString &name, const QString &displayName)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // An empty name is the request to start over with the tables, not an error.
    if (name.isEmpty()) {
        dbTables.clear();
        record(QStringLiteral("db tables cleared"));
        return Ok;
    }
    // Affects runs started later; a run already going keeps the tables it bound at its start.
    const int code = dbTables.addTable(name);
    record(QStringLiteral("db table %1 -> %2").arg(name).arg(code));
    return code;
}

int RecordingEngine::LlDbAddTableRelation(const QString &childTable, const QString &parentTable,
                                          const QString &relationId, const QString &displayName)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    const int code = dbTables.addRelation(childTable, parentTable, relationId);
    // The line names the parent before the child, the reverse of the parameter order.
    record(QStringLiteral("db relation %1 %2 -> %3 -> %4")
               .arg(relationId, parentTable, childTable)
               .arg(code));
    return code;
}

int RecordingEngine::LlDbSetMasterTable(const QString &name)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    const int code = dbTables.setMaster(name);
    record(QStringLiteral("db master %1 -> %2").arg(name).arg(code));
    return code;
}

int RecordingEngine::LlPrintDbGetRootTableCount()
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    // Counts the tables bound to the run, so a list from the settings shows here instead of the
    // added tables.
    return static_cast<int>(boundTables.size());
}

int RecordingEngine::LlPrintDbGetCurrentTable(QString &tableName, bool completePath)
{
    if (const int state = runState(); state != Ok && state != Cancelled)
        return state;
    // Once the last table has ended the index is past the list, and the name comes back empty.
    tableName = tableIndex < boundTables.size() ? boundTables[tableIndex] : QString();
    record(QStringLiteral("current table %1").arg(tableName));
    return Ok;
}

int RecordingEngine::LlDesignerProhibitAction(int action)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    record(QStringLiteral("prohibit %1").arg(action));
    return Ok;
}

void RecordingEngine::setSaveNotification(SaveNotification notification)
{
    saveNotification = std::move(notification);
}

int RecordingEngine::LlDefineLayout(QWidget *parent, const QString &designTitle, int type,
                                    const QString &file)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (printing)
        return LL_ERR_ALREADY_PRINTING;
    record(QStringLiteral("design %1 %2 \"%3\"").arg(type).arg(file, designTitle));
    printing::DesignRequest request;
    request.title = designTitle;
    request.projectType = type;
    request.fileName = file;
    QFile f(file);
    // A file that cannot be read leaves the text empty, and the design request is still made.
    if (f.open(QIODevice::ReadOnly))
        request.text = QString::fromUtf8(f.readAll());
    request.names = defs.all();
    request.parent = parent;
    // The file name is captured by value, because the parameter is only a reference. The engine is
    // captured as a pointer and must outlive each use of this function.
    request.save = [this, file](const QString &text, QString *error) {
        QSaveFile out(file);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write keeps the old project file.
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
            if (error)
                *error = out.errorString();
            return false;
        }
        // Recorded before the notification, so this line tells that the file was written, not that
        // the notification succeeded.
        record(QStringLiteral("saved %1").arg(file));
        // What the printout does with the saved file (storing it) may fail; the designer
        // then reports the save as failed instead of the exception leaving the window.
        if (saveNotification) {
            try {
                saveNotification(file);
            } catch (const std::exception &e) {
                if (error)
                    *error = QString::fromUtf8(e.what());
                // The file on disk has already been replaced at this point; a false answer does
                // not bring the old contents back.
                return false;
            }
        }
        return true;
    };
    return PrintDialogs().design(request);
}

int RecordingEngine::LlCreateSketch(int type, const QString &file)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (!QFileInfo::exists(file)) {
        record(QStringLiteral("sketch %1 -> %2").arg(file).arg(LL_ERR_CFGNOTFOUND));
        return LL_ERR_CFGNOTFOUND;
    }
    QImage image(21, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSaveFile out(sketchFileName(file, type));
    QImageWriter writer(&out, "jpg");
    // The order matters: commit is reached only after the image was written in full, so a failure
    // leaves no partial sketch under the final name.
    const bool ok = out.open(QIODevice::WriteOnly) && writer.write(image) && out.commit();
    const int code = ok ? Ok : LL_ERR_CANNOTCREATETEMPFILE;
    record(QStringLiteral("sketch %1 -> %2").arg(file).arg(code));
    return code;
}

int RecordingEngine::LlSelectFileDlgTitleEx(QWidget *parent, const QString &dialogTitle, int type,
                                            QString &fileName)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // Works on a copy, so the caller's name changes only on success. A chosen name of 1023
    // characters is accepted; one of 1024 gives LL_ERR_PARAMETER.
    QString chosen = fileName;
    const int code = PrintDialogs().selectProjectFile(dialogTitle, type, chosen, parent) == Ok
                         ? (chosen.size() > 1023 ? LL_ERR_PARAMETER : Ok)
                         : Cancelled;
    if (code == Ok)
        fileName = chosen;
    record(QStringLiteral("select file \"%1\" -> %2").arg(dialogTitle).arg(code));
    return code;
}

} // namespace report
