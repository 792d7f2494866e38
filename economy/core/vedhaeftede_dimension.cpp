/*
 * Runs a stored procedure for one record, named by table and id, and lists the rows it returns in
 * a window that cannot be edited. HandleShortcut filters the key press and passes the rest to
 * ShowDimensions, which builds the window, binds the parameters, opens the dataset and shows it.
 * Rows reach the grid from dsDimensioner through model, so both must exist while the grid is
 * attached to them.
 */
#include "economy/core/vedhaeftede_dimension.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVisVedhaeftedeDimension::TfrmVisVedhaeftedeDimension(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmVisVedhaeftedeDimension"));
    setWindowFlag(Qt::Window);
    // Closing the window deletes it, so a pointer returned by ShowDimensions must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    dsDimensioner = std::make_unique<db::DataSet>(&system.Database());
    dsDimensioner->setObjectName(QStringLiteral("dsDimensioner"));
    dsDimensioner->setSelectSQL(
        QStringLiteral("SELECT * FROM SP_UVODI_VIS_VEDH_DIMENSIONER(:REGNSKABS_ID, :TABELNAVN, "
                       ":TABEL_ID)"));
    model = std::make_unique<db::DataSetModel>(dsDimensioner.get());
    cxgDimensioner = new grid::GridView(this);
    cxgDimensioner->setObjectName(QStringLiteral("cxgDimensioner"));
    cxgDimensioner->setSourceModel(model.get());
    cxgDimensioner->setColumns(
        {grid::Column(QStringLiteral("DIMENSIONSNAVN"), QStringLiteral("Dimension")),
         grid::Column(QStringLiteral("VAERDI"), QStringLiteral("Værdi")),
         grid::Column(QStringLiteral("DIMENSIONS_SYSTEM_ID"), QStringLiteral("SystemID"))});
    cxgDimensioner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnLuk, &QPushButton::clicked, this, &QWidget::close);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch(1);
    knapper->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgDimensioner, 1);
    layout->addLayout(knapper);
    resize(460, 300);
}

TfrmVisVedhaeftedeDimension::~TfrmVisVedhaeftedeDimension()
{
    // The members dsDimensioner and model are destroyed before the QWidget base deletes its child
    // widgets. Detaching here keeps the grid from holding a model that is already gone.
    cxgDimensioner->setSourceModel(nullptr);
}

TfrmVisVedhaeftedeDimension *
TfrmVisVedhaeftedeDimension::ShowDimensions(QWidget *Owner, const QString &TableName, int TableId,
                                            db::Transaction &Transaction, const QString &Caption)
{
    auto *w = new TfrmVisVedhaeftedeDimension(Owner);
    // Until show() nobody else can close the window, so a failure while binding or opening has to
    // delete it here before the error goes on to the caller.
    try {
        // With an empty Caption, a table X and id 42 give a title ending in "X/42".
        w->setWindowTitle(QStringLiteral("Vedhæftede dimensioner for %1")
                              .arg(Caption.isEmpty()
                                       ? QStringLiteral("%1/%2").arg(TableName).arg(TableId)
                                       : Caption));
        Transaction.startIfNeeded();
        w->dsDimensioner->setTransaction(&Transaction);
        w->dsDimensioner->setParam(QStringLiteral("REGNSKABS_ID"),
                                   RequireOkonomiSystem().Config().RegnskabsId);
        w->dsDimensioner->setParam(QStringLiteral("TABELNAVN"), TableName);
        w->dsDimensioner->setParam(QStringLiteral("TABEL_ID"), TableId);
        w->dsDimensioner->open();
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
    return w;
}

bool TfrmVisVedhaeftedeDimension::HandleShortcut(int Key, Qt::KeyboardModifiers Shift,
                                                 QWidget *Owner, const QString &TableName,
                                                 int TableId, db::Transaction &Transaction,
                                                 const QString &Caption)
{
    // Only the Control bit is tested, so Ctrl+Shift+D is taken as well. A false result leaves the
    // key to the caller.
    if (Key != Qt::Key_D || !(Shift & Qt::ControlModifier))
        return false;
    ShowDimensions(Owner, TableName, TableId, Transaction, Caption);
    return true;
}
