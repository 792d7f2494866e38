/*
 * Drives the journal window TfrmPosteringsKladde the way a clerk would: pick a journal with
 * VaelgKladde, trigger actions or write grid cells, then compare the grid, the database rows and
 * the counter of the voucher series. The fixture opens the demo database and holds the scripted
 * dialogs. An expected message or answer has to be queued before the action that raises it. Where
 * a test needs other demo data, it changes the rows by SQL before the window reads the journal.
 * The numbering rules run through many of the tests, since a new, inserted, copied, deleted or
 * counted-back line can touch the series.
 */
#include "economy/core/kladde_window.h"

#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/vaelg_dialoger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

// A namespace of their own: the test programs build in unity batches.
namespace kladdewindowtest {

namespace {

using shell::Answer;

// Ids of demo journals. Several SQL texts below spell the same numbers out, 87210 for Kassekladde
// for instance, so changing a constant means changing those texts as well.
constexpr int Diverse = 87201, Kassekladde = 87210, Gentag = 87211, Laast = 87212;

// Kassekladde starts with six lines, source rows 0 to 5, stored under the ids 87250 to 87255. They
// form three vouchers of two lines each, 1001 to 1003. The row numbers and ids in the tests rely
// on that layout.
class KladdeWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        // A window that closes with a deferred delete is destroyed when that event is delivered,
        // and no event loop runs between tests. Delivering the events here lets such windows go
        // before the base fixture tears down what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    // Reads the last number drawn, not the next one: it gives 1003 while 1003 is the newest
    // voucher and 1004 once a new line has taken that number. The default id is the series
    // Kassekladde draws from; Diverse draws from 87004.
    int serie(int id = 87095)
    {
        return school
            .scalar(QString("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = %1").arg(id))
            .toInt();
    }
    // Asks the database instead of the grid, so a match shows that the change was written and not
    // just displayed. One value comes back, which is why the queries join several columns or rows
    // into one string.
    QVariant stored(const QString &sql) { return school.scalar(sql); }
    // The lines shown as "BILAGSNR TEKST", in order.
    static QStringList lines(const TfrmPosteringsKladde &w)
    {
        QStringList out;
        // Goes by view order and leaves out rows a filter hides, so the result is what the user
        // sees. The trim turns a line without text into its bare number, "1001" rather than "1001
        // ".
        for (int row : w.cxgLinjer->sourceRowsInViewOrder())
            out << (w.cxgLinjer->value(row, "BILAGSNR").toString() + u' ' +
                    w.cxgLinjer->value(row, "TEKST").toString())
                       .trimmed();
        return out;
    }
    // The row counts in the source model, so sorting or filtering the view does not move it.
    static QModelIndex cell(const TfrmPosteringsKladde &w, int row, const QString &field)
    {
        return w.cxgLinjer->sourceModel()->index(row, w.cxgLinjer->columnOfField(field));
    }
    // A grid edit as the cell editor hands it over.
    static bool edit(TfrmPosteringsKladde &w, int row, const QString &field, const QVariant &value)
    {
        // Returns false when the model refuses the value. It writes straight to the model and so
        // also tests the refusal itself, even for a cell whose editor would not open.
        return w.cxgLinjer->sourceModel()->setData(cell(w, row, field), value, Qt::EditRole);
    }
    static bool editable(const TfrmPosteringsKladde &w, int row, const QString &field)
    {
        // Views look at this flag before they open an editor, so it answers whether the user could
        // start typing in the cell at all.
        return w.cxgLinjer->sourceModel()->flags(cell(w, row, field)) & Qt::ItemIsEditable;
    }
    static QVariant value(const TfrmPosteringsKladde &w, int row, const QString &field)
    {
        return w.cxgLinjer->value(row, field);
    }

    tests::ScriptedDialogs dialogs;
};

TEST_F(KladdeWindowTest, ShowsTheDemoCashJournalWithItsSidesAndOpensOnce)
{
    TfrmPosteringsKladde *w = ShowPosteringsKladde(nullptr, Kassekladde);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Kladder");
    EXPECT_EQ(w->cbKladde->currentText(), "Kassekladde");
    EXPECT_EQ(lines(*w), QStringList({"1001 Kontingenter indbetalt", "1001 Kontingenter indbetalt",
                                      "1002 Lejrskole", "1002 Lejrskole", "1003 Papir og toner",
                                      "1003 Papir og toner"}));
    // The text as painted, where value() gives the key behind it. On row 1 the account reads
    // "3010" here and K91002 there, and the VAT type reads "S25" here and 91100 there.
    const auto shown = [&](int row, const QString &field) {
        return w->cxgLinjer->displayText(row, w->cxgLinjer->columnOfField(field));
    };
    // The "Konto" side of the bank line, the "Mod konto" side with its VAT type.
    EXPECT_EQ(shown(0, "MOD_KONTOTYPE_TILHOER"), "Bank");
    EXPECT_EQ(shown(0, "MOD_KONTO_PARTNER_ID"), "6010");
    EXPECT_EQ(shown(0, "MOD_KONTO_NAVN"), "Bankkonto");
    EXPECT_EQ(shown(0, "BELOB"), "1.500,00");
    // Captions and field names run crosswise: the column "Mod konto" is KONTO_PARTNER_ID, while
    // "Konto" is MOD_KONTO_PARTNER_ID. Keep this in mind when reading the other tests.
    EXPECT_EQ(shown(1, "KONTO_PARTNER_ID"), "3010");
    EXPECT_EQ(shown(1, "KONTO_NAVN"), "Kontingenter");
    EXPECT_EQ(shown(1, "MOMSTYPE_ID"), "S25");
    EXPECT_EQ(shown(2, "MOD_KONTO_PARTNER_ID"), "20011");
    EXPECT_EQ(shown(5, "KONTOTYPE_TILHOER"), "Kreditor");
    EXPECT_EQ(shown(5, "KONTO_PARTNER_ID"), "40002");
    EXPECT_TRUE(w->lblStatus->text().isEmpty());
    EXPECT_TRUE(w->actOpret->isEnabled());
    EXPECT_FALSE(w->actAktiverKladde->isVisible());
    EXPECT_TRUE(w->actBogforAlle->isEnabled());

    EXPECT_EQ(ShowPosteringsKladde(nullptr, 0), w) << "one window at a time";
    // The QPointer turns null when the window is destroyed, while the plain pointer w would
    // dangle, so w must not be used after the events are sent below.
    QPointer<TfrmPosteringsKladde> closed = w;
    // Closing only schedules the delete. The events have to be sent by hand before the pointer can
    // be checked.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "Escape closes and frees the window";
}

TEST_F(KladdeWindowTest, ANewLineDrawsTheJournalsSeriesOrContinuesTheVoucherAbove)
{
    TfrmPosteringsKladde w;
    // An empty journal without a series of its own draws the first "BILAG" series.
    ASSERT_TRUE(w.VaelgKladde(Diverse));
    w.actOpret->trigger();
    EXPECT_EQ(lines(w), QStringList({"1"}));
    EXPECT_EQ(serie(87004), 1);
    // No save action has been triggered, so creating the line is enough to store it.
    EXPECT_EQ(stored("SELECT BILAGSNR FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87201 "
                     "AND DELETED = 0")
                  .toInt(),
              1);
    EXPECT_EQ(value(w, 0, "DATO").toDate(), QDate::currentDate());
    EXPECT_EQ(value(w, 0, "MOD_KONTOTYPE_TILHOER").toString(), "F");

    // After the demo's balanced last voucher a new number, after a half-typed one the same.
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    w.actOpret->trigger();
    // Six demo lines fill rows 0 to 5, so the appended line is row 6. Voucher 1003 balances, which
    // makes the series move on to 1004.
    EXPECT_EQ(value(w, 6, "BILAGSNR").toInt(), 1004);
    EXPECT_EQ(serie(), 1004);
    // One side and an amount of 250,00 leave voucher 1004 out of balance. The next line therefore
    // joins it, and the series stays at 1004 instead of drawing 1005.
    ASSERT_TRUE(edit(w, 6, "MOD_KONTO_PARTNER_ID", "K91006"));
    ASSERT_TRUE(edit(w, 6, "BELOB", "250,00"));
    w.actOpret->trigger();
    EXPECT_EQ(value(w, 7, "BILAGSNR").toInt(), 1004);
    EXPECT_EQ(serie(), 1004);

    // Inserted in the middle: the number of the line above, and the order saved.
    w.cxgLinjer->setCurrentSourceRow(2);
    // The new line goes in above the current one, the first 1002 line, and takes 1001 from the
    // line over it even though that voucher already balances. Nothing is drawn from the series.
    w.actIndsaetVedMarkoer->trigger();
    EXPECT_EQ(lines(w).mid(0, 4),
              QStringList({"1001 Kontingenter indbetalt", "1001 Kontingenter indbetalt", "1001",
                           "1002 Lejrskole"}));
    EXPECT_EQ(serie(), 1004);
    // The line numbers must run from 1 to 9 without a gap, for six demo lines, two appended and
    // one inserted. The inner ORDER BY settles the order in which LIST joins the rows.
    EXPECT_EQ(stored("SELECT LIST(BILAGSNR || ':' || BILAGS_LINJENR) FROM (SELECT BILAGSNR, "
                     "BILAGS_LINJENR FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87210 AND "
                     "DELETED = 0 ORDER BY BILAGS_LINJENR)")
                  .toString(),
              "1001:1,1001:2,1001:3,1002:4,1002:5,1003:6,1003:7,1004:8,1004:9");
}

TEST_F(KladdeWindowTest, TheModKontoDecidesTheKindAndWhetherAVatTypeMayBeGiven)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    EXPECT_EQ(value(w, 1, "KONTOTYPE").toString(), "D");
    EXPECT_TRUE(editable(w, 1, "MOMSTYPE_ID"));
    EXPECT_FALSE(editable(w, 0, "MOMSTYPE_ID")) << "no operating account on the line";

    // A creditor as "Mod konto": the type empties the key, the creditor is chosen.
    ASSERT_TRUE(edit(w, 1, "KONTOTYPE_TILHOER", "K"));
    EXPECT_TRUE(value(w, 1, "KONTO_PARTNER_ID").toString().isEmpty());
    // The key's first letter tells which register it comes from. P87320 is stored as PARTNER_ID
    // 87320, and K91003 further down as KONTO_ID 91003.
    ASSERT_TRUE(edit(w, 1, "KONTO_PARTNER_ID", "P87320"));
    EXPECT_TRUE(value(w, 1, "KONTOTYPE").toString().isEmpty());
    // A creditor takes no VAT type, so the one the line had is reset to 0 as well as locked.
    // Otherwise the old type would stay on a line where the user cannot change it.
    EXPECT_EQ(value(w, 1, "MOMSTYPE_ID").toInt(), 0);
    EXPECT_FALSE(editable(w, 1, "MOMSTYPE_ID"));
    EXPECT_EQ(stored("SELECT PARTNER_ID || '/' || MOMSTYPE_ID FROM TUVOFI_POSTKLADDELINJE WHERE "
                     "ID = 87251")
                  .toString(),
              "87320/0");

    // An operating account typed by its number makes it editable again.
    ASSERT_TRUE(edit(w, 1, "KONTOTYPE_TILHOER", "F"));
    ASSERT_TRUE(edit(w, 1, "KONTO_PARTNER_ID", "K91003"));
    EXPECT_EQ(value(w, 1, "KONTOTYPE").toString(), "D");
    EXPECT_TRUE(editable(w, 1, "MOMSTYPE_ID"));
    ASSERT_TRUE(edit(w, 1, "MOMSTYPE_ID", 91101));
    EXPECT_EQ(stored("SELECT KONTO_ID || '/' || MOMSTYPE_ID FROM TUVOFI_POSTKLADDELINJE WHERE ID "
                     "= 87251")
                  .toString(),
              "91003/91101");

    // A register type with exactly one entry fills the key in.
    ASSERT_TRUE(edit(w, 0, "MOD_KONTOTYPE_TILHOER", "P"));
    EXPECT_EQ(value(w, 0, "MOD_KONTO_PARTNER_ID").toString(), "K91005");
}

TEST_F(KladdeWindowTest, BadAmountsDatesAndKeysAreRefusedInTheCellAndNothingIsWritten)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    // The comma is the decimal sign, so "12,345" has three decimals and is refused rather than
    // read as twelve thousand.
    dialogs.expectError("\"12,345\" er ikke et beløb. Skriv beløbet med decimalkomma eller "
                        "-punktum og højst to decimaler, f.eks. 1.234,50.");
    EXPECT_FALSE(edit(w, 0, "BELOB", "12,345"));
    dialogs.expectError("\"31-02-2026\" er ikke en dato. Skriv datoen som dd-mm-åååå.");
    EXPECT_FALSE(edit(w, 0, "DATO", "31-02-2026"));
    // The message counts lines from 1, so source row 1 is "Kladdelinje 2". It names the side by
    // its caption, "Mod konto".
    dialogs.expectError(
        "Kladdelinje 2, Mod konto: kontoen K87105 findes ikke i regnskabet, er slettet eller "
        "spærret.");
    EXPECT_FALSE(edit(w, 1, "KONTO_PARTNER_ID", "K87105"));
    EXPECT_EQ(value(w, 1, "KONTO_PARTNER_ID").toString(), "K91002") << "the row is as before";
    EXPECT_EQ(stored("SELECT BELOB || '/' || KONTO_ID FROM TUVOFI_POSTKLADDELINJE WHERE ID = "
                     "87251")
                  .toString(),
              "1500.00/91002");

    // The point groups thousands and the comma starts the decimals, so "1.234,5" is 1234.5. The
    // cast to text below lets the check see both stored decimals.
    ASSERT_TRUE(edit(w, 0, "BELOB", "1.234,5"));
    EXPECT_EQ(stored("SELECT CAST(BELOB AS VARCHAR(20)) FROM TUVOFI_POSTKLADDELINJE WHERE ID = "
                     "87250")
                  .toString(),
              "1234.50");
    // A date outside the posting period is taken, and drawn red.
    const QDate before = OkonomiSystem()->Config().POSTERINGSDATO.addDays(-1);
    ASSERT_TRUE(edit(w, 0, "DATO", before.toString("dd-MM-yyyy")));
    EXPECT_EQ(stored("SELECT DATO FROM TUVOFI_POSTKLADDELINJE WHERE ID = 87250").toDate(), before);
    // The colour comes from the grid's own model on top of the source, so the index has to be
    // mapped first.
    const QModelIndex shownDate = w.cxgLinjer->gridModel()->mapFromSource(cell(w, 0, "DATO"));
    EXPECT_EQ(shownDate.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // An invalid value means no colour of its own: the neighbouring line, whose date was not
    // touched, is drawn as usual.
    EXPECT_FALSE(w.cxgLinjer->gridModel()
                     ->mapFromSource(cell(w, 1, "DATO"))
                     .data(Qt::ForegroundRole)
                     .isValid());
}

TEST_F(KladdeWindowTest, DeletingTakesTheVouchersOtherLinesAndCountsBackOnlyAFreeNumber)
{
    // The last voucher was made from an invoice.
    school.exec(
        "UPDATE TUVOFI_POSTKLADDELINJE SET OPR_BILAG_ID = 91300 WHERE ID IN (87254, 87255)");
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));

    dialogs.expectMessage("Du skal først vælge en eller flere linier",
                          shell::MessageKind::Information);
    w.cxgLinjer->clearSelectedRows();
    w.actSlet->trigger();

    // No: nothing goes.
    w.cxgLinjer->selectIds({"87254"});
    dialogs.expectQuestion("Ved sletning af posteringskladdelinier, kan der forekomme huller\ni "
                           "bilagsnummereringen.\nVil du slette de markerede linier?",
                           Answer::No);
    w.actSlet->trigger();
    EXPECT_EQ(lines(w).size(), 6);

    // The wording was checked in the round above, so only the answer is given here.
    dialogs.expectQuestion({}, Answer::Yes);
    w.actSlet->trigger();
    EXPECT_EQ(stored("SELECT LIST(ID || ':' || DELETED) FROM (SELECT ID, DELETED FROM "
                     "TUVOFI_POSTKLADDELINJE WHERE ID IN (87253, 87254, 87255) ORDER BY ID)")
                  .toString(),
              "87253:0,87254:1,87255:1");
    EXPECT_EQ(lines(w).size(), 4);
    // No remaining line carries 1003, so the series goes from 1003 back to 1002.
    EXPECT_EQ(serie(), 1002) << "the whole last voucher went";
}

TEST_F(KladdeWindowTest, DeletingPartOfTheLastVoucherKeepsTheSeriesAndALoneLineCountsBack)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    // Marks one line by id, queues the Yes and deletes. The lines here have no common invoice, so
    // the other line of the voucher is left alone.
    const auto slet = [&](const QString &id) {
        w.cxgLinjer->selectIds({id});
        dialogs.expectQuestion({}, Answer::Yes);
        w.actSlet->trigger();
    };
    slet("87255");
    EXPECT_EQ(serie(), 1003) << "the other line still carries 1003";
    slet("87254");
    EXPECT_EQ(serie(), 1002) << "nothing carries it any more";

    w.actOpret->trigger();
    // Four lines remain, so the new one is row 4. It draws 1003 again, the number just given back.
    ASSERT_EQ(value(w, 4, "BILAGSNR").toInt(), 1003);
    EXPECT_EQ(serie(), 1003);
    // The id is read from the grid because the database assigned it when the line was made.
    slet(value(w, 4, "ID").toString());
    EXPECT_EQ(serie(), 1002) << "a one-line last voucher";

    dialogs.expectQuestion("Du er ved at slette alle linier i din kladde, vil du fortsætte?",
                           Answer::Yes);
    w.actSletAlle->trigger();
    EXPECT_TRUE(lines(w).isEmpty());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87210 AND "
                     "DELETED = 0")
                  .toInt(),
              0);
    // Both 1001 and 1002 lose their lines, yet the series steps back once, from 1002 to 1001.
    EXPECT_EQ(serie(), 1001) << "only the last number comes back";
    dialogs.expectMessage("Der er ikke nogen linier at slette!", shell::MessageKind::Information);
    w.actSletAlle->trigger();
}

TEST_F(KladdeWindowTest, CountingBackMovesTheLastLineAndTellsWhenTheSeriesRefuses)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    // The line before carries 1003 too: the series keeps it.
    dialogs.expectMessage("Serienr tælleren kunne ikke nedtælles!",
                          shell::MessageKind::Information);
    w.actNedtaelSerienr->trigger();
    // Calling back() on an empty list is undefined, so this has to stop the test when no dialog
    // came.
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Bemærk");
    EXPECT_EQ(value(w, 5, "BILAGSNR").toInt(), 1003);
    EXPECT_EQ(serie(), 1003);

    // A lone last voucher goes back, its line onto the voucher before it.
    w.actOpret->trigger();
    ASSERT_EQ(value(w, 6, "BILAGSNR").toInt(), 1004);
    // Number 1004 belongs to this one line, so the series can return to 1003. The line is kept and
    // renumbered to 1003, both in the grid and in the table.
    w.actNedtaelSerienr->trigger();
    EXPECT_EQ(value(w, 6, "BILAGSNR").toInt(), 1003);
    EXPECT_EQ(stored("SELECT BILAGSNR FROM TUVOFI_POSTKLADDELINJE WHERE ID = " +
                     value(w, 6, "ID").toString())
                  .toInt(),
              1003);
    EXPECT_EQ(serie(), 1003);
}

TEST_F(KladdeWindowTest, ALockedJournalCannotBeEditedAndOffersActivation)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Laast));
    EXPECT_EQ(lines(w), QStringList({"999 Importerede lønninger"}));
    EXPECT_FALSE(w.actOpret->isEnabled());
    EXPECT_FALSE(w.actSlet->isEnabled());
    EXPECT_FALSE(w.actGem->isEnabled());
    EXPECT_TRUE(w.actAktiverKladde->isVisible());
    EXPECT_TRUE(w.actAktiverKladde->isEnabled());
    for (const char *f : {"DATO", "BILAGSNR", "TEKST", "BELOB", "KONTO_PARTNER_ID"})
        EXPECT_FALSE(editable(w, 0, f)) << f;
    EXPECT_FALSE(edit(w, 0, "TEKST", "Ændret"));
    // Triggering a disabled action does nothing in Qt, so the journal still has its one line.
    w.actOpret->trigger();
    EXPECT_EQ(lines(w).size(), 1);
}

TEST_F(KladdeWindowTest, ActivatingARepeatingJournalGivesItsLinesOneNewNumber)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Gentag));
    // Read from the row instead of written out, so the expected status text follows the demo data.
    const QDate sidst =
        stored("SELECT SIDST_BOGFORT FROM TUVOFI_POSTKLADDE WHERE ID = 87211").toDate();
    EXPECT_EQ(w.lblStatus->text(),
              "Kladde er gjort inaktiv og er sidst bogført d. " + sidst.toString("dd.MM.yyyy"));
    EXPECT_FALSE(w.actOpret->isEnabled());
    ASSERT_TRUE(w.actAktiverKladde->isVisible());
    // Activating clears the inactive flag, draws 1004 from the series and writes it on the
    // journal's line. The window then shows the new state without a new VaelgKladde.
    w.actAktiverKladde->trigger();
    EXPECT_EQ(stored("SELECT INAKTIV FROM TUVOFI_POSTKLADDE WHERE ID = 87211").toInt(), 0);
    EXPECT_EQ(stored("SELECT BILAGSNR FROM TUVOFI_POSTKLADDELINJE WHERE ID = 87260").toInt(), 1004);
    EXPECT_EQ(serie(), 1004);
    EXPECT_EQ(lines(w), QStringList({"1004 Husleje lejrskole"}));
    EXPECT_TRUE(w.lblStatus->text().isEmpty());
    EXPECT_TRUE(w.actOpret->isEnabled());
    EXPECT_FALSE(w.actAktiverKladde->isVisible());
}

TEST_F(KladdeWindowTest, TheDeletedViewShowsTheDeletedLinesAndTakesNoEdit)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    // The same action switches the view on and off; the second trigger below brings the six
    // ordinary lines back.
    w.actVisSlettede->trigger();
    EXPECT_TRUE(w.SlettetVisning());
    EXPECT_EQ(w.lblStatus->text(), "Slettet kladde visning !!!");
    EXPECT_EQ(lines(w), QStringList({"1000 Fejlindtastning"}));
    EXPECT_FALSE(w.cbSkjulBalancerende->isVisible());
    // The actions listed here create, change or look up things for lines, so they are off while
    // deleted lines are shown.
    for (QAction *a : {w.actOpret, w.actSlet, w.actSletAlle, w.actGem, w.actKopierLinie,
                       w.actIndsaetVedMarkoer, w.actVaelgKonto, w.actSlaaOCR})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (const char *f : {"DATO", "TEKST", "BELOB", "MOD_KONTO_PARTNER_ID", "MOMSTYPE_ID"})
        EXPECT_FALSE(editable(w, 0, f)) << f;
    EXPECT_FALSE(edit(w, 0, "TEKST", "Igen"));

    w.actVisSlettede->trigger();
    EXPECT_EQ(lines(w).size(), 6);
    EXPECT_TRUE(w.lblStatus->text().isEmpty());
    EXPECT_TRUE(w.actOpret->isEnabled());
}

TEST_F(KladdeWindowTest, CopyingALineOrTheFieldAbove)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    w.cxgLinjer->setCurrentSourceRow(1);
    w.actKopierLinie->trigger();
    ASSERT_EQ(lines(w).size(), 7);
    // The copy lands at the end, not below its source. Voucher 1003 balances, so the copy gets the
    // new number 1004 while account, VAT type and amount come along from row 1.
    EXPECT_EQ(lines(w).last(), "1004 Kontingenter indbetalt");
    EXPECT_EQ(value(w, 6, "KONTO_PARTNER_ID").toString(), "K91002");
    EXPECT_EQ(value(w, 6, "MOMSTYPE_ID").toInt(), 91100);
    EXPECT_EQ(value(w, 6, "BELOB").value<db::Decimal>().toString(), "1500.00");

    // F8 on "Tekst" of the new line copies the text above and moves right.
    ASSERT_TRUE(edit(w, 6, "TEKST", "Andet"));
    w.cxgLinjer->setCurrentCell(6, "TEKST");
    w.actKopierTilHoejre->trigger();
    // The text comes from row 5, the line right above, and not from row 1 that the line was copied
    // from.
    EXPECT_EQ(value(w, 6, "TEKST").toString(), "Papir og toner");
    EXPECT_EQ(w.cxgLinjer->currentField(), "BELOB");

    w.cxgLinjer->setCurrentCell(6, "MOMSTYPE_ID");
    dialogs.expectMessage("Moms kan ikke kopieres!", shell::MessageKind::Warning);
    w.actKopierTilHoejre->trigger();
}

TEST_F(KladdeWindowTest, TheFiltersHideBalancingLinesAndShowTheLinesDueToday)
{
    school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET KONTOTYPE_TILHOER = 'F', KONTO_ID = 91003 "
                "WHERE ID = 87250");
    school.exec("UPDATE TUVOFI_POSTKLADDE SET VIS_FORFALDSDATO = 1 WHERE ID = 87210");
    // One of the two 1002 lines falls due today, by the database's date, so the due filter must
    // leave exactly that one.
    school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET FORFALDSDATO = CURRENT_DATE WHERE ID = 87252");
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    // The window is not shown in this test, and a child of a hidden window is not visible.
    // isVisibleTo asks whether the box would appear if the window did.
    EXPECT_TRUE(w.cbForfaldenDagsdato->isVisibleTo(&w));
    w.cbSkjulBalancerende->setChecked(true);
    EXPECT_EQ(lines(w).size(), 5) << "the line with both sides is hidden";
    // Cleared again so that the due filter is tested alone.
    w.cbSkjulBalancerende->setChecked(false);
    w.cbForfaldenDagsdato->setChecked(true);
    EXPECT_EQ(lines(w), QStringList({"1002 Lejrskole"}));
}

} // namespace

namespace {

TEST_F(KladdeWindowTest, EnterGoesToTheNextCellAndCtrlEnterAppendsARow)
{
    TfrmPosteringsKladde w;
    w.show();
    w.activateWindow();
    // Keyboard focus and window shortcuts depend on the window being active, so no key is sent
    // before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    w.cxgLinjer->setFocus();
    w.cxgLinjer->setCurrentCell(0, "DATO");
    QTest::keyClick(w.cxgLinjer, Qt::Key_Return);
    EXPECT_EQ(w.cxgLinjer->currentField(), "BILAGSNR");
    // Plain Enter moves within the line, while Ctrl+Enter appends one from wherever the cursor
    // stands. The last voucher balances, so the new line gets 1004.
    QTest::keyClick(w.cxgLinjer, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(lines(w).size(), 7);
    EXPECT_EQ(value(w, 6, "BILAGSNR").toInt(), 1004);
    QTest::keyClick(w.cxgLinjer, Qt::Key_Insert);
    EXPECT_EQ(lines(w).size(), 8) << "Insert is \"Opret\"";
}

} // namespace

namespace {

TEST_F(KladdeWindowTest, VaelgKontoFillsTheFocusedSideFromTheAccountPicker)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    tests::ScriptedModals modals;
    // Queues what to do with the next account picker. It has to be called before the action,
    // because the action blocks in the modal dialog until the handler has closed it. The id is
    // captured by copy since the handler runs after choose has returned.
    const auto choose = [&](int id) {
        modals.expect("frmVaelgKontonrDlg", [id](QDialog &d) {
            // The reference cast throws if another kind of dialog opens, so a wrong dialog cannot
            // pass as the picker.
            auto &picker = dynamic_cast<TfrmVaelgKontonrDlg &>(d);
            EXPECT_TRUE(picker.cxgKonti->locateId(id)) << id;
            tests::clickButton(d, "btnOk");
        });
    };
    // "Mod konto" of the debtor line: an operating account with its VAT type.
    w.cxgLinjer->setCurrentCell(2, "KONTO_PARTNER_ID");
    choose(91002);
    w.actVaelgKonto->trigger();
    EXPECT_EQ(value(w, 2, "KONTOTYPE_TILHOER").toString(), "F");
    EXPECT_EQ(value(w, 2, "KONTO_PARTNER_ID").toString(), "K91002");
    EXPECT_EQ(value(w, 2, "KONTOTYPE").toString(), "D");
    // The user did not pick a VAT type; 91100 came along with account 91002.
    EXPECT_EQ(value(w, 2, "MOMSTYPE_ID").toInt(), 91100);
    EXPECT_EQ(stored("SELECT KONTO_ID || '/' || MOMSTYPE_ID FROM TUVOFI_POSTKLADDELINJE WHERE ID "
                     "= 87252")
                  .toString(),
              "91002/91100");

    // "Konto" of the next line: a debtor, keyed by its partner id.
    w.cxgLinjer->setCurrentCell(3, "MOD_KONTO_PARTNER_ID");
    choose(88132);
    w.actVaelgKonto->trigger();
    // The choice sets the type and the key together, D and P88132, and the number lands in the
    // MOD_ column of this side.
    EXPECT_EQ(value(w, 3, "MOD_KONTOTYPE_TILHOER").toString(), "D");
    EXPECT_EQ(value(w, 3, "MOD_KONTO_PARTNER_ID").toString(), "P88132");
    EXPECT_EQ(stored("SELECT MOD_PARTNER_ID FROM TUVOFI_POSTKLADDELINJE WHERE ID = 87253").toInt(),
              88132);
}

} // namespace

namespace {

TEST_F(KladdeWindowTest, TheDueDateAndBankColumnsShowWhereTheJournalAsks)
{
    TfrmPosteringsKladde w;
    w.show();
    const auto shown = [&](const char *field) {
        return !w.cxgLinjer->isColumnHidden(w.cxgLinjer->columnOfField(field));
    };
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    EXPECT_TRUE(shown("MOMSTYPE_ID")) << "the demo uses VAT";
    EXPECT_FALSE(shown("FORFALDSDATO"));
    EXPECT_FALSE(shown("SENDT_TIL_BANK"));
    EXPECT_FALSE(w.cbForfaldenDagsdato->isVisibleTo(&w));
    // Kassekladde does not ask for due dates, so the column appears through the action alone.
    w.actVisForfaldsdato->trigger();
    EXPECT_TRUE(shown("FORFALDSDATO"));
    w.actOpret->trigger();
    EXPECT_TRUE(shown("FORFALDSDATO")) << "kept when the lines are read again";

    // A journal of type 2 shows due dates and the bank column from the start and offers the
    // payment file. The type 1 journal below offers the import of payments in its place and hides
    // the bank column.
    ASSERT_TRUE(w.VaelgKladde(87213));
    EXPECT_EQ(w.Kladdetype(), 2);
    EXPECT_TRUE(shown("FORFALDSDATO"));
    EXPECT_TRUE(shown("SENDT_TIL_BANK"));
    EXPECT_TRUE(w.cbForfaldenDagsdato->isVisibleTo(&w));
    EXPECT_TRUE(w.actDanBetalingsfil->isVisible());
    EXPECT_FALSE(w.actImporterIndbetaling->isVisible());

    ASSERT_TRUE(w.VaelgKladde(87200));
    EXPECT_EQ(w.Kladdetype(), 1);
    EXPECT_FALSE(shown("SENDT_TIL_BANK"));
    EXPECT_TRUE(w.actImporterIndbetaling->isVisible());
    EXPECT_FALSE(w.actDanBetalingsfil->isVisible());
}

} // namespace

} // namespace kladdewindowtest
