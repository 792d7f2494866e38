// The creditor table's procedures and the creditor window against the demo books, through the
// client's login.

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/vaelg_dialoger.h"
#include "economy/customers/kreditor_oversigt_window.h"
#include "economy/customers/partner_katalog_frame.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/partner_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

using economytest::EconomyTest;

// The values that vary between saves; save() fills in the rest itself. The tests use designated
// initializers, which must name the fields in the order they are declared here. A partnerId of 0
// stands for a partner that does not exist yet.
struct Kreditor
{
    int id = 0;
    int partnerId = 0;
    const char *partnerNr = "";
    int deleted = 0;
    const char *tlfnr = "";
    const char *navn = "";
};

// Calls the procedures directly in a transaction of its own, without a window. Changes made
// through school go beside that transaction, so a test that makes them commits and restarts client
// before it goes on.
class KreditorDbTest : public EconomyTest
{
protected:
    // The order matters: the base fixture first, then open(), and the transaction last, since it
    // runs on the database that open() makes ready.
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
        client.start();
    }
    // Whatever a test has not committed is rolled back before the base fixture is taken down. The
    // check on active() covers a test that stopped between a commit and the next start.
    void TearDown() override
    {
        if (client.active())
            client.rollback();
        EconomyTest::TearDown();
    }

    // Saves as the creditor window does; the error's text, or empty.
    QString save(const Kreditor &k)
    {
        // The parameters are bound by name, so the order of the setParam calls below is free, but
        // each name in the statement needs its value.
        db::Query q(dm.pFIBDatabase, client,
                    QStringLiteral("EXECUTE PROCEDURE SP_UVO_KREDITOR_OVERSIGT_IU(:REGNSKABS_ID, "
                                   ":PARTNER_ID, :PARTNERNR, :DELETED, :TLFNR, :ID, :NAVN, "
                                   ":ADRESSE1, :ADRESSE2, :POSTNR, :CVRNR, :EANNR, "
                                   ":KONTAKTPERSON, :EMAIL, :EKSTERN_KREDITORNR, :KRED_REGNR, "
                                   ":KRED_KONTONR, :KORTART, :FIKREDITORNR, :BETAL_BETINGELSE)"));
        q.setParam("REGNSKABS_ID", 1);
        // Zero is sent as null, which makes the procedure create the partner row. A real id makes
        // it change that row instead.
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
        // The bank fields are filled and the card fields left null, in line with the rule that the
        // two ways of paying exclude each other.
        q.setParam("KRED_REGNR", QStringLiteral("1234"));
        q.setParam("KRED_KONTONR", QStringLiteral("0000012345"));
        q.setParam("KORTART", QVariant());
        q.setParam("FIKREDITORNR", QVariant());
        q.setParam("BETAL_BETINGELSE", -1);
        // A refusal by the database becomes the return value, so a test can compare it with "" for
        // success or search it for the expected text.
        try {
            q.execQuery();
        } catch (const EDBException &e) {
            return e.Message;
        }
        return {};
    }

    // Gives the first row as one text: cells joined by "|", null as "-", and "(none)" when there
    // is no row. Further rows are not read. It uses the client transaction and therefore sees
    // saves that are not yet committed.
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

    // Takes the creditor's own id, not the partner's: the demo creditor 87310 has the partner
    // 87320. The SYSTEM_ID condition is needed because the external id is a key within one system,
    // so a debtor could carry the same value.
    QString partnerOf(int Id)
    {
        return row(QStringLiteral("SELECT P.SYSTEM_ID, P.KUNDETYPE, P.PARTNERNR, P.DELETED, "
                                  "P.TLFNR FROM TUVOPA_PARTNER P WHERE P.SYSTEM_EKSTERN_ID = %1 "
                                  "AND P.SYSTEM_ID = 'KREDITOR'")
                       .arg(Id));
    }

    // Takes the partner's id. Selecting from the procedure carries out the deletion, so this is
    // not a mere query. The last argument, 0, leaves out the payer check.
    QString deleteAnswer(int PartnerId)
    {
        return row(QStringLiteral("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(%1, 1, 0)")
                       .arg(PartnerId));
    }

    // Declared with its database but not started here; SetUp starts it after open().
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
    // The database chooses the partner's id, so it is looked up before the second save, which
    // needs it to hit the same row.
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

// The number is unique across kinds of partner: 20011 belongs to a debtor and is still refused for
// a creditor. A deleted partner no longer holds its number.
TEST_F(KreditorDbTest, ACreditorNumberIsUsedOnceAmongTheLivePartnersOfTheBooks)
{
    // A demo creditor's number, and a debtor's.
    for (const char *nr : {"40001", "20011"})
        EXPECT_TRUE(save({.id = 96002, .partnerNr = nr, .navn = "Dublet"})
                        .contains("Kundenr er allerede i brug!"))
            << nr;
    // Once the demo creditor is deleted its number is free.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 87320");
    // The update went through school, so the client begins a new transaction to be sure of reading
    // it in the save below.
    client.commit();
    client.start();
    EXPECT_EQ(save({.id = 96002, .partnerNr = "40001", .navn = "Efterfølger"}), "");
}

// A refusal here is an ordinary result row with SLETTET 0 and the reason in STATUS, not an
// exception as in a save. The deletion itself sets the partner's DELETED flag and leaves the row
// in place.
TEST_F(KreditorDbTest, TheDeleteProcedureDeletesACreditorWithoutPostingsOnly)
{
    // The paper supplier has postings on the collective creditor account.
    EXPECT_EQ(deleteAnswer(87320), "betaleren har tilknyttet posteringer!|0");
    EXPECT_EQ(partnerOf(87310), "KREDITOR|K|40001|0|86121314");
    // The water works has none: deleted at once, without the school side's payer check.
    EXPECT_EQ(deleteAnswer(87322), "Betaler blev slettet!|1");
    EXPECT_EQ(partnerOf(87312), "KREDITOR|K|40003|1|-");
}

// Both calls are for the same partner and differ in the last argument alone. With 1 the payer tick
// stops the deletion and the partner is left as it was, so the second call, with 0, can still
// delete it.
TEST_F(KreditorDbTest, ThePayerCheckHoldsForTheCustomerCatalogueOnly)
{
    // A payer still ticked on the school side, with nothing in the books; the database keeps
    // posted vouchers, so the owner sets that rule aside here.
    school.exec("DELETE FROM TUVOFI_POSTERING WHERE PARTNER_ID = 86112");
    school.exec("ALTER TRIGGER TUVOPA_BILAG_BD INACTIVE");
    school.exec("DELETE FROM TUVOPA_BILAG WHERE PARTNER_ID = 86112");
    school.exec("UPDATE TABONNEMENT SET DELETED = 1 WHERE PARTNER_ID = 86112");
    client.commit();
    client.start();
    EXPECT_EQ(row("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(86112, 1, 1)"),
              "betaleren har flueben i betaler!|0");
    EXPECT_EQ(row("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(86112, 1, 0)"),
              "Betaler blev slettet!|1");
}

// ---- the window

namespace {

// Drives the real windows. Dialogs and modal windows are scripted, and an expectation has to be
// registered before the action that brings the dialog up, because that action waits for the
// answer.
class KreditorWindowTest : public EconomyTest
{
protected:
    // The picker's hook is static and would carry over into the next test, so it is cleared first.
    // Deletions already posted are then delivered by hand, the windows still left are deleted, and
    // the base fixture comes last, as the windows work on its database.
    void TearDown() override
    {
        TfrmVaelgKundeDlg::SetKreditorOversigt({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deleting one window may take another that it owns with it. The guarded pointer then
        // turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmUvoKreditorOversigt *>(w) || qobject_cast<TfrmUvoPartner *>(w))
                windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        EconomyTest::TearDown();
    }

    // Reads one field of the rows in the order the grid shows them, so a comparison covers the
    // sorting as well as the content.
    static QStringList column(TfrmUvoKreditorOversigt &w, const char *Field)
    {
        QStringList out;
        for (int row : w.cxgKreditorer->sourceRowsInViewOrder())
            out << w.cxgKreditorer->value(row, QLatin1String(Field)).toString();
        return out;
    }
    // The field in the focused row, or an empty text when no row has the focus.
    static QString focused(TfrmUvoKreditorOversigt &w, const char *Field)
    {
        const int row = w.cxgKreditorer->currentSourceRow();
        return row < 0 ? QString() : w.cxgKreditorer->value(row, QLatin1String(Field)).toString();
    }
    // Setting the text in code does not emit textEdited, and editingFinished normally comes from
    // Return or from leaving the field. Both are emitted by hand, in the order a user would cause
    // them; the second is what brings the padding, as when "12" becomes "0012".
    static void type(QLineEdit *Edit, const QString &Text)
    {
        Edit->setText(Text);
        emit Edit->textEdited(Text);
        emit Edit->editingFinished();
    }
    // Reads through school and not through the window's data, so it checks what a save left in the
    // database.
    QString value(const QString &sql) { return school.scalar(sql).toString(); }
    // The last number drawn from the creditor series, not the next one: after 50003 has been given
    // out this is 50003.
    int series()
    {
        return school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87003").toInt();
    }

    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(KreditorWindowTest, TheListShowsTheCreditorsWithTheirBalanceAndTheModesTheirCommands)
{
    open();
    TfrmUvoKreditorOversigt w(nullptr);
    EXPECT_EQ(w.windowTitle(), "Kreditor oversigt");
    EXPECT_EQ(column(w, "PARTNERNR"), (QStringList{"40001", "40002", "40003"}));
    ASSERT_TRUE(w.List().locate("PARTNER_ID", 87320));
    EXPECT_EQ(w.List().fieldByName("SALDO").asDecimal(), db::Decimal(-95000, 2));
    ASSERT_TRUE(w.List().locate("PARTNER_ID", 87322));
    EXPECT_TRUE(w.List().fieldByName("SALDO").isNull()) << "no postings: empty";
    EXPECT_EQ(w.Mode(), TfrmUvoKreditorOversigt::Liste);
    // The window is never shown in this test, so isVisible() would be false for its widgets.
    // isVisibleTo() tells whether the panel would appear if the window were shown.
    EXPECT_FALSE(w.pnlDetaljer->isVisibleTo(&w));
    EXPECT_TRUE(w.actVisDetaljer->isVisible());
    EXPECT_FALSE(w.actVisKontokort->isEnabled());
    EXPECT_FALSE(w.actUdskrivKontoudtog->isEnabled());
    EXPECT_TRUE(w.edPARTNERNR->isEnabled()) << "the demo numbers by hand";

    // The FI-card creditor's details.
    ASSERT_TRUE(w.cxgKreditorer->locateId(87321));
    w.actVisDetaljerExecute();
    EXPECT_EQ(w.lblOverskrift->text(), "Redigere/vis kreditor");
    EXPECT_TRUE(w.pnlDetaljer->isVisibleTo(&w));
    EXPECT_FALSE(w.cxgKreditorer->isEnabled());
    EXPECT_FALSE(w.btnOpretNy->isVisibleTo(&w));
    EXPECT_TRUE(w.btnLukDetaljer->isVisibleTo(&w));
    EXPECT_EQ(w.edNAVN->text(), "Skoleforsyningen A/S");
    EXPECT_EQ(w.cbKORTART->currentText(), "71");
    EXPECT_EQ(w.edFIKREDITORNR->text(), "87654321");
    EXPECT_EQ(w.cbBETAL_BETINGELSE->currentText(), QString::fromUtf8("Løbende måned + 30"));
    EXPECT_FALSE(w.edKRED_REGNR->isEnabled());
    EXPECT_TRUE(w.edFIKREDITORNR->isEnabled());
    EXPECT_EQ(w.edNAVN->maxLength(), 35);
    EXPECT_EQ(w.edEMAIL->maxLength(), 255);

    // Clearing the card fields opens the bank fields; a registration number closes the card's.
    w.cbKORTART->setCurrentIndex(0);
    type(w.edFIKREDITORNR, "");
    EXPECT_TRUE(w.edKRED_REGNR->isEnabled());
    type(w.edKRED_REGNR, "12");
    EXPECT_EQ(w.edKRED_REGNR->text(), "0012");
    EXPECT_FALSE(w.cbKORTART->isEnabled());
    // The field need not be cleared: a zero counts as no registration number, so the card fields
    // open again.
    type(w.edKRED_REGNR, "0");
    EXPECT_TRUE(w.cbKORTART->isEnabled());
    w.actAnnullerExecute();
    EXPECT_EQ(w.Mode(), TfrmUvoKreditorOversigt::Liste);
    EXPECT_FALSE(w.Modified());
}

TEST_F(KreditorWindowTest, CreateEditSaveCancelAndCloseWithTheQuestion)
{
    open();
    // Allocated on the heap because the window is later closed with WA_DeleteOnClose and then
    // deletes itself.
    auto *w = new TfrmUvoKreditorOversigt(nullptr);
    w->actOpretExecute();
    EXPECT_EQ(w->Mode(), TfrmUvoKreditorOversigt::Opret);
    EXPECT_EQ(w->lblOverskrift->text(), "Opret kreditor");
    EXPECT_TRUE(w->btnOpretNy->isVisibleTo(w));
    // A creation counts as modified from the start, before anything is typed.
    EXPECT_TRUE(w->Modified());

    // The number is checked: empty, then a debtor's number that only the database knows.
    dialogs.expectMessage("Kreditornr skal være udfyldt", shell::MessageKind::Information);
    w->actLukDetaljerExecute();
    EXPECT_EQ(w->Mode(), TfrmUvoKreditorOversigt::Opret);
    type(w->edNAVN, "Ny Leverandør");
    // The save procedure has its own wording for a number in use; the window shows the same text
    // as the field rule does.
    dialogs.expectMessage("Det valgte kreditornr findes i forvejen",
                          shell::MessageKind::Information);
    type(w->edPARTNERNR, "20011");
    w->actLukDetaljerExecute();
    EXPECT_EQ(w->Mode(), TfrmUvoKreditorOversigt::Opret);

    // An FI number of the wrong length for card type 71.
    type(w->edPARTNERNR, "40100");
    w->cbKORTART->setCurrentText("71");
    // The letter keeps the number from being padded, so it stays at seven characters and fails the
    // length of eight. "1234567" further down is padded with one zero and passes.
    type(w->edFIKREDITORNR, "123456x");
    dialogs.expectError("Kreditornr skal være på 8 cifre på kortart 71");
    w->actLukDetaljerExecute();
    EXPECT_EQ(w->Mode(), TfrmUvoKreditorOversigt::Opret);
    type(w->edFIKREDITORNR, "1234567");
    EXPECT_EQ(w->edFIKREDITORNR->text(), "01234567") << "padded to the card type's length";
    w->actLukDetaljerExecute();
    EXPECT_EQ(w->Mode(), TfrmUvoKreditorOversigt::Liste);
    EXPECT_FALSE(w->Modified()) << "a creation is committed";
    // The list is left on the new creditor, which the following steps rely on when they open the
    // details without locating a row.
    EXPECT_EQ(focused(*w, "PARTNERNR"), "40100");
    EXPECT_EQ(value("SELECT K.NAVN || '/' || K.KORTART || '/' || K.BETALER_ID || '/' || "
                    "P.KUNDETYPE FROM TUVOPA_KREDITOR_INT K JOIN TUVOPA_PARTNER P ON "
                    "P.SYSTEM_EKSTERN_ID = K.ID AND P.SYSTEM_ID = 'KREDITOR' WHERE P.PARTNERNR "
                    "= '40100'"),
              QString::fromUtf8("Ny Leverandør/71/01234567/K"));

    // An edit cancelled goes back; one saved with "Gem" stays.
    w->actVisDetaljerExecute();
    type(w->edNAVN, "Forkert navn");
    // Leaving the details of an existing creditor keeps the edit pending, whereas leaving a
    // creation commits it. The edit then waits for "Gem", a cancel or the question on closing.
    w->actLukDetaljerExecute();
    EXPECT_TRUE(w->Modified());
    w->actAnnullerExecute();
    EXPECT_EQ(focused(*w, "NAVN"), QString::fromUtf8("Ny Leverandør"));
    w->actVisDetaljerExecute();
    type(w->edTLFNR, "44444444");
    // Saving leaves the details open, so the next name is typed without opening them again.
    w->actGemExecute();
    EXPECT_FALSE(w->Modified());
    EXPECT_EQ(value("SELECT TLFNR FROM TUVOPA_PARTNER WHERE PARTNERNR = '40100'"), "44444444");

    // Closing with an edit asks; Yes saves.
    type(w->edNAVN, "Navn ved luk");
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
    QPointer<TfrmUvoKreditorOversigt> alive(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_TRUE(w->close());
    // With WA_DeleteOnClose, close() posts the deletion for later. No event loop runs here, so it
    // is delivered by hand, and the first window is gone before the second is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(value("SELECT NAVN FROM TUVOPA_KREDITOR_INT K JOIN TUVOPA_PARTNER P ON "
                    "P.SYSTEM_EKSTERN_ID = K.ID AND P.SYSTEM_ID = 'KREDITOR' WHERE P.PARTNERNR "
                    "= '40100'"),
              "Navn ved luk");

    // And No rolls back.
    auto *again = new TfrmUvoKreditorOversigt(nullptr);
    ASSERT_TRUE(again->cxgKreditorer->locateId(87320));
    again->actVisDetaljerExecute();
    type(again->edNAVN, "Ikke gemt");
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
    again->setAttribute(Qt::WA_DeleteOnClose);
    again->show();
    // The close goes through on No too; the answer decides what happens to the edit, not whether
    // the window closes. TearDown delivers this window's deletion.
    EXPECT_TRUE(again->close());
    // 87310 is the creditor's own id, belonging to the partner 87320 that was located in the grid.
    EXPECT_EQ(value("SELECT NAVN FROM TUVOPA_KREDITOR_INT WHERE ID = 87310"), "Fyrby Papirhandel");
}

TEST_F(KreditorWindowTest, AutomaticNumbersFollowTheSeriesPassNumbersInUseAndGoBackOnCancel)
{
    // Written before the window is made, because the window must show the number field closed as
    // soon as it is constructed.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_BRUG_AUTOGEN_AF_KREDNR = 1 WHERE ID = "
                "87000");
    // A number typed by hand earlier, just ahead of the series.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, KUNDETYPE, DELETED) VALUES (96010, 1, 'DEBITOR', 96110, '50001', 'D', "
                "0)");
    open();
    TfrmUvoKreditorOversigt w(nullptr);
    EXPECT_FALSE(w.edPARTNERNR->isEnabled());
    w.actOpretExecute();
    // 50001 is held by the debtor inserted above, so the draw passes it and stops at 50002.
    EXPECT_EQ(w.edPARTNERNR->text(), "50002");
    type(w.edNAVN, "Første");
    // Saves the current creditor and starts the next creation in one step, so 50002 is stored and
    // 50003 is drawn.
    w.actOpretNyExecute();
    EXPECT_EQ(w.edPARTNERNR->text(), "50003");
    type(w.edNAVN, "Anden");
    w.actLukDetaljerExecute();
    EXPECT_EQ(series(), 50003);
    EXPECT_TRUE(column(w, "PARTNERNR").contains("50002"));
    EXPECT_TRUE(column(w, "PARTNERNR").contains("50003"));

    // A creation cancelled gives its number back; the committed ones stay drawn.
    w.actOpretExecute();
    EXPECT_EQ(w.edPARTNERNR->text(), "50004");
    w.actAnnullerExecute();
    // The cancel takes the series from 50004 back to 50003, and the next creation therefore gets
    // 50004 once more, without a gap.
    EXPECT_EQ(series(), 50003);
    w.actOpretExecute();
    EXPECT_EQ(w.edPARTNERNR->text(), "50004");
    w.actAnnullerExecute();
}

TEST_F(KreditorWindowTest, DeletingAsksAndDeletesOnlyACreditorWithoutPostings)
{
    open();
    TfrmUvoKreditorOversigt w(nullptr);
    ASSERT_TRUE(w.cxgKreditorer->locateId(87320));
    dialogs.expectQuestion("Vil du slette \"Fyrby Papirhandel\"?", shell::Answer::Yes);
    // The first line is the window's own, the second is the STATUS text of the delete procedure.
    // The question comes first, so the two expectations are registered in that order.
    dialogs.expectMessage("Kunden blev ikke slettet, \nbetaleren har tilknyttet posteringer!",
                          shell::MessageKind::Information);
    w.actSletExecute();
    EXPECT_EQ(column(w, "PARTNERNR").size(), 3);

    ASSERT_TRUE(w.cxgKreditorer->locateId(87322));
    dialogs.expectQuestion("Vil du slette \"Fyrby Vandværk\"?", shell::Answer::Yes);
    dialogs.expectMessage("Betaler blev slettet!", shell::MessageKind::Information);
    w.actSletExecute();
    EXPECT_EQ(column(w, "PARTNERNR"), (QStringList{"40001", "40002"}));
    // The deletion marks both rows, the creditor 87312 and its partner 87322, and removes neither.
    EXPECT_EQ(value("SELECT K.DELETED || '/' || P.DELETED FROM TUVOPA_KREDITOR_INT K JOIN "
                    "TUVOPA_PARTNER P ON P.ID = 87322 WHERE K.ID = 87312"),
              "1/1");
}

TEST_F(KreditorWindowTest, ThePickersCreateOpensTheWindowAndReturnsTheNewCreditor)
{
    open();
    // The picker reaches the creditor window through this hook. TearDown resets it.
    TfrmVaelgKundeDlg::SetKreditorOversigt(
        [](QWidget *Owner) { return TfrmUvoKreditorOversigt::Open(Owner, true); });
    // The script runs while SelectCustomer below is waiting for the picker to close, so it must be
    // in place before that call.
    modals.expect("frmVaelgKundeDlg", [this](QDialog &d) {
        auto &picker = dynamic_cast<TfrmVaelgKundeDlg &>(d);
        // The inner script is registered before the click that opens the creditor window, since
        // the click does not return until that window is closed.
        modals.expect("frmUvoKreditorOversigt", [](QDialog &o) {
            auto &w = dynamic_cast<TfrmUvoKreditorOversigt &>(o);
            w.actOpretExecute();
            type(w.edPARTNERNR, "40200");
            type(w.edNAVN, "Fra vælgeren");
            w.actLukDetaljerExecute();
            // Ends the inner modal window, which lets the picker go on with the new creditor as
            // its current row.
            w.close();
        });
        picker.btnOpret->click();
        const int row = picker.cxgKunder->currentSourceRow();
        EXPECT_EQ(picker.cxgKunder->value(row, "PARTNERNR").toString(), "40200");
        tests::clickButton(d, "btnOk");
    });
    QString nr;
    // Returns the partner's id, not the creditor's, and gives the number back through nr.
    const int id = TfrmVaelgKundeDlg::SelectCustomer(nullptr, 0, 1, nr);
    EXPECT_EQ(nr, "40200");
    EXPECT_EQ(id, school.scalar("SELECT ID FROM TUVOPA_PARTNER WHERE PARTNERNR = '40200'").toInt());
}

TEST_F(KreditorWindowTest, TheCreditorCustomerWindowShowsTheCatalogueKreditor)
{
    open();
    // The catalogue is described in code and must be complete before Open, which builds the
    // window's frames from the module's catalogues.
    TKundeKatalog &kreditor = GetPartnerModul().AddKundeKatalog();
    kreditor.Caption = "Kreditor";
    kreditor.SystemId = "KREDITOR";
    kreditor.TableName = "VKREDITORE";
    kreditor.SetKind(TKundeKatalog::Kreditor);
    kreditor.SetEconomyTable(true);
    // One procedure serves both insert and update. It has no parameter for the email, the card
    // type or the FI number, so a save from here must leave those columns alone.
    const QString iu = "EXECUTE PROCEDURE SP_UVO_KREDITOR_IU(:REGNSKABS_ID, :ID, :FORNAVN, "
                       ":ADRESSE1, :ADRESSE2, :POSTNR, :KRED_CVRNR, :KRED_EANNR, "
                       ":KRED_KONTAKTPERSON, :REGNR, :KONTONR, :PARTNERNR, :SYSTEM_ID)";
    kreditor.SetInsertSQL(iu);
    kreditor.SetUpdateSQL(iu);
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Kreditor");
    ASSERT_EQ(w->Frames().size(), 1);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    QStringList names;
    for (int r = 0; r < frame.List().recordCount(); ++r)
        names << frame.List().value(r, frame.List().fieldIndex("FORNAVN")).toString();
    // Sorted before the comparison, as the order of the list is not what is tested.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Fyrby Papirhandel", "Fyrby Vandværk", "Skoleforsyningen A/S"}));

    // A save from the catalogue keeps what its list does not carry.
    frame.LocatePartner(87311);
    frame.edFORNAVN->setText("Skoleforsyningen ApS");
    // setText does not emit this signal, so without it the frame would not be told of a user's
    // edit.
    emit frame.edFORNAVN->textEdited("Skoleforsyningen ApS");
    // Finishes the pending edit in the frames before the save is triggered.
    frame.CheckBrowseModeAll();
    w->actGem->trigger();
    // The new name is stored, while the email, card type 71 and FI number 87654321 are as they
    // were.
    EXPECT_EQ(value("SELECT NAVN || '/' || EMAIL || '/' || KORTART || '/' || BETALER_ID FROM "
                    "TUVOPA_KREDITOR_INT WHERE ID = 87311"),
              "Skoleforsyningen ApS/faktura@skoleforsyningen.dk/71/87654321");
}
