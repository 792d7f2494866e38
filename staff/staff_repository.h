#pragma once

#include <QString>

namespace db {
class Transaction;
}

// The database work on staff rows that belongs to no window: whether initials are free at a
// school, and the permanent deletion of a staff member.
class TPersonaleRepository
{
public:
    // No staff row of the school holds the initials, compared without regard to case. Always
    // read on the central read transaction, whatever is passed: the caller's pending writes are
    // not what the check is about.
    bool IsInitialerFree(db::Transaction &Transaction, int SkoleId, const QString &Initialer);
    // Deletes the staff member in the given transaction; the caller commits.
    void SletLaerer(db::Transaction &Transaction, int LaererId, int UnitId);
};
