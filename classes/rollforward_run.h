#pragma once

// The school's roll-forward run: every class of the wizard's list into the next school year in
// one transaction of the school database, then what must not happen for a run that rolls back
// (the messages to receiving schools, the CPR-register step of ended classes).

#include "classes/rollforward_rules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDM;

class TFremskrivningKoersel
{
public:
    explicit TFremskrivningKoersel(TDM &Dm);
    ~TFremskrivningKoersel();

    // The status label's text; the caller lets the message loop run after it.
    std::function<void(const QString &)> Status;
    // The message to a receiving school (by default through the message service).
    std::function<void(int TilSkolekode, const QString &Emne, const QString &Indhold)> SendBesked;
    // The CPR-register step for one pupil of an ended class (by default the data module's).
    std::function<void(int ElevId)> CprTrin;

    // Preparation and the history check: errors pass on to the caller. Then the main pass and
    // the commit: an error there rolls everything back, shows the error box and gives false.
    bool UdfoerFremskrivning(const QList<TFremskrivningKlasse> &Klasser);

    // "name CPR (class)" of each pupil whose history refused the next-year line; the pupil stays.
    QStringList AfvisteElever;
    // Warnings after the commit (a message that could not be delivered).
    QStringList Advarsler;

private:
    struct Besked
    {
        int ModtageSkoleArId;
        QString NyKlasse;
    };

    void historikKontrol(const QList<TFremskrivningKlasse> &Klasser);
    QList<int> elevIderAfKlasse(int HoldId);
    void hovedgennemloeb(const QList<TFremskrivningKlasse> &Klasser);
    void oprykKlasse(const TFremskrivningKlasse &Klasse);
    void oprykKlasselaerer(int GlHoldId, int NytHoldId);
    void efterCommit();

    // The per-pupil statements, prepared once for the main pass.
    struct Saetninger;
    std::unique_ptr<Saetninger> saet;

    TDM &dm;
    int skoleId = 0;
    int skoleaar = 0;
    QDate arbejdsdato;
    QDate naesteStart;
    QDate aarSlut;
    int nextYearId = 0;
    QList<Besked> beskeder;
    QList<int> afsluttedeKlasser;
    QList<QPair<int, QString>> afviste; // pupil id, class name
};

// The school id of a school-year row; -1 when there is none.
int FindSkoleID(int SkoleArId);
