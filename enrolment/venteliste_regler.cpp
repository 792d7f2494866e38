/*
 * Decides what the waiting-list window shows, counts and enrols, from values passed in and without
 * keeping state. Null database values arrive as null variants, and each rule settles for itself
 * what a null means.
 */
#include "enrolment/venteliste_regler.h"

QString VentelisteAarTekst(int Year)
{
    return QStringLiteral("%1/%2")
        .arg(Year, 4, 10, QLatin1Char('0'))
        .arg(Year + 1, 4, 10, QLatin1Char('0'));
}

QString VentelisteIndskrivningFejl(const QString &ErrorText)
{
    const int start = ErrorText.indexOf(QLatin1String("FEJL_HISTORIK"));
    if (start < 0)
        return ErrorText;
    // The search is case-sensitive, so a lower-case "at" inside the message does not cut it.
    const int end = ErrorText.indexOf(QLatin1String("At"), start, Qt::CaseSensitive);
    return end < 0 ? ErrorText.mid(start) : ErrorText.mid(start, end - start);
}

std::optional<QString> VentelisteOverfoertKommentar(const QString &Kommentar, const QString &Notat,
                                                    int MaxLength)
{
    if (Notat.trimmed().isEmpty())
        return std::nullopt;
    // With an empty remark the outer trim removes the leading CR. The cut to MaxLength takes from
    // the end, so the note is shortened first.
    const QString text = (Kommentar.trimmed() + QLatin1Char('\r') + Notat).trimmed();
    return text.left(MaxLength);
}

TVentelisteTotaler VentelisteTotaler(const QList<TVentelisteRaekke> &Rows)
{
    TVentelisteTotaler t;
    for (const TVentelisteRaekke &r : Rows) {
        ++t.Ialt;
        // A row of unknown sex counts in Ialt only, so Piger plus Drenge can be less than Ialt.
        const int kon = r.Kon.isNull() ? 0 : r.Kon.toInt();
        const bool optaget = !r.MarkeretOptaget.isNull() && r.MarkeretOptaget.toInt() == 1;
        if (kon == 1) {
            ++t.Piger;
            if (optaget)
                ++t.OptagetPiger;
        } else if (kon == 2) {
            ++t.Drenge;
            if (optaget)
                ++t.OptagetDrenge;
        }
    }
    return t;
}

std::optional<int> VentelisteIndskrivTrin(const QList<QVariant> &Levels)
{
    if (Levels.isEmpty() || Levels.first().isNull())
        return -1;
    const int first = Levels.first().toInt();
    // Later nulls are skipped: 3, null, 3 gives 3, while 3, 4 gives nullopt.
    for (const QVariant &l : Levels)
        if (!l.isNull() && l.toInt() != first)
            return std::nullopt;
    return first;
}

namespace {
bool ventelisteSat(const QVariant &v)
{
    return !v.isNull() && v.toInt() != 0;
}
} // namespace

// A null on either side counts as no later start, so such a row stays visible.
bool VentelisteSenereStart(const QVariant &StarttrinForSkoleaar, const QVariant &Starttrin)
{
    return !StarttrinForSkoleaar.isNull() && !Starttrin.isNull() &&
           StarttrinForSkoleaar.toInt() < Starttrin.toInt();
}

bool VentelisteRaekkeVises(const TVentelisteFilterRaekke &Row, const TVentelisteSkjul &Skjul,
                           bool SearchList)
{
    if (Skjul.SenereStartaar && VentelisteSenereStart(Row.StarttrinForSkoleaar, Row.Starttrin))
        return false;
    if (Skjul.Optaget && ventelisteSat(Row.MarkeretOptaget))
        return false;
    return SearchList || !(Skjul.Passive && ventelisteSat(Row.Passiv));
}
