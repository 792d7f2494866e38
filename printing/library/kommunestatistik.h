#pragma once

// The counts a school or municipality reports: the measure summaries per school and class level,
// the pupils counted on 5 September, Skema B and C of a private school and the pupil-count
// changes of a period. Each entry takes the window it belongs to (none: the main window).

#include <functional>
#include <optional>
#include <QDate>
#include <QStringList>
#include <QVariant>

class QWidget;
class TMemData;
namespace db {
class DataSet;
}

namespace printing {

// The count columns of the summary table, by class level 0 to 10 and one of these suffixes.
const QStringList &ElevfordelingSuffikser();
// SKOLEKODE, SKOLENAVN and the 66 count columns.
QStringList ElevfordelingKolonner();
// One result row of the summary statement: the school's row (made when missing, with the five
// counts of this level and all eleven PPR counts at 0), then the count of part CountType (1 sets
// the pupils, 2 to 6 add to the special, single-integrated, second-language, reception-class and
// PPR counts; an empty count is 0).
void AddElevfordeling(TMemData &Table, const QString &Skolekode, const QString &Skolenavn,
                      int Klassetrin, int CountType, const QVariant &Antal);

// "Vælg kommuner" over the 5 September pupils: the chosen codes, none when it was cancelled. The
// window lives in a higher layer, which installs it here at start-up.
using TVaelgKommuner = std::function<std::optional<QStringList>(QWidget *, db::DataSet &)>;
void SetVaelgKommuner(TVaelgKommuner Chooser);

} // namespace printing

// The ids (decimal text) of the own schools the municipality administers.
QStringList GetEgneSkoleIds(int KomKod);
// Refills the data module's summary table for the current school: an administration's own
// schools, a main school's departments, else the school alone.
void BuildElevfordelingsoversigt();

// Printouts 76 (Danish as a second language), 77 (reception classes), 78 (special education).
void PrintTiltagSummeret(QWidget *ParentHandle, int UdskriftId);
void DesignTiltagSummeret(QWidget *ParentHandle, int UdskriftId);

// Printout 65: a list per chosen municipality of the school's pupils counted on 5 September.
void Print5SeptemberElever(QWidget *ParentHandle);
void Design5SeptemberElever(QWidget *ParentHandle);
// Printouts 66 and 67: the private school's statistics forms of 5 September.
void PrintSkemaB(QWidget *ParentHandle);
void DesignSkemaB(QWidget *ParentHandle);
void PrintSkemaC(QWidget *ParentHandle);
void DesignSkemaC(QWidget *ParentHandle);

// Printouts 63 (overview) and 62 (details) of the rows of the caller's data set; ListType "skole"
// or "trin".
void PrintElevtalAendringsoversigt(QWidget *ParentHandle, const QString &ListType,
                                   db::DataSet &DataSet, const QDate &FromDate,
                                   const QDate &ToDate);
void PrintElevtalAendringsdetaljer(QWidget *ParentHandle, const QString &ListType,
                                   db::DataSet &DataSet, const QDate &FromDate,
                                   const QDate &ToDate);
void DesignElevtalAendringsoversigt(QWidget *ParentHandle);
void DesignElevtalAendringsdetaljer(QWidget *ParentHandle);
