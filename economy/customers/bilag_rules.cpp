/*
 * Classifies vouchers and works out their captions, due dates, line amounts and copy factors,
 * without keeping any state between calls. Amounts are brought to whole øre as 64-bit integers,
 * multiplied first, and divided only in one shared helper that rounds halves away from zero. A
 * voucher's kind rests on its type, its subsystem and the sign of its net amount, so callers must
 * pass the sign convention each function expects.
 */
#include "economy/customers/bilag_rules.h"

#include <cstdlib>

namespace {

bool isPurchase(const QString &Delsystem)
{
    // Padding and letter case are ignored, so "k " also counts as a purchase.
    return Delsystem.trimmed().compare(QStringLiteral("K"), Qt::CaseInsensitive) == 0;
}

// a / b rounded half away from zero; b > 0.
qint64 divideRounded(qint64 a, qint64 b)
{
    // Rounding works on the absolute value and the sign returns last, so both signs round alike:
    // -250 / 100 gives q = 2, r = 50, hence -3.
    const qint64 q = std::llabs(a) / b;
    const qint64 r = std::llabs(a) % b;
    const qint64 m = (2 * r >= b) ? q + 1 : q;
    return a < 0 ? -m : m;
}

qint64 oere(const db::Decimal &d)
{
    return d.rescaled(2).units;
}

} // namespace

TBilagsArt BilagsArtAfBilag(const QString &Bilagstype, const QString &Delsystem,
                            const db::Decimal &ShownNet)
{
    // This test comes first, so the subsystem and the sign don't matter for type O. Kreditnota is
    // never returned: a negative net outside purchases still gives Faktura, and a purchase of
    // exactly zero is a Koebsfaktura.
    if (Bilagstype.trimmed().compare(QStringLiteral("O"), Qt::CaseInsensitive) == 0)
        return TBilagsArt::Opfordring;
    if (isPurchase(Delsystem))
        return ShownNet.units < 0 ? TBilagsArt::KoebsKreditnota : TBilagsArt::Koebsfaktura;
    return TBilagsArt::Faktura;
}

QString BilagsEditorCaption(TBilagsArt Art, int BilagsId)
{
    const QString id = QStringLiteral("SysId %1").arg(BilagsId);
    switch (Art) {
    case TBilagsArt::Opfordring:
        return QStringLiteral("Opfordring(%1)").arg(id);
    case TBilagsArt::Koebsfaktura:
        return QString::fromUtf8("Købsfaktura(%1)").arg(id);
    case TBilagsArt::KoebsKreditnota:
        return QString::fromUtf8("Købsfaktura(%1) kreditnota").arg(id);
    case TBilagsArt::Faktura:
    case TBilagsArt::Kreditnota:
        break;
    }
    return QStringLiteral("Faktura(%1)").arg(id);
}

QDate BilagsForfaldsdato(const std::optional<TBetalingsTermin> &RecordTerm,
                         const std::optional<TBetalingsTermin> &VoucherTerm,
                         const QDate &InvoiceDate, const QDate &CurrentDueDate, const QDate &Today)
{
    if (!RecordTerm) {
        if (!VoucherTerm)
            return CurrentDueDate;
        return Today.addDays(VoucherTerm->AntalDage);
    }
    // The record's term wins over the voucher's and counts from the invoice date, with today as
    // fallback. With a running month, 10 January plus 14 days starts at 31 January and gives 14
    // February.
    const QDate from = InvoiceDate.isValid() ? InvoiceDate : Today;
    if (RecordTerm->LoebendeMaaned)
        return QDate(from.year(), from.month(), from.daysInMonth()).addDays(RecordTerm->AntalDage);
    return from.addDays(RecordTerm->AntalDage);
}

db::Decimal BilagsLinjeMoms(int Antal, const db::Decimal &Stkpris,
                            const std::optional<db::Decimal> &Momssats)
{
    if (!Momssats)
        return db::Decimal(0, 2);
    // øre x hundredths of a percent: divide by 100 (percent) and by 100 (the rate's decimals).
    const qint64 product = qint64(Antal) * oere(Stkpris) * Momssats->rescaled(2).units;
    // Rounding once per line matters: 3 x 19.99 at 25 % is 3 x 1999 x 2500 / 10000 = 1499 øre,
    // while rounding each unit first would give 1500.
    return db::Decimal(divideRounded(product, 10000), 2);
}

db::Decimal BilagsLinjeNetto(int Antal, const db::Decimal &Stkpris)
{
    return db::Decimal(qint64(Antal) * oere(Stkpris), 2);
}

db::Decimal BilagsLinjeTotal(int Antal, const db::Decimal &Stkpris,
                             const std::optional<db::Decimal> &Momsbelob)
{
    return db::Decimal(BilagsLinjeNetto(Antal, Stkpris).units + (Momsbelob ? oere(*Momsbelob) : 0),
                       2);
}

db::Decimal BilagsNettoAfBrutto(const db::Decimal &Brutto, int MomsProcent)
{
    // Multiplying before dividing keeps the fraction for the rounding: 99.99 at 25 % is 999900 /
    // 125 = 7999.2, so 79.99. MomsProcent must stay above -100 to keep the divisor positive.
    return db::Decimal(divideRounded(oere(Brutto) * 100, 100 + MomsProcent), 2);
}

QString BetalingsBetingelseTekst(const std::optional<QString> &Kode, const QString &Tekst)
{
    if (!Kode)
        return QStringLiteral("Ingen");
    return QStringLiteral("%1 - %2").arg(*Kode, Tekst);
}

QString BilagsIndbetalingsStatusTekst(int Status)
{
    switch (Status) {
    case 1:
        return QString::fromUtf8("Åben");
    case 2:
        return QStringLiteral("Betalt");
    case 3:
        return QStringLiteral("Afvist");
    case 4:
        return QStringLiteral("Afmeldt");
    case 5:
        return QString::fromUtf8("Tilbageført");
    default:
        return QStringLiteral("Ukendt");
    }
}

QString BilagsLinjeOprindelse(const std::optional<int> &AbonnementsId)
{
    // The editor writes 0 on lines made by hand; no subscription has id 0.
    return AbonnementsId && *AbonnementsId != 0 ? QStringLiteral("A") : QStringLiteral("M");
}

TBilagsKopi BilagsKopi(const QString &OensketType, const QString &Delsystem,
                       const db::Decimal &StoredNet)
{
    // The factor is chosen from the amount as shown, yet applies equally to the stored one.
    // Copying a purchase stored as -500 to "K" sees 500 shown and returns -1; one already shown
    // negative keeps 1.
    const qint64 shown = isPurchase(Delsystem) ? -StoredNet.units : StoredNet.units;
    const QString type = OensketType.trimmed().toUpper();
    if (type == QStringLiteral("K"))
        return {QStringLiteral("F"), shown > 0 ? -1 : 1};
    if (type == QStringLiteral("O"))
        return {QStringLiteral("O"), shown < 0 ? -1 : 1};
    return {QStringLiteral("F"), shown < 0 ? -1 : 1};
}
