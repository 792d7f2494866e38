/*
 * Shows the exams of the school year in a grid, with tabs for the current exam's data, its censors
 * and teachers, and its registered pupils, and lets the user edit all three. A row change first
 * settles unsaved edits, then starts a short timer that loads the tabs; the exam data and the
 * pupils load only when their tab is visible. shownProveId says which exam the tabs belong to, and
 * the loading flag keeps program-made changes from being taken for the user's. Edits are committed
 * in the write transaction before anything is read again. The opening functions load the data
 * before they adapt the layout to the country and run the window.
 */
#include "exams/proeve_oversigt.h"

#include "classes/enrol_cpr_dialog.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/proeve_dialogs.h"
#include "exams/proeve_oversigt_rules.h"
#include "exams/proeve_oversigt_window.h"
#include "exams/prove_masse_aendring.h"
#include "exams/pupil_pick_dialog.h"
#include "exams/tekstopgivelser_window.h"
#include "exams/udskrifter_prove.h"
#include "exams/udskriv_proveoversigt.h"
#include "exams/vaelg_laerer.h"
#include "grades/gl_elevkaraktere.h"
#include "grades/gl_inerisaavik_dialog.h"
#include "grades/gl_provevis_karakterindb.h"
#include "grades/karakter.h"
#include "grades/karakter_udskrifter.h"
#include "printing/library/proevetilmelding.h"
#include "pupils/pupil_tabs_rules.h"
#include "shell/clipboard_dialog.h"
#include "shell/control_hints.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/form_settings.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/shell_actions.h"
#include "shell/validator.h"
#include "shell/wait_window.h"
#include "util/registry.h"

#include <optional>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace proeveoversigt;

// What the next opening was asked for; an opening without an exam asks nothing.
struct OversigtRequest
{
    // Empty means that the grid is not filtered on a subject.
    std::optional<QString> fag;
    // Empty means that no particular exam is looked up after opening.
    std::optional<int> proveId;
};
// Filled by the two opening functions at the bottom just before they call ShowProeveOversigt,
// which takes it over and empties it at once.
OversigtRequest pendingRequest;
// The window is a local variable of ShowProeveOversigt and is gone when its callers need the
// answer, so the outcome is kept here. The two functions that return it set it to false before
// opening.
bool oversigtResultat = false;

// These names must match the column names of the Greenland statement below. Grid columns, the
// calculated exam type and the action rules read the same fields from whichever of the two is in
// use.
const QString oversigtKolonner = QStringLiteral(
    "ID, BETEGNELSE, DATO, DATO2, PROVELOKALER, PROVETERMIN, TEKSTOPG_INDBERETNINGSTYPE, "
    "TEKSTOPG_GODKENDT, PB_BETEGNELSE, PROVEART, KLASSETRIN, FAGID, PROVETYPEID, FAGKODE, "
    "KORT_BETEGNELSE, FAG, PROVETYPE, LAERERNAVN, ANTAL_ELEVER, TEKSTOPGIVELSER_INDBERETTET, "
    "CENSORANGIVET, KARAKTERER_GIVET");

// Greenland has no grade judgement in the database: KARAKTERER_GIVET is always 0.
const QString groenlandSql = QStringLiteral(
    "SELECT P.ID, P.BETEGNELSE, P.DATO, P.DATO2, P.PROVELOKALER, P.PROVETERMIN, "
    "P.TEKSTOPG_INDBERETNINGSTYPE, P.TEKSTOPG_GODKENDT, PB.BETEGNELSE AS PB_BETEGNELSE, "
    "PB.PROVEART, PB.KLASSETRIN, PB.FAGID, PB.PROVETYPEID, F.FAGKODE, F.KORT_BETEGNELSE, "
    "F.KORT_BETEGNELSE || ' [' || P.BETEGNELSE || ']' AS FAG, PT.BETEGNELSE AS PROVETYPE, "
    "(SELECT FIRST 1 TRIM(COALESCE(T.FORNAVN, '') || ' ' || COALESCE(T.EFTERNAVN, '')) FROM "
    "TPROVE_TILFORORDNET T WHERE T.PROVE_ID = P.ID AND T.TILFORORDNET_TYPE_ID = 2 ORDER BY "
    "T.SORTERING, T.ID) AS LAERERNAVN, (SELECT COUNT(*) FROM TPROVETILMELDING PM WHERE "
    "PM.PROVEID = P.ID AND PM.ELEVID > 0) AS ANTAL_ELEVER, IIF(EXISTS (SELECT 1 FROM "
    "TPROVEOPGIVELSER O WHERE O.PROVEID = P.ID), 1, 0) AS TEKSTOPGIVELSER_INDBERETTET, "
    "IIF(EXISTS (SELECT 1 FROM TPROVE_TILFORORDNET C WHERE C.PROVE_ID = P.ID AND "
    "C.TILFORORDNET_TYPE_ID = 1), 1, 0) AS CENSORANGIVET, 0 AS KARAKTERER_GIVET FROM TPROVE P "
    "INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = P.PROVEBEKENDTGORELSEID LEFT OUTER JOIN "
    "TPROVETYPE PT ON PT.ID = PB.PROVETYPEID INNER JOIN TFAG F ON F.ID = PB.FAGID WHERE "
    "P.SKOLEARID = :SKOLEARID");

// The SET list of the exam update. It writes every column listed here on each save, so a field the
// user did not touch is written back with the value it was loaded with. A new editable column has
// to be added here and to the INSERT in the constructor. The id is left out, since it only
// identifies the row.
const QString proveKolonnerSkriv = QStringLiteral(
    "SKOLEARID = :SKOLEARID, PROVEBEKENDTGORELSEID = :PROVEBEKENDTGORELSEID, BETEGNELSE = "
    ":BETEGNELSE, DATO = :DATO, START_KL = :START_KL, SLUT_KL = :SLUT_KL, DATO2 = :DATO2, "
    "START_KL2 = :START_KL2, SLUT_KL2 = :SLUT_KL2, PROVETERMIN = :PROVETERMIN, PROVELOKALER = "
    ":PROVELOKALER, FORBEREDELSESLOKALER = :FORBEREDELSESLOKALER, DOKUMENT_STI = :DOKUMENT_STI, "
    "LARERID = :LARERID, ADRESSE3 = :ADRESSE3, TEKSTOPG_INDBERETNINGSTYPE = "
    ":TEKSTOPG_INDBERETNINGSTYPE, TEKSTOPG_INDBERETNINGSTIDSPUNKT = "
    ":TEKSTOPG_INDBERETNINGSTIDSPUNKT, TEKSTOPG_GODKENDT = :TEKSTOPG_GODKENDT");

// The setting is kept per school year: for Skoleaar 2024 the key ends in _2024. A new year
// therefore starts without a stored value, and ApplyCountryLayout shows that as unticked.
QString webSettingKey()
{
    return QStringLiteral("AABEN_WEB_INDBERETNING_TXTOPG_") + QString::number(Bruger().Skoleaar);
}

// A null that still carries the type int. It is written to SKOLEID or LARERID to clear the
// reference, and unlike a default QVariant it counts as valid.
QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// Turns the text of a time field into a value for the database. Blank text, or a lone colon,
// becomes a null time. "8:05" is accepted, while "25:00" raises an error that names the text, so
// callers have to run it inside showErrorsOf.
QVariant timeOf(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty() || t == QStringLiteral(":"))
        return QVariant(QMetaType(QMetaType::QTime));
    const QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!time.isValid())
        throw std::runtime_error(
            QStringLiteral("'%1' er ikke et gyldigt klokkeslæt.").arg(t).toStdString());
    return time;
}

// The reverse of timeOf: a null gives an empty field, and five past eight is shown as "08:05".
QString timeText(const db::Value &V)
{
    return V.isNull() ? QString() : V.variant().toTime().toString(QStringLiteral("HH:mm"));
}

// A cleared date editor gives an invalid QDate, which is stored as a null of date type.
QVariant dateOf(const QDate &D)
{
    return D.isValid() ? QVariant(D) : QVariant(QMetaType(QMetaType::QDate));
}

// Stores the new action in the member passed as Slot and also returns it, so that buildMenus can
// create and connect an action in one expression. The name becomes the object name, by which the
// action can be found from outside.
QAction *makeAction(QObject *Parent, QAction *&Slot, const char *Name, const QString &Caption)
{
    Slot = new QAction(Caption, Parent);
    Slot->setObjectName(QLatin1String(Name));
    return Slot;
}

QLineEdit *lineEdit(QWidget *Parent, const char *Name, bool ReadOnly = false)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    e->setReadOnly(ReadOnly);
    return e;
}

// The pupils enrolled in an exam of the school year who are in no main class at the work date.
QStringList enkelttilmeldteElever()
{
    // Both ends of a class stay are inclusive and an open end counts as still running. A pupil
    // whose stay ended the day before the work date is therefore in the list, while one whose stay
    // ends on the work date is not. DISTINCT keeps a pupil registered for three exams to one id.
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral(
                    "SELECT DISTINCT T.ELEVID FROM TPROVETILMELDING T INNER JOIN TPROVE P ON P.ID "
                    "= T.PROVEID WHERE P.SKOLEARID = :SKOLEARID AND NOT EXISTS (SELECT 1 FROM "
                    "TELEVTILHOLD E INNER JOIN THOLD H ON H.ID = E.HOLDID WHERE E.ELEVID = "
                    "T.ELEVID AND H.STAMKLASSE = 1 AND H.SKOLEARID = :SKOLEARID AND E.FRA_DATO <= "
                    ":WORKDATE AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE)) ORDER BY "
                    "T.ELEVID"));
    q.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    QStringList ids;
    for (q.execQuery(); !q.eof(); q.next())
        ids << QString::number(q.fieldByName(QStringLiteral("ELEVID")).asInteger());
    return ids;
}

} // namespace

// Builds everything but reads no exams; that is left to OpenData. The order matters: the models
// need the data sets' statements, the tabs need the models, and the menus connect to the tabs'
// buttons. The signals that lead to loading are connected after that, when the widgets and actions
// their handlers touch exist.
TfrmProeveOversigt::TfrmProeveOversigt(QWidget *Owner)
    : TBaseForm(Owner)
    , dsProver(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite)
    , dsProveData(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite)
    , dsTilforordnet(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite)
    , dsTilmeldinger(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite)
    , qryPB(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    , dsTyper(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
{
    setObjectName(QStringLiteral("frmProeveOversigt"));
    setWindowTitle(QStringLiteral("Oversigt over prøver"));
    setMinimumSize(800, 522);
    dsProver.setObjectName(QStringLiteral("dsProver"));
    // The grid's exam type is not a database column. It is put together from the order's name and
    // PROVEART by a rule that also depends on the country, so both fields must be in the
    // overview's SELECT.
    dsProver.addCalculatedField(QStringLiteral("cProveType"), [](const db::DataSet::Record &r) {
        return QVariant(ProveTypeTekst(CountrySettings().IsGreenland(),
                                       r.fieldByName(QStringLiteral("PB_BETEGNELSE")).asString(),
                                       r.fieldByName(QStringLiteral("PROVEART")).asInteger()));
    });
    // Holds at most one exam. Opened with an id that does not exist it is empty but ready for
    // append, which actNewExecute uses.
    dsProveData.setSelectSQL(QStringLiteral("SELECT * FROM TPROVE WHERE ID = :PROVEID"));
    // The id is given by the program and not by the database, because actNewExecute draws it from
    // the generator before the row is saved. A missing approval mark is stored as 0.
    dsProveData.setInsertSQL(QStringLiteral(
        "INSERT INTO TPROVE (ID, SKOLEARID, PROVEBEKENDTGORELSEID, BETEGNELSE, DATO, "
        "START_KL, SLUT_KL, DATO2, START_KL2, SLUT_KL2, PROVETERMIN, PROVELOKALER, "
        "FORBEREDELSESLOKALER, DOKUMENT_STI, LARERID, ADRESSE3, "
        "TEKSTOPG_INDBERETNINGSTYPE, TEKSTOPG_INDBERETNINGSTIDSPUNKT, "
        "TEKSTOPG_GODKENDT) VALUES (:ID, :SKOLEARID, :PROVEBEKENDTGORELSEID, "
        ":BETEGNELSE, :DATO, :START_KL, :SLUT_KL, :DATO2, :START_KL2, :SLUT_KL2, "
        ":PROVETERMIN, :PROVELOKALER, :FORBEREDELSESLOKALER, :DOKUMENT_STI, "
        ":LARERID, :ADRESSE3, :TEKSTOPG_INDBERETNINGSTYPE, "
        ":TEKSTOPG_INDBERETNINGSTIDSPUNKT, COALESCE(:TEKSTOPG_GODKENDT, 0))"));
    // The row is found by the id it had when it was loaded.
    dsProveData.setUpdateSQL(QStringLiteral("UPDATE TPROVE SET ") + proveKolonnerSkriv +
                             QStringLiteral(" WHERE ID = :OLD_ID"));
    // The outer joins keep a person without a postcode or with an unknown type in the list. BYNAVN
    // and TYPE_TEKST are there for display only and are not part of the INSERT or UPDATE below.
    dsTilforordnet.setSelectSQL(QStringLiteral(
        "SELECT T.ID, T.PROVE_ID, T.TILFORORDNET_TYPE_ID, T.SORTERING, T.FORNAVN, T.EFTERNAVN, "
        "T.SKOLEID, T.LARERID, T.ADRESSE1, T.POSTNR, T.TLF, T.MOBIL, T.EMAIL, PB.BYNAVN, "
        "TT.BETEGNELSE AS TYPE_TEKST FROM TPROVE_TILFORORDNET T LEFT JOIN TPOSTBY PB ON "
        "PB.POSTNR = T.POSTNR LEFT JOIN TPROVE_TILFORORDNET_TYPE TT ON TT.ID = "
        "T.TILFORORDNET_TYPE_ID WHERE T.PROVE_ID = :PROVE_ID ORDER BY T.SORTERING, T.ID"));
    dsTilforordnet.setInsertSQL(QStringLiteral(
        "INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, FORNAVN, "
        "EFTERNAVN, SKOLEID, LARERID, ADRESSE1, POSTNR, TLF, MOBIL, EMAIL) VALUES (:ID, :PROVE_ID, "
        ":TILFORORDNET_TYPE_ID, :SORTERING, :FORNAVN, :EFTERNAVN, :SKOLEID, :LARERID, :ADRESSE1, "
        ":POSTNR, :TLF, :MOBIL, :EMAIL)"));
    // PROVE_ID is deliberately absent from the SET list, so an edit cannot move a person to
    // another exam.
    dsTilforordnet.setUpdateSQL(QStringLiteral(
        "UPDATE TPROVE_TILFORORDNET SET TILFORORDNET_TYPE_ID = :TILFORORDNET_TYPE_ID, SORTERING "
        "= :SORTERING, FORNAVN = :FORNAVN, EFTERNAVN = :EFTERNAVN, SKOLEID = :SKOLEID, ADRESSE1 "
        "= :ADRESSE1, TLF = :TLF, MOBIL = :MOBIL, EMAIL = :EMAIL, POSTNR = :POSTNR, LARERID = "
        ":LARERID WHERE ID = :OLD_ID"));
    dsTilmeldinger.setSelectSQL(QStringLiteral(
        "SELECT FORNAVN, EFTERNAVN, CPRNR, ID, PROVEID, ELEVID, COMPUTERBRUG, BETEGNELSE, NOTAT, "
        "GRUPPEPROVE, SKOLEKODE, FOEDEDATO FROM HENT_PROEVE_TILMELDINGER(:PROEVE_ID, :WORKDATE)"));
    // Only the three columns the grid lets the user change are written. A registration is
    // identified by exam and pupil together, here and in the DELETE below.
    dsTilmeldinger.setUpdateSQL(
        QStringLiteral("UPDATE TPROVETILMELDING SET COMPUTERBRUG = :COMPUTERBRUG, NOTAT = :NOTAT, "
                       "GRUPPEPROVE = :GRUPPEPROVE WHERE PROVEID = :OLD_PROVEID AND ELEVID = "
                       ":OLD_ELEVID"));
    dsTilmeldinger.setDeleteSQL(QStringLiteral(
        "DELETE FROM TPROVETILMELDING WHERE PROVEID = :OLD_PROVEID AND ELEVID = :OLD_ELEVID"));
    // Holds every exam order of the school year. It serves as an in-memory lookup for showPB and
    // for the syllabus type in actTekstOpgivelserExecute.
    qryPB.setSelectSQL(QStringLiteral(
        "SELECT PB.ID, PB.KLASSETRIN, PB.BETEGNELSE, PB.PROVEART, PB.TEKSTOPGIVELSE_TYPE, "
        "F.LANG_BETEGNELSE FROM TPROVEBEKENDTGORELSE PB INNER JOIN TFAG F ON F.ID = PB.FAGID WHERE "
        "PB.SKOLEAR = :SKOLEAR ORDER BY PB.KLASSETRIN, F.LANG_BETEGNELSE, PB.BETEGNELSE, "
        "PB.PROVEART"));
    dsTyper.setSelectSQL(
        QStringLiteral("SELECT PT.ID, PT.BETEGNELSE FROM TPROVE_TILFORORDNET_TYPE PT"));
    mdProver = std::make_unique<db::DataSetModel>(&dsProver);
    mdTilforordnet = std::make_unique<db::DataSetModel>(&dsTilforordnet);
    mdTilmeldinger = std::make_unique<db::DataSetModel>(&dsTilmeldinger);

    auto *split = new QSplitter(this);
    auto *left = new QWidget(split);
    buildProveGrid(left);
    pcProve = new QTabWidget(split);
    pcProve->setObjectName(QStringLiteral("pcProve"));
    tsProvedata = buildProvedataTab();
    tsCensor = buildCensorTab();
    tsTilmeldinger = buildTilmeldingerTab();
    pcProve->addTab(tsProvedata, QStringLiteral("Prøvedata"));
    pcProve->addTab(tsCensor, QStringLiteral("Censor/lærer"));
    pcProve->addTab(tsTilmeldinger, QStringLiteral("Tilmeldinger"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    buildMenus();

    // Each row change starts the timer again, so only the row the user comes to rest on is loaded.
    // Running down ten rows with the arrow key gives one load, 300 ms after the last step, instead
    // of ten.
    tmrLoad = new QTimer(this);
    tmrLoad->setObjectName(QStringLiteral("tmrLoad"));
    tmrLoad->setSingleShot(true);
    tmrLoad->setInterval(300);
    connect(tmrLoad, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { LoadTabs(); }); });
    connect(pcProve, &QTabWidget::currentChanged, this, &TfrmProeveOversigt::tabChanged);
    // Both data sets change state when an edit begins, is saved or is cancelled, and the save and
    // undo buttons have to follow at once.
    connect(&dsProveData, &db::DataSet::stateChanged, this, &TfrmProeveOversigt::updateActions);
    connect(&dsTilforordnet, &db::DataSet::stateChanged, this, &TfrmProeveOversigt::updateActions);
    // When the user moves to another person in the list, the fields under the grid are filled from
    // that row.
    connect(&dsTilforordnet, &db::DataSet::currentChanged, this, [this] { showTilforordnet(); });
    connect(cxgProver, &grid::GridView::currentSourceRowChanged, this,
            [this] { shell::showErrorsOf([this] { focusedProveChanged(); }); });
    resize(1100, 640);
    // Nothing is open yet, so this puts the actions that depend on an exam in their disabled
    // state.
    updateActions();
}

TfrmProeveOversigt::~TfrmProeveOversigt() = default;

// Builds the left side: the exam grid, the legend that explains its letters and colour, and the
// buttons. Keys, drops and double-clicks on the grid are led to the same handlers as the menus and
// buttons.
void TfrmProeveOversigt::buildProveGrid(QWidget *Parent)
{
    auto *layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(0, 0, 0, 0);
    cxgProver = new grid::GridView(Parent);
    cxgProver->setObjectName(QStringLiteral("cxgProver"));
    cxgProver->setSourceModel(mdProver.get());
    cxgProver->setKeyField(QStringLiteral("ID"));
    cxgProver->setMultiSelect(true);
    cxgProver->setAutoColumnWidth(true);
    // A narrow column that shows a tick when the field is exactly 1 and none for other values,
    // including null. The one-letter captions are explained by the legend under the grid.
    const auto tick = [](const char *Field, const char *Caption) {
        grid::Column c(QLatin1String(Field), QString::fromUtf8(Caption));
        c.tick = [](const QVariant &v) { return v.toInt() == 1; };
        c.filterable = false;
        c.width = 26;
        return c;
    };
    cxgProver->setColumns({
        {QStringLiteral("KORT_BETEGNELSE"), QStringLiteral("Fag")},
        {QStringLiteral("BETEGNELSE"), QStringLiteral("Hold")},
        {QStringLiteral("cProveType"), QStringLiteral("Prøvetype")},
        {QStringLiteral("DATO"), QStringLiteral("Dato"), QStringLiteral("dd.MM.yyyy")},
        {QStringLiteral("KLASSETRIN"), QStringLiteral("Trin")},
        {QStringLiteral("LAERERNAVN"), QStringLiteral("Lærer")},
        {QStringLiteral("ANTAL_ELEVER"), QStringLiteral("Elevtal")},
        {QStringLiteral("PROVELOKALER"), QStringLiteral("Prøvelokale"), QString(), false},
        tick("TEKSTOPGIVELSER_INDBERETTET", "T"),
        tick("CENSORANGIVET", "C"),
        tick("TEKSTOPG_GODKENDT", "G"),
        tick("KARAKTERER_GIVET", "K"),
        {QStringLiteral("ID"), QStringLiteral("ID"), QString(), false},
        {QStringLiteral("DATO2"), QStringLiteral("Dato 2"), QString(), false},
    });
    // Rows whose two dates make the exam run over several days get this style. The legend label
    // further down is painted in the same colour, so the two stay in step when the style changes.
    const TColourStyle highlight = DM().Styles.value(QStringLiteral("cxsHighlightGridRow"));
    cxgProver->gridModel()->setCellStyleHook(grid::rowHighlight(
        [this](int row) {
            return ErFlereDage(dsProver.value(row, dsProver.fieldIndex(QStringLiteral("DATO"))),
                               dsProver.value(row, dsProver.fieldIndex(QStringLiteral("DATO2"))));
        },
        {false, highlight.Color, highlight.TextColor}));
    cxgProver->setAcceptIdDrops(true);
    // Two filters are needed because mouse events arrive at the viewport while key events arrive
    // at the grid itself. eventFilter tells them apart by the object it is given.
    cxgProver->installEventFilter(this);
    cxgProver->viewport()->installEventFilter(this);
    // True reports the key as handled. Ctrl with an arrow key is claimed without doing anything,
    // so the grid does not move on it. Delete is only claimed when there is something to delete,
    // and otherwise is left to the grid.
    cxgProver->setKeyHook([this](int Key, Qt::KeyboardModifiers Mods) {
        if ((Mods & Qt::ControlModifier) && (Key == Qt::Key_Left || Key == Qt::Key_Right ||
                                             Key == Qt::Key_Up || Key == Qt::Key_Down))
            return true;
        if ((Mods & Qt::ControlModifier) && Key == Qt::Key_V) {
            shell::showErrorsOf([this] { PasteFromClipboard(); });
            return true;
        }
        if (Key == Qt::Key_Delete && actDelete->isEnabled()) {
            actDelete->trigger();
            return true;
        }
        if (Key == Qt::Key_Insert) {
            actNew->trigger();
            return true;
        }
        return false;
    });
    // Ids dropped on the grid are registered through the same code as a paste, including its check
    // of the item type and its question to the user.
    connect(cxgProver, &grid::GridView::idsDropped, this,
            [this] { shell::showErrorsOf([this] { TilmeldFraClipboard(); }); });
    // Every click on a column header that changes the sorting is saved straight away with the
    // user's settings.
    connect(cxgProver->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] {
        Bruger().GridSortOrder = GetGridSortOrder(cxgProver->sortedColumns(), {}, true);
        Bruger().SaveSettings();
    });
    connect(cxgProver, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) {
        // Set by the special double-click in eventFilter that shows an id in the window title.
        // That gesture must not open the grades as well.
        if (idCaptionMode)
            return;
        shell::showErrorsOf([this] {
            if (actExamResults->isEnabled())
                actExamResults->trigger();
        });
    });
    layout->addWidget(cxgProver, 1);

    auto *legend = new QGridLayout;
    // The letters are the captions of the tick columns. ApplyCountryLayout changes the texts for T
    // and G under the newer rules, so caption and legend have to be kept together there.
    lblLegendT =
        new QLabel(QStringLiteral("T : Er markeret hvis der er indberettet tekstopgivelser"));
    lblLegendC = new QLabel(QStringLiteral("C : Er markeret hvis der er angivet censor"));
    lblLegendG = new QLabel(QStringLiteral("G : Er markeret hvis tekstopgivelser er godkendt"));
    lblLegendK = new QLabel(QStringLiteral("K : Er markeret hvis alle karakterer er givet"));
    lblLegendT->setObjectName(QStringLiteral("lblLegendT"));
    lblLegendC->setObjectName(QStringLiteral("lblLegendC"));
    lblLegendG->setObjectName(QStringLiteral("lblLegendG"));
    lblLegendK->setObjectName(QStringLiteral("lblLegendK"));
    legend->addWidget(lblLegendT, 0, 0);
    legend->addWidget(lblLegendC, 1, 0);
    legend->addWidget(lblLegendG, 2, 0);
    legend->addWidget(lblLegendK, 3, 0);
    // The legend's texts keep their width when the window is narrow.
    for (QLabel *l : {lblLegendT, lblLegendC, lblLegendG, lblLegendK})
        l->setMinimumWidth(l->sizeHint().width());
    lblFlereDage = new QLabel(QStringLiteral("Prøven foregår over flere dage"));
    lblFlereDage->setObjectName(QStringLiteral("lblFlereDage"));
    lblFlereDage->setStyleSheet(QStringLiteral("QLabel { background-color: %1; padding: 2px; }")
                                    .arg(highlight.Color.name()));
    legend->addWidget(lblFlereDage, 0, 1);
    cbAabenWebindberetning =
        new QCheckBox(QStringLiteral("Åbn for webindberetning af lodtrukne prøver"));
    cbAabenWebindberetning->setObjectName(QStringLiteral("cbAabenWebindberetning"));
    legend->addWidget(cbAabenWebindberetning, 1, 1);
    layout->addLayout(legend);
    auto *buttons = new QHBoxLayout;
    btnUdskrifter = new QPushButton(QStringLiteral("Udskrifter >>"));
    btnUdskrifter->setObjectName(QStringLiteral("btnUdskrifter"));
    btnProevekarakterer = new QPushButton(QStringLiteral("Prøvekarakterer"));
    btnProevekarakterer->setObjectName(QStringLiteral("btnProevekarakterer"));
    btnOpretProeve = new QPushButton(QStringLiteral("Opret prøve"));
    btnOpretProeve->setObjectName(QStringLiteral("btnOpretProeve"));
    btnTekstopgivelser = new QPushButton(QStringLiteral("Tekstopgivelser"));
    btnTekstopgivelser->setObjectName(QStringLiteral("btnTekstopgivelser"));
    for (QPushButton *b : {btnUdskrifter, btnProevekarakterer, btnOpretProeve, btnTekstopgivelser})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cbAabenWebindberetning, &QCheckBox::toggled, this, [this](bool On) {
        // ApplyCountryLayout sets the box from the stored value with loading on. Without this
        // check that would write the setting back as if the user had clicked.
        if (!loading)
            shell::showErrorsOf([On] {
                DM().SetSchoolSetting(webSettingKey(),
                                      On ? QStringLiteral("1") : QStringLiteral("0"));
            });
    });
}

// Builds the exam data tab. Each editor passes its new value to setProveField, which puts the
// record into edit state; showProveData goes the other way and fills the editors from the record.
QWidget *TfrmProeveOversigt::buildProvedataTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsProvedata"));
    auto *layout = new QVBoxLayout(tab);
    auto *gb = new QGroupBox(QStringLiteral("Prøvetype"), tab);
    auto *gbLayout = new QFormLayout(gb);
    // These three only display the chosen exam order. They are filled by showPB and can be changed
    // only by picking another order.
    edKlassetrin = lineEdit(gb, "edKlassetrin", true);
    edFag = lineEdit(gb, "edFag", true);
    edProve = lineEdit(gb, "edProve", true);
    gbLayout->addRow(QStringLiteral("Klassetrin"), edKlassetrin);
    gbLayout->addRow(QStringLiteral("Fag"), edFag);
    gbLayout->addRow(QStringLiteral("Prøve"), edProve);
    btnVaelgProvetype = new QPushButton(QStringLiteral("&Vælg prøvetype..."), gb);
    btnVaelgProvetype->setObjectName(QStringLiteral("btnVaelgProvetype"));
    gbLayout->addRow(btnVaelgProvetype);
    layout->addWidget(gb);
    auto *form = new QFormLayout;
    edBetegnelse = lineEdit(tab, "edBetegnelse");
    edBetegnelse->setMaxLength(50);
    form->addRow(QStringLiteral("Klasse/Hold"), edBetegnelse);
    // Creates one row of date, start and end time and stores the widgets in the members passed by
    // reference. It is used once for each of the two exam days.
    const auto dateRow = [&](shell::DateEdit *&Dato, QLineEdit *&Start, QLineEdit *&Slut,
                             const char *DatoName, const char *StartName, const char *SlutName,
                             const QString &Caption) {
        Dato = new shell::DateEdit(tab);
        Dato->setObjectName(QLatin1String(DatoName));
        Dato->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        Start = lineEdit(tab, StartName);
        Slut = lineEdit(tab, SlutName);
        Start->setPlaceholderText(QStringLiteral("hh:mm"));
        Slut->setPlaceholderText(QStringLiteral("hh:mm"));
        auto *row = new QHBoxLayout;
        row->addWidget(Dato);
        row->addWidget(new QLabel(QStringLiteral("Start kl."), tab));
        row->addWidget(Start);
        row->addWidget(new QLabel(QStringLiteral("Slut kl."), tab));
        row->addWidget(Slut);
        form->addRow(Caption, row);
    };
    dateRow(deDato1, edStart1, edSlut1, "deDato1", "edStart1", "edSlut1", QStringLiteral("Dato 1"));
    dateRow(deDato2, edStart2, edSlut2, "deDato2", "edStart2", "edSlut2", QStringLiteral("Dato 2"));
    cbProvetermin = new QComboBox(tab);
    cbProvetermin->setObjectName(QStringLiteral("cbProvetermin"));
    cbProvetermin->setEditable(true);
    form->addRow(QStringLiteral("Prøvetermin"), cbProvetermin);
    edProvelokale = lineEdit(tab, "edProvelokale");
    edForberedelseslokale = lineEdit(tab, "edForberedelseslokale");
    form->addRow(QStringLiteral("Prøvelokale"), edProvelokale);
    form->addRow(QStringLiteral("Forberedelseslokale"), edForberedelseslokale);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnGem = new QPushButton(QStringLiteral("&Gem"), tab);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd ændringer"), tab);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    layout->addLayout(buttons);
    layout->addStretch();

    // textEdited is sent only for typing, not for setText, so filling in a record does not mark it
    // as changed.
    const auto text = [this](QLineEdit *Edit, const char *Field) {
        connect(Edit, &QLineEdit::textEdited, this, [this, Field](const QString &T) {
            shell::showErrorsOf([&] { setProveField(QLatin1String(Field), T); });
        });
    };
    text(edBetegnelse, "BETEGNELSE");
    text(edProvelokale, "PROVELOKALER");
    text(edForberedelseslokale, "FORBEREDELSESLOKALER");
    // This signal is also sent when the program sets the text, and it is the loading check in
    // setProveField that stops such a change from being stored. The box is editable, so a term
    // that is not in the list is saved as typed.
    connect(cbProvetermin, &QComboBox::currentTextChanged, this, [this](const QString &T) {
        shell::showErrorsOf([&] { setProveField(QStringLiteral("PROVETERMIN"), T); });
    });
    // Times are stored when the field is left, not for every key, because a half-typed time such
    // as "12:" would be refused by timeOf.
    const auto time = [this](QLineEdit *Edit, const char *Field) {
        connect(Edit, &QLineEdit::editingFinished, this, [this, Edit, Field] {
            shell::showErrorsOf([&] { setProveField(QLatin1String(Field), timeOf(Edit->text())); });
        });
    };
    time(edStart1, "START_KL");
    time(edSlut1, "SLUT_KL");
    time(edStart2, "START_KL2");
    time(edSlut2, "SLUT_KL2");
    // Like the term box, the date editors also signal when a record is shown, and depend on the
    // same loading check. A cleared date is stored as null.
    connect(deDato1, &QDateEdit::dateChanged, this, [this] {
        shell::showErrorsOf(
            [&] { setProveField(QStringLiteral("DATO"), dateOf(deDato1->value())); });
    });
    connect(deDato2, &QDateEdit::dateChanged, this, [this] {
        shell::showErrorsOf(
            [&] { setProveField(QStringLiteral("DATO2"), dateOf(deDato2->value())); });
    });
    return tab;
}

// Builds the tab for the persons attached to the exam. The fields below the grid edit the current
// person through setTilforordnetField, and picking a school or a teacher copies that one's details
// into the record, where they can still be altered.
QWidget *TfrmProeveOversigt::buildCensorTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsCensor"));
    auto *layout = new QVBoxLayout(tab);
    cxgTilforordnet = new grid::GridView(tab);
    cxgTilforordnet->setObjectName(QStringLiteral("cxgTilforordnet"));
    cxgTilforordnet->setSourceModel(mdTilforordnet.get());
    cxgTilforordnet->setKeyField(QStringLiteral("ID"));
    cxgTilforordnet->setMultiSelect(true);
    cxgTilforordnet->setColumns({
        {QStringLiteral("TYPE_TEKST"), QStringLiteral("Type")},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn(e)")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
    });
    layout->addWidget(cxgTilforordnet, 1);
    auto *form = new QFormLayout;
    cbType = new QComboBox(tab);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbSkole = new QComboBox(tab);
    cbSkole->setObjectName(QStringLiteral("cbSkole"));
    cbLaerer = new QComboBox(tab);
    cbLaerer->setObjectName(QStringLiteral("cbLaerer"));
    auto *skoleLaerer = new QHBoxLayout;
    skoleLaerer->addWidget(cbSkole);
    skoleLaerer->addWidget(cbLaerer);
    form->addRow(QStringLiteral("Type"), cbType);
    form->addRow(QString(), skoleLaerer);
    edTFornavn = lineEdit(tab, "edTFornavn");
    edTEfternavn = lineEdit(tab, "edTEfternavn");
    edTAdresse = lineEdit(tab, "edTAdresse");
    edTPostnr = lineEdit(tab, "edTPostnr");
    edTBy = lineEdit(tab, "edTBy", true);
    edTTelefon = lineEdit(tab, "edTTelefon");
    edTMobil = lineEdit(tab, "edTMobil");
    edTEmail = lineEdit(tab, "edTEmail");
    auto *postRow = new QHBoxLayout;
    postRow->addWidget(edTPostnr);
    postRow->addWidget(edTBy, 1);
    form->addRow(QStringLiteral("Fornavn(e)"), edTFornavn);
    form->addRow(QStringLiteral("Efternavn"), edTEfternavn);
    form->addRow(QStringLiteral("Adresse"), edTAdresse);
    form->addRow(QStringLiteral("Postnr./by:"), postRow);
    form->addRow(QStringLiteral("Telefonnr"), edTTelefon);
    form->addRow(QStringLiteral("Mobil"), edTMobil);
    form->addRow(QStringLiteral("Email"), edTEmail);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnTilfoj = new QPushButton(QStringLiteral("Tilføj"), tab);
    btnTilfoj->setObjectName(QStringLiteral("btnTilfoj"));
    btnFjern = new QPushButton(QStringLiteral("Fjern"), tab);
    btnFjern->setObjectName(QStringLiteral("btnFjern"));
    btnGemTilforordnet = new QPushButton(QStringLiteral("Gem"), tab);
    btnGemTilforordnet->setObjectName(QStringLiteral("btnGemTilforordnet"));
    btnFortrydTilforordnet = new QPushButton(QStringLiteral("Fortryd"), tab);
    btnFortrydTilforordnet->setObjectName(QStringLiteral("btnFortrydTilforordnet"));
    for (QPushButton *b : {btnTilfoj, btnFjern, btnGemTilforordnet, btnFortrydTilforordnet})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    StyleDangerButton(btnFjern);

    const auto text = [this](QLineEdit *Edit, const char *Field) {
        connect(Edit, &QLineEdit::textEdited, this, [this, Field](const QString &T) {
            shell::showErrorsOf([&] { setTilforordnetField(QLatin1String(Field), T); });
        });
    };
    text(edTFornavn, "FORNAVN");
    text(edTEfternavn, "EFTERNAVN");
    text(edTAdresse, "ADRESSE1");
    text(edTTelefon, "TLF");
    text(edTMobil, "MOBIL");
    text(edTEmail, "EMAIL");
    // The postcode is stored, while the town is only looked up and shown. BYNAVN comes from a join
    // and is not saved, so the read-only town field is updated here as the user types.
    connect(edTPostnr, &QLineEdit::textEdited, this, [this](const QString &T) {
        shell::showErrorsOf([&] {
            const QVariant postnr = PostnrVaerdi(T);
            setTilforordnetField(QStringLiteral("POSTNR"), postnr);
            QString by;
            if (!postnr.isNull() && DM().dsluPostnr.active()) {
                // Searches the postcode table from the top and gives the first matching row, or -1
                // when there is none.
                const int r = [&] {
                    for (int i = 0; i < DM().dsluPostnr.recordCount(); ++i)
                        if (DM().dsluPostnr.value(i, 0).toInt() == postnr.toInt())
                            return i;
                    return -1;
                }();
                if (r >= 0)
                    by = DM().dsluPostnr.value(r, 1).toString();
            }
            // An empty or unknown postcode clears the town, so that the previous one does not stay
            // beside the new number.
            edTBy->setText(by);
        });
    });
    // activated is sent only when the user chooses an entry. showTilforordnet sets the index of
    // this box and the next two without setting off their handlers.
    connect(cbType, &QComboBox::activated, this,
            [this] { shell::showErrorsOf([this] { typeChanged(); }); });
    // Choosing a school stores its id and then overwrites the address with the school's. If the
    // school cannot be read, the id stands and the other fields are left as they were.
    connect(cbSkole, &QComboBox::activated, this, [this] {
        shell::showErrorsOf([this] {
            const QVariant id = cbSkole->currentData();
            setTilforordnetField(QStringLiteral("SKOLEID"), id.isValid() ? id : nullInt());
            if (!id.isValid())
                return;
            db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                        QStringLiteral("SELECT S.ADRESSE1, S.POSTNR, PB.BYNAVN FROM TSKOLE S LEFT "
                                       "JOIN TPOSTBY PB ON PB.POSTNR = S.POSTNR WHERE S.ID = "
                                       ":SKOLEID"));
            q.setParam(QStringLiteral("SKOLEID"), id);
            q.execQuery();
            if (q.eof())
                return;
            setTilforordnetField(QStringLiteral("ADRESSE1"),
                                 q.fieldByName(QStringLiteral("ADRESSE1")).variant());
            setTilforordnetField(QStringLiteral("POSTNR"),
                                 q.fieldByName(QStringLiteral("POSTNR")).variant());
            // The query brings only the address, so phone, mobile and e-mail are emptied instead
            // of keeping what belonged to the earlier choice.
            for (const char *f : {"TLF", "MOBIL", "EMAIL"})
                setTilforordnetField(QLatin1String(f), QVariant(QMetaType(QMetaType::QString)));
            // showTilforordnet leaves the town alone while a record is being edited, so the
            // school's town has to be put in directly.
            edTBy->setText(q.fieldByName(QStringLiteral("BYNAVN")).asString());
            showTilforordnet();
        });
    });
    // Choosing a teacher copies name, address, phone numbers and e-mail from the teacher's record.
    // They are copies: a later change to the teacher does not reach this exam.
    connect(cbLaerer, &QComboBox::activated, this, [this] {
        shell::showErrorsOf([this] {
            const QVariant id = cbLaerer->currentData();
            setTilforordnetField(QStringLiteral("LARERID"), id.isValid() ? id : nullInt());
            if (!id.isValid())
                return;
            db::Query q(
                DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT L.FORNAVN, L.EFTERNAVN, L.ADRESSE1, L.POSTNR, "
                               "L.TLFNR1, L.TLFNR2, L.EMAIL FROM TLARER L WHERE L.ID = :ID"));
            q.setParam(QStringLiteral("ID"), id);
            q.execQuery();
            if (q.eof())
                return;
            setTilforordnetField(QStringLiteral("FORNAVN"),
                                 q.fieldByName(QStringLiteral("FORNAVN")).variant());
            setTilforordnetField(QStringLiteral("EFTERNAVN"),
                                 q.fieldByName(QStringLiteral("EFTERNAVN")).variant());
            setTilforordnetField(QStringLiteral("ADRESSE1"),
                                 q.fieldByName(QStringLiteral("ADRESSE1")).variant());
            // A teacher without a postcode reads as 0 here, and the postcode already on the record
            // is then kept.
            if (q.fieldByName(QStringLiteral("POSTNR")).asInteger() != 0)
                setTilforordnetField(QStringLiteral("POSTNR"),
                                     q.fieldByName(QStringLiteral("POSTNR")).variant());
            setTilforordnetField(QStringLiteral("TLF"),
                                 q.fieldByName(QStringLiteral("TLFNR1")).variant());
            setTilforordnetField(QStringLiteral("MOBIL"),
                                 q.fieldByName(QStringLiteral("TLFNR2")).variant());
            setTilforordnetField(QStringLiteral("EMAIL"),
                                 q.fieldByName(QStringLiteral("EMAIL")).variant());
            // The values were written to the data set only, so the fields are filled from it again
            // to show them.
            showTilforordnet();
        });
    });
    return tab;
}

// Builds the tab with the registered pupils. Computer use, note and group exam are edited directly
// in the grid; registering and unregistering go through the actions.
QWidget *TfrmProeveOversigt::buildTilmeldingerTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsTilmeldinger"));
    auto *layout = new QVBoxLayout(tab);
    cxgTilmeldinger = new grid::GridView(tab);
    cxgTilmeldinger->setObjectName(QStringLiteral("cxgTilmeldinger"));
    cxgTilmeldinger->setSourceModel(mdTilmeldinger.get());
    // The key is the pupil's id and not the registration's own ID. selectedIds, locateId and the
    // ids dragged out of the grid therefore all deal in pupils, as the statements that update and
    // delete registrations expect.
    cxgTilmeldinger->setKeyField(QStringLiteral("ELEVID"));
    cxgTilmeldinger->setCprField(QStringLiteral("CPRNR"));
    cxgTilmeldinger->setMultiSelect(true);
    cxgTilmeldinger->setIdDrag(citElev, QStringLiteral("ELEVID"));
    grid::Column cpr(QStringLiteral("CPRNR"), QStringLiteral("CPR"), QString(), false);
    // Only the display changes, not the stored value: "1234567890" is shown as "123456-7890". A
    // text that already has a hyphen, or has six characters or fewer, is shown as it is.
    cpr.displayText = [](const QVariant &v) {
        const QString t = v.toString();
        return t.size() > 6 && !t.contains(u'-') ? t.left(6) + u'-' + t.mid(6) : t;
    };
    grid::Column computer(QStringLiteral("COMPUTERBRUG"), QStringLiteral("Computerbrug"));
    computer.bitBoxes = {QStringLiteral("Egen"), QStringLiteral("Skolens")};
    // The grid proposes a value after a click on one of the two boxes, and ComputerbrugEfterKlik
    // decides from the stored and the proposed value what is kept.
    computer.bitRule = [](int Stored, int Proposed) {
        return ComputerbrugEfterKlik(Stored, Proposed);
    };
    grid::Column notat(QStringLiteral("NOTAT"), QStringLiteral("Notat"));
    notat.editable = true;
    notat.maxLength = 250;
    grid::Column gruppe(QStringLiteral("GRUPPEPROVE"), QStringLiteral("Gruppepr."), QString(),
                        false);
    gruppe.checkBox = true;
    cxgTilmeldinger->setColumns({
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        cpr,
        computer,
        {QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")},
        notat,
        gruppe,
        {QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")},
        {QStringLiteral("FOEDEDATO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
    });
    // The column is looked up by field name, so this has to come after setColumns.
    cxgTilmeldinger->gridModel()->setHeaderData(
        cxgTilmeldinger->columnOfField(QStringLiteral("GRUPPEPROVE")), Qt::Horizontal,
        QStringLiteral("Elev har været til Gruppe prøve"), Qt::ToolTipRole);
    cxgTilmeldinger->installEventFilter(this);
    cxgTilmeldinger->viewport()->installEventFilter(this);
    // Ctrl+V goes straight to registering pupils here, unlike in the exam grid, so exams on the
    // clipboard are not copied from this tab. Delete and Insert trigger the actions for
    // unregistering and registering.
    cxgTilmeldinger->setKeyHook([this](int Key, Qt::KeyboardModifiers Mods) {
        if ((Mods & Qt::ControlModifier) && Key == Qt::Key_C) {
            shell::showErrorsOf([this] { CopyTilmeldingerToClipboard(); });
            return true;
        }
        if ((Mods & Qt::ControlModifier) && Key == Qt::Key_V) {
            shell::showErrorsOf([this] { TilmeldFraClipboard(); });
            return true;
        }
        if (Key == Qt::Key_Delete) {
            actAfmeldelever->trigger();
            return true;
        }
        if (Key == Qt::Key_Insert) {
            actTilmeldelever->trigger();
            return true;
        }
        return false;
    });
    // The edit is posted inside the grid's setData: commit and reload once it has returned.
    connect(mdTilmeldinger.get(), &QAbstractItemModel::dataChanged, this, [this] {
        // Changes the model reports during a reload are not edits and start nothing. The delayed
        // call is tied to this window, so it is dropped if the window is destroyed first.
        if (!loading)
            QTimer::singleShot(0, this,
                               [this] { shell::showErrorsOf([this] { tilmeldingEdited(); }); });
    });
    layout->addWidget(cxgTilmeldinger, 1);
    auto *buttons = new QHBoxLayout;
    btnTilmeldFraCpr = new QPushButton(QStringLiteral("Tilmeld fra Cpr"), tab);
    btnTilmeldFraCpr->setObjectName(QStringLiteral("btnTilmeldFraCpr"));
    btnTilmeldElever = new QPushButton(QStringLiteral("Tilmeld elever"), tab);
    btnTilmeldElever->setObjectName(QStringLiteral("btnTilmeldElever"));
    btnAfmeldElever = new QPushButton(QStringLiteral("Afmeld elever"), tab);
    btnAfmeldElever->setObjectName(QStringLiteral("btnAfmeldElever"));
    for (QPushButton *b : {btnTilmeldFraCpr, btnTilmeldElever, btnAfmeldElever})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    StyleDangerButton(btnAfmeldElever);
    return tab;
}

// Creates the actions, connects the buttons to them and builds the menus. Button, menu entry and
// key all trigger the same action, so a disabled action blocks all three. Its handlers run inside
// showErrorsOf, because an exception must not escape from a Qt slot.
void TfrmProeveOversigt::buildMenus()
{
    const auto run = [this](QAction *Action, void (TfrmProeveOversigt::*Handler)()) {
        connect(Action, &QAction::triggered, this,
                [this, Handler] { shell::showErrorsOf([this, Handler] { (this->*Handler)(); }); });
    };
    run(makeAction(this, actNew, "actNew", QStringLiteral("Opret prøve")),
        &TfrmProeveOversigt::actNewExecute);
    run(makeAction(this, actDelete, "actDelete", QStringLiteral("Slet prøve(r)")),
        &TfrmProeveOversigt::actDeleteExecute);
    run(makeAction(this, actSaveChanges, "actSaveChanges", QStringLiteral("&Gem")),
        &TfrmProeveOversigt::actSaveChangesExecute);
    run(makeAction(this, actDiscardChanges, "actDiscardChanges",
                   QStringLiteral("&Fortryd ændringer")),
        &TfrmProeveOversigt::actDiscardChangesExecute);
    run(makeAction(this, actTilfojTilforordnet, "actTilfojTilforordnet", QStringLiteral("Tilføj")),
        &TfrmProeveOversigt::actTilfojTilforordnetExecute);
    run(makeAction(this, actFjernTilforordnet, "actFjernTilforordnet", QStringLiteral("Fjern")),
        &TfrmProeveOversigt::actFjernTilforordnetExecute);
    run(makeAction(this, actSaveChangesTilforordnet, "actSaveChangesTilforordnet",
                   QStringLiteral("Gem")),
        &TfrmProeveOversigt::actSaveChangesTilforordnetExecute);
    run(makeAction(this, actDiscardChangesTilforordnet, "actDiscardChangesTilforordnet",
                   QStringLiteral("Fortryd")),
        &TfrmProeveOversigt::actDiscardChangesTilforordnetExecute);
    run(makeAction(this, actTilmeldelever, "actTilmeldelever", QStringLiteral("Tilmeld elever")),
        &TfrmProeveOversigt::actTilmeldeleverExecute);
    run(makeAction(this, actTilmeldFraCpr, "actTilmeldFraCpr", QStringLiteral("Tilmeld fra Cpr")),
        &TfrmProeveOversigt::actTilmeldFraCprExecute);
    run(makeAction(this, actAfmeldelever, "actAfmeldelever", QStringLiteral("Afmeld elever")),
        &TfrmProeveOversigt::actAfmeldeleverExecute);
    run(makeAction(this, actTekstOpgivelser, "actTekstOpgivelser",
                   QStringLiteral("Tekst opgivelser")),
        &TfrmProeveOversigt::actTekstOpgivelserExecute);
    run(makeAction(this, actExamResults, "actExamResults", QStringLiteral("Prøve karakterer")),
        &TfrmProeveOversigt::actExamResultsExecute);
    connect(btnOpretProeve, &QPushButton::clicked, actNew, &QAction::trigger);
    connect(btnGem, &QPushButton::clicked, actSaveChanges, &QAction::trigger);
    connect(btnFortryd, &QPushButton::clicked, actDiscardChanges, &QAction::trigger);
    // Picking an exam order is offered only by this button and has no action of its own, so the
    // button calls the handler directly.
    connect(btnVaelgProvetype, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { actVaelgProvetypeExecute(); }); });
    connect(btnTilfoj, &QPushButton::clicked, actTilfojTilforordnet, &QAction::trigger);
    connect(btnFjern, &QPushButton::clicked, actFjernTilforordnet, &QAction::trigger);
    connect(btnGemTilforordnet, &QPushButton::clicked, actSaveChangesTilforordnet,
            &QAction::trigger);
    connect(btnFortrydTilforordnet, &QPushButton::clicked, actDiscardChangesTilforordnet,
            &QAction::trigger);
    connect(btnTilmeldElever, &QPushButton::clicked, actTilmeldelever, &QAction::trigger);
    connect(btnTilmeldFraCpr, &QPushButton::clicked, actTilmeldFraCpr, &QAction::trigger);
    connect(btnAfmeldElever, &QPushButton::clicked, actAfmeldelever, &QAction::trigger);
    connect(btnTekstopgivelser, &QPushButton::clicked, actTekstOpgivelser, &QAction::trigger);
    connect(btnProevekarakterer, &QPushButton::clicked, actExamResults, &QAction::trigger);

    // The print menu; the exam grid's menu repeats it without the print-button-only entries.
    pmUdskrifter = new QMenu(this);
    pmUdskrifter->setObjectName(QStringLiteral("pmUdskrifter"));
    // Adds a menu entry with an object name and an error-guarded handler. The action is returned
    // so that entries which depend on the country can be kept in members.
    const auto entry = [this](QMenu *Menu, const char *Name, const QString &Caption,
                              std::function<void()> Handler) {
        QAction *a = Menu->addAction(Caption);
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, [Handler] { shell::showErrorsOf(Handler); });
        return a;
    };
    // The argument chooses the mode: 0 is the overview, 1 the letters and labels to censors
    // further down, which need selected exams.
    entry(pmUdskrifter, "miProeveoversigt", QStringLiteral("Prøveoversigt.."),
          [this] { PrintProeveoversigt(0); });
    miKarakterlister = entry(pmUdskrifter, "miKarakterlister", QStringLiteral("Karakterlister.."),
                             [this] { PrintKarakterlister(); });
    miProevekarakterlister =
        entry(pmUdskrifter, "miProevekarakterlister", QStringLiteral("Prøvekarakterlister"),
              [this] { PrintGLProevekarakterlister(); });
    miMoedelister = entry(pmUdskrifter, "miMoedelister", QStringLiteral("Mødelister.."),
                          [this] { PrintMoedelister(); });
    entry(pmUdskrifter, "miEtiketter", QStringLiteral("Etiketter til prøvedeltagere.."),
          [this] { PrintDeltagerEtiketter(); });
    entry(pmUdskrifter, "miTekstopgivelser", QStringLiteral("Tekstopgivelser.."),
          [this] { PrintTekstopgivelser(); });
    miCensorbreve =
        entry(pmUdskrifter, "miCensorbreve", QStringLiteral("Breve/etiketter til censorer.."),
              [this] { PrintProeveoversigt(1); });
    miEnkelttilmeldte = entry(pmUdskrifter, "miEnkelttilmeldte",
                              QStringLiteral("Prøvetilmeldingsblanketter - alle enkelttilmeldte.."),
                              [this] { PrintEnkelttilmeldte(); });
    miIndberetning = entry(pmUdskrifter, "miIndberetning",
                           QStringLiteral("Indberetning til Iserasuaat/Skolens kopi"),
                           [this] { ShowGLKarakterInerisaavik(this); });
    connect(btnUdskrifter, &QPushButton::clicked, this, [this] {
        pmUdskrifter->popup(btnUdskrifter->mapToGlobal(btnUdskrifter->rect().topRight()));
    });

    pmProver = new QMenu(this);
    pmProver->setObjectName(QStringLiteral("pmProver"));
    pmProver->addAction(actNew);
    pmProver->addAction(actDelete);
    miMasseaendring =
        entry(pmProver, "miMasseaendring", QStringLiteral("Masseprøve ændring/masse tilføj..."),
              [this] { MasseAendring(); });
    // Adds the two view settings to a grid's menu. The box is ticked before it is connected, so
    // the tick itself reaches no one and the grid is set to automatic width by hand.
    const auto toggles = [this](QMenu *Menu, grid::GridView *Grid, const char *Prefix) {
        QAction *auto_ = Menu->addAction(QStringLiteral("Automatisk bredde"));
        auto_->setObjectName(QLatin1String(Prefix) + QStringLiteral("AutoBredde"));
        auto_->setCheckable(true);
        auto_->setChecked(true);
        Grid->setAutoColumnWidth(true);
        connect(auto_, &QAction::toggled, Grid, &grid::GridView::setAutoColumnWidth);
        QAction *group = Menu->addAction(QStringLiteral("Vis grupperingspanel"));
        group->setObjectName(QLatin1String(Prefix) + QStringLiteral("Gruppering"));
        group->setCheckable(true);
        connect(group, &QAction::toggled, Grid, &grid::GridView::setGroupByBoxVisible);
    };
    toggles(pmProver, cxgProver, "miProver");
    QMenu *eksport = pmProver->addMenu(QStringLiteral("Eksport"));
    entry(eksport, "miProverEksportValgte", QStringLiteral("Eksporter valgte poster"),
          [this] { ExportGridToFile(true, *cxgProver, QString(), 0); });
    entry(eksport, "miProverEksportAlle", QStringLiteral("Eksporter alle poster"),
          [this] { ExportGridToFile(false, *cxgProver, QString(), 0); });
    QMenu *udskrifter = pmProver->addMenu(QStringLiteral("Udskrifter"));
    // The same action objects are placed in the second menu, not copies. Hiding one in
    // ApplyCountryLayout therefore hides it in both places. The print menu must be complete before
    // this loop runs.
    for (QAction *a : pmUdskrifter->actions()) {
        if (a != miEnkelttilmeldte && a != miIndberetning)
            udskrifter->addAction(a);
    }
    miCensorLaererUdskrifter =
        entry(udskrifter, "miCensorLaererUdskrifter", QStringLiteral("Censor og Lærer udskrifter"),
              [this] { PrintGLProevekarakterlister(); });
    // The position arrives in viewport coordinates, which is why the viewport and not the grid
    // maps it to the screen.
    cxgProver->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgProver, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &P) { pmProver->popup(cxgProver->viewport()->mapToGlobal(P)); });

    pmTilmeldinger = new QMenu(this);
    pmTilmeldinger->setObjectName(QStringLiteral("pmTilmeldinger"));
    toggles(pmTilmeldinger, cxgTilmeldinger, "miTilmeldinger");
    QMenu *eksportT = pmTilmeldinger->addMenu(QStringLiteral("Eksport"));
    // The order of the two values puts "all" above "selected" in the menu. The list holds CPR
    // numbers, so its export goes through the function that takes a log entry, unlike the export
    // of the exam grid.
    for (const bool valgte : {false, true}) {
        entry(eksportT, valgte ? "miTilmeldingerEksportValgte" : "miTilmeldingerEksportAlle",
              valgte ? QStringLiteral("Eksporter valgte poster")
                     : QStringLiteral("Eksporter alle poster"),
              [this, valgte] {
                  ExportGridWithLog(
                      valgte, *cxgTilmeldinger, QStringLiteral("CPRNR"),
                      CreateParagraf19Log(QStringLiteral("Eksport af af proøvetilmeldinger")),
                      LogRepository);
              });
    }
    QMenu *masse = pmTilmeldinger->addMenu(QStringLiteral("Masseændring"));
    entry(masse, "miMarkerGruppeprove", QStringLiteral("Markere elever til Gruppe prøve"),
          [this] { SetGruppeprove(1); });
    entry(masse, "miFjernGruppeprove", QStringLiteral("Fjern Gruppe prøve markering"),
          [this] { SetGruppeprove(0); });
    pmTilmeldinger->addAction(actTilmeldelever);
    pmTilmeldinger->addAction(actAfmeldelever);
    // ApplyCountryLayout finds this separator as the entry just before miTilmeldingKarakterer.
    // Nothing may be inserted between the two.
    pmTilmeldinger->addSeparator()->setObjectName(QStringLiteral("sepKarakterer"));
    miTilmeldingKarakterer = entry(pmTilmeldinger, "miTilmeldingKarakterer",
                                   QStringLiteral("Karakterer"), [this] { VisElevKarakterer(); });
    connect(cxgTilmeldinger, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) {
        if (!idCaptionMode)
            shell::showErrorsOf([this] { VisElevKarakterer(); });
    });
    cxgTilmeldinger->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgTilmeldinger, &QWidget::customContextMenuRequested, this, [this](const QPoint &P) {
        pmTilmeldinger->popup(cxgTilmeldinger->viewport()->mapToGlobal(P));
    });
}

// Opens the lookups, fills the choice boxes and then opens the exam list. It must run before
// ApplyCountryLayout and before an exam can be located. The lookups in the data module are shared
// and are opened only when they are not open already.
void TfrmProeveOversigt::OpenData()
{
    if (!dsTyper.active())
        dsTyper.open();
    if (!qryPB.active()) {
        qryPB.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
        qryPB.open();
    }
    TDM &dm = DM();
    if (!dm.dsluSkole.active())
        dm.dsluSkole.open();
    if (!dm.dsluPostnr.active())
        dm.dsluPostnr.open();
    const int skole = Bruger().GetAktuelSkoleId();
    // The teachers belong to one school. If the lookup is still open for another school it is
    // closed, so that it is read again with the new id.
    if (dm.dsluLaerer.active() && dm.dsluLaerer.param(QStringLiteral("SKOLEID")).toInt() != skole)
        dm.dsluLaerer.close();
    dm.dsluLaerer.setParam(QStringLiteral("SKOLEID"), skole);
    if (!dm.dsluLaerer.active())
        dm.dsluLaerer.open();

    // Filling the boxes sends change signals, above all from the term box, and these must not
    // reach the exam record.
    loading = true;
    cbType->clear();
    QList<std::pair<QString, int>> typer;
    for (int r = 0; r < dsTyper.recordCount(); ++r)
        typer.append({dsTyper.value(r, dsTyper.fieldIndex(QStringLiteral("BETEGNELSE"))).toString(),
                      dsTyper.value(r, dsTyper.fieldIndex(QStringLiteral("ID"))).toInt()});
    // Pairs compare by text first, so the types are listed alphabetically and equal texts by id.
    std::sort(typer.begin(), typer.end());
    for (const auto &[tekst, id] : typer)
        cbType->addItem(tekst, id);
    cbSkole->clear();
    QList<std::tuple<QString, QString, int>> skoler;
    for (int r = 0; r < dm.dsluSkole.recordCount(); ++r)
        skoler.append(
            {dm.dsluSkole.value(r, dm.dsluSkole.fieldIndex(QStringLiteral("SKOLEKODE"))).toString(),
             dm.dsluSkole.value(r, dm.dsluSkole.fieldIndex(QStringLiteral("SKOLENAVN"))).toString(),
             dm.dsluSkole.value(r, dm.dsluSkole.fieldIndex(QStringLiteral("ID"))).toInt()});
    // The school codes are text but are sorted as numbers, so "9" comes before "10". A code that
    // is not a number counts as 0 and comes first.
    std::sort(skoler.begin(), skoler.end(), [](const auto &a, const auto &b) {
        return std::get<0>(a).toInt() < std::get<0>(b).toInt();
    });
    // The school is shown as name followed by its code in parentheses. The id goes along as item
    // data, by which showTilforordnet finds the entry.
    for (const auto &[kode, navn, id] : skoler)
        cbSkole->addItem(navn + QStringLiteral(" (") + kode + u')', id);
    cbLaerer->clear();
    for (int r = 0; r < dm.dsluLaerer.recordCount(); ++r)
        cbLaerer->addItem(
            dm.dsluLaerer.value(r, dm.dsluLaerer.fieldIndex(QStringLiteral("LAERER"))).toString(),
            dm.dsluLaerer.value(r, dm.dsluLaerer.fieldIndex(QStringLiteral("ID"))));
    // Kept in a member because the mass change dialog offers the same terms.
    Terminer = ProveTerminer(Bruger().GetSkoleaarTekst());
    cbProvetermin->clear();
    cbProvetermin->addItems(Terminer);
    cbProvetermin->setCurrentIndex(-1);
    loading = false;

    // The refresh statement reads a single row with the same columns as the list. The Greenland
    // statement already ends in a WHERE clause, so the id is added with AND; the procedure call
    // has none and gets WHERE.
    if (CountrySettings().IsGreenland()) {
        dsProver.setSelectSQL(groenlandSql);
        dsProver.setRefreshSQL(groenlandSql + QStringLiteral(" AND P.ID = :ID"));
    } else {
        const QString sql = QStringLiteral("SELECT ") + oversigtKolonner +
                            QStringLiteral(" FROM SP_PROVE_OVERSIGT(:SKOLEARID)");
        dsProver.setSelectSQL(sql);
        dsProver.setRefreshSQL(sql + QStringLiteral(" WHERE ID = :ID"));
    }
    dsProver.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    dsProver.open();
    cxgProver->sortByField(QStringLiteral("KLASSETRIN"));
    // The tab and lastTab are set together, since tabChanged uses lastTab to know which tab is
    // being left.
    pcProve->setCurrentWidget(tsProvedata);
    lastTab = 0;
    cxgProver->clearColumnFilter();
    // Takes the row that is current after opening through the normal route, which starts the
    // loading of its tabs.
    focusedProveChanged();
}

// Shows the columns, legend lines and menu entries that fit the country and the school year. It
// works on widgets built earlier and on the stored web setting, and runs once before the window is
// shown.
void TfrmProeveOversigt::ApplyCountryLayout()
{
    const bool gl = CountrySettings().IsGreenland();
    loading = true;
    cbAabenWebindberetning->setChecked(DM().GetSchoolSetting(webSettingKey()) ==
                                       QStringLiteral("1"));
    loading = false;
    // The column and its legend line go together; the next statement hides the line.
    cxgProver->setColumnHidden(cxgProver->columnOfField(QStringLiteral("KARAKTERER_GIVET")), gl);
    lblLegendK->setVisible(!gl);
    miMoedelister->setVisible(!gl);
    cbAabenWebindberetning->setVisible(!gl);
    miEnkelttilmeldte->setVisible(!gl);
    miCensorbreve->setVisible(!gl);
    // This is the separator above the grades entry. It is hidden with the entry so that the menu
    // does not end in a loose line.
    pmTilmeldinger->actions()
        .at(pmTilmeldinger->actions().indexOf(miTilmeldingKarakterer) - 1)
        ->setVisible(gl);
    miTilmeldingKarakterer->setVisible(gl);
    miKarakterlister->setVisible(!gl);
    miProevekarakterlister->setVisible(gl);
    miCensorLaererUdskrifter->setVisible(gl);
    // Under the newer rules the approval column means locked. Its caption changes from G to L, and
    // the two legend texts change with it.
    if (NytRegime(gl, Bruger().Skoleaar)) {
        QList<grid::Column> cols = cxgProver->columns();
        for (grid::Column &c : cols)
            if (c.field == QStringLiteral("TEKSTOPG_GODKENDT"))
                c.caption = QStringLiteral("L");
        cxgProver->setColumns(cols);
        lblLegendT->setText(
            QStringLiteral("T : Er markeret hvis der er tilknyttet tekstopgivelse"));
        lblLegendG->setText(QStringLiteral("L : Er markeret hvis tekstopgivelsen er låst"));
    }
}

// The text is matched against the subject's short name, not against the composed FAG column, which
// also holds the class in brackets.
void TfrmProeveOversigt::FilterOnFag(const QString &Fag)
{
    cxgProver->setColumnFilter(QStringLiteral("KORT_BETEGNELSE"), Fag, true);
}

// The move is followed up explicitly so that the tabs load for the exam found. If that exam is
// already shown, focusedProveChanged does nothing.
bool TfrmProeveOversigt::LocateProve(int ProveId)
{
    const bool found = cxgProver->locateId(ProveId);
    focusedProveChanged();
    return found;
}

// The current row decides what the tabs show, while deleting and most printouts work on the
// selected rows. Without a current row the answer is -1, which the handlers treat as no exam.
int TfrmProeveOversigt::CurrentProveId() const
{
    const int row = cxgProver->currentSourceRow();
    return row < 0 ? -1 : cxgProver->value(row, QStringLiteral("ID")).toInt();
}

QString TfrmProeveOversigt::currentFag() const
{
    const int row = cxgProver->currentSourceRow();
    return row < 0 ? QString() : cxgProver->value(row, QStringLiteral("FAG")).toString();
}

QStringList TfrmProeveOversigt::selectedProveIds() const
{
    return cxgProver->selectedIds();
}

// Stops commands that need at least one selected exam and tells the user why. Callers return
// without further words when it is false.
bool TfrmProeveOversigt::requireSelection()
{
    if (!selectedProveIds().isEmpty())
        return true;
    Dialogs().information(QStringLiteral("Vælg først en prøve"));
    return false;
}

// Runs when the current exam row may have changed. Unsaved edits are settled first; only then does
// the new exam become the shown one and its loading start. Moves the program makes itself are
// ignored through the loading flag.
void TfrmProeveOversigt::focusedProveChanged()
{
    if (loading)
        return;
    const int id = CurrentProveId();
    // An exam being created is not in the grid yet. With nyProve set, a signal for the same row
    // therefore still counts as leaving it, and the question about unsaved changes is asked.
    if (id == shownProveId && !nyProve)
        return;
    if (!CheckDatabaseConnection(this))
        return;
    if (!CheckPendingChanges()) {
        // The user stays with the exam that has unsaved changes, so the grid goes back to it. The
        // loading flag keeps this move from starting the whole check again.
        loading = true;
        cxgProver->locateId(shownProveId);
        loading = false;
        return;
    }
    // Read again instead of using id, because saving in CheckPendingChanges reopens the list and
    // can leave another row current.
    shownProveId = CurrentProveId();
    tmrLoad->start();
    updateActions();
}

// Brings the tabs up to date with shownProveId. Exam data and registrations are read only when
// their tab is visible and holds another exam; otherwise tabChanged reads them when the tab is
// opened. The attached persons are read every time, since the check of the e-mail and of unsaved
// edits looks at them from other tabs too.
void TfrmProeveOversigt::LoadTabs()
{
    if (pcProve->currentWidget() == tsProvedata && shownProveId != lastProveDataId)
        loadProveData();
    if (pcProve->currentWidget() == tsTilmeldinger && shownProveId != lastTilmeldingerId)
        loadTilmeldinger();
    loadTilforordnet();
    updateActions();
}

void TfrmProeveOversigt::tabChanged(int Index)
{
    // The tab is being moved by the program, which has already made the checks that belong to
    // leaving it.
    if (tabSwitching)
        return;
    // The censor's e-mail is checked when "Prøvedata" is left and, since the field is there,
    // when "Censor/lærer" is left; leaving "Prøvedata" then asks about pending changes.
    const bool leaving = lastTab != Index && (lastTab == 0 || pcProve->widget(lastTab) == tsCensor);
    if (leaving) {
        // The e-mail is tested first. When it is refused, the question about unsaved changes is
        // not asked.
        if (!checkEmailBeforeLeaving() || (lastTab == 0 && !CheckPendingChanges())) {
            // Going back sends the same signal again, and the flag stops it from being treated as
            // another departure.
            tabSwitching = true;
            pcProve->setCurrentIndex(lastTab);
            tabSwitching = false;
            return;
        }
    }
    lastTab = Index;
    shell::showErrorsOf([this] {
        // Does not wait for the timer: if the tab still holds another exam, it is loaded now.
        if (pcProve->currentWidget() == tsProvedata && shownProveId != lastProveDataId)
            loadProveData();
        if (pcProve->currentWidget() == tsTilmeldinger && shownProveId != lastTilmeldingerId)
            loadTilmeldinger();
    });
    updateActions();
}

// Tests the e-mail as it stands in the field and returns true when the tab may be left. A refused
// address is reported and the cursor is put in the field.
bool TfrmProeveOversigt::checkEmailBeforeLeaving()
{
    TValidator validator;
    // The validator is also given the address already stored for the person. A person who is just
    // being added has none, so it gets an empty text.
    const QString stored =
        dsTilforordnet.active() && !dsTilforordnet.isEmpty() &&
                dsTilforordnet.state() != db::DataSet::State::Insert
            ? dsTilforordnet
                  .value(dsTilforordnet.recNo(), dsTilforordnet.fieldIndex(QStringLiteral("EMAIL")))
                  .toString()
            : QString();
    validator.SetOriginalEmail(stored);
    QString fejl;
    // CheckEmail answers true when it has found an error, and then fejl holds the message.
    if (validator.CheckEmail(edTEmail->text(), fejl)) {
        Dialogs().error(fejl);
        edTEmail->setFocus();
        return false;
    }
    return true;
}

// Edit is an existing exam with changes and Insert is a new one. In both states there is input
// that is lost if the data set is closed.
bool TfrmProeveOversigt::proveDataPending() const
{
    return dsProveData.state() == db::DataSet::State::Edit ||
           dsProveData.state() == db::DataSet::State::Insert;
}

bool TfrmProeveOversigt::tilforordnetPending() const
{
    return dsTilforordnet.state() == db::DataSet::State::Edit ||
           dsTilforordnet.state() == db::DataSet::State::Insert;
}

// Asks once, whichever of the two records has changes. The answer is true when nothing is pending
// any more: at once if there were no changes, after a no, or after a save that went through.
// Callers that get false must stay where they are.
bool TfrmProeveOversigt::CheckPendingChanges()
{
    if (proveDataPending() || tilforordnetPending()) {
        if (Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"),
                               QStringLiteral("Bekræft"))) {
            if (proveDataPending())
                actSaveChangesExecute();
            if (tilforordnetPending())
                actSaveChangesTilforordnetExecute();
        } else {
            actDiscardChangesExecute();
            actDiscardChangesTilforordnetExecute();
        }
        // A refused save keeps the record pending and the user where he is.
        return !proveDataPending() && !tilforordnetPending();
    }
    return true;
}

// Reads the whole exam list again, moves to the given exam and loads the tabs at once, without the
// timer. An id of 0 or less leaves the choice of row to the grid. The flag is on meanwhile, so the
// row changes during reopening set off no questions; unsaved edits must have been dealt with
// before the call.
void TfrmProeveOversigt::openProveList(int LocateId)
{
    loading = true;
    dsProver.reopen();
    if (LocateId > 0)
        cxgProver->locateId(LocateId);
    loading = false;
    // Taken from the grid and not from LocateId, because the exam asked for may no longer be in
    // the list.
    shownProveId = CurrentProveId();
    // Resetting the two markers makes LoadTabs read the visible tab again even when the exam is
    // the same as before.
    lastProveDataId = -1;
    lastTilmeldingerId = -1;
    LoadTabs();
}

// Reads only the current exam again, which is enough after changes that touch its pupil count or
// ticks. The data set is placed on the grid's row first, since it is the data set's current record
// that is refreshed. updateActions follows because the pupil count decides whether grades can be
// opened.
void TfrmProeveOversigt::refreshProveRow()
{
    const int row = cxgProver->currentSourceRow();
    if (row < 0)
        return;
    loading = true;
    dsProver.setRecNo(row);
    dsProver.setParam(QStringLiteral("ID"), CurrentProveId());
    dsProver.refreshRecord();
    loading = false;
    updateActions();
}

// Reads the shown exam into the data tab, replacing whatever the data set held. The marker is set
// so that returning to the tab does not read it again.
void TfrmProeveOversigt::loadProveData()
{
    loading = true;
    dsProveData.close();
    dsProveData.setParam(QStringLiteral("PROVEID"), shownProveId);
    dsProveData.open();
    loading = false;
    lastProveDataId = shownProveId;
    // Called after the flag is off, because showProveData switches it on and off itself.
    showProveData();
    const bool hasRow = !dsProveData.isEmpty();
    btnUdskrifter->setEnabled(true);
    btnProevekarakterer->setEnabled(hasRow);
    // Under the newer rules the separate button for text syllabuses is hidden.
    const bool gammelt = !NytRegime(CountrySettings().IsGreenland(), Bruger().Skoleaar);
    btnTekstopgivelser->setVisible(gammelt);
    btnTekstopgivelser->setEnabled(hasRow);
    // Has the last word on the button for exam grades, which it enables only when pupils are
    // registered.
    updateActions();
}

// Fills the three read-only fields from the year's exam orders in memory, without a query. A null
// id, or an order that is not in this year's list, empties them.
void TfrmProeveOversigt::showPB(const QVariant &PbId)
{
    int row = -1;
    // A null id ends the loop before the first comparison; without that it would be compared as 0.
    for (int r = 0; r < qryPB.recordCount() && !PbId.isNull(); ++r)
        if (qryPB.value(r, qryPB.fieldIndex(QStringLiteral("ID"))).toInt() == PbId.toInt())
            row = r;
    if (row < 0) {
        edKlassetrin->clear();
        edFag->clear();
        edProve->clear();
        return;
    }
    const auto v = [&](const char *f) {
        return qryPB.value(row, qryPB.fieldIndex(QLatin1String(f)));
    };
    edKlassetrin->setText(v("KLASSETRIN").toString());
    edFag->setText(v("LANG_BETEGNELSE").toString() + u' ' + v("BETEGNELSE").toString());
    edProve->setText(ProveArtLabel(CountrySettings().IsGreenland(), v("PROVEART").toInt(),
                                   v("KLASSETRIN").toInt()));
}

// Fills the editors from the exam record. With no record each field reads as null, so everything
// is emptied. The dates and the term box send change signals when they are set, and the loading
// flag keeps these from being written back.
void TfrmProeveOversigt::showProveData()
{
    loading = true;
    const bool has = dsProveData.active() && !dsProveData.isEmpty();
    const auto f = [&](const char *Name) {
        return has ? dsProveData.fieldByName(QLatin1String(Name)) : db::Value();
    };
    showPB(has ? f("PROVEBEKENDTGORELSEID").variant() : QVariant());
    edBetegnelse->setText(f("BETEGNELSE").asString());
    // A null date is passed on as an invalid QDate, which clears the editor instead of showing
    // some default date.
    deDato1->setValue(f("DATO").isNull() ? QDate() : f("DATO").asDate());
    deDato2->setValue(f("DATO2").isNull() ? QDate() : f("DATO2").asDate());
    edStart1->setText(timeText(f("START_KL")));
    edSlut1->setText(timeText(f("SLUT_KL")));
    edStart2->setText(timeText(f("START_KL2")));
    edSlut2->setText(timeText(f("SLUT_KL2")));
    cbProvetermin->setCurrentText(f("PROVETERMIN").asString());
    edProvelokale->setText(f("PROVELOKALER").asString());
    edForberedelseslokale->setText(f("FORBEREDELSESLOKALER").asString());
    loading = false;
}

// All editors of the data tab store through here. The first change puts the record into edit
// state, which in turn enables the save and undo buttons. While a record is being shown, or when
// there is none, the value is ignored.
void TfrmProeveOversigt::setProveField(const QString &Field, const QVariant &Value)
{
    if (loading || !dsProveData.active())
        return;
    // A new exam counts as a record even though it is not saved yet, so it is let through by its
    // state.
    if (dsProveData.isEmpty() && !proveDataPending())
        return;
    if (!proveDataPending())
        dsProveData.edit();
    dsProveData.setFieldValue(Field, Value);
    updateActions();
}

// Starts a new exam: it is added to the data set, and the user must choose its exam order at once.
// Nothing reaches the database before the save, apart from the id drawn from the generator.
void TfrmProeveOversigt::actNewExecute()
{
    if (!CheckPendingChanges())
        return;
    // The pending changes were settled above, so the move to the data tab skips the checks in
    // tabChanged.
    tabSwitching = true;
    pcProve->setCurrentWidget(tsProvedata);
    lastTab = 0;
    tabSwitching = false;
    if (!dsProveData.active()) {
        // No exam has this id, so the data set opens empty, which is all that append needs.
        dsProveData.setParam(QStringLiteral("PROVEID"), -1);
        dsProveData.open();
    }
    dsProveData.append();
    // The id is drawn now so that the save can find the exam again afterwards. If the user gives
    // up, the number is simply not used.
    dsProveData.setFieldValue(QStringLiteral("ID"),
                              DM().GetNextGeneratorValue(QStringLiteral("TPROVE_ID_GEN")));
    dsProveData.setFieldValue(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    dsProveData.setFieldValue(QStringLiteral("TEKSTOPG_GODKENDT"), 0);
    nyProve = true;
    showProveData();
    const int pb = SelectProveBekendtgorelse(-1, this);
    // Covers both a cancelled choice (-1) and an empty list (0). The new exam is dropped, and the
    // one current in the grid is loaded again.
    if (pb <= 0) {
        dsProveData.cancel();
        nyProve = false;
        lastProveDataId = -1;
        loadProveData();
        return;
    }
    dsProveData.setFieldValue(QStringLiteral("PROVEBEKENDTGORELSEID"), pb);
    showPB(pb);
    // The class name is required by the save, so the user is taken straight to it.
    edBetegnelse->setFocus();
    updateActions();
}

// A missing order converts to 0, and the list then opens on its first row. The choice is stored
// through setProveField, so it becomes an ordinary unsaved edit; an answer of 0 or less leaves the
// exam as it was.
void TfrmProeveOversigt::actVaelgProvetypeExecute()
{
    const QVariant current =
        dsProveData.active() && (proveDataPending() || !dsProveData.isEmpty())
            ? dsProveData.fieldByName(QStringLiteral("PROVEBEKENDTGORELSEID")).variant()
            : QVariant();
    const int pb = SelectProveBekendtgorelse(current.toInt(), this);
    if (pb <= 0)
        return;
    setProveField(QStringLiteral("PROVEBEKENDTGORELSEID"), pb);
    showPB(pb);
}

// Checks the two required fields, saves the exam and reads the list again. When a check fails the
// record stays in edit state, and CheckPendingChanges relies on this to hold the user back.
void TfrmProeveOversigt::actSaveChangesExecute()
{
    Resultat = true;
    oversigtResultat = true;
    if (!proveDataPending())
        return;
    if (dsProveData.fieldByName(QStringLiteral("PROVEBEKENDTGORELSEID")).isNull()) {
        Dialogs().error(
            QStringLiteral("Du skal vælge en bekendtgørelse!\rNB! Ændringerne blev ikke gemt"));
        btnVaelgProvetype->setFocus();
        return;
    }
    // A name of spaces only is refused like an empty one.
    if (dsProveData.fieldByName(QStringLiteral("BETEGNELSE")).asString().trimmed().isEmpty()) {
        Dialogs().error(
            QStringLiteral("Du skal angive en klassebetegnelse!\rNB! Ændringerne blev ikke gemt"));
        edBetegnelse->setFocus();
        return;
    }
    // Taken before posting, because the data sets are read again afterwards and the id is needed
    // to return to this exam.
    const int id = dsProveData.fieldByName(QStringLiteral("ID")).asInteger();
    {
        // The commit must be done before the list is read again, since reading uses a different
        // transaction. The inner block ends the guard before that.
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        dsProveData.post();
        guard.commit();
    }
    nyProve = false;
    openProveList(id);
    // openProveList reads the exam data only when that tab is visible. A save started from another
    // tab needs this extra load to show the stored values.
    lastProveDataId = -1;
    loadProveData();
}

// Undoes the unsaved changes of both the exam and the attached person, since Escape leads here as
// well. The fields are then filled again from the records as they were.
void TfrmProeveOversigt::actDiscardChangesExecute()
{
    if (tilforordnetPending())
        dsTilforordnet.cancel();
    if (proveDataPending())
        dsProveData.cancel();
    nyProve = false;
    if (dsProveData.active())
        showProveData();
    showTilforordnet();
    updateActions();
}

// Deletes the selected exams with all that hangs on them, after one question giving their number.
void TfrmProeveOversigt::actDeleteExecute()
{
    const QStringList ids = selectedProveIds();
    if (ids.isEmpty())
        return;
    if (!Dialogs().askYesNo(SletProverSpoergsmaal(int(ids.size())), QStringLiteral("Bekræft")))
        return;
    try {
        // One transaction covers all the selected exams, so either all of them go or none.
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        // The rows that refer to an exam are removed before the exam itself. Each statement runs
        // for all ids before the next begins, so the order holds across the whole selection.
        for (const char *sql : {"DELETE FROM TPROVETILMELDING WHERE PROVEID = :PROVEID",
                                "DELETE FROM TPROVE_TILFORORDNET WHERE PROVE_ID = :PROVEID",
                                "DELETE FROM TPROVEOPGIVELSER WHERE PROVEID = :PROVEID",
                                "DELETE FROM TPROVE WHERE ID = :PROVEID"}) {
            for (const QString &id : ids) {
                db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite, QLatin1String(sql));
                q.setParam(QStringLiteral("PROVEID"), id.toInt());
                q.execQuery();
            }
        }
        guard.commit();
    } catch (...) {
        // The list is read again to show what the database really holds, and the error is then
        // passed on to be shown to the user.
        openProveList(-1);
        throw;
    }
    openProveList(-1);
}

// Reads the persons attached to the shown exam and can return to one of them. Closing the data set
// drops an unsaved edit, so that must be settled first.
void TfrmProeveOversigt::loadTilforordnet(int LocateId)
{
    loading = true;
    dsTilforordnet.close();
    dsTilforordnet.setParam(QStringLiteral("PROVE_ID"), shownProveId);
    dsTilforordnet.open();
    if (LocateId > 0)
        cxgTilforordnet->locateId(LocateId);
    loading = false;
    // Has to follow the reset of the flag, because showTilforordnet returns at once while loading
    // is on. The row signals during opening were ignored for the same reason.
    showTilforordnet();
}

// Fills the person fields from the current row, or empties them when there is none. It turns the
// loading flag on while it works, so the fields do not write back what they are given.
void TfrmProeveOversigt::showTilforordnet()
{
    if (loading)
        return;
    loading = true;
    const bool has = dsTilforordnet.active() && !dsTilforordnet.isEmpty();
    const auto f = [&](const char *Name) {
        return has ? dsTilforordnet.fieldByName(QLatin1String(Name)) : db::Value();
    };
    const QVariant type = f("TILFORORDNET_TYPE_ID").variant();
    cbType->setCurrentIndex(type.isNull() ? -1 : cbType->findData(type.toInt()));
    // Type 1 is a censor, who is chosen by school, and type 2 a teacher, who is chosen by name.
    // For other types, or without a person, neither box is shown.
    cbSkole->setVisible(has && type.toInt() == 1);
    cbLaerer->setVisible(has && type.toInt() == 2);
    cbSkole->setCurrentIndex(f("SKOLEID").isNull() ? -1
                                                   : cbSkole->findData(f("SKOLEID").asInteger()));
    cbLaerer->setCurrentIndex(f("LARERID").isNull() ? -1
                                                    : cbLaerer->findData(f("LARERID").asInteger()));
    edTFornavn->setText(f("FORNAVN").asString());
    edTEfternavn->setText(f("EFTERNAVN").asString());
    edTAdresse->setText(f("ADRESSE1").asString());
    edTPostnr->setText(f("POSTNR").isNull() ? QString() : QString::number(f("POSTNR").asInteger()));
    // BYNAVN belongs to the postcode that was read from the database. During an edit it may no
    // longer fit, so the town worked out from the new postcode is left standing.
    if (dsTilforordnet.state() == db::DataSet::State::Browse || !has)
        edTBy->setText(f("BYNAVN").asString());
    edTTelefon->setText(f("TLF").asString());
    edTMobil->setText(f("MOBIL").asString());
    edTEmail->setText(f("EMAIL").asString());
    loading = false;
    updateActions();
}

// The counterpart of setProveField for the attached person: the first change begins an edit, and
// values set while a person is being shown are ignored.
void TfrmProeveOversigt::setTilforordnetField(const QString &Field, const QVariant &Value)
{
    if (loading || !dsTilforordnet.active() || (dsTilforordnet.isEmpty() && !tilforordnetPending()))
        return;
    if (!tilforordnetPending())
        dsTilforordnet.edit();
    dsTilforordnet.setFieldValue(Field, Value);
    updateActions();
}

// Stores the new type and clears the reference that no longer fits: a censor loses the teacher id,
// a teacher loses the school id. The boxes are switched here as well, so the right one is
// available at once.
void TfrmProeveOversigt::typeChanged()
{
    const QVariant type = cbType->currentData();
    if (!type.isValid())
        return;
    setTilforordnetField(QStringLiteral("TILFORORDNET_TYPE_ID"), type);
    if (type.toInt() == 1)
        setTilforordnetField(QStringLiteral("LARERID"), nullInt());
    if (type.toInt() == 2)
        setTilforordnetField(QStringLiteral("SKOLEID"), nullInt());
    const int t = type.toInt();
    cbSkole->setVisible(t == 1);
    cbLaerer->setVisible(t == 2);
}

// Begins a new person on the shown exam, as a censor (type 1) until another type is chosen. It
// becomes a row in the database only when it is saved.
void TfrmProeveOversigt::actTilfojTilforordnetExecute()
{
    if (shownProveId <= 0 || !dsTilforordnet.active())
        return;
    dsTilforordnet.append();
    // As for a new exam, the id is drawn beforehand so that the person can be found again after
    // the save.
    dsTilforordnet.setFieldValue(QStringLiteral("ID"), DM().GetNextGeneratorValue(QStringLiteral(
                                                           "GEN_TPROVE_TILFORORDNET_ID")));
    dsTilforordnet.setFieldValue(QStringLiteral("PROVE_ID"), shownProveId);
    dsTilforordnet.setFieldValue(QStringLiteral("SORTERING"), 0);
    dsTilforordnet.setFieldValue(QStringLiteral("TILFORORDNET_TYPE_ID"), 1);
    showTilforordnet();
}

// Removes the selected persons at once, without waiting for the save button. It is refused while
// anything is unsaved, because the reload at the end would throw that away.
void TfrmProeveOversigt::actFjernTilforordnetExecute()
{
    const QStringList ids = cxgTilforordnet->selectedIds();
    if (ids.isEmpty() || tilforordnetPending() || proveDataPending())
        return;
    if (!Dialogs().askYesNo(FjernTilforordnetSpoergsmaal(int(ids.size())),
                            QStringLiteral("Bekræft")))
        return;
    // All the deletions share one transaction and are committed together after the loop.
    DM().pFIBTransactionWrite.startIfNeeded();
    for (const QString &id : ids) {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral("DELETE FROM TPROVE_TILFORORDNET WHERE (ID = :ID)"));
        q.setParam(QStringLiteral("ID"), id.toInt());
        q.execQuery();
    }
    if (DM().pFIBTransactionWrite.active())
        DM().pFIBTransactionWrite.commit();
    openProveList(shownProveId);
}

// Saves the person and updates the exam list as well, since its teacher name and censor tick are
// derived from these rows.
void TfrmProeveOversigt::actSaveChangesTilforordnetExecute()
{
    if (!tilforordnetPending())
        return;
    const int id = dsTilforordnet.fieldByName(QStringLiteral("ID")).asInteger();
    {
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        dsTilforordnet.post();
        guard.commit();
    }
    // The flag lets the list be reopened and returned to the same exam without the row change
    // logic running. The exam data tab is left untouched.
    loading = true;
    dsProver.reopen();
    cxgProver->locateId(shownProveId);
    loading = false;
    loadTilforordnet(id);
}

// The list is read again even when nothing was pending, so the fields show what is stored.
void TfrmProeveOversigt::actDiscardChangesTilforordnetExecute()
{
    if (tilforordnetPending())
        dsTilforordnet.cancel();
    if (dsTilforordnet.active())
        loadTilforordnet();
}

// Reads the registrations of the shown exam as they look at the work date. The marker tells the
// other methods which exam the list belongs to.
void TfrmProeveOversigt::loadTilmeldinger()
{
    loading = true;
    dsTilmeldinger.close();
    dsTilmeldinger.setParam(QStringLiteral("PROEVE_ID"), shownProveId);
    dsTilmeldinger.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsTilmeldinger.open();
    loading = false;
    lastTilmeldingerId = shownProveId;
    // The list shows CPR numbers, so each load is logged together with the name of the exam. That
    // name is taken from the grid's current row.
    LogGridParagraf19(
        *cxgTilmeldinger, QStringLiteral("CPRNR"), LogRepository,
        CreateParagraf19LogEx(
            QStringLiteral("Visning af prøvetilmeldinger"),
            QStringLiteral("Visning af tilmeldinger på prøven %1").arg(currentFag())));
}

// Completes an edit made directly in the grid: the posted row is committed, the list is read again
// and the same pupil is found by id, since the row may have moved. This reload does not go through
// loadTilmeldinger and so adds no log entry.
void TfrmProeveOversigt::tilmeldingEdited()
{
    if (DM().pFIBTransactionWrite.active())
        DM().pFIBTransactionWrite.commit();
    const int row = cxgTilmeldinger->currentSourceRow();
    const QVariant elev =
        row < 0 ? QVariant() : cxgTilmeldinger->value(row, QStringLiteral("ELEVID"));
    loading = true;
    dsTilmeldinger.reopen();
    if (elev.isValid())
        cxgTilmeldinger->locateId(elev);
    loading = false;
}

// Lets the user pick pupils and registers them on the shown exam.
void TfrmProeveOversigt::actTilmeldeleverExecute()
{
    if (shownProveId <= 0)
        return;
    // The tab may not have been opened for this exam yet. Without this the picker would be told
    // about the pupils of another exam.
    if (!dsTilmeldinger.active() || lastTilmeldingerId != shownProveId)
        loadTilmeldinger();
    QString tilmeldte;
    GetGridFieldValues(*cxgTilmeldinger, QStringLiteral("ELEVID"), false, tilmeldte,
                       QStringLiteral(","));
    const std::optional<QStringList> valgt = SelectEleverTilProve(this, tilmeldte, shownProveId);
    // No value means the dialog was cancelled, and nothing is read again.
    if (!valgt)
        return;
    // Each pupil is committed separately, so those registered before an error remain registered.
    for (const QString &elev : *valgt) {
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        db::Query q(
            DM().pFIBDatabase, DM().pFIBTransactionWrite,
            QStringLiteral(
                "INSERT INTO TPROVETILMELDING (ELEVID, PROVEID) VALUES (:AELEVID, :APROVEID)"));
        q.setParam(QStringLiteral("AELEVID"), elev.toInt());
        q.setParam(QStringLiteral("APROVEID"), shownProveId);
        q.execQuery();
        guard.commit();
    }
    loadTilmeldinger();
    // The overview's pupil count has changed, and with it perhaps the right to open the grades.
    refreshProveRow();
}

// Registers one person found by CPR number, which also covers someone who is in no class. Without
// a choice the id stays -1 and nothing happens.
void TfrmProeveOversigt::actTilmeldFraCprExecute()
{
    if (shownProveId <= 0)
        return;
    int person = -1;
    SelectPersonByCpr(this, person, true);
    if (person <= 0)
        return;
    if (!dsTilmeldinger.active() || lastTilmeldingerId != shownProveId)
        loadTilmeldinger();
    // A person who is already registered is left alone, so no second row is created. The test
    // needs the right exam's list, which the lines above make sure of.
    if (cxgTilmeldinger->gridModel()->sourceModel() &&
        dsTilmeldinger.locate(QStringLiteral("ELEVID"), person))
        return;
    {
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        db::Query q(
            DM().pFIBDatabase, DM().pFIBTransactionWrite,
            QStringLiteral("INSERT INTO TPROVETILMELDING (ELEVID, PROVEID, TID1, TID2) VALUES "
                           "(:ELEVID, :PROVEID, NULL, NULL)"));
        q.setParam(QStringLiteral("ELEVID"), person);
        q.setParam(QStringLiteral("PROVEID"), shownProveId);
        q.execQuery();
        guard.commit();
    }
    loadTilmeldinger();
    refreshProveRow();
}

// Unregisters the selected pupils after a question giving their number. The deletions are
// committed together, and the caller of the window is told through the two result flags.
void TfrmProeveOversigt::actAfmeldeleverExecute()
{
    const QStringList elever = cxgTilmeldinger->selectedIds();
    if (elever.isEmpty())
        return;
    if (!Dialogs().askYesNo(AfmeldEleverSpoergsmaal(int(elever.size())), QStringLiteral("Bekræft")))
        return;
    DM().pFIBTransactionWrite.startIfNeeded();
    for (const QString &elev : elever) {
        db::Query q(
            DM().pFIBDatabase, DM().pFIBTransactionWrite,
            QStringLiteral(
                "DELETE FROM TPROVETILMELDING WHERE PROVEID = :PROVEID AND ELEVID = :ELEVID"));
        q.setParam(QStringLiteral("PROVEID"), shownProveId);
        q.setParam(QStringLiteral("ELEVID"), elev.toInt());
        q.execQuery();
    }
    if (DM().pFIBTransactionWrite.active())
        DM().pFIBTransactionWrite.commit();
    loadTilmeldinger();
    refreshProveRow();
    Resultat = true;
    oversigtResultat = true;
}

// Sets (1) or clears (0) the group exam mark for the selected pupils in one transaction. The exam
// row needs no refresh, because the overview has no column for this mark.
void TfrmProeveOversigt::SetGruppeprove(int Value)
{
    const QStringList elever = cxgTilmeldinger->selectedIds();
    if (elever.isEmpty())
        return;
    db::TransactionGuard guard(DM().pFIBTransactionWrite);
    for (const QString &elev : elever) {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral("UPDATE TPROVETILMELDING SET GRUPPEPROVE = :GRUPPEPROVE WHERE "
                                   "PROVEID = :PROVEID AND ELEVID = :ELEVID"));
        q.setParam(QStringLiteral("GRUPPEPROVE"), Value);
        q.setParam(QStringLiteral("PROVEID"), shownProveId);
        q.setParam(QStringLiteral("ELEVID"), elev.toInt());
        q.execQuery();
    }
    guard.commit();
    loadTilmeldinger();
}

// The kind of item on the clipboard decides the action: pupils are registered on the shown exam,
// exams are copied. Other kinds are ignored.
void TfrmProeveOversigt::PasteFromClipboard()
{
    const int type = TDMCommon::GetClipboardItemType();
    if (type == citElev)
        TilmeldFraClipboard();
    else if (type == citProve)
        CopyProver();
}

// Registers the pupils on the clipboard after a question. It is called for pastes in both grids
// and for drops, so it tests the item type itself.
void TfrmProeveOversigt::TilmeldFraClipboard()
{
    if (TDMCommon::GetClipboardItemType() != citElev || shownProveId <= 0)
        return;
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    if (!ids || ids->isEmpty())
        return;
    // Any answer other than 6 ends here without changes.
    if (ClipboardDialogYesNo(TilmeldEleverSpoergsmaal(int(ids->size()), currentFag()),
                             QStringLiteral("Bekræft")) != 6)
        return;
    int tilmeldt = 0;
    for (const QString &elev : *ids) {
        db::Query find(
            DM().pFIBDatabase, DM().pFIBTransactionRead,
            QStringLiteral("SELECT ELEVID FROM TPROVETILMELDING WHERE PROVEID = :PROVEID "
                           "AND ELEVID = :ELEVID"));
        find.setParam(QStringLiteral("PROVEID"), shownProveId);
        find.setParam(QStringLiteral("ELEVID"), elev.toInt());
        find.execQuery();
        // Pupils already registered are skipped. Of three pupils on the clipboard with one already
        // there, two are added and tilmeldt ends at 2.
        if (!find.eof())
            continue;
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral(
                        "INSERT INTO TPROVETILMELDING(PROVEID,ELEVID) VALUES (:PROVEID, :ELEVID)"));
        q.setParam(QStringLiteral("PROVEID"), shownProveId);
        q.setParam(QStringLiteral("ELEVID"), elev.toInt());
        q.execQuery();
        guard.commit();
        ++tilmeldt;
    }
    // When every pupil was registered already, the list is still right and is not read again.
    if (tilmeldt > 0) {
        loadTilmeldinger();
        refreshProveRow();
    }
}

void TfrmProeveOversigt::CopyTilmeldingerToClipboard()
{
    CopyGridIdsToClipboard(cxgTilmeldinger, citElev, QStringLiteral("ELEVID"));
}

// Makes a copy of each exam on the clipboard, with its registrations but without its censors,
// teachers and text syllabuses. The copy gets a new id and a name derived from the original's.
void TfrmProeveOversigt::CopyProver()
{
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    const int n = ids ? int(ids->size()) : 0;
    if (n == 0)
        return;
    if (ClipboardDialogYesNo(KopierProverSpoergsmaal(n), QStringLiteral("Bekræft")) != 6)
        return;
    TDM &dm = DM();
    for (const QString &kilde : *ids) {
        db::Query src(dm.pFIBDatabase, dm.pFIBTransactionRead,
                      QStringLiteral("SELECT BETEGNELSE FROM TPROVE WHERE ID = :ID"));
        src.setParam(QStringLiteral("ID"), kilde.toInt());
        src.execQuery();
        // An exam that has been deleted since it was put on the clipboard is passed over, and the
        // rest are still copied.
        if (src.eof())
            continue;
        const QString betegnelse =
            KopiBetegnelse(src.fieldByName(QStringLiteral("BETEGNELSE")).asString());
        src.close();
        int nyId = 0;
        {
            // The new id is fetched first because both inserts need it: as the id of the copy and
            // as the exam its registrations point to.
            db::Query gen(
                dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT gen_id(TPROVE_ID_GEN, 1) AS id FROM rdb$database"));
            gen.execQuery();
            nyId = gen.fieldByName(QStringLiteral("ID")).asInteger();
        }
        {
            db::TransactionGuard guard(dm.pFIBTransactionWrite);
            // The row is copied inside the database, with only the id and the name replaced. A
            // column that is to follow the copy must be named in both lists, in the same position.
            db::Query q(
                dm.pFIBDatabase, dm.pFIBTransactionWrite,
                QStringLiteral(
                    "INSERT INTO TPROVE (ID, BETEGNELSE, SKOLEARID, PROVEBEKENDTGORELSEID, "
                    "DATO, START_KL, SLUT_KL, DOKUMENT_STI, LARERID, PROVETERMIN, "
                    "PROVELOKALER, FORBEREDELSESLOKALER, DATO2, START_KL2, SLUT_KL2, "
                    "TEKSTOPG_INDBERETNINGSTYPE, TEKSTOPG_INDBERETNINGSTIDSPUNKT, "
                    "TEKSTOPG_GODKENDT) SELECT :NYID, :BETEGNELSE, SKOLEARID, "
                    "PROVEBEKENDTGORELSEID, DATO, START_KL, SLUT_KL, DOKUMENT_STI, LARERID, "
                    "PROVETERMIN, PROVELOKALER, FORBEREDELSESLOKALER, DATO2, START_KL2, "
                    "SLUT_KL2, TEKSTOPG_INDBERETNINGSTYPE, TEKSTOPG_INDBERETNINGSTIDSPUNKT, "
                    "TEKSTOPG_GODKENDT FROM TPROVE WHERE ID = :ID"));
            q.setParam(QStringLiteral("NYID"), nyId);
            q.setParam(QStringLiteral("BETEGNELSE"), betegnelse);
            q.setParam(QStringLiteral("ID"), kilde.toInt());
            q.execQuery();
            guard.commit();
        }
        {
            // The registrations come second, because the exam they refer to has to exist by then.
            db::TransactionGuard guard(dm.pFIBTransactionWrite);
            db::Query q(
                dm.pFIBDatabase, dm.pFIBTransactionWrite,
                QStringLiteral("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID, TID1, TID2) "
                               "SELECT :NYID, ELEVID, TID1, TID2 FROM TPROVETILMELDING WHERE "
                               "PROVEID = :ID"));
            q.setParam(QStringLiteral("NYID"), nyId);
            q.setParam(QStringLiteral("ID"), kilde.toInt());
            q.execQuery();
            guard.commit();
        }
    }
    // The list is read again to show the copies, while the exam the user was on stays current.
    openProveList(shownProveId);
}

// Opens the text syllabus window if the exam's order allows one. The order id is read from the
// exam record, so that has to be loaded. The ticks for syllabuses are refreshed afterwards.
void TfrmProeveOversigt::actTekstOpgivelserExecute()
{
    if (shownProveId <= 0 || !dsProveData.active() || dsProveData.isEmpty())
        return;
    const QVariant pb = dsProveData.fieldByName(QStringLiteral("PROVEBEKENDTGORELSEID")).variant();
    QVariant type;
    for (int r = 0; r < qryPB.recordCount(); ++r)
        if (qryPB.value(r, qryPB.fieldIndex(QStringLiteral("ID"))).toInt() == pb.toInt())
            type = qryPB.value(r, qryPB.fieldIndex(QStringLiteral("TEKSTOPGIVELSE_TYPE")));
    // No value covers two cases: the order has no syllabus type, or the order is not in this
    // year's list.
    if (type.isNull() || !type.isValid()) {
        Dialogs().information(
            QStringLiteral("Det er ikke muligt at lave tekstopgivelse for den valgte prøve"),
            QStringLiteral("Tekstopgivelse"));
        return;
    }
    ShowTekstopgivelser(this, shownProveId, &DM().pFIBDatabase);
    refreshProveRow();
}

// Opens grade entry for the shown exam; Greenland has its own window for it. The exam row is
// refreshed afterwards.
void TfrmProeveOversigt::actExamResultsExecute()
{
    if (shownProveId <= 0)
        return;
    if (CountrySettings().IsGreenland()) {
        ShowGLProvevisKarakterindb(shownProveId, this);
        refreshProveRow();
        return;
    }
    // The other exams go along in the order the grid shows them, so the grade window gets the same
    // sequence as the user sees.
    QStringList ids;
    for (int row : cxgProver->sourceRowsInViewOrder())
        ids << cxgProver->value(row, QStringLiteral("ID")).toString();
    const int id = shownProveId;
    WithKarakter([&](TKarakter &k) { k.ShowKaraktererForProve(this, id, ids); });
    refreshProveRow();
}

// Shows the grades of the current pupil and hands over the ids of the listed pupils as well.
void TfrmProeveOversigt::VisElevKarakterer()
{
    const int row = cxgTilmeldinger->currentSourceRow();
    if (row < 0)
        return;
    const int elevId = cxgTilmeldinger->value(row, QStringLiteral("ELEVID")).toInt();
    QString ids;
    GetGridFieldValues(*cxgTilmeldinger, QStringLiteral("ELEVID"), false, ids, QStringLiteral(","));
    if (CountrySettings().IsGreenland())
        ShowGLElevkaraktereForListe(ids, elevId, this);
    else
        WithKarakter([&](TKarakter &k) {
            // Skipping empty parts makes an empty text give an empty list and not a list with one
            // blank id.
            k.ShowKaraktererForPerson(this, elevId, ids.split(u',', Qt::SkipEmptyParts));
        });
}

void TfrmProeveOversigt::PrintGLProevekarakterlister()
{
    if (!requireSelection())
        return;
    PrintGLKarakterIndberetning(this, selectedProveIds());
}

// Works on all the exams the grid shows, not only the selected ones. When the dialog reports
// changes, the list and the exam data are read again.
void TfrmProeveOversigt::MasseAendring()
{
    QList<int> ids;
    for (const int row : cxgProver->sourceRowsInViewOrder())
        ids << cxgProver->value(row, QStringLiteral("ID")).toInt();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Der ikke valgt nogle prøver"));
        return;
    }
    if (ShowProveMasseAendring(this, ids, Terminer)) {
        openProveList(shownProveId);
        if (pcProve->currentWidget() == tsProvedata)
            loadProveData();
    }
    // The attached persons are read again whatever the dialog answered, as long as their tab is
    // visible.
    if (pcProve->currentWidget() == tsCensor)
        loadTilforordnet();
}

// The overview (mode 0) can be opened without a selection, while the letters and labels to censors
// (mode 1) need one.
void TfrmProeveOversigt::PrintProeveoversigt(int Mode)
{
    if (Mode == 1 && !requireSelection())
        return;
    ShowUdskrivProveoversigt(Mode == 0 ? this : nullptr, Mode, selectedProveIds());
}

void TfrmProeveOversigt::PrintKarakterlister()
{
    const QStringList ids = selectedProveIds();
    WithKarakter([&](TKarakter &k) { k.Udskrifter().PrintProveliste(ids, 3); });
}

void TfrmProeveOversigt::PrintMoedelister()
{
    const QStringList ids = selectedProveIds();
    WithKarakter([&](TKarakter &k) { k.Udskrifter().PrintMoedeliste(ids); });
}

void TfrmProeveOversigt::PrintDeltagerEtiketter()
{
    if (!requireSelection())
        return;
    TUdskrifterProve::PrintDeltageretiketter(selectedProveIds(), this);
}

// Greenland prints the selected exams to the recipients chosen; elsewhere the user is sent to a
// web page after a question.
void TfrmProeveOversigt::PrintTekstopgivelser()
{
    if (CountrySettings().IsGreenland()) {
        if (!requireSelection())
            return;
        const QStringList modtagere = SelectModtagere(this, QStringLiteral("Tekstopgivelse"));
        // No recipients means the choice was cancelled or left empty, and nothing is printed.
        if (!modtagere.isEmpty())
            TUdskrifterProve::PrintTekstopgivelser(selectedProveIds(), modtagere);
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Udskrift af tekstopgivelser foregår midlertidigt via "
                                           "web. Vil du fortsætte til websiden?"),
                            QStringLiteral("Bekræft")))
        return;
    // The page's address is an installation setting.
    const QString adresse = util::openZopRegistry()
                                ->value(QStringLiteral("TekstopgivelserWebside"))
                                .toString()
                                .trimmed();
    if (adresse.isEmpty()) {
        Dialogs().error(QStringLiteral("Adressen på tekstopgivelsernes webside er ikke sat op."));
        return;
    }
    if (!Shell().openUrl(adresse))
        Dialogs().error(QStringLiteral("Standardbrowseren kunne ikke åbne adressen."));
}

// Prints registration forms for pupils who are registered for an exam but are in no main class.
// They are found for the whole school year, so the selection in the grid plays no part.
void TfrmProeveOversigt::PrintEnkelttilmeldte()
{
    // The status message is bound to this object and lasts until the function returns, whichever
    // way it leaves.
    TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
    bool dansk = false, matematik = false, skolens = false, egen = false;
    if (!AskComputerBrug(dansk, matematik, skolens, egen, this))
        return;
    const QStringList elever = enkelttilmeldteElever();
    if (elever.isEmpty()) {
        Dialogs().warning(QStringLiteral("Der blev ikke fundet nogle enkelt-tilmeldte elever."));
        return;
    }
    PrintProevetilmeldingsblanketter(elever, dansk, matematik, skolens, egen, nullptr);
}

// The one place that decides what can be used. It reads the state of the data sets and of the
// current row afresh each time, so it can be called after any change, in any order.
void TfrmProeveOversigt::updateActions()
{
    const bool pending = proveDataPending();
    actDelete->setEnabled(dsProver.active() && !dsProver.isEmpty());
    actSaveChanges->setEnabled(pending);
    actDiscardChanges->setEnabled(pending);
    btnGem->setEnabled(pending);
    btnFortryd->setEnabled(pending);
    const int row = cxgProver->currentSourceRow();
    // The pupil count comes from the overview row and not from the registrations tab, which may
    // not be loaded.
    const bool elever =
        row >= 0 && cxgProver->value(row, QStringLiteral("ANTAL_ELEVER")).toInt() > 0;
    actExamResults->setEnabled(elever && !CountrySettings().IsGreenland());
    btnProevekarakterer->setEnabled(actExamResults->isEnabled());
    const bool tPending = tilforordnetPending();
    // Only one person can be edited at a time, so adding another waits until the current one is
    // saved or undone.
    actTilfojTilforordnet->setEnabled(!tPending && shownProveId > 0);
    // Removing reads everything again, so it is blocked by unsaved exam data as well as by an
    // unsaved person.
    actFjernTilforordnet->setEnabled(!tPending && !pending && dsTilforordnet.active() &&
                                     !dsTilforordnet.isEmpty());
    actSaveChangesTilforordnet->setEnabled(tPending || pending);
    actDiscardChangesTilforordnet->setEnabled(tPending || pending);
    // The buttons are not tied to their actions and have to be given the same state by hand.
    btnTilfoj->setEnabled(actTilfojTilforordnet->isEnabled());
    btnFjern->setEnabled(actFjernTilforordnet->isEnabled());
    btnGemTilforordnet->setEnabled(actSaveChangesTilforordnet->isEnabled());
    btnFortrydTilforordnet->setEnabled(actDiscardChangesTilforordnet->isEnabled());
}

// Handles the keys of the window as a whole: the hints on Ctrl, Escape for undo, and Ctrl with
// left or right for the tabs.
void TfrmProeveOversigt::keyPressEvent(QKeyEvent *Event)
{
    if (hints && (Event->modifiers() & Qt::ControlModifier) &&
        hints->KeyDown(Event->key(), Event->modifiers()))
        return;
    // Escape undoes unsaved changes and is then used up. Passed on to the base class it would
    // close the dialog, as Qt dialogs do by default.
    if (Event->key() == Qt::Key_Escape) {
        if (actDiscardChanges->isEnabled())
            actDiscardChanges->trigger();
        return;
    }
    if ((Event->modifiers() & Qt::ControlModifier) &&
        (Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right)) {
        const int n = pcProve->count();
        // The tabs go round in a ring. With three tabs, left from index 0 gives (0 + 2) % 3 = 2,
        // and right from index 2 gives (2 + 1) % 3 = 0. Adding n - 1 instead of subtracting 1
        // avoids a negative remainder.
        pcProve->setCurrentIndex(
            (pcProve->currentIndex() + (Event->key() == Qt::Key_Left ? n - 1 : 1)) % n);
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

// Serves both grids and their viewports. It looks for the double-click that shows an id, ends that
// mode when a key is released, and passes releases on to the hints.
bool TfrmProeveOversigt::eventFilter(QObject *Watched, QEvent *Event)
{
    // The exam grid gets its filter before the grid with the pupils has been created, so events
    // can arrive while one of them is still missing.
    if (!cxgProver || !cxgTilmeldinger)
        return TBaseForm::eventFilter(Watched, Event);
    const bool proveGrid = Watched == cxgProver->viewport();
    const bool tilmeldGrid = Watched == cxgTilmeldinger->viewport();
    if ((proveGrid || tilmeldGrid) && Event->type() == QEvent::MouseButtonDblClick) {
        const auto mods = static_cast<QMouseEvent *>(Event)->modifiers();
        // A double-click with Ctrl, Alt and Shift held puts the id of the row in the window title:
        // the exam's id in one grid, the pupil's in the other.
        if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier) &&
            (mods & Qt::ShiftModifier)) {
            grid::GridView *g = proveGrid ? cxgProver : cxgTilmeldinger;
            const QModelIndex index =
                g->indexAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
            if (index.isValid()) {
                // The click gives a row in the sorted view, which has to be translated to the
                // source row before a value can be read.
                const int row = g->gridModel()->mapToSource(index).row();
                const int id =
                    g->value(row, proveGrid ? QStringLiteral("ID") : QStringLiteral("ELEVID"))
                        .toInt();
                setWindowTitle(IdCaption(windowTitle(), tilmeldGrid, id));
                // Keeps the ordinary double-click handlers from opening the grades for the same
                // gesture. It lasts until a key is released in one of the grids.
                idCaptionMode = true;
            }
            return true;
        }
    }
    if ((Watched == cxgProver || Watched == cxgTilmeldinger) && Event->type() == QEvent::KeyRelease)
        idCaptionMode = false;
    if (hints && Event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        hints->KeyUp(key->key(), key->modifiers());
    }
    return TBaseForm::eventFilter(Watched, Event);
}

// A window can be shown more than once, so the hints are created only the first time. done removes
// them again.
void TfrmProeveOversigt::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    if (!hints)
        hints = std::make_unique<TControlHints>(this);
}

// Every way of closing the dialog ends here. Unsaved changes are asked about at this point too,
// since closing is neither a row change nor a tab change. Without a database connection the
// question and the commit are skipped.
void TfrmProeveOversigt::done(int Result)
{
    if (CheckDatabaseConnection(this)) {
        shell::showErrorsOf([this] {
            CheckPendingChanges();
            // Ends a write transaction that is still open, so that none outlives the window.
            if (DM().pFIBTransactionWrite.active())
                DM().pFIBTransactionWrite.commit();
        });
        // The teacher list depends on the school, so it is closed here and read afresh by the next
        // OpenData.
        DM().dsluLaerer.close();
    }
    hints.reset();
    TBaseForm::done(Result);
}

void ShowProeveOversigt(QWidget *Owner, bool IgnoreFilter)
{
    // A request holds for the one opening it was made for.
    const OversigtRequest request = pendingRequest;
    // Emptied before anything can fail, so that an opening which is broken off does not leave its
    // request to the next one.
    pendingRequest = {};
    TfrmProeveOversigt window(Owner);
    ShowWait(&window);
    window.dsProver.setObjectName(QStringLiteral("dsProver"));
    if (!CheckDatabaseConnection(&window)) {
        HideWait();
        return;
    }
    try {
        window.OpenData();
        // The filter comes first so that the exam is then looked up in the list the user will see.
        // IgnoreFilter drops only the filter; an exam asked for is still located.
        if (request.fag && !IgnoreFilter)
            window.FilterOnFag(*request.fag);
        if (request.proveId)
            window.LocateProve(*request.proveId);
    } catch (...) {
        // The wait window has to be closed on this path too before the error goes on to the
        // caller.
        HideWait();
        throw;
    }
    HideWait();
    // Comes after loading, because it changes the finished grid and menus, and before the window
    // is shown, so the user does not see them change.
    window.ApplyCountryLayout();
    shell::runModal(window);
}

// Opens the window filtered on a subject with one exam located. The answer is read after the
// window has closed, from the flag that its methods set.
bool ShowProeveOversigtFiltreret(QWidget *Owner, const QString &Fag, int ProveId)
{
    oversigtResultat = false;
    pendingRequest = {Fag, ProveId};
    ShowProeveOversigt(Owner, false);
    return oversigtResultat;
}

// As above but without a filter, so the exam can be found whatever its subject.
bool ShowProeveOversigtVedProve(QWidget *Owner, int ProveId)
{
    oversigtResultat = false;
    pendingRequest = {std::nullopt, ProveId};
    ShowProeveOversigt(Owner, false);
    return oversigtResultat;
}
