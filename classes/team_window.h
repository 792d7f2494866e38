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
class TControlHints;
class THoldService;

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
    // Settles pending master data: Yes saves, No throws it away.
    void AskToSaveChanges();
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

    void actOpretHoldExecute();
    void actSletHoldExecute();
    void actKopierHoldExecute();
    void actHoldoversigtExecute();
    void actTilknytLaererExecute();
    void actFjernLaererExecute();
    void actGemExecute();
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

    // The window's state.
    int SkoleId = 0;
    int SkoleaarId = 0;
    int StamdataHoldId = 0;
    int TilmeldingerHoldId = 0;
    int ProeverHoldId = 0;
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

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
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

    std::unique_ptr<THoldService> HoldService;
    std::unique_ptr<db::DataSet> dsHold;
    std::unique_ptr<db::DataSet> dsAfdelinger;
    std::unique_ptr<db::DataSet> dsFag;
    std::unique_ptr<db::DataSet> dsHoldData;
    std::unique_ptr<db::DataSet> dsHoldTilLarer;
    std::unique_ptr<memtable::MemTable> dsPloviHold;
    std::unique_ptr<db::DataSetModel> holdModel;
    std::unique_ptr<db::DataSetModel> afdelingerModel;
    std::unique_ptr<db::DataSetModel> laerereModel;
    std::unique_ptr<TControlHints> hints;
    QHash<int, QString> laererNavne;
    bool loading = false;
    bool settingPrimaer = false;
    bool changingTab = false;
    int shownTab = 0;
    QVariant shownHoldId;
    std::optional<int> nyHoldId; // the team row the master data is making
};

// Opens the teams window modally over the current school and school year.
void ShowHold(QWidget *Owner);
// Opens it positioned on the team; true when a team was saved while it was open.
bool ShowHoldForHoldId(QWidget *Owner, int HoldId);
// Set while the window is open: a team was saved or enrolments changed through it.
void SetHoldChangeResult();
