/*
 * Drives the journal window against a test database and checks what posting, simulating, printing
 * and writing a bank file leave behind in the tables. A test first queues the answers to the
 * coming dialogs in modals and dialogs, then triggers a window action, and afterwards compares row
 * counts, line states and captured callback arguments. That order matters because the dialogs open
 * inside trigger(), which returns once they are answered. The printouts and the bank file writer
 * are registered outside the window, so TearDown clears them between tests. BankFileTest extends
 * the posting fixture with two more payment lines and a double of the writer.
 */
#include "economy/core/kladde_posting.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/memtable/memtable.h"
#include "economy/core/kladde_posting_dialogs.h"
#include "economy/core/kladde_posting_link.h"
#include "economy/core/kladde_window.h"
#include "economy/core/kontoposter_window.h"
#include "economy/core/saldobalance_window.h"
#include "economy/core/tests/economy_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>

// A namespace of their own: the test programs build in unity batches.
namespace kladdepostingtest {

namespace {

using shell::Answer;

// Ids of the journals the tests choose: the first has six live lines that balance, the last has
// two that do not. The middle one gets two extra lines in BankFileTest.
constexpr int Kassekladde = 87210, Kreditor = 87213, Ubalanceret = 87214;

// Holds the scripted dialogs next to the database fixture, so a test body can queue answers,
// trigger an action and query the tables without setup of its own.
class KladdePostingTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        // The tests that trigger actBogforValgte need this setting. With the matching flag off,
        // the command rules hide the posting of selected rows.
        school.exec("UPDATE TUVOSYS_INDSTILLINGER SET KLADDE_MARKERET_BOGFORING = 1 WHERE ID = "
                    "87000");
        open();
    }
    void TearDown() override
    {
        // The callbacks registered by the tests capture locals or the fixture by reference. Left
        // in place they would dangle as soon as the test object is gone, and the next test would
        // also find the printouts installed.
        RegisterKladdeUdskrifter({});
        RegisterCreateBankPaymentFile({});
        // Objects handed to deleteLater() wait for an event loop that a test does not run.
        // Delivering the deferred deletes here destroys them before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Counts the whole table, so tests compare it before and after an action instead of relying on
    // a fixed number of rows.
    int postings() { return count("SELECT COUNT(*) FROM TUVOFI_POSTERING"); }
    int liveLines(int kladde)
    {
        return count(QString("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = %1 "
                             "AND DELETED = 0")
                         .arg(kladde));
    }
    // The posting group a posted line was deleted with.
    int groupOf(int lineId)
    {
        // Posting marks a line as deleted instead of removing the row, so the group can still be
        // read afterwards. The same number stands in BOGF_GRP of the postings the line produced.
        return count(
            QString("SELECT BOGFGRP FROM TUVOFI_POSTKLADDELINJE WHERE ID = %1").arg(lineId));
    }
    // "Videre" in the print dialog, then the answer to "Vil du stadig bogføre?".
    void videre(Answer answer)
    {
        // Both expectations have to be queued before the action is triggered. A test that must
        // look into the dialog first queues its own handler instead of calling this.
        modals.expect("frmKladdeUdskrivDlg",
                      [](QDialog &d) { tests::clickButton(d, "btnVidere"); });
        dialogs.expectQuestion("Vil du stadig bogføre?", answer);
    }
    static void selectRows(TfrmPosteringsKladde &w, const QList<int> &rows)
    {
        QItemSelectionModel *s = w.cxgLinjer->selectionModel();
        s->clearSelection();
        for (int row : rows)
            s->select(w.cxgLinjer->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Questions, messages and errors are answered by dialogs, while windows derived from QDialog
    // are matched by object name in modals.
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// Follows one complete posting: the dialog's initial state, the new postings, the deleted lines,
// the status of the paid invoice and finally the state of the window.
TEST_F(KladdePostingTest, PostingTheDemoCashJournalLandsWholeAndEveryVoucherBalances)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    ASSERT_TRUE(w.actBogforAlle->isEnabled());
    ASSERT_TRUE(w.actSimulerBogforing->isEnabled());
    EXPECT_FALSE(w.actUdskrivKladde->isEnabled()) << "the printouts are not installed";
    const int before = postings();
    modals.expect("frmKladdeUdskrivDlg", [](QDialog &d) {
        // The cast is unchecked. It holds because the handler is bound to the object name of this
        // dialog class.
        auto &dlg = static_cast<TfrmKladdeUdskrivDlg &>(d);
        EXPECT_EQ(dlg.windowTitle(), "Kladde udskrift ");
        for (QCheckBox *cb :
             {dlg.cbUdskrivKladde, dlg.cbUdskrivAfstemning, dlg.cbUdskrivPosteringsbalance}) {
            EXPECT_FALSE(cb->isChecked()) << cb->objectName().toStdString();
            EXPECT_FALSE(cb->isEnabled()) << cb->objectName().toStdString();
        }
        EXPECT_TRUE(dlg.cbBogfor->isChecked());
        tests::clickButton(d, "btnVidere");
    });
    dialogs.expectQuestion("Vil du stadig bogføre?", Answer::Yes);
    w.actBogforAlle->trigger();

    // One line is enough to find the group, since the checks below show that the six lines were
    // deleted with the same number.
    const int group = groupOf(87250);
    // Equality with the growth of the table shows that each new posting carries this group and
    // none was written under another one.
    EXPECT_EQ(
        count(QString("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1").arg(group)),
        postings() - before);
    // Six lines give seven postings because the VAT adds one of its own.
    EXPECT_EQ(postings() - before, 7) << "three vouchers, one with VAT";
    // The inner query returns the vouchers whose amounts do not add up to zero on one date, so a
    // count of 0 means that each voucher balances by itself and not merely the journal as a whole.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM (SELECT BILAGSNR, DATO FROM TUVOFI_POSTERING "
                            "WHERE BOGF_GRP = %1 GROUP BY BOGF_GRP, BILAGSNR, DATO HAVING "
                            "SUM(BELOB) <> 0)")
                        .arg(group)),
              0);
    EXPECT_EQ(liveLines(Kassekladde), 0);
    // The lines stay in the table with DELETED = 1 and the group, which is what groupOf reads.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = "
                            "87210 AND DELETED = 1 AND BOGFGRP = %1")
                        .arg(group)),
              6);
    // The simulation test finds status 1 for the same invoice, so the change to 2 comes from the
    // posting.
    EXPECT_EQ(count("SELECT INDB_STATUS FROM TUVOPA_BILAG_INDB_STATUS WHERE BILAG_ID = 90060"), 2)
        << "the invoice the debtor line paid";
    EXPECT_EQ(w.Linjer().recordCount(), 0) << "the journal is chosen again";
    EXPECT_EQ(w.cbKladde->currentData().toInt(), Kassekladde);
    // The window keeps a copy of the seven postings after the lines have left the journal.
    EXPECT_EQ(w.Posting().PosteringsKopi().recordCount(), 7);
    EXPECT_EQ(RequireOkonomiSystem().ProgressWindow(), nullptr);
}

// A voucher that does not balance is refused after the user has said yes, so the test checks that
// nothing of the attempt remains: no postings, no deleted lines and no number used.
TEST_F(KladdePostingTest, ARefusedPostingWritesNothingShowsTheMessageAndKeepsTheLines)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Ubalanceret));
    const int before = postings();
    // Read before the attempt, because a refused posting must not use up a number of this series.
    const int series = count("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87095");
    videre(Answer::Yes);
    dialogs.expectError("Posteringerne med bilagsnr \"997\" balancerer ikke!\nTjek beløb og/eller "
                        "dato");
    w.actBogforAlle->trigger();
    EXPECT_EQ(postings(), before);
    EXPECT_EQ(liveLines(Ubalanceret), 2);
    EXPECT_EQ(w.Linjer().recordCount(), 2);
    EXPECT_EQ(count("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87095"), series);
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Bogføring");
    EXPECT_EQ(RequireOkonomiSystem().ProgressWindow(), nullptr);
    EXPECT_TRUE(w.actBogforAlle->isEnabled()) << "the journal can be mended and posted";
}

// Posts one voucher out of three, which works because its two lines balance without the rest of
// the journal.
TEST_F(KladdePostingTest, PostingTheSelectedRowsPostsOnlyThoseAndLeavesTheRest)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    selectRows(w, {2, 3}); // voucher 1002, the debtor's camp school
    ASSERT_TRUE(w.actBogforValgte->isEnabled());
    const int before = postings();
    videre(Answer::Yes);
    w.actBogforValgte->trigger();
    EXPECT_EQ(postings() - before, 2);
    // The group holds only the two selected lines, so its total must be zero.
    EXPECT_EQ(count(QString("SELECT SUM(BELOB) FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1")
                        .arg(groupOf(87252))),
              0);
    // Six lines less the two posted ones. The query below makes sure that the right two are gone,
    // which the count alone would not show.
    EXPECT_EQ(liveLines(Kassekladde), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE ID IN (87252, 87253) AND "
                    "DELETED = 0"),
              0);
    EXPECT_EQ(w.Linjer().recordCount(), 4);
}

// The window has loaded the old amount when the database changes, so the result tells which of the
// two the posting used.
TEST_F(KladdePostingTest, ALineChangedByAnotherUserPostsAsTheDatabaseHoldsIt)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    modals.expect("frmKladdeUdskrivDlg", [this](QDialog &d) {
        // Another user makes the camp school 900 while the dialog is open.
        school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET BELOB = 900 WHERE ID IN (87252, 87253)");
        tests::clickButton(d, "btnVidere");
    });
    dialogs.expectQuestion("Vil du stadig bogføre?", Answer::Yes);
    w.actBogforAlle->trigger();
    // Multiplying by 100 and casting gives whole øre, so the amount can be compared as an int:
    // 900.00 on this account, with a negative sign, is -90000.
    EXPECT_EQ(count(QString("SELECT CAST(SUM(BELOB) * 100 AS INTEGER) FROM TUVOFI_POSTERING "
                            "WHERE BOGF_GRP = %1 AND KONTO_ID = 91003")
                        .arg(groupOf(87253))),
              -90000);
    EXPECT_EQ(liveLines(Kassekladde), 0);
}

// Walks the three ways out of the dialog in turn with one window, which also shows that each
// attempt leaves the journal ready for the next.
TEST_F(KladdePostingTest, CancelAndNoPostNothing)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    const int before = postings();
    modals.expect("frmKladdeUdskrivDlg", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    w.actBogforAlle->trigger();
    // Cancelling must end the run before the question, so no text has been recorded yet.
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    videre(Answer::No);
    w.actBogforAlle->trigger();
    // Unticking "Bogfør" asks nothing and posts nothing.
    modals.expect("frmKladdeUdskrivDlg", [](QDialog &d) {
        auto &dlg = static_cast<TfrmKladdeUdskrivDlg &>(d);
        dlg.cbBogfor->setChecked(false);
        tests::clickButton(d, "btnVidere");
    });
    w.actBogforAlle->trigger();
    EXPECT_EQ(postings(), before);
    EXPECT_EQ(liveLines(Kassekladde), 6);
    EXPECT_EQ(w.Linjer().recordCount(), 6);
    // One question in three runs: neither the cancelled run nor the one without "Bogfør" asked.
    EXPECT_EQ(dialogs.questionTexts(), QStringList({"Vil du stadig bogføre?"}));
}

// The simulated postings must be visible to the windows opened from the simulation dialog and be
// gone once it closes. The test therefore reads the balance inside the dialog and the tables after
// it.
TEST_F(KladdePostingTest, ASimulationShowsThePostingsInTheTrialBalanceAndCommitsNothing)
{
    // Returns the balance of account 6010 in øre. A null balance counts as 0, while -1 means that
    // the account has no row in the view.
    const auto bank = [](const TfrmSaldoBalance &b) {
        for (int row : b.cxgSaldoBalance->sourceRowsInViewOrder())
            if (b.cxgSaldoBalance->value(row, "KONTONR").toInt() == 6010) {
                const QVariant v = b.cxgSaldoBalance->value(row, "SALDO");
                return db::isNullVariant(v) ? qint64(0) : v.value<db::Decimal>().rescaled(2).units;
            }
        return qint64(-1);
    };
    qint64 before = 0;
    {
        // An ordinary trial balance gives the starting value. The inner scope destroys this window
        // before the simulation opens another of the same class.
        TfrmSaldoBalance b(nullptr, nullptr, false);
        before = bank(b);
    }
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    const int postingsBefore = postings();
    qint64 simulated = 0;
    // The first two clicks open further dialogs, which are answered by the handlers queued below.
    // Those must be in place before the trigger, because all three run nested inside it.
    modals.expect("frmPostKladdeSimulering", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Kladde simulering");
        tests::clickButton(d, "btnSaldobalance");
        tests::clickButton(d, "btnKontospecifikation");
        tests::clickButton(d, "btnLuk");
    });
    modals.expect("frmSaldoBalance", [&](QDialog &d) {
        auto &b = static_cast<TfrmSaldoBalance &>(d);
        EXPECT_EQ(b.windowTitle(), "Saldobalance simulering");
        // The value has to be taken here, while the simulated postings still exist. The capture by
        // reference carries it out to the checks.
        simulated = bank(b);
        d.reject();
    });
    QString journalnr;
    int specRows = 0;
    modals.expect("frmKontospecifikation", [&](QDialog &d) {
        auto &k = static_cast<TfrmKontospecifikation &>(d);
        EXPECT_EQ(k.windowTitle(), "Kontospecifikation simulering");
        // Read before fetching, so this is the number the window was opened with.
        journalnr = k.edJournalnr->text();
        k.actHent->trigger();
        specRows = int(k.cxgPosteringer->sourceRowsInViewOrder().size());
        d.reject();
    });
    w.actSimulerBogforing->trigger();
    // 150000 øre is 1500.00. Taking the difference keeps the check independent of what the account
    // held before.
    EXPECT_EQ(simulated - before, 150000) << "the bank line of voucher 1001";
    // GEN_ID with a step of 0 reads the generator without advancing it. Firebird generators stand
    // outside transaction control, so the number drawn by the simulation is still the current
    // value after its postings are gone.
    EXPECT_EQ(journalnr,
              school.scalar("SELECT GEN_ID(GEN_BOGFORGRUPPE, 0) FROM RDB$DATABASE").toString())
        << "the simulated posting group";
    EXPECT_EQ(specRows, 7) << "the simulated postings of that group";
    EXPECT_EQ(postings(), postingsBefore);
    EXPECT_EQ(liveLines(Kassekladde), 6);
    EXPECT_EQ(w.Linjer().recordCount(), 6);
    // Still 1, where the real posting in the first test sets 2.
    EXPECT_EQ(count("SELECT INDB_STATUS FROM TUVOPA_BILAG_INDB_STATUS WHERE BILAG_ID = 90060"), 1);
    EXPECT_EQ(count("SELECT INAKTIV FROM TUVOFI_POSTKLADDE WHERE ID = 87210"), 0);
    EXPECT_EQ(RequireOkonomiSystem().ProgressWindow(), nullptr);
}

// Each printout is replaced by a callback that records its arguments, so the order of the list
// shows both which printouts ran and when.
TEST_F(KladdePostingTest, ThePrintChoicesReachTheInstalledPrintouts)
{
    QStringList calls;
    // The callbacks are positional: whole journal, chosen lines, reconciliation and postings. They
    // hold a reference to calls, which has to outlive every trigger below.
    RegisterKladdeUdskrifter({
        [&](QWidget *, int KladdeId, db::Transaction &) {
            calls << QString("kladde %1").arg(KladdeId);
        },
        [&](QWidget *, const QString &Ids, int, db::Transaction &) { calls << "linier " + Ids; },
        [&](QWidget *, memtable::MemTable &Data) {
            calls << QString("afstemning %1").arg(Data.recordCount());
        },
        [&](QWidget *, memtable::MemTable &Postings, int JournalNo) {
            calls << QString("posteringer %1 %2").arg(Postings.recordCount()).arg(JournalNo);
        },
    });
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    ASSERT_TRUE(w.actUdskrivKladde->isEnabled());
    selectRows(w, {2, 3});
    modals.expect("frmKladdeUdskrivDlg", [](QDialog &d) {
        auto &dlg = static_cast<TfrmKladdeUdskrivDlg &>(d);
        EXPECT_TRUE(dlg.cbUdskrivKladde->isChecked());
        EXPECT_TRUE(dlg.cbUdskrivAfstemning->isEnabled()) << "the bank account moves";
        // Unticking "Bogfør" clears and disables the print of the postings, since without a
        // posting there are none to print. Ticking it again makes the box available, and the test
        // then ticks it explicitly.
        dlg.cbBogfor->setChecked(false);
        EXPECT_FALSE(dlg.cbUdskrivPosteringsbalance->isChecked());
        EXPECT_FALSE(dlg.cbUdskrivPosteringsbalance->isEnabled());
        dlg.cbBogfor->setChecked(true);
        EXPECT_TRUE(dlg.cbUdskrivPosteringsbalance->isEnabled());
        dlg.cbUdskrivPosteringsbalance->setChecked(true);
        tests::clickButton(d, "btnVidere");
    });
    dialogs.expectQuestion("Vil du stadig bogføre?", Answer::Yes);
    w.actBogforValgte->trigger();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 3) << calls.join(" | ").toStdString();
    // With selected rows the printout gets the line ids, joined by commas in grid order, instead
    // of the journal id.
    EXPECT_EQ(calls[0], "linier 87252,87253");
    EXPECT_TRUE(calls[1].startsWith("afstemning "));
    // Two postings for the two chosen lines, with the posting group as the journal number.
    EXPECT_EQ(calls[2], QString("posteringer 2 %1").arg(groupOf(87252)));

    calls.clear();
    // Four lines are left and still make five postings, the VAT one included: 7 - 2 = 5. Outside a
    // posting the journal number passed is 0.
    w.actUdskrivPosteringsbalance->trigger();
    w.actUdskrivKladde->trigger();
    EXPECT_EQ(calls, QStringList({"posteringer 5 0", "kladde 87210"}));
}

// Adds the creditor journal's payment lines and a writer whose outcome each test controls through
// fail and cancel.
class BankFileTest : public KladdePostingTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since the statements below need its database. The new lines
        // take voucher line numbers 2 and 3, from 87281 - 87279 and 87282 - 87279.
        KladdePostingTest::SetUp();
        // Three lines, the first already sent on the first of the month.
        for (int id : {87281, 87282})
            school.exec(QString("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, "
                                "REGNSKABS_ID, DATO, BILAGSNR, MOD_KONTOTYPE_TILHOER, "
                                "MOD_PARTNER_ID, KONTOTYPE_TILHOER, KONTO_ID, TEKST, BELOB, "
                                "MOMSTYPE_ID, BILAGS_LINJENR, DELETED) VALUES (%1, 87213, 1, "
                                "CURRENT_DATE, %1, 'K', 87321, 'B', 91006, 'Betaling', 100, 0, "
                                "%2, 0)")
                            .arg(id)
                            .arg(id - 87279));
        // A fixed day in the past keeps this line out of sentToday(), which then counts just the
        // marks set by the test.
        school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET SENDT_TIL_BANK = DATE '2020-01-01' WHERE "
                    "ID = 87270");
    }
    // The double writes one line per id into a saved file, unless told to fail or be cancelled.
    void installDouble()
    {
        RegisterCreateBankPaymentFile(
            [this](QWidget *, const QList<int> &Ids, db::Transaction &) -> TBankBetalingsfil {
                // Counted before the early return, so a failed or cancelled run is visible in runs
                // as well.
                ++runs;
                asked = Ids;
                // Both outcomes look the same to the window: an empty result with neither ids nor
                // a file name.
                if (fail || cancel)
                    return {};
                // QSaveFile writes to a temporary file and puts it under the final name in
                // commit(), so the file exists only after a completed run.
                QSaveFile f(dir.filePath("betaling.txt"));
                f.open(QIODevice::WriteOnly);
                for (int id : Ids)
                    f.write(QByteArray::number(id) + "\r\n");
                f.commit();
                return {Ids, f.fileName()};
            });
    }
    int sentToday()
    {
        return count("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87213 AND "
                     "SENDT_TIL_BANK = CURRENT_DATE");
    }

    // The directory and its contents are removed with the fixture, so no bank file survives into
    // the next test.
    QTemporaryDir dir;
    // The ids of the latest run, in the order the window passed them.
    QList<int> asked;
    int runs = 0;
    bool fail = false, cancel = false;
};

// Covers the first run, the reload that follows it and a second run with nothing left to send.
TEST_F(BankFileTest, OnlyTheLinesNotYetSentGoIntoTheFileAndAreMarked)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kreditor));
    EXPECT_FALSE(w.actDanBetalingsfil->isEnabled()) << "no bank file without its writer";
    installDouble();
    // The writer was registered after the journal was chosen, so the state of the actions is
    // refreshed by hand.
    w.UpdateActions();
    ASSERT_TRUE(w.actDanBetalingsfil->isEnabled());
    w.cxgLinjer->setCurrentSourceRow(2);
    // The id is remembered rather than the row, because the reload fills the grid anew.
    const QVariant focused = w.cxgLinjer->value(2, "ID");
    dialogs.expectMessage("Danner betalingsfil til bank", shell::MessageKind::Information);
    w.actDanBetalingsfil->trigger();
    EXPECT_EQ(asked, QList<int>({87281, 87282}));
    EXPECT_EQ(sentToday(), 2);
    QFile file(dir.filePath("betaling.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("87281\r\n87282\r\n"));
    EXPECT_EQ(w.cxgLinjer->value(w.cxgLinjer->currentSourceRow(), "ID"), focused)
        << "the journal is loaded again on the focused line";
    // In a creditor journal with sent lines the command rules disable posting of selected rows but
    // leave posting of the whole journal enabled.
    EXPECT_FALSE(w.actBogforValgte->isEnabled()) << "lines of the journal went to the bank";

    dialogs.expectMessage("Alle linier er allerede sendt til banken.",
                          shell::MessageKind::Information);
    w.actDanBetalingsfil->trigger();
    // The count is still 1, so the second trigger stopped at the message before reaching the
    // writer.
    EXPECT_EQ(runs, 1) << "a second run writes nothing";
}

// Runs the same journal twice, once per flag. No message is queued for either outcome.
TEST_F(BankFileTest, AFailedOrCancelledFileMarksNoLine)
{
    installDouble();
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kreditor));
    for (bool *flag : {&fail, &cancel}) {
        // Both flags are reset first, so each pass tests one cause alone.
        fail = cancel = false;
        *flag = true;
        w.actDanBetalingsfil->trigger();
        EXPECT_EQ(sentToday(), 0);
    }
    // Shows that the writer was reached both times. Otherwise the absence of marks would prove
    // nothing.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("betaling.txt")));
}

// Here the file is saved first and the database refuses afterwards, so the window has to undo both
// the file and the marks.
TEST_F(BankFileTest, AMarkingThatFailsDeletesTheSavedFileAndMarksNothing)
{
    // The database refuses to store the mark of line 87282 (a transaction trigger does not fire
    // on the retaining commit the window uses, so the fault sits on the line).
    school.exec("CREATE EXCEPTION E_TEST_MARKERING 'Markering afvist. '");
    school.exec("CREATE TRIGGER TEST_MARKERING_FEJL FOR TUVOFI_POSTKLADDELINJE BEFORE UPDATE AS "
                "BEGIN IF (NEW.ID = 87282 AND NEW.SENDT_TIL_BANK IS NOT NULL) THEN EXCEPTION "
                "E_TEST_MARKERING; END");
    installDouble();
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kreditor));
    w.actDanBetalingsfil->trigger();
    EXPECT_EQ(runs, 1);
    // The writer ran once and saved the file, so its absence means that the window deleted it.
    EXPECT_FALSE(QFile::exists(dir.filePath("betaling.txt")));
    EXPECT_EQ(sentToday(), 0);
    bool shown = false;
    // Compares just the end of the message, so text in front of it does not affect the check.
    for (const QString &m : dialogs.messageTexts())
        shown = shown || m.endsWith("Sql fejl ved opdatering af sendt til bank feltet!");
    EXPECT_TRUE(shown) << dialogs.messageTexts().join(" | ").toStdString();
}

} // namespace

} // namespace kladdepostingtest
