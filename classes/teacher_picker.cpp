/*
 * Lets the user pick one or more active teachers of a school in a modal grid and hands their ids
 * back as text. ShowTilknytLaerer builds the window; the constructor only prepares the statement,
 * the grid and the actions, and the rows are read when setVisible first shows the window and calls
 * FormShow. The Ok button, a double click and Enter all end in accept, Annuller and Esc in reject,
 * and both pass through done. The selection is read from the window after the modal run, while it
 * still exists.
 */
#include "classes/teacher_picker.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid_helper.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

QString TilknytLaererSql(const QString &ExcludedIds)
{
    QStringList ids;
    // For "7, 12, ,," the split drops the empty parts, the blank part is skipped below, and the
    // ids 7 and 12 remain.
    for (const QString &entry : ExcludedIds.split(u',', Qt::SkipEmptyParts)) {
        if (entry.trimmed().isEmpty())
            continue;
        bool ok = false;
        // The entry is parsed and printed again, so only a number can reach the statement: " 007"
        // becomes "7". Text and numbers too large for 64 bits leave ok false and raise the error.
        const qlonglong id = entry.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(entry).toStdString());
        ids << QString::number(id);
    }
    QString sql = QStringLiteral(
        "SELECT ID, FORNAVN, EFTERNAVN, INITIALER FROM TLARER WHERE SKOLEID = :SKOLEID AND AKTIV = "
        "1 AND ((SLETTET = 0) or (SLETTET IS NULL))");
    // Without ids the condition is left out, because an empty IN () is not valid SQL.
    if (!ids.isEmpty())
        sql += QStringLiteral("\n AND NOT ID IN (") + ids.join(u',') + QStringLiteral(")");
    sql += QStringLiteral("\nORDER BY FORNAVN, EFTERNAVN");
    return sql;
}

TfrmTilknytLaerer::TfrmTilknytLaerer(QWidget *Owner, int SkoleId, const QString &ExcludedIds)
    : TBaseForm(Owner)
    , dsLarer(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmTilknytLaerer"));
    setWindowTitle(QStringLiteral("Vælg lærer"));
    setMinimumSize(350, 350);
    dsLarer->setObjectName(QStringLiteral("dsLarer"));
    // An entry that is not a number throws here, so the constructor fails and no window is shown;
    // the exception passes on through ShowTilknytLaerer.
    dsLarer->setSelectSQL(TilknytLaererSql(ExcludedIds));
    dsLarer->setParam(QStringLiteral("SKOLEID"), SkoleId);
    // The model is given a bare pointer to the dataset. dsLarer is declared before model in the
    // class, so it is destroyed after it; keep that order.
    model = std::make_unique<db::DataSetModel>(dsLarer.get());

    auto *layout = new QVBoxLayout(this);
    cxgLarerdbtv = new grid::GridView(this);
    cxgLarerdbtv->setObjectName(QStringLiteral("cxgLarerdbtv"));
    cxgLarerdbtv->setSourceModel(model.get());
    cxgLarerdbtv->setKeyField(QStringLiteral("ID"));
    cxgLarerdbtv->setColumns({{QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                              {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                              {QStringLiteral("INITIALER"), QStringLiteral("Initialer")}});
    cxgLarerdbtv->setMultiSelect(true);
    cxgLarerdbtv->setIncrementalSearch(true);
    cxgLarerdbtv->setAutoColumnWidth(true);
    cxgLarerdbtv->setGroupByBoxVisible(false);
    layout->addWidget(cxgLarerdbtv, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // The signal carries an index that the slot does not take; Qt drops the surplus argument.
    connect(cxgLarerdbtv, &QAbstractItemView::doubleClicked, this,
            &TfrmTilknytLaerer::cxgLarerdbtvDblClick);

    // Creates one menu action, stores it in the member passed by reference and runs its handler
    // under the error display, so an exception does not escape into Qt's event loop.
    auto action = [this](QAction *&a, const char *name, const QString &text, bool checkable,
                         void (TfrmTilknytLaerer::*handler)()) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
    };
    action(actAutoWidth, "actAutoWidth", QStringLiteral("Automatisk bredde"), true,
           &TfrmTilknytLaerer::actAutoWidthExecute);
    action(actGroupPanel, "actGroupPanel", QStringLiteral("Vis grupperingspanel"), true,
           &TfrmTilknytLaerer::actGroupPanelExecute);
    action(Eksportervalgteposter1, "Eksportervalgteposter1",
           QStringLiteral("Eksporter valgte poster"), false,
           &TfrmTilknytLaerer::Eksportervalgteposter1Click);
    action(Ekporteralleposter1, "Ekporteralleposter1", QStringLiteral("Ekporter alle poster"),
           false, &TfrmTilknytLaerer::Ekporteralleposter1Click);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    auto *eksport = new QMenu(QStringLiteral("Eksport"), this);
    eksport->setObjectName(QStringLiteral("Eksport1"));
    eksport->addAction(Eksportervalgteposter1);
    eksport->addAction(Ekporteralleposter1);
    // With this policy the view builds its context menu from its own list of actions, in the order
    // they are added below.
    cxgLarerdbtv->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgLarerdbtv->addActions({actAutoWidth, actGroupPanel, separator, eksport->menuAction()});
    ActionList1Update();
    resize(420, 480);
}

// Defined here and not in the header, where the dataset, model and hint classes are only declared:
// unique_ptr needs the complete types to delete them.
TfrmTilknytLaerer::~TfrmTilknytLaerer() = default;

QStringList TfrmTilknytLaerer::SelectedIds() const
{
    QStringList ids;
    TGridHelper::AddSelectedIds(*cxgLarerdbtv, ids);
    return ids;
}

void TfrmTilknytLaerer::setVisible(bool visible)
{
    // Worked out before the base call, after which isVisible() would already be true. A repeated
    // setVisible(true) on a shown window therefore does not run FormShow again.
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        FormShow();
}

void TfrmTilknytLaerer::FormShow()
{
    // Rows already read are kept when the window is shown a second time.
    if (!dsLarer->active())
        dsLarer->open();
    hints = std::make_unique<TControlHints>(this);
    ActionList1Update();
}

void TfrmTilknytLaerer::FormClose()
{
    hints.reset();
}

// Accept, reject and the close box all arrive here, so the hints are released whichever way the
// window ends.
void TfrmTilknytLaerer::done(int result)
{
    FormClose();
    TBaseForm::done(result);
}

void TfrmTilknytLaerer::ActionList1Update()
{
    // The check marks are read back from the grid. setChecked does not emit triggered, so this
    // cannot start the handlers again.
    actAutoWidth->setChecked(cxgLarerdbtv->autoColumnWidth());
    actGroupPanel->setChecked(cxgLarerdbtv->groupByBoxVisible());
}

void TfrmTilknytLaerer::actAutoWidthExecute()
{
    // The grid's own state is flipped, not the action's check mark, which Qt has already toggled
    // by now; the update then brings the two in line.
    cxgLarerdbtv->setAutoColumnWidth(!cxgLarerdbtv->autoColumnWidth());
    ActionList1Update();
}

void TfrmTilknytLaerer::actGroupPanelExecute()
{
    cxgLarerdbtv->setGroupByBoxVisible(!cxgLarerdbtv->groupByBoxVisible());
    ActionList1Update();
}

void TfrmTilknytLaerer::Eksportervalgteposter1Click()
{
    ExportGrid(true, *cxgLarerdbtv);
}

void TfrmTilknytLaerer::Ekporteralleposter1Click()
{
    ExportGrid(false, *cxgLarerdbtv);
}

void TfrmTilknytLaerer::cxgLarerdbtvDblClick()
{
    accept();
}

void TfrmTilknytLaerer::keyPressEvent(QKeyEvent *Event)
{
    // Must come before the key tests, since Enter and Esc return early.
    if (hints)
        hints->KeyDown(Event->key(), Event->modifiers());
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        btnOk->click();
        return;
    }
    if (Event->key() == Qt::Key_Escape) {
        btnAnnuller->click();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

void TfrmTilknytLaerer::keyReleaseEvent(QKeyEvent *Event)
{
    if (hints)
        hints->KeyUp(Event->key(), Event->modifiers());
    TBaseForm::keyReleaseEvent(Event);
}

std::optional<QStringList> ShowTilknytLaerer(QWidget *Owner, int SkoleId,
                                             const QString &ExcludedIds)
{
    // The window lives on this stack frame, so its selection can still be read after the modal run
    // has ended.
    TfrmTilknytLaerer window(Owner, SkoleId, ExcludedIds);
    if (shell::runModal(window) != QDialog::Accepted)
        return std::nullopt;
    QStringList ids = window.SelectedIds();
    // Ok without a selected row counts as a cancel, so callers have one case to test and a
    // returned list has at least one id.
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}
