#pragma once

#include "shell/forms/base_form.h"

#include <QDate>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace shell {
class DateEdit;
}

// "Tilknyt elev": registers a person by CPR number with the municipalities that matter for the
// payment of the schooling. A person found keeps name, birth date and sex and gets the school's
// municipality as paying municipality when none is recorded; a person not found is made with what
// the number tells and what is typed. Nothing is written until OK.
class TFBetalingsIndskrivning : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFBetalingsIndskrivning(QWidget *Owner);
    ~TFBetalingsIndskrivning() override;

    void FormShow();
    void LookupPerson();
    void btnOKClick();

    // The person found or started; 0 before a look-up.
    int PersonId = 0;
    bool NyPerson = false;

    QLineEdit *medCPRNR;
    QLineEdit *edFornavn;
    QLineEdit *edEfternavn;
    shell::DateEdit *deFoedselsdato;
    QComboBox *cbKon;
    QComboBox *cbKomkod;
    QComboBox *cbKomkodSep5;
    QComboBox *cbBetalingskomkod;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;

private:
    void setReadOnly(bool Fornavn, bool Efternavn, bool Foedsel, bool Kon, bool Komkod, bool Sep5);
    static void choose(QComboBox *Combo, const QVariant &Id);
    static QVariant chosen(const QComboBox *Combo);

    QString cprDigits;
    bool pending = false;
    QVariant loadedKomkod, loadedSep5, loadedBetaling;
    bool shown = false;
};
