/*
 * Borrows the caller's grid for a modal dialog and turns the rows chosen there into ids. Execute
 * first checks the grid, its data set and the key field, then moves the grid into the dialog, and
 * reads the selection only after Ok or a double-click. LentGrid puts the grid back on every way
 * out, including an exception. The results stay in the object for the getters.
 */
#include "shell/lookup.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Goes by the type the variant stores, not by its content: the text "12" is not an integer key
// here.
bool isIntegerKey(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

// Gives the grid back to where it was when the lookup ends, also on an error.
class LentGrid
{
public:
    explicit LentGrid(grid::GridView *g)
        : g(g)
        , parent(g->parentWidget())
        , visible(!g->isHidden())
        , geometry(g->geometry())
    {
        // The position must be noted now, since moving the grid to another parent takes it out of
        // this layout. Just a box layout is restored; index stays -1 when the box does not hold
        // the grid directly.
        if (parent && parent->layout())
            if (auto *box = qobject_cast<QBoxLayout *>(parent->layout())) {
                layout = box;
                index = box->indexOf(g);
            }
    }
    ~LentGrid()
    {
        g->setParent(parent);
        g->setGeometry(geometry);
        if (layout && index >= 0)
            layout->insertWidget(index, g);
        // Comes last because setParent hides the widget.
        g->setVisible(visible);
    }

private:
    grid::GridView *g;
    QWidget *parent;
    bool visible;
    QRect geometry;
    QBoxLayout *layout = nullptr;
    int index = -1;
};

} // namespace

TvndLookup::TvndLookup(QObject *Owner)
    : QObject(Owner)
{}

int TvndLookup::GetSelectedIds(int Index) const
{
    if (Index < 0 || Index >= selectedIds.size())
        throw std::out_of_range("Index out of bounds");
    return selectedIds[Index];
}

bool TvndLookup::Execute(QWidget *Parent)
{
    QDialog frmLookup(Parent);
    frmLookup.setObjectName("frmLookup");
    frmLookup.setWindowTitle(Caption);
    frmLookup.resize(Width, Height);
    selectedId = 0;

    if (!GridView)
        throw std::runtime_error("GridView not assigned");
    auto *dsm = qobject_cast<db::DataSetModel *>(GridView->sourceModel());
    db::DataSet *ds = dsm ? dsm->dataSet() : nullptr;
    if (!ds)
        throw std::runtime_error("Dataset not assigned");
    if (!ds->active() && OpenDataset)
        ds->open();
    if (!ds->active())
        throw std::runtime_error(ds->objectName().toStdString() + " is not acitve");
    const int keyIndex = ds->fieldIndex(KeyField);
    if (keyIndex < 0)
        throw std::runtime_error("KeyField not found");

    // Declared after frmLookup and so destroyed before it: the grid is back with its own parent
    // before the dialog deletes its children. The checks above throw before the grid has been
    // moved.
    LentGrid lent(GridView);
    auto *btnOk = new QPushButton("&Ok", &frmLookup);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    auto *btnAnnuller = new QPushButton("&Annullér", &frmLookup);
    btnAnnuller->setObjectName("btnAnnuller");
    QObject::connect(btnOk, &QPushButton::clicked, &frmLookup, &QDialog::accept);
    QObject::connect(btnAnnuller, &QPushButton::clicked, &frmLookup, &QDialog::reject);
    const auto doubleClick =
        QObject::connect(GridView, &QAbstractItemView::doubleClicked, &frmLookup, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(&frmLookup);
    GridView->setParent(&frmLookup);
    layout->addWidget(GridView);
    // The change of parent hid the grid, so it must be shown again.
    GridView->show();
    layout->addLayout(buttons);
    Q_UNUSED(GridStartupType); // the grid has no groups to open or close

    const bool ok = shell::runModal(frmLookup) == QDialog::Accepted;
    QObject::disconnect(doubleClick);
    layout->removeWidget(GridView);
    if (!ok)
        return false;

    const QList<int> rows = GridView->selectedSourceRows();
    selectedCount = int(rows.size());
    selectedIds.clear();
    // The first row's key decides for the whole selection. With other key types the count is still
    // set but the id list stays empty, so GetSelectedIds raises for any index.
    if (!rows.isEmpty() && isIntegerKey(ds->value(rows.first(), keyIndex))) {
        for (const int row : rows) {
            // The id is read from the current record, so the data set is first moved to the
            // selected row.
            if (!ds->locate(KeyField, ds->value(row, keyIndex)))
                throw std::runtime_error("Selected record not found");
            selectedIds << ds->fieldByName(KeyField).asInteger();
        }
        // One row with key 12 gives 12; rows 12 and 15 give a count of 2 and leave the single id
        // at 0.
        if (selectedCount == 1)
            selectedId = selectedIds.first();
    }
    return true;
}
