#include "economy/payroll/personale_rules.h"

int PersonaleBankFeltBredde(TPersonaleBankFelt Felt)
{
    return Felt == TPersonaleBankFelt::Regnr ? 4 : 10;
}

QString PersonaleBankFeltFejl(TPersonaleBankFelt Felt, const QString &Tekst)
{
    if (!Tekst.trimmed().isEmpty())
        return {};
    return Felt == TPersonaleBankFelt::Regnr ? QStringLiteral("Regnr skal udfyldes.")
                                             : QStringLiteral("Kontonr skal udfyldes.");
}

QString PersonaleBankFeltTekst(TPersonaleBankFelt Felt, const QString &Tekst)
{
    const QString trimmed = Tekst.trimmed();
    const int width = PersonaleBankFeltBredde(Felt);
    if (trimmed.isEmpty() || trimmed.size() > width)
        return Tekst;
    for (QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return Tekst;
    return trimmed.rightJustified(width, u'0');
}

QString PersonaleAnsaetStartFejl(bool Tom)
{
    return Tom ? QStringLiteral("Ansættelses start dato skal udfyldes.") : QString();
}
