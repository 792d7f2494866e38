#pragma once

#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>

// The category menu's state for the node and school it opens on.
struct TKlasserPopupInput
{
    bool Greenland = false;
    bool Forvaltning = false;
    int Param1 = 0;
    // The node's school (a school node or a class's school) uses the program itself.
    bool SkoleErZopBruger = false;
    bool OldAbsence = false;
    bool OldGreenlandAbsence = false;
};

struct TKlasserPopupItems
{
    bool Klasseliste = false;      // "Klasseliste.."
    bool Proevetilmelding = false; // "Prøvetilmeldingsblanketter"
    bool ForvaltningsKlasseliste = false;
    bool ForvaltningsPersonliste = false;
    bool RedigerKlasser = false;
    bool RegistrerFravaer = false;
    bool TilknytElev = false;
    bool IndskrivElev = false;
};

TKlasserPopupItems KlasserPopupRule(const TKlasserPopupInput &Input);

// The pupil menu's state for the node, school and user it opens on.
struct TEleverPopupInput
{
    bool Greenland = false;
    bool Forvaltning = false;
    int Param1 = 0;
    int Param2 = 0;
    bool OekonomiAktiv = false;
    int Skoleaar = 0;
    bool InHouseAccess = false;
};

struct TEleverPopupItems
{
    bool Klasseliste = false; // "Udskriv" > "Klasseliste..."
    bool Oekonomi = false;    // "Vis betaler", the subscriptions and their separator
    bool AfgangsbevisDK = false;
    bool Proevebevis = false;
    bool Support = false;
    bool SendSMS = false;
    // "Masseændring" > "Prøvebevis markeringer...", "SFO...", "Tildel tiltag..."
    bool DanskeMasseaendringer = false;
};

TEleverPopupItems EleverPopupRule(const TEleverPopupInput &Input);

// What a move does to the teams, by FINDES_HOLD_FOR_AFMELD_TILMELD's HOLD_FINDES; empty when the
// move touches no team.
QString HoldFindesTekst(int HoldFindes);
QString FlytHoldSpoergsmaal(const QString &HoldTekst);
QString FlytHistorikFejlTekst(int AntalValgte);

// What "Tilknyt elev" proposes for a new person from the CPR digits: sex by the last digit and
// the birth date from the first six, in 2000 + yy unless that is after the current year.
struct TCprForslag
{
    std::optional<int> Kon; // 1 "Kvinde", 2 "Mand"
    QDate Foedselsdato;     // null when the digits form no date
};
TCprForslag CprForslag(const QString &Digits, int CurrentYear);

// The SFO dialog's message for missing choices; empty when it may close.
QString SFOManglerTekst(int ModulId, const QDate &FraDato);

// The texts of the certificate-markings window that differ between the countries.
struct TMasseaendringTekster
{
    QString KarakterPaafoeres;
    QString UdtalelseVedlaegges;
    QString Forklaring;
};
TMasseaendringTekster MasseaendringTekster(bool Greenland);
// German and French in 7th grade left the certificate after the school year 2016/17.
bool TyskFransk7Synlig(int Skoleaar);
