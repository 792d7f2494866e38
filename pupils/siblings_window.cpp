/*
 * Runs the window that lists the school's pupils with their sibling numbers above two tabs, for
 * subscriptions and family, that follow the current pupil. LoadSiblings fills dsSoskende, which
 * the grid shows through model, and a change of row or tab leads to ShowPersonInTab. The tabs are
 * filled lazily: only the visible one is loaded. Menu actions work on the selected rows and then
 * reload the subscriptions, while a change in the family tab reloads the whole list. Views of the
 * list and of the tabs are logged along the way.
 */
#include "pupils/siblings_window.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_frame.h"
#include "economy/customers/uvo_integration.h"
#include "pupils/family_frame.h"
#include "pupils/siblings_printout.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Two ways of numbering the children at one address. Both columns exist in the grid, but
// showAddressNumbering shows one at a time.
const char *const AdresseNr = "SOSKENDENR";
const char *const AdresseNrYngsteFoerst = "SOSKENDENR_YNGSTE_BARN_FOERST";

// The list's controls are off while it is read and on again however that ends.
class SiblingsControlsOff
{
public:
    explicit SiblingsControlsOff(QWidget *Controls)
        : controls(Controls)
    {
        controls->setEnabled(false);
    }
    ~SiblingsControlsOff() { controls->setEnabled(true); }
    // A copy would enable the controls again when it died, while the list was still being read.
    SiblingsControlsOff(const SiblingsControlsOff &) = delete;
    SiblingsControlsOff &operator=(const SiblingsControlsOff &) = delete;

private:
    QWidget *controls;
};

} // namespace

TfrmSoskendePerHusstand::TfrmSoskendePerHusstand(QWidget *Owner)
    : TBaseForm(Owner)
    , cxgSoskende(new grid::GridView(this))
    , pcMain(new QTabWidget(this))
    , tsAbonnement(new QWidget(pcMain))
    , frAbonnement(new TfrAbonnement(tsAbonnement))
    , frFamilie(new TfrFamilie(pcMain))
    , pmSoskende(new QMenu(this))
    , actTildelAbonnement(new QAction(QStringLiteral("Tildel abonnement"), this))
    , actFjernAbonnement(new QAction(QStringLiteral("Fjern abonnement"), this))
    , actUdskrivSoskende(new QAction(QStringLiteral("Søskende per husstand..."), this))
    , uvo(std::make_unique<TUvoIntegration>(DM().pFIBDatabase, DM().pFIBTransactionRead,
                                            DM().pFIBTransactionWrite))
    , dsSoskende(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmSoskendePerHusstand"));
    setWindowTitle(QStringLiteral("Søskende per husstand"));
    dsSoskende->setObjectName(QStringLiteral("dsSoskende"));
    // The model works on dsSoskende through a plain pointer, and the grid on the model, so the
    // dataset is reopened in place and never exchanged.
    model = std::make_unique<db::DataSetModel>(dsSoskende.get());

    cxgSoskende->setObjectName(QStringLiteral("cxgSoskende"));
    cxgSoskende->setSourceModel(model.get());
    grid::Column betaler(QStringLiteral("HAR_BETALER"), QStringLiteral("Betaler"));
    // Only the value 1 gives a tick; 0 and null leave the cell blank.
    betaler.displayText = [](const QVariant &v) {
        return v.toInt() == 1 ? QStringLiteral("✓") : QString();
    };
    // PERSON_ID and CPRNR have no caption: they are the key and CPR fields set below, and the
    // actions and the log read them by name.
    cxgSoskende->setColumns({
        {QStringLiteral("PERSON_ID"), QString(), {}, false},
        {QStringLiteral("CPRNR"), QString(), {}, false},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("ELEVKLASSETRIN"), QStringLiteral("Klassetrin")},
        {QStringLiteral("KLASSEBETEGNELSE"), QStringLiteral("Klasse")},
        {QString::fromLatin1(AdresseNr), QStringLiteral("Søsk. nr. på bopæl")},
        {QString::fromLatin1(AdresseNrYngsteFoerst),
         QStringLiteral("Søsk. nr. på bopæl (yngste først)")},
        {QStringLiteral("SOSKENDENR_IALT"), QStringLiteral("Søsk. nr.")},
        {QStringLiteral("SOSKENDENR_YNGSTE_BARN_F_IALT"),
         QStringLiteral("Søsk. nr. (yngste først)"),
         {},
         false},
        {QStringLiteral("ELEV_PR_HUSSTAND_NR"), QStringLiteral("Elev pr. bopæl")},
        betaler,
        {QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
        {QStringLiteral("IALT_SOSKENDE_PR_HUSTAND"), QString(), {}, false},
    });
    cxgSoskende->setKeyField(QStringLiteral("PERSON_ID"));
    cxgSoskende->setCprField(QStringLiteral("CPRNR"));
    cxgSoskende->setMultiSelect(true);
    cxgSoskende->setEditTriggers(QAbstractItemView::NoEditTriggers);

    pmSoskende->setObjectName(QStringLiteral("pmSoskende"));
    actTildelAbonnement->setObjectName(QStringLiteral("actTildelAbonnement"));
    actFjernAbonnement->setObjectName(QStringLiteral("actFjernAbonnement"));
    actUdskrivSoskende->setObjectName(QStringLiteral("actUdskrivSoskende"));
    connect(actTildelAbonnement, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actTildelAbonnementExecute(); }); });
    connect(actFjernAbonnement, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actFjernAbonnementExecute(); }); });
    pmSoskende->addAction(actTildelAbonnement);
    pmSoskende->addAction(actFjernAbonnement);
    QMenu *udskriv = pmSoskende->addMenu(QStringLiteral("Udskriv"));
    udskriv->setObjectName(QStringLiteral("miUdskriv"));
    udskriv->addAction(actUdskrivSoskende);
    cxgSoskende->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the grid's own coordinates, while popup expects screen coordinates.
    connect(cxgSoskende, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmSoskende->popup(cxgSoskende->mapToGlobal(pos)); });
    connect(actUdskrivSoskende, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actUdskrivExecute(); }); });

    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsAbonnement->setObjectName(QStringLiteral("tsAbonnement"));
    auto *abonnementLayout = new QVBoxLayout(tsAbonnement);
    abonnementLayout->setContentsMargins(0, 0, 0, 0);
    abonnementLayout->addWidget(frAbonnement);
    // The family frame is itself the tab page, so it gets a page name. LogTabViewed uses the
    // object names of the pages both in the log and to remember what has been logged.
    frFamilie->setObjectName(QStringLiteral("tsFamilie"));
    pcMain->addTab(tsAbonnement, QStringLiteral("Abonnement"));
    pcMain->addTab(frFamilie, QStringLiteral("Familie"));
    pcMain->setCurrentWidget(tsAbonnement);
    // A change in the family can shift the sibling numbers of several pupils, so the whole list is
    // read again.
    frFamilie->OnChanged = [this](TfrFamilie &) { RefreshSiblings(); };

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(cxgSoskende);
    splitter->addWidget(pcMain);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(900, 640);

    // Connected only after the tabs are in place, since adding the first page already emits
    // currentChanged and would run the handler before any list is loaded.
    connect(cxgSoskende, &grid::GridView::currentSourceRowChanged, this,
            [this] { shell::showErrorsOf([this] { ShowPersonInTab(); }); });
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this] { shell::showErrorsOf([this] { tabChanged(); }); });

    // Comes last because it uses the grid, the tabs and both frames. A failing query therefore
    // throws out of the constructor.
    LoadSiblings();
}

TfrmSoskendePerHusstand::~TfrmSoskendePerHusstand() = default;

void TfrmSoskendePerHusstand::LoadSiblings()
{
    // Declared ahead of the load so that its destructor runs after everything else here, also when
    // the load throws. No exception may leave that destructor, as this would end the program.
    struct AfterLoad
    {
        TfrmSoskendePerHusstand &w;
        ~AfterLoad()
        {
            // "Afterwards in every case": the view of the list is logged, and the tabs afresh.
            try {
                LogGridParagraf19(
                    *w.cxgSoskende, QStringLiteral("CPRNR"), w.LogRepository,
                    w.CreateParagraf19Log(QStringLiteral("Visning af søskende pr. husstand")));
                // Must be cleared before the call below, or the open tab would count as logged
                // already and be skipped.
                w.loggedTabs.clear();
                w.LogTabViewed();
            } catch (const std::exception &) {
                // A failed record must not hide the error of the load itself.
            }
        }
    } after{*this};
    {
        const SiblingsControlsOff off(cxgSoskende);
        uvo->OpenSiblingsPerHousehold(Bruger().GetAktuelSkoleId(), *dsSoskende,
                                      Bruger().Arbejdsdato);
    }
    // Only "1" chooses youngest first; an empty setting or other text gives the ordinary
    // numbering.
    yngsteFoerst =
        DM().GetUserSetting(QStringLiteral("SoskendePrHustandVisYngsteFoerst")).trimmed() ==
        QStringLiteral("1");
    showAddressNumbering();
    ShowPersonInTab();
}

void TfrmSoskendePerHusstand::showAddressNumbering()
{
    cxgSoskende->setColumnHidden(cxgSoskende->columnOfField(QString::fromLatin1(AdresseNr)),
                                 yngsteFoerst);
    cxgSoskende->setColumnHidden(
        cxgSoskende->columnOfField(QString::fromLatin1(AdresseNrYngsteFoerst)), !yngsteFoerst);
}

void TfrmSoskendePerHusstand::setVisible(bool visible)
{
    TBaseForm::setVisible(visible);
    // The restored layout must not bring back the numbering the user setting leaves out.
    if (visible)
        showAddressNumbering();
}

// Keeps the current pupil over a reload. The id is taken before the reload because row positions
// may change, and it stays invalid for an empty list, in which case nothing is looked up.
void TfrmSoskendePerHusstand::RefreshSiblings()
{
    const QVariant person = dsSoskende->active() && !dsSoskende->isEmpty()
                                ? dsSoskende->fieldByName(QStringLiteral("PERSON_ID")).variant()
                                : QVariant();
    LoadSiblings();
    if (person.isValid())
        cxgSoskende->locateId(person);
}

// Logs a page once for each load of the list: going from Abonnement to Familie and back gives two
// records, not three. With an empty list nothing is logged or remembered.
void TfrmSoskendePerHusstand::LogTabViewed()
{
    QWidget *page = pcMain->currentWidget();
    if (!dsSoskende->active() || dsSoskende->isEmpty() || !page ||
        loggedTabs.contains(page->objectName()))
        return;
    if (auto record = CreateParagraf19Log(QStringLiteral("Visning af faneblad"))) {
        record->AddPerson(dsSoskende->fieldByName(QStringLiteral("CPRNR")).asString());
        record->SetAccessKind(4);
        record->AddField(QStringLiteral("page"), page->objectName());
        record->AddField(QStringLiteral("page_caption"), pcMain->tabText(pcMain->currentIndex()));
        // The record is handed over here, so its fields must be complete before this line.
        LogRepository.SendParagraf19Log(std::move(record));
    }
    // Noted only after sending, so a page whose record failed is tried again at the next visit.
    loggedTabs << page->objectName();
}

// Loads the current pupil into the visible tab, and only if that tab holds someone else. The
// hidden tab keeps its old pupil until tabChanged calls this again.
void TfrmSoskendePerHusstand::ShowPersonInTab()
{
    if (!dsSoskende->active() || dsSoskende->isEmpty())
        return;
    const db::Value person = dsSoskende->fieldByName(QStringLiteral("PERSON_ID"));
    if (person.isNull())
        return;
    if (pcMain->currentWidget() == frFamilie && frFamilie->ElevId != person.asInteger())
        frFamilie->LoadPerson(
            person.asInteger(),
            dsSoskende->fieldByName(QStringLiteral("KLASSEBETEGNELSE")).asString());
    else if (pcMain->currentWidget() == tsAbonnement &&
             frAbonnement->PupilId() != person.asInteger())
        frAbonnement->LoadPupil(person.asInteger());
}

// Goes through the rows in view order and picks the selected ones, so the ids follow the screen
// and not the order of selection, for example "12,7,30". No selection gives an empty text, which
// the callers take as nothing to do.
QString TfrmSoskendePerHusstand::selectedPupilIds() const
{
    const QList<int> selected = cxgSoskende->selectedSourceRows();
    QStringList ids;
    for (const int row : cxgSoskende->sourceRowsInViewOrder())
        if (selected.contains(row))
            ids << cxgSoskende->value(row, QStringLiteral("PERSON_ID")).toString();
    return ids.join(u',');
}

// Loads without comparing ids as ShowPersonInTab does: the pupil is the same, but the
// subscriptions have changed.
void TfrmSoskendePerHusstand::reloadSubscriptions()
{
    if (dsSoskende->active() && !dsSoskende->isEmpty())
        frAbonnement->LoadPupil(dsSoskende->fieldByName(QStringLiteral("PERSON_ID")).asInteger());
}

void TfrmSoskendePerHusstand::actTildelAbonnementExecute()
{
    const QList<int> selected = cxgSoskende->selectedSourceRows();
    QStringList uden;
    int mangler = 0;
    for (const int row : cxgSoskende->sourceRowsInViewOrder()) {
        if (!selected.contains(row) ||
            cxgSoskende->value(row, QStringLiteral("HAR_BETALER")).toInt() == 1)
            continue;
        // At most 14 names are listed, and the 15th pupil adds a single "...". With 20 pupils
        // lacking a payer the message thus has 14 names and one line of dots.
        if (++mangler <= 14)
            uden << cxgSoskende->value(row, QStringLiteral("FORNAVN")).toString() + u' ' +
                        cxgSoskende->value(row, QStringLiteral("EFTERNAVN")).toString();
        else if (mangler == 15)
            uden << QStringLiteral("...");
    }
    if (!uden.isEmpty())
        Dialogs().information(QString::fromUtf8("Der kan ikke tilføjes abonnementer for "
                                                "nedenstående elever fordi de ikke har en "
                                                "betaler:") +
                                  QStringLiteral("\r\n") + uden.join(QStringLiteral("\r\n")),
                              QStringLiteral("Manglende betalere"));
    // The message above only informs: the ids passed on are those of the whole selection, pupils
    // without a payer included.
    const QString ids = selectedPupilIds();
    if (ids.isEmpty())
        return;
    frAbonnement->AddSubscriptionsToPupils(ids);
    reloadSubscriptions();
}

void TfrmSoskendePerHusstand::actFjernAbonnementExecute()
{
    const QString ids = selectedPupilIds();
    if (ids.isEmpty())
        return;
    frAbonnement->EndSubscriptionsOfPupils(ids);
    reloadSubscriptions();
}

// The pupil is loaded before the view is logged, so a load that throws leaves no record of the
// tab.
void TfrmSoskendePerHusstand::tabChanged()
{
    ShowPersonInTab();
    LogTabViewed();
}

void TfrmSoskendePerHusstand::actUdskrivExecute()
{
    TUdskriftSoskendePerHusstand udskrift(this);
    // With no rows selected the joined text is empty, and the printout then covers the whole
    // school.
    udskrift.SetPersonIds(cxgSoskende->selectedIds().join(QLatin1Char(',')));
    udskrift.Print();
}

// The list is read while the window is constructed, so if that fails the error reaches the caller
// and no window is shown.
void ShowSoskendePerHusstand(QWidget *Owner)
{
    TfrmSoskendePerHusstand window(Owner);
    shell::runModal(window);
}

void DesignSoskendePerHusstand(QWidget *Owner)
{
    // No ids are set, since designing needs only the sample fields. The temporary object lives
    // until Design returns.
    TUdskriftSoskendePerHusstand(Owner).Design();
}
