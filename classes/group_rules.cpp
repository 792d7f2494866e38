/*
 * Decides which group names, remarks, team names and pasted ids are accepted, and words the
 * questions and messages around them. Nothing here reads the database or opens a dialog: callers
 * pass in what was typed, selected or pasted and get back a value or a text, and the one answer
 * needed midway comes through a callback.
 */
#include "classes/group_rules.h"

#include "classes/class_rules.h"

TGruppenavn KontrollerGruppenavn(const QString &Indtastet, const QStringList &Eksisterende,
                                 bool NyGruppe)
{
    TGruppenavn r{Indtastet.trimmed(), {}};
    // The first failing test gives the message. The name is trimmed by now, so three blanks count
    // as empty; 50 characters pass and 51 are stopped.
    if (r.Navn.isEmpty())
        r.Fejl = QStringLiteral("Gruppenavnet må ikke være tomt!");
    else if (r.Navn.size() > MaxGruppenavnLaengde)
        r.Fejl = QStringLiteral("Gruppenavnet må højst være på %1 tegn!").arg(MaxGruppenavnLaengde);
    else if (NyGruppe && Eksisterende.contains(r.Navn, Qt::CaseInsensitive))
        r.Fejl = QStringLiteral("Gruppen findes i forvejen");
    return r;
}

QString SletGruppeSpoergsmaal(const QString &Gruppenavn)
{
    return QStringLiteral("Vil du slette gruppen [%1]?\rNB! Denne handling kan ikke fortrydes")
        .arg(Gruppenavn);
}

QString FjernMedlemmerSpoergsmaal(int Antal)
{
    if (Antal == 1)
        return QStringLiteral("Vil du fjerne 1 medlem?");
    return QStringLiteral("Vil du fjerne %1 medlemmer?").arg(Antal);
}

QString FjernGruppetilmeldingerSpoergsmaal(int Antal)
{
    if (Antal == 1)
        return QStringLiteral("Vil du fjerne gruppetilmeldingen?");
    return QStringLiteral("Vil du fjerne %1 gruppetilmeldinger?").arg(Antal);
}

QStringList GruppelistePersonIds(const QStringList &ValgteMedlemmer, int AntalMedlemmer,
                                 const std::function<bool(const QString &)> &Spoerg)
{
    // With 1 of 12 selected, Yes returns an empty list; 1 of 1 is returned without asking. An
    // empty selection also comes back empty and so restricts nothing either.
    if (ValgteMedlemmer.size() == 1 && AntalMedlemmer > 1 &&
        Spoerg(QStringLiteral("Vil du udskrive alle gruppens personer?")))
        return {};
    return ValgteMedlemmer;
}

QString Tilknytning(const QString &Indtastet)
{
    return Indtastet.left(MaxGruppenavnLaengde);
}

QList<int> IndsatteGruppeIds(const QStringList &Udklip, const QSet<int> &Aarsgrupper,
                             const QSet<int> &Medlem)
{
    QList<int> ids;
    for (const QString &tekst : Udklip) {
        bool ok = false;
        const int id = tekst.trimmed().toInt(&ok);
        // With groups 7 and 9 in the year and 9 already joined, pasting "7", "x", " 7 ", "9" gives
        // just 7.
        if (ok && Aarsgrupper.contains(id) && !Medlem.contains(id) && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QString IngenTeamsBesked(bool LaererHarTeams)
{
    return (LaererHarTeams ? QStringLiteral("Læreren er tilmeldt alle teams.")
                           : QStringLiteral("Der er endnu ikke oprettet teams.")) +
           QStringLiteral("\rDu kan oprette teams fra hovedvinduet under Skole og Aula teams");
}

QString TeamnavnFejl(const QString &Navn)
{
    if (Navn.size() > MaxGruppenavnLaengde)
        return QStringLiteral("Teamets navn må højst være på %1 tegn!").arg(MaxGruppenavnLaengde);
    return {};
}

QString SletTeamLogTekst(const TLogBruger &Bruger, const QString &Navn, int Medlemmer, int TeamId)
{
    // The name is joined on outside the arg calls, which work on the last literal alone, so a "%1"
    // inside a name stays as typed.
    return LogBrugerPrefix(Bruger) + QStringLiteral("Slettet aulateam \"") + Navn +
           QStringLiteral("\", medlemmer:%1  (id: %2)").arg(Medlemmer).arg(TeamId);
}
