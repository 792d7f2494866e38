/*
 * Holds the decisions and texts for editing, deleting and printing teams, apart from any window or
 * database. Each function takes plain values and returns a result for the caller to store or show.
 * Empty optionals stand for values not set, and the comparisons rely on an empty one being unequal
 * to every number. Splitting teams by pupil count, the log prefix and the test for grade-sheet
 * subjects are borrowed from the class rules and TKarakter.
 */
#include "classes/team_rules.h"

#include "classes/class_rules.h"
#include "grades/karakter.h"

namespace {

// Greenland subjects that never go on the supplement to the leaving certificate.
constexpr int ikkeBilagsfag[] = {1,  3,  4,  5,  8,  9,  13, 15,  17,  18, 28,
                                 29, 30, 34, 35, 36, 37, 70, 500, 501, 502};

} // namespace

std::optional<int> LeadingClassLevel(const QString &Betegnelse)
{
    // "7A" gives 7 and "10.B" gives 10, but the single character "7" gives nothing.
    if (Betegnelse.size() < 2)
        return std::nullopt;
    int n = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the count to 0-9.
    while (n < Betegnelse.size() && Betegnelse.at(n).isDigit() && Betegnelse.at(n).unicode() < 128)
        ++n;
    if (n == 0)
        return std::nullopt;
    bool ok = false;
    const int trin = Betegnelse.left(n).toInt(&ok);
    // A name like "2023 hold" reads as 2023 and is refused, as is a run of digits too long for an
    // int.
    if (!ok || trin > 10)
        return std::nullopt;
    return trin;
}

TKlassetrinInterval SynkroniserKlassetrin(TKlassetrinInterval Interval, bool FraAendret)
{
    // An open bound cannot conflict, so the range is returned unchanged.
    if (!Interval.Fra || !Interval.Til || *Interval.Til >= *Interval.Fra)
        return Interval;
    // With 5 to 3, a change of the lower bound gives 5 to 5 and a change of the upper bound gives
    // 3 to 3: the bound the user just set wins.
    if (FraAendret)
        Interval.Til = Interval.Fra;
    else
        Interval.Fra = Interval.Til;
    return Interval;
}

QString HoldGemFejl(const QString &Betegnelse, bool NytHold, std::optional<int> Mini,
                    std::optional<int> Maxi, int Fra, int Til)
{
    QString fejl;
    if (Betegnelse.trimmed().isEmpty())
        fejl += QStringLiteral("Du mangler at angive en betegnelse.\r");
    // Returns before the level checks, so a new team can only fail on its name.
    if (NytHold)
        return fejl;
    // A lowest pupil level of 4 against a lower bound of 5 adds a line. Without any known level
    // the optional is empty and the check passes. Both level lines can appear together.
    if (Mini && *Mini < Fra)
        fejl += QStringLiteral("Der er mindst én elev på holdet med personligt trin lavere end det "
                               "valgt trin.\r");
    if (Maxi && *Maxi > Til)
        fejl += QStringLiteral("Der er mindst én elev på holdet med personligt trin højere end det "
                               "valgt trin.\r");
    return fejl;
}

TKarakterbladBokse KarakterbladBokse(std::optional<int> FagId, bool Groenland)
{
    const bool karakterbladFag = FagId && TKarakter::IsKarakterbladFag(*FagId);
    TKarakterbladBokse bokse;
    // Outside Greenland BilagTilAfgangsbevis keeps its default of true; only the subject decides
    // the other box.
    if (!Groenland) {
        bokse.PaaKarakterblad = karakterbladFag;
        return bokse;
    }
    // Without a subject this stays true, while the grade-sheet box stays false because
    // karakterbladFag needs a subject. Subject 13 is in the table and turns both off.
    bool bilag = true;
    if (FagId) {
        for (int fag : ikkeBilagsfag)
            bilag = bilag && fag != *FagId;
    }
    bokse.BilagTilAfgangsbevis = bilag;
    bokse.PaaKarakterblad = bilag && karakterbladFag;
    return bokse;
}

QString KarakterbladHint()
{
    return QStringLiteral("Dette flueben er kun relevant for valgfag.\n"
                          "Prøveforberedende valgfag, obligatoriske prøveforberedende fag og \n"
                          "obligatorisker ikke-prøveforberedende fag er allerede på karakterblad "
                          "og \nafgangsbevis.");
}

QString HoldFagTekst(const QString &Fagbeskrivelse, const QString &Fagtekst)
{
    // Trimming only serves the test; the text itself is returned with its blanks.
    return Fagbeskrivelse.trimmed().isEmpty() ? Fagtekst : Fagbeskrivelse;
}

QString SletHoldSpoergsmaal(int Antal, const QString &Betegnelse)
{
    const QString spoergsmaal =
        Antal == 1 ? QStringLiteral("Vil du slette holdet \"") + Betegnelse + QStringLiteral("\"?")
                   : QStringLiteral("Vil du slette de valgte hold?");
    return spoergsmaal + QStringLiteral("\rNB! Denne handling kan ikke fortrydes!");
}

QString SletHoldKarakterSpoergsmaal()
{
    return QStringLiteral("Der findes karakterer for et eller flere af de valgte valghold. Hvis du "
                          "fortsætter vil karakterer for dette hold blive fjernet. Sikker på du "
                          "vil fortsætte?");
}

QString SletHoldLogTekst(const TLogBruger &Bruger, const QString &Beskrivelse, int HoldId)
{
    return LogBrugerPrefix(Bruger) + QStringLiteral("Slettet hold \"") + Beskrivelse +
           QStringLiteral("\" (klasseid: %1)").arg(HoldId);
}

THoldoversigtValg DelHoldoversigt(const QList<TValgtKlasse> &Hold)
{
    const TKlasserEfterElever delt = DelKlasserEfterElever(Hold);
    THoldoversigtValg valg{delt.MedElever, QString()};
    if (!delt.UdenElever.isEmpty())
        valg.Besked = QStringLiteral("Følgende hold uden elever kommer ikke med i udskriften: ") +
                      delt.UdenElever;
    return valg;
}

bool SkalSaetteGroenlandNiveau(bool Groenland, std::optional<int> GlNiveau,
                               std::optional<int> GlNiveauVedIndlaesning, std::optional<int> Fra,
                               std::optional<int> Til)
{
    // An empty level at load differs from any set level, so setting one for the first time counts
    // as a change. With the range 12 to 12, going from 0 to 1 gives true.
    return Groenland && GlNiveau && Fra == 12 && GlNiveau != GlNiveauVedIndlaesning && Til &&
           *Til >= 12;
}
