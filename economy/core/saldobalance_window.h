#pragma once

// "Saldobalance": every account of the current set of books with its balance for a period, beside
// the period and year figures of a chosen budget. Opened from the economy menu it reads in a
// transaction of its own, committed with its context kept after every load so that the next
// load sees the newest postings; opened from a posting simulation ("Saldobalance simulering") it
// reads inside the simulation's transaction and never ends it.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

class TfrmSaldoBalance : public TBaseFormUvo
{
    Q_OBJECT

public:
    // Reads in Transaction when one is given (not owned), else in one of its own; the window is
    // prepared and its rows loaded, but not shown.
    TfrmSaldoBalance(QWidget *Owner, db::Transaction *Transaction, bool Simulering);
    ~TfrmSaldoBalance() override;

    shell::DateEdit *deFraDato, *deTilDato, *deVistFraDato, *deVistTilDato;
    QPushButton *btnOpdater;
    QComboBox *cbFraKontonr, *cbTilKontonr;
    QSpinBox *seAlternativ;
    grid::GridView *cxgSaldoBalance;
    QAction *actLuk, *actUdskrivSaldobalance, *actUdskrivFaktiskeOgPrognose, *actVisKontodetaljer,
        *actVisBudget, *actEksporterAlle, *actEksporterValgte;
    QMenu *mnuVaelgBudget, *pmSaldoBalance;
    // One check button per budget of the books, its id as data.
    QList<QAction *> BudgetKnapper;

    db::DataSet &Konti() const { return *dsKonto; }
    db::Transaction &Transaktion() const { return *transaction; }
    bool Simulering() const { return simulering; }
    int ValgtBudgetId() const { return budgetId; }

    // Reads the rows of the period, range, chart and budget the controls hold.
    void Load();
    // "Opdater": the range checked, the rows loaded, the focus on the grid.
    void Opdater();
    // A button of the budget menu: compares with that budget and shows the budget columns.
    void VaelgBudget(int BudgetId);
    void VisKontodetaljer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FyldKontoLister();
    void ByggBudgetMenu();
    void FraKontonrValgt();
    void TilKontonrValgt();
    void UpdateActions();
    std::optional<int> Kontonr(const QComboBox *Box) const;
    void VaelgKontonr(QComboBox *Box, std::optional<int> Kontonr);

    std::unique_ptr<db::Transaction> ownTransaction;
    db::Transaction *transaction = nullptr;
    bool simulering = false;
    int budgetId = 0;
    std::unique_ptr<db::DataSet> dsKonto, dsKontotyper, dsMomstyper;
    std::unique_ptr<db::DataSetModel> model;
};

// Brings the open trial balance to the front, else opens one modelessly over Owner.
TfrmSaldoBalance *ShowSaldoBalance(QWidget *Owner);
// Shows the trial balance modally over the simulation's transaction, which it never commits; an
// open simulation window is brought to the front instead.
void ShowSaldoBalanceSimulering(QWidget *Owner, db::Transaction &Transaction);

// Registers the trial balance as the economy menu's command "&Saldobalance".
void RegisterSaldoBalanceCommands();
