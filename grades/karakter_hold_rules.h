#pragma once

#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace memtable {
class MemTable;
}

// Rules of the team, exam, averages and distribution windows of the grades, free of widgets.

inline const QString KarakterAendretSporgsmaal =
    QStringLiteral("Der er data som er ændret.\r\rSkal ændringerne gemmes?");
inline const QString KarakterFlereSkalaer = QStringLiteral(
    "Det valgte hold har elever med forskellige klassetrin som spænder over flere "
    "karakterskalaer. Hvis der skal kunne gives karakterer holdvis, skal alle elever på holdet "
    "bruge samme karakterskala.");
inline const QString KarakterIngenSkala =
    QStringLiteral("Der blev ikke fundet en brugbar karakterskala.");
inline const QString KarakterHoldUdenRaekker =
    QStringLiteral("Det er ikke muligt at indtaste karakterer for dette hold.");
inline const QString KarakterProveUdenRaekker =
    QStringLiteral("Det er ikke muligt at indtaste karakterer for denne prøve.");
inline const QString KarakterFP10Fane = QStringLiteral("Folkeskolens 10. prøve (FP10)");

// Which columns of the team grade grid show, by the team's subject short name and the school's
// two grade settings.
struct KarakterHoldKolonner
{
    bool sp1 = false, sp2 = false, sps = false;
    bool arb1 = false, arb2 = false, arbs = false;
    bool obl = false, fri = false, oso = false; // the project check-box groups
    int karakterBredde = 18;                    // SP1, SP2, SPS and PRØ
};
KarakterHoldKolonner KarakterHoldKolonneVisning(const QString &fagKortBetegnelse,
                                                bool treStandpunkter, bool arbejdsindsatsAktiv);

// The name of the second tab (the FP9 rows) by the team's highest class level (NULL: none).
QString KarakterHoldFaneNavn(const QVariant &tilKlassetrin);

// The three scale texts of one class level.
struct KarakterSkalaTekster
{
    QString standpunkt, prove, arbejdsindsats;
};
// The scales of a team: the one text of each kind over its pupils' levels, or the error of mixed
// or missing scales (then the texts are empty).
struct KarakterSkalaValg
{
    QString fejl;
    KarakterSkalaTekster skala;
};
KarakterSkalaValg VaelgKarakterSkala(const QList<KarakterSkalaTekster> &klassetrin);

// The input pattern of a cell on the scale ("|" between values): exactly one of the values, each
// taken literally. An empty scale accepts nothing.
QRegularExpression KarakterSkalaMoenster(const QString &skala);
// The scale line of the legends: the header, the scale's name and its values joined by ", ".
// A cell without a scale says so.
QString KarakterSkalaLinje(const QString &overskrift, const QString &navn, const QString &skala);
// The line as a label shows it: its "\r" separators as line breaks.
QString SkalaLinjeVist(QString linje);

// The integer a grade text stands for ("00" is 0, "-3" is −3); nothing for letters and empty.
std::optional<int> KarakterTal(const QVariant &karakter);
// The unrounded mean of the integer grades among the values; 0 when there is none.
double KarakterGennemsnit(const QList<QVariant> &karakterer);

// Whether a grade typed over the one held when the editing began marks the row as given at a
// sick exam: a value of scale 4 replacing "s" or "u" (exact case).
bool KarakterGivetTilSygeproeve(const QString &foer, const QString &ny, const QStringList &skala4);

// The exam kind at the end of the exam window's caption.
QString KarakterProveartTag(int proveart, bool groenland);

// "Skoleåret 2013/2014" for each year from today's school year down to 2007, newest first.
struct KarakterSkoleaarFane
{
    int skoleaar;
    QString tekst;
};
QList<KarakterSkoleaarFane> KarakterSkoleaarFaner(const QDate &idag);

// The files of a distribution export: the chosen name's base (without its last "." and what
// follows), the middle and the name's extension.
QString KarakterFordelingFilnavn(const QString &valgt, const QString &midte);

// The rows a distribution counts: the source's field names and a cell reader.
struct KarakterFordelingKilde
{
    QStringList felter;
    int raekker = 0;
    std::function<QVariant(int row, int column)> vaerdi;
};
// The distribution table: one row per subject, discipline and grade with the count of each kind
// (NULL where none), ordered by SORTERING and then by the grade; the table's fields are set here
// and it ends on its first row.
void BuildFordeling(const KarakterFordelingKilde &kilde, memtable::MemTable &fordeling);
