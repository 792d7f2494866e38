/*
 * Follows journal lines into the two views derived from them in the journal window: the postings
 * they will make and the reconciliation of the status accounts they move. An edit marks the
 * posting view stale and starts a timer for each view, so tests either wait for the timers or call
 * BuildPostingLines() directly. The postings are compared with the window's tables, with balances
 * read straight from the database and with the stored procedure that computes the same movements.
 * The balance cache behind the reconciliation is tried alone with a reader made up for the test.
 * The last test follows the focus from a posting to the customer card.
 */
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/kladde_sum.h"
#include "economy/core/kladde_window.h"
#include "economy/core/kontokort_link.h"
#include "economy/core/tests/economy_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <stdexcept>

// A namespace of their own: the test programs build in unity batches.
namespace kladdebalancetest {

namespace {

// Kassekladde has the demo's six lines; Diverse starts without lines, so the tests fill it
// themselves.
constexpr int Diverse = 87201, Kassekladde = 87210;
// Account ids, not the account numbers shown in the views: Bank is 91006 here but reads 6010 on
// screen.
constexpr int Bank = 91006, Kasse = 91005, Moms = 90010, Debitorer = 90011, Kreditorer = 90012;

// Brought to two decimals, so that units are øre and amounts can be added and compared as whole
// numbers: "-5.5" becomes -550. The text must be a valid number, as the result is used unchecked.
db::Decimal kr(const char *text)
{
    return db::Decimal::fromString(QString::fromLatin1(text))->rescaled(2);
}

class KladdeBalanceTest : public economytest::EconomyTest
{
protected:
    void SetUp() override { economytest::EconomyTest::SetUp(); }
    void TearDown() override
    {
        // The registered function outlives the test that set it and may hold references to that
        // test's local variables, so it is removed here.
        RegisterShowAccountCard({});
        // Carries out deletions queued with deleteLater() now, while the fixture still stands; no
        // event loop is sure to run before the base class takes it down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    // A line of journal Diverse: the "Konto" side (MOD_) and the "Mod konto" side, each as
    // register type, account and partner.
    void line(int id, int bilag, const char *type, const char *konto, const char *partner,
              const char *modType, const char *modKonto, const char *modPartner, const char *belob,
              const char *moms = "0", int deleted = 0)
    {
        // An empty text stands for NULL, and other values are quoted; number below does the same
        // without quotes.
        const auto text = [](const char *v) {
            return QString::fromLatin1(v).isEmpty() ? QStringLiteral("NULL")
                                                    : QStringLiteral("'%1'").arg(v);
        };
        const auto number = [](const char *v) {
            return QString::fromLatin1(v).isEmpty() ? QStringLiteral("NULL")
                                                    : QString::fromLatin1(v);
        };
        // Inserted directly and not through a line procedure, so sides can be stored without keys
        // or register type. The id is also used as BILAGS_LINJENR, as %1 occurs twice. The eight
        // texts in the one arg() call fill %4 to %11 together, which leaves %12 for the deleted
        // flag.
        school.exec(
            QStringLiteral(
                "INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                "BILAGSNR, MOD_KONTOTYPE_TILHOER, MOD_KONTO_ID, MOD_PARTNER_ID, "
                "KONTOTYPE_TILHOER, KONTO_ID, PARTNER_ID, TEKST, BELOB, MOMSTYPE_ID, "
                "BILAGS_LINJENR, DELETED) VALUES (%1, %2, 1, CURRENT_DATE, %3, %4, %5, %6, %7, "
                "%8, %9, 'Linje', %10, %11, %1, %12)")
                .arg(id)
                .arg(Diverse)
                .arg(bilag)
                .arg(text(type), number(konto), number(partner), text(modType), number(modKonto),
                     number(modPartner), QString::fromLatin1(belob), QString::fromLatin1(moms))
                .arg(deleted));
    }
    void posting(int id, int konto, const char *belob, int deleted = 0)
    {
        school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, "
                                   "BELOB, DATO, DELETED) VALUES (%1, 1, %2, %3, CURRENT_DATE, "
                                   "%4)")
                        .arg(id)
                        .arg(konto)
                        .arg(QString::fromLatin1(belob))
                        .arg(deleted));
    }
    // The sum of the account's live postings.
    QString saldo(int konto)
    {
        // An account without live postings gives "0.00" and not an empty text, since plus() needs
        // a number to parse.
        const QVariant v = school.scalar(
            QStringLiteral("SELECT CAST(COALESCE(SUM(BELOB), 0) AS NUMERIC(18,2)) FROM "
                           "TUVOFI_POSTERING WHERE KONTO_ID = %1 AND DELETED = 0")
                .arg(konto));
        return db::isDecimalVariant(v) ? v.value<db::Decimal>().rescaled(2).toString()
                                       : v.toString();
    }
    // Balance plus amount, both as decimal texts.
    static QString plus(const QString &Saldo, const char *Belob)
    {
        // Adds in øre: "0.00" and "1500" give 150000 units, written "1500.00", without rounding on
        // the way.
        return db::Decimal(db::Decimal::fromString(Saldo)->rescaled(2).units + kr(Belob).units, 2)
            .toString();
    }
    // The posting grid as "Konto Navn Beløb" per row.
    static QStringList postings(const TfrmPosteringsKladde &w)
    {
        // Takes the displayed texts in view order, so amounts have a decimal comma here, while
        // afstemning() gives them with a point.
        QStringList out;
        const grid::GridView &g = *w.cxgPosteringer;
        for (int row : g.sourceRowsInViewOrder())
            out << g.displayText(row, g.columnOfField("KONTO")) + u' ' +
                       g.displayText(row, g.columnOfField("NAVN")) + u' ' +
                       g.displayText(row, g.columnOfField("BELOB"));
        return out;
    }
    // The reconciliation table as "KONTONR NAVN NUVSALDO BEVAEGELSE NYSALDO" per row.
    static QStringList afstemning(const TfrmPosteringsKladde &w)
    {
        QStringList out;
        // Walks the window's own table and leaves it standing at the end, so nothing should rely
        // on the current row afterwards.
        memtable::MemTable &t = w.AfstemningsTabel();
        for (t.first(); !t.eof(); t.next()) {
            const auto v = [&](const char *f) { return t.fieldValue(QString::fromLatin1(f)); };
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(v("KONTONR").toString(), v("KONTONAVN").toString(),
                            v("NUVSALDO").value<db::Decimal>().toString(),
                            v("BEVAEGELSE").value<db::Decimal>().toString(),
                            v("NYSALDO").value<db::Decimal>().toString());
        }
        return out;
    }
    // Sets the value through the grid's source model in the edit role. False means that the model
    // refused it, so callers assert on the result.
    static bool edit(TfrmPosteringsKladde &w, int row, const QString &field, const QVariant &value)
    {
        QAbstractItemModel *m = w.cxgLinjer->sourceModel();
        return m->setData(m->index(row, w.cxgLinjer->columnOfField(field)), value, Qt::EditRole);
    }

    tests::ScriptedDialogs dialogs;
};

TEST_F(KladdeBalanceTest, TheDemoCashJournalShowsItsPostingsAndBalancesToZero)
{
    open();
    TfrmPosteringsKladde *w = ShowPosteringsKladde(nullptr, Kassekladde);
    ASSERT_NE(w, nullptr);
    // Partner numbers and names are read from the database, so the expected rows do not depend on
    // how the demo names them.
    const QString debitor =
        school.scalar("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = 88131").toString().trimmed();
    const QString kreditor =
        school.scalar("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = 87321").toString().trimmed();
    const QString debitorNavn =
        school.scalar("SELECT FULDENAVN FROM SP_UVO_PARTNER_SAMLET(1) WHERE PARTNER_ID = 88131")
            .toString();
    // The bank line alone posts its one side; the VAT of 25 % goes to its account; the debtor
    // goes to the collective debtor account and the creditor (by its register type) to the
    // collective creditor account, each with the partner.
    EXPECT_EQ(postings(*w),
              QStringList({"6010 Bankkonto 1500,00", "3010 Kontingenter -1200,00",
                           "6100 Udgående moms -300,00",
                           "1010/P " + debitor + u' ' + debitorNavn + " 800,00",
                           "3020 Lejrskole -800,00", "2010 Indkøb 500,00",
                           "6300/P " + kreditor + u' ' +
                               school
                                   .scalar("SELECT FULDENAVN FROM SP_UVO_PARTNER_SAMLET(1) WHERE "
                                           "PARTNER_ID = 87321")
                                   .toString() +
                               " -500,00"}));
    // 1500 - 1200 - 300 + 800 - 800 + 500 - 500 = 0. The VAT is contained in the 1500: 1500 / 1.25
    // = 1200 net, which leaves 300.
    EXPECT_EQ(w->cxgPosteringer->summaryValue("BELOB").value<db::Decimal>(), kr("0"));
    EXPECT_EQ(w->cxgPosteringer->summaryText("BELOB"), "0,00");
    EXPECT_TRUE(w->lblFejl->text().isEmpty());
    EXPECT_FALSE(w->actVisKundekontokort->isEnabled()) << "no account card is built in";
    // The reconciliation: the status accounts the journal moves, with their current balances
    // (the sums of the demo's postings on them).
    const QString bank = saldo(Bank), moms = saldo(Moms), kreditorer = saldo(Kreditorer);
    // With a balance of zero the check below could not tell a balance that was read from one that
    // was left out.
    EXPECT_NE(bank, "0.00") << "the demo has postings on the bank";
    // The collective debtor account, 1010, is absent because it is not a status account in the
    // demo; another test moves it to one for this reason.
    EXPECT_EQ(
        afstemning(*w),
        QStringList({"6010 Bankkonto " + bank + " 1500.00 " + plus(bank, "1500"),
                     "6100 Udgående moms " + moms + " -300.00 " + plus(moms, "-300"),
                     "6300 Kreditorer " + kreditorer + " -500.00 " + plus(kreditorer, "-500")}));
    w->close();
}

TEST_F(KladdeBalanceTest, AnUnbalancedVoucherShowsTheEnginesMessageAndEditingGoesOn)
{
    open();
    TfrmPosteringsKladde w;
    w.show();
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    // Row 5 is the creditor's line. It has one side only, so changing it leaves the other line of
    // voucher 1003 at 500.
    ASSERT_TRUE(edit(w, 5, "BELOB", "400,00"));
    EXPECT_TRUE(w.PostingViewStale());
    EXPECT_TRUE(w.tmrPosteringer->isActive()) << "a posted line restarts the posting view";
    EXPECT_EQ(w.tmrPosteringer->interval(), 500);
    EXPECT_TRUE(w.tmrPosteringer->isSingleShot());
    // The rebuild comes from the timer while the event loop runs. Ten seconds is just the upper
    // limit; the interval is half a second.
    QTRY_VERIFY_WITH_TIMEOUT(!w.PostingViewStale(), 10000);
    EXPECT_EQ(w.lblFejl->text(),
              "Posteringerne med bilagsnr \"1003\" balancerer ikke!\nTjek beløb og/eller dato");
    EXPECT_EQ(postings(w).size(), 7) << "the rows built stay shown";
    // The purchase stays at 500 and the creditor falls to 400, so 100 is left over.
    EXPECT_EQ(w.cxgPosteringer->summaryValue("BELOB").value<db::Decimal>(), kr("100"));

    // Editing goes on, and the next rebuild clears the message.
    ASSERT_TRUE(edit(w, 5, "BELOB", "500,00"));
    QString ids;
    // Called directly, without waiting for the timer. True takes the whole journal and false the
    // selected rows; ids returns the lines used.
    w.BuildPostingLines(true, false, ids);
    EXPECT_TRUE(w.lblFejl->text().isEmpty());
    // Six lines give the seven postings, because the line with VAT makes two.
    EXPECT_EQ(ids, "87250,87251,87252,87253,87254,87255");

    // A partner side without its collective account: the engine's message.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET SAMLEKREDITOR_KONTO_ID = NULL WHERE ID = 87000");
    // The setting is cleared both in the table and in the configuration already loaded, so neither
    // of them still names an account.
    RequireOkonomiSystem().Config().SAMLEKREDITOR_KONTO_ID = 0;
    w.BuildPostingLines(true, true, ids);
    EXPECT_EQ(w.lblFejl->text(), "Kreditor samlekonto er ikke sat korrekt op under indstillinger");

    // Selected rows only, in the grid's order.
    w.cxgLinjer->selectIds({"87253", "87252"});
    w.BuildPostingLines(false, true, ids);
    EXPECT_EQ(ids, "87252,87253");
    EXPECT_EQ(postings(w).size(), 2);
}

TEST_F(KladdeBalanceTest, ClearingAktivStopsTheRefreshAndTickingItRebuilds)
{
    open();
    TfrmPosteringsKladde w;
    w.show();
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    ASSERT_TRUE(w.cbAktiv->isChecked());
    w.cbAktiv->setChecked(false);
    EXPECT_EQ(
        w.cxgPosteringer->gridModel()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
        w.palette().color(QPalette::Disabled, QPalette::Text))
        << "the inactive style";
    // The edit still marks the view as stale, but no timer starts, so the old amount stays on
    // screen until the box is ticked again.
    ASSERT_TRUE(edit(w, 0, "BELOB", "1600,00"));
    EXPECT_FALSE(w.tmrPosteringer->isActive());
    EXPECT_TRUE(w.PostingViewStale());
    w.cxgLinjer->setCurrentSourceRow(3);
    EXPECT_FALSE(w.tmrPosteringer->isActive()) << "no refresh while inactive";
    EXPECT_EQ(postings(w).first(), "6010 Bankkonto 1500,00");

    w.cbAktiv->setChecked(true);
    EXPECT_TRUE(w.tmrPosteringer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!w.PostingViewStale(), 10000);
    EXPECT_EQ(postings(w).first(), "6010 Bankkonto 1600,00");
    // The inactive colour is not replaced by another one; the role returns nothing, which leaves
    // the text in its normal colour.
    EXPECT_FALSE(w.cxgPosteringer->gridModel()->index(0, 0).data(Qt::ForegroundRole).isValid());

    // Moving in the grid starts the timer afresh, but an up-to-date view is not rebuilt.
    w.cxgLinjer->setCurrentSourceRow(1);
    // A running timer does not mean that a rebuild is due: the stale flag is separate, and here it
    // is still false.
    EXPECT_TRUE(w.tmrPosteringer->isActive());
    EXPECT_FALSE(w.PostingViewStale());
}

TEST_F(KladdeBalanceTest, TheReconciliationShowsTheBankAccountAndNotTheOperatingAccount)
{
    // The balance before the test's own postings, so that their effect can be told from the
    // demo's.
    const QString demo = saldo(Bank);
    posting(99001, Bank, "1000.00");
    posting(99002, Bank, "50.00", 1);
    open();
    TfrmPosteringsKladde w;
    w.show();
    ASSERT_TRUE(w.VaelgKladde(Diverse));
    EXPECT_TRUE(afstemning(w).isEmpty());
    w.actOpret->trigger();
    // Register type first, then key, for the bank side and then the operating side. The amount
    // comes last and completes the line.
    ASSERT_TRUE(edit(w, 0, "MOD_KONTOTYPE_TILHOER", "B"));
    ASSERT_TRUE(edit(w, 0, "MOD_KONTO_PARTNER_ID", "K91006"));
    ASSERT_TRUE(edit(w, 0, "KONTOTYPE_TILHOER", "F"));
    ASSERT_TRUE(edit(w, 0, "KONTO_PARTNER_ID", "K91003"));
    ASSERT_TRUE(edit(w, 0, "BELOB", "250,00"));
    EXPECT_TRUE(w.tmrAfstemning->isActive()) << "a posted line restarts the reconciliation";
    EXPECT_EQ(w.tmrAfstemning->interval(), 2000);
    // Waits for the timer to stop as well as for a row to appear, so that the table read is the
    // one built after the last edit.
    QTRY_VERIFY_WITH_TIMEOUT(!afstemning(w).isEmpty() && !w.tmrAfstemning->isActive(), 10000);
    const QString bank = saldo(Bank);
    EXPECT_EQ(bank, plus(demo, "1000")) << "the live posting counts, the deleted one not";
    // The bank moves by 250.00 and has the only row; the opposite side, 91003, is an operating
    // account and stays out.
    const QStringList shown = {"6010 Bankkonto " + bank + " 250.00 " + plus(bank, "250")};
    EXPECT_EQ(afstemning(w), shown);

    // Another journal empties it, choosing this one again reads it at once.
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    ASSERT_TRUE(w.VaelgKladde(Diverse));
    // Read without waiting, so choosing a journal must fill the reconciliation before
    // VaelgKladde() returns.
    EXPECT_EQ(afstemning(w), shown);
}

TEST_F(KladdeBalanceTest, TheReconciliationProcedureAgreesWithTheEngine)
{
    // The collective debtor account on a status account, so that debtor sides show.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET SAMLEDEBITOR_KONTO_ID = 90011 WHERE ID = 87000");
    // Bank to sales with VAT rounded to øre; a debtor to an operating account; a cash line and a
    // creditor known by its kind only; bank to cash negative; a deleted line.
    line(99101, 2001, "B", "91006", "", "F", "91002", "", "99.99", "91100");
    line(99102, 2002, "D", "", "88131", "F", "91003", "", "800.00");
    // Two one-sided lines share voucher 2003 and balance each other: cash 300.50 against a
    // creditor whose register type is NULL.
    line(99103, 2003, "P", "91005", "", "", "", "", "300.50");
    line(99104, 2003, "", "", "", "", "", "87321", "300.50");
    line(99105, 2004, "B", "91006", "", "P", "91005", "", "-125.25");
    line(99106, 2005, "B", "91006", "", "F", "91003", "", "5000.00", "0", 1);
    posting(99001, Bank, "1000.00");
    open();

    // The window is not shown and no timer is awaited; choosing the journal is enough to fill the
    // posting table.
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Diverse));
    ASSERT_TRUE(w.lblFejl->text().isEmpty()) << w.lblFejl->text().toStdString();
    QMap<int, db::Decimal> engine;
    QSet<int> status;
    {
        // KONTOTYPE_ID 1 marks the status accounts. The procedure reports only these, so the
        // engine's postings on other accounts are dropped before the comparison.
        db::Query q(RequireOkonomiSystem().Database(), w.Transaction(),
                    "SELECT ID FROM TUVOFI_KONTO WHERE KONTOTYPE_ID = 1 AND REGNSKABS_ID = 1");
        for (q.execQuery(); !q.eof(); q.next())
            status.insert(q.field(0).asInteger());
    }
    memtable::MemTable &p = w.PosteringsTabel();
    for (p.first(); !p.eof(); p.next()) {
        const int konto = p.fieldValue("KONTO_ID").toInt();
        if (!status.contains(konto))
            continue;
        const db::Decimal b = p.fieldValue("BELOB").value<db::Decimal>().rescaled(2);
        // Starts from kr("0"), so that the first posting on an account is added at the same two
        // decimals as the rest.
        engine[konto] = db::Decimal(engine.value(konto, kr("0")).units + b.units, 2);
    }
    QMap<int, db::Decimal> procedure;
    db::Query q(RequireOkonomiSystem().Database(), w.Transaction(),
                "SELECT KONTO_ID, BEVAEGELSE, NUV_SALDO, NY_SALDO FROM "
                "SP_UVOFI_KLADDEBEVAEG_STATIKONT(87201, 1)");
    for (q.execQuery(); !q.eof(); q.next()) {
        procedure[q.field(0).asInteger()] = q.field(1).asDecimal(2);
        if (q.field(0).asInteger() == Bank) {
            EXPECT_EQ(q.field(2).asDecimal(2).toString(), saldo(Bank));
            // The new balance is the current one, including the posting of 1000.00, plus the
            // journal's movement.
            EXPECT_EQ(q.field(3).asDecimal(2).toString(), plus(saldo(Bank), "-25.26"));
        }
    }
    // Bank: 99.99 - 125.25 = -25.26. VAT: 99.99 / 1.25 = 79.992, rounded to 79.99, leaves 20.00.
    // Cash: 300.50 + 125.25 = 425.75, as the negative amount turns that line around. The deleted
    // line of 5000.00 adds nothing.
    const QMap<int, db::Decimal> expected = {{Bank, kr("-25.26")},
                                             {Moms, kr("-20.00")},
                                             {Debitorer, kr("800.00")},
                                             {Kasse, kr("425.75")},
                                             {Kreditorer, kr("-300.50")}};
    // Whole maps are compared, so an extra account fails the test just as a wrong amount does.
    EXPECT_EQ(engine, expected);
    EXPECT_EQ(procedure, expected);
}

TEST(KladdeSum, BalancesOfNewAccountsAreReadOnceTogetherAndMovementsAddUp)
{
    QList<QList<int>> reads;
    QHash<int, db::Decimal> saldi = {{1, kr("100")}, {2, kr("-5.5")}, {3, kr("7")}};
    // Notes which accounts are asked for and leaves unknown ones out of the answer, so that both
    // the number of reads and the handling of a missing balance can be checked.
    TSumAfPosteringer sum([&](const QList<int> &ids) {
        reads << ids;
        QHash<int, db::Decimal> out;
        for (int id : ids)
            if (saldi.contains(id))
                out.insert(id, saldi.value(id));
        return out;
    });
    memtable::MemTable table;
    TSumAfPosteringer::AddReconciliationFields(table);
    const auto rows = [&] {
        QStringList out;
        for (table.first(); !table.eof(); table.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(table.fieldValue("KONTOID").toInt())
                       .arg(table.fieldValue("KONTONAVN").toString(),
                            table.fieldValue("NUVSALDO").value<db::Decimal>().toString(),
                            table.fieldValue("BEVAEGELSE").value<db::Decimal>().toString(),
                            table.fieldValue("NYSALDO").value<db::Decimal>().toString());
        return out;
    };

    sum.Add(2, "To", kr("10"), 20);
    // Account 0 stands for no account: it is neither read nor shown.
    sum.Add(0, "Ingen", kr("99"), 0);
    sum.Add(1, "En", kr("1.25"), 10);
    sum.Add(2, "To", kr("-0.5"), 20);
    sum.FillTable(table);
    EXPECT_EQ(reads, QList<QList<int>>({{2, 1}})) << "one read for the new accounts";
    // Rows keep the order in which accounts were first added, 2 before 1. For account 2 the
    // movement is 10 - 0.5 = 9.50 and the new balance -5.50 + 9.50 = 4.00.
    EXPECT_EQ(rows(), QStringList({"2 To -5.50 9.50 4.00", "1 En 100.00 1.25 101.25"}));

    // A refresh: the known balances stay, only the new account is read; an account the refresh
    // does not name is hidden.
    saldi[1] = kr("999");
    sum.ResetMovements();
    sum.Add(1, "En", kr("2"), 10);
    sum.Add(4, "Fire", kr("3"), 40);
    sum.FillTable(table);
    EXPECT_EQ(reads.size(), 2);
    EXPECT_EQ(reads.last(), QList<int>({4}));
    // The reader has no balance for account 4, which counts as 0.00. Account 2 is gone from the
    // view because nothing was added to it after the reset.
    EXPECT_EQ(rows(), QStringList({"1 En 100.00 2.00 102.00", "4 Fire 0.00 3.00 3.00"}));
    sum.FillTable(table);
    EXPECT_EQ(reads.size(), 2) << "nothing new, nothing read";

    // Cleared before a posting: every balance is read again.
    sum.Clear();
    sum.Add(1, "En", kr("2"), 10);
    sum.FillTable(table);
    EXPECT_EQ(reads.last(), QList<int>({1}));
    EXPECT_EQ(rows(), QStringList({"1 En 999.00 2.00 1001.00"}));

    TSumAfPosteringer failing([](const QList<int> &) -> QHash<int, db::Decimal> {
        throw std::runtime_error("lost connection");
    });
    // Add() reads nothing; the balance is fetched in FillTable(), which puts its own message in
    // place of the reader's.
    failing.Add(1, "En", kr("1"), 10);
    EXPECT_EQ(economytest::messageOf([&] { failing.FillTable(table); }),
              "Fejl ved hent af posteringssum");
}

TEST_F(KladdeBalanceTest, TheCustomerCardOpensForThePostingsPartnerAndFollowsTheFocus)
{
    open();
    QList<int> opened, followed;
    bool gone = false;
    // Stands in for the card. Opening it hands back a function through f, which the window calls
    // with the partner when the focus moves.
    RegisterShowAccountCard([&](QWidget *, int partner, const QString &, TKontokortFoelger &f) {
        opened << partner;
        f = [&](int p) {
            if (gone)
                throw std::runtime_error("closed");
            followed << p;
        };
    });
    TfrmPosteringsKladde w;
    w.show();
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    w.cxgPosteringer->setCurrentSourceRow(0);
    EXPECT_FALSE(w.actVisKundekontokort->isEnabled()) << "the bank posting has no partner";
    w.cxgPosteringer->setCurrentSourceRow(3);
    ASSERT_TRUE(w.actVisKundekontokort->isEnabled());
    w.actVisKundekontokort->trigger();
    EXPECT_EQ(opened, QList<int>({88131}));
    // The creditor's posting. The open card is told to follow, and no second card is opened.
    w.cxgPosteringer->setCurrentSourceRow(6);
    EXPECT_EQ(followed, QList<int>({87321}));
    gone = true;
    // The call throws here, yet the change of row goes through and the window drops the function
    // it held. With gone false again, the next move would be noted if it were still called.
    w.cxgPosteringer->setCurrentSourceRow(3);
    gone = false;
    w.cxgPosteringer->setCurrentSourceRow(6);
    EXPECT_EQ(followed, QList<int>({87321})) << "a failing call forgets the card";
}

} // namespace

} // namespace kladdebalancetest
