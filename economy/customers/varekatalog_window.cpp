/*
 * Edits the product catalogues, one tab per data definition, and offers a picker for a single
 * product. Grid and detail panel both write through SetValue() into the focused row; PostEdits()
 * saves that row, updates the matching economy product and may recalculate subscription types. The
 * tabs share the window's write transaction, so Gem() commits and Annuller() rolls back the
 * changes of all tabs together. The loading flag keeps programmatic changes of focus and fields
 * from being taken for user edits. The picker reads through the economy system's read transaction
 * and returns a TVare owned by the caller.
 */
#include "economy/customers/varekatalog_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_dialog_rules.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/abonnement_type_rules.h"
#include "economy/customers/abonnements_modul.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <algorithm>
#include <functional>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>
#include <utility>

namespace {

// Stops a save with a message: the exception runs up to the nearest showErrorsOf() or to a caller
// that handles it, and the steps after the failed check are skipped.
[[noreturn]] void fejl(const QString &Tekst)
{
    throw std::runtime_error(Tekst.toStdString());
}

db::Database &okoDb()
{
    return OkonomiSystem()->Database();
}

QPushButton *varekatalogButton(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

// A null or a 0 comes back as the integer 0, while 12 stays 12. The procedure called in
// writeEconomyProduct() therefore gets 0 for "no account" or "no VAT type" and not a null.
QVariant nullIfZero(const QVariant &Value)
{
    return Value.isNull() || Value.toInt() == 0 ? QVariant(0) : Value;
}

// <TABELNAVN> is a placeholder for the catalogue's own table, as each catalogue has its products
// elsewhere. The conditions on TUVOPA_VARE stand in the ON part, so a product without a live
// economy product is still listed, with null in VARE_ID, KONTO_ID and MOMSTYPE_ID; in a WHERE they
// would drop it.
const QString kProduktSelect = QStringLiteral(
    "SELECT V_EKS.ID, V_EKS.BETEGNELSE, V_EKS.VARENR, V_EKS.STKPRIS, V_EKS.ENHED, V.KONTO_ID, "
    "V.MOMSTYPE_ID, V.ID AS VARE_ID FROM <TABELNAVN> V_EKS LEFT OUTER JOIN TUVOPA_VARE V ON "
    "V.SYSTEM_EKSTERN_ID = V_EKS.ID AND V.SYSTEM_ID = :SYSTEM_ID AND V.DELETED = 0 AND "
    "V.REGNSKABS_ID = :REGNSKABS_ID ORDER BY UPPER(V_EKS.BETEGNELSE), V_EKS.VARENR");

// An account picker: the closed box shows the account number, the drop-down is a table of the
// given columns under their captions, with an empty first entry for no account.
enum class KontoFelt { Kontonr, Beskrivelse, Kontotype, Moms };

QString kontoFelt(const TVareKonto &Konto, KontoFelt Felt)
{
    switch (Felt) {
    case KontoFelt::Kontonr:
        return Konto.Kontonr;
    case KontoFelt::Beskrivelse:
        return Konto.Beskrivelse;
    case KontoFelt::Kontotype:
        return Konto.Kontotype;
    case KontoFelt::Moms:
        return Konto.Moms;
    }
    return {};
}

// Can be called again on the same combo box: the table view is made once, the rows are replaced
// each time. Felter decides the columns and their order, and its first entry is also the text of
// the closed box.
void fillKontoCombo(QComboBox &Combo, const QList<TVareKonto> &Konti,
                    const QList<std::pair<KontoFelt, QString>> &Felter)
{
    auto *view = qobject_cast<QTableView *>(Combo.view());
    if (!view) {
        view = new QTableView(&Combo);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setStretchLastSection(true);
        view->setMinimumWidth(380);
        Combo.setView(view);
    }
    auto *model = qobject_cast<QStandardItemModel *>(Combo.model());
    // clear() removes the headers and columns along with the rows, so both are set up again before
    // rows are added.
    model->clear();
    QStringList captions;
    for (const auto &felt : Felter)
        captions << felt.second;
    model->setColumnCount(int(captions.size()));
    model->setHorizontalHeaderLabels(captions);
    const auto addRow = [&](int Id, const TVareKonto *Konto) {
        QList<QStandardItem *> items;
        for (const auto &felt : Felter)
            items << new QStandardItem(Konto ? kontoFelt(*Konto, felt.first) : QString());
        // The id sits in the first column's user data, since findData() and currentData() look in
        // the model column, which is set to 0 below.
        items.first()->setData(Id, Qt::UserRole);
        model->appendRow(items);
    };
    // Id 0 stands for no account and must stay the first entry: callers fall back to index 0 when
    // an id is not found.
    addRow(0, nullptr);
    for (const TVareKonto &konto : Konti)
        addRow(konto.Id, &konto);
    Combo.setModelColumn(0);
}

// Kontonr has to come first in this list and in the next one, as fillKontoCombo() shows the first
// column in the closed box.
const QList<std::pair<KontoFelt, QString>> kGridKontoFelter = {
    {KontoFelt::Kontonr, QStringLiteral("Kontonr")},
    {KontoFelt::Beskrivelse, QStringLiteral("Beskrivelse")},
    {KontoFelt::Kontotype, QStringLiteral("Kontotype")},
    {KontoFelt::Moms, QStringLiteral("Moms")}};
const QList<std::pair<KontoFelt, QString>> kPanelKontoFelter = {
    {KontoFelt::Kontonr, QStringLiteral("Kontonr")},
    {KontoFelt::Kontotype, QStringLiteral("Type")},
    {KontoFelt::Beskrivelse, QStringLiteral("Beskrivelse")}};

// The grid's "Konto" cell: the account picker over the frame's accounts.
class KontoDelegate : public QStyledItemDelegate
{
public:
    // Holds a reference to the account list and no copy, so an editor opened after a reload offers
    // the new accounts. The list must outlive the delegate.
    KontoDelegate(const QList<TVareKonto> &Konti, QObject *Parent)
        : QStyledItemDelegate(Parent)
        , konti(Konti)
    {}
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(Parent);
        combo->setObjectName(QStringLiteral("cbKontoCelle"));
        fillKontoCombo(*combo, konti, kGridKontoFelter);
        return combo;
    }
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        auto *combo = static_cast<QComboBox *>(Editor);
        // findData() gives -1 for an id that is not among the accounts, and max() turns that into
        // entry 0, the empty one. A null cell reads as 0 and lands there too.
        combo->setCurrentIndex(std::max(0, combo->findData(Index.data(Qt::EditRole).toInt())));
    }
    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override
    {
        Model->setData(Index, static_cast<QComboBox *>(Editor)->currentData(), Qt::EditRole);
    }

private:
    const QList<TVareKonto> &konti;
};

// Decimals are written in the economy's amount format, the same form the amount reader is used on;
// null gives an empty text.
QString prisTekst(const QVariant &Value)
{
    if (db::isDecimalVariant(Value))
        return UvoAmountText(Value.value<db::Decimal>());
    return db::isNullVariant(Value) ? QString() : db::DataSetModel::displayText(Value);
}

// The grid's "Pris pr. år" cell, read by the economy's amount reader: a text that is no amount
// is refused with its message and the cell keeps its value.
class PrisDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(Parent);
        edit->setObjectName(QStringLiteral("edPrisCelle"));
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        static_cast<QLineEdit *>(Editor)->setText(prisTekst(Index.data(Qt::EditRole)));
    }
    // The dereference relies on UvoAmountTextError() being empty only for texts that
    // UvoAmountFromText() can read; keep the two in step.
    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override
    {
        const QString text = static_cast<QLineEdit *>(Editor)->text();
        const QString fejl = UvoAmountTextError(text);
        if (fejl.isEmpty()) {
            Model->setData(Index, QVariant::fromValue(*UvoAmountFromText(text)), Qt::EditRole);
            return;
        }
        // The message box takes the focus from the editor, which would commit it again.
        if (refusing)
            return;
        FlagScope guard(refusing);
        Dialogs().showMessage(fejl, QString::fromUtf8("Ugyldigt beløb"),
                              dialogs::MessageKind::Warning);
    }

private:
    // Set while the warning is open, so that a second commit caused by the loss of focus does not
    // open another one. It is mutable because setModelData() is const.
    mutable bool refusing = false;
};

// The products as the grid edits them: a value goes into the focused row as the detail panel's
// fields put it, and is saved when the focus leaves the row or on "&Gem", so that the account
// check and the follow-ups of a save hold for the grid too.
class VareModel : public db::DataSetModel
{
public:
    using Edit = std::function<bool(int Row, const QString &Field, const QVariant &Value)>;
    VareModel(db::DataSet *DataSet, Edit OnEdit)
        : db::DataSetModel(DataSet)
        , onEdit(std::move(OnEdit))
    {}
    // Writes nothing itself but hands the value to the frame's callback. False means the value was
    // not taken, because of the role, the column or the frame's refusal.
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override
    {
        if (Role != Qt::EditRole || !isEditable(Index))
            return false;
        return onEdit(Index.row(), fieldOf(Index), Value);
    }
    Qt::ItemFlags flags(const QModelIndex &Index) const override
    {
        // Takes the editable flag off columns outside the list in isEditable(), whatever the base
        // class allows, so that view and setData() agree.
        Qt::ItemFlags f = db::DataSetModel::flags(Index);
        if (!isEditable(Index))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    QString fieldOf(const QModelIndex &Index) const
    {
        // Maps a column to its field name in capitals, which is the form the list in isEditable()
        // uses. An invalid index or a column without a field gives an empty name, and that is in
        // no list.
        const int field = Index.isValid() ? fieldIndexOfColumn(Index.column()) : -1;
        return field < 0 ? QString() : dataSet()->fieldName(field).toUpper();
    }
    bool isEditable(const QModelIndex &Index) const
    {
        static const QStringList editable = {QStringLiteral("BETEGNELSE"),
                                             QStringLiteral("STKPRIS"), QStringLiteral("KONTO_ID")};
        return dataSet() && editable.contains(fieldOf(Index));
    }

    Edit onEdit;
};

// %1 is either empty or a WHERE clause on the product number. That clause ends in a space, because
// ORDER BY follows the marker directly.
const QString kVaelgSelect = QStringLiteral(
    "SELECT V.MOMSTYPE_ID, VS.* FROM SP_UVO_VARER_SAMLET(:REGNSKABS_ID) VS INNER JOIN "
    "TUVOPA_VARE V ON V.ID = VS.VARE_ID %1ORDER BY UPPER(VS.BETEGNELSE)");

} // namespace

// ---------------------------------------------------------------------------------------------
// One catalogue

grid::Column TfrVarekatalog::kontoColumn()
{
    grid::Column konto(QStringLiteral("KONTO_ID"), QStringLiteral("Konto"), {}, true, 70);
    // The cell holds the account id and shows its number. The lookup is made when the text is
    // needed, so it follows the table Open() refills; an unknown id gives an empty text.
    konto.displayText = [this](const QVariant &Id) { return kontonumre.value(Id.toInt()); };
    konto.editable = true;
    konto.editor = [this](QObject *Parent) { return new KontoDelegate(konti, Parent); };
    return konto;
}

grid::Column TfrVarekatalog::prisColumn()
{
    grid::Column pris(QStringLiteral("STKPRIS"), QString::fromUtf8("Pris pr. år"),
                      QStringLiteral(",0.00"), true, 90);
    pris.editable = true;
    pris.editor = [](QObject *Parent) { return new PrisDelegate(Parent); };
    return pris;
}

// Takes a value from the grid only for the data set's current record, as SetValue() has no row
// argument and writes where the record pointer stands. The result stays false when the row
// differs, a load is running or SetValue() throws.
bool TfrVarekatalog::gridEdit(int Row, const QString &Field, const QVariant &Value)
{
    bool taken = false;
    shell::showErrorsOf([&] {
        if (loading || !dsVarer->active() || Row != dsVarer->recNo())
            return;
        SetValue(Field, Value);
        // Repeats the new value in the detail panel, which shows the same record.
        showFocused();
        taken = true;
    });
    return taken;
}

// Only sets up statements, widgets and signals; the data sets are opened by Open(). The
// transaction belongs to the window and is shared with the other catalogues, so it must outlive
// the frame.
TfrVarekatalog::TfrVarekatalog(QWidget *Owner, const TDataDefinition &Definition,
                               db::Transaction &Transaction)
    : TBaseFrameUvo(Owner)
    , definition(Definition)
    , transaction(Transaction)
    , dsVarer(std::make_unique<db::DataSet>())
    , dsKonti(std::make_unique<db::DataSet>(&okoDb(), &Transaction))
    , dsMoms(std::make_unique<db::DataSet>(&okoDb(), &Transaction))
    , dsRabatter(std::make_unique<db::DataSet>(&okoDb(), &Transaction, &Transaction))
    , dsRabattyper(std::make_unique<db::DataSet>(&okoDb(), &Transaction))
{
    setObjectName(QStringLiteral("frVarekatalog"));
    dsVarer->setObjectName(QStringLiteral("dsVarer"));
    // The account's VAT type, besides the columns the pickers are read from, for their "Moms".
    dsKonti->setSelectSQL(QStringLiteral(
        "SELECT K.ID, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE, K.SPAERRET, KT.NAVN AS "
        "KONTOTYPE, K.MOMSTYPE_ID FROM TUVOFI_KONTO K INNER JOIN VUVOFI_KONTOTYPE KT ON KT.ID = "
        "K.KONTOTYPE_ID AND KT.REGNSKABS_ID = :REGNSKABS_ID AND (KT.VDRIFT = 1 OR KT.VSTATUS = 1) "
        "WHERE K.DELETED = 0 AND K.REGNSKABS_ID = :REGNSKABS_ID AND K.SPAERRET = 0 ORDER BY "
        "K.KONTONR"));
    dsMoms->setSelectSQL(QStringLiteral(
        "SELECT * FROM TUVOFI_MOMSTYPE MT WHERE MT.DELETED = 0 ORDER BY BETEGNELSE"));
    dsRabatter->setObjectName(QStringLiteral("dsRabatter"));
    dsRabatter->setSelectSQL(QStringLiteral(
        "SELECT VR.ID, VR.VARE_ID, VR.RABATTYPE_ID, VR.DELETED, VR.REGNSKABS_ID, R.NAVN FROM "
        "TUVOPA_VARE_RABAT VR LEFT JOIN TUVO_RABATTYPE R ON R.ID = VR.RABATTYPE_ID WHERE "
        "VR.VARE_ID = :VARE_ID AND VR.REGNSKABS_ID = :REGNSKABS_ID AND VR.DELETED = 0"));
    dsRabatter->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOPA_VARE_RABAT (ID, VARE_ID, RABATTYPE_ID, DELETED, REGNSKABS_ID) VALUES "
        "(:ID, :VARE_ID, :RABATTYPE_ID, 0, :REGNSKABS_ID)"));
    dsRabatter->setUpdateSQL(
        QStringLiteral("UPDATE TUVOPA_VARE_RABAT SET RABATTYPE_ID = :RABATTYPE_ID WHERE ID = :ID"));
    // deleteRecord() on a discount marks the row as deleted instead of removing it. The SELECT
    // above asks for DELETED = 0, so the row does not return at the next open.
    dsRabatter->setDeleteSQL(
        QStringLiteral("UPDATE TUVOPA_VARE_RABAT SET DELETED = 1 WHERE ID = :OLD_ID"));
    // New discounts take their ID from the generator, which is why TilfoejRabat() does not set it.
    dsRabatter->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOPA_VARE_RABAT_ID"));
    dsRabattyper->setSelectSQL(
        QStringLiteral("SELECT R.ID, R.NAVN, R.AKTIV FROM TUVO_RABATTYPE R WHERE R.DELETED = 0"));

    // Grid edits come back to the frame through gridEdit(), so they take the same path through
    // SetValue() as the panel's fields.
    vareModel = std::make_unique<VareModel>(
        dsVarer.get(), [this](int Row, const QString &Field, const QVariant &Value) {
            return gridEdit(Row, Field, Value);
        });
    rabatModel = std::make_unique<db::DataSetModel>(dsRabatter.get());

    cxgVarer = new grid::GridView(this);
    cxgVarer->setObjectName(QStringLiteral("cxgVarer"));
    cxgVarer->setSourceModel(vareModel.get());
    grid::Column betegnelse(QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse"), {}, true,
                            180);
    betegnelse.editable = true;
    // The same limit as on edBetegnelse below; change both together.
    betegnelse.maxLength = 25;
    cxgVarer->setColumns(
        {grid::Column(QStringLiteral("VARENR"), QStringLiteral("Varenr"), {}, true, 70), betegnelse,
         prisColumn(), kontoColumn(),
         grid::Column(QStringLiteral("MOMSTYPE_ID"), QStringLiteral("Moms"), {}, false, 60)});
    // The key is the catalogue's own ID, since VARE_ID is null for a product that has no economy
    // product yet.
    cxgVarer->setKeyField(QStringLiteral("ID"));
    // Several rows can be marked for "Valgte" in the export menu and for OpretAbTypePrVare();
    // editing still concerns the one focused row.
    cxgVarer->setMultiSelect(true);

    edVarenr = new QLineEdit(this);
    edVarenr->setObjectName(QStringLiteral("edVarenr"));
    // The number is drawn in Opret() and is not typed by the user.
    edVarenr->setReadOnly(true);
    edBetegnelse = new QLineEdit(this);
    edBetegnelse->setObjectName(QStringLiteral("edBetegnelse"));
    edBetegnelse->setMaxLength(25);
    edStkPris = new QLineEdit(this);
    edStkPris->setObjectName(QStringLiteral("edStkPris"));
    cbKonto = new QComboBox(this);
    cbKonto->setObjectName(QStringLiteral("cbKonto"));
    cbMoms = new QComboBox(this);
    cbMoms->setObjectName(QStringLiteral("cbMoms"));
    lblMoms = new QLabel(QStringLiteral("Moms"), this);
    cxgRabatter = new grid::GridView(this);
    cxgRabatter->setObjectName(QStringLiteral("cxgRabatter"));
    cxgRabatter->setSourceModel(rabatModel.get());
    cxgRabatter->setColumns(
        {grid::Column(QStringLiteral("NAVN"), QStringLiteral("Rabatter"), {}, true, 160)});
    cxgRabatter->setKeyField(QStringLiteral("ID"));
    cxgRabatter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbRabattype = new QComboBox(this);
    cbRabattype->setObjectName(QStringLiteral("cbRabattype"));
    btnTilfoejRabat = varekatalogButton(this, "btnTilfoejRabat", QString::fromUtf8("Tilføj"));
    btnSletRabat = varekatalogButton(this, "btnSletRabat", QStringLiteral("Fjern"));

    auto *detail = new QFormLayout;
    detail->addRow(QStringLiteral("Varenr."), edVarenr);
    detail->addRow(QStringLiteral("Betegnelse"), edBetegnelse);
    detail->addRow(QStringLiteral("Stk. pris"), edStkPris);
    detail->addRow(QStringLiteral("Konto"), cbKonto);
    detail->addRow(lblMoms, cbMoms);
    detail->addRow(QStringLiteral("Rabatter"), cxgRabatter);
    auto *rabatKnapper = new QHBoxLayout;
    rabatKnapper->addWidget(cbRabattype, 1);
    rabatKnapper->addWidget(btnTilfoejRabat);
    rabatKnapper->addWidget(btnSletRabat);
    detail->addRow(QString(), rabatKnapper);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(cxgVarer, 2);
    layout->addLayout(detail, 1);

    pmVarer = new QMenu(this);
    pmVarer->setObjectName(QStringLiteral("pmVarer"));
    pmVarer->addAction(NewAction(this, "actOpretAbTypePrVare",
                                 QStringLiteral("Opret AbType Pr. Vare"),
                                 [this] { OpretAbTypePrVare(); }));
    QMenu *eksporter = pmVarer->addMenu(QStringLiteral("Eksporter"));
    eksporter->setObjectName(QStringLiteral("pmEksporter"));
    actEksporterAlle = NewAction(this, "actEksporterAlle", QStringLiteral("Alle"),
                                 [this] { UvoExportGrid(false, *cxgVarer); });
    actEksporterValgte = NewAction(this, "actEksporterValgte", QStringLiteral("Valgte"),
                                   [this] { UvoExportGrid(true, *cxgVarer); });
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    cxgVarer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgVarer, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        updateExportActions();
        pmVarer->popup(cxgVarer->mapToGlobal(p));
    });
    connect(cxgVarer->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateExportActions(); });
    // A reset of the model can change both whether data is open and what is selected, so the
    // export actions are checked again.
    connect(vareModel.get(), &QAbstractItemModel::modelReset, this,
            [this] { updateExportActions(); });
    updateExportActions();

    // editRow remembers which row holds the pending edit. The row change handler below needs it,
    // because the data set's own record number has moved on by then.
    connect(dsVarer.get(), &db::DataSet::stateChanged, this, [this] {
        // New rows are appended; an edit is made on the current row.
        switch (dsVarer->state()) {
        case db::DataSet::State::Insert:
            editRow = dsVarer->recordCount() - 1;
            break;
        case db::DataSet::State::Edit:
            editRow = dsVarer->recNo();
            break;
        default:
            editRow = -1;
        }
    });
    // Saves the row being left. Example: row 2 is edited and row 5 clicked; the record number is
    // then 5 and editRow 2, so the grid goes back to 2, PostEdits() saves it and the grid goes on
    // to 5. The two jumps set loading, otherwise each would start this handler again.
    connect(cxgVarer, &grid::GridView::currentSourceRowChanged, this, [this] {
        if (loading)
            return;
        // The grid has moved the data set already: the pending edit is saved on its own row
        // before the focus goes on, else it would be lost (and the new row written instead).
        const int target = dsVarer->recNo();
        if (dsVarer->state() != db::DataSet::State::Browse && editRow >= 0 && editRow != target) {
            FlagScope guard(loading);
            cxgVarer->setCurrentSourceRow(editRow);
        }
        bool posted = false;
        shell::showErrorsOf([&] {
            PostEdits();
            posted = true;
        });
        // A refused save keeps the row in edit, and the focus with it.
        if (posted && target >= 0 && target < dsVarer->recordCount()) {
            FlagScope guard(loading);
            cxgVarer->setCurrentSourceRow(target);
        }
        showFocused();
    });
    // textEdited fires for typing only and not for setText(), so filling the panel in
    // showFocused() does not start an edit.
    connect(edBetegnelse, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([&] { SetValue(QStringLiteral("BETEGNELSE"), t); });
    });
    connect(edStkPris, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the user merely tabs through the field. Without the
        // isModified() test that would put an untouched row into edit.
        if (loading || !edStkPris->isModified())
            return;
        shell::showErrorsOf([this] { setPrisFromPanel(); });
    });
    connect(btnTilfoejRabat, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            // With no discount types loaded the index is -1 and the button does nothing.
            if (cbRabattype->currentIndex() >= 0)
                TilfoejRabat(cbRabattype->currentData().toInt());
        });
    });
    connect(btnSletRabat, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { SletRabat(); }); });
    // activated fires for a choice made by the user, not for setCurrentIndex(), so showing another
    // product does not write its account back.
    connect(cbKonto, &QComboBox::activated, this, [this] {
        shell::showErrorsOf(
            [this] { SetValue(QStringLiteral("KONTO_ID"), cbKonto->currentData()); });
    });
    connect(cbMoms, &QComboBox::activated, this, [this] {
        shell::showErrorsOf(
            [this] { SetValue(QStringLiteral("MOMSTYPE_ID"), cbMoms->currentData()); });
    });
}

TfrVarekatalog::~TfrVarekatalog() = default;

// Reads the typed price; a text that is no amount leaves the record as it was and puts the stored
// price back in the field.
void TfrVarekatalog::setPrisFromPanel()
{
    const QString text = edStkPris->text();
    const std::optional<db::Decimal> pris = UvoAmountFromText(text);
    if (!pris) {
        // The field shows the kept price before the message, so that leaving it again asks nothing.
        {
            FlagScope guard(loading);
            edStkPris->setText(
                dsVarer->recNo() >= 0
                    ? prisTekst(dsVarer->fieldByName(QStringLiteral("STKPRIS")).variant())
                    : QString());
            edStkPris->setModified(false);
        }
        Dialogs().showMessage(UvoAmountTextError(text), QString::fromUtf8("Ugyldigt beløb"),
                              dialogs::MessageKind::Warning);
        return;
    }
    SetValue(QStringLiteral("STKPRIS"), QVariant::fromValue(*pris));
    // Pressing Enter and then leaving the field gives two editingFinished signals; clearing the
    // mark makes the second one do nothing.
    edStkPris->setModified(false);
}

void TfrVarekatalog::updateExportActions()
{
    const bool open = dsVarer->active();
    actEksporterAlle->setEnabled(open);
    actEksporterValgte->setEnabled(open && !cxgVarer->selectedSourceRows().isEmpty());
}

// Sets the frame's own flag and tells the window, which enables "&Gem" and "&Annuller" in answer.
void TfrVarekatalog::markModified()
{
    modified = true;
    Q_EMIT Changed();
}

// Loads everything the tab shows and is run again by Annuller() after a rollback. The lookup data
// must be in place before showFocused(), because the panel finds account and VAT type by id in the
// combo boxes filled here.
void TfrVarekatalog::Open()
{
    FlagScope guard(loading);
    transaction.startIfNeeded();
    definition.ConnectDataSet(*dsVarer, kProduktSelect, transaction);
    const int regnskab = UvoRegnskabsId();
    // These two statements name REGNSKABS_ID. The discounts also need VARE_ID, which
    // openDiscounts() sets for the focused product, so dsRabatter is not opened yet.
    for (db::DataSet *ds : {dsKonti.get(), dsRabatter.get()})
        ds->setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
    dsKonti->open();
    dsMoms->open();
    dsRabattyper->open();
    dsVarer->open();
    // VAT codes by id, built before the account loop so that each account can get the text for its
    // "Moms" column. An account with an unknown VAT type gets an empty text.
    QHash<int, QString> momskoder;
    for (int r = 0; r < dsMoms->recordCount(); ++r)
        momskoder.insert(dsMoms->value(r, dsMoms->fieldIndex(QStringLiteral("ID"))).toInt(),
                         dsMoms->value(r, dsMoms->fieldIndex(QStringLiteral("KODE"))).toString());
    kontonumre.clear();
    konti.clear();
    const auto konto = [&](int Row, const char *Field) {
        return dsKonti->value(Row, dsKonti->fieldIndex(QString::fromLatin1(Field)));
    };
    for (int r = 0; r < dsKonti->recordCount(); ++r) {
        TVareKonto k;
        k.Id = konto(r, "ID").toInt();
        k.Kontonr = konto(r, "KONTONR").toString();
        k.Beskrivelse = konto(r, "BESKRIVELSE").toString();
        k.Kontotype = konto(r, "KONTOTYPE").toString();
        k.Moms = momskoder.value(konto(r, "MOMSTYPE_ID").toInt());
        // kontonumre serves the grid cells, which look up a number by id; konti serves the
        // pickers, which need the whole account in number order.
        kontonumre.insert(k.Id, k.Kontonr);
        konti << k;
    }
    fillKontoCombo(*cbKonto, konti, kPanelKontoFelter);
    cbRabattype->clear();
    for (int r = 0; r < dsRabattyper->recordCount(); ++r)
        cbRabattype->addItem(
            dsRabattyper->value(r, dsRabattyper->fieldIndex(QStringLiteral("NAVN"))).toString(),
            dsRabattyper->value(r, dsRabattyper->fieldIndex(QStringLiteral("ID"))));
    cbMoms->clear();
    // Entry 0 with id 0 means no VAT type, matching the empty first entry of the account picker.
    cbMoms->addItem(QString(), 0);
    for (int r = 0; r < dsMoms->recordCount(); ++r)
        cbMoms->addItem(dsMoms->value(r, dsMoms->fieldIndex(QStringLiteral("KODE"))).toString(),
                        dsMoms->value(r, dsMoms->fieldIndex(QStringLiteral("ID"))));
    // When VAT is switched off in the configuration only the panel's field is hidden; the
    // product's MOMSTYPE_ID is still read and passed on when saving.
    const bool visMoms = OkonomiSystem()->Config().VIS_MOMS;
    lblMoms->setVisible(visMoms);
    cbMoms->setVisible(visMoms);
    // The first row as the user sees it can differ from source row 0 once the grid sorts or
    // filters.
    const QList<int> order = cxgVarer->sourceRowsInViewOrder();
    if (!order.isEmpty())
        cxgVarer->setCurrentSourceRow(order.first());
    // Called directly, because the row change handler returns at once while loading is set.
    showFocused();
}

// The id of the economy product, not of the catalogue row. With no focused record it is 0, and
// TilfoejRabat() takes 0 as a sign that the economy product must be written first.
int TfrVarekatalog::focusedVareId() const
{
    return dsVarer->recNo() >= 0 ? dsVarer->fieldByName(QStringLiteral("VARE_ID")).asInteger() : 0;
}

// Copies the focused record into the panel and loads its discounts. loading is set meanwhile, and
// SetValue() returns early on it, so nothing shown here is written back.
void TfrVarekatalog::showFocused()
{
    FlagScope guard(loading);
    const int row = cxgVarer->currentSourceRow();
    // The data set follows the grid only in Browse. During an edit or insert the record pointer
    // must stay on the pending row, or the panel would show one product while another is being
    // changed.
    if (row >= 0 && row < dsVarer->recordCount() && dsVarer->recNo() != row &&
        dsVarer->state() == db::DataSet::State::Browse)
        dsVarer->setRecNo(row);
    const bool has = dsVarer->recNo() >= 0;
    edVarenr->setText(has ? dsVarer->fieldByName(QStringLiteral("VARENR")).asString() : QString());
    edBetegnelse->setText(has ? dsVarer->fieldByName(QStringLiteral("BETEGNELSE")).asString()
                              : QString());
    edStkPris->setText(has ? prisTekst(dsVarer->fieldByName(QStringLiteral("STKPRIS")).variant())
                           : QString());
    edStkPris->setModified(false);
    // An account id missing from the list shows the empty entry, as max() lifts the -1 from
    // findData() to 0. The record itself is not changed by that.
    cbKonto->setCurrentIndex(
        has ? std::max(0, cbKonto->findData(
                              dsVarer->fieldByName(QStringLiteral("KONTO_ID")).asInteger()))
            : 0);
    cbMoms->setCurrentIndex(
        has ? std::max(0, cbMoms->findData(
                              dsVarer->fieldByName(QStringLiteral("MOMSTYPE_ID")).asInteger()))
            : 0);
    openDiscounts();
}

// The parameter takes effect when the query is opened, hence the close before and the open after.
// REGNSKABS_ID stays as Open() set it.
void TfrVarekatalog::openDiscounts()
{
    dsRabatter->close();
    dsRabatter->setParam(QStringLiteral("VARE_ID"), focusedVareId());
    dsRabatter->open();
}

// The common way in for edits from panel and grid. The first change puts the record into edit,
// which also sets editRow; later ones add to the same edit. The values stay in the data set until
// PostEdits(). Without a focused record, or during a load, the call has no effect.
void TfrVarekatalog::SetValue(const QString &Field, const QVariant &Value)
{
    if (loading || !dsVarer->active() || dsVarer->recNo() < 0)
        return;
    if (dsVarer->state() == db::DataSet::State::Browse)
        dsVarer->edit();
    dsVarer->setFieldValue(Field, Value);
    markModified();
}

// Creates, updates or, with Deleted = 1, removes the economy product that belongs to the current
// record. The procedure finds its values in the record, so the record pointer must be on the right
// product when this is called.
void TfrVarekatalog::writeEconomyProduct(int Deleted)
{
    transaction.startIfNeeded();
    db::Query q(okoDb(), transaction,
                QStringLiteral("EXECUTE PROCEDURE SP_TUVOPA_VARE_IUD(:REGNSKABS_ID, "
                               ":SYSTEM_EKSTERN_ID, :SYSTEM_ID, :MOMSTYPE_ID, :KONTO_ID, "
                               ":DELETED)"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.setParam(QStringLiteral("SYSTEM_EKSTERN_ID"),
               dsVarer->fieldByName(QStringLiteral("ID")).asInteger());
    q.setParam(QStringLiteral("SYSTEM_ID"), definition.SystemId);
    q.setParam(QStringLiteral("MOMSTYPE_ID"),
               nullIfZero(dsVarer->fieldByName(QStringLiteral("MOMSTYPE_ID")).variant()));
    q.setParam(QStringLiteral("KONTO_ID"),
               nullIfZero(dsVarer->fieldByName(QStringLiteral("KONTO_ID")).variant()));
    q.setParam(QStringLiteral("DELETED"), Deleted);
    q.execQuery();
    // The procedure's first result is the economy product's id. It can be stored only while the
    // record is in edit or insert, so a caller that needs VARE_ID must call edit() first; in
    // Browse the id is dropped without an error.
    if (!q.eof() && Deleted == 0 && !q.field(0).isNull() &&
        dsVarer->state() != db::DataSet::State::Browse)
        dsVarer->setFieldValue(QStringLiteral("VARE_ID"), q.field(0).asInteger());
}

// Appends a product and leaves it in Insert with the focus on its name. It is saved when the focus
// leaves the row or on "&Gem".
void TfrVarekatalog::Opret()
{
    if (!dsVarer->active())
        return;
    // Saves the pending row first. If it has no account this throws, and no number is drawn and no
    // row added.
    PostEdits();
    // The number is drawn in a transaction of its own: a discarded product has used it up.
    QString varenr;
    OkonomiSystem()->Config().NextNumber(QStringLiteral("VARE"), 1, varenr, 0, true, nullptr);
    transaction.startIfNeeded();
    // RDB$DATABASE is Firebird's one-row system table, so the SELECT yields exactly one new id.
    // Generators stand outside transactions: a rollback does not give the id back.
    db::Query gen(okoDb(), transaction,
                  QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE")
                      .arg(definition.GeneratorOptions().GeneratorName));
    gen.execQuery();
    // Without this the jump to the new row would run the row change handler, whose PostEdits()
    // would refuse the product for its missing account.
    FlagScope guard(loading);
    dsVarer->append();
    dsVarer->setFieldValue(QStringLiteral("ID"), gen.field(0).asInteger());
    dsVarer->setFieldValue(QStringLiteral("VARENR"), varenr);
    // Account and VAT type start as null. The account must be chosen before PostEdits() accepts
    // the row.
    dsVarer->setFieldValue(QStringLiteral("KONTO_ID"), QVariant());
    dsVarer->setFieldValue(QStringLiteral("MOMSTYPE_ID"), QVariant());
    // Runs in Insert, so VARE_ID is filled before the product itself is posted, and
    // openDiscounts() below can already use it.
    writeEconomyProduct(0);
    markModified();
    cxgVarer->setCurrentSourceRow(dsVarer->recNo());
    // The panel is filled by hand here, as the row change handler, which calls showFocused(), is
    // held off by loading.
    edVarenr->setText(varenr);
    edBetegnelse->clear();
    edStkPris->clear();
    cbKonto->setCurrentIndex(0);
    cbMoms->setCurrentIndex(0);
    openDiscounts();
    edBetegnelse->setFocus();
}

// Does nothing when no edit is pending, so callers can run it before any step that needs saved
// data. "Saved" means posted within the shared transaction; the commit comes in Gem().
void TfrVarekatalog::PostEdits()
{
    if (!dsVarer->active() || dsVarer->state() == db::DataSet::State::Browse)
        return;
    const QVariant konto = dsVarer->fieldByName(QStringLiteral("KONTO_ID")).variant();
    // The check comes before post(), so a refused row stays in edit with its values and the user
    // can add the account.
    if (konto.isNull() || konto.toInt() == 0)
        fejl(QStringLiteral("Kontonr. er ikke udfyldt."));
    transaction.startIfNeeded();
    dsVarer->post();
    afterSave();
}

// Follow-up of each post: brings the economy product in line and offers to recalculate
// subscription types that use the product.
void TfrVarekatalog::afterSave()
{
    markModified();
    // A second edit is needed because post() has left Browse behind it, and writeEconomyProduct()
    // stores VARE_ID only in an open edit. The second post() then keeps the id in the record.
    dsVarer->edit();
    writeEconomyProduct(0);
    dsVarer->post();
    const int vareId = focusedVareId();
    // Only asks whether a live subscription type line uses the product, so one row is enough.
    // Without such a line the user is not asked.
    db::Query q(okoDb(), transaction,
                QStringLiteral(
                    "SELECT FIRST 1 ABL.ID FROM TUVOAB_ABTYPE_LINJE ABL INNER JOIN TUVOAB_ABTYPE "
                    "ABT ON ABT.ID = ABL.ABTYPE_ID WHERE ABL.DELETED = 0 AND ABL.VARE_ID = "
                    ":VARE_ID AND ABT.DELETED = 0 AND ABT.REGNSKABS_ID = :REGNSKABS_ID AND "
                    "ABL.REGNSKABS_ID = :REGNSKABS_ID"));
    q.setParam(QStringLiteral("VARE_ID"), vareId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    if (q.eof())
        return;
    // Answering no skips the recalculation only; the product stays saved.
    if (!Dialogs().askYesNo(OpdaterAbonnementstyperSpoergsmaal(), QStringLiteral("Bekræft")))
        return;
    // Recalculates the rates in the same transaction, so Annuller() takes it back together with
    // the price change.
    db::Query genberegn(
        okoDb(), transaction,
        QStringLiteral("EXECUTE PROCEDURE SP_UVO_GENBEREGN_RATER(:VARE_ID, :REGNSKABS_ID)"));
    genberegn.setParam(QStringLiteral("VARE_ID"), vareId);
    genberegn.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    genberegn.execQuery();
}

// Three cases: a new row is discarded without a question, a changed row first loses its unsaved
// edit, and a saved product is deleted only when it is not in use and the user agrees.
void TfrVarekatalog::Slet()
{
    if (!dsVarer->active() || dsVarer->isEmpty() || dsVarer->recNo() < 0)
        return;
    if (dsVarer->state() == db::DataSet::State::Insert) {
        // Never saved: only its economy product was written.
        writeEconomyProduct(1);
        dsVarer->cancel();
        showFocused();
        return;
    }
    // The edit is dropped before the questions, so it is gone even if the user then answers no.
    if (dsVarer->state() == db::DataSet::State::Edit)
        dsVarer->cancel();
    transaction.startIfNeeded();
    // Asks the database whether the product is in use. A 1 ends the deletion before the
    // confirmation is shown.
    db::Query brugt(okoDb(), transaction,
                    QStringLiteral("SELECT BLIVER_BRUGT FROM SP_UVO_BLIVER_VARE_BRUGT(:VARE_ID)"));
    brugt.setParam(QStringLiteral("VARE_ID"), focusedVareId());
    brugt.execQuery();
    if (!brugt.eof() && brugt.field(0).asInteger() == 1) {
        Dialogs().information(QStringLiteral("Varen kan ikke slettes da den bliver brugt"));
        return;
    }
    if (!Dialogs().askYesNo(
            SletVareSpoergsmaal(dsVarer->fieldByName(QStringLiteral("VARENR")).asString()),
            QStringLiteral("Bekræft sletning")))
        return;
    // The economy product goes first, as its key is read from the record that deleteRecord() takes
    // away.
    writeEconomyProduct(1);
    dsVarer->deleteRecord();
    markModified();
    showFocused();
}

// A discount points to the economy product by VARE_ID, so pending edits are saved and a missing
// economy product is made before the discount is added.
void TfrVarekatalog::TilfoejRabat(int RabattypeId)
{
    if (dsVarer->recNo() < 0)
        return;
    PostEdits();
    // PostEdits() fills VARE_ID only when an edit was pending. An untouched catalogue row that
    // never had an economy product still gives 0 and gets one here.
    if (focusedVareId() == 0) {
        dsVarer->edit();
        writeEconomyProduct(0);
        dsVarer->post();
    }
    transaction.startIfNeeded();
    dsRabatter->append();
    dsRabatter->setFieldValue(QStringLiteral("VARE_ID"), focusedVareId());
    dsRabatter->setFieldValue(QStringLiteral("RABATTYPE_ID"), RabattypeId);
    dsRabatter->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsRabatter->post();
    // Read again because the discount's name comes from a join on TUVO_RABATTYPE and is not known
    // to the row just inserted.
    openDiscounts();
    markModified();
}

void TfrVarekatalog::SletRabat()
{
    const int row = cxgRabatter->currentSourceRow();
    if (!dsRabatter->active() || row < 0 || row >= dsRabatter->recordCount())
        return;
    // The discount grid does not move the data set by itself in this frame, so the record is set
    // to the focused row before it is deleted.
    dsRabatter->setRecNo(row);
    transaction.startIfNeeded();
    dsRabatter->deleteRecord();
    markModified();
}

// Creates a subscription type for each selected product that has an economy product, named from a
// template the user enters.
void TfrVarekatalog::OpretAbTypePrVare()
{
    // Names and VARE_ID are read from the records below, so a pending edit has to be saved first;
    // a refused save ends the command here.
    PostEdits();
    const QList<int> rows = cxgVarer->selectedSourceRows();
    if (rows.isEmpty()) {
        Dialogs().information(QString::fromUtf8("Du skal først vælge en eller flere vare"));
        return;
    }
    TUvoConfig &config = OkonomiSystem()->Config();
    const std::optional<QString> skabelon = Dialogs().askText(
        QStringLiteral("Indtast abonnementstype navn"),
        QString::fromUtf8("Følgende koder kan anvendes:\n%N for at medtage varenr\n%T for at "
                          "medtage varetekst\nEks. %T (fra varenr %N)\n\nIndtast navn"),
        config.ABTYPE_DEFAULT_NAVN);
    if (!skabelon)
        return;
    // The template is kept as the next default before anything is created, so it is remembered
    // even if the creation fails.
    config.SetAbTypeDefaultNavn(*skabelon);
    const int focused = cxgVarer->currentSourceRow();
    transaction.startIfNeeded();
    db::Query q(okoDb(), transaction,
                QStringLiteral("EXECUTE PROCEDURE SP_UVOAB_OPRET_ABTYPE_FRA_VARE (:VAREIDS, "
                               ":ABTYPE_NAVN, :REGNSKABS_ID)"));
    // A failing call throws out of the loop through RollbackOnError(), so the message at the end
    // is reached only when the loop has run through.
    RollbackOnError(transaction, [&] {
        for (int row : rows) {
            const int vareId =
                dsVarer->value(row, dsVarer->fieldIndex(QStringLiteral("VARE_ID"))).toInt();
            // A row without an economy product has nothing the procedure could refer to and is
            // passed over.
            if (vareId <= 0)
                continue;
            // The procedure is run once per product with a single id, because each product gives a
            // name of its own. With the prompt's template "%T (fra varenr %N)", number 1001 and
            // text Frokost, the codes stand for a name like "Frokost (fra varenr 1001)". It is cut
            // to 50 characters.
            q.setParam(QStringLiteral("VAREIDS"), QString::number(vareId));
            q.setParam(
                QStringLiteral("ABTYPE_NAVN"),
                AbonnementstypeNavnFraVare(
                    *skabelon,
                    dsVarer->value(row, dsVarer->fieldIndex(QStringLiteral("VARENR"))).toString(),
                    dsVarer->value(row, dsVarer->fieldIndex(QStringLiteral("BETEGNELSE")))
                        .toString())
                    .left(50));
            q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
            q.execQuery();
        }
    });
    // Puts the focus back on the row that had it before the command.
    if (focused >= 0)
        cxgVarer->setCurrentSourceRow(focused);
    Dialogs().information(QStringLiteral("Abonnementstyperne er oprettet!"));
    markModified();
}

// ---------------------------------------------------------------------------------------------
// The window

TfrmVareKatalog::TfrmVareKatalog(QWidget *Owner, const TDataDefinitioner &Catalogues)
    : TBaseFormUvo(nullptr)
    , owner(Owner)
    , trWrite(NewOwnTransaction(OkonomiSystem()->Database()))
{
    setObjectName(QStringLiteral("frmVareKatalog"));
    setWindowTitle(QStringLiteral("Varekataloger"));
    // The window frees itself when closed. It has no Qt parent, so nothing else would delete it;
    // the owner is kept only to be brought to the front afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    trWrite->start();

    pcKataloger = new QTabWidget(this);
    pcKataloger->setObjectName(QStringLiteral("pcKataloger"));
    for (int i = 0; i < Catalogues.Count(); ++i) {
        const TDataDefinition &d = *GetDataDefinition(Catalogues, i);
        auto *frame = new TfrVarekatalog(pcKataloger, d, *trWrite);
        frames << frame;
        pcKataloger->addTab(frame, d.Caption);
        // Connected before Open() is called, so a change reported by a frame reaches the window
        // from the start. The setModified(false) at the end sets the first state of the buttons.
        connect(frame, &TfrVarekatalog::Changed, this, [this] { setModified(true); });
    }
    btnOpret = varekatalogButton(this, "btnOpret", QStringLiteral("&Opret"));
    btnSlet = varekatalogButton(this, "btnSlet", QStringLiteral("&Slet"));
    btnGem = varekatalogButton(this, "btnGem", QStringLiteral("&Gem"));
    btnAnnuller = varekatalogButton(this, "btnAnnuller", QStringLiteral("&Annuller"));
    btnLuk = varekatalogButton(this, "btnLuk", QStringLiteral("&Luk"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpret);
    buttons->addWidget(btnSlet);
    buttons->addStretch(1);
    buttons->addWidget(btnGem);
    buttons->addWidget(btnAnnuller);
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcKataloger, 1);
    layout->addLayout(buttons);

    connect(btnOpret, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            if (TfrVarekatalog *f = ActiveFrame())
                f->Opret();
        });
    });
    connect(btnSlet, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            if (TfrVarekatalog *f = ActiveFrame())
                f->Slet();
        });
    });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Gem(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Annuller(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QWidget::close);
    // "&Opret" and "&Slet" concern the tab in front, so they are checked again when another tab is
    // chosen.
    connect(pcKataloger, &QTabWidget::currentChanged, this, [this] { updateButtons(); });
    for (TfrVarekatalog *f : frames) {
        f->Open();
        connect(f, &TfrVarekatalog::Changed, this, [this] { updateButtons(); });
    }
    resize(860, 480);
    setModified(false);
}

// Both buttons need an open data set, and "&Slet" a product besides. Without a tab f is null, and
// the short-circuit on open keeps it from being used.
void TfrmVareKatalog::updateButtons()
{
    TfrVarekatalog *f = ActiveFrame();
    const bool open = f && f->Varer().active();
    btnOpret->setEnabled(open);
    btnSlet->setEnabled(open && !f->Varer().isEmpty());
}

// Deleting a frame takes it out of its parent widget, so Qt's own cleanup of children does not
// delete it a second time.
TfrmVareKatalog::~TfrmVareKatalog()
{
    // The frames' data sets listen to the window's transaction: they go before it.
    qDeleteAll(frames);
}

// Null when there are no catalogues, so callers test it.
TfrVarekatalog *TfrmVareKatalog::ActiveFrame() const
{
    return qobject_cast<TfrVarekatalog *>(pcKataloger->currentWidget());
}

void TfrmVareKatalog::setModified(bool Value)
{
    modified = Value;
    btnGem->setEnabled(Value);
    btnAnnuller->setEnabled(Value);
    updateButtons();
}

// Posts the pending rows of all tabs before the one commit. If a tab refuses its row, PostEdits()
// throws, nothing is committed and the window stays modified.
void TfrmVareKatalog::Gem()
{
    for (TfrVarekatalog *f : frames)
        f->PostEdits();
    trWrite->startIfNeeded();
    // The retaining commit keeps the transaction's context alive, so the open data sets can go on
    // being used.
    trWrite->commitRetaining();
    for (TfrVarekatalog *f : frames)
        f->ClearModified();
    // Comes last, since PostEdits() reports changes of its own that switch the modified state on.
    setModified(false);
}

// Pending edits are cancelled before the rollback, so none is left to be posted when the data sets
// are opened again. Reading everything again is needed because the records still hold values that
// were posted and then rolled back.
void TfrmVareKatalog::Annuller()
{
    for (TfrVarekatalog *f : frames)
        if (f->Varer().active() && f->Varer().state() != db::DataSet::State::Browse)
            f->Varer().cancel();
    if (trWrite->active())
        trWrite->rollbackRetaining();
    for (TfrVarekatalog *f : frames) {
        f->ClearModified();
        f->Open();
    }
    setModified(false);
}

// Insert, Delete and Escape end here and are not passed to the base class, even when they have no
// effect.
void TfrmVareKatalog::keyPressEvent(QKeyEvent *event)
{
    TfrVarekatalog *f = ActiveFrame();
    switch (event->key()) {
    case Qt::Key_Insert:
        if (f)
            shell::showErrorsOf([f] { f->Opret(); });
        return;
    case Qt::Key_Delete:
        // While the name or price field has the focus, Delete belongs to the text and must not
        // delete the product.
        if (f && !f->edBetegnelse->hasFocus() && !f->edStkPris->hasFocus())
            shell::showErrorsOf([f] { f->Slet(); });
        return;
    case Qt::Key_Escape:
        // Escape goes through closeEvent(), so unsaved changes are asked about here too.
        close();
        return;
    default:
        TBaseFormUvo::keyPressEvent(event);
    }
}

// Yes saves and no rolls back, in both cases for all tabs. The owner is brought to the front only
// if the base class lets the window close.
void TfrmVareKatalog::closeEvent(QCloseEvent *event)
{
    if (modified) {
        if (Dialogs().askYesNo(QString::fromUtf8("Der ændringer vil du gemme?"),
                               QStringLiteral("Bekræft"))) {
            // showErrorsOf() does not let the error out, so this flag tells whether Gem() got to
            // its end. If not, the window stays open with the edits in place, for instance when an
            // account is missing.
            bool saved = false;
            shell::showErrorsOf([&] {
                Gem();
                saved = true;
            });
            if (!saved) {
                event->ignore();
                return;
            }
        } else {
            Annuller();
        }
    }
    TBaseFormUvo::closeEvent(event);
    if (event->isAccepted())
        TBaseFormUvo::BringOwnerToFront(owner);
}

void ShowProductCatalogue(QWidget *Owner, const TDataDefinitioner &Catalogues)
{
    // One catalogue window at a time: if one is already open it is activated, and Catalogues is
    // not used.
    if (UvoActivateWindow(QStringLiteral("TfrmVareKatalog"), QStringLiteral("Varekataloger")))
        return;
    auto *w = new TfrmVareKatalog(Owner, Catalogues);
    w->show();
}

void ShowProductCatalogue(QWidget *Owner)
{
    ShowProductCatalogue(Owner, ProductCatalogues());
}

// ---------------------------------------------------------------------------------------------
// The picker

TfrmVaelgVareDlg::TfrmVaelgVareDlg(QWidget *Owner)
    : TfrmStdDlg(Owner)
    , dsVarer(std::make_unique<db::DataSet>(&okoDb(), &OkonomiSystem()->ReadTransaction()))
{
    // The picker only reads. As it uses the read transaction, changes in the catalogue window that
    // have not been saved with "&Gem" are not seen here.
    setObjectName(QStringLiteral("frmVaelgVareDlg"));
    setWindowTitle(QString::fromUtf8("Vælg vare"));
    model = std::make_unique<db::DataSetModel>(dsVarer.get());
    cxgVarer = new grid::GridView(pnlContent);
    cxgVarer->setObjectName(QStringLiteral("cxgVarer"));
    cxgVarer->setSourceModel(model.get());
    cxgVarer->setColumns(
        {grid::Column(QStringLiteral("VARENR"), QStringLiteral("Varenr"), {}, true, 70),
         grid::Column(QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse"), {}, true, 180),
         grid::Column(QStringLiteral("ENHED"), QStringLiteral("Enhed"), {}, true, 60),
         grid::Column(QStringLiteral("STKPRIS"), QStringLiteral("Stk.pris"),
                      QStringLiteral(",0.00"), true, 90)});
    // Unlike in the catalogue, each row here has an economy product through the inner join, so
    // VARE_ID can be the key.
    cxgVarer->setKeyField(QStringLiteral("VARE_ID"));
    cxgVarer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgVarer->setIncrementalSearch(true);
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgVarer);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row counts as OK and returns the row just focused by it.
    connect(cxgVarer, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(460, 400);
}

TfrmVaelgVareDlg::~TfrmVaelgVareDlg() = default;

// Lists all products of the books, or with a number only those that carry it. The parameter is set
// under the same condition that adds the WHERE clause, so the two must be changed together.
void TfrmVaelgVareDlg::Open(const QString &VareNr)
{
    dsVarer->close();
    dsVarer->setSelectSQL(kVaelgSelect.arg(
        VareNr.isEmpty() ? QString() : QStringLiteral("WHERE VS.VARENR = :VARENR ")));
    dsVarer->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    if (!VareNr.isEmpty())
        dsVarer->setParam(QStringLiteral("VARENR"), VareNr);
    OkonomiSystem()->ReadTransaction().startIfNeeded();
    dsVarer->open();
    // Focuses the first row in view order, so that OK without a click already has a product to
    // return.
    const QList<int> order = cxgVarer->sourceRowsInViewOrder();
    if (!order.isEmpty())
        cxgVarer->setCurrentSourceRow(order.first());
}

// Builds a new TVare from the focused row, or returns null when nothing is open or focused. The
// copy stays valid after the dialog and its data set are gone.
std::unique_ptr<TVare> TfrmVaelgVareDlg::Focused() const
{
    const int row = cxgVarer->currentSourceRow();
    if (!dsVarer->active() || row < 0 || row >= dsVarer->recordCount())
        return nullptr;
    auto field = [&](const char *name) {
        return dsVarer->value(row, dsVarer->fieldIndex(QString::fromLatin1(name)));
    };
    auto vare = std::make_unique<TVare>();
    vare->VARE_ID = field("VARE_ID").toInt();
    vare->MOMSTYPE_ID = field("MOMSTYPE_ID").toInt();
    vare->VARENR = field("VARENR").toString();
    vare->BETEGNELSE = field("BETEGNELSE").toString();
    vare->ENHED = field("ENHED").toString();
    // value() reads from a given row, but fieldByName() reads the current record. The record is
    // moved first so that the price comes from the same product as the other fields.
    dsVarer->setRecNo(row);
    vare->STKPRIS = dsVarer->fieldByName(QStringLiteral("STKPRIS")).asDecimal(2);
    return vare;
}

// Null means that the dialog was cancelled or that no row had the focus; callers must test for it.
std::unique_ptr<TVare> PickProduct(QWidget *Owner)
{
    TfrmVaelgVareDlg dlg(Owner);
    dlg.Open();
    if (shell::runModal(dlg) != QDialog::Accepted)
        return nullptr;
    return dlg.Focused();
}

// Uses the dialog's query without showing it. Null means no product has the number.
std::unique_ptr<TVare> FindProductByNumber(QWidget *Owner, const QString &VareNr)
{
    TfrmVaelgVareDlg dlg(Owner);
    dlg.Open(VareNr);
    if (dlg.Varer().isEmpty())
        return nullptr;
    // Takes source row 0, so if several products share the number the first by name wins,
    // following the ORDER BY of the query.
    dlg.cxgVarer->setCurrentSourceRow(0);
    return dlg.Focused();
}
