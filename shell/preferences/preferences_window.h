#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QList>
#include <QString>

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}
class QCheckBox;
class TfrFritvalgsfelterIndstillinger;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// "Indstillinger": the settings of the current school and the current user on tabs. Everything is
// stored by OK, except the photographer code, the Christmas look and the transport criteria,
// which are stored at once; "Annuller" rolls the write transaction back.
class TFormPreferences : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormPreferences(QWidget *Owner);
    ~TFormPreferences() override;

    // Fills the tabs from the stores; database errors propagate.
    void Load();

    // The handlers, public so that tests drive them as the widgets do.
    void btnOKClick();
    void btnAnnullerClick();
    void btnFotografClick();
    void btnSkiftSkoletypeClick();
    void btnOpretClick();
    void btnRedigerClick();
    void btnFjernClick();
    void btnUvmClick();

    void reject() override;

private:
    struct KategoriBoks
    {
        int Bit;
        QCheckBox *Boks;
    };

    QWidget *buildSkoleoplysninger();
    QWidget *buildKommunikation();
    QWidget *buildProgram();
    QWidget *buildForvaltning();
    QWidget *buildServicerapport();
    QWidget *buildKarakterer();
    QWidget *buildFotograf();
    QWidget *buildBefordring();
    QGroupBox *buildKategoriGruppe(const QString &Caption, bool Summary, QList<KategoriBoks> &Boxes,
                                   QPushButton *&MarkAll, QPushButton *&ClearAll);

    void LoadSkoleoplysninger();
    void LoadProgram();
    void LoadKommunikation();
    void LoadForvaltning();
    void LoadServicerapport();
    void LoadKarakterer();
    void LoadFotograf();
    void LoadBefordring();
    void SetTabVisibility();

    void SaveServicerapport();
    void SaveKarakterer();
    void SaveSyncAndPlovi();
    void PostGrids();
    bool RunBefordringEditor(bool Edit);

    static int KategoriBits(const QList<KategoriBoks> &Boxes);
    static void SetKategoriBits(const QList<KategoriBoks> &Boxes, int Bits);
    void ApplyGreenlandKategorier();
    void UpdateStandpunktBoxes();

    bool loading = false;
    bool greenland = false;
    bool syncClicked = false;
    bool syncAtShow = false;
    QString syncKey;
    int nySkoletypeId = 0;
    int skolekode = 0;

    QTabWidget *pcIndstillinger;
    // Made the first time its tab is shown.
    TfrFritvalgsfelterIndstillinger *frFritvalgsfelter = nullptr;
    // Skoleoplysninger
    QLineEdit *edSkolekode, *edSkolenavn, *edAdresse, *edPostnr, *edBynavn, *edTlfnr, *edFaxnr,
        *edNavnLeder, *edNavnSekretaer, *edEmail;
    QPushButton *btnSkiftSkoletype;
    // Kommunikation
    QLineEdit *edAuthServer;
    QGroupBox *gbSynkronisering;
    QCheckBox *cbTilladSynkronisering;
    // Program
    QGroupBox *gbPlovi;
    QCheckBox *cbPloviPersonale, *cbPloviGrundkalender, *cbSkjulOpdateringsbillede,
        *cbTilladUniLogin, *cbElevTotaler, *cbYngsteFoerst, *cbJuletema;
    QGroupBox *gbSoskende;
    QComboBox *cbTelefonFormat;
    // Forvaltning
    shell::DateEdit *deObsFra, *deObsTil;
    std::unique_ptr<db::DataSet> dsSkoledistrikter;
    db::DataSetModel *mSkoledistrikter = nullptr;
    grid::GridView *cxgSkoledistrikter;
    QPushButton *btnKlassetaksonomi;
    // Servicerapport
    QList<KategoriBoks> dagKategorier, sumKategorier, ugedage;
    QPushButton *btnDagMarkerAlle, *btnDagFjernAlle, *btnSumMarkerAlle, *btnSumFjernAlle;
    QRadioButton *rbDagPrElev, *rbDagPrKategori, *rbSumPrElev, *rbSumPrKategori, *rbUgentlig,
        *rbMaanedlig;
    QWidget *pnlFoedselsdato;
    shell::DateEdit *deFoedtFra, *deFoedtTil;
    // Karakterer
    QComboBox *cbAntalStandpunkter;
    QCheckBox *cbArbejdsindsats, *cbSp1, *cbSp2, *cbSps, *cbTp1, *cbTp2, *cbFravaerKarakterblad,
        *cbWebUdgivelse;
    QRadioButton *rbSenesteUdtalelse, *rbIngenUdtalelser, *rbAlleUdtalelser, *rbWebSeneste,
        *rbWebIngen, *rbWebAlle;
    QPushButton *btnKaraktermaske, *btnRetFag;
    // Fotograf
    QLineEdit *edFotografKode;
    QPushButton *btnFotograf;
    // Befordring
    std::unique_ptr<db::Transaction> trBefordring;
    std::unique_ptr<db::DataSet> dsBefordring;
    db::DataSetModel *mBefordring = nullptr;
    grid::GridView *cxgBefordring;
    QPushButton *btnOpret, *btnRediger, *btnFjern, *btnUvm;

    QPushButton *btnOK, *btnAnnuller;
};

// Opens the window modally for the current school and user.
void ShowPreferences(QWidget *Owner);
