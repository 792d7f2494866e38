/*
 * Runs a list printout or its designer and turns the engine's failure codes into exceptions with a
 * readable text. Print and Design follow the same path: make a controller, borrow its job, define
 * the names, let the user choose a template. Print then starts the job and leaves the pages to the
 * subclass's PrintData before EndPrint closes it. Job points into the controller, so both are
 * valid only during a run and endRun clears them together, also after a failure.
 */
#include "printing/base/standard_udskrift.h"

#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"

#include <QHash>

namespace printing {

// The message is stored as UTF-8, which is how Print reads it back when it builds its own message.
EngineError::EngineError(int code, const QString &message)
    : std::runtime_error(message.toStdString())
    , errorCode(code)
{}

} // namespace printing

namespace {

struct CodeText
{
    int code;
    const char *text; // UTF-8
};

// The engine's own names for its codes, as its reference gives them (spelling included).
const CodeText kCodeTexts[] = {
    {-998, "LL_WRN_REPEAT_DATA (-998)\tThis is just a hint: present data record did not fit onto "
           "the page. This return value is required to remind the programmer that he can, for "
           "example, bring the number of pages up to date. The record pointer may not be moved."},
    {-104, "LL_ERR_EXCEPTION (-104)\tAn exception occurred inside the report engine; the action "
           "was cancelled."},
    {-103, "LL_ERR_WIN32ONLY (-103)\tThis function is only available in the 32-bit version."},
    {-102, "LL_ERR_NO_MEMORY (-102)\tNot enough memory for the action."},
    {-101, "LL_ERR_NO_LANG_DLL (-101)\tThe language module that was asked for was not found."},
    {-100, "LL_ERR_BAD_DLLS (-100)\tThe engine's modules are not of the version it needs."},
    {-47, "LL_ERR_NODESTINATION(-47)\tLlPrintOptionsDialog(): No valid print destination has "
          "been chosen."},
    {-46, "LL_ERR_CANNOTCREATETEMPFILE(-46)\tA temporary file could not be created."},
    {-45, "LL_ERR_BADCODEPAGE (-45)\tThe code page is not valid."},
    {-44, "LL_ERR_BUFFERTOOSMALL(-44)\tThe buffer passed is too small for the data."},
    {-43, "LL_ERR_NOTFINISHED(-43)\tThe action has not finished yet."},
    {-42, "LL_ERR_NOTINHOSTPRINTERMODE (-42) \tThis function can only be called in host printer "
          "mode."},
    {-41, "LL_ERR_NOVALIDPAGES (-41)\tThe preview file holds no valid pages."},
    {-40, "LL_ERR_RESERVED (-40)\tThis function is reserved and not available."},
    {-39, "LL_ERR_NOPRINTERCFG (-39)\tNo printer configuration file was found for the project."},
    {-38, "LL_ERR_NOPRINTERCFG (-38)\tThe printer configuration file of the project could not be "
          "read."},
    {-37, "LL_ERR_UNKNOWNSORTORDER (-37)\tThe sort order asked for is not known."},
    {-36, "LL_ERR_UNKNOWNFIELD (-36)\tThe field named is not known."},
    {-35, "LL_ERR_UNKNOWNVARIABLE (-35)\tThe variable named is not known."},
    {-34, "LL_ERR_ONLYWITHONETABLE (-34)\tThis function is only allowed in a project with a "
          "single table."},
    {-33, "LL_ERR_CFGBADMODE (-33)\tThe project file was made in another expression mode and "
          "cannot be loaded in this one."},
    {-32, "LL_ERR_BAD_MODE (-32)\tThe function may not be called in this mode."},
    {-31, "LL_ERR_UNKNOWN (-31)\tAn unknown error occurred."},
    {-30, "LL_ERR_TEXTOBJECT (-30)\tA text object of the project could not be printed."},
    {-29, "LL_ERR_NO_OBJECT (-29)\tThe project holds no objects."},
    {-28, "LL_ERR_NO_TABLEOBJECT (-28)\tLlPrintFields(): The project holds no table object."},
    {-27, "LL_ERR_UNKNOWNOBJECT (-27)\tLlPrintEnableObject(): The object named is not in the "
          "project."},
    {-25, "LL_ERR_BADOBJNAME (-25)\tLlPrintEnableObject(): The object name is not valid; it "
          "must begin with ':'."},
    {-24, "LL_ERR_LL_ERR_CFGBADFILE (-24)\tLlPrintStart(), LlPrintWithBoxStart():Project file "
          "has the wrong format or is defective."},
    {-23, "Enten er der valgt en forkert udskrift eller også er der en fejl i udskriftsdesignet. "
          "Åben den op i udskriftsdesigneren for at rette."},
    {-22, "LL_ERR_CFGNOTFOUND (-22)\tLlPrintStart(), LlPrintWithBoxStart():Project file not "
          "found."},
    {-20, "LL_ERR_BAD_EXPRMODE (-20)\tThe expression mode is not valid."},
    {-19, "LL_ERR_BAD_EXPRESSION (-19)\tAn expression could not be evaluated."},
    {-18, "LL_ERR_PARAMETER (-18)\tA parameter is not valid."},
    {-17, "LL_ERR_NO_PREVIEWFILES (-17)\tNo preview files were found."},
    {-16, "LL_ERR_NO_PREVIEWMODE (-16)\tThe job does not print to the preview."},
    {-15, "LL_ERR_BAD_PRINTER (-15)\tThe printer could not be opened."},
    {-14, "LL_ERR_NEEDS_VB (-14)\tThis function needs the Visual Basic variant of the engine."},
    {-13, "LL_ERR_ONLY_ONE_JOB (-13)\tOnly one job may be open at a time."},
    {-12, "LL_ERR_PRINTING (-12)\tAn error occurred while printing."},
    {-11, "LL_ERR_NO_PRINTER (-11)\tNo printer is available."},
    {-10, "LL_ERR_NO_PROJECT (-10)\tNo project file is loaded."},
    {-7, "LL_ERR_NOT_YET_PRINTING (-7)\tThe print job has not been started."},
    {-6, "LL_ERR_ALREADY_PRINTING (-6)\tA print job is already running."},
    {-5, "LL_ERR_NO_BOX (-5)\tThe function needs the progress box, which the print was started "
         "without."},
    {-4, "LL_ERR_PRINTING_JOB (-4)\tThe function may not be called while the job prints or "
         "designs."},
    {-3, "LL_ERR_BAD_OBJECTTYPE (-3) \tThe project type is not valid."},
    {-2, "LL_ERR_TASK_ACTIVE (-2)\tThe designer or a print of this task is already running."},
    {-1, "LL_ERR_BAD_JOBHANDLE (-1)\tThe job handle is not valid."},
};

} // namespace

// Accepts only 0 and -99, so a positive number is an error here too: 1 raises "UNKOWN ERROR(1)".
// Pass it result codes only, never a count or an option's value. The repeat answer -998 also
// raises, so a caller that repeats has to handle it before checking.
void CheckLLResult(int code)
{
    if (code == 0 || code == -99)
        return;
    for (const CodeText &row : kCodeTexts)
        if (row.code == code)
            throw printing::EngineError(code, QString::fromUtf8(row.text));
    // Reached by codes the table lacks; -26, for example, gives "UNKOWN ERROR(-26)". The number
    // stays available through code().
    throw printing::EngineError(code, QStringLiteral("UNKOWN ERROR(%1)").arg(code));
}

TStandardUdskrift::TStandardUdskrift(QWidget *parentHandle, int udskriftId)
    : UdskriftId(udskriftId)
    , ParentHandle(parentHandle)
{
    ProjectType = 2;
}

TStandardUdskrift::~TStandardUdskrift() = default;

// Destroying the controller ends the life of the job it owns, so the borrowed pointer is cleared
// as well. It may be called when no controller was made, as when Design fails early.
void TStandardUdskrift::endRun()
{
    Controller.reset();
    Job = nullptr;
}

// Runs before the template is chosen, both for a print and for the designer, so the names are
// already defined by then. Each kind is opened with its Start call before the subclass adds to it;
// fields are defined only for project type 2.
void TStandardUdskrift::DefineData()
{
    Job->LlDefineVariableStart();
    DefineVariables();
    if (ProjectType == 2) {
        Job->LlDefineFieldStart();
        DefineFields();
    }
}

// An exception from here leaves DefineData, so the run ends before the user is asked for a
// template.
void TStandardUdskrift::DefineVariable(const QString &name, const QString &value, int type)
{
    CheckLLResult(Job->LlDefineVariableExt(name, value, type));
}

void TStandardUdskrift::DefineField(const QString &name, const QString &value, int type)
{
    Job->LlDefineFieldExt(name, value, type);
}

// 5 March 2024 becomes "20240305". An invalid date and 30 December 1899 both become an empty
// string, while the day after that is an ordinary date, "18991231".
QString TStandardUdskrift::DateText(const QDate &date)
{
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return {};
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// On return the result is 0 or -99, since any other code has raised. The destination is written
// only after the options dialog was accepted, so a caller must look at the result before using it.
void TStandardUdskrift::SelectFileAndStart(quint8 projectType, const QString &title,
                                           int &destination, int &result)
{
    // The dialog works on a copy, so a cancel or an error leaves ProjectFile as it was.
    QString file = ProjectFile;
    result = Job->LlSelectFileDlgTitleEx(ParentHandle.data(), title, projectType, file);
    CheckLLResult(result);
    if (result == -99)
        return;
    ProjectFile = file;
    result =
        Job->LlPrintWithBoxStart(projectType, ProjectFile, 0x800, 2, ParentHandle.data(), title);
    CheckLLResult(result);
    if (result == -99)
        return;
    result = Job->LlPrintOptionsDialog(ParentHandle.data(), QString());
    CheckLLResult(result);
    if (result == -99)
        return;
    // The destination is a number, not a result code; the option's answer is.
    destination = Job->LlPrintGetOption(13);
    // Overwrites the result of the dialog, so what the caller gets is the answer of this last
    // step.
    result = Job->LlSetOption(10, 1);
    CheckLLResult(result);
}

// Both calls need the job and the controller alive, so an override must do its closing work here
// and not after the run.
void TStandardUdskrift::EndPrint()
{
    Job->LlPrintEnd(0);
    Controller->FinishPrint();
}

void TStandardUdskrift::Print()
{
    // Made before the try block because the handler below reads the controller's name for its
    // message.
    Controller = std::make_unique<TUdskriftController>(ParentHandle.data(), UdskriftId);
    Job = Controller->Job.get();
    try {
        DefineData();
        // A false from either call skips the printing without an error, and the run is closed as
        // usual. StartPrint is not called when no template was chosen.
        if (Controller->ChooseTemplate() && Controller->StartPrint(true)) {
            PrintData();
            EndPrint();
        }
    } catch (const std::exception &e) {
        // Only SelectFileAndStart chooses a file; a run through the controller names the
        // printout instead, so the message never says "Udskriften:  fejlede".
        const QString name = ProjectFile.isEmpty() ? Controller->Navn : ProjectFile;
        // The name was copied above because the controller that holds it is gone after this call.
        endRun();
        // Callers get a plain runtime_error, whatever was thrown: an engine error's code survives
        // only inside the text. A printout named X without a printer reads "Udskriften: X fejlede:
        // LL_ERR_NO_PRINTER (-11)" and so on.
        throw std::runtime_error((QStringLiteral("Udskriften: ") + name +
                                  QStringLiteral(" fejlede: ") + QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    endRun();
}

void TStandardUdskrift::Design()
{
    try {
        auto controller =
            std::make_unique<TDesignUdskriftController>(ParentHandle.data(), UdskriftId);
        // Controller is a pointer to the base class, so the derived object is kept by reference to
        // reach its Design. Moving the unique_ptr does not move the object, and the reference
        // stays valid until endRun.
        TDesignUdskriftController &design = *controller;
        Controller = std::move(controller);
        Job = Controller->Job.get();
        DefineData();
        if (Controller->ChooseTemplate())
            design.Design();
    } catch (...) {
        // Unlike in Print, the exception is passed on unchanged, without the printout's name.
        endRun();
        throw;
    }
    endRun();
}
