#pragma once

// FI payment lines ("OCR lines") on invoices, reminders and statements, and the references of
// incoming payments decoded back to the customer, invoice or reminder they pay.

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// A line that cannot be built; the text is for the user.
class EOcrFejl : public std::runtime_error
{
public:
    explicit EOcrFejl(const QString &Message)
        : std::runtime_error(Message.toStdString())
    {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// What the OCR lines read from the economy's settings and tables of the current set of books. The
// economy core gives the database half.
class TOcrOpslag
{
public:
    virtual ~TOcrOpslag() = default;
    // The setting FI_KREDITOR_IDENT.
    virtual QString FiKreditorIdent() = 0;
    // NUMMER of the live voucher with that id; empty when there is none.
    virtual QString UvoGetBilagNummer(int BilagsId) = 0;
    // PARTNER_ID of the live voucher / reminder with that id, 0 when there is none; raises on a
    // database error.
    virtual int UvoGetPartnerIdOfBilag(int BilagsId) = 0;
    virtual int UvoGetPartnerIdOfRykker(int RykkerId) = 0;
    // ID of the live customer with that PARTNERNR, 0 when none; PARTNERNR of the live customer
    // with that ID, empty when none. Both raise EDBException on a database error.
    virtual int PartnerIdOfPartnerNr(const QString &PartnerNr) = 0;
    virtual QString PartnerNrOfPartnerId(int PartnerId) = 0;
};

// What a reference is the number of.
enum TOcrKind {
    OcrKindPartnerId = 0, // type code "02"
    OcrKindBilag = 1,     // "01"
    OcrKindRykker = 2,    // "03"
    OcrKindPartnerNr = 3, // "04", and "05" on a reminder
    OcrKindUkendt = 4,
};

class TOcr
{
public:
    // Opslag may be null for an object that only builds references and decodes them.
    explicit TOcr(TOcrOpslag *Opslag);

    static QString CreateLineForVoucher(TOcrOpslag &Opslag, const QString &CardType,
                                        qint64 VoucherId);
    // TypeCode "04" when empty; reminders pass "05". A customer number longer than the
    // reference's number part (leading zeros aside) raises "Fejl ved OCR generering, PartnerNr er
    // for langt til OCRLinjen".
    static QString CreateLineForPartner(TOcrOpslag &Opslag, const QString &CardType, int PartnerId,
                                        const QString &TypeCode = QString());
    static QString CreateLineForCustomerNo(TOcrOpslag &Opslag, const QString &CardType,
                                           const QString &CustomerNo,
                                           const QString &TypeCode = QString());

    // Characters 13-14 of the reference, whatever its length.
    static QString GetTypeCode(const QString &Reference);
    // The kind of the reference; Number is all but its last three characters, 0 when they are not
    // a number.
    static int DecodeReference(const QString &Reference, qint64 &Number);
    // The voucher id of an invoice reference, the reminder id of a reminder reference; else 0.
    static int GetVoucherIdOf(const QString &CardType, const QString &Reference);
    // NUMMER of the voucher of an invoice reference; else, or when the lookup fails, empty.
    static QString GetInvoiceNumberOf(TOcrOpslag &Opslag, const QString &CardType,
                                      const QString &Reference);
    // The customer paid for, 0 when none is known.
    static int GetPartnerIdOf(TOcrOpslag &Opslag, const QString &CardType,
                              const QString &Reference);

    // The card types' rules; 999 marks a card type that is not supported.
    static int CreditorNumberLength(const QString &CardType);
    static int ReferenceLength(const QString &CardType);
    static bool HasReference(const QString &CardType);
    static bool CarriesAdviceText(const QString &CardType);
    static bool NeedsAdviceText(const QString &CardType);

    void SetCardType(const QString &CardType);
    // A different reference clears the cached customer, invoice number and voucher id.
    void SetReference(const QString &Text);
    QString Reference() const { return reference; }
    // The number padded to the card type's reference and the type code, without check digit; it
    // becomes the current reference.
    QString BuildReference(const QString &Number, const QString &TypeCode);
    // Adds the check digit to the current reference and gives the line with the school's creditor
    // number.
    QString BuildLine();

    QString TypeCode() const;
    int Kind() const;
    qint64 Number() const;
    QString NumberText() const;
    int VoucherId();
    QString InvoiceNumber();
    int PartnerId();

    // Raise "Fejl ved hent af partnerNr" / "Fejl ved hent af partnerId" on a database error.
    QString LookupPartnerNumber(int PartnerId);
    int LookupPartnerIdByNumber(const QString &Text);

private:
    TOcrOpslag &opslagRequired() const;

    TOcrOpslag *opslag;
    QString reference;
    QString previousReference;
    QString cardType;
    int partnerIdCache = 0;
    QString invoiceNumberCache;
    int voucherIdCache = 0;
};
