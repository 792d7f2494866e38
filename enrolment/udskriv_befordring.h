#pragma once

#include "enrolment/befordring_kriterier.h"
#include "shell/forms/base_form.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
namespace db {
class DataSet;
}
namespace report {
class Engine;
}

// The text of a transport code of the pupil's legs; empty for an unknown code.
QString TransportKindText(int Kode);

// The variables and fields of the transport list (38) and the transport labels (39).
class TUdskrivBefordring
{
public:
    // The list's fields with designer samples.
    void DefineSampleFields(report::Engine &LL);
    // Kind 1: the list header; kind 35: the label.
    void DefineSampleVariables(report::Engine &LL, int Kind);
    // The fields of one pupil row.
    void SetFields(report::Engine &LL, const db::DataSet &Row);
    // Kind 1: the class row (none: empty class values) and the current school; kind 35: the
    // pupil row as variables and the bus card date as a field.
    void SetVariables(report::Engine &LL, const db::DataSet *Row, int Kind);
};

// What the window hands to the printouts: the mode and its ids, the criteria, the filter.
struct TBefordringsUdskrift
{
    bool KlasseMode = false;
    QList<int> Ids; // class ids, or school-year ids
    QList<TKriterie> Kriterier;
    TBetingelse Filter;
};

void PrintBefordringsliste(QWidget *ParentHandle, const TBefordringsUdskrift &Udskrift);
void PrintBefordringsetikette(QWidget *ParentHandle, const TBefordringsUdskrift &Udskrift);

// "Udskriv befordring": the criteria list, its editors, the filter and the two printouts.
class TfrmUdskrivBefordring : public TBaseForm
{
    Q_OBJECT

public:
    TfrmUdskrivBefordring(QWidget *Owner, bool KlasseMode, const QList<int> &Ids,
                          const QString &KriterieFil = KriterieFilnavn());
    ~TfrmUdskrivBefordring() override;

    void LoadCriteria(bool AddUvm);
    void SaveCriteria();
    void clbKriterierClick();
    void btnGemClick();
    void btnFortrydClick();
    void btnTilfoejClick();
    void btnFjernClick();
    void btnUVMClick();
    void mniListeClick();
    void mniEtiketClick();
    void cbKoderToggled(bool Checked);

    QList<TKriterie> Kriterier() const;
    TBetingelse Filter() const;

    QLineEdit *edFraTrin;
    QLineEdit *edTilTrin;
    QLineEdit *edAfstandMin;
    QLineEdit *edAfstandMax;
    QCheckBox *cbHjemSkole;
    QCheckBox *cbSkoleInstitution;
    QCheckBox *cbFarligSkolevej;
    QPushButton *btnGem;
    QPushButton *btnFortryd;
    QListWidget *clbKriterier;
    QPushButton *btnTilfoej;
    QPushButton *btnFjern;
    QPushButton *btnUVM;
    QPushButton *btnUdskriv;
    QLineEdit *edRute;
    QLineEdit *edZone;
    QCheckBox *cbKoder;
    QTableWidget *grdKoder;

protected:
    void done(int Result) override;

private:
    void addItem(const TKriterie &Kriterie);
    void setEdited();
    void setClean();
    void fillEditors(const TKriterie &Kriterie);
    // The editors' values; false with a message when a number is no number.
    bool readEditors(TKriterie &Kriterie);
    // Asks about unsaved edits; false when no criterion is selected afterwards.
    void askToSave();
    void loadKoder();

    bool klasseMode;
    QList<int> ids;
    QString kriterieFil;
    int redigeret = -1; // the criterion whose editors were changed; -1: none
    bool saved = false;
};

// The classes window (class ids) and the main menu (school-year ids).
void ShowUdskrivBefordring(QWidget *Owner, bool KlasseMode, const QList<int> &Ids);
