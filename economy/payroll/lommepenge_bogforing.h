#pragma once

// The posting dialog of pupils' pocket money: one pay-in or pay-out for one or more pupils as one
// voucher, two lines per pupil (the amount on the chosen account, the opposite on the collective
// pocket-money account, the pupil's customer on both), all in the caller's transaction.

#include "economy/core/uvo_base_form.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TUvoAmountEdit;
namespace db {
class Transaction;
}
namespace shell {
class DateEdit;
}

class TfrmLommepengeBogforing : public TBaseFormUvo
{
    Q_OBJECT

public:
    // Kind 0 pay-in, 1 pay-out; PartnerIds the pupils' customer ids as comma text.
    TfrmLommepengeBogforing(QWidget *Owner, db::Transaction &Transaction, int Kind,
                            const QString &PartnerIds);

    // Shows the dialog modally; VoucherNo gets the shown voucher number however it closes. True
    // only when everything was posted (uncommitted) in Transaction; a failed posting is shown,
    // leaves nothing of the voucher and gives false. A missing number series raises before the
    // dialog is shown.
    static bool Execute(QWidget *Owner, QString &VoucherNo, db::Transaction &Transaction, int Kind,
                        const QString &PartnerIds);

    // Fills the fields; draws a voucher number when VoucherNo is empty.
    void Prepare(const QString &VoucherNo);
    void btnHentNytClick();
    // The checks; the last failing text stays in the error line. True when it stayed empty.
    bool Check();
    // The voucher and the type rows; raises on failure, after undoing what it wrote.
    void Post();
    void btnOkClick();

    int PostingGroup() const { return postingGroup; }
    QStringList Partners() const { return partners; }

    TUvoAmountEdit *edBeloeb;
    QLineEdit *edBilagsnr;
    QPushButton *btnHentNyt;
    QLineEdit *edTekst;
    shell::DateEdit *deDato;
    QComboBox *cbKonto;
    QComboBox *cbType;
    QLabel *lblFejl;
    QLabel *lblAdvarsel;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillAccounts();
    void fillTypes();

    db::Transaction &transaction;
    int kind;
    QStringList partners;
    int postingGroup = 0;
};
