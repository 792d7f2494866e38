#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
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
class QSplitter;
class TControlHints;
class THoldService;
class TvndLookup;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}

// "Hold": the teams of one school year of a school, or of the chosen department of a main school,
// with the focused team's master data and teachers, its pupils and its exams on tabs. The master
// data and teacher rows stay in their caches until "&Gem" writes them in the write transaction.
class TfrmHold : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmHold(QWidget *Owner);
    ~TfrmHold() override;

    void LoadTeams(int SkoleId, int SkoleaarId);
    void LoadActiveTab();
    // Settles pending master data: Yes saves, No throws it away. False when the save was refused
    // (by the window's check or by the database): the edits stay.
    bool AskToSaveChanges();
    QStringList SelectedTeamIds() const;
    void DeleteTeams(const QStringList &TeamIds);
    // BETEGNELSE and FAGTEKST of the listed team, or the lookup's error.
    QString TeamDeletionDescription(const QString &TeamId);
    // The application-log records of the teams (id, description).
    void LogTeamDeletion(const QList<std::pair<QString, QString>> &Teams);
    void UpdateCountryControls();
    std::optional<int> LeadingClassLevel(const QString &Betegnelse) const;
    void UpdateGradeSheetBoxes();
    // The teacher row's "Først på udskrift" was ticked or unticked.
    void TeacherIsNotPrimary(int Row);
    void PasteTeachers(int HoldId);

    // "Tilmeldinger": the pupils enrolled in the focused team (team_window_pupils.cpp).
    void LoadEnrolments(int HoldId);
    void LogEnrolmentView(const QString &Message = QString());
    void actTilmeldEleverExecute();
    void actSletTilmeldingerExecute();
    // Enrols the current pupils of the class named like the team; Quiet shows nothing when there
    // are none (after saving a new team).
    void AutoEnrol(bool Quiet);
    void actTilmeldViaCprExecute();
    // The person chosen in "Tilmeld hold via CPR", -1 when cancelled or created and enrolled
    // there; true on OK.
    bool EnrolViaCprDialog(int &PersonId);
    void MovePupils();
    void PastePupils(int HoldId);
    // The grades of the focused pupil, stepping through the team's pupils.
    void ShowPupilGrades();
    void actVisIElevvindueExecute();
    void actElevvisProeveoversigtExecute();
    // The Greenland grade sheet of the focused pupil.
    void ShowGreenlandGrades();
    void actEmailEleverExecute();
    // The relations of the selected pupils that receive post: ids and "id=name" lines.
    std::pair<QString, QStringList> CollectRelationRecipients();
    void actEmailRelationerExecute();
    void SetGreenlandLevelForPupil(int PupilId);

    // "&Prøver": the exams of the team's subject and name, and their enrolments
    // (team_window_exams.cpp).
    void AssignLanguageSensitiveSQLs();
    void LoadExams(int HoldId);
    void LoadExamEnrolments();
    void tiOpdaterProveTilmeldingerTimer();
    void LogExamEnrolmentView();
    void btnVisProveTilmeldingerClick();
    void actTilmeldProveExecute();
    void actSletProveTilmeldingerExecute();
    void actVisProeveoversigtExecute();
    void DropPupilsOnExam(int ProveId);
    // The focused exam's id, 0 without one.
    int FocusedExamId() const;

    void actOpretHoldExecute();
    void actSletHoldExecute();
    void actKopierHoldExecute();
    void actHoldoversigtExecute();
    // Runs the team-creation wizard of the country and reloads the teams after a run.
    void actHoldoprettelsesguideExecute();
    void actHoldlisteExecute();
    void actStandpunktslisteExecute();
    void actTilknytLaererExecute();
    void actFjernLaererExecute();
    void actGemExecute();
    // "&Gem": false when the window's check refuses; the database's refusal raises.
    bool Gem();
    void actFortrydExecute();
    void btnPlukKlasseClick();
    void tiOpdaterTimer();
    void ActionList1Update();
    // Whether the master data or the teacher rows hold edits that "&Gem" would save.
    bool HarAendringer() const;

    db::DataSet &Hold() const { return *dsHold; }
    db::DataSet &Afdelinger() const { return *dsAfdelinger; }
    db::DataSet &Fag() const { return *dsFag; }
    db::DataSet &HoldData() const { return *dsHoldData; }
    db::DataSet &HoldTilLarer() const { return *dsHoldTilLarer; }
    memtable::MemTable &PloviHold() const { return *dsPloviHold; }
    db::DataSet &ElevTilHold() const { return *dsElevTilHold; }
    db::DataSet &HoldList() const { return *dsHoldList; }
    db::DataSet &Prover() const { return *dsProver; }
    db::DataSet &ProveTilmeldinger() const { return *dsProveTilmeldinger; }
    TvndLookup &Lookup() const { return *vndLookup; }

    // The window's state.
    int SkoleId = 0;
    int SkoleaarId = 0;
    int StamdataHoldId = 0;
    int TilmeldingerHoldId = 0;
    int ProeverHoldId = 0;
    int ProveTilmeldingerProveId = 0; // the exam whose enrolments are loaded
    bool Changed = false;
    std::optional<int> GlNiveauVedIndlaesning;
    bool VisId = false;
    // The teams the last DeleteTeams removed (those still found), in order.
    QStringList SlettedeHold;

    QWidget *pAfdelinger;
    grid::GridView *cxgAfdelinger;
    grid::GridView *cxgHold;
    QTabWidget *pcMain;
    QWidget *tsStamdata;
    QWidget *tsTilmeldinger;
    QWidget *tsProever;
    QLineEdit *edBetegnelse;
    QPushButton *btnPlukKlasse;
    QComboBox *cxdblucbFag;
    QLineEdit *edBemarkning;
    QLineEdit *edFagbeskrivelse;
    QSpinBox *seFraKlassetrin;
    QSpinBox *seTilKlassetrin;
    QWidget *pKarakterblad;
    QCheckBox *cbValgfag;
    QCheckBox *cbMedPaaKarakterblad;
    QWidget *pNiveau;
    QLabel *lblNiveau;
    QGroupBox *rgGLNiveau;
    QButtonGroup *GLNiveauKnapper;
    QCheckBox *cbWebKarakterAktiv;
    QLineEdit *edKlasselokale;
    QWidget *pPloviHold;
    QComboBox *cxdblucbPloviHold;
    QCheckBox *cbVisIkkeIFravaer;
    QCheckBox *cbSkipUnicEksport;
    grid::GridView *cxgLaerere;
    QPushButton *btnTilknytLaerer;
    QPushButton *btnFjernLaerer;
    QPushButton *btnStandpunktskarakterer;
    QPushButton *btnGem;
    QPushButton *btnFortryd;
    QPushButton *btnOpretHold;
    QPushButton *btnSletHold;
    QPushButton *btnHoldoprettelsesguide;
    QAction *actOpretHold;
    QAction *actSletHold;
    QAction *actKopierHold;
    QAction *actHoldliste;
    QAction *actStandpunktsliste;
    QAction *actHoldoversigt;
    QAction *actTilknytLaerer;
    QAction *actFjernLaerer;
    QAction *actGem;
    QAction *actFortryd;
    QAction *actHoldoprettelsesguide;
    QAction *actStandpunktskarakterer;
    QStatusBar *StatusBar;
    QLabel *StatusPanel1;
    QLabel *StatusPanel2;
    QLabel *StatusPanelWorkDate;
    QTimer *tiOpdater;

    grid::GridView *cxgElever;
    QPushButton *btnTilmeldElever;
    QPushButton *btnSletTilmeldinger;
    QPushButton *btnAutoTilmelding;
    QPushButton *btnTilmeldViaCpr;
    QAction *actTilmeldElever;
    QAction *actSletTilmeldinger;
    QAction *actAutoTilmelding;
    QAction *actTilmeldViaCpr;
    QAction *actFlytElev;
    QAction *actKarakterer;
    QAction *actVisIElevvindue;
    QAction *actStamkort;
    QAction *actEtiketElev;
    QAction *actEtiketForaeldre;
    QAction *actElevvisProeveoversigt;
    QAction *actEmailElever;
    QAction *actEmailRelationer;
    grid::GridView *cxgHoldList; // the view the move's lookup shows

    QSplitter *splProver;
    grid::GridView *cxgProver;
    QWidget *pProveTilmeldinger;
    grid::GridView *cxgProveTilmeldinger;
    QPushButton *btnVisProveTilmeldinger;
    QPushButton *btnTilmeldProve;
    QPushButton *btnSletProveTilmeldinger;
    QPushButton *btnVisProeveoversigt;
    QAction *actTilmeldProve;
    QAction *actSletProveTilmeldinger;
    QAction *actVisProeveoversigt;
    QTimer *tiOpdaterProveTilmeldinger;

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
    void makeAction(QAction *&Action, const char *Name, const QString &Text,
                    void (TfrmHold::*Handler)());
    void buildWindow();
    void buildGridMenu(grid::GridView *Grid, bool Personer, const QList<QAction *> &Foerst);
    void FormShow();
    void FormClose();
    void holdCurrentChanged();
    void afdelingerCurrentChanged();
    void loadStamdata(int HoldId);
    void showStamdata();
    void setHoldValue(const QString &Field, const QVariant &Value);
    QVariant holdDataValue(const QString &Field) const;
    std::optional<int> holdDataInt(const QString &Field) const;
    QVariant holdValue(const QString &Field) const;
    void beginEditHoldData();
    void levelChanged(bool Fra);
    void loadPloviHold();
    void openHold(const QVariant &Locate);
    bool confirmLeaveStamdata(int NewIndex);
    bool copyOrPaste(QObject *Grid, QKeyEvent *Key);
    void showId(grid::GridView *Grid, const QString &Field, const QString &Prefix);
    void buildPupilsTab();
    void buildExamsTab();
    // Reopens the enrolment list on the row with that key (UNIQUEID, ID or ELEVID) and refreshes
    // the team row, whose pupil count changed.
    void reopenEnrolments(const QString &KeyField, const QVariant &Key);
    void refreshTeamRow();
    // The shortcut's first enabled action in the window's order.
    bool runShortcut(int Key);
    QList<int> listedPupilIds() const;

    std::unique_ptr<THoldService> HoldService;
    std::unique_ptr<db::DataSet> dsHold;
    std::unique_ptr<db::DataSet> dsAfdelinger;
    std::unique_ptr<db::DataSet> dsFag;
    std::unique_ptr<db::DataSet> dsHoldData;
    std::unique_ptr<db::DataSet> dsHoldTilLarer;
    std::unique_ptr<memtable::MemTable> dsPloviHold;
    std::unique_ptr<db::DataSet> dsElevTilHold;
    std::unique_ptr<db::DataSet> dsHoldList;
    std::unique_ptr<db::DataSet> dsProver;
    std::unique_ptr<db::DataSet> dsProveTilmeldinger;
    std::unique_ptr<db::DataSetModel> elevModel;
    std::unique_ptr<db::DataSetModel> holdListModel;
    std::unique_ptr<db::DataSetModel> proverModel;
    std::unique_ptr<db::DataSetModel> proveTilmeldingerModel;
    std::unique_ptr<TvndLookup> vndLookup;
    std::unique_ptr<db::DataSetModel> holdModel;
    std::unique_ptr<db::DataSetModel> afdelingerModel;
    std::unique_ptr<db::DataSetModel> laerereModel;
    std::unique_ptr<TControlHints> hints;
    QHash<int, QString> laererNavne;
    bool loading = false;
    bool settingPrimaer = false;
    bool changingTab = false;
    bool changingAfdeling = false;
    int shownTab = 0;
    QVariant shownAfdeling; // SKOLE_ID of the department whose teams are listed
    QVariant shownHoldId;
    std::optional<int> nyHoldId; // the team row the master data is making
};

// Opens the teams window modally over the current school and school year.
void ShowHold(QWidget *Owner);
// Opens it positioned on the team; true when a team was saved while it was open.
bool ShowHoldForHoldId(QWidget *Owner, int HoldId);
// Set while the window is open: a team was saved or enrolments changed through it.
void SetHoldChangeResult();
