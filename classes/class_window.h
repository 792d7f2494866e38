#pragma once

#include "classes/class_commands.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class QWidget;
class TControlHints;
class THoldService;
class TKarakterUdskrifter;

namespace db {
class DataSet;
class Query;
class Transaction;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}

// "Klasser" (an administration's "Placeringer"): the classes of one school year of a school, or
// of the chosen department of a main school, with the focused class's master data on the right.
// Edits stay in the class list's cache until "&Gem" applies them with the pupil updates they
// cause, in the school database's write transaction, and commits; "&Fortryd" throws both away.
class TfrmKlasser : public TBaseForm
{
    Q_OBJECT

public:
    // SkoleId and SkoleaarId both given: external mode on that school and school year.
    TfrmKlasser(QWidget *Owner, int SkoleId, int SkoleaarId);
    ~TfrmKlasser() override;

    void OpsaetVisning();
    void LoadKlasser(int SkoleId, int SkoleaarId);
    // Returns RESULT of the database's check of the focused class, ERR_MSG in ErrMsg.
    int ValiderKlasse(QString &ErrMsg);
    bool BekraeftKlasseaendring(int HoldId, std::optional<int> GammelType,
                                std::optional<int> NyType, int GammelSubtype, int NySubtype,
                                std::optional<int> Klassetrin, bool TrinErNull, double GamleTimer,
                                double NyeTimer);
    void TilbydElevKlassetrin();
    bool SkiftElevtype(int HoldId, std::optional<int> KlasseTypeKode,
                       std::optional<int> ElevSubtypeId);
    bool SkiftElevKlassetrin(int HoldId, std::optional<int> Klassetrin, bool KunUdenTrin,
                             bool TrinErNull);
    bool SkiftElevSpecialTimer(int HoldId, std::optional<double> SpecialTimer);

    // Teachers of the focused class, the clipboard and class copies.
    void actTilknytLaererExecute();
    void actFjernLaererExecute();
    // After "Først på udskrift" was ticked or unticked on the row.
    void PrimaerChanged(int Row);
    // Pastes the clipboard into the class: teacher items are attached, class items copied.
    // KunKlasser leaves teacher items alone (the class list's Ctrl+V).
    void IndsaetFraUdklipsholder(int HoldId, bool KunKlasser = false);
    bool TilknytLaererTilKlasse(int LaererId, int HoldId);
    bool KopierKlasse(int HoldId);
    // The commands of the class list's context menu.
    void OpsaetKlasselisteMenu();
    QList<TValgtKlasse> ValgteKlasser() const;
    QStringList GetEleverIValgteKlasser() const;
    void actRenummererExecute();
    void actFjernElevnumreExecute();
    void actEksporterTilSkoleformaterExecute();
    void actAfgangsbevisExecute();
    void actProevebevisExecute();
    // The grade printouts of the pupils of the selected classes; nothing when there are none.
    void actBilagTilProevebevisetExecute();
    void actKarakterbladExecute();
    void actKarakterprotokolExecute();
    void actProeveprotokolExecute();
    void actStandpunktsprotokolExecute();
    void actBefordringExecute();
    void actEtiketExecute(bool TilForaeldre);
    void actKlasseoversigtExecute();
    void actKlasselisteExecute();
    void actFremmoedeprotokolExecute();
    void actProevetilmeldingsblanketExecute();
    void actHoldfordelingExecute();
    void actProevefordelingExecute();
    void actEksporterAlleExecute();
    void actEksporterValgteExecute();

    void actSaveChangesExecute();
    void actDiscardChangesExecute();
    void actOpretKlasseExecute();
    void actSletKlasseExecute();
    void UpdateTimerTimer();
    void UpdateActions();
    // Whether the class list holds edits that "&Gem" would save.
    bool HarAendringer() const;

    db::DataSet &Klasser() const { return *dsKlasser; }
    db::DataSet &Afdelinger() const { return *dsAfdelinger; }
    db::DataSet &LaererTilHold() const { return *dsLaererTilHold; }
    memtable::MemTable &PloviHold() const { return *dsPloviHold; }

    // The window's state.
    int SkoleId = 0;
    int SkoleaarId = 0;
    int Skoleaar = 0;
    bool ErHovedskole = false;
    bool ErForvaltning = false;
    int SkoletypeId = 0;
    bool EksterntMode = false;
    QList<int> EgneSkoletyper;
    bool LaererlisteAendret = false;
    struct TOldValues
    {
        std::optional<int> Klassetrin;
        QString KlasseTypeId;
        int KlasseSubtypeId = 0;
        double SpecialTimer = 0;
    } OldValues;

    // Widgets by their component names.
    QWidget *pAfdelinger;
    grid::GridView *cxgAfdelinger;
    grid::GridView *cxgKlasser;
    grid::GridView *cxgLaerere;
    QWidget *pLaerere;
    QTabWidget *pcKlasse;
    QWidget *tsStamdata;
    QWidget *tsAndet;
    QWidget *tsTaksonomi;
    QLabel *lblKlasseType;
    QComboBox *cxdblucbKlasseType;
    QLabel *lblHenvisningsaarsag;
    QComboBox *cxdblucbHenvisningsaarsag;
    QLabel *lblKlassetrin;
    QSpinBox *seKlassetrin;
    QLabel *lblKlassespor;
    QLineEdit *edKlassespor;
    QLabel *lblBetegnelse;
    QLineEdit *edBetegnelse;
    QLabel *lblKlasselokale;
    QLineEdit *edKlasselokale;
    QLabel *lblSpecialTimer;
    QLineEdit *edSpecialTimer;
    QCheckBox *cbSkipUnicEksport;
    QWidget *pPloviHold;
    QComboBox *cxdblucbPloviHold;
    QGroupBox *rgGLNiveau;
    QButtonGroup *GLNiveauKnapper;
    QDoubleSpinBox *seGLPlanUvtimer;
    QDoubleSpinBox *seGLGennemfUvtimer;
    QComboBox *cxdblucbUndervisningstype;
    QComboBox *cxdblucbKlassekategori;
    QComboBox *cxdblucbTilbudstype;
    QPushButton *btnOpretKlasse;
    QPushButton *btnSletKlasse;
    QPushButton *btnGem;
    QPushButton *btnFortryd;
    QPushButton *btnUdskrivKlasseliste;
    QPushButton *btnTilknytLaerer;
    QPushButton *btnFjernLaerer;
    QAction *actSaveChanges;
    QAction *actDiscardChanges;
    QAction *actOpretKlasse;
    QAction *actSletKlasse;
    QAction *actTilknytLaerer;
    QAction *actFjernLaerer;
    // The class list's context menu: "Udskrifter" and the other commands.
    QMenu *pmUdskrifter;
    QAction *actKlasseoversigt;
    QAction *actBefordring;
    QAction *actEtiketElev;
    QAction *actEtiketForaeldre;
    QAction *actKlasseliste;
    QAction *actProevetilmeldingsblanket;
    QAction *actHoldfordeling;
    QAction *actProevefordeling;
    QAction *sepKarakterer;
    QAction *actAfgangsbevis;
    QAction *actProevebevis;
    QAction *actBilagTilProevebeviset;
    QAction *actKarakterblad;
    QAction *actKarakterprotokol;
    QAction *actProeveprotokol;
    QAction *actStandpunktsprotokol;
    QAction *actFremmoedeprotokol;
    QAction *actRenummerer;
    QAction *actFjernElevnumre;
    QAction *actEksporterTilSkoleformater;
    QAction *actEksporterAlle;
    QAction *actEksporterValgte;
    QAction *actAutoBreddeKlasser;
    QAction *actGrupperingKlasser;
    QStatusBar *StatusBar;
    QLabel *StatusPanel1;
    QLabel *StatusPanel2;
    QLabel *StatusPanelWorkDate;
    QTimer *UpdateTimer;

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
    void printKarakterUdskrift(
        const std::function<void(TKarakterUdskrifter &, const QStringList &)> &Print);
    void buildWindow();
    void readSkoleaar(int SkoleaarId);
    void readAabningsOpslag(int SkoleaarId);
    void reopenLookup(db::DataSet &Lookup, const QList<std::pair<QString, QVariant>> &Params);
    void klasserCurrentChanged();
    // Before another class is shown or made: the edits of the shown class are saved or thrown
    // away, as the user answers; false when saving failed and the shown class stays.
    bool AfslutAendringer();
    // AfslutAendringer with the database's refusal shown: false while edits stay.
    bool AfslutAendringerVisFejl();
    void afdelingerCurrentChanged();
    void showKlasse();
    void openTeachers();
    void buildTeacherList();
    void buildKlasselisteMenu();
    void refreshLaererNavne();
    bool gemFoerIndsaet();
    // Ctrl+C and Ctrl+V in the class and teacher lists; true when the key was used.
    bool KlipOgIndsaet(QObject *List, QKeyEvent *Key);
    void klasseTypeChanged();
    void openKategorier();
    void openTilbudstyper();
    void loadPloviHold();
    // Edits the focused class: the value into the field, posted into the cache.
    void setKlasseValue(const QString &Field, const QVariant &Value);
    QVariant klasseValue(const QString &Field) const;
    std::optional<int> klasseInt(const QString &Field) const;
    void focusFelt(int Felt);
    void FormShow();

    std::unique_ptr<THoldService> HoldService;
    std::unique_ptr<db::DataSet> dsKlasser;
    std::unique_ptr<db::DataSet> dsAfdelinger;
    std::unique_ptr<db::DataSet> dsluKlasseType;
    std::unique_ptr<db::DataSet> dsluKlasseElevSubType;
    std::unique_ptr<db::DataSet> dsluUndervisningstype;
    std::unique_ptr<db::DataSet> dsluKlassekategori;
    std::unique_ptr<db::DataSet> dsluTilbudstype;
    std::unique_ptr<db::DataSet> dsLaererTilHold;
    std::unique_ptr<db::DataSet> dskopierHold;
    std::unique_ptr<db::Query> qSkoleaar;
    bool aabner = true; // until the constructor has shown the first class
    // The opening's school year and lists of values, read in one statement and used until the
    // window is first shown; later showings ask for the lists again.
    enum OpslagsArt {
        opSkoleaar,
        opEgenSkoletype,
        opUndervisningstype,
        opKlasseType,
        opKlasseSubType,
        opKlassekategori,
        opTilbudstype,
        opPloviIndstilling
    };
    struct Opslag
    {
        QVariant Id;
        QString Tekst;
        QVariant Noegle; // the key a list is filtered by (kategoriens undervisningstype ...)
    };
    QHash<int, QList<Opslag>> aabningsOpslag;
    bool aabningsOpslagLaest = false;
    int aabningsSkoleaar = 0;
    // Fills a combo from an opening list, only the rows whose Noegle is noegle when filtered;
    // gives the number of rows given.
    static int fillOpslag(QComboBox *combo, const QList<Opslag> &rows, bool filtered,
                          const QVariant &noegle);
    QHash<int, QString> laererNavne; // the teacher lookup's LAERER by id
    std::unique_ptr<memtable::MemTable> dsPloviHold;
    std::unique_ptr<db::DataSetModel> klasserModel;
    std::unique_ptr<db::DataSetModel> afdelingerModel;
    std::unique_ptr<db::DataSetModel> laerereModel;
    std::unique_ptr<TControlHints> hints;
    bool loading = false;
    QVariant shownKlasseId;
    bool movingBack = false;
    bool bypassLeave = false;
    bool closing = false;
    bool changingAfdeling = false;
    bool glNiveauSkjult = false;
    bool settingPrimaer = false;
    db::Transaction *pasteTransaction = nullptr; // while a paste writes
};

// Opens the classes window modally: both ids given, that school and school year (external
// mode); otherwise the current school and school year.
void ShowKlasser(QWidget *Owner, int SkoleId = 0, int SkoleaarId = 0);
