#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QVariant>

class QAction;
class QObject;
class QWidget;

namespace db {
class Database;
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// What windows of every subsystem share: values, data sets, edit states, own write
// transactions, actions and the grid menus' toggles.

// A whole number, or nothing for null and text that is none.
std::optional<int> IntOf(const QVariant &Value);

// A data set on the school database that reads in the read transaction and writes in the write
// transaction.
std::unique_ptr<db::DataSet> NewSchoolDataSet(const QString &Name);

// The data set is in edit or insert state.
bool IsEditing(const db::DataSet &DataSet);

// Sets the flag for the scope and restores it after.
struct FlagScope
{
    bool &flag;
    bool before;
    explicit FlagScope(bool &f)
        : flag(f)
        , before(f)
    {
        flag = true;
    }
    ~FlagScope() { flag = before; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
};

// "Automatisk bredde" and "Vis grupperingspanel" of a grid: checkable actions named as given that
// switch the grid's column auto width and group box.
struct TGridToggles
{
    QAction *AutoBredde;
    QAction *Gruppering;
};
TGridToggles MakeGridToggles(QObject *Owner, grid::GridView *Grid, const QString &AutoBreddeName,
                             const QString &GrupperingName);

// A write transaction of a window's or frame's own, so that its commits and rollbacks never touch
// what the window that opened it has pending; what it has not committed is rolled back when it
// ends.
struct TRollbackUncommitted
{
    void operator()(db::Transaction *Transaction) const;
};
using TOwnTransaction = std::unique_ptr<db::Transaction, TRollbackUncommitted>;
TOwnTransaction NewOwnTransaction(db::Database &Database);

// Runs the change; when it raises, what it wrote in the transaction is rolled back first.
void RollbackOnError(db::Transaction &Transaction, const std::function<void()> &Change);
// Commits the transaction when a change has started it.
void CommitIfActive(db::Transaction &Transaction);

// A named action whose handler's errors reach the user in an error box; no handler leaves the
// action to do nothing.
QAction *NewAction(QObject *Owner, const char *Name, const QString &Text,
                   std::function<void()> Handler);

// Puts a dialog in the middle of its owner.
void CentreOnOwner(QWidget *Dialog);
