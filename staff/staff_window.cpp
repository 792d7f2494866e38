/*
 * Lists the staff of a school or of a main school's departments and edits the focused member on
 * tabs. dsLaerer feeds the grid, dsLaererInfo holds the row being edited. A focus change settles
 * an open edit in focusChanged and starts a timer that reads the row and fills the front tab.
 * Editors write through setDetailValue, which opens the edit. Role ticks and a web user's rename
 * wait in two write transactions until actSaveChangesExecute commits or actDiscardChangesExecute
 * rolls back. While loading is set, code moves the data sets or fills editors, and the handlers
 * ignore the resulting signals.
 */
#include "staff/staff_window.h"

#include "classes/aula_teams_window.h"
#include "classes/group_frame.h"
#include "exports/export_selection.h"
#include "exports/export_util.h"
#include "exports/photo_export.h"
#include "exports/photo_window.h"
#include "pupils/alias_dialog.h"

#include "core/cpr/cpr_service.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "pupils/billede_frame.h"
#include "pupils/cpr_frame.h"
#include "pupils/pupil_rules.h"
#include "shell/busy_cursor.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid_helper.h"
#include "shell/mail/send_email_window.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"
#include "shell/shell_actions.h"
#include "shell/sms/send_sms_window.h"
#include "shell/users/user_properties_window.h"
#include "shell/validator.h"
#include "shell/wait_window.h"
#include "staff/staff_roles_dialog.h"
#include "staff/staff_rules.h"
#include "staff/staff_wizard.h"
#include "util/cpr_number.h"
#include "util/phone_format.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property that marks a masked editor: setHidden writes it, and eventFilter
// reads it to decide whether the mouse may uncover the text.
const char *staffHiddenProperty = "zopHiddenValue";

// The role list is cut rather than cast: a cast of a longer list raises a truncation error and
// the window would not open.
const QString staffListeKolonner = QStringLiteral(
    "L.ID, L.INITIALER, L.FORNAVN, L.EFTERNAVN, L.CPRNR, L.AKTIV, L.WEBBRUGERID, "
    "CAST(SUBSTRING((SELECT LIST(PG.BETEGNELSE) FROM PERSONALE_GRUPPE PG INNER JOIN "
    "PERSONALE_GRUPPE_TIL_LAERER PGTL ON PGTL.PERSONALE_GRUPPE_ID = PG.ID WHERE PGTL.LAERER_ID = "
    "L.ID) FROM 1 FOR 220) AS VARCHAR(220)) AS PERSONALE_GRUPPE_TEKST, L.KATEGORI, L.SKOLE_ID, "
    "L.PERSON_ID, L.EMAIL_ARB, L.KON, S.SKOLEKODE, L.FOEDDTO");

// The editable columns of LARER. The constructor builds the select, update and insert statements
// of dsLaererInfo from this one list, so a column added here is read and written everywhere. The
// split looks for a comma and one space, so that separator must also be kept where the literal
// breaks across two lines.
const QStringList staffInfoKolonner =
    QStringLiteral("INITIALER, FORNAVN, EFTERNAVN, FORNAVN_ALIAS, EFTERNAVN_ALIAS, EMAIL, CPRNR, "
                   "CONVN, ADRESSE1, ADRESSE2, POSTNR, TLFNRBESK, TLFNRBESK_LISTER, AKTIV, "
                   "KATEGORI, TLF_HJEM, TLF_MOBIL, NVNADRBESK_LISTER, PERSON_ID, WEBBRUGERID, "
                   "CPR_AUTOUPDATE, BEMAERKNING, EMAIL_ARB")
        .split(QStringLiteral(", "));

// Gives a data set that reads in the read transaction and writes in pFIBTransactionWrite. The
// write transaction is shared with the roles dialog, which is why one commit or rollback settles
// the row and the role ticks together.
std::unique_ptr<db::DataSet> staffDataSet(const QString &name)
{
    auto ds = std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                            &DM().pFIBTransactionWrite);
    ds->setObjectName(name);
    return ds;
}

bool staffInGreenland()
{
    return CountrySettings().IsGreenland();
}

bool staffAtHovedskole()
{
    // Skole is tested first because it may be null; without a school the window behaves as for an
    // ordinary one.
    return Bruger().Skole && Bruger().Skole->Hovedskole;
}

QLineEdit *staffLineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // A maxLength of 0 means no limit of its own: the editor keeps Qt's default. The masked CPR
    // field and the read-only fields use this.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QPushButton *staffButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Sets a flag for the length of a block and then restores the value it had before, not plain
// false. A nested scope therefore does not clear the flag under an outer one: showDetails can run
// inside the guarded part of a failed save and loading stays set afterwards. The destructor also
// restores it when an exception leaves the block.
struct StaffFlagScope
{
    bool &flag;
    bool before;
    explicit StaffFlagScope(bool &f)
        : flag(f)
        , before(f)
    {
        flag = true;
    }
    ~StaffFlagScope() { flag = before; }
};

void staffRollback(db::Transaction &tr)
{
    // Rolling back needs a running transaction, and often only one of the two has been started.
    // The test lets callers name both without knowing which one was used.
    if (tr.active())
        tr.rollback();
}

} // namespace

// Sets up the data sets and their SQL, builds the widgets and then loads the first school. The
// order matters: the models must exist before buildWindow hands them to the grids, the widgets
// before the signals are connected, and the department list before LoadSkole asks which school to
// show.
TfrmLaerer::TfrmLaerer(QWidget *Owner)
    : TBaseForm(Owner)
    , dsLaerer(staffDataSet(QStringLiteral("dsLaerer")))
    , dsLaererInfo(staffDataSet(QStringLiteral("dsLaererInfo")))
    , dsAfdelinger(staffDataSet(QStringLiteral("dsAfdelinger")))
{
    setObjectName(QStringLiteral("frmLaerer"));
    setWindowTitle(QStringLiteral("Personale"));
    setMinimumSize(742, 570);
    resize(1180, 640);

    // The rename of a web user waits in the shared database's update transaction until the
    // window saves or discards, so the database stays attached for the window's lifetime.
    DM().AcquireSharedDb();
    // Tells the destructor that there is a share to give back, so acquiring and releasing stay in
    // pairs.
    sharedAcquired = true;

    ShowWait(Owner ? Owner : this);
    // A local object closes the wait window, so it also goes away when one of the queries below
    // throws.
    struct Wait
    {
        ~Wait() { HideWait(); }
    } wait;

    // SKOLEID works for both kinds of school. An ordinary school matches the first half and gives
    // its own staff; a main school matches the second and gives the staff of the schools under it.
    // The left join yields a row of nulls for a school without staff, which the test on L.ID
    // removes.
    dsLaerer->setSelectSQL(
        QStringLiteral("SELECT ") + staffListeKolonner +
        QStringLiteral(" FROM TSKOLE S LEFT JOIN LARER L ON L.SKOLE_ID = S.ID WHERE ( (S.ID = "
                       ":SKOLEID AND S.HOVEDSKOLE = 0) OR (S.HOVEDSKOLE_ID = :SKOLEID) ) AND L.ID "
                       "IS NOT NULL ORDER BY L.FORNAVN, L.EFTERNAVN"));
    // Reads the same columns as the list select, so a single refreshed record fits the open list.
    // A column added to staffListeKolonner must therefore be reachable from both joins, under the
    // aliases L and S.
    dsLaerer->setRefreshSQL(QStringLiteral("SELECT ") + staffListeKolonner +
                            QStringLiteral(" FROM LARER L LEFT JOIN TSKOLE S ON S.ID = L.SKOLE_ID "
                                           "WHERE L.ID = :OLD_ID"));
    // The list itself is written only when a web user is deleted, where WEBBRUGERID is cleared;
    // edits of the master data go through dsLaererInfo.
    dsLaerer->setUpdateSQL(QStringLiteral(
        "UPDATE LARER SET INITIALER = :INITIALER, FORNAVN = :FORNAVN, EFTERNAVN = :EFTERNAVN, "
        "CPRNR = :CPRNR, AKTIV = :AKTIV, KATEGORI = :KATEGORI, WEBBRUGERID = :WEBBRUGERID WHERE "
        "ID = :OLD_ID"));
    dsLaerer->addCalculatedField(QStringLiteral("WEB_AKTIV"), [](const db::DataSet::Record &r) {
        return WebAktivValue(r.fieldByName(QStringLiteral("WEBBRUGERID")).variant());
    });
    dsLaerer->addCalculatedField(QStringLiteral("cAKTIV_TEKST"), [](const db::DataSet::Record &r) {
        return QVariant(AktivTekst(r.fieldByName(QStringLiteral("AKTIV")).variant()));
    });

    // The join puts "L." before the column names after the first, whose prefix stands in the
    // literal. The columns added behind the list are read but not part of the update, so the
    // window can show a protection date without ever writing it.
    const QString infoSelect =
        QStringLiteral("SELECT L.ID, L.") + staffInfoKolonner.join(QStringLiteral(", L.")) +
        QStringLiteral(", L.NVNADRBESKHAENSTART, L.LAST_UPDATE, L.KOMKOD, "
                       "L.TILFLYTDTO, L.SKOLE_ID, L.SKOLEKODE FROM LARER L ");
    dsLaererInfo->setSelectSQL(infoSelect + QStringLiteral("WHERE L.ID = :LARER_ID"));
    {
        QStringList sets, params;
        // Each name gives one assignment and one parameter: FORNAVN becomes "FORNAVN = :FORNAVN"
        // for the update and ":FORNAVN" for the insert. Both lists keep the column order, which
        // the insert relies on to pair columns with values.
        for (const QString &c : staffInfoKolonner) {
            sets << c + QStringLiteral(" = :") + c;
            params << QStringLiteral(":") + c;
        }
        dsLaererInfo->setUpdateSQL(QStringLiteral("UPDATE LARER SET ") +
                                   sets.join(QStringLiteral(", ")) +
                                   QStringLiteral(" WHERE ID = :OLD_ID"));
        dsLaererInfo->setInsertSQL(QStringLiteral("INSERT INTO LARER (ID, SKOLE_ID, ") +
                                   staffInfoKolonner.join(QStringLiteral(", ")) +
                                   QStringLiteral(") VALUES (:ID, :SKOLE_ID, ") +
                                   params.join(QStringLiteral(", ")) + QStringLiteral(")"));
        dsLaererInfo->setDeleteSQL(QStringLiteral("DELETE FROM LARER WHERE ID = :OLD_ID"));
        // A new row gets its ID from the generator, so the insert can name :ID although no editor
        // supplies it.
        dsLaererInfo->setGenerator(QStringLiteral("ID"), QStringLiteral("TLARER_ID_GEN"));
    }

    dsAfdelinger->setSelectSQL(
        QStringLiteral("SELECT SKOLENAVN, SKOLEKODE, SKOLE_ID, SKOLEAR_ID FROM "
                       "KATEGORIER_HOVEDSKOLE(:HOVEDSKOLE_ID, :SKOLEAR)"));

    // The grids in buildWindow take plain pointers to these models, so the models are made first.
    laererModel = std::make_unique<db::DataSetModel>(dsLaerer.get());
    afdelingerModel = std::make_unique<db::DataSetModel>(dsAfdelinger.get());

    tiOpdaterFaneblade = new QTimer(this);
    tiOpdaterFaneblade->setObjectName(QStringLiteral("tiOpdaterFaneblade"));
    // Single shot with a 300 ms delay: focusChanged restarts it at each move, so holding an arrow
    // key down runs through the list without reading the details of the rows passed. Only the row
    // where the focus rests is read.
    tiOpdaterFaneblade->setSingleShot(true);
    tiOpdaterFaneblade->setInterval(300);
    // Qt does not support an exception leaving a slot. The handlers of this window therefore run
    // their work inside showErrorsOf, which shows the error to the user instead.
    connect(tiOpdaterFaneblade, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiOpdaterFanebladeTimer(); }); });

    buildWindow();

    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = StatusBar;

    // In Greenland the picture tab and the Aula parts are hidden rather than left out. The members
    // stay valid, so the rest of the code can use them without asking for the country;
    // LoadAulaTeams alone tests again to avoid the load.
    if (staffInGreenland()) {
        pcMain->setTabVisible(pcMain->indexOf(tsBillede), false);
        btnAabnAulaTeams->hide();
        pAulaTeams->hide();
        pcMain->setTabText(pcMain->indexOf(tsGrupper), QStringLiteral("Grupper"));
    }
    pcMain->setCurrentIndex(0);

    // The CPR tab works on the same row as the master data, so both tabs share one edit and one
    // save.
    CPRFrme->SetPersonDataSet(dsLaererInfo.get());
    if (!DM().dsluPostnr.active())
        DM().dsluPostnr.open();
    if (!DM().dsluKommuner.active())
        DM().dsluKommuner.open();

    connect(cxgLaererdbtv, &grid::GridView::columnFilterChanged, this, [this] { UpdateAntal(); });
    connect(cxgLaererdbtv, &grid::GridView::currentSourceRowChanged, this,
            [this] { shell::showErrorsOf([this] { focusChanged(); }); });
    // Runs at each change between browsing, editing and inserting. It is what enables "&Gem" as
    // soon as the first typed character opens the edit. The SKOLE_ID test keeps the defaults from
    // replacing values a new row already has.
    connect(dsLaererInfo.get(), &db::DataSet::stateChanged, this, [this] {
        // A new staff member is active and belongs to the shown school.
        if (dsLaererInfo->state() == db::DataSet::State::Insert &&
            dsLaererInfo->fieldByName(QStringLiteral("SKOLE_ID")).isNull()) {
            dsLaererInfo->setFieldValue(QStringLiteral("AKTIV"), 1);
            dsLaererInfo->setFieldValue(QStringLiteral("SKOLE_ID"), VistSkoleId);
        }
        ActionList1Update();
    });

    const int skoleId = Bruger().GetAktuelSkoleId();
    if (staffAtHovedskole()) {
        dsAfdelinger->setParam(QStringLiteral("HOVEDSKOLE_ID"), skoleId);
        dsAfdelinger->setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
        {
            // The walk through the departments moves the current row again and again; the flag
            // keeps those moves from being taken for choices by the user.
            StaffFlagScope guard(loading);
            dsAfdelinger->open();
            for (dsAfdelinger->first(); !dsAfdelinger->eof(); dsAfdelinger->next()) {
                const int id = dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger();
                // The main school's own row is left out: the names collected here become the
                // targets of "Kopiere personale", and staff are copied to departments.
                if (id != skoleId)
                    AfdelingsNavne.append(
                        {dsAfdelinger->fieldByName(QStringLiteral("SKOLENAVN")).asString(), id});
            }
            // Leaves the last row current, and its school is the one loaded first below. The
            // handler for a changed department is connected only after this, so the walk does not
            // load a staff list for each row.
            dsAfdelinger->last();
        }
        // By the time this runs the list already stands on the new department. An open edit
        // belongs to the old one, so the list is moved back, the question asked, and the list
        // moved forward again only when the edit is settled. A refused save leaves the old
        // department chosen and its staff list untouched.
        connect(dsAfdelinger.get(), &db::DataSet::currentChanged, this, [this] {
            shell::showErrorsOf([this] {
                if (loading || !dsAfdelinger->active() || dsAfdelinger->recNo() < 0)
                    return;
                const int skole = dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger();
                if (skole != VistSkoleId && DetailsEditing()) {
                    // The edited staff member's department stays chosen while the edit is open.
                    {
                        StaffFlagScope guard(loading);
                        dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), VistSkoleId);
                    }
                    if (!AskSaveChanges())
                        return;
                    // The guard ends with this branch, before LoadSkole. If it still held there,
                    // focusChanged would return at once and the details would keep showing a
                    // member of the former department.
                    StaffFlagScope guard(loading);
                    dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), skole);
                } else {
                    AskSaveChanges();
                }
                LoadSkole(skole);
            });
        });
        pAfdelinger->show();
        actKopierePersonale->setVisible(true);
        // A main school without departments falls back to its own id, so VistSkoleId is set in
        // either case.
        if (!dsAfdelinger->isEmpty())
            LoadSkole(dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger());
        else
            LoadSkole(skoleId);
    } else {
        pAfdelinger->hide();
        actKopierePersonale->setVisible(false);
        LoadSkole(skoleId);
    }
    // Called directly instead of waiting for the timer, so the window opens with its details
    // filled. The call also stops the timer that LoadSkole has just started.
    tiOpdaterFanebladeTimer();
    ActionList1Update();
}

TfrmLaerer::~TfrmLaerer()
{
    // Stopped first so that no late tick reads data while the window is being taken down.
    tiOpdaterFaneblade->stop();
    // The shared object gets its pointer cleared only while it still points at this window's bar;
    // a bar registered by another window since then is left alone.
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
    if (sharedAcquired) {
        try {
            DM().ReleaseSharedDb();
        } catch (...) {
            // A failing disconnect must not end the program while the window goes.
        }
    }
}

// Creates the widgets, then the actions, then the connections to the editors. No data set is open
// yet, so nothing is shown here; showDetails fills the editors later. The buttons and menu entries
// trigger the shared actions, which gives a command one handler however it is started.
void TfrmLaerer::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(Splitter1, 1);

    pAfdelinger = new QWidget(Splitter1);
    pAfdelinger->setObjectName(QStringLiteral("pAfdelinger"));
    auto *afdLayout = new QVBoxLayout(pAfdelinger);
    cxgAfdelinger = new grid::GridView(pAfdelinger);
    cxgAfdelinger->setObjectName(QStringLiteral("cxgAfdelinger"));
    cxgAfdelinger->setSourceModel(afdelingerModel.get());
    cxgAfdelinger->setColumns({{QStringLiteral("SKOLENAVN"), QStringLiteral("Afdeling")}});
    cxgAfdelinger->setAutoColumnWidth(true);
    // Sorting is off for the departments, so the list keeps the order in which the query returns
    // them.
    cxgAfdelinger->setSortingEnabled(false);
    afdLayout->addWidget(cxgAfdelinger);
    Splitter1->addWidget(pAfdelinger);

    auto *middle = new QWidget(Splitter1);
    auto *middleLayout = new QVBoxLayout(middle);
    cxgLaererdbtv = new grid::GridView(middle);
    cxgLaererdbtv->setObjectName(QStringLiteral("cxgLaererdbtv"));
    cxgLaererdbtv->setSourceModel(laererModel.get());
    cxgLaererdbtv->setKeyField(QStringLiteral("ID"));
    cxgLaererdbtv->setMultiSelect(true);
    cxgLaererdbtv->setIncrementalSearch(true);
    cxgLaererdbtv->setAutoColumnWidth(true);
    cxgLaererdbtv->setGroupByBoxVisible(false);
    cxgLaererdbtv->setCprField(QStringLiteral("CPRNR"));
    cxgLaererdbtv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Staff with a web user carry 0 and show the mark; the others show nothing.
    grid::Column web(QStringLiteral("WEB_AKTIV"), QStringLiteral("Web"));
    web.lookup = [] {
        return QList<std::pair<QVariant, QString>>{{QVariant(0), QStringLiteral("\u2714")}};
    };
    cxgLaererdbtv->setColumns({
        {QStringLiteral("INITIALER"), QStringLiteral("Initialer")},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("CPRNR"), QStringLiteral("CPR"), {}, false},
        {QStringLiteral("PERSONALE_GRUPPE_TEKST"), QStringLiteral("Personalerolle")},
        {QStringLiteral("KATEGORI"), QStringLiteral("Personaletekst")},
        web,
        {QStringLiteral("ID"), QStringLiteral("ID"), {}, false},
        {QStringLiteral("PERSON_ID"), QStringLiteral("PERSON_ID"), {}, false},
        {QStringLiteral("EMAIL_ARB"), QStringLiteral("EMAIL_ARB"), {}, false},
        {QStringLiteral("KON"), QStringLiteral("KON"), {}, false},
        {QStringLiteral("FOEDDTO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
        {QStringLiteral("AKTIV"), QStringLiteral("Aktiv"), {}, false},
        {QStringLiteral("cAKTIV_TEKST"), QStringLiteral("Inaktiv")},
    });
    // The filter hides rows without removing them from dsLaerer, so source row numbers keep
    // counting the hidden ones. It reads the check box at each run, which is why
    // cbVisInaktiveClick needs no more than a refilter.
    cxgLaererdbtv->gridModel()->setRowFilter([this](int Row) {
        return StaffRowShown(dsLaerer->value(Row, dsLaerer->fieldIndex(QStringLiteral("AKTIV"))),
                             cbVisInaktive->isChecked());
    });
    cxgLaererdbtv->installEventFilter(this);
    // With Ctrl, Alt and Shift held, a double click shows the internal id in the status bar.
    // allHeld comes from the key events in eventFilter, because this signal carries no modifiers.
    connect(cxgLaererdbtv, &QAbstractItemView::doubleClicked, this, [this] {
        if (allHeld)
            StatusPanel1->setText(
                QStringLiteral("PersonaleID: %1").arg(detailValue(QStringLiteral("ID")).toInt()));
    });
    middleLayout->addWidget(cxgLaererdbtv, 1);

    auto *listButtons = new QHBoxLayout;
    btnOpret = staffButton(middle, "btnOpret", QStringLiteral("&Opret"));
    btnSletLaerer = staffButton(middle, "btnSletLaerer", QStringLiteral("&Slet lærer"));
    btnSletWebBruger = staffButton(middle, "btnSletWebBruger", QStringLiteral("Slet web bruger"));
    listButtons->addWidget(btnOpret);
    listButtons->addWidget(btnSletLaerer);
    listButtons->addWidget(btnSletWebBruger);
    listButtons->addStretch();
    middleLayout->addLayout(listButtons);
    auto *filterRow = new QHBoxLayout;
    cbVisInaktive = new QCheckBox(QStringLiteral("Vis inaktive"), middle);
    cbVisInaktive->setObjectName(QStringLiteral("cbVisInaktive"));
    btnAabnAulaTeams = staffButton(middle, "btnAabnAulaTeams", QStringLiteral("Åbn Aula teams"));
    connect(btnAabnAulaTeams, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOpretAulaTeamClick(); }); });
    filterRow->addWidget(cbVisInaktive);
    filterRow->addStretch();
    filterRow->addWidget(btnAabnAulaTeams);
    middleLayout->addLayout(filterRow);
    auto *countRow = new QHBoxLayout;
    lblAntal = new QLabel(QStringLiteral("Samlet antal:"), middle);
    lblAntal->setObjectName(QStringLiteral("lblAntal"));
    lblAntalVaerdi = new QLabel(QStringLiteral("0"), middle);
    lblAntalVaerdi->setObjectName(QStringLiteral("lblAntalVaerdi"));
    countRow->addWidget(lblAntal);
    countRow->addWidget(lblAntalVaerdi);
    countRow->addStretch();
    middleLayout->addLayout(countRow);
    Splitter1->addWidget(middle);
    connect(cbVisInaktive, &QCheckBox::clicked, this,
            [this] { shell::showErrorsOf([this] { cbVisInaktiveClick(); }); });

    pcMain = new QTabWidget(Splitter1);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    Splitter1->addWidget(pcMain);
    Splitter1->setStretchFactor(1, 3);
    Splitter1->setStretchFactor(2, 2);
    Splitter1->setSizes({180, 560, 420});

    // "Stamdata"
    tsStamdata = new QWidget(pcMain);
    tsStamdata->setObjectName(QStringLiteral("tsStamdata"));
    auto *form = new QFormLayout(tsStamdata);
    dbedInitialer = staffLineEdit(tsStamdata, "dbedInitialer", 10);
    form->addRow(QStringLiteral("Initialer"), dbedInitialer);
    dbmedCPRNR = staffLineEdit(tsStamdata, "dbmedCPRNR", 0);
    // Six digits, a hyphen and four digits. Qt leaves unfilled places out of text() but keeps the
    // hyphen, so an empty field reads "-" and not "". Code that reads the field therefore goes
    // through DigitsOnly, which gives "0123456789" for "012345-6789".
    dbmedCPRNR->setInputMask(QStringLiteral("999999-9999;_"));
    form->addRow(QStringLiteral("CPR-nr."), dbmedCPRNR);
    dbedFornavn = staffLineEdit(tsStamdata, "dbedFornavn", 50);
    form->addRow(QStringLiteral("Fornavn(e)"), dbedFornavn);
    auto *efternavnRow = new QHBoxLayout;
    dbedEfternavn = staffLineEdit(tsStamdata, "dbedEfternavn", 50);
    btnNavnAlias = new QLabel(QStringLiteral("Alias"), tsStamdata);
    btnNavnAlias->setObjectName(QStringLiteral("btnNavnAlias"));
    {
        QFont underlined = btnNavnAlias->font();
        underlined.setUnderline(true);
        btnNavnAlias->setFont(underlined);
        btnNavnAlias->setStyleSheet(QStringLiteral("color: #0645AD;"));
        btnNavnAlias->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        btnNavnAlias->setCursor(Qt::PointingHandCursor);
        btnNavnAlias->hide();
        // A label sends no clicked signal; the event filter turns a released mouse button on it
        // into btnNavnAliasClick.
        btnNavnAlias->installEventFilter(this);
    }
    efternavnRow->addWidget(dbedEfternavn, 1);
    efternavnRow->addWidget(btnNavnAlias);
    form->addRow(QStringLiteral("Efternavn"), efternavnRow);
    dbedConvn = staffLineEdit(tsStamdata, "dbedConvn", 50);
    form->addRow(QStringLiteral("c/o"), dbedConvn);
    dbedAdresse1 = staffLineEdit(tsStamdata, "dbedAdresse1", 50);
    form->addRow(QStringLiteral("Adresse"), dbedAdresse1);
    dbedAdresse2 = staffLineEdit(tsStamdata, "dbedAdresse2", 50);
    form->addRow(QString(), dbedAdresse2);
    auto *postRow = new QHBoxLayout;
    dbedPostnr = staffLineEdit(tsStamdata, "dbedPostnr", 4);
    // Lets through digits from 0 to 9999 only, so the toInt in the edit handler has a number to
    // convert unless the field is empty.
    dbedPostnr->setValidator(new QIntValidator(0, 9999, dbedPostnr));
    edPostBy = staffLineEdit(tsStamdata, "edPostBy", 0);
    edPostBy->setReadOnly(true);
    edPostBy->setFocusPolicy(Qt::NoFocus);
    postRow->addWidget(dbedPostnr);
    postRow->addWidget(edPostBy, 1);
    form->addRow(QStringLiteral("Postnr/by"), postRow);
    edtTlfHjem = staffLineEdit(tsStamdata, "edtTlfHjem", 50);
    form->addRow(QStringLiteral("Telefon hjem"), edtTlfHjem);
    edtTlfMobil = staffLineEdit(tsStamdata, "edtTlfMobil", 50);
    form->addRow(QStringLiteral("Telefon mobil"), edtTlfMobil);
    // Makes an address editor with its mail button. The editor and button members are passed by
    // reference and must be assigned before the connect: the inner lambda copies the pointer as it
    // is at that moment, and would otherwise keep an unset one.
    const auto mailRow = [&](QLineEdit *&edit, QToolButton *&mail, const char *name,
                             const char *buttonName, const QString &caption) {
        auto *row = new QHBoxLayout;
        edit = staffLineEdit(tsStamdata, name, 255);
        mail = new QToolButton(tsStamdata);
        mail->setObjectName(QLatin1String(buttonName));
        mail->setText(QStringLiteral("@"));
        row->addWidget(edit, 1);
        row->addWidget(mail);
        form->addRow(caption, row);
        connect(mail, &QToolButton::clicked, this, [this, edit] { btnSendEmailClick(edit); });
    };
    mailRow(dbedEmail, btnSendEmail, "dbedEmail", "btnSendEmail", QStringLiteral("Email-privat"));
    mailRow(dbedEmailArb, btnSendEmailArb, "dbedEmailArb", "btnSendEmailArb",
            QStringLiteral("Email-arbejde"));
    auto *rolleRow = new QHBoxLayout;
    cxPersonalekategori = staffLineEdit(tsStamdata, "cxPersonalekategori", 0);
    // Read-only because the roles live in a table of their own; the text is changed through the
    // dialog behind the button beside it.
    cxPersonalekategori->setReadOnly(true);
    btnPersonalekategori = new QToolButton(tsStamdata);
    btnPersonalekategori->setObjectName(QStringLiteral("btnPersonalekategori"));
    btnPersonalekategori->setText(QStringLiteral("..."));
    rolleRow->addWidget(cxPersonalekategori, 1);
    rolleRow->addWidget(btnPersonalekategori);
    form->addRow(QStringLiteral("Personaleroller"), rolleRow);
    connect(btnPersonalekategori, &QToolButton::clicked, this, [this] {
        shell::showErrorsOf([this] { cxPersonalekategoriPropertiesButtonClick(); });
    });
    lblKategori = new QLabel(QStringLiteral("Personaletekst"), tsStamdata);
    lblKategori->setObjectName(QStringLiteral("lblKategori"));
    lblKategori->setToolTip(
        QStringLiteral("Dette felt vil blive slettet ved en senere opdatering af Zop"));
    cxmruedKategori = new QComboBox(tsStamdata);
    cxmruedKategori->setObjectName(QStringLiteral("cxmruedKategori"));
    cxmruedKategori->setEditable(true);
    // Typed text does not become a new entry of the list. It reaches the row by the save, and the
    // list itself is filled again by FillKategorier.
    cxmruedKategori->setInsertPolicy(QComboBox::NoInsert);
    cxmruedKategori->lineEdit()->setMaxLength(50);
    // In an editable combo box the focus and the keys can arrive at the box or at its inner line
    // edit, so the filter is set on both.
    cxmruedKategori->installEventFilter(this);
    cxmruedKategori->lineEdit()->installEventFilter(this);
    form->addRow(lblKategori, cxmruedKategori);
    // textActivated comes only from a choice by the user, not from setCurrentText, so filling the
    // box does not start an edit.
    connect(cxmruedKategori, &QComboBox::textActivated, this,
            [this] { shell::showErrorsOf([this] { cxmruedKategoriPropertiesCloseUp(); }); });
    dbcbTLFNRBESK = new QCheckBox(QStringLiteral("Hemmeligt telefonnummer"), tsStamdata);
    dbcbTLFNRBESK->setObjectName(QStringLiteral("dbcbTLFNRBESK"));
    form->addRow(QString(), dbcbTLFNRBESK);
    dbcbAktiv = new QCheckBox(QStringLiteral("Aktiv (medtages på lister m.v.)"), tsStamdata);
    dbcbAktiv->setObjectName(QStringLiteral("dbcbAktiv"));
    form->addRow(QString(), dbcbAktiv);
    btnWebAdgang =
        staffButton(tsStamdata, "btnWebAdgang", QStringLiteral("Opret/rediger webadgang"));
    connect(btnWebAdgang, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnAdminLarerLinkedeWebbrugerClick(); }); });
    form->addRow(QString(), btnWebAdgang);
    auto *saveRow = new QHBoxLayout;
    btnGem = staffButton(tsStamdata, "btnGem", QStringLiteral("&Gem"));
    btnFortryd = staffButton(tsStamdata, "btnFortryd", QStringLiteral("&Fortryd"));
    saveRow->addStretch();
    saveRow->addWidget(btnGem);
    saveRow->addWidget(btnFortryd);
    form->addRow(saveRow);
    pcMain->addTab(tsStamdata, QStringLiteral("Stamdata"));

    // "Billede"
    tsBillede = new QWidget(pcMain);
    tsBillede->setObjectName(QStringLiteral("tsBillede"));
    auto *billedeLayout = new QVBoxLayout(tsBillede);
    billedeLayout->setContentsMargins(0, 0, 0, 0);
    frBillede = new TfrBilledeFrame(tsBillede);
    frBillede->cbFototilladelse->hide();
    billedeLayout->addWidget(frBillede);
    pcMain->addTab(tsBillede, QStringLiteral("Billede"));

    // "CPR"
    tsCPR = new QWidget(pcMain);
    tsCPR->setObjectName(QStringLiteral("tsCPR"));
    auto *cprLayout = new QVBoxLayout(tsCPR);
    CPRFrme = new TCPRFrme(tsCPR);
    // The frame must not save a ticked box by itself: the change stays in the open edit and waits
    // for this window's "&Gem" like the rest.
    CPRFrme->SetPostAtOnce(false);
    cprLayout->addWidget(CPRFrme);
    cprLayout->addStretch();
    auto *cprButtons = new QHBoxLayout;
    btnGemCPR = staffButton(tsCPR, "btnGemCPR", QStringLiteral("&Gem"));
    btnFortrydCPR = staffButton(tsCPR, "btnFortrydCPR", QStringLiteral("&Fortryd"));
    cprButtons->addStretch();
    cprButtons->addWidget(btnGemCPR);
    cprButtons->addWidget(btnFortrydCPR);
    cprLayout->addLayout(cprButtons);
    pcMain->addTab(tsCPR, QStringLiteral("CPR"));

    // "Teams/Grupper": filled by the teams and groups frames.
    tsGrupper = new QWidget(pcMain);
    tsGrupper->setObjectName(QStringLiteral("tsGrupper"));
    auto *grupperLayout = new QVBoxLayout(tsGrupper);
    pAulaTeams = new TfrAulaTeams(tsGrupper);
    grupperLayout->addWidget(pAulaTeams, 1);
    pGrupper = new QWidget(tsGrupper);
    pGrupper->setObjectName(QStringLiteral("pGrupper"));
    auto *gruppeLayout = new QVBoxLayout(pGrupper);
    gruppeLayout->setContentsMargins(0, 0, 0, 0);
    frGrupper = new TfrGrupper(pGrupper);
    gruppeLayout->addWidget(frGrupper);
    grupperLayout->addWidget(pGrupper, 1);
    pcMain->addTab(tsGrupper, QStringLiteral("Teams/Grupper"));

    // "Bemærk."
    tsBemaerk = new QWidget(pcMain);
    tsBemaerk->setObjectName(QStringLiteral("tsBemaerk"));
    auto *bemaerkLayout = new QVBoxLayout(tsBemaerk);
    dbmBemaerkning = new QPlainTextEdit(tsBemaerk);
    dbmBemaerkning->setObjectName(QStringLiteral("dbmBemaerkning"));
    bemaerkLayout->addWidget(dbmBemaerkning, 1);
    auto *bemaerkButtons = new QHBoxLayout;
    btnGemBemaerk = staffButton(tsBemaerk, "btnGemBemaerk", QStringLiteral("&Gem"));
    btnFortrydBemaerk = staffButton(tsBemaerk, "btnFortrydBemaerk", QStringLiteral("&Fortryd"));
    bemaerkButtons->addStretch();
    bemaerkButtons->addWidget(btnGemBemaerk);
    bemaerkButtons->addWidget(btnFortrydBemaerk);
    bemaerkLayout->addLayout(bemaerkButtons);
    pcMain->addTab(tsBemaerk, QStringLiteral("Bemærk."));
    // Connected after the last tab is added. A QTabWidget reports a changed tab when it gets its
    // first page, and pcMainChange would then run before any details exist.
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this] { shell::showErrorsOf([this] { pcMainChange(); }); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusPanel1 = new QLabel(StatusBar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new QLabel(StatusBar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel3 = new QLabel(StatusBar);
    StatusPanel3->setObjectName(QStringLiteral("StatusPanel3"));
    StatusBar->addWidget(StatusPanel1, 1);
    StatusBar->addWidget(StatusPanel2);
    StatusBar->addWidget(StatusPanel3);
    outer->addWidget(StatusBar);

    // Actions; their states follow ActionList1Update.
    const auto action = [this](const char *name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        addAction(a);
        return a;
    };
    actSaveChanges = action("actSaveChanges", QStringLiteral("&Gem"));
    actDiscardChanges = action("actDiscardChanges", QStringLiteral("&Fortryd"));
    actOpret = action("actOpret", QStringLiteral("&Opret"));
    actSletWebBruger = action("actSletWebBruger", QStringLiteral("Slet web bruger"));
    actSletLaerer = action("actSletLaerer", QStringLiteral("&Slet lærer"));
    actAutoWidth = action("actAutoWidth", QStringLiteral("Automatisk bredde"));
    actAutoWidth->setCheckable(true);
    actGrouppanel = action("actGrouppanel", QStringLiteral("Vis grupperingspanel"));
    actGrouppanel->setCheckable(true);
    actOpret->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(actOpret, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actOpretLaererExecute(); }); });
    connect(actSletWebBruger, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSletWebBrugerExecute(); }); });
    connect(actSletLaerer, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSletLaererExecute(); }); });
    // The buttons trigger the actions instead of calling the handlers, so a disabled action also
    // does nothing when its button is pressed.
    connect(btnOpret, &QPushButton::clicked, actOpret, &QAction::trigger);
    connect(btnSletLaerer, &QPushButton::clicked, actSletLaerer, &QAction::trigger);
    connect(btnSletWebBruger, &QPushButton::clicked, actSletWebBruger, &QAction::trigger);
    // Placed after the actions above because the menu takes several of them over; they must
    // already exist.
    buildPopupMenu();
    connect(actSaveChanges, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSaveChangesExecute(); }); });
    connect(actDiscardChanges, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actDiscardChangesExecute(); }); });
    connect(actAutoWidth, &QAction::triggered, this, [this] {
        cxgLaererdbtv->setAutoColumnWidth(!cxgLaererdbtv->autoColumnWidth());
        ActionList1Update();
    });
    connect(actGrouppanel, &QAction::triggered, this, [this] {
        cxgLaererdbtv->setGroupByBoxVisible(!cxgLaererdbtv->groupByBoxVisible());
        ActionList1Update();
    });
    for (QPushButton *b : {btnGem, btnGemCPR, btnGemBemaerk})
        connect(b, &QPushButton::clicked, actSaveChanges, &QAction::trigger);
    for (QPushButton *b : {btnFortryd, btnFortrydCPR, btnFortrydBemaerk})
        connect(b, &QPushButton::clicked, actDiscardChanges, &QAction::trigger);

    // The bound editors put the details into edit state as the user types.
    const auto bind = [this](QLineEdit *edit, const char *field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (!loading)
                shell::showErrorsOf([&] { setDetailValue(QLatin1String(field), text); });
        });
    };
    bind(dbedFornavn, "FORNAVN");
    bind(dbedEfternavn, "EFTERNAVN");
    bind(dbedConvn, "CONVN");
    bind(dbedAdresse1, "ADRESSE1");
    bind(dbedAdresse2, "ADRESSE2");
    bind(dbedEmail, "EMAIL");
    bind(dbedEmailArb, "EMAIL_ARB");
    connect(dbedPostnr, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (loading)
            return;
        shell::showErrorsOf([&] {
            // An empty field is stored as null and not as 0, which would be a postal code. The
            // town is looked up again at each keystroke, so it clears while the number is
            // incomplete.
            setDetailValue(QStringLiteral("POSTNR"), text.isEmpty() ? QVariant() : text.toInt());
            showPostBy();
        });
    });
    // Unlike the line editors' textEdited, this signal also comes from setPlainText. The test of
    // loading is what keeps the display of a note from opening an edit.
    connect(dbmBemaerkning, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] {
                setDetailValue(QStringLiteral("BEMAERKNING"), dbmBemaerkning->toPlainText());
            });
    });
    // The same column has a box on the CPR tab. After writing, that tab is shown again to follow,
    // and the phone editors are masked or uncovered at once.
    connect(dbcbTLFNRBESK, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading)
            shell::showErrorsOf([&] {
                setDetailValue(QStringLiteral("TLFNRBESK"), on ? 1 : 0);
                CPRFrme->ShowRow();
                ApplyHiddenValues();
            });
    });
    // The CPR tab's boxes edit the same row: the master data follows them.
    for (QCheckBox *box : {CPRFrme->cbCPR_AUTOUPDATE, CPRFrme->cbTLFNRBESK})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (loading)
                return;
            // setChecked would otherwise look like a click to code that reacts to changes; the
            // flag marks it as an update made by the window.
            StaffFlagScope guard(loading);
            dbcbTLFNRBESK->setChecked(detailValue(QStringLiteral("TLFNRBESK")).toInt() == 1);
            ApplyCprReadOnly();
        });
    connect(dbcbAktiv, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading)
            shell::showErrorsOf([&] { setDetailValue(QStringLiteral("AKTIV"), on ? 1 : 0); });
    });
    // The initials are checked when the field is left or Return is pressed, not at each keystroke:
    // the check queries the database and may ask about renaming a web user. Typing alone only
    // opens the edit, through the next connection, so that "&Gem" and "&Fortryd" become available.
    connect(dbedInitialer, &QLineEdit::editingFinished, this,
            [this] { shell::showErrorsOf([this] { commitInitialer(); }); });
    connect(dbedInitialer, &QLineEdit::textEdited, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { beginEdit(); });
    });
    // Listens to textChanged, so the colour is right for loaded numbers as well as typed ones. It
    // is only a sign to the user: an invalid number is not refused here.
    connect(dbmedCPRNR, &QLineEdit::textChanged, this, [this](const QString &text) {
        QPalette palette = dbmedCPRNR->palette();
        palette.setColor(QPalette::Base, CprTextValid(text) ? this->palette().color(QPalette::Base)
                                                            : InvalidCprColour());
        dbmedCPRNR->setPalette(palette);
    });
    connect(dbmedCPRNR, &QLineEdit::textEdited, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { beginEdit(); });
    });
    connect(dbmedCPRNR, &QLineEdit::editingFinished, this,
            [this] { shell::showErrorsOf([this] { commitCpr(); }); });
    // The phone editors need the filter for focus and key events, and for uncovering a secret
    // number under the mouse; the address editors need it for the uncovering alone.
    for (QLineEdit *edit :
         {edtTlfHjem, edtTlfMobil, dbedConvn, dbedAdresse1, dbedAdresse2, dbedPostnr, edPostBy})
        edit->installEventFilter(this);
}

void TfrmLaerer::setVisible(bool visible)
{
    // Read before the base call, which changes the answer. FormShow then runs once for each change
    // from hidden to shown, not when setVisible(true) meets a window already on screen.
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        shell::showErrorsOf([this] { FormShow(); });
}

void TfrmLaerer::FormShow()
{
    StyleDangerButton(btnSletLaerer);
    StyleDangerButton(btnSletWebBruger);
    for (QPushButton *b : {btnFortryd, btnFortrydCPR, btnFortrydBemaerk})
        StyleCancelButton(b);
    cxPersonalekategori->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: palette(window); }"));
    // done drops the hints, so a window shown again gets new ones here.
    if (!hints)
        hints = std::make_unique<TControlHints>(this);
    StatusPanel2->setText(
        QStringLiteral("Arbejdsdato: ") +
        QLocale(QLocale::Danish).toString(Bruger().Arbejdsdato, QStringLiteral("d. MMMM yyyy")));
}

// --- the staff list --------------------------------------------------------------------------

void TfrmLaerer::LoadSkole(int SkoleId)
{
    // VistSkoleId is set before anything else because later steps read it: LocateLaerer opens the
    // list for it, a new staff member is given it, and ActionList1Update compares it with the
    // user's school.
    VistSkoleId = SkoleId;
    FillKategorier(SkoleId);
    openStaffList(SkoleId);
    UpdateAntal();
    ActionList1Update();
}

// Opens the list for a school. The grid reports focus changes while the data set closes and opens,
// with rows that are half gone, so these are muted and one focusChanged is made by hand
// afterwards.
void TfrmLaerer::openStaffList(int SkoleId)
{
    {
        StaffFlagScope guard(loading);
        dsLaerer->close();
        dsLaerer->setParam(QStringLiteral("SKOLEID"), SkoleId);
        dsLaerer->open();
        cxgLaererdbtv->gridModel()->refilter();
    }
    logListView();
    // Forgetting the shown member tells focusChanged that there is no earlier row to return to, so
    // it goes straight on to the new one without a question.
    shownLaererId = QVariant();
    focusChanged();
}

// Reads the list again and puts the focus on one member, with repainting off so the grid does not
// flash to the top in between. If the member is no longer in the list or is hidden by the filter,
// the details follow whatever row is current afterwards. shownLaererId is kept, unlike in
// openStaffList.
void TfrmLaerer::LocateLaerer(int LaererId)
{
    {
        StaffFlagScope guard(loading);
        cxgLaererdbtv->setUpdatesEnabled(false);
        dsLaerer->close();
        dsLaerer->setParam(QStringLiteral("SKOLEID"), VistSkoleId);
        dsLaerer->open();
        cxgLaererdbtv->gridModel()->refilter();
        cxgLaererdbtv->locateId(LaererId);
        cxgLaererdbtv->setUpdatesEnabled(true);
    }
    UpdateAntal();
    focusChanged();
}

void TfrmLaerer::cbVisInaktiveClick()
{
    cxgLaererdbtv->gridModel()->refilter();
    UpdateAntal();
    // The filter can hide the focused row, so the details are made to follow the row that is
    // current now.
    focusChanged();
}

void TfrmLaerer::UpdateAntal()
{
    // Counts the rows of the grid's model and not of dsLaerer, so members hidden by the filter are
    // not counted.
    lblAntalVaerdi->setText(QString::number(cxgLaererdbtv->gridModel()->rowCount()));
}

void TfrmLaerer::logListView()
{
    // A list without rows shows nobody's data, so there is nothing to record.
    if (cxgLaererdbtv->gridModel()->rowCount() == 0)
        return;
    LogGridParagraf19(*cxgLaererdbtv, QStringLiteral("CPRNR"), LogRepository,
                      CreateParagraf19Log(QStringLiteral("Visning af lærerliste")));
}

// Reads a field of the grid's focused row without moving dsLaerer, whose own current record may be
// another one. Without a usable row the result is an invalid QVariant, which callers see as 0 or
// as an empty string after conversion.
QVariant TfrmLaerer::listValue(const QString &Field) const
{
    const int row = cxgLaererdbtv->currentSourceRow();
    if (!dsLaerer->active() || row < 0 || row >= dsLaerer->recordCount())
        return QVariant();
    return dsLaerer->value(row, dsLaerer->fieldIndex(Field));
}

int TfrmLaerer::focusedLaererId() const
{
    return listValue(QStringLiteral("ID")).toInt();
}

// Handles a move to another member. With an open edit the user is asked first: a refused save
// sends the focus back, otherwise the focus goes on to the target. The details are not read here
// but after the delay of the timer. movingBack keeps the return to the edited row from asking the
// same question again.
void TfrmLaerer::focusChanged()
{
    if (loading || movingBack)
        return;
    // The target is noted before the question, because a save reads the list again and puts the
    // focus on the saved member.
    const QVariant target = listValue(QStringLiteral("ID"));
    if (DetailsEditing() && shownLaererId.isValid() && target != shownLaererId) {
        const QVariant edited = shownLaererId;
        if (!AskSaveChanges()) {
            // The save was refused: the edited staff member stays in front with the edit.
            StaffFlagScope guard(movingBack);
            cxgLaererdbtv->locateId(edited);
            return;
        }
        StaffFlagScope guard(loading);
        // After a save the focus stands on the saved row, so the row the user wanted is looked up
        // by its id. Its position may have changed with the new reading.
        if (!target.isNull() && listValue(QStringLiteral("ID")) != target)
            cxgLaererdbtv->locateId(target);
    }
    shownLaererId = listValue(QStringLiteral("ID"));
    tiOpdaterFaneblade->stop();
    tiOpdaterFaneblade->start();
}

// Settles an open edit and tells whether the caller may go on. False means the user wanted to save
// and the save did not succeed, so the edit is still open. Answering no discards the changes, and
// without an edit the same discard merely brings the display back to the stored row.
bool TfrmLaerer::AskSaveChanges()
{
    if (DetailsEditing() &&
        Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"),
                           QStringLiteral("Bekræft"), shell::MessageKind::Question)) {
        // The database's refusal is shown here, so that the caller can stay with the edit.
        shell::showErrorsOf([this] { actSaveChangesExecute(); });
        // A failed check returns from the save without an exception, and a database error is
        // caught by showErrorsOf. The state of the edit is thus the one sign that covers both.
        return !DetailsEditing();
    }
    actDiscardChangesExecute();
    return true;
}

void TfrmLaerer::tiOpdaterFanebladeTimer()
{
    tiOpdaterFaneblade->stop();
    const int id = focusedLaererId();
    // Happens when a refused move puts the focus back on the edited row, or when the list is read
    // again during an edit. LoadLaererInfo would close the data set and lose the typed values.
    if (DetailsEditing() && detailValue(QStringLiteral("ID")).toInt() == id) {
        // The edited staff member is focused again: the edit is kept, not read again.
        LoadFaneblad();
        return;
    }
    LoadLaererInfo(id);
    LoadPersonaleRoller(id);
    // The CPR number as stored. dbmedCPRNRExit compares with it to see whether a new person was
    // entered, and the save passes it on as the former number.
    IndlaestCprNr = detailValue(QStringLiteral("CPRNR")).toString();
    LoadFaneblad();
    selectionMessage();
}

void TfrmLaerer::selectionMessage()
{
    // A single selected row is the normal case and gets no text; from two on, the number is shown.
    // The call also clears a staff id left there by a double click.
    const int selected = cxgLaererdbtv->selectedSourceRows().size();
    StatusPanel1->setText(selected >= 2
                              ? QString::number(selected) +
                                    QStringLiteral(" elementer markeret i personalebilledet")
                              : QString());
}

// --- the details -----------------------------------------------------------------------------

bool TfrmLaerer::DetailsEditing() const
{
    return dsLaererInfo->state() == db::DataSet::State::Edit ||
           dsLaererInfo->state() == db::DataSet::State::Insert;
}

// Gives a field of the edited row, including values typed and not yet saved. Without a row it
// gives an invalid QVariant, so callers can convert to a text or a number without testing first:
// they get "" or 0.
QVariant TfrmLaerer::detailValue(const QString &Field) const
{
    if (!dsLaererInfo->active() || dsLaererInfo->isEmpty() || dsLaererInfo->recNo() < 0)
        return QVariant();
    return dsLaererInfo->fieldByName(Field).variant();
}

// Opens the edit if there is a row and none is open. Calling it again is harmless to the typed
// values, so handlers call it at each change. An empty data set is left alone, since there is no
// row to edit.
void TfrmLaerer::beginEdit()
{
    if (!dsLaererInfo->active() || DetailsEditing())
        return;
    if (dsLaererInfo->isEmpty())
        return;
    dsLaererInfo->edit();
}

// The one way for the editors to store a value: it opens the edit when needed and then writes. The
// second part of the test lets a new row through, because an insert can be open while the set
// still counts as empty.
void TfrmLaerer::setDetailValue(const QString &Field, const QVariant &Value)
{
    if (!dsLaererInfo->active() || (dsLaererInfo->isEmpty() && !DetailsEditing()))
        return;
    beginEdit();
    dsLaererInfo->setFieldValue(Field, Value);
}

// Reads one member into dsLaererInfo and shows it. Closing throws away an open edit, so callers
// settle that first. The set of logged tabs is emptied with each reading, so the tab in front is
// recorded again for the newly read row; the other tabs are recorded when they are opened.
void TfrmLaerer::LoadLaererInfo(int LaererId)
{
    dsLaererInfo->close();
    dsLaererInfo->setParam(QStringLiteral("LARER_ID"), LaererId);
    dsLaererInfo->open();
    LoggedeFaneblade.clear();
    dsLaererInfoAfterOpen();
    logTabView(pcMain->currentWidget());
}

void TfrmLaerer::dsLaererInfoAfterOpen()
{
    showDetails();
    SetupAliasLabel();
    ActionList1Update();
}

// Fills the editors from the row, stored or being edited, and renews the remembered texts that
// tell later whether the user changed something. loading is held throughout, because several of
// these widgets also send their change signals when code sets them.
void TfrmLaerer::showDetails()
{
    StaffFlagScope guard(loading);
    const auto text = [this](const char *field) {
        return detailValue(QLatin1String(field)).toString();
    };
    const bool hasRow = dsLaererInfo->active() && !dsLaererInfo->isEmpty();
    // Without a row these tabs are disabled, so nothing can be typed that has no place to be
    // stored.
    for (QWidget *w : {static_cast<QWidget *>(tsStamdata), static_cast<QWidget *>(tsCPR),
                       static_cast<QWidget *>(tsBemaerk)})
        w->setEnabled(hasRow);
    dbedInitialer->setText(text("INITIALER"));
    dbmedCPRNR->setText(text("CPRNR"));
    dbedFornavn->setText(text("FORNAVN"));
    dbedEfternavn->setText(text("EFTERNAVN"));
    dbedConvn->setText(text("CONVN"));
    dbedAdresse1->setText(text("ADRESSE1"));
    dbedAdresse2->setText(text("ADRESSE2"));
    dbedPostnr->setText(text("POSTNR"));
    showPostBy();
    edtTlfHjem->setText(TFormatTelefonnummer::FormatNumber(text("TLF_HJEM")));
    edtTlfMobil->setText(TFormatTelefonnummer::FormatNumber(text("TLF_MOBIL")));
    // Taken from the editors and not from the row, because the shown text is the formatted number.
    // Comparing with the raw value would make an untouched number look changed.
    TlfHjemVedEnter = edtTlfHjem->text();
    TlfMobilVedEnter = edtTlfMobil->text();
    dbedEmail->setText(text("EMAIL"));
    dbedEmailArb->setText(text("EMAIL_ARB"));
    dbcbTLFNRBESK->setChecked(detailValue(QStringLiteral("TLFNRBESK")).toInt() == 1);
    dbcbAktiv->setChecked(detailValue(QStringLiteral("AKTIV")).toInt() == 1);
    cxmruedKategori->setCurrentText(text("KATEGORI"));
    KategoriVedEnter = cxmruedKategori->currentText();
    // setPlainText moves the cursor to the start and clears the undo history. The note is
    // therefore replaced only when it differs.
    if (dbmBemaerkning->toPlainText() != text("BEMAERKNING"))
        dbmBemaerkning->setPlainText(text("BEMAERKNING"));
    CPRFrme->ShowRow();
    // Last, because the read-only state and the masking depend on the row just shown, and a former
    // member's secret number must not leave its mask on this one.
    ApplyCprReadOnly();
}

// Looks the typed number up in the postal code table and shows the first match. An empty or
// unknown number, or a closed table, empties the town. The texts are compared, so "0800" does not
// match a code stored as the number 800.
void TfrmLaerer::showPostBy()
{
    QString by;
    const QString postnr = dbedPostnr->text();
    db::DataSet &lu = DM().dsluPostnr;
    if (!postnr.isEmpty() && lu.active()) {
        const int nr = lu.fieldIndex(QStringLiteral("POSTNR"));
        const int navn = lu.fieldIndex(QStringLiteral("BYNAVN"));
        for (int r = 0; r < lu.recordCount(); ++r)
            if (lu.value(r, nr).toString() == postnr) {
                by = lu.value(r, navn).toString();
                break;
            }
    }
    edPostBy->setText(by);
}

// Loads what the front tab needs and leaves the other tabs until they are chosen. It runs both
// after a change of member and after a change of tab, so the tab always belongs to the focused
// member.
void TfrmLaerer::LoadFaneblad()
{
    QWidget *tab = pcMain->currentWidget();
    if (tab == tsBillede)
        frBillede->LoadPersonBillede(listValue(QStringLiteral("PERSON_ID")).toInt(), false);
    else if (tab == tsBemaerk)
        logNoteView();
    else if (tab == tsStamdata || tab == tsCPR)
        ApplyCprReadOnly();
    else if (tab == tsGrupper && dsLaererInfo->active() && !dsLaererInfo->isEmpty()) {
        frGrupper->SetSkoleAarId(Bruger().GetSkoleaarId());
        frGrupper->LoadPerson(listValue(QStringLiteral("PERSON_ID")).toInt());
        LoadAulaTeams();
    }
    // A staff text typed and not yet saved stays in the box.
    if (DetailsEditing())
        return;
    StaffFlagScope guard(loading);
    cxmruedKategori->setCurrentText(detailValue(QStringLiteral("KATEGORI")).toString());
}

void TfrmLaerer::LoadAulaTeams()
{
    if (!staffInGreenland())
        pAulaTeams->LoadAulaTeams(focusedLaererId());
}

void TfrmLaerer::btnOpretAulaTeamClick()
{
    ShowAulaTeams(this);
    // Teams may have been changed in that window, so the frame reads its member again. A LaererId
    // of 0 means that the frame has not been given a member yet.
    if (pAulaTeams->LaererId != 0)
        pAulaTeams->LoadAulaTeams(pAulaTeams->LaererId);
}

void TfrmLaerer::pcMainChange()
{
    if (loading)
        return;
    LoadFaneblad();
    logTabView(pcMain->currentWidget());
}

// Records that the user has seen a tab of this member, once for each reading of the row: going
// back and forth between two tabs gives two records, not one for each switch. The tab is noted as
// done even when no record object was created, so the attempt is not repeated.
void TfrmLaerer::logTabView(QWidget *Tab)
{
    if (!Tab || !dsLaererInfo->active() || dsLaererInfo->isEmpty() ||
        LoggedeFaneblade.contains(Tab->objectName()))
        return;
    auto record = CreateParagraf19Log(QStringLiteral("Visning af lærer"));
    if (record) {
        record->AddPerson(detailValue(QStringLiteral("CPRNR")).toString());
        record->SetAccessKind(4);
        record->AddField(QStringLiteral("page"), Tab->objectName());
        record->AddField(QStringLiteral("page_caption"), pcMain->tabText(pcMain->indexOf(Tab)));
        record->AddField(QStringLiteral("lærernavn"),
                         detailValue(QStringLiteral("INITIALER")).toString());
        LogRepository.SendParagraf19Log(std::move(record));
    }
    LoggedeFaneblade.insert(Tab->objectName());
}

// The note has a record of its own beside the tab record. It is not limited to once per reading:
// LoadFaneblad calls it whenever the note tab is loaded. The CPR number and the school code are
// added only when they exist.
void TfrmLaerer::logNoteView()
{
    if (!dsLaererInfo->active() || dsLaererInfo->isEmpty())
        return;
    auto record = CreateParagraf19Log(QStringLiteral("Har set Bemaerkning, for en laere"));
    if (!record)
        return;
    const QString cpr = detailValue(QStringLiteral("CPRNR")).toString();
    if (!cpr.isEmpty())
        record->AddPerson(cpr);
    const QString kode = detailValue(QStringLiteral("SKOLEKODE")).toString();
    if (!kode.isEmpty())
        record->AddInstitutionCodes({kode});
    LogRepository.SendParagraf19Log(std::move(record));
}

void TfrmLaerer::ApplyCprReadOnly()
{
    // With automatic updating on, the name and address come from the CPR register, so they cannot
    // be typed over here. Phones, mail and initials stay open. Masking is applied right after, so
    // one call brings the editors fully in line with the row.
    const bool fraCpr = detailValue(QStringLiteral("CPR_AUTOUPDATE")).toInt() == 1;
    for (QLineEdit *edit :
         {dbedFornavn, dbedEfternavn, dbedConvn, dbedAdresse1, dbedAdresse2, dbedPostnr})
        edit->setReadOnly(fraCpr);
    ApplyHiddenValues();
}

// Masks an editor or takes the mask away. Three things change together: the property that
// eventFilter looks at, the echo mode that draws dots, and the style. The text itself stays in the
// editor, so saving and comparing work as for a visible field.
void TfrmLaerer::setHidden(QLineEdit *Editor, bool Hidden, const QString &Hint)
{
    Editor->setProperty(staffHiddenProperty, Hidden);
    Editor->setEchoMode(Hidden ? QLineEdit::Password : QLineEdit::Normal);
    Editor->setToolTip(Hidden ? Hint : QString());
    if (Hidden) {
        const TColourStyle style = DM().Styles.value(QStringLiteral("cxsHidden"));
        QString sheet = QStringLiteral("QLineEdit { ");
        // Styles.value gives an empty style for a name it does not know. The colours are tested
        // one by one, so a missing style leaves the mask in place and only drops the colouring.
        if (style.Color.isValid())
            sheet += QStringLiteral("background-color: %1; ").arg(style.Color.name());
        if (style.TextColor.isValid())
            sheet += QStringLiteral("color: %1; ").arg(style.TextColor.name());
        Editor->setStyleSheet(sheet + QStringLiteral("}"));
    } else {
        Editor->setStyleSheet(QString());
    }
}

// The phone editors follow the secret-number flag, the address editors the protection date. They
// are independent: a member with a secret number and no protection date has masked phones and a
// readable address. The town is masked too, since it would reveal the postal code beside it.
void TfrmLaerer::ApplyHiddenValues()
{
    const bool hemmeligtNummer = detailValue(QStringLiteral("TLFNRBESK")).toInt() == 1;
    for (QLineEdit *edit : {edtTlfHjem, edtTlfMobil})
        setHidden(edit, hemmeligtNummer, QStringLiteral("Hemmeligt nummer"));
    const bool hemmeligAdresse = StaffAddressHidden(
        detailValue(QStringLiteral("NVNADRBESKHAENSTART")), QDateTime::currentDateTime());
    for (QLineEdit *edit : {dbedConvn, dbedAdresse1, dbedAdresse2, dbedPostnr, edPostBy})
        setHidden(edit, hemmeligAdresse, QStringLiteral("Hemmelig adresse"));
}

// --- save and discard ------------------------------------------------------------------------

void TfrmLaerer::actSaveChangesExecute()
{
    // Kept in a variable because post ends the edit, and the code below still needs to know how
    // the save began.
    const bool wasEditing = DetailsEditing();
    if (wasEditing) {
        // Typed staff text is not written while typing; only a choice from the list is. This line
        // picks up text typed by hand.
        setDetailValue(QStringLiteral("KATEGORI"), cxmruedKategori->currentText());
        // "&Gem" can be triggered from the keyboard while the focus is still in one of these
        // fields. Both are therefore checked and stored here as well; when the value is unchanged
        // the calls return at once.
        if (!commitInitialer() || !commitCpr())
            return;
    }
    QString message;
    // Returns true when something is wrong. It also writes changed phone numbers to the row, so it
    // must run before post, and before the values are copied below.
    if (CheckSaveFields(message)) {
        Dialogs().error(message);
        return;
    }
    // A refusal by either database rolls both back; the user's input is put back into the edit.
    const db::DataSet::State state = dsLaererInfo->state();
    // The copy is taken before post, because cancel in the error branch clears the row. It
    // includes the values written by the checks just above.
    QList<std::pair<QString, QVariant>> values;
    if (wasEditing)
        for (const QString &f : dsLaererInfo->fieldNames())
            values.append({f, dsLaererInfo->fieldByName(f).variant()});
    const int laererId = detailValue(QStringLiteral("ID")).toInt();
    try {
        if (DetailsEditing())
            dsLaererInfo->post();
        if (DM().pFIBTransactionWrite.active())
            DM().pFIBTransactionWrite.commit();
        if (DM().trZOPSharedWrite.active())
            DM().trZOPSharedWrite.commit();
    } catch (const std::exception &) {
        staffRollback(DM().trZOPSharedWrite);
        staffRollback(DM().pFIBTransactionWrite);
        if (wasEditing && dsLaererInfo->active()) {
            StaffFlagScope guard(loading);
            // A refused post leaves the edit open, while a refused commit comes after the edit has
            // ended. Cancelling only in the first case lets both go on from a browsing data set.
            if (DetailsEditing())
                dsLaererInfo->cancel();
            // A new member has no stored row to return to, so it needs a fresh insert. For an
            // existing one the row is opened again, and the loop then puts the user's values over
            // the stored ones.
            if (state == db::DataSet::State::Insert || dsLaererInfo->isEmpty())
                dsLaererInfo->append();
            else
                dsLaererInfo->edit();
            // A web-user rename went with the shared rollback: the initials go back with it, so
            // that a new change asks and renames again.
            for (const auto &[field, value] : values)
                if (!dsLaererInfo->isCalculated(dsLaererInfo->fieldIndex(field)) &&
                    !(renamePending && field == QStringLiteral("INITIALER")))
                    dsLaererInfo->setFieldValue(field, value);
            renamePending = false;
            showDetails();
        }
        ActionList1Update();
        // Passed on after the edit has been restored. The handler around the action shows the
        // text, and AskSaveChanges finds the edit still open and keeps its caller from moving on.
        throw;
    }
    renamePending = false;
    const int savedId = detailValue(QStringLiteral("ID")).toInt();
    auto cpr = PupilPrintData().CreateCprService();
    // Gets both the number now stored and the one read before the edit, so the service can see a
    // change. It must therefore run before IndlaestCprNr is renewed a few lines down.
    cpr->OpdaterAbonnement(CPRFrme->cbCPR_AUTOUPDATE->isChecked(),
                           detailValue(QStringLiteral("PERSON_ID")).toInt(),
                           detailValue(QStringLiteral("CPRNR")).toString(), IndlaestCprNr);
    LoadLaererInfo(savedId > 0 ? savedId : laererId);
    IndlaestCprNr = detailValue(QStringLiteral("CPRNR")).toString();
    // Without an edit the list order cannot have changed, so one refreshed record is enough.
    // refreshRecord works on the data set's own current record, hence the test that it is the
    // grid's row.
    if (!wasEditing) {
        const int row = cxgLaererdbtv->currentSourceRow();
        if (row >= 0 && dsLaerer->recNo() == row)
            dsLaerer->refreshRecord();
    } else {
        {
            StaffFlagScope guard(loading);
            cxgLaererdbtv->setUpdatesEnabled(false);
            dsLaerer->close();
            dsLaerer->setParam(QStringLiteral("SKOLEID"), VistSkoleId);
            dsLaerer->open();
            cxgLaererdbtv->gridModel()->refilter();
            cxgLaererdbtv->locateId(savedId);
            cxgLaererdbtv->setUpdatesEnabled(true);
        }
        logListView();
        UpdateAntal();
        // focusChanged did not run, so the member in front is noted here. Otherwise the next edit
        // would be compared with the former one, and moving away could ask about the wrong row.
        shownLaererId = listValue(QStringLiteral("ID"));
    }
    // Read after the commit, so the text shows what is now stored.
    LoadPersonaleRoller(savedId);
    ActionList1Update();
}

void TfrmLaerer::actDiscardChangesExecute()
{
    {
        StaffFlagScope guard(loading);
        if (cxmruedKategori->currentText() != KategoriVedEnter)
            cxmruedKategori->setCurrentText(KategoriVedEnter);
        const QString hjem =
            TFormatTelefonnummer::FormatNumber(detailValue(QStringLiteral("TLF_HJEM")).toString());
        const QString mobil =
            TFormatTelefonnummer::FormatNumber(detailValue(QStringLiteral("TLF_MOBIL")).toString());
        if (edtTlfHjem->text() != hjem)
            edtTlfHjem->setText(hjem);
        if (edtTlfMobil->text() != mobil)
            edtTlfMobil->setText(mobil);
    }
    // The edit is cancelled before the rollbacks, so that the row shows stored values again when
    // showDetails reads it.
    if (DetailsEditing())
        dsLaererInfo->cancel();
    renamePending = false;
    // The shared transaction carries a web user's rename and the other one the role ticks. Rolling
    // them back undoes what was already written although the user never saved.
    staffRollback(DM().trZOPSharedWrite);
    staffRollback(DM().pFIBTransactionWrite);
    showDetails();
    SetupAliasLabel();
    // Must follow the rollback: the roles are read in the same transaction, and before it they
    // would still include the ticks being taken back.
    LoadPersonaleRoller(focusedLaererId());
    ActionList1Update();
}

// Sets the commands from the present state and changes no data, so it can be called after any
// step. Handlers that change something without a change of state, such as the grid width, call it
// themselves.
void TfrmLaerer::ActionList1Update()
{
    const bool editing = DetailsEditing();
    for (QWidget *w :
         {static_cast<QWidget *>(btnGem), static_cast<QWidget *>(btnFortryd),
          static_cast<QWidget *>(btnGemCPR), static_cast<QWidget *>(btnFortrydCPR),
          static_cast<QWidget *>(btnGemBemaerk), static_cast<QWidget *>(btnFortrydBemaerk)})
        w->setEnabled(editing);
    // Other methods read this action as the sign of an open edit: GemAendringerFoerCommit decides
    // by it whether to ask, and keyPressEvent whether Esc discards.
    actSaveChanges->setEnabled(editing);
    actDiscardChanges->setEnabled(editing);
    // A new member is given the shown school. With the main school's own row shown, the list
    // covers the departments together and there is no single one to create the member in.
    const bool opretMulig =
        !editing && !(staffAtHovedskole() && VistSkoleId == Bruger().GetAktuelSkoleId());
    actOpret->setEnabled(opretMulig);
    btnOpret->setEnabled(opretMulig);
    actSletWebBruger->setEnabled(dsLaerer->active());
    btnSletWebBruger->setEnabled(actSletWebBruger->isEnabled());
    // Deleting members also needs a closed edit, because the deletion commits the transaction in
    // which role ticks wait.
    actSletLaerer->setEnabled(dsLaerer->active() && !editing &&
                              !cxgLaererdbtv->selectedSourceRows().isEmpty());
    btnSletLaerer->setEnabled(actSletLaerer->isEnabled());
    btnWebAdgang->setEnabled(dsLaererInfo->active() && !dsLaererInfo->isEmpty());
    actAutoWidth->setChecked(cxgLaererdbtv->autoColumnWidth());
    actGrouppanel->setChecked(cxgLaererdbtv->groupByBoxVisible());
}

// --- checks ----------------------------------------------------------------------------------

bool TfrmLaerer::CheckSaveFields(QString &Message)
{
    QString first;
    QString second;
    bool failed = false;
    // Initials are missing only when both the row and the editor are empty; text in the editor has
    // been taken over by commitInitialer when an edit is saved.
    if (detailValue(QStringLiteral("INITIALER")).toString().isEmpty() &&
        dbedInitialer->text().isEmpty()) {
        dbedInitialer->setFocus();
        first = QStringLiteral("Der skal være initialer på personen.");
        failed = true;
    }
    TValidator validator;
    // The call stands before "|| failed" on purpose. In the other order a failure would skip the
    // remaining checks, and their texts would be missing. With a wrong private address and a wrong
    // phone number, both are reported at once.
    failed = validator.CheckEmail(dbedEmail->text(), first) || failed;
    failed = validator.CheckEmail(dbedEmailArb->text(), first) || failed;
    failed = SaveTelefonnumre(second) || failed;
    Message = failed ? JoinSaveMessages(first, second) : QString();
    return !Message.trimmed().isEmpty();
}

// Checks and stores both phone numbers; true means refused, with the reason in Message. Unchanged
// numbers are not checked, so an old number that no longer meets the rules does not block the
// saving of other fields.
bool TfrmLaerer::SaveTelefonnumre(QString &Message)
{
    // Unchanged also against the stored numbers: an editor entered again after a change
    // remembers the changed text, and the change must not be lost.
    const auto unchanged = [this](QLineEdit *edit, const QString &remembered, const char *field) {
        return edit->text() == remembered &&
               edit->text() ==
                   TFormatTelefonnummer::FormatNumber(detailValue(QLatin1String(field)).toString());
    };
    if (unchanged(edtTlfHjem, TlfHjemVedEnter, "TLF_HJEM") &&
        unchanged(edtTlfMobil, TlfMobilVedEnter, "TLF_MOBIL"))
        return false;
    TValidator validator;
    validator.TelefonNumre.Hjem = edtTlfHjem->text();
    validator.TelefonNumre.Mobil = edtTlfMobil->text();
    if (validator.CheckTelefonNumre(validator.TelefonNumre, Message))
        return true;
    // The numbers have no connection that writes them while typing, so the edit may still have to
    // be opened here. The guard covers the setText calls below, which are no input by the user.
    beginEdit();
    StaffFlagScope guard(loading);
    const auto write = [this](QLineEdit *edit, const char *field) {
        const QVariant value = PhoneColumnValue(edit->text());
        // The editor takes over the stored form, so what the user sees matches the row. An emptied
        // number gives null, and the editor is then already empty.
        if (!value.isNull())
            edit->setText(value.toString());
        dsLaererInfo->setFieldValue(QLatin1String(field), value);
    };
    write(edtTlfHjem, "TLF_HJEM");
    write(edtTlfMobil, "TLF_MOBIL");
    return false;
}

// True when the initials are free at the school. Both sides are upper-cased, so "ab" clashes with
// "AB", and the member's own row is left out, or saving unchanged initials would fail.
bool TfrmLaerer::CheckInitialer(const QString &Initialer, int LaererId, int SkoleId)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT ID FROM LARER WHERE (SKOLE_ID = :SKOLEID) AND (ID <> :ID) "
                               "AND (UPPER(INITIALER) = :INITIALER)"));
    q.setParam(QStringLiteral("SKOLEID"), SkoleId);
    q.setParam(QStringLiteral("ID"), LaererId);
    q.setParam(QStringLiteral("INITIALER"), Initialer.toUpper());
    q.execQuery();
    return q.eof();
}

// True when another member of the same school has the number. The same person may thus be staff at
// two schools; only a second row at one school is found.
bool TfrmLaerer::FindLaererMedCpr(const QString &CprNr, int SkoleId, int LaererId)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT COUNT(*) AS ANTAL FROM LARER WHERE CPRNR = :CPRNR AND "
                               "SKOLE_ID = :SKOLE_ID AND ID <> :ID"));
    q.setParam(QStringLiteral("CPRNR"), CprNr);
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.setParam(QStringLiteral("ID"), LaererId);
    q.execQuery();
    return !q.eof() && q.fieldByName(QStringLiteral("ANTAL")).asInteger() > 0;
}

namespace {

// The staff member's own school: with a main school's own row shown, the shown school holds no
// staff, and checks against it would find nobody.
int staffEgenSkole(const QVariant &SkoleId, int VistSkoleId)
{
    return db::isNullVariant(SkoleId) ? VistSkoleId : SkoleId.toInt();
}

} // namespace

// Decides whether the typed initials may be stored, with the reason in ErrorText when not. For a
// member with a web user it also renames the login, because the initials are the user name. The
// rename is only written to the shared transaction and takes effect with the save; renamePending
// remembers that it is waiting.
bool TfrmLaerer::dbedInitialerPropertiesValidate(const QString &Value, QString &ErrorText)
{
    const int id = detailValue(QStringLiteral("ID")).toInt();
    if (!CheckInitialer(Value, id,
                        staffEgenSkole(detailValue(QStringLiteral("SKOLE_ID")), VistSkoleId))) {
        ErrorText = InitialerFindesMessage();
        return false;
    }
    const QVariant webBruger = detailValue(QStringLiteral("WEBBRUGERID"));
    // The rename is needed only for changed, filled initials of a member with a web user. Empty
    // initials pass here and are stopped by CheckSaveFields.
    if (Value == detailValue(QStringLiteral("INITIALER")).toString() || Value.isEmpty() ||
        db::isNullVariant(webBruger))
        return true;
    if (!Dialogs().askYesNo(RenameQuestion(), QStringLiteral("Brugeradministration - Omdøb bruger"),
                            shell::MessageKind::Question)) {
        ErrorText = InitialerIkkeAendretMessage();
        return false;
    }
    const QString brugernavn = TBruger::BuildTeacherUserName(id, Value);
    // Tested before the rename, so the user gets a text that says where to solve the conflict
    // instead of a database error.
    if (TBruger::UserNameExists(Bruger().UnitId, brugernavn)) {
        ErrorText = BrugernavnKonfliktMessage();
        return false;
    }
    // A rollback of the shared transaction takes an earlier rename of this edit with it, and
    // the initials of the row go back to the stored ones with it.
    const auto rollbackRename = [this] {
        staffRollback(DM().trZOPSharedWrite);
        // Suppose "AB" was changed to "CD" and then to "EF" within one edit. If the second rename
        // fails, the rollback also undoes the first, so the row must go back to "AB". The list
        // still has that value, because it is not read again during an edit.
        if (renamePending) {
            renamePending = false;
            setDetailValue(QStringLiteral("INITIALER"), listValue(QStringLiteral("INITIALER")));
        }
    };
    try {
        if (!TBruger::RenameUser(webBruger.toInt(), brugernavn, false)) {
            // Not renamed (the unit's administrator, or a deleted user): the initials would no
            // longer match the user name.
            rollbackRename();
            ErrorText = QStringLiteral("Initialerne kunne ikke ændres.");
            return false;
        }
    } catch (const std::exception &e) {
        rollbackRename();
        ErrorText = QString::fromUtf8(e.what());
        return false;
    }
    renamePending = true;
    return true;
}

// Moves the typed initials into the row if they pass the check; false keeps the caller from going
// on. The row is left as it was after a refusal, but the typed text stays in the editor for
// correction.
bool TfrmLaerer::commitInitialer()
{
    if (validating || loading || !dsLaererInfo->active())
        return true;
    const QString value = dbedInitialer->text();
    if (value == detailValue(QStringLiteral("INITIALER")).toString())
        return true;
    // Opening a dialog takes the focus from the editor, which sends editingFinished again. The
    // flag lets that second call return at once instead of running the check and showing its
    // message twice.
    StaffFlagScope guard(validating);
    QString error;
    if (!dbedInitialerPropertiesValidate(value, error)) {
        Dialogs().error(error);
        dbedInitialer->setFocus();
        return false;
    }
    setDetailValue(QStringLiteral("INITIALER"), value);
    return true;
}

// An empty number is accepted, since a member may be stored without one. The check digit is not
// tested here; what stops the save is a number already used at the school.
bool TfrmLaerer::dbmedCPRNRPropertiesValidate(const QString &Value, QString &ErrorText)
{
    const QString digits = TPersonNummerHelper::DigitsOnly(Value);
    if (digits.isEmpty())
        return true;
    if (FindLaererMedCpr(digits,
                         staffEgenSkole(detailValue(QStringLiteral("SKOLE_ID")), VistSkoleId),
                         detailValue(QStringLiteral("ID")).toInt())) {
        ErrorText = CprFindesMessage(Value);
        return false;
    }
    return true;
}

// Works like commitInitialer for the CPR number, but stores the digits without the hyphen:
// "012345-6789" becomes "0123456789". A successful change goes on to dbmedCPRNRExit, which fetches
// the person's data.
bool TfrmLaerer::commitCpr()
{
    if (validating || loading || !dsLaererInfo->active())
        return true;
    const QString digits = TPersonNummerHelper::DigitsOnly(dbmedCPRNR->text());
    const QVariant stored = detailValue(QStringLiteral("CPRNR"));
    // Equal values need no work, with one exception: an empty field over a stored empty string
    // goes on, so that the column is set to null. A column that is already null counts as equal.
    if (digits == stored.toString() &&
        !(digits.isEmpty() && !db::isNullVariant(stored) && stored.toString().isEmpty()))
        return true;
    StaffFlagScope guard(validating);
    QString error;
    if (!dbmedCPRNRPropertiesValidate(dbmedCPRNR->text(), error)) {
        Dialogs().error(error);
        dbmedCPRNR->setFocus();
        return false;
    }
    setDetailValue(QStringLiteral("CPRNR"), digits.isEmpty() ? QVariant() : QVariant(digits));
    dbmedCPRNRExit();
    return true;
}

// Runs after a new number is stored in the row. A number other than the one read with the member
// means another person, and a person already known under it is copied in. Typing the original
// number again copies nothing.
void TfrmLaerer::dbmedCPRNRExit()
{
    const QVariant value = detailValue(QStringLiteral("CPRNR"));
    if (!db::isNullVariant(value) && value.toString().isEmpty())
        setDetailValue(QStringLiteral("CPRNR"), QVariant());
    else if (!db::isNullVariant(value) && value.toString() != IndlaestCprNr)
        CopyPersonFromCpr(value.toString());
    ApplyCprReadOnly();
}

// Takes over the master data of a person already in the database. If nobody has the number, the
// method returns and the typed fields stay. If there is a match, name, address, phones and private
// mail are replaced with the person's values. COALESCE turns missing phones and mail into "" and
// missing flags into 0.
void TfrmLaerer::CopyPersonFromCpr(const QString &Cpr)
{
    db::Query q(
        DM().pFIBDatabase, DM().pFIBTransactionRead,
        QStringLiteral("SELECT ID, FORNAVN, EFTERNAVN, ADRESSE1, ADRESSE2, POSTNR, CONVN, "
                       "COALESCE(TLF_HJEM, '') AS TLF_HJEM, COALESCE(TLF_MOBIL, '') AS TLF_MOBIL, "
                       "COALESCE(EMAIL, '') AS EMAIL, COALESCE(TLFNRBESK, 0) AS TLFNRBESK, "
                       "COALESCE(CPR_AUTOUPDATE, 0) AS CPR_AUTOUPDATE FROM TPERSON WHERE CPRNR = "
                       ":CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.execQuery();
    if (q.eof())
        return;
    if (auto record = CreateParagraf19Log(QStringLiteral("Oprettelse af ny lærer"))) {
        record->AddPerson(Cpr);
        record->SetAccessKind(3);
        LogRepository.SendParagraf19Log(std::move(record));
    }
    // This first write goes through setDetailValue, which opens the edit. The loop below writes
    // directly to the data set and relies on the edit being open.
    setDetailValue(QStringLiteral("PERSON_ID"), q.fieldByName(QStringLiteral("ID")).variant());
    for (const char *field : {"FORNAVN", "EFTERNAVN", "CONVN", "ADRESSE1", "ADRESSE2", "POSTNR",
                              "TLF_HJEM", "TLF_MOBIL", "EMAIL", "TLFNRBESK", "CPR_AUTOUPDATE"})
        dsLaererInfo->setFieldValue(QLatin1String(field),
                                    q.fieldByName(QLatin1String(field)).variant());
    // The values were put into the row behind the editors' backs, so they are shown again. This
    // also renews the remembered phone texts, and the copied numbers then count as unchanged.
    showDetails();
    SetupAliasLabel();
}

// Shows or hides the alias link and writes its text. The values come from the row with its unsaved
// changes, so the link follows as soon as the alias dialog is closed.
void TfrmLaerer::SetupAliasLabel()
{
    const QString fornavnAlias = detailValue(QStringLiteral("FORNAVN_ALIAS")).toString();
    const QString efternavnAlias = detailValue(QStringLiteral("EFTERNAVN_ALIAS")).toString();
    const bool hasRow = dsLaererInfo->active() && !dsLaererInfo->isEmpty();
    btnNavnAlias->setVisible(
        hasRow && PupilPrintData().ShowNameAlias(detailValue(QStringLiteral("PERSON_ID")).toInt(),
                                                 fornavnAlias, efternavnAlias));
    QString caption;
    GetAliasCaption(fornavnAlias, efternavnAlias, caption);
    btnNavnAlias->setText(caption);
}

void TfrmLaerer::btnNavnAliasClick()
{
    if (!dsLaererInfo->active() || dsLaererInfo->isEmpty())
        return;
    QString fornavnAlias = detailValue(QStringLiteral("FORNAVN_ALIAS")).toString();
    QString efternavnAlias = detailValue(QStringLiteral("EFTERNAVN_ALIAS")).toString();
    if (!TfrRedigerAliasNavne::Execute(this, fornavnAlias, efternavnAlias))
        return;
    // Written with the window's next save.
    setDetailValue(QStringLiteral("FORNAVN_ALIAS"),
                   fornavnAlias.isEmpty() ? QVariant() : QVariant(fornavnAlias));
    setDetailValue(QStringLiteral("EFTERNAVN_ALIAS"),
                   efternavnAlias.isEmpty() ? QVariant() : QVariant(efternavnAlias));
    SetupAliasLabel();
}

// --- roles and staff text --------------------------------------------------------------------

void TfrmLaerer::LoadPersonaleRoller(int LaererId)
{
    cxPersonalekategori->clear();
    if (LaererId <= 0)
        return;
    TLaererPersonaleGruppe dialog(this, LaererId, DM().pFIBTransactionWrite);
    QString text;
    dialog.RolesText(text);
    cxPersonalekategori->setText(text);
}

void TfrmLaerer::cxPersonalekategoriPropertiesButtonClick()
{
    // A role is stored in a table that points at the member's ID, so the member must be saved
    // first.
    if (dsLaererInfo->state() == db::DataSet::State::Insert) {
        Dialogs().information(
            QStringLiteral("Du skal gemme læreren før du kan vælge personalerolle"));
        return;
    }
    const int id = detailValue(QStringLiteral("ID")).toInt();
    if (id <= 0)
        return;
    TLaererPersonaleGruppe dialog(this, id, DM().pFIBTransactionWrite);
    shell::runModal(dialog);
    QString text;
    dialog.RolesText(text);
    // The dialog has already written the ticks, but the transaction is still open. Opening the
    // edit makes "&Gem" and "&Fortryd" available, which is how the user commits the ticks or takes
    // them back. An unchanged text leaves the window without an edit.
    if (text != cxPersonalekategori->text()) {
        cxPersonalekategori->setText(text);
        beginEdit();
        ActionList1Update();
    }
}

void TfrmLaerer::FillKategorier(int SkoleId)
{
    QStringList fromDatabase;
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT DISTINCT L.KATEGORI FROM TSKOLE S LEFT JOIN LARER L ON "
                               "L.SKOLE_ID = S.ID WHERE ( (S.ID = :SKOLEID AND S.HOVEDSKOLE = 0) "
                               "OR (S.HOVEDSKOLE_ID = :SKOLEID) ) AND L.ID IS NOT NULL"));
    q.setParam(QStringLiteral("SKOLEID"), SkoleId);
    for (q.execQuery(); !q.eof(); q.next())
        fromDatabase << q.fieldByName(QStringLiteral("KATEGORI")).asString();
    StaffFlagScope guard(loading);
    // clear also empties the text of an editable box, so the text is kept and put back after the
    // list has been filled.
    const QString current = cxmruedKategori->currentText();
    cxmruedKategori->clear();
    cxmruedKategori->addItems(StaffTextSuggestions(fromDatabase, staffInGreenland()));
    cxmruedKategori->setCurrentText(current);
}

void TfrmLaerer::cxmruedKategoriPropertiesCloseUp()
{
    // Choosing the text that was there before is no change and must not open an edit.
    if (loading || cxmruedKategori->currentText() == KategoriVedEnter)
        return;
    setDetailValue(QStringLiteral("KATEGORI"), cxmruedKategori->currentText());
    ActionList1Update();
}

void TfrmLaerer::btnSendEmailClick(QLineEdit *Address)
{
    const QString address = Address->text().trimmed();
    if (!address.isEmpty())
        Shell().openMail(QStringLiteral("mailto:") + address);
}

// Opens the edit once the number differs from the text at focus time. Keys such as Tab or the
// arrows change nothing and leave the window without an edit. The number itself is checked and
// stored first by the save, in SaveTelefonnumre.
void TfrmLaerer::phoneKeyUp(QLineEdit *Editor, const QString &Remembered)
{
    if (!DetailsEditing() && Editor->text() != Remembered) {
        beginEdit();
        ActionList1Update();
    }
}

// --- web access and deletion -----------------------------------------------------------------

void TfrmLaerer::btnAdminLarerLinkedeWebbrugerClick()
{
    if (DetailsEditing()) {
        Dialogs().error(QStringLiteral("Du skal først gemme dine ændringer."),
                        QStringLiteral("Gem"));
        return;
    }
    if (!dsLaererInfo->active() || dsLaererInfo->isEmpty())
        return;
    const QVariant webBruger = detailValue(QStringLiteral("WEBBRUGERID"));
    if (db::isNullVariant(webBruger)) {
        TfrmOpretNyLaerer dialog(this, detailValue(QStringLiteral("ID")).toInt(),
                                 detailValue(QStringLiteral("INITIALER")).toString());
        if (shell::runModal(dialog) == QDialog::Accepted)
            refreshListAndDetails();
    } else {
        TfrmRedigerLaerer dialog(this, webBruger.toInt());
        shell::runModal(dialog);
    }
}

void TfrmLaerer::refreshListAndDetails()
{
    // The id is read before the list is reopened, since afterwards the focus may stand elsewhere.
    const int id = focusedLaererId();
    LocateLaerer(id);
    tiOpdaterFanebladeTimer();
}

// Called ahead of commands that commit the write transaction. The user chooses between saving and
// discarding; keeping the edit open is not offered. False means that the save was refused, and the
// command must not go on.
bool TfrmLaerer::GemAendringerFoerCommit()
{
    if (!actSaveChanges->isEnabled())
        return true;
    if (Dialogs().askYesNo(QStringLiteral("Vil du gemme ændringerne?"), QStringLiteral("Bekræft"),
                           shell::MessageKind::Question))
        actSaveChangesExecute();
    else
        actDiscardChangesExecute();
    return !DetailsEditing();
}

// Deletes the logins of the selected members and clears their WEBBRUGERID; the members stay. Two
// databases are involved, so the work is done in both write transactions and committed at the end.
void TfrmLaerer::actSletWebBrugerExecute()
{
    const QList<int> rows = cxgLaererdbtv->selectedSourceRows();
    if (!dsLaererInfo->active() || dsLaererInfo->isEmpty() || rows.isEmpty())
        return;
    if (!Dialogs().askYesNo(SletWebBrugerQuestion(int(rows.size())), QStringLiteral("Bekræft"),
                            shell::MessageKind::Question))
        return;
    // The deletion commits both write transactions: an edit of the details must not go with it.
    if (!GemAendringerFoerCommit())
        return;
    QList<int> ids;
    for (int row : rows)
        ids << dsLaerer->value(row, dsLaerer->fieldIndex(QStringLiteral("ID"))).toInt();
    const int focused = focusedLaererId();
    {
        shell::BusyCursor busy;
        cxgLaererdbtv->setUpdatesEnabled(false);
        struct Repaint
        {
            // Turns repainting on again also when the deletion throws; the grid would otherwise
            // stay frozen.
            QWidget *w;
            ~Repaint() { w->setUpdatesEnabled(true); }
        } repaint{cxgLaererdbtv};
        // locate moves the current row for each member. The flag keeps these moves from asking
        // about changes or starting the timer.
        StaffFlagScope guard(loading);
        db::Transaction &shared = DM().trZOPSharedWrite;
        db::Transaction &central = DM().pFIBTransactionWrite;
        try {
            shared.startIfNeeded();
            central.startIfNeeded();
            for (int id : ids) {
                if (!dsLaerer->locate(QStringLiteral("ID"), id))
                    continue;
                const QVariant webBruger =
                    dsLaerer->fieldByName(QStringLiteral("WEBBRUGERID")).variant();
                // The selection may include members without a web user. They are passed over, so
                // nothing is deleted or logged for them.
                if (db::isNullVariant(webBruger))
                    continue;
                TBruger::DeleteUser(webBruger.toInt(), false);
                dsLaerer->edit();
                dsLaerer->setFieldValue(QStringLiteral("WEBBRUGERID"), QVariant());
                dsLaerer->post();
                LogSletLaerer(webBruger.toInt(), true);
            }
            shared.startIfNeeded();
            shared.commit();
            central.startIfNeeded();
            central.commit();
        } catch (...) {
            staffRollback(shared);
            staffRollback(central);
            // The list already shows the marks as removed, while the rollback has kept the users.
            // Reading it again brings the marks back before the error is passed on.
            LocateLaerer(focused);
            throw;
        }
    }
    // Outside the guarded block, so focusChanged works again and the details follow the list.
    LocateLaerer(focused);
    tiOpdaterFanebladeTimer();
}

// Deletes the selected members one after another. A member that fails does not stop the others:
// its text is collected, and the failures are shown together at the end, after the list has been
// read again.
void TfrmLaerer::actSletLaererExecute()
{
    if (!Dialogs().askYesNo(SletLaererQuestion(), QStringLiteral("Bekræft"),
                            shell::MessageKind::Question))
        return;
    QStringList fejl;
    for (const QString &id : TGridHelper::GetSelectedValues(*cxgLaererdbtv, QStringLiteral("ID"))) {
        const QString tekst = DeleteLaerer(id.toInt());
        if (!tekst.isEmpty())
            fejl << tekst;
    }
    if (staffAtHovedskole()) {
        // The main school's own row lists every department's staff.
        StaffFlagScope guard(loading);
        // The list is moved without its handler, because LoadSkole is called for the same school
        // just below; otherwise the staff would be loaded twice.
        dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    }
    LoadSkole(Bruger().GetAktuelSkoleId());
    tiOpdaterFanebladeTimer();
    if (!fejl.isEmpty())
        Dialogs().error(SletLaererFejlMessage(fejl));
}

// Deletes one member and, after that, the login. An empty result means done or declined by the
// user; otherwise it is the name and the error text, such as "Anna Berg: ...", which becomes one
// line of the final message.
QString TfrmLaerer::DeleteLaerer(int LaererId)
{
    bool iBrug = false;
    {
        db::Query q(
            DM().pFIBDatabase, DM().pFIBTransactionRead,
            QStringLiteral("SELECT RESULT_BOOL FROM KAN_SLETTE_LARER_PERMANENT(:ALAERER_ID);"));
        q.setParam(QStringLiteral("ALAERER_ID"), LaererId);
        q.execQuery();
        // A RESULT_BOOL of false means that the member cannot be deleted without consequences. No
        // row at all counts as not in use, so no second question is asked.
        iBrug = !q.eof() && !q.fieldByName(QStringLiteral("RESULT_BOOL")).variant().toBool();
    }
    QString navn;
    QVariant webBruger;
    const int idField = dsLaerer->fieldIndex(QStringLiteral("ID"));
    // Name and web user are read from the list before the deletion, since the staff row cannot be
    // asked afterwards. The loop reads by row number and leaves the current record where it is.
    for (int row = 0; row < dsLaerer->recordCount(); ++row)
        if (dsLaerer->value(row, idField).toInt() == LaererId) {
            navn =
                dsLaerer->value(row, dsLaerer->fieldIndex(QStringLiteral("FORNAVN"))).toString() +
                QLatin1Char(' ') +
                dsLaerer->value(row, dsLaerer->fieldIndex(QStringLiteral("EFTERNAVN"))).toString();
            webBruger = dsLaerer->value(row, dsLaerer->fieldIndex(QStringLiteral("WEBBRUGERID")));
            break;
        }
    if (iBrug && !Dialogs().askYesNo(LaererIBrugQuestion(navn), QStringLiteral("Bekræft"),
                                     shell::MessageKind::Question))
        return QString();
    try {
        // The commit is the last step of the block. An exception before it ends in the catch
        // below, which returns before the web user is touched, so a member who could not be
        // deleted keeps the login.
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        PersonaleRepository.SletLaerer(DM().pFIBTransactionWrite, LaererId, Bruger().UnitId);
        LogSletLaerer(LaererId, false);
        guard.commit();
    } catch (const std::exception &e) {
        return navn + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    // The question promises the web access goes too; the school database cannot reach the
    // login, so it is ended here once the staff row is gone.
    if (!db::isNullVariant(webBruger)) {
        try {
            TBruger::DeleteUser(webBruger.toInt(), true);
            LogSletLaerer(webBruger.toInt(), true);
        } catch (const std::exception &e) {
            // Here the staff row is already gone and only the login failed. The member is still
            // reported, so the user learns that the web access remains.
            return navn + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return QString();
}

// Writes the audit entry for a deletion. Id is the web user's id when Webbruger is set and the
// staff id otherwise; the title of the entry tells the two apart.
void TfrmLaerer::LogSletLaerer(int Id, bool Webbruger)
{
    if (!dsLaererInfo->active())
        return;
    auto record = CreateAuditLog(Webbruger ? QStringLiteral("Slet af lærer (webbruger)")
                                           : QStringLiteral("Slet af lærer"));
    if (!record)
        return;
    record->AddField(QStringLiteral("BrugerId"), QString::number(Id));
    LogRepository.SendAuditLog(std::move(record));
}

// --- the staff grid's commands ---------------------------------------------------------------

void TfrmLaerer::buildPopupMenu()
{
    // Adds a menu entry that calls a method of the window. The method is passed as a member
    // pointer, so the error handling around the call is written once for the whole menu.
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             void (TfrmLaerer::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
        return a;
    };
    pmPersonale = new QMenu(this);
    pmPersonale->setObjectName(QStringLiteral("pmPersonale"));
    pmPersonale->addAction(actOpret);
    pmPersonale->addAction(actSletLaerer);
    mniKopierepersonale = new QMenu(QStringLiteral("Kopiere personale"), pmPersonale);
    mniKopierepersonale->setObjectName(QStringLiteral("mniKopierepersonale"));
    actKopierePersonale = pmPersonale->addMenu(mniKopierepersonale);
    actKopierePersonale->setObjectName(QStringLiteral("actKopierePersonale"));
    // Disabled until pmPersonalePopup has filled the submenu, since its targets depend on the
    // chosen department.
    actKopierePersonale->setEnabled(false);
    pmPersonale->addSeparator();
    actSendEmail = item(pmPersonale, "actSendEmail", QStringLiteral("Send email"),
                        &TfrmLaerer::actSendEmailExecute);
    pmPersonale->addSeparator();
    pmPersonale->addAction(actAutoWidth);
    pmPersonale->addAction(actGrouppanel);
    pmPersonale->addSeparator();
    QMenu *eksport = pmPersonale->addMenu(QStringLiteral("Eksport"));
    eksport->setObjectName(QStringLiteral("mniEksport"));
    Eksportervalgteposter1 =
        item(eksport, "Eksportervalgteposter1", QStringLiteral("Eksporter valgte poster"),
             &TfrmLaerer::Eksportervalgteposter1Click);
    Eksporterallerposter1 =
        item(eksport, "Eksporterallerposter1", QStringLiteral("Eksporter alle poster"),
             &TfrmLaerer::Eksporterallerposter1Click);
    mniEksportTilSkolefotograf =
        item(eksport, "mniEksportTilSkolefotograf", QStringLiteral("Eksport til skolefotograf"),
             &TfrmLaerer::mniEksportTilSkolefotografClick);
    mniDantekbibliomatik =
        item(eksport, "mniDantekbibliomatik", QStringLiteral("Dantek Bibliomatik"),
             &TfrmLaerer::mniDantekbibliomatikClick);
    pmPersonale->addSeparator();
    QMenu *udskrifter = pmPersonale->addMenu(QStringLiteral("Udskrifter"));
    udskrifter->setObjectName(QStringLiteral("mniUdskrifter"));
    Lrerliste1 = item(udskrifter, "Lrerliste1", QStringLiteral("Personaleliste.."),
                      &TfrmLaerer::Lrerliste1Click);
    Etiketter1 = item(udskrifter, "Etiketter1", QStringLiteral("Personaleetiketter.."),
                      &TfrmLaerer::Etiketter1Click);
    // The staff printouts come with the printout library.
    Lrerliste1->setEnabled(false);
    Etiketter1->setEnabled(false);
    mniSendSMS = pmPersonale->addAction(QStringLiteral("Send SMS"));
    mniSendSMS->setObjectName(QStringLiteral("mniSendSMS"));
    mniSendSMS->setVisible(false);
    connect(mniSendSMS, &QAction::triggered, this, [this] {
        shell::showErrorsOf([this] {
            ShowSendSMS(this, selectedValues(QStringLiteral("PERSON_ID")).join(QLatin1Char(',')));
        });
    });
    // The custom policy makes the grid ask for a menu with a signal. The copy targets are filled
    // in that handler just before the menu opens, so they match the department chosen at that
    // moment.
    cxgLaererdbtv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgLaererdbtv, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        shell::showErrorsOf([this] {
            if (staffAtHovedskole())
                pmPersonalePopup();
        });
        pmPersonale->popup(cxgLaererdbtv->viewport()->mapToGlobal(Pos));
    });
}

QStringList TfrmLaerer::selectedValues(const QString &Field) const
{
    return TGridHelper::GetSelectedValues(*cxgLaererdbtv, Field);
}

// Builds the submenu of copy targets anew at each opening. With the departments 4, 7 and 9 and
// number 7 chosen, the entries are 4 and 9. Without an open department list the chosen id is 0 and
// the name is empty.
void TfrmLaerer::pmPersonalePopup()
{
    mniKopierepersonale->clear();
    actKopierePersonale->setEnabled(false);
    const bool afdeling = dsAfdelinger->active() && !dsAfdelinger->isEmpty();
    const int valgt =
        afdeling ? dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger() : 0;
    for (const auto &[navn, skoleId] : KopierPersonaleAfdelinger(AfdelingsNavne, valgt)) {
        QAction *a = mniKopierepersonale->addAction(navn);
        a->setData(skoleId);
        a->setObjectName(QStringLiteral("mniKopierTil_%1").arg(skoleId));
        // Lambdas cannot capture a structured binding before C++20, so the id is copied into a
        // plain variable first.
        const int til = skoleId;
        connect(a, &QAction::triggered, this, [this, til] {
            shell::showErrorsOf([this, til] { mniKopierepersonaleClick(til); });
        });
    }
    actKopierePersonale->setEnabled(KopierPersonaleEnabled(
        afdeling ? dsAfdelinger->fieldByName(QStringLiteral("SKOLENAVN")).asString() : QString()));
}

void TfrmLaerer::mniKopierepersonaleClick(int TilSkoleId)
{
    const QStringList personer = selectedValues(QStringLiteral("PERSON_ID"));
    if (personer.isEmpty())
        return;
    // The copy commits the write transaction: an edit of the details must not go with it.
    if (!GemAendringerFoerCommit())
        return;
    // The source school is the one of the focused row, while the persons come from the whole
    // selection.
    KopierPersonale(personer.join(QLatin1Char(',')), TilSkoleId,
                    listValue(QStringLiteral("SKOLE_ID")).toInt());
}

// Lets a database procedure copy the persons, given as ids joined by commas, to another school.
// The rows it returns are the names of those who were already there; no row means that all were
// copied. The rows are read to the end and the query is closed before the commit.
void TfrmLaerer::KopierPersonale(const QString &PersonIds, int TilSkoleId, int FraSkoleId)
{
    QStringList findes;
    {
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral("SELECT EKSISTERE_I_FORVEJEN FROM HOVEDSKOLE_KOPI_PERSONALE("
                                   ":PERSONALE_IDS, :TIL_SKOLE_ID, :FRA_SKOLE_ID)"));
        q.setParam(QStringLiteral("PERSONALE_IDS"), PersonIds);
        q.setParam(QStringLiteral("TIL_SKOLE_ID"), TilSkoleId);
        q.setParam(QStringLiteral("FRA_SKOLE_ID"), FraSkoleId);
        for (q.execQuery(); !q.eof(); q.next())
            findes << q.fieldByName(QStringLiteral("EKSISTERE_I_FORVEJEN")).asString();
        q.close();
        guard.commit();
    }
    const QString besked = IkkeKopieretMessage(findes);
    if (!besked.isEmpty())
        Dialogs().information(besked);
    const int row = cxgLaererdbtv->currentSourceRow();
    if (row >= 0 && dsLaerer->recNo() == row)
        dsLaerer->refreshRecord();
}

void TfrmLaerer::actSendEmailExecute()
{
    SendEmailToStaff(selectedValues(QStringLiteral("PERSON_ID")).join(QLatin1Char(',')), this);
}

void TfrmLaerer::Eksportervalgteposter1Click()
{
    ExportGridWithLog(true, *cxgLaererdbtv, QStringLiteral("CPRNR"),
                      CreateParagraf19Log(QStringLiteral("Eksport af data")), LogRepository);
}

void TfrmLaerer::Eksporterallerposter1Click()
{
    ExportGridWithLog(false, *cxgLaererdbtv, QStringLiteral("CPRNR"),
                      CreateParagraf19Log(QStringLiteral("Eksport af data")), LogRepository);
}

// Exports the selected persons in the layout that the database procedure delivers line by line.
// The access is recorded as soon as the data have been read, before the file dialog, so a record
// is also sent when the user then cancels.
void TfrmLaerer::mniDantekbibliomatikClick()
{
    const QStringList personer = selectedValues(QStringLiteral("PERSON_ID"));
    if (personer.isEmpty()) {
        Dialogs().information(QStringLiteral("Der er ikke valgt nogle lærer"));
        return;
    }
    QStringList lines;
    {
        db::Transaction &tr = DM().pFIBTransactionWrite;
        tr.startIfNeeded();
        db::Query q(DM().pFIBDatabase, tr,
                    QStringLiteral("SELECT ORESULT FROM DANTEK_BIBLIOMATIK_LAERERE (:AID_LISTE)"));
        q.setParam(QStringLiteral("AID_LISTE"), personer.join(QLatin1Char(',')));
        for (q.execQuery(); !q.eof(); q.next())
            lines << q.fieldByName(QStringLiteral("ORESULT")).asString();
    }
    if (!lines.isEmpty()) {
        if (auto record = CreateParagraf19Log(QStringLiteral("Eksport af data"))) {
            record->AddPersons(DantekCprNumre(lines));
            record->SetAccessKind(2);
            record->AddField(QStringLiteral("export_name"), QStringLiteral("Dantek Bibliomatik"));
            record->AddField(QStringLiteral("exported_fields"),
                             QString::fromLatin1(DantekExportedFields));
            LogRepository.SendParagraf19Log(std::move(record));
        }
    }
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("(*.csv)|*.csv");
    request.defaultExt = QStringLiteral("csv");
    request.fileName = DantekFileName(QDate::currentDate());
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return;
    WriteExportFile(lines, choice->fileName);
}

void TfrmLaerer::mniEksportTilSkolefotografClick()
{
    // 0 means that no variant was chosen, and the export is dropped.
    const int variant = VaelgFotografVariant(this);
    if (variant != 0)
        EksportTilSkolefotograf(variant);
}

void TfrmLaerer::EksportTilSkolefotograf(int Variant)
{
    QStringList ids;
    for (const QString &id : selectedValues(QStringLiteral("ID"))) {
        // The ids become part of the SQL text itself, so only what converts to a whole number is
        // kept, written anew from the number: " 12 " becomes "12" and "x" is left out.
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        if (ok)
            ids << QString::number(value);
    }
    // "IN ()" is a syntax error in SQL. With -1 the statement stays valid when nothing is
    // selected.
    if (ids.isEmpty())
        ids << QStringLiteral("-1");
    db::Transaction &tr = DM().pFIBTransactionWrite;
    tr.startIfNeeded();
    db::DataSet rows(&DM().pFIBDatabase, &tr);
    rows.setSelectSQL(
        QStringLiteral("SELECT L.PERSON_ID AS PID, L.FORNAVN, L.EFTERNAVN, L.CPRNR, L.INITIALER, "
                       "L.ADRESSE1, L.ADRESSE2, L.POSTNR, L.NVNADRBESKHAENSTART, L.TLF_HJEM, "
                       "L.TLFNRBESK, S.SKOLEKODE, (SELECT BYNAVN FROM TPOSTBY WHERE POSTNR = "
                       "L.POSTNR) AS BYNAVN FROM LARER L INNER JOIN TSKOLE S ON S.ID = L.SKOLE_ID "
                       "WHERE L.ID IN (") +
        ids.join(QLatin1Char(',')) + QStringLiteral(")"));
    rows.open();
    // The record and the selection are both made from the open rows, so they come before the
    // close.
    if (auto record = CreateParagraf19Log(QStringLiteral("Eksport af data"))) {
        record->AddField(QStringLiteral("export_name"),
                         QStringLiteral("Eksport til skolefotograf"));
        LogMemDataExport(rows, QStringLiteral("CPRNR"), LogRepository, std::move(record));
    }
    const ExportSelection personale = ExportSelection::FromDataSet(rows);
    rows.close();
    QStringList lines;
    // The export object is given lines in its constructor and fills it during Execute. The
    // settings for protection, school and administration mode must therefore be in place before
    // that call.
    TFotoEksportPersonale eksport(personale, lines);
    eksport.SetAdministrationMode(Bruger().Skole && Bruger().Skole->Forvaltning);
    eksport.Protection = DatabaseProtection(DM().pFIBDatabase);
    eksport.Skole = AktuelFotoSkole();
    eksport.Execute(Variant);
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("csv|csv");
    request.defaultExt = QStringLiteral("csv");
    request.fileName = eksport.GetFileName();
    request.overwritePrompt = true;
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return;
    TEksportUtil::WriteLinesToFile(lines, choice->fileName);
}

// Adds the schools a printout covers. An ordinary school gives its own id alone; a main school
// gives its departments without itself. With school 1 as the main school and the rows 1, 4 and 7,
// the result is "4" and "7".
void TfrmLaerer::GetAfdelingIds(QStringList &Ids)
{
    const int aktuel = Bruger().GetAktuelSkoleId();
    if (!staffAtHovedskole()) {
        Ids << QString::number(aktuel);
        return;
    }
    // Read without moving the list: its current row still chooses the shown department.
    const int kolonne = dsAfdelinger->fieldIndex(QStringLiteral("SKOLE_ID"));
    for (int row = 0; row < dsAfdelinger->recordCount(); ++row) {
        const int id = dsAfdelinger->value(row, kolonne).toInt();
        if (id != aktuel)
            Ids << QString::number(id);
    }
}

// Fills in the school ids and staff ids for a printout, joined by commas, and returns false when
// no member is selected. A single selected row may just be the focus, so the user is asked whether
// the whole staff is meant; an empty LaererIds then stands for everybody. With two or more rows
// the selection is taken as it is.
bool TfrmLaerer::PersonaleUdskriftParametre(QString &SkoleIds, QString &LaererIds)
{
    GemAendringerFoerCommit();
    const QStringList laerere = selectedValues(QStringLiteral("ID"));
    if (laerere.isEmpty())
        return false;
    QStringList skoler;
    GetAfdelingIds(skoler);
    SkoleIds = skoler.join(QLatin1Char(','));
    LaererIds = laerere.join(QLatin1Char(','));
    if (laerere.size() == 1 &&
        Dialogs().askYesNo(QStringLiteral("Ønsker du at udskrive for hele personalet?"),
                           QStringLiteral("Vælg"), shell::MessageKind::Question))
        LaererIds.clear();
    return true;
}

void TfrmLaerer::Lrerliste1Click()
{
    QString skoler, laerere;
    PersonaleUdskriftParametre(skoler, laerere);
}

void TfrmLaerer::Etiketter1Click()
{
    QString skoler, laerere;
    PersonaleUdskriftParametre(skoler, laerere);
}

void TfrmLaerer::actOpretLaererExecute()
{
    if (!actOpret->isEnabled())
        return;
    // The guide creates the member itself and leaves the id in NyLaererId. The list is then read
    // again for that id, and the details are loaded at once so that the initials field can take
    // the focus with its value in place.
    TfrmOpretLaererGuide guide(this, VistSkoleId);
    if (shell::runModal(guide) != QDialog::Accepted)
        return;
    LocateLaerer(guide.NyLaererId);
    tiOpdaterFanebladeTimer();
    ApplyCprReadOnly();
    dbedInitialer->setFocus();
}

// --- keys, events and closing ----------------------------------------------------------------

bool TfrmLaerer::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *edit = qobject_cast<QLineEdit *>(Watched);
    switch (Event->type()) {
    case QEvent::Enter:
        // A masked text is readable while the mouse is over the field and covered again when it
        // leaves. The property and not the echo mode is tested, because the echo mode is what
        // changes here.
        if (edit && edit->property(staffHiddenProperty).toBool())
            edit->setEchoMode(QLineEdit::Normal);
        break;
    case QEvent::Leave:
        if (edit && edit->property(staffHiddenProperty).toBool())
            edit->setEchoMode(QLineEdit::Password);
        break;
    case QEvent::FocusIn:
        // The text at focus time becomes the base that the key handling compares with. After a
        // change and a second visit the base is the changed text, which is why SaveTelefonnumre
        // also compares with the stored number.
        if (Watched == edtTlfHjem)
            TlfHjemVedEnter = edtTlfHjem->text();
        else if (Watched == edtTlfMobil)
            TlfMobilVedEnter = edtTlfMobil->text();
        else if (Watched == cxmruedKategori || Watched == cxmruedKategori->lineEdit())
            KategoriVedEnter = cxmruedKategori->currentText();
        break;
    case QEvent::KeyRelease:
        if (Watched == edtTlfHjem)
            shell::showErrorsOf([this] { phoneKeyUp(edtTlfHjem, TlfHjemVedEnter); });
        else if (Watched == edtTlfMobil)
            shell::showErrorsOf([this] { phoneKeyUp(edtTlfMobil, TlfMobilVedEnter); });
        else if (Watched == cxmruedKategori || Watched == cxmruedKategori->lineEdit())
            shell::showErrorsOf([this] {
                // Typed staff text opens the edit here, and the save writes it. The state is
                // tested first, so further keys in an open edit do nothing more.
                if (!DetailsEditing() && cxmruedKategori->currentText() != KategoriVedEnter) {
                    beginEdit();
                    ActionList1Update();
                }
            });
        else if (Watched == cxgLaererdbtv) {
            // Any released key ends the combination, so double clicks count as ordinary again.
            // Keys also move and extend the selection, hence the renewed texts and commands.
            allHeld = false;
            UpdateAntal();
            selectionMessage();
            ActionList1Update();
        }
        break;
    case QEvent::KeyPress:
        if (Watched == cxgLaererdbtv) {
            const auto *key = static_cast<QKeyEvent *>(Event);
            const Qt::KeyboardModifiers all =
                Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
            // All three modifiers must be held; Ctrl and Shift alone, as used for selecting rows,
            // do not count.
            allHeld = (key->modifiers() & all) == all;
            if (key->matches(QKeySequence::Copy)) {
                shell::showErrorsOf([this] {
                    CopyGridIdsToClipboard(cxgLaererdbtv, citLaerer, QStringLiteral("ID"));
                });
                // Ends the handling here, or the grid would also run its own copy and could
                // replace the ids on the clipboard.
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (Watched == btnNavnAlias)
            shell::showErrorsOf([this] { btnNavnAliasClick(); });
        break;
    default:
        break;
    }
    return TBaseForm::eventFilter(Watched, Event);
}

// Esc works in steps. In a changed initials field it restores the row's value; otherwise it
// discards an open edit; only with neither does it reach the base class, where it may close the
// window. One key press never does two of these.
void TfrmLaerer::keyPressEvent(QKeyEvent *Event)
{
    if (hints && hints->KeyDown(Event->key(), Event->modifiers()))
        return;
    if (Event->key() == Qt::Key_Escape) {
        if (dbedInitialer->hasFocus() &&
            dbedInitialer->text() != detailValue(QStringLiteral("INITIALER")).toString()) {
            // Esc takes back the field's typed value, as the field's error text says.
            const StaffFlagScope guard(loading);
            dbedInitialer->setText(detailValue(QStringLiteral("INITIALER")).toString());
            return;
        }
        if (actSaveChanges->isEnabled()) {
            shell::showErrorsOf([this] { actDiscardChangesExecute(); });
            return;
        }
    }
    TBaseForm::keyPressEvent(Event);
}

void TfrmLaerer::keyReleaseEvent(QKeyEvent *Event)
{
    if (hints)
        hints->KeyUp(Event->key(), Event->modifiers());
    TBaseForm::keyReleaseEvent(Event);
}

// Decides whether the window may close. With an open edit the user must agree to lose it, and the
// discard then also rolls back waiting role ticks and a rename. Answering no keeps the window and
// the edit.
bool TfrmLaerer::FormCloseQuery()
{
    if (!DetailsEditing())
        return true;
    if (!Dialogs().askYesNo(
            QStringLiteral("Der er ændringer, vil du lukke vinduet og fortryde dine ændringer?"),
            QStringLiteral("Bekræft"), shell::MessageKind::Question))
        return false;
    actDiscardChangesExecute();
    return true;
}

void TfrmLaerer::reject()
{
    // Stays true when the discard throws, so an error shown by showErrorsOf does not trap the user
    // in the window.
    bool close = true;
    shell::showErrorsOf([&] { close = FormCloseQuery(); });
    if (close)
        TBaseForm::reject();
}

void TfrmLaerer::done(int result)
{
    // A tick still waiting would read the details of a window that is closing. The hints are
    // dropped for the same reason and made again by the next FormShow.
    tiOpdaterFaneblade->stop();
    hints.reset();
    TBaseForm::done(result);
}

void ShowPersonale(QWidget *MainForm)
{
    // The window lives on the stack for the length of the modal run, so its destructor gives back
    // the shared database as soon as it is closed.
    TfrmLaerer window(MainForm);
    window.UpdateAntal();
    shell::runModal(window);
}
