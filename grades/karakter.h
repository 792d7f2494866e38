#pragma once

#include <memory>
#include <QDate>
#include <QStringList>

class TKarakterData;

namespace db {
class Database;
}

// The grade module's facade: one object from the main window's start-up to its close, through
// which the program opens the grade windows and reaches the grade data. The window operations come
// with their windows, the printouts object with the grade printouts.
class TKarakter
{
public:
    explicit TKarakter(db::Database &database);
    ~TKarakter();
    TKarakter(const TKarakter &) = delete;
    TKarakter &operator=(const TKarakter &) = delete;

    // The facade of the run; null before the start-up makes it and after the main window frees it.
    static TKarakter *Instance() { return current; }

    db::Database &Database() const { return *database; }
    TKarakterData &Data() const { return *data; }

    // The school year (its starting calendar year) of a date: the year from August on, else the
    // year before.
    static int SkoleAarOfDate(const QDate &date);
    // Whether any grade row was given in the teams; false for an empty list.
    bool HasKarakterer(const QStringList &holdIds);
    // The grade-sheet subject, which no grade mask may hold.
    static bool IsKarakterbladFag(int fagId);

private:
    static TKarakter *current;
    db::Database *database;
    std::unique_ptr<TKarakterData> data;
};
