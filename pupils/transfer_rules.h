#pragma once

// The rules of a pupil's change of school: which schools get told, the texts of the wizard's
// "Beskeder" page, the messages to the schools, and the mass move's status and grade levels.

#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>

// What the transfer rules need of a school's TSKOLE row; Findes false for a missing row.
struct TSkoleArt
{
    bool Findes = false;
    int Ejerforhold = 0;
    bool ZopBruger = false;
};

// The row of the school with that id, read on the school database; a missing row (or id 0 or -1)
// gives Findes false.
TSkoleArt HentSkoleArt(int SkoleId);

bool BrugerZop(const TSkoleArt &Skole);
bool ErPrivat(const TSkoleArt &Skole);
// Ownership 1, 2 or 6 and using Zop.
bool ErOffentligZopSkole(const TSkoleArt &Skole);
// The other school hears of the change by itself: both use Zop and the other is not private.
bool AutomatiskBesked(const TSkoleArt &Aktuel, const TSkoleArt &Anden);

// The information label of the "Beskeder" page and the personal-message memo under it.
struct TBeskedSide
{
    QString Tekst;
    bool VisMemo = false;
    int MemoTop = -1;    // -1: where it was
    int MemoHoejde = -1; // -1: as it was
};

// Enrolling; Anden is the school the pupil comes from (IngenSkole when the pupil attends none).
TBeskedSide IndskrivBeskedSide(const TSkoleArt &Aktuel, const TSkoleArt &Anden, bool IngenSkole);
// Unenrolling; Anden is the receiving school (IngenSkole when none was chosen).
TBeskedSide UdmeldBeskedSide(const TSkoleArt &Aktuel, const TSkoleArt &Anden, bool IngenSkole);

// The notice of "Elev indmeldt" to the school the enrolled pupil comes from; empty when that
// school gets none.
struct TIndmeldtElev
{
    QString Cprnr, Fornavn, Efternavn, Klassebetegnelse;
    QDate Dato;
    QString AktuelSkolenavn;
};
QString IndskrivBesked(const TSkoleArt &Aktuel, const TSkoleArt &Anden, const TIndmeldtElev &Elev);

// The notice of "Elev indmeldt" to the receiving school of an unenrolled pupil; empty when that
// school gets none.
struct TUdmeldtElev
{
    QString Cprnr, Fornavn, Efternavn;
    QString AktuelSkolenavn, AktuelSkolekode, Brugernavn;
};
QString UdmeldBesked(const TSkoleArt &Anden, const TUdmeldtElev &Elev);

// The personal comment put after the notice; empty for an empty memo.
QString KommentarTekst(const QString &Memo);

// The status box of the mass move: the moved pupils and, when some of those sent did not move,
// the history failures.
QString MasseFlytStatus(int Flyttet, int Sendt, const QString &Skolenavn);

// The mass move's messages. Linjer are the pupil lines ("cpr \tfornavn efternavn\r\n" each).
QString MasseFlytElevLinje(const QString &Cprnr, const QString &Fornavn, const QString &Efternavn);
QString MasseFlytAfslutning(const QString &Brugernavn, const QString &AktuelSkolenavn);
QString MasseFlytIndmeldt(const QString &Kommunenavn, const QString &AktuelSkolenavn,
                          const QDate &Dato, const QString &Linjer, const QString &Afslutning);
QString MasseFlytUdmeldt(const QString &Kommunenavn, const QString &AktuelSkolenavn,
                         const QDate &Dato, const QString &Modtager, const QString &Linjer,
                         const QString &Afslutning);

// The personal level proposed for a pupil: the level of the last base class plus the school years
// since, at most 10; none without a class.
std::optional<int> ForeslaaetTrin(std::optional<int> SidsteTrin, int SidsteSkoleaar,
                                  int FlytSkoleaar);
// The level a moved pupil gets: a normal class's (type 1) level as it is, else the personal
// level of the grid limited to 0 to 10.
std::optional<int> FlyttetTrin(std::optional<int> KlasseTypeId, std::optional<int> Klassetrin,
                               std::optional<int> PersonligtTrin);
