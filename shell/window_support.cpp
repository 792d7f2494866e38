/*
 * Gives windows shared helpers for values, data sets, transactions, actions and placing. The
 * transaction helpers work together: NewOwnTransaction hands out a transaction whose deleter rolls
 * back what is left uncommitted, RollbackOnError undoes a failed change, and CommitIfActive ends a
 * successful one.
 */
#include "shell/window_support.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QWidget>

std::optional<int> IntOf(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return std::nullopt;
    // The flag tells a real 0 from a failed conversion: "12" gives 12, while "abc" gives nothing
    // instead of 0.
    bool ok = false;
    const int i = Value.toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

std::unique_ptr<db::DataSet> NewSchoolDataSet(const QString &Name)
{
    auto ds = std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                            &DM().pFIBTransactionWrite);
    ds->setObjectName(Name);
    return ds;
}

bool IsEditing(const db::DataSet &DataSet)
{
    return DataSet.state() == db::DataSet::State::Edit ||
           DataSet.state() == db::DataSet::State::Insert;
}

TGridToggles MakeGridToggles(QObject *Owner, grid::GridView *Grid, const QString &AutoBreddeName,
                             const QString &GrupperingName)
{
    auto *autoBredde = new QAction(QStringLiteral("Automatisk bredde"), Owner);
    autoBredde->setObjectName(AutoBreddeName);
    autoBredde->setCheckable(true);
    // Set before the connection is made, so copying the grid's state does not call back into the
    // grid. The link runs one way, from action to grid.
    autoBredde->setChecked(Grid->autoColumnWidth());
    QObject::connect(autoBredde, &QAction::toggled, Grid, &grid::GridView::setAutoColumnWidth);
    auto *gruppering = new QAction(QStringLiteral("Vis grupperingspanel"), Owner);
    gruppering->setObjectName(GrupperingName);
    gruppering->setCheckable(true);
    gruppering->setChecked(Grid->groupByBoxVisible());
    QObject::connect(gruppering, &QAction::toggled, Grid, &grid::GridView::setGroupByBoxVisible);
    return {autoBredde, gruppering};
}

void TRollbackUncommitted::operator()(db::Transaction *Transaction) const
{
    // This runs inside unique_ptr's noexcept destructor, where an escaping exception would end the
    // program.
    if (Transaction && Transaction->active()) {
        try {
            Transaction->rollback();
        } catch (...) {
            // The connection is gone: nothing is left to roll back.
        }
    }
    delete Transaction;
}

TOwnTransaction NewOwnTransaction(db::Database &Database)
{
    return TOwnTransaction(new db::Transaction(&Database));
}

void RollbackOnError(db::Transaction &Transaction, const std::function<void()> &Change)
{
    try {
        Change();
    } catch (...) {
        // The change may have failed before it started the transaction. The rollback covers the
        // whole transaction, including writes pending from before Change.
        if (Transaction.active())
            Transaction.rollback();
        throw;
    }
}

void CommitIfActive(db::Transaction &Transaction)
{
    if (Transaction.active())
        Transaction.commit();
}

QAction *NewAction(QObject *Owner, const char *Name, const QString &Text,
                   std::function<void()> Handler)
{
    auto *action = new QAction(Text, Owner);
    action->setObjectName(QLatin1String(Name));
    // The connection ends with Owner, so whatever the handler captures must live as long as Owner
    // does.
    if (Handler)
        QObject::connect(action, &QAction::triggered, Owner,
                         [Handler] { shell::showErrorsOf(Handler); });
    return action;
}

void CentreOnOwner(QWidget *Dialog)
{
    // Uses the dialog's size at the time of the call, so the size must be settled first. An
    // 800x600 owner at (100,100) has its centre at (499,399), and a 300x200 dialog then goes to
    // (350,300). Without an owner nothing moves.
    if (QWidget *owner = Dialog->parentWidget())
        Dialog->move(owner->geometry().center() - Dialog->rect().center());
}
