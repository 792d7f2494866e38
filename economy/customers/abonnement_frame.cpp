/*
 * Shows one pupil's subscriptions, edits the dates and percentage of the focused one, and
 * maintains its subsidies. LoadPupil opens the subscription list; each change of current record
 * leads to abonnementChanged, which posts an open subsidy row, fills the editors and reopens the
 * subsidies for the new id. Subscription edits stay in dsAbonnement until they are posted and are
 * committed by btnGemClick, while a subsidy is posted and committed at once by PostTilskud. Reads
 * go through read and writes through write, which SetTransactions can replace. The typer table,
 * filled by loadTyper, supplies both the subsidy names in the grid and the rules for saving.
 */
#include "economy/customers/abonnement_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_rules.h"
#include "economy/customers/uvo_integration.h"
#include "economy/customers/vaelg_abon_typer.h"
#include "economy/customers/vaelg_tilskudstype.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A cell edit of a subsidy goes through the frame's rules before it is saved.
class TilskudModel : public db::DataSetModel
{
public:
    TilskudModel(db::DataSet *DataSet, std::function<void()> Post)
        : db::DataSetModel(DataSet)
        , post(std::move(Post))
    {}

    // Moves the dataset to the edited cell's row, sets the one field and calls post, which here is
    // the frame's PostTilskud. Calculated columns, roles other than EditRole and rows past the end
    // are refused with false.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        db::DataSet *ds = dataSet();
        if (role != Qt::EditRole || !index.isValid() || !ds || index.row() >= ds->recordCount() ||
            ds->isCalculated(fieldIndexOfColumn(index.column())))
            return false;
        // The cell being edited need not be on the dataset's current record, and edit() works on
        // the current one.
        ds->setRecNo(index.row());
        ds->edit();
        try {
            ds->setFieldValue(ds->fieldName(fieldIndexOfColumn(index.column())), value);
            post();
        } catch (...) {
            // Drops the half-made change so the dataset does not stay in edit state, then lets the
            // error reach the caller.
            ds->cancel();
            throw;
        }
        return true;
    }

private:
    std::function<void()> post;
};

// Without a school on the user the answer is false, so the subsidy types are then asked for as for
// an ordinary school.
bool isBoardingSchool()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->IsBoardingSchool();
}

} // namespace

// Members are initialised in the order the header declares them. ownWrite, read and write must
// stay declared before uvo and the datasets, which are built from them.
TfrAbonnement::TfrAbonnement(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , ownWrite(std::make_unique<db::Transaction>(&DM().pFIBDatabase, db::Transaction::writeParams))
    , read(DM().pFIBDatabase.defaultTransaction())
    , write(ownWrite.get())
    , uvo(std::make_unique<TUvoIntegration>(DM().pFIBDatabase, *read, *write))
    , dsAbonnement(std::make_unique<db::DataSet>(&DM().pFIBDatabase, read, write))
    , dsTilskud(std::make_unique<db::DataSet>(&DM().pFIBDatabase, read, write))
    , dsTyper(std::make_unique<db::DataSet>(&DM().pFIBDatabase, read))
{
    setObjectName(QStringLiteral("frAbonnement"));
    dsAbonnement->setObjectName(QStringLiteral("dsAbonnement"));
    dsTilskud->setObjectName(QStringLiteral("dsTilskud"));
    // The key is selected under the name REL_ID, and the insert, update, delete, generator and
    // grid key all refer to it by that name.
    dsTilskud->setSelectSQL(QStringLiteral(
        "SELECT ID AS REL_ID, ABONNEMENT_ID, TILSKUD_TYPE_ID, TILSKUD_BELOEB, STARTDATO, SLUTDATO "
        "FROM TABONNEMENTS_TILSKUD WHERE ABONNEMENT_ID = :ABONNEMENT_ID ORDER BY ID"));
    // An empty amount is stored as 0 rather than null, both here and in the update.
    dsTilskud->setInsertSQL(QStringLiteral(
        "INSERT INTO TABONNEMENTS_TILSKUD (ID, ABONNEMENT_ID, TILSKUD_TYPE_ID, TILSKUD_BELOEB, "
        "STARTDATO, SLUTDATO) VALUES (:REL_ID, :ABONNEMENT_ID, :TILSKUD_TYPE_ID, "
        "COALESCE(:TILSKUD_BELOEB, 0), :STARTDATO, :SLUTDATO)"));
    dsTilskud->setUpdateSQL(QStringLiteral(
        "UPDATE TABONNEMENTS_TILSKUD SET TILSKUD_TYPE_ID = :TILSKUD_TYPE_ID, TILSKUD_BELOEB = "
        "COALESCE(:TILSKUD_BELOEB, 0), STARTDATO = :STARTDATO, SLUTDATO = :SLUTDATO WHERE ID = "
        ":REL_ID"));
    // One row is removed, not every subsidy of its type on the subscription.
    dsTilskud->setDeleteSQL(
        QStringLiteral("DELETE FROM TABONNEMENTS_TILSKUD WHERE ID = :OLD_REL_ID"));
    dsTilskud->setGenerator(QStringLiteral("REL_ID"),
                            QStringLiteral("GEN_TABONNEMENTS_TILSKUD_ID"));
    // The name is looked up in typer by type id for each row. It is null while a new row has no
    // type, and also when the type is not in the table.
    dsTilskud->addCalculatedField(QStringLiteral("TILSKUD_NAVN"), [this](const auto &r) {
        const db::Value type = r.fieldByName(QStringLiteral("TILSKUD_TYPE_ID"));
        if (type.isNull())
            return QVariant();
        const auto it = typer.constFind(type.asInteger());
        return it == typer.constEnd() ? QVariant() : QVariant(CalcTilskudNavn(it->Navn, it->ErSu));
    });

    abonnementModel = std::make_unique<db::DataSetModel>(dsAbonnement.get());
    cxgAbonnement = new grid::GridView(this);
    cxgAbonnement->setObjectName(QStringLiteral("cxgAbonnement"));
    cxgAbonnement->setSourceModel(abonnementModel.get());
    cxgAbonnement->setColumns(
        {{QStringLiteral("PARTNERNR"), QStringLiteral("Kunde")},
         {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
         {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
         {QStringLiteral("NAVN"), QStringLiteral("Abonnementnavn")},
         {QStringLiteral("STARTDATO"), QStringLiteral("Startdato")},
         {QStringLiteral("SLUTDATO"), QStringLiteral("Slutdato")},
         {QStringLiteral("FAKTOR"), QStringLiteral("Betalingspct."), QStringLiteral("###")}});
    cxgAbonnement->setKeyField(QStringLiteral("ID"));
    // Subscriptions are changed through the editors in gbDato, not in the grid cells.
    cxgAbonnement->setEditTriggers(QAbstractItemView::NoEditTriggers);

    gbDato =
        new QGroupBox(QString::fromUtf8("Dato og betalingsprocent(på valgte abonnement)"), this);
    gbDato->setObjectName(QStringLiteral("gbDato"));
    deStartDato = new shell::DateEdit(gbDato);
    deStartDato->setObjectName(QStringLiteral("deStartDato"));
    deSlutDato = new shell::DateEdit(gbDato);
    deSlutDato->setObjectName(QStringLiteral("deSlutDato"));
    seBetalingspct = new QSpinBox(gbDato);
    seBetalingspct->setObjectName(QStringLiteral("seBetalingspct"));
    seBetalingspct->setRange(1, 100);
    auto *datoForm = new QFormLayout(gbDato);
    datoForm->addRow(QStringLiteral("Start dato:"), deStartDato);
    datoForm->addRow(QStringLiteral("Slut dato:"), deSlutDato);
    datoForm->addRow(QStringLiteral("Betalingspct."), seBetalingspct);

    btnTilfoej = new QPushButton(QString::fromUtf8("&Tilføj"), this);
    btnTilfoej->setObjectName(QStringLiteral("btnTilfoej"));
    btnFjern = new QPushButton(QStringLiteral("&Fjern"), this);
    btnFjern->setObjectName(QStringLiteral("btnFjern"));
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));

    gbTilskud = new QGroupBox(QString::fromUtf8("Tilskud(på valgte abonnement)"), this);
    gbTilskud->setObjectName(QStringLiteral("gbTilskud"));
    // The model saves through PostTilskud, so a cell edit meets the same rules as a type chosen in
    // the dialog.
    tilskudModel = std::make_unique<TilskudModel>(dsTilskud.get(), [this] { PostTilskud(); });
    cxgTilskud = new grid::GridView(gbTilskud);
    cxgTilskud->setObjectName(QStringLiteral("cxgTilskud"));
    cxgTilskud->setSourceModel(tilskudModel.get());
    grid::Column beloeb(QStringLiteral("TILSKUD_BELOEB"), QString::fromUtf8("Beløb"),
                        QStringLiteral("#,##0.00"));
    // Amount and dates can be typed in the grid. The name is calculated from the type, which is
    // changed through VaelgTilskudsType instead.
    beloeb.editable = true;
    grid::Column start(QStringLiteral("STARTDATO"), QStringLiteral("Start"));
    start.editable = true;
    grid::Column slut(QStringLiteral("SLUTDATO"), QStringLiteral("Slut"));
    slut.editable = true;
    cxgTilskud->setColumns(
        {{QStringLiteral("TILSKUD_NAVN"), QStringLiteral("Tilskud")}, beloeb, start, slut});
    cxgTilskud->setKeyField(QStringLiteral("REL_ID"));
    btnTilskudVaelg = new QPushButton(QStringLiteral("..."), gbTilskud);
    btnTilskudVaelg->setObjectName(QStringLiteral("btnTilskudVaelg"));
    btnTilskudNy = new QPushButton(QStringLiteral("Nyt tilskud"), gbTilskud);
    btnTilskudNy->setObjectName(QStringLiteral("btnTilskudNy"));
    btnTilskudSlet = new QPushButton(QStringLiteral("Slet tilskud"), gbTilskud);
    btnTilskudSlet->setObjectName(QStringLiteral("btnTilskudSlet"));
    auto *tilskudKnapper = new QVBoxLayout;
    tilskudKnapper->addWidget(btnTilskudVaelg);
    tilskudKnapper->addWidget(btnTilskudNy);
    tilskudKnapper->addWidget(btnTilskudSlet);
    tilskudKnapper->addStretch(1);
    auto *tilskudLayout = new QHBoxLayout(gbTilskud);
    tilskudLayout->addWidget(cxgTilskud, 1);
    tilskudLayout->addLayout(tilskudKnapper);

    auto *knapper = new QHBoxLayout;
    knapper->addWidget(btnTilfoej);
    knapper->addWidget(btnFjern);
    knapper->addWidget(btnGem);
    knapper->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(gbDato);
    bottom->addWidget(gbTilskud, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(cxgAbonnement, 1);
    outer->addLayout(knapper);
    outer->addLayout(bottom);

    // Wraps a member function so that an exception it throws is handed to showErrorsOf instead of
    // escaping from a Qt slot into the event loop.
    const auto handler = [this](void (TfrAbonnement::*member)()) {
        return [this, member] { shell::showErrorsOf([this, member] { (this->*member)(); }); };
    };
    connect(btnTilfoej, &QPushButton::clicked, this, handler(&TfrAbonnement::btnTilfoejClick));
    connect(btnFjern, &QPushButton::clicked, this, handler(&TfrAbonnement::btnFjernClick));
    connect(btnGem, &QPushButton::clicked, this, handler(&TfrAbonnement::btnGemClick));
    connect(btnTilskudVaelg, &QPushButton::clicked, this,
            handler(&TfrAbonnement::VaelgTilskudsType));
    connect(btnTilskudNy, &QPushButton::clicked, this, handler(&TfrAbonnement::NytTilskud));
    connect(btnTilskudSlet, &QPushButton::clicked, this, handler(&TfrAbonnement::SletTilskud));
    connect(cxgAbonnement, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        // The comparison with recNo keeps a repeated signal for the current row from posting an
        // edit in progress. When the row really changes, the edit is posted before the dataset
        // moves; if the post throws, the dataset stays on the old record.
        if (row >= 0 && row < dsAbonnement->recordCount() && row != dsAbonnement->recNo())
            shell::showErrorsOf([this, row] {
                if (dsAbonnement->state() != db::DataSet::State::Browse)
                    dsAbonnement->post();
                dsAbonnement->setRecNo(row);
            });
    });
    connect(cxgTilskud, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0 && row < dsTilskud->recordCount())
            dsTilskud->setRecNo(row);
    });
    connect(dsAbonnement.get(), &db::DataSet::currentChanged, this,
            [this] { shell::showErrorsOf([this] { abonnementChanged(); }); });
    // Only the subscription dataset counts as pending edits for the base frame; the state of
    // dsTilskud is not reported here.
    connect(dsAbonnement.get(), &db::DataSet::stateChanged, this, [this] {
        SetPendingEdits(dsAbonnement->state() != db::DataSet::State::Browse &&
                        dsAbonnement->state() != db::DataSet::State::Inactive);
        updateButtons();
    });
    connect(deStartDato, &QDateEdit::editingFinished, this, [this] { datoEdited(deStartDato); });
    connect(deSlutDato, &QDateEdit::editingFinished, this, [this] { datoEdited(deSlutDato); });
    // valueChanged also fires when code sets the value, unlike editingFinished. That is why
    // pctEdited depends on the showing flag.
    connect(seBetalingspct, &QSpinBox::valueChanged, this, [this](int v) { pctEdited(v); });
    updateButtons();
}

// Rolls back only the frame's own transaction. One bound through SetTransactions belongs to the
// host and is left as it is.
TfrAbonnement::~TfrAbonnement()
{
    if (ownWrite->active())
        ownWrite->rollback();
}

// Keeps the addresses of both transactions, so they must outlive their use by the frame. The two
// lists are closed before they are rebound and stay closed until LoadPupil or Refresh opens them
// again. uvo is rebuilt because it was constructed with the former transactions.
void TfrAbonnement::SetTransactions(db::Transaction &ReadTransaction,
                                    db::Transaction &UpdateTransaction)
{
    read = &ReadTransaction;
    write = &UpdateTransaction;
    dsAbonnement->close();
    dsTilskud->close();
    dsAbonnement->setTransaction(read);
    dsAbonnement->setUpdateTransaction(write);
    dsTilskud->setTransaction(read);
    dsTilskud->setUpdateTransaction(write);
    dsTyper->setTransaction(read);
    uvo = std::make_unique<TUvoIntegration>(DM().pFIBDatabase, *read, *write);
}

// Returns 0 when the list is closed, empty, without a current record or has a null ID. Callers
// treat an id above 0 as "a subscription is focused".
int TfrAbonnement::currentAbonnementId() const
{
    if (!dsAbonnement->active() || dsAbonnement->isEmpty() || dsAbonnement->recNo() < 0)
        return 0;
    const db::Value id = dsAbonnement->fieldByName(QStringLiteral("ID"));
    return id.isNull() ? 0 : id.asInteger();
}

// Opens the type list if it is not already open and rebuilds typer from all its rows, keyed by
// TILSKUD_ID. The loop moves dsTyper's current record, so its position is not kept.
void TfrAbonnement::loadTyper()
{
    if (!dsTyper->active()) {
        uvo->OpenSubsidyTypes(*dsTyper, isBoardingSchool(), 0);
        dsTyper->open();
    }
    typer.clear();
    for (int row = 0; row < dsTyper->recordCount(); ++row) {
        dsTyper->setRecNo(row);
        TType t;
        t.Navn = dsTyper->fieldByName(QStringLiteral("TILSKUD_NAVN")).asString();
        t.ErSu = dsTyper->fieldByName(QStringLiteral("ER_SU_TILSKUD")).asInteger() == 1;
        const db::Value beloeb = dsTyper->fieldByName(QStringLiteral("TERMINS_BELOB"));
        // A null amount becomes 0 with two decimals, and a null year below becomes 0, so the rules
        // get plain values.
        t.TerminsBeloeb = beloeb.isNull() ? db::Decimal(0, 2) : beloeb.asDecimal(2);
        const db::Value aar = dsTyper->fieldByName(QStringLiteral("AKTIV_AAR"));
        t.Aar = aar.isNull() ? 0 : aar.asInteger();
        typer.insert(dsTyper->fieldByName(QStringLiteral("TILSKUD_ID")).asInteger(), t);
    }
}

// Unsaved edits of the former pupil are dropped, not saved. Both cancels come before the
// reopening; otherwise abonnementChanged would find the subsidy still open for editing and post
// it. The final call runs after loadTyper, so the subsidy names can be resolved.
void TfrAbonnement::LoadPupil(int PupilId)
{
    pupilId = PupilId;
    if (dsTilskud->active() && dsTilskud->state() != db::DataSet::State::Browse)
        dsTilskud->cancel();
    if (dsAbonnement->active() && dsAbonnement->state() != db::DataSet::State::Browse)
        dsAbonnement->cancel();
    uvo->OpenPupilSubscriptions(*dsAbonnement, PupilId);
    loadTyper();
    abonnementChanged();
}

void TfrAbonnement::Refresh()
{
    cxgAbonnement->setUpdatesEnabled(false);
    // The destructor turns painting on again on every way out, including an exception from the
    // query.
    struct Again
    {
        QWidget *w;
        ~Again() { w->setUpdatesEnabled(true); }
    } again{cxgAbonnement};
    uvo->OpenPupilSubscriptions(*dsAbonnement, pupilId);
    abonnementChanged();
}

void TfrAbonnement::postPendingTilskud()
{
    if (dsTilskud->active() && (dsTilskud->state() == db::DataSet::State::Edit ||
                                dsTilskud->state() == db::DataSet::State::Insert))
        PostTilskud();
}

// Brings everything below the list in line with the current subscription. The pending subsidy is
// posted first, because postPendingTilskud does nothing once dsTilskud is closed. With no
// subscription the subsidies simply stay closed.
void TfrAbonnement::abonnementChanged()
{
    postPendingTilskud();
    showAbonnement();
    const int id = currentAbonnementId();
    dsTilskud->close();
    if (id > 0) {
        dsTilskud->setParam(QStringLiteral("ABONNEMENT_ID"), id);
        read->startIfNeeded();
        dsTilskud->open();
    }
    if (!dsTyper->active())
        loadTyper();
    updateButtons();
}

// Copies the current record into the editors, or clears them and disables both groups when there
// is none. While showing is true, datoEdited and pctEdited return at once; without it, filling the
// percentage would itself put the record in edit state.
void TfrAbonnement::showAbonnement()
{
    showing = true;
    // Resets the flag even if reading a field throws, since a flag left true would make the
    // editors ignore the user.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{showing};
    const bool row = currentAbonnementId() > 0;
    deStartDato->setValue(row ? dsAbonnement->fieldByName(QStringLiteral("STARTDATO")).asDate()
                              : QDate());
    deSlutDato->setValue(row ? dsAbonnement->fieldByName(QStringLiteral("SLUTDATO")).asDate()
                             : QDate());
    const db::Value pct = row ? dsAbonnement->fieldByName(QStringLiteral("FAKTOR")) : db::Value();
    // A null FAKTOR is shown as 100. Otherwise the decimals are removed for the spin box, so
    // 75.0000 is shown as 75.
    seBetalingspct->setValue(pct.isNull() ? 100 : int(pct.asDecimal(4).rescaled(0).units));
    gbDato->setEnabled(row);
    gbTilskud->setEnabled(row);
}

void TfrAbonnement::updateButtons()
{
    const bool rows = dsAbonnement->active() && !dsAbonnement->isEmpty();
    btnFjern->setEnabled(rows);
    // Saving is offered only in the Edit state, the same condition btnGemClick checks before it
    // posts.
    btnGem->setEnabled(dsAbonnement->state() == db::DataSet::State::Edit);
    btnTilskudVaelg->setEnabled(rows);
    btnTilskudNy->setEnabled(rows);
    btnTilskudSlet->setEnabled(dsTilskud->active() && !dsTilskud->isEmpty());
}

void TfrAbonnement::editRow()
{
    // Later changes join the edit already in progress, so dates and percentage are posted
    // together.
    if (dsAbonnement->state() == db::DataSet::State::Browse)
        dsAbonnement->edit();
}

// Checks the two dates as a pair, then writes just the field belonging to Edit. A rejected date is
// not written to the record; it stays in the editor, which gets the focus back.
void TfrAbonnement::datoEdited(shell::DateEdit *Edit)
{
    if (showing || currentAbonnementId() <= 0)
        return;
    if (!AbonnementDatoerGyldige(deStartDato->value(), deSlutDato->value())) {
        // The spelling is the system's own.
        Dialogs().information(QString::fromUtf8("Abonnement slutdato må ikke være før startd.ato"));
        Edit->setFocus();
        return;
    }
    const QString field =
        Edit == deStartDato ? QStringLiteral("STARTDATO") : QStringLiteral("SLUTDATO");
    // editingFinished also comes when the editor merely loses focus. An unchanged date, including
    // empty against empty, must not start an edit.
    if (dsAbonnement->fieldByName(field).asDate() == Edit->value())
        return;
    editRow();
    // An emptied editor has an invalid date, which is stored as null.
    dsAbonnement->setFieldValue(field,
                                Edit->value().isValid() ? QVariant(Edit->value()) : QVariant());
}

void TfrAbonnement::pctEdited(int Value)
{
    if (showing || currentAbonnementId() <= 0)
        return;
    editRow();
    dsAbonnement->setFieldValue(QStringLiteral("FAKTOR"), Value);
}

// Requires at least one payer for the pupil before the type dialog opens. The start date is preset
// to the user's working date and the end date is left empty. If typeIds comes back empty nothing
// is created, but the list is refreshed all the same.
void TfrAbonnement::btnTilfoejClick()
{
    if (uvo->CountPayers(pupilId) <= 0) {
        Dialogs().information(
            QString::fromUtf8("Der skal oprettes en betaler før abonnementer kan tilføjes"));
        return;
    }
    QString typeIds;
    QDate start = Bruger().Arbejdsdato;
    QDate slut;
    TfrmVaelgAbonTyper::ExecuteForAllTypes(this, typeIds, start, slut);
    if (!typeIds.isEmpty())
        uvo->CreateSubscriptionsForPupils(Bruger().GetAktuelSkoleId(), QString::number(pupilId),
                                          typeIds, start, slut, false);
    Refresh();
}

void TfrAbonnement::btnFjernClick()
{
    if (currentAbonnementId() <= 0)
        return;
    if (Dialogs().ask(QStringLiteral("Vil du slette abonnementet?"), QString::fromUtf8("Bekræft"),
                      dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Question) != dialogs::Answer::Yes)
        return;
    // An unsaved change to the row is dropped first, so the delete starts from browse state.
    if (dsAbonnement->state() != db::DataSet::State::Browse)
        dsAbonnement->cancel();
    dsAbonnement->deleteRecord();
    if (write->active())
        write->commit();
    abonnementChanged();
}

// Posts, commits and reopens the list. The commit comes before Refresh because read can be a
// different transaction, which cannot see uncommitted changes.
void TfrAbonnement::btnGemClick()
{
    if (dsAbonnement->state() != db::DataSet::State::Edit)
        return;
    // The id is taken before Refresh, since reopening may lose the position. Afterwards both the
    // dataset and the grid are moved back to it, if the subscription is still in the list.
    const int id = currentAbonnementId();
    dsAbonnement->post();
    if (write->active())
        write->commit();
    Refresh();
    if (dsAbonnement->locate(QStringLiteral("ID"), id))
        cxgAbonnement->locateId(id);
}

// Returns true also when there was nothing to save. A failed save is not turned into false: an
// exception from the post or commit passes on to the caller.
bool TfrAbonnement::SavePendingEdits()
{
    btnGemClick();
    return true;
}

void TfrAbonnement::DiscardPendingEdits()
{
    if (dsAbonnement->active() && dsAbonnement->state() != db::DataSet::State::Browse)
        dsAbonnement->cancel();
    // The editors still show the discarded values, so they are filled again from the record.
    showAbonnement();
}

// Posts a subsidy still being edited, then appends an empty row and asks for its type.
// VaelgTilskudsType removes that row again if no type is chosen.
void TfrAbonnement::NytTilskud()
{
    if (currentAbonnementId() <= 0)
        return;
    postPendingTilskud();
    dsTilskud->append();
    VaelgTilskudsType();
}

// Fills the subsidy row from the chosen type and saves it through PostTilskud. It serves both a
// row just appended by NytTilskud and an existing row whose type is to change.
void TfrAbonnement::VaelgTilskudsType()
{
    const int abonnement = currentAbonnementId();
    if (abonnement <= 0)
        return;
    TfrmVaelgTilskudsType w(this);
    if (shell::runModal(w) != QDialog::Accepted) {
        // Only a new row is cancelled. An existing subsidy keeps its state and values when the
        // dialog is given up.
        if (dsTilskud->state() == db::DataSet::State::Insert)
            dsTilskud->cancel();
        return;
    }
    int typeId = 0;
    int aar = 0;
    bool su = false;
    db::Decimal beloeb;
    if (!w.ValgtType(typeId, beloeb, aar, su)) {
        if (dsTilskud->state() == db::DataSet::State::Insert)
            dsTilskud->cancel();
        return;
    }
    // After NytTilskud the dataset is already in Insert state and this is skipped. From browse
    // state, an empty list gets a new row and otherwise the focused row is edited.
    if (dsTilskud->state() == db::DataSet::State::Browse) {
        if (dsTilskud->isEmpty())
            dsTilskud->append();
        else
            dsTilskud->edit();
    }
    // The period is worked out from the type's year and today's date, and replaces the dates the
    // row had.
    const TTilskudsPeriode periode = TilskudsPeriode(aar, QDate::currentDate());
    dsTilskud->setFieldValue(QStringLiteral("TILSKUD_TYPE_ID"), typeId);
    dsTilskud->setFieldValue(QStringLiteral("TILSKUD_BELOEB"), QVariant::fromValue(beloeb));
    dsTilskud->setFieldValue(QStringLiteral("STARTDATO"), periode.StartDato);
    dsTilskud->setFieldValue(QStringLiteral("SLUTDATO"), periode.SlutDato);
    PostTilskud();
}

// Completes and checks the open subsidy row, posts it and commits. It is reached from cell edits,
// from the type dialog and from postPendingTilskud. In browse state there is nothing to save and
// it returns.
void TfrAbonnement::PostTilskud()
{
    if (!dsTilskud->active() || dsTilskud->state() == db::DataSet::State::Browse)
        return;
    dsTilskud->setFieldValue(QStringLiteral("ABONNEMENT_ID"), currentAbonnementId());
    const db::Value type = dsTilskud->fieldByName(QStringLiteral("TILSKUD_TYPE_ID"));
    // Without a type the row is not posted; it stays in its edit state with the values entered so
    // far.
    if (type.isNull()) {
        Dialogs().error(QString::fromUtf8("Vælg en tilskudstype til tilskuddet."));
        return;
    }
    const auto it = typer.constFind(type.asInteger());
    // A type missing from typer has no rules to apply, so the row is posted as entered.
    if (it != typer.constEnd()) {
        const db::Value beloeb = dsTilskud->fieldByName(QStringLiteral("TILSKUD_BELOEB"));
        const TTilskud tilskud{beloeb.isNull() ? db::Decimal(0, 2) : beloeb.asDecimal(2),
                               dsTilskud->fieldByName(QStringLiteral("STARTDATO")).asDate(),
                               dsTilskud->fieldByName(QStringLiteral("SLUTDATO")).asDate()};
        const TTilskudsRettelse r = RetTilskud(tilskud, it->ErSu, it->Aar, it->TerminsBeloeb);
        // The result of RetTilskud is used only for types with ErSu set; other types keep the
        // amount and dates as entered.
        if (it->ErSu) {
            dsTilskud->setFieldValue(QStringLiteral("TILSKUD_BELOEB"),
                                     QVariant::fromValue(r.Tilskud.Beloeb));
            if (r.DatoerRettet) {
                dsTilskud->setFieldValue(QStringLiteral("STARTDATO"), r.Tilskud.StartDato);
                dsTilskud->setFieldValue(QStringLiteral("SLUTDATO"), r.Tilskud.SlutDato);
                // The message tells the user that the dates were replaced. It does not stop the
                // save: the corrected row is posted below.
                Dialogs().error(TilskudSkoleaarFejl(it->Aar));
            }
        }
    }
    dsTilskud->post();
    if (write->active())
        write->commit();
    updateButtons();
}

void TfrAbonnement::SletTilskud()
{
    if (!dsTilskud->active() || dsTilskud->isEmpty())
        return;
    // A new row is not in the database yet, so cancelling it is the whole deletion. A row in Edit
    // state is cancelled and then deleted as well.
    if (dsTilskud->state() == db::DataSet::State::Insert) {
        dsTilskud->cancel();
        return;
    }
    if (dsTilskud->state() == db::DataSet::State::Edit)
        dsTilskud->cancel();
    dsTilskud->deleteRecord();
    if (write->active())
        write->commit();
    updateButtons();
}

// Works on the pupils passed in, not on the one loaded, and does not refresh the frame's own list.
// An empty typeIds after the dialog means nothing is created.
void TfrAbonnement::AddSubscriptionsToPupils(const QString &PupilIds)
{
    QString typeIds;
    QDate start = Bruger().Arbejdsdato;
    QDate slut;
    TfrmVaelgAbonTyper::ExecuteForAllTypes(this, typeIds, start, slut);
    if (!typeIds.isEmpty())
        uvo->CreateSubscriptionsForPupils(Bruger().GetAktuelSkoleId(), PupilIds, typeIds, start,
                                          slut, false);
}

// The end date is preset to the working date and fjern to false, and the dialog can change both.
// The values it leaves in typeIds, slut and fjern go on to uvo, while start is not used
// afterwards.
void TfrAbonnement::EndSubscriptionsOfPupils(const QString &PupilIds)
{
    QString typeIds;
    QDate start;
    QDate slut = Bruger().Arbejdsdato;
    bool fjern = false;
    TfrmVaelgAbonTyper::ExecuteForPupils(this, typeIds, start, slut, PupilIds, fjern);
    if (!typeIds.isEmpty())
        uvo->EndSubscriptionsForPupils(Bruger().GetAktuelSkoleId(), PupilIds, typeIds, slut, fjern);
}
