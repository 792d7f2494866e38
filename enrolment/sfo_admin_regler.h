#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <QTime>

// What the SFO windows check and ask, without widgets.

inline constexpr int MaxSFOBeskrivelse = 50;
inline constexpr int MaxSFOKode = 10;

// "Fejl i Beskrivelse" for a blank description, else empty.
QString KontrollerSFOBeskrivelse(const QString &Beskrivelse);

// The questions before an SFO, a module or a municipal SFO is removed.
QString SletSFOSpoergsmaal(const QString &Beskrivelse, const QString &Institutionskode);
QString SletModulSpoergsmaal(const QString &Beskrivelse, const QString &Modulkode);
QString SletFritidsordningSpoergsmaal(const QString &Navn);
// The schedule group's caption for the module.
QString SkemaskabelonTitel(const QString &Beskrivelse, const QString &Modulkode);

// The twenty time columns of a module, by weekday: morning from and to, afternoon from and to.
const QStringList &SFOTidsfelter();

// A time of day written "hh:mm" (one-digit hours allowed); blank is no time; nullopt when the
// text is neither.
std::optional<QTime> LaesSFOTid(const QString &Tekst, bool &Gyldig);

// The message for a time span of the schedule, empty when it may be stored: each time blank or
// "hh:mm", and the end not before the start.
QString KontrollerSFOTidsrum(const QString &Fra, const QString &Til);
