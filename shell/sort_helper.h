#pragma once

#include <QString>
#include <QVariant>

// Row comparison for the grids: CPR numbers by birth date, texts in natural order (a text ending
// in 2 before the same text ending in 10), other values by their ordinary order.
class TSortHelper
{
public:
    TSortHelper() = delete;

    // Negative, 0 or positive as v1 sorts before, with or after v2. With isCprColumn the values
    // are CPR numbers compared by their birth dates; an invalid number sorts first.
    static int DataControllerCompare(const QVariant &v1, const QVariant &v2, bool isCprColumn);

    // Natural text order: runs of digits compare by their value, the rest by the Danish
    // alphabet regardless of case.
    static int NaturalCompare(const QString &a, const QString &b);
};
