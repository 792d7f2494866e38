#pragma once

#include "shell/busy_cursor.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class TMemData;
class TUdskriftController;
namespace db {
class DataSet;
class Database;
class Transaction;
} // namespace db
namespace report {
class Engine;
}

namespace printing {

// Raises "Den valgte skabelon kan ikke benyttes til denne udskrift." unless the template's
// "@UDSKRIFTSTYPE", blanks around it removed, is Expected; both compared in upper case.
void CheckUdskriftstype(report::Engine &LL, const QString &Expected);

// A number a template declares as a user variable ("@AntalHold", "@AntalKolonner"): the text up
// to its first ".", as a whole number; nullopt when that is none.
std::optional<int> UserNumberValue(const QString &Contents);
// The same read from the chosen template; a missing variable or one that is no whole number
// raises a message naming the variable and its text.
int ReadUserNumber(report::Engine &LL, const QString &Name);

// Position / Count x 100, rounded; 0 without rows.
int ProgressPercent(int Position, int Count);

// The ids as whole numbers joined by ","; anything else raises the id-list message.
QString CheckedIdList(const QStringList &Ids);
QString CheckedIdList(const QString &CommaText);

// The school whose department letterhead a class list prints: the caller's school when given,
// else the class's own; none (0) when that is the current school.
int AfdelingForKlasse(int SkoleId, int KlassensSkoleId, int AktuelSkoleId);

// A group member's children, one a line as "first last (class)", the class left out when it has
// none; lines joined by line feed and carriage return.
struct Barn
{
    QString fornavn, efternavn, klasse;
};
QString BoernTekst(const QList<Barn> &Boern);

// The distinct CPR numbers of the table's rows, in order, joined by ",".
QString CprListe(const TMemData &Data, const QString &Column = QStringLiteral("CPRNR"));
QString CprListe(const db::DataSet &Data, const QString &Column = QStringLiteral("CPRNR"));

// The window a print run belongs to: the given one, or the main window when none is given.
QWidget *PrintParent(QWidget *ParentHandle);

// One run of a printout of the school library: the controller for its id, the hourglass while
// it runs, and the steps every member shares. Everything is freed and the cursor given back
// however the run ends.
class TSkoleUdskrift
{
public:
    TSkoleUdskrift(QWidget *ParentHandle, int UdskriftId);
    ~TSkoleUdskrift();
    TSkoleUdskrift(const TSkoleUdskrift &) = delete;
    TSkoleUdskrift &operator=(const TSkoleUdskrift &) = delete;

    TUdskriftController &Controller() { return *controller; }
    report::Engine &LL() { return *job; }

    // The chooser, then the options dialog; false when the user closed either.
    bool ChooseAndStart();
    // " ORDER BY .." of the user's sort order, checked against the statement it is appended to:
    // a criterion the statement refuses raises a message naming it, before anything prints.
    QString OrderBy(const QString &Sql, db::Database &Database, db::Transaction &Transaction);
    void Progress(const QString &Text, int Percent);
    // The §19 print record; nothing when no person was printed.
    void Log(const QString &Message, const QString &CprList);
    // Ends the job and shows the preview when that was the destination.
    void End();

private:
    shell::BusyCursor cursor;
    std::unique_ptr<TUdskriftController> controller;
    report::Engine *job = nullptr;
};

// The order of a check: the statement is prepared once with the whole clause, and only on a
// refusal criterion by criterion, so that the message can name the one at fault.
QString CheckedOrderBy(const QString &Sql, const QList<std::pair<QString, QString>> &Criteria,
                       db::Database &Database, db::Transaction &Transaction);

} // namespace printing
