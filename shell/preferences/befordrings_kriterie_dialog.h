#pragma once

#include "shell/forms/base_form.h"
#include "shell/preferences/preferences_rules.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Opret befordringskriterie" / "Rediger befordringskriterie": one transport criterion. OK
// closes only when every field is filled and the distance and classes are valid.
class TfrmBefordringsKriterie : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmBefordringsKriterie(QWidget *Owner);

    // Edit mode, preset from a stored criterion (the distance with two decimals).
    void SetKriterie(const TBefordringsKriterie &Kriterie);
    // The values of a closed window.
    TBefordringsKriterie Kriterie() const;

    void btnOKClick();
    // The distance is checked when it is left; false (and the message shown) when invalid.
    bool CheckAfstand();

private:
    TBefordringsKriterieInput input() const;

    bool editMode = false;
    QString presetAfstand;
    bool checkingAfstand = false;
    QLineEdit *edTekst;
    QLineEdit *edKlasseFra;
    QLineEdit *edKlasseTil;
    QLineEdit *edMinAfstand;
    QCheckBox *cbFarligSkolevej;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
};
