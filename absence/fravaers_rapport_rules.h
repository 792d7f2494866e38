#pragma once

// The rules of the office's absence windows and printouts that need no widget: the teacher text
// and approval year of the overview, the period and level checks of the report wizard, the
// statement of the report data set and the percentages of the day statistics.

#include <QDate>
#include <QList>
#include <QString>

namespace absence {

// "[initials] name"; empty unless both are known.
QString KlasseLaererTekst(const QString &Initialer, const QString &Navn);
// The calendar year of a month (1 to 12) of the school year that starts in SchoolYear.
int MaanedensAar(int SchoolYear, int Maaned);
// The first and last day of that month.
QDate MaanedensFoersteDag(int SchoolYear, int Maaned);
QDate MaanedensSidsteDag(int SchoolYear, int Maaned);

// The wizard's check of a period: the message of the first failing rule, empty when it is good.
QString ValiderPeriode(const QDate &From, const QDate &To);
// The ticked levels (index = level 0 to 10) as "0,3,..."; empty when all eleven are ticked.
QString TrinListe(const QList<bool> &Ticked);

// Position / Count x 100 rounded to the nearest whole number, halves to the even one.
int ProgressHalvesToEven(int Position, int Count);

// Days / pupil days x 100; -1 when the pupil days are below 1.
double FravaerProcent(int Dage, int Elevdage);
// The shortest decimal text of a percentage with the locale's decimal separator.
QString ProcentTekst(double Procent);

enum class TFravaersArt { Lektion = 0, Dag = 1, Maaned = 2 };

// What a report covers: Ids (classes, teams or schools by SelectionKind 0, 1, 2) and, for
// schools, the levels, both comma-separated; SortColumns the print controller's column list.
struct TRapportValg
{
    TFravaersArt Art = TFravaersArt::Dag;
    QString Ids;
    QString Trin;
    int SelectionKind = 0;
    QString SortColumns;
};

// The report data set's statement, with the parameters FRA_DATO and TIL_DATO and, for the day and
// lesson reports, WORKDATE. Ids and levels must be whole numbers and the ids not empty; anything
// else raises std::invalid_argument, as does a selection kind other than 0, 1 and 2.
QString FravaersRapportSql(const TRapportValg &Valg);

} // namespace absence
