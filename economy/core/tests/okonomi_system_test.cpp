/*
 * Tests the economy system object from construction to the menu, the module guards, the progress
 * windows and the subscription look-ups. The fixture puts recorders in place of the commands
 * behind the menu items, builds the menu into a shared QMenu and reads it back as text lines, so
 * that a test can compare whole trees. A system must be opened before its menu is built, and
 * commands are registered before the build, since items without one come out disabled.
 */
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_modul.h"

#include "core/db/dataset.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_progress.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

namespace {

class OkonomiSystemTest : public economytest::EconomyTest
{
protected:
    void TearDown() override
    {
        // The recorders capture this fixture and the command table outlives it, so each registered
        // code gets an empty function before the fixture goes. A code missing from the list would
        // leave a call into a destroyed object.
        for (int code : registered)
            RegisterUvoCommand(code, {});
        economytest::EconomyTest::TearDown();
    }

    // Records the openers' calls of the commands.
    void record(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            registered << code;
            RegisterUvoCommand(code, [this, code](QWidget *owner, int subId) {
                // Code 2 with sub-id 87201 is noted as "2/87201". The suffix appears only when the
                // owner is not mainForm, so comparing plain strings also checks the owner.
                calls << QStringLiteral("%1/%2%3").arg(code).arg(subId).arg(
                    owner == &mainForm ? "" : " (other owner)");
            });
        }
    }

    // The tree as "caption [code/sub-id]" lines, two blanks per level; "-" marks a disabled item.
    static QStringList tree(const QMenu &menu, int depth = 0)
    {
        QStringList lines;
        const QString indent(depth * 2, u' ');
        for (QAction *a : menu.actions()) {
            if (a->menu()) {
                lines << indent + a->text();
                lines << tree(*a->menu(), depth + 1);
                continue;
            }
            lines << indent + a->text() +
                         QStringLiteral(" [%1/%2]")
                             .arg(a->property("uvoCode").toInt())
                             .arg(a->property("uvoSubId").toInt()) +
                         (a->isEnabled() ? "" : " -");
        }
        return lines;
    }

    // Walks one caption per part of the path, with the ampersands as written in the menu. It
    // returns null when a caption is missing or when a part before the last has no sub-menu; among
    // equal captions the last one wins. A sub-menu can itself end a path.
    static QAction *find(const QMenu &menu, const QString &path)
    {
        const QStringList parts = path.split(u'|');
        const QMenu *current = &menu;
        for (int i = 0; i < parts.size(); ++i) {
            QAction *found = nullptr;
            for (QAction *a : current->actions())
                if (a->text() == parts[i])
                    found = a;
            if (!found)
                return nullptr;
            if (i + 1 == parts.size())
                return found;
            if (!found->menu())
                return nullptr;
            current = found->menu();
        }
        return nullptr;
    }

    QList<int> registered;
    QStringList calls;
    QWidget mainForm;
    QMenu menu;
};

} // namespace

TEST(OkonomiSystemConstruction, RefusesAnUnreadyDatabaseInOrder)
{
    tests::TestDatabase school;
    db::Database database;
    school.attach(database);
    db::Transaction read(&database, db::Transaction::readParams);
    const auto attempt = [](db::Database *d) {
        return economytest::messageOf([d] { TVindropOkonomiSystem system(7, d); });
    };
    // The checks come in a fixed order: no database, no default transaction, a default transaction
    // that is not started. Each step below mends one condition and so reaches the next message.
    EXPECT_EQ(attempt(nullptr), "Database not assigned");
    EXPECT_EQ(attempt(&database), "Transaction not assigned to database");
    database.setDefaultTransaction(&read);
    EXPECT_EQ(attempt(&database), "Transaction not active");
    read.start();
    EXPECT_EQ(attempt(&database), "(no error)");
    EXPECT_EQ(economytest::messageOf([&] { TVindropOkonomiSystem::Initialize(7, database, 2, 1); }),
              "(no error)");
    // The system reads through the database's default transaction, the very object made here, and
    // writes through a different one on the same database.
    EXPECT_EQ(&OkonomiSystem()->ReadTransaction(), &read);
    EXPECT_EQ(OkonomiSystem()->WriteTransaction().database(), &database);
    EXPECT_NE(&OkonomiSystem()->WriteTransaction(), &read);
    // The system refers to local objects of this test, so it is freed before they go out of scope.
    EXPECT_TRUE(FreeOkonomiSystem());
    EXPECT_EQ(OkonomiSystem(), nullptr);
}

TEST_F(OkonomiSystemTest, EachModuleByItsBitAndAGuardForTheMissingOnes)
{
    // The three low bits choose the modules: 5 is 1 + 4, so GetFinansModul and GetAbonnementsModul
    // succeed while GetPartnerModul throws. Each round frees its system before the next is opened.
    for (int modules = 0; modules < 8; ++modules) {
        open(2, modules);
        TVindropOkonomiSystem &s = *OkonomiSystem();
        EXPECT_EQ(economytest::messageOf([&] { s.GetFinansModul(); }),
                  modules & 1 ? "(no error)" : "FinansModul not initialized");
        EXPECT_EQ(economytest::messageOf([&] { s.GetPartnerModul(); }),
                  modules & 2 ? "(no error)" : "PartnerModul not initialized");
        EXPECT_EQ(economytest::messageOf([&] { s.GetAbonnementsModul(); }),
                  modules & 4 ? "(no error)" : "AbonnementsModul not initialized");
        FreeOkonomiSystem();
    }
    open();
    const TPartnerModul &partner = OkonomiSystem()->GetPartnerModul();
    ASSERT_EQ(partner.VareKataloger().Count(), 1);
    EXPECT_EQ(partner.VareKataloger().Item(0).Caption, "Internt varekatalog");
    EXPECT_EQ(partner.KundeKatalogCount(), 0);
}

TEST_F(OkonomiSystemTest, TheMenuOfABookWithJournalsAndNets)
{
    open();
    // Only codes 2 and 9 get a command, so the journals, the plain "K&ladder" item and the
    // settings item are enabled, and the other items in the lists below end in " -".
    record({2, 9});
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    const QStringList lines = tree(menu);
    const QStringList expectedStart = {
        "&Budget [22/0] -",
        "&Finans",
        "  K&ladder",
        "    Indbetalinger [2/87200]",
        "    Diverse [2/87201]",
        "    Kassekladde [2/87210]",
        "    Husleje hver måned [2/87211]",
        "    Lønimport (låst) [2/87212]",
        "    Kreditorbetalinger [2/87213]",
        "    Ubalanceret kladde [2/87214]",
        "    K&ladder [2/0]",
        "  &Kontoplan [1/0] -",
        "  &Saldobalance [51/0] -",
        "  K&ontospecifikation [3/0] -",
        "&Elever",
        "  &Lommepenge [45/0] -",
        "&Debitor",
        "  &Fakturaliste [4/0] -",
        "  &Debitoroversigt [6/0] -",
        "  &Rykkere [15/0] -",
        "  &Samlede debitorer [40/0] -",
        "  &Vare statistik [57/0] -",
        "&Kreditor",
    };
    ASSERT_GE(lines.size(), expectedStart.size());
    // The journals come in the database's order, which for the demo rows is that of their ids.
    EXPECT_EQ(lines.mid(0, expectedStart.size()), expectedStart);
    const QStringList expectedEnd = {
        "&Import/Eksport",
        "  &Statistik",
        "    &Lønstatistik [67/0] -",
        "    &Fraværstatistik [72/0] -",
        "  &Importer Nets tilmeldte [17/0] -",
        "  &Send Nets tilmeldinger [19/0] -",
        "  &Importer skattekort [59/0] -",
        "&Indstillinger [9/0]",
    };
    EXPECT_EQ(lines.mid(lines.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(lines.filter("[").size(), 74)
        << "the seven journals and every other item of the tree";
    EXPECT_TRUE(find(menu, "&Udskrifter|&Design|&Løn|&Nets løn betalinger"));
    EXPECT_TRUE(find(menu, "&Udskrifter|&Design|&Nets Tilmeldte"));
    // The item's data is code * 100 + sub-id, which can't be split again once the sub-id passes
    // 99. That is why tree() reads the two separate properties instead.
    EXPECT_EQ(find(menu, "&Finans|K&ladder|Diverse")->data().toInt(), 2 * 100 + 87201);
}

TEST_F(OkonomiSystemTest, TheMenuFollowsTheSchoolKindNetsAndJournals)
{
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET PBS_BRUGER = 0");
    // With every journal deleted "K&ladder" turns from a sub-menu into one plain item.
    school.exec("UPDATE TUVOFI_POSTKLADDE SET DELETED = 1");
    open(3);
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    const QStringList lines = tree(menu);
    EXPECT_EQ(lines.mid(1, 6),
              QStringList({"&Finans", "  K&ladder [2/0] -", "  &Kontoplan [1/0] -",
                           "  &Saldobalance [51/0] -", "  K&ontospecifikation [3/0] -",
                           "  Periodiserings kørsel [42/0] -"}));
    const int io = lines.indexOf("&Import/Eksport");
    // The two Nets items and "&Importer skattekort", present after a plain open(), are gone, and
    // the settings item is disabled because this test registers no command.
    EXPECT_EQ(lines.mid(io),
              QStringList({"&Import/Eksport", "  &Statistik", "    &Lønstatistik [67/0] -",
                           "    &Fraværstatistik [72/0] -", "&Indstillinger [9/0] -"}));
    FreeOkonomiSystem();
    open(2);
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    // The item for the periodisation run is there for school kind 3 and absent for kind 2.
    EXPECT_FALSE(tree(menu).contains("  Periodiserings kørsel [42/0] -"));
}

TEST_F(OkonomiSystemTest, ASecondBuildReplacesTheFirstWithTheJournalsOfTheMoment)
{
    open();
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    const int first = tree(menu).size();
    // A QPointer becomes null when its object is destroyed, which is how the test sees that the
    // old sub-menu is deleted and not just taken out of the menu.
    QPointer<QMenu> finans = find(menu, "&Finans")->menu();
    school.exec("INSERT INTO TUVOFI_POSTKLADDE (ID, REGNSKABS_ID, TEKST, DELETED) VALUES (87299, "
                "1, 'Ny kladde', 0)");
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    EXPECT_TRUE(finans.isNull()) << "the old sub-menus are freed";
    EXPECT_EQ(tree(menu).size(), first + 1);
    EXPECT_EQ(tree(menu).filter("&Finans").size(), 1);
    EXPECT_TRUE(find(menu, "&Finans|K&ladder|Ny kladde"));
}

TEST_F(OkonomiSystemTest, AFailedJournalListIsToldAndTheMenuHasNoJournals)
{
    open();
    // Without the column the query for the journals fails. The build has to tell the user, leave
    // KladdeListe() null and still make the menu, with "K&ladder" as a plain item.
    school.exec("ALTER TABLE TUVOFI_POSTKLADDE DROP TEKST");
    tests::ScriptedDialogs dialogs;
    dialogs.expectError("Fejl ved dan af kladdemenu.\nProgrammet fortsætter uden at danne "
                        "kladdemenu!");
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    EXPECT_EQ(OkonomiSystem()->KladdeListe(), nullptr);
    EXPECT_EQ(tree(menu).mid(1, 2), QStringList({"&Finans", "  K&ladder [2/0] -"}));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Fejl Ved kladdemenu generering");
}

TEST_F(OkonomiSystemTest, AClickIsRecordedAndRunsItsCommandWithTheMainWindowAsOwner)
{
    open().UserName = "anne";
    record({1, 2, 7, 45});
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    find(menu, "&Finans|K&ladder|Diverse")->trigger();
    find(menu, "&Finans|K&ladder|K&ladder")->trigger();
    find(menu, "&Finans|&Kontoplan")->trigger();
    find(menu, "&Abonnement|&Abonnementstyper")->trigger();
    find(menu, "&Elever|&Lommepenge")->trigger();
    EXPECT_EQ(calls, QStringList({"2/87201", "2/0", "1/0", "7/0", "45/0"}));
    // MENUTAG is the same sum as the item's data, so code 45 without a sub-id gives 4500. The
    // inner query sorts by ID so that the list follows the order of the clicks.
    EXPECT_EQ(school
                  .scalar("SELECT LIST(MENUTAG || ':' || USERNAME, ',') FROM (SELECT MENUTAG, "
                          "USERNAME FROM TUVOSYS_MENUUSAGE ORDER BY ID)")
                  .toString(),
              "87401:anne,200:anne,100:anne,700:anne,4500:anne");
}

TEST_F(OkonomiSystemTest, AClickOnACommandOfAMissingModuleOpensNothing)
{
    const struct
    {
        // Each mask lacks one bit: 6 is without 1, 5 without 2 and 3 without 4.
        int modules;
        const char *path;
        const char *message;
    } cases[] = {
        {6, "&Finans|&Kontoplan", "FinansModul not initialized"},
        {5, "&Debitor|&Fakturaliste", "PartnerModul not initialized"},
        {3, "&Abonnement|Prognose", "AbonnementsModul not initialized"},
    };
    // The commands are registered, so the items are enabled and it is the missing module that
    // stops the click before the recorder runs.
    record({1, 4, 48});
    for (const auto &c : cases) {
        open(2, c.modules);
        OkonomiSystem()->BuildMenu(&menu, &mainForm);
        tests::ScriptedDialogs dialogs;
        dialogs.expectError(c.message);
        find(menu, c.path)->trigger();
        EXPECT_TRUE(calls.isEmpty()) << c.path;
        FreeOkonomiSystem();
    }
}

TEST_F(OkonomiSystemTest, AFailedUsageRecordDoesNotStopTheClick)
{
    // A user name longer than the column makes the record fail.
    open().UserName = QString(150, u'x');
    record({51});
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    find(menu, "&Finans|&Saldobalance")->trigger();
    EXPECT_EQ(calls, QStringList({"51/0"}));
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUVOSYS_MENUUSAGE").toInt(), 0);
    // MenuClick takes a plain QObject, so it has to ignore a sender that is not a menu item; the
    // count stays at the one real click.
    QObject notAnItem;
    OkonomiSystem()->MenuClick(&notAnItem);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(OkonomiSystemTest, TheSettingsItemOpensTheSettingsWindowWhenBuiltIn)
{
    open();
    QWidget *openedFor = nullptr;
    // The lambda below captures nothing and reaches the local openedFor through this static
    // pointer. The pointer keeps its value after the test, so the hook that uses it is cleared
    // further down.
    static QWidget **target = nullptr;
    target = &openedFor;
    TUvoConfig::ShowSettingsWindow = [](QWidget *owner) { *target = owner; };
    registered << 9;
    RegisterUvoCommand(9, [](QWidget *, int) {});
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    find(menu, "&Indstillinger")->trigger();
    TUvoConfig::ShowSettingsWindow = nullptr;
    EXPECT_EQ(openedFor, &mainForm);
}

TEST_F(OkonomiSystemTest, ProgressShowsOneOrTwoBarsAndKeepsItsHeader)
{
    open();
    TVindropOkonomiSystem &s = *OkonomiSystem();
    // The last two numbers are position and then maximum of the detail bar, 4 of 8, while
    // ShowProgress takes the maximum first: 20, 5 means 5 of 20.
    s.ShowDetailProgress(10, 3, true, "Bogfører", 4, 8);
    TfrmUvoProgressbar *w = s.ProgressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->height(), 80);
    EXPECT_TRUE(w->pnlBottom->isVisible());
    EXPECT_EQ(w->pbDetail->value(), 4);
    EXPECT_EQ(w->pbDetail->maximum(), 8);
    s.ShowProgress(20, 5, false, "");
    EXPECT_EQ(s.ProgressWindow(), w) << "updated in place";
    EXPECT_EQ(w->height(), 54);
    EXPECT_FALSE(w->pnlBottom->isVisible());
    EXPECT_EQ(w->pbMain->maximum(), 20);
    EXPECT_EQ(w->pbMain->value(), 5);
    EXPECT_EQ(w->pnlHeader->text(), "Bogfører") << "an empty header keeps the last";
    s.HideProgress();
    EXPECT_EQ(s.ProgressWindow(), nullptr);
    s.HideProgress();

    s.ShowSpinner("Saml Fakturaer", true);
    ASSERT_NE(s.SpinnerWindow(), nullptr);
    EXPECT_TRUE(s.SpinnerWindow()->isVisible());
    s.ShowSpinner("", false);
    EXPECT_EQ(s.SpinnerWindow()->pnlHeader->text(), "Saml Fakturaer");
    s.HideSpinner();
    EXPECT_EQ(s.SpinnerWindow(), nullptr);
}

TEST_F(OkonomiSystemTest, LookupValuesOfASource)
{
    open();
    TAbonnementsModul &ab = OkonomiSystem()->GetAbonnementsModul();
    // The lists start with old entries to show that they are emptied even when no look-up matches
    // the source.
    QStringList captions{"gammel"}, values{"gammel"};
    ab.GetLookupValues("AB_ZOP", 86401, captions, values);
    EXPECT_TRUE(captions.isEmpty() && values.isEmpty()) << "no look-ups of the source";
    // A look-up applies to a source by its SystemId. The key field is matched with the id passed
    // in, so 86401 selects the row, its CPRNR becomes the value and the definition's Caption the
    // caption.
    TDataDefinition &cpr = *AddDataDefinition(ab.Lookups);
    cpr.Caption = "CPRNR";
    cpr.SystemId = "AB_ZOP";
    cpr.SetKeyField("A.ID");
    cpr.SetSelectSQL("SELECT A.ID, CAST(E.CPRNR AS VARCHAR(25)) AS VAERDI FROM TABONNEMENT A "
                     "INNER JOIN TPERSON E ON E.ID = A.ELEV_ID");
    ab.GetLookupValues("AB_ZOP", 86401, captions, values);
    EXPECT_EQ(captions, QStringList({"CPRNR"}));
    EXPECT_EQ(values, QStringList({"0203174039"}));
    ab.GetLookupValues("AB_ZOP", 1, captions, values);
    EXPECT_TRUE(values.isEmpty()) << "no row, no value";
}
