#pragma once

// "Satser og tillæg": the agreement-based rate tables that the payroll calculation looks up. A
// school sees them read-only; only the maker's maintenance mode edits them, in the window's own
// transaction. Opened for a pay code, it turns to the code's page and shows only the rows of the
// code's agreement.

#include "economy/core/uvo_base_form.h"
#include "economy/payroll/loen_rules.h"

#include <memory>
#include <QVariant>

class QTabWidget;
class QPushButton;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrmLoenSatser : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmLoenSatser(QWidget *Owner, int LoenKodeId);
    ~TfrmLoenSatser() override;

    void Load();
    // Starts a new row on the basic-pay or area-supplement page, whichever is shown.
    void actIndsaetExecute();
    QWidget *PageOf(TLoenSatsSide Side) const;
    db::DataSet *DataSetOf(TLoenSatsSide Side) const;
    bool Changed() const { return changed; }

    QTabWidget *pcSatser;
    QWidget *tsBasisloen, *tsOmraadeTillaeg, *tsOK2008, *tsUndervisning;
    grid::GridView *cxgBasisloen, *cxgOmraadeTillaeg, *cxgOK2008, *cxgUndervisning;
    QPushButton *btnIndsaet;
    QPushButton *btnLuk;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void readLoenkode();
    void openPage(int Index);
    void applyFilter();
    void postAll();

    int loenKodeId;
    bool vedligehold = false;
    bool laest = false;
    bool changed = false;
    bool closing = false;
    QString sqlKode;
    QVariant overenskomstId;
    int loenkode = 0;
    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsAnsaetType, dsOverenskomst;
    std::unique_ptr<db::DataSet> dsBasisloen, dsOmraadeTillaeg, dsOK2008, dsUndervisning;
};

// Opens the window once, not modal; pay code 0 shows every rate.
void ShowLoenSatser(QWidget *Owner, int LoenKodeId);

// Installs the openers of the payroll set-up's commands of the economy menu.
void RegisterLoenOpsaetningCommands();
