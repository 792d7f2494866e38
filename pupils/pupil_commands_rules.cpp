/*
 * Decides which entries the class and pupil menus offer, and builds the texts and proposals their
 * commands use. The two popup functions turn an input struct into a struct of flags; flags that no
 * branch sets keep their default of false. The rest are independent helpers that work on their
 * arguments alone, so a caller can use them in any order. Several answer with an empty text to say
 * there is nothing to show.
 */
#include "pupils/pupil_commands_rules.h"

TKlasserPopupItems KlasserPopupRule(const TKlasserPopupInput &Input)
{
    TKlasserPopupItems items;
    // Needs the administration, a node with Param1 4 or 5, and a school that does not use the
    // program itself; the country plays no part.
    items.IndskrivElev =
        Input.Forvaltning && (Input.Param1 == 4 || Input.Param1 == 5) && !Input.SkoleErZopBruger;
    // In Greenland these two entries are offered whether or not Forvaltning is set. Elsewhere
    // Forvaltning splits the five entries into two groups that are never on together.
    if (Input.Greenland) {
        items.Klasseliste = true;
        items.RedigerKlasser = true;
    } else {
        items.Klasseliste = !Input.Forvaltning;
        items.Proevetilmelding = !Input.Forvaltning;
        items.RedigerKlasser = !Input.Forvaltning;
        items.ForvaltningsKlasseliste = Input.Forvaltning;
        items.ForvaltningsPersonliste = Input.Forvaltning;
    }
    items.RegistrerFravaer = Input.OldAbsence || Input.OldGreenlandAbsence;
    items.TilknytElev = Input.Param1 == 80;
    return items;
}

TEleverPopupItems EleverPopupRule(const TEleverPopupInput &Input)
{
    TEleverPopupItems items;
    items.Klasseliste = Input.Param2 > 0 && !Input.Forvaltning && Input.Param1 != 4;
    items.Oekonomi = Input.OekonomiAktiv;
    items.AfgangsbevisDK = !Input.Greenland && Input.Skoleaar <= 2013;
    items.Proevebevis = !Input.Greenland;
    items.Support = Input.InHouseAccess;
    items.SendSMS = !Input.Greenland && !Input.Forvaltning;
    items.DanskeMasseaendringer = !Input.Greenland;
    return items;
}

QString HoldFindesTekst(int HoldFindes)
{
    switch (HoldFindes) {
    case 1:
        return QStringLiteral("afmeldes den gamle klasses hold");
    case 2:
        return QStringLiteral("tilmeldes den nye klasses hold");
    case 3:
        return QStringLiteral("afmeldes den gamle klasses hold og tilmeldes den nye klasses hold");
    default:
        return {};
    }
}

QString FlytHoldSpoergsmaal(const QString &HoldTekst)
{
    // HoldTekst stands in the middle of the sentence, as HoldFindesTekst words it. An empty one
    // would leave a question without a verb, so test for that before asking.
    return QStringLiteral("Skal den/de valgte elever ") + HoldTekst + QStringLiteral("?") +
           QStringLiteral("\r\n") +
           QStringLiteral("OBS! Der sker kun tilmelding til ny klasses hold, såfremt hold i "
                          "forvejen er oprettet på ny klasse.");
}

QString FlytHistorikFejlTekst(int AntalValgte)
{
    return AntalValgte == 1
               ? QStringLiteral("Eleven kunne ikke flyttes pga historik fejl")
               : QStringLiteral("Eleverne er ikke flyttet fordi en eller flere elever har "
                                "historik fejl");
}

TCprForslag CprForslag(const QString &Digits, int CurrentYear)
{
    TCprForslag forslag;
    if (Digits.size() != 10)
        return forslag;
    for (const QChar c : Digits)
        if (!c.isDigit())
            return forslag;
    // Set before the date is examined, so digits such as 3002031234 still propose a sex (4 is
    // even, so 1) although 30 February leaves the date null.
    forslag.Kon = Digits.at(9).digitValue() % 2 == 0 ? 1 : 2;
    const int day = Digits.mid(0, 2).toInt();
    const int month = Digits.mid(2, 2).toInt();
    const int yy = Digits.mid(4, 2).toInt();
    // With CurrentYear 2024, yy 24 gives 2024 and yy 25 gives 1925.
    const int year = 2000 + yy > CurrentYear ? 1900 + yy : 2000 + yy;
    forslag.Foedselsdato = QDate(year, month, day); // null when it is no date
    return forslag;
}

QString SFOManglerTekst(int ModulId, const QDate &FraDato)
{
    QStringList mangler;
    if (ModulId <= 0)
        mangler << QStringLiteral("Modul");
    if (!FraDato.isValid())
        mangler << QStringLiteral("Periode fra");
    if (mangler.isEmpty())
        return {};
    return QStringLiteral("Der skal vælges: \r\n") + mangler.join(QStringLiteral("\r\n"));
}

TMasseaendringTekster MasseaendringTekster(bool Greenland)
{
    const QString bevis = Greenland ? QStringLiteral("afgangsbevis") : QStringLiteral("prøvebevis");
    const QString bestemt =
        Greenland ? QStringLiteral("afgangsbeviset") : QStringLiteral("prøvebeviset");
    // The texts fill the struct by position, so their order must follow the field order of
    // TMasseaendringTekster.
    return {QStringLiteral("Karakter påføres ") + bevis,
            QStringLiteral("Udtalelse vedlægges ") + bevis,
            QStringLiteral("Her kan du masseændre forhold for ") + bestemt +
                QStringLiteral(". Til venstre vælges hvilke felter der skal ændres. Til højre "
                               "sættes værdien af disse felter.")};
}

bool TyskFransk7Synlig(int Skoleaar)
{
    // The year is the one the school year starts in: 2016 still shows the fields, 2017 does not.
    return Skoleaar <= 2016;
}
