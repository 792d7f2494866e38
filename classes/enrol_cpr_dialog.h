#pragma once

#include "shell/forms/base_form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// "Tilmeld hold via CPR": finds a person by CPR number for the caller to enrol. When no person
// has the number, "&Opret og tilmeld" creates the person (birth date and sex from the number) and
// enrols it in the team the dialog was opened for; without a team it creates the person only and
// returns its id. Every look-up that finds someone is written to the §19 log.
class Tfrmw8TilmeldHoldViaCPR : public TBaseForm
{
    Q_OBJECT

public:
    // HoldId 0: no team (the person-only callers).
    explicit Tfrmw8TilmeldHoldViaCPR(QWidget *Owner, int HoldId = 0);
    ~Tfrmw8TilmeldHoldViaCPR() override;

    // The person found or created; -1 when none is returned (also after creating and enrolling).
    int PersonId = -1;
    // The look-up reads TPERSON alone; school and class stay empty.
    bool KunPersoner = false;

    void LookupCpr();
    void btnOKClick();
    // False when nothing was created (the number is taken by any person, whatever its status).
    bool CreatePersonAndEnrol(int HoldId, const QString &CprDigits, const QString &Fornavn,
                              const QString &Efternavn);
    void LogCprLookup(const QString &CprDigits);
    // The person-only layout of SelectPersonByCpr.
    void HideSchoolAndClass();
    // The layouts after a look-up.
    void ShowNotFound();
    void ShowFound();

    QLineEdit *medCPR;
    QPushButton *btnHentData;
    QLineEdit *edFornavn;
    QLineEdit *edEfternavn;
    QLabel *lblSkole;
    QLineEdit *edSkole;
    QLabel *lblKlasse;
    QLineEdit *edKlasse;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void setEditable(QLineEdit *Edit, bool Editable);
    int holdId;
};

// Finds (or creates) a person by CPR number; on OK PersonId becomes the person, otherwise it is
// left as it was. Returns whether OK closed the dialog.
bool SelectPersonByCpr(QWidget *Owner, int &PersonId, bool PersonsOnly);
