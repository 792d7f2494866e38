#pragma once

#include <QList>
#include <QString>

// The person ids of a comma-separated list, in order. Blanks around an id are allowed; any other
// text raises std::invalid_argument with a Danish message, so a list can never change a statement.
QList<int> ParseIdList(const QString &commaText);

// "ID IN (1,2,3)" for the ids, split into groups the database accepts; "1 = 0" for none.
QString IdInClause(const QString &fieldName, const QList<int> &ids);

// list + "," + value, or value when the list is empty.
QString AppendCommaValue(const QString &list, const QString &value);
