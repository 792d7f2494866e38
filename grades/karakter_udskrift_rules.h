#pragma once

// The rules of the grade printouts that need no window, no job and no database: the print types,
// the grade sheet's absence text, the averages and their print values, the annex's statements and
// the copies of the exam lists.

#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace karakterudskrift {

// The printout id of a print type 0-10; raises std::invalid_argument with "Ukendt
// karakterudskriftstype (%d)" for any other.
int UdskriftId(int PrintType);

// The ids of a print as whole numbers; any other text raises std::invalid_argument with the IN-list
// builder's message, before anything is printed.
QStringList Ids(const QStringList &Ids);

// A name to declare with its value and its engine type (report::TypeText and its siblings).
struct TPrintNavn
{
    QString navn;
    QString vaerdi;
    int type = 0;
    bool operator==(const TPrintNavn &) const = default;
};
using TPrintNavne = QList<TPrintNavn>;

// Every CR LF pair as a single LF.
QString Linjer(const QString &Text);

// What the pupil-days count reads of the pupil-variable row.
struct TElevdageRaekke
{
    int klassetrin = 0;
    QDate ethFraDato; // null: no class membership
    QDate ethTilDato; // null: to the end of the school year
    int skolekode = 0;
};
struct TElevdageOgFravaer
{
    int elevdage = -1;
    int fravaersdage = -1;
};
using TDagTaeller = std::function<int(const QDate &Fra, const QDate &Til)>;

// The pupil days of the pupil's class membership (from its start to its end, or to 31 July of
// that school year, never after today) and, when there are any, the absence days; both -1 without
// a calendar (an empty Elevdage), for another absence kind than day absence (FravaerType 1), for
// a membership that is missing or starts after today, and for a pupil of another school.
TElevdageOgFravaer ElevdageOgFravaer(const TElevdageRaekke &Raekke, int FravaerType,
                                     int AktuelSkolekode, const QDate &Idag,
                                     const TDagTaeller &Elevdage, const TDagTaeller &Fravaersdage);

// Bemærkning.Karakterblad: the remark (lines, trimmed), then "Fraværsprocent: 5,0%" when the
// pupil had pupil days, after two LF when the remark is not empty.
QString KarakterbladBemaerkning(const QString &Bemaerkning, const TElevdageOgFravaer &Dage,
                                QChar DecimalPoint);

// The average of the texts that are whole numbers other than -1; 0 when none is.
double AverageOfValues(const QStringList &Values);
// The shortest decimal text of the value (up to 15 significant digits), "." as decimal point.
QString Decimaltekst(double Value);
// A team average with two decimals in the user's number format; empty for NULL.
QString FormatGennemsnit(const QVariant &Value, QChar DecimalPoint);

// One row of the team's averages.
struct TGennemsnitHoldRaekke
{
    QString disciplin;
    int disciplinId = 0;
    QVariant sp1, sp2, sps, prv;
    int fsa = 1;
};
// Gennemsnit.Row1 .. Row10: the rows in order, the rest empty with .DisciplinId "0" and .FSA
// "1"; rows beyond the tenth are left out. nullopt: the averages were not opened.
TPrintNavne GennemsnitVariabler(const std::optional<QList<TGennemsnitHoldRaekke>> &Raekker,
                                QChar DecimalPoint);

// An average with its count, both possibly NULL.
struct TGennemsnitTal
{
    QVariant gennemsnit;
    QVariant antal;
};
// Karakter.Kolonne<c>_ST .. _FP10_ANTAL, then Karakter.Klassetrin, .Karaktertype and
// .Disciplintekst.
TPrintNavne GennemsnitFelter(int Kolonne, int Klassetrin, const QString &Disciplintekst,
                             const TGennemsnitTal &Standpunkt, const TGennemsnitTal &Fsa,
                             const TGennemsnitTal &Fs10);
// "Dansk - Orden": the subject and, when there is one, the discipline.
QString GennemsnitDisciplintekst(const QString &Fagbeskrivelse, const QString &Beskrivelse);
// The class level the averages rows of a set print with (Datasaet 0 the 9th-grade set, 1 the
// 10th): a team's own level, so that a 9th-grade team's rows say 9 as the whole school's do; the
// set's level for the whole school and for a team that is no main class.
int GennemsnitKlassetrin(int HoldId, int Holdtrin, int Datasaet);
// The sets to print (0 the 9th-grade set, 1 the 10th): the 9th below level 10, the 10th at level
// 10 or for the whole school, when the set is given.
QList<int> GennemsnitDatasaet(int HoldId, int Holdtrin, bool HarTiendeKlasse);

// The annex's statements of one pupil.
struct TBilagElev
{
    int klassetrin = 0;
    bool idretVedlagt = false;
    QString idret;
    bool oblOpg9Vedlagt = false;
    QString projektopgave;
    bool friOpg9Vedlagt = false;
    QString projektopgaveFri;
    bool oblOpg10Vedlagt = false;
    QString projektopgaveOso;
    bool bilagVedlagt = false;
    QString afgangsbevisbilag;
    QString afgangsbevisbilag10;
};
struct TBilagFagUdtalelse
{
    QString fag;
    QString udtalelse;
};
struct TUdtalelse
{
    QString titel;
    QString tekst;
    bool operator==(const TUdtalelse &) const = default;
};
// The records in print order; a statement without text is left out.
QList<TUdtalelse> BilagUdtalelser(const TBilagElev &Elev, const QList<TBilagFagUdtalelse> &Fag);
// Udtalelse.Tekst (title, CR, text; empty without a title), .Titel and .TekstUdenTitel.
TPrintNavne UdtalelseFelter(const TUdtalelse &Udtalelse);

// One copy of an exam list: the exam's position, its recipient and the progress when it starts.
struct TKopi
{
    int prove = 0;
    QString modtager;
    int procent = 0;
    bool operator==(const TKopi &) const = default;
};
// A copy per recipient of each exam, exam by exam.
QList<TKopi> ProvelisteKopier(int Prover, const QStringList &Modtagere);

// The sample remarks of the designer by country: "Bilag til prøvebevis" and its siblings.
QStringList BemaerkningEksempler(bool Greenland);

} // namespace karakterudskrift
