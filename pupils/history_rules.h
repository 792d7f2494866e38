#pragma once

// The rules of the history tab and of the history entry window: the checks of a new line, when
// the class chosen no longer fits, when an edit or a removal touches the CPR subscriptions, and
// when a line may get a level of the pupil's own.

#include <optional>
#include <QDate>
#include <QString>

// What the entry window holds when "Ok" is pressed.
struct TOpretHistorikInput
{
    int SkoleId = 0; // 0: none chosen
    QDate FraDato;
    QDate TilDato;
    bool KlasseValgt = false;
    bool HarPersonligtTrin = false;
    bool PersonligtTrinValgt = false;
};

// The message of the first failing check, in the window's order; empty when the line may be saved.
QString ValidateOpretHistorik(const TOpretHistorikInput &Input);

// Whether the chosen class must be cleared: the class list was loaded for another school or
// another school year than those now chosen (no list loaded: nothing to clear).
bool HistorikKlasseSkalRyddes(int LoadedSkoleId, int LoadedSkoleAar, int SkoleId, int SkoleAar);

// The school year of a date as the window shows it; 0 for no date.
int HistorikSkoleAar(const QDate &Dato);

// Whether an edited line renews the pupil's CPR control subscription: unless the line both ended
// and ends before today. An empty end date (old or new) is an open line.
bool RedigerFornyerAbonnement(const QDate &GammelTilDato, const QDate &NyTilDato,
                              const QDate &Idag);

// Whether removing a line touches the CPR subscriptions: when it did not end before today.
bool FjernRoererAbonnementer(const QDate &TilDato, const QDate &Idag);

// What the personal-level command refuses, in its order: a pupil with grades at the present
// level (KanSkifte is the procedure's status, none when it gave no row), a year-divided normal
// class, a pre-school or 'Andre' class without a level. Empty when the level may change.
struct TPersonligtTrinLinje
{
    std::optional<int> KanSkifte;
    int KlassetypeId = 0;
    bool Standardklasse = false;
    std::optional<int> Elevklassetrin;
};
QString PersonligtTrinFejl(const TPersonligtTrinLinje &Linje);
