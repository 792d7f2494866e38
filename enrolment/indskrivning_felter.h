#pragma once

#include "core/dataobjects/data_object.h"

#include <QString>

// Texts typed into the enrolment objects must fit their columns: a longer text is refused when it
// is set, so that nothing fails later in the commit.
inline void CheckTekstLaengde(const QString &Value, int MaxLength, const QString &Caption)
{
    if (Value.size() > MaxLength)
        throw EDataObjectError(
            QString::fromUtf8("%1 må højst være på %2 tegn.").arg(Caption).arg(MaxLength));
}
