#pragma once

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace local {

struct DemoJournalImportFiles
{
    QString Betalingsservice; // charges on two days: two known payers, an unknown one, a rejection
    QString FiKort;           // a card payment with a fee
};

// Writes the journal import's sample payment files of the demo set of books 1 into Folder and
// points the path settings "INDBETALINGER_INDLAES" at Folder and "INDBETALINGER_ARKIV" at
// ArchiveFolder (both made when missing). The first day is FirstDay, the second the day after.
// Raises std::runtime_error, or EDBException from the database.
DemoJournalImportFiles writeDemoJournalImportFiles(db::Database &School, const QString &Folder,
                                                   const QString &ArchiveFolder,
                                                   const QDate &FirstDay);

} // namespace local
