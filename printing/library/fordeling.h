#pragma once

// The rules of the distributions: the cross tables per class (one column per team or exam, as
// many a page as the template declares in "@AntalHold"), and the counts over the municipality's
// schools and districts.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace printing {

// The pages of a class: the columns divided by the columns a page, rounded up, and at least one
// (a class without columns still prints its pupils). PerPage must be positive.
int FordelingSider(int Kolonner, int PerPage);
// Refuses a column count that is not positive, naming the template variable.
void CheckKolonnerPrSide(int PerPage, const QString &Variabel = QStringLiteral("@AntalHold"));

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

// The district columns of printout 44: the districts in order and the total (-1) last.
constexpr int TotalDistrikt = -1;

// The pupil counts by school and district; a pair without a row counts 0.
class DistriktTaelling
{
public:
    void Add(int SkoleId, int Distrikt, int Antal);
    int Antal(int SkoleId, int Distrikt) const;

private:
    QHash<qint64, int> counts;
};

// A school's values in the columns, the total column the sum of the districts before it.
QList<int> DistriktVaerdier(const DistriktTaelling &Taelling, const QList<int> &Kolonner,
                            int SkoleId);
// The columns of each page, PerPage to a page (the template's "@AntalKolonner" + 1).
QList<QList<int>> DistriktSider(const QList<int> &Kolonner, int PerPage);
// A column's heading: the district number, or "Total".
QString DistriktOverskrift(int Distrikt);

// The mother tongues chosen for printout 87 as the procedure reads them: ",1,7,"; ",," when none.
QString ModersmaalListe(const QStringList &Ids);

// What printouts 43, 45, 46 and 87 pass to the class-level counts.
struct FordelingParametre
{
    int skoletype = 1;            // 2: the private schools (43), 1: the own schools
    int modersmaalForskDansk = 0; // 1 for 87: only the chosen mother tongues
    bool vaelgModersmaal = false; // 87 asks for them first
};
// Raises for an id that is none of the four.
FordelingParametre FordelingParametreFor(int UdskriftId);

} // namespace printing

class QWidget;

// Printout 70: per class one column per team of HoldIds that the class's current pupils attend,
// an "X" for each pupil on the team at any time.
void PrintHoldfordelingPrKlasse(QWidget *ParentHandle, const QStringList &KlasseIds,
                                const QStringList &HoldIds);
// Printout 71: per class one column per exam of the year its current pupils are enrolled to, "X",
// "XE" or "XS" by their computer use.
void PrintProevefordelingPrKlasse(QWidget *ParentHandle, const QStringList &KlasseIds);
