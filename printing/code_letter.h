#pragma once

#include <QString>

class QWidget;

// The code letter: a new user's name and password on paper, a label printout of one page.
class TUdskriftKodebrev
{
public:
    explicit TUdskriftKodebrev(QWidget *ParentHandle = nullptr);

    static constexpr int Udskriftnummer = 133;

    QString UserName;
    QString Password;

    // The engine's result: 0 printed, report::Cancelled, or a failure code.
    int Print();

private:
    QWidget *parent;
};
