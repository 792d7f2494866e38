/*
 * Fills in data definitions for subscriptions and the internal product catalogue, and picks the
 * catalogue set to show. DefineInternalProductCatalogue sets up a definition the caller has
 * already added, and ProductCatalogues uses it for its fallback set.
 */
#include "economy/customers/abonnements_modul.h"

#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/abonnementstyper_window.h"
#include "economy/customers/partner_modul.h"

#include <QApplication>
#include <QWidget>

void RegisterZopSubscriptionSource(TDataDefinitioner &Sources, TDataDefinitioner &Lookups)
{
    TDataDefinition &kilde = *AddDataDefinition(Sources);
    kilde.Caption = QStringLiteral("AB_ZOP");
    kilde.SystemId = QStringLiteral("AB_ZOP");
    kilde.TableName = QStringLiteral("VABONNEMENT");

    // The look-up carries the same SystemId as the source above, AB_ZOP, while its Caption names
    // the value it gives. Its key A.ID is the subscription's id; the pupil is reached through
    // ELEV_ID.
    TDataDefinition &cpr = *AddDataDefinition(Lookups);
    cpr.Caption = QStringLiteral("CPRNR");
    cpr.SystemId = QStringLiteral("AB_ZOP");
    cpr.SetKeyField(QStringLiteral("A.ID"));
    cpr.SetSelectSQL(QStringLiteral(
        "SELECT A.ID, CAST(E.CPRNR AS VARCHAR(25)) AS VAERDI FROM TABONNEMENT A INNER JOIN "
        "TPERSON E ON E.ID = A.ELEV_ID"));
}

void DefineInternalProductCatalogue(TDataDefinition &Catalogue)
{
    Catalogue.Caption = QStringLiteral("Internt varekatalog");
    Catalogue.SystemId = QStringLiteral("VARE_INT");
    Catalogue.TableName = QStringLiteral("VUVOPA_VARE_INT");
    Catalogue.SetInsertSQL(
        QStringLiteral("INSERT INTO TUVOPA_VARE_INT (ID, BETEGNELSE, VARENR, STKPRIS, ENHED) "
                       "VALUES (:ID, :BETEGNELSE, :VARENR, :STKPRIS, :ENHED)"));
    Catalogue.SetUpdateSQL(QStringLiteral(
        "UPDATE TUVOPA_VARE_INT SET BETEGNELSE = :BETEGNELSE, VARENR = :VARENR, STKPRIS = "
        ":STKPRIS, ENHED = :ENHED WHERE (ID = :ID)"));
    // Deleting only sets the DELETED flag, so the row and its id stay in the table. Reads go
    // through the view, while the insert, update and delete statements name the table.
    Catalogue.SetDeleteSQL(
        QStringLiteral("UPDATE TUVOPA_VARE_INT SET DELETED = 1 WHERE (ID = :OLD_ID)"));
    Catalogue.GeneratorOptions().GeneratorName = QStringLiteral("GEN_TUVOPA_VARE_INT_ID");
    Catalogue.GeneratorOptions().KeyFields = QStringLiteral("ID");
    Catalogue.GeneratorOptions().UpdateTableName = QStringLiteral("TUVOPA_VARE_INT");
}

const TDataDefinitioner &ProductCatalogues()
{
    if (TVindropOkonomiSystem *system = OkonomiSystem())
        if (TPartnerModul *partner = system->PartnerModul())
            return partner->VareKataloger();
    // Without an economy system (a window opened on its own) the internal catalogue alone.
    static TDataDefinitioner *kataloger = [] {
        // Built once, on the first call that finds no partner module, and then kept for the rest
        // of the run, so the returned reference stays valid.
        auto *c = new TDataDefinitioner;
        DefineInternalProductCatalogue(*AddDataDefinition(*c));
        return c;
    }();
    return *kataloger;
}

void OpenSubscriptionTypes(QWidget *Owner)
{
    ShowSubscriptionTypes(Owner);
}
