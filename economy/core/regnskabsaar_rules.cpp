/*
 * Pure date and text rules for moving to a new accounting year: they propose dates, decide whether
 * to warn, refuse dates in the wrong order and word the outcome. They share no state, and an
 * invalid QDate counts as a date not filled in, so it causes neither a warning nor a refusal.
 */
#include "economy/core/regnskabsaar_rules.h"

const QString NytRegnskabsaarAdvarsel = QStringLiteral(
    "Du er ved at starte nyt regnskabsår i indeværende år!\nSaldo vil blive nulstillet og der vil "
    "blive lukket\nfor bogføring i det gamle regnskab!\nVil du alligevel fortsætte?");

const QString NytRegnskabsaarSpring =
    QStringLiteral("Det nye regnskabsår følger ikke direkte efter det gamle. Vil du fortsætte?");

namespace {
QDate plus12(const QDate &d)
{
    // QDate::addMonths clamps the day to the length of the month it lands in.
    return d.isValid() ? d.addMonths(12) : QDate();
}
} // namespace

TRegnskabsaarDatoer ForeslaaNytRegnskabsaar(const TRegnskabsaarDatoer &Aktuelt)
{
    return {plus12(Aktuelt.Start), plus12(Aktuelt.Tidligst), plus12(Aktuelt.Slut)};
}

bool AdvarVedNytRegnskabsaar(const TRegnskabsaarDatoer &Aktuelt, const QDate &Idag)
{
    // Both ends count as inside: in a year from 1 January to 31 December, the last day still warns
    // and the next 1 January does not.
    return Aktuelt.Start.isValid() && Aktuelt.Slut.isValid() && Aktuelt.Start <= Idag &&
           Idag <= Aktuelt.Slut;
}

QString NytRegnskabsaarFejl(const TRegnskabsaarDatoer &Nyt)
{
    if (Nyt.Start.isValid() && Nyt.Slut.isValid() && Nyt.Slut < Nyt.Start)
        return QStringLiteral("Slutdato skal være efter startdato.");
    if (Nyt.Tidligst.isValid() && Nyt.Slut.isValid() && Nyt.Tidligst > Nyt.Slut)
        return QStringLiteral("Tidligst posteringsdato skal ligge før slutdato.");
    return {};
}

bool NytRegnskabsaarFoelgerEfter(const QDate &GammelSlut, const QDate &NyStart)
{
    // A missing date leaves nothing to compare and counts as following.
    return !GammelSlut.isValid() || !NyStart.isValid() || GammelSlut.addDays(1) == NyStart;
}

QString AarsafslutningResultat(const QVariant &BogfGrp)
{
    // A value that is no number also becomes 0 and gives the first message.
    const qint64 g = BogfGrp.isNull() ? 0 : BogfGrp.toLongLong();
    if (g < 1)
        return QStringLiteral("Intet at opdatere.");
    return QStringLiteral("Årsafslutning foretaget. Drift poster indsat på journalnr. %1").arg(g);
}
