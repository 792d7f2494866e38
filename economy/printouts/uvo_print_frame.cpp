/*
 * Runs a design or a print from the choice of template to the end of the job. UvoPrint declares
 * the sample names, starts the engine and hands a TUvoPrintJob to the caller's function, which
 * begins documents and prints rows; Finish then closes what is still open. Cancelling is
 * remembered in one flag that stops the row loop and the final output. Cleanup rests on
 * destructors, so the order in which UvoPrint declares its locals matters.
 */
#include "economy/printouts/uvo_print_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/library/skole_udskrift.h"

#include <optional>
#include <QStringList>

QString UvoPrintProgressText(int Position, int Count)
{
    return QStringLiteral("Udskriver(%1/%2) ").arg(Position).arg(Count);
}

// The row number is read before signals are blocked, following the order of the members. Without a
// data set it is -1, which the destructor leaves alone.
TUvoDataSetPositionHold::TUvoDataSetPositionHold(db::DataSet *DataSet)
    : dataSet(DataSet)
    , recNo(DataSet ? DataSet->recNo() : -1)
    , blocker(DataSet)
{}

TUvoDataSetPositionHold::~TUvoDataSetPositionHold()
{
    // This runs before the members are destroyed, so signals are still blocked while the row is
    // put back. The QPointer is null if the data set has been deleted meanwhile, and a row number
    // past the end is dropped: row 7 is not restored when only 5 rows remain.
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

// Defined here because the header only forward-declares db::DataSet, and destroying the unique_ptr
// members needs the full type.
TUvoPrintJob::~TUvoPrintJob() = default;

db::DataSet &TUvoPrintJob::NewDataSet(db::Database &Database, db::Transaction &Transaction)
{
    // Held by pointer so that references already handed out stay valid when the vector grows. The
    // job owns the data set; callers must not delete it.
    dataSets.push_back(std::make_unique<db::DataSet>(&Database, &Transaction));
    return *dataSets.back();
}

db::DataSet &TUvoPrintJob::NewDataSetOf(const memtable::MemTable &Columns)
{
    QStringList columns;
    for (int i = 0; i < Columns.fieldCount(); ++i) {
        const memtable::FieldDef &f = Columns.fieldDef(i);
        // Text, and any type without a case below, becomes VARCHAR(1000).
        QString type = QStringLiteral("VARCHAR(1000)");
        switch (f.type) {
        case memtable::FieldType::Integer:
            type = QStringLiteral("BIGINT");
            break;
        case memtable::FieldType::Float:
        case memtable::FieldType::Decimal:
            type = QStringLiteral("NUMERIC(18,4)");
            break;
        case memtable::FieldType::Boolean:
            type = QStringLiteral("SMALLINT");
            break;
        case memtable::FieldType::Date:
            type = QStringLiteral("DATE");
            break;
        case memtable::FieldType::DateTime:
            type = QStringLiteral("TIMESTAMP");
            break;
        default:
            break;
        }
        // A typed NULL gives each column its type without a real table. The names stand unquoted,
        // so they must be usable as plain SQL identifiers.
        columns << QStringLiteral("CAST(NULL AS %1) AS %2").arg(type, f.name);
    }
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::DataSet &rows = NewDataSet(system.Database(), system.ReadTransaction());
    // RDB$DATABASE is Firebird's own one-row table; the false condition leaves the columns and no
    // rows.
    rows.setSelectSQL(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM RDB$DATABASE WHERE 1 = 0"));
    // Keeps the rows the caller appends in memory, as there is no table behind the query to write
    // them to.
    rows.setCachedUpdates(true);
    system.ReadTransaction().startIfNeeded();
    rows.open();
    return rows;
}

int TUvoPrintJob::answer(int result)
{
    // The flag is only ever set, so a later successful answer cannot undo a cancel.
    if (result == report::Cancelled)
        cancelled = true;
    return result;
}

int TUvoPrintJob::BeginDocument(const TLLDefiner &HeadVariables)
{
    if (HeadVariables)
        HeadVariables(job);
    // Tells Finish that a table end is still due unless EndDocument comes first.
    documentOpen = true;
    return answer(job.LlPrint());
}

int TUvoPrintJob::PrintRow(const TLLDefiner &Fields)
{
    // The fields must hold the row's values before PrintRecord, which prints what is currently
    // defined.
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
        // Progress can itself bring the cancel, after the loop condition was tested, so the row
        // must not go out any more.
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
    // The table end comes before the resets, so that the footer still prints with this document's
    // sums and page count.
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
    // A stopped print leaves before the table end, LlPrintEnd and FinishPrint.
    if (stopped)
        return;
    // A list's table end prints its footer (totals, counts); the repeat gives it a page of its
    // own when the last page is full.
    if (documentOpen && !cancelled) {
        answer(printing::PrintFieldsEnd(job));
        documentOpen = false;
    }
    // The job is ended after a cancel too; only the controller's finish is left out then.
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
    // The order counts: printing starts only once a template is chosen, and leaving here still
    // runs the destructors above.
    if (!controller.ChooseTemplate() || !controller.StartPrint(Request.ShowOptions))
        return false;

    // Outlives the if, so that the catalogue is held through PrintData and Finish; it stays empty
    // when not asked for.
    std::optional<TPostalCatalogueHold> postal;
    if (Request.UsePostalCatalogue)
        postal.emplace();
    // Declared after the controller, so the job and its data sets are destroyed first, while the
    // engine it refers to still exists.
    TUvoPrintJob job(LL, controller);
    if (PrintData)
        PrintData(job);
    // An exception from PrintData skips this, so nothing is finished or shown and only the
    // destructors run.
    job.Finish();
    // Asked after Finish, since the last table end can still bring a cancel.
    return !job.Cancelled() && !job.Stopped();
}
