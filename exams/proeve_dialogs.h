#pragma once

#include "shell/forms/base_form.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// "Vælg prøvetype": the exam orders of the current school year.
class TfrmPBLookupDialog : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmPBLookupDialog(QWidget *Owner);
    ~TfrmPBLookupDialog() override;

    db::DataSet &ProveBekendtgorelser() const { return *qryPB; }
    // Opens the list positioned on the order when CurrentId > 0, else on the first row.
    void Open(int CurrentId);
    // The current row's id; 0 for an empty list.
    int CurrentId() const;

    grid::GridView *cxgPB;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::unique_ptr<db::DataSet> qryPB;
    std::unique_ptr<db::DataSetModel> model;
};

// The chosen exam order's id (0 when OK was pressed on an empty list), -1 when cancelled.
int SelectProveBekendtgorelse(int CurrentId, QWidget *Owner);

// "Tilbyd brug af computer": which written exams may be taken on a computer, and whose.
class TfrmComputerBrug : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmComputerBrug(QWidget *Owner);

    QCheckBox *cbDanskSprog;
    QCheckBox *cbMatematik;
    QGroupBox *gbComputer;
    QCheckBox *cbSkolensComputer;
    QCheckBox *cbEgenComputer;
    QPushButton *btnOK;
    QPushButton *btnAfbryd;

private:
    void updateEnabled();
};

// True on OK, with the four ticks as they stand; false leaves the out arguments as they were.
bool AskComputerBrug(bool &DanskSprog, bool &Matematik, bool &SkolensComputer, bool &EgenComputer,
                     QWidget *Owner);
