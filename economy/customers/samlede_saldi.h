#pragma once

// The balances per partner on a collective account at a date, as the window lists them, and the
// account's total at that date.

#include "core/db/decimal.h"

#include <optional>
#include <QString>

class QDate;
class TUvoConfig;
namespace db {
class Database;
class Transaction;
} // namespace db

// The list's statement, parameters REGNSKABS_ID, SAMLEKONTOID, FRA_DATO and TIL_DATO, ordered by
// the customer number with the rows without a whole number last. With the pupil view each row of
// a payer is repeated per related pupil with the pupil's name and base class today.
QString SamledeSaldiSql(bool VisElevOgHold);

// The collective debtor account of the settings in debtor mode, the creditor account otherwise.
int SamleKontoId(const TUvoConfig &Config, bool Debitorer);

// The sum of the live postings of the set of books on the account dated on or before Dato,
// postings without a partner included; nothing when there are none.
std::optional<db::Decimal> SamleKontoSum(db::Database &Database, db::Transaction &Transaction,
                                         int RegnskabsId, int KontoId, const QDate &Dato);
