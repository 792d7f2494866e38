/*
 * Lets the user edit what hangs on a pay code in two stay-on-top windows: its tags, and its
 * accounts for each employment type. Each window starts its own write transaction in Load, opens
 * its data sets on it and shows them in a grid, so Load must run before any editing. Posted rows
 * stay inside that transaction, and a changed flag records whether there is something to commit.
 * The tag window commits when it closes; the account window commits on Ok or a plain close and
 * rolls back on Cancel. The destructors roll back whatever transaction is still active.
 */
#include "economy/payroll/loenkode_tags.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using shell::named;

// Sets the flag whenever a row of the data set is posted.
void watchPosts(QObject *Owner, db::DataSet &Ds, bool &Flag)
{
    // The handler reads only the state after the change, so the previous one is kept in a shared
    // int that lives as long as the connection. Leaving Edit or Insert for Browse sets the flag.
    // Flag is held by reference and must outlive the connection, which is why the callers pass a
    // member of the Owner.
    QObject::connect(
        &Ds, &db::DataSet::stateChanged, Owner,
        [&Ds, &Flag, was = std::make_shared<int>(int(Ds.state()))] {
            const auto state = Ds.state();
            if (state == db::DataSet::State::Browse &&
                (*was == int(db::DataSet::State::Edit) || *was == int(db::DataSet::State::Insert)))
                Flag = true;
            *was = int(state);
        });
}

QString columnText(const db::DataSet &Ds, int Row, const char *Field)
{
    return Ds.value(Row, Ds.fieldIndex(QString::fromLatin1(Field))).toString();
}

grid::LookupItems tagLookup(db::DataSet *Ds, bool RecordTypeFirst)
{
    // The returned function reads Ds anew at each call, so it follows later changes in the rows,
    // but Ds must still exist then. A tag "Bonus" of type "6000" reads "6000 - Bonus" or "Bonus
    // (6000)", and the sort on that text orders by type or by name accordingly.
    return [Ds, RecordTypeFirst] {
        QList<std::pair<QVariant, QString>> items;
        for (int row = 0; row < Ds->recordCount(); ++row) {
            const QString tekst = columnText(*Ds, row, "TAG_TXT");
            const QString type = columnText(*Ds, row, "EINDKOMST_RECORDTYPE");
            items.append({Ds->value(row, Ds->fieldIndex(QStringLiteral("ID"))),
                          RecordTypeFirst ? type + QStringLiteral(" - ") + tekst
                                          : tekst + QStringLiteral(" (") + type + u')'});
        }
        std::sort(items.begin(), items.end(),
                  [](const auto &a, const auto &b) { return a.second < b.second; });
        return items;
    };
}

} // namespace

// --- Tags
// -----------------------------------------------------------------------------------------

TfrmLoenLoenkodeTags::TfrmLoenLoenkodeTags(QWidget *Owner, int UpdateId)
    : TBaseFormUvo(Owner)
    , updateId(UpdateId)
{
    setObjectName(QStringLiteral("frmLoenLoenkodeTags"));
    setWindowTitle(QStringLiteral("Tags"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    lcbTag = named(new QComboBox(this), "lcbTag");
    lcbTagRecordType = named(new QComboBox(this), "lcbTagRecordType");
    cxgTags = named(new grid::GridView(this), "cxgTags");
    btnTilfoej = named(new QPushButton(QStringLiteral("Tilføj"), this), "btnTilfoej");
    btnSlet = named(new QPushButton(QStringLiteral("Slet"), this), "btnSlet");
    auto *top = new QFormLayout;
    auto *prio = new QHBoxLayout;
    prio->addWidget(lcbTag, 1);
    prio->addWidget(lcbTagRecordType);
    top->addRow(QStringLiteral("1. prioritets tag"), prio);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTilfoej);
    buttons->addWidget(btnSlet);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxgTags, 1);
    layout->addLayout(buttons);
    resize(480, 360);

    // Both boxes carry the tag's ID as item data, so one handler serves them. They are connected
    // through activated, which Qt emits on a user's choice only; the setCurrentIndex calls in Load
    // and SetFirstPriorityTag therefore do not write back.
    const auto choose = [this](QComboBox *box) {
        if (loading || box->currentIndex() < 0)
            return;
        shell::showErrorsOf([&] { SetFirstPriorityTag(box->currentData().toInt()); });
    };
    connect(lcbTag, &QComboBox::activated, this, [this, choose] { choose(lcbTag); });
    connect(lcbTagRecordType, &QComboBox::activated, this,
            [this, choose] { choose(lcbTagRecordType); });
    // Passing 0 leaves the new row open for editing, and the user then picks its tag in the "Navn"
    // column.
    connect(btnTilfoej, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { AddTag(0); }); });
    connect(btnSlet, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { DeleteCurrentTag(); }); });
}

TfrmLoenLoenkodeTags::~TfrmLoenLoenkodeTags()
{
    // commitRetaining leaves the transaction active, so this also runs after a normal save, where
    // the committed rows are no longer affected.
    if (trWrite && trWrite->active())
        trWrite->rollback();
}

void TfrmLoenLoenkodeTags::Load()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    loading = true;
    trWrite = std::make_unique<db::Transaction>(s.Database(), db::Transaction::writeParams);
    trWrite->start();
    // The sets read and write through the same transaction, so each sees rows the others have
    // posted before anything is committed. The pay code is identified by its update ID here, not
    // by its row ID.
    const auto makeSet = [&] {
        auto ds = std::make_unique<db::DataSet>(&s.Database(), trWrite.get(), trWrite.get());
        ds->setParam(QStringLiteral("LOENKODE_OPDATERINGS_ID"), updateId);
        return ds;
    };
    // Opened first because the calculated field, both combo boxes and the grid lookup below take
    // their tags from it.
    dsTag = makeSet();
    dsTag->setSelectSQL(QStringLiteral("SELECT T.ID, T.TAG_TXT, EINDKOMST_RECORDTYPE FROM "
                                       "TUVOLO_TAG T WHERE T.DELETED = 0"));
    dsTag->open();
    dsLoenkodeTags = makeSet();
    dsLoenkodeTags->setSelectSQL(QStringLiteral(
        "SELECT LKT.ID, LKT.LOENKODE_OPDATERINGS_ID, LKT.TAG_ID, LKT.REGNSKABS_ID FROM "
        "TUVOLO_LOENKODE_TAG LKT WHERE LKT.LOENKODE_OPDATERINGS_ID = :LOENKODE_OPDATERINGS_ID "
        "AND LKT.DELETED = 0"));
    dsLoenkodeTags->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_LOENKODE_TAG (ID, LOENKODE_OPDATERINGS_ID, TAG_ID, REGNSKABS_ID) "
        "VALUES (:ID, :LOENKODE_OPDATERINGS_ID, :TAG_ID, :REGNSKABS_ID)"));
    dsLoenkodeTags->setUpdateSQL(
        QStringLiteral("UPDATE TUVOLO_LOENKODE_TAG SET TAG_ID = :TAG_ID WHERE ID = :ID"));
    dsLoenkodeTags->setDeleteSQL(
        QStringLiteral("DELETE FROM TUVOLO_LOENKODE_TAG T WHERE (ID = :ID)"));
    dsLoenkodeTags->setGenerator(QStringLiteral("ID"),
                                 QStringLiteral("GEN_TUVOLO_LOENKODE_TAG_ID"));
    // The record type beside the name; the tag is chosen in "Navn", which shows both.
    dsLoenkodeTags->addCalculatedField(
        QStringLiteral("EINDKOMST"), [tags = dsTag.get()](const db::DataSet::Record &r) {
            // The tag is found by a search through dsTag. A new row without a tag, or one whose
            // tag is not among the undeleted ones, shows an empty record type.
            const QVariant id = r.fieldByName(QStringLiteral("TAG_ID")).variant();
            for (int row = 0; row < tags->recordCount(); ++row)
                if (!id.isNull() && tags->value(row, tags->fieldIndex(QStringLiteral("ID"))) == id)
                    return QVariant(columnText(*tags, row, "EINDKOMST_RECORDTYPE"));
            return QVariant();
        });
    dsLoenkodeTags->open();
    dsLoenkoder = makeSet();
    dsLoenkoder->setSelectSQL(
        QStringLiteral("SELECT LK.ID, LK.TAG FROM TUVOLO_LOENKODER LK WHERE LK.OPDATERINGS_ID = "
                       ":LOENKODE_OPDATERINGS_ID AND LK.DELETED = 0"));
    dsLoenkoder->setUpdateSQL(
        QStringLiteral("UPDATE TUVOLO_LOENKODER LK SET TAG = :TAG WHERE (ID = :ID)"));
    dsLoenkoder->open();
    watchPosts(this, *dsLoenkodeTags, changed);
    watchPosts(this, *dsLoenkoder, changed);

    // For the record type box the text is cut at the first " - ", so "6000 - Bonus" shows as
    // "6000". Tags sharing a type look alike there, but each item still holds its own tag ID.
    const auto fillBox = [this](QComboBox *box, bool recordTypeFirst) {
        box->clear();
        for (const auto &[id, text] : tagLookup(dsTag.get(), recordTypeFirst)())
            box->addItem(recordTypeFirst ? text.section(QStringLiteral(" - "), 0, 0) : text, id);
    };
    fillBox(lcbTag, false);
    fillBox(lcbTagRecordType, true);
    const QVariant tag =
        dsLoenkoder->isEmpty() ? QVariant() : dsLoenkoder->fieldByName("TAG").variant();
    // Index -1 shows no choice; findData returns it as well when the stored tag is not in the
    // list.
    lcbTag->setCurrentIndex(tag.isNull() ? -1 : lcbTag->findData(tag.toInt()));
    lcbTagRecordType->setCurrentIndex(tag.isNull() ? -1 : lcbTagRecordType->findData(tag.toInt()));
    // Without a pay-code row there is nothing to store the first-priority tag on, so the boxes are
    // locked. SetFirstPriorityTag makes the same test for other callers.
    lcbTag->setEnabled(!dsLoenkoder->isEmpty());
    lcbTagRecordType->setEnabled(!dsLoenkoder->isEmpty());

    cxgTags->setSourceModel(new db::DataSetModel(dsLoenkodeTags.get(), cxgTags));
    grid::Column navn(QStringLiteral("TAG_ID"), QStringLiteral("Navn"));
    // The column is bound to TAG_ID and the lookup turns the ID into text, so a choice in the grid
    // stores the ID.
    navn.lookup = tagLookup(dsTag.get(), false);
    cxgTags->setColumns({navn, {QStringLiteral("EINDKOMST"), QStringLiteral("EIndkomst")}});
    loading = false;
}

// Stores the tag on the pay code itself, not in the tag table, and posts at once; the commit waits
// for done. Afterwards both boxes are moved to the same tag, since the user changed only one of
// them.
void TfrmLoenLoenkodeTags::SetFirstPriorityTag(int TagId)
{
    if (dsLoenkoder->isEmpty())
        return;
    dsLoenkoder->first();
    dsLoenkoder->edit();
    dsLoenkoder->setFieldValue(QStringLiteral("TAG"), TagId);
    dsLoenkoder->post();
    lcbTag->setCurrentIndex(lcbTag->findData(TagId));
    lcbTagRecordType->setCurrentIndex(lcbTagRecordType->findData(TagId));
}

void TfrmLoenLoenkodeTags::AddTag(int TagId)
{
    // A row still open from an earlier AddTag is stored first, before append starts the next one.
    dsLoenkodeTags->post();
    dsLoenkodeTags->append();
    dsLoenkodeTags->setFieldValue(QStringLiteral("LOENKODE_OPDATERINGS_ID"), updateId);
    dsLoenkodeTags->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    // A given tag completes the row, so it is posted right away. Otherwise the post comes with the
    // next AddTag or when the window closes, unless the grid does it sooner.
    if (TagId > 0) {
        dsLoenkodeTags->setFieldValue(QStringLiteral("TAG_ID"), TagId);
        dsLoenkodeTags->post();
    }
}

void TfrmLoenLoenkodeTags::DeleteCurrentTag()
{
    // The grid's row is carried over to the data set, so the marked row is the one deleted. With
    // no row marked, the data set's own current record is used.
    const int row = cxgTags->currentSourceRow();
    if (row >= 0)
        dsLoenkodeTags->setRecNo(row);
    if (dsLoenkodeTags->isEmpty())
        return;
    dsLoenkodeTags->deleteRecord();
    // Set by hand because watchPosts reacts only when a set leaves Edit or Insert; without it a
    // window with nothing but deletions would close uncommitted.
    changed = true;
}

void TfrmLoenLoenkodeTags::done(int result)
{
    shell::showErrorsOf([this] {
        // The sets are null if the window is closed before Load has created them. Both are posted
        // before changed is read, since a post of an open row may be what sets it.
        if (dsLoenkodeTags && dsLoenkoder) {
            dsLoenkodeTags->post();
            dsLoenkoder->post();
        }
        if (changed && trWrite && trWrite->active())
            trWrite->commitRetaining();
        changed = false;
    });
    BringOwnerToFront(parent());
    TBaseFormUvo::done(result);
}

void ShowLoenkodeTags(QWidget *Owner, int UpdateId)
{
    // The caption must match the one set in the constructor for an open window to be found.
    // UpdateId is not used in that case: the window keeps the pay code it was opened with.
    if (UvoActivateWindow(QStringLiteral("TfrmLoenLoenkodeTags"), QStringLiteral("Tags")))
        return;
    auto *w = new TfrmLoenLoenkodeTags(Owner, UpdateId);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose takes effect on closing, and a window whose Load throws is never shown or
    // closed, so it is deleted here before the error goes on to the caller.
    try {
        w->Load();
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
}

// --- Accounts per employment type
// -----------------------------------------------------------------

TfrmLoenLoenkodeKontonr::TfrmLoenLoenkodeKontonr(QWidget *Owner, int LoenKodeId)
    : TBaseFormUvo(Owner)
    , loenKodeId(LoenKodeId)
{
    setObjectName(QStringLiteral("frmLoenLoenkodeKontonr"));
    setWindowTitle(QStringLiteral("Lønkode kontonumre"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    cxgKontonr = named(new grid::GridView(this), "cxgKontonr");
    btnOk = named(new QPushButton(QStringLiteral("Ok"), this), "btnOk");
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgKontonr, 1);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(btnOk, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnCancelClick(); }); });
}

TfrmLoenLoenkodeKontonr::~TfrmLoenLoenkodeKontonr()
{
    if (trWrite && trWrite->active())
        trWrite->rollback();
}

void TfrmLoenLoenkodeKontonr::Load()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    trWrite = std::make_unique<db::Transaction>(s.Database(), db::Transaction::writeParams);
    trWrite->start();
    const auto makeSet = [&] {
        auto ds = std::make_unique<db::DataSet>(&s.Database(), trWrite.get(), trWrite.get());
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        ds->setParam(QStringLiteral("LOENKODE_ID"), loenKodeId);
        return ds;
    };
    dsKonti = makeSet();
    // COALESCE falls back on the account's own type when the pay code has no KONTO_TYPE_ID, which
    // makes the condition true for every account type. With a type set, only accounts of that type
    // are offered. Blocked and deleted accounts are left out either way.
    dsKonti->setSelectSQL(QStringLiteral(
        "SELECT K.ID, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE FROM TUVOFI_KONTO K INNER JOIN "
        "TUVOFI_KONTOTYPE KT ON KT.ID = K.KONTOTYPE_ID WHERE K.DELETED = 0 AND K.REGNSKABS_ID = "
        ":REGNSKABS_ID AND K.SPAERRET = 0 AND KT.ID IN (SELECT COALESCE(LK.KONTO_TYPE_ID, KT.ID) "
        "FROM TUVOLO_LOENKODER LK WHERE LK.ID = :LOENKODE_ID)"));
    dsKonti->open();
    dsKontonr = makeSet();
    // The left join keeps employment types that have no accounts yet, with both account IDs null.
    // The conditions on LKK must stay in the join: moved to WHERE they would drop those rows. The
    // CAST adds the pay code's ID to each row, where the update needs it.
    dsKontonr->setSelectSQL(QStringLiteral(
        "SELECT ANT.NAVN, LKK.FORUD_KONTO_ID, LKK.BAGUD_KONTO_ID, ANT.ID AS ANSAET_TYPE_ID, "
        "CAST(:LOENKODE_ID AS INTEGER) AS LOENKODE_ID FROM TUVOLO_ANSAET_TYPE ANT LEFT JOIN "
        "TUVOLO_LOENKODE_KONTONR LKK ON LKK.ANSAET_TYPE_ID = ANT.ID AND LKK.LOENKODE_ID = "
        ":LOENKODE_ID AND LKK.DELETED = 0 WHERE ANT.DELETED = 0 AND ANT.REGNSKABS_ID IN (0, "
        ":REGNSKABS_ID) ORDER BY NAVN"));
    // Choosing an account is an edit of an existing grid row even when the type has no row in
    // TUVOLO_LOENKODE_KONTONR, so a plain UPDATE would find nothing to change there. The procedure
    // is therefore given the full key and both accounts.
    dsKontonr->setUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE SP_UVOLO_LOENKODE_KONTONR_IU(:ANSAET_TYPE_ID, :LOENKODE_ID, "
        ":BAGUD_KONTO_ID, :FORUD_KONTO_ID, :REGNSKABS_ID)"));
    dsKontonr->open();
    watchPosts(this, *dsKontonr, changed);

    cxgKontonr->setSourceModel(new db::DataSetModel(dsKontonr.get(), cxgKontonr));
    // One lookup serves both account columns, and its text is the account number, a space and the
    // description.
    const grid::LookupItems konti = [ds = dsKonti.get()] {
        QList<std::pair<QVariant, QString>> items;
        for (int row = 0; row < ds->recordCount(); ++row)
            items.append(
                {ds->value(row, ds->fieldIndex(QStringLiteral("ID"))),
                 columnText(*ds, row, "KONTONR") + u' ' + columnText(*ds, row, "BESKRIVELSE")});
        return items;
    };
    grid::Column bagud(QStringLiteral("BAGUD_KONTO_ID"), QStringLiteral("Bagud"));
    bagud.lookup = konti;
    grid::Column forud(QStringLiteral("FORUD_KONTO_ID"), QStringLiteral("Forud"));
    forud.lookup = konti;
    cxgKontonr->setColumns({{QStringLiteral("NAVN"), QStringLiteral("Ansættelse")}, bagud, forud});
}

void TfrmLoenLoenkodeKontonr::btnOkClick()
{
    // The row being edited is posted first, which may be what sets changed. If the post or the
    // commit throws, handled stays false and accept is not reached, so the window remains open
    // with the edits.
    dsKontonr->post();
    if (changed)
        trWrite->commitRetaining();
    changed = false;
    handled = true;
    accept();
}

void TfrmLoenLoenkodeKontonr::btnCancelClick()
{
    // cancel drops the row being edited, and the rollback drops rows already posted. The
    // transaction is started again so that it is active as it was after Load.
    dsKontonr->cancel();
    if (changed) {
        trWrite->rollback();
        trWrite->start();
    }
    changed = false;
    // Must be set before reject, which ends in done; otherwise done would take this for a plain
    // close.
    handled = true;
    reject();
}

void TfrmLoenLoenkodeKontonr::done(int result)
{
    // Closed without Ok or Cancel: what was chosen is kept.
    if (!handled)
        shell::showErrorsOf([this] {
            // The same saving as in btnOkClick, for a close by the title bar for instance, where
            // neither button has set handled.
            dsKontonr->post();
            if (changed)
                trWrite->commitRetaining();
            changed = false;
        });
    BringOwnerToFront(parent());
    TBaseFormUvo::done(result);
}

void ShowLoenkodeKontonr(QWidget *Owner, int LoenKodeId)
{
    if (UvoActivateWindow(QStringLiteral("TfrmLoenLoenkodeKontonr"),
                          QStringLiteral("Lønkode kontonumre")))
        return;
    // The window lives on the stack because runModal returns only once it is closed. If Load
    // throws, leaving the function destroys it and its destructor ends the transaction.
    TfrmLoenLoenkodeKontonr w(Owner, LoenKodeId);
    w.Load();
    shell::runModal(w);
}
