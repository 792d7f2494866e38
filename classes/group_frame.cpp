/*
 * Shows the groups one person belongs to in one school year and lets the user join, leave,
 * annotate, copy and paste them. SetSkoleAarId must come before LoadPerson, which fills
 * dsGruppeTilmeldinger; the grid shows that set through tilmeldingerModel. Changes are posted to
 * the same set, written through the frame's own transaction trWrite and committed together after
 * the loop, and most of them end with a reload. dsluGrupper holds the year's groups, both for the
 * lookup window and for checking pasted ids.
 */
#include "classes/group_frame.h"

#include "classes/group_rules.h"
#include "classes/groups_window.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "shell/dialog_service.h"
#include "shell/forms/base_frame.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"

#include <functional>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

// The membership set reads in the shared read transaction but writes in trWrite, so a commit or
// rollback here leaves the shared write transaction alone. It is handed trWrite.get(), so trWrite
// has to be constructed before it; that order follows the declarations in the class, not this
// list.
TfrGrupper::TfrGrupper(QWidget *Parent)
    : QWidget(Parent)
    , trWrite(NewOwnTransaction(DM().pFIBDatabase))
    , dsGruppeTilmeldinger(std::make_unique<db::DataSet>(&DM().pFIBDatabase,
                                                         &DM().pFIBTransactionRead, trWrite.get()))
    , dsluGrupper(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frGrupper"));
    dsGruppeTilmeldinger->setObjectName(QStringLiteral("dsGruppeTilmeldinger"));
    // ID is the group's id and, through the join, equal to GRUPPEID. As the set holds one person,
    // either field finds a membership row. The school year belongs to the group, which is why
    // TGRUPPE is joined.
    dsGruppeTilmeldinger->setSelectSQL(QStringLiteral(
        "SELECT G.ID, G.GRUPPENAVN, GPR.GRUPPEID, GPR.PERSONID, GPR.TILKNYTNING, GPR.RAEKKEFOELGE "
        "FROM TGRUPPEPERSONRELATION GPR INNER JOIN TGRUPPE G ON G.ID = GPR.GRUPPEID WHERE "
        "GPR.PERSONID = :PERSONID AND G.SKOLEARID = :SKOLEARID"));
    dsGruppeTilmeldinger->setInsertSQL(
        QStringLiteral("INSERT INTO TGRUPPEPERSONRELATION (GRUPPEID, PERSONID, TILKNYTNING, "
                       "RAEKKEFOELGE) VALUES (:GRUPPEID, :PERSONID, :TILKNYTNING, :RAEKKEFOELGE)"));
    // A membership is identified by group and person together; ID belongs to TGRUPPE and would not
    // point out the relation row. Only the text is written, so a changed order number would not be
    // saved by an edit.
    dsGruppeTilmeldinger->setUpdateSQL(
        QStringLiteral("UPDATE TGRUPPEPERSONRELATION SET TILKNYTNING = :TILKNYTNING WHERE "
                       "GRUPPEID = :OLD_GRUPPEID AND PERSONID = :OLD_PERSONID"));
    dsGruppeTilmeldinger->setDeleteSQL(
        QStringLiteral("DELETE FROM TGRUPPEPERSONRELATION WHERE GRUPPEID = :OLD_GRUPPEID AND "
                       "PERSONID = :OLD_PERSONID"));
    dsGruppeTilmeldinger->setEmptyAsNull(QStringLiteral("TILKNYTNING"));
    dsluGrupper->setObjectName(QStringLiteral("dsluGrupper"));
    dsluGrupper->setSelectSQL(QStringLiteral("SELECT ID, GRUPPENAVN, SKOLEARID FROM TGRUPPE WHERE "
                                             "SKOLEARID = :SKOLEARID ORDER BY GRUPPENAVN"));
    tilmeldingerModel = std::make_unique<db::DataSetModel>(dsGruppeTilmeldinger.get());
    luModel = std::make_unique<db::DataSetModel>(dsluGrupper.get());

    mniTilmeld =
        NewAction(this, "mniTilmeld", QStringLiteral("&Tilmeld"), [this] { btnTilmeldClick(); });
    mniTilmeld->setShortcut(QKeySequence(Qt::Key_Insert));
    mniAfmeld =
        NewAction(this, "mniAfmeld", QStringLiteral("&Afmeld"), [this] { btnAfmeldClick(); });
    mniAfmeld->setShortcut(QKeySequence(Qt::Key_Delete));
    mniRedigerTilknytning =
        NewAction(this, "mniRedigerTilknytning", QStringLiteral("Rediger tilknytning..."),
                  [this] { mniRedigerTilknytningClick(); });
    mniVisGrupper = NewAction(this, "mniVisGrupper", QStringLiteral("Vis grupper... "),
                              [this] { mniVisGrupperClick(); });
    // The default context is the whole window, where Insert and Delete would also fire while the
    // user works outside the frame. This context limits them to focus inside it, and works because
    // the actions are added to the frame itself below.
    for (QAction *a : {mniTilmeld, mniAfmeld})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addActions({mniTilmeld, mniAfmeld});

    auto *layout = new QVBoxLayout(this);
    lblGruppetilmeldinger = new QLabel(QStringLiteral("Gruppetilmeldinger:"), this);
    lblGruppetilmeldinger->setObjectName(QStringLiteral("lblGruppetilmeldinger"));
    layout->addWidget(lblGruppetilmeldinger);
    cxgGruppeTilmeldingerdbtv = new grid::GridView(this);
    cxgGruppeTilmeldingerdbtv->setObjectName(QStringLiteral("cxgGruppeTilmeldingerdbtv"));
    cxgGruppeTilmeldingerdbtv->setSourceModel(tilmeldingerModel.get());
    cxgGruppeTilmeldingerdbtv->setColumns(
        {grid::Column(QStringLiteral("GRUPPENAVN"), QStringLiteral("Gruppe"), {}, true, 180),
         grid::Column(QStringLiteral("TILKNYTNING"), QStringLiteral("Bemærkning"), {}, true, 180)});
    cxgGruppeTilmeldingerdbtv->setKeyField(QStringLiteral("ID"));
    cxgGruppeTilmeldingerdbtv->setMultiSelect(true);
    // Copy and paste have no actions; eventFilter catches their keys on the grid.
    cxgGruppeTilmeldingerdbtv->installEventFilter(this);
    layout->addWidget(cxgGruppeTilmeldingerdbtv, 1);
    auto *buttons = new QHBoxLayout;
    btnTilmeld = new QPushButton(QStringLiteral("&Tilmeld"), this);
    btnTilmeld->setObjectName(QStringLiteral("btnTilmeld"));
    connect(btnTilmeld, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTilmeldClick(); }); });
    btnAfmeld = ButtonForAction(mniAfmeld, this, "btnAfmeld");
    // Changes the button alone, so the menu still shows the action's own caption.
    btnAfmeld->setText(QStringLiteral("&Fjern"));
    buttons->addWidget(btnTilmeld);
    buttons->addWidget(btnAfmeld);
    buttons->addStretch();
    layout->addLayout(buttons);

    pmGrupper = new QMenu(this);
    pmGrupper->setObjectName(QStringLiteral("pmGrupper"));
    pmGrupper->addActions({mniTilmeld, mniAfmeld});
    pmGrupper->addSeparator();
    pmGrupper->addActions({mniRedigerTilknytning, mniVisGrupper});
    cxgGruppeTilmeldingerdbtv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgGruppeTilmeldingerdbtv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                // For a scroll area Qt reports this position in viewport coordinates, so it is
                // mapped from the viewport and not from the grid; otherwise a header would shift
                // the menu.
                pmGrupper->exec(cxgGruppeTilmeldingerdbtv->viewport()->mapToGlobal(at));
            });

    // The lookup's grid, lent to the lookup window while it is shown.
    gvluGrupper = new grid::GridView(this);
    gvluGrupper->setObjectName(QStringLiteral("gvluGrupper"));
    gvluGrupper->setSourceModel(luModel.get());
    gvluGrupper->setColumns({grid::Column(QStringLiteral("GRUPPENAVN"), QStringLiteral("Navn"))});
    gvluGrupper->setKeyField(QStringLiteral("ID"));
    // Several groups can be chosen at once; EnrolInChosenGroups goes through them all.
    gvluGrupper->setMultiSelect(true);
    gvluGrupper->setAutoColumnWidth(true);
    gvluGrupper->hide();
    vndLookup = new TvndLookup(this);
    vndLookup->GridView = gvluGrupper;
    vndLookup->Caption = QStringLiteral("Gruppetilmelding");
    vndLookup->KeyField = QStringLiteral("ID");

    db::DataSet *ds = dsGruppeTilmeldinger.get();
    // The actions depend on whether the set has rows, so they are refreshed whenever it opens,
    // closes, gains or loses one.
    const auto update = [this] { UpdateActions(); };
    connect(ds, &db::DataSet::opened, this, update);
    connect(ds, &db::DataSet::closed, this, update);
    connect(ds, &db::DataSet::rowRemoved, this, update);
    connect(ds, &db::DataSet::rowInserted, this, update);
    // No signal has come yet and the set is still closed, so this first call disables both
    // actions.
    UpdateActions();
}

TfrGrupper::~TfrGrupper() = default;

// Stores the year without reading anything; the list follows at the next LoadPerson or reload.
void TfrGrupper::SetSkoleAarId(int Id)
{
    SkoleAarId = Id;
}

// The person is remembered even when no year is set yet, so a later reload can show the list once
// the year is known. Until then the list is left as it was.
void TfrGrupper::LoadPerson(int Id)
{
    PersonId = Id;
    if (SkoleAarId <= 0)
        return;
    cxgGruppeTilmeldingerdbtv->setUpdatesEnabled(false);
    // The destructor turns painting on again on every way out, also when open throws; otherwise
    // the grid would stay frozen.
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setUpdatesEnabled(true); }
    } enable{cxgGruppeTilmeldingerdbtv};
    // The set is closed first so that open runs the query again with the new person and year.
    dsGruppeTilmeldinger->close();
    dsGruppeTilmeldinger->setParam(QStringLiteral("PERSONID"), PersonId);
    dsGruppeTilmeldinger->setParam(QStringLiteral("SKOLEARID"), SkoleAarId);
    dsGruppeTilmeldinger->open();
}

// Reads the same person again, to show committed changes or to open the set before rows are
// appended. Like LoadPerson it does nothing without a school year.
void TfrGrupper::reload()
{
    LoadPerson(PersonId);
}

void TfrGrupper::UpdateActions()
{
    // isEmpty is asked only of an open set. Enrolling is not governed here, since btnTilmeldClick
    // checks the year itself and an empty list is no obstacle.
    const bool rows = dsGruppeTilmeldinger->active() && !dsGruppeTilmeldinger->isEmpty();
    mniAfmeld->setEnabled(rows);
    mniRedigerTilknytning->setEnabled(rows);
}

// Gives the number after the highest one in the group, counted over all its persons: with 4 as the
// highest the result is 5.
int TfrGrupper::nextOrderNumber(int GruppeId)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT Max(RAEKKEFOELGE) MAX_VALUE FROM TGRUPPEPERSONRELATION "
                               "WHERE GRUPPEID = :GRUPPEID"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam(QStringLiteral("GRUPPEID"), GruppeId);
    q.execQuery();
    const QVariant max = q.fieldByName(QStringLiteral("MAX_VALUE")).variant();
    // Max over no rows still returns one row, holding null, so the first member of a group gets 1.
    return max.isNull() ? 1 : max.toInt() + 1;
}

void TfrGrupper::btnTilmeldClick()
{
    if (SkoleAarId <= 0)
        return;
    // Reopened at each click so that the lookup shows the groups as they are now, for the frame's
    // year. It must be open before Execute, because the lent grid reads from it through luModel.
    dsluGrupper->close();
    dsluGrupper->setParam(QStringLiteral("SKOLEARID"), SkoleAarId);
    dsluGrupper->open();
    if (!vndLookup->Execute(this))
        return;
    EnrolInChosenGroups();
}

// Asks for one text, used for all the chosen groups, and then inserts a row for each group the
// person is not already in. The selection is read from vndLookup, so its Execute must have
// succeeded first.
void TfrGrupper::EnrolInChosenGroups()
{
    const std::optional<QString> svar = Dialogs().askText(
        QStringLiteral("Angiv tilknytning"), QStringLiteral("Tilknytning"), StandardTilknytning);
    // No value means the question was cancelled; an empty text is an answer and goes on.
    if (!svar)
        return;
    // locate and append below need an open set.
    if (!dsGruppeTilmeldinger->active())
        reload();
    RollbackOnError(*trWrite, [&] {
        for (int i = 0; i < vndLookup->GetSelectedCount(); ++i) {
            const int gruppe = vndLookup->GetSelectedIds(i);
            // An existing membership is skipped and keeps its own text and order: with groups 5
            // and 8 chosen and 5 already joined, only 8 is inserted.
            if (dsGruppeTilmeldinger->locate(QStringLiteral("GRUPPEID"), gruppe))
                continue;
            // Each pass asks about a different group, so the rows just inserted for other groups
            // do not affect the number.
            const int orden = nextOrderNumber(gruppe);
            dsGruppeTilmeldinger->append();
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("GRUPPEID"), gruppe);
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("PERSONID"), PersonId);
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("TILKNYTNING"), Tilknytning(*svar));
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("RAEKKEFOELGE"), orden);
            dsGruppeTilmeldinger->post();
        }
        CommitIfActive(*trWrite);
    });
    // The appended rows were given no GRUPPENAVN, which comes from the join, so the list is read
    // again to show the names.
    reload();
}

void TfrGrupper::Paste()
{
    const int type = TDMCommon::GetClipboardItemType();
    // Unknown clipboard content is ignored silently, whereas a known but wrong type gives a
    // message in the status bar.
    if (type == citUkendt)
        return;
    if (type != citGruppe) {
        DMCommon().ShowStatusBarMessage(
            QStringLiteral("Kan ikke indsætte %1 her!").arg(TDMCommon::GetClipboardItemTypeName()),
            5000);
        return;
    }
    if (SkoleAarId <= 0)
        return;
    const std::optional<QString> svar = Dialogs().askText(
        QStringLiteral("Angiv tilknytning"), QStringLiteral("Tilknytning"), StandardTilknytning);
    if (!svar)
        return;
    if (!dsGruppeTilmeldinger->active())
        reload();
    // Only groups of the frame's school year: the list would never show the others.
    dsluGrupper->close();
    dsluGrupper->setParam(QStringLiteral("SKOLEARID"), SkoleAarId);
    dsluGrupper->open();
    // Collects the ids of the year's groups and of the person's present groups before anything is
    // written. IndsatteGruppeIds gets both sets, and the insert loop relies on its result: unlike
    // EnrolInChosenGroups it does no locate of its own.
    QSet<int> aarets, medlem;
    for (int r = 0; r < dsluGrupper->recordCount(); ++r)
        aarets << dsluGrupper->value(r, dsluGrupper->fieldIndex(QStringLiteral("ID"))).toInt();
    const int gruppeCol = dsGruppeTilmeldinger->fieldIndex(QStringLiteral("GRUPPEID"));
    for (int r = 0; r < dsGruppeTilmeldinger->recordCount(); ++r)
        medlem << dsGruppeTilmeldinger->value(r, gruppeCol).toInt();
    // The lookup set served just to gather the ids; btnTilmeldClick opens it again when needed.
    dsluGrupper->close();
    RollbackOnError(*trWrite, [&] {
        for (const int gruppe :
             IndsatteGruppeIds(TDMCommon::GetClipboardEntries(), aarets, medlem)) {
            dsGruppeTilmeldinger->append();
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("GRUPPEID"), gruppe);
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("PERSONID"), PersonId);
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("TILKNYTNING"), Tilknytning(*svar));
            dsGruppeTilmeldinger->post();
        }
        CommitIfActive(*trWrite);
    });
    // As after enrolling, the new rows get their group names from this reading.
    reload();
}

// The ids copied are those of the groups, not of the memberships, so they can be pasted for
// another person, who then gets memberships of their own.
void TfrGrupper::Copy()
{
    CopyGridIdsToClipboard(cxgGruppeTilmeldingerdbtv, citGruppe, QStringLiteral("ID"));
}

// Removes the person from the selected groups after a confirmation that mentions how many there
// are. The delete statement touches the relation alone; the groups themselves remain.
void TfrGrupper::btnAfmeldClick()
{
    const QStringList ids = cxgGruppeTilmeldingerdbtv->selectedIds();
    if (ids.isEmpty())
        return;
    if (!Dialogs().askYesNo(FjernGruppetilmeldingerSpoergsmaal(int(ids.size())),
                            QStringLiteral("Bekræft")))
        return;
    RollbackOnError(*trWrite, [&] {
        // deleteRecord works on the current row, so each id is located first. An id no longer in
        // the set is passed over.
        for (const QString &id : ids)
            if (dsGruppeTilmeldinger->locate(QStringLiteral("ID"), id.toInt()))
                dsGruppeTilmeldinger->deleteRecord();
        CommitIfActive(*trWrite);
    });
}

// Proposes the text of the current row, but the answer is written to all selected rows: with three
// rows selected, all three end with the same text whatever they held before.
void TfrGrupper::mniRedigerTilknytningClick()
{
    const int row = cxgGruppeTilmeldingerdbtv->currentSourceRow();
    if (!dsGruppeTilmeldinger->active() || row < 0)
        return;
    const QString nu =
        dsGruppeTilmeldinger
            ->value(row, dsGruppeTilmeldinger->fieldIndex(QStringLiteral("TILKNYTNING")))
            .toString();
    const std::optional<QString> svar =
        Dialogs().askText(QStringLiteral("Angiv tilknytning"), QStringLiteral("Tilknytning"), nu);
    if (!svar)
        return;
    // With nothing selected the edit falls back to the current row.
    QStringList ids = cxgGruppeTilmeldingerdbtv->selectedIds();
    if (ids.isEmpty())
        ids << dsGruppeTilmeldinger->value(row, dsGruppeTilmeldinger->fieldIndex("ID")).toString();
    RollbackOnError(*trWrite, [&] {
        for (const QString &id : ids) {
            // edit works on the row locate has moved to; without a match the previous row would be
            // changed instead, so the id is skipped.
            if (!dsGruppeTilmeldinger->locate(QStringLiteral("ID"), id.toInt()))
                continue;
            dsGruppeTilmeldinger->edit();
            dsGruppeTilmeldinger->setFieldValue(QStringLiteral("TILKNYTNING"), Tilknytning(*svar));
            dsGruppeTilmeldinger->post();
        }
        CommitIfActive(*trWrite);
    });
    reload();
}

// Groups may have been changed in the window that is shown, so the memberships are read again. The
// lookup set is merely closed, as btnTilmeldClick and Paste open it themselves.
void TfrGrupper::mniVisGrupperClick()
{
    ShowGrupper(this);
    dsluGrupper->close();
    reload();
}

// Handles the platform's copy and paste keys while the grid has the focus. Returning true keeps
// the grid from handling the same key as well; other keys go on as usual.
bool TfrGrupper::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == cxgGruppeTilmeldingerdbtv && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->matches(QKeySequence::Copy)) {
            shell::showErrorsOf([this] { Copy(); });
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            shell::showErrorsOf([this] { Paste(); });
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
