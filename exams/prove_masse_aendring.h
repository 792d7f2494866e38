#pragma once

#include "exams/prove_masse_aendring_rules.h"
#include "shell/forms/base_form.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace shell {
class DateEdit;
}

// "Masseprøve ændring/masse tilføj...": the same exam fields on many exams at once ("&Ok"), and
// the same censor or teacher added to all of them at once ("Tilføj", written at once).
class TfrmProveMasseAendring : public TBaseForm
{
    Q_OBJECT

public:
    TfrmProveMasseAendring(QWidget *Owner, const QList<int> &ProveIds, const QStringList &Terminer);

    // Writes the ticked fields of the tab "Prøve" on every exam and commits; nothing when no box
    // is ticked.
    void GemProver();
    void btnTilfoejClick();

    QTabWidget *pcMasse;
    QCheckBox *cbBetegnelse, *cbDato1, *cbDato2, *cbProvetermin, *cbProvelokaler,
        *cbForberedelseslokaler;
    QLineEdit *edBetegnelse;
    shell::DateEdit *deDato1, *deDato2;
    QLineEdit *edStartKl1, *edSlutKl1, *edStartKl2, *edSlutKl2;
    QComboBox *cbProvetermin_Tekst;
    QLineEdit *edProvelokaler, *edForberedelseslokaler;

    QComboBox *cbType, *cbSkole, *cbLaerer;
    QLabel *lblSkole, *lblLaerer;
    QLineEdit *edFornavn, *edEfternavn, *edAdresse, *edPostnr, *edBy, *edTelefon, *edMobil,
        *edEmail;
    QPushButton *btnTilfoej, *btnOk, *btnAnnuller;

private:
    void typeValgt();
    void skoleValgt();
    void laererValgt();
    void postnrAendret();
    void rydPerson();
    TTilforordnetInput personInput() const;
    TProveMasseValg valg() const;

    const QList<int> proveIds;
    bool rydder = false;
};

// Opens the dialog for the exams (ids of TPROVE) with the overview's term pick list; true when it
// was closed with "&Ok".
bool ShowProveMasseAendring(QWidget *Owner, const QList<int> &ProveIds,
                            const QStringList &Terminer = {});
