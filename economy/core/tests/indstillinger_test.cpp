/*
 * Tests the economy settings window on two levels. The IndstillingerRules tests call the rule
 * functions with plain values, while the IndstillingerTest tests drive a real window against the
 * fixture's database. A window test opens the window with show(), picks a page by its key with
 * ShowPage, and edits through widgets, grid models or datasets. It then saves with Gem() or closes
 * the window, and reads the result back with SQL through the school object. Edits are pending
 * until a save, so several tests query the database both before and after Gem. Scripted dialogs
 * and modals must be given their expectations before the action that raises them.
 */
#include "economy/core/indstillinger_window.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "economy/core/indstillinger_frames.h"
#include "economy/core/indstillinger_rules.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_version_info.h"
#include "economy/core/vaelg_dialoger.h"
#include "economy/customers/terminer_frame.h"
#include "economy/payroll/datotabeller.h"
#include "economy/payroll/loenkoder_window.h"
#include "economy/payroll/regulering.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <optional>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Flattens the page tree depth first, a parent before its children, and adds two spaces of indent
// per level. A page directly under a group thus reads "  Moms" and one a level deeper "    Nets",
// so the comparisons below check the nesting as well as the texts.
QStringList treeTexts(const QList<TIndstillingerNode> &nodes, const QString &indent = {})
{
    QStringList texts;
    for (const auto &n : nodes)
        texts << indent + n.Text << treeTexts(n.Children, indent + "  ");
    return texts;
}

// Finds the settings window by its type among the application's top-level widgets, and gives null
// when none is up. Hidden windows are skipped, so a window that is closed but not yet deleted is
// not mistaken for the open one.
TfrmIndstillinger *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TfrmIndstillinger *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Fixture for the window tests: it opens the test database, registers the window's command for the
// length of one test, and offers helpers that act on the window as a user would.
class IndstillingerTest : public economytest::EconomyTest
{
protected:
    // The base fixture is set up before the database is opened, and the settings window is
    // registered last. Registration is done per test because TearDown takes it away again.
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        RegisterIndstillinger();
    }
    void TearDown() override
    {
        // A test may already have closed or deleted its window, in which case the QPointer is null
        // and there is nothing to delete. A window still open goes here, before the base fixture
        // is torn down beneath it.
        if (window)
            delete window.data();
        // Command 9 and the ShowSettingsWindow hook outlive the fixture object, so both are
        // cleared here; otherwise a later test would start with the registration this one left
        // behind.
        RegisterUvoCommand(9, {});
        TUvoConfig::ShowSettingsWindow = nullptr;
        economytest::EconomyTest::TearDown();
    }

    // Opens a settings window and stores it in the fixture, where the other helpers look for it.
    // An earlier window must be gone first, since openWindow returns the first visible one it
    // meets. Fagsystem picks the set of pages: the tests use 2 for the tree without the
    // boarding-school pages and 3 for the tree with them.
    TfrmIndstillinger &show(int Fagsystem = 2)
    {
        // The configuration is set before the window opens, because the choice of pages depends on
        // it.
        OkonomiSystem()->Config().Fagsystem = Fagsystem;
        // The demo boarding school, whose course calendar the state-support page reads.
        OkonomiSystem()->Config().SkoleId = 3102;
        ShowIndstillinger(&owner);
        window = openWindow();
        EXPECT_TRUE(window);
        return *window;
    }
    // Looks a widget up by object name, below the given widget or below the whole window. Names
    // are not unique across pages: edtKontonr is found on the Nets page and in the creditor frame,
    // so pass the frame when the widget belongs to one. A miss is reported with the name, and null
    // is returned.
    template <typename T> T *child(const char *name, QWidget *in = nullptr)
    {
        T *w = (in ? in : window.data())->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Types into a line edit as a user would, and leaves it.
    static void type(QLineEdit *edit, const QString &text)
    {
        // The old text is selected first, so that the typed keys replace it instead of being added
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // An empty text gives keyClicks nothing to send, so the selected text is removed with the
        // Delete key instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        // Qt sends editingFinished on Return or when focus leaves the field. Typing causes
        // neither, so the signal is emitted by hand to let the window take over the value.
        emit edit->editingFinished();
    }
    // Selects an entry by the data behind it, such as an account id, and not by its text. An id
    // missing from the list fails the test and leaves the box as it was; the assertion returns
    // from this helper, not from the test that called it.
    static void choose(QComboBox *box, const QVariant &id)
    {
        const int index = box->findData(id);
        ASSERT_GE(index, 0) << id.toString().toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so
        // it is emitted here.
        emit box->activated(index);
    }
    // Closes the window the way a user does, including the question about unsaved changes. Expect
    // that question in a ScriptedDialogs object before the call if something has been edited.
    void closeWindow()
    {
        window->close();
        // No event loop runs between the steps of a test, so a deletion posted by the close is
        // carried out here. After that the QPointer is null if the window really closed, which is
        // what the tests check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives the table behind a page, under the same key that ShowPage takes. The key is read as
    // UTF-8, since several page names hold Danish letters.
    TIndstillingerTabel &tabel(const char *key)
    {
        TIndstillingerTabel *t = window->Tabel(QString::fromUtf8(key));
        EXPECT_TRUE(t) << key;
        return *t;
    }
    // Types into a cell of a page's grid as a user would; false when the cell refuses it.
    static bool typeCell(TIndstillingerTabel &t, int column, const QVariant &value)
    {
        // The row is the dataset's current record, so locate the record or add a row before
        // calling. The column is the model's column number, which differs in meaning from page to
        // page.
        return t.model->setData(t.model->index(t.qryRows->recNo(), column), value);
    }
    // Runs a query for one value and gives it as text, so that several columns joined with ':' can
    // be compared in one go.
    QString sql(const QString &select) { return school.scalar(select).toString(); }
    // Reads one column of the settings row, ID 87000, from the database and not from the window.
    // The name is put into the statement as it stands, so an expression such as a CAST works too.
    QVariant setting(const char *column)
    {
        return school.scalar(QStringLiteral("SELECT %1 FROM TUVOSYS_INDSTILLINGER WHERE ID = 87000")
                                 .arg(QString::fromLatin1(column)));
    }

    QWidget owner;
    // Becomes null by itself when the window is deleted, which makes isNull() the test for a
    // window that has closed and been freed.
    QPointer<TfrmIndstillinger> window;
};

} // namespace

// A whole number is trimmed and filled with zeros on the left to ten digits: "1234" gets six zeros
// and " 42 " gets eight. Text that is already ten digits or longer is not cut, and text with
// letters, a minus sign or nothing in it is kept as typed.
TEST(IndstillingerRules, NetsAccountNumbersArePaddedOnlyWhenTheyAreWholeNumbers)
{
    const struct
    {
        const char *typed, *kept;
    } cases[] = {
        {"1234", "0000001234"},
        {"0000001234", "0000001234"},
        {"123456789012", "123456789012"},
        {"12a4", "12a4"},
        {"", ""},
        {" 42 ", "0000000042"},
        {"-5", "-5"},
    };
    // The typed text is added to the failure message, so a failing row of the table can be told
    // from the others.
    for (const auto &c : cases)
        EXPECT_EQ(NetsKontonr(c.typed), c.kept) << c.typed;
}

TEST(IndstillingerRules, TermAmountsAreWeeklySupportTimesWeeksOverTerms)
{
    // A Decimal is made from a count of hundredths and the number of decimals, so 10000 with 2 is
    // 100.00. The term amount is 100.00 x 40 / 4 = 1000.00, written as 100000 hundredths.
    EXPECT_EQ(TerminsBelob(db::Decimal(10000, 2), 40, 4), db::Decimal(100000, 2));
    // 33.33 x 40 / 3 = 444.40; 10.01 x 41 / 4 = 102.6025, rounded to øre.
    EXPECT_EQ(TerminsBelob(db::Decimal(3333, 2), 40, 3), db::Decimal(44440, 2));
    EXPECT_EQ(TerminsBelob(db::Decimal(1001, 2), 41, 4), db::Decimal(10260, 2));
    // Gives the text of the error raised by the calculation. The weekly support is held at 1.00 so
    // that the weeks and the terms alone decide the outcome.
    const auto fails = [](int weeks, const QVariant &terms) {
        return economytest::messageOf([&] { TerminsBelob(db::Decimal(100, 2), weeks, terms); });
    };
    // Zero weeks points to the calendar and not to what the user typed, hence a message of its
    // own. A missing, zero or negative number of terms shares the other message, and none of these
    // gets as far as a division.
    EXPECT_EQ(fails(0, 4), "Det er fejl i Zop kalenderen, ved hente af antal uger i skoleåret.");
    EXPECT_EQ(fails(40, QVariant()), "Du skal først angive antal terminer på 1 år");
    EXPECT_EQ(fails(40, 0), "Du skal først angive antal terminer på 1 år");
    EXPECT_EQ(fails(40, -2), "Du skal først angive antal terminer på 1 år");
}

TEST(IndstillingerRules, RefusalsBeforePosting)
{
    // Both complaints are put into one text. The sentence about the name ends in a space, which
    // separates it from the one about the account and stays there when it stands alone, as the
    // next case shows.
    EXPECT_EQ(TilskudstypeFejl("", QVariant()),
              "Der skal angives et navn til tilskudstypen. Konto skal vælges.");
    // A name made of blanks counts as no name.
    EXPECT_EQ(TilskudstypeFejl(" ", 5), "Der skal angives et navn til tilskudstypen. ");
    EXPECT_EQ(TilskudstypeFejl("Friplads", QVariant()), "Konto skal vælges.");
    EXPECT_EQ(TilskudstypeFejl("Friplads", 5), "");

    // The arguments are the rate, the account and the flag for a type that posts no VAT. A missing
    // flag is treated as 0, so the account is then still required.
    EXPECT_EQ(MomstypeFejl(QVariant(), 5, 0), "Sats skal udfyldes");
    EXPECT_EQ(MomstypeFejl(25, QVariant(), 0), "Konto skal vælges");
    EXPECT_EQ(MomstypeFejl(25, QVariant(), QVariant()), "Konto skal vælges");
    EXPECT_EQ(MomstypeFejl(25, QVariant(), 1), "")
        << "a VAT type that posts no VAT needs no account";
    EXPECT_EQ(MomstypeFejl(0, 5, 0), "") << "a zero rate is a rate";

    // One text covers both ways of leaving a definition empty. Unlike a VAT rate, a zero counts as
    // not given here, while a single øre is enough to be accepted.
    const QString both = "Der skal angives enten beløb eller procent";
    EXPECT_EQ(RabatDefinitionFejl(QVariant(), QVariant()), both);
    EXPECT_EQ(RabatDefinitionFejl(QVariant::fromValue(db::Decimal(0, 2)), 0), both);
    EXPECT_EQ(RabatDefinitionFejl(QVariant::fromValue(db::Decimal(1, 2)), QVariant()), "");
    EXPECT_EQ(RabatDefinitionFejl(QVariant(), 10.5), "");
}

// Comma and point are both decimal signs and neither separates thousands: "1,234" is refused for
// its three decimals and "1.000,00" for having two signs. An amount may be negative, whereas a
// percentage must lie from 0 to 100, both ends included.
TEST(IndstillingerRules, TypedAmountsTakeACommaOrAPointAndAtMostTwoDecimals)
{
    const QString belob = "Beløbet skal være et tal med højst to decimaler.";
    const QString procent = "Procenten skal være et tal fra 0 til 100 med højst to decimaler.";
    const struct
    {
        const char *typed;
        bool procent;
        std::optional<qint64> ore; // none: no value
        QString refusal;
    } cases[] = {
        {"12,50", false, 1250, ""},    {"12.5", false, 1250, ""},  {" 7 ", false, 700, ""},
        {"", false, std::nullopt, ""}, {"-4,25", false, -425, ""}, {"1,234", false, 0, belob},
        {"1.000,00", false, 0, belob}, {"12,", false, 0, belob},   {"abc", false, 0, belob},
        {"100", true, 10000, ""},      {"0", true, 0, ""},         {"12,75", true, 1275, ""},
        {"100,01", true, 0, procent},  {"-1", true, 0, procent},   {"5%", true, 0, procent},
    };
    for (const auto &c : cases) {
        std::optional<db::Decimal> value;
        // LaesBelob reports a refusal by raising an error, which leaves value unset; messageOf
        // turns the error into its text, or into "(no error)" when there was none.
        const QString refusal =
            economytest::messageOf([&] { value = LaesBelob(c.typed, c.procent); });
        // For a refused text the message is the whole result. The 0 in the ore column of those
        // rows is a filler and is not compared.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(refusal, c.refusal) << c.typed;
            continue;
        }
        EXPECT_EQ(refusal, "(no error)") << c.typed;
        // Empty text is accepted but gives no value, which is different from an amount of zero: ""
        // leaves the optional empty, while "0" gives 0.00.
        if (!c.ore)
            EXPECT_FALSE(value) << c.typed;
        else
            EXPECT_EQ(value, db::Decimal(*c.ore, 2)) << c.typed;
    }
}

TEST(IndstillingerRules, AWeeklyFeePeriodNeverOverlapsAnotherNorEndsBeforeItStarts)
{
    // The two existing periods meet without a gap: the first ends on 31 December 2026 and the
    // second starts the day after. That makes it possible to test the boundary days exactly.
    const QList<TUgepris> andre = {{3161, QDate(2026, 8, 1), QDate(2026, 12, 31)},
                                   {3162, QDate(2027, 1, 1), QDate(2027, 7, 31)}};
    const QString overlap = "Perioden overlapper en anden ugepris.";
    // Both ends belong to the period, so a start on 31 July 2027 collides with the last day of
    // 3162. A missing from date reaches back without limit and a missing to date runs on without
    // limit. A one-day period is allowed. A row is not compared with itself: 3162 may be extended
    // to the end of 2027, but moving its start to 31 December 2026 hits the last day of 3161.
    const struct
    {
        QVariant id;
        QDate fra, til;
        QString refusal;
    } cases[] = {
        {QVariant(), QDate(2027, 8, 1), QDate(2027, 12, 31), ""},
        {QVariant(), QDate(2027, 8, 1), QDate(), ""},
        {QVariant(), QDate(2027, 7, 31), QDate(2027, 12, 31), overlap},
        {QVariant(), QDate(2026, 9, 1), QDate(2026, 9, 30), overlap},
        {QVariant(), QDate(), QDate(2026, 8, 1), overlap},
        {QVariant(), QDate(2025, 1, 1), QDate(), overlap},
        {QVariant(), QDate(2028, 2, 1), QDate(2028, 1, 1), "Til dato skal være efter Fra dato."},
        {QVariant(), QDate(2028, 1, 1), QDate(2028, 1, 1), ""},
        {3162, QDate(2027, 1, 1), QDate(2027, 12, 31), ""},
        {3162, QDate(2026, 12, 31), QDate(2027, 7, 31), overlap},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UgeprisFejl({c.id, c.fra, c.til}, andre), c.refusal)
            << c.fra.toString().toStdString() << " " << c.til.toString().toStdString();
}

TEST(IndstillingerRules, ADepositRowIsEditedOnlyWhileItsAccountHoldsNoPostings)
{
    // A missing count is treated like 0, so a row without a count of postings can be edited; a
    // single posting is enough to lock it.
    EXPECT_TRUE(DepositumKanRedigeres(QVariant()));
    EXPECT_TRUE(DepositumKanRedigeres(0));
    EXPECT_FALSE(DepositumKanRedigeres(1));
}

TEST(IndstillingerRules, AStandardJournalIsOfferedWhenTheSettingNamesNoListedJournal)
{
    // These are the journals the user can choose from. A missing, zero or negative id in the
    // setting, or an id outside this list, counts as no journal, and a standard journal may then
    // be created.
    const QList<int> journals = {87200, 87201};
    EXPECT_TRUE(KanEtablereKladde(QVariant(), journals));
    EXPECT_TRUE(KanEtablereKladde(0, journals));
    EXPECT_TRUE(KanEtablereKladde(-3, journals));
    EXPECT_TRUE(KanEtablereKladde(87203, journals)) << "a deleted journal";
    EXPECT_FALSE(KanEtablereKladde(87201, journals));
}

TEST(IndstillingerRules, TheUpdateWritesOnlyTheGivenColumnsThatTheRowMayWrite)
{
    // Of the six names only CVRNR reaches the statement. The others are dropped without an error,
    // and the repeat in lower case adds no second assignment. The row is found by its old id.
    EXPECT_EQ(
        IndstillingerUpdateSQL({"CVRNR", "EANNR", "SYSTEM_KONTO_ID", "ID", "NO_SUCH", "cvrnr"}),
        "UPDATE TUVOSYS_INDSTILLINGER SET CVRNR = :CVRNR WHERE ID = :OLD_ID");
    // When no column is left the result is an empty text and not an UPDATE with nothing to set, so
    // the caller has to check for it.
    EXPECT_EQ(IndstillingerUpdateSQL(
                  {"ABTYPE_DEFAULT_NAVN", "UDSPECIFICER_RABAT", "POSTKLADDE_DATOIMPORTFORMAT"}),
              "");
    // This column is shown one higher than it is stored, so the statement subtracts the 1 again: a
    // shown 2 is written as 1.
    EXPECT_EQ(IndstillingerUpdateSQL({"KREDITOR_BRUG_AUTOGEN_AF_KREDNR"}),
              "UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_BRUG_AUTOGEN_AF_KREDNR = "
              ":KREDITOR_BRUG_AUTOGEN_AF_KREDNR - 1 WHERE ID = :OLD_ID");
}

TEST(IndstillingerRules, OnlyBoardingSchoolsHaveTheAccrualAndStateSupportPages)
{
    const QStringList school = treeTexts(IndstillingerTree(false));
    const QStringList boarding = treeTexts(IndstillingerTree(true));
    // The page is looked for at two depths, so that it would be noticed in the ordinary tree even
    // if it had been placed under another parent.
    EXPECT_FALSE(school.contains("    Periodisering skolepenge") ||
                 school.contains("  Periodisering skolepenge"));
    EXPECT_FALSE(school.contains("  Elevstøtte"));
    // Besides the two named pages the trees must have the same number of entries, so a further
    // boarding-school page has to be counted here.
    EXPECT_EQ(boarding.size(), school.size() + 2);
    EXPECT_TRUE(boarding.contains("  Periodisering skolepenge"));
    EXPECT_TRUE(boarding.contains("  Elevstøtte"));
    EXPECT_EQ(school.mid(0, 6), QStringList({"Generelt", "  Mapper", "  Stamoplysninger",
                                             "  Nummerserie", "  Dato tabeller", "  Om"}));
    // These are the twelve entries after the first six. "Nets" appears both as a group under
    // Finans and as a page inside that group. A page key joins the parent's text and the page's
    // own, so these pages are reached as "Nets/Nets" and "Nets/Nets Gebyr".
    EXPECT_EQ(boarding.mid(6, 12),
              QStringList({"Finans", "  Aktuelt regnskabsår", "  Kladder",
                           "  Periodisering skolepenge", "  Moms", "  Bank", "  Rykkere", "  Nets",
                           "    Nets", "    Nets Gebyr", "Rabat", "  Rabattyper"}));
}

TEST_F(IndstillingerTest, TheMenuCommandOpensTheWindowOnceAndTheInformationPageShowsTheVersions)
{
    EXPECT_TRUE(HasUvoCommand(9));
    RunUvoCommand(9, &owner);
    QPointer<TfrmIndstillinger> first = openWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Indstillinger");
    EXPECT_FALSE(first->isModal());
    // Opens the settings a second time through the configuration object instead of the menu
    // command, while the first window is still up.
    OkonomiSystem()->Config().ShowSettings(&owner);
    int windows = 0;
    // Hidden windows are counted as well here, unlike in openWindow, so a second window made but
    // not shown would also be caught.
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<TfrmIndstillinger *>(w) ? 1 : 0;
    EXPECT_EQ(windows, 1) << "the second opening brings the first window to the front";
    // The window was opened without show(), so it is handed to the fixture; child() searches in it
    // and TearDown can delete it.
    window = first;
    const int expected = TUvoVersionInfo(&dm.pFIBDatabase).ExpectedDatabaseVersion();
    EXPECT_GT(expected, 0);
    // Both version lines use %1, and arg() replaces each occurrence, so the check demands that the
    // current and the expected database version are equal.
    EXPECT_EQ(child<QPlainTextEdit>("memOm")->toPlainText(),
              QString("Kodeversion: 10\nAktuel databaseversion: %1\nForventet databaseversion: %1")
                  .arg(expected))
        << "the schema's version row is the carried script's last step";
    // The first window has to go before the version row is removed, so that show() builds a new
    // one which reads the changed table.
    delete window.data();

    school.exec("DELETE FROM TUVOSYS_DBVERSION");
    show();
    // The second line of the text holds the current version. With no row in the version table it
    // is shown as -1 and the window still opens.
    EXPECT_EQ(child<QPlainTextEdit>("memOm")->toPlainText().split('\n').value(1),
              "Aktuel databaseversion: -1");
}

TEST_F(IndstillingerTest, TheTreeShowsTheBoardingSchoolPagesOnlyForBoardingSchools)
{
    // Collects the texts of the tree in the window that is open when the lambda is called, so the
    // same lambda serves both windows of this test.
    const auto texts = [this] {
        QStringList all;
        QTreeWidgetItemIterator it(window->tvNavigation);
        for (; *it; ++it)
            all << (*it)->text(0);
        return all;
    };
    show(2);
    EXPECT_FALSE(texts().contains("Elevstøtte"));
    EXPECT_FALSE(texts().contains("Periodisering skolepenge"));
    // Deleted directly because nothing has been edited; the next show() needs the old window out
    // of the way.
    delete window.data();
    show(3);
    EXPECT_TRUE(texts().contains("Elevstøtte"));
    EXPECT_TRUE(texts().contains("Periodisering skolepenge"));

    // Every page is there to use, but those whose frames come with other parts of the economy.
    QStringList disabled;
    QTreeWidgetItemIterator it(window->tvNavigation);
    for (; *it; ++it) {
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        // A node without a key is a heading with no page behind it, and there is nothing to show.
        if (key.isEmpty())
            continue;
        // ShowPage makes the page the current one, which is why the page can be asked for as
        // currentWidget just below. If a key could not be shown, the check would look at the
        // previous page instead, so the test stops here.
        ASSERT_TRUE(window->ShowPage(key));
        if (!window->pcPages->currentWidget()->isEnabled())
            disabled << key;
    }
    // Exactly one page is disabled, even in the larger boarding-school tree. Enabling or adding a
    // page means changing this list.
    EXPECT_EQ(disabled, QStringList({"Eksternt lønsystem/Oplys. til eksternt lønsystem"}));
}

TEST_F(IndstillingerTest, ATermAddedOnTheTermsPageIsSavedByGemAndDroppedByClosingWithNo)
{
    // Counts the terms with the given name that are not marked as deleted, read from the database
    // and so blind to what is pending in the window.
    const auto count = [this](const QString &navn) {
        return school
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE NAVN = '%1' AND "
                                   "DELETED = 0")
                        .arg(navn))
            .toInt();
    };
    // The two rounds use different names and months, so the term stored in the first round can
    // neither satisfy nor disturb the checks of the second.
    for (const bool save : {true, false}) {
        const QString navn = save ? QStringLiteral("Gemt") : QStringLiteral("Fortrudt");
        show();
        ASSERT_TRUE(window->ShowPage("Abonnement/Terminer"));
        EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
        // The page's frame is a wrapper; the frame that edits the terms is its member frTerminer.
        // The cast is checked so that a wrong frame stops the test.
        auto *page = qobject_cast<TfrIndstillingerTerminer *>(window->Frame("Abonnement/Terminer"));
        ASSERT_TRUE(page);
        TfrTerminIndstillinger *frame = page->frTerminer;
        EXPECT_EQ(frame->lblHeader->text(), QString::fromUtf8(" Opsætning af terminer"));
        ASSERT_TRUE(frame->btnNyTermin->isEnabled());
        frame->btnNyTermin->click();
        // The click leaves the cursor on the new term, and its row number is used to fill in the
        // fields.
        const int row = frame->Terminer().recNo();
        frame->SetValue(row, "NAVN", navn);
        frame->SetValue(row, "DATO", QDate(2029, save ? 3 : 4, 1));
        frame->SetValue(row, "FORFALD", QDate(2029, save ? 3 : 4, 15));
        EXPECT_TRUE(window->Modified()) << save;
        EXPECT_EQ(count(navn), 0) << "nothing written before the save";
        if (save) {
            window->Gem();
            EXPECT_EQ(count(navn), 1);
            EXPECT_FALSE(window->Modified());
            window->Gem(); // the saved term is no longer pending
            EXPECT_EQ(count(navn), 1);
            // No dialogs are expected in this script, so closing after a save must go through
            // without a question.
            tests::ScriptedDialogs none;
            closeWindow();
            EXPECT_TRUE(none.shown().empty()) << "nothing left to ask about after Gem";
        } else {
            // The answer has to be scripted before the window closes, since the question is asked
            // during close().
            tests::ScriptedDialogs dialogs;
            dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
            closeWindow();
            EXPECT_EQ(dialogs.shown().size(), 1u);
        }
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(count(navn), save ? 1 : 0) << save;
    }
}

TEST_F(IndstillingerTest, ARefusedTermKeepsTheWindowOpenAndWritesNothing)
{
    show();
    ASSERT_TRUE(window->ShowPage("Abonnement/Terminer"));
    auto *page = qobject_cast<TfrIndstillingerTerminer *>(window->Frame("Abonnement/Terminer"));
    ASSERT_TRUE(page);
    // The new term gets a name but no due date, which is the reason it will be refused on saving.
    page->frTerminer->NyTermin();
    page->frTerminer->SetValue(page->frTerminer->Terminer().recNo(), "NAVN",
                               QStringLiteral("Uden"));
    // Counted while the new term is pending in the window, so an equal count afterwards means that
    // the refused term was not written.
    const QVariant before =
        school.scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE DELETED = 0"));
    tests::ScriptedDialogs dialogs;
    // The dialogs come in this order: the question is answered with Yes, the save is tried, and
    // the error follows. The failed save then stops the window from closing.
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
    dialogs.expectError("Forfaldsdato skal udfyldes.");
    // A plain close() and not closeWindow(), since the window is meant to survive it. TearDown
    // later deletes it together with the unsaved term.
    window->close();
    ASSERT_FALSE(window.isNull()) << "a term without dates is refused and the window stays";
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(school.scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE DELETED = 0")),
              before);
}

TEST_F(IndstillingerTest, SavedSettingsAreReadBackByTheNextWindowAndTheSettingsObject)
{
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
    type(child<QLineEdit>("edtCvr"), "87654321");
    type(child<QLineEdit>("edtPNr"), "1012345678");
    ASSERT_TRUE(window->ShowPage("Nets/Nets"));
    type(child<QLineEdit>("edtKontonr"), "1234");
    // The padding happens when the field is left, so the user sees the full number before saving.
    EXPECT_EQ(child<QLineEdit>("edtKontonr")->text(), "0000001234");
    // An emptied field is stored as NULL and not as an empty text, which is checked after the
    // save.
    type(child<QLineEdit>("edtNetsNummer"), "");
    ASSERT_TRUE(window->ShowPage("Nets/Nets Gebyr"));
    type(child<QLineEdit>("edtGebyrBelob"), "12,75");
    choose(child<QComboBox>("cbGebyrKonto"), 87104);
    ASSERT_TRUE(window->ShowPage("Kreditor/Bank"));
    // The bank is chosen by its stored number, 3, while the matching set of fields is the stack
    // page at index 2, so the two numberings must not be mixed up.
    choose(child<QComboBox>("cbBank"), 3);
    EXPECT_EQ(child<QStackedWidget>("pcBankSide")->currentIndex(), 2);
    EXPECT_TRUE(window->Modified());
    window->Gem();
    EXPECT_FALSE(window->Modified());

    EXPECT_EQ(setting("CVRNR").toString(), "87654321");
    EXPECT_EQ(setting("P_NR").toString(), "1012345678");
    EXPECT_EQ(setting("PBS_KONTONR").toString(), "0000001234");
    EXPECT_TRUE(setting("PBS_NUMMER").isNull());
    // The amount is compared as text to pin down its two decimals: "12,75" typed with a comma is
    // stored as 12.75.
    EXPECT_EQ(setting("CAST(PBSGEBYR_BELOEB AS VARCHAR(20))").toString(), "12.75");
    EXPECT_EQ(setting("PBSGEBYR_KONTO_ID").toInt(), 87104);
    EXPECT_EQ(setting("KREDITOR_UDB_SNITFLADE").toInt(), 3);
    EXPECT_EQ(setting("ABTYPE_DEFAULT_NAVN").toString(), "%s") << "a column the row never writes";

    closeWindow();
    ASSERT_TRUE(window.isNull()) << "a closed window is freed";
    // The configuration object keeps its own copy of the settings. Closing the window refreshes
    // it, so the rest of the program sees the new values without a restart.
    EXPECT_EQ(OkonomiSystem()->Config().CVRNR, "87654321") << "closing reloads the settings";
    EXPECT_EQ(OkonomiSystem()->Config().KREDITOR_UDB_SNITFLADE, 3);

    // A new window reads the saved row again. The amount comes back with a decimal comma, although
    // the database gives it with a point.
    show();
    EXPECT_EQ(child<QLineEdit>("edtCvr")->text(), "87654321");
    EXPECT_EQ(child<QLineEdit>("edtKontonr")->text(), "0000001234");
    EXPECT_EQ(child<QLineEdit>("edtGebyrBelob")->text(), "12,75");
    EXPECT_EQ(child<QComboBox>("cbBank")->currentData().toInt(), 3);
    EXPECT_FALSE(window->Modified()) << "filling the window is no change";
}

TEST_F(IndstillingerTest, TheNetsFieldsFollowTheExportCheckBox)
{
    show();
    auto *box = child<QCheckBox>("chkPbsBruger");
    // The stored settings have the export switched on, so the first click turns it off and the
    // second turns it on again.
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(child<QLineEdit>("edtRegnr")->isEnabled());
    box->click();
    // Folders and numbers are locked along with the export. The fields are tested by name, so a
    // new field that depends on the check box should be added to this list.
    for (const char *name : {"edtDataleverandor", "edtDebGruppeNr", "edtRegnr", "edtKontonr",
                             "edtNetsCvr", "edtNetsNummer", "edtEksportSti", "edtImportSti"})
        EXPECT_FALSE(child<QLineEdit>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QCheckBox>("chkPbsTotal")->isEnabled());
    box->click();
    EXPECT_TRUE(child<QLineEdit>("edtNetsNummer")->isEnabled());
}

TEST_F(IndstillingerTest, SavePostsTheEditsOfEveryFrameAndOfTheWindowAndCommitsThem)
{
    // The collective account is cleared so that it can be chosen, as the last part of this test
    // shows that a saved one is locked. The numbering of creditors starts at 0, which appears as
    // the choice where the user decides.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET SAMLEDEBITOR_KONTO_ID = NULL, "
                "KREDITOR_BRUG_AUTOGEN_AF_KREDNR = 0 WHERE ID = 87000");
    // Account 87104 is made a type 'B' account and is then picked as the collective account below,
    // from a list that leaves out the operating account 87101.
    school.exec("UPDATE TUVOFI_KONTO SET KONTOTYPE_TILHOER = 'B' WHERE ID = 87104");
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Bank"));
    auto *bank = window->Frame("Finans/Bank");
    ASSERT_TRUE(bank);
    // The fields are looked up inside their own frame. The frames and the window edit the same
    // settings row through separate copies, and this test brings those copies together.
    type(child<QLineEdit>("edtFIKreditorNr", bank), "12345678");
    choose(child<QComboBox>("cbFIKonto", bank), 87104);
    choose(child<QComboBox>("cbKortart", bank), "71");

    ASSERT_TRUE(window->ShowPage("Debitor/Debitor"));
    auto *debitor = window->Frame("Debitor/Debitor");
    ASSERT_TRUE(debitor);
    auto *samlekonto = child<QComboBox>("cbSamlekonto", debitor);
    EXPECT_TRUE(samlekonto->isEnabled()) << "an empty collective account can be chosen";
    EXPECT_EQ(samlekonto->findData(87101), -1) << "an operating account is no status account";
    choose(samlekonto, 87104);
    child<QSpinBox>("edtKundenr", debitor)->setValue(90000);
    type(child<QLineEdit>("edtDageUdenPosteringer", debitor), "180");

    ASSERT_TRUE(window->ShowPage("Kreditor/Kreditor"));
    auto *kreditor = window->Frame("Kreditor/Kreditor");
    ASSERT_TRUE(kreditor);
    EXPECT_TRUE(child<QRadioButton>("rbBrugerBestemmer", kreditor)->isChecked());
    EXPECT_FALSE(child<QSpinBox>("edtKreditorNr", kreditor)->isEnabled());
    // Letting the system suggest the number enables the number field. The order matters, because
    // the field is disabled while the user decides.
    child<QRadioButton>("rbSystemForeslaar", kreditor)->click();
    EXPECT_TRUE(child<QSpinBox>("edtKreditorNr", kreditor)->isEnabled());
    child<QSpinBox>("edtKreditorNr", kreditor)->setValue(60000);
    // The frame is passed because the Nets page has a field of the same name, and a search from
    // the window could find that one.
    type(child<QLineEdit>("edtKontonr", kreditor), "5000");

    // The window's own copy of the row changes another column after the frames changed theirs.
    ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
    type(child<QLineEdit>("edtCvr"), "11223344");

    EXPECT_TRUE(setting("FI_KREDITOR_IDENT").toString() == "87654321") << "nothing before Gem";
    window->Gem();
    // From here on the database must hold the edits from the three frames and from the window
    // together. Were a copy to write its full row, it would put back old values over what the
    // others had saved.
    EXPECT_EQ(setting("FI_KREDITOR_IDENT").toString(), "12345678");
    EXPECT_EQ(setting("INDB_FIKONTO_ID").toInt(), 87104);
    EXPECT_EQ(setting("KORTART").toString(), "71");
    EXPECT_EQ(setting("SAMLEDEBITOR_KONTO_ID").toInt(), 87104);
    EXPECT_EQ(setting("DEB_PERIODE_I_DAGE_U_POSTERING").toInt(), 180);
    EXPECT_EQ(setting("KREDITOR_BRUG_AUTOGEN_AF_KREDNR").toInt(), 1) << "shown 2 is stored 1";
    EXPECT_EQ(setting("KREDITOR_KONTONR").toString(), "5000");
    EXPECT_EQ(setting("CVRNR").toString(), "11223344")
        << "no copy of the row writes back another copy's stale values";
    // The next customer and creditor numbers are not columns of the settings row. They are kept as
    // number series, 87001 for customers and 87003 for creditors, and the same Gem writes them.
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87001").toInt(),
              90000);
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87003").toInt(),
              60000);
    EXPECT_FALSE(window->Modified());

    // Saved once, the collective account is locked in the next window.
    delete window.data();
    show();
    ASSERT_TRUE(window->ShowPage("Debitor/Debitor"));
    debitor = window->Frame("Debitor/Debitor");
    EXPECT_FALSE(child<QComboBox>("cbSamlekonto", debitor)->isEnabled());
    // isHidden tells whether the label itself was hidden, without regard to the widgets around it,
    // so this checks that the note about the locked account was switched on.
    EXPECT_FALSE(child<QLabel>("lblSamlekontoNote", debitor)->isHidden());
    EXPECT_EQ(child<QComboBox>("cbSamlekonto", debitor)->currentData().toInt(), 87104);
}

TEST_F(IndstillingerTest, ClosingAsksOnceAndNoLeavesTheDatabaseAsItWas)
{
    // The round that answers No comes first: it must leave the original values 12345678 and an
    // empty account number, and the round that answers Yes would have replaced them.
    for (const bool save : {false, true}) {
        show();
        ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
        type(child<QLineEdit>("edtCvr"), "99999999");
        ASSERT_TRUE(window->ShowPage("Kreditor/Kreditor"));
        type(child<QLineEdit>("edtKontonr", window->Frame("Kreditor/Kreditor")), "777");
        // Made anew in each round, so the count of one question applies to that round, although
        // both the window and a frame have changes.
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?",
                               save ? shell::Answer::Yes : shell::Answer::No);
        closeWindow();
        EXPECT_TRUE(window.isNull());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Bekræft");
        // One column comes from the window's copy of the row and the other from the frame's, so a
        // single answer must decide about both.
        EXPECT_EQ(setting("CVRNR").toString(), save ? "99999999" : "12345678") << save;
        EXPECT_EQ(setting("KREDITOR_KONTONR").toString(), save ? "777" : "") << save;
    }
    show();
    tests::ScriptedDialogs none;
    closeWindow();
    EXPECT_TRUE(none.shown().empty()) << "no question without a change";
}

TEST_F(IndstillingerTest, TheCreatePaymentsJournalButtonMakesOneJournalAndMendsADeletedOne)
{
    // Counts the payment journals, type 'Ø', of set of books 1 that are not marked as deleted.
    const auto journals = [this] {
        return school
            .scalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDE WHERE KLADDETYPE = 'Ø' AND "
                    "REGNSKABS_ID = 1 AND DELETED = 0")
            .toInt();
    };
    // The setting is pointed at a journal that exists but is marked as deleted. That counts as no
    // journal, so the button must be on offer.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_KLADDE_ID = 87203 WHERE ID = 87000");
    show();
    ASSERT_TRUE(window->ShowPage("Kreditor/Kreditor"));
    auto *frame = window->Frame("Kreditor/Kreditor");
    auto *button = child<QPushButton>("btnEtablerKladde", frame);
    EXPECT_TRUE(button->isEnabled()) << "the setting names a deleted journal";
    const QString told = "Betalingskladde oprettet.\nHusk at tilføje en serienr række til "
                         "betalingskladden!";
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectMessage(told, shell::MessageKind::Information);
        // The method is called directly and not through the button, because the button is disabled
        // once a journal has been made. The second call still gives its message but must not add
        // another journal.
        static_cast<TfrKreditorIndstillinger *>(frame)->EtablerKladde();
        dialogs.expectMessage(told, shell::MessageKind::Information);
        static_cast<TfrKreditorIndstillinger *>(frame)->EtablerKladde();
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Obs");
    }
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(window->Modified());
    window->Gem();
    EXPECT_EQ(journals(), 1);
    // The setting must now name a journal that really exists, so its new id is used to look up the
    // journal's text.
    const int id = setting("KREDITOR_KLADDE_ID").toInt();
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT TEKST FROM TUVOFI_POSTKLADDE WHERE ID = %1 AND "
                                         "KLADDETYPE = 'Ø'")
                              .arg(id))
                  .toString(),
              "Betalingskladde");
}

TEST_F(IndstillingerTest, TheIncomingPaymentsJournalIsKeptWhileItExists)
{
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Bank"));
    auto *frame = static_cast<TfrIndstillingerBank *>(window->Frame("Finans/Bank"));
    EXPECT_FALSE(frame->btnEtablerKladde->isEnabled()) << "the demo setting names journal 87200";
    tests::ScriptedDialogs dialogs;
    dialogs.expectMessage("Indbetalingskladde oprettet.", shell::MessageKind::Information);
    // The button is disabled, so the method is called past it. As journal 87200 still exists, the
    // setting keeps naming it and no journal of type 'I' is stored.
    frame->EtablerKladde();
    window->Gem();
    EXPECT_EQ(setting("INDB_KLADDE").toInt(), 87200);
    EXPECT_EQ(
        school.scalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDE WHERE KLADDETYPE = 'I'").toInt(), 0);
}

TEST_F(IndstillingerTest, ANewNumberSeriesWithoutAStartNumberStartsAtOneAndIsSavedByGem)
{
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Nummerserie"));
    auto *frame = static_cast<TfrIndstillingerNummerSerie *>(window->Frame("Generelt/Nummerserie"));
    ASSERT_TRUE(frame);
    const int visible = frame->qryRows->recordCount();
    EXPECT_EQ(visible, 9) << "the hidden series is not listed";
    // A new row starts with the number 0, which the next lines empty to see how a missing start
    // number is stored.
    frame->NyRække();
    EXPECT_EQ(frame->qryRows->fieldByName("AKTUELTNUMMER").asInteger(), 0);
    frame->qryRows->setFieldValue("BESKRIVELSE", "Gavekort");
    frame->qryRows->setFieldValue("KODE", "GAVEKORT");
    frame->qryRows->setFieldValue("AKTUELTNUMMER", QVariant());
    EXPECT_TRUE(window->Modified());
    // The new row has not been posted by the test itself. The save must post it first, store the
    // missing number as 1 and supply the format "%d", which nothing here has set.
    window->Gem(); // posts the pending new row
    EXPECT_EQ(school
                  .scalar("SELECT NUMMER || ' ' || FORMAT || ' ' || NAVN FROM "
                          "TUVOSYS_SERIENUMMER WHERE KODE = 'GAVEKORT' AND REGNSKABS_ID = 1")
                  .toString(),
              "1 %d Gavekort");

    // A series' number never goes back: an emptied start number (read as 1) and a lower one are
    // refused by the database with its message and leave the number; a higher one is stored.
    ASSERT_TRUE(frame->qryRows->locate("KODE", "VARE"));
    // The row number is remembered so that both rounds and the final accepted value work on the
    // same series.
    const int row = frame->qryRows->recNo();
    // The save is started through its action, as from the menu, and a refusal then arrives as an
    // error dialog that can be scripted.
    auto *gem = window->findChild<QAction *>("actGem");
    ASSERT_TRUE(gem);
    // The stored number is 100. The empty value is read as 1 and the other is 50, so both lie
    // below it and both are refused.
    for (const QVariant &lower : {QVariant(), QVariant(50)}) {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Nummeret kan ikke sættes lavere end det aktuelle nummer.");
        // The cursor is set and editing begun anew in each round, so that the second attempt does
        // not depend on where the refused save left the dataset.
        frame->qryRows->setRecNo(row);
        frame->qryRows->edit();
        frame->qryRows->setFieldValue("AKTUELTNUMMER", lower);
        gem->trigger();
        EXPECT_EQ(dialogs.shown().size(), 1u) << lower.toString().toStdString();
        EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt(),
                  100);
    }
    frame->qryRows->setFieldValue("AKTUELTNUMMER", 150);
    gem->trigger();
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt(),
              150);
}

TEST_F(IndstillingerTest, SeriesAndJournalsInUseAreNotDeleted)
{
    // Series 87004 is put to use by journal 87200, and the line inserted below makes journal 87201
    // non-empty. That gives one series and one journal that must be kept, beside a free one of
    // each.
    school.exec("UPDATE TUVOFI_POSTKLADDE SET NUMMERSERIE_ID = 87004 WHERE ID = 87200");
    school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DELETED) "
                "VALUES (92000, 87201, 1, 0)");
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Nummerserie"));
    auto *series =
        static_cast<TfrIndstillingerNummerSerie *>(window->Frame("Generelt/Nummerserie"));
    ASSERT_TRUE(series->qryRows->locate("ID", 87004));
    // The refusal is raised as an error when the row is deleted and not at the next save, so the
    // user hears of it at once.
    EXPECT_EQ(economytest::messageOf([&] { series->SletRække(); }),
              "Nummerserien kan ikke slettes da den er i brug.");
    EXPECT_TRUE(series->qryRows->locate("ID", 87004)) << "the row stays";
    ASSERT_TRUE(series->qryRows->locate("ID", 87007));
    // Series 87007 is not used by a journal, so it can go. Like the deletion of the journal below,
    // this is a mark in the DELETED column that reaches the database with Gem.
    series->SletRække();

    ASSERT_TRUE(window->ShowPage("Finans/Kladder"));
    auto *journals = static_cast<TfrIndstillingerKladder *>(window->Frame("Finans/Kladder"));
    ASSERT_TRUE(journals->qryRows->locate("ID", 87201));
    EXPECT_EQ(economytest::messageOf([&] { journals->SletRække(); }),
              "PosteringsKladden skal være tom for at kunne slettes.");
    ASSERT_TRUE(journals->qryRows->locate("ID", 87200));
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectMessage("Bemærk at kladden først bliver slettet \nfra menuen, ved genopstart "
                              "af Zop!",
                              shell::MessageKind::Information);
        // Journal 87200 has no lines and may be deleted, although it uses a series. The user is
        // told that the menu keeps showing it until the program is started again.
        journals->SletRække();
    }
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_POSTKLADDE WHERE ID = 87200").toInt(), 0)
        << "nothing before Gem";
    window->Gem();
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_POSTKLADDE WHERE ID = 87200").toInt(), 1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_POSTKLADDE WHERE ID = 87201").toInt(), 0);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt(), 1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOSYS_SERIENUMMER WHERE ID = 87004").toInt(), 0);
}

TEST_F(IndstillingerTest, AJournalsSeriesIsNamedAndANewSeriesIsOfferedWhenThePageIsShownAgain)
{
    school.exec("UPDATE TUVOFI_POSTKLADDE SET NUMMERSERIE_ID = 87004 WHERE ID = 87200");
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Kladder"));
    auto *journals = static_cast<TfrIndstillingerKladder *>(window->Frame("Finans/Kladder"));
    ASSERT_TRUE(journals->qryRows->locate("ID", 87200));
    // The journal row stores the id of its series; NR_SERIE is the name that belongs to it.
    EXPECT_EQ(journals->qryRows->fieldByName("NR_SERIE").asString(), "Bilagsnumre");
    ASSERT_TRUE(window->ShowPage("Generelt/Nummerserie"));
    auto *series =
        static_cast<TfrIndstillingerNummerSerie *>(window->Frame("Generelt/Nummerserie"));
    series->NyRække();
    series->qryRows->setFieldValue("BESKRIVELSE", "Særlige bilag");
    // Posts the row to the dataset without saving the window, so what follows also shows that a
    // series need not be saved before it can be chosen.
    series->GemRække();
    // Counted after the new series has been posted. The journal page still holds its old list at
    // this point and reads it again when it is shown, which gives one more.
    const int before = journals->qryNummerserier->recordCount();
    ASSERT_TRUE(window->ShowPage("Finans/Kladder"));
    EXPECT_EQ(journals->qryNummerserier->recordCount(), before + 1);
}

TEST_F(IndstillingerTest, VatTypesNeedARateAndAnAccountUnlessTheyPostNoVat)
{
    // VAT type 92001 is complete, with a rate and an account, and the journal line below uses it.
    // It serves as the type that cannot be deleted until its uses are gone.
    school.exec("INSERT INTO TUVOFI_MOMSTYPE (ID, REGNSKABS_ID, MOMSSATS, KODE, BETEGNELSE, "
                "KONTO_ID, BOGFOR_IKKE_MOMS, DELETED) VALUES (92001, 1, 25, 'M25', 'Moms', 87104, "
                "0, 0)");
    school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, MOMSTYPE_ID, REGNSKABS_ID, "
                "DELETED) VALUES (92002, 87201, 92001, 1, 0)");
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Moms"));
    auto *frame = static_cast<TfrIndstillingerMomsTyper *>(window->Frame("Finans/Moms"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(child<QCheckBox>("chkBrugMoms", frame)->isChecked());
    ASSERT_TRUE(frame->qryRows->locate("ID", 92001));
    // The column shows the account as its number and name together, and not the id that is stored.
    EXPECT_EQ(frame->qryRows->fieldByName("KONTO").asString(), "5000 Bank");

    frame->NyRække();
    frame->qryRows->setFieldValue("KODE", "FRI");
    // The rate is checked before the account. A rate of 0 counts as filled in, so the next attempt
    // moves on to the missing account.
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }), "Sats skal udfyldes");
    frame->qryRows->setFieldValue("MOMSSATS", 0);
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }), "Konto skal vælges");
    EXPECT_EQ(frame->qryRows->state(), db::DataSet::State::Insert) << "a refused row stays";
    // A type that posts no VAT needs no account, so the same row is accepted as soon as this is
    // set.
    frame->qryRows->setFieldValue("BOGFOR_IKKE_MOMS", 1);
    frame->GemRække();

    // The line is marked as deleted but still there, and that is enough to hold on to the VAT
    // type. The row has to be removed altogether, as further down, before it stops counting.
    school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = 92002");
    ASSERT_TRUE(frame->qryRows->locate("ID", 92001));
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
              "Momstypen kan ikke slettes da den er benyttet andet sted.")
        << "a deleted journal line still uses the VAT type";
    school.exec("DELETE FROM TUVOFI_POSTKLADDELINJE");
    // Voucher lines are a second place where a VAT type can be used. This one is inserted as
    // already deleted, after the journal lines have been removed, so the refusal can come from
    // nothing else.
    school.exec("INSERT INTO TUVOPA_BILAGSLINJE (ID, BILAGS_ID, MOMSTYPE_ID, DELETED, "
                "REGNSKABS_ID) VALUES (97010, 94201, 92001, 1, 1)");
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
              "Momstypen kan ikke slettes da den er benyttet andet sted.")
        << "a deleted voucher line still uses the VAT type";
    school.exec("DELETE FROM TUVOPA_BILAGSLINJE WHERE ID = 97010");
    // With both uses removed the type can be deleted. It is then marked and not erased, as the
    // last check reads its DELETED column.
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }), "(no error)");
    window->Gem();
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOFI_MOMSTYPE WHERE KODE = 'FRI' AND "
                          "BOGFOR_IKKE_MOMS = 1 AND REGNSKABS_ID = 1")
                  .toInt(),
              1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_MOMSTYPE WHERE ID = 92001").toInt(), 1);
}

TEST_F(IndstillingerTest, PaymentTermsOfTheBooksAreEditedAndATermInUseIsNotDeleted)
{
    // Term 97001 becomes the standard term of the settings row, 97002 stays unused, and 97003
    // belongs to another set of books. The first must not be deleted, the second may be, and the
    // third must not be listed.
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, LBMANED, "
                "REGNSKABS_ID) VALUES (97001, 'LB8', 'Løbende måned + 8', 8, 1, 1)");
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97002, 'K', 'Kontant', 0, 1)");
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97003, 'A', 'Andet regnskab', 0, 2)");
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET BETALINGSBETING_ID = 97001 WHERE ID = 87000");
    // A deleted customer still points to its term.
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97004, 'F', 'Forud', 0, 1)");
    school.exec("UPDATE TUVOPA_PARTNER SET BETALINGSBETINGELSE_ID = 97004, DELETED = 1 WHERE ID = "
                "(SELECT MIN(ID) FROM TUVOPA_PARTNER)");
    // Makes sure that the update really struck one customer; otherwise the check on 97004 below
    // would not test what it says.
    ASSERT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE BETALINGSBETINGELSE_ID = "
                          "97004")
                  .toInt(),
              1);
    // A live and a deleted voucher point to their terms.
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97005, 'V', 'På bilag', 0, 1)");
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97006, 'S', 'På slettet bilag', 0, 1)");
    school.exec("UPDATE TUVOPA_BILAG SET BETALINGSBETINGELSES_ID = 97005 WHERE ID = 94202");
    school.exec("UPDATE TUVOPA_BILAG SET BETALINGSBETINGELSES_ID = 97006 WHERE ID = 91301");
    show();
    ASSERT_TRUE(window->ShowPage("Debitor/Betalingsbetingelser"));
    EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
    auto *frame =
        qobject_cast<TfrIndstillingerBetBeting *>(window->Frame("Debitor/Betalingsbetingelser"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->findChild<QLabel *>("lblHeader")->text(),
              " Opsætning af betalings betingelser");
    // Compared with a count taken from the database, so the test does not depend on how many terms
    // the test data already holds.
    EXPECT_EQ(frame->qryRows->recordCount(),
              school
                  .scalar("SELECT COUNT(*) FROM TUVOPA_BETALINGSBETING WHERE REGNSKABS_ID = 1 AND "
                          "DELETED = 0")
                  .toInt())
        << "only the terms of the current books";

    // Each of the four terms is held by a different kind of use: the settings row, a deleted
    // customer, a live voucher and a deleted voucher.
    for (const int used : {97001, 97004, 97005, 97006}) {
        ASSERT_TRUE(frame->qryRows->locate("ID", used));
        EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
                  "Betalings betingelsen kan ikke slettes da den er i brug.")
            << used;
        EXPECT_TRUE(frame->qryRows->locate("ID", used)) << "the row stays";
    }
    ASSERT_TRUE(frame->qryRows->locate("ID", 97002));
    frame->SletRække();
    frame->NyRække();
    // Longer than the columns: refused, never cut.
    frame->qryRows->setFieldValue("KODE", QString(26, u'K'));
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }),
              "Koden må højst være på 25 tegn.");
    // Exactly 25 characters are accepted, which shows the limit is inclusive, and the check goes
    // on to the text, which at 1001 characters is one too long.
    frame->qryRows->setFieldValue("KODE", QString(25, u'K'));
    frame->qryRows->setFieldValue("TEKST", QString(1001, u't'));
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }),
              "Teksten må højst være på 1000 tegn.");
    frame->qryRows->setFieldValue("KODE", "N30");
    frame->qryRows->setFieldValue("TEKST", "Netto 30 dage");
    frame->qryRows->setFieldValue("ANTALDAGE", 30);
    EXPECT_TRUE(window->Modified());
    // The new row is still being edited here, and Gem posts it. The end-of-month flag LBMANED was
    // left alone and is stored as 0, which the joined text below shows.
    window->Gem();

    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOPA_BETALINGSBETING WHERE ID = 97002").toInt(),
              1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOPA_BETALINGSBETING WHERE ID = 97001").toInt(),
              0);
    EXPECT_EQ(
        school
            .scalar("SELECT TEKST || '/' || ANTALDAGE || '/' || LBMANED || '/' || REGNSKABS_ID "
                    "FROM TUVOPA_BETALINGSBETING WHERE KODE = 'N30' AND DELETED = 0")
            .toString(),
        "Netto 30 dage/30/0/1");
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOPA_BETALINGSBETING WHERE ID = 97003").toInt(),
              0);
}

TEST_F(IndstillingerTest, DebtorGroupsAreSavedByGemAndDroppedByClosingWithNo)
{
    // The two groups have numbers above 50, the range this test works in and to which the query
    // below is limited.
    school.exec("INSERT INTO TUVOPA_PARTNER_GRP (ID, PARTNER_GRP_NR, TEKST, REGNSKABS_ID) VALUES "
                "(97010, 51, 'Forældre', 1)");
    school.exec("INSERT INTO TUVOPA_PARTNER_GRP (ID, PARTNER_GRP_NR, TEKST, REGNSKABS_ID) VALUES "
                "(97011, 52, 'Firmaer', 1)");
    // The inner query sorts the groups before LIST joins them, so the result can be compared as
    // one text.
    const auto groups = [this] {
        return school
            .scalar("SELECT LIST(PARTNER_GRP_NR || ' ' || TEKST, ', ') FROM (SELECT "
                    "PARTNER_GRP_NR, TEKST FROM TUVOPA_PARTNER_GRP WHERE DELETED = 0 AND "
                    "PARTNER_GRP_NR > "
                    "50 ORDER BY "
                    "PARTNER_GRP_NR)")
            .toString();
    };
    // No comes first, since the Yes round changes the very groups that both rounds begin with.
    for (const bool save : {false, true}) {
        show();
        ASSERT_TRUE(window->ShowPage("Debitor/Debitor Gruppe"));
        EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
        auto *frame =
            qobject_cast<TfrIndstillingerDebitorGruppe *>(window->Frame("Debitor/Debitor Gruppe"));
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->qryRows->locate("ID", 97011));
        // One deletion, one change and one new row are pending together when the window closes, so
        // the single answer must keep or drop the three of them as a whole.
        frame->SletRække();
        ASSERT_TRUE(frame->qryRows->locate("ID", 97010));
        const int row = frame->qryRows->recNo();
        // Writes through the grid's model, as an edit in the cell would, with column 1 being the
        // group's text.
        frame->model->setData(frame->model->index(row, 1), "Forældrebetalere");
        frame->NyRække();
        // The new row is left unposted, so answering Yes must post it before saving; it appears in
        // the result as "53 Fonde".
        frame->qryRows->setFieldValue("PARTNER_GRP_NR", 53);
        frame->qryRows->setFieldValue("TEKST", "Fonde");
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?",
                               save ? shell::Answer::Yes : shell::Answer::No);
        closeWindow();
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(groups(), save ? "51 Forældrebetalere, 53 Fonde" : "51 Forældre, 52 Firmaer")
            << save;
    }
}

TEST_F(IndstillingerTest, ThePayCodePageListsTheLiveCodesAndOpensTheEditor)
{
    // Modal windows wait for an answer, so the script must be in place before the button that
    // opens the editor is clicked.
    tests::ScriptedModals modals;
    show();
    ASSERT_TRUE(window->ShowPage("Løn/Lønkoder"));
    db::DataSet &koder = window->Loenkoder();
    ASSERT_TRUE(koder.active());
    EXPECT_EQ(koder.recordCount(), 4) << "the live codes of set of books 1";
    EXPECT_FALSE(koder.locate("LOENKODE", 9002)) << "a deleted code is not listed";
    ASSERT_TRUE(koder.locate("LOENKODE", 9001));
    EXPECT_EQ(koder.fieldByName("LOENKODEGRUPPE_NAVN").asString(), "Løn");
    EXPECT_EQ(window->cxgLoenkoder->editTriggers(), QAbstractItemView::NoEditTriggers);

    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.windowTitle(), "Opret lønkode");
        w.seLoenkode->setValue(9010);
        w.edNavn->setText("Fra indstillinger");
        // setText does not send textEdited, which Qt keeps for typing by the user, so it is called
        // by hand for the editor to notice the change.
        w.edNavn->textEdited("Fra indstillinger");
        tests::clickButton(d, "btnGem");
    });
    QTest::mouseClick(window->btnOpretLoenkode, Qt::LeftButton);
    EXPECT_EQ(koder.recordCount(), 5) << "the list is read again when the editor closes";
    ASSERT_TRUE(koder.locate("LOENKODE", 9010));
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TUVOLO_LOENKODER WHERE LOENKODE = 9010").toString(),
              "Fra indstillinger")
        << "the editor commits the window's transaction";

    // Unsaved settings are saved first, or the editor is not opened.
    ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
    type(child<QLineEdit>("edtCvr"), "99999999");
    ASSERT_TRUE(window->ShowPage("Løn/Lønkoder"));
    {
        tests::ScriptedDialogs dialogs;
        // With No the editor does not open and nothing is stored, but the edit is still pending:
        // the next click asks the same question again.
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
        QTest::mouseClick(window->btnOpretLoenkode, Qt::LeftButton);
        EXPECT_EQ(modals.windowsShown(), 1) << "no editor";
        EXPECT_EQ(setting("CVRNR").toString(), "12345678");
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        // The editor is cancelled this time. The setting must survive that, because it was saved
        // before the editor began and so is not undone with it.
        modals.expect("frmLoenOpretLoenKode",
                      [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
        QTest::mouseClick(window->btnOpretLoenkode, Qt::LeftButton);
        EXPECT_EQ(setting("CVRNR").toString(), "99999999") << "saved before the editor undid";
        EXPECT_FALSE(window->Modified());
    }

    // Opening a row with the mouse edits its code.
    ASSERT_TRUE(koder.locate("LOENKODE", 9003));
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.windowTitle(), "Redigere lønkode");
        EXPECT_EQ(w.LoenKodeId(), 93045);
        w.edNavn->setText("Telefon");
        w.edNavn->textEdited("Telefon");
        tests::clickButton(d, "btnGem");
    });
    // The dataset counts source rows, while the view may show them in another order, so the row is
    // set by its source number. The double click is then sent for the cell that became current.
    window->cxgLoenkoder->setCurrentSourceRow(koder.recNo());
    window->cxgLoenkoder->doubleClicked(window->cxgLoenkoder->currentIndex());
    // Three editors in the whole test: the new code, the cancelled one and this edit. The click
    // answered with No opened none.
    EXPECT_EQ(modals.windowsShown(), 3);
    ASSERT_TRUE(koder.locate("LOENKODE", 9003));
    EXPECT_EQ(koder.fieldByName("NAVN").asString(), "Telefon");
}

TEST_F(IndstillingerTest, ReminderLevelsAreWrittenThroughTheProcedureWhenSaved)
{
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Rykkere"));
    // The table works on its own dataset, and these edits bypass the settings row; the save
    // carries them to the reminder table.
    TIndstillingerTabel &t = tabel("Finans/Rykkere");
    db::DataSet &ds = *t.qryRows;
    ASSERT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value(0, ds.fieldIndex("ANTALDAGE")).toInt(), 14) << "ordered by the days";
    EXPECT_EQ(t.grid->columns().value(3).lookup().size(), 1)
        << "no reminder-letter templates yet: only the empty choice";

    ASSERT_TRUE(ds.locate("ID", 91451));
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Beløbet skal være et tal med højst to decimaler.");
        // Three decimals are refused in the cell itself, with a dialog, and the cell reports that
        // it kept its old value.
        EXPECT_FALSE(typeCell(t, 1, "12,345"));
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
    EXPECT_TRUE(typeCell(t, 1, "150,00"));
    // One level is changed, one deleted and one added, so that the save has to handle the three
    // kinds of change at once.
    ASSERT_TRUE(ds.locate("ID", 91452));
    t.SletRække();
    t.NyRække();
    ds.setFieldValue("ANTALDAGE", 60);
    // 30000 hundredths with two decimals is a fee of 300.00.
    ds.setFieldValue("GEBYR", QVariant::fromValue(db::Decimal(30000, 2)));
    ds.setFieldValue("BESKRIVELSE", "Inkasso");
    EXPECT_TRUE(window->Modified());
    // Joins the live levels of books 1 as days, fee and text in the order of the days, so one
    // comparison shows the full list before and after the save.
    const QString levels =
        "SELECT LIST(ANTALDAGE || ':' || GEBYR || ':' || BESKRIVELSE, ', ') FROM (SELECT "
        "ANTALDAGE, GEBYR, BESKRIVELSE FROM TUVOPA_RYKKERDAGE WHERE DELETED = 0 AND REGNSKABS_ID "
        "= 1 ORDER BY ANTALDAGE)";
    EXPECT_EQ(sql(levels), "14:100.00:1. rykker, 28:100.00:2. rykker, 42:250.00:3. rykker, "
                           "inkasso varsles")
        << "nothing before Gem";
    window->Gem();
    // The 28-day level has its new fee, the 42-day level is gone, and the 60-day level has come in
    // last.
    EXPECT_EQ(sql(levels), "14:100.00:1. rykker, 28:150.00:2. rykker, 60:300.00:Inkasso");
    EXPECT_EQ(sql("SELECT DELETED FROM TUVOPA_RYKKERDAGE WHERE ID = 91452"), "1");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TUVOPA_RYKKERDAGE WHERE BESKRIVELSE = 'Inkasso' AND ID > "
                  "91452 AND CREATED IS NOT NULL"),
              "1")
        << "a new level's id comes from the generator";
    // A text longer than the level's 50 characters is refused by the database for every writer.
    EXPECT_TRUE(economytest::messageOf([this] {
                    school.exec(QStringLiteral("EXECUTE PROCEDURE SP_TUVOPA_RYKKERDAGE_IUD(NULL, "
                                               "1, 0, 1, 0, NULL, '%1')")
                                    .arg(QString(51, u'x')));
                }) != "(no error)");
}

TEST_F(IndstillingerTest, DiscountTypesAndTheirDefinitionsAreCheckedAndSaved)
{
    // Ties discount type 89602 to a product, so that the first refusal below is due to a product
    // and the second, for 89601, to a customer.
    school.exec("INSERT INTO TUVOPA_VARE_RABAT (ID, REGNSKABS_ID, VARE_ID, RABATTYPE_ID, DELETED) "
                "VALUES (97020, 1, 1, 89602, 0)");
    tests::ScriptedModals modals;
    show();
    ASSERT_TRUE(window->ShowPage("Rabat/Rabattyper"));
    EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
    auto *frame = qobject_cast<TfrIndstillingerRabatTypeDef *>(window->Frame("Rabat/Rabattyper"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->findChild<QLabel *>("lblHeader")->text(), " Opsætning af rabattyper");
    db::DataSet &typer = *frame->qryRows;
    // The definitions have a dataset of their own, which shows the rows of the discount type the
    // cursor is on. Moving from 89601 to 89602 changes its count from two to one.
    db::DataSet &def = *frame->frDefinitioner->qryRows;
    ASSERT_TRUE(typer.locate("ID", 89601));
    EXPECT_EQ(typer.fieldByName("KONTO").asString(), "1010 Skolepenge");
    EXPECT_EQ(def.recordCount(), 2);
    ASSERT_TRUE(typer.locate("ID", 89602));
    EXPECT_EQ(def.recordCount(), 1) << "the definitions follow the discount type";
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
              "Rabattypen kan ikke slettes da den er benyttet andet sted.")
        << "a product's discount uses it";
    // A type on a customer's discount only, even a discount deleted since, stays too.
    school.exec("UPDATE TUVOPA_PARTNER_RABAT SET DELETED = 1 WHERE RABATTYPE_ID = 89601");
    ASSERT_TRUE(typer.locate("ID", 89601));
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
              "Rabattypen kan ikke slettes da den er benyttet andet sted.")
        << "a customer's discount uses it";
    EXPECT_EQ(sql("SELECT DELETED FROM TUVO_RABATTYPE WHERE ID = 89601"), "0");

    ASSERT_TRUE(typer.locate("ID", 89601));
    frame->frDefinitioner->NyRække();
    def.setFieldValue("VAERDI", 4);
    def.setFieldValue("BETEGNELSE", "4. barn");
    // The row has a value and a text but neither an amount nor a percentage, so posting it is
    // refused and it stays open for the next steps.
    EXPECT_EQ(economytest::messageOf([&] { frame->frDefinitioner->GemRække(); }),
              "Der skal angives enten beløb eller procent");
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Procenten skal være et tal fra 0 til 100 med højst to decimaler.");
        EXPECT_FALSE(typeCell(*frame->frDefinitioner, 3, "150"));
    }
    // Column 3 is the percentage. Once it is filled in, the row meets the rule and posts itself
    // without a call to GemRække.
    EXPECT_TRUE(typeCell(*frame->frDefinitioner, 3, "15,5"));
    EXPECT_EQ(def.state(), db::DataSet::State::Browse) << "posted once it is complete";

    frame->NyRække();
    typer.setFieldValue("NAVN", "Personalerabat");
    EXPECT_EQ(typer.fieldByName("AKTIV").asInteger(), 1);
    // A type that has just been added has no definitions, so the lower list must be empty and not
    // still show those of the type before it.
    EXPECT_EQ(def.recordCount(), 0);
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }), "Der skal vælges en konto");
    // Scripted ahead of RetRabattypeKonto below, which opens this account picker. The account is
    // found by its id in the picker's list and confirmed.
    modals.expect("frmVaelgKontonrDlg", [](QDialog &d) {
        auto &w = dynamic_cast<TfrmVaelgKontonrDlg &>(d);
        // The chart's "move postings" caption, kept as the discount type's picker shows it.
        EXPECT_EQ(w.windowTitle(), "Flyt posteringer til konto");
        ASSERT_TRUE(w.cxgKonti->locateId(87104));
        tests::clickButton(d, "btnOk");
    });
    frame->RetRabattypeKonto();
    EXPECT_EQ(typer.state(), db::DataSet::State::Browse) << "posted at once";
    EXPECT_TRUE(window->Modified());
    window->Gem();
    EXPECT_EQ(sql("SELECT KONTO_ID || ':' || AKTIV || ':' || REGNSKABS_ID FROM TUVO_RABATTYPE "
                  "WHERE NAVN = 'Personalerabat'"),
              "87104:1:1");
    // A missing amount is turned into -1 so that it shows in the joined text: the result proves
    // that the percentage is 15.50 and that the amount is NULL and not zero.
    EXPECT_EQ(sql("SELECT RABAT_PROCENT || ':' || COALESCE(RABAT_BELOB, -1) FROM "
                  "TUVO_RABATTYPE_DEF WHERE RABATTYPE_ID = 89601 AND VAERDI = 4"),
              "15.50:-1.00");
    EXPECT_NE(economytest::messageOf([this] {
                  school.exec("INSERT INTO TUVO_RABATTYPE_DEF (RABATTYPE_ID, VAERDI, "
                              "REGNSKABS_ID) VALUES (89601, 5, 1)");
              }),
              "(no error)")
        << "the database refuses a definition without amount or per cent too";
}

TEST_F(IndstillingerTest, ASubsidyTypeInUseIsNotDeletedAndAnUnusedOneIsSoftDeleted)
{
    show();
    ASSERT_TRUE(window->ShowPage("Tilskud/Tilskudstyper"));
    TIndstillingerTabel &t = tabel("Tilskud/Tilskudstyper");
    db::DataSet &ds = *t.qryRows;
    EXPECT_EQ(ds.recordCount(), 3) << "the subsidy types, not the state support, of books 1";
    ASSERT_TRUE(ds.locate("ID", 86301));
    EXPECT_EQ(economytest::messageOf([&] { t.SletRække(); }),
              "Tilskudstypen kan ikke slettes da den er tilknyttet et abonnement.");
    ASSERT_TRUE(ds.locate("ID", 86302));
    // Type 86302 is not tied to a subscription, so its deletion is accepted. It is pending until
    // Gem, which is why the database is asked both before and after.
    t.SletRække();
    t.NyRække();
    // The cell takes the name even though the row is not complete. Column 0 is the name and column
    // 1 the account, and the row posts itself when both are there.
    EXPECT_TRUE(typeCell(t, 0, "Legat"));
    EXPECT_EQ(economytest::messageOf([&] { t.GemRække(); }), "Konto skal vælges.");
    EXPECT_TRUE(typeCell(t, 1, 87101));
    EXPECT_EQ(ds.state(), db::DataSet::State::Browse);
    EXPECT_EQ(sql("SELECT DELETED FROM TUVO_TILSKUDSTYPER WHERE ID = 86302"), "0");
    window->Gem();
    EXPECT_EQ(sql("SELECT DELETED FROM TUVO_TILSKUDSTYPER WHERE ID = 86302"), "1");
    EXPECT_EQ(sql("SELECT DELETED FROM TUVO_TILSKUDSTYPER WHERE ID = 86301"), "0");
    // The column name holds a hyphen, so it has to be quoted in SQL. Its value 0 marks an ordinary
    // subsidy and not state support.
    EXPECT_EQ(sql("SELECT KONTO_ID || ':' || \"ER_SU-TILSKUD\" || ':' || REGNSKABS_ID FROM "
                  "TUVO_TILSKUDSTYPER WHERE NAVN = 'Legat' AND DELETED = 0"),
              "87101:0:1");
}

TEST_F(IndstillingerTest, OverlappingWeeklyFeesAreRefusedByThePageAndByTheDatabase)
{
    // This page is found in the boarding-school tree, so the window is opened with 3.
    show(3);
    ASSERT_TRUE(window->ShowPage("Finans/Periodisering skolepenge"));
    EXPECT_EQ(window->cbUdligningskonto->currentData().toInt(), 87163);
    EXPECT_EQ(window->cbSkolepengeAbontype->currentData().toInt(), 86205);
    EXPECT_EQ(window->edtPeriodiseringBilagsnr->value(), 7000);
    TIndstillingerTabel &t = tabel("Finans/Periodisering skolepenge");
    db::DataSet &ds = *t.qryRows;
    ASSERT_EQ(ds.recordCount(), 2);

    t.NyRække();
    // The columns are the weekly price, the from date and the to date. The overlap lies in July
    // 2027: the row is refused from 1 July but accepted from 1 August with the same end date.
    EXPECT_TRUE(typeCell(t, 0, "2300,00"));
    EXPECT_TRUE(typeCell(t, 1, "01-07-2027"));
    EXPECT_TRUE(typeCell(t, 2, "31-12-2027"));
    EXPECT_EQ(ds.state(), db::DataSet::State::Insert) << "an overlapping row is not posted";
    EXPECT_EQ(economytest::messageOf([&] { t.GemRække(); }),
              "Perioden overlapper en anden ugepris.");
    EXPECT_TRUE(typeCell(t, 1, "01-08-2027"));
    // Changing the from date removes the overlap, and the row is then posted without a further
    // call.
    EXPECT_EQ(ds.state(), db::DataSet::State::Browse);
    t.NyRække();
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Datoen skal skrives som dd-mm-åååå.");
        // There is no day 32 or month 13, so the cell refuses the text and keeps what it had.
        EXPECT_FALSE(typeCell(t, 1, "32-13-2028"));
    }
    // The to date is filled in first and the from date a month later, which gives a period that
    // ends before it starts. Each date is fine alone, so the cells accept them and the refusal
    // comes on posting.
    EXPECT_TRUE(typeCell(t, 2, "01-02-2028"));
    EXPECT_TRUE(typeCell(t, 1, "01-03-2028"));
    EXPECT_EQ(economytest::messageOf([&] { t.GemRække(); }), "Til dato skal være efter Fra dato.");
    t.SletRække(); // gives the new row up

    // The voucher number never goes back.
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Nummeret kan ikke sættes lavere end det aktuelle nummer.");
        window->edtPeriodiseringBilagsnr->setValue(6999);
        // Setting the value from code does not count as leaving the field, so the signal that
        // makes the window check the number is emitted here.
        emit window->edtPeriodiseringBilagsnr->editingFinished();
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
    // After the refusal the field goes back to the number in force, so the user is not left
    // looking at a number that was not taken.
    EXPECT_EQ(window->edtPeriodiseringBilagsnr->value(), 7000);
    window->edtPeriodiseringBilagsnr->setValue(7100);
    emit window->edtPeriodiseringBilagsnr->editingFinished();
    choose(window->cbStatsstoetteKonto, 87101);
    window->Gem();
    EXPECT_EQ(sql("SELECT UGE_PRIS || ':' || TIL_DATO FROM TUVOFI_SKLPENGE_UGEPRIS WHERE "
                  "FRA_DATO = '2027-08-01' AND REGNSKABS_ID = 1"),
              "2300.00:2027-12-31");
    // The two fees from the start and the one accepted here; the row that was given up has left
    // nothing behind.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TUVOFI_SKLPENGE_UGEPRIS WHERE DELETED = 0"), "3");
    EXPECT_EQ(sql("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87010"), "7100");
    EXPECT_EQ(setting("PERIOD_TILSKUD_KONTO_ID").toInt(), 87101);

    // Every writer is held to it.
    const auto insert = [this](int books, const char *fra, const char *til) {
        return economytest::messageOf([&] {
            school.exec(QStringLiteral("INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (REGNSKABS_ID, "
                                       "FRA_DATO, TIL_DATO, UGE_PRIS) VALUES (%1, '%2', '%3', 100)")
                            .arg(books)
                            .arg(QString::fromLatin1(fra), QString::fromLatin1(til)));
        });
    };
    // The database puts text of its own around the message, so the test looks for the sentence
    // within it.
    EXPECT_TRUE(
        insert(1, "2026-12-01", "2027-01-31").contains("Perioden overlapper en anden ugepris."));
    EXPECT_TRUE(
        insert(1, "2031-02-01", "2031-01-01").contains("Til dato skal være efter Fra dato."));
    // The same dates are accepted here, since periods are compared within one set of books.
    EXPECT_EQ(insert(2, "2026-12-01", "2027-01-31"), "(no error)") << "another set of books";
    // The client's own login meets the same refusals.
    for (const auto &[statement, refusal] :
         {std::pair{"INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (REGNSKABS_ID, FRA_DATO, TIL_DATO, "
                    "UGE_PRIS) VALUES (1, '2026-12-01', '2027-01-31', 100)",
                    "Perioden overlapper en anden ugepris."},
          std::pair{"UPDATE TUVOFI_DEPOSITUMKONTO SET DELETED = 1 WHERE ID = 91670",
                    "Kontoen har posteringer og kan ikke ændres."}}) {
        // A transaction of its own for each statement, rolled back at the end, so a statement that
        // went through by mistake would not leave its change behind.
        db::Transaction tr(&OkonomiSystem()->Database());
        tr.start();
        EXPECT_TRUE(economytest::messageOf([&] {
                        db::Query q(OkonomiSystem()->Database(), tr, QString::fromUtf8(statement));
                        q.execQuery();
                    }).contains(QString::fromUtf8(refusal)))
            << statement;
        tr.rollback();
    }
}

TEST_F(IndstillingerTest, ADepositAccountWithPostingsIsNeitherChangedNorDeleted)
{
    show();
    ASSERT_TRUE(window->ShowPage("Depositum/Depositum"));
    TIndstillingerTabel &t = tabel("Depositum/Depositum");
    db::DataSet &ds = *t.qryRows;
    ASSERT_EQ(ds.recordCount(), 2);
    ASSERT_TRUE(ds.locate("ID", 91670));
    EXPECT_EQ(ds.fieldByName("NAVN").asString(), "Bank");
    EXPECT_EQ(ds.fieldByName("DEPOSITUM_AKTIV").asInteger(), 1);
    // What the grid allows depends on the current record: with 91670, which has postings, it takes
    // no edits and the delete button is off. Moving to 91671 opens both again.
    EXPECT_EQ(t.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(t.btnSlet->isEnabled());
    // The method is called past the disabled button, to show that the rule is held there as well
    // and not just by the button.
    EXPECT_EQ(economytest::messageOf([&] { t.SletRække(); }),
              "Kontoen har posteringer og kan ikke ændres.");

    ASSERT_TRUE(ds.locate("ID", 91671));
    EXPECT_NE(t.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(t.btnSlet->isEnabled());
    EXPECT_TRUE(typeCell(t, 0, 91006));
    // The account's name belongs to the account chosen, so it must change together with it.
    EXPECT_EQ(ds.fieldByName("NAVN").asString(), "Bankkonto");
    t.NyRække();
    EXPECT_TRUE(typeCell(t, 0, 91005));
    window->Gem();
    // The list holds 87104, which was locked, 91005 from the new row, and 91006, which has taken
    // the place of the old account in row 91671.
    EXPECT_EQ(sql("SELECT LIST(KONTO_ID, ',') FROM (SELECT KONTO_ID FROM TUVOFI_DEPOSITUMKONTO "
                  "WHERE DELETED = 0 AND REGNSKABS_ID = 1 ORDER BY KONTO_ID)"),
              "87104,91005,91006");
    EXPECT_NE(economytest::messageOf([this] {
                  school.exec("UPDATE TUVOFI_DEPOSITUMKONTO SET DELETED = 1 WHERE ID = 91670");
              }),
              "(no error)")
        << "the database keeps an account with postings too";
}

TEST_F(IndstillingerTest, PocketMoneyAccountsOutAccountsAndTypesAreSaved)
{
    show();
    ASSERT_TRUE(window->ShowPage("Lommepenge/Lommepenge"));
    EXPECT_EQ(window->cbLommeSamlekonto->currentData().toInt(), 91006);
    EXPECT_EQ(window->cbLommeIndkontoKasse->currentData().toInt(), 91005);
    // An account that is not a status account is missing from the list altogether, so it cannot be
    // picked by mistake.
    EXPECT_EQ(window->cbLommeSamlekonto->findData(87101), -1) << "status accounts only";
    EXPECT_TRUE(window->edtLommeStartBilagsnr->isEnabled());
    TIndstillingerTabel &ud = tabel("Lommepenge/Lommepenge");
    EXPECT_EQ(ud.qryRows->recordCount(), 2);
    ud.NyRække();
    EXPECT_TRUE(typeCell(ud, 0, 91007));
    EXPECT_TRUE(typeCell(ud, 1, "Rejsekasse"));
    choose(window->cbLommeIndkontoBank, 91007);
    window->edtLommeStartBilagsnr->setValue(500);
    // Setting the number from code does not signal that the field was left, so this is done by
    // hand; the save then writes it to series 87008.
    emit window->edtLommeStartBilagsnr->editingFinished();

    ASSERT_TRUE(window->ShowPage("Lommepenge/Lommepengetyper"));
    TIndstillingerTabel &typer = tabel("Lommepenge/Lommepengetyper");
    ASSERT_EQ(typer.qryRows->recordCount(), 2);
    ASSERT_TRUE(typer.qryRows->locate("ID", 91691));
    typer.SletRække();
    typer.NyRække();
    EXPECT_TRUE(typeCell(typer, 0, "Tøjpenge"));
    window->Gem();
    // The stored 'U' and the set of books were not typed in by the test; the page supplies them
    // for a new row.
    EXPECT_EQ(sql("SELECT KONTO_ID || ':' || IND_UD || ':' || REGNSKABS_ID FROM "
                  "TUVOFI_LOMMEPNG_KONTO WHERE NAVN = 'Rejsekasse'"),
              "91007:U:1");
    EXPECT_EQ(setting("LOMMEPENGE_INDKONTO_BANK_ID").toInt(), 91007);
    EXPECT_EQ(sql("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87008"), "500");
    EXPECT_EQ(sql("SELECT LIST(NAVN, ', ') FROM (SELECT NAVN FROM TUVOPA_LOMMEPENGE_TYPE WHERE "
                  "DELETED = 0 ORDER BY NAVN)"),
              "Kiosk, Tøjpenge");
}

TEST_F(IndstillingerTest, TheStateSupportPageComputesTermAmountsFromTheCalendarAndCopiesTheAccount)
{
    // The same name and account a year earlier is a row of its own.
    school.exec("INSERT INTO TUVO_TILSKUDSTYPER (ID, NAVN, KONTO_ID, \"ER_SU-TILSKUD\", AKTIV_AAR, "
                "TERMINS_BELOB, UGETILSKUD, REGNSKABS_ID, DELETED) VALUES (3305, 'Statslig "
                "elevstøtte, sats 1', 87162, 1, 2025, 0, 1210.00, 1, 0)");
    show(3);
    ASSERT_TRUE(window->ShowPage("Tilskud/Elevstøtte"));
    // The year is moved away and back, because a spin box that already stands at 2026 sends no
    // change when set to 2026, and the page would then not load the year anew.
    window->seSkoleaar->setValue(2025);
    window->seSkoleaar->setValue(2026);
    EXPECT_EQ(window->lblSkoleUger->text(),
              "Antal skole uger på 1 år hentet fra kalenderen 40 uger.");
    EXPECT_EQ(window->edtAntalTerminer->value(), 4);
    TIndstillingerTabel &t = tabel("Tilskud/Elevstøtte");
    db::DataSet &ds = *t.qryRows;
    // Counts the state-support rows of one year directly in the database, as the yardstick for
    // what the page lists.
    const auto rowsOf = [this](int year) {
        return school
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVO_TILSKUDSTYPER WHERE "
                                   "\"ER_SU-TILSKUD\" = 1 AND AKTIV_AAR = %1 AND REGNSKABS_ID = 1 "
                                   "AND DELETED = 0")
                        .arg(year))
            .toInt();
    };
    ASSERT_EQ(ds.recordCount(), rowsOf(2026));
    EXPECT_EQ(ds.value(0, ds.fieldIndex("ID")).toInt(), 3302) << "the higher weekly support first";

    {
        tests::ScriptedDialogs none;
        // With 40 weeks and 4 terms the term amount is ten times the weekly support: the 12500.00
        // stored for row 3301 comes from 1250.00 a week, and the 14755.00 for row 3302 from
        // 1475.50.
        window->btnBeregnTerminsBelob->click();
        EXPECT_TRUE(none.shown().empty());
    }
    ds.setRecNo(0);
    // Column 3 is the account. It is set on the first row, 3302, and then copied to the other rows
    // of the year shown.
    EXPECT_TRUE(typeCell(t, 3, 87101));
    window->actKopierKontonr->trigger();
    EXPECT_EQ(ds.recNo(), 0) << "the cursor returns to its row";
    window->Gem();
    // Row 3305 belongs to 2025, so it keeps its old account and an amount of zero even though it
    // has the same name as a row of 2026.
    EXPECT_EQ(sql("SELECT LIST(ID || ':' || TERMINS_BELOB || ':' || KONTO_ID, ', ') FROM (SELECT "
                  "ID, TERMINS_BELOB, KONTO_ID FROM TUVO_TILSKUDSTYPER WHERE ID IN (3301, 3302, "
                  "3305) ORDER BY ID)"),
              "3301:12500.00:87101, 3302:14755.00:87101, 3305:0.00:87162");

    // The calendar gives no school weeks for 2025. The page shows 0 and still lists that year's
    // rows, but calculating is refused.
    window->seSkoleaar->setValue(2025);
    EXPECT_EQ(window->lblSkoleUger->text(),
              "Antal skole uger på 1 år hentet fra kalenderen 0 uger.");
    EXPECT_EQ(ds.recordCount(), rowsOf(2025));
    EXPECT_EQ(economytest::messageOf([&] { window->BeregnTerminsBelob(); }),
              "Det er fejl i Zop kalenderen, ved hente af antal uger i skoleåret.");
    // Back to a year with weeks, so that the zero terms set next are the one thing left to refuse.
    window->seSkoleaar->setValue(2026);
    window->edtAntalTerminer->setValue(0);
    EXPECT_EQ(economytest::messageOf([&] { window->BeregnTerminsBelob(); }),
              "Du skal først angive antal terminer på 1 år");

    window->actRegulereSatser->trigger();
    // The window for adjusting rates opens without blocking the test and is found as a child of
    // the settings window.
    auto *regulering = window->findChild<TfrmLoenRegulereSatser *>();
    ASSERT_TRUE(regulering);
    EXPECT_TRUE(regulering->isVisible());
    delete regulering;
}

TEST_F(IndstillingerTest, FoldersDateTablesAndTheOcrLookUpOpenFromTheWindow)
{
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Mapper"));
    TIndstillingerTabel &mapper = tabel("Generelt/Mapper");
    // The chart export, the payment import, and the journal import's payment folder and archive.
    EXPECT_EQ(mapper.qryRows->recordCount(), 4);
    // The folders are a fixed list whose paths can be changed, so the buttons for new and delete
    // are hidden on this page.
    EXPECT_TRUE(mapper.btnNy->isHidden());
    EXPECT_TRUE(mapper.btnSlet->isHidden());
    ASSERT_TRUE(mapper.qryRows->locate("ID", 91500));
    // The grid shows the rows through a model of its own. The cell's index in the table's model
    // must be translated to that model before its text colour can be asked for.
    const auto colour = [&] {
        grid::GridModel *shown = mapper.grid->gridModel();
        return shown
            ->data(shown->mapFromSource(mapper.model->index(mapper.qryRows->recNo(), 1)),
                   Qt::ForegroundRole)
            .value<QColor>();
    };
    EXPECT_TRUE(typeCell(mapper, 1, "/ingen/saadan/mappe"));
    EXPECT_EQ(colour(), QColor(Qt::red)) << "a folder that does not exist is accepted, in red";
    // The temporary folder exists on the machine running the test, so the red colour must
    // disappear once the path is changed to it.
    EXPECT_TRUE(typeCell(mapper, 1, QDir::tempPath()));
    EXPECT_NE(colour(), QColor(Qt::red));
    window->Gem();
    EXPECT_EQ(sql("SELECT PATH FROM TUVOSYS_PATH WHERE ID = 91500"), QDir::tempPath());

    ASSERT_TRUE(window->ShowPage("Generelt/Dato tabeller"));
    TIndstillingerTabel &tabeller = tabel("Generelt/Dato tabeller");
    ASSERT_TRUE(tabeller.qryRows->locate("ID", 93701));
    window->IndtastDatoer();
    auto *datoer = window->findChild<TfrmDatoTabel *>();
    ASSERT_TRUE(datoer);
    EXPECT_EQ(datoer->lblNavn->text(), "Helligdage");
    EXPECT_EQ(datoer->Entries().recordCount(),
              school
                  .scalar("SELECT COUNT(*) FROM TUVOSYS_DATO_TABEL WHERE DATO_ID = 93701 AND "
                          "DELETED = 0")
                  .toInt());
    // Removed so that the next search for a date-table window finds the new one and not this.
    delete datoer;
    // A new table is saved first, as the date-table window reads in a transaction of its own.
    tabeller.NyRække();
    EXPECT_TRUE(typeCell(tabeller, 0, "Ferie"));
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        // The Yes to the question saves the new table first, and then the window opens on it; a
        // single dialog covers the whole step.
        window->IndtastDatoer();
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TUVOSYS_DATO_TABEL_HOVED WHERE NAVN = 'Ferie'"), "1");
    datoer = window->findChild<TfrmDatoTabel *>();
    ASSERT_TRUE(datoer);
    EXPECT_EQ(datoer->lblNavn->text(), "Ferie");
    EXPECT_EQ(datoer->Entries().recordCount(), 1) << "its first entry, stored under the new table";
    delete datoer;

    tests::ScriptedModals modals;
    modals.expect("frmOCROpslag", [this](QDialog &d) {
        EXPECT_EQ(d.parentWidget(), window.data()) << "owned by the settings window";
        // Closes the dialog at once, since this test is concerned with the look-up being opened
        // and with its parent.
        d.reject();
    });
    window->actOcr->trigger();
    EXPECT_EQ(modals.windowsShown(), 1);
}
