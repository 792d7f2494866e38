/*
 * Maintains which staff belong to which Aula teams, from two sides: a window that creates, renames
 * and deletes a school's teams and opens a member dialog for one of them, and a panel that lists
 * the teams of one member of staff. Lists are read through the shared read transaction, while
 * changes go through a transaction owned by each window or panel and end in a retaining commit. A
 * grid's source row doubles as the data set's record number, so handlers move the data set to that
 * row before they read or change it. The dialog needs TeamId before it is shown, and the panel
 * needs LoadAulaTeams before it can write.
 */
#include "classes/aula_teams_window.h"

#include "classes/class_rules.h"
#include "classes/group_rules.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/endpoints.h"
#include "core/user/bruger.h"
#include "pupils/html_message.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/forms/base_frame.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"
#include "shell/modal_runner.h"

#include <functional>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the select and the refresh of one row, so both return the same columns; the trailing
// space lets a WHERE be appended. ANTAL counts active staff only: a team of three with one
// inactive member shows 2, although the member dialog lists all three.
const QString teamKolonner = QStringLiteral(
    "SELECT T.ID, T.NAVN, T.SKOLE_ID, (SELECT COUNT(*) FROM TEAM_TIL_LAERER TL INNER JOIN LARERX X "
    "ON X.ID = TL.LAERER_ID WHERE X.AKTIV = 1 AND TL.TEAM_ID = T.ID) AS ANTAL FROM TEAM T ");

// Commits but keeps the transaction open for the next change. A transaction that was never started
// is left alone, so callers need not know whether anything was written.
void commitRetainingIfActive(db::Transaction &transaction)
{
    if (transaction.active())
        transaction.commitRetaining();
}

} // namespace

// The write transaction is made here, in the base, so it exists before the derived windows hand it
// to their data sets and outlives those data sets on destruction.
TAulaTeamsForm::TAulaTeamsForm(QWidget *Owner)
    : TBaseForm(Owner)
    , trWrite(NewOwnTransaction(DM().pFIBDatabase))
{
    setMinimumSize(450, 300);
    RememberLayout = false;
}

TAulaTeamsForm::~TAulaTeamsForm() = default;

// Loads the data the first time the window is shown. The flag is set before FormShow runs, so
// neither a later show nor one arriving during the load reads the data again, and a load that
// failed is not retried.
void TAulaTeamsForm::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    if (opened)
        return;
    opened = true;
    CentreOnOwner(this);
    shell::showErrorsOf([this] { FormShow(); });
}

TfrmTeams::TfrmTeams(QWidget *Owner)
    : TAulaTeamsForm(Owner)
    , dsTeams(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                            trWrite.get()))
{
    setObjectName(QStringLiteral("frmTeams"));
    setWindowTitle(QStringLiteral("Aula teams"));

    dsTeams->setObjectName(QStringLiteral("dsTeams"));
    dsTeams->setSelectSQL(teamKolonner +
                          QStringLiteral("WHERE T.SKOLE_ID = :SKOLE_ID ORDER BY T.NAVN"));
    dsTeams->setRefreshSQL(teamKolonner + QStringLiteral("WHERE T.ID = :OLD_ID"));
    dsTeams->setInsertSQL(
        QStringLiteral("INSERT INTO TEAM (ID, NAVN, SKOLE_ID) VALUES (:ID, :NAVN, :SKOLE_ID)"));
    // Only the name is written, so a rename cannot move a team to another school.
    dsTeams->setUpdateSQL(QStringLiteral("UPDATE TEAM T SET T.NAVN = :NAVN WHERE T.ID = :ID"));
    dsTeams->setDeleteSQL(QStringLiteral("DELETE FROM TEAM T WHERE T.ID = :ID"));
    // Gives a new team its ID on the client's side, which lets actOpretExecute read the ID back
    // after the post and find the row again.
    dsTeams->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TEAM_ID"));
    dsTeams->setEmptyAsNull(QStringLiteral("NAVN"));
    teamsModel = std::make_unique<db::DataSetModel>(dsTeams.get());

    actOpret = NewAction(this, "actOpret", QStringLiteral("&Opret"), [this] { actOpretExecute(); });
    actOmdoeb =
        NewAction(this, "actOmdoeb", QStringLiteral("&Omdøb"), [this] { actOmdoebExecute(); });
    actSlet = NewAction(this, "actSlet", QStringLiteral("&Slet"), [this] { actSletExecute(); });
    actMedlemmer = NewAction(this, "actMedlemmer", QStringLiteral("Medlemmer"),
                             [this] { actMedlemmerExecute(); });

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch();
    JvImage1 = new QToolButton(this);
    JvImage1->setObjectName(QStringLiteral("JvImage1"));
    JvImage1->setText(QStringLiteral("?"));
    JvImage1->setToolTip(QStringLiteral("Hjælp"));
    connect(JvImage1, &QToolButton::clicked, this,
            [this] { shell::showErrorsOf([this] { JvImage1Click(); }); });
    top->addWidget(JvImage1);
    layout->addLayout(top);
    cxgTeamsdbtv = new grid::GridView(this);
    cxgTeamsdbtv->setObjectName(QStringLiteral("cxgTeamsdbtv"));
    cxgTeamsdbtv->setSourceModel(teamsModel.get());
    cxgTeamsdbtv->setColumns(
        {grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 250),
         grid::Column(QStringLiteral("ANTAL"), QStringLiteral("Medlemmer"), {}, true, 80)});
    cxgTeamsdbtv->setKeyField(QStringLiteral("ID"));
    cxgTeamsdbtv->setIncrementalSearch(true);
    // A double click calls the handler directly and so bypasses the action's enabled state. The
    // handler's own check for a current row covers that case.
    connect(cxgTeamsdbtv, &QAbstractItemView::doubleClicked, this,
            [this] { shell::showErrorsOf([this] { actMedlemmerExecute(); }); });
    connect(cxgTeamsdbtv, &grid::GridView::currentSourceRowChanged, this,
            [this] { ActionList1Update(); });
    layout->addWidget(cxgTeamsdbtv, 1);
    auto *buttons = new QHBoxLayout;
    btnOpret = ButtonForAction(actOpret, this, "btnOpret");
    btnOmdoeb = ButtonForAction(actOmdoeb, this, "btnOmdoeb");
    btnSlet = ButtonForAction(actSlet, this, "btnSlet");
    btnMedlemmer = ButtonForAction(actMedlemmer, this, "btnMedlemmer");
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    // Each change is committed by its own handler, so closing has nothing left to save.
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    // Buttons in a QDialog are auto-default and would take the Return key, which in this window
    // opens the members of the current team.
    for (QPushButton *b : {btnOpret, btnOmdoeb, btnSlet, btnMedlemmer}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    btnLuk->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    layout->addLayout(buttons);
    // Opening the list and adding or removing rows can also change whether there is a current
    // team, so they run the same check as a move in the grid.
    const auto update = [this] { ActionList1Update(); };
    connect(dsTeams.get(), &db::DataSet::opened, this, update);
    connect(dsTeams.get(), &db::DataSet::rowRemoved, this, update);
    connect(dsTeams.get(), &db::DataSet::rowInserted, this, update);
    ActionList1Update();
}

TfrmTeams::~TfrmTeams() = default;

// The school is read when the window is shown, not when it is built. The first row is made current
// so that the actions on a team are usable at once; with no teams, only creating one is possible.
void TfrmTeams::FormShow()
{
    StyleDangerButton(btnSlet);
    dsTeams->close();
    dsTeams->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    dsTeams->open();
    if (!dsTeams->isEmpty())
        cxgTeamsdbtv->setCurrentSourceRow(0);
}

// Turns plain keys into the actions of the list. A key whose action is disabled is still consumed,
// so Return on an empty list does not go on to the dialog's default handling. Keys with a modifier
// go to the base form.
void TfrmTeams::keyPressEvent(QKeyEvent *Event)
{
    if (Event->modifiers() == Qt::NoModifier) {
        QAction *action = nullptr;
        switch (Event->key()) {
        case Qt::Key_Insert:
            action = actOpret;
            break;
        case Qt::Key_F2:
            action = actOmdoeb;
            break;
        case Qt::Key_Delete:
            action = actSlet;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            action = actMedlemmer;
            break;
        default:
            break;
        }
        if (action) {
            if (action->isEnabled())
                action->trigger();
            return;
        }
    }
    TBaseForm::keyPressEvent(Event);
}

void TfrmTeams::ActionList1Update()
{
    const bool current = dsTeams->active() && cxgTeamsdbtv->currentSourceRow() >= 0;
    actOmdoeb->setEnabled(current);
    actSlet->setEnabled(current);
    actMedlemmer->setEnabled(current);
}

// Returns no value both when the user cancels and when TeamnavnFejl rejects the name; in the
// second case the reason has already been shown. Callers ask before they touch the data set, so an
// empty result needs no undoing.
std::optional<QString> TfrmTeams::askName(const QString &Current)
{
    const std::optional<QString> navn = Dialogs().askText(QStringLiteral("Angiv navnet på teamet"),
                                                          QStringLiteral("Navn:"), Current);
    if (!navn)
        return std::nullopt;
    const QString fejl = TeamnavnFejl(*navn);
    if (!fejl.isEmpty()) {
        Dialogs().information(fejl);
        return std::nullopt;
    }
    return navn;
}

// Reads the whole list again, since a new name can change a row's place in the order and member
// counts may have changed. The row with FocusId becomes current again; if it is not found, the
// first row does, provided there is one.
void TfrmTeams::refresh(const QVariant &FocusId)
{
    dsTeams->close();
    dsTeams->open();
    if (!cxgTeamsdbtv->locateId(FocusId) && !dsTeams->isEmpty())
        cxgTeamsdbtv->setCurrentSourceRow(0);
    ActionList1Update();
}

void TfrmTeams::actOpretExecute()
{
    const std::optional<QString> navn = askName(QString());
    if (!navn)
        return;
    QVariant id;
    RollbackOnError(*trWrite, [&] {
        dsTeams->append();
        dsTeams->setFieldValue(QStringLiteral("NAVN"), *navn);
        dsTeams->setFieldValue(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
        dsTeams->post();
        // Read while the new row is still the current record, because refresh below closes the
        // data set.
        id = dsTeams->fieldByName(QStringLiteral("ID")).variant();
        commitRetainingIfActive(*trWrite);
    });
    // Has to follow the commit: the list is read through another transaction, which does not see
    // uncommitted rows.
    refresh(id);
}

void TfrmTeams::actOmdoebExecute()
{
    const int row = cxgTeamsdbtv->currentSourceRow();
    if (row < 0)
        return;
    dsTeams->setRecNo(row);
    // Kept because the rename can move the row. A team renamed from 'A' to 'Z' may go from first
    // to last, and refresh finds it by ID, not by row number.
    const QVariant id = dsTeams->fieldByName(QStringLiteral("ID")).variant();
    const std::optional<QString> navn =
        askName(dsTeams->fieldByName(QStringLiteral("NAVN")).asString());
    if (!navn)
        return;
    RollbackOnError(*trWrite, [&] {
        dsTeams->edit();
        dsTeams->setFieldValue(QStringLiteral("NAVN"), *navn);
        dsTeams->post();
        commitRetainingIfActive(*trWrite);
    });
    refresh(id);
}

void TfrmTeams::actMedlemmerExecute()
{
    const int row = cxgTeamsdbtv->currentSourceRow();
    if (row < 0)
        return;
    dsTeams->setRecNo(row);
    const QVariant id = dsTeams->fieldByName(QStringLiteral("ID")).variant();
    {
        // TeamId is set before the dialog runs, as its FormShow loads the members by it. The
        // enclosing block destroys the dialog and its transaction before the list is read again
        // for the new member count.
        TfrmTeamMedlemmer dialog(this);
        dialog.TeamId = id.toInt();
        shell::runModal(dialog);
    }
    refresh(id);
}

void TfrmTeams::actSletExecute()
{
    const int row = cxgTeamsdbtv->currentSourceRow();
    if (row < 0)
        return;
    dsTeams->setRecNo(row);
    const QString navn = dsTeams->fieldByName(QStringLiteral("NAVN")).asString();
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette teamet \"%1\"?").arg(navn),
                            QStringLiteral("Bekræft")))
        return;
    // The ID and the count are read before the deletion, while the record still exists, because
    // the log entry needs them afterwards.
    const int id = dsTeams->fieldByName(QStringLiteral("ID")).asInteger();
    const int antal = dsTeams->fieldByName(QStringLiteral("ANTAL")).asInteger();
    RollbackOnError(*trWrite, [&] {
        // The query below uses the transaction directly, before the data set has written anything
        // through it, so it must be started here.
        trWrite->startIfNeeded();
        // The memberships go first, so that none is left pointing at a deleted team. Both
        // deletions share one transaction and a single commit.
        db::Query q(DM().pFIBDatabase, *trWrite,
                    QStringLiteral("DELETE FROM TEAM_TIL_LAERER TL WHERE TL.TEAM_ID = :TEAM_ID"));
        q.setParam(QStringLiteral("TEAM_ID"), id);
        q.execQuery();
        dsTeams->deleteRecord();
        commitRetainingIfActive(*trWrite);
    });
    // Stands outside the guarded block and after the commit, so trouble with the log cannot undo
    // the deletion.
    LogSletTeam(id, antal, navn);
    ActionList1Update();
}

void TfrmTeams::LogSletTeam(int TeamId, int Antal, const QString &Navn)
{
    TBruger &bruger = Bruger();
    const TLogBruger logBruger{bruger.BrugerId > 0, bruger.BrugerId, bruger.GetAktuelSkoleKode(),
                               bruger.GetAktuelSkoleId()};
    // The log call may give no record, and then nothing is sent. A school code that is not a
    // number becomes 0 through toInt.
    if (auto record = ::CreateApplicationLog(bruger.GetAktuelSkoleKode().toInt(),
                                             SletTeamLogTekst(logBruger, Navn, Antal, TeamId)))
        LogRepository.SendApplicationLog(std::move(record));
}

QString TfrmTeams::HelpUrl()
{
    // Fetched over HTTPS from the update server, so that no one on the way can alter the page.
    return TEndpoint::UpdateSite() + QStringLiteral("/download/zop/html/aula_teams.html");
}

void TfrmTeams::JvImage1Click()
{
    TfrmHTMLMessage::ShowURL(HelpUrl(), QStringLiteral("Aula teams"), 420, 600);
}

TfrmTeamMedlemmer::TfrmTeamMedlemmer(QWidget *Owner)
    : TAulaTeamsForm(Owner)
    , dsMedlemmer(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                                trWrite.get()))
    , dsValg(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmTeamMedlemmer"));
    setWindowTitle(QStringLiteral("Medlemmer"));

    dsMedlemmer->setObjectName(QStringLiteral("dsMedlemmer"));
    dsMedlemmer->setSelectSQL(QStringLiteral(
        "SELECT P.CPRNR, X.INITIALER, CASE WHEN X.AKTIV = 0 THEN P.FORNAVN || ' ' || P.EFTERNAVN "
        "|| '(inaktiv)' ELSE P.FORNAVN || ' ' || P.EFTERNAVN END AS NAVN, TL.LAERER_ID, "
        "TL.TEAM_ID, TL.ID FROM TEAM_TIL_LAERER TL INNER JOIN LARERX X ON X.ID = TL.LAERER_ID "
        "INNER JOIN TPERSON P ON P.ID = X.PERSON_ID WHERE TL.TEAM_ID = :TEAM_ID"));
    // No ID is passed and no generator is set, so the data set does not know a new row's ID.
    // AddChosenStaff therefore reopens the list, which the delete by ID below depends on.
    dsMedlemmer->setInsertSQL(QStringLiteral(
        "INSERT INTO TEAM_TIL_LAERER (TEAM_ID, LAERER_ID) VALUES (:TEAM_ID, :LAERER_ID)"));
    dsMedlemmer->setDeleteSQL(
        QStringLiteral("DELETE FROM TEAM_TIL_LAERER TL WHERE TL.ID = :OLD_ID"));
    dsValg->setObjectName(QStringLiteral("dsValg"));
    // Offers active staff of the school who are not yet in the team, so nobody can be picked
    // twice. COALESCE counts a null SLETTET as not deleted.
    dsValg->setSelectSQL(QStringLiteral(
        "SELECT X.ID, X.INITIALER, P.FORNAVN, P.EFTERNAVN FROM LARERX X INNER JOIN TPERSON P ON "
        "P.ID = X.PERSON_ID WHERE X.SKOLE_ID = :SKOLE_ID AND X.AKTIV = 1 AND COALESCE(X.SLETTET, "
        "0) = 0 AND NOT EXISTS (SELECT * "
        "FROM TEAM_TIL_LAERER TL WHERE TL.TEAM_ID = :TEAM_ID AND TL.LAERER_ID = X.ID) ORDER BY "
        "X.INITIALER"));
    medlemmerModel = std::make_unique<db::DataSetModel>(dsMedlemmer.get());
    valgModel = std::make_unique<db::DataSetModel>(dsValg.get());

    actTilfoej =
        NewAction(this, "actTilfoej", QStringLiteral("Tilføj"), [this] { actTilfoejExecute(); });
    actTilfoej->setShortcut(QKeySequence(Qt::Key_Insert));
    actFjern = NewAction(this, "actFjern", QStringLiteral("Fjern"), [this] { actFjernExecute(); });
    actFjern->setShortcut(QKeySequence(Qt::Key_Delete));
    // A shortcut works only for an action that belongs to a widget. Adding both to the dialog
    // makes Insert and Delete act in the whole window.
    addActions({actTilfoej, actFjern});
    Eksporter1 =
        NewAction(this, "Eksporter1", QStringLiteral("Eksporter"), [this] { Eksporter1Click(); });

    auto *layout = new QVBoxLayout(this);
    cxgMedlemmerdbtv = new grid::GridView(this);
    cxgMedlemmerdbtv->setObjectName(QStringLiteral("cxgMedlemmerdbtv"));
    cxgMedlemmerdbtv->setSourceModel(medlemmerModel.get());
    // LAERER_ID and CPRNR have no caption and are not shown. CPRNR is the field that
    // Eksporter1Click names for the export's log.
    cxgMedlemmerdbtv->setColumns(
        {grid::Column(QStringLiteral("INITIALER"), QStringLiteral("Initialer"), {}, true, 70),
         grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 220),
         grid::Column(QStringLiteral("LAERER_ID"), {}, {}, false),
         grid::Column(QStringLiteral("CPRNR"), {}, {}, false)});
    cxgMedlemmerdbtv->setKeyField(QStringLiteral("ID"));
    cxgMedlemmerdbtv->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view, Qt gives the position in the viewport's coordinates, so it is mapped
    // from the viewport and not from the grid itself.
    connect(cxgMedlemmerdbtv, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(Eksporter1);
        menu.exec(cxgMedlemmerdbtv->viewport()->mapToGlobal(at));
    });
    layout->addWidget(cxgMedlemmerdbtv, 1);
    auto *buttons = new QHBoxLayout;
    btnTilfoej = ButtonForAction(actTilfoej, this, "btnTilfoej");
    btnFjern = ButtonForAction(actFjern, this, "btnFjern");
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnTilfoej);
    buttons->addWidget(btnFjern);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    layout->addLayout(buttons);

    // Stays hidden and outside the layout; it exists to be the list behind vndLookup. Its key is
    // the staff's ID, so the selected ids can be written straight into LAERER_ID.
    gvValg = new grid::GridView(this);
    gvValg->setObjectName(QStringLiteral("gvValg"));
    gvValg->setSourceModel(valgModel.get());
    gvValg->setColumns({grid::Column(QStringLiteral("INITIALER"), QStringLiteral("Initialer")),
                        grid::Column(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")),
                        grid::Column(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"))});
    gvValg->setKeyField(QStringLiteral("ID"));
    gvValg->setMultiSelect(true);
    gvValg->hide();
    vndLookup = new TvndLookup(this);
    vndLookup->GridView = gvValg;
    vndLookup->Caption = QStringLiteral("Vælg personale");
    vndLookup->KeyField = QStringLiteral("ID");
    vndLookup->GridStartupType = gstCollapsed;
}

TfrmTeamMedlemmer::~TfrmTeamMedlemmer() = default;

void TfrmTeamMedlemmer::FormShow()
{
    StyleDangerButton(btnFjern);
    dsMedlemmer->close();
    dsMedlemmer->setParam(QStringLiteral("TEAM_ID"), TeamId);
    dsMedlemmer->open();
}

void TfrmTeamMedlemmer::commitRetaining()
{
    commitRetainingIfActive(*trWrite);
}

// Notes the staff ID of the current row, or 0 when there is none, because the list is reopened
// afterwards and loses its place. The choice is also reopened each time, as the people it leaves
// out depend on the present members.
void TfrmTeamMedlemmer::actTilfoejExecute()
{
    const int row = cxgMedlemmerdbtv->currentSourceRow();
    const int noteret =
        row < 0
            ? 0
            : dsMedlemmer->value(row, dsMedlemmer->fieldIndex(QStringLiteral("LAERER_ID"))).toInt();
    dsValg->close();
    dsValg->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    dsValg->setParam(QStringLiteral("TEAM_ID"), TeamId);
    dsValg->open();
    AddChosenStaff(vndLookup->Execute(this), noteret);
}

// Adds the selected staff as members, with one commit after the last of them and not one each. It
// also runs when the lookup was cancelled: nothing is appended then, but the member list is still
// reopened and the choice closed.
void TfrmTeamMedlemmer::AddChosenStaff(bool Chosen, int FocusLaererId)
{
    RollbackOnError(*trWrite, [&] {
        if (Chosen)
            for (int i = 0; i < vndLookup->GetSelectedCount(); ++i) {
                dsMedlemmer->append();
                dsMedlemmer->setFieldValue(QStringLiteral("TEAM_ID"), TeamId);
                dsMedlemmer->setFieldValue(QStringLiteral("LAERER_ID"),
                                           vndLookup->GetSelectedIds(i));
                dsMedlemmer->post();
            }
        commitRetaining();
    });
    dsMedlemmer->close();
    dsMedlemmer->open();
    // Goes back to the member who was current before, not to the ones just added. A FocusLaererId
    // of 0 means there was none.
    if (FocusLaererId != 0 && dsMedlemmer->locate(QStringLiteral("LAERER_ID"), FocusLaererId))
        cxgMedlemmerdbtv->setCurrentSourceRow(dsMedlemmer->recNo());
    dsValg->close();
}

void TfrmTeamMedlemmer::actFjernExecute()
{
    const int row = cxgMedlemmerdbtv->currentSourceRow();
    if (!dsMedlemmer->active() || row < 0)
        return;
    // Removes the membership row, not the member of staff. The data set is moved to the grid's row
    // first, as the deletion applies to its current record.
    RollbackOnError(*trWrite, [&] {
        dsMedlemmer->setRecNo(row);
        dsMedlemmer->deleteRecord();
        commitRetaining();
    });
}

void TfrmTeamMedlemmer::Eksporter1Click()
{
    ExportGridWithLog(false, *cxgMedlemmerdbtv, QStringLiteral("CPRNR"),
                      CreateParagraf19Log(QStringLiteral("Eksport af team medlemmer")),
                      LogRepository);
}

// Builds the panel without a write transaction and without reading data; both wait for
// LoadAulaTeams.
TfrAulaTeams::TfrAulaTeams(QWidget *Parent)
    : QWidget(Parent)
    , dsLaererTeams(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsTeamValg(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("pAulaTeams"));
    dsLaererTeams->setObjectName(QStringLiteral("dsLaererTeams"));
    dsLaererTeams->setSelectSQL(QStringLiteral(
        "SELECT TL.ID, TL.TEAM_ID, TL.LAERER_ID, T.NAVN FROM TEAM_TIL_LAERER TL INNER JOIN TEAM T "
        "ON T.ID = TL.TEAM_ID WHERE TL.LAERER_ID = :LAERER_ID ORDER BY T.NAVN"));
    // Fetches one row with its team name by the membership's ID. A newly added row carries only
    // ids, so AddChosenTeam uses this to fill in NAVN, and the generator below is what makes the
    // new ID known.
    dsLaererTeams->setRefreshSQL(QStringLiteral(
        "SELECT TL.ID, TL.TEAM_ID, TL.LAERER_ID, T.NAVN FROM TEAM_TIL_LAERER TL INNER JOIN TEAM T "
        "ON T.ID = TL.TEAM_ID WHERE TL.ID = :OLD_ID"));
    dsLaererTeams->setInsertSQL(
        QStringLiteral("INSERT INTO TEAM_TIL_LAERER (ID, TEAM_ID, LAERER_ID) "
                       "VALUES (:ID, :TEAM_ID, :LAERER_ID)"));
    dsLaererTeams->setDeleteSQL(
        QStringLiteral("DELETE FROM TEAM_TIL_LAERER TL WHERE TL.ID = :OLD_ID"));
    dsLaererTeams->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TEAM_TIL_LAERER_ID"));
    dsTeamValg->setObjectName(QStringLiteral("dsTeamValg"));
    dsTeamValg->setSelectSQL(QStringLiteral(
        "SELECT T.ID, T.NAVN FROM TEAM T WHERE T.SKOLE_ID = :SKOLE_ID AND NOT EXISTS (SELECT * "
        "FROM TEAM_TIL_LAERER TL WHERE TL.TEAM_ID = T.ID AND TL.LAERER_ID = :LAERER_ID) ORDER BY "
        "T.NAVN"));
    teamsModel = std::make_unique<db::DataSetModel>(dsLaererTeams.get());
    valgModel = std::make_unique<db::DataSetModel>(dsTeamValg.get());

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    lblAulaTeams = new QLabel(QStringLiteral("Aula teams:"), this);
    lblAulaTeams->setObjectName(QStringLiteral("lblAulaTeams"));
    left->addWidget(lblAulaTeams);
    cxgAulaTeams = new grid::GridView(this);
    cxgAulaTeams->setObjectName(QStringLiteral("cxgAulaTeams"));
    cxgAulaTeams->setSourceModel(teamsModel.get());
    cxgAulaTeams->setColumns({grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"))});
    cxgAulaTeams->setKeyField(QStringLiteral("ID"));
    cxgAulaTeams->setAutoColumnWidth(true);
    cxgAulaTeams->horizontalHeader()->hide();
    left->addWidget(cxgAulaTeams, 1);
    lblAulaNote = new QLabel(QStringLiteral("Personalets teams bliver overført til Aula"), this);
    lblAulaNote->setObjectName(QStringLiteral("lblAulaNote"));
    left->addWidget(lblAulaNote);
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    btnTilfoejTeam = new QPushButton(QStringLiteral("Tilføj"), this);
    btnTilfoejTeam->setObjectName(QStringLiteral("btnTilfoejTeam"));
    btnFjernTeam = new QPushButton(QStringLiteral("Fjern"), this);
    btnFjernTeam->setObjectName(QStringLiteral("btnFjernTeam"));
    StyleDangerButton(btnFjernTeam);
    connect(btnTilfoejTeam, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTilfoejTeamClick(); }); });
    connect(btnFjernTeam, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFjernTeamClick(); }); });
    right->addWidget(btnTilfoejTeam);
    right->addWidget(btnFjernTeam);
    right->addStretch();
    layout->addLayout(right);

    gvTeamValg = new grid::GridView(this);
    gvTeamValg->setObjectName(QStringLiteral("gvTeamValg"));
    gvTeamValg->setSourceModel(valgModel.get());
    gvTeamValg->setColumns({grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn"))});
    gvTeamValg->setKeyField(QStringLiteral("ID"));
    gvTeamValg->setAutoColumnWidth(true);
    gvTeamValg->hide();
    vndLookup = new TvndLookup(this);
    vndLookup->GridView = gvTeamValg;
    vndLookup->Caption = QStringLiteral("Vælg team");
    vndLookup->KeyField = QStringLiteral("ID");
    vndLookup->Width = 300;
    vndLookup->Height = 300;
}

TfrAulaTeams::~TfrAulaTeams() = default;

// Dereferences trWrite without a check, so callers must have made sure that LoadAulaTeams has run.
void TfrAulaTeams::commitRetaining()
{
    commitRetainingIfActive(*trWrite);
}

// Shows the teams of the staff member Id and keeps the number for the handlers that add teams. The
// write transaction is made on the first call and reused for later ones, so the panel can be
// switched from person to person.
void TfrAulaTeams::LoadAulaTeams(int Id)
{
    if (!trWrite) {
        trWrite = NewOwnTransaction(DM().pFIBDatabase);
        trWrite->start();
        dsLaererTeams->setUpdateTransaction(trWrite.get());
    }
    LaererId = Id;
    dsLaererTeams->close();
    dsLaererTeams->setParam(QStringLiteral("LAERER_ID"), LaererId);
    dsLaererTeams->open();
}

void TfrAulaTeams::btnTilfoejTeamClick()
{
    // Nothing has been loaded yet, so there is neither a person to add a team to nor a transaction
    // to write in.
    if (!trWrite)
        return;
    dsTeamValg->close();
    dsTeamValg->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    dsTeamValg->setParam(QStringLiteral("LAERER_ID"), LaererId);
    dsTeamValg->open();
    if (dsTeamValg->isEmpty()) {
        // The choice can be empty because the school has no teams or because the person is already
        // in them all. The flag, true when the person has teams, lets the message tell these
        // apart.
        Dialogs().information(IngenTeamsBesked(!dsLaererTeams->isEmpty()));
        return;
    }
    if (vndLookup->Execute(this))
        AddChosenTeam();
}

void TfrAulaTeams::AddChosenTeam()
{
    // An ID of 0 stands for no selection, and returning here keeps an empty membership from being
    // appended.
    if (vndLookup->GetSelectedId() == 0)
        return;
    RollbackOnError(*trWrite, [&] {
        dsLaererTeams->append();
        dsLaererTeams->setFieldValue(QStringLiteral("LAERER_ID"), LaererId);
        dsLaererTeams->setFieldValue(QStringLiteral("TEAM_ID"), vndLookup->GetSelectedId());
        dsLaererTeams->post();
        commitRetaining();
        // Comes after the commit, because the refresh reads through the shared read transaction,
        // and brings in the team name that the insert did not set.
        dsLaererTeams->refreshRecord();
    });
}

void TfrAulaTeams::btnFjernTeamClick()
{
    const int row = cxgAulaTeams->currentSourceRow();
    // Without a loaded person or a current row there is nothing to remove. Testing trWrite first
    // also protects the dereference below.
    if (!trWrite || !dsLaererTeams->active() || row < 0)
        return;
    RollbackOnError(*trWrite, [&] {
        dsLaererTeams->setRecNo(row);
        dsLaererTeams->deleteRecord();
        commitRetaining();
    });
}

// Returns once the window is closed; the window and its write transaction are then destroyed with
// the local variable.
void ShowAulaTeams(QWidget *Owner)
{
    TfrmTeams window(Owner);
    shell::runModal(window);
}
