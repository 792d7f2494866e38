#pragma once

// "Læg budget": the named budgets of the current set of books, one amount per account and
// calendar month. The user opens a budget from the list, edits months or a year total spread over
// them, lets the sum accounts add up their ranges and saves; budgets are created, copied,
// deleted, filled from a CSV file or from the postings of a period. Every change runs in the
// window's own transaction and reaches the database when the user saves.

#include "core/memtable/memtable.h"
#include "economy/core/budget_rules.h"
#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class TBudgetModel;

class TfrmEditBudget : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmEditBudget(QWidget *Owner = nullptr);
    ~TfrmEditBudget() override;

    QComboBox *lucbBudget;
    grid::GridView *grdBudget;
    QAction *actSave, *actOpret, *actOpretBudgetFraRegnskabsPeriode, *actOpretKopi, *actSlet,
        *actImporterTilNy, *actImportTilAktivBudget, *actEksporterTilExcel, *actUdskriv,
        *actRecalculateSum;

    memtable::MemTable dxMemDataBudget;
    db::DataSet &Budget() const { return *dsBudget; }
    int ShownBudgetId() const { return budgetId; }
    bool Changed() const { return changed; }

    // Reads the budget into the grid; pending changes of the one shown are written back and the
    // user asked about them first.
    void IndlaesBudget(int BudgetId);
    // The list's budget chosen in the combo box, as the user picks it.
    void VaelgBudget(int BudgetId);
    // A typed amount of a month or the year ("AARET") on a row; false (with the message shown)
    // when the text is no amount or the row takes none.
    bool SetBeloeb(int Row, const QString &Field, const QString &Text);
    void BeregnSummer();
    void SkrivAendringerTilbage();
    void Gem();
    void Fortryd();
    void Save();
    void Opret();
    void OpretKopi();
    void SletBudget();
    void ImporterBudget(bool NytBudget);
    void OpretFraRegnskab();
    void UpdateActions();
    // Month and year cells of heading and sum rows take nothing.
    bool BeloebLaast(int Row) const;
    QString BaseCaption() const { return baseCaption; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    friend class TBudgetModel;
    void ForbindData();
    void OpdaterBudgetListe();
    void KopierTilHukommelse();
    // Saves or discards pending edits as the user answers, so that an action that commits or
    // rolls back the window's transaction neither takes nor drops them unasked.
    void AfslutRedigering();
    void SpoergOmGem();
    void ReloadAfterImport(int BudgetId);
    int OpretNytBudget(bool Commit);
    int KopierBudget(const QString &Navn);
    void MaanedAendret();
    void AaretAendret();
    void FoerPost();
    QString ShownName() const;
    void SetCaption();

    std::unique_ptr<db::Transaction> trBudget;
    std::unique_ptr<db::DataSet> dsluBudget, dsBudget;
    std::unique_ptr<TBudgetModel> model;
    TBudget budget;
    QString baseCaption;
    int budgetId = 0;
    bool loading = false;
    bool changed = false;
    bool saved = false;
    bool sumsStale = false;
    bool creating = false;
    bool listUpdate = false;
    bool yearDistribution = false;
    bool monthEdit = false;
    bool reloadAfterImport = false;
    bool recalculating = false;
};

// Brings the open budget window to the front, else opens one modelessly over Owner.
TfrmEditBudget *ShowEditBudget(QWidget *Owner);

// Registers the budget window as the economy menu's command "&Budget".
void RegisterBudgetCommands();
