/*
 * Tests pocket money on three levels: the plain functions for numbers, texts and checks, the
 * posting dialog against a demo database, and the pupil window that opens that dialog. The
 * database tests share a fixture that opens the books, finds the current school year and holds the
 * scripted dialogs and the window. Where a test drives the dialog alone, it owns the transaction
 * and commits it before the posted lines are counted, because they are read back through another
 * transaction. Where it goes through the window, the window commits by itself. Expected sums and
 * numbers rest on the demo rows.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_std_dialogs.h"
#include "economy/payroll/lommepenge_bogforing.h"
#include "economy/payroll/lommepenge_rules.h"
#include "economy/payroll/lommepenge_window.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

// ---- Rules -------------------------------------------------------------------------------------

TEST(LommepengeRules, TheCustomerNumberIsTheSchoolYearAndTheLastFourDigitsOfThePupilNumber)
{
    // The pupil part is padded to four digits, so 5 becomes 0005 and 0 becomes 0000, and the
    // number keeps eight digits.
    const struct
    {
        int year, elevnr;
        QString number;
    } cases[] = {
        {2026, 5, "20260005"},     {2026, 1234, "20261234"},
        {2026, 12345, "20262345"}, // only the last four digits
        {2026, 2345, "20262345"},  // so two pupils can meet on one number
        {2007, 0, "20070000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LommepengeKundenr(c.year, c.elevnr), c.number) << c.elevnr;
}

TEST(LommepengeRules, TheBalanceLineTellsCreditNothingOrDebtFromAFixedPointSum)
{
    // The sums are whole numbers with a scale of 4, so 1800000 means 180.0000. The last case is
    // 0.0001: it prints as 0,00 but still counts as credit, because the sign is judged on the
    // exact sum and not on the rounded text.
    const struct
    {
        db::Decimal sum;
        QString text;
    } cases[] = {
        {db::Decimal(0, 4), "Elev har ingen penge på kontoen"},
        {db::Decimal(1800000, 4), "Elev har 180,00 kr. tilgode"},
        {db::Decimal(50000, 4), "Elev har 5,00 kr. tilgode"},
        {db::Decimal(12345000, 4), "Elev har 1.234,50 kr. tilgode"},
        {db::Decimal(-300000, 4), "Elev skylder 30,00 kr."}, // the debt without its sign
        {db::Decimal(1, 4), "Elev har 0,00 kr. tilgode"},    // above 0 however little
    };
    for (const auto &c : cases)
        EXPECT_EQ(LommepengeSaldoTekst(c.sum), c.text) << c.sum.toString().toStdString();
}

TEST(LommepengeRules, SchoolYearsRunFrom2006ToTheYearAfterTheCurrentOne)
{
    // Both ends belong to the list, so its size is 2027 - 2006 + 1 = 22.
    const QList<int> years = LommepengeSkoleaar(2026);
    EXPECT_EQ(years.first(), 2006);
    EXPECT_EQ(years.last(), 2027);
    EXPECT_EQ(years.size(), 22);
}

TEST(LommepengeRules, TheChecksRunInOrderAndTheLastFailingOneIsTold)
{
    // An input that passes all the checks. The cases below spoil one or more of its fields, so a
    // message can only come from the change just made.
    TLommepengeInput ok;
    ok.PupilCount = 1;
    ok.AmountValid = true;
    ok.Amount = db::Decimal(10000, 2);
    ok.Date = QDate(2026, 12, 1);
    ok.VoucherNo = "7";
    ok.AccountChosen = true;
    // Works on a copy, so a change made for one case is gone in the next.
    const auto with = [&](auto change) {
        TLommepengeInput i = ok;
        change(i);
        return LommepengeFejl(i);
    };
    EXPECT_EQ(LommepengeFejl(ok), "");
    EXPECT_EQ(with([](auto &i) { i.PupilCount = 0; }), "Der skal vælges en elev");
    EXPECT_EQ(with([](auto &i) { i.Amount = db::Decimal(0, 2); }), "Beløb skal være udfyldt");
    // A negative amount is refused like a missing one. The user types a positive amount for
    // pay-outs too, and the kind decides the sign of the posting.
    EXPECT_EQ(with([](auto &i) { i.Amount = db::Decimal(-100, 2); }), "Beløb skal være udfyldt");
    EXPECT_EQ(with([](auto &i) { i.AmountValid = false; }), "Beløb skal være udfyldt");
    EXPECT_EQ(with([](auto &i) { i.Date = QDate(); }), "Dato skal være udfyldt");
    // A voucher number of blanks counts as not filled in.
    EXPECT_EQ(with([](auto &i) { i.VoucherNo = " "; }), "Bilagsnr skal være udfyldt");
    EXPECT_EQ(with([](auto &i) { i.AccountChosen = false; }), "Kontonr skal være udfyldt");
    // The amount and the voucher number both fail here. The voucher number is checked later, so
    // its message replaces the one about the amount.
    EXPECT_EQ(with([](auto &i) {
                  i.AmountValid = false;
                  i.VoucherNo.clear();
              }),
              "Bilagsnr skal være udfyldt");
    // Pupil, date and account fail together, and the account is checked last, so its text is the
    // one left.
    EXPECT_EQ(with([](auto &i) {
                  i.PupilCount = 0;
                  i.Date = QDate();
                  i.AccountChosen = false;
              }),
              "Kontonr skal være udfyldt");
}

TEST(LommepengeRules, CaptionsAndWarningsFollowKindAndCount)
{
    // The first argument is the kind, 0 for a pay-in and 1 for a pay-out, with the same meaning as
    // in the dialog's constructor and in Post. The second is the number of pupils, which picks the
    // singular or plural word.
    EXPECT_EQ(LommepengeCaption(0, 1), "Indsaet lommepenge på elev");
    EXPECT_EQ(LommepengeCaption(0, 3), "Indsaet lommepenge på elever");
    EXPECT_EQ(LommepengeCaption(1, 1), "Udbetal lommepenge på elev");
    EXPECT_EQ(LommepengeCaption(1, 2), "Udbetal lommepenge på elever");
    EXPECT_EQ(LommepengeAdvarsel(0), "Bemærk: du er ved at lave masse indsættelse.");
    EXPECT_EQ(LommepengeAdvarsel(1), "Bemærk: du er ved at lave masse udbetalinger.");
}

// ---- Database ----------------------------------------------------------------------------------

// Its own namespace, so that its names never meet those of the other test files of the batch.
namespace lommepengetest {

namespace {

// The private school's pocket-money demo: Alma, Bertram and Clara have customers.
constexpr int skole = 7520, alma = 74801, bertram = 74802, clara = 74803, dennis = 74804,
              ellen = 74805, frida = 74806;
// These are account ids as stored in KONTO_ID, not the account numbers the user sees: the dialog
// shows the pay-out account 91005 as 6000.
constexpr int kasse = 91005, samlekonto = 91006, bank = 87104;

// Reads and prepares data through school, while the transactions handed to the program are made on
// dm.pFIBDatabase. Work done in such a transaction has to be committed before rows or school can
// count it.
class PocketMoneyTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        TUvoConfig &c = open();
        c.SkoleId = skole;
        // Taken from the row marked AKTUELT instead of being fixed, since the expected customer
        // numbers begin with this year.
        year = school.scalar("SELECT SKOLEAR FROM TSKOLEAR WHERE SKOLEID = 7520 AND AKTUELT = 1")
                   .toInt();
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still in place.
        window.reset();
        // A test that failed halfway can leave a window open, which would otherwise still be there
        // in the next test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // Widgets released with deleteLater wait for an event loop. Sending their delete events
        // here removes them before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    // Gives each row as one text with the columns joined by "|", such as "87104|74801|100.00". A
    // null is written as "null" to tell it from an empty text. Each call uses a new transaction of
    // its own, so it sees what was committed before the call.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        db::Transaction tr(&school.database(), db::Transaction::readParams);
        db::Query q(school.database(), tr, sql);
        for (q.execQuery(); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).asString());
            out << cols.join(u'|');
        }
        q.close();
        tr.commit();
        return out;
    }
    // The lines are ordered by ID so that the expected lists can name them in a fixed order.
    static QString group(int Grp)
    {
        return QStringLiteral("SELECT KONTO_ID, PARTNER_ID, BELOB FROM TUVOFI_POSTERING WHERE "
                              "BOGF_GRP = %1 ORDER BY ID")
            .arg(Grp);
    }
    // Fills and confirms the dialog.
    static void confirm(TfrmLommepengeBogforing &d, const QString &Amount, const QString &Type = {})
    {
        d.edBeloeb->setText(Amount);
        // Without a type the box stays as Prepare left it, with nothing chosen. findText gives -1
        // for a text that is not in the box, so a misspelt type would also leave nothing chosen.
        if (!Type.isEmpty())
            d.cbType->setCurrentIndex(d.cbType->findText(Type));
        // The handler is called directly and the dialog is never run with exec, so the outcome is
        // read from result, lblFejl and PostingGroup.
        d.btnOkClick();
    }
    // The row is searched for on each call, because a reload of the list can move a pupil. Gives
    // -1 for a pupil who is not listed.
    int rowOf(int PupilId)
    {
        db::DataSet &ds = window->Pupils();
        for (int row = 0; row < ds.recordCount(); ++row)
            if (ds.value(row, ds.fieldIndex("ID")).toInt() == PupilId)
                return row;
        return -1;
    }
    // A pupil who is not listed gives a text of its own, so a missing row cannot pass for an empty
    // field. Decimals are written by their own toString, which gives "180.00" with a point.
    QString cell(int PupilId, const char *Field)
    {
        db::DataSet &ds = window->Pupils();
        const int row = rowOf(PupilId);
        if (row < 0)
            return QStringLiteral("(not listed)");
        const QVariant v = ds.value(row, ds.fieldIndex(Field));
        return db::isDecimalVariant(v) ? v.value<db::Decimal>().toString() : v.toString();
    }
    QString statusOf(int PupilId)
    {
        // Choosing a row only starts a timer, and the postings are loaded when it fires. The test
        // checks that the timer runs and then loads at once instead of waiting.
        window->cxgElever->setCurrentSourceRow(rowOf(PupilId));
        EXPECT_TRUE(window->PostingTimer()->isActive());
        window->LoadPostings(); // as the timer does when it fires
        return window->lblStatus->text();
    }
    // Prepare may ask questions and show messages, so a test that expects them must queue them in
    // dialogs before it calls this.
    TfrmLommepenge &openWindow()
    {
        window = std::make_unique<TfrmLommepenge>();
        EXPECT_TRUE(window->Prepare());
        return *window;
    }

    int year = 0;
    // Answers the program's message boxes and keeps their texts. An expectation has to be set
    // before the call that brings up the box.
    tests::ScriptedDialogs dialogs;
    // Null until openWindow is called, so it stays null in the tests that use the dialog alone.
    std::unique_ptr<TfrmLommepenge> window;
};

} // namespace

TEST_F(PocketMoneyTest, APayInForThreePupilsIsOneBalancedVoucherWithTwoLinesEachAndItsTypeRows)
{
    // The dialog posts in this transaction but leaves the commit to its caller.
    db::Transaction tr(&dm.pFIBDatabase);
    QString voucher;
    int grp = 0;
    {
        TfrmLommepengeBogforing d(nullptr, tr, 0, QStringLiteral("74801,74802,74803"));
        // An empty number makes Prepare draw the next one of the series, 483 + 1 = 484.
        d.Prepare(voucher);
        EXPECT_EQ(d.edBilagsnr->text(), "484") << "the demo series stands at 483";
        EXPECT_EQ(d.windowTitle(), "Indsaet lommepenge på elever");
        EXPECT_EQ(d.edTekst->text(), "Indbetalt lommepenge");
        ASSERT_EQ(d.cbKonto->count(), 2);
        EXPECT_TRUE(d.cbKonto->itemText(0).endsWith(" bank"));
        EXPECT_EQ(d.cbKonto->itemData(0).toInt(), bank);
        EXPECT_EQ(d.cbKonto->itemText(1), "6000 kasse");
        // The type is optional, so none is chosen beforehand.
        EXPECT_EQ(d.cbType->currentIndex(), -1);
        confirm(d, "100,00", "Kiosk");
        EXPECT_EQ(d.lblFejl->text(), "");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Read here because the dialog is gone after this block. A group of 0 would mean that
        // nothing was posted.
        grp = d.PostingGroup();
    }
    tr.commit();
    ASSERT_GT(grp, 0);
    // For each pupil the bank account 87104 gets 100.00 and the collective account 91006 gets
    // -100.00, both lines carrying the pupil's customer id.
    EXPECT_EQ(rows(group(grp)),
              QStringList({"87104|74801|100.00", "91006|74801|-100.00", "87104|74802|100.00",
                           "91006|74802|-100.00", "87104|74803|100.00", "91006|74803|-100.00"}));
    // The group balances, 3 * (100.00 - 100.00) = 0.00, and its lines share a single voucher
    // number.
    EXPECT_EQ(rows(QStringLiteral("SELECT BOGF_GRP, SUM(BELOB), COUNT(DISTINCT BILAGSNR) FROM "
                                  "TUVOFI_POSTERING WHERE BOGF_GRP = %1 GROUP BY BOGF_GRP")
                       .arg(grp)),
              QStringList({QStringLiteral("%1|0.00|1").arg(grp)}));
    // The type is tied to the posting line and not to the pupil, so three pupils with two lines
    // each give 6 rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(T.NAVN) FROM TUVOPA_LOMMEPENGE_TYPEREL R "
                                  "INNER JOIN TUVOFI_POSTERING P ON P.ID = R.POSTRINGS_ID "
                                  "INNER JOIN TUVOPA_LOMMEPENGE_TYPE T ON T.ID = "
                                  "R.LOMMEPENGE_TYPE_ID WHERE P.BOGF_GRP = %1")
                       .arg(grp)),
              QStringList({"6|Kiosk"}));
}

TEST_F(PocketMoneyTest, APayOutIsNegatedOnThePayOutAccountAndWritesNoTypeRowsWithoutAType)
{
    db::Transaction tr(&dm.pFIBDatabase);
    QString voucher = QStringLiteral("484");
    int grp = 0;
    {
        TfrmLommepengeBogforing d(nullptr, tr, 1, QStringLiteral("74801"));
        d.Prepare(voucher);
        EXPECT_EQ(d.edBilagsnr->text(), "484") << "the remembered number is offered again";
        EXPECT_EQ(d.windowTitle(), "Udbetal lommepenge på elev");
        // isVisibleTo tells whether the label would show if the dialog did. isVisible would be
        // false in any case here, as the dialog is not shown. The mass posting warning is hidden
        // for a single pupil.
        EXPECT_FALSE(d.lblAdvarsel->isVisibleTo(&d));
        ASSERT_EQ(d.cbKonto->count(), 2);
        EXPECT_EQ(d.cbKonto->itemText(0), "6000 Kontant udbetaling");
        confirm(d, "50,00");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        grp = d.PostingGroup();
    }
    tr.commit();
    // The typed 50,00 becomes -50.00 on the pay-out account and 50.00 on the collective account,
    // the reverse of a pay-in.
    EXPECT_EQ(rows(group(grp)), QStringList({"91005|74801|-50.00", "91006|74801|50.00"}));
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOPA_LOMMEPENGE_TYPEREL R INNER "
                                         "JOIN TUVOFI_POSTERING P ON P.ID = R.POSTRINGS_ID WHERE "
                                         "P.BOGF_GRP = %1")
                              .arg(grp))
                  .toInt(),
              0);
}

TEST_F(PocketMoneyTest, AFailedCheckKeepsTheDialogOpenAndAFailedPostingLeavesNothingAndIsNoSuccess)
{
    // Counted before the failing cases and compared after the final commit, so lines left behind
    // by one of them would show.
    const int before = school.scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING").toInt();
    db::Transaction tr(&dm.pFIBDatabase);
    {
        TfrmLommepengeBogforing d(nullptr, tr, 0, QStringLiteral("74801"));
        d.Prepare(QStringLiteral("9"));
        // Cleared after Prepare, which would otherwise have filled it. The amount is missing too,
        // but the later check is the one told.
        d.edBilagsnr->clear();
        confirm(d, "");
        EXPECT_EQ(d.lblFejl->text(), "Bilagsnr skal være udfyldt");
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    {
        // No pay-out accounts: the list is empty and OK says so.
        school.exec("UPDATE TUVOFI_LOMMEPNG_KONTO SET DELETED = 1");
        TfrmLommepengeBogforing d(nullptr, tr, 1, QStringLiteral("74801"));
        d.Prepare(QStringLiteral("9"));
        // Pay-out accounts come from the table just changed, while the bank account for pay-ins
        // comes from the settings, so the pay-in cases below still have accounts to choose from.
        EXPECT_EQ(d.cbKonto->count(), 0);
        confirm(d, "10,00");
        EXPECT_EQ(d.lblFejl->text(), "Kontonr skal være udfyldt");
    }
    {
        // A voucher number that is no whole number is refused by the posting: shown, not posted.
        TfrmLommepengeBogforing d(nullptr, tr, 0, QStringLiteral("74801,74802"));
        // The dialog only checks that the number is filled in, so "9x" gets past it and is stopped
        // in the posting step. That failure comes as an error box and closes the dialog, instead
        // of as a text in lblFejl.
        d.Prepare(QStringLiteral("9x"));
        dialogs.expectError("Bilagsnr \"9x\" er ikke et helt tal.");
        confirm(d, "10,00", "Kiosk");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.PostingGroup(), 0);
    }
    {
        // The type procedure fails after the voucher was posted: the voucher is undone in the
        // transaction, which stays usable, and the dialog reports no success.
        TfrmLommepengeBogforing d(nullptr, tr, 0, QStringLiteral("74801,74802"));
        d.Prepare(QStringLiteral("9"));
        // The type is added to the box only and no row stands behind its id, so the voucher itself
        // can be posted before the type step fails.
        d.cbType->addItem(QStringLiteral("Findes ikke"), 999999);
        // Clears the messages of the block before, so that the count of 1 below covers this
        // failure alone.
        dialogs.verifyAndClear();
        confirm(d, "10,00", QStringLiteral("Findes ikke"));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.PostingGroup(), 0);
        EXPECT_EQ(dialogs.messageTexts().size(), 1);
        dialogs.verifyAndClear();
    }
    {
        // Missing settings: a pay-in account of 0 is no account, and without the collective
        // account nothing is posted (the engine would use the debtors' account instead).
        TUvoConfig &c = OkonomiSystem()->Config();
        // Set before Prepare, which builds the account list from the settings.
        c.LOMMEPENGE_INDKONTO_BANK_ID = 0;
        c.LOMMEPENGE_SAMLEKONTO_ID = 0;
        TfrmLommepengeBogforing d(nullptr, tr, 0, QStringLiteral("74801"));
        d.Prepare(QStringLiteral("9"));
        // The entry stays in the list without an account number, and having it selected does not
        // count as a chosen account.
        EXPECT_EQ(d.cbKonto->itemText(0), " bank");
        confirm(d, "10,00");
        EXPECT_EQ(d.lblFejl->text(), "Kontonr skal være udfyldt");
        // The second entry is a real account, so the dialog's checks pass and the missing
        // collective account is met in the posting step.
        d.cbKonto->setCurrentIndex(1);
        dialogs.expectError("Lommepenge samlekonto er ikke sat korrekt op under indstillinger");
        confirm(d, "10,00");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        dialogs.verifyAndClear();
    }
    tr.commit();
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING").toInt(), before);
}

TEST_F(PocketMoneyTest, TheWindowListsTheYearsPupilsMakesTheMissingCustomersAndShowsBalances)
{
    TfrmLommepenge &w = openWindow();
    // The window picks its year from today's date, while the test takes its year from the
    // database. The customer numbers below need the two to be the same.
    EXPECT_EQ(w.SchoolYear(), UvoSchoolYearOf(QDate::currentDate()));
    EXPECT_EQ(w.cbSkoleaar->itemText(0), "2006");
    EXPECT_EQ(w.Pupils().recordCount(), 6);
    const QString y = QString::number(year);
    EXPECT_EQ(cell(alma, "PARTNERNR"), y + "0001");
    EXPECT_EQ(cell(dennis, "PARTNERNR"), y + "0004");
    EXPECT_EQ(cell(ellen, "PARTNERNR"), y + "2345");
    EXPECT_EQ(cell(frida, "PARTNERNR"), "") << "no pupil number, no customer";
    EXPECT_EQ(cell(frida, "PARTNER_ID"), "");
    EXPECT_EQ(cell(dennis, "KUNDETYPE"), "E");
    EXPECT_EQ(cell(dennis, "SYSTEM_ID"), "ZOPELEVER");
    // The three demo customers and the two just made give 5. The pupil without a number adds none.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE SYSTEM_ID = 'ZOPELEVER' "
                          "AND SYSTEM_EKSTERN_ID BETWEEN 74801 AND 74806 AND DELETED = 0")
                  .toInt(),
              5)
        << "committed";
    EXPECT_FALSE(w.Changed());

    EXPECT_EQ(statusOf(alma), "Elev har 180,00 kr. tilgode");
    // A posting's counter line on the collective account carries the same customer id, so without
    // a filter the list would show two lines for one payment.
    EXPECT_EQ(w.Postings().recordCount(), 2) << "the collective account's lines are not shown";
    EXPECT_EQ(statusOf(clara), "Elev skylder 30,00 kr.");
    EXPECT_EQ(statusOf(dennis), "Elev har ingen penge på kontoen");
    // The largest pay-out is the balance but never below zero: 180.00 gives 180.00 and -30.00
    // gives 0.00.
    EXPECT_EQ(cell(alma, "MAX_UDBETALING"), "180.00");
    EXPECT_EQ(cell(clara, "MAX_UDBETALING"), "0.00") << "a debt gives no pay-out";

    // A pay-in for three selected pupils, one of them without a customer.
    window->cxgElever->selectIds(
        {QString::number(alma), QString::number(clara), QString::number(frida)});
    // Post runs the dialog modally and returns when it is closed, so the script that fills and
    // closes it must be in place before the call.
    tests::ScriptedModals modals;
    modals.expect("frmLommepengeBogforing", [](QDialog &d) {
        auto &dlg = static_cast<TfrmLommepengeBogforing &>(d);
        // Three pupils are selected but the one without a customer is left out. The demo customers
        // have the same ids as their pupils, so these two can be compared with the constants
        // above.
        EXPECT_EQ(dlg.Partners(), QStringList({"74801", "74803"}));
        EXPECT_TRUE(dlg.lblAdvarsel->isVisibleTo(&dlg));
        dlg.edBeloeb->setText("40,00");
        dlg.cbKonto->setCurrentIndex(1);
        tests::clickButton(d, "btnOk");
        EXPECT_EQ(dlg.lblFejl->text(), "");
    });
    // The second argument is true to post for the selected pupils. Further down it is false, for
    // the current row.
    w.Post(0, true);
    const QString voucher = w.VoucherNo();
    EXPECT_FALSE(voucher.isEmpty());
    // Two pupils with two lines each give 4 lines that sum to zero.
    EXPECT_EQ(rows(QStringLiteral("SELECT SUM(BELOB), COUNT(*) FROM TUVOFI_POSTERING WHERE "
                                  "BILAGSNR = '%1' AND REGNSKABS_ID = 1 AND BOGF_GRP > 90000")
                       .arg(voucher)),
              QStringList({"0.00|4"}))
        << "committed by the window";
    // The pay-in of 40.00 moves the balances from 180.00 to 220.00 and from -30.00 to 10.00.
    EXPECT_EQ(statusOf(alma), "Elev har 220,00 kr. tilgode");
    EXPECT_EQ(statusOf(clara), "Elev har 10,00 kr. tilgode");

    // The next dialog starts with the same number; another year clears it.
    tests::ScriptedModals again;
    again.expect("frmLommepengeBogforing", [&](QDialog &d) {
        EXPECT_EQ(static_cast<TfrmLommepengeBogforing &>(d).edBilagsnr->text(), voucher);
        tests::clickButton(d, "btnAnnuller");
    });
    window->cxgElever->setCurrentSourceRow(rowOf(bertram));
    w.Post(1, false);
    // The demo has no pupils in the year before, so the list becomes empty.
    w.SetSchoolYear(year - 1);
    EXPECT_EQ(w.VoucherNo(), "");
    EXPECT_EQ(w.Pupils().recordCount(), 0);
}

TEST_F(PocketMoneyTest, TheFirstOpeningAsksAndNoMakesNothingAndAUsedNumberIsRefusedNamingBoth)
{
    // With the demo customers marked as deleted, Prepare takes this for the first opening and asks
    // before it makes new ones.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID BETWEEN 74801 AND 74803");
    {
        dialogs.expectQuestion(
            "Det er første gang at billedet åbnes\nLommepengebilledet vil bruge de nuværende "
            "elevnumre \ntil at danne kundenumre udfra, er elevnumre klar?",
            shell::Answer::No);
        // A local window, gone before the second attempt opens the fixture's own. The answer No
        // makes Prepare give false.
        TfrmLommepenge w;
        EXPECT_FALSE(w.Prepare());
        EXPECT_EQ(school
                      .scalar("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE SYSTEM_EKSTERN_ID "
                              "BETWEEN 74801 AND 74806 AND DELETED = 0")
                      .toInt(),
                  0);
        dialogs.verifyAndClear();
    }
    // Dennis gets Alma's pupil number, and Ellen's last four digits meet a customer of the books.
    school.exec("UPDATE TELEVTILHOLD SET ELEVNUMMER = 1 WHERE ID = 74804");
    const QString y = QString::number(year);
    // This customer belongs to the books and not to a pupil, so the case shows that a number must
    // be free among other kinds of customers too.
    school.exec("INSERT INTO TUVOPA_PARTNER (REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "KUNDETYPE, PARTNERNR, DELETED) VALUES (1, 'DEBITOR', 74899, 'D', '" +
                y + "2345', 0)");
    dialogs.expectQuestion(
        "Det er første gang at billedet åbnes\nLommepengebilledet vil bruge de nuværende "
        "elevnumre \ntil at danne kundenumre udfra, er elevnumre klar?",
        shell::Answer::Yes);
    // Both clashes come in one message with a line for each. The customer inserted above has no
    // name, so its number stands in the place of one.
    dialogs.expectMessage("Kundenummer " + y + "2345 findes allerede (elev Ellen Bro og kunde " +
                              y + "2345)\nKundenummer " + y +
                              "0001 findes allerede (elev Dennis Vang og Alma Lund)",
                          shell::MessageKind::Warning);
    openWindow();
    EXPECT_EQ(cell(alma, "PARTNERNR"), y + "0001");
    EXPECT_EQ(cell(bertram, "PARTNERNR"), y + "0002");
    // The pupil whose number is taken gets no customer, while the one who had the number first
    // keeps it.
    EXPECT_EQ(cell(dennis, "PARTNERNR"), "");
    EXPECT_EQ(cell(ellen, "PARTNERNR"), "");
}

TEST_F(PocketMoneyTest, AVoucherNumberOfARolledBackDrawIsGivenBackAndNoNumberIsHandedOutTwice)
{
    TUvoConfig &c = OkonomiSystem()->Config();
    // Two transactions open at once act as two users drawing from the same series.
    db::Transaction a(&dm.pFIBDatabase), b(&dm.pFIBDatabase);
    QString first, other, again;
    c.NextNumber(QStringLiteral("LOMMEPENGE"), 1, first, 0, true, &a);
    EXPECT_EQ(first, "484");
    // While the first draw is open the series is held: the second is refused, never given "484".
    EXPECT_NE(economytest::messageOf(
                  [&] { c.NextNumber(QStringLiteral("LOMMEPENGE"), 1, other, 0, true, &b); }),
              "(no error)");
    // The refused call must not leave the number in its result either.
    EXPECT_NE(other, first);
    a.rollback();
    // Ended as well, so that the next draw through it does not go on from the refused one.
    b.rollback();
    c.NextNumber(QStringLiteral("LOMMEPENGE"), 1, again, 0, true, &b);
    EXPECT_EQ(again, first) << "the rollback gave the number back";
    b.commit();
}

} // namespace lommepengetest
