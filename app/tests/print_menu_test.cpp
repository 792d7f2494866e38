/*
 * Runs the class quotient printout from its menu action twice on one form, first cancelling the
 * choice of schools and then accepting it, and reads what would be printed from recording engines
 * instead of a printer. The answers for the windows must be queued before each trigger, because
 * the action opens them while it runs.
 */
#include "app/main_form.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>

namespace {

// "Klassekvotienter..." of an administration: the schools are chosen first, a cancel there prints
// nothing, and OK prints the chosen schools' lines.
TEST(PrintMenu, AnAdministrationChoosesItsSchoolsBeforeTheClassQuotients)
{
    tests::TempSettings settings;
    tests::TestDatabase school(local::SchemaKind::School, true);
    tests::TestDatabase shared(local::SchemaKind::Shared);
    TDM dm;
    school.attach(dm.pFIBDatabase);
    shared.attach(dm.dbZOPShared);
    // Paired with ReleaseSharedDb at the end, after the form has been shut down.
    dm.AcquireSharedDb();
    // A reference to the global object, so the fields set here have to be put back at the end.
    TBruger &b = Bruger();
    b.Skole->Id = 1;
    b.Skole->Forvaltning = true;
    b.Skole->AdminKommune = 751;
    b.Skoleaar = 2026;
    b.Arbejdsdato = QDate(2026, 10, 1);
    TMainForm form({});
    form.TerminateApplication = [] {};
    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedModals modals;
    QAction *item = form.findChild<QAction *>("bbKlassekvotienter");
    ASSERT_NE(item, nullptr);

    modals.expect("frmVaelgSkoler", [](QDialog &d) { d.reject(); });
    item->trigger();
    EXPECT_TRUE(engines.recordings().isEmpty());

    modals.expect("frmVaelgSkoler", [](QDialog &d) {
        auto *grid = d.findChild<grid::GridView *>("cxgSkoler");
        ASSERT_NE(grid, nullptr);
        // The rows must be selected before accept(), as the selection is the answer.
        grid->selectAllRows();
        d.accept();
    });
    printDialogs.answerOptions(2);
    item->trigger();
    ASSERT_EQ(engines.recordings().size(), 1);
    QStringList codes;
    for (const auto &row : engines.last().rows())
        codes << row.value("Skolekode");
    EXPECT_TRUE(codes.contains("751001")) << codes.join(",").toStdString();
    // removeDuplicates gives the number of codes it took out, so 0 means that each school has one
    // line.
    EXPECT_EQ(codes.removeDuplicates(), 0);

    form.ShutDown();
    dm.ReleaseSharedDb();
    b.Skole->Forvaltning = false;
    b.Skole->AdminKommune = 0;
    b.Arbejdsdato = QDate::currentDate();
    b.Skoleaar = 0;
}

} // namespace
