#pragma once

#include <QDate>

class AUnitOfWork;
namespace db {
class Database;
}

// Establishing: an accepted enrolment becomes the child's class placement at the accepted
// school, by the database's INDSKRIVNING_ETABLERE, one child per transaction.
class TIndskrivningUtil
{
public:
    TIndskrivningUtil(db::Database &Database, AUnitOfWork &UnitOfWork);

    // Commits the child's placement; on failure rolls back and raises the database's error, so
    // that the caller can tell which children were not established.
    void Etabler(int EnrolmentId, int KommuneId, const QDate &WorkDate);

private:
    db::Database *database;
    AUnitOfWork *unitOfWork;
};
