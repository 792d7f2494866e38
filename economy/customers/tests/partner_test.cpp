/*
 * Tests the customer catalogues of the economy module on three levels: plain rule functions called
 * with values, the module's own list of catalogues, and windows and dialogs run against a test
 * database. The fixture registers four catalogues and attaches the data module, and the tests then
 * drive frames, actions and scripted dialogs. Expectations for a dialog or message have to be
 * queued before the call that raises it, because that call runs the dialog to its end. Many tests
 * read the result through a separate attachment, so a value shows there once it is committed,
 * which is how pending and saved work are told apart.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/flet_kunder.h"
#include "economy/customers/partner_katalog_frame.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/partner_rules.h"
#include "economy/customers/partner_window.h"
#include "economy/customers/uvo_integration.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <optional>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// Covers the values worked out for a catalogue row: the number as an integer, the Nets status
// text, whether the registration is in force, and whether the customer counts as active.
TEST(PartnerRules, CalculatedColumnsOfACatalogueRow)
{
    EXPECT_EQ(PartnerNrAsInteger("86011").toLongLong(), 86011);
    // Text that is no number gives a null value and not 0, so such a customer number cannot be
    // mistaken for a real number 0.
    EXPECT_TRUE(PartnerNrAsInteger("A-17").isNull());
    EXPECT_TRUE(PartnerNrAsInteger("").isNull());

    // A stored status text wins over the registration flag: with the flag set the result is still
    // the block text. The flag decides between the two standard texts once the status is empty.
    EXPECT_EQ(CalcPBSStatus("Spærret af Nets", true), "Spærret af Nets");
    EXPECT_EQ(CalcPBSStatus("", false), "Ikke tilmeldt");
    EXPECT_EQ(CalcPBSStatus("", true), "Tilmeldt");

    const QDateTime now(QDate(2026, 12, 1), QTime(12, 0));
    // The second argument acts as an end moment, and an empty one means no end. The end itself
    // still counts as active, while an end one second before now does not. Without the
    // registration flag the dates do not matter.
    EXPECT_TRUE(CalcPBSAktiv(true, QDateTime(), now));
    EXPECT_TRUE(CalcPBSAktiv(true, now, now));
    EXPECT_FALSE(CalcPBSAktiv(true, now.addSecs(-1), now));
    EXPECT_FALSE(CalcPBSAktiv(false, QDateTime(), now));

    // Activity is decided from the balance first: any amount other than zero keeps the customer
    // active, even with a posting 1000 days old or none at all. With a zero balance the age of the
    // last posting counts. A period of 0 stands for the default, under which 365 days is still
    // active and 366 is not; a period of 30 makes 40 days too old.
    const QDate today(2026, 12, 1);
    const struct
    {
        const char *what;
        qint64 saldo;
        QDate sidste;
        int periode;
        const char *aktiv;
    } cases[] = {
        {"a balance without postings", 100, QDate(), 0, "J"},
        {"a negative balance, old postings", -5, today.addDays(-1000), 0, "J"},
        {"no balance, no posting", 0, QDate(), 0, "N"},
        {"no balance, 366 days ago under the default", 0, today.addDays(-366), 0, "N"},
        {"no balance, 365 days ago under the default", 0, today.addDays(-365), 0, "J"},
        {"no balance, 40 days ago with a period of 30", 0, today.addDays(-40), 30, "N"},
    };
    // The rows share one assertion, so the description is added to the failure text to tell which
    // row went wrong.
    for (const auto &c : cases)
        EXPECT_EQ(CalcDebitorAktiv(db::Decimal(c.saldo, 2), c.sidste, today, c.periode), c.aktiv)
            << c.what;
}

TEST(PartnerRules, AccountNumbersNetsFieldsAndCaptions)
{
    // An account number is trimmed and filled with zeros from the left to ten digits: four digits
    // get six zeros. Text holding something other than digits comes back unchanged, and empty
    // stays empty instead of turning into ten zeros.
    EXPECT_EQ(NormalizeKontonr("1234"), "0000001234");
    EXPECT_EQ(NormalizeKontonr(" 1234"), "0000001234");
    EXPECT_EQ(NormalizeKontonr("12a4"), "12a4");
    EXPECT_EQ(NormalizeKontonr(""), "");

    // The first call meets all conditions, and each of the three after it breaks a single one: no
    // account number, already registered, or blocked. A failure therefore points at one condition.
    EXPECT_TRUE(NetsTilmeldEnabled("1234", "0000001234", false, ""));
    EXPECT_FALSE(NetsTilmeldEnabled("1234", "", false, ""));
    EXPECT_FALSE(NetsTilmeldEnabled("1234", "0000001234", true, ""));
    EXPECT_FALSE(NetsTilmeldEnabled("1234", "0000001234", false, "Spærret"));
    // The account may be edited while the customer is neither registered nor blocked. Lifting a
    // block needs the opposite status, a block that is present, but it too is refused once the
    // customer is registered.
    EXPECT_TRUE(NetsAccountEditable(false, ""));
    EXPECT_FALSE(NetsAccountEditable(false, "Spærret"));
    EXPECT_FALSE(NetsAccountEditable(true, ""));
    EXPECT_TRUE(CanLiftNetsBlock(false, "Spærret"));
    EXPECT_FALSE(CanLiftNetsBlock(true, "Spærret"));
    EXPECT_FALSE(CanLiftNetsBlock(false, ""));

    EXPECT_EQ(PartnerCaption("86011", "Lene", "Kjær"), "86011 Lene Kjær");
    // Only 1 gives the creditor caption here; 0 and 2 both give the debtor one.
    EXPECT_EQ(CustomerWindowCaption(1), "Kreditor");
    EXPECT_EQ(CustomerWindowCaption(0), "Debitor");
    EXPECT_EQ(CustomerWindowCaption(2), "Debitor");
}

// A discount key joins type and level with an underscore. A key without an underscore gives no
// value at all, whereas a part that is missing or not a number becomes 0. The two outcomes have to
// be kept apart by a caller.
TEST(PartnerRules, ADiscountKeyIsSplitAtItsFirstUnderscore)
{
    const struct
    {
        // In "12_3_4" the split leaves "12" and "3_4"; the second part is not a number as a whole,
        // so the level is 0 and not 3. "5_-1" shows that a negative level is read as it stands.
        const char *key;
        std::optional<TRabatNoegle> split;
    } cases[] = {
        {"89601_2", TRabatNoegle{89601, 2}},
        {"5_-1", TRabatNoegle{5, -1}},
        {"12_3_4", TRabatNoegle{12, 0}},
        {"_7", TRabatNoegle{0, 7}},
        {"abc_2", TRabatNoegle{0, 2}},
        {"4_", TRabatNoegle{4, 0}},
        {"17", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitRabatKey(c.key), c.split) << c.key;
}

TEST(PartnerRules, TheListKeepsToDebtorsTheFilterAndTheBooks)
{
    TKundeKatalog betalere;
    betalere.TableName = "VBETALERE2";
    // The filter is written with a space after the comma but appears in the statement without it,
    // so the ids are taken apart and put together again. The last argument adds the condition that
    // leaves out inactive customers.
    const QString sql = CatalogListSQL(betalere, "86111, 86112", true);
    EXPECT_TRUE(sql.contains("FROM VBETALERE2 P_EKS")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("WHERE (P.KUNDETYPE = 'D')"));
    EXPECT_TRUE(sql.contains("P.ID IN (86111,86112)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("AND P.INAKTIV = 0"));
    EXPECT_FALSE(sql.contains("P_EKS.REGNSKABS_ID"));
    EXPECT_FALSE(CatalogListSQL(betalere, "", false).contains("P.ID IN"));
    EXPECT_FALSE(CatalogListSQL(betalere, "", false).contains("INAKTIV = 0"));
    // Outside text never reaches the statement.
    EXPECT_THROW(CatalogListSQL(betalere, "1) OR (1=1", false), std::invalid_argument);
    // Marking the catalogue as an economy table ties the outside rows to one set of books and
    // hides the deleted ones. These conditions end the statement, and the set of books is a named
    // parameter that has to be bound before the query runs.
    betalere.SetEconomyTable(true);
    EXPECT_TRUE(CatalogListSQL(betalere, "", false)
                    .endsWith(" AND P_EKS.REGNSKABS_ID = :REGNSKABS_ID AND P_EKS.DELETED = 0"));
}

TEST(PartnerModul, CataloguesAreKeptInOrderWithTheirKind)
{
    TPartnerModul modul;
    // A new module already holds one goods catalogue with its number generator, while customer
    // catalogues have to be added by the caller.
    EXPECT_EQ(modul.VareKataloger().Count(), 1);
    EXPECT_EQ(modul.VareKataloger().Item(0).SystemId, "VARE_INT");
    EXPECT_EQ(modul.VareKataloger().Item(0).GeneratorOptions().GeneratorName,
              "GEN_TUVOPA_VARE_INT_ID");
    // Both references stay in use after the second catalogue is added, and the look-ups below must
    // return those same addresses. Catalogues may therefore not move in memory when the list
    // grows.
    TKundeKatalog &a = modul.AddKundeKatalog();
    a.SystemId = "A";
    TKundeKatalog &b = modul.AddKundeKatalog();
    b.SystemId = "B";
    b.SetKind(TKundeKatalog::Begge);
    EXPECT_EQ(modul.KundeKatalogCount(), 2);
    EXPECT_EQ(&modul.KundeKatalog(1), &b);
    EXPECT_EQ(modul.FindKundeKatalog("A"), &a);
    EXPECT_EQ(modul.FindKundeKatalog("C"), nullptr);
    // The first catalogue never had its kind set and is shown for debtors alone, so that is the
    // default. The second was set to both kinds and is shown for 0 and 1.
    EXPECT_TRUE(a.ShownInKind(0));
    EXPECT_FALSE(a.ShownInKind(1));
    EXPECT_TRUE(b.ShownInKind(0));
    EXPECT_TRUE(b.ShownInKind(1));
}

namespace {

// The demo books: Lene Kjær (86011, customer 86111, Nets-registered) and Jens Kjær (86012,
// customer 86112, blocked for Nets) pay for Otto; Hanne Bach (86013) pays for Sofie and is no
// customer of 'ZOPBETALER'.
class PartnerTest : public ::testing::Test
{
protected:
    // Attaches the data module to the test database before anything reads through it, starts the
    // shared read transaction, and then sets up the economy system and its catalogues. The order
    // in which catalogues are added matters to the tests: the payers come first and the books' own
    // debtors second, so they are frames 0 and 1 of the debtor window.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        TPartnerModul &modul = GetPartnerModul();
        TKundeKatalog &betalere = modul.AddKundeKatalog();
        betalere.Caption = "Personer markeret som betalere i Zop";
        betalere.SystemId = "ZOPBETALER";
        betalere.TableName = "VBETALERE2";
        betalere.ShowDiscount = true;
        betalere.ShowCpr = true;
        TKundeKatalog &debitor = modul.AddKundeKatalog();
        debitor.Caption = "Debitor";
        debitor.SystemId = "DEBITOR";
        debitor.TableName = "VDEBITORE2";
        // Lets the list keep to the current books and skip deleted rows, which the payers' view
        // above is not asked to do.
        debitor.SetEconomyTable(true);
        debitor.ShowPhone = true;
        // Insert and update share this statement, so the procedure gets the full set of fields
        // either way. A field that is left out of the parameters on an update would be lost to the
        // stored row.
        const QString iu =
            "EXECUTE PROCEDURE SP_UVO_DEBITOR_IU(:REGNSKABS_ID, :ID, :FORNAVN, :EFTERNAVN, "
            ":ADRESSE1, :ADRESSE2, :POSTNR, :CVRNR, :KRED_EANNR, :KONTAKTPERSON, :EMAIL, "
            ":PARTNERNR, :SYSTEM_ID, :EKS_TLFNR, :BETALINGSBETINGELSE_ID, :PARTNER_GRP_ID)";
        debitor.SetInsertSQL(iu);
        debitor.SetUpdateSQL(iu);
        // Deleting marks the row and leaves it in the table. The tests can therefore still read
        // its flag after it has gone from the list.
        debitor.SetDeleteSQL("UPDATE TUVOPA_DEBITOR_INT SET DELETED = 1 WHERE (ID = :ID);");
        debitor.GeneratorOptions().GeneratorName = "GEN_TUVOPA_DEBITOR_INT_ID";
        debitor.GeneratorOptions().KeyFields = "ID";
        TKundeKatalog &kreditor = modul.AddKundeKatalog();
        kreditor.SystemId = "KREDITOR";
        kreditor.TableName = "VKREDITORE";
        // Registered so that the debtor window has something to leave out: this catalogue and the
        // pupils' one after it must not become tabs there.
        kreditor.SetKind(TKundeKatalog::Kreditor);
        TKundeKatalog &elever = modul.AddKundeKatalog();
        elever.SystemId = "ZOPELEVER";
        elever.TableName = "VZOPELEVER";
        elever.SetKind(TKundeKatalog::Elever);
        TDataDefinition &postnr = modul.Lookups().Add();
        postnr.SetSelectSQL("SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN");
    }
    // Frees the partner windows a test left open, then the economy system, so no window outlives
    // the catalogues it was built from.
    void TearDown() override
    {
        // Guarded pointers are collected first and deleted afterwards. Should freeing one window
        // take another with it, the guard for that one is null and deleting it does nothing;
        // deleting during the first loop would also disturb the walk through the widgets.
        QList<QPointer<TfrmUvoPartner>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TfrmUvoPartner *>(w))
                windows << p;
        for (const QPointer<TfrmUvoPartner> &w : windows)
            delete w.data();
        FreeOkonomiSystem();
    }

    // Collects the ids of the outside rows, not the partner ids, and sorts them as text. Expected
    // lists must be written in text order, with "3161" ahead of "86011", and say nothing about the
    // order on screen.
    static QStringList listedIds(TfrPartnerKatalog &frame)
    {
        QStringList ids;
        for (int r = 0; r < frame.List().recordCount(); ++r)
            ids << frame.List().value(r, frame.List().fieldIndex("ID")).toString();
        ids.sort();
        return ids;
    }
    static int focusedId(TfrPartnerKatalog &frame)
    {
        return frame.List().fieldByName("ID").asInteger();
    }
    // The next number dialog gets the number and OK.
    void enterNumber(int Number)
    {
        // The number is captured by value because the handler runs later, when the dialog opens
        // and this method has long returned. Entering 0 asks for the next number of the series.
        modals.expect("frmUvoTastKundenrDlg", [Number](QDialog &d) {
            d.findChild<QSpinBox *>("seKundenr")->setValue(Number);
            tests::clickButton(d, "btnOk");
        });
    }
    // Reads through the test database's own attachment and not the data module's, so it does not
    // see work that is still uncommitted there. Tests rely on this: a changed number still reads
    // 86012 before the commit and 90002 after it.
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // A value typed or chosen in a cell of the discount grid, as its editor hands it on.
    static bool setRabatCell(TfrPartnerKatalog &Frame, int Row, const char *Field,
                             const QVariant &Value)
    {
        // The row and field belong to the source model, while the edit has to go through the
        // grid's own model, so the index is mapped first. The result is that of the edit, which
        // lets a test tell a refused value from an accepted one.
        grid::GridModel *proxy = Frame.cxgRabat->gridModel();
        const QModelIndex source =
            proxy->sourceModel()->index(Row, Frame.Rabatter().fieldIndex(Field));
        return proxy->setData(proxy->mapFromSource(source), Value, Qt::EditRole);
    }
    static QString rabatText(TfrPartnerKatalog &Frame, int Row, const char *Field)
    {
        return Frame.cxgRabat->displayText(Row, Frame.Rabatter().fieldIndex(Field));
    }
    // The customer's live discounts as "type_level:amount", as another attachment sees them.
    QString savedDiscounts(int PartnerId)
    {
        // The inner select orders the rows before LIST joins them. A missing amount is shown as
        // -1, since a null inside the concatenation would make the whole entry null and LIST would
        // skip it. A discount of type 89601, level 3, without an amount reads "89601_3:-1.00"; a
        // customer without discounts gives an empty text.
        return value(QStringLiteral("SELECT LIST(RABATTYPE_ID || '_' || GRADUERING || ':' || "
                                    "COALESCE(ALT_RABATBELOB, -1), ' ') FROM (SELECT * FROM "
                                    "TUVOPA_PARTNER_RABAT WHERE PARTNER_ID = %1 AND DELETED = 0 "
                                    "ORDER BY RABATTYPE_ID, GRADUERING)")
                         .arg(PartnerId))
            .toString();
    }

    // Members are destroyed in reverse order, so the database, declared first, outlives the data
    // module that is attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(PartnerTest, OnePartnerPerOutsideRowAndOneNumberPerSetOfBooks)
{
    // Turns an error into its message and success into "(no error)", so that both outcomes can be
    // compared as text and an unexpected error shows what it said.
    const auto refusal = [this](const QString &sql) {
        try {
            school.exec(sql);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString("(no error)");
    };
    const QString insert = "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, "
                           "SYSTEM_EKSTERN_ID, PARTNERNR, DELETED) VALUES (%1, %2, '%3', %4, "
                           "'%5', %6)";
    // The outside row 86011 already has a partner, and the number 88901 is unused, so only the
    // rule of one partner for each outside row can refuse this.
    EXPECT_TRUE(refusal(insert.arg(88901).arg(1).arg("ZOPBETALER").arg(86011).arg("88901").arg(0))
                    .contains("Kunden findes allerede i kataloget."));
    // The reverse case: 86013 has no partner yet, but the number 86012 is taken, so the refusal
    // must come from the number.
    EXPECT_TRUE(refusal(insert.arg(88902).arg(1).arg("ZOPBETALER").arg(86013).arg("86012").arg(0))
                    .contains("Kundenr er allerede i brug!"));
    // Another set of books, another catalogue, or a deleted partner do not count.
    EXPECT_EQ(refusal(insert.arg(88903).arg(2).arg("ZOPBETALER").arg(86011).arg("86011").arg(0)),
              "(no error)");
    // The outside id repeats, but in another catalogue, and the number 88904 is new. The insert is
    // accepted because the catalogue is part of what makes an outside row unique.
    EXPECT_EQ(refusal(insert.arg(88904).arg(1).arg("ZOPELEVER").arg(86011).arg("88904").arg(0)),
              "(no error)");
    EXPECT_EQ(refusal(insert.arg(88905).arg(1).arg("ZOPBETALER").arg(86011).arg("86011").arg(1)),
              "(no error)");
    // Deleting the live one makes room for a new one.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 86112");
    // The id is given as null, so the database has to fill it in, and both the outside row and the
    // number are those of the partner just marked deleted. The generated id must lie above 99999,
    // clear of the five-digit ids written by hand in this test.
    EXPECT_EQ(refusal("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                      "PARTNERNR) VALUES (NULL, 1, 'ZOPBETALER', 86012, '86012')"),
              "(no error)");
    EXPECT_GT(value("SELECT ID FROM TUVOPA_PARTNER WHERE SYSTEM_EKSTERN_ID = 86012 AND "
                    "DELETED = 0")
                  .toInt(),
              99999)
        << "the generator gives the id";
}

TEST_F(PartnerTest, TheDebtorWindowShowsTheCataloguesOfItsKindJoinedWithTheirPartners)
{
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Debitor");
    // Two of the four catalogues registered in the fixture are for debtors, and the tabs keep the
    // order in which they were added.
    ASSERT_EQ(w->Frames().size(), 2) << "the creditors and the pupils are not debtor catalogues";
    EXPECT_EQ(w->pcKataloger->tabText(0), "Personer markeret som betalere i Zop");
    EXPECT_EQ(w->Frames()[0]->CatalogKey(), "ZOPBETALER");
    EXPECT_EQ(w->Frames()[1]->CatalogKey(), "DEBITOR");
    // Hanne Bach pays but is no customer: her row is not listed. 3161 to 3163 pay at the
    // boarding school.
    EXPECT_EQ(listedIds(*w->Frames()[0]), (QStringList{"3161", "3162", "3163", "86011", "86012"}));
    // The books' own debtors; partner 86113 has no row of its own list.
    EXPECT_EQ(listedIds(*w->Frames()[1]), (QStringList{"88031", "88032"}));
    EXPECT_FALSE(w->Modified());
    EXPECT_FALSE(w->actGem->isEnabled());
    EXPECT_FALSE(w->actOpret->isEnabled()) << "the payers belong to the school side";
    // The create command follows the tab in front. The payers' catalogue was given no insert
    // statement, the own debtors' one was, and switching tabs must refresh the command.
    w->pcKataloger->setCurrentIndex(1);
    EXPECT_TRUE(w->actOpret->isEnabled());

    EXPECT_EQ(TfrmUvoPartner::Open(nullptr, 0), w) << "open once";
    // A filtered call makes a window of its own and does not reuse the one already open. The
    // filter names partner ids, while the list is compared by outside ids, hence 86112 in and
    // 86012 out.
    TfrmUvoPartner *filtered = TfrmUvoPartner::ShowFiltered(nullptr, "ZOPBETALER", "86112", 0);
    ASSERT_NE(filtered, w);
    ASSERT_EQ(filtered->Frames().size(), 1);
    EXPECT_EQ(listedIds(*filtered->Frames()[0]), QStringList{"86012"});
}

TEST_F(PartnerTest, ACatalogueOfBothKindsIsShownToCreditorsToo)
{
    // The kind is changed before the window is built, since the window picks its catalogues by
    // kind when it loads them.
    GetPartnerModul().KundeKatalog(0).SetKind(TKundeKatalog::Begge);
    TfrmUvoPartner w(nullptr, 1);
    // Naming a catalogue does not force it into the window: three are asked for, and the two whose
    // kind does not fit a creditor window are passed over.
    w.LoadCatalogs("ZOPBETALER,DEBITOR,ZOPELEVER", "");
    EXPECT_EQ(w.windowTitle(), "Kreditor");
    ASSERT_EQ(w.Frames().size(), 1) << "DEBITOR is a debtor catalogue, ZOPELEVER a pupils' one";
    EXPECT_EQ(w.Frames()[0]->CatalogKey(), "ZOPBETALER");
}

TEST_F(PartnerTest, TheWindowOpensAtTheCustomerOfAPersonOrOfAPartner)
{
    // Opens by the outside id, and the frame has to focus that row and fill its fields from it,
    // not just list it.
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "ZOPBETALER", 86012, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Frames().size(), 1);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    EXPECT_EQ(focusedId(frame), 86012);
    EXPECT_EQ(frame.edFORNAVN->text(), "Jens");
    EXPECT_EQ(frame.PartnerCaption(), "86012 Jens Kjær");
    EXPECT_TRUE(frame.edFORNAVN->isReadOnly()) << "the person belongs to the school side";
    // This person has no customer and so no row in the list. Locating it raises an error and does
    // not leave the focus quietly on somebody else.
    EXPECT_THROW(frame.LocatePartner(86013), std::runtime_error);
    delete w;

    // Here the partner id is given, and the catalogue and the outside row 86011 have to be found
    // from it. A partner that does not exist gives a null window, which callers must check for.
    w = TfrmUvoPartner::ShowCustomerOfPartner(nullptr, 86111, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(focusedId(*w->Frames()[0]), 86011);
    delete w;
    EXPECT_EQ(TfrmUvoPartner::ShowCustomerOfPartner(nullptr, 4711, 0), nullptr);

    // This call hands back no window, so the test looks for it among the top-level widgets. The
    // windows opened earlier were deleted so that they cannot be taken for it.
    GetPartnerModul().ShowCustomer(nullptr, "ZOPBETALER", 86011);
    TfrmUvoPartner *opened = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmUvoPartner *>(top))
            opened = p;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(focusedId(*opened->Frames()[0]), 86011);
}

TEST_F(PartnerTest, TheOverviewOfPupilsPayersListsTheirCustomersOnly)
{
    QString customers;
    // The id list is written into the second argument and then used as the filter of the overview.
    // Of the five payers in the full list two remain; 3161 to 3163 drop out.
    GetPayerCustomerIds("86001", customers);
    TUvoIntegration(dm.pFIBDatabase).OpenCustomerOverview(nullptr, "ZOPBETALER", customers);
    TfrmUvoPartner *opened = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmUvoPartner *>(top))
            opened = p;
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->Frames().size(), 1);
    EXPECT_EQ(listedIds(*opened->Frames()[0]), (QStringList{"86011", "86012"}));
}

TEST_F(PartnerTest, APartnerWithoutANumberGetsTheNextOneWhenTheCatalogueOpens)
{
    // The partner is stored without a number. Opening the catalogue at it asks for one, so the
    // answer is queued before the window is opened.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID) "
                "VALUES (88911, 1, 'ZOPBETALER', 86013)");
    enterNumber(0);
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "ZOPBETALER", 86013, 0);
    ASSERT_NE(w, nullptr);
    // 86011 and 86012 are in use: the series passes them.
    EXPECT_EQ(value("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = 88911").toString(), "86013")
        << "committed at once";
    // The number was stored by itself, outside the window's own save, so the window has nothing to
    // save while its field already shows 86013.
    EXPECT_FALSE(w->Modified());
    EXPECT_EQ(w->Frames()[0]->edPARTNERNR->text(), "86013");
}

TEST_F(PartnerTest, TheEnterNumberDialogRefusesANumberInUseAndZeroAsksForTheNext)
{
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    // The whole exchange happens inside the Execute call below. The first OK is refused and leaves
    // the dialog open, so the handler carries on and tries a second number, which becomes the
    // result. The assertion in the handler ends only the handler when it fails, not the test.
    modals.expect("frmUvoTastKundenrDlg", [this](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Tast kundenr.");
        d.findChild<QSpinBox *>("seKundenr")->setValue(86012);
        tests::clickButton(d, "btnOk");
        EXPECT_TRUE(d.isVisible()) << "a number in use keeps the dialog open";
        ASSERT_FALSE(dialogs.messageTexts().isEmpty());
        EXPECT_EQ(dialogs.messageTexts().last(), "Kundenr er allerede i brug!");
        d.findChild<QSpinBox *>("seKundenr")->setValue(88888);
        tests::clickButton(d, "btnOk");
    });
    EXPECT_EQ(TfrmUvoTastKundenrDlg::Execute(nullptr, tr).toInt(), 88888);

    modals.expect("frmUvoTastKundenrDlg", [](QDialog &d) {
        // The button fills in the next free number without closing the dialog. Rejecting
        // afterwards has to give a null result, even though a number stands in the field.
        tests::clickButton(d, "btnAutomatisk");
        EXPECT_EQ(d.findChild<QSpinBox *>("seKundenr")->value(), 86013);
        d.reject();
    });
    EXPECT_TRUE(TfrmUvoTastKundenrDlg::Execute(nullptr, tr).isNull());
    tr.rollback();
}

TEST_F(PartnerTest, ChangingANumberIsRefusedInUseAndForANetsRegisteredCustomer)
{
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    // Lene is registered with Nets: refused after OK, her number unchanged.
    modals.expect("frmUvoSkiftKundenrDlg", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Skift kundenr. for 86011");
        EXPECT_EQ(d.findChild<QSpinBox *>("seKundenr")->value(), 86011);
        d.findChild<QSpinBox *>("seKundenr")->setValue(90001);
        tests::clickButton(d, "btnOk");
    });
    // The handler pressed OK, yet the result is false: the Nets check comes after the dialog has
    // closed, so this path does show the window first.
    EXPECT_FALSE(TfrmUvoSkiftKundenrDlg::Execute(nullptr, 86111, tr));
    EXPECT_TRUE(dialogs.messageTexts().contains(
        "Partneren er tilmeldt Nets og kundenr kan derfor ikke skiftes!"));

    // Jens: a number in use keeps the dialog open; a free one is written, uncommitted.
    modals.expect("frmUvoSkiftKundenrDlg", [](QDialog &d) {
        d.findChild<QSpinBox *>("seKundenr")->setValue(86011);
        tests::clickButton(d, "btnOk");
        EXPECT_TRUE(d.isVisible());
        d.findChild<QSpinBox *>("seKundenr")->setValue(90002);
        tests::clickButton(d, "btnOk");
    });
    // The change is written in the caller's transaction. The other attachment still reads 86012
    // here and gets 90002 once the caller commits; the other customer's number is untouched
    // throughout.
    EXPECT_TRUE(TfrmUvoSkiftKundenrDlg::Execute(nullptr, 86112, tr));
    EXPECT_EQ(value("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = 86112").toString(), "86012");
    tr.commit();
    EXPECT_EQ(value("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = 86112").toString(), "90002");
    EXPECT_EQ(value("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = 86111").toString(), "86011");

    // The unchanged number and a missing partner give False.
    tr.start();
    // Pressing OK without changing the number counts as no change, so the caller gets false and
    // has nothing to commit.
    modals.expect("frmUvoSkiftKundenrDlg", [](QDialog &d) { tests::clickButton(d, "btnOk"); });
    EXPECT_FALSE(TfrmUvoSkiftKundenrDlg::Execute(nullptr, 86112, tr));
    // For a missing partner an error message is expected and no dialog handler is queued, since
    // there is no number to show.
    dialogs.expectError("Partneren blev ikke fundet!");
    EXPECT_FALSE(TfrmUvoSkiftKundenrDlg::Execute(nullptr, 4711, tr));
    tr.rollback();
}

TEST_F(PartnerTest, TheCatalogueRefusesANewNumberForANetsCustomer)
{
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "ZOPBETALER", 86011, 0);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    // Called from the catalogue, the refusal comes before any window opens, which the count of 0
    // checks. The dialog's own check, tried in the test before this one, comes only after OK.
    dialogs.expectMessage("Kunden er tilknyttet PBS og kan derfor ikke ændres!",
                          shell::MessageKind::Information);
    frame.SkiftKundenrExecute();
    EXPECT_EQ(modals.windowsShown(), 0);
}

TEST_F(PartnerTest, EnsuringACustomerMakesOneOnlyOnce)
{
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    // One answer is queued for two calls. The second call has to find the partner the first one
    // made in the same, still uncommitted transaction; otherwise it would ask for a number again.
    enterNumber(0);
    TfrPartnerKatalog::EnsureCustomer("ZOPBETALER", tr, 86013);
    TfrPartnerKatalog::EnsureCustomer("ZOPBETALER", tr, 86013); // no second dialog
    // Zero rows are seen from outside while the transaction is open. After the commit the new
    // partner has the next number, is a debtor and belongs to the right books.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE SYSTEM_EKSTERN_ID = 86013 AND "
                    "SYSTEM_ID = 'ZOPBETALER'")
                  .toInt(),
              0)
        << "the caller commits";
    tr.commit();
    EXPECT_EQ(value("SELECT PARTNERNR || '/' || KUNDETYPE || '/' || REGNSKABS_ID FROM "
                    "TUVOPA_PARTNER WHERE SYSTEM_EKSTERN_ID = 86013 AND SYSTEM_ID = 'ZOPBETALER'")
                  .toString(),
              "86013/D/1");

    // Without a number nothing is made.
    tr.start();
    // Closing the dialog without a number raises an error and does not return silently, so a
    // caller cannot go on as if the customer existed. Only the start of the message is compared.
    modals.expect("frmUvoTastKundenrDlg", [](QDialog &d) { d.reject(); });
    try {
        TfrPartnerKatalog::EnsureCustomer("ZOPBETALER", tr, 2501);
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Fejl ved opret debitor \n\n"));
    }
    tr.rollback();
}

TEST_F(PartnerTest, NetsFieldsFollowTheRegistrationAndTheBlock)
{
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "ZOPBETALER", 86012, 0);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    // Jens is blocked: no registration may be asked for, the block can be lifted.
    EXPECT_EQ(frame.lblPBSStatus->text(), "Spærret af Nets");
    EXPECT_FALSE(frame.cbTILMELD_PBS->isEnabled());
    EXPECT_TRUE(frame.edKONTONR->isReadOnly());
    EXPECT_TRUE(frame.btnOphaevSpaerring->isEnabled());
    // Lifting the block changes the status shown and opens the account fields at once, but it is a
    // pending edit until the window is saved.
    frame.btnOphaevSpaerringClick();
    EXPECT_EQ(frame.lblPBSStatus->text(), "Ikke tilmeldt");
    EXPECT_FALSE(frame.edKONTONR->isReadOnly());
    EXPECT_TRUE(w->Modified());
    frame.edREGNR->setText("1234");
    // Setting the text from code does not send the signal for typing, so the test sends it by
    // hand. Ending the edit is sent separately, because that is when the account number is filled
    // up to ten digits; after that the registration box can be ticked.
    emit frame.edREGNR->textEdited("1234");
    frame.edKONTONR->setText("1234");
    emit frame.edKONTONR->textEdited("1234");
    emit frame.edKONTONR->editingFinished();
    EXPECT_EQ(frame.edKONTONR->text(), "0000001234");
    EXPECT_TRUE(frame.cbTILMELD_PBS->isEnabled());
    w->actGemExecute();
    // The lifted block must be stored as null and not as an empty text: COALESCE shows a null as
    // "-", and an empty status would leave nothing before the first slash.
    EXPECT_EQ(value("SELECT COALESCE(PBS_STATUS, '-') || '/' || REGNR || '/' || KONTONR FROM "
                    "TUVOPA_PARTNER WHERE ID = 86112")
                  .toString(),
              "-/1234/0000001234");

    // Lene is registered: the account stays, and there is no block to lift.
    frame.LocatePartner(86011);
    EXPECT_EQ(frame.lblPBSStatus->text(), "Tilmeldt");
    EXPECT_FALSE(frame.cbTILMELD_PBS->isEnabled());
    EXPECT_TRUE(frame.edREGNR->isReadOnly());
    EXPECT_FALSE(frame.btnOphaevSpaerring->isEnabled());
    EXPECT_EQ(frame.edPBS_AFTALENR->text(), "86011");
}

TEST_F(PartnerTest, ClosingWithUnsavedEditsAndAnsweringNoRollsEveryTabBack)
{
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    // The guard turns null when the window is destroyed, which is how the test can ask about it
    // after closing without touching freed memory.
    QPointer<TfrmUvoPartner> guard(w);
    TfrPartnerKatalog &betalere = *w->Frames()[0];
    betalere.LocatePartner(86011);
    betalere.edKRED_EANNR->setText("5790000000001");
    emit betalere.edKRED_EANNR->textEdited("5790000000001");
    TfrPartnerKatalog &debitor = *w->Frames()[1];
    w->pcKataloger->setCurrentIndex(1);
    // Leaves one tab with a changed row and the other with a new row, so answering no has two
    // kinds of pending work to undo.
    w->actOpretExecute();
    debitor.edFORNAVN->setText("Byens");
    emit debitor.edFORNAVN->textEdited("Byens");
    EXPECT_TRUE(w->actGem->isEnabled());
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
    w->close();
    // A deferred delete normally waits for the event loop, which is not running here, so the
    // pending deletions are carried out by hand before the guard is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "freed when closed";
    EXPECT_TRUE(value("SELECT KRED_EANNR FROM TUVOPA_PARTNER WHERE ID = 86111").isNull());
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_DEBITOR_INT WHERE FORNAVN = 'Byens'").toInt(), 0);
}

TEST_F(PartnerTest, AnOwnDebtorIsTypedInWithTheNextManualNumberAndSaved)
{
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    w->pcKataloger->setCurrentIndex(1);
    TfrPartnerKatalog &debitor = *w->Frames()[1];
    w->actOpretExecute();
    // Own debtors draw from a series apart from that of the payers, which stands at 86013, and the
    // number is shown as soon as the row is created.
    EXPECT_EQ(debitor.edPARTNERNR->text(), "20001");
    EXPECT_FALSE(debitor.edFORNAVN->isReadOnly());
    for (auto [edit, text] :
         {std::pair{debitor.edFORNAVN, "Byens"}, std::pair{debitor.edEFTERNAVN, "Boghandel"},
          std::pair{debitor.edEKS_TLFNR, "86000000"}}) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    w->actGemExecute();
    EXPECT_FALSE(w->Modified());
    // The join finds the partner through the new row's id, so this also proves that the save made
    // both the row and a partner pointing at it.
    EXPECT_EQ(value("SELECT D.FORNAVN || ' ' || D.EFTERNAVN || '/' || D.TLFNR || '/' || "
                    "P.PARTNERNR || '/' || P.KUNDETYPE FROM TUVOPA_DEBITOR_INT D JOIN "
                    "TUVOPA_PARTNER P ON P.SYSTEM_EKSTERN_ID = D.ID AND P.SYSTEM_ID = 'DEBITOR' "
                    "WHERE D.FORNAVN = 'Byens'")
                  .toString(),
              "Byens Boghandel/86000000/20001/D");
    // A save from the list keeps what the list does not carry.
    school.exec("UPDATE TUVOPA_DEBITOR_INT SET EMAIL = 'bog@example.invalid' WHERE FORNAVN = "
                "'Byens'");
    // The address was stored from outside, so the window has never seen it. The update statement
    // carries EMAIL as well, and the save must pass on the stored value while changing the
    // surname.
    debitor.edEFTERNAVN->setText("Bogcafé");
    emit debitor.edEFTERNAVN->textEdited("Bogcafé");
    w->actGemExecute();
    EXPECT_EQ(value("SELECT EFTERNAVN || '/' || EMAIL FROM TUVOPA_DEBITOR_INT WHERE FORNAVN = "
                    "'Byens'")
                  .toString(),
              "Bogcafé/bog@example.invalid");

    // Deleting an own debtor without anything in the books sets its row deleted with its
    // partner; the list forgets it.
    dialogs.expectQuestion("Vil du slette \"Byens Bogcafé\"?", shell::Answer::Yes);
    dialogs.expectMessage("Betaler blev slettet!", shell::MessageKind::Information);
    // No save follows, and the other attachment already reads both flags as 1: a deletion is
    // committed at once.
    w->actSletExecute();
    EXPECT_EQ(listedIds(debitor), (QStringList{"88031", "88032"}));
    EXPECT_EQ(value("SELECT D.DELETED || '/' || P.DELETED FROM TUVOPA_DEBITOR_INT D JOIN "
                    "TUVOPA_PARTNER P ON P.SYSTEM_EKSTERN_ID = D.ID AND P.SYSTEM_ID = 'DEBITOR' "
                    "WHERE D.FORNAVN = 'Byens'")
                  .toString(),
              "1/1");
}

TEST_F(PartnerTest, APayerStillTickedOnTheSchoolSideIsNotDeleted)
{
    // The demo books' postings and vouchers of this customer would refuse the deletion first; the
    // database keeps posted vouchers, so the owner sets that rule aside here.
    school.exec("DELETE FROM TUVOFI_POSTERING WHERE PARTNER_ID = 86112");
    school.exec("ALTER TRIGGER TUVOPA_BILAG_BD INACTIVE");
    school.exec("DELETE FROM TUVOPA_BILAG WHERE PARTNER_ID = 86112");
    // The same customer is deleted three times. Each refusal is removed before the next try, so
    // the checks are met in turn: first the payer mark, then the subscriptions, and at last the
    // deletion goes through.
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "ZOPBETALER", 86012, 0);
    dialogs.expectQuestion("Vil du slette \"Jens Kjær\"?", shell::Answer::Yes);
    dialogs.expectMessage("Kunden blev ikke slettet, \nbetaleren har flueben i betaler!",
                          shell::MessageKind::Information);
    w->actSletExecute();
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86112").toInt(), 0);

    school.exec("UPDATE TBETALER SET ER_BETALER = 0 WHERE ID = 86012");
    dialogs.expectQuestion("Vil du slette \"Jens Kjær\"?", shell::Answer::Yes);
    dialogs.expectMessage("Kunden blev ikke slettet, \nbetaleren har tilknyttet abonnementer!",
                          shell::MessageKind::Information);
    w->actSletExecute();
    school.exec("UPDATE TABONNEMENT SET DELETED = 1 WHERE PARTNER_ID = 86112");
    dialogs.expectQuestion("Vil du slette \"Jens Kjær\"?", shell::Answer::Yes);
    dialogs.expectMessage("Betaler blev slettet!", shell::MessageKind::Information);
    w->actSletExecute();
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86112").toInt(), 1);
    EXPECT_EQ(listedIds(*w->Frames()[0]), (QStringList{"3161", "3162", "3163", "86011"}));
}

TEST_F(PartnerTest, AnOwnDebtorIsDeletedWithItsPartnerOnlyWhenTheBooksHoldNothingOfIt)
{
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "DEBITOR", 88031, 0);
    ASSERT_NE(w, nullptr);
    TfrPartnerKatalog &debitor = *w->Frames()[0];
    // Gives the deleted flags as "row/partner". The two are meant to change together, so "0/0" and
    // "1/1" are the values expected, and a half-done deletion would show as a mixed pair.
    const auto rows = [this](int Outside) {
        return value(QStringLiteral("SELECT D.DELETED || '/' || P.DELETED FROM TUVOPA_DEBITOR_INT "
                                    "D JOIN TUVOPA_PARTNER P ON P.SYSTEM_EKSTERN_ID = D.ID AND "
                                    "P.SYSTEM_ID = 'DEBITOR' WHERE D.ID = %1")
                         .arg(Outside))
            .toString();
    };
    // The grocer has an invoice: refused, and his own row stays as well as his partner.
    dialogs.expectQuestion("Vil du slette \"Havnens Købmand\"?", shell::Answer::Yes);
    dialogs.expectMessage("Kunden blev ikke slettet, \nbetaleren har tilknyttet bilag!",
                          shell::MessageKind::Information);
    w->actSletExecute();
    EXPECT_EQ(rows(88031), "0/0");
    EXPECT_EQ(listedIds(debitor), (QStringList{"88031", "88032"}));

    // The books' other checks hold for own debtors too.
    school.exec("DELETE FROM TUVOPA_BILAG WHERE PARTNER_ID = 88131");
    school.exec("INSERT INTO TUVOPA_PBSTILMELDTE (ID, PARTNER_ID, REGNSKABS_ID, DELETED) VALUES "
                "(88022, 88131, 1, 0)");
    dialogs.expectQuestion("Vil du slette \"Havnens Købmand\"?", shell::Answer::Yes);
    dialogs.expectMessage("Kunden blev ikke slettet, \nbetaleren er tilmeldt PBS!",
                          shell::MessageKind::Information);
    w->actSletExecute();
    EXPECT_EQ(rows(88031), "0/0");

    // The sports club has nothing: its own row and its partner go together, at once.
    debitor.LocatePartner(88032);
    dialogs.expectQuestion("Vil du slette \"Fyrby Idrætsforening\"?", shell::Answer::Yes);
    dialogs.expectMessage("Betaler blev slettet!", shell::MessageKind::Information);
    w->actSletExecute();
    EXPECT_EQ(rows(88032), "1/1");
    EXPECT_EQ(listedIds(debitor), QStringList{"88031"});
}

TEST_F(PartnerTest, AnOwnDebtorWhoseRowCannotBeDeletedKeepsItsPartner)
{
    // Sets up a failure in the middle of the deletion: from here on the database rejects marking
    // an own debtor's row as deleted, while the partner could still be marked.
    school.exec("CREATE EXCEPTION E_TEST_SLET 'Sletning afvist'");
    school.exec("CREATE TRIGGER TEST_SLET_AFVIS FOR TUVOPA_DEBITOR_INT BEFORE UPDATE AS BEGIN "
                "IF (NEW.DELETED = 1) THEN EXCEPTION E_TEST_SLET; END");
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    TfrPartnerKatalog &betalere = *w->Frames()[0];
    TfrPartnerKatalog &debitor = *w->Frames()[1];
    // Unsaved work of another tab survives the failed delete.
    betalere.LocatePartner(86011);
    betalere.edKRED_EANNR->setText("5790000000001");
    emit betalere.edKRED_EANNR->textEdited("5790000000001");
    // Posts the edit into the window's transaction before the other tab fails, so the test covers
    // written but uncommitted work and not merely text in a field.
    betalere.CheckBrowseModeAll();
    w->pcKataloger->setCurrentIndex(1);
    debitor.LocatePartner(88032);
    dialogs.expectQuestion("Vil du slette \"Fyrby Idrætsforening\"?", shell::Answer::Yes);
    // The error must reach the caller. Saving afterwards is the real check: had the partner been
    // marked before the row failed, this commit would make it permanent. Instead both flags stay 0
    // and the other tab's edit is stored.
    EXPECT_ANY_THROW(debitor.DeleteCurrent());
    w->actGemExecute();
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 88132").toInt(), 0);
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_DEBITOR_INT WHERE ID = 88032").toInt(), 0);
    EXPECT_EQ(value("SELECT KRED_EANNR FROM TUVOPA_PARTNER WHERE ID = 86111").toString(),
              "5790000000001");
}

TEST_F(PartnerTest, ADrawnNumberPassesNumbersTypedByHand)
{
    // The series would give 86013 for payers and 20001 for own debtors; both are held by hand.
    school.exec("UPDATE TUVOPA_PARTNER SET PARTNERNR = '86013' WHERE ID = 86113");
    school.exec("UPDATE TUVOPA_PARTNER SET PARTNERNR = '20001' WHERE ID = 88132");

    // A payer's customer made with 0.
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    enterNumber(0);
    TfrPartnerKatalog::EnsureCustomer("ZOPBETALER", tr, 86013);
    tr.commit();
    EXPECT_EQ(value("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE SYSTEM_ID = 'ZOPBETALER' AND "
                    "SYSTEM_EKSTERN_ID = 86013 AND DELETED = 0")
                  .toString(),
              "86014");

    // "Automatisk" in the enter-number dialog.
    tr.start();
    // The number is taken after the transaction has started and must still be seen. 86014 went to
    // the customer above and 86015 is now held by hand, so the dialog offers 86016.
    school.exec("UPDATE TUVOPA_PARTNER SET PARTNERNR = '86015' WHERE ID = 88131");
    modals.expect("frmUvoTastKundenrDlg", [](QDialog &d) {
        tests::clickButton(d, "btnAutomatisk");
        EXPECT_EQ(d.findChild<QSpinBox *>("seKundenr")->value(), 86016);
        d.reject();
    });
    TfrmUvoTastKundenrDlg::Execute(nullptr, tr);
    tr.rollback();

    // A new row of the books' own debtors.
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    w->pcKataloger->setCurrentIndex(1);
    w->actOpretExecute();
    // The own debtors' series passes the one number held by hand, 20001, and gives the next.
    EXPECT_EQ(w->Frames()[1]->edPARTNERNR->text(), "20002");
}

TEST_F(PartnerTest, CommandsFollowTheCatalogueAndTheSelection)
{
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    TfrPartnerKatalog &betalere = *w->Frames()[0];
    TfrPartnerKatalog &debitor = *w->Frames()[1];
    // The ids are selected in reverse order, and both id lists keep that order. The merge depends
    // on this, since the customer selected first is the one that goes.
    betalere.cxgPartner->selectIds({"86112", "86111"});
    betalere.UpdateCommands();
    EXPECT_EQ(betalere.SelectedPartnerIds(), "86112,86111");
    EXPECT_EQ(betalere.SelectedPersonIds(), "86012,86011");
    EXPECT_TRUE(betalere.miSendSMS->isEnabled());
    EXPECT_TRUE(betalere.miSendEmail->isEnabled());
    EXPECT_TRUE(betalere.miEksporterValgte->isEnabled());
    EXPECT_FALSE(betalere.miKoerGlAbon->isVisible());
    EXPECT_TRUE(betalere.miFletKunder->isEnabled());
    // These actions have to stay disabled even with customers selected, unlike the ones checked
    // above.
    for (QAction *notBuilt : {betalere.miKontokort, betalere.miKoerAbonnement,
                              betalere.miUdskrivKontoudtog, betalere.miEksporterCsv})
        EXPECT_FALSE(notBuilt->isEnabled()) << notBuilt->text().toStdString();
    // The books' own debtors carry row ids of their own list, no person ids.
    debitor.cxgPartner->selectIds({"88131"});
    debitor.UpdateCommands();
    EXPECT_EQ(debitor.SelectedPersonIds(), "88031");
    EXPECT_TRUE(debitor.miEksporterValgte->isEnabled());
    EXPECT_FALSE(debitor.miSendSMS->isEnabled());
    EXPECT_FALSE(debitor.miSendEmail->isEnabled());

    // Notes of the focused customer, newest first.
    betalere.LocatePartner(86011);
    EXPECT_EQ(betalere.memNote->toPlainText(), "Betaler altid til tiden.");
    EXPECT_TRUE(betalere.memNote->isEnabled());
    // Creating a note and filling it leaves the older one reachable. After the save, stepping back
    // has to show the old text again while the new note is stored once.
    betalere.btnNoteOpretClick();
    betalere.memNote->setPlainText("Ny adresse på vej");
    EXPECT_TRUE(betalere.btnNoteTidligere->isEnabled());
    w->actGemExecute();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER_NOTE WHERE PARTNER_ID = 86111 AND "
                    "DELETED = 0 AND TEKST = 'Ny adresse på vej'")
                  .toInt(),
              1);
    betalere.btnNoteTidligereClick();
    EXPECT_EQ(betalere.memNote->toPlainText(), "Betaler altid til tiden.");
}

TEST_F(PartnerTest, MergingIsRefusedForANetsCustomerAndOneWithRunningSubscriptions)
{
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    // A subscription ending today or before does not block; one open or ending later does.
    const struct
    {
        // The fragment is put into the update statement as SQL, so the dates follow the day the
        // test runs and the boundary of today is hit exactly.
        const char *slutdato;
        bool blocks;
    } cases[] = {
        {"NULL", true},
        {"CURRENT_DATE + 1", true},
        {"CURRENT_DATE", false},
        {"CURRENT_DATE - 30", false},
    };
    for (const auto &c : cases) {
        school.exec(QStringLiteral("UPDATE TABONNEMENT SET SLUTDATO = %1 WHERE ID = 86402")
                        .arg(QLatin1String(c.slutdato)));
        tr.commitRetaining();
        TPartner jens;
        jens.Load(tr, 1, 86112);
        // An empty refusal text means the customer may be merged away.
        EXPECT_EQ(!MergeRefusal(jens).isEmpty(), c.blocks) << c.slutdato;
    }
    // Puts the open end date back, because the window part below needs this customer to be blocked
    // by its subscription.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = NULL WHERE ID = 86402");
    tr.commitRetaining();

    // Lene goes first: registered with Nets. After "Byt" Jens goes first: his subscription.
    // "No" to the question and "Annuller" leave both as they were.
    dialogs.expectQuestion("Vil du flette de 2 kunder?", shell::Answer::Yes);
    dialogs.expectQuestion("Vil du flette de 2 kunder?", shell::Answer::Yes);
    dialogs.expectQuestion("Vil du flette de 2 kunder?", shell::Answer::No);
    modals.expect("frmFletPartnere", [](QDialog &d) {
        auto &w = static_cast<TfrmFletPartnere &>(d);
        EXPECT_EQ(w.windowTitle(), "Fletning af kunder");
        EXPECT_EQ(w.Kunde1().PartnerId, 86111);
        EXPECT_EQ(w.lblInfo1->text(),
                  "- 5 fakturaer\n- 4 posteringer\n- 1 abonnementer\n- 1 rykkere\n"
                  "- Er tilmeldt til PBS\n");
        tests::clickButton(d, "btnFlet");
        // A refused merge keeps the window open, so the user can swap the two customers and try
        // again.
        EXPECT_TRUE(d.isVisible());
        tests::clickButton(d, "btnByt");
        EXPECT_EQ(w.Kunde1().PartnerId, 86112);
        EXPECT_TRUE(w.lblInfo1->text().startsWith("- 4 fakturaer\n- 2 posteringer\n"))
            << w.lblInfo1->text().toStdString();
        tests::clickButton(d, "btnFlet");
        EXPECT_TRUE(d.isVisible());
        tests::clickButton(d, "btnFlet");
        EXPECT_TRUE(d.isVisible());
        tests::clickButton(d, "btnAnnuller");
    });
    int kept = 0;
    // A cancelled merge returns false and leaves the output id at the 0 it was given, so callers
    // must look at the result before using the id.
    EXPECT_FALSE(TfrmFletPartnere::Execute(nullptr, 86111, kept, tr, 86112));
    EXPECT_EQ(kept, 0);
    const QStringList messages = dialogs.messageTexts();
    // Three presses give two messages: declining the question is not reported.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Du kan ikke slette en kunde som er Nets tilmeldt. \n"
                           "Afmeld først kunden fra Nets");
    EXPECT_TRUE(messages[1].startsWith("86012 "));
    EXPECT_TRUE(messages[1].endsWith(" har aktive abonnementer.\n"
                                     "Afslut først disse og lav evt. en abonnementskørsel."));
    // Committing, and not rolling back, makes anything the refused attempts might have written
    // visible to the checks that follow.
    tr.commit();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE ID IN (86111, 86112) AND "
                    "DELETED = 0")
                  .toInt(),
              2);
    EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOFI_POSTERING WHERE ID = 91213").toInt(), 86112);
}

TEST_F(PartnerTest, MergingFromTheCatalogueMovesTheRowsAndDeletesCustomer1)
{
    // Ends the subscription today, which no longer blocks, so the customer can be merged away.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = CURRENT_DATE WHERE ID = 86402");
    school.exec("INSERT INTO TUVOPA_PARTNER_NOTE (ID, PARTNER_ID, TEKST, REGNSKABS_ID, DELETED) "
                "VALUES (88061, 86112, 'Ring efter kl. 16', 1, 0)");
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    TfrPartnerKatalog &betalere = *w->Frames()[0];
    betalere.cxgPartner->selectIds({"86112"});
    // Merging takes exactly two customers. With one selected the message gives the count and no
    // merge window opens.
    dialogs.expectMessage("Du skal vælge 2 kunder. Du har valgt 1",
                          shell::MessageKind::Information);
    betalere.FletKunderExecute();

    // The first selected goes; Lene's Nets registration does not stop her being kept.
    betalere.cxgPartner->selectIds({"86112", "86111"});
    dialogs.expectQuestion("Vil du flette de 2 kunder?", shell::Answer::Yes);
    modals.expect("frmFletPartnere", [](QDialog &d) {
        EXPECT_EQ(static_cast<TfrmFletPartnere &>(d).Kunde1().PartnerId, 86112);
        tests::clickButton(d, "btnFlet");
    });
    betalere.FletKunderExecute();
    // The merge is held in the window's transaction: the list already leaves the customer out and
    // focuses the one kept, while the other attachment reads it as not deleted until the window is
    // saved.
    EXPECT_TRUE(betalere.Modified());
    EXPECT_TRUE(betalere.isEnabled());
    EXPECT_EQ(listedIds(betalere), (QStringList{"3161", "3162", "3163", "86011"}));
    EXPECT_EQ(focusedId(betalere), 86011);
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86112").toInt(), 0)
        << "the merge waits for the window's save";
    w->actGemExecute();

    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86112").toInt(), 1);
    EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOFI_POSTERING WHERE ID = 91213").toInt(), 86111);
    EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOPA_PARTNER_NOTE WHERE ID = 88061").toInt(), 86111);
    // The kept customer gets a note with the number of the one merged into it, the remaining trace
    // of 86012 on that customer.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER_NOTE WHERE PARTNER_ID = 86111 AND "
                    "TEKST = 'Flettet med partnernr. 86012'")
                  .toInt(),
              1);
    // A deleted voucher stays where it was.
    EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOPA_BILAG WHERE ID = 91301").toInt(), 86112);
}

TEST_F(PartnerTest, TheMergeProcedureItselfRefusesANetsCustomerOrOneWithRunningSubscriptions)
{
    // Called directly, past the window: Lene is registered with Nets, Jens has Otto's school
    // fees running. Each refusal moves nothing.
    const struct
    {
        int slettes, beholdes;
        const char *message;
    } cases[] = {
        {86111, 86112,
         "Du kan ikke slette en kunde som er Nets tilmeldt. Afmeld først kunden fra Nets"},
        {86112, 86111,
         "Kunden har aktive abonnementer. Afslut først disse og lav evt. en abonnementskørsel."},
    };
    // Tries both directions of the same pair, and each direction has its own reason to be refused.
    // The transaction is committed after the error, so a move made before the refusal would be
    // kept and found by the checks.
    for (const auto &c : cases) {
        db::Transaction tr(&dm.pFIBDatabase);
        tr.start();
        try {
            MergePartners(tr, c.slettes, c.beholdes, 1);
            ADD_FAILURE() << "no refusal for " << c.slettes;
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message)))
                << e.what();
        }
        tr.commit();
        EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE ID IN (86111, 86112) AND "
                        "DELETED = 0")
                      .toInt(),
                  2);
        // One posting from each customer is looked at, so a move in either direction would be
        // noticed, and the note written by a merge must be missing too.
        EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOFI_POSTERING WHERE ID = 91213").toInt(), 86112);
        EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOFI_POSTERING WHERE ID = 91210").toInt(), 86111);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER_NOTE WHERE TEKST STARTING WITH "
                        "'Flettet'")
                      .toInt(),
                  0);
    }
    // A subscription that ended today no longer blocks.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = CURRENT_DATE WHERE ID = 86402");
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    // The same pair and direction as the second case above: with the end date set to today it goes
    // through, so the subscription alone was the obstacle.
    MergePartners(tr, 86112, 86111, 1);
    tr.commit();
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86112").toInt(), 1);
}

TEST_F(PartnerTest, AMergeThatFailsPartWayMovesNothing)
{
    // The last step fails: the moves before it must not stay.
    school.exec("CREATE EXCEPTION E_TEST_FLET 'Fletning afvist'");
    // Rejects marking a partner as deleted, which the merge does after moving the rows. Other
    // updates of the table still pass.
    school.exec("CREATE TRIGGER TEST_FLET_AFVIS FOR TUVOPA_PARTNER BEFORE UPDATE AS BEGIN "
                "IF (NEW.DELETED = 1) THEN EXCEPTION E_TEST_FLET; END");
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    EXPECT_ANY_THROW(MergePartners(tr, 86112, 86111, 1));
    // The caller commits in spite of the error. The merge has to take back its own moves before it
    // raises the error, and cannot count on the caller to roll back.
    tr.commit();
    EXPECT_EQ(value("SELECT PARTNER_ID FROM TUVOFI_POSTERING WHERE ID = 91213").toInt(), 86112);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_PARTNER_NOTE WHERE TEKST STARTING WITH "
                    "'Flettet'")
                  .toInt(),
              0);
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86112").toInt(), 0);
}

TEST_F(PartnerTest, EnterInACustomersFieldMakesNoNote)
{
    const auto notes = [this] {
        return value("SELECT COUNT(*) FROM TUVOPA_PARTNER_NOTE WHERE PARTNER_ID = 86112").toInt();
    };
    const int before = notes();
    TfrmUvoPartner *w = TfrmUvoPartner::ShowCatalogCustomer(nullptr, "ZOPBETALER", 86012, 0);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    // The window is made active so that the field can take the keyboard focus before the keys are
    // sent to it.
    QApplication::setActiveWindow(w);
    const int shown = frame.Notes().recordCount();
    frame.edFORNAVN->setFocus();
    // For a payer this field is read-only, so the letter changes nothing. The Return key must not
    // add a row to the notes either, and saving afterwards must leave the stored count as it was.
    QTest::keyClicks(frame.edFORNAVN, "s");
    QTest::keyClick(frame.edFORNAVN, Qt::Key_Return);
    EXPECT_EQ(frame.Notes().recordCount(), shown);
    w->actGemExecute();
    EXPECT_EQ(notes(), before);
    EXPECT_FALSE(w->Modified());
    w->close();
}

TEST_F(PartnerTest, ThePayersDiscountPanelShowsTheFocusedCustomersDiscounts)
{
    // Neither an inactive type nor one of other books is offered.
    school.exec("INSERT INTO TUVO_RABATTYPE (ID, REGNSKABS_ID, NAVN, AKTIV, KONTO_ID, DELETED) "
                "VALUES (97001, 1, 'Gammel rabat', 0, 87101, 0)");
    school.exec("INSERT INTO TUVO_RABATTYPE (ID, REGNSKABS_ID, NAVN, AKTIV, KONTO_ID, DELETED) "
                "VALUES (97002, 2, 'Andre bøger', 1, NULL, 0)");
    // Each of the two extra types gets a level of its own, just as a usable type has. What keeps
    // them out of the look-up is then the inactive flag or the other books, and not a lack of
    // levels.
    school.exec("INSERT INTO TUVO_RABATTYPE_DEF (ID, RABATTYPE_ID, VAERDI, RABAT_BELOB, "
                "REGNSKABS_ID, DELETED) VALUES (97011, 97001, 1, 100, 1, 0)");
    school.exec("INSERT INTO TUVO_RABATTYPE_DEF (ID, RABATTYPE_ID, VAERDI, RABAT_BELOB, "
                "REGNSKABS_ID, DELETED) VALUES (97012, 97002, 1, 100, 2, 0)");
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    TfrPartnerKatalog &betalere = *w->Frames()[0];
    TfrPartnerKatalog &debitor = *w->Frames()[1];
    EXPECT_FALSE(betalere.pnlRabat->isHidden());
    EXPECT_TRUE(debitor.pnlRabat->isHidden()) << "the books' own debtors have no discounts";

    betalere.LocatePartner(86011);
    ASSERT_EQ(betalere.Rabatter().recordCount(), 1);
    EXPECT_EQ(rabatText(betalere, 0, "KEYFIELD"), "Søskenderabat - (2) 2. barn");
    EXPECT_EQ(rabatText(betalere, 0, "ALT_RABATBELOB"), "250,00");
    QStringList offered;
    // Column 0 holds the key of type and level joined by an underscore. The list is not sorted
    // before it is compared, so the order in which the choices are offered is checked as well.
    for (int r = 0; r < betalere.Rabattyper().recordCount(); ++r)
        offered << betalere.Rabattyper().value(r, 0).toString();
    EXPECT_EQ(offered, (QStringList{"89602_1", "89601_2", "89601_3"}));

    // Moving away and back loads the discounts anew each time. Neither may count as a change, or
    // the window would ask about saving after mere browsing.
    betalere.LocatePartner(86012);
    EXPECT_EQ(betalere.Rabatter().recordCount(), 0) << "Jens has none";
    betalere.LocatePartner(86011);
    EXPECT_EQ(betalere.Rabatter().recordCount(), 1);
    EXPECT_FALSE(w->Modified()) << "looking is no change";
}

TEST_F(PartnerTest, DiscountsAreWrittenInTheWindowsTransactionAndCancelledOrSavedWithIt)
{
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    // Reads inside the window's own transaction and so sees uncommitted rows, the counterpart to
    // the outside view used for the saved values.
    const auto inWindow = [&](const QString &Sql) {
        db::Query q(dm.pFIBDatabase, w->Transaction(), Sql);
        q.execQuery();
        return q.eof() ? QString("(none)") : q.field(0).asString();
    };
    // Kept as a function because the same changes are made twice, first to be cancelled and then
    // to be saved. The second run works only if the cancel has restored the starting state.
    const auto edit = [&] {
        // Jens gets the free place at 0 kr.; Lene's sibling discount goes to the third child and
        // loses its alternative amount.
        frame.LocatePartner(86012);
        frame.NyRabat();
        EXPECT_EQ(frame.Rabatter().fieldByName("GRADUERING").asInteger(), 1);
        // An amount alone does not complete a new row, so it stays in insert state. Choosing the
        // key sets both type and level and lets the row be posted.
        EXPECT_TRUE(setRabatCell(frame, 0, "ALT_RABATBELOB", "0"));
        EXPECT_EQ(frame.Rabatter().state(), db::DataSet::State::Insert) << "no type yet";
        EXPECT_TRUE(setRabatCell(frame, 0, "KEYFIELD", "89602_1"));
        EXPECT_EQ(frame.Rabatter().state(), db::DataSet::State::Browse) << "posted once complete";
        frame.LocatePartner(86011);
        EXPECT_TRUE(setRabatCell(frame, 0, "KEYFIELD", "89601_3"));
        // An empty text clears the amount to null, which is not the same as an amount of 0.
        EXPECT_TRUE(setRabatCell(frame, 0, "ALT_RABATBELOB", ""));
        EXPECT_TRUE(w->actGem->isEnabled());
    };
    edit();
    EXPECT_EQ(inWindow("SELECT RABATTYPE_ID || '_' || GRADUERING || ':' || ALT_RABATBELOB FROM "
                       "TUVOPA_PARTNER_RABAT WHERE PARTNER_ID = 86112 AND DELETED = 0"),
              "89602_1:0.00")
        << "0 kr. is an amount of its own";
    EXPECT_EQ(savedDiscounts(86112), "") << "written in the window's transaction only";
    w->actAnnullerExecute();
    // Cancelling reloads the list and may move the focus, so the discount query has to be bound to
    // the newly focused customer. Otherwise later edits would land on the wrong one.
    EXPECT_EQ(frame.Rabatter().param("PARTNER_ID"),
              frame.List().fieldByName("PARTNER_ID").variant())
        << "the discounts shown are those of the customer the reloaded list focuses";
    EXPECT_EQ(savedDiscounts(86112), "");
    EXPECT_EQ(savedDiscounts(86111), "89601_2:250.00");
    frame.LocatePartner(86011);
    EXPECT_EQ(rabatText(frame, 0, "ALT_RABATBELOB"), "250,00");

    edit();
    w->actGemExecute();
    EXPECT_FALSE(w->Modified());
    EXPECT_EQ(savedDiscounts(86112), "89602_1:0.00");
    EXPECT_EQ(savedDiscounts(86111), "89601_3:-1.00");

    // Deleting is a soft delete, saved with the window too.
    frame.cxgRabat->setCurrentSourceRow(0);
    frame.SletRabat();
    EXPECT_EQ(frame.Rabatter().recordCount(), 0);
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(savedDiscounts(86111), "89601_3:-1.00");
    w->actGemExecute();
    EXPECT_EQ(savedDiscounts(86111), "");
    // The row is still in the table with its flag set; the saved list is empty because it skips
    // deleted rows.
    EXPECT_EQ(value("SELECT DELETED FROM TUVOPA_PARTNER_RABAT WHERE ID = 91655").toInt(), 1);
}

TEST_F(PartnerTest, ADiscountTakesOnlyAListedTypeAndAnAmountWithTwoDecimalsAtMost)
{
    TfrmUvoPartner *w = TfrmUvoPartner::Open(nullptr, 0);
    TfrPartnerKatalog &frame = *w->Frames()[0];
    frame.LocatePartner(86011);
    // One decimal too many, a word, and a number in exponent form, which a plain conversion to a
    // floating-point number would accept. Each must be refused with a message and leave 250,00 in
    // the cell.
    const struct
    {
        const char *typed;
        const char *refusal;
    } amounts[] = {
        {"12,345", "Beløbet skal være et tal med højst to decimaler."},
        {"tolv", "Beløbet skal være et tal med højst to decimaler."},
        {"1e3", "Beløbet skal være et tal med højst to decimaler."},
    };
    for (const auto &a : amounts) {
        dialogs.expectError(QString::fromUtf8(a.refusal));
        EXPECT_FALSE(setRabatCell(frame, 0, "ALT_RABATBELOB", a.typed)) << a.typed;
        EXPECT_EQ(rabatText(frame, 0, "ALT_RABATBELOB"), "250,00") << a.typed;
    }
    // Fewer decimals than two are accepted and the display is filled up, from 99,5 to 99,50.
    EXPECT_TRUE(setRabatCell(frame, 0, "ALT_RABATBELOB", "99,5"));
    EXPECT_EQ(rabatText(frame, 0, "ALT_RABATBELOB"), "99,50");
    // A key that the look-up does not offer (a level that does not exist, free text) changes
    // nothing.
    for (const char *key : {"89601_9", "89601", "Søskenderabat"})
        setRabatCell(frame, 0, "KEYFIELD", key);
    EXPECT_EQ(frame.Rabatter().fieldByName("KEYFIELD").asString(), "89601_2");
    EXPECT_EQ(frame.Rabatter().fieldByName("GRADUERING").asInteger(), 2);

    // A new row left without a type holds nothing: moving on drops it.
    frame.NyRabat();
    // The new row comes after the existing one, so it is row 1. It has an amount but no type, and
    // moving to another customer must drop it without an error.
    EXPECT_TRUE(setRabatCell(frame, 1, "ALT_RABATBELOB", "10"));
    frame.LocatePartner(86012);
    frame.LocatePartner(86011);
    EXPECT_EQ(frame.Rabatter().recordCount(), 1);
    w->actGemExecute();
    EXPECT_EQ(savedDiscounts(86111), "89601_2:99.50");
}

TEST_F(PartnerTest, AMergeMovesTheDiscountsAndGivesNoneTwice)
{
    // Without this the open subscription would refuse the merge before any discount was moved.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = CURRENT_DATE WHERE ID = 86402");
    // Jens has Lene's sibling discount too, the free place, and a deleted discount.
    school.exec("INSERT INTO TUVOPA_PARTNER_RABAT (ID, RABATTYPE_ID, PARTNER_ID, GRADUERING, "
                "ALT_RABATBELOB, REGNSKABS_ID) VALUES (97020, 89601, 86112, 2, 100.00, 1)");
    school.exec("INSERT INTO TUVOPA_PARTNER_RABAT (ID, RABATTYPE_ID, PARTNER_ID, GRADUERING, "
                "ALT_RABATBELOB, REGNSKABS_ID) VALUES (97021, 89602, 86112, 1, 0.00, 1)");
    // The third row is already deleted. Together the three give a discount the other customer also
    // has, one it lacks, and one that must not be revived.
    school.exec("INSERT INTO TUVOPA_PARTNER_RABAT (ID, RABATTYPE_ID, PARTNER_ID, GRADUERING, "
                "REGNSKABS_ID, DELETED) VALUES (97022, 89601, 86112, 3, 1, 1)");
    db::Transaction tr(&dm.pFIBDatabase);
    tr.start();
    MergePartners(tr, 86112, 86111, 1);
    tr.commit();
    // The shared discount keeps the 250.00 of the customer who stays and does not take the 100.00
    // of the one who goes, nor are the two added up. The free place is moved across with its
    // amount of 0.00.
    EXPECT_EQ(savedDiscounts(86111), "89601_2:250.00 89602_1:0.00")
        << "the kept customer's own discount of the same type and level stays as it was";
    EXPECT_EQ(savedDiscounts(86112), "");
    // The duplicate is not moved: it stays with the merged customer and is marked deleted, so its
    // amount can still be found there.
    EXPECT_EQ(value("SELECT PARTNER_ID || ':' || DELETED FROM TUVOPA_PARTNER_RABAT WHERE ID = "
                    "97020")
                  .toString(),
              "86112:1");
    EXPECT_EQ(value("SELECT PARTNER_ID || ':' || DELETED FROM TUVOPA_PARTNER_RABAT WHERE ID = "
                    "97022")
                  .toString(),
              "86112:1")
        << "a deleted discount stays where it was";
}
