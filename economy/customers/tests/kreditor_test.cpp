// The creditor table's procedures and the creditor window against the demo books, through the
// client's login.

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/tests/economy_fixture.h"

#include <gtest/gtest.h>
#include <QString>
#include <QVariant>

namespace {

using economytest::EconomyTest;

struct Kreditor
{
    int id = 0;
    int partnerId = 0;
    const char *partnerNr = "";
    int deleted = 0;
    const char *tlfnr = "";
    const char *navn = "";
};

class KreditorDbTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
        client.start();
    }
    void TearDown() override
    {
        if (client.active())
            client.rollback();
        EconomyTest::TearDown();
    }

    // Saves as the creditor window does; the error's text, or empty.
    QString save(const Kreditor &k)
    {
        db::Query q(dm.pFIBDatabase, client,
                    QStringLiteral("EXECUTE PROCEDURE SP_UVO_KREDITOR_OVERSIGT_IU(:REGNSKABS_ID, "
                                   ":PARTNER_ID, :PARTNERNR, :DELETED, :TLFNR, :ID, :NAVN, "
                                   ":ADRESSE1, :ADRESSE2, :POSTNR, :CVRNR, :EANNR, "
                                   ":KONTAKTPERSON, :EMAIL, :EKSTERN_KREDITORNR, :KRED_REGNR, "
                                   ":KRED_KONTONR, :KORTART, :FIKREDITORNR, :BETAL_BETINGELSE)"));
        q.setParam("REGNSKABS_ID", 1);
        q.setParam("PARTNER_ID", k.partnerId ? QVariant(k.partnerId) : QVariant());
        q.setParam("PARTNERNR", QString::fromUtf8(k.partnerNr));
        q.setParam("DELETED", k.deleted);
        q.setParam("TLFNR", QString::fromUtf8(k.tlfnr));
        q.setParam("ID", k.id);
        q.setParam("NAVN", QString::fromUtf8(k.navn));
        q.setParam("ADRESSE1", QStringLiteral("Vejen 1"));
        q.setParam("ADRESSE2", QVariant());
        q.setParam("POSTNR", 4800);
        q.setParam("CVRNR", QStringLiteral("12312312"));
        q.setParam("EANNR", QVariant());
        q.setParam("KONTAKTPERSON", QVariant());
        q.setParam("EMAIL", QStringLiteral("a@b.dk"));
        q.setParam("EKSTERN_KREDITORNR", QVariant());
        q.setParam("KRED_REGNR", QStringLiteral("1234"));
        q.setParam("KRED_KONTONR", QStringLiteral("0000012345"));
        q.setParam("KORTART", QVariant());
        q.setParam("FIKREDITORNR", QVariant());
        q.setParam("BETAL_BETINGELSE", -1);
        try {
            q.execQuery();
        } catch (const EDBException &e) {
            return e.Message;
        }
        return {};
    }

    QString row(const QString &sql)
    {
        db::Query q(dm.pFIBDatabase, client, sql);
        q.execQuery();
        if (q.eof())
            return QStringLiteral("(none)");
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString());
        return cells.join(u'|');
    }

    QString partnerOf(int Id)
    {
        return row(QStringLiteral("SELECT P.SYSTEM_ID, P.KUNDETYPE, P.PARTNERNR, P.DELETED, "
                                  "P.TLFNR FROM TUVOPA_PARTNER P WHERE P.SYSTEM_EKSTERN_ID = %1 "
                                  "AND P.SYSTEM_ID = 'KREDITOR'")
                       .arg(Id));
    }

    QString deleteAnswer(int PartnerId)
    {
        return row(QStringLiteral("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(%1, 1, 0)")
                       .arg(PartnerId));
    }

    db::Transaction client{&dm.pFIBDatabase};
};

} // namespace

TEST_F(KreditorDbTest, TheWindowsSaveWritesTheCreditorAndItsPartner)
{
    ASSERT_EQ(save({.id = 96001, .partnerNr = "40100", .tlfnr = "11111111", .navn = "Ny A/S"}), "");
    EXPECT_EQ(row("SELECT NAVN, REGNR, KONTONR, EMAIL, BETAL_BETINGELSE, DELETED FROM "
                  "TUVOPA_KREDITOR_INT WHERE ID = 96001"),
              "Ny A/S|1234|0000012345|a@b.dk|-1|0");
    EXPECT_EQ(partnerOf(96001), "KREDITOR|K|40100|0|11111111");
    const int partnerId =
        row("SELECT ID FROM TUVOPA_PARTNER WHERE SYSTEM_EKSTERN_ID = 96001 AND SYSTEM_ID = "
            "'KREDITOR'")
            .toInt();

    // Name, number, deleted flag and phone change on the same rows.
    ASSERT_EQ(save({.id = 96001,
                    .partnerId = partnerId,
                    .partnerNr = "40101",
                    .deleted = 1,
                    .tlfnr = "22222222",
                    .navn = "Nyt navn ApS"}),
              "");
    EXPECT_EQ(row("SELECT NAVN, DELETED FROM TUVOPA_KREDITOR_INT WHERE ID = 96001"),
              "Nyt navn ApS|1");
    EXPECT_EQ(partnerOf(96001), "KREDITOR|K|40101|1|22222222");
    EXPECT_EQ(row("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE SYSTEM_EKSTERN_ID = 96001 AND "
                  "SYSTEM_ID = 'KREDITOR'"),
              "1");

    // A creditor without an id is refused, and nothing is written.
    EXPECT_TRUE(
        save({.id = 0, .partnerNr = "40102", .navn = "Uden id"}).contains("Kreditor id ikke sat"));
    EXPECT_EQ(row("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE PARTNERNR = '40102'"), "0");
}

TEST_F(KreditorDbTest, ACreditorNumberIsUsedOnceAmongTheLivePartnersOfTheBooks)
{
    // A demo creditor's number, and a debtor's.
    for (const char *nr : {"40001", "20011"})
        EXPECT_TRUE(save({.id = 96002, .partnerNr = nr, .navn = "Dublet"})
                        .contains("Kundenr er allerede i brug!"))
            << nr;
    // Once the demo creditor is deleted its number is free.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 87320");
    client.commit();
    client.start();
    EXPECT_EQ(save({.id = 96002, .partnerNr = "40001", .navn = "Efterfølger"}), "");
}

TEST_F(KreditorDbTest, TheDeleteProcedureDeletesACreditorWithoutPostingsOnly)
{
    // The paper supplier has postings on the collective creditor account.
    EXPECT_EQ(deleteAnswer(87320), "betaleren har tilknyttet posteringer!|0");
    EXPECT_EQ(partnerOf(87310), "KREDITOR|K|40001|0|86121314");
    // The water works has none: deleted at once, without the school side's payer check.
    EXPECT_EQ(deleteAnswer(87322), "Betaler blev slettet!|1");
    EXPECT_EQ(partnerOf(87312), "KREDITOR|K|40003|1|-");
}

TEST_F(KreditorDbTest, ThePayerCheckHoldsForTheCustomerCatalogueOnly)
{
    // A payer still ticked on the school side, with nothing in the books.
    school.exec("DELETE FROM TUVOFI_POSTERING WHERE PARTNER_ID = 86112");
    school.exec("DELETE FROM TUVOPA_BILAG WHERE PARTNER_ID = 86112");
    school.exec("UPDATE TABONNEMENT SET DELETED = 1 WHERE PARTNER_ID = 86112");
    client.commit();
    client.start();
    EXPECT_EQ(row("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(86112, 1, 1)"),
              "betaleren har flueben i betaler!|0");
    EXPECT_EQ(row("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(86112, 1, 0)"),
              "Betaler blev slettet!|1");
}
