/*
 * Imports the lines of a CSV file into a database through an insert statement supplied by the
 * caller, with a modal form for choosing which CSV column feeds which database field. The caller
 * sets the database and receiver fields first, then calls Execute, which asks for the file, fills
 * the form from its first line and starts the run from the form's button. The run reads and checks
 * the whole file before it touches the database, then executes the insert line by line inside a
 * savepoint. It never commits: the caller owns the transaction and decides by the completed state,
 * since Execute's result tells only that a run began.
 */
#include "economy/core/csv_import.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/csv_import_rules.h"
#include "economy/core/csv_import_window.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <stdexcept>

namespace {

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

// The run's own savepoint in the caller's transaction: a failed run rolls back to it, so that the
// caller, who commits, keeps nothing of it.
const QString savepointName = QStringLiteral("CSV_IMPORT");

// Runs one savepoint statement in the caller's transaction, apart from the prepared insert query,
// which stays usable between lines. Failures arrive as exceptions, which RunLines relies on to
// reach its rollback.
void execute(db::Database &Database, db::Transaction &Transaction, const QString &Sql)
{
    db::Query q(Database, Transaction, Sql);
    q.setParamCheck(false);
    q.execQuery();
}

} // namespace

TvndCSVImport::TvndCSVImport() = default;
TvndCSVImport::~TvndCSVImport() = default;

// Adopts the database's default transaction when it has one, replacing the transaction held so
// far. Without one, or with a null database, the earlier transaction stays, and CheckSetup judges
// the combination when the run starts.
void TvndCSVImport::SetDatabase(db::Database *Value)
{
    database = Value;
    if (Value && Value->defaultTransaction())
        transaction = Value->defaultTransaction();
}

// The returned reference stays valid while further fields are added, because the list holds
// pointers and only these move when it grows. DBFieldName must match a parameter name in
// InsertSQL, as RunLines sets the parameter by it.
TRecieverField &TvndCSVImport::AddRecieverField(const QString &DBFieldName,
                                                const QString &DisplayName,
                                                const QString &Description,
                                                const QString &CsvFieldIndex)
{
    if (DBFieldName.isEmpty())
        throw std::invalid_argument("DBFilename is empty");
    fields.push_back(std::make_unique<TRecieverField>(
        TRecieverField{DBFieldName, DisplayName, Description, CsvFieldIndex}));
    return *fields.back();
}

// The form lives on this call's stack, so wizard is valid only until Execute returns, and the log
// text is copied out before that. The result is true even for a run that was refused or rolled
// back.
bool TvndCSVImport::Execute()
{
    started = false;
    completed = false;
    importLog.clear();
    TfrmvndCSVImport form;
    wizard = &form;
    // Clears wizard on every way out, exceptions included, so that RunImport's null test holds
    // after the form is gone.
    struct Forget
    {
        TfrmvndCSVImport *&w;
        ~Forget() { w = nullptr; }
    } forget{wizard};

    for (QPushButton *button : form.findChildren<QPushButton *>())
        button->setFlat(ButtonLookAndFeel != TButtonLookAndFeel::Standard);
    form.setWindowTitle(FormCaption);
    SelectFile();
    ReadCsvFields();
    FillRecieverFields();
    form.btnBack->hide();
    form.btnNext->show();
    form.ShowPage(ShowFieldSelection ? form.tsFelter : form.tsImport);
    QObject::connect(form.btnStartImport, &QPushButton::clicked, &form,
                     [this] { dialogs::showErrorsOf([this] { RunImport(); }); });
    shell::runModal(form);
    importLog = form.mmLog->toPlainText();
    return started;
}

// Cancelling the dialog empties ImportFilename, also when it held a preset name. The form still
// opens then, and the run refuses with a message that no file is chosen.
void TvndCSVImport::SelectFile()
{
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("*.csv|*.csv|Alle filer|*.*");
    request.fileName = ImportFilename;
    const auto choice = SaveDialogs().askOpenFileName(request);
    ImportFilename = choice ? choice->fileName : QString();
}

// Fills the form's column choices from the first line only. Trouble with the file leaves the
// choices unfilled without a message, as RunLines reads the file anew and reports it.
void TvndCSVImport::ReadCsvFields()
{
    if (ImportFilename.isEmpty() || !QFileInfo(ImportFilename).isFile())
        return;
    QFile file(ImportFilename);
    if (!file.open(QIODevice::ReadOnly))
        return; // the run tells why the file cannot be read
    // Enough for a byte-order mark, the longest line allowed and its end.
    QByteArray head = file.read(CsvMaxLineBytes + 8);
    // Cuts after the first line end, so that a later line broken off by the limited read is not
    // parsed.
    if (const qsizetype end = head.indexOf('\n'); end >= 0)
        head.truncate(end + 1);
    const TCsvFileLines lines = ReadCsvLines(head);
    if (!lines.Error.isEmpty() || lines.Lines.isEmpty())
        return;
    wizard->SetCsvFields(SplitCsvLine(lines.Lines.first(), Delimiter));
}

void TvndCSVImport::FillRecieverFields()
{
    for (const auto &field : fields)
        wizard->AddRecieverRow(field->DBFieldName, field->DisplayName, field->Description,
                               CsvFieldIndexOf(field->CsvFieldIndex));
    wizard->memRecieverFields.first();
}

void TvndCSVImport::CheckSetup() const
{
    const QString error = CsvImportSetupError(database != nullptr, transaction != nullptr,
                                              database && database->connected(), InsertSQL);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void TvndCSVImport::Log(const QString &Line)
{
    wizard->mmLog->appendPlainText(Line);
}

void TvndCSVImport::RunImport()
{
    if (!wizard)
        return;
    wizard->btnStartImport->setEnabled(false);
    wizard->btnBack->setEnabled(false);
    CheckSetup();
    // Set only after CheckSetup has passed: a setup error is thrown out of here and leaves
    // Execute's result false.
    started = true;
    wizard->mmLog->clear();
    Log(QStringLiteral("Import af \"%1\" startet %2").arg(ImportFilename, nowText()));

    memtable::MemTable &receivers = wizard->memRecieverFields;
    // Drops the fields without a CSV column. Going backwards keeps the row numbers still to be
    // visited unchanged: with rows 0 to 2, deleting row 2 does not move row 1.
    for (int row = receivers.recordCount() - 1; row >= 0; --row) {
        receivers.setRecNo(row);
        if (!CsvFieldIndexOf(receivers.fieldValue(QStringLiteral("CSV_FIELD_INDEX"))))
            receivers.deleteRecord();
    }
    receivers.first();
    if (receivers.isEmpty()) {
        Log(QStringLiteral("Ingen felter er valgt. importen er stoppet!"));
        return;
    }
    if (SimulateRun)
        Log(QStringLiteral("Simulerer import"));
    RunLines();
}

void TvndCSVImport::RunLines()
{
    memtable::MemTable &receivers = wizard->memRecieverFields;
    QList<TCsvReceiverRow> rows;
    for (int row = 0; row < receivers.recordCount(); ++row)
        rows.append(
            {receivers.value(row, receivers.fieldIndex(QStringLiteral("DBFIELDNAME"))).toString(),
             receivers.value(row, receivers.fieldIndex(QStringLiteral("DISPLAYNAME"))).toString(),
             receivers.value(row, receivers.fieldIndex(QStringLiteral("CSV_FIELD_INDEX")))});
    const QList<TCsvMappedField> mapped = CsvMappedFields(rows);

    // Only reports; the calling branch must return itself, which leaves completed false.
    const auto refuse = [this](const QString &Message) {
        Log(Message);
        Log(QStringLiteral("Importen er stoppet. Intet er importeret."));
        Dialogs().error(Message);
    };

    QString readError;
    QByteArray bytes;
    const QFileInfo info(ImportFilename);
    if (ImportFilename.isEmpty()) {
        readError = QStringLiteral("Der er ikke valgt nogen fil.");
    } else if (info.isFile() && info.size() > CsvMaxFileBytes) {
        readError = QStringLiteral("Filen er større end 50 MB og kan ikke importeres.");
    } else {
        QFile file(ImportFilename);
        if (!file.open(QIODevice::ReadOnly)) {
            readError = QStringLiteral("Filen \"%1\" kan ikke læses: %2")
                            .arg(ImportFilename, file.errorString());
        } else {
            bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                readError = QStringLiteral("Filen \"%1\" kan ikke læses: %2")
                                .arg(ImportFilename, file.errorString());
        }
    }
    TCsvFileLines file;
    if (readError.isEmpty()) {
        file = ReadCsvLines(bytes);
        readError = file.Error;
    }
    if (!readError.isEmpty()) {
        refuse(readError);
        return;
    }
    if (file.Windows1252)
        Log(QStringLiteral("Filen er ikke gyldig UTF-8 og er læst som Windows-1252."));
    const QStringList &lines = file.Lines;
    bool anyLine = false;
    // Starts past the heading when SkipFirstLine is set, so a file with nothing but a heading
    // counts as empty.
    for (int i = SkipFirstLine ? 1 : 0; i < lines.size() && !anyLine; ++i)
        anyLine = !CsvLineIsEmpty(lines[i]);
    if (!anyLine) {
        const QString message = QStringLiteral("Filen indeholder ingen linjer.");
        Log(message);
        Dialogs().warning(message);
        return;
    }

    QProgressBar *progress = wizard->pbImport;
    int imported = 0;
    bool savepoint = false;
    try {
        // Prepared before the savepoint is set, so an error in the SQL text ends the run with
        // nothing to roll back.
        db::Query query(*database, *transaction, InsertSQL.join(u'\n'));
        query.prepare();
        execute(*database, *transaction, QStringLiteral("SAVEPOINT ") + savepointName);
        savepoint = true;
        progress->setRange(0, int(lines.size()));
        progress->setValue(0);
        for (int i = 0; i < lines.size(); ++i) {
            // Moves for skipped lines too, as the range counts them all; a file of 5 lines ends at
            // 5.
            progress->setValue(i + 1);
            if (SkipFirstLine && i == 0)
                continue;
            const QString &line = lines[i];
            if (CsvLineIsEmpty(line))
                continue;
            const QStringList values = SplitCsvLine(line, Delimiter);
            QString error;
            for (const TCsvMappedField &field : mapped) {
                // Column numbers start at 1, so column 3 reads values[2]. A line with only two
                // values yields an empty string there, not an error.
                QString value = values.value(field.CsvFieldIndex - 1);
                // The line number passed is that of the file, counted from 1 with heading and
                // empty lines included: after a skipped heading the first data line is 2.
                if (OnValidateField)
                    OnValidateField(field.DBFieldName, field.DisplayName, value, error, i + 1,
                                    line);
                // The first error drops the whole line, which is logged and not counted, while the
                // run goes on with the next one.
                if (!error.isEmpty()) {
                    Log(error);
                    break;
                }
                // An empty value is stored as NULL. Every mapped parameter is set anew before a
                // line is executed, so nothing carries over from the line before.
                query.setParam(field.DBFieldName, value.isEmpty() ? QVariant() : QVariant(value));
            }
            if (!error.isEmpty())
                continue;
            // Counted in a simulation as well, where the final figure tells how many lines passed
            // validation although none was executed.
            ++imported;
            if (!SimulateRun)
                query.execQuery();
        }
        execute(*database, *transaction,
                QStringLiteral("RELEASE SAVEPOINT ") + savepointName + QStringLiteral(" ONLY"));
    } catch (const std::exception &e) {
        QString message = QString::fromUtf8(e.what());
        // Rolling back to a savepoint keeps the savepoint itself, so it is released afterwards.
        // The caller's earlier work in the transaction is left as it was.
        if (savepoint) {
            try {
                execute(*database, *transaction,
                        QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName);
                execute(*database, *transaction,
                        QStringLiteral("RELEASE SAVEPOINT ") + savepointName +
                            QStringLiteral(" ONLY"));
            } catch (const std::exception &undo) {
                // The caller must not commit what is left: Completed stays false.
                message += u'\n' + QString::fromUtf8(undo.what());
            }
        }
        refuse(message);
        return;
    }
    Log(QStringLiteral("%1 poster er importeret").arg(imported));
    Log(QStringLiteral("Import af \"%1\" afsluttet %2").arg(ImportFilename, nowText()));
    completed = true;
}
