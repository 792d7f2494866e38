#pragma once

// The frame every print and design procedure of the economy follows, so that none of them repeats
// the steps: the controller of the print kind, the names with samples, the template choice, the
// start, the pages and rows with the engine's repeat rules, the end and the preview; and whatever
// the frame made is freed however the run ends.

#include <functional>
#include <memory>
#include <QPointer>
#include <QSignalBlocker>
#include <QString>
#include <vector>

namespace memtable {
class MemTable;
}

class QWidget;
class TUdskriftController;
namespace db {
class DataSet;
class Database;
class Transaction;
} // namespace db
namespace report {
class Engine;
}

// Defines names on the job: the printout's variables or fields, with samples or real values.
using TLLDefiner = std::function<void(report::Engine &LL)>;
// Defines the fields of the current row of a data set.
using TLLRowDefiner = std::function<void(report::Engine &LL, const db::DataSet &Row)>;

// "Udskriver(n/count) ".
QString UvoPrintProgressText(int Position, int Count);

// Keeps a window's data set as it was while a print walks its rows: the window hears nothing of
// the walk, and the current row is back when the hold ends, also on failure.
class TUvoDataSetPositionHold
{
public:
    explicit TUvoDataSetPositionHold(db::DataSet *DataSet);
    ~TUvoDataSetPositionHold();
    TUvoDataSetPositionHold(const TUvoDataSetPositionHold &) = delete;
    TUvoDataSetPositionHold &operator=(const TUvoDataSetPositionHold &) = delete;

private:
    QPointer<db::DataSet> dataSet;
    int recNo = -1;
    QSignalBlocker blocker;
};

// The design procedure: the design controller of the kind, the variable list with the caller's
// sample variables, the field list with its sample fields, and the designer on the template the
// user chooses. Raises "Udskrift ikke fundet (%d)." for a kind without a template row.
void UvoDesign(QWidget *ParentHandle, int UdskriftId, const TLLDefiner &DefineSampleVariables,
               const TLLDefiner &DefineSampleFields);

struct TUvoPrintRequest
{
    // The calling window; the application window when none is given.
    QWidget *ParentHandle = nullptr;
    int UdskriftId = 0;
    // The names as in design, so that the chooser and the engine know every one.
    TLLDefiner DefineSampleVariables;
    TLLDefiner DefineSampleFields;
    bool ShowOptions = true;
    // The address blocks of the print read towns from the postal-code catalogue.
    bool UsePostalCatalogue = false;
    // The window's data set that the print walks, kept as it was.
    db::DataSet *WindowDataSet = nullptr;
};

// A started print, handed to the procedure's own part: it fetches its rows, defines the head
// variables of each document and hands over the rows.
class TUvoPrintJob
{
public:
    TUvoPrintJob(report::Engine &LL, TUdskriftController &Controller);
    ~TUvoPrintJob();
    TUvoPrintJob(const TUvoPrintJob &) = delete;
    TUvoPrintJob &operator=(const TUvoPrintJob &) = delete;

    report::Engine &LL() const { return job; }
    TUdskriftController &Controller() const { return controller; }

    // A data set that lives as long as the print.
    db::DataSet &NewDataSet(db::Database &Database, db::Transaction &Transaction);
    // An open, empty data set in memory with the table's columns, for a window's rows that the
    // field sets read as they read the database's; the caller appends the rows in its order.
    db::DataSet &NewDataSetOf(const memtable::MemTable &Columns);

    // Defines the head variables and prints the first page of a document; the engine's answer.
    int BeginDocument(const TLLDefiner &HeadVariables = {});
    // Defines one row's fields and hands it over, after a new page while the page is full, so
    // that a row is never skipped; the last answer.
    int PrintRow(const TLLDefiner &Fields);
    // Every row of the data set from the first, each with the progress text when asked. Stops
    // when the user cancels in the print box.
    void PrintRows(db::DataSet &Rows, const TLLRowDefiner &Fields, bool ShowProgress = false);
    // Ends one document of several in the job: the next begins on a new page with its own page
    // count and sums.
    void EndDocument();
    void Progress(int Position, int Count);

    // The user cancelled in the print box.
    bool Cancelled() const { return cancelled; }
    // Ends the print without output (the procedure found nothing it will print).
    void Stop() { stopped = true; }
    bool Stopped() const { return stopped; }

    // The table end of a document left open, the end of the job and the preview.
    void Finish();

private:
    int answer(int result);

    report::Engine &job;
    TUdskriftController &controller;
    std::vector<std::unique_ptr<db::DataSet>> dataSets;
    bool documentOpen = false;
    bool cancelled = false;
    bool stopped = false;
};

// The print procedure: the controller of the kind, the names with samples, the template choice
// and the start (false, nothing printed, when the user cancels either), then PrintData, then the
// end of the job and the preview; true when the print ran to its end. Raises "Udskrift ikke fundet
// (%d)." for a kind without a template row; a failure of PrintData ends the job without output and
// is raised again.
bool UvoPrint(const TUvoPrintRequest &Request,
              const std::function<void(TUvoPrintJob &Job)> &PrintData);
