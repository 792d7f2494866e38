/*
 * Builds FI payment lines from a voucher id or a customer number, and takes incoming references
 * apart to find what they pay. A reference is a zero-padded number, a two-character type code and
 * a check digit; BuildReference makes the first two parts and BuildLine adds the last. The card
 * type must be set before BuildReference, as it fixes the padding. Decoding goes from the type
 * code to the number and, where needed, on to TOcrOpslag; what is found is cached until the
 * reference changes.
 */
#include "economy/customers/ocr.h"

#include "core/db/db_error.h"
#include "economy/core/uvo_formatting.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const int OcrUnsupported = 999;

// Digits only; nothing when the text is empty, holds anything else or does not fit.
std::optional<qint64> ocrDigits(const QString &Text)
{
    // With at most 18 digits the sum below cannot overflow a qint64.
    if (Text.isEmpty() || Text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : Text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

int ocrToInt(qint64 Value)
{
    // A number beyond the int range becomes 0, which the callers read as no id, rather than a
    // wrapped one.
    return Value > std::numeric_limits<int>::max() ? 0 : int(Value);
}

} // namespace

TOcr::TOcr(TOcrOpslag *Opslag)
    : opslag(Opslag)
{}

TOcrOpslag &TOcr::opslagRequired() const
{
    if (!opslag)
        throw std::logic_error("TOcr uden opslag i økonomien");
    return *opslag;
}

QString TOcr::CreateLineForVoucher(TOcrOpslag &Opslag, const QString &CardType, qint64 VoucherId)
{
    if (VoucherId > 99999999)
        throw EOcrFejl(
            QStringLiteral("Fejl ved OCR generering, BilagsID er for stort til OCRLinjen"));
    TOcr ocr(&Opslag);
    ocr.SetCardType(CardType);
    // On card type 71 the number part is 15 - 2 - 1 = 12 wide: voucher 1234 gives 00000000123401,
    // and BuildLine adds the check digit as the 15th character.
    ocr.BuildReference(QString::number(VoucherId), QStringLiteral("01"));
    return ocr.BuildLine();
}

QString TOcr::CreateLineForPartner(TOcrOpslag &Opslag, const QString &CardType, int PartnerId,
                                   const QString &TypeCode)
{
    TOcr ocr(&Opslag);
    // A customer without a number gives an empty text here, which CreateLineForCustomerNo refuses.
    return CreateLineForCustomerNo(Opslag, CardType, ocr.LookupPartnerNumber(PartnerId), TypeCode);
}

QString TOcr::CreateLineForCustomerNo(TOcrOpslag &Opslag, const QString &CardType,
                                      const QString &CustomerNo, const QString &TypeCode)
{
    if (CustomerNo.trimmed().isEmpty())
        throw EOcrFejl(QStringLiteral("Fejl ved OCR generering, PartnerNr er ikke udfyldt"));
    const QString typeCode = TypeCode.isEmpty() ? QStringLiteral("04") : TypeCode;
    // Cut to the width, the number would be another customer's.
    QString significant = CustomerNo.trimmed();
    // One character is always left, so "000" is measured as "0".
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    // With type code "04" card type 71 has room for 12 digits. Card types without a reference, and
    // unsupported ones, skip this test.
    if (HasReference(CardType) &&
        significant.size() > ReferenceLength(CardType) - typeCode.size() - 1)
        throw EOcrFejl(
            QStringLiteral("Fejl ved OCR generering, PartnerNr er for langt til OCRLinjen"));
    TOcr ocr(&Opslag);
    ocr.SetCardType(CardType);
    ocr.BuildReference(CustomerNo, typeCode);
    return ocr.BuildLine();
}

QString TOcr::GetTypeCode(const QString &Reference)
{
    // On a 15-character reference these two characters follow the 12 digits of the number. A text
    // of fewer than 14 characters gives a short or empty code, which Kind calls unknown.
    return Reference.mid(12, 2);
}

int TOcr::DecodeReference(const QString &Reference, qint64 &Number)
{
    // The kind and the number are read from the text alone, so no look-up object is needed.
    TOcr ocr(nullptr);
    ocr.SetReference(Reference);
    Number = ocr.Number();
    return ocr.Kind();
}

int TOcr::GetVoucherIdOf(const QString &CardType, const QString &Reference)
{
    TOcr ocr(nullptr);
    ocr.SetCardType(CardType);
    ocr.SetReference(Reference);
    return ocr.VoucherId();
}

QString TOcr::GetInvoiceNumberOf(TOcrOpslag &Opslag, const QString &CardType,
                                 const QString &Reference)
{
    TOcr ocr(&Opslag);
    ocr.SetCardType(CardType);
    ocr.SetReference(Reference);
    return ocr.InvoiceNumber();
}

int TOcr::GetPartnerIdOf(TOcrOpslag &Opslag, const QString &CardType, const QString &Reference)
{
    TOcr ocr(&Opslag);
    ocr.SetCardType(CardType);
    ocr.SetReference(Reference);
    return ocr.PartnerId();
}

int TOcr::CreditorNumberLength(const QString &CardType)
{
    if (CardType == u"71" || CardType == u"75" || CardType == u"73" || CardType == u"04")
        return 8;
    if (CardType == u"15" || CardType == u"01")
        return 7;
    return OcrUnsupported;
}

int TOcr::ReferenceLength(const QString &CardType)
{
    if (CardType == u"71")
        return 15;
    if (CardType == u"75" || CardType == u"04" || CardType == u"15")
        return 16;
    if (CardType == u"73" || CardType == u"01")
        return 0;
    return OcrUnsupported;
}

bool TOcr::HasReference(const QString &CardType)
{
    const int length = ReferenceLength(CardType);
    return length >= 1 && length != OcrUnsupported;
}

bool TOcr::CarriesAdviceText(const QString &CardType)
{
    return CardType == u"75" || CardType == u"73" || CardType == u"01" || CardType.isEmpty();
}

bool TOcr::NeedsAdviceText(const QString &CardType)
{
    return CardType == u"73" || CardType == u"01" || CardType.isEmpty();
}

void TOcr::SetCardType(const QString &CardType)
{
    cardType = CardType;
}

void TOcr::SetReference(const QString &Text)
{
    reference = Text;
    // Setting the same reference again keeps what has already been looked up.
    if (reference != previousReference) {
        partnerIdCache = 0;
        invoiceNumberCache.clear();
        voucherIdCache = 0;
        previousReference = reference;
    }
}

QString TOcr::BuildReference(const QString &Number, const QString &TypeCode)
{
    SetReference(UvoZeroPad(Number, ReferenceLength(cardType) - int(TypeCode.size()) - 1) +
                 TypeCode);
    return reference;
}

QString TOcr::BuildLine()
{
    const QString creditor = opslagRequired().FiKreditorIdent();
    const int creditorLength = CreditorNumberLength(cardType);
    // For an unsupported card type the length is 999, so a creditor number of ordinary length is
    // refused here as well.
    if (creditor.size() != creditorLength)
        throw EOcrFejl(QStringLiteral(
            "Fejl ved OCR generering, Forkert angivet Kreditornummer under indstillinger"));
    // Each call appends a check digit to the stored reference, so call this once after each
    // BuildReference.
    SetReference(UvoAddMod10CheckDigit(reference));
    return QStringLiteral("+71<%1 +%2<").arg(reference, UvoZeroPad(creditor, creditorLength));
}

QString TOcr::TypeCode() const
{
    return GetTypeCode(reference);
}

int TOcr::Kind() const
{
    const QString code = TypeCode();
    if (code == u"01")
        return OcrKindBilag;
    if (code == u"02")
        return OcrKindPartnerId;
    if (code == u"03")
        return OcrKindRykker;
    if (code == u"04" || code == u"05")
        return OcrKindPartnerNr;
    return OcrKindUkendt;
}

qint64 TOcr::Number() const
{
    // Drops the type code and the check digit, so 15 characters leave 12. A reference of three
    // characters or fewer leaves nothing and counts as 0.
    return ocrDigits(reference.left(std::max<qsizetype>(0, reference.size() - 3))).value_or(0);
}

QString TOcr::NumberText() const
{
    return QString::number(Number());
}

int TOcr::VoucherId()
{
    // Only ids above 0 are cached; a 0 is worked out anew at the next call.
    if (voucherIdCache > 0)
        return voucherIdCache;
    const int kind = Kind();
    const int id = kind == OcrKindBilag || kind == OcrKindRykker ? ocrToInt(Number()) : 0;
    if (id > 0)
        voucherIdCache = id;
    return id;
}

QString TOcr::InvoiceNumber()
{
    if (!invoiceNumberCache.isEmpty())
        return invoiceNumberCache;
    if (Kind() != OcrKindBilag)
        return QString();
    // A failed or empty look-up leaves the cache empty, so a later call tries again.
    try {
        invoiceNumberCache = opslagRequired().UvoGetBilagNummer(ocrToInt(Number()));
    } catch (const std::exception &) {
        return QString();
    }
    return invoiceNumberCache;
}

int TOcr::PartnerId()
{
    if (partnerIdCache > 0)
        return partnerIdCache;
    int id = 0;
    switch (Kind()) {
    case OcrKindPartnerId:
        id = ocrToInt(Number());
        break;
    case OcrKindPartnerNr:
        // NumberText has lost the padding, so 000000000042 is looked up as "42". A database error
        // leaves here as EOcrFejl, unlike the look-ups below, which then end in 0.
        id = LookupPartnerIdByNumber(NumberText());
        break;
    case OcrKindBilag:
    case OcrKindRykker:
        try {
            const int number = ocrToInt(Number());
            id = Kind() == OcrKindBilag ? opslagRequired().UvoGetPartnerIdOfBilag(number)
                                        : opslagRequired().UvoGetPartnerIdOfRykker(number);
        } catch (const std::exception &) {
            id = 0;
        }
        break;
    default:
        break;
    }
    if (id > 0)
        partnerIdCache = id;
    return id;
}

QString TOcr::LookupPartnerNumber(int PartnerId)
{
    // Only database errors are reworded; the logic_error for a missing look-up object passes
    // through.
    try {
        return opslagRequired().PartnerNrOfPartnerId(PartnerId);
    } catch (const EDBException &) {
        throw EOcrFejl(QStringLiteral("Fejl ved hent af partnerNr"));
    }
}

int TOcr::LookupPartnerIdByNumber(const QString &Text)
{
    try {
        return opslagRequired().PartnerIdOfPartnerNr(Text);
    } catch (const EDBException &) {
        throw EOcrFejl(QStringLiteral("Fejl ved hent af partnerId"));
    }
}
