/*
 * Checks the wrapper that collects one-sided amounts and posts them as one group. AddLine fills
 * the table behind Lines(), which wrapperLines() turns into text, and Post() writes the postings
 * and returns their group number. The wrapper works in the transaction it is given and leaves the
 * commit to the caller, here through a TransactionGuard.
 */
#include "economy/core/bogfoer_wrapper.h"

#include "core/db/database.h"
#include "economy/core/tests/bogforing_fixture.h"

#include <gtest/gtest.h>

// Inside the fixture's namespace, so that its names win over those of other test files.
namespace economytest {

namespace {

// Takes the amount in øre: kr(10000) is 100.00.
db::Decimal kr(qint64 ore)
{
    return db::Decimal(ore, 2);
}

class BogfoerWrapperTest : public BogforingTest
{
protected:
    // Gives each line as eight columns, with "-" for null so that an empty field can be told from
    // 0. Decimals use their own text, which shows the table's four decimals, as in 100.0000.
    QStringList wrapperLines(TBogfoerWrapper &w)
    {
        memtable::MemTable &t = w.Lines();
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r) {
            QStringList cols;
            for (const char *f : {"ID", "KONTO_ID", "PARTNER_ID", "MOD_KONTO_ID", "MOD_PARTNER_ID",
                                  "BELOB", "BILAGSNR", "LBNR"}) {
                const QVariant v = t.value(r, t.fieldIndex(f));
                cols << (!v.isValid()              ? QStringLiteral("-")
                         : db::isDecimalVariant(v) ? v.value<db::Decimal>().toString()
                                                   : v.toString());
            }
            out << cols.join(u'|');
        }
        return out;
    }
};

} // namespace

TEST_F(BogfoerWrapperTest, LinesAreOneSidedAndAnAmountOfZeroAddsNothing)
{
    db::Transaction tr(&dm.pFIBDatabase);
    TBogfoerWrapper w(tr);
    const QDate d(2026, 12, 10);
    // The account goes to the counter side (MOD_KONTO_ID) and KONTO_ID is set to 0, so the amount
    // is posted once and with its own sign. A partner of 0 or -1 becomes null. Voucher number "12"
    // also serves as line number 12; an empty one leaves both null.
    w.AddLine("12", "nul", d, kr(0), Bank, Debitor);
    w.AddLine("12", "partner", d, kr(10000), Debitorer, Debitor);
    w.AddLine("12", "ingen partner", d, kr(-5000), Bank, 0);
    w.AddLine("", "negativ partner", d, kr(-5000), Bank, -1);
    EXPECT_EQ(wrapperLines(w),
              QStringList({"0|0|-|90011|90021|100.0000|12|12", "0|0|-|87104|-|-50.0000|12|12",
                           "0|0|-|87104|-|-50.0000|-|-"}));
    EXPECT_EQ(messageOf([&] { w.AddLine("12a", "x", d, kr(1), Bank, 0); }),
              "Bilagsnr \"12a\" er ikke et helt tal.");
    EXPECT_EQ(w.Lines().recordCount(), 3) << "the refused line is not added";
}

TEST_F(BogfoerWrapperTest, PostWritesOnePostingPerLineUnderOneGroupAndLeavesJournalsAlone)
{
    // Counted before and after, as the wrapper's lines must not end up among the journals' open
    // lines.
    const int journalLines = count("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE DELETED = 0");
    db::Transaction tr(&dm.pFIBDatabase);
    db::TransactionGuard guard(tr);
    TBogfoerWrapper w(tr);
    // 100.00 and -100.00 on one voucher and one date add up to zero, which Post() demands.
    w.AddLine("12", "Lommepenge ind", QDate(2026, 12, 10), kr(10000), Bank, 0);
    w.AddLine("12", "Lommepenge ind", QDate(2026, 12, 10), kr(-10000), Skolepenge, Debitor);
    const int grp = w.Post();
    guard.commit();
    EXPECT_EQ(grp, 90001);
    EXPECT_EQ(
        rows("SELECT KONTO_ID, PARTNER_ID, BELOB, BILAGSNR, DATO FROM TUVOFI_POSTERING "
             "WHERE BOGF_GRP = 90001 ORDER BY ID"),
        QStringList({"87104|null|100.00|12|2026-12-10", "87101|90021|-100.00|12|2026-12-10"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE DELETED = 0"), journalLines);
}

TEST_F(BogfoerWrapperTest, AnEmptyWrapperStillDrawsAGroupAndAnUnbalancedOneWritesNothing)
{
    const int before = count("SELECT COUNT(*) FROM TUVOFI_POSTERING");
    db::Transaction tr(&dm.pFIBDatabase);
    {
        // Nothing is posted, yet a group number is returned.
        TBogfoerWrapper empty(tr);
        EXPECT_EQ(empty.Post(), 90001);
    }
    EXPECT_EQ(messageOf([&] {
                  db::TransactionGuard guard(tr);
                  TBogfoerWrapper w(tr);
                  // The amounts cancel out, but the dates differ, so each date is off by 100.00.
                  // Post() throws, the guard is left without its commit and the posting count
                  // stays as it was.
                  w.AddLine("12", "a", QDate(2026, 12, 10), kr(10000), Bank, 0);
                  w.AddLine("12", "b", QDate(2026, 12, 11), kr(-10000), Skolepenge, 0);
                  w.Post();
                  guard.commit();
              }),
              QString::fromUtf8("Posteringerne med bilagsnr \"12\" balancerer ikke!\nTjek beløb "
                                "og/eller dato"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTERING"), before);
}

} // namespace economytest
