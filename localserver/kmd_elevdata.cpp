/*
 * Answers a lookup of one pupil number from a folder of JSON files, reading the file anew at each
 * call.
 */
#include "localserver/kmd_elevdata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace local {

KmdElevdataAnswer AnswerKmdElevdata(const QString &folder, const QString &cpr)
{
    const QString text = QStringLiteral("text/plain; charset=utf-8");
    const QString json = QStringLiteral("application/json; charset=utf-8");
    static const QRegularExpression tenDigits(QStringLiteral(R"(^\d{10}$)"));
    // Checked first, because the number becomes a file name and goes unescaped into the JSON
    // below.
    if (!tenDigits.match(cpr).hasMatch())
        return {400, QByteArrayLiteral("Ugyldigt cprnr"), text};
    QFile in(QDir(folder).filePath(cpr + QStringLiteral(".json")));
    // An unknown number is still status 200; the client finds the error in StatusKode.
    if (!in.exists())
        return {200,
                QStringLiteral(R"({"PersonNummer":"%1","Status":{"StatusKode":1,)"
                               R"("StatusTekst":"Cprnr findes ikke"},"Historik":[],"Karakter":[]})")
                    .arg(cpr)
                    .toUtf8(),
                json};
    if (!in.open(QIODevice::ReadOnly))
        return {500, QByteArrayLiteral("Elevdata kan ikke læses"), text};
    return {200, in.readAll(), json};
}

} // namespace local
