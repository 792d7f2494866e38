#pragma once

// The field rules of the staff register's master data: the bank registration and account
// numbers, and the texts of their refusals.

#include "core/db/decimal.h"

#include <optional>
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

// "AMaxIndk rest" of a tax card: the free-card limit less the person's used free-card amounts,
// in øre, when the limit is above 0; no value otherwise.
std::optional<db::Decimal> SkattekortAMaxIndkRest(const std::optional<db::Decimal> &Graense,
                                                  const db::Decimal &Brugt);

// The refusal of a percentage typed into a cell: negative or above 100; empty when taken.
QString PersonaleProcentFejl(const db::Decimal &Procent);

// The refusal of a negative deduction; empty when taken.
QString PersonaleFradragFejl(const db::Decimal &Fradrag);
