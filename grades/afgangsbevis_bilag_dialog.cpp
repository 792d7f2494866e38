/*
 * Builds a small modal dialog that collects the dates, the signer's name and the page-break choice
 * for one print of the annex. The constructor fills the widgets with defaults taken from the
 * current user, the school and the school year. Execute runs the dialog, and the getters read the
 * widgets directly, so the dialog object must still exist when they are called. The getters return
 * whatever the widgets hold after a cancel too, so a caller has to look at Execute's result first.
 */
#include "grades/afgangsbevis_bilag_dialog.h"

#include "core/db/db_helper.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUdskrivAfgangsbevisBilagParametre::TfrmUdskrivAfgangsbevisBilagParametre(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmUdskrivAfgangsbevisBilagParametre"));
    setWindowTitle(CountrySettings().IsGreenland()
                       ? QStringLiteral("Udskriv bilag til afgangsbevis")
                       : QStringLiteral("Udskriv bilag til prøvebevis"));
    RememberLayout = false;
    TBruger &b = Bruger();

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const auto dateEdit = [&](const char *name, const QDate &date) {
        auto *e = new QDateEdit(date, this);
        e->setObjectName(QLatin1String(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        return e;
    };
    // The leaving date starts at the end of the user's school year, the signing date at today's
    // date on this machine and not at the user's work date.
    deUdskrevet = dateEdit("deUdskrevet", SchoolYearEndDate(b.Skoleaar));
    deUnderskrift = dateEdit("deUnderskrift", QDate::currentDate());
    // The user may have no school (Skole is null); the name then starts empty instead of being
    // read through the null pointer.
    edUnderskriver = new QLineEdit(b.Skole ? b.Skole->NavnLeder : QString(), this);
    edUnderskriver->setObjectName(QStringLiteral("edUnderskriver"));
    form->addRow(QStringLiteral("Dato for udskrivning af eleven:"), deUdskrevet);
    form->addRow(QStringLiteral("Dato for underskrift af bilaget:"), deUnderskrift);
    form->addRow(QStringLiteral("Underskrivers navn:"), edUnderskriver);
    layout->addLayout(form);
    cbSideskift = new QCheckBox(QStringLiteral("Sideskift mellem hver udtalelse"), this);
    cbSideskift->setObjectName(QStringLiteral("cbSideskift"));
    layout->addWidget(cbSideskift);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmUdskrivAfgangsbevisBilagParametre::Execute()
{
    return shell::runModal(*this) == QDialog::Accepted;
}

QDate TfrmUdskrivAfgangsbevisBilagParametre::UdskrevetDato() const
{
    return deUdskrevet->date();
}

QDate TfrmUdskrivAfgangsbevisBilagParametre::UnderskriftDato() const
{
    return deUnderskrift->date();
}

// Returns the text as typed, untrimmed; it can be empty, since OK accepts the dialog without
// checking the fields.
QString TfrmUdskrivAfgangsbevisBilagParametre::Underskriver() const
{
    return edUnderskriver->text();
}

bool TfrmUdskrivAfgangsbevisBilagParametre::Sideskift() const
{
    return cbSideskift->isChecked();
}
