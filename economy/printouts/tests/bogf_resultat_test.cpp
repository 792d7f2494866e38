/*
 * Checks how TBogfResultat holds the result of a posting run: Init and the account list are tested
 * in memory, LoadAccountSums against postings inserted into the demo books. The fixture adds its
 * rows in SetUp; the test that reads them then calls open() and passes in a transaction that it
 * commits itself. The last test leaves out open() and expects the load to fail with its own
 * message.
 */
#include "core/db/database.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/printouts/bogf_resultat.h"

#include <gmock/gmock.h>
#include <stdexcept>

namespace {

TEST(TBogfResultat, InitClearsTotalsAndAccountSums)
{
    TBogfResultat r;
    r.BsTraekBeloeb = db::Decimal(12345, 2);
    r.BsTraekAntal = 3;
    r.ManuelAntal = 1;
    // Decimal takes the unscaled number and its count of decimals, so -150050 with 2 is -1500.50.
    r.AddAccountSum("3010", "Kontingenter", db::Decimal(-150050, 2));
    r.AddAccountSum("6000", "Kasse", db::Decimal(150050, 2));
    EXPECT_EQ(r.GetItem(1).Kontonr, "6000");
    EXPECT_EQ(r.GetItem(0).Beloeb.toString(), "-1500.50");
    EXPECT_THROW(r.GetItem(2), std::out_of_range);
    r.Init();
    EXPECT_TRUE(r.Konti.isEmpty());
    EXPECT_EQ(r.BsTraekBeloeb.toString(), "0.00");
    EXPECT_EQ(r.BsTraekAntal + r.ManuelAntal, 0);
}

// A posting group of the demo books with finance accounts posted out of number order, a cash
// account, and a posting of the same group on another set of books.
class LoadAccountSumsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // Account 91002 gets two amounts to be added up: -40.05 and -60.05 give -100.10. The last
        // three rows must each stay out for a different reason: 91005 is the cash account, 96105
        // is on books 2 and 96106 has group 96199.
        const char *rows[] = {"(96101, 1, 91003, 100.10, 96100, DATE '2026-09-01')",
                              "(96102, 1, 91002, -40.05, 96100, DATE '2026-09-01')",
                              "(96103, 1, 91002, -60.05, 96100, DATE '2026-09-01')",
                              "(96104, 1, 91005, 55.00, 96100, DATE '2026-09-01')",
                              "(96105, 2, 91009, 7.00, 96100, DATE '2026-09-01')",
                              "(96106, 1, 91007, 9.99, 96199, DATE '2026-09-01')"};
        for (const char *r : rows)
            school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, "
                                       "KONTO_ID, BELOB, BOGF_GRP, DATO) VALUES ") +
                        QLatin1String(r));
    }
};

TEST_F(LoadAccountSumsTest, OnlyFinanceAccountsOfTheGroupAndBooksByAccountNumber)
{
    open();
    db::Transaction tr(&dm.pFIBDatabase, db::Transaction::readParams);
    TBogfResultat r;
    r.LoadAccountSums(96100, tr);
    tr.commit();
    ASSERT_EQ(r.Konti.size(), 2);
    // 3010 comes first although its rows were inserted after the one for 3020.
    EXPECT_EQ(r.GetItem(0).Kontonr, "3010");
    EXPECT_EQ(r.GetItem(0).Beskrivelse, "Kontingenter");
    EXPECT_EQ(r.GetItem(0).Beloeb.toString(), "-100.10");
    EXPECT_EQ(r.GetItem(1).Kontonr, "3020");
    EXPECT_EQ(r.GetItem(1).Beloeb.toString(), "100.10");
}

TEST_F(LoadAccountSumsTest, AFailureIsReportedInTheRunsWords)
{
    db::Transaction tr(&dm.pFIBDatabase, db::Transaction::readParams);
    TBogfResultat r;
    EXPECT_EQ(economytest::messageOf([&] { r.LoadAccountSums(96100, tr); }),
              "Sql fejl ved generering af sum konti for bogført resultat");
    EXPECT_TRUE(r.Konti.isEmpty());
}

} // namespace
