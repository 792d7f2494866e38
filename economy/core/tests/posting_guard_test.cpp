/*
 * Tries the database's own rules on postings, number series and matching through the client login,
 * and reads the outcome back through school, which also does the set-up. Postings are first staged
 * in TUVOFI_POSTERING_KLAR under a group number and then posted by a procedure, either from SQL
 * written here or by InsertPostings from a memory table. A refusal comes back as a text, and the
 * stored rows are then checked to be unchanged. Matching has a fixture with nine postings of its
 * own, while the VAT split is plain arithmetic tested without a database.
 */
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/udligning.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QDate>
#include <QStringList>

// The books' rules as the database holds them, tried as the client login.
namespace economytest {

namespace {

class PostingGuardTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }

    // Runs the statements in one transaction of the client's attachment and commits; the error's
    // text, or empty.
    QString asClient(const QStringList &statements)
    {
        return tests::errorOfStatements(dm.pFIBDatabase, statements);
    }

    // One staged posting in set of books 1. The date is fixed, so within a group the voucher
    // number alone tells vouchers apart. Ids start again at 1 in each case, which counts on no
    // staged rows being left from the case before.
    static QString staged(int id, int grp, int konto, const char *belob, const char *bilag)
    {
        return QStringLiteral("INSERT INTO TUVOFI_POSTERING_KLAR (ID, BOGF_GRP, REGNSKABS_ID, "
                              "KONTO_ID, BELOB, BILAGSNR, TEKST, DATO) VALUES (%1, %2, 1, %3, %4, "
                              "'%5', 'Prøve', '2026-12-10')")
            .arg(id)
            .arg(grp)
            .arg(konto)
            .arg(QLatin1String(belob), QLatin1String(bilag));
    }

    // Read through school and not through the client's transaction, so it counts what has been
    // committed.
    int postingsOfGroup(int grp)
    {
        return school
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE BOGF_GRP "
                                   "= %1")
                        .arg(grp))
            .toInt();
    }
};

// The parsed value is used without a check, so the text must be a valid decimal. The scale sets
// the number of decimals kept: "20.004" at scale 4 is 20.0040.
db::Decimal dec(const char *text, int scale)
{
    return db::Decimal::fromString(QLatin1String(text))->rescaled(scale);
}

// Bank and Skolepenge take postings. The others are there to be refused: Kantine is blocked,
// GammelKonto deleted, IndtaegterIAlt a sum account and Indtaegter a heading.
constexpr int Bank = 87104, Skolepenge = 87101, Kantine = 87102, IndtaegterIAlt = 87103,
              Indtaegter = 87100, GammelKonto = 87105;

} // namespace

TEST_F(PostingGuardTest, TheClientMovesAndMatchesPostingsButNeverWritesTheirAmountsOrRows)
{
    // The cases share one database and the accepted updates stay in it, so posting 91200 is
    // changed by the time the amount is read below. For the number series both directions are
    // refused: a plain update may not move it forward either.
    const struct
    {
        const char *sql;
        bool refused;
    } cases[] = {
        {"INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, DATO) VALUES (99001, 1, "
         "87104, 10, '2026-12-10')",
         true},
        {"UPDATE TUVOFI_POSTERING SET BELOB = 1 WHERE ID = 91200", true},
        {"UPDATE TUVOFI_POSTERING SET DATO = '2026-01-01' WHERE ID = 91200", true},
        {"UPDATE TUVOFI_POSTERING SET BILAGSNR = 'X' WHERE ID = 91200", true},
        {"UPDATE TUVOFI_POSTERING SET DELETED = 1 WHERE ID = 91200", true},
        {"DELETE FROM TUVOFI_POSTERING WHERE ID = 91200", true},
        {"UPDATE TUVOFI_POSTERING SET KONTO_ID = 91005, TEKST = 'Flyttet' WHERE ID = 91200", false},
        {"UPDATE TUVOFI_POSTERING SET UDLIGNET = 1, PARTNER_ID = NULL WHERE ID = 91200", false},
        {"UPDATE TUVOSYS_SERIENUMMER SET NUMMER = NUMMER - 5 WHERE ID = 87001", true},
        {"UPDATE TUVOSYS_SERIENUMMER SET NUMMER = NUMMER + 5 WHERE ID = 87001", true},
        {"DELETE FROM TUVOSYS_SERIENUMMER WHERE ID = 87001", true},
        {"UPDATE TUVOSYS_SERIENUMMER SET NAVN = 'Kunder' WHERE ID = 87001", false},
    };
    // Each statement gets a transaction of its own, so one refusal cannot hide the outcome of the
    // next. An error text that is not empty counts as refused.
    for (const auto &c : cases)
        EXPECT_EQ(!asClient({QString::fromLatin1(c.sql)}).isEmpty(), c.refused) << c.sql;
    // Cast to text in the database, so the comparison is on the exact stored decimals.
    EXPECT_EQ(
        school.scalar("SELECT CAST(BELOB AS VARCHAR(20)) FROM TUVOFI_POSTERING WHERE ID = 91200")
            .toString(),
        "-1500.00");
    // Neither the minus 5 nor the plus 5 above has reached the series.
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87001").toInt(),
              86010);
}

TEST_F(PostingGuardTest, ThePostingProcedureWritesOnlyABalancedVoucherOnOpenAccounts)
{
    // The argument is the group number; the procedure posts what is staged under it.
    const QString post = QStringLiteral("EXECUTE PROCEDURE SP_UVOFI_BOGFOER(%1)");
    const struct
    {
        const char *what;
        QStringList rows;
        QString message;
    } refused[] = {
        {"a voucher that sums to 0.01",
         {staged(1, 7001, Bank, "100.00", "7"), staged(2, 7001, Skolepenge, "-99.99", "7")},
         "Bilag 7 af 10-12-2026 går ikke i nul."},
        {"balanced in all but the second voucher",
         {staged(1, 7001, Bank, "5", "1"), staged(2, 7001, Skolepenge, "-5", "1"),
          staged(3, 7001, Bank, "5", "2")},
         "Bilag 2 af 10-12-2026 går ikke i nul."},
        {"a blocked account",
         {staged(1, 7001, Bank, "10", "8"), staged(2, 7001, Kantine, "-10", "8")},
         "Kontoen findes ikke eller er spærret."},
        {"a deleted account",
         {staged(1, 7001, Bank, "10", "8"), staged(2, 7001, GammelKonto, "-10", "8")},
         "Kontoen findes ikke eller er spærret."},
        {"a sum account",
         {staged(1, 7001, Bank, "10", "8"), staged(2, 7001, IndtaegterIAlt, "-10", "8")},
         "Kontoen findes ikke eller er spærret."},
        {"a heading account",
         {staged(1, 7001, Bank, "10", "8"), staged(2, 7001, Indtaegter, "-10", "8")},
         "Kontoen findes ikke eller er spærret."},
        {"another set of books' account",
         {staged(1, 7001, Bank, "10", "8"), staged(2, 7001, 91009, "-10", "8")},
         "Kontoen findes ikke eller er spærret."},
    };
    // The first case leaves 100.00 - 99.99 = 0.01. In the second, voucher 1 sums to zero and
    // voucher 2 leaves 5, so the message has to name voucher 2.
    for (const auto &c : refused) {
        // Staging and posting share one transaction, so a refusal takes the staged rows with it
        // and the next case can use group 7001 and the same ids again.
        EXPECT_EQ(asClient(QStringList(c.rows) << post.arg(7001)), c.message) << c.what;
        // Nothing at all of the group is posted, not even the balanced voucher 1 of the second
        // case.
        EXPECT_EQ(postingsOfGroup(7001), 0) << c.what;
    }

    // The dimension value hangs on staged row 2, the Skolepenge line, through KLAR_ID.
    ASSERT_EQ(
        asClient({staged(1, 7002, Bank, "33.33", "9"), staged(2, 7002, Skolepenge, "-33.33", "9"),
                  "INSERT INTO TUVOFI_POSTERING_KLAR_DIM (KLAR_ID, DIMENSIONS_ID, VAERDI_ID) "
                  "VALUES (2, 90030, 'SKOLE')",
                  post.arg(7002)}),
        "");
    EXPECT_EQ(postingsOfGroup(7002), 2);
    // The value must have followed its line: the link is now on the new posting's own id, and the
    // posting on 87101 is the one that carries it.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING P JOIN TUVODI_DIM_VAERDI_REL R "
                          "ON R.VEDH_VAERDI = P.ID WHERE P.BOGF_GRP = 7002 AND P.BOGFORT = 1 "
                          "AND P.KONTO_ID = 87101 AND R.VAERDI_ID = 'SKOLE'")
                  .toInt(),
              1);
    // This voucher balances as well, so what stops it is the group number alone. A group is posted
    // once and cannot be added to afterwards.
    EXPECT_EQ(asClient({staged(1, 7002, Bank, "1", "9"), staged(2, 7002, Skolepenge, "-1", "9"),
                        post.arg(7002)}),
              "Bogføringsgruppe 7002 er allerede brugt.");
    EXPECT_EQ(postingsOfGroup(7002), 2);
}

TEST_F(PostingGuardTest, TheEngineMeetsTheDatabasesCheckAndARefusalReachesTheCallerInDanish)
{
    memtable::MemTable postings(true);
    BogforingAddPostingFields(postings);
    postings.open();
    // Amounts are held with four decimals here, two more than the posting table shows below, so
    // the rounding on the way to the database can be tested.
    const auto add = [&](int konto, const char *belob) {
        postings.append();
        postings.setFieldValue("KONTO_ID", konto);
        postings.setFieldValue("BELOB", QVariant::fromValue(dec(belob, 4)));
        postings.setFieldValue("BILAGSNR", "3");
        postings.setFieldValue("DATO", QDate(2026, 12, 10));
        postings.post();
    };
    // The client's own check would stop this voucher; the database stops it alike.
    add(Bank, "20.00");
    add(Skolepenge, "-19.99");
    // The same transaction object serves both halves of the test: the refused voucher is rolled
    // back, and the accepted one is committed.
    db::Transaction tr(&dm.pFIBDatabase);
    EXPECT_EQ(messageOf([&] { InsertPostings(postings, nullptr, tr, 7003); }),
              "Bilag 3 af 10-12-2026 går ikke i nul.");
    tr.rollback();
    // The group must be empty again, or the second voucher would be turned away because 7003 was
    // already used.
    EXPECT_EQ(postingsOfGroup(7003), 0);

    // The refused rows are cleared first; otherwise they would be sent along with the next
    // voucher.
    postings.emptyTable();
    add(Bank, "20.004");
    add(Skolepenge, "-20.004");
    InsertPostings(postings, nullptr, tr, 7003);
    tr.commit();
    // 20.004 is stored as 20.00 and its counterpart as -20.00, so a voucher that balances at four
    // decimals still balances at two. The inner ORDER BY fixes the order in which LIST joins the
    // amounts.
    EXPECT_EQ(school
                  .scalar("SELECT LIST(BELOB, '/') FROM (SELECT BELOB FROM TUVOFI_POSTERING "
                          "WHERE BOGF_GRP = 7003 ORDER BY ID)")
                  .toString(),
              "20.00/-20.00");
}

TEST_F(PostingGuardTest, ANumberSeriesNeverGoesBackButTheLastNumberMayBeGivenBack)
{
    const auto nummer = [&] {
        return school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt();
    };
    // The series stands at 100, so 99 is one too low and is refused, while 120 is accepted.
    EXPECT_EQ(asClient({"EXECUTE PROCEDURE SP_UVO_SAET_SERIENUMMER(87007, 99, 1)"}),
              "Nummeret kan ikke sættes lavere end det aktuelle nummer.");
    EXPECT_EQ(nummer(), 100);
    EXPECT_EQ(asClient({"EXECUTE PROCEDURE SP_UVO_SAET_SERIENUMMER(87007, 120, 1)"}), "");
    EXPECT_EQ(nummer(), 120);

    // A number just drawn may be given back once; an older one may not.
    EXPECT_EQ(asClient({"SELECT NAESTENR FROM SP_UVO_GEN_SERIENUMMER(87007, NULL, 1, 1, NULL)",
                        "SELECT SERIENR_NEDTALT FROM SP_UVO_NEDT_SERIENUMMER(87007, NULL, '121', "
                        "1)"}),
              "");
    // The draw took the series from 120 to 121, and giving back 121 took it down to 120 again.
    EXPECT_EQ(nummer(), 120);
    EXPECT_EQ(asClient({"SELECT SERIENR_NEDTALT FROM SP_UVO_NEDT_SERIENUMMER(87007, NULL, '119', "
                        "1)"}),
              "");
    // Giving back 119 raises no error; the sign of refusal is that the number has not moved.
    EXPECT_EQ(nummer(), 120);

    // Not even the owner sets a series back by hand.
    EXPECT_THROW(school.exec("UPDATE TUVOSYS_SERIENUMMER SET NUMMER = 7 WHERE ID = 87007"),
                 EDBException);
    EXPECT_EQ(nummer(), 120);
}

TEST_F(PostingGuardTest, EveryDemoVoucherBalances)
{
    // A voucher is the postings that share group, voucher number and date. The inner query yields
    // one row for each voucher that does not sum to zero, and deleted postings are left out of the
    // sum.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM (SELECT P.BOGF_GRP, P.BILAGSNR, P.DATO FROM "
                          "TUVOFI_POSTERING P WHERE P.DELETED = 0 GROUP BY P.BOGF_GRP, "
                          "P.BILAGSNR, P.DATO HAVING SUM(P.BELOB) <> 0)")
                  .toInt(),
              0);
}

TEST(UvoSplitVat, NetAndVatAlwaysAddUpToTheGross)
{
    // The VAT is the rate's share of the gross, rounded to the øre, and the net is the rest. For
    // 0.03 at 25 the share is 0.03 * 25 / 125 = 0.006, so the VAT is 0.01 and the net 0.02; for
    // 0.01 it is 0.002, which rounds to nothing.
    const struct
    {
        const char *gross, *rate, *net, *vat;
    } cases[] = {
        {"125.00", "25", "100.00", "25.00"},    {"100.01", "25", "80.01", "20.00"},
        {"0.01", "25", "0.01", "0.00"},         {"0.03", "25", "0.02", "0.01"},
        {"-125.00", "25", "-100.00", "-25.00"}, {"122.00", "22", "100.00", "22.00"},
        {"50.00", "0", "50.00", "0.00"},
    };
    for (const auto &c : cases) {
        const TUvoVatSplit s = UvoSplitVat(dec(c.gross, 2), dec(c.rate, 2));
        EXPECT_EQ(s.Net.toString(), c.net) << c.gross << " at " << c.rate;
        EXPECT_EQ(s.Vat.toString(), c.vat) << c.gross << " at " << c.rate;
    }
    // Every amount from 0.01 to 1,000.00 at the demo rates: the parts add up, and the VAT is
    // within half an øre of the exact share.
    for (const qint64 rate : {2500, 2200, 0}) {
        for (qint64 ore = 1; ore <= 100000; ++ore) {
            // Both numbers are whole hundredths: 2500 is 25.00 percent and ore 100000 is 1,000.00.
            const TUvoVatSplit s = UvoSplitVat(db::Decimal(ore, 2), db::Decimal(rate, 2));
            ASSERT_EQ(s.Net.rescaled(2).units + s.Vat.rescaled(2).units, ore) << ore;
            // The exact VAT is ore * rate / (10000 + rate). Multiplying it out keeps the check in
            // whole numbers. With ore 3 and rate 2500 the VAT is 1, the error 1 * 12500 - 3 * 2500
            // = 5000, and twice that is within 12500.
            const qint64 error = s.Vat.rescaled(2).units * (10000 + rate) - ore * rate;
            ASSERT_LE(2 * std::abs(error), 10000 + rate) << ore << " at " << rate;
        }
    }
}

namespace {

class MatchingTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
        // Posting 99109 belongs to set of books 2, which must exist whether or not the demo has
        // it.
        school.exec(
            "UPDATE OR INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (2, 'Andet', 0) "
            "MATCHING (ID)");
        // Postings of one customer on the collective debtor account, unless said otherwise.
        const char *rows[] = {
            "(99101, 1, 87101, 86111, 100.00, NULL, 0)", "(99102, 1, 87101, 86111, -100.00, 0, 0)",
            "(99103, 1, 87101, 86111, -50.00, 0, 0)",    "(99104, 1, 87101, 86111, 5.00, 1, 0)",
            "(99105, 1, 87101, 86111, 7.00, 1, 0)",      "(99106, 1, 87101, 86112, -100.00, 0, 0)",
            "(99107, 1, 87104, 86111, -100.00, 0, 0)",   "(99108, 1, 87101, 86111, -100.00, 0, 1)",
            "(99109, 2, 91009, 86111, -100.00, 0, 0)",
        };
        // The closing parenthesis of each row is cut off so the date and voucher number shared by
        // them can be added behind it.
        for (const char *r : rows)
            school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, "
                                       "PARTNER_ID, BELOB, UDLIGNET, DELETED, DATO, BILAGSNR) "
                                       "VALUES ") +
                        QLatin1String(r).chopped(1) + QStringLiteral(", '2026-12-10', 'U')"));
    }
    // Returns the reason for refusing the selection, or empty text when it may be matched. The
    // transaction is rolled back, so a check leaves nothing behind.
    QString check(const QString &ids)
    {
        db::Transaction tr(&dm.pFIBDatabase);
        const QString reason = UvoCheckMatchSelection(ids, tr);
        tr.rollback();
        return reason;
    }
    // One digit each for 99101, 99102, 99104 and 99105, in that order, with null read as 0. At the
    // start that gives "0011".
    QString flags()
    {
        return school
            .scalar("SELECT LIST(COALESCE(UDLIGNET, 0), '') FROM (SELECT UDLIGNET FROM "
                    "TUVOFI_POSTERING WHERE ID IN (99101, 99102, 99104, 99105) ORDER BY ID)")
            .toString();
    }
};

} // namespace

TEST_F(MatchingTest, ASelectionIsOfOnePartnerAccountAndStateAndSumsToZeroWhenMatched)
{
    // Some selections break two rules, which fixes what is reported first. 99101, 99102 and 99106
    // sum to -100.00 and mix customers, and the customers are named; with 99104 the sum is 5.00,
    // and the mixed state is named. The state is also tried with the matched posting first and
    // last.
    const struct
    {
        const char *ids, *reason;
    } cases[] = {
        {"99101, 99102", ""}, // null counts as not matched
        {"99101, 99103", "De valgte beløb skal gå i nul"},
        {"99101, 99102, 99104", "Der må kun vælges udlignet eller ikke udlignet poster"},
        {"99104, 99101, 99102", "Der må kun vælges udlignet eller ikke udlignet poster"},
        {"99101, 99106", "Der må ikke vælges forskellige kunder"},
        {"99101, 99102, 99106", "Der må ikke vælges forskellige kunder"},
        {"99101, 99107", "Der må ikke vælges forskellige konti"},
        {"99104, 99105", ""},                              // clearing a match asks no sum
        {"99101, 99108", "De valgte beløb skal gå i nul"}, // a deleted posting does not count
        {"99101, 99109", "De valgte beløb skal gå i nul"}, // nor another set of books'
        {"99108", "Der er ikke fundet nogen poster!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(QString::fromLatin1(c.ids)), QString::fromUtf8(c.reason)) << c.ids;
    // Text that is not a list of ids must raise an error, not come back as a reason.
    EXPECT_NE(messageOf([&] { check("99101, 1 OR 1 = 1"); }), "(no error)");
}

TEST_F(MatchingTest, TogglingMatchesAndClearsAndRefusesWhatTheCheckRefuses)
{
    const auto toggle = [&](const QString &ids) {
        db::Transaction tr(&dm.pFIBDatabase);
        const QString message = messageOf([&] { UvoToggleMatched(ids, tr); });
        // Ended only if the call has left it open: committed after a toggle that went through,
        // rolled back after one that failed.
        if (tr.active())
            message == "(no error)" ? tr.commit() : tr.rollback();
        return message;
    };
    EXPECT_EQ(flags(), "0011");
    EXPECT_EQ(toggle("99101, 99102"), "(no error)");
    EXPECT_EQ(flags(), "1111");
    // The same selection once more undoes the match, because both postings are now in the matched
    // state. 99104 and 99105 are not selected and keep their flag.
    EXPECT_EQ(toggle("99101, 99102"), "(no error)");
    EXPECT_EQ(flags(), "0011");
    EXPECT_EQ(toggle("99101, 99104"), "Der må kun vælges udlignet eller ikke udlignet poster");
    EXPECT_EQ(toggle("99101, 99103"), "De valgte beløb skal gå i nul");
    EXPECT_EQ(flags(), "0011");
}

} // namespace economytest
