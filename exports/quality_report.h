#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Transaction;
} // namespace db

// The municipality's quality figures as a semicolon-separated file the user saves.
class TKvalitetsrapport
{
public:
    TKvalitetsrapport(db::Database &Database, db::Transaction &ReadTransaction);

    // False when the user cancelled the save dialog. Errors raise; the wait window is hidden and
    // nothing is written.
    bool Execute();

    static QString Sql();
    static QString Header();
    // One row as a line: no trailing separator, no quoting; Number with two decimals and
    // DecimalPoint, empty when null.
    static QString Line(const QString &Skole, int Id, const QString &Descr,
                        const QString &DescrKort, const QVariant &Number, int AntalKarakter,
                        QChar DecimalPoint);

private:
    db::Database &database;
    db::Transaction &transaction;
};

// The main menu's "Kvalitetsrapport" on the data module's database; errors reach the user.
void RunKvalitetsrapport();
