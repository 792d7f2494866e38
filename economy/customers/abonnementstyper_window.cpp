/*
 * Three windows build on each other: the list of subscription types, the modal set-up of one type
 * with its lines, and the picker of terms for one line. The list runs the set-up and reloads
 * afterwards. The set-up reads and writes through one transaction of its own and lends it to the
 * term picker, so posted lines and term links stay uncommitted until Gem, and Annuller can roll
 * them back together. Edits wait in the datasets until postHeader and postLines send them. The
 * loading flags keep changes made by the code from being handled as the user's.
 */
#include "economy/customers/abonnementstyper_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/abonnement_type_rules.h"
#include "economy/customers/abonnements_modul.h"
#include "economy/customers/varekatalog_window.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The column definition, the ellipsis handler and the rate calculation share this name. The select
// of dsLinjer spells the alias out itself, so the two must be changed together.
const QString kAntalTerminer = QStringLiteral("ANTAL_TERMINER");

// Ends the current action by throwing. The button and key handlers run their work inside
// shell::showErrorsOf, so the text travels there as the exception's message.
[[noreturn]] void fejl(const QString &Tekst)
{
    throw std::runtime_error(Tekst.toStdString());
}

db::Database &okoDb()
{
    return OkonomiSystem()->Database();
}

int nextId(db::Transaction &Transaction, const QString &Generator)
{
    // A Firebird generator is not under transaction control: a number drawn here stays used after
    // a rollback. A cancelled type or line therefore leaves a gap in the ids, and its number is
    // not handed out again.
    Transaction.startIfNeeded();
    // The generator name can't be a query parameter and is put into the text as it is. Pass fixed
    // names only, as the callers here do.
    db::Query q(okoDb(), Transaction,
                QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(Generator));
    q.execQuery();
    return q.field(0).asInteger();
}

QPushButton *button(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list

TfrmAbonnementstyper::TfrmAbonnementstyper(QWidget *Owner)
    : TBaseFormUvo(nullptr)
    , owner(Owner)
    , trUpdate(NewOwnTransaction(OkonomiSystem()->Database()))
    , dsAbonnementstyper(std::make_unique<db::DataSet>(
          &OkonomiSystem()->Database(), &OkonomiSystem()->ReadTransaction(), trUpdate.get()))
{
    // The list reads through the system's shared read transaction, while deletes go through
    // trUpdate, which belongs to this window. The base gets no parent; the owner is kept apart and
    // is used when the window closes.
    setObjectName(QStringLiteral("frmAbonnementstyper"));
    setWindowTitle(QStringLiteral("Abonnementstyper"));
    // Qt deletes the window once it has closed, so it must be created with new and not be used
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    trUpdate->start();

    dsAbonnementstyper->setObjectName(QStringLiteral("dsAbonnementstyper"));
    // The inner join leaves out types that have no live line. LIST gathers the product numbers of
    // the lines into one text per type, which is why the other columns have to stand in the GROUP
    // BY.
    dsAbonnementstyper->setSelectSQL(QStringLiteral(
        "SELECT ABT.ID, ABT.NAVN, ABT.SAMLEFAKTURERING, ABT.DELETED, ABT.CREATED, "
        "ABT.LASTUPDATE, ABT.REGNSKABS_ID, ABT.AAR, CAST(LIST(ABTYPLIN.VARENR) AS VARCHAR(4000)) "
        "AS VARENUMRE FROM TUVOAB_ABTYPE ABT INNER JOIN TUVOAB_ABTYPE_LINJE ABTYPLIN ON "
        "ABTYPLIN.ABTYPE_ID = ABT.ID WHERE ABT.DELETED = 0 AND ABT.REGNSKABS_ID = :REGNSKABS_ID "
        "AND ABTYPLIN.DELETED = 0 GROUP BY ABT.ID, ABT.NAVN, ABT.SAMLEFAKTURERING, ABT.DELETED, "
        "ABT.CREATED, ABT.LASTUPDATE, ABT.REGNSKABS_ID, ABT.AAR ORDER BY ABT.NAVN"));
    // A deleted type keeps its row and is only flagged; the selects of the list and of the set-up
    // skip flagged rows.
    dsAbonnementstyper->setDeleteSQL(
        QStringLiteral("UPDATE TUVOAB_ABTYPE SET DELETED = 1 WHERE ID = :OLD_ID"));
    model = std::make_unique<db::DataSetModel>(dsAbonnementstyper.get());

    cxgAbonnementstyper = new grid::GridView(this);
    cxgAbonnementstyper->setObjectName(QStringLiteral("cxgAbonnementstyper"));
    cxgAbonnementstyper->setSourceModel(model.get());
    cxgAbonnementstyper->setColumns(
        {grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 220),
         grid::Column(QStringLiteral("VARENUMRE"), QStringLiteral("Varenumre"), {}, true, 260)});
    cxgAbonnementstyper->setKeyField(QStringLiteral("ID"));
    cxgAbonnementstyper->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnOpret = button(this, "btnOpret", QStringLiteral("Opret"));
    btnRediger = button(this, "btnRediger", QStringLiteral("Rediger"));
    btnSlet = button(this, "btnSlet", QStringLiteral("&Slet"));
    btnLuk = button(this, "btnLuk", QStringLiteral("&Luk"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnOpret, btnRediger, btnSlet})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgAbonnementstyper, 1);
    layout->addLayout(buttons);

    // Exceptions must not pass through Qt's signal delivery, so the work that may throw runs
    // inside showErrorsOf. The key handler wraps the same methods in the same way.
    connect(btnOpret, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Opret(); }); });
    connect(btnRediger, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Rediger(); }); });
    connect(cxgAbonnementstyper, &QAbstractItemView::doubleClicked, this,
            [this] { shell::showErrorsOf([this] { Rediger(); }); });
    connect(btnSlet, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Slet(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 420);
    // The dataset is not open yet, so this disables Opret, Rediger and Slet until OpenList has
    // run.
    updateActions();
}

TfrmAbonnementstyper::~TfrmAbonnementstyper() = default;

void TfrmAbonnementstyper::OpenList()
{
    // The id is read before the dataset closes, since focusedId needs it open. It brings the focus
    // back after the reload, when row numbers may have shifted.
    const int id = focusedId();
    dsAbonnementstyper->close();
    OkonomiSystem()->ReadTransaction().startIfNeeded();
    dsAbonnementstyper->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsAbonnementstyper->open();
    // Without an earlier focus, or when that type is gone from the result, the first row as the
    // user sees it is taken. That need not be source row 0, because the grid can order its rows
    // differently.
    if (id <= 0 || !cxgAbonnementstyper->locateId(id)) {
        const QList<int> order = cxgAbonnementstyper->sourceRowsInViewOrder();
        if (!order.isEmpty())
            cxgAbonnementstyper->setCurrentSourceRow(order.first());
    }
    updateActions();
}

int TfrmAbonnementstyper::focusedId() const
{
    const int row = cxgAbonnementstyper->currentSourceRow();
    // Answers 0 when the dataset is closed or the grid's row is outside it. Callers read any id of
    // 0 or less as no type in focus.
    if (!dsAbonnementstyper->active() || row < 0 || row >= dsAbonnementstyper->recordCount())
        return 0;
    return dsAbonnementstyper->value(row, dsAbonnementstyper->fieldIndex(QStringLiteral("ID")))
        .toInt();
}

void TfrmAbonnementstyper::updateActions()
{
    const bool open = dsAbonnementstyper->active();
    btnOpret->setEnabled(open);
    // Rediger and Slet need a row to work on, while Opret only needs an open list.
    btnRediger->setEnabled(open && !dsAbonnementstyper->isEmpty());
    btnSlet->setEnabled(open && !dsAbonnementstyper->isEmpty());
}

void TfrmAbonnementstyper::Opret()
{
    // The Insert key calls this without going through the button, so the button's state is tested
    // here as well. Rediger and Slet do the same for Enter and Delete.
    if (!btnOpret->isEnabled())
        return;
    // An id of -1 makes the set-up create a new type. It reports nothing back, so the list is
    // reloaded even when the user cancelled.
    ShowSubscriptionTypeSetup(this, -1);
    OpenList();
}

void TfrmAbonnementstyper::Rediger()
{
    const int id = focusedId();
    if (!btnRediger->isEnabled() || id <= 0)
        return;
    ShowSubscriptionTypeSetup(this, id);
    OpenList();
}

void TfrmAbonnementstyper::Slet()
{
    const int row = cxgAbonnementstyper->currentSourceRow();
    if (!btnSlet->isEnabled() || row < 0)
        return;
    // The grid's focus and the dataset's cursor are separate. The cursor is moved first because
    // both the name in the question and deleteRecord use the current record.
    dsAbonnementstyper->setRecNo(row);
    const QString navn = dsAbonnementstyper->fieldByName(QStringLiteral("NAVN")).asString();
    if (!Dialogs().askYesNo(SletAbonnementstypeSpoergsmaal(navn), QStringLiteral("Bekræft")))
        return;
    // Each delete is committed on its own. commitRetaining makes the flag permanent and leaves the
    // transaction open for the next one.
    trUpdate->startIfNeeded();
    RollbackOnError(*trUpdate, [this] {
        dsAbonnementstyper->deleteRecord();
        trUpdate->commitRetaining();
    });
    // The last type may just have gone, so the buttons are judged again.
    updateActions();
}

void TfrmAbonnementstyper::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        shell::showErrorsOf([this] { Opret(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        shell::showErrorsOf([this] { Rediger(); });
        return;
    case Qt::Key_Delete:
        shell::showErrorsOf([this] { Slet(); });
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        TBaseFormUvo::keyPressEvent(event);
    }
}

void TfrmAbonnementstyper::closeEvent(QCloseEvent *event)
{
    // The base class decides first whether the window may close; the owner is brought forward only
    // when the event is still accepted.
    TBaseFormUvo::closeEvent(event);
    if (event->isAccepted())
        TBaseFormUvo::BringOwnerToFront(owner);
}

void ShowSubscriptionTypes(QWidget *Owner)
{
    // A true answer ends the call here, so no second list is created and the check for terms is
    // skipped.
    if (UvoActivateWindow(QStringLiteral("TfrmAbonnementstyper"),
                          QStringLiteral("Abonnementstyper")))
        return;
    db::Transaction &read = OkonomiSystem()->ReadTransaction();
    read.startIfNeeded();
    // One live term in the current set of books is enough, hence FIRST 1. Terms must come first
    // because the set-up refuses to save a line that has none.
    db::Query q(okoDb(), read,
                QStringLiteral("SELECT FIRST 1 T.ID FROM TUVOAB_TERMIN T WHERE T.DELETED = 0 AND "
                               "T.REGNSKABS_ID = :REGNSKABS_ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    if (q.eof())
        fejl(
            QString::fromUtf8("Du kan ikke oprette abonnementstype før der er oprettet terminer."));
    auto *w = new TfrmAbonnementstyper(Owner);
    try {
        // A window that was never shown is never closed either, so WA_DeleteOnClose would not free
        // it. When loading fails it is deleted by hand and the error goes on to the caller.
        w->OpenList();
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
}

// ---------------------------------------------------------------------------------------------
// The set-up of one type

TfrmOpsaetningAfAbonnementstype::TfrmOpsaetningAfAbonnementstype(QWidget *Owner, int TypeId)
    : TBaseFormUvo(Owner)
    , typeId(TypeId)
    , trWrite(NewOwnTransaction(OkonomiSystem()->Database()))
    , dsAbType(
          std::make_unique<db::DataSet>(&OkonomiSystem()->Database(), trWrite.get(), trWrite.get()))
    , dsLinjer(
          std::make_unique<db::DataSet>(&OkonomiSystem()->Database(), trWrite.get(), trWrite.get()))
{
    // Both datasets use trWrite for reading as well as for writing. That lets a reopened dataset
    // see rows and term links that were posted but not yet committed.
    setObjectName(QStringLiteral("frmOpsaetningAfAbonnementstype"));
    setWindowTitle(QString::fromUtf8("Opsætning af abonnementstype"));

    dsAbType->setObjectName(QStringLiteral("dsAbType"));
    dsAbType->setSelectSQL(QStringLiteral(
        "SELECT ABT.* FROM TUVOAB_ABTYPE ABT WHERE ABT.DELETED = 0 AND ABT.REGNSKABS_ID = "
        ":REGNSKABS_ID AND ABT.ID = :ID"));
    dsAbType->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOAB_ABTYPE (ID, NAVN, SAMLEFAKTURERING, DELETED, REGNSKABS_ID) VALUES "
        "(:ID, :NAVN, :SAMLEFAKTURERING, :DELETED, :REGNSKABS_ID)"));
    dsAbType->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOAB_ABTYPE SET NAVN = :NAVN, SAMLEFAKTURERING = :SAMLEFAKTURERING, DELETED = "
        ":DELETED, REGNSKABS_ID = :REGNSKABS_ID, LASTUPDATE = CURRENT_TIMESTAMP WHERE ID = :ID"));
    dsAbType->setDeleteSQL(
        QStringLiteral("UPDATE TUVOAB_ABTYPE SET DELETED = 1 WHERE ID = :OLD_ID"));

    dsLinjer->setObjectName(QStringLiteral("dsLinjer"));
    // ANTAL_TERMINER is counted from the live term links and is not a column of the line table, so
    // the insert and update statements leave it out. After links have changed, only reopening the
    // dataset brings a new count.
    dsLinjer->setSelectSQL(QStringLiteral(
        "SELECT ABTJ.*, (SELECT COUNT(*) FROM TUVOAB_ABTYPELINJE_TERM T WHERE T.REGNSKABS_ID = "
        ":REGNSKABS_ID AND T.DELETED = 0 AND T.ABTYPE_LINJE_ID = ABTJ.ID) AS ANTAL_TERMINER FROM "
        "TUVOAB_ABTYPE_LINJE ABTJ WHERE ABTJ.DELETED = 0 AND ABTJ.REGNSKABS_ID = :REGNSKABS_ID "
        "AND ABTJ.ABTYPE_ID = :ABTYPE_ID"));
    // TERMINER and DELETED fall back to 0 when their field is null, here and in the update, so a
    // line is not stored with a null flag that the filter DELETED = 0 would miss.
    dsLinjer->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOAB_ABTYPE_LINJE (ID, VARE_ID, ANTAL, VAREBETEGNELSE, ENHED, RATEPRIS, "
        "SALGSPRIS, ANTAL_MD, TERMINER, ABTYPE_ID, DELETED, REGNSKABS_ID, VARENR) VALUES (:ID, "
        ":VARE_ID, :ANTAL, :VAREBETEGNELSE, :ENHED, :RATEPRIS, :SALGSPRIS, :ANTAL_MD, "
        "COALESCE(:TERMINER, 0), :ABTYPE_ID, COALESCE(:DELETED, 0), :REGNSKABS_ID, :VARENR)"));
    dsLinjer->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOAB_ABTYPE_LINJE SET VARE_ID = :VARE_ID, ANTAL = :ANTAL, VAREBETEGNELSE = "
        ":VAREBETEGNELSE, ENHED = :ENHED, RATEPRIS = :RATEPRIS, SALGSPRIS = :SALGSPRIS, ANTAL_MD "
        "= :ANTAL_MD, TERMINER = COALESCE(:TERMINER, 0), ABTYPE_ID = :ABTYPE_ID, DELETED = "
        "COALESCE(:DELETED, 0), REGNSKABS_ID = :REGNSKABS_ID, VARENR = :VARENR, LASTUPDATE = "
        "CURRENT_TIMESTAMP WHERE ID = :ID"));
    dsLinjer->setDeleteSQL(
        QStringLiteral("UPDATE TUVOAB_ABTYPE_LINJE SET DELETED = 1 WHERE ID = :OLD_ID"));
    // Worked out from the record's quantity and price and not stored, so no statement above names
    // it. 2 at 150.00 shows 300.00.
    dsLinjer->addCalculatedField(QStringLiteral("IALT"), [](const db::DataSet::Record &r) {
        return QVariant::fromValue(
            BeregnIalt(r.fieldByName(QStringLiteral("ANTAL")).asInteger(),
                       r.fieldByName(QStringLiteral("SALGSPRIS")).asDecimal(2)));
    });
    linjeModel = std::make_unique<db::DataSetModel>(dsLinjer.get());

    auto *lblNavn = new QLabel(QStringLiteral("Navn"), this);
    edNavn = new QLineEdit(this);
    edNavn->setObjectName(QStringLiteral("edNavn"));
    edNavn->setMaxLength(50);
    auto *lblSamle = new QLabel(QStringLiteral("Samlefakturering"), this);
    rbSamleJa = new QRadioButton(QStringLiteral("Ja"), this);
    rbSamleJa->setObjectName(QStringLiteral("rbSamleJa"));
    rbSamleNej = new QRadioButton(QStringLiteral("Nej"), this);
    rbSamleNej->setObjectName(QStringLiteral("rbSamleNej"));

    cxgLinjer = new grid::GridView(this);
    cxgLinjer->setObjectName(QStringLiteral("cxgLinjer"));
    cxgLinjer->setSourceModel(linjeModel.get());
    grid::Column vare(QStringLiteral("VARE_ID"), QString(), {}, true, 24);
    vare.ellipsisButton = true;
    // The cell shows no text, so the raw product id stays hidden and only the ellipsis button is
    // left to use.
    vare.displayText = [](const QVariant &) { return QString(); };
    grid::Column varenr(QStringLiteral("VARENR"), QStringLiteral("Varenr."), {}, true, 80);
    varenr.ellipsisButton = true;
    grid::Column rater(kAntalTerminer, QStringLiteral("Rater"), {}, true, 60);
    rater.ellipsisButton = true;
    cxgLinjer->setColumns(
        {vare, varenr,
         grid::Column(QStringLiteral("VAREBETEGNELSE"), QStringLiteral("Varebetegnelse"), {}, true,
                      160),
         grid::Column(QStringLiteral("ANTAL"), QStringLiteral("Antal"), {}, true, 50),
         grid::Column(QStringLiteral("SALGSPRIS"), QString::fromUtf8("Pris pr. år"),
                      QStringLiteral(",0.00"), true, 90),
         grid::Column(QStringLiteral("IALT"), QStringLiteral("Ialt"), QStringLiteral(",0.00"), true,
                      90),
         rater,
         grid::Column(QStringLiteral("RATEPRIS"), QStringLiteral("Ratepris"),
                      QStringLiteral(",0.00"), true, 90)});
    cxgLinjer->setKeyField(QStringLiteral("ID"));
    cxgLinjer->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnOpretLinje = button(this, "btnOpretLinje", QStringLiteral("&Opret linje"));
    btnSletLinje = button(this, "btnSletLinje", QStringLiteral("&Slet linje"));
    btnGem = button(this, "btnGem", QStringLiteral("&Gem"));
    btnAnnuller = button(this, "btnAnnuller", QStringLiteral("&Annuller"));
    btnLuk = button(this, "btnLuk", QStringLiteral("&Luk"));

    auto *head = new QGridLayout;
    head->addWidget(lblNavn, 0, 0);
    head->addWidget(edNavn, 0, 1, 1, 3);
    head->addWidget(lblSamle, 1, 0);
    head->addWidget(rbSamleJa, 1, 1);
    head->addWidget(rbSamleNej, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpretLinje);
    buttons->addWidget(btnSletLinje);
    buttons->addStretch(1);
    buttons->addWidget(btnGem);
    buttons->addWidget(btnAnnuller);
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(cxgLinjer, 1);
    layout->addLayout(buttons);

    // textEdited comes only from typing, not from setText, so filling the box from the dataset
    // does not mark the type as changed.
    connect(edNavn, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (loading || !dsAbType->active())
            return;
        // A field can only be set while the record is being edited. A new type is already in
        // Insert state and must stay there, so edit is called from Browse only.
        if (dsAbType->state() == db::DataSet::State::Browse)
            dsAbType->edit();
        dsAbType->setFieldValue(QStringLiteral("NAVN"), text);
        setModified(true);
    });
    // Unlike the name, which waits in the dataset, this choice is posted at once. That still only
    // reaches trWrite, so Annuller can undo it.
    auto samle = [this](bool Ja) {
        if (loading || !dsAbType->active())
            return;
        shell::showErrorsOf([this, Ja] {
            if (dsAbType->state() == db::DataSet::State::Browse)
                dsAbType->edit();
            dsAbType->setFieldValue(QStringLiteral("SAMLEFAKTURERING"), Ja ? 1 : 0);
            postHeader();
            setModified(true);
        });
    };
    connect(rbSamleJa, &QRadioButton::clicked, this, [samle] { samle(true); });
    connect(rbSamleNej, &QRadioButton::clicked, this, [samle] { samle(false); });
    connect(cxgLinjer, &grid::GridView::ellipsisButtonClicked, this,
            [this](int row, const QString &field) {
                // The clicked row gets the focus first, because both methods work on the focused
                // line and take no row argument.
                cxgLinjer->setCurrentSourceRow(row);
                shell::showErrorsOf([this, field] {
                    // Only the term count opens the term picker; the buttons of VARE_ID and VARENR
                    // both lead to the product choice.
                    if (field == kAntalTerminer)
                        VaelgTerminer();
                    else
                        VaelgVare();
                });
            });
    connect(btnOpretLinje, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { OpretLinje(); }); });
    connect(btnSletLinje, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { SletLinje(); }); });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Gem(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Annuller(); }); });
    // Goes through done, which asks about unsaved changes before the dialog closes.
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
    setModified(false);
}

TfrmOpsaetningAfAbonnementstype::~TfrmOpsaetningAfAbonnementstype() = default;

void TfrmOpsaetningAfAbonnementstype::setModified(bool Value)
{
    // This flag decides whether closing asks about saving, and Gem can be pressed only while it is
    // set. Change it through this method so that the two stay in step.
    modified = Value;
    btnGem->setEnabled(Value);
}

void TfrmOpsaetningAfAbonnementstype::Open()
{
    FlagScope guard(loading);
    trWrite->startIfNeeded();
    dsAbType->close();
    dsAbType->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsAbType->setParam(QStringLiteral("ID"), typeId);
    dsAbType->open();
    if (typeId == -1) {
        // The id is drawn now and replaces -1 in typeId, because new lines need it as their
        // ABTYPE_ID before the type has been saved.
        typeId = nextId(*trWrite, QStringLiteral("GEN_TUVOAB_ABTYPE_ID"));
        // The new record stays in Insert state and is not written here; postHeader does that
        // later.
        dsAbType->append();
        dsAbType->setFieldValue(QStringLiteral("ID"), typeId);
        dsAbType->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        dsAbType->setFieldValue(QStringLiteral("SAMLEFAKTURERING"), 0);
        dsAbType->setFieldValue(QStringLiteral("DELETED"), 0);
    } else if (dsAbType->isEmpty()) {
        fejl(QStringLiteral("Abonnementstypen findes ikke."));
    }
    edNavn->setText(dsAbType->fieldByName(QStringLiteral("NAVN")).asString());
    const bool samle = dsAbType->fieldByName(QStringLiteral("SAMLEFAKTURERING")).asInteger() == 1;
    rbSamleJa->setChecked(samle);
    rbSamleNej->setChecked(!samle);
    reopenLines();
    // Filling in a new type's defaults is not a change by the user, so closing it untouched asks
    // nothing.
    setModified(false);
}

void TfrmOpsaetningAfAbonnementstype::reopenLines()
{
    FlagScope guard(loading);
    // The focused line is remembered by its id, not its row number, since the reload may move it.
    // An invalid variant means there was no line in focus.
    const int row = cxgLinjer->currentSourceRow();
    const QVariant id = row >= 0 && row < dsLinjer->recordCount()
                            ? dsLinjer->value(row, dsLinjer->fieldIndex(QStringLiteral("ID")))
                            : QVariant();
    dsLinjer->close();
    dsLinjer->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsLinjer->setParam(QStringLiteral("ABTYPE_ID"), typeId);
    dsLinjer->open();
    // Falls back to the first line in view order when the remembered one is missing; an empty list
    // gets no focus.
    if (!id.isValid() || !cxgLinjer->locateId(id)) {
        const QList<int> order = cxgLinjer->sourceRowsInViewOrder();
        if (!order.isEmpty())
            cxgLinjer->setCurrentSourceRow(order.first());
    }
}

bool TfrmOpsaetningAfAbonnementstype::focusLine()
{
    // Brings the dataset's cursor to the grid's focused line. After a true answer, reading and
    // writing fields concerns the line the user sees; false means there is no line to work on.
    const int row = cxgLinjer->currentSourceRow();
    if (!dsLinjer->active() || row < 0 || row >= dsLinjer->recordCount())
        return false;
    if (dsLinjer->recNo() != row) {
        // A pending edit belongs to the line being left, so it is posted before the cursor moves.
        postLines();
        dsLinjer->setRecNo(row);
    }
    return true;
}

void TfrmOpsaetningAfAbonnementstype::postHeader()
{
    // In Browse state nothing is pending and the call does nothing, so callers need not check
    // first. Posting sends the statement to trWrite without committing it; postLines works alike.
    if (dsAbType->state() != db::DataSet::State::Browse && dsAbType->active()) {
        trWrite->startIfNeeded();
        dsAbType->post();
    }
}

void TfrmOpsaetningAfAbonnementstype::postLines()
{
    if (dsLinjer->active() && dsLinjer->state() != db::DataSet::State::Browse) {
        trWrite->startIfNeeded();
        dsLinjer->post();
    }
}

void TfrmOpsaetningAfAbonnementstype::recalcRate()
{
    // Without a current record there are no fields to work from.
    if (dsLinjer->recNo() < 0)
        return;
    // With quantity 1, a price of 1200.00 and 12 terms the rate becomes 100.00; with no terms yet
    // it is 0.
    const db::Decimal rate =
        BeregnRatepris(dsLinjer->fieldByName(QStringLiteral("ANTAL")).asInteger(),
                       dsLinjer->fieldByName(QStringLiteral("SALGSPRIS")).asDecimal(2),
                       dsLinjer->fieldByName(kAntalTerminer).asInteger());
    // An unchanged rate leaves the line alone, so no edit is started for nothing. The null test is
    // separate so that a line without a stored rate gets one even when its null reads as an equal
    // amount.
    if (dsLinjer->fieldByName(QStringLiteral("RATEPRIS")).asDecimal(2) == rate &&
        !dsLinjer->fieldByName(QStringLiteral("RATEPRIS")).isNull())
        return;
    if (dsLinjer->state() == db::DataSet::State::Browse)
        dsLinjer->edit();
    // The rate is only set in the dataset. Callers follow up with postLines to write it.
    dsLinjer->setFieldValue(QStringLiteral("RATEPRIS"), QVariant::fromValue(rate));
}

bool TfrmOpsaetningAfAbonnementstype::VaelgVare()
{
    if (!focusLine())
        return false;
    // The product is picked before the line is put into edit state, so a cancelled pick leaves the
    // line as it was.
    std::unique_ptr<TVare> vare = PickProduct(this);
    if (!vare)
        return false;
    if (dsLinjer->state() == db::DataSet::State::Browse)
        dsLinjer->edit();
    dsLinjer->setFieldValue(QStringLiteral("VARE_ID"), vare->VARE_ID);
    dsLinjer->setFieldValue(QStringLiteral("VAREBETEGNELSE"), vare->BETEGNELSE);
    dsLinjer->setFieldValue(QStringLiteral("VARENR"), vare->VARENR);
    dsLinjer->setFieldValue(QStringLiteral("ENHED"), vare->ENHED);
    dsLinjer->setFieldValue(QStringLiteral("SALGSPRIS"), QVariant::fromValue(vare->STKPRIS));
    // A new product starts again at quantity 1, whatever the line held before.
    dsLinjer->setFieldValue(QStringLiteral("ANTAL"), 1);
    // Must come after price and quantity, because it reads both from the dataset. Posting comes
    // last so that the new rate is written along with the product.
    recalcRate();
    postLines();
    setModified(true);
    return true;
}

void TfrmOpsaetningAfAbonnementstype::VaelgTerminer()
{
    if (!focusLine())
        return;
    // The line is written first, so that the links' rate update finds it.
    postLines();
    // Kept as a plain number because reopenLines closes the dataset, and the line has to be found
    // again afterwards.
    const int linjeId = dsLinjer->fieldByName(QStringLiteral("ID")).asInteger();
    if (!ChooseLineTerms(this, linjeId, *trWrite))
        return;
    setModified(true);
    // The picker wrote its links through the same transaction, so reopening counts them. Until
    // then the line still holds the old number of terms.
    reopenLines();
    // The dataset's cursor and the grid's focus are both put back on the line before the rate is
    // worked out. Going from 4 terms to 3 at 1 x 1200.00 raises the rate from 300.00 to 400.00.
    if (dsLinjer->locate(QStringLiteral("ID"), linjeId)) {
        cxgLinjer->locateId(linjeId);
        recalcRate();
        postLines();
    }
}

void TfrmOpsaetningAfAbonnementstype::OpretLinje()
{
    if (!dsLinjer->active())
        return;
    // The line being edited is written before append moves on to a new record.
    postLines();
    const int id = nextId(*trWrite, QStringLiteral("GEN_TUVOAB_ABTYPE_LINJE_ID"));
    {
        FlagScope guard(loading);
        dsLinjer->append();
        dsLinjer->setFieldValue(QStringLiteral("ID"), id);
        dsLinjer->setFieldValue(QStringLiteral("ABTYPE_ID"), typeId);
        dsLinjer->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        dsLinjer->setFieldValue(QStringLiteral("TERMINER"), 0);
        dsLinjer->setFieldValue(QStringLiteral("DELETED"), 0);
        // A new line has no term links yet. Setting the count to 0 lets recalcRate run before the
        // first reload, and the rate stays 0 until terms are chosen.
        dsLinjer->setFieldValue(kAntalTerminer, 0);
    }
    // The grid follows the dataset to the new row, so the user sees which line the product is for.
    cxgLinjer->setCurrentSourceRow(dsLinjer->recNo());
    // A line without a product is of no use: a cancelled pick takes it away again.
    bool picked = false;
    try {
        std::unique_ptr<TVare> vare = PickProduct(this);
        if (vare) {
            dsLinjer->setFieldValue(QStringLiteral("VARE_ID"), vare->VARE_ID);
            dsLinjer->setFieldValue(QStringLiteral("VAREBETEGNELSE"), vare->BETEGNELSE);
            dsLinjer->setFieldValue(QStringLiteral("VARENR"), vare->VARENR);
            dsLinjer->setFieldValue(QStringLiteral("ENHED"), vare->ENHED);
            dsLinjer->setFieldValue(QStringLiteral("SALGSPRIS"),
                                    QVariant::fromValue(vare->STKPRIS));
            dsLinjer->setFieldValue(QStringLiteral("ANTAL"), 1);
            recalcRate();
            postLines();
            // Set only after the line has been posted, so an error on the way never counts as a
            // finished pick.
            picked = true;
        }
    } catch (...) {
        // A failure may come before or after the line was written. Only a line still in Insert
        // state can be dropped here; the error then goes on to be shown.
        if (dsLinjer->state() == db::DataSet::State::Insert)
            dsLinjer->cancel();
        throw;
    }
    if (!picked) {
        // The line was never posted, so cancelling removes it without touching the database, and
        // the type is not marked as changed.
        dsLinjer->cancel();
        return;
    }
    setModified(true);
}

void TfrmOpsaetningAfAbonnementstype::SletLinje()
{
    if (!focusLine())
        return;
    const QString sp =
        SletLinjeSpoergsmaal(dsLinjer->fieldByName(QStringLiteral("VARENR")).asString(),
                             dsLinjer->fieldByName(QStringLiteral("VAREBETEGNELSE")).asString());
    if (!Dialogs().askYesNo(sp, QStringLiteral("Bekræft")))
        return;
    // A line that is still being inserted has no row to flag, so it is just dropped. Any other
    // line gets its pending edit posted before it is flagged as deleted.
    if (dsLinjer->state() == db::DataSet::State::Insert) {
        dsLinjer->cancel();
    } else {
        postLines();
        trWrite->startIfNeeded();
        dsLinjer->deleteRecord();
    }
    setModified(true);
}

void TfrmOpsaetningAfAbonnementstype::Gem()
{
    // Everything pending is sent to the transaction before the check and the commit. If a
    // statement fails, the exception stops the save and the changes stay marked as unsaved.
    postHeader();
    postLines();
    // Each line needs at least one term. The first one without gets the focus, and the exception
    // ends the method before the commit; what was posted waits in trWrite for another try.
    for (int r = 0; r < dsLinjer->recordCount(); ++r)
        if (dsLinjer->value(r, dsLinjer->fieldIndex(kAntalTerminer)).toInt() == 0) {
            cxgLinjer->setCurrentSourceRow(r);
            fejl(QStringLiteral("Der er ikke valgt terminer."));
        }
    trWrite->startIfNeeded();
    // Committing with retaining keeps the transaction and its open datasets in use, so the user
    // can go on editing after saving.
    trWrite->commitRetaining();
    setModified(false);
}

void TfrmOpsaetningAfAbonnementstype::Annuller()
{
    // Unposted edits exist only in the datasets, where a rollback can't reach them, so they are
    // cancelled separately.
    if (dsAbType->active() && dsAbType->state() != db::DataSet::State::Browse)
        dsAbType->cancel();
    if (dsLinjer->active() && dsLinjer->state() != db::DataSet::State::Browse)
        dsLinjer->cancel();
    // Takes back the header and lines posted since the last save, and also the term links the
    // picker wrote through this transaction.
    if (trWrite->active())
        trWrite->rollbackRetaining();
    {
        FlagScope guard(loading);
        dsAbType->close();
        dsAbType->open();
        if (dsAbType->isEmpty()) {
            // A new type that was never saved starts over.
            dsAbType->append();
            dsAbType->setFieldValue(QStringLiteral("ID"), typeId);
            dsAbType->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
            dsAbType->setFieldValue(QStringLiteral("SAMLEFAKTURERING"), 0);
            dsAbType->setFieldValue(QStringLiteral("DELETED"), 0);
        }
        edNavn->setText(dsAbType->fieldByName(QStringLiteral("NAVN")).asString());
        const bool samle =
            dsAbType->fieldByName(QStringLiteral("SAMLEFAKTURERING")).asInteger() == 1;
        rbSamleJa->setChecked(samle);
        rbSamleNej->setChecked(!samle);
    }
    // The rollback may have removed lines, brought deleted ones back or changed their term counts,
    // so they are read again.
    reopenLines();
    setModified(false);
}

bool TfrmOpsaetningAfAbonnementstype::closeAsked()
{
    // True lets the window close, false keeps it open. With nothing changed there is no question
    // to ask.
    if (!modified)
        return true;
    if (Dialogs().askYesNo(QString::fromUtf8("Der er ændringer, vil du gemme?"),
                           QStringLiteral("Bekræft"))) {
        // Becomes true only when both the save and the commit got through. A line without terms
        // makes Gem throw, showErrorsOf handles the error, and the window stays open.
        bool saved = false;
        shell::showErrorsOf([&] {
            Gem();
            // Gem's commit keeps the transaction running; this one ends it, as the window is about
            // to close.
            trWrite->commit();
            saved = true;
        });
        return saved;
    }
    // Answering no throws the changes away. Annuller also clears the changed mark, and the
    // rollback then ends the transaction it kept open.
    Annuller();
    if (trWrite->active())
        trWrite->rollback();
    return true;
}

void TfrmOpsaetningAfAbonnementstype::done(int r)
{
    // The flag is set only while the question is being handled, so a nested close does not ask
    // twice. Once closeAsked has agreed, the changed mark is cleared, so passing through it again
    // answers true at once.
    if (!closing) {
        FlagScope guard(closing);
        if (!closeAsked())
            return;
    }
    TBaseFormUvo::done(r);
}

void TfrmOpsaetningAfAbonnementstype::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        shell::showErrorsOf([this] { OpretLinje(); });
        return;
    case Qt::Key_Delete:
        shell::showErrorsOf([this] { SletLinje(); });
        return;
    case Qt::Key_Escape:
        // Escape takes the same way as Luk, so unsaved changes are asked about here too.
        reject();
        return;
    default:
        TBaseFormUvo::keyPressEvent(event);
    }
}

void TfrmOpsaetningAfAbonnementstype::closeEvent(QCloseEvent *event)
{
    if (!closing) {
        FlagScope guard(closing);
        // Closing by the window frame comes through here and not first through done, so the same
        // question is asked. Ignoring the event keeps the window open.
        if (!closeAsked()) {
            event->ignore();
            return;
        }
    }
    TBaseFormUvo::closeEvent(event);
}

void ShowSubscriptionTypeSetup(QWidget *Owner, int TypeId)
{
    TfrmOpsaetningAfAbonnementstype w(Owner, TypeId);
    // Loading comes before the dialog is shown. If the type isn't found, the exception leaves this
    // function and the local window is cleaned up on the way.
    w.Open();
    shell::runModal(w);
}

// ---------------------------------------------------------------------------------------------
// The terms of one line

TfrmTerminsDlg::TfrmTerminsDlg(QWidget *Owner)
    : TfrmStdDlg(Owner)
    , memTerminer(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmTerminsDlg"));
    setWindowTitle(QString::fromUtf8("Vælg de terminer abonnementslinjen skal køres på."));
    // A working copy of the terms in memory: ticking changes only this table until Save. CHECKED
    // is the tick the user sees, and MODIFIED, which has no column, tells Save which rows to send.
    memTerminer->setObjectName(QStringLiteral("memTerminer"));
    memTerminer->addField(QStringLiteral("CHECKED"), memtable::FieldType::Boolean);
    memTerminer->addField(QStringLiteral("NAVN"), memtable::FieldType::String, 50);
    memTerminer->addField(QStringLiteral("DATO"), memtable::FieldType::Date);
    memTerminer->addField(QStringLiteral("FORFALD"), memtable::FieldType::Date);
    memTerminer->addField(QStringLiteral("TERMINS_ID"), memtable::FieldType::Integer);
    memTerminer->addField(QStringLiteral("MODIFIED"), memtable::FieldType::Boolean);
    memTerminer->open();
    model = std::make_unique<memtable::MemTableModel>(memTerminer.get());

    cxgTerminer = new grid::GridView(pnlContent);
    cxgTerminer->setObjectName(QStringLiteral("cxgTerminer"));
    cxgTerminer->setSourceModel(model.get());
    grid::Column valgt(QStringLiteral("CHECKED"), QStringLiteral("Valgt"), {}, true, 50);
    valgt.checkBox = true;
    cxgTerminer->setColumns(
        {valgt, grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 160),
         grid::Column(QStringLiteral("DATO"), QStringLiteral("Dato"), QStringLiteral("dd-MM-yyyy"),
                      true, 90),
         grid::Column(QStringLiteral("FORFALD"), QStringLiteral("Forfald"),
                      QStringLiteral("dd-MM-yyyy"), true, 90)});
    cxgTerminer->setKeyField(QStringLiteral("TERMINS_ID"));
    // With this policy Qt builds the grid's right-click menu from the actions added to it below.
    cxgTerminer->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgTerminer->addAction(
        NewAction(this, "actVaelgAlle", QString::fromUtf8("Vælg alle"), [this] { VaelgAlle(); }));
    cxgTerminer->addAction(NewAction(this, "actFravaelgAlle", QString::fromUtf8("Fravælg alle"),
                                     [this] { FravaelgAlle(); }));
    cxgTerminer->addAction(NewAction(this, "actVend", QStringLiteral("Vend"), [this] { Vend(); }));
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgTerminer);

    // Every row posted after loading is marked, whoever posted it.
    connect(memTerminer.get(), &memtable::MemTable::rowChanged, this, [this](int row) {
        // The post below raises rowChanged again. The flag stops that second round, and it also
        // keeps the rows posted by Load unmarked.
        if (loading)
            return;
        FlagScope guard(loading);
        // The cursor is put back after marking, so that whoever posted the row finds it where it
        // was.
        const int was = memTerminer->recNo();
        memTerminer->setRecNo(row);
        memTerminer->edit();
        memTerminer->setFieldValue(QStringLiteral("MODIFIED"), true);
        memTerminer->post();
        memTerminer->setRecNo(was);
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            // Save runs before accept. If it throws, accept is skipped and the dialog stays open
            // with its ticks.
            Save();
            accept();
        });
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 360);
}

TfrmTerminsDlg::~TfrmTerminsDlg() = default;

void TfrmTerminsDlg::Load(int TypeLineId, db::Transaction &Transaction)
{
    // Save needs the line and the transaction later. The transaction is only borrowed, so it must
    // live at least as long as the dialog is in use.
    linjeId = TypeLineId;
    transaction = &Transaction;
    FlagScope guard(loading);
    memTerminer->emptyTable();
    Transaction.startIfNeeded();
    // The outer join gives the live terms whether or not the line uses them, with TERMIN_ID null
    // where there is no link. The conditions on the link stand in the ON part; moved to the WHERE
    // they would drop the terms not yet chosen.
    db::Query q(okoDb(), Transaction,
                QStringLiteral(
                    "SELECT T.NAVN, T.DATO, T.FORFALD, T.ID, ABTL.TERMIN_ID FROM TUVOAB_TERMIN T "
                    "LEFT OUTER JOIN TUVOAB_ABTYPELINJE_TERM ABTL ON ABTL.TERMIN_ID = T.ID AND "
                    "ABTL.DELETED = 0 AND ABTL.REGNSKABS_ID = :REGNSKABS_ID AND "
                    "ABTL.ABTYPE_LINJE_ID = :ABTYPE_LINJE_ID WHERE T.DELETED = 0 AND "
                    "T.REGNSKABS_ID = :REGNSKABS_ID ORDER BY T.DATO"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.setParam(QStringLiteral("ABTYPE_LINJE_ID"), TypeLineId);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        memTerminer->append();
        memTerminer->setFieldValue(QStringLiteral("CHECKED"),
                                   !q.fieldByName(QStringLiteral("TERMIN_ID")).isNull());
        memTerminer->setFieldValue(QStringLiteral("NAVN"),
                                   q.fieldByName(QStringLiteral("NAVN")).asString());
        for (const char *f : {"DATO", "FORFALD"}) {
            // A missing date is passed on as an empty variant, so the cell stays blank.
            const db::Value v = q.fieldByName(QString::fromLatin1(f));
            memTerminer->setFieldValue(QString::fromLatin1(f),
                                       v.isNull() ? QVariant() : QVariant(v.asDate()));
        }
        memTerminer->setFieldValue(QStringLiteral("TERMINS_ID"),
                                   q.fieldByName(QStringLiteral("ID")).asInteger());
        memTerminer->setFieldValue(QStringLiteral("MODIFIED"), false);
        memTerminer->post();
    }
    const QList<int> order = cxgTerminer->sourceRowsInViewOrder();
    if (!order.isEmpty())
        cxgTerminer->setCurrentSourceRow(order.first());
}

void TfrmTerminsDlg::SetChecked(int Row, bool Checked)
{
    // Moves the table's cursor to the row and leaves it there. Posting raises rowChanged, which
    // marks the row for Save.
    memTerminer->setRecNo(Row);
    memTerminer->edit();
    memTerminer->setFieldValue(QStringLiteral("CHECKED"), Checked);
    memTerminer->post();
}

void TfrmTerminsDlg::setAll(const std::function<bool(bool)> &Mark)
{
    // The focused row is noted before the loop moves through the table and is set again at the
    // end.
    const int focused = cxgTerminer->currentSourceRow();
    // Mark gets the old tick and returns the new one, so Vend turns on, off, on into off, on, off.
    // Rows whose tick stays the same are posted too, and so are marked and sent by Save.
    for (int r = 0; r < memTerminer->recordCount(); ++r)
        SetChecked(r, Mark(memTerminer->value(r, memTerminer->fieldIndex(QStringLiteral("CHECKED")))
                               .toBool()));
    if (focused >= 0)
        cxgTerminer->setCurrentSourceRow(focused);
}

void TfrmTerminsDlg::VaelgAlle()
{
    setAll([](bool) { return true; });
}

void TfrmTerminsDlg::FravaelgAlle()
{
    setAll([](bool) { return false; });
}

void TfrmTerminsDlg::Vend()
{
    setAll([](bool was) { return !was; });
}

bool TfrmTerminsDlg::Save()
{
    // Load has to come first; without it there is no transaction and nothing is written.
    if (!transaction)
        return false;
    bool skrevet = false;
    transaction->startIfNeeded();
    // One query serves all rows, with its parameters set anew each time. It runs in the caller's
    // transaction and is not committed here, so the set-up's Gem or Annuller decides whether the
    // links last.
    db::Query q(okoDb(), *transaction,
                QStringLiteral("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(:ABTYPE_LINJE_ID, "
                               ":TERMIN_ID, :DELETE, :REGNSKABS_ID)"));
    const int checked = memTerminer->fieldIndex(QStringLiteral("CHECKED"));
    for (int r = 0; r < memTerminer->recordCount(); ++r) {
        // Untouched rows are skipped. A term ticked and then unticked again still counts as
        // touched and is sent with DELETE 1.
        if (!memTerminer->value(r, memTerminer->fieldIndex(QStringLiteral("MODIFIED"))).toBool())
            continue;
        q.setParam(QStringLiteral("ABTYPE_LINJE_ID"), linjeId);
        q.setParam(QStringLiteral("TERMIN_ID"),
                   memTerminer->value(r, memTerminer->fieldIndex(QStringLiteral("TERMINS_ID"))));
        // 0 asks for the link to exist and 1 for it to be removed.
        q.setParam(QStringLiteral("DELETE"), memTerminer->value(r, checked).toBool() ? 0 : 1);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        skrevet = true;
    }
    return skrevet;
}

bool ChooseLineTerms(QWidget *Owner, int TypeLineId, db::Transaction &Transaction)
{
    TfrmTerminsDlg dlg(Owner);
    dlg.Load(TypeLineId, Transaction);
    bool written = false;
    // Save runs only on OK, so after a cancel no link was written and the line needs no new rate.
    if (shell::runModal(dlg) != QDialog::Accepted)
        return false;
    // Save ran on OK; the rows it wrote are the ones still marked.
    for (int r = 0; r < dlg.Terminer().recordCount(); ++r)
        if (dlg.Terminer().value(r, dlg.Terminer().fieldIndex(QStringLiteral("MODIFIED"))).toBool())
            written = true;
    // OK without a touched row gives false, and VaelgTerminer then neither marks the type as
    // changed nor reloads its lines.
    return written;
}
