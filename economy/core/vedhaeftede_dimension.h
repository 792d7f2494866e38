#pragma once

// The window that shows the dimension values attached to one record. The windows that offer
// Ctrl+D call HandleShortcut; the invoice editor's unit installs the window that shows them, and
// until then the key shows nothing.

#include <functional>
#include <qnamespace.h>
#include <QString>

class QWidget;
namespace db {
class Transaction;
}

class TfrmVisVedhaeftedeDimension
{
public:
    // Shows "Vedhæftede dimensioner for " + Caption for the record TableName / TableId.
    using TVisning = std::function<void(QWidget *Owner, const QString &TableName, int TableId,
                                        db::Transaction &Transaction, const QString &Caption)>;
    static void SetVisning(TVisning Visning);

    // On Ctrl+D shows the record's dimensions (true: the key was taken); other keys do nothing.
    static bool HandleShortcut(int Key, Qt::KeyboardModifiers Shift, QWidget *Owner,
                               const QString &TableName, int TableId, db::Transaction &Transaction,
                               const QString &Caption);
};
