#pragma once

#include "classes/window_support.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>

class QGroupBox;
class QPushButton;
class QTabWidget;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// "Kommunale SFOer": the municipality's SFO institutions, edited in place, and their links to the
// municipality's enrolling schools. Each change is committed at once in the window's own
// transaction.
class TfrmFritidsordningNy : public TBaseForm
{
    Q_OBJECT

public:
    TfrmFritidsordningNy(QWidget *Owner, int KommuneId);
    ~TfrmFritidsordningNy() override;

    void Open();
    void btnTilfoejClick();
    void btnFjernClick();
    // The chosen school's institutions with their "Tilknyttet" ticks.
    void VaelgSkole();
    // Ticks or clears the institution's link to the chosen school.
    void SetTilknyttet(int FritidsordningId, bool Valgt);

    db::DataSet &Fritidsordninger() const { return *dsFritidsordninger; }
    db::DataSet &Skoler() const { return *dsSkoler; }
    db::DataSet &Tilknyttede() const { return *dsTilknyttede; }

    QTabWidget *pcSFO;
    grid::GridView *cxgFritidsordninger;
    grid::GridView *cxgSkoler;
    grid::GridView *cxgTilknyttede;
    QGroupBox *gbTilknyttede;
    QPushButton *btnTilfoej;
    QPushButton *btnFjern;
    QPushButton *btnLuk;

private:
    int kommuneId;
    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsFritidsordninger;
    std::unique_ptr<db::DataSet> dsSkoler;
    std::unique_ptr<db::DataSet> dsTilknyttede;
    std::unique_ptr<db::DataSetModel> fritidsordningModel;
    std::unique_ptr<db::DataSetModel> skoleModel;
    std::unique_ptr<db::DataSetModel> tilknyttetModel;
    bool loading = false;
};

// Runs the change (an edit or a new row), posts it and commits the transaction; a failure cancels
// the row and rolls back, so the list shows what the database holds.
void PostCommitted(db::Transaction &Transaction, db::DataSet &DataSet,
                   const std::function<void()> &Change);

// Opens "Kommunale SFOer" for the municipality.
void ShowKommunaleSFOer(QWidget *Owner, int KommuneId);
