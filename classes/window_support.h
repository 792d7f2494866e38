#pragma once

#include <memory>
#include <optional>
#include <QHash>
#include <QString>
#include <QVariant>

class QAction;
class QObject;

namespace db {
class DataSet;
}
namespace grid {
class GridView;
}

// What the classes and teams windows share: values, data sets, the teacher names and the grid
// menus' toggles.

// A whole number, or nothing for null and text that is none.
std::optional<int> IntOf(const QVariant &Value);

// A data set on the school database that reads in the read transaction and writes in the write
// transaction.
std::unique_ptr<db::DataSet> NewSchoolDataSet(const QString &Name);

// The program runs with Greenland's school system.
bool IsGreenland();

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

// Reopens the central teacher lookup for the school and gives its names (LAERER) by id.
QHash<int, QString> LoadTeacherNames(int SkoleId);
// The names the central teacher lookup holds now, by id.
QHash<int, QString> TeacherNames();

// "Automatisk bredde" and "Vis grupperingspanel" of a grid: checkable actions named as given that
// switch the grid's column auto width and group box.
struct TGridToggles
{
    QAction *AutoBredde;
    QAction *Gruppering;
};
TGridToggles MakeGridToggles(QObject *Owner, grid::GridView *Grid, const QString &AutoBreddeName,
                             const QString &GrupperingName);
