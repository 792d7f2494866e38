/*
 * Works out what a class or pupil becomes in the next school year, from values passed in and
 * without touching database or widgets. ProposeFremskrivning builds the starting item for a class,
 * and the column, editor and summary functions read the choice stored in it. When the run then
 * meets an existing target class, TypePairForTarget and KlasselaererCarryOver decide what has to
 * be written, and the run carries it out. No function keeps state, so they can be called in any
 * order.
 */
#include "classes/rollforward_rules.h"

#include <QStringList>

#include <algorithm>

namespace {

// The cap holds for proposed levels and typed levels alike, so neither way leads to a level above
// 10.
constexpr int maxFremskrivKlassetrin = 10;
constexpr int maxNyKlasseLength = 100;

// An empty optional equals no number, so a class without a type is not a preschool class here.
bool isFoerskoletype(std::optional<int> typeId)
{
    return typeId == 98 || typeId == 99;
}

bool isBevarBetegnelseType(std::optional<int> typeId)
{
    return typeId == 3 || typeId == 4 || typeId == 7;
}

} // namespace

TFremskrivningKlasse ProposeFremskrivning(int Id, const QString &Betegnelse, int AntalElever,
                                          std::optional<int> Klassetrin, const QString &Klassespor,
                                          std::optional<int> KlassetypeId)
{
    TFremskrivningKlasse k;
    k.Id = Id;
    k.Betegnelse = Betegnelse;
    k.AntalElever = AntalElever;
    k.NyKlassespor = Klassespor;
    k.ErFoerskoleklasse = isFoerskoletype(KlassetypeId);
    k.BevarBetegnelse = isBevarBetegnelseType(KlassetypeId);
    // Without a readable level there is nothing to add one to: the class keeps its name and gets
    // level 0, while the track and both flags are already set.
    if (!Klassetrin) {
        k.NyKlasse = Betegnelse;
        k.NyKlassetrin = 0;
        return k;
    }
    // Level 7 with track A becomes "8A", and level 10 stays at 10 because of the cap. A class
    // named "*5A" at level 5 keeps its level, but unless its type preserves the name, the new name
    // is built from level and track and becomes "5A".
    const bool keepsLevel = Betegnelse.startsWith(QLatin1Char('*')) || k.ErFoerskoleklasse;
    k.NyKlassetrin = std::min(keepsLevel ? *Klassetrin : *Klassetrin + 1, maxFremskrivKlassetrin);
    k.NyKlasse = (k.ErFoerskoleklasse || k.BevarBetegnelse)
                     ? Betegnelse
                     : QString::number(k.NyKlassetrin) + Klassespor;
    return k;
}

QStringList OprykningstypeTekster()
{
    return {QStringLiteral("Oprykkes ikke"), QStringLiteral("Oprykkes til klasse på denne skole"),
            QStringLiteral("Oprykkes til klasse på anden skole"), QStringLiteral("Afsluttes")};
}

QString OprykningstypeKolonne(const TFremskrivningKlasse &Klasse)
{
    if (Klasse.Oprykningstype == AndenSkole)
        return QStringLiteral("Oprykkes til %1").arg(Klasse.ModtageSkoleNavn);
    // A type outside 0 to 3 gives an empty text, since value() returns a default string for an
    // index the list lacks.
    return OprykningstypeTekster().value(Klasse.Oprykningstype);
}

FremskrivningEditors EditorsForChoice(int Oprykningstype)
{
    switch (Oprykningstype) {
    case DenneSkole:
        return {false, true, true};
    case AndenSkole:
        return {true, false, true};
    // Classes that stay or are ended have no target, so there is nothing to edit.
    default:
        return {false, false, false};
    }
}

int NyKlassetrinFromText(const QString &Text)
{
    bool ok = false;
    const int level = Text.trimmed().toInt(&ok);
    if (!ok || level < 0)
        return 0;
    return std::min(level, maxFremskrivKlassetrin);
}

QString ValidateNyKlasse(const QString &Navn)
{
    if (Navn.size() > maxNyKlasseLength)
        return QStringLiteral("Den nye klassebetegnelse må højst have %1 tegn.")
            .arg(maxNyKlasseLength);
    return {};
}

QString FremskrivningKontrolTekst()
{
    return QStringLiteral(
        "Kontroller at nedenstående omsummering svarer til dine ønsker vedrørende fremskrivningen "
        "af dette skoleår. Hvis du har rettelser, kan du klikke på 'Tilbage'\nog foretage "
        "dem.\nKlik "
        "'Udfør oprykning' for at gennemføre oprykningen.");
}

QString FremskrivningUdfoertTekst()
{
    return QStringLiteral(
        "Guiden\n\"fremskrivning af skoleår\" har nu fremskrevet/oprykket din skole, så næste "
        "skoleår er \nklart til brug.\n\nFor at sikre, at du har de seneste data til rådighed, "
        "vil der blive hentet nye data fra\nden centrale server når du lukker dette vindue.");
}

QString FremskrivningSummaryLine(const TFremskrivningKlasse &Klasse)
{
    QString line =
        QStringLiteral("Nuværende %1 (%2 elever) ").arg(Klasse.Betegnelse).arg(Klasse.AntalElever);
    switch (Klasse.Oprykningstype) {
    case OprykkesIkke:
        return line + QStringLiteral("oprykkes ikke.");
    case DenneSkole:
        return line + QStringLiteral("oprykkes til %1 i det nye skoleår. ").arg(Klasse.NyKlasse) +
               (Klasse.OprykKlasselaerer ? QStringLiteral("Klasselæreren overføres.")
                                         : QStringLiteral("Klasselæreren overføres ikke."));
    case AndenSkole:
        return line + QStringLiteral("oprykkes til %1 på %2. ")
                          .arg(Klasse.NyKlasse, Klasse.ModtageSkoleNavn);
    // Takes Afsluttes and also a number outside the enum.
    default:
        return line + QStringLiteral("afsluttes.");
    }
}

QString ForvaltningSummaryLine(const QString &SkolePlacering, const QString &Elevantal,
                               int Oprykningstype)
{
    // The numbers mean something else here than in FremskrivningType: 1 moves the pupils and a
    // higher number ends their stay, so 2 reads "Afsluttes".
    if (Oprykningstype <= 0)
        return {};
    return QStringLiteral("%1 (%2 elever) ").arg(SkolePlacering, Elevantal) +
           (Oprykningstype == 1 ? QStringLiteral("Oprykkes") : QStringLiteral("Afsluttes"));
}

FremskrivningTypePair TypePairForTarget(int Oprykningstype, std::optional<int> KlassetypeId,
                                        std::optional<int> KlassesubtypeId,
                                        std::optional<int> MaalKlassetypeId,
                                        std::optional<int> MaalKlassesubtypeId)
{
    // A missing type or subtype counts as 0 in the comparison, so (3, null) and (3, 0) are the
    // same pair. The returned T falls back to 1 instead, and S to 0.
    const bool same = KlassetypeId.value_or(0) == MaalKlassetypeId.value_or(0) &&
                      KlassesubtypeId.value_or(0) == MaalKlassesubtypeId.value_or(0);
    if (same)
        return {KlassetypeId.value_or(1), KlassesubtypeId.value_or(0)};
    // With the current class at (3, 0) and the target at (1, 0), a move within the school returns
    // (3, 0) and changes the target class. A move to another school returns (1, 0) and changes the
    // pupils.
    if (Oprykningstype == DenneSkole)
        return {KlassetypeId.value_or(1), KlassesubtypeId.value_or(0), true, false};
    return {MaalKlassetypeId.value_or(1), MaalKlassesubtypeId.value_or(0), false, true};
}

KlasselaererHandling KlasselaererCarryOver(std::optional<int> GammelPrimaer,
                                           const QList<HoldLaerer> &MaalLaerere)
{
    if (!GammelPrimaer)
        return KlasselaererHandling::Ingen;
    if (MaalLaerere.isEmpty())
        return KlasselaererHandling::IndsaetPrimaer;
    // A primary teacher already on the target class is never displaced. If teacher 7 was primary
    // before and the target has 12 as primary, 7 is added as non-primary; if 7 is there and nobody
    // is primary, 7 is promoted.
    const bool hasPrimary = std::any_of(MaalLaerere.begin(), MaalLaerere.end(),
                                        [](const HoldLaerer &l) { return l.Primaer; });
    const bool isAmong =
        std::any_of(MaalLaerere.begin(), MaalLaerere.end(),
                    [&](const HoldLaerer &l) { return l.LarerId == *GammelPrimaer; });
    if (hasPrimary)
        return isAmong ? KlasselaererHandling::Ingen : KlasselaererHandling::IndsaetIkkePrimaer;
    return isAmong ? KlasselaererHandling::GoerPrimaer : KlasselaererHandling::IndsaetPrimaer;
}

int ForvaltningTarget(int Oprykningstype, int Klassetrin, int MaxTrin, int NytHoldId)
{
    // The limit itself is still allowed: with MaxTrin 9, level 9 gets NytHoldId and level 10 gets
    // -1.
    if (Oprykningstype != 1 || (MaxTrin >= 0 && Klassetrin > MaxTrin))
        return -1;
    return NytHoldId;
}

QString FremskrivElevShort(int ElevId)
{
    return QStringLiteral("fremskrivning (ElevId: %1)").arg(ElevId);
}

QString FremskrivElevHistorikFull(int ElevId)
{
    return FremskrivElevShort(ElevId) + QStringLiteral(" - oprettelse af næste år historik");
}

QString FremskrivElevSlutdatoFull(int ElevId)
{
    return FremskrivElevShort(ElevId) +
           QStringLiteral(" - sæt historik fra dato for gamle historik");
}
