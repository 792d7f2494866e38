#pragma once

// Imports a delimited text file into the database, one row per line, through an insert statement
// that the caller gives with one named parameter per receiver field. The user picks the file and
// maps the file's columns onto the receiver fields in the wizard; the caller may check or convert
// each value through OnValidateField. The component commits nothing: a run lands whole in the
// caller's transaction (minus the lines the validation rejected) or leaves nothing there.

#include <functional>
#include <memory>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

class TfrmvndCSVImport;
namespace db {
class Database;
class Transaction;
} // namespace db

struct TRecieverField
{
    QString DBFieldName; // the parameter of the insert statement
    QString DisplayName;
    QString Description;   // kept, not shown
    QString CsvFieldIndex; // a preset column from 1, or empty
};

// Called for every mapped field of every imported line with the receiver's parameter name, its
// display name, the value read (which the handler may replace), an empty error text (a text set
// rejects the line), the line's number in the file (the header is line 1) and the whole line.
using TOnValidateField = std::function<void(
    const QString &AFieldname, const QString &AFieldDisplay_name, QString &AFieldValue,
    QString &AErrorText, int ALineNo, const QString &AImportLine)>;

enum class TButtonLookAndFeel { Standard, Flat, UltraFlat };

class TvndCSVImport
{
public:
    TvndCSVImport();
    ~TvndCSVImport();
    TvndCSVImport(const TvndCSVImport &) = delete;
    TvndCSVImport &operator=(const TvndCSVImport &) = delete;

    QString ImportFilename; // replaced by the file dialog at Execute
    QString FormCaption;
    QChar Delimiter = u';';
    bool SkipFirstLine = true;
    bool SimulateRun = false; // lines are read, validated and counted; the statement is not run
    bool ShowFieldSelection = true;
    bool ShowOptions = true;             // accepted; changes nothing
    int LinesBeforeProcessMessages = 10; // accepted; changes nothing
    QStringList InsertSQL;
    TOnValidateField OnValidateField;
    TButtonLookAndFeel ButtonLookAndFeel = TButtonLookAndFeel::UltraFlat;

    db::Database *Database() const { return database; }
    // Also sets Transaction to the database's default transaction when it has one.
    void SetDatabase(db::Database *Value);
    db::Transaction *Transaction() const { return transaction; }
    void SetTransaction(db::Transaction *Value) { transaction = Value; }

    // Raises "DBFilename is empty" for an empty DBFieldName. The field belongs to the component.
    TRecieverField &AddRecieverField(const QString &DBFieldName, const QString &DisplayName,
                                     const QString &Description, const QString &CsvFieldIndex);
    const std::vector<std::unique_ptr<TRecieverField>> &RecieverFields() const { return fields; }

    // Asks for the file and shows the wizard; true when the user started the import and the
    // set-up checks passed, whatever became of the lines.
    bool Execute();
    // The run got through every line: what it wrote stands in the transaction. False after a
    // database error or an unreadable file (the run's rows are then rolled back), and when nothing
    // was run. Callers commit and write the import log only when it is true.
    bool Completed() const { return completed; }
    // The wizard's log, after Execute.
    const QString &ImportLog() const { return importLog; }

    // Raises the first failing check: "Database is not assigned", "Transaction is not assigned",
    // "Database is not connected", "No insert SQL".
    void CheckSetup() const;
    // "Start import": the run over the wizard's mapping, logging into its memo.
    void RunImport();

    // The wizard while Execute shows it.
    TfrmvndCSVImport *Wizard() const { return wizard; }

private:
    void SelectFile();
    void ReadCsvFields();
    void FillRecieverFields();
    void Log(const QString &Line);
    void RunLines();

    db::Database *database = nullptr;
    db::Transaction *transaction = nullptr;
    std::vector<std::unique_ptr<TRecieverField>> fields;
    TfrmvndCSVImport *wizard = nullptr;
    bool started = false;
    bool completed = false;
    QString importLog;
};
