/*
 * Shows the trial balance: the rows come from a stored procedure into a cached data set and on to
 * a read-only grid, with budget columns that can be switched on. The filter controls hold the
 * state, and Load reads them, binds the parameters, reopens the set and, where the rules say so,
 * adds up the sum accounts in memory. Changing a date, an account or the alternative chart
 * therefore shows in the rows only at the next Load. The window runs either on its own transaction
 * or, as a simulation, on the caller's, which it neither commits nor rolls back.
 */
#include "economy/core/saldobalance_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/decimal.h"
#include "economy/core/kontoplan_rules.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/saldobalance_rules.h"
#include "economy/core/uvo_base_form.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "shell/busy_cursor.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace {

// SALDO_FOR_PERIODE is renamed because the grid, the calculated fields and the summing in Load all
// ask for SALDO. The named parameters are bound in Load; the eighth argument is the fixed 1.
const QString kontoSelect = QStringLiteral(
    "SELECT ID, KONTONR, OPR_KONTONR, BESKRIVELSE, SAMLEKONTONAVN, KONTOTYPE_ID, KONTOTYPE, "
    "KONTOTYPE_TILHOER, FRA_KONTONR, TIL_KONTONR, MOMSTYPE_ID, MOMSTYPE_NAVN, SPAERRET, "
    "SPAERRET_JN, SALDO_FOR_PERIODE AS SALDO, SAMLEKONTO_ID, BUDGET_KONTO_PERIODE_SUM, "
    "BUDGET_KONTO_AAR_SUM FROM SP_UVOKONTO_FAKTISK_VS_BUDGET(:FRADATO, :TILDATO, :FRA_KONTONR, "
    ":TIL_KONTONR, :REGNSKABS_ID, :ABUDGET_ID, :ALTERNATIV_PLAN_ID, 1, :HENT_SUM)");
const QString normalCaption = QStringLiteral("Saldobalance");
const QString simuleringCaption = QStringLiteral("Saldobalance simulering");
const QString className = QStringLiteral("TfrmSaldoBalance");
const QString budgetMenuCaption = QStringLiteral("Vælg budget til sammenligning");
const QString alle = QStringLiteral("Alle");
const QString budgetRest = QStringLiteral("BudgetRest");
const QString budgetPct = QStringLiteral("BudgetPct");
// These fields are shown and hidden together: the constructor hides them and Load sets them to
// match actVisBudget. The names must equal those in kontoSelect and the two calculated fields.
const QStringList budgetFields = {QStringLiteral("BUDGET_KONTO_PERIODE_SUM"),
                                  QStringLiteral("BUDGET_KONTO_AAR_SUM"), budgetRest, budgetPct};
// The figures are read only; no printout of them is part of this build yet.
constexpr bool printoutsBuilt = false;

// Pairs the ID with the text of the given field, in the row order of the query. A closed data set
// gives an empty list.
QList<std::pair<QVariant, QString>> lookupOf(const db::DataSet &ds, const QString &text)
{
    QList<std::pair<QVariant, QString>> items;
    if (!ds.active())
        return items;
    const int id = ds.fieldIndex(QStringLiteral("ID")), name = ds.fieldIndex(text);
    for (int r = 0; r < ds.recordCount(); ++r)
        items.append({ds.value(r, id), ds.value(r, name).toString()});
    return items;
}

} // namespace

// The rows as the grid shows them: nothing is edited.
class TSaldoBalanceModel : public db::DataSetModel
{
public:
    using db::DataSetModel::DataSetModel;

    // The user-checkable flag has to go as well, since SPAERRET is shown as a check box.
    // UvoCalcSumAccounts is not hindered by this, as it is handed the data set and not the model.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return db::DataSetModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    bool setData(const QModelIndex &, const QVariant &, int) override { return false; }
};

// The order of the set-up matters: the transaction comes before the data sets that use it, and the
// account lists, dates and budget id come before the first Load, which reads them. A Transaction
// passed in is borrowed and must outlive the window; with null the window starts its own.
TfrmSaldoBalance::TfrmSaldoBalance(QWidget *Owner, db::Transaction *Transaction, bool Simulering)
    : TBaseFormUvo(Owner)
    , simulering(Simulering)
    , dsKonto(std::make_unique<db::DataSet>())
    , dsKontotyper(std::make_unique<db::DataSet>())
    , dsMomstyper(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmSaldoBalance"));
    // The same two captions are passed to UvoActivateWindow further down, so title and search text
    // must change together.
    setWindowTitle(Simulering ? simuleringCaption : normalCaption);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const TUvoConfig &config = system.Config();

    actLuk = UvoNewAction(this, QStringLiteral("Luk"), "actLuk");
    actUdskrivSaldobalance =
        UvoNewAction(this, QStringLiteral("Saldobalance"), "actUdskrivSaldobalance");
    actUdskrivFaktiskeOgPrognose = UvoNewAction(this, QStringLiteral("Faktiske med &prognose"),
                                                "actUdskrivFaktiskeOgPrognose");
    actVisKontodetaljer = UvoNewAction(this, QStringLiteral("Vis &kontodetaljer"),
                                       "actVisKontodetaljer", QKeySequence(Qt::ALT | Qt::Key_F));
    actVisBudget = UvoNewAction(this, QStringLiteral("Vis budget i kontoplan"), "actVisBudget");
    actVisBudget->setCheckable(true);
    actEksporterAlle = UvoNewAction(this, QStringLiteral("Alle"), "actEksporterAlle");
    actEksporterValgte = UvoNewAction(this, QStringLiteral("Valgte"), "actEksporterValgte");

    auto *menuBar = new QMenuBar(this);
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addAction(actLuk);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("F&unktioner"));
    QMenu *udskriv = funktioner->addMenu(QStringLiteral("&Udskriv"));
    udskriv->setObjectName(QStringLiteral("mnuUdskriv"));
    udskriv->addAction(actUdskrivSaldobalance);
    udskriv->addAction(actUdskrivFaktiskeOgPrognose);
    funktioner->addAction(actVisKontodetaljer);
    mnuVaelgBudget = menuBar->addMenu(budgetMenuCaption);
    mnuVaelgBudget->setObjectName(QStringLiteral("mnuVaelgBudget"));
    auto *toolBar = new QToolBar(this);
    toolBar->addAction(actVisBudget);

    const auto dateEdit = [this](const char *name) {
        auto *edit = new shell::DateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    deFraDato = dateEdit("deFraDato");
    deTilDato = dateEdit("deTilDato");
    deVistFraDato = dateEdit("deVistFraDato");
    deVistTilDato = dateEdit("deVistTilDato");
    // The shown period starts empty and is filled by Load, so it tells which dates the rows were
    // fetched for, even while new ones are being typed.
    for (shell::DateEdit *vist : {deVistFraDato, deVistTilDato}) {
        vist->setReadOnly(true);
        vist->setValue({});
    }
    deFraDato->installEventFilter(this);
    deTilDato->installEventFilter(this);
    // A filter on the application sees events of other windows too, which is why eventFilter tests
    // whether the widget belongs to this one.
    qApp->installEventFilter(this);
    btnOpdater = new QPushButton(QStringLiteral("Opdater"), this);
    btnOpdater->setObjectName(QStringLiteral("btnOpdater"));
    // An auto-default button in a dialog can be pressed by Enter from another field; here Enter in
    // the date fields is to move the focus.
    btnOpdater->setAutoDefault(false);
    cbFraKontonr = new QComboBox(this);
    cbFraKontonr->setObjectName(QStringLiteral("cbFraKontonr"));
    cbTilKontonr = new QComboBox(this);
    cbTilKontonr->setObjectName(QStringLiteral("cbTilKontonr"));
    for (QComboBox *box : {cbFraKontonr, cbTilKontonr})
        box->setMinimumWidth(200);
    seAlternativ = new QSpinBox(this);
    seAlternativ->setObjectName(QStringLiteral("seAlternativ"));
    // 0 stands for no alternative chart: SaldoBalanceVinduetSummerer treats a value below 1 that
    // way.
    seAlternativ->setRange(0, 9999);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Dato"), this));
    top->addWidget(deFraDato);
    top->addWidget(deTilDato);
    top->addWidget(btnOpdater);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Viste periode:"), this));
    top->addWidget(deVistFraDato);
    top->addWidget(deVistTilDato);
    auto *range = new QHBoxLayout;
    auto *fraLabel = new QLabel(QStringLiteral("Fra kontonr."), this);
    fraLabel->setBuddy(cbFraKontonr);
    auto *tilLabel = new QLabel(QStringLiteral("Til kontonr."), this);
    tilLabel->setBuddy(cbTilKontonr);
    auto *altLabel = new QLabel(QStringLiteral("Alternativ kontoplan"), this);
    altLabel->setBuddy(seAlternativ);
    range->addWidget(fraLabel);
    range->addWidget(cbFraKontonr);
    range->addWidget(tilLabel);
    range->addWidget(cbTilKontonr);
    range->addSpacing(12);
    range->addWidget(altLabel);
    range->addWidget(seAlternativ);
    range->addStretch(1);
    top->addStretch(1);

    // Preparing: the transaction, the data sets and the look-ups.
    if (Transaction) {
        transaction = Transaction;
    } else {
        // Only this branch fills ownTransaction, and the destructor relies on that to tell its own
        // transaction from a borrowed one.
        ownTransaction = std::make_unique<db::Transaction>(&system.Database());
        ownTransaction->start();
        transaction = ownTransaction.get();
    }
    dsKonto->setDatabase(&system.Database());
    dsKonto->setTransaction(transaction);
    dsKonto->setSelectSQL(kontoSelect);
    // The window's sums are added in memory only.
    dsKonto->setCachedUpdates(true);
    // The rules return nothing while the period budget is 0, and this becomes a null value, so a
    // row without a budget is not mistaken for one with a rest of 0.00.
    dsKonto->addCalculatedField(budgetRest, [](const db::DataSet::Record &r) {
        const auto rest =
            BudgetRest(r.fieldByName(QStringLiteral("SALDO")).variant(),
                       r.fieldByName(QStringLiteral("BUDGET_KONTO_AAR_SUM")).variant(),
                       r.fieldByName(QStringLiteral("BUDGET_KONTO_PERIODE_SUM")).variant());
        return rest ? QVariant::fromValue(*rest) : QVariant();
    });
    dsKonto->addCalculatedField(budgetPct, [](const db::DataSet::Record &r) {
        const auto pct =
            BudgetPct(r.fieldByName(QStringLiteral("SALDO")).variant(),
                      r.fieldByName(QStringLiteral("BUDGET_KONTO_AAR_SUM")).variant(),
                      r.fieldByName(QStringLiteral("BUDGET_KONTO_PERIODE_SUM")).variant());
        return pct ? QVariant(*pct) : QVariant();
    });
    dsKontotyper->setDatabase(&system.Database());
    // The two look-ups read through the system's shared read transaction. The accounts, the
    // account lists and the budgets use the window's transaction, so in a simulation they are read
    // inside the caller's.
    dsKontotyper->setTransaction(&system.ReadTransaction());
    dsKontotyper->setSelectSQL(
        QStringLiteral("SELECT ID, NAVN FROM TUVOFI_KONTOTYPE WHERE DELETED = 0 ORDER BY NAVN"));
    dsMomstyper->setDatabase(&system.Database());
    dsMomstyper->setTransaction(&system.ReadTransaction());
    dsMomstyper->setSelectSQL(
        QStringLiteral("SELECT ID, BETEGNELSE FROM TUVOFI_MOMSTYPE WHERE DELETED = 0 AND "
                       "REGNSKABS_ID = :REGNSKABS_ID ORDER BY BETEGNELSE"));
    dsMomstyper->setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    system.ReadTransaction().startIfNeeded();
    dsKontotyper->open();
    dsMomstyper->open();

    model = std::make_unique<TSaldoBalanceModel>(dsKonto.get());
    cxgSaldoBalance = new grid::GridView(this);
    cxgSaldoBalance->setObjectName(QStringLiteral("cxgSaldoBalance"));
    cxgSaldoBalance->setSourceModel(model.get());
    cxgSaldoBalance->setKeyField(QStringLiteral("ID"));
    cxgSaldoBalance->setMultiSelect(true);
    grid::Column type(QStringLiteral("KONTOTYPE_ID"), QStringLiteral("Kontotype"));
    // The look-up is a function over dsKontotyper rather than a copied list, so the set is left
    // open for as long as the window lives.
    type.lookup = [this] { return lookupOf(*dsKontotyper, QStringLiteral("NAVN")); };
    grid::Column tilhoer(QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("Tilhører"));
    tilhoer.lookup = [] { return KontoTilhoerKoder(); };
    const QString amount = QStringLiteral("#,##0.00");
    grid::Column moms(QStringLiteral("MOMSTYPE_ID"), QStringLiteral("Moms"));
    moms.lookup = [this] { return lookupOf(*dsMomstyper, QStringLiteral("BETEGNELSE")); };
    moms.visible = config.VIS_MOMS;
    grid::Column spaerret(QStringLiteral("SPAERRET"), QStringLiteral("Spærret"));
    spaerret.checkBox = true;
    QList<grid::Column> columns = {
        {QStringLiteral("KONTONR"), QStringLiteral("Kontonr")},
        {QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse")},
        type,
        tilhoer,
        {QStringLiteral("FRA_KONTONR"), QStringLiteral("Konto fra")},
        {QStringLiteral("TIL_KONTONR"), QStringLiteral("Konto til")},
        {QStringLiteral("SALDO"), QStringLiteral("Saldo"), amount},
        {QStringLiteral("BUDGET_KONTO_PERIODE_SUM"), QStringLiteral("Budget - periode"), amount},
        {QStringLiteral("BUDGET_KONTO_AAR_SUM"), QStringLiteral("Budget - år"), amount},
        {budgetRest, QStringLiteral("Rest"), amount},
        {budgetPct, QStringLiteral("Opfyldt i %")},
        moms,
        spaerret};
    // The budget columns start hidden because actVisBudget starts unticked. Balance and budget
    // figures are right-aligned so that their digits line up.
    for (grid::Column &c : columns) {
        if (budgetFields.contains(c.field))
            c.visible = false;
        if (c.field == QStringLiteral("SALDO") || budgetFields.contains(c.field))
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    cxgSaldoBalance->setColumns(columns);

    pmSaldoBalance = new QMenu(this);
    pmSaldoBalance->setObjectName(QStringLiteral("pmSaldoBalance"));
    QMenu *eksporter = pmSaldoBalance->addMenu(QStringLiteral("Eksporter"));
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    pmSaldoBalance->addAction(actVisKontodetaljer);
    cxgSaldoBalance->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgSaldoBalance, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // For a scroll area the requested point is in viewport coordinates, so it is mapped from
        // the viewport and not from the grid itself.
        pmSaldoBalance->popup(cxgSaldoBalance->viewport()->mapToGlobal(p));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addLayout(range);
    layout->addWidget(cxgSaldoBalance, 1);
    resize(1100, 600);

    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    connect(btnOpdater, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Opdater(); }); });
    // Its command reloads; choosing a budget unticks it quietly and presses it once more.
    connect(actVisBudget, &QAction::triggered, this, [this] {
        // The print action for actual figures with forecast depends on the tick, so the actions
        // are refreshed before the reload.
        UpdateActions();
        shell::showErrorsOf([this] { Load(); });
    });
    connect(actVisKontodetaljer, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { VisKontodetaljer(); }); });
    connect(actEksporterAlle, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgSaldoBalance); }); });
    connect(actEksporterValgte, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(true, *cxgSaldoBalance); }); });
    // QComboBox::activated is sent for a choice by the user and not for setCurrentIndex. The two
    // handlers can therefore set each other's box without calling each other in turn.
    connect(cbFraKontonr, &QComboBox::activated, this, [this] { FraKontonrValgt(); });
    connect(cbTilKontonr, &QComboBox::activated, this, [this] { TilKontonrValgt(); });
    connect(cxgSaldoBalance, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        // Keeps the data set's current record on the row chosen in the grid. The bounds and the
        // Browse state are checked because the signal may also come while the rows are being
        // replaced.
        if (row >= 0 && row < dsKonto->recordCount() &&
            dsKonto->state() == db::DataSet::State::Browse)
            dsKonto->setRecNo(row);
    });

    // The first load runs up to today; the empty start date is bound as Null.
    deTilDato->setValue(QDate::currentDate());
    deFraDato->setValue({});
    FyldKontoLister();
    // Set here because the first Load already passes it to the procedure, while ByggBudgetMenu
    // runs after that and reads the same setting.
    budgetId = config.STANDARD_BUDGET_ID;
    UpdateActions();
    Load();
    ByggBudgetMenu();
}

TfrmSaldoBalance::~TfrmSaldoBalance()
{
    // The grid is a child widget and is destroyed by the base class after this class's members.
    // Detaching it first keeps it from reaching a model and a data set that are already gone.
    cxgSaldoBalance->setSourceModel(nullptr);
    dsKonto->close();
    // A borrowed transaction is left as it is, since its outcome belongs to the caller. The
    // window's own has nothing left to save, because Load commits after reading.
    if (ownTransaction && ownTransaction->active())
        ownTransaction->rollback();
}

// Fills both boxes with the same accounts and puts them on "Alle". The text is for the user, such
// as "1000: " and the description, while the item data holds the number 1000 that Kontonr reads
// back.
void TfrmSaldoBalance::FyldKontoLister()
{
    db::DataSet konti(&RequireOkonomiSystem().Database(), transaction);
    konti.setSelectSQL(QStringLiteral("SELECT KONTONR, BESKRIVELSE1 FROM TUVOFI_KONTO WHERE "
                                      "DELETED = 0 AND REGNSKABS_ID = :REGNSKABS_ID ORDER BY "
                                      "KONTONR"));
    konti.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    konti.open();
    const int nr = konti.fieldIndex(QStringLiteral("KONTONR")),
              tekst = konti.fieldIndex(QStringLiteral("BESKRIVELSE1"));
    for (QComboBox *box : {cbFraKontonr, cbTilKontonr}) {
        box->clear();
        // "Alle" must stay the first item, since VaelgKontonr picks index 0 for no account, and
        // its null data is what Kontonr recognises.
        box->addItem(alle, QVariant());
        for (int r = 0; r < konti.recordCount(); ++r)
            box->addItem(konti.value(r, nr).toString() + QStringLiteral(": ") +
                             konti.value(r, tekst).toString(),
                         konti.value(r, nr).toInt());
        box->setCurrentIndex(0);
    }
}

// Rebuilds the menu from the budgets that are not deleted, and goes back to the standard budget
// from the configuration. If that budget is not among them, no item is ticked and the title stays
// without a name, but budgetId still holds the configured number.
void TfrmSaldoBalance::ByggBudgetMenu()
{
    // Deleting a QAction also takes it out of the menu. The list is cleared straight after, as its
    // pointers are then dangling.
    for (QAction *a : std::as_const(BudgetKnapper))
        delete a;
    BudgetKnapper.clear();
    mnuVaelgBudget->setTitle(budgetMenuCaption);
    db::DataSet budgetter(&RequireOkonomiSystem().Database(), transaction);
    budgetter.setSelectSQL(
        QStringLiteral("SELECT ID, NAVN FROM TUVOBU_BUDGET_NY WHERE DELETED = 0 AND REGNSKABS_ID "
                       "= :REGNSKABS_ID ORDER BY NAVN"));
    budgetter.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    budgetter.open();
    budgetId = RequireOkonomiSystem().Config().STANDARD_BUDGET_ID;
    const int id = budgetter.fieldIndex(QStringLiteral("ID")),
              navn = budgetter.fieldIndex(QStringLiteral("NAVN"));
    for (int r = 0; r < budgetter.recordCount(); ++r) {
        const int budget = budgetter.value(r, id).toInt();
        auto *knap = new QAction(budgetter.value(r, navn).toString(), mnuVaelgBudget);
        knap->setObjectName(QStringLiteral("btnBudget%1").arg(budget));
        knap->setCheckable(true);
        knap->setData(budget);
        knap->setChecked(budget == budgetId);
        if (budget == budgetId)
            mnuVaelgBudget->setTitle(SaldoBudgetMenuCaption(knap->text()));
        // The id is captured by value because the loop variable is gone when the item is clicked.
        connect(knap, &QAction::triggered, this,
                [this, budget] { shell::showErrorsOf([this, budget] { VaelgBudget(budget); }); });
        mnuVaelgBudget->addAction(knap);
        BudgetKnapper.append(knap);
    }
}

// Makes the checkable items act as a single choice and reloads with the budget columns shown.
// budgetId is set first because the trigger at the end leads to Load, which reads it.
void TfrmSaldoBalance::VaelgBudget(int BudgetId)
{
    budgetId = BudgetId;
    for (QAction *knap : std::as_const(BudgetKnapper)) {
        // Clicking the item that is already ticked makes Qt untick it, so the tick is set again
        // here for that item too.
        knap->setChecked(knap->data().toInt() == BudgetId);
        if (knap->data().toInt() == BudgetId)
            mnuVaelgBudget->setTitle(SaldoBudgetMenuCaption(knap->text()));
    }
    // setChecked does not send triggered, so this step causes no load. The trigger then flips the
    // action to ticked and loads once, whatever its state was before. Without the unticking, a
    // budget chosen while the columns were shown would hide them.
    actVisBudget->setChecked(false);
    actVisBudget->trigger();
}

std::optional<int> TfrmSaldoBalance::Kontonr(const QComboBox *Box) const
{
    const QVariant v = Box->currentData();
    // A box with no current item reads the same as "Alle".
    if (Box->currentIndex() < 0 || db::isNullVariant(v))
        return std::nullopt;
    return v.toInt();
}

void TfrmSaldoBalance::VaelgKontonr(QComboBox *Box, std::optional<int> Kontonr)
{
    // An account that is not in the list gives index -1, an empty box, which Kontonr reads as no
    // account.
    Box->setCurrentIndex(Kontonr ? Box->findData(*Kontonr) : 0);
}

// The box already holds the new choice when this runs. With Fra 1000 and Til on "Alle", Til
// becomes 1000; with Fra 3000 and Til 2000, Til is left alone and Opdater refuses the range later.
void TfrmSaldoBalance::FraKontonrValgt()
{
    const TSaldoKontoInterval ny =
        SaldoFraKontonrValgt({Kontonr(cbFraKontonr), Kontonr(cbTilKontonr)}, Kontonr(cbFraKontonr));
    VaelgKontonr(cbTilKontonr, ny.Til);
    UpdateActions();
}

// The boxes are brought in line before the range is checked, so the message concerns what the user
// sees. With Fra 3000 and Til 2000 the message appears, but the choice stays until the user
// changes it.
void TfrmSaldoBalance::TilKontonrValgt()
{
    const TSaldoKontoInterval ny =
        SaldoTilKontonrValgt({Kontonr(cbFraKontonr), Kontonr(cbTilKontonr)}, Kontonr(cbTilKontonr));
    VaelgKontonr(cbFraKontonr, ny.Fra);
    UpdateActions();
    const QString fejl = SaldoKontoIntervalFejl(ny);
    if (!fejl.isEmpty())
        Dialogs().error(fejl);
}

// Derives the enabled states from the controls themselves, so it has to run after a change of "Fra
// kontonr." or of the budget tick. Only Fra decides whether Til is open, hence the empty second
// half of the range.
void TfrmSaldoBalance::UpdateActions()
{
    cbTilKontonr->setEnabled(SaldoTilKontonrAabent({Kontonr(cbFraKontonr), {}}));
    actUdskrivSaldobalance->setEnabled(printoutsBuilt);
    actUdskrivFaktiskeOgPrognose->setEnabled(printoutsBuilt && actVisBudget->isChecked());
}

// Fetches the rows for the filters as they stand now. It does not check the range, so a caller
// that needs a refusal must ask SaldoKontoIntervalFejl first, as Opdater does.
void TfrmSaldoBalance::Load()
{
    const TUvoConfig &config = RequireOkonomiSystem().Config();
    // Read once, so that HENT_SUM and the summing after the query are decided from the same
    // number.
    const int plan = seAlternativ->value();
    {
        // The inner block ends the life of this object once the query is done.
        shell::BusyCursor busy;
        // The set is closed before the parameters change; opening it again is what runs the
        // procedure with the new values.
        dsKonto->close();
        const TSaldoBalanceParametre p = SaldoBalanceParametre(
            deFraDato->value(), deTilDato->value(), {Kontonr(cbFraKontonr), Kontonr(cbTilKontonr)},
            config.RegnskabsId, budgetId, plan, config.SP_UVOKONTO_DATO_NY);
        dsKonto->setParam(QStringLiteral("FRADATO"), p.FRADATO);
        dsKonto->setParam(QStringLiteral("TILDATO"), p.TILDATO);
        dsKonto->setParam(QStringLiteral("FRA_KONTONR"), p.FRA_KONTONR);
        dsKonto->setParam(QStringLiteral("TIL_KONTONR"), p.TIL_KONTONR);
        dsKonto->setParam(QStringLiteral("REGNSKABS_ID"), p.REGNSKABS_ID);
        dsKonto->setParam(QStringLiteral("ABUDGET_ID"), p.ABUDGET_ID);
        dsKonto->setParam(QStringLiteral("ALTERNATIV_PLAN_ID"), p.ALTERNATIV_PLAN_ID);
        dsKonto->setParam(QStringLiteral("HENT_SUM"), p.HENT_SUM);
        deVistFraDato->setValue(deFraDato->value());
        deVistTilDato->setValue(deTilDato->value());
        transaction->startIfNeeded();
        dsKonto->open();
        // The retaining commit ends the read but leaves the transaction usable for the next load.
        // A simulation must skip it, because a commit would make the caller's pending changes
        // permanent.
        if (!simulering)
            transaction->commitRetaining();
    }
    // Must follow the same rule as HENT_SUM. With 2 the procedure leaves the sum accounts empty,
    // and they would stay so without this step; with 1 it has already filled them.
    if (SaldoBalanceVinduetSummerer(plan, config.SP_UVOKONTO_DATO_NY))
        UvoCalcSumAccounts(*dsKonto, QStringLiteral("SALDO"));
    // Done on each load, which is how a click on actVisBudget reaches the columns.
    for (const QString &field : budgetFields)
        cxgSaldoBalance->setFieldShown(field, actVisBudget->isChecked());
}

// A refused range leaves the old rows and the shown period untouched. After a successful load the
// focus goes to the grid, so that the keyboard can be used there at once.
void TfrmSaldoBalance::Opdater()
{
    const QString fejl = SaldoKontoIntervalFejl({Kontonr(cbFraKontonr), Kontonr(cbTilKontonr)});
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return;
    }
    Load();
    cxgSaldoBalance->setFocus();
}

void TfrmSaldoBalance::VisKontodetaljer()
{
    const int row = cxgSaldoBalance->currentSourceRow();
    // Without a current row the number is empty, and the details window is opened all the same. It
    // receives this window's transaction, so during a simulation it works within the caller's.
    const QString nr = dsKonto->active() && !dsKonto->isEmpty() && row >= 0
                           ? cxgSaldoBalance->value(row, QStringLiteral("KONTONR")).toString()
                           : QString();
    TfrmKontoDetaljer::Open(this, nr, transaction, QString());
}

bool TfrmSaldoBalance::eventFilter(QObject *watched, QEvent *event)
{
    // Alt+F of "Vis kontodetaljer" is also the mnemonic of "&Filer"; as an ambiguous shortcut it
    // would do nothing, so the window takes the key before the shortcuts are looked up.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Both event types tested above are delivered as QKeyEvent, so the static cast holds.
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The modifiers must be Alt alone, so Ctrl+Alt+F is not taken. isAncestorOf counts only
        // widgets inside the same window, so keys typed in a separate dialog owned by this one
        // pass on.
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::AltModifier && widget &&
            (widget == this || isAncestorOf(widget)) && actVisKontodetaljer->isEnabled()) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a plain KeyPress instead
            // of looking for a shortcut. The command is triggered at that second event alone, so
            // one press runs it once.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                actVisKontodetaljer->trigger();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the one on the keypad. They lead from the start date to
        // the end date and then to the button, and returning true keeps the dialog from handling
        // the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == deFraDato) {
                deTilDato->setFocus();
                return true;
            }
            if (watched == deTilDato) {
                btnOpdater->setFocus();
                return true;
            }
        }
    }
    return TBaseFormUvo::eventFilter(watched, event);
}

// Escape in a QDialog ends in reject, which by default hides the dialog without a close event.
// Going through close makes closeEvent run and lets WA_DeleteOnClose take effect.
void TfrmSaldoBalance::reject()
{
    close();
}

// The base handler is not called: QDialog's own closeEvent calls reject, which here would lead
// back to close.
void TfrmSaldoBalance::closeEvent(QCloseEvent *event)
{
    BringOwnerToFront(parent());
    event->accept();
}

// Brings an open trial balance to the front instead of creating a second one, and its filters stay
// as the user left them. A new window deletes itself on closing, so the caller must not delete the
// returned pointer or use it after that.
TfrmSaldoBalance *ShowSaldoBalance(QWidget *Owner)
{
    if (QWidget *open = UvoActivateWindow(className, normalCaption))
        return qobject_cast<TfrmSaldoBalance *>(open);
    auto *window = new TfrmSaldoBalance(Owner, nullptr, false);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// Runs the window modally on the caller's transaction and returns when it is closed. If a
// simulation is already open, it is activated and the given transaction is not used.
void ShowSaldoBalanceSimulering(QWidget *Owner, db::Transaction &Transaction)
{
    if (UvoActivateWindow(className, simuleringCaption))
        return;
    // The window lives on the stack, so it must not get WA_DeleteOnClose, and it is gone before
    // the caller goes on with the transaction.
    TfrmSaldoBalance window(Owner, &Transaction, true);
    shell::runModal(window);
}

void RegisterSaldoBalanceCommands()
{
    // The returned window can be dropped because it deletes itself on closing; the int argument is
    // not used.
    RegisterUvoCommand(51, [](QWidget *Owner, int) { ShowSaldoBalance(Owner); });
}
