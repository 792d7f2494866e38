#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

struct TEksportRun;

// One entry of the export catalogue's format list.
struct TEksportFormat
{
    QString Caption;
    QStringList Description; // the memo's lines; empty for none
    // Null while the format's producer is not part of the program: the entry is shown, greyed.
    std::function<void(TEksportRun &)> Producer;
};

// The entries in the order they are added: "SU" only for a boarding school, "Elevoplysninger til
// SkoleIntra" only in the Greenland installation.
QList<TEksportFormat> EksportFormater(bool IsBoardingSchool, bool IsGreenland);
