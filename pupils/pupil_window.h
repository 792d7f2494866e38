#pragma once

#include "pupils/pupil_rules.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QWidget;
class TControlHints;
class TCprPage;
class TfrAdresse;
class TfrBetalingsKommuner;
class TfrFamilie;
class TfrHaendelser;
class TfrHistorik;
class TfrTiltag;
class TfrNotat;
class TPupilPrintData;
class TKarakterUdskrifter;
class TStamkortPage;
class TfrBaseFrame;
class TZopBaseFrame;
class TfrBilledeFrame;
class TfrFritvalgsfelter;
class TfrGrupper;
class TfrInformation;
class TfrTelefon;
class TfrAula;
class TfrBefordring;
class TfrHoldProver;
class TfrLaegeTab;
class TfrSFO;
class TfrAbonnement;

namespace db {
class DataSet;
class DataSetModel;
class Query;
class Transaction;
} // namespace db
namespace grid {
class GridView;
class TreeList;
} // namespace grid

// "Elever": the register of the school's pupils. A tree of categories and the grid of the chosen
// category's pupils on the left, the page control with the focused pupil's 20 tabs on the right.
// Lists and tabs load through two one-shot timers, so that only the node or pupil the user rests
// on is loaded, and only the active tab.
class TFPupils : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFPupils(QWidget *Owner);
    ~TFPupils() override;

    // Interfaces of the window.
    void ShowPersonList(const QStringList &PersonIds);
    void ShowPersonListAndRefresh(const QStringList &PersonIds);
    void LoadCategories();
    void ReloadCategories();
    void LoadPupilList();
    void UpdateTotals();
    void ReloadPupilsKeepSelection();
    // Enrolment and unenrolment (pupil_window_transfer.cpp).
    void btnIndskrivElevClick();
    void btnUdmeldElevClick();
    void UpdateTransferButtons();
    void LocateCategoryKind(int Kind);

    void LoadTab(int PageIndex = -1);
    void LoadTabChoice();
    void SaveTabChoice();
    void ApplyTabVisibility();
    void ApplyCountryLayout();
    void LogTabView();
    void FindPupilSchoolYear();

    bool SaveCurrentTab();
    void CancelCurrentTab();
    // False when the user chose to stay with the edited pupil.
    bool AskSaveBeforePupilChange();
    void LoadMasterCard();
    void LoadCprTab();
    // The picture tab's photo permission, written back to the pupil it was loaded for.
    void LoadBilledeTab();
    void SavePhotoPermission();

    // What the timers and controls call.
    void TimerCategoriesTimer();
    void timerPupilsTimer();
    void actQuickSearchExecute();
    // "Søg..": the search over the schools in TFForvaltningsSoegning, shown in the search node.
    void btnSearchClick();
    void ToggleYoungestOldest();
    void btnStamkortGemClick();
    void btnStamkortAnnullerClick();
    void actCPR_TPRSaveChangesExecute();
    void actCPR_TPRDiscardChangesExecute();
    void btnGennemtvingCPRClick();
    // Asks before a change of tab; false keeps the tab.
    bool pcMainPageChanging(int NewIndex);
    // The category menu's items for the current node and school, before it opens.
    void pmKlasserPopup();
    void miRedigerKlasserClick();
    // The commands of the two pop-up menus (pupil_window_commands.cpp).
    void pmEleverPopup();
    void BuildFlytMenu();
    // Moves the selected pupils to the class, with the teams when the user agrees, in one
    // transaction that a refused pupil rolls back whole.
    void FlytElever(int KlasseId);
    void miIndskrivElevClick();
    void miTilknytElevClick();
    void miProevebevisMarkeringerClick();
    void miFritvalgsfeltClick();
    void miSFOClick();
    void miTildelTiltagClick();
    void miAaben5SepClick();
    void miAabenUniLoginClick();
    void miSoegClick();
    void miFleksibelEksportClick();
    void miAutoKolonnejusteringClick();
    void miTildelAbonnementClick();
    void miVisBetalerClick();
    void miAabnDebitoroversigtClick();
    void miFjernAbonnementClick();
    // The printouts, messages and exports (pupil_window_printouts.cpp).
    QStringList SelectedPupilIds() const; // in grid order
    void miKlasselisteClick();
    void miForvKlasselisteClick();
    void miForvPersonlisteClick();
    void miPersonlisteClick();
    void PrintGrades(const std::function<void(TKarakterUdskrifter &, const QStringList &)> &Print);
    // "Karakterer... (dobbeltklik)": the grades of the current pupil, stepping through the grid's
    // rows.
    void ShowPupilGrades();
    void PrintTiltagDetaljeret(int Kind);
    // The relations who receive the selected pupils' post, and "<relation id>=<pupil name>" lines.
    std::pair<QString, QStringList> CollectRelationIds();
    // The selected pupils with a payer as a comma list; those without one go to NoPayerNames and
    // NoPayerIds.
    QString SplitByPayer();

    // The shown list: the category list or the search and person list.
    db::DataSet &Pupils() const { return *srcPupils; }
    db::DataSet &Categories() const { return *dsCategories; }
    db::DataSet *ElevData() const { return srcElevData; }
    bool ActiveTabIs(int PageIndex) const;
    int CurrentPupilId() const;
    int CategoryParam(int Index) const; // PARAM1..PARAM3 of the current node; 0 when none

    // The window's state that the tabs and commands read.
    int SkoleaarId = 0;
    int SkoleId = 0;
    bool VisYngsteAeldste = false;
    int YngsteAeldsteHoldId = -1;
    TQuickSearchInput QuickSearchTexts;
    QString SearchDescription;
    int LastEnrolledPersonId = 0;
    QStringList WorkedIds, NoPayerNames, NoPayerIds;
    QStringList LoggedTabs;
    bool SearchMode = false;
    QList<bool> TabChoice; // by page index

    // Widgets by their component names.
    grid::TreeList *cxtCategories;
    grid::GridView *cxgEleverdbtv;
    QWidget *pSearch;
    QLineEdit *edSearchFornavn;
    QLineEdit *edSearchEfternavn;
    QLineEdit *edSearchCPR;
    QLineEdit *edSearchKlassetrin;
    QAction *actQuickSearch;
    QLabel *pGridCaption;
    QWidget *pTotaler;
    QLabel *lblSamletAntal;
    QLabel *lblAntalPiger;
    QLabel *lblAntalDrenge;
    QLabel *lblYngsteCaption;
    QLabel *lblAntalYngste;
    QLabel *lblAeldsteCaption;
    QLabel *lblAntalAeldste;
    QPushButton *btnIndskrivElev;
    QPushButton *btnUdmeldElev;
    QPushButton *btnSearch;
    QStatusBar *StatusBar;
    QLabel *StatusPanelWorkDate;
    QLabel *StatusPanel3;
    QTabWidget *pcMain;
    QMenu *pmPageControl;
    QMenu *pmKlasser;
    QAction *miKlasseliste;
    QAction *miProevetilmelding;
    QAction *miForvKlasseliste;
    QAction *miForvPersonliste;
    QAction *miRedigerKlasser;
    QAction *miRegistrerFravaer;
    QAction *miTilknytElev;
    QAction *miIndskrivElev;
    QMenu *pmElever;
    QAction *miVisBetaler;
    QAction *miUdskrivKlasseliste;
    QAction *miAfgangsbevisGL;
    QAction *miAfgangsbevisDK;
    QAction *miProevebevis;
    QMenu *mnuFlyt;
    QAction *N10;
    QAction *miTildelAbonnement;
    QAction *miFjernAbonnement;
    QAction *miAabnDebitoroversigt;
    QMenu *mnuSendSMS;
    QAction *miProevebevisMarkeringer;
    QAction *miFritvalgsfelt;
    QAction *miSFO;
    QAction *miTildelTiltag;
    QMenu *mnuSupport;
    QList<QAction *> TabChooserItems; // by page index
    TStamkortPage *Stamkort;
    TCprPage *Cpr;
    TfrFamilie *frFamilie;
    TfrAdresse *frAdresse;
    TfrBetalingsKommuner *frBetalingsKommuner;
    TfrHaendelser *frHaendelser;
    TfrHistorik *frHistorik;
    TfrTiltag *frTiltag;
    TfrNotat *frNotat;
    TfrTelefon *Telefon;
    TfrBilledeFrame *frBillede;
    TfrFritvalgsfelter *frFritvalgsfelter;
    TfrGrupper *frGrupper;
    TfrInformation *frInformation;
    TfrHoldProver *frHoldProver;
    TfrBefordring *frBefordring;
    TfrLaegeTab *frLaege;
    TfrAula *frAula;
    TfrSFO *frSFO;
    TfrAbonnement *frAbonnement;
    // The pupil's TELEVOPLYSNINGER row: transport, milk and photo permission.
    std::unique_ptr<db::Transaction> trBefordring;
    std::unique_ptr<db::DataSet> dsBefordring;
    QTimer *TimerCategories;
    QTimer *timerPupils;

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    enum class LeaveReason { Tab, Pupil, Close };
    // The pending-edit protocol: true when the page, frame or the window's own controls may be
    // left (nothing pending, saved, or given up by the user); false keeps the user there with
    // every edit.
    bool leavePage(int PageIndex, LeaveReason Reason);
    bool leaveFrame(TZopBaseFrame &Frame, LeaveReason Reason);
    bool leaveOwnControls(LeaveReason Reason);
    TZopBaseFrame *frameOfPage(int PageIndex) const;
    QList<TZopBaseFrame *> frames() const;

    void buildWindow();
    void buildCommandMenus();
    // The computer-use question, then the exam enrolment forms of the pupils.
    void printProevetilmeldinger(const QStringList &ElevIds);
    void wirePrintoutCommands();
    void buildTabs();
    // Enrols a new pupil into the class through the transfer wizard and finds the pupil after.
    void indskrivIKlasse(int KlasseId, bool MedHovedskole);
    void runSupport(const QString &Question, const QString &Procedure);
    void srcCategoriesDataChange();
    void srcPupilsDataChange();
    void categoriesOpened();
    void showPupils(db::DataSet &List);
    void updateClassCaption();
    void showTotals(const TPupilTotals &Totals);
    void showYoungestOldestCaptions();
    void pcMainChange(int Index);
    void currentChanged(int Index);
    void gridSortChanged();
    void gridKey(QKeyEvent *Event, bool &Handled);
    void gridDoubleClicked();
    void windowKey(QKeyEvent *Event, bool &Handled);
    void moveToVisibleTab(int Step);
    void toggleQuickSearch(bool MoveToSearchNode);
    void categoryHint(const QPoint &At);
    void refreshPupilRow();
    void refreshSavedPupil(int PersonId);
    void sendListRecord(const QString &ShortMessage, const QString &FullMessage);
    void FormShow();
    void FormClose();
    TElevTabContext tabContext() const;
    QString currentCategoryCaption() const;
    void setStatusText(const QString &Text);
    void clearStatusText();

    std::unique_ptr<db::DataSet> dsCategories;
    std::unique_ptr<db::DataSet> dsPupilsInClass;
    std::unique_ptr<db::DataSet> dsSoegning;
    std::unique_ptr<db::DataSetModel> categoriesModel;
    std::unique_ptr<db::DataSetModel> pupilsInClassModel;
    std::unique_ptr<db::DataSetModel> soegningModel;
    std::unique_ptr<TControlHints> hints;
    std::unique_ptr<TPupilPrintData> printData;
    std::unique_ptr<db::Query> dsluKlasseLaerer;
    db::DataSet *srcPupils;
    db::DataSet *srcElevData = nullptr;
    int shownPage = -1;
    int lastPupilId = -1;
    bool moveToLastCategory = false;
    int suspendCategories = 0;
    bool returningToEditedPupil = false;
    bool changingPage = false;
    bool loading = false;
    bool shownOnce = false;
    QString oldCprNr;
    QString lastHint;
    TYoungestOldest yngsteAeldste;
};

// Opens the pupil window modally; with PersonIds it shows exactly those persons.
void ShowElever(QWidget *Owner, const QStringList *PersonIds);
