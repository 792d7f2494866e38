/*
 * Turns plain values into the customer numbers, texts and error messages of pocket money. The
 * functions keep no state and touch neither widgets nor database, so the window and the posting
 * dialog can call them in any order.
 */
#include "economy/payroll/lommepenge_rules.h"

#include "economy/core/uvo_dialog_rules.h"
#include "economy/core/uvo_formatting.h"

QString LommepengeKundenr(int Skolear, int Elevnr)
{
    return UvoZeroPadInt(Skolear, 4) + UvoZeroPadInt(Elevnr, 4);
}

QString LommepengeSaldoTekst(const db::Decimal &Sum)
{
    if (Sum.units == 0)
        return QStringLiteral("Elev har ingen penge på kontoen");
    // The sign is dropped here because the wording carries it: a positive sum is money the pupil
    // has, a negative one is a debt.
    const db::Decimal amount(Sum.units < 0 ? -Sum.units : Sum.units, Sum.scale);
    // "%8.2m": the amount in the money format, right-aligned in at least eight characters.
    const QString text =
        QStringLiteral("%1").arg(UvoAmountText(amount.rescaled(2)) + QStringLiteral(" kr."), 8);
    return Sum.units > 0 ? QStringLiteral("Elev har %1 tilgode").arg(text)
                         : QStringLiteral("Elev skylder %1").arg(text);
}

// For 2026 the list runs from 2006 to 2027. A current year below 2005 gives an empty list.
QList<int> LommepengeSkoleaar(int CurrentSchoolYear)
{
    QList<int> years;
    for (int year = 2006; year <= CurrentSchoolYear + 1; ++year)
        years << year;
    return years;
}

QString LommepengeCaption(int Kind, int PupilCount)
{
    const QString base = Kind == 1 ? QStringLiteral("Udbetal lommepenge på elev")
                                   : QStringLiteral("Indsaet lommepenge på elev");
    return PupilCount > 1 ? base + QStringLiteral("er") : base;
}

QString LommepengeAdvarsel(int Kind)
{
    return Kind == 1 ? QStringLiteral("Bemærk: du er ved at lave masse udbetalinger.")
                     : QStringLiteral("Bemærk: du er ved at lave masse indsættelse.");
}

QString LommepengeStandardTekst(int Kind)
{
    return Kind == 1 ? QStringLiteral("Udbetalt lommepenge")
                     : QStringLiteral("Indbetalt lommepenge");
}

// No check returns early, and a later failure overwrites an earlier text. With amount 0 and a
// blank voucher number, the message is the one about the voucher number.
QString LommepengeFejl(const TLommepengeInput &Input)
{
    QString error;
    if (Input.PupilCount <= 0)
        error = QStringLiteral("Der skal vælges en elev");
    if (!Input.AmountValid || Input.Amount.units <= 0)
        error = QStringLiteral("Beløb skal være udfyldt");
    if (!Input.Date.isValid())
        error = QStringLiteral("Dato skal være udfyldt");
    if (Input.VoucherNo.trimmed().isEmpty())
        error = QStringLiteral("Bilagsnr skal være udfyldt");
    if (!Input.AccountChosen)
        error = QStringLiteral("Kontonr skal være udfyldt");
    return error;
}
