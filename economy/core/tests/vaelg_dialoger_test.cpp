/*
 * Tests the pickers for customers, accounts and posting texts, and the chart of accounts that uses
 * the account picker to move postings. The first test checks the filter rules as plain functions;
 * the others run on a fixture that adds its own rows to the demo books before the system is
 * opened. Dialogs are scripted: the script is queued, the blocking call opens the picker, the
 * script checks rows, sorting and focus and then closes it. Both the returned id and the variables
 * passed by reference are checked, also after a cancel.
 */
#include "economy/core/vaelg_dialoger.h"

#include "core/db/dataset.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace {

using shell::Answer;

// Checks the picker rules without a window or database, so a wrong row in a picker can be traced
// either to the rule or to the query behind it.
TEST(VaelgRules, KindsFiltersLettersAndDigits)
{
    struct Case
    {
        const char *kind, *tilhoer, *beskrivelse, *filter;
        bool shown;
    };
    // A row must pass both the kind and the filter. "kontoplan" drops only the letters "D" and
    // "K", "D" takes only a capital "D", and the kinds "" and "F" drop nothing here. The filter
    // looks for its text anywhere in the description without regard to case, so "KONTO" finds
    // "Bankkonto". "Debitorkonto" matches its filter and is still dropped by its kind.
    const Case cases[] = {
        {"", "D", "Hans Hansen", "", true},
        {"F", "K", "Leverandør", "", true},
        {"kontoplan", "F", "Kontingenter", "", true},
        {"kontoplan", "p", "Kasse", "", true},
        {"kontoplan", "B", "Bankkonto", "", true},
        {"kontoplan", "", "Skolepenge", "", true},
        {"kontoplan", "D", "Hans Hansen", "", false},
        {"kontoplan", "K", "Leverandør", "", false},
        {"D", "D", "Hans Hansen", "", true},
        {"D", "K", "Leverandør", "", false},
        {"D", "d", "Hans Hansen", "", false},
        {"", "F", "Bankkonto", "KONTO", true},
        {"", "F", "Kasse", "konto", false},
        {"kontoplan", "D", "Debitorkonto", "konto", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VaelgKontoVises(c.kind, c.tilhoer, QString::fromUtf8(c.beskrivelse), c.filter),
                  c.shown)
            << c.kind << " / " << c.tilhoer << " / " << c.beskrivelse << " / " << c.filter;

    // Only 1 to 4 have a letter; the numbers after them give an empty text and no error.
    EXPECT_EQ(VaelgKontoKindLetter(1), "S");
    EXPECT_EQ(VaelgKontoKindLetter(2), "D");
    EXPECT_EQ(VaelgKontoKindLetter(3), "U");
    EXPECT_EQ(VaelgKontoKindLetter(4), "O");
    EXPECT_EQ(VaelgKontoKindLetter(5), "");
    EXPECT_EQ(VaelgKontoKindLetter(6), "");

    // One letter anywhere is enough, and letters outside ASCII count as well. Digits, hyphens and
    // spaces do not. Texts with and without a letter lead to different searches in the account
    // picker for a line.
    EXPECT_FALSE(VaelgHarBogstav("12"));
    EXPECT_FALSE(VaelgHarBogstav("12-3 "));
    EXPECT_TRUE(VaelgHarBogstav("12a"));
    EXPECT_TRUE(VaelgHarBogstav(QString::fromUtf8("ø")));

    // Works on key codes, not characters. 0 is what callers pass when no key opened the picker,
    // and it is no digit.
    EXPECT_TRUE(VaelgErCiffer(Qt::Key_0));
    EXPECT_TRUE(VaelgErCiffer(Qt::Key_7));
    EXPECT_FALSE(VaelgErCiffer(Qt::Key_H));
    EXPECT_FALSE(VaelgErCiffer(0));

    // The number picks the customer letters to show: 0 takes "D" and refuses "K", 1 takes "K", 2
    // takes "E", and 3 takes "K" here and debtors too in the picker tests below. 4 is not a known
    // kind and shows nothing.
    EXPECT_TRUE(VaelgKundeVises(0, "D"));
    EXPECT_FALSE(VaelgKundeVises(0, "K"));
    EXPECT_TRUE(VaelgKundeVises(1, "K"));
    EXPECT_TRUE(VaelgKundeVises(2, "E"));
    EXPECT_TRUE(VaelgKundeVises(3, "K"));
    EXPECT_FALSE(VaelgKundeVises(4, "D"));
}

// Adds rows that differ from a normal one in a single respect, such as being deleted or belonging
// to books number 2, so that a row showing up wrongly points to the condition that failed.
class VaelgDialogerTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the database, so it goes first. The rows are put in next and the
        // system is opened last, with all of them in place.
        economytest::EconomyTest::SetUp();
        // A creditor, a debtor, a deleted debtor, a debtor of another set of books and an 'E'.
        const char *const people[][4] = {{"96101", "Anders", "Andersen", "1"},
                                         {"96102", "Hans", "Hansen", "1"},
                                         {"96103", "Ib", "Iversen", "1"},
                                         {"96104", "Ole", "Olsen", "2"},
                                         {"96105", "Eva", "Eriksen", "1"}};
        // These rows carry the names only. The partner rows below point to them through
        // SYSTEM_EKSTERN_ID and hold the number, the kind and the deleted mark.
        for (const auto &p : people)
            school.exec(QStringLiteral("INSERT INTO TUVOPA_DEBITOR_INT (ID, FORNAVN, EFTERNAVN, "
                                       "REGNSKABS_ID) VALUES (%1, '%2', '%3', %4)")
                            .arg(p[0], p[1], p[2], p[3]));
        const char *const partners[][6] = {{"96001", "1", "96101", "7100", "K", "0"},
                                           {"96002", "1", "96102", "7200", "D", "0"},
                                           {"96003", "1", "96103", "7000", "D", "1"},
                                           {"96004", "2", "96104", "7001", "D", "0"},
                                           {"96005", "1", "96105", "7300", "E", "0"}};
        for (const auto &p : partners)
            school.exec(QStringLiteral("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, "
                                       "SYSTEM_EKSTERN_ID, PARTNERNR, KUNDETYPE, DELETED) VALUES "
                                       "(%1, %2, 'DEBITOR', %3, '%4', '%5', %6)")
                            .arg(p[0], p[1], p[2], p[3], p[4], p[5]));
        // "Husleje" is entered twice on the same account to show that the text picker lists it
        // once. One of the other lines is deleted and one belongs to books number 2, and neither
        // text may appear.
        const char *const lines[][5] = {{"96201", "Husleje", "91005", "1", "0"},
                                        {"96202", "Husleje", "91005", "1", "0"},
                                        {"96203", "Avis", "91006", "1", "0"},
                                        {"96204", "Slettet", "91005", "1", "1"},
                                        {"96205", "Andet regnskab", "91005", "2", "0"}};
        for (const auto &l : lines)
            school.exec(QStringLiteral("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, "
                                       "REGNSKABS_ID, TEKST, MOD_KONTO_ID, DELETED) VALUES "
                                       "(%1, 1, %4, '%2', %3, %5)")
                            .arg(l[0], l[1], l[2], l[3], l[4]));
        open();
    }
    // Both registrations are static and would carry over into the next test, so they are emptied
    // here. Dialogs waiting for deletion are then deleted at once, before the base class takes
    // down what they were opened on.
    void TearDown() override
    {
        TfrmKontoplan::SetKontoVaelger({});
        TfrmVaelgKundeDlg::SetKreditorOversigt({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }

    // Reads one column in the order on screen. Filtered-out rows are missing and the sorting
    // shows, so a test can compare the list with what the user sees.
    static QStringList shown(const grid::GridView &g, const QString &field)
    {
        QStringList values;
        for (int row : g.sourceRowsInViewOrder())
            values << g.value(row, field).toString();
        return values;
    }
    // Reads from the grid's current source row, the row a picker returns on OK.
    static QString focused(const grid::GridView &g, const QString &field)
    {
        return g.value(g.currentSourceRow(), field).toString();
    }

    tests::ScriptedModals modals;
    tests::ScriptedDialogs dialogs;
};

// The key that opens the picker decides both the sort column and the first search. Four kinds of
// customer are tried in turn, and the number passed by reference may change only when a customer
// is really chosen.
TEST_F(VaelgDialogerTest, CustomerPickerSortsAndSearchesByTheKeyAndShowsOnlyItsKind)
{
    // A digit sorts on the customer number and searches it.
    for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::KeypadModifier}) {
        // Queued anew for each round, as one script serves one opening. The second round uses the
        // modifier that comes with digits from the numeric keypad, which must act like the
        // ordinary digit keys.
        modals.expect("frmVaelgKundeDlg", [](QDialog &d) {
            auto &w = dynamic_cast<TfrmVaelgKundeDlg &>(d);
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Vælg kunde"));
            EXPECT_FALSE(w.btnOpret->isVisibleTo(&w));
            const QStringList types = shown(*w.cxgKunder, "KUNDETYPE");
            EXPECT_FALSE(types.isEmpty());
            // Every listed row must be a "D". The count is compared with the size, so the list is
            // first checked not to be empty.
            EXPECT_EQ(types.count("D"), types.size());
            EXPECT_FALSE(shown(*w.cxgKunder, "PARTNERNR").contains("7000"));
            EXPECT_FALSE(shown(*w.cxgKunder, "PARTNERNR").contains("7001"));
            EXPECT_EQ(w.cxgKunder->currentField(), "PARTNERNR");
            // The number sorted first is 7200, but the focus is on 86011, because the key 8 moved
            // it to a number starting with that digit.
            EXPECT_EQ(shown(*w.cxgKunder, "PARTNERNR").value(0), "7200");
            EXPECT_EQ(focused(*w.cxgKunder, "PARTNERNR"), "86011");
            tests::clickButton(d, "btnOk");
        });
        // Starts with a value no customer has, so the check afterwards proves that the number was
        // written.
        QString nr = "x";
        EXPECT_EQ(TfrmVaelgKundeDlg::SelectCustomer(nullptr, Qt::Key_8, 0, nr, mods), 86111);
        EXPECT_EQ(nr, "86011");
    }

    // Creditors only, with "O&pret"; a letter sorts on the first name; cancel keeps the number.
    modals.expect("frmVaelgKundeDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKundeDlg &>(d);
        EXPECT_TRUE(w.btnOpret->isVisibleTo(&w));
        // The demo books' own creditors beside the test's, by first name.
        EXPECT_EQ(shown(*w.cxgKunder, "PARTNERNR"),
                  QStringList({"7100", "40001", "40003", "40002"}));
        EXPECT_EQ(w.cxgKunder->currentField(), "FORNAVN");
        tests::clickButton(d, "btnAnnuller");
    });
    QString nr = "uændret";
    // The key H sorts on the first name, which puts Anders with number 7100 first. Cancel returns
    // -1 and leaves the text as it was.
    EXPECT_EQ(TfrmVaelgKundeDlg::SelectCustomer(nullptr, Qt::Key_H, 1, nr), -1);
    EXPECT_EQ(nr, "uændret");

    modals.expect("frmVaelgKundeDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKundeDlg &>(d);
        EXPECT_EQ(w.cxgKunder->currentField(), "FORNAVN");
        // With kind 3 the letter can be seen to search as well: the focus is on a first name
        // starting with H. The "E" customer 7300 and the "K" customer 7100 are both in the list.
        EXPECT_TRUE(focused(*w.cxgKunder, "FORNAVN").startsWith("H"));
        EXPECT_TRUE(shown(*w.cxgKunder, "PARTNERNR").contains("7300"));
        EXPECT_TRUE(shown(*w.cxgKunder, "PARTNERNR").contains("7100"));
        tests::clickButton(d, "btnAnnuller");
    });
    EXPECT_EQ(TfrmVaelgKundeDlg::SelectCustomer(nullptr, Qt::Key_H, 3, nr), -1);

    // An unknown kind shows nobody, and OK on nothing chooses nothing.
    modals.expect("frmVaelgKundeDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKundeDlg &>(d);
        EXPECT_TRUE(shown(*w.cxgKunder, "PARTNERNR").isEmpty());
        tests::clickButton(d, "btnOk");
    });
    // OK is pressed with no row to take, which must end like a cancel: -1 and an unchanged number.
    EXPECT_EQ(TfrmVaelgKundeDlg::SelectCustomer(nullptr, 0, 9, nr), -1);
    EXPECT_EQ(nr, "uændret");
}

// Customers get their names from different tables depending on where they come from. Kind 3 is
// used because it lists them together, so a catalogue whose names are not joined in shows up here.
TEST_F(VaelgDialogerTest, CustomerPickerListsTheCustomersOfEveryCatalogue)
{
    modals.expect("frmVaelgKundeDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKundeDlg &>(d);
        const QStringList numbers = shown(*w.cxgKunder, "PARTNERNR");
        // A payer, an own debtor of the books and a pupil, with the name of their catalogue row.
        for (const auto &[nr, fornavn, efternavn] :
             {std::tuple{"86011", "Lene", "Kjær"}, std::tuple{"20011", "Havnens", "Købmand"},
              std::tuple{"30001", "Emma", "Hansen"}}) {
            const int at = numbers.indexOf(QLatin1String(nr));
            ASSERT_GE(at, 0) << nr;
            // The position found is one in the view, while value() wants a source row, so it is
            // translated through the view order. The assertion above keeps a missing number from
            // being used as an index.
            const int row = w.cxgKunder->sourceRowsInViewOrder().at(at);
            EXPECT_EQ(w.cxgKunder->value(row, "FORNAVN").toString(), QString::fromUtf8(fornavn));
            EXPECT_EQ(w.cxgKunder->value(row, "EFTERNAVN").toString(),
                      QString::fromUtf8(efternavn));
        }
        EXPECT_FALSE(numbers.contains("7000")) << "deleted";
        EXPECT_FALSE(numbers.contains("7001")) << "another set of books'";
        tests::clickButton(d, "btnAnnuller");
    });
    QString nr;
    EXPECT_EQ(TfrmVaelgKundeDlg::SelectCustomer(nullptr, 0, 3, nr), -1);
}

// The button for a new creditor works through a registered function that opens the overview and
// returns the new partner's id, or 0 when nothing was created. Without a registration the button
// is disabled.
TEST_F(VaelgDialogerTest, CreatingACreditorReopensTheRowsOnTheNewCreditor)
{
    TfrmVaelgKundeDlg off(nullptr, 1);
    EXPECT_FALSE(off.btnOpret->isEnabled());

    int opened = 0;
    // Plays the part of the overview: it inserts a creditor with number 7110 and returns its id,
    // as if the user had made one there.
    TfrmVaelgKundeDlg::SetKreditorOversigt([this, &opened](QWidget *) {
        ++opened;
        school.exec("INSERT INTO TUVOPA_DEBITOR_INT (ID, FORNAVN, EFTERNAVN, REGNSKABS_ID) "
                    "VALUES (96106, 'Bent', 'Berg', 1)");
        school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                    "PARTNERNR, KUNDETYPE, DELETED) VALUES (96006, 1, 'DEBITOR', 96106, '7110', "
                    "'K', 0)");
        return 96006;
    });
    TfrmVaelgKundeDlg w(nullptr, 1);
    ASSERT_TRUE(w.btnOpret->isEnabled());
    // Calls Start directly instead of going through SelectCustomer, so the dialog stays in the
    // test's hands without a modal loop. The key 7 sorts on the number and puts the focus on 7100.
    w.Start(Qt::Key_7, Qt::NoModifier);
    ASSERT_EQ(focused(*w.cxgKunder, "PARTNERNR"), "7100");
    w.btnOpret->click();
    EXPECT_EQ(opened, 1);
    // The new row comes from reading the rows again and stands in its place by number. The focus
    // follows the returned id, not the old position.
    EXPECT_EQ(shown(*w.cxgKunder, "PARTNERNR"),
              QStringList({"7100", "7110", "40001", "40002", "40003"}));
    EXPECT_EQ(focused(*w.cxgKunder, "PARTNERNR"), "7110");

    // Nothing created: the cursor stays.
    TfrmVaelgKundeDlg::SetKreditorOversigt([](QWidget *) { return 0; });
    w.btnOpret->click();
    EXPECT_EQ(focused(*w.cxgKunder, "PARTNERNR"), "7110");
}

// The list joins the chart's accounts with debtors and creditors. The first script checks what is
// in it and what a filter does to the focus, the second a cancel, and the third the kind without
// partners.
TEST_F(VaelgDialogerTest, AccountPickerListsLiveAccountsWithDebtorsAndCreditorsAndFilters)
{
    modals.expect("frmVaelgKontonrDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKontonrDlg &>(d);
        const QStringList numbers = shown(*w.cxgKonti, "KONTONR_TXT");
        // Blocked 1020, deleted 1030, sums and headings, the other books' and deleted partners
        // are left out.
        for (const char *absent : {"1020", "1030", "1099", "3000", "3099", "7000", "7001", "7300"})
            EXPECT_FALSE(numbers.contains(absent)) << absent;
        for (const char *present : {"1010", "3010", "6000", "7100", "7200"})
            EXPECT_TRUE(numbers.contains(present)) << present;
        EXPECT_EQ(numbers.count("3010"), 1);
        EXPECT_EQ(w.cxgKonti->currentField(), "KONTONR_TXT");
        EXPECT_EQ(focused(*w.cxgKonti, "KONTONR_TXT"), "1010");
        // Puts the focus on Hans Hansen on purpose. His description does not contain "konto", so
        // the filter set below hides the row the focus is on.
        ASSERT_TRUE(w.cxgKonti->locateId(96002));
        EXPECT_EQ(focused(*w.cxgKonti, "KONTOTYPE"), "Debitor");
        EXPECT_EQ(focused(*w.cxgKonti, "BESKRIVELSE"), "Hans Hansen");

        w.edFilter->setText("KONTO");
        const QStringList texts = shown(*w.cxgKonti, "BESKRIVELSE");
        EXPECT_TRUE(texts.contains("Bankkonto"));
        EXPECT_TRUE(texts.contains("Ubrugt konto"));
        for (const QString &t : texts)
            EXPECT_TRUE(t.contains("konto", Qt::CaseInsensitive)) << t.toStdString();
        // The focus left the filtered-out debtor: OK gives a shown row.
        tests::clickButton(d, "btnOk");
    });
    QString nr;
    const int id = TfrmVaelgKontonrDlg::SelectKonto(nullptr, Qt::Key_1, nr, Qt::KeypadModifier);
    // Two accounts are accepted, as the test does not fix which of the remaining rows gets the
    // focus after filtering. What matters is that the hidden debtor 96002 is not returned.
    EXPECT_TRUE(id == 91006 || id == 91007) << id;
    EXPECT_TRUE(nr == "6010" || nr == "6020") << nr.toStdString();

    modals.expect("frmVaelgKontonrDlg", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    // This variant returns the id alone, so -1 is the only sign of a cancel.
    EXPECT_EQ(TfrmVaelgKontonrDlg::SelectKontoId(nullptr, Qt::Key_3), -1);

    // The chart's kind never offers a debtor or creditor.
    modals.expect("frmVaelgKontonrDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKontonrDlg &>(d);
        EXPECT_EQ(w.windowTitle(), "Rabatkonto");
        const QStringList types = shown(*w.cxgKonti, "KONTOTYPE");
        EXPECT_FALSE(types.isEmpty());
        EXPECT_FALSE(types.contains("Debitor"));
        EXPECT_FALSE(types.contains("Kreditor"));
        // Looks for the debtor by id too, so the check does not rest on the wording of the type
        // column alone.
        EXPECT_FALSE(shown(*w.cxgKonti, "ID").contains("96002"));
        tests::clickButton(d, "btnAnnuller");
    });
    nr = "uændret";
    // The last argument becomes the window title. After a cancel the number passed in is
    // untouched.
    EXPECT_EQ(TfrmVaelgKontonrDlg::SelectKontoOfKind(nullptr, "kontoplan", nr, "Rabatkonto"), -1);
    EXPECT_EQ(nr, "uændret");
}

// Opens the picker from a posting line, where the text already typed takes the place of the key.
// Text with a letter in it sorts and searches on the description, other text on the account
// number.
TEST_F(VaelgDialogerTest, AccountPickerForALineStartsFromTheTypedText)
{
    struct Case
    {
        const char *typed, *kind;
        const char *sortField, *focusedNr;
        int id;
        const char *kindOut, *letter;
        int moms;
    };
    // "30" lands on 3010 because the heading 3000 is not in the list, and "hans" finds the debtor
    // 7200. The kind is both input and output: "kontoplan" goes in and "P" comes back for account
    // 6000. Only account 3010 has a moms id, and the others give 0.
    const Case cases[] = {
        {"30", "", "KONTONR_TXT", "3010", 91002, "F", "D", 91100},
        {"lejr", "", "BESKRIVELSE", "3020", 91003, "F", "D", 0},
        {"hans", "D", "BESKRIVELSE", "7200", 96002, "D", "", 0},
        {"60", "kontoplan", "KONTONR_TXT", "6000", 91005, "P", "S", 0},
    };
    for (const Case &c : cases) {
        modals.expect("frmVaelgKontonrDlg", [&c](QDialog &d) {
            auto &w = dynamic_cast<TfrmVaelgKontonrDlg &>(d);
            EXPECT_EQ(w.cxgKonti->currentField(), c.sortField) << c.typed;
            EXPECT_EQ(focused(*w.cxgKonti, "KONTONR_TXT"), c.focusedNr) << c.typed;
            tests::clickButton(d, "btnOk");
        });
        // The outputs start with values the picker does not give, so an empty letter or a moms of
        // 0 proves that they were written. The kind is a copy because the call overwrites it.
        QString kind = c.kind, letter = "x", nr;
        int moms = -1;
        EXPECT_EQ(TfrmVaelgKontonrDlg::SelectKontoForLine(nullptr, c.typed, kind, moms, letter, nr),
                  c.id)
            << c.typed;
        EXPECT_EQ(kind, c.kindOut) << c.typed;
        EXPECT_EQ(letter, c.letter) << c.typed;
        EXPECT_EQ(moms, c.moms) << c.typed;
        EXPECT_EQ(nr, c.focusedNr) << c.typed;
    }
}

// An account id limits the list to texts used with that account, and 0 lists them all. Account
// 91005 has two live lines with the same text and gives one row.
TEST_F(VaelgDialogerTest, TextPickerListsEachLiveTextOnceAndCancelGivesNone)
{
    db::Transaction &tr = OkonomiSystem()->ReadTransaction();
    struct Case
    {
        int kontoId;
        QStringList texts;
    };
    for (const Case &c : {Case{0,
                               {"Avis", "Betaling af faktura 4711", "Husleje", "Husleje lejrskole",
                                "Importerede lønninger", "Kontant salg", "Kontingenter indbetalt",
                                "Lejrskole", "Papir og toner"}},
                          Case{91005, {"Husleje"}}, Case{91007, {}}}) {
        modals.expect("frmVaelgTekstDlg", [&c](QDialog &d) {
            auto &w = dynamic_cast<TfrmVaelgTekstDlg &>(d);
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Vælg tekst"));
            EXPECT_EQ(shown(*w.cxgTekster, "TEKST"), c.texts) << c.kontoId;
            tests::clickButton(d, "btnOk");
        });
        QString text = "x";
        TfrmVaelgTekstDlg::SelectText(nullptr, tr, text, c.kontoId);
        // value(0) is the first text, or an empty one when the list is empty. The same line
        // therefore also covers account 91007, where OK has nothing to take and must clear the
        // "x".
        EXPECT_EQ(text, c.texts.value(0)) << c.kontoId;
    }
    modals.expect("frmVaelgTekstDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgTekstDlg &>(d);
        // Moves to another row before the cancel, so a text chosen along the way would show up.
        // Cancel empties the text here, while the other pickers leave the caller's number alone.
        w.cxgTekster->setCurrentSourceRow(1);
        tests::clickButton(d, "btnAnnuller");
    });
    QString text = "x";
    TfrmVaelgTekstDlg::SelectText(nullptr, tr, text, 0);
    EXPECT_EQ(text, "");
}

// Runs the whole move from the chart: a first question, the account picker, a question naming both
// accounts and a closing message. The chart reaches the picker through the registration made at
// the start, so that call must come before the action is triggered.
TEST_F(VaelgDialogerTest, ChartMovesPostingsToTheAccountPickedThroughItsRegistration)
{
    RegisterKontoplanCommands();
    // The chart's menu command stays with this test: the menu tests expect it unregistered.
    struct Unregister
    {
        // Done in a destructor so that it also happens when an assertion leaves the test early.
        ~Unregister() { RegisterUvoCommand(1, {}); }
    } unregister;
    TfrmKontoplan w;
    ASSERT_TRUE(w.Konti().locate("KONTONR", 3010));
    // The action works on the row chosen in the grid, so the record found in the data set is
    // carried over to the grid as well.
    w.cxgKontoplan->setCurrentSourceRow(w.Konti().recNo());
    ASSERT_TRUE(w.actFlytPosteringer->isEnabled());
    dialogs.expectQuestion({}, Answer::Ok);
    modals.expect("frmVaelgKontonrDlg", [](QDialog &d) {
        auto &p = dynamic_cast<TfrmVaelgKontonrDlg &>(d);
        EXPECT_EQ(p.windowTitle(), "Flyt posteringer til konto");
        EXPECT_FALSE(shown(*p.cxgKonti, "ID").contains("96002"));
        // Picks account 3020 by its id. The confirmation expected below must then name both 3010
        // and 3020.
        ASSERT_TRUE(p.cxgKonti->locateId(91003));
        tests::clickButton(d, "btnOk");
    });
    dialogs.expectQuestion("Tryk OK for at flytte alle posteringer fra konto 3010 til konto 3020",
                           Answer::Ok);
    dialogs.expectMessage("Posteringer flyttet!", shell::MessageKind::Information);
    w.actFlytPosteringer->trigger();
    // Checks both sides of the move: no posting is left on account 3010, and posting 91200 now
    // stands on 3020.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE KONTO_ID = 91002").toInt(),
              0);
    EXPECT_EQ(school.scalar("SELECT KONTO_ID FROM TUVOFI_POSTERING WHERE ID = 91200").toInt(),
              91003);

    // Cancelling the picker moves nothing.
    ASSERT_TRUE(w.Konti().locate("KONTONR", 6000));
    w.cxgKontoplan->setCurrentSourceRow(w.Konti().recNo());
    dialogs.expectQuestion({}, Answer::Ok);
    modals.expect("frmVaelgKontonrDlg", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    // A question still follows a cancelled picker. Even when it is answered with OK, nothing is
    // moved and posting 91202 stays on its account.
    dialogs.expectQuestion({}, Answer::Ok);
    dialogs.expectMessage("Der blev ikke flyttet nogen posteringer!",
                          shell::MessageKind::Information);
    w.actFlytPosteringer->trigger();
    EXPECT_EQ(school.scalar("SELECT KONTO_ID FROM TUVOFI_POSTERING WHERE ID = 91202").toInt(),
              91005);
}

} // namespace
