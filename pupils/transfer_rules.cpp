/*
 * Decides which schools are told when a pupil changes school and builds the Danish texts for it.
 * HentSkoleArt is the one function that reads the database; the TSkoleArt it returns feeds the
 * predicates, and those pick the page text and the notice. The other functions put strings
 * together or work out grade levels. No state is kept between calls. Aktuel is the user's own
 * school and Anden the other one, and swapping them changes the answers.
 */
#include "pupils/transfer_rules.h"

#include "core/db/query.h"
#include "core/dm/dm.h"

#include <algorithm>

TSkoleArt HentSkoleArt(int SkoleId)
{
    TSkoleArt art;
    if (SkoleId <= 0)
        return art;
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral("SELECT EJERFORHOLD, ZOPBRUGER FROM TSKOLE WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), SkoleId);
    q.execQuery();
    if (!q.eof()) {
        art.Findes = true;
        art.Ejerforhold = q.fieldByName(QStringLiteral("EJERFORHOLD")).asInteger();
        art.ZopBruger = q.fieldByName(QStringLiteral("ZOPBRUGER")).asInteger() == 1;
    }
    q.close();
    return art;
}

bool BrugerZop(const TSkoleArt &Skole)
{
    return Skole.Findes && Skole.ZopBruger;
}

bool ErPrivat(const TSkoleArt &Skole)
{
    // A school that was not found counts as neither private nor using Zop, so !ErPrivat is true
    // for it as well. Pair that negation with BrugerZop, as AutomatiskBesked does.
    return Skole.Findes && Skole.Ejerforhold == 5;
}

bool ErOffentligZopSkole(const TSkoleArt &Skole)
{
    return BrugerZop(Skole) &&
           (Skole.Ejerforhold == 1 || Skole.Ejerforhold == 2 || Skole.Ejerforhold == 6);
}

bool AutomatiskBesked(const TSkoleArt &Aktuel, const TSkoleArt &Anden)
{
    // Not symmetric: with Aktuel of ownership 5 and Anden of ownership 1, both on Zop, the result
    // is true; with the two swapped it is false.
    return BrugerZop(Aktuel) && BrugerZop(Anden) && !ErPrivat(Anden);
}

TBeskedSide IndskrivBeskedSide(const TSkoleArt &Aktuel, const TSkoleArt &Anden, bool IngenSkole)
{
    // The first match wins here. IngenSkole goes first because Anden is then an empty value and
    // would otherwise end in the last text.
    if (IngenSkole)
        return {QStringLiteral("Tryk 'Udfør' for at indskrive eleven."), false};
    if (AutomatiskBesked(Aktuel, Anden))
        return {QStringLiteral("Sekretæren på den skole som eleven udmeldes fra, får automatisk "
                               "besked om at eleven har skiftet skole.\r\nDu kan i feltet "
                               "herunder, skrive en personlig besked til sekretæren."),
                true};
    if (ErPrivat(Aktuel) && ErPrivat(Anden) && BrugerZop(Anden))
        return {QStringLiteral("Fra Zop Privat til Zop Privat"), true};
    return {QStringLiteral("Bemærk at skolen ikke får automatisk besked."), false};
}

TBeskedSide UdmeldBeskedSide(const TSkoleArt &Aktuel, const TSkoleArt &Anden, bool IngenSkole)
{
    // Returns ahead of the rules: without a receiving school Anden is not found, and a Zop school
    // would otherwise get the text about a school outside Zop.
    if (IngenSkole)
        return {QStringLiteral("Du er ved at udmelde en elev uden at angive en modtagende "
                               "skole.\r\nDin indberetningspligt til barnets UU center og barnets "
                               "bopælskommune klarer Zop for dig.\r\nDu behøver ikke at foretage "
                               "dig yderligere. "),
                false};
    // Later rules override earlier ones, as the page has always shown them.
    TBeskedSide side;
    if (AutomatiskBesked(Aktuel, Anden))
        side = {QStringLiteral("Du kan i feltet herunder skrive en besked til sekretæren på den "
                               "modtagende skole.\r\nStamoplysninger og karakterer overføres "
                               "automatisk."),
                true, 72};
    if (BrugerZop(Aktuel) && !BrugerZop(Anden))
        side = {
            QStringLiteral("Du er ved at udmelde en elev til en skole der ikke benytter "
                           "Zop.\r\nSkolen får ikke automatisk besked om, at du har udmeldt "
                           "eleven til skolen. \r\nDu kan eventuelt kontakte skolen, men du har "
                           "ikke pligt til at foretage dig yderligere."),
            false};
    // The one rule that overlaps an earlier one: from ownership 5 to ownership 1, both on Zop,
    // AutomatiskBesked has already filled side, and this replaces all of it, memo height 150
    // included. Moving it up would bring the shorter text back.
    if (ErPrivat(Aktuel) && BrugerZop(Anden) && !ErPrivat(Anden))
        side = {QStringLiteral("Du er ved at udmelde en elev til en offentlig skole der benytter "
                               "Zop.\r\nSkolen får automatisk besked om, at du har udmeldt eleven "
                               "til skolen. \r\nDin indberetningspligt til barnets UU center og "
                               "barnets bopælskommune klarer Zop for dig.\r\nDu behøver ikke at "
                               "foretage dig yderligere. "),
                true, 85, 150};
    if (BrugerZop(Aktuel) && !ErPrivat(Aktuel) && ErPrivat(Anden) && BrugerZop(Anden))
        side = {
            QStringLiteral("Du er ved at udmelde en elev til en privatskole.\r\nPrivatskolen "
                           "får ikke automatisk besked om, at du har udmeldt eleven til "
                           "skolen. \r\nDin indberetningspligt til barnets UU center og barnets "
                           "bopælskommune klarer Zop for dig.\r\nDu behøver ikke at foretage "
                           "dig yderligere. "),
            false};
    if (ErPrivat(Aktuel) && ErPrivat(Anden) && BrugerZop(Anden))
        side = {QStringLiteral("Du er ved at udmelde en elev til en privatskole.\r\nSkolen får "
                               "ikke automatisk besked om, at du har udmeldt eleven til skolen. "
                               "\r\nDu kan eventuelt kontakte skolen, men du har ikke pligt til at "
                               "foretage dig yderligere.\r\nDin indberetningspligt til barnets UU "
                               "center og barnets bopælskommune klarer Zop for dig."),
                false};
    // Still the empty default when no rule matched, for example when Aktuel neither uses Zop nor
    // is private: no text and no memo.
    return side;
}

QString IndskrivBesked(const TSkoleArt &Aktuel, const TSkoleArt &Anden, const TIndmeldtElev &Elev)
{
    const bool beggePrivateZop =
        BrugerZop(Aktuel) && BrugerZop(Anden) && ErPrivat(Aktuel) && ErPrivat(Anden);
    if (!ErOffentligZopSkole(Anden) && !beggePrivateZop)
        return {};
    // The multi-argument arg fills all markers in one pass, so a percent sign in a name is not
    // taken for a marker.
    return QStringLiteral("%1 \t%2 %3, som gik i klassen %4, er pr. %5 indmeldt på %6.")
        .arg(Elev.Cprnr, Elev.Fornavn, Elev.Efternavn, Elev.Klassebetegnelse,
             Elev.Dato.toString(QStringLiteral("dd.MM.yyyy")), Elev.AktuelSkolenavn);
}

QString UdmeldBesked(const TSkoleArt &Anden, const TUdmeldtElev &Elev)
{
    if (!ErOffentligZopSkole(Anden))
        return {};
    // %7 repeats the school name of %1; the arguments follow the markers and not the order of the
    // struct.
    return QStringLiteral("Følgende elev er udmeldt til din skole af %1 (%2). Du skal selv sørge "
                          "for at indmelde eleven på din skole.  \r\n\r\nElevoplysninger: "
                          "%3\t%4 %5\r\n\r\nUdmeldelsen er foretaget af: %6, %7.")
        .arg(Elev.AktuelSkolenavn, Elev.AktuelSkolekode, Elev.Cprnr, Elev.Fornavn, Elev.Efternavn,
             Elev.Brugernavn, Elev.AktuelSkolenavn);
}

QString KommentarTekst(const QString &Memo)
{
    if (Memo.isEmpty())
        return {};
    return QStringLiteral("\r\n\r\nSkolen har følgende kommentar i forbindelse med "
                          "overflytningen:\r\n%1")
        .arg(Memo);
}

QString MasseFlytStatus(int Flyttet, int Sendt, const QString &Skolenavn)
{
    // With 3 moved of 5 sent the text says 3 moved and then 5 - 3 = 2 that could not be. The
    // number is filled in before the school name, so no later arg searches the name for markers.
    QString status =
        Flyttet == 1 ? QStringLiteral("Èn elev blev flyttet til %1.").arg(Skolenavn)
                     : QStringLiteral("%1 elever blev flyttet til %2.").arg(Flyttet).arg(Skolenavn);
    if (Flyttet != Sendt)
        status += QStringLiteral("\r\n%1 elever kunne ikke flyttes på grund af historik fejl.")
                      .arg(Sendt - Flyttet);
    return status;
}

QString MasseFlytElevLinje(const QString &Cprnr, const QString &Fornavn, const QString &Efternavn)
{
    return QStringLiteral("%1 \t%2 %3\r\n").arg(Cprnr, Fornavn, Efternavn);
}

QString MasseFlytAfslutning(const QString &Brugernavn, const QString &AktuelSkolenavn)
{
    // Each pupil line already ends in a line break, so this leading one leaves an empty line
    // before the signature.
    return QStringLiteral("\r\n") + QStringLiteral("Overflytningen er foretaget af: %1, %2.")
                                        .arg(Brugernavn, AktuelSkolenavn);
}

QString MasseFlytIndmeldt(const QString &Kommunenavn, const QString &AktuelSkolenavn,
                          const QDate &Dato, const QString &Linjer, const QString &Afslutning)
{
    // Linjer and Afslutning are joined on after arg, so their contents are not searched for
    // markers.
    return QStringLiteral("Følgende elev(er) er indmeldt af %1 - %2 pr. d. %3 på din "
                          "skole:\r\n\r\n")
               .arg(Kommunenavn, AktuelSkolenavn, Dato.toString(QStringLiteral("dd.MM.yyyy"))) +
           Linjer + Afslutning;
}

QString MasseFlytUdmeldt(const QString &Kommunenavn, const QString &AktuelSkolenavn,
                         const QDate &Dato, const QString &Modtager, const QString &Linjer,
                         const QString &Afslutning)
{
    return QStringLiteral("Følgende elev(er) er udmeldt fra din skole af %1 - %2 pr. d. %3, og "
                          "indmeldt på %4:\r\n\r\n")
               .arg(Kommunenavn, AktuelSkolenavn, Dato.toString(QStringLiteral("dd.MM.yyyy")),
                    Modtager) +
           Linjer + Afslutning;
}

std::optional<int> ForeslaaetTrin(std::optional<int> SidsteTrin, int SidsteSkoleaar,
                                  int FlytSkoleaar)
{
    if (!SidsteTrin)
        return std::nullopt;
    // Level 4 in 2021 and a move in 2023 give 4 + 2023 - 2021 = 6; level 9 in 2020 gives 12, cut
    // to 10. There is no lower limit here.
    return std::min(10, *SidsteTrin + FlytSkoleaar - SidsteSkoleaar);
}

std::optional<int> FlyttetTrin(std::optional<int> KlasseTypeId, std::optional<int> Klassetrin,
                               std::optional<int> PersonligtTrin)
{
    // An optional without a value is unequal to 1, so a missing class type takes the personal
    // level. A type 1 class without a level gives none, and PersonligtTrin is not tried.
    if (KlasseTypeId == 1)
        return Klassetrin;
    if (!PersonligtTrin)
        return std::nullopt;
    // 12 becomes 10 and -1 becomes 0.
    return std::clamp(*PersonligtTrin, 0, 10);
}
