#pragma once

#include "shell/forms/base_form.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The settings of one print of the annex to the certificate: when the pupil leaves, when and by
// whom the annex is signed, and whether each statement starts a page.
class TfrmUdskrivAfgangsbevisBilagParametre : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUdskrivAfgangsbevisBilagParametre(QWidget *Owner);

    // Shows the dialog modally; true on OK.
    bool Execute();
    QDate UdskrevetDato() const;
    QDate UnderskriftDato() const;
    QString Underskriver() const;
    bool Sideskift() const;

    QDateEdit *deUdskrevet;
    QDateEdit *deUnderskrift;
    QLineEdit *edUnderskriver;
    QCheckBox *cbSideskift;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
};
