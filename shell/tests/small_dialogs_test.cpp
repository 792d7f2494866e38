/*
 * Drives the shell's small modal dialogs, the wait window and the progress window through their
 * public functions. A modal call blocks until its dialog closes, so a script is queued with
 * ScriptedModals first; it runs inside the call, checks widgets by object name and closes the
 * dialog. The test then checks the return value and the out parameters, whose rules differ between
 * dialogs: closing the frame may hand values back where the cancel button does not. The clipboard
 * and school tests read from a test database.
 */
#include "core/db/db_helper.h"
#include "shell/clipboard_dialog.h"
#include "shell/date_dialogs.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/popup_dialog.h"
#include "shell/progress_window.h"
#include "shell/school_select_dialog.h"
#include "shell/wait_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include "school_rows.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using shell::DateEdit;
using tests::clickButton;

namespace {

DateEdit *dateEdit(QDialog &d, const char *name)
{
    auto *edit = d.findChild<DateEdit *>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

// Toggles one row and keeps the others selected, which is what Ctrl adds to a click. viewRow
// counts rows as the grid shows them, so the result depends on the current sorting. visualRect
// gives viewport coordinates, so the click goes to the viewport.
void ctrlClickRow(grid::GridView *grid, int viewRow)
{
    const QRect r = grid->visualRect(grid->gridModel()->index(viewRow, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
}

} // namespace

// The return value is just the date in the field, with no sign of a cancelled dialog. OK gives the
// edited 2024-08-12, closing the frame gives the untouched preset 2023-01-31.
TEST(TfrmVaelgDato, ReturnsTheDateHoweverTheWindowCloses)
{
    tests::ScriptedModals modals;
    modals.expect("frmVaelgDato", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg dato");
        EXPECT_TRUE(dateEdit(d, "deDato")->isEmpty()); // a zero default shows nothing
        dateEdit(d, "deDato")->setValue(QDate(2024, 8, 12));
        clickButton(d, "btnOk");
    });
    EXPECT_EQ(TfrmVaelgDato::Execute(nullptr, QDate()), QDate(2024, 8, 12));

    modals.expect("frmVaelgDato", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg elevens startdato.");
        EXPECT_EQ(dateEdit(d, "deDato")->value(), QDate(2023, 1, 31));
        d.close();
    });
    EXPECT_EQ(
        TfrmVaelgDato::ExecuteWithCaption("Vælg elevens startdato.", nullptr, QDate(2023, 1, 31)),
        QDate(2023, 1, 31));

    // The zero date goes both ways: it is shown as an empty field, and the empty field comes back
    // as an invalid QDate, not as 1899-12-30.
    modals.expect("frmVaelgDato", [](QDialog &d) {
        EXPECT_TRUE(dateEdit(d, "deDato")->isEmpty()); // 30-12-1899 is the zero date
        d.close();
    });
    EXPECT_FALSE(TfrmVaelgDato::Execute(nullptr, QDate(1899, 12, 30)).isValid());
}

// Three endings, three outcomes: OK returns true and writes the dates, closing the frame returns
// false but still writes them, and btnAnnuller returns false and leaves them alone. So false by
// itself does not mean that fra and til are unchanged.
TEST(ChooseDates, PresetsBothDatesAndEnterPressesOk)
{
    tests::ScriptedModals modals;
    QDate fra(2024, 1, 1), til(2024, 6, 30);
    modals.expect("frmChooseDates", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg dato");
        EXPECT_EQ(dateEdit(d, "deFra")->value(), QDate(2024, 1, 1));
        EXPECT_EQ(dateEdit(d, "deTil")->value(), QDate(2024, 6, 30));
        dateEdit(d, "deTil")->setValue(QDate(2024, 7, 31));
        QTest::keyClick(dateEdit(d, "deTil"), Qt::Key_Return);
    });
    EXPECT_TRUE(ChooseDates(fra, til, nullptr));
    EXPECT_EQ(fra, QDate(2024, 1, 1));
    EXPECT_EQ(til, QDate(2024, 7, 31));

    modals.expect("frmChooseDates", [](QDialog &d) {
        dateEdit(d, "deFra")->setValue(QDate(2024, 2, 1));
        d.close();
    });
    EXPECT_FALSE(ChooseDates(fra, til, nullptr));
    EXPECT_EQ(fra, QDate(2024, 2, 1));

    modals.expect("frmChooseDates", [](QDialog &d) {
        dateEdit(d, "deFra")->setValue(QDate(2024, 3, 1));
        clickButton(d, "btnAnnuller");
    });
    EXPECT_FALSE(ChooseDates(fra, til, nullptr));
    EXPECT_EQ(fra, QDate(2024, 2, 1)) << "cancelled: the dates stay";
}

// PresetPeriode takes today as a parameter, so the table can use a fixed 2024-03-29; one month
// back is 2024-02-29, a leap day. A single given date is not kept: 2024-01-05 with an empty end
// becomes 2024-02-29 to 2024-03-29. With maxEtAar two empty dates stay empty.
TEST(VaelgPeriode, PresetsTheLastMonthUnlessBothDatesAreGiven)
{
    const struct
    {
        QDate fra, til;
        bool maxEtAar;
        QDate expectedFra, expectedTil;
    } cases[] = {
        {{}, {}, false, QDate(2024, 2, 29), QDate(2024, 3, 29)},
        {QDate(2024, 1, 5), {}, false, QDate(2024, 2, 29), QDate(2024, 3, 29)},
        {QDate(2023, 1, 5), QDate(2023, 2, 5), false, QDate(2023, 1, 5), QDate(2023, 2, 5)},
        {{}, {}, true, {}, {}},
    };
    for (const auto &c : cases) {
        QDate fra = c.fra, til = c.til;
        PresetPeriode(fra, til, c.maxEtAar, QDate(2024, 3, 29));
        EXPECT_EQ(fra, c.expectedFra);
        EXPECT_EQ(til, c.expectedTil);
    }

    tests::ScriptedModals modals;
    QDate fra, til;
    modals.expect("frmVaelgPeriode", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg periode");
        EXPECT_EQ(dateEdit(d, "deFra")->value(), QDate::currentDate().addMonths(-1));
        EXPECT_EQ(dateEdit(d, "deTil")->value(), QDate::currentDate());
        d.close(); // no cancel: the dates come back
    });
    // Both dates went in empty and come out as the preset month, although the result is false.
    EXPECT_FALSE(VaelgPeriode(fra, til, nullptr));
    EXPECT_EQ(fra, QDate::currentDate().addMonths(-1));
    EXPECT_EQ(til, QDate::currentDate());
}

// The limit is inclusive: from 2024-03-01, the end 2025-03-01 is accepted and 2025-03-02 is
// refused. A refusal keeps the dialog open, so the same script can correct the date and press OK
// again.
TEST(VaelgPeriode, TheOneYearLimitHoldsForThatCallOnly)
{
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    dialogs.expectMessage("Perioden rækker over et år", shell::MessageKind::Information);
    QDate fra(2024, 3, 1), til(2025, 3, 2);
    modals.expect("frmVaelgPeriode", [](QDialog &d) {
        clickButton(d, "btnOk");
        EXPECT_TRUE(d.isVisible()); // refused
        d.close();
        EXPECT_TRUE(d.isVisible()); // the window frame is refused too
        dateEdit(d, "deTil")->setValue(QDate(2025, 3, 1));
        clickButton(d, "btnOk");
    });
    EXPECT_TRUE(VaelgPeriodeMaxEtAar(fra, til, nullptr));
    EXPECT_EQ(til, QDate(2025, 3, 1));
    // One message for the refused OK and one for the refused frame close; the final OK adds none.
    EXPECT_EQ(dialogs.messageTexts().size(), 2);

    // Two whole years pass through the plain function straight after the limited call, so the
    // limit must not linger in state shared by the two.
    QDate longFra(2022, 1, 1), longTil(2024, 1, 1);
    modals.expect("frmVaelgPeriode", [](QDialog &d) {
        EXPECT_EQ(dateEdit(d, "deFra")->value(), QDate(2022, 1, 1));
        clickButton(d, "btnOk");
    });
    EXPECT_TRUE(VaelgPeriode(longFra, longTil, nullptr));
    EXPECT_EQ(longTil, QDate(2024, 1, 1));

    // "Annuller" closes even a period over a year, and the dates stay.
    QDate keptFra(2024, 3, 1), keptTil(2025, 3, 2);
    modals.expect("frmVaelgPeriode", [](QDialog &d) {
        dateEdit(d, "deFra")->setValue(QDate(2024, 1, 1));
        clickButton(d, "btnAnnuller");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(VaelgPeriodeMaxEtAar(keptFra, keptTil, nullptr));
    EXPECT_EQ(keptFra, QDate(2024, 3, 1));
    EXPECT_EQ(dialogs.messageTexts().size(), 2) << "no question about the year";
}

// The school year changes on 1 August, and the list ends one year after the current one:
// 2025-07-31 is in school year 2024 and gives 2025, 2025-08-01 is in 2025 and gives 2026. The
// preset starts 15 years before the last, so 2026 gives 2011.
TEST(VaelgAargange, ListsTheYearsUpToTheNextSchoolYear)
{
    const struct
    {
        QDate today;
        int last, fra;
    } cases[] = {
        {QDate(2024, 9, 1), 2025, 2010},
        {QDate(2025, 7, 31), 2025, 2010}, // still the school year 2024
        {QDate(2025, 8, 1), 2026, 2011},
    };
    for (const auto &c : cases) {
        const AargangeValg valg = AargangeListe(c.today);
        EXPECT_EQ(valg.aargange.first(), 1970);
        EXPECT_EQ(valg.aargange.last(), c.last);
        EXPECT_EQ(valg.aargange.value(valg.tilIndex), c.last);
        EXPECT_EQ(valg.aargange.value(valg.fraIndex), c.fra);
    }

    tests::ScriptedModals modals;
    const int last = SchoolYearOf(QDate::currentDate()) + 1;
    modals.expect("frmVaelgAargange", [last](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg årgang");
        auto *cbFra = d.findChild<QComboBox *>("cbFra");
        auto *cbTil = d.findChild<QComboBox *>("cbTil");
        EXPECT_EQ(cbFra->currentText().toInt(), last - 15);
        EXPECT_EQ(cbTil->currentText(), QString::number(last));
        cbFra->setCurrentText("1999");
        clickButton(d, "btnOk");
    });
    int fra = 0, til = 0;
    EXPECT_TRUE(VaelgAargange(nullptr, fra, til));
    EXPECT_EQ(fra, 1999);
    EXPECT_EQ(til, last);

    modals.expect("frmVaelgAargange", [](QDialog &d) { clickButton(d, "btnAnnuller"); });
    // Cancelling still writes fra: the 1999 chosen above is replaced by the preset last - 15, so a
    // caller that needs its old value must keep a copy.
    EXPECT_FALSE(VaelgAargange(nullptr, fra, til));
    EXPECT_EQ(fra, last - 15);
}

// The memo works with \n and the caller with \r\n: the text is converted on the way in and back on
// the way out, so the line added in the memo also comes back after \r\n.
TEST(ShowPopUpDialog, OkReturnsTheEditedTextAndAnyOtherCloseTheGivenOne)
{
    tests::ScriptedModals modals;
    QString result;
    modals.expect("frmPopUpDialog", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Bemærkning");
        auto *memo = d.findChild<QPlainTextEdit *>("mmoTekst");
        EXPECT_EQ(memo->toPlainText(), "linje 1\nlinje 2");
        memo->appendPlainText("linje 3");
        clickButton(d, "btnOk");
    });
    EXPECT_TRUE(ShowPopUpDialog(nullptr, "linje 1\r\nlinje 2", "Bemærkning", result));
    EXPECT_EQ(result, "linje 1\r\nlinje 2\r\nlinje 3");

    modals.expect("frmPopUpDialog", [](QDialog &d) {
        auto *memo = d.findChild<QPlainTextEdit *>("mmoTekst");
        memo->setPlainText("ny");
        // Plain Return starts a new line in a QPlainTextEdit, so Ctrl+Return is the key for OK
        // here.
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_TRUE(ShowPopUpDialog(nullptr, "gammel", "Bemærkning", result));
    EXPECT_EQ(result, "ny");

    for (const bool escape : {true, false}) {
        modals.expect("frmPopUpDialog", [escape](QDialog &d) {
            auto *memo = d.findChild<QPlainTextEdit *>("mmoTekst");
            memo->setPlainText("kasseres");
            if (escape)
                QTest::keyClick(memo, Qt::Key_Escape);
            else
                clickButton(d, "btnAnnuller");
        });
        // Before the first pass result held "ny"; a discarded edit overwrites it with the given
        // text instead of leaving it as it was.
        EXPECT_FALSE(ShowPopUpDialog(nullptr, "gammel", "Bemærkning", result));
        EXPECT_EQ(result, "gammel");
    }
}

// WaitWindow() is null while no wait is shown, and the override cursor comes and goes with the
// window. A second ShowWait does not change the text of a window already up.
TEST(WaitWindow, KeepsItsFirstTextUntilSetWaitText)
{
    ShowWait(nullptr, "Henter elever...", Qt::WaitCursor);
    ASSERT_NE(WaitWindow(), nullptr);
    EXPECT_EQ(WaitWindow()->objectName(), "frmWait");
    EXPECT_EQ(WaitWindow()->size(), QSize(300, 150));
    EXPECT_TRUE(WaitWindow()->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowWait(nullptr, "Noget andet", Qt::WaitCursor);
    EXPECT_EQ(WaitWindow()->Text(), "Henter elever...");
    SetWaitText("Gemmer...");
    EXPECT_EQ(WaitWindow()->Text(), "Gemmer...");
    // One HideWait is enough after two ShowWait calls: they are not counted, and no extra cursor
    // may be left on Qt's override stack.
    HideWait();
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    HideWait(); // nothing to hide

    ShowWait(nullptr, {}, Qt::WaitCursor);
    EXPECT_EQ(WaitWindow()->Text(), "Henter data...");
    HideWait();
}

// FProgress() hands out one shared object, so position, note and the cancelled flag would carry
// over from one task to the next without Reset.
TEST(TFProgress, StepsNotesAndCancel)
{
    TFProgress &progress = FProgress();
    EXPECT_EQ(&progress, &FProgress());
    EXPECT_EQ(progress.windowTitle(), "Vent venligst...");
    progress.show();
    progress.SetMax(3);
    // The true makes SetNote step as well: one step here and one in StepIt give position 2.
    progress.SetNote("Elev 1", true);
    progress.StepIt();
    EXPECT_EQ(progress.Position(), 2);
    EXPECT_EQ(progress.Note(), "Elev 1");
    auto *cancel = progress.findChild<QPushButton *>("btnAnnuller");
    EXPECT_TRUE(cancel->isHidden());
    progress.ShowCancelButton();
    EXPECT_TRUE(cancel->isVisible());
    // Showing the button sets the window height to end 8 pixels below the button's lower edge.
    EXPECT_EQ(progress.height(), cancel->y() + cancel->height() + 8);
    EXPECT_FALSE(progress.Cancelled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(progress.Cancelled());
    progress.Reset();
    EXPECT_FALSE(progress.Cancelled());
    EXPECT_EQ(progress.Position(), 0);
    EXPECT_TRUE(progress.Note().isEmpty());
    progress.hide();
    // The next task starts without the button of the last one.
    progress.show();
    EXPECT_TRUE(cancel->isHidden());
    progress.hide();
}

namespace {

// Holds the rows behind the four item types. Some have gaps: Bo has no CPRNR and Lektiecafé no
// FAGID, which shows what the texts look like when a part is null.
class ClipboardDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using shelltests::ensureTable;
        ensureTable(base, "TPERSON",
                    "ID INTEGER NOT NULL, CPRNR VARCHAR(10), FORNAVN VARCHAR(50), "
                    "EFTERNAVN VARCHAR(50)");
        ensureTable(base, "TLARER",
                    "ID INTEGER NOT NULL, INITIALER VARCHAR(10), FORNAVN VARCHAR(50), "
                    "EFTERNAVN VARCHAR(50)");
        ensureTable(base, "TFAG",
                    "ID INTEGER NOT NULL, KORT_BETEGNELSE VARCHAR(10), LANG_BETEGNELSE "
                    "VARCHAR(60)");
        ensureTable(base, "THOLD", "ID INTEGER NOT NULL, BETEGNELSE VARCHAR(60), FAGID INTEGER");
        ensureTable(base, "TPROVEBEKENDTGORELSE",
                    "ID INTEGER NOT NULL, FAGID INTEGER, BETEGNELSE VARCHAR(60), PROVEART INTEGER");
        ensureTable(base, "TPROVE",
                    "ID INTEGER NOT NULL, BETEGNELSE VARCHAR(60), PROVEBEKENDTGORELSEID INTEGER");
        base.exec("INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN) VALUES (1, '0102054008', "
                  "'Anna', 'Holm')");
        base.exec(
            "INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN) VALUES (2, NULL, 'Bo', 'Berg')");
        // Not asked for by any test here, so it turns up only if the id filter lets too much
        // through.
        base.exec("INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN) VALUES (3, '1503851004', "
                  "'Ikke', 'Valgt')");
        base.exec("INSERT INTO TLARER (ID, INITIALER, FORNAVN, EFTERNAVN) VALUES (1, 'KL', "
                  "'Karen', 'Lund')");
        base.exec(
            "INSERT INTO TFAG (ID, KORT_BETEGNELSE, LANG_BETEGNELSE) VALUES (1, 'DA', 'Dansk')");
        base.exec("INSERT INTO TFAG (ID, KORT_BETEGNELSE, LANG_BETEGNELSE) VALUES (2, 'MA', "
                  "'Matematik')");
        base.exec("INSERT INTO THOLD (ID, BETEGNELSE, FAGID) VALUES (1, '9.a dansk', 1)");
        base.exec("INSERT INTO THOLD (ID, BETEGNELSE, FAGID) VALUES (2, 'Lektiecafé', NULL)");
        // KLASSETRIN alone does not settle the suffix: rows 1 and 2 both have 9, but only row 1,
        // with PROVEART 1, is shown with [FP9].
        const char *order = "INSERT INTO TPROVEBEKENDTGORELSE (ID, SKOLEAR, KLASSETRIN, FAGID, "
                            "BETEGNELSE, PROVEART) VALUES ";
        base.exec(QLatin1String(order) + "(1, 2026, 9, 1, 'Skriftlig', 1)");
        base.exec(QLatin1String(order) + "(2, 2026, 9, 2, 'Mundtlig', 3)");
        base.exec(QLatin1String(order) + "(3, 2026, 10, 2, 'Skriftlig', 2)");
        const char *exam = "INSERT INTO TPROVE (ID, BETEGNELSE, PROVEBEKENDTGORELSEID) VALUES ";
        base.exec(QLatin1String(exam) + "(1, 'Juni', 1)");
        base.exec(QLatin1String(exam) + "(2, 'Maj', 2)");
        base.exec(QLatin1String(exam) + "(3, 'December', 3)");
    }

    // Sorts the texts, so expected lists are in character order and not in the order of the ids; "
    // Bo Berg" comes first because of its leading space.
    QStringList texts(int type, const QStringList &ids, bool greenland = false)
    {
        QStringList t = ClipboardItemTexts(base.database(), read, type, ids, greenland);
        t.sort();
        return t;
    }

    // Must stay above read: members are built top down and destroyed bottom up, so the transaction
    // is tied to a database that outlives it.
    tests::TestDatabase base;
    db::Transaction read{base.database(), db::Transaction::readParams};
};

} // namespace

// Missing parts leave their separators behind: a null CPRNR gives " Bo Berg" with a leading space,
// a null FAGID gives "Lektiecafé " with a trailing one.
TEST_F(ClipboardDialogTest, ItemsAreNamedByTheirType)
{
    EXPECT_EQ(texts(1, {"1", "2"}), QStringList({" Bo Berg", "010205-4008 Anna Holm"}));
    EXPECT_EQ(texts(2, {"1"}), QStringList({"KL - Karen Lund"}));
    EXPECT_EQ(texts(3, {"1", "2"}), QStringList({"9.a dansk Dansk (DA)", "Lektiecafé "}));
    EXPECT_EQ(texts(4, {"1", "2", "3"}),
              QStringList({"DA [Juni] Skriftlig [FP9]", "MA [December] Skriftlig [FP10]",
                           "MA [Maj] Mundtlig"}));
    // The greenland flag changes just the suffix: [FP9] becomes [FSA] and [FP10] becomes [FSUA].
    EXPECT_EQ(texts(4, {"1", "3"}, true),
              QStringList({"DA [Juni] Skriftlig [FSA]", "MA [December] Skriftlig [FSUA]"}));
    EXPECT_TRUE(texts(0, {"1"}).isEmpty());
    // Ids from the clipboard that are no whole numbers never reach the statement.
    EXPECT_EQ(texts(1, {"1) OR (1=1", "2"}), QStringList({" Bo Berg"}));
}

// The answer is a plain number: 6 for btnJa, and 7 for btnNej, the window frame and Escape alike,
// so a dialog closed without an answer counts as a no.
TEST_F(ClipboardDialogTest, JaGivesSixAndEveryOtherCloseSeven)
{
    tests::ScriptedModals modals;
    const ClipboardListSource source{&base.database(), &read,
                                     [] {
                                         return ClipboardItems{1, {"1", "2"}};
                                     },
                                     false};
    modals.expect("frmClipboardDialog", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Indsæt elever");
        EXPECT_EQ(d.findChild<QLabel *>("lblTekst")->text(), "Vil du indsætte 2 elever?");
        EXPECT_EQ(d.height(), 123);
        auto *list = d.findChild<QListWidget *>("lbItems");
        EXPECT_TRUE(list->isHidden());
        // Showing the list adds 200 pixels, from 123 to 323, and takes the button away.
        clickButton(d, "btnVis");
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(d.findChild<QPushButton *>("btnVis")->isHidden());
        EXPECT_EQ(d.height(), 323);
        EXPECT_EQ(list->count(), 2);
        clickButton(d, "btnJa");
    });
    EXPECT_EQ(ClipboardDialogYesNo("Vil du indsætte 2 elever?", "Indsæt elever", source), 6);

    // Queued scripts are used in order, one for each pass of the loop below.
    modals.expect("", [](QDialog &d) { clickButton(d, "btnNej"); });
    modals.expect("", [](QDialog &d) { d.close(); });
    modals.expect("", [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ClipboardDialogYesNo("Vil du indsætte?", "Indsæt", source), 7);

    // An empty clipboard lists nothing; the installed source serves the short form.
    SetClipboardListSource({&base.database(), &read, [] { return ClipboardItems{1, {}}; }});
    modals.expect("", [](QDialog &d) {
        clickButton(d, "btnVis");
        EXPECT_EQ(d.findChild<QListWidget *>("lbItems")->count(), 0);
        clickButton(d, "btnJa");
    });
    EXPECT_EQ(ClipboardDialogYesNo("Vil du indsætte?", "Indsæt"), 6);
    // The installed source outlives this test but points at its database and transaction, so it
    // must be emptied before they are destroyed.
    SetClipboardListSource({});
}

// The error arises from a click inside the running dialog, yet it has to come out of
// ClipboardDialogYesNo, so the dialog must carry it past Qt's event handling to its caller.
TEST_F(ClipboardDialogTest, ADatabaseErrorWhileListingReachesTheCaller)
{
    tests::ScriptedModals modals;
    db::Database closed; // never connected
    const ClipboardListSource source{&closed, &read, [] { return ClipboardItems{1, {"1"}}; }};
    modals.expect("", [](QDialog &d) { clickButton(d, "btnVis"); });
    EXPECT_ANY_THROW(ClipboardDialogYesNo("Vil du indsætte?", "Indsæt", source));
}

// The dialog object outlives its window: Execute reports how it ended, then the getters read the
// selection after it has closed.
TEST(TfrmVaelgSkoler, ListsTheAdministrationsOwnSchoolsAndReturnsTheChosen)
{
    tests::TestDatabase base;
    shelltests::addSchools(base);
    db::Transaction read(base.database(), db::Transaction::readParams);
    tests::ScriptedModals modals;
    TfrmVaelgSkoler dialog(nullptr, base.database(), read, 1, 2024);
    modals.expect("frmVaelgSkoler", [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg skoler");
        auto *grid = d.findChild<grid::GridView *>("cxgSkoler");
        auto *ok = d.findChild<QPushButton *>("btnOk");
        QStringList captions;
        for (const int c : grid->visibleColumnsInOrder())
            captions << grid->gridModel()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(captions, QStringList({"Skolekode", "Skolenavn", "Skoletype"}));
        QStringList codes;
        for (const int row : grid->sourceRowsInViewOrder())
            codes << grid->value(row, "SKOLEKODE").toString();
        codes.sort();
        // Not the other administration's, the deleted one or the one of another type.
        EXPECT_EQ(codes, QStringList({"101001", "101002", "101005", "101900"}));
        EXPECT_FALSE(ok->isEnabled());

        // After sorting, view rows 0 to 3 are 101001, 101002, 101005 and 101900, which the click
        // positions below rely on.
        grid->sortByField("SKOLEKODE");
        ctrlClickRow(grid, 3); // 101900
        ctrlClickRow(grid, 1); // 101002
        ctrlClickRow(grid, 0); // 101001
        EXPECT_TRUE(ok->isEnabled());
        d.findChild<QAction *>("actVaelgIngen")->trigger();
        EXPECT_FALSE(ok->isEnabled());
        d.findChild<QAction *>("actVaelgAlle")->trigger();
        EXPECT_TRUE(ok->isEnabled());
        grid->clearSelectedRows();
        ctrlClickRow(grid, 3);
        ctrlClickRow(grid, 1);
        ctrlClickRow(grid, 0);
        clickButton(d, "btnOk");
    });
    ASSERT_TRUE(dialog.Execute());
    QStringList koder, skoleaar;
    dialog.GetSelectedSkolekoder(koder);
    dialog.GetSelectedSkoleaarIds(skoleaar);
    // The codes come in the order of the clicks, not sorted. The school year ids follow the same
    // order but skip schools without a row, so three codes stand against two ids and the lists
    // cannot be paired by position.
    EXPECT_EQ(koder, QStringList({"101900", "101002", "101001"}));
    EXPECT_EQ(skoleaar, QStringList({"13", "11"})); // 101002 has no row for 2024

    TfrmVaelgSkoler again(nullptr, base.database(), read, 1, 2024);
    modals.expect("frmVaelgSkoler", [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(again.Execute());
}
