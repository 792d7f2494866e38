/*
 * Holds the one economy system of the open school and routes menu choices to the windows
 * registered for them. Windows register a function under a numeric code; BuildMenu() creates items
 * carrying such codes, and a click goes through MenuClick(), which counts it, checks that the
 * module concerned is loaded and then runs the command. Initialize() must come before anything
 * that needs the system, and it replaces any earlier one, while the command table lives apart from
 * it and survives the change. The system also owns the write transaction, the configuration and
 * the progress and spinner windows, but borrows the database and its default read transaction.
 */
#include "economy/core/okonomi_system.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "economy/core/uvo_progress.h"
#include "economy/core/uvo_version_info.h"
#include "economy/customers/partner_modul.h"
#include "shell/dialog_service.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <stdexcept>

namespace {

// Returns the owning pointer by reference so that Initialize() and FreeOkonomiSystem() can replace
// or empty it. It is null until the first Initialize().
std::unique_ptr<TVindropOkonomiSystem> &instance()
{
    static std::unique_ptr<TVindropOkonomiSystem> system;
    return system;
}

// Created on first use, so commands can be registered at any time, even before a system exists.
QHash<int, TUvoCommand> &commands()
{
    static QHash<int, TUvoCommand> table;
    return table;
}

// The property names tie the parts together: CreateMenuButton() writes code and sub id for
// MenuClick() to read, and BuildMenu() marks its own submenus with the third so that it can find
// them again.
constexpr const char *codeProperty = "uvoCode";
constexpr const char *subIdProperty = "uvoSubId";
constexpr const char *ownMenuProperty = "uvoMenu";

// Runs in the constructor's initializer list, so an unusable database stops construction before
// anything else is built. The default transaction must already be active at this point; it is not
// started here.
db::Transaction *checkedRead(db::Database *Database)
{
    if (!Database)
        throw std::runtime_error("Database not assigned");
    db::Transaction *read = Database->defaultTransaction();
    if (!read)
        throw std::runtime_error("Transaction not assigned to database");
    if (!read->active())
        throw std::runtime_error("Transaction not active");
    return read;
}

// Which module a command goes through: 1 finance, 2 partner, 4 subscriptions, 0 none.
int moduleOf(int Code)
{
    // The results are the same numbers as the module bits tested in the constructor. A code not
    // listed, such as 45 or 9, gives 0 and needs no module.
    switch (Code) {
    case 1:
    case 2:
    case 3:
    case 22:
    case 51:
        return 1;
    case 4:
    case 5:
    case 6:
    case 17:
    case 19:
    case 20:
    case 30:
    case 57:
        return 2;
    case 7:
    case 8:
    case 48:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// Registering a code again replaces the earlier command, and an empty function removes it.
void RegisterUvoCommand(int Code, TUvoCommand Command)
{
    if (Command)
        commands().insert(Code, std::move(Command));
    else
        commands().remove(Code);
}

bool HasUvoCommand(int Code)
{
    return commands().contains(Code);
}

// A code without a command is ignored without an error, so callers need not ask HasUvoCommand()
// first.
void RunUvoCommand(int Code, QWidget *Owner, int SubId)
{
    const auto found = commands().constFind(Code);
    if (found != commands().constEnd())
        (*found)(Owner, SubId);
}

void TFinansModul::ShowKontoplan(QWidget *Owner)
{
    RunUvoCommand(1, Owner);
}

void TFinansModul::ShowSaldobalance(QWidget *Owner)
{
    RunUvoCommand(51, Owner);
}

void TFinansModul::ShowBudget(QWidget *Owner)
{
    RunUvoCommand(22, Owner);
}

// The journal's id travels as the sub id, just as it does from the journal items that BuildMenu()
// creates under code 2.
void TFinansModul::ShowKladde(QWidget *Owner, int KladdeId)
{
    RunUvoCommand(2, Owner, KladdeId);
}

void TFinansModul::ShowKontospecifikation(QWidget *Owner)
{
    RunUvoCommand(3, Owner);
}

void TAbonnementsModul::GetLookupValues(const QString &SourceKey, int Id, QStringList &Captions,
                                        QStringList &Values)
{
    // The lists are emptied first, so a caller gets no old values when no system is open or
    // nothing matches.
    Captions.clear();
    Values.clear();
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        return;
    for (int i = 0; i < Lookups.Count(); ++i) {
        const TDataDefinition &d = *GetDataDefinition(Lookups, i);
        if (d.SystemId != SourceKey)
            continue;
        system->ReadTransaction().startIfNeeded();
        db::Query q(system->Database(), system->ReadTransaction(), d.LookupSQL(Id));
        q.execQuery();
        // A definition without a row adds neither value nor caption. Both lists grow together, so
        // Captions[i] always belongs to Values[i].
        if (q.eof())
            continue;
        Values << q.fieldByName(QStringLiteral("VAERDI")).asString();
        Captions << d.Caption;
    }
}

void TAbonnementsModul::OpenSubscriptionTypes(QWidget *Owner)
{
    RunUvoCommand(7, Owner);
}

void TAbonnementsModul::OpenSubscriptionRun(QWidget *Owner)
{
    RunUvoCommand(8, Owner);
}

void TAbonnementsModul::OpenForecast(QWidget *Owner)
{
    RunUvoCommand(48, Owner);
}

void TMenuUsage::AddEntry(int MenuTag)
{
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        return;
    try {
        // The click is written in a short transaction of its own, so its commit leaves the
        // system's read transaction untouched.
        db::Transaction tr(&system->Database());
        db::TransactionGuard guard(tr);
        db::Query q(system->Database(), tr,
                    QStringLiteral("EXECUTE PROCEDURE SP_UVOSYS_MENUUSAGE_ADD_ENTRY (:MENUTAG, "
                                   ":USERNAME)"));
        q.setParam(QStringLiteral("MENUTAG"), MenuTag);
        q.setParam(QStringLiteral("USERNAME"), system->Config().UserName);
        q.execQuery();
        guard.commit();
    } catch (const std::exception &) {
        // Counting clicks must never stand in the way of the click.
    }
}

TVindropOkonomiSystem::TVindropOkonomiSystem(int Modules, db::Database *Database)
    : modules(Modules)
    , database(Database)
    , read(checkedRead(Database))
{
    // Writing gets a separate transaction owned by the system, with write parameters; the read
    // transaction stays the database's own.
    write = std::make_unique<db::Transaction>(database, db::Transaction::writeParams);
    if (write->database() != database)
        throw std::runtime_error("Write Transaction not assigned");
    config = std::make_unique<TUvoConfig>(database, read);
    versionInfo = std::make_unique<TUvoVersionInfo>(database);
    // Modules is a set of bits: 5 is 1 + 4 and creates finance and subscriptions, leaving partner
    // null so that GetPartnerModul() throws.
    if (Modules & 1)
        finans = std::make_unique<TFinansModul>();
    if (Modules & 2)
        partner = std::make_unique<TPartnerModul>();
    if (Modules & 4)
        abonnement = std::make_unique<TAbonnementsModul>();
}

TVindropOkonomiSystem::~TVindropOkonomiSystem()
{
    // Both windows are created without a parent, so Qt deletes neither of them. Either may be null
    // here, which delete accepts.
    delete progress;
    delete spinner;
}

void TVindropOkonomiSystem::Initialize(int Modules, db::Database &Database, int Fagsystem,
                                       int RegnskabsId)
{
    // The new system is fully built before the old one is released, so if its constructor throws,
    // the old one stays in place. After the assignment, pointers and references into the old
    // system are no longer valid.
    instance() = std::make_unique<TVindropOkonomiSystem>(Modules, &Database);
    TUvoConfig &config = instance()->Config();
    // These values are set before Load() so that it runs with the chosen set of books already in
    // the configuration.
    config.RegnskabsId = RegnskabsId;
    config.Fagsystem = Fagsystem;
    config.ShowAsCustomer = false;
    config.Load();
}

TFinansModul &TVindropOkonomiSystem::GetFinansModul() const
{
    // The getters throw instead of returning null, which lets MenuClick() use them as a plain
    // check that the module was created.
    if (!finans)
        throw std::runtime_error("FinansModul not initialized");
    return *finans;
}

TPartnerModul &TVindropOkonomiSystem::GetPartnerModul() const
{
    if (!partner)
        throw std::runtime_error("PartnerModul not initialized");
    return *partner;
}

TAbonnementsModul &TVindropOkonomiSystem::GetAbonnementsModul() const
{
    if (!abonnement)
        throw std::runtime_error("AbonnementsModul not initialized");
    return *abonnement;
}

void TVindropOkonomiSystem::OpenKladdeList()
{
    // Dropped first, so that a failure below leaves null, which BuildMenu() treats like an empty
    // list. The new list is stored in the member only once it has been opened.
    kladdeListe.reset();
    try {
        auto list = std::make_unique<db::DataSet>(database, read);
        list->setSelectSQL(QStringLiteral("SELECT K.ID, K.TEKST FROM TUVOFI_POSTKLADDE K WHERE "
                                          "K.DELETED = 0 AND K.REGNSKABS_ID = :REGNSKABS_ID"));
        list->setParam(QStringLiteral("REGNSKABS_ID"), config->RegnskabsId);
        read->startIfNeeded();
        list->open();
        kladdeListe = std::move(list);
    } catch (const std::exception &) {
        // The error is shown and goes no further, so BuildMenu() carries on and still creates the
        // rest of the menu.
        Dialogs().showMessage(QStringLiteral("Fejl ved dan af kladdemenu.\nProgrammet fortsætter "
                                             "uden at danne kladdemenu!"),
                              QStringLiteral("Fejl Ved kladdemenu generering"),
                              dialogs::MessageKind::Error);
    }
}

QAction *TVindropOkonomiSystem::AddMenuButton(QMenu *Parent, const QString &Caption, int Code)
{
    return CreateMenuButton(Parent, Caption, 0, Code);
}

QAction *TVindropOkonomiSystem::CreateMenuButton(QMenu *Parent, const QString &Caption, int SubId,
                                                 int Code)
{
    QAction *button = Parent->addAction(Caption);
    button->setProperty(codeProperty, Code);
    button->setProperty(subIdProperty, SubId);
    // This number is what the usage count records: code 2 with journal 17 gives 217. Dispatch
    // reads the two properties instead, because code 2 with sub id 100 gives the same 300 as code
    // 3 with 0.
    button->setData(Code * 100 + SubId);
    // Decided once, when the item is created. A command registered later needs a new BuildMenu()
    // before its item can be chosen.
    button->setEnabled(HasUvoCommand(Code));
    // Through the object of the open school, so that an item left from an earlier school never
    // reaches a freed object.
    QObject::connect(button, &QAction::triggered, button, [button] {
        shell::showErrorsOf([&] {
            if (TVindropOkonomiSystem *system = OkonomiSystem())
                system->MenuClick(button);
        });
    });
    return button;
}

void TVindropOkonomiSystem::BuildMenu(QMenu *MenuItem, QWidget *MainForm)
{
    // QMenu::clear() removes the actions but does not delete the submenus, which would pile up
    // with each rebuild. Direct children are enough, since deeper menus are deleted with their
    // parents, and the mark spares submenus made elsewhere.
    for (QMenu *old : MenuItem->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        if (old->property(ownMenuProperty).toBool())
            delete old;
    MenuItem->clear();
    // The journals must be fetched before the finance menu below, which is shaped by them.
    OpenKladdeList();
    // Kept because MenuClick() passes it as owner to the commands and to the settings window.
    mainForm = MainForm;

    const auto sub = [](QMenu *Parent, const QString &Caption) {
        QMenu *menu = Parent->addMenu(Caption);
        menu->setProperty(ownMenuProperty, true);
        return menu;
    };
    // The captions are plain char literals with Danish letters, hence the explicit conversion from
    // UTF-8.
    const auto buttons = [this](QMenu *Parent,
                                std::initializer_list<std::pair<const char *, int>> Items) {
        for (const auto &[caption, code] : Items)
            AddMenuButton(Parent, QString::fromUtf8(caption), code);
    };

    AddMenuButton(MenuItem, QStringLiteral("&Budget"), 22);
    QMenu *finans = sub(MenuItem, QStringLiteral("&Finans"));
    // With no journals, or when they could not be read, "K&ladder" is a single item. Otherwise it
    // becomes a submenu with one item per journal and the general item last.
    if (!kladdeListe || kladdeListe->isEmpty()) {
        CreateMenuButton(finans, QStringLiteral("K&ladder"), 0, 2);
    } else {
        QMenu *kladder = sub(finans, QStringLiteral("K&ladder"));
        for (int row = 0; row < kladdeListe->recordCount(); ++row) {
            // Records are numbered from 0 here. Each item carries its journal's ID as sub id,
            // while the general item carries 0.
            kladdeListe->setRecNo(row);
            CreateMenuButton(kladder, kladdeListe->fieldByName(QStringLiteral("TEKST")).asString(),
                             kladdeListe->fieldByName(QStringLiteral("ID")).asInteger(), 2);
        }
        CreateMenuButton(kladder, QStringLiteral("K&ladder"), 0, 2);
    }
    buttons(finans, {{"&Kontoplan", 1}, {"&Saldobalance", 51}, {"K&ontospecifikation", 3}});
    if (config->Fagsystem == 3)
        AddMenuButton(finans, QStringLiteral("Periodiserings kørsel"), 42);

    buttons(sub(MenuItem, QStringLiteral("&Elever")), {{"&Lommepenge", 45}});
    buttons(sub(MenuItem, QStringLiteral("&Debitor")), {{"&Fakturaliste", 4},
                                                        {"&Debitoroversigt", 6},
                                                        {"&Rykkere", 15},
                                                        {"&Samlede debitorer", 40},
                                                        {"&Vare statistik", 57}});
    buttons(sub(MenuItem, QStringLiteral("&Kreditor")),
            {{"&Købsfakturaliste", 30}, {"K&reditoroversigt", 20}, {"&Samlede kreditorer", 41}});
    buttons(sub(MenuItem, QStringLiteral("&Løn")), {{"&Personale/Lønkladder", 58},
                                                    {"&Lønkørsler", 61},
                                                    {"&Lønsedler", 62},
                                                    {"&Lønsatser", 63},
                                                    {"&Lønspecifikation", 64},
                                                    {"&Personale fravær", 65}});
    buttons(sub(MenuItem, QStringLiteral("&Abonnement")), {{"&Varekatalog", 5},
                                                           {"&Abonnementstyper", 7},
                                                           {"A&bonnementskørsel", 8},
                                                           {"Prognose", 48}});

    // Captions repeat with different codes: "&Saldobalance" is 51 under finance, 50 here and 35
    // under design. The code alone tells the commands apart.
    QMenu *udskrifter = sub(MenuItem, QStringLiteral("&Udskrifter"));
    buttons(udskrifter, {{"&Liste over forfaldne købsfakturaer", 39},
                         {"&Kontospecifikation", 33},
                         {"&Posteringsbalance", 53},
                         {"&Rykkerliste", 37},
                         {"&Saldobalance", 50},
                         {"&Samlede deposita", 31}});
    QMenu *design = sub(udskrifter, QStringLiteral("&Design"));
    buttons(design, {{"&Budget", 34}});
    buttons(sub(design, QStringLiteral("&Kladde")),
            {{"&Kladder", 12}, {"&Posteringsbalance", 26}, {"&Afstemning", 27}});
    buttons(sub(design, QStringLiteral("Saldobalance")),
            {{"&Saldobalance", 35},
             {"Saldobalance faktiske med &prognose", 36},
             {"&Saldobalance udenfor", 52}});
    buttons(sub(design, QStringLiteral("&Debitor")),
            {{"&Abonnementsoversigt", 28}, {"&Abonnementsprognose", 56}});
    buttons(sub(design, QStringLiteral("&Løn")), {{"&Lønseddel", 66},
                                                  {"&Lønkodeoversigt", 69},
                                                  {"&Kørte Lønkoder totaler", 70},
                                                  {"&Kørte lønkoder Eindkomst", 71},
                                                  {"&Nets løn betalinger", 73}});
    // These follow the design submenus because a menu shows its entries in the order they were
    // added.
    buttons(design, {{"&Faktura", 10},
                     {"&Fakturaliste", 47},
                     {"&Kreditor forfaldsliste", 55},
                     {"&Betalingsopgørelse", 43},
                     {"&Periodiseringsgrundlag", 44},
                     {"&Lommepenge saldi", 46},
                     {"&Bogføringsresultat", 11},
                     {"K&ontospecifikation", 13},
                     {"Ko&ntoplan", 14},
                     {"&Rykker", 16},
                     {"Rykker&liste", 38},
                     {"Nye rykkere", 74},
                     {"&Kontoudtog", 24},
                     {"S&aldooversigt debitor", 25},
                     {"S&aldooversigt kreditor", 54},
                     {"&Samlede deposita", 32},
                     {"&Nets Tilmeldte", 49}});

    QMenu *importEksport = sub(MenuItem, QStringLiteral("&Import/Eksport"));
    buttons(sub(importEksport, QStringLiteral("&Statistik")),
            {{"&Lønstatistik", 67}, {"&Fraværstatistik", 72}});
    // Read when the menu is built, so a changed setting shows after the next BuildMenu().
    if (config->PBS_BRUGER)
        buttons(importEksport, {{"&Importer Nets tilmeldte", 17},
                                {"&Send Nets tilmeldinger", 19},
                                {"&Importer skattekort", 59}});
    AddMenuButton(MenuItem, QStringLiteral("&Indstillinger"), 9);
}

void TVindropOkonomiSystem::MenuClick(QObject *Sender)
{
    // A sender that is not an action is counted under -1 and then ignored.
    auto *button = qobject_cast<QAction *>(Sender);
    const int tag = button ? button->data().toInt() : -1;
    TMenuUsage::AddEntry(tag);
    if (!button)
        return;
    const int code = button->property(codeProperty).toInt();
    const int subId = button->property(subIdProperty).toInt();
    // The getters are called for their exception alone. With Modules = 2, code 51 throws
    // "FinansModul not initialized", so the command does not run and the click handler shows the
    // message.
    switch (moduleOf(code)) {
    case 1:
        GetFinansModul();
        break;
    case 2:
        GetPartnerModul();
        break;
    case 4:
        GetAbonnementsModul();
        break;
    default:
        break;
    }
    // The settings are opened by the configuration itself, so the command table is not consulted
    // for code 9. Its menu item is still enabled by the common rule, that is, when a command is
    // registered under 9.
    if (code == 9) {
        config->ShowSettings(mainForm);
        return;
    }
    RunUvoCommand(code, mainForm, subId);
}

void TVindropOkonomiSystem::ShowProgress(int Max, int Position, bool ProcessMessages,
                                         const QString &Header)
{
    if (!progress)
        progress = new TfrmUvoProgressbar(nullptr);
    // The same window serves both kinds of progress, so the detail part must be hidden and the
    // height set again in case ShowDetailProgress() was used before.
    progress->pnlBottom->setVisible(false);
    progress->setFixedHeight(54);
    // The maximum has to come first, since QProgressBar ignores a value outside its range: with an
    // old maximum of 10, position 50 of 100 would be lost.
    progress->pbMain->setMaximum(Max);
    progress->pbMain->setValue(Position);
    // An empty header keeps the text of the previous call, so a loop can pass it once and then
    // only move the bar.
    if (!Header.isEmpty())
        progress->pnlHeader->setText(Header);
    progress->show();
    // Lets the window repaint during a long job on the same thread. Other waiting events, such as
    // clicks, are handled too, so the caller must be ready for that.
    if (ProcessMessages)
        QApplication::processEvents();
}

void TVindropOkonomiSystem::ShowDetailProgress(int Max, int Position, bool ProcessMessages,
                                               const QString &Header, int DetailPosition,
                                               int DetailMax)
{
    if (!progress)
        progress = new TfrmUvoProgressbar(nullptr);
    // Undoes what ShowProgress() may have set: the detail bar becomes visible and the window
    // taller. Both maxima are again set before their values.
    progress->pnlBottom->setVisible(true);
    progress->setFixedHeight(80);
    progress->pbMain->setMaximum(Max);
    progress->pbMain->setValue(Position);
    progress->pbDetail->setMaximum(DetailMax);
    progress->pbDetail->setValue(DetailPosition);
    if (!Header.isEmpty())
        progress->pnlHeader->setText(Header);
    progress->show();
    if (ProcessMessages)
        QApplication::processEvents();
}

void TVindropOkonomiSystem::HideProgress()
{
    delete progress;
    // The null makes the next call create a new window and keeps the destructor from deleting this
    // one twice. Handling events afterwards lets the area it covered be redrawn.
    progress = nullptr;
    QApplication::processEvents();
}

void TVindropOkonomiSystem::ShowSpinner(const QString &Text, bool ProcessMessages)
{
    if (!spinner)
        spinner = new TfrmUvoSpinner(nullptr);
    // As with the progress window, empty text leaves the present header standing.
    if (!Text.isEmpty())
        spinner->pnlHeader->setText(Text);
    spinner->show();
    if (ProcessMessages)
        QApplication::processEvents();
}

void TVindropOkonomiSystem::HideSpinner()
{
    delete spinner;
    // Cleared for the same reason as progress in HideProgress().
    spinner = nullptr;
    QApplication::processEvents();
}

// Null when no school is open. The pointer holds until the next Initialize() or
// FreeOkonomiSystem(), so ask again rather than store it.
TVindropOkonomiSystem *OkonomiSystem()
{
    return instance().get();
}

// For code that cannot work without a system: it throws where OkonomiSystem() would give null.
TVindropOkonomiSystem &RequireOkonomiSystem()
{
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        throw std::runtime_error("Database not assigned");
    return *system;
}

bool FreeOkonomiSystem()
{
    // Does nothing when no system is open. Registered commands stay, and menu items still on
    // screen then find no system and do nothing when clicked.
    instance().reset();
    return true;
}

int UvoRegnskabsId()
{
    const TVindropOkonomiSystem *system = OkonomiSystem();
    // Falls back to set of books 1 when no system is open.
    return system ? system->Config().RegnskabsId : 1;
}
