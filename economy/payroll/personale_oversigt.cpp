/*
 * Shows the employees of the current set of books in a grid, with tabs for the chosen person, and
 * saves the edits made there. Load starts one long write transaction shared by the list, the field
 * checks and the registered pages, and it is kept alive by retaining commits and rollbacks. An
 * edit in the master data tab first waits in pending, PostPersonale writes it to the person's row,
 * and the data set's signals then raise changed. ChangePerson brings check text, fields and pages
 * in line with the grid's row, while Save commits or undoes. The flags quiet, navigating and
 * showingFields keep the window's own moves and fills from being taken for the user's.
 */
#include "economy/payroll/personale_oversigt.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_base_form.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/payroll/ansaettelser_page.h"
#include "economy/payroll/fravaer_window.h"
#include "economy/payroll/personale_rules.h"
#include "economy/payroll/personale_sider.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/form_settings.h"
#include "shell/grid/grid_cells.h"
#include "shell/grid/grid_view.h"
#include "shell/widget_names.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

using shell::named;

namespace {

// Shared by the list and the single-row refresh, hence the trailing space before the WHERE that is
// appended. The left joins keep an employee whose person or postal town is missing. COALESCE stops
// one empty name part from making NAVN null, and TRIM removes the blank it leaves. KATEGORI takes
// the row with the highest AKTIV, then the lowest ID. SKATTEKORT_ID takes the earliest undeleted
// card of a type below 100 that covers today, where a null date means open at that end.
const QString personaleSelect = QStringLiteral(
    "SELECT LP.ID, LP.PERSON_ID, LP.REGNSKABS_ID, LP.ANSAET_START_DATO, LP.ANSAET_SLUT_DATO, "
    "LP.REGNR, LP.KONTONR, LP.BRUG_NEMKONTO, LP.HOVED_ANSAET_TYPE_ID, LP.FORUD_LOENNET, "
    "LP.TJEKKET_FELTER_OK, LP.DELETED, P.CPRNR, P.FORNAVN, P.EFTERNAVN, "
    "TRIM(COALESCE(P.FORNAVN, '') || ' ' || COALESCE(P.EFTERNAVN, '')) AS NAVN, P.ADRESSE1, "
    "P.ADRESSE2, P.POSTNR, PB.BYNAVN AS POSTBY, P.EMAIL, P.STILLING, P.TLF_HJEM, P.TLF_MOBIL, "
    "P.TLF_ARB, (SELECT FIRST 1 X.KATEGORI FROM LARERX X WHERE X.PERSON_ID = LP.PERSON_ID "
    "ORDER BY X.AKTIV DESC, X.ID) AS KATEGORI, IIF(LP.FORUD_LOENNET = 1, 'F', 'B') AS "
    "FORUD_BAGUD, (SELECT FIRST 1 S.ID FROM TUVOLO_SKATTEKORT S WHERE S.PERSON_ID = LP.PERSON_ID "
    "AND S.REGNSKABS_ID = LP.REGNSKABS_ID AND S.DELETED = 0 AND S.SKATTEKORT_TYPE < 100 AND "
    "(S.FRA_DATO IS NULL OR S.FRA_DATO <= CURRENT_DATE) AND (S.TIL_DATO IS NULL OR S.TIL_DATO >= "
    "CURRENT_DATE) ORDER BY S.FRA_DATO, S.ID) AS SKATTEKORT_ID FROM TUVOLO_PERSONALE LP LEFT JOIN "
    "TPERSON P ON P.ID = LP.PERSON_ID LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR ");

// Registry of the tab pages. The map is built at the first call, so a registration may come at any
// point of start-up, and being ordered by key it hands out the pages in enum order.
std::map<TLoenPersonaleSide, TLoenPersonaleSideFactory> &sideFactories()
{
    static std::map<TLoenPersonaleSide, TLoenPersonaleSideFactory> factories;
    return factories;
}

// Used for the person's own data, which the update statement of the list does not write.
QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

QString withCause(const QString &Text, const QString &Cause)
{
    return Text + QStringLiteral("\n\n") + Cause;
}

// Gives the text of a database error from its own Message and reads other exceptions as UTF-8.
// That matches the toStdString used where Load and SletPersonale rethrow, so Danish letters
// survive the round trip.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

} // namespace

// A second registration for the same side replaces the first. Only windows constructed afterwards
// get the page, because the constructor reads the registry once.
void RegisterLoenPersonaleSide(TLoenPersonaleSide Side, TLoenPersonaleSideFactory Factory)
{
    sideFactories()[Side] = std::move(Factory);
}

// Builds actions, menus, grid and tabs without touching the database. The data set and transaction
// do not exist until Load, so handlers connected here must cope with their absence.
TfrmLoenPersonaleOversigt::TfrmLoenPersonaleOversigt(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmLoenPersonaleOversigt"));
    setWindowTitle(QStringLiteral("Personale oversigt"));
    SetDesignFormStyle(TFormStyle::StayOnTop);

    actGem =
        UvoNewAction(this, QStringLiteral("&Gem"), "actGem", QKeySequence(Qt::CTRL | Qt::Key_S));
    actLuk = UvoNewAction(this, QStringLiteral("&Luk"), "actLuk");
    actLoenkoersler = UvoNewAction(this, QStringLiteral("Lønkørsler"), "actLoenkoersler");
    actOpdaterFelterOk =
        UvoNewAction(this, QStringLiteral("Opdatere Felter OK"), "actOpdaterFelterOk");
    actLoenkladdeMasseaendring =
        UvoNewAction(this, QStringLiteral("Lønkladde masseændring"), "actLoenkladdeMasseaendring");
    actBestilSkattekort =
        UvoNewAction(this, QStringLiteral("Bestil skattekort"), "actBestilSkattekort");
    actVisLoensedler = UvoNewAction(this, QStringLiteral("Vis lønsedler"), "actVisLoensedler");
    actIndsaetKopieretLoenkoder = UvoNewAction(this, QStringLiteral("Indsæt kopieret lønkoder"),
                                               "actIndsaetKopieretLoenkoder");
    actRegistrererFravaer =
        UvoNewAction(this, QStringLiteral("Registrerer fravær"), "actRegistrererFravaer");
    actVisLoenkodeoversigt =
        UvoNewAction(this, QStringLiteral("Vis lønkodeoversigt"), "actVisLoenkodeoversigt");
    actSletPersonale = UvoNewAction(this, QStringLiteral("Slet personale"), "actSletPersonale");
    actVisPersonId = UvoNewAction(this, QString(), "actVisPersonId",
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    // Their windows are not part of this build yet; the commands stay visible and off.
    for (QAction *a : {actLoenkoersler, actLoenkladdeMasseaendring, actBestilSkattekort,
                       actVisLoensedler, actVisLoenkodeoversigt})
        a->setEnabled(false);
    // The employments page enables it while its clipboard holds lines.
    actIndsaetKopieretLoenkoder->setEnabled(false);

    // Handlers that may throw go through shell::showErrorsOf, since Qt does not support exceptions
    // leaving a slot.
    connect(actRegistrererFravaer, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { ShowLoenFravaer(this); }); });

    auto *menuBar = new QMenuBar(this);
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addAction(actGem);
    filer->addAction(actLuk);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("Fun&ktioner"));
    funktioner->setObjectName(QStringLiteral("mnuFunktioner"));
    for (QAction *a :
         {actLoenkoersler, actOpdaterFelterOk, actLoenkladdeMasseaendring, actBestilSkattekort})
        funktioner->addAction(a);
    auto *toolBar = new QToolBar(this);
    toolBar->addAction(actGem);

    cxgPersonale = named(new grid::GridView(this), "cxgPersonale");
    cxgPersonale->setKeyField(QStringLiteral("PERSON_ID"));
    cxgPersonale->setMultiSelect(true);
    lblFejlTekst = named(new QLabel(this), "lblFejlTekst");
    lblFejlTekst->setWordWrap(true);
    lblFejlTekst->setStyleSheet(QStringLiteral("color: #b00000;"));

    pmPersonale = named(new QMenu(this), "pmPersonale");
    for (QAction *a : {actVisLoensedler, actIndsaetKopieretLoenkoder, actRegistrererFravaer,
                       actVisLoenkodeoversigt, actSletPersonale})
        pmPersonale->addAction(a);
    cxgPersonale->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so it has to be mapped from
    // the viewport and not from the grid itself.
    connect(cxgPersonale, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        pmPersonale->popup(cxgPersonale->viewport()->mapToGlobal(p));
    });

    pcMain = named(new QTabWidget(this), "pcMain");
    auto page = [this](const QString &caption, const char *name) {
        auto *w = named(new QWidget(pcMain), name);
        new QVBoxLayout(w);
        pcMain->addTab(w, caption);
        return w;
    };
    tsAnsaettelser = page(QStringLiteral("Ansættelser"), "tsAnsaettelser");
    // MakeStamdata uses pcMain as parent, so the tab widget must exist first. The page is added by
    // hand at this point because tabs stand in the order they are added.
    tsStamdata = named(MakeStamdata(), "tsStamdata");
    pcMain->addTab(tsStamdata, QStringLiteral("Stamdata"));
    tsSkattekort = page(QStringLiteral("Skattekort"), "tsSkattekort");
    tsPension = page(QStringLiteral("Pension"), "tsPension");
    tsFerieRegnskab = page(QStringLiteral("Ferie regnskab"), "tsFerieRegnskab");
    tsPrimosaldi = page(QStringLiteral("Indtastning af primosaldi"), "tsPrimosaldi");
    tsLoenstatistik = page(QStringLiteral("Lønstatistik"), "tsLoenstatistik");

    // Each side that can be registered needs a host here: at() throws for one without, and the
    // window would then fail to open.
    const std::map<TLoenPersonaleSide, QWidget *> hosts{
        {TLoenPersonaleSide::Ansaettelser, tsAnsaettelser},
        {TLoenPersonaleSide::Skattekort, tsSkattekort},
        {TLoenPersonaleSide::Pension, tsPension},
        {TLoenPersonaleSide::FerieRegnskab, tsFerieRegnskab},
        {TLoenPersonaleSide::Primosaldi, tsPrimosaldi},
        {TLoenPersonaleSide::Loenstatistik, tsLoenstatistik}};
    for (const auto &[side, factory] : sideFactories()) {
        QWidget *host = hosts.at(side);
        TfrLoenPersonaleSideFrame *frame = factory(host);
        // A factory may decline by returning null; its tab then stays empty and Side returns null
        // for it.
        if (!frame)
            continue;
        if (!host->layout())
            new QVBoxLayout(host);
        host->layout()->addWidget(frame);
        sides[side] = frame;
        // Edits in a page count as changes of the whole window, so Save asks about them and
        // commits them together with the list.
        connect(frame, &TfrLoenPersonaleSideFrame::Changed, this, [this] { SetChanged(); });
    }

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(cxgPersonale, 1);
    leftLayout->addWidget(lblFejlTekst);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(pcMain);
    // Only the tabs have a stretch factor, so extra width goes to them. The start sizes add up to
    // the window's 1000 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({430, 570});
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(1000, 600);

    // Both objects are watched because entering is tested on the grid, whereas mouse presses in a
    // scroll area are delivered to its viewport.
    cxgPersonale->installEventFilter(this);
    cxgPersonale->viewport()->installEventFilter(this);
    connect(actGem, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { Save(false); }); });
    connect(actLuk, &QAction::triggered, this, [this] { close(); });
    connect(actOpdaterFelterOk, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { OpdaterFelterOk(); }); });
    connect(actSletPersonale, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SletPersonale(); }); });
    // Toggles the column: one that is absent or hidden counts as not shown and is turned on, a
    // visible one is turned off.
    connect(actVisPersonId, &QAction::triggered, this, [this] {
        const int column = cxgPersonale->columnOfField(QStringLiteral("PERSON_ID"));
        const bool shown = column >= 0 && !cxgPersonale->isColumnHidden(column);
        cxgPersonale->setFieldShown(QStringLiteral("PERSON_ID"), !shown);
    });
}

// Undoes whatever was not committed. With quiet set, signals the rollback may raise in the data
// set do not mark the window as changed.
TfrmLoenPersonaleOversigt::~TfrmLoenPersonaleOversigt()
{
    if (trWrite && trWrite->active()) {
        quiet = true;
        trWrite->rollback();
    }
    // The pages' data sets use the transaction, which goes before the widgets do.
    for (auto &[side, frame] : sides)
        delete frame;
    // A deleted widget removes itself from its Qt parent, so the host tabs will not delete the
    // pages a second time.
    sides.clear();
}

// Builds the master data tab. Read-only fields show the person, and the bank, date and pay fields
// each have a handler that puts the new value into pending. ShowStamdata does all the filling.
QWidget *TfrmLoenPersonaleOversigt::MakeStamdata()
{
    auto *w = new QWidget(pcMain);
    edCprnr = readOnlyEdit(w, "edCprnr");
    edNavn = readOnlyEdit(w, "edNavn");
    edAdresse1 = readOnlyEdit(w, "edAdresse1");
    edAdresse2 = readOnlyEdit(w, "edAdresse2");
    edPostnr = readOnlyEdit(w, "edPostnr");
    edPostby = readOnlyEdit(w, "edPostby");
    edEmail = readOnlyEdit(w, "edEmail");
    edTlfHjem = readOnlyEdit(w, "edTlfHjem");
    edTlfMobil = readOnlyEdit(w, "edTlfMobil");
    edTlfArb = readOnlyEdit(w, "edTlfArb");
    edStilling = readOnlyEdit(w, "edStilling");
    edRegnr = named(new QLineEdit(w), "edRegnr");
    // The width comes from the same rules module that checks and formats the text in
    // BankFeltForladt.
    edRegnr->setMaxLength(PersonaleBankFeltBredde(TPersonaleBankFelt::Regnr));
    edKontonr = named(new QLineEdit(w), "edKontonr");
    edKontonr->setMaxLength(PersonaleBankFeltBredde(TPersonaleBankFelt::Kontonr));
    chkBrugNemKonto = named(new QCheckBox(QStringLiteral("Brug NemKonto"), w), "chkBrugNemKonto");
    deAnsaetStart = named(new shell::DateEdit(w), "deAnsaetStart");
    deAnsaetSlut = named(new shell::DateEdit(w), "deAnsaetSlut");
    for (shell::DateEdit *d : {deAnsaetStart, deAnsaetSlut})
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    cbForudBagud = named(new QComboBox(w), "cbForudBagud");
    // The item data is the value stored in FORUD_LOENNET; ShowStamdata finds the item by it and
    // ForudBagudValgt writes it back.
    cbForudBagud->addItem(QStringLiteral("Forud"), 1);
    cbForudBagud->addItem(QStringLiteral("Bagud"), 0);

    auto *form = new QFormLayout(w);
    form->addRow(QStringLiteral("Cprnr."), edCprnr);
    form->addRow(QStringLiteral("Navn"), edNavn);
    form->addRow(QStringLiteral("Adresse"), edAdresse1);
    form->addRow(QString(), edAdresse2);
    auto *by = new QHBoxLayout;
    by->addWidget(edPostnr);
    by->addWidget(edPostby, 1);
    form->addRow(QStringLiteral("Postnr./By"), by);
    form->addRow(QStringLiteral("E-mail"), edEmail);
    form->addRow(QStringLiteral("Tlf. hjem"), edTlfHjem);
    form->addRow(QStringLiteral("Tlf. mobil"), edTlfMobil);
    form->addRow(QStringLiteral("Tlf. arbejde"), edTlfArb);
    form->addRow(QStringLiteral("Stilling"), edStilling);
    form->addRow(QStringLiteral("Regnr."), edRegnr);
    form->addRow(QStringLiteral("Kontonr."), edKontonr);
    form->addRow(QString(), chkBrugNemKonto);
    form->addRow(QStringLiteral("Ansættelse start"), deAnsaetStart);
    form->addRow(QStringLiteral("Ansættelse slut"), deAnsaetSlut);
    form->addRow(QStringLiteral("Forud/Bagud lønnet"), cbForudBagud);

    // editingFinished also fires when focus leaves an untouched field, so the handlers must first
    // find out whether anything was altered.
    for (QLineEdit *e : {edRegnr, edKontonr})
        connect(e, &QLineEdit::editingFinished, this,
                [this, e] { shell::showErrorsOf([this, e] { BankFeltForladt(e); }); });
    // clicked and, for the combo box below, activated are sent for user actions only, so setting
    // the values from code does not reach these handlers.
    connect(chkBrugNemKonto, &QCheckBox::clicked, this, [this](bool ticked) {
        shell::showErrorsOf([this, ticked] { BrugNemKontoSkiftet(ticked); });
    });
    connect(deAnsaetStart, &QAbstractSpinBox::editingFinished, this,
            [this] { shell::showErrorsOf([this] { AnsaetStartForladt(); }); });
    connect(deAnsaetSlut, &QAbstractSpinBox::editingFinished, this,
            [this] { shell::showErrorsOf([this] { AnsaetSlutForladt(); }); });
    connect(cbForudBagud, &QComboBox::activated, this,
            [this](int index) { shell::showErrorsOf([this, index] { ForudBagudValgt(index); }); });
    return w;
}

// Must run once, before the window is shown. The order matters: the transaction starts, the pages
// join it, employees are transferred, and only then is the list opened, so that new ones are in
// it. It throws on failure, and Open then deletes the window.
void TfrmLoenPersonaleOversigt::Load()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    lblFejlTekst->clear();
    pcMain->setCurrentWidget(tsAnsaettelser);
    trWrite = std::make_unique<db::Transaction>(&s.Database(), db::Transaction::writeParams);
    trWrite->start();
    // The pages work in the window's transaction, so that one commit or rollback covers them and
    // the list alike.
    for (const auto &[side, frame] : sides)
        frame->Connect(s.Database(), *trWrite);

    try {
        db::Query q(
            s.Database(), *trWrite,
            QStringLiteral("EXECUTE PROCEDURE SP_UVO_OVERF_PERSONALE_FRA_ZOP(:REGNSKABS_ID, "
                           ":SKOLE_ID)"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        const int skole = s.Config().SkoleId;
        // A school id of 0 or less is sent as null.
        q.setParam(QStringLiteral("SKOLE_ID"), skole > 0 ? QVariant(skole) : QVariant());
        q.execQuery();
        // Committed at once so that a later no to saving does not undo the transfer. The retaining
        // form keeps the transaction usable for the pages connected above.
        trWrite->commitRetaining();
    } catch (const std::exception &e) {
        // The failed call may already have ended the transaction, so it is only rolled back while
        // active.
        if (trWrite->active())
            trWrite->rollbackRetaining();
        throw std::runtime_error(
            withCause(QStringLiteral("Fejl ved overførsel af personale fra Zop."), messageOf(e))
                .toStdString());
    }

    // Reading and writing share trWrite, so checks run in it see rows that are posted but not yet
    // committed.
    dsPersonale = std::make_unique<db::DataSet>(&s.Database(), trWrite.get(), trWrite.get());
    dsPersonale->setSelectSQL(personaleSelect +
                              QStringLiteral("WHERE LP.REGNSKABS_ID = :REGNSKABS_ID AND "
                                             "LP.DELETED = 0 ORDER BY P.FORNAVN, P.EFTERNAVN, "
                                             "LP.ID"));
    dsPersonale->setRefreshSQL(personaleSelect + QStringLiteral("WHERE LP.ID = :ID"));
    // By person and set of books, so that the person's rows of other sets of books stay as
    // they are.
    dsPersonale->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_PERSONALE SET REGNR = :REGNR, KONTONR = :KONTONR, BRUG_NEMKONTO = "
        ":BRUG_NEMKONTO, ANSAET_START_DATO = :ANSAET_START_DATO, ANSAET_SLUT_DATO = "
        ":ANSAET_SLUT_DATO, HOVED_ANSAET_TYPE_ID = :HOVED_ANSAET_TYPE_ID, FORUD_LOENNET = "
        ":FORUD_LOENNET, TJEKKET_FELTER_OK = :TJEKKET_FELTER_OK, DELETED = :DELETED WHERE "
        "PERSON_ID = :PERSON_ID AND REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0"));
    // Deleting only marks the row. The list selects DELETED = 0, so the row would not come back at
    // the next open.
    dsPersonale->setDeleteSQL(
        QStringLiteral("UPDATE TUVOLO_PERSONALE SET DELETED = 1 WHERE ID = :ID"));
    dsPersonale->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsPersonale->open();
    // A post ends an edit or an insert; a value set while editing is no change yet.
    connect(dsPersonale.get(), &db::DataSet::stateChanged, this,
            [this, was = std::make_shared<db::DataSet::State>(dsPersonale->state())] {
                // The shared pointer remembers the previous state between calls, since a lambda
                // that is not mutable cannot alter its captured copies. Going from Edit to Browse
                // raises changed; reaching Browse from a state other than Edit or Insert does not,
                // nor does either while quiet is set.
                const db::DataSet::State state = dsPersonale->state();
                if (state == db::DataSet::State::Browse &&
                    (*was == db::DataSet::State::Edit || *was == db::DataSet::State::Insert) &&
                    !quiet)
                    SetChanged();
                *was = state;
            });
    connect(dsPersonale.get(), &db::DataSet::rowRemoved, this, [this] {
        if (!quiet)
            SetChanged();
    });

    cxgPersonale->setSourceModel(new db::DataSetModel(dsPersonale.get(), cxgPersonale));
    grid::Column status(QStringLiteral("TJEKKET_FELTER_OK"), QStringLiteral("OK"));
    // Only 1 gives the tick. A null reads as 0, so an employee never checked shows the warning.
    status.icon = [](const QVariant &v) {
        return v.toInt() == 1 ? grid::tickIcon()
                              : QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    };
    status.filterable = false;
    status.width = 32;
    cxgPersonale->setColumns(
        {status,
         {QStringLiteral("CPRNR"), QStringLiteral("Cprnr.")},
         {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
         {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
         {QStringLiteral("KATEGORI"), QStringLiteral("Personaletekst")},
         {QStringLiteral("FORUD_BAGUD"), QStringLiteral("F/B")},
         {QStringLiteral("PERSON_ID"), QStringLiteral("Person id"), {}, false}});
    // navigating is set while the window itself moves the data set, for instance in PostPersonale,
    // so such moves are not treated as the user choosing another person.
    connect(cxgPersonale, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (!navigating)
            shell::showErrorsOf([this, row] { ChangePerson(row); });
    });
    connect(cxgPersonale, &QAbstractItemView::doubleClicked, this, [this] {
        if (actVisLoensedler->isEnabled())
            actVisLoensedler->trigger();
    });

    pcMain->setCurrentWidget(tsStamdata);
    // The factor for pay in arrears is read for the first of this month and the one for pay in
    // advance a month later. On 17 May that is 1 May and 1 June; in December the second date falls
    // in January of the next year.
    const QDate today = QDate::currentDate();
    const QDate thisMonth(today.year(), today.month(), 1);
    try {
        reguleringBagud = ReadRegulering(thisMonth);
        reguleringForud = ReadRegulering(thisMonth.addMonths(1));
    } catch (const std::exception &e) {
        throw std::runtime_error(withCause(QStringLiteral("Fejl."), messageOf(e)).toStdString());
    }

    changed = false;
    if (!dsPersonale->isEmpty())
        cxgPersonale->setCurrentSourceRow(0);
    // Selecting row 0 need not send a row change if the grid already stands there. The person is
    // then loaded directly, and an empty list is shown as no person with row -1.
    if (CurrentPersonId() != loadedPersonId || dsPersonale->isEmpty())
        ChangePerson(dsPersonale->isEmpty() ? -1 : 0);
}

// Reads the adjustment factor valid on the given date, with four decimals. A missing row is an
// error and not a factor of zero or one.
db::Decimal TfrmLoenPersonaleOversigt::ReadRegulering(const QDate &Dato)
{
    db::Query q(RequireOkonomiSystem().Database(), *trWrite,
                QStringLiteral("SELECT FAKTOR FROM SP_UVOLO_HENT_REGULERINGS_FAKT(:LOENKOERSEL_ID, "
                               ":DATO)"));
    q.setParam(QStringLiteral("LOENKOERSEL_ID"), 0);
    q.setParam(QStringLiteral("DATO"), Dato);
    q.execQuery();
    if (q.eof())
        throw std::runtime_error("Regulerings faktor ikke fundet.");
    return q.field(0).asDecimal(4);
}

// Returns 0 when there is no open data set or no row; callers take 0 as no person.
int TfrmLoenPersonaleOversigt::CurrentPersonId() const
{
    if (!dsPersonale || !dsPersonale->active() || dsPersonale->isEmpty())
        return 0;
    return dsPersonale->fieldByName(QStringLiteral("PERSON_ID")).asInteger();
}

// Returns null when no page was registered for the side, so callers have to test the result.
TfrLoenPersonaleSideFrame *TfrmLoenPersonaleOversigt::Side(TLoenPersonaleSide Side) const
{
    const auto it = sides.find(Side);
    return it == sides.end() ? nullptr : it->second;
}

// Marks the transaction as holding something to save. The flag is cleared only where the
// transaction is committed or rolled back, and at the end of Load.
void TfrmLoenPersonaleOversigt::SetChanged()
{
    changed = true;
    changedPersonId = CurrentPersonId();
}

// Returns the first complaint about the person's fields, or an empty text when they are in order.
// A row holding only blanks counts as in order too. It reads the database, so pending edits must
// be posted first to be taken into account.
QString TfrmLoenPersonaleOversigt::FieldCheck(int PersonId)
{
    db::Query q(
        RequireOkonomiSystem().Database(), *trWrite,
        QStringLiteral("SELECT FIRST 1 FEJL_TEKST FROM SP_UVOLO_TJEK_PAA_FELTER(:PERSON_ID, "
                       "0, :REGNSKABS_ID)"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    return q.eof() ? QString() : q.field(0).asString().trimmed();
}

// Gives the value as the user sees it: an edit still waiting for the current person goes before
// the one in the row.
QVariant TfrmLoenPersonaleOversigt::FieldValue(const QString &Field) const
{
    if (!dsPersonale || !dsPersonale->active() || dsPersonale->isEmpty())
        return {};
    if (pendingPersonId == CurrentPersonId() && pending.contains(Field))
        return pending.value(Field);
    return dsPersonale->value(dsPersonale->recNo(), dsPersonale->fieldIndex(Field));
}

// pending holds the edits of one person at a time. When the current person has changed in the
// meantime, the earlier edits are posted to their own row before the new one is noted.
void TfrmLoenPersonaleOversigt::SetPending(const QString &Field, const QVariant &Value)
{
    const int personId = CurrentPersonId();
    if (!pending.isEmpty() && pendingPersonId != personId)
        PostPersonale();
    pendingPersonId = personId;
    pending.insert(Field, Value);
}

// Posted at once instead of waiting for the user to leave the tab; does nothing without a current
// person.
void TfrmLoenPersonaleOversigt::SetHovedAnsaetType(int TypeId)
{
    if (CurrentPersonId() <= 0)
        return;
    SetPending(QStringLiteral("HOVED_ANSAET_TYPE_ID"), TypeId);
    PostPersonale();
}

QStringList TfrmLoenPersonaleOversigt::ValgtePersonIds() const
{
    return cxgPersonale->selectedIds();
}

// Writes the waiting edits to the row of the person they were typed for. If they belong to row 3
// and the grid has already moved to row 5, the data set goes to 3, posts, and returns to 5. The
// post raises changed through the stateChanged handler. Nothing is committed here.
void TfrmLoenPersonaleOversigt::PostPersonale()
{
    if (!dsPersonale || !dsPersonale->active() || pending.isEmpty())
        return;
    // The grid moves the data set before the window hears of it: the edits go to their own row.
    const int back = dsPersonale->recNo();
    // The value found is put back, also when an exception leaves the method, so a caller that
    // already had navigating set keeps it.
    const bool was = navigating;
    navigating = true;
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{navigating, was};
    int row = back;
    // The rows are read without moving the data set. Once the right one is made current, the loop
    // condition ends the search.
    for (int r = 0; r < dsPersonale->recordCount() && CurrentPersonId() != pendingPersonId; ++r)
        if (dsPersonale->value(r, dsPersonale->fieldIndex(QStringLiteral("PERSON_ID"))).toInt() ==
            pendingPersonId) {
            row = r;
            dsPersonale->setRecNo(r);
        }
    // Copied and emptied before the post, so a nested call caused by its signals finds nothing to
    // write and returns, and FieldValue reads the row itself.
    const QVariantMap values = pending;
    pending.clear();
    if (CurrentPersonId() != pendingPersonId)
        return; // the row is no longer listed
    dsPersonale->edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dsPersonale->setFieldValue(it.key(), it.value());
    dsPersonale->post();
    if (row != back)
        dsPersonale->setRecNo(back);
}

void TfrmLoenPersonaleOversigt::PostSides()
{
    for (const auto &[side, frame] : sides)
        frame->PostEdits();
}

// Makes the given grid row the current person; -1 stands for none. The former person's edits are
// posted before the data set moves.
void TfrmLoenPersonaleOversigt::ChangePerson(int Row)
{
    PostPersonale();
    if (Row >= 0 && Row < dsPersonale->recordCount() && Row != dsPersonale->recNo()) {
        const bool was = navigating;
        navigating = true;
        dsPersonale->setRecNo(Row);
        navigating = was;
    }
    const int personId = Row >= 0 ? CurrentPersonId() : 0;
    // The grid follows the data set: a move that reaches here twice is one change of person.
    if (personId > 0 && personId == checkedPersonId && personId == loadedPersonId)
        return;
    checkedPersonId = personId;
    if (personId > 0) {
        const QString fejl = FieldCheck(personId);
        lblFejlTekst->setText(fejl);
        // The mark is 1 when the check finds nothing. It is noted only when it differs, so looking
        // at a person whose stored mark is right leaves nothing to save. A stored 1 with a
        // complaint gives 0, which waits in pending until the next post.
        const int stored = FieldValue(QStringLiteral("TJEKKET_FELTER_OK")).toInt();
        const int now = fejl.isEmpty() ? 1 : 0;
        if (stored != now)
            SetPending(QStringLiteral("TJEKKET_FELTER_OK"), now);
    } else
        lblFejlTekst->clear();
    // Must come before LoadPages, while the pages still hold the person their edits belong to.
    PostSides();
    ShowStamdata();
    if (personId != loadedPersonId)
        LoadPages(personId);
}

// The id and the reset main employment are in place before the pages load. With an empty list the
// pages get person 0.
void TfrmLoenPersonaleOversigt::LoadPages(int PersonId)
{
    loadedPersonId = PersonId;
    hovedAnsaettelseId = 0;
    for (const auto &[side, frame] : sides)
        frame->LoadPerson(PersonId);
}

// Fills the tab through FieldValue, so waiting edits are shown too. showingFields makes the edit
// handlers ignore signals sent during the filling.
void TfrmLoenPersonaleOversigt::ShowStamdata()
{
    showingFields = true;
    const bool any = dsPersonale && dsPersonale->active() && !dsPersonale->isEmpty();
    auto text = [&](const char *field) {
        return FieldValue(QString::fromLatin1(field)).toString();
    };
    const std::pair<QLineEdit *, const char *> fields[] = {
        {edCprnr, "CPRNR"},       {edNavn, "NAVN"},         {edAdresse1, "ADRESSE1"},
        {edAdresse2, "ADRESSE2"}, {edPostnr, "POSTNR"},     {edPostby, "POSTBY"},
        {edEmail, "EMAIL"},       {edTlfHjem, "TLF_HJEM"},  {edTlfMobil, "TLF_MOBIL"},
        {edTlfArb, "TLF_ARB"},    {edStilling, "STILLING"}, {edRegnr, "REGNR"},
        {edKontonr, "KONTONR"}};
    for (const auto &[edit, field] : fields) {
        edit->setText(text(field));
        // BankFeltForladt trusts this flag to tell typed text from text set here.
        edit->setModified(false);
    }
    const bool nemKonto = FieldValue(QStringLiteral("BRUG_NEMKONTO")).toInt() == 1;
    chkBrugNemKonto->setChecked(nemKonto);
    // Account numbers can be typed only when NemKonto is off and there is a person to hold them.
    edRegnr->setEnabled(any && !nemKonto);
    edKontonr->setEnabled(any && !nemKonto);
    deAnsaetStart->setValue(FieldValue(QStringLiteral("ANSAET_START_DATO")).toDate());
    deAnsaetSlut->setValue(FieldValue(QStringLiteral("ANSAET_SLUT_DATO")).toDate());
    const bool forud = FieldValue(QStringLiteral("FORUD_LOENNET")).toInt() == 1;
    cbForudBagud->setCurrentIndex(cbForudBagud->findData(forud ? 1 : 0));
    for (QWidget *w :
         {static_cast<QWidget *>(chkBrugNemKonto), static_cast<QWidget *>(deAnsaetStart),
          static_cast<QWidget *>(deAnsaetSlut), static_cast<QWidget *>(cbForudBagud)})
        w->setEnabled(any);
    showingFields = false;
}

// Checks a bank field when it is left, and notes the formatted text in pending. A refused text is
// replaced by the value held before.
void TfrmLoenPersonaleOversigt::BankFeltForladt(QLineEdit *Edit)
{
    if (showingFields || !Edit->isModified() || !dsPersonale || dsPersonale->isEmpty())
        return;
    const TPersonaleBankFelt felt =
        Edit == edRegnr ? TPersonaleBankFelt::Regnr : TPersonaleBankFelt::Kontonr;
    const QString field = Edit == edRegnr ? QStringLiteral("REGNR") : QStringLiteral("KONTONR");
    const QString fejl = PersonaleBankFeltFejl(felt, Edit->text());
    if (!fejl.isEmpty()) {
        // Text and flag are reset before the dialog opens, as the dialog takes the focus and the
        // field may signal once more; it then counts as untouched.
        Edit->setText(FieldValue(field).toString());
        Edit->setModified(false);
        Dialogs().error(fejl);
        return;
    }
    const QString value = PersonaleBankFeltTekst(felt, Edit->text());
    Edit->setText(value);
    Edit->setModified(false);
    SetPending(field, value);
}

// Ticking NemKonto empties both account fields with null; unticking does not bring them back. The
// change is posted at once, and ShowStamdata then locks or opens the fields.
void TfrmLoenPersonaleOversigt::BrugNemKontoSkiftet(bool Ticked)
{
    if (showingFields || !dsPersonale || dsPersonale->isEmpty())
        return;
    SetPending(QStringLiteral("BRUG_NEMKONTO"), Ticked ? 1 : 0);
    if (Ticked) {
        SetPending(QStringLiteral("REGNR"), QVariant());
        SetPending(QStringLiteral("KONTONR"), QVariant());
    }
    PostPersonale();
    ShowStamdata();
}

void TfrmLoenPersonaleOversigt::AnsaetStartForladt()
{
    if (showingFields || !dsPersonale || dsPersonale->isEmpty())
        return;
    // Compared with the pending value too, so leaving the field twice neither notes the date again
    // nor repeats the check.
    const QDate stored = FieldValue(QStringLiteral("ANSAET_START_DATO")).toDate();
    const QDate typed = deAnsaetStart->value();
    if (typed == stored)
        return;
    const QString fejl = PersonaleAnsaetStartFejl(!typed.isValid());
    if (!fejl.isEmpty()) {
        // The old date is put back under showingFields, so a signal from setValue does not start
        // this handler again.
        showingFields = true;
        deAnsaetStart->setValue(stored);
        showingFields = false;
        Dialogs().error(fejl);
        return;
    }
    SetPending(QStringLiteral("ANSAET_START_DATO"), typed);
}

// The end date may be emptied and is then stored as null. Leaving an empty field empty compares
// equal and changes nothing.
void TfrmLoenPersonaleOversigt::AnsaetSlutForladt()
{
    if (showingFields || !dsPersonale || dsPersonale->isEmpty())
        return;
    const QDate typed = deAnsaetSlut->value();
    if (typed == FieldValue(QStringLiteral("ANSAET_SLUT_DATO")).toDate())
        return;
    SetPending(QStringLiteral("ANSAET_SLUT_DATO"), typed.isValid() ? QVariant(typed) : QVariant());
}

void TfrmLoenPersonaleOversigt::ForudBagudValgt(int Index)
{
    if (showingFields || !dsPersonale || dsPersonale->isEmpty() || Index < 0)
        return;
    SetPending(QStringLiteral("FORUD_LOENNET"), cbForudBagud->itemData(Index));
    // The post reads the row again, so the list's F/B letter follows.
    PostPersonale();
    ShowStamdata();
}

// Saves or undoes everything in the transaction. The edits are posted first because posting is
// what raises changed; testing the flag earlier would miss the latest ones. With Ask set, a no
// rolls back, and without changes the method returns silently.
void TfrmLoenPersonaleOversigt::Save(bool Ask)
{
    PostPersonale();
    PostSides();
    if (!changed)
        return;
    if (Ask && !Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                                   QStringLiteral("Bekræft"))) {
        // Signals the rollback may raise must count neither as new changes nor as a choice of
        // person.
        quiet = navigating = true;
        try {
            trWrite->rollbackRetaining();
        } catch (...) {
            quiet = navigating = false;
            throw;
        }
        quiet = navigating = false;
        changed = false;
        changedPersonId = 0;
        // Clearing the id defeats the early return in ChangePerson, so the same person is checked
        // and shown again after the rollback.
        checkedPersonId = 0;
        ChangePerson(dsPersonale->isEmpty() ? -1 : dsPersonale->recNo());
        return;
    }
    // The current person may have been edited since ChangePerson ran the check, so it is repeated
    // and the mark posted in time for the same commit.
    const int personId = CurrentPersonId();
    if (personId > 0) {
        const QString fejl = FieldCheck(personId);
        lblFejlTekst->setText(fejl);
        SetPending(QStringLiteral("TJEKKET_FELTER_OK"), fejl.isEmpty() ? 1 : 0);
        PostPersonale();
    }
    trWrite->commitRetaining();
    // Cleared after the commit, since posting the mark has just raised it again.
    changed = false;
    changedPersonId = 0;
}

// Checks every listed employee anew and stores the marks. The commit takes in whatever else was
// already posted in the transaction, without asking.
void TfrmLoenPersonaleOversigt::OpdaterFelterOk()
{
    PostPersonale();
    const int current = CurrentPersonId();
    // Stepping through the rows must not load each person into the pages. The guard clears the
    // flag even when a check throws.
    navigating = true;
    struct Restore
    {
        bool &flag;
        ~Restore() { flag = false; }
    } restore{navigating};
    for (int row = 0; row < dsPersonale->recordCount(); ++row) {
        dsPersonale->setRecNo(row);
        const QString fejl = FieldCheck(CurrentPersonId());
        dsPersonale->edit();
        dsPersonale->setFieldValue(QStringLiteral("TJEKKET_FELTER_OK"), fejl.isEmpty() ? 1 : 0);
        dsPersonale->post();
    }
    trWrite->commitRetaining();
    changed = false;
    changedPersonId = 0;
    // The loop leaves the data set on the last row, so it goes back to the person who was current
    // before.
    if (current > 0 && dsPersonale->locate(QStringLiteral("PERSON_ID"), current))
        lblFejlTekst->setText(FieldCheck(current));
    ShowStamdata();
}

// Removes the current employee from the list, provided the check procedure raises no objection and
// the user confirms. The deletion is not committed here; the next Save does that, or takes it back
// when the user says no.
void TfrmLoenPersonaleOversigt::SletPersonale()
{
    const int personId = CurrentPersonId();
    if (personId <= 0)
        return;
    QString fejl;
    try {
        db::Query q(RequireOkonomiSystem().Database(), *trWrite,
                    QStringLiteral("SELECT FEJL_TEKST FROM SP_UVOLO_TJEK_PERSONALE(:PERSON_ID, "
                                   ":REGNSKABS_ID)"));
        q.setParam(QStringLiteral("PERSON_ID"), personId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        // No row or a blank text means that nothing stands in the way.
        if (!q.eof())
            fejl = q.field(0).asString().trimmed();
    } catch (const EDBException &e) {
        throw std::runtime_error(
            withCause(QStringLiteral("Fejl ved tjek af posteringer på personale."), e.Message)
                .toStdString());
    }
    if (!fejl.isEmpty()) {
        Dialogs().showMessage(fejl, QStringLiteral("Personale kan ikke slettes"),
                              shell::MessageKind::Information);
        return;
    }
    if (!Dialogs().askOkCancel(
            QStringLiteral("Du er ved at slette et personale.\nVil du stadig fortsætte?"),
            QStringLiteral("Bekræft"), shell::MessageKind::Warning))
        return;
    // Edits still waiting are written while their row can be found.
    PostPersonale();
    quiet = navigating = true;
    try {
        dsPersonale->deleteRecord();
    } catch (...) {
        quiet = navigating = false;
        throw;
    }
    quiet = navigating = false;
    // Set by hand because quiet held back the rowRemoved handler. SetChanged would not do, as the
    // current person is by now a different one from the one deleted.
    changed = true;
    changedPersonId = personId;
    ChangePerson(dsPersonale->isEmpty() ? -1 : dsPersonale->recNo());
}

// Entering the list posts the edits from the tabs, and a press in it asks about saving before the
// grid reacts to the click. The event is then passed on, so the press can still choose the row.
// The filter is installed before Load has made the data set, hence the test.
bool TfrmLoenPersonaleOversigt::eventFilter(QObject *watched, QEvent *event)
{
    if (cxgPersonale && dsPersonale) {
        if (watched == cxgPersonale && event->type() == QEvent::Enter)
            shell::showErrorsOf([this] {
                PostPersonale();
                PostSides();
            });
        if (watched == cxgPersonale->viewport() && event->type() == QEvent::MouseButtonPress)
            shell::showErrorsOf([this] { Save(true); });
    }
    return TBaseFormUvo::eventFilter(watched, event);
}

// Restores the stored layout just before the first showing; later showings leave the window as the
// user has it.
void TfrmLoenPersonaleOversigt::setVisible(bool visible)
{
    if (visible && !settingsRestored) {
        settingsRestored = true;
        if (TDM::Instance())
            shell::showErrorsOf([this] { RestoreWindowSettings(this, 3); });
    }
    TBaseFormUvo::setVisible(visible);
}

// closing keeps the saving from running twice if done is called again, for instance while the
// question is open. A no undoes the changes but does not keep the window open.
void TfrmLoenPersonaleOversigt::done(int result)
{
    if (!closing) {
        closing = true;
        if (trWrite && dsPersonale)
            shell::showErrorsOf([this] { Save(true); });
        // The layout is stored only if it was restored earlier, so a window that was never shown
        // does not overwrite the stored one.
        if (settingsRestored && TDM::Instance())
            shell::showErrorsOf([this] { SaveWindowSettings(this, 3); });
        BringOwnerToFront(parent());
    }
    TBaseFormUvo::done(result);
}

// Brings an open window to the front or makes a new modeless one, which deletes itself on closing.
// If Load throws, the window is deleted here, as it was never shown and will not be closed.
void TfrmLoenPersonaleOversigt::Open(QWidget *Owner)
{
    if (UvoActivateWindow(QStringLiteral("TfrmLoenPersonaleOversigt"),
                          QStringLiteral("Personale oversigt")))
        return;
    auto *w = new TfrmLoenPersonaleOversigt(Owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    try {
        w->Load();
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
}

// The pages are registered before the command that opens the window, because its constructor
// builds only those already in the registry.
void RegisterLoenPersonaleCommands()
{
    RegisterLoenAnsaettelserSide();
    RegisterLoenPersonaleSider();
    RegisterUvoCommand(58, [](QWidget *Owner, int) {
        shell::showErrorsOf([Owner] { TfrmLoenPersonaleOversigt::Open(Owner); });
    });
}
