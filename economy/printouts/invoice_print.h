#pragma once

// The invoice printout (print kind 98, or 99 when the books deliver to Nets): invoices and credit
// notes as one job of one document each, with its own head, lines, page count and payment line;
// or one PDF file per invoice, only the first asking where. Its designer is DesignInvoice
// (uvo_print_designers.h).

#include <QString>

class QWidget;
namespace db {
class Transaction;
}

// Prints the vouchers of the comma list (TUVOPA_BILAG.ID, at least one; anything but whole
// numbers raises std::invalid_argument) read in Transaction, else in the economy's read
// transaction. An id the books do not hold is skipped. Each printed invoice gets a history entry
// "Udskrevet" carrying the PDF file's name or the template's name.
void PrintInvoices(QWidget *Parent, const QString &VoucherIds, db::Transaction *Transaction,
                   bool PdfPerInvoice);

// "Kundenr <customer number> Fakturanr <invoice number>.pdf", without a folder; "Faktura. " and
// today's short date for a voucher that is not found. A character a file name cannot hold becomes
// "-". Raises "Sql fejl ved hent af PDF export navn" when the voucher cannot be read.
QString PdfExportFileName(int BilagsId, db::Transaction *Transaction);

// The name with every character a file name cannot hold (a folder separator, a drive colon, a
// wildcard, a control character) replaced by "-".
QString UvoSafeFileName(const QString &Name);
