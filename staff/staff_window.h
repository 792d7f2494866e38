#pragma once

#include "shell/forms/base_form.h"
#include "staff/staff_repository.h"

#include <memory>
#include <QSet>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TCPRFrme;
class TControlHints;
class TfrAulaTeams;
class TfrBilledeFrame;
class TfrGrupper;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// "Personale": the staff of the current school, of one department of a main school or of all its
// departments, with the chosen staff member's master data, picture, CPR-register data, teams and
// note. An edit of the details is posted by "&Gem" and committed in the school database's write
// transaction together with the roles ticked meanwhile and, in the shared database's update
// transaction, a rename of the staff member's web user; "&Fortryd" rolls both back. The window
// holds the shared database from creation to destruction for that rename.
class TfrmLaerer : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmLaerer(QWidget *Owner);
    ~TfrmLaerer() override;

    // Operations other parts call.
    void LoadSkole(int SkoleId);
    void LocateLaerer(int LaererId);
    void actSaveChangesExecute();
    void actDiscardChangesExecute();

    // The steps of choosing a staff member and a tab. AskSaveChanges is false when a save was
    // refused (by a check or by a database) and the edit stays.
    bool AskSaveChanges();
    void tiOpdaterFanebladeTimer();
    void LoadLaererInfo(int LaererId);
    void LoadFaneblad();
    // The staff member's Aula teams on the tab "Teams/Grupper" (none in Greenland).
    void LoadAulaTeams();
    // "Åbn Aula teams".
    void btnOpretAulaTeamClick();
    void ApplyCprReadOnly();
    void ApplyHiddenValues();
    void ActionList1Update();
    void cbVisInaktiveClick();
    void UpdateAntal();

    // Checks of the details.
    bool CheckSaveFields(QString &Message);
    bool SaveTelefonnumre(QString &Message);
    bool CheckInitialer(const QString &Initialer, int LaererId, int SkoleId);
    bool FindLaererMedCpr(const QString &CprNr, int SkoleId, int LaererId);
    // The validations of the initials and CPR editors: false with the field's error text.
    bool dbedInitialerPropertiesValidate(const QString &Value, QString &ErrorText);
    bool dbmedCPRNRPropertiesValidate(const QString &Value, QString &ErrorText);
    void dbmedCPRNRExit();
    void CopyPersonFromCpr(const QString &Cpr);
    void btnNavnAliasClick();
    void SetupAliasLabel();

    // Roles and staff text.
    void LoadPersonaleRoller(int LaererId);
    void cxPersonalekategoriPropertiesButtonClick();
    void FillKategorier(int SkoleId);
    void cxmruedKategoriPropertiesCloseUp();

    void btnSendEmailClick(QLineEdit *Address);

    // Web access and permanent deletion.
    void btnAdminLarerLinkedeWebbrugerClick();
    void actSletWebBrugerExecute();
    void actSletLaererExecute();
    // Empty when the staff member was deleted or left in use; else the database's text.
    QString DeleteLaerer(int LaererId);
    void LogSletLaerer(int Id, bool Webbruger);

    // The staff grid's commands.
    void pmPersonalePopup();
    void mniKopierepersonaleClick(int TilSkoleId);
    void KopierPersonale(const QString &PersonIds, int TilSkoleId, int FraSkoleId);
    void actSendEmailExecute();
    void Eksportervalgteposter1Click();
    void Eksporterallerposter1Click();
    void mniDantekbibliomatikClick();
    void mniEksportTilSkolefotografClick();
    void EksportTilSkolefotograf(int Variant);
    void Lrerliste1Click();
    void Etiketter1Click();
    void GetAfdelingIds(QStringList &Ids);
    // The schools and staff (empty: all staff of those schools) of a staff printout; false when
    // nothing is to be printed.
    bool PersonaleUdskriftParametre(QString &SkoleIds, QString &LaererIds);
    void actOpretLaererExecute();
    // Before a command that commits the write transactions or prints: pending changes are
    // saved or discarded first. False when they are still pending (a refused save).
    bool GemAendringerFoerCommit();

    bool DetailsEditing() const;
    db::DataSet &Laerer() const { return *dsLaerer; }
    db::DataSet &LaererInfo() const { return *dsLaererInfo; }
    db::DataSet &Afdelinger() const { return *dsAfdelinger; }

    // Window state.
    int VistSkoleId = 0;
    QString IndlaestCprNr;
    QSet<QString> LoggedeFaneblade;
    QString TlfHjemVedEnter, TlfMobilVedEnter, KategoriVedEnter;
    QList<std::pair<QString, int>> AfdelingsNavne;

    // Widgets by their component names.
    QWidget *pAfdelinger;
    QSplitter *Splitter1;
    grid::GridView *cxgAfdelinger;
    grid::GridView *cxgLaererdbtv;
    QPushButton *btnOpret;
    QPushButton *btnSletLaerer;
    QPushButton *btnSletWebBruger;
    QCheckBox *cbVisInaktive;
    QPushButton *btnAabnAulaTeams;
    QLabel *lblAntal;
    QLabel *lblAntalVaerdi;
    QTabWidget *pcMain;
    QWidget *tsStamdata;
    QWidget *tsBillede;
    QWidget *tsCPR;
    QWidget *tsGrupper;
    QWidget *tsBemaerk;
    QWidget *pGrupper;
    TfrAulaTeams *pAulaTeams;
    TfrGrupper *frGrupper;
    QLineEdit *dbedInitialer;
    QLineEdit *dbmedCPRNR;
    QLineEdit *dbedFornavn;
    QLineEdit *dbedEfternavn;
    QLabel *btnNavnAlias;
    QLineEdit *dbedConvn;
    QLineEdit *dbedAdresse1;
    QLineEdit *dbedAdresse2;
    QLineEdit *dbedPostnr;
    QLineEdit *edPostBy;
    QLineEdit *edtTlfHjem;
    QLineEdit *edtTlfMobil;
    QLineEdit *dbedEmail;
    QToolButton *btnSendEmail;
    QLineEdit *dbedEmailArb;
    QToolButton *btnSendEmailArb;
    QLineEdit *cxPersonalekategori;
    QToolButton *btnPersonalekategori;
    QLabel *lblKategori;
    QComboBox *cxmruedKategori;
    QCheckBox *dbcbTLFNRBESK;
    QCheckBox *dbcbAktiv;
    QPushButton *btnWebAdgang;
    QPushButton *btnGem;
    QPushButton *btnFortryd;
    TfrBilledeFrame *frBillede;
    TCPRFrme *CPRFrme;
    QPushButton *btnGemCPR;
    QPushButton *btnFortrydCPR;
    QPlainTextEdit *dbmBemaerkning;
    QPushButton *btnGemBemaerk;
    QPushButton *btnFortrydBemaerk;
    QStatusBar *StatusBar;
    QLabel *StatusPanel1;
    QLabel *StatusPanel2;
    QLabel *StatusPanel3;
    QTimer *tiOpdaterFaneblade;
    QAction *actSaveChanges;
    QAction *actDiscardChanges;
    QAction *actOpret;
    QAction *actSletWebBruger;
    QAction *actSletLaerer;
    QAction *actAutoWidth;
    QAction *actGrouppanel;
    QAction *actKopierePersonale;
    QMenu *pmPersonale;
    QMenu *mniKopierepersonale;
    QAction *actSendEmail;
    QAction *Eksportervalgteposter1;
    QAction *Eksporterallerposter1;
    QAction *mniEksportTilSkolefotograf;
    QAction *mniDantekbibliomatik;
    QAction *Lrerliste1;
    QAction *Etiketter1;
    QAction *mniSendSMS;

    void setVisible(bool visible) override;
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
    void buildWindow();
    void FormShow();
    bool FormCloseQuery();
    void openStaffList(int SkoleId);
    void logListView();
    void logTabView(QWidget *Tab);
    void logNoteView();
    void focusChanged();
    void pcMainChange();
    void showDetails();
    void dsLaererInfoAfterOpen();
    void beginEdit();
    void setDetailValue(const QString &Field, const QVariant &Value);
    QVariant detailValue(const QString &Field) const;
    QVariant listValue(const QString &Field) const;
    int focusedLaererId() const;
    void showPostBy();
    void setHidden(QLineEdit *Editor, bool Hidden, const QString &Hint);
    void phoneKeyUp(QLineEdit *Editor, const QString &Remembered);
    // The initials and CPR editors hold a typed value until it passes its validation.
    bool commitInitialer();
    bool commitCpr();
    void selectionMessage();
    void buildPopupMenu();
    QStringList selectedValues(const QString &Field) const;
    void refreshListAndDetails();

    TPersonaleRepository PersonaleRepository;
    std::unique_ptr<db::DataSet> dsLaerer;
    std::unique_ptr<db::DataSet> dsLaererInfo;
    std::unique_ptr<db::DataSet> dsAfdelinger;
    std::unique_ptr<db::DataSetModel> laererModel;
    std::unique_ptr<db::DataSetModel> afdelingerModel;
    std::unique_ptr<TControlHints> hints;
    bool loading = false;
    bool validating = false;
    bool movingBack = false;
    bool allHeld = false;
    bool sharedAcquired = false;
    bool renamePending = false; // a web-user rename waits in the shared transaction
    int shownRow = -1;
    QVariant shownLaererId;
};

// Opens the staff window modally on the current school.
void ShowPersonale(QWidget *MainForm);
