/*
 * Builds the main form in test after test and drives it as a user would, with button clicks, key
 * presses and menu actions, then checks the mail buttons, the timers, the opened windows and the
 * economy menu. A test that needs data attaches a test database to TDM and fills the fields of the
 * global Bruger() object before it constructs the form. TerminateApplication is replaced, so that
 * ShutDown calls the test's own function. Windows and save dialogs are answered by scripts queued
 * before the click that opens them. Bruger() outlives a test, so tests that change it end by
 * putting fields back.
 */
#include "app/main_form.h"
#include "classes/class_window.h"
#include "classes/team_window.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_modul.h"
#include "enrolment/venteliste_form.h"
#include "pupils/pupil_window.h"
#include "staff/staff_window.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Feeds RefreshPostButton counts of 0, 7 and 150 through the replaceable AntalUlaesteBeskeder.
// Zero shows the bare caption, 7 shows "Post (7)", and 150 is capped to "Post (99+)" and also
// stops timerBeskeder, since the caption could not grow further.
TEST(MainWindow, ThePostButtonsCountUnreadMessagesAndStopRefreshingAtAHundred)
{
    tests::TempSettings settings;
    TDM dm;
    TMainForm form({});
    form.TerminateApplication = [] {};
    const struct
    {
        int count;
        QString caption;
        bool refreshed;
    } cases[] = {{0, "Post", true}, {7, "Post (7)", true}, {150, "Post (99+)", false}};
    for (const auto &c : cases) {
        // The lambda holds c by reference, so it is good for this round only; each round, and the
        // code after the loop, installs a new one before refreshing again.
        form.AntalUlaesteBeskeder = [&c](const QString &, const QDateTime &) { return c.count; };
        form.RefreshPostButton();
        // Three buttons share one object name, so findChildren is needed to see that all of them
        // get the caption; findChild would return just one.
        const QList<QPushButton *> posts = form.findChildren<QPushButton *>("bbtnPost");
        ASSERT_EQ(posts.size(), 3);
        for (QPushButton *post : posts)
            EXPECT_EQ(post->text(), c.caption);
        EXPECT_EQ(form.timerBeskeder.isActive(), c.refreshed) << c.count;
    }
    // A failing count shows nothing new and keeps refreshing.
    form.AntalUlaesteBeskeder = [](const QString &, const QDateTime &) -> int {
        // RefreshPostButton has to catch this itself, as an exception that got out of the call
        // below would fail the test.
        throw std::runtime_error("ingen forbindelse");
    };
    form.RefreshPostButton();
    // The round with 150 left the timer stopped, so an active timer here means that the failed
    // refresh started it again.
    EXPECT_TRUE(form.timerBeskeder.isActive());
}

// The test itself does not call RefreshPostButton, so the final caption must come from the click.
// The count is 5 until the mailbox has been opened and 2 from then on; "Post (2)" therefore proves
// that counting happens after ShowPostkasse returns, not before it.
TEST(MainWindow, ThePostButtonOpensTheMailboxAndCountsAgainAfterwards)
{
    tests::TempSettings settings;
    TDM dm;
    TMainForm form({});
    form.TerminateApplication = [] {};
    int opened = 0;
    form.ShowPostkasse = [&opened](QWidget *) { ++opened; };
    form.AntalUlaesteBeskeder = [&opened](const QString &, const QDateTime &) {
        return opened == 0 ? 5 : 2;
    };
    const QList<QPushButton *> posts = form.findChildren<QPushButton *>("bbtnPost");
    ASSERT_EQ(posts.size(), 3);
    for (QPushButton *post : posts) {
        EXPECT_TRUE(post->isEnabled());
        post->click();
    }
    // One opening for each of the three buttons; a higher number would mean that a click opened
    // the mailbox twice.
    EXPECT_EQ(opened, 3);
    for (QPushButton *post : posts)
        EXPECT_EQ(post->text(), "Post (2)");
}

// Constructing the form starts timTransactionMonitor but neither keepAliveTimer nor
// AutoLukZopTimer. No database is attached and no window is opened, so ShutDown must cope with
// both absent, still stop the monitor and still reach TerminateApplication.
TEST(MainWindow, TheTimersOfWorkNeverRunBeforeTheStartUpAndShutDownWorksWithNothingOpen)
{
    tests::TempSettings settings;
    TDM dm;
    bool terminated = false;
    TMainForm form({});
    form.TerminateApplication = [&] { terminated = true; };
    EXPECT_FALSE(form.keepAliveTimer.isActive());
    EXPECT_FALSE(form.AutoLukZopTimer.isActive());
    EXPECT_TRUE(form.timTransactionMonitor.isActive());
    form.ShutDown();
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(form.timTransactionMonitor.isActive());
}

// The window a main-window button and its key open, each once, on the demo school; returns the
// count the window had loaded (countOf), or -1 when either did not open it.
int OpenedByButtonAndKey(const char *button, Qt::Key key, const QString &window,
                         const std::function<int(QDialog &)> &countOf)
{
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    school.exec("UPDATE TSCHOOLSETTINGS SET KEYVALUE = '1' WHERE KEYNAME = 'BRUG_IKKE_PLOVI'");
    TDM dm;
    school.attach(dm.pFIBDatabase);
    // The school and the year are in place before the form is constructed and the window loads its
    // data; both counts below depend on them.
    Bruger().AktuelSkoleId = 1;
    Bruger().Skole->Id = 1;
    Bruger().SkoleaarId = 102;
    TMainForm form({});
    form.TerminateApplication = [] {};
    tests::ScriptedModals modals;
    // Stays -1 when no window opens, because only the handlers write to it.
    int count = -1;
    // One expectation is for the button and one for the key. Each handler closes its window with
    // reject(), so that the click returns and the key can be sent.
    for (int i = 0; i < 2; ++i)
        modals.expect(window, [&](QDialog &d) {
            count = countOf(d);
            d.reject();
        });
    const QList<QPushButton *> buttons = form.findChildren<QPushButton *>(button);
    // ASSERT_ macros return without a value and so cannot be used in a function that returns int;
    // hence EXPECT_ here and the separate test for an empty list, which also lets the clean-up at
    // the end run.
    EXPECT_FALSE(buttons.isEmpty()) << button;
    if (!buttons.isEmpty()) {
        EXPECT_TRUE(buttons.first()->isEnabled()) << button;
        buttons.first()->click();
    }
    // The key goes to the form itself and not to the button, so it tests the form's own key
    // handling.
    QTest::keyClick(&form, key);
    // Both handlers write the same count, so what is returned is the count from the last window
    // shown.
    const bool bothOpened = modals.windowsShown() == 2;
    form.ShutDown();
    Bruger().AktuelSkoleId = 0;
    Bruger().SkoleaarId = 0;
    // A result of -1 fails both kinds of check used by the callers, "greater than 0" and "equal to
    // 10".
    return bothOpened ? count : -1;
}

TEST(MainWindow, ThePupilButtonAndF10OpenThePupilWindow)
{
    // The cast has no check at run time, so the class must be the one whose window is named in the
    // same call; the same goes for the calls in the tests below.
    EXPECT_GT(OpenedByButtonAndKey(
                  "bbtnElever", Qt::Key_F10, "FPupils",
                  [](QDialog &d) { return static_cast<TFPupils &>(d).Categories().recordCount(); }),
              0);
}

TEST(MainWindow, TheClassButtonAndF12OpenTheClassesWindow)
{
    // Classes are compared with an exact 10, so a change to the classes of school 1 in the demo
    // data shows up here, while pupils and teams only need at least one row.
    EXPECT_EQ(OpenedByButtonAndKey(
                  "bbtnKlasser", Qt::Key_F12, "frmKlasser",
                  [](QDialog &d) { return static_cast<TfrmKlasser &>(d).Klasser().recordCount(); }),
              10);
}

TEST(MainWindow, TheTeamButtonAndF11OpenTheTeamsWindow)
{
    EXPECT_GT(OpenedByButtonAndKey(
                  "bbtnHold", Qt::Key_F11, "frmHold",
                  [](QDialog &d) { return static_cast<TfrmHold &>(d).Hold().recordCount(); }),
              0);
}

// Opens the list by its button alone. It uses school 6050 and sets Skoleaar, where the helper
// above uses school 1 and sets SkoleaarId, so it does its own set-up.
TEST(MainWindow, TheWaitingListButtonOpensTheSchoolsWaitingList)
{
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    TDM dm;
    school.attach(dm.pFIBDatabase);
    Bruger().AktuelSkoleId = 6050;
    Bruger().Skole->Id = 6050;
    Bruger().Skoleaar = 2027;
    TMainForm form({});
    form.TerminateApplication = [] {};
    tests::ScriptedModals modals;
    int listed = -1;
    modals.expect("frmVenteListe", [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Venteliste");
        listed = static_cast<TfrmVenteListe &>(d).List().recordCount();
        d.reject();
    });
    const QList<QPushButton *> buttons = form.findChildren<QPushButton *>("bbtnVenteliste");
    ASSERT_FALSE(buttons.isEmpty());
    buttons.first()->click();
    // The handler ran inside click(), so listed is filled in by now; it would still be -1 had the
    // window not opened.
    EXPECT_EQ(listed, 6);
    form.ShutDown();
    Bruger().AktuelSkoleId = 0;
    Bruger().Skoleaar = 0;
}

// Does its own set-up instead of using the helper, because the staff window needs a second
// database and the number of holders of that database is checked as well.
TEST(MainWindow, TheStaffButtonAndF9OpenTheStaffWindow)
{
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    tests::TestDatabase shared(local::SchemaKind::Shared, true);
    TDM dm;
    school.attach(dm.pFIBDatabase);
    // The staff window holds the shared database while it is open.
    shared.attach(dm.dbZOPShared);
    // The shared database was attached by hand, so the test enters itself as one holder. The
    // window then never is the last to let go of it.
    dm.SharedAcquireCount = 1;
    Bruger().AktuelSkoleId = 1;
    Bruger().Skole->Id = 1;
    Bruger().SkoleaarId = 102;
    TMainForm form({});
    form.TerminateApplication = [] {};
    tests::ScriptedModals modals;
    int listed = 0;
    for (int i = 0; i < 2; ++i)
        modals.expect("frmLaerer", [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Personale");
            listed = static_cast<TfrmLaerer &>(d).Laerer().recordCount();
            d.reject();
        });
    const QList<QPushButton *> buttons = form.findChildren<QPushButton *>("bbtnPersonale");
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_TRUE(buttons.first()->isEnabled());
    buttons.first()->click();
    QTest::keyClick(&form, Qt::Key_F9);
    EXPECT_EQ(modals.windowsShown(), 2);
    EXPECT_GT(listed, 0);
    // Back at the starting value after two openings, so each window gave back the hold it took.
    EXPECT_EQ(dm.SharedAcquireCount, 1);
    form.ShutDown();
    // Takes away the hold the test entered by hand, before dm is destroyed.
    dm.SharedAcquireCount = 0;
    Bruger().AktuelSkoleId = 0;
    Bruger().SkoleaarId = 0;
}

// The save dialog is cancelled, so the test is about the question and not about a written file;
// the request is recorded even though the answer is a cancel.
TEST(MainWindow, DantekBibliomatikAsksWhereToSaveTheSchoolsFile)
{
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    TDM dm;
    school.attach(dm.pFIBDatabase);
    Bruger().Skole->Skolekode = 751001;
    TMainForm form({});
    form.TerminateApplication = [] {};
    tests::ScriptedSaveDialogs saveDialogs;
    saveDialogs.cancelNext();
    QAction *item = form.findChild<QAction *>("bbDantekBibliomatik");
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Must stop the test on failure, because the next line reads the first request.
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].filter, "(*.csv)|*.csv");
    form.ShutDown();
    Bruger().Skole->Skolekode = 0;
}

} // namespace

TEST(MainWindow, TheEconomyMenuIsBuiltFromTheBooksOfTheSchoolJustOpened)
{
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    TDM dm;
    school.attach(dm.pFIBDatabase);
    Bruger().AktuelSkoleId = 1;
    Bruger().Skole->Id = 1;
    Bruger().Navn = "anne";
    TMainForm form({});
    form.TerminateApplication = [] {};
    // Sets up the economy twice on the same form. The second round must replace the menu and the
    // registrations of the first: adding to them would give twenty top items instead of ten, and
    // eight customer catalogues instead of four.
    for (int round = 0; round < 2; ++round) {
        form.SetupEconomy();
        ASSERT_NE(OkonomiSystem(), nullptr);
        EXPECT_EQ(OkonomiSystem()->Config().UserName, "anne");
        EXPECT_EQ(OkonomiSystem()->Config().SkoleId, 1);
        EXPECT_TRUE(OkonomiSystem()->Config().PBS_BRUGER) << "the settings are loaded";
        EXPECT_EQ(OkonomiSystem()->MainForm(), &form);
        QStringList top;
        for (QAction *a : form.SubMenu("smOekonomi")->actions())
            top << a->text();
        EXPECT_EQ(top,
                  QStringList({"&Budget", "&Finans", "&Elever", "&Debitor", "&Kreditor", "&Løn",
                               "&Abonnement", "&Udskrifter", "&Import/Eksport", "&Indstillinger"}))
            << "round " << round;
        // The list compared above contains "&Løn", so this loop cannot skip its check unnoticed.
        for (QAction *a : form.SubMenu("smOekonomi")->actions())
            if (a->text() == "&Løn") {
                QStringList enabled;
                for (QAction *item : a->menu()->actions())
                    if (item->isEnabled())
                        enabled << item->text();
                EXPECT_EQ(enabled,
                          QStringList({"&Personale/Lønkladder", "&Lønsatser", "&Personale fravær"}))
                    << "the staff register's, the payroll set-up's and the absence openers";
            }
        // Fetched again in each round, since SetupEconomy makes a new economy system and a
        // reference from the round before would point into the old one.
        const TPartnerModul &partner = OkonomiSystem()->GetPartnerModul();
        ASSERT_EQ(partner.KundeKatalogCount(), 4) << "a new object registers them anew";
        EXPECT_EQ(partner.KundeKatalog(1).SystemId, "DEBITOR");
        EXPECT_TRUE(partner.KundeKatalog(1).EconomyTable);
        EXPECT_EQ(partner.Lookups().Item(0).PostalCodeListSQL(),
                  "SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN ORDER BY BYNAVN");
        QStringList captions, values;
        OkonomiSystem()->GetAbonnementsModul().GetLookupValues("AB_ZOP", 86401, captions, values);
        EXPECT_EQ(values, QStringList({"0203174039"}));
    }
    // Leaves a write transaction open, so that ShutDown has to free the economy system first and
    // only then close the database.
    OkonomiSystem()->WriteTransaction().startIfNeeded();
    form.ShutDown();
    EXPECT_EQ(OkonomiSystem(), nullptr) << "freed before the databases it holds a transaction on";
    EXPECT_FALSE(dm.pFIBDatabase.connected());
    Bruger().AktuelSkoleId = 0;
    Bruger().Navn.clear();
}

namespace {

// The enabled state of every economy menu item by its command code; an item that is disabled in
// one place and enabled in another shows as enabled.
void collectCommands(const QMenu &menu, QMap<int, bool> &enabled)
{
    for (QAction *a : menu.actions()) {
        // The action of a submenu only leads on to its items, so it is followed and not recorded
        // as a command.
        if (a->menu()) {
            collectCommands(*a->menu(), enabled);
            continue;
        }
        // An action without the property gives 0, which is not in the caller's table and would be
        // reported there as outside it.
        const int code = a->property("uvoCode").toInt();
        // A code not met before counts as false, so the order of the items does not matter:
        // disabled then enabled gives true, and so does enabled then disabled.
        enabled[code] = enabled.value(code) || a->isEnabled();
    }
}

} // namespace

// Holds the table against two sources that must agree, HasUvoCommand and the enabled state of the
// built menu. Codes are removed as they are matched, so whatever is left at the end is a menu item
// the table does not know.
TEST(MainWindow, EveryEconomyCommandOfTheMenuHasItsOpenerOrShowsDisabled)
{
    // Each command of the economy menu, and whether the program has its opener yet; an issue that
    // builds a command's window or printout turns its entry to true.
    const struct
    {
        int code;
        bool built;
    } commands[] = {
        {1, true},   {2, true},   {3, true},   {4, false},  {5, true},   {6, true},   {7, true},
        {8, false},  {9, true},   {10, true},  {11, true},  {12, true},  {13, true},  {14, true},
        {15, false}, {16, true},  {17, false}, {19, false}, {20, true},  {22, true},  {24, true},
        {25, true},  {26, true},  {27, true},  {28, true},  {30, false}, {31, false}, {32, true},
        {33, true},  {34, false}, {35, false}, {36, false}, {37, false}, {38, false}, {39, false},
        {40, true},  {41, true},  {42, true},  {43, false}, {44, false}, {45, true},  {46, false},
        {47, false}, {48, false}, {49, true},  {50, true},  {51, true},  {52, true},  {53, true},
        {54, true},  {55, false}, {56, false}, {57, false}, {58, true},  {59, false}, {61, false},
        {62, false}, {63, true},  {64, false}, {65, true},  {66, true},  {67, false}, {69, true},
        {70, true},  {71, true},  {72, false}, {73, true},  {74, true},
    };
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    TDM dm;
    school.attach(dm.pFIBDatabase);
    Bruger().AktuelSkoleId = 1;
    Bruger().Skole->Id = 1;
    // A boarding school with Nets shows every item of the tree.
    const int skoletype = Bruger().Skole->SkoletypeId;
    // Has to be set before SetupEconomy, which builds the menu from it; the old value is put back
    // at the end because Bruger() is shared with the other tests.
    Bruger().Skole->SkoletypeId = 123;
    TMainForm form({});
    form.TerminateApplication = [] {};
    form.SetupEconomy();
    ASSERT_NE(OkonomiSystem(), nullptr);
    QMap<int, bool> enabled;
    collectCommands(*form.SubMenu("smOekonomi"), enabled);
    for (const auto &c : commands) {
        // Needed beside the check of the state below: a missing code reads as false there and
        // would pass for a command that is not built.
        EXPECT_TRUE(enabled.contains(c.code)) << "command " << c.code << " has no menu item";
        EXPECT_EQ(HasUvoCommand(c.code), c.built) << "command " << c.code;
        EXPECT_EQ(enabled.value(c.code), c.built) << "the menu item of command " << c.code;
        enabled.remove(c.code);
    }
    QStringList outside;
    for (int code : enabled.keys())
        outside << QString::number(code);
    EXPECT_TRUE(outside.isEmpty())
        << "items of commands outside the table: " << outside.join(", ").toStdString();
    form.ShutDown();
    FreeOkonomiSystem();
    Bruger().Skole->SkoletypeId = skoletype;
    Bruger().AktuelSkoleId = 0;
}
