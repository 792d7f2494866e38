/*
 * Shows the pupils of a school year beside the pocket-money postings and balance of the focused
 * one, and starts pay-ins and pay-outs. Loading a year reads the pupils, creates customers for
 * those who lack one, and then loads the postings; moving in the pupil grid reloads the postings
 * after a short delay. Both datasets, the posting dialog and the customer number dialog share one
 * transaction. Finished work is committed with the retaining form, so the window can go on reading
 * in that transaction, and a flag for uncommitted changes decides whether closing asks to save.
 */
#include "economy/payroll/lommepenge_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "economy/core/faktura_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/partner_rules.h"
#include "economy/customers/partner_window.h"
#include "economy/payroll/lommepenge_bogforing.h"
#include "economy/payroll/lommepenge_rules.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <map>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The name lookup in CreateMissingCustomers holds the same text as a literal in its SQL. The two
// must stay equal, or customers created here would no longer be matched to their pupils there.
const QString kSystemId = QStringLiteral("ZOPELEVER");

// The procedure's output columns ending in _UD are renamed, since the grid and the row lookups ask
// for plain names such as SKOLEAR.
QString pupilSelect(bool OnePartner)
{
    QString sql = QStringLiteral(
        "SELECT L.PARTNER_ID, L.ID, L.CPR, L.FORNAVN, L.EFTERNAVN, L.ADRESSE1, L.ADRESSE2, "
        "L.POSTNR, L.ELEVNR, L.SKOLEAR_UD AS SKOLEAR, L.MAX_UDBETALING, L.PARTNERNR, "
        "L.SYSTEM_ID_UD AS SYSTEM_ID, L.SYSTEM_EKSTERN_ID, L.KUNDETYPE, "
        "L.REGNSKABS_ID_UD AS REGNSKABS_ID "
        "FROM SP_UVO_LOMMEPENGE(:SYSTEM_ID, :REGNSKABS_ID, :SKOLEAR, :SAMLEKONTO_ID, :SKOLE_ID) L");
    if (OnePartner)
        sql += QStringLiteral(" WHERE L.PARTNER_ID = :PARTNER_ID");
    return sql;
}

// Trimming removes the joining space when one or both names are empty.
QString pupilName(const db::DataSet &Ds, int Row)
{
    return (Ds.value(Row, Ds.fieldIndex(QStringLiteral("FORNAVN"))).toString() + u' ' +
            Ds.value(Row, Ds.fieldIndex(QStringLiteral("EFTERNAVN"))).toString())
        .trimmed();
}

// The parent owns the action, so nobody has to delete it.
QAction *action(QObject *Parent, const char *Name, const QString &Text)
{
    auto *a = new QAction(Text, Parent);
    a->setObjectName(QString::fromLatin1(Name));
    return a;
}

} // namespace

// The base gets no parent, so Qt does not tie the window's lifetime to Owner. Owner is kept for
// closeEvent, which brings it to the front.
TfrmLommepenge::TfrmLommepenge(QWidget *Owner)
    : TBaseFormUvo(nullptr)
    , owner(Owner)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    setObjectName(QStringLiteral("frmLommepenge"));
    setWindowTitle(QStringLiteral("Lommepenge"));
    // Both datasets read and update through this one transaction, so they also see customers and
    // postings that the window has not committed yet.
    trLomme = std::make_unique<db::Transaction>(&system.Database());
    dsElever = std::make_unique<db::DataSet>(&system.Database(), trLomme.get());
    dsElever->setUpdateTransaction(trLomme.get());
    dsPosteringer = std::make_unique<db::DataSet>(&system.Database(), trLomme.get());
    dsPosteringer->setUpdateTransaction(trLomme.get());
    // Leaves out the lines on the collective account. A pay-in of 100 is stored as 100 on the
    // chosen account and -100 on the collective one, both with the same customer, so with both
    // included each balance would come to 0. IS DISTINCT FROM treats a null as different instead
    // of dropping the row. The left joins keep postings without a type.
    dsPosteringer->setSelectSQL(QStringLiteral(
        "SELECT P.ID, P.KONTO_ID, P.PARTNER_ID, P.BILAGSNR, P.BELOB, P.FORFALDSDATO, P.TEKST, "
        "P.DATO, P.UDLIGNET, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE, T.NAVN "
        "FROM TUVOFI_POSTERING P INNER JOIN TUVOFI_KONTO K ON K.ID = P.KONTO_ID "
        "LEFT JOIN TUVOPA_LOMMEPENGE_TYPEREL R ON R.POSTRINGS_ID = P.ID AND R.DELETED = 0 "
        "LEFT JOIN TUVOPA_LOMMEPENGE_TYPE T ON T.ID = R.LOMMEPENGE_TYPE_ID "
        "WHERE P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0 AND P.PARTNER_ID = :PARTNER_ID "
        "AND P.KONTO_ID IS DISTINCT FROM :SAMLEKONTO_ID ORDER BY P.DATO, P.ID"));

    auto *menuBar = new QMenuBar(this);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("&Funktioner"));
    actIndsaet = action(this, "actIndsaet", QStringLiteral("Indsæt"));
    actIndsaet->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    actUdbetal = action(this, "actUdbetal", QStringLiteral("Udbetal"));
    actUdbetal->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    funktioner->addAction(actIndsaet);
    funktioner->addAction(actUdbetal);
    QMenu *udskriv = menuBar->addMenu(QStringLiteral("&Udskriv"));
    actUdskrivSaldi = action(this, "actUdskrivSaldi", QStringLiteral("Udskriv lommepenge saldi"));
    // The balances printout comes with the economy printouts.
    actUdskrivSaldi->setEnabled(false);
    udskriv->addAction(actUdskrivSaldi);
    actSkiftKundenr = action(this, "actSkiftKundenr", QStringLiteral("Skift kundenr"));
    actIndsaetPaaElever = action(this, "actIndsaetPaaElever", QStringLiteral("Indsæt på elever"));
    actUdbetalPaaElever = action(this, "actUdbetalPaaElever", QStringLiteral("Udbetal på elever"));
    actEksporter = action(this, "actEksporter", QStringLiteral("&Eksporter"));

    cbSkoleaar = new QComboBox(this);
    cbSkoleaar->setObjectName(QStringLiteral("cbSkoleaar"));
    cbSkoleaar->setEditable(false);
    // Filled before currentIndexChanged is connected further down, because Qt selects the first
    // item added and that would otherwise load pupils from the constructor. The item data holds
    // the year as a number for SchoolYear and SetSchoolYear.
    for (int year : LommepengeSkoleaar(UvoSchoolYearOf(QDate::currentDate())))
        cbSkoleaar->addItem(QString::number(year), year);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Skoleår"), this));
    top->addWidget(cbSkoleaar);
    top->addStretch(1);

    mdElever = std::make_unique<db::DataSetModel>(dsElever.get());
    cxgElever = new grid::GridView(this);
    cxgElever->setObjectName(QStringLiteral("cxgElever"));
    cxgElever->setSourceModel(mdElever.get());
    cxgElever->setKeyField(QStringLiteral("ID"));
    // Mass pay-in and pay-out work on the selected rows, so several must be selectable.
    cxgElever->setMultiSelect(true);
    cxgElever->setColumns({
        grid::Column(QStringLiteral("PARTNERNR"), QStringLiteral("Kundenr"), {}, true, 80),
        grid::Column(QStringLiteral("ELEVNR"), QStringLiteral("Elevnr."), {}, true, 55),
        grid::Column(QStringLiteral("SKOLEAR"), QStringLiteral("Skoleår"), {}, true, 55),
        grid::Column(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), {}, true, 100),
        grid::Column(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), {}, true, 100),
        grid::Column(QStringLiteral("PARTNER_ID"), {}, {}, false),
    });
    // With this policy Qt builds the context menu from the actions added to the grid, in the order
    // they are added.
    cxgElever->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgElever->addAction(actSkiftKundenr);
    cxgElever->addAction(actIndsaetPaaElever);
    cxgElever->addAction(actUdbetalPaaElever);

    mdPosteringer = std::make_unique<db::DataSetModel>(dsPosteringer.get());
    pcSider = new QTabWidget(this);
    pcSider->setObjectName(QStringLiteral("pcSider"));
    auto *side = new QWidget(pcSider);
    side->setObjectName(QStringLiteral("tsBevaegelser"));
    cxgPosteringer = new grid::GridView(side);
    cxgPosteringer->setObjectName(QStringLiteral("cxgPosteringer"));
    cxgPosteringer->setSourceModel(mdPosteringer.get());
    cxgPosteringer->setKeyField(QStringLiteral("ID"));
    cxgPosteringer->setColumns({
        grid::Column(QStringLiteral("DATO"), QStringLiteral("Dato"), {}, true, 85),
        grid::Column(QStringLiteral("KONTONR"), QStringLiteral("Kontonr"), {}, true, 55),
        grid::Column(QStringLiteral("BILAGSNR"), QStringLiteral("Bilagsnr"), {}, true, 55),
        grid::Column(QStringLiteral("TEKST"), QStringLiteral("Tekst"), {}, true, 150),
        grid::Column(QStringLiteral("BELOB"), QStringLiteral("Beløb"), QStringLiteral(",0.00"),
                     true, 90, grid::Summary::Sum),
        grid::Column(QStringLiteral("NAVN"), QStringLiteral("Typenavn"), {}, true, 80),
    });
    cxgPosteringer->setFooterVisible(true);
    cxgPosteringer->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgPosteringer->addAction(actEksporter);
    lblStatus = new QLabel(side);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnIndsaet = new QPushButton(QStringLiteral("Indsæt"), side);
    btnIndsaet->setObjectName(QStringLiteral("btnIndsaet"));
    btnUdbetal = new QPushButton(QStringLiteral("Udbetal"), side);
    btnUdbetal->setObjectName(QStringLiteral("btnUdbetal"));
    auto *knapper = new QHBoxLayout;
    knapper->addWidget(lblStatus, 1);
    knapper->addWidget(btnIndsaet);
    knapper->addWidget(btnUdbetal);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(cxgPosteringer, 1);
    sideLayout->addLayout(knapper);
    pcSider->addTab(side, QStringLiteral("Bevægelser"));

    auto *midte = new QHBoxLayout;
    midte->addWidget(cxgElever, 2);
    midte->addWidget(pcSider, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addLayout(midte, 1);
    resize(1100, 560);

    // Spares a query for each row passed while the user scrolls through the pupils. Moves at 0, 40
    // and 80 ms lead to one load at about 100 ms, for the row focused by then.
    tmrPosteringer = new QTimer(this);
    tmrPosteringer->setSingleShot(true);
    tmrPosteringer->setInterval(100);
    connect(tmrPosteringer, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { LoadPostings(); }); });
    connect(cxgElever, &grid::GridView::currentSourceRowChanged, this, [this](int) {
        // A further move while armed keeps the first timing.
        if (!tmrPosteringer->isActive())
            tmrPosteringer->start();
    });
    // LoadPupils returns false when the user answers that the pupil numbers are not ready, and the
    // window then closes.
    connect(cbSkoleaar, &QComboBox::currentIndexChanged, this, [this](int) {
        shell::showErrorsOf([this] {
            if (!LoadPupils())
                close();
        });
    });
    // Builds the slot for one combination of kind and scope. The values are captured by copy
    // because this helper and its arguments are gone once the constructor returns, while the slots
    // live on.
    const auto post = [this](int Kind, bool Many) {
        return [this, Kind, Many] { shell::showErrorsOf([=, this] { Post(Kind, Many); }); };
    };
    connect(actIndsaet, &QAction::triggered, this, post(0, false));
    connect(actUdbetal, &QAction::triggered, this, post(1, false));
    connect(btnIndsaet, &QPushButton::clicked, this, post(0, false));
    connect(btnUdbetal, &QPushButton::clicked, this, post(1, false));
    connect(actIndsaetPaaElever, &QAction::triggered, this, post(0, true));
    connect(actUdbetalPaaElever, &QAction::triggered, this, post(1, true));
    connect(actSkiftKundenr, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SkiftKundenr(); }); });
    connect(actEksporter, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgPosteringer); }); });
}

// The order matters. The grids are child widgets that outlive this body, so they let go of the
// models first. The models point to the datasets and the datasets to the transaction, so each goes
// before what it uses. Work not committed by now is rolled back.
TfrmLommepenge::~TfrmLommepenge()
{
    cxgElever->setSourceModel(nullptr);
    cxgPosteringer->setSourceModel(nullptr);
    mdElever.reset();
    mdPosteringer.reset();
    dsElever.reset();
    dsPosteringer.reset();
    if (trLomme && trLomme->active())
        trLomme->rollback();
}

// Gives 0 when no year is selected.
int TfrmLommepenge::SchoolYear() const
{
    return cbSkoleaar->currentData().toInt();
}

// A year outside the list selects nothing. Otherwise a change of year also loads the pupils
// through the combo box signal, unless opening is set.
void TfrmLommepenge::SetSchoolYear(int Year)
{
    cbSkoleaar->setCurrentIndex(cbSkoleaar->findData(Year));
}

// The opening flag mutes the load that selecting the year would trigger. The pupils are then
// loaded once by the explicit call, whose answer goes back to Open; without the flag, the
// first-time question could appear twice.
bool TfrmLommepenge::Prepare()
{
    changed = false;
    opening = true;
    SetSchoolYear(UvoSchoolYearOf(QDate::currentDate()));
    trLomme->startIfNeeded();
    opening = false;
    return LoadPupils();
}

// Reopening replaces the rows, so a row number taken before this call must be checked against the
// new count before it is used again.
void TfrmLommepenge::openPupils()
{
    const TUvoConfig &config = RequireOkonomiSystem().Config();
    trLomme->startIfNeeded();
    dsElever->close();
    dsElever->setSelectSQL(pupilSelect(false));
    dsElever->setParam(QStringLiteral("SYSTEM_ID"), kSystemId);
    dsElever->setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    dsElever->setParam(QStringLiteral("SKOLEAR"), SchoolYear());
    dsElever->setParam(QStringLiteral("SAMLEKONTO_ID"), config.LOMMEPENGE_SAMLEKONTO_ID);
    // A school id of 0 or less means no school is set and is sent as null.
    dsElever->setParam(QStringLiteral("SKOLE_ID"),
                       config.SkoleId > 0 ? QVariant(config.SkoleId) : QVariant());
    dsElever->open();
}

// Returns false in one case: the user declines to create the first customers. Customers come
// before postings, since a pupil without a customer has no id to load postings for.
bool TfrmLommepenge::LoadPupils()
{
    if (opening)
        return true;
    shell::BusyCursor busy;
    openPupils();
    // One pupil with a customer number is enough to show that the year has been in use, so the
    // search stops there.
    bool anyCustomer = false;
    const int nr = dsElever->fieldIndex(QStringLiteral("PARTNERNR"));
    for (int row = 0; row < dsElever->recordCount() && !anyCustomer; ++row)
        anyCustomer = !dsElever->value(row, nr).toString().trimmed().isEmpty();
    // The question is asked for the current school year alone; in other years the missing
    // customers are created without asking. An empty pupil list counts as having no customers and
    // also leads to the question.
    if (!anyCustomer && SchoolYear() == UvoSchoolYearOf(QDate::currentDate()) &&
        Dialogs().ask(QStringLiteral("Det er første gang at billedet åbnes\nLommepengebilledet vil "
                                     "bruge de nuværende elevnumre \ntil at danne kundenumre "
                                     "udfra, er elevnumre klar?"),
                      QStringLiteral("Første gang billedet åbnes!"), shell::Buttons::YesNo,
                      shell::MessageKind::Warning) != shell::Answer::Yes)
        return false;
    const QStringList refused = CreateMissingCustomers();
    // Clearing the number makes the next posting draw a new one, so postings made after a reload
    // do not continue on the earlier voucher.
    voucherNo.clear();
    pcSider->setCurrentIndex(0);
    LoadPostings();
    // Shown last, so the pupils and postings are already loaded behind the message.
    if (!refused.isEmpty())
        Dialogs().warning(refused.join(u'\n'));
    return true;
}

// Inserts a customer for each pupil who has a pupil number but no customer number, and returns one
// message per pupil whose number was already taken. A taken number skips that pupil and lets the
// rest go on.
QStringList TfrmLommepenge::CreateMissingCustomers()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int books = system.Config().RegnskabsId;
    const int year = SchoolYear();
    const int iNr = dsElever->fieldIndex(QStringLiteral("PARTNERNR"));
    const int iElevnr = dsElever->fieldIndex(QStringLiteral("ELEVNR"));
    const int iId = dsElever->fieldIndex(QStringLiteral("ID"));
    QStringList refused;
    // The numbers handed out in this round, with the pupil who got each.
    std::map<QString, int> given;
    bool inserted = false;
    trLomme->startIfNeeded();
    for (int row = 0; row < dsElever->recordCount(); ++row) {
        const QVariant elevnr = dsElever->value(row, iElevnr);
        // A null pupil number would be read as 0 and give a number such as "20260000", so those
        // pupils are passed over.
        if (!dsElever->value(row, iNr).toString().trimmed().isEmpty() || db::isNullVariant(elevnr))
            continue;
        const QString number = LommepengeKundenr(year, elevnr.toInt());
        QString other;
        // The map comes first because it names the pupil from this round without a query. The
        // dataset still shows that pupil without a number until it is reopened.
        if (const auto it = given.find(number); it != given.end()) {
            other = pupilName(*dsElever, it->second);
        } else if (PartnerNrInUse(*trLomme, books, number)) {
            db::Query q(system.Database(), *trLomme,
                        QStringLiteral("SELECT FIRST 1 TRIM(COALESCE(E.FORNAVN, '') || ' ' || "
                                       "COALESCE(E.EFTERNAVN, '')) AS NAVN FROM TUVOPA_PARTNER P "
                                       "LEFT JOIN TPERSON E ON P.SYSTEM_ID = 'ZOPELEVER' AND "
                                       "E.ID = P.SYSTEM_EKSTERN_ID WHERE P.PARTNERNR = :PARTNERNR "
                                       "AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0"));
            q.setParam(QStringLiteral("PARTNERNR"), number);
            q.setParam(QStringLiteral("REGNSKABS_ID"), books);
            q.execQuery();
            other = q.eof() ? QString() : q.fieldByName(QStringLiteral("NAVN")).asString();
            // The text must not stay empty, because an empty one means below that the number is
            // free. A customer who is no pupil has no name in this lookup and becomes, for
            // example, "kunde 20260005".
            if (other.isEmpty())
                other = QStringLiteral("kunde ") + number;
        }
        if (!other.isEmpty()) {
            // The three texts are filled in by one arg call, so a percent sign in a name is not
            // taken for a place marker.
            refused << QStringLiteral("Kundenummer %1 findes allerede (elev %2 og %3)")
                           .arg(number, pupilName(*dsElever, row), other);
            continue;
        }
        db::Query q(system.Database(), *trLomme,
                    QStringLiteral("INSERT INTO TUVOPA_PARTNER (PARTNERNR, SYSTEM_ID, KUNDETYPE, "
                                   "REGNSKABS_ID, SYSTEM_EKSTERN_ID) VALUES (:PARTNERNR, "
                                   ":SYSTEM_ID, :KUNDETYPE, :REGNSKABS_ID, :SYSTEM_EKSTERN_ID)"));
        q.setParam(QStringLiteral("PARTNERNR"), number);
        q.setParam(QStringLiteral("SYSTEM_ID"), kSystemId);
        q.setParam(QStringLiteral("KUNDETYPE"), QStringLiteral("E"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), books);
        q.setParam(QStringLiteral("SYSTEM_EKSTERN_ID"), dsElever->value(row, iId).toInt());
        q.execQuery();
        given.emplace(number, row);
        inserted = true;
        // Set at once, so that if a later insert fails before the commit, closing the window still
        // asks what to do with the rows already written.
        changed = true;
    }
    trLomme->commitRetaining();
    // The loaded rows predate the inserts. Without a new read, the new customers' numbers and ids
    // would be missing from the grid, and focusedPartnerId could not find them.
    if (inserted) {
        openPupils();
        changed = false;
    }
    if (!dsElever->isEmpty())
        dsElever->first();
    return refused;
}

// Returns 0 when no row is focused, when the row lies outside the loaded data, or when the pupil
// has no customer. Post and SkiftKundenr both test for an id above 0.
int TfrmLommepenge::focusedPartnerId() const
{
    const int row = cxgElever->currentSourceRow();
    if (row < 0 || row >= dsElever->recordCount())
        return 0;
    return dsElever->value(row, dsElever->fieldIndex(QStringLiteral("PARTNER_ID"))).toInt();
}

void TfrmLommepenge::LoadPostings()
{
    // A direct call makes a waiting timer pointless; stopping it avoids loading the same postings
    // again right after.
    tmrPosteringer->stop();
    const TUvoConfig &config = RequireOkonomiSystem().Config();
    trLomme->startIfNeeded();
    dsPosteringer->close();
    dsPosteringer->setParam(QStringLiteral("PARTNER_ID"), focusedPartnerId());
    dsPosteringer->setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    dsPosteringer->setParam(QStringLiteral("SAMLEKONTO_ID"), config.LOMMEPENGE_SAMLEKONTO_ID);
    dsPosteringer->open();
    // The sum is kept as a decimal with four places, and null amounts are skipped. Amounts of 100
    // and -25.50 give 74.5000, which is shown as money the pupil has.
    db::Decimal sum(0, 4);
    const int belob = dsPosteringer->fieldIndex(QStringLiteral("BELOB"));
    for (int row = 0; row < dsPosteringer->recordCount(); ++row) {
        const QVariant v = dsPosteringer->value(row, belob);
        if (!db::isNullVariant(v))
            sum = AddAmounts(sum, db::Value(v).asDecimal(4));
    }
    lblStatus->setText(LommepengeSaldoTekst(sum));
}

// With Many, an empty selection ends quietly. For a single pupil the dialog opens even without a
// focused customer; the id list is then empty and the dialog's own check asks for a pupil.
void TfrmLommepenge::Post(int Kind, bool Many)
{
    QString ids;
    if (Many) {
        ids = UvoSelectedColumnValues(*cxgElever, QStringLiteral("PARTNER_ID"), u',');
        if (ids.isEmpty())
            return;
    } else if (const int id = focusedPartnerId(); id > 0) {
        ids = QString::number(id);
    }
    // The voucher number goes in and comes back changed, so the next posting continues on the same
    // voucher until LoadPupils clears it.
    const bool ok = TfrmLommepengeBogforing::Execute(this, voucherNo, *trLomme, Kind, ids);
    if (ok) {
        // The dialog leaves its voucher uncommitted, so it becomes permanent here.
        trLomme->commitRetaining();
        changed = false;
    }
    // A mass posting that was cancelled or failed is the one case where the postings are not
    // reloaded.
    if (ok || !Many)
        LoadPostings();
}

void TfrmLommepenge::SkiftKundenr()
{
    const int partnerId = focusedPartnerId();
    if (partnerId <= 0)
        return;
    if (!TfrmUvoSkiftKundenrDlg::Execute(this, partnerId, *trLomme))
        return;
    trLomme->commitRetaining();
    // Taken before the reload so the focus can return to the same position. The count may have
    // changed, hence the range check afterwards.
    const int row = cxgElever->currentSourceRow();
    openPupils();
    if (row >= 0 && row < dsElever->recordCount())
        cxgElever->setCurrentSourceRow(row);
    changed = false;
}

// The retaining commit keeps the transaction open for the datasets.
void TfrmLommepenge::Gem()
{
    trLomme->commitRetaining();
    changed = false;
}

// Undoes what was written since the last commit and keeps the transaction in use.
void TfrmLommepenge::Annuller()
{
    trLomme->rollbackRetaining();
    changed = false;
}

// Escape goes through close(), so closeEvent gets to ask about unsaved changes and bring the owner
// forward.
void TfrmLommepenge::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

// The question has no cancel: the window closes after either answer. An error while saving or
// undoing is handled inside showErrorsOf, so the base class still gets the event.
void TfrmLommepenge::closeEvent(QCloseEvent *event)
{
    TBaseFormUvo::BringOwnerToFront(owner);
    if (changed)
        shell::showErrorsOf([this] {
            if (Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                                   QStringLiteral("Bekræft")))
                Gem();
            else
                Annuller();
        });
    TBaseFormUvo::closeEvent(event);
}

// Keeps to one window: if one is already open, it is activated and no new one is made.
void TfrmLommepenge::Open(QWidget *Owner)
{
    if (UvoActivateWindow(QStringLiteral("TfrmLommepenge"), QStringLiteral("Lommepenge")))
        return;
    auto *w = new TfrmLommepenge(Owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    try {
        // The window has not been shown yet, so it is deleted by hand both here and when Prepare
        // throws. The exception then goes on to the caller.
        if (!w->Prepare()) {
            delete w;
            return;
        }
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
}

// Has to run before command 45 can open the window. The command's number argument is not used.
void RegisterLommepengeCommands()
{
    RegisterUvoCommand(45, [](QWidget *Owner, int) {
        shell::showErrorsOf([Owner] { TfrmLommepenge::Open(Owner); });
    });
}
