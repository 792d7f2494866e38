#pragma once

// Rules of the pupil's subscriptions tab and its dialogs, without widgets.

#include "core/db/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

// The subsidy type as lists show it: state support carries "Statsstøtte - " before its name.
QString CalcTilskudNavn(const QString &Navn, bool ErSuTilskud);

// False when both dates are set and the start comes after the end; an open date is never wrong.
bool AbonnementDatoerGyldige(const QDate &StartDato, const QDate &SlutDato);

// The period a chosen subsidy type gets: the school year of the type, or of today when the type
// belongs to every year (no year, or 0).
struct TTilskudsPeriode
{
    QDate StartDato;
    QDate SlutDato;
};
TTilskudsPeriode TilskudsPeriode(int TypeAar, const QDate &Idag);

// A subsidy about to be saved. State support always takes off the type's amount per term, and
// must lie in the type's school year: when the start or the end date lies in another school year
// (or is open), both become the first and last day of the type's year and Rettet is set, so the
// user can be told. A state support without a year keeps its dates.
struct TTilskud
{
    db::Decimal Beloeb;
    QDate StartDato;
    QDate SlutDato;
};
struct TTilskudsRettelse
{
    TTilskud Tilskud;
    bool DatoerRettet = false;
};
TTilskudsRettelse RetTilskud(const TTilskud &Tilskud, bool ErSuTilskud, int TypeAar,
                             const db::Decimal &TerminsBeloeb);
// The box shown when the dates were corrected.
QString TilskudSkoleaarFejl(int TypeAar);

// The chosen types' ids in the right list's order, joined by ", ".
QString AbonnementTypeIdListe(const QList<int> &TypeIds);
