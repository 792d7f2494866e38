#pragma once

// The transport criteria of "Udskriv befordring": the criteria file, the ministry's minimum
// criteria and the selection they make of the pupil rows, free of widgets.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TKriterie
{
public:
    QString Beskrivelse;
    QString FraTrin; // whole numbers as text; empty: no limit
    QString TilTrin;
    QString AfstandMin; // km with "."; empty: none
    QString AfstandMax;
    bool HjemSkole = true;
    bool SkoleInstitution = false;
    bool FarligSkolevej = false;
    bool Valgt = true; // ticked in the list; not kept in the file

    bool operator==(const TKriterie &) const = default;
};

// A piece of a WHERE clause and the values it binds.
struct TBetingelse
{
    QString Sql;
    QList<QPair<QString, QVariant>> Params;
    bool isEmpty() const { return Sql.isEmpty(); }
};

// The five criteria of the ministry's minimum rules, ticked.
QList<TKriterie> UvmKriterier();

// "," typed in a distance is taken as the decimal point; blanks around it go.
QString NormaliserAfstand(const QString &Text);

// The message for a criterion whose levels or distances are no numbers (or out of all reason),
// empty for a sound one.
QString KontrollerKriterie(const TKriterie &Kriterie);

// The condition of one criterion; Prefix keeps its parameter names apart from the other
// criteria's in the same statement. A criterion without any limit gives an empty condition.
TBetingelse BuildCondition(const TKriterie &Kriterie, const QString &Prefix);

// Routes and zones as typed ("12, 14"), the chosen transport code ids; an empty result is no
// filter.
TBetingelse BuildFilter(const QString &Ruter, const QString &Zoner, const QList<int> &Koder);

// The items of a route or zone list: split at commas, trimmed, stripped of double quotes, empty
// items left out.
QStringList SplitListe(const QString &Text);

// The ticked criteria's conditions each in parentheses joined by OR, AND the filter; empty when
// neither gives anything.
TBetingelse BuildSelection(const QList<TKriterie> &Kriterier, const TBetingelse &Filter);

// "file_befordring.ini" in the user's application-data folder "Vindrop/ZOP", the folder made
// when missing.
QString KriterieFilnavn();
// Tests point the criteria folder at a folder of their own; empty: the user's own again.
void SetKriterieMappe(const QString &Folder);

struct TKriterieLaesning
{
    QList<TKriterie> Kriterier;
    QStringList Fejl; // one Danish notice per criterion left out
};

// The criteria of a criteria file's text, section by section in file order; unsound ones are
// left out with a notice. CR LF, LF and CR end lines alike.
TKriterieLaesning ParseCriteria(const QByteArray &Data);
QByteArray FormatCriteria(const QList<TKriterie> &Kriterier);

// The file's criteria, or the UVM criteria when there is no file (or AddUvm); appended to List.
TKriterieLaesning LoadCriteria(const QString &FileName, bool AddUvm);
// Writes the whole list through a temporary file, so that a failed write keeps the old file.
// Raises a Danish message when the file cannot be written.
void SaveCriteria(const QString &FileName, const QList<TKriterie> &Kriterier);
