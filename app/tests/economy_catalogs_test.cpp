/*
 * Registers the customer catalogues in a fresh module and compares them, in order, with a table of
 * expected keys, views, captions and flags. After that it checks the statements of chosen
 * catalogues and the two lookups by their position.
 */
#include "app/main_form.h"
#include "economy/customers/partner_modul.h"

#include <gtest/gtest.h>

TEST(EconomyCatalogs, TheProgramRegistersTheCustomerCataloguesInOrderWithTheirKinds)
{
    TPartnerModul modul;
    RegisterEconomyCatalogs(modul);
    // The count is asserted first, because the loop and the checks after it index the catalogues 0
    // to 3 directly.
    ASSERT_EQ(modul.KundeKatalogCount(), 4);
    const struct
    {
        const char *key, *view, *caption;
        int kind;
        bool economy, discount, phone, cpr;
    } expected[] = {
        {"ZOPBETALER", "VBETALERE2", "Personer markeret som betalere i Zop", 0, false, true, false,
         true},
        {"DEBITOR", "VDEBITORE2", "Debitor", 0, true, false, true, false},
        {"KREDITOR", "VKREDITORE", "Kreditor", 1, true, false, false, false},
        {"ZOPELEVER", "VZOPELEVER", "Elever i Zop", 2, false, false, false, false},
    };
    for (int i = 0; i < 4; ++i) {
        const TKundeKatalog &k = modul.KundeKatalog(i);
        const auto &e = expected[i];
        // A wrong key here means that the order has changed, and the later checks of the same row
        // then compare different catalogues.
        EXPECT_EQ(k.SystemId, e.key);
        EXPECT_EQ(k.TableName, e.view) << e.key;
        EXPECT_EQ(k.Caption, QString::fromUtf8(e.caption)) << e.key;
        EXPECT_EQ(k.Kind, e.kind) << e.key;
        EXPECT_EQ(k.EconomyTable, e.economy) << e.key;
        EXPECT_EQ(k.ShowDiscount, e.discount) << e.key;
        EXPECT_EQ(k.ShowPhone, e.phone) << e.key;
        EXPECT_EQ(k.ShowCpr, e.cpr) << e.key;
    }
    // The payers and pupils belong to the school side: no statements of their own.
    EXPECT_TRUE(modul.KundeKatalog(0).UpdateSQL.isEmpty());
    EXPECT_TRUE(modul.KundeKatalog(3).DeleteSQL.isEmpty());
    EXPECT_TRUE(modul.KundeKatalog(1).InsertSQL.startsWith("EXECUTE PROCEDURE SP_UVO_DEBITOR_IU("));
    // Insert and update share one procedure call, so a change to its parameters affects both.
    EXPECT_EQ(modul.KundeKatalog(1).InsertSQL, modul.KundeKatalog(1).UpdateSQL);
    EXPECT_EQ(modul.KundeKatalog(1).GeneratorOptions().GeneratorName, "GEN_TUVOPA_DEBITOR_INT_ID");
    // Deleting a creditor only sets DELETED to 1; the row itself stays in the table.
    EXPECT_EQ(modul.KundeKatalog(2).DeleteSQL,
              "UPDATE TUVOPA_KREDITOR_INT SET DELETED = 1 WHERE (ID = :OLD_ID);");
    ASSERT_EQ(modul.Lookups().Count(), 2);
    EXPECT_EQ(modul.Lookups().Item(0).SystemId, "POSTNR");
    EXPECT_EQ(modul.Lookups().Item(0).PostalCodeListSQL(),
              "SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN ORDER BY BYNAVN");
}
