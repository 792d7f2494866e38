/*
 * Drives the window TfrmSaldoBalance as a user would, through its lists, buttons, actions and
 * keys, and reads the result back from the grid. The fixture opens the books before each test, and
 * the window loads its figures when it is made, so a test changes settings first and makes the
 * window after. Rows are looked up by account number and amounts compared as text or as whole øre.
 * An error box or a modal window must be announced to its script before the click that brings it
 * up. Postings are written in a transaction owned by the test, which decides whether they are
 * committed or rolled back.
 */
#include "economy/core/saldobalance_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_config.h"
#include "shell/date_edit.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

namespace {

// Row ids, not the account numbers in the grid: 87104 is account 5000 and 87101 is account 1010.
// Journals take the ids, while cell() and oere() take the numbers.
constexpr int Bank = 87104, Skolepenge = 87101, Diverse = 87201;

class SaldoBalanceWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        RegisterUvoCommand(51, {});
        // ShowSaldobalance leaves its window open when a test ends. topLevelWidgets() returns a
        // list of its own, so closing windows inside the loop does not disturb it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSaldoBalance *>(w))
                w->close();
        // No event loop runs between tests, so a deletion put off with deleteLater() would stay
        // pending. It is delivered here, while the fixture that the windows read from still
        // stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }

    // The shown value of a column on the account's row; "missing" without the row.
    static QString cell(const TfrmSaldoBalance &w, int kontonr, const QString &field)
    {
        // The loop yields source row numbers, which is what value() takes, in the order of the
        // view. The field is read whether or not its column is hidden.
        for (int row : w.cxgSaldoBalance->sourceRowsInViewOrder())
            if (w.cxgSaldoBalance->value(row, "KONTONR").toInt() == kontonr) {
                const QVariant v = w.cxgSaldoBalance->value(row, field);
                // Null becomes an empty text, which keeps it apart from a real zero: a budget
                // column without a budget gives "", an account budgeted at nothing in the period
                // gives "0.00".
                if (db::isNullVariant(v))
                    return {};
                // QVariant cannot turn a custom type into text without a registered converter, so
                // decimals use their own toString(), which keeps the scale, as in "-700.00".
                return db::isDecimalVariant(v) ? v.value<db::Decimal>().toString() : v.toString();
            }
        return "missing";
    }
    // The sum of the accounts' balances in øre, empty ones as 0.
    static qint64 oere(const TfrmSaldoBalance &w, std::initializer_list<int> konti)
    {
        qint64 sum = 0;
        for (int k : konti) {
            const QString v = cell(w, k, "SALDO");
            // Two decimals make the units whole øre: "-3250.00" becomes -325000. Each account must
            // have a row in the grid, as "missing" is not a number.
            sum += v.isEmpty() ? 0 : db::Decimal::fromString(v)->rescaled(2).units;
        }
        return sum;
    }
    static bool shown(const TfrmSaldoBalance &w, const QString &field)
    {
        return !w.cxgSaldoBalance->isColumnHidden(w.cxgSaldoBalance->columnOfField(field));
    }
    static void choose(QComboBox *box, int kontonr)
    {
        // Account number 0 stands for the first entry, "Alle". Other accounts are found by the
        // number kept as the entry's data.
        const int index = kontonr ? box->findData(kontonr) : 0;
        // findData() gives -1 for an unknown account. The assertion leaves only this helper, not
        // the calling test, which carries on with the failure recorded.
        ASSERT_GE(index, 0) << kontonr;
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so it
        // is sent by hand to run what the window does on a choice.
        Q_EMIT box->activated(index);
    }
    static QAction *budgetButton(TfrmSaldoBalance &w, const QString &name)
    {
        // Matches the whole text exactly. Callers use the result without a check, so the name must
        // be that of an existing budget.
        for (QAction *a : w.BudgetKnapper)
            if (a->text() == name)
                return a;
        return nullptr;
    }

    // A journal of one line: the amount on the bank against the school fees, posted in tr.
    void post(db::Transaction &tr, const char *amount)
    {
        memtable::MemTable lines{true};
        // The journal's fields have to be in place before the table is opened.
        BogforingAddLineFields(lines, true);
        lines.open();
        lines.append();
        lines.setFieldValue("ID", 0);
        lines.setFieldValue("DATO", QDate::currentDate());
        lines.setFieldValue("TEKST", QStringLiteral("Kontant indbetaling"));
        lines.setFieldValue("KONTO_ID", Bank);
        lines.setFieldValue("BELOB", QString::fromLatin1(amount));
        lines.setFieldValue("MOD_KONTO_ID", Skolepenge);
        lines.setFieldValue("LBNR", 1);
        // Stores the appended line in the memory table only; the books are not touched until
        // PostJournal.
        lines.post();
        // Neither commits nor rolls back, so the posting lives or dies with tr. A positive amount
        // lowers the bank's shown balance: "1000" moves account 5000 by -1000.00.
        PostJournal(lines, nullptr, false, Diverse, 0, false, tr);
    }

    // Holds the error texts a test expects, in the order in which they will come.
    tests::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(SaldoBalanceWindowTest, OpensToTodayComparedWithTheStandardBudget)
{
    RegisterSaldoBalanceCommands();
    // Called twice on purpose: the second call has to reuse the window of the first, or the count
    // below becomes 2.
    OkonomiSystem()->GetFinansModul().ShowSaldobalance(nullptr);
    OkonomiSystem()->GetFinansModul().ShowSaldobalance(nullptr);
    TfrmSaldoBalance *w = nullptr;
    int windows = 0;
    // The window is looked up among Qt's top-level widgets, and hidden ones are not counted.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TfrmSaldoBalance *>(top); found && found->isVisible()) {
            w = found;
            ++windows;
        }
    ASSERT_EQ(windows, 1) << "opened once";
    EXPECT_EQ(w->windowTitle(), "Saldobalance");
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->deTilDato->value(), QDate::currentDate());
    EXPECT_TRUE(w->deFraDato->isEmpty());
    EXPECT_EQ(w->deVistTilDato->value(), QDate::currentDate());
    // The menu title carries the name of the chosen budget, so it changes with each choice.
    EXPECT_EQ(w->mnuVaelgBudget->title(), "Vælg budget til sammenligning(Budget 2026)");
    QStringList budgets;
    // An asterisk marks the ticked budget, so one comparison covers the names, their order and the
    // choice.
    for (QAction *a : w->BudgetKnapper)
        budgets << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(budgets, QStringList({"Budget 2026*", "Tomt budget"}));

    // The books' balances; the budget columns wait for "Vis budget i kontoplan".
    EXPECT_EQ(oere(*w, {1099}), oere(*w, {1010, 1020}));
    EXPECT_EQ(cell(*w, 1020, "SPAERRET"), "1");
    EXPECT_EQ(cell(*w, 6400, "SALDO"), "-700.00") << "the closing of the year before";
    EXPECT_TRUE(shown(*w, "MOMSTYPE_ID")) << "the demo books show VAT";
    for (const char *field :
         {"BUDGET_KONTO_PERIODE_SUM", "BUDGET_KONTO_AAR_SUM", "BudgetRest", "BudgetPct"})
        EXPECT_FALSE(shown(*w, field)) << field;
    // The upper end of the range can only be chosen once the lower end is an account, as "Alle"
    // has no upper end.
    EXPECT_FALSE(w->cbTilKontonr->isEnabled());
    EXPECT_EQ(w->cbFraKontonr->itemText(0), "Alle");
    EXPECT_EQ(w->cbFraKontonr->itemText(1), "1000: Indtægter");
    // No printout of the figures is built yet.
    EXPECT_FALSE(w->actUdskrivSaldobalance->isEnabled());
    EXPECT_FALSE(w->actUdskrivFaktiskeOgPrognose->isEnabled());
    EXPECT_EQ(w->actVisKontodetaljer->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
}

TEST_F(SaldoBalanceWindowTest, ChoosingABudgetShowsItsColumnsWhateverTheToggleWas)
{
    // Set before the window is made, because the VAT column is checked straight after construction
    // with no reload between.
    OkonomiSystem()->Config().VIS_MOMS = false;
    TfrmSaldoBalance w(nullptr, nullptr, false);
    EXPECT_FALSE(shown(w, "MOMSTYPE_ID"));
    w.deFraDato->setValue(QDate(QDate::currentDate().year(), 1, 1));
    w.deTilDato->setValue(QDate(QDate::currentDate().year(), 3, 31));
    ASSERT_FALSE(w.actVisBudget->isChecked());
    // No click on "Opdater" follows the new dates, so the figures below also show that choosing a
    // budget reloads the window for January to March.
    budgetButton(w, "Budget 2026")->trigger();
    EXPECT_TRUE(w.actVisBudget->isChecked());
    for (const char *field :
         {"BUDGET_KONTO_PERIODE_SUM", "BUDGET_KONTO_AAR_SUM", "BudgetRest", "BudgetPct"})
        EXPECT_TRUE(shown(w, field)) << field;
    // Lejrskole: 12,000 in May and 8,000 in September, none in the first quarter.
    EXPECT_EQ(cell(w, 3020, "BUDGET_KONTO_PERIODE_SUM"), "0.00");
    EXPECT_EQ(cell(w, 3020, "BUDGET_KONTO_AAR_SUM"), "20000.00");
    EXPECT_EQ(cell(w, 3020, "BudgetRest"), "");
    // Kontingenter: -1,500 a month, -3,000 posted in February and March.
    EXPECT_EQ(cell(w, 3010, "SALDO"), "-3000.00");
    // Three months of -1,500.
    EXPECT_EQ(cell(w, 3010, "BUDGET_KONTO_PERIODE_SUM"), "-4500.00");
    // The year's budget less the balance: twelve months of -1,500 make -18,000, and -18,000 less
    // -3,000 leaves -15,000.
    EXPECT_EQ(cell(w, 3010, "BudgetRest"), "-15000.00");
    // The balance as a share of the year's budget, 3,000 of 18,000, is 16.7 and is shown rounded
    // to 17.
    EXPECT_EQ(cell(w, 3010, "BudgetPct"), "17");

    // Chosen again while ticked: it stays ticked and reloads with the other budget.
    QAction *tomt = budgetButton(w, "Tomt budget");
    tomt->trigger();
    EXPECT_TRUE(w.actVisBudget->isChecked());
    EXPECT_EQ(w.ValgtBudgetId(), 96002);
    EXPECT_TRUE(tomt->isChecked());
    EXPECT_FALSE(budgetButton(w, "Budget 2026")->isChecked());
    EXPECT_EQ(w.mnuVaelgBudget->title(), "Vælg budget til sammenligning(Tomt budget)");
    // A budget without a figure for the account gives null, not 0.00, while the column itself
    // stays visible.
    EXPECT_EQ(cell(w, 3010, "BUDGET_KONTO_AAR_SUM"), "");
    EXPECT_TRUE(shown(w, "BUDGET_KONTO_AAR_SUM"));

    w.actVisBudget->trigger();
    EXPECT_FALSE(shown(w, "BUDGET_KONTO_AAR_SUM"));

    // The budget deleted in another window: empty columns, no error.
    school.exec("UPDATE TUVOBU_BUDGET_NY SET DELETED = 1 WHERE ID = 96001");
    // The window still has the button of the deleted budget. The balance must load as before
    // although the budget gives nothing.
    budgetButton(w, "Budget 2026")->trigger();
    EXPECT_EQ(cell(w, 3010, "BUDGET_KONTO_AAR_SUM"), "");
    EXPECT_EQ(cell(w, 3010, "SALDO"), "-3000.00");
}

TEST_F(SaldoBalanceWindowTest, TheAccountRangeIsCoupledAndCheckedBeforeItIsRead)
{
    TfrmSaldoBalance w(nullptr, nullptr, false);
    // Postings up to the end of the year are included, so the sum below does not depend on the day
    // the test runs.
    w.deTilDato->setValue(QDate(QDate::currentDate().year(), 12, 31));
    // Choosing the lower end while the upper one is "Alle" copies the account over and opens the
    // other list.
    choose(w.cbFraKontonr, 3000);
    EXPECT_EQ(w.cbTilKontonr->currentData().toInt(), 3000);
    EXPECT_TRUE(w.cbTilKontonr->isEnabled());
    choose(w.cbTilKontonr, 3099);
    QTest::mouseClick(w.btnOpdater, Qt::LeftButton);
    QStringList numbers;
    for (int row : w.cxgSaldoBalance->sourceRowsInViewOrder())
        numbers << w.cxgSaldoBalance->value(row, "KONTONR").toString();
    // Both ends of the range are included.
    EXPECT_EQ(numbers, QStringList({"3000", "3010", "3020", "3099"}));
    EXPECT_EQ(cell(w, 3099, "SALDO"), "-3250.00");

    // To below from is refused as chosen, and again by "Opdater", which then reads nothing.
    choose(w.cbFraKontonr, 2010);
    dialogs.expectError("Til kontonr. må ikke være mindre end Fra kontonr.");
    choose(w.cbTilKontonr, 1010);
    // The refused choice is still in the list when "Opdater" is clicked, so the same error comes a
    // second time and needs its own expectation.
    dialogs.expectError("Til kontonr. må ikke være mindre end Fra kontonr.");
    QTest::mouseClick(w.btnOpdater, Qt::LeftButton);
    // The four rows of the earlier load remain, as this refusal comes before the data is touched.
    EXPECT_EQ(w.Konti().recordCount(), 4);

    choose(w.cbTilKontonr, 0);
    EXPECT_EQ(w.cbFraKontonr->currentIndex(), 0) << "\"Alle\" takes the other list along";
    EXPECT_FALSE(w.cbTilKontonr->isEnabled());
    // The same coupling from the other side: the upper list follows the lower one to 6000 and then
    // back to "Alle".
    choose(w.cbFraKontonr, 6000);
    choose(w.cbFraKontonr, 0);
    EXPECT_EQ(w.cbTilKontonr->currentIndex(), 0);
}

TEST_F(SaldoBalanceWindowTest, EnterMovesFromTheDatesToOpdater)
{
    TfrmSaldoBalance w(nullptr, nullptr, false);
    w.show();
    // Qt gives keyboard focus only inside the active window, so without this focusWidget() would
    // not follow the keys.
    QApplication::setActiveWindow(&w);
    w.deFraDato->setFocus();
    QTest::keyClick(w.deFraDato, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.deTilDato);
    // Key_Enter is the key of the numeric pad and Key_Return the main one; each is tried once.
    QTest::keyClick(w.deTilDato, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), w.btnOpdater);
    EXPECT_TRUE(w.isVisible()) << "Enter does not close the window";
}

TEST_F(SaldoBalanceWindowTest, AFromDateAfterTheToDateIsRefusedAndTheGridStaysClosed)
{
    TfrmSaldoBalance w(nullptr, nullptr, false);
    w.deFraDato->setValue(QDate(2026, 2, 1));
    w.deTilDato->setValue(QDate(2026, 1, 31));
    dialogs.expectError("Fra dato: 01-02-2026 ligger efter til dato: 31-01-2026.");
    QTest::mouseClick(w.btnOpdater, Qt::LeftButton);
    // The window had loaded rows when it was made. A refused date range leaves the data closed and
    // the grid empty, unlike a refused account range, which keeps the old rows.
    EXPECT_FALSE(w.Konti().active());
    EXPECT_EQ(w.cxgSaldoBalance->sourceRowsInViewOrder().size(), 0);
}

TEST_F(SaldoBalanceWindowTest, TheWindowAddsUpTheSumAccountsWithTheNewerProcedure)
{
    // Must be set before the window is made, as the first sums are read without a reload.
    OkonomiSystem()->Config().SP_UVOKONTO_DATO_NY = true;
    TfrmSaldoBalance w(nullptr, nullptr, false);
    EXPECT_EQ(oere(w, {1099}), oere(w, {1010, 1020}));
    EXPECT_EQ(oere(w, {6099}), oere(w, {6000, 6010, 6020}));
    // Keeps the equality above from passing with zeros on both sides.
    EXPECT_NE(oere(w, {6099}), 0);
    // An alternative chart is added up by the procedure, without its left-out lines.
    w.deTilDato->setValue(QDate(QDate::currentDate().year(), 12, 31));
    w.seAlternativ->setValue(1);
    QTest::mouseClick(w.btnOpdater, Qt::LeftButton);
    EXPECT_EQ(cell(w, 3020, "SALDO"), "missing");
    EXPECT_EQ(cell(w, 6099, "SALDO"), "missing");
    EXPECT_EQ(cell(w, 9000, "KONTONR"), "9000");
    // The sum is the same as in the standard chart, although account 3020 has no line of its own
    // here.
    EXPECT_EQ(cell(w, 3099, "SALDO"), "-3250.00");
}

TEST_F(SaldoBalanceWindowTest, ExportsTheShownRowsAndShowsTheAccountDetails)
{
    TfrmSaldoBalance w(nullptr, nullptr, false);
    tests::TempDir dir;
    tests::ScriptedSaveDialogs files;
    files.choose(dir.path() + "/saldobalance.txt", 4);
    w.actEksporterAlle->trigger();
    QFile file(dir.path() + "/saldobalance.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Accepts both kinds of line ending and drops the empty piece after the last one, which would
    // otherwise count as a row.
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // The caption line and one line per shown account.
    EXPECT_EQ(lines.size(), w.Konti().recordCount() + 1);
    EXPECT_TRUE(lines.first().contains("Kontonr"));

    tests::ScriptedModals modals;
    QString asked;
    // Announced before the action is triggered, since a modal window holds up the caller until it
    // is closed. The number is copied out because the dialog may be gone afterwards.
    modals.expect("frmKontoDetaljer", [&](QDialog &d) {
        asked = static_cast<TfrmKontoDetaljer &>(d).edKontonr->text();
        d.reject();
    });
    // Takes the row's id, not its account number: 91002 is account 3010.
    ASSERT_TRUE(w.cxgSaldoBalance->locateId(91002));
    w.actVisKontodetaljer->trigger();
    EXPECT_EQ(asked, "3010");

    // Alt+F shows the account details too.
    modals.expect("frmKontoDetaljer", [&](QDialog &d) {
        asked = static_cast<TfrmKontoDetaljer &>(d).edKontonr->text();
        d.reject();
    });
    w.show();
    QApplication::setActiveWindow(&w);
    // Another account than before, so a value left over from the first dialog cannot pass.
    ASSERT_TRUE(w.cxgSaldoBalance->locateId(91003));
    w.cxgSaldoBalance->setFocus();
    QTest::keyClick(w.cxgSaldoBalance, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(asked, "3020");
}

TEST_F(SaldoBalanceWindowTest, ASimulationShowsItsPostingsAndNeverCommitsThem)
{
    // A new window for every reading, so nothing loaded earlier can hide a change in the books.
    const auto bankOfANewWindow = [] {
        TfrmSaldoBalance w(nullptr, nullptr, false);
        return cell(w, 5000, "SALDO");
    };
    const QString before = bankOfANewWindow();
    // Started after the first reading, which therefore has no part in the simulated posting.
    db::Transaction simulation(&dm.pFIBDatabase);
    post(simulation, "1000");

    tests::ScriptedModals modals;
    QString simulated;
    modals.expect("frmSaldoBalance", [&](QDialog &d) {
        auto &w = static_cast<TfrmSaldoBalance &>(d);
        EXPECT_EQ(w.windowTitle(), "Saldobalance simulering");
        EXPECT_TRUE(w.Simulering());
        simulated = cell(w, 5000, "SALDO");
        QTest::mouseClick(w.btnOpdater, Qt::LeftButton);
        EXPECT_EQ(cell(w, 5000, "SALDO"), simulated) << "a reload reads the simulation again";
        // Ends the modal window; without it the call below would not return.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    ShowSaldoBalanceSimulering(nullptr, simulation);
    EXPECT_EQ(modals.windowsShown(), 1);
    ASSERT_TRUE(simulation.active()) << "the simulation's transaction stays with its owner";
    // Both texts have two decimals, so the units are øre and 1000.00 posted gives -100000.
    EXPECT_EQ(db::Decimal::fromString(simulated)->units - db::Decimal::fromString(before)->units,
              -100000);
    simulation.rollback();
    // After the rollback a new window must show the old balance, which proves that showing the
    // simulation committed nothing.
    EXPECT_EQ(bankOfANewWindow(), before);
}

TEST_F(SaldoBalanceWindowTest, OpdaterReadsWhatOthersCommittedSinceTheLastLoad)
{
    TfrmSaldoBalance w(nullptr, nullptr, false);
    const qint64 before = db::Decimal::fromString(cell(w, 5000, "SALDO"))->units;
    db::Transaction other(&dm.pFIBDatabase);
    // Posted in a transaction of its own after the window has loaded. Only a reload that sees
    // later commits can show the 250.00, or -25000 øre.
    post(other, "250");
    other.commit();
    QTest::mouseClick(w.btnOpdater, Qt::LeftButton);
    EXPECT_EQ(db::Decimal::fromString(cell(w, 5000, "SALDO"))->units - before, -25000);
}
