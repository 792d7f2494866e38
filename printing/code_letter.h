#pragma once

#include "printing/base/udskrift.h"

#include <QString>

class QWidget;

// The code letter: a new user's name and password on paper, a label printout of one page laid
// out by its template in the shared database.
class TUdskriftKodebrev : public TUdskrift
{
public:
    explicit TUdskriftKodebrev(QWidget *ParentHandle = nullptr);

    static constexpr int Udskriftnummer = 133;
    // What the designer shows for the two variables.
    static QString SampleUserName() { return QStringLiteral("AA"); }
    static QString SamplePassword() { return QStringLiteral("k7m2x9q4p8w3n5"); }

    QString UserName;
    QString Password;

    void DefineData() override;
    bool NextVariables() override;
    void OpenData() override {}
    int GetUdskriftId() override { return Udskriftnummer; }

private:
    void setVariables(const QString &userName, const QString &password);
};
