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

namespace {

qint64 oere(const db::Decimal &Value)
{
    return Value.rescaled(2).wholeUnits();
}

} // namespace

std::optional<db::Decimal> SkattekortAMaxIndkRest(const std::optional<db::Decimal> &Graense,
                                                  const db::Decimal &Brugt)
{
    if (!Graense || oere(*Graense) <= 0)
        return std::nullopt;
    return db::Decimal(oere(*Graense) - oere(Brugt), 2);
}

QString PersonaleProcentFejl(const db::Decimal &Procent)
{
    if (Procent.wholeUnits() < 0)
        return QStringLiteral("Procenten må ikke være negativ.");
    if (db::Decimal(100, 0) < Procent)
        return QStringLiteral("Procenten må højst være 100.");
    return {};
}

QString PersonaleFradragFejl(const db::Decimal &Fradrag)
{
    return Fradrag.wholeUnits() < 0 ? QStringLiteral("Fradraget må ikke være negativt.")
                                    : QString();
}
