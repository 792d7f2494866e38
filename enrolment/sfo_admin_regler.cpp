/*
 * Builds the questions, captions and checks behind the SFO windows without touching a widget or
 * the database. The two Kontroller functions share one convention: an empty string means accepted,
 * anything else is the message to show. Time spans go through LaesSFOTid, which keeps a blank time
 * apart from an unreadable one.
 */
#include "enrolment/sfo_admin_regler.h"

#include <QRegularExpression>

QString KontrollerSFOBeskrivelse(const QString &Beskrivelse)
{
    return Beskrivelse.trimmed().isEmpty() ? QStringLiteral("Fejl i Beskrivelse") : QString();
}

QString SletSFOSpoergsmaal(const QString &Beskrivelse, const QString &Institutionskode)
{
    // The two-argument arg() fills both places in one pass, so a description that itself contains
    // "%2" stays as typed.
    return QStringLiteral("Vil du slette [%1 - %2]?").arg(Beskrivelse, Institutionskode) +
           QLatin1Char('\r') +
           QStringLiteral("Samt alle sfo oplysninger for elever på dette modul. NB! ") +
           QLatin1Char('\r') + QStringLiteral("Denne handling kan ikke fortrydes");
}

QString SletModulSpoergsmaal(const QString &Beskrivelse, const QString &Modulkode)
{
    return QStringLiteral("Vil du slette [%1 - %2]? Samt alle sfo oplysninger på elever som er "
                          "tilknyttet dette modul. ")
        .arg(Beskrivelse, Modulkode);
}

QString SletFritidsordningSpoergsmaal(const QString &Navn)
{
    return QStringLiteral("Vil du slette SFOen \"%1\"?").arg(Navn);
}

QString SkemaskabelonTitel(const QString &Beskrivelse, const QString &Modulkode)
{
    return QStringLiteral("Skemaskabelon for [%1 - %2]").arg(Beskrivelse, Modulkode);
}

const QStringList &SFOTidsfelter()
{
    // Built once on the first call and shared afterwards. The day varies slowest, so index 0 is
    // MANDAG_M_FRA and index 4 is TIRSDAG_M_FRA.
    static const QStringList felter = [] {
        QStringList out;
        for (const char *dag : {"MANDAG", "TIRSDAG", "ONSDAG", "TORSDAG", "FREDAG"})
            for (const char *del : {"_M_FRA", "_M_TIL", "_E_FRA", "_E_TIL"})
                out << QLatin1String(dag) + QLatin1String(del);
        return out;
    }();
    return felter;
}

// Gyldig tells the two empty results apart: blank text gives nullopt with true, while "7.30" gives
// nullopt with false.
std::optional<QTime> LaesSFOTid(const QString &Tekst, bool &Gyldig)
{
    const QString t = Tekst.trimmed();
    Gyldig = true;
    // An untouched input mask leaves only its separator.
    if (t.isEmpty() || t == QLatin1String(":"))
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(t);
    // The pattern only counts digits; the range is left to QTime, so "24:00" matches but is still
    // invalid.
    const QTime tid = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt()) : QTime();
    if (!tid.isValid()) {
        Gyldig = false;
        return std::nullopt;
    }
    return tid;
}

QString KontrollerSFOTidsrum(const QString &Fra, const QString &Til)
{
    bool fraGyldig = true;
    bool tilGyldig = true;
    const std::optional<QTime> fra = LaesSFOTid(Fra, fraGyldig);
    const std::optional<QTime> til = LaesSFOTid(Til, tilGyldig);
    for (auto [gyldig, tekst] : {std::pair{fraGyldig, Fra}, std::pair{tilGyldig, Til}})
        if (!gyldig)
            return QStringLiteral(
                       "\"%1\" er ikke et klokkeslæt. Skriv det som tt:mm, f.eks. 07:30.")
                .arg(tekst.trimmed());
    // Compared only when both ends are given, so a half-filled span passes, and so do equal times.
    // "08:00" to "7:30" is refused and shown as 08:00 - 07:30.
    if (fra && til && *til < *fra)
        return QStringLiteral("Tidsrummet %1 - %2 slutter, før det begynder.")
            .arg(fra->toString(QStringLiteral("hh:mm")), til->toString(QStringLiteral("hh:mm")));
    return {};
}
