/*
 * Shows a school year's groups beside the members of the focused group and lets the user edit
 * both. Moving to another group posts the pending member edit and restarts a short timer, whose
 * tick reopens the member list for the new group. Both data sets read through the shared read
 * transaction and write through the window's own, which each operation commits itself. While a
 * method moves or reopens rows on purpose it holds the refreshing flag, so that the row signals
 * neither commit nor start the timer. ShowGrupper runs the whole course: connect, open the groups,
 * focus the first one, then run the window modally.
 */
#include "classes/groups_window.h"

#include "classes/enrol_cpr_dialog.h"
#include "classes/group_rules.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "printing/letters/udskrift_post.h"
#include "printing/letters/udskriv_hold.h"
#include "printing/library/lister.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/forms/base_frame.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid_helper.h"
#include "shell/mail/send_email_window.h"
#include "shell/modal_runner.h"
#include "shell/sms/send_sms_window.h"
#include "shell/wait_window.h"

#include <functional>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// ANTAL_MEDLEMMER is counted by the server when the row is read, so a change in the members shows
// in the group grid only after the groups are read again.
const QString grupperSelect = QStringLiteral(
    "SELECT G.*, (SELECT COUNT(*) FROM TGRUPPEPERSONRELATION GPR WHERE G.ID = GPR.GRUPPEID) AS "
    "ANTAL_MEDLEMMER FROM TGRUPPE G WHERE SKOLEARID = :SKOLEARID");

} // namespace

// The data sets keep using the raw pointer to trWrite, and the models the raw pointers to the data
// sets. The class declares them in that order, so each is created after what it points to and
// destroyed before it; keep the order when adding members.
TfrmGrupper::TfrmGrupper(QWidget *Owner)
    : TBaseForm(Owner)
    , trWrite(NewOwnTransaction(DM().pFIBDatabase))
    , dsGrupper(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                              trWrite.get()))
    , dsMedlemmer(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                                trWrite.get()))
{
    setObjectName(QStringLiteral("frmGrupper"));
    setWindowTitle(QStringLiteral("Gruppetilmelding"));
    setMinimumSize(500, 400);
    resize(760, 520);

    dsGrupper->setObjectName(QStringLiteral("dsGrupper"));
    dsGrupper->setSelectSQL(grupperSelect);
    dsGrupper->setInsertSQL(QStringLiteral(
        "INSERT INTO TGRUPPE (ID, GRUPPENAVN, SKOLEARID) VALUES (:ID, :GRUPPENAVN, :SKOLEARID)"));
    dsGrupper->setUpdateSQL(QStringLiteral(
        "UPDATE TGRUPPE SET GRUPPENAVN = :GRUPPENAVN, SKOLEARID = :SKOLEARID WHERE ID = :OLD_ID"));
    dsGrupper->setDeleteSQL(QStringLiteral("DELETE FROM TGRUPPE WHERE ID = :OLD_ID"));
    // Repeats the count of the main select, so that a single refreshed row has the same columns as
    // the rows around it.
    dsGrupper->setRefreshSQL(
        QStringLiteral("SELECT G.*, (SELECT COUNT(*) FROM TGRUPPEPERSONRELATION GPR WHERE G.ID = "
                       "GPR.GRUPPEID) AS ANTAL_MEDLEMMER FROM TGRUPPE G WHERE G.ID = :ID AND "
                       "G.SKOLEARID = :SKOLEARID"));
    // New rows get their ID from this generator; actTilfojGruppeExecute never sets one and reads
    // it back after posting.
    dsGrupper->setGenerator(QStringLiteral("ID"), QStringLiteral("TGRUPPE_ID_GEN"));

    dsMedlemmer->setObjectName(QStringLiteral("dsMedlemmer"));
    dsMedlemmer->setSelectSQL(QStringLiteral(
        "SELECT GPR.PERSONID, GPR.GRUPPEID, GPR.RAEKKEFOELGE, P.CPRNR, P.FORNAVN, P.EFTERNAVN, "
        "GPR.TILKNYTNING, GPR.KOMMENTAR, P.FOEDDTO FROM TGRUPPEPERSONRELATION GPR INNER JOIN "
        "TPERSON P ON P.ID = GPR.PERSONID WHERE GPR.GRUPPEID = :GRUPPEID"));
    dsMedlemmer->setInsertSQL(
        QStringLiteral("INSERT INTO TGRUPPEPERSONRELATION (PERSONID, GRUPPEID, RAEKKEFOELGE, "
                       "TILKNYTNING, KOMMENTAR) VALUES (:PERSONID, :GRUPPEID, :RAEKKEFOELGE, "
                       ":TILKNYTNING, :KOMMENTAR)"));
    // The name, CPR number and birth date come from TPERSON through the join and are left out of
    // the insert and update, so this window can change only the membership itself. The OLD_
    // parameters find the row by its two-part key.
    dsMedlemmer->setUpdateSQL(QStringLiteral(
        "UPDATE TGRUPPEPERSONRELATION SET RAEKKEFOELGE = :RAEKKEFOELGE, TILKNYTNING = "
        ":TILKNYTNING, KOMMENTAR = :KOMMENTAR WHERE PERSONID = :OLD_PERSONID AND GRUPPEID = "
        ":OLD_GRUPPEID"));
    dsMedlemmer->setDeleteSQL(QStringLiteral("DELETE FROM TGRUPPEPERSONRELATION WHERE PERSONID = "
                                             ":OLD_PERSONID AND GRUPPEID = :OLD_GRUPPEID"));
    dsMedlemmer->setEmptyAsNull(QStringLiteral("TILKNYTNING"));
    dsMedlemmer->setEmptyAsNull(QStringLiteral("KOMMENTAR"));

    grupperModel = std::make_unique<db::DataSetModel>(dsGrupper.get());
    medlemmerModel = std::make_unique<db::DataSetModel>(dsMedlemmer.get());

    actTilfojGruppe = NewAction(this, "actTilfojGruppe", QStringLiteral("&Tilføj"),
                                [this] { actTilfojGruppeExecute(); });
    actFjernGruppe = NewAction(this, "actFjernGruppe", QStringLiteral("&Fjern"),
                               [this] { actFjernGruppeExecute(); });
    actRedigerGruppe = NewAction(this, "actRedigerGruppe", QStringLiteral("&Rediger"),
                                 [this] { actRedigerGruppeExecute(); });
    actTilmeldFraCpr = NewAction(this, "actTilmeldFraCpr", QStringLiteral("Tilmeld"),
                                 [this] { actTilmeldFraCprExecute(); });
    actFjernMedlemmer = NewAction(this, "actFjernMedlemmer", QStringLiteral("&Fjern medlemmer"),
                                  [this] { actFjernMedlemmerExecute(); });
    // Two actions share this caption: the one in the members' menu can be narrowed to selected
    // persons, the one in the groups' menu prints whole groups.
    actGruppeListe = NewAction(this, "actGruppeListe", QStringLiteral("Udskriv &gruppeliste"),
                               [this] { actGruppeListeExecute(); });
    actGruppeListeAlle =
        NewAction(this, "actGruppeListeAlle", QStringLiteral("Udskriv &gruppeliste"),
                  [this] { actGruppeListeAlleExecute(); });
    Brev1 = NewAction(this, "Brev1", QStringLiteral("Udskriv brev"), [this] { Brev1Click(); });
    Etikette1 = NewAction(this, "Etikette1", QStringLiteral("Udskriv etikette"),
                          [this] { Etikette1Click(); });
    mniSendEmail = NewAction(this, "mniSendEmail", QStringLiteral("Send email"),
                             [this] { mniSendEmailClick(); });
    mniSendSMS =
        NewAction(this, "mniSendSMS", QStringLiteral("Send SMS"), [this] { mniSendSMSClick(); });

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *lblGrupper = new QLabel(QStringLiteral(" Oprettede grupper"), left);
    lblGrupper->setObjectName(QStringLiteral("lblGrupper"));
    leftLayout->addWidget(lblGrupper);
    cxgGrupperdbtv = new grid::GridView(left);
    cxgGrupperdbtv->setObjectName(QStringLiteral("cxgGrupperdbtv"));
    cxgGrupperdbtv->setSourceModel(grupperModel.get());
    cxgGrupperdbtv->setColumns(
        {grid::Column(QStringLiteral("GRUPPENAVN"), QStringLiteral("Navn"), {}, true, 180),
         grid::Column(QStringLiteral("ANTAL_MEDLEMMER"), QStringLiteral("Antal"), {}, true, 50)});
    // selectedIds returns values of this field, which is why the handlers below can use them
    // directly as group ids, and those of the member grid as person ids.
    cxgGrupperdbtv->setKeyField(QStringLiteral("ID"));
    cxgGrupperdbtv->setMultiSelect(true);
    leftLayout->addWidget(cxgGrupperdbtv, 1);
    auto *groupButtons = new QHBoxLayout;
    btnTilfoej = ButtonForAction(actTilfojGruppe, left, "btnTilfoej");
    btnFjern = ButtonForAction(actFjernGruppe, left, "btnFjern");
    btnRediger = ButtonForAction(actRedigerGruppe, left, "btnRediger");
    for (QPushButton *b : {btnTilfoej, btnFjern, btnRediger})
        groupButtons->addWidget(b);
    leftLayout->addLayout(groupButtons);

    pcMedlemmer = new QTabWidget(splitter);
    pcMedlemmer->setObjectName(QStringLiteral("pcMedlemmer"));
    auto *tsMedlemmer = new QWidget(pcMedlemmer);
    tsMedlemmer->setObjectName(QStringLiteral("tsMedlemmer"));
    auto *memberLayout = new QVBoxLayout(tsMedlemmer);
    cxgMedlemmerdbtv = new grid::GridView(tsMedlemmer);
    cxgMedlemmerdbtv->setObjectName(QStringLiteral("cxgMedlemmerdbtv"));
    cxgMedlemmerdbtv->setSourceModel(medlemmerModel.get());
    grid::Column bemaerkning(QStringLiteral("TILKNYTNING"), QStringLiteral("Bemærkning"), {}, true,
                             140);
    bemaerkning.editable = true;
    bemaerkning.maxLength = MaxGruppenavnLaengde;
    grid::Column kommentar(QStringLiteral("KOMMENTAR"), QStringLiteral("Kommentar"), {}, true, 160);
    kommentar.editable = true;
    kommentar.maxLength = 1000;
    cxgMedlemmerdbtv->setColumns(
        {grid::Column(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), {}, true, 110),
         grid::Column(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), {}, true, 110),
         bemaerkning, kommentar,
         grid::Column(QStringLiteral("FOEDDTO"), QStringLiteral("Fødselsdato"), {}, true, 90),
         grid::Column(QStringLiteral("CPRNR"), QStringLiteral("CPR"), {}, false),
         grid::Column(QStringLiteral("RAEKKEFOELGE"), QStringLiteral("Rækkefølge"), {}, false),
         grid::Column(QStringLiteral("PERSONID"), QStringLiteral("PersonId"), {}, false)});
    cxgMedlemmerdbtv->setKeyField(QStringLiteral("PERSONID"));
    cxgMedlemmerdbtv->setMultiSelect(true);
    // The CPR column stays hidden, yet it must be among the columns' fields: the grid is told of
    // it here and the viewing log reads it by the same name.
    cxgMedlemmerdbtv->setCprField(QStringLiteral("CPRNR"));
    memberLayout->addWidget(cxgMedlemmerdbtv, 1);
    auto *memberButtons = new QHBoxLayout;
    btnTilmeld = ButtonForAction(actTilmeldFraCpr, tsMedlemmer, "btnTilmeld");
    btnFjernMedlemmer = ButtonForAction(actFjernMedlemmer, tsMedlemmer, "btnFjernMedlemmer");
    memberButtons->addWidget(btnTilmeld);
    memberButtons->addWidget(btnFjernMedlemmer);
    memberButtons->addStretch();
    memberLayout->addLayout(memberButtons);
    pcMedlemmer->addTab(tsMedlemmer, QStringLiteral("Gruppemedlemskab"));
    // Only the member side takes up extra width when the window grows.
    splitter->setStretchFactor(1, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(StatusBar);

    pmGrupper = new QMenu(this);
    pmGrupper->setObjectName(QStringLiteral("pmGrupper"));
    pmGrupper->addAction(actGruppeListeAlle);
    pmMedlemmer = new QMenu(this);
    pmMedlemmer->setObjectName(QStringLiteral("pmMedlemmer"));
    pmMedlemmer->addActions({Brev1, Etikette1, actGruppeListe});
    pmMedlemmer->addSeparator();
    pmMedlemmer->addActions({mniSendEmail, mniSendSMS});
    // The requested position is in the coordinates of the grid's viewport, not of the grid with
    // its header, so it is mapped from the viewport to place the menu under the pointer.
    for (auto [g, menu] : {std::pair{cxgGrupperdbtv, pmGrupper}, {cxgMedlemmerdbtv, pmMedlemmer}}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [g, menu](const QPoint &at) { menu->exec(g->viewport()->mapToGlobal(at)); });
    }

    tiOpdateeMedlemmer = new QTimer(this);
    tiOpdateeMedlemmer->setObjectName(QStringLiteral("tiOpdateeMedlemmer"));
    // Each row change restarts these 300 ms. Holding an arrow key through ten groups therefore
    // reads the members of the last one rather than of all ten.
    tiOpdateeMedlemmer->setInterval(300);
    connect(tiOpdateeMedlemmer, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiOpdateeMedlemmerTimer(); }); });
    connect(cxgGrupperdbtv, &grid::GridView::currentSourceRowChanged, this, [this] {
        if (refreshing)
            return;
        // Posted before the timer can reopen the member list, because the edit belongs to the
        // group being left. An error is shown here and the timer is started all the same.
        shell::showErrorsOf([this] { PostMemberEdits(); });
        tiOpdateeMedlemmer->stop();
        tiOpdateeMedlemmer->start();
    });
    // Leaving a member row commits the edit made in it.
    connect(dsMedlemmer.get(), &db::DataSet::currentChanged, this, [this] {
        if (!refreshing)
            shell::showErrorsOf([this] { CommitIfActive(*trWrite); });
    });
    // Opening, closing, inserting and removing are what can turn an empty list into a filled one
    // or back, and the enabled actions depend on just that.
    for (db::DataSet *ds : {dsGrupper.get(), dsMedlemmer.get()}) {
        connect(ds, &db::DataSet::opened, this, [this] { ActionList1Update(); });
        connect(ds, &db::DataSet::rowInserted, this, [this] { ActionList1Update(); });
        connect(ds, &db::DataSet::rowRemoved, this, [this] { ActionList1Update(); });
        connect(ds, &db::DataSet::closed, this, [this] { ActionList1Update(); });
    }
    // No data set is open yet, so this starts the window with the four actions disabled.
    ActionList1Update();
}

TfrmGrupper::~TfrmGrupper() = default;

void TfrmGrupper::OpenGroups(int SkoleaarId)
{
    // The year stays behind as the data set's parameter: refreshGroups reopens with it, and a new
    // group takes its SKOLEARID from it.
    dsGrupper->close();
    dsGrupper->setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    dsGrupper->open();
}

int TfrmGrupper::FocusedGroupId() const
{
    // Goes by the grid's focus, not by the data set's current record, which locate can move
    // independently. Methods that edit the record must therefore locate it first.
    const int row = cxgGrupperdbtv->currentSourceRow();
    if (!dsGrupper->active() || row < 0)
        return 0;
    return dsGrupper->value(row, dsGrupper->fieldIndex(QStringLiteral("ID"))).toInt();
}

void TfrmGrupper::PostMemberEdits()
{
    if (!dsMedlemmer->active())
        return;
    // A row still being edited has to be posted first, or the commit would leave the change out.
    // With nothing to post, the commit still ends a transaction left active by an earlier post.
    if (dsMedlemmer->state() == db::DataSet::State::Edit ||
        dsMedlemmer->state() == db::DataSet::State::Insert)
        dsMedlemmer->post();
    CommitIfActive(*trWrite);
}

void TfrmGrupper::reopenMembers()
{
    const int id = FocusedGroupId();
    // Closing and opening move the current record; without the flag each move would be taken for
    // leaving an edited row and would commit.
    FlagScope guard(refreshing);
    dsMedlemmer->close();
    dsMedlemmer->setParam(QStringLiteral("GRUPPEID"), id);
    dsMedlemmer->open();
    // Set only once the open has succeeded. Without a focused group the id is 0, and the list is
    // opened for group 0.
    shownGroupId = id;
}

void TfrmGrupper::tiOpdateeMedlemmerTimer()
{
    if (!CheckDatabaseConnection(this))
        return;
    // Coming back to the same group within the interval, say from 7 to 9 and back to 7, ends here:
    // the rows are neither read nor logged a second time.
    if (dsMedlemmer->active() && shownGroupId == FocusedGroupId())
        return;
    reopenMembers();
    // Runs after the reopening, since the log entry is made from the CPR numbers the grid now
    // holds.
    LogGridParagraf19(*cxgMedlemmerdbtv, QStringLiteral("CPRNR"), LogRepository,
                      CreateParagraf19Log(QStringLiteral("Visning af gruppemedlemsskab")));
}

void TfrmGrupper::refreshGroups(int FocusId)
{
    {
        // The flag covers just the reopening. The focus is restored after it, by id because rows
        // may have moved, and falls back to the first row when the group is gone.
        FlagScope guard(refreshing);
        dsGrupper->close();
        dsGrupper->open();
    }
    if (!cxgGrupperdbtv->locateId(FocusId) && !dsGrupper->isEmpty())
        cxgGrupperdbtv->setCurrentSourceRow(0);
    // Loads the members at once instead of waiting for the timer when the focus ended on another
    // group.
    if (shownGroupId != FocusedGroupId())
        tiOpdateeMedlemmerTimer();
}

void TfrmGrupper::ActionList1Update()
{
    // The printing and sending actions are not handled here; they check the selection themselves
    // when run.
    const bool grupper = dsGrupper->active() && !dsGrupper->isEmpty();
    actFjernMedlemmer->setEnabled(grupper && dsMedlemmer->active() && !dsMedlemmer->isEmpty());
    actFjernGruppe->setEnabled(grupper);
    actRedigerGruppe->setEnabled(grupper);
    actTilmeldFraCpr->setEnabled(grupper);
}

QStringList TfrmGrupper::groupNames() const
{
    QStringList names;
    const int col = dsGrupper->fieldIndex(QStringLiteral("GRUPPENAVN"));
    // Goes through the data set rather than the grid, and trims each name because
    // KontrollerGruppenavn compares them with a trimmed one.
    for (int r = 0; r < dsGrupper->recordCount(); ++r)
        names << dsGrupper->value(r, col).toString().trimmed();
    return names;
}

void TfrmGrupper::actTilfojGruppeExecute()
{
    const std::optional<QString> svar =
        Dialogs().askText(QStringLiteral("Ny gruppe"), QStringLiteral("Navn"), QString());
    if (!svar)
        return;
    const TGruppenavn navn = KontrollerGruppenavn(*svar, groupNames(), true);
    if (!navn.Fejl.isEmpty()) {
        Dialogs().information(navn.Fejl);
        return;
    }
    int id = 0;
    {
        // Appending moves the current row; the flag keeps that from posting member edits and
        // starting the timer before the new group is stored.
        FlagScope guard(refreshing);
        dsGrupper->append();
        dsGrupper->setFieldValue(QStringLiteral("GRUPPENAVN"), navn.Navn);
        dsGrupper->setFieldValue(QStringLiteral("SKOLEARID"),
                                 dsGrupper->param(QStringLiteral("SKOLEARID")));
        dsGrupper->post();
        // Committed before the refresh because reading goes through another transaction, which
        // cannot see the new row until then. The refresh then fills in the member count.
        CommitIfActive(*trWrite);
        dsGrupper->refreshRecord();
        id = dsGrupper->fieldByName(QStringLiteral("ID")).asInteger();
    }
    // Outside the flag's scope, so the usual row change handling runs; the tick is then called
    // directly to show the new group's members without delay.
    cxgGrupperdbtv->locateId(id);
    tiOpdateeMedlemmerTimer();
}

void TfrmGrupper::actRedigerGruppeExecute()
{
    const int id = FocusedGroupId();
    if (id == 0)
        return;
    // The edit below works on the data set's current record, which need not be the row focused in
    // the grid.
    dsGrupper->locate(QStringLiteral("ID"), id);
    const std::optional<QString> svar =
        Dialogs().askText(QStringLiteral("Ny gruppe"), QStringLiteral("Navn"),
                          dsGrupper->fieldByName(QStringLiteral("GRUPPENAVN")).asString());
    if (!svar)
        return;
    // A renamed group is checked for an empty or too long name only, so no list of existing names
    // is passed.
    const TGruppenavn navn = KontrollerGruppenavn(*svar, {}, false);
    if (!navn.Fejl.isEmpty()) {
        Dialogs().information(navn.Fejl);
        return;
    }
    dsGrupper->edit();
    dsGrupper->setFieldValue(QStringLiteral("GRUPPENAVN"), navn.Navn);
    dsGrupper->post();
    // Makes sure there is a transaction for the commit to end, whether or not the post has left
    // one active.
    trWrite->startIfNeeded();
    trWrite->commit();
    refreshGroups(id);
}

void TfrmGrupper::actFjernGruppeExecute()
{
    const int focused = FocusedGroupId();
    QStringList ids = cxgGrupperdbtv->selectedIds();
    // Without a selection the focused group is the one to remove.
    if (ids.isEmpty() && focused != 0)
        ids << QString::number(focused);
    // All groups share one commit at the end. If the third of three fails, the rollback also
    // brings back the first two in the database.
    RollbackOnError(*trWrite, [&] {
        FlagScope guard(refreshing);
        for (const QString &id : ids) {
            if (!dsGrupper->locate(QStringLiteral("ID"), id.toInt()))
                continue;
            const QString navn = dsGrupper->fieldByName(QStringLiteral("GRUPPENAVN")).asString();
            // Asked for each group by name; No skips that group and goes on with the next.
            if (!Dialogs().askYesNo(SletGruppeSpoergsmaal(navn), QStringLiteral("Bekræft")))
                continue;
            trWrite->startIfNeeded();
            // The memberships go before the group and in the same transaction, so no membership is
            // left pointing to a deleted group.
            db::Query q(DM().pFIBDatabase, *trWrite,
                        QStringLiteral("DELETE FROM TGRUPPEPERSONRELATION WHERE GRUPPEID = "
                                       ":GRUPPEID"));
            q.setParam(QStringLiteral("GRUPPEID"), id.toInt());
            q.execQuery();
            dsGrupper->deleteRecord();
        }
        CommitIfActive(*trWrite);
    });
    // The focused group may be among the deleted ones; then the first remaining group takes over,
    // and the tick below loads its members.
    if (!cxgGrupperdbtv->locateId(focused) && !dsGrupper->isEmpty())
        cxgGrupperdbtv->setCurrentSourceRow(0);
    tiOpdateeMedlemmerTimer();
}

void TfrmGrupper::actTilmeldFraCprExecute()
{
    int personId = -1;
    // Needs both a confirmed dialog and a real id; -1 stands for no person chosen.
    if (!SelectPersonByCpr(this, personId, true) || personId <= 0)
        return;
    EnrolPerson(personId);
}

void TfrmGrupper::EnrolPerson(int PersonId)
{
    const int gruppe = FocusedGroupId();
    if (gruppe == 0)
        return;
    // The timer may not have fired yet: with the focus just moved from group 7 to 9, the open list
    // is still that of 7. The membership test below would then look in the wrong group.
    if (!dsMedlemmer->active() || shownGroupId != gruppe)
        reopenMembers();
    if (dsMedlemmer->locate(QStringLiteral("PERSONID"), PersonId))
        return;
    {
        FlagScope guard(refreshing);
        dsMedlemmer->append();
        dsMedlemmer->setFieldValue(QStringLiteral("PERSONID"), PersonId);
        dsMedlemmer->setFieldValue(QStringLiteral("GRUPPEID"), gruppe);
        dsMedlemmer->post();
        CommitIfActive(*trWrite);
    }
    // The inserted row holds just the two ids. Names and birth date come from the join, so the
    // list is read again, and after it the groups for their new count.
    reopenMembers();
    refreshGroups(gruppe);
}

void TfrmGrupper::actFjernMedlemmerExecute()
{
    QStringList ids = cxgMedlemmerdbtv->selectedIds();
    if (ids.isEmpty())
        return;
    if (!Dialogs().askYesNo(FjernMedlemmerSpoergsmaal(int(ids.size())), QStringLiteral("Bekræft")))
        return;
    // One commit for all selected members, so a failure removes none of them from the database. An
    // id no longer in the list is passed over.
    RollbackOnError(*trWrite, [&] {
        FlagScope guard(refreshing);
        for (const QString &id : ids)
            if (dsMedlemmer->locate(QStringLiteral("PERSONID"), id.toInt()))
                dsMedlemmer->deleteRecord();
        CommitIfActive(*trWrite);
    });
    refreshGroups(FocusedGroupId());
}

QStringList TfrmGrupper::GroupListPersonIds()
{
    // An empty result means every member. The rule itself stays free of dialogs by getting the
    // question as a callback.
    return GruppelistePersonIds(
        cxgMedlemmerdbtv->selectedIds(), dsMedlemmer->recordCount(),
        [](const QString &text) { return Dialogs().askYesNo(text, QStringLiteral("Bekræft")); });
}

void TfrmGrupper::actGruppeListeAlleExecute()
{
    const QStringList gruppeIds = cxgGrupperdbtv->selectedIds();
    if (!gruppeIds.isEmpty())
        PrintGruppeliste(gruppeIds, this);
}

void TfrmGrupper::actGruppeListeExecute()
{
    const QStringList gruppeIds = cxgGrupperdbtv->selectedIds();
    if (gruppeIds.isEmpty())
        return;
    const QStringList personIds = GroupListPersonIds();
    // No restriction is passed as a null pointer rather than an empty list. The pointer is to a
    // local list, valid only until this method returns.
    PrintGruppeliste(gruppeIds, this, personIds.isEmpty() ? nullptr : &personIds);
}

void TfrmGrupper::Brev1Click()
{
    const QStringList ids = cxgMedlemmerdbtv->selectedIds();
    if (!ids.isEmpty())
        ShowUdskrivHold(this, ids, false);
}

void TfrmGrupper::Etikette1Click()
{
    const QStringList ids = cxgMedlemmerdbtv->selectedIds();
    if (ids.isEmpty())
        return;
    // The focused group's id goes along with the persons, unlike for the letter, which gets the
    // person ids alone.
    TUdskriftPost::CreateForGroup<TUdskriftEtiket>(this, ids, false, FocusedGroupId())->Print();
}

void TfrmGrupper::mniSendSMSClick()
{
    const QStringList ids = cxgMedlemmerdbtv->selectedIds();
    // The ids travel as one comma-separated text, such as "12,15", in the order selectedIds gives
    // them.
    if (!ids.isEmpty())
        ShowSendSMS(this, ids.join(u','));
}

void TfrmGrupper::mniSendEmailClick()
{
    const QStringList ids = cxgMedlemmerdbtv->selectedIds();
    if (!ids.isEmpty())
        SendEmailToPersons(ids.join(u','), this);
}

void TfrmGrupper::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    // A window can receive several show events. The existence of hints marks that the set-up below
    // is done, so a sort the user has chosen since is not cleared.
    if (hints)
        return;
    cxgMedlemmerdbtv->setColumnHidden(
        cxgMedlemmerdbtv->columnOfField(QStringLiteral("RAEKKEFOELGE")), true);
    // Column -1 is Qt's way of saying no sorting: the header shows no arrow and the rows keep the
    // data set's order.
    cxgMedlemmerdbtv->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    cxgMedlemmerdbtv->gridModel()->sort(-1);
    hints = std::make_unique<TControlHints>(this);
}

void TfrmGrupper::keyPressEvent(QKeyEvent *Event)
{
    // There are no hints before the first show or after done, and key events may still arrive
    // then. The base form gets the key in either case.
    if (hints)
        hints->KeyDown(Event->key(), Event->modifiers());
    TBaseForm::keyPressEvent(Event);
}

void TfrmGrupper::keyReleaseEvent(QKeyEvent *Event)
{
    if (hints)
        hints->KeyUp(Event->key(), Event->modifiers());
    TBaseForm::keyReleaseEvent(Event);
}

void TfrmGrupper::done(int Result)
{
    // The last edit has no row change to commit it, so it is posted here. An error is shown rather
    // than thrown, and the window closes regardless.
    shell::showErrorsOf([this] { PostMemberEdits(); });
    hints.reset();
    TBaseForm::done(Result);
}

void ShowGrupper(QWidget *Owner)
{
    TfrmGrupper window(Owner);
    ShowWait(&window, QStringLiteral("Henter data..."));
    // Hides the wait window once, either by the call below or, on an early return or an exception,
    // in the destructor. Being declared after the window, it is destroyed before it.
    struct Wait
    {
        bool shown = true;
        void hide()
        {
            if (shown)
                HideWait();
            shown = false;
        }
        ~Wait() { hide(); }
    } wait;
    DM().GetConnectedDatabase();
    if (!CheckDatabaseConnection(&window))
        return;
    window.OpenGroups(Bruger().GetSkoleaarId());
    // The wait window must be gone before the modal loop starts, as that does not return until the
    // user closes the window.
    wait.hide();
    if (!window.Grupper().isEmpty())
        window.cxgGrupperdbtv->setCurrentSourceRow(0);
    StyleDangerButton(window.btnFjern);
    StyleDangerButton(window.btnFjernMedlemmer);
    // The window lends its status bar to the shared module and must take it back before it is
    // destroyed at the end of this function. QPointer turns null should the former bar be deleted
    // meanwhile.
    QPointer<QObject> before = TDMCommon::Instance() ? TDMCommon::Instance()->StatusBar : nullptr;
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = window.StatusBar;
    shell::runModal(window);
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = before;
}
