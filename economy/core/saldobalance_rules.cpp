/*
 * Turns the trial balance's filter choices and amounts into a consistent account range, budget
 * figures and procedure parameters. The functions are stateless: the window passes in its present
 * values and writes the results back itself. Coupling the range does not validate it, so
 * SaldoKontoIntervalFejl has to be asked separately.
 */
#include "economy/core/saldobalance_rules.h"

#include "economy/core/uvo_functions.h"

namespace {

db::Decimal oere(const QVariant &Value)
{
    // Null counts as 0.00, and the fixed scale of 2 lets callers compare and subtract the raw
    // units.
    return UvoNullToCurr(Value, db::Decimal(0, 2)).rescaled(2);
}

} // namespace

TSaldoKontoInterval SaldoFraKontonrValgt(const TSaldoKontoInterval &Interval,
                                         std::optional<int> Fra)
{
    TSaldoKontoInterval result{Fra, Interval.Til};
    if (!Fra)
        result.Til.reset();
    else if (!Interval.Til)
        result.Til = Fra;
    return result;
}

TSaldoKontoInterval SaldoTilKontonrValgt(const TSaldoKontoInterval &Interval,
                                         std::optional<int> Til)
{
    TSaldoKontoInterval result{Interval.Fra, Til};
    // A Til below Fra is kept here; SaldoKontoIntervalFejl reports it.
    if (!Til)
        result.Fra.reset();
    return result;
}

bool SaldoTilKontonrAabent(const TSaldoKontoInterval &Interval)
{
    return Interval.Fra.has_value();
}

QString SaldoKontoIntervalFejl(const TSaldoKontoInterval &Interval)
{
    // Without Fra there is no lower bound to compare, so Til is not looked at.
    if (!Interval.Fra)
        return {};
    if (!Interval.Til)
        return QStringLiteral(
            "Der skal vælges en Til kontonr. lige med eller højere end Fra kontonr.");
    if (*Interval.Til < *Interval.Fra)
        return QStringLiteral("Til kontonr. må ikke være mindre end Fra kontonr.");
    return {};
}

std::optional<db::Decimal> BudgetRest(const QVariant &Saldo, const QVariant &BudgetAar,
                                      const QVariant &BudgetPeriode)
{
    if (oere(BudgetPeriode).units == 0)
        return std::nullopt;
    // A year budget of 1000.00 and a balance of 250.50 give 100000 - 25050 = 74950 units, that is
    // 749.50.
    return db::Decimal(oere(BudgetAar).units - oere(Saldo).units, 2);
}

std::optional<int> BudgetPct(const QVariant &Saldo, const QVariant &BudgetAar,
                             const QVariant &BudgetPeriode)
{
    if (oere(BudgetPeriode).units == 0)
        return std::nullopt;
    return UvoPercentOf(QVariant::fromValue(oere(Saldo)), QVariant::fromValue(oere(BudgetAar)));
}

bool SaldoBalanceVinduetSummerer(int AlternativPlanId, bool KontoDatoNy)
{
    return KontoDatoNy && AlternativPlanId < 1;
}

TSaldoBalanceParametre SaldoBalanceParametre(const QDate &FraDato, const QDate &TilDato,
                                             const TSaldoKontoInterval &Interval, int RegnskabsId,
                                             int BudgetId, int AlternativPlanId, bool KontoDatoNy)
{
    TSaldoBalanceParametre p;
    const auto dato = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    p.FRADATO = dato(FraDato);
    p.TILDATO = dato(TilDato);
    if (Interval.Fra) {
        p.FRA_KONTONR = *Interval.Fra;
        // With Til missing, the range narrows to the single account Fra.
        p.TIL_KONTONR = Interval.Til ? QVariant(*Interval.Til) : QVariant(*Interval.Fra);
    }
    p.REGNSKABS_ID = RegnskabsId;
    p.ABUDGET_ID = BudgetId;
    p.ALTERNATIV_PLAN_ID = AlternativPlanId;
    // The same rule decides in the window's Load, so the sums are made in one place.
    p.HENT_SUM = SaldoBalanceVinduetSummerer(AlternativPlanId, KontoDatoNy) ? 2 : 1;
    return p;
}

QString SaldoBudgetMenuCaption(const QString &BudgetNavn)
{
    return QStringLiteral("Vælg budget til sammenligning(") + BudgetNavn + u')';
}
