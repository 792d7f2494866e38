#pragma once

#include "shell/forms/base_form.h"

#include <exception>

class QComboBox;
class QPushButton;

namespace shell {
class DateEdit;
}

// "Indstil arbejdsdato": the user's work date and, in the same step, the current school.
class TFArbejdsdato : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFArbejdsdato(QWidget *Owner = nullptr);
    ~TFArbejdsdato() override;

    // Shows the dialog modally; true when a valid date was accepted, and then the user's work
    // date, school year and perhaps school are set. Cancel changes nothing. Database errors
    // propagate.
    static bool Execute(QWidget *Owner);

    // The user's work date and the schools the user may open, the current one selected.
    void LoadValues();

    shell::DateEdit *deArbejdsDato;
    QComboBox *cbSkoler;
    QPushButton *btnDagensDato;
    QPushButton *btnSkoleArStart;
    QPushButton *btnSidsteSkolearsSlut;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

private:
    void SetDateAndAccept(const QDate &Date);
    void btnOkClick();

    std::exception_ptr failure;
};
