#pragma once

// The data of the staff absence window for one month, free of widgets: the causes, the persons
// of the set of books with one TFieldInfo per day, the keys typed on a day and the save.

#include "economy/payroll/fravaer_rules.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
class Transaction;
} // namespace db

struct TFravaerAarsag
{
    int Id = 0;
    int Shortcut = 0;
    bool PaaTimer = false;
    QString Visning; // the upper-case letter
    QString Navn;    // the letter, ": " and the name; "<Slet>" for id 0
};

struct TFravaerPerson
{
    int Id = 0;
    QString Fornavn, Efternavn, Cprnr;
    QList<TFieldInfo> Dage; // index day - 1
};

class TLoenFravaerMaaned
{
public:
    TLoenFravaerMaaned(db::Database &Database, db::Transaction &Write, int RegnskabsId);

    // The current set of books' causes, cause 7 left out, after "<Slet>" (id 0).
    void LoadCauses();
    // The persons of the set of books and the month's absence, stored days included.
    void Load(int Year, int Month);

    const QList<TFravaerAarsag> &Causes() const { return causes; }
    QList<TFravaerPerson> &Persons() { return persons; }
    int Year() const { return year; }
    int Month() const { return month; }
    QDate DateOf(int Day) const { return QDate(year, month, Day); }

    const TFravaerAarsag *CauseById(int Id) const;
    // The cell's letter of a day; empty when no cause.
    QString Letter(const TFieldInfo &Day) const;
    // A typed key: the day gets the cause and true; a key that is no cause changes nothing.
    bool TypeKey(TFieldInfo &Day, int Key) const;
    static void ClearDay(TFieldInfo &Day) { Day.Aarsag = 0; }
    bool Changed() const;

    // One procedure call per changed day, then one commit; a failure rolls all of them back and
    // raises. Returns the number of days written.
    int Save();

private:
    db::Database &database;
    db::Transaction &write;
    int regnskab;
    int year = 0, month = 0;
    QList<TFravaerAarsag> causes;
    QList<TFravaerPerson> persons;
};
