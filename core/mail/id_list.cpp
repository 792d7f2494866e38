/*
 * Keeps id lists numeric between comma text and SQL: ParseIdList turns text into integers,
 * IdInClause turns integers into a condition, and AppendCommaValue builds comma text one value at
 * a time.
 */
#include "core/mail/id_list.h"

#include "core/db/db_helper.h"

#include <QStringList>
#include <stdexcept>

QList<int> ParseIdList(const QString &commaText)
{
    QList<int> ids;
    if (commaText.trimmed().isEmpty())
        return ids;
    // Empty parts are kept, so "1,,2" and "1,2," raise as well.
    for (const QString &part : commaText.split(u',')) {
        const QString text = part.trimmed();
        bool ok = false;
        // Also fails for a number outside the range of int.
        const int id = text.toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("Listen af personer indeholder et ugyldigt id: \"%1\".")
                    .arg(text)
                    .toStdString());
        ids.append(id);
    }
    return ids;
}

QString IdInClause(const QString &fieldName, const QList<int> &ids)
{
    // An empty IN list is not valid SQL; this condition is false for every row, so no ids select
    // nothing.
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList values;
    values.reserve(ids.size());
    for (const int id : ids)
        values.append(QString::number(id));
    return TDBHelper::BuildInClause(fieldName, values);
}

QString AppendCommaValue(const QString &list, const QString &value)
{
    return list.isEmpty() ? value : list + u',' + value;
}
