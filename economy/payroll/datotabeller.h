#pragma once

// "Dato tabel": the dates of one named date table, each optionally with a from- and a to-date,
// edited in the window's own transaction. Entries are deleted for good.

#include "economy/core/uvo_base_form.h"

#include <memory>

class QLabel;
class QPushButton;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrmDatoTabel : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmDatoTabel(QWidget *Owner, int DatoTabelId, const QString &Name);
    ~TfrmDatoTabel() override;

    void Load();
    // A new entry, posted at once so that the user fills in a stored row.
    void NewEntry();
    void DeleteEntry();
    void btnOkClick();
    void btnAnnullerClick();
    bool Changed() const { return changed; }
    db::DataSet &Entries() const { return *dsDatoTabel; }

    QLabel *lblNavn;
    grid::GridView *cxgDatoTabel;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int datoTabelId;
    bool changed = false;
    bool closing = false;
    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsDatoTabel;
};

// Opens the window once, not modal.
void ShowDatoTabel(QWidget *Owner, int DatoTabelId, const QString &Name);
