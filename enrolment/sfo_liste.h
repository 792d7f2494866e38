#pragma once

#include "shell/forms/base_form.h"

#include <QList>

class QComboBox;
class QListWidget;
class QPushButton;

// Printout 80 for the modules given, in that order: each module's pupils in the classes given at
// the work date, with their mother's and father's names and phones.
void PrintSFOListe(QWidget *ParentHandle, const QList<int> &ModulIds, const QList<int> &KlasseIds);

// "Udskriv SFO liste": an SFO of the current school, its modules and the classes to print.
class TfrmUdskrivSFOListe : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUdskrivSFOListe(QWidget *Owner);
    ~TfrmUdskrivSFOListe() override;

    // The SFO's modules, unticked.
    void VisModuler();
    void btnUdskrivClick();

    // The ids of the ticked items of a list, in list order.
    static QList<int> CheckedIds(const QListWidget *List);

    QComboBox *cbSFO;
    QListWidget *clbModuler;
    QListWidget *clbKlasser;
    QPushButton *btnUdskriv;
    QPushButton *btnLuk;

private:
    void fillLists();
};

void ShowUdskrivSFOListe(QWidget *Owner);
