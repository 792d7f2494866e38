#pragma once

#include <optional>
#include <QColor>
#include <QString>

class TIndskrivning;

// How far an enrolment has come, as its row shows it.
enum class TIndskrivningStatus { IkkePaabegyndt, UdenOenske, MedOenske, Accepteret };

// The colour of an enrolment row and its caption in the legend.
struct TIndskrivningStyle
{
    TIndskrivningStatus Status;
    QColor Color;
    QString Caption;
};

// The four row styles of the enrolment lists.
class TIndskrivningFarver
{
public:
    TIndskrivningFarver();

    // The row's style; none for an enrolment that is already established.
    const TIndskrivningStyle *GetStyle(TIndskrivning &Indskrivning) const;
    const TIndskrivningStyle &Style(TIndskrivningStatus Status) const;

    // The first rule that applies; empty for an established enrolment.
    static std::optional<TIndskrivningStatus> StatusOf(bool Indskrevet, bool Startet,
                                                       bool HarAccepteretSkole, bool HarOenske1);
    // A colour value of the database's Windows form: red in the low byte, blue in the high one.
    static QColor FromBgr(int Value);

private:
    TIndskrivningStyle styles[4];
};
