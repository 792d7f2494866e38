#pragma once

#include <QList>
#include <QString>

// The pages of the team-creation wizard, in the order of its page control.
enum class THoldGuideSide { Holdoprettelse, NyeHoldKlasser, NyeHoldFag, Fremskriv, Diverse, Afslut };

// OprettelsesType: none chosen, new teams for classes and subjects, or roll forward.
constexpr int otIngen = 0;
constexpr int otNyeHold = 1;
constexpr int otFremskriv = 2;

// What "Næste >" looks at on the page shown.
struct TGuideValg
{
    int ValgtType = otIngen; // the radio chosen on the first page
    int KlasserValgt = 0;
    int FagValgt = 0;
    bool FagAendret = false; // the subject ticks were changed since the page was first filled
    int HoldValgt = 0;       // roll-forward rows ticked
};

bool NaesteAktiv(THoldGuideSide Side, const TGuideValg &Valg);
// The page "Næste >" goes to; Type is the radio chosen (first page) or OprettelsesType.
THoldGuideSide NaesteSide(THoldGuideSide Side, int Type);
// The page "< Forrige" goes to.
THoldGuideSide ForrigeSide(THoldGuideSide Side, int OprettelsesType);
// OprettelsesType once the page is shown.
int OprettelsesTypeEfterSide(THoldGuideSide Side, int OprettelsesType);

// The level text of a roll-forward row: "7", or "7 til 9" when the levels differ.
QString FremskrivTrin(int FraKlassetrin, int TilKlassetrin);
// A Greenland subject row makes a team for a class of its own level only.
bool NiveauPasser(int FagKlassetrin, int KlasseKlassetrin);
// The ids as GL_HOLD_GUIDE_FAG takes them: "12,15".
QString KlasseIdTekst(const QList<int> &Ids);

// Empty when the team may be rolled forward under the new name; else the message naming it.
QString FremskrivNavnFejl(const QString &Betegnelse, const QString &NyBetegnelse);
constexpr int MaksHoldBetegnelse = 100;
