#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// Rules of the grade window of one pupil, free of widgets.

inline const QString KarakterPersonIngenKarakterer =
    QStringLiteral("Det er ikke muligt at indtaste karakterer for denne elev.");
inline const QString KarakterPersonIngenUdtalelser =
    QStringLiteral("Det er ikke muligt at indtaste udtalelser for denne elev.");
inline const QString KarakterPersonFP10Overskrift =
    QStringLiteral("Folkeskolens 10. klasse-prøve (FP10)");

// The caption: first name, last name and the birth date as ddMMyyyy.
QString KarakterPersonCaption(const QString &fornavn, const QString &efternavn, const QDate &foedt);

// The heading of the first grade grid by the class level.
QString KarakterPersonOverskrift(int klassetrin);

// Which of the optional columns (and their legend lines) show, by the school's two settings.
struct KarakterPersonKolonner
{
    bool sp2 = false;  // "SP2", its legend line and the second statement
    bool arb1 = false; // "ARB" after "SP1" and after "SPS", the legend line "ARB"
    bool arb2 = false; // "ARB" after "SP2"
};
KarakterPersonKolonner KarakterPersonKolonneVisning(int spAntal, int arbAktivt);

// The fields that identify a row of the grade grids in the school year.
QStringList KarakterPersonNoegle(int skoleaar);

// A class-level tab: "9. 2026" for level 9 of 2026/27, and what such a text reads back as (the
// level before the point, the school year after the point and blank).
QString KarakterTrinFane(int klassetrin, int skoleaar);
struct KarakterTrin
{
    int klassetrin = 0;
    int skoleaar = 0;
    bool operator==(const KarakterTrin &) const = default;
};
std::optional<KarakterTrin> KarakterTrinAfFane(const QString &tekst);

// The single-subject tabs: one for each run of rows with the same level and year, in row order.
QList<KarakterTrin> KarakterEnkeltfagFaner(const QList<KarakterTrin> &raekker);

// The statement tab chosen on the page: the last tab of the school year, else the first; -1
// without tabs.
int KarakterUdtalelseFane(const QList<KarakterTrin> &faner, int skoleaar);

// The caption of the last statement of a subject.
QString KarakterSidsteUdtalelseTekst(int fagId);

// "Kopier fra sidste standpunkt": the last statement as the special certificate's statement,
// appended on a line of its own when there is one already.
QString KarakterKopierUdtalelse(const QString &udtalelse, const QString &sidste);

// The sick-exam item of the grade grids' menus: its caption by the row's mark, and whether the
// row has an exam grade to mark.
QString KarakterSygeproeveTekst(const QVariant &sygeproeve);
bool KarakterSygeproeveAktiv(const QVariant &proveKarakter);

// The items of the print menu that depend on the school year and the country.
struct KarakterPersonUdskriftMenu
{
    bool afgangsbevis = true;
    bool proevebevis = true;
};
KarakterPersonUdskriftMenu KarakterPersonUdskriftVisning(int skoleaar, bool groenland);

// Whether printing the grade sheet first chooses "Vis alle udtalelser": none of the three
// statement options is set.
bool KarakterbladVaelgAlleUdtalelser(int alle, int seneste, int ingen);

// The window's text in the country: Greenland replaces the words of the leaving certificate.
QString KarakterPersonTekst(const QString &danmark, bool groenland);
// The explanation text of "Markeringer".
QString KarakterMarkeringerForklaring(bool groenland);
// The scale line under the legend: the scale's name and its values joined by ", "; a cell without
// a scale says so.
QString KarakterPersonSkalaLinje(const QString &navn, const QString &skala);
