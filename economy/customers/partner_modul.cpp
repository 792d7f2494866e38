#include "economy/customers/partner_modul.h"

#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_window.h"

#include <stdexcept>

TPartnerModul::TPartnerModul()
    : vareKataloger(std::make_unique<TDataDefinitioner>())
    , kundeKataloger(std::make_unique<TDataDefinitioner>([](TDataDefinitioner &Collection) {
        return std::make_unique<TKundeKatalog>(&Collection);
    }))
    , lookups(std::make_unique<TDataDefinitioner>())
{
    TDataDefinition &vare = vareKataloger->Add();
    vare.Caption = QStringLiteral("Internt varekatalog");
    vare.SystemId = QStringLiteral("VARE_INT");
    vare.TableName = QStringLiteral("VUVOPA_VARE_INT");
    vare.SetInsertSQL(QStringLiteral(
        "INSERT INTO TUVOPA_VARE_INT (ID, BETEGNELSE, VARENR, STKPRIS, ENHED) VALUES (:ID, "
        ":BETEGNELSE, :VARENR, :STKPRIS, :ENHED)"));
    vare.SetUpdateSQL(QStringLiteral(
        "UPDATE TUVOPA_VARE_INT SET BETEGNELSE = :BETEGNELSE, VARENR = :VARENR, STKPRIS = "
        ":STKPRIS, ENHED = :ENHED WHERE (ID = :ID)"));
    vare.SetDeleteSQL(
        QStringLiteral("UPDATE TUVOPA_VARE_INT SET DELETED = 1 WHERE (ID = :OLD_ID)"));
    vare.GeneratorOptions().GeneratorName = QStringLiteral("GEN_TUVOPA_VARE_INT_ID");
    vare.GeneratorOptions().KeyFields = QStringLiteral("ID");
    vare.GeneratorOptions().UpdateTableName = QStringLiteral("TUVOPA_VARE_INT");
}

TPartnerModul::~TPartnerModul() = default;

TKundeKatalog &TPartnerModul::AddKundeKatalog()
{
    return static_cast<TKundeKatalog &>(kundeKataloger->Add());
}

TKundeKatalog &TPartnerModul::KundeKatalog(int Index) const
{
    return static_cast<TKundeKatalog &>(kundeKataloger->Item(Index));
}

TKundeKatalog *TPartnerModul::FindKundeKatalog(const QString &Key) const
{
    return static_cast<TKundeKatalog *>(kundeKataloger->FindBySystemId(Key));
}

void TPartnerModul::ShowCustomer(QWidget *Owner, const QString &CatalogKey, int ExternalId)
{
    TfrmUvoPartner::ShowCatalogCustomer(Owner, CatalogKey, ExternalId, 0);
}

void TPartnerModul::OpenCustomersFiltered(QWidget *Owner, const QString &CatalogKeys,
                                          const QString &PartnerIds)
{
    TfrmUvoPartner::ShowFiltered(Owner, CatalogKeys, PartnerIds, 0);
}

void TPartnerModul::ShowCustomerOfPartner(QWidget *Owner, int PartnerId)
{
    TfrmUvoPartner::ShowCustomerOfPartner(Owner, PartnerId, 0);
}

void TPartnerModul::OpenCustomers(QWidget *Owner, int Kind)
{
    TfrmUvoPartner::Open(Owner, Kind);
}

TPartnerModul &GetPartnerModul()
{
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        throw std::runtime_error("PartnerModul not initialized");
    return system->GetPartnerModul();
}
