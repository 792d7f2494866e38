#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QWidget;

// The small dialogs that ask for a date, two dates, a period or a range of year groups. Each
// returns its values through its arguments.

class TfrmVaelgDato
{
public:
    TfrmVaelgDato() = delete;
    // "Vælg dato" with one date, preset to Default when it is a real date (after 31-12-1899);
    // returns the date in the edit however the window was closed (null when it is empty).
    static QDate Execute(QWidget *Owner, const QDate &Default);
    static QDate ExecuteWithCaption(const QString &Caption, QWidget *Owner, const QDate &Default);
};

// "Vælg dato" with "Fra" and "Til" preset from the arguments; both come back however the window
// was closed, save by "Annuller", which leaves them. True when it was closed with OK.
bool ChooseDates(QDate &FraDato, QDate &TilDato, QWidget *Owner);

// "Vælg periode": the given dates, or the last month when they are not both set. Both dates come
// back however the window was closed, save by "Annuller", which leaves them and sets *Annulleret.
// True when it was closed with OK.
bool VaelgPeriode(QDate &FraDato, QDate &TilDato, QWidget *Owner, bool *Annulleret = nullptr);
// The same, but the window cannot be closed on a period longer than a year.
bool VaelgPeriodeMaxEtAar(QDate &FraDato, QDate &TilDato, QWidget *Owner);

// "Vælg årgang": two year groups from 1970 to the school year after today's. Both come back
// (0 when none is chosen) however the window was closed; true when it was closed with OK.
bool VaelgAargange(QWidget *Owner, int &FraAargang, int &TilAargang);

// Rules of the dialogs, for a given today.
void PresetPeriode(QDate &FraDato, QDate &TilDato, bool MaxEtAar, const QDate &Today);
bool PeriodeOverEtAar(const QDate &FraDato, const QDate &TilDato);
struct AargangeValg
{
    QList<int> aargange;
    int fraIndex = 0;
    int tilIndex = 0;
};
AargangeValg AargangeListe(const QDate &Today);
