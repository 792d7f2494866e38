#include "economy/printouts/uvo_print_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/library/skole_udskrift.h"

#include <optional>

QString UvoPrintProgressText(int Position, int Count)
{
    return QStringLiteral("Udskriver(%1/%2) ").arg(Position).arg(Count);
}

TUvoDataSetPositionHold::TUvoDataSetPositionHold(db::DataSet *DataSet)
    : dataSet(DataSet)
    , recNo(DataSet ? DataSet->recNo() : -1)
    , blocker(DataSet)
{}

TUvoDataSetPositionHold::~TUvoDataSetPositionHold()
{
    if (dataSet && dataSet->active() && recNo >= 0 && recNo < dataSet->recordCount())
        dataSet->setRecNo(recNo);
}

void UvoDesign(QWidget *ParentHandle, int UdskriftId, const TLLDefiner &DefineSampleVariables,
               const TLLDefiner &DefineSampleFields)
{
    TDesignUdskriftController controller(printing::PrintParent(ParentHandle), UdskriftId);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    if (DefineSampleVariables)
        DefineSampleVariables(LL);
    LL.LlDefineFieldStart();
    if (DefineSampleFields)
        DefineSampleFields(LL);
    if (controller.ChooseTemplate())
        controller.Design();
}

TUvoPrintJob::TUvoPrintJob(report::Engine &LL, TUdskriftController &Controller)
    : job(LL)
    , controller(Controller)
{}

TUvoPrintJob::~TUvoPrintJob() = default;

db::DataSet &TUvoPrintJob::NewDataSet(db::Database &Database, db::Transaction &Transaction)
{
    dataSets.push_back(std::make_unique<db::DataSet>(&Database, &Transaction));
    return *dataSets.back();
}

int TUvoPrintJob::answer(int result)
{
    if (result == report::Cancelled)
        cancelled = true;
    return result;
}

int TUvoPrintJob::BeginDocument(const TLLDefiner &HeadVariables)
{
    if (HeadVariables)
        HeadVariables(job);
    documentOpen = true;
    return answer(job.LlPrint());
}

int TUvoPrintJob::PrintRow(const TLLDefiner &Fields)
{
    if (Fields)
        Fields(job);
    return answer(printing::PrintRecord(job));
}

void TUvoPrintJob::PrintRows(db::DataSet &Rows, const TLLRowDefiner &Fields, bool ShowProgress)
{
    const int count = Rows.recordCount();
    int position = 0;
    for (Rows.first(); !Rows.eof() && !cancelled; Rows.next()) {
        if (ShowProgress)
            Progress(++position, count);
        if (cancelled)
            break;
        PrintRow([&](report::Engine &LL) {
            if (Fields)
                Fields(LL, Rows);
        });
    }
}

void TUvoPrintJob::EndDocument()
{
    answer(printing::PrintFieldsEnd(job));
    job.LlPrintResetObjectStates();
    job.LlPrintResetProjectState();
    documentOpen = false;
}

void TUvoPrintJob::Progress(int Position, int Count)
{
    answer(job.LlPrintSetBoxText(UvoPrintProgressText(Position, Count),
                                 printing::ProgressPercent(Position, Count)));
}

void TUvoPrintJob::Finish()
{
    if (stopped)
        return;
    // A list's table end prints its footer (totals, counts); the repeat gives it a page of its
    // own when the last page is full.
    if (documentOpen && !cancelled) {
        answer(printing::PrintFieldsEnd(job));
        documentOpen = false;
    }
    job.LlPrintEnd(0);
    if (!cancelled)
        controller.FinishPrint();
}

bool UvoPrint(const TUvoPrintRequest &Request,
              const std::function<void(TUvoPrintJob &Job)> &PrintData)
{
    // The window's position is taken before anything can move it and given back last.
    TUvoDataSetPositionHold position(Request.WindowDataSet);
    TUdskriftController controller(printing::PrintParent(Request.ParentHandle), Request.UdskriftId);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    if (Request.DefineSampleVariables)
        Request.DefineSampleVariables(LL);
    LL.LlDefineFieldStart();
    if (Request.DefineSampleFields)
        Request.DefineSampleFields(LL);
    if (!controller.ChooseTemplate() || !controller.StartPrint(Request.ShowOptions))
        return false;

    std::optional<TPostalCatalogueHold> postal;
    if (Request.UsePostalCatalogue)
        postal.emplace();
    TUvoPrintJob job(LL, controller);
    if (PrintData)
        PrintData(job);
    job.Finish();
    return !job.Cancelled() && !job.Stopped();
}
