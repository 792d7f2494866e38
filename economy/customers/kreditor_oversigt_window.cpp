/*
 * Shows the creditors of the current set of books in a list, with a panel beside it for creating
 * and editing them. List, posting and number drawing share the window's own transaction, so posted
 * changes show in the reopened list before they are committed. The panel is filled by loadDetails
 * or startNew, written by postRow and checked by validateNumber, after which openList reads the
 * rows again. Closing the panel commits a new creditor, while an edit waits for actGem or the
 * question in closeEvent. The loading flag mutes change handlers while code fills the fields, and
 * modified drives that question.
 */
#include "economy/customers/kreditor_oversigt_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/kreditor_rules.h"
#include "economy/customers/partner_modul.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kCaption = QStringLiteral("Kreditor oversigt");

// One row per live creditor, tied to its partner by SYSTEM_ID and SYSTEM_EKSTERN_ID. The partner's
// conditions stand in the ON clause so that a creditor without a live partner is still listed,
// with those columns null; in the WHERE clause they would drop it. SALDO counts only postings on
// the creditors' collective account and is null, not 0, when there are none.
const char *const listSql =
    "SELECT K.ID, K.NAVN, K.ADRESSE1, K.ADRESSE2, K.POSTNR, K.CVRNR, K.EANNR, K.KONTAKTPERSON, "
    "K.EMAIL, K.EKSTERN_KREDITORNR, K.REGNR AS KRED_REGNR, K.KONTONR AS KRED_KONTONR, "
    "K.KORTART, K.BETALER_ID AS FIKREDITORNR, K.BETAL_BETINGELSE, K.REGNSKABS_ID, "
    "P.PARTNERNR, P.ID AS PARTNER_ID, P.TLFNR, P.DELETED, P.SYSTEM_ID, P.KUNDETYPE, "
    "(SELECT SUM(PO.BELOB) FROM TUVOFI_POSTERING PO WHERE PO.PARTNER_ID = P.ID "
    "AND PO.DELETED = 0 AND PO.REGNSKABS_ID = :REGNSKABS_ID "
    "AND PO.KONTO_ID = :KREDITOR_SAMLEKONTO) AS SALDO "
    "FROM TUVOPA_KREDITOR_INT K "
    "LEFT JOIN TUVOPA_PARTNER P ON P.SYSTEM_ID = :SYSTEM_ID AND P.SYSTEM_EKSTERN_ID = K.ID "
    "AND P.DELETED = 0 AND P.REGNSKABS_ID = :REGNSKABS_ID "
    "WHERE K.DELETED = 0 AND K.REGNSKABS_ID = :REGNSKABS_ID";

db::Database &kreditorDb()
{
    return OkonomiSystem()->Database();
}

QLineEdit *edit(QWidget *Parent, const char *Name, int MaxLength)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    if (MaxLength > 0)
        e->setMaxLength(MaxLength);
    return e;
}

QAction *action(QObject *Parent, const char *Name, const QString &Text)
{
    auto *a = new QAction(Text, Parent);
    a->setObjectName(QString::fromLatin1(Name));
    return a;
}

// Blank fields go to the database as null instead of an empty string: "  " gives null and " 12 "
// gives "12".
QVariant textOrNull(const QLineEdit *Edit)
{
    const QString t = Edit->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

// The base form gets no parent; Owner is only remembered, to be brought to the front when the
// window closes. With its own transaction the window can commit and roll back without touching
// work done elsewhere.
TfrmUvoKreditorOversigt::TfrmUvoKreditorOversigt(QWidget *Owner)
    : TBaseFormUvo(nullptr)
    , owner(Owner)
    , trWrite(NewOwnTransaction(kreditorDb()))
    , dsList(std::make_unique<db::DataSet>(&kreditorDb(), nullptr))
{
    setObjectName(QStringLiteral("frmUvoKreditorOversigt"));
    setWindowTitle(kCaption);
    SetDesignFormStyle(TFormStyle::StayOnTop);

    actOpret = action(this, "actOpret", QStringLiteral("Opret kreditor"));
    actGem = action(this, "actGem", QStringLiteral("Gem"));
    actLuk = action(this, "actLuk", QStringLiteral("&Luk"));
    actVisDetaljer = action(this, "actVisDetaljer", QStringLiteral("Vis kreditor detaljer"));
    actSlet = action(this, "actSlet", QStringLiteral("Slet kreditor"));
    actLukDetaljer = action(this, "actLukDetaljer", QStringLiteral("&Luk og gem detaljer"));
    actVisKontokort = action(this, "actVisKontokort", QStringLiteral("Vis kreditorkontokort"));
    actUdskrivKontoudtog =
        action(this, "actUdskrivKontoudtog", QStringLiteral("Udskriv kontoudtog"));
    // The account card and the statement come with the purchase invoices and the printouts.
    actVisKontokort->setEnabled(false);
    actUdskrivKontoudtog->setEnabled(false);

    auto *menuBar = new QMenuBar(this);
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addAction(actOpret);
    filer->addAction(actGem);
    filer->addAction(actLuk);
    QMenu *rediger = menuBar->addMenu(QStringLiteral("&Rediger"));
    rediger->addAction(actVisDetaljer);
    rediger->addAction(actSlet);
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbKreditor"));
    toolBar->addAction(actOpret);
    toolBar->addAction(actVisDetaljer);
    toolBar->addAction(actLukDetaljer);

    lblOverskrift = new QLabel(this);
    lblOverskrift->setObjectName(QStringLiteral("lblOverskrift"));

    model = std::make_unique<db::DataSetModel>(dsList.get());
    cxgKreditorer = new grid::GridView(this);
    cxgKreditorer->setObjectName(QStringLiteral("cxgKreditorer"));
    cxgKreditorer->setSourceModel(model.get());
    // openList finds a row again by this field, so it must hold the partner's ID and not the
    // creditor's.
    cxgKreditorer->setKeyField(QStringLiteral("PARTNER_ID"));
    cxgKreditorer->setColumns({
        grid::Column(QStringLiteral("PARTNERNR"), QStringLiteral("Kreditornr."), {}, true, 80),
        grid::Column(QStringLiteral("TLFNR"), QStringLiteral("Tlfnr."), {}, true, 80),
        grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 160),
        grid::Column(QStringLiteral("ADRESSE1"), QStringLiteral("Adresse"), {}, true, 140),
        grid::Column(QStringLiteral("ADRESSE2"), QStringLiteral("Adresse2"), {}, true, 100),
        grid::Column(QStringLiteral("POSTNR"), QStringLiteral("Postnr"), {}, true, 50),
        grid::Column(QStringLiteral("KONTAKTPERSON"), QStringLiteral("Kontakt person"), {}, true,
                     100),
        grid::Column(QStringLiteral("EMAIL"), QStringLiteral("E-mail-adresse"), {}, true, 140),
        grid::Column(QStringLiteral("SALDO"), QStringLiteral("Saldo"), QStringLiteral(",0.00"),
                     true, 90),
        grid::Column(QStringLiteral("FIKREDITORNR"), QStringLiteral("FI Kreditornr."), {}, true,
                     90),
        grid::Column(QStringLiteral("CVRNR"), QStringLiteral("Cvrnr."), {}, false, 80),
        grid::Column(QStringLiteral("EANNR"), QStringLiteral("Eannr."), {}, false, 100),
        grid::Column(QStringLiteral("EKSTERN_KREDITORNR"), QStringLiteral("Ekstern kreditornr."),
                     {}, false, 100),
        grid::Column(QStringLiteral("KRED_REGNR"), QStringLiteral("Regnr."), {}, false, 50),
        grid::Column(QStringLiteral("KRED_KONTONR"), QStringLiteral("Kontonr."), {}, false, 90),
        grid::Column(QStringLiteral("KORTART"), QStringLiteral("Kortart"), {}, false, 50),
    });
    cxgKreditorer->setColumnChooser(true);
    pmKreditorer = new QMenu(this);
    pmKreditorer->setObjectName(QStringLiteral("pmKreditorer"));
    pmKreditorer->addAction(actOpret);
    pmKreditorer->addAction(actVisDetaljer);
    pmKreditorer->addAction(actVisKontokort);
    pmKreditorer->addSeparator();
    pmKreditorer->addAction(actSlet);
    pmKreditorer->addSeparator();
    pmKreditorer->addAction(actUdskrivKontoudtog);
    // With this policy Qt sends a signal instead of opening a menu itself. The point comes in the
    // widget's coordinates, while popup wants screen coordinates.
    cxgKreditorer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgKreditorer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { pmKreditorer->popup(cxgKreditorer->mapToGlobal(At)); });

    pnlDetaljer = new QWidget(this);
    pnlDetaljer->setObjectName(QStringLiteral("pnlDetaljer"));
    // A maximum length also cuts text that code puts in the field, so a limit must not be lower
    // than what the database column can hold.
    edPARTNERNR = edit(pnlDetaljer, "edPARTNERNR", 25);
    edTLFNR = edit(pnlDetaljer, "edTLFNR", 50);
    edNAVN = edit(pnlDetaljer, "edNAVN", 35);
    edADRESSE1 = edit(pnlDetaljer, "edADRESSE1", 50);
    edADRESSE2 = edit(pnlDetaljer, "edADRESSE2", 50);
    edPOSTNR = edit(pnlDetaljer, "edPOSTNR", 4);
    lblBynavn = new QLabel(pnlDetaljer);
    lblBynavn->setObjectName(QStringLiteral("lblBynavn"));
    edCVRNR = edit(pnlDetaljer, "edCVRNR", 10);
    edEANNR = edit(pnlDetaljer, "edEANNR", 13);
    edKONTAKTPERSON = edit(pnlDetaljer, "edKONTAKTPERSON", 50);
    edEMAIL = edit(pnlDetaljer, "edEMAIL", 255);
    edEKSTERN_KREDITORNR = edit(pnlDetaljer, "edEKSTERN_KREDITORNR", 25);
    edKRED_REGNR = edit(pnlDetaljer, "edKRED_REGNR", 4);
    edKRED_KONTONR = edit(pnlDetaljer, "edKRED_KONTONR", 10);
    cbKORTART = new QComboBox(pnlDetaljer);
    cbKORTART->setObjectName(QStringLiteral("cbKORTART"));
    // The empty entry must stay first: clearDetails and loadDetails use index 0 for no card type.
    cbKORTART->addItems({QString(), QStringLiteral("01"), QStringLiteral("04"),
                         QStringLiteral("15"), QStringLiteral("71"), QStringLiteral("73"),
                         QStringLiteral("75")});
    edFIKREDITORNR = edit(pnlDetaljer, "edFIKREDITORNR", 19);
    cbBETAL_BETINGELSE = new QComboBox(pnlDetaljer);
    cbBETAL_BETINGELSE->setObjectName(QStringLiteral("cbBETAL_BETINGELSE"));
    btnLukDetaljer = new QPushButton(QStringLiteral("&Luk detaljer"), pnlDetaljer);
    btnLukDetaljer->setObjectName(QStringLiteral("btnLukDetaljer"));
    btnOpretNy = new QPushButton(QStringLiteral("&Opret ny"), pnlDetaljer);
    btnOpretNy->setObjectName(QStringLiteral("btnOpretNy"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), pnlDetaljer);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kreditornr."), edPARTNERNR);
    form->addRow(QStringLiteral("Firmanavn"), edNAVN);
    form->addRow(QStringLiteral("Adresse"), edADRESSE1);
    form->addRow(QStringLiteral("Adresse2"), edADRESSE2);
    auto *post = new QHBoxLayout;
    post->addWidget(edPOSTNR);
    post->addWidget(lblBynavn, 1);
    form->addRow(QStringLiteral("Postnr"), post);
    form->addRow(QStringLiteral("Tlfnr."), edTLFNR);
    form->addRow(QStringLiteral("Cvrnr."), edCVRNR);
    form->addRow(QStringLiteral("Eannr."), edEANNR);
    form->addRow(QStringLiteral("Kontakt person"), edKONTAKTPERSON);
    form->addRow(QStringLiteral("E-mail-adresse"), edEMAIL);
    form->addRow(QStringLiteral("Ekstern kreditornr."), edEKSTERN_KREDITORNR);
    form->addRow(QStringLiteral("Betalingsbetingelse"), cbBETAL_BETINGELSE);
    form->addRow(QStringLiteral("Regnr."), edKRED_REGNR);
    form->addRow(QStringLiteral("Kontonr."), edKRED_KONTONR);
    form->addRow(QStringLiteral("Kortart"), cbKORTART);
    form->addRow(QStringLiteral("FI Kreditornr."), edFIKREDITORNR);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpretNy);
    buttons->addStretch(1);
    buttons->addWidget(btnLukDetaljer);
    buttons->addWidget(btnAnnuller);
    auto *detail = new QVBoxLayout(pnlDetaljer);
    detail->addLayout(form);
    detail->addLayout(buttons);

    auto *body = new QHBoxLayout;
    body->addWidget(cxgKreditorer, 1);
    body->addWidget(pnlDetaljer);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(lblOverskrift);
    layout->addLayout(body, 1);

    // An exception must not escape into Qt's event loop, so each method runs inside showErrorsOf.
    // The inner lambda copies this and the method pointer, and therefore works after the
    // constructor has returned.
    const auto guarded = [this](void (TfrmUvoKreditorOversigt::*Method)()) {
        return [this, Method] { shell::showErrorsOf([this, Method] { (this->*Method)(); }); };
    };
    connect(actOpret, &QAction::triggered, this,
            guarded(&TfrmUvoKreditorOversigt::actOpretExecute));
    connect(actVisDetaljer, &QAction::triggered, this,
            guarded(&TfrmUvoKreditorOversigt::actVisDetaljerExecute));
    connect(actLukDetaljer, &QAction::triggered, this,
            guarded(&TfrmUvoKreditorOversigt::actLukDetaljerExecute));
    connect(btnLukDetaljer, &QPushButton::clicked, this,
            guarded(&TfrmUvoKreditorOversigt::actLukDetaljerExecute));
    connect(btnOpretNy, &QPushButton::clicked, this,
            guarded(&TfrmUvoKreditorOversigt::actOpretNyExecute));
    connect(btnAnnuller, &QPushButton::clicked, this,
            guarded(&TfrmUvoKreditorOversigt::actAnnullerExecute));
    connect(actGem, &QAction::triggered, this, guarded(&TfrmUvoKreditorOversigt::actGemExecute));
    connect(actSlet, &QAction::triggered, this, guarded(&TfrmUvoKreditorOversigt::actSletExecute));
    // Goes through close so that closeEvent gets to post, ask and possibly refuse.
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    connect(cxgKreditorer, &grid::GridView::currentSourceRowChanged, this,
            [this] { updateActions(); });

    // textEdited comes only from the user's typing, not from setText, so filling the panel does
    // not count as a change.
    for (QLineEdit *e : {edTLFNR, edNAVN, edADRESSE1, edADRESSE2, edPOSTNR, edCVRNR, edEANNR,
                         edKONTAKTPERSON, edEMAIL, edEKSTERN_KREDITORNR})
        connect(e, &QLineEdit::textEdited, this, [this] { markModified(); });
    // textChanged, unlike textEdited, also comes from setText, so the town follows when the panel
    // is loaded or cleared.
    connect(edPOSTNR, &QLineEdit::textChanged, this, [this] { showBynavn(); });
    // The content of these fields decides which payment fields are open, hence the extra step at
    // each keystroke.
    for (QLineEdit *e : {edKRED_REGNR, edKRED_KONTONR, edFIKREDITORNR})
        connect(e, &QLineEdit::textEdited, this, [this] {
            markModified();
            updateFieldStates();
        });
    // The padding waits until the field is left, so it does not disturb typing. setText sends no
    // textEdited, so the field states have to be worked out again by hand.
    connect(edKRED_REGNR, &QLineEdit::editingFinished, this, [this] {
        edKRED_REGNR->setText(PadKreditorRegnr(edKRED_REGNR->text()));
        updateFieldStates();
    });
    connect(edKRED_KONTONR, &QLineEdit::editingFinished, this, [this] {
        edKRED_KONTONR->setText(PadKreditorKontonr(edKRED_KONTONR->text()));
        updateFieldStates();
    });
    // The padded length depends on the card type, which is why the combo box handler below repeats
    // this.
    connect(edFIKREDITORNR, &QLineEdit::editingFinished, this, [this] {
        edFIKREDITORNR->setText(PadFiKreditornr(edFIKREDITORNR->text(), cbKORTART->currentText()));
    });
    connect(cbKORTART, &QComboBox::currentIndexChanged, this, [this] {
        // A combo box sends this signal for changes made by code too. Without the test, loading a
        // creditor would mark it as changed.
        if (loading)
            return;
        markModified();
        // A number typed before the card type gets the card type's length now.
        edFIKREDITORNR->setText(PadFiKreditornr(edFIKREDITORNR->text(), cbKORTART->currentText()));
        updateFieldStates();
    });
    connect(cbBETAL_BETINGELSE, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading)
            markModified();
    });
    // Remembers that the user typed a number, so that merely passing through the field costs no
    // database check.
    connect(edPARTNERNR, &QLineEdit::textEdited, this, [this] {
        numberEdited = true;
        markModified();
    });
    connect(edPARTNERNR, &QLineEdit::editingFinished, this, [this] {
        if (!numberEdited || mode == Liste)
            return;
        // Cleared before the check, because its message takes the focus and Qt may then send
        // editingFinished a second time for the same text.
        numberEdited = false;
        shell::showErrorsOf([this] { validateNumber(); });
    });

    // Must come after the widgets, actions and connections above, since it fills and switches
    // them.
    Initialize();
    resize(1000, 560);
}

TfrmUvoKreditorOversigt::~TfrmUvoKreditorOversigt()
{
    // The list listens to the window's transaction: it goes first.
    model.reset();
    // The model was built on a plain pointer to this list, so the list may only go once the model
    // has gone.
    dsList.reset();
}

void TfrmUvoKreditorOversigt::Initialize()
{
    modified = false;
    trWrite->start();
    dsList->setTransaction(trWrite.get());
    // Reading and writing in one transaction lets openList show rows that are posted but not yet
    // committed.
    dsList->setUpdateTransaction(trWrite.get());
    dsList->setSelectSQL(QString::fromLatin1(listSql));
    autoNumber = OkonomiSystem()->Config().KREDITOR_BRUG_AUTOGEN_AF_KREDNR;
    // With automatic numbering the user cannot type a number; startNew draws it.
    edPARTNERNR->setEnabled(!autoNumber);
    openList();
    openLookups();
    setMode(Liste);
}

// Reads the list again and puts the cursor on PartnerId, or on the partner it stood on when none
// is given.
void TfrmUvoKreditorOversigt::openList(const QVariant &PartnerId)
{
    const TUvoConfig &c = OkonomiSystem()->Config();
    const int row = cxgKreditorer->currentSourceRow();
    // Fetched before close, because the row's values are gone afterwards.
    const QVariant keep = PartnerId.isValid() ? PartnerId
                          : row >= 0
                              ? dsList->value(row, dsList->fieldIndex(QStringLiteral("PARTNER_ID")))
                              : QVariant();
    dsList->close();
    // Set once by name for all three places where the statement uses it.
    dsList->setParam(QStringLiteral("REGNSKABS_ID"), c.RegnskabsId);
    dsList->setParam(QStringLiteral("KREDITOR_SAMLEKONTO"), c.SAMLEKREDITOR_KONTO_ID);
    // Partners of other kinds can have the same external ID; this value keeps them out of the
    // join.
    dsList->setParam(QStringLiteral("SYSTEM_ID"), QStringLiteral("KREDITOR"));
    trWrite->startIfNeeded();
    dsList->open();
    cxgKreditorer->sortByField(QStringLiteral("PARTNERNR"));
    // locateId does the moving and is tried only with a usable key. If the partner is no longer
    // listed, for example after a deletion, the first row as sorted on screen becomes current; an
    // empty list gets none.
    if (!keep.isValid() || keep.isNull() || !cxgKreditorer->locateId(keep)) {
        const QList<int> rows = cxgKreditorer->sourceRowsInViewOrder();
        if (!rows.isEmpty())
            cxgKreditorer->setCurrentSourceRow(rows.first());
    }
    updateActions();
}

void TfrmUvoKreditorOversigt::openLookups()
{
    // The old value is put back at the end instead of false, so a call made while something else
    // is loading does not switch the handlers on too early.
    const bool wasLoading = loading;
    loading = true;
    cbBETAL_BETINGELSE->clear();
    // This entry's -1 is what postRow sends when no condition is chosen, and loadDetails
    // translates a null from the database into the same -1.
    cbBETAL_BETINGELSE->addItem(QStringLiteral("Ingen"), -1);
    db::Query q(
        kreditorDb(), *trWrite,
        QStringLiteral("SELECT B.ID, B.TEKST FROM TUVOPA_BETALINGSBETING B WHERE "
                       "B.DELETED = 0 AND B.REGNSKABS_ID = :REGNSKABS_ID ORDER BY B.TEKST"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), OkonomiSystem()->Config().RegnskabsId);
    for (q.execQuery(); !q.eof(); q.next())
        cbBETAL_BETINGELSE->addItem(q.field(1).asString(), q.field(0).asInteger());
    loading = wasLoading;
}

void TfrmUvoKreditorOversigt::showBynavn()
{
    bool ok = false;
    // Runs at each change of the field. Blank or non-numeric text asks nothing and clears the
    // label, and so does a number without a town.
    const int postnr = edPOSTNR->text().trimmed().toInt(&ok);
    QString by;
    if (ok) {
        // Errors are caught here because the call comes straight from a signal; the town then
        // stays empty.
        shell::showErrorsOf([&] {
            db::Query q(kreditorDb(), *trWrite,
                        QStringLiteral("SELECT PN.BYNAVN FROM TPOSTBY PN WHERE PN.POSTNR = :P"));
            q.setParam(QStringLiteral("P"), postnr);
            q.execQuery();
            if (!q.eof())
                by = q.field(0).asString();
        });
    }
    lblBynavn->setText(by);
}

void TfrmUvoKreditorOversigt::setMode(TMode Mode)
{
    mode = Mode;
    const bool detaljer = Mode != Liste;
    pnlDetaljer->setVisible(detaljer);
    // The list is locked while the panel is open, so the current row cannot move away from the
    // creditor being edited.
    cxgKreditorer->setEnabled(!detaljer);
    btnOpretNy->setVisible(Mode == Opret);
    btnLukDetaljer->setVisible(detaljer);
    actLukDetaljer->setVisible(detaljer);
    lblOverskrift->setText(Mode == Opret      ? QStringLiteral("Opret kreditor")
                           : Mode == Detaljer ? QStringLiteral("Redigere/vis kreditor")
                                              : QString());
    if (!detaljer)
        cxgKreditorer->setFocus();
    updateActions();
}

void TfrmUvoKreditorOversigt::updateActions()
{
    const bool liste = mode == Liste;
    // A current row counts only in list mode, so neither viewing nor deleting can start while the
    // panel is open.
    const bool row = liste && cxgKreditorer->currentSourceRow() >= 0;
    actVisDetaljer->setVisible(liste);
    actVisDetaljer->setEnabled(row);
    actOpret->setEnabled(liste);
    actSlet->setEnabled(row);
}

void TfrmUvoKreditorOversigt::markModified()
{
    if (!loading)
        modified = true;
}

void TfrmUvoKreditorOversigt::updateFieldStates()
{
    // Which of the four payment fields may be filled beside each other is decided in
    // KreditorFelterAktive. Code that changes one of them with setText has to call this method
    // itself.
    const KreditorFeltTilstand t =
        KreditorFelterAktive(edKRED_REGNR->text(), edKRED_KONTONR->text(), cbKORTART->currentText(),
                             edFIKREDITORNR->text());
    edKRED_REGNR->setEnabled(t.Regnr);
    edKRED_KONTONR->setEnabled(t.Kontonr);
    cbKORTART->setEnabled(t.Kortart);
    edFIKREDITORNR->setEnabled(t.FiKreditornr);
}

void TfrmUvoKreditorOversigt::clearDetails()
{
    // Resetting the combo boxes sends their change signals; the flag keeps the handlers from
    // marking the form as changed.
    loading = true;
    // Finds the edits through their parent, so a new field on the panel is cleared without being
    // named here.
    for (QLineEdit *e : pnlDetaljer->findChildren<QLineEdit *>())
        e->clear();
    cbKORTART->setCurrentIndex(0);
    cbBETAL_BETINGELSE->setCurrentIndex(0);
    loading = false;
    updateFieldStates();
}

// Fills the panel from the list's current row, not from a fresh query, so the list has to be up to
// date when this is called.
void TfrmUvoKreditorOversigt::loadDetails()
{
    const int row = cxgKreditorer->currentSourceRow();
    if (row < 0)
        return;
    const auto text = [&](const char *Field) {
        return dsList->value(row, dsList->fieldIndex(QLatin1String(Field))).toString();
    };
    loading = true;
    currentId = text("ID").toInt();
    // Null turns into an empty string and then 0, which postRow takes as a creditor whose partner
    // is not known yet.
    currentPartnerId = text("PARTNER_ID").toInt();
    edPARTNERNR->setText(text("PARTNERNR"));
    edTLFNR->setText(text("TLFNR"));
    edNAVN->setText(text("NAVN"));
    edADRESSE1->setText(text("ADRESSE1"));
    edADRESSE2->setText(text("ADRESSE2"));
    edPOSTNR->setText(text("POSTNR"));
    edCVRNR->setText(text("CVRNR"));
    edEANNR->setText(text("EANNR"));
    edKONTAKTPERSON->setText(text("KONTAKTPERSON"));
    edEMAIL->setText(text("EMAIL"));
    edEKSTERN_KREDITORNR->setText(text("EKSTERN_KREDITORNR"));
    edKRED_REGNR->setText(text("KRED_REGNR"));
    edKRED_KONTONR->setText(text("KRED_KONTONR"));
    const int kort = cbKORTART->findText(text("KORTART"));
    // findText gives -1 for a card type outside the fixed choices; the empty entry is shown
    // instead of no entry.
    cbKORTART->setCurrentIndex(kort < 0 ? 0 : kort);
    edFIKREDITORNR->setText(text("FIKREDITORNR"));
    const QString betingelse = text("BETAL_BETINGELSE");
    // Null is looked up as -1 and finds "Ingen", "7" finds the entry with ID 7, and a condition
    // that is no longer offered falls back on the first entry.
    const int b = cbBETAL_BETINGELSE->findData(betingelse.isEmpty() ? -1 : betingelse.toInt());
    cbBETAL_BETINGELSE->setCurrentIndex(b < 0 ? 0 : b);
    loading = false;
    numberEdited = false;
    updateFieldStates();
}

// Draws numbers from the KREDITOR series until one is free among all live partners of the set of
// books, not only the creditors. If 1005 is drawn and already held by a partner, the loop draws
// again.
QString TfrmUvoKreditorOversigt::drawNumber()
{
    // A number typed by hand earlier may stand in the series' way: it is passed.
    for (;;) {
        QString nr;
        OkonomiSystem()->Config().NextNumber(QStringLiteral("KREDITOR"), 1, nr, 0, false,
                                             trWrite.get());
        // RDB$DATABASE holds exactly one row, so the statement gives one row when the number is
        // taken and none when it is free.
        db::Query q(kreditorDb(), *trWrite,
                    QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM "
                                   "TUVOPA_PARTNER P WHERE P.PARTNERNR = :PARTNERNR AND "
                                   "P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0)"));
        q.setParam(QStringLiteral("PARTNERNR"), nr);
        q.setParam(QStringLiteral("REGNSKABS_ID"), OkonomiSystem()->Config().RegnskabsId);
        q.execQuery();
        if (q.eof())
            return nr;
    }
}

void TfrmUvoKreditorOversigt::startNew()
{
    trWrite->startIfNeeded();
    clearDetails();
    // The ID is drawn before anything is saved, because numberInUse and postRow both identify the
    // creditor by it. A generator is not rolled back, so a cancelled creditor leaves a gap in the
    // IDs.
    db::Query gen(kreditorDb(), *trWrite,
                  QStringLiteral("SELECT NEXT VALUE FOR GEN_TUVOPA_KREDITOR_INT_ID FROM "
                                 "RDB$DATABASE"));
    gen.execQuery();
    currentId = gen.field(0).asInteger();
    currentPartnerId = 0;
    isNew = true;
    setMode(Opret);
    // Set directly, so a new creditor counts as a change even before anything is typed.
    modified = true;
    if (autoNumber) {
        loading = true;
        edPARTNERNR->setText(drawNumber());
        loading = false;
    }
}

void TfrmUvoKreditorOversigt::actOpretExecute()
{
    startNew();
    (autoNumber ? edNAVN : edPARTNERNR)->setFocus();
}

void TfrmUvoKreditorOversigt::actVisDetaljerExecute()
{
    if (cxgKreditorer->currentSourceRow() < 0)
        return;
    loadDetails();
    isNew = false;
    setMode(Detaljer);
    (edPARTNERNR->isEnabled() ? edPARTNERNR : edNAVN)->setFocus();
}

// Looks among creditors only and leaves out the one in the panel, so that keeping its own number
// is no clash. Debtors' numbers are caught when postRow writes.
bool TfrmUvoKreditorOversigt::numberInUse(const QString &Nr)
{
    try {
        db::Query q(kreditorDb(), *trWrite,
                    QStringLiteral("SELECT ID FROM TUVOPA_PARTNER P WHERE P.SYSTEM_ID = "
                                   "'KREDITOR' AND P.SYSTEM_EKSTERN_ID <> :ASYSTEM_EKSTERN_ID "
                                   "AND P.PARTNERNR = :PARTNERNR AND P.REGNSKABS_ID = "
                                   ":AREGNSKABS_ID AND P.DELETED = 0"));
        q.setParam(QStringLiteral("ASYSTEM_EKSTERN_ID"), currentId);
        q.setParam(QStringLiteral("PARTNERNR"), Nr.trimmed());
        q.setParam(QStringLiteral("AREGNSKABS_ID"), OkonomiSystem()->Config().RegnskabsId);
        q.execQuery();
        return !q.eof();
    } catch (const EDBException &e) {
        throw std::runtime_error(
            (QStringLiteral("Fejl i tjek af kreditornr \n\n") + e.Message).toStdString());
    }
}

bool TfrmUvoKreditorOversigt::validateNumber()
{
    const QString nr = edPARTNERNR->text();
    // A blank number is not looked up; ValiderKreditornr then judges the text alone. An empty
    // answer from it means the number may be used.
    const QString fejl = ValiderKreditornr(nr, !nr.trimmed().isEmpty() && numberInUse(nr));
    if (fejl.isEmpty())
        return true;
    Dialogs().information(fejl);
    edPARTNERNR->setFocus();
    return false;
}

// Writes the panel to the database without committing. True means the caller may go on, also in
// list mode, where there is nothing to write. False means the user has been told and the cursor
// stands in the field to correct; other database errors are raised.
bool TfrmUvoKreditorOversigt::postRow()
{
    if (mode == Liste)
        return true;
    const QString laengde =
        FiKreditornrLaengdeFejl(cbKORTART->currentText(), edFIKREDITORNR->text());
    // Tested before the transaction is used, so a number of the wrong length writes nothing.
    if (!laengde.isEmpty()) {
        Dialogs().error(laengde);
        edFIKREDITORNR->setFocus();
        return false;
    }
    trWrite->startIfNeeded();
    // The same procedure call serves new and existing creditors; the difference lies in
    // PARTNER_ID, which is null until the partner is known.
    db::Query q(kreditorDb(), *trWrite,
                QStringLiteral("EXECUTE PROCEDURE SP_UVO_KREDITOR_OVERSIGT_IU(:REGNSKABS_ID, "
                               ":PARTNER_ID, :PARTNERNR, :DELETED, :TLFNR, :ID, :NAVN, "
                               ":ADRESSE1, :ADRESSE2, :POSTNR, :CVRNR, :EANNR, :KONTAKTPERSON, "
                               ":EMAIL, :EKSTERN_KREDITORNR, :KRED_REGNR, :KRED_KONTONR, "
                               ":KORTART, :FIKREDITORNR, :BETAL_BETINGELSE)"));
    bool postnrOk = false;
    const int postnr = edPOSTNR->text().trimmed().toInt(&postnrOk);
    q.setParam(QStringLiteral("REGNSKABS_ID"), OkonomiSystem()->Config().RegnskabsId);
    q.setParam(QStringLiteral("PARTNER_ID"),
               currentPartnerId > 0 ? QVariant(currentPartnerId) : QVariant());
    q.setParam(QStringLiteral("PARTNERNR"), textOrNull(edPARTNERNR));
    q.setParam(QStringLiteral("DELETED"), 0);
    q.setParam(QStringLiteral("TLFNR"), textOrNull(edTLFNR));
    q.setParam(QStringLiteral("ID"), currentId);
    q.setParam(QStringLiteral("NAVN"), textOrNull(edNAVN));
    q.setParam(QStringLiteral("ADRESSE1"), textOrNull(edADRESSE1));
    q.setParam(QStringLiteral("ADRESSE2"), textOrNull(edADRESSE2));
    // Sent as a number: "2100" goes as 2100, blank or non-numeric text as null.
    q.setParam(QStringLiteral("POSTNR"), postnrOk ? QVariant(postnr) : QVariant());
    q.setParam(QStringLiteral("CVRNR"), textOrNull(edCVRNR));
    q.setParam(QStringLiteral("EANNR"), textOrNull(edEANNR));
    q.setParam(QStringLiteral("KONTAKTPERSON"), textOrNull(edKONTAKTPERSON));
    q.setParam(QStringLiteral("EMAIL"), textOrNull(edEMAIL));
    q.setParam(QStringLiteral("EKSTERN_KREDITORNR"), textOrNull(edEKSTERN_KREDITORNR));
    q.setParam(QStringLiteral("KRED_REGNR"), textOrNull(edKRED_REGNR));
    q.setParam(QStringLiteral("KRED_KONTONR"), textOrNull(edKRED_KONTONR));
    q.setParam(QStringLiteral("KORTART"), cbKORTART->currentText().isEmpty()
                                              ? QVariant()
                                              : QVariant(cbKORTART->currentText()));
    q.setParam(QStringLiteral("FIKREDITORNR"), textOrNull(edFIKREDITORNR));
    q.setParam(QStringLiteral("BETAL_BETINGELSE"), cbBETAL_BETINGELSE->currentData());
    try {
        q.execQuery();
    } catch (const EDBException &e) {
        // A debtor's number passes the window's own check; the database holds it.
        if (e.ExceptionName == u"E_UVO_KUNDENR_I_BRUG" ||
            e.Message.contains(QStringLiteral("Kundenr er allerede i brug"))) {
            Dialogs().information(QStringLiteral("Det valgte kreditornr findes i forvejen"));
            edPARTNERNR->setFocus();
            return false;
        }
        throw;
    }
    // The call above hands back no ID, so the partner is found by the creditor's ID. Remembering
    // it makes the next posting from the same panel refer to that partner instead of sending null
    // again.
    if (currentPartnerId == 0) {
        db::Query p(kreditorDb(), *trWrite,
                    QStringLiteral("SELECT P.ID FROM TUVOPA_PARTNER P WHERE P.SYSTEM_ID = "
                                   "'KREDITOR' AND P.SYSTEM_EKSTERN_ID = :ID AND P.REGNSKABS_ID "
                                   "= :REGNSKABS_ID AND P.DELETED = 0"));
        p.setParam(QStringLiteral("ID"), currentId);
        p.setParam(QStringLiteral("REGNSKABS_ID"), OkonomiSystem()->Config().RegnskabsId);
        p.execQuery();
        if (!p.eof())
            currentPartnerId = p.field(0).asInteger();
    }
    return true;
}

void TfrmUvoKreditorOversigt::actLukDetaljerExecute()
{
    if (mode == Liste)
        return;
    // Nothing is committed yet at this point, and validateNumber below can still keep the panel
    // open.
    if (!postRow())
        return;
    // The number is checked right below, so a pending editingFinished need not check it once more.
    numberEdited = false;
    if (!validateNumber())
        return;
    if (mode == Opret) {
        // Only a new creditor is committed here. An edit stays in the transaction with modified
        // still set, until it is saved or the window closes. The retaining form keeps the
        // transaction going for the list.
        trWrite->commitRetaining();
        createdPartnerId = currentPartnerId;
        modified = false;
    }
    isNew = false;
    // An invalid value tells openList to stay on the row it already has.
    openList(currentPartnerId > 0 ? QVariant(currentPartnerId) : QVariant());
    setMode(Liste);
}

void TfrmUvoKreditorOversigt::actOpretNyExecute()
{
    // The posted creditor is not committed here but together with the next commit, and cancelling
    // before that takes it back too.
    if (!postRow())
        return;
    startNew();
    (autoNumber ? edCVRNR : edPARTNERNR)->setFocus();
}

void TfrmUvoKreditorOversigt::actAnnullerExecute()
{
    // Undoes everything posted since the last commit, including edits whose panel was closed
    // earlier, not just what the panel shows now.
    if (trWrite->active())
        trWrite->rollbackRetaining();
    modified = false;
    isNew = false;
    // Comes after the rollback, so that the list drops the rows that were undone.
    openList();
    setMode(Liste);
}

void TfrmUvoKreditorOversigt::actGemExecute()
{
    // Does nothing in list mode, where the commit below saves the edits posted when their panels
    // were closed.
    if (!postRow())
        return;
    const int row = cxgKreditorer->currentSourceRow();
    // Takes the number from the open panel, else from the current row. The "-" only gets an empty
    // list past the test below, so that a commit is still possible there.
    const QString nr =
        mode != Liste ? edPARTNERNR->text()
        : row >= 0 ? dsList->value(row, dsList->fieldIndex(QStringLiteral("PARTNERNR"))).toString()
                   : QStringLiteral("-");
    if (nr.trimmed().isEmpty()) {
        Dialogs().error(QStringLiteral("Kreditornr skal være udfyldt"), QStringLiteral("Fejl."));
        return;
    }
    trWrite->startIfNeeded();
    trWrite->commitRetaining();
    if (mode == Opret)
        createdPartnerId = currentPartnerId;
    // Reached only after a successful commit. closeEvent relies on this: modified still being set
    // after the call means that saving failed.
    modified = false;
}

void TfrmUvoKreditorOversigt::actSletExecute()
{
    const int row = cxgKreditorer->currentSourceRow();
    if (mode != Liste || row < 0)
        return;
    // Reads from the list's row, which stays valid until openList runs at the end.
    const auto value = [&](const char *Field) {
        return dsList->value(row, dsList->fieldIndex(QLatin1String(Field)));
    };
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette \"%1\"?").arg(value("NAVN").toString()),
                            QStringLiteral("Bekræft")))
        return;
    const int regnskab = OkonomiSystem()->Config().RegnskabsId;
    trWrite->startIfNeeded();
    // Three outcomes are told apart: the procedure gave no row, it deleted the partner, or it
    // refused and says why in STATUS.
    bool answered = false;
    bool deleted = false;
    QString status;
    {
        db::Query q(kreditorDb(), *trWrite,
                    QStringLiteral("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(:PARTNER_ID, "
                                   ":REGNSKABS_ID, 0)"));
        q.setParam(QStringLiteral("PARTNER_ID"), value("PARTNER_ID").toInt());
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        q.execQuery();
        answered = !q.eof();
        if (answered) {
            status = q.fieldByName(QStringLiteral("STATUS")).asString();
            deleted = q.fieldByName(QStringLiteral("SLETTET")).asInteger() == 1;
        }
    }
    if (!answered) {
        Dialogs().information(QStringLiteral("Sletning af kunde gik galt!"),
                              QStringLiteral("Slet"));
        return;
    }
    // The procedure was given the partner's ID only, so the creditor row is marked here, in the
    // same transaction. It is kept with DELETED = 1, which the list statement filters out.
    if (deleted) {
        db::Query u(kreditorDb(), *trWrite,
                    QStringLiteral("UPDATE TUVOPA_KREDITOR_INT SET DELETED = 1 WHERE ID = :ID AND "
                                   "REGNSKABS_ID = :REGNSKABS_ID"));
        u.setParam(QStringLiteral("ID"), value("ID").toInt());
        u.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        u.execQuery();
    }
    // Commits the whole transaction, so whatever else has been posted in it goes along, also when
    // the deletion was refused.
    trWrite->commitRetaining();
    if (deleted) {
        Dialogs().information(status, QStringLiteral("Slet"));
        openList();
    } else {
        Dialogs().information(QStringLiteral("Kunden blev ikke slettet, \n") + status,
                              QStringLiteral("Slet"));
    }
}

void TfrmUvoKreditorOversigt::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same way out as Luk, through closeEvent. The return keeps the base form
    // from handling the key as well.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

void TfrmUvoKreditorOversigt::closeEvent(QCloseEvent *event)
{
    // Stays false when postRow raises, so both a refused and a failed posting keep the window open
    // with the user's input.
    bool posted = false;
    shell::showErrorsOf([&] { posted = postRow(); });
    if (!posted) {
        event->ignore();
        return;
    }
    if (modified) {
        if (Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                               QStringLiteral("Bekræft"))) {
            shell::showErrorsOf([this] { actGemExecute(); });
            // Saving can end early with a message or an error. Either way modified is still set,
            // and closing now would lose the input.
            if (modified) {
                event->ignore();
                return;
            }
        } else {
            // Takes back what was posted earlier as well as what postRow wrote a moment ago in
            // this method.
            if (trWrite->active())
                trWrite->rollbackRetaining();
            modified = false;
        }
    }
    TBaseFormUvo::closeEvent(event);
    // The base form may still refuse to close, so the owner is brought forward only after the
    // event has been accepted.
    if (event->isAccepted())
        TBaseFormUvo::BringOwnerToFront(owner);
}

// Returns the created partner's ID from a modal run only; a window opened non-modally, or one
// already open, gives 0 at once.
int TfrmUvoKreditorOversigt::Open(QWidget *Owner, bool Modal)
{
    // The window is looked for by class name and title, so the title set in the constructor has to
    // stay equal to kCaption.
    if (QWidget *w = UvoActivateWindow(QStringLiteral("TfrmUvoKreditorOversigt"), kCaption)) {
        Q_UNUSED(w);
        return 0;
    }
    if (Modal) {
        // Lives on the stack, so the created ID can still be read after the modal run has ended.
        TfrmUvoKreditorOversigt w(Owner);
        shell::runModal(w);
        return w.CreatedPartnerId();
    }
    auto *w = new TfrmUvoKreditorOversigt(Owner);
    // Nobody keeps a pointer to the non-modal window, so Qt has to delete it when it closes.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return 0;
}
