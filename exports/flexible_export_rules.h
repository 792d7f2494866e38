#pragma once

// The rules of the flexible export that need no window: the grid order of a saved extract, the
// stored field list, the chosen columns of the extract's lines, the pupil id batches and the age
// check.

#include <QList>
#include <QString>
#include <QStringList>

// One row of the field grid.
struct TFleksFelt
{
    QString Feltnavn;
    bool Valgt = false;
    bool operator==(const TFleksFelt &) const = default;
};

struct TFleksGridOrden
{
    QList<TFleksFelt> Felter;
    // The extract named a column that the procedure no longer delivers.
    bool ManglerFelt = false;
};

// The grid after choosing an extract: its names (ticked) in their saved order, then the other
// columns (unticked) in the procedure's order. Names are matched ignoring case; one the procedure
// lacks, an empty one or a repeated one is skipped. No names ("INGEN VALGT"): every column
// unticked, in the procedure's order.
TFleksGridOrden FleksGridOrden(const QStringList &AlleFelter, const QStringList &UdtraekFelter);

// VALGT_FELTER_LISTE of the names, and the names of a stored list. The reader takes anything:
// junk quoting yields pieces that name no column and are skipped by FleksGridOrden.
QString FleksFeltListeTekst(const QStringList &Felter);
// The field as the list of fields shows it: a Danish caption in place of the file's field name
// ("foedselsdato" -> "Fødselsdato"); an unknown name with a capital and blanks for "_".
QString FleksFeltTekst(const QString &Felt);
QStringList FleksFeltListe(const QString &Tekst);

// A value of the output: within double quotes, each inner quote doubled, when it holds the
// separator, a double quote or a line break (which would shift the columns after it).
QString FleksVaerdi(const QString &Vaerdi, const QString &Separator);

// The chosen columns of the extract's lines: built from the first OUTLINE (the column names), it
// turns every OUTLINE, the first included, into the values of the chosen columns in the chosen
// order, joined by the separator. A chosen name the header lacks contributes nothing.
class TFleksKolonner
{
public:
    TFleksKolonner(const QString &FoersteOutline, const QStringList &Valgte,
                   const QString &Separator);
    // The output line, without the blanks around it (a separator that is itself a blank or a tab
    // is kept, so an empty first or last value does not disappear).
    QString Linje(const QString &Outline) const;

private:
    QList<int> kolonner;
    QString separator;
};

namespace db {
class Query;
}

// What an export read from the extract's rows.
struct TFleksLaesning
{
    QStringList Linjer;
    QString FoersteOutline; // the column names as the procedure gave them
    QStringList Cprs;       // CPRNUMRE_TIL_LOGNING of the rows that have one
};
// Reads the executed query's rows (OUTLINE, and CPRNUMRE_TIL_LOGNING when it has the column) into
// the output lines of the chosen columns; database errors reach the caller.
TFleksLaesning FleksLaesLinjer(db::Query &Query, const QStringList &Valgte,
                               const QString &Separator);

// The pupil ids in calls of EKSTRAKT_GENERIC_ELEVIDS_I_GTT: one comma text when there are fewer
// than BatchSize, else BatchSize ids a call and a last call with the rest; none for no ids. An
// id that is not a whole number raises std::invalid_argument before any call is made.
inline constexpr int FleksIdBatchSize = 3000;
QStringList FleksElevIdBatches(const QStringList &Ids, int BatchSize = FleksIdBatchSize);

// The Danish refusal of an age interval, empty when it may be exported (equal ages may).
QString FleksAlderFejl(int AlderFra, int AlderTil);
