/*
 * Checks initials and deletes staff members, each with a single parameterised statement. Neither
 * method commits.
 */
#include "staff/staff_repository.h"

#include "core/db/query.h"
#include "core/dm/dm.h"

bool TPersonaleRepository::IsInitialerFree(db::Transaction &, int SkoleId, const QString &Initialer)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT X.ID FROM LARERX X WHERE X.SKOLE_ID = :SKOLE_ID AND "
                               "LOWER(X.INITIALER) = LOWER(:INI)"));
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.setParam(QStringLiteral("INI"), Initialer);
    q.execQuery();
    // No row at all means free. The query leaves nobody out, so a staff member's own saved
    // initials count as taken.
    return q.eof();
}

void TPersonaleRepository::SletLaerer(db::Transaction &Transaction, int LaererId, int UnitId)
{
    // The database is taken from the transaction, so the procedure runs on the connection that
    // transaction belongs to.
    db::Query q(*Transaction.database(), Transaction,
                QStringLiteral("EXECUTE PROCEDURE SLET_LAERER(:LAERER_ID, :UNIT_ID)"));
    q.setParam(QStringLiteral("LAERER_ID"), LaererId);
    q.setParam(QStringLiteral("UNIT_ID"), UnitId);
    q.execQuery();
}
