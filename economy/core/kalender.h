#pragma once

// A boarding school's course calendar as the economy reads it: its course weeks over all school
// years, each with the month its fee belongs to. The functions work in one school year.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

struct TKalenderUge
{
    int ID = 0;
    int UGENR = 0;
    QDate FRA_DATO, TIL_DATO;
    int KVARTAL = 0;
    int PERIOD_MAANED = 0; // 0 when the week has no accrual month
    int SKOLEAR = 0;
};

class TKalender
{
public:
    // Reads through Database and its read transaction; neither is owned.
    TKalender(db::Database &Database, db::Transaction &ReadTransaction, int SkoleId);

    // An empty calendar raises "Zop kalenderen er ikke sat korrekt op." and "Ret kalenderen i
    // Zop." on two lines.
    void Aabn();
    QStringList HentSkoleaarListe() const;
    // Null dates when the month has no week.
    QDate MaanedStart(int PeriodMaaned) const;
    QDate MaanedSlut(int PeriodMaaned) const;
    int AntalUger(const QDate &FraDato, const QDate &TilDato) const;
    int AntalUgerISkoleaar() const;
    // The weeks of the school year that cannot be counted: no dates, or no accrual month.
    QStringList Fejl() const;

    int Skoleaar = 0;
    const std::vector<TKalenderUge> &Uger() const { return uger; }

private:
    void kraevSkoleaar() const;

    db::Database &database;
    db::Transaction &read;
    int skoleId = 0;
    std::vector<TKalenderUge> uger;
};

// Each line padded with spaces to 47 characters, joined by line breaks.
QString KalenderBesked(const QStringList &Lines);
