#pragma once

#include <QStringList>

class TMemData;

namespace letters {

// Turns the pupils' rows into the rows of the recipients, one letter or label each, in the pupils'
// order. To pupils every row is a recipient. To custodians a pupil's row gives: one recipient for
// both parents when both live at the pupil's address (the same first and second address line and
// postcode, compared as text); else one for the parent who does; then one for each parent not yet
// served who is marked as a post recipient; and when nobody was served, one to the pupil's
// address with the parents' names and addresses emptied. A parent's recipient row has that
// parent's columns in the columns that begin with MOR, those that begin with FAR empty. A parent
// marked as dead (STATUS 90), whose name and address the print restrictions blanked, is never
// addressed. Recipients gets Pupils' columns; its rows are replaced.
// AddressedCustodians, when given, gets the CPR numbers of the custodians addressed.
void BuildRecipients(const TMemData &Pupils, bool TilForaeldre, TMemData &Recipients,
                     QStringList *AddressedCustodians = nullptr);

} // namespace letters
