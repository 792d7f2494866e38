/*
 * Decides the wizard's step moves, which choices may be set and which line of an error is shown,
 * without touching widgets or data.
 */
#include "exams/prove_oprettelses_guide_rules.h"

#include <QRegularExpression>
#include <QStringList>

int ProveGuideTrinEfterFlyt(int Trin, bool Frem, const std::function<bool(int)> &HarDataRaekker)
{
    int trin = Trin;
    for (;;) {
        const int naeste = trin + (Frem ? 1 : -1);
        if (naeste < TrinVelkommen || naeste > TrinBekraeft)
            return Trin;
        trin = naeste;
        const bool medGrids = trin >= Trin9Klasse && trin <= TrinFrivillige;
        if (!medGrids || HarDataRaekker(trin))
            return trin;
    }
}

bool ProveGuideValgKanSaettes(const QVariant &Caption, const QVariant &ReadOnly)
{
    return !Caption.isNull() && Caption.isValid() && ReadOnly.toInt() == 0;
}

QString ProveGuidePostFejl(const QString &FejlTekst)
{
    // \r\n is tried first so that it counts as one break: A\r\nB\r\n splits into A, B and an empty
    // part, and B is returned.
    const QStringList linjer = FejlTekst.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (linjer.size() < 2)
        return FejlTekst;
    return linjer.at(linjer.size() - 2);
}
