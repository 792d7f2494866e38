#pragma once

#include "shell/forms/base_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Kopier hold": a copy of one team in its school year, with a new name, note, subject and levels,
// and its pupils and teachers when ticked.
class TfrmKopierHold : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKopierHold(QWidget *Owner, int HoldId);

    void FillSubjects();
    // Raises "Holdet blev ikke fundet!" for a team that no longer exists.
    void LoadSourceTeam();
    // Writes the copy and commits; raises (after rolling back) on any error.
    void CopyTeam();
    int NytHoldId() const { return nytHoldId; }

    QLineEdit *edBetegnelse;
    QLineEdit *edBemarkning;
    QLineEdit *edFagkode;
    QSpinBox *seFraKlassetrin;
    QSpinBox *seTilKlassetrin;
    QLineEdit *edNy_Betegnelse;
    QLineEdit *edNy_Bemarkning;
    QComboBox *cbFagkode;
    QSpinBox *seNyt_FraKlassetrin;
    QSpinBox *seNyt_TilKlassetrin;
    QCheckBox *cbElever;
    QCheckBox *cbLaerere;
    QPushButton *btnKopier;
    QPushButton *btnAnnuller;

private:
    int holdId;
    int nytHoldId = 0;
};

// Shows the dialog for the team; on "Kopier" the copy is made and its id set. Accepted only after
// a committed copy; a failed copy is reported and the dialog stays open.
int ShowKopierHold(int HoldId, int &NytHoldId, QWidget *Owner);
