/*
 * Lists the current CPR subscriptions on two tabs that share one data set and one grid. ShowTab
 * moves the grid to the chosen page and reopens the query with that tab's filter, so the tabs hold
 * no rows of their own. The constructor opens no query; Load must follow it to fill the first page
 * and log the numbers shown. Removal works on the current record of the shared data set and writes
 * through the write transaction.
 */
#include "shell/cpr/tpr_abonnementer_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

// HOLD_ID and VENTELISTE_ID only tell whether the person is in a base class or on the waiting list
// of the school: null means no. FIRST 1 keeps each subquery to a single value when there are
// several matches. The LEFT JOIN keeps a subscription whose CPR number has no undeleted person;
// both ids are then null and the row falls under AndreFilter. A subscription that ends today is
// still listed, one that ended yesterday is not.
QString TfrmTPRAbonnementer::SelectSQL()
{
    return QStringLiteral(
        "SELECT A.ID, A.CPRNR, A.FRA_DATO, A.TIL_DATO, P.FORNAVN, P.EFTERNAVN, "
        "(SELECT FIRST 1 H.ID FROM TELEVTILHOLD ETH "
        "INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 "
        "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID AND SA.SKOLEID = :SKOLEID "
        "WHERE ETH.ELEVID = P.ID AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= CURRENT_DATE)) "
        "AS HOLD_ID, "
        "(SELECT FIRST 1 V.ID FROM TVENTELISTE V WHERE V.ELEV_ID = P.ID AND V.SKOLE_ID = :SKOLEID "
        "AND V.DELETED = 0 AND V.CPR_START_DATO IS NOT NULL) AS VENTELISTE_ID "
        "FROM TTPR_ABONNEMENT A LEFT JOIN TPERSON P ON P.CPRNR = A.CPRNR AND P.DELETED = 0 "
        "WHERE A.TIL_DATO IS NULL OR A.TIL_DATO >= CURRENT_DATE");
}

TfrmTPRAbonnementer::TfrmTPRAbonnementer(QWidget *Owner, db::Database &Database,
                                         db::Transaction &Read, db::Transaction &Write, int SkoleId)
    : TBaseForm(Owner)
    , database(Database)
    , read(Read)
    , write(Write)
    , skoleId(SkoleId)
    , dsAbonnementer(std::make_unique<db::DataSet>(&Database, &Read, &Write))
    , model(std::make_unique<db::DataSetModel>(dsAbonnementer.get()))
    , pcAbonnementer(new QTabWidget(this))
    , cxgAbonnementer(new grid::GridView(this))
    , actFjernAbonnement(new QAction(QStringLiteral("Fjern CPR-abonnement"), this))
{
    setObjectName(QStringLiteral("frmTPRAbonnementer"));
    setWindowTitle(QStringLiteral("CPR Abonnementer"));
    dsAbonnementer->setObjectName(QStringLiteral("dsAbonnementer"));
    dsAbonnementer->setDeleteSQL(QStringLiteral("DELETE FROM TTPR_ABONNEMENT WHERE ID = :ID"));
    dsAbonnementer->setUpdateSQL(QStringLiteral(
        "UPDATE TTPR_ABONNEMENT SET FRA_DATO = :FRA_DATO, TIL_DATO = :TIL_DATO WHERE ID = :ID"));

    pcAbonnementer->setObjectName(QStringLiteral("pcAbonnementer"));
    auto *tsElever = new QWidget(pcAbonnementer);
    tsElever->setObjectName(QStringLiteral("tsElever"));
    auto *tsAndre = new QWidget(pcAbonnementer);
    tsAndre->setObjectName(QStringLiteral("tsAndre"));
    // Both pages need a layout from the start, because ShowTab adds the grid through
    // page->layout() without a check.
    new QVBoxLayout(tsElever);
    new QVBoxLayout(tsAndre);
    pcAbonnementer->addTab(tsElever, QStringLiteral("Elever med CPR"));
    pcAbonnementer->addTab(tsAndre, QStringLiteral("Andre Personer med CPR"));

    cxgAbonnementer->setObjectName(QStringLiteral("cxgAbonnementer"));
    cxgAbonnementer->setSourceModel(model.get());
    cxgAbonnementer->setColumns({{QStringLiteral("CPRNR"), QStringLiteral("CPRnr")},
                                 {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                                 {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                                 {QStringLiteral("FRA_DATO"), QStringLiteral("Start dato")},
                                 {QStringLiteral("TIL_DATO"), QStringLiteral("Slut dato")}});
    cxgAbonnementer->setKeyField(QStringLiteral("ID"));
    cxgAbonnementer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the grid's own actions form its right-click menu, so adding the action
    // below is enough.
    cxgAbonnementer->setContextMenuPolicy(Qt::ActionsContextMenu);
    actFjernAbonnement->setObjectName(QStringLiteral("actFjernAbonnement"));
    cxgAbonnementer->addAction(actFjernAbonnement);
    connect(actFjernAbonnement, &QAction::triggered, this,
            &TfrmTPRAbonnementer::actFjernAbonnementExecute);
    tsElever->layout()->addWidget(cxgAbonnementer);
    // Connected after the tabs are added, since adding the first tab already changes the current
    // index and would run the query during construction. The exception is caught here because it
    // must not travel out of a slot into Qt's event loop.
    connect(pcAbonnementer, &QTabWidget::currentChanged, this, [this](int index) {
        try {
            ShowTab(index);
        } catch (const std::exception &e) {
            Dialogs().error(QString::fromUtf8(e.what()));
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcAbonnementer);
    resize(640, 480);
}

// Defined here, where DataSet and DataSetModel are complete types; the header only declares them,
// and unique_ptr cannot delete an incomplete type. The model is declared after the data set it
// reads, so it is destroyed first.
TfrmTPRAbonnementer::~TfrmTPRAbonnementer() = default;

// The index must belong to an existing page, as the page pointer is used unchecked.
void TfrmTPRAbonnementer::ShowTab(int index)
{
    QWidget *page = pcAbonnementer->widget(index);
    // Adding the grid to another page's layout also gives it that page as parent, which takes it
    // off the old one.
    if (cxgAbonnementer->parentWidget() != page)
        page->layout()->addWidget(cxgAbonnementer);
    dsAbonnementer->close();
    // The select is wrapped as a derived table because a WHERE clause cannot name aliases such as
    // HOLD_ID of its own select list. The two filters are each other's opposite, so a row lands on
    // exactly one tab: HOLD_ID null with VENTELISTE_ID 12 goes to the first.
    dsAbonnementer->setSelectSQL(QStringLiteral("SELECT * FROM (") + SelectSQL() +
                                 QStringLiteral(") X WHERE ") +
                                 (index == 0 ? ElevFilter() : AndreFilter()));
    dsAbonnementer->setParam(QStringLiteral("SKOLEID"), skoleId);
    dsAbonnementer->open();
}

void TfrmTPRAbonnementer::Load()
{
    ShowTab(pcAbonnementer->currentIndex());
    // Comes after ShowTab, so that the grid has its rows when it is handed to the log.
    LogGridParagraf19(*cxgAbonnementer, QStringLiteral("CPRNR"), LogRepository,
                      ::CreateParagraf19Log(Bruger().GetAktuelSkoleKode().toInt(),
                                            QStringLiteral("Visning af cpr abonnement liste")));
}

void TfrmTPRAbonnementer::actFjernAbonnementExecute()
{
    if (dsAbonnementer->isEmpty())
        return;
    // A person in a base class keeps the subscription; a waiting-list entry does not block the
    // removal but is updated along with it.
    if (!dsAbonnementer->fieldByName(QStringLiteral("HOLD_ID")).isNull()) {
        Dialogs().error(QStringLiteral("Eleven er indmeldt i en klasse og CPR-abonnementet kan "
                                       "derfor ikke slettes."),
                        QStringLiteral("Der findes hold"));
        return;
    }
    try {
        // The waiting-list update and the deletion share this transaction and are committed
        // together at the end. The guard is local to the try block, so it is already gone when the
        // error message opens.
        db::TransactionGuard guard(write);
        // Read before deleteRecord, while the record is still the current one.
        const db::Value venteliste = dsAbonnementer->fieldByName(QStringLiteral("VENTELISTE_ID"));
        if (!venteliste.isNull()) {
            // Without its CPR_START_DATO the entry no longer matches the waiting-list subquery in
            // SelectSQL.
            db::Query q(
                database, write,
                QStringLiteral("UPDATE TVENTELISTE SET CPR_START_DATO = NULL WHERE ID = :ID"));
            q.setParam(QStringLiteral("ID"), venteliste.asInteger());
            q.execQuery();
        }
        dsAbonnementer->deleteRecord();
        guard.commit();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
    }
}

void ShowTPRAbonnementer(QWidget *Owner)
{
    TfrmTPRAbonnementer window(Owner, DM().pFIBDatabase, DM().pFIBTransactionRead,
                               DM().pFIBTransactionWrite, Bruger().GetAktuelSkoleId());
    // Loads before the window is shown; an exception here goes to the caller and no window opens.
    window.Load();
    shell::runModal(window);
}
