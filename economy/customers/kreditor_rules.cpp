#include "economy/customers/kreditor_rules.h"

#include "economy/customers/ocr.h"

namespace {

bool emptyOrZero(const QString &Value)
{
    const QString v = Value.trimmed();
    return v.isEmpty() || v == u"0";
}

// Digits only, so that a sign or a blank is kept as typed rather than re-formatted.
bool wholeNumber(const QString &Value, qint64 *Out)
{
    const QString v = Value.trimmed();
    if (v.isEmpty() || v.size() > 18)
        return false;
    for (const QChar c : v)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    bool ok = false;
    *Out = v.toLongLong(&ok);
    return ok;
}

QString padded(const QString &Value, int Width)
{
    qint64 v = 0;
    if (!wholeNumber(Value, &v))
        return Value;
    return QStringLiteral("%1").arg(v, Width, 10, QLatin1Char('0'));
}

// The card type's creditor-number length, 0 for no card type or one the FI cards do not have.
int kortLaengde(const QString &Kortart)
{
    const QString k = Kortart.trimmed();
    if (k.isEmpty())
        return 0;
    const int length = TOcr::CreditorNumberLength(k);
    return length <= 19 ? length : 0;
}

} // namespace

KreditorFeltTilstand KreditorFelterAktive(const QString &Regnr, const QString &Kontonr,
                                          const QString &Kortart, const QString &FiKreditornr)
{
    KreditorFeltTilstand t;
    const bool kort = Kortart.trimmed().isEmpty() && FiKreditornr.trimmed().isEmpty();
    const bool bank = emptyOrZero(Regnr) && emptyOrZero(Kontonr);
    t.Regnr = kort;
    t.Kontonr = kort;
    t.Kortart = bank;
    t.FiKreditornr = bank;
    return t;
}

QString PadKreditorRegnr(const QString &Regnr)
{
    return padded(Regnr, 4);
}

QString PadKreditorKontonr(const QString &Kontonr)
{
    return padded(Kontonr, 10);
}

QString PadFiKreditornr(const QString &FiKreditornr, const QString &Kortart)
{
    const int length = kortLaengde(Kortart);
    if (length == 0)
        return FiKreditornr;
    return padded(FiKreditornr, length);
}

QString FiKreditornrLaengdeFejl(const QString &Kortart, const QString &FiKreditornr)
{
    const QString kortart = Kortart.trimmed();
    const int length = kortLaengde(kortart);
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
    nr.toInt(&ok);
    if (!ok && nr != u"0")
        return QStringLiteral("Det valgte kundenr er for langt");
    return QString();
}
