#pragma once

// The rules of the period dialogs and the measures tab: how the end date follows the start date,
// the checks of OK, the hours format, which measure fields may be edited, and the rows that cover
// the work date.

#include <QDate>
#include <QString>

// What the end date may be for a start date. A null date is no limit.
struct TSlutDatoGraenser
{
    QDate Tidligst;
    QDate Senest;
    QDate Forslag; // the end date proposed; null: the end date is left as it is
};

// Earliest: 1 August of the start date's school year. With a latest date (history lines and
// measures, not paying municipalities): 31 July ending that school year, also proposed.
TSlutDatoGraenser SlutDatoGraenser(const QDate &FraDato, bool MedSenesteDato);
// An end date beyond a limit becomes the limit.
QDate KlemSlutDato(const QDate &TilDato, const TSlutDatoGraenser &Graenser);

enum class TPeriodeArt { Historik, Betalingskommune, Tiltag };

struct TPeriodeInput
{
    TPeriodeArt Art = TPeriodeArt::Historik;
    QDate FraDato;
    QDate TilDato;
    bool IkkeAfsluttet = false;
    bool CheckSkoleAar = false;
    int SkoleAar = 0;
    int TiltagTypeId = 0;    // measures: 0 none chosen
    int AktueltSkoleAar = 0; // measures: the current school year
    int KommuneId = 0;       // paying municipalities: 0 none chosen
};

// The texts of every failing check, one a line; empty when the period may be saved.
QString ValidatePeriode(const TPeriodeInput &Input);

// Hours: one to four digits, optionally a comma and one or two decimals.
bool TimerGyldige(const QString &Text);
double TimerVaerdi(const QString &Text); // of a valid text; 0 for an empty one
QString TimerTekst(double Timer);        // two decimals with a comma; empty for 0 and below
QString TimerFejl(const QString &Text);

// Which measure fields are enabled, for the type chosen and the kind of measure.
struct TTiltagFelter
{
    bool Henvisning = false;
    bool Timer = false; // both hours fields and "?"
    bool HenvistAfPPR = false;
    bool Stamfelter = false; // start and end date, type and "Ikke afsluttet"
};
TTiltagFelter TiltagFelter(int TiltagTypeId, bool IsTiltag, int KlasseHenvId,
                           double TotalTimerHold);

// What a refused measure shows of the database's text: from the note's integrity exception to
// before the first "At" after it; the whole text when it holds no such exception.
QString TiltagFejlTekst(const QString &DatabaseText);

// A period covers the date when it starts on or before it and has no end or ends on or after it.
bool PeriodeDaekkerDato(const QDate &FraDato, const QDate &TilDato, const QDate &Dato);
