/*
 * Holds the payments of one file and works out which voucher, invoice number, customer, due date
 * and posting text belong to each. For voucher, invoice number and customer a numeric payer
 * reference goes before the OCR reference, and found voucher IDs, invoice numbers and due dates
 * are kept in the payment. ReadPaymentData picks the reader and stamps the list with the hash that
 * RegisterFile later hands to the books. RecordPaymentStatus sets the flag that ReportRejected
 * reads, so the report belongs after the walk through the list.
 */
#include "economy/customers/indbetalinger.h"

#include "core/db/db_error.h"
#include "core/dialogs/dialog_service.h"
#include "economy/customers/payment_file_readers.h"

#include <limits>
#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// Takes only text that begins with a digit, because toInt alone also accepts a sign: "0012" gives
// 12, while "-12", "+12", "12a" and a number too large for int give nothing.
std::optional<int> indbetalingWholeNumber(const QString &Text)
{
    bool ok = false;
    const int value = Text.toInt(&ok);
    if (!ok || Text.isEmpty() || !Text.at(0).isDigit())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> TIndbetaling::payerVoucherId() const
{
    return indbetalingWholeNumber(GetPayerReference());
}

QString TIndbetaling::GetOcrReference() const
{
    // The reference from the file wins. Otherwise one is put together from the payer reference:
    // "1234" becomes "1234010".
    if (!OcrReference.isEmpty())
        return OcrReference;
    const QString payer = GetPayerReference();
    if (!payer.isEmpty())
        return payer + QStringLiteral("01") + QStringLiteral("0");
    return QString();
}

QString TIndbetaling::GetPayerReference() const
{
    return PayerReference.trimmed();
}

int TIndbetaling::GetVoucherId()
{
    // 0 means not found yet, so a payment without a voucher is worked out anew at each call.
    if (VoucherId != 0)
        return VoucherId;
    const std::optional<int> payer = payerVoucherId();
    // A payer reference of "0" counts as none here and leaves the answer to the OCR reference.
    VoucherId = payer && *payer != 0 ? *payer : TOcr::GetVoucherIdOf(CardType, GetOcrReference());
    return VoucherId;
}

QString TIndbetaling::GetInvoiceNumberText(TOcrOpslag &Opslag)
{
    if (!InvoiceNumber.isEmpty())
        return InvoiceNumber;
    const std::optional<int> payer = payerVoucherId();
    // A numeric payer reference settles the matter: when its voucher has no number, the OCR
    // reference is not tried. An empty answer is looked up again at the next call.
    InvoiceNumber = payer ? Opslag.UvoGetBilagNummer(*payer)
                          : TOcr::GetInvoiceNumberOf(Opslag, CardType, GetOcrReference());
    return InvoiceNumber;
}

int TIndbetaling::GetPartnerId(TOcrOpslag &Opslag)
{
    // A customer set by the reader goes before any look-up. The looked-up ID is returned but not
    // stored, so PartnerId keeps telling what the reader found.
    if (PartnerId != 0)
        return PartnerId;
    const std::optional<int> payer = payerVoucherId();
    if (payer)
        return Opslag.UvoGetPartnerIdOfBilag(*payer);
    return TOcr::GetPartnerIdOf(Opslag, CardType, GetOcrReference());
}

QDate TIndbetaling::GetDueDate(TIndbetalingOpslag &Opslag)
{
    // Only a valid date is kept; a payment without one asks the books again each time.
    if (!DueDate.isValid())
        DueDate = LookupDueDate(Opslag);
    return DueDate;
}

QDate TIndbetaling::LookupDueDate(TIndbetalingOpslag &Opslag)
{
    qint64 number = 0;
    const int kind = TOcr::DecodeReference(GetOcrReference(), number);
    // The look-ups take an int, and a larger number would change value in the cast. Such a
    // reference gives a null date, as does one that is neither voucher nor reminder.
    if (number < 1 || number > std::numeric_limits<int>::max())
        return QDate();
    try {
        if (kind == OcrKindBilag)
            return Opslag.BilagForfaldsdato(int(number));
        if (kind == OcrKindRykker)
            return Opslag.RykkerForfaldsdato(int(number));
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        // The new exception carries only the general text, which is why the database's own message
        // is shown first.
        throw EIndbetalingFejl(QStringLiteral("Sql fejl ved hent af forfaldsdato"));
    }
    return QDate();
}

QString TIndbetaling::GetPostingText(TOcrOpslag &Opslag)
{
    const QString typeCode = TOcr::GetTypeCode(GetOcrReference());
    if (typeCode == u"03" || typeCode == u"05")
        return QStringLiteral("Rykker");
    // Section "0211" with invoice number 1234 gives "BS-Indbetaling på faknr.: 1234"; any other
    // section gives "FI-" in front.
    const QString prefix = SectionCode == u"0211" ? QStringLiteral("BS-") : QStringLiteral("FI-");
    const QString number = GetInvoiceNumberText(Opslag);
    if (number.isEmpty())
        return prefix + QStringLiteral("Indbetaling");
    return prefix + QStringLiteral("Indbetaling på faknr.: ") + number;
}

int TIndbetaling::GetTransactionKind() const
{
    return TransactionKind >= 1 && TransactionKind <= 4 ? TransactionKind : 0;
}

TIndbetaling *TIndbetalinger::Add()
{
    // The list holds pointers, so a payment handed out earlier stays where it is when the vector
    // grows.
    items.push_back(std::make_unique<TIndbetaling>());
    return items.back().get();
}

TIndbetaling *TIndbetalinger::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("TIndbetalinger::GetItem");
    return items[size_t(Index)].get();
}

bool TIndbetalinger::RecordPaymentStatus(int Index, db::Transaction *Transaction,
                                         TIndbetalingOpslag &Opslag)
{
    TIndbetaling *item = GetItem(Index);
    const int kind = item->TransactionKind;
    // The test relies on the enum's order: 2 to 4 are the rejected, cancelled and charged-back
    // kinds. Without Nets delivery such a payment is left to the caller like any other.
    if (!Opslag.PbsBruger() || kind < IndbetalingAfvist || kind > IndbetalingTilbagefoert)
        return true;
    MetRejected = true;
    // A Betalingsservice record carries no OCR reference, only the voucher id of its own field.
    int invoiceId = item->GetVoucherId();
    if (invoiceId == 0)
        invoiceId = item->GetFileVoucherId();
    // Without a voucher ID there is nothing to record on, yet the answer is still False, so the
    // payment is not booked.
    if (invoiceId != 0)
        Opslag.UvoSetInvoicePaymentStatus(kind, invoiceId, Transaction ? Transaction : transaction);
    return false;
}

void TIndbetalinger::RegisterFile(db::Transaction *Transaction, TIndbetalingOpslag &Opslag) const
{
    Opslag.RegisterPaymentFile(Fingerprint, FileName, Count(),
                               Transaction ? Transaction : transaction);
}

void TIndbetalinger::ReportRejected() const
{
    if (MetRejected)
        Dialogs().information(
            QStringLiteral("Der er fundet afmeldte/afviste/tilbageførte indbetalinger.   \nDisse "
                           "kan findes under Nets fanebladet i Kunde konto billedet!"));
}

namespace {

std::unique_ptr<TIndbetalinger> readPaymentData(const QByteArray &Data, int Kind,
                                                const TBetalingsserviceOpslag &Sets)
{
    // With a named kind the reader's exception reaches the caller. Detection swallows it and tries
    // the next reader; the first one that does not raise wins, so the order decides for a file
    // that more than one could read.
    switch (Kind) {
    case IndbetalingsfilFi:
        return ReadFiPaymentData(Data);
    case IndbetalingsfilFastRecord:
        return ReadFixedRecordPaymentData(Data);
    case IndbetalingsfilGenkend:
        break;
    default:
        throw std::invalid_argument("ReadPaymentFile: ukendt filtype");
    }
    // Each reader's own message would only tell why the file is not of its format.
    try {
        return ReadFiPaymentData(Data);
    } catch (const std::exception &) {
    }
    try {
        return TBetalingsservice::ReadPaymentInformationData(Data, Sets);
    } catch (const std::exception &) {
    }
    try {
        return ReadFixedRecordPaymentData(Data);
    } catch (const std::exception &) {
    }
    throw EIndbetalingFejl(QStringLiteral("Den indlæste fil genkendes ikke!"));
}

} // namespace

std::unique_ptr<TIndbetalinger> ReadPaymentData(const QByteArray &Data, int Kind,
                                                const TBetalingsserviceOpslag &Sets)
{
    std::unique_ptr<TIndbetalinger> list = readPaymentData(Data, Kind, Sets);
    // Hashed from the raw bytes, whichever reader took them, so the same content gives the same
    // fingerprint under another file name or kind.
    list->Fingerprint =
        QString::fromLatin1(QCryptographicHash::hash(Data, QCryptographicHash::Sha256).toHex());
    return list;
}

void CheckPaymentFileKind(int Kind)
{
    if (Kind != IndbetalingsfilGenkend && Kind != IndbetalingsfilFi &&
        Kind != IndbetalingsfilFastRecord)
        throw std::invalid_argument("ReadPaymentFile: ukendt filtype");
}

std::unique_ptr<TIndbetalinger> ReadPaymentFile(const QString &FileName, int Kind,
                                                const TBetalingsserviceOpslag &Sets)
{
    // Comes before the reading, so that a wrong kind is reported even when the file cannot be
    // opened.
    CheckPaymentFileKind(Kind);
    std::unique_ptr<TIndbetalinger> list =
        ReadPaymentData(ReadPaymentFileBytes(FileName), Kind, Sets);
    list->FileName = QFileInfo(FileName).fileName();
    return list;
}
