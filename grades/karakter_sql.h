#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The statement texts and argument rules of the grade data layer, apart from the database so that
// tables of cases can check them.

// The three ways a grade row goes back to SP_KARAKTER_GEM: the pupil and exam rows pass all 28
// arguments (team-entry flag 0, the nine project flags 0), the team rows the first 27 (flag 1, the
// project flags from the row), the single-subject rows the first 12.
enum class TKarakterGemForm { Elev, Hold, Enkeltfag };
QString KarakterGemSql(TKarakterGemForm form);

// A team id as the average procedures take it: 0 (every team) goes as NULL.
QVariant KarakterHoldParam(int holdId);

// The print sorting's ordering clause as it may join a select: empty, or " ORDER BY " and column
// names, each with ASC or DESC if any. The clause comes from stored sort criteria, so anything
// else raises a Danish error and never reaches the statement.
QString KarakterCheckedOrderBy(const QString &orderBy);

// The team list's select with the print sorting's ordering clause; a clause gets the mask's order
// as its last key, so the rows of one pupil keep the order of the subjects.
QString KarakterHoldlisteSql(const QString &orderBy);

// "(FIELD IN (1,2,...))" over ids given as text; every id must be an integer (surrounding blanks
// allowed), else a Danish error names it and no text is made. Empty for an empty list.
QString KarakterIdListClause(const QString &fieldName, const QStringList &ids);
