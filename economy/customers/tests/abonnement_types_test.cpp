/*
 * Tests subscription types, their payment terms and the product catalogue, from the plain price
 * and date rules through the stored procedures up to the windows. The first two tests need no
 * database; the others run on the demo data that the fixture AbonnementTypesTest opens. A window
 * test queues its answers to the coming dialogs, then acts on the window as a user would, and then
 * reads the tables. The reading helpers use a transaction of their own, so they see committed data
 * and can prove that an edit still waits for its save. Prices recur as quantity times price
 * divided by the number of live term links.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/data_definition.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_dialog_rules.h"
#include "economy/customers/abonnement_type_rules.h"
#include "economy/customers/abonnements_modul.h"
#include "economy/customers/abonnementstyper_window.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/terminer_frame.h"
#include "economy/customers/varekatalog_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>

using economytest::EconomyTest;
using economytest::messageOf;

TEST(AbonnementTypeRules, RatePriceSpreadsTheYearOverTheLinkedTerms)
{
    // The yearly amount is multiplied out before it is divided and rounded to whole øre: 2 x
    // 1200.00 over 4 terms is 600.00. The case 3 x 0.01 over 2 terms fixes that order, since 1.5
    // øre gives 0.02, while rounding 0.005 up first would give 0.03. Zero or negative term counts
    // give 0.00 instead of a division.
    const struct
    {
        int antal;
        qint64 pris; // øre
        int terminer;
        QString rate;
    } cases[] = {
        {2, 120000, 4, "600.00"}, {2, 120000, 0, "0.00"}, {1, 120000, 2, "600.00"},
        {1, 10000, 3, "33.33"},   {1, 20000, 3, "66.67"}, {1, -20000, 3, "-66.67"},
        {3, 1, 2, "0.02"},        {0, 120000, 4, "0.00"}, {1, 120000, -1, "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BeregnRatepris(c.antal, db::Decimal(c.pris, 2), c.terminer).toString(), c.rate)
            << c.antal << " x " << c.pris << " / " << c.terminer;
    // The total takes no terms into account: 3 x 120.50 is 361.50.
    EXPECT_EQ(BeregnIalt(3, db::Decimal(12050, 2)).toString(), "361.50");
}

TEST(AbonnementTypeRules, TermLimitDueDatesAndNames)
{
    // The argument is the number of terms already there, so the twelfth may still be added and a
    // thirteenth may not.
    EXPECT_TRUE(KanTilfoejeTermin(11));
    EXPECT_FALSE(KanTilfoejeTermin(12));
    const QDate d(2026, 8, 1);
    // An empty text means accepted; anything else is the message for the user. A missing term date
    // passes, as there is nothing to compare with, but a missing due date is refused.
    EXPECT_EQ(TjekForfald(d, d), "") << "a due date equal to the term date is fine";
    EXPECT_EQ(TjekForfald(d, d.addDays(-1)),
              QString::fromUtf8("Forfaldsdato må ikke være mindre end terminsdatoen"));
    EXPECT_EQ(TjekForfald(QDate(), d), "");
    EXPECT_FALSE(TjekForfald(d, QDate()).isEmpty()) << "the due date is required";
    EXPECT_EQ(TjekSletTermin(true), "Terminen kan ikke slettes da den er i brug.");

    // A token is replaced once, so the second %N of "%N %N" stays as it is. The last case has a
    // product number that itself looks like a token: filling in %N first and then searching the
    // result for %T would give "Bus9 - %T", so inserted text must not be taken for a part of the
    // template.
    const struct
    {
        QString skabelon, nr, tekst, navn;
    } navne[] = {
        {"%T (fra varenr %N)", "1002", "Frokost", "Frokost (fra varenr 1002)"},
        {"%N %N", "7", "x", "7 %N"},
        {"Fast navn", "7", "x", "Fast navn"},
        {"%N - %T", "%T9", "Bus", "%T9 - Bus"},
    };
    for (const auto &n : navne)
        EXPECT_EQ(AbonnementstypeNavnFraVare(n.skabelon, n.nr, n.tekst), n.navn)
            << n.skabelon.toStdString();
}

namespace {

// The demo's terms 89001..89004 (four quarters of 2026/27), type 86201 with line 89101 (1 x
// 12000 on four terms), type 86202 with lines 89102 (lunch, 2400 on two terms, once on a third)
// and 89103 (2 x 600 fruit on four terms); products 89401..89404 of catalogue rows 89301..89304.
class AbonnementTypesTest : public EconomyTest
{
protected:
    // The base fixture is set up before open() is called, and the tests rely on both when they use
    // dm.
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }

    // Returns the first field of the first row as text, or "(none)" when the query has no row,
    // which is not the same as a row with an empty value. The transaction is new for each call and
    // is not committed here, so use it for reading.
    QString scalar(const QString &sql)
    {
        db::Transaction tr(&dm.pFIBDatabase);
        tr.start();
        db::Query q(dm.pFIBDatabase, tr, sql);
        q.execQuery();
        return q.eof() ? QStringLiteral("(none)") : q.field(0).asString();
    }
    // Commits, so that the change is visible to later calls of scalar() and to windows that open
    // their own data.
    void exec(const QString &sql)
    {
        db::Transaction tr(&dm.pFIBDatabase);
        tr.start();
        db::Query q(dm.pFIBDatabase, tr, sql);
        q.execQuery();
        tr.commit();
    }
    // The rate as stored in the database, not as a window shows it; the tests compare the two to
    // tell a pending edit from a saved one.
    QString rate(int linje)
    {
        return scalar(
            QStringLiteral("SELECT RATEPRIS FROM TUVOAB_ABTYPE_LINJE WHERE ID = %1").arg(linje));
    }

    // Finds an open window by its type, for windows that a Show function makes without handing
    // back a pointer. Hidden ones are skipped, because a closed window can remain among the
    // top-level widgets until its deletion has run.
    template <class W> W *topLevel()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<W *>(w); found && w->isVisible())
                return found;
        return nullptr;
    }

    // Expectations are queued before the call that brings up the dialog, since that call does not
    // return until the dialog has been answered.
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// Queues the choice of a product for the next product dialog and returns at once. The handler runs
// later, inside the call that opens the dialog, so the number is captured by value; a reference
// could outlive the caller's temporary string.
void pickProduct(tests::ScriptedModals &modals, const QString &VareNr)
{
    modals.expect("frmVaelgVareDlg", [VareNr](QDialog &d) {
        auto &dlg = static_cast<TfrmVaelgVareDlg &>(d);
        // A failing ASSERT leaves just this handler, and the OK button is then not clicked.
        ASSERT_TRUE(dlg.Varer().locate("VARENR", VareNr));
        // Locating moves the data set; the grid's current row is set to the same record so that OK
        // takes the product that was found.
        dlg.cxgVarer->setCurrentSourceRow(dlg.Varer().recNo());
        tests::clickButton(d, "btnOk");
    });
}

} // namespace

// Shows that the procedure for term links recalculates the line's rate whenever a link is removed
// or made live again. The third argument is the deleted flag: 1 removes the link, 0 restores it.
TEST_F(AbonnementTypesTest, TermLinksKeepTheRatePriceOfTheLine)
{
    EXPECT_EQ(rate(89103), "300.00");
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89103, 89003, 1, 1)");
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89103, 89004, 1, 1)");
    EXPECT_EQ(rate(89103), "600.00") << "4 terms to 2 doubles the rate";
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89103, 89004, 0, 1)");
    EXPECT_EQ(rate(89103), "400.00") << "a removed link made live again";
    // Removing the links one by one takes the line through to zero terms, where the rate must
    // become 0.00 and not fail on a division.
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89101, 89001, 1, 1)");
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89101, 89002, 1, 1)");
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89101, 89003, 1, 1)");
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89101, 89004, 1, 1)");
    EXPECT_EQ(rate(89101), "0.00") << "no term link, no rate";
    // A removal of a link that was never made writes nothing.
    exec("EXECUTE PROCEDURE SP_UVOAB_ABLINJE_TERMIN_IUD(89102, 89004, 1, 1)");
    // The count does not filter on DELETED, so even a row that was inserted and marked as deleted
    // would be found.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TUVOAB_ABTYPELINJE_TERM WHERE ABTYPE_LINJE_ID = 89102 "
                     "AND TERMIN_ID = 89004"),
              "0");
}

TEST_F(AbonnementTypesTest, ListingASubscriptionMakesItsEconomyRowOnce)
{
    // The select is not a plain read: the procedure makes the missing economy row while it lists.
    // The commit keeps that row, so the second call, in a new transaction, has something to find
    // again.
    auto list = [&] {
        db::Transaction tr(&dm.pFIBDatabase);
        tr.start();
        db::Query q(dm.pFIBDatabase, tr,
                    "SELECT ID, EKSTERNT_ID, SYSTEM_ID, FOLGETEKST FROM SP_UVO_ABONNEMENT(NULL, "
                    "86111, 1) ORDER BY EKSTERNT_ID");
        q.execQuery();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString() + ":" + q.field(1).asString() + ":" +
                       q.field(2).asString() + ":" + q.field(3).asString();
        tr.commit();
        return out;
    };
    const QStringList first = list();
    ASSERT_EQ(first.size(), 1) << "Otto's school fees paid by Lene";
    EXPECT_TRUE(first[0].endsWith(":AB_ZOP:Otto Kjær")) << first[0].toStdString();
    // The text includes the economy ID, so a second row with a new ID would make the lists differ
    // even if the rest were equal.
    EXPECT_EQ(list(), first) << "the second listing returns the same economy row";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TUVOAB_ABONNEMENT"), "1");
}

TEST_F(AbonnementTypesTest, UsedProductsAndRecalculation)
{
    EXPECT_EQ(scalar("SELECT BLIVER_BRUGT FROM SP_UVO_BLIVER_VARE_BRUGT(89402)"), "1");
    EXPECT_EQ(scalar("SELECT BLIVER_BRUGT FROM SP_UVO_BLIVER_VARE_BRUGT(89404)"), "0");
    // A product on a live voucher line only; a deleted line or voucher does not count.
    exec("INSERT INTO TUVOPA_BILAGSLINJE (ID, BILAGS_ID, VARE_ID, DELETED, REGNSKABS_ID) VALUES "
         "(97020, 94201, 89404, 0, 1)");
    EXPECT_EQ(scalar("SELECT BLIVER_BRUGT FROM SP_UVO_BLIVER_VARE_BRUGT(89404)"), "1");
    // The two deleted flags are tried one at a time: first the voucher with its line live, then,
    // with the voucher restored, the line alone. Either is enough to make the product unused.
    exec("UPDATE TUVOPA_BILAG SET DELETED = 1 WHERE ID = 94201");
    EXPECT_EQ(scalar("SELECT BLIVER_BRUGT FROM SP_UVO_BLIVER_VARE_BRUGT(89404)"), "0");
    exec("UPDATE TUVOPA_BILAG SET DELETED = 0 WHERE ID = 94201");
    exec("UPDATE TUVOPA_BILAGSLINJE SET DELETED = 1 WHERE ID = 97020");
    EXPECT_EQ(scalar("SELECT BLIVER_BRUGT FROM SP_UVO_BLIVER_VARE_BRUGT(89404)"), "0");
    // The type line holds its own copy of name and price, so changing the catalogue row leaves it
    // as it was until the recalculation. The update goes to catalogue row 89303, but the procedure
    // takes the product ID 89403.
    exec("UPDATE TUVOPA_VARE_INT SET STKPRIS = 900, BETEGNELSE = 'Frugt' WHERE ID = 89303");
    exec("EXECUTE PROCEDURE SP_UVO_GENBEREGN_RATER(89403, 1)");
    EXPECT_EQ(scalar("SELECT VAREBETEGNELSE || ':' || SALGSPRIS || ':' || RATEPRIS FROM "
                     "TUVOAB_ABTYPE_LINJE WHERE ID = 89103"),
              "Frugt:900.00:450.00")
        << "2 x 900 over four terms";
}

TEST_F(AbonnementTypesTest, TermsFrameLimitDatesAndUse)
{
    // A term used once, the link since removed.
    exec("INSERT INTO TUVOAB_TERMIN (ID, REGNSKABS_ID, NAVN, DATO, FORFALD) VALUES (89010, 1, "
         "'Ekstra', '2027-06-01', '2027-06-10')");
    // The link is inserted as deleted, yet the term below counts as used: a term that has ever
    // been linked cannot be deleted.
    exec("INSERT INTO TUVOAB_ABTYPELINJE_TERM (ABTYPE_LINJE_ID, TERMIN_ID, REGNSKABS_ID, DELETED) "
         "VALUES (89103, 89010, 1, 1)");
    db::Transaction tr(&dm.pFIBDatabase);
    TfrTerminIndstillinger frame;
    frame.Open(tr);
    db::DataSet &t = frame.Terminer();
    ASSERT_EQ(t.recordCount(), 5);
    ASSERT_TRUE(t.locate("ID", 89010));
    EXPECT_EQ(t.fieldByName("BRUGES").asString(), "Ja");
    EXPECT_EQ(frame.cxgTerminer->displayText(t.recNo(), 2), "01-06-2027") << "Dato";
    EXPECT_EQ(frame.cxgTerminer->displayText(t.recNo(), 3), "10-06-2027") << "Forfald";
    // SletTermin works on the grid's current row, so locating the record in the data set is not
    // enough.
    frame.cxgTerminer->setCurrentSourceRow(t.recNo());
    EXPECT_EQ(messageOf([&] { frame.SletTermin(); }),
              "Terminen kan ikke slettes da den er i brug.");

    // Five terms and seven new ones reach the limit of twelve. The dates differ from row to row
    // because a term date may occur just once, and a due date on the same day is accepted.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(frame.KanTilfoeje()) << i;
        frame.NyTermin();
        const int row = t.recNo();
        frame.SetValue(row, "DATO", QDate(2028, 1, 1 + i));
        frame.SetValue(row, "FORFALD", QDate(2028, 1, 1 + i)); // equal dates are fine
        frame.SetValue(row, "NAVN", QString("Ny %1").arg(i));
    }
    EXPECT_EQ(t.recordCount(), 12);
    EXPECT_FALSE(frame.KanTilfoeje());
    EXPECT_FALSE(frame.btnNyTermin->isEnabled());
    // A term that has not been saved yet is in use nowhere, so it can be deleted again without a
    // message.
    const int ny = t.recNo();
    frame.cxgTerminer->setCurrentSourceRow(ny);
    frame.SletTermin();
    EXPECT_EQ(t.recordCount(), 11);
    EXPECT_FALSE(frame.KanTilfoeje()) << "the limit waits for the frame to open again";

    ASSERT_TRUE(t.locate("ID", 89002));
    const int row = t.recNo();
    // The date is already that of another stored term, so the check must look beyond the row being
    // edited.
    EXPECT_EQ(messageOf([&] { frame.SetValue(row, "DATO", QDate(2026, 8, 1)); }),
              "Terminsdatoen er allerede i brug");
    // 2 January 2028 was given to "Ny 1" in the loop above, which has not reached the database;
    // the check therefore has to cover the rows in memory.
    EXPECT_EQ(messageOf([&] { frame.SetValue(row, "DATO", QDate(2028, 1, 2)); }),
              "Terminsdatoen er allerede i brug")
        << "a date of a row that waits for the save";
    // One day before the row's term date of 1 November 2026. The refusal comes as an exception
    // before the value is kept, as the reads below confirm.
    EXPECT_EQ(messageOf([&] { frame.SetValue(row, "FORFALD", QDate(2026, 10, 31)); }),
              QString::fromUtf8("Forfaldsdato må ikke være mindre end terminsdatoen"));
    t.locate("ID", 89002);
    EXPECT_EQ(t.fieldByName("DATO").asDate(), QDate(2026, 11, 1)) << "the row keeps its value";
    EXPECT_EQ(t.fieldByName("FORFALD").asDate(), QDate(2026, 11, 15));
    EXPECT_TRUE(frame.Modified());

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE DELETED = 0"), "5")
        << "nothing written before the save";
    // Saving takes three steps in this order: PostEdits writes the rows through the caller's
    // transaction, the caller commits, and Committed tells the frame about it. The count is then 5
    // + 7 - 1 = 11.
    frame.PostEdits();
    tr.commit();
    frame.Committed();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE DELETED = 0"), "11");

    // The commit ended the transaction, so it is started anew before the frame reads its rows
    // again. With eleven rows read, there is room for one more.
    tr.start();
    frame.Open(tr);
    EXPECT_TRUE(frame.KanTilfoeje());
}

TEST_F(AbonnementTypesTest, TermsFrameRefusesToSaveATermWithoutDueDate)
{
    db::Transaction tr(&dm.pFIBDatabase);
    TfrTerminIndstillinger frame;
    frame.Open(tr);
    frame.NyTermin();
    // Setting the term date alone is accepted, so a half-filled row can exist while the user is
    // typing; the missing due date is first refused in PostEdits.
    frame.SetValue(frame.Terminer().recNo(), "DATO", QDate(2028, 3, 1));
    EXPECT_EQ(messageOf([&] { frame.PostEdits(); }), "Forfaldsdato skal udfyldes.");
    // The four demo terms and the new row, which the refused save must not throw away.
    EXPECT_EQ(frame.Terminer().recordCount(), 5) << "the row stays for the user to mend";
}

TEST_F(AbonnementTypesTest, TypeListNeedsTermsAndShowsTypesWithLines)
{
    // Marking the terms as deleted is enough to block the window: terms that are merely still in
    // the table do not count.
    exec("UPDATE TUVOAB_TERMIN SET DELETED = 1");
    EXPECT_EQ(
        messageOf([&] { ShowSubscriptionTypes(nullptr); }),
        QString::fromUtf8("Du kan ikke oprette abonnementstype før der er oprettet terminer."));
    EXPECT_EQ(topLevel<TfrmAbonnementstyper>(), nullptr);
    exec("UPDATE TUVOAB_TERMIN SET DELETED = 0");

    ShowSubscriptionTypes(nullptr);
    TfrmAbonnementstyper *w = topLevel<TfrmAbonnementstyper>();
    ASSERT_NE(w, nullptr);
    ShowSubscriptionTypes(nullptr);
    // Counts the visible windows of this type. Finding one with topLevel() would not reveal a
    // second, since it stops at the first match.
    int shown = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        shown += qobject_cast<TfrmAbonnementstyper *>(t) && t->isVisible();
    EXPECT_EQ(shown, 1) << "opened once";

    db::DataSet &l = w->Liste();
    QStringList navne;
    for (int r = 0; r < l.recordCount(); ++r)
        navne << l.value(r, l.fieldIndex("NAVN")).toString() + "=" +
                     l.value(r, l.fieldIndex("VARENUMRE")).toString();
    // Sorted so that the comparison does not depend on the order in which the list shows the
    // types.
    navne.sort();
    EXPECT_EQ(navne, QStringList({"Kantine=1002,1003", "Skolepenge=1001"}));

    ASSERT_TRUE(w->cxgAbonnementstyper->locateId(86202));
    dialogs.expectQuestion("Vil du slette abonnementstypen \"Kantine\"", shell::Answer::Yes);
    // The deletion is stored at once, with no separate save, and it marks the type instead of
    // removing the row.
    w->Slet();
    EXPECT_EQ(scalar("SELECT DELETED FROM TUVOAB_ABTYPE WHERE ID = 86202"), "1");
    EXPECT_EQ(w->Liste().recordCount(), 1);

    // A type whose lines are all deleted leaves the list but stays in the database.
    exec("UPDATE TUVOAB_ABTYPE_LINJE SET DELETED = 1 WHERE ABTYPE_ID = 86201");
    // The lines were changed behind the window's back, so the list has to be read again before it
    // can show the result.
    w->OpenList();
    EXPECT_EQ(w->Liste().recordCount(), 0);
    EXPECT_FALSE(w->btnRediger->isEnabled());
    EXPECT_EQ(scalar("SELECT DELETED FROM TUVOAB_ABTYPE WHERE ID = 86201"), "0");
    w->close();
    // No event loop runs between tests, so a deletion put off by close() is carried out here;
    // otherwise the window could live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AbonnementTypesTest, SetupChangesTermsOfALineAndSaves)
{
    TfrmOpsaetningAfAbonnementstype w(nullptr, 86202);
    w.Open();
    EXPECT_FALSE(w.btnGem->isEnabled());
    EXPECT_EQ(w.edNavn->text(), "Kantine");
    ASSERT_TRUE(w.cxgLinjer->locateId(89102));

    // Ticking every term and then cancelling leaves the links as they were.
    modals.expect("frmTerminsDlg", [](QDialog &d) {
        static_cast<TfrmTerminsDlg &>(d).VaelgAlle();
        tests::clickButton(d, "btnAnnuller");
    });
    w.VaelgTerminer();
    // The dialog's ticks must not reach the line before OK, or a cancelled dialog would leave the
    // window with something to save.
    EXPECT_FALSE(w.Modified());

    // Lunch from two terms to all four: the rate is halved.
    modals.expect("frmTerminsDlg", [](QDialog &d) {
        auto &dlg = static_cast<TfrmTerminsDlg &>(d);
        EXPECT_EQ(dlg.Terminer().recordCount(), 4);
        dlg.VaelgAlle();
        tests::clickButton(d, "btnOk");
    });
    w.VaelgTerminer();
    EXPECT_TRUE(w.Modified());
    // The line in the window is recalculated straight away, 2400 / 4 = 600, while the stored rate
    // remains at 1200 until Gem.
    ASSERT_TRUE(w.Linjer().locate("ID", 89102));
    EXPECT_EQ(w.Linjer().fieldByName("ANTAL_TERMINER").asInteger(), 4);
    EXPECT_EQ(w.Linjer().fieldByName("RATEPRIS").asDecimal(2).toString(), "600.00");
    EXPECT_EQ(rate(89102), "1200.00") << "not saved yet";
    w.Gem();
    EXPECT_FALSE(w.btnGem->isEnabled());
    EXPECT_EQ(rate(89102), "600.00");
    // One of the terms had a link that was removed earlier, so ticking all four must end with four
    // live links, whether a link is restored or made new.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TUVOAB_ABTYPELINJE_TERM WHERE ABTYPE_LINJE_ID = 89102 "
                     "AND DELETED = 0"),
              "4");
}

TEST_F(AbonnementTypesTest, NewTypeNeedsTermsOnEveryLine)
{
    {
        // The ID -1 asks for a new type. Open gives it a real ID before anything is stored, which
        // lets the test look for the row both before and after the save.
        TfrmOpsaetningAfAbonnementstype w(nullptr, -1);
        w.Open();
        const int typeId = w.TypeId();
        EXPECT_GT(typeId, 0);
        // Typed key by key as a user would; QLineEdit sends textEdited for typing but not for
        // setText.
        QTest::keyClicks(w.edNavn, "Frokost alene");
        EXPECT_TRUE(w.Modified());
        // Must be queued before OpretLinje, which opens the product dialog and waits for it.
        pickProduct(modals, "1002");
        w.OpretLinje();
        ASSERT_EQ(w.Linjer().recordCount(), 1);
        EXPECT_EQ(w.Linjer().fieldByName("SALGSPRIS").asDecimal(2).toString(), "2400.00");
        EXPECT_EQ(w.Linjer().fieldByName("ANTAL").asInteger(), 1);
        // A new line has no terms yet, so its rate is zero and the save below is refused for the
        // whole type, not just for the line.
        EXPECT_EQ(w.Linjer().fieldByName("RATEPRIS").asDecimal(2).toString(), "0.00");

        EXPECT_EQ(messageOf([&] { w.Gem(); }), "Der er ikke valgt terminer.");
        EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM TUVOAB_ABTYPE WHERE ID = %1").arg(typeId)),
                  "0")
            << "nothing committed";

        // Rows 0 and 2 are ticked, so the line gets two terms and the saved rate becomes 2400 / 2
        // = 1200.
        modals.expect("frmTerminsDlg", [](QDialog &d) {
            auto &dlg = static_cast<TfrmTerminsDlg &>(d);
            dlg.SetChecked(0, true);
            dlg.SetChecked(2, true);
            tests::clickButton(d, "btnOk");
        });
        // The terms are chosen for the focused line, so the new line is made the current one
        // first.
        w.cxgLinjer->setCurrentSourceRow(0);
        w.VaelgTerminer();
        w.Gem();
        EXPECT_EQ(scalar(QString("SELECT NAVN || ':' || SAMLEFAKTURERING FROM TUVOAB_ABTYPE WHERE "
                                 "ID = %1")
                             .arg(typeId)),
                  "Frokost alene:0");
        EXPECT_EQ(scalar(QString("SELECT RATEPRIS FROM TUVOAB_ABTYPE_LINJE WHERE ABTYPE_ID = %1")
                             .arg(typeId)),
                  "1200.00");

        // A cancelled pick leaves no empty line.
        modals.expect("frmVaelgVareDlg", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
        w.OpretLinje();
        EXPECT_EQ(w.Linjer().recordCount(), 1);
    }
}

TEST_F(AbonnementTypesTest, PickerAndLookupByNumber)
{
    modals.expect("frmVaelgVareDlg", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    // Null means that nothing was picked, and in the lookup below that the number is unknown. A
    // product that is found belongs to the caller.
    EXPECT_EQ(PickProduct(nullptr), nullptr);
    EXPECT_EQ(FindProductByNumber(nullptr, "9999"), nullptr);
    std::unique_ptr<TVare> v = FindProductByNumber(nullptr, "1003");
    ASSERT_NE(v, nullptr);
    // The ID is that of the economy product, 89403, and not that of its catalogue row, 89303.
    EXPECT_EQ(v->VARE_ID, 89403);
    EXPECT_EQ(v->MOMSTYPE_ID, 89502);
    EXPECT_EQ(v->BETEGNELSE, "Frugtordning");
    EXPECT_EQ(v->STKPRIS.toString(), "600.00");
}

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value. A
// missing frame is reported, but the null pointer is still returned.
TfrVarekatalog *catalogueFrame(TfrmVareKatalog &w)
{
    TfrVarekatalog *f = w.ActiveFrame();
    EXPECT_NE(f, nullptr);
    return f;
}

} // namespace

TEST_F(AbonnementTypesTest, CatalogueSavesProductsWithAnAccountAndFollowsTheTypes)
{
    ShowProductCatalogue(nullptr);
    auto *w = topLevel<TfrmVareKatalog>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pcKataloger->tabText(0), "Internt varekatalog");
    TfrVarekatalog *f = catalogueFrame(*w);
    ASSERT_EQ(f->Varer().recordCount(), 4);

    // A new product: its number is used up even when it is discarded.
    const QString series = scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007");
    // Opret takes the next number of the series at once and stores that. Annuller drops the row
    // but does not give the number back, so the series may have gaps.
    f->Opret();
    EXPECT_EQ(f->Varer().fieldByName("VARENR").asString(), QString::number(series.toInt() + 1));
    f->SetValue("BETEGNELSE", "Ny vare");
    // The missing account stops the save with an exception, and the row stays in insert state so
    // that the user can fill it in.
    EXPECT_EQ(messageOf([&] { w->Gem(); }), "Kontonr. er ikke udfyldt.");
    EXPECT_EQ(f->Varer().state(), db::DataSet::State::Insert) << "the row stays in edit";
    w->Annuller();
    EXPECT_EQ(f->Varer().recordCount(), 4);
    EXPECT_EQ(scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007"),
              QString::number(series.toInt() + 1));

    // A price change of a product on a type line, followed into the line on Yes.
    ASSERT_TRUE(f->cxgVarer->locateId(89303));
    // 90000 with two decimals is 900.00. After Yes the fruit line, 2 x 900 over four terms, gets
    // the rate 450.00.
    f->SetValue("STKPRIS", QVariant::fromValue(db::Decimal(90000, 2)));
    dialogs.expectQuestion(OpdaterAbonnementstyperSpoergsmaal(), shell::Answer::Yes);
    w->Gem();
    EXPECT_EQ(scalar("SELECT SALGSPRIS || ':' || RATEPRIS FROM TUVOAB_ABTYPE_LINJE WHERE ID = "
                     "89103"),
              "900.00:450.00");

    // Used products stay; an unused one goes, its economy product first.
    ASSERT_TRUE(f->cxgVarer->locateId(89302));
    dialogs.expectMessage("Varen kan ikke slettes da den bliver brugt",
                          shell::MessageKind::Information);
    // Product 1002 is on a type line, so a message comes instead of the question and nothing is
    // deleted.
    f->Slet();
    ASSERT_TRUE(f->cxgVarer->locateId(89304));
    dialogs.expectQuestion("Vil du slette varen \"1004\"", shell::Answer::Yes);
    f->Slet();
    w->Gem();
    // A product consists of a catalogue row, 89304, and an economy product, 89404; deleting it
    // must mark both.
    EXPECT_EQ(scalar("SELECT DELETED FROM TUVOPA_VARE_INT WHERE ID = 89304"), "1");
    EXPECT_EQ(scalar("SELECT DELETED FROM TUVOPA_VARE WHERE ID = 89404"), "1");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AbonnementTypesTest, ThePartnerModuleOpensTheCatalogueOnce)
{
    TPartnerModul &modul = GetPartnerModul();
    modul.OpenProductCatalogue(nullptr);
    auto *w = topLevel<TfrmVareKatalog>();
    ASSERT_NE(w, nullptr);
    // There is one tab for each catalogue registered in the module.
    ASSERT_EQ(w->pcKataloger->count(), modul.VareKataloger().Count());
    EXPECT_EQ(w->pcKataloger->tabText(0), "Internt varekatalog");
    modul.OpenProductCatalogue(nullptr);
    int open = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        open += qobject_cast<TfrmVareKatalog *>(t) && t->isVisible() ? 1 : 0;
    EXPECT_EQ(open, 1) << "the open window is brought forward instead";
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AbonnementTypesTest, CatalogueMakesATypePerSelectedProduct)
{
    // Made directly instead of through ShowProductCatalogue, so the test owns the window and
    // deletes it itself at the end.
    auto *w = new TfrmVareKatalog(nullptr, ProductCatalogues());
    TfrVarekatalog *f = catalogueFrame(*w);
    // Clears what the grid may have selected on its own when it opened, so that the empty
    // selection is really tested.
    f->cxgVarer->clearSelectedRows();
    dialogs.expectMessage(QString::fromUtf8("Du skal først vælge en eller flere vare"),
                          shell::MessageKind::Information);
    f->OpretAbTypePrVare();

    f->cxgVarer->selectIds({"89301", "89302", "89303"});
    dialogs.expectText(QString::fromUtf8("Følgende koder kan anvendes:\n%N for at medtage "
                                         "varenr\n%T for at medtage varetekst\nEks. %T (fra "
                                         "varenr %N)\n\nIndtast navn"),
                       QString("%T (fra varenr %N)"));
    dialogs.expectMessage("Abonnementstyperne er oprettet!", shell::MessageKind::Information);
    f->OpretAbTypePrVare();
    EXPECT_TRUE(w->Modified());
    // The name template is stored right away as the new default, although the types made from it
    // still wait for Gem.
    EXPECT_EQ(scalar("SELECT ABTYPE_DEFAULT_NAVN FROM TUVOSYS_INDSTILLINGER WHERE ID = 87000"),
              "%T (fra varenr %N)");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TUVOAB_ABTYPE WHERE NAVN LIKE '%fra varenr%'"), "0")
        << "not saved yet";
    w->Gem();
    EXPECT_EQ(scalar("SELECT LIST(NAVN, '|') FROM (SELECT NAVN FROM TUVOAB_ABTYPE WHERE NAVN "
                     "LIKE '%fra varenr%' ORDER BY NAVN)"),
              "Frokost (fra varenr 1002)|Frugtordning (fra varenr 1003)|Skolepenge (fra varenr "
              "1001)");
    // MIN lets the rate stand beside the count in one row; as there is exactly one line, it is
    // that line's rate.
    EXPECT_EQ(scalar("SELECT MIN(L.RATEPRIS) || ':' || COUNT(*) FROM TUVOAB_ABTYPE_LINJE L INNER "
                     "JOIN TUVOAB_ABTYPE T ON T.ID = L.ABTYPE_ID WHERE T.NAVN = 'Frokost (fra "
                     "varenr 1002)'"),
              "600.00:1")
        << "2400 over the four live terms";
    delete w;
}

TEST_F(AbonnementTypesTest, SchoolSubscriptionsLookUpTheirPupilsCprNumber)
{
    // The registration fills two registers: one with the source of subscriptions and one with the
    // lookups that can be shown for them.
    TDataDefinitioner kilder, opslag;
    RegisterZopSubscriptionSource(kilder, opslag);
    ASSERT_EQ(kilder.Count(), 1);
    EXPECT_EQ(kilder.Item(0).SystemId, "AB_ZOP");
    EXPECT_EQ(kilder.Item(0).TableName, "VABONNEMENT");
    ASSERT_EQ(opslag.Count(), 1);
    const TDataDefinition &cpr = opslag.Item(0);
    EXPECT_EQ(cpr.Caption, "CPRNR");
    const QString ottosAbonnement = scalar("SELECT FIRST 1 ID FROM TABONNEMENT WHERE ELEV_ID = "
                                           "86001 AND DELETED = 0 ORDER BY ID");
    // LookupSQL gives a complete select with a column VAERDI, which is wrapped here as a derived
    // table. An unknown ID must give no row at all, not an empty value.
    auto vaerdi = [&](int id) {
        return scalar("SELECT L.VAERDI FROM (" + cpr.LookupSQL(id) + ") L");
    };
    EXPECT_EQ(vaerdi(ottosAbonnement.toInt()), "0203174039");
    EXPECT_EQ(vaerdi(-5), "(none)");
}

TEST_F(AbonnementTypesTest, CatalogueKeepsDiscountTypesOfTheFocusedProduct)
{
    auto *w = new TfrmVareKatalog(nullptr, ProductCatalogues());
    TfrVarekatalog *f = catalogueFrame(*w);
    ASSERT_TRUE(f->cxgVarer->locateId(89301));
    EXPECT_EQ(f->cxgVarer->displayText(f->cxgVarer->currentSourceRow(),
                                       f->cxgVarer->columnOfField("KONTO_ID")),
              "1010")
        << "the account by its number";
    // The discount goes to the focused product, so the row is located first.
    f->TilfoejRabat(89601);
    EXPECT_EQ(f->Rabatter().recordCount(), 1);
    EXPECT_TRUE(w->Modified());
    ASSERT_TRUE(f->cxgVarer->locateId(89302));
    EXPECT_EQ(f->Rabatter().recordCount(), 0) << "focusing a product re-opens its discounts";
    w->Gem();
    // The focus has moved to another product since the discount was added, yet it is saved, and
    // under the product ID 89401 instead of the catalogue row ID 89301.
    EXPECT_EQ(scalar("SELECT VARE_ID || ':' || RABATTYPE_ID FROM TUVOPA_VARE_RABAT WHERE DELETED "
                     "= 0"),
              "89401:89601");
    delete w;
}

namespace {

// The grid's cell of a product (by catalogue row id) and field, and the editor the grid makes for
// it, as opening it with the mouse would.
struct ProductCell
{
    // The row is located first, because the index is built from the grid's current row.
    // mapFromSource then turns the source index into one of the model the grid displays, which the
    // delegate reads and writes.
    ProductCell(TfrVarekatalog &Frame, int Id, const QString &Field)
        : grid(*Frame.cxgVarer)
    {
        EXPECT_TRUE(grid.locateId(Id));
        const int column = grid.columnOfField(Field);
        index = grid.gridModel()->mapFromSource(
            grid.sourceModel()->index(grid.currentSourceRow(), column));
        delegate = grid.itemDelegateForColumn(column);
        editor = delegate->createEditor(grid.viewport(), QStyleOptionViewItem(), index);
        delegate->setEditorData(editor, index);
    }
    ~ProductCell() { delete editor; } // gone already when the window went first
    ProductCell(const ProductCell &) = delete;
    ProductCell &operator=(const ProductCell &) = delete;
    // Hands the editor's content to the model as closing the editor would. The value may be
    // refused, so check shown(), which reads the model and not the editor.
    void commit() { delegate->setModelData(editor, grid.gridModel(), index); }
    QString shown() const { return index.data().toString(); }

    grid::GridView &grid;
    // Not a persistent index: it is valid only as long as the rows of the grid's model stay where
    // they were at construction.
    QModelIndex index;
    QAbstractItemDelegate *delegate;
    // The editor is made with the viewport as parent, so deleting the window deletes it too. The
    // tests do that before this object goes out of scope; QPointer is null by then, and the
    // destructor does not delete twice.
    QPointer<QWidget> editor;
};

// Read from the model, since QComboBox itself deals with one column while the pickers list
// several.
QStringList comboCaptions(const QComboBox &Combo)
{
    QStringList captions;
    for (int c = 0; c < Combo.model()->columnCount(); ++c)
        captions << Combo.model()->headerData(c, Qt::Horizontal).toString();
    return captions;
}

// Finds the row by the account ID kept as item data. For an unknown account findData gives -1, the
// loop does not start and the list is empty.
QStringList comboRowOf(const QComboBox &Combo, int KontoId)
{
    QStringList cells;
    const int row = Combo.findData(KontoId);
    for (int c = 0; row >= 0 && c < Combo.model()->columnCount(); ++c)
        cells << Combo.model()->index(row, c).data().toString();
    return cells;
}

} // namespace

TEST_F(AbonnementTypesTest, CatalogueAccountPickersShowTheirColumnsAndSetTheAccount)
{
    auto *w = new TfrmVareKatalog(nullptr, ProductCatalogues());
    TfrVarekatalog *f = catalogueFrame(*w);
    ProductCell konto(*f, 89301, "KONTO_ID");
    auto *combo = qobject_cast<QComboBox *>(konto.editor.data());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(comboCaptions(*combo), QStringList({"Kontonr", "Beskrivelse", "Kontotype", "Moms"}));
    EXPECT_EQ(combo->currentText(), "1010") << "the product's account by its number";
    EXPECT_EQ(comboRowOf(*combo, 91002), QStringList({"3010", "Kontingenter", "Drift", "S25"}));
    EXPECT_EQ(combo->findData(91001), -1) << "a heading is no account to sell on";
    EXPECT_EQ(comboCaptions(*f->cbKonto), QStringList({"Kontonr", "Type", "Beskrivelse"}));
    EXPECT_EQ(comboRowOf(*f->cbKonto, 91002), QStringList({"3010", "Drift", "Kontingenter"}));

    // Changing the index alters just the editor; the row is not touched until commit().
    combo->setCurrentIndex(combo->findData(91002));
    konto.commit();
    EXPECT_EQ(konto.shown(), "3010");
    EXPECT_EQ(f->cbKonto->currentText(), "3010") << "the panel follows the grid";
    EXPECT_EQ(f->Varer().state(), db::DataSet::State::Edit) << "saved with the row, not at once";
    dialogs.expectQuestion(OpdaterAbonnementstyperSpoergsmaal(), shell::Answer::No);
    w->Gem();
    // The account belongs to the economy product 89401, although it was changed through catalogue
    // row 89301.
    EXPECT_EQ(scalar("SELECT KONTO_ID FROM TUVOPA_VARE WHERE ID = 89401"), "91002");

    // A new product without an account cannot be left: the focus stays on it, still in edit.
    f->Opret();
    // Remembered before the attempt to leave, to prove that data set and grid both remain on this
    // very row.
    const int ny = f->Varer().fieldByName("ID").asInteger();
    dialogs.expectError("Kontonr. er ikke udfyldt.");
    f->cxgVarer->locateId(89302);
    EXPECT_EQ(f->Varer().state(), db::DataSet::State::Insert);
    EXPECT_EQ(f->Varer().fieldByName("ID").asInteger(), ny);
    EXPECT_EQ(f->cxgVarer->value(f->cxgVarer->currentSourceRow(), "ID").toInt(), ny);
    // Drops the unfinished row, which could not have been saved without an account.
    w->Annuller();
    delete w;
}

TEST_F(AbonnementTypesTest, CataloguePricesAreReadTheDanishWayAndATypoIsRefused)
{
    auto *w = new TfrmVareKatalog(nullptr, ProductCatalogues());
    TfrVarekatalog *f = catalogueFrame(*w);

    // In the grid: "12.5" is refused and the cell keeps its price; "1.234,50" is 1234.50.
    ProductCell pris(*f, 89303, "STKPRIS");
    auto *edit = qobject_cast<QLineEdit *>(pris.editor.data());
    ASSERT_NE(edit, nullptr);
    // The editor shows the price with a decimal comma. In typed text the point separates
    // thousands, which is why "12.5" is refused and not read as twelve and a half.
    EXPECT_EQ(edit->text(), "600,00");
    edit->setText("12.5");
    dialogs.expectMessage(UvoAmountTextError("12.5"), shell::MessageKind::Warning);
    pris.commit();
    EXPECT_EQ(pris.shown(), "600,00");
    // The refused text must not even put the row into edit, or an unchanged product would count as
    // changed.
    EXPECT_EQ(f->Varer().state(), db::DataSet::State::Browse);
    edit->setText("1.234,50");
    pris.commit();
    EXPECT_EQ(f->edStkPris->text(), "1.234,50") << "the panel follows the grid";

    // Leaving the row saves the edit on its own row before the focus goes on.
    dialogs.expectQuestion(OpdaterAbonnementstyperSpoergsmaal(), shell::Answer::No);
    // The move triggers the save of 89303 and with it the question about its type line. Had the
    // edit been carried along, the new price would have landed on 89304.
    ASSERT_TRUE(f->cxgVarer->locateId(89304));
    EXPECT_EQ(f->Varer().fieldByName("ID").asInteger(), 89304);
    EXPECT_EQ(f->Varer().state(), db::DataSet::State::Browse);

    // In the panel of another product: the same reader.
    f->edStkPris->setText("12.5");
    // setText resets the line edit's modified flag, so the flag is set afterwards to look like
    // typing. The signal is sent by hand, because the field neither loses focus nor gets the Enter
    // key.
    f->edStkPris->setModified(true);
    dialogs.expectMessage(UvoAmountTextError("12.5"), shell::MessageKind::Warning);
    Q_EMIT f->edStkPris->editingFinished();
    EXPECT_EQ(f->edStkPris->text(), "300,00") << "the price kept is shown again";
    EXPECT_EQ(f->Varer().state(), db::DataSet::State::Browse);
    f->edStkPris->setText("1.234,50");
    f->edStkPris->setModified(true);
    Q_EMIT f->edStkPris->editingFinished();
    // No question is queued for this save, as the product of row 89304 is on no type line.
    w->Gem();
    EXPECT_EQ(scalar("SELECT LIST(STKPRIS, '|') FROM (SELECT STKPRIS FROM TUVOPA_VARE_INT WHERE "
                     "ID IN (89303, 89304) ORDER BY ID)"),
              "1234.50|1234.50");
    delete w;
}

TEST_F(AbonnementTypesTest, CatalogueExportsAllOrTheSelectedProducts)
{
    auto *w = new TfrmVareKatalog(nullptr, ProductCatalogues());
    TfrVarekatalog *f = catalogueFrame(*w);
    f->cxgVarer->clearSelectedRows();
    EXPECT_TRUE(f->actEksporterAlle->isEnabled());
    EXPECT_FALSE(f->actEksporterValgte->isEnabled()) << "nothing selected";
    // The numbers are catalogue row IDs: lunch and materials, the two names expected in the file.
    // The other two products must be missing from it.
    f->cxgVarer->selectIds({"89302", "89304"});
    ASSERT_TRUE(f->actEksporterValgte->isEnabled());

    tests::TempDir dir;
    tests::ScriptedSaveDialogs files;
    files.choose(dir.file("varer.txt"), 4);
    f->actEksporterValgte->trigger();
    const QString written = QString::fromUtf8(tests::fileBytes(dir.file("varer.txt")));
    EXPECT_TRUE(written.contains("Frokost") && written.contains("Materialer"))
        << written.toStdString();
    EXPECT_FALSE(written.contains("Skolepenge") || written.contains("Frugtordning"));

    // A file that cannot be written: the export's message, and nothing is left behind.
    files.choose(dir.file("mangler/alle.txt"), 4);
    f->actEksporterAlle->trigger();
    // One message in total, which also shows that the successful export before it gave none.
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().first().startsWith("Kunne ikke eksportere til filen"));
    EXPECT_FALSE(QFile::exists(dir.file("mangler/alle.txt")));
    delete w;
}

TEST_F(AbonnementTypesTest, ClosingTheSetupWithChangesAsks)
{
    const struct
    {
        // The order of the cases matters: No leaves the stored name as it was, so the second round
        // starts from "Skolepenge" again before Yes changes it.
        shell::Answer answer;
        QString navn;
    } cases[] = {{shell::Answer::No, "Skolepenge"}, {shell::Answer::Yes, "Skolepenge 2027"}};
    for (const auto &c : cases) {
        TfrmOpsaetningAfAbonnementstype w(nullptr, 86201);
        w.Open();
        // Cleared first, since typed keys are otherwise added to the name that is already there.
        w.edNavn->clear();
        QTest::keyClicks(w.edNavn, "Skolepenge 2027");
        ASSERT_TRUE(w.btnGem->isEnabled());
        dialogs.expectQuestion(QString::fromUtf8("Der er ændringer, vil du gemme?"), c.answer);
        // reject() stands for closing the window, and the queued answer decides whether the name
        // is saved on the way out.
        w.reject();
        EXPECT_EQ(scalar("SELECT NAVN FROM TUVOAB_ABTYPE WHERE ID = 86201"), c.navn);
    }
}

TEST_F(AbonnementTypesTest, EnterMovesToTheNextTermCell)
{
    db::Transaction tr(&dm.pFIBDatabase);
    TfrTerminIndstillinger frame;
    frame.Open(tr);
    // The rows as the user sees them, which may differ from the order of the data; the next row
    // below has to be taken from this list.
    const QList<int> rows = frame.cxgTerminer->sourceRowsInViewOrder();
    frame.cxgTerminer->setCurrentCell(rows.first(), "NAVN");
    QTest::keyClick(frame.cxgTerminer, Qt::Key_Return);
    EXPECT_EQ(frame.cxgTerminer->currentField(), "TEKST");
    // BRUGES is the end of the row for Enter, so the focus wraps to the first field of the next
    // row instead of stopping.
    frame.cxgTerminer->setCurrentCell(rows.first(), "BRUGES");
    QTest::keyClick(frame.cxgTerminer, Qt::Key_Return);
    EXPECT_EQ(frame.cxgTerminer->currentField(), "NAVN");
    EXPECT_EQ(frame.cxgTerminer->currentSourceRow(), rows.at(1));
}
