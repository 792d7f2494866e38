#pragma once

// The two dialogs of a journal's posting: the print dialog shown before a posting ("Kladde
// udskrift ") and the simulation dialog ("Kladde simulering"), from which the trial balance and
// the account postings open inside the simulation's transaction.

#include "economy/core/uvo_base_form.h"

class QCheckBox;
class QLabel;
class QPushButton;
namespace db {
class Transaction;
}

class TfrmKladdeUdskrivDlg : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmKladdeUdskrivDlg(QWidget *Owner = nullptr);

    QCheckBox *cbUdskrivKladde, *cbUdskrivAfstemning, *cbBogfor, *cbUdskrivPosteringsbalance;
    QLabel *lblNote;
    QPushButton *btnVidere, *btnAnnuller;

    // Without the printouts the three print boxes are unticked and stay disabled.
    void SetPrintAvailable(bool Available);
    // "Udskriv afstemning" only for a reconciliation with rows; unticked when disabled.
    void SetReconciliationAvailable(bool Available);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool printAvailable = true;
};

class TfrmPostKladdeSimulering : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmPostKladdeSimulering(QWidget *Owner, db::Transaction &Transaction, int BogfGrp);

    // Shows the dialog modally; neither window it opens commits the transaction.
    static void Open(QWidget *Owner, db::Transaction &Transaction, int BogfGrp);

    QPushButton *btnSaldobalance, *btnKontospecifikation, *btnLuk;

private:
    db::Transaction &transaction;
    int bogfGrp;
};
