/*
 * Drives the invoice editor window through its static openers, cell edits and actions, then
 * compares what the window holds in memory with what the database holds. The window works in its
 * own transaction while value() reads as the owner, so a row seen there has been committed. A
 * question needs its answer scripted before the step that raises it, whereas plain messages can
 * also be read afterwards from messageTexts(). Windows are ended with closeAndFree(), which also
 * proves that closing destroys them.
 */
#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/vedhaeftede_dimension.h"
#include "economy/customers/faktura_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStyleOptionViewItem>

// The invoice editor on the demo vouchers: 94201 an unposted invoice of customer 86111 (Jens
// Hansen, term N8), 94204 its posted invoice F000301; product 89403 "Frugtordning" (100.00, VAT
// type 89502 S25).
namespace economytest {

namespace {

// GoogleTest builds a new fixture object for each test, so scripted answers and recorded messages
// in dialogs do not carry over from one test to the next.
class FakturaWindowTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        // A failed ASSERT returns from the test body before closeAndFree() is reached. Windows
        // left behind that way are deleted here, before the base class takes down the environment
        // they were opened in.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmFaktura *>(w) || qobject_cast<TfrmVisVedhaeftedeDimension *>(w))
                delete w;
        EconomyTest::TearDown();
    }

    static void closeAndFree(TfrmFaktura *w)
    {
        // close() leaves the deletion as a posted event, and no event loop runs here to deliver
        // it. Sending the DeferredDelete events by hand destroys the window now, and the QPointer
        // turns null when that happens. The caller's own pointer is dangling afterwards, so ids
        // needed later must be read first.
        QPointer<TfrmFaktura> p(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(p.isNull()) << "the window is freed on close";
    }

    // Reads outside the window's transaction, so uncommitted edits do not show up in the result.
    QString value(const QString &sql) { return school.scalar(sql).toString(); }

    tests::ScriptedDialogs dialogs;
};

// Gives the expected amounts two decimals. The text must be a valid decimal written with a point,
// because the parse result is dereferenced directly.
db::Decimal amount(const char *text)
{
    return db::Decimal::fromString(QLatin1String(text))->rescaled(2);
}

} // namespace

TEST_F(FakturaWindowTest, ANewInvoiceComputesItsLineSavesHeadLineAndHistoryAndReopensTheSame)
{
    int refreshed = 0;
    // The second argument picks the kind of voucher: 1 is stored as type F further down, and 3
    // gives type O in the next test. The last is the customer's id, 86111, which is not the
    // customer number 86011 shown to the user.
    TfrmFaktura *w = TfrmFaktura::NewVoucher(
        nullptr, 1, [&refreshed] { ++refreshed; }, 86111);
    const int id = w->Hoved().Id;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Faktura(SysId %1)").arg(id));
    EXPECT_EQ(w->Hoved().Partnernr, "86011");
    EXPECT_EQ(w->Hoved().BetingelseId, 88001);
    // The customer's term N8 is net 8 days, counted from today for a new invoice.
    EXPECT_EQ(w->Hoved().Forfaldsdato, QDate::currentDate().addDays(8));
    ASSERT_EQ(w->Linjer().size(), 1);
    w->ApplyProduct(0, 89403, "1003", "Frugtordning", amount("100.00"), 89502);
    EXPECT_TRUE(w->SetCell(0, "ANTAL", "2"));
    // 2 pieces at 100.00 make 200.00, and the VAT of 50.00 brings the line total to 250.00. The
    // footer of STKPRIS adds up unit prices without the quantity, so it stays at 100.00.
    EXPECT_EQ(w->Linjer().at(0).Momsbelob, amount("50.00"));
    EXPECT_EQ(w->cxgLinjer->summaryValue("LINJE_TOTAL").value<db::Decimal>(), amount("250.00"));
    EXPECT_EQ(w->cxgLinjer->summaryValue("STKPRIS").value<db::Decimal>(), amount("100.00"));
    EXPECT_EQ(w->cxgLinjer->summaryValue("MOMSBELOB").value<db::Decimal>(), amount("50.00"));
    EXPECT_TRUE(w->actGem->isEnabled());

    // The window's transaction is not yet committed: the owner's view has no head.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TUVOPA_BILAG WHERE ID = %1").arg(id)),
              "0");
    // A save commits, calls the owner's refresh callback once and leaves the window unchanged,
    // which is why the close below asks nothing.
    w->actGem->trigger();
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(w->Changed());
    EXPECT_EQ(value(QStringLiteral("SELECT PARTNER_ID || '|' || BILAGSTYPE || '|' || DELSYSTEM "
                                   "|| '|' || BETALINGSBETINGELSES_ID FROM TUVOPA_BILAG WHERE "
                                   "ID = %1")
                        .arg(id)),
              "86111|F|D|88001");
    // LIST joins the rows with commas, so a result without a comma also proves that exactly one
    // live line was stored.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(VARE_ID || ':' || ANTAL || ':' || STKPRIS || ':' "
                                   "|| MOMSBELOB || ':' || MOMSTYPE_ID) FROM TUVOPA_BILAGSLINJE "
                                   "WHERE BILAGS_ID = %1 AND DELETED = 0")
                        .arg(id)),
              "89403:2:100.00:50.00:89502");
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(BILAGSHIST_TYPE_ID) FROM TUVOPA_BILAG_HISTORIK "
                                   "WHERE BILAGS_ID = %1")
                        .arg(id)),
              "1");
    closeAndFree(w);

    // The first window is gone, so these values come from the database. Loading them must not
    // count as an edit, or Changed() would be true and the close would ask.
    TfrmFaktura *again = TfrmFaktura::OpenVoucher(nullptr, id, {});
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Faktura(SysId %1)").arg(id));
    ASSERT_EQ(again->Linjer().size(), 1);
    EXPECT_EQ(again->Linjer().at(0).Antal, 2);
    EXPECT_EQ(again->Linjer().at(0).Momsbelob, amount("50.00"));
    EXPECT_EQ(again->edKundenr->text(), "86011");
    EXPECT_FALSE(again->Changed());
    closeAndFree(again);
}

TEST_F(FakturaWindowTest, ARequestIsCaptionedAsOneAndAVoucherOpensOnce)
{
    TfrmFaktura *request = TfrmFaktura::NewVoucher(nullptr, 3, {}, 0);
    EXPECT_EQ(request->windowTitle(),
              QStringLiteral("Opfordring(SysId %1)").arg(request->Hoved().Id));
    EXPECT_EQ(request->Hoved().Bilagstype, "O");
    // Closing an unsaved new voucher asks; No leaves nothing behind.
    const int requestId = request->Hoved().Id;
    dialogs.expectQuestion(QString::fromUtf8("Data er ændret.\nVil du gemme dine ændringer?"),
                           shell::Answer::No);
    closeAndFree(request);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM TUVOPA_BILAG WHERE ID = %1").arg(requestId)),
        "0");

    TfrmFaktura *first = TfrmFaktura::OpenVoucher(nullptr, 94201, {});
    EXPECT_EQ(first->windowTitle(), "Faktura(SysId 94201)");
    // Opening a voucher that already has a window returns that window. Both pointers name one
    // object, so it must be closed once and not through second as well.
    TfrmFaktura *second = TfrmFaktura::OpenVoucher(nullptr, 94201, {});
    EXPECT_EQ(second, first);
    closeAndFree(first);
}

TEST_F(FakturaWindowTest, ALineWithAPriceNeedsAnItemAndCellsRefuseBadInput)
{
    TfrmFaktura *w = TfrmFaktura::NewVoucher(nullptr, 1, {}, 86111);
    const QString needsItem =
        QString::fromUtf8("Hvis der er beløb på linjen, skal der vælges en vare");
    // A line with text and no price is valid without an item. The error appears once a price is
    // set.
    EXPECT_TRUE(w->SetCell(0, "TEKST", QString::fromUtf8("Tekstlinje")));
    EXPECT_EQ(w->LineError(0), "");
    // Prices are typed the Danish way, with a point between thousands and a comma before the
    // decimals: 1.234,50 becomes 1234.50. The cell accepts the value although the line now lacks
    // an item; that rule is checked when the line is left or saved.
    EXPECT_TRUE(w->SetCell(0, "STKPRIS", "1.234,50"));
    EXPECT_EQ(w->Linjer().at(0).Stkpris, amount("1234.50"));
    EXPECT_EQ(w->LineError(0), needsItem);
    dialogs.expectError(needsItem);
    w->AppendLine();
    EXPECT_EQ(w->Linjer().size(), 1) << "the line is not left";

    // Refused cells keep their value and say why.
    EXPECT_FALSE(w->SetCell(0, "STKPRIS", "12.5"));
    // The refusals cover one rule each: a decimal point instead of a comma, a fraction in a
    // quantity that takes whole numbers, a price with fourteen digits before the comma, and a text
    // one character over the limit of 50.
    EXPECT_FALSE(w->SetCell(0, "ANTAL", "1,5"));
    EXPECT_FALSE(w->SetCell(0, "STKPRIS", "99999999999999,00"));
    EXPECT_FALSE(w->SetCell(0, "TEKST", QString(51, u'x')));
    {
        // The cell editor takes 50 characters typed, and refuses a longer paste whole.
        w->cxgLinjer->setCurrentCell(0, "TEKST");
        const QModelIndex cell = w->cxgLinjer->currentIndex();
        QStyleOptionViewItem option;
        // The editor is made without a parent widget, so the unique_ptr is its owner.
        std::unique_ptr<QWidget> editor(
            w->cxgLinjer->itemDelegateForIndex(cell)->createEditor(nullptr, option, cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        // Starting from 49 characters, inserting two would give 51 and is dropped entirely. A
        // plain maximum length on the line edit would have kept the b. Inserting one then reaches
        // exactly 50.
        line->setText(QString(49, u'a'));
        line->insert(QStringLiteral("bc"));
        EXPECT_EQ(line->text(), QString(49, u'a')) << "a paste past 50 is refused, not cut";
        line->insert(QStringLiteral("b"));
        EXPECT_EQ(line->text().size(), 50);
    }
    EXPECT_EQ(w->Linjer().at(0).Stkpris, amount("1234.50"));
    EXPECT_EQ(w->Linjer().at(0).Antal, 1);
    EXPECT_EQ(w->Linjer().at(0).Tekst, QString::fromUtf8("Tekstlinje"));
    // One message came from AppendLine() and four from the refused cells. LineError() just returns
    // its text and adds none.
    EXPECT_EQ(dialogs.messageTexts().size(), 5);

    // Saving refuses the line too and commits nothing.
    dialogs.expectError(needsItem);
    w->actGem->trigger();
    EXPECT_TRUE(w->Changed());
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM TUVOPA_BILAG WHERE ID = %1").arg(w->Hoved().Id)),
        "0");
    // A price of 0 removes the need for an item, so the same line can now be left.
    EXPECT_TRUE(w->SetCell(0, "STKPRIS", "0"));
    w->AppendLine();
    EXPECT_EQ(w->Linjer().size(), 2) << "a text line with price 0 can be left";
    dialogs.expectQuestion({}, shell::Answer::No);
    closeAndFree(w);
}

TEST_F(FakturaWindowTest, ThePaymentTermIngenKeepsTheDueDateAndN8CountsFromToday)
{
    TfrmFaktura *w = TfrmFaktura::OpenVoucher(nullptr, 94202, {});
    const QDate before = w->Hoved().Forfaldsdato;
    // The id -1 stands for the term "Ingen". It empties BetingelseId and leaves the due date as it
    // was.
    w->ApplyPaymentTerm(-1);
    EXPECT_EQ(w->Hoved().Forfaldsdato, before);
    EXPECT_FALSE(w->Hoved().BetingelseId.has_value());
    EXPECT_EQ(w->lblBetingelse->text(), "Ingen");
    w->ApplyPaymentTerm(88001);
    // The date is counted from today, not from the due date the invoice was loaded with.
    EXPECT_EQ(w->Hoved().Forfaldsdato, QDate::currentDate().addDays(8));
    EXPECT_EQ(w->lblBetingelse->text(), "N8 - Netto 8 dage");
    // Going back to "Ingen" keeps the date N8 has just set; it does not bring back the one that
    // was loaded.
    w->ApplyPaymentTerm(-1);
    EXPECT_EQ(w->Hoved().Forfaldsdato, QDate::currentDate().addDays(8));
    dialogs.expectQuestion({}, shell::Answer::No);
    closeAndFree(w);
}

TEST_F(FakturaWindowTest, APostedInvoiceOpensReadOnlyWithPrintShown)
{
    TfrmFaktura *w = TfrmFaktura::OpenVoucher(nullptr, 94204, {});
    EXPECT_TRUE(w->Bogfoert());
    EXPECT_TRUE(w->actUdskriv->isVisible());
    EXPECT_FALSE(w->actGem->isEnabled());
    EXPECT_FALSE(w->actOpretLinje->isEnabled());
    EXPECT_FALSE(w->actSletLinje->isEnabled());
    EXPECT_FALSE(w->actVaelgKunde->isEnabled());
    EXPECT_FALSE(w->deFakturadato->isEnabled());
    // SetCell() itself refuses a posted voucher, so the protection does not rest on the disabled
    // actions alone.
    EXPECT_FALSE(w->SetCell(0, "ANTAL", "3"));
    EXPECT_EQ(w->Linjer().at(0).Antal, 1);
    closeAndFree(w);

    // The unposted invoice is the counterpart: printing is hidden there, so its visibility follows
    // the posting and is not a fixed setting.
    TfrmFaktura *open = TfrmFaktura::OpenVoucher(nullptr, 94201, {});
    EXPECT_FALSE(open->actUdskriv->isVisible());
    closeAndFree(open);
}

TEST_F(FakturaWindowTest, InsideACallersTransactionItNeitherSavesNorAsksNorEndsIt)
{
    // This transaction belongs to the test. The window borrows it, so the edits must land in it,
    // and it must still be active after the window is gone.
    db::Transaction caller(&dm.pFIBDatabase, db::Transaction::writeParams);
    caller.start();
    TfrmFaktura *w = TfrmFaktura::OpenVoucherInTransaction(nullptr, 94201, caller, {});
    EXPECT_FALSE(w->actGem->isVisible());
    EXPECT_TRUE(w->SetCell(0, "TEKST", "Rettet"));
    w->actGem->trigger(); // does nothing here
    closeAndFree(w);      // no question scripted: one would fail the test
    ASSERT_TRUE(caller.active());
    // Reading through the caller's transaction finds the new text without a save, while the owner
    // still reads the old one below. Together they show that the edit was written but not
    // committed.
    db::Query q(dm.pFIBDatabase, caller, "SELECT TEKST FROM TUVOPA_BILAGSLINJE WHERE ID = 94221");
    q.execQuery();
    EXPECT_EQ(q.field(0).asString(), "Rettet");
    q.close();
    EXPECT_EQ(value("SELECT TEKST FROM TUVOPA_BILAGSLINJE WHERE ID = 94221"),
              QString::fromUtf8("Skoleåret 2026/27"));
    caller.rollback();
}

TEST_F(FakturaWindowTest, CtrlDShowsTheAttachedDimensionsOfTheFocusedLineAndOfTheHead)
{
    school.exec("EXECUTE PROCEDURE SP_UVODI_VEDH_DIMVAERDI_ID('TUVOPA_BILAGSLINJE', 94222, 90030, "
                "'L2', 1)");
    TfrmFaktura *w = TfrmFaktura::OpenVoucher(nullptr, 94201, {});
    // Several dimension windows can be open at once, so they are told apart by caption. Hidden
    // ones are skipped, and nullptr means that no such window is showing.
    const auto shownFor = [](const QString &Caption) -> TfrmVisVedhaeftedeDimension * {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TfrmVisVedhaeftedeDimension *>(t))
                if (d->isVisible() && d->windowTitle() == Caption)
                    return d;
        return nullptr;
    };
    w->ShowLineDimensions(0); // the text line 94221 has none
    TfrmVisVedhaeftedeDimension *none =
        shownFor(QString::fromUtf8("Vedhæftede dimensioner for TUVOPA_BILAGSLINJE/94221"));
    ASSERT_NE(none, nullptr);
    // A line without dimensions still gets its window, with the three columns in place and no
    // rows.
    EXPECT_EQ(none->Dimensioner().recordCount(), 0);
    EXPECT_EQ(none->cxgDimensioner->columns().size(), 3);

    w->cxgLinjer->setCurrentSourceRow(1);
    // The event is sent straight to the grid and handled before sendEvent() returns, so the test
    // needs neither keyboard focus nor an event loop.
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, "d");
    QApplication::sendEvent(w->cxgLinjer, &ctrlD);
    TfrmVisVedhaeftedeDimension *line =
        shownFor(QString::fromUtf8("Vedhæftede dimensioner for TUVOPA_BILAGSLINJE/94222"));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Dimensioner().recordCount(), 1);
    EXPECT_EQ(line->Dimensioner().fieldByName("VAERDI").asString(), "L2");
    EXPECT_EQ(line->Dimensioner().fieldByName("DIMENSIONS_SYSTEM_ID").asInteger(), 90030);

    // The grids of other economy windows reach the same window through the shortcut.
    EXPECT_TRUE(TfrmVisVedhaeftedeDimension::HandleShortcut(Qt::Key_D, Qt::ControlModifier, nullptr,
                                                            "TUVOPA_BILAG", 94201,
                                                            w->ActiveTransaction(), "F1"));
    // The last argument of HandleShortcut() takes the place of the table and id in the caption.
    EXPECT_NE(shownFor(QString::fromUtf8("Vedhæftede dimensioner for F1")), nullptr);
    // Without Ctrl the key is not taken, and false tells the calling grid so.
    EXPECT_FALSE(TfrmVisVedhaeftedeDimension::HandleShortcut(
        Qt::Key_D, Qt::NoModifier, nullptr, "TUVOPA_BILAG", 94201, w->ActiveTransaction(), ""));
    closeAndFree(w);
}

TEST_F(FakturaWindowTest, WhatTheDatabaseRefusesOnSaveIsShownAndNothingIsCommitted)
{
    TfrmFaktura *w = TfrmFaktura::OpenVoucher(nullptr, 94201, {});
    w->SetInvoiceDate(QDate(2030, 1, 2));
    // Posted under the window.
    school.exec("UPDATE TUVOPA_BILAG SET NUMMER = 'F000999', BOGFORINGSDATO = '2026-12-05' "
                "WHERE ID = 94201");
    // The window loaded the invoice while it was unposted and still offers to save, so the refusal
    // comes from the database.
    w->actGem->trigger();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().first().contains(
        QString::fromUtf8("Bogført bilag kan ikke ændres: F000999")))
        << dialogs.messageTexts().first().toStdString();
    EXPECT_TRUE(w->Changed());
    EXPECT_EQ(w->Hoved().Fakturadato, QDate(2030, 1, 2)) << "the typed data stays";
    EXPECT_NE(value("SELECT FAKTURADATO FROM TUVOPA_BILAG WHERE ID = 94201"), "2030-01-02");
    // Drops the recorded message, so that the checks after this point start from an empty list.
    dialogs.verifyAndClear();

    // A product deleted since it was put on a line stops the save with the line's message.
    dialogs.expectQuestion({}, shell::Answer::No);
    closeAndFree(w);

    w = TfrmFaktura::OpenVoucher(nullptr, 94205, {});
    // This edit of the first line gives the window something to save. The product is on the third
    // line, so the save has to check lines that were not touched as well, and it moves the focus
    // to the one that fails.
    EXPECT_TRUE(w->SetCell(0, "TEKST", "Rettet"));
    school.exec("UPDATE TUVOPA_VARE SET DELETED = 1 WHERE ID = 89403");
    const QString needsItem =
        QString::fromUtf8("Hvis der er beløb på linjen, skal der vælges en vare");
    dialogs.expectError(needsItem);
    w->actGem->trigger();
    EXPECT_EQ(w->cxgLinjer->currentSourceRow(), 2) << "the line of the deleted product";
    EXPECT_TRUE(w->Changed());
    dialogs.expectQuestion({}, shell::Answer::No);
    closeAndFree(w);
}

TEST_F(FakturaWindowTest, F8CopiesTheFieldAboveAndNewInvoiceStartsAgainInTheSameWindow)
{
    TfrmFaktura *w = TfrmFaktura::NewVoucher(nullptr, 2, {}, 86111);
    const int id = w->Hoved().Id;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Faktura(SysId %1)").arg(id));
    EXPECT_TRUE(w->SetCell(0, "TEKST", "Retur"));
    // A voucher opened with kind 2 is captioned as an invoice too and takes a negative quantity
    // here.
    EXPECT_TRUE(w->SetCell(0, "ANTAL", "-3"));
    w->AppendLine();
    ASSERT_EQ(w->Linjer().size(), 2);
    // The action copies within the focused column from the row above, so the cell has to be chosen
    // again before each trigger.
    w->cxgLinjer->setCurrentCell(1, "TEKST");
    w->actKopierOvenfor->trigger();
    w->cxgLinjer->setCurrentCell(1, "ANTAL");
    w->actKopierOvenfor->trigger();
    EXPECT_EQ(w->Linjer().at(1).Tekst, "Retur");
    EXPECT_EQ(w->Linjer().at(1).Antal, -3);
    w->actGem->trigger();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TUVOPA_BILAGSLINJE WHERE BILAGS_ID = %1 "
                                   "AND ANTAL = -3")
                        .arg(id)),
              "2");

    // "Ny faktura" asks nothing after a save, starts a new head and line in the same window and
    // runs "Vælg kunde", here cancelled; the caption stays.
    tests::ScriptedModals modals;
    // Scripted before the action is triggered, because the customer dialog is modal and the
    // trigger does not return until it has been closed.
    modals.expect({}, [](QDialog &d) { d.reject(); });
    w->actNyFaktura->trigger();
    EXPECT_NE(w->Hoved().Id, id);
    EXPECT_EQ(w->Linjer().size(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Faktura(SysId %1)").arg(id));
    // The new head has not been saved, so this close asks even though the previous invoice was
    // stored.
    dialogs.expectQuestion({}, shell::Answer::No);
    closeAndFree(w);
}

} // namespace economytest
