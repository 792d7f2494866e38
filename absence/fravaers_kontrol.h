#pragma once

// "Oversigt over fraværsregistreringer": a line per class with, for every month of the school
// year, whether absence was registered and whether the month is approved; ticking "god" approves
// the month at once.

#include "shell/forms/base_form.h"

#include <memory>

class QListWidget;
class QSplitter;
class QWidget;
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

class TfrmFravarsKontrol : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmFravarsKontrol(QWidget *Owner);
    ~TfrmFravarsKontrol() override;

    // The departments of a main school, or the current school alone.
    void Open();
    // Fills the grid for the school or department.
    void LoadOverview(int SkoleId);
    int ShownSkoleId() const { return shownSkoleId; }
    memtable::MemTable &Data() { return *data; }

    // Writes the approvals of the edited row that differ from its posted values and posts it;
    // on an error the row stays in editing and the error reaches the user. True when posted.
    bool PostRow();
    void done(int result) override;

private:
    void PrintOverview();

    std::unique_ptr<memtable::MemTable> data;
    memtable::MemTableModel *model = nullptr;
    grid::GridView *grid = nullptr;
    QListWidget *afdelinger = nullptr;
    QWidget *afdelingPanel = nullptr;
    std::unique_ptr<db::Transaction> trUpdate;
    int shownSkoleId = 0;
    bool loading = false;
};

void ShowFravaersKontrol(QWidget *Owner);
