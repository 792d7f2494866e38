/*
 * Runs print jobs from a template file and defined names to a preview, a PDF file or a printer.
 * LlJobOpen() comes first; names and contents are then defined, LlPrintWithBoxStart() loads the
 * template into a PageBuilder, the print calls lay out pages in it, and LlPrintEnd() takes the
 * finished document and delivers it. The builder exists exactly while a run is open, which
 * runState() uses to guard the calls that need one. A cancel is remembered for the rest of the run
 * and makes LlPrintEnd() discard the pages. The designer and sketch calls use the same definitions
 * without a run.
 */
#include "printing/engine/qt_engine.h"

#include "printing/engine/default_template.h"
#include "printing/engine/page_builder.h"
#include "printing/print_dialogs.h"
#include "shell/dialog_service.h"
#include "shell/save_dialog.h"

#include <exception>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace report {

namespace {

// `tpl` is filled only when `code` is Ok, so callers test the code before they dereference it.
struct Loaded
{
    int code = Ok;
    QString message;
    std::optional<Template> tpl;
};

// Reads and checks a template file; an empty file stands for the default template.
Loaded loadTemplate(const QString &file, int projectType, const Definitions &defs,
                    const QString &title)
{
    Loaded result;
    QFile f(file);
    // A missing file is an error, unlike an existing file without contents, which gets the default
    // template below.
    if (file.isEmpty() || !f.exists()) {
        result.code = LL_ERR_CFGNOTFOUND;
        result.message = QStringLiteral("Skabelonfilen \"%1\" findes ikke.").arg(file);
        return result;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        result.code = LL_ERR_CFGBADFILE;
        result.message =
            QStringLiteral("Skabelonfilen \"%1\" kan ikke læses: %2").arg(file, f.errorString());
        return result;
    }
    QByteArray text = f.readAll();
    // White space alone counts as empty. The default template is made from the names defined at
    // this moment, so definitions must come before the load.
    if (text.trimmed().isEmpty())
        text = defaultTemplate(projectType, defs.names(DefinedName::Kind::Variable),
                               defs.names(DefinedName::Kind::Field), title);
    try {
        Template t = Template::parse(text);
        // A readable template of the other kind is refused here, before a builder is made from it.
        if (t.projectType != projectType) {
            result.code = TemplateContentError;
            result.message =
                projectType == LabelProject
                    ? QStringLiteral("Skabelonen er en listeskabelon, ikke en etiketskabelon.")
                    : QStringLiteral("Skabelonen er en etiketskabelon, ikke en listeskabelon.");
            return result;
        }
        result.tpl = std::move(t);
    } catch (const TemplateError &e) {
        result.code = e.code();
        result.message = e.message();
    }
    return result;
}

// Holds `defs` by reference and reads it at each call, so contents redefined between two print
// calls are what the next lookup finds. The definitions must outlive the returned function.
PageBuilder::Lookup lookupOf(const Definitions &defs, DefinedName::Kind kind)
{
    return [&defs, kind](const QString &name) { return defs.value(kind, name); };
}

// Makes two spellings of one path comparable: "a/../b" and "b" give the same result. Relative
// paths count from the current directory.
QString cleanPath(const QString &file)
{
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

} // namespace

QtEngine::QtEngine() = default;

QtEngine::~QtEngine()
{
    LlJobClose();
}

int QtEngine::LlJobOpen()
{
    jobOpen = true;
    return Ok;
}

// Drops a run still open without delivering its pages, along with the kept preview, the export
// parameters and the export folder. Definitions, print options and the table list are left alone.
void QtEngine::LlJobClose()
{
    endRun();
    preview.reset();
    xParameters.clear();
    exportFolder.clear();
    jobOpen = false;
}

int QtEngine::LlPreviewSetTempPath(const QString &path)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    tempPath = path;
    return Ok;
}

int QtEngine::LlSetOption(int option, int value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    options.insert(option, value);
    return Ok;
}

// Clears the variables alone; fields and chart fields have their own start calls, so one group can
// be rebuilt without touching the others.
int QtEngine::LlDefineVariableStart()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    defs.clear(DefinedName::Kind::Variable);
    return Ok;
}

int QtEngine::LlDefineFieldStart()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    defs.clear(DefinedName::Kind::Field);
    return Ok;
}

int QtEngine::LlDefineChartFieldStart()
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    defs.clear(DefinedName::Kind::ChartField);
    return Ok;
}

int QtEngine::LlDefineVariableExt(const QString &name, const QString &contents, int type)
{
    return jobOpen ? defs.define(DefinedName::Kind::Variable, name, contents, type)
                   : LL_ERR_BAD_JOBHANDLE;
}

int QtEngine::LlDefineFieldExt(const QString &name, const QString &contents, int type)
{
    return jobOpen ? defs.define(DefinedName::Kind::Field, name, contents, type)
                   : LL_ERR_BAD_JOBHANDLE;
}

int QtEngine::LlDefineChartFieldExt(const QString &name, const QString &contents, int type)
{
    return jobOpen ? defs.define(DefinedName::Kind::ChartField, name, contents, type)
                   : LL_ERR_BAD_JOBHANDLE;
}

// Can be called before or during a run. Before it there is no builder, so the contents wait in
// pendingSums until LlPrintWithBoxStart() hands them over; during it the sum is set at once.
// Contents that are not a number count as 0.
int QtEngine::LlDefineSumVariable(const QString &name, const QString &contents)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (name.trimmed().isEmpty())
        return LL_ERR_PARAMETER;
    const db::Decimal value = parseNumber(contents).value_or(db::Decimal(0, 0));
    if (builder)
        builder->setSum(name, value);
    else
        pendingSums.insert(name, contents);
    return Ok;
}

// A start that fails on the job, the project type or the template returns before anything is
// changed, so the waiting sums are still there for the next attempt.
int QtEngine::LlPrintWithBoxStart(int projectType, const QString &file, int flags, int boxType,
                                  QWidget *parent, const QString &boxTitle)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (builder)
        return LL_ERR_ALREADY_PRINTING;
    if (projectType != LabelProject && projectType != ListProject)
        return LL_ERR_PARAMETER;
    Loaded loaded = loadTemplate(file, projectType, defs, boxTitle);
    if (loaded.code != Ok)
        return loaded.code;
    // The names must be read before the next statement, which moves the template into the builder.
    usedNames = loaded.tpl->names();
    builder = std::make_unique<PageBuilder>(std::move(*loaded.tpl),
                                            lookupOf(defs, DefinedName::Kind::Variable),
                                            lookupOf(defs, DefinedName::Kind::Field));
    for (auto it = pendingSums.constBegin(); it != pendingSums.constEnd(); ++it)
        builder->setSum(it.key(), parseNumber(it.value()).value_or(db::Decimal(0, 0)));
    pendingSums.clear();
    projectFile = file;
    title = boxTitle;
    parentWindow = parent;
    cancelled = false;
    // Opened after the template has been accepted, so a failed load shows no progress window. The
    // pointer may be empty; its users test it.
    progress = PrintDialogs().openProgress(boxTitle, parent);
    return Ok;
}

// Needs an open job but no run, so options can be set before the start, and they survive the end
// of a run. Copies are kept in their own member and never fall below 1: a value of 0 is stored as
// 1.
int QtEngine::LlPrintSetOption(int option, int value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (option == PrintOptionCopies) {
        copies = std::max(1, value);
        return Ok;
    }
    printOptions.insert(option, value);
    return Ok;
}

// A destination that was never set counts as the preview, other unset options as 0. Error codes
// come back through the same return value.
int QtEngine::LlPrintGetOption(int option)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (option == PrintOptionDestination)
        return printOptions.value(option, DestinationPreview);
    if (option == PrintOptionCopies)
        return copies;
    return printOptions.value(option, 0);
}

// Replaces characters Windows forbids in file names, and control characters, by "_": the title
// "Liste 3/4" gives "Liste 3_4.pdf" in the documents folder, or in the home folder if the system
// names none.
QString QtEngine::defaultPdfName() const
{
    QString name = title.isEmpty() ? QStringLiteral("Udskrift") : title;
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : name)
        if (unsafe.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder)
        .filePath(name + QStringLiteral(".pdf"));
}

// The dialog edits a copy filled with the current choices, and these are stored only after an Ok.
// On every other result the old destination, printer, file and number of copies stay.
int QtEngine::LlPrintOptionsDialog(QWidget *parent, const QString &dialogTitle)
{
    if (const int state = runState(); state != Ok)
        return state;
    printing::PrintOptions chosen;
    chosen.destination = LlPrintGetOption(PrintOptionDestination);
    chosen.printerName = printerName;
    chosen.fileName = pdfFileName.isEmpty() ? defaultPdfName() : pdfFileName;
    chosen.copies = copies;
    const int result = PrintDialogs().printOptions(chosen, dialogTitle, parent);
    if (result != Ok)
        return Cancelled;
    printOptions.insert(PrintOptionDestination, chosen.destination);
    printerName = chosen.printerName;
    pdfFileName = chosen.fileName;
    copies = std::max(1, chosen.copies);
    return Ok;
}

// Tests the job before the builder, so a call without a job reports the bad handle and not the
// missing run.
int QtEngine::runState() const
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (!builder)
        return LL_ERR_NOT_YET_PRINTING;
    return Ok;
}

int QtEngine::LlPrint()
{
    if (const int state = runState(); state != Ok)
        return state;
    // Stores the progress window's cancel in `cancelled`, which keeps the run cancelled from here
    // on. LlPrintFields() and LlPrintFieldsEnd() do the same.
    if (cancelled || (progress && progress->cancelled())) {
        cancelled = true;
        return Cancelled;
    }
    // The file is asked for before the first page, so that a cancel leaves nothing printed.
    if (exporting() && resolveExportFile() != Ok)
        return Cancelled;
    return builder->print();
}

int QtEngine::LlPrintFields()
{
    if (const int state = runState(); state != Ok)
        return state;
    if (cancelled || (progress && progress->cancelled())) {
        cancelled = true;
        return Cancelled;
    }
    return builder->printFields();
}

int QtEngine::LlPrintFieldsEnd()
{
    if (const int state = runState(); state != Ok)
        return state;
    if (cancelled || (progress && progress->cancelled())) {
        cancelled = true;
        return Cancelled;
    }
    const int result = builder->printFieldsEnd();
    // With tables registered through LlDbAddTable(), a finished table followed by another bound
    // one gives LL_WRN_TABLECHANGE: the caller asks LlPrintDbGetCurrentTable() which table is next
    // and prints its rows. A LL_WRN_REPEAT_DATA from the builder passes through unchanged and
    // wants a new page first.
    if (result == Ok && !dbTables.isEmpty() && !builder->currentDataTable().isEmpty())
        return LL_WRN_TABLECHANGE;
    return result;
}

int QtEngine::LlPrintGetItemsPerPage()
{
    if (const int state = runState(); state != Ok)
        return state;
    return builder->itemsPerPage();
}

int QtEngine::LlPrintResetProjectState()
{
    if (const int state = runState(); state != Ok)
        return state;
    builder->resetProjectState();
    return Ok;
}

int QtEngine::LlPrintResetObjectStates()
{
    if (const int state = runState(); state != Ok)
        return state;
    builder->resetObjectStates();
    return Ok;
}

// Also serves as a cancel check between rows, since it returns Cancelled once the user has stopped
// the run. Percentages outside 0 to 100 are pulled in: 130 is shown as 100.
int QtEngine::LlPrintSetBoxText(const QString &text, int percent)
{
    if (const int state = runState(); state != Ok)
        return state;
    if (progress) {
        progress->setText(text, std::clamp(percent, 0, 100));
        if (progress->cancelled())
            cancelled = true;
    }
    return cancelled ? Cancelled : Ok;
}

int QtEngine::LlPrintEnableObject(const QString &name, bool enabled)
{
    if (const int state = runState(); state != Ok)
        return state;
    return builder->enableObject(name, enabled);
}

// Lists have no label positions, so they get Ok without a dialog. The offset reaches the builder
// only when the user confirms it.
int QtEngine::LlPrintSelectOffsetEx(QWidget *parent)
{
    if (const int state = runState(); state != Ok)
        return state;
    if (builder->templ().projectType != LabelProject)
        return Ok;
    printing::LabelSheet sheet;
    sheet.rows = builder->templ().labels.rows;
    sheet.columns = builder->templ().labels.columns;
    int offset = 0;
    const int result = PrintDialogs().chooseLabelOffset(sheet, offset, parent);
    if (result != Ok)
        return Cancelled;
    builder->setFirstLabelOffset(offset);
    return Ok;
}

// Answered from the names collected from the template at the start of the run, as is the field
// query below.
int QtEngine::LlPrintIsVariableUsed(const QString &name)
{
    if (const int state = runState(); state != Ok)
        return state;
    return usedNameResult(name, usedNames);
}

int QtEngine::LlPrintIsFieldUsed(const QString &name)
{
    if (const int state = runState(); state != Ok)
        return state;
    return usedNameResult(name, usedNames);
}

// `contents` is left untouched when the template has no such variable.
int QtEngine::LlGetUserVariableContents(const QString &name, QString &contents)
{
    if (const int state = runState(); state != Ok)
        return state;
    const auto value = builder->userVariable(name);
    if (!value)
        return LL_ERR_UNKNOWNVARIABLE;
    contents = *value;
    return Ok;
}

// Names are stored trimmed and in lower case, the form in which resolveExportFile() looks them up.
// The values outlast a run and are dropped by LlJobClose().
int QtEngine::LlXSetParameter(const QString &name, const QString &value)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (name.trimmed().isEmpty())
        return LL_ERR_PARAMETER;
    xParameters.insert(name.trimmed().toLower(), value);
    return Ok;
}

int QtEngine::LlPrintSetOptionString(int option, const QString &value)
{
    if (const int state = runState(); state != Ok)
        return state;
    // A new target forgets the file chosen so far, so the next print call settles it again. Since
    // endRun() clears the target, an export has to be switched on within each run. Other options
    // are accepted without effect.
    if (option == PrintOptionStringExport) {
        exportTarget = value.trimmed();
        exportFile.clear();
    }
    return Ok;
}

bool QtEngine::exporting() const
{
    return exportTarget.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0;
}

// Settles the PDF file once a run: a name already found is kept, so the call in front of every
// page asks at most one time. The name comes from the export parameter or else from the title.
int QtEngine::resolveExportFile()
{
    if (!exportFile.isEmpty())
        return Ok;
    QString name = xParameters.value(QString::fromLatin1(ExportParameterFile).toLower()).trimmed();
    if (name.isEmpty())
        name = QFileInfo(defaultPdfName()).fileName();
    // Only the value "1" suppresses the dialog; the proposed name is then used as it stands.
    const bool quiet =
        xParameters.value(QString::fromLatin1(ExportParameterQuiet).toLower()).trimmed() ==
        QLatin1String("1");
    const QString folder =
        !exportFolder.isEmpty() ? exportFolder : shell::FileDialogFolder(QString());
    // An absolute name keeps its own folder, a bare one goes into the folder used last:
    // "liste.pdf" with the folder "D:/ud" gives "D:/ud/liste.pdf".
    const QString proposed = QFileInfo(name).isAbsolute() ? name : QDir(folder).filePath(name);
    if (quiet) {
        exportFile = proposed;
        return Ok;
    }
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Gem som PDF");
    request.filter = QStringLiteral("PDF-filer|*.pdf");
    request.fileName = proposed;
    request.defaultExt = QStringLiteral("pdf");
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice || choice->fileName.trimmed().isEmpty()) {
        // Cancelling the file dialog cancels the whole run, so the following print calls stop and
        // LlPrintEnd() writes nothing.
        cancelled = true;
        return Cancelled;
    }
    exportFile = choice->fileName;
    // Outlives the run, so that the next export of the same job proposes the same folder.
    exportFolder = QFileInfo(exportFile).absolutePath();
    shell::RememberFileDialogFolder(exportFile);
    return Ok;
}

// Clears what belongs to one run. Destination, printer, file name, copies and the kept preview
// stay, and LlPrintEnd() still reads them after this call.
void QtEngine::endRun()
{
    builder.reset();
    progress.reset();
    usedNames.clear();
    cancelled = false;
    exportTarget.clear();
    exportFile.clear();
}

// Finishes the document, closes the run and only then delivers the pages, so the run is over
// whether the output succeeds, fails or was cancelled. A PDF export takes precedence over the
// chosen destination.
int QtEngine::LlPrintEnd(int flags)
{
    if (const int state = runState(); state != Ok)
        return state;
    Document document = builder->finish();
    // Read before endRun(), which resets the flag and closes the progress window.
    bool wasCancelled = cancelled || (progress && progress->cancelled());
    const bool toPdf = exporting();
    // A run that printed no page exports no file.
    if (toPdf && !wasCancelled && document.pageCount() > 0 && resolveExportFile() != Ok)
        wasCancelled = true;
    // Copied because endRun() empties exportFile, while the delivery below still needs all three.
    const QString runFile = projectFile, runTitle = title, exportTo = exportFile;
    endRun();
    if (wasCancelled)
        return Cancelled;
    QString error;
    if (toPdf) {
        if (document.pageCount() == 0)
            return Ok;
        if (!document.writePdf(exportTo, runTitle, &error)) {
            Dialogs().error(error);
            return LL_ERR_PRINTING;
        }
        return Ok;
    }
    switch (LlPrintGetOption(PrintOptionDestination)) {
    case DestinationPreview:
        // Replaces the preview of an earlier run; the engine holds one at a time. It stays in
        // memory until it is deleted, replaced or the job closes.
        preview = Preview{runFile, runTitle, std::move(document)};
        return Ok;
    case DestinationFile:
        if (pdfFileName.isEmpty()) {
            Dialogs().error(
                QStringLiteral("Der er ikke valgt en fil, som udskriften kan gemmes i."));
            return LL_ERR_NODESTINATION;
        }
        if (!document.writePdf(pdfFileName, runTitle, &error)) {
            Dialogs().error(error);
            return LL_ERR_PRINTING;
        }
        return Ok;
    case DestinationPrinter: {
        QPrinter printer(QPrinter::HighResolution);
        if (!printerName.isEmpty())
            printer.setPrinterName(printerName);
        // Checked before printing so that a missing printer is reported with its own code. An
        // empty printerName leaves QPrinter on the system's default printer.
        if (!printer.isValid() || QPrinterInfo::availablePrinterNames().isEmpty()) {
            Dialogs().error(QStringLiteral("Der er ingen printer at udskrive på."));
            return LL_ERR_NO_PRINTER;
        }
        printer.setCopyCount(copies);
        printer.setDocName(runTitle);
        if (!document.print(printer, &error)) {
            Dialogs().error(error);
            return LL_ERR_PRINTING;
        }
        return Ok;
    }
    default:
        return LL_ERR_NODESTINATION;
    }
}

// Shows the kept preview if it was made from this template file; the paths are compared in cleaned
// absolute form.
int QtEngine::LlPreviewDisplay(const QString &file, const QString &path, QWidget *parent)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (!preview || cleanPath(preview->projectFile) != cleanPath(file))
        return LL_ERR_NO_PREVIEWFILES;
    printing::PreviewRequest request;
    request.title = preview->title;
    // Points into `preview`, which therefore must not be deleted or replaced while the preview is
    // being shown.
    request.document = &preview->document;
    request.pageCount = preview->document.pageCount();
    request.parent = parent;
    PrintDialogs().showPreview(request);
    return Ok;
}

// Asking to delete a preview that does not exist, or one made from another file, is still Ok.
int QtEngine::LlPreviewDeleteFiles(const QString &file, const QString &path)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (preview && cleanPath(preview->projectFile) == cleanPath(file))
        preview.reset();
    return Ok;
}

const Document *QtEngine::previewDocument() const
{
    return preview ? &preview->document : nullptr;
}

int QtEngine::LlDbAddTable(const QString &name, const QString &displayName)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // An empty name is the request to start the table list over, not an error.
    if (name.isEmpty()) {
        dbTables.clear();
        return Ok;
    }
    return dbTables.addTable(name);
}

int QtEngine::LlDbAddTableRelation(const QString &childTable, const QString &parentTable,
                                   const QString &relationId, const QString &displayName)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    return dbTables.addRelation(childTable, parentTable, relationId);
}

int QtEngine::LlDbSetMasterTable(const QString &name)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    return dbTables.setMaster(name);
}

// Counts the tables the running template is bound to, not those registered with LlDbAddTable().
// Error codes share the return value.
int QtEngine::LlPrintDbGetRootTableCount()
{
    if (const int state = runState(); state != Ok)
        return state;
    return static_cast<int>(builder->boundTables().size());
}

// Returns Ok with an empty name when no bound table takes rows any more.
int QtEngine::LlPrintDbGetCurrentTable(QString &tableName, bool completePath)
{
    if (const int state = runState(); state != Ok)
        return state;
    tableName = builder->currentDataTable();
    return Ok;
}

int QtEngine::LlDesignerProhibitAction(int action)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (!prohibited.contains(action))
        prohibited.push_back(action);
    return Ok;
}

void QtEngine::setSaveNotification(SaveNotification notification)
{
    saveNotification = std::move(notification);
}

// Opens the designer with the template's text and two callbacks, one that draws a sample page and
// one that saves. Refused during a run.
int QtEngine::LlDefineLayout(QWidget *parent, const QString &designTitle, int projectType,
                             const QString &file)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    if (builder)
        return LL_ERR_ALREADY_PRINTING;
    if (projectType != LabelProject && projectType != ListProject)
        return LL_ERR_PARAMETER;
    QByteArray text;
    QFile f(file);
    // A file that is missing, unreadable or blank opens with the default template, so a new
    // template can be designed under a name that does not exist yet; loadTemplate() refuses the
    // first two.
    if (f.open(QIODevice::ReadOnly))
        text = f.readAll();
    if (text.trimmed().isEmpty())
        text = defaultTemplate(projectType, defs.names(DefinedName::Kind::Variable),
                               defs.names(DefinedName::Kind::Field));

    printing::DesignRequest request;
    request.title = designTitle;
    request.projectType = projectType;
    request.fileName = file;
    request.text = QString::fromUtf8(text);
    request.names = defs.all();
    request.prohibitedActions = prohibited;
    request.parent = parent;
    // Works on the designer's unsaved text. A template that fails to parse or is of the other kind
    // gives a null image with the reason in `error`. Like the save callback it holds `this`, so it
    // may be called only while the engine exists.
    request.renderPreview = [this, projectType](const QString &source, QString *error) -> QImage {
        try {
            const Template t = Template::parse(source.toUtf8());
            if (t.projectType != projectType) {
                if (error)
                    *error =
                        QStringLiteral("Skabelonen er af den forkerte slags til denne udskrift.");
                return {};
            }
            const Document d = PageBuilder::sample(t, lookupOf(defs, DefinedName::Kind::Variable),
                                                   lookupOf(defs, DefinedName::Kind::Field));
            return d.renderPage(0, 72);
        } catch (const TemplateError &e) {
            if (error)
                *error = e.message();
            return {};
        }
    };
    // Parses the text before the file is opened, so a template with errors or of the wrong kind
    // leaves the saved one as it was.
    request.save = [this, projectType, file](const QString &source, QString *error) {
        try {
            const Template t = Template::parse(source.toUtf8());
            if (t.projectType != projectType) {
                if (error)
                    *error =
                        QStringLiteral("Skabelonen er af den forkerte slags til denne udskrift.");
                return false;
            }
        } catch (const TemplateError &e) {
            if (error)
                *error = e.message();
            return false;
        }
        // QSaveFile writes to a temporary file and replaces the target in commit(); if a step
        // fails, the old template remains.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(source.toUtf8()) < 0 || !out.commit()) {
            if (error)
                *error = QStringLiteral("Skabelonfilen \"%1\" kan ikke gemmes: %2")
                             .arg(file, out.errorString());
            return false;
        }
        // What the printout does with the saved file (storing it) may fail; the designer
        // then reports the save as failed instead of the exception leaving the window.
        if (saveNotification) {
            // The new template is already on disk here, so a failure reported from this point
            // concerns the storing and not the file.
            try {
                saveNotification(file);
            } catch (const std::exception &e) {
                if (error)
                    *error = QString::fromUtf8(e.what());
                return false;
            }
        }
        return true;
    };
    return PrintDialogs().design(request);
}

// Writes a small JPEG of the template's first sample page under the name sketchFileName() gives.
int QtEngine::LlCreateSketch(int projectType, const QString &file)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    const Loaded loaded = loadTemplate(file, projectType, defs, QString());
    if (loaded.code != Ok)
        return loaded.code;
    const Document d = PageBuilder::sample(*loaded.tpl, lookupOf(defs, DefinedName::Kind::Variable),
                                           lookupOf(defs, DefinedName::Kind::Field));
    // At 36 dpi a page 8 inches wide becomes 288 pixels. JPEG has no transparency, hence the
    // conversion to an opaque format.
    const QImage image = d.renderPage(0, 36).convertToFormat(QImage::Format_RGB32);
    QSaveFile out(sketchFileName(file, projectType));
    if (!out.open(QIODevice::WriteOnly))
        return LL_ERR_CANNOTCREATETEMPFILE;
    QImageWriter writer(&out, "jpg");
    writer.setQuality(85);
    // commit() is reached only after the image was written completely, so a failure leaves an
    // earlier sketch in place.
    if (!writer.write(image) || !out.commit())
        return LL_ERR_CANNOTCREATETEMPFILE;
    return Ok;
}

int QtEngine::LlSelectFileDlgTitleEx(QWidget *parent, const QString &dialogTitle, int projectType,
                                     QString &fileName)
{
    if (!jobOpen)
        return LL_ERR_BAD_JOBHANDLE;
    // The dialog works on a copy; `fileName` changes only after a confirmed choice of acceptable
    // length. A path of 1023 characters still passes, one of 1024 is refused.
    QString chosen = fileName;
    if (PrintDialogs().selectProjectFile(dialogTitle, projectType, chosen, parent) != Ok)
        return Cancelled;
    if (chosen.size() > 1023)
        return LL_ERR_PARAMETER;
    fileName = chosen;
    return Ok;
}

} // namespace report
