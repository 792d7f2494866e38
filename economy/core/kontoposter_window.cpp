/*
 * Shows the postings of a range of accounts and dates in a grid, with a running balance and the
 * rest of the year's budget when a single account is chosen. A fetch checks the criteria, copies
 * them into the shared parameter record, reads the rows into a memory table, sets the filter and
 * then computes balance and budget, in that order, since each step uses the one before. The rules
 * about what shows and what counts come from the Kontospec functions, which are asked again with
 * the current edit texts whenever something changes. The same parameter record goes to a print
 * function that is registered from outside. The window runs either on its own transaction or, as a
 * simulation, on one lent by the caller.
 */
#include "economy/core/kontoposter_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/kontoposter_dialogs.h"
#include "economy/core/kontoposter_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/vedhaeftede_dimension.h"
#include "shell/busy_cursor.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two captions must differ: together with the class name they are the key by which
// UvoActivateWindow finds a window that is already open.
const QString ksKontospecCaption = QStringLiteral("Kontospecifikation");
const QString ksSimuleringCaption = QStringLiteral("Kontospecifikation simulering");
const QString ksHentStatus = QStringLiteral("  Henter data, vent venligst..");
const QString ksBeloebFormat = QStringLiteral(",0.00;-,0.00");

// Holds the one print function that all the windows share. It is empty until SetUdskriver is
// called, and an empty one keeps printing disabled.
TfrmKontospecifikation::TUdskriver &ksUdskriver()
{
    static TfrmKontospecifikation::TUdskriver u;
    return u;
}

// Adding the action to the owner as well as to a menu puts it in actions(), which the constructor
// walks to set the shortcut context, and lets the shortcut work from the window itself.
QAction *ksNewAction(QWidget *Owner, const QString &Caption, const char *Name,
                     bool Checkable = false)
{
    auto *a = new QAction(Caption, Owner);
    a->setObjectName(QLatin1String(Name));
    a->setCheckable(Checkable);
    Owner->addAction(a);
    return a;
}

// A MaxLength of 0 keeps Qt's own default limit.
QLineEdit *ksNewEdit(QWidget *Owner, const char *Name, int MaxLength = 0)
{
    auto *e = new QLineEdit(Owner);
    e->setObjectName(QLatin1String(Name));
    if (MaxLength > 0)
        e->setMaxLength(MaxLength);
    return e;
}

QLineEdit *ksReadOnlyEdit(QWidget *Owner, const char *Name)
{
    QLineEdit *e = ksNewEdit(Owner, Name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QToolButton *ksPickButton(QWidget *Owner, const char *Name)
{
    auto *b = new QToolButton(Owner);
    b->setObjectName(QLatin1String(Name));
    b->setText(QStringLiteral("..."));
    return b;
}

// Rescaling to two decimals makes the unit count whole øre, so 12,5 gives 1250. A null or a value
// that is no decimal gives 0; callers that must tell null from zero ask ksIsNull first.
qint64 ksOereOf(const QVariant &Value)
{
    if (db::isDecimalVariant(Value))
        return Value.value<db::Decimal>().rescaled(2).units;
    return 0;
}

bool ksIsNull(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull();
}

// The reverse of ksOereOf for storing in a decimal field: 7500 becomes 75,00.
QVariant ksOereVariant(qint64 Oere)
{
    return QVariant::fromValue(db::Decimal(Oere, 2));
}

// The deleted accounts' rows in the data module's pink, the economy's warning colour.
QColor ksWarningColour()
{
    // The fixed pink at the end serves when there is no data module or it lacks the style.
    if (TDM *dm = TDM::Instance(); dm && dm->Styles.contains(QStringLiteral("cxsPinkBackground")))
        return dm->Styles.value(QStringLiteral("cxsPinkBackground")).Color;
    return QColor(0xFF, 0xA0, 0xA0);
}

} // namespace

// Windows that are already open notice a new print function the next time OpdaterHandlinger runs,
// for example after a fetch.
void TfrmKontospecifikation::SetUdskriver(TUdskriver Udskriver)
{
    ksUdskriver() = std::move(Udskriver);
}

// Builds everything in code. The memory table and its model must exist before the grid, the grid
// before its context menu, and all widgets and actions before RydFelter at the end, which touches
// most of them.
TfrmKontospecifikation::TfrmKontospecifikation(QWidget *Owner, db::Transaction *Simulering)
    : TBaseFormUvo(Owner)
    , simulering(Simulering)
    , params(std::make_unique<TKontospecParams>())
{
    setObjectName(QStringLiteral("frmKontospecifikation"));
    setWindowTitle(Simulering ? ksSimuleringCaption : ksKontospecCaption);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();

    // The postings are read in the simulation's transaction, or in the window's own, in which
    // the budget is read too; a simulation still reads the budget in one of the window's.
    trBudget = std::make_unique<db::Transaction>(&system.Database(), db::Transaction::readParams);
    trBudget->start();
    // A plain pointer that owns nothing. In a simulation it points at the caller's transaction,
    // which must therefore outlive the window.
    posteringer = Simulering ? Simulering : trBudget.get();

    using memtable::FieldType;
    // HentRaekker copies the query's columns into these fields by name, so a renamed column must
    // be renamed here too. BILAGSNR_SORT is filled in by the window, and SALDO is written by
    // BeregnSaldoOgBudget.
    const struct
    {
        const char *name;
        FieldType type;
        int size;
    } fields[] = {
        {"FORNAVN", FieldType::String, 50},
        {"EFTERNAVN", FieldType::String, 50},
        {"ID", FieldType::Integer, 0},
        {"DATO", FieldType::Date, 0},
        {"BELOB", FieldType::Decimal, 0},
        {"TEKST", FieldType::String, 50},
        {"BILAGSNR", FieldType::String, 25},
        {"BILAGSNR_SORT", FieldType::Integer, 0},
        {"BOGF_GRP", FieldType::Integer, 0},
        {"UDLIGNET", FieldType::Boolean, 0},
        {"KONTOTYPE_TILHOER", FieldType::String, 1},
        {"KONTONR", FieldType::Integer, 0},
        {"PARTNERNR", FieldType::Integer, 0},
        {"KONTO_ID", FieldType::Integer, 0},
        {"BESKRIVELSE", FieldType::String, 50},
        {"FORFALDSDATO", FieldType::Date, 0},
        {"SALDO", FieldType::Decimal, 0},
        {"STARTSALDO", FieldType::Decimal, 0},
        {"AARSOPGOERELSE", FieldType::Boolean, 0},
        {"BUDGET_KONTO_AAR_SUM", FieldType::Decimal, 0},
        {"KONTOTYPE_NAVN", FieldType::String, 10},
        {"KONTO_DELETED", FieldType::Boolean, 0},
    };
    for (const auto &f : fields)
        dxMemPosteringer.addField(QLatin1String(f.name), f.type, f.size);
    dxMemPosteringer.open();
    model = std::make_unique<memtable::MemTableModel>(&dxMemPosteringer);

    // Criteria.
    edFraDato = new shell::DateEdit(this);
    edFraDato->setObjectName(QStringLiteral("edFraDato"));
    edTilDato = new shell::DateEdit(this);
    edTilDato->setObjectName(QStringLiteral("edTilDato"));
    edFraKonto = ksNewEdit(this, "edFraKonto", 10);
    edTilKonto = ksNewEdit(this, "edTilKonto", 10);
    btnFraKonto = ksPickButton(this, "btnFraKonto");
    btnTilKonto = ksPickButton(this, "btnTilKonto");
    edTekst = ksNewEdit(this, "edTekst", 50);
    edBilagsnr = ksNewEdit(this, "edBilagsnr", 25);
    edKreditorDebitor = ksNewEdit(this, "edKreditorDebitor", 25);
    btnKreditorDebitor = ksPickButton(this, "btnKreditorDebitor");
    edJournalnr = ksNewEdit(this, "edJournalnr", 9);
    // At most nine digits fit in an int, so the toInt in UdfyldParams cannot overflow.
    edJournalnr->setValidator(new QIntValidator(0, 999999999, edJournalnr));
    lblJournalnr = new QLabel(QStringLiteral("Journalnr:"), this);
    edFraBeloeb = ksNewEdit(this, "edFraBeloeb", 20);
    edTilBeloeb = ksNewEdit(this, "edTilBeloeb", 20);

    // Puts an edit and its pick button in one grid cell; the stretch factor lets the edit take the
    // spare width.
    auto withButton = [this](QWidget *Edit, QWidget *Button) {
        auto *w = new QWidget(this);
        auto *box = new QHBoxLayout(w);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(1);
        box->addWidget(Edit, 1);
        box->addWidget(Button);
        return w;
    };
    auto *kriterier = new QGridLayout;
    auto label = [this](const QString &Text) { return new QLabel(Text, this); };
    kriterier->addWidget(label(QStringLiteral("Fra dato:")), 0, 0);
    kriterier->addWidget(edFraDato, 0, 1);
    kriterier->addWidget(label(QStringLiteral("Til dato:")), 1, 0);
    kriterier->addWidget(edTilDato, 1, 1);
    kriterier->addWidget(label(QStringLiteral("Fra konto:")), 0, 2);
    kriterier->addWidget(withButton(edFraKonto, btnFraKonto), 0, 3);
    kriterier->addWidget(label(QStringLiteral("Til konto:")), 1, 2);
    kriterier->addWidget(withButton(edTilKonto, btnTilKonto), 1, 3);
    kriterier->addWidget(label(QStringLiteral("Tekst:")), 0, 4);
    kriterier->addWidget(edTekst, 0, 5);
    kriterier->addWidget(label(QStringLiteral("Bilagsnr.:")), 1, 4);
    kriterier->addWidget(edBilagsnr, 1, 5);
    kriterier->addWidget(label(QStringLiteral("Kreditor/Debitor:")), 0, 6);
    kriterier->addWidget(withButton(edKreditorDebitor, btnKreditorDebitor), 0, 7);
    kriterier->addWidget(lblJournalnr, 1, 6);
    kriterier->addWidget(edJournalnr, 1, 7);
    kriterier->addWidget(label(QStringLiteral("Fra beløb:")), 0, 8);
    kriterier->addWidget(edFraBeloeb, 0, 9);
    kriterier->addWidget(label(QStringLiteral("Til beløb:")), 1, 8);
    kriterier->addWidget(edTilBeloeb, 1, 9);

    pnlBudget = new QWidget(this);
    pnlBudget->setObjectName(QStringLiteral("pnlBudget"));
    edSaldo = ksReadOnlyEdit(pnlBudget, "edSaldo");
    edBudget = ksReadOnlyEdit(pnlBudget, "edBudget");
    edRestBudget = ksReadOnlyEdit(pnlBudget, "edRestBudget");
    {
        auto *box = new QHBoxLayout(pnlBudget);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new QLabel(QStringLiteral("Saldo"), pnlBudget));
        box->addWidget(edSaldo);
        box->addWidget(new QLabel(QStringLiteral("Budget"), pnlBudget));
        box->addWidget(edBudget);
        box->addWidget(new QLabel(QStringLiteral("Rest budget"), pnlBudget));
        box->addWidget(edRestBudget);
    }
    pnlStartSaldo = new QWidget(this);
    pnlStartSaldo->setObjectName(QStringLiteral("pnlStartSaldo"));
    edStartSaldo = ksReadOnlyEdit(pnlStartSaldo, "edStartSaldo");
    {
        auto *box = new QHBoxLayout(pnlStartSaldo);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new QLabel(QStringLiteral("Start saldo"), pnlStartSaldo));
        box->addWidget(edStartSaldo);
    }
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    // Comes before the menus because the context menu below is attached to the grid this creates.
    ByggGitter();

    // Commands.
    actRydFelter = ksNewAction(this, QStringLiteral("Ryd felter"), "actRydFelter");
    actRydFelter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actLuk = ksNewAction(this, QStringLiteral("Luk"), "actLuk");
    actKundenrVisning = ksNewAction(this, QStringLiteral("kundenr./kreditornr. visning"),
                                    "actKundenrVisning", true);
    actSaldoVisning = ksNewAction(this, QStringLiteral("Saldo visning"), "actSaldoVisning", true);
    // Ticked before the toggled signal is connected further down, so this does not start a refresh
    // of a half-built window.
    actSaldoVisning->setChecked(true);
    actSaldoVisning->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    actJournalnrVisning =
        ksNewAction(this, QStringLiteral("Journalnr visning"), "actJournalnrVisning", true);
    actMedtagKontiUdenBevaegelser =
        ksNewAction(this, QStringLiteral("Medtag konti uden bevægelser"),
                    "actMedtagKontiUdenBevaegelser", true);
    actMedtagAarsopgoerelse =
        ksNewAction(this, QStringLiteral("Medtag årsopgørelse"), "actMedtagAarsopgoerelse", true);
    actHent = ksNewAction(this, QStringLiteral("Hent(F5)"), "actHent");
    actHent->setShortcut(QKeySequence(Qt::Key_F5));
    actUdskriv = ksNewAction(this, QStringLiteral("&Udskriv"), "actUdskriv");
    actEksporterAlle = ksNewAction(this, QStringLiteral("&Alle"), "actEksporterAlle");
    actEksporterValgte = ksNewAction(this, QStringLiteral("&Valgte"), "actEksporterValgte");
    // Covers the actions created so far; one added after this loop keeps whatever context it was
    // given.
    for (QAction *a : actions())
        a->setShortcutContext(Qt::WindowShortcut);

    auto *menuBar = new QMenuBar(this);
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addAction(actRydFelter);
    filer->addAction(actLuk);
    QMenu *visning = menuBar->addMenu(QStringLiteral("&Visning"));
    visning->addAction(actKundenrVisning);
    visning->addAction(actSaldoVisning);
    visning->addAction(actJournalnrVisning);
    visning->addAction(actMedtagKontiUdenBevaegelser);
    visning->addAction(actMedtagAarsopgoerelse);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("Fun&ktioner"));
    funktioner->addAction(actHent);
    funktioner->addAction(actUdskriv);
    tbKontospec = new QToolBar(this);
    tbKontospec->setObjectName(QStringLiteral("tbKontospec"));
    tbKontospec->addAction(actHent);
    tbKontospec->addAction(actUdskriv);
    tbKontospec->addAction(actRydFelter);
    pmPosteringer = new QMenu(this);
    pmPosteringer->setObjectName(QStringLiteral("pmPosteringer"));
    pmPosteringer->addAction(actUdskriv);
    QMenu *eksporter = pmPosteringer->addMenu(QStringLiteral("&Eksporter"));
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    cxgPosteringer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgPosteringer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmPosteringer->exec(cxgPosteringer->mapToGlobal(pos)); });

    auto *paneler = new QHBoxLayout;
    paneler->addWidget(pnlBudget);
    paneler->addStretch();
    paneler->addWidget(pnlStartSaldo);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(tbKontospec);
    layout->addLayout(kriterier);
    layout->addLayout(paneler);
    layout->addWidget(cxgPosteringer, 1);
    layout->addWidget(lblStatus);
    resize(1000, 620);

    // Wraps a member function so that an error it throws is shown to the user and does not escape
    // into Qt's event loop, through which exceptions must not pass.
    auto run = [this](auto Handler) {
        return [this, Handler] { shell::showErrorsOf([this, Handler] { (this->*Handler)(); }); };
    };
    connect(actHent, &QAction::triggered, this, run(&TfrmKontospecifikation::Hent));
    connect(actRydFelter, &QAction::triggered, this, run(&TfrmKontospecifikation::RydFelter));
    connect(actUdskriv, &QAction::triggered, this, run(&TfrmKontospecifikation::Udskriv));
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    connect(actEksporterAlle, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgPosteringer); }); });
    connect(actEksporterValgte, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(true, *cxgPosteringer); }); });
    connect(actKundenrVisning, &QAction::toggled, this, [this] { AnvendKolonner(); });
    connect(actSaldoVisning, &QAction::toggled, this, [this] { OpdaterVisning(); });
    // The number is cleared both when the edit is shown and when it is hidden, so a hidden journal
    // number can never limit a fetch. Anyone setting the number from code must therefore tick the
    // action first.
    connect(actJournalnrVisning, &QAction::toggled, this, [this](bool on) {
        edJournalnr->clear();
        edJournalnr->setVisible(on);
        lblJournalnr->setVisible(on);
        AnvendKolonner();
    });
    // A change by the user refilters the rows already fetched, without a new query. Hent blocks
    // this signal while it sets the tick itself.
    connect(actMedtagAarsopgoerelse, &QAction::toggled, this,
            [this] { shell::showErrorsOf([this] { AnvendFilter(); }); });
    connect(btnFraKonto, &QToolButton::clicked, this,
            [this] { shell::showErrorsOf([this] { VaelgKonto(edFraKonto); }); });
    connect(btnTilKonto, &QToolButton::clicked, this,
            [this] { shell::showErrorsOf([this] { VaelgKonto(edTilKonto); }); });
    connect(btnKreditorDebitor, &QToolButton::clicked, this,
            [this] { shell::showErrorsOf([this] { VaelgPartner(); }); });
    // Leaving either account edit can fill the other, so the range works in both directions.
    connect(edFraKonto, &QLineEdit::editingFinished, this,
            [this] { ForladKonto(edFraKonto, edTilKonto); });
    connect(edTilKonto, &QLineEdit::editingFinished, this,
            [this] { ForladKonto(edTilKonto, edFraKonto); });
    // Amounts are filled in one direction only: leaving the lower amount fills an empty upper one,
    // but not the reverse, so an upper limit can stand alone in the edits.
    connect(edFraBeloeb, &QLineEdit::editingFinished, this, [this] {
        edTilBeloeb->setText(KontospecUdfyldTomt(edFraBeloeb->text(), edTilBeloeb->text()));
    });
    // Every criteria edit is watched, so that Enter in any of them starts a fetch through
    // eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{edFraDato, edTilDato, edFraKonto, edTilKonto,
                                                       edTekst, edBilagsnr, edKreditorDebitor,
                                                       edJournalnr, edFraBeloeb, edTilBeloeb})
        w->installEventFilter(this);

    // Prepared: no balance or customer column, criteria cleared, no journal number.
    edJournalnr->setVisible(false);
    lblJournalnr->setVisible(false);
    RydFelter();
    lblStatus->clear();
}

// The grid is a child widget and is deleted by the base class after the members are gone, the
// model among them. Detaching the model first keeps the grid from holding a pointer to a destroyed
// one.
TfrmKontospecifikation::~TfrmKontospecifikation()
{
    cxgPosteringer->setSourceModel(nullptr);
    // Only the window's own transaction ends here; a simulation's stays as its owner left it.
    if (trBudget && trBudget->active())
        trBudget->commit();
}

// Creates the grid with its row colour and key handling. The columns are not set here but in
// AnvendKolonner, since they change with the criteria and the menu ticks.
void TfrmKontospecifikation::ByggGitter()
{
    cxgPosteringer = new grid::GridView(this);
    cxgPosteringer->setObjectName(QStringLiteral("cxgPosteringer"));
    cxgPosteringer->setSourceModel(model.get());
    cxgPosteringer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The posting's ID identifies a row, which is what AnvendFilter relies on to find the current
    // row again after refiltering.
    cxgPosteringer->setKeyField(QStringLiteral("ID"));
    cxgPosteringer->setFooterVisible(true);
    cxgPosteringer->setMultiSelect(true);
    // The index is looked up once and captured by value; that holds because no fields are added
    // after the constructor has opened the table.
    const int deletedField = dxMemPosteringer.fieldIndex(QStringLiteral("KONTO_DELETED"));
    cxgPosteringer->gridModel()->setCellStyleHook(grid::rowHighlight(
        [this, deletedField](int row) {
            return dxMemPosteringer.value(row, deletedField).toBool();
        },
        grid::CellStyle{false, ksWarningColour(), QColor()}));
    // Returning true tells the grid that the key was used. Only D gets past the first test;
    // whether the modifiers fit is decided by HandleShortcut.
    cxgPosteringer->setKeyHook([this](int Key, Qt::KeyboardModifiers Modifiers) {
        if (Key != Qt::Key_D)
            return false;
        const int row = cxgPosteringer->currentSourceRow();
        if (row < 0)
            return false;
        const QVariant id = cxgPosteringer->value(row, QStringLiteral("ID"));
        // A row without an ID has no posting to attach anything to, so the key is left to the
        // grid.
        if (ksIsNull(id))
            return false;
        bool taken = false;
        shell::showErrorsOf([&] {
            TVindropOkonomiSystem &system = RequireOkonomiSystem();
            // The shared read transaction may not be running yet, and the call below is handed it
            // to read in.
            system.ReadTransaction().startIfNeeded();
            taken = TfrmVisVedhaeftedeDimension::HandleShortcut(
                Key, Modifiers, this, QStringLiteral("TUVOFI_POSTERING "), id.toInt(),
                system.ReadTransaction(),
                cxgPosteringer->value(row, QStringLiteral("TEKST")).toString());
        });
        return taken;
    });
}

// Rebuilds the whole column set from the account texts and the ticked actions. It must run after
// each change to any of these, and after the model is attached again in HentRaekker.
void TfrmKontospecifikation::AnvendKolonner()
{
    const TKontospecVisning v =
        KontospecVisning(edFraKonto->text(), edTilKonto->text(), actSaldoVisning->isChecked());
    auto column = [&v](const char *Field, const char *Caption, bool Visible = true,
                       const QString &Format = {}, grid::Summary Summary = grid::Summary::None) {
        grid::Column c(QLatin1String(Field), QString::fromUtf8(Caption), Format, Visible, 0,
                       Summary);
        // Column filters follow the same rule as sorting: they are open to the user only while the
        // running balance is not shown.
        c.filterable = v.BrugerSortering;
        return c;
    };
    // Drawn as a tick box alone; the empty display text keeps the words true and false out of the
    // cell.
    grid::Column udlignet = column("UDLIGNET", "Udlignet");
    udlignet.tick = [](const QVariant &Value) { return Value.toBool(); };
    udlignet.displayText = [](const QVariant &) { return QString(); };
    cxgPosteringer->setColumns({
        column("DATO", "Dato"),
        column("KONTONR", "Kontonr"),
        column("BESKRIVELSE", "Kontonavn"),
        column("BILAGSNR", "Bilagsnr"),
        column("TEKST", "Tekst"),
        column("BELOB", "Beløb", true, ksBeloebFormat, grid::Summary::Sum),
        column("SALDO", "Saldo", v.SaldoKolonne, ksBeloebFormat),
        column("PARTNERNR", "Kundenr.", actKundenrVisning->isChecked()),
        column("BOGF_GRP", "Journalnr", actJournalnrVisning->isChecked()),
        udlignet,
    });
    cxgPosteringer->setSortingEnabled(v.BrugerSortering);
    // A running balance makes sense only in the order in which it was added up, with no rows
    // hidden by the user. Switching sorting off does not undo a sort, filter or grouping made
    // earlier, so each of them is reset here. Column -1 is Qt's way of saying unsorted.
    if (!v.BrugerSortering) {
        cxgPosteringer->sortByColumn(-1, Qt::AscendingOrder);
        cxgPosteringer->gridModel()->sort(-1);
        cxgPosteringer->clearColumnFilter();
        cxgPosteringer->setGroupField(QString());
    }
}

// Sets the panels and then the columns from the same rules. With "1000" in both account edits both
// panels show; with "1000" and "2000", or with both empty, neither does.
void TfrmKontospecifikation::OpdaterVisning()
{
    const TKontospecVisning v =
        KontospecVisning(edFraKonto->text(), edTilKonto->text(), actSaldoVisning->isChecked());
    pnlBudget->setVisible(v.BudgetPanel);
    pnlStartSaldo->setVisible(v.StartsaldoPanel);
    AnvendKolonner();
}

// Leaving "1000" while the other edit is empty gives "1000" in both, which makes it a single
// account and brings the panels up. setText does not emit editingFinished, so the two edits cannot
// set each other off in a loop.
void TfrmKontospecifikation::ForladKonto(QLineEdit *Forladt, QLineEdit *Andet)
{
    Andet->setText(KontospecUdfyldTomt(Forladt->text(), Andet->text()));
    OpdaterVisning();
}

// Resets the criteria to no from date and today as the to date, and drops the rows. The ticks in
// the menu are left as they are. Clearing an edit from code does not emit editingFinished, so
// panels, columns and actions have to be refreshed explicitly.
void TfrmKontospecifikation::RydFelter()
{
    edFraDato->setValue(QDate());
    edTilDato->setValue(QDate::currentDate());
    for (QLineEdit *e :
         {edFraKonto, edTilKonto, edTekst, edBilagsnr, edKreditorDebitor, edJournalnr, edFraBeloeb,
          edTilBeloeb, edSaldo, edBudget, edRestBudget, edStartSaldo})
        e->clear();
    dxMemPosteringer.emptyTable();
    OpdaterVisning();
    OpdaterHandlinger();
}

// Translates the failing field of a check into the widget that should get the focus. The result is
// null when no field is to blame, so the caller must test it.
QWidget *TfrmKontospecifikation::Felt(int Felt) const
{
    switch (TKontospecFelt(Felt)) {
    case TKontospecFelt::FraDato:
        return edFraDato;
    case TKontospecFelt::FraKonto:
        return edFraKonto;
    case TKontospecFelt::TilKonto:
        return edTilKonto;
    case TKontospecFelt::FraBeloeb:
        return edFraBeloeb;
    case TKontospecFelt::TilBeloeb:
        return edTilBeloeb;
    case TKontospecFelt::Ingen:
        break;
    }
    return nullptr;
}

// The complete fetch: check, adjust the closing posting tick, fill the parameters, read the rows,
// compute the totals. A failed check leaves the fetched rows in place and runs no query.
void TfrmKontospecifikation::Hent()
{
    // Enter and F5 arrive while the focus is still in the date edit, so typed text may not have
    // become its value yet.
    edFraDato->interpretText();
    edTilDato->interpretText();
    TKontospecKriterier k;
    k.FraDato = edFraDato->value();
    k.TilDato = edTilDato->value();
    k.FraKonto = edFraKonto->text();
    k.TilKonto = edTilKonto->text();
    k.FraBeloeb = edFraBeloeb->text();
    k.TilBeloeb = edTilBeloeb->text();
    const TKontospecFejl fejl = ValiderKontospec(k);
    {
        // Ticking re-applies the filter to the rows still shown; that is the point of it.
        const QSignalBlocker block(actMedtagAarsopgoerelse);
        // This happens before the result of the check is looked at. December 2023 to January 2024
        // ticks it, two dates within 2024 untick it, and an empty from date counts as year 0 and
        // ticks it against a real to date. With the signal blocked the toggled handler stays
        // quiet; both paths below set the filter themselves.
        actMedtagAarsopgoerelse->setChecked(KontospecMedtagAarsopgoerelse(k.FraDato, k.TilDato));
    }
    if (!fejl.Ok()) {
        Dialogs().error(fejl.Tekst, QStringLiteral("Fejl"));
        if (QWidget *w = Felt(int(fejl.Felt)))
            w->setFocus();
        // The tick may have changed just above without its handler running, so the old rows are
        // filtered again to match it.
        AnvendFilter();
        return;
    }
    OpdaterVisning();

    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    shell::BusyCursor busy;
    lblStatus->setText(ksHentStatus);
    system.ShowSpinner(QStringLiteral("Henter posteringer..."), true);
    // Runs on every way out, also when the query throws, so the status text and the spinner cannot
    // be left hanging.
    const auto restore = qScopeGuard([this, &system] {
        lblStatus->clear();
        system.HideSpinner();
    });
    params = std::make_unique<TKontospecParams>();
    // Must come before HentRaekker, which builds the procedure's parameters from this record and
    // not from the edits.
    UdfyldParams();
    HentRaekker();
    // Needs the rows, the filter and the start balance that HentRaekker leaves behind. It also
    // fills the parameters a second time, now with the finished totals.
    BeregnSaldoOgBudget();
}

// Replaces the contents of the memory table with the result of the query, with the grid detached
// meanwhile. When it returns, the filter is set and the grid is attached again, but SALDO has not
// been calculated yet.
void TfrmKontospecifikation::HentRaekker()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    posteringer->startIfNeeded();
    db::Query q(system.Database(), *posteringer, KontospecSelectSql);
    for (const auto &[name, value] :
         KontospecProcedureParams(*params, system.Config().RegnskabsId, 1))
        q.setParam(name, value);
    // Without a model the grid does not have to follow every single row that is removed or added.
    cxgPosteringer->setSourceModel(nullptr);
    // The old filter goes first, so that the count and row 0 below refer to everything fetched.
    dxMemPosteringer.clearFilter();
    dxMemPosteringer.emptyTable();
    // Attaches the grid again even if the query throws, so the window stays usable with the rows
    // that did arrive. On a normal return it runs after the new filter has been set.
    const auto reattach = qScopeGuard([this] {
        cxgPosteringer->setSourceModel(model.get());
        AnvendKolonner();
        OpdaterHandlinger();
    });
    for (q.execQuery(); !q.eof(); q.next()) {
        dxMemPosteringer.append();
        for (int i = 0; i < q.fieldCount(); ++i)
            dxMemPosteringer.setFieldValue(q.fieldName(i), q.field(i).variant());
        // Gives the voucher text a numeric twin: "123" becomes 123, while a text such as "A12"
        // becomes 0.
        dxMemPosteringer.setFieldValue(
            QStringLiteral("BILAGSNR_SORT"),
            KontospecBilagsnrSort(q.fieldByName(QStringLiteral("BILAGSNR")).asString()));
        dxMemPosteringer.post();
    }
    // The start balance is taken from the first fetched row. It has to be read before the filter
    // is set, since that row may itself be hidden as matched or as a closing posting.
    const QVariant start =
        dxMemPosteringer.recordCount() > 0
            ? dxMemPosteringer.value(0, dxMemPosteringer.fieldIndex("STARTSALDO"))
            : QVariant();
    // A missing start balance and one of zero are kept apart: the first leaves the edit empty, the
    // second shows as 0,00. In the calculation both count as 0.
    startSaldoGivet = !ksIsNull(start);
    startSaldo = startSaldoGivet ? ksOereOf(start) : 0;
    edStartSaldo->setText(startSaldoGivet ? KontospecBeloebTekst(startSaldo) : QString());
    dxMemPosteringer.setFilter([this](const memtable::MemTable::Record &r) {
        return KontospecVises(r.value(QStringLiteral("UDLIGNET")).toBool(),
                              r.value(QStringLiteral("AARSOPGOERELSE")).toBool(),
                              actMedtagAarsopgoerelse->isChecked());
    });
}

// Applies the closing posting tick to the rows already in memory and brings everything that
// depends on the shown rows up to date.
void TfrmKontospecifikation::AnvendFilter()
{
    // There is no filter until a fetch has set one, so there are no rows to refilter or add up.
    if (!dxMemPosteringer.filtered()) {
        OpdaterHandlinger();
        return;
    }
    // The row is remembered by ID and not by number, because the numbers shift when rows appear or
    // vanish.
    const QVariant current =
        cxgPosteringer->currentSourceRow() >= 0
            ? cxgPosteringer->value(cxgPosteringer->currentSourceRow(), QStringLiteral("ID"))
            : QVariant();
    dxMemPosteringer.setFilter([this](const memtable::MemTable::Record &r) {
        return KontospecVises(r.value(QStringLiteral("UDLIGNET")).toBool(),
                              r.value(QStringLiteral("AARSOPGOERELSE")).toBool(),
                              actMedtagAarsopgoerelse->isChecked());
    });
    OpdaterVisning();
    // Rows that come or go change each balance after them, so the whole run is calculated again.
    BeregnSaldoOgBudget();
    if (!ksIsNull(current))
        cxgPosteringer->locateId(current);
    OpdaterHandlinger();
}

// Adds up the shown rows in table order and writes each balance back into SALDO. With a start
// balance of 100,00 and the amounts 25,00 and -50,00 the rows get 125,00 and 75,00, and the
// balance edit shows 75,00.
void TfrmKontospecifikation::BeregnSaldoOgBudget()
{
    const TKontospecVisning v =
        KontospecVisning(edFraKonto->text(), edTilKonto->text(), actSaldoVisning->isChecked());
    saldo = 0;
    if (v.LoebendeSaldo) {
        // The loop below moves the table's record position while writing, so the user's row is
        // noted here and selected again afterwards.
        const int current = cxgPosteringer->currentSourceRow();
        const int belob = dxMemPosteringer.fieldIndex(QStringLiteral("BELOB"));
        QList<std::optional<qint64>> beloeb;
        for (int r = 0; r < dxMemPosteringer.recordCount(); ++r) {
            const QVariant b = dxMemPosteringer.value(r, belob);
            // A null amount is passed on as missing and not as 0, which leaves it to the rule
            // function to treat it.
            beloeb << (ksIsNull(b) ? std::nullopt : std::optional<qint64>(ksOereOf(b)));
        }
        // The start balance belongs to one account, so it counts only while its panel is shown;
        // otherwise the run starts from 0.
        const TKontospecSaldi s =
            KontospecLoebendeSaldo(v.StartsaldoPanel ? startSaldo : 0, beloeb);
        for (int r = 0; r < s.Saldi.size(); ++r) {
            dxMemPosteringer.setRecNo(r);
            dxMemPosteringer.edit();
            dxMemPosteringer.setFieldValue(QStringLiteral("SALDO"), ksOereVariant(s.Saldi[r]));
            dxMemPosteringer.post();
        }
        if (current >= 0 && current < dxMemPosteringer.recordCount())
            cxgPosteringer->setCurrentSourceRow(current);
        saldo = s.Slut;
        edSaldo->setText(KontospecBeloebTekst(saldo));
    } else {
        edSaldo->clear();
    }
    // Comes last because the rest of the budget is worked out from the balance just stored in
    // saldo.
    BeregnBudget(v.BudgetPanel);
}

// Looks up the year's budget for the single account and shows what is left of it. An account that
// is not found, or a lookup that returns no row, leaves both edits empty.
void TfrmKontospecifikation::BeregnBudget(bool Panel)
{
    if (Panel) {
        edBudget->clear();
        edRestBudget->clear();
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        // The account picker is created on first use and shared with VaelgKonto, so its account
        // list is also the source for turning a number into an account ID.
        if (!kontoVaelger)
            kontoVaelger = std::make_unique<TKontospecKontoVaelger>();
        db::DataSet &konti = kontoVaelger->Konti();
        system.ReadTransaction().startIfNeeded();
        if (!konti.active())
            konti.open();
        // Reading the from account alone is enough, since the panel shows only when both texts are
        // equal.
        const std::optional<int> nr = KontospecKontonr(edFraKonto->text());
        if (nr && konti.locate(QStringLiteral("KONTONR"), *nr)) {
            trBudget->startIfNeeded();
            db::Query q(system.Database(), *trBudget,
                        QStringLiteral("SELECT BUDGET_KONTO_AAR_SUM FROM "
                                       "SP_UVO_BUDGET_HENT_KONTO_AAR_K(:BUDGET_ID, :REGNSKABS_ID, "
                                       ":KONTO_ID)"));
            q.setParam(QStringLiteral("BUDGET_ID"), system.Config().STANDARD_BUDGET_ID);
            q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
            q.setParam(QStringLiteral("KONTO_ID"), konti.fieldByName("ID").asInteger());
            q.execQuery();
            const bool row = !q.eof();
            // Asked for with two decimals, so the units are øre like the balance.
            const qint64 budget =
                row ? q.fieldByName("BUDGET_KONTO_AAR_SUM").asDecimal(2).units : 0;
            q.close();
            // Commits but keeps the transaction active. Outside a simulation the postings are read
            // in this same transaction, so it stays ready for the next fetch.
            trBudget->commitRetaining();
            if (row) {
                edBudget->setText(KontospecBeloebTekst(budget));
                // The signs are dropped before subtracting: a budget of 1000,00 and a balance of
                // -250,00 leave 750,00.
                edRestBudget->setText(KontospecBeloebTekst(KontospecRestBudget(budget, saldo)));
            }
        }
    }
    // Outside the panel test on purpose of the print: the parameters must carry the final texts
    // whether or not there is a budget to show.
    UdfyldParams();
}

// Copies the edits into the record used by both the query and the print. Hent has it run twice,
// first for the criteria and then, through BeregnBudget, for the totals.
void TfrmKontospecifikation::UdfyldParams()
{
    TKontospecParams &p = *params;
    p.FraDato = edFraDato->value();
    p.TilDato = edTilDato->value();
    // One given date is enough to set the flag to 1, and the account flag below works the same
    // way, with blanks counting as empty.
    p.DatoErValgt = p.FraDato.isValid() || p.TilDato.isValid() ? 1 : 0;
    p.FraKonto = edFraKonto->text();
    p.TilKonto = edTilKonto->text();
    p.KontoErValgt = !p.FraKonto.trimmed().isEmpty() || !p.TilKonto.trimmed().isEmpty() ? 1 : 0;
    // "12,5" becomes 1250 øre and then the decimal 12,50. An empty text stays missing, so it is
    // not mistaken for a limit of 0.
    auto beloeb = [](const QString &Text) {
        const std::optional<qint64> oere = KontospecBeloeb(Text);
        return oere ? std::optional<db::Decimal>(db::Decimal(*oere, 2)) : std::nullopt;
    };
    p.FraBeloeb = beloeb(edFraBeloeb->text());
    p.TilBeloeb = beloeb(edTilBeloeb->text());
    p.Saldo = edSaldo->text();
    p.Budget = edBudget->text();
    p.RestBudget = edRestBudget->text();
    p.OpfyldtIProcent.clear();
    p.Startsaldo = edStartSaldo->text();
    // An empty edit gives 0.
    p.JournalNr = edJournalnr->text().toInt();
    p.PosteringTekst = edTekst->text();
    p.Bilagsnr = edBilagsnr->text();
    p.PartnerNr = edKreditorDebitor->text();
    p.MedtagKontiUdenBevaegelse = actMedtagKontiUdenBevaegelser->isChecked();
}

// Printing needs both a registered print function and at least one shown row. It must be called
// after anything that changes the number of rows.
void TfrmKontospecifikation::OpdaterHandlinger()
{
    actUdskriv->setEnabled(bool(ksUdskriver()) && dxMemPosteringer.recordCount() > 0);
}

// Hands the print function a copy of the rows in the order the grid shows them, so the print
// follows the user's sorting and the print function works on a table of its own.
void TfrmKontospecifikation::Udskriv()
{
    if (!ksUdskriver())
        return;
    const int current = cxgPosteringer->currentSourceRow();
    memtable::MemTable rows;
    // The same fields in the same order, which is what allows the values below to be copied by
    // index.
    for (int i = 0; i < dxMemPosteringer.fieldCount(); ++i)
        rows.addField(dxMemPosteringer.fieldDef(i));
    rows.open();
    for (const int r : cxgPosteringer->sourceRowsInViewOrder()) {
        rows.append();
        for (int i = 0; i < dxMemPosteringer.fieldCount(); ++i)
            rows.setFieldValue(i, dxMemPosteringer.value(r, i));
        rows.post();
    }
    SetDesignFormStyle(TFormStyle::Normal);
    ksUdskriver()(this, rows, *params);
    // Brings filter, balances and parameters back in line with the window after the print function
    // has had the parameter record in its hands.
    AnvendFilter();
    // The number of rows may have changed, so the old position is used only if it still exists.
    if (current >= 0 && current < dxMemPosteringer.recordCount())
        cxgPosteringer->setCurrentSourceRow(current);
}

// An empty result from the picker leaves the edit untouched.
void TfrmKontospecifikation::VaelgKonto(QLineEdit *Edit)
{
    if (!kontoVaelger)
        kontoVaelger = std::make_unique<TKontospecKontoVaelger>();
    if (const std::optional<int> nr = kontoVaelger->Vaelg(this)) {
        Edit->setText(QString::number(*nr));
        // setText does not emit this signal, so it is sent by hand to make ForladKonto fill the
        // other edit and refresh the panels, just as if the number had been typed.
        Q_EMIT Edit->editingFinished();
    }
}

void TfrmKontospecifikation::VaelgPartner()
{
    if (!partnerVaelger)
        partnerVaelger = std::make_unique<TKontospecPartnerVaelger>();
    // No signal is needed here, as the partner has no second edit to fill and affects no panel.
    if (const std::optional<QString> nr = partnerVaelger->Vaelg(this))
        edKreditorDebitor->setText(*nr);
}

// Turns Enter in a criteria edit into a fetch. Returning true swallows the key, so that it does
// not travel on to the dialog and press a default button there.
bool TfrmKontospecifikation::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *date = qobject_cast<shell::DateEdit *>(Watched);
            // While the calendar is open Enter belongs to it, to pick a day, so the key is passed
            // on.
            if (date && date->calendarWidget() && date->calendarWidget()->isVisible())
                return false;
            shell::showErrorsOf([this] { Hent(); });
            return true;
        }
    }
    return TBaseFormUvo::eventFilter(Watched, Event);
}

// Sends a rejection, such as Escape, through close so that closeEvent runs then too.
void TfrmKontospecifikation::reject()
{
    close();
}

void TfrmKontospecifikation::closeEvent(QCloseEvent *Event)
{
    BringOwnerToFront(parent());
    // Not the dialog's own close handling: that rejects, and rejecting closes.
    Event->accept();
}

// Opens at most one ordinary window; a second call activates the first. The window deletes itself
// when closed, so the returned pointer must not be kept beyond that. It is null if the window
// found is of another class.
TfrmKontospecifikation *ShowKontospecifikation(QWidget *Owner)
{
    if (QWidget *open =
            UvoActivateWindow(QStringLiteral("TfrmKontospecifikation"), ksKontospecCaption))
        return qobject_cast<TfrmKontospecifikation *>(open);
    auto *window = new TfrmKontospecifikation(Owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// Runs modally on the caller's transaction and returns when the window closes. The window lives on
// the stack, so it must not be given WA_DeleteOnClose. The journal number is only filled in; the
// rows come when the user starts the fetch.
void ShowKontospecifikationSimulering(QWidget *Owner, db::Transaction &Transaction, int JournalNr)
{
    if (UvoActivateWindow(QStringLiteral("TfrmKontospecifikation"), ksSimuleringCaption))
        return;
    TfrmKontospecifikation window(Owner, &Transaction);
    // Must come before the text is set, because toggling this action clears the journal number.
    window.actJournalnrVisning->setChecked(true);
    window.edJournalnr->setText(QString::number(JournalNr));
    shell::runModal(window);
}

void RegisterKontospecifikationCommands()
{
    RegisterUvoCommand(3, [](QWidget *Owner, int) { ShowKontospecifikation(Owner); });
}
