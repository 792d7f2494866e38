// The balances per partner on a collective account: the procedure over a table of postings on an
// account of the test's own, and the window over the demo books, through the client's login.

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/samlede_saldi.h"
#include "economy/customers/samlede_saldi_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {

using economytest::EconomyTest;

// The same id stands as a literal in the SQL that creates the account and in the later insert
// without a partner, so a change here has to be made in those two places as well.
constexpr int kKonto = 97500;

// Postings on the test account: Lene Kjær (86111, '86011', group 1 "Forældre"), the grocer
// (88131, '20011'), the sports club (88132, renumbered 'A-17') and the paper supplier (87320,
// '40001', a creditor), and a deleted one that counts nowhere.
const char *const kPostings[] = {
    // ID, partner, amount, date, due date
    "97501, 86111, 1000.00, '2026-01-10', '2026-01-31', 0",
    "97502, 86111, -400.00, '2026-02-15', NULL, 0",
    "97503, 86111, 250.00, '2026-03-20', '2026-04-30', 0",
    "97504, 86111, 10000.00, '2026-01-20', NULL, 1",
    "97511, 88131, 500.00, '2026-03-01', '2026-03-15', 0",
    "97512, 88131, 100.00, '2026-02-20', '2026-03-01', 0", // due exactly 30 days before
    "97513, 88131, 20.00, '2026-02-10', '2026-02-28', 0",
    "97514, 88131, 7.00, '2026-03-31', NULL, 0", // due on the day itself
    "97521, 88132, -75.25, '2026-02-01', NULL, 0",
    "97531, 87320, 999.00, '2026-05-01', '2026-05-31', 0",
};

// Gives each test an account that holds only the postings above, so every expected figure can be
// worked out from that table. The helpers read through one client transaction, which SetUp starts
// and TearDown ends.
class SamledeSaldiDbTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The account goes in first because the postings below refer to it by its id.
        school.exec("INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, "
                    "KONTOTYPE_ID, DELETED) VALUES (97500, 1, 9750, 'Test samlekonto', 1, 0)");
        // This gives the table one partner whose number is not a whole number. The procedure
        // returns NULL for it, which balances() shows as "-" and sorts last.
        school.exec("UPDATE TUVOPA_PARTNER SET PARTNERNR = 'A-17' WHERE ID = 88132");
        // Each string supplies the first six columns as one piece, the sixth being DELETED, and
        // the account id follows as the second argument. The strings must therefore keep the
        // column order of the insert.
        for (const char *p : kPostings)
            school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, PARTNER_ID, BELOB, DATO, "
                                       "FORFALDSDATO, DELETED, REGNSKABS_ID, KONTO_ID, BILAGSNR) "
                                       "VALUES (%1, 1, %2, 'T')")
                            .arg(QString::fromLatin1(p))
                            .arg(kKonto));
        // The client starts reading only after the test data is in place, so its transaction
        // begins with the postings already there.
        open();
        client.start();
    }
    void TearDown() override
    {
        // The transaction is ended before the base class takes its part down. The check covers a
        // test that leaves none running.
        if (client.active())
            client.rollback();
        EconomyTest::TearDown();
    }

    // Each row as "number|first|last|group|balance|period|older|last 30 days|not due".
    QStringList balances(const QDate &Til, const QDate &Fra = {})
    {
        db::Query q(dm.pFIBDatabase, client,
                    QStringLiteral("SELECT PARTNERNR, FORNAVN, EFTERNAVN, PARTNER_GRP_TEKST, "
                                   "BELOB, PERIODE_SUM, AELDRE, SIDSTE, INDEVAERENDE FROM "
                                   "UVO_POSTERING_SALDOER(1, :KONTO, :FRA, :TIL) "
                                   "ORDER BY PARTNERNR NULLS LAST"));
        q.setParam("KONTO", kKonto);
        // Without a from-date the parameter is NULL, which means no lower limit: the period sum
        // then equals the balance.
        q.setParam("FRA", Fra.isValid() ? QVariant(Fra) : QVariant());
        q.setParam("TIL", Til);
        q.execQuery();
        QStringList rows;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            // NULL becomes "-" so that a missing group or number can be told from an empty text in
            // the expected rows.
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString());
            rows << cells.join(u'|');
        }
        return rows;
    }

    // Adds up the balances inside the database, so the sum can be held against the account's total
    // without going through text. The aggregate gives one row in any case, so the end of the
    // result is not checked before the field is read.
    db::Decimal listedSum(const QDate &Til)
    {
        db::Query q(dm.pFIBDatabase, client,
                    QStringLiteral("SELECT SUM(BELOB) FROM UVO_POSTERING_SALDOER(1, :KONTO, NULL, "
                                   ":TIL)"));
        q.setParam("KONTO", kKonto);
        q.setParam("TIL", Til);
        q.execQuery();
        return q.field(0).asDecimal();
    }

    // An account with no posting up to the date gives no value, which is different from a total of
    // zero. It reads in the same transaction as the procedure, so the two figures can be compared.
    std::optional<db::Decimal> total(const QDate &Til)
    {
        return SamleKontoSum(dm.pFIBDatabase, client, 1, kKonto, Til);
    }

    // Built from the base class's data module, which exists before this member is made and
    // outlives it.
    db::Transaction client{&dm.pFIBDatabase};
};

} // namespace

// A posting is aged by its due date, or by its own date when it has none. On 31 March Lene has
// 1000.00 - 400.00 + 250.00 = 850.00. The 1000.00 due 31 January and the -400.00 of 15 February
// make 600.00 older, and the 250.00 due 30 April is not due. The deleted 10000.00 is in no figure.
TEST_F(SamledeSaldiDbTest, BalancesAtThreeDates)
{
    // Before the first posting nothing is listed and the total is empty.
    EXPECT_TRUE(balances(QDate(2025, 12, 31)).isEmpty());
    EXPECT_FALSE(total(QDate(2025, 12, 31)).has_value());

    const struct
    {
        QDate til;
        QStringList rows;
    } cases[] = {
        {QDate(2026, 1, 31),
         {QString::fromUtf8("86011|Lene|Kjær|Forældre|1000.00|1000.00|0.00|1000.00|0.00")}},
        // The supplier's only posting comes after the date: not listed. The grocer's postings
        // due exactly 30 days before and on the day itself fall within the last 30 days. A
        // number that is not a whole number is empty and sorts last.
        {QDate(2026, 3, 31),
         {QString::fromUtf8("20011|Havnens|Købmand|-|627.00|627.00|20.00|607.00|0.00"),
          QString::fromUtf8("86011|Lene|Kjær|Forældre|850.00|850.00|600.00|0.00|250.00"),
          QString::fromUtf8("-|Fyrby|Idrætsforening|-|-75.25|-75.25|-75.25|0.00|0.00")}},
        // A creditor's name is its first name.
        {QDate(2026, 5, 31),
         {QString::fromUtf8("20011|Havnens|Købmand|-|627.00|627.00|627.00|0.00|0.00"),
          QString::fromUtf8("40001|Fyrby Papirhandel|-|-|999.00|999.00|0.00|999.00|0.00"),
          QString::fromUtf8("86011|Lene|Kjær|Forældre|850.00|850.00|850.00|0.00|0.00"),
          QString::fromUtf8("-|Fyrby|Idrætsforening|-|-75.25|-75.25|-75.25|0.00|0.00")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(balances(c.til), c.rows) << c.til.toString(Qt::ISODate).toStdString();
}

// The from-date narrows only the period sum: Lene's becomes -400.00 + 250.00 = -150.00, while her
// balance and the three ageing figures stay as they were. The club's posting is dated 1 February,
// the from-date itself, and is still counted.
TEST_F(SamledeSaldiDbTest, ThePeriodSumStartsAtTheFromDateAndTheAgeingSumsToTheBalance)
{
    // From 1 February: Lene's January invoice and the grocer's nothing are left out.
    EXPECT_EQ(balances(QDate(2026, 3, 31), QDate(2026, 2, 1)),
              (QStringList{QString::fromUtf8("20011|Havnens|Købmand|-|627.00|627.00|20.00|"
                                             "607.00|0.00"),
                           QString::fromUtf8("86011|Lene|Kjær|Forældre|850.00|-150.00|600.00|"
                                             "0.00|250.00"),
                           QString::fromUtf8("-|Fyrby|Idrætsforening|-|-75.25|-75.25|-75.25|"
                                             "0.00|0.00")}));
    // Row 0 is the grocer, who has the lowest number, and section 5, counted from 0, is the period
    // sum. An empty list gives an empty text here and a failed comparison instead of a crash.
    EXPECT_EQ(balances(QDate(2026, 3, 31), QDate(2026, 3, 2)).value(0).section(u'|', 5, 5), "7.00")
        << "the from-date itself counts";

    // Counts the rows whose three ageing figures do not add up to the balance, so 0 is the right
    // answer at every date. On 31 March Lene's row gives 600.00 + 0.00 + 250.00 = 850.00.
    db::Query q(dm.pFIBDatabase, client,
                QStringLiteral("SELECT COUNT(*) FROM UVO_POSTERING_SALDOER(1, :KONTO, NULL, :TIL) "
                               "WHERE AELDRE + SIDSTE + INDEVAERENDE <> BELOB"));
    q.setParam("KONTO", kKonto);
    for (const QDate &til : {QDate(2026, 1, 31), QDate(2026, 3, 1), QDate(2026, 3, 31),
                             QDate(2026, 4, 30), QDate(2026, 5, 31)}) {
        q.setParam("TIL", til);
        q.execQuery();
        EXPECT_EQ(q.field(0).asInteger(), 0) << til.toString(Qt::ISODate).toStdString();
        // The query is closed so that it can run again with the next date; the account parameter
        // is set once and kept.
        q.close();
    }
}

TEST_F(SamledeSaldiDbTest, TheListedBalancesAddUpToTheTotalUnlessAPostingHasNoPartner)
{
    const QDate til(2026, 3, 31);
    // 627.00 + 850.00 - 75.25 = 1401.75, written as 140175 with two decimals. This is an ASSERT
    // because the next line dereferences the total, which must not be empty.
    ASSERT_EQ(total(til), db::Decimal(140175, 2));
    EXPECT_EQ(listedSum(til), *total(til));

    // A posting without a partner is in the total and in no row.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, PARTNER_ID, BELOB, DATO, DELETED, "
                "REGNSKABS_ID, KONTO_ID, BILAGSNR) VALUES (97540, NULL, -1000.00, '2026-03-05', "
                "0, 1, 97500, 'T')");
    // The reading transaction is renewed so that the posting just added is seen whatever the old
    // one had fixed as its view of the data. The total falls by 1000.00 to 401.75 and the listed
    // sum stays.
    client.commit();
    client.start();
    EXPECT_EQ(total(til), db::Decimal(40175, 2));
    EXPECT_EQ(listedSum(til), db::Decimal(140175, 2));
    EXPECT_EQ(balances(til).size(), 3);
}

// ---- the window

namespace {

// Opens the real windows over the demo books and reads them as the user sees them: captions,
// formatted cells and the total box.
class SamledeSaldiWindowTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        // The windows are collected first and deleted afterwards. A guarded pointer turns null if
        // deleting one window takes another with it, and deleting null does nothing. A window left
        // open would be handed to the next test, since opening the debtors again returns the one
        // already there.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSamledeSumPaaPartner *>(w))
                windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        EconomyTest::TearDown();
    }

    // Goes from each visible column to its field name and from there to the caption, so the result
    // follows the order on the screen and leaves hidden columns out.
    static QStringList captions(TfrmSamledeSumPaaPartner &w)
    {
        QStringList out;
        for (int c : w.cxgSaldi->visibleColumnsInOrder()) {
            const QString field = grid::fieldNameOf(w.cxgSaldi->sourceModel(), c);
            for (const grid::Column &column : w.cxgSaldi->columns())
                if (column.field == field)
                    out << column.caption;
        }
        return out;
    }
    // The rows shown, each as its visible cells joined by "|".
    static QStringList rows(TfrmSamledeSumPaaPartner &w)
    {
        QStringList out;
        const QList<int> columns = w.cxgSaldi->visibleColumnsInOrder();
        // The row numbers are those of the source model, taken in the order shown, so sorting in
        // the view is reflected in the result.
        for (int row : w.cxgSaldi->sourceRowsInViewOrder()) {
            QStringList cells;
            for (int c : columns)
                cells << w.cxgSaldi->displayText(row, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // Sets the date and then presses F5 on the window, so the reload takes the same path as the
    // user's key.
    static void reloadAt(TfrmSamledeSumPaaPartner &w, const QDate &Dato)
    {
        w.dedTilDato->setDate(Dato);
        QTest::keyClick(&w, Qt::Key_F5);
    }

    tests::ScriptedDialogs dialogs;
};

// A fixed day keeps the expected figures independent of when the tests run, as the window itself
// opens on the current date.
const QDate kDemoDag(2026, 12, 18);

} // namespace

TEST_F(SamledeSaldiWindowTest, TheDebtorsWithTheirCaptionsAndTheAccountsTotal)
{
    TfrmSamledeSumPaaPartner *w = TfrmSamledeSumPaaPartner::ShowDebtors(nullptr);
    ASSERT_NE(w, nullptr);
    // Attached before the first reload, so it follows the grid's model through all the changes of
    // date below.
    QAbstractItemModelTester tester(w->cxgSaldi->model());
    EXPECT_EQ(w->windowTitle(), "Samlede debitorer");
    EXPECT_EQ(w->lblDato->text(), "Pr. Dato:");
    EXPECT_FALSE(w->dedFraDato->isVisible());
    EXPECT_TRUE(w->dedTilDato->isVisible());
    EXPECT_EQ(w->dedTilDato->date(), QDate::currentDate());
    EXPECT_TRUE(w->actVisElevOgHold->isVisible());
    EXPECT_FALSE(w->actVisElevOgHold->isChecked());
    EXPECT_FALSE(w->btnUdskriv->isEnabled()) << "the printout is not there yet";
    EXPECT_EQ(w->lblSum->text(), "Sum af samledebitorkonto");

    reloadAt(*w, kDemoDag);
    EXPECT_EQ(captions(*w), (QStringList{"Debitornr.", "Fornavn", "Efternavn", "Sum"}));
    // A debtor whose balance is zero is still listed, as Bo shows. The rows add up to 9.524,50 and
    // the total is 7.124,50; the difference of -2.400,00 is what is posted without a partner.
    EXPECT_EQ(rows(*w),
              (QStringList{QString::fromUtf8("86011|Lene|Kjær|1.600,00"),
                           QString::fromUtf8("86012|Jens|Kjær|800,00"), "86161|Karen|Kost|8.600,00",
                           "86162|Bo|Kost|0,00", "86163|Tove|Tidligere|-1.475,50"}));
    // The demo invoices' income side on the account carries no partner: in the total only.
    EXPECT_EQ(w->edSum->text(), "7.124,50");

    // F5 after the date changed: before the first posting nothing, and the total box is empty.
    reloadAt(*w, QDate(2026, 4, 30));
    EXPECT_TRUE(rows(*w).isEmpty());
    // With nothing posted yet the box is empty, not 0,00.
    EXPECT_EQ(w->edSum->text(), "");
    reloadAt(*w, QDate(2026, 9, 1));
    // At this date the rows add up to the total: 1.600,00 + 800,00 + 4.300,00 = 6.700,00.
    EXPECT_EQ(rows(*w), (QStringList{QString::fromUtf8("86011|Lene|Kjær|1.600,00"),
                                     QString::fromUtf8("86012|Jens|Kjær|800,00"),
                                     "86161|Karen|Kost|4.300,00"}));
    EXPECT_EQ(w->edSum->text(), "6.700,00");

    // A second opening brings the open one forward; the creditors open beside it.
    EXPECT_EQ(TfrmSamledeSumPaaPartner::ShowDebtors(nullptr), w);
    TfrmSamledeSumPaaPartner *k = TfrmSamledeSumPaaPartner::ShowCreditors(nullptr);
    EXPECT_NE(k, w);
    EXPECT_FALSE(k->Debitorer());
}

TEST_F(SamledeSaldiWindowTest, TheCreditorsHaveTheirOwnCaptionsAndNoPupilView)
{
    TfrmSamledeSumPaaPartner *w = TfrmSamledeSumPaaPartner::ShowCreditors(nullptr);
    EXPECT_EQ(w->windowTitle(), "Samlede kreditorer");
    EXPECT_FALSE(w->actVisElevOgHold->isVisible());
    EXPECT_EQ(w->lblSum->text(), "Sum af samlekreditorkonto");
    reloadAt(*w, kDemoDag);
    EXPECT_EQ(captions(*w), (QStringList{"Kreditornr.", "Kreditornavn", "Sum"}));
    // The creditor's name fills a single column, and here the rows do add up to the total: -950,00
    // - 1.875,50 = -2.825,50.
    EXPECT_EQ(rows(*w), (QStringList{"40001|Fyrby Papirhandel|-950,00",
                                     "40002|Skoleforsyningen A/S|-1.875,50"}));
    EXPECT_EQ(w->edSum->text(), "-2.825,50");
}

TEST_F(SamledeSaldiWindowTest, ThePupilViewListsAPayerOncePerRelatedPupil)
{
    // The own debtor whose row id equals Hanne Bach's person id is no parent of Sofie; a
    // relation to a pupil who has left (status 90) gives no row.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, PARTNER_ID, BELOB, DATO, DELETED, "
                "REGNSKABS_ID, KONTO_ID, BILAGSNR) VALUES (97550, 86113, 375.00, '2026-12-01', 0, "
                "1, 87101, 'T')");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, RELATIONSTYPE) "
                "VALUES (295, 2007, 3161, 'Mor')");
    // The window is opened after the inserts, so that its reading includes them.
    TfrmSamledeSumPaaPartner *w = TfrmSamledeSumPaaPartner::ShowDebtors(nullptr);
    w->dedTilDato->setDate(kDemoDag);
    w->actVisElevOgHold->trigger();
    EXPECT_TRUE(w->actVisElevOgHold->isChecked());
    EXPECT_EQ(captions(*w),
              (QStringList{"Hold", "Elev navn", "Debitornr.", "Fornavn", "Efternavn", "Sum"}));
    // Karen's whole balance is repeated for each of her two pupils, so these rows must not be
    // added up. Debtors without a related pupil, such as Bo and Tove, drop out. The classes are in
    // text order: empty first, and "10.E" before "9.P".
    EXPECT_EQ(rows(*w), (QStringList{QString::fromUtf8("|Otto Kjær|86011|Lene|Kjær|1.600,00"),
                                     QString::fromUtf8("|Otto Kjær|86012|Jens|Kjær|800,00"),
                                     "10.E|Carl Kost|86161|Karen|Kost|8.600,00",
                                     "9.P|Ebbe Senere|86161|Karen|Kost|8.600,00"}));
    // The earlier 7.124,50 plus the 375,00 inserted above.
    EXPECT_EQ(w->edSum->text(), "7.499,50") << "the total does not follow the view";

    w->actVisElevOgHold->trigger();
    EXPECT_EQ(captions(*w), (QStringList{"Debitornr.", "Fornavn", "Efternavn", "Sum"}));
    // The five demo debtors and the one who got a posting above.
    EXPECT_EQ(rows(*w).size(), 6);
    EXPECT_EQ(rows(*w).last(), "86900|||375,00") << "the own debtor without a row of its own";
}

TEST_F(SamledeSaldiWindowTest, TheDateEditKeepsADateAndEscapeCloses)
{
    // A guarded pointer, because the last check asks whether the window has been destroyed.
    QPointer<TfrmSamledeSumPaaPartner> w = TfrmSamledeSumPaaPartner::ShowDebtors(nullptr);
    w->dedTilDato->setDate(kDemoDag);
    // An empty or impossible text gives the date back; a whole date is taken.
    const struct
    {
        const char *typed;
        QDate shown;
    } cases[] = {{"", kDemoDag},
                 {"31-02-2026", kDemoDag},
                 {"xx-12-2026", kDemoDag},
                 {"28-02-2026", QDate(2026, 2, 28)}};
    for (const auto &c : cases) {
        // The text is put straight into the edit's inner line, since typed keys would be handled
        // section by section and could not leave such a text behind.
        QLineEdit *text = w->dedTilDato->findChild<QLineEdit *>();
        ASSERT_NE(text, nullptr);
        text->setText(QString::fromLatin1(c.typed));
        // Makes the edit parse its text at once; the Tab then leaves the field as a user would.
        w->dedTilDato->interpretText();
        QTest::keyClick(w->dedTilDato, Qt::Key_Tab);
        EXPECT_EQ(w->dedTilDato->date(), c.shown) << c.typed;
    }
    QTest::keyClick(w.data(), Qt::Key_Escape);
    // A deferred delete waits for an event loop, and none is running here, so the pending
    // deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "closed and freed";
}
