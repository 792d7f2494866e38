#pragma once

// The schema versions of the economy: the code's own, the one recorded in the school database and
// the one the carried update script expects (its last step number). Nothing compares them; the
// settings window shows them for support.

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// Holds the carried update script while the expected version is worked out.
class TDMUvo_DBUpdater
{
public:
    QStringList strhVersionsOpdateringer;

    // The resource "SQLUpdates" as lines, in place of what the holder had.
    void LoadUpdateScript();
};

class TUvoVersionInfo
{
public:
    explicit TUvoVersionInfo(db::Database *Database);

    int CodeVersion() const { return 10; }
    // DATABASEVERSION of the first row of TUVOSYS_DBVERSION, -1 without a row.
    int DatabaseVersion() const;
    int ExpectedDatabaseVersion() const;

    // From the last line upwards, the first line with "//" and a digit gives the number of all the
    // digits of that line joined; 0 when there is none.
    static int ExpectedVersionOf(const QStringList &Lines);
    // "Kodeversion: %d", "Aktuel databaseversion: %d" and "Forventet databaseversion: %d".
    QStringList VersionLines() const;

private:
    db::Database *database;
};
