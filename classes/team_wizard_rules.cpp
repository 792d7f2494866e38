#include "classes/team_wizard_rules.h"

#include <QStringList>

bool NaesteAktiv(TGuideSide Side, const TGuideValg &Valg)
{
    switch (Side) {
    case TGuideSide::Holdoprettelse:
        return Valg.ValgtType == otNyeHold || Valg.ValgtType == otFremskriv;
    case TGuideSide::NyeHoldKlasser:
        return Valg.KlasserValgt > 0;
    case TGuideSide::NyeHoldFag:
        return !Valg.FagAendret || Valg.FagValgt > 0;
    case TGuideSide::Fremskriv:
        return Valg.HoldValgt > 0;
    case TGuideSide::Diverse:
        return true;
    case TGuideSide::Afslut:
        return false;
    }
    return false;
}

TGuideSide NaesteSide(TGuideSide Side, int Type)
{
    switch (Side) {
    case TGuideSide::Holdoprettelse:
        return Type == otFremskriv ? TGuideSide::Fremskriv : TGuideSide::NyeHoldKlasser;
    case TGuideSide::NyeHoldKlasser:
        return TGuideSide::NyeHoldFag;
    case TGuideSide::NyeHoldFag:
    case TGuideSide::Fremskriv:
        return TGuideSide::Diverse;
    case TGuideSide::Diverse:
    case TGuideSide::Afslut:
        return TGuideSide::Afslut;
    }
    return Side;
}

TGuideSide ForrigeSide(TGuideSide Side, int OprettelsesType)
{
    switch (Side) {
    case TGuideSide::Holdoprettelse:
    case TGuideSide::NyeHoldKlasser:
    case TGuideSide::Fremskriv:
        return TGuideSide::Holdoprettelse;
    case TGuideSide::NyeHoldFag:
        return TGuideSide::NyeHoldKlasser;
    case TGuideSide::Diverse:
        return OprettelsesType == otFremskriv ? TGuideSide::Fremskriv : TGuideSide::NyeHoldFag;
    case TGuideSide::Afslut:
        return TGuideSide::Diverse;
    }
    return Side;
}

int OprettelsesTypeEfterSide(TGuideSide Side, int OprettelsesType)
{
    switch (Side) {
    case TGuideSide::Holdoprettelse:
        return otIngen;
    case TGuideSide::NyeHoldKlasser:
        return otNyeHold;
    case TGuideSide::Fremskriv:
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
    if (NyBetegnelse.size() <= MaksHoldBetegnelse)
        return {};
    return QStringLiteral("Holdet \"%1\" kan ikke fremskrives, fordi det nye navn bliver længere "
                          "end %2 tegn.")
        .arg(Betegnelse)
        .arg(MaksHoldBetegnelse);
}
