// A file of 5,000 lines of eight columns through the CSV import component (file dialog, wizard,
// reading, splitting, a validation handler that passes every value, the insert per line) into a
// scratch table, against the bare prepared insert of the same 5,000 rows in one transaction.
// Each run is rolled back, so both insert into an empty table. Compare the two times in one run.
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/csv_import.h"
#include "economy/core/csv_import_window.h"
#include "economy/core/okonomi_system.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

constexpr int lineCount = 5000;
// The order is shared by the header line of the file, the values of rowValues and the column
// numbers given to the importer. The names also serve as the parameter names in insertSql, so a
// change here must be made in those places and in the table too.
const QStringList columns = {"ID", "NAVN", "ADRESSE", "POSTNR", "BYNAVN", "BELOB", "DATO", "NOTE"};
const QString insertSql = QStringLiteral(
    "INSERT INTO TBENCH_CSV (ID, NAVN, ADRESSE, POSTNR, BYNAVN, BELOB, DATO, NOTE) VALUES (:ID, "
    ":NAVN, :ADRESSE, :POSTNR, :BYNAVN, :BELOB, :DATO, :NOTE)");

// Creates the database and its scratch table on the first call and hands out the same instance
// afterwards. The static flag makes the CREATE TABLE run once per process, since a second one
// would fail on the existing table.
tests::TestDatabase &benchDatabase()
{
    static tests::TestDatabase b(local::SchemaKind::School, true);
    static bool made = [] {
        b.exec("CREATE TABLE TBENCH_CSV (ID INTEGER NOT NULL PRIMARY KEY, NAVN VARCHAR(50), "
               "ADRESSE VARCHAR(80), POSTNR VARCHAR(4), BYNAVN VARCHAR(40), BELOB NUMERIC(18,2), "
               "DATO DATE, NOTE VARCHAR(100))");
        return true;
    }();
    (void)made;
    return b;
}

// Builds the same row for the same number, so both benchmarks insert identical data. Row 4999 gets
// "Vejen 199, st. tv.", postcode 8499, amount 4999.99 and date 2026-08-16. The day stays within 1
// to 28, which makes the date valid in any month.
QStringList rowValues(int i)
{
    return {QString::number(i),
            QStringLiteral("Søren Æbelgård %1").arg(i),
            QStringLiteral("Vejen %1, st. tv.").arg(i % 300),
            QString::number(8000 + i % 900),
            QStringLiteral("Århus"),
            QStringLiteral("%1.%2").arg(i % 10000).arg(i % 100, 2, 10, QChar(u'0')),
            QStringLiteral("2026-%1-%2")
                .arg(1 + i % 12, 2, 10, QChar(u'0'))
                .arg(1 + i % 28, 2, 10, QChar(u'0')),
            QStringLiteral("Bemærkning til linje %1").arg(i)};
}

// Answers file dialogs with a fixed name for as long as the object lives. The constructor installs
// it and keeps the service it replaced, which the destructor puts back, so nested instances must
// end in reverse order.
class FixedFile : public shell::SaveDialogService
{
public:
    explicit FixedFile(QString name)
        : name(std::move(name))
        , previous(shell::setSaveDialogService(this))
    {}
    ~FixedFile() override { shell::setSaveDialogService(previous); }
    std::optional<shell::SaveDialogChoice>
    askSaveFileName(const shell::SaveDialogRequest &) override
    {
        return shell::SaveDialogChoice{name, 1};
    }
    std::optional<shell::SaveDialogChoice>
    askOpenFileName(const shell::SaveDialogRequest &) override
    {
        return shell::SaveDialogChoice{name, 1};
    }

private:
    QString name;
    shell::SaveDialogService *previous;
};

// Prepares what an import needs: an attached database, the import file and a handler that operates
// the wizard. Both benchmarks build one before their timed loop, so this setup is not measured.
class ImportSession
{
public:
    ImportSession()
    {
        benchDatabase().attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // The header line comes first, then ids from 1 to lineCount. Ids must be unique because ID
        // is the primary key.
        QByteArray bytes = columns.join(u';').toUtf8() + "\r\n";
        for (int i = 1; i <= lineCount; ++i)
            bytes += rowValues(i).join(u';').toUtf8() + "\r\n";
        file = dir.filePath("import.csv");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the import file");
        // Takes the place of the user: it presses the start button and then closes the dialog so
        // that its modal call can return. The cast is unchecked, so no other kind of dialog may be
        // opened while this session is alive.
        previousHandler = shell::setModalHandler([](QDialog &d) {
            auto &w = static_cast<TfrmvndCSVImport &>(d);
            w.btnStartImport->click();
            w.reject();
        });
    }
    // The economy system was initialised with this database, so it is released before the
    // connection is closed.
    ~ImportSession()
    {
        shell::setModalHandler(previousHandler);
        FreeOkonomiSystem();
        dm.pFIBDatabase.disconnect();
    }
    TDM dm;
    QTemporaryDir dir;
    QString file;

private:
    shell::ModalHandler previousHandler;
};

void BarePreparedInsert(benchmark::State &state)
{
    ImportSession session;
    // The rows are built ahead of the loop, which keeps the text formatting out of the measured
    // time.
    std::vector<QStringList> rows;
    for (int i = 1; i <= lineCount; ++i)
        rows.push_back(rowValues(i));
    db::Transaction tr(session.dm.pFIBDatabase);
    for (auto _ : state) {
        tr.start();
        db::Query q(session.dm.pFIBDatabase, tr, insertSql);
        q.prepare();
        for (const QStringList &row : rows) {
            for (int c = 0; c < columns.size(); ++c)
                q.setParam(columns[c], row[c]);
            q.execQuery();
        }
        // Without the rollback the next iteration would insert the same ids again and break the
        // primary key.
        tr.rollback();
    }
    state.counters["rows"] = lineCount;
}

void CsvImportComponent(benchmark::State &state)
{
    ImportSession session;
    FixedFile chosen(session.file);
    db::Transaction tr(session.dm.pFIBDatabase);
    int checked = 0;
    for (auto _ : state) {
        tr.start();
        TvndCSVImport import;
        import.SetDatabase(&session.dm.pFIBDatabase);
        import.SetTransaction(&tr);
        import.ShowFieldSelection = false;
        import.InsertSQL = {insertSql};
        // File columns are numbered from 1 and passed as text, so ID reads from "1" and NOTE from
        // "8".
        for (int c = 0; c < columns.size(); ++c)
            import.AddRecieverField(columns[c], columns[c], QString(), QString::number(c + 1));
        // Reset in each iteration, so the counter reports the values of the last import and not a
        // running sum.
        checked = 0;
        import.OnValidateField = [&checked](const QString &, const QString &, QString &, QString &,
                                            int, const QString &) {
            ++checked;
    };
    // Both conditions are needed, and Completed is asked only when Execute returned true. The
    // result is kept so that the rollback happens on failure as well.
    const bool done = import.Execute() && import.Completed();
    tr.rollback();
    if (!done) {
        // Static storage keeps the text alive after this block, as SkipWithError is given only a
        // pointer to its characters.
        static std::string why;
        why = import.ImportLog().toStdString();
        state.SkipWithError(why.c_str());
        break;
    }
}
state.counters["rows"] = lineCount;
state.counters["values"] = checked;
} // namespace

BENCHMARK(BarePreparedInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(CsvImportComponent)->Unit(benchmark::kMillisecond);

} // namespace
