/*
 * Writes and shows the history of vouchers in the economy system. TBilagsHistorik adds entries
 * through a stored procedure, either inside the caller's transaction or in one of its own, and
 * AddCopyEntries builds on AddEntry to leave a trace on both vouchers of a copy. ShowHistory fills
 * in the fields of a TfrmBilagsHistorik, calls Prepare to check them and load the rows, and then
 * runs the window modally. Everything in TBilagsHistorik needs a started economy system, which
 * supplies the database, the accounts id and the user name.
 */
#include "economy/core/bilags_historik.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Turns a missing economy system into an exception, so the callers can use the reference without a
// null test.
TVindropOkonomiSystem &historikSystem()
{
    TVindropOkonomiSystem *s = OkonomiSystem();
    if (!s)
        throw std::runtime_error("Økonomisystemet er ikke startet.");
    return *s;
}

// The voucher's number; false when there is no such voucher.
bool historikVoucherNumber(db::Database &Database, db::Transaction &Transaction, int BilagsId,
                           QString &Nummer)
{
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT B.NUMMER FROM TUVOPA_BILAG B WHERE B.ID = :BILAGS_ID"));
    q.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
    q.execQuery();
    if (q.eof())
        return false;
    // A voucher may exist without a number; it then yields true with an empty text, and callers
    // fall back to the id.
    Nummer = q.field(0).asString().trimmed();
    return true;
}

} // namespace

// With a Transaction the entry is started but not committed here, so it stands or falls with the
// caller's work. Without one it is committed before the method returns.
void TBilagsHistorik::AddEntry(int HistTypeId, int BilagsId, db::Transaction *Transaction,
                               const QString &Tekst)
{
    TVindropOkonomiSystem &system = historikSystem();
    auto run = [&](db::Transaction &tr) {
        db::Query q(system.Database(), tr,
                    QStringLiteral("EXECUTE PROCEDURE SP_UVO_INDSAET_BILAGS_HIST (:BILAGS_ID, "
                                   ":REGNSKABS_ID, :BILAGSHIST_TYPE_ID, :TEKST, :BRUGERNAVN)"));
        q.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("BILAGSHIST_TYPE_ID"), HistTypeId);
        q.setParam(QStringLiteral("TEKST"), Tekst);
        q.setParam(QStringLiteral("BRUGERNAVN"), system.Config().UserName);
        q.execQuery();
    };
    if (Transaction) {
        Transaction->startIfNeeded();
        run(*Transaction);
        return;
    }
    db::Transaction own(&system.Database());
    db::TransactionGuard guard(own);
    run(own);
    guard.commit();
}

// Logs the copy on both vouchers, each entry naming the other. If voucher 12 with number 1001 is
// copied to voucher 15 without one, 12 gets "faktura(SysId 15)" and 15 gets "fakturanr. 1001".
// Passing a Transaction keeps the two entries together; without it each is committed separately.
void TBilagsHistorik::AddCopyEntries(int FraBilagsId, int TilBilagsId, db::Transaction *Transaction,
                                     db::Transaction *ReadTransaction)
{
    TVindropOkonomiSystem &system = historikSystem();
    // Falls back from the read transaction to the write transaction and then to the system's own.
    // A voucher created but not yet committed in Transaction can only be found there, so
    // ReadTransaction should then be left out.
    db::Transaction &read = ReadTransaction ? *ReadTransaction
                            : Transaction   ? *Transaction
                                            : system.ReadTransaction();
    read.startIfNeeded();
    QString fraNummer, tilNummer;
    // Both numbers are looked up before anything is written, so a missing voucher on either side
    // leaves no half-made pair.
    if (!historikVoucherNumber(system.Database(), read, FraBilagsId, fraNummer))
        throw std::runtime_error("Fra bilag blev ikke fundet");
    if (!historikVoucherNumber(system.Database(), read, TilBilagsId, tilNummer))
        throw std::runtime_error("Til bilag blev ikke fundet");
    AddEntry(KopieretTil, FraBilagsId, Transaction,
             tilNummer.isEmpty() ? QStringLiteral("faktura(SysId %1)").arg(TilBilagsId)
                                 : QStringLiteral("fakturanr. %1").arg(tilNummer));
    AddEntry(KopieretFra, TilBilagsId, Transaction,
             fraNummer.isEmpty() ? QStringLiteral("faktura(%1)").arg(FraBilagsId)
                                 : QStringLiteral("fakturanr. %1").arg(fraNummer));
}

// Transaction is only used for reading; without one the system's read transaction serves. The
// fields must be set before Prepare, which throws on a missing one, so the window is not shown
// then.
void TBilagsHistorik::ShowHistory(int BilagsId, QWidget *Owner, db::Transaction *Transaction)
{
    TVindropOkonomiSystem &system = historikSystem();
    TfrmBilagsHistorik window(Owner);
    window.BilagsId = BilagsId;
    window.RegnskabsId = system.Config().RegnskabsId;
    window.Database = &system.Database();
    window.Transaction = Transaction ? Transaction : &system.ReadTransaction();
    window.Prepare();
    shell::runModal(window);
}

// Builds the window only; no data is read until Prepare opens the dataset that the grid already
// shows through the model.
TfrmBilagsHistorik::TfrmBilagsHistorik(QWidget *Owner)
    : TBaseFormUvo(Owner)
    , dsHistorik(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmBilagsHistorik"));
    setWindowTitle(QStringLiteral("Historik"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    model = std::make_unique<db::DataSetModel>(dsHistorik.get());

    cxgHistorik = new grid::GridView(this);
    cxgHistorik->setObjectName(QStringLiteral("cxgHistorik"));
    cxgHistorik->setSourceModel(model.get());
    cxgHistorik->setColumns({{QStringLiteral("CREATED"), QStringLiteral("Dato / tid")},
                             {QStringLiteral("BETEGNELSE"), QString::fromUtf8("Hændelse")},
                             {QStringLiteral("TEKST"), QStringLiteral("Tekst")},
                             {QStringLiteral("BRUGERNAVN"), QStringLiteral("Bruger")}});
    cxgHistorik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgHistorik->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgHistorik->setAutoColumnWidth(true);
    cxgHistorik->setGroupByBoxVisible(false);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    btnLuk->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLuk);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(cxgHistorik, 1);
    outer->addLayout(buttons);
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(640, 320);
}

// Defaulted here, where the db classes are complete types, as the unique_ptr members need in order
// to delete them.
TfrmBilagsHistorik::~TfrmBilagsHistorik() = default;

// Checks the four fields, loads the entries with the newest first and sets the title. An id of -1
// counts as not set.
void TfrmBilagsHistorik::Prepare()
{
    if (!Database)
        throw std::runtime_error("Database is not assigned");
    if (!Transaction)
        throw std::runtime_error("Transaction is not assigned");
    if (BilagsId == -1)
        throw std::runtime_error("BilagsID is not set");
    if (RegnskabsId == -1)
        throw std::runtime_error("Regnskabs_ID is not set");
    Transaction->startIfNeeded();
    // Closed before the database, transaction and SQL are replaced, so Prepare can also be called
    // again to reload.
    dsHistorik->close();
    dsHistorik->setDatabase(Database);
    dsHistorik->setTransaction(Transaction);
    // Entries of one moment keep the order they were written in.
    dsHistorik->setSelectSQL(QStringLiteral(
        "SELECT H.CREATED, HT.BETEGNELSE, H.TEKST, H.BRUGERNAVN FROM TUVOPA_BILAG_HISTORIK H "
        "INNER JOIN TUVOPA_BILAGSHIST_TYPE HT ON HT.ID = H.BILAGSHIST_TYPE_ID WHERE H.DELETED = 0 "
        "AND H.REGNSKABS_ID = :REGNSKABS_ID AND H.BILAGS_ID = :BILAGS_ID ORDER BY H.CREATED DESC, "
        "H.ID DESC"));
    dsHistorik->setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    dsHistorik->setParam(QStringLiteral("BILAGS_ID"), BilagsId);
    dsHistorik->open();
    QString nummer;
    // If the voucher is not found, the title from the constructor stays and the history is shown
    // all the same.
    if (historikVoucherNumber(*Database, *Transaction, BilagsId, nummer))
        setWindowTitle(nummer.isEmpty()
                           ? QStringLiteral("Historik for faktura(SysId %1)").arg(BilagsId)
                           : QStringLiteral("Historik for fakturanr. %1").arg(nummer));
}

// Escape takes the same way as the button, so the dialog ends with accept instead of QDialog's
// usual reject.
void TfrmBilagsHistorik::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        btnLuk->click();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}
