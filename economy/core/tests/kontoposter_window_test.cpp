/*
 * Drives the account specification window, its simulation form and the print parameter dialog
 * against the demo books of the economy fixture. A test fills the edits and calls Hent, which
 * validates the criteria, fetches the rows into dxMemPosteringer and sets panels, columns and
 * balances; the results are then read from the grid in view order. Expected error boxes and modal
 * dialogs are scripted beforehand, because they appear while the tested call is still running.
 * Account, posting and budget ids in the expectations are those of the demo data.
 */
#include "economy/core/kontoposter_window.h"

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "economy/core/bogfoer_wrapper.h"
#include "economy/core/kontoposter_dialogs.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

namespace {

class KontospecWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    // Deferred deletions are normally delivered by an event loop, which does not run here. Sending
    // them by hand destroys such widgets before the base class takes down what they may still use.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }

    // Gives hundredths, with 0 for a value that is no decimal, so that an empty amount adds
    // nothing to a sum.
    static qint64 oere(const QVariant &v)
    {
        return db::isDecimalVariant(v) ? v.value<db::Decimal>().rescaled(2).units : 0;
    }
    // Reads one field of every listed row in the order the user sees. The grid returns source row
    // numbers, which stay valid for value() however the view is sorted.
    static QStringList shown(const TfrmKontospecifikation &w, const char *field)
    {
        QStringList out;
        for (int row : w.cxgPosteringer->sourceRowsInViewOrder())
            out << w.cxgPosteringer->value(row, QLatin1String(field)).toString();
        return out;
    }
    // Setting a text from code does not emit editingFinished, so nothing is filled in from the
    // left edit and both texts arrive exactly as given.
    static void fetch(TfrmKontospecifikation &w, const QString &fra, const QString &til)
    {
        w.edFraKonto->setText(fra);
        w.edTilKonto->setText(til);
        w.Hent();
    }

    tests::ScriptedDialogs dialogs;
};

// Follows one account through panels, start balance, running balance and budget. The expected
// balances are summed here from the postings, so they follow the demo data; only the budget is a
// fixed figure.
TEST_F(KontospecWindowTest, OneAccountShowsBudgetStartBalanceAndRunningBalance)
{
    TfrmKontospecifikation w;
    // A heading: the panels are by the texts alone.
    fetch(w, "1000", "1000");
    EXPECT_FALSE(w.pnlBudget->isHidden());
    EXPECT_FALSE(w.pnlStartSaldo->isHidden());

    // The school fees from 1 September: the start balance sums every posting before it.
    w.edFraDato->setValue(QDate(2026, 9, 1));
    w.edTilDato->setValue(QDate(2026, 12, 31));
    fetch(w, "1010", "1010");
    // The comparison is strictly before the from date: a posting on 1 September itself belongs to
    // the listed rows and must not be counted twice.
    const qint64 start = oere(school.scalar(
        "SELECT SUM(BELOB) FROM TUVOFI_POSTERING WHERE KONTO_ID = 87101 AND DELETED = 0 "
        "AND DATO < '2026-09-01'"));
    // The edits show a decimal comma and no thousands mark, hence the plain replacement.
    EXPECT_EQ(w.edStartSaldo->text(), db::Decimal(start, 2).toString().replace('.', ','));
    EXPECT_FALSE(w.cxgPosteringer->isColumnHidden(w.cxgPosteringer->columnOfField("SALDO")));
    // Sorting has to be off while the balance column shows, or its figures would no longer follow
    // from the row above.
    EXPECT_FALSE(w.cxgPosteringer->isSortingEnabled());

    const QList<int> rows = w.cxgPosteringer->sourceRowsInViewOrder();
    ASSERT_FALSE(rows.isEmpty());
    // Sums the rows again in view order. Each SALDO must equal the start plus all amounts down to
    // that row, and the last sum must be the one in edSaldo.
    qint64 b = start;
    for (int row : rows) {
        b += oere(w.cxgPosteringer->value(row, "BELOB"));
        EXPECT_EQ(oere(w.cxgPosteringer->value(row, "SALDO")), b) << row;
    }
    EXPECT_EQ(w.edSaldo->text(), db::Decimal(b, 2).toString().replace('.', ','));
    // The standard budget's year: 11 months of -20.000,00.
    EXPECT_EQ(w.edBudget->text(), "-220000,00");
    // 220000,00 is 22000000 hundredths; the balance is subtracted without its sign, as the budget
    // and the balance are both taken as amounts.
    EXPECT_EQ(w.edRestBudget->text(),
              db::Decimal(22000000 - std::llabs(b), 2).toString().replace('.', ','));
    // After a fetch Params() carries the displayed balances and the chosen criteria, so it agrees
    // with the window only once Hent has run.
    EXPECT_EQ(w.Params().Saldo, w.edSaldo->text());
    EXPECT_EQ(w.Params().Startsaldo, w.edStartSaldo->text());
    EXPECT_EQ(w.Params().KontoErValgt, 1);
    EXPECT_EQ(w.Params().DatoErValgt, 1);

    // The matched pair on the collective account is never listed.
    EXPECT_FALSE(shown(w, "ID").contains("91622"));
    EXPECT_FALSE(shown(w, "ID").contains("91624"));
    // Without a from date nothing lies before the period, so the start balance is empty, not zero.
    // The matched pair stays hidden even over this longer period.
    w.edFraDato->setValue(QDate());
    w.Hent();
    EXPECT_FALSE(shown(w, "ID").contains("91622"));
    EXPECT_TRUE(w.edStartSaldo->text().isEmpty());
}

// Differing account texts take away both panels and the balance column and give the user sorting
// instead.
TEST_F(KontospecWindowTest, ARangeShowsNoBalanceAndTheGridSorts)
{
    TfrmKontospecifikation w;
    fetch(w, "1000", "2000");
    EXPECT_TRUE(w.pnlBudget->isHidden());
    EXPECT_TRUE(w.pnlStartSaldo->isHidden());
    EXPECT_TRUE(w.cxgPosteringer->isColumnHidden(w.cxgPosteringer->columnOfField("SALDO")));
    EXPECT_TRUE(w.cxgPosteringer->isSortingEnabled());
    EXPECT_GT(w.dxMemPosteringer.recordCount(), 3);
    const QStringList konti = shown(w, "KONTONR");
    EXPECT_TRUE(konti.contains("1010"));
    EXPECT_TRUE(konti.contains("1020"));
    // The range ends at 2000, so 2010 must be absent.
    EXPECT_FALSE(konti.contains("2010"));

    // Sorting changes the view order only, which is why the amounts are collected through
    // sourceRowsInViewOrder.
    w.cxgPosteringer->sortByField("BELOB", Qt::DescendingOrder);
    QList<qint64> amounts;
    for (int row : w.cxgPosteringer->sourceRowsInViewOrder())
        amounts << oere(w.cxgPosteringer->value(row, "BELOB"));
    // Descending order is checked by walking the list backwards in ascending order.
    EXPECT_TRUE(std::is_sorted(amounts.rbegin(), amounts.rend()));
    // The letters of a voucher number are moved into the text.
    EXPECT_TRUE(shown(w, "TEKST").contains("F000101_Skolepenge maj"));
    fetch(w, "2010", "2010");
    EXPECT_TRUE(shown(w, "TEKST").contains("A12_Husleje"));
    // The letters of A12 went into the text, and the voucher column keeps 0 in its place.
    EXPECT_TRUE(shown(w, "BILAGSNR").contains("0"));
}

// Validation comes before the fetch: a refused criterion leaves the rows as they were, here none,
// and puts the focus on the first failing edit.
TEST_F(KontospecWindowTest, AToAmountBelowTheFromAmountIsToldAndNothingIsFetched)
{
    TfrmKontospecifikation w;
    w.show();
    w.edFraBeloeb->setText("100");
    w.edTilBeloeb->setText("50");
    // The message has to be announced before Hent, which shows it before returning.
    dialogs.expectError("Fra beløb skal være mindre end Til beløb.\r");
    w.Hent();
    EXPECT_EQ(w.focusWidget(), w.edFraBeloeb);
    EXPECT_EQ(w.dxMemPosteringer.recordCount(), 0);

    // Leaving "Fra beløb:" fills an empty "Til beløb:"; a text that is no amount is told.
    w.edTilBeloeb->clear();
    w.edFraBeloeb->setText("12,5");
    // The signal is emitted by hand, since setText does not do it and the filling depends on it.
    Q_EMIT w.edFraBeloeb->editingFinished();
    EXPECT_EQ(w.edTilBeloeb->text(), "12,5");
    w.edTilBeloeb->setText("abc");
    dialogs.expectError("Til beløb skal være et beløb med højst to decimaler.\r");
    w.Hent();
    EXPECT_EQ(w.focusWidget(), w.edTilBeloeb);
    w.close();
}

// Checks through the window that percent and underscore are ordinary characters: "50%" finds only
// the posting with exactly that text, "50%*" also the one that goes on after it, and "50_" none.
TEST_F(KontospecWindowTest, TextCriteriaAreValuesWithTheirWildcards)
{
    TfrmKontospecifikation w;
    const struct
    {
        const char *tekst;
        QStringList ids;
    } cases[] = {
        {"50%", {"91630"}},
        {"50%*", {"91630", "91631"}},
        {"lejrtur", {"91626", "91627", "91628", "91629"}},
        {"LEJRTUR", {"91626", "91627", "91628", "91629"}},
        {"50_", {}},
    };
    for (const auto &c : cases) {
        w.edTekst->setText(QString::fromUtf8(c.tekst));
        w.Hent();
        QStringList ids = shown(w, "ID");
        // The ids are sorted as text because only the selection matters here, not the order.
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.tekst;
    }
    // Enter in a criterion fetches; Ctrl+Del clears the criteria and the rows.
    w.edTekst->setText("50%");
    // Emptied first, so that the row found afterwards can only come from the fetch that Enter
    // starts.
    w.dxMemPosteringer.emptyTable();
    QTest::keyClick(w.edTekst, Qt::Key_Return);
    EXPECT_EQ(shown(w, "ID"), QStringList({"91630"}));
    w.actRydFelter->trigger();
    EXPECT_TRUE(w.edTekst->text().isEmpty());
    EXPECT_EQ(w.dxMemPosteringer.recordCount(), 0);
    // Typing stops at the column's width.
    EXPECT_EQ(w.edTekst->maxLength(), 50);
    EXPECT_EQ(w.edBilagsnr->maxLength(), 25);
}

// Hent sets the tick for closing postings anew from the years of the two dates, and the user may
// change it afterwards until the next fetch.
TEST_F(KontospecWindowTest, ClosingPostingsFollowTheYearsOfThePeriod)
{
    // Own rows until the trial balance's demo closing voucher of the year before is there.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, TEKST, "
                "DATO, BOGF_GRP, AARSOPGOERELSE, DELETED) VALUES (99001, 1, 90013, -500.00, '1', "
                "'Årsafslutning', '2025-12-31', 99001, 1, 0)");
    // The counterpart of the row above, so that the closing voucher balances: -500.00 and 500.00.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, TEKST, "
                "DATO, BOGF_GRP, AARSOPGOERELSE, DELETED) VALUES (99002, 1, 87104, 500.00, '1', "
                "'Årsafslutning', '2025-12-31', 99001, 1, 0)");
    TfrmKontospecifikation w;
    w.edFraDato->setValue(QDate(2025, 12, 1));
    w.edTilDato->setValue(QDate(2026, 1, 31));
    w.Hent();
    // December 2025 to January 2026 touches two years, so Hent itself has ticked the action.
    EXPECT_TRUE(w.actMedtagAarsopgoerelse->isChecked());
    EXPECT_TRUE(shown(w, "ID").contains("99001"));

    w.edFraDato->setValue(QDate(2025, 3, 1));
    w.edTilDato->setValue(QDate(2025, 12, 31));
    w.Hent();
    // The closing postings are dated 31 December 2025 and so lie within the period, but both dates
    // are in 2025, which unticks the action and hides them.
    EXPECT_FALSE(w.actMedtagAarsopgoerelse->isChecked());
    EXPECT_FALSE(shown(w, "ID").contains("99001"));
    // The change of the tick alone brings the rows back; no call of Hent follows.
    w.actMedtagAarsopgoerelse->setChecked(true);
    EXPECT_TRUE(shown(w, "ID").contains("99001"));
    EXPECT_TRUE(shown(w, "ID").contains("99002"));

    // A to date alone shows them.
    w.edFraDato->setValue(QDate());
    w.Hent();
    EXPECT_TRUE(w.actMedtagAarsopgoerelse->isChecked());
    EXPECT_TRUE(shown(w, "ID").contains("99001"));
}

// The simulated postings exist only inside this open transaction, so the window must read through
// it and must leave ending it to the caller.
TEST_F(KontospecWindowTest, SimulationReadsInTheSimulationsTransactionAndNeverCommits)
{
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    TBogfoerWrapper wrapper(tr);
    const db::Decimal kr(12345, 2);
    // Two lines of 123,45 with opposite signs, a balanced voucher. Post returns the journal number
    // by which the window then finds them.
    wrapper.AddLine("77", "Simuleret", QDate(2026, 12, 10), kr, 90013, 0);
    wrapper.AddLine("77", "Simuleret", QDate(2026, 12, 10), db::Decimal(-12345, 2), 87104, 0);
    const int grp = wrapper.Post();

    tests::ScriptedModals modals;
    QStringList ids;
    // The script runs while the modal window is open, inside the call below. It has to reject the
    // dialog in the end, and it copies the ids out because the window is not available afterwards.
    modals.expect("frmKontospecifikation", [&](QDialog &d) {
        auto &w = static_cast<TfrmKontospecifikation &>(d);
        EXPECT_EQ(w.windowTitle(), "Kontospecifikation simulering");
        EXPECT_EQ(w.edJournalnr->text(), QString::number(grp));
        EXPECT_FALSE(w.cxgPosteringer->isColumnHidden(w.cxgPosteringer->columnOfField("BOGF_GRP")));
        w.Hent();
        ids = shown(w, "BOGF_GRP");
        d.reject();
    });
    ShowKontospecifikationSimulering(nullptr, tr, grp);
    // Also fails if the script never ran, since the list would still be empty.
    EXPECT_EQ(ids, QStringList({QString::number(grp), QString::number(grp)}));
    // The dialog may neither commit nor roll back. An ASSERT, because the rollback below needs an
    // active transaction.
    ASSERT_TRUE(tr.active());
    tr.rollback();

    // An ordinary window looking for the same journal number finds nothing after the rollback,
    // which shows that nothing was committed on the way.
    TfrmKontospecifikation w;
    w.actJournalnrVisning->setChecked(true);
    w.edJournalnr->setText(QString::number(grp));
    w.Hent();
    EXPECT_EQ(w.dxMemPosteringer.recordCount(), 0);
}

// Running the command again must bring back the open window, not make another one.
TEST_F(KontospecWindowTest, CommandThreeOpensTheWindowOnce)
{
    RegisterKontospecifikationCommands();
    RunUvoCommand(3, nullptr);
    RunUvoCommand(3, nullptr);
    int open = 0;
    TfrmKontospecifikation *shownWindow = nullptr;
    // Counts visible windows only, as a closed one may still be among the top-level widgets.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *k = qobject_cast<TfrmKontospecifikation *>(top); k && k->isVisible()) {
            ++open;
            shownWindow = k;
        }
    EXPECT_EQ(open, 1);
    // Stops the test here, since every check below goes through the pointer.
    ASSERT_NE(shownWindow, nullptr);
    EXPECT_EQ(shownWindow->windowTitle(), "Kontospecifikation");
    // Prepared: the to date today, no balance, customer or journal column, print off.
    EXPECT_EQ(shownWindow->edTilDato->value(), QDate::currentDate());
    EXPECT_TRUE(shownWindow->edFraDato->isEmpty());
    EXPECT_TRUE(shownWindow->actSaldoVisning->isChecked());
    EXPECT_TRUE(shownWindow->cxgPosteringer->isColumnHidden(
        shownWindow->cxgPosteringer->columnOfField("PARTNERNR")));
    EXPECT_TRUE(shownWindow->edJournalnr->isHidden());
    EXPECT_FALSE(shownWindow->actUdskriv->isEnabled());
    shownWindow->close();
    // The command table outlives the test, so an empty handler replaces the one registered above.
    RegisterUvoCommand(3, {});
}

// Goes through the dialog twice with the same params object, once ended by OK and once by cancel.
// The flags in params choose which group boxes show.
TEST_F(KontospecWindowTest, ThePrintParameterDialogRefusesAnAccountRangeBackwards)
{
    TVaelgKontospecUdskriftParams params;
    params.VisBudgetValg = true;
    tests::ScriptedModals modals;
    modals.expect("frmVaelgKontospecUdskriftParamsDlg", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmVaelgKontospecUdskriftParamsDlg &>(d);
        EXPECT_EQ(dlg.windowTitle(), "Udskriv kontospecifikation");
        EXPECT_FALSE(dlg.gbBudget->isHidden());
        EXPECT_TRUE(dlg.gbVisUdlignede->isHidden());
        dlg.edFraKonto->setText("500");
        // Leaving the from account fills the empty to account, as in the window itself.
        Q_EMIT dlg.edFraKonto->editingFinished();
        EXPECT_EQ(dlg.edTilKonto->text(), "500");
        dlg.edTilKonto->setText("400");
        dialogs.expectError("Fra kontonummer skal være mindre end Til kontonummer.\r");
        tests::clickButton(d, "btnOk");
        // After a refusal the dialog stays open with its contents, so the script can correct the
        // account and press OK again.
        EXPECT_TRUE(d.isVisible()) << "OK is refused";
        dlg.edTilKonto->setText("600");
        dlg.cbBudget[0]->setCurrentText("Tomt budget");
        dlg.edTilDato->setValue(QDate(2026, 6, 30));
        Q_EMIT dlg.edTilDato->editingFinished();
        tests::clickButton(d, "btnOk");
    });
    // Execute gives 1 for OK and 0 for cancel.
    EXPECT_EQ(TfrmVaelgKontospecUdskriftParamsDlg::Execute(nullptr, params), 1);
    EXPECT_EQ(params.GetKontoInterval().FraKonto, "500");
    EXPECT_EQ(params.GetKontoInterval().TilKonto, "600");
    EXPECT_EQ(params.GetDatoer().TilDato, QDate(2026, 6, 30));
    // The filling goes from left to right only: a to date alone leaves the from date open.
    EXPECT_FALSE(params.GetDatoer().FraDato.isValid());
    // The budget is picked by its name and comes back with its id; a choice left untouched keeps
    // id 0.
    EXPECT_EQ(params.BudgetId[0], 96002);
    EXPECT_EQ(params.BudgetNavn[0], "Tomt budget");
    EXPECT_EQ(params.BudgetId[1], 0);
    EXPECT_TRUE(params.VisUdlignede);

    // A caption of the caller's and the dates backwards: refused too; cancelling still fills.
    params.Caption = "Udskriv saldobalance";
    params.VisBudgetValg = false;
    params.VisUdlignedeValg = true;
    modals.expect("frmVaelgKontospecUdskriftParamsDlg", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmVaelgKontospecUdskriftParamsDlg &>(d);
        EXPECT_EQ(dlg.windowTitle(), "Udskriv saldobalance");
        EXPECT_TRUE(dlg.gbBudget->isHidden());
        EXPECT_FALSE(dlg.gbVisUdlignede->isHidden());
        dlg.edFraDato->setValue(QDate(2026, 2, 1));
        dlg.edTilDato->setValue(QDate(2026, 1, 1));
        dialogs.expectError("Fra dato skal være mindre end Til dato.\r");
        tests::clickButton(d, "btnOk");
        EXPECT_TRUE(d.isVisible());
        dlg.cbVisUdlignede->setChecked(false);
        tests::clickButton(d, "btnAnnuller");
    });
    EXPECT_EQ(TfrmVaelgKontospecUdskriftParamsDlg::Execute(nullptr, params), 0);
    // Even after cancel the params hold what was typed, backwards dates included, so a caller must
    // look at the return value before using them.
    EXPECT_FALSE(params.VisUdlignede);
    EXPECT_EQ(params.GetDatoer().FraDato, QDate(2026, 2, 1));
}

} // namespace
