/*
 * Runs the main window's menu commands against demo databases, with dialogs, print choosers, save
 * dialogs and browser calls replaced by scripted recorders. A test first queues the answers, then
 * triggers the menu item, and finally looks at the recorders, the database or the written file.
 * The order matters because a command runs through its dialogs before trigger() returns. The
 * signed-in user is one process-wide object, which the fixture fills before the window is made and
 * clears afterwards. A derived fixture adds a local log service for the pupil export.
 */
#include "app/main_form.h"
#include "app/main_menu.h"
#include "app/menu_layout.h"
#include "app/splash_screen.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "enrolment/befordring_kriterier.h"
#include "localserver/log_service.h"
#include "printing/engine/definitions.h"
#include "printing/print_dialogs.h"
#include "shell/wait_window.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/window_checks.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QStatusBar>
#include <QTest>

namespace {

using shell::Answer;

// The main window on the demo school (Skovbakkeskolen, 751001, in Aarhus) with its shared
// database, the work date 1 October 2026 in the school year 2026/27.
class MainCommands : public ::testing::Test
{
protected:
    // The settings, the databases and the signed-in user are in place before the window is
    // created, because the window and its commands take the school, the year and the rights from
    // them. The window comes last for that reason.
    MainCommands()
    {
        // No page of the maker's is fetched by a test.
        settings.registry()->setValue("Endpoints/UpdateSite", "https://127.0.0.1:9");
        SetKriterieMappe(folder.path());
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        // Paired with ReleaseSharedDb in the destructor; the two calls must stay in balance.
        dm.AcquireSharedDb();
        // Bruger() gives a reference to the one shared user object, so these values reach all code
        // in the process until the destructor sets them back.
        TBruger &b = Bruger();
        b.BrugerId = 7;
        b.AktuelSkoleId = 1;
        b.Skole->Id = 1;
        b.Skole->Skolekode = 751001;
        b.Skole->Skolenavn = "Skovbakkeskolen";
        b.Skole->KommuneId = 751;
        b.Skole->AdminKommune = 751;
        b.Skole->KommuneNavn = "Aarhus";
        b.Skoleaar = 2026;
        b.SkoleaarId = 102;
        b.Arbejdsdato = QDate(2026, 10, 1);
        form = std::make_unique<TMainForm>(QStringList{});
        // Closing the main window would otherwise end the application, and the test run with it.
        form->TerminateApplication = [] {};
    }
    // The window is shut down and destroyed while the databases and the user are still there. Only
    // then is the shared database released and the user cleared, so that the next test does not
    // inherit this school.
    ~MainCommands() override
    {
        form->ShutDown();
        form.reset();
        dm.ReleaseSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = -1;
        b.AktuelSkoleId = 0;
        b.Skole->Id = 0;
        b.Skole->Skolekode = 0;
        b.Skole->Skolenavn.clear();
        b.Skole->KommuneId = 0;
        b.Skole->AdminKommune = 0;
        b.Skole->KommuneNavn.clear();
        b.Skoleaar = 0;
        b.SkoleaarId = 0;
        b.Arbejdsdato = QDate::currentDate();
        SetKriterieMappe(QString());
    }

    // Looks the item up by name and reports an unknown one as a test failure. The function returns
    // a value and so cannot use ASSERT; it hands the null pointer on, and a caller that continues
    // with it must check first.
    QAction *item(const char *name)
    {
        QAction *action = form->Item(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // A result that cannot be read as a number counts as 0, so a check for 0 says more when the
    // same query is also seen to give another count.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    tests::TempSettings settings;
    tests::TempDir folder; // the transport criteria file
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared, true};
    // Declared after the two test databases, so it is destroyed before the databases that are
    // attached to it.
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    tests::RecordedShellActions shellActions;
    // Held by pointer so that the constructor can create it after the user is filled in, and the
    // destructor can delete it before the shared database is released.
    std::unique_ptr<TMainForm> form;
};

// Works in two passes. The first compares the menu tree, the layout tables and the wired names
// with each other and triggers the items without a command, which must show nothing. The second
// goes through the table, triggers each item and checks that exactly the expected kind of window,
// question, file dialog or address came up.
TEST_F(MainCommands, EveryEnabledItemRunsItsCommandAndEveryOtherItemIsDisabledAndDoesNothing)
{
    // The kind selects both the script prepared before the trigger and the check made after it. A
    // new kind therefore needs a branch in both switches, unless it can do without a script like
    // the browser, mail, work-date and closing cases.
    enum class Opens {
        Window,
        Question,
        SaveDialog,
        Browser,
        Mail,
        WorkDate,
        Chooser,
        PeriodThenChooser,
        // An item no layout shows: its wiring, once it is shown.
        HiddenChooser,
        Print,
        Closes
    };
    // The rows run in this order on one and the same window. The closing item stands last because
    // the window is shut down after it.
    const struct
    {
        const char *item;
        Opens opens;
        QString what; // the window's name, the question's text or the address's start
    } cases[] = {
        {"bbIndstillinger", Opens::Window, "FormPreferences"},
        {"bbArbejdsdato", Opens::WorkDate, ""},
        {"bbVaelgSkole", Opens::Window, "frmVaelgSkole"},
        {"bbBrugere", Opens::Window, "frmBrugerAdministration"},
        {"bbGendanVinduer", Opens::Question, "Vil du gendanne vinduernes oprindelige placeringer?"},
        {"bbGrundkalender", Opens::Window, "frmGrundkalender"},
        {"bbImporterfratilbagemeldingdk", Opens::Window, "OvreloForm"},
        {"bbImporterkontaktoplysningerfraSkoleIntra", Opens::Window,
         "frmUnicKontaktoplysningerImport"},
        {"bbIndberetninger", Opens::Window, "frmIndberetning"},
        {"bbSkoleEtablering", Opens::Window, "frmSkoleIndskrivning"},
        {"bbSkolefritidsordning", Opens::Window, "frmSFOAdmin"},
        {"bbDesignIndskrivningslister", Opens::Chooser, ""},
        {"bbDesignEtiketterIndskrivning", Opens::Chooser, ""},
        {"bbCPRabonnementer", Opens::Window, "frmTPRAbonnementer"},
        {"bbSkoleGrupper", Opens::Window, "frmGrupper"},
        {"bbTeams", Opens::Window, "frmTeams"},
        {"bbFjernbefordringforhelekommunen1", Opens::Question,
         "Ønsker du at fjerne transport informationerne for ALLE elever i Aarhus. "
         "Ændringer kan ikke fortrydes og kan tage op til flere minutter! Ønsker du at "
         "fortsætte?"},
        {"bbFremskrivSkoleaar", Opens::Window, "FFremskrivning"},
        {"bbFremskrivTiltagDansksom2sprog", Opens::Window, "frVaelgEleverTiltagFremskriv"},
        {"bbFremskrivTiltagModtageklasse", Opens::Window, "frVaelgEleverTiltagFremskriv"},
        {"bbFremskrivTiltagSpecialundervisning", Opens::Window, "frVaelgEleverTiltagFremskriv"},
        {"bbGrupper2", Opens::Question,
         "Ønsker du at fremskrive alle dine grupper, inklusive tilmeldinger,\r fra skoleåret 2026 "
         "til skoleåret 2027?"},
        {"bbDemografix", Opens::Question,
         "Denne eksport kan tage flere minutter. Ønsker du at fortsætte?"},
        {"bbDantekBibliomatik", Opens::SaveDialog, ""},
        {"bbSendelevbilledertilskoleintra", Opens::Question, ""},
        {"bbKlassekvotienter", Opens::Print, ""},
        {"bbCPRndringsrapport", Opens::Window, "FormUdskrivAendringsrapport"},
        {"bbElevtalAendring", Opens::Window, "frmForvaltAendringsoversigt"},
        {"bbDesignKlassekvotienter", Opens::Chooser, ""},
        {"bbUdskrivFordelAlle", Opens::Print, ""},
        {"bbUdskrivFordelEgneSkoler", Opens::Print, ""},
        {"bbUdskrivEleveriEgneskolerdetaljeret", Opens::Print, ""},
        {"bbUdskrivEleveriEgneskolermodersmlforskelligfradansk", Opens::Window,
         "frmVaelgModersmaal"},
        {"bbUdskrivFordelPrivat", Opens::Print, ""},
        {"bbUdskrivFordelEleverPrDistrikt", Opens::Window, "frmUdskrivFordeling_EleverPerDistrikt"},
        {"bbUdskrivEleverPrLarer", Opens::Print, ""},
        {"bbAargangeFordeltPaaDistrikt", Opens::Print, ""},
        {"bbDesignFordelAlle", Opens::Chooser, ""},
        {"bbDesignEleverIEgneSkoler", Opens::Chooser, ""},
        {"bbDesignEleveIiEgneSkolerDetaljeret", Opens::Chooser, ""},
        {"bbDesignEleveriEgneskolermodersmlforskelligfradansk", Opens::Chooser, ""},
        {"bbDesignEleverIPrivatskole", Opens::Chooser, ""},
        {"bbDesignEleverPrDistrikt", Opens::Chooser, ""},
        {"bbDesignEleverPrLarer", Opens::Chooser, ""},
        {"bbDesignAargangefordeltpaadistrikt", Opens::Chooser, ""},
        {"bbTiltagDanskDetaljeret", Opens::Window, "frmVaelgSpecTypeNuancering"},
        {"bbTiltagModtageklasseDetaljeret", Opens::Window, "frmVaelgSpecTypeNuancering"},
        {"bbTiltagSpecialDetaljeret", Opens::Window, "frmVaelgSpecTypeNuancering"},
        {"bbDesignTiltagDetaljeret", Opens::Chooser, ""},
        {"bbTiltagDanskSummeret", Opens::Print, ""},
        {"bbTiltagModtageklasseSummeret", Opens::Print, ""},
        {"bbTiltagSpecialSummeret", Opens::Print, ""},
        {"bbDesignTiltagSummeretDansk", Opens::Chooser, ""},
        {"bbDesignTiltagSummeretModtageklasse", Opens::Chooser, ""},
        {"bbDesignTiltagSummeretSpecial", Opens::Chooser, ""},
        {"bb5Septemberboern1", Opens::Print, ""},
        {"bbDesign5September", Opens::Chooser, ""},
        {"bbDesignSkemaB", Opens::Chooser, ""},
        {"bbDesignSkemaC", Opens::Chooser, ""},
        {"bbDesignProevebevis", Opens::Window, "frmDesignProevebevisValgForm"},
        {"bbAfgangsbevisarkivering", Opens::Window, "frmAfgangsbevisArkivering"},
        {"bbDesignBeskeder", Opens::Chooser, ""},
        {"bbDesignStamkort", Opens::Chooser, ""},
        {"bbUdskrivAfgaaendeElever", Opens::PeriodThenChooser, ""},
        {"bbUdskrivTilgaaendeElever", Opens::PeriodThenChooser, ""},
        {"bbDesignAfgaaendeElever", Opens::Chooser, ""},
        {"bbDesignTilgaaendeElever", Opens::Chooser, ""},
        {"bbDesignMaelkKlassevis", Opens::Chooser, ""},
        {"bbDesignMaelkOversigt", Opens::Chooser, ""},
        {"bbDesignSoeskendelister", Opens::Chooser, ""},
        {"bbSoskendePerHusstand", Opens::Window, "frmSoskendePerHusstand"},
        {"bbDesignSoskendePerHusstand", Opens::Chooser, ""},
        {"bbBetalingsliste", Opens::Window, "fBetalinger"},
        {"bbDesignVentelister", Opens::Chooser, ""},
        {"bbDesignVentelisteStamkort", Opens::Chooser, ""},
        {"bbDesignVentelisterOversigt", Opens::Chooser, ""},
        {"bbHoldlister1", Opens::Chooser, ""},
        {"bbDesignKlasselister", Opens::Chooser, ""},
        {"bbDesignPersonlister", Opens::Chooser, ""},
        {"bbDesignPersonalelister", Opens::Chooser, ""},
        {"bbGruppelister1", Opens::Chooser, ""},
        {"bbSFOliste2", Opens::Chooser, ""},
        {"bbSFOliste1", Opens::Window, "frmUdskrivSFOListe"},
        {"bbBefordring1", Opens::Window, "frmUdskrivBefordring"},
        {"bbSkoleMaelk", Opens::Window, "frmMaelk"},
        {"bbDesignBefordringsetikette", Opens::Chooser, ""},
        {"bbDesignBefordringsliste", Opens::Chooser, ""},
        {"bbDesignPersonaleetiketter", Opens::Chooser, ""},
        {"bbHoldoversigt1", Opens::Chooser, ""},
        {"bbKlasseoversigt1", Opens::Chooser, ""},
        {"bbHoldoversigter1", Opens::Chooser, ""},
        {"bbDesignKlasseoversigter", Opens::Chooser, ""},
        {"bbCPRndringsrapport2", Opens::Chooser, ""},
        {"bbDesignKodebrev", Opens::Chooser, ""},
        {"bbDesignDagfravaer", Opens::Chooser, ""},
        {"bbGLFravrsrapporter", Opens::Window, "frmFravaersRapportGuide"},
        {"bbFravrsoversigtGL", Opens::Window, "frmFravarsKontrol"},
        {"bbDesignLektionsfravaer", Opens::Chooser, ""},
        {"bbWebFravaer", Opens::Browser, "https://"},
        {"bbWebTekstopgivelser", Opens::Browser, "https://"},
        {"bbWebSkolebestyrelsesvalg", Opens::Browser, "https://"},
        {"bbVersionsnyheder", Opens::Window, "FormSplashScreen"},
        {"bbVejledninger", Opens::Browser,
         "https://opdatering.vindrop.dk/download/zop/redir/"
         "vejledninger-zop-elevadministration.asp"},
        {"bbSupport", Opens::Browser, "https://opdatering.vindrop.dk/redir/zop_support.asp"},
        {"bbFjernstyring", Opens::Question,
         "Denne funktion kan kun benyttes efter aftale med en Vindrop-konsulent. \rVil du "
         "fortsætte?"},
        {"bbEmailVindrop", Opens::Mail, "mailto:hotline@vindrop.dk?subject="},
        {"bbFronter", Opens::SaveDialog, ""},
        {"bbNovaxSkole", Opens::SaveDialog, ""},
        {"bbEksportSkemaA", Opens::SaveDialog, ""},
        {"bb5SeptListeEksport", Opens::SaveDialog, ""},
        {"bbKvalitetsrapport", Opens::SaveDialog, ""},
        {"bbDSISund", Opens::Window, "FEksport_DSI_Sund"},
        {"bbDSITand", Opens::Window, "FEksport_DSI_Tand"},
        {"bbDSITK2", Opens::Window, "FEksport_DSI_TK2"},
        {"bbTM_Sund", Opens::Window, "FEksport_TM_Sund"},
        {"bbTM_Tand", Opens::Window, "FEksport_TM_Tand"},
        {"bbUVDataEksport", Opens::Window, "FEksport_UVData"},
        {"bbGrundkalendertilUVMindberetning", Opens::Window, "EfterskoleGrundkalenderForm"},
        {"bbEksportKvartalsrapport", Opens::Window, "frmEfterskoleSUElevStotteUdskrift"},
        {"bbUdskrivEfterskoleelevsttte", Opens::Window, "frmEfterskoleSUElevStotteUdskrift"},
        {"bbUdskrivElevlistefriekostskoler", Opens::Print, ""},
        {"bbDesignEfterskoleelevsttte", Opens::Chooser, ""},
        {"bbDesignElevlistefriekostskoler", Opens::Chooser, ""},
        {"bbDesignKursuskalender", Opens::Chooser, ""},
        {"bbCSVGeneric", Opens::Window, "frmEksportCSVGeneric"},
        {"bbFleksibelEksport", Opens::Window, "frmFleksibelExport"},
        {"bbDesignBrevElev", Opens::Chooser, ""},
        {"bbDesignBrevForaeldre", Opens::Chooser, ""},
        {"bbDesignEtiketElev", Opens::Chooser, ""},
        {"bbDesignEtiketForaeldre", Opens::Chooser, ""},
        {"bbSkolebestyrelsesvalg", Opens::Window, "frmSkolebestyrelsesvalg"},
        {"bbDesignValgliste", Opens::Chooser, ""},
        {"bbDesignGennemsynsliste", Opens::Chooser, ""},
        {"bbDesignKandidatliste", Opens::Chooser, ""},
        {"bbDesignStemmeseddel", Opens::Chooser, ""},
        {"bbDesignValgkort", Opens::Chooser, ""},
        {"bbDesignValgresultat", Opens::Chooser, ""},
        {"bbDesignAfgangsbevisBilag", Opens::Chooser, ""},
        {"bbDesignKarakterblad", Opens::Chooser, ""},
        {"bbDesignKaraktergennemsnit", Opens::Chooser, ""},
        {"bbiOversigtoverkaraktergivning", Opens::Window, "frmKarakterHoldKontrol"},
        {"bbProverOversigtoverkaraktergivning", Opens::Window, "frmKarakterHoldKontrol"},
        {"bbOpretProver", Opens::Window, "fProveOprettelsesGuide"},
        {"bbVisprveoversigt1", Opens::Window, "frmProeveOversigt"},
        {"bbKaraktergennemsnit", Opens::Window, "frmKarakterGennemsnit"},
        {"bbKaraktergennemsnitForvaltning", Opens::Window, "frmKarakterGennemsnitKommune"},
        {"bbKarakterFordeling", Opens::Window, "frmKarakterFordeling"},
        {"bbKarakterFordelingForvaltning", Opens::Window, "frmKarakterFordelingKommune"},
        {"bbDesignKarakterprotokol", Opens::Chooser, ""},
        {"bbDesignKarakterlister", Opens::Chooser, ""},
        {"bbDesignMoedelister", Opens::Chooser, ""},
        {"bbDesignProeveprotokol", Opens::Chooser, ""},
        {"bbDesignStandpunktsliste", Opens::Chooser, ""},
        {"bbDesignStandpunktsprotokol", Opens::Chooser, ""},
        {"bbDesignTerminsproeveprotokol", Opens::Chooser, ""},
        {"bbDesignUdtalelser", Opens::Chooser, ""},
        {"bbDesignTekstopgivelser", Opens::Chooser, ""},
        {"bbDesignProeveoversigt", Opens::Chooser, ""},
        {"bbDesignCensorbreve", Opens::Chooser, ""},
        {"bbDesignDeltageretiketter", Opens::Chooser, ""},
        {"bbKlassefordeling1", Opens::Chooser, ""},
        {"bbDesignProvefordeling", Opens::Chooser, ""},
        {"bbDesignProevetilmelding", Opens::Chooser, ""},
        {"bbDesignElevvisProeveoversigt", Opens::Chooser, ""},
        {"bbDesignGLVidnesbyrd", Opens::Chooser, ""},
        {"bbDesignGLStandpunktskarakterliste", Opens::Chooser, ""},
        {"bbDesignGLAfgangsbevis", Opens::Chooser, ""},
        {"bbDesignGLProevekarakterliste", Opens::Chooser, ""},
        {"bbDesignGLStandpunktsOgProeveprotokol", Opens::Chooser, ""},
        {"bbGLInerisaavikDesign", Opens::HiddenChooser, ""},
        {"bbAfslut", Opens::Closes, ""},
    };

    // The tree and the layouts name the same items; every item is wired or disabled.
    QSet<QString> inTree;
    // The target of a link is added beside the entry's own name, so a layout may refer to either
    // of them. Entries without a name are left out.
    for (const TMainMenuEntry &e : MainMenuTree())
        if (!e.Name.isEmpty())
            inTree << e.Name << e.Link;
    // The layout tables refer to items by text, so a misspelt name would go unnoticed by the
    // compiler. One name is accepted here although the tree does not hold it.
    for (const TKindLayoutRow &row : KindLayoutTable())
        for (const QString &name : row.Items)
            EXPECT_TRUE(inTree.contains(name) || name == "btnForvaltningPersonale")
                << name.toStdString();
    for (const TLayoutRule &rule : RightsAndFeaturesRules())
        for (const QString &name : rule.Items)
            EXPECT_TRUE(inTree.contains(name)) << name.toStdString();
    // Asked of the window directly, since item() would report the expected null as a failure.
    EXPECT_EQ(form->Item("bbOmZop"), nullptr);

    const QStringList wired = TMainForm::WiredItemNames();
    QStringList inCases;
    for (const auto &c : cases)
        inCases << c.item;
    // Compared as sets, so order does not matter. An item that gets a command without a row in the
    // table fails here, and so does a row whose item has lost its command.
    EXPECT_EQ(QSet<QString>(wired.begin(), wired.end()),
              QSet<QString>(inCases.begin(), inCases.end()));

    // A disabled item, by click or by its key, does nothing. An item of a hidden menu (the
    // exams menu of a main school) is hidden and so disabled too.
    for (const TMainMenuEntry &e : MainMenuTree()) {
        // Submenus and nameless entries have no command of their own to check.
        if (e.SubMenu || e.Name.isEmpty())
            continue;
        // The Latin-1 copy is a temporary that lives until the end of this statement, which is
        // long enough for the lookup by pointer.
        QAction *action = item(e.Name.toLatin1().constData());
        ASSERT_NE(action, nullptr);
        // Both conditions are needed for an enabled item: a command behind it and a visible place
        // in the menu. A wired item in a hidden menu is therefore expected to be disabled.
        EXPECT_EQ(action->isEnabled(), wired.contains(e.Name) && action->isVisible())
            << e.Name.toStdString();
        // Only items without a command are triggered in this pass. The two checks after the loop
        // then show that neither a window nor a message came of it.
        if (!wired.contains(e.Name))
            action->trigger();
    }
    EXPECT_EQ(modals.windowsShown(), 0);
    EXPECT_TRUE(dialogs.shown().empty());

    // The REST services that windows read when they open (the base calendars).
    tests::CprSmsServer services;
    // Set after the local server is created, so that the rows run with the school code of the demo
    // school.
    Bruger().Skole->Skolekode = 751001;
    int workDateAsked = 0;
    // Replaces the work-date question with a counter. It returns false and leaves the date
    // untouched, so the rows after it still run on 1 October 2026.
    form->AskWorkDate = [&](QWidget *, QDate &) {
        ++workDateAsked;
        return false;
    };
    tests::ScriptedSaveDialogs saveDialogs;
    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
    // Every window as it opens: captions instead of database names, and no label cut off.
    QStringList findings;
    // Each round queues the answer, triggers the item and checks what was recorded. The trace adds
    // the item's name to a failure, which would otherwise only point to a line shared by all rows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // The recorders keep counting through the whole loop, so the checks compare with the
        // numbers from before this row. The browser and mail recorder is emptied instead and
        // starts each row at zero.
        const int windowsBefore = modals.windowsShown();
        const size_t shownBefore = dialogs.shown().size();
        const qsizetype choosersBefore = printDialogs.shown().size();
        const size_t savesBefore = saveDialogs.requests().size();
        shellActions.clear();
        switch (c.opens) {
        case Opens::Window:
            // Runs while the window is open. Pending events are processed first so that the layout
            // has its final sizes before labels are measured, and the window is then rejected,
            // which lets trigger() return.
            modals.expect(c.what, [&findings](QDialog &d) {
                QCoreApplication::processEvents();
                for (const QString &f : tests::RawColumnCaptions(d) + tests::CutOffLabels(d))
                    findings << f;
                d.reject();
            });
            break;
        case Opens::Question:
            // Rows that give the text are yes/no questions and get No. The one without a text is
            // the sending of pictures, whose question is answered with Ok or Cancel. In both cases
            // the command must stop without doing its work.
            dialogs.expectQuestion(c.what, c.what.isEmpty() ? Answer::Cancel : Answer::No);
            break;
        case Opens::SaveDialog:
            saveDialogs.cancelNext();
            break;
        case Opens::Chooser:
            printDialogs.closeTemplateChooser();
            break;
        case Opens::PeriodThenChooser:
            // The period window is rejected, yet the check after the trigger still requires that
            // the template chooser was shown.
            modals.expect("frmVaelgPeriode", [](QDialog &d) { d.reject(); });
            printDialogs.closeTemplateChooser();
            break;
        case Opens::HiddenChooser:
            // No layout shows this item, so it is first seen to be disabled and then enabled by
            // hand. Without that the trigger would not reach its command.
            EXPECT_FALSE(item(c.item)->isEnabled());
            item(c.item)->setEnabled(true);
            printDialogs.closeTemplateChooser();
            break;
        case Opens::Print:
            printDialogs.cancelOptions();
            break;
        default:
            break;
        }
        // Returns only when the command is through, with its dialogs already answered by the
        // script, so the results can be read straight away.
        item(c.item)->trigger();
        switch (c.opens) {
        case Opens::Window:
            EXPECT_EQ(modals.windowsShown(), windowsBefore + 1);
            break;
        case Opens::Chooser:
        case Opens::PeriodThenChooser:
        case Opens::HiddenChooser:
        case Opens::Print:
            // Asserted rather than expected, because the next check takes the last element and the
            // list must not be empty for that. The recorded text starts with "options " for a
            // printout and with "chooser " for a design.
            ASSERT_GT(printDialogs.shown().size(), choosersBefore);
            EXPECT_TRUE(printDialogs.shown().last().startsWith(
                c.opens == Opens::Print ? "options " : "chooser "));
            break;
        case Opens::Question:
            ASSERT_EQ(dialogs.shown().size(), shownBefore + 1);
            // An answer is recorded, so the question was met by the scripted one and not merely
            // shown.
            EXPECT_TRUE(dialogs.shown().back().answer.has_value());
            break;
        case Opens::SaveDialog:
            EXPECT_EQ(saveDialogs.requests().size(), savesBefore + 1);
            break;
        case Opens::Browser:
        case Opens::Mail:
            // Exactly one address may be opened per item. The kind then tells a mail from a web
            // page, and the target is compared only by its start, so the table need not repeat
            // whole addresses.
            ASSERT_EQ(shellActions.calls().size(), 1u);
            EXPECT_EQ(shellActions.calls()[0].kind, c.opens == Opens::Mail
                                                        ? tests::RecordedShellActions::Kind::Mail
                                                        : tests::RecordedShellActions::Kind::Url);
            EXPECT_TRUE(shellActions.calls()[0].target.startsWith(c.what))
                << shellActions.calls()[0].target.toStdString();
            break;
        case Opens::WorkDate:
            EXPECT_EQ(workDateAsked, 1);
            break;
        case Opens::Closes:
            // The destructor calls ShutDown once more after this, so a shutdown must tolerate
            // being repeated.
            EXPECT_TRUE(form->ShutDownDone());
            break;
        }
        // Nothing but what the case names was shown.
        EXPECT_EQ(dialogs.shown().size(), shownBefore + (c.opens == Opens::Question ? 1 : 0))
            << (dialogs.shown().empty() ? std::string()
                                        : dialogs.shown().back().text.toStdString());
    }
    // Compared once after the loop, so a single run lists the faulty captions and labels of all
    // windows together instead of stopping at the first one.
    EXPECT_EQ(findings, QStringList()) << findings.join('\n').toStdString();
}

// Both labels are found by object name and clicked like a user would, so renaming one of them
// breaks the test and not only the layout.
TEST_F(MainCommands, TheStatusBarOpensTheWorkDateAndTheDebugLabelCopiesItsText)
{
    int asked = 0;
    form->AskWorkDate = [&](QWidget *, QDate &) {
        ++asked;
        return false;
    };
    QTest::mouseClick(form->findChild<QLabel *>("dxStatusBar1Panel2"), Qt::LeftButton);
    EXPECT_EQ(asked, 1);

    form->AddDebugLine("Relæ: 127.0.0.1:3050");
    auto *debug = form->findChild<QLabel *>("lblDebug");
    ASSERT_NE(debug, nullptr);
    dialogs.expectMessage("Debuginfo kopieret til klipbord", shell::MessageKind::Information);
    // The double click copies the whole label. The line added above is only its end, because the
    // label may already hold earlier lines, and so the clipboard is compared with the full text
    // and the line with the ending.
    QTest::mouseDClick(debug, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), debug->text());
    EXPECT_TRUE(debug->text().endsWith("Relæ: 127.0.0.1:3050"));
}

// Two users have the same stored key, so the test can tell a reset of the signed-in user 7 from
// one that empties the table.
TEST_F(MainCommands, RestoringTheWindowSettingsAsksFirstAndYesForgetsTheStoredLayouts)
{
    school.exec(
        "INSERT INTO TUSERSETTINGS (USERID, KEYNAME, KEYVALUE) VALUES (7, 'TFElever:cbVis', '1')");
    school.exec(
        "INSERT INTO TUSERSETTINGS (USERID, KEYNAME, KEYVALUE) VALUES (8, 'TFElever:cbVis', '1')");
    const QString question = "Vil du gendanne vinduernes oprindelige placeringer?";
    dialogs.expectQuestion(question, Answer::No);
    // Answering No must leave the row in place. This also proves that the row was there, so the
    // count of 0 after Yes is a real change.
    item("bbGendanVinduer")->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUSERSETTINGS WHERE USERID = 7"), 1);

    dialogs.expectQuestion(question, Answer::Yes);
    item("bbGendanVinduer")->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUSERSETTINGS WHERE USERID = 7"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUSERSETTINGS WHERE USERID = 8"), 1);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Bekræft");
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    // A reset that cannot run says so.
    dm.pFIBDatabase.disconnect();
    dialogs.expectQuestion(question, Answer::Yes);
    dialogs.expectError("Kunne ikke gendanne vinduesplaceringer");
    item("bbGendanVinduer")->trigger();
    // The database is attached again because the window is still alive and is shut down by the
    // destructor with this connection.
    school.attach(dm.pFIBDatabase);
}

// Copies the groups of 2026 to 2027 and compares the counts of groups and members with those of
// the current year. The command is tried with No, twice with Yes, and last with a school year that
// does not exist.
TEST_F(MainCommands, RollingTheGroupsForwardCopiesThemWithTheirMembersOnce)
{
    const QString nextYearGroups =
        "SELECT COUNT(*) FROM TGRUPPE G JOIN TSKOLEAR SA ON SA.ID = G.SKOLEARID "
        "WHERE SA.SKOLEID = 1 AND SA.SKOLEAR = 2027";
    const QString nextYearMembers =
        "SELECT COUNT(*) FROM TGRUPPEPERSONRELATION R JOIN TGRUPPE G ON G.ID = R.GRUPPEID "
        "JOIN TSKOLEAR SA ON SA.ID = G.SKOLEARID WHERE SA.SKOLEID = 1 AND SA.SKOLEAR = 2027";
    ASSERT_EQ(count(nextYearGroups), 0);
    // Other demo rows hold groups too: the next year gets what this year has.
    const int groups = count(QString(nextYearGroups).replace("2027", "2026"));
    // The replacement works on a copy of the query, so the text for 2027 stays as it is for the
    // later checks.
    const int members = count(QString(nextYearMembers).replace("2027", "2026"));
    // With no groups to copy, the comparisons below would hold even if the command did nothing.
    ASSERT_GE(groups, 2);
    const QString question = "Ønsker du at fremskrive alle dine grupper, inklusive "
                             "tilmeldinger,\r fra skoleåret 2026 til skoleåret 2027?";
    dialogs.expectQuestion(question, Answer::No);
    item("bbGrupper2")->trigger();
    EXPECT_EQ(count(nextYearGroups), 0);

    // The second round must end with the same numbers as the first: groups that have already been
    // carried over are not added again.
    for (int run = 0; run < 2; ++run) {
        dialogs.expectQuestion(question, Answer::Yes);
        dialogs.expectMessage("Dine grupper er nu fremskrevet til næste skoleår.",
                              shell::MessageKind::Information);
        item("bbGrupper2")->trigger();
        EXPECT_EQ(count(nextYearGroups), groups) << run;
        EXPECT_EQ(count(nextYearMembers), members) << run;
    }
    // The dialogs are recorded in order. The last one is the message of the second round, and
    // number 0 is the question that was answered with No.
    EXPECT_EQ(dialogs.shown().back().caption, "Fremskrivning gennemført");
    EXPECT_EQ(dialogs.shown()[0].caption, "Bekræft fremskrivning");
    // The comment on a membership is carried over with it, and not just the link between person
    // and group.
    EXPECT_EQ(value("SELECT R.KOMMENTAR FROM TGRUPPEPERSONRELATION R JOIN TGRUPPE G ON G.ID = "
                    "R.GRUPPEID JOIN TSKOLEAR SA ON SA.ID = G.SKOLEARID WHERE SA.SKOLEAR = 2027 "
                    "AND R.PERSONID = 1002")
                  .toString(),
              "Pianist");
    // The current year's groups are as they were.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TGRUPPE WHERE SKOLEARID = 102"), groups);

    // A school year that is gone gives the error of the database in its box.
    Bruger().SkoleaarId = 999999;
    dialogs.expectQuestion(question, Answer::Yes);
    item("bbGrupper2")->trigger();
    // Guards the call of back() on the next line, which is undefined on an empty list.
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Der opstod en fejl");
    EXPECT_EQ(dialogs.shown().back().kind, shell::MessageKind::Error);
}

// Pupils 2001 and 2002 have their transport fields emptied, while facts that have nothing to do
// with transport are kept. Route number 12 is checked after the No, which gives the later removal
// something to remove.
TEST_F(MainCommands, RemovingTheTransportEmptiesTheMunicipalitysPupilsForTheSchoolYear)
{
    const QString question = "Ønsker du at fjerne transport informationerne for ALLE elever i "
                             "Aarhus. Ændringer kan ikke fortrydes og kan tage op til "
                             "flere minutter! Ønsker du at fortsætte?";
    dialogs.expectQuestion(question, Answer::No);
    item("bbFjernbefordringforhelekommunen1")->trigger();
    EXPECT_EQ(
        value("SELECT BEFORDRING_HS_RUTENR FROM TELEVOPLYSNINGER WHERE ELEVID = 2001").toString(),
        "12");

    dialogs.expectQuestion(question, Answer::Yes);
    dialogs.expectMessage("Færdig", shell::MessageKind::Information);
    item("bbFjernbefordringforhelekommunen1")->trigger();
    // The window shown during the long run must be gone again by the time the command returns.
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(dialogs.shown().back().caption, "Fjernelse af transport informationerne");
    // Counts the pupils with any transport fact left. Distances, routes and the card date must be
    // null, while the codes must be 0; a null code is not counted either, because in SQL a
    // comparison with null is not true.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVOPLYSNINGER WHERE ELEVID IN (2001, 2002) AND "
                    "(BEFORDRING_HS_KM IS NOT NULL OR BEFORDRING_HS_RUTENR IS NOT NULL OR "
                    "BEFORDRING_SI_KM IS NOT NULL OR BEFORDRING_SI_RUTENR IS NOT NULL OR "
                    "BEFORDRING_HS_KODE <> 0 OR BEFORDRING_SI_KODE <> 0 OR "
                    "BEFORDRING_FARLIGSKOLEVEJ <> 0 OR BUSKORT_TILDELT_DATO IS NOT NULL)"),
              0);
    // This year's bus card goes; last year's stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUSKORT WHERE ID = 5201"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUSKORT WHERE ID = 5202"), 1);
    // Other facts of the pupils stay.
    EXPECT_EQ(value("SELECT UNI_LOGIN FROM TELEVOPLYSNINGER WHERE ELEVID = 2001").toString(),
              "emma1234");
}

// Shows that the removal is all or nothing. The bus cards are made impossible to delete, and
// afterwards both the pupil's route and the card must be as they were.
TEST_F(MainCommands, AFailingTransportRemovalChangesNothingAndHidesTheWaitWindow)
{
    // The procedure fails at the bus cards, after it emptied the first pupil's facts.
    school.exec("CREATE EXCEPTION E_TEST_BUSKORT 'Buskort låst'");
    // A trigger before the delete raises the exception inside the database, so the failure comes
    // in the middle of the procedure and not from the connection.
    school.exec("CREATE TRIGGER TEST_BUSKORT_BD FOR BUSKORT BEFORE DELETE AS BEGIN "
                "EXCEPTION E_TEST_BUSKORT; END");
    dialogs.expectQuestion("", Answer::Yes);
    item("bbFjernbefordringforhelekommunen1")->trigger();
    EXPECT_EQ(WaitWindow(), nullptr);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, shell::MessageKind::Error);
    // The route had already been emptied when the error came, so finding 12 here means that the
    // change was rolled back.
    EXPECT_EQ(
        value("SELECT BEFORDRING_HS_RUTENR FROM TELEVOPLYSNINGER WHERE ELEVID = 2001").toString(),
        "12");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUSKORT WHERE ID = 5201"), 1);
}

// The values of a ";"-separated line, quoted values unquoted.
QStringList splitDelimited(const QString &line)
{
    // Starts with one empty field, so an empty line gives one value, and a ";" at the end of a
    // line gives a last empty value.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes, two quotes in a row stand for one, and the index moves past the second.
        // The text "c/o ""Solgården""" thus opens with a quote, takes each pair as one character,
        // closes on the last quote and gives c/o "Solgården". A single quote only switches the
        // quoted state, in which a ";" belongs to the value.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            fields.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u';' && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

// Adds a running log service to the main window's fixture, since the pupil export reports the
// persons it has written. The service works in its own temporary folder, where the tests read back
// the records.
class DemografixTest : public MainCommands
{
protected:
    DemografixTest()
    {
        local::LogServiceSettings s;
        // Port 0 lets the system pick a free port, so the address is taken from the service after
        // it has started.
        s.port = 0;
        s.folder = dir.file("log");
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        logs = std::make_unique<local::LogService>(s);
        logs->start();
        // The service presents its own certificate, so the client is told to trust it before the
        // first post.
        settings.registry()->setValue("TRUSTEDCAFILE", s.certificateFile);
        RESTParams() = {logs->host(), "", "anne", "hemmelig-kode"};
        UserContext()->SetActorId(7);
        UserContext()->SetUserName("anne");
        ApplicationContext()->SetAppName("ZopClient");
    }
    // The posts are sent in the background, so they are awaited before the service goes away. The
    // connection data are cleared afterwards so that later tests do not post to a server that has
    // stopped.
    ~DemografixTest() override
    {
        EXPECT_TRUE(WaitForLogPosts(std::chrono::seconds(60)));
        RESTParams() = {};
    }
    // Waits for outstanding posts and then reads the service's log, one JSON object per line.
    // Empty lines are skipped, and a file that cannot be opened gives an empty list, which the
    // test of the cancelled export relies on.
    QList<QJsonObject> exportRecords()
    {
        EXPECT_TRUE(WaitForLogPosts(std::chrono::seconds(60)));
        QList<QJsonObject> records;
        QFile in(logs->fileOf("/api/ZopLog/Paragraf19Log"));
        if (in.open(QIODevice::ReadOnly))
            for (const QByteArray &line : in.readAll().split('\n'))
                if (!line.isEmpty())
                    records << QJsonDocument::fromJson(line).object();
        return records;
    }

    tests::TempDir dir;
    std::unique_ptr<local::LogService> logs;
};

// Follows one export from the question to the file, the statistics row and the log record. The
// file is parsed back into fields, so the quoting is checked by its effect as well as by its exact
// text.
TEST_F(DemografixTest, TheExtractWritesTheMunicipalitysPupilsAndLogsTheirNumbers)
{
    // An address that holds the separator and quotes.
    school.exec("UPDATE TPERSON SET ADRESSE1 = 'Toften 3; 1. sal', ADRESSE2 = 'c/o \"Solgården\"' "
                "WHERE ID = 2002");
    const QString file = dir.file("751001.csv");
    tests::ScriptedSaveDialogs saveDialogs;
    // Queued before the trigger, and the chosen path is the one that must appear in the closing
    // message.
    saveDialogs.choose(file, 1);
    dialogs.expectQuestion("Denne eksport kan tage flere minutter. Ønsker du at fortsætte?",
                           Answer::Yes);
    dialogs.expectMessage("Exporten er gennemført. Filen er placeret på: " + file,
                          shell::MessageKind::Information);
    item("bbDemografix")->trigger();
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].fileName, "751001.csv");
    EXPECT_EQ(saveDialogs.requests()[0].defaultExt, "csv");
    EXPECT_TRUE(saveDialogs.requests()[0].overwritePrompt);
    EXPECT_EQ(dialogs.shown().back().caption, "Eksportstatus");
    EXPECT_EQ(dialogs.shown()[0].caption, "Eksport status");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZOP_STATS_LOG WHERE TITLE = 'Demografix-udtræk'"), 1);

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The file is read as Latin-1, in which "å" and "ø" take one byte each; reading it as UTF-8
    // would spoil the address compared below. The line break is the two-character one, and the
    // empty piece after the last is dropped.
    const QStringList lines = QString::fromLatin1(in.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "SKOLEAAR;KOMMUNEKODE;SKOLEKOMMUNEKODE;SEP5_KOMMUNEKODE;SKOLEKODE;"
                        "SKOLEDISTRIKT;KLASSETRIN;KLASSESPOR;KLASSEBETEGNELSE;ELEVKLASSETRIN;"
                        "FOEDSELSDATO;CPRNR;ADRESSE1;ADRESSE2;POSTNR;KLASSETYPE;KOEN;"
                        "NAESTE_SKOLEAR_SKOLEKODE");
    QMap<QString, QStringList> byCpr;
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = splitDelimited(line);
        // The header has 18 names, and each line must give as many values. An unquoted ";" in an
        // address would make 19 and shift the columns after it.
        ASSERT_EQ(fields.size(), 18) << line.toStdString();
        // Column 11 is CPRNR, counted from 0, and serves as the key, so the checks do not depend
        // on the order of the lines.
        byCpr.insert(fields[11], fields);
    }
    // Emma in 7.B, who goes to the other school of the municipality next year.
    ASSERT_TRUE(byCpr.contains("1403134038"));
    // This value and the class type are read from the demo data instead of being written out, so
    // the expected row follows the database.
    const QString sep5 = value("SELECT KOMKOD_SEP_5 FROM TPERSON WHERE ID = 2001").toString();
    const QString type = value("SELECT KLASSETYPEID FROM THOLD WHERE ID = 103").toString();
    EXPECT_EQ(byCpr["1403134038"], (QStringList{"2026", "801", "751", sep5, "751001", "1", "7", "B",
                                                "7.B", "7", "14-03-2013", "1403134038",
                                                "Fjordvej 12", "", "8830", type, "1", "751002"}));
    // An address holding the separator or quotes is quoted and keeps its row.
    ASSERT_TRUE(byCpr.contains("0206174021"));
    EXPECT_EQ(byCpr["0206174021"][12], "Toften 3; 1. sal");
    EXPECT_EQ(byCpr["0206174021"][13], "c/o \"Solgården\"");
    // Looks at the raw line, because the parsed fields would not show how they were quoted. The
    // neighbouring number and postal code tie the match to this pupil and to the right columns.
    EXPECT_TRUE(lines.join("\n").contains(
        ";0206174021;\"Toften 3; 1. sal\";\"c/o \"\"Solgården\"\"\";8830;"));
    // The last column is the school of the next year, which stays empty for this pupil.
    EXPECT_EQ(byCpr["0206174021"].last(), "");
    // Pupils of another municipality are not in it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SP_SKOLEVALG_KOMMENDESKOLEAR_EX(751, DATE '2026-10-01')"),
              lines.size() - 1);

    // The whole export makes one log record, whatever the number of pupils.
    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    // Only the part before "æ" is searched for, so the check does not depend on how that letter is
    // written in the JSON.
    EXPECT_NE(QJsonDocument(records[0]).toJson().indexOf("Demografix-udtr"), -1);
    QStringList persons;
    for (const QJsonValue &v : records[0].value("_persons").toArray())
        persons << v.toString();
    QStringList cprs = byCpr.keys();
    // Both lists are sorted before they are compared: the log must name exactly the persons in the
    // file, in whatever order.
    persons.sort();
    cprs.sort();
    EXPECT_EQ(persons, cprs);
}

// Two ways to end without a file: the user cancels the save dialog, which gives no message, and
// the chosen path cannot be written, which gives one error naming the file. Neither may leave a
// log record.
TEST_F(DemografixTest, ACancelledDialogWritesNothingAndAFileThatCannotBeWrittenIsReported)
{
    tests::ScriptedSaveDialogs saveDialogs;
    saveDialogs.cancelNext();
    dialogs.expectQuestion("", Answer::Yes);
    item("bbDemografix")->trigger();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    // The folder in this path is never created, so opening the file for writing fails.
    const QString file = dir.file("mangler/751001.csv");
    saveDialogs.choose(file, 1);
    dialogs.expectQuestion("", Answer::Yes);
    item("bbDemografix")->trigger();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith("Filen " + file + " kunne ikke skrives"))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(exportRecords().isEmpty());
}

// Cancel must send nothing, and Ok sends two posts, one after the other, to the address of the
// school.
TEST_F(MainCommands, SendingThePicturesPostsTwoFormsAndReportsARefusal)
{
    tests::CprSmsServer server;
    // The server's school.
    Bruger().Skole->Skolekode = 280;
    const QString question =
        "Vil du sende alle elev- og personalebilleder til SkoleIntra?\r\rBemærk, det kan tage op "
        "til 24 timer før billederne er synlige i SkoleIntra.\r\rVær opmærksom på at du skal "
        "opdatere billederne fra central server i Skoleintra.";
    dialogs.expectQuestion(question, Answer::Cancel);
    item("bbSendelevbilledertilskoleintra")->trigger();
    EXPECT_TRUE(server.received().isEmpty());

    dialogs.expectQuestion(question, Answer::Ok);
    item("bbSendelevbilledertilskoleintra")->trigger();
    const QList<local::CprSmsRequest> posts = server.received();
    // Asserted because the two bodies are read by index below.
    ASSERT_EQ(posts.size(), 2);
    for (const auto &post : posts) {
        EXPECT_EQ(post.method, "POST");
        EXPECT_TRUE(post.path.startsWith("/REST/280/PersonBilledeEksport"))
            << post.path.toStdString();
        EXPECT_EQ(post.status, 200);
    }
    // The bodies differ only in "laerere=1", which goes with the first post and not with the
    // second.
    EXPECT_EQ(posts[0].body, "skolekode=280&laerere=1");
    EXPECT_EQ(posts[1].body, "skolekode=280");
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    // One row, although the item was used twice: the cancelled attempt is not counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZOP_STATS_LOG WHERE TITLE = 'Send elev- og "
                    "personalebilleder til SkoleIntra'"),
              1);
    Bruger().Skole->Skolekode = 751001;
}

TEST_F(MainCommands, ARefusedPictureExportIsReportedInDanish)
{
    tests::CprSmsServer server(true);
    // The server now expects another password than the one the client uses, so the first post is
    // refused.
    server.signInWith("forkert-kode");
    Bruger().Skole->Skolekode = 280;
    dialogs.expectQuestion("", Answer::Ok);
    item("bbSendelevbilledertilskoleintra")->trigger();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(
        dialogs.messageTexts()[0].startsWith("Billederne kunne ikke sendes til Aula og SkoleIntra"))
        << dialogs.messageTexts()[0].toStdString();
    // The refusal stops the second post.
    EXPECT_EQ(server.received().size(), 1);
    Bruger().Skole->Skolekode = 751001;
}

// Runs the help commands twice, first with openings that succeed and then with openings that fail,
// and compares the recorded addresses and the messages.
TEST_F(MainCommands, TheHelpItemsOpenTheirAddressesAndReportWhatCannotStart)
{
    settings.registry()->setValue("Endpoints/RemoteSupportPage", "https://fjern.example/z.asp");
    settings.registry()->setValue("Endpoints/UpdateSite", "https://opd.example");
    Bruger().Skole->Skolenavn = "Skolen ved Søen";
    Bruger().Skole->KommuneNavn = "Aarhus Kommune";
    // This ownership value makes the school a private one, which is why the guides below are those
    // for private schools.
    Bruger().Skole->Ejerforhold = 5;
    using Kind = tests::RecordedShellActions::Kind;

    dialogs.expectQuestion("", Answer::Yes);
    item("bbFjernstyring")->trigger();
    item("bbVejledninger")->trigger();
    item("bbEmailVindrop")->trigger();
    const std::vector<tests::RecordedShellActions::Call> expected = {
        {Kind::Url, "https://fjern.example/z.asp?CustomerName=Skolen%20ved%20Søen,%20Aarhus"
                    "&Question=Hjælpeforespørgsel%20fra%20Zop"},
        {Kind::Url, "https://opd.example/download/zop/redir/frie-grundskoler.asp"},
        {Kind::Mail, "mailto:hotline@vindrop.dk?subject=Hj%C3%A6lp%20til%20Vindrop%20Zop"},
    };
    // Compares the whole list, so a wrong order or an extra call fails as well as a wrong address.
    EXPECT_EQ(shellActions.calls(), expected);
    EXPECT_EQ(dialogs.shown()[0].caption, "Bekræft aktivering af fjernstyring");
    EXPECT_EQ(item("bbSupport")->text(), "Support på www.vindrop.dk...");

    // From here on the recorder reports each opening as failed. The three commands word their
    // messages differently, so the texts are compared one by one.
    shellActions.setResult(false);
    item("bbVejledninger")->trigger();
    item("bbSupport")->trigger();
    item("bbEmailVindrop")->trigger();
    const QStringList failures = dialogs.messageTexts();
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].startsWith("Problemer ved åbning af browser-vindue: "));
    EXPECT_TRUE(failures[1].startsWith("Problemer ved åbning af browser: "));
    EXPECT_TRUE(failures[2].startsWith("Problemer ved åbning af email-vindue: "));
    // The fixture's destructor does not reset this field, so the test does it for the tests that
    // follow.
    Bruger().Skole->Ejerforhold = 0;
}

// The address is read from the open window, because the window no longer exists when trigger()
// returns.
TEST_F(MainCommands, TheVersionNewsShowTheNewsPageOfTheKindOfSchool)
{
    settings.registry()->setValue("Endpoints/UpdateSite", "https://opd.example");
    QString url;
    modals.expect("FormSplashScreen", [&url](QDialog &d) {
        // The cast is unchecked and relies on the expected window name, which belongs to a class
        // derived from TfrmHTMLMessage.
        url = static_cast<TfrmHTMLMessage &>(d).URL;
        EXPECT_EQ(d.windowTitle(), "Velkommen");
        auto *box = d.findChild<QWidget *>("cbVisVedStart");
        // In a lambda, a failed ASSERT leaves only the lambda, and the test itself goes on after
        // it.
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isEnabled());
        tests::clickButton(d, "btnFortsaet");
    });
    item("bbVersionsnyheder")->trigger();
    EXPECT_EQ(url, "https://opd.example/download/zop/skole/zop_verinfo.asp");
}

// For each design command, the sample names offered to the designer must include those the
// printout is known to fill. Only the listed names are looked for, so further names may be added
// freely.
TEST_F(MainCommands, TheDesignsNameTheSamplesOfTheirPrintouts)
{
    const struct
    {
        const char *item;
        QStringList names;
    } cases[] = {
        {"bbDesignPersonalelister", {"Sidehoved.Overskrift", "Arbejdsdato"}},
        {"bbDesignBeskeder", {"Besked.Emne", "Besked.Indhold"}},
        {"bbDesignKodebrev", {"Brugernavn", "Adgangskode"}},
        {"bbDesignDagfravaer", {"Sidehoved.KlasselærerInitialer", "Elevnummer", "D31", "E31"}},
        {"bbDesignLektionsfravaer", {"Sidehoved.Klassebetegnelse", "Lektion.8"}},
        {"bbDesignTekstopgivelser",
         {"Attention", "Prøvebeskrivelse", "Censor2.Navn", "Lærer.Navn", "AntalNormalsider"}},
        {"bbDesignProeveoversigt",
         {"Udskrift.Typeoverskrift", "Skole.Navn", "AntalEgenComputer", "Lærer2.Navn"}},
        {"bbDesignCensorbreve", {"Censor.Modtager.Navn", "Censor.Anden.Email", "Prøveart"}},
        {"bbDesignDeltageretiketter", {"Elev.CPRnr", "UNI.LOGIN_IS_FIXED", "Prøvebeskrivelse"}},
        {"bbKlassefordeling1", {"Variabel0", "Person.Variabel24", "Sidehoved.Skabelonbetegnelse"}},
        {"bbDesignProvefordeling", {"Variabel24", "Person.Variabel0"}},
        {"bbDesignProevetilmelding",
         {"Computer.DanskSprog", "Tilmeldt.FS10 mundtlig.dato2 sluttid", "Holdnavn"}},
        {"bbDesignElevvisProeveoversigt", {"Klassenavn", "Censor2.Beskikket", "PROVETYPE"}},
        {"bbDesignSoskendePerHusstand",
         {"Skole.ArbejdsDato", "Person.Søskendenummer", "Person.HarBetaler"}},
    };
    // A template common to all schools for each of the printouts.
    int id = 9600;
    // The number is raised before it is used, so the three templates get 9601 to 9603.
    for (const int udskrift : {54, 81, 133})
        shared.exec(QStringLiteral("INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, NAVN, "
                                   "SKABELON_FIL) VALUES (%1, 1, %2, 'Fælles', '')")
                        .arg(++id)
                        .arg(udskrift));
    for (const auto &c : cases) {
        // Made anew for each row, so no queued answer or recorded dialog carries over from the
        // design before it.
        tests::RecordingEngines engines;
        tests::ScriptedPrintDialogs printDialogs;
        QStringList names;
        printDialogs.chooseTemplate();
        // Stands in for the designer and only collects the names it is handed. The list is filled
        // while trigger() runs and is complete when it returns.
        printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
            for (const report::DefinedName &name : request.names)
                names << name.name;
        });
        item(c.item)->trigger();
        for (const QString &name : c.names)
            EXPECT_TRUE(names.contains(name)) << c.item << " " << name.toStdString();
        EXPECT_TRUE(dialogs.messageTexts().isEmpty())
            << dialogs.messageTexts().join(" ").toStdString();
    }
}

// The same item gives the wizard or a warning, depending on whether the school year has exam
// orders.
TEST_F(MainCommands, CreatingExamsNeedsTheSchoolYearsExamOrders)
{
    // The demo year has exam orders: the wizard opens.
    modals.expect("fProveOprettelsesGuide", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Opret Prøver");
        d.reject();
    });
    item("bbOpretProver")->trigger();
    EXPECT_EQ(modals.windowsShown(), 1);

    // A year without them gives the warning and no wizard.
    Bruger().Skoleaar = 2031;
    dialogs.expectMessage("Det er pt. ikke muligt at oprette prøver for dette skoleår.",
                          shell::MessageKind::Warning);
    item("bbOpretProver")->trigger();
    // The count is still 1 from the first part, so the wizard did not open a second time.
    EXPECT_EQ(modals.windowsShown(), 1);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Prøveoprettelse");
}

} // namespace
