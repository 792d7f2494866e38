/*
 * Drives a printout through one fixed order: make the controller, define names, choose a template,
 * start the job, fetch rows, print the items, close. Subclasses fill in the steps through virtual
 * methods. Job belongs to the controller, and endRun clears both on every way out.
 */
#include "printing/base/udskrift.h"

#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"

TUdskrift::TUdskrift(QWidget *parentHandle, quint8 projectType)
    : ParentHandle(parentHandle)
    , ProjectType(projectType)
{}

TUdskrift::~TUdskrift() = default;

void TUdskrift::DefineData()
{
    Job->LlDefineVariableStart();
    if (ProjectType == 2)
        Job->LlDefineFieldStart();
}

std::unique_ptr<TUdskriftController> TUdskrift::CreateController()
{
    return std::make_unique<TUdskriftController>(ParentHandle.data(), GetUdskriftId());
}

void TUdskrift::ShowProgress(int percent)
{
    Job->LlPrintSetBoxText(QStringLiteral("Udskriver ") + Title, percent);
}

// Only the answer 1 counts as used; any other answer, an error code included, reads as not used.
bool TUdskrift::IsUsed(const QString &name)
{
    return Job->LlPrintIsFieldUsed(name) == 1 || Job->LlPrintIsVariableUsed(name) == 1;
}

void TUdskrift::endRun()
{
    Controller.reset();
    Job = nullptr;
}

// The answer of NextVariables tells whether more items follow, not whether this one exists, so the
// current item is printed even on false. Three items answer true, true, false, and at least one is
// always printed.
void TUdskrift::runItems()
{
    bool more;
    do {
        if (Job->LlPrintGetItemsPerPage() == 1)
            Job->LlPrintResetProjectState();
        more = NextVariables();
        printing::PrintVariables(*Job);
        if (ProjectType == 2) {
            while (NextRecord())
                printing::PrintRecord(*Job);
            printing::PrintFieldsEnd(*Job);
        }
    } while (more);
}

void TUdskrift::Print()
{
    try {
        Controller = CreateController();
        Job = Controller->Job.get();
        DefineData();
        if (Controller->ChooseTemplate() && Controller->StartPrint(true)) {
            OpenData();
            ShowProgress(0);
            runItems();
            AfterPrint();
            ShowProgress(100);
            Job->LlPrintEnd(0);
            Controller->FinishPrint();
        }
    } catch (...) {
        // CloseData comes before endRun, so an override can still use Job.
        try {
            CloseData();
        } catch (...) {
            // The first error is the one the user needs to see.
        }
        endRun();
        throw;
    }
    // Here no earlier error exists, so one from CloseData reaches the caller after the clean-up.
    try {
        CloseData();
    } catch (...) {
        endRun();
        throw;
    }
    endRun();
}

void TUdskrift::Design()
{
    auto controller =
        std::make_unique<TDesignUdskriftController>(ParentHandle.data(), GetUdskriftId());
    TDesignUdskriftController &design = *controller;
    Controller = std::move(controller);
    Job = Controller->Job.get();
    // Designing needs only the names, so neither OpenData nor CloseData runs.
    try {
        DefineData();
        if (Controller->ChooseTemplate())
            design.Design();
    } catch (...) {
        endRun();
        throw;
    }
    endRun();
}
