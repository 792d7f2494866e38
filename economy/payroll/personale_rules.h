#pragma once

// The field rules of the staff register's master data: the bank registration and account
// numbers, and the texts of their refusals.

#include <QString>

enum class TPersonaleBankFelt { Regnr, Kontonr };

// The digits a field holds: 4 for the registration number, 10 for the account number.
int PersonaleBankFeltBredde(TPersonaleBankFelt Felt);

// The refusal of a value typed into the field: "Regnr skal udfyldes." or "Kontonr skal
// udfyldes." for an empty (or blank) text; empty when the value is taken.
QString PersonaleBankFeltFejl(TPersonaleBankFelt Felt, const QString &Tekst);

// What the field holds once it is left: a whole number (no longer than the field) filled with
// leading zeros to the field's width; any other text as typed, for the field check to name.
QString PersonaleBankFeltTekst(TPersonaleBankFelt Felt, const QString &Tekst);

// "Ansættelses start dato skal udfyldes." when the start date is empty; empty otherwise.
QString PersonaleAnsaetStartFejl(bool Tom);
