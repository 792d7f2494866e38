/*
 * Decides which pay-code numbers may be used, recalculates rates by a percentage and an amount,
 * and tests dates against a date table, working on its arguments alone. Regulation runs in order:
 * the typed factors are parsed into a TReguleringsValg, that choice is validated, and the result
 * rows are built from it. Rates are computed as whole units of 1/10000 krone and rounded to two
 * decimals when they enter a result row. The validating functions answer with a message, where an
 * empty string means passed.
 */
#include "economy/payroll/loen_rules.h"

TLoenkodeInterval LoenkodeGruppeInterval(const TLoenkodeGruppe &Gruppe, bool Vedligehold)
{
    if (Vedligehold)
        return {Gruppe.LoenkodeFra, Gruppe.LoenkodeTil};
    return {Gruppe.LoenkodeFraPulje, Gruppe.LoenkodeTilPulje};
}

QString LoenkodeIntervalTekst(const TLoenkodeInterval &Interval)
{
    // Either bound at zero or below counts as a closed interval, so the text does not offer a
    // range such as 0 to 599.
    if (Interval.Fra > 0 && Interval.Til > 0)
        return QStringLiteral("Der kan oprettes lønkoder i intervallet %1 til %2")
            .arg(Interval.Fra)
            .arg(Interval.Til);
    return QStringLiteral("Der kan ikke oprettes lønkoder i denne lønkode gruppe.");
}

bool LoenkodeRedigerbar(int Loenkode, const TLoenkodeInterval &Interval)
{
    // Tested before the number, so a new code (0) is refused too when the group has no interval.
    // With 500 to 599, the codes 0, 500 and 599 pass and 600 does not.
    if (Interval.Fra == 0 || Interval.Til == 0)
        return false;
    return Loenkode == 0 || (Loenkode >= Interval.Fra && Loenkode <= Interval.Til);
}

QString ValidateLoenkode(int Loenkode, const std::optional<TLoenkodeInterval> &Interval,
                         bool FindesIforvejen)
{
    if (Loenkode <= 0)
        return QStringLiteral("Lønkode skal være udfyldt!");
    // An empty Interval skips the range check, but the duplicate check below still applies.
    if (Interval && (Loenkode < Interval->Fra || Loenkode > Interval->Til))
        return QStringLiteral("Lønkoden skal ligge i intervallet %1 til %2")
            .arg(Interval->Fra)
            .arg(Interval->Til);
    if (FindesIforvejen)
        return QStringLiteral("Lønkode eksistere iforvejen!");
    return {};
}

TLoenSatsSide LoenSatsSideForSqlKode(const QString &SqlKode)
{
    // The first match wins and upper and lower case differ, so a rule that holds both Basisløn and
    // OK2008 gives Basisloen.
    if (SqlKode.contains(QStringLiteral("Basisløn")))
        return TLoenSatsSide::Basisloen;
    if (SqlKode.contains(QStringLiteral("OK2008")))
        return TLoenSatsSide::OK2008;
    if (SqlKode.contains(QStringLiteral("UndervisningsTillæg")))
        return TLoenSatsSide::Undervisning;
    return TLoenSatsSide::OmraadeTillaeg;
}

namespace {

// A rate in units of 1/10000 krone.
qint64 enheder(const db::Decimal &Sats)
{
    return Sats.roundedHalfEven(4).wholeUnits();
}

bool erNul(const db::Decimal &Tal)
{
    return Tal.wholeUnits() == 0;
}

std::optional<db::Decimal> reguleringsTal(const QString &Tekst)
{
    QString t = Tekst.trimmed();
    if (t.isEmpty())
        return db::Decimal(0, 4);
    // The comma must become a point before parsing: "2,5" ends as 25000 units at scale 4. More
    // than four decimals are refused, not rounded.
    t.replace(u',', u'.');
    const auto tal = db::Decimal::fromString(t);
    if (!tal || tal->scale > 4)
        return std::nullopt;
    return tal->tryRescaled(4);
}

} // namespace

QString LaesReguleringsFaktor(const QString &ProcentTekst, const QString &BeloebTekst,
                              TReguleringsValg &Valg)
{
    const auto procent = reguleringsTal(ProcentTekst);
    const auto beloeb = reguleringsTal(BeloebTekst);
    // Both texts are parsed before Valg is written, so a bad amount cannot leave a new percentage
    // behind.
    if (!procent || !beloeb)
        return QStringLiteral("Reguleringsfaktoren skal være et tal");
    Valg.Procent = *procent;
    Valg.Beloeb = *beloeb;
    return {};
}

qint64 ReguleretSatsEnheder(const db::Decimal &Sats, const db::Decimal &Procent,
                            const db::Decimal &Beloeb)
{
    qint64 r = enheder(Sats);
    if (!erNul(Procent)) {
        // R x (100 + P) / 100 at the scale of R (4) plus that of P plus 2 for the hundred.
        if (Procent.scale < 0 || Procent.scale > 8)
            throw db::DecimalRangeError();
        // With R = 100.00 (1000000 units) and P = 2.5000 (25000 units, scale 4), faktor is 1000000
        // + 25000 = 1025000 and produkt is 1025000000000 at scale 10, that is 102.5 or 1025000
        // units.
        qint64 faktor = 0, produkt = 0;
        if (__builtin_add_overflow(db::powerOfTen(Procent.scale + 2), Procent.units, &faktor) ||
            __builtin_mul_overflow(r, faktor, &produkt))
            throw db::DecimalRangeError();
        r = db::Decimal(produkt, 4 + Procent.scale + 2).roundedHalfEven(4).wholeUnits();
    }
    if (!erNul(Beloeb)) {
        // A has at most four decimals, so A x 10000 is whole.
        if (Beloeb.scale < 0 || Beloeb.scale > 4)
            throw db::DecimalRangeError();
        // The amount comes after the percentage and is not raised by it: 1025000 units plus 0.50
        // (5000) gives 1030000.
        if (__builtin_add_overflow(r, Beloeb.rescaled(4).wholeUnits(), &r))
            throw db::DecimalRangeError();
    }
    return r;
}

db::Decimal EnhederTilSats(qint64 Enheder)
{
    // For example, 1025050 units (102.5050) become 102.50, while 1025150 (102.5150) become 102.52.
    return db::Decimal(Enheder, 4).roundedHalfEven(2);
}

QString ValidateRegulering(const TReguleringsValg &Valg)
{
    if (erNul(Valg.Procent) && erNul(Valg.Beloeb) && !Valg.UdenFaktor)
        return QStringLiteral("Der skal indsættes en regulerings faktor");
    if (Valg.Metode == 1 && !Valg.SplitDato.isValid())
        return QStringLiteral("Der skal indsættes en per dato, hvor perioden skal indsættes fra");
    return {};
}

std::vector<TSatsRaekke> BeregnRegulering(const std::vector<TSatsRaekke> &Satser,
                                          const TReguleringsValg &Valg)
{
    std::vector<TSatsRaekke> resultat;
    for (const TSatsRaekke &sats : Satser) {
        // A zero rate is left out even when only an amount is added, so it stays zero.
        if (sats.Checked != 1 || !sats.Sats || sats.Sats->wholeUnits() == 0)
            continue;
        TSatsRaekke raekke;
        raekke.Id = sats.Id;
        raekke.FraDato = sats.FraDato;
        raekke.TilDato = sats.TilDato;
        raekke.NyTilDato = sats.NyTilDato;
        raekke.Sats = sats.Sats;
        raekke.FuldeNavn = sats.FuldeNavn;
        const qint64 r = ReguleretSatsEnheder(*sats.Sats, Valg.Procent, Valg.Beloeb);
        // NySats stays empty when the result equals the old rate at four decimals. The extra row
        // of a split has no Sats and therefore gets NySats in every case.
        const auto setNySats = [r](TSatsRaekke &row) {
            if (!row.Sats || enheder(*row.Sats) != r)
                row.NySats = EnhederTilSats(r);
        };
        if (Valg.Metode == 1) {
            // A split on 1 July ends the old row on 30 June and adds a row with NyPost 1 from 1
            // July. That row keeps Id 0 and has no end date.
            raekke.NyFraDato = Valg.SplitDato;
            raekke.TilDato = Valg.SplitDato.addDays(-1);
            raekke.NyLinSats = EnhederTilSats(r);
            resultat.push_back(raekke);
            TSatsRaekke ny;
            ny.NyPost = 1;
            ny.FuldeNavn = sats.FuldeNavn;
            ny.FraDato = Valg.SplitDato;
            setNySats(ny);
            resultat.push_back(ny);
        } else {
            setNySats(raekke);
            resultat.push_back(raekke);
        }
    }
    return resultat;
}

bool DatoTabelDaekker(const std::vector<TDatoTabelPost> &Poster, const QDate &Dato)
{
    if (!Dato.isValid())
        return false;
    for (const TDatoTabelPost &post : Poster) {
        if (post.Dato.isValid() && post.Dato == Dato)
            return true;
        // Without this an entry with no range would count as open at both ends and cover every
        // date.
        if (!post.FraDato.isValid() && !post.TilDato.isValid())
            continue;
        if ((!post.FraDato.isValid() || post.FraDato <= Dato) &&
            (!post.TilDato.isValid() || Dato <= post.TilDato))
            return true;
    }
    return false;
}
