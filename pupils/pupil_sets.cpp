/*
 * Turns the rows of a grid view or a data set into lists of ids. The grid path runs through
 * GradeList, which walks the rows in view order and marks the selected ones; the data set path
 * reads the rows by number. A small text look-up stands beside them.
 */
#include "pupils/pupil_sets.h"

#include "core/db/dataset.h"
#include "shell/grid/grid_view.h"

#include <QSet>

QStringList SelectedIdsInGridOrder(const grid::GridView &View)
{
    QStringList ids;
    for (const TGradeListEntry &entry : GradeList(View, true))
        ids << entry.Id;
    return ids;
}

QList<TGradeListEntry> GradeList(const grid::GridView &View, bool SelectedOnly)
{
    const QList<int> selectedRows = View.selectedSourceRows();
    // A set, because the walk below asks once per row whether it is selected.
    const QSet<int> selected(selectedRows.begin(), selectedRows.end());
    QList<TGradeListEntry> list;
    for (const int row : View.sourceRowsInViewOrder()) {
        const bool isSelected = selected.contains(row);
        if (SelectedOnly && !isSelected)
            continue;
        list.append({View.value(row, View.keyField()).toString(), isSelected});
    }
    return list;
}

QStringList GradeListIds(const QList<TGradeListEntry> &List)
{
    QStringList ids;
    for (const TGradeListEntry &entry : List)
        ids << entry.Id;
    return ids;
}

QStringList DataSetIds(const db::DataSet &Data)
{
    QStringList ids;
    // A closed data set, or one without an ID field, gives -1; the loop then does not run and the
    // result is empty.
    const int id = Data.active() ? Data.fieldIndex(QStringLiteral("ID")) : -1;
    // Read by row, so the data set's current row never moves.
    for (int row = 0; id >= 0 && row < Data.recordCount(); ++row)
        ids << Data.value(row, id).toString();
    return ids;
}

QString DataSetIdsCommaText(const db::DataSet &Data)
{
    return DataSetIds(Data).join(u',');
}

QString TiltagKindText(int Kind)
{
    switch (Kind) {
    case 1:
        return QStringLiteral("Dansk som 2. sprog");
    case 2:
        return QStringLiteral("Modtageklasse");
    case 3:
        return QStringLiteral("Specialundervisning");
    default:
        return QStringLiteral("Alle");
    }
}
