/*
 * Owns three definition lists, for products, customers and look-ups, and passes each request to
 * open a window on to that window's own static functions. The module hands its own product list to
 * the product window, while the customer window gets only keys, ids and a kind. The lists live as
 * long as the module, so references handed out must not outlive it.
 */
#include "economy/customers/partner_modul.h"

#include "economy/core/okonomi_system.h"
#include "economy/customers/abonnements_modul.h"
#include "economy/customers/kreditor_oversigt_window.h"
#include "economy/customers/partner_window.h"
#include "economy/customers/varekatalog_window.h"

#include <stdexcept>

TPartnerModul::TPartnerModul()
    : vareKataloger(std::make_unique<TDataDefinitioner>())
    , kundeKataloger(std::make_unique<TDataDefinitioner>([](TDataDefinitioner &Collection) {
        // This factory makes the entries added to the list TKundeKatalog objects; the unchecked
        // static_casts below are valid only because of it.
        return std::make_unique<TKundeKatalog>(&Collection);
    }))
    , lookups(std::make_unique<TDataDefinitioner>())
{
    DefineInternalProductCatalogue(vareKataloger->Add());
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
    // A null pointer stays null through the cast, so callers must test the result before use.
    return static_cast<TKundeKatalog *>(kundeKataloger->FindBySystemId(Key));
}

void TPartnerModul::ShowCustomer(QWidget *Owner, const QString &CatalogKey, int ExternalId)
{
    // The last argument, 0, is the debtor kind.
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

void TPartnerModul::OpenCreditorOverview(QWidget *Owner)
{
    TfrmUvoKreditorOversigt::Open(Owner, false);
}

void TPartnerModul::OpenProductCatalogue(QWidget *Owner)
{
    ShowProductCatalogue(Owner, *vareKataloger);
}

TPartnerModul &GetPartnerModul()
{
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        throw std::runtime_error("PartnerModul not initialized");
    return system->GetPartnerModul();
}
