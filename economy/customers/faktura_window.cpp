/*
 * Lets a user view and edit one sales voucher, with its head kept in hoved and its lines in
 * TFakturaLinjeModel, inside a single database transaction. An opening function builds the window,
 * load fills head, lines and VAT types, and applyLayout shapes the grid by voucher kind and posted
 * state. Edits change memory first: cell edits go through the model's setter to SetCell, and
 * customer, term and date changes through their own methods, which then mark the voucher as
 * changed. postPending writes memory to the transaction without committing, and Save commits when
 * the window owns that transaction. The flag busy silences widget handlers while code fills the
 * widgets, and bogfoert blocks edits to a posted voucher.
 */
#include "economy/customers/faktura_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/bilags_historik.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/vaelg_dialoger.h"
#include "economy/core/vedhaeftede_dimension.h"
#include "economy/customers/varekatalog_window.h"
#include "economy/printouts/invoice_print.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// These names serve as column keys throughout: the model maps columns to them, SetCell picks the
// member by them, and applyLayout binds grid columns to them. They must stay upper case, since
// actKopierOvenforExecute compares them with an upper-cased field name.
const QString ksVare = QStringLiteral("VARE");
const QString ksVarenr = QStringLiteral("VARENR");
const QString ksTekst = QStringLiteral("TEKST");
const QString ksAntal = QStringLiteral("ANTAL");
const QString ksStkpris = QStringLiteral("STKPRIS");
const QString ksNetto = QStringLiteral("LINJE_NETTO");
const QString ksMomstype = QStringLiteral("MOMSTYPE_ID");
const QString ksMoms = QStringLiteral("MOMSBELOB");
const QString ksTotal = QStringLiteral("LINJE_TOTAL");
const QString ksOprindelse = QStringLiteral("OPRINDELSE");
const QString ksKonto = QStringLiteral("KONTO_ID");
const QString ksAmountFormat = QStringLiteral(",0.00;-,0.00");

// An empty optional becomes an invalid QVariant, which serves both as an empty cell in the model
// and as the parameter for a missing value in postPending.
QVariant optInt(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// Keeps a null column apart from a stored 0: null gives an empty optional, 0 gives an optional
// holding 0.
std::optional<int> intOf(const db::Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.asInteger());
}

// The text cell's editor: typing stops at the limit, and a paste that would pass it is refused
// whole by the validator instead of being cut as a maximum length would cut it.
class TTekstDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only a line edit gets the validator; another kind of editor is returned untouched. The
        // (?s) option lets the dot match line breaks, so they count towards the limit instead of
        // making the text invalid. The line edit is the validator's parent and deletes it.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("(?s)^.{0,%1}$").arg(FakturaTekstMaks)), line));
        return editor;
    }
};

TVindropOkonomiSystem &sys()
{
    return RequireOkonomiSystem();
}

} // namespace

// The live lines of the editor as the grid shows them; deleted lines are kept apart until saved.
class TFakturaLinjeModel : public QAbstractTableModel
{
public:
    QList<TFakturaEditorLinje> rows;
    // Lines in here carry Slettet and a positive Id. postPending writes them with DELETED = 1, and
    // Save empties the list after its commit.
    QList<TFakturaEditorLinje> deleted;

    // The order of this list is the column order. data, flags and setData turn a column number
    // into a name through it, so reordering is harmless there, while a new field also needs its
    // own branch in data.
    static const QStringList &fields()
    {
        static const QStringList f{ksVare,     ksVarenr, ksTekst, ksAntal,      ksStkpris, ksNetto,
                                   ksMomstype, ksMoms,   ksTotal, ksOprindelse, ksKonto};
        return f;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent would mean children of a cell. A flat table has none, so Qt's model
        // contract calls for 0 here.
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(fields().size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == grid::FieldNameRole)
            return fields().value(section);
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return fields().value(section) == ksVare ? QString() : fields().value(section);
        return {};
    }
    // Net and total are worked out from quantity, price and VAT on each call and are not stored,
    // so they follow an edit as soon as the row is repainted. The VAT amount is stored and is kept
    // current by recomputeLine; a missing one shows as 0.00.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const TFakturaEditorLinje &l = rows.at(index.row());
        const QString &f = fields().at(index.column());
        if (f == ksVare)
            return QVariant();
        if (f == ksVarenr)
            return l.Varenr;
        if (f == ksTekst)
            return l.Tekst;
        if (f == ksAntal)
            return l.Antal;
        if (f == ksStkpris)
            return QVariant::fromValue(l.Stkpris);
        if (f == ksNetto)
            return QVariant::fromValue(BilagsLinjeNetto(l.Antal, l.Stkpris));
        if (f == ksMomstype)
            return optInt(l.MomstypeId);
        if (f == ksMoms)
            return QVariant::fromValue(l.Momsbelob.value_or(db::Decimal(0, 2)));
        if (f == ksTotal)
            return QVariant::fromValue(BilagsLinjeTotal(l.Antal, l.Stkpris, l.Momsbelob));
        if (f == ksOprindelse)
            return BilagsLinjeOprindelse(l.AbonnementsId);
        if (f == ksKonto)
            return optInt(l.KontoId);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags fl = QAbstractTableModel::flags(index);
        // The editable flag comes from the layout. Columns outside these four stay closed even on
        // an open voucher, because they are derived or are set through a dialog.
        const QString &f = fields().value(index.column());
        if (editable && (f == ksTekst || f == ksAntal || f == ksStkpris || f == ksMomstype))
            fl |= Qt::ItemIsEditable;
        return fl;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The model stores nothing by itself. The window's setter validates the value, recomputes
        // the VAT and signals the change through changedRow, so no dataChanged is emitted here.
        // Without a setter the edit is refused.
        if (role != Qt::EditRole || !index.isValid() || !setter)
            return false;
        return setter(index.row(), fields().at(index.column()), value);
    }
    // Signals the whole row, because one edited cell also moves the net, VAT and total cells
    // beside it.
    void changedRow(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void reset(QList<TFakturaEditorLinje> lines)
    {
        // Clearing the deleted list here keeps lines removed from the previous voucher from being
        // written when the next one is posted.
        beginResetModel();
        rows = std::move(lines);
        deleted.clear();
        endResetModel();
    }
    void append(const TFakturaEditorLinje &l)
    {
        beginInsertRows({}, int(rows.size()), int(rows.size()));
        rows.append(l);
        endInsertRows();
    }
    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        TFakturaEditorLinje l = rows.takeAt(row);
        endRemoveRows();
        // AppendLine gives a new line its Id at once, so a line that was never saved also lands in
        // the deleted list and is written as deleted.
        if (l.Id > 0) {
            l.Slettet = true;
            deleted.append(l);
        }
    }

    bool editable = true;
    // Set by the window to SetCell; receives the row, the field name and the new value, and
    // returns whether the value was taken.
    std::function<bool(int, const QString &, const QVariant &)> setter;
};

// ---------------------------------------------------------------------------------------------

TfrmFaktura::TfrmFaktura(QWidget *Owner, db::Transaction *CallerTransaction)
    : TBaseFormUvo(Owner)
    , model(std::make_unique<TFakturaLinjeModel>())
{
    // Builds the widgets, actions and connections and readies the transaction, but reads no
    // voucher. The opening functions must call load before the window is shown, since the grid's
    // columns and the state of the commands are set there.
    setObjectName(QStringLiteral("frmFaktura"));
    setWindowFlag(Qt::Window);
    // Qt deletes the window once a close has been accepted, so a pointer returned by an opening
    // function must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Faktura"));
    TVindropOkonomiSystem &system = sys();
    // With a caller's transaction the window only borrows it: iKalder keeps Save and askToSave
    // from committing or rolling back, and the caller decides the outcome. Otherwise the window
    // creates its own and ends it itself. Either way the rest of the code works through active.
    if (CallerTransaction) {
        iKalder = true;
        active = CallerTransaction;
    } else {
        own = std::make_unique<db::Transaction>(&system.Database(), db::Transaction::writeParams);
        active = own.get();
    }
    active->startIfNeeded();
    settings.VisMoms = system.Config().VIS_MOMS;
    settings.KreditorVisAltidMoms = system.Config().KREDITOR_VIS_ALTID_MOMS;

    // Registering the action on the window itself makes its shortcut work even when it sits in no
    // menu or toolbar, as with the F8 copy command.
    const auto action = [this](const QString &Caption, const char *Name,
                               const QKeySequence &Key = {}) {
        auto *a = new QAction(Caption, this);
        a->setObjectName(QLatin1String(Name));
        if (!Key.isEmpty()) {
            a->setShortcut(Key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        return a;
    };
    actGem = action(QStringLiteral("Gem"), "actGem", QKeySequence(Qt::CTRL | Qt::Key_S));
    actLuk = action(QStringLiteral("Luk"), "actLuk");
    actUdskriv = action(QStringLiteral("Udskriv"), "actUdskriv");
    actOpretLinje =
        action(QStringLiteral("Opret linje"), "actOpretLinje", QKeySequence(Qt::Key_Insert));
    actSletLinje =
        action(QStringLiteral("Slet linje"), "actSletLinje", QKeySequence(Qt::Key_Delete));
    actVaelgKunde =
        action(QStringLiteral("Vælg kunde"), "actVaelgKunde", QKeySequence(Qt::CTRL | Qt::Key_K));
    actVaelgBetingelse = action(QStringLiteral("Vælg betalingsbetingelse..."), "actVaelgBetingelse",
                                QKeySequence(Qt::CTRL | Qt::Key_B));
    actVisDimensioner = action(QStringLiteral("Vis faktura dimensioner..."), "actVisDimensioner");
    actVisOprindelse = action(QStringLiteral("Vis kolonnen linjeoprindelse"), "actVisOprindelse");
    actVisOprindelse->setCheckable(true);
    actHistorik =
        action(QStringLiteral("&Historik"), "actHistorik", QKeySequence(Qt::CTRL | Qt::Key_I));
    actVaelgKonto =
        action(QStringLiteral("Vælg konto"), "actVaelgKonto", QKeySequence(Qt::CTRL | Qt::Key_H));
    actKontodetaljer = action(QStringLiteral("&Kontodetaljer"), "actKontodetaljer",
                              QKeySequence(Qt::CTRL | Qt::Key_E));
    actKontodetaljer->setVisible(false);
    actNyFaktura =
        action(QStringLiteral("Ny faktura"), "actNyFaktura", QKeySequence(Qt::CTRL | Qt::Key_N));
    actKopierOvenfor = action(QStringLiteral("Kopier ovenstående felt"), "actKopierOvenfor",
                              QKeySequence(Qt::Key_F8));

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mmFaktura"));
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addActions({actNyFaktura, actGem, actUdskriv, actLuk});
    QMenu *vis = menuBar->addMenu(QStringLiteral("Vis"));
    vis->setObjectName(QStringLiteral("miVis"));
    vis->addActions({actVisDimensioner, actVisOprindelse});
    QMenu *edit = menuBar->addMenu(QStringLiteral("&Edit"));
    edit->addActions({actOpretLinje, actSletLinje, actVaelgBetingelse});
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("&Funktioner"));
    funktioner->addActions({actHistorik, actVaelgKonto, actKontodetaljer, actVaelgKunde});
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbFaktura"));
    toolBar->addActions({actOpretLinje, actSletLinje, actUdskriv});

    gbKunde = new QGroupBox(QStringLiteral("Betaler"), this);
    gbKunde->setObjectName(QStringLiteral("gbKunde"));
    auto *kundeForm = new QFormLayout(gbKunde);
    // These fields only display the payer. loadCustomerFields fills them from hoved, and their
    // content changes by choosing another customer.
    const auto readOnly = [this](const char *Name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Name));
        e->setReadOnly(true);
        return e;
    };
    edKundenr = readOnly("edKundenr");
    edNavn = readOnly("edNavn");
    edAdresse1 = readOnly("edAdresse1");
    edAdresse2 = readOnly("edAdresse2");
    edPostnr = readOnly("edPostnr");
    kundeForm->addRow(QStringLiteral("Kundenr."), edKundenr);
    kundeForm->addRow(QStringLiteral("CPR/Navn"), edNavn);
    kundeForm->addRow(QStringLiteral("Adresse1"), edAdresse1);
    kundeForm->addRow(QStringLiteral("Adresse2"), edAdresse2);
    kundeForm->addRow(QStringLiteral("Postnr"), edPostnr);
    btnVaelgKunde = new QPushButton(QStringLiteral("Vælg kunde"), gbKunde);
    btnVaelgKunde->setObjectName(QStringLiteral("btnVaelgKunde"));
    kundeForm->addRow(QString(), btnVaelgKunde);

    auto *datoBox = new QWidget(this);
    auto *datoForm = new QFormLayout(datoBox);
    deFakturadato = new QDateEdit(this);
    deFakturadato->setObjectName(QStringLiteral("deFakturadato"));
    deFakturadato->setCalendarPopup(true);
    deForfaldsdato = new QDateEdit(this);
    deForfaldsdato->setObjectName(QStringLiteral("deForfaldsdato"));
    deForfaldsdato->setCalendarPopup(true);
    datoForm->addRow(QStringLiteral("Faktura dato:"), deFakturadato);
    datoForm->addRow(QStringLiteral("Forfalds dato:"), deForfaldsdato);
    lblBetingelse = new QLabel(this);
    lblBetingelse->setObjectName(QStringLiteral("lblBetingelse"));
    btnVaelgBetingelse = new QPushButton(QStringLiteral("Vælg... (ctrl+B)"), this);
    btnVaelgBetingelse->setObjectName(QStringLiteral("btnVaelgBetingelse"));
    auto *betRow = new QHBoxLayout;
    betRow->addWidget(lblBetingelse, 1);
    betRow->addWidget(btnVaelgBetingelse);
    datoForm->addRow(QStringLiteral("Betalingsbetingelse"), betRow);

    cxgLinjer = new grid::GridView(this);
    cxgLinjer->setObjectName(QStringLiteral("cxgLinjer"));
    // The grid borrows the model, which the window owns through a unique_ptr. The destructor
    // detaches it again.
    cxgLinjer->setSourceModel(model.get());
    cxgLinjer->setFooterVisible(true);

    btnGem = new QPushButton(QStringLiteral("Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    auto *knapper = new QHBoxLayout;
    knapper->addStretch(1);
    knapper->addWidget(btnGem);
    knapper->addWidget(btnLuk);

    auto *top = new QHBoxLayout;
    top->addWidget(gbKunde, 1);
    top->addWidget(datoBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(cxgLinjer, 1);
    layout->addLayout(knapper);
    resize(1100, 620);

    // Commands can throw, for instance when postPending meets an invalid line. Running them
    // through dialogs::showErrorsOf deals with that at the command, as exceptions must not pass
    // through Qt's event dispatch.
    const auto run = [this](QAction *Item, std::function<void()> Command) {
        connect(Item, &QAction::triggered, this, [Command] { dialogs::showErrorsOf(Command); });
    };
    // In a caller's transaction there is nothing to commit here; closeEvent writes the changes
    // instead.
    run(actGem, [this] {
        if (!iKalder)
            Save();
    });
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    run(actUdskriv, [this] { actUdskrivExecute(); });
    run(actOpretLinje, [this] { AppendLine(); });
    run(actSletLinje, [this] { DeleteFocusedLine(); });
    run(actVaelgKunde, [this] { actVaelgKundeExecute(); });
    run(actVaelgBetingelse, [this] { actVaelgBetingelseExecute(); });
    run(actVisDimensioner, [this] { ShowHeadDimensions(); });
    // Listens to toggled so that the column follows the check mark however it is set. applyLayout
    // reads the same check mark, so the choice survives a rebuild of the columns.
    connect(actVisOprindelse, &QAction::toggled, this,
            [this](bool On) { cxgLinjer->setFieldShown(ksOprindelse, On); });
    run(actHistorik, [this] {
        // Writes the unsaved edits to the transaction first, without committing, and the history
        // is then given that same transaction. On a posted voucher this call does nothing.
        postPending();
        TBilagsHistorik::ShowHistory(hoved.Id, this, active);
    });
    run(actVaelgKonto, [this] { actVaelgKontoExecute(); });
    run(actKontodetaljer, [this] { actKontodetaljerExecute(); });
    run(actNyFaktura, [this] { actNyFakturaExecute(); });
    run(actKopierOvenfor, [this] { actKopierOvenforExecute(); });
    // The buttons trigger the actions instead of calling the code directly, so a disabled action
    // also blocks its button and the error handling stays in one place.
    connect(btnGem, &QPushButton::clicked, actGem, &QAction::trigger);
    connect(btnLuk, &QPushButton::clicked, this, &QWidget::close);
    connect(btnVaelgKunde, &QPushButton::clicked, actVaelgKunde, &QAction::trigger);
    connect(btnVaelgBetingelse, &QPushButton::clicked, actVaelgBetingelse, &QAction::trigger);
    // QDateEdit emits dateChanged for setDate calls from code too. Without the busy test,
    // loadCustomerFields would land in SetInvoiceDate, which recomputes the due date and calls
    // loadCustomerFields again.
    connect(deFakturadato, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!busy)
            SetInvoiceDate(d);
    });
    connect(deForfaldsdato, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (busy)
            return;
        // A due date typed by hand is stored as it is, without recomputation. A later change of
        // customer, term or invoice date hands it to BilagsForfaldsdato as the current value.
        hoved.Forfaldsdato = d;
        setChanged(true);
    });

    model->setter = [this](int Row, const QString &Field, const QVariant &Value) {
        return SetCell(Row, Field, Value);
    };
    connect(cxgLinjer, &grid::GridView::ellipsisButtonClicked, this,
            [this](int Row, const QString &Field) {
                // Only the product button column opens the picker, and not on a posted voucher. A
                // null result from PickProduct leaves the line as it was.
                if (Field.compare(ksVare, Qt::CaseInsensitive) != 0 || bogfoert)
                    return;
                dialogs::showErrorsOf([this, Row] {
                    if (std::unique_ptr<TVare> v = PickProduct(this))
                        ApplyProduct(Row, v->VARE_ID, v->VARENR, v->BETEGNELSE, v->STKPRIS,
                                     v->MOMSTYPE_ID);
                });
            });
    // Checks a line when the user moves off it and brings the user back if it has an error. Moves
    // made while busy, or to the row already recorded, are ignored.
    connect(cxgLinjer, &grid::GridView::currentSourceRowChanged, this, [this](int Row) {
        if (busy || Row == lastRow)
            return;
        const int previous = lastRow;
        lastRow = Row;
        if (previous >= 0 && previous < model->rows.size() && !leaveLine(previous)) {
            lastRow = previous;
            QMetaObject::invokeMethod(
                this, [this, previous] { cxgLinjer->setCurrentSourceRow(previous); },
                Qt::QueuedConnection);
        }
    });
    cxgLinjer->setKeyHook([this](int Key, Qt::KeyboardModifiers Modifiers) {
        // Ctrl+D on a line opens its dimensions. Returning true marks the key as handled; other
        // keys, or no current line, return false.
        const int row = cxgLinjer->currentSourceRow();
        if (row < 0 || row >= model->rows.size())
            return false;
        if (Key != Qt::Key_D || !(Modifiers & Qt::ControlModifier))
            return false;
        ShowLineDimensions(row);
        return true;
    });
}

TfrmFaktura::~TfrmFaktura()
{
    // The window's members, the model among them, are destroyed before QWidget deletes its
    // children. The grid would otherwise still point at a destroyed model for that time.
    cxgLinjer->setSourceModel(nullptr);
    // Whatever has not been committed by now is discarded. Exceptions stop here because one
    // leaving a destructor would end the program. A caller's transaction is not touched.
    if (own && own->active()) {
        try {
            own->rollback();
        } catch (...) {
        }
    }
}

const QList<TFakturaEditorLinje> &TfrmFaktura::Linjer() const
{
    // Returns a reference to the live list, so its content shifts with later edits, and references
    // to single lines may not survive an insert or a removal.
    return model->rows;
}

TfrmFaktura *TfrmFaktura::present(TfrmFaktura *Window)
{
    // Shows the loaded window, or activates one already open for the same caption and drops the
    // new one. Callers must go on with the returned pointer, as the one they passed in may have
    // been deleted. The caption is set after the search, so the new window still has its plain
    // title while the search runs.
    const QString caption = BilagsEditorCaption(Window->art, Window->hoved.Id);
    if (QWidget *open =
            UvoActivateWindow(QString::fromLatin1(staticMetaObject.className()), caption)) {
        // Deleting directly skips closeEvent, so no question about saving appears. The destructor
        // then rolls back the window's own transaction, if it has one.
        delete Window;
        return static_cast<TfrmFaktura *>(open);
    }
    Window->setWindowTitle(caption);
    if (Window->parentWidget()) {
        // Centres the window over the owner's top-level window, frame included.
        const QRect owner = Window->parentWidget()->window()->frameGeometry();
        Window->move(owner.center() - Window->rect().center());
    }
    Window->show();
    return Window;
}

TfrmFaktura *TfrmFaktura::NewVoucher(QWidget *Owner, int Kind, TRefresh Refresh, int PartnerId)
{
    // The number is later cast straight to TBilagsArt, so the range has to be checked before that.
    if (Kind < 1 || Kind > 3)
        throw std::invalid_argument("NewVoucher: kind 1 to 3");
    // An open window with this caption is reused as it stands; kind, refresh callback and partner
    // are then not applied to it.
    if (QWidget *open = UvoActivateWindow(QString::fromLatin1(staticMetaObject.className()),
                                          QStringLiteral("Faktura")))
        return static_cast<TfrmFaktura *>(open);
    auto *w = new TfrmFaktura(Owner, nullptr);
    try {
        w->refresh = std::move(Refresh);
        // The order matters: load obtains the Id and inserts the head, and the history entry and
        // the customer both build on that voucher.
        w->load(-1, Kind);
        TBilagsHistorik::AddEntry(TBilagsHistorik::OprettetManuelt, w->hoved.Id, w->active);
        if (PartnerId > 0)
            w->ApplyCustomer(PartnerId);
    } catch (...) {
        // The window has not been shown, so no close will delete it. Deleting it here also rolls
        // back the head that load may already have inserted.
        delete w;
        throw;
    }
    return present(w);
}

TfrmFaktura *TfrmFaktura::NewPurchaseVoucher(QWidget *, int, TRefresh, int)
{
    throw std::runtime_error("Købsfakturaer kan endnu ikke oprettes her.");
}

TfrmFaktura *TfrmFaktura::openExisting(QWidget *Owner, db::Transaction *Transaction, int BilagsId,
                                       TRefresh Refresh)
{
    auto *w = new TfrmFaktura(Owner, Transaction);
    try {
        w->refresh = std::move(Refresh);
        // The kind is passed as 0 because load ignores it for an existing voucher and derives the
        // kind from the stored data.
        w->load(BilagsId, 0);
    } catch (...) {
        delete w;
        throw;
    }
    return present(w);
}

TfrmFaktura *TfrmFaktura::OpenVoucher(QWidget *Owner, int BilagsId, TRefresh Refresh)
{
    if (QWidget *open = UvoActivateWindow(QString::fromLatin1(staticMetaObject.className()),
                                          QStringLiteral("Faktura")))
        return static_cast<TfrmFaktura *>(open);
    return openExisting(Owner, nullptr, BilagsId, std::move(Refresh));
}

TfrmFaktura *TfrmFaktura::OpenVoucherInTransaction(QWidget *Owner, int BilagsId,
                                                   db::Transaction &Transaction, TRefresh Refresh)
{
    // The window keeps a pointer to this transaction, so the transaction must live at least as
    // long as the window. Edits are written to it when the window closes, and committing is left
    // to the caller.
    return openExisting(Owner, &Transaction, BilagsId, std::move(Refresh));
}

int TfrmFaktura::nextId(const char *Generator)
{
    // A generator steps outside transaction control, so a number drawn is not given back by a
    // rollback and gaps in the Ids are normal. The generator's name goes into the SQL text because
    // an identifier cannot be a parameter; callers pass fixed names. RDB$DATABASE holds exactly
    // one row, so GEN_ID runs once.
    db::Query q(
        sys().Database(), *active,
        QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(Generator)));
    q.execQuery();
    return q.field(0).asInteger();
}

void TfrmFaktura::load(int BilagsId, int Kind)
{
    // Fills the window with an existing voucher when BilagsId is positive, else with a new one of
    // the given kind. The kind must be known before the VAT types are filtered, and the filtered
    // types before applyLayout hands them to the grid. Busy stays set until the widgets are
    // filled.
    busy = true;
    TVindropOkonomiSystem &system = sys();
    const int regnskab = system.Config().RegnskabsId;
    system.ReadTransaction().startIfNeeded();

    momssatser.clear();
    momstyper.clear();
    {
        db::Query q(system.Database(), *active,
                    QStringLiteral("SELECT M.ID, M.KODE, M.MOMSSATS, M.BOGFOR_IKKE_MOMS FROM "
                                   "TUVOFI_MOMSTYPE M WHERE M.REGNSKABS_ID = :REGNSKABS_ID AND "
                                   "M.DELETED = 0 ORDER BY M.KODE"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        q.execQuery();
        for (; !q.eof(); q.next()) {
            const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
            // Rates are kept for every type read here, including those the filter later removes
            // from the list, so that recomputeLine finds the rate of a type it is not offering.
            momssatser.insert(id, q.fieldByName(QStringLiteral("MOMSSATS")).asDecimal(2));
            momstyper.append({id, q.fieldByName(QStringLiteral("KODE")).asString()});
            // the filter is applied once the kind is known
            momstyper.last().first =
                QVariantList{id, q.fieldByName(QStringLiteral("BOGFOR_IKKE_MOMS")).asInteger()};
        }
    }

    QList<TFakturaEditorLinje> lines;
    if (BilagsId > 0) {
        db::Query q(system.Database(), *active,
                    QStringLiteral("SELECT B.* FROM TUVOPA_BILAG B WHERE B.ID = :ID AND "
                                   "B.REGNSKABS_ID = :REGNSKABS_ID AND B.DELETED = 0"));
        q.setParam(QStringLiteral("ID"), BilagsId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        q.execQuery();
        // A voucher that is deleted or belongs to another REGNSKABS_ID gives no row and ends here,
        // before hoved is touched.
        if (q.eof())
            throw std::runtime_error(
                QStringLiteral("Bilaget (SysId %1) findes ikke.").arg(BilagsId).toStdString());
        const auto s = [&q](const char *f) { return q.fieldByName(QLatin1String(f)); };
        hoved = {};
        hoved.Id = BilagsId;
        hoved.Bilagstype = s("BILAGSTYPE").asString().trimmed();
        hoved.Delsystem = s("DELSYSTEM").asString().trimmed();
        hoved.PartnerId = intOf(s("PARTNER_ID"));
        hoved.Partnernr = s("PARTNERNR").asString();
        hoved.Fornavn = s("PARTNER_FORNAVN").asString();
        hoved.Efternavn = s("PARTNER_EFTERNAVN").asString();
        hoved.Adresse1 = s("PARTNER_ADRESSE1").asString();
        hoved.Adresse2 = s("PARTNER_ADRESSE2").asString();
        hoved.Postnr = intOf(s("PARTNER_POSTNR"));
        hoved.BetingelseId = intOf(s("BETALINGSBETINGELSES_ID"));
        hoved.Fakturadato = s("FAKTURADATO").asDate();
        hoved.Forfaldsdato = s("FORFALDSDATO").asDate();
        hoved.ForventetBogforingsdato = s("FORVENTET_BOGFORINGSDATO").asDate();
        hoved.Bogforingsdato = s("BOGFORINGSDATO").asDate();
        hoved.Nummer = s("NUMMER").asString();
        q.close();
        // A posting date is what makes a voucher posted. From here on bogfoert makes the editing
        // methods return without doing anything.
        bogfoert = hoved.Bogforingsdato.isValid();
        const bool salg = hoved.Delsystem != QLatin1String("K");
        if (!salg)
            throw std::runtime_error("Købsfakturaer kan endnu ikke åbnes her.");
        db::Query l(system.Database(), *active,
                    QStringLiteral("SELECT * FROM SP_UVOPA_BILAGSLINJE_S(0, :BILAGS_ID, "
                                   ":REGNSKABS_ID)"));
        l.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
        l.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        l.execQuery();
        // Adds the net amounts as whole units with two decimals, which avoids rounding. Lines of
        // 250.00 and -50.00 give 25000 - 5000 = 20000 units, and Decimal(20000, 2) is 200.00. The
        // sum is one of the inputs that decide the voucher's kind.
        qint64 netOere = 0;
        for (; !l.eof(); l.next()) {
            const auto f = [&l](const char *n) { return l.fieldByName(QLatin1String(n)); };
            TFakturaEditorLinje line;
            line.Id = f("ID").asInteger();
            line.VareId = intOf(f("VARE_ID"));
            line.Varenr = f("VARENR").asString();
            line.Tekst = f("TEKST").asString();
            // A missing quantity counts as 1 and a missing price as 0.00, whereas a missing VAT
            // amount stays empty and is written back as empty unless the line is recomputed.
            line.Antal = f("ANTAL").isNull() ? 1 : f("ANTAL").asInteger();
            line.Stkpris = f("STKPRIS").isNull() ? db::Decimal(0, 2) : f("STKPRIS").asDecimal(2);
            line.MomstypeId = intOf(f("MOMSTYPE_ID"));
            if (!f("MOMSBELOB").isNull())
                line.Momsbelob = f("MOMSBELOB").asDecimal(2);
            line.KontoId = intOf(f("KONTO_ID"));
            line.AbonnementsId = intOf(f("ABONNEMENTS_ID"));
            netOere += BilagsLinjeNetto(line.Antal, line.Stkpris).units;
            lines.append(line);
        }
        art = BilagsArtAfBilag(hoved.Bilagstype, hoved.Delsystem, db::Decimal(netOere, 2));
        model->reset(lines);
        loadCustomerFields();
    } else {
        bogfoert = false;
        art = static_cast<TBilagsArt>(Kind);
        model->reset({});
        newHead(Kind);
    }

    // VAT types offered by the kind's filter
    const TMomstypeFilter filter = FakturaMomstypeFilter(art, settings);
    QList<std::pair<QVariant, QString>> offered;
    for (const auto &m : std::as_const(momstyper)) {
        const QVariantList pair = m.first.toList();
        const bool ikkeMoms = pair.value(1).toInt() == 1;
        // A type a stored line carries stays shown, though no longer offered by the filter.
        const bool used = std::any_of(lines.cbegin(), lines.cend(), [&pair](const auto &l) {
            // Comparing an empty optional with a number gives false, so lines without a VAT type
            // keep no type in the list.
            return l.MomstypeId == pair.value(0).toInt();
        });
        // One filter value drops the types flagged 1, the other keeps just those. With another
        // filter value, or for a type already in use, the type is offered.
        if (!used && ((filter == TMomstypeFilter::UdenBogforIkkeMoms && ikkeMoms) ||
                      (filter == TMomstypeFilter::KunBogforIkkeMoms && !ikkeMoms)))
            continue;
        offered.append({pair.value(0), m.second});
    }
    momstyper = offered;

    // Gives a new voucher its first line. Since busy is still set, AppendLine skips its check of
    // the line being left, which could otherwise concern the voucher shown before.
    if (BilagsId <= 0)
        AppendLine();
    applyLayout();
    busy = false;
    // lastRow is set before the cursor moves, so the row handler sees no change and checks
    // nothing. The cell can be chosen only now, because applyLayout has just created the columns.
    lastRow = model->rows.isEmpty() ? -1 : 0;
    if (lastRow == 0)
        cxgLinjer->setCurrentCell(0, ksTekst);
    // A new voucher counts as changed from the start: its head is already inserted but not
    // committed, so closing has to ask about saving.
    setChanged(BilagsId <= 0);
}

void TfrmFaktura::newHead(int Kind)
{
    // Inserts the head at once instead of on saving. History entries and dimensions then have a
    // voucher Id to refer to, and postPending can manage with a plain UPDATE. If the user declines
    // to save, the rollback removes the row.
    hoved = {};
    hoved.Id = nextId("GEN_TUVOPA_BILAG_ID");
    // Kind 3 is stored as type O, kinds 1 and 2 both as F.
    hoved.Bilagstype = Kind == 3 ? QStringLiteral("O") : QStringLiteral("F");
    hoved.Delsystem = QStringLiteral("D");
    hoved.Fakturadato = QDate::currentDate();
    db::Query q(sys().Database(), *active,
                QStringLiteral("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, BILAGSTYPE, DELSYSTEM, "
                               "FAKTURADATO, DELETED) VALUES (:ID, :REGNSKABS_ID, :BILAGSTYPE, "
                               ":DELSYSTEM, :FAKTURADATO, 0)"));
    q.setParam(QStringLiteral("ID"), hoved.Id);
    q.setParam(QStringLiteral("REGNSKABS_ID"), sys().Config().RegnskabsId);
    q.setParam(QStringLiteral("BILAGSTYPE"), hoved.Bilagstype);
    q.setParam(QStringLiteral("DELSYSTEM"), hoved.Delsystem);
    q.setParam(QStringLiteral("FAKTURADATO"), hoved.Fakturadato);
    q.execQuery();
    loadCustomerFields();
}

void TfrmFaktura::loadCustomerFields()
{
    // Shows the whole head, dates and payment term included, not just the customer. The previous
    // value of busy is put back at the end rather than false, because load calls this while it is
    // busy itself and must stay so afterwards.
    const bool was = busy;
    busy = true;
    edKundenr->setText(hoved.Partnernr);
    QString cpr;
    if (hoved.PartnerId) {
        TVindropOkonomiSystem &system = sys();
        // The CPR is looked up for display each time and is not kept in hoved, so postPending does
        // not write it to the voucher.
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT P.CPR FROM SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) P "
                                   "WHERE P.PARTNER_ID = :PARTNER_ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("PARTNER_ID"), *hoved.PartnerId);
        q.execQuery();
        if (!q.eof())
            cpr = q.field(0).asString().trimmed();
    }
    // Trimming removes the stray blank that join leaves when one of the two names is empty.
    const QString navn = QStringList{hoved.Fornavn, hoved.Efternavn}.join(u' ').trimmed();
    edNavn->setText(cpr.isEmpty() ? navn : cpr + u' ' + navn);
    edAdresse1->setText(hoved.Adresse1);
    edAdresse2->setText(hoved.Adresse2);
    QString postnr;
    if (hoved.Postnr) {
        TVindropOkonomiSystem &system = sys();
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT P.POSTNR_BY FROM VUVOFS_POSTNR P WHERE P.POSTNR = "
                                   ":POSTNR"));
        q.setParam(QStringLiteral("POSTNR"), *hoved.Postnr);
        q.execQuery();
        // A postal code without a match is shown as the bare number.
        postnr = q.eof() ? QString::number(*hoved.Postnr) : q.field(0).asString();
    }
    edPostnr->setText(postnr);
    deFakturadato->setDate(hoved.Fakturadato.isValid() ? hoved.Fakturadato : QDate::currentDate());
    deForfaldsdato->setDate(hoved.Forfaldsdato.isValid() ? hoved.Forfaldsdato
                                                         : deForfaldsdato->minimumDate());
    std::optional<QString> kode;
    QString tekst;
    if (hoved.BetingelseId) {
        // Deleted terms are not excluded here, unlike in term, so an older voucher still shows the
        // text of its term even though no due date is computed from it any more.
        db::Query q(sys().Database(), *active,
                    QStringLiteral("SELECT T.KODE, T.TEKST FROM TUVOPA_BETALINGSBETING T WHERE "
                                   "T.ID = :ID"));
        q.setParam(QStringLiteral("ID"), *hoved.BetingelseId);
        q.execQuery();
        if (!q.eof()) {
            kode = q.field(0).asString();
            tekst = q.field(1).asString();
        }
    }
    lblBetingelse->setText(BetalingsBetingelseTekst(kode, tekst));
    busy = was;
}

std::optional<TBetalingsTermin> TfrmFaktura::term(std::optional<int> Id) const
{
    // No Id, an unknown Id and a deleted term all give an empty result, which recomputeDueDate
    // passes on as having no term.
    if (!Id)
        return std::nullopt;
    db::Query q(sys().Database(), *active,
                QStringLiteral("SELECT T.ANTALDAGE, T.LBMANED FROM TUVOPA_BETALINGSBETING T "
                               "WHERE T.ID = :ID AND T.DELETED = 0"));
    q.setParam(QStringLiteral("ID"), *Id);
    q.execQuery();
    if (q.eof())
        return std::nullopt;
    return TBetalingsTermin{q.field(0).asInteger(), q.field(1).asInteger() == 1};
}

void TfrmFaktura::recomputeDueDate()
{
    // A debtor's record brings no term of its own (bilag_rules).
    hoved.Forfaldsdato =
        BilagsForfaldsdato(std::nullopt, term(hoved.BetingelseId), hoved.Fakturadato,
                           hoved.Forfaldsdato, QDate::currentDate());
    // Shows the new due date while busy is set, so the date handler does not take it for one typed
    // by hand.
    loadCustomerFields();
}

void TfrmFaktura::applyLayout()
{
    // The rules for kind, posted state and settings live in FakturaLayout; this method carries
    // them over to the widgets and rebuilds the columns. It has to run again whenever art,
    // bogfoert or momstyper changes, as load makes sure.
    const TFakturaLayout l = FakturaLayout(art, bogfoert, settings);
    gbKunde->setTitle(l.GruppeTitel);
    lblBetingelse->setVisible(l.Betalingsbetingelse);
    btnVaelgBetingelse->setVisible(l.Betalingsbetingelse);
    deFakturadato->setReadOnly(!l.DatoerAabne);
    deFakturadato->setEnabled(l.DatoerAabne);
    deForfaldsdato->setReadOnly(!l.DatoerAabne);
    deForfaldsdato->setEnabled(l.DatoerAabne);
    actUdskriv->setVisible(l.Udskriv);
    // Editing is opened or closed in three places that must agree: this flag for the model,
    // editable on the columns, and the grid's edit triggers below.
    model->editable = l.RedigerLinjer;

    QList<grid::Column> cols;
    // This column has no value of its own; data returns nothing for it. It exists for the button
    // that opens the product picker.
    grid::Column vare(ksVare, QString(), QString(), l.VareKnap, 24);
    vare.ellipsisButton = true;
    vare.offered = false;
    cols << vare;
    cols << grid::Column(ksVarenr, QStringLiteral("Varenr."));
    grid::Column tekst(ksTekst, l.TekstKolonne, QString(), true, 200);
    tekst.editable = l.RedigerLinjer;
    // The grid calls this to obtain the delegate with the length check, and the parent it passes
    // in owns the result.
    tekst.editor = [](QObject *parent) { return new TTekstDelegate(parent); };
    cols << tekst;
    grid::Column antal(ksAntal, QStringLiteral("Antal"), QString(), l.AntalOgNetto);
    antal.editable = l.RedigerLinjer;
    cols << antal;
    grid::Column pris(ksStkpris, l.PrisKolonne, ksAmountFormat, true, 0, grid::Summary::Sum);
    pris.editable = l.RedigerLinjer;
    cols << pris;
    cols << grid::Column(ksNetto, QStringLiteral("Linje netto"), ksAmountFormat, l.AntalOgNetto);
    grid::Column momstype(ksMomstype, QStringLiteral("Momstype"), QString(), l.Moms);
    momstype.editable = l.RedigerLinjer;
    // The lookup works on a copy, so it does not depend on the window's member, but a later change
    // to momstyper shows only after the columns are rebuilt.
    const auto offered = momstyper;
    momstype.lookup = [offered] { return offered; };
    cols << momstype;
    cols << grid::Column(ksMoms, QStringLiteral("Moms"), ksAmountFormat, l.Moms, 0,
                         grid::Summary::Sum);
    cols << grid::Column(ksTotal, QStringLiteral("Linje total"), ksAmountFormat, l.LinjeTotal, 0,
                         grid::Summary::Sum);
    grid::Column oprindelse(ksOprindelse, QString(), QString(), actVisOprindelse->isChecked());
    cols << oprindelse;
    grid::Column konto(ksKonto, QString(), QString(), false);
    konto.offered = false;
    cols << konto;
    cxgLinjer->setColumns(cols);
    cxgLinjer->setEditTriggers(l.RedigerLinjer ? QAbstractItemView::AllEditTriggers
                                               : QAbstractItemView::NoEditTriggers);
    actVisDimensioner->setVisible(l.VisMenu);
    updateActions();
}

void TfrmFaktura::updateActions()
{
    // Derives which commands are available from the posted, changed, customer and transaction
    // state. Going through setChanged keeps the buttons in step with the changed flag, so the flag
    // should not be set directly.
    const TFakturaKommandoer k =
        FakturaKommandoer(bogfoert, changed, hoved.Id > 0, hoved.PartnerId.has_value(), iKalder);
    actGem->setVisible(k.GemVist);
    btnGem->setVisible(k.GemVist);
    actGem->setEnabled(k.Gem);
    btnGem->setEnabled(k.Gem);
    actOpretLinje->setEnabled(k.OpretLinje);
    actSletLinje->setEnabled(k.SletLinje);
    actVaelgKunde->setEnabled(k.VaelgKunde);
    btnVaelgKunde->setEnabled(k.VaelgKunde);
    actVaelgBetingelse->setEnabled(k.VaelgBetalingsbetingelse);
    btnVaelgBetingelse->setEnabled(k.VaelgBetalingsbetingelse);
}

void TfrmFaktura::setChanged(bool On)
{
    changed = On;
    updateActions();
}

void TfrmFaktura::ApplyCustomer(int PartnerId)
{
    // Copies the customer's number, name, address and term into the voucher head, so the voucher
    // holds its own copy. An Id of 0 or less, or one not found, leaves the head as it is.
    if (bogfoert || PartnerId <= 0)
        return;
    TVindropOkonomiSystem &system = sys();
    system.ReadTransaction().startIfNeeded();
    db::Query q(system.Database(), *active,
                QStringLiteral("SELECT S.PARTNERNR, S.FORNAVN, S.EFTERNAVN, S.ADRESSE1, "
                               "S.ADRESSE2, S.POSTNR, P.BETALINGSBETINGELSE_ID FROM "
                               "SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) S JOIN TUVOPA_PARTNER P ON "
                               "P.ID = S.PARTNER_ID WHERE S.PARTNER_ID = :PARTNER_ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.execQuery();
    if (q.eof())
        return;
    const auto s = [&q](const char *f) { return q.fieldByName(QLatin1String(f)); };
    hoved.PartnerId = PartnerId;
    hoved.Partnernr = s("PARTNERNR").asString();
    hoved.Fornavn = s("FORNAVN").asString();
    hoved.Efternavn = s("EFTERNAVN").asString();
    hoved.Adresse1 = s("ADRESSE1").asString();
    hoved.Adresse2 = s("ADRESSE2").asString();
    hoved.Postnr = intOf(s("POSTNR"));
    hoved.BetingelseId = intOf(s("BETALINGSBETINGELSE_ID"));
    // The configured default term steps in only when the customer has none and the setting is
    // above 0.
    if (!hoved.BetingelseId && system.Config().BETALINGSBETING_ID > 0)
        hoved.BetingelseId = system.Config().BETALINGSBETING_ID;
    q.close();
    gbKunde->setTitle(QStringLiteral("Kunde"));
    // Comes after the term has been settled, because the due date depends on it. It also refreshes
    // the displayed fields.
    recomputeDueDate();
    setChanged(true);
    deForfaldsdato->setFocus();
}

void TfrmFaktura::ApplyPaymentTerm(int TermId)
{
    if (bogfoert)
        return;
    // Zero or below means no term. The Ingen row of the selection list has Id -1 and so clears the
    // term here.
    hoved.BetingelseId = TermId > 0 ? std::optional<int>(TermId) : std::nullopt;
    recomputeDueDate();
    setChanged(true);
}

void TfrmFaktura::SetInvoiceDate(const QDate &Date)
{
    if (bogfoert)
        return;
    hoved.Fakturadato = Date;
    // The expected posting date follows the invoice date, overwriting its earlier value.
    hoved.ForventetBogforingsdato = Date;
    recomputeDueDate();
    setChanged(true);
}

void TfrmFaktura::AppendLine()
{
    if (bogfoert)
        return;
    // The grid may have no current row, for example while focus is elsewhere; the last row
    // recorded is then the one to check.
    int current = cxgLinjer->currentSourceRow();
    if (current < 0)
        current = lastRow;
    // An invalid line must be put right before another is added; leaveLine has already shown the
    // error when this returns.
    if (current >= 0 && current < model->rows.size() && !busy && !leaveLine(current))
        return;
    TFakturaEditorLinje l;
    // The Id is drawn before the line is written to the database, so that dimensions can refer to
    // the line straight away.
    l.Id = nextId("GEN_TUVOPA_BILAGSLINJE_ID");
    // Certain kinds start a line with a VAT type. Of the types flagged BOGFOR_IKKE_MOMS, the one
    // with the lowest Id is taken; without one the line starts with no type.
    if (FakturaBrugerDefaultMomstype(art, settings)) {
        db::Query q(sys().Database(), *active,
                    QStringLiteral("SELECT FIRST 1 M.ID FROM TUVOFI_MOMSTYPE M WHERE "
                                   "M.REGNSKABS_ID = :REGNSKABS_ID AND M.DELETED = 0 AND "
                                   "M.BOGFOR_IKKE_MOMS = 1 ORDER BY M.ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), sys().Config().RegnskabsId);
        try {
            q.execQuery();
        } catch (const std::exception &) {
            throw std::runtime_error("Sql fejl ved søgning på default momstype.");
        }
        if (!q.eof())
            l.MomstypeId = q.field(0).asInteger();
    }
    model->append(l);
    const int row = int(model->rows.size()) - 1;
    recomputeLine(row);
    // Recorded before the cursor moves, so the row handler does not check the previous line a
    // second time.
    lastRow = row;
    cxgLinjer->setCurrentCell(row, ksTekst);
    cxgLinjer->setFocus();
    setChanged(true);
}

void TfrmFaktura::DeleteFocusedLine()
{
    if (bogfoert)
        return;
    const int row = cxgLinjer->currentSourceRow();
    if (row < 0 || row >= model->rows.size())
        return;
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette linien?"),
                            QStringLiteral("Bekræft sletning")))
        return;
    // Removing a row moves the grid's cursor. Without busy the row handler would check the line at
    // the old index, which is now a different line.
    busy = true;
    model->remove(row);
    busy = false;
    // Brings the recorded row back in line with the grid, since the move during the removal was
    // ignored.
    lastRow = cxgLinjer->currentSourceRow();
    setChanged(true);
}

void TfrmFaktura::recomputeLine(int Row)
{
    // Must run after a change to quantity, price or VAT type, since the VAT amount is stored and
    // not derived on display. A line without a type, or with one that is not loaded, is computed
    // without a rate. Lines read by load keep their stored amount until they are edited.
    TFakturaEditorLinje &l = model->rows[Row];
    std::optional<db::Decimal> sats;
    if (l.MomstypeId && momssatser.contains(*l.MomstypeId))
        sats = momssatser.value(*l.MomstypeId);
    l.Momsbelob = BilagsLinjeMoms(l.Antal, l.Stkpris, sats);
    model->changedRow(Row);
}

bool TfrmFaktura::SetCell(int Row, const QString &Field, const QVariant &Value)
{
    // Takes one cell value from the grid. The line changes only if the value is accepted;
    // otherwise the user gets a warning and false goes back to the model, with the old value still
    // in place.
    if (bogfoert || Row < 0 || Row >= model->rows.size())
        return false;
    TFakturaEditorLinje &l = model->rows[Row];
    QString fejl;
    if (Field == ksTekst) {
        const QString t = Value.toString();
        fejl = FakturaTekstFejl(t);
        if (fejl.isEmpty())
            l.Tekst = t;
    } else if (Field == ksAntal) {
        // If the text does not parse, the result is empty, the quantity keeps its old value and
        // fejl carries the message.
        if (const auto a = FakturaAntalFraTekst(Value.toString(), &fejl))
            l.Antal = *a;
    } else if (Field == ksStkpris) {
        // The grid may hand over a finished decimal or typed text. A decimal is brought to two
        // places, so 12.5 is stored as 12.50.
        if (Value.metaType() == QMetaType::fromType<db::Decimal>())
            l.Stkpris = Value.value<db::Decimal>().rescaled(2);
        else if (const auto b = FakturaBeloebFraTekst(Value.toString(), &fejl))
            l.Stkpris = *b;
    } else if (Field == ksMomstype) {
        // An emptied cell means no VAT type. It has to be caught here because toInt would turn it
        // into type 0.
        l.MomstypeId = Value.isNull() || !Value.isValid() || Value.toString().isEmpty()
                           ? std::nullopt
                           : std::optional<int>(Value.toInt());
    } else {
        return false;
    }
    if (!fejl.isEmpty()) {
        Dialogs().warning(fejl);
        return false;
    }
    recomputeLine(Row);
    setChanged(true);
    return true;
}

QString TfrmFaktura::LineError(int Row) const
{
    // Returns the error text for a line, or an empty text when the line is in order. It changes
    // nothing and shows nothing; leaveLine and postPending decide what to do with the result.
    const TFakturaEditorLinje &l = model->rows.at(Row);
    bool findes = false;
    // The product is looked up only when the line has one and its price is not zero. In the other
    // cases findes stays false and FakturaLinjeFejl also receives the price and whether there is a
    // product.
    if (l.VareId && l.Stkpris.units != 0) {
        TVindropOkonomiSystem &system = sys();
        system.ReadTransaction().startIfNeeded();
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT V.ID FROM TUVOPA_VARE V WHERE V.ID = :VARE_ID AND "
                                   "V.REGNSKABS_ID = :REGNSKABS_ID AND V.DELETED = 0"));
        q.setParam(QStringLiteral("VARE_ID"), *l.VareId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        findes = !q.eof();
    }
    return FakturaLinjeFejl(art, l.Stkpris, l.VareId.has_value(), findes, l.KontoId.has_value());
}

bool TfrmFaktura::leaveLine(int Row)
{
    // Checks the line and shows its error, if there is one. True means the user may move on.
    const QString fejl = LineError(Row);
    if (fejl.isEmpty())
        return true;
    Dialogs().error(fejl);
    return false;
}

void TfrmFaktura::ApplyProduct(int Row, int VareId, const QString &Varenr, const QString &Tekst,
                               const db::Decimal &Stkpris, int MomstypeId)
{
    if (bogfoert || Row < 0 || Row >= model->rows.size())
        return;
    TFakturaEditorLinje &l = model->rows[Row];
    l.VareId = VareId;
    l.Varenr = Varenr;
    // A product text that is too long is cut to the limit here, whereas SetCell refuses one typed
    // by the user. Quantity and account of the line are kept.
    l.Tekst = Tekst.left(FakturaTekstMaks);
    l.Stkpris = Stkpris.rescaled(2);
    l.MomstypeId = MomstypeId > 0 ? std::optional<int>(MomstypeId) : std::nullopt;
    recomputeLine(Row);
    setChanged(true);
}

void TfrmFaktura::postPending()
{
    // Writes head and lines to the active transaction without committing, so that dimensions and
    // history can work on the same state, or a caller can commit later. It throws on an invalid
    // line and does nothing for a posted voucher.
    if (bogfoert)
        return;
    // Every line is checked before the first write, so an invalid one leaves the database
    // untouched. The cursor goes to the line at fault before the error is thrown.
    for (int row = 0; row < model->rows.size(); ++row) {
        const QString fejl = LineError(row);
        if (!fejl.isEmpty()) {
            cxgLinjer->setCurrentSourceRow(row);
            throw std::runtime_error(fejl.toStdString());
        }
    }
    TVindropOkonomiSystem &system = sys();
    const int regnskab = system.Config().RegnskabsId;
    // An UPDATE is enough, as newHead has already inserted the row of a new voucher.
    db::Query h(
        system.Database(), *active,
        QStringLiteral("UPDATE TUVOPA_BILAG SET PARTNER_ID = :PARTNER_ID, PARTNERNR = :PARTNERNR, "
                       "PARTNER_FORNAVN = :FORNAVN, PARTNER_EFTERNAVN = :EFTERNAVN, "
                       "PARTNER_ADRESSE1 = :ADRESSE1, PARTNER_ADRESSE2 = :ADRESSE2, "
                       "PARTNER_POSTNR = :POSTNR, BETALINGSBETINGELSES_ID = :BETINGELSE, "
                       "FAKTURADATO = :FAKTURADATO, FORFALDSDATO = :FORFALDSDATO, "
                       "FORVENTET_BOGFORINGSDATO = :FORVENTET WHERE ID = :ID AND "
                       "REGNSKABS_ID = :REGNSKABS_ID"));
    h.setParam(QStringLiteral("PARTNER_ID"), optInt(hoved.PartnerId));
    h.setParam(QStringLiteral("PARTNERNR"), hoved.Partnernr);
    h.setParam(QStringLiteral("FORNAVN"), hoved.Fornavn);
    h.setParam(QStringLiteral("EFTERNAVN"), hoved.Efternavn);
    h.setParam(QStringLiteral("ADRESSE1"), hoved.Adresse1);
    h.setParam(QStringLiteral("ADRESSE2"), hoved.Adresse2);
    h.setParam(QStringLiteral("POSTNR"), optInt(hoved.Postnr));
    h.setParam(QStringLiteral("BETINGELSE"), optInt(hoved.BetingelseId));
    // An unset date is passed as an empty value, so the substitute dates shown in the widgets do
    // not reach the database.
    h.setParam(QStringLiteral("FAKTURADATO"),
               hoved.Fakturadato.isValid() ? QVariant(hoved.Fakturadato) : QVariant());
    h.setParam(QStringLiteral("FORFALDSDATO"),
               hoved.Forfaldsdato.isValid() ? QVariant(hoved.Forfaldsdato) : QVariant());
    h.setParam(QStringLiteral("FORVENTET"), hoved.ForventetBogforingsdato.isValid()
                                                ? QVariant(hoved.ForventetBogforingsdato)
                                                : QVariant());
    h.setParam(QStringLiteral("ID"), hoved.Id);
    h.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
    h.execQuery();

    db::Query l(system.Database(), *active,
                QStringLiteral("EXECUTE PROCEDURE SP_UVOPA_BILAGSLINJE_IU(0, :ID, :BILAGS_ID, "
                               ":VARE_ID, :MOMSTYPE_ID, :VARENR, :TEKST, :ANTAL, :STKPRIS, "
                               ":MOMSBELOB, :DELETED, NULL, NULL, :REGNSKABS_ID, "
                               ":ABONNEMENTS_ID, :KONTO_ID)"));
    // One query is run again for each line. All parameters are set every time, so nothing remains
    // from the line before, in particular no optional value that this line lacks.
    const auto write = [&](const TFakturaEditorLinje &line) {
        l.setParam(QStringLiteral("ID"), line.Id);
        l.setParam(QStringLiteral("BILAGS_ID"), hoved.Id);
        l.setParam(QStringLiteral("VARE_ID"), optInt(line.VareId));
        l.setParam(QStringLiteral("MOMSTYPE_ID"), optInt(line.MomstypeId));
        l.setParam(QStringLiteral("VARENR"), line.Varenr);
        l.setParam(QStringLiteral("TEKST"), line.Tekst);
        l.setParam(QStringLiteral("ANTAL"), line.Antal);
        l.setParam(QStringLiteral("STKPRIS"), QVariant::fromValue(line.Stkpris));
        l.setParam(QStringLiteral("MOMSBELOB"),
                   line.Momsbelob ? QVariant::fromValue(*line.Momsbelob) : QVariant());
        l.setParam(QStringLiteral("DELETED"), line.Slettet ? 1 : 0);
        l.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        l.setParam(QStringLiteral("ABONNEMENTS_ID"), optInt(line.AbonnementsId));
        l.setParam(QStringLiteral("KONTO_ID"), optInt(line.KontoId));
        l.execQuery();
    };
    // Deleted lines go first, then the live ones, whether they were changed or not. The deleted
    // list is not emptied here, since the transaction may still be rolled back; writing it again
    // on a later call is expected.
    for (const TFakturaEditorLinje &line : std::as_const(model->deleted))
        write(line);
    for (const TFakturaEditorLinje &line : std::as_const(model->rows))
        write(line);
}

void TfrmFaktura::Save()
{
    if (iKalder || bogfoert)
        return;
    postPending();
    // The retaining commit keeps the transaction open, so active stays usable and editing can go
    // on. The deleted list is emptied only afterwards; if the commit throws, it is still there for
    // another try.
    own->commitRetaining();
    model->deleted.clear();
    setChanged(false);
    // The data is already committed, so a failing callback must not make the save look failed. It
    // is dropped instead and not called again.
    if (refresh) {
        try {
            refresh();
        } catch (...) {
            refresh = nullptr;
        }
    }
}

bool TfrmFaktura::askToSave()
{
    // True means the caller may go on, because nothing was pending, the save succeeded or the
    // changes were discarded. False comes back only when saving failed, and the window then stays
    // as it is.
    if (iKalder || !changed || bogfoert)
        return true;
    if (Dialogs().ask(QStringLiteral("Data er ændret.\nVil du gemme dine ændringer?"),
                      QStringLiteral("Bekræft"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Warning) == dialogs::Answer::Yes) {
        try {
            Save();
        } catch (const std::exception &e) {
            Dialogs().error(QString::fromUtf8(e.what()));
            return false;
        }
        return true;
    }
    // Discards everything since the last commit, including the inserted head of a new voucher and
    // rows already written by postPending, while keeping the transaction open.
    own->rollbackRetaining();
    setChanged(false);
    return true;
}

void TfrmFaktura::closeEvent(QCloseEvent *event)
{
    // In a caller's transaction there is no question: the changes are written and left for the
    // caller to commit. An invalid line, or an error while writing, keeps the window open so that
    // the edits are not lost.
    if (iKalder && !bogfoert && changed) {
        try {
            postPending();
        } catch (const std::exception &e) {
            Dialogs().error(QString::fromUtf8(e.what()));
            event->ignore();
            return;
        }
    } else if (!iKalder && !askToSave()) {
        event->ignore();
        return;
    }
    BringOwnerToFront(parent());
    event->accept();
}

void TfrmFaktura::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through close and so through closeEvent, with the same checks as the close
    // button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

void TfrmFaktura::ShowHeadDimensions()
{
    // The head and lines in memory are written first, so the dimension window, which shares the
    // transaction, works on the current voucher. An invalid line throws and stops the window from
    // opening.
    postPending();
    TfrmVisVedhaeftedeDimension::HandleShortcut(Qt::Key_D, Qt::ControlModifier, this,
                                                QStringLiteral("TUVOPA_BILAG"), hoved.Id, *active,
                                                QString());
}

void TfrmFaktura::ShowLineDimensions(int Row)
{
    if (Row < 0 || Row >= model->rows.size())
        return;
    // Passes a fixed Ctrl+D, so the dimension window opens as if that shortcut had been pressed
    // for this line's Id.
    TfrmVisVedhaeftedeDimension::HandleShortcut(Qt::Key_D, Qt::ControlModifier, this,
                                                QStringLiteral("TUVOPA_BILAGSLINJE"),
                                                model->rows.at(Row).Id, *active, QString());
}

void TfrmFaktura::actUdskrivExecute()
{
    // Only a posted voucher can be printed. Printing is given the same transaction the window
    // reads through.
    if (!bogfoert)
        return;
    PrintInvoices(this, QString::number(hoved.Id), active, false);
}

void TfrmFaktura::actVaelgKundeExecute()
{
    if (bogfoert)
        return;
    QString nr;
    const int id = TfrmVaelgKundeDlg::SelectCustomer(this, 0, 0, nr);
    // An Id of 0 or below means no customer was chosen, and the voucher is left alone.
    if (id > 0)
        ApplyCustomer(id);
}

void TfrmFaktura::actVaelgBetingelseExecute()
{
    if (bogfoert || FakturaErKoeb(art))
        return;
    TVindropOkonomiSystem &system = sys();
    db::DataSet ds(&system.Database(), active);
    // The first SELECT adds a row Ingen with Id -1, so the user can choose to have no term.
    // Sorting goes by SORTERING and then KODE: Ingen has 0 and the real terms 1, which keeps it on
    // top whatever the codes are.
    ds.setSelectSQL(QStringLiteral(
        "SELECT -1 AS ID, CAST('Ingen' AS VARCHAR(25)) AS KODE, CAST('' AS VARCHAR(1000)) AS "
        "TEKST, CAST(NULL AS INTEGER) AS ANTALDAGE, 0 AS SORTERING FROM RDB$DATABASE UNION ALL "
        "SELECT T.ID, T.KODE, T.TEKST, T.ANTALDAGE, 1 FROM TUVOPA_BETALINGSBETING T WHERE "
        "T.REGNSKABS_ID = :REGNSKABS_ID AND T.DELETED = 0 ORDER BY 5, 2"));
    ds.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    db::DataSetModel dsModel(&ds);
    grid::GridView view;
    view.setObjectName(QStringLiteral("cxgBetingelser"));
    view.setSourceModel(&dsModel);
    view.setColumns({grid::Column(QStringLiteral("KODE"), QStringLiteral("Kode")),
                     grid::Column(QStringLiteral("TEKST"), QStringLiteral("Tekst")),
                     grid::Column(QStringLiteral("ANTALDAGE"), QStringLiteral("Antal dage"))});
    view.setKeyField(QStringLiteral("ID"));
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.hide();
    TvndLookup lookup;
    lookup.GridView = &view;
    lookup.Caption = QStringLiteral("Vælg betalingsbetingelse");
    lookup.KeyField = QStringLiteral("ID");
    // Exactly one row must be selected; a cancelled dialog or another count leaves the term
    // unchanged.
    const bool ok = lookup.Execute(this) && lookup.GetSelectedCount() == 1;
    // The grid lets go of the local model before the term is applied and the local objects are
    // destroyed.
    view.setSourceModel(nullptr);
    if (ok)
        ApplyPaymentTerm(lookup.GetSelectedId());
}

void TfrmFaktura::actVaelgKontoExecute()
{
    if (bogfoert)
        return;
    const int row = cxgLinjer->currentSourceRow();
    if (row < 0 || row >= model->rows.size())
        return;
    const int id = TfrmVaelgKontonrDlg::SelectKontoId(this, 0);
    if (id <= 0)
        return;
    model->rows[row].KontoId = id;
    // The account does not enter into the VAT, so the row is only repainted and not recomputed.
    model->changedRow(row);
    setChanged(true);
    // Shows an error that still remains on the line right after the choice. The result is not
    // needed, as the cursor stays where it is.
    leaveLine(row);
}

void TfrmFaktura::actKontodetaljerExecute()
{
    const int row = cxgLinjer->currentSourceRow();
    // Without a current line or an account there is nothing to show. A posted voucher is allowed
    // here, since this only reads.
    if (row < 0 || row >= model->rows.size() || !model->rows.at(row).KontoId)
        return;
    db::Query q(sys().Database(), *active,
                QStringLiteral("SELECT K.KONTONR FROM TUVOFI_KONTO K WHERE K.ID = :ID"));
    q.setParam(QStringLiteral("ID"), *model->rows.at(row).KontoId);
    q.execQuery();
    if (!q.eof())
        TfrmKontoDetaljer::Open(this, q.field(0).asString(), active, QString());
}

void TfrmFaktura::actNyFakturaExecute()
{
    // The window is about to be reused for another voucher, so pending changes must be saved or
    // discarded first. If saving fails, the current voucher stays.
    if (!askToSave())
        return;
    // The new voucher takes the kind of the current one, read before load replaces it. Only kinds
    // up to 3 can be created this way.
    const int kind = static_cast<int>(art);
    if (kind > 3)
        return;
    load(-1, kind);
    setChanged(true);
    actVaelgKundeExecute();
}

void TfrmFaktura::actKopierOvenforExecute()
{
    if (bogfoert)
        return;
    const int row = cxgLinjer->currentSourceRow();
    // The first line has index 0 and nothing above it, so copying starts at row 1.
    if (row < 1 || row >= model->rows.size())
        return;
    const QString field = cxgLinjer->currentField().toUpper();
    TFakturaEditorLinje &l = model->rows[row];
    const TFakturaEditorLinje &above = model->rows.at(row - 1);
    if (field == ksTekst)
        l.Tekst = above.Tekst;
    else if (field == ksStkpris)
        l.Stkpris = above.Stkpris;
    else if (field == ksAntal)
        l.Antal = above.Antal;
    else if (field == ksKonto)
        l.KontoId = above.KontoId;
    else
        return;
    // Copying sets the line directly, past SetCell, so the VAT amount has to be renewed here after
    // a new price or quantity. For text and account this just repaints the row.
    recomputeLine(row);
    setChanged(true);
}
