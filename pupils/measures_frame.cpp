/*
 * Shows one pupil's measures in a grid and lets the user create, edit and delete them. LoadPerson
 * fills dsTiltag, which feeds the grid through the period model, and the actions work on the data
 * set's current row. Create and edit share one path: CreateTiltagRedigering builds the dialog,
 * runUntilWritten repeats it until the write succeeds or the user cancels, and writeDialog moves
 * its values into the row. Reading uses the shared read transaction, writing the frame's own.
 * LoadPerson has to come first, since new rows take their pupil from it.
 */
#include "pupils/measures_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "pupils/period_dialogs.h"
#include "pupils/period_model.h"
#include "pupils/period_rules.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "util/variants.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString databaseText(const std::exception &e)
{
    // The server's own text is preferred; Message stands in when that text is empty, and other
    // exceptions give what().
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->firebirdText.isEmpty() ? db->Message : db->firebirdText;
    return QString::fromUtf8(e.what());
}

// Zero or negative hours are stored as null: 2.5 stays 2.5, 0 becomes null. Editing reads null
// back as 0, so an untouched empty field stays empty.
QVariant hoursOrNull(double Hours)
{
    return Hours > 0 ? QVariant(Hours) : QVariant();
}

} // namespace

// The data sets get the address of write, so it has to be constructed before tiltag. The two
// lookup sets are given no write transaction.
TfrTiltag::TfrTiltag(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
    , tiltag(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , typer(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , henvisninger(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsTiltag(*tiltag)
    , dsTiltagTyper(*typer)
    , dsHenvisningsAarsag(*henvisninger)
{
    setObjectName(QStringLiteral("frTiltag"));
    dsTiltag.setObjectName(QStringLiteral("dsTiltag"));
    dsTiltag.setSelectSQL(SelectSQL());
    dsTiltag.setRefreshSQL(SelectSQL());
    // No ID is supplied here, so the frame does not know the key of a row it has just inserted.
    dsTiltag.setInsertSQL(QStringLiteral(
        "INSERT INTO TILTAG_OG_BEREGNET_TILTAG (ELEV_ID, TILTAG_TYPE_ID, FRA_DATO, TIL_DATO, "
        "TOTAL_TIMER, TIMER_UDENFOR_NORMAL_UV_TIMER, HENVIS_ID, NOTAT, HENVIST_AF_PPR) "
        "VALUES (:ELEV_ID, :TILTAG_TYPE_ID, :FRA_DATO, :TIL_DATO, :TOTAL_TIMER, "
        ":TIMER_UDENFOR_NORMAL_UV_TIMER, :HENVIS_ID, :NOTAT, :HENVIST_AF_PPR)"));
    // ELEV_ID is left out, so an edit cannot move a measure to another pupil.
    dsTiltag.setUpdateSQL(QStringLiteral(
        "UPDATE TILTAG_OG_BEREGNET_TILTAG SET TILTAG_TYPE_ID = :TILTAG_TYPE_ID, "
        "HENVIS_ID = :HENVIS_ID, TIL_DATO = :TIL_DATO, FRA_DATO = :FRA_DATO, "
        "TOTAL_TIMER = :TOTAL_TIMER, TIMER_UDENFOR_NORMAL_UV_TIMER = "
        ":TIMER_UDENFOR_NORMAL_UV_TIMER, NOTAT = :NOTAT, HENVIST_AF_PPR = :HENVIST_AF_PPR "
        "WHERE ID = :OLD_ID"));
    dsTiltag.setDeleteSQL(
        QStringLiteral("DELETE FROM TILTAG_OG_BEREGNET_TILTAG WHERE ID = :OLD_ID"));
    dsTiltagTyper.setObjectName(QStringLiteral("dsTiltagTyper"));
    // CreateTiltagRedigering reads this result by position: the id must stay in column 0 and the
    // text in column 1.
    dsTiltagTyper.setSelectSQL(QStringLiteral(
        "SELECT ID, TILTAG_TYPE_TEKST FROM TILTAG_TYPER ORDER BY TILTAG_TYPE_TEKST"));
    dsHenvisningsAarsag.setObjectName(QStringLiteral("dsHenvisningsAarsag"));
    // Read by position too, id first and text second.
    dsHenvisningsAarsag.setSelectSQL(
        QStringLiteral("SELECT ID, ELEVBETEGNELSE AS HENVISNING_AARSAG_TEKST FROM TKLASSESUBTYPE "
                       "ORDER BY HENVISNING_AARSAG_TEKST"));

    model = std::make_unique<TPeriodeModel>(&dsTiltag, QStringLiteral("FRA_DATO"),
                                            QStringLiteral("TIL_DATO"));
    model->SetTimerFelt(QStringLiteral("TOTAL_TIMER"));
    cxgTiltag = new grid::GridView(this);
    cxgTiltag->setObjectName(QStringLiteral("cxgTiltag"));
    cxgTiltag->setSourceModel(model.get());
    cxgTiltag->setKeyField(QStringLiteral("ID"));
    const QString dato = QStringLiteral("dd.MM.yyyy");
    // The field names must match columns of SelectSQL.
    cxgTiltag->setColumns({
        {QStringLiteral("TILTAG_TYPE_TEKST"), QStringLiteral("Tiltag"), {}, true, 150},
        {QStringLiteral("FRA_DATO"), QStringLiteral("Fra"), dato, true, 88},
        {QStringLiteral("TIL_DATO"), QStringLiteral("Til"), dato, true, 88},
        {QStringLiteral("HENVISNINGS_AARSAG"), QStringLiteral("Henvisningsårsag"), {}, true, 180},
        {QStringLiteral("TOTAL_TIMER"), QStringLiteral("Total timer"), {}, true, 70},
        {QStringLiteral("NOTAT"), QStringLiteral("Notat"), {}, true, 200},
    });
    cxgTiltag->horizontalHeader()->setStretchLastSection(true);
    cxgTiltag->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A double click takes the same way as the edit button and does nothing while that action is
    // disabled.
    connect(cxgTiltag, &QAbstractItemView::doubleClicked, this, [this] {
        if (actRediger->isEnabled())
            actRediger->trigger();
    });
    // Whether a measure can be deleted differs from row to row, so the actions follow the
    // selection.
    connect(cxgTiltag, &grid::GridView::currentSourceRowChanged, this, [this] { updateActions(); });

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
    outer->addWidget(cxgTiltag, 1);

    // No pupil is loaded yet; this sets the actions' starting state.
    EnableEditActions(dsTiltag);
}

// Members are destroyed before QWidget deletes its children, so without the explicit delete the
// grid would outlive the model that a member owns.
TfrTiltag::~TfrTiltag()
{
    // The grid goes before the model it shows.
    delete cxgTiltag;
}

// Expects ELEV_ID to be set before opening. The result mixes measures entered for the pupil with
// calculated ones, told apart by IS_TILTAG, and puts the latest start date first.
QString TfrTiltag::SelectSQL()
{
    return QStringLiteral(
        "SELECT ID, ELEV_ID, TILTAG_TYPE_ID, TILTAG_TYPE_TEKST, FRA_DATO, TIL_DATO, TOTAL_TIMER, "
        "TIMER_UDENFOR_NORMAL_UV_TIMER, HENVIS_ID, KLASSE_HENV_ID, NOTAT_ID, NOTAT, "
        "HENVISNINGS_AARSAG, TOTAL_TIMER_HOLD, IS_TILTAG, HENVIST_AF_PPR, CPRNR, SKOLEKODE "
        "FROM TILTAG_OG_BEREGNET_TILTAG WHERE ELEV_ID = :ELEV_ID "
        "ORDER BY FRA_DATO DESC, TIL_DATO DESC");
}

// The order matters: the parameter is set before the refresh, and both the log and the actions
// read the rows that the refresh brings.
void TfrTiltag::LoadPerson(int ElevId)
{
    SetPersonId(ElevId);
    model->SetArbejdsdato(Bruger().Arbejdsdato);
    dsTiltag.setParam(QStringLiteral("ELEV_ID"), ElevId);
    RefreshDataSet(dsTiltag);
    logViewed();
    updateActions();
}

// Logs that the loaded measures were seen. It passes on one CPR number per row, so three rows with
// a number give three AddPerson calls; rows without one are skipped. With no rows the record is
// still sent, without persons.
void TfrTiltag::logViewed()
{
    const QString skolekode = Bruger().GetAktuelSkoleKode();
    auto record = CreateParagraf19Log(skolekode, QStringLiteral("Har set tiltag"));
    if (!record)
        return;
    const int cpr = dsTiltag.fieldIndex(QStringLiteral("CPRNR"));
    for (int row = 0; row < dsTiltag.recordCount(); ++row) {
        const QString nr = dsTiltag.value(row, cpr).toString();
        if (!nr.isEmpty())
            record->AddPerson(nr);
    }
    LogRepository.SendParagraf19Log(std::move(record));
}

void TfrTiltag::updateActions()
{
    EnableEditActions(dsTiltag);
    // This can only narrow what EnableEditActions allowed: a calculated row may be edited but not
    // deleted.
    if (actFjern->isEnabled())
        actFjern->setEnabled(dsTiltag.fieldByName(QStringLiteral("IS_TILTAG")).asInteger() == 1);
}

// Reads both lookup lists anew for every dialog and closes the data sets once the rows are copied.
// The dialog takes over the lists, and the caller owns the dialog.
std::unique_ptr<TFTiltagRedigering> TfrTiltag::CreateTiltagRedigering()
{
    auto typeListe = std::make_unique<TTiltagTyperListe>();
    RefreshDataSet(dsTiltagTyper);
    for (int row = 0; row < dsTiltagTyper.recordCount(); ++row)
        typeListe->Add(dsTiltagTyper.value(row, 0).toInt(), dsTiltagTyper.value(row, 1).toString());
    dsTiltagTyper.close();
    auto aarsagListe = std::make_unique<THenvisningsAarsagListe>();
    RefreshDataSet(dsHenvisningsAarsag);
    for (int row = 0; row < dsHenvisningsAarsag.recordCount(); ++row)
        aarsagListe->Add(dsHenvisningsAarsag.value(row, 0).toInt(),
                         dsHenvisningsAarsag.value(row, 1).toString());
    dsHenvisningsAarsag.close();
    return std::make_unique<TFTiltagRedigering>(this, std::move(typeListe), std::move(aarsagListe));
}

// Opens no transaction itself: the caller must hold one and commit it. An edit hits the data set's
// current row, so the cursor must already be on the right one. Errors pass through to the caller.
void TfrTiltag::writeDialog(const TFTiltagRedigering &Dialog, bool New)
{
    if (New) {
        dsTiltag.append();
        dsTiltag.setFieldValue(QStringLiteral("ELEV_ID"), PersonId);
    } else {
        dsTiltag.edit();
    }
    dsTiltag.setFieldValue(QStringLiteral("TILTAG_TYPE_ID"), Dialog.TiltagTypeId);
    dsTiltag.setFieldValue(QStringLiteral("FRA_DATO"), Dialog.GetFraDato());
    dsTiltag.setFieldValue(QStringLiteral("TIL_DATO"), dateOrNull(Dialog.GetTilDato()));
    // A negative id means no referral reason and is stored as null; actRedigerExecute turns null
    // back into -1.
    dsTiltag.setFieldValue(QStringLiteral("HENVIS_ID"),
                           Dialog.HenvisId < 0 ? QVariant() : QVariant(Dialog.HenvisId));
    dsTiltag.setFieldValue(QStringLiteral("TOTAL_TIMER"), hoursOrNull(Dialog.GetTotalTimer()));
    dsTiltag.setFieldValue(QStringLiteral("TIMER_UDENFOR_NORMAL_UV_TIMER"),
                           hoursOrNull(Dialog.GetTimerUdenfor()));
    dsTiltag.setFieldValue(QStringLiteral("HENVIST_AF_PPR"), Dialog.HenvistAfPPR ? 1 : 0);
    dsTiltag.setFieldValue(QStringLiteral("NOTAT"), Dialog.GetNotat());
    dsTiltag.post();
}

// Writes what the dialog holds; a refused write is shown and the dialog opens again with the
// values as typed, so that nothing is lost and nothing is half-written.
bool TfrTiltag::runUntilWritten(TFTiltagRedigering &Dialog, bool New, const QString &ErrorCaption)
{
    // The key is kept because a refresh can move the cursor, for instance when a new start date
    // changes the sort order. A new row has no key to find again.
    const QVariant id = New ? QVariant() : dsTiltag.fieldByName(QStringLiteral("ID")).variant();
    while (shell::runModal(Dialog) == QDialog::Accepted) {
        try {
            db::TransactionGuard guard(*write);
            writeDialog(Dialog, New);
            guard.commit();
            // Reads the rows again because the type text and the order come from the query, not
            // from the values just written.
            RefreshDataSet(dsTiltag);
            if (id.isValid())
                dsTiltag.locate(QStringLiteral("ID"), id);
            return true;
        } catch (const std::exception &e) {
            // A failed post can leave the row in edit or insert state, which is dropped before the
            // rows are read again.
            if (dsTiltag.state() != db::DataSet::State::Browse)
                dsTiltag.cancel();
            const QString text = databaseText(e);
            RefreshDataSet(dsTiltag);
            // Puts the cursor back on the edited row, so that the next attempt writes to the same
            // measure.
            if (id.isValid())
                dsTiltag.locate(QStringLiteral("ID"), id);
            // Only errors from creating go through TiltagFejlTekst; an edit shows the database
            // text as it is.
            Dialogs().error(New ? TiltagFejlTekst(text) : text, ErrorCaption);
            Dialog.SetFraDato(Dialog.GetFraDato());
            Dialog.SetTilDato(Dialog.GetTilDato());
        }
    }
    return false;
}

void TfrTiltag::actOpretExecute()
{
    auto dialog = CreateTiltagRedigering();
    dialog->setWindowTitle(QStringLiteral("Opret Tiltag"));
    dialog->SetIsTiltag(true);
    runUntilWritten(*dialog, true, QStringLiteral("Exception ved oprettelse af tiltag"));
    updateActions();
}

void TfrTiltag::actRedigerExecute()
{
    if (!dsTiltag.active() || dsTiltag.eof())
        return;
    auto dialog = CreateTiltagRedigering();
    // Calculated rows can be opened as well; the flag changes the title and is passed to the
    // dialog.
    const bool isTiltag = dsTiltag.fieldByName(QStringLiteral("IS_TILTAG")).asInteger() == 1;
    dialog->setWindowTitle(isTiltag ? QStringLiteral("Rediger Tiltag")
                                    : QStringLiteral("Rediger Tiltag, beregnet fra klassen"));
    const auto field = [this](const char *name) {
        return dsTiltag.fieldByName(QLatin1String(name));
    };
    dialog->SetFraDato(field("FRA_DATO").asDate());
    // A null end date is handed over as an invalid QDate, meaning no end date.
    dialog->SetTilDato(field("TIL_DATO").isNull() ? QDate() : field("TIL_DATO").asDate());
    dialog->SetTiltagTypeId(field("TILTAG_TYPE_ID").asInteger());
    dialog->SetHenvisId(field("HENVIS_ID").isNull() ? -1 : field("HENVIS_ID").asInteger());
    dialog->SetKlasseHenvId(field("KLASSE_HENV_ID").asInteger());
    dialog->SetNotat(field("NOTAT").asString());
    dialog->SetTotalTimer(field("TOTAL_TIMER").variant().toDouble());
    dialog->SetTimerUdenfor(field("TIMER_UDENFOR_NORMAL_UV_TIMER").variant().toDouble());
    // The class hours are given to the dialog but never written back by writeDialog.
    dialog->SetTotalTimerHold(field("TOTAL_TIMER_HOLD").variant().toDouble());
    dialog->SetIsTiltag(isTiltag);
    dialog->SetHenvistAfPPR(field("HENVIST_AF_PPR").asInteger() == 1);
    runUntilWritten(*dialog, false, QStringLiteral("Fejl"));
    updateActions();
}

void TfrTiltag::actFjernExecute()
{
    // Checks the row again and does not rely on the action being disabled: only a row with
    // IS_TILTAG 1 is deleted.
    if (!dsTiltag.active() || dsTiltag.eof() ||
        dsTiltag.fieldByName(QStringLiteral("IS_TILTAG")).asInteger() != 1)
        return;
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette Tiltag?"), QString()))
        return;
    try {
        db::TransactionGuard guard(*write);
        dsTiltag.deleteRecord();
        guard.commit();
    } catch (const std::exception &e) {
        // After a refused delete the rows are read again, so the grid shows what the database
        // holds.
        RefreshDataSet(dsTiltag);
        Dialogs().error(databaseText(e));
    }
    updateActions();
}
