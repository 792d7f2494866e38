/*
 * Works on course-week rows passed in by the caller: it keeps a row's two dates in order, tests
 * and proposes dates, and sums up the calendar. The check and the proposal only read the list and
 * find rows by position, so the caller has to apply their result. The quarter texts are built and
 * read back here too, so the two formats must change together.
 */
#include "exports/boarding/course_calendar_rules.h"

#include "core/db/db_helper.h"

#include <QLocale>

namespace boarding {

// A row of 10/8 to 14/8 given the start 17/8 becomes 17/8 to 17/8, while the start 12/8 leaves the
// end alone. A null date clears the start only.
void SetStartDato(KursusUge &uge, const QDate &dato)
{
    uge.fra = dato;
    if (dato.isValid() && (!uge.til.isValid() || dato > uge.til))
        uge.til = dato;
}

void SetSlutDato(KursusUge &uge, const QDate &dato)
{
    uge.til = dato;
    if (dato.isValid() && (!uge.fra.isValid() || dato < uge.fra))
        uge.fra = dato;
}

QString DatoAfvisning(const QList<KursusUge> &uger, int row, const QDate &dato, int skoleaar)
{
    if (!dato.isValid())
        return {};
    if (SchoolYearOf(dato) != skoleaar)
        return QStringLiteral("Datoen ligger uden for skoleåret %1").arg(skoleaar);
    for (int i = 0; i < uger.size(); ++i) {
        const KursusUge &anden = uger[i];
        // The row itself is skipped so that a date can be moved within its own week.
        if (i == row || !anden.fra.isValid() || !anden.til.isValid())
            continue;
        // Both ends count as taken: after a week ending 14/8, the first free day is 15/8.
        if (dato >= anden.fra && dato <= anden.til)
            return QStringLiteral("Datoen ligger inden for datointervallet for uge %1")
                .arg(anden.ugenr);
    }
    return {};
}

std::optional<KursusUge> ForeslaaStart(const QList<KursusUge> &uger, int row)
{
    if (row <= 0 || row >= uger.size() || uger[row].fra.isValid())
        return std::nullopt;
    const KursusUge &forrige = uger[row - 1];
    if (!forrige.til.isValid())
        return std::nullopt;
    // Starting from a copy keeps the row's own id, week number and end date.
    KursusUge forslag = uger[row];
    forslag.fra = forrige.til.addDays(1);
    forslag.kvartal = forrige.kvartal;
    forslag.ratenr = forrige.ratenr;
    return forslag;
}

int AntalHeleKursusuger(int antal, bool afkortet)
{
    return afkortet && antal > 0 ? antal - 1 : antal;
}

Oversigt Opsummer(const QList<KursusUge> &uger, bool afkortet)
{
    Oversigt o;
    int antal = 0;
    for (const KursusUge &u : uger) {
        // A row with only a start date can move the earliest start but is not counted as a week.
        if (u.fra.isValid() && (!o.fra.isValid() || u.fra < o.fra))
            o.fra = u.fra;
        if (u.til.isValid()) {
            ++antal;
            if (!o.til.isValid() || u.til > o.til)
                o.til = u.til;
        }
    }
    o.antalHele = AntalHeleKursusuger(antal, afkortet);
    return o;
}

QString UgeDatoTekst(const QDate &dato)
{
    if (!dato.isValid())
        return {};
    // The fixed locale keeps the day names Danish whatever the machine is set to.
    return QLocale(QLocale::Danish, QLocale::Denmark)
        .toString(dato, QStringLiteral("ddd dd/MM-yyyy"));
}

QStringList KvartalPunkter(const QList<int> &kvartaler)
{
    QList<int> orden;
    // Quarters 3, 4, 4, 1 give 3, 4, 1 here, and the loop below adds 2.
    for (int k : kvartaler)
        if (k >= 1 && k <= 4 && !orden.contains(k))
            orden.append(k);
    for (int k = 1; k <= 4; ++k)
        if (!orden.contains(k))
            orden.append(k);
    QStringList punkter;
    for (int k : orden)
        punkter.append(QStringLiteral("%1. Kvartal").arg(k));
    return punkter;
}

int KvartalAfPunkt(const QString &punkt)
{
    return punkt.isEmpty() || !punkt.at(0).isDigit() ? 0 : punkt.at(0).digitValue();
}

QString KvartalsrapportFilnavn(int skoleaar, int kvartal)
{
    return QStringLiteral("Kvartalsrapport_%1_%2.txt").arg(skoleaar).arg(kvartal);
}

} // namespace boarding
