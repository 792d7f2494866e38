/*
 * Checks a catalogue of data definitions: how a collection makes, finds and hands out its items,
 * and how an item builds SQL for its consumers. The first two tests need no database and compare
 * pointers and statement texts. The last one connects a data set through a definition and counts
 * what it reads from real rows, which shows that the filter text also works as SQL.
 */
#include "economy/core/data_definition.h"

#include "core/db/dataset.h"
#include "economy/core/tests/economy_fixture.h"

#include <gtest/gtest.h>

namespace {

// A catalogue item class of its own, as the customer catalogue adds its kind.
class TKatalogMedArt : public TDataDefinition
{
public:
    using TDataDefinition::TDataDefinition;
    // Set through one pointer and read back through another, to show that the collection keeps the
    // derived object whole.
    int Art = 0;
};

// Adds nothing to its base. It gives the database test a suite of its own, since GoogleTest does
// not allow TEST and TEST_F under one suite name.
class DataDefinitionTest : public economytest::EconomyTest
{
};

} // namespace

TEST(DataDefinitions, ItemsAreAddedAtTheEndOfTheirCollectionsItemClass)
{
    TDataDefinitioner plain;
    TDataDefinition *first = AddDataDefinition(plain);
    first->SystemId = "POSTNR";
    TDataDefinition *second = AddDataDefinition(plain);
    second->SystemId = "POSTNR";
    second->Caption = "anden";
    EXPECT_EQ(plain.Count(), 2);
    // The first pointer must still hold after a second item was added, because callers keep the
    // pointers that AddDataDefinition() returns.
    EXPECT_EQ(GetDataDefinition(plain, 0), first);
    EXPECT_EQ(GetDataDefinition(plain, 1), second);
    EXPECT_EQ(plain.FindBySystemId("POSTNR"), first) << "the first of a key is used";
    EXPECT_EQ(plain.FindBySystemId("DEBITOR"), nullptr);
    EXPECT_EQ(first->Collection(), &plain);
    EXPECT_FALSE(first->EconomyTable) << "cleared on construction";
    EXPECT_TRUE(first->GeneratorOptions().GeneratorName.isEmpty());
    // With two items the valid positions are 0 and 1; the first one past the end and a negative
    // one both throw.
    EXPECT_THROW(GetDataDefinition(plain, 2), std::out_of_range);
    EXPECT_THROW(GetDataDefinition(plain, -1), std::out_of_range);

    // The function given to the constructor decides the class of new items and passes them their
    // collection. If it were ignored, the cast below would give null.
    TDataDefinitioner catalogues(
        [](TDataDefinitioner &c) { return std::make_unique<TKatalogMedArt>(&c); });
    auto *kreditor = dynamic_cast<TKatalogMedArt *>(AddDataDefinition(catalogues));
    ASSERT_NE(kreditor, nullptr);
    kreditor->Art = 1;
    EXPECT_EQ(dynamic_cast<TKatalogMedArt *>(GetDataDefinition(catalogues, 0))->Art, 1);
}

TEST(DataDefinitions, TheStatementsOfTheConsumers)
{
    TDataDefinition postnr;
    postnr.TableName = "TPOSTBY";
    EXPECT_EQ(postnr.PostalCodeListSQL(), "SELECT POSTNR, BYNAVN FROM TPOSTBY ORDER BY BYNAVN");
    // Once a select is set it replaces the one built from TableName, and only the ORDER BY is
    // added.
    postnr.SetSelectSQL("SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN");
    EXPECT_EQ(postnr.PostalCodeListSQL(),
              "SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN ORDER BY BYNAVN");

    TDataDefinition cpr;
    cpr.SetSelectSQL("SELECT A.ID, CAST(E.CPRNR AS VARCHAR(25)) AS VAERDI FROM TABONNEMENT A "
                     "INNER JOIN TPERSON E ON E.ID = A.ELEV_ID");
    cpr.SetKeyField("A.ID");
    // The key condition goes on a line of its own behind the select, with the number written into
    // the text rather than passed as a parameter.
    EXPECT_TRUE(cpr.LookupSQL(86401).endsWith(" E.ID = A.ELEV_ID\nWHERE A.ID = 86401 "));

    TDataDefinition debitor;
    debitor.TableName = "VDEBITORE2";
    EXPECT_EQ(debitor.WithTableName("SELECT * FROM <TABLENAME> P_EKS WHERE 1 = 1"),
              "SELECT * FROM VDEBITORE2 P_EKS WHERE 1 = 1");
    // Both spellings of the placeholder are replaced.
    EXPECT_EQ(debitor.WithTableName("FROM <TABELNAVN> P_EKS"), "FROM VDEBITORE2 P_EKS");
    EXPECT_EQ(debitor.EconomyFilter(), "");
    debitor.SetEconomyTable(true);
    EXPECT_EQ(debitor.EconomyFilter(),
              " AND P_EKS.REGNSKABS_ID = :REGNSKABS_ID AND P_EKS.DELETED = 0");
}

TEST_F(DataDefinitionTest, AConnectedDataSetReadsItsSourceOfTheBooksOrAllOfIt)
{
    open();
    // A catalogue of its own, so that the demo's customers do not count.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, DELETED) VALUES (87900, 2, 'PROEVE', 1, '1', 0)");
    // Same catalogue key as the row above but other books, so the filter on REGNSKABS_ID is what
    // separates the two.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, DELETED) VALUES (87901, 1, 'PROEVE', 1, '87901', 0)");
    const QString list = "SELECT P_EKS.ID FROM <TABLENAME> P_EKS WHERE P_EKS.SYSTEM_ID = "
                         ":SYSTEM_ID";
    TDataDefinitioner collection;
    TDataDefinition &d = *AddDataDefinition(collection);
    d.SystemId = "PROEVE";
    d.TableName = "TUVOPA_PARTNER";
    d.GeneratorOptions().GeneratorName = "GEN_TUVOFI_KONTO_ID";
    d.GeneratorOptions().KeyFields = "ID";
    d.GeneratorOptions().UpdateTableName = "TUVOPA_PARTNER";
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    for (const bool economy : {false, true}) {
        d.SetEconomyTable(economy);
        db::DataSet ds;
        // The filter starts with AND, so the list must already have a WHERE. The test sets no
        // parameter itself. Without the filter both rows are read, with it one.
        d.ConnectDataSet(ds, list + d.EconomyFilter(), tr);
        ds.open();
        EXPECT_EQ(ds.recordCount(), economy ? 1 : 2) << economy;
        EXPECT_EQ(ds.generatorName(), "GEN_TUVOFI_KONTO_ID");
    }
}
