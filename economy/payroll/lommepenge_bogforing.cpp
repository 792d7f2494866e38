/*
 * Posts one pay-in or pay-out of pocket money for the chosen pupils as a single voucher. Execute
 * builds the dialog, Prepare fills it, and the Ok handler runs Check before Post and then closes
 * the dialog with the result. The account and type lists are read through the system's read
 * transaction, while voucher numbers and postings go through the caller's transaction, which is
 * started here when needed but left for the caller to commit or roll back. The kind given at
 * construction decides the wording, the accounts offered and the sign of the amount.
 */
#include "economy/payroll/lommepenge_bogforing.h"

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "economy/core/bogfoer_wrapper.h"
#include "economy/core/faktura_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_std_dialogs.h"
#include "economy/payroll/lommepenge_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

TfrmLommepengeBogforing::TfrmLommepengeBogforing(QWidget *Owner, db::Transaction &Transaction,
                                                 int Kind, const QString &PartnerIds)
    : TBaseFormUvo(Owner)
    , transaction(Transaction)
    , kind(Kind)
{
    setObjectName(QStringLiteral("frmLommepengeBogforing"));
    // Blank parts are dropped, so "12, ,15," gives the two ids "12" and "15". The number of ids
    // left matters later: none makes Check fail, and more than one brings the mass-posting warning
    // and the plural caption.
    for (const QString &id : PartnerIds.split(u',', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            partners << id.trimmed();

    edBeloeb = new TUvoAmountEdit(this);
    edBeloeb->setObjectName(QStringLiteral("edBeloeb"));
    edBilagsnr = new QLineEdit(this);
    edBilagsnr->setObjectName(QStringLiteral("edBilagsnr"));
    btnHentNyt = new QPushButton(QStringLiteral("Hent nyt"), this);
    btnHentNyt->setObjectName(QStringLiteral("btnHentNyt"));
    edTekst = new QLineEdit(this);
    edTekst->setObjectName(QStringLiteral("edTekst"));
    edTekst->setMaxLength(50);
    deDato = new shell::DateEdit(this);
    deDato->setObjectName(QStringLiteral("deDato"));
    cbKonto = new QComboBox(this);
    cbKonto->setObjectName(QStringLiteral("cbKonto"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    lblFejl = new QLabel(this);
    lblFejl->setObjectName(QStringLiteral("lblFejl"));
    lblFejl->setStyleSheet(QStringLiteral("color: red"));
    lblAdvarsel = new QLabel(this);
    lblAdvarsel->setObjectName(QStringLiteral("lblAdvarsel"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *bilag = new QHBoxLayout;
    bilag->addWidget(edBilagsnr, 1);
    bilag->addWidget(btnHentNyt);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Beløb"), edBeloeb);
    form->addRow(QStringLiteral("Bilagsnr"), bilag);
    form->addRow(QStringLiteral("Tekst"), edTekst);
    form->addRow(QStringLiteral("Dato"), deDato);
    form->addRow(QStringLiteral("Konto"), cbKonto);
    form->addRow(QStringLiteral("Type"), cbType);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblAdvarsel);
    layout->addLayout(form);
    layout->addWidget(lblFejl);
    layout->addLayout(buttons);

    // Exceptions must not travel out of a slot through Qt's event loop, so the handlers that touch
    // the database run inside showErrorsOf.
    connect(btnHentNyt, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnHentNytClick(); }); });
    connect(btnOk, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOkClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs before the dialog is shown, so a failing number series or list query reaches the caller of
// Execute instead of an open dialog. The amount is left as the constructor made it.
void TfrmLommepengeBogforing::Prepare(const QString &VoucherNo)
{
    lblFejl->clear();
    deDato->setValue(QDate::currentDate());
    edBilagsnr->setText(VoucherNo);
    // A number handed in by the caller is reused, which lets several postings share one voucher
    // number. Drawing one regardless would use up a number each time the dialog opens.
    if (edBilagsnr->text().isEmpty())
        btnHentNytClick();
    lblAdvarsel->setVisible(partners.size() > 1);
    lblAdvarsel->setText(LommepengeAdvarsel(kind));
    setWindowTitle(LommepengeCaption(kind, int(partners.size())));
    edTekst->setText(LommepengeStandardTekst(kind));
    fillAccounts();
    fillTypes();
    // The pay-out list can be empty. The index then stays at -1, and Check reports the missing
    // account.
    if (cbKonto->count() > 0)
        cbKonto->setCurrentIndex(0);
}

// Pay-out offers the accounts marked 'U' for these books, while pay-in offers two fixed accounts
// from the settings. The item data carries the account id, which Check and Post read back, so the
// visible text is free to change.
void TfrmLommepengeBogforing::fillAccounts()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const TUvoConfig &config = system.Config();
    db::Transaction &read = system.ReadTransaction();
    read.startIfNeeded();
    cbKonto->clear();
    if (kind == 1) {
        db::Query q(system.Database(), read,
                    QStringLiteral("SELECT K.ID, K.KONTONR, L.NAVN FROM TUVOFI_LOMMEPNG_KONTO L "
                                   "INNER JOIN TUVOFI_KONTO K ON K.ID = L.KONTO_ID "
                                   "WHERE L.DELETED = 0 AND L.IND_UD = 'U' "
                                   "AND L.REGNSKABS_ID = :REGNSKABS_ID ORDER BY L.ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
        for (q.execQuery(); !q.eof(); q.next())
            cbKonto->addItem(q.fieldByName(QStringLiteral("KONTONR")).asString() + u' ' +
                                 q.fieldByName(QStringLiteral("NAVN")).asString(),
                             q.fieldByName(QStringLiteral("ID")).asInteger());
        return;
    }
    const auto kontonr = [&](int Id) {
        db::Query q(system.Database(), read,
                    QStringLiteral("SELECT K.KONTONR FROM TUVOFI_KONTO K WHERE K.ID = :ID "
                                   "AND K.DELETED = 0 AND K.REGNSKABS_ID = :REGNSKABS_ID"));
        q.setParam(QStringLiteral("ID"), Id);
        q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
        q.execQuery();
        return q.eof() ? QString() : q.fieldByName(QStringLiteral("KONTONR")).asString();
    };
    // The bank account goes in before the cash account, which makes it the one Prepare preselects.
    cbKonto->addItem(kontonr(config.LOMMEPENGE_INDKONTO_BANK_ID) + QStringLiteral(" bank"),
                     config.LOMMEPENGE_INDKONTO_BANK_ID);
    cbKonto->addItem(kontonr(config.LOMMEPENGE_INDKONTO_ID) + QStringLiteral(" kasse"),
                     config.LOMMEPENGE_INDKONTO_ID);
}

void TfrmLommepengeBogforing::fillTypes()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction &read = system.ReadTransaction();
    read.startIfNeeded();
    cbType->clear();
    db::Query q(system.Database(), read,
                QStringLiteral("SELECT T.ID, T.NAVN FROM TUVOPA_LOMMEPENGE_TYPE T "
                               "WHERE T.DELETED = 0 AND T.REGNSKABS_ID = :REGNSKABS_ID "
                               "ORDER BY T.NAVN, T.ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    for (q.execQuery(); !q.eof(); q.next())
        cbType->addItem(q.fieldByName(QStringLiteral("NAVN")).asString(),
                        q.fieldByName(QStringLiteral("ID")).asInteger());
    // Qt selects the first item added to an empty combo box. The type is optional, so that
    // selection is cleared; otherwise Post would put the first type on vouchers where the user
    // chose none.
    cbType->setCurrentIndex(-1);
}

// The number is drawn in the caller's transaction, not in the read transaction, so it stands or
// falls with the caller's commit or rollback.
void TfrmLommepengeBogforing::btnHentNytClick()
{
    QString number;
    RequireOkonomiSystem().Config().NextNumber(QStringLiteral("LOMMEPENGE"), 1, number, 0, true,
                                               &transaction);
    edBilagsnr->setText(number);
}

// Copies the widgets into a plain record, which lets LommepengeFejl judge the input without
// knowing the dialog. The error line is rewritten on each run, so an earlier text disappears once
// the input passes.
bool TfrmLommepengeBogforing::Check()
{
    TLommepengeInput input;
    input.PupilCount = int(partners.size());
    // A blank field and a text that is no amount both end as an empty optional. The record then
    // keeps its default zero, and AmountValid is false.
    const std::optional<db::Decimal> amount =
        edBeloeb->text().trimmed().isEmpty() ? std::nullopt : edBeloeb->Value();
    input.AmountValid = amount.has_value();
    if (amount)
        input.Amount = *amount;
    input.Date = deDato->value();
    input.VoucherNo = edBilagsnr->text();
    // A pay-in account missing from the settings holds 0: no account to post on.
    input.AccountChosen = cbKonto->currentIndex() >= 0 && cbKonto->currentData().toInt() > 0;
    lblFejl->setText(LommepengeFejl(input));
    return lblFejl->text().isEmpty();
}

// Expects input that has passed Check. All writes happen after the savepoint, so a failure takes
// back the voucher lines and the type rows together.
void TfrmLommepengeBogforing::Post()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const TUvoConfig &config = system.Config();
    const db::Decimal entered = edBeloeb->Value().value_or(db::Decimal(0, 2));
    // The user enters a positive amount for both kinds. For a pay-out 50.00 becomes -50.00 on the
    // chosen account.
    const db::Decimal amount = kind == 1 ? NegatedAmount(entered) : entered;
    const int account = cbKonto->currentData().toInt();
    const QString bilagsnr = edBilagsnr->text().trimmed();
    const QString tekst = edTekst->text();
    const QDate dato = deDato->value();

    // Without it the engine would put the counter entries on the debtors' collective account.
    if (config.LOMMEPENGE_SAMLEKONTO_ID <= 0)
        throw std::runtime_error(
            "Lommepenge samlekonto er ikke sat korrekt op under indstillinger");
    // A savepoint can only be set in an active transaction.
    transaction.startIfNeeded();
    const auto exec = [&](const QString &Sql) {
        db::Query q(system.Database(), transaction, Sql);
        q.execQuery();
    };
    // The caller's transaction may hold a number drawn by this dialog: a failure undoes only the
    // voucher.
    exec(QStringLiteral("SAVEPOINT LOMMEPENGE_BILAG"));
    try {
        TBogfoerWrapper wrapper(transaction);
        // The two lines of a pupil cancel out, so the voucher balances however many pupils there
        // are. A pay-out of 50.00 for two pupils gives four lines: -50.00 and 50.00 for the one,
        // and the same for the other.
        for (const QString &partner : partners) {
            const int partnerId = partner.toInt();
            wrapper.AddLine(bilagsnr, tekst, dato, amount, account, partnerId);
            wrapper.AddLine(bilagsnr, tekst, dato, NegatedAmount(amount),
                            config.LOMMEPENGE_SAMLEKONTO_ID, partnerId);
        }
        postingGroup = wrapper.Post();
        // The type is attached to a finished posting group, so this step has to follow
        // wrapper.Post(). It is skipped when no type is chosen or no group came back.
        if (cbType->currentIndex() >= 0 && postingGroup > 0) {
            db::Query q(system.Database(), transaction,
                        QStringLiteral("EXECUTE PROCEDURE SP_UVO_PAAFOER_LOMMEPENGETYPE(:BOGFGRP, "
                                       ":LOMMEPENGETYPE_ID, :REGNSKABS_ID)"));
            q.setParam(QStringLiteral("BOGFGRP"), postingGroup);
            q.setParam(QStringLiteral("LOMMEPENGETYPE_ID"), cbType->currentData().toInt());
            q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
            q.execQuery();
        }
        // Releasing ends the savepoint but commits nothing; the voucher stays pending in the
        // caller's transaction.
        exec(QStringLiteral("RELEASE SAVEPOINT LOMMEPENGE_BILAG"));
    } catch (...) {
        // PostingGroup() must not hand out a group whose lines are being undone.
        postingGroup = 0;
        try {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT LOMMEPENGE_BILAG"));
        } catch (const std::exception &) {
            // The transaction is gone; the caller's rollback leaves nothing either.
        }
        // Passes on the error that stopped the posting; a failed rollback just above is swallowed
        // so that it does not replace this one.
        throw;
    }
}

// Failed checks keep the dialog open for correction, while a failed posting closes it as rejected,
// which Execute returns as false.
void TfrmLommepengeBogforing::btnOkClick()
{
    if (!Check())
        return;
    try {
        Post();
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
        reject();
        return;
    }
    accept();
}

// The amount gets the focus because it is the required field that Prepare leaves for the user to
// fill.
void TfrmLommepengeBogforing::showEvent(QShowEvent *event)
{
    TBaseFormUvo::showEvent(event);
    edBeloeb->setFocus();
}

bool TfrmLommepengeBogforing::Execute(QWidget *Owner, QString &VoucherNo,
                                      db::Transaction &Transaction, int Kind,
                                      const QString &PartnerIds)
{
    TfrmLommepengeBogforing dialog(Owner, Transaction, Kind, PartnerIds);
    dialog.Prepare(VoucherNo);
    const bool ok = shell::runModal(dialog) == QDialog::Accepted;
    // Read back after a cancel too, so a number already drawn can be offered again the next time
    // instead of a new one.
    VoucherNo = dialog.edBilagsnr->text();
    return ok;
}
