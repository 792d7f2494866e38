#pragma once

#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
} // namespace db

// What decides which commands the class list's context menu shows.
struct TKlasselisteMenuInput
{
    bool Groenland = false;
    bool EksterntMode = false;
    bool Placering = false;    // an administration's window in normal mode
    int Skoleaar = 0;          // the signed-in user's current school year, e.g. 2013 for 2013/14
    bool FravaersRet = false;  // the user's option bit 2
    int FravaersTypeTrin0 = 1; // the absence kind of level 0 at the current school
};

struct TKlasselisteMenuVisning
{
    bool Kontekstmenu = true;
    bool UdskrivKlasselisteKnap = true;
    bool Befordring = true;
    bool Proevetilmeldingsblanket = true;
    bool KaraktererSeparator = true;
    bool Afgangsbevis = true;
    bool Proevebevis = true;
    bool BilagTilProevebeviset = true;
    bool Karakterblad = true;
    bool Karakterprotokol = true;
    bool Proeveprotokol = true;
    bool Standpunktsprotokol = true;
    bool Fremmoedeprotokol = true;
};

TKlasselisteMenuVisning KlasselisteMenuVisning(const TKlasselisteMenuInput &Input);

// A selected class as the class list shows it.
struct TValgtKlasse
{
    int Id = 0;
    QString Betegnelse;
    QString AntalElever; // the text of the "Antal elever" column
    std::optional<int> Klassetrin;
};

// What a printout command does with the selected classes: the message to show first (none when
// empty), and the class ids to print (nothing is printed when Udskriv is false).
struct TKlasseUdskrift
{
    QString Besked;
    bool Information = false; // shown as an information box rather than a plain message
    QStringList Ids;
    bool Udskriv = false;
};

// The names of the classes whose "Antal elever" reads "0", each preceded by CR LF, and the ids of
// the others, in selection order.
struct TKlasserEfterElever
{
    QString UdenElever;
    QStringList MedElever;
};
TKlasserEfterElever DelKlasserEfterElever(const QList<TValgtKlasse> &Klasser);

// "Klasseoversigt" and "Klasseliste ": the classes without pupils are named and left out; with
// none left the overview stops quietly and the lists say "Der er nul elever i klassen. Derfor
// ingen udskrift.".
TKlasseUdskrift KlasseoversigtUdskrift(const QList<TValgtKlasse> &Klasser);
TKlasseUdskrift KlasselisteUdskrift(const QList<TValgtKlasse> &Klasser);

// "Fremmødeprotokol": classes with a level whose absence kind is not day absence (1) are left out
// and named; classes without a level are taken. The months are asked also when none is taken.
TKlasseUdskrift FremmoedeprotokolUdskrift(const QList<TValgtKlasse> &Klasser,
                                          const std::function<int(int Trin)> &FravaersType);

// "Prøvefordeling pr. klasse": the one command that says so when no class is selected.
TKlasseUdskrift ProevefordelingUdskrift(const QList<TValgtKlasse> &Klasser);

// The question of "Fjern elevnumre".
QString FjernElevnumreSpoergsmaal();

// The database work of the class-list commands and of the teachers of a class; ids are checked
// as whole numbers before they go into a statement (std::invalid_argument otherwise).

// The pupils of the class at the date, in the order SP_ELEVER_FRAHOLD gives them.
QStringList GetEleverIKlasse(db::Database &Database, db::Transaction &Read, int HoldId,
                             const QDate &WorkDate);
// The pupils of each class, class after class.
QStringList GetEleverIKlasser(db::Database &Database, db::Transaction &Read,
                              const QStringList &HoldIds, const QDate &WorkDate);
// The pupils of the exam enrolment forms: those whose class enrolment among the classes runs at
// the date.
QStringList GetProevetilmeldingElever(db::Database &Database, db::Transaction &Read,
                                      const QStringList &HoldIds, const QDate &WorkDate);
// Clears ELEVNUMMER of every enrolment of the classes, whatever its dates; not committed.
void FjernElevnumre(db::Database &Database, db::Transaction &Write, const QStringList &HoldIds);

// Attaches the teacher to the class (not printed first) unless the class has it already, or the
// teacher is not a staff row of the class's school or of that school's main school; true when a
// row was added. Not committed.
bool TilknytLaererTilKlasse(db::Database &Database, db::Transaction &Write, int LaererId,
                            int HoldId);
// "Kopi af " and the source's name (cut to the 100 characters a name holds).
QString KopiBetegnelse(const QString &Kilde);
