/*
 * Decides from plain values what the enrolment set-up dialogs accept, handing refusals back as
 * message text and permissions as flags.
 */
#include "enrolment/indskrivning_opsaetning_regler.h"

#include "core/dataobjects/skole_objects.h"
#include "core/db/db_helper.h"

QString TerminFejl(const QDate &StartDato, int KommendeSkoleaar, const QList<QDate> &Eksisterende)
{
    // Tested before the school year, so a date that is both taken and outside the year is reported
    // as a duplicate.
    if (Eksisterende.contains(StartDato))
        return QStringLiteral("Termin med startdato \"") + ShortDateText(StartDato) +
               QStringLiteral("\" findes allerede");
    if (SchoolYearOf(StartDato) != KommendeSkoleaar)
        return QString::fromUtf8("Datoen skal ligge i skoleåret ") +
               QString::number(KommendeSkoleaar);
    return {};
}

// AndreNavne must leave out the kindergarten's own name, or keeping that name would be refused; "
// solsikken " clashes with "Solsikken".
TBornehaveNavn BornehaveNavn(const QString &Tekst, const QStringList &AndreNavne)
{
    const QString navn = Tekst.trimmed();
    if (navn.isEmpty())
        return {{}, QString::fromUtf8("Børnehaven skal have et navn.")};
    for (const QString &a : AndreNavne)
        if (a.trimmed().compare(navn, Qt::CaseInsensitive) == 0)
            return {{},
                    QString::fromUtf8("Børnehaven \"") + navn +
                        QStringLiteral("\" findes allerede.")};
    return {navn, {}};
}

bool KanOpretteSpoergsmaal(int AntalAktive)
{
    // With two active questions a third may be created; with three the answer is no.
    return AntalAktive < MaksAktiveSpoergsmaal;
}

TSpoergsmaalAdgang SpoergsmaalAdgang(bool IBrug, bool MaaRedigere)
{
    TSpoergsmaalAdgang a;
    a.Redigere = MaaRedigere && !IBrug;
    // Deleting follows editing, so a question in use can be neither edited nor deleted.
    a.Slette = a.Redigere;
    a.VisInaktiv = IBrug;
    a.VisLaasBesked = IBrug;
    return a;
}
