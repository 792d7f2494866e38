#pragma once

// What the absence printouts share: value texts as the engine takes them, the naming of the
// class teachers, the start of a printout's names and the reset between two cards.

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}
namespace report {
class Engine;
}

namespace absence {

QString LlDato(const QDate &Dato);

// The class teachers of one class as the rows of a teacher query give them, at most three.
struct TKlasselaerere
{
    QStringList Navne;
    QStringList Initialer;
};
// Runs the prepared query for the class (parameter HOLDID) and keeps the first three rows' NAVN
// and, when the query has it, INITIALER.
TKlasselaerere LaesKlasselaerere(db::Query &Query, int HoldId);
// The three names, and the three initials emptied and set when WithInitials.
void SetKlasselaerere(report::Engine &LL, const TKlasselaerere &Laerere, bool WithInitials);

// The two teacher queries: all teachers of the class, primary first; the primary ones only.
QString AlleKlasselaerereSql();
QString PrimaereKlasselaerereSql();

// The pupils of a class at the work date (parameters HOLDID and WORKDATE), without order.
QString ElevIKlassenSql();
// The pupil's fields of a class page: Elevnavn, the CPR number as printed and, when asked,
// Elevnummer.
void DefinePupilFields(report::Engine &LL, const db::Query &Pupil, bool WithNumber);

// LlPrintResetObjectStates, the start of variables and fields, and the shared set of the kind.
void DefineAbsenceLayout(report::Engine &LL, int Kind);
// Between two cards or pages: the project and object states reset and the variables of the kind
// declared afresh.
void ResetForNextGroup(report::Engine &LL, int Kind);

} // namespace absence
