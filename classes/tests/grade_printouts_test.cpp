/*
 * Checks that the grade printouts started from the class and team windows cover just the selected
 * rows. A test selects ids in the grid, queues an answer for the options dialog and triggers the
 * action; the recording engine then tells what was printed. The shared database has to be attached
 * and acquired before a window opens.
 */
#include "classes/class_window.h"
#include "classes/team_window.h"
#include "classes/tests/classes_fixture.h"
#include "core/dm/dm.h"
#include "printing/engine/recording_engine.h"
#include "shell/grid/grid_view.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>

namespace {

// The grade printouts of the classes and teams windows print their selection.
class WindowGradePrintoutsTest : public tests::DemoSchoolWindowTest
{
protected:
    // Attaches the shared database before acquiring it. Each acquire is paired with the release in
    // TearDown, which comes before the base takes its own part down.
    void SetUp() override
    {
        DemoSchoolWindowTest::SetUp();
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        Bruger().Skole->Skolekode = 751001;
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        DemoSchoolWindowTest::TearDown();
    }
    // Reads the latest engine only, so each call covers the printout just made and not those
    // before it. The order is that of printing.
    QStringList printedPupils()
    {
        QStringList names;
        for (const report::RecordedEvent &e : engines.last().events)
            if (e.line == "print -> 0")
                names << e.value("Person.Fornavn");
        return names;
    }

    tests::TestDatabase shared{local::SchemaKind::Shared};
    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
};

TEST_F(WindowGradePrintoutsTest, TheClassesWindowPrintsThePupilsOfTheSelectedClasses)
{
    const struct
    {
        const char *action;
        QString printout;
    } cases[] = {
        {"actKarakterblad", "Karakterblad"},
        {"actKarakterprotokol", "Karakterprotokol"},
        {"actProeveprotokol", "Prøveprotokol"},
        {"actStandpunktsprotokol", "Standpunktsprotokol"},
    };
    modals.expect("frmKlasser", [&](QDialog &d) {
        auto &w = static_cast<TfrmKlasser &>(d);
        w.cxgKlasser->selectIds({"2002"});
        for (const auto &c : cases) {
            // Names the action in a failure message, as all four printouts pass through the same
            // checks.
            SCOPED_TRACE(c.action);
            QAction *action = w.findChild<QAction *>(c.action);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled());
            // Queued before the trigger, because the options dialog opens while the action runs.
            printDialogs.answerOptions(report::DestinationPreview);
            action->trigger();
            EXPECT_EQ(printedPupils(), QStringList({"Lukas", "Nanna", "Oskar"}));
            EXPECT_TRUE(printDialogs.shown().contains("options Opsætning af " + c.printout))
                << printDialogs.shown().join("\n").toStdString();
        }
        d.reject();
    });
    ShowKlasser(nullptr);
}

TEST_F(WindowGradePrintoutsTest, TheTeamsWindowPrintsTheStandpointListOfTheSelectedTeams)
{
    modals.expect("frmHold", [&](QDialog &d) {
        auto &w = static_cast<TfrmHold &>(d);
        w.cxgHold->selectIds({"2011"});
        // Called directly so that the action's enabled state follows the new selection at once.
        w.ActionList1Update();
        ASSERT_TRUE(w.actStandpunktsliste->isEnabled());
        printDialogs.answerOptions(report::DestinationPreview);
        w.actStandpunktsliste->trigger();
        QStringList teams;
        for (const report::RecordedEvent &e : engines.last().events)
            if (e.line == "print -> 0")
                teams << e.value("Hold.Betegnelse");
        EXPECT_EQ(teams, QStringList({"Dansk 9.A"}));
        // One team heading, but nine rows under it.
        EXPECT_EQ(engines.last().rows().size(), 9);
        d.reject();
    });
    ShowHold(nullptr);
}

} // namespace
