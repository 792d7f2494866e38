#pragma once

// "Søg": the criteria of the pupil window's search over the schools, on four pages; on OK the
// pupil window's search data set gets the call of SEARCH (or SEARCH_HOVEDSKOLE at a main school).
// At an administration the criteria can be kept for the next time.

#include "pupils/pupil_search_rules.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;
class THenvisningsAarsagListe;
class TRvSkoleVaelger;

namespace db {
class DataSet;
}
namespace shell {
class CheckComboBox;
class DateEdit;
} // namespace shell

class TFForvaltningsSoegning : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFForvaltningsSoegning(QWidget *Owner = nullptr);
    ~TFForvaltningsSoegning() override;

    // The pupil window's categories, for the school types; set before the window is shown.
    void SetCategories(db::DataSet *Categories) { dsCategories = Categories; }
    // The select of SEARCH or SEARCH_HOVEDSKOLE with every parameter bound.
    void BuildSearchQuery(db::DataSet &DataSet) const;

    // The administration view: at an administration, or when the whole municipality is searched.
    bool IsAdministrationView() const;
    // The criteria as the controls hold them (the tag lists and the event sum included).
    TSoegeKriterier Kriterier() const;

    // What the controls call; public so that a test drives the window as the user would.
    void FormShow();
    void btnOkClick();
    void btnSoegIHeleKommunenClick();
    void cbEgneSkolerClick();
    void btnVaelgAlleClick();
    void btnVaelgIngenClick();
    // Leaving the own-schools grid and the transport-code grid.
    void cxgEgneSkolerExit();
    void cxgBefordringskoderExit();

    // The own schools listed in the panel, with their ticks, in order.
    struct TEgenSkole
    {
        QString Navn;
        bool Valgt = false;
        int Id = 0;
    };
    QList<TEgenSkole> EgneSkoler() const;
    const QString &EgneSkolerListe() const { return egneSkolerListe; }
    bool HeleKommunen() const { return heleKommunen; }
    const THenvisningsAarsagListe &HenvisningsAarsager() const { return *henvisningsAarsager; }

    QTabWidget *pcSoegning;
    QWidget *tsElev, *tsSkole, *tsForaeldre, *tsBefordring;

    // Page "Elev".
    QLineEdit *edCPR, *edFornavn, *edEfternavn;
    shell::DateEdit *deFoedtFra, *deFoedtTil;
    QCheckBox *cbMand, *cbKvinde;
    QLineEdit *edAdresse, *edPostnr, *edBynavn, *edTlf;
    QComboBox *cbKommune;
    QCheckBox *cbUkendtKommune;
    QComboBox *cbBetalingsKommune;
    QLabel *lblSkoledistrikt;
    QLineEdit *edSkoledistrikt, *edVejkode;
    QCheckBox *cbHemmeligAdresse, *cbHemmeligTlf;
    QGroupBox *gbDiverse;
    QLineEdit *edBemaerkning;
    QComboBox *cbFototilladelse, *cbFritvalgsfelt;
    QLineEdit *edFritvalgsfeltVaerdi;
    QComboBox *cbProevekarakter;
    QCheckBox *cbFritagetKristendom;
    QGroupBox *gbKlasse;
    QComboBox *cbKlassetrinFra, *cbKlassetrinTil, *cbKlasse;
    shell::CheckComboBox *ccTiltag, *ccKlassetype, *ccHaendelser;
    QComboBox *cbHenvisningsaarsag;
    QCheckBox *cbOmgaenger;
    QGroupBox *pnlNationalitet;
    shell::CheckComboBox *ccStatsborgerskab, *ccFoedeland, *ccModersmaal, *ccHjemmetsSprog;
    QCheckBox *cbModersmaalForskellig, *cbStatsborgerskabForskellig, *cbFoedelandForskellig;
    QCheckBox *cbVenteliste;

    // Page "Skole".
    QGroupBox *gbSkolegang;
    QCheckBox *cbEgneSkoler, *cbMedSkolegang, *cbUdenSkolegang, *cbMedFremtidig, *cbUdenFremtidig;
    TRvSkoleVaelger *edSkole;
    QComboBox *cbSkoletype;
    QCheckBox *cbFremmedeSkoler, *cbFremmedeElever;
    shell::CheckComboBox *ccSfoModul;
    QGroupBox *pnlEgneSkoler;
    QTableWidget *cxgEgneSkoler;
    QPushButton *btnVaelgAlle, *btnVaelgIngen;
    QGroupBox *gbForladt;
    shell::DateEdit *deForladtFra, *deForladtTil;

    // Page "Forældre".
    QLineEdit *edMorNavn, *edMorTelefon, *edMorCpr, *edMorEmail;
    QLineEdit *edFarNavn, *edFarTelefon, *edFarCpr, *edFarEmail;
    QComboBox *cbSamboende;

    // Page "Befordring".
    QLineEdit *edZone, *edRute;
    QCheckBox *cbBefordringskriterie;
    QListWidget *cxgBefordringskoder;
    shell::DateEdit *deBuskortFra, *deBuskortTil;
    QCheckBox *cbTransporttilladelse;

    QPushButton *btnSoegIHeleKommunen;
    QCheckBox *cbGemSoegekriterier;
    QPushButton *btnOk, *btnAnnuller;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ApplyLayout();
    void FillLists();
    void FillSchoolViewLists();
    void FillEgneSkoler();
    void RebuildEgneSkolerListe();
    void SaveCriteria();
    void RestoreCriteria();
    void UpdateCprColour();
    void SchoolCheckClicked();
    // The controls whose state is kept, in the order they are restored.
    QList<QWidget *> PersistedControls() const;

    db::DataSet *dsCategories = nullptr;
    std::unique_ptr<THenvisningsAarsagListe> henvisningsAarsager;
    bool heleKommunen = false;
    bool shownOnce = false;
    int skoleId = -1;
    QString egneSkolerListe;
    bool befordringskoderTaget = false;
    QString befordringskoderListe;
};
