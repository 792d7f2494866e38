#pragma once

// The partner module: the customer catalogues, product catalogues and look-ups of the economy,
// and the entry procedures through which the economy menu and the school side open the customer
// window and the product catalogue.

#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"

#include <memory>
#include <QString>

class QWidget;

// A customer catalogue: which outside rows are customers under one SYSTEM_ID.
class TKundeKatalog : public TDataDefinition
{
public:
    // 0 shown in the debtor window, 1 creditor catalogue, 2 pupils, 3 shown in both.
    enum : quint8 { Debitor = 0, Kreditor = 1, Elever = 2, Begge = 3 };

    explicit TKundeKatalog(TDataDefinitioner *Collection = nullptr)
        : TDataDefinition(Collection)
    {}

    quint8 Kind = Debitor;
    void SetKind(quint8 Value) { Kind = Value; }
    // Shown in the customer window of the kind (0 debtors, 1 creditors).
    bool ShownInKind(int WindowKind) const { return Kind == WindowKind || Kind == Begge; }
};

class TPartnerModul : public TUvoModul
{
public:
    TPartnerModul();
    ~TPartnerModul();
    TPartnerModul(const TPartnerModul &) = delete;
    TPartnerModul &operator=(const TPartnerModul &) = delete;

    TDataDefinitioner &VareKataloger() const { return *vareKataloger; }
    TDataDefinitioner &KundeKataloger() const { return *kundeKataloger; }
    TDataDefinitioner &Lookups() const { return *lookups; }

    // A new customer catalogue at the end of the list.
    TKundeKatalog &AddKundeKatalog();
    TKundeKatalog &KundeKatalog(int Index) const;
    int KundeKatalogCount() const { return kundeKataloger->Count(); }
    TKundeKatalog *FindKundeKatalog(const QString &Key) const;

    // The customer window with only that catalogue, at the customer of the outside id.
    void ShowCustomer(QWidget *Owner, const QString &CatalogKey, int ExternalId);
    // The debtor window with those catalogues (comma list of keys), restricted to the partners.
    void OpenCustomersFiltered(QWidget *Owner, const QString &CatalogKeys,
                               const QString &PartnerIds);
    // The debtor window on the catalogue of the partner, at it; nothing when there is none.
    void ShowCustomerOfPartner(QWidget *Owner, int PartnerId);
    // "Kunder" with every catalogue of the kind (0 debtors, 1 creditors).
    void OpenCustomers(QWidget *Owner, int Kind);
    // "Varekataloger" with a tab per product catalogue of the module (menu command 5).
    void OpenProductCatalogue(QWidget *Owner);
    // "Kreditor oversigt", modeless (menu command 20).
    void OpenCreditorOverview(QWidget *Owner);

private:
    std::unique_ptr<TDataDefinitioner> vareKataloger;
    std::unique_ptr<TDataDefinitioner> kundeKataloger;
    std::unique_ptr<TDataDefinitioner> lookups;
};

// The partner module of the economy system object; raises "PartnerModul not initialized" when
// there is no system object or it was made without the module.
TPartnerModul &GetPartnerModul();
