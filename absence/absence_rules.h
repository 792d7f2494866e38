#pragma once

// The rules of the absence printouts that need no database: the period of a record card, the
// month of an attendance protocol, the expected days of a pupil's row, the month positions of the
// month page and the names built from reason keys.

#include <functional>
#include <QDate>
#include <QString>

namespace absence {

// The earlier of the date and today: a card never reaches into the future.
QDate LimitToPresent(const QDate &Til, const QDate &Today);

// The part of the period [Fra, Til] a card of one class enrolment covers: from the later of the
// enrolment's start and Fra; to the earlier of its end and Til, or, for an enrolment without an
// end, the earlier of Til and the 31 July ending the school year in which the card starts.
struct TKortPeriode
{
    QDate CardFrom;
    QDate CardTo;
};
TKortPeriode KortPeriode(const QDate &EnrolmentFra, const QDate &EnrolmentTil, const QDate &Fra,
                         const QDate &Til);

// A month number of an attendance protocol in the school year starting in SchoolYear: 8 to 12
// fall in that year, 1 to 7 in the next. Start and end are the month's first and last day.
struct TProtokolMaaned
{
    QDate Start;
    QDate Slut;
};
TProtokolMaaned ProtokolMaaned(int Maaned, int SchoolYear);

// Whether the pupil is expected at school on day Dag (1 to 31) of the month: the day lies in the
// month, within the enrolment (To the month's end when the enrolment has none) and, when a
// calendar is at hand (DayType given), is a pupil day (type 0 or 1).
bool ErForventet(int Dag, const TProtokolMaaned &Maaned, const QDate &EnrolmentFra,
                 const QDate &EnrolmentTil, const std::function<int(const QDate &)> &DayType);

// The six months of the month page end in the month of MonthDate (position 6); position n is
// MonthDate moved n - 6 months. A month outside the six is position 7.
QDate MaanedsPosition(const QDate &MonthDate, int Position);
int PositionAfMaaned(const QDate &MonthDate, int Aar, int Maaned);

// The names a reason key (DISPKEY) gives: the card's sum variable ("Sidehoved.Sum.S"), the
// month page's field ("M3_S"); and the protocol's day fields ("D7", "E7").
QString SumVariabel(const QString &Key);
QString MaanedsFelt(int Position, const QString &Key);
QString DagFelt(const char *Prefix, int Dag);

} // namespace absence
