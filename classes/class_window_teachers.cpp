// The classes window's teacher list, its clipboard and drag commands and the class copies.

#include "classes/class_commands.h"
#include "classes/class_window.h"
#include "classes/teacher_picker.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// The selected rows' ids onto the clipboard; without the common data module only the clipboard.
void copyIds(grid::GridView *grid, int itemType, const QString &field)
{
    if (TDMCommon *common = TDMCommon::Instance()) {
        CopyGridIdsToClipboard(grid, itemType, field, *common);
        return;
    }
    // Without the module the ids are read straight from the grid, one for each selected row.
    QStringList ids;
    for (int row : grid->selectedSourceRows())
        ids << db::Value(grid->value(row, field)).asString();
    // An empty selection leaves the clipboard as it was.
    if (!ids.isEmpty())
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(itemType, ids));
}

} // namespace

// Sets up the teacher grid and ties both grids to the commands below: a changed teacher row goes
// to PrimaerChanged, and ids dropped on a class go to IndsaetFraUdklipsholder. Both handlers run
// inside shell::showErrorsOf, because those methods can throw.
void TfrmKlasser::buildTeacherList()
{
    grid::Column primaer(QStringLiteral("PRIMAER"), QStringLiteral("Først på udskrift"));
    primaer.checkBox = true;
    cxgLaerere->setColumns({{QStringLiteral("LAERER"), QStringLiteral("Lærer")}, primaer});
    cxgLaerere->setKeyField(QStringLiteral("LARERID"));
    cxgLaerere->setMultiSelect(true);
    cxgLaerere->setMouseTracking(true);
    cxgLaerere->installEventFilter(this);
    cxgLaerere->setIdDrag(citLaerer, QStringLiteral("LARERID"));
    // The methods that write teacher rows themselves hold settingPrimaer meanwhile, so their own
    // posts do not come back here as if the user had changed a row.
    connect(dsLaererTilHold.get(), &db::DataSet::rowChanged, this, [this](int row) {
        if (!settingPrimaer)
            shell::showErrorsOf([this, row] { PrimaerChanged(row); });
    });

    cxgKlasser->setAcceptIdDrops(true);
    connect(cxgKlasser, &grid::GridView::idsDropped, this, [this](int row) {
        shell::showErrorsOf([this, row] {
            // A null ID must stay apart from a number, since toInt would turn it into 0 and the
            // paste would then aim at class 0. The drop brings only the target row; the ids
            // themselves are read from the clipboard.
            const std::optional<int> id =
                db::Value(cxgKlasser->value(row, QStringLiteral("ID"))).isNull()
                    ? std::nullopt
                    : std::optional<int>(cxgKlasser->value(row, QStringLiteral("ID")).toInt());
            if (id)
                IndsaetFraUdklipsholder(*id);
        });
    });
}

void TfrmKlasser::refreshLaererNavne()
{
    laererNavne = TeacherNames();
}

// Hands the ids already on the class to the picker as one comma-separated text, such as "3,7", and
// appends a row for each id chosen. The rows are posted to dsLaererTilHold and LaererlisteAendret
// marks the list as changed. A cancelled picker changes nothing.
void TfrmKlasser::actTilknytLaererExecute()
{
    if (!dsKlasser->active() || dsKlasser->recNo() < 0 || !dsLaererTilHold->active())
        return;
    const int holdId = klasseInt(QStringLiteral("ID")).value_or(0);
    // A class without a school of its own falls back to the window's SkoleId.
    const int skoleId = klasseInt(QStringLiteral("SKOLE_ID")).value_or(SkoleId);
    QStringList tilknyttet;
    const int larerId = dsLaererTilHold->fieldIndex(QStringLiteral("LARERID"));
    for (int r = 0; r < dsLaererTilHold->recordCount(); ++r)
        tilknyttet << QString::number(dsLaererTilHold->value(r, larerId).toInt());
    // Appending moves the current record, so the position is kept here and restored after the
    // loop.
    const int current = dsLaererTilHold->recNo();
    const std::optional<QStringList> valgt =
        ShowTilknytLaerer(this, skoleId, tilknyttet.join(u','));
    if (!valgt)
        return;
    {
        FlagScope guard(settingPrimaer);
        for (const QString &id : *valgt) {
            // Asked again for each id, before the append: only a teacher added to an empty list is
            // marked first. With no teachers and the ids 7 and 9 chosen, 7 gets PRIMAER 1 and 9
            // gets 0.
            const bool harLaerer = !dsLaererTilHold->isEmpty();
            dsLaererTilHold->append();
            dsLaererTilHold->setFieldValue(QStringLiteral("LARERID"), id.toInt());
            dsLaererTilHold->setFieldValue(QStringLiteral("HOLDID"), holdId);
            dsLaererTilHold->setFieldValue(QStringLiteral("PRIMAER"), harLaerer ? 0 : 1);
            dsLaererTilHold->post();
        }
        if (current >= 0 && current < dsLaererTilHold->recordCount())
            dsLaererTilHold->setRecNo(current);
    }
    LaererlisteAendret = true;
    UpdateActions();
}

void TfrmKlasser::actFjernLaererExecute()
{
    const QStringList valgte = cxgLaerere->selectedIds();
    if (valgte.isEmpty())
        return;
    const QString spoergsmaal = valgte.size() == 1
                                    ? QStringLiteral("Vil du fjerne læreren?")
                                    : QStringLiteral("Vil du fjerne %1 lærere?").arg(valgte.size());
    if (!Dialogs().askYesNo(spoergsmaal, QStringLiteral("Bekræft")))
        return;
    {
        FlagScope guard(settingPrimaer);
        // Each row is found by its teacher id rather than by row number, because a deletion shifts
        // the rows after it. An id that is no longer in the list is skipped.
        for (const QString &id : valgte) {
            if (dsLaererTilHold->locate(QStringLiteral("LARERID"), id.toInt()))
                dsLaererTilHold->deleteRecord();
        }
    }
    LaererlisteAendret = true;
    UpdateActions();
}

// Keeps at most one teacher with PRIMAER 1 when a row changes. With row 0 marked, ticking row 2
// sets row 2 back to 0 and leaves row 0 alone. To move the mark, the user first clears row 0,
// which is accepted as no other row is marked, and then ticks row 2.
void TfrmKlasser::PrimaerChanged(int Row)
{
    if (!dsLaererTilHold->active() || Row < 0 || Row >= dsLaererTilHold->recordCount())
        return;
    const int primaer = dsLaererTilHold->fieldIndex(QStringLiteral("PRIMAER"));
    bool andenErFoerst = false;
    for (int r = 0; r < dsLaererTilHold->recordCount(); ++r) {
        if (r != Row && dsLaererTilHold->value(r, primaer).toInt() == 1)
            andenErFoerst = true;
    }
    if (andenErFoerst) {
        // Only one teacher of a class is printed first.
        if (dsLaererTilHold->value(Row, primaer).toInt() != 0) {
            // Without the flag the post below would raise rowChanged and lead back into this
            // method.
            FlagScope guard(settingPrimaer);
            dsLaererTilHold->setRecNo(Row);
            dsLaererTilHold->edit();
            dsLaererTilHold->setFieldValue(QStringLiteral("PRIMAER"), 0);
            dsLaererTilHold->post();
        }
        return;
    }
    LaererlisteAendret = true;
    UpdateActions();
}

// Returns true for each copy or paste key, even when there was nothing to copy or paste, and false
// for other keys so that they keep their usual handling. Any List other than cxgKlasser is treated
// as the teacher list.
bool TfrmKlasser::KlipOgIndsaet(QObject *List, QKeyEvent *Key)
{
    const bool kopier = Key->matches(QKeySequence::Copy);
    const bool indsaet = Key->matches(QKeySequence::Paste);
    if (!kopier && !indsaet)
        return false;
    const bool klasser = List == cxgKlasser;
    shell::showErrorsOf([&] {
        if (kopier) {
            if (klasser)
                copyIds(cxgKlasser, citKlasse, QStringLiteral("ID"));
            else
                copyIds(cxgLaerere, citLaerer, QStringLiteral("LARERID"));
            return;
        }
        const std::optional<int> holdId = klasseInt(QStringLiteral("ID"));
        // In the class list only class ids may be pasted, which the second argument enforces. With
        // no current class nothing is pasted.
        if (holdId)
            IndsaetFraUdklipsholder(*holdId, klasser);
    });
    return true;
}

// Returns true when nothing is pending or the save cleared it. The flags are read again after the
// save, so a save that left changes behind stops the paste.
bool TfrmKlasser::gemFoerIndsaet()
{
    if (!HarAendringer() && !LaererlisteAendret)
        return true;
    actSaveChangesExecute();
    return !HarAendringer() && !LaererlisteAendret;
}

// Pastes the clipboard's ids: teachers are added to the class HoldId, classes are copied as new
// ones. All ids share one transaction, so if the third of three fails, the first two are undone as
// well and the exception goes on to the caller.
void TfrmKlasser::IndsaetFraUdklipsholder(int HoldId, bool KunKlasser)
{
    const int type = TDMCommon::GetClipboardItemType();
    if (type != citLaerer && type != citKlasse)
        return;
    if (KunKlasser && type != citKlasse)
        return;
    // Ids that are not whole numbers raise the clipboard layer's message here.
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    if (!ids || ids->isEmpty())
        return;
    // The paste commits what it writes, so pending edits are saved first (or the paste stops),
    // and it writes in a transaction of its own that a pending edit elsewhere cannot share.
    if (!gemFoerIndsaet())
        return;
    db::Transaction indsaet(DM().pFIBDatabase);
    indsaet.start();
    pasteTransaction = &indsaet;
    // Declared after the transaction and so destroyed before it: pasteTransaction never points at
    // a transaction that is gone, also when an id throws.
    struct Reset
    {
        db::Transaction *&tr;
        ~Reset() { tr = nullptr; }
    } reset{pasteTransaction};
    bool tilfoejet = false;
    try {
        for (const QString &id : *ids) {
            // The call stands first in the expression. With tilfoejet on the left, || would skip
            // all ids after the first one that was added.
            if (type == citLaerer)
                tilfoejet = TilknytLaererTilKlasse(id.toInt(), HoldId) || tilfoejet;
            else
                tilfoejet = KopierKlasse(id.toInt()) || tilfoejet;
        }
        indsaet.commit();
    } catch (...) {
        if (indsaet.active())
            indsaet.rollback();
        throw;
    }
    if (!tilfoejet)
        return;
    // The class in focus is read before the reopen, which loses the position, and is looked up
    // again by ID afterwards.
    const QVariant fokus = klasseValue(QStringLiteral("ID"));
    cxgKlasser->setUpdatesEnabled(false);
    {
        // Leaving the current row is not handled while the rows are reloaded. Done clears the flag
        // and turns painting on again even if the reopen throws.
        bypassLeave = true;
        struct Done
        {
            TfrmKlasser *w;
            ~Done()
            {
                w->bypassLeave = false;
                w->cxgKlasser->setUpdatesEnabled(true);
            }
        } done{this};
        dsKlasser->reopen();
        if (fokus.isValid() && !fokus.isNull())
            dsKlasser->locate(QStringLiteral("ID"), fokus);
    }
    // Runs after the block, when bypassLeave is cleared and the grid paints again, to bring the
    // rest of the window in line with the current class.
    klasserCurrentChanged();
    openTeachers();
}

// Inside a paste the shared transaction is used and left uncommitted, since the paste commits for
// all ids at once. Otherwise the method commits a transaction of its own. The :: picks the free
// function of the same name.
bool TfrmKlasser::TilknytLaererTilKlasse(int LaererId, int HoldId)
{
    if (pasteTransaction)
        return ::TilknytLaererTilKlasse(DM().pFIBDatabase, *pasteTransaction, LaererId, HoldId);
    db::Transaction own(DM().pFIBDatabase);
    db::TransactionGuard guard(own);
    const bool added = ::TilknytLaererTilKlasse(DM().pFIBDatabase, own, LaererId, HoldId);
    guard.commit();
    return added;
}

// Copies one class and its teacher rows under a new id. During a paste it works in
// pasteTransaction and leaves the commit to the paste; alone it opens and commits its own. Returns
// false, with nothing written, when the class no longer exists.
bool TfrmKlasser::KopierKlasse(int HoldId)
{
    std::optional<db::Transaction> own;
    std::optional<db::TransactionGuard> guard;
    db::Transaction *tr = pasteTransaction;
    if (!tr) {
        own.emplace(DM().pFIBDatabase);
        guard.emplace(*own);
        tr = &*own;
    }
    tr->startIfNeeded();
    db::Query kilde(DM().pFIBDatabase, *tr, QStringLiteral("SELECT * FROM THOLD WHERE ID = :ID"));
    kilde.setParam(QStringLiteral("ID"), HoldId);
    kilde.execQuery();
    if (kilde.eof())
        return false;
    // Cached, so that the insert runs in the paste's own transaction and nothing in the data set
    // outlives it.
    dskopierHold->close();
    dskopierHold->setCachedUpdates(true);
    struct Close
    {
        db::DataSet &ds;
        ~Close() { ds.close(); }
    } close{*dskopierHold};
    dskopierHold->open();
    const int nyId = DM().GetNextGeneratorValue(QStringLiteral("THOLD_ID_GEN"));
    dskopierHold->append();
    dskopierHold->setFieldValue(QStringLiteral("ID"), nyId);
    dskopierHold->setFieldValue(QStringLiteral("SKOLEARID"), SkoleaarId);
    for (const QString &felt : dskopierHold->fieldNames()) {
        // The new id was set above and must not be replaced by the source's.
        if (felt.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
            continue;
        dskopierHold->setFieldValue(felt, kilde.fieldByName(felt).variant());
    }
    // Set after the loop, which has just written the source's own name into this field.
    dskopierHold->setFieldValue(
        QStringLiteral("BETEGNELSE"),
        KopiBetegnelse(kilde.fieldByName(QStringLiteral("BETEGNELSE")).asString()));
    dskopierHold->post();
    // The post only reaches the cache; this writes the row through the chosen transaction, before
    // the teacher rows that refer to its id.
    dskopierHold->applyUpdates(*tr);
    dskopierHold->commitUpdates();

    db::Query laerere(DM().pFIBDatabase, *tr,
                      QStringLiteral("INSERT INTO THOLDTILLARER (LARERID, HOLDID, PRIMAER) SELECT "
                                     "LARERID, :NYID, PRIMAER FROM THOLDTILLARER WHERE HOLDID = "
                                     ":KILDEID ORDER BY ID"));
    laerere.setParam(QStringLiteral("NYID"), nyId);
    laerere.setParam(QStringLiteral("KILDEID"), HoldId);
    laerere.execQuery();
    // A guard exists only when the method opened the transaction itself.
    if (guard)
        guard->commit();
    return true;
}
