/*
 * Runs PostInvoices and the two invoice merges on the demo books and checks the rows they leave
 * behind. A posting test first queues an answer for the date dialog, then calls the fixture's
 * post, which gives PostInvoices a transaction and commits or rolls it back, and finally reads the
 * committed rows. Refusals are checked by comparing a fingerprint of the voucher and posting
 * tables from before and after. The number series are compared separately, because they keep the
 * numbers drawn even when the run is rolled back.
 */
#include "economy/core/faktura_bogforing.h"

#include "core/db/database.h"
#include "economy/core/tests/bogforing_fixture.h"
#include "economy/core/uvo_std_dialogs.h"
#include "shell/date_edit.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <iterator>
#include <QDialog>
#include <QTest>

// Inside the fixture's namespace, so that its names win over those of other test files.
namespace economytest {

namespace {

// Differs from the invoice date 2026-12-05 that addVoucher writes, and from the request's
// 2026-12-06, so a date replaced by posting can be told from one left alone.
const QDate postingDay(2026, 12, 10);

// The demo vouchers of the posting demo.
constexpr int Jens1 = 94401, Jens2 = 94402, Jens3 = 94403, Jens4 = 94404, Opfordring = 94407;
// Kob1 and Kob2 are purchase vouchers. They can't be posted in one run with sales vouchers and
// need no answer to the date dialog.
constexpr int Kreditnota = 94405, Dimensioner = 94406, Kob1 = 94408, Kob2 = 94409;
constexpr int Skolepenge87101 = 87101;

} // namespace

// The demo books with the collective accounts of the posting demo; the program's side works as
// the client's login.
class FakturaBogforingTest : public BogforingTest
{
protected:
    // Queues an answer for one showing of the date dialog. It must be called before post, because
    // the dialog opens inside PostInvoices. The handler runs after this method has returned, so it
    // holds the date by value.
    void answerDate(const QDate &Dato)
    {
        modals.expect("frmVaelgBogforingsdato", [Dato](QDialog &d) {
            auto &w = static_cast<TfrmVaelgBogforingsdato &>(d);
            EXPECT_EQ(w.windowTitle(), "Bogføringdato");
            w.edDato->setValue(Dato);
            tests::clickButton(d, "btnOk");
        });
    }

    // Posts and commits; the exception's text, or empty.
    QString post(const QString &Ids, int *Grp = nullptr, QVariant *Dato = nullptr,
                 bool *Posted = nullptr)
    {
        // Each call has its own transaction. It is committed also when PostInvoices returns false,
        // as after a cancelled dialog, so an empty result means "no exception" and not "posted";
        // use Posted to tell the two apart.
        db::Transaction tr(&dm.pFIBDatabase);
        int grp = 0;
        QVariant dato;
        try {
            const bool posted = PostInvoices(Ids, tr, grp, dato);
            tr.commit();
            // The out parameters are filled after the commit, so after a refusal the caller's
            // variables keep their old values.
            if (Grp)
                *Grp = grp;
            if (Dato)
                *Dato = dato;
            if (Posted)
                *Posted = posted;
        } catch (const std::exception &e) {
            // Undoes whatever the run wrote before it threw. The error text is compared by the
            // tests, Danish letters included, hence the UTF-8 conversion below.
            tr.rollback();
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // "account/amount/text" of the postings of a voucher number in the group, in order.
    QStringList postingsOf(int Grp, const QString &Bilagsnr)
    {
        // Ordering by ID lets the expected lists also check the sequence in which the postings
        // were numbered, not just their amounts.
        return rows(QStringLiteral("SELECT P.KONTO_ID, P.BELOB, P.TEKST FROM TUVOFI_POSTERING P "
                                   "WHERE P.BOGF_GRP = %1 AND P.BILAGSNR = '%2' ORDER BY P.ID")
                        .arg(Grp)
                        .arg(Bilagsnr));
    }

    // Reads through the school connection, so a change shows up here once the program's side has
    // committed it.
    QString value(const QString &sql) { return school.scalar(sql).toString(); }
    QString seriesNumber(int Id)
    {
        return value(
            QStringLiteral("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = %1").arg(Id));
    }
    // Condenses the state into one string: the number of postings, the number of history rows, and
    // number, group, type and deleted flag of every voucher. An open invoice adds "-0F0". The
    // COALESCE calls matter, since one NULL would make the whole concatenation NULL and LIST would
    // skip that voucher. Number series and voucher lines are not included.
    QString fingerprint()
    {
        return rows("SELECT (SELECT COUNT(*) FROM TUVOFI_POSTERING) || '|' || (SELECT COUNT(*) "
                    "FROM TUVOPA_BILAG_HISTORIK) || '|' || (SELECT LIST(COALESCE(NUMMER, '-') || "
                    "COALESCE(BOGFGRP, 0) || COALESCE(BILAGSTYPE, '') || DELETED) FROM (SELECT "
                    "* FROM TUVOPA_BILAG ORDER BY ID)) FROM RDB$DATABASE")
            .join(QString());
    }

    // A sales voucher of the test with one line per (amount, VAT, VAT type, account, item).
    struct TestLine
    {
        // The fields are put into the INSERT as they stand, so "NULL" becomes an SQL NULL. With
        // the defaults, {"100.00"} is a full line without VAT on account 87101.
        QString stkpris;
        QString moms = QStringLiteral("0");
        QString momstype = QStringLiteral("NULL");
        QString konto = QStringLiteral("87101");
        QString vare = QStringLiteral("89401");
    };
    // Writes an open sales invoice as the owner, with no NUMMER and no BOGFGRP. Forfald must bring
    // its own quotes, so that "NULL" can be passed for a missing due date, while Delsystem is
    // quoted by the statement.
    int addVoucher(int Id, const QList<TestLine> &Lines, const QString &Forfald = "'2026-12-20'",
                   const QString &Delsystem = "D", int Partner = 86112)
    {
        // The arg calls fill the lowest free placeholder first: Id takes %1, Forfald and Delsystem
        // take %2 and %3, and Partner takes %4, although %4 stands earlier in the text.
        school.exec(QStringLiteral("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, "
                                   "BILAGSTYPE, FAKTURADATO, FORFALDSDATO, PARTNERNR, "
                                   "PARTNER_FORNAVN, PARTNER_EFTERNAVN, DELSYSTEM, DELETED) VALUES "
                                   "(%1, 1, %4, 'F', '2026-12-05', %2, '86012', 'Lone', 'Berg', "
                                   "'%3', 0)")
                        .arg(Id)
                        .arg(Forfald, Delsystem)
                        .arg(Partner));
        // Line ids are the voucher id times ten plus a counter, so 94801 gets 948010, 948011 and
        // so on. An eleventh line would take the first line id of the next voucher.
        int n = 0;
        for (const TestLine &l : Lines)
            school.exec(QStringLiteral("INSERT INTO TUVOPA_BILAGSLINJE (ID, BILAGS_ID, VARE_ID, "
                                       "TEKST, ANTAL, STKPRIS, MOMSBELOB, MOMSTYPE_ID, KONTO_ID, "
                                       "DELETED, REGNSKABS_ID) VALUES (%1, %2, %3, 'Linje', 1, %4, "
                                       "%5, %6, %7, 0, 1)")
                            .arg(Id * 10 + n++)
                            .arg(Id)
                            .arg(l.vare, l.stkpris, l.moms, l.momstype, l.konto));
        return Id;
    }

    // Holds the queued dialog answers and counts the windows shown, which is how tests prove that
    // no dialog was opened.
    tests::ScriptedModals modals;
};

TEST_F(FakturaBogforingTest, PostingTheOpenInvoicesNumbersDatesAndBalancesEach)
{
    // One answer is enough for the three invoices, since the date is asked once per run.
    answerDate(postingDay);
    int grp = 0;
    QVariant dato;
    bool posted = false;
    // The request and an id of no voucher are skipped.
    ASSERT_EQ(
        post(QStringLiteral("%1,%2,99999,%3,%4").arg(Jens1).arg(Opfordring).arg(Jens2).arg(Jens3),
             &grp, &dato, &posted),
        "");
    EXPECT_TRUE(posted);
    EXPECT_EQ(dato.toDate(), postingDay);
    // The group is subtracted from BOGFGRP, so a posted voucher shows 0 whatever group number the
    // run drew. The request keeps its own invoice date, has no number or group, and gets no
    // history row.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, NUMMER, FAKTURADATO, BOGFORINGSDATO, BOGFGRP - %1, "
                                  "(SELECT COUNT(*) FROM TUVOPA_BILAG_HISTORIK H WHERE H.BILAGS_ID "
                                  "= B.ID AND H.BILAGSHIST_TYPE_ID = 7 AND H.BRUGERNAVN = "
                                  "'tester') FROM TUVOPA_BILAG B WHERE ID IN (94401, 94402, 94403, "
                                  "94407) ORDER BY ID")
                       .arg(grp)),
              QStringList({"94401|F000304|2026-12-10|2026-12-10|0|1",
                           "94402|F000305|2026-12-10|2026-12-10|0|1",
                           "94403|F000306|2026-12-10|2026-12-10|0|1",
                           "94407|null|2026-12-06|null|null|0"}));
    // The demo series stands at 303, so three invoices bring it to 306.
    EXPECT_EQ(seriesNumber(87005), "306") << "the request draws no invoice number";
    // The postings of one voucher share a BILAGSNR, numbered from 1 here, and must balance by
    // themselves and not just across the group.
    EXPECT_EQ(rows(QStringLiteral("SELECT BILAGSNR, SUM(BELOB) FROM TUVOFI_POSTERING WHERE "
                                  "BOGF_GRP = %1 GROUP BY BILAGSNR ORDER BY BILAGSNR")
                       .arg(grp)),
              QStringList({"1|0.00", "2|0.00", "3|0.00"}));
    // 1000 + 2 x 100 on one account, 50 VAT.
    EXPECT_EQ(postingsOf(grp, "1"), QStringList({"87101|-1200.00|Faktura nr. F000304",
                                                 "90011|1250.00|Faktura nr. F000304",
                                                 "90010|-50.00|Faktura nr. F000304"}));
    // LIST(DISTINCT) folds the postings into one row. The "-" stands for the postings without a
    // due date, which LIST would otherwise leave out.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DISTINCT PARTNER_ID) || '|' || LIST(DISTINCT "
                                   "COALESCE(FORFALDSDATO, '-')) FROM TUVOFI_POSTERING WHERE "
                                   "BOGF_GRP = %1 AND BILAGSNR = '1'")
                        .arg(grp)),
              "86113|-,2026-12-20")
        << "every posting names the customer; the debtor's carries the due date";
}

TEST_F(FakturaBogforingTest, AVoucherPostedOnceIsNeverPostedAgain)
{
    answerDate(postingDay);
    ASSERT_EQ(post(QString::number(Jens1)), "");
    // Taken after the first posting, so the comparison covers just the second run.
    const QString before = fingerprint();
    // Series 87005 gives the invoice numbers and 87004 the voucher numbers; the fingerprint covers
    // neither.
    const QString series = seriesNumber(87005) + '|' + seriesNumber(87004);
    // Refused before the date is asked and before anything is drawn or written.
    EXPECT_EQ(post(QStringLiteral("%1,%2").arg(Jens4).arg(Jens1)),
              "Bilaget er allerede bogført: F000304");
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(seriesNumber(87005) + '|' + seriesNumber(87004), series);
    // The database holds the same for the client's login.
    EXPECT_NE(tests::errorOfStatements(
                  dm.pFIBDatabase,
                  {"UPDATE TUVOPA_BILAG SET NUMMER = 'F009999', BOGFGRP = 1 WHERE ID = 94401"}),
              "");
}

TEST_F(FakturaBogforingTest, CancellingTheDateWritesNothingAndDrawsNoNumber)
{
    const QString before = fingerprint();
    // Escape closes the dialog without a date. PostInvoices then returns false instead of
    // throwing, so post gives an empty text.
    modals.expect("frmVaelgBogforingsdato",
                  [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    // Starts as true, so that the false below must have come from PostInvoices.
    bool posted = true;
    EXPECT_EQ(post(QStringLiteral("%1,%2").arg(Jens1).arg(Jens2), nullptr, nullptr, &posted), "");
    EXPECT_FALSE(posted);
    EXPECT_EQ(fingerprint(), before);
    // The counters as the demo data leaves them: the next invoice would be F000304 and the next
    // voucher number 1.
    EXPECT_EQ(seriesNumber(87005) + '|' + seriesNumber(87004), "303|0");

    // Nothing left to post: no dialog, nothing written.
    posted = true;
    // The request and the unknown id are both skipped, which leaves an empty run. No answer is
    // queued, as no dialog may open. The blank after the comma also shows that spaces in the id
    // list are accepted.
    EXPECT_EQ(post(QStringLiteral("%1, 99999").arg(Opfordring), nullptr, nullptr, &posted), "");
    EXPECT_FALSE(posted);
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(FakturaBogforingTest, ARunRefusedAfterDrawingLeavesTheNumbersUsed)
{
    // Without due date.
    addVoucher(94801, {{"100.00"}}, "NULL");
    // Taken after addVoucher, so that the added voucher is part of the state compared.
    const QString before = fingerprint();
    answerDate(postingDay);
    EXPECT_EQ(post(QStringLiteral("%1,%2").arg(Jens1).arg(94801)), "Forfaldsdato er ikke udfyldt!");
    // The first invoice took F000304 and voucher number 1. The second took F000305 and was refused
    // before drawing a voucher number. Both counters stay advanced although the transaction was
    // rolled back.
    EXPECT_EQ(seriesNumber(87005) + '|' + seriesNumber(87004), "305|1")
        << "two invoice numbers and the first voucher number stay used";
    EXPECT_EQ(fingerprint(), before);

    // The next run goes on after the numbers used.
    answerDate(postingDay);
    ASSERT_EQ(post(QString::number(Jens2)), "");
    // Numbers 304 and 305 are never given back, so a refused run leaves a gap in the invoice
    // numbers.
    EXPECT_EQ(value("SELECT NUMMER FROM TUVOPA_BILAG WHERE ID = 94402"), "F000306");
}

TEST_F(FakturaBogforingTest, RefusalsOfBadVouchersWriteNothing)
{
    // BOGFOR_IKKE_MOMS = 1 marks a VAT type whose VAT gets no posting of its own. Such a type is
    // refused while VAT is in use, even though it has an account.
    school.exec("INSERT INTO TUVOFI_MOMSTYPE (ID, REGNSKABS_ID, KODE, BETEGNELSE, MOMSSATS, "
                "KONTO_ID, BOGFOR_IKKE_MOMS, DELETED) VALUES (94600, 1, 'IB', 'Moms ikke bogført', "
                "25, 90010, 1, 0)");
    // Voucher lines may still point at a deleted item. That matters when the line has no account
    // itself, as in the fourth case.
    school.exec("UPDATE TUVOPA_VARE SET DELETED = 1 WHERE ID = 89404");
    const struct
    {
        const char *what;
        QList<TestLine> lines;
        QString expected;
    } cases[] = {
        {"VAT type without account",
         {{"100.00", "25.00", "89502"}},
         "Der mangler konto på momstypen \"Salgsmoms\""},
        {"VAT type not found",
         {{"100.00", "25.00", "94999"}},
         "Momstypen \"94999\" blev ikke fundet"},
        {"VAT not posted on its own while VAT is in use",
         {{"100.00", "25.00", "94600"}},
         "Momstypen \"Moms ikke bogført\" må ikke benyttes når Brug moms er slået til under "
         "indstillinger!"},
        {"deleted item and no account of its own",
         {{"100.00", "0", "NULL", "NULL", "89404"}},
         "Faktura til \"86012 Lone Berg\", har varerlinjer hvor varen er uden konto eller er "
         "blevet "
         "slettet."},
        {"no item and no account",
         {{"100.00", "0", "NULL", "NULL", "NULL"}},
         "Faktura til \"86012 Lone Berg\", har varerlinjer hvor varen er uden konto eller er "
         "blevet "
         "slettet."},
    };
    int id = 94810;
    for (const auto &c : cases) {
        // A fresh id per case, 94811 to 94815, because the refused vouchers stay in the database
        // as open ones.
        addVoucher(++id, c.lines);
        const QString before = fingerprint();
        // These faults are found after the date has been asked, so every case needs an answer of
        // its own.
        answerDate(postingDay);
        EXPECT_EQ(post(QString::number(id)), c.expected) << c.what;
        EXPECT_EQ(fingerprint(), before) << c.what;
    }

    // Without the collective debtor account.
    OkonomiSystem()->Config().SAMLEDEBITOR_KONTO_ID = 0;
    answerDate(postingDay);
    EXPECT_EQ(post(QString::number(Jens1)),
              "Debitor samlekonto er ikke sat korrekt op under indstillinger");
    // Put back, so that the mixed run below is refused for its mix of vouchers and not for the
    // missing account.
    OkonomiSystem()->Config().SAMLEDEBITOR_KONTO_ID = Debitorer;

    // Sales and purchases together, before anything is asked.
    EXPECT_EQ(post(QStringLiteral("%1,%2").arg(Jens1).arg(Kob1)),
              "Kreditor og debitor kan ikke bogføres sammen!");
    // Five cases and the missing debtor account make six windows. The mixed run adds none, which
    // shows that it is refused before the dialog.
    EXPECT_EQ(modals.windowsShown(), int(std::size(cases)) + 1);
}

TEST_F(FakturaBogforingTest, WithVatOffTheVatNotPostedOnItsOwnGoesIntoTheIncome)
{
    school.exec("INSERT INTO TUVOFI_MOMSTYPE (ID, REGNSKABS_ID, KODE, BETEGNELSE, MOMSSATS, "
                "KONTO_ID, BOGFOR_IKKE_MOMS, DELETED) VALUES (94600, 1, 'IB', 'Moms ikke bogført', "
                "25, 90010, 1, 0)");
    addVoucher(94820, {{"200.00", "50.00", "94600"}});
    // Turns VAT off, which makes a type with BOGFOR_IKKE_MOMS allowed. The other types still get
    // their VAT line.
    OkonomiSystem()->Config().VIS_MOMS = false;
    answerDate(postingDay);
    int grp = 0;
    ASSERT_EQ(post(QStringLiteral("%1,%2").arg(Jens2).arg(94820), &grp), "");
    // 400 net and 100 VAT: the debtor owes 500, and income and VAT account take -400 and -100.
    EXPECT_EQ(postingsOf(grp, "1"),
              QStringList({"87101|-400.00|Faktura nr. F000304", "90011|500.00|Faktura nr. F000304",
                           "90010|-100.00|Faktura nr. F000304"}))
        << "a type whose VAT is posted gets its VAT line";
    // 200 net and 50 VAT of type 94600: the income takes all 250, so the voucher balances with two
    // postings.
    EXPECT_EQ(postingsOf(grp, "2"), QStringList({"87101|-250.00|Faktura nr. F000305",
                                                 "90011|250.00|Faktura nr. F000305"}))
        << "no VAT line, the VAT in the income";
}

TEST_F(FakturaBogforingTest, CreditNotesAndDimensionValues)
{
    answerDate(postingDay);
    int grp = 0;
    // Vouchers are numbered in the order of the ids given, so the credit note becomes voucher 1
    // and the one with dimension values voucher 2.
    ASSERT_EQ(post(QStringLiteral("%1,%2").arg(Kreditnota).arg(Dimensioner), &grp), "");
    // A negative total turns the signs round: the income gets 500 and the debtor -500. The number
    // still comes from the invoice series.
    EXPECT_EQ(postingsOf(grp, "1"), QStringList({"87101|500.00|Kreditnota nr. F000304",
                                                 "90011|-500.00|Kreditnota nr. F000304"}));
    // Lines 1 and 3 carry the same values entered in the other order, line 2 others.
    EXPECT_EQ(
        rows("SELECT BL.ID, D.IDENT FROM TUVOPA_BILAGSLINJE BL LEFT JOIN "
             "SP_UVO_GET_DIM_IDENT(1, 'TUVOPA_BILAGSLINJE', BL.ID) D ON 1 = 1 WHERE "
             "BL.BILAGS_ID = 94406 ORDER BY BL.ID"),
        QStringList({"94432|90030:10,94530:P1", "94433|90030:20", "94434|90030:10,94530:P1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT P.KONTO_ID, P.BELOB, D.IDENT FROM TUVOFI_POSTERING P "
                                  "LEFT JOIN SP_UVO_GET_DIM_IDENT(1, 'TUVOFI_POSTERING', P.ID) D "
                                  "ON 1 = 1 WHERE P.BOGF_GRP = %1 AND P.BILAGSNR = '2' ORDER BY "
                                  "P.ID")
                       .arg(grp)),
              QStringList({"87101|-500.00|90030:10,94530:P1", "90011|500.00|90030:10,94530:P1",
                           "87101|-300.00|90030:20", "90011|300.00|90030:20"}));
    // Counts rows, so it tells a returned row with an empty IDENT from no row at all.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SP_UVO_GET_DIM_IDENT(1, 'TUVOPA_BILAGSLINJE', 94421) "
                    "WHERE IDENT = ''"),
              "1")
        << "a row without values gives the empty text";
}

TEST_F(FakturaBogforingTest, APurchaseInvoiceTypedAs100Plus25)
{
    int grp = 0;
    // Starts with a real date, so that the null checked below shows PostInvoices cleared it.
    QVariant dato = QDate(2000, 1, 1);
    ASSERT_EQ(post(QString::number(Kob1), &grp, &dato), "");
    EXPECT_TRUE(dato.isNull());
    EXPECT_EQ(modals.windowsShown(), 0) << "a purchase asks no date";
    // The purchase is posted under its own number 9101 instead of a drawn one. The expense of 100
    // and the VAT of 25 stand against -125 on the creditor account.
    EXPECT_EQ(postingsOf(grp, "9101"),
              QStringList({"90013|100.00|Kopipapir", "90012|-125.00|Købsfaktura nr. 1051",
                           "90010|25.00|"}));
    // Without a dialog, the posting date equals the voucher's own invoice date.
    EXPECT_EQ(value("SELECT NUMMER || '|' || BOGFORINGSDATO || '|' || FAKTURADATO FROM "
                    "TUVOPA_BILAG WHERE ID = 94408"),
              "9101|2026-12-08|2026-12-08");
    // A purchase draws from neither series, so both stand as in the demo data.
    EXPECT_EQ(seriesNumber(87005) + '|' + seriesNumber(87004), "303|0");
    ASSERT_EQ(post(QString::number(Kob2), &grp), "");
    EXPECT_EQ(
        rows(
            QStringLiteral("SELECT SUM(BELOB) FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1").arg(grp)),
        QStringList({"0.00"}));
}

TEST_F(FakturaBogforingTest, MergingTheCustomersInvoicesKeepsTheFirstWithEveryLine)
{
    const QString ids = QStringLiteral("%1,%2,%3,%4").arg(Jens1).arg(Jens2).arg(Jens3).arg(Jens4);
    // Both merge functions must give the same rows, so the same checks run on each. The second
    // pass depends on the reset at the end of the loop body.
    for (const bool second : {true, false}) {
        SCOPED_TRACE(second ? "Saml Fakturaer" : "Saml Faktura");
        db::Transaction tr(&dm.pFIBDatabase);
        QStringList merged;
        if (second)
            MergeInvoicesV2(ids, tr, merged);
        else
            MergeInvoices(ids, tr);
        tr.commit();
        // The first three vouchers have eight lines between them. Six stay live on 94401, because
        // two repeated headings are deleted in the merge. The absorbed vouchers are marked
        // deleted, not removed, and 94404 is left with its one line since it doesn't merge with
        // the others.
        EXPECT_EQ(rows("SELECT B.ID, B.DELETED, B.BILAGSTYPE, (SELECT COUNT(*) FROM "
                       "TUVOPA_BILAGSLINJE L WHERE L.BILAGS_ID = B.ID AND L.DELETED = 0) FROM "
                       "TUVOPA_BILAG B WHERE B.ID BETWEEN 94401 AND 94404 ORDER BY B.ID"),
                  QStringList({"94401|0|F|6", "94402|1|F|0", "94403|1|F|0", "94404|0|F|1"}));
        if (second) {
            // Lists the voucher that took others in; 94404, which merged with nothing, is not
            // named.
            EXPECT_EQ(merged, QStringList({"94401"}));
        }
        // A live line left on a deleted voucher would drop out of the customer's invoice.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAGSLINJE L INNER JOIN TUVOPA_BILAG B ON "
                        "B.ID = L.BILAGS_ID WHERE L.DELETED = 0 AND B.DELETED = 1"),
                  "0");
        EXPECT_EQ(rows("SELECT L.TEKST, L.SEGMENT_NR FROM TUVOPA_BILAGSLINJE L WHERE L.BILAGS_ID = "
                       "94401 AND L.DELETED = 0 ORDER BY L.ID"),
                  QStringList({"Skoleåret 2026/27|1", "Skolepenge december|1", "Frugtordning|1",
                               "Frokost december|1", "Lejrskole|2", "Lejrskole, depositum|2"}));
        // Back to the demo vouchers for the other merge.
        school.exec("UPDATE TUVOPA_BILAGSLINJE SET BILAGS_ID = 94401, DELETED = 0, SEGMENT_NR = "
                    "NULL WHERE ID BETWEEN 94421 AND 94428");
        school.exec("UPDATE TUVOPA_BILAGSLINJE SET BILAGS_ID = 94402 WHERE ID IN (94424, 94425)");
        school.exec("UPDATE TUVOPA_BILAGSLINJE SET BILAGS_ID = 94403 WHERE ID BETWEEN 94426 AND "
                    "94428");
        school.exec("UPDATE TUVOPA_BILAG SET DELETED = 0 WHERE ID BETWEEN 94401 AND 94404");
    }
}

TEST_F(FakturaBogforingTest, AMergedCreditTotalMakesACreditNote)
{
    addVoucher(94830, {{"100.00"}}, "'2026-12-20'", "D", 86112);
    // 100 and -300 give -200, so the voucher kept changes from F to K although its own line was
    // positive. Customer, due date and address must match, or the two would not merge.
    addVoucher(94831, {{"-300.00"}}, "'2026-12-20'", "D", 86112);
    db::Transaction tr(&dm.pFIBDatabase);
    QStringList merged;
    MergeInvoicesV2("94830, 94831", tr, merged);
    tr.commit();
    EXPECT_EQ(merged, QStringList({"94830"}));
    EXPECT_EQ(value("SELECT BILAGSTYPE FROM TUVOPA_BILAG WHERE ID = 94830"), "K");
}

TEST_F(FakturaBogforingTest, AVoucherOfMoreThanAThousandLinesMergesAndPosts)
{
    addVoucher(94840, {{"100.00"}});
    addVoucher(94841, {{"50.00"}});
    // 1001 copies of one heading on the first voucher.
    school.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1001) DO BEGIN INSERT "
                "INTO TUVOPA_BILAGSLINJE (ID, BILAGS_ID, TEKST, ANTAL, STKPRIS, MOMSBELOB, "
                "DELETED, REGNSKABS_ID) VALUES (960000 + :I, 94840, 'Gentaget', 1, 0, 0, 0, 1); I "
                "= I + 1; END END");
    {
        // The merge is committed in its own block, before the count and the posting run read the
        // result in other transactions.
        db::Transaction tr(&dm.pFIBDatabase);
        QStringList merged;
        MergeInvoicesV2("94840,94841", tr, merged);
        tr.commit();
        EXPECT_EQ(merged, QStringList({"94840"}));
    }
    // What remains is the 100 line, the 50 line and one of the 1001 equal headings.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAGSLINJE WHERE BILAGS_ID = 94840 AND "
                    "DELETED = 0"),
              "3");
    answerDate(postingDay);
    int grp = 0;
    ASSERT_EQ(post("94840", &grp), "");
    // 100 + 50 in one income posting. The remaining heading has neither item nor account, but with
    // a total of 0 it doesn't cause the refusal for lines without an account.
    EXPECT_EQ(postingsOf(grp, "1"), QStringList({"87101|-150.00|Faktura nr. F000304",
                                                 "90011|150.00|Faktura nr. F000304"}));
}

} // namespace economytest
