#pragma once

#include "classes/class_commands.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

struct TLogBruger;

// The class level a team's name begins with: the leading digits of a name of two or more
// characters, when they give at most 10; nothing otherwise.
std::optional<int> LeadingClassLevel(const QString &Betegnelse);

// The level range after one bound changed: the other bound follows so that "fra" <= "til".
struct TKlassetrinInterval
{
    std::optional<int> Fra;
    std::optional<int> Til;
    bool operator==(const TKlassetrinInterval &) const = default;
};
TKlassetrinInterval SynkroniserKlassetrin(TKlassetrinInterval Interval, bool FraAendret);

// The error lines of saving a team, each ending in "\r"; empty when it may be saved. The level
// check against the pupils' personal levels (their lowest and highest) is skipped for a new team.
QString HoldGemFejl(const QString &Betegnelse, bool NytHold, std::optional<int> Mini,
                    std::optional<int> Maxi, int Fra, int Til);

// Which grade-sheet check boxes of a team with the subject may be ticked.
struct TKarakterbladBokse
{
    bool BilagTilAfgangsbevis = true;
    bool PaaKarakterblad = false;
    bool operator==(const TKarakterbladBokse &) const = default;
};
TKarakterbladBokse KarakterbladBokse(std::optional<int> FagId, bool Groenland);
// The four lines of the boxes' hint.
QString KarakterbladHint();

// The team list's subject column: the team's own subject text unless it is blank.
QString HoldFagTekst(const QString &Fagbeskrivelse, const QString &Fagtekst);

// The questions of deleting teams: the first names the team when it is the only one.
QString SletHoldSpoergsmaal(int Antal, const QString &Betegnelse);
QString SletHoldKarakterSpoergsmaal();
// The application log's text of a deleted team.
QString SletHoldLogTekst(const TLogBruger &Bruger, const QString &Beskrivelse, int HoldId);

// The teams of "Holdoversigt": those whose pupil count shows "0" are left out and named in the
// message (empty when none was); the ids of the others, in selection order.
struct THoldoversigtValg
{
    QStringList Ids;
    QString Besked;
};
THoldoversigtValg DelHoldoversigt(const QList<TValgtKlasse> &Hold);

// Whether saving a Greenland team sets its pupils' grade level: level 12 teams whose level changed.
bool SkalSaetteGroenlandNiveau(bool Groenland, std::optional<int> GlNiveau,
                               std::optional<int> GlNiveauVedIndlaesning, std::optional<int> Fra,
                               std::optional<int> Til);
