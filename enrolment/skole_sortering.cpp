/*
 * Sorts a list of schools in place by name and then moves one group to the front.
 */
#include "enrolment/skole_sortering.h"

#include "core/dataobjects/skole_objects.h"

#include <algorithm>

void TSkoleSortering::Sort(QList<Skole::TSkole *> &Skoler, int KommuneId)
{
    std::stable_sort(Skoler.begin(), Skoler.end(), [](Skole::TSkole *a, Skole::TSkole *b) {
        return a->GetNavn().compare(b->GetNavn(), Qt::CaseInsensitive) < 0;
    });
    // The partition is stable, so both groups keep the name order made above.
    std::stable_partition(Skoler.begin(), Skoler.end(), [KommuneId](Skole::TSkole *s) {
        return s->Kommune_Id == KommuneId && (s->Ejerforhold == 2 || s->Skoletype == 1000);
    });
}
