/*
 * Turns a school's team file into a status, body and content type; the date is checked first and
 * then has no part in which file is read.
 */
#include "localserver/plovi_hold.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace local {

PloviHoldAnswer AnswerPloviHold(const QString &folder, const QString &schoolCode,
                                const QString &workDate)
{
    const QString text = QStringLiteral("text/plain; charset=utf-8");
    if (!QDate::fromString(workDate, u"yyyy-MM-dd").isValid())
        return {400, QByteArrayLiteral("Ugyldig arbejdsdato"), text};
    QFile in(QDir(folder).filePath(schoolCode + QStringLiteral(".json")));
    // Asked before open, because a missing file means no teams while an unreadable one is an
    // error.
    if (!in.exists())
        return {200, QByteArrayLiteral("[]"), QStringLiteral("application/json; charset=utf-8")};
    if (!in.open(QIODevice::ReadOnly))
        return {500, QByteArrayLiteral("Holdfilen kan ikke læses"), text};
    return {200, in.readAll(), QStringLiteral("application/json; charset=utf-8")};
}

} // namespace local
