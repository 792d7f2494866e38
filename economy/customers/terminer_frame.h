#pragma once

// " Opsætning af terminer": the terms of the current set of books on a tab of the economy
// settings window. Edits are kept until the window saves: PostEdits checks them and writes them
// in the window's transaction, which the window then commits.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QDate>
#include <QSet>

class QLabel;
class QPushButton;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrTerminIndstillinger : public TBaseFrameUvo
{
    Q_OBJECT

public:
    explicit TfrTerminIndstillinger(QWidget *Owner = nullptr);
    ~TfrTerminIndstillinger() override;

    // Binds the terms to the settings window's transaction, opens them and applies the limit.
    void Open(db::Transaction &Transaction);
    // Checks every row and writes the pending edits in the transaction; raises with the first
    // refusal and writes nothing then.
    void PostEdits();
    // The window committed: the written edits are no longer pending.
    void Committed();
    bool Modified() const { return modified; }
    void SetModified(bool Value);

    // A new term at the end of the grid; nothing while the limit holds.
    void NyTermin();
    // Deletes the focused term; refused for a term that is in use.
    void SletTermin();
    // Sets one value of a row as the grid does, refusing a date in use or a due date before the
    // term date; the row keeps its value when refused.
    void SetValue(int Row, const QString &Field, const QVariant &Value);
    bool KanTilfoeje() const { return kanTilfoeje; }

    db::DataSet &Terminer() const { return *dsTerminer; }

    QLabel *lblHeader;
    grid::GridView *cxgTerminer;
    QPushButton *btnNyTermin;
    QPushButton *btnSletTermin;

Q_SIGNALS:
    void ModifiedChanged(bool Modified);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void updateLimit();
    void updateButtons();
    void checkDato(int Row, const QDate &Dato);

    db::Transaction *transaction = nullptr;
    std::unique_ptr<db::DataSet> dsTerminer;
    std::unique_ptr<db::DataSetModel> model;
    QSet<int> geslettede; // deleted here, not yet saved
    bool kanTilfoeje = false;
    bool modified = false;
};
