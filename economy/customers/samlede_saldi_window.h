#pragma once

// "Samlede debitorer" and "Samlede kreditorer": the balance per partner on the collective debtor
// or creditor account at a date, with the account's total; read only, on the economy's read
// transaction.

#include "economy/core/uvo_base_form.h"

#include <memory>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

class TfrmSamledeSumPaaPartner : public TBaseFormUvo
{
    Q_OBJECT

public:
    // Debtor mode unless Debitorer is false; call Initialize before showing.
    TfrmSamledeSumPaaPartner(QWidget *Owner, bool Debitorer);
    ~TfrmSamledeSumPaaPartner() override;

    // Open once by class and caption, modeless; the window shown (an open one brought forward).
    static TfrmSamledeSumPaaPartner *ShowDebtors(QWidget *Owner);
    static TfrmSamledeSumPaaPartner *ShowCreditors(QWidget *Owner);

    // The captions of the mode, the to-date today, and the first load.
    void Initialize();
    // "Hent(F5)": the list and the total at the to-date.
    void Load();
    void actVisElevOgHoldExecute();

    bool Debitorer() const { return debitorer; }
    db::DataSet &List() const { return *dsList; }

    QLabel *lblDato;
    QDateEdit *dedFraDato;
    QDateEdit *dedTilDato;
    QPushButton *btnHent;
    grid::GridView *cxgSaldi;
    QLabel *lblSum;
    QLineEdit *edSum;
    QPushButton *btnUdskriv;
    QPushButton *btnLuk;
    QAction *actVisElevOgHold;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    static TfrmSamledeSumPaaPartner *Show(QWidget *Owner, bool Debitorer);
    void applyColumns();

    QWidget *owner;
    bool debitorer;
    std::unique_ptr<db::DataSet> dsList;
    std::unique_ptr<db::DataSetModel> model;
};
