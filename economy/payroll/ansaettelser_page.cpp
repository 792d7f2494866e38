/*
 * Lets the user create, edit, delete and change a person's employments, with their degrees, pay
 * steps and standing pay lines, and holds the dialog that changes an employment. Connect builds
 * the datasets and grids, LoadPerson fills them for one person, and a chosen tab runs through
 * VaelgFane, which sets the current employment ids, to LoadAnsaettelse, which loads the pay lines
 * for them. A cell edit goes from the grid model to EditCell, which checks the text and posts the
 * row, and Post emits Changed. The flag viser is raised while code moves tabs or fills widgets, so
 * that their signals are not taken for the user's choices. Connect must run before LoadPerson has
 * datasets to fill, and tab changes, new grid rows and copying first settle open edits through
 * PostEdits.
 */
#include "economy/payroll/ansaettelser_page.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/uvo_std_dialogs.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

using shell::named;

namespace {

// The left join keeps an employment whose type row is gone; its TYPE_NAVN is then null. The order
// by ID matters, because VisFaner makes tabs of the first four rows.
const QString ansaettelseSelect = QStringLiteral(
    "SELECT A.ID, A.PERSON_ID, A.REGNSKABS_ID, A.ANSAET_TYPE_ID, A.LOEN_FORM, A.PASSIV, "
    "A.OVERENSKOMST_ID, A.BESKAEF_GRAD, T.NAVN AS TYPE_NAVN FROM TUVOLO_ANSAETTELSE A LEFT JOIN "
    "TUVOLO_ANSAET_TYPE T ON T.ID = A.ANSAET_TYPE_ID WHERE A.PERSON_ID = :PERSON_ID AND "
    "A.REGNSKABS_ID = :REGNSKABS_ID AND A.DELETED = 0 ORDER BY A.ID");

// Leaves out lines tied to a pay run or a template; a null in either column counts as 0 and so as
// untied. The left join keeps a line that has no pay code yet, which is how NyLinje stores one.
const QString linjeSelect = QStringLiteral(
    "SELECT L.ID, L.PERSON_ID, L.LOENKODE_ID, L.ENHEDER, L.SATS, L.FRA_DAG, L.TIL_DAG, "
    "L.ANSAET_TYPE_ID, L.REGNSKABS_ID FROM TUVOLO_LOENKLADDE L LEFT JOIN TUVOLO_LOENKODER LK ON "
    "LK.ID = L.LOENKODE_ID WHERE L.PERSON_ID = :PERSON_ID AND L.REGNSKABS_ID = :REGNSKABS_ID AND "
    "L.ANSAET_TYPE_ID = :ANSAET_TYPE_ID AND L.DELETED = 0 AND COALESCE(L.LOENKOERSEL_ID, 0) = 0 "
    "AND COALESCE(L.SKABELON_ID, 0) = 0 ORDER BY LK.LOENKODE, LK.OPRETTET_AF_VINDROP, L.ID");

// The pay codes a standing line may carry: groups 1, 2, 6 and 8, valid today.
const QString loenkodeSelect = QStringLiteral(
    "SELECT LK.ID, LK.LOENKODE, LK.NAVN, LK.ENHEDER_LAAST_I_KLADDE, LK.SATS_LAAST_I_KLADDE, "
    "LK.OVERENSKOMST_ID, LK.MEDTAG_VED_ANTAL_TIMER, LK.REGULERES, O.NAVN AS OVERENSKOMST_NAVN, "
    "LK.ANSAET_TYPE_ID, IIF(COALESCE(TRIM(LK.SQL_KODE), '') <> '' OR COALESCE(LK.SATS, 0) <> 0, "
    "'T', '') AS DEFAULT_MARKERING, IIF(LK.REGULERES = 1, 'R', '') AS REGULERES_MARKERING, "
    "LK.LOENKODE || COALESCE(LK.OPRETTET_AF_VINDROP, 0) AS LOENKODE_PLUS_EJER FROM "
    "TUVOLO_LOENKODER LK LEFT JOIN TUVOLO_OVERENSKOMST O ON O.ID = LK.OVERENSKOMST_ID WHERE "
    "LK.DELETED = 0 AND LK.REGNSKABS_ID = :REGNSKABS_ID AND LK.GRUPPE_ID IN (1, 2, 6, 8) AND "
    "(LK.FRA_DAG IS NULL OR LK.FRA_DAG <= CURRENT_DATE) AND (LK.TIL_DAG IS NULL OR LK.TIL_DAG >= "
    "CURRENT_DATE) ORDER BY LK.LOENKODE, LK.OPRETTET_AF_VINDROP");

// These names tie the selects, the grid columns and the checks in EditCell together, so a rename
// in the SQL has to be made here too.
const QString AP_ID = QStringLiteral("ID");
const QString AP_LOENKODE_ID = QStringLiteral("LOENKODE_ID");
// No column of the table: Connect adds it as a calculated copy of LOENKODE_ID, so that two grid
// columns can show one id as a name and as a number. EditCell turns an edit of it back into
// LOENKODE_ID.
const QString AP_LOENKODE_NR = QStringLiteral("LOENKODE_NR");
const QString AP_ENHEDER = QStringLiteral("ENHEDER");
const QString AP_SATS = QStringLiteral("SATS");
const QString AP_FRA_DAG = QStringLiteral("FRA_DAG");
const QString AP_TIL_DAG = QStringLiteral("TIL_DAG");
// Calculated from SATS in Connect and not stored, so it is missing from both the update statement
// and the editable fields.
const QString AP_REGULERET = QStringLiteral("REGULERET");
// Doubles as the name of the parameter in linjeSelect, which LoadAnsaettelse sets through it.
const QString AP_TYPE = QStringLiteral("ANSAET_TYPE_ID");
const QString AP_GRAD = QStringLiteral("BESKAEF_GRAD");
const QString AP_TRIN = QStringLiteral("LOEN_TRIN");
const QString AP_FRA_DATO = QStringLiteral("FRA_DATO");
const QString AP_TIL_DATO = QStringLiteral("TIL_DATO");

QString apWithCause(const QString &Text, const QString &Cause)
{
    return Text + QStringLiteral("\n\n") + Cause;
}

// The pointer form of dynamic_cast gives null for other exceptions instead of throwing, and those
// fall back to what(), read as UTF-8.
QString apMessageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

// Makes an action that belongs to owner and is also added to it. Without addAction the shortcut
// would have no widget to listen on, and a grid with ActionsContextMenu would not list the action.
QAction *apAction(QWidget *owner, const QString &caption, const char *name,
                  const QKeySequence &shortcut = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Limits the key to owner and its children, so F8 pressed in another grid of the page does
        // not copy a pay line field.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    owner->addAction(a);
    return a;
}

// An absent number becomes an invalid QVariant, which this page uses as the null field value.
QVariant apDecimal(const std::optional<db::Decimal> &Value)
{
    return Value ? QVariant::fromValue(*Value) : QVariant();
}

} // namespace

// The page's grids: an edit goes to the page, which checks it and posts the row at once; locked
// units and rates of a pay line show nothing and take no edit.
class TAnsaettelserModel : public db::DataSetModel
{
public:
    // An empty locked function means that no cell is ever closed, as for the degree and pay step
    // grids. The page pointer is only borrowed.
    TAnsaettelserModel(db::DataSet *ds, TfrLoenAnsaettelser *page, QStringList editable,
                       std::function<bool(int row, const QString &field)> locked = {})
        : db::DataSetModel(ds)
        , page(page)
        , editable(std::move(editable))
        , locked(std::move(locked))
    {}

    // Works out display and edit values in three cases: a locked cell gives nothing, an open but
    // null ENHEDER or SATS gives an empty string, and anything else gives the dataset's own value.
    // Other roles, and grids without a lock function, go straight to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && locked && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            const QString field = fieldOf(index);
            if (locked(index.row(), field))
                return {};
            // Only a locked cell is closed: an empty one of an open line is no NULL to the grid.
            const QVariant v = db::DataSetModel::data(index, role);
            // These two columns are set up with nullClosed in Connect, so a plain null here would
            // make an open cell look closed and the Enter key would step past it.
            if ((field == QStringLiteral("ENHEDER") || field == QStringLiteral("SATS")) &&
                (!v.isValid() || v.isNull()))
                return QVariant(QString());
            return v;
        }
        return db::DataSetModel::data(index, role);
    }
    // Stores nothing itself; EditCell checks and posts, and its answer tells the view whether the
    // edit was taken.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Asks flags again, so that a write which does not come from a cell editor cannot reach a
        // locked or calculated field either.
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return false;
        // Starts as false so that an exception inside EditCell leaves the edit reported as not
        // taken.
        bool taken = false;
        shell::showErrorsOf(
            [&] { taken = page->EditCell(*dataSet(), index.row(), fieldOf(index), value); });
        return taken;
    }
    // Sets or clears the editable bit outright, so the field list and the lock decide whatever the
    // base model answered.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        if (!index.isValid())
            return f;
        const QString field = fieldOf(index);
        if (editable.contains(field) && !(locked && locked(index.row(), field)))
            f |= Qt::ItemIsEditable;
        else
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    // Goes from grid column to dataset field index to name, because the columns stand in another
    // order than the fields of the select.
    QString fieldOf(const QModelIndex &index) const
    {
        return dataSet()->fieldName(fieldIndexOfColumn(index.column()));
    }
    TfrLoenAnsaettelser *page;
    QStringList editable;
    std::function<bool(int, const QString &)> locked;
};

// Builds the widgets and wires the signals only. There are no datasets until Connect has run,
// which is why the pay form handler tests dsAnsaettelser first.
TfrLoenAnsaettelser::TfrLoenAnsaettelser(QWidget *Parent)
    : TfrLoenPersonaleSideFrame(Parent)
{
    setObjectName(QStringLiteral("frLoenAnsaettelser"));
    tcAnsaettelser = named(new QTabBar(this), "tcAnsaettelser");
    tcAnsaettelser->setExpanding(false);
    stSider = named(new QStackedWidget(this), "stSider");

    tsOpret = named(new QWidget(stSider), "tsOpret");
    cbOpretStilling = named(new QComboBox(tsOpret), "cbOpretStilling");
    btnOpret = named(new QPushButton(QStringLiteral("Opret"), tsOpret), "btnOpret");
    auto *opret = new QFormLayout(tsOpret);
    opret->addRow(QStringLiteral("Stilling"), cbOpretStilling);
    opret->addRow(QString(), btnOpret);
    stSider->addWidget(tsOpret);

    pcSider = named(new QTabWidget(stSider), "pcSider");
    tsAnsaettelse = named(new QWidget(pcSider), "tsAnsaettelse");
    edStilling = named(new QLineEdit(tsAnsaettelse), "edStilling");
    edStilling->setReadOnly(true);
    cbLoenForm = named(new QComboBox(tsAnsaettelse), "cbLoenForm");
    // The id goes along as item data: LoadAnsaettelse finds the entry by it and the handler below
    // stores it, so the order of the list carries no meaning.
    for (const auto &[id, navn] : LoenFormer())
        cbLoenForm->addItem(navn, id);
    btnSkift = named(new QPushButton(QStringLiteral("Skift"), tsAnsaettelse), "btnSkift");
    btnSletAnsaettelse = named(new QPushButton(QStringLiteral("Slet ansættelse"), tsAnsaettelse),
                               "btnSletAnsaettelse");
    cxgGrader = named(new grid::GridView(tsAnsaettelse), "cxgGrader");
    cxgLoentrin = named(new grid::GridView(tsAnsaettelse), "cxgLoentrin");
    auto *ansaettelse = new QVBoxLayout(tsAnsaettelse);
    auto *form = new QFormLayout;
    auto *stilling = new QHBoxLayout;
    stilling->addWidget(edStilling, 1);
    stilling->addWidget(btnSkift);
    form->addRow(QStringLiteral("Stilling"), stilling);
    form->addRow(QStringLiteral("Lønform"), cbLoenForm);
    ansaettelse->addLayout(form);
    ansaettelse->addWidget(new QLabel(QStringLiteral("Beskæftigelsesgrad"), tsAnsaettelse));
    ansaettelse->addWidget(cxgGrader, 1);
    ansaettelse->addWidget(new QLabel(QStringLiteral("Løntrin"), tsAnsaettelse));
    ansaettelse->addWidget(cxgLoentrin, 1);
    auto *slet = new QHBoxLayout;
    slet->addStretch();
    slet->addWidget(btnSletAnsaettelse);
    ansaettelse->addLayout(slet);
    pcSider->addTab(tsAnsaettelse, QStringLiteral("Ansættelse"));

    tsLoenkoder = named(new QWidget(pcSider), "tsLoenkoder");
    cxgLinjer = named(new grid::GridView(tsLoenkoder), "cxgLinjer");
    cxgLinjer->setKeyField(AP_ID);
    cxgLinjer->setMultiSelect(true);
    cxgLinjer->setClosedCellsTakeNoFocus(true);
    // Explains the one-letter marks that loenkodeSelect works out: T when the code has SQL of its
    // own or a rate other than 0, R when REGULERES is 1.
    lblForklaring = named(
        new QLabel(QStringLiteral("T=Vindrop håndterer satser, R=Lønkoden reguleres"), tsLoenkoder),
        "lblForklaring");
    actBeregnBaseSats = apAction(cxgLinjer, QStringLiteral("Beregn base sats"), "actBeregnBaseSats",
                                 QKeySequence(Qt::CTRL | Qt::Key_B));
    actKopierLoenkoder =
        apAction(cxgLinjer, QStringLiteral("Kopier lønkoder"), "actKopierLoenkoder");
    actIndsaetKopieretLoenkoder = apAction(cxgLinjer, QStringLiteral("Indsæt kopieret lønkoder"),
                                           "actIndsaetKopieretLoenkoder");
    actKopierHoejre = apAction(cxgLinjer, QStringLiteral("Kopier ovenstående felt og gå til højre"),
                               "actKopierHoejre", QKeySequence(Qt::Key_F8));
    actKopierNed = apAction(cxgLinjer, QStringLiteral("Kopier ovenstående felt og gå ned"),
                            "actKopierNed", QKeySequence(Qt::SHIFT | Qt::Key_F8));
    actSimuler = apAction(this, QStringLiteral("Simuler"), "actSimuler");
    // The payroll calculation enables it once it is built in.
    actSimuler->setEnabled(false);
    // OpdaterIndsaet turns it on as soon as something has been copied.
    actIndsaetKopieretLoenkoder->setEnabled(false);
    cxgLinjer->setContextMenuPolicy(Qt::ActionsContextMenu);
    btnSimuler = named(new QPushButton(QStringLiteral("Simuler"), tsLoenkoder), "btnSimuler");
    btnSimuler->setEnabled(false);
    auto *loenkoder = new QVBoxLayout(tsLoenkoder);
    loenkoder->addWidget(cxgLinjer, 1);
    auto *bund = new QHBoxLayout;
    bund->addWidget(lblForklaring, 1);
    bund->addWidget(btnSimuler);
    loenkoder->addLayout(bund);
    pcSider->addTab(tsLoenkoder, QStringLiteral("Lønkoder"));
    stSider->addWidget(pcSider);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tcAnsaettelser);
    layout->addWidget(stSider, 1);

    // Adding the first tab and removing tabs also emit currentChanged. Without the test on viser,
    // VisFaner would load an employment from a half-built tab bar.
    connect(tcAnsaettelser, &QTabBar::currentChanged, this, [this](int index) {
        if (!viser)
            shell::showErrorsOf([this, index] { VaelgFane(index); });
    });
    // Remembers the inner page the user picked, so that VaelgFane can show the same page for the
    // next employment.
    connect(pcSider, &QTabWidget::currentChanged, this, [this](int index) {
        if (!viser)
            sidsteSide = index;
    });
    connect(btnOpret, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Opret(); }); });
    connect(btnSkift, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Skift(); }); });
    connect(btnSletAnsaettelse, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { SletAnsaettelse(); }); });
    // The dataset's current row need not be the employment on the tab, so it is located by id
    // before the edit; if it is not found, nothing is written.
    connect(cbLoenForm, &QComboBox::activated, this, [this](int index) {
        shell::showErrorsOf([this, index] {
            if (viser || !dsAnsaettelser || !dsAnsaettelser->locate(AP_ID, ansaettelseId))
                return;
            dsAnsaettelser->edit();
            dsAnsaettelser->setFieldValue(QStringLiteral("LOEN_FORM"), cbLoenForm->itemData(index));
            Post(*dsAnsaettelser);
        });
    });
    connect(actBeregnBaseSats, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { BeregnBaseSats(); }); });
    connect(actKopierLoenkoder, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KopierLoenkoder(); }); });
    connect(actIndsaetKopieretLoenkoder, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { IndsaetKopieretLoenkoder(true); }); });
    connect(actKopierHoejre, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KopierOvenstaaende(false); }); });
    connect(actKopierNed, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KopierOvenstaaende(true); }); });
    // If the hook throws, taken stays false and the grid is told that the key was not used.
    cxgLinjer->setKeyHook([this](int key, Qt::KeyboardModifiers modifiers) {
        bool taken = false;
        shell::showErrorsOf([&] { taken = LinjeKeyHook(key, modifiers); });
        return taken;
    });
    // Gives both small grids the same Insert key with a different method behind it. The key counts
    // as used even when the method returns early or fails.
    const auto rowKeys = [this](grid::GridView *grid, void (TfrLoenAnsaettelser::*add)()) {
        grid->setKeyHook([this, add](int key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Insert)
                return false;
            shell::showErrorsOf([this, add] { (this->*add)(); });
            return true;
        });
    };
    rowKeys(cxgGrader, &TfrLoenAnsaettelser::NyGrad);
    rowKeys(cxgLoentrin, &TfrLoenAnsaettelser::NytTrin);
}

// Defaulted here, where the dataset type is complete, as the unique_ptr members need when they
// delete what they own.
TfrLoenAnsaettelser::~TfrLoenAnsaettelser() = default;

// Climbs the parent chain on each call and gives null when the page sits in some other window.
// Callers test for null and then do without the window's data and actions.
TfrmLoenPersonaleOversigt *TfrLoenAnsaettelser::Vindue() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *v = qobject_cast<TfrmLoenPersonaleOversigt *>(w))
            return v;
    return nullptr;
}

// Gives null for a missing id and also for a code outside loenkodeSelect, such as one whose
// TIL_DAG has passed; its line then shows no marks and has no locked cells. The pointer leads into
// the map, so it must not be kept across the clear in Connect.
const TfrLoenAnsaettelser::TLoenkodeInfo *TfrLoenAnsaettelser::Loenkode(const QVariant &Id) const
{
    if (Id.isNull() || !Id.isValid())
        return nullptr;
    const auto it = loenkoder.constFind(Id.toInt());
    return it == loenkoder.cend() ? nullptr : &*it;
}

// Reads the open type dataset afresh on each call, and gives an empty list before Connect has
// opened it.
QList<std::pair<QVariant, QString>> TfrLoenAnsaettelser::TypeItems() const
{
    QList<std::pair<QVariant, QString>> items;
    if (!dsTyper || !dsTyper->active())
        return items;
    for (int r = 0; r < dsTyper->recordCount(); ++r)
        items.append({dsTyper->value(r, dsTyper->fieldIndex(AP_ID)),
                      dsTyper->value(r, dsTyper->fieldIndex(QStringLiteral("NAVN"))).toString()});
    return items;
}

// Keeps the addresses of both arguments, so the database and the transaction must outlive this
// page's use of them. The order inside matters: the pay codes are read before the line fields and
// lock rules that look them up.
void TfrLoenAnsaettelser::Connect(db::Database &Database, db::Transaction &Transaction)
{
    database = &Database;
    transaction = &Transaction;
    // Each dataset gets the same transaction, so a commitRetaining in SletAnsaettelse or
    // IndsaetKopieretLoenkoder covers whatever the others have written in it.
    const auto make = [&] {
        return std::make_unique<db::DataSet>(&Database, &Transaction, &Transaction);
    };
    const QVariant books = UvoRegnskabsId();

    dsAnsaettelser = make();
    dsAnsaettelser->setSelectSQL(ansaettelseSelect);
    // TYPE_NAVN is not written here since it comes from the joined type table; Opret fills it in
    // the row buffer only.
    dsAnsaettelser->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_ANSAETTELSE (ID, PERSON_ID, REGNSKABS_ID, ANSAET_TYPE_ID, LOEN_FORM, "
        "PASSIV, DELETED) VALUES (:ID, :PERSON_ID, :REGNSKABS_ID, :ANSAET_TYPE_ID, :LOEN_FORM, 0, "
        "0)"));
    // Only the pay form can be changed this way. A value set in another field of an existing
    // employment would not reach the table.
    dsAnsaettelser->setUpdateSQL(
        QStringLiteral("UPDATE TUVOLO_ANSAETTELSE SET LOEN_FORM = :LOEN_FORM WHERE ID = :ID"));
    dsAnsaettelser->setGenerator(AP_ID, QStringLiteral("GEN_TUVOLO_ANSAETTELSE_ID"));
    dsAnsaettelser->setParam(QStringLiteral("REGNSKABS_ID"), books);

    dsTyper = make();
    // Types with REGNSKABS_ID 0 are offered in every set of books, next to those of the current
    // one.
    dsTyper->setSelectSQL(QStringLiteral(
        "SELECT T.ID, T.NAVN FROM TUVOLO_ANSAET_TYPE T WHERE T.DELETED = 0 AND T.REGNSKABS_ID IN "
        "(0, :REGNSKABS_ID) ORDER BY T.ID"));
    dsTyper->setParam(QStringLiteral("REGNSKABS_ID"), books);
    dsTyper->open();

    dsGrader = make();
    // Filtered by person alone, so the grid lists the degrees of all the person's employments and
    // needs no reload when the tab changes.
    dsGrader->setSelectSQL(QStringLiteral(
        "SELECT G.ID, G.PERSON_ID, G.ANSAET_TYPE_ID, G.BESKAEF_GRAD FROM TUVOLO_BESKAEF_GRAD G "
        "WHERE G.PERSON_ID = :PERSON_ID AND G.DELETED = 0 ORDER BY G.ANSAET_TYPE_ID, G.ID"));
    dsGrader->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_BESKAEF_GRAD (ID, PERSON_ID, ANSAET_TYPE_ID, BESKAEF_GRAD, DELETED) "
        "VALUES (:ID, :PERSON_ID, :ANSAET_TYPE_ID, :BESKAEF_GRAD, 0)"));
    dsGrader->setUpdateSQL(
        QStringLiteral("UPDATE TUVOLO_BESKAEF_GRAD SET ANSAET_TYPE_ID = :ANSAET_TYPE_ID, "
                       "BESKAEF_GRAD = :BESKAEF_GRAD WHERE ID = :ID"));
    // Rows are marked as deleted rather than removed, which is why the selects on this page test
    // DELETED = 0.
    dsGrader->setDeleteSQL(
        QStringLiteral("UPDATE TUVOLO_BESKAEF_GRAD SET DELETED = 1 WHERE ID = :ID"));
    dsGrader->setGenerator(AP_ID, QStringLiteral("GEN_TUVOLO_BESKAEF_GRAD_ID"));

    dsLoentrin = make();
    // Like the degrees, the steps are loaded for the whole person, but within the current books
    // only.
    dsLoentrin->setSelectSQL(QStringLiteral(
        "SELECT T.ID, T.PERSON_ID, T.ANSAET_TYPE_ID, T.LOEN_TRIN, T.FRA_DATO, T.TIL_DATO, "
        "T.REGNSKABS_ID FROM TUVOLO_LOENTRIN T WHERE T.PERSON_ID = :PERSON_ID AND T.REGNSKABS_ID "
        "= :REGNSKABS_ID AND T.DELETED = 0 ORDER BY T.ANSAET_TYPE_ID, T.FRA_DATO, T.ID"));
    dsLoentrin->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_LOENTRIN (ID, PERSON_ID, ANSAET_TYPE_ID, LOEN_TRIN, FRA_DATO, "
        "TIL_DATO, REGNSKABS_ID, DELETED) VALUES (:ID, :PERSON_ID, :ANSAET_TYPE_ID, :LOEN_TRIN, "
        ":FRA_DATO, :TIL_DATO, :REGNSKABS_ID, 0)"));
    dsLoentrin->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_LOENTRIN SET ANSAET_TYPE_ID = :ANSAET_TYPE_ID, LOEN_TRIN = :LOEN_TRIN, "
        "FRA_DATO = :FRA_DATO, TIL_DATO = :TIL_DATO WHERE ID = :ID"));
    dsLoentrin->setDeleteSQL(
        QStringLiteral("UPDATE TUVOLO_LOENTRIN SET DELETED = 1 WHERE ID = :ID"));
    dsLoentrin->setGenerator(AP_ID, QStringLiteral("GEN_TUVOLO_LOENTRIN_ID"));
    dsLoentrin->setParam(QStringLiteral("REGNSKABS_ID"), books);

    dsLoenkoder = make();
    dsLoenkoder->setSelectSQL(loenkodeSelect);
    dsLoenkoder->setParam(QStringLiteral("REGNSKABS_ID"), books);
    dsLoenkoder->open();
    // The codes are copied into a map by id, because the calculated fields and the lock test ask
    // for them cell by cell and would otherwise search the dataset each time.
    loenkoder.clear();
    for (int r = 0; r < dsLoenkoder->recordCount(); ++r) {
        const auto v = [&](const char *f) {
            return dsLoenkoder->value(r, dsLoenkoder->fieldIndex(QString::fromLatin1(f)));
        };
        TLoenkodeInfo info;
        // The code with its owner flag written after it: code 1200 with flag 1 reads 12001, and
        // with a null flag 12000. That keeps codes with the same number apart in the list.
        info.Loenkode = v("LOENKODE_PLUS_EJER").toString();
        info.Navn = v("NAVN").toString();
        info.Markering = v("DEFAULT_MARKERING").toString().trimmed();
        info.RegMarkering = v("REGULERES_MARKERING").toString().trimmed();
        // A null flag reads as 0, so a code without a setting leaves its cells open.
        info.EnhederLaast = v("ENHEDER_LAAST_I_KLADDE").toInt() == 1;
        info.SatsLaast = v("SATS_LAAST_I_KLADDE").toInt() == 1;
        info.Reguleres = v("REGULERES").toInt() == 1;
        loenkoder.insert(v("ID").toInt(), info);
    }

    dsLinjer = make();
    dsLinjer->setSelectSQL(linjeSelect);
    dsLinjer->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_LOENKLADDE (ID, PERSON_ID, LOENKODE_ID, ENHEDER, SATS, FRA_DAG, "
        "TIL_DAG, ANSAET_TYPE_ID, REGNSKABS_ID, DELETED) VALUES (:ID, :PERSON_ID, :LOENKODE_ID, "
        ":ENHEDER, :SATS, :FRA_DAG, :TIL_DAG, :ANSAET_TYPE_ID, :REGNSKABS_ID, 0)"));
    // PERSON_ID and ANSAET_TYPE_ID are left out on purpose of the row's identity: an edit in the
    // grid cannot move a line to another person or employment.
    dsLinjer->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_LOENKLADDE SET LOENKODE_ID = :LOENKODE_ID, ENHEDER = :ENHEDER, SATS = "
        ":SATS, FRA_DAG = :FRA_DAG, TIL_DAG = :TIL_DAG WHERE ID = :ID"));
    dsLinjer->setGenerator(AP_ID, QStringLiteral("GEN_TUVOLO_LOENKLADDE_ID"));
    dsLinjer->setParam(QStringLiteral("REGNSKABS_ID"), books);
    // Shared by the calculated fields below; each of them must cope with a null result, as a new
    // line has no code yet.
    const auto kode = [this](const db::DataSet::Record &r) {
        return Loenkode(r.fieldByName(AP_LOENKODE_ID).variant());
    };
    dsLinjer->addCalculatedField(AP_LOENKODE_NR, [](const db::DataSet::Record &r) {
        return r.fieldByName(AP_LOENKODE_ID).variant();
    });
    dsLinjer->addCalculatedField(QStringLiteral("DEFAULT_MARKERING"),
                                 [kode](const db::DataSet::Record &r) -> QVariant {
                                     const TLoenkodeInfo *k = kode(r);
                                     return k ? k->Markering : QString();
                                 });
    dsLinjer->addCalculatedField(QStringLiteral("REGULERES_MARKERING"),
                                 [kode](const db::DataSet::Record &r) -> QVariant {
                                     const TLoenkodeInfo *k = kode(r);
                                     return k ? k->RegMarkering : QString();
                                 });
    // The regulated rate depends on the line and on the person: the code says whether to regulate,
    // FORUD_LOENNET whether the person is paid in advance, and the window supplies both regulation
    // figures. Without a window the person counts as not paid in advance and both figures are 0.
    dsLinjer->addCalculatedField(AP_REGULERET, [this, kode](const db::DataSet::Record &r) {
        const TLoenkodeInfo *k = kode(r);
        const db::Value sats = r.fieldByName(AP_SATS);
        TfrmLoenPersonaleOversigt *v = Vindue();
        const bool forud = v && v->FieldValue(QStringLiteral("FORUD_LOENNET")).toInt() == 1;
        const db::Decimal nul(0, 4);
        // A null rate is passed on as no value rather than as 0, so the function can tell an empty
        // rate from a rate of nothing.
        return apDecimal(LoenReguleretSats(
            sats.isNull() ? std::nullopt : std::optional<db::Decimal>(sats.asDecimal(2)),
            k && k->Reguleres, forud, v ? v->ReguleringForud() : nul,
            v ? v->ReguleringBagud() : nul));
    });

    // Handed over as a function, so the list is read from dsTyper when the grid asks for it and
    // not frozen at this point.
    const auto typeLookup = [this] { return TypeItems(); };
    grid::Column gradType(AP_TYPE, QStringLiteral("Ansættelse"));
    gradType.lookup = typeLookup;
    gradType.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grid::Column grad(AP_GRAD, QStringLiteral("Beskæftigelsesgrad"), QStringLiteral("#,##0.00"));
    grad.editable = true;
    cxgGrader->setSourceModel(new TAnsaettelserModel(dsGrader.get(), this, {AP_TYPE, AP_GRAD}, {}));
    cxgGrader->setColumns({gradType, grad});

    grid::Column trinType(AP_TYPE, QStringLiteral("Ansættelse"));
    trinType.lookup = typeLookup;
    trinType.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grid::Column trin(AP_TRIN, QStringLiteral("Løntrin"));
    trin.editable = true;
    grid::Column trinFra(AP_FRA_DATO, QStringLiteral("Fra dato"), QStringLiteral("dd-MM-yyyy"));
    trinFra.editable = true;
    grid::Column trinTil(AP_TIL_DATO, QStringLiteral("Til dato"), QStringLiteral("dd-MM-yyyy"));
    trinTil.editable = true;
    cxgLoentrin->setSourceModel(new TAnsaettelserModel(
        dsLoentrin.get(), this, {AP_TYPE, AP_TRIN, AP_FRA_DATO, AP_TIL_DATO}, {}));
    cxgLoentrin->setColumns({trinType, trin, trinFra, trinTil});

    // Decides whether a cell is closed, for the model and the cell colour alike, so that what
    // looks closed also refuses edits. A code with only SATS_LAAST_I_KLADDE set closes the rate
    // and leaves the units open; a line without a known code has both open.
    const auto laast = [this](int row, const QString &field) {
        if (field != AP_ENHEDER && field != AP_SATS)
            return false;
        const TLoenkodeInfo *k =
            Loenkode(dsLinjer->value(row, dsLinjer->fieldIndex(AP_LOENKODE_ID)));
        return k && (field == AP_ENHEDER ? k->EnhederLaast : k->SatsLaast);
    };
    grid::Column markering(QStringLiteral("DEFAULT_MARKERING"), QStringLiteral("T"));
    markering.width = 24;
    markering.filterable = false;
    grid::Column regMarkering(QStringLiteral("REGULERES_MARKERING"), QStringLiteral("R"));
    regMarkering.width = 24;
    regMarkering.filterable = false;
    grid::Column navn(AP_LOENKODE_ID, QStringLiteral("Navn"));
    navn.width = 150;
    navn.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Both this lookup and the one for the number are keyed by the code's ID, so choosing in
    // either column changes the same LOENKODE_ID and the other column follows.
    navn.lookup = [this] {
        QList<std::pair<QVariant, QString>> items;
        for (int r = 0; r < dsLoenkoder->recordCount(); ++r)
            items.append({dsLoenkoder->value(r, dsLoenkoder->fieldIndex(AP_ID)),
                          dsLoenkoder->value(r, dsLoenkoder->fieldIndex(QStringLiteral("NAVN")))
                              .toString()});
        return items;
    };
    grid::Column nummer(AP_LOENKODE_NR, QStringLiteral("Lønkode"));
    nummer.lookup = [this] {
        QList<std::pair<QVariant, QString>> items;
        for (int r = 0; r < dsLoenkoder->recordCount(); ++r)
            items.append(
                {dsLoenkoder->value(r, dsLoenkoder->fieldIndex(AP_ID)),
                 dsLoenkoder
                     ->value(r, dsLoenkoder->fieldIndex(QStringLiteral("LOENKODE_PLUS_EJER")))
                     .toString()});
        return items;
    };
    grid::Column enhed(AP_ENHEDER, QStringLiteral("Enhed"), QStringLiteral("#,##0.00"));
    enhed.editable = true;
    // Makes a null cell count as closed. The model relies on this to close locked units and rates,
    // and answers an empty string for open ones that hold no value.
    enhed.nullClosed = true;
    grid::Column sats(AP_SATS, QStringLiteral("Sats"), QStringLiteral("#,##0.00"));
    sats.editable = true;
    sats.nullClosed = true;
    grid::Column reguleret(AP_REGULERET, QStringLiteral("Reguleret"), QStringLiteral("#,##0.0000"));
    grid::Column fra(AP_FRA_DAG, QStringLiteral("Fra"), QStringLiteral("dd-MM-yyyy"));
    fra.editable = true;
    grid::Column til(AP_TIL_DAG, QStringLiteral("Til"), QStringLiteral("dd-MM-yyyy"));
    til.editable = true;
    // REGULERET and the two mark columns are missing from this list because they are calculated
    // and have nothing to post to.
    cxgLinjer->setSourceModel(new TAnsaettelserModel(
        dsLinjer.get(), this,
        {AP_LOENKODE_ID, AP_LOENKODE_NR, AP_ENHEDER, AP_SATS, AP_FRA_DAG, AP_TIL_DAG}, laast));
    // The widths have to be set before setColumns, since its braced list copies the columns and
    // later changes would not reach the grid.
    nummer.width = 70;
    nummer.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    for (grid::Column *c : {&enhed, &sats, &reguleret, &fra, &til})
        c->width = 85;
    // The ID column has no caption and is passed false as its last argument; KopierLoenkoder reads
    // the selected lines' ids by that field name.
    cxgLinjer->setColumns({markering, regMarkering, navn, nummer, enhed, sats, reguleret, fra, til,
                           grid::Column(AP_ID, QString(), {}, false)});
    // Uses the same test as the model, so the colour changes along with the lock when another pay
    // code is chosen.
    cxgLinjer->gridModel()->setCellStyleHook([this, laast](int row, const QString &field) {
        grid::CellStyle style;
        if (laast(row, field))
            style.background = grid::closedCellColor();
        return style;
    });

    if (TfrmLoenPersonaleOversigt *v = Vindue()) {
        // The window's action pastes to the persons chosen in the window, hence false; the grid's
        // own action passes true and pastes to the person shown.
        connect(v->actIndsaetKopieretLoenkoder, &QAction::triggered, this,
                [this] { shell::showErrorsOf([this] { IndsaetKopieretLoenkoder(false); }); });
    }
    // The window opens on "Ansættelser" with its inner page "Ansættelse".
    sidsteSide = 0;
    pcSider->setCurrentIndex(0);
    OpdaterIndsaet();
}

// Clears the employment ids first, so nothing from the previous person can be taken for the new
// one's. The pay lines are not opened here, because they depend on the type of the chosen tab;
// VisFaner ends in VaelgFane, which loads them.
void TfrLoenAnsaettelser::LoadPerson(int PersonId)
{
    personId = PersonId;
    ansaettelseId = 0;
    ansaetTypeId = 0;
    overenskomstId = QVariant();
    // Before Connect only the person's id is kept.
    if (!dsAnsaettelser)
        return;
    dsAnsaettelser->close();
    dsAnsaettelser->setParam(QStringLiteral("PERSON_ID"), PersonId);
    dsAnsaettelser->open();
    dsGrader->close();
    dsGrader->setParam(QStringLiteral("PERSON_ID"), PersonId);
    dsGrader->open();
    dsLoentrin->close();
    dsLoentrin->setParam(QStringLiteral("PERSON_ID"), PersonId);
    dsLoentrin->open();
    // Needs the employments just opened, as it leaves out the types found among them.
    LaesTyper();
    VisFaner();
}

// Offers just the types the person lacks: with types 1, 2 and 3 and an employment of type 2, the
// list holds 1 and 3. If nothing is left the list is empty, its index is -1 and Opret does
// nothing.
void TfrLoenAnsaettelser::LaesTyper()
{
    cbOpretStilling->clear();
    for (const auto &[id, navn] : TypeItems()) {
        bool har = false;
        for (int r = 0; r < dsAnsaettelser->recordCount() && !har; ++r)
            har = dsAnsaettelser->value(r, dsAnsaettelser->fieldIndex(AP_TYPE)) == id;
        if (!har)
            cbOpretStilling->addItem(navn, id);
    }
}

// Up to four employment tabs, the first chosen, then the main employment's; "Ny" only while the
// person has none.
void TfrLoenAnsaettelser::VisFaner()
{
    // Held until the right tab is current, so that the tab signals along the way load nothing.
    viser = true;
    while (tcAnsaettelser->count() > 0)
        tcAnsaettelser->removeTab(0);
    // Further employments stay in the dataset but get no tab; a person with six shows the first
    // four by ID.
    const int antal = std::min(dsAnsaettelser->recordCount(), 4);
    for (int r = 0; r < antal; ++r) {
        const int i = tcAnsaettelser->addTab(
            dsAnsaettelser->value(r, dsAnsaettelser->fieldIndex(QStringLiteral("TYPE_NAVN")))
                .toString()
                .trimmed());
        // Tabs are recognised by this employment id and not by position. The value 0 is kept for
        // "Ny", which works as long as real ids are above 0.
        tcAnsaettelser->setTabData(i, dsAnsaettelser->value(r, dsAnsaettelser->fieldIndex(AP_ID)));
    }
    if (antal == 0 && personId > 0) {
        const int i = tcAnsaettelser->addTab(QStringLiteral("Ny"));
        tcAnsaettelser->setTabData(i, 0);
    }
    // Stays on the first tab when there is no window, no main employment, or none of the shown
    // tabs has its type.
    int valgt = 0;
    if (TfrmLoenPersonaleOversigt *v = Vindue()) {
        const QVariant hoved = v->FieldValue(QStringLiteral("HOVED_ANSAET_TYPE_ID"));
        for (int r = 0; r < antal; ++r)
            if (!hoved.isNull() &&
                dsAnsaettelser->value(r, dsAnsaettelser->fieldIndex(AP_TYPE)).toInt() ==
                    hoved.toInt())
                valgt = r;
    }
    if (tcAnsaettelser->count() > 0)
        tcAnsaettelser->setCurrentIndex(valgt);
    viser = false;
    // Called directly because the signal was held back above. This makes the load happen once, and
    // also when the index did not change; -1 stands for no tab at all.
    VaelgFane(tcAnsaettelser->count() > 0 ? valgt : -1);
}

// Makes the tab at Index the current employment; -1 means none. It sets the employment, type and
// agreement ids together, since LoadAnsaettelse, the methods that add rows and KopierLoenkoder all
// rely on them matching.
void TfrLoenAnsaettelser::VaelgFane(int Index)
{
    // Must come before the ids change: an open pay line still belongs to the employment being
    // left, and LoadAnsaettelse closes that dataset.
    PostEdits();
    // Calls from the tab signal already have the tab current, but Opret passes a newly added one.
    // The flag stops the signal from calling back into this method.
    if (Index != tcAnsaettelser->currentIndex() && Index >= 0) {
        viser = true;
        tcAnsaettelser->setCurrentIndex(Index);
        viser = false;
    }
    const int id = Index >= 0 ? tcAnsaettelser->tabData(Index).toInt() : 0;
    if (Index >= 0 && id == 0) {
        // "Ny": the types the person does not have yet.
        LaesTyper();
        stSider->setCurrentWidget(tsOpret);
        // With both ids at 0, LoadAnsaettelse empties the fields and disables the actions that
        // need an employment.
        ansaettelseId = ansaetTypeId = 0;
        overenskomstId = QVariant();
        LoadAnsaettelse();
        return;
    }
    ansaettelseId = id;
    ansaetTypeId = 0;
    overenskomstId = QVariant();
    if (id > 0 && dsAnsaettelser->locate(AP_ID, id)) {
        ansaetTypeId = dsAnsaettelser->fieldByName(AP_TYPE).asInteger();
        // Kept as a variant so that an employment without an agreement stays null and is not
        // mistaken for agreement 0 when its lines are copied.
        overenskomstId = dsAnsaettelser->fieldByName(QStringLiteral("OVERENSKOMST_ID")).variant();
    }
    stSider->setCurrentWidget(id > 0 ? static_cast<QWidget *>(pcSider) : tsOpret);
    stSider->setEnabled(id > 0 || personId > 0);
    viser = true;
    // Puts back the inner page the user last chose, so moving between employments does not throw
    // them off the pay codes.
    pcSider->setCurrentIndex(sidsteSide);
    viser = false;
    LoadAnsaettelse();
}

// Fills the fields for ansaettelseId and reloads the pay lines. It changes no ids, so VaelgFane
// has to set them first.
void TfrLoenAnsaettelser::LoadAnsaettelse()
{
    viser = true;
    if (ansaettelseId > 0 && dsAnsaettelser->locate(AP_ID, ansaettelseId)) {
        edStilling->setText(dsAnsaettelser->fieldByName(QStringLiteral("TYPE_NAVN")).asString());
        const int form = dsAnsaettelser->fieldByName(QStringLiteral("LOEN_FORM")).asInteger();
        // A pay form outside the list gives -1 from findData, and the box then shows no choice.
        cbLoenForm->setCurrentIndex(cbLoenForm->findData(form));
    } else {
        edStilling->clear();
        cbLoenForm->setCurrentIndex(-1);
    }
    viser = false;
    // The lines are tied to person and employment type, not to the employment's own ID, so the
    // type is the parameter. The dataset is closed first so that open runs the select with the new
    // values.
    dsLinjer->close();
    dsLinjer->setParam(QStringLiteral("PERSON_ID"), personId);
    dsLinjer->setParam(AP_TYPE, ansaetTypeId);
    dsLinjer->open();
    const bool valgt = ansaettelseId > 0;
    for (QWidget *w : {static_cast<QWidget *>(btnSkift), static_cast<QWidget *>(btnSletAnsaettelse),
                       static_cast<QWidget *>(cbLoenForm)})
        w->setEnabled(valgt);
    actKopierLoenkoder->setEnabled(valgt);
    OpdaterIndsaet();
}

// Keeps the page's and the window's paste actions in step with the clipboard; call it after
// anything that may change udklip.
void TfrLoenAnsaettelser::OpdaterIndsaet()
{
    actIndsaetKopieretLoenkoder->setEnabled(!udklip.Tom());
    if (TfrmLoenPersonaleOversigt *v = Vindue())
        v->actIndsaetKopieretLoenkoder->setEnabled(!udklip.Tom());
}

// Does nothing unless the dataset is being edited or inserted into, so callers need not test
// first. If post throws, Changed is not emitted and the dataset is left for the caller to cancel.
void TfrLoenAnsaettelser::Post(db::DataSet &DataSet)
{
    const db::DataSet::State state = DataSet.state();
    if (state != db::DataSet::State::Edit && state != db::DataSet::State::Insert)
        return;
    DataSet.post();
    Q_EMIT Changed();
}

// Can be called before Connect, as null and closed datasets are skipped. The first failing post
// throws and leaves the remaining datasets untouched.
void TfrLoenAnsaettelser::PostEdits()
{
    for (db::DataSet *ds : {dsAnsaettelser.get(), dsGrader.get(), dsLoentrin.get(), dsLinjer.get()})
        if (ds && ds->active())
            Post(*ds);
}

// Creates an employment of the chosen type and shows it, without reloading the person. Its button
// is on the page shown for "Ny", a tab that VisFaner adds only when there is no employment.
void TfrLoenAnsaettelser::Opret()
{
    if (personId <= 0 || cbOpretStilling->currentIndex() < 0)
        return;
    const QVariant type = cbOpretStilling->currentData();
    const QString navn = cbOpretStilling->currentText();
    dsAnsaettelser->append();
    dsAnsaettelser->setFieldValue(QStringLiteral("PERSON_ID"), personId);
    dsAnsaettelser->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsAnsaettelser->setFieldValue(AP_TYPE, type);
    dsAnsaettelser->setFieldValue(QStringLiteral("LOEN_FORM"), 1);
    // Only for the row in memory, where LoadAnsaettelse reads the title from; the select would
    // fetch it through the join.
    dsAnsaettelser->setFieldValue(QStringLiteral("TYPE_NAVN"), navn);
    try {
        Post(*dsAnsaettelser);
    } catch (...) {
        // A row left in insert state would be posted again by the next PostEdits and fail each
        // time, so it is dropped before the error goes on to the user.
        if (dsAnsaettelser->state() == db::DataSet::State::Insert)
            dsAnsaettelser->cancel();
        throw;
    }
    // The person had no employment until now, so the new one becomes the main employment.
    if (TfrmLoenPersonaleOversigt *v = Vindue())
        v->SetHovedAnsaetType(type.toInt());
    LaesTyper();
    // The first free tab: "Ny" gives way to the new employment.
    viser = true;
    // The new row is still the current one after the post, so its generated ID can be read here
    // for the tab.
    const int ny = dsAnsaettelser->fieldByName(AP_ID).asInteger();
    // Runs backwards because removing a tab moves the later ones down an index.
    for (int i = tcAnsaettelser->count() - 1; i >= 0; --i)
        if (tcAnsaettelser->tabData(i).toInt() == 0)
            tcAnsaettelser->removeTab(i);
    int i = -1;
    // The same limit of four tabs as in VisFaner.
    if (tcAnsaettelser->count() < 4) {
        i = tcAnsaettelser->addTab(navn);
        tcAnsaettelser->setTabData(i, ny);
    }
    viser = false;
    if (i >= 0)
        VaelgFane(i);
}

void TfrLoenAnsaettelser::SletAnsaettelse()
{
    if (ansaettelseId <= 0)
        return;
    if (!Dialogs().askYesNo(QStringLiteral("Du er ved at slette en ansættelse, vil du fortsætte?"),
                            QStringLiteral("Bekræft")))
        return;
    // Comes after the question and before the procedure, so the procedure, which runs in the same
    // transaction, sees the edits, and a refusal leaves them alone.
    PostEdits();
    db::Query q(*database, *transaction,
                QStringLiteral("SELECT STATUS, FEJL_TEKST FROM SP_UVOLO_SLET_ANSAETTELSE("
                               ":ANSAETTELSE_ID, :REGNSKABS_ID)"));
    q.setParam(QStringLiteral("ANSAETTELSE_ID"), ansaettelseId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    // The procedure answers with a row. None at all counts as a failure, and a STATUS above 0
    // carries its reason in FEJL_TEKST; both are thrown, so the commit and the reload are skipped.
    if (q.eof())
        throw std::runtime_error("Ingen linier fundet.");
    if (q.field(0).asInteger() > 0)
        throw std::runtime_error(q.field(1).asString().toStdString());
    // The retaining commit keeps the transaction going, so the page's datasets can go on using it
    // in the reload that follows.
    transaction->commitRetaining();
    LoadPerson(personId);
    Dialogs().information(QStringLiteral("Ansættelse slettet!"));
}

void TfrLoenAnsaettelser::Skift()
{
    if (personId <= 0)
        return;
    // The dialog writes in transactions of its own: what this window holds is settled first.
    if (TfrmLoenPersonaleOversigt *v = Vindue())
        v->Save(true);
    // Only a saved change calls for a reload; after a cancel the page still matches the database.
    if (ShowLoenSkiftAnsaettelse(this, personId))
        LoadPerson(personId);
}

// Turns the typed text into a field value, checks it and posts the row at once. It gives false
// when the text was refused with a message, and throws when the database refused the post.
bool TfrLoenAnsaettelser::EditCell(db::DataSet &DataSet, int Row, const QString &Field,
                                   const QVariant &Value)
{
    QString fejl;
    QVariant value = Value;
    const bool tal = Field == AP_ENHEDER || Field == AP_SATS || Field == AP_GRAD;
    const bool dato =
        Field == AP_FRA_DAG || Field == AP_TIL_DAG || Field == AP_FRA_DATO || Field == AP_TIL_DATO;
    if (tal) {
        const std::optional<db::Decimal> d = LoenParseTal(Value.toString(), &fejl);
        // The error text decides, not the missing number: cleared text may give no number and no
        // error, and then the field becomes null.
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl);
            return false;
        }
        value = apDecimal(d);
    } else if (dato) {
        const std::optional<QDate> d = LoenParseDato(Value.toString(), &fejl);
        // Here it is the other way round from numbers: no value means unreadable text, while an
        // invalid QDate means that the field was cleared.
        if (!d) {
            Dialogs().error(fejl);
            return false;
        }
        value = d->isValid() ? QVariant(*d) : QVariant();
        const bool fraFelt = Field == AP_FRA_DAG || Field == AP_FRA_DATO;
        // Finds the other end of the same period, so the two can be compared: an edit of TIL_DAG
        // fetches FRA_DAG, an edit of TIL_DATO fetches FRA_DATO.
        const QString andet = Field == AP_FRA_DAG    ? AP_TIL_DAG
                              : Field == AP_TIL_DAG  ? AP_FRA_DAG
                              : Field == AP_FRA_DATO ? AP_TIL_DATO
                                                     : AP_FRA_DATO;
        const QDate other = DataSet.value(Row, DataSet.fieldIndex(andet)).toDate();
        // The from date goes first whichever end was edited. If the other end is null, toDate
        // hands over an invalid date.
        const QString orden =
            fraFelt ? LoenDatoOrdenFejl(d.value(), other) : LoenDatoOrdenFejl(other, d.value());
        if (!orden.isEmpty()) {
            Dialogs().error(orden);
            return false;
        }
    } else if (Field == AP_TRIN) {
        const QString t = Value.toString().trimmed();
        bool ok = true;
        const int n = t.toInt(&ok);
        // Empty text also fails toInt, so it is let through separately and clears the step. For
        // example " 12 " gives 12, while "1,5" is refused.
        if (!t.isEmpty() && !ok) {
            Dialogs().error(QStringLiteral("\"%1\" er ikke et løntrin. Skriv et helt tal.").arg(t));
            return false;
        }
        value = t.isEmpty() ? QVariant() : QVariant(n);
    }
    const QString field = Field == AP_LOENKODE_NR ? AP_LOENKODE_ID : Field;
    // The edited row need not be the current one, and edit works on the current record, so the row
    // is chosen first.
    DataSet.setRecNo(Row);
    DataSet.edit();
    DataSet.setFieldValue(field, value);
    try {
        Post(DataSet);
    } catch (...) {
        // Brings the row back to its stored values; otherwise it would stay in edit state and the
        // next PostEdits would fail on it again. The rethrow lets the model show the error.
        DataSet.cancel();
        throw;
    }
    return true;
}

// Adds a degree for the shown employment and stores it right away, so the user corrects a saved
// row rather than filling in an open one.
void TfrLoenAnsaettelser::NyGrad()
{
    if (personId <= 0 || ansaettelseId <= 0)
        return;
    PostEdits();
    dsGrader->append();
    dsGrader->setFieldValue(QStringLiteral("PERSON_ID"), personId);
    dsGrader->setFieldValue(AP_TYPE, ansaetTypeId);
    // 10000 with two decimals, that is 100.00 or full time.
    dsGrader->setFieldValue(AP_GRAD, QVariant::fromValue(db::Decimal(10000, 2)));
    Post(*dsGrader);
}

// Stores the row with step and dates still null; the user fills them in through EditCell.
void TfrLoenAnsaettelser::NytTrin()
{
    if (personId <= 0 || ansaettelseId <= 0)
        return;
    PostEdits();
    dsLoentrin->append();
    dsLoentrin->setFieldValue(QStringLiteral("PERSON_ID"), personId);
    dsLoentrin->setFieldValue(AP_TYPE, ansaetTypeId);
    dsLoentrin->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    Post(*dsLoentrin);
}

// Stores a line without a pay code, which linjeSelect keeps thanks to its left join, and puts the
// cursor on the name column so that a code can be chosen.
void TfrLoenAnsaettelser::NyLinje()
{
    if (personId <= 0 || ansaettelseId <= 0)
        return;
    PostEdits();
    dsLinjer->append();
    dsLinjer->setFieldValue(QStringLiteral("PERSON_ID"), personId);
    dsLinjer->setFieldValue(AP_TYPE, ansaetTypeId);
    dsLinjer->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    Post(*dsLinjer);
    cxgLinjer->setCurrentCell(dsLinjer->recNo(), AP_LOENKODE_ID);
}

// Handles Enter in the pay lines and leaves other keys to the grid. Open edits are posted before
// the cursor moves, since another row may become current.
bool TfrLoenAnsaettelser::LinjeKeyHook(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    PostEdits();
    const QString field = cxgLinjer->currentField();
    // Enter starts a new line in an empty grid and in the last date column; with Ctrl held it does
    // so from any column.
    if (dsLinjer->isEmpty() || field == AP_TIL_DAG || (Modifiers & Qt::ControlModifier)) {
        NyLinje();
        return true;
    }
    // Elsewhere to the next open cell of the line.
    const QStringList order{AP_LOENKODE_ID, AP_LOENKODE_NR, AP_ENHEDER,
                            AP_SATS,        AP_FRA_DAG,     AP_TIL_DAG};
    const int row = cxgLinjer->currentSourceRow();
    const QModelIndex here = cxgLinjer->currentIndex();
    // Starts after the current field: from ENHEDER, index 2, it tries SATS and, if that is closed,
    // FRA_DAG. A column outside the list gives -1, so the search begins at the first field.
    for (int i = order.indexOf(field) + 1; i < order.size(); ++i) {
        cxgLinjer->setCurrentCell(row, order.at(i));
        if (!cxgLinjer->gridModel()->isClosedCell(cxgLinjer->currentIndex()))
            return true;
    }
    // The search moves the cursor in order to test each cell, so it is put back when no open one
    // was found.
    cxgLinjer->setCurrentIndex(here);
    return true;
}

// Copies the value shown above into the current cell and then moves down or right. It works on
// unit, rate and date fields only.
void TfrLoenAnsaettelser::KopierOvenstaaende(bool Ned)
{
    const int row = cxgLinjer->currentSourceRow();
    const QString field = cxgLinjer->currentField();
    // Above means above on the screen, so sorting and filtering count: with rows shown as 4, 1, 7
    // and the cursor on row 1, the value comes from row 4.
    const QList<int> shown = cxgLinjer->sourceRowsInViewOrder();
    const int at = shown.indexOf(row);
    // Index 0 is the top row, which has nothing above it, and -1 means that the row is not among
    // those shown.
    if (at <= 0 ||
        !(field == AP_TIL_DAG || field == AP_FRA_DAG || field == AP_ENHEDER || field == AP_SATS))
        return;
    const QVariant above = dsLinjer->value(shown.at(at - 1), dsLinjer->fieldIndex(field));
    dsLinjer->setRecNo(row);
    dsLinjer->edit();
    dsLinjer->setFieldValue(field, above.isValid() ? above : QVariant());
    Post(*dsLinjer);
    if (Ned) {
        // On the last shown row the cursor stays where it is.
        if (at + 1 < shown.size())
            cxgLinjer->setCurrentCell(shown.at(at + 1), field);
    } else {
        // Has REGULERET in it, unlike the list for Enter, so a copy in the rate column moves to
        // the regulated rate next to it and not straight to the dates.
        const QStringList order{AP_LOENKODE_ID, AP_LOENKODE_NR, AP_ENHEDER, AP_SATS,
                                AP_REGULERET,   AP_FRA_DAG,     AP_TIL_DAG};
        const int i = order.indexOf(field);
        if (i >= 0 && i + 1 < order.size())
            cxgLinjer->setCurrentCell(row, order.at(i + 1));
    }
}

// Lets the dialog work out a base rate and writes it as the rate of the current line.
void TfrLoenAnsaettelser::BeregnBaseSats()
{
    const int row = cxgLinjer->currentSourceRow();
    if (row < 0 || dsLinjer->isEmpty())
        return;
    TfrmBeregnReguleretSats dlg(this);
    if (shell::runModal(dlg) != QDialog::Accepted)
        return;
    const std::optional<db::Decimal> base = dlg.edBaseBeloeb->Value();
    // The row was read before the dialog opened and is made current again here, so the result
    // lands on the line the user started from.
    dsLinjer->setRecNo(row);
    dsLinjer->edit();
    dsLinjer->setFieldValue(AP_SATS,
                            apDecimal(base ? std::optional(base->rescaled(2)) : std::nullopt));
    Post(*dsLinjer);
}

void TfrLoenAnsaettelser::KopierLoenkoder()
{
    // The clipboard holds ids only, so the lines must be stored before the procedure can read them
    // on paste.
    PostEdits();
    const QString ids = UvoSelectedColumnValues(*cxgLinjer, AP_ID, u',');
    if (ids.isEmpty() || ansaettelseId <= 0)
        return;
    // The agreement of the source employment goes along, because the paste passes it to the
    // procedure even when another employment is shown by then.
    udklip.Kopier(ids, ansaetTypeId, overenskomstId);
    OpdaterIndsaet();
}

// Lets a stored procedure copy the lines, either to the person shown or to those chosen in the
// window. Only ids are sent, so it is the lines as stored at the time of pasting that count.
void TfrLoenAnsaettelser::IndsaetKopieretLoenkoder(bool TilAktuelPerson)
{
    if (udklip.Tom()) {
        Dialogs().error(QStringLiteral("Intet er kopieret."), QStringLiteral("Fejl ved kopiering"));
        return;
    }
    PostEdits();
    QStringList personer;
    if (TilAktuelPerson) {
        if (personId > 0)
            personer << QString::number(personId);
    } else if (TfrmLoenPersonaleOversigt *v = Vindue())
        personer = v->ValgtePersonIds();
    if (personer.isEmpty()) {
        Dialogs().error(QStringLiteral("Der er ikke valgt en person"), QStringLiteral("Fejl"));
        return;
    }
    db::Query q(*database, *transaction,
                QStringLiteral("SELECT ANTAL_KOPIERET FROM SP_UVOLO_KOPIER_LOENKODER("
                               ":OVERENSKOMST_ID, :LOENKODER, :PERSON_IDS)"));
    q.setParam(QStringLiteral("OVERENSKOMST_ID"), udklip.OverenskomstId());
    q.setParam(QStringLiteral("LOENKODER"), udklip.LinjeIds());
    q.setParam(QStringLiteral("PERSON_IDS"), personer.join(u','));
    q.execQuery();
    // No row is treated as nothing copied, which gives the user the same message as a count of 0.
    const int antal = q.eof() ? 0 : q.field(0).asInteger();
    q.close();
    transaction->commitRetaining();
    if (antal == 0) {
        Dialogs().error(QStringLiteral("Intet er kopieret."), QStringLiteral("Fejl ved kopiering"));
        return;
    }
    // The procedure writes past the dataset, so the lines are read again; the parameters still
    // name the current person and employment type.
    dsLinjer->reopen();
}

void RegisterLoenAnsaettelserSide()
{
    // Registers a function that makes the page rather than a page, as the parent is known only
    // when the function is called.
    RegisterLoenPersonaleSide(TLoenPersonaleSide::Ansaettelser,
                              [](QWidget *Parent) { return new TfrLoenAnsaettelser(Parent); });
}

// ---- Change of employment ----------------------------------------------------------------------

TfrmLoenSkiftAnsaettelse::TfrmLoenSkiftAnsaettelse(QWidget *Owner, int PersonId)
    : TBaseFormUvo(Owner)
    , personId(PersonId)
{
    setObjectName(QStringLiteral("frmLoenSkiftAnsaettelse"));
    setWindowTitle(QStringLiteral("Skift ansættelse"));
    cbStilling = named(new QComboBox(this), "cbStilling");
    lblTekst = named(new QLabel(QStringLiteral("Vælg en ny ansættelse."), this), "lblTekst");
    lblTekst->setWordWrap(true);
    lblTekst->setMinimumHeight(60);
    btnOk = named(new QPushButton(QStringLiteral("Ok"), this), "btnOk");
    btnOk->setDefault(true);
    // Stays off until Tjek has had status 0 for a chosen type.
    btnOk->setEnabled(false);
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Stilling"), cbStilling);
    layout->addLayout(form);
    layout->addWidget(lblTekst, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    resize(380, 180);

    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    // The list is read in a short transaction that ends here, so none is held open while the user
    // makes up their mind.
    db::Transaction tr(&s.Database(), db::Transaction::readParams);
    tr.start();
    db::Query q(s.Database(), tr,
                QStringLiteral("SELECT T.ID, T.NAVN FROM TUVOLO_ANSAET_TYPE T WHERE T.DELETED = 0 "
                               "AND T.REGNSKABS_ID IN (0, :REGNSKABS_ID) ORDER BY T.NAVN"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    for (; !q.eof(); q.next())
        cbStilling->addItem(q.field(1).asString().trimmed(), q.field(0).asInteger());
    q.close();
    tr.commit();
    // The first item added becomes current by itself. Clearing it forces a real choice, and with
    // it the check in Tjek.
    cbStilling->setCurrentIndex(-1);

    connect(cbStilling, &QComboBox::activated, this,
            [this](int index) { Tjek(cbStilling->itemData(index).toInt()); });
    // A failed save also closes the dialog, as Rejected, so the caller does not reload; Gem has
    // shown the reason by then.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(Gem() ? Accepted : Rejected); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Asks the database whether the change is allowed and shows its answer in the dialog. Errors end
// up in the label and are not thrown on to the caller.
void TfrmLoenSkiftAnsaettelse::Tjek(int AnsaetTypeId)
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    db::Transaction tr(&s.Database(), db::Transaction::writeParams);
    try {
        tr.start();
        db::Query q(s.Database(), tr,
                    QStringLiteral("SELECT TEKST, STATUS FROM SP_UVOLO_SKIFT_ANSAET_TJEK "
                                   "(:PERSON_ID, :ANSAET_TYPE_ID, :REGNSKABS_ID)"));
        q.setParam(QStringLiteral("PERSON_ID"), personId);
        q.setParam(QStringLiteral("ANSAET_TYPE_ID"), AnsaetTypeId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        if (q.eof()) {
            q.close();
            tr.commit();
            lblTekst->setText(QStringLiteral("Ansættelses skift tjekket fejlede."));
            return;
        }
        lblTekst->setText(q.field(0).asString());
        // Status 0 allows the change; any other value turns Ok off again, also after an earlier
        // choice had been accepted.
        btnOk->setEnabled(q.field(1).asInteger() == 0);
        q.close();
        tr.commit();
    } catch (const std::exception &e) {
        // The error may come from start itself, and then there is no transaction to roll back.
        if (tr.active())
            tr.rollback();
        lblTekst->setText(
            apWithCause(QStringLiteral("Fejl ved tjek af ansættelse skift"), apMessageOf(e)));
    }
}

// Saves the change in its own transaction and gives true only once that is committed; each failure
// is shown to the user here.
bool TfrmLoenSkiftAnsaettelse::Gem()
{
    const int type = cbStilling->currentData().toInt();
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    db::Transaction tr(&s.Database(), db::Transaction::writeParams);
    try {
        tr.start();
        db::Query q(s.Database(), tr,
                    QStringLiteral("SELECT STATUS FROM SP_UVOLO_SKIFT_ANSAET_GEM (:PERSON_ID, "
                                   ":ANSAET_TYPE_ID, :REGNSKABS_ID)"));
        q.setParam(QStringLiteral("PERSON_ID"), personId);
        q.setParam(QStringLiteral("ANSAET_TYPE_ID"), type);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        // A missing row counts as a failure, just like a status other than 0.
        const bool ok = !q.eof() && q.field(0).asInteger() == 0;
        q.close();
        if (ok) {
            tr.commit();
            return true;
        }
        // Rolled back before the message opens, so the transaction does not wait for the user to
        // close it.
        tr.rollback();
        Dialogs().error(QStringLiteral("Gem af ansættelses skift fejlede."),
                        QStringLiteral("Fejl ved gem"));
        return false;
    } catch (const std::exception &e) {
        if (tr.active())
            tr.rollback();
        // Nothing was saved, so the caller must not reload as if it were.
        Dialogs().error(
            apWithCause(QStringLiteral("Fejl ved gem af ansættelse skift"), apMessageOf(e)),
            QStringLiteral("Fejl ved gem"));
        return false;
    }
}

// True means that the change was saved. After a cancel or a failed save it gives false, and Skift
// leaves the page as it was.
bool ShowLoenSkiftAnsaettelse(QWidget *Owner, int PersonId)
{
    TfrmLoenSkiftAnsaettelse dlg(Owner, PersonId);
    return shell::runModal(dlg) == QDialog::Accepted;
}
