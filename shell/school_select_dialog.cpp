/*
 * A modal dialog for picking several schools from a grid. The constructor chains the data set, its
 * model and the grid and sets the query's parameters, but no school is read until Execute opens
 * the data set. Selection changes drive the OK button through UpdateOk, and after an accepted
 * Execute the caller fetches codes or school-year ids from the rows still selected.
 */
#include "shell/school_select_dialog.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/value.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

QString TfrmVaelgSkoler::SelectSQL()
{
    // FIRST 1 keeps the inner select to a single value; it is NULL for a school without a row for
    // the year. The LEFT JOIN keeps a school whose type has no TSKOLETYPE row, with an empty type
    // text.
    return "SELECT S.SKOLEKODE, S.SKOLENAVN, ST.BETEGNELSE AS SKOLETYPE_TEKST, "
           "(SELECT FIRST 1 SA.ID FROM TSKOLEAR SA WHERE SA.SKOLEID = S.ID AND SA.SKOLEAR = "
           ":SKOLEAR) AS SKOLEARID "
           "FROM TSKOLE S LEFT JOIN TSKOLETYPE ST ON ST.ID = S.SKOLETYPEID "
           "WHERE S.DELETED = 0 AND S.ADMIN_KOMMUNE = :KOMMUNEID "
           "AND S.SKOLETYPEID IN (SELECT ES.ID FROM TEGNESKOLER ES)";
}

TfrmVaelgSkoler::TfrmVaelgSkoler(QWidget *Owner, db::Database &Database,
                                 db::Transaction &Transaction, int KommuneId, int Skoleaar)
    : QDialog(Owner)
    , dsSkoler(std::make_unique<db::DataSet>(&Database, &Transaction))
    , model(std::make_unique<db::DataSetModel>(dsSkoler.get()))
    , cxgSkoler(new grid::GridView(this))
    , btnOk(new QPushButton("OK", this))
    , btnAnnuller(new QPushButton("Annuller", this))
{
    setObjectName("frmVaelgSkoler");
    setWindowTitle("Vælg skoler");
    dsSkoler->setObjectName("dsSkoler");
    dsSkoler->setSelectSQL(SelectSQL());
    dsSkoler->setParam("KOMMUNEID", KommuneId);
    dsSkoler->setParam("SKOLEAR", Skoleaar);

    cxgSkoler->setObjectName("cxgSkoler");
    cxgSkoler->setSourceModel(model.get());
    // SKOLEARID gets no column here; GetSelectedSkoleaarIds reads it by field name.
    cxgSkoler->setColumns({{"SKOLEKODE", "Skolekode"},
                           {"SKOLENAVN", "Skolenavn", "", true, 220},
                           {"SKOLETYPE_TEKST", "Skoletype", "", true, 140}});
    cxgSkoler->setKeyField("SKOLEKODE");
    cxgSkoler->setMultiSelect(true);
    cxgSkoler->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *pmSkoler = new QMenu(this);
    pmSkoler->setObjectName("pmSkoler");
    QAction *all = pmSkoler->addAction("Vælg alle", cxgSkoler, &grid::GridView::selectAllRows);
    all->setObjectName("actVaelgAlle");
    QAction *none =
        pmSkoler->addAction("Vælg ingen", cxgSkoler, &grid::GridView::clearSelectedRows);
    none->setObjectName("actVaelgIngen");
    connect(cxgSkoler, &QWidget::customContextMenuRequested, this, [this, pmSkoler](QPoint at) {
        // The position of a scroll area's context menu is relative to its viewport, so it is
        // mapped from there.
        pmSkoler->popup(cxgSkoler->viewport()->mapToGlobal(at));
    });
    // OK follows the selection however it changes (a click, the keys or the menu).
    connect(cxgSkoler->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmVaelgSkoler::UpdateOk);

    btnOk->setObjectName("btnOk");
    btnOk->setEnabled(false);
    btnOk->setDefault(true);
    btnAnnuller->setObjectName("btnAnnuller");
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgSkoler);
    layout->addLayout(buttons);
    resize(520, 400);
}

TfrmVaelgSkoler::~TfrmVaelgSkoler()
{
    // The dialog would delete its child widgets only after the members model and dsSkoler are
    // gone, leaving the grid on a destroyed model for a while.
    delete cxgSkoler; // before the model it shows
    cxgSkoler = nullptr;
}

bool TfrmVaelgSkoler::Execute()
{
    // Closing first makes a repeated Execute read the schools afresh.
    dsSkoler->close();
    dsSkoler->open();
    // Set directly, so the button is right even if the reload sends no selectionChanged.
    UpdateOk();
    return shell::runModal(*this) == QDialog::Accepted;
}

void TfrmVaelgSkoler::UpdateOk()
{
    btnOk->setEnabled(!cxgSkoler->selectedSourceRows().isEmpty());
}

void TfrmVaelgSkoler::GetSelectedSkolekoder(QStringList &List) const
{
    // Codes are appended; what the caller's list already holds stays.
    for (const int row : cxgSkoler->selectedSourceRows())
        List << cxgSkoler->value(row, "SKOLEKODE").toString();
}

void TfrmVaelgSkoler::GetSelectedSkoleaarIds(QStringList &List) const
{
    for (const int row : cxgSkoler->selectedSourceRows()) {
        const QVariant id = cxgSkoler->value(row, "SKOLEARID");
        // Schools without a row for the year are skipped, so this list can be shorter than that of
        // the codes: three selected schools, one of them without a row, give three codes but two
        // ids. The two lists must not be paired by position.
        if (!db::isNullVariant(id))
            List << id.toString();
    }
}
