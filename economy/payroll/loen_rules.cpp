#include "economy/payroll/loen_rules.h"

#include <cmath>

TLoenkodeInterval LoenkodeGruppeInterval(const TLoenkodeGruppe &Gruppe, bool Vedligehold)
{
    if (Vedligehold)
        return {Gruppe.LoenkodeFra, Gruppe.LoenkodeTil};
    return {Gruppe.LoenkodeFraPulje, Gruppe.LoenkodeTilPulje};
}

QString LoenkodeIntervalTekst(const TLoenkodeInterval &Interval)
{
    if (Interval.Fra > 0 && Interval.Til > 0)
        return QStringLiteral("Der kan oprettes lønkoder i intervallet %1 til %2")
            .arg(Interval.Fra)
            .arg(Interval.Til);
    return QStringLiteral("Der kan ikke oprettes lønkoder i denne lønkode gruppe.");
}

bool LoenkodeRedigerbar(int Loenkode, const TLoenkodeInterval &Interval)
{
    if (Interval.Fra == 0 || Interval.Til == 0)
        return false;
    return Loenkode == 0 || (Loenkode >= Interval.Fra && Loenkode <= Interval.Til);
}

QString ValidateLoenkode(int Loenkode, bool FindesIforvejen)
{
    if (Loenkode <= 0)
        return QStringLiteral("Lønkode skal være udfyldt!");
    if (FindesIforvejen)
        return QStringLiteral("Lønkode eksistere iforvejen!");
    return {};
}

TLoenSatsSide LoenSatsSideForSqlKode(const QString &SqlKode)
{
    if (SqlKode.contains(QStringLiteral("Basisløn")))
        return TLoenSatsSide::Basisloen;
    if (SqlKode.contains(QStringLiteral("OK2008")))
        return TLoenSatsSide::OK2008;
    if (SqlKode.contains(QStringLiteral("UndervisningsTillæg")))
        return TLoenSatsSide::Undervisning;
    return TLoenSatsSide::OmraadeTillaeg;
}

qint64 RoundHalfEven(double Value)
{
    return qint64(std::nearbyint(Value)); // the default rounding mode sends halves to even
}

namespace {

// A rate of two decimals in units of 1/10000 krone.
qint64 enheder(const db::Decimal &Sats)
{
    return Sats.rescaled(4).wholeUnits();
}

} // namespace

qint64 ReguleretSatsEnheder(const db::Decimal &Sats, double Procent, double Beloeb)
{
    qint64 r = enheder(Sats);
    if (Procent != 0)
        r = RoundHalfEven(double(r) + double(r) * Procent / 100.0);
    if (Beloeb != 0)
        r = RoundHalfEven(Beloeb * 10000.0 + double(r));
    return r;
}

db::Decimal EnhederTilSats(qint64 Enheder)
{
    qint64 hundreder = Enheder / 100;
    const qint64 rest = Enheder % 100;
    const qint64 absRest = rest < 0 ? -rest : rest;
    const qint64 step = Enheder < 0 ? -1 : 1;
    if (absRest > 50 || (absRest == 50 && (hundreder % 2) != 0))
        hundreder += step;
    return db::Decimal(hundreder, 2);
}

QString ValidateRegulering(const TReguleringsValg &Valg)
{
    if (Valg.Procent == 0 && Valg.Beloeb == 0 && !Valg.UdenFaktor)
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
        const auto setNySats = [r](TSatsRaekke &row) {
            if (!row.Sats || enheder(*row.Sats) != r)
                row.NySats = EnhederTilSats(r);
        };
        if (Valg.Metode == 1) {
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
        if (!post.FraDato.isValid() && !post.TilDato.isValid())
            continue;
        if ((!post.FraDato.isValid() || post.FraDato <= Dato) &&
            (!post.TilDato.isValid() || Dato <= post.TilDato))
            return true;
    }
    return false;
}
