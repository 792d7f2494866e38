/*
 * Decides which payment fields of a creditor are open, pads the numbers typed into them and words
 * the messages that refuse a number. The padding methods share one helper that re-formats plain
 * digit strings and hands other text back as typed. The padding and the length check of the FI
 * creditor number both get their length from kreditorKortLaengde, so they agree. Nothing here
 * holds state, so no call depends on an earlier one.
 */
#include "economy/customers/kreditor_rules.h"

#include "economy/customers/ocr.h"

namespace {

// "0" stands for no account; padded on leaving the field it reads "0000", still no account.
bool kreditorTomEllerNul(const QString &Value)
{
    const QString v = Value.trimmed();
    if (v.isEmpty())
        return true;
    for (const QChar c : v)
        if (c != u'0')
            return false;
    return true;
}

// Digits only, so that a sign or a blank is kept as typed rather than re-formatted.
bool kreditorHeltal(const QString &Value, qint64 *Out)
{
    const QString v = Value.trimmed();
    // Eighteen digits always fit a qint64; a longer text is refused here and so stays as typed.
    if (v.isEmpty() || v.size() > 18)
        return false;
    for (const QChar c : v)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    bool ok = false;
    *Out = v.toLongLong(&ok);
    return ok;
}

QString kreditorPadded(const QString &Value, int Width)
{
    qint64 v = 0;
    if (!kreditorHeltal(Value, &v))
        return Value;
    // Width is a minimum: with 4, "12" becomes "0012" while "12345" stays whole.
    return QStringLiteral("%1").arg(v, Width, 10, QLatin1Char('0'));
}

// The card type's creditor-number length, 0 for no card type or one the FI cards do not have.
int kreditorKortLaengde(const QString &Kortart)
{
    const QString k = Kortart.trimmed();
    if (k.isEmpty())
        return 0;
    const int length = TOcr::CreditorNumberLength(k);
    // TOcr answers 999 for an unsupported card type; turned into 0, it makes the callers leave the
    // number alone.
    return length <= 19 ? length : 0;
}

} // namespace

KreditorFeltTilstand KreditorFelterAktive(const QString &Regnr, const QString &Kontonr,
                                          const QString &Kortart, const QString &FiKreditornr)
{
    KreditorFeltTilstand t;
    // An account of "0" counts as blank on the next line, but an FI creditor number of "0" counts
    // as filled here.
    const bool kort = Kortart.trimmed().isEmpty() && FiKreditornr.trimmed().isEmpty();
    const bool bank = kreditorTomEllerNul(Regnr) && kreditorTomEllerNul(Kontonr);
    t.Regnr = kort;
    t.Kontonr = kort;
    t.Kortart = bank;
    t.FiKreditornr = bank;
    return t;
}

QString PadKreditorRegnr(const QString &Regnr)
{
    return kreditorPadded(Regnr, 4);
}

QString PadKreditorKontonr(const QString &Kontonr)
{
    return kreditorPadded(Kontonr, 10);
}

QString PadFiKreditornr(const QString &FiKreditornr, const QString &Kortart)
{
    const int length = kreditorKortLaengde(Kortart);
    if (length == 0)
        return FiKreditornr;
    return kreditorPadded(FiKreditornr, length);
}

QString FiKreditornrLaengdeFejl(const QString &Kortart, const QString &FiKreditornr)
{
    const QString kortart = Kortart.trimmed();
    const int length = kreditorKortLaengde(kortart);
    // The text is measured without padding: on card type 71 "1234567" has 7 characters and is
    // refused, as is an empty number.
    if (length == 0 || FiKreditornr.trimmed().size() == length)
        return QString();
    return QStringLiteral("Kreditornr skal være på ") + QString::number(length) +
           QStringLiteral(" cifre på kortart ") + kortart;
}

QString ValiderKreditornr(const QString &Kreditornr, bool IBrugAfAnden)
{
    const QString nr = Kreditornr.trimmed();
    if (nr.isEmpty())
        return QStringLiteral("Kreditornr skal være udfyldt");
    if (IBrugAfAnden)
        return QStringLiteral("Det valgte kreditornr findes i forvejen");
    bool ok = false;
    // Only the success of the conversion is used: 2147483647 fits an int and passes, 2147483648
    // does not.
    nr.toInt(&ok);
    if (!ok && nr != u"0")
        return QStringLiteral("Det valgte kundenr er for langt");
    return QString();
}
