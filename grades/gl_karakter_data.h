#pragma once

#include "grades/gl_elevkarakter_rules.h"

namespace db {
class Database;
class Transaction;
} // namespace db

// The database work the Greenland grade sheet and the exam-wise entry share.

// The entries of the value set with this name, in value-id order.
QList<GLVaerdi> LoadGLVaerdiSaet(db::Database &database, db::Transaction *transaction,
                                 const QString &navn);

// One call of SP_KAR_UPDATE_ENKELT_KARAKTER in the transaction; it does not commit.
void StoreGLKarakter(db::Database &database, db::Transaction &transaction, int personId,
                     int skoleId, const GLKarakterLagring &lagring);
