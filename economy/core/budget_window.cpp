/*
 * Shows one budget at a time in an editable grid and stores it through stored procedures.
 * IndlaesBudget reads the budget into dsBudget and copies it to the memory table dxMemDataBudget,
 * which the grid edits through TBudgetModel and SetBeloeb. Edited rows carry IS_MODIFIED until
 * SkrivAendringerTilbage posts them to dsBudget inside trBudget, where Gem commits them or Fortryd
 * rolls them back. The flags changed and saved tell whether something is pending, and loading,
 * creating and recalculating keep programmed changes from being treated as the user's. Creating,
 * copying, deleting and importing budgets run in the same transaction, so pending edits have to be
 * settled before most of them start.
 */
#include "economy/core/budget_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "economy/core/csv_import.h"
#include "economy/core/import_log.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "shell/busy_cursor.h"
#include "shell/date_dialogs.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString budgetSelect = QStringLiteral(
    "SELECT POST_ID, BUDGET_ID, NAVN, KONTO_ID, KONTONR, BESKRIVELSE, FRA_KONTONR, TIL_KONTONR, "
    "KONTOTYPE, JANUAR_BELOEB, FEBRUAR_BELOEB, MARTS_BELOEB, APRIL_BELOEB, MAJ_BELOEB, "
    "JUNI_BELOEB, JULI_BELOEB, AUGUST_BELOEB, SEPTEMBER_BELOEB, OKTOBER_BELOEB, NOVEMBER_BELOEB, "
    "DECEMBER_BELOEB, AARET, 0 as IS_MODIFIED FROM SP_UVO_BUDGET_HENT (:ABUDGET_ID, "
    ":AREGNSKABS_ID)");
// The parameters bear the names of the fields that SkrivAendringerTilbage sets. AARET is not among
// them: the year total is never sent to this procedure, only the months behind it.
const QString budgetUpdate = QStringLiteral(
    "EXECUTE PROCEDURE SP_UVO_BUDGET_U(:BUDGET_ID, :KONTO_ID, :JANUAR_BELOEB, :FEBRUAR_BELOEB, "
    ":MARTS_BELOEB, :APRIL_BELOEB, :MAJ_BELOEB, :JUNI_BELOEB, :JULI_BELOEB, :AUGUST_BELOEB, "
    ":SEPTEMBER_BELOEB, :OKTOBER_BELOEB, :NOVEMBER_BELOEB, :DECEMBER_BELOEB)");
const QString aaret = QStringLiteral("AARET");
const QString isModifiedField = QStringLiteral("IS_MODIFIED");
const QString dataAendret = QStringLiteral("Data er ændret, vil du gemme?");
const QString navnPrompt = QStringLiteral("Angiv et navn for budgettet.");
constexpr int navnLaengde = 50;

QAction *newBudgetAction(QWidget *owner, const QString &caption, const char *name)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    // Qt activates an action's shortcut through the widgets the action belongs to, so adding it to
    // the window lets Ctrl+S work without the menu being open.
    owner->addAction(a);
    return a;
}

bool isAmountField(const QString &Field)
{
    if (Field.compare(aaret, Qt::CaseInsensitive) == 0)
        return true;
    for (int m = 0; m < BudgetMaaneder; ++m)
        if (Field.compare(BudgetMaanedsfelt(m), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 oereOf(const QVariant &Value)
{
    // An empty cell counts as 0, and so does text that cannot be read as a decimal, which lets the
    // callers add up months without testing each one.
    if (db::isNullVariant(Value))
        return 0;
    if (db::isDecimalVariant(Value))
        return Value.value<db::Decimal>().rescaled(2).units;
    const std::optional<db::Decimal> d = db::Decimal::fromString(Value.toString());
    return d ? d->rescaled(2).units : 0;
}

// Empty where 0, as the grid shows amounts.
QVariant amountOrEmpty(qint64 Oere)
{
    return Oere == 0 ? QVariant() : QVariant::fromValue(db::Decimal(Oere, 2));
}

// The amount cells are edited as text with a decimal comma; the model reads the text by the
// budget's amount rule.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor gets the exact øre, for instance "1234,50", although the column's format
        // shows no decimals. Editing a cell therefore does not cut the øre off.
        const QVariant v = index.data(Qt::EditRole);
        static_cast<QLineEdit *>(editor)->setText(
            db::isNullVariant(v) ? QString() : BudgetBeloebSomTekst(oereOf(v)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

} // namespace

// The memory table as the grid edits it: only the amounts, never on heading and sum rows, and
// every typed amount through the window's rule and handlers.
class TBudgetModel : public memtable::MemTableModel
{
public:
    TBudgetModel(memtable::MemTable *table, TfrmEditBudget *window)
        : memtable::MemTableModel(table)
        , window(window)
    {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // BeloebLaast is asked for every cell, so whether a row can be edited follows its account
        // type and not the column's editable setting alone.
        Qt::ItemFlags f = memtable::MemTableModel::flags(index);
        if (!index.isValid() || !isAmountField(table()->fieldName(index.column())) ||
            window->BeloebLaast(index.row()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The flags are tested again because setData can be called without an editor having been
        // opened, and locked rows must refuse the value on that path too.
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return false;
        bool taken = false;
        // SetBeloeb may raise after the edit has been cancelled. The error is shown here, since an
        // exception must not pass through Qt's event handling, and taken stays false, so the view
        // learns that the value was refused.
        shell::showErrorsOf([&] {
            // A decimal value is turned into text first so that both kinds of input meet the same
            // rule: 1234.5 becomes "1234,50" and is read back as 123450 øre.
            taken =
                window->SetBeloeb(index.row(), table()->fieldName(index.column()),
                                  db::isDecimalVariant(value) ? BudgetBeloebSomTekst(oereOf(value))
                                                              : value.toString());
        });
        return taken;
    }

private:
    TfrmEditBudget *window;
};

TfrmEditBudget::TfrmEditBudget(QWidget *Owner)
    : TBaseFormUvo(Owner)
    , dsluBudget(std::make_unique<db::DataSet>())
    , dsBudget(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmEditBudget"));
    baseCaption = QStringLiteral("Læg budget");
    setWindowTitle(baseCaption);

    using memtable::FieldType;
    dxMemDataBudget.addField(QStringLiteral("BUDGET_ID"), FieldType::Integer);
    dxMemDataBudget.addField(QStringLiteral("POST_ID"), FieldType::Integer);
    dxMemDataBudget.addField(QStringLiteral("NAVN"), FieldType::String, 50);
    dxMemDataBudget.addField(QStringLiteral("KONTO_ID"), FieldType::Integer);
    dxMemDataBudget.addField(QStringLiteral("KONTONR"), FieldType::Integer);
    dxMemDataBudget.addField(QStringLiteral("BESKRIVELSE"), FieldType::String, 50);
    dxMemDataBudget.addField(QStringLiteral("FRA_KONTONR"), FieldType::Integer);
    dxMemDataBudget.addField(QStringLiteral("TIL_KONTONR"), FieldType::Integer);
    dxMemDataBudget.addField(QStringLiteral("KONTOTYPE"), FieldType::String, 30);
    for (int m = 0; m < BudgetMaaneder; ++m)
        dxMemDataBudget.addField(BudgetMaanedsfelt(m), FieldType::Decimal);
    dxMemDataBudget.addField(aaret, FieldType::Decimal);
    dxMemDataBudget.addField(isModifiedField, FieldType::Boolean);
    model = std::make_unique<TBudgetModel>(&dxMemDataBudget, this);

    actSave = newBudgetAction(this, QStringLiteral("&Gem"), "actSave");
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actOpret = newBudgetAction(this, QStringLiteral("&Opret budget"), "actOpret");
    actOpretBudgetFraRegnskabsPeriode =
        newBudgetAction(this, QStringLiteral("Opret budget fra regnskabsperiode"),
                        "actOpretBudgetFraRegnskabsPeriode");
    actOpretKopi = newBudgetAction(this, QStringLiteral("&Kopier budget"), "actOpretKopi");
    actSlet = newBudgetAction(this, QStringLiteral("&Slet budget"), "actSlet");
    actImporterTilNy =
        newBudgetAction(this, QStringLiteral("Opret et budget fra fil"), "actImporterTilNy");
    actImportTilAktivBudget =
        newBudgetAction(this, QStringLiteral("Importer et budget til den aktive budget"),
                        "actImportTilAktivBudget");
    actEksporterTilExcel =
        newBudgetAction(this, QStringLiteral("Eksporter til E&xcel"), "actEksporterTilExcel");
    actUdskriv = newBudgetAction(this, QStringLiteral("Udskriv budget"), "actUdskriv");
    actRecalculateSum =
        newBudgetAction(this, QStringLiteral("Rekalkulere sum"), "actRecalculateSum");
    // The budget printout is not part of this build; its command stays visible and off.
    actUdskriv->setEnabled(false);

    auto *menuBar = new QMenuBar(this);
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addAction(actSave);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("F&unktioner"));
    for (QAction *a : {actOpret, actOpretBudgetFraRegnskabsPeriode, actOpretKopi, actSlet})
        funktioner->addAction(a);
    QMenu *importer = funktioner->addMenu(QStringLiteral("&Importer budget"));
    importer->addAction(actImporterTilNy);
    importer->addAction(actImportTilAktivBudget);
    funktioner->addAction(actEksporterTilExcel);
    funktioner->addSeparator();
    funktioner->addAction(actUdskriv);
    funktioner->addSeparator();
    funktioner->addAction(actRecalculateSum);

    auto *label = new QLabel(QStringLiteral("Åben budget"), this);
    lucbBudget = new QComboBox(this);
    lucbBudget->setObjectName(QStringLiteral("lucbBudget"));
    lucbBudget->setMinimumWidth(250);
    label->setBuddy(lucbBudget);

    grdBudget = new grid::GridView(this);
    grdBudget->setObjectName(QStringLiteral("grdBudget"));
    grdBudget->setSourceModel(model.get());
    grdBudget->setKeyField(QStringLiteral("KONTO_ID"));
    grdBudget->setIncrementalSearch(false);
    QList<grid::Column> columns = {{QStringLiteral("KONTONR"), QStringLiteral("Kontonr")},
                                   {QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse")},
                                   {QStringLiteral("KONTOTYPE"), QStringLiteral("Kontotype")},
                                   {QStringLiteral("FRA_KONTONR"), QStringLiteral("Konto fra")},
                                   {QStringLiteral("TIL_KONTONR"), QStringLiteral("Konto til")}};
    const auto amountColumn = [](const QString &field, const QString &caption) {
        grid::Column c(field, caption, QStringLiteral("#,##0"));
        c.editable = true;
        c.filterable = false;
        c.editor = [](QObject *parent) { return new AmountDelegate(parent); };
        return c;
    };
    columns << amountColumn(aaret, QStringLiteral("Året"));
    for (int m = 0; m < BudgetMaaneder; ++m)
        columns << amountColumn(BudgetMaanedsfelt(m), BudgetMaanedsnavn(m));
    for (grid::Column &c : columns)
        c.filterable = false;
    grdBudget->setColumns(columns);
    grdBudget->setSortingEnabled(false);
    grdBudget->horizontalHeader()->setSectionsMovable(false);
    // Headings and sums are coloured by the same test that BeloebLaast uses, so the marked rows
    // are the ones whose amounts cannot be typed.
    grdBudget->gridModel()->setCellStyleHook(grid::rowHighlight(
        [this](int row) {
            const QString type =
                dxMemDataBudget.value(row, dxMemDataBudget.fieldIndex(QStringLiteral("KONTOTYPE")))
                    .toString();
            return ErOverskrift(type) || ErSumKonto(type);
        },
        grid::CellStyle{false, QColor(166, 202, 240), QColor()}));
    // Enter goes on to the next cell, as Tab does.
    grdBudget->setKeyHook([this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(grdBudget, &tab);
        return true;
    });

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(lucbBudget);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addWidget(grdBudget, 1);
    resize(1100, 600);

    // Wraps a member function as a slot that shows its exceptions, because Qt does not support
    // exceptions leaving a slot.
    const auto guarded = [this](void (TfrmEditBudget::*member)()) {
        return [this, member] { shell::showErrorsOf([this, member] { (this->*member)(); }); };
    };
    // The import and the creation from the books reload under the loading mark and leave
    // nothing unsaved behind.
    const auto loadingAction = [this](std::function<void()> action) {
        return [this, action] {
            shell::showErrorsOf([this, &action] {
                loading = true;
                // The guard runs on success, on an early return and on an exception alike, so
                // loading can never stay set. A loading flag left on would stop later edits from
                // updating the year total and the modified marks.
                const auto done = qScopeGuard([this] {
                    loading = false;
                    changed = false;
                    UpdateActions();
                });
                action();
            });
        };
    };
    connect(actSave, &QAction::triggered, this, guarded(&TfrmEditBudget::Save));
    connect(actOpret, &QAction::triggered, this, guarded(&TfrmEditBudget::Opret));
    connect(actOpretKopi, &QAction::triggered, this, guarded(&TfrmEditBudget::OpretKopi));
    connect(actSlet, &QAction::triggered, this, guarded(&TfrmEditBudget::SletBudget));
    connect(actImporterTilNy, &QAction::triggered, this,
            loadingAction([this] { ImporterBudget(true); }));
    connect(actImportTilAktivBudget, &QAction::triggered, this,
            loadingAction([this] { ImporterBudget(false); }));
    connect(actOpretBudgetFraRegnskabsPeriode, &QAction::triggered, this,
            loadingAction([this] { OpretFraRegnskab(); }));
    connect(actEksporterTilExcel, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *grdBudget); }); });
    connect(actRecalculateSum, &QAction::triggered, this, guarded(&TfrmEditBudget::BeregnSummer));
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
    // or repositioning the list in code does not load a budget.
    connect(lucbBudget, &QComboBox::activated, this, [this](int index) {
        const int id = lucbBudget->itemData(index).toInt();
        shell::showErrorsOf([this, id] { VaelgBudget(id); });
    });
    // A typed amount only marks the sums as stale; they are worked out once when the current row
    // changes, not for each cell. The recalculating test keeps the row moves made by BeregnSummer
    // from starting it again.
    connect(grdBudget, &grid::GridView::currentSourceRowChanged, this, [this](int) {
        if (sumsStale && dxMemDataBudget.active() && !recalculating)
            shell::showErrorsOf([this] { BeregnSummer(); });
    });

    // Has to come after the combo box exists, since connecting the data also fills the list of
    // budgets.
    ForbindData();
    UpdateActions();
}

TfrmEditBudget::~TfrmEditBudget()
{
    // The model is a member and is destroyed before the child widgets, which go with the QWidget
    // base. Without this the grid would for a moment hold a pointer to a deleted model. Whatever
    // has been posted but not committed is then rolled back.
    grdBudget->setSourceModel(nullptr);
    if (trBudget && trBudget->active())
        trBudget->rollback();
}

void TfrmEditBudget::ForbindData()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // The window has a transaction of its own, so its posted edits can be committed or undone
    // without touching other work. The list of budgets is read through the system's read
    // transaction instead.
    trBudget = std::make_unique<db::Transaction>(&system.Database());
    trBudget->start();
    dsluBudget->setDatabase(&system.Database());
    dsluBudget->setTransaction(&system.ReadTransaction());
    dsluBudget->setSelectSQL(
        QStringLiteral("SELECT TB.ID, TB.NAVN FROM TUVOBU_BUDGET_NY TB WHERE TB.DELETED = 0 AND "
                       "TB.REGNSKABS_ID = :AREGNSKABS_ID ORDER BY TB.NAVN"));
    dsBudget->setDatabase(&system.Database());
    dsBudget->setTransaction(trBudget.get());
    // Reading and writing share trBudget, so a reload within it also sees rows that have been
    // posted but not yet committed.
    dsBudget->setUpdateTransaction(trBudget.get());
    dsBudget->setSelectSQL(budgetSelect);
    dsBudget->setUpdateSQL(budgetUpdate);
    OpdaterBudgetListe();
    changed = false;
}

void TfrmEditBudget::OpdaterBudgetListe()
{
    // The mark makes VaelgBudget ignore choices while the list is being emptied and refilled, and
    // the guard clears it even if the query raises.
    listUpdate = true;
    const auto done = qScopeGuard([this] { listUpdate = false; });
    dsluBudget->close();
    dsluBudget->setParam(QStringLiteral("AREGNSKABS_ID"), UvoRegnskabsId());
    dsluBudget->open();
    lucbBudget->clear();
    for (int r = 0; r < dsluBudget->recordCount(); ++r)
        lucbBudget->addItem(
            dsluBudget->value(r, dsluBudget->fieldIndex(QStringLiteral("NAVN"))).toString(),
            dsluBudget->value(r, dsluBudget->fieldIndex(QStringLiteral("ID"))));
    // Index -1 leaves the box without a choice when no budget is open. Callers that want a new
    // budget selected must therefore set budgetId before they refresh the list.
    lucbBudget->setCurrentIndex(budgetId > 0 ? lucbBudget->findData(budgetId) : -1);
}

QString TfrmEditBudget::ShownName() const
{
    return dsBudget->active() && !dsBudget->isEmpty()
               ? dsBudget->value(0, dsBudget->fieldIndex(QStringLiteral("NAVN"))).toString()
               : QString();
}

void TfrmEditBudget::SetCaption()
{
    const QString navn = ShownName();
    setWindowTitle(navn.isEmpty() ? baseCaption : baseCaption + u' ' + navn);
}

void TfrmEditBudget::VaelgBudget(int BudgetId)
{
    if (listUpdate || BudgetId <= 0)
        return;
    // Loading comes first so that budgetId still names the former budget if it raises. Pending
    // edits are not affected by the order, because they are written with the BUDGET_ID held in
    // their own rows.
    IndlaesBudget(BudgetId);
    budgetId = BudgetId;
    SetCaption();
    UpdateActions();
}

void TfrmEditBudget::IndlaesBudget(int BudgetId)
{
    // The former value is put back instead of false, because the import calls this with loading
    // already set and still needs it afterwards.
    const bool wasLoading = loading;
    loading = true;
    const auto done = qScopeGuard([this, wasLoading] { loading = wasLoading; });
    // Edits of the budget being left are posted and then kept or undone on the user's answer
    // before the rows are replaced. After this point the memory table is emptied and they could
    // not be recovered.
    if (dsBudget->active() && dxMemDataBudget.active() && changed) {
        SkrivAendringerTilbage();
        SpoergOmGem();
    }
    shell::BusyCursor busy;
    dsBudget->close();
    dsBudget->setParam(QStringLiteral("ABUDGET_ID"), BudgetId);
    dsBudget->setParam(QStringLiteral("AREGNSKABS_ID"), UvoRegnskabsId());
    dsBudget->open();
    KopierTilHukommelse();
    dxMemDataBudget.first();
    grdBudget->setCurrentSourceRow(dxMemDataBudget.recNo());
    // With loading set, the sums are refreshed without marking the rows as modified, so merely
    // opening a budget does not lead to the question about saving. In a reload after an import the
    // rows are marked all the same, and ReloadAfterImport makes use of that.
    BeregnSummer();
    changed = false;
    saved = false;
    SetCaption();
}

void TfrmEditBudget::KopierTilHukommelse()
{
    dxMemDataBudget.close();
    dxMemDataBudget.open();
    const auto value = [this](int row, const QString &field) {
        return dsBudget->value(row, dsBudget->fieldIndex(field));
    };
    // Account limits of 0 or below are shown as empty cells. BeregnSummer reads such a cell back
    // as 0.
    const auto positive = [](const QVariant &v) {
        return db::isNullVariant(v) || v.toLongLong() <= 0 ? QVariant() : v;
    };
    for (int r = 0; r < dsBudget->recordCount(); ++r) {
        dxMemDataBudget.append();
        for (const char *field :
             {"BUDGET_ID", "POST_ID", "NAVN", "KONTO_ID", "KONTONR", "BESKRIVELSE", "KONTOTYPE"}) {
            const QString name = QString::fromLatin1(field);
            QVariant v = value(r, name);
            if (name == u"BESKRIVELSE")
                v = v.toString().left(50);
            dxMemDataBudget.setFieldValue(name, v);
        }
        dxMemDataBudget.setFieldValue(QStringLiteral("FRA_KONTONR"),
                                      positive(value(r, QStringLiteral("FRA_KONTONR"))));
        dxMemDataBudget.setFieldValue(QStringLiteral("TIL_KONTONR"),
                                      positive(value(r, QStringLiteral("TIL_KONTONR"))));
        // Zero months become empty cells, which oereOf later turns back into 0, so the change of
        // form does not alter a sum.
        for (int m = 0; m < BudgetMaaneder; ++m)
            dxMemDataBudget.setFieldValue(BudgetMaanedsfelt(m),
                                          amountOrEmpty(oereOf(value(r, BudgetMaanedsfelt(m)))));
        dxMemDataBudget.setFieldValue(aaret, amountOrEmpty(oereOf(value(r, aaret))));
        dxMemDataBudget.setFieldValue(isModifiedField, false);
        dxMemDataBudget.post();
    }
}

bool TfrmEditBudget::BeloebLaast(int Row) const
{
    // A row outside the table counts as locked, which spares flags and SetBeloeb a range check of
    // their own.
    if (Row < 0 || Row >= dxMemDataBudget.recordCount())
        return true;
    const QString type =
        dxMemDataBudget.value(Row, dxMemDataBudget.fieldIndex(QStringLiteral("KONTOTYPE")))
            .toString();
    return ErOverskrift(type) || ErSumKonto(type);
}

// Takes one typed amount all the way: it checks the cell, reads the text, sets the field, lets the
// month or year handler adjust the other amounts of the row, and posts. False means that nothing
// was stored; text that cannot be read has then been reported to the user.
bool TfrmEditBudget::SetBeloeb(int Row, const QString &Field, const QString &Text)
{
    if (!isAmountField(Field) || BeloebLaast(Row))
        return false;
    const TBudgetBeloeb beloeb = LaesBudgetBeloeb(Text);
    if (!beloeb.Ok()) {
        Dialogs().error(BudgetBeloebFejltekst(beloeb, Text));
        return false;
    }
    // The memory table edits its current record, so the row has to be made current before edit().
    dxMemDataBudget.setRecNo(Row);
    dxMemDataBudget.edit();
    try {
        // An emptied cell is stored as null and not as 0; the sums treat the two alike.
        dxMemDataBudget.setFieldValue(
            Field, beloeb.Tom ? QVariant() : QVariant::fromValue(db::Decimal(beloeb.Oere, 2)));
        if (Field.compare(aaret, Qt::CaseInsensitive) == 0)
            AaretAendret();
        else
            MaanedAendret();
        FoerPost();
        dxMemDataBudget.post();
    } catch (...) {
        // Takes back the whole row, including months or a year total already set by the handlers,
        // so no half-adjusted row remains in the table.
        dxMemDataBudget.cancel();
        throw;
    }
    saved = false;
    return true;
}

void TfrmEditBudget::MaanedAendret()
{
    // While a year total is being spread, the months are set one at a time. Summing after each
    // would overwrite the typed total with partial sums, so the handler leaves at once.
    if ((loading || yearDistribution) && !reloadAfterImport)
        return;
    monthEdit = true;
    // All the months are read again from the row, not just the edited one, so the year total is
    // built from what the row now holds.
    for (int m = 0; m < BudgetMaaneder; ++m)
        budget.SetMaaned(m, oereOf(dxMemDataBudget.fieldValue(BudgetMaanedsfelt(m))));
    dxMemDataBudget.setFieldValue(aaret, amountOrEmpty(budget.Sum()));
    dxMemDataBudget.setFieldValue(isModifiedField, true);
    changed = true;
    monthEdit = false;
    sumsStale = true;
}

void TfrmEditBudget::AaretAendret()
{
    if (loading || monthEdit)
        return;
    yearDistribution = true;
    const auto done = qScopeGuard([this] { yearDistribution = false; });
    // A year of 1.000,00 is 100000 øre: January to November get 8333 each, or 83,33, and December
    // gets 100000 - 91663 = 8337, or 83,37. An emptied year reads as 0 and empties the months too.
    const TBudgetMaaneder months = TBudget::FordelAaret(oereOf(dxMemDataBudget.fieldValue(aaret)));
    for (int m = 0; m < BudgetMaaneder; ++m) {
        dxMemDataBudget.setFieldValue(BudgetMaanedsfelt(m), amountOrEmpty(months[m]));
        MaanedAendret();
    }
    sumsStale = true;
}

void TfrmEditBudget::FoerPost()
{
    if (loading)
        return;
    // Marks the row after a year edit as well, where MaanedAendret has returned early without
    // setting the mark. Without it SkrivAendringerTilbage would pass the row over.
    dxMemDataBudget.setFieldValue(isModifiedField, true);
    changed = true;
}

void TfrmEditBudget::BeregnSummer()
{
    // While a new budget is being created the sums are left as they were read. The recalculating
    // test stops a second run from starting inside this one.
    if (creating || !dxMemDataBudget.active() || recalculating)
        return;
    shell::BusyCursor busy;
    recalculating = true;
    const int start = dxMemDataBudget.recNo();
    // The loop below moves the current record, so the guard takes both the table and the grid back
    // to the row where the user was.
    const auto done = qScopeGuard([this, start] {
        recalculating = false;
        if (start >= 0 && start < dxMemDataBudget.recordCount()) {
            dxMemDataBudget.setRecNo(start);
            grdBudget->setCurrentSourceRow(start);
        }
    });
    const auto column = [this](const char *field) {
        return dxMemDataBudget.fieldIndex(QString::fromLatin1(field));
    };
    const int kontonr = column("KONTONR"), type = column("KONTOTYPE"), fra = column("FRA_KONTONR"),
              til = column("TIL_KONTONR");
    // The figures are copied before anything is written. BeregnBudgetSummer skips sum accounts
    // when adding, so it makes no difference in which order the sum rows are updated afterwards.
    QList<TBudgetRaekke> rows;
    for (int r = 0; r < dxMemDataBudget.recordCount(); ++r) {
        TBudgetRaekke row{dxMemDataBudget.value(r, kontonr).toLongLong(),
                          dxMemDataBudget.value(r, type).toString(),
                          dxMemDataBudget.value(r, fra).toLongLong(),
                          dxMemDataBudget.value(r, til).toLongLong(),
                          {}};
        for (int m = 0; m < BudgetMaaneder; ++m)
            row.Maaneder[m] =
                oereOf(dxMemDataBudget.value(r, dxMemDataBudget.fieldIndex(BudgetMaanedsfelt(m))));
        rows << row;
    }
    const QList<std::optional<TBudgetMaaneder>> sums = BeregnBudgetSummer(rows);
    const bool markModified = !loading || reloadAfterImport;
    for (int r = 0; r < rows.size(); ++r) {
        const bool yearStale =
            sums[r] && oereOf(dxMemDataBudget.value(r, dxMemDataBudget.fieldIndex(aaret))) !=
                           TBudget::Sum(*sums[r]);
        // Rows that are not sum accounts, and sums that already show the right figures, are left
        // alone. Moving through the grid thus does not mark rows that have not changed.
        if (!sums[r] || (*sums[r] == rows[r].Maaneder && !yearStale))
            continue;
        dxMemDataBudget.setRecNo(r);
        dxMemDataBudget.edit();
        for (int m = 0; m < BudgetMaaneder; ++m)
            dxMemDataBudget.setFieldValue(BudgetMaanedsfelt(m), amountOrEmpty((*sums[r])[m]));
        // A loaded sum row shows its months' total whether or not it was stored so.
        dxMemDataBudget.setFieldValue(aaret, amountOrEmpty(TBudget::Sum(*sums[r])));
        // Only a difference in the months counts as a change to be saved. A corrected year total
        // alone does not, since it is not part of what the update stores.
        if (markModified && *sums[r] != rows[r].Maaneder) {
            dxMemDataBudget.setFieldValue(isModifiedField, true);
            changed = true;
            saved = false;
        }
        dxMemDataBudget.post();
    }
    sumsStale = false;
}

void TfrmEditBudget::SkrivAendringerTilbage()
{
    // When saved is set, everything has been written already. An edit through SetBeloeb, or a sum
    // whose months changed, clears it and lets the rows be written again.
    if (saved || !dsBudget->active() || !dxMemDataBudget.active())
        return;
    const int modifiedColumn = dxMemDataBudget.fieldIndex(isModifiedField);
    // Row r of the memory table is taken to be row r of dsBudget. That holds because
    // KopierTilHukommelse appends one record for each dataset row in the same order, and it must
    // keep doing so.
    const int rows = std::min(dxMemDataBudget.recordCount(), dsBudget->recordCount());
    for (int r = 0; r < rows; ++r) {
        if (!dxMemDataBudget.value(r, modifiedColumn).toBool())
            continue;
        dsBudget->setRecNo(r);
        dsBudget->edit();
        for (int m = 0; m < BudgetMaaneder; ++m) {
            const QVariant v =
                dxMemDataBudget.value(r, dxMemDataBudget.fieldIndex(BudgetMaanedsfelt(m)));
            // Empty months are written as 0.00, never as null.
            dsBudget->setFieldValue(BudgetMaanedsfelt(m),
                                    QVariant::fromValue(db::Decimal(oereOf(v), 2)));
        }
        for (const QString &field : {QStringLiteral("BUDGET_ID"), QStringLiteral("KONTO_ID")})
            dsBudget->setFieldValue(field,
                                    dxMemDataBudget.value(r, dxMemDataBudget.fieldIndex(field)));
        dsBudget->post();
        // Posting has only placed the rows in trBudget. The mark tells the callers that a commit
        // or a rollback is still due.
        changed = true;
    }
    saved = false;
}

void TfrmEditBudget::Gem()
{
    if (dsBudget->active() && dsBudget->state() != db::DataSet::State::Browse)
        dsBudget->post();
    // A retaining commit stores the work and keeps the transaction going, so dsBudget can be used
    // further without being opened again.
    trBudget->commitRetaining();
    changed = false;
    // What is committed is no longer pending.
    if (dxMemDataBudget.active()) {
        const int current = dxMemDataBudget.recNo();
        const int column = dxMemDataBudget.fieldIndex(isModifiedField);
        // Clears the marks so that the next write-back sends only rows edited after this commit.
        // The current record is restored below because each mark is cleared by moving to its row.
        for (int r = 0; r < dxMemDataBudget.recordCount(); ++r) {
            if (!dxMemDataBudget.value(r, column).toBool())
                continue;
            dxMemDataBudget.setRecNo(r);
            dxMemDataBudget.edit();
            dxMemDataBudget.setFieldValue(isModifiedField, false);
            dxMemDataBudget.post();
        }
        if (current >= 0)
            dxMemDataBudget.setRecNo(current);
    }
}

void TfrmEditBudget::Fortryd()
{
    // Only the database is taken back; the memory table still holds the typed figures and their
    // marks. A caller that keeps the window open on the same budget must reload it.
    trBudget->rollbackRetaining();
    changed = false;
}

void TfrmEditBudget::SpoergOmGem()
{
    if (Dialogs().askYesNo(dataAendret, QStringLiteral("Bekræft")))
        Gem();
    else
        Fortryd();
}

// Settles pending edits before another operation uses the transaction. It writes them back first,
// since that is what shows whether there is anything to ask about, and leaves without a question
// when nothing changed.
void TfrmEditBudget::AfslutRedigering()
{
    if (!dsBudget->active() || !dxMemDataBudget.active())
        return;
    SkrivAendringerTilbage();
    if (!changed)
        return;
    if (Dialogs().askYesNo(dataAendret, QStringLiteral("Bekræft"))) {
        Gem();
        saved = true;
    } else {
        // Fortryd clears changed, so the reload that follows does not ask the same question a
        // second time.
        Fortryd();
        // The grid shows the budget as it stands again.
        IndlaesBudget(budgetId);
    }
}

void TfrmEditBudget::Save()
{
    if (!dsBudget->active() || !dxMemDataBudget.active())
        return;
    SkrivAendringerTilbage();
    Gem();
    saved = true;
    dxMemDataBudget.first();
    grdBudget->setCurrentSourceRow(dxMemDataBudget.recNo());
}

// Asks for a name and creates an empty budget record through the procedure, returning its id, or
// -1 when the name was cancelled or blank. With Commit false the budget exists only inside
// trBudget, so the import and the creation from the books can still undo it with a rollback.
int TfrmEditBudget::OpretNytBudget(bool Commit)
{
    const std::optional<QString> navn =
        Dialogs().askText(QStringLiteral("Opret budget"), navnPrompt, QString(), navnLaengde);
    if (!navn)
        return -1;
    if (const QString fejl = BudgetNavnFejl(*navn); !fejl.isEmpty()) {
        Dialogs().information(fejl);
        return -1;
    }
    int id = -1;
    try {
        db::Query q(RequireOkonomiSystem().Database(), *trBudget,
                    QStringLiteral("SELECT BUDGET_ID FROM SP_UVO_BUDGET_NY_I(:ABUDGET_NAVN,"
                                   ":AREGNSKABS_ID)"));
        q.setParam(QStringLiteral("ABUDGET_NAVN"), *navn);
        q.setParam(QStringLiteral("AREGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        id = q.fieldByName(QStringLiteral("BUDGET_ID")).asInteger();
        q.close();
        if (Commit)
            trBudget->commitRetaining();
        changed = false;
    } catch (const std::exception &e) {
        trBudget->rollbackRetaining();
        throw std::runtime_error(e.what());
    }
    return id;
}

void TfrmEditBudget::Opret()
{
    // Has to come before the name is asked for, because a commit of the new budget would otherwise
    // also commit edits of the old one that were posted in the same transaction.
    AfslutRedigering();
    creating = true;
    const auto done = qScopeGuard([this] { creating = false; });
    const int id = OpretNytBudget(true);
    if (id <= 0)
        return;
    // budgetId is set before the list is refreshed, which then selects the new budget.
    budgetId = id;
    IndlaesBudget(id);
    OpdaterBudgetListe();
    UpdateActions();
}

int TfrmEditBudget::KopierBudget(const QString &Navn)
{
    try {
        db::Query q(RequireOkonomiSystem().Database(), *trBudget,
                    QStringLiteral("SELECT BUDGET_ID FROM SP_UVO_BUDGET_KOPIER(:ABUDGET_NAVN, "
                                   ":ABUDGET_ID_FOR_KOPI, :REGNSKABS_ID)"));
        q.setParam(QStringLiteral("ABUDGET_NAVN"), Navn);
        q.setParam(QStringLiteral("ABUDGET_ID_FOR_KOPI"), budgetId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        const int id = q.fieldByName(QStringLiteral("BUDGET_ID")).asInteger();
        q.close();
        trBudget->commitRetaining();
        changed = false;
        return id;
    } catch (const std::exception &e) {
        trBudget->rollbackRetaining();
        throw std::runtime_error((QStringLiteral("Fejl ved kopiering af budget: ") + ShownName() +
                                  QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

void TfrmEditBudget::OpretKopi()
{
    if (budgetId <= 0 || ShownName().isEmpty())
        return;
    // The procedure copies what the database holds, so edits that exist only in the grid must be
    // saved or dropped first.
    AfslutRedigering();
    const std::optional<QString> navn = Dialogs().askText(
        QStringLiteral("Opret kopi af : ") + ShownName(), navnPrompt, QString(), navnLaengde);
    if (!navn)
        return;
    if (const QString fejl = BudgetNavnFejl(*navn); !fejl.isEmpty()) {
        Dialogs().information(fejl);
        return;
    }
    const int id = KopierBudget(*navn);
    if (id <= 0)
        return;
    IndlaesBudget(id);
    budgetId = id;
    OpdaterBudgetListe();
    changed = false;
    UpdateActions();
}

void TfrmEditBudget::SletBudget()
{
    // The name is fetched while dsBudget still holds the budget; both the question and the error
    // text need it.
    const QString navn = ShownName();
    if (budgetId <= 0 || navn.isEmpty())
        return;
    if (Dialogs().ask(QStringLiteral("Du er ved at slette budget: ") + navn +
                          QStringLiteral("\r\nvil du fortsætte?"),
                      QStringLiteral("Advarsel"), shell::Buttons::YesNo,
                      shell::MessageKind::Warning) != shell::Answer::Yes)
        return;
    try {
        db::Query q(RequireOkonomiSystem().Database(), *trBudget,
                    QStringLiteral("EXECUTE PROCEDURE SP_UVO_BUDGET_D(:ABUDGET_ID)"));
        q.setParam(QStringLiteral("ABUDGET_ID"), budgetId);
        q.execQuery();
        trBudget->commitRetaining();
        changed = false;
        saved = false;
        dxMemDataBudget.close();
        // With budgetId at 0 the refreshed list has nothing selected, and copying, deleting or
        // importing into an active budget finds no target.
        budgetId = 0;
        dsBudget->close();
        dsBudget->setParam(QStringLiteral("ABUDGET_ID"), budgetId);
        dsBudget->open();
        OpdaterBudgetListe();
    } catch (const std::exception &) {
        throw std::runtime_error(
            (QStringLiteral("Fejl ved sletning af budget: ") + navn).toStdString());
    }
    setWindowTitle(baseCaption);
    UpdateActions();
}

void TfrmEditBudget::ImporterBudget(bool NytBudget)
{
    // Pending edits are saved or dropped first, so that the import alone is kept or undone.
    loading = false;
    AfslutRedigering();
    loading = true;
    int target = 0;
    if (NytBudget) {
        // Left uncommitted, so that an import that fails or is given up takes the new budget with
        // it.
        target = OpretNytBudget(false);
    } else if (budgetId > 0 &&
               Dialogs().askOkCancel(
                   QStringLiteral("Du er ved at importere budget tal til et eksisterende budget. "
                                  "\r\nEksisterende tal overskrives.\r\n\r\nVil du fortsætte?"),
                   QStringLiteral("Import budget"), shell::MessageKind::Warning)) {
        target = budgetId;
    }
    if (target <= 0)
        return;

    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    TvndCSVImport csvImport;
    csvImport.SetDatabase(&system.Database());
    csvImport.SetTransaction(trBudget.get());
    csvImport.FormCaption = QStringLiteral("Import af budget");
    // The target is a whole number read here, never text from the file.
    QString sql = QStringLiteral("EXECUTE PROCEDURE SP_UVO_BUDGET_U_FRA_IMPORT (") +
                  QString::number(target) + QStringLiteral(", ") + QStringLiteral(" :AKONTO_ID, ");
    // The month parameters have the same names as the receiver fields added below,
    // "AJANUAR_BELOEB" and so on. ValiderImportFelt recognises its fields by these names too, so
    // all three must change together.
    QStringList months;
    for (int m = 0; m < BudgetMaaneder; ++m)
        months << u':' + BudgetImportMaanedsfelt(m);
    csvImport.InsertSQL = {sql + months.join(QStringLiteral(", ")) + u')'};
    csvImport.AddRecieverField(QStringLiteral("AKONTO_ID"), QStringLiteral("Kontonr"), {}, {});
    for (int m = 0; m < BudgetMaaneder; ++m)
        csvImport.AddRecieverField(BudgetImportMaanedsfelt(m), BudgetMaanedsnavn(m), {}, {});
    // Finds the account among the undeleted ones of the current set of books. An unknown number
    // gives nullopt, which the check turns into an error for that line of the file.
    const TBudgetImportKontrol kontrol([this, &system](qint64 Kontonr) -> std::optional<int> {
        db::Query q(system.Database(), *trBudget,
                    QStringLiteral("SELECT K.ID, K.SPAERRET, K.KONTONR FROM TUVOFI_KONTO K WHERE "
                                   "K.DELETED = 0 AND K.KONTONR = :KONTONR AND K.REGNSKABS_ID = "
                                   ":REGNSKABS_ID"));
        q.setParam(QStringLiteral("KONTONR"), Kontonr);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        if (q.eof())
            return std::nullopt;
        return q.fieldByName(QStringLiteral("ID")).asInteger();
    });
    // The callback holds kontrol by reference, which is sound because Execute runs below while
    // kontrol is still in scope.
    csvImport.OnValidateField = [&kontrol](const QString &Field, const QString &Display,
                                           QString &Value, QString &Error, int LineNo,
                                           const QString &) {
        kontrol.ValiderImportFelt(Field, Display, Value, Error, LineNo);
    };

    const bool started = csvImport.Execute();
    // A run that was not started or ended by an error keeps nothing, a new budget included;
    // the component has shown the error.
    if (!started || !csvImport.Completed()) {
        trBudget->rollbackRetaining();
        return;
    }
    try {
        // The log is written in the same transaction as the figures, so both are stored together
        // or neither is.
        UvoWriteImportLog(*trBudget, QStringLiteral("Budget import"), csvImport.ImportFilename,
                          csvImport.ImportLog());
        trBudget->commitRetaining();
    } catch (...) {
        trBudget->rollbackRetaining();
        throw;
    }
    budgetId = target;
    // Called only after the commit, since the reload ends with a commit of its own for the sum
    // rows.
    ReloadAfterImport(target);
    if (NytBudget)
        OpdaterBudgetListe();
    else
        lucbBudget->setCurrentIndex(lucbBudget->findData(budgetId));
}

void TfrmEditBudget::OpretFraRegnskab()
{
    loading = false;
    AfslutRedigering();
    loading = true;
    const int id = OpretNytBudget(false);
    if (id <= 0)
        return;
    const TUvoConfig &config = RequireOkonomiSystem().Config();
    // The financial year from the settings is the period the dialog starts from; the dates passed
    // to the procedure are those left in these variables afterwards.
    QDate fra = config.START_REGNSKABSAAR, til = config.SLUT_REGNSKABSAAR;
    // Closing the period dialog without OK makes no budget.
    if (!VaelgPeriodeMaxEtAar(fra, til, this)) {
        trBudget->rollbackRetaining();
        return;
    }
    // The new budget and its figures are committed together. If the procedure fails, the rollback
    // removes the budget created above as well.
    try {
        db::Query q(
            RequireOkonomiSystem().Database(), *trBudget,
            QStringLiteral("EXECUTE PROCEDURE SP_UVO_BUDGET_OPRET_FRA_REGNSK(:REGNSKABS_ID, "
                           ":BUDGET_ID, :FRA_DATO, :TIL_DATO)"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.setParam(QStringLiteral("BUDGET_ID"), id);
        q.setParam(QStringLiteral("FRA_DATO"), fra);
        q.setParam(QStringLiteral("TIL_DATO"), til);
        q.execQuery();
        budgetId = id;
        trBudget->commitRetaining();
    } catch (const std::exception &) {
        trBudget->rollbackRetaining();
        throw std::runtime_error("Fejl ved dannelse af budgetlinier fra regnskabsperiode.");
    }
    ReloadAfterImport(id);
    OpdaterBudgetListe();
}

// Reloads the budget after its figures were changed in the database and stores the sum rows that
// follow from them. reloadAfterImport lets BeregnSummer mark those rows even though loading is
// set. IndlaesBudget clears changed at its end, but the marks in the rows remain, and
// SkrivAendringerTilbage works from them.
void TfrmEditBudget::ReloadAfterImport(int BudgetId)
{
    reloadAfterImport = true;
    const auto done = qScopeGuard([this] { reloadAfterImport = false; });
    IndlaesBudget(BudgetId);
    // The sum rows the reload recalculated are stored with the figures they add up.
    saved = false;
    SkrivAendringerTilbage();
    Gem();
    saved = true;
}

void TfrmEditBudget::UpdateActions()
{
    // These commands need a budget with rows. Creating one, from scratch, from a file or from the
    // books, stays possible without any budget open.
    const bool rows = dsBudget->active() && !dsBudget->isEmpty();
    for (QAction *a : {actSlet, actOpretKopi, actEksporterTilExcel, actImportTilAktivBudget})
        a->setEnabled(rows);
}

void TfrmEditBudget::reject()
{
    // Goes through close() so that closeEvent gets to ask about unsaved changes here too.
    close();
}

void TfrmEditBudget::closeEvent(QCloseEvent *event)
{
    // There is no way to cancel: Yes commits, No rolls back. An error while saving is shown, the
    // window closes all the same, and the destructor rolls back what was not committed.
    shell::showErrorsOf([this] {
        if (dsBudget->active() && dxMemDataBudget.active() && !saved) {
            SkrivAendringerTilbage();
            if (changed)
                SpoergOmGem();
        }
    });
    BringOwnerToFront(parent());
    event->accept();
}

TfrmEditBudget *ShowEditBudget(QWidget *Owner)
{
    // Finds an open window by its plain caption, which it has only while no budget is shown.
    if (QWidget *open =
            UvoActivateWindow(QStringLiteral("TfrmEditBudget"), QStringLiteral("Læg budget")))
        return qobject_cast<TfrmEditBudget *>(open);
    // The caption carries the shown budget's name; the window still exists once.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<TfrmEditBudget *>(w); shown && shown->isVisible()) {
            shown->raise();
            shown->activateWindow();
            return shown;
        }
    auto *window = new TfrmEditBudget(Owner);
    // The window deletes itself when closed, so a caller must not delete the returned pointer or
    // use it after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void RegisterBudgetCommands()
{
    RegisterUvoCommand(22, [](QWidget *Owner, int) { ShowEditBudget(Owner); });
}
