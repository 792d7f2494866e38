#pragma once

#include <QDate>
#include <QString>

// The widget-free rules of the school-board election window and its printouts.
namespace election {

inline constexpr int MinAntalStemmer = 1;
inline constexpr int MaxAntalStemmer = 10;
inline constexpr int StandardAntalStemmer = 3;

// The hint of a candidate's column in the result chart: "%s har fået %d stemme", with "r" when
// the count is not 1.
QString DiagramHint(const QString &Navn, int Stemmer);

bool AntalStemmerGyldigt(int Antal);

// Why the settings cannot be saved, or empty: votes outside 1..10, or more votes than candidates
// when every vote must be used.
QString GemAfvisning(bool AlleStemmerSkalBruges, int AntalStemmer, int AntalKandidater);

// The CPR number typed into "Tilføj cprnr": the text without "-", or empty unless that has
// exactly 10 characters (the window then does nothing).
QString CprAfIndtastning(const QString &Text);

enum class Liste { Stemmeberettigede, Kandidater };
enum class TilfoejUdfald { Ukendt, AlleredePaaListen, Tilfoejet };

// What the user is told (empty: nothing) and the §19 record's text of an addition by CPR number.
struct TilfoejBeskeder
{
    QString Besked;
    QString Log;
};
TilfoejBeskeder BeskederAf(TilfoejUdfald Udfald, Liste Liste);

// "Fornavn Efternavn", and the postcode with its town, each part left out when empty.
QString NavnAf(const QString &Fornavn, const QString &Efternavn);
QString PostnrByAf(const QString &Postnr, const QString &Bynavn);

// Whether a person's address may print: never while name and address are protected, except on
// the lists when the protection lets the person be on lists.
bool AdresseMaaVises(const QDate &BeskyttelseStart, bool BeskyttelseTilladerLister, bool PaaListe);

} // namespace election
