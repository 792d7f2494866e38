/*
 * Drives the chart-of-accounts window through its actions, data sets and grid models, then checks
 * with direct SQL what reached the database. Expected prompts, file choices and modal dialogs are
 * queued before the call that raises them, because those dialogs run inside that call. The fixture
 * opens the economy system on known books; tests that need empty books switch to books 3 before
 * they build a window. Much of the checking rests on the gap between the two views: an edited row
 * shows in the window at once but reaches the tables with a save, while an import is stored
 * without one.
 */
#include "economy/core/kontoplan_window.h"

#include "core/db/dataset.h"
#include "economy/core/csv_import_window.h"
#include "economy/core/tests/economy_fixture.h"
#include "localserver/local_paths.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using shell::Answer;

// Holds the scripted dialogs and the helpers shared by the tests. The account ids in the SQL
// belong to the seeded rows: 91001 is account 3000, 91002 is 3010, 91003 is 3020, 91005 is 6000,
// 91007 is 6020 and 91008 is 6099.
class KontoplanWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        // The account picker is static, so a lambda installed by one test would still be in place
        // for the next one if it were not cleared here.
        TfrmKontoplan::SetKontoVaelger({});
        // Windows closed with delete-on-close go while their database is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }

    // Reads the numbers through the grid's view order and not from the data set, so lines hidden
    // by a filter are missing from the result and the sorting counts too.
    QStringList shownNumbers(const TfrmKontoplan &w) const
    {
        QStringList numbers;
        for (int row : w.cxgKontoplan->sourceRowsInViewOrder())
            numbers << w.cxgKontoplan->value(row, "KONTONR").toString();
        return numbers;
    }
    // Moves the data set and the grid to the same account, since the actions work on the current
    // line. The record number serves directly as the grid's source row. After a miss the grid
    // still follows whatever record the data set stands on, so callers whose next step depends on
    // the line should assert the result.
    bool locate(TfrmKontoplan &w, int kontonr)
    {
        const bool found = w.Konti().locate("KONTONR", kontonr);
        w.cxgKontoplan->setCurrentSourceRow(w.Konti().recNo());
        return found;
    }
    // Asks the database itself and not the window's data set, which is what lets a test tell a
    // saved row from one that is merely edited.
    QVariant stored(const QString &sql) { return school.scalar(sql); }

    // Opens the economy on an empty set of books 3.
    void openEmptyBooks()
    {
        // The books row is inserted before the system is started on it, and the old system is
        // freed before the new one is initialised. Call this before constructing a window, so that
        // the window opens on books 3.
        school.exec("INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (3, 'Tomt', 0)");
        FreeOkonomiSystem();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 3);
    }
    QString writeFile(const QByteArray &Bytes)
    {
        // The name is fixed, so a second call in the same test replaces the first file. The QFile
        // closes when the function returns, which flushes the bytes before the importer opens the
        // path.
        const QString path = dir.file("kontoplan.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    // Chooses the file, maps its columns in order onto the receiver fields and runs the import.
    void importFile(TfrmKontoplan &w, const QString &Path)
    {
        // Both the file choice and the wizard's script must be in place before the action is
        // triggered at the end, because trigger() comes back after the wizard has been closed.
        files.choose(Path, 1);
        modals.expect("frmvndCSVImport", [&](QDialog &d) {
            // The cast is unchecked and relies on the dialog name given to expect().
            auto &wizard = static_cast<TfrmvndCSVImport &>(d);
            EXPECT_EQ(wizard.windowTitle(), "Import af kontoplan");
            // Row n of the file's columns is dropped on row n of the receiver fields. A test file
            // must therefore list its columns in receiver order: number, description, type, from,
            // to, owner.
            for (int row = 0; row < wizard.memRecieverFields.recordCount(); ++row) {
                wizard.memCSVFields.setRecNo(row);
                wizard.cxgAvailableFieldsdbtvDragDrop(row);
            }
            tests::clickButton(d, "btnNext");
            tests::clickButton(d, "btnStartImport");
            // The log text is copied while the wizard is still open, so tests can examine it after
            // the dialog is gone.
            log = wizard.mmLog->toPlainText();
            tests::clickButton(d, "btnClose");
        });
        w.actImporterCSV->trigger();
    }

    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs files;
    tests::ScriptedModals modals;
    tests::TempDir dir;
    QString log;
};

// Pins down which accounts a freshly opened window shows and which actions it offers for books
// that are already in use.
TEST_F(KontoplanWindowTest, ListsTheLiveAccountsOfTheBooksWithBlockedOnesOnRequest)
{
    TfrmKontoplan w;
    // 1020 is blocked, 1030 deleted, the other 3010 belongs to another set of books; 2010 and
    // 6100 to 6300 are the demo postings' accounts, 4040, 4050 and 5100 the periodisation's,
    // 6400 the year-end account.
    EXPECT_EQ(shownNumbers(w), QStringList({"1000", "1010", "1099", "2010", "3000", "3010", "3020",
                                            "3099", "4040", "4050", "5000", "5100", "6000", "6010",
                                            "6020", "6099", "6100", "6200", "6300", "6400"}));
    // The window opens locked, and creating an account stays disabled until the lock is unticked.
    // Tests that create, copy or delete lines therefore untick it first.
    EXPECT_TRUE(w.cbKontoplanLaast->isChecked());
    EXPECT_FALSE(w.actOpret->isEnabled());
    w.actVisSpaerret->setChecked(true);
    EXPECT_TRUE(shownNumbers(w).contains("1020"));
    ASSERT_TRUE(locate(w, 3010));
    // The star marks an account that postings refer to, as they do to 3010; 6020 has none and
    // shows an empty field.
    EXPECT_EQ(w.Konti().fieldByName("I_BRUG").asString(), "*");
    ASSERT_TRUE(locate(w, 6020));
    EXPECT_EQ(w.Konti().fieldByName("I_BRUG").asString(), "");
    // The accounts have postings: the whole chart may not be deleted.
    EXPECT_FALSE(w.actSletHeleKontoplan->isVisible());
    EXPECT_FALSE(w.actOpretStdKontoplan->isVisible());
}

// Each expectText pairs the prompt that must appear with the answer typed into it, so an answer
// decides the text of the next prompt: "12a" is no number, "0" is not positive, "3010" is taken,
// and "3030" ends the loop.
TEST_F(KontoplanWindowTest, NewAccountAsksUntilTheNumberIsValidAndIsSavedWithItsDefaults)
{
    TfrmKontoplan w;
    w.cbKontoplanLaast->setChecked(false);
    dialogs.expectText("Indtast kontonr\r\nKontonr kan ikke ændres når det først er indtastet.",
                       "12a");
    dialogs.expectText("Det Indtastede kontonr er ikke et nummer.\r\nIndtast et korrekt kontonr.",
                       "0");
    dialogs.expectText(
        "Det Indtastede kontonr skal være et positivt nummer.\r\nIndtast et korrekt kontonr.",
        "3010");
    dialogs.expectText("Det Indtastede kontonr findes allerede.\r\nIndtast et kontonr der ikke "
                       "eksistere iforvejen.",
                       "3030");
    w.actOpret->trigger();
    EXPECT_TRUE(w.Changed());
    EXPECT_TRUE(w.actGem->isEnabled());

    // Without type and description the save is refused on the new row.
    dialogs.expectError("Kontotypen skal udfyldes");
    // A refused save leaves the data set on the faulty row, which is why the edit below can go
    // ahead without locating 3030 again.
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(w.Konti().fieldByName("KONTONR").asInteger(), 3030);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE KONTONR = 3030").toInt(), 0);

    w.Konti().edit();
    w.Konti().setFieldValue("KONTOTYPE_ID", 2);
    w.Konti().setFieldValue("BESKRIVELSE", "Udflugter");
    w.Konti().post();
    ASSERT_TRUE(w.Save());
    EXPECT_FALSE(w.Changed());
    // Joined into one string to check the row at once: description, type 2, owner F, VAT type 0,
    // books 1, not deleted. The test sets just the type and the description; the rest comes from
    // the window's defaults.
    EXPECT_EQ(stored("SELECT BESKRIVELSE1 || '/' || KONTOTYPE_ID || '/' || KONTOTYPE_TILHOER || "
                     "'/' || MOMSTYPE_ID || '/' || REGNSKABS_ID || '/' || DELETED FROM "
                     "TUVOFI_KONTO WHERE KONTONR = 3030")
                  .toString(),
              "Udflugter/2/F/0/1/0");
}

TEST_F(KontoplanWindowTest, CopiedLineTakesEverythingButNumberAndBlockedFlag)
{
    // The source account 3010 is blocked on purpose. The final 0 in the expected string then
    // proves that the flag was not copied, which an unblocked source could not show.
    school.exec("UPDATE TUVOFI_KONTO SET SPAERRET = 1 WHERE ID = 91002");
    TfrmKontoplan w;
    w.actVisSpaerret->setChecked(true);
    w.cbKontoplanLaast->setChecked(false);
    // Unlocking alone does not enable saving; there must also be a change, which the copy below
    // brings.
    EXPECT_FALSE(w.actGem->isEnabled());
    ASSERT_TRUE(locate(w, 3010));
    dialogs.expectText("Indtast kontonr\r\nKontonr kan ikke ændres når det først er indtastet.",
                       "3011");
    w.actKopierLinie->trigger();
    EXPECT_TRUE(w.actGem->isEnabled());
    // A locked chart is not saved from the menu.
    w.cbKontoplanLaast->setChecked(true);
    EXPECT_FALSE(w.actGem->isEnabled());
    // The lock governs the menu action, not the method: a direct Save() still stores the copied
    // line while the chart is locked.
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(stored("SELECT BESKRIVELSE1 || '/' || KONTOTYPE_ID || '/' || KONTOTYPE_TILHOER || "
                     "'/' || MOMSTYPE_ID || '/' || KONTOPLAN_ID || '/' || SPAERRET FROM "
                     "TUVOFI_KONTO WHERE KONTONR = 3011 AND REGNSKABS_ID = 1")
                  .toString(),
              "Kontingenter/2/F/91100/91090/0");
}

// Account 3010 has postings and is refused without a question. Account 6020 has none, so the user
// is asked, and No leaves the line in place.
TEST_F(KontoplanWindowTest, AnAccountInUseIsNotDeletedAndAnUnusedOneIsDeletedSoftly)
{
    TfrmKontoplan w;
    w.cbKontoplanLaast->setChecked(false);
    ASSERT_TRUE(locate(w, 3010));
    dialogs.expectError("Kontoen kan ikke slettes da den er i brug.");
    w.actSlet->trigger();
    // Settles the expected error before the next dialog is queued, so a missing message is
    // reported at this step and not blamed on a later one.
    dialogs.verifyAndClear();

    ASSERT_TRUE(locate(w, 6020));
    dialogs.expectQuestion("Vil du slette linien?", Answer::No);
    w.actSlet->trigger();
    EXPECT_TRUE(shownNumbers(w).contains("6020"));

    dialogs.expectQuestion("Vil du slette linien?", Answer::Yes);
    w.actSlet->trigger();
    EXPECT_FALSE(shownNumbers(w).contains("6020"));
    ASSERT_TRUE(w.Save());
    // The row is still in the table with DELETED set to 1; deleting a single account hides it and
    // does not remove it.
    EXPECT_EQ(stored("SELECT DELETED FROM TUVOFI_KONTO WHERE ID = 91007").toInt(), 1);
    EXPECT_EQ(stored("SELECT DELETED FROM TUVOFI_KONTO WHERE ID = 91002").toInt(), 0);
}

// Writes values through the grid's model, as an editor in the grid would, so the field checks run
// on each write. A refused value must make setData return false and leave the old value in the
// cell.
TEST_F(KontoplanWindowTest, FieldChecksRefuseAndKeepTheOldValue)
{
    TfrmKontoplan w;
    w.cbKontoplanLaast->setChecked(false);
    // Blocked lines are shown because the fourth case blocks 6020 and the fifth goes back to the
    // same line.
    w.actVisSpaerret->setChecked(true);
    auto *model = w.cxgKontoplan->sourceModel();
    // Moves the current line to the account before building the index, so the check that runs
    // during setData sees the right record. The row is taken from the data set again at each call.
    const auto cell = [&](int kontonr, const QString &field) {
        locate(w, kontonr);
        return model->index(w.Konti().recNo(), w.cxgKontoplan->columnOfField(field));
    };
    const struct
    {
        int kontonr;
        QString field;
        QVariant value;
        QString message; // empty: taken
    } cases[] = {
        {3010, "KONTOTYPE_ID", 1, "Kontotype kan ikke ændres, da konto er i brug"},
        {6020, "KONTOTYPE_ID", 2, ""},
        {6000, "SPAERRET", 1, "Kontoen kan ikke spærres, da der er saldo på konto"},
        {6020, "SPAERRET", 1, ""},
        {6020, "KONTOTYPE_TILHOER", "", "Tilhører må ikke være blank."},
    };
    // The cases run in order on one window and build on each other, since accepted values stay.
    // Account 3010 is in use and 6000 carries a balance, so both are refused; 6020 has neither and
    // takes its new type and its blocked flag.
    for (const auto &c : cases) {
        const QModelIndex index = cell(c.kontonr, c.field);
        const QVariant before = model->data(index, Qt::EditRole);
        if (!c.message.isEmpty())
            dialogs.expectError(c.message);
        const bool taken = model->setData(index, c.value, Qt::EditRole);
        dialogs.verifyAndClear();
        EXPECT_EQ(taken, c.message.isEmpty()) << c.field.toStdString();
        EXPECT_EQ(model->data(cell(c.kontonr, c.field), Qt::EditRole),
                  c.message.isEmpty() ? c.value : before)
            << c.field.toStdString();
    }
    EXPECT_TRUE(w.Changed());
}

// Allocated on the heap because delete-on-close destroys the window itself. After close() the test
// reads the database and no longer touches the pointer; the deferred deletion is carried out in
// TearDown at the latest.
TEST_F(KontoplanWindowTest, ClosingWithValidChangesSavesWithoutAsking)
{
    auto *w = new TfrmKontoplan;
    w->cbKontoplanLaast->setChecked(false);
    ASSERT_TRUE(locate(*w, 3020));
    w->Konti().edit();
    w->Konti().setFieldValue("BESKRIVELSE", "Lejrskoler");
    w->Konti().post();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    EXPECT_EQ(stored("SELECT BESKRIVELSE1 FROM TUVOFI_KONTO WHERE ID = 91003").toString(),
              "Lejrskoler");
}

// The window lives on the stack, so delete-on-close must stay off here. It is shown first so that
// isVisible() can tell a refused close from a successful one.
TEST_F(KontoplanWindowTest, ClosingWithFaultsAsksAndNoKeepsTheWindowYesDiscards)
{
    TfrmKontoplan w;
    w.cbKontoplanLaast->setChecked(false);
    dialogs.expectText("Indtast kontonr\r\nKontonr kan ikke ændres når det først er indtastet.",
                       std::nullopt); // the number prompt cancelled
    // Cancelling the prompt still leaves a new row behind, one without a number. That row is the
    // fault which makes both closing attempts fail their check.
    w.actOpret->trigger();
    w.show();
    const QString question = "Der kan ikke gemmes før fejl i kontoplanen er rettet.\rVil du "
                             "annullere ændringer og lukke vinduet? ";
    dialogs.expectError("Kontonr skal udfyldes");
    dialogs.expectQuestion(question, Answer::No);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    dialogs.verifyAndClear();

    dialogs.expectError("Kontonr skal udfyldes");
    dialogs.expectQuestion(question, Answer::Yes);
    EXPECT_TRUE(w.close());
    // Yes closes the window without storing the row, so no account lacking a number may be found
    // in the table.
    EXPECT_EQ(
        stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE KONTONR IS NULL OR KONTONR = 0").toInt(),
        0);
}

// The picker is replaced by a lambda that returns account 91003, number 3020, so no selection
// window opens. Two confirmations must both be answered with Ok before the postings change
// account.
TEST_F(KontoplanWindowTest, MovingPostingsPrefixesTheirTextsWithTheOldNumber)
{
    TfrmKontoplan::SetKontoVaelger([](QWidget *) {
        return std::optional<TfrmKontoplan::TValgtKonto>({91003, "3020"});
    });
    TfrmKontoplan w;
    ASSERT_TRUE(locate(w, 3010));
    ASSERT_TRUE(w.actFlytPosteringer->isEnabled());
    dialogs.expectQuestion({}, Answer::Ok);
    dialogs.expectQuestion("Tryk OK for at flytte alle posteringer fra konto 3010 til konto 3020",
                           Answer::Ok);
    dialogs.expectMessage("Posteringer flyttet!", shell::MessageKind::Information);
    w.actFlytPosteringer->trigger();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE KONTO_ID = 91002").toInt(), 0);
    EXPECT_EQ(stored("SELECT TEKST FROM TUVOFI_POSTERING WHERE ID = 91200").toString(),
              "(*3010) Kontingent februar");
    // At most 40 characters of the old text stay.
    EXPECT_EQ(stored("SELECT TEKST FROM TUVOFI_POSTERING WHERE ID = 91201").toString(),
              "(*3010) " +
                  QString("Kontingent marts med en meget lang tekst der fylder godt op").left(40));

    // A heading has no postings to move; a cancelled second question moves nothing.
    ASSERT_TRUE(locate(w, 3000));
    EXPECT_FALSE(w.actFlytPosteringer->isEnabled());
    ASSERT_TRUE(locate(w, 6000));
    dialogs.expectQuestion({}, Answer::Ok);
    dialogs.expectQuestion({}, Answer::Cancel);
    dialogs.expectMessage("Der blev ikke flyttet nogen posteringer!",
                          shell::MessageKind::Information);
    w.actFlytPosteringer->trigger();
    // Posting 91202 still belongs to 91005, which is account 6000, after the second question was
    // cancelled.
    EXPECT_EQ(stored("SELECT KONTO_ID FROM TUVOFI_POSTERING WHERE ID = 91202").toInt(), 91005);
}

TEST_F(KontoplanWindowTest, TheWholeChartIsDeletedOnlyWhileNoPostingExists)
{
    // The postings go before the window is built, because it decides on opening whether deleting
    // the chart is offered.
    school.exec("DELETE FROM TUVOFI_POSTERING");
    TfrmKontoplan w;
    ASSERT_TRUE(w.actSletHeleKontoplan->isVisible());
    dialogs.expectQuestion("Du er ved at slette hele kontoplanen!\r\nVil du fortsætte?",
                           Answer::Yes);
    dialogs.expectMessage("Kontoplanen er slettet!", shell::MessageKind::Information);
    w.actSletHeleKontoplan->trigger();
    // The count has no condition on DELETED, so zero means the rows are really gone, unlike the
    // soft deletion of a single account. The one account of books 2 must survive.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt(), 0);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 2").toInt(), 1);
    EXPECT_TRUE(w.Konti().isEmpty());
    // With the chart empty, the same window now offers to create the standard one.
    EXPECT_TRUE(w.actOpretStdKontoplan->isVisible());
}

// Deleting the chart must look at the postings again after the question and not trust what the
// window found when it opened. A posting marked as deleted counts too, as it still refers to its
// account.
TEST_F(KontoplanWindowTest, APostingMadeAfterTheWindowOpenedKeepsTheChart)
{
    // Another user posts, deleted or not, while the window still holds its old answer.
    for (int deleted : {1, 0}) {
        // Clears the posting left by the round before, which both lets the new window offer the
        // deletion and frees id 99700 for reuse.
        school.exec("DELETE FROM TUVOFI_POSTERING");
        TfrmKontoplan w;
        ASSERT_TRUE(w.actSletHeleKontoplan->isVisible());
        school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, "
                                   "BELOB, DATO, DELETED) VALUES (99700, 1, 91002, 10, "
                                   "'2026-12-10', %1)")
                        .arg(deleted));
        dialogs.expectQuestion({}, Answer::Yes);
        dialogs.expectMessage("Kontoplanen er i brug og kan ikke slettes.",
                              shell::MessageKind::Error);
        w.SletHeleKontoplan();
        EXPECT_GT(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt(), 1)
            << deleted;
        EXPECT_EQ(stored("SELECT KONTO_ID FROM TUVOFI_POSTERING WHERE ID = 99700").toInt(), 91002);
        EXPECT_FALSE(w.Konti().isEmpty());
        // The refusal also refreshes the window's answer, so the action disappears without
        // reopening.
        EXPECT_FALSE(w.actSletHeleKontoplan->isVisible());
    }
}

TEST_F(KontoplanWindowTest, TheDemoFileImportsIntoEmptyBooksAndIsLogged)
{
    // Counted before the switch to books 3, to prove at the end that the import left the accounts
    // of books 1 alone.
    const int before = stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt();
    openEmptyBooks();
    TfrmKontoplan w;
    ASSERT_TRUE(w.Konti().isEmpty());
    const QString path = local::sqlScriptsDir() + "/../economy/demo/kontoplan_import.csv";
    importFile(w, path);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3").toInt(), 12)
        << log.toStdString();
    EXPECT_EQ(w.Konti().recordCount(), 12);
    // The leading "-" is the owner and not a minus sign. The string reads owner "-", type 3, then
    // the range 1000 to 1098 that account 1099 sums up.
    EXPECT_EQ(stored("SELECT KONTOTYPE_TILHOER || KONTOTYPE_ID || '/' || FRA_KONTONR || '-' || "
                     "TIL_KONTONR FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3 AND KONTONR = 1099")
                  .toString(),
              "-3/1000-1098");
    EXPECT_EQ(stored("SELECT KONTOTYPE_TILHOER FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3 AND "
                     "KONTONR = 2010")
                  .toString(),
              "P");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt(), before);
    EXPECT_EQ(
        stored("SELECT IMPORTTYPE_NAVN || '/' || REGNSKABS_ID FROM TUVOSYS_IMPORTLOG").toString(),
        "kontoplan import/3");
    // The import stores its rows itself. No Save() was called, yet the rows are in the table and
    // the window has nothing pending.
    EXPECT_FALSE(w.Changed());
}

// Two faulty lines stand between two good ones, so the test shows that a refused line does not
// stop those after it. The small letters "f" and "b" are accepted and stored as F and B.
TEST_F(KontoplanWindowTest, ABadLineIsLoggedAndTheRestImports)
{
    TfrmKontoplan w;
    importFile(w, writeFile("Kontonr;Beskrivelse;Kontotype;Fra;Til;Tilhører\r\n"
                            "8810;Ny konto;Drift;;;f\r\n"
                            "8811;Forkert ejer;Drift;;;x\r\n"
                            "3010;Findes;Drift;;;F\r\n"
                            "8812;Anden ny;Status;;;b\r\n"));
    EXPECT_EQ(stored("SELECT LIST(KONTONR || KONTOTYPE_TILHOER, ',') FROM (SELECT KONTONR, "
                     "KONTOTYPE_TILHOER FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1 AND KONTONR IN "
                     "(8810, 8811, 8812) ORDER BY KONTONR)")
                  .toString(),
              "8810F,8812B");
    EXPECT_TRUE(log.contains("Fejl i linje 3 feltet \"KONTOTYPE_TILHOER\" må kun indeholde F, B, "
                             "I eller P. Værdi: \"x\""))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Fejl i linje 4 feltet \"KONTONR\" findes allerede i kontoplanen. "
                             "Værdi: \"3010\""));
    // One import gives one log row, even though two of its lines were refused.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG").toInt(), 1);
    EXPECT_TRUE(w.Konti().locate("KONTONR", 8812));
}

// A line refused by the importer's own checks is skipped, but an error from the database undoes
// the whole import. The added constraint rejects 4242, the second account, so 4000 has already
// been handled when the failure comes.
TEST_F(KontoplanWindowTest, AnImportEndedByADatabaseErrorLeavesTheChartAndWritesNoLog)
{
    school.exec("ALTER TABLE TUVOFI_KONTO ADD CONSTRAINT CK_TEST_KONTO CHECK (KONTONR <> 4242)");
    const int before = stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt();
    TfrmKontoplan w;
    importFile(w, writeFile("Kontonr;Beskrivelse;Kontotype;Fra;Til;Tilhører\r\n"
                            "4000;Ny konto;Drift;;;F\r\n"
                            "4242;Afvises af basen;Drift;;;F\r\n"));
    EXPECT_TRUE(dialogs.messageTexts().join("").contains("CK_TEST_KONTO"));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt(), before);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG").toInt(), 0);
    // The window must not keep 4000 either; its data set has to agree with the unchanged table.
    EXPECT_FALSE(w.Konti().locate("KONTONR", 4000));
}

// Creating the standard chart fills the window's data set and leaves the storing to Save(), unlike
// the file import.
TEST_F(KontoplanWindowTest, TheStandardChartFillsTheCurrentEmptyBooksOnly)
{
    const int before = stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt();
    openEmptyBooks();
    {
        TfrmKontoplan w;
        w.cbKontoplanLaast->setChecked(false);
        ASSERT_TRUE(w.actOpretStdKontoplan->isVisible());
        dialogs.expectQuestion("Vil du oprette en standard kontoplan?", Answer::Yes);
        w.actOpretStdKontoplan->trigger();
        EXPECT_EQ(w.Konti().recordCount(), 453);
        EXPECT_TRUE(w.Changed());
        EXPECT_FALSE(w.actOpretStdKontoplan->isVisible());
        // Nothing is committed before the save.
        EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3").toInt(), 0);
        ASSERT_TRUE(w.Save());
    }
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3").toInt(), 453);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1").toInt(), before);
    // Lists the number of accounts by type. The parts 64, 235, 82 and 72 add up to the 453 rows
    // counted above.
    EXPECT_EQ(stored("SELECT LIST(KONTOTYPE_ID || ':' || N, ',') FROM (SELECT KONTOTYPE_ID, "
                     "COUNT(*) AS N FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3 GROUP BY "
                     "KONTOTYPE_ID ORDER BY KONTOTYPE_ID)")
                  .toString(),
              "1:64,2:235,3:82,4:72");
    EXPECT_EQ(stored("SELECT BESKRIVELSE1 || ' ' || FRA_KONTONR || '-' || TIL_KONTONR FROM "
                     "TUVOFI_KONTO WHERE REGNSKABS_ID = 3 AND KONTONR = 1997")
                  .toString(),
              "STATSTILSKUD I ALT 1000-1195");

    // Books that already have a chart get none, and a wrong subject system is refused.
    TfrmKontoplan again;
    EXPECT_FALSE(again.actOpretStdKontoplan->isVisible());
    dialogs.expectQuestion({}, Answer::Yes);
    dialogs.expectError("Kontoplanen er ikke tom, og standardkontoplanen kan ikke oprettes.");
    // The action is hidden for books with a chart, so the method is called directly to reach its
    // own check, which runs after the question.
    again.OpretStdKontoplan();
    OkonomiSystem()->Config().Fagsystem = 1;
    dialogs.expectQuestion({}, Answer::Yes);
    // The books are still full at this point, yet the message is about the subject system, so that
    // check comes before the one for an empty chart.
    EXPECT_EQ(economytest::messageOf([&] { again.OpretStdKontoplan(); }), "Fagsystem ikke angivet");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 3").toInt(), 453);
}

// Follows alternative chart 1 from its first display through ticking, hiding, deleting and adding
// lines. The steps share one window and build on each other, so the later counts depend on the
// earlier saves.
TEST_F(KontoplanWindowTest, TheAlternativeChartLeavesOutStandardLinesAndKeepsItsOwn)
{
    // Blocked accounts are included in this count, since the alternative chart lists them as well.
    const int live =
        stored("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1 AND DELETED = 0").toInt();
    TfrmKontoplan w;
    w.show();
    EXPECT_FALSE(w.seAlternativ->isVisible());
    // The alternative data set is not opened with the window, but when its tab is first chosen.
    EXPECT_FALSE(w.Alternativ().active());
    w.pcKontoplan->setCurrentWidget(w.cxgAlternativ);
    EXPECT_TRUE(w.seAlternativ->isVisible());
    ASSERT_TRUE(w.Alternativ().active());
    db::DataSet &alt = w.Alternativ();
    // The live standard accounts plus one line that belongs to the alternative chart alone, number
    // 9000.
    EXPECT_EQ(alt.recordCount(), live + 1);
    // Moves the data set to the account as a side effect, so code after it must not count on the
    // earlier position.
    const auto medtagIkke = [&](int kontonr) {
        EXPECT_TRUE(alt.locate("KONTONR", kontonr)) << kontonr;
        return alt.fieldByName("MEDTAG_IKKE").asInteger();
    };
    EXPECT_EQ(medtagIkke(3020), 1);
    EXPECT_EQ(medtagIkke(6099), 1);
    EXPECT_EQ(medtagIkke(3010), 0);
    ASSERT_TRUE(alt.locate("KONTONR", 9000));
    // An id of zero or below marks a line without a standard account behind it; the window goes by
    // this when it decides what may be edited or deleted.
    EXPECT_LE(alt.fieldByName("ID").asInteger(), 0);

    // Only "Fravælg" of a standard line is editable; every column of a line of its own is.
    w.cbKontoplanLaast->setChecked(false);
    QAbstractItemModel *m = w.cxgAlternativ->sourceModel();
    const auto editable = [&](int kontonr, const QString &field) {
        EXPECT_TRUE(alt.locate("KONTONR", kontonr));
        const QModelIndex at = m->index(alt.recNo(), w.cxgAlternativ->columnOfField(field) >= 0
                                                         ? alt.fieldIndex(field)
                                                         : alt.fieldIndex(field));
        // The left-out flag may be a tick box and not a text cell, so being checkable counts as
        // editable.
        return bool(m->flags(at) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    };
    EXPECT_FALSE(editable(3010, "KONTONR"));
    EXPECT_FALSE(editable(3010, "BESKRIVELSE"));
    EXPECT_TRUE(editable(3010, "MEDTAG_IKKE"));
    EXPECT_TRUE(editable(9000, "KONTONR"));
    EXPECT_TRUE(editable(9000, "BESKRIVELSE"));

    // Ticking three selected lines, of which one had no row in the alternative chart yet.
    QStringList ids;
    for (int kontonr : {3000, 3010, 9000}) {
        ASSERT_TRUE(alt.locate("KONTONR", kontonr));
        ids << alt.fieldByName("ID").asString();
    }
    w.cxgAlternativ->selectIds(ids);
    w.actSaetFlueben->trigger();
    EXPECT_TRUE(w.Changed());
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(stored("SELECT LIST(KONTO_ID, ',') FROM (SELECT KONTO_ID FROM TUVOFI_KONTO_ALT "
                     "WHERE ALTERNATIV_PLAN_ID = 1 AND MEDTAG_IKKE = 1 AND KONTO_ID IS NOT NULL "
                     "ORDER BY KONTO_ID)")
                  .toString(),
              "91001,91002,91003,91008");
    EXPECT_EQ(stored("SELECT MEDTAG_IKKE FROM TUVOFI_KONTO_ALT WHERE KONTO_ALT_ID = 91302").toInt(),
              1);
    // Account 3000 had no row in the alternative chart, so saving its tick had to create one, with
    // a key above the seeded ones.
    EXPECT_GT(stored("SELECT KONTO_ALT_ID FROM TUVOFI_KONTO_ALT WHERE KONTO_ID = 91001").toInt(),
              92000);

    // "Skjul Medtag ikke felter" hides the left-out lines.
    w.actSkjulMedtagIkke->trigger();
    // Of the live + 1 lines, five are now left out: 3000, 3010, 3020, 6099 and 9000. That leaves
    // live - 4.
    EXPECT_EQ(w.cxgAlternativ->sourceRowsInViewOrder().size(), live - 4);
    w.actSkjulMedtagIkke->trigger();

    // A standard line is not deleted; a line of its own is, softly, after the question.
    ASSERT_TRUE(alt.locate("KONTONR", 3010));
    w.cxgAlternativ->setCurrentSourceRow(alt.recNo());
    dialogs.expectMessage("Linien kan ikke slettes, da det er en standard kontoplan linie.",
                          shell::MessageKind::Warning);
    w.actSlet->trigger();
    dialogs.verifyAndClear();
    EXPECT_EQ(alt.recordCount(), live + 1);
    ASSERT_TRUE(alt.locate("KONTONR", 9000));
    w.cxgAlternativ->setCurrentSourceRow(alt.recNo());
    dialogs.expectQuestion("Vil du slette linien?", Answer::Yes);
    w.actSlet->trigger();
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(stored("SELECT DELETED FROM TUVOFI_KONTO_ALT WHERE KONTO_ALT_ID = 91302").toInt(), 1);
    // Counting the deleted rows shows that the refused attempt on 3010 marked nothing.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_KONTO_ALT WHERE DELETED = 1").toInt(), 1);

    // A new line of its own needs number, type and description before saving.
    w.actOpret->trigger();
    EXPECT_LE(alt.fieldByName("ID").asInteger(), 0);
    // The key is already given when the line is created and does not wait for the save.
    EXPECT_GT(alt.fieldByName("KONTO_ALT_ID").asInteger(), 92000);
    // The faults are reported one at a time, the number first. Once number and type are filled in,
    // the next save stops at the description.
    dialogs.expectError("Kontonr skal udfyldes");
    EXPECT_FALSE(w.Save());
    alt.edit();
    alt.setFieldValue("KONTONR", 9100);
    alt.setFieldValue("KONTOTYPE_ID", 4);
    alt.post();
    dialogs.expectError("Beskrivelse skal udfyldes");
    EXPECT_FALSE(w.Save());
    alt.edit();
    alt.setFieldValue("BESKRIVELSE", "Egne tal");
    alt.post();
    ASSERT_TRUE(w.Save());
    // KONTO_ID is null because the line has no standard account. The owner "-" was not set by the
    // test; the window supplied it.
    EXPECT_EQ(stored("SELECT BESKRIVELSE || '/' || KONTOTYPE_TILHOER FROM TUVOFI_KONTO_ALT "
                     "WHERE KONTONR = 9100 AND ALTERNATIV_PLAN_ID = 1 AND KONTO_ID IS NULL")
                  .toString(),
              "Egne tal/-");

    // Another chart number shows the standard lines, none left out.
    w.seAlternativ->setValue(2);
    // Chart 2 has no lines of its own and no left-out flags, so the count falls back to the live
    // standard accounts and 3020 is included again.
    EXPECT_EQ(alt.recordCount(), live);
    EXPECT_EQ(medtagIkke(3020), 0);
}

// A second call must return the window that is already open and not create another.
TEST_F(KontoplanWindowTest, ShowKontoplanOpensOneWindowAndTheMenuCommandReachesIt)
{
    RegisterKontoplanCommands();
    EXPECT_TRUE(HasUvoCommand(1));
    TfrmKontoplan *first = TfrmKontoplan::ShowKontoplan(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TfrmKontoplan::ShowKontoplan(nullptr), first);
    first->close();
    // The command is registered outside the fixture, so an empty handler is put in its place to
    // keep this test's registration from reaching others.
    RegisterUvoCommand(1, {});
}

// Opens the details by customer number with no account given. The rows are gathered in view order,
// so F000102 ahead of F000101 shows the newest posting first.
TEST_F(KontoplanWindowTest, AccountDetailsOfACustomerListItsCollectivePostingsNewestFirst)
{
    tests::ScriptedModals modals;
    QStringList rows;
    modals.expect("frmKontoDetaljer", [&](QDialog &d) {
        auto &w = static_cast<TfrmKontoDetaljer &>(d);
        for (int row : w.cxgPosteringer->sourceRowsInViewOrder())
            rows << w.cxgPosteringer->value(row, "BILAGSNR").toString();
        EXPECT_EQ(w.cxgPosteringer->summaryValue("BELOB").value<db::Decimal>(),
                  db::Decimal(160000, 2));
        // A customer number that is no number is refused before any search.
        w.edKundenr->setText("86a");
        dialogs.expectError("Skal være et nummer");
        w.Hent();
        // Ends the modal dialog; Open() returns after this, and the gathered rows can then be
        // checked.
        d.reject();
    });
    TfrmKontoDetaljer::Open(nullptr, QString(), nullptr, "86011");
    EXPECT_EQ(rows, QStringList({"F000102", "F000101"}));
}

TEST_F(KontoplanWindowTest, AccountDetailsOfAnAccount)
{
    tests::ScriptedModals modals;
    QStringList rows;
    modals.expect("frmKontoDetaljer", [&](QDialog &d) {
        auto &w = static_cast<TfrmKontoDetaljer &>(d);
        for (int row : w.cxgPosteringer->sourceRowsInViewOrder())
            rows << w.cxgPosteringer->value(row, "TEKST").toString();
        d.reject();
    });
    TfrmKontoplan w;
    ASSERT_TRUE(locate(w, 3010));
    w.actVisKontodetaljer->trigger();
    // Asserted and not merely expected, because first() on an empty list is not allowed.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first(), "Kontingent marts med en meget lang tekst der fylder godt op");
}

} // namespace
