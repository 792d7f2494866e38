#pragma once

// The pupil sets the pupil window hands to printouts, messages and exports.

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}
namespace grid {
class GridView;
}

// One entry of the grade list: the pupil's id and whether the row is selected.
struct TGradeListEntry
{
    QString Id;
    bool Selected = false;
    bool operator==(const TGradeListEntry &) const = default;
};

// The ids of the selected rows in the order the grid shows them.
QStringList SelectedIdsInGridOrder(const grid::GridView &View);
// The grid's rows in the order shown, each with its selection state; with SelectedOnly only the
// selected rows.
QList<TGradeListEntry> GradeList(const grid::GridView &View, bool SelectedOnly);
QStringList GradeListIds(const QList<TGradeListEntry> &List);
// Every row's ID field from the first to the last; the current row stays where it was. Empty for
// a closed data set.
QStringList DataSetIds(const db::DataSet &Data);
// The same joined with ",".
QString DataSetIdsCommaText(const db::DataSet &Data);
// The text of a measures printout's kind: 1 Danish as a second language, 2 reception class,
// 3 special education, anything else every kind.
QString TiltagKindText(int Kind);
