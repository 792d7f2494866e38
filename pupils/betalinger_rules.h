#pragma once

// The texts and values of the municipal payment list ("Betalingsliste"), without a window.

#include <QDate>
#include <QString>

// The six categories of the list, numbered 1 to 6.
constexpr int BetalingKategorier = 6;

// The AKATEGORI of SP_BETALINGER: 2 to the power (number - 1).
int BetalingAKategori(int Nummer);
// Categories 1 to 4 have a period and a basis of their own.
bool BetalingHarPeriode(int Nummer);

// The check box caption of the category in the window (the municipality's full name).
QString BetalingKategoriTekst(int Nummer, const QString &Kommune, int Skoleaar);

// The municipality's name as the printout shows it: cut before the first " Kommune".
QString BetalingKommuneNavn(const QString &Navn);

// One category's choices: the period (none when Fra is null) and the basis (5 September, or the
// pupils' current municipality of residence).
struct TBetalingValg
{
    QDate Fra;
    QDate Til;
    bool Sept5 = true;
};

// "Sidehoved.Type": the category's description ("Default" for a number outside 1 to 6).
QString BetalingKategoriBeskrivelse(int Nummer, const QString &Kommune, int Skoleaar,
                                    const TBetalingValg &Valg);
// "Sidehoved.Periode": the period as "dd-MM-yyyy - dd-MM-yyyy", or the school year without one.
QString BetalingPeriodeTekst(const TBetalingValg &Valg, int Skoleaar);
// A membership's end; without one 31 July ending the school year.
QDate BetalingTilDato(const QDate &TilDato, int Skoleaar);
// The message for a period that cannot be used; empty when it can.
QString BetalingPeriodeFejl(int Nummer, const TBetalingValg &Valg);
