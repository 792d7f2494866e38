/*
 * Holds the decisions and Danish texts of the election window and its printouts as plain functions
 * over their arguments and the limits in the header. They touch neither database nor widgets, so
 * the window can ask before saving and build its messages after a change. An empty string is an
 * answer here: nothing to refuse, nothing to show, or no usable input.
 */
#include "enrolment/election/election_rules.h"

namespace election {

QString DiagramHint(const QString &navn, int stemmer)
{
    QString hint = QStringLiteral("%1 har fået %2 stemme").arg(navn).arg(stemmer);
    // Zero takes the plural too: 0 gives "stemmer", 1 keeps "stemme".
    if (stemmer != 1)
        hint += u'r';
    return hint;
}

bool AntalStemmerGyldigt(int antal)
{
    return antal >= MinAntalStemmer && antal <= MaxAntalStemmer;
}

QString GemAfvisning(bool alleStemmerSkalBruges, int antalStemmer, int antalKandidater)
{
    // The range is tested first, so 11 votes with 3 candidates gives the range text and not the
    // one about candidates.
    if (!AntalStemmerGyldigt(antalStemmer))
        return QStringLiteral("Antal stemmer skal være mellem %1 og %2")
            .arg(MinAntalStemmer)
            .arg(MaxAntalStemmer);
    // Equal numbers pass: 3 votes for 3 candidates can be saved, 4 votes cannot. With no
    // candidates, every count in range is refused while this choice is on.
    if (alleStemmerSkalBruges && antalStemmer > antalKandidater)
        return QStringLiteral("Du har valgt at alle stemmer skal bruges, derfor kan Antal stemmer "
                              "ikke være større end antal kandidater");
    return {};
}

QString CprAfIndtastning(const QString &text)
{
    // An entry of 11 characters with one dash becomes 10 and passes. Only the length is tested,
    // not digits or a checksum.
    QString cpr = text.trimmed();
    cpr.remove(u'-');
    return cpr.size() == 10 ? cpr : QString();
}

TilfoejBeskeder BeskederAf(TilfoejUdfald udfald, Liste liste)
{
    const bool kandidater = liste == Liste::Kandidater;
    switch (udfald) {
    case TilfoejUdfald::Ukendt:
        return {QStringLiteral("Den indtastede forældre kendes ikke af systemet!"),
                QStringLiteral("Cprnr ikke fundet til stemmeberettiget")};
    case TilfoejUdfald::AlleredePaaListen:
        return {QStringLiteral("Den indtastede forældre findes allerede på listen!"),
                kandidater
                    ? QStringLiteral("Den indtastede Cprnr findes allerede på kandidatlisten")
                    : QStringLiteral("Det indtastede Cprnr findes allerede på "
                                     "stemmeberettigetlisten")};
    case TilfoejUdfald::Tilfoejet:
        break;
    }
    // Only a completed addition gets here. Its Besked is empty and its Log names the list.
    return {QString(), kandidater ? QStringLiteral("Cprnr tilføjet til kandidatliste")
                                  : QStringLiteral("Tilføj cprnr til stemmeberettiget")};
}

namespace {

QString joinNonEmpty(const QString &a, const QString &b)
{
    // Trimming comes before the tests, so a part of mere blanks counts as missing and leaves no
    // stray space: "8000" and " " give "8000".
    const QString first = a.trimmed();
    const QString second = b.trimmed();
    if (first.isEmpty())
        return second;
    return second.isEmpty() ? first : first + u' ' + second;
}

} // namespace

QString NavnAf(const QString &fornavn, const QString &efternavn)
{
    return joinNonEmpty(fornavn, efternavn);
}

QString PostnrByAf(const QString &postnr, const QString &bynavn)
{
    return joinNonEmpty(postnr, bynavn);
}

bool AdresseMaaVises(const QDate &beskyttelseStart, bool beskyttelseTilladerLister, bool paaListe)
{
    // A null date means no protection. Any other date counts as protection, without being compared
    // with today.
    if (beskyttelseStart.isNull())
        return true;
    return paaListe && beskyttelseTilladerLister;
}

} // namespace election
