/*
 * The functions keep no state: each takes the type's year, the dates, the names or the amount as
 * arguments and hands back a value for the caller to act on. RetTilskud works on a copy of the
 * subsidy, and the caller reads DatoerRettet to decide whether TilskudSkoleaarFejl has to be
 * shown.
 */
#include "economy/customers/abonnement_rules.h"

#include "core/db/db_helper.h"

#include <QStringList>

QString CalcTilskudNavn(const QString &Navn, bool ErSuTilskud)
{
    return ErSuTilskud ? QString::fromUtf8("Statsstøtte - ") + Navn : Navn;
}

bool AbonnementDatoerGyldige(const QDate &StartDato, const QDate &SlutDato)
{
    return !StartDato.isValid() || !SlutDato.isValid() || StartDato <= SlutDato;
}

TTilskudsPeriode TilskudsPeriode(int TypeAar, const QDate &Idag)
{
    const int aar = TypeAar > 0 ? TypeAar : SchoolYearOf(Idag);
    return {SchoolYearStartDate(aar), SchoolYearEndDate(aar)};
}

TTilskudsRettelse RetTilskud(const TTilskud &Tilskud, bool ErSuTilskud, int TypeAar,
                             const db::Decimal &TerminsBeloeb)
{
    TTilskudsRettelse r{Tilskud, false};
    if (!ErSuTilskud)
        return r;
    r.Tilskud.Beloeb = TerminsBeloeb;
    if (TypeAar <= 0)
        return r;
    // An open date counts as year 0. TypeAar is above 0 by now, so 0 can't match it, and one
    // missing or foreign date is enough to replace both.
    const auto yearOf = [](const QDate &d) { return d.isValid() ? SchoolYearOf(d) : 0; };
    if (yearOf(Tilskud.StartDato) != TypeAar || yearOf(Tilskud.SlutDato) != TypeAar) {
        r.Tilskud.StartDato = SchoolYearStartDate(TypeAar);
        r.Tilskud.SlutDato = SchoolYearEndDate(TypeAar);
        r.DatoerRettet = true;
    }
    return r;
}

QString TilskudSkoleaarFejl(int TypeAar)
{
    return QString::fromUtf8("Start og slutdato er ikke indenfor korrekte skoleår (") +
           QString::number(TypeAar) + u')';
}

QString AbonnementTypeIdListe(const QList<int> &TypeIds)
{
    QStringList ids;
    for (const int id : TypeIds)
        ids << QString::number(id);
    return ids.join(QStringLiteral(", "));
}
