/*
 * Shows the entries of one date table in an editable grid and holds the edits in a write
 * transaction of the window's own. Load() must run before any key or button is handled, since it
 * creates the transaction and the dataset the handlers use. Rows are posted into that transaction
 * as they are entered, and the changed flag tells whether there is something to commit. Ok
 * commits, Annuller rolls back, and done() asks the user when the window closes with changes still
 * pending.
 */
#include "economy/payroll/datotabeller.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/widget_names.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using shell::named;

TfrmDatoTabel::TfrmDatoTabel(QWidget *Owner, int DatoTabelId, const QString &Name)
    : TBaseFormUvo(Owner)
    , datoTabelId(DatoTabelId)
{
    setObjectName(QStringLiteral("frmDatoTabel"));
    setWindowTitle(QStringLiteral("Dato tabel"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    lblNavn = named(new QLabel(Name, this), "lblNavn");
    cxgDatoTabel = named(new grid::GridView(this), "cxgDatoTabel");
    btnOk = named(new QPushButton(QStringLiteral("Ok"), this), "btnOk");
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNavn);
    layout->addWidget(cxgDatoTabel, 1);
    layout->addLayout(buttons);
    resize(420, 400);
    // The grid receives its key presses before the window does, so they have to be caught in
    // eventFilter().
    cxgDatoTabel->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOkClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnAnnullerClick(); }); });
}

// Discards what was posted but not committed, such as the blank row Load() adds to an empty table.
// commitRetaining() keeps the transaction active, so this also runs after a save.
TfrmDatoTabel::~TfrmDatoTabel()
{
    if (trWrite && trWrite->active())
        trWrite->rollback();
}

void TfrmDatoTabel::Load()
{
    TVindropOkonomiSystem *s = &RequireOkonomiSystem();
    trWrite = std::make_unique<db::Transaction>(s->Database(), db::Transaction::writeParams);
    trWrite->start();
    // Reading and writing share one transaction, so posted rows can be read back before they are
    // committed.
    dsDatoTabel = std::make_unique<db::DataSet>(&s->Database(), trWrite.get(), trWrite.get());
    dsDatoTabel->setSelectSQL(
        QStringLiteral("SELECT ID, DATO, DATO_ID, FRA_DATO, TIL_DATO FROM TUVOSYS_DATO_TABEL "
                       "WHERE DATO_ID = :DATO_ID AND DELETED = 0"));
    dsDatoTabel->setInsertSQL(
        QStringLiteral("INSERT INTO TUVOSYS_DATO_TABEL (ID, DATO, DATO_ID, FRA_DATO, TIL_DATO) "
                       "VALUES (:ID, :DATO, :DATO_ID, :FRA_DATO, :TIL_DATO)"));
    dsDatoTabel->setUpdateSQL(
        QStringLiteral("UPDATE TUVOSYS_DATO_TABEL SET DATO = :DATO, FRA_DATO = :FRA_DATO, "
                       "TIL_DATO = :TIL_DATO WHERE ID = :ID"));
    dsDatoTabel->setDeleteSQL(QStringLiteral("DELETE FROM TUVOSYS_DATO_TABEL WHERE ID = :ID"));
    dsDatoTabel->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOSYS_DATO_TABEL_ID"));
    dsDatoTabel->setParam(QStringLiteral("DATO_ID"), datoTabelId);
    dsDatoTabel->open();
    // Connected after open(), so opening doesn't count as a change. The previous state lives
    // behind a shared_ptr because a lambda's by-value captures are const. Going from Edit to
    // Browse sets changed; Browse to Browse does not.
    connect(
        dsDatoTabel.get(), &db::DataSet::stateChanged, this,
        [this, was = std::make_shared<int>(int(dsDatoTabel->state()))] {
            const auto state = dsDatoTabel->state();
            if (state == db::DataSet::State::Browse &&
                (*was == int(db::DataSet::State::Edit) || *was == int(db::DataSet::State::Insert)))
                changed = true;
            *was = int(state);
        });
    cxgDatoTabel->setSourceModel(new db::DataSetModel(dsDatoTabel.get(), cxgDatoTabel));
    QList<grid::Column> columns{{QStringLiteral("DATO"), QStringLiteral("Dato")},
                                {QStringLiteral("FRA_DATO"), QStringLiteral("evt. fra dato")},
                                {QStringLiteral("TIL_DATO"), QStringLiteral("evt. til dato")}};
    for (grid::Column &c : columns)
        c.editable = true;
    cxgDatoTabel->setColumns(columns);
    // An empty table gets a blank row to type in. Posting it can set changed through the handler
    // above, so the flag is cleared afterwards; otherwise closing an untouched window would ask
    // about saving.
    if (dsDatoTabel->isEmpty())
        NewEntry();
    changed = false;
}

// Posts the row being edited before appending, so its values are kept, then posts the new row at
// once with its dates still blank. With four records afterwards, row 3 becomes current.
void TfrmDatoTabel::NewEntry()
{
    dsDatoTabel->post();
    dsDatoTabel->append();
    dsDatoTabel->setFieldValue(QStringLiteral("DATO_ID"), datoTabelId);
    dsDatoTabel->post();
    cxgDatoTabel->setCurrentSourceRow(dsDatoTabel->recordCount() - 1);
}

void TfrmDatoTabel::DeleteEntry()
{
    const int row = cxgDatoTabel->currentSourceRow();
    if (row < 0)
        return;
    // The dataset has its own current record, which must be moved to the grid's row before
    // deleting.
    dsDatoTabel->setRecNo(row);
    dsDatoTabel->deleteRecord();
    // The state handler reacts only to leaving Edit or Insert, so a deletion is recorded here.
    changed = true;
}

// If the post throws, showErrorsOf() receives the error and neither the commit nor accept() is
// reached. The flag is cleared before accept(), because done() would otherwise ask about changes
// just saved.
void TfrmDatoTabel::btnOkClick()
{
    dsDatoTabel->post();
    if (changed)
        trWrite->commitRetaining();
    changed = false;
    accept();
}

void TfrmDatoTabel::btnAnnullerClick()
{
    dsDatoTabel->cancel();
    if (changed) {
        trWrite->rollback();
        // Started again because done() still posts on the dataset, which works in this
        // transaction.
        trWrite->start();
    }
    changed = false;
    reject();
}

// Down adds an entry only from the last row, row 2 of three; elsewhere the grid moves as usual.
// Returning true ends the handling, so the same Enter doesn't reach keyPressEvent() and add a
// second entry.
bool TfrmDatoTabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxgDatoTabel && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool lastRow = cxgDatoTabel->currentSourceRow() == dsDatoTabel->recordCount() - 1;
        if ((key->key() == Qt::Key_Down && lastRow) || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter) {
            shell::showErrorsOf([this] { NewEntry(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
            shell::showErrorsOf([this] { DeleteEntry(); });
            return true;
        }
    }
    return TBaseFormUvo::eventFilter(watched, event);
}

void TfrmDatoTabel::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere in the window adds an entry instead of closing it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        shell::showErrorsOf([this] { NewEntry(); });
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

void TfrmDatoTabel::done(int result)
{
    // A nested call made while closing is set skips the questions and goes straight to the base
    // class.
    if (!closing) {
        closing = true;
        BringOwnerToFront(parent());
        bool posted = true;
        shell::showErrorsOf([&] {
            try {
                dsDatoTabel->post();
            } catch (...) {
                posted = false;
                throw;
            }
        });
        // The row could not be posted, so the window stays open; resetting closing lets the next
        // attempt run these steps again.
        if (!posted) {
            closing = false;
            return;
        }
        // Tested after the post, since posting a row under edit can itself set the flag.
        if (changed) {
            if (Dialogs().confirm(QStringLiteral("Der er ændringer vil du gemme?"),
                                  QStringLiteral("Bekræft")))
                trWrite->commitRetaining();
            else {
                trWrite->rollback();
                trWrite->start();
            }
            changed = false;
        }
    }
    TBaseFormUvo::done(result);
}

void ShowDatoTabel(QWidget *Owner, int DatoTabelId, const QString &Name)
{
    if (UvoActivateWindow(QStringLiteral("TfrmDatoTabel"), QStringLiteral("Dato tabel")))
        return;
    auto *w = new TfrmDatoTabel(Owner, DatoTabelId, Name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose takes effect when the window closes, and this one hasn't been shown yet, so
    // a failed Load() has to delete it here.
    try {
        w->Load();
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
}
