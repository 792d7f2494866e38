#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace local {

// The demo rows the sample payment files pay: invoices and the reminder of the demo school's set
// of books 1.
inline constexpr int demoFiInvoiceId = 94204;       // Jens Hansen's posted invoice, paid by FI
inline constexpr int demoReminderId = 91400;        // his reminder, paid by FI
inline constexpr int demoChargedInvoiceId = 94201;  // charged through Betalingsservice, then back
inline constexpr int demoRejectedInvoiceId = 94204; // a charge Nets rejected
inline constexpr int demoBankInvoiceId = 94208;     // Lone Berg's posted invoice, paid by the bank

// Writes the local run's sample payment files into Folder from the demo rows of the school
// database: an FI file paying an invoice by its OCR reference and a reminder by its reference, a
// Betalingsservice file with a completed, a rejected and a charged-back charge of the demo
// customer, and a bank's 80-byte file with one payment. Sets INDB_IMPORTMAPPE of the demo
// settings to Folder. Returns the three files (FI, Betalingsservice, 80-byte). Raises
// std::runtime_error, or EDBException from the database.
QStringList writeDemoPaymentFiles(db::Database &School, const QString &Folder);

} // namespace local
