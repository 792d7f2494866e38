/*
 * Holds the checks and calculations behind the account postings, free of widgets and database
 * access. Texts are parsed into optional numbers, and the validation builds on those parsers to
 * gather its messages and the first field at fault. The other functions decide which rows and
 * panels are shown and compute running balances and the remaining budget. Amounts are whole
 * numbers of øre, and nothing is kept between calls.
 */
#include "economy/core/kontoposter_rules.h"

#include "economy/core/budget_rules.h"

#include <cstdlib>

namespace {

const QString ksDatoFejl = QStringLiteral("Fra dato skal være mindre end Til dato.\r");

} // namespace

// Equal dates pass, and a missing date is an open end that cannot conflict.
QString KontospecDatoFejl(const QDate &FraDato, const QDate &TilDato)
{
    return FraDato.isValid() && TilDato.isValid() && TilDato < FraDato ? ksDatoFejl : QString();
}

// Surrounding spaces are ignored: " 0100 " gives 100. A blank text, "12a" or a number too large
// for an int gives nothing.
std::optional<int> KontospecKontonr(const QString &Tekst)
{
    bool ok = false;
    const int nr = Tekst.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(nr) : std::nullopt;
}

// Blank and malformed texts both give nothing, so a caller that must tell them apart has to test
// for blank itself.
std::optional<qint64> KontospecBeloeb(const QString &Tekst)
{
    const TBudgetBeloeb b = LaesBudgetBeloeb(Tekst);
    return b.Ok() && !b.Tom ? std::optional<qint64>(b.Oere) : std::nullopt;
}

TKontospecFejl ValiderKontospec(const TKontospecKriterier &K)
{
    TKontospecFejl fejl;
    // Messages add up, but only the first failure sets the field, so the order of the checks
    // decides where the focus goes.
    auto add = [&fejl](const QString &Tekst, TKontospecFelt Felt) {
        fejl.Tekst += Tekst;
        if (fejl.Felt == TKontospecFelt::Ingen)
            fejl.Felt = Felt;
    };
    if (!KontospecDatoFejl(K.FraDato, K.TilDato).isEmpty())
        add(ksDatoFejl, TKontospecFelt::FraDato);

    const bool fraKontoGivet = !K.FraKonto.trimmed().isEmpty();
    const bool tilKontoGivet = !K.TilKonto.trimmed().isEmpty();
    const std::optional<int> fraKonto = KontospecKontonr(K.FraKonto);
    const std::optional<int> tilKonto = KontospecKontonr(K.TilKonto);
    if (fraKontoGivet && !fraKonto)
        add(QStringLiteral("Fra konto skal være et kontonummer.\r"), TKontospecFelt::FraKonto);
    if (tilKontoGivet && !tilKonto)
        add(QStringLiteral("Til konto skal være et kontonummer.\r"), TKontospecFelt::TilKonto);
    // Compared only when both ends parsed, so a malformed number is not reported as a wrong order
    // as well. From 2000 to 1000 fails; 1000 to 1000 passes.
    if (fraKonto && tilKonto && *tilKonto < *fraKonto)
        add(QStringLiteral("Fra kontonummer skal være mindre end Til kontonummer.\r"),
            TKontospecFelt::FraKonto);

    const bool fraBeloebGivet = !K.FraBeloeb.trimmed().isEmpty();
    const bool tilBeloebGivet = !K.TilBeloeb.trimmed().isEmpty();
    const std::optional<qint64> fraBeloeb = KontospecBeloeb(K.FraBeloeb);
    const std::optional<qint64> tilBeloeb = KontospecBeloeb(K.TilBeloeb);
    if (fraBeloebGivet && !fraBeloeb)
        add(QStringLiteral("Fra beløb skal være et beløb med højst to decimaler.\r"),
            TKontospecFelt::FraBeloeb);
    if (tilBeloebGivet && !tilBeloeb)
        add(QStringLiteral("Til beløb skal være et beløb med højst to decimaler.\r"),
            TKontospecFelt::TilBeloeb);
    if (fraBeloeb && tilBeloeb && *tilBeloeb < *fraBeloeb)
        add(QStringLiteral("Fra beløb skal være mindre end Til beløb.\r"),
            TKontospecFelt::FraBeloeb);
    return fejl;
}

qint64 KontospecBilagsnrSort(const QString &Bilagsnr)
{
    const QString t = Bilagsnr.trimmed();
    // Eighteen digits always fit in a qint64, so the conversion at the end cannot overflow.
    if (t.isEmpty() || t.size() > 18)
        return 0;
    // Tests the characters because toLongLong would accept a sign: "0042" gives 42, while "-5" and
    // "A12" give 0.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return 0;
    return t.toLongLong();
}

QString KontospecUdfyldTomt(const QString &Forladt, const QString &Andet)
{
    return Andet.trimmed().isEmpty() ? Forladt : Andet;
}

// A missing date counts as year 0. July 2023 to June 2024 gives true, dates within one year or no
// dates at all give false, and a single open end gives true.
bool KontospecMedtagAarsopgoerelse(const QDate &FraDato, const QDate &TilDato)
{
    const int fra = FraDato.isValid() ? FraDato.year() : 0;
    const int til = TilDato.isValid() ? TilDato.year() : 0;
    return fra != til;
}

bool KontospecVises(bool Udlignet, bool Aarsopgoerelse, bool MedtagAarsopgoerelse)
{
    return !Udlignet && (!Aarsopgoerelse || MedtagAarsopgoerelse);
}

TKontospecVisning KontospecVisning(const QString &FraKonto, const QString &TilKonto,
                                   bool SaldoVisning)
{
    TKontospecVisning v;
    // Compares the texts as they stand, so "1000" and " 1000" do not count as one account.
    const bool enKonto = !FraKonto.isEmpty() && FraKonto == TilKonto;
    v.BudgetPanel = enKonto;
    v.SaldoKolonne = SaldoVisning && enKonto;
    v.StartsaldoPanel = !FraKonto.isEmpty() && FraKonto.compare(TilKonto, Qt::CaseInsensitive) == 0;
    // A running balance only makes sense in the order it was summed, so user sorting is off while
    // its column is shown.
    v.BrugerSortering = !v.SaldoKolonne;
    v.LoebendeSaldo = enKonto;
    return v;
}

// A missing amount counts as 0 but still gets a balance, keeping the list in step with the rows.
// Start 1000 with 200, none and -50 gives 1200, 1200 and 1150; without rows Slut equals Start.
TKontospecSaldi KontospecLoebendeSaldo(qint64 Start, const QList<std::optional<qint64>> &Beloeb)
{
    TKontospecSaldi s;
    s.Slut = Start;
    for (const std::optional<qint64> &b : Beloeb) {
        s.Slut += b.value_or(0);
        s.Saldi << s.Slut;
    }
    return s;
}

// Works on magnitudes, so the sign convention of the account does not matter: -50000 and -20000
// leave 30000. A balance larger than the budget gives a negative result.
qint64 KontospecRestBudget(qint64 Budget, qint64 Saldo)
{
    return std::llabs(Budget) - std::llabs(Saldo);
}

QString KontospecBeloebTekst(qint64 Oere)
{
    return BudgetBeloebSomTekst(Oere);
}
