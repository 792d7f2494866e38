#include "economy/core/okonomi_system.h"

#include "core/db/database.h"
#include "economy/customers/partner_modul.h"

#include <stdexcept>

namespace {

std::unique_ptr<TVindropOkonomiSystem> &instance()
{
    static std::unique_ptr<TVindropOkonomiSystem> system;
    return system;
}

db::Transaction &checkedRead(db::Database &Database)
{
    db::Transaction *read = Database.defaultTransaction();
    if (!read)
        throw std::runtime_error("Transaction not assigned to database");
    if (!read->active())
        throw std::runtime_error("Transaction not active");
    return *read;
}

} // namespace

TVindropOkonomiSystem::TVindropOkonomiSystem(int Modules, db::Database &Database)
    : modules(Modules)
    , database(Database)
    , read(checkedRead(Database))
    , write(std::make_unique<db::Transaction>(&Database, db::Transaction::writeParams))
    , config(&Database, &read)
{
    if (Modules & 2)
        partnerModul = std::make_unique<TPartnerModul>();
}

TVindropOkonomiSystem::~TVindropOkonomiSystem() = default;

TPartnerModul &TVindropOkonomiSystem::GetPartnerModul() const
{
    if (!partnerModul)
        throw std::runtime_error("PartnerModul not initialized");
    return *partnerModul;
}

void TVindropOkonomiSystem::Initialize(int Modules, db::Database &Database, int Fagsystem,
                                       int RegnskabsId)
{
    instance() = std::make_unique<TVindropOkonomiSystem>(Modules, Database);
    TUvoConfig &config = instance()->config;
    config.RegnskabsId = RegnskabsId;
    config.Fagsystem = Fagsystem;
    config.ShowAsCustomer = false;
    config.Load();
}

TVindropOkonomiSystem *OkonomiSystem()
{
    return instance().get();
}

bool FreeOkonomiSystem()
{
    instance().reset();
    return true;
}

int UvoRegnskabsId()
{
    const TVindropOkonomiSystem *system = OkonomiSystem();
    return system ? system->Config().RegnskabsId : 1;
}
