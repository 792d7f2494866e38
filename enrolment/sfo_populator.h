#pragma once

#include "core/dataobjects/skole_objects.h"

#include <QList>

// Loads the after-school care of a municipality and of schools.
class TSFOPopulator : public TPopulator
{
public:
    using TPopulator::TPopulator;

    QList<SFO::TSFO *> LoadByKommune(int KommuneId);
    // One list per school that is not blank, in id order; lists that already have members are
    // not filled again.
    QList<TSFOListe *> LoadForSkoler(const QList<Skole::TSkole *> &Skoler);
};
