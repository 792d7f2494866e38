/*
 * Steers the team wizard with plain functions that keep no state. Leaving a page goes through
 * NaesteAktiv and then NaesteSide, and the page arrived at passes through
 * OprettelsesTypeEfterSide, whose result decides later branches. The two paths part after the
 * first page and meet again at Diverse. The remaining functions build texts and check levels and
 * names.
 */
#include "classes/team_wizard_rules.h"

#include <QStringList>

bool NaesteAktiv(THoldGuideSide Side, const TGuideValg &Valg)
{
    switch (Side) {
    case THoldGuideSide::Holdoprettelse:
        return Valg.ValgtType == otNyeHold || Valg.ValgtType == otFremskriv;
    case THoldGuideSide::NyeHoldKlasser:
        return Valg.KlasserValgt > 0;
    case THoldGuideSide::NyeHoldFag:
        // Untouched ticks let the user go on even when FagValgt is 0; once they have been changed,
        // at least one must remain.
        return !Valg.FagAendret || Valg.FagValgt > 0;
    case THoldGuideSide::Fremskriv:
        return Valg.HoldValgt > 0;
    case THoldGuideSide::Diverse:
        return true;
    case THoldGuideSide::Afslut:
        return false;
    }
    return false;
}

THoldGuideSide NaesteSide(THoldGuideSide Side, int Type)
{
    switch (Side) {
    case THoldGuideSide::Holdoprettelse:
        return Type == otFremskriv ? THoldGuideSide::Fremskriv : THoldGuideSide::NyeHoldKlasser;
    case THoldGuideSide::NyeHoldKlasser:
        return THoldGuideSide::NyeHoldFag;
    case THoldGuideSide::NyeHoldFag:
    case THoldGuideSide::Fremskriv:
        return THoldGuideSide::Diverse;
    case THoldGuideSide::Diverse:
    case THoldGuideSide::Afslut:
        return THoldGuideSide::Afslut;
    }
    return Side;
}

THoldGuideSide ForrigeSide(THoldGuideSide Side, int OprettelsesType)
{
    switch (Side) {
    case THoldGuideSide::Holdoprettelse:
    case THoldGuideSide::NyeHoldKlasser:
    case THoldGuideSide::Fremskriv:
        return THoldGuideSide::Holdoprettelse;
    case THoldGuideSide::NyeHoldFag:
        return THoldGuideSide::NyeHoldKlasser;
    case THoldGuideSide::Diverse:
        // Both paths lead here, so the page alone cannot tell the way back; the stored type does.
        return OprettelsesType == otFremskriv ? THoldGuideSide::Fremskriv : THoldGuideSide::NyeHoldFag;
    case THoldGuideSide::Afslut:
        return THoldGuideSide::Diverse;
    }
    return Side;
}

// Going back to the first page drops the choice to otIngen, while the shared pages keep the type
// they were given.
int OprettelsesTypeEfterSide(THoldGuideSide Side, int OprettelsesType)
{
    switch (Side) {
    case THoldGuideSide::Holdoprettelse:
        return otIngen;
    case THoldGuideSide::NyeHoldKlasser:
        return otNyeHold;
    case THoldGuideSide::Fremskriv:
        return otFremskriv;
    default:
        return OprettelsesType;
    }
}

QString FremskrivTrin(int FraKlassetrin, int TilKlassetrin)
{
    if (FraKlassetrin == TilKlassetrin)
        return QString::number(FraKlassetrin);
    return QStringLiteral("%1 til %2").arg(FraKlassetrin).arg(TilKlassetrin);
}

bool NiveauPasser(int FagKlassetrin, int KlasseKlassetrin)
{
    return FagKlassetrin == KlasseKlassetrin;
}

QString KlasseIdTekst(const QList<int> &Ids)
{
    QStringList tekst;
    for (int id : Ids)
        tekst << QString::number(id);
    return tekst.join(QLatin1Char(','));
}

QString FremskrivNavnFejl(const QString &Betegnelse, const QString &NyBetegnelse)
{
    // The limit is inclusive: a name of 100 characters passes, one of 101 gives the message.
    if (NyBetegnelse.size() <= MaksHoldBetegnelse)
        return {};
    return QStringLiteral("Holdet \"%1\" kan ikke fremskrives, fordi det nye navn bliver længere "
                          "end %2 tegn.")
        .arg(Betegnelse)
        .arg(MaksHoldBetegnelse);
}
