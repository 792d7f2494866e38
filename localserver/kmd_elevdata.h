#pragma once

#include <QByteArray>
#include <QString>

namespace local {

// The KMD school system's data of a pupil, GET /elevdata/GetKmdElevdata/<ten digits>: the fixture
// <folder>/<cpr>.json as it lies, or an answer with StatusKode 1 for a number KMD does not know;
// 400 for a number that is not ten digits, 500 for a file that cannot be read.
struct KmdElevdataAnswer
{
    int status = 200;
    QByteArray body;
    QString contentType;
};
KmdElevdataAnswer AnswerKmdElevdata(const QString &folder, const QString &cpr);

} // namespace local
