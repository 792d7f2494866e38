#pragma once

#include <memory>
#include <QString>

class TpzJSONbase;
namespace db {
class Database;
}
namespace memtable {
class MemTable;
}

// Work on one team or class (a THOLD row) that several windows share: deleting it with its
// teachers and pupils, the planning system's teams over the REST service, and a team's school,
// name and class level.
class THoldService
{
public:
    // nullptr: the central data module's school database.
    explicit THoldService(db::Database *Database = nullptr);
    virtual ~THoldService() = default;

    // Teachers, pupils and the row, in the database's default update transaction; the caller
    // starts and commits it.
    void DeleteHold(int HoldId);
    void DeleteHoldLaerere(int HoldId);
    virtual void DeleteHoldElever(int HoldId);
    void DeleteHoldRow(int HoldId);

    // The planning system's teams of the current school at the work date. Raises for an answer
    // outside 200-299 and for one that is empty or no JSON.
    static std::unique_ptr<TpzJSONbase> GetPloviHold();
    // Refills the table (fields Id, Betegnelse, Trin, ErHold) from GetPloviHold.
    void LoadPloviHold(memtable::MemTable &MemData);
    // The table the windows fill: Id, Betegnelse (50), Trin, ErHold.
    static void DefinePloviHoldFields(memtable::MemTable &MemData);

    // The school of the team's school year; "Hold ikke fundet (%d)" without the team.
    int GetSkoleId(int HoldId);
    void GetBetegnelse(int HoldId, QString &Betegnelse);
    // The level of a class; 0 for a team or no row.
    int GetKlassetrin(int HoldId);

private:
    void exec(const QString &Sql, int HoldId);
    db::Database &Database;
};
