#pragma once

#include <QList>

namespace Skole {
class TSkole;
}

// Orders the schools of the choosers: the municipality's own public schools and its
// administration first, then every other school, each group by name.
class TSkoleSortering
{
public:
    static void Sort(QList<Skole::TSkole *> &Skoler, int KommuneId);
};
