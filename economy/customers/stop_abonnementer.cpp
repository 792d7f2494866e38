/*
 * Lets the user set end dates on the running subscriptions of one pupil or a list of pupils, and
 * saves them together on OK. The frame reads the subscriptions, decides which to list by comparing
 * end dates with Dato, and keeps edits in the data set's cache until ApplyChanges writes them in a
 * transaction of its own. The dialog drives it in a fixed order: Dato first, then the load, then
 * the proposed dates. Leaving the dialog without OK writes nothing.
 */
#include "economy/customers/stop_abonnementer.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "economy/customers/uvo_integration.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The data set is given the write transaction's pointer, so write must be constructed first, and
// members are constructed in the order of their declaration. Reading uses the database's default
// transaction, which keeps the saving separate from it.
TfrStopAbonnementer::TfrStopAbonnementer(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , uvo(std::make_unique<TUvoIntegration>(DM().pFIBDatabase))
    , write(std::make_unique<db::Transaction>(&DM().pFIBDatabase, db::Transaction::writeParams))
    , dsAbonnementer(std::make_unique<db::DataSet>(
          &DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(), write.get()))
{
    setObjectName(QStringLiteral("frStopAbonnementer"));
    dsAbonnementer->setObjectName(QStringLiteral("dsAbonnementer"));
    // With cached updates a post changes only the data set in memory; the database is first
    // touched by applyUpdates.
    dsAbonnementer->setCachedUpdates(true);
    model = std::make_unique<db::DataSetModel>(dsAbonnementer.get());
    cxgAbonnementer = new grid::GridView(this);
    cxgAbonnementer->setObjectName(QStringLiteral("cxgAbonnementer"));
    cxgAbonnementer->setSourceModel(model.get());
    grid::Column slut(QStringLiteral("SLUTDATO"), QStringLiteral("Slutdato"));
    // Of the columns, only the end date is opened for editing here.
    slut.editable = true;
    cxgAbonnementer->setColumns({{QStringLiteral("PARTNERNR"), QStringLiteral("Kunde")},
                                 {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                                 {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                                 {QStringLiteral("NAVN"), QStringLiteral("Abonnementnavn")},
                                 {QStringLiteral("STARTDATO"), QStringLiteral("Startdato")},
                                 slut,
                                 {QStringLiteral("FAKTOR"), QStringLiteral("Betalingspct.")}});
    cxgAbonnementer->setKeyField(QStringLiteral("ID"));
    // The grid asks listed for each row, so a change to listedIds shows only after a refilter.
    cxgAbonnementer->gridModel()->setRowFilter([this](int row) { return listed(row); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgAbonnementer);
}

// Ends a write transaction that is still running, without saving it.
TfrStopAbonnementer::~TfrStopAbonnementer()
{
    if (write->active())
        write->rollback();
}

// Membership goes by subscription ID and not by the current end date, so an edit cannot hide its
// own row. A missing ID field or a row outside the data set counts as not listed.
bool TfrStopAbonnementer::listed(int Row) const
{
    const int column = dsAbonnementer->fieldIndex(QStringLiteral("ID"));
    if (column < 0 || Row < 0 || Row >= dsAbonnementer->recordCount())
        return false;
    return listedIds.contains(dsAbonnementer->value(Row, column).toInt());
}

// The numbers are rows of the data set, not positions in the filtered grid, and so fit value and
// setRecNo.
QList<int> TfrStopAbonnementer::ListedRows() const
{
    QList<int> rows;
    for (int row = 0; row < dsAbonnementer->recordCount(); ++row)
        if (listed(row))
            rows << row;
    return rows;
}

// Clears the list of pupils while LoadPupils sets pupilId to 0, so just one of the two selections
// is in force when Reload chooses by pupilId > 0.
void TfrStopAbonnementer::LoadPerson(int PupilId)
{
    SetPersonId(PupilId);
    pupilId = PupilId;
    pupilIds.clear();
    Reload();
}

void TfrStopAbonnementer::LoadPupils(const QString &PupilIds)
{
    pupilId = 0;
    pupilIds = PupilIds;
    Reload();
}

void TfrStopAbonnementer::Reload()
{
    // Edits not yet applied are dropped before the rows are read anew.
    if (dsAbonnementer->active()) {
        dsAbonnementer->cancelUpdates();
        dsAbonnementer->close();
    }
    if (pupilId > 0)
        uvo->OpenPupilSubscriptions(*dsAbonnementer, pupilId);
    else
        uvo->OpenSubscriptionsOfPupils(*dsAbonnementer, pupilIds);
    // Which rows are listed is decided once, when read: an end date typed before the date keeps
    // its row in view.
    listedIds.clear();
    if (dsAbonnementer->active()) {
        const int id = dsAbonnementer->fieldIndex(QStringLiteral("ID"));
        const int slut = dsAbonnementer->fieldIndex(QStringLiteral("SLUTDATO"));
        for (int row = 0; row < dsAbonnementer->recordCount(); ++row) {
            const QVariant end = dsAbonnementer->value(row, slut);
            // An open end date, or one on or after Dato, puts the row in the list. With Dato
            // 30-06-2024, an end on 30-06-2024 is listed and one on 29-06-2024 is not.
            if (end.isNull() || !end.isValid() || end.toDate() >= Dato)
                listedIds.insert(dsAbonnementer->value(row, id).toInt());
        }
    }
    // Has to come after the set is filled, because the row filter looks the IDs up in it.
    cxgAbonnementer->gridModel()->refilter();
    HarAbonnementer = !listedIds.isEmpty();
}

// Fills in only the listed rows without an end date; a later date already set is kept. The dates
// go to the cache alone, so the user can still change or drop them.
void TfrStopAbonnementer::SetOpenEndDates(const QDate &EndDate)
{
    for (const int row : ListedRows()) {
        dsAbonnementer->setRecNo(row);
        if (!dsAbonnementer->fieldByName(QStringLiteral("SLUTDATO")).isNull())
            continue;
        dsAbonnementer->edit();
        dsAbonnementer->setFieldValue(QStringLiteral("SLUTDATO"), EndDate);
        dsAbonnementer->post();
    }
}

// Writes all cached edits in one transaction. If applying fails, neither the commit nor
// commitUpdates is reached, and the error goes on to the caller.
void TfrStopAbonnementer::ApplyChanges()
{
    if (!dsAbonnementer->active())
        return;
    // A date still being edited is posted first, or it would not be among the cached changes that
    // are applied.
    if (dsAbonnementer->state() != db::DataSet::State::Browse)
        dsAbonnementer->post();
    db::TransactionGuard guard(*write);
    dsAbonnementer->applyUpdates(*write);
    guard.commit();
    // Comes only after the database commit, so the cache is not marked as saved before the rows
    // really are.
    dsAbonnementer->commitUpdates();
}

TfrmStopAbonnementerForm::TfrmStopAbonnementerForm(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmStopAbonnementerForm"));
    setWindowTitle(QString::fromUtf8("Sæt slutdato for aktive abonnementer på eleven"));
    frStopAbonnementer = new TfrStopAbonnementer(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frStopAbonnementer, 1);
    outer->addLayout(buttons);
    // When saving fails the error is shown and accept is not reached, so the dialog stays open
    // with the user's dates.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 360);
}

TfrmStopAbonnementerForm::~TfrmStopAbonnementerForm() = default;

// Loading waits for the first show because the callers set Dato and the pupils after construction.
void TfrmStopAbonnementerForm::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    if (loaded)
        return;
    // Set before the load, so a later show event neither repeats the load, which would discard
    // typed dates, nor retries one that failed.
    loaded = true;
    shell::showErrorsOf([this] {
        // Must precede the load, since Reload compares the end dates with it.
        frStopAbonnementer->Dato = Dato;
        if (PupilId > 0)
            frStopAbonnementer->LoadPerson(PupilId);
        else
            frStopAbonnementer->LoadPupils(PupilIds);
        // Proposes Dato as the end date at once, so the user sees it in the grid before choosing
        // OK.
        if (frStopAbonnementer->HarAbonnementer)
            frStopAbonnementer->SetOpenEndDates(Dato);
    });
}

void TfrmStopAbonnementerForm::btnOKClick()
{
    frStopAbonnementer->ApplyChanges();
    accept();
}

// Returns true only when OK was chosen and ApplyChanges ended without an error, which includes the
// case of nothing to save. On Annuller the form goes out of scope together with its cached edits.
bool StopAbonnementer(QWidget *Owner, const QString &PupilIds, const QDate &Dato)
{
    TfrmStopAbonnementerForm w(Owner);
    w.PupilIds = PupilIds;
    w.Dato = Dato;
    return shell::runModal(w) == QDialog::Accepted;
}
