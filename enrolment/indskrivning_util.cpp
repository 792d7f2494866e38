/*
 * Runs the database procedure that establishes one enrolment, inside a write transaction of its
 * own that is committed only when the procedure succeeds.
 */
#include "enrolment/indskrivning_util.h"

#include "core/dataobjects/data_object.h"
#include "core/db/database.h"
#include "core/db/query.h"

TIndskrivningUtil::TIndskrivningUtil(db::Database &Database, AUnitOfWork &UnitOfWork)
    : database(&Database)
    , unitOfWork(&UnitOfWork)
{}

void TIndskrivningUtil::Etabler(int EnrolmentId, int KommuneId, const QDate &WorkDate)
{
    db::Transaction *tr = database->defaultUpdateTransaction();
    if (!tr)
        throw EDataObjectError(QStringLiteral("Databasen har ingen skrivetransaktion."));
    // Placed before the query so that an exception from it leaves this scope without reaching
    // commit, and the guard rolls back.
    db::TransactionGuard guard(*tr);
    db::Query q(database, tr,
                QStringLiteral("EXECUTE PROCEDURE INDSKRIVNING_ETABLERE (:AINDSKRIVNINGID, "
                               ":AKOMMUNEID, :AWORKDATE)"));
    q.setParam(QStringLiteral("AINDSKRIVNINGID"), EnrolmentId);
    q.setParam(QStringLiteral("AKOMMUNEID"), KommuneId);
    q.setParam(QStringLiteral("AWORKDATE"), WorkDate);
    q.execQuery();
    guard.commit();
}
