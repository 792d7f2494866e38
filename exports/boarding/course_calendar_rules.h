#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace boarding {

// One row of the course calendar: a stored week (id set) or an empty row still to be filled.
struct KursusUge
{
    QVariant id; // null until stored
    int ugenr = 0;
    QDate fra;
    QDate til;
    std::optional<int> kvartal;
    std::optional<int> ratenr;
};

// A start date after the end date (or with none) moves the end date along.
void SetStartDato(KursusUge &Uge, const QDate &Dato);
// An end date before the start date (or with none) moves the start date along.
void SetSlutDato(KursusUge &Uge, const QDate &Dato);

// Why a date typed into row `Row` is refused, or an empty text: outside the school year, or
// inside the dates of another row that has both.
QString DatoAfvisning(const QList<KursusUge> &Uger, int Row, const QDate &Dato, int Skoleaar);

// What opening the start-date picker of an empty row proposes: the day after the previous row's
// end date, with its quarter and accrual month; nothing for the first row or when the row already
// has a start date or the previous row has no end date.
std::optional<KursusUge> ForeslaaStart(const QList<KursusUge> &Uger, int Row);

// The whole course weeks: the count less the shortened week when there is one and the count is
// above 0.
int AntalHeleKursusuger(int Antal, bool Afkortet);

struct Oversigt
{
    QDate fra; // the earliest start date; null when none
    QDate til; // the latest end date; null when none
    int antalHele = 0;
};
// The window's summary: weeks are the rows with an end date.
Oversigt Opsummer(const QList<KursusUge> &Uger, bool Afkortet);

// A date as the calendar shows it: the short day name, then "dd/mm-yyyy"; empty for null.
QString UgeDatoTekst(const QDate &Dato);

// The quarters offered for the support printout and the quarterly report: those of the course
// weeks in the order of their start dates, then the missing ones of 1 to 4, each "%d. Kvartal".
QStringList KvartalPunkter(const QList<int> &KvartalerIDatoOrden);
// The quarter of an item: its first character as a number (0 when it is none).
int KvartalAfPunkt(const QString &Punkt);

QString KvartalsrapportFilnavn(int Skoleaar, int Kvartal);

} // namespace boarding
