/*
 * Asks with two tick boxes which variants to print and returns the choice as option words. The
 * free function runs the dialog modally and reads the boxes only after it was accepted. Cancelling
 * and accepting with no box ticked both give an empty list, so a caller cannot tell them apart.
 */
#include "exams/tekstopgivelse_dialog.h"

#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVaelgTekstopgivelseUdskrift::TfrmVaelgTekstopgivelseUdskrift(QWidget *owner)
    : TZopBaseForm(owner)
{
    setObjectName(QStringLiteral("frmVaelgTekstopgivelseUdskrift"));
    setWindowTitle(QStringLiteral("Vælg tekstopgivelse udskrift indstillinger"));
    auto *layout = new QVBoxLayout(this);
    cbMedCensor = new QCheckBox(QStringLiteral("Med censor oplysninger"), this);
    cbMedCensor->setObjectName(QStringLiteral("cbMedCensor"));
    cbUdenCensor = new QCheckBox(QStringLiteral("Uden censor oplysninger"), this);
    cbUdenCensor->setObjectName(QStringLiteral("cbUdenCensor"));
    // Accepting the dialog untouched therefore yields just "udenCensorOpl".
    cbUdenCensor->setChecked(true);
    layout->addWidget(cbMedCensor);
    layout->addWidget(cbUdenCensor);
    // Created without a parent; addLayout below hands the row to the outer layout, which then owns
    // it.
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Afbryd"), this);
    cancel->setObjectName(QStringLiteral("btnAfbryd"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TfrmVaelgTekstopgivelseUdskrift::Options() const
{
    QStringList out;
    if (cbMedCensor->isChecked())
        out.push_back(QStringLiteral("medCensorOpl"));
    if (cbUdenCensor->isChecked())
        out.push_back(QStringLiteral("udenCensorOpl"));
    return out;
}

QStringList SelectTekstopgivelseUdskriftOptions(QWidget *owner)
{
    // The dialog lives on the stack, so its boxes still exist after the modal run and can be read
    // by Options.
    TfrmVaelgTekstopgivelseUdskrift dialog(owner);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.Options();
}
