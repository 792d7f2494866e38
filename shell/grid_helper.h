#pragma once

#include <QString>
#include <QStringList>

namespace grid {
class GridView;
}

// Values of a grid's selected rows, in the order the rows were selected, as the windows pass
// them on (a list of id texts, or its comma text).
class TGridHelper
{
public:
    TGridHelper() = delete;

    // The non-null values of the field in the selected rows, as text.
    static QStringList GetSelectedValues(const grid::GridView &View, const QString &Column);
    static void AddSelectedValues(const grid::GridView &View, const QString &Column,
                                  QStringList &List);
    // Appends each selected row's key, with "," before each whenever Text is not empty.
    static void GetSelectedIdsCommaText(const grid::GridView &View, QString &Text);
    // Adds each selected row's key as a whole number; raises std::runtime_error for a key that
    // is none.
    static void AddSelectedIds(const grid::GridView &View, QStringList &List);
    // Adds each selected row's key as it is (for keys that are not numbers).
    static void AddSelectedIdTexts(const grid::GridView &View, QStringList &List);
};
