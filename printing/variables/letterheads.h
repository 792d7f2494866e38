#pragma once

// Rows that many sets share: the work date and the three letterhead blocks, all with real values
// in both modes.

#include "printing/variables/variable_set.h"

class TSkole;

namespace printvars {

// The current school; an empty one while nobody is signed in.
const TSkole &CurrentSkole();
QString ArbejdsdatoText();

Row arbejdsdatoRow(const QString &name = QStringLiteral("Arbejdsdato"));
// Sidehoved.Skole.Navn .. Sidehoved.Skole.Email.
Table pageHeaderLetterhead();
// Skole.Navn .. Skole.Email.
Table schoolLetterhead();
// The person fields of the group list (Person.Elevnummer .. Person.Skole.Email).
const Table &groupListPersonFields();
// Appends the rows of `more` to `table`.
void append(Table &table, const Table &more);

} // namespace printvars
