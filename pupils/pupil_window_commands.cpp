// The pupil window's pop-up menus and the commands that change data: moving pupils to another
// class, the bulk changes, attaching a pupil for payment and the support commands.

#include "absence/fravaer_vinduer.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/search/db_search.h"
#include "core/user/bruger.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/uvo_integration.h"
#include "economy/customers/vaelg_abon_typer.h"
#include "exams/elevvis_proeveoversigt.h"
#include "exams/proeve_dialogs.h"
#include "exports/flexible_export.h"
#include "printing/library/proevetilmelding.h"
#include "pupils/betalings_indskrivning.h"
#include "pupils/doctor_tab.h"
#include "pupils/flyt_til_menu.h"
#include "pupils/mass_change_dialogs.h"
#include "pupils/measures_frame.h"
#include "pupils/period_dialogs.h"
#include "pupils/pupil_commands_rules.h"
#include "pupils/pupil_window.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/tree_list.h"
#include "shell/modal_runner.h"
#include "util/cpr_number.h"

#include <algorithm>
#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace {

// Database exceptions are told apart with a dynamic_cast: their Message is preferred, and
// firebirdText steps in when Message is empty, so the user is not shown a blank box. Other
// exceptions give what(), read as UTF-8. The catch blocks in FlytElever, miSFOClick and
// miTildelTiltagClick build their error boxes from this text.
QString commandErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message.isEmpty() ? db->firebirdText : db->Message;
    return QString::fromUtf8(e.what());
}

// Returns a borrowed pointer that the user object keeps owning, so it must not be deleted. It can
// be null, and callers test it before they read a field such as Forvaltning.
TSkole *commandSchool()
{
    return Bruger().Skole.get();
}

// Name is a plain Latin-1 identifier, while Caption goes through fromUtf8 because the Danish
// captions hold letters such as ø and å. The menu owns the action it creates, so the returned
// pointer lives no longer than the menu.
QAction *commandItem(QMenu *Menu, const char *Name, const char *Caption)
{
    QAction *item = Menu->addAction(QString::fromUtf8(Caption));
    item->setObjectName(QLatin1String(Name));
    return item;
}

// A submenu consists of two objects, the QMenu and the action that stands for it in the parent
// menu, and each needs its own object name. With "mnuFlyt" the menu becomes mnuFlyt and its action
// mnuFlytItem, so a lookup by name can tell them apart.
QMenu *commandMenu(QMenu *Parent, const char *Name, const char *Caption)
{
    QMenu *menu = Parent->addMenu(QString::fromUtf8(Caption));
    menu->setObjectName(QLatin1String(Name));
    menu->menuAction()->setObjectName(QLatin1String(Name) + QStringLiteral("Item"));
    return menu;
}

// Items whose operations come with their own subsystems.
void placeUnwired(std::initializer_list<QAction *> Items)
{
    // The items stay in the menu but greyed out. The popup methods change only visibility, so
    // showing such an item again does not enable it.
    for (QAction *item : Items)
        item->setEnabled(false);
}

// Answers yes when the query yields at least one row; the row's content is not read. The statement
// decides which parameter Id is bound to: one holding ":HOLDID" gets it there, and any other must
// use ":SKOLEID".
bool schoolUsesProgram(const QString &Sql, int Id)
{
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead, Sql);
    q.setParam(Sql.contains(QStringLiteral(":HOLDID")) ? QStringLiteral("HOLDID")
                                                       : QStringLiteral("SKOLEID"),
               Id);
    q.execQuery();
    // The answer has to be taken before close(), since the query's position in the result is what
    // it rests on.
    const bool found = !q.eof();
    q.close();
    return found;
}

} // namespace

// Shared by the class menu, which passes the rows of the grid, and the pupil menu, which passes
// the selection. AskComputerBrug fills the four choices through its reference arguments, and
// nothing is printed unless it returns true.
void TFPupils::printProevetilmeldinger(const QStringList &ElevIds)
{
    bool dansk = false, matematik = false, skolens = false, egen = false;
    if (AskComputerBrug(dansk, matematik, skolens, egen, this))
        PrintProevetilmeldingsblanketter(ElevIds, dansk, matematik, skolens, egen, nullptr);
}

// Creates both menus and connects their commands. Which entries show is decided later, by
// pmKlasserPopup and pmEleverPopup each time a menu is about to open. The grid must already exist
// with its model, because its selection model is connected here.
void TFPupils::buildCommandMenus()
{
    // The category menu, in its order.
    pmKlasser = new QMenu(this);
    pmKlasser->setObjectName(QStringLiteral("pmKlasser"));
    QMenu *udskriv = commandMenu(pmKlasser, "miKlasserUdskriv", "Udskriv");
    miKlasseliste = commandItem(udskriv, "miKlasseliste", "Klasseliste..");
    miProevetilmelding = commandItem(udskriv, "miProevetilmelding", "Prøvetilmeldingsblanketter");
    miForvKlasseliste = commandItem(udskriv, "miForvKlasseliste", "Klasseliste");
    miForvPersonliste = commandItem(udskriv, "miForvPersonliste", "Personliste");
    placeUnwired({miKlasseliste, miForvKlasseliste, miForvPersonliste});
    // Commands run inside showErrorsOf because Qt does not support exceptions that leave a slot
    // and travel through the event loop. A new command needs the same wrapping, either like this
    // or through the run helper further down.
    connect(miProevetilmelding, &QAction::triggered, this, [this] {
        shell::showErrorsOf([this] {
            QStringList ids;
            // Takes the rows as the user sees them, so the forms come out in the grid's current
            // order. The selection plays no part here, unlike in the same printout on the pupil
            // menu.
            for (int row : cxgEleverdbtv->sourceRowsInViewOrder())
                ids << cxgEleverdbtv->value(row, cxgEleverdbtv->keyField()).toString();
            printProevetilmeldinger(ids);
        });
    });
    miRedigerKlasser = commandItem(pmKlasser, "miRedigerKlasser", "Rediger klasser...");
    connect(miRedigerKlasser, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { miRedigerKlasserClick(); }); });
    miRegistrerFravaer = commandItem(pmKlasser, "miRegistrerFravaer", "Registrer fravær...");
    connect(miRegistrerFravaer, &QAction::triggered, this, [this] {
        shell::showErrorsOf(
            [this] { ShowFravaerRegistrering(CategoryParam(2), currentCategoryCaption(), this); });
    });
    miTilknytElev = commandItem(pmKlasser, "miTilknytElev", "Tilknyt elev...");
    connect(miTilknytElev, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { miTilknytElevClick(); }); });
    miIndskrivElev = commandItem(pmKlasser, "miIndskrivElev", "Indskriv elev...");
    connect(miIndskrivElev, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { miIndskrivElevClick(); }); });

    // The pupil menu, in its order.
    pmElever = new QMenu(this);
    pmElever->setObjectName(QStringLiteral("pmElever"));
    miVisBetaler = commandItem(pmElever, "miVisBetaler", "Vis betaler");
    QMenu *elevUdskriv = commandMenu(pmElever, "miEleverUdskriv", "Udskriv");
    // Collects the entries that the loop below disables. Entries that get their handler right
    // here, such as the pupil exam overview, are left out of the list and so stay enabled.
    QList<QAction *> printouts;
    printouts << commandItem(elevUdskriv, "miStamkort", "Stamkort...");
    miUdskrivKlasseliste = commandItem(elevUdskriv, "miUdskrivKlasseliste", "Klasseliste...");
    printouts << miUdskrivKlasseliste;
    printouts << commandItem(elevUdskriv, "miPersonliste", "Personliste...");
    QMenu *brev = commandMenu(elevUdskriv, "miBrev", "Brev");
    printouts << commandItem(brev, "miBrevElev", "Elevadresseret...")
              << commandItem(brev, "miBrevForaeldre", "Forældreadresseret...");
    QMenu *etiket = commandMenu(elevUdskriv, "miEtiket", "Etiket");
    printouts << commandItem(etiket, "miEtiketElev", "Elevadresseret...")
              << commandItem(etiket, "miEtiketForaeldre", "Forældreadresseret...");
    printouts << commandItem(elevUdskriv, "miSoeskendeliste", "Søskendeliste...");
    QMenu *proeve = commandMenu(elevUdskriv, "miProeveOgKarakter", "Prøve og Karakter");
    QAction *elevvisProeveoversigt = nullptr;
    for (const char *caption :
         {"Karakterblad", "Karakterblad ældsterinnet", "Karakterprotokol", "Computerbrug 9. klasse",
          "Elevvis prøveoversigt", "Prøveprotokol", "Prøvetilmeldingsblanket 10. klasse",
          "Standpunktsprotokol", "Standpunkts- og prøveprotokol", "Terminsprøveprotokol"}) {
        QAction *item = proeve->addAction(QString::fromUtf8(caption));
        // The entries are recognised by their caption, so a changed caption must be changed both
        // in the list and in these comparisons. The exam overview caption has to remain in the
        // list, because its action is used through elevvisProeveoversigt straight after the loop.
        if (item->text() == QStringLiteral("Elevvis prøveoversigt"))
            elevvisProeveoversigt = item;
        else if (item->text() == QStringLiteral("Computerbrug 9. klasse") ||
                 item->text() == QStringLiteral("Prøvetilmeldingsblanket 10. klasse"))
            connect(item, &QAction::triggered, this, [this] {
                setStatusText(QStringLiteral("Forbereder udskrift"));
                shell::showErrorsOf(
                    [this] { printProevetilmeldinger(cxgEleverdbtv->selectedIds()); });
                clearStatusText();
            });
        else
            printouts << item;
    }
    elevvisProeveoversigt->setObjectName(QStringLiteral("miElevvisProeveoversigt"));
    connect(elevvisProeveoversigt, &QAction::triggered, this, [this] {
        setStatusText(QStringLiteral("Forbereder udskrift"));
        shell::showErrorsOf(
            [this] { PrintElevvisProeveoversigt(this, cxgEleverdbtv->selectedIds()); });
        clearStatusText();
    });
    // These two entries carry the same caption and differ only in object name and member.
    // pmEleverPopup shows the GL one in Greenland and lets the popup rule decide on the DK one.
    miAfgangsbevisGL = commandItem(elevUdskriv, "miAfgangsbevisGL", "Afgangsbevis");
    miAfgangsbevisDK = commandItem(elevUdskriv, "miAfgangsbevisDK", "Afgangsbevis");
    miProevebevis = commandItem(elevUdskriv, "miProevebevis", "Prøvebevis");
    printouts << miAfgangsbevisGL << miAfgangsbevisDK << miProevebevis
              << commandItem(elevUdskriv, "miBilagProevebevis", "Bilag til prøvebeviset");
    QMenu *tiltag = commandMenu(elevUdskriv, "miTiltagDetaljeret", "Tiltag detaljeret");
    printouts << commandItem(tiltag, "miTiltagDansk2", "Dansk som 2. sprog")
              << commandItem(tiltag, "miTiltagModtage", "Modtageklasse")
              << commandItem(tiltag, "miTiltagSpecial", "Specialundervisning");
    // Has to come before wirePrintoutCommands, which is called near the end of this method; run
    // afterwards, this loop would switch off again whatever that call had enabled.
    for (QAction *item : std::as_const(printouts))
        item->setEnabled(false);

    // Starts out empty. BuildFlytMenu fills it with the target classes, so the position in the
    // pupil menu is fixed here while the content can be renewed.
    mnuFlyt = commandMenu(pmElever, "mnuFlyt", "Flyt...");
    // The separator is kept in a member because pmEleverPopup hides it together with the payer and
    // subscription entries; otherwise a stray line would remain when they are gone.
    N10 = pmElever->addSeparator();
    N10->setObjectName(QStringLiteral("N10"));
    miTildelAbonnement = commandItem(pmElever, "miTildelAbonnement", "Tildel abonnement");
    miFjernAbonnement = commandItem(pmElever, "miFjernAbonnement", "Fjern abonnement");
    miAabnDebitoroversigt = commandItem(pmElever, "miAabnDebitoroversigt", "Åbn debitoroversigt");
    QMenu *email = commandMenu(pmElever, "mnuSendEmail", "Send email");
    QMenu *sms = commandMenu(pmElever, "mnuSendSMS", "Send SMS");
    mnuSendSMS = sms;
    placeUnwired({commandItem(email, "miEmailElever", "Elever..."),
                  commandItem(email, "miEmailRelationer", "Relationer som modtager post..."),
                  commandItem(sms, "miSMSElever", "Elever"),
                  commandItem(sms, "miSMSRelationer", "Relationer som modtager SMS..."),
                  commandItem(pmElever, "miBrevflet", "Brevflet...")});
    placeUnwired({commandItem(pmElever, "miKarakterer", "Karakterer... (dobbeltklik)")});
    QMenu *masse = commandMenu(pmElever, "mnuMasseaendring", "Masseændring");
    miProevebevisMarkeringer =
        commandItem(masse, "miProevebevisMarkeringer", "Prøvebevis markeringer...");
    miFritvalgsfelt = commandItem(masse, "miFritvalgsfelt", "Fritvalgsfelt...");
    miSFO = commandItem(masse, "miSFO", "SFO...");
    miTildelTiltag = commandItem(masse, "miTildelTiltag", "Tildel tiltag...");
    QAction *soeg = commandItem(pmElever, "miSoeg", "Søg(F3)...");
    QAction *eksporter = commandItem(pmElever, "miEksporter", "Eksportér...");
    placeUnwired({eksporter});
    QAction *fleksibel = commandItem(pmElever, "miFleksibelEksport", "Fleksibel eksport...");
    QAction *kolonner =
        commandItem(pmElever, "miAutoKolonnejustering", "Automatisk kolonnejustering");
    // A shortcut on an entry of a pop-up menu is not active merely because the menu exists, so the
    // action is also added to the window itself. The context limits Ctrl+J to when this window or
    // one of its children has the focus, which keeps it from clashing with other windows.
    kolonner->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    kolonner->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(kolonner);
    mnuSupport = commandMenu(pmElever, "mnuSupport", "Support");
    QAction *sep5 = commandItem(mnuSupport, "miAaben5Sep", "Åben for 5 sep");
    QAction *uniLogin = commandItem(mnuSupport, "miAabenUniLogin", "Åben for UNI-Login");

    // Connects an action to a member function without arguments and adds the showErrorsOf
    // wrapping, so the command methods may simply throw. miFritvalgsfeltClick and runSupport rely
    // on this: they let database exceptions pass on to here.
    const auto run = [this](QAction *Item, void (TFPupils::*Command)()) {
        connect(Item, &QAction::triggered, this,
                [this, Command] { shell::showErrorsOf([this, Command] { (this->*Command)(); }); });
    };
    run(miProevebevisMarkeringer, &TFPupils::miProevebevisMarkeringerClick);
    run(miFritvalgsfelt, &TFPupils::miFritvalgsfeltClick);
    run(miSFO, &TFPupils::miSFOClick);
    run(miTildelTiltag, &TFPupils::miTildelTiltagClick);
    run(soeg, &TFPupils::miSoegClick);
    run(fleksibel, &TFPupils::miFleksibelEksportClick);
    run(kolonner, &TFPupils::miAutoKolonnejusteringClick);
    run(sep5, &TFPupils::miAaben5SepClick);
    run(uniLogin, &TFPupils::miAabenUniLoginClick);
    run(miTildelAbonnement, &TFPupils::miTildelAbonnementClick);
    run(miFjernAbonnement, &TFPupils::miFjernAbonnementClick);
    run(miVisBetaler, &TFPupils::miVisBetalerClick);
    run(miAabnDebitoroversigt, &TFPupils::miAabnDebitoroversigtClick);

    wirePrintoutCommands();

    // The connection belongs to the selection model the grid has at this moment. Giving the grid
    // another model would replace that object, and the transfer buttons would then no longer
    // follow the selection until it is connected anew.
    connect(cxgEleverdbtv->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateTransferButtons(); });
    cxgEleverdbtv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The visibility rules run on each right click, just before the menu opens, so a changed
    // category or school year is taken into account. The position arrives in viewport coordinates,
    // which is why the viewport and not the grid maps it to the screen.
    connect(cxgEleverdbtv, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        shell::showErrorsOf([this] { pmEleverPopup(); });
        pmElever->popup(cxgEleverdbtv->viewport()->mapToGlobal(at));
    });
}

// Clears the menu first, so it can be called again without doubling the classes. Each generated
// item carries its class id as data: a click on an item holding 812 calls FlytElever(812), which
// moves the pupils selected at the time of the click.
void TFPupils::BuildFlytMenu()
{
    mnuFlyt->clear();
    TPupilsFlytTilMenuGenerator generator(&DM().pFIBDatabase, Bruger().Skoleaar, SkoleId);
    // A main school moves pupils into the classes of its departments.
    generator.HarAfdelinger = Bruger().Skole && Bruger().Skole->Hovedskole;
    generator.OnItemClick = [this](QAction *Item) {
        const int klasseId = Item->data().toInt();
        shell::showErrorsOf([this, klasseId] { FlytElever(klasseId); });
    };
    generator.Generate(mnuFlyt);
}

void TFPupils::pmKlasserPopup()
{
    TSkole *skole = commandSchool();
    // The facts are gathered in one input structure and the choice of entries is left to
    // KlasserPopupRule. A new condition therefore belongs in the input and the rule rather than
    // among the setVisible calls.
    TKlasserPopupInput input;
    input.Greenland = CountrySettings().IsGreenland();
    input.Forvaltning = skole && skole->Forvaltning;
    input.Param1 = CategoryParam(1);
    input.OldAbsence = DM().OldAbsence;
    input.OldGreenlandAbsence = DM().OldGreenlandAbsence;
    // The lookup is made only for an administration user in category 4 or 5; otherwise the field
    // keeps its initial value. The second category parameter is a school id in category 4 and a
    // class id in category 5. With 5 and 210, the statement holds :HOLDID, so 210 is bound there
    // and the school is found through the class and its school year.
    if (input.Forvaltning && (input.Param1 == 4 || input.Param1 == 5))
        input.SkoleErZopBruger = schoolUsesProgram(
            input.Param1 == 4
                ? QStringLiteral("SELECT S.ID FROM TSKOLE S WHERE S.ID = :SKOLEID AND "
                                 "S.ZOPBRUGER = 1")
                : QStringLiteral("SELECT S.ID FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = "
                                 "H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE H.ID "
                                 "= :HOLDID AND S.ZOPBRUGER = 1"),
            CategoryParam(2));
    if (!DM().dsluSkole.active())
        DM().dsluSkole.open();
    const TKlasserPopupItems items = KlasserPopupRule(input);
    miKlasseliste->setVisible(items.Klasseliste);
    miProevetilmelding->setVisible(items.Proevetilmelding);
    miForvKlasseliste->setVisible(items.ForvaltningsKlasseliste);
    miForvPersonliste->setVisible(items.ForvaltningsPersonliste);
    miRedigerKlasser->setVisible(items.RedigerKlasser);
    miRegistrerFravaer->setVisible(items.RegistrerFravaer);
    miTilknytElev->setVisible(items.TilknytElev);
    miIndskrivElev->setVisible(items.IndskrivElev);
}

void TFPupils::pmEleverPopup()
{
    // Without a school, both Forvaltning and OekonomiAktiv become false instead of following a
    // null pointer. The same goes for InHouseAccess when there is no user context.
    TSkole *skole = commandSchool();
    TEleverPopupInput input;
    input.Greenland = CountrySettings().IsGreenland();
    input.Forvaltning = skole && skole->Forvaltning;
    input.Param1 = CategoryParam(1);
    input.Param2 = CategoryParam(2);
    input.OekonomiAktiv = skole && skole->OekonomiAktiv;
    input.Skoleaar = Bruger().Skoleaar;
    input.InHouseAccess = UserContext() && UserContext()->HasInHouseAppAccess();
    const TEleverPopupItems items = EleverPopupRule(input);
    miUdskrivKlasseliste->setVisible(items.Klasseliste);
    // The payer and subscription entries and their separator follow one flag, so they appear and
    // disappear as a group.
    for (QAction *item :
         {miVisBetaler, N10, miTildelAbonnement, miFjernAbonnement, miAabnDebitoroversigt})
        item->setVisible(items.Oekonomi);
    miAfgangsbevisGL->setVisible(input.Greenland);
    miAfgangsbevisDK->setVisible(items.AfgangsbevisDK);
    miProevebevis->setVisible(items.Proevebevis);
    // A submenu is hidden through its menuAction, since that action is the entry in the parent
    // menu. The same applies to the support menu below.
    mnuSendSMS->menuAction()->setVisible(items.SendSMS);
    miProevebevisMarkeringer->setVisible(items.DanskeMasseaendringer);
    miSFO->setVisible(items.DanskeMasseaendringer);
    miTildelTiltag->setVisible(items.DanskeMasseaendringer);
    mnuSupport->menuAction()->setVisible(items.Support);
}

// ---------------------------------------------------------------------------------------------
// Moving pupils to another class

void TFPupils::FlytElever(int KlasseId)
{
    const QStringList ids = cxgEleverdbtv->selectedIds();
    if (ids.isEmpty())
        return;
    // The whole selection travels as one text parameter, for example "17,23,40", so each procedure
    // handles all the pupils in a single call.
    const QString liste = ids.join(u',');
    // Declared outside the try block because the warning is shown after the transaction has ended.
    bool historikFejl = false;
    try {
        db::Transaction &write = DM().pFIBTransactionWrite;
        // One guard spans both the team change and the class move, so they stand or fall together.
        // Leaving the block without commit() undoes both.
        db::TransactionGuard guard(write);
        db::Query q(&DM().pFIBDatabase, &write,
                    QStringLiteral("SELECT HOLD_FINDES FROM FINDES_HOLD_FOR_AFMELD_TILMELD("
                                   ":AELEV_ID_LISTE, :ANY_KLASSE_ID, :ASKOLEAAR_ID, :AWORKDATE)"));
        // The check and the team procedure take the same four parameters. They are bound through
        // this helper once per statement, because setSQL puts a new statement in the query and its
        // parameters must be set afresh.
        const auto teamParams = [&](db::Query &Q) {
            Q.setParam(QStringLiteral("AELEV_ID_LISTE"), liste);
            Q.setParam(QStringLiteral("ANY_KLASSE_ID"), KlasseId);
            Q.setParam(QStringLiteral("ASKOLEAAR_ID"), Bruger().GetSkoleaarId());
            Q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
        };
        teamParams(q);
        q.execQuery();
        // The field must be read before the query is closed and reused. No row gives an empty
        // text, and then the user is not asked about teams at all.
        const QString holdTekst =
            q.eof() ? QString()
                    : HoldFindesTekst(q.fieldByName(QStringLiteral("HOLD_FINDES")).asInteger());
        q.close();
        // Answering no skips only the change of teams; the move to the new class below is still
        // carried out.
        if (!holdTekst.isEmpty() &&
            Dialogs().askYesNo(FlytHoldSpoergsmaal(holdTekst), QStringLiteral("Bekræft"))) {
            q.setSQL(QStringLiteral("EXECUTE PROCEDURE ELEVER_AF_OG_TILMELD_HOLD(:AELEV_ID_LISTE, "
                                    ":ANY_KLASSE_ID, :ASKOLEAAR_ID, :AWORKDATE)"));
            teamParams(q);
            q.execQuery();
            q.close();
        }
        q.setSQL(QStringLiteral("SELECT * FROM SP_FLYT_ELEVER(:ELEVLISTE, :WORKDATE, :TILHOLDID)"));
        q.setParam(QStringLiteral("ELEVLISTE"), liste);
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.setParam(QStringLiteral("TILHOLDID"), KlasseId);
        q.execQuery();
        // The procedure reports trouble by returning rows, so a single row is enough to count as a
        // history error and an empty result means success.
        historikFejl = !q.eof();
        q.close();
        // Pupils whose history would break keep every change of this move undone, teams too.
        if (!historikFejl)
            guard.commit();
    } catch (const std::exception &e) {
        // By the time this handler runs, the guard has already been destroyed, so the transaction
        // is over before the message box waits for the user. The reload then shows the pupils as
        // the database has them.
        Dialogs().error(QStringLiteral("Flytning af eleverne fejlede: \r\n\r\n") +
                        commandErrorText(e));
        ReloadPupilsKeepSelection();
        return;
    }
    // The number passed on is the size of the whole selection, which fits the rule that one
    // failing pupil stops the move for all of them.
    if (historikFejl)
        Dialogs().warning(FlytHistorikFejlTekst(int(ids.size())), QStringLiteral("Fejl"));
    ReloadPupilsKeepSelection();
}

// ---------------------------------------------------------------------------------------------
// Bulk changes

void TFPupils::miProevebevisMarkeringerClick()
{
    TfrmElevMasseaendring dialog(this, cxgEleverdbtv->selectedIds(), DM().pFIBDatabase);
    shell::runModal(dialog);
}

void TFPupils::miFritvalgsfeltClick()
{
    const QStringList ids = cxgEleverdbtv->selectedIds();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen elever er valgt"));
        return;
    }
    TfrmFritvalgMassetildel dialog(this);
    dialog.SetSkoleId(SkoleId);
    TSkole *skole = commandSchool();
    // A positive AdminKommune takes precedence over the school's own KommuneId, and without a
    // school the value is 0. For example, AdminKommune 0 with KommuneId 34 gives 34, while
    // AdminKommune 12 with KommuneId 34 gives 12.
    dialog.SetKommuneId(skole ? (skole->AdminKommune > 0 ? skole->AdminKommune : skole->KommuneId)
                              : 0);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    db::Transaction &write = DM().pFIBTransactionWrite;
    // The transaction starts only after the dialog has been accepted, so it is not held open while
    // the user chooses. No guard is used here, so the code below must end the transaction itself
    // on both paths.
    write.startIfNeeded();
    db::Query q(&DM().pFIBDatabase, &write,
                QStringLiteral("EXECUTE PROCEDURE FRITVALGSFELT_MASSETILDEL (:ID_LISTE, :FELT_ID, "
                               ":FELT_TEKST)"));
    q.setParam(QStringLiteral("ID_LISTE"), ids.join(u','));
    q.setParam(QStringLiteral("FELT_ID"), dialog.FeltId);
    q.setParam(QStringLiteral("FELT_TEKST"), dialog.FeltTekst);
    try {
        q.execQuery();
    } catch (...) {
        // Rolls back before passing the exception on, so the shared write transaction is not left
        // open for the next command. The message to the user is left to the wrapper around the
        // command.
        if (write.active())
            write.rollback();
        throw;
    }
    if (write.active())
        write.commit();
}

void TFPupils::miSFOClick()
{
    const QStringList ids = cxgEleverdbtv->selectedIds();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Du skal først vælge en eller flere elever"));
        return;
    }
    TfrmSFOMassetildeling dialog(this, DM().pFIBDatabase, SkoleId);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    try {
        db::Transaction &write = DM().pFIBTransactionWrite;
        db::TransactionGuard guard(write);
        db::Query q(&DM().pFIBDatabase, &write,
                    QStringLiteral("EXECUTE PROCEDURE SFO_MASSE_TILDEL_DELETE(:AELEV_ID_LISTE, "
                                   ":AMODUL_ID, :AFRA_DATO, :ATIL_DATO, :ADELETE_FROM_SFO)"));
        q.setParam(QStringLiteral("AELEV_ID_LISTE"), ids.join(u','));
        // One procedure serves both removal and assignment, and the null parameters tell them
        // apart. Removal sends null for the module and both dates and 1 for the delete flag;
        // assignment sends the module and dates and null for the flag.
        if (dialog.Fjern) {
            q.setParam(QStringLiteral("AMODUL_ID"), QVariant());
            q.setParam(QStringLiteral("AFRA_DATO"), QVariant());
            q.setParam(QStringLiteral("ATIL_DATO"), QVariant());
            q.setParam(QStringLiteral("ADELETE_FROM_SFO"), 1);
        } else {
            q.setParam(QStringLiteral("AMODUL_ID"), dialog.ModulId());
            q.setParam(QStringLiteral("AFRA_DATO"), dialog.FraDato());
            const QDate til = dialog.TilDato();
            // An end date left blank is an invalid QDate and is sent as null, so the assignment
            // has no end date.
            q.setParam(QStringLiteral("ATIL_DATO"), til.isValid() ? QVariant(til) : QVariant());
            q.setParam(QStringLiteral("ADELETE_FROM_SFO"), QVariant());
        }
        q.execQuery();
        q.close();
        guard.commit();
    } catch (const std::exception &e) {
        Dialogs().error(commandErrorText(e));
    }
}

void TFPupils::miTildelTiltagClick()
{
    const QStringList ids = cxgEleverdbtv->selectedIds();
    if (ids.isEmpty())
        return;
    // The unique_ptr keeps the dialog alive to the end of the method. That is needed because the
    // loop reads the entered values from it again for each pupil, long after it has closed.
    std::unique_ptr<TFTiltagRedigering> dialog = frTiltag->CreateTiltagRedigering();
    dialog->setWindowTitle(QStringLiteral("Tildel tiltag"));
    dialog->SetIsTiltag(true);
    if (shell::runModal(*dialog) != QDialog::Accepted)
        return;
    // Hours of zero or less are stored as null, so "not filled in" is not recorded as a number:
    // 2.5 is sent as 2.5, and 0 becomes null.
    const auto hours = [](double Value) { return Value > 0 ? QVariant(Value) : QVariant(); };
    db::Transaction &write = DM().pFIBTransactionWrite;
    // Each pupil gets a transaction of its own. If the third of five fails, the first two keep
    // their measure, the third is undone and the last two are not attempted.
    for (const QString &id : ids) {
        try {
            db::TransactionGuard guard(write);
            db::Query q(&DM().pFIBDatabase, &write,
                        QStringLiteral("EXECUTE PROCEDURE TILTAG_TILDEL(:AELEV_ID, "
                                       ":ATILTAG_TYPE_ID, :AHENVISNINGS_AARSAG_ID, :AFRA_DATO, "
                                       ":ATIL_DATO, :ATOTAL_TIMER, "
                                       ":ATIMER_UDENFOR_NORMAL_UV_TIMER, :ANOTAT)"));
            q.setParam(QStringLiteral("AELEV_ID"), id.toInt());
            q.setParam(QStringLiteral("ATILTAG_TYPE_ID"), dialog->TiltagTypeId);
            q.setParam(QStringLiteral("AHENVISNINGS_AARSAG_ID"),
                       dialog->HenvisId > 0 ? QVariant(dialog->HenvisId) : QVariant());
            q.setParam(QStringLiteral("AFRA_DATO"), dialog->GetFraDato());
            const QDate til = dialog->GetTilDato();
            q.setParam(QStringLiteral("ATIL_DATO"), til.isValid() ? QVariant(til) : QVariant());
            q.setParam(QStringLiteral("ATOTAL_TIMER"), hours(dialog->GetTotalTimer()));
            q.setParam(QStringLiteral("ATIMER_UDENFOR_NORMAL_UV_TIMER"),
                       hours(dialog->GetTimerUdenfor()));
            q.setParam(QStringLiteral("ANOTAT"), dialog->GetNotat());
            q.execQuery();
            q.close();
            guard.commit();
        } catch (const std::exception &e) {
            // The pupils before keep their committed measures.
            Dialogs().error(commandErrorText(e));
            break;
        }
    }
    // Runs after a failure too, since pupils handled before the failing one may have got new
    // measures that the open tab should show.
    if (ActiveTabIs(pgTiltag))
        LoadTab(-1);
}

// ---------------------------------------------------------------------------------------------
// Payers and support

QString TFPupils::SplitByPayer()
{
    // Splits the selection in two: the ids of pupils with a payer are returned as comma text, and
    // the rest land in NoPayerNames and NoPayerIds, which run in step. If 11, 12 and 13 are
    // selected and 12 has no payer, the result is "11,13" and NoPayerIds holds 12. An empty result
    // can mean no selection or no payers, and NoPayerIds tells which. Callers clear the two lists
    // when done.
    NoPayerNames.clear();
    NoPayerIds.clear();
    TUvoIntegration uvo(DM().pFIBDatabase);
    QStringList medBetaler;
    for (const int row : cxgEleverdbtv->selectedSourceRows()) {
        const QString id = cxgEleverdbtv->value(row, QStringLiteral("ID")).toString();
        if (uvo.CountPayers(id.toInt()) == 0) {
            NoPayerNames << cxgEleverdbtv->value(row, QStringLiteral("FORNAVN")).toString() +
                                QStringLiteral(" ") +
                                cxgEleverdbtv->value(row, QStringLiteral("EFTERNAVN")).toString();
            NoPayerIds << id;
        } else {
            medBetaler << id;
        }
    }
    return medBetaler.join(u',');
}

void TFPupils::miVisBetalerClick()
{
    const QList<int> rows = cxgEleverdbtv->selectedSourceRows();
    if (rows.isEmpty())
        return;
    // With several pupils selected, only the first selected row counts.
    const int pupilId = cxgEleverdbtv->value(rows.first(), QStringLiteral("ID")).toInt();
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT P.ID, P.FORNAVN,  P.EFTERNAVN FROM TBETALER B JOIN TPERSON "
                               "P ON P.ID = B.ID WHERE ELEV_ID = :PERSON_ID AND ER_BETALER = 1"));
    q.setParam(QStringLiteral("PERSON_ID"), pupilId);
    QList<QPair<QString, int>> payers;
    for (q.execQuery(); !q.eof(); q.next())
        payers.append({q.fieldByName(QStringLiteral("FORNAVN")).asString() + u' ' +
                           q.fieldByName(QStringLiteral("EFTERNAVN")).asString(),
                       q.fieldByName(QStringLiteral("ID")).asInteger()});
    q.close();
    if (payers.isEmpty())
        return;
    int payerId = payers.first().second;
    // With exactly one payer the choice is skipped and the first row is used. The names are
    // otherwise sorted by the rules of the user's locale, and as each id sits in the same pair as
    // its name, sorting cannot separate them.
    if (TUvoIntegration(DM().pFIBDatabase).CountPayers(pupilId) != 1) {
        std::sort(payers.begin(), payers.end(), [](const auto &a, const auto &b) {
            return a.first.localeAwareCompare(b.first) < 0;
        });
        TfrmVaelgBetaler dialog(this, payers);
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        if (shell::runModal(dialog) != QDialog::Accepted)
            return;
        payerId = dialog.ValgtBetalerId();
    }
    GetPartnerModul().ShowCustomer(this, QStringLiteral("ZOPBETALER"), payerId);
}

void TFPupils::miAabnDebitoroversigtClick()
{
    const QString ids = SplitByPayer();
    // This command does not report pupils without a payer, so the lists are emptied at once and
    // the next command does not find old names in them.
    NoPayerNames.clear();
    NoPayerIds.clear();
    if (ids.isEmpty())
        return;
    QString customers;
    GetPayerCustomerIds(ids, customers);
    // Without a customer among the payers the overview would show every customer instead.
    if (customers.isEmpty())
        return;
    TUvoIntegration(DM().pFIBDatabase)
        .OpenCustomerOverview(this, QStringLiteral("ZOPBETALER"), customers);
}

void TFPupils::miTildelAbonnementClick()
{
    const QString ids = SplitByPayer();
    // The destructor empties the lists however the method is left, by an early return or by an
    // exception. They cannot be cleared right after SplitByPayer as in the neighbouring commands,
    // because the question at the end still needs the names and ids.
    struct Empty
    {
        TFPupils *w;
        ~Empty()
        {
            w->NoPayerNames.clear();
            w->NoPayerIds.clear();
        }
    } empty{this};
    if (!ids.isEmpty()) {
        QString typeIds;
        // The start date is proposed as the working date, and the end date begins invalid, meaning
        // none. The dialog changes all three values by reference, and an empty typeIds afterwards
        // means that no subscriptions are created.
        QDate start = Bruger().Arbejdsdato;
        QDate slut;
        TfrmVaelgAbonTyper::ExecuteForAllTypes(this, typeIds, start, slut);
        if (!typeIds.isEmpty())
            CreateSubscriptionsForPupils(Bruger().GetAktuelSkoleId(), ids, typeIds, start, slut,
                                         false);
        // Reached only when nothing at all was selected is the message below; a selection
        // consisting solely of pupils without a payer passes both branches and goes on to the
        // question about showing them.
        LoadTab(-1);
    } else if (NoPayerIds.isEmpty()) {
        Dialogs().information(QStringLiteral("Du skal først vælge en eller flere elever"));
        return;
    }
    if (NoPayerIds.isEmpty())
        return;
    if (Dialogs().ask(QString::fromUtf8("Der kunne ikke tilføjes abonnementer til følgende elever "
                                        "uden en betaler. \r\n") +
                          JoinCommaText(NoPayerNames) + QStringLiteral("\r\n") +
                          QStringLiteral("Skal disse elever vises i Elevvinduet?"),
                      QStringLiteral("Advarsel"), dialogs::Buttons::OkCancel,
                      dialogs::MessageKind::Warning) == dialogs::Answer::Ok) {
        // ShowElever gets its own copy of the ids, so the list does not depend on the member,
        // which the payer commands of this window clear and refill.
        const QStringList uden = NoPayerIds;
        ShowElever(this, &uden);
    }
}

void TFPupils::miFjernAbonnementClick()
{
    const QString ids = SplitByPayer();
    NoPayerNames.clear();
    NoPayerIds.clear();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Du skal først vælge en eller flere elever"));
        return;
    }
    QString typeIds;
    QDate start;
    // The proposal is the reverse of the one for adding: the end date is the working date and the
    // start is unset. Only the end date and the fjern choice are passed on when the subscriptions
    // are ended.
    QDate slut = Bruger().Arbejdsdato;
    bool fjern = false;
    TfrmVaelgAbonTyper::ExecuteForPupils(this, typeIds, start, slut, ids, fjern);
    if (!typeIds.isEmpty())
        EndSubscriptionsForPupils(Bruger().GetAktuelSkoleId(), ids, typeIds, slut, fjern);
    LoadTab(-1);
}

// Runs the named procedure once per selected pupil, identified by CPR number. A procedure name
// cannot be a bound parameter, so it is joined into the statement; callers must pass fixed names,
// as the two below do, while the number itself is bound.
void TFPupils::runSupport(const QString &Question, const QString &Procedure)
{
    QStringList numre;
    for (const int row : cxgEleverdbtv->selectedSourceRows())
        numre << cxgEleverdbtv->value(row, QStringLiteral("CPRNR")).toString();
    if (numre.isEmpty() || !Dialogs().askYesNo(Question, QStringLiteral("Bekræft")))
        return;
    db::Transaction &write = DM().pFIBTransactionWrite;
    for (const QString &nr : std::as_const(numre)) {
        // Each pupil is committed separately. An exception ends the loop and leaves the method,
        // and the pupils handled before it keep their change.
        db::TransactionGuard guard(write);
        db::Query q(&DM().pFIBDatabase, &write,
                    QStringLiteral("EXECUTE PROCEDURE ") + Procedure + QStringLiteral("(:CPRNR)"));
        q.setParam(QStringLiteral("CPRNR"), nr);
        q.execQuery();
        q.close();
        guard.commit();
    }
}

void TFPupils::miAaben5SepClick()
{
    runSupport(QStringLiteral("Vil du åbne for 5 sep for valgt(e) elev(er)?"),
               QStringLiteral("SUPPORT_AABEN_5SEP_KOMMUNE"));
}

void TFPupils::miAabenUniLoginClick()
{
    runSupport(QStringLiteral("Vil du åbne for editering af UNI-Login feltet i Information Fanen "
                              "for valgt(e) elev(er)?"),
               QStringLiteral("SUPPORT_AABEN_UNI_LOGIN"));
}

void TFPupils::miTilknytElevClick()
{
    TFBetalingsIndskrivning dialog(this);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    // The field is read after the dialog has closed, which works because the dialog object lives
    // until the method ends. Only the digits are kept, so the number can be compared regardless of
    // separators.
    const QString digits = TPersonNummerHelper::DigitsOnly(dialog.medCPRNR->text());
    if (!TPersonNummerHelper::IsValid(digits))
        return;
    // The dataset is closed and opened again so that a pupil added through the dialog is among the
    // rows before the search starts.
    srcPupils->close();
    srcPupils->open();
    const int cpr = srcPupils->fieldIndex(QStringLiteral("CPRNR"));
    // A missing CPRNR column gives index -1, and the condition then skips the search altogether.
    // Both sides are reduced to digits before comparing, and the first match becomes the current
    // record; with no match, the position is left as the reopening set it.
    for (int row = 0; cpr >= 0 && row < srcPupils->recordCount(); ++row)
        if (TPersonNummerHelper::DigitsOnly(srcPupils->value(row, cpr).toString()) == digits) {
            srcPupils->setRecNo(row);
            break;
        }
}

void TFPupils::miSoegClick()
{
    toggleQuickSearch(true);
}

void TFPupils::miFleksibelEksportClick()
{
    ShowFleksibelExportPupils(this, cxgEleverdbtv->selectedIds());
}

void TFPupils::miAutoKolonnejusteringClick()
{
    cxgEleverdbtv->resizeColumnsToContents();
}
