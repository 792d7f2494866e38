/*
 * Shows a pupil's events in a grid, newest first, and lets the user create, edit and delete them.
 * LoadPerson sets the pupil as a query parameter and reads the rows; the action handlers then work
 * on that same dataset. Creating and editing run TfrmHaendelseRediger and post its values inside a
 * TransactionGuard, after which the list is read again. Reading and writing use two different
 * transactions of the data module.
 */
#include "pupils/events_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "pupils/event_dialog.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A database exception carries its text in Message, so that is preferred; the what() text of other
// exceptions is taken as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

} // namespace

// The type dataset gets no write transaction, since it is only read here.
TfrHaendelser::TfrHaendelser(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , events(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                           &DM().pFIBTransactionWrite))
    , types(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsHaendelser(*events)
    , dsHaendelseTyper(*types)
{
    setObjectName(QStringLiteral("frHaendelser"));
    dsHaendelser.setObjectName(QStringLiteral("dsHaendelser"));
    dsHaendelser.setSelectSQL(SelectSQL());
    dsHaendelser.setRefreshSQL(SelectSQL());
    // The statement leaves out ID, so the key of a new event comes from the database and the
    // handler has no id to focus on afterwards.
    dsHaendelser.setInsertSQL(QStringLiteral(
        "INSERT INTO HAENDELSE (ELEV_ID, HAENDELSE_TYPE, HAENDELSE_START_DATO, HAENDELSE_NOTAT) "
        "VALUES (:ELEV_ID, :HAENDELSE_TYPE, :HAENDELSE_START_DATO, :HAENDELSE_NOTAT)"));
    // HAENDELSE_TYPE_TEKST is shown in the grid but not written: it belongs to HAENDELSE_TYPER and
    // follows from the type id.
    dsHaendelser.setUpdateSQL(
        QStringLiteral("UPDATE HAENDELSE SET HAENDELSE_TYPE = :HAENDELSE_TYPE, "
                       "HAENDELSE_START_DATO = :HAENDELSE_START_DATO, "
                       "HAENDELSE_NOTAT = :HAENDELSE_NOTAT WHERE ID = :OLD_ID"));
    dsHaendelser.setDeleteSQL(QStringLiteral("DELETE FROM HAENDELSE WHERE ID = :OLD_ID"));
    dsHaendelseTyper.setObjectName(QStringLiteral("dsHaendelseTyper"));
    // LoadHaendelseTyper reads these columns by position, 0 for the id and 1 for the text, so
    // their order must stay as it is.
    dsHaendelseTyper.setSelectSQL(QStringLiteral(
        "SELECT ID, HAENDELSE_TYPE_TEKST FROM HAENDELSE_TYPER ORDER BY HAENDELSE_TYPE_TEKST"));

    model = std::make_unique<db::DataSetModel>(&dsHaendelser);
    cxgHaendelser = new grid::GridView(this);
    cxgHaendelser->setObjectName(QStringLiteral("cxgHaendelser"));
    cxgHaendelser->setSourceModel(model.get());
    cxgHaendelser->setKeyField(QStringLiteral("ID"));
    cxgHaendelser->setColumns({
        {QStringLiteral("HAENDELSE_START_DATO"), QStringLiteral("Dato"),
         QStringLiteral("dd.MM.yyyy"), true, 70},
        {QStringLiteral("HAENDELSE_TYPE_TEKST"), QStringLiteral("Hændelse"), {}, true, 105},
        {QStringLiteral("HAENDELSE_NOTAT"), QStringLiteral("Notat"), {}, true, 300},
    });
    cxgHaendelser->horizontalHeader()->setStretchLastSection(true);
    cxgHaendelser->setWordWrap(true);
    // A long note makes its row taller instead of being cut off.
    cxgHaendelser->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxgHaendelser->setContextMenuPolicy(Qt::DefaultContextMenu);

    btnOpret = ButtonForAction(actOpret, this, "btnOpret");
    btnRediger = ButtonForAction(actRediger, this, "btnRediger");
    btnFjern = ButtonForAction(actFjern, this, "btnFjern");
    StyleDangerButton(btnFjern);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpret);
    buttons->addWidget(btnRediger);
    buttons->addWidget(btnFjern);
    buttons->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(buttons);
    outer->addWidget(cxgHaendelser, 1);

    EnableEditActions(dsHaendelser);
}

// Left to Qt, the grid would be deleted as a child in the QWidget destructor, which runs after the
// members, the model among them, are gone.
TfrHaendelser::~TfrHaendelser()
{
    // The grid goes before the model it shows.
    delete cxgHaendelser;
}

// The inner join supplies the type's text and also means that an event whose type has no row in
// HAENDELSE_TYPER is not listed.
QString TfrHaendelser::SelectSQL()
{
    return QStringLiteral(
        "SELECT H.ID, H.ELEV_ID, H.HAENDELSE_TYPE, H.HAENDELSE_START_DATO, H.HAENDELSE_NOTAT, "
        "HT.HAENDELSE_TYPE_TEKST FROM HAENDELSE H "
        "INNER JOIN HAENDELSE_TYPER HT ON HT.ID = H.HAENDELSE_TYPE "
        "WHERE H.ELEV_ID = :ELEV_ID ORDER BY H.HAENDELSE_START_DATO DESC");
}

void TfrHaendelser::LoadPerson(int ElevId)
{
    SetPersonId(ElevId);
    dsHaendelser.setParam(QStringLiteral("ELEV_ID"), ElevId);
    RefreshDataSet(dsHaendelser);
    EnableEditActions(dsHaendelser);
}

// Copies the rows into a list of its own, which is why the dataset can be closed before returning.
// The caller owns the list and hands it to the dialog, so a type added since the last dialog is
// offered in the next.
std::unique_ptr<THaendelseTyperListe> TfrHaendelser::LoadHaendelseTyper()
{
    auto list = std::make_unique<THaendelseTyperListe>();
    RefreshDataSet(dsHaendelseTyper);
    for (int row = 0; row < dsHaendelseTyper.recordCount(); ++row)
        list->Add(dsHaendelseTyper.value(row, 0).toInt(),
                  dsHaendelseTyper.value(row, 1).toString());
    dsHaendelseTyper.close();
    return list;
}

// Reading again picks up the joined type text and the sort order after a change. An invalid
// FocusId, such as the {} passed after a create, skips the search for a row.
void TfrHaendelser::refresh(const QVariant &FocusId)
{
    RefreshDataSet(dsHaendelser);
    if (FocusId.isValid())
        dsHaendelser.locate(QStringLiteral("ID"), FocusId);
}

void TfrHaendelser::actOpretExecute()
{
    TfrmHaendelseRediger dialog(this, LoadHaendelseTyper());
    dialog.setWindowTitle(QStringLiteral("Opret hændelse"));
    if (shell::runModal(dialog) == QDialog::Accepted) {
        // An exception in append or post jumps past the commit, so a half-entered event is not
        // committed.
        try {
            db::TransactionGuard guard(DM().pFIBTransactionWrite);
            dsHaendelser.append();
            dsHaendelser.setFieldValue(QStringLiteral("ELEV_ID"), PersonId);
            dsHaendelser.setFieldValue(QStringLiteral("HAENDELSE_TYPE"), dialog.HaendelseTypeId);
            dsHaendelser.setFieldValue(QStringLiteral("HAENDELSE_START_DATO"),
                                       dialog.GetHaendelseDato());
            dsHaendelser.setFieldValue(QStringLiteral("HAENDELSE_NOTAT"), dialog.Notat);
            dsHaendelser.post();
            guard.commit();
            refresh({});
        } catch (const std::exception &e) {
            // A failed post can leave the dataset in Insert, and cancel then drops the unfinished
            // row. An error from refresh comes after the post, when there is no insert left to
            // cancel.
            if (dsHaendelser.state() == db::DataSet::State::Insert)
                dsHaendelser.cancel();
            Dialogs().error(QStringLiteral("Fejl ved oprettelse af Hændelsen: ") + errorText(e));
        }
    }
    EnableEditActions(dsHaendelser);
}

void TfrHaendelser::actRedigerExecute()
{
    // The fields below are read from the current row, so a closed dataset or an empty list ends
    // here.
    if (!dsHaendelser.active() || dsHaendelser.eof())
        return;
    TfrmHaendelseRediger dialog(this, LoadHaendelseTyper());
    dialog.setWindowTitle(QStringLiteral("Rediger Hændelsen"));
    dialog.SetHaendelseTypeId(
        dsHaendelser.fieldByName(QStringLiteral("HAENDELSE_TYPE")).asInteger());
    dialog.SetHaendelseDato(
        dsHaendelser.fieldByName(QStringLiteral("HAENDELSE_START_DATO")).asDate());
    dialog.Notat = dsHaendelser.fieldByName(QStringLiteral("HAENDELSE_NOTAT")).asString();
    if (shell::runModal(dialog) == QDialog::Accepted) {
        // The id is taken before the row is changed and the list read again. A new date can move
        // the event to another place, since the list is sorted by date, and refresh finds it again
        // by this id.
        const QVariant id = dsHaendelser.fieldByName(QStringLiteral("ID")).variant();
        try {
            db::TransactionGuard guard(DM().pFIBTransactionWrite);
            dsHaendelser.edit();
            dsHaendelser.setFieldValue(QStringLiteral("HAENDELSE_TYPE"), dialog.HaendelseTypeId);
            dsHaendelser.setFieldValue(QStringLiteral("HAENDELSE_START_DATO"),
                                       dialog.GetHaendelseDato());
            dsHaendelser.setFieldValue(QStringLiteral("HAENDELSE_NOTAT"), dialog.Notat);
            dsHaendelser.post();
            guard.commit();
            refresh(id);
        } catch (const std::exception &e) {
            if (dsHaendelser.state() == db::DataSet::State::Edit)
                dsHaendelser.cancel();
            Dialogs().error(QStringLiteral("Fejl ved redigering af Hændelsen: ") + errorText(e));
        }
    }
    EnableEditActions(dsHaendelser);
}

void TfrHaendelser::actFjernExecute()
{
    if (!dsHaendelser.active() || dsHaendelser.eof())
        return;
    // The question comes before the transaction is opened, so none is held open by this method
    // while the user decides.
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette Hændelsen?"), QString()))
        return;
    try {
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        // The list is not read again here; the dataset itself takes the row away. Nor is there a
        // cancel in the handler below, as no insert or edit was begun.
        dsHaendelser.deleteRecord();
        guard.commit();
    } catch (const std::exception &e) {
        Dialogs().error(errorText(e));
    }
    EnableEditActions(dsHaendelser);
}
