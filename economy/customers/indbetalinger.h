#pragma once

// The incoming payments that a payment file is read into, and the entry that picks the file's
// reader. The journal's payment import walks the list and books each payment.

#include "core/db/decimal.h"
#include "economy/customers/ocr.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

namespace db {
class Transaction;
}

struct TBetalingsserviceOpslag;

// A payment file that cannot be read, or a lookup of a payment that failed; the text is for the
// user.
class EIndbetalingFejl : public std::runtime_error
{
public:
    explicit EIndbetalingFejl(const QString &Message)
        : std::runtime_error(Message.toStdString())
    {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// What the payments read from the economy besides the OCR lookups.
class TIndbetalingOpslag : public TOcrOpslag
{
public:
    // The setting PBS_BRUGER: the set of books delivers to Nets.
    virtual bool PbsBruger() = 0;
    // FORFALDSDATO of the live voucher / reminder of the set of books, a null date when there is
    // none; EDBException on a database error.
    virtual QDate BilagForfaldsdato(int BilagsId) = 0;
    virtual QDate RykkerForfaldsdato(int RykkerId) = 0;
    // Records a Nets status on an invoice in the transaction (the economy's
    // UvoSetInvoicePaymentStatus).
    virtual void UvoSetInvoicePaymentStatus(int Status, int InvoiceId,
                                            db::Transaction *Transaction) = 0;
    // Registers a payment file (the SHA-256 of its bytes in hex) as booked in the set of books, in
    // the transaction; EIndbetalingFejl when the same bytes were booked before.
    virtual void RegisterPaymentFile(const QString &Fingerprint, const QString &FileName, int Count,
                                     db::Transaction *Transaction) = 0;
};

// The Nets status of a payment.
enum TIndbetalingKind {
    IndbetalingGennemfoert = 1,
    IndbetalingAfvist = 2,
    IndbetalingAfmeldt = 3,
    IndbetalingTilbagefoert = 4,
};

class TIndbetalinger;

// One incoming payment.
class TIndbetaling
{
public:
    QString CardType;         // FI card type; empty for a Betalingsservice charge
    QString OcrReference;     // as read
    QDate PaymentDate;        // null when the file gives "000000"
    db::Decimal Amount{0, 2}; // kroner; negative for a reversed or charged-back payment
    QString FeeText;
    db::Decimal Fee{0, 2};
    QString PayerReference; // no reader fills it
    QString RawRecord;      // the record exactly as read
    int TransactionKind = IndbetalingGennemfoert;
    QString InvoiceNumber; // cache of GetInvoiceNumberText
    int PartnerId = 0;     // the customer the reader found
    int VoucherId = 0;     // cache of GetVoucherId
    QString CustomerNumber;
    int FileVoucherId = 0;
    QDate DueDate; // cache of GetDueDate; null until looked up
    QDate SecondDate;
    QString SectionCode; // "0211" or "0215" for a Betalingsservice record

    QString GetOcrReference() const;
    QString GetPayerReference() const;
    int GetVoucherId();
    QString GetInvoiceNumberText(TOcrOpslag &Opslag);
    int GetPartnerId(TOcrOpslag &Opslag);
    QDate GetDueDate(TIndbetalingOpslag &Opslag);
    // Raises "Sql fejl ved hent af forfaldsdato" after showing a database error.
    QDate LookupDueDate(TIndbetalingOpslag &Opslag);
    QString GetPostingText(TOcrOpslag &Opslag);
    // 1 to 4, else 0.
    int GetTransactionKind() const;

    void SetCustomerNumber(const QString &Value) { CustomerNumber = Value; }
    void SetPartnerId(int Value) { PartnerId = Value; }
    int GetFileVoucherId() const { return FileVoucherId; }
    void SetFileVoucherId(int Value) { FileVoucherId = Value; }
    bool IsBetalingsserviceSection() const { return SectionCode == u"0211"; }

private:
    // The voucher id that a numeric payer reference is.
    std::optional<int> payerVoucherId() const;
};

// The payments of one file in file order; owns them.
class TIndbetalinger
{
public:
    TIndbetalinger() = default;
    TIndbetalinger(const TIndbetalinger &) = delete;
    TIndbetalinger &operator=(const TIndbetalinger &) = delete;

    TIndbetaling *Add();
    void SetTransaction(db::Transaction *Transaction) { transaction = Transaction; }
    TIndbetaling *GetItem(int Index) const;
    int Count() const { return int(items.size()); }

    // True when the caller books the payment. A rejected, cancelled or charged-back payment of a
    // set of books that delivers to Nets is recorded on its invoice instead (in Transaction, else
    // the list's), and False.
    bool RecordPaymentStatus(int Index, db::Transaction *Transaction, TIndbetalingOpslag &Opslag);
    // Tells the user where the payments that RecordPaymentStatus met can be found.
    void ReportRejected() const;
    // Registers the file as booked, in Transaction (else the list's), before the import writes
    // its first journal line: the same bytes a second time are refused with the date of the first
    // import, and a rollback of the import takes the registration with it.
    void RegisterFile(db::Transaction *Transaction, TIndbetalingOpslag &Opslag) const;

    bool MetRejected = false;
    // The SHA-256 of the bytes the list was read from, in hex, and the file's name without folder
    // (empty when read from bytes alone).
    QString Fingerprint;
    QString FileName;

private:
    std::vector<std::unique_ptr<TIndbetaling>> items;
    db::Transaction *transaction = nullptr;
};

// The file kinds of ReadPaymentFile.
enum TIndbetalingsfilKind {
    IndbetalingsfilGenkend = 0, // tries the FI, Betalingsservice and fixed-record readers in turn
    IndbetalingsfilFi = 1,
    IndbetalingsfilFastRecord = 2,
};

// A new list of the file's payments; raises EIndbetalingFejl with the reader's message (kind 1 or
// 2) or "Den indlæste fil genkendes ikke!" (kind 0). Sets are the Betalingsservice reader's
// customers and vouchers; the form that loads them from the books is ReadPaymentFile of
// economy/customers/indbetaling_opslag_db.h.
std::unique_ptr<TIndbetalinger> ReadPaymentFile(const QString &FileName, int Kind,
                                                const TBetalingsserviceOpslag &Sets);
// The same for a file's bytes.
std::unique_ptr<TIndbetalinger> ReadPaymentData(const QByteArray &Data, int Kind,
                                                const TBetalingsserviceOpslag &Sets);
// Raises std::invalid_argument for a kind ReadPaymentFile does not know.
void CheckPaymentFileKind(int Kind);
