#pragma once

// The school's SkoleIntra configuration and the chosen pupils' contact data written into the
// person register, all in one transaction: all of it is written, or nothing.

#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace memtable {
class MemTable;
}

namespace kontakt {

struct Konfig
{
    int SkoleId = 0;
    QString Webadresse; // SKOLEINTRA_DOMAIN
    QString InstKode;
    QDate SenestImporteret;
};

// The school's row, or one with only its id when it has none.
Konfig HentKonfig(db::Database &Db, db::Transaction &Read, int SkoleId);
// UPDATE OR INSERT matching the school, committed.
void GemKonfig(db::Database &Db, db::Transaction &Write, const Konfig &Konfig);

struct IndlaesResultat
{
    bool Annulleret = false;
    // The chosen rows whose person the register does not hold (their CPR numbers, or names).
    QStringList IkkeFundet;
};

// Writes every chosen row and moves SENEST_IMPORTERET to Idag, then commits. Skridt is called
// after each chosen row and returns false when the user cancelled: everything is then rolled
// back. A database error rolls back and raises; the configuration is not moved.
IndlaesResultat IndlaesKontaktoplysninger(db::Database &Db, db::Transaction &Write,
                                          const memtable::MemTable &Table, Konfig &Konfig,
                                          const QDate &Idag, const std::function<bool()> &Skridt);

QString IkkeFundetTekst(const QStringList &IkkeFundet);

} // namespace kontakt
