#pragma once

// Widget-free rules of the school-year roll-forward: the school wizard's proposals, editors and
// summary, the run's type pair and class-teacher carry-over, and the administration's targets
// and audit texts.

#include <QList>
#include <QString>

#include <optional>

// One class of the school wizard's list: the list item's columns and the choice made for it.
struct TFremskrivningKlasse
{
    int Id = 0;
    int Oprykningstype = 1;
    int ModtageSkoleArId = 0;
    QString ModtageSkoleNavn;
    int NyKlassetrin = 0;
    QString NyKlassespor;
    bool OprykKlasselaerer = true;
    bool AfslutAbonnementer = false;
    bool ErFoerskoleklasse = false;
    bool BevarBetegnelse = false;

    // The list item's columns "Klasse", "Antal elever" and "Ny klasse".
    QString Betegnelse;
    int AntalElever = 0;
    QString NyKlasse;
};

enum FremskrivningType { OprykkesIkke = 0, DenneSkole = 1, AndenSkole = 2, Afsluttes = 3 };

// The proposal for a class of the current year. A level that could not be read is nullopt.
TFremskrivningKlasse ProposeFremskrivning(int Id, const QString &Betegnelse, int AntalElever,
                                          std::optional<int> Klassetrin, const QString &Klassespor,
                                          std::optional<int> KlassetypeId);

// The texts of the choice box, in index order.
QStringList OprykningstypeTekster();
// The "Oprykningstype" column of an item.
QString OprykningstypeKolonne(const TFremskrivningKlasse &Klasse);

struct FremskrivningEditors
{
    bool modtageskole;
    bool klasselaerer;
    bool navnTrinSpor;
};
FremskrivningEditors EditorsForChoice(int Oprykningstype);

// The level editor's text as a level: 0 when it is not a whole number or is negative, at most 10.
int NyKlassetrinFromText(const QString &Text);
// Refusal text for a new class name, empty when it may be stored.
QString ValidateNyKlasse(const QString &Navn);

// The texts both wizards share: step 3's request to check the summary, and the finished page.
QString FremskrivningKontrolTekst();
QString FremskrivningUdfoertTekst();

// The summary line of a class on step 3.
QString FremskrivningSummaryLine(const TFremskrivningKlasse &Klasse);
// The administration's summary line of a row, empty for a row that is not rolled forward.
QString ForvaltningSummaryLine(const QString &SkolePlacering, const QString &Elevantal,
                               int Oprykningstype);

// The type pair (T, S) that pupils already in a found target class are brought into line with,
// and what the run does about a difference between the classes.
struct FremskrivningTypePair
{
    int T;
    int S;
    bool opdaterMaalklasse = false; // type 1: the target takes the current class's type
    bool skiftElevtyper = false;    // type 2: the current class's pupils take the target's type
};
FremskrivningTypePair TypePairForTarget(int Oprykningstype, std::optional<int> KlassetypeId,
                                        std::optional<int> KlassesubtypeId,
                                        std::optional<int> MaalKlassetypeId,
                                        std::optional<int> MaalKlassesubtypeId);

// What becomes of the old class's primary teacher on the target class.
enum class KlasselaererHandling { Ingen, IndsaetPrimaer, IndsaetIkkePrimaer, GoerPrimaer };
struct HoldLaerer
{
    int LarerId;
    bool Primaer;
};
KlasselaererHandling KlasselaererCarryOver(std::optional<int> GammelPrimaer,
                                           const QList<HoldLaerer> &MaalLaerere);

// The administration's target for a pupil: the next-year class, or -1 for a stay that only ends.
// A MaxTrin of -1 (a placement) sets no limit.
int ForvaltningTarget(int Oprykningstype, int Klassetrin, int MaxTrin, int NytHoldId);

// The audit texts of one pupil's move.
QString FremskrivElevShort(int ElevId);
QString FremskrivElevHistorikFull(int ElevId);
QString FremskrivElevSlutdatoFull(int ElevId);
