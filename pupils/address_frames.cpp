/*
 * Shows a person's address history, home municipality and paying-municipality periods, and lets
 * the user change the paying periods. A host calls LoadPerson, which binds the person's id to the
 * queries and refreshes the data sets; period models then feed the rows to the grids, while the
 * municipality frame fills plain text fields. Edits go through a modal dialog and a write
 * transaction that is separate from the one used for reading, so a change is committed before the
 * list is read again. The data module supplies the connection, the default transactions and the
 * shared municipality look-up.
 */
#include "pupils/address_frames.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/period_dialogs.h"
#include "pupils/period_model.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "util/variants.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Display format of the period columns: 1 September 2024 shows as 01.09.2024.
const QString datoFormat = QStringLiteral("dd.MM.yyyy");

// Picks the text to show for a caught exception.
QString errorText(const std::exception &e)
{
    // A database exception carries its own Message, which is preferred to what(); the cast gives
    // null for other exception types, and those fall through.
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

// The municipality as the data module's look-up shows it: code and name.
QString kommuneTekst(const QVariant &Id)
{
    // A null code gives an empty text, so it is never converted to 0 and looked up as a
    // municipality.
    if (db::isNullVariant(Id))
        return {};
    // The look-up is shared through the data module and opened on first need; it is left open for
    // later calls.
    db::DataSet &kommuner = DM().dsluKommuner;
    if (!kommuner.active())
        kommuner.open();
    const int id = kommuner.fieldIndex(QStringLiteral("ID"));
    const int tekst = kommuner.fieldIndex(QStringLiteral("cDISPLAYTEXT"));
    // A linear scan by row number, which reads the values without asking the look-up to move its
    // current record.
    for (int row = 0; row < kommuner.recordCount(); ++row)
        if (kommuner.value(row, id).toInt() == Id.toInt())
            return kommuner.value(row, tekst).toString();
    // A code that the look-up lacks is shown as it is: 999 without a matching row gives "999"
    // instead of a blank field.
    return Id.toString();
}

// Parent owns the returned field through Qt, so callers keep a plain pointer and do not delete it.
QLineEdit *readOnlyField(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TfrAdresse

TfrAdresse::TfrAdresse(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , adresser(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsAdresse(*adresser)
{
    setObjectName(QStringLiteral("frAdresse"));
    dsAdresse.setObjectName(QStringLiteral("dsAdresse"));
    // The left joins keep an address in the list even when its municipality or postcode has no
    // match; the name is then blank. Newest start date comes first, which LoadPerson relies on
    // when it picks row 0.
    dsAdresse.setSelectSQL(QStringLiteral(
        "SELECT A.ID, A.ADRESSE_1, A.ADRESSE_2, A.POSTNR, A.DISTRIKT, A.FRA_DATO, A.TIL_DATO, "
        "K.NAVN, PB.BYNAVN FROM ADRESSE A LEFT JOIN TKOMMUNE K ON K.ID = A.KOMKOD "
        "LEFT JOIN TPOSTBY PB ON PB.POSTNR = A.POSTNR WHERE A.PERSON_ID = :PERSON_ID "
        "ORDER BY A.FRA_DATO desc, A.TIL_DATO desc"));
    // The model holds a pointer to the data set and is told which two columns bound a period.
    model = std::make_unique<TPeriodeModel>(&dsAdresse, QStringLiteral("FRA_DATO"),
                                            QStringLiteral("TIL_DATO"));
    model->SetHeaderHint(QStringLiteral("DISTRIKT"), QStringLiteral("Skoledistrkt"));
    cxgAdresse = new grid::GridView(this);
    cxgAdresse->setObjectName(QStringLiteral("cxgAdresse"));
    cxgAdresse->setSourceModel(model.get());
    cxgAdresse->setKeyField(QStringLiteral("ID"));
    // The history is for viewing: no click or key opens a cell editor, and the frame's create,
    // edit and remove actions are empty.
    cxgAdresse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgAdresse->setColumns({
        {QStringLiteral("FRA_DATO"), QStringLiteral("Fra"), datoFormat, true, 88},
        {QStringLiteral("TIL_DATO"), QStringLiteral("Til"), datoFormat, true, 88},
        {QStringLiteral("NAVN"), QStringLiteral("Kommune"), {}, true, 120},
        {QStringLiteral("DISTRIKT"), QStringLiteral("Distrikt"), {}, true, 55},
        {QStringLiteral("ADRESSE_1"), QStringLiteral("Adresse"), {}, true, 180},
        {QStringLiteral("POSTNR"), QStringLiteral("Postnr"), {}, true, 50},
        {QStringLiteral("BYNAVN"), QStringLiteral("By"), {}, true, 120},
    });
    cxgAdresse->horizontalHeader()->setStretchLastSection(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(cxgAdresse, 1);
}

// The grid is a child widget, which Qt would delete in the base class destructor, after the
// members are gone. Deleting it here makes sure it never refers to a destroyed model or data set.
TfrAdresse::~TfrAdresse()
{
    delete cxgAdresse;
}

// Sets the person and the work date before the rows are fetched, so the refreshed grid is built
// from the new values.
void TfrAdresse::LoadPerson(int PersonId)
{
    SetPersonId(PersonId);
    model->SetArbejdsdato(Bruger().Arbejdsdato);
    dsAdresse.setParam(QStringLiteral("PERSON_ID"), PersonId);
    RefreshDataSet(dsAdresse);
    // A person without addresses has no row to make current.
    if (!dsAdresse.isEmpty()) {
        // Drops the selection left from the previous person, then makes the first row current, the
        // one with the latest FRA_DATO.
        cxgAdresse->clearSelectedRows();
        cxgAdresse->setCurrentSourceRow(0);
    }
}

// ---------------------------------------------------------------------------------------------
// TfrKommune

TfrKommune::TfrKommune(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , kommune(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsKommune(*kommune)
{
    setObjectName(QStringLiteral("frKommune"));
    dsKommune.setObjectName(QStringLiteral("dsKommune"));
    // PID occurs twice in the statement but is bound once by name. The subselect asks the
    // procedure for the 5 September municipality of the given school year, while KOMKOD_SEP_5 is
    // the code stored on the person.
    dsKommune.setSelectSQL(QStringLiteral(
        "SELECT P.ID AS PID, P.KOMKOD, P.KOMKOD_SEP_5, K.NAVN AS SEPTEMBER_KOMMUNE, "
        "(SELECT SEPT_ADR.KOM_NAVN FROM HENT_5SEPT_ADRESSE(:PID, :ASKOLEAAR) SEPT_ADR) "
        "AS SEPT5_KOM_IFT_WORKDATE FROM TPERSON P LEFT JOIN TKOMMUNE K ON (K.ID = P.KOMKOD_SEP_5) "
        "WHERE P.ID = :PID"));
    edBopaelskommune = readOnlyField(this, "edBopaelskommune");
    edSept5Kommune = readOnlyField(this, "edSept5Kommune");
    edSept5Kommune->setToolTip(QStringLiteral("Kommunekode- og navn"));
    edSept5KomIftSkoleaar = readOnlyField(this, "edSept5KomIftSkoleaar");
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("Bopælskommune"), this), edBopaelskommune);
    form->addRow(new QLabel(QStringLiteral("Nuv. 5. sept. kommune"), this), edSept5Kommune);
    form->addRow(new QLabel(QStringLiteral("5. sept. kommune ift. skoleåret"), this),
                 edSept5KomIftSkoleaar);
}

// Defaulted here, where the full DataSet type is included, because destroying the unique_ptr needs
// it.
TfrKommune::~TfrKommune() = default;

// SkoleAar must be set before this call, since it is bound to the query here; it is 0 until the
// owner assigns it.
void TfrKommune::LoadPerson(int PersonId)
{
    SetPersonId(PersonId);
    if (!DM().dsluKommuner.active())
        DM().dsluKommuner.open();
    dsKommune.setParam(QStringLiteral("PID"), PersonId);
    dsKommune.setParam(QStringLiteral("ASKOLEAAR"), SkoleAar);
    RefreshDataSet(dsKommune);
    // When the person is not found all three fields are cleared, so no text from the previous
    // person remains.
    const bool row = !dsKommune.isEmpty();
    edBopaelskommune->setText(
        row ? kommuneTekst(dsKommune.fieldByName(QStringLiteral("KOMKOD")).variant()) : QString());
    edSept5Kommune->setText(
        row ? kommuneTekst(dsKommune.fieldByName(QStringLiteral("KOMKOD_SEP_5")).variant())
            : QString());
    // This column already holds a name from the procedure, so it needs no look-up by code, unlike
    // the two fields above.
    edSept5KomIftSkoleaar->setText(
        row ? dsKommune.fieldByName(QStringLiteral("SEPT5_KOM_IFT_WORKDATE")).asString()
            : QString());
}

// ---------------------------------------------------------------------------------------------
// TfrBetalingsKommuner

TfrBetalingsKommuner::TfrBetalingsKommuner(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , perioder(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                             &DM().pFIBTransactionWrite))
    , forhold(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsHistorikBetalingskommuner(*perioder)
    , dsKommunaleForhold(*forhold)
    , write(&DM().pFIBTransactionWrite)
{
    // The paying periods were given a write transaction as well as a read one, because they can be
    // edited and deleted; the municipal relations have just the read one.
    setObjectName(QStringLiteral("frBetalingsKommuner"));
    dsHistorikBetalingskommuner.setObjectName(QStringLiteral("dsHistorikBetalingskommuner"));
    // BETALINGS_KOMMUNE_ID is not a grid column but must be selected, as the edit dialog is filled
    // from it and the update writes it back.
    const QString select = QStringLiteral(
        "SELECT BK.ID, BK.FRA_DATO, BK.TIL_DATO, K.NAVN AS KOMMUNE_NAVN, BK.BETALINGS_KOMMUNE_ID "
        "FROM BETALINGS_KOMMUNER BK INNER JOIN TPERSON P ON P.ID = BK.ELEV_ID "
        "INNER JOIN TKOMMUNE K ON K.ID = BK.BETALINGS_KOMMUNE_ID WHERE BK.ELEV_ID = :ELEV_ID "
        "ORDER BY BK.FRA_DATO desc, BK.TIL_DATO desc");
    dsHistorikBetalingskommuner.setSelectSQL(select);
    // OLD_ID stands for the key of the record as it was read. There is no insert statement here:
    // runUntilWritten inserts with a query of its own.
    dsHistorikBetalingskommuner.setUpdateSQL(
        QStringLiteral("UPDATE BETALINGS_KOMMUNER SET TIL_DATO = :TIL_DATO, FRA_DATO = :FRA_DATO, "
                       "BETALINGS_KOMMUNE_ID = :BETALINGS_KOMMUNE_ID WHERE ID = :OLD_ID"));
    dsHistorikBetalingskommuner.setDeleteSQL(
        QStringLiteral("DELETE FROM BETALINGS_KOMMUNER WHERE ID = :OLD_ID"));
    dsKommunaleForhold.setObjectName(QStringLiteral("dsKommunaleForhold"));
    dsKommunaleForhold.setSelectSQL(QStringLiteral(
        "SELECT KF.KOMMUNE_ID, K.NAVN AS KOMMUNE_NAVN, KF.FRA_DATO, KF.TIL_DATO "
        "FROM KOMMUNALEFORHOLD KF INNER JOIN TKOMMUNE K ON K.ID = KF.KOMMUNE_ID "
        "WHERE KF.PERSON_ID = :PERSON_ID ORDER BY KF.FRA_DATO DESC, KF.TIL_DATO DESC"));

    // Builds a period model and its grid for one data set. The model is passed as a reference to
    // the owning member, so that it stays alive after the lambda returns the grid that uses it.
    const auto periodGrid = [this](db::DataSet &ds, std::unique_ptr<TPeriodeModel> &model,
                                   const char *name) {
        model = std::make_unique<TPeriodeModel>(&ds, QStringLiteral("FRA_DATO"),
                                                QStringLiteral("TIL_DATO"));
        auto *g = new grid::GridView(this);
        g->setObjectName(QLatin1String(name));
        g->setSourceModel(model.get());
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setColumns({
            {QStringLiteral("KOMMUNE_NAVN"), QStringLiteral("Kommune"), {}, true, 160},
            {QStringLiteral("FRA_DATO"), QStringLiteral("Fra"), datoFormat, true, 88},
            {QStringLiteral("TIL_DATO"), QStringLiteral("Til"), datoFormat, true, 88},
        });
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    cxgBetalingsKommuner =
        periodGrid(dsHistorikBetalingskommuner, periodeModel, "cxgBetalingsKommuner");
    // Set for this grid alone: the query for the municipal relations selects no ID column.
    cxgBetalingsKommuner->setKeyField(QStringLiteral("ID"));
    cxgBetalingsKommuner->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A double click does the same as the edit button, and nothing while the action is disabled.
    connect(cxgBetalingsKommuner, &QAbstractItemView::doubleClicked, this, [this] {
        if (actRediger->isEnabled())
            actRediger->trigger();
    });
    cxgKommunaleForhold = periodGrid(dsKommunaleForhold, forholdModel, "cxgKommunaleForhold");

    actRediger->setText(QStringLiteral("&Rediger..."));
    actOpret->setText(QStringLiteral("&Opret..."));
    btnRediger = ButtonForAction(actRediger, this, "btnRediger");
    btnFjern = ButtonForAction(actFjern, this, "btnFjern");
    btnOpret = ButtonForAction(actOpret, this, "btnOpret");
    StyleDangerButton(btnFjern);
    // An empty holder at first; LoadPerson puts the municipality frame into its layout.
    pnlKommune = new QWidget(this);
    pnlKommune->setObjectName(QStringLiteral("pnlKommune"));
    auto *kommuneLayout = new QVBoxLayout(pnlKommune);
    kommuneLayout->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRediger);
    buttons->addWidget(btnFjern);
    buttons->addWidget(btnOpret);
    buttons->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new QLabel(QStringLiteral("Betalingskommune:"), this));
    outer->addWidget(cxgBetalingsKommuner, 2);
    outer->addLayout(buttons);
    outer->addWidget(new QLabel(
        QStringLiteral("Kommunale forhold (Kan kun ændres i CPR. Ikke direkte i Zop):"), this));
    outer->addWidget(cxgKommunaleForhold, 1);
    outer->addWidget(pnlKommune);

    // Gives the actions a defined state before a person is loaded.
    EnableEditActions(dsHistorikBetalingskommuner);
}

// Both grids go before the period models and data sets they show, since members are destroyed
// ahead of Qt's child widgets.
TfrBetalingsKommuner::~TfrBetalingsKommuner()
{
    delete cxgBetalingsKommuner;
    delete cxgKommunaleForhold;
}

// Write is kept by address and used again at every later change, so it must outlive the use of
// this frame. The municipality frame is not affected: it reads with the data module's transaction.
void TfrBetalingsKommuner::SetTransactions(db::Transaction &Read, db::Transaction &Write)
{
    write = &Write;
    dsHistorikBetalingskommuner.setTransaction(&Read);
    dsHistorikBetalingskommuner.setUpdateTransaction(&Write);
    dsKommunaleForhold.setTransaction(&Read);
}

void TfrBetalingsKommuner::LoadPerson(int PersonId)
{
    // Must come first, because reopen takes the person from PersonId and not from a parameter.
    SetPersonId(PersonId);
    periodeModel->SetArbejdsdato(Bruger().Arbejdsdato);
    forholdModel->SetArbejdsdato(Bruger().Arbejdsdato);
    // An empty variant means that no particular row is wanted, so the first period becomes
    // current.
    reopen({});
    dsKommunaleForhold.setParam(QStringLiteral("PERSON_ID"), PersonId);
    RefreshDataSet(dsKommunaleForhold);
    // The frame is made once and reused for later persons. Its school year has to be assigned
    // before its own LoadPerson runs.
    if (!frKommune) {
        frKommune = new TfrKommune(pnlKommune);
        pnlKommune->layout()->addWidget(frKommune);
        frKommune->SkoleAar = Bruger().Skoleaar;
    }
    frKommune->LoadPerson(PersonId);
}

// Reads the periods again and chooses the current row, which the edit and remove actions then work
// on.
void TfrBetalingsKommuner::reopen(const QVariant &FocusId)
{
    dsHistorikBetalingskommuner.setParam(QStringLiteral("ELEV_ID"), PersonId);
    RefreshDataSet(dsHistorikBetalingskommuner);
    // Short-circuit order matters: locate runs only for a valid id. With FocusId 42 and a row 42,
    // that row stays current; if 42 is gone, or no id was given, the list goes to its first row,
    // and an empty list is left alone.
    if (!FocusId.isValid() || !dsHistorikBetalingskommuner.locate(QStringLiteral("ID"), FocusId))
        if (!dsHistorikBetalingskommuner.isEmpty())
            dsHistorikBetalingskommuner.setRecNo(0);
    // Comes after the refresh and positioning, so the actions reflect the new contents.
    EnableEditActions(dsHistorikBetalingskommuner);
}

// A refused write is shown, the grid shows what the database has, and the dialog opens again
// with what was typed.
bool TfrBetalingsKommuner::runUntilWritten(TFOpretBetalHistorik &Dialog, bool New)
{
    // Taken before the loop, because reopen moves the current record. A new period has no known
    // id, so the variant stays invalid and reopen picks the first row.
    const QVariant id =
        New ? QVariant() : dsHistorikBetalingskommuner.fieldByName(QStringLiteral("ID")).variant();
    // Cancelling the dialog, at first or after a refused write, ends the loop and returns false.
    while (shell::runModal(Dialog) == QDialog::Accepted) {
        try {
            // Declared inside the try block, so on an exception the guard is destroyed before the
            // handler reads the data again.
            db::TransactionGuard guard(*write);
            if (New) {
                db::Query insert(
                    DM().pFIBDatabase, *write,
                    QStringLiteral("INSERT INTO BETALINGS_KOMMUNER(BETALINGS_KOMMUNE_ID,"
                                   "ELEV_ID, FRA_DATO,TIL_DATO) VALUES("
                                   ":BETALINGS_KOMMUNE_ID, :ELEV_ID, :FRA_DATO, "
                                   ":TIL_DATO)"));
                insert.setParam(QStringLiteral("BETALINGS_KOMMUNE_ID"), Dialog.GetKommuneId());
                insert.setParam(QStringLiteral("ELEV_ID"), PersonId);
                insert.setParam(QStringLiteral("FRA_DATO"), Dialog.GetFraDato());
                // The end date may be unset for a period that is still running, hence the
                // conversion by dateOrNull.
                insert.setParam(QStringLiteral("TIL_DATO"), dateOrNull(Dialog.GetTilDato()));
                insert.execQuery();
            } else {
                // Changes the data set's current record, so the caller must have left it on the
                // period that the dialog was filled from. The values go to the database at post,
                // through the update statement.
                dsHistorikBetalingskommuner.edit();
                dsHistorikBetalingskommuner.setFieldValue(QStringLiteral("FRA_DATO"),
                                                          Dialog.GetFraDato());
                dsHistorikBetalingskommuner.setFieldValue(QStringLiteral("TIL_DATO"),
                                                          dateOrNull(Dialog.GetTilDato()));
                dsHistorikBetalingskommuner.setFieldValue(QStringLiteral("BETALINGS_KOMMUNE_ID"),
                                                          Dialog.GetKommuneId());
                dsHistorikBetalingskommuner.post();
            }
            // Commit comes before reopen, since the list is read in another transaction, which
            // cannot see uncommitted changes.
            guard.commit();
            reopen(id);
            return true;
        } catch (const std::exception &e) {
            // A failure between edit and post leaves the data set in edit state; the pending
            // values are dropped before the refresh. A failed insert never touched that state.
            if (dsHistorikBetalingskommuner.state() != db::DataSet::State::Browse)
                dsHistorikBetalingskommuner.cancel();
            // Done before the message, so the grid already shows the stored rows while the user
            // reads the error.
            reopen(id);
            Dialogs().error(errorText(e));
            Dialog.SetFraDato(Dialog.GetFraDato());
            Dialog.SetTilDato(Dialog.GetTilDato());
            // The open-ended mark follows the end date: no valid date gives true, 31.12.2024 gives
            // false.
            Dialog.SetIkkeAfsluttet(!Dialog.GetTilDato().isValid());
        }
    }
    return false;
}

// The result of runUntilWritten is not needed, as it has refreshed the list itself after a write.
void TfrBetalingsKommuner::actOpretExecute()
{
    TFOpretBetalHistorik dialog(this);
    dialog.setWindowTitle(QStringLiteral("Opret Betalingskommune"));
    runUntilWritten(dialog, true);
    EnableEditActions(dsHistorikBetalingskommuner);
}

void TfrBetalingsKommuner::actRedigerExecute()
{
    // Without an open data set and a current record there are no values to fill the dialog with.
    if (!dsHistorikBetalingskommuner.active() || dsHistorikBetalingskommuner.eof())
        return;
    TFOpretBetalHistorik dialog(this);
    dialog.setWindowTitle(QStringLiteral("Rediger Betalingskommune"));
    const db::Value til = dsHistorikBetalingskommuner.fieldByName(QStringLiteral("TIL_DATO"));
    dialog.SetFraDato(dsHistorikBetalingskommuner.fieldByName(QStringLiteral("FRA_DATO")).asDate());
    // A null end date becomes an invalid QDate, the form in which the dialog hands back a missing
    // end date too.
    dialog.SetTilDato(til.isNull() ? QDate() : til.asDate());
    dialog.SetIkkeAfsluttet(false);
    dialog.SetKommuneId(
        dsHistorikBetalingskommuner.fieldByName(QStringLiteral("BETALINGS_KOMMUNE_ID"))
            .asInteger());
    runUntilWritten(dialog, false);
    EnableEditActions(dsHistorikBetalingskommuner);
}

void TfrBetalingsKommuner::actFjernExecute()
{
    // The same condition as for editing, checked before the question, so the user is not asked
    // about a row that does not exist.
    if (!dsHistorikBetalingskommuner.active() || dsHistorikBetalingskommuner.eof())
        return;
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette historiklinjen?"), QString()))
        return;
    try {
        // The guard spans the delete and the commit; a failure in either goes to the handler
        // below.
        db::TransactionGuard guard(*write);
        dsHistorikBetalingskommuner.deleteRecord();
        guard.commit();
    } catch (const std::exception &e) {
        // After a refused delete the list is read again and goes to its first row. Unlike
        // runUntilWritten, there is no retry.
        reopen({});
        Dialogs().error(errorText(e));
    }
    // Reached on success and failure alike, because the deletion may have emptied the list.
    EnableEditActions(dsHistorikBetalingskommuner);
}
