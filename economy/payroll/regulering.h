#pragma once

// "Regulere satser": a four-step wizard that raises a family of rates at once: choose the rates,
// choose the regulation (a percentage, an amount or only a new period), look at the result and
// save it through the database's regulation procedure, in the window's own transaction.

#include "economy/core/uvo_base_form.h"
#include "economy/payroll/loen_rules.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}
namespace shell {
class DateEdit;
}

class TfrmLoenRegulereSatser : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmLoenRegulereSatser(QWidget *Owner);
    ~TfrmLoenRegulereSatser() override;

    void Load();
    // Reads the rates of the chosen type at "Pr. dato" into the list (nothing for no type).
    void LoadSatser();
    void SetAllChecked(bool Checked);
    void GoToPage(int Page);
    // "Beregn nye satser": false when a check kept the user on the regulation page.
    bool BeregnNyeSatser();
    void GemNyeSatser();
    int SatsTypeId() const;
    // The choices of the regulation page; "Reguleringsfaktoren skal være et tal" in Fejl when the
    // percentage or the amount is not a number.
    TReguleringsValg Valg(QString *Fejl = nullptr) const;

    QStackedWidget *pcWizard;
    QComboBox *cbSatsType;
    shell::DateEdit *dePrDato;
    grid::GridView *cxgSatser;
    QPushButton *btnVaelgFaktor;
    QLineEdit *edProcent;
    QLineEdit *edBeloeb;
    QRadioButton *rbOpdatere;
    QRadioButton *rbIndsaetNy;
    shell::DateEdit *deSplitDato;
    QCheckBox *cbUdenFaktor;
    QPushButton *btnBeregn;
    grid::GridView *cxgResultat;
    QPushButton *btnKlar;
    QPushButton *btnGem;
    QPushButton *btnTilbage;

    memtable::MemTable *mtSatser;
    memtable::MemTable *mtResultat;

private:
    std::vector<TSatsRaekke> rows(memtable::MemTable &Table) const;
    void fill(memtable::MemTable &Table, const std::vector<TSatsRaekke> &Rows);
    void methodChanged();

    bool loading = false;
    std::unique_ptr<db::Transaction> trWrite;
};

// Opens the window once, not modal.
void ShowLoenRegulereSatser(QWidget *Owner);
