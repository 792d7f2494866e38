/*
 * Decides how messages are checked, worded and addressed. SendBesked relies on the validation, the
 * window on the reply and delete rules, and a broadcast asks BroadcastReaches once per school. The
 * functions keep no state, so they can be called in any order.
 */
#include "shell/messages/besked_rules.h"

#include <QLocale>
#include <QStringList>

int SupportSkolekode(bool isDenmark)
{
    return isDenmark ? SupportSkolekodeDanmark : SupportSkolekodeGroenland;
}

bool IsSupportAfsender(int skolekode)
{
    return skolekode == SupportSkolekodeDanmark || skolekode == SupportSkolekodeGroenland;
}

namespace {

QString firstUnstorable(const QString &text)
{
    for (const QChar c : text) {
        // 0xFF is the last code of ISO 8859-1: "å" (0xE5) passes, while "€" (0x20AC) is returned
        // as the offending character.
        if (c.unicode() > 0xFF)
            return QString(c);
    }
    return {};
}

} // namespace

// Gives the first reason found, in the order subject length, subject characters, body length, body
// characters. A subject of exactly 200 passes and one of 201 is refused.
QString ValidateBesked(const QString &emne, const QString &indhold)
{
    if (emne.size() > EmneMaxLength)
        return QStringLiteral("Emnet må højst være på %1 tegn.").arg(EmneMaxLength);
    if (const QString c = firstUnstorable(emne); !c.isEmpty())
        return QStringLiteral("Emnet indeholder tegnet \"%1\", som ikke kan gemmes i en "
                              "postbesked.")
            .arg(c);
    if (indhold.size() > IndholdMaxLength)
        return QStringLiteral("Postbeskeden er for stor til at blive sendt. Den må højst fylde "
                              "%1 tegn.")
            .arg(QLocale(QLocale::Danish).toString(IndholdMaxLength));
    if (const QString c = firstUnstorable(indhold); !c.isEmpty())
        return QStringLiteral("Postbeskeden indeholder tegnet \"%1\", som ikke kan gemmes i en "
                              "postbesked.")
            .arg(c);
    return {};
}

bool IsRtfIndhold(const QString &indhold)
{
    return indhold.left(5) == QLatin1String("{\\rtf");
}

QString ReplySubject(const QString &emne)
{
    // The prefix takes 4 of the 200 characters, so a received subject of 198 loses its last 2.
    return (QStringLiteral("SV: ") + emne).left(EmneMaxLength);
}

QString DeleteQuestion(int selectedCount)
{
    if (selectedCount == 1)
        return QStringLiteral("Ønsker du at slette den markerede mail?");
    return QStringLiteral("Ønsker du at slette de %1 markerede mails?").arg(selectedCount);
}

QString BroadcastQuestion(const TBroadcastModtagere &modtagere)
{
    QStringList kinds;
    if (modtagere.OffentligeSkoler)
        kinds << QStringLiteral("Offentlige skoler");
    if (modtagere.Privatskoler)
        kinds << QStringLiteral("Privatskoler");
    if (modtagere.Forvaltninger)
        kinds << QStringLiteral("Forvaltninger");
    return QStringLiteral("Du er ved at sende en besked til alle ") +
           kinds.join(QStringLiteral(", ")) + QStringLiteral(".\rØnsker du at fortsætte?");
}

// forvaltning is decided first: a school with forvaltning 1 and ejerforhold 5 follows the
// Forvaltninger tick, not Privatskoler. With forvaltning 0, an ejerforhold of 3 is reached by no
// tick.
bool BroadcastReaches(const TBroadcastModtagere &modtagere, int ejerforhold, int forvaltning)
{
    if (forvaltning == 1)
        return modtagere.Forvaltninger;
    if (forvaltning != 0)
        return false;
    if (ejerforhold == 5)
        return modtagere.Privatskoler;
    return modtagere.OffentligeSkoler &&
           (ejerforhold == 2 || ejerforhold == 4 || ejerforhold == 6 || ejerforhold == 7);
}

// The codes 101 and 102 give "101,102". No codes give an empty text, which the caller must replace
// before writing an IN list.
QString SchoolCodeList(const QList<int> &codes)
{
    QStringList texts;
    for (const int code : codes)
        texts << QString::number(code);
    return texts.join(QLatin1Char(','));
}
