/*
 * Drives the budget window against a test database and compares what the grid holds with what
 * reaches the tables. The fixture opens the database and keeps scripted answers for questions,
 * file choices and modal dialogs. An answer must be queued before the action that needs it,
 * because the dialog runs inside the trigger call. A test typically picks a budget, types into
 * cells or triggers an action, and then reads the window's dataset in øre and the database as
 * text.
 */
#include "economy/core/budget_window.h"

#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "economy/core/csv_import_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_functions.h"
#include "localserver/local_paths.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>

namespace {

using shell::Answer;

// %1 is the budget ID and %2 the account ID. The year is added up from the twelve columns in SQL,
// where one NULL month makes the whole sum NULL, so a matching amount also shows that every month
// was filled in.
const QString monthSumSql = QStringLiteral(
    "SELECT P.JANUAR_BELOEB + P.FEBRUAR_BELOEB + P.MARTS_BELOEB + P.APRIL_BELOEB + "
    "P.MAJ_BELOEB + P.JUNI_BELOEB + P.JULI_BELOEB + P.AUGUST_BELOEB + P.SEPTEMBER_BELOEB + "
    "P.OKTOBER_BELOEB + P.NOVEMBER_BELOEB + P.DECEMBER_BELOEB FROM TUVOBU_BUDGETPOSTER P WHERE "
    "P.BUDGET_ID = %1 AND P.KONTO_ID = %2");

// GoogleTest builds a new fixture object for each test, so queued answers, the import log and the
// temporary directory do not carry over from one test to the next.
class BudgetWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        // The command table outlives the test that registered the budget command, so number 22
        // gets an empty handler again.
        RegisterUvoCommand(22, {});
        // Windows closed with delete-on-close go while their database is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }

    // The value as text; amounts with their two decimals.
    QString stored(const QString &sql)
    {
        const QVariant v = school.scalar(sql);
        return db::isDecimalVariant(v) ? v.value<db::Decimal>().toString() : v.toString();
    }
    // Deleting a budget only marks its row, so the count has to leave out marked rows and those of
    // other books. The test data start with two.
    int liveBudgets()
    {
        return stored(
                   "SELECT COUNT(*) FROM TUVOBU_BUDGET_NY WHERE DELETED = 0 AND REGNSKABS_ID = 1")
            .toInt();
    }
    QStringList listed(const TfrmEditBudget &w)
    {
        QStringList names;
        for (int i = 0; i < w.lucbBudget->count(); ++i)
            names << w.lucbBudget->itemText(i);
        return names;
    }
    // Setting the index from code does not make a QComboBox emit activated, which belongs to a
    // choice by the user, so the signal is sent by hand. A missing name ends only this helper; the
    // calling test is marked as failed but runs on.
    void choose(TfrmEditBudget &w, const QString &name)
    {
        const int index = w.lucbBudget->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        w.lucbBudget->setCurrentIndex(index);
        Q_EMIT w.lucbBudget->activated(index);
    }
    int rowOf(const TfrmEditBudget &w, int kontonr)
    {
        const int column = w.dxMemDataBudget.fieldIndex("KONTONR");
        for (int r = 0; r < w.dxMemDataBudget.recordCount(); ++r)
            if (w.dxMemDataBudget.value(r, column).toInt() == kontonr)
                return r;
        // This records the failure without stopping the test, and the caller goes on with row -1.
        ADD_FAILURE() << "no row " << kontonr;
        return -1;
    }
    QModelIndex cell(TfrmEditBudget &w, int kontonr, const QString &field)
    {
        const int row = rowOf(w, kontonr);
        const int column = w.dxMemDataBudget.fieldIndex(field);
        // The grid shows its rows through a model of its own, so the dataset's row and column must
        // be mapped before they can be used there.
        return w.grdBudget->gridModel()->mapFromSource(
            w.grdBudget->sourceModel()->index(row, column));
    }
    bool type(TfrmEditBudget &w, int kontonr, const QString &field, const QString &text)
    {
        // The edit goes through the grid's model with the edit role, and false means that the cell
        // refused the text. The current row is not moved, so a test that depends on leaving a row
        // calls moveTo as well.
        return w.grdBudget->gridModel()->setData(cell(w, kontonr, field), text, Qt::EditRole);
    }
    // The amount of the cell in øre; empty cells 0.
    qint64 shown(TfrmEditBudget &w, int kontonr, const QString &field)
    {
        const QVariant v =
            w.dxMemDataBudget.value(rowOf(w, kontonr), w.dxMemDataBudget.fieldIndex(field));
        // Rescaling to two decimals first makes the units whole øre whatever scale the value has:
        // -20000.00 becomes -2000000.
        return v.isValid() ? v.value<db::Decimal>().rescaled(2).units : 0;
    }
    void moveTo(TfrmEditBudget &w, int kontonr)
    {
        w.grdBudget->setCurrentSourceRow(rowOf(w, kontonr));
    }
    QString writeFile(const QByteArray &Bytes)
    {
        // The name is the same on each call, so a second file in one test replaces the first. The
        // QFile is closed when it goes out of scope, which puts the bytes on disk before the path
        // is used.
        const QString path = dir.file("budget.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    // Chooses the file, maps its columns in order onto the receiver fields and runs the import.
    void importFile(QAction *action, const QString &Path)
    {
        files.choose(Path, 1);
        // The handler is only queued here and runs while the trigger call below has the wizard
        // open.
        modals.expect("frmvndCSVImport", [&](QDialog &d) {
            auto &wizard = static_cast<TfrmvndCSVImport &>(d);
            EXPECT_EQ(wizard.windowTitle(), "Import af budget");
            for (int row = 0; row < wizard.memRecieverFields.recordCount(); ++row) {
                // The same index selects the CSV column and the field it is dropped on. The
                // columns of a test file must therefore stand in the order of the receiver fields:
                // the account number, then January to December.
                wizard.memCSVFields.setRecNo(row);
                wizard.cxgAvailableFieldsdbtvDragDrop(row);
            }
            tests::clickButton(d, "btnNext");
            tests::clickButton(d, "btnStartImport");
            // The text is copied while the wizard is still open, so the test can read it after the
            // import has ended.
            log = wizard.mmLog->toPlainText();
            tests::clickButton(d, "btnClose");
        });
        action->trigger();
    }

    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs files;
    tests::ScriptedModals modals;
    tests::TempDir dir;
    QString log;
};

TEST_F(BudgetWindowTest, TheMenuOpensOneWindowThatShowsAChosenBudgetWithItsSums)
{
    RegisterBudgetCommands();
    RunUvoCommand(22, nullptr);
    // The command hands back no pointer, so the window has to be found among the top-level
    // widgets.
    TfrmEditBudget *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TfrmEditBudget *>(top))
            w = b;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Læg budget");
    EXPECT_EQ(listed(*w), QStringList({"Budget 2026", "Tomt budget"}));
    // With no budget chosen there is nothing to delete or print.
    EXPECT_FALSE(w->actSlet->isEnabled());
    EXPECT_FALSE(w->actUdskriv->isEnabled());

    choose(*w, "Budget 2026");
    EXPECT_EQ(w->windowTitle(), "Læg budget Budget 2026");
    // Every live account of the books, the one without a budget row too.
    EXPECT_EQ(
        w->dxMemDataBudget.recordCount(),
        stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1 AND DELETED = 0").toInt());
    EXPECT_EQ(shown(*w, 1010, "JANUAR_BELOEB"), -2000000);
    // Eleven months of -20.000,00 make -220.000,00; July has no amount, as the sum on 1099 below
    // also shows.
    EXPECT_EQ(shown(*w, 1010, "AARET"), -22000000);
    EXPECT_EQ(shown(*w, 6020, "AARET"), 0);
    // 1099 adds 1010 and the blocked 1020; 3099 adds 3010 and 3020.
    EXPECT_EQ(shown(*w, 1099, "JANUAR_BELOEB"), -2150000);
    EXPECT_EQ(shown(*w, 1099, "JULI_BELOEB"), 0);
    EXPECT_EQ(shown(*w, 3099, "MAJ_BELOEB"), 1050000);
    // The year of a sum account is added up like its months: -18.000,00 + 20.000,00 leaves
    // 2.000,00.
    EXPECT_EQ(shown(*w, 3099, "AARET"), -1800000 + 2000000);
    EXPECT_TRUE(w->actSlet->isEnabled());

    // Opening again brings the same window forward, whatever its caption shows.
    RunUvoCommand(22, nullptr);
    // Only visible windows are counted, as a closed one can stay in the list until its deferred
    // deletion is carried out.
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        windows += qobject_cast<TfrmEditBudget *>(top) && top->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 1);
    w->close();
}

TEST_F(BudgetWindowTest, HeadingAndSumRowsTakeNoAmountAndAreDrawnSkyBlue)
{
    TfrmEditBudget w;
    choose(w, "Budget 2026");
    // Headings and sum accounts are both covered. The flags and the edit are tested separately,
    // because setData can be called without asking for the flags first.
    for (int kontonr : {1000, 1099, 3000, 6099}) {
        for (const char *field : {"JANUAR_BELOEB", "AARET"}) {
            EXPECT_FALSE(w.grdBudget->gridModel()->flags(cell(w, kontonr, field)) &
                         Qt::ItemIsEditable)
                << kontonr;
            EXPECT_FALSE(type(w, kontonr, field, "100")) << kontonr;
        }
        EXPECT_EQ(w.grdBudget->gridModel()
                      ->data(cell(w, kontonr, "KONTONR"), Qt::BackgroundRole)
                      .value<QColor>(),
                  QColor(166, 202, 240));
    }
    EXPECT_TRUE(w.grdBudget->gridModel()->flags(cell(w, 1010, "JANUAR_BELOEB")) &
                Qt::ItemIsEditable);
    EXPECT_FALSE(w.grdBudget->gridModel()->flags(cell(w, 1010, "KONTONR")) & Qt::ItemIsEditable);
    // An ordinary row gives no background at all, and the empty variant turns into an invalid
    // QColor.
    EXPECT_FALSE(w.grdBudget->gridModel()
                     ->data(cell(w, 1010, "KONTONR"), Qt::BackgroundRole)
                     .value<QColor>()
                     .isValid());
    // The refused edits above must not count as changes, or closing would ask about saving.
    EXPECT_FALSE(w.Changed());
}

TEST_F(BudgetWindowTest, AYearTotalIsSpreadInOereAndSurvivesSavingAndReloading)
{
    {
        // The inner block destroys this window, so the second one further down can only show what
        // was read back from the database.
        TfrmEditBudget w;
        choose(w, "Budget 2026");
        // 1000 kroner are 100000 øre: eleven months of 8333 make 91663 and December gets the
        // remaining 8337.
        ASSERT_TRUE(type(w, 6020, "AARET", "1000"));
        EXPECT_EQ(shown(w, 6020, "AARET"), 100000);
        EXPECT_EQ(shown(w, 6020, "JANUAR_BELOEB"), 8333);
        EXPECT_EQ(shown(w, 6020, "DECEMBER_BELOEB"), 8337);
        // A month edited: the year follows the months.
        ASSERT_TRUE(type(w, 2010, "JANUAR_BELOEB", "1.234,50"));
        // The account had 2.500,00 in each month, so the year is now 1.234,50 + 11 x 2.500,00 =
        // 28.734,50, the same figure the database must give after the save.
        EXPECT_EQ(shown(w, 2010, "AARET"), 123450 + 11 * 250000);
        EXPECT_TRUE(w.Changed());
        w.actSave->trigger();
        EXPECT_FALSE(w.Changed());
        // Nothing was edited since the save: closing asks nothing.
        w.close();
    }
    // This account had no row in the budget before, so saving has to insert one; the next account
    // had a row that is updated.
    EXPECT_EQ(stored(monthSumSql.arg(96001).arg(91007)), "1000.00");
    EXPECT_EQ(stored(monthSumSql.arg(96001).arg(90013)), "28734.50");
    TfrmEditBudget again;
    choose(again, "Budget 2026");
    EXPECT_EQ(shown(again, 6020, "AARET"), 100000);
    EXPECT_EQ(shown(again, 6020, "NOVEMBER_BELOEB"), 8333);
    // Neither the close after the save nor the choice in the new window may have asked anything.
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
}

TEST_F(BudgetWindowTest, SumAccountsFollowAfterMovingToAnotherRowAndAreSavedWithTheRest)
{
    TfrmEditBudget w;
    choose(w, "Budget 2026");
    // The row to be edited must be the current one first, since it is the move away from it that
    // recalculates the sums.
    moveTo(w, 1010);
    ASSERT_TRUE(type(w, 1010, "JANUAR_BELOEB", "100"));
    EXPECT_EQ(shown(w, 1099, "JANUAR_BELOEB"), -2150000) << "not before the row is left";
    moveTo(w, 2010);
    // 1010 now has 100,00 and 1020 still -1.500,00, which gives -1.400,00. The year adds ten
    // untouched months of -21.500,00, with July at zero.
    EXPECT_EQ(shown(w, 1099, "JANUAR_BELOEB"), 10000 - 150000);
    EXPECT_EQ(shown(w, 1099, "AARET"), 10000 - 150000 + 10 * (-2150000));
    // A bad amount is refused in its cell and changes nothing.
    dialogs.expectError("\"12,345\" er ikke et gyldigt beløb.");
    EXPECT_FALSE(type(w, 1010, "FEBRUAR_BELOEB", "12,345"));
    dialogs.expectError("Beløbet er for stort.");
    EXPECT_FALSE(type(w, 1010, "FEBRUAR_BELOEB", "99999999999999"));
    // After both refusals the cell still has its old -20.000,00.
    EXPECT_EQ(shown(w, 1010, "FEBRUAR_BELOEB"), -2000000);

    dialogs.expectQuestion("Data er ændret, vil du gemme?", Answer::Yes);
    w.close();
    // The sum account has a row of its own in the table, and it must hold the recalculated
    // -1.400,00 and not the sum from before the edit.
    EXPECT_EQ(stored("SELECT JANUAR_BELOEB FROM TUVOBU_BUDGETPOSTER WHERE BUDGET_ID = 96001 AND "
                     "KONTO_ID = 87103"),
              "-1400.00");
}

TEST_F(BudgetWindowTest, ClosingWithChangesAsksAndNoKeepsNothing)
{
    TfrmEditBudget w;
    choose(w, "Budget 2026");
    ASSERT_TRUE(type(w, 3020, "MARTS_BELOEB", "500"));
    dialogs.expectQuestion("Data er ændret, vil du gemme?", Answer::No);
    w.close();
    // The row is read from the table, where the 500 typed in the window must not have arrived.
    EXPECT_EQ(stored("SELECT MARTS_BELOEB FROM TUVOBU_BUDGETPOSTER WHERE ID = 96105"), "0.00");
}

TEST_F(BudgetWindowTest, CreatingCopyingAndDeletingBudgets)
{
    TfrmEditBudget w;
    // Cancelled, blank and used names make nothing.
    dialogs.expectText("Angiv et navn for budgettet.", std::nullopt);
    w.actOpret->trigger();
    dialogs.expectText("Angiv et navn for budgettet.", "   ");
    dialogs.expectMessage("Et navn for budgettet manglede. Det er derfor ikke oprettet!",
                          shell::MessageKind::Information);
    w.actOpret->trigger();
    // The blank at the end does not make this a different name from the existing "Tomt budget".
    dialogs.expectText("Angiv et navn for budgettet.", "Tomt budget ");
    dialogs.expectError("Der findes allerede et budget med det navn.");
    w.actOpret->trigger();
    EXPECT_EQ(liveBudgets(), 2);

    // A name is kept as typed, and no more than 50 characters can be typed.
    dialogs.expectText("Angiv et navn for budgettet.", " Nyt " + QString(60, u'x'));
    w.actOpret->trigger();
    ASSERT_EQ(dialogs.textsAsked().back().maxLength, 50);
    // " Nyt " takes five of the 50 characters, which leaves room for 45 of the 60 x's. The blank
    // in front is kept.
    const QString nyt = " Nyt " + QString(45, u'x');
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOBU_BUDGET_NY WHERE NAVN = '" + nyt + "'").toInt(),
              1);
    // A new budget is shown at once and is also added to the list, which had two before.
    EXPECT_EQ(w.windowTitle(), "Læg budget " + nyt);
    EXPECT_EQ(listed(w).size(), 3);
    EXPECT_EQ(w.lucbBudget->currentText(), nyt);

    choose(w, "Budget 2026");
    dialogs.expectText("Angiv et navn for budgettet.", "Budget 2027");
    w.actOpretKopi->trigger();
    EXPECT_EQ(dialogs.textsAsked().back().caption, "Opret kopi af : Budget 2026");
    const int kopi = stored("SELECT ID FROM TUVOBU_BUDGET_NY WHERE NAVN = 'Budget 2027'").toInt();
    // The window moves on to the copy, so the amount checked below is the copy's and not the
    // source's.
    EXPECT_EQ(w.ShownBudgetId(), kopi);
    EXPECT_EQ(
        stored(QString("SELECT COUNT(*) FROM TUVOBU_BUDGETPOSTER WHERE BUDGET_ID = %1").arg(kopi))
            .toInt(),
        8);
    EXPECT_EQ(shown(w, 4040, "JANUAR_BELOEB"), -1500050);

    // The empty budget copies to another empty one.
    choose(w, "Tomt budget");
    dialogs.expectText("Angiv et navn for budgettet.", "Tomt igen");
    w.actOpretKopi->trigger();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOBU_BUDGETPOSTER P JOIN TUVOBU_BUDGET_NY B ON B.ID "
                     "= P.BUDGET_ID WHERE B.NAVN = 'Tomt igen'")
                  .toInt(),
              0);
    EXPECT_EQ(w.windowTitle(), "Læg budget Tomt igen");
    // Two budgets from the start, the one with the long name and the two copies make five.
    EXPECT_EQ(liveBudgets(), 5);

    // Deleting asks first; No deletes nothing.
    choose(w, "Tomt budget");
    const QString question = "Du er ved at slette budget: Tomt budget\r\nvil du fortsætte?";
    dialogs.expectQuestion(question, Answer::No);
    w.actSlet->trigger();
    EXPECT_EQ(liveBudgets(), 5);
    dialogs.expectQuestion(question, Answer::Yes);
    w.actSlet->trigger();
    EXPECT_EQ(liveBudgets(), 4);
    // The row stays in the table with its mark; only the list and the counts leave it out.
    EXPECT_EQ(stored("SELECT DELETED FROM TUVOBU_BUDGET_NY WHERE ID = 96002").toInt(), 1);
    EXPECT_FALSE(listed(w).contains("Tomt budget"));
    // After the deletion no budget is shown: the caption loses the name, the grid is emptied and
    // the actions that need a budget are switched off.
    EXPECT_EQ(w.windowTitle(), "Læg budget");
    EXPECT_EQ(w.dxMemDataBudget.recordCount(), 0);
    EXPECT_FALSE(w.actSlet->isEnabled());
    EXPECT_FALSE(w.actOpretKopi->isEnabled());
}

TEST_F(BudgetWindowTest, TheDemoFileFillsANewBudgetAndIsLogged)
{
    TfrmEditBudget w;
    // The name is asked for before the file is chosen and the wizard opens, so it has to be queued
    // first.
    dialogs.expectText("Angiv et navn for budgettet.", "Fra fil");
    importFile(w.actImporterTilNy, local::sqlScriptsDir() + "/../economy/demo/budget_import.csv");
    const int id = stored("SELECT ID FROM TUVOBU_BUDGET_NY WHERE NAVN = 'Fra fil'").toInt();
    // A name that is not found reads as ID 0. The test stops here with the wizard's log, since the
    // checks below need a real ID.
    ASSERT_GT(id, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("7 poster er importeret")) << log.toStdString();
    EXPECT_EQ(w.ShownBudgetId(), id);
    EXPECT_EQ(w.lucbBudget->currentText(), "Fra fil");
    EXPECT_EQ(stored(monthSumSql.arg(id).arg(87101)), "-220000.00");
    EXPECT_EQ(stored(monthSumSql.arg(id).arg(87161)), "-165005.50");
    EXPECT_EQ(stored(monthSumSql.arg(id).arg(91003)), "20000.00");
    EXPECT_EQ(shown(w, 1099, "JANUAR_BELOEB"), -2000000);
    EXPECT_EQ(stored("SELECT IMPORTTYPE_NAVN || '/' || REGNSKABS_ID FROM TUVOSYS_IMPORTLOG"),
              "Budget import/1");
    // The import has already written its rows, so the window has nothing left to save.
    EXPECT_FALSE(w.Changed());
}

TEST_F(BudgetWindowTest, AnImportIntoTheShownBudgetReadsPointDecimalsAsDecimals)
{
    TfrmEditBudget w;
    choose(w, "Tomt budget");
    // A pending edit is saved or dropped before the import; here it is dropped.
    ASSERT_TRUE(type(w, 6020, "JANUAR_BELOEB", "77"));
    // Two questions come in this order: first about the pending edit, then about the import
    // itself.
    dialogs.expectQuestion("Data er ændret, vil du gemme?", Answer::No);
    dialogs.expectQuestion({}, Answer::Ok);
    importFile(w.actImportTilAktivBudget,
               writeFile("Kontonr;Jan;Feb;Mar;Apr;Maj;Jun;Jul;Aug;Sep;Okt;Nov;Dec\r\n"
                         "2010;1234.50;;;;;;;;;;;1\r\n"
                         "9999;1;;;;;;;;;;;\r\n"
                         "6010;1.234;;;;;;;;;;;\r\n"));
    EXPECT_TRUE(log.contains("Fejl i linje 3 kunne ikke finde kontoen. Felt: \"Kontonr\" Værdi: "
                             "\"9999\""))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Fejl i linje 4 kunne ikke konvertere feltet \"AJANUAR_BELOEB\" til "
                             "et tal. Værdi: \"1.234\""))
        << log.toStdString();
    EXPECT_EQ(stored("SELECT JANUAR_BELOEB FROM TUVOBU_BUDGETPOSTER WHERE BUDGET_ID = 96002 AND "
                     "KONTO_ID = 90013"),
              "1234.50");
    // A line with an error is left out as a whole while the good line is kept, so 2010 is the only
    // account with a row.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOBU_BUDGETPOSTER WHERE BUDGET_ID = 96002").toInt(),
              1);
    // 1.234,50 in January and 1,00 in December make 1.235,50; the empty months count as zero.
    EXPECT_EQ(shown(w, 2010, "AARET"), 123550);
    EXPECT_EQ(shown(w, 6020, "JANUAR_BELOEB"), 0);

    // Cancel of the question imports nothing.
    dialogs.expectQuestion({}, Answer::Cancel);
    // No edit is pending this time, so there is only one question. The single line in the import
    // log is the one from the import above.
    w.actImportTilAktivBudget->trigger();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG").toInt(), 1);
}

TEST_F(BudgetWindowTest, AnImportEndedByADatabaseErrorLeavesEverythingAsItWas)
{
    school.exec("CREATE EXCEPTION E_TEST_BUDGET 'Testfejl i budgettet'");
    // The trigger stops the insert for one account only. The file below has 2010 in front of 6010,
    // so the error comes after work has begun, and that work must be undone too.
    school.exec("CREATE TRIGGER T_TEST_BUDGET FOR TUVOBU_BUDGETPOSTER BEFORE INSERT AS BEGIN "
                "IF (NEW.KONTO_ID = 91006) THEN EXCEPTION E_TEST_BUDGET; END");
    // Firebird requires the trigger itself to hold the right to use the exception.
    school.exec("GRANT USAGE ON EXCEPTION E_TEST_BUDGET TO TRIGGER T_TEST_BUDGET");
    TfrmEditBudget w;
    choose(w, "Budget 2026");
    const QStringList before = listed(w);
    dialogs.expectText("Angiv et navn for budgettet.", "Fejler");
    importFile(w.actImporterTilNy,
               writeFile("Kontonr;Jan;Feb;Mar;Apr;Maj;Jun;Jul;Aug;Sep;Okt;Nov;Dec\r\n"
                         "2010;100;;;;;;;;;;;\r\n"
                         "6010;100;;;;;;;;;;;\r\n"));
    EXPECT_TRUE(dialogs.messageTexts().join("\n").contains("Testfejl i budgettet"))
        << dialogs.messageTexts().join("\n").toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOBU_BUDGET_NY WHERE NAVN = 'Fejler'").toInt(), 0);
    EXPECT_EQ(liveBudgets(), 2);
    // The window must also return to where it was: the same list, the same budget with its caption
    // and amounts, and no entry in the import log.
    EXPECT_EQ(listed(w), before);
    EXPECT_EQ(w.ShownBudgetId(), 96001);
    EXPECT_EQ(w.windowTitle(), "Læg budget Budget 2026");
    EXPECT_EQ(shown(w, 2010, "JANUAR_BELOEB"), 250000);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG").toInt(), 0);

    // A wizard closed without an import leaves no budget behind either, not even after a save.
    dialogs.expectText("Angiv et navn for budgettet.", "Aldrig importeret");
    // The file has only a heading. The wizard is closed at once, after the name for the new budget
    // has already been given.
    files.choose(writeFile("Kontonr;Jan\r\n"), 1);
    modals.expect("frmvndCSVImport", [](QDialog &d) { tests::clickButton(d, "btnClose"); });
    w.actImporterTilNy->trigger();
    w.actSave->trigger();
    EXPECT_EQ(
        stored("SELECT COUNT(*) FROM TUVOBU_BUDGET_NY WHERE NAVN = 'Aldrig importeret'").toInt(),
        0);
}

TEST_F(BudgetWindowTest, ABudgetFromTheBooksHoldsEachAccountsPostingsPerMonth)
{
    TfrmEditBudget w;
    dialogs.expectText("Angiv et navn for budgettet.", "Fra regnskabet");
    // The dialog is accepted with the period it suggests, which must be the financial year, since
    // the query below uses the limits from the configuration.
    modals.expect("frmVaelgPeriode", [](QDialog &d) { tests::clickButton(d, "btnOk"); });
    w.actOpretBudgetFraRegnskabsPeriode->trigger();
    const int id = stored("SELECT ID FROM TUVOBU_BUDGET_NY WHERE NAVN = 'Fra regnskabet'").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(w.ShownBudgetId(), id);
    const TUvoConfig &config = RequireOkonomiSystem().Config();
    const QString period = QStringLiteral("'%1' AND '%2'")
                               .arg(config.START_REGNSKABSAAR.toString(Qt::ISODate),
                                    config.SLUT_REGNSKABSAAR.toString(Qt::ISODate));
    // Every month of every status and operating account against the postings' own sums.
    const QStringList months = {"JANUAR",    "FEBRUAR", "MARTS",    "APRIL",
                                "MAJ",       "JUNI",    "JULI",     "AUGUST",
                                "SEPTEMBER", "OKTOBER", "NOVEMBER", "DECEMBER"};
    for (int m = 0; m < 12; ++m) {
        // The query counts accounts whose stored month differs from the sum of their postings, so
        // 0 means that they agree. IS DISTINCT FROM also compares NULL: an account without a
        // budget row differs from the 0 that COALESCE gives, so accounts without postings need a
        // row as well.
        const QString sql =
            QStringLiteral(
                "SELECT COUNT(*) FROM TUVOFI_KONTO K LEFT JOIN TUVOBU_BUDGETPOSTER B ON "
                "B.BUDGET_ID = %1 AND B.KONTO_ID = K.ID WHERE K.REGNSKABS_ID = 1 AND K.DELETED = 0 "
                "AND K.KONTOTYPE_ID IN (1, 2) AND B.%2_BELOEB IS DISTINCT FROM (SELECT "
                "COALESCE(SUM(P.BELOB), 0) FROM TUVOFI_POSTERING P WHERE P.KONTO_ID = K.ID AND "
                "P.DELETED = 0 AND P.REGNSKABS_ID = 1 AND EXTRACT(MONTH FROM P.DATO) = %3 AND "
                "P.DATO BETWEEN %4)")
                .arg(id)
                .arg(months[m])
                .arg(m + 1)
                .arg(period);
        EXPECT_EQ(stored(sql).toInt(), 0) << months[m].toStdString();
    }
    // A known amount is checked too, because the comparison above would also hold if both sides
    // were zero throughout.
    EXPECT_EQ(stored(QString("SELECT FEBRUAR_BELOEB FROM TUVOBU_BUDGETPOSTER WHERE BUDGET_ID = %1 "
                             "AND KONTO_ID = 91002")
                         .arg(id)),
              "-1500.00");
    EXPECT_EQ(shown(w, 3010, "MARTS_BELOEB"), -150000);

    // Cancel of the period dialog makes no budget.
    dialogs.expectText("Angiv et navn for budgettet.", "Annulleret");
    // The name has been given by the time the period is cancelled, and the save that follows must
    // not write that budget after all.
    modals.expect("frmVaelgPeriode", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    w.actOpretBudgetFraRegnskabsPeriode->trigger();
    w.actSave->trigger();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOBU_BUDGET_NY WHERE NAVN = 'Annulleret'").toInt(), 0);
    EXPECT_EQ(w.ShownBudgetId(), id);
}

TEST_F(BudgetWindowTest, TheExportWritesASpreadsheetWithOneRowPerAccount)
{
    TfrmEditBudget w;
    choose(w, "Budget 2026");
    const QString file = dir.file("budget.xlsx");
    // The name is chosen without an ending, and the window has to add .xlsx itself.
    files.choose(dir.file("budget"), 1);
    w.actEksporterTilExcel->trigger();
    ASSERT_TRUE(QFile::exists(file));
    QProcess python;
    // The workbook is read back with openpyxl, so that library must be installed for this Python.
    // Each row is printed as a line with cells such as int:1010 or str:Drift and nothing for an
    // empty cell, which lets the checks tell a number from a number written as text.
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                  "for row in ws.iter_rows(values_only=True):\n"
                  "    print('|'.join('' if v is None else type(v).__name__ + ':' + str(v) "
                  "for v in row))\n",
                  file});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList rows =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One heading row comes on top of the accounts, which is also why 1 is added to the row number
    // further down.
    ASSERT_EQ(rows.size(), 1 + w.dxMemDataBudget.recordCount());
    EXPECT_TRUE(rows[0].startsWith("str:Kontonr|str:Beskrivelse|str:Kontotype|str:Konto "
                                   "fra|str:Konto til|str:Året|str:Januar"))
        << rows[0].toStdString();
    const QString skolepenge = rows[rowOf(w, 1010) + 1];
    // The reader may return a whole amount as int or float, so -220000 and -220000.0 are both
    // accepted. The two empty cells after Drift are the range, which an ordinary account does not
    // have.
    EXPECT_TRUE(skolepenge.contains(QRegularExpression(
        QStringLiteral(R"(^(int|float):1010\|str:Skolepenge\|str:Drift\|\|\|)") +
        QStringLiteral(R"((int|float):-220000(\.0)?\|(int|float):-20000(\.0)?\|)"))))
        << skolepenge.toStdString();
}

} // namespace

namespace {

TEST_F(BudgetWindowTest, TheBudgetNameOfALiveBudgetOfTheBooks)
{
    // One budget belongs to other books and one is marked as deleted. Both exist in the table, but
    // like the unknown ID 0 they must give an empty name.
    school.exec("INSERT INTO TUVOBU_BUDGET_NY (ID, NAVN, DELETED, REGNSKABS_ID) VALUES (96901, "
                "'Andre bøger', 0, 2)");
    school.exec("UPDATE TUVOBU_BUDGET_NY SET DELETED = 1 WHERE ID = 96002");
    const struct
    {
        int id;
        const char *navn;
    } cases[] = {{96001, "Budget 2026"}, {96002, ""}, {96901, ""}, {0, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(UvoGetBudgetName(c.id), QString::fromUtf8(c.navn)) << c.id;
}

} // namespace

namespace {

// The year budget of one account, as the trial balance and the account postings read it.
TEST_F(BudgetWindowTest, TheYearBudgetOfAnAccount)
{
    school.exec("UPDATE TUVOBU_BUDGET_NY SET DELETED = 1 WHERE ID = 96002");
    // The deleted budget gets an amount in May, so that its 0.00 below comes from the mark and not
    // from a lack of rows.
    school.exec("INSERT INTO TUVOBU_BUDGETPOSTER (ID, BUDGET_ID, KONTO_ID, MAJ_BELOEB) VALUES "
                "(96990, 96002, 87101, 5)");
    const struct
    {
        int budget, regnskab, konto;
        const char *sum;
    } cases[] = {
        {96001, 1, 87101, "-220000.00"}, {96001, 1, 87161, "-165005.50"},
        {96001, 1, 91007, "0.00"}, // no row
        {96002, 1, 87101, "0.00"}, // a deleted budget
        {96001, 2, 87101, "0.00"}, // other books
    };
    // The procedure is read like a table and must return a row with 0.00 where nothing is found,
    // not an empty result.
    for (const auto &c : cases)
        EXPECT_EQ(stored(QStringLiteral("SELECT BUDGET_KONTO_AAR_SUM FROM "
                                        "SP_UVO_BUDGET_HENT_KONTO_AAR_K(%1, %2, %3)")
                             .arg(c.budget)
                             .arg(c.regnskab)
                             .arg(c.konto)),
                  QString::fromUtf8(c.sum))
            << c.budget << "/" << c.regnskab << "/" << c.konto;
}

} // namespace
