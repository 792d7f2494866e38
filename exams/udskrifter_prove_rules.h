#pragma once

#include <QString>
#include <QStringList>

// The texts and lists of the exam printouts that need no database: the exam kind by country, the
// distribution list of the text-requirement sheets and the order of the exam grid.
namespace udskrifterprove {

// "FSA"/"FSUA" in Greenland, "FP9"/"FP10" in Denmark for PROVEART 1 or 2; empty otherwise.
QString Proveart(bool Greenland, int Proveart);
// "[FSA]", "[FSUA]", "[FP9]" or "[FP10]" for a caption; empty for another kind.
QString ProveartTag(bool Greenland, int Proveart);
// The exam kind's long name on the text-requirement sheets (printout 30) and on the participant
// labels (printout 33).
QString ProvebeskrivelseTekstopgivelse(bool Greenland, int Proveart);
QString ProvebeskrivelseEtiket(bool Greenland, int Proveart);

// The persons of one exam a distribution list is built from; each name "first last", the
// teachers and censors in their order, the pupils by last name.
struct TFordelingsPersoner
{
    QStringList laerere;
    QStringList censorer;
    QStringList elever;
    QString skolenavn;
};

// One line per copy, in the order of the recipients: "Lærer", "Censor", "Skole", "UVM" and
// "Elever" compared exactly, an entry holding "Andre:" in any case without its first six
// characters; anything else gives no line.
QStringList Fordelingsliste(const QStringList &Modtagere, const TFordelingsPersoner &Personer,
                            bool Greenland);
// The copy's addressee: the text after "{ELEV}" when the line holds it, else the line.
QString Attention(const QString &Linje);

// The user's exam-grid order ("FAG:1;DATO:0", "DATO:0" when empty) as ORDER BY items joined by
// ", " without " ORDER BY "; a pair whose direction is not 0 or 1, or whose column holds other
// characters than letters, digits and "_", is left out.
QString GridSortOrderItems(const QString &GridSortOrder);

} // namespace udskrifterprove
