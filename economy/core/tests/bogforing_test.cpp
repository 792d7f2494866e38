/*
 * Checks the posting engine from journal line to stored posting. BuildPostings expands the lines
 * into postings in memory and refuses a faulty or unbalanced set; PostJournal does the whole run
 * inside the caller's transaction, numbers the vouchers, stores the postings and closes or redates
 * the journal's lines. Many tests run a list of cases through the fixture's tables and compare the
 * text from messageOf(), which is "(no error)" when nothing is thrown. Tests that store something
 * hold a TransactionGuard, so that an error on the way to its commit leaves nothing behind.
 */
#include "economy/core/bogforing.h"

#include "core/db/database.h"
#include "economy/core/tests/bogforing_fixture.h"

#include <gtest/gtest.h>

// Inside the fixture's namespace, so that its names win over those of other test files.
namespace economytest {

namespace {

// An empty field, which is not the same as account 0: a line with neither account nor partner
// gives no postings, while one with account 0 still posts its counter side.
const QVariant none;

QString str(int id)
{
    return QString::number(id);
}

// Where the engine's progress went.
QStringList progressHeaders;
// Stands in for the engine's progress display and notes each call as "step/steps header
// detail/details", for example "6/7 Step 6 - Gemmer .. (4/1) 1/4". The unnamed bool is not
// recorded.
void recordProgress(int Max, int Position, bool, const QString &Header, int DetailPosition,
                    int DetailMax)
{
    progressHeaders << QStringLiteral("%1/%2 %3 %4/%5")
                           .arg(Position)
                           .arg(Max)
                           .arg(Header)
                           .arg(DetailPosition)
                           .arg(DetailMax);
}

} // namespace

TEST_F(BogforingTest, EachLineExpandsIntoItsAccountVatAndCounterPostings)
{
    const QString k = str(Kreditor), d = str(Debitor);
    // The account side comes first with the sign turned, then any VAT, then the counter side, and
    // the postings of a line add up to zero. A register type outranks the partner's own kind: "d"
    // sends a creditor to the debtor account, and "k" sends a debtor to the creditor account.
    const struct
    {
        const char *what;
        QList<Line> lines;
        // VAT is taken out of the gross: 125 at 25 % is 100 net and 25 VAT. For 100.01 the VAT is
        // 20.002, rounded to 20.00, and the net is what remains, 80.01, so no øre is lost. Amounts
        // show four decimals, the table's scale.
        QStringList expected;
    } cases[] = {
        {"account to counter account",
         {{Bank, none, "100", Skolepenge}},
         {"87104//-100.0000/Linje 1", "87101//100.0000/Linje 1"}},
        {"VAT of 25 % split off the account side; the counter side takes the whole amount",
         {{Indkob, none, "125", Bank, none, 1, QDate(2026, 12, 10), Moms25}},
         {"90013//-100.0000/Linje 1", "90010//-25.0000/Moms", "87104//125.0000/Linje 1"}},
        {"VAT is rounded to øre and the net is the rest of the gross",
         {{Indkob, none, "100.01", Bank, none, 1, QDate(2026, 12, 10), Moms25}},
         {"90013//-80.0100/Linje 1", "90010//-20.0000/Moms", "87104//100.0100/Linje 1"}},
        {"a deleted VAT type gives no VAT",
         {{Indkob, none, "122", Bank, none, 1, QDate(2026, 12, 10), MomsSlettet}},
         {"90013//-122.0000/Linje 1", "87104//122.0000/Linje 1"}},
        {"\"d\" on the account side is the collective debtor account",
         {{none, Kreditor, "50", Bank, none, 1, QDate(2026, 12, 10), none, "d"}},
         {"90011/" + k + "/-50.0000/Linje 1", "87104//50.0000/Linje 1"}},
        {"a creditor without register type goes to the collective creditor account",
         {{0, Kreditor, "50", Bank}},
         {"90012/" + k + "/-50.0000/Linje 1", "87104//50.0000/Linje 1"}},
        {"a debtor without register type goes to the collective debtor account",
         {{none, Debitor, "50", Bank}},
         {"90011/" + d + "/-50.0000/Linje 1", "87104//50.0000/Linje 1"}},
        {"\"k\" on the counter side is the collective creditor account, with its partner",
         {{Bank, none, "-75", none, Debitor, 1, QDate(2026, 12, 10), none, "", "k"}},
         {"87104//75.0000/Linje 1", "90012/" + d + "/-75.0000/Linje 1"}},
        {"an account with a partner keeps both",
         {{Debitorer, Debitor, "30", Bank}},
         {"90011/" + d + "/-30.0000/Linje 1", "87104//30.0000/Linje 1"}},
        {"a line with neither account nor partner gives nothing",
         {{none, none, "40", Bank}, {Bank, none, "40", Skolepenge}},
         {"87104//-40.0000/Linje 2", "87101//40.0000/Linje 2"}},
        {"account 0 without partner posts the counter side only",
         {{0, none, "100", Bank}, {0, none, "-100", Skolepenge}},
         {"87104//100.0000/Linje 1", "87101//-100.0000/Linje 2"}},
    };
    for (const auto &c : cases) {
        // Only the lines are emptied here. BuildPostings clears the postings itself, or built()
        // would also show those of the case before.
        lines.emptyTable();
        for (const Line &l : c.lines)
            add(l);
        // The null tables mean that no dimensions are read or written.
        EXPECT_EQ(messageOf([&] { BuildPostings(lines, postings, nullptr, nullptr, false); }),
                  "(no error)")
            << c.what;
        EXPECT_EQ(built(), c.expected) << c.what;
    }
}

TEST_F(BogforingTest, PostingsCarryTheLinesDatesIdsAndDimensionsButTheVatPostingNone)
{
    // With VAT the line gives three postings: net, VAT and counter side. The loop below expects
    // the same dates and ids on all three.
    Line l{Indkob, none, "125", Bank, none, 4, QDate(2026, 12, 11), Moms25};
    // Comes back as OPR_ID, the postings' link to the journal line.
    l.id = 777;
    l.bilagsnr = "B-4";
    l.periodeFra = QDate(2026, 1, 1);
    l.periodeTil = QDate(1899, 12, 30); // the zero date counts as none
    l.forfald = QDate(2027, 1, 15);
    const int rec = add(l);
    addDimension(lineDims, rec, Afdeling, "SKOLE");
    // Belongs to a record number that no line has; it must not reach any posting, which shows that
    // dimensions are matched by REL_REC_ID.
    addDimension(lineDims, rec + 1, Afdeling, "ANDEN LINJE");
    BuildPostings(lines, postings, &lineDims, &postingDims, false);

    ASSERT_EQ(postings.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const auto v = [&](const char *f) { return postings.value(r, postings.fieldIndex(f)); };
        EXPECT_EQ(v("OPR_ID").toInt(), 777);
        EXPECT_EQ(v("BILAGSNR").toString(), "B-4");
        EXPECT_EQ(v("DATO").toDate(), QDate(2026, 12, 11));
        EXPECT_EQ(v("PERIODE_FRA").toDate(), QDate(2026, 1, 1));
        // The zero date given above is stored as null, not as a day in 1899.
        EXPECT_FALSE(v("PERIODE_TIL").isValid());
        EXPECT_EQ(v("FORFALDSDATO").toDate(), QDate(2027, 1, 15));
    }
    // In this table REL_REC_ID is the posting's record number, 1 to 3 in the order built, not the
    // line's.
    QStringList dims;
    for (int r = 0; r < postingDims.recordCount(); ++r)
        dims << postingDims.value(r, postingDims.fieldIndex("REL_REC_ID")).toString() + ":" +
                    postingDims.value(r, postingDims.fieldIndex("VAERDI_ID")).toString();
    EXPECT_EQ(dims, QStringList({"1:SKOLE", "3:SKOLE"})) << "the VAT posting (2) has none";
}

TEST_F(BogforingTest, AVoucherMustBalanceInWholeOrePerLineNumberAndDate)
{
    // The lines have no voucher number of their own, so the message shows the line number in its
    // place.
    const QString unbalanced = QString::fromUtf8(
        "Posteringerne med bilagsnr \"%1\" balancerer ikke!\nTjek beløb og/eller dato");
    const QDate d1(2026, 12, 10), d2(2026, 12, 11);
    // Postings are summed by line number and date, and each sum must be zero in whole øre. 33.333
    // and -33.333 cancel out, while 10.00 and -9.99 leave one øre. Line number 5 is in balance on
    // the 10th but has 10 left on the 11th. Line number 9 is named before 2 because it comes first
    // in the table, not by size.
    const struct
    {
        const char *what;
        QList<Line> lines;
        QString expected;
    } cases[] = {
        {"one line with no counter side", {{Bank, none, "100", none, none, 7}}, unbalanced.arg(7)},
        {"two one-sided lines of one voucher",
         {{Bank, none, "100", none, none, 7}, {Bank, none, "-100", none, none, 7}},
         "(no error)"},
        {"33.333 and -33.333 round to the same øre",
         {{0, none, "33.333", Bank, none, 3}, {0, none, "-33.333", Skolepenge, none, 3}},
         "(no error)"},
        {"10.00 and -9.99 do not",
         {{0, none, "10.00", Bank, none, 3}, {0, none, "-9.99", Skolepenge, none, 3}},
         unbalanced.arg(3)},
        {"one line number on two dates is two vouchers",
         {{0, none, "10", Bank, none, 5, d1},
          {0, none, "10", Bank, none, 5, d2},
          {0, none, "-10", Bank, none, 5, d1}},
         unbalanced.arg(5)},
        {"the first unbalanced voucher in order of appearance is named",
         {{0, none, "1", Bank, none, 9}, {0, none, "1", Bank, none, 2}},
         unbalanced.arg(9)},
    };
    for (const auto &c : cases) {
        lines.emptyTable();
        for (const Line &l : c.lines)
            add(l);
        EXPECT_EQ(messageOf([&] { BuildPostings(lines, postings, nullptr, nullptr, false); }),
                  c.expected)
            << c.what;
    }
}

TEST_F(BogforingTest, AFaultyLineEndsTheRunWithItsMessage)
{
    const QString outside = QString::fromUtf8("Bogføringsdato uden for regnskabsår!");
    const QString creditor = "Kreditor samlekonto er ikke sat korrekt op under indstillinger";
    const QString debtor = "Debitor samlekonto er ikke sat korrekt op under indstillinger";
    // The last day of the year, 31 December 2026, can be posted on, but 1 January 2027 and 30
    // November 2026 cannot. The collective account is looked up before the date is tested, so a
    // line with both faults reports the account.
    const struct
    {
        const char *what;
        Line line;
        // The collective accounts during the case; 0 stands for one that has not been set up.
        int samleDebitor, samleKreditor;
        QString expected;
    } cases[] = {
        {"before the first posting date",
         {Bank, none, "1", Skolepenge, none, 1, QDate(2026, 11, 30)},
         Debitorer,
         Kreditorer,
         outside},
        {"after the accounting year",
         {Bank, none, "1", Skolepenge, none, 1, QDate(2027, 1, 1)},
         Debitorer,
         Kreditorer,
         outside},
        {"the last day is inside",
         {Bank, none, "1", Skolepenge, none, 1, QDate(2026, 12, 31)},
         Debitorer,
         Kreditorer,
         "(no error)"},
        {"a creditor without the collective creditor account",
         {none, Kreditor, "1", Bank},
         Debitorer,
         0,
         creditor},
        {"the choice's message wins over the date's",
         {none, Kreditor, "1", Bank, none, 1, QDate(2027, 1, 1)},
         Debitorer,
         0,
         creditor},
        {"a counter debtor without the collective debtor account",
         {Bank, none, "1", none, Debitor},
         0,
         Kreditorer,
         debtor},
        {"register type \"D\" without the collective debtor account",
         {none, Kreditor, "1", Bank, none, 1, QDate(2026, 12, 10), none, "D"},
         0,
         Kreditorer,
         debtor},
    };
    for (const auto &c : cases) {
        // Both accounts are set for every case, since a 0 from the case before would otherwise
        // still apply.
        OkonomiSystem()->Config().SAMLEDEBITOR_KONTO_ID = c.samleDebitor;
        OkonomiSystem()->Config().SAMLEKREDITOR_KONTO_ID = c.samleKreditor;
        lines.emptyTable();
        add(c.line);
        EXPECT_EQ(messageOf([&] { BuildPostings(lines, postings, nullptr, nullptr, false); }),
                  c.expected)
            << c.what;
    }
}

TEST_F(BogforingTest, AVatTypeWithoutAccountIsRefusedRatherThanPostedOnNoAccount)
{
    // Takes the account from the VAT type that Moms25 names. The line below is otherwise the 125
    // line that posts without error in the first test.
    school.exec("UPDATE TUVOFI_MOMSTYPE SET KONTO_ID = NULL WHERE ID = 90000");
    add({Indkob, none, "125", Bank, none, 1, QDate(2026, 12, 10), Moms25});
    EXPECT_EQ(messageOf([&] { BuildPostings(lines, postings, nullptr, nullptr, false); }),
              "Momstype 90000 har ingen momskonto.");
}

TEST_F(BogforingTest, PostingAJournalWritesItsPostingsAndClosesItsLines)
{
    const int before = count("SELECT COUNT(*) FROM TUVOFI_POSTERING");
    // VAT is split off the account side, here Bank, so 125 gives -100.00 on Bank, -25.00 VAT and
    // 125.00 on Indkob.
    Line pay{Bank, none, "125", Indkob, none, 2, QDate(2026, 12, 10), Moms25};
    // Names the journal line that SetUp stored, so that the run has a row to close. The second
    // line keeps id 0 and has no stored row.
    pay.id = 90050;
    const int rec = add(pay);
    addDimension(lineDims, rec, Afdeling, "SKOLE");
    add({Bank, none, "10", Skolepenge, none, 1, QDate(2026, 12, 12)});

    db::Transaction tr(&dm.pFIBDatabase);
    db::TransactionGuard guard(tr);
    // The first false leaves progress off and the second says that the journal does not repeat.
    // The result is the number of the group that all the postings share.
    const int grp = PostJournal(lines, &lineDims, false, Kassekladde, 0, false, tr);
    // Must come before the checks, as rows() reads in another transaction and would not see the
    // postings yet.
    guard.commit();

    EXPECT_EQ(grp, 90001);
    // Three postings from the line with VAT and two from the other.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTERING"), before + 5);
    // Sorted by line number first; the voucher numbers come from the "BILAG" series' format.
    EXPECT_EQ(rows("SELECT KONTO_ID, PARTNER_ID, BELOB, BILAGSNR, TEKST, DATO, BOGF_GRP, "
                   "REGNSKABS_ID, PERIODE_FRADATO FROM TUVOFI_POSTERING WHERE BOGF_GRP = 90001 "
                   "ORDER BY ID"),
              QStringList({"87104|null|-10.00|1|Linje 2|2026-12-12|90001|1|null",
                           "87101|null|10.00|1|Linje 2|2026-12-12|90001|1|null",
                           "87104|null|-100.00|2|Linje 1|2026-12-10|90001|1|null",
                           "90010|null|-25.00|2|Moms|2026-12-10|90001|1|null",
                           "90013|null|125.00|2|Linje 1|2026-12-10|90001|1|null"}));
    // Two rows, for the net and the counter posting of the line with VAT; its VAT posting takes no
    // dimension and the other line had none. TUVOSYS_TABLEID tells which table a value belongs to.
    EXPECT_EQ(rows("SELECT R.VAERDI_ID, T.TABLENAME FROM TUVODI_DIM_VAERDI_REL R JOIN "
                   "TUVOSYS_TABLEID T ON T.ID = R.VEDH_TABELSYSTEM_ID JOIN TUVOFI_POSTERING P ON "
                   "P.ID = R.VEDH_VAERDI WHERE P.BOGF_GRP = 90001 ORDER BY P.ID"),
              QStringList({"SKOLE|TUVOFI_POSTERING", "SKOLE|TUVOFI_POSTERING"}));
    // A posted line is not removed: it is marked as deleted, given the group number and keeps its
    // date.
    EXPECT_EQ(rows("SELECT DELETED, BOGFGRP, DATO FROM TUVOFI_POSTKLADDELINJE WHERE ID = 90050"),
              QStringList({"1|90001|2026-12-10"}));
    EXPECT_EQ(rows("SELECT INDB_STATUS FROM TUVOPA_BILAG_INDB_STATUS WHERE ID = 90065"),
              QStringList({"2"}))
        << "the paid invoice takes the line's Nets status";
    EXPECT_EQ(
        rows("SELECT L.DELETED, K.INAKTIV FROM TUVOFI_POSTKLADDELINJE L JOIN TUVOFI_POSTKLADDE "
             "K ON K.ID = L.POSTKLADDE_ID WHERE L.ID = 90051"),
        QStringList({"0|0"}));
}

TEST_F(BogforingTest, ARepeatingJournalKeepsItsLinesDatedTodayAndBecomesInactive)
{
    // 1 December can be posted on, while 30 November is refused as too early.
    Line rent{Bank, none, "-8000", Indkob, none, 1, QDate(2026, 12, 1)};
    rent.id = 90051;
    add(rent);
    db::Transaction tr(&dm.pFIBDatabase);
    db::TransactionGuard guard(tr);
    // The true marks the journal as repeating, which makes the run keep the lines instead of
    // closing them.
    PostJournal(lines, nullptr, false, Husleje, 0, true, tr);
    guard.commit();

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The line stays open, without a group number, and its date moves from 1 December to today,
    // ready for the next run.
    EXPECT_EQ(rows("SELECT DELETED, BOGFGRP, DATO FROM TUVOFI_POSTKLADDELINJE WHERE ID = 90051"),
              QStringList({"0|null|" + today}));
    // The journal itself is set inactive and notes today as the day it was last posted.
    EXPECT_EQ(rows("SELECT INAKTIV, SIDST_BOGFORT FROM TUVOFI_POSTKLADDE WHERE ID = 90041"),
              QStringList({"1|" + today}));
}

TEST_F(BogforingTest, ABlockedOrDeletedAccountRefusesTheWholeSetAndTheCallerRollsBackAll)
{
    // The message names the account by its number, 1020 or 1030, not by the id that the line
    // holds.
    const struct
    {
        int account;
        QString expected;
    } cases[] = {
        {Kantine, QString::fromUtf8("Kontonr 1020 er spærret eller slettet.")},
        {GammelKonto, QString::fromUtf8("Kontonr 1030 er spærret eller slettet.")},
    };
    const int postingsBefore = count("SELECT COUNT(*) FROM TUVOFI_POSTERING");
    for (const auto &c : cases) {
        lines.emptyTable();
        // A line with nothing wrong and a stored row. It shows that one bad account later in the
        // set also keeps the good lines from being posted and closed.
        Line first{Bank, none, "10", Skolepenge};
        first.id = 90050;
        add(first);
        // The bad account is on the counter side of the second line.
        add({Bank, none, "10", c.account, none, 2});
        db::Transaction tr(&dm.pFIBDatabase);
        EXPECT_EQ(messageOf([&] {
                      // The guard lives inside the lambda, so the exception leaves it without a
                      // commit before messageOf() hands back the text, and the set is undone
                      // before the checks after the loop.
                      db::TransactionGuard guard(tr);
                      PostJournal(lines, nullptr, false, Kassekladde, 0, false, tr);
                      guard.commit();
                  }),
                  c.expected);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTERING"), postingsBefore);
    EXPECT_EQ(rows("SELECT DELETED, BOGFGRP FROM TUVOFI_POSTKLADDELINJE WHERE ID = 90050"),
              QStringList({"0|null"}));
}

TEST_F(BogforingTest, AnErrorAfterSomePostingsAreWrittenLosesThemAllOnRollback)
{
    Line first{Bank, none, "10", Skolepenge};
    // The id ties the line to its stored row, which the last check expects to be open still.
    first.id = 90050;
    add(first);
    const int before = count("SELECT COUNT(*) FROM TUVOFI_POSTERING");
    // The second line's dimension value is too long for the database: it fails only after the
    // first line's postings have been written.
    const int rec = add({Bank, none, "10", Skolepenge, none, 2, QDate(2026, 12, 10)});
    addDimension(lineDims, rec, Afdeling, QString(30, u'X'));
    db::Transaction tr(&dm.pFIBDatabase);
    // The text is the database's own, so the test asks only that there is an error and not how it
    // is worded.
    EXPECT_NE(messageOf([&] {
                  db::TransactionGuard guard(tr);
                  PostJournal(lines, &lineDims, false, Kassekladde, 0, false, tr);
                  guard.commit();
              }),
              "(no error)");
    // Even the first line's postings, already written when the error came, must be gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTERING"), before);
    EXPECT_EQ(rows("SELECT DELETED FROM TUVOFI_POSTKLADDELINJE WHERE ID = 90050"),
              QStringList({"0"}));
}

TEST_F(BogforingTest, VoucherNumbersFollowTheLineNumbersAndTheSeriesFormat)
{
    const struct
    {
        const char *what;
        // 0 takes the visible series; another value is the id of a series, hidden ones included.
        int serie;
        // Lines with the same LBNR share a number, and here it is the LBNR put into the series'
        // format: 3 becomes "3" in the visible series and "I3" in the hidden one. A number already
        // given stays, even when a line beside it with the same LBNR gets one from the series:
        // "1:X-9" next to "1:1".
        QList<std::pair<int, QString>> lbnrAndNumber; // in table order
        QStringList expected;                         // LBNR:BILAGSNR after, sorted
    } cases[] = {
        {"visible series \"%d\"", 0, {{2, ""}, {1, ""}, {2, ""}}, {"1:1", "2:2", "2:2"}},
        {"hidden series by id", 87009, {{3, ""}, {4, ""}}, {"3:I3", "4:I4"}},
        {"numbers given are kept and take no part",
         0,
         {{1, ""}, {1, "X-9"}, {5, ""}},
         {"1:1", "1:X-9", "5:5"}},
    };
    for (const auto &c : cases) {
        lines.emptyTable();
        for (const auto &[lbnr, number] : c.lbnrAndNumber) {
            Line l{Bank, none, "1", Skolepenge, none, lbnr};
            l.bilagsnr = number;
            add(l);
        }
        db::Transaction tr(&dm.pFIBDatabase);
        // Also leaves the table sorted by LBNR: the first case goes in as 2, 1, 2 and is read back
        // as 1, 2, 2 without any sorting in the test.
        AssignBilagsnumre(lines, tr, c.serie);
        QStringList got;
        for (int r = 0; r < lines.recordCount(); ++r)
            got << lines.value(r, lines.fieldIndex("LBNR")).toString() + ":" +
                       lines.value(r, lines.fieldIndex("BILAGSNR")).toString();
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(BogforingTest, ProgressIsShownForEachLineAndEachStoredPostingWhenAskedFor)
{
    // The list is shared by the whole file and keeps what earlier runs put there.
    progressHeaders.clear();
    // The hook is global, so the old one is kept here and put back after the run; otherwise later
    // tests would report to this recorder.
    const auto shown = BogforingDetailProgress;
    BogforingDetailProgress = recordProgress;
    add({Bank, none, "10", Skolepenge});
    add({Bank, none, "5", Skolepenge});
    db::Transaction tr(&dm.pFIBDatabase);
    {
        db::TransactionGuard guard(tr);
        // The true asks for progress, and 0 as the journal posts lines that belong to none. The
        // guard is left without a commit, since only the progress calls matter here.
        PostJournal(lines, nullptr, true, 0, 0, false, tr);
    }
    BogforingDetailProgress = shown;
    // Two lines give two calls in step 5, and their four postings give four in step 6. In the
    // brackets the total stands before the position: (4/1) is the first of four.
    EXPECT_EQ(
        progressHeaders,
        QStringList({QString::fromUtf8("5/7 Step 5 - Bogfører .. (2/1) 1/2"),
                     QString::fromUtf8("5/7 Step 5 - Bogfører .. (2/2) 2/2"),
                     "6/7 Step 6 - Gemmer .. (4/1) 1/4", "6/7 Step 6 - Gemmer .. (4/2) 2/4",
                     "6/7 Step 6 - Gemmer .. (4/3) 3/4", "6/7 Step 6 - Gemmer .. (4/4) 4/4"}));
}

TEST_F(BogforingTest, APartnersKindAndCollectiveAccount)
{
    // A partner whose kind is neither 'K' nor 'D'.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "KUNDETYPE, DELETED) VALUES (90990, 1, 'X', 1, 'E', 0)");
    // A creditor, but in books 2, while the open books are 1.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "KUNDETYPE, DELETED) VALUES (90991, 2, 'X', 1, 'K', 0)");
    // Kind 1 is a creditor, 0 a debtor and 3 the type 'E'. A partner that is not found raises no
    // error but counts as a debtor. Among these cases only a creditor of the open books gets
    // Kreditorer; the others, type 'E' included, get Debitorer.
    const struct
    {
        int partner, kind, account;
    } cases[] = {
        {Kreditor, 1, Kreditorer}, {Debitor, 0, Debitorer}, {90990, 3, Debitorer},
        {90991, 0, Debitorer}, // another set of books' creditor is not found here
        {4711, 0, Debitorer},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PartnerKindOf(c.partner), c.kind) << c.partner;
        EXPECT_EQ(CollectiveAccountOfPartner(c.partner), c.account) << c.partner;
    }
}

} // namespace economytest
