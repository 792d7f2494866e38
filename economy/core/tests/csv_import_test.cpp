/*
 * Runs the import component with its real wizard against a test database. A test writes a file,
 * scripts the file dialog's answer, and registers a script for the wizard before calling
 * Execute(), since that script has to act while the call is still running. The component then
 * reads the file, passes values through the validation callback and inserts rows in the
 * transaction it shares with the caller. Afterwards the test looks at the log, the messages shown
 * and the rows in the scratch table, mostly after the caller has committed or rolled back.
 */
#include "economy/core/csv_import.h"

#include "core/db/query.h"
#include "economy/core/csv_import_rules.h"
#include "economy/core/csv_import_window.h"
#include "economy/core/import_log.h"
#include "economy/core/tests/economy_fixture.h"
#include "localserver/schema_tool.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

using shell::MessageKind;

// Ten data lines under a header whose second name has a blank in it: a quoted value holding the
// delimiter, a doubled quote, an empty amount, a line with fewer fields than the mapping, one with
// more fields than the header, an empty line, and the fourth data line (line 5 of the file)
// rejected by the handler.
const QByteArray tenLines = "Nummer;Navn med blank;Beløb;Ekstra\r\n"
                            "1;\"Hansen; Jens\";10,50;x\r\n"
                            "2;Olsen;;y\r\n"
                            "3;\"Sagde \"\"hej\"\"\";3\r\n"
                            "4;Afvist;afvist\r\n"
                            "5;Kort\r\n"
                            "6;Seks;6;;;;;ekstra\r\n"
                            "\r\n"
                            "7;Syv;7\r\n"
                            "8;Otte;8\r\n"
                            "9;Ni;9\r\n"
                            "10;Ti;10\r\n";

// GoogleTest makes a new fixture object for each test, so the transaction, the scripted dialogs
// and linesSeen carry nothing over from one test to the next.
class CsvImportTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        // The constraints are part of the tests. The CHECK refuses a negative amount but lets NULL
        // through, because a comparison with NULL is not false; lines without an amount depend on
        // that to land.
        school.exec("CREATE TABLE TEST_CSV_IMPORT (ID INTEGER NOT NULL, NAVN VARCHAR(50), "
                    "BELOB NUMERIC(18,2), CONSTRAINT PK_TEST_CSV_IMPORT PRIMARY KEY (ID), "
                    "CONSTRAINT CK_TEST_CSV_IMPORT_BELOB CHECK (BELOB >= 0))");
        // The client's role has every table the schema made; this one is the test's.
        school.exec("GRANT ALL ON TEST_CSV_IMPORT TO ROLE " + local::clientRole);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The QFile
    // closes as it goes out of scope, so the bytes are on disk before the import opens the path. A
    // repeated name overwrites the earlier file.
    QString writeFile(const QByteArray &Bytes, const QString &Name = "import.csv")
    {
        const QString path = dir.file(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }

    // The test's caller of the component, as the economy's callers are: the scratch table's
    // insert, a validation that converts amounts and rejects "afvist", and a commit with the
    // import log only when the run completed.
    void setUpImport(TvndCSVImport &Import, bool Preset)
    {
        // SetDatabase() can put in the database's default transaction, as TheComponentsSetUp
        // shows, so tr is set after it. With another transaction the commit in runCaller() would
        // not cover the imported rows.
        Import.SetDatabase(&dm.pFIBDatabase);
        Import.SetTransaction(&tr);
        Import.FormCaption = QStringLiteral("Test import");
        Import.InsertSQL = {QStringLiteral("INSERT INTO TEST_CSV_IMPORT (ID, NAVN, BELOB)"),
                            QStringLiteral("VALUES (:ID, :NAVN, :BELOB)")};
        // The last argument is the file column, counted from 1 and given as text. Empty text
        // leaves the receiver unmapped, and the test has to drag a column onto it.
        Import.AddRecieverField("ID", "Nummer", "Linjens nummer", Preset ? "1" : "");
        Import.AddRecieverField("NAVN", "Navn", "", Preset ? "2" : "");
        Import.AddRecieverField("BELOB", "Beløb", "", Preset ? "3" : "");
        Import.OnValidateField = [this](const QString &Field, const QString &Display,
                                        QString &Value, QString &Error, int LineNo,
                                        const QString &Line) {
            // The callback runs per field, so recording on ID alone gives one entry per line. The
            // entry is the file's line number, a colon and the raw line.
            if (Field == "ID")
                linesSeen << QString::number(LineNo) + u':' + Line;
            if (Field != "BELOB")
                return;
            if (Value == "afvist") {
                // The line number goes in first, then both texts in one arg() call, so a percent
                // marker inside the display name cannot be taken for the place of the value.
                Error = QStringLiteral("Fejl i linje %1 kunne ikke konvertere feltet \"%2\" til "
                                       "et tal. Værdi: \"%3\"")
                            .arg(LineNo)
                            .arg(Display, Value);
                Value.clear();
                return;
            }
            // The decimal comma becomes a point for the statement: 10,50 is passed on as 10.50.
            Value.replace(u',', u'.');
        };
    }
    // Execute() can return true for a run that broke off, so the commit also asks Completed(). The
    // log entry is written in the same transaction as the rows, so both are kept or lost together.
    // A run that did not complete leaves tr uncommitted, for the test to deal with.
    bool runCaller(TvndCSVImport &Import)
    {
        const bool executed = Import.Execute();
        if (executed && Import.Completed()) {
            UvoWriteImportLog(tr, QStringLiteral("Test import"), Import.ImportFilename,
                              Import.ImportLog());
            tr.commit();
        }
        return executed;
    }

    // The cast is unchecked. It holds only for the dialog that a script registered under
    // frmvndCSVImport receives.
    static TfrmvndCSVImport &wizardOf(QDialog &Dialog)
    {
        return static_cast<TfrmvndCSVImport &>(Dialog);
    }
    // Drops the file column onto the receiver field as a drag of the mouse ends.
    static void dragOnto(TfrmvndCSVImport &W, const QString &Column, const QString &Receiver)
    {
        ASSERT_TRUE(W.memCSVFields.locate("FIELDNAME", Column)) << Column.toStdString();
        // The drag data holds only the word CSVFIELD and not which column it is, so the current
        // row must point at the column before the drop.
        W.cxgCSVFields->setCurrentSourceRow(W.memCSVFields.recNo());
        ASSERT_TRUE(W.memRecieverFields.locate("DBFIELDNAME", Receiver));
        const int row = W.memRecieverFields.recNo();
        grid::GridView *target = W.cxgAvailableFields;
        // The record number belongs to the source model, while the view may show its rows in
        // another order. The index is therefore mapped first, and visualRect() gives the point in
        // the viewport's coordinates, which the drop events use.
        const QModelIndex at = target->gridModel()->mapFromSource(
            target->sourceModel()->index(row, target->columnOfField("DISPLAYNAME")));
        const QPoint point = target->visualRect(at).center();
        QMimeData data;
        data.setData(TfrmvndCSVImport::DragMimeType, "CSVFIELD");
        EXPECT_TRUE(dropOn(target->viewport(), point, data));
    }
    // A drag that enters the widget, moves and is dropped at Point: whether the drop was taken.
    static bool dropOn(QWidget *Viewport, QPoint Point, const QMimeData &Data)
    {
        QDragEnterEvent enter(Point, Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport, &enter);
        QDragMoveEvent move(Point, Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport, &move);
        QDropEvent drop(Point, Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport, &drop);
        // Entering and moving must give the same answer for the same data. The drop is sent even
        // when the enter was refused, and the result is true only if both were accepted.
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        return enter.isAccepted() && drop.isAccepted();
    }
    // Gives one text per receiver in the order they were added (ID, NAVN, BELOB). A null value
    // reads as empty text, so an unmapped receiver still has its place in the list.
    static QStringList receiverColumn(TfrmvndCSVImport &W, const QString &Field)
    {
        QStringList values;
        const int column = W.memRecieverFields.fieldIndex(Field);
        for (int row = 0; row < W.memRecieverFields.recordCount(); ++row)
            values << W.memRecieverFields.value(row, column).toString();
        return values;
    }
    // Starts the import on "Import" and closes the wizard.
    static void startAndClose(QDialog &Dialog)
    {
        TfrmvndCSVImport &w = wizardOf(Dialog);
        // With ShowFieldSelection off the wizard already stands on the import page, where Next is
        // disabled. The click is needed only from the field page.
        if (w.pcWizard->currentWidget() != w.tsImport)
            tests::clickButton(Dialog, "btnNext");
        tests::clickButton(Dialog, "btnStartImport");
        tests::clickButton(Dialog, "btnClose");
    }

    // Where is put straight behind the table name, so it must bring its own leading blank and the
    // word WHERE. The count goes through school, not through tr.
    int rows(const QString &Where = {})
    {
        return school.scalar("SELECT COUNT(*) FROM TEST_CSV_IMPORT" + Where).toInt();
    }

    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs files;
    tests::ScriptedModals modals;
    tests::TempDir dir;
    // Shared by the component and the test's caller, so a commit or rollback here decides over the
    // imported rows and whatever else was written with them.
    db::Transaction tr{dm.pFIBDatabase};
    QStringList linesSeen;
};

// Covers the whole route by hand: drag, import, commit, log. Ten data lines minus the rejected one
// with ID 4 leave nine rows.
TEST_F(CsvImportTest, MappedByDraggingTheLinesLandAndTheRejectedOneIsLogged)
{
    const QString path = writeFile(tenLines);
    files.choose(path, 1);
    TvndCSVImport import;
    setUpImport(import, false);
    modals.expect("frmvndCSVImport", [&](QDialog &d) {
        TfrmvndCSVImport &w = wizardOf(d);
        EXPECT_EQ(w.windowTitle(), "Test import");
        EXPECT_EQ(w.pcWizard->currentWidget(), w.tsFelter);
        EXPECT_FALSE(w.btnBack->isVisible());
        EXPECT_TRUE(w.btnNext->isVisible());
        // The header's name with a blank is one name.
        QStringList names;
        for (int row = 0; row < w.memCSVFields.recordCount(); ++row)
            names << w.memCSVFields.value(row, 0).toString();
        EXPECT_EQ(names, QStringList({"Nummer", "Navn med blank", "Beløb", "Ekstra"}));
        EXPECT_EQ(receiverColumn(w, "POINTER"), QStringList({"", "", ""}));
        dragOnto(w, "Nummer", "ID");
        dragOnto(w, "Navn med blank", "NAVN");
        dragOnto(w, "Beløb", "BELOB");
        EXPECT_EQ(receiverColumn(w, "CSVFIELDNAME"),
                  QStringList({"Nummer", "Navn med blank", "Beløb"}));
        // The index is the column's place in the header counted from 1, the same form as a preset
        // column number.
        EXPECT_EQ(receiverColumn(w, "CSV_FIELD_INDEX"), QStringList({"1", "2", "3"}));
        EXPECT_EQ(receiverColumn(w, "POINTER"), QStringList({"->", "->", "->"}));
        tests::clickButton(d, "btnNext");
        EXPECT_EQ(w.pcWizard->currentWidget(), w.tsImport);
        EXPECT_FALSE(w.btnNext->isEnabled());
        tests::clickButton(d, "btnStartImport");
        // The bar counts lines of the file, not rows: the header, ten data lines and the empty
        // line make 12, and it reaches the end although some were skipped or rejected.
        EXPECT_EQ(w.pbImport->maximum(), 12);
        EXPECT_EQ(w.pbImport->value(), 12);
        tests::clickButton(d, "btnClose");
    });
    EXPECT_TRUE(runCaller(import));
    EXPECT_TRUE(import.Completed());
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].filter, "*.csv|*.csv|Alle filer|*.*");

    EXPECT_EQ(rows(), 9);
    EXPECT_EQ(rows(" WHERE ID = 4"), 0);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TEST_CSV_IMPORT WHERE ID = 1").toString(),
              "Hansen; Jens");
    // Multiplying by 100 lets the test compare whole numbers: 10,50 in the file must give 1050. A
    // lost decimal comma would give another number.
    EXPECT_EQ(school.scalar("SELECT CAST(BELOB * 100 AS INTEGER) FROM TEST_CSV_IMPORT WHERE ID = 1")
                  .toInt(),
              1050);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TEST_CSV_IMPORT WHERE ID = 3").toString(),
              "Sagde \"hej\"");
    // An empty value and a missing field reach the statement as NULL.
    EXPECT_EQ(rows(" WHERE BELOB IS NULL"), 2);
    EXPECT_EQ(rows(" WHERE ID IN (2, 5) AND BELOB IS NULL"), 2);
    // The fields beyond the header on this line are ignored, and the mapped ones still land.
    EXPECT_EQ(
        school.scalar("SELECT CAST(BELOB AS INTEGER) FROM TEST_CSV_IMPORT WHERE ID = 6").toInt(),
        6);

    // The header is line 1, and the empty line is skipped.
    EXPECT_EQ(linesSeen.first(), "2:1;\"Hansen; Jens\";10,50;x");
    EXPECT_EQ(linesSeen.size(), 10);
    EXPECT_EQ(linesSeen.at(6), "9:7;Syv;7");

    const QStringList log = import.ImportLog().split(u'\n');
    ASSERT_EQ(log.size(), 4) << import.ImportLog().toStdString();
    EXPECT_TRUE(log[0].startsWith("Import af \"" + path + "\" startet "));
    EXPECT_EQ(log[1], "Fejl i linje 5 kunne ikke konvertere feltet \"Beløb\" til et tal. Værdi: "
                      "\"afvist\"");
    EXPECT_EQ(log[2], "9 poster er importeret");
    EXPECT_TRUE(log[3].startsWith("Import af \"" + path + "\" afsluttet "));

    // The caller's import log keeps the file's bytes and the log text.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG").toInt(), 1);
    // The comparison is byte for byte, with the \r\n line ends and the quotes, so the stored file
    // must be the original and not joined up again from its lines.
    EXPECT_EQ(school.scalar("SELECT IMPORTDATA FROM TUVOSYS_IMPORTLOG").toByteArray(), tenLines);
    EXPECT_EQ(school.scalar("SELECT IMPORTLOG FROM TUVOSYS_IMPORTLOG").toString(),
              import.ImportLog());
    EXPECT_EQ(school.scalar("SELECT IMPORTTYPE_NAVN FROM TUVOSYS_IMPORTLOG").toString(),
              "Test import");
    EXPECT_EQ(school.scalar("SELECT REGNSKABS_ID FROM TUVOSYS_IMPORTLOG").toInt(), 1);
    EXPECT_EQ(school.scalar("SELECT BRUGER FROM TUVOSYS_IMPORTLOG").toString(), "tester");
    EXPECT_FALSE(school.scalar("SELECT CREATED FROM TUVOSYS_IMPORTLOG").isNull());
}

// Calls Execute() directly, so no caller's log or commit comes between the run and the checks.
TEST_F(CsvImportTest, ASimulationCountsTheLinesAndWritesNothing)
{
    files.choose(writeFile(tenLines), 1);
    TvndCSVImport import;
    setUpImport(import, true);
    import.ShowFieldSelection = false;
    import.SimulateRun = true;
    modals.expect("frmvndCSVImport", startAndClose);
    EXPECT_TRUE(import.Execute());
    EXPECT_TRUE(import.Completed());
    const QStringList log = import.ImportLog().split(u'\n');
    // One line more than in a real run: start, the simulation notice, the rejected amount, the
    // count and the end. The count says what would have been imported.
    ASSERT_EQ(log.size(), 5) << import.ImportLog().toStdString();
    EXPECT_EQ(log[1], "Simulerer import");
    EXPECT_EQ(log[3], "9 poster er importeret");
    // Committing makes the check strict: a row the simulation had left in the transaction would
    // now become permanent and be counted.
    tr.commit();
    EXPECT_EQ(rows(), 0);
}

// The amount -5 passes the callback and fails only in the database, after four good rows. Those
// four must go, but the undo may reach back only to the start of the run and not to the start of
// the transaction.
TEST_F(CsvImportTest, ALineThatBreaksAConstraintLeavesNothingOfTheRun)
{
    // The caller's own row, written before the import in the same transaction, stays.
    db::Query(dm.pFIBDatabase, tr, "INSERT INTO TEST_CSV_IMPORT (ID, NAVN) VALUES (100, 'Før')")
        .execQuery();
    files.choose(writeFile("Nummer;Navn;Beløb\n1;A;1\n2;B;2\n3;C;3\n4;D;4\n5;E;-5\n6;F;6\n"), 1);
    TvndCSVImport import;
    setUpImport(import, true);
    import.ShowFieldSelection = false;
    modals.expect("frmvndCSVImport", startAndClose);
    // The run was started, so Execute() returns true; the failure shows in Completed(), in the
    // message and in the log.
    EXPECT_TRUE(runCaller(import));
    EXPECT_FALSE(import.Completed());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].contains("CK_TEST_CSV_IMPORT_BELOB"))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_EQ(dialogs.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(import.ImportLog().contains("CK_TEST_CSV_IMPORT_BELOB"));
    EXPECT_FALSE(import.ImportLog().contains("poster er importeret"));
    // Even a caller that commits keeps nothing of the run.
    tr.commit();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rows(" WHERE ID = 100"), 1);
    // The caller skipped its log entry because the run did not complete.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG").toInt(), 0);
}

TEST_F(CsvImportTest, PresetColumnsOpenOnImportAndStartImportRunsOnce)
{
    files.choose(writeFile(tenLines), 1);
    TvndCSVImport import;
    setUpImport(import, true);
    import.ShowFieldSelection = false;
    modals.expect("frmvndCSVImport", [&](QDialog &d) {
        TfrmvndCSVImport &w = wizardOf(d);
        EXPECT_EQ(w.pcWizard->currentWidget(), w.tsImport);
        EXPECT_FALSE(w.btnNext->isEnabled());
        // Preset numbers are looked up in the header, so column 2 shows the file's name, Navn med
        // blank, although the receiver is called Navn.
        EXPECT_EQ(receiverColumn(w, "CSVFIELDNAME"),
                  QStringList({"Nummer", "Navn med blank", "Beløb"}));
        EXPECT_EQ(receiverColumn(w, "POINTER"), QStringList({"->", "->", "->"}));
        EXPECT_TRUE(w.btnStartImport->isEnabled());
        tests::clickButton(d, "btnStartImport");
        EXPECT_FALSE(w.btnStartImport->isEnabled());
        // A raw click on the disabled button must not start a second run. The log below would then
        // hold the word startet twice and the rows would collide on the primary key.
        QTest::mouseClick(w.btnStartImport, Qt::LeftButton);
        tests::clickButton(d, "btnClose");
    });
    EXPECT_TRUE(runCaller(import));
    EXPECT_EQ(import.ImportLog().count("startet"), 1);
    EXPECT_EQ(rows(), 9);
}

// The set-up check fails before the run begins. That is why Execute() returns false here and the
// log stays empty, unlike a run that breaks off halfway.
TEST_F(CsvImportTest, WithoutAStatementTheCheckStopsTheImport)
{
    files.choose(writeFile(tenLines), 1);
    TvndCSVImport import;
    setUpImport(import, true);
    import.InsertSQL.clear();
    dialogs.expectError("No insert SQL");
    modals.expect("frmvndCSVImport", [&](QDialog &d) {
        tests::clickButton(d, "btnNext");
        tests::clickButton(d, "btnStartImport");
        // A failed check uses up the start button just as a run does, so the user has to close the
        // wizard.
        EXPECT_FALSE(wizardOf(d).btnStartImport->isEnabled());
        tests::clickButton(d, "btnClose");
    });
    EXPECT_FALSE(import.Execute());
    EXPECT_FALSE(import.Completed());
    EXPECT_EQ(import.ImportLog(), "");
}

TEST_F(CsvImportTest, BadFilesAreToldAndImportNothing)
{
    QByteArray longLine = "Nummer;Navn;Beløb\n1;A;1\n2;" + QByteArray(CsvMaxLineBytes, 'x');
    const struct
    {
        // Serves both as the trace text of a failing case and as the file's name, which gives each
        // case its own file.
        const char *name;
        QByteArray bytes;
        QString shown; // the message on screen, empty for none
        // Not used when shown is empty, as in the windows-1252 row, since no message is expected
        // then.
        MessageKind kind;
        int rows;
        QString logged;
    } cases[] = {
        {"empty", "", "Filen indeholder ingen linjer.", MessageKind::Warning, 0,
         "Filen indeholder ingen linjer."},
        {"header only", "Nummer;Navn;Beløb\r\n", "Filen indeholder ingen linjer.",
         MessageKind::Warning, 0, "Filen indeholder ingen linjer."},
        {"empty lines", "Nummer;Navn;Beløb\r\n\r\n  \r\n", "Filen indeholder ingen linjer.",
         MessageKind::Warning, 0, "Filen indeholder ingen linjer."},
        {"long line", longLine, "Linje 3 er længere end 64 KB og kan ikke importeres.",
         MessageKind::Error, 0, "Linje 3 er længere end 64 KB og kan ikke importeres."},
        {"windows-1252", "Nummer;Navn;Beløb\r\n1;\xC6r\xF8;5\r\n", "", MessageKind::Error, 1,
         "Filen er ikke gyldig UTF-8 og er læst som Windows-1252."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table and use the same ID, so each starts by clearing what an
        // earlier one left.
        school.exec("DELETE FROM TEST_CSV_IMPORT");
        files.choose(writeFile(c.bytes, QString::fromLatin1(c.name) + ".csv"), 1);
        if (!c.shown.isEmpty())
            dialogs.expectMessage(c.shown, c.kind);
        TvndCSVImport import;
        setUpImport(import, true);
        import.ShowFieldSelection = false;
        modals.expect("frmvndCSVImport", startAndClose);
        runCaller(import);
        // A case completes exactly when it is to import a row. Reading the file as Windows-1252 is
        // noted in the log but does not stop the run.
        EXPECT_EQ(import.Completed(), c.rows > 0);
        EXPECT_TRUE(import.ImportLog().contains(c.logged)) << import.ImportLog().toStdString();
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(dialogs.messageTexts().isEmpty());
        }
        // runCaller() commits only a completed run. The other cases can leave tr active, and it
        // has to end before the next case uses it.
        if (tr.active())
            tr.rollback();
        EXPECT_EQ(rows(), c.rows);
        dialogs.verifyAndClear();
    }
    // Relies on the windows-1252 case being the last, because its row is still in the table after
    // the loop. The bytes C6, 72 and F8 must have become Ærø.
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TEST_CSV_IMPORT").toString(), "Ærø");
}

// The path is chosen but the file is never written. The field page is shown here, so the script
// goes through Next before it starts the import.
TEST_F(CsvImportTest, AFileThatCannotBeReadIsToldAndImportsNothing)
{
    const QString missing = dir.file("findes-ikke.csv");
    files.choose(missing, 1);
    TvndCSVImport import;
    setUpImport(import, true);
    modals.expect("frmvndCSVImport", startAndClose);
    EXPECT_TRUE(runCaller(import));
    EXPECT_FALSE(import.Completed());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith("Filen \"" + missing + "\" kan ikke læses"))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_EQ(rows(), 0);
}

// Cancelling clears even a file name that was set beforehand, so an older file cannot be imported
// by mistake. With no fields mapped, the run stops with its own line in the log.
TEST_F(CsvImportTest, ACancelledFileDialogLeavesNoFileAndNoFields)
{
    files.cancelNext();
    TvndCSVImport import;
    import.ImportFilename = dir.file("før.csv");
    setUpImport(import, false);
    modals.expect("frmvndCSVImport", [&](QDialog &d) {
        EXPECT_TRUE(wizardOf(d).memCSVFields.isEmpty());
        startAndClose(d);
    });
    EXPECT_TRUE(import.Execute());
    EXPECT_FALSE(import.Completed());
    EXPECT_EQ(import.ImportFilename, "");
    EXPECT_TRUE(import.ImportLog().endsWith("Ingen felter er valgt. importen er stoppet!"));
}

TEST_F(CsvImportTest, DraggingAFieldBackOrDeleteClearsItsMapping)
{
    files.choose(writeFile(tenLines), 1);
    TvndCSVImport import;
    setUpImport(import, false);
    modals.expect("frmvndCSVImport", [&](QDialog &d) {
        TfrmvndCSVImport &w = wizardOf(d);
        QMimeData column, receiver;
        column.setData(TfrmvndCSVImport::DragMimeType, "CSVFIELD");
        receiver.setData(TfrmvndCSVImport::DragMimeType, "RECIEVERFIELD");
        // The word in the drag data tells where the drag began. Each grid takes only the other
        // grid's word, and plain text without the wizard's own format is refused.
        EXPECT_TRUE(w.cxgAvailableFieldsdbtvDragOver(&column));
        EXPECT_FALSE(w.cxgAvailableFieldsdbtvDragOver(&receiver));
        EXPECT_TRUE(w.cxgCSVFieldsdbtvDragOver(&receiver));
        EXPECT_FALSE(w.cxgCSVFieldsdbtvDragOver(&column));
        QMimeData text;
        text.setText("Nummer");
        EXPECT_FALSE(w.cxgAvailableFieldsdbtvDragOver(&text));

        dragOnto(w, "Beløb", "BELOB");
        dragOnto(w, "Nummer", "ID");
        // The drags were made with BELOB first, but the columns are read in receiver order, so the
        // gap is NAVN in the middle.
        EXPECT_EQ(receiverColumn(w, "POINTER"), QStringList({"->", "", "->"}));
        // Delete on the focused receiver row.
        w.cxgAvailableFields->setCurrentSourceRow(0);
        QTest::keyClick(w.cxgAvailableFields, Qt::Key_Delete);
        // Delete clears the name, the index and the arrow of the focused receiver only; BELOB
        // keeps column 3.
        EXPECT_EQ(receiverColumn(w, "CSVFIELDNAME"), QStringList({"", "", "Beløb"}));
        EXPECT_EQ(receiverColumn(w, "CSV_FIELD_INDEX"), QStringList({"", "", "3"}));
        EXPECT_EQ(receiverColumn(w, "POINTER"), QStringList({"", "", "->"}));
        // The receiver row dragged back onto the file's columns.
        w.cxgAvailableFields->setCurrentSourceRow(2);
        // Hides the fixture's files member for the rest of this script.
        QWidget *files = w.cxgCSVFields->viewport();
        EXPECT_TRUE(dropOn(files, files->rect().center(), receiver));
        EXPECT_EQ(receiverColumn(w, "POINTER"), QStringList({"", "", ""}));
        // A file column dropped on the file's columns does nothing.
        EXPECT_FALSE(dropOn(files, files->rect().center(), column));
        tests::clickButton(d, "btnClose");
    });
    // The wizard was closed without a start, which Execute() reports as false.
    EXPECT_FALSE(import.Execute());
}

TEST_F(CsvImportTest, TheComponentsSetUp)
{
    TvndCSVImport import;
    // A receiver without a database field name is refused with a message and must not be added
    // halfway, so the list is still empty afterwards.
    EXPECT_EQ(economytest::messageOf([&] { import.AddRecieverField("", "Navn", "", ""); }),
              "DBFilename is empty");
    EXPECT_TRUE(import.RecieverFields().empty());
    // Without this check the comparison below could pass with two null pointers.
    ASSERT_NE(dm.pFIBDatabase.defaultTransaction(), nullptr);
    import.SetDatabase(&dm.pFIBDatabase);
    EXPECT_EQ(import.Transaction(), dm.pFIBDatabase.defaultTransaction());
    EXPECT_EQ(import.Delimiter, u';');
    EXPECT_TRUE(import.SkipFirstLine);
    EXPECT_FALSE(import.SimulateRun);
    EXPECT_TRUE(import.ShowFieldSelection);
}

} // namespace
