#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QWidget;
namespace grid {
class GridView;
}

enum TGridStartupType { gstCollapsed = 0, gstExpanded = 1 };

// Shows a grid of the caller's in a window of its own for the user to choose rows from.
class TvndLookup : public QObject
{
    Q_OBJECT

public:
    explicit TvndLookup(QObject *Owner = nullptr);

    // The grid shown (over a db::DataSetModel); lent to the lookup window during Execute.
    grid::GridView *GridView = nullptr;
    QString Caption;
    int Width = 580;
    int Height = 440;
    QString KeyField;
    bool OpenDataset = true; // opens the grid's data set when it is closed
    TGridStartupType GridStartupType = gstCollapsed;

    // True when the user confirmed. Raises std::runtime_error for a lookup that is not set up:
    // "GridView not assigned", "Dataset not assigned", "<data set> is not acitve", "KeyField not
    // found", and "Selected record not found".
    bool Execute(QWidget *Parent = nullptr);

    int GetSelectedCount() const { return selectedCount; }
    // The id of the one selected row; 0 unless exactly one row was selected.
    int GetSelectedId() const { return selectedId; }
    // Raises std::out_of_range "Index out of bounds" outside 0 .. count - 1.
    int GetSelectedIds(int Index) const;

private:
    int selectedCount = 0;
    int selectedId = 0;
    QList<int> selectedIds;
};
