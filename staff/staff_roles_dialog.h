#pragma once

#include "shell/forms/base_form.h"
#include "staff/staff_rules.h"

#include <memory>
#include <QHash>

class QGroupBox;
class QLabel;
class QPushButton;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable

// "Personale roller": the staff roles of one staff member, ticked for the roles held. A tick
// writes at once in the caller's transaction, which the dialog never commits: the staff window's
// "&Gem" commits the roles with the rest of the edit and "&Fortryd" undoes them.
class TLaererPersonaleGruppe : public TBaseForm
{
    Q_OBJECT

public:
    TLaererPersonaleGruppe(QWidget *Owner, int LaererId, db::Transaction &Transaction);
    ~TLaererPersonaleGruppe() override;

    void RolesText(QString &Text) const;
    QList<TPersonaleRolle> Roller() const;

    // After "Valgt" of the row was ticked or unticked.
    void dxPersonaleGrupperVALGTChange(int Row);

    grid::GridView *cxgPersonaleGrupper;
    QGroupBox *gbSTIL;
    QLabel *lblSTIL;
    QPushButton *btnOk;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void FormCreate();

    int laererId;
    db::Transaction &transaction;
    std::unique_ptr<memtable::MemTable> dxPersonaleGrupper;
    std::unique_ptr<memtable::MemTableModel> model;
    QHash<int, int> shownValgt; // by role id: the tick the table held last
    bool loading = false;
};
