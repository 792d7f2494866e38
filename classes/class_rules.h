#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QString>

// The widget-free rules of the classes window: the reference date of the pupil counts, which
// class types a school may choose, the checks before a class is saved, the proposed name, the
// questions and pupil updates of a changed class, and the texts of deleting a class.

// The date on which the pupils of a class are counted: 31 July after a past school year, 1 August
// of a future one, the work date in the work date's own school year.
QDate ElevtalReferenceDato(int Skoleaar, const QDate &Arbejdsdato);

// Whether a class of this type may have a level and a track (types 8, 98 and 99 have neither).
bool KlassetypeHarTrinOgSpor(std::optional<int> KlasseTypeId);
// Referral reason and special hours belong to the special classes (types 3 and 7).
bool KlassetypeErSpecialklasse(std::optional<int> KlasseTypeId);
// Types 30, 31 and 32 can be neither renamed nor deleted.
bool KlassetypeErBeskyttet(std::optional<int> KlasseTypeId);

struct TKlassetypeSkole
{
    bool Forvaltning = false;               // the window's school year is an administration's
    bool MaaOpretteNormalOgSpecial = false; // the school's type is among TEGNESKOLER
    int SkoletypeId = 0;
};

// Empty when the school may choose the type; otherwise the refusal, ending with "Vælg en anden
// klassetype.".
QString KlassetypeAfvisning(int KlasseTypeId, const TKlassetypeSkole &Skole);

enum class TKlasseFelt { Ingen, Type, Trin, Spor, Betegnelse };

struct TKlasseInput
{
    std::optional<int> KlasseTypeId;
    std::optional<int> Klassetrin;
    QString Klassespor;
    QString Betegnelse;
};

struct TKlasseFejl
{
    QString Tekst; // empty: the class may go on to the database's check
    TKlasseFelt Felt = TKlasseFelt::Ingen;
};

// The checks of a class before the database's own: type, level and track in a Danish school
// (not an administration's year), then the name.
TKlasseFejl ValiderKlasseFelter(const TKlasseInput &Klasse, bool Forvaltning, bool Groenland);

// Where the database's check sends the user: 1 and 3 the name, 2 the level.
TKlasseFelt FeltForValideringsresultat(int Result);

// The name proposed when the track is left while the name is empty: level and track ("3A").
QString ForeslaaetBetegnelse(std::optional<int> Klassetrin, const QString &Klassespor);

// "Total klokketimer pr. skoleår": 0 is no hours.
std::optional<double> NormaliseretSpecialTimer(std::optional<double> Timer);

// The code of the pupil type the pupils of a class of this type get: 52 for type 3, 53 for 7.
std::optional<int> KlasseTypeKode(int KlasseTypeId);

// A saved class with pupils: what changed.
struct TKlasseaendring
{
    std::optional<int> GammelType;
    std::optional<int> NyType;
    int GammelSubtype = 0; // NULL taken as 0
    int NySubtype = 0;
    std::optional<int> NytTrin;
    double GamleTimer = 0; // NULL taken as 0
    double NyeTimer = 0;
};

enum class TKlasseSpoergsmaalKind { NormalKlasse, AndenKlassetype, Henvisning, SpecialTimer };

struct TKlasseSpoergsmaal
{
    TKlasseSpoergsmaalKind Kind;
    QString Tekst;
};

// The questions, in order, that a change of a class with pupils asks (caption "Zop Klasse").
QList<TKlasseSpoergsmaal> KlasseaendringSpoergsmaal(const TKlasseaendring &Aendring);

struct TKlasseOpdateringer
{
    bool TrinAlle = false;     // every pupil gets the class level
    bool TrinUdenTrin = false; // the pupils without a level get it
    bool Elevtype = false;     // SP_SKIFT_ELEVTYPE_KLASSEVIS
    bool SpecialTimer = false; // every pupil row gets the special hours
};

// The pupil updates after every question was answered Yes.
TKlasseOpdateringer KlasseaendringOpdateringer(const TKlasseaendring &Aendring,
                                               const QList<TKlasseSpoergsmaal> &Besvaret);

// The questions of deleting a class (caption "Bekræft sletning af klasse").
QString SletKlasseSpoergsmaal(const QString &Betegnelse, int Elevtal);
QString SletKlasseIgenSpoergsmaal(const QString &Betegnelse, int Elevtal);

struct TLogBruger
{
    bool LoggetInd = false;
    int BrugerId = 0;
    QString Skolekode;
    int SkoleId = 0;
};

// "brugerid: %d fra aktuel skole %s (skoleid: %d) - " for a signed-in user, else empty.
QString LogBrugerPrefix(const TLogBruger &Bruger);
// The application log's text of a deleted class.
QString SletKlasseLogTekst(const TLogBruger &Bruger, const QString &Betegnelse, int KlasseId);

// The Greenland question of updating the pupils' level.
QString OpdaterElevKlassetrinSpoergsmaal(std::optional<int> Klassetrin);
