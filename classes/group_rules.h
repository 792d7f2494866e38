#pragma once

#include <functional>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct TLogBruger;

// Group names, remarks and team names are stored in columns of this many characters.
inline constexpr int MaxGruppenavnLaengde = 50;

// A group name as typed for a new or renamed group: the trimmed name and the message that stops
// it, empty when it may be stored. Only a new group is checked against the school year's other
// groups (Existing), without regard to case.
struct TGruppenavn
{
    QString Navn;
    QString Fejl;
};
TGruppenavn KontrollerGruppenavn(const QString &Indtastet, const QStringList &Eksisterende,
                                 bool NyGruppe);

// "Vil du slette gruppen [name]?" with the warning that it cannot be undone.
QString SletGruppeSpoergsmaal(const QString &Gruppenavn);
// The groups window's question of removing members, by their number.
QString FjernMedlemmerSpoergsmaal(int Antal);
// The membership frame's question of removing memberships, by their number.
QString FjernGruppetilmeldingerSpoergsmaal(int Antal);

// The persons a group list from the members' menu is restricted to: the selected members; with
// one of several members selected, Spoerg is asked "Vil du udskrive alle gruppens personer?" and
// Yes gives no restriction (every member).
QStringList GruppelistePersonIds(const QStringList &ValgteMedlemmer, int AntalMedlemmer,
                                 const std::function<bool(const QString &)> &Spoerg);

// A remark as the membership columns hold it: at most 50 characters.
QString Tilknytning(const QString &Indtastet);

// The pasted ids that become memberships: whole numbers naming a group of the frame's school year
// (Aarsgrupper) that the person is not a member of yet (Medlem), each once, in clipboard order.
QList<int> IndsatteGruppeIds(const QStringList &Udklip, const QSet<int> &Aarsgrupper,
                             const QSet<int> &Medlem);

// The message of "Tilføj" on the staff window's Aula-teams panel when no team is left to choose.
QString IngenTeamsBesked(bool LaererHarTeams);

// The message that stops a team name, empty when it may be stored.
QString TeamnavnFejl(const QString &Navn);

// The application log's text of a deleted Aula team.
QString SletTeamLogTekst(const TLogBruger &Bruger, const QString &Navn, int Medlemmer, int TeamId);
