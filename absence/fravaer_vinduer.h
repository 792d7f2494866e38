#pragma once

// The boxes the registration windows fill alike: the classes of a registration kind and the
// reasons offered.

#include "absence/fravaer_registrering.h"

#include <vector>

class QComboBox;
class QListWidget;

// A line of the class box.
struct TKlasse
{
    int Id = 0;
    int Klassetrin = 0;
};

namespace absence {

// The base classes of the current school and school year whose level registers by FravaerType;
// the line of SelectedId is chosen, else the first. Emits no change while it fills.
std::vector<TKlasse> FillKlasseBox(QComboBox &Box, int FravaerType, int SelectedId);
// The offered reasons into Opslag and the list box, one line each, in reason order.
void FillAarsagBox(QListWidget &Box, TAarsagsOpslag &Opslag, bool Ordered);
// The school's extended-absence setting.
bool UdvidetFravaer();

} // namespace absence

// "Registrer fravær..." on a class: the lesson, day or month window by the registration kind of
// the class's level at the current school.
void ShowFravaerRegistrering(int KlasseId, const QString &Caption, QWidget *Owner);
