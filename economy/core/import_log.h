#pragma once

// The economy's import log: each import of a file keeps the file's bytes and the import's log text
// in TUVOSYS_IMPORTLOG, for the current set of books.

#include <QString>

namespace db {
class Transaction;
}

// Reads the file's bytes and records them with the log through SP_TUVOSYS_IMPORTLOG_I in
// Transaction, which the caller commits. Raises "Filen "…" kan ikke læses: …" when the file cannot
// be read, and the database's error.
void UvoWriteImportLog(db::Transaction &Transaction, const QString &TypeNavn,
                       const QString &FileName, const QString &Log);
