#pragma once

// What the subscription and partner modules register and open of the subscription types, the
// terms and the product catalogue: the host program's subscription source and look-up, the
// statements of the internal product catalogue, and the opener of the subscription types that the
// economy menu runs (command 7; the product catalogue is TPartnerModul::OpenProductCatalogue).

#include <QString>

class QWidget;
class TDataDefinition;
class TDataDefinitioner;

// The school's subscriptions as the source 'AB_ZOP' (view VABONNEMENT) and the look-up that gives
// a school subscription its pupil's CPR number.
void RegisterZopSubscriptionSource(TDataDefinitioner &Sources, TDataDefinitioner &Lookups);
// "Internt varekatalog": key 'VARE_INT', view VUVOPA_VARE_INT, its edit statements and generator.
void DefineInternalProductCatalogue(TDataDefinition &Catalogue);
// The product catalogues the catalogue window shows a tab for.
const TDataDefinitioner &ProductCatalogues();

// The menu's entry of command 7.
void OpenSubscriptionTypes(QWidget *Owner);
