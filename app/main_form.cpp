/*
 * Runs the main window: menu, button panels and status bar, the start-up from sign-in to an open
 * school, the timers and the shut-down. The first show queues FormShow, which runs runStartup
 * once; a start-up that fails goes through end to ShutDown. Menu clicks find their handlers in one
 * table, while menuState holds what is visible, enabled and captioned until applyMenuState carries
 * it to the actions. User, school and work date live in Bruger() and the connections in DM(), so
 * ApplyLayout follows a change of school or date. ShutDown does its work once.
 */
#include "app/main_form.h"

#include "absence/fravaers_kontrol.h"
#include "absence/fravaers_rapport_guide.h"
#include "absence/fremmoede_protokol.h"
#include "app/login_dialog.h"
#include "app/main_commands.h"
#include "app/main_menu.h"
#include "app/school_chooser.h"
#include "app/splash_screen.h"
#include "app/startup_glue.h"
#include "app/update_check.h"
#include "app/web_access_token.h"
#include "classes/aula_teams_window.h"
#include "classes/class_window.h"
#include "classes/groups_window.h"
#include "classes/measures_chooser.h"
#include "classes/municipal_rollforward.h"
#include "classes/rollforward_wizard.h"
#include "classes/team_window.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/dm/dm_settings.h"
#include "core/dm/form_settings.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/log/log_repository.h"
#include "core/net/authentication.h"
#include "core/net/country_settings.h"
#include "core/net/endpoints.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/pictures/billede_service.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"
#include "economy/core/budget_window.h"
#include "economy/core/indstillinger_window.h"
#include "economy/core/kladde_window.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/kontoposter_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/periodisering_window.h"
#include "economy/core/saldobalance_window.h"
#include "economy/core/vaelg_dialoger.h"
#include "economy/customers/abonnements_modul.h"
#include "economy/customers/kreditor_oversigt_window.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/samlede_saldi_window.h"
#include "economy/customers/udbetaling.h"
#include "economy/payroll/fravaer_window.h"
#include "economy/payroll/loensatser_window.h"
#include "economy/payroll/lommepenge_window.h"
#include "economy/payroll/personale_oversigt.h"
#include "economy/printouts/uvo_udskrift_commands.h"
#include "enrolment/election/election_window.h"
#include "enrolment/grundkalender_form.h"
#include "enrolment/indskrivning_udskrift.h"
#include "enrolment/maelk_form.h"
#include "enrolment/sfo_admin.h"
#include "enrolment/sfo_liste.h"
#include "enrolment/skole_indskrivning_form.h"
#include "enrolment/udskriv_5_sep_born.h"
#include "enrolment/udskriv_befordring.h"
#include "enrolment/venteliste_form.h"
#include "enrolment/venteliste_oversigt.h"
#include "exams/elevvis_proeveoversigt.h"
#include "exams/proeve_oversigt.h"
#include "exams/proevebevis_windows.h"
#include "exams/prove_oprettelses_guide.h"
#include "exams/udskrifter_prove.h"
#include "exports/authority_exports.h"
#include "exports/boarding/boarding_printouts.h"
#include "exports/boarding/course_calendar.h"
#include "exports/boarding/reporting.h"
#include "exports/contacts/unic_kontakt_form.h"
#include "exports/feedback/ovrelo_form.h"
#include "exports/file_export.h"
#include "exports/flexible_export.h"
#include "exports/municipal/pupil_count_changes_window.h"
#include "exports/novax_export.h"
#include "exports/quality_report.h"
#include "exports/reporting/indberetning_form.h"
#include "exports/school_export.h"
#include "grades/afgangsbevis_arkivering.h"
#include "grades/gl_inerisaavik_dialog.h"
#include "grades/gl_karakter_udskrifter.h"
#include "grades/gl_standpunktsprotokol.h"
#include "grades/karakter.h"
#include "grades/karakter_fordeling.h"
#include "grades/karakter_gennemsnit.h"
#include "grades/karakter_udskrifter.h"
#include "printing/code_letter.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/letters/udskrift_post.h"
#include "printing/library/dagslister.h"
#include "printing/library/fordeling_skoler.h"
#include "printing/library/kommunestatistik.h"
#include "printing/library/oversigter.h"
#include "printing/library/stamkort.h"
#include "printing/library/udskrift_klasserkvotienter.h"
#include "printing/library/udskrift_tiltag.h"
#include "printing/library/udskriv_aendringsrapport.h"
#include "printing/variables/global_preferences.h"
#include "pupils/betalinger.h"
#include "pupils/pupil_window.h"
#include "pupils/siblings_window.h"
#include "shell/cpr/tpr_abonnementer_window.h"
#include "shell/dialog_service.h"
#include "shell/forms/base_form.h"
#include "shell/messages/besked_print.h"
#include "shell/messages/besked_system.h"
#include "shell/messages/besked_window.h"
#include "shell/modal_runner.h"
#include "shell/preferences/preferences_window.h"
#include "shell/save_dialog.h"
#include "shell/school_select_dialog.h"
#include "shell/shell_actions.h"
#include "shell/users/user_admin_window.h"
#include "shell/wait_window.h"
#include "shell/workdate/work_date_dialog.h"
#include "staff/staff_window.h"
#include "util/guid.h"
#include "util/registry.h"

#include <chrono>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Turns a colour number with red in the low byte into the #rrggbb text that style sheets read:
// 0x7158B3 gives red B3, green 58 and blue 71, so #b35871. Bits above the low 24 are masked away.
QString colourName(quint32 tcolor)
{
    // TColor is blue-green-red.
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF)).name();
}

} // namespace

// The items with a target, each with the handler its click runs; every other item stays disabled
// until the part that builds its window, printout or export adds its line here.
const QList<TMainForm::TWiredItem> &TMainForm::wiredItems()
{
    // Built on the first call and shared from then on. Each name must match an entry of the menu
    // tree exactly, because buildMenus looks the action up by it and connects to what it finds.
    // The template forms, such as RunLibraryEntry<&PrintFordelingAlleElever>, give a free function
    // the shape of a member function without parameters, so that it fits the same table as the
    // window's own handlers. Two names may share one handler, as the two overviews of grade giving
    // do.
    static const QList<TWiredItem> wired = {
        {"bbIndstillinger", &TMainForm::bbIndstillingerClick},
        {"bbArbejdsdato", &TMainForm::ShowWorkDateDialog},
        {"bbVaelgSkole", &TMainForm::bbVaelgSkoleClick},
        {"bbBrugere", &TMainForm::bbBrugereClick},
        {"bbGendanVinduer", &TMainForm::bbGendanVinduerClick},
        {"bbAfslut", &TMainForm::bbAfslutClick},
        {"bbGrundkalender", &TMainForm::bbGrundkalenderClick},
        {"bbImporterfratilbagemeldingdk", &TMainForm::bbImporterfratilbagemeldingdkClick},
        {"bbImporterkontaktoplysningerfraSkoleIntra",
         &TMainForm::bbImporterkontaktoplysningerfraSkoleIntraClick},
        {"bbIndberetninger", &TMainForm::bbIndberetningerClick},
        {"bbSkoleEtablering", &TMainForm::bbSkoleEtableringClick},
        {"bbDesignIndskrivningslister", &TMainForm::bbDesignIndskrivningslisterClick},
        {"bbDesignEtiketterIndskrivning", &TMainForm::bbDesignEtiketterIndskrivningClick},
        {"bbCPRabonnementer", &TMainForm::bbCPRabonnementerClick},
        {"bbSkoleGrupper", &TMainForm::bbSkoleGrupperClick},
        {"bbTeams", &TMainForm::bbTeamsClick},
        {"bbFjernbefordringforhelekommunen1", &TMainForm::bbFjernbefordringforhelekommunen1Click},
        {"bbGrupper2", &TMainForm::bbGrupper2Click},
        {"bbFremskrivSkoleaar", &TMainForm::Fremskrivskoler1Click},
        {"bbFremskrivTiltagDansksom2sprog", &TMainForm::bbFremskrivTiltagDansksom2sprogClick},
        {"bbFremskrivTiltagModtageklasse", &TMainForm::bbFremskrivTiltagModtageklasseClick},
        {"bbFremskrivTiltagSpecialundervisning",
         &TMainForm::bbFremskrivTiltagSpecialundervisningClick},
        {"bbDemografix", &TMainForm::bbDemografixClick},
        {"bbDantekBibliomatik", &TMainForm::bbDantekBibliomatikClick},
        {"bbSendelevbilledertilskoleintra", &TMainForm::bbSendelevbilledertilskoleintraClick},
        {"bbKlassekvotienter", &TMainForm::PrintKlassekvotienter},
        {"bbCPRndringsrapport", &TMainForm::bbCPRndringsrapportClick},
        {"bbElevtalAendring", &TMainForm::bbElevtalAendringClick},
        {"bbDesignKlassekvotienter", &TMainForm::bbDesignKlassekvotienterClick},
        {"bbUdskrivFordelAlle", &TMainForm::RunLibraryEntry<&PrintFordelingAlleElever>},
        {"bbUdskrivFordelEgneSkoler", &TMainForm::RunLibraryEntry<&PrintEleverIEgneSkoler>},
        {"bbUdskrivEleveriEgneskolerdetaljeret", &TMainForm::PrintEleverIEgneSkolerDetaljeretClick},
        {"bbUdskrivEleveriEgneskolermodersmlforskelligfradansk",
         &TMainForm::RunLibraryEntry<&PrintEleverIEgneSkolerModersmaal>},
        {"bbUdskrivFordelPrivat", &TMainForm::RunLibraryEntry<&PrintEleverIPrivatskole>},
        {"bbUdskrivFordelEleverPrDistrikt", &TMainForm::RunLibraryEntry<&PrintEleverPrDistrikt>},
        {"bbUdskrivEleverPrLarer", &TMainForm::RunLibraryEntry<&PrintEleverPrLaerer>},
        {"bbAargangeFordeltPaaDistrikt",
         &TMainForm::RunLibraryEntry<&PrintAargangeFordeltPaaDistrikt>},
        {"bbDesignFordelAlle", &TMainForm::RunLibraryEntry<&DesignFordelingAlleElever>},
        {"bbDesignEleverIEgneSkoler", &TMainForm::RunLibraryEntry<&DesignEleverIEgneSkoler>},
        {"bbDesignEleveIiEgneSkolerDetaljeret",
         &TMainForm::RunLibraryEntry<&DesignEleverIEgneSkolerDetaljeret>},
        {"bbDesignEleveriEgneskolermodersmlforskelligfradansk",
         &TMainForm::RunLibraryEntry<&DesignEleverIEgneSkolerModersmaal>},
        {"bbDesignEleverIPrivatskole", &TMainForm::RunLibraryEntry<&DesignEleverIPrivatskole>},
        {"bbDesignEleverPrDistrikt", &TMainForm::RunLibraryEntry<&DesignEleverPrDistrikt>},
        {"bbDesignEleverPrLarer", &TMainForm::RunLibraryEntry<&DesignEleverPrLaerer>},
        {"bbDesignAargangefordeltpaadistrikt",
         &TMainForm::RunLibraryEntry<&DesignAargangeFordeltPaaDistrikt>},
        {"bbTiltagDanskDetaljeret", &TMainForm::PrintTiltagDetailsOf<1>},
        {"bbTiltagModtageklasseDetaljeret", &TMainForm::PrintTiltagDetailsOf<2>},
        {"bbTiltagSpecialDetaljeret", &TMainForm::PrintTiltagDetailsOf<3>},
        {"bbDesignTiltagDetaljeret", &TMainForm::RunLibraryEntry<&DesignTiltagDetaljeret>},
        {"bbTiltagDanskSummeret", &TMainForm::RunLibraryEntryFor<&PrintTiltagSummeret, 76>},
        {"bbTiltagModtageklasseSummeret", &TMainForm::RunLibraryEntryFor<&PrintTiltagSummeret, 77>},
        {"bbTiltagSpecialSummeret", &TMainForm::RunLibraryEntryFor<&PrintTiltagSummeret, 78>},
        {"bbDesignTiltagSummeretDansk", &TMainForm::RunLibraryEntryFor<&DesignTiltagSummeret, 76>},
        {"bbDesignTiltagSummeretModtageklasse",
         &TMainForm::RunLibraryEntryFor<&DesignTiltagSummeret, 77>},
        {"bbDesignTiltagSummeretSpecial",
         &TMainForm::RunLibraryEntryFor<&DesignTiltagSummeret, 78>},
        {"bb5Septemberboern1", &TMainForm::RunLibraryEntry<&Print5SeptemberElever>},
        {"bbDesign5September", &TMainForm::RunLibraryEntry<&Design5SeptemberElever>},
        {"bbDesignSkemaB", &TMainForm::RunLibraryEntry<&DesignSkemaB>},
        {"bbDesignSkemaC", &TMainForm::RunLibraryEntry<&DesignSkemaC>},
        {"bbDesignProevebevis", &TMainForm::bbDesignProevebevisClick},
        {"bbAfgangsbevisarkivering", &TMainForm::bbAfgangsbevisarkiveringClick},
        {"bbDesignBeskeder", &TMainForm::bbDesignBeskederClick},
        {"bbDesignStamkort", &TMainForm::bbDesignStamkortClick},
        {"bbUdskrivAfgaaendeElever", &TMainForm::bbUdskrivAfgaaendeEleverClick},
        {"bbUdskrivTilgaaendeElever", &TMainForm::bbUdskrivTilgaaendeEleverClick},
        {"bbDesignAfgaaendeElever", &TMainForm::bbDesignAfgaaendeEleverClick},
        {"bbDesignTilgaaendeElever", &TMainForm::bbDesignTilgaaendeEleverClick},
        {"bbDesignMaelkKlassevis", &TMainForm::bbDesignMaelkKlassevisClick},
        {"bbDesignMaelkOversigt", &TMainForm::bbDesignMaelkOversigtClick},
        {"bbDesignSoeskendelister", &TMainForm::bbDesignSoeskendelisterClick},
        {"bbSoskendePerHusstand", &TMainForm::RunLibraryEntry<&ShowSoskendePerHusstand>},
        {"bbDesignSoskendePerHusstand", &TMainForm::RunLibraryEntry<&DesignSoskendePerHusstand>},
        {"bbBetalingsliste", &TMainForm::RunLibraryEntry<&ShowBetalinger>},
        {"bbDesignVentelister", &TMainForm::bbDesignVentelisterClick},
        {"bbDesignVentelisteStamkort", &TMainForm::bbDesignVentelisteStamkortClick},
        {"bbDesignVentelisterOversigt", &TMainForm::bbDesignVentelisterOversigtClick},
        {"bbHoldlister1", &TMainForm::bbHoldlister1Click},
        {"bbDesignKlasselister", &TMainForm::bbDesignKlasselisterClick},
        {"bbDesignPersonlister", &TMainForm::bbDesignPersonlisterClick},
        {"bbDesignPersonalelister", &TMainForm::bbDesignPersonalelisterClick},
        {"bbGruppelister1", &TMainForm::bbGruppelister1Click},
        {"bbKlassefordeling1", &TMainForm::bbKlassefordeling1Click},
        {"bbDesignProvefordeling", &TMainForm::bbDesignProvefordelingClick},
        {"bbSFOliste2", &TMainForm::bbSFOliste2Click},
        {"bbSFOliste1", &TMainForm::bbSFOliste1Click},
        {"bbBefordring1", &TMainForm::bbBefordring1Click},
        {"bbSkoleMaelk", &TMainForm::bbSkoleMaelkClick},
        {"bbDesignBefordringsetikette", &TMainForm::bbDesignBefordringsetiketteClick},
        {"bbDesignBefordringsliste", &TMainForm::bbDesignBefordringslisteClick},
        {"bbSkolefritidsordning", &TMainForm::bbSkolefritidsordningClick},
        {"bbDesignPersonaleetiketter", &TMainForm::bbDesignPersonaleetiketterClick},
        {"bbHoldoversigt1", &TMainForm::bbHoldoversigt1Click},
        {"bbKlasseoversigt1", &TMainForm::bbKlasseoversigt1Click},
        {"bbHoldoversigter1", &TMainForm::bbHoldoversigter1Click},
        {"bbDesignKlasseoversigter", &TMainForm::bbDesignKlasseoversigterClick},
        {"bbCPRndringsrapport2", &TMainForm::bbCPRndringsrapport2Click},
        {"bbDesignKodebrev", &TMainForm::bbDesignKodebrevClick},
        {"bbDesignDagfravaer", &TMainForm::bbDesignDagfravaerClick},
        {"bbFravrsoversigtGL", &TMainForm::bbFravrsoversigtGLClick},
        {"bbGLFravrsrapporter", &TMainForm::bbGLFravrsrapporterClick},
        {"bbDesignLektionsfravaer", &TMainForm::bbDesignLektionsfravaerClick},
        {"bbWebFravaer", &TMainForm::mniFravaerClick},
        {"bbWebTekstopgivelser", &TMainForm::mniTekstopgivelserClick},
        {"bbWebSkolebestyrelsesvalg", &TMainForm::mniSkolebestyrelsesvalg1Click},
        {"bbVersionsnyheder", &TMainForm::bbVersionsnyhederClick},
        {"bbVejledninger", &TMainForm::bbVejledningerClick},
        {"bbSupport", &TMainForm::bbSupportClick},
        {"bbFjernstyring", &TMainForm::bbFjernstyringClick},
        {"bbEmailVindrop", &TMainForm::bbEmailVindropClick},
        {"bbFronter", &TMainForm::bbFronterClick},
        {"bbNovaxSkole", &TMainForm::bbNovaxSkoleClick},
        {"bbEksportSkemaA", &TMainForm::bbEksportSkemaAClick},
        {"bb5SeptListeEksport", &TMainForm::bb5SeptListeEksportClick},
        {"bbKvalitetsrapport", &TMainForm::bbKvalitetsrapportClick},
        {"bbDSISund", &TMainForm::bbDSISundClick},
        {"bbDSITand", &TMainForm::bbDSITandClick},
        {"bbDSITK2", &TMainForm::bbDSITK2Click},
        {"bbTM_Sund", &TMainForm::bbTM_SundClick},
        {"bbTM_Tand", &TMainForm::bbTM_TandClick},
        {"bbUVDataEksport", &TMainForm::bbUVDataEksportClick},
        {"bbGrundkalendertilUVMindberetning", &TMainForm::bbKursuskalenderClick},
        {"bbEksportKvartalsrapport", &TMainForm::bbEksportKvartalsrapportClick},
        {"bbUdskrivEfterskoleelevsttte", &TMainForm::bbUdskrivEfterskoleelevsttteClick},
        {"bbUdskrivElevlistefriekostskoler", &TMainForm::bbUdskrivElevlistefriekostskolerClick},
        {"bbDesignEfterskoleelevsttte", &TMainForm::bbDesignEfterskoleelevsttteClick},
        {"bbDesignElevlistefriekostskoler", &TMainForm::bbDesignElevlistefriekostskolerClick},
        {"bbDesignKursuskalender", &TMainForm::bbDesignKursuskalenderClick},
        {"bbCSVGeneric", &TMainForm::bbCSVGenericClick},
        {"bbFleksibelEksport", &TMainForm::bbFleksibelEksportClick},
        {"bbDesignBrevElev", &TMainForm::bbDesignBrevElevClick},
        {"bbDesignBrevForaeldre", &TMainForm::bbDesignBrevForaeldreClick},
        {"bbDesignEtiketElev", &TMainForm::bbDesignEtiketElevClick},
        {"bbDesignEtiketForaeldre", &TMainForm::bbDesignEtiketForaeldreClick},
        {"bbSkolebestyrelsesvalg", &TMainForm::bbSkolebestyrelsesvalgClick},
        {"bbDesignValgliste", &TMainForm::bbDesignValglisteClick},
        {"bbDesignGennemsynsliste", &TMainForm::bbDesignGennemsynslisteClick},
        {"bbDesignKandidatliste", &TMainForm::bbDesignKandidatlisteClick},
        {"bbDesignStemmeseddel", &TMainForm::bbDesignStemmeseddelClick},
        {"bbDesignValgkort", &TMainForm::bbDesignValgkortClick},
        {"bbDesignValgresultat", &TMainForm::bbDesignValgresultatClick},
        {"bbDesignAfgangsbevisBilag", &TMainForm::bbDesignAfgangsbevisBilagClick},
        {"bbDesignKarakterblad", &TMainForm::bbDesignKarakterbladClick},
        {"bbDesignKaraktergennemsnit", &TMainForm::bbDesignKaraktergennemsnitClick},
        {"bbiOversigtoverkaraktergivning", &TMainForm::bbiOversigtoverkaraktergivningClick},
        {"bbProverOversigtoverkaraktergivning", &TMainForm::bbiOversigtoverkaraktergivningClick},
        {"bbOpretProver", &TMainForm::bbOpretProverClick},
        {"bbKaraktergennemsnit", &TMainForm::bbKaraktergennemsnitClick},
        {"bbVisprveoversigt1", &TMainForm::bbVisprveoversigt1Click},
        {"bbKaraktergennemsnitForvaltning", &TMainForm::bbKaraktergennemsnitForvaltningClick},
        {"bbKarakterFordeling", &TMainForm::bbKarakterFordelingClick},
        {"bbKarakterFordelingForvaltning", &TMainForm::bbKarakterFordelingForvaltningClick},
        {"bbDesignKarakterprotokol", &TMainForm::bbDesignKarakterprotokolClick},
        {"bbDesignKarakterlister", &TMainForm::bbDesignKarakterlisterClick},
        {"bbDesignMoedelister", &TMainForm::bbDesignMoedelisterClick},
        {"bbDesignProeveprotokol", &TMainForm::bbDesignProeveprotokolClick},
        {"bbDesignStandpunktsliste", &TMainForm::bbDesignStandpunktslisteClick},
        {"bbDesignStandpunktsprotokol", &TMainForm::bbDesignStandpunktsprotokolClick},
        {"bbDesignTerminsproeveprotokol", &TMainForm::bbDesignTerminsproeveprotokolClick},
        {"bbDesignUdtalelser", &TMainForm::bbDesignUdtalelserClick},
        {"bbDesignTekstopgivelser", &TMainForm::bbDesignTekstopgivelserClick},
        {"bbDesignProeveoversigt", &TMainForm::bbDesignProeveoversigtClick},
        {"bbDesignCensorbreve", &TMainForm::bbDesignCensorbreveClick},
        {"bbDesignDeltageretiketter", &TMainForm::bbDesignDeltageretiketterClick},
        {"bbDesignProevetilmelding", &TMainForm::bbDesignProevetilmeldingClick},
        {"bbDesignElevvisProeveoversigt",
         &TMainForm::RunLibraryEntry<&DesignElevvisProeveoversigt>},
        {"bbDesignGLVidnesbyrd", &TMainForm::RunLibraryEntry<&DesignGLVidnesbyrd>},
        {"bbDesignGLStandpunktskarakterliste",
         &TMainForm::RunLibraryEntry<&DesignGLKarakterbladAeldstetrinnet>},
        {"bbDesignGLAfgangsbevis", &TMainForm::RunLibraryEntry<&DesignGLAfgangsbevis>},
        {"bbDesignGLProevekarakterliste",
         &TMainForm::RunLibraryEntry<&DesignGLProevekarakterliste>},
        {"bbDesignGLStandpunktsOgProeveprotokol",
         &TMainForm::RunLibraryEntry<&DesignGLStandpunktsOgProeveprotokol>},
        // Hidden in every layout; wired for the layouts that may show it.
        {"bbGLInerisaavikDesign", &TMainForm::RunLibraryEntry<&DesignGLKarakterInerisaavik>},
    };
    return wired;
}

// The names come from the same table that buildMenus connects, so an item is enabled by
// applyMenuState just when it also has a handler; a separate list of names could drift away from
// it.
QStringList TMainForm::WiredItemNames()
{
    QStringList names;
    for (const TWiredItem &wired : wiredItems())
        names << QLatin1String(wired.name);
    return names;
}

// Writes the hosts for REST and API calls into the shared RESTParams. The country picks between
// the Danish and the Greenland host, and the test flag between test and production. The two local
// switches count only in the test environment and each replaces one host: with useLocalZopApi
// alone, RestHost becomes localhost while ApiHost keeps the test address.
void ApplyEndpoints(bool isGreenland, bool testEnvironment, bool useLocalZopApi,
                    bool useLocalWebApi)
{
    TRESTParams &rest = RESTParams();
    if (testEnvironment) {
        rest.RestHost = isGreenland ? TEndpoint::AppTestHostGl() : TEndpoint::AppTestHostDk();
        rest.ApiHost = isGreenland ? TEndpoint::ApiTestHostGl() : TEndpoint::ApiTestHostDk();
        if (useLocalZopApi)
            rest.RestHost = QStringLiteral("http://localhost:50424");
        if (useLocalWebApi)
            rest.ApiHost = QStringLiteral("http://localhost:50517");
    } else {
        rest.RestHost = isGreenland ? TEndpoint::AppHostGl() : TEndpoint::AppHostDk();
        rest.ApiHost = isGreenland ? TEndpoint::ApiHostGl() : TEndpoint::ApiHostDk();
    }
}

// Sets up the window without signing anybody in: hooks, widgets, menus and timers are made ready
// here, and the sequence that needs a user and a database waits for the first show. The switches
// are parsed from the arguments once and read from the member afterwards.
TMainForm::TMainForm(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , switches(TStartupSwitches::FromArguments(arguments))
    , logRepository(std::make_unique<TLogRepository>())
{
    setObjectName(QStringLiteral("MainForm"));
    // Paired with FreeLogContexts at the end of the destructor, so the user and application
    // contexts that the log records draw on last as long as the window.
    CreateLogContexts();
    printing::SetVaelgKommuner(&TfrmUdskriv_5_sep_born::SelectMunicipalities);
    // The steps that open other windows, ask the user or end the program are kept as replaceable
    // functions, and these are the defaults. A caller may put its own in place before the first
    // show. Those that are called from this window are tested for null first, except
    // MakeLoginDialog, which must therefore always hold a function.
    MakeLoginDialog = [](QWidget *owner) { return std::make_unique<TfrmLogin>(owner); };
    ShowUserAdministration = [](QWidget *owner) { ShowBrugerAdministration(owner); };
    // The dialog sets the work date, the school year and perhaps the school itself.
    AskWorkDate = [](QWidget *owner, QDate &date) {
        if (!TFArbejdsdato::Execute(owner))
            return false;
        // Reads the date back from the user object, where the dialog has put it, so that a caller
        // which stores the out parameter again writes the same date and not the one from before
        // the dialog.
        date = Bruger().Arbejdsdato;
        return true;
    };
    AntalUlaesteBeskeder = [](const QString &schoolCode, const QDateTime &since) {
        return ::AntalUlaesteBeskeder(schoolCode.toInt(), since);
    };
    ShowPostkasse = [](QWidget *owner) { ShowBesked(owner); };
    BuildEconomyMenu = [](QMenu *menu, QWidget *owner) {
        // Without an economy system the menu is left as it is, so the hook can also be called
        // after a set-up that failed.
        if (TVindropOkonomiSystem *system = OkonomiSystem())
            system->BuildMenu(menu, owner);
    };
    RunUpdateCheck = [](QWidget *owner) {
        // Making the object is all that is done here; whether the program must end afterwards
        // reaches runStartup through TerminateRequested or through a call of TerminateApplication
        // while the check runs.
        TAutomatiskOpdatering check(owner, VersionMajor, VersionMinor, VersionRelease);
    };
    TerminateApplication = [] { QCoreApplication::exit(0); };
    // Both domain names are read once here. This one is put in lower case now and the registry
    // value in lower case when setEnvironmentLabel compares them, so a difference in case does not
    // hide a match.
    UserDnsDomain = qEnvironmentVariable("USERDNSDOMAIN").toLower();
    InternalNetworkDomain = util::openZopRegistry()->value("INTERNALNETWORKDOMAIN").toString();

    // The order matters: the menus and buttons must exist and be filed in items, menus and buttons
    // before applyMenuState walks them. After this the window shows the default layout; the layout
    // for the user's school comes with ApplyLayout at the end of the start-up.
    buildWindow();
    buildMenus();
    menuState = DefaultMenuLayoutState();
    applyMenuState();

    // Intervals in milliseconds: 180000 is three minutes, 14400000 four hours, 1800000 half an
    // hour and 1000 one second. Only the transaction monitor starts here, and it does nothing
    // until the start-up has finished. The other three start in runStartup, where
    // ApplyKeepAliveSwitch also replaces the keep-alive interval with the one from the command
    // line.
    keepAliveTimer.setInterval(180000);
    AutoLukZopTimer.setInterval(14400000);
    timerBeskeder.setInterval(1800000);
    timTransactionMonitor.setInterval(1000);
    connect(&keepAliveTimer, &QTimer::timeout, this, &TMainForm::keepAliveTimerEvent);
    connect(&AutoLukZopTimer, &QTimer::timeout, this, &TMainForm::IdleClose);
    connect(&timerBeskeder, &QTimer::timeout, this, &TMainForm::RefreshPostButton);
    connect(&timTransactionMonitor, &QTimer::timeout, this, &TMainForm::timTransactionMonitorTimer);
    timTransactionMonitor.start();
    // The filter sits on the application, so that use of the program's other windows counts as
    // activity too and not just events sent to this window.
    activityFilter = new TActivityFilter(this);
    qApp->installEventFilter(activityFilter);
    connect(activityFilter, &TActivityFilter::activity, this, [this] {
        // Activity may restart the idle clock but not start it: before the start-up has finished
        // and after ShutDown the timer is inactive, and a mouse move must leave it so.
        if (AutoLukZopTimer.isActive())
            RestartTimer(AutoLukZopTimer);
    });

    // FormCreate: the install path.
    util::openZopRegistry()->setValue(
        QStringLiteral("INSTALLPATH"),
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

// Takes the window down while the data module still exists, which is the order main keeps.
// ShutDown runs here only if neither a close, the idle timer nor a failed start-up has run it
// already.
TMainForm::~TMainForm()
{
    // Comes first so that no event of the application is passed through the filter to a window
    // that is already being taken apart.
    qApp->removeEventFilter(activityFilter);
    if (!shutDownDone)
        ShutDown();
    loginDialog.reset();
    // The data module holds a plain pointer to the login object that this window owns. It is
    // cleared before the member is destroyed, but only if it still points to this one, so another
    // login set in the meantime is left alone.
    if (TDM::Instance() && TDM::Instance()->Login == login.get())
        TDM::Instance()->Login = nullptr;
    FreeLogContexts();
}

// ---------------------------------------------------------------------------------------------
// The window

void TMainForm::buildWindow()
{
    setWindowTitle(QStringLiteral("Vindrop Zop - Ikke forbundet"));
    resize(898, 701);
    setMinimumSize(800, 600);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pMain"));
    central->setStyleSheet(QStringLiteral("#pMain { background-color: black; }"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Makes one hidden row of buttons and adds it to the window. The same button name occurs on
    // several panels, so the map files each under its name and its panel, for example
    // "bbtnElever@pMenuButtonsPrivat"; keyPressEvent and applyMenuState look them up by that key.
    // Buttons start disabled, apart from Post, and are enabled further down together with the
    // window they open.
    auto panel = [&](const char *name, const QList<QPair<QString, QString>> &buttonList) {
        auto *p = new QWidget(central);
        p->setObjectName(QString::fromLatin1(name));
        p->setAutoFillBackground(true);
        auto *row = new QHBoxLayout(p);
        for (const auto &[objectName, caption] : buttonList) {
            auto *b = new QPushButton(caption, p);
            b->setObjectName(objectName);
            b->setMinimumHeight(48);
            // The other windows come with their own parts.
            b->setEnabled(objectName == QLatin1String("bbtnPost"));
            if (objectName == QLatin1String("bbtnPost"))
                connect(b, &QPushButton::clicked, this, &TMainForm::bbtnPostClick);
            row->addWidget(b);
            buttons.insert(objectName + QLatin1Char('@') + QLatin1String(name), b);
        }
        row->addStretch();
        layout->addWidget(p);
        p->hide();
        return p;
    };
    // Three panels for three kinds of school: public, private and administration. They are all
    // built here and stay hidden until ShowButtonPanels picks by the school that is open, so
    // changing school needs no rebuilding.
    pMenuButtonsOffentlig = panel("pMenuButtonsOffentlig", {{"bbtnPersonale", "Personale [F9]"},
                                                            {"bbtnElever", "Elever [F10]"},
                                                            {"bbtnHold", "Hold [F11]"},
                                                            {"bbtnKlasser", "Klasser [F12]"},
                                                            {"bbtnPost", "Post"}});
    pMenuButtonsPrivat = panel("pMenuButtonsPrivat", {{"bbtnPersonale", "Personale [F9]"},
                                                      {"bbtnElever", "Elever [F10]"},
                                                      {"bbtnHold", "Hold [F11]"},
                                                      {"bbtnKlasser", "Klasser [F12]"},
                                                      {"bbtnVenteliste", "Venteliste"},
                                                      {"bbtnPost", "Post"}});
    pMenuButtonsForvaltning =
        panel("pMenuButtonsForvaltning", {{"bbtnElever", "Elever [F10]"},
                                          {"bbtnPlaceringer", "Placeringer [F12]"},
                                          {"bbtnPost", "Post"},
                                          {"btnForvaltningPersonale", "Personale [F9]"}});
    // The search goes by object name through the whole window and so finds the button on each
    // panel that has it; one connection per button gives them the same behaviour.
    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("bbtnElever"))) {
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, [this] {
            // Errors are caught inside the click, so that a window that cannot open ends in a
            // message here and the main window goes on. The database exception is caught
            // separately because its text is in Message and not in what().
            try {
                ShowElever(this, nullptr);
            } catch (const EDBException &e) {
                Dialogs().error(e.Message);
            } catch (const std::exception &e) {
                Dialogs().error(QString::fromUtf8(e.what()));
            }
        });
    }

    for (const char *name : {"bbtnPersonale", "btnForvaltningPersonale"}) {
        for (QPushButton *b : findChildren<QPushButton *>(QLatin1String(name))) {
            b->setEnabled(true);
            connect(b, &QPushButton::clicked, this,
                    [this] { shell::showErrorsOf([this] { ShowPersonale(this); }); });
        }
    }

    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("bbtnVenteliste"))) {
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this,
                [this] { shell::showErrorsOf([this] { ShowVenteListe(this); }); });
    }

    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("bbtnHold"))) {
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this,
                [this] { shell::showErrorsOf([this] { ShowHold(this); }); });
    }

    // Two names for one target: the administration's panel calls the button "Placeringer" and the
    // others "Klasser", but both open the class window.
    for (const char *name : {"bbtnKlasser", "bbtnPlaceringer"}) {
        for (QPushButton *b : findChildren<QPushButton *>(QLatin1String(name))) {
            b->setEnabled(true);
            connect(b, &QPushButton::clicked, this,
                    [this] { shell::showErrorsOf([this] { ShowKlasser(this); }); });
        }
    }

    auto *body = new QWidget(central);
    auto *bodyLayout = new QVBoxLayout(body);
    pEnv = new QWidget(body);
    pEnv->setObjectName(QStringLiteral("pEnv"));
    pEnv->setAutoFillBackground(true);
    auto *envLayout = new QVBoxLayout(pEnv);
    pEnvCaption = new QLabel(QStringLiteral("MILJØ"), pEnv);
    pEnvCaption->setObjectName(QStringLiteral("pEnvCaption"));
    pEnvCaption->setAlignment(Qt::AlignCenter);
    QFont envFont = pEnvCaption->font();
    envFont.setBold(true);
    envFont.setPointSize(16);
    pEnvCaption->setFont(envFont);
    envLayout->addWidget(pEnvCaption);
    // Hidden until setEnvironmentLabel has decided between TEST, LIVE and no label.
    pEnv->hide();
    Label1 = new QLabel(QStringLiteral("Vindrop Zop Skole"), body);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: white; font-size: 28px;"));
    // Greyed from the start; runStartup enables it once the login window is on the screen.
    Label1->setEnabled(false);
    lblSkoleaar = new QLabel(body);
    lblSkoleaar->setObjectName(QStringLiteral("lblSkoleaar"));
    lblSkoleaar->setStyleSheet(QStringLiteral("font-size: 22px;"));
    lblDatabaser = new QLabel(body);
    lblDatabaser->setObjectName(QStringLiteral("lblDatabaser"));
    lblDatabaser->hide();
    lblPorts = new QLabel(body);
    lblPorts->setObjectName(QStringLiteral("lblPorts"));
    lblPorts->hide();
    lblDebug = new QLabel(QStringLiteral("Debug info: "), body);
    lblDebug->setObjectName(QStringLiteral("lblDebug"));
    lblDebug->setStyleSheet(QStringLiteral("color: white;"));
    lblDebug->hide();
    imgMainBGRight = new QLabel(body);
    imgMainBGRight->setObjectName(QStringLiteral("imgMainBGRight"));
    imgMainBGRight->setMouseTracking(true);
    for (QLabel *l : {lblDatabaser, lblPorts})
        l->setStyleSheet(QStringLiteral("color: white;"));
    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addStretch();
    top->addWidget(pEnv);
    bodyLayout->addLayout(top);
    bodyLayout->addWidget(lblSkoleaar);
    bodyLayout->addWidget(imgMainBGRight, 1);
    bodyLayout->addWidget(lblDatabaser);
    bodyLayout->addWidget(lblPorts);
    bodyLayout->addWidget(lblDebug);
    layout->addWidget(body, 1);
    setCentralWidget(central);
    // With tracking on, moves over these widgets give events even when no button is held down, and
    // the activity filter counts such moves as use of the program.
    central->setMouseTracking(true);
    setMouseTracking(true);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("dxStatusBar1"));
    bar->setSizeGripEnabled(false);
    // Least widths of the four status panels, where 0 sets none. The start-up uses panel 0 for
    // progress, 1 for the country, 2 for the work date and 3 for the version; the last one takes
    // the remaining space and is aligned to the right.
    const int widths[] = {400, 175, 180, 0};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("dxStatusBar1Panel%1").arg(i));
        if (widths[i])
            label->setMinimumWidth(widths[i]);
        if (i == 3) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            bar->addWidget(label, 1);
        } else {
            bar->addWidget(label);
        }
        statusPanels << label;
    }
    statusPanels[0]->setText(QStringLiteral("Ikke forbundet"));
    setStatusBar(bar);
    // A click on a label goes to the label and not first to the bar, so the bar and each panel get
    // the filter that opens the work-date dialog. lblDebug gets it for its double click.
    bar->installEventFilter(this);
    for (QLabel *panel : statusPanels)
        panel->installEventFilter(this);
    lblDebug->installEventFilter(this);
}

// Adds a sub-menu, or a menu of the bar when parent is null. A menu has two names: menus files it
// under its own name, while the action that opens it is filed in items under the link name, or
// under the menu's own name when no link is given. applyMenuState uses both: visibility goes by
// the link, enabling and caption by the menu name.
QMenu *TMainForm::addMenu(QMenu *parent, const QString &name, const QString &caption,
                          const QString &linkName)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    const QString link = linkName.isEmpty() ? name : linkName;
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(link);
    menus.insert(name, menu);
    items.insert(link, menu->menuAction());
    if (parent)
        parentOf.insert(link, parent->objectName());
    return menu;
}

// Files the action by name for later lookups and records which menu it lies in, so that
// applyMenuState can hide it together with that menu. A name used twice would replace the earlier
// entry, and the first action would then get no state any more.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    items.insert(name, action);
    parentOf.insert(name, menu->objectName());
    return action;
}

void TMainForm::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    for (const TMainMenuEntry &e : MainMenuTree()) {
        // The parent is looked up among the menus made so far, so the tree must list a sub-menu
        // before what lies in it. An entry without a parent becomes a menu of the bar; items and
        // separators always need one, since they are added through the pointer found here.
        QMenu *parent = e.Parent.isEmpty() ? nullptr : menus.value(e.Parent);
        if (e.SubMenu)
            addMenu(parent, e.Name, e.Caption, e.Link);
        else if (e.Name.isEmpty())
            parent->addSeparator();
        else
            addItem(parent, e.Name, e.Caption);
    }
    // These names must exist in the tree: the index operator would otherwise insert a null action
    // and the call on it would fail.
    items["bbArbejdsdato"]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    items["bbWebFravaer"]->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    items["bbWebTekstopgivelser"]->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    items["bbWebSkolebestyrelsesvalg"]->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    items["bbSupport"]->setText(SupportCaption());
    for (const TWiredItem &wired : wiredItems()) {
        // A wired name without an item in the tree stops a debug build here instead of leaving a
        // handler that nothing can reach.
        QAction *action = items.value(QLatin1String(wired.name));
        Q_ASSERT(action);
        // The member pointer is copied so that the lambda holds the value itself and does not
        // depend on the loop's reference.
        const auto handler = wired.handler;
        // Every wired click runs inside showErrorsOf. A handler may therefore let an exception
        // pass: it ends as a message, and the rest of that handler, such as its message of
        // success, is skipped.
        connect(action, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
    }
    // Printing items can depend on what holds at the moment the menu is opened, so their state is
    // worked out again each time and not only when the layout changes.
    connect(menus["smUdskriv"], &QMenu::aboutToShow, this, &TMainForm::udskrivAboutToShow);
}

// Carries menuState over to the actions. Changing menuState alone shows nothing, so each change is
// followed by this call. It goes through all items each time and changes no state itself, which
// makes it harmless to call twice.
void TMainForm::applyMenuState()
{
    static const QStringList wired = WiredItemNames();
    auto shown = [this](const QString &name) {
        return menuState.value(name).Visible == TItemVisibility::Always;
    };
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        QAction *action = it.value();
        const TMenuItemState state = menuState.value(it.key());
        bool visible = shown(it.key());
        // A hidden sub-menu hides everything in it.
        for (QString parent = parentOf.value(it.key()); visible && !parent.isEmpty();
             parent = parentOf.value(parent))
            visible = shown(parent);
        action->setVisible(visible);
        // For a sub-menu the state is read under the menu's own name and no handler is asked for.
        // A plain item needs both an enabled state and a place among the wired names, so one
        // without a handler stays grey whatever the layout says.
        const bool isMenu = action->menu() != nullptr;
        const QString menuName = isMenu ? action->menu()->objectName() : QString();
        action->setEnabled(menuState.value(isMenu ? menuName : it.key()).Enabled &&
                           (isMenu || wired.contains(it.key())));
        const QString caption = menuState.value(isMenu ? menuName : it.key()).Caption;
        // An empty caption means that the state sets none, and the text from the tree or from an
        // earlier layout stays.
        if (!caption.isEmpty())
            action->setText(caption);
    }
    // The administration's extra staff button follows its menu state.
    if (QPushButton *b = buttons.value("btnForvaltningPersonale@pMenuButtonsForvaltning"))
        b->setVisible(menuState.value("btnForvaltningPersonale").Visible ==
                      TItemVisibility::Always);
}

// Lets the user pick schools and returns 1 when the choice is accepted, otherwise the dialog's own
// result. List is cleared and filled only on acceptance, so a cancelled dialog leaves the caller's
// list untouched. Mode 1 gives the ids of the schools' school years and other modes give school
// codes; the two are not interchangeable, and each caller must pass the mode that its printout
// expects.
int TMainForm::ChooseSchools(QStringList &List, int Mode)
{
    TDM &dm = DM();
    const TSkole *skole = Bruger().Skole.get();
    TfrmVaelgSkoler dialog(this, dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                           skole ? skole->AdminKommune : 0, Bruger().Skoleaar);
    if (!dialog.Execute())
        return dialog.result();
    List.clear();
    if (Mode == 1)
        dialog.GetSelectedSkoleaarIds(List);
    else
        dialog.GetSelectedSkolekoder(List);
    return 1;
}

void TMainForm::PrintKlassekvotienter()
{
    TUdskriftKlasserkvotienter udskrift(this);
    const TSkole *skole = Bruger().Skole.get();
    // An administration has many schools and must choose first; giving up the choice prints
    // nothing. A single school prints without SetSkoler being called.
    if (skole && skole->Forvaltning) {
        QStringList skoler;
        if (ChooseSchools(skoler, 0) != 1)
            return;
        udskrift.SetSkoler(skoler);
    }
    udskrift.Print();
}

void TMainForm::udskrivAboutToShow()
{
    ApplyUdskrivOpening(LayoutContext(), menuState);
    applyMenuState();
}

// Collects what the menu layout depends on into one value, read afresh on each call so that a
// change of school, year or date shows. Without a school the flags for its kind keep their
// defaults. Rights and feature settings are passed as functions and looked up only when the layout
// asks for them.
TLayoutContext TMainForm::LayoutContext() const
{
    TBruger &bruger = Bruger();
    TLayoutContext c;
    if (const TSkole *skole = bruger.Skole.get()) {
        c.Forvaltning = skole->Forvaltning;
        c.Privat = skole->IsPrivateSchool();
        c.Boarding = skole->IsBoardingSchool();
        c.Hovedskole = skole->Hovedskole;
        c.OekonomiAktiv = skole->OekonomiAktiv;
        c.Ejerforhold = skole->Ejerforhold;
        c.Skolekode = skole->Skolekode;
    }
    c.Greenland = CountrySettings().IsGreenland();
    c.Skoleaar = bruger.Skoleaar;
    c.Today = QDate::currentDate();
    c.OldAbsence = DM().OldAbsence;
    c.OldGreenlandAbsence = DM().OldGreenlandAbsence;
    c.HasRight = [](quint32 mask) { return Bruger().HasRight(mask); };
    c.FeatureSetting = [](const QString &name) {
        // A setting that cannot be read from the database counts as switched off, so that an error
        // there costs one item and not the whole menu.
        try {
            return TFeatureSetting::GetBool(name, false);
        } catch (const EDBException &) {
            return false;
        }
    };
    return c;
}

// The administration goes first: a school marked both as administration and as private gets the
// administration's panel, because the private one also demands that the first flag is off.
void TMainForm::ShowButtonPanels()
{
    const TLayoutContext c = LayoutContext();
    pMenuButtonsForvaltning->setVisible(c.Forvaltning);
    pMenuButtonsPrivat->setVisible(!c.Forvaltning && c.Privat);
    pMenuButtonsOffentlig->setVisible(c.Offentlig());
}

// Brings the whole window in line with the current school, user and date; called at the end of the
// start-up and after a change of school or work date. The layout is worked out in menuState first
// and the economy menu is filled next, both before applyMenuState puts the result on the actions.
// The caption is last and drops an earlier suffix.
void TMainForm::ApplyLayout()
{
    ShowButtonPanels();
    const TLayoutContext context = LayoutContext();
    ApplyMenuLayout(context, menuState);
    if (!context.Forvaltning && context.Privat)
        SetupEconomy();
    applyMenuState();
    SetCaption(QString());
}

// Describes for the partner module where each kind of customer is read from and, for debtors and
// creditors, how it is stored. SetupEconomy calls it once for each new economy system, before the
// subscription sources and commands are registered.
void RegisterEconomyCatalogs(TPartnerModul &Modul)
{
    // Fills the fields that every catalogue needs and returns a reference to the one just added.
    // Each reference below is finished with before the next catalogue is added, so none has to
    // stay valid while the module's collection grows.
    const auto katalog = [&Modul](const char *Caption, const char *Key, const char *View,
                                  quint8 Kind, bool EconomyTable) -> TKundeKatalog & {
        TKundeKatalog &k = Modul.AddKundeKatalog();
        k.Caption = QString::fromUtf8(Caption);
        k.SystemId = QLatin1String(Key);
        k.TableName = QLatin1String(View);
        k.SetKind(Kind);
        k.SetEconomyTable(EconomyTable);
        return k;
    };
    TKundeKatalog &betalere =
        katalog("Personer markeret som betalere i Zop", "ZOPBETALER", "VBETALERE2", 0, false);
    betalere.ShowDiscount = true;
    betalere.ShowPhone = false;
    betalere.ShowCpr = true;

    TKundeKatalog &debitor = katalog("Debitor", "DEBITOR", "VDEBITORE2", 0, true);
    debitor.ShowDiscount = false;
    debitor.ShowPhone = true;
    debitor.ShowCpr = false;
    // One stored procedure serves both insert and update, so the same text is given for the two. A
    // change to its parameters has to fit a new debtor as well as an existing one.
    const QString debitorIu = QStringLiteral(
        "EXECUTE PROCEDURE SP_UVO_DEBITOR_IU(:REGNSKABS_ID, :ID, :FORNAVN, :EFTERNAVN, :ADRESSE1, "
        ":ADRESSE2, :POSTNR, :CVRNR, :KRED_EANNR, :KONTAKTPERSON, :EMAIL, :PARTNERNR, :SYSTEM_ID, "
        ":EKS_TLFNR, :BETALINGSBETINGELSE_ID, :PARTNER_GRP_ID)");
    debitor.SetInsertSQL(debitorIu);
    debitor.SetUpdateSQL(debitorIu);
    // Deleting only marks the row with DELETED = 1; it stays in the table, where entries that
    // refer to it can still find it.
    debitor.SetDeleteSQL(
        QStringLiteral("UPDATE TUVOPA_DEBITOR_INT SET DELETED = 1 WHERE (ID = :ID);"));
    // Names the generator that supplies the key of a new row, the key column and the table behind
    // the view, since the catalogue itself is read through VDEBITORE2.
    debitor.GeneratorOptions().GeneratorName = QStringLiteral("GEN_TUVOPA_DEBITOR_INT_ID");
    debitor.GeneratorOptions().KeyFields = QStringLiteral("ID");
    debitor.GeneratorOptions().UpdateTableName = QStringLiteral("TUVOPA_DEBITOR_INT");

    TKundeKatalog &kreditor = katalog("Kreditor", "KREDITOR", "VKREDITORE", 1, true);
    // Like the debtor, a creditor has one procedure for insert and update and is only marked when
    // deleted. The parameter list is its own: it has bank registration and account numbers but no
    // surname or e-mail.
    const QString kreditorIu = QStringLiteral(
        "EXECUTE PROCEDURE SP_UVO_KREDITOR_IU(:REGNSKABS_ID, :ID, :FORNAVN, :ADRESSE1, "
        ":ADRESSE2, :POSTNR, :KRED_CVRNR, :KRED_EANNR, :KRED_KONTAKTPERSON, :REGNR, :KONTONR, "
        ":PARTNERNR, :SYSTEM_ID)");
    kreditor.SetInsertSQL(kreditorIu);
    kreditor.SetUpdateSQL(kreditorIu);
    kreditor.SetDeleteSQL(
        QStringLiteral("UPDATE TUVOPA_KREDITOR_INT SET DELETED = 1 WHERE (ID = :OLD_ID);"));
    kreditor.GeneratorOptions().GeneratorName = QStringLiteral("GEN_TUVOPA_KREDITOR_INT_ID");
    kreditor.GeneratorOptions().KeyFields = QStringLiteral("ID");
    kreditor.GeneratorOptions().UpdateTableName = QStringLiteral("TUVOPA_KREDITOR_INT");

    katalog("Elever i Zop", "ZOPELEVER", "VZOPELEVER", 2, false);

    for (int i = 0; i < 2; ++i) {
        TDataDefinition &postnr = Modul.Lookups().Add();
        postnr.SystemId = QStringLiteral("POSTNR");
        postnr.SetSelectSQL(QStringLiteral("SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN"));
    }
}

namespace {

// The economy's windows behind the menu's command codes.
void RegisterEconomyCommands()
{
    // Ties the command codes in the economy menu to the windows they open. A code here must be the
    // one that the menu uses, or the entry finds no window. The calls without a visible code
    // register their own commands in their own modules. SetupEconomy runs this for each new
    // economy system.
    RegisterKontoplanCommands();
    RegisterLoenOpsaetningCommands();
    RegisterLoenPersonaleCommands();
    RegisterLommepengeCommands();
    RegisterLoenFravaerCommands();
    RegisterIndstillinger();
    RegisterPeriodiseringsKorsel();
    // The only command in this list that uses the sub-id; the lambdas below leave that parameter
    // unnamed.
    RegisterUvoCommand(2, [](QWidget *Owner, int SubId) { ShowPosteringsKladde(Owner, SubId); });
    RegisterBudgetCommands();
    RegisterSaldoBalanceCommands();
    RegisterKontospecifikationCommands();
    RegisterUvoUdskriftCommands();
    RegisterBankPaymentFile();
    RegisterUvoCommand(5,
                       [](QWidget *Owner, int) { GetPartnerModul().OpenProductCatalogue(Owner); });
    RegisterUvoCommand(6, [](QWidget *Owner, int) { GetPartnerModul().OpenCustomers(Owner, 0); });
    RegisterUvoCommand(7, [](QWidget *Owner, int) { OpenSubscriptionTypes(Owner); });
    RegisterUvoCommand(20,
                       [](QWidget *Owner, int) { GetPartnerModul().OpenCreditorOverview(Owner); });
    RegisterUvoCommand(40,
                       [](QWidget *Owner, int) { TfrmSamledeSumPaaPartner::ShowDebtors(Owner); });
    RegisterUvoCommand(41,
                       [](QWidget *Owner, int) { TfrmSamledeSumPaaPartner::ShowCreditors(Owner); });
    // The customer dialog gets the creditor overview as a function, so it can open that window
    // without knowing its class.
    TfrmVaelgKundeDlg::SetKreditorOversigt(
        [](QWidget *Owner) { return TfrmUvoKreditorOversigt::Open(Owner, true); });
}

} // namespace

void TMainForm::SetupEconomy()
{
    // The economy of the school just opened: one set of books.
    shell::showErrorsOf([] {
        // The economy belongs to the school that was open before, so it is freed before a new one
        // is set up. Without this, the new school would go on with the old school's books and
        // customers.
        FreeOkonomiSystem();
        const TSkole *skole = Bruger().Skole.get();
        // The default transaction may or may not be running at this point; startIfNeeded covers
        // both cases before the economy begins to read.
        if (db::Transaction *read = DM().pFIBDatabase.defaultTransaction())
            read->startIfNeeded();
        // The third argument is 3 for a boarding school and 2 for others, which includes the case
        // where no school is open.
        TVindropOkonomiSystem::Initialize(7, DM().pFIBDatabase,
                                          skole && skole->IsBoardingSchool() ? 3 : 2, 1);
        // The configuration is filled before catalogues and commands are registered, so that what
        // is built on the economy system finds user, school and template folder in place.
        TUvoConfig &config = OkonomiSystem()->Config();
        TBruger &bruger = Bruger();
        config.UserName = bruger.Navn;
        config.SkoleId = bruger.GetAktuelSkoleId();
        // Maker's access comes only from outside: the test environment is the "local"/"envTEST"
        // start-up switch, support access what the sign-in ticket granted.
        config.TestEnvironment = DM().IsTestEnvironment;
        // The test environment gives support access as well, so that the sign-in ticket decides
        // only outside it.
        config.SupportAccess =
            DM().AuthenticationTicketMain.InHouseAccess || DM().IsTestEnvironment;
        config.SetTemplateFolder(bruger.Skabelonsti);
        if (skole) {
            // The sender on printouts. A postal code of 0 or less is passed as an empty text
            // instead of being printed as a number.
            config.SetSender(skole->Skolenavn, {skole->Adresse1},
                             skole->Postnr > 0 ? QString::number(skole->Postnr) : QString(),
                             skole->Bynavn);
        }
        RegisterEconomyCatalogs(OkonomiSystem()->GetPartnerModul());
        TAbonnementsModul &abonnement = OkonomiSystem()->GetAbonnementsModul();
        RegisterZopSubscriptionSource(abonnement.Sources, abonnement.Lookups);
        RegisterEconomyCommands();
    });
    // This part runs even if the set-up above failed, since its errors were shown and not passed
    // on. The menu is emptied first because the layout is applied again at each change of school
    // or date; otherwise the same entries would be added once more every time.
    QMenu *menu = menus.value(QStringLiteral("smOekonomi"));
    menu->clear();
    if (BuildEconomyMenu)
        BuildEconomyMenu(menu, this);
}

bool TMainForm::IsCurrentSchoolYear() const
{
    return ::IsCurrentSchoolYear(QDate::currentDate(), Bruger().Skoleaar);
}

// Asks for a new work date and brings the window in line with it. A dialog that is given up
// changes nothing here. After it, the school year is looked up first, because the layout, the
// status bar and the large year label read the year from the user object.
void TMainForm::ShowWorkDateDialog()
{
    QDate date = Bruger().Arbejdsdato;
    if (!AskWorkDate || !AskWorkDate(this, date))
        return;
    Bruger().Arbejdsdato = date;
    FindSchoolYearOfWorkDate();
    ApplyLayout();
    TypeWorkdate();
    // The economy menu can be opened only while the work date is today or later: on 10 May a work
    // date of 9 May disables it and 10 May does not. The line comes after ApplyLayout, which works
    // menuState out anew and could undo it.
    if (menuState.value("lnkOekonomi").Visible == TItemVisibility::Always) {
        menuState["smOekonomi"].Enabled = QDate::currentDate() <= date;
        applyMenuState();
    }
}

// F9 to F12 press the button whose caption names that key, so key and mouse share one path, and a
// disabled button ignores both. The panel is found first, because the same button name exists on
// several of them; when neither the administration's nor the private panel applies, the public one
// is used.
void TMainForm::keyPressEvent(QKeyEvent *event)
{
    const bool forvaltning = Bruger().Skole && Bruger().Skole->Forvaltning;
    const QString panel = forvaltning ? QStringLiteral("pMenuButtonsForvaltning")
                          : pMenuButtonsPrivat->isVisible()
                              ? QStringLiteral("pMenuButtonsPrivat")
                              : QStringLiteral("pMenuButtonsOffentlig");
    QString button;
    switch (event->key()) {
    case Qt::Key_F9:
        // Here and at F11 the administration gets an empty name. The lookup then finds no button
        // and nothing opens, but the key still counts as handled.
        button = forvaltning ? QString() : QStringLiteral("bbtnPersonale");
        break;
    case Qt::Key_F10:
        button = QStringLiteral("bbtnElever");
        break;
    case Qt::Key_F11:
        button = forvaltning ? QString() : QStringLiteral("bbtnHold");
        break;
    case Qt::Key_F12:
        button = forvaltning ? QStringLiteral("bbtnPlaceringer") : QStringLiteral("bbtnKlasser");
        break;
    default:
        QMainWindow::keyPressEvent(event);
        return;
    }
    // The key has the form in which buildWindow filed the buttons, for example
    // "bbtnKlasser@pMenuButtonsPrivat".
    if (QPushButton *b = buttons.value(button + QLatin1Char('@') + panel))
        b->click();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The commands of the items

void TMainForm::bbIndstillingerClick()
{
    ShowPreferences(this);
}

void TMainForm::bbVaelgSkoleClick()
{
    // The layout is applied whether or not a school was chosen; after a cancelled choice it is
    // simply worked out again for the same school.
    ChooseSchool();
    ApplyLayout();
}

void TMainForm::bbBrugereClick()
{
    ShowBrugerAdministration(this);
}

void TMainForm::bbGendanVinduerClick()
{
    if (!Dialogs().askYesNo(QStringLiteral("Vil du gendanne vinduernes oprindelige placeringer?"),
                            QStringLiteral("Bekræft")))
        return;
    if (!ResetWindowSettings())
        Dialogs().error(QStringLiteral("Kunne ikke gendanne vinduesplaceringer"));
}

void TMainForm::bbAfslutClick()
{
    // Goes through closeEvent, so that leaving by the menu and closing the window share the same
    // shut-down.
    close();
}

void TMainForm::bbGrundkalenderClick()
{
    ShowGrundkalender(this);
}

void TMainForm::bbImporterfratilbagemeldingdkClick()
{
    ShowOvrelo(this);
}

void TMainForm::bbImporterkontaktoplysningerfraSkoleIntraClick()
{
    ShowUnicKontaktoplysningerImport(this);
}

void TMainForm::bbIndberetningerClick()
{
    ShowIndberetning(this);
}

void TMainForm::bbSkoleEtableringClick()
{
    ShowSkoleIndskrivning(this);
}

void TMainForm::bbDesignIndskrivningslisterClick()
{
    TIndskrivningUdskrift::Create(this)->Design();
}

void TMainForm::bbDesignEtiketterIndskrivningClick()
{
    TIndskrivningUdskriftEtiket::Create(this)->Design();
}

void TMainForm::bbCPRabonnementerClick()
{
    ShowTPRAbonnementer(this);
}

void TMainForm::bbSkoleGrupperClick()
{
    ShowGrupper(this);
}

void TMainForm::bbTeamsClick()
{
    ShowAulaTeams(this);
}

void TMainForm::bbFjernbefordringforhelekommunen1Click()
{
    const TSkole *skole = Bruger().Skole.get();
    if (!skole)
        return;
    const QString caption = QStringLiteral("Fjernelse af transport informationerne");
    if (!Dialogs().askYesNo(
            QStringLiteral("Ønsker du at fjerne transport informationerne for ALLE elever i %1. "
                           "Ændringer kan ikke fortrydes og kan tage op til flere minutter! "
                           "Ønsker du at fortsætte?")
                .arg(skole->KommuneNavn),
            caption, shell::MessageKind::Warning))
        return;
    // The inner block ends before the message, so the wait window is gone when "Færdig" appears.
    // The change covers every pupil of the municipality for the user's current school year and is
    // made in one write transaction that is committed last. An exception leaves the handler before
    // the message, and the click's wrapper shows it instead.
    TDM &dm = DM();
    {
        const TWaitScope wait(this, QStringLiteral("Behandler data"));
        db::TransactionGuard guard(dm.pFIBTransactionWrite);
        db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionWrite,
                    "EXECUTE PROCEDURE FJERN_BEFORDRING_PR_KOMMUNE (:AKOMMUNE_ID, :ASKOLEAAR)");
        q.setParam("AKOMMUNE_ID", skole->KommuneId);
        q.setParam("ASKOLEAAR", Bruger().Skoleaar);
        q.execQuery();
        guard.commit();
    }
    Dialogs().information(QStringLiteral("Færdig"), caption);
}

void TMainForm::Fremskrivskoler1Click()
{
    const int year = Bruger().Skoleaar;
    // Only a year later than the present school year is refused: if today lies in school year
    // 2024, then 2024 and 2023 may be advanced and 2025 may not. The administration has its own
    // window for this, which works on several schools.
    if (year > SchoolYearOf(QDate::currentDate())) {
        Dialogs().warning(QStringLiteral("Skoleåret %1 kan endnu ikke fremskrives. Kun "
                                         "indeværende og tidligere skoleår kan fremskrives.")
                              .arg(year),
                          QStringLiteral("Fremskrivning"));
        return;
    }
    if (Bruger().Skole && Bruger().Skole->Forvaltning)
        ShowFremskrivningFV(this);
    else
        ShowFremskrivning(this);
}

void TMainForm::AdvanceTiltag(int TiltagType, const QString &TypeName)
{
    // The three commands below differ only in type number and name. The name is for display and
    // the number selects the records, so a pair must be kept together.
    dialogs::showErrorsOf([&] { FremskrivTiltag(this, TiltagType, TypeName); });
}

void TMainForm::bbFremskrivTiltagDansksom2sprogClick()
{
    AdvanceTiltag(1, QStringLiteral("Dansk som andet sprog"));
}

void TMainForm::bbFremskrivTiltagModtageklasseClick()
{
    AdvanceTiltag(2, QStringLiteral("Modtageklasse"));
}

void TMainForm::bbFremskrivTiltagSpecialundervisningClick()
{
    AdvanceTiltag(3, QStringLiteral("Specialundervisning"));
}

void TMainForm::bbGrupper2Click()
{
    const int year = Bruger().Skoleaar;
    if (!Dialogs().askYesNo(
            QStringLiteral("Ønsker du at fremskrive alle dine grupper, inklusive tilmeldinger,\r "
                           "fra skoleåret %1 til skoleåret %2?")
                .arg(year)
                .arg(year + 1),
            QStringLiteral("Bekræft fremskrivning")))
        return;
    const QString errorCaption = QStringLiteral("Der opstod en fejl");
    // The errors are caught here and not left to the wrapper of the click, so that the message
    // gets its own caption and the message of success is skipped by the returns.
    try {
        TDM &dm = DM();
        db::TransactionGuard guard(dm.pFIBTransactionWrite);
        // The procedure is called with a SELECT although it changes data, hence the write
        // transaction and the commit. The query is closed first, so that no open result remains
        // when the transaction ends.
        db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionWrite,
                    "SELECT * FROM SP_FREMSKRIV_GRUPPER(:SKOLEARID, :WORKDATE)");
        q.setParam("SKOLEARID", Bruger().SkoleaarId);
        q.setParam("WORKDATE", Bruger().Arbejdsdato);
        q.execQuery();
        q.close();
        guard.commit();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message, errorCaption);
        return;
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()), errorCaption);
        return;
    }
    Dialogs().information(QStringLiteral("Dine grupper er nu fremskrevet til næste skoleår."),
                          QStringLiteral("Fremskrivning gennemført"));
}

void TMainForm::bbDemografixClick()
{
    const TSkole *skole = Bruger().Skole.get();
    if (!skole)
        return;
    if (!Dialogs().askYesNo(
            QStringLiteral("Denne eksport kan tage flere minutter. Ønsker du at fortsætte?"),
            QStringLiteral("Eksport status")))
        return;
    // The use of the export is logged once the question is answered with yes, and so even when the
    // file dialog is cancelled afterwards. The school code also gives the suggested file name:
    // code 123456 suggests 123456.csv.
    const QString skolekode = Bruger().GetAktuelSkoleKode();
    WriteStatsLog(QStringLiteral("Demografix-udtræk"), skolekode);
    shell::SaveDialogRequest request;
    request.defaultExt = QStringLiteral("csv");
    request.overwritePrompt = true;
    request.fileName = skolekode + QStringLiteral(".csv");
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return;
    QString cprs;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor when the block is left, by an exception too. The pointer owns
        // nothing: "this" is there only because the deleter is not run for a null pointer. The
        // block closes before the final message, so that the message is shown with the normal
        // cursor.
        const std::unique_ptr<void, void (*)(void *)> cursor(
            this, [](void *) { QApplication::restoreOverrideCursor(); });
        TDM &dm = DM();
        cprs = ExportDemografix(dm.pFIBDatabase, dm.pFIBTransactionRead, skole->KommuneId,
                                Bruger().Arbejdsdato, choice->fileName);
        // Pupils' CPR numbers have left the program in a file, so the log gets the numbers
        // themselves and not just the fact. It comes after the export, because the list is the
        // export's result and an export that raises gives none.
        LogExportParagraf19(QStringLiteral("Demografix-udtræk"), cprs);
    }
    Dialogs().information(QStringLiteral("Exporten er gennemført. Filen er placeret på: ") +
                              choice->fileName,
                          QStringLiteral("Eksportstatus"));
}

void TMainForm::bbDantekBibliomatikClick()
{
    TEksportSkole(DM().GetConnectedDatabase()).Execute();
}

void TMainForm::bbFronterClick()
{
    RunFronterEksport();
}

void TMainForm::bbNovaxSkoleClick()
{
    RunNovaxSkole();
}

void TMainForm::bbEksportSkemaAClick()
{
    RunSkemaAEksport();
}

void TMainForm::bb5SeptListeEksportClick()
{
    Run5SeptListeEksport();
}

void TMainForm::bbKvalitetsrapportClick()
{
    RunKvalitetsrapport();
}

void TMainForm::bbDSISundClick()
{
    ShowAuthorityExport(TAuthorityKind::DSISund);
}

void TMainForm::bbDSITandClick()
{
    ShowAuthorityExport(TAuthorityKind::DSITand);
}

void TMainForm::bbDSITK2Click()
{
    ShowAuthorityExport(TAuthorityKind::DSITK2);
}

void TMainForm::bbTM_SundClick()
{
    ShowAuthorityExport(TAuthorityKind::TMSund);
}

void TMainForm::bbTM_TandClick()
{
    ShowAuthorityExport(TAuthorityKind::TMTand);
}

void TMainForm::bbUVDataEksportClick()
{
    ShowAuthorityExport(TAuthorityKind::UVData);
}

void TMainForm::bbKursuskalenderClick()
{
    // The window gets its school and year when it is made, so a change of work date in the main
    // window does not move a calendar that is already open.
    TfrmEfterskoleGrundkalender::CreateForYear(this, DM().GetConnectedDatabase(),
                                               Bruger().GetAktuelSkoleId(), Bruger().Skoleaar);
}

void TMainForm::bbEksportKvartalsrapportClick()
{
    RunKvartalsrapportEksport();
}

void TMainForm::bbUdskrivEfterskoleelevsttteClick()
{
    PrintEfterskoleElevstotte(this);
}

void TMainForm::bbUdskrivElevlistefriekostskolerClick()
{
    PrintElevlisteFrieKostskoler(this);
}

void TMainForm::bbDesignEfterskoleelevsttteClick()
{
    DesignEfterskoleElevstotte(this);
}

void TMainForm::bbDesignElevlistefriekostskolerClick()
{
    DesignElevlisteFrieKostskoler(this);
}

void TMainForm::bbDesignKursuskalenderClick()
{
    TUdskriftKursuskalender(this).Design();
}

void TMainForm::bbCSVGenericClick()
{
    ShowEksportCSVGeneric(this);
}

void TMainForm::bbFleksibelEksportClick()
{
    ShowFleksibelExport(this);
}

void TMainForm::bbDesignBrevElevClick()
{
    DesignBreve(this, false);
}

void TMainForm::bbDesignBrevForaeldreClick()
{
    DesignBreve(this, true);
}

void TMainForm::bbDesignEtiketElevClick()
{
    DesignEtiketter(this, false);
}

void TMainForm::bbDesignEtiketForaeldreClick()
{
    DesignEtiketter(this, true);
}

void TMainForm::bbSkolebestyrelsesvalgClick()
{
    ShowSkolebestyrelsesvalg(this);
}

void TMainForm::bbDesignValglisteClick()
{
    DesignSkolebestyrelsesvalg(this, 118);
}

void TMainForm::bbDesignGennemsynslisteClick()
{
    DesignSkolebestyrelsesvalg(this, 117);
}

void TMainForm::bbDesignKandidatlisteClick()
{
    DesignSkolebestyrelsesvalg(this, 119);
}

void TMainForm::bbDesignStemmeseddelClick()
{
    DesignSkolebestyrelsesvalg(this, 127);
}

void TMainForm::bbDesignValgkortClick()
{
    DesignSkolebestyrelsesvalg(this, 120);
}

void TMainForm::bbDesignValgresultatClick()
{
    DesignSkolebestyrelsesvalg(this, 148);
}

void TMainForm::bbSendelevbilledertilskoleintraClick()
{
    if (!Dialogs().askOkCancel(
            QStringLiteral("Vil du sende alle elev- og personalebilleder til SkoleIntra?\r\r"
                           "Bemærk, det kan tage op til 24 timer før billederne er synlige i "
                           "SkoleIntra.\r\rVær opmærksom på at du skal opdatere billederne fra "
                           "central server i Skoleintra."),
            QStringLiteral("Bekræft")))
        return;
    const QString skolekode = Bruger().GetAktuelSkoleKode();
    WriteStatsLog(QStringLiteral("Send elev- og personalebilleder til SkoleIntra"), skolekode);
    // One address serves both posts. The school code stands in the path as a number and in the
    // form as text.
    const QString url = RestUrl(PictureExportPath(skolekode.toInt()));
    // The first post asks for the staff's pictures too, the second for the pupils' alone.
    for (const bool laerere : {true, false}) {
        // A new client for each post, so that no form field is carried over: the second post must
        // be without "laerere", which the first one sets.
        std::unique_ptr<THTTPS> client = CreateRestClient();
        client->AddFormParam(QStringLiteral("skolekode"), skolekode);
        if (laerere)
            client->AddFormParam(QStringLiteral("laerere"), QStringLiteral("1"));
        THTMLResponse response;
        client->PostResponse(url, response);
        // Any status outside 200 to 299 ends the command, so a failed first post means that the
        // second is not sent. The message gives the error text if there is one and otherwise the
        // number, for example "svar 500".
        if (response.StatusCode < 200 || response.StatusCode > 299) {
            const QString reason = response.ErrorText.isEmpty()
                                       ? QStringLiteral("svar %1").arg(response.StatusCode)
                                       : response.ErrorText;
            Dialogs().error(
                QStringLiteral("Billederne kunne ikke sendes til Aula og SkoleIntra (%1).")
                    .arg(reason));
            return;
        }
    }
}

void TMainForm::PrintTiltagDetails(quint8 Kind)
{
    // Shared by the three detailed printouts in the table, which pass 1, 2 or 3 as a template
    // argument. The type has to be set before Print, which has no parameter for it.
    TUdskriftTiltag udskrift(this);
    udskrift.TiltagType = Kind;
    udskrift.Print();
}

void TMainForm::PrintEleverIEgneSkolerDetaljeretClick()
{
    const TSkole *skole = Bruger().Skole.get();
    QStringList skoler;
    // An administration chooses schools and may give up; a single school prints for itself alone.
    // With no school open the list stays empty and is handed on so.
    if (skole && skole->Forvaltning) {
        if (ChooseSchools(skoler, 0) != 1)
            return;
    } else if (skole) {
        skoler << QString::number(skole->Skolekode);
    }
    PrintEleverIEgneSkolerDetaljeret(this, skoler);
}

void TMainForm::bbCPRndringsrapportClick()
{
    ShowUdskrivAendringsrapport(this);
}

void TMainForm::bbElevtalAendringClick()
{
    ShowForvaltAendringsoversigt();
}

void TMainForm::bbDesignKlassekvotienterClick()
{
    TUdskriftKlasserkvotienter(this).Design();
}

// The one way to the grade module: it is made on first use if the start-up has not done it, and
// the same object serves every grade command afterwards. This window owns it. ShutDown resets it
// before the connections close, so callers take the reference when they need it and do not store
// it.
TKarakter &TMainForm::gradeModule()
{
    if (!karakter)
        karakter = std::make_unique<TKarakter>(DM().pFIBDatabase);
    return *karakter;
}

TKarakterUdskrifter &TMainForm::gradePrintouts()
{
    return gradeModule().Udskrifter();
}

void TMainForm::bbiOversigtoverkaraktergivningClick()
{
    gradeModule().ShowKarakterHoldKontrol(this);
}

void TMainForm::bbOpretProverClick()
{
    // The test comes before the guide is made, so the user gets the reason at once and not at the
    // end of the steps.
    if (!TfProveOprettelsesGuide::CanCreateProver()) {
        Dialogs().warning(
            QStringLiteral("Det er pt. ikke muligt at oprette prøver for dette skoleår."),
            QStringLiteral("Prøveoprettelse"));
        return;
    }
    TfProveOprettelsesGuide guide(nullptr);
    // The guide does not open the overview itself but calls back, which keeps the main window as
    // the overview's owner and leaves the guide without knowledge of it. The guide is a local
    // object and runs modally, so the captured pointer is not used after this function.
    guide.OnShowProeveOversigt = [this] { ShowProeveOversigt(this, false); };
    shell::runModal(guide);
}

void TMainForm::bbVisprveoversigt1Click()
{
    ShowProeveOversigt(this, true);
}

void TMainForm::bbKaraktergennemsnitClick()
{
    gradeModule().ShowKarakterGennemsnit(this);
}

void TMainForm::bbKaraktergennemsnitForvaltningClick()
{
    ShowKarakterGennemsnitKommune(this, gradeModule());
}

void TMainForm::bbKarakterFordelingClick()
{
    gradeModule().ShowKarakterFordeling(this);
}

void TMainForm::bbKarakterFordelingForvaltningClick()
{
    ShowKarakterFordelingKommune(this, gradeModule());
}

void TMainForm::bbDesignAfgangsbevisBilagClick()
{
    gradePrintouts().DesignAfgangsbevisBilag();
}

void TMainForm::bbDesignKarakterbladClick()
{
    gradePrintouts().DesignKarakterblad();
}

void TMainForm::bbDesignKaraktergennemsnitClick()
{
    gradePrintouts().DesignKaraktergennemsnit();
}

void TMainForm::bbDesignKarakterprotokolClick()
{
    gradePrintouts().DesignKarakterprotokol(1);
}

void TMainForm::bbDesignKarakterlisterClick()
{
    gradePrintouts().DesignKarakterliste(3);
}

void TMainForm::bbDesignMoedelisterClick()
{
    gradePrintouts().DesignMoedeliste();
}

void TMainForm::bbDesignProeveprotokolClick()
{
    gradePrintouts().DesignProeveprotokol();
}

void TMainForm::bbDesignStandpunktslisteClick()
{
    gradePrintouts().DesignStandpunktsliste();
}

void TMainForm::bbDesignStandpunktsprotokolClick()
{
    gradePrintouts().DesignStandpunktsprotokol();
}

void TMainForm::bbDesignTerminsproeveprotokolClick()
{
    gradePrintouts().DesignTerminsproeveprotokol();
}

void TMainForm::bbDesignUdtalelserClick()
{
    gradePrintouts().DesignUdtalelser();
}

void TMainForm::bbDesignTekstopgivelserClick()
{
    // Nothing is cleared in advance here or for the exam overview below; the sample definitions
    // are added to what the controller has prepared. The second argument true in the teacher and
    // examiner calls goes with sample data, since no exam is chosen while a template is designed.
    designTemplate(TUdskrifterProve::UdskriftTekstopgivelser, TDesignClear::Nothing,
                   [](report::Engine &LL) {
                       TUdskrifterProve::DefineTekstopgivelseSampleVariables(&LL);
                       TUdskrifterProve::DefineCensorVariables(&LL, true);
                       TUdskrifterProve::DefineLaererVariables(&LL, true);
                       TUdskrifterProve::DefineTekstopgivelseSampleFields(&LL);
                   });
}

void TMainForm::bbDesignProeveoversigtClick()
{
    designTemplate(TUdskrifterProve::UdskriftProveoversigt, TDesignClear::Nothing,
                   [](report::Engine &LL) {
                       TUdskrifterProve::DefineProveoversigtSampleHeader(&LL);
                       TUdskrifterProve::DefineCensorFields(&LL, true);
                       TUdskrifterProve::DefineLaererFields(&LL, true);
                       TUdskrifterProve::DefineProveoversigtSampleFields(&LL);
                   });
}

void TMainForm::bbDesignCensorbreveClick()
{
    designTemplate(
        TUdskrifterProve::UdskriftCensorbreve, TDesignClear::Variables,
        [](report::Engine &LL) { TUdskrifterProve::DefineCensorbrevVariables(&LL, true); });
}

void TMainForm::bbDesignDeltageretiketterClick()
{
    designTemplate(
        TUdskrifterProve::UdskriftDeltageretiketter, TDesignClear::Variables,
        [](report::Engine &LL) { TUdskrifterProve::DefineDeltagerEtiketVariables(&LL, true); });
}

void TMainForm::bbAfgangsbevisarkiveringClick()
{
    ShowAfgangsbevisArkivering(this);
}

void TMainForm::bbDesignProevebevisClick()
{
    TfrmDesignProevebevisValgForm window(this, Bruger());
    shell::runModal(window);
}

void TMainForm::designTemplate(int udskriftId, TDesignClear clear,
                               const std::function<void(report::Engine &)> &define)
{
    // The common path for designing a template. The controller owns the report engine, so LL is
    // valid only while it lives. The names are defined before the template is chosen and the
    // designer opened, so that the designer can offer them. If no template is chosen, nothing is
    // opened and the definitions go with the controller.
    TDesignUdskriftController controller(this, udskriftId);
    report::Engine &LL = *controller.Job;
    // The value decides what is emptied before define runs: Nothing leaves both lists, Variables
    // empties the variables, and Both empties variables and fields. Emptying after define would
    // remove the names just added, so the order must stay.
    if (clear != TDesignClear::Nothing)
        LL.LlDefineVariableStart();
    if (clear == TDesignClear::Both)
        LL.LlDefineFieldStart();
    define(LL);
    if (controller.ChooseTemplate())
        controller.Design();
}

namespace {

// The team and exam distributions per class share their names.
void defineCrossTableSamples(report::Engine &LL)
{
    GlobalPreferences().DefineVariables(LL, 20);
    GlobalPreferences().DefineFields(LL, 20);
}

// The variables of a list of persons: set 1 with the department letterhead, and the fields of
// set 1.
void defineListSamples(report::Engine &LL)
{
    // Used for the templates of team, class and person lists, so a name added to these sets turns
    // up in the designer for all of them.
    GlobalPreferences().DefineVariables(LL, 1);
    GlobalPreferences().DefineAfdelingVariables(LL);
    GlobalPreferences().DefineFields(LL, 1);
}

} // namespace

void TMainForm::bbDesignBeskederClick()
{
    designTemplate(BeskedUdskriftId, TDesignClear::Nothing,
                   [](report::Engine &LL) { GlobalPreferences().DefineVariables(LL, 29); });
}

void TMainForm::bbDesignStamkortClick()
{
    designTemplate(53, TDesignClear::Both, [](report::Engine &LL) {
        GlobalPreferences().DefineVariables(LL, 2);
        for (const int set : {3, 5, 4, 6, 7})
            GlobalPreferences().DefineFields(LL, set);
    });
}

void TMainForm::bbUdskrivAfgaaendeEleverClick()
{
    PrintAfgaaendeElever(this);
}

void TMainForm::bbUdskrivTilgaaendeEleverClick()
{
    PrintTilgaaendeElever(this);
}

void TMainForm::bbDesignAfgaaendeEleverClick()
{
    DesignAfgaaendeElever(this);
}

void TMainForm::bbDesignTilgaaendeEleverClick()
{
    DesignTilgaaendeElever(this);
}

void TMainForm::bbDesignMaelkKlassevisClick()
{
    DesignMaelkKlasseliste(this);
}

void TMainForm::bbDesignMaelkOversigtClick()
{
    DesignMaelkOversigt(this);
}

void TMainForm::bbDesignSoeskendelisterClick()
{
    DesignSoeskendeliste(this);
}

void TMainForm::bbDesignVentelisterClick()
{
    DesignVenteliste(this);
}

void TMainForm::bbDesignVentelisteStamkortClick()
{
    DesignVentelisteStamkort(this);
}

void TMainForm::bbDesignVentelisterOversigtClick()
{
    TVenteListeOversigtUdskrift(this, 121).Design();
}

void TMainForm::bbHoldlister1Click()
{
    designTemplate(48, TDesignClear::Both, defineListSamples);
}

void TMainForm::bbDesignKlasselisterClick()
{
    designTemplate(47, TDesignClear::Both, defineListSamples);
}

void TMainForm::bbDesignPersonlisterClick()
{
    // The administration's person list is a template of its own with number 50, while a school
    // uses 49; both offer the same names. A user without a school counts as a school here.
    const bool forvaltning = Bruger().Skole && Bruger().Skole->Forvaltning;
    designTemplate(forvaltning ? 50 : 49, TDesignClear::Both, defineListSamples);
}

void TMainForm::bbDesignPersonalelisterClick()
{
    designTemplate(54, TDesignClear::Both, [](report::Engine &LL) {
        // This heading is a fixed text defined next to the sets, so the designer has something to
        // show for it although no list has been printed.
        LL.LlDefineVariableExt(QStringLiteral("Sidehoved.Overskrift"),
                               QStringLiteral("Simpel personliste"), report::TypeText);
        GlobalPreferences().DefineVariables(LL, 10);
        GlobalPreferences().DefineFields(LL, 10);
    });
}

void TMainForm::bbGruppelister1Click()
{
    designTemplate(40, TDesignClear::Both, [](report::Engine &LL) {
        GlobalPreferences().DefineVariables(LL, 19);
        GlobalPreferences().DefineFields(LL, 19);
    });
}

void TMainForm::bbKlassefordeling1Click()
{
    designTemplate(70, TDesignClear::Both, defineCrossTableSamples);
}

void TMainForm::bbDesignProvefordelingClick()
{
    designTemplate(71, TDesignClear::Both, defineCrossTableSamples);
}

void TMainForm::bbDesignProevetilmeldingClick()
{
    designTemplate(41, TDesignClear::Nothing, [](report::Engine &LL) {
        GlobalPreferences().DefineVariables(LL, 17);
        GlobalPreferences().DefineFields(LL, 17);
    });
}

void TMainForm::bbBefordring1Click()
{
    QList<int> ids;
    const TSkole *skole = Bruger().Skole.get();
    // The printout works on ids of school years. An administration picks schools in mode 1, which
    // gives such ids as text, and they are turned into numbers one by one; a school uses the year
    // it has open. An accepted choice without a single school opens nothing.
    if (skole && skole->Forvaltning) {
        QStringList skoleaar;
        if (ChooseSchools(skoleaar, 1) != 1)
            return;
        for (const QString &id : skoleaar)
            ids << id.toInt();
    } else {
        ids << Bruger().GetSkoleaarId();
    }
    if (!ids.isEmpty())
        ShowUdskrivBefordring(this, false, ids);
}

void TMainForm::bbSkoleMaelkClick()
{
    ShowMaelk();
}

void TMainForm::bbDesignBefordringsetiketteClick()
{
    designTemplate(39, TDesignClear::Both,
                   [](report::Engine &LL) { TUdskrivBefordring().DefineSampleVariables(LL, 35); });
}

void TMainForm::bbDesignBefordringslisteClick()
{
    designTemplate(38, TDesignClear::Both, [](report::Engine &LL) {
        // One object supplies both variables and fields, and it is needed only while the samples
        // are defined, so it ends with the lambda.
        TUdskrivBefordring defs;
        defs.DefineSampleVariables(LL, 1);
        defs.DefineSampleFields(LL);
    });
}

void TMainForm::bbSFOliste1Click()
{
    ShowUdskrivSFOListe(this);
}

void TMainForm::bbSkolefritidsordningClick()
{
    ShowSkolefritidsordning(this);
}

void TMainForm::bbSFOliste2Click()
{
    designTemplate(80, TDesignClear::Nothing, [](report::Engine &LL) {
        GlobalPreferences().DefineVariables(LL, 15);
        GlobalPreferences().DefineFields(LL, 15);
    });
}

void TMainForm::bbDesignPersonaleetiketterClick()
{
    designTemplate(55, TDesignClear::Variables,
                   [](report::Engine &LL) { GlobalPreferences().DefineVariables(LL, 12); });
}

void TMainForm::bbHoldoversigt1Click()
{
    PrintHoldoversigtSkole(this, Bruger().GetAktuelSkoleId());
}

void TMainForm::bbKlasseoversigt1Click()
{
    const TSkole *skole = Bruger().Skole.get();
    // The administration's branch returns whether or not schools were picked. A cancelled choice
    // must not fall through to the printout for a single school below.
    if (skole && skole->Forvaltning) {
        QStringList skoleaar;
        if (ChooseSchools(skoleaar, 1) == 1)
            PrintKlasseoversigtSkoler(this, skoleaar);
        return;
    }
    PrintKlasseoversigtSkole(this, Bruger().GetAktuelSkoleId());
}

void TMainForm::bbHoldoversigter1Click()
{
    DesignHoldoversigt(this);
}

void TMainForm::bbDesignKlasseoversigterClick()
{
    if (Bruger().Skole && Bruger().Skole->Forvaltning)
        DesignKlasseoversigtSkoler(this);
    else
        DesignKlasseoversigt(this);
}

void TMainForm::bbCPRndringsrapport2Click()
{
    DesignAendringsrapport(this);
}

void TMainForm::bbDesignKodebrevClick()
{
    TUdskriftKodebrev(this).Design();
}

void TMainForm::bbDesignDagfravaerClick()
{
    DesignFremmoedeprotokol(this);
}

void TMainForm::bbDesignLektionsfravaerClick()
{
    DesignFravaerLektionsSide(this);
}

void TMainForm::bbFravrsoversigtGLClick()
{
    ShowFravaersKontrol(this);
}

void TMainForm::bbGLFravrsrapporterClick()
{
    ShowFravaersRapportGuide(this);
}

namespace {

THelpContext helpContext()
{
    // Without a school both flags stay false, and the address functions then choose the pages for
    // public schools. Bruger() is read on each click, so the links follow a change of school.
    THelpContext c;
    c.Greenland = CountrySettings().IsGreenland();
    if (const TSkole *skole = Bruger().Skole.get()) {
        c.Forvaltning = skole->Forvaltning;
        c.Privat = skole->IsPrivateSchool();
    }
    return c;
}

} // namespace

// Opening can fail in two ways, by a false answer or by an exception; both end in the same text,
// so the user sees one message at most. failureText must contain %1, where the reason is put in.
void TMainForm::openInBrowser(const QString &url, const QString &failureText)
{
    QString failure;
    try {
        if (!Shell().openUrl(url))
            failure = QStringLiteral("Standardbrowseren kunne ikke åbne adressen.");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        Dialogs().error(failureText.arg(failure));
}

void TMainForm::bbVersionsnyhederClick()
{
    ShowSplashScreen(VersionNewsUrl(helpContext()));
}

void TMainForm::bbVejledningerClick()
{
    openInBrowser(GuidesUrl(helpContext()),
                  QStringLiteral("Problemer ved åbning af browser-vindue: %1"));
}

void TMainForm::bbSupportClick()
{
    openInBrowser(SupportUrl(helpContext().Greenland),
                  QStringLiteral("Problemer ved åbning af browser: %1"));
}

void TMainForm::bbFjernstyringClick()
{
    if (!Dialogs().askYesNo(QStringLiteral("Denne funktion kan kun benyttes efter aftale med en "
                                           "Vindrop-konsulent. \rVil du fortsætte?"),
                            QStringLiteral("Bekræft aktivering af fjernstyring")))
        return;
    const TSkole *skole = Bruger().Skole.get();
    // A missing school gives two empty names instead of a failure. The text is then only the ", "
    // between them, encoded as ",%20".
    const QString name = RemoteSupportCustomerName(skole ? skole->Skolenavn : QString(),
                                                   skole ? skole->KommuneNavn : QString());
    openInBrowser(RemoteSupportUrl(name), QStringLiteral("Problemer ved åbning af browser: %1"));
}

void TMainForm::bbEmailVindropClick()
{
    // The same pattern as openInBrowser, but for the mail program: the two kinds of failure are
    // gathered in one text before anything is shown.
    QString failure;
    try {
        if (!Shell().openMail(SupportMailto(helpContext().Greenland)))
            failure = QStringLiteral("Mailprogrammet kunne ikke åbne adressen.");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        Dialogs().error(QStringLiteral("Problemer ved åbning af email-vindue: %1").arg(failure));
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the status bar, its panels and the debug label. For an object
    // that is no label the cast gives null, which is not among the panels. A handled event returns
    // true and goes no further; everything else goes to the base class unchanged.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == statusBar() || statusPanels.contains(qobject_cast<QLabel *>(watched)))) {
        ShowWorkDateDialog();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == lblDebug) {
        QGuiApplication::clipboard()->setText(lblDebug->text());
        Dialogs().information(QStringLiteral("Debuginfo kopieret til klipbord"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Texts of the window

void TMainForm::SetCaption(const QString &suffix)
{
    // Writes the whole title each time, so a suffix lasts only until the next call. School
    // "Byskolen" with code 123456 gives "... - Byskolen (123456) " followed by the suffix. The
    // transaction monitor uses the suffix for its figures.
    TBruger &bruger = Bruger();
    setWindowTitle(QStringLiteral("Vindrop Zop - ") + bruger.GetAktuelSkoleNavn() +
                   QStringLiteral(" (") + bruger.GetAktuelSkoleKode() + QStringLiteral(") ") +
                   suffix);
}

void TMainForm::UpdateStatusbar(int panel, const QString &text)
{
    // A panel number outside the bar is ignored, so progress texts cannot fail during the
    // start-up. StatusbarText answers such a number with an empty text.
    if (panel >= 0 && panel < statusPanels.size())
        statusPanels[panel]->setText(text);
}

QString TMainForm::StatusbarText(int panel) const
{
    return panel >= 0 && panel < statusPanels.size() ? statusPanels[panel]->text() : QString();
}

void TMainForm::TypeWorkdate()
{
    // Shows work date and school year and colours the window by how the date lies to today. It
    // must be called after each change of the work date; the colours are not worked out again at
    // midnight.
    const QDate work = Bruger().Arbejdsdato;
    // The locale is given explicitly, so that the month is written in Danish whatever language the
    // computer uses.
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    UpdateStatusbar(2, QStringLiteral("Arbejdsdato: %1       ")
                           .arg(danish.toString(work, QStringLiteral("d. MMMM yyyy"))));
    const int year = Bruger().Skoleaar;
    // The second year is cut to two digits and filled with a zero: 2024 gives 2024/25 and 2099
    // gives 2099/00.
    lblSkoleaar->setText(
        QStringLiteral("%1/%2").arg(year).arg((year + 1) % 100, 2, 10, QChar(u'0')));
    const QDate today = QDate::currentDate();
    // A past date gives #b35871, a future one #58b371 and today #638ea7 once colourName has
    // swapped the bytes. A user who works on another date than today can therefore see it on the
    // whole window.
    const quint32 tcolor = work < today ? 0x7158B3 : work > today ? 0x71B358 : 0xA78E63;
    const QString colour = colourName(tcolor);
    const QString panelStyle = QStringLiteral("background-color: %1;").arg(colour);
    // The rule for the panel is tied to its object name, so the colour stays on the panel and is
    // not taken over by what lies inside it; the buttons get white from the second rule.
    for (QWidget *p : {pMenuButtonsOffentlig, pMenuButtonsPrivat, pMenuButtonsForvaltning})
        p->setStyleSheet(QStringLiteral("#%1 { %2 } QPushButton { background-color: white; }")
                             .arg(p->objectName(), panelStyle));
    menuBar()->setStyleSheet(QStringLiteral("QMenuBar { %1 color: white; }").arg(panelStyle));
    statusBar()->setStyleSheet(
        QStringLiteral("QStatusBar { %1 } QStatusBar QLabel { color: white; }").arg(panelStyle));
    lblSkoleaar->setStyleSheet(QStringLiteral("font-size: 22px; color: %1;").arg(colour));
    // The background picture is shown only when the work date is today, which is one more sign
    // beside the colour.
    imgMainBGRight->setVisible(work == today);
    if (QPushButton *post = buttons.value("bbtnPost@pMenuButtonsOffentlig"))
        post->setStyleSheet(QStringLiteral("color: %1; background-color: white;").arg(colour));
}

void TMainForm::AddDebugLine(const QString &text)
{
    // The lines are gathered even when the label is hidden, so with the debug switch the label has
    // the whole start-up from the first line. A double click copies all of it.
    lblDebug->setText(lblDebug->text() + QLatin1Char('\r') + text);
}

void TMainForm::LogStartupStep(const QString &text)
{
    // CreateApplicationLog may give no record, and then nothing is sent. The record is moved into
    // the repository, which takes it over, so it must not be used after the call.
    if (auto record = CreateApplicationLog(Bruger().GetAktuelSkoleKode().toInt(), text))
        logRepository->SendApplicationLog(std::move(record));
}

void TMainForm::LogSignedIn()
{
    // Called when the school is known, since the record carries its code; a call before step 26
    // would log the sign-in without it. If no record is made, nothing is sent.
    auto record = CreateAccessLog(Bruger().GetAktuelSkoleKode().toInt(),
                                  QStringLiteral("Bruger er logget ind i Zop"));
    if (!record)
        return;
    const TAuthenticationTicket &ticket = DM().AuthenticationTicketMain;
    const TVindropConnect *connection = DM().SchoolConnection.get();
    record->AddField(QStringLiteral("username"),
                     UserContext() ? UserContext()->GetUserName() : QString());
    record->AddField(QStringLiteral("clientexternalip"), ticket.ClientExternalIp);
    // The two addresses come from the connection and are left out when there is none; the other
    // fields come from the ticket and from the id that CheckUserAfterSignIn stored.
    if (connection) {
        record->AddField(QStringLiteral("localOutgoingIP"), connection->ClientExternalIp);
        record->AddField(QStringLiteral("remoteProxyIP"), connection->ClientProxyHost);
    }
    record->AddIntField(QStringLiteral("unitid"), ticket.LicensId);
    record->AddIntField(QStringLiteral("brugerid"), brugerId);
    logRepository->SendAccessLog(std::move(record));
}

// Does more than set a label: the local switch also turns on IsTestEnvironment, which decides
// hosts, country settings and what is shown on errors. It therefore has to run before anything in
// the start-up reads that flag.
void TMainForm::setEnvironmentLabel()
{
    if (switches.Local) {
        DM().IsTestEnvironment = true;
        pEnv->setStyleSheet(QStringLiteral("#pEnv { background-color: green; }"));
        pEnvCaption->setText(QStringLiteral("TEST"));
        // Shows when the program file was last changed, so that testers can tell one build from
        // another. The label is added here and not in buildWindow, which works because the
        // start-up runs once.
        auto *stamp = new QLabel(
            QLocale().toString(QFileInfo(QCoreApplication::applicationFilePath()).lastModified(),
                               QLocale::ShortFormat),
            pEnv);
        stamp->setObjectName(QStringLiteral("lblEnvDate"));
        QFont f = stamp->font();
        f.setPointSize(8);
        stamp->setFont(f);
        stamp->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        pEnv->layout()->addWidget(stamp);
        pEnv->show();
    } else if (!InternalNetworkDomain.isEmpty() &&
               UserDnsDomain == InternalNetworkDomain.toLower() && !switches.NoLiveLabel) {
        // LIVE is a warning for those who sit on the internal network and work on real data. It
        // needs a domain name in the registry that equals the user's own domain, and the switch
        // for no label must not be given. Other users see no label.
        pEnv->setStyleSheet(QStringLiteral("#pEnv { background-color: red; }"));
        pEnvCaption->setText(QStringLiteral("LIVE"));
        pEnv->show();
    } else {
        pEnv->hide();
    }
    lblDebug->setVisible(switches.Debug);
}

void TMainForm::applyEndpoints()
{
    ::ApplyEndpoints(CountrySettings().IsGreenland(), DM().IsTestEnvironment, DM().UseLocalZopApi,
                     DM().UseLocalWebApi);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TMainForm::showEvent(QShowEvent *event)
{
    // A window can be shown several times, for instance after being minimised or hidden;
    // startupRan keeps the later shows from starting the sequence again.
    QMainWindow::showEvent(event);
    if (startupRan)
        return;
    // After the show, so that the window is painted while the sequence runs.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

bool TMainForm::FormShow()
{
    // A second call does no work and tells how the first one went, which is false while the first
    // is still running. The flag is set before runStartup, because the login dialog handles events
    // in there and another queued call could arrive meanwhile.
    if (startupRan)
        return started;
    startupRan = true;
    bool ok = false;
    // Whatever runStartup lets through is shown and treated like a false answer. Both ways lead to
    // end, so no start-up leaves a half-opened window behind, and the login window is removed in
    // every case.
    try {
        ok = runStartup();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message, QStringLiteral("Uventet fejl"));
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()), QStringLiteral("Uventet fejl"));
    }
    if (!ok)
        end();
    loginDialog.reset();
    return ok;
}

void TMainForm::end()
{
    // The hold on the shared database may still be open, since the start-up can stop in the middle
    // of it. It is given back before ShutDown closes the connections.
    sharedHold.reset();
    ShutDown();
}

bool TMainForm::runStartup()
{
    // Runs the numbered steps in order and returns true only when a school is open and the window
    // is ready. A false return means that the user has been told or has given up, and FormShow
    // then shuts the program down. Most steps lean on earlier ones: the ticket gives the
    // connection, the connection the user, and the user the schools.
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    // 1-5
    InstallExceptionLogger();
    // Comes before the other switches and before SetTestMode, because it sets the test flag that
    // these lines and applyEndpoints read.
    setEnvironmentLabel();
    dm.UseLocalWebApi = switches.LocalWebApi;
    dm.UseLocalZopApi = switches.LocalZopApi;
    dm.OldAbsence = switches.GammelFravaer;
    dm.OldGreenlandAbsence = switches.GammelGroenlandFravar;
    AddDebugLine(
        QStringLiteral("Commandline: ") +
        (QStringList{QCoreApplication::applicationFilePath()} + switches.Arguments).join(u' '));
    CountrySettings().SetTestMode(dm.IsTestEnvironment);
    if (ApplicationContext()) {
        ApplicationContext()->SetVersion(VersionMajor, VersionMinor, VersionRelease);
        ApplicationContext()->SetAppName(QStringLiteral("ZopClient"));
    }
    // 6-7
    loginDialog = MakeLoginDialog(this);
    loginDialog->SetVersionText(
        QStringLiteral("Version ") +
        (ApplicationContext() ? ApplicationContext()->GetVersionText() : QString()));
    // The window is shown and painted at once by processEvents, so that the user sees something
    // while the next steps run. It also serves as owner of the dialogs that come before a school
    // is open.
    loginDialog->show();
    loginDialog->raise();
    loginDialog->activateWindow();
    QCoreApplication::processEvents();
    Label1->setEnabled(true);
    // 8
    MigrateClientRegistrySettings();
    // 9-10
    if (CountrySettings().HasStoredCountry()) {
        // With a country stored from an earlier run, the hosts can be set before the sign-in.
        // applyEndpoints is called once more after it, when the country settings that the sign-in
        // was made with are in force.
        CountrySettings().SetCountry(CountrySettings().GetStoredCountry(), false);
        applyEndpoints();
    }
    login = std::make_unique<TAuthenticationZopLogin>();
    login->LogHttps = LogHttpsSwitchGiven(switches.Arguments);
    // The data module only borrows the object. The member login must outlive this use, and the
    // destructor clears the pointer.
    dm.Login = login.get();
    login->UserName = GlobalData().GetSidstAnvendteBrugernavn();
    // 11
    if (!SignIn(*login, 0))
        return false;
    // 12
    LogStartupStep(QStringLiteral("Authenticating"));
    applyEndpoints();
    const TAuthenticationTicket &ticket = dm.AuthenticationTicketMain;
    AddDebugLine(QStringLiteral("APIHost: ") + RESTParams().ApiHost);
    AddDebugLine(QStringLiteral("RESTHost: ") + RESTParams().RestHost);
    AddDebugLine(QStringLiteral("DM.AuthenticationTicketMain.Database: ") + ticket.Database);
    AddDebugLine(QStringLiteral("DM.AuthenticationTicketMain.ClientProxyHost: ") +
                 ticket.ClientProxyHost);
    AddDebugLine(QStringLiteral("DM.AuthenticationTicketMain.ClientProxyPort: ") +
                 QString::number(ticket.ClientProxyPort));
    AddDebugLine(QStringLiteral("DM.AuthenticationTicketMain.VersionMajor: ") +
                 QString::number(ticket.VersionMajor));
    AddDebugLine(QStringLiteral("DM.AuthenticationTicketMain.VersionMinor: ") +
                 QString::number(ticket.VersionMinor));
    // 13
    dm.SchoolConnection = dm.MakeConnection(ticket);
    lblPorts->setText(QStringLiteral("Porte brugt: "));
    // Set before Connect, so that ports chosen while connecting are noted. Each one is added to
    // the text already there, with the database in front and the port in brackets.
    dm.SchoolConnection->OnPortChosen = [this](quint16 port, const QString &database) {
        lblPorts->setText(QStringLiteral("%1, %2(%3)").arg(lblPorts->text(), database).arg(port));
    };
    lblPorts->setVisible(dm.IsTestEnvironment);
    lblDatabaser->setVisible(dm.IsTestEnvironment);
    // 14
    try {
        // A false answer ends the start-up without a message here, while the two exceptions are
        // shown with their own text and end it as well.
        if (!dm.SchoolConnection->Connect(dm.GetDatabase()))
            return false;
    } catch (const TtcException &e) {
        Dialogs().error(e.Message(), QStringLiteral("Fejl"));
        return false;
    } catch (const EDBException &e) {
        Dialogs().error(e.Message, QStringLiteral("Fejl"));
        return false;
    }
    // 15
    startup::FirstConnection() = {dm.SchoolConnection->Database,
                                  dm.SchoolConnection->DatabaseParams,
                                  dm.SchoolConnection->ClientProxyHost};
    // 16
    bool terminating = false;
    {
        // While the update check runs, the hook is wrapped so that a wish to end the program is
        // both noted in the local flag and carried out. The old function is put back afterwards,
        // because the wrapper refers to a variable of this block's surroundings. The flag is
        // needed because exit only asks the event loop to stop; the start-up would otherwise run
        // on.
        auto previous = TerminateApplication;
        TerminateApplication = [&terminating, previous] {
            terminating = true;
            if (previous)
                previous();
        };
        if (RunUpdateCheck)
            RunUpdateCheck(loginDialog.get());
        TerminateApplication = previous;
    }
    if (terminating || TAutomatiskOpdatering::TerminateRequested())
        return false;
    // 17
    if (UserContext()) {
        // The user context feeds the log records, so it is filled before the steps that log.
        // Customer comes from the connection and therefore not before step 13.
        UserContext()->SetInHouseAppAccess(ticket.InHouseAppAccess);
        UserContext()->SetActorId(ticket.BrugerId);
        UserContext()->SetActorContext(QStringLiteral("ZopSharedBrugerId"));
        UserContext()->SetCustomer(dm.SchoolConnection->UnitId);
        UserContext()->SetUserName(login->UserName);
    }
    // 18: without its database the window is of no use, in production as in test.
    try {
        // Called for its effect: it raises when the database cannot be opened, and the returned
        // reference is not used. Outside the test environment the cause is added to the message.
        dm.GetConnectedDatabase();
    } catch (const EDBException &e) {
        Dialogs().error(dm.IsTestEnvironment
                            ? QStringLiteral("Der kunne ikke forbindes til lokaldatabasen, "
                                             "programmet afsluttes.")
                            : QStringLiteral("Der kunne ikke forbindes til skolens database, "
                                             "programmet afsluttes.\r\n") +
                                  e.Message);
        return false;
    }
    // 19
    bool refused = false;
    // CheckUserAfterSignIn reads dm.dbZOPShared directly, so the hold is taken around the call. It
    // is given back before the result is judged, so a refusal does not leave it open.
    sharedHold.emplace(dm);
    const bool userOk = CheckUserAfterSignIn(loginDialog.get(), ticket.BrugerId, refused);
    sharedHold.reset();
    // Two separate answers: userOk says that the check went through, refused that it did and the
    // user's level still gives no access. Both must be right to go on.
    if (!userOk || refused)
        return false;
    // 20
    sharedHold.emplace(dm);
    // The settings belong to a user, so they can be read only after the check has put the user's
    // id into Bruger(). The new hold stays open from here until step 29, since these steps use the
    // shared database.
    bruger.LoadSettings();
    if (bruger.StartMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // 21
    bruger.CreateTempFolder();
    // 22
    dm.AddSharedLogEntry(dm.SchoolConnection->ClientExternalIp, 0, dm.SchoolConnection->UnitId,
                         QString::number(bruger.BrugerId));
    // 23
    karakter = std::make_unique<TKarakter>(dm.pFIBDatabase);
    // 24
    if (bruger.Niveau == 0) {
        // A user with level 0 gets the user administration and nothing else. False is returned
        // after it, so the program ends when that window closes instead of going on to a school.
        loginDialog->hide();
        if (ShowUserAdministration)
            ShowUserAdministration(this);
        return false;
    }
    // 25
    bruger.Arbejdsdato = QDate::currentDate();
    // LoadAllowedSchools fills this list from the schools the user may see. It is also empty when
    // none of the codes exists in the school database, and the user cannot go on then either.
    if (bruger.SkoleIds.isEmpty()) {
        Dialogs().error(QStringLiteral("Du har ikke fået tildelt en skole, og kan derfor ikke "
                                       "logge videre på."),
                        QString());
        return false;
    }
    // 26
    if (bruger.SkoleIds.size() == 1 && bruger.Skole && bruger.Skole->Load()) {
        // With exactly one school that can be loaded there is nothing to choose. With several, or
        // when loading fails, the chooser decides. In both branches the work date must belong to a
        // school year of that school before anything is read for it.
        if (!ValidateWorkDate())
            return false;
        dm.AddSharedLog(4, QString::number(bruger.GetAktuelSkoleId()), dm.SchoolConnection->UnitId);
    } else {
        if (ChooseSchool() != QDialog::Accepted)
            return false;
        if (!ValidateWorkDate())
            return false;
    }
    // 27
    LogSignedIn();
    // 28
    UpdateStatusbar(
        3,
        QStringLiteral("Version %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRelease));
    // The wait cursor is an override that lies on a stack, so each way out must remove it once:
    // the catch block before it passes the exception on, and the normal path below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetCaption(QString());
    TypeWorkdate();
    // Other parts report progress through this pointer, so it is set before the lookups are read.
    if (TDMCommon *common = TDMCommon::Instance())
        common->StatusBar = statusBar();
    UpdateStatusbar(0, QStringLiteral("Forbereder data"));
    LogStartupStep(QStringLiteral("Forbereder data"));
    try {
        // Panel 0 and the application log get the same text before each slow step, so a start-up
        // that hangs can be placed from either.
        dm.RefreshLookups();
        UpdateStatusbar(0, QStringLiteral("Henter indstillinger"));
        LogStartupStep(QStringLiteral("Henter indstillinger"));
        dm.LoadLayoutSettings();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    // Set only after the layout settings are loaded. ShutDown saves the layout when this flag is
    // true, so a start-up that failed earlier cannot write empty settings over the stored ones.
    // The transaction monitor waits for it too.
    started = true;
    QApplication::restoreOverrideCursor();
    UpdateStatusbar(0, QString());
    // 29
    sharedHold.reset();
    // 30-32; a failed alarm is shown and keeps nobody from working.
    shell::showErrorsOf([this] { SendNoteAlarms(); });
    // The layout comes after the lookups and settings, which the windows and menus rely on.
    // RefreshPostButton also starts the message timer, so the number of unread messages is kept up
    // from here.
    ApplyLayout();
    RefreshPostButton();
    // 33: pictures of an earlier run are not kept.
    ClearPictureCache();
    // 34-35
    UpdateStatusbar(1, CountrySettings().IsDenmark()     ? QStringLiteral("Zop Danmark")
                       : CountrySettings().IsGreenland() ? QStringLiteral("Zop Grønland")
                                                         : QStringLiteral("N/A"));
    // The database and port labels were tied to the test environment alone until now; from here
    // the debug switch shows them as well.
    lblPorts->setVisible(dm.IsTestEnvironment || switches.Debug);
    lblDatabaser->setVisible(dm.IsTestEnvironment || switches.Debug);
    // 36
    ApplyKeepAliveSwitch();
    // The idle time counts from now and not from the time spent in the login window.
    AutoLukZopTimer.start();
    // 37
    loginDialog.reset();
    return true;
}

// Asks for name and password until the sign-in succeeds, is given up or fails too often. On
// success the ticket lies in the data module and the REST calls have the same name and password.
// The attempts are counted by the call itself: 0, 1 and 2 reach the server, and with 3 the answer
// is false whatever the user types.
bool TMainForm::SignIn(TAuthenticationZopLogin &login, int attempt)
{
    // The last used name is offered again in the dialog, but ADMIN in any spelling is not and
    // leaves the field empty.
    if (login.UserName.toUpper() == QLatin1String("ADMIN"))
        login.UserName.clear();
    QString userName = login.UserName, password = login.Password;
    const bool pressedLogin = loginDialog->AskLogin(userName, password);
    // What was typed is stored even when the dialog was closed, so the next round starts with it.
    login.UserName = userName;
    login.Password = password;
    if (!pressedLogin || attempt >= 3)
        return false;
    try {
        // The server name is read in each round, since it depends on the country settings and
        // these may have changed while the dialog was open.
        login.AuthHost = CountrySettings().GetAuthServerName();
        DM().AuthenticationTicketMain = login.Authenticate(QString());
        RESTParams().UserName = login.UserName;
        RESTParams().Password = login.Password;
        return true;
    } catch (const TAuthFailedException &e) {
        // Only a wrong name or password leads to another try. An expired password goes to the
        // change of password, while an inactive user and unexpected errors end the sign-in at
        // once.
        Dialogs().error(e.Message(), QStringLiteral("Fejl"));
        return SignIn(login, attempt + 1);
    } catch (const TAuthPasswordExpiredException &) {
        // The change of password signs in by itself and stores ticket and REST password, so a
        // success here needs no new round.
        if (ChangeExpiredPassword(login, 0))
            return true;
        Dialogs().error(QStringLiteral("Skift af adgangskode fejlet. Zop bliver nu stoppet."),
                        QStringLiteral("Fejl"));
        return false;
    } catch (const TAuthUserInactiveException &e) {
        Dialogs().error(e.Message(), QStringLiteral("Fejl"));
        return false;
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()), QStringLiteral("Uventet fejl"));
        return false;
    }
}

// Changes the password and signs in with it in one call to the server. It serves two cases: an
// expired password during the sign-in and one about to expire, offered after the user check. As in
// SignIn, three tries reach the server.
bool TMainForm::ChangeExpiredPassword(TAuthenticationZopLogin &login, int attempt)
{
    QString newPassword;
    // The window may be gone when this is called, so it is made again if needed. FormShow removes
    // it at the end.
    if (!loginDialog) {
        loginDialog = MakeLoginDialog(this);
        loginDialog->show();
    }
    if (!loginDialog->AskNewPassword(login.Password, newPassword) || attempt >= 3)
        return false;
    try {
        // NewPassword makes Authenticate ask for a change as well as a sign-in. It is therefore
        // emptied again after success and after each kind of failure caught here; left in place,
        // it would go along with the next ordinary sign-in.
        login.NewPassword = newPassword;
        DM().AuthenticationTicketMain = login.Authenticate(QString());
        // The server knows only the new password from now on, so both the REST calls and the login
        // object have to change to it.
        RESTParams().UserName = login.UserName;
        RESTParams().Password = newPassword;
        login.Password = newPassword;
        login.NewPassword.clear();
        Dialogs().information(QStringLiteral("Adgangskode skiftet."), QStringLiteral("Info"));
        return true;
    } catch (const TAuthFailedChangePasswordException &e) {
        login.NewPassword.clear();
        Dialogs().error(e.Message(), QStringLiteral("Fejl"));
        // A new password that was refused may be tried again with another one. Other errors stop,
        // because a new password would not help against them.
        return ChangeExpiredPassword(login, attempt + 1);
    } catch (const std::exception &e) {
        login.NewPassword.clear();
        Dialogs().error(QString::fromUtf8(e.what()), QStringLiteral("Uventet fejl"));
        return false;
    }
}

// Decides whether the signed-in user may use the program and fills Bruger() if so. False means
// that the check failed or said no, and the user has been told. True with refused set means that
// the user was found but has a level without access. The caller must hold the shared database
// during the call.
bool TMainForm::CheckUserAfterSignIn(QWidget *owner, int brugerId, bool &refused)
{
    refused = false;
    TDM &dm = DM();
    if (dm.IsTestEnvironment || switches.Debug) {
        lblDatabaser->setText(QStringLiteral("%1, %2").arg(dm.pFIBDatabase.databaseName(),
                                                           dm.dbZOPShared.databaseName()));
        lblDatabaser->show();
        QPalette p = lblDatabaser->palette();
        // The label turns red when either database name contains PDB in any spelling and is white
        // otherwise.
        lblDatabaser->setStyleSheet(lblDatabaser->text().toUpper().contains(QLatin1String("PDB"))
                                        ? QStringLiteral("color: red;")
                                        : QStringLiteral("color: white;"));
        Q_UNUSED(p);
    }
    const int unitId = dm.SchoolConnection ? dm.SchoolConnection->UnitId : 0;
    // Starts at a value that counts as refusal, so that nothing but a row from the procedure can
    // open the way.
    int status = -1;
    bool gotRow = false;
    QVariant daysLeft, level, options;
    QString name;
    try {
        db::Query q(&dm.dbZOPShared, &dm.trZOPSharedRead,
                    "SELECT L.STATUS, L.ANTAL_DAGE_TILBAGE, L.BRUGERNIVEAU, L.OPTIONS_BITVECTOR, "
                    "L.NAVN FROM SP_POST_LOGIN(:UNITID, :BRUGERID) L");
        q.setParam("UNITID", unitId);
        q.setParam("BRUGERID", brugerId);
        q.execQuery();
        if (!q.eof()) {
            gotRow = true;
            status = q.fieldByName("STATUS").asInteger();
            // An empty QVariant keeps NULL apart from 0: without a number of days there is no
            // warning about the password, while 0 days gives one. For the level, NULL leads to
            // refusal, whereas 0 is a valid level.
            daysLeft = q.fieldByName("ANTAL_DAGE_TILBAGE").isNull()
                           ? QVariant()
                           : QVariant(q.fieldByName("ANTAL_DAGE_TILBAGE").asInteger());
            level = q.fieldByName("BRUGERNIVEAU").isNull()
                        ? QVariant()
                        : QVariant(q.fieldByName("BRUGERNIVEAU").asInteger());
            options = q.fieldByName("OPTIONS_BITVECTOR").asInteger();
            name = q.fieldByName("NAVN").asString();
        }
        q.close();
        // Ends the read transaction that the query may have started, so that later reads in the
        // shared database see fresh data.
        if (dm.trZOPSharedRead.active())
            dm.trZOPSharedRead.commit();
    } catch (const EDBException &e) {
        // The check could not run: nobody is let in unchecked.
        Dialogs().error(QStringLiteral("Brugeren kunne ikke kontrolleres efter login, og Zop "
                                       "bliver nu stoppet.\r\n") +
                        e.Message);
        return false;
    }
    // A procedure that answers without a row is treated like one that failed: nobody gets in on a
    // missing answer.
    if (!gotRow) {
        Dialogs().error(QStringLiteral("Brugeren kunne ikke kontrolleres efter login, og Zop "
                                       "bliver nu stoppet."));
        return false;
    }
    // A status of 0 is believed only together with a level from 0 to 3. With level 4 or none the
    // status becomes -1, and the user gets the general refusal with code -1.
    if (status == 0 && (!level.isValid() || level.toInt() < 0 || level.toInt() > 3))
        status = -1;
    // Only this code has a text of its own; the other codes apart from 0 share the message below,
    // which gives the number so that support can look it up.
    if (status == -5) {
        Dialogs().error(QStringLiteral("Brugeren blev ikke fundet."), QStringLiteral("Fejl"));
        return false;
    }
    if (status != 0) {
        Dialogs().error(QStringLiteral("Brugeren har ikke adgang til Zop (kode %1). Kontakt "
                                       "Vindrop, hvis problemet fortsætter.")
                            .arg(status),
                        QStringLiteral("Fejl"));
        return false;
    }
    // The parameter hides the member of the same name, hence "this". LogSignedIn reads the member
    // later.
    this->brugerId = brugerId;
    TBruger &bruger = Bruger();
    // Cleared before it is filled, so that nothing from an earlier user is mixed with this one.
    bruger.Clear();
    bruger.BrugerId = brugerId;
    bruger.Navn = name;
    bruger.UnitId = unitId;
    bruger.Niveau = level.toInt();
    bruger.OptionsBitvector = quint32(options.toInt());
    // Level 3 is known but may not enter. The return comes before the name is remembered and the
    // schools are read, so a refused user leaves no name for the next sign-in.
    if (bruger.Niveau == 3) {
        refused = true;
        return true;
    }
    GlobalData().SetSidstAnvendteBrugernavn(name);
    // Asks only when 14 days or fewer are left: 14 asks and 15 does not. One day, none or a number
    // below zero all give the text about one day. The check for login is needed because the change
    // works on that object.
    if (daysLeft.isValid() && daysLeft.toInt() <= 14 && login) {
        const int days = daysLeft.toInt();
        const QString question =
            days < 2
                ? QStringLiteral("Der er 1 dag til din adgangskode udløber. Vil du skifte den nu?")
                : QStringLiteral("Der er %1 dage til din adgangskode udløber. Vil du skifte "
                                 "den nu?")
                      .arg(days);
        // The old password is still valid here, so a change that fails or is given up gives a
        // warning only, and the user gets in.
        if (Dialogs().askYesNo(question, QStringLiteral("Bekræft")) &&
            !ChangeExpiredPassword(*login, 0))
            Dialogs().warning(QStringLiteral("Adgangskode ikke skiftet."),
                              QStringLiteral("Bemærk!"));
    }
    QStringList codes;
    {
        // The schools given to the user, less those from which the user is excluded. An exclusion
        // wins when both tables name the same school.
        db::Query q(&dm.dbZOPShared, &dm.trZOPSharedRead,
                    "SELECT SKOLEKODE FROM TBRUGERTILSKOLE BTS WHERE BTS.BRUGERID = :BRUGERID "
                    "AND BTS.SKOLEKODE NOT IN (SELECT EXC.SKOLEKODE FROM TEKSKLUDERBRUGERFRASKOLE "
                    "EXC WHERE EXC.BRUGERID = BTS.BRUGERID)");
        q.setParam("BRUGERID", brugerId);
        for (q.execQuery(); !q.eof(); q.next())
            codes << q.fieldByName("SKOLEKODE").asString();
    }
    LoadAllowedSchools(codes);
    Q_UNUSED(owner);
    return true;
}

// The shared database knows schools by code and the school database by id, and this joins the two.
// A code without a row in TSKOLE is left out. Id and code are added in the same step, so the same
// position in SkoleIds and SkoleKoder means the same school.
void TMainForm::LoadAllowedSchools(const QStringList &schoolCodes)
{
    // With no codes nothing can match, so the query is spared and the lists stay as they are.
    if (schoolCodes.isEmpty())
        return;
    TDM &dm = DM();
    db::Query q(&dm.pFIBDatabase, dm.pFIBDatabase.defaultTransaction(),
                "SELECT S.ID, S.Skolekode FROM TSKOLE S");
    for (q.execQuery(); !q.eof(); q.next()) {
        const QString code = q.fieldByName("SKOLEKODE").asString();
        if (schoolCodes.contains(code)) {
            Bruger().SkoleIds << q.fieldByName("ID").asString();
            Bruger().SkoleKoder << code;
        }
    }
}

// Looks for the row of the current school that covers the work date. Skoleaar and SkoleaarId
// change together and only when the row exists; on false both still describe the earlier year.
bool TMainForm::FindSchoolYearOfWorkDate()
{
    TBruger &bruger = Bruger();
    const int year = SchoolYearOf(bruger.Arbejdsdato);
    TDM &dm = DM();
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                "SELECT ID FROM TSKOLEAR WHERE SKOLEID = :SKOLEID AND SKOLEAR = :SKOLEAR");
    q.setParam("SKOLEID", bruger.GetAktuelSkoleId());
    q.setParam("SKOLEAR", year);
    q.execQuery();
    if (q.eof())
        return false;
    bruger.Skoleaar = year;
    bruger.SkoleaarId = q.fieldByName("ID").asInteger();
    return true;
}

// Makes sure that the work date lies in a school year that the chosen school has. It gives the
// user one chance to pick another date and looks again; a second miss ends the start-up. On true,
// school year and id are set in Bruger().
bool TMainForm::ValidateWorkDate()
{
    if (FindSchoolYearOfWorkDate())
        return true;
    Dialogs().error(QStringLiteral("Den gemte arbejdsdato svarer ikke til et skoleår i databasen. "
                                   "Vælg en ny dato"),
                    QStringLiteral("Fejl"));
    // The date is put back to today before the question, so the dialog starts there, and today is
    // what counts if the user gives it up.
    Bruger().Arbejdsdato = QDate::currentDate();
    QDate date = Bruger().Arbejdsdato;
    if (AskWorkDate && AskWorkDate(this, date))
        Bruger().Arbejdsdato = date;
    if (FindSchoolYearOfWorkDate())
        return true;
    Dialogs().error(QStringLiteral("Programmet kan ikke køre videre uden gyldig arbejdsdato."),
                    QStringLiteral("Programmet afsluttes"));
    return false;
}

// The answer is that of the dialog, so runStartup can tell acceptance from giving up. The title
// follows only an accepted choice; the layout is left to the caller.
int TMainForm::ChooseSchool()
{
    const int result = RunSchoolChooser(this);
    if (result == QDialog::Accepted)
        SetCaption(QString());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Timers, messages and shut-down

namespace {
// The window that receives errors caught outside it. It is set early in the start-up and taken
// back by ShutDown, so an error before or after that time finds null and is not logged.
TMainForm *loggingForm = nullptr;
}

void TMainForm::InstallExceptionLogger()
{
    // Done as the first step of the start-up, so that errors in the following steps can be logged.
    logFileName = switches.LogFileName;
    loggingForm = this;
}

void TMainForm::LogUnhandledException(const QString &text)
{
    // The file comes first, because it needs neither network nor database and so can hold the
    // error even when the second log fails. Each line has the time in front and is added to the
    // end. Without a file name, or when the file cannot be opened, this part is passed over.
    if (!logFileName.isEmpty()) {
        QFile file(logFileName);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + text + u'\n')
                           .toUtf8());
    }
    auto record = CreateApplicationLogFull(Bruger().GetAktuelSkoleKode().toInt(),
                                           QStringLiteral("Zop AccessViolation"), text);
    if (record)
        logRepository->SendApplicationLogKeepFormat(record.get());
}

// A free function for the application object in main, which catches exceptions from event handlers
// and does not know this window.
void LogUnhandledExceptionOfMainForm(const QString &text)
{
    if (loggingForm)
        loggingForm->LogUnhandledException(text);
}

// Asks both databases for one row so that connections left unused are not cut. The result is not
// read; the trip to the server is what counts.
void TMainForm::keepAliveTimerEvent()
{
    // The timer stands still during the queries and starts again at the end, so the interval runs
    // from one finished round to the next. If a query raises, the restart is not reached, and the
    // application object shows the error once instead of at every interval.
    keepAliveTimer.stop();
    TDM &dm = DM();
    {
        db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead, "SELECT FIRST 1 * FROM TDUMMY");
        q.execQuery();
    }
    {
        // The shared database is held only for this block, so that it is not kept busy between the
        // rounds.
        TSharedDbHold shared(dm);
        db::Query q(&shared.db, &dm.trZOPSharedRead, "SELECT FIRST 1 * FROM TDUMMY");
        q.execQuery();
    }
    if (switches.ShowKeepAlive)
        UpdateStatusbar(0, QStringLiteral("Keep alive: ") +
                               QTime::currentTime().toString(QStringLiteral("HH:mm")));
    keepAliveTimer.start();
}

void TMainForm::ApplyKeepAliveSwitch()
{
    // Step 36 of the start-up: takes the interval from the arguments and starts the timer. A value
    // that is no number gives a hint, and the interval in the parsed result is used all the same.
    const TKeepAliveInterval interval = KeepAliveIntervalFrom(switches.Arguments);
    if (interval.NotANumber)
        Dialogs().information(KeepAliveHintText(), QStringLiteral("Information"));
    keepAliveTimer.setInterval(interval.Milliseconds);
    keepAliveTimer.start();
}

void TMainForm::IdleClose()
{
    // Runs when the idle timer has gone its four hours (14400 seconds) without a restart from the
    // activity filter. The reason is logged before ShutDown, which waits for the posts on their
    // way, so the record goes out with the rest.
    AutoLukZopTimer.stop();
    if (auto record = CreateApplicationLogFull(Bruger().GetAktuelSkoleKode().toInt(),
                                               QStringLiteral("Autoluk af ZopClient"),
                                               QStringLiteral("Autoluk af ZopClient ( 14400 sek = "
                                                              "4 timer. )")))
        logRepository->SendApplicationLog(std::move(record));
    ShutDown();
}

void TMainForm::RestartTimer(QTimer &timer)
{
    timer.stop();
    timer.start();
}

// Watches every event of the program and reports those that a user makes with mouse or keyboard.
// It never stops an event: the base class gives the answer in all cases.
bool TActivityFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyRelease:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Timers and other objects without a place on the screen are left out. One key press can
        // pass here several times on its way through the window and its widgets; that only
        // restarts the idle clock again.
        if (watched->isWidgetType() || watched->isWindowType())
            Q_EMIT activity();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TMainForm::RefreshPostButton()
{
    // Stopped first, so that a refresh caused by a click does not run alongside the timer's own
    // and the next half hour counts from now.
    timerBeskeder.stop();
    int count = 0;
    try {
        // Counts unread messages of the last six months for the current school. Without the hook
        // the count is 0.
        if (AntalUlaesteBeskeder)
            count = AntalUlaesteBeskeder(Bruger().GetAktuelSkoleKode(),
                                         QDateTime::currentDateTime().addMonths(-6));
        // 0 gives "Post", 7 gives "Post (7)" and 100 or more gives "Post (99+)". The text goes to
        // the Post button on each panel, also the hidden ones, so it is right after a change of
        // school type.
        const QString caption = count == 0    ? QStringLiteral("Post")
                                : count < 100 ? QStringLiteral("Post (%1)").arg(count)
                                              : QStringLiteral("Post (%1+)").arg(99);
        for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
            if (it.key().startsWith(QLatin1String("bbtnPost@")))
                it.value()->setText(caption);
    } catch (...) {
        // A failed count is silent, since this runs in the background. The captions keep their old
        // text, and the 0 makes sure that the timer is started again below.
        count = 0;
    }
    // From 100 on the text can no longer change by new messages, so the timer rests until the Post
    // button is used and the count is taken anew.
    if (count < 100)
        timerBeskeder.start();
}

// Reading messages changes their number, so the count is taken again when the message window
// returns.
void TMainForm::bbtnPostClick()
{
    if (ShowPostkasse)
        ShowPostkasse(this);
    RefreshPostButton();
}

// Opens a web module without a second login. A new token is written to the shared database
// together with user, licence, time and target, and the browser is sent to the login address with
// that token.
void TMainForm::OpenWebModule(const QString &ModuleName)
{
    const QString guid = NewGuidString();
    const TWebModuleHosts hosts =
        WebModuleHosts(ModuleName, DM().IsTestEnvironment, CountrySettings().IsGreenland(),
                       TWebDomains::FromEndpoints());
    TDM &dm = DM();
    {
        // The token is written before the browser opens, since the web site has to find it. The
        // hold on the shared database ends with the block and is not kept while the browser
        // starts.
        TSharedDbHold shared(dm);
        WriteWebAccessToken(shared.db, {guid, dm.AuthenticationTicketMain.BrugerId,
                                        dm.AuthenticationTicketMain.LicensId,
                                        QDateTime::currentDateTime(), hosts.RedirectSite});
    }
    // The address carries the token: it is handed to the browser and never logged.
    QString failure;
    try {
        if (!Shell().openUrl(WebLoginAddress(hosts.LoginHost, guid)))
            failure = QStringLiteral("Standardbrowseren kunne ikke åbne adressen.");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        Dialogs().error(QStringLiteral("Problemer ved åbning af browser: %1").arg(failure));
}

void TMainForm::SendNoteAlarms()
{
    TDM &dm = DM();
    TBruger &user = Bruger();
    // The query below needs the school's id and year, so without a school there is nothing to look
    // for.
    if (!user.Skole)
        return;
    // Gathers all notes that are due into one message. The block closes the query before the
    // message is sent and the write transaction begins.
    QString text;
    QStringList ids;
    {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT NOTAT_ID, ELEV_NAVN, CPRNR, BETEGNELSE, KATEGORI, "
                                   "INDHOLD FROM HENT_NOTATER_MED_ALARM(:SKOLE_ID, :SKOLEAAR, "
                                   ":WORKDATE)"));
        q.setParam(QStringLiteral("SKOLE_ID"), user.GetAktuelSkoleId());
        q.setParam(QStringLiteral("SKOLEAAR"), user.Skoleaar);
        q.setParam(QStringLiteral("WORKDATE"), user.Arbejdsdato);
        q.execQuery();
        for (; !q.eof(); q.next()) {
            const auto field = [&q](const char *name) {
                return q.fieldByName(QLatin1String(name)).asString();
            };
            // The five texts go into one call of arg, which fills the places in a single pass. A
            // note that contains "%1" is then printed as written and not taken for a place to
            // fill.
            text += QStringLiteral("\r\n\r\n%1 \t%2 \t%3 , %4,  Notat:  %5")
                        .arg(field("CPRNR"), field("ELEV_NAVN"), field("BETEGNELSE"),
                             field("KATEGORI"), field("INDHOLD"));
            ids << field("NOTAT_ID");
        }
    }
    // No notes, no message, and nothing to mark as sent.
    if (text.isEmpty())
        return;
    // The message goes out before the notes are marked. If sending raises, they stay unmarked and
    // come again at the next start; the other order could mark a note that nobody was told about.
    SendBeskedFraSkole(*user.Skole, user.GetAktuelSkoleKode().toInt(),
                       QStringLiteral("NOTAT ALARM"), text);
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    db::Query sent(
        dm.pFIBDatabase, dm.pFIBTransactionWrite,
        QStringLiteral("EXECUTE PROCEDURE UPDATE_NOTAT_BESKED_AFSENDT(:BESKED_ID_LISTE)"));
    // The ids of the notes in the message, joined by commas, so that the procedure marks just
    // those and not one that has become due since.
    sent.setParam(QStringLiteral("BESKED_ID_LISTE"), ids.join(u','));
    sent.execQuery();
    guard.commit();
}

// Writes the state of the transactions into the title once a second, for testers. Outside the test
// environment, or before the start-up has finished, it returns without touching the title.
void TMainForm::timTransactionMonitorTimer()
{
    TDM *dm = TDM::Instance();
    if (!dm || !dm->IsTestEnvironment || !started)
        return;
    // Gives "r" for an active read transaction and "w" for an active write one: both give "rw",
    // none gives an empty text. M: is for the school database and S: for the shared one, followed
    // by how often it has been acquired.
    auto letters = [](const db::Transaction &r, const db::Transaction &w) {
        return QString(r.active() ? QStringLiteral("r") : QString()) +
               (w.active() ? QStringLiteral("w") : QString());
    };
    SetCaption(QStringLiteral(" - Forbindelse til ") + dm->pFIBDatabase.databaseName() +
               QStringLiteral(" M:") + letters(dm->pFIBTransactionRead, dm->pFIBTransactionWrite) +
               QStringLiteral(" S:") + letters(dm->trZOPSharedRead, dm->trZOPSharedWrite) +
               QStringLiteral(":") + QString::number(dm->SharedAcquireCount) +
               QStringLiteral(" - ZopApi: %1 ").arg(RESTParams().RestHost) +
               QStringLiteral(" - Api: %1 ").arg(RESTParams().ApiHost));
}

// Ends the run in a fixed order: settings are saved, timers stopped, connections closed, folders
// cleared, logs sent and the program ended. It is called from closing, the idle timer, a failed
// start-up and the destructor, and must cope with each of them.
void TMainForm::ShutDown()
{
    if (shutDownDone)
        return;
    // Set before the work starts, because processEvents and TerminateApplication below may lead
    // back here; the second call then returns at once.
    shutDownDone = true;
    // Before the connections go: what no grade window committed is rolled back on them.
    karakter.reset();
    TDM *dm = TDM::Instance();
    // Each step runs with whatever exists: a failed start-up may have no user, no school and no
    // connection.
    auto step = [](const std::function<void()> &work) {
        try {
            work();
        } catch (...) {
        }
    };
    if (dm && started)
        step([dm] { dm->SaveLayoutSettings(); });
    // The timers stop before the connections close, since keep-alive and the message count would
    // query them. The events that are still waiting are handled now, while the databases are
    // there.
    timerBeskeder.stop();
    keepAliveTimer.stop();
    timTransactionMonitor.stop();
    AutoLukZopTimer.stop();
    QCoreApplication::processEvents();
    step([this] {
        // Saved while the connections are open. isMaximized is asked at this point because the
        // window still has the state in which the user left it.
        Bruger().StartMaximized = isMaximized();
        Bruger().SaveSettings();
    });
    // The economy holds a write transaction on the school database: it goes before the database.
    step([] { FreeOkonomiSystem(); });
    // Not every shut-down has a data module, so it is tested. Saving the settings and freeing the
    // economy both need the databases and therefore stand above this line.
    if (dm)
        step([dm] { dm->CloseConnections(false, false); });
    step([] { Bruger().DeleteTempFolder(); });
    ClearPictureCache();
    // The log records of the run are sent before the program goes.
    WaitForLogPosts(std::chrono::seconds(10));
    // From here an error finds no window to log to, which is right because the log posts have been
    // waited for. Another window that has taken the place is left alone.
    if (loggingForm == this)
        loggingForm = nullptr;
    // Last of all, since it asks the event loop to end; everything that must happen before the
    // program goes stands above.
    if (TerminateApplication)
        TerminateApplication();
}

// Empties the folder with cached pictures, after the start-up and again at the end. It catches its
// own errors, so both callers can use it without a guard.
void TMainForm::ClearPictureCache()
{
    try {
        TBilledeService::ClearFolder(TBilledeService::CreateForCache()->CacheRoot);
    } catch (const std::exception &e) {
        // A cache that cannot be had holds nothing to clear.
        qWarning("Billedcache: %s", e.what());
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The shut-down has no way to say no, so the event is always accepted. If ShutDown has already
    // run, its flag makes this call return at once and the window just closes.
    ShutDown();
    event->accept();
}
