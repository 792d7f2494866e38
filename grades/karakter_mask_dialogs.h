#pragma once

#include "core/db/dataset.h"
#include "shell/forms/base_form.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TKarakter;

// "Fag": a subject of the school valid in a school year and a discipline. The opener may hide
// either list and preselect either id; the chosen ids are read after OK.
class TfrmKarakterFagPick : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKarakterFagPick(QWidget *Owner, TKarakter &Karakter, int Skoleaar, int SkoleId);

    void SetFagId(const QVariant &FagId);
    void SetDisciplinId(const QVariant &DisciplinId);
    void ShowFag(bool Show);
    void ShowDisciplin(bool Show);
    QVariant FagId() const;
    QVariant DisciplinId() const;

    db::DataSet dsFag;
    db::DataSet dsDiscipliner;
    QLabel *lblFag;
    QComboBox *lcbFag;
    QLabel *lblDisciplin;
    QComboBox *lcbDisciplin;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

private:
    void UpdateOK();
};

// "Opret enkeltfag": makes a subject a single subject of a pupil in a school year, class level and
// exam kind.
class TfrmKarakterEnkeltfagOpret : public TBaseForm
{
    Q_OBJECT

public:
    // Klassetrin below 0: none given (8 is shown).
    TfrmKarakterEnkeltfagOpret(QWidget *Owner, TKarakter &Karakter, int PersonId, int Klassetrin);

    db::DataSet dsFag;
    QComboBox *lcbFag;
    QSpinBox *seKlassetrin;
    QSpinBox *seSkoleaar;
    QRadioButton *rbFP9;
    QRadioButton *rbFP10;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void btnOKClick();

private:
    void KlassetrinChanged(bool opening);

    TKarakter &karakter;
    int personId;
};

// "Kopier karaktermaske": the school-made mask of a class level to another year and level, or of
// the chosen levels to another school year.
class TfrmKarakterMaskKopier : public TBaseForm
{
    Q_OBJECT

public:
    enum Side { KopierKlassetrin = 0, KopierSkoleaar = 1 };
    TfrmKarakterMaskKopier(QWidget *Owner, TKarakter &Karakter, int Skoleaar, int Klassetrin,
                           Side Page);

    QTabWidget *pcKopier;
    QSpinBox *seNuvaerendeSkoleaar;
    QSpinBox *seNuvaerendeKlassetrin;
    QSpinBox *seNytSkoleaar;
    QSpinBox *seNytKlassetrin;
    QSpinBox *seFraSkoleaar;
    QSpinBox *seTilSkoleaar;
    QListWidget *clbKlassetrin;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void btnOKClick();

private:
    TKarakter &karakter;
};
