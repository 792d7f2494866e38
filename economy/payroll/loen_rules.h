#pragma once

// The widget-free rules of the payroll set-up windows: the number intervals of the pay-code
// groups, the checks before a pay code is saved, the page of the rate window that a pay code's
// calculation rule names, the computation of regulated rates and the dates a date table covers.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// --- Pay codes ----------------------------------------------------------------------------------

struct TLoenkodeGruppe
{
    int LoenkodeFra = 0, LoenkodeTil = 0;           // the maker's interval
    int LoenkodeFraPulje = 0, LoenkodeTilPulje = 0; // the school's pool
};

struct TLoenkodeInterval
{
    int Fra = 0, Til = 0;
    bool operator==(const TLoenkodeInterval &) const = default;
};

// The maker's interval in maintenance mode, else the school's pool.
TLoenkodeInterval LoenkodeGruppeInterval(const TLoenkodeGruppe &Gruppe, bool Vedligehold);
// The read-only text beside the group box.
QString LoenkodeIntervalTekst(const TLoenkodeInterval &Interval);
// A code may be edited when both bounds are open and its number (0 for a new one) lies within.
bool LoenkodeRedigerbar(int Loenkode, const TLoenkodeInterval &Interval);
// The first failing check's message ("Fejl i indtastning"), empty when the code may be saved.
// Interval is the group's open interval when the code is the current mode's own (a school's code
// outside maintenance mode, a maker's in it), whose number must then lie within; empty otherwise.
QString ValidateLoenkode(int Loenkode, const std::optional<TLoenkodeInterval> &Interval,
                         bool FindesIforvejen);

// --- Rates and supplements ----------------------------------------------------------------------

enum class TLoenSatsSide { Basisloen, OK2008, Undervisning, OmraadeTillaeg };

// The page that the calculation rule names; the area-supplement page when it names none.
TLoenSatsSide LoenSatsSideForSqlKode(const QString &SqlKode);

// --- Rate regulation ----------------------------------------------------------------------------

struct TReguleringsValg
{
    db::Decimal Procent{0, 4}; // P, negative to lower the rates
    db::Decimal Beloeb{0, 4};  // A, kroner added to every rate
    int Metode = 1;            // 0 update the row, 1 new row from the split date
    QDate SplitDato;           // D
    bool UdenFaktor = false;
};

// The rows of the rate list and of the result, as the grids show them.
struct TSatsRaekke
{
    int Checked = 0;
    int NyPost = 0;
    int Id = 0;
    std::optional<db::Decimal> Sats, NySats, NyLinSats;
    QString FuldeNavn;
    QDate FraDato, TilDato, NyFraDato, NyTilDato;
};

// The percentage and the amount as typed ("2,5", "-10", empty for 0; at most four decimals)
// into Valg; "Reguleringsfaktoren skal være et tal" when either is not a number.
QString LaesReguleringsFaktor(const QString &ProcentTekst, const QString &BeloebTekst,
                              TReguleringsValg &Valg);
// The regulated rate in units of 1/10000 krone: R + R x P / 100 exactly, a half to the even
// unit, then A x 10000 added. Throws db::DecimalRangeError when it does not fit.
qint64 ReguleretSatsEnheder(const db::Decimal &Sats, const db::Decimal &Procent,
                            const db::Decimal &Beloeb);
// Units of 1/10000 krone as an amount of two decimals, a half to the even neighbour.
db::Decimal EnhederTilSats(qint64 Enheder);
// The message that keeps the user on the regulation page, empty when the rates can be computed.
QString ValidateRegulering(const TReguleringsValg &Valg);
// The result rows of the chosen, non-zero rates.
std::vector<TSatsRaekke> BeregnRegulering(const std::vector<TSatsRaekke> &Satser,
                                          const TReguleringsValg &Valg);

// --- Date tables --------------------------------------------------------------------------------

struct TDatoTabelPost
{
    QDate Dato, FraDato, TilDato;
};

// True when an entry is the date itself or has a from- or to-date and the date lies between
// them (an empty end leaves that side open).
bool DatoTabelDaekker(const std::vector<TDatoTabelPost> &Poster, const QDate &Dato);
