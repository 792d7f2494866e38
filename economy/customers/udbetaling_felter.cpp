/*
 * Turns one creditor payment line into the text and date values a bank file needs, refusing values
 * it cannot use. Each getter reads the line without changing it and keeps no state, so the getters
 * can be called in any order. A failed check ends in one shared helper that throws
 * EUdbetalingFejl, so a value that is returned has passed its getter's own checks. Plain getters
 * for address, card type and voucher id check nothing. No getter runs CheckLatin1; a caller
 * applies it to the finished text.
 */
#include "economy/customers/udbetaling_felter.h"

#include "economy/core/uvo_formatting.h"
#include "economy/customers/ocr.h"

namespace udbetaling {

namespace {

// Being noreturn, it lets a getter write its check as a plain if and go on to the return below.
// The message follows FejlRefTxt directly, which is why the texts bring their own colon.
[[noreturn]] void fejl(const TUdbetalingLinje &Linje, const QString &Text)
{
    throw EUdbetalingFejl(Linje.FejlRefTxt + Text);
}

// Empty, blank and all-zero values count as the number 0.
bool erNul(const QString &Value)
{
    const QString t = Value.trimmed();
    for (const QChar c : t)
        if (c != u'0')
            return false;
    return true;
}

// Rescaling to two decimals first fixes the number of digits: 1234.5 gives "1234.50", or "1234,50"
// with a comma as Separator.
QString beloebTekst(const db::Decimal &Amount, QChar Separator)
{
    QString text = Amount.rescaled(2).toString();
    if (Separator != u'.')
        text.replace(u'.', Separator);
    return text;
}

} // namespace

// Belob is the journal amount with its sign turned, so a journal amount of -250 arrives here as
// 250 and passes. Both text forms go through this check.
db::Decimal GetAmount(const TUdbetalingLinje &Linje)
{
    const db::Decimal zero(0, 0);
    if (Linje.Belob == zero)
        fejl(Linje, QStringLiteral(":Beløb må ikke være 0!"));
    if (Linje.Belob < zero)
        fejl(Linje, QStringLiteral(":Beløb må ikke være negativt"));
    return Linje.Belob;
}

QString GetAmountText(const TUdbetalingLinje &Linje)
{
    return beloebTekst(GetAmount(Linje), u'.');
}

QString GetAmountTextComma(const TUdbetalingLinje &Linje)
{
    return beloebTekst(GetAmount(Linje), u',');
}

QDate GetDueDate(const TUdbetalingLinje &Linje, const QDate &Today)
{
    // An invalid date gets the same message as a past one. Both limits are inclusive: with Today 1
    // March 2024, dates from that day to 1 March 2025 pass.
    if (!Linje.Forfaldsdato.isValid() || Linje.Forfaldsdato < Today)
        fejl(Linje, QStringLiteral(":Forfaldsdato er før dagsdato"));
    if (Linje.Forfaldsdato > Today.addYears(1))
        fejl(Linje, QStringLiteral(":Forfaldsdato er mere end 1 år frem i tiden"));
    return Linje.Forfaldsdato;
}

QString GetPayerAccount(const TUdbetalingLinje &Linje, const QString &KreditorKontonr)
{
    // Only the length is tested, 11 or 14 characters. The account comes from the creditor setup,
    // not from the line, but the error still carries the line's reference.
    if (KreditorKontonr.size() != 14 && KreditorKontonr.size() != 11)
        fejl(Linje, QStringLiteral(":Betalers kontonr (") + KreditorKontonr +
                        QStringLiteral(") er ikke udfyldt korrekt!\nFeltet findes under "
                                       "Indstillinger/Opsætning af kreditor oplysninger og hedder "
                                       "'Vælg kontonr hvor penge trækkes fra'."));
    return KreditorKontonr;
}

QString GetCardType(const TUdbetalingLinje &Linje)
{
    return Linje.Kortart;
}

QString GetFiCreditorNumber(const TUdbetalingLinje &Linje)
{
    const int length = TOcr::CreditorNumberLength(Linje.Kortart);
    // The checks run on the padded value, so an empty id is caught as all zeros, and for card type
    // 71 an id that needed leading zeros fails the test for a first digit of 8.
    const QString value = UvoZeroPad(Linje.BetalerId, length);
    if (erNul(value))
        fejl(Linje, QStringLiteral(":Kreditornr mangler at blive udfyldt på kreditor"));
    if (Linje.Kortart == u"71" && !value.startsWith(u'8'))
        fejl(Linje, QStringLiteral(":FI Kreditornr skal starte med tallet 8. Værdi: ") + value);
    return value;
}

QString GetPaymentId(const TUdbetalingLinje &Linje)
{
    if (!Linje.Kortart.isEmpty() && TOcr::HasReference(Linje.Kortart) &&
        erNul(Linje.KreditorBetalingsid))
        fejl(Linje,
             QStringLiteral(":Kreditor betalingsid mangler at blive udfyldt på købsfaktura"));
    // A card type without a reference gives an empty text even when the line holds a payment id.
    if (!TOcr::HasReference(Linje.Kortart))
        return QString();
    return UvoZeroPad(Linje.KreditorBetalingsid, TOcr::ReferenceLength(Linje.Kortart));
}

QString GetAdviceText(const TUdbetalingLinje &Linje)
{
    if (Linje.Adviseringstekst.isEmpty() && TOcr::NeedsAdviceText(Linje.Kortart))
        fejl(Linje, QStringLiteral(":Adviseringstekst på købsfakturaen skal udfyldes"));
    return Linje.Adviseringstekst;
}

// The advice text wins and the partner's name is the fallback, so this raises only when both are
// empty.
QString GetAdviceOrName(const TUdbetalingLinje &Linje)
{
    if (!Linje.Adviseringstekst.isEmpty())
        return Linje.Adviseringstekst;
    if (Linje.PartnerFornavn.isEmpty())
        fejl(Linje, QStringLiteral("Kreditor navn er ikke udfyldt"));
    return Linje.PartnerFornavn;
}

QString GetRecipientName(const TUdbetalingLinje &Linje)
{
    if (Linje.PartnerFornavn.isEmpty())
        fejl(Linje, QStringLiteral(":Modtagers navn er ikke sat"));
    return Linje.PartnerFornavn;
}

QString GetExternalCreditorNumber(const TUdbetalingLinje &Linje)
{
    if (Linje.EksternKreditornr.isEmpty())
        fejl(Linje, QStringLiteral(":Eksterne kreditornr mangler på kreditor!"));
    return Linje.EksternKreditornr;
}

QString GetCreditorInvoiceRef(const TUdbetalingLinje &Linje)
{
    // External number 123 with invoice 4567 gives "000000123/0000004567". An empty external number
    // has already raised in GetExternalCreditorNumber; the comparison below refuses a reference
    // where both parts are zero, while one nonzero part is enough to pass.
    const QString ref = UvoZeroPadRaw(GetExternalCreditorNumber(Linje), 9) + u'/' +
                        UvoZeroPadRaw(Linje.KreditorFakturanr, 10);
    if (ref == u"000000000/0000000000")
        fejl(Linje, QStringLiteral(":Adviserings tekst på modtager er ikke sat"));
    return ref;
}

QString GetRecipientRegNo(const TUdbetalingLinje &Linje)
{
    if (Linje.KredRegnr.isEmpty())
        fejl(Linje, QStringLiteral(":Modtagers Regnr er ikke udfyldt"));
    return Linje.KredRegnr;
}

QString GetRecipientAccount(const TUdbetalingLinje &Linje)
{
    return UvoZeroPad(Linje.KredKontonr, 10);
}

// An empty KredRegnr raises nothing here; GetRecipientRegNo is the getter that demands it.
QString GetRecipientRegAndAccount(const TUdbetalingLinje &Linje)
{
    return Linje.KredRegnr + GetRecipientAccount(Linje);
}

QString GetVoucherId(const TUdbetalingLinje &Linje)
{
    return QString::number(Linje.BilagsId);
}

QString GetAddress1(const TUdbetalingLinje &Linje)
{
    return Linje.PartnerAdresse1;
}

QString GetAddress2(const TUdbetalingLinje &Linje)
{
    return Linje.PartnerAdresse2;
}

QString GetCity(const TUdbetalingLinje &Linje)
{
    return Linje.PartnerBynavn;
}

QString GetPostalCode(const TUdbetalingLinje &Linje)
{
    return Linje.PartnerPostnr;
}

QString GetPostalCodeAndCity(const TUdbetalingLinje &Linje)
{
    // toInt gives 0 for text that is not a number, so "8000" is put before the city, while an
    // empty, "0000" or "DK-8000" postal code leaves the city alone.
    if (Linje.PartnerPostnr.trimmed().toInt() != 0)
        return Linje.PartnerPostnr + u' ' + Linje.PartnerBynavn;
    return Linje.PartnerBynavn;
}

void CheckLatin1(const TUdbetalingLinje &Linje, const QString &Value)
{
    // Latin-1 ends at 0xFF: "é" (0xE9) passes and "€" (0x20AC) raises.
    for (const QChar c : Value)
        if (c.unicode() > 0xFF)
            fejl(Linje,
                 QStringLiteral(":Tegnet '") + c + QStringLiteral("' kan ikke sendes til banken"));
}

} // namespace udbetaling
