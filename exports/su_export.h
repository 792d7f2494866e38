#pragma once

#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Query;
} // namespace db
struct TEksportRun;

// The SU file of a boarding school: one fixed record per pupil with the school, the enrolment
// period and the CPR numbers of the cohabiting parents.
class TSUEksport
{
public:
    TSUEksport(db::Database &Database, const QDate &WorkDate);

    // One record per pupil, each ended by CR LF, in the Windows code page. An id that is not a
    // whole number raises std::invalid_argument.
    void Execute(const QStringList &PersonIds, QIODevice &Output);
    // The record of the query's current row.
    void BuildRecord(const db::Query &Query, QString &Line);
    // The CPR number of a cohabiting parent of the sex, "0000000000" when none has ten
    // characters.
    void GetParentCpr(int PersonId, int Sex, QString &CprNr);

private:
    db::Database &database;
    QDate workDate;
};

// The record's fields after its first; the end is 31 July ending the school year of the start
// when the membership has none.
QString SURecord(const QString &Skolekode, const QDate &FraDato, const QDate &TilDato,
                 const QString &CprNr, const QString &MorCpr, const QString &FarCpr);
// The statement of Execute for that many ids, bound as :ID0, :ID1, ...
QString SUSql(int IdCount);

namespace EksportFelter {
extern const char *const SU;
}

// The catalogue's "SU".
void ExportSU(TEksportRun &Run);
