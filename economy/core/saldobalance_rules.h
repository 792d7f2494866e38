#pragma once

// The trial balance's rules without a window: the coupling and the check of the account range,
// the rest and fulfilment of the budget, the procedure's parameters made from the controls, and
// the caption of the budget menu.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QString>
#include <QVariant>

// "Fra kontonr." and "Til kontonr.": an account number, or nothing for "Alle".
struct TSaldoKontoInterval
{
    std::optional<int> Fra;
    std::optional<int> Til;
    bool operator==(const TSaldoKontoInterval &) const = default;
};

// The range after the user chose Fra in "Fra kontonr.": "Alle" takes "Til kontonr." along to
// "Alle"; an account while "Til kontonr." is "Alle" puts it on the same account.
TSaldoKontoInterval SaldoFraKontonrValgt(const TSaldoKontoInterval &Interval,
                                         std::optional<int> Fra);
// The range after the user chose Til in "Til kontonr.": "Alle" takes "Fra kontonr." along.
TSaldoKontoInterval SaldoTilKontonrValgt(const TSaldoKontoInterval &Interval,
                                         std::optional<int> Til);
// "Til kontonr." is open only while "Fra kontonr." is on an account.
bool SaldoTilKontonrAabent(const TSaldoKontoInterval &Interval);
// The message that refuses the range, or an empty text when it may be used.
QString SaldoKontoIntervalFejl(const TSaldoKontoInterval &Interval);

// "Rest": the year budget less the balance; empty while the period budget is 0 (or empty).
std::optional<db::Decimal> BudgetRest(const QVariant &Saldo, const QVariant &BudgetAar,
                                      const QVariant &BudgetPeriode);
// "Opfyldt i %": the balance as a whole percentage of the year budget (0 for a year budget of 0);
// empty while the period budget is 0 (or empty).
std::optional<int> BudgetPct(const QVariant &Saldo, const QVariant &BudgetAar,
                             const QVariant &BudgetPeriode);

// The parameters of SP_UVOKONTO_FAKTISK_VS_BUDGET in its order; an empty date or "Alle" is Null.
struct TSaldoBalanceParametre
{
    QVariant FRADATO, TILDATO, FRA_KONTONR, TIL_KONTONR;
    int REGNSKABS_ID = 0;
    int ABUDGET_ID = 0;
    int ALTERNATIV_PLAN_ID = 0;
    int A = 1;
    int HENT_SUM = 1;
};
// The window adds up the sum accounts itself only with the newer account procedure on and no
// alternative chart; otherwise the procedure does.
bool SaldoBalanceVinduetSummerer(int AlternativPlanId, bool KontoDatoNy);
// HENT_SUM is 2 (the sum accounts come back empty) exactly when the window adds them up.
TSaldoBalanceParametre SaldoBalanceParametre(const QDate &FraDato, const QDate &TilDato,
                                             const TSaldoKontoInterval &Interval, int RegnskabsId,
                                             int BudgetId, int AlternativPlanId, bool KontoDatoNy);

// "Vælg budget til sammenligning(" + the budget's name + ")".
QString SaldoBudgetMenuCaption(const QString &BudgetNavn);
