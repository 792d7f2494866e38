#pragma once

#include "app/menu_layout.h"
#include "app/startup_switches.h"
#include "core/dm/dm.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QMainWindow>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TAuthenticationZopLogin;
class TKarakter;
class TKarakterUdskrifter;
class TfrmLogin;
class TLogRepository;
class TPartnerModul;
namespace report {
class Engine;
}

// The customer catalogues and postal-code look-ups the program gives the partner module, in
// their order.
void RegisterEconomyCatalogs(TPartnerModul &Modul);

// Mouse and key work in any window of the program, modal ones included.
class TActivityFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void activity();
};

// The program's main window: the start-up and sign-in sequence, the menus, button panels and keys
// with their layouts by kind of school, the timers and the shut-down.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Client version of this build.
    static constexpr int VersionMajor = 3, VersionMinor = 28, VersionRelease = 5;

    explicit TMainForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The start-up sequence; runs once, on the first show. True when the window is ready for work.
    bool FormShow();
    bool Started() const { return started; }
    bool ShutDownDone() const { return shutDownDone; }

    bool SignIn(TAuthenticationZopLogin &login, int attempt);
    bool ChangeExpiredPassword(TAuthenticationZopLogin &login, int attempt);
    bool CheckUserAfterSignIn(QWidget *owner, int brugerId, bool &refused);
    void LoadAllowedSchools(const QStringList &schoolCodes);
    bool FindSchoolYearOfWorkDate();
    bool ValidateWorkDate();
    int ChooseSchool();
    // The administration's schools for a municipal printout: on OK the chosen school codes
    // (Mode 0) or school-year ids (Mode 1) in List and 1; else the dialog's result.
    int ChooseSchools(QStringList &List, int Mode);
    // "Klassekvotienter...": an administration chooses its schools first.
    void PrintKlassekvotienter();
    // "Elever i \"Egne skoler\", detaljeret...": the same, a school prints its own.
    void PrintEleverIEgneSkolerDetaljeretClick();
    // "Tiltag" > the kind > "Detaljeret...": the measures of the kind (1 to 3).
    void PrintTiltagDetails(quint8 Kind);
    template <quint8 Kind> void PrintTiltagDetailsOf() { PrintTiltagDetails(Kind); }
    // The same for an entry of several printouts, with the printout's id.
    template <void (*Entry)(QWidget *, int), int UdskriftId> void RunLibraryEntryFor()
    {
        Entry(this, UdskriftId);
    }
    // A printout or design of the library that needs nothing but the window.
    template <void (*Entry)(QWidget *)> void RunLibraryEntry() { Entry(this); }
    void SetCaption(const QString &suffix);
    void UpdateStatusbar(int panel, const QString &text);
    QString StatusbarText(int panel) const;
    void TypeWorkdate();
    void AddDebugLine(const QString &text);
    void LogStartupStep(const QString &text);
    void LogSignedIn();

    // Menus and layouts.
    void ShowButtonPanels();
    // The economy of a private school: the economy system fills the "&Økonomi" menu.
    void SetupEconomy();
    void ApplyLayout();
    void ShowWorkDateDialog();
    bool IsCurrentSchoolYear() const;
    TLayoutContext LayoutContext() const;
    const TMenuLayoutState &MenuState() const { return menuState; }
    QAction *Item(const QString &name) const { return items.value(name); }
    QMenu *SubMenu(const QString &name) const { return menus.value(name); }

    // Timers, messages, shut-down.
    void InstallExceptionLogger();
    void LogUnhandledException(const QString &text);
    void keepAliveTimerEvent();
    void ApplyKeepAliveSwitch();
    void IdleClose();
    void RestartTimer(QTimer &timer);
    void RefreshPostButton();
    void SendNoteAlarms();
    void timTransactionMonitorTimer();
    void ShutDown();
    // Deletes the cached person pictures.
    static void ClearPictureCache();

    // The "Post" buttons: the mailbox, then the counter again.
    void bbtnPostClick();

    // The items that have a target (the others stay disabled), and their handlers.
    static QStringList WiredItemNames();
    void bbIndstillingerClick();
    void bbVaelgSkoleClick();
    void bbBrugereClick();
    void bbGendanVinduerClick();
    void bbAfslutClick();
    void bbGrundkalenderClick();
    void bbImporterfratilbagemeldingdkClick();
    void bbImporterkontaktoplysningerfraSkoleIntraClick();
    void bbIndberetningerClick();
    void bbSkoleEtableringClick();
    void bbDesignIndskrivningslisterClick();
    void bbDesignEtiketterIndskrivningClick();
    void bbCPRabonnementerClick();
    // "&Grupper..." and "&Aula teams..." of the menu "Skole".
    void bbSkoleGrupperClick();
    void bbTeamsClick();
    // "Fjern befordring for hele kommunen".
    void bbFjernbefordringforhelekommunen1Click();
    // "&Fremskriv" > "Grupper...".
    void bbGrupper2Click();
    // "&Fremskriv" > "Skoleår...": the school's wizard, or the administration's.
    void Fremskrivskoler1Click();
    // "&Fremskriv" > "Tiltag" > one item per measure type.
    void AdvanceTiltag(int TiltagType, const QString &TypeName);
    void bbFremskrivTiltagDansksom2sprogClick();
    void bbFremskrivTiltagModtageklasseClick();
    void bbFremskrivTiltagSpecialundervisningClick();
    void bbDemografixClick();
    void bbDantekBibliomatikClick();
    void bbSendelevbilledertilskoleintraClick();
    void bbCPRndringsrapportClick();
    void bbElevtalAendringClick();
    void bbDesignKlassekvotienterClick();
    void bbAfgangsbevisarkiveringClick();
    void bbDesignProevebevisClick();
    void bbDesignBeskederClick();
    void bbDesignStamkortClick();
    void bbUdskrivAfgaaendeEleverClick();
    void bbUdskrivTilgaaendeEleverClick();
    void bbDesignAfgaaendeEleverClick();
    void bbDesignTilgaaendeEleverClick();
    void bbDesignMaelkKlassevisClick();
    void bbDesignMaelkOversigtClick();
    void bbDesignSoeskendelisterClick();
    void bbDesignVentelisterClick();
    void bbDesignVentelisteStamkortClick();
    void bbDesignVentelisterOversigtClick();
    void bbHoldlister1Click();
    void bbDesignKlasselisterClick();
    void bbDesignPersonlisterClick();
    void bbDesignPersonalelisterClick();
    void bbGruppelister1Click();
    void bbKlassefordeling1Click();
    void bbDesignProvefordelingClick();
    void bbDesignProevetilmeldingClick();
    void bbSFOliste2Click();
    void bbSFOliste1Click();
    void bbBefordring1Click();
    void bbSkoleMaelkClick();
    void bbDesignBefordringsetiketteClick();
    void bbDesignBefordringslisteClick();
    void bbSkolefritidsordningClick();
    void bbDesignPersonaleetiketterClick();
    void bbHoldoversigt1Click();
    void bbKlasseoversigt1Click();
    void bbHoldoversigter1Click();
    void bbDesignKlasseoversigterClick();
    // The design of the CPR change report.
    void bbCPRndringsrapport2Click();
    void bbDesignKodebrevClick();
    void bbDesignDagfravaerClick();
    void bbDesignLektionsfravaerClick();
    void bbFravrsoversigtGLClick();
    void bbGLFravrsrapporterClick();
    void bbVersionsnyhederClick();
    void bbVejledningerClick();
    void bbSupportClick();
    void bbFjernstyringClick();
    void bbEmailVindropClick();
    void bbFronterClick();
    void bbNovaxSkoleClick();
    void bbEksportSkemaAClick();
    void bb5SeptListeEksportClick();
    void bbKvalitetsrapportClick();
    void bbDSISundClick();
    void bbDSITandClick();
    void bbDSITK2Click();
    void bbTM_SundClick();
    void bbTM_TandClick();
    void bbUVDataEksportClick();
    void bbKursuskalenderClick();
    void bbEksportKvartalsrapportClick();
    void bbUdskrivEfterskoleelevsttteClick();
    void bbUdskrivElevlistefriekostskolerClick();
    void bbDesignEfterskoleelevsttteClick();
    void bbDesignElevlistefriekostskolerClick();
    void bbDesignKursuskalenderClick();
    void bbCSVGenericClick();
    void bbFleksibelEksportClick();
    void bbDesignBrevElevClick();
    void bbDesignBrevForaeldreClick();
    void bbDesignEtiketElevClick();
    void bbDesignEtiketForaeldreClick();
    // The school-board election and the designs of its printouts.
    void bbSkolebestyrelsesvalgClick();
    void bbDesignValglisteClick();
    void bbDesignGennemsynslisteClick();
    void bbDesignKandidatlisteClick();
    void bbDesignStemmeseddelClick();
    void bbDesignValgkortClick();
    void bbDesignValgresultatClick();
    // The design menu's "Prøver": the grade printouts' designers.
    void bbDesignAfgangsbevisBilagClick();
    void bbDesignKarakterbladClick();
    void bbDesignKaraktergennemsnitClick();
    void bbiOversigtoverkaraktergivningClick();
    // "Opret prøver...": the exam-creation wizard, when the school year has exam orders.
    void bbOpretProverClick();
    void bbKaraktergennemsnitClick();
    void bbVisprveoversigt1Click();
    void bbKaraktergennemsnitForvaltningClick();
    void bbKarakterFordelingClick();
    void bbKarakterFordelingForvaltningClick();
    void bbDesignKarakterprotokolClick();
    void bbDesignKarakterlisterClick();
    void bbDesignMoedelisterClick();
    void bbDesignProeveprotokolClick();
    void bbDesignStandpunktslisteClick();
    void bbDesignStandpunktsprotokolClick();
    void bbDesignTerminsproeveprotokolClick();
    void bbDesignUdtalelserClick();
    // ... and the exam printouts' designers.
    void bbDesignTekstopgivelserClick();
    void bbDesignProeveoversigtClick();
    void bbDesignCensorbreveClick();
    void bbDesignDeltageretiketterClick();
    // The "&Web" menu: the web application opened in the browser, signed in by a one-time token.
    void OpenWebModule(const QString &ModuleName);
    void mniFravaerClick() { OpenWebModule(QStringLiteral("fravaer")); }
    void mniTekstopgivelserClick() { OpenWebModule(QStringLiteral("tekstopgivelser")); }
    void mniSkolebestyrelsesvalg1Click() { OpenWebModule(QStringLiteral("skolebestyrelsesvalg")); }

    QTimer keepAliveTimer, AutoLukZopTimer, timerBeskeder, timTransactionMonitor;

    // What the start-up calls in windows and services of other parts; each may be replaced.
    std::function<std::unique_ptr<TfrmLogin>(QWidget *owner)> MakeLoginDialog;
    // The user administration of a level-0 user, shown modally.
    std::function<void(QWidget *owner)> ShowUserAdministration;
    // The work-date window; true on OK with the chosen date.
    std::function<bool(QWidget *owner, QDate &date)> AskWorkDate;
    // The unread school messages of the last six months.
    std::function<int(const QString &schoolCode, const QDateTime &since)> AntalUlaesteBeskeder;
    // The mailbox window, shown modally.
    std::function<void(QWidget *owner)> ShowPostkasse;
    // The update check after the connection (runs the update window when one is due).
    std::function<void(QWidget *owner)> RunUpdateCheck;
    // Builds the economy system's menu under "&Økonomi" (the economy system's own part).
    std::function<void(QMenu *menu, QWidget *owner)> BuildEconomyMenu;
    // What ends the program.
    std::function<void()> TerminateApplication;
    // The environment variable USERDNSDOMAIN and the maker's own network domain.
    QString UserDnsDomain;
    QString InternalNetworkDomain;

    const TStartupSwitches &Switches() const { return switches; }

    // Restarts the idle close on activity in any window of the program.
    TActivityFilter *ActivityFilter() const { return activityFilter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TWiredItem
    {
        const char *name;
        void (TMainForm::*handler)();
    };
    static const QList<TWiredItem> &wiredItems();
    // The grade printouts of the facade, which the start-up makes (made here when it has not).
    TKarakterUdskrifter &gradePrintouts();
    TKarakter &gradeModule();
    // The template designer of one printout: the lists named are emptied first, then `define`
    // names the samples.
    enum class TDesignClear { Nothing, Variables, Both };
    void designTemplate(int udskriftId, TDesignClear clear,
                        const std::function<void(report::Engine &)> &define);
    // Opens the address in the browser; a failure shows `failureText` with the reason.
    void openInBrowser(const QString &url, const QString &failureText);

    bool runStartup();
    void end();
    void buildWindow();
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption);
    // A sub-menu; its entry in the parent is the item `linkName` (the sub-menu's own name when
    // empty).
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption,
                   const QString &linkName = {});
    void applyMenuState();
    void udskrivAboutToShow();
    void applyEndpoints();
    void setEnvironmentLabel();

    TStartupSwitches switches;
    TActivityFilter *activityFilter = nullptr;
    bool startupRan = false;
    bool started = false;
    bool shutDownDone = false;
    std::optional<TSharedDbHold> sharedHold; // through the start-up
    int brugerId = -1;
    QString logFileName;

    std::unique_ptr<TfrmLogin> loginDialog;
    std::unique_ptr<TAuthenticationZopLogin> login;
    std::unique_ptr<TLogRepository> logRepository;
    // The grade facade of the run, made after the user's temporary folder and freed at close.
    std::unique_ptr<TKarakter> karakter;

    QHash<QString, QAction *> items;
    QHash<QString, QMenu *> menus;
    QHash<QString, QString> parentOf; // item -> its sub-menu
    TMenuLayoutState menuState;

    QList<QLabel *> statusPanels;
    QWidget *pEnv = nullptr;
    QLabel *pEnvCaption = nullptr;
    QLabel *lblSkoleaar = nullptr, *lblDatabaser = nullptr, *lblPorts = nullptr,
           *lblDebug = nullptr, *imgMainBGRight = nullptr, *Label1 = nullptr;
    QWidget *pMenuButtonsOffentlig = nullptr, *pMenuButtonsPrivat = nullptr,
            *pMenuButtonsForvaltning = nullptr;
    QHash<QString, QPushButton *> buttons;
};

// Sends the text of an exception that nothing else caught to the application log (and the log
// file of "-logfilename") through the main window; nothing without one.
void LogUnhandledExceptionOfMainForm(const QString &text);

// The REST and API hosts for the country and environment.
void ApplyEndpoints(bool isGreenland, bool testEnvironment, bool useLocalZopApi,
                    bool useLocalWebApi);
