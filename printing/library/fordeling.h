#pragma once

// The rules of the cross tables per class (team and exam distributions): one column per team or
// exam, as many a page as the template declares in "@AntalHold".

#include <QString>
#include <QStringList>

namespace printing {

// The pages of a class: the columns divided by the columns a page, rounded up, and at least one
// (a class without columns still prints its pupils). PerPage must be positive.
int FordelingSider(int Kolonner, int PerPage);
// Refuses a column count that is not positive, naming the template variable.
void CheckKolonnerPrSide(int PerPage);

// A team column: the team's name and its description, or its subject's short name when it has
// no description.
QString HoldKolonneTekst(const QString &Betegnelse, const QString &Fagbeskrivelse,
                         const QString &FagKortBetegnelse);
// An exam column: "Da [Dansk skriftlig], Dansk [[FP9]]"; the exam type code empty for other kinds.
QString ProeveKolonneTekst(const QString &FagKortBetegnelse, const QString &Betegnelse,
                           const QString &BekendtgoerelseBetegnelse, int Proveart, bool Greenland);
// A pupil's mark in an exam column: "X", "XE" for computer use 1, "XS" for 2; empty when the pupil
// is not enrolled.
QString ProeveMarkering(bool Tilmeldt, int Computerbrug);

} // namespace printing

class QWidget;

// Printout 70: per class one column per team of HoldIds that the class's current pupils attend,
// an "X" for each pupil on the team at any time.
void PrintHoldfordelingPrKlasse(QWidget *ParentHandle, const QStringList &KlasseIds,
                                const QStringList &HoldIds);
// Printout 71: per class one column per exam of the year its current pupils are enrolled to, "X",
// "XE" or "XS" by their computer use.
void PrintProevefordelingPrKlasse(QWidget *ParentHandle, const QStringList &KlasseIds);
