#pragma once

#include <memory>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
class Database;
} // namespace db

// The main window's "Dantek Bibliomatik": every pupil of the current school in a main class at
// the work date, as a Dantek BiblioMatik file the user saves.
class TEksportSkole
{
public:
    explicit TEksportSkole(db::Database &Database);
    ~TEksportSkole();

    // False when the user cancelled the save dialog. Errors raise; no file is then written.
    bool Execute();

    static QString Sql();

private:
    db::Database &database;
    std::unique_ptr<db::DataSet> data;
    QStringList lines;
};
