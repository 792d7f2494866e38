/*
 * Picks the row style of an enrolment by turning facts about it into a status and using that
 * status as an index into a table built once per object. An established enrolment has no status,
 * so GetStyle returns a null pointer that the caller must test for.
 */
#include "enrolment/indskrivning_farver.h"

#include "enrolment/indskrivning.h"

// The entries stand in the order of TIndskrivningStatus, because Style indexes the array by the
// enum value.
TIndskrivningFarver::TIndskrivningFarver()
    : styles{
          {TIndskrivningStatus::IkkePaabegyndt, FromBgr(9803995),
           QString::fromUtf8("Indskrivning ej påbegyndt")},
          {TIndskrivningStatus::UdenOenske, FromBgr(8631266), QString::fromUtf8("Uden skoleønske")},
          {TIndskrivningStatus::MedOenske, FromBgr(9229273), QString::fromUtf8("Med skoleønske")},
          {TIndskrivningStatus::Accepteret, FromBgr(9755823),
           QString::fromUtf8("Med accepteret skoleønske")},
      }
{}

QColor TIndskrivningFarver::FromBgr(int Value)
{
    // 9803995 is 0x9598DB, which gives red 0xDB = 219, green 0x98 = 152 and blue 0x95 = 149.
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

std::optional<TIndskrivningStatus> TIndskrivningFarver::StatusOf(bool Indskrevet, bool Startet,
                                                                 bool HarAccepteretSkole,
                                                                 bool HarOenske1)
{
    if (Indskrevet)
        return std::nullopt;
    if (!Startet)
        return TIndskrivningStatus::IkkePaabegyndt;
    if (HarAccepteretSkole)
        return TIndskrivningStatus::Accepteret;
    return HarOenske1 ? TIndskrivningStatus::MedOenske : TIndskrivningStatus::UdenOenske;
}

const TIndskrivningStyle &TIndskrivningFarver::Style(TIndskrivningStatus Status) const
{
    return styles[int(Status)];
}

const TIndskrivningStyle *TIndskrivningFarver::GetStyle(TIndskrivning &Indskrivning) const
{
    // All four arguments are evaluated before StatusOf picks its rule, so both school lookups also
    // run for an established enrolment.
    const std::optional<TIndskrivningStatus> status =
        StatusOf(Indskrivning.Indskrevet(), Indskrivning.IndskrivningStartet(),
                 Indskrivning.AccepteretSkole() != nullptr, Indskrivning.SkoleOnske1() != nullptr);
    return status ? &Style(*status) : nullptr;
}
