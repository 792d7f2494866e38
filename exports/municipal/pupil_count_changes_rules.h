#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the municipal overview of pupil-count changes works out without its widgets.

struct TAendringsperiode
{
    QDate Start;
    QDate Slut;
};

// 1 August to 31 December of the year before the work date's year.
TAendringsperiode StandardAendringsperiode(const QDate &Arbejdsdato);

// "(KEY = a) OR (KEY = b) ...", the keys in the order given; empty for no keys.
QString ValgteFilterUdtryk(const QString &KeyField, const QStringList &Keys);

// The category's text ("Fra anden kommune" for 11); any other value as it is.
QString KategoriTekst(const QVariant &Kategori);
// "§20.2" for pupil type 3 and "§20.3" for 7; any other value as it is.
QString ElevtypeTekst(const QVariant &Elevtype);

// The five counts of one direction added up; an empty count is 0.
int AendringSum(const QVariantList &Antal);

// The count fields of the overview, in the order of their columns.
const QStringList &FraFelter();
const QStringList &TilFelter();

// A select over a procedure's rows, those with the key among ":VALGT_0" ... ":VALGT_<n-1>" when
// KeyCount is above 0, in the given order. Source, KeyField and Order are the program's own texts.
QString AendringSelect(const QString &Fields, const QString &Source, const QString &KeyField,
                       int KeyCount, const QString &Order);
