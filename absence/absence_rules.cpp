/*
 * Works out dates and builds names from the arguments alone. ProtokolMaaned gives the month whose
 * days ErForventet tests, and PositionAfMaaned searches by way of MaanedsPosition, so both
 * directions follow one formula.
 */
#include "absence/absence_rules.h"

#include "core/db/db_helper.h"

namespace absence {

QDate LimitToPresent(const QDate &Til, const QDate &Today)
{
    return Til.isValid() && Til < Today ? Til : Today;
}

TKortPeriode KortPeriode(const QDate &EnrolmentFra, const QDate &EnrolmentTil, const QDate &Fra,
                         const QDate &Til)
{
    TKortPeriode p;
    // Without overlap between enrolment and period, CardTo ends up before CardFrom.
    p.CardFrom = EnrolmentFra > Fra ? EnrolmentFra : Fra;
    const QDate slut =
        EnrolmentTil.isValid() ? EnrolmentTil : SchoolYearEndDate(SchoolYearOf(p.CardFrom));
    p.CardTo = slut < Til ? slut : Til;
    return p;
}

TProtokolMaaned ProtokolMaaned(int Maaned, int SchoolYear)
{
    // Month 2 of school year 2023 starts on 1 February 2024; a month on and a day back gives the
    // 29th.
    const QDate start(Maaned >= 8 ? SchoolYear : SchoolYear + 1, Maaned, 1);
    return {start, start.addMonths(1).addDays(-1)};
}

bool ErForventet(int Dag, const TProtokolMaaned &Maaned, const QDate &EnrolmentFra,
                 const QDate &EnrolmentTil, const std::function<int(const QDate &)> &DayType)
{
    // Days past the month's length would be the next month's first days, not this month's.
    if (Dag < 1 || Dag > Maaned.Start.daysInMonth())
        return false;
    const QDate dato = Maaned.Start.addDays(Dag - 1);
    const QDate til = EnrolmentTil.isValid() ? EnrolmentTil : Maaned.Slut;
    if (!EnrolmentFra.isValid() || dato < EnrolmentFra || dato > til)
        return false;
    // Without a calendar, weekends within the enrolment count as expected too.
    return !DayType || DayType(dato) < 2;
}

QDate MaanedsPosition(const QDate &MonthDate, int Position)
{
    // With MonthDate in March 2024, position 1 is October 2023.
    return MonthDate.addMonths(Position - 6);
}

int PositionAfMaaned(const QDate &MonthDate, int Aar, int Maaned)
{
    for (int n = 1; n <= 6; ++n) {
        const QDate d = MaanedsPosition(MonthDate, n);
        if (d.year() == Aar && d.month() == Maaned)
            return n;
    }
    return 7;
}

QString SumVariabel(const QString &Key)
{
    return QStringLiteral("Sidehoved.Sum.") + Key.trimmed();
}

QString MaanedsFelt(int Position, const QString &Key)
{
    return u'M' + QString::number(Position) + u'_' + Key.trimmed();
}

QString DagFelt(const char *Prefix, int Dag)
{
    return QLatin1String(Prefix) + QString::number(Dag);
}

} // namespace absence
