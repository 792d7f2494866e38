// The "Tilmeldinger" tab of the teams window: the pupils enrolled in the focused team.

#include "classes/enrol_cpr_dialog.h"
#include "classes/team_pupils_rules.h"
#include "classes/team_window.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "exams/elevvis_proeveoversigt.h"
#include "exams/pupil_pick_dialog.h"
#include "grades/gl_elevkaraktere.h"
#include "grades/karakter.h"
#include "pupils/pupil_window.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid_helper.h"
#include "shell/lookup.h"
#include "shell/mail/send_email_window.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column list for the select of dsElevTilHold. Both subselects look among the pupil's teams with
// STAMKLASSE = 1 for one that covers WORKDATE: started on or before it, with an end that is empty
// or not earlier. If several match, the latest start wins. Keep their conditions identical, or the
// name and the level could come from different teams. UNIQUEID joins the two ids, so pupil 12 on
// team 34 gives 12_34; 23 characters hold two signed 32-bit numbers of up to 11 characters and the
// underscore.
const QString elevKolonner = QStringLiteral(
    "CAST(ETH.ELEVID || '_' || ETH.HOLDID AS VARCHAR(23)) AS UNIQUEID, ETH.ELEVID, ETH.HOLDID, "
    "ETH.FRA_DATO, ETH.TIL_DATO, P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.FOEDDTO, "
    "(SELECT FIRST 1 K.BETEGNELSE FROM TELEVTILHOLD E2 INNER JOIN THOLD K ON K.ID = E2.HOLDID "
    "AND K.STAMKLASSE = 1 WHERE E2.ELEVID = ETH.ELEVID AND E2.FRA_DATO <= :WORKDATE AND "
    "(E2.TIL_DATO IS NULL OR E2.TIL_DATO >= :WORKDATE) ORDER BY E2.FRA_DATO DESC) AS STAMKLASSE, "
    "(SELECT FIRST 1 K.KLASSETRIN FROM TELEVTILHOLD E2 INNER JOIN THOLD K ON K.ID = E2.HOLDID "
    "AND K.STAMKLASSE = 1 WHERE E2.ELEVID = ETH.ELEVID AND E2.FRA_DATO <= :WORKDATE AND "
    "(E2.TIL_DATO IS NULL OR E2.TIL_DATO >= :WORKDATE) ORDER BY E2.FRA_DATO DESC) AS KLASSETRIN, "
    "ETH.ID, S.SKOLEKODE");

// Runs Work in the write transaction and commits it; an error rolls it back and goes on.
template <typename F> void inWriteTransaction(F &&Work)
{
    // An already running write transaction is joined rather than replaced, so the commit below
    // also covers what was pending in it.
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    try {
        Work(write);
        // Work receives the transaction and may have ended it itself, so it is committed only
        // while still active.
        if (write.active())
            write.commit();
    } catch (...) {
        // The failing statement may have left the transaction inactive, and a second rollback
        // would then hide the first error.
        if (write.active())
            write.rollback();
        // The exception goes on to the caller, so the caller's steps after inWriteTransaction,
        // such as reopening the list, do not run.
        throw;
    }
}

// Looks the pair up in the transaction it is given. Callers that pass the write transaction
// therefore also see rows they inserted but have not committed. The dates are not looked at: an
// enrolment that has ended still counts as enrolled.
bool isEnrolled(db::Transaction &Tr, int ElevId, int HoldId)
{
    db::Query q(DM().pFIBDatabase, Tr,
                QStringLiteral("SELECT ELEVID FROM TELEVTILHOLD WHERE ELEVID = :ELEVID AND HOLDID "
                               "= :HOLDID "));
    q.setParam(QStringLiteral("ELEVID"), ElevId);
    q.setParam(QStringLiteral("HOLDID"), HoldId);
    q.execQuery();
    return !q.eof();
}

} // namespace

// Builds the tab in order of dependency: datasets, models on them, grids on the models, then the
// actions, and last the buttons and menus that point at those actions. No query is opened here;
// LoadEnrolments opens the pupil list and MovePupils opens the list of target teams.
void TfrmHold::buildPupilsTab()
{
    dsElevTilHold = NewSchoolDataSet(QStringLiteral("dsElevTilHold"));
    // Persons with STATUS 90 are left out. The separate null test is needed because NULL <> 90 is
    // not true in SQL, so persons without a status would otherwise disappear. WORKDATE does not
    // limit the rows, only the class columns, so enrolments that have ended are listed too.
    dsElevTilHold->setSelectSQL(
        QStringLiteral("SELECT ") + elevKolonner +
        QStringLiteral(" FROM TELEVTILHOLD ETH INNER JOIN TPERSON P ON P.ID = ETH.ELEVID INNER "
                       "JOIN THOLD H ON H.ID = ETH.HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = "
                       "H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE ETH.HOLDID = "
                       ":HOLDID AND (P.STATUS IS NULL OR P.STATUS <> 90) ORDER BY P.FORNAVN, "
                       "P.EFTERNAVN"));
    // Posting a new row stores just these four values. UNIQUEID and the name and class columns are
    // computed or joined by the select, so a freshly appended row lacks them until the dataset is
    // reopened or they are set by hand.
    dsElevTilHold->setInsertSQL(QStringLiteral("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, "
                                               "FRA_DATO, TIL_DATO) VALUES (:ELEVID, :HOLDID, "
                                               ":FRA_DATO, :TIL_DATO)"));
    // The row is addressed by pupil and team, not by its ID, so the statement reaches every row
    // with that pair. The delete below works the same way.
    dsElevTilHold->setUpdateSQL(
        QStringLiteral("UPDATE TELEVTILHOLD SET FRA_DATO = :FRA_DATO, TIL_DATO = :TIL_DATO WHERE "
                       "ELEVID = :OLD_ELEVID AND HOLDID = :OLD_HOLDID"));
    dsElevTilHold->setDeleteSQL(QStringLiteral(
        "DELETE FROM TELEVTILHOLD WHERE ELEVID = :OLD_ELEVID AND HOLDID = :OLD_HOLDID"));
    elevModel = std::make_unique<db::DataSetModel>(dsElevTilHold.get());

    dsHoldList = NewSchoolDataSet(QStringLiteral("dsHoldList"));
    // Teams a selection can be moved to: same school year, not the present team, and a level range
    // that encloses the levels of the chosen pupils. With pupils on levels 4 and 6, a team for 3
    // to 7 matches, while one for 5 to 9 fails since 5 <= 4 is false. INITIALER comes from the
    // first primary teacher by HL.ID.
    dsHoldList->setSelectSQL(QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE AS HOLDBETEGNELSE, F.KORT_BETEGNELSE, F.LANG_BETEGNELSE, "
        "(SELECT FIRST 1 LR.INITIALER FROM THOLDTILLARER HL LEFT JOIN TLARER LR ON LR.ID = "
        "HL.LARERID WHERE HL.HOLDID = H.ID AND HL.PRIMAER = 1 AND LR.ID IS NOT NULL ORDER BY "
        "HL.ID) AS INITIALER, "
        "H.FAGBESKRIVELSE FROM THOLD H LEFT JOIN TFAG F ON F.ID = H.FAGID WHERE H.SKOLEARID = "
        ":SKOLEARID AND H.FRA_KLASSETRIN <= :MIN_KL_TRIN AND H.TIL_KLASSETRIN >= :MAX_KL_TRIN AND "
        "H.ID <> :HOLDID ORDER BY H.BETEGNELSE"));
    holdListModel = std::make_unique<db::DataSetModel>(dsHoldList.get());
    cxgHoldList = new grid::GridView(this);
    cxgHoldList->setObjectName(QStringLiteral("cxgHoldList"));
    // This grid has no place in the tab's layout. It stays hidden until MovePupils hands it to
    // vndLookup as the list to choose from.
    cxgHoldList->hide();
    cxgHoldList->setSourceModel(holdListModel.get());
    cxgHoldList->setKeyField(QStringLiteral("ID"));
    cxgHoldList->setColumns({{QStringLiteral("HOLDBETEGNELSE"), QStringLiteral("Klasse")},
                             {QStringLiteral("LANG_BETEGNELSE"), QStringLiteral("Betegnelse")},
                             {QStringLiteral("INITIALER"), QStringLiteral("Lærer")}});
    vndLookup = std::make_unique<TvndLookup>(this);

    // The cast is unchecked, so the page must already have a QVBoxLayout when this method is
    // called.
    auto *layout = static_cast<QVBoxLayout *>(tsTilmeldinger->layout());
    cxgElever = new grid::GridView(tsTilmeldinger);
    cxgElever->setObjectName(QStringLiteral("cxgElever"));
    cxgElever->setSourceModel(elevModel.get());
    // With this key, selectedIds() returns pupil ids, which the delete, mail, print and pupil
    // window actions rely on. Changing it to another column would silently make them work on other
    // numbers.
    cxgElever->setKeyField(QStringLiteral("ELEVID"));
    cxgElever->setMultiSelect(true);
    cxgElever->setCprField(QStringLiteral("CPRNR"));
    grid::Column cpr(QStringLiteral("CPRNR"), QStringLiteral("CPR"), QString(), false);
    cpr.displayText = [](const QVariant &v) { return TDMCommon::FormatCprNr(v.toString()); };
    cpr.filterable = false;
    cxgElever->setColumns({
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        cpr,
        {QStringLiteral("FOEDDTO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
        {QStringLiteral("STAMKLASSE"), QStringLiteral("Klasse")},
        {QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")},
    });
    // An event filter sees the grid's events before the grid itself does.
    cxgElever->installEventFilter(this);
    // Dragged rows are marked citElev, the same item type that PastePupils demands of the
    // clipboard.
    cxgElever->setIdDrag(citElev, QStringLiteral("ELEVID"));
    // Both grade methods work on the current row, which the double click has just set. The errors
    // are caught inside the slot because Qt does not support exceptions that leave one.
    connect(cxgElever, &QAbstractItemView::doubleClicked, this, [this] {
        showId(cxgElever, QStringLiteral("ELEVID"), QStringLiteral("ElevID: "));
        if (IsGreenland())
            shell::showErrorsOf([this] { ShowGreenlandGrades(); });
        else
            shell::showErrorsOf([this] { ShowPupilGrades(); });
    });
    layout->addWidget(cxgElever, 1);
    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so one call both creates the button and stores it in
    // the window.
    const auto button = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, tsTilmeldinger);
        b->setObjectName(QLatin1String(name));
    };
    button(btnTilmeldElever, "btnTilmeldElever", QStringLiteral("Tilmeld elever"));
    button(btnSletTilmeldinger, "btnSletTilmeldinger", QStringLiteral("Slet tilmeldinger"));
    button(btnAutoTilmelding, "btnAutoTilmelding", QStringLiteral("Auto-tilmelding"));
    button(btnTilmeldViaCpr, "btnTilmeldViaCpr", QStringLiteral("Tilmeld via CPR"));
    buttons->addWidget(btnTilmeldElever);
    buttons->addWidget(btnSletTilmeldinger);
    buttons->addStretch();
    buttons->addWidget(btnAutoTilmelding);
    buttons->addWidget(btnTilmeldViaCpr);
    layout->addLayout(buttons);

    makeAction(actTilmeldElever, "actTilmeldElever", QStringLiteral("Tilmeld elever"),
               &TfrmHold::actTilmeldEleverExecute);
    makeAction(actSletTilmeldinger, "actSletTilmeldinger", QStringLiteral("Slet tilmeldinger"),
               &TfrmHold::actSletTilmeldingerExecute);
    // AutoEnrol takes an argument, so no handler is passed here and the action is connected by
    // hand below. The false makes it tell the user when there is nobody to enrol.
    makeAction(actAutoTilmelding, "actAutoTilmelding", QStringLiteral("Auto-tilmelding"), nullptr);
    connect(actAutoTilmelding, &QAction::triggered, this, [this] {
        shell::showErrorsOf([this] {
            AutoEnrol(false);
            ActionList1Update();
        });
    });
    makeAction(actTilmeldViaCpr, "actTilmeldViaCpr", QStringLiteral("Tilmeld via CPR"),
               &TfrmHold::actTilmeldViaCprExecute);
    makeAction(actFlytElev, "actFlytElev", QStringLiteral("Flyt elev til andet hold"),
               &TfrmHold::MovePupils);
    makeAction(actVisIElevvindue, "actVisIElevvindue", QStringLiteral("Vis i elevvindue..."),
               &TfrmHold::actVisIElevvindueExecute);
    makeAction(actEmailElever, "actEmailElever", QStringLiteral("Elever"),
               &TfrmHold::actEmailEleverExecute);
    makeAction(actEmailRelationer, "actEmailRelationer",
               QStringLiteral("Relationer som modtager post"),
               &TfrmHold::actEmailRelationerExecute);
    // The grade windows and the printouts come with the grades and printing issues.
    makeAction(actKarakterer, "actKarakterer", QStringLiteral("Karakterer"),
               &TfrmHold::ShowGreenlandGrades);
    makeAction(actStamkort, "actStamkort", QStringLiteral("&Stamkort..."), nullptr);
    makeAction(actEtiketElev, "actEtiketElev", QStringLiteral("Elevadresseret..."), nullptr);
    makeAction(actEtiketForaeldre, "actEtiketForaeldre", QStringLiteral("Forældreadresseret..."),
               nullptr);
    makeAction(actElevvisProeveoversigt, "actElevvisProeveoversigt",
               QStringLiteral("Elevvis &prøveoversigt..."),
               &TfrmHold::actElevvisProeveoversigtExecute);
    for (QAction *a : {actStamkort, actEtiketElev, actEtiketForaeldre})
        a->setEnabled(false);
    // Elsewhere the entry is hidden and the grades are reached by double click, which then goes to
    // ShowPupilGrades.
    actKarakterer->setVisible(IsGreenland());
    // Shortcuts of the grid; keys that reach the window go through runShortcut.
    actTilmeldElever->setShortcut(QKeySequence(Qt::Key_Insert));
    actSletTilmeldinger->setShortcut(QKeySequence(Qt::Key_Delete));
    // With WidgetShortcut the key works only while a widget that carries the action has the focus.
    // With the default window-wide context, pressing Delete in a text field could start the
    // removal of enrolments.
    actTilmeldElever->setShortcutContext(Qt::WidgetShortcut);
    actSletTilmeldinger->setShortcutContext(Qt::WidgetShortcut);
    // The buttons trigger the actions instead of calling the methods, so button, menu and key
    // share one path.
    connect(btnTilmeldElever, &QPushButton::clicked, actTilmeldElever, &QAction::trigger);
    connect(btnSletTilmeldinger, &QPushButton::clicked, actSletTilmeldinger, &QAction::trigger);
    connect(btnAutoTilmelding, &QPushButton::clicked, actAutoTilmelding, &QAction::trigger);
    connect(btnTilmeldViaCpr, &QPushButton::clicked, actTilmeldViaCpr, &QAction::trigger);

    auto *udskriv = new QMenu(QStringLiteral("&Udskriv"), this);
    udskriv->setObjectName(QStringLiteral("miUdskrivElever"));
    udskriv->addAction(actStamkort);
    auto *etiketter = udskriv->addMenu(QStringLiteral("&Etiketter"));
    etiketter->setObjectName(QStringLiteral("miEtiketter"));
    etiketter->addActions({actEtiketElev, actEtiketForaeldre});
    udskriv->addAction(actElevvisProeveoversigt);
    auto *email = new QMenu(QStringLiteral("Send email"), this);
    email->setObjectName(QStringLiteral("miSendEmail"));
    email->addActions({actEmailElever, actEmailRelationer});
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    // Builds the grid's own menu first; the call after it appends the rest, so the separator ends
    // the enrolment group. The submenus join the action list through their menuAction().
    buildGridMenu(cxgElever, true,
                  {actTilmeldElever, actSletTilmeldinger, actAutoTilmelding, actTilmeldViaCpr,
                   actFlytElev, separator});
    cxgElever->addActions(
        {actKarakterer, actVisIElevvindue, udskriv->menuAction(), email->menuAction()});
}

// Gives the pupil ids in dataset order. A closed dataset yields an empty list, the same as a team
// without pupils, so callers for whom this matters test active() first. Rows are read by index,
// which leaves the current record alone.
QList<int> TfrmHold::listedPupilIds() const
{
    QList<int> ids;
    if (!dsElevTilHold->active())
        return ids;
    const int field = dsElevTilHold->fieldIndex(QStringLiteral("ELEVID"));
    for (int r = 0; r < dsElevTilHold->recordCount(); ++r)
        ids << dsElevTilHold->value(r, field).toInt();
    return ids;
}

// Sets the parameters while the dataset is closed and then runs the query. reopenEnrolments sets
// no parameters and so repeats the query for the team given here. Each load is logged, because it
// puts CPR numbers on the screen.
void TfrmHold::LoadEnrolments(int HoldId)
{
    dsElevTilHold->close();
    dsElevTilHold->setParam(QStringLiteral("HOLDID"), HoldId);
    dsElevTilHold->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsElevTilHold->open();
    LogEnrolmentView();
}

// Hands the CPR column of the grid to the log, so it has to run after the rows are loaded. The
// message tells what led to this view; LoadEnrolments passes none.
void TfrmHold::LogEnrolmentView(const QString &Message)
{
    LogGridParagraf19(*cxgElever, QStringLiteral("CPRNR"), LogRepository,
                      CreateParagraf19Log(TilmeldingsVisningTekst(Message)));
}

// Repeats the query with the parameters already set, then tries to return to the row where
// KeyField equals Key. An invalid or null Key skips that step, which is how callers without a row
// to return to use it. The team row is refreshed last, since the changes may affect what it shows.
void TfrmHold::reopenEnrolments(const QString &KeyField, const QVariant &Key)
{
    // Painting is held back so that the empty grid between close and open does not flash.
    cxgElever->setUpdatesEnabled(false);
    dsElevTilHold->close();
    dsElevTilHold->open();
    if (Key.isValid() && !Key.isNull())
        dsElevTilHold->locate(KeyField, Key);
    cxgElever->setUpdatesEnabled(true);
    refreshTeamRow();
}

// Rereads the current team from the database. It does nothing if the team list is closed, has no
// current row or is being edited, so that unsaved input is not overwritten by the reread.
void TfrmHold::refreshTeamRow()
{
    if (!dsHold->active() || dsHold->recNo() < 0 || IsEditing(*dsHold))
        return;
    // The flag stays set until the method ends, so code that tests loading can tell this refresh
    // from an action of the user.
    FlagScope guard(loading);
    dsHold->refreshRecord();
}

// Enrols the pupils picked in a dialog, with one transaction per pupil. If the third of three
// fails, the first two remain saved, the list is reopened to show them, and the error goes on to
// the caller.
void TfrmHold::actTilmeldEleverExecute()
{
    const std::optional<int> holdId = IntOf(holdValue(QStringLiteral("ID")));
    if (!holdId || !dsElevTilHold->active())
        return;
    QStringList tilmeldte;
    for (int id : listedPupilIds())
        tilmeldte << QString::number(id);
    // The dialog receives the ids already on the team as comma-separated text, along with the
    // level range of the team. A missing level is passed as 0.
    const std::optional<QStringList> valgt = SelectEleverTilHold(
        this, tilmeldte.join(u','), IntOf(holdValue(QStringLiteral("FRA_KLASSETRIN"))).value_or(0),
        IntOf(holdValue(QStringLiteral("TIL_KLASSETRIN"))).value_or(0));
    if (!valgt)
        return;
    // Remembered now, because appending makes the new row the current one.
    const QVariant fokus = dsElevTilHold->recNo() >= 0
                               ? dsElevTilHold->fieldByName(QStringLiteral("ELEVID")).variant()
                               : QVariant();
    const TTilmeldingsperiode periode = StandardTilmeldingsperiode(Bruger().Skoleaar);
    int indsat = 0;
    db::Transaction &write = DM().pFIBTransactionWrite;
    for (const QString &id : *valgt) {
        // Needed in each pass, as the commit at the end of the loop closes the transaction of the
        // previous pupil.
        write.startIfNeeded();
        try {
            // A pupil another user enrolled meanwhile is skipped.
            if (!isEnrolled(write, id.toInt(), *holdId)) {
                dsElevTilHold->append();
                dsElevTilHold->setFieldValue(QStringLiteral("ELEVID"), id.toInt());
                dsElevTilHold->setFieldValue(QStringLiteral("HOLDID"), *holdId);
                // The select computes this value and a new row does not have it yet, so it is
                // built here in the same form: pupil 12 on team 34 becomes 12_34.
                dsElevTilHold->setFieldValue(QStringLiteral("UNIQUEID"),
                                             id + u'_' + QString::number(*holdId));
                dsElevTilHold->setFieldValue(QStringLiteral("FRA_DATO"), periode.Fra);
                dsElevTilHold->setFieldValue(QStringLiteral("TIL_DATO"), periode.Til);
                dsElevTilHold->post();
                SetHoldChangeResult();
                ++indsat;
            }
        } catch (...) {
            // The pupils enrolled before the error stay enrolled.
            if (IsEditing(*dsElevTilHold))
                dsElevTilHold->cancel();
            if (write.active())
                write.commit();
            // Reopened before the error goes on, so that the grid matches what was stored.
            reopenEnrolments(QStringLiteral("ELEVID"), fokus);
            throw;
        }
        write.commit();
    }
    reopenEnrolments(QStringLiteral("ELEVID"), fokus);
    for (const QString &id : *valgt)
        SetGreenlandLevelForPupil(id.toInt());
    // Only logged if rows were added; picking pupils who turned out to be enrolled already writes
    // no entry.
    if (indsat > 0)
        LogEnrolmentView(QStringLiteral("Tilmeld elever"));
}

// Removes the selected enrolments after a question that states their number. The ids are copied
// first, because the selection changes as rows vanish. The deletions share one transaction, so an
// error on one of them undoes the earlier ones as well.
void TfrmHold::actSletTilmeldingerExecute()
{
    const QStringList valgte = cxgElever->selectedIds();
    if (valgte.isEmpty())
        return;
    if (!Dialogs().askYesNo(SletHoldTilmeldingerSpoergsmaal(int(valgte.size())),
                            QStringLiteral("Bekræft")))
        return;
    inWriteTransaction([&](db::Transaction &) {
        for (const QString &id : valgte) {
            // A pupil who is no longer among the loaded rows is passed over without an error.
            if (dsElevTilHold->locate(QStringLiteral("ELEVID"), id.toInt())) {
                dsElevTilHold->deleteRecord();
                SetHoldChangeResult();
            }
        }
    });
    // No key is given, since the row that had the focus may just have been deleted.
    reopenEnrolments(QString(), QVariant());
}

// Offers to enrol the current pupils of the class that has the same name as the team. After a yes,
// new pupils are inserted and those already on the team get the standard period, in a single
// transaction that is rolled back on any error. Quiet suppresses the notice that nobody was found;
// the question is still asked.
void TfrmHold::AutoEnrol(bool Quiet)
{
    const std::optional<int> holdId = IntOf(holdValue(QStringLiteral("ID")));
    if (!holdId)
        return;
    // The rows are added through the dataset further down, so it must be open even if the tab has
    // not been loaded yet.
    if (!dsElevTilHold->active())
        LoadEnrolments(*holdId);
    const QString navn = holdValue(QStringLiteral("BETEGNELSE")).toString();
    QList<int> kandidater;
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    int indsat = 0;
    try {
        {
            // The current pupils of the class named like the team; those already on the team are
            // re-dated to the standard period below.
            db::Query q(
                DM().pFIBDatabase, write,
                QStringLiteral(
                    "SELECT DISTINCT ETH.ELEVID FROM TSKOLEAR SA INNER JOIN THOLD H ON H.SKOLEARID "
                    "= SA.ID INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID INNER JOIN TPERSON P "
                    "ON P.ID = ETH.ELEVID AND (P.STATUS IS NULL OR P.STATUS <> 90) WHERE "
                    "SA.SKOLEID = :SKOLEID AND SA.SKOLEAR = :SKOLEAR AND H.STAMKLASSE > 0 AND "
                    "H.STANDARDKLASSE < 1 AND UPPER(H.BETEGNELSE) = :HOLDBETEGNELSE AND "
                    "ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= "
                    ":WORKDATE)"));
            // The school of the team counts; the window's SkoleId steps in when the team row has
            // none.
            q.setParam(QStringLiteral("SKOLEID"),
                       IntOf(holdValue(QStringLiteral("SKOLE_ID"))).value_or(SkoleId));
            q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
            // The SQL compares with UPPER(H.BETEGNELSE), so the name must be in upper case here
            // too: a team 7a finds the class 7A.
            q.setParam(QStringLiteral("HOLDBETEGNELSE"), navn.toUpper());
            q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
            // The ids are copied out and the query ends with this block, before the question is
            // shown and the writing starts.
            for (q.execQuery(); !q.eof(); q.next())
                kandidater << q.field(0).asInteger();
        }
        bool spurgt = false;
        if (kandidater.isEmpty()) {
            if (!Quiet)
                Dialogs().information(AutoTilmeldIngenElever(navn), windowTitle());
        } else {
            spurgt = Dialogs().ask(AutoTilmeldSpoergsmaal(navn, int(kandidater.size())),
                                   QStringLiteral("Tilmelding"), shell::Buttons::YesNo,
                                   shell::MessageKind::Information) == shell::Answer::Yes;
        }
        if (spurgt) {
            const TTilmeldingsperiode periode = StandardTilmeldingsperiode(Bruger().Skoleaar);
            for (int elev : kandidater) {
                if (!isEnrolled(write, elev, *holdId)) {
                    dsElevTilHold->append();
                    dsElevTilHold->setFieldValue(QStringLiteral("ELEVID"), elev);
                    dsElevTilHold->setFieldValue(QStringLiteral("HOLDID"), *holdId);
                    dsElevTilHold->setFieldValue(QStringLiteral("FRA_DATO"), periode.Fra);
                    dsElevTilHold->setFieldValue(QStringLiteral("TIL_DATO"), periode.Til);
                    dsElevTilHold->post();
                    SetHoldChangeResult();
                    ++indsat;
                } else {
                    // Direct SQL keyed on pupil and team, so it also works when the enrolment was
                    // made elsewhere and is not among the loaded rows.
                    db::Query u(DM().pFIBDatabase, write,
                                QStringLiteral("UPDATE TELEVTILHOLD SET FRA_DATO = :FRA_DATO, "
                                               "TIL_DATO = :TIL_DATO WHERE (ELEVID = :ELEVID) AND "
                                               "(HOLDID = :HOLDID) "));
                    u.setParam(QStringLiteral("FRA_DATO"), periode.Fra);
                    u.setParam(QStringLiteral("TIL_DATO"), periode.Til);
                    u.setParam(QStringLiteral("ELEVID"), elev);
                    u.setParam(QStringLiteral("HOLDID"), *holdId);
                    u.execQuery();
                }
            }
            // The number covers both the inserted and the re-dated pupils.
            Dialogs().information(AutoTilmeldUdfoert(int(kandidater.size())), windowTitle());
        }
        if (write.active())
            write.commit();
    } catch (...) {
        // A half-filled row is dropped first, so the dataset does not stay in insert mode after
        // the rollback.
        if (IsEditing(*dsElevTilHold))
            dsElevTilHold->cancel();
        if (write.active())
            write.rollback();
        throw;
    }
    if (indsat > 0) {
        // The appended rows hold just ids and dates. Reopening fetches their names and classes,
        // which must be present before the view is logged.
        dsElevTilHold->close();
        dsElevTilHold->open();
        LogEnrolmentView(QStringLiteral("efter autotilmelding"));
    }
    refreshTeamRow();
}

// Returns false and leaves PersonId untouched when the dialog is cancelled. After acceptance
// PersonId can still be -1, which the caller treats as a separate case. Without a current team the
// dialog gets 0.
bool TfrmHold::EnrolViaCprDialog(int &PersonId)
{
    Tfrmw8TilmeldHoldViaCPR dialog(this, IntOf(holdValue(QStringLiteral("ID"))).value_or(0));
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    PersonId = dialog.PersonId;
    return true;
}

// Has three outcomes. Accepted with an id, the person is enrolled here; accepted with -1, the list
// is just reopened; cancelled, personId keeps its initial -1 and nothing happens.
void TfrmHold::actTilmeldViaCprExecute()
{
    const std::optional<int> holdId = IntOf(holdValue(QStringLiteral("ID")));
    if (!holdId || !dsElevTilHold->active())
        return;
    int personId = -1;
    const bool ok = EnrolViaCprDialog(personId);
    if (ok && personId == -1) {
        // The dialog may have created and enrolled the person itself.
        reopenEnrolments(QString(), QVariant());
        return;
    }
    // Catches the cancelled dialog as well as a person who is already in the list, so no second
    // enrolment is added.
    if (personId == -1 || listedPupilIds().contains(personId))
        return;
    inWriteTransaction([&](db::Transaction &) {
        dsElevTilHold->append();
        dsElevTilHold->setFieldValue(QStringLiteral("ELEVID"), personId);
        dsElevTilHold->setFieldValue(QStringLiteral("HOLDID"), *holdId);
        // Unlike the other ways of enrolling, this one does not use the standard period: it starts
        // at the beginning of the school year and has no end date, the empty QVariant being stored
        // as NULL.
        dsElevTilHold->setFieldValue(QStringLiteral("FRA_DATO"),
                                     SchoolYearStartDate(Bruger().Skoleaar));
        dsElevTilHold->setFieldValue(QStringLiteral("TIL_DATO"), QVariant());
        dsElevTilHold->post();
        SetHoldChangeResult();
    });
    reopenEnrolments(QStringLiteral("ELEVID"), personId);
    SetGreenlandLevelForPupil(personId);
}

void TfrmHold::SetGreenlandLevelForPupil(int PupilId)
{
    Q_UNUSED(PupilId);
    if (!SkalSaetteGroenlandNiveauForElev(IsGreenland(),
                                          IntOf(holdValue(QStringLiteral("TIL_KLASSETRIN")))))
        return;
    // SP_KAR_GL_SAET_NIVEAU (team, pupil, work date, school) comes with the Greenland grade data.
}

// Moves the selected pupils to another team. It gathers their levels, lets FlytCheck decide
// whether they can move together, offers the teams that fit, and then calls the database procedure
// once per pupil.
void TfrmHold::MovePupils()
{
    const QStringList ids = cxgElever->selectedIds();
    const std::optional<int> holdId = IntOf(holdValue(QStringLiteral("ID")));
    if (ids.isEmpty() || !holdId)
        return;
    QList<TFlytElev> elever;
    // Maps each pupil to the ID of the present enrolment row, which the procedure needs to know
    // which enrolment to move.
    QHash<int, int> tilmeldingId;
    for (int row : cxgElever->selectedSourceRows()) {
        const int elev = cxgElever->value(row, QStringLiteral("ELEVID")).toInt();
        elever.append({elev, cxgElever->value(row, QStringLiteral("CPRNR")).toString(),
                       PupilPrintData().GetPupilClassLevel(elev, -1)});
        tilmeldingId.insert(elev, cxgElever->value(row, QStringLiteral("ID")).toInt());
    }
    const TFlytCheck check = FlytCheck(elever);
    if (!check.Ok) {
        // A refusal can come without a text, in which case the move stops silently.
        if (!check.Besked.isEmpty())
            Dialogs().information(check.Besked, windowTitle());
        return;
    }
    dsHoldList->close();
    dsHoldList->setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    // These limits come from the selected pupils and steer which teams the lookup shows.
    dsHoldList->setParam(QStringLiteral("MIN_KL_TRIN"), check.MinTrin);
    dsHoldList->setParam(QStringLiteral("MAX_KL_TRIN"), check.MaxTrin);
    dsHoldList->setParam(QStringLiteral("HOLDID"), *holdId);
    dsHoldList->open();
    vndLookup->GridView = cxgHoldList;
    vndLookup->Caption = QStringLiteral("Holdtilmelding");
    vndLookup->KeyField = QStringLiteral("ID");
    // The pupils go to one team, so just one row may be chosen.
    cxgHoldList->setMultiSelect(false);
    if (!vndLookup->Execute(this))
        return;
    const int nyHold = vndLookup->GetSelectedId();
    if (nyHold <= 0)
        return;
    // The focus is kept by enrolment ID here, unlike the pupil id used when enrolling, and is read
    // before the moves change the rows.
    const QVariant fokus = dsElevTilHold->recNo() >= 0
                               ? dsElevTilHold->fieldByName(QStringLiteral("ID")).variant()
                               : QVariant();
    const QDate til = StandardTilmeldingsperiode(Bruger().Skoleaar).Til;
    for (const TFlytElev &e : elever) {
        // A pupil who is already on the target team is skipped and keeps the present enrolment
        // too. The read transaction suffices, as each move is committed before the next check.
        if (isEnrolled(DM().pFIBTransactionRead, e.ElevId, nyHold))
            continue;
        // Each pupil is moved in a transaction of their own, so a later error does not undo the
        // moves already made.
        inWriteTransaction([&](db::Transaction &write) {
            db::Query q(DM().pFIBDatabase, write,
                        QStringLiteral("EXECUTE PROCEDURE FLYT_ELEV_TIL_HOLD (:ELEV_ID, "
                                       ":NY_HOLD_ID, :ETH_ID, :FRA_DATO, :TIL_DATO)"));
            q.setParam(QStringLiteral("ELEV_ID"), e.ElevId);
            q.setParam(QStringLiteral("NY_HOLD_ID"), nyHold);
            q.setParam(QStringLiteral("ETH_ID"), tilmeldingId.value(e.ElevId));
            // The new enrolment is given today as its start, not the start of the standard period;
            // its end is the standard one.
            q.setParam(QStringLiteral("FRA_DATO"), QDate::currentDate());
            q.setParam(QStringLiteral("TIL_DATO"), til);
            q.execQuery();
        });
        SetHoldChangeResult();
    }
    reopenEnrolments(QStringLiteral("ID"), fokus);
}

// Enrols the pupils on the clipboard in the team HoldId, which need not be the team in focus. They
// are inserted in one transaction: an error leaves none of them enrolled.
void TfrmHold::PastePupils(int HoldId)
{
    if (TDMCommon::GetClipboardItemType() != citElev)
        return;
    // Ids that are not whole numbers raise the clipboard layer's message here.
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    if (!ids || ids->isEmpty())
        return;
    const TTilmeldingsperiode periode = StandardTilmeldingsperiode(Bruger().Skoleaar);
    int indsat = 0;
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    try {
        for (const QString &id : *ids) {
            // The check shares the transaction with the inserts, so an id that occurs twice on the
            // clipboard is inserted the first time and skipped the second.
            if (isEnrolled(write, id.toInt(), HoldId))
                continue;
            // Written with plain SQL because dsElevTilHold may be closed or may show a different
            // team.
            db::Query q(
                DM().pFIBDatabase, write,
                QStringLiteral("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, "
                               "TIL_DATO) VALUES (:ELEVID, :HOLDID, :FRA_DATO, :TIL_DATO)"));
            q.setParam(QStringLiteral("ELEVID"), id.toInt());
            q.setParam(QStringLiteral("HOLDID"), HoldId);
            q.setParam(QStringLiteral("FRA_DATO"), periode.Fra);
            q.setParam(QStringLiteral("TIL_DATO"), periode.Til);
            q.execQuery();
            ++indsat;
        }
        // With nothing inserted there is nothing to keep, but the transaction still has to be
        // ended.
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
    const QVariant fokus = dsElevTilHold->active() && dsElevTilHold->recNo() >= 0
                               ? dsElevTilHold->fieldByName(QStringLiteral("ELEVID")).variant()
                               : QVariant();
    // Without an open pupil list there is nothing to reload, so just the team row is refreshed.
    // reopenEnrolments does that itself.
    if (dsElevTilHold->active())
        reopenEnrolments(QStringLiteral("ELEVID"), fokus);
    else
        refreshTeamRow();
    // The team the pupils went to may be another row of the list.
    if (IntOf(holdValue(QStringLiteral("ID"))) != HoldId) {
        // Steps to the target row, rereads it and steps back, so the user stays on the same team.
        // The loading flag covers both jumps.
        const QVariant current = holdValue(QStringLiteral("ID"));
        FlagScope guard(loading);
        if (dsHold->locate(QStringLiteral("ID"), HoldId)) {
            dsHold->refreshRecord();
            dsHold->locate(QStringLiteral("ID"), current);
        }
    }
}

// ShowElever gets the address of a local list, which exists only until this method returns.
void TfrmHold::actVisIElevvindueExecute()
{
    const QStringList ids = cxgElever->selectedIds();
    if (ids.isEmpty())
        return;
    ShowElever(this, &ids);
}

// Uses the current row, not the selection; a negative row means there is none.
void TfrmHold::ShowGreenlandGrades()
{
    const int row = cxgElever->currentSourceRow();
    if (row < 0)
        return;
    ShowGLElevkaraktere(cxgElever->value(row, QStringLiteral("ELEVID")).toInt(), this);
}

void TfrmHold::actElevvisProeveoversigtExecute()
{
    PrintElevvisProeveoversigt(this, cxgElever->selectedIds());
}

void TfrmHold::actEmailEleverExecute()
{
    QString ids;
    TGridHelper::GetSelectedIdsCommaText(*cxgElever, ids);
    if (ids.isEmpty())
        return;
    SendEmailToPersons(ids, this);
}

// Finds the relations who receive mail for the selected pupils as of the work date. The pupil ids
// go to the database procedure as one comma-separated text, and RelationModtagere turns its rows
// into the ids and names returned here. Errors are rethrown with a Danish introduction that tells
// the user which step failed.
std::pair<QString, QStringList> TfrmHold::CollectRelationRecipients()
{
    QString ids;
    TGridHelper::GetSelectedIdsCommaText(*cxgElever, ids);
    QList<std::pair<QString, QVariant>> raekker;
    try {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral("SELECT ELEV_NAVN, SYSTEM_UNIQUE_IDENTIFIER FROM "
                                   "HENT_POSTMODTAGERE_FOR_ELEVER(:ABOERN_ID_LISTE, :AWORKDATE)"));
        q.setParam(QStringLiteral("ABOERN_ID_LISTE"), ids);
        q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
        for (q.execQuery(); !q.eof(); q.next())
            raekker.append({q.field(0).asString(), q.field(1).variant()});
    } catch (const std::exception &e) {
        throw std::runtime_error(
            (QStringLiteral("Fejl ved oprettelse af listen af relationer for email afsendelse. ") +
             QString::fromUtf8(e.what()))
                .toStdString());
    }
    const TRelationModtagere m = RelationModtagere(raekker);
    return {m.Ids.join(u','), m.Navne};
}

void TfrmHold::actEmailRelationerExecute()
{
    // Tested first, so the procedure is not called with an empty list of pupils.
    if (cxgElever->selectedIds().isEmpty())
        return;
    const auto [modtagere, navne] = CollectRelationRecipients();
    SendEmailToRelations(modtagere, this, navne);
}

// Opens the grades of the current pupil and passes along the ids of the listed pupils in the order
// the grid shows them, which can differ from the order of the dataset.
void TfrmHold::ShowPupilGrades()
{
    const int row = cxgElever->currentSourceRow();
    if (row < 0)
        return;
    const int elev = cxgElever->value(row, QStringLiteral("ELEVID")).toInt();
    QStringList ids;
    for (const int r : cxgElever->sourceRowsInViewOrder())
        ids << QString::number(cxgElever->value(r, QStringLiteral("ELEVID")).toInt());
    WithKarakter([&](TKarakter &k) { k.ShowKaraktererForPerson(this, elev, ids); });
}
