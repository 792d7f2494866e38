// The "&Prøver" tab of the teams window: the exams of the team's subject and name, and the pupils
// enrolled in the focused exam.

#include "classes/team_pupils_rules.h"
#include "classes/team_window.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/proeve_oversigt.h"
#include "exams/pupil_pick_dialog.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Column list shared by the select and the refresh statement, so a refreshed row carries the same
// fields as a listed one. FAG joins the subject's short name and the exam's own name: "DAN" and
// "9.A" give "DAN [9.A]", the text that LoadExams filters on. LAERERNAVN is the first person of
// type 2 by SORTERING, with ID settling ties, and is null when there is none. ANTAL_ELEVER is
// counted in the database, so it changes on screen only when the row is read again.
const QString proveKolonner = QStringLiteral(
    "CAST(F.KORT_BETEGNELSE || ' [' || P.BETEGNELSE || ']' AS VARCHAR(63)) AS FAG, PB.PROVEART, "
    "P.DATO, P.DATO2, PB.KLASSETRIN, (SELECT FIRST 1 T.FORNAVN || ' ' || T.EFTERNAVN FROM "
    "TPROVE_TILFORORDNET T WHERE T.PROVE_ID = P.ID AND T.TILFORORDNET_TYPE_ID = 2 ORDER BY "
    "T.SORTERING, T.ID) AS LAERERNAVN, F.FAGKODE, F.KORT_BETEGNELSE, (SELECT COUNT(*) FROM "
    "TPROVETILMELDING PT WHERE PT.PROVEID = P.ID) AS ANTAL_ELEVER, P.PROVELOKALER, P.ID, "
    "P.TEKSTOPG_INDBERETNINGSTYPE, P.TEKSTOPG_GODKENDT, PB.BETEGNELSE");
// The inner joins drop an exam that lacks its TPROVEBEKENDTGORELSE row or that row's subject; a
// missing exam type does not drop it.
const QString proveFra = QStringLiteral(
    " FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE PB ON P.PROVEBEKENDTGORELSEID = PB.ID LEFT "
    "JOIN TPROVETYPE PTY ON PTY.ID = PB.PROVETYPEID INNER JOIN TFAG F ON F.ID = PB.FAGID");

// The button's caption names what the next click will do, so it must change together with the
// panel's visibility.
const QString visTekst = QStringLiteral("Vis prøvetilmeldinger");
const QString skjulTekst = QStringLiteral("Skjul prøvetilmeldinger");

// A null field becomes an invalid QDate, which is how ProeveDatoTekst is told that DATO or DATO2
// is not set.
QDate dateOf(const db::DataSet::Record &r, const char *field)
{
    const QVariant v = r.fieldByName(QLatin1String(field)).variant();
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace

// Both statements are built from the same columns and joins. In the select, an exam named like the
// team is listed whatever its level. Any other exam needs a name that no team of the year has
// (rows with STAMKLASSE 1 do not count as teams) and a level within the range, both ends included.
// For team "8.A" with levels 8 to 8, an exam "8.A" is listed, an exam "8.B" is left out if a team
// 8.B exists, and an exam "Ekstra" at level 8 is listed if no team is called that.
void TfrmHold::AssignLanguageSensitiveSQLs()
{
    // Exams named like the team, and those named after no team of the school year whose level
    // lies in the team's range.
    dsProver->setSelectSQL(
        QStringLiteral("SELECT ") + proveKolonner + proveFra +
        QStringLiteral(" WHERE P.SKOLEARID = :SKOLEARID AND (P.BETEGNELSE = :BETEGNELSE OR "
                       "(P.ID NOT IN (SELECT P2.ID FROM TPROVE P2 WHERE P2.SKOLEARID = :SKOLEARID "
                       "AND P2.BETEGNELSE IN (SELECT CAST(H.BETEGNELSE AS VARCHAR(50)) FROM THOLD "
                       "H WHERE H.STAMKLASSE <> 1 AND H.SKOLEARID = :SKOLEARID)) AND "
                       "PB.KLASSETRIN BETWEEN :FRA_KLASSETRIN AND :TIL_KLASSETRIN)) ORDER BY "
                       "F.KORT_BETEGNELSE, P.BETEGNELSE"));
    // Rereads one exam by its key without the select's name and level conditions. The enrolment
    // methods use it to update the pupil count without reopening the whole list.
    dsProver->setRefreshSQL(QStringLiteral("SELECT ") + proveKolonner + proveFra +
                            QStringLiteral(" WHERE P.ID = :OLD_ID"));
}

// Builds the datasets first, then the models on them, then the grids that show the models, and
// last the actions, menus and timer that refer to the grids. tsProever must already have a
// QVBoxLayout, since the cast below does not check it.
void TfrmHold::buildExamsTab()
{
    dsProver = NewSchoolDataSet(QStringLiteral("dsProver"));
    AssignLanguageSensitiveSQLs();
    dsProver->addCalculatedField(QStringLiteral("cProveArt"), [](const db::DataSet::Record &r) {
        return QVariant(ProeveArtTekst(IntOf(r.fieldByName(QStringLiteral("PROVEART")).variant()),
                                       IsGreenland()));
    });
    dsProver->addCalculatedField(QStringLiteral("cProveDato"), [](const db::DataSet::Record &r) {
        return QVariant(ProeveDatoTekst(dateOf(r, "DATO"), dateOf(r, "DATO2")));
    });
    dsProver->addCalculatedField(
        QStringLiteral("cIndberetningsType"), [](const db::DataSet::Record &r) {
            return QVariant(IndberetningsTypeTekst(
                r.fieldByName(QStringLiteral("TEKSTOPG_INDBERETNINGSTYPE")).asString().trimmed()));
        });
    proverModel = std::make_unique<db::DataSetModel>(dsProver.get());

    dsProveTilmeldinger = NewSchoolDataSet(QStringLiteral("dsProveTilmeldinger"));
    // P.ID and PTM.ELEVID hold the same number because of the join. ID serves as the grid's key
    // and for locate, ELEVID for the insert and delete statements. SKOLEKODE is the school that
    // owns the exam's school year, not a property of the pupil.
    dsProveTilmeldinger->setSelectSQL(QStringLiteral(
        "SELECT P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.ID, PTM.PROVEID, PTM.ELEVID, S.SKOLEKODE, "
        "P.FOEDDTO FROM TPROVETILMELDING PTM INNER JOIN TPERSON P ON P.ID = PTM.ELEVID INNER JOIN "
        "TPROVE PR ON PR.ID = PTM.PROVEID INNER JOIN TSKOLEAR SA ON SA.ID = PR.SKOLEARID INNER "
        "JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE PR.ID = :PROVEID ORDER BY P.FORNAVN, "
        "P.EFTERNAVN"));
    dsProveTilmeldinger->setInsertSQL(QStringLiteral(
        "INSERT INTO TPROVETILMELDING (PROVEID, ELEVID) VALUES (:PROVEID, :ELEVID)"));
    // Both halves of the key are needed: with ELEVID alone the pupil would lose the enrolments in
    // other exams too.
    dsProveTilmeldinger->setDeleteSQL(QStringLiteral(
        "DELETE FROM TPROVETILMELDING WHERE PROVEID = :OLD_PROVEID AND ELEVID = :OLD_ELEVID"));
    proveTilmeldingerModel = std::make_unique<db::DataSetModel>(dsProveTilmeldinger.get());

    auto *layout = static_cast<QVBoxLayout *>(tsProever->layout());
    splProver = new QSplitter(Qt::Vertical, tsProever);
    splProver->setObjectName(QStringLiteral("splProver"));
    cxgProver = new grid::GridView(splProver);
    cxgProver->setObjectName(QStringLiteral("cxgProver"));
    cxgProver->setSourceModel(proverModel.get());
    cxgProver->setKeyField(QStringLiteral("ID"));
    cxgProver->setMultiSelect(true);
    grid::Column indberetning(QStringLiteral("cIndberetningsType"), QStringLiteral("Indb. type"));
    indberetning.filterable = false;
    cxgProver->setColumns({
        {QStringLiteral("FAG"), QStringLiteral("Fag")},
        {QStringLiteral("cProveArt"), QStringLiteral("Prøvetype")},
        {QStringLiteral("cProveDato"), QStringLiteral("Dato")},
        {QStringLiteral("KLASSETRIN"), QStringLiteral("Klassetrin")},
        {QStringLiteral("ANTAL_ELEVER"), QStringLiteral("Elevtal")},
        {QStringLiteral("PROVELOKALER"), QStringLiteral("Lokale")},
        indberetning,
    });
    cxgProver->installEventFilter(this);
    cxgProver->setAcceptIdDrops(true);
    // A drop goes to the exam in the row it lands on, which need not be the focused one. A row
    // without an ID is ignored.
    connect(cxgProver, &grid::GridView::idsDropped, this, [this](int row) {
        shell::showErrorsOf([this, row] {
            if (const std::optional<int> id = IntOf(cxgProver->value(row, QStringLiteral("ID"))))
                DropPupilsOnExam(*id);
        });
    });
    connect(cxgProver, &QAbstractItemView::doubleClicked, this,
            [this] { showId(cxgProver, QStringLiteral("ID"), QStringLiteral("PrøveID: ")); });
    splProver->addWidget(cxgProver);

    pProveTilmeldinger = new QWidget(splProver);
    pProveTilmeldinger->setObjectName(QStringLiteral("pProveTilmeldinger"));
    auto *panelLayout = new QVBoxLayout(pProveTilmeldinger);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    cxgProveTilmeldinger = new grid::GridView(pProveTilmeldinger);
    cxgProveTilmeldinger->setObjectName(QStringLiteral("cxgProveTilmeldinger"));
    cxgProveTilmeldinger->setSourceModel(proveTilmeldingerModel.get());
    cxgProveTilmeldinger->setKeyField(QStringLiteral("ID"));
    cxgProveTilmeldinger->setMultiSelect(true);
    cxgProveTilmeldinger->setCprField(QStringLiteral("CPRNR"));
    grid::Column cpr(QStringLiteral("CPRNR"), QStringLiteral("CPR"), QString(), false);
    // Only the displayed text passes through CprVisning; the field keeps the stored number, which
    // LogExamEnrolmentView reads.
    cpr.displayText = [](const QVariant &v) { return CprVisning(v.toString()); };
    cpr.filterable = false;
    cxgProveTilmeldinger->setColumns({
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("FOEDDTO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
        cpr,
        {QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode"), QString(), false},
    });
    cxgProveTilmeldinger->installEventFilter(this);
    // citElev is the type DropPupilsOnExam tests for, and the dragged ids are person ids, as that
    // method expects.
    cxgProveTilmeldinger->setIdDrag(citElev, QStringLiteral("ID"));
    connect(cxgProveTilmeldinger, &QAbstractItemView::doubleClicked, this, [this] {
        showId(cxgProveTilmeldinger, QStringLiteral("ID"), QStringLiteral("ElevID: "));
    });
    panelLayout->addWidget(cxgProveTilmeldinger, 1);
    auto *panelButtons = new QHBoxLayout;
    btnTilmeldProve = new QPushButton(QStringLiteral("Tilmeld elever"), pProveTilmeldinger);
    btnTilmeldProve->setObjectName(QStringLiteral("btnTilmeldProve"));
    btnSletProveTilmeldinger =
        new QPushButton(QStringLiteral("Slet tilmeldinger"), pProveTilmeldinger);
    btnSletProveTilmeldinger->setObjectName(QStringLiteral("btnSletProveTilmeldinger"));
    panelButtons->addWidget(btnTilmeldProve);
    panelButtons->addWidget(btnSletProveTilmeldinger);
    panelButtons->addStretch();
    panelLayout->addLayout(panelButtons);
    splProver->addWidget(pProveTilmeldinger);
    // The panel starts hidden, in step with the caption visTekst given to the button below.
    pProveTilmeldinger->hide();
    layout->addWidget(splProver, 1);

    auto *buttons = new QHBoxLayout;
    btnVisProveTilmeldinger = new QPushButton(visTekst, tsProever);
    btnVisProveTilmeldinger->setObjectName(QStringLiteral("btnVisProveTilmeldinger"));
    btnVisProeveoversigt = new QPushButton(QStringLiteral("Vis prøveoversigt..."), tsProever);
    btnVisProeveoversigt->setObjectName(QStringLiteral("btnVisProeveoversigt"));
    buttons->addWidget(btnVisProveTilmeldinger);
    buttons->addStretch();
    buttons->addWidget(btnVisProeveoversigt);
    layout->addLayout(buttons);

    makeAction(actTilmeldProve, "actTilmeldProve", QStringLiteral("Tilmeld elever"),
               &TfrmHold::actTilmeldProveExecute);
    makeAction(actSletProveTilmeldinger, "actSletProveTilmeldinger",
               QStringLiteral("Slet tilmeldinger"), &TfrmHold::actSletProveTilmeldingerExecute);
    makeAction(actVisProeveoversigt, "actVisProeveoversigt", QStringLiteral("Vis prøveoversigt..."),
               &TfrmHold::actVisProeveoversigtExecute);
    connect(btnVisProeveoversigt, &QPushButton::clicked, actVisProeveoversigt, &QAction::trigger);
    actTilmeldProve->setShortcut(QKeySequence(Qt::Key_Insert));
    actSletProveTilmeldinger->setShortcut(QKeySequence(Qt::Key_Delete));
    // Qt's default context would let Insert and Delete act from anywhere in the window. The widget
    // context limits them to a focused widget that holds the action.
    actTilmeldProve->setShortcutContext(Qt::WidgetShortcut);
    actSletProveTilmeldinger->setShortcutContext(Qt::WidgetShortcut);
    connect(btnTilmeldProve, &QPushButton::clicked, actTilmeldProve, &QAction::trigger);
    connect(btnSletProveTilmeldinger, &QPushButton::clicked, actSletProveTilmeldinger,
            &QAction::trigger);
    connect(btnVisProveTilmeldinger, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            btnVisProveTilmeldingerClick();
            ActionList1Update();
        });
    });
    buildGridMenu(cxgProver, false, {actVisProeveoversigt});
    buildGridMenu(cxgProveTilmeldinger, true, {actTilmeldProve, actSletProveTilmeldinger});

    tiOpdaterProveTilmeldinger = new QTimer(this);
    tiOpdaterProveTilmeldinger->setObjectName(QStringLiteral("tiOpdaterProveTilmeldinger"));
    // Single shot with a 300 ms delay, so that stepping through the exams does not query and log
    // each one passed.
    tiOpdaterProveTilmeldinger->setSingleShot(true);
    tiOpdaterProveTilmeldinger->setInterval(300);
    connect(tiOpdaterProveTilmeldinger, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiOpdaterProveTilmeldingerTimer(); }); });
    // Each row change starts the wait afresh. Moving over five exams at 100 ms intervals gives one
    // load, 300 ms after the last move.
    connect(cxgProver, &grid::GridView::currentSourceRowChanged, this, [this] {
        tiOpdaterProveTilmeldinger->stop();
        tiOpdaterProveTilmeldinger->start();
    });
}

void TfrmHold::tiOpdaterProveTilmeldingerTimer()
{
    // Has no effect when the single-shot timer itself made the call, but cancels a pending load
    // when the method is called directly.
    tiOpdaterProveTilmeldinger->stop();
    LoadExamEnrolments();
    ActionList1Update();
}

// Opens the overview for the focused exam's subject. The exam id is kept across the reload,
// because reopening the list would otherwise lose the user's place.
void TfrmHold::actVisProeveoversigtExecute()
{
    const int id = FocusedExamId();
    if (id <= 0)
        return;
    const QString fag =
        cxgProver->value(cxgProver->currentSourceRow(), QStringLiteral("KORT_BETEGNELSE"))
            .toString();
    // A false result means there is nothing to reread, so list and focus stay as they are.
    if (!ShowProeveOversigtFiltreret(this, fag, id))
        return;
    LoadExams(0);
    cxgProver->locateId(id);
}

// Returns 0 for no focused row, a closed dataset or an empty ID, so callers test for a value above
// 0. The id is read through the grid, whose sorting and filtering decide which row is current.
int TfrmHold::FocusedExamId() const
{
    const int row = cxgProver->currentSourceRow();
    if (row < 0 || !dsProver->active())
        return 0;
    return IntOf(cxgProver->value(row, QStringLiteral("ID"))).value_or(0);
}

// Reopens the exam list for the team that holdValue reads from. The argument plays no part, which
// is why actVisProeveoversigtExecute can pass 0.
void TfrmHold::LoadExams(int HoldId)
{
    Q_UNUSED(HoldId);
    dsProver->close();
    // A missing level becomes 0. With both missing the range is 0 to 0; with 7 and a missing upper
    // level it is 7 to 0, which matches nothing, leaving just the exams named like the team.
    dsProver->setParam(QStringLiteral("FRA_KLASSETRIN"),
                       IntOf(holdValue(QStringLiteral("FRA_KLASSETRIN"))).value_or(0));
    dsProver->setParam(QStringLiteral("TIL_KLASSETRIN"),
                       IntOf(holdValue(QStringLiteral("TIL_KLASSETRIN"))).value_or(0));
    dsProver->setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    const QString navn = holdValue(QStringLiteral("BETEGNELSE")).toString();
    dsProver->setParam(QStringLiteral("BETEGNELSE"), navn);
    dsProver->open();
    // The query has no condition on the subject; that narrowing is a column filter in the grid,
    // built from the team's subject and name. With no exams the filter is cleared, so that one set
    // for an earlier team does not linger.
    if (dsProver->isEmpty())
        cxgProver->clearColumnFilter();
    else
        cxgProver->setColumnFilter(
            QStringLiteral("FAG"),
            ProeveFagFilter(holdValue(QStringLiteral("KORT_BETEGNELSE")).toString(), navn));
}

void TfrmHold::btnVisProveTilmeldingerClick()
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false when a
    // parent, such as the tab, is not showing, and the toggle would then go the wrong way.
    const bool vis = pProveTilmeldinger->isHidden();
    pProveTilmeldinger->setVisible(vis);
    if (vis)
        LoadExamEnrolments();
    btnVisProveTilmeldinger->setText(vis ? skjulTekst : visTekst);
}

// Brings the enrolment list in line with the focused exam. It does nothing when that exam is
// already loaded, so code that has changed the enrolments must close and open the dataset itself
// to reread them.
void TfrmHold::LoadExamEnrolments()
{
    if (!CheckDatabaseConnection(this))
        return;
    const int prove = FocusedExamId();
    if (prove == ProveTilmeldingerProveId)
        return;
    dsProveTilmeldinger->close();
    // Without a focused exam the parameter is 0, which replaces the previous exam's pupils with
    // the result for id 0.
    dsProveTilmeldinger->setParam(QStringLiteral("PROVEID"), prove);
    dsProveTilmeldinger->open();
    // Set only after a successful open; if open raises, the id still differs from the focused exam
    // and the next call tries again.
    ProveTilmeldingerProveId = prove;
    // A view is logged per exam loaded, and not when no exam is focused.
    if (prove > 0)
        LogExamEnrolmentView();
}

// Records that the user has seen the pupils now in dsProveTilmeldinger, so it must run after the
// open. CPR numbers are gathered row by row with blanks skipped, and school codes are listed once
// each.
void TfrmHold::LogExamEnrolmentView()
{
    QStringList cpr;
    QStringList skolekoder;
    const int cprField = dsProveTilmeldinger->fieldIndex(QStringLiteral("CPRNR"));
    const int kodeField = dsProveTilmeldinger->fieldIndex(QStringLiteral("SKOLEKODE"));
    for (int r = 0; r < dsProveTilmeldinger->recordCount(); ++r) {
        const QString c = dsProveTilmeldinger->value(r, cprField).toString().trimmed();
        if (!c.isEmpty())
            cpr << c;
        const QString k = dsProveTilmeldinger->value(r, kodeField).toString().trimmed();
        if (!k.isEmpty() && !skolekoder.contains(k))
            skolekoder << k;
    }
    auto record =
        ::CreateParagraf19Log(InstitutionCodeOf(Bruger().GetAktuelSkoleKode()),
                              ProeveTilmeldingsVisningTekst(Bruger().Navn, Bruger().BrugerId,
                                                            Bruger().GetAktuelSkoleKode()));
    // No record means nothing is to be logged, and the view itself goes on undisturbed.
    if (!record)
        return;
    record->AddPersons(cpr);
    record->AddInstitutionCodes(skolekoder);
    LogRepository.SendParagraf19Log(std::move(record));
}

// Lets the user pick among the team's pupils and enrols the chosen ones in the focused exam,
// through the dataset behind the enrolment grid.
void TfrmHold::actTilmeldProveExecute()
{
    const int prove = FocusedExamId();
    const std::optional<int> holdId = IntOf(holdValue(QStringLiteral("ID")));
    if (prove <= 0 || !holdId)
        return;
    // The timer may still be waiting after a change of row, with the previous exam's pupils
    // loaded. The list of those already enrolled below has to come from the focused exam.
    if (ProveTilmeldingerProveId != prove)
        LoadExamEnrolments();
    QList<int> tilmeldte;
    const int elevField = dsProveTilmeldinger->fieldIndex(QStringLiteral("ELEVID"));
    for (int r = 0; r < dsProveTilmeldinger->recordCount(); ++r)
        tilmeldte << dsProveTilmeldinger->value(r, elevField).toInt();
    // The enrolled pupils are handed over along with the team so that the candidate query can take
    // them into account. An empty optional means the dialog was cancelled.
    const std::optional<QStringList> valgt =
        SelectEleverFraSql(this, ProeveKandidaterSql(*holdId, tilmeldte));
    if (!valgt)
        return;
    // The commit comes after the loop, so the chosen pupils are enrolled together or not at all.
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    try {
        for (const QString &id : *valgt) {
            dsProveTilmeldinger->append();
            dsProveTilmeldinger->setFieldValue(QStringLiteral("PROVEID"), prove);
            dsProveTilmeldinger->setFieldValue(QStringLiteral("ELEVID"), id.toInt());
            // The insert statement does not use ID, but the grid and locate find rows by it. It
            // gets the same person id that the select would return.
            dsProveTilmeldinger->setFieldValue(QStringLiteral("ID"), id.toInt());
            dsProveTilmeldinger->post();
            SetHoldChangeResult();
        }
        write.commit();
    } catch (...) {
        // A failed post can leave the new row in edit mode; it is dropped before the rollback, and
        // the error then goes on to the caller.
        if (IsEditing(*dsProveTilmeldinger))
            dsProveTilmeldinger->cancel();
        if (write.active())
            write.rollback();
        throw;
    }
    // The appended rows hold only ids. Reopening with the same PROVEID fetches names, birth dates
    // and school codes and puts the pupils in name order.
    dsProveTilmeldinger->close();
    dsProveTilmeldinger->open();
    // Rereads the focused exam so that its "Elevtal" includes the new enrolments.
    dsProver->refreshRecord();
}

// Removes the selected pupils from the loaded exam after a confirmation that states how many there
// are. The selected ids are person ids, the grid's key.
void TfrmHold::actSletProveTilmeldingerExecute()
{
    const QStringList valgte = cxgProveTilmeldinger->selectedIds();
    if (valgte.isEmpty())
        return;
    if (!Dialogs().askYesNo(SletProeveTilmeldingerSpoergsmaal(int(valgte.size())),
                            QStringLiteral("Bekræft")))
        return;
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    try {
        for (const QString &id : valgte) {
            // An id that is no longer in the list is passed over. The delete takes its exam and
            // pupil from the located row, so the locate must come first.
            if (dsProveTilmeldinger->locate(QStringLiteral("ID"), id.toInt())) {
                dsProveTilmeldinger->deleteRecord();
                SetHoldChangeResult();
            }
        }
        write.commit();
    } catch (...) {
        if (write.active())
            write.rollback();
        throw;
    }
    dsProver->refreshRecord();
}

// Enrols the pupils on the clipboard in the exam they were dropped on. It writes with queries of
// its own instead of dsProveTilmeldinger, because that dataset may hold another exam's pupils.
void TfrmHold::DropPupilsOnExam(int ProveId)
{
    // The ids mean persons only when the clipboard type is citElev; ids of another kind could
    // match unrelated pupils.
    if (TDMCommon::GetClipboardItemType() != citElev)
        return;
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    if (!ids || ids->isEmpty())
        return;
    int indsat = 0;
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    try {
        for (const QString &id : *ids) {
            // Runs in the same transaction as the inserts, so it also sees rows added earlier in
            // the loop. With ids 11, 12, 11 and pupil 12 already enrolled, 11 is inserted, 12
            // skipped and the second 11 skipped, and indsat ends at 1.
            db::Query findes(DM().pFIBDatabase, write,
                             QStringLiteral("SELECT ELEVID FROM TPROVETILMELDING WHERE PROVEID = "
                                            ":PROVEID AND ELEVID = :ELEVID"));
            findes.setParam(QStringLiteral("PROVEID"), ProveId);
            findes.setParam(QStringLiteral("ELEVID"), id.toInt());
            findes.execQuery();
            if (!findes.eof())
                continue;
            db::Query q(DM().pFIBDatabase, write,
                        QStringLiteral("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID) VALUES "
                                       "(:PROVEID, :ELEVID)"));
            q.setParam(QStringLiteral("PROVEID"), ProveId);
            q.setParam(QStringLiteral("ELEVID"), id.toInt());
            q.execQuery();
            ++indsat;
        }
        // When every pupil was enrolled already there is nothing to keep, and the rollback ends
        // the transaction that was opened for the checks.
        if (indsat > 0)
            write.commit();
        else
            write.rollback();
    } catch (...) {
        if (write.active())
            write.rollback();
        throw;
    }
    if (indsat == 0)
        return;
    SetHoldChangeResult();
    // The visible list is reread only if it shows the exam that received the pupils; its PROVEID
    // parameter is still set.
    if (ProveTilmeldingerProveId == ProveId) {
        dsProveTilmeldinger->close();
        dsProveTilmeldinger->open();
    }
    // refreshRecord works on the dataset's current record, so the dataset must move to the
    // receiving exam and back. Dropping on exam 7 while exam 5 is focused refreshes 7 and returns
    // to 5. The variant stays invalid when no row was focused, and the move back is then left out.
    const QVariant fokus =
        cxgProver->currentSourceRow() >= 0 ? QVariant(FocusedExamId()) : QVariant();
    if (dsProver->locate(QStringLiteral("ID"), ProveId)) {
        dsProver->refreshRecord();
        if (fokus.isValid())
            dsProver->locate(QStringLiteral("ID"), fokus);
    }
}
