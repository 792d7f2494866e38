#pragma once

#include <QByteArray>
#include <QString>

namespace local {

// The planning system's teams of a school at a work date: <folder>/<school code>.json as it lies
// (the client judges its contents), [] for a school without a file; 400 for a date that is not
// yyyy-mm-dd, 500 for a file that cannot be read.
struct PloviHoldAnswer
{
    int status = 200;
    QByteArray body;
    QString contentType;
};
PloviHoldAnswer AnswerPloviHold(const QString &folder, const QString &schoolCode,
                                const QString &workDate);

} // namespace local
