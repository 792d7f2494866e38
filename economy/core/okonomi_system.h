#pragma once

// The economy system object: while a school is open, the one object through which the economy
// reaches the school database, its read transaction and the settings of the current set of books.

#include "economy/core/uvo_config.h"

#include <memory>

namespace db {
class Database;
class Transaction;
} // namespace db
class TPartnerModul;

class TVindropOkonomiSystem
{
public:
    // Makes the object for the database and keeps it as OkonomiSystem(); the settings get the set
    // of books and the school kind. Raises, and nothing is kept, when the database is not ready.
    static void Initialize(int Modules, db::Database &Database, int Fagsystem, int RegnskabsId);

    TVindropOkonomiSystem(int Modules, db::Database &Database);
    ~TVindropOkonomiSystem();
    TVindropOkonomiSystem(const TVindropOkonomiSystem &) = delete;
    TVindropOkonomiSystem &operator=(const TVindropOkonomiSystem &) = delete;

    db::Database &Database() const { return database; }
    db::Transaction &ReadTransaction() const { return read; }
    db::Transaction &WriteTransaction() const { return *write; }
    TUvoConfig &Config() { return config; }
    const TUvoConfig &Config() const { return config; }
    int Modules() const { return modules; }

    // The partner module, made when bit 1 (value 2) of Modules is set; null otherwise.
    TPartnerModul *PartnerModul() const { return partnerModul.get(); }
    // The same; raises "PartnerModul not initialized" when it was not made.
    TPartnerModul &GetPartnerModul() const;

private:
    int modules;
    db::Database &database;
    db::Transaction &read;
    std::unique_ptr<db::Transaction> write;
    TUvoConfig config;
    std::unique_ptr<TPartnerModul> partnerModul;
};

// The object of the open school; null before the first Initialize and after FreeOkonomiSystem.
TVindropOkonomiSystem *OkonomiSystem();
bool FreeOkonomiSystem();

// The current set of books: the settings' RegnskabsId, and 1 (the only one in practice) while no
// economy system is open.
int UvoRegnskabsId();
