#pragma once

#include "core/dataobjects/skole_objects.h"

#include <array>
#include <QString>

class TIndskrivning;
class TSprog;

// What one wish row of the enrolment wizard holds: a school and the chosen SFO, department,
// alternative department (the first row only) and term of that school.
struct TOnskeRaekke
{
    Skole::TSkole *Skole = nullptr;
    SFO::TSFO *SFO = nullptr;
    Skole::TSkole *Afdeling = nullptr;
    Skole::TSkole *AlternativAfdeling = nullptr;
    TSkoleTermin *Termin = nullptr;
};
using TOnskeRaekker = std::array<TOnskeRaekke, 3>;

// Writes the three rows into the enrolment's wishes: a row with a school fills the wish it
// showed (a new one after the others when it showed none), and afterwards the wishes of the
// empty rows go, so the remaining wishes close up with priorities 0, 1, ...
void GemSkoleOnsker(TIndskrivning &Indskrivning, const TOnskeRaekker &Raekker);

struct TYderligereOplysninger
{
    QString Bornehave;
    bool MaUdveksleBornehave = false;
    QString Sprogscreening;
    QString Kommentar;
    QString PladsfordelersNotat;
    TSprog *Modersmal = nullptr;
    bool FotoTilladelse = false;
    bool TransportTilladelse = false;
    bool SpecialTilbud = false;
};

// The further details into the enrolment and its child; the enrolment is opened, unless the
// child gets a special offer, which keeps it closed, and one of unknown kind becomes the
// client's.
void GemYderligereOplysninger(TIndskrivning &Indskrivning, const TYderligereOplysninger &Info);

// Which school pickers and wish rows of the wizard can be used.
struct TGuideAktivering
{
    std::array<bool, 3> Vaelger{};
    std::array<bool, 3> Raekke{}; // the row's department, SFO and term boxes
};
TGuideAktivering GuideAktivering(bool BarnFundet, const std::array<bool, 3> &HarSkole,
                                 bool Etableret);

// The CPR text to look a child up by, or the message why it cannot be: empty text and empty
// message while fewer than ten digits are typed.
struct TCprOpslag
{
    QString Cpr;
    QString Fejl;
};
TCprOpslag CprTilOpslag(const QString &Text);
