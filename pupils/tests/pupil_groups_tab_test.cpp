/*
 * Opens the pupil window for pupil 2001 through ShowElever and inspects its groups tab from inside
 * the modal handler. The fixture attaches the test database and fills the user object that
 * Bruger() shares, so the year id set there, 102, is the one the frame must show.
 */
#include "classes/group_frame.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/pupil_rules.h"
#include "pupils/pupil_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QTabWidget>
#include <QTimer>

namespace {

// Emma Hansen (2001) of the demo school is in Elevrådet and Skolefest of 2026/27 (102).
class PupilGroupsTabTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->Hovedskole = false;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = tests::workDate;
    }
    void TearDown() override
    {
        // Bruger() outlives the fixture, so values left in it would carry over into the next test.
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        tests::LogServiceTest::TearDown();
    }

    // Members are destroyed in reverse order, so dm goes before the database it was attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(PupilGroupsTabTest, TheTabShowsThePupilsGroupsOfTheWindowsSchoolYear)
{
    const QStringList ids{"2001"};
    modals.expect("FPupils", [](QDialog &d) {
        // Running the timer handlers by hand fills the window without waiting for the event loop.
        auto &w = static_cast<TFPupils &>(d);
        w.TimerCategoriesTimer();
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        w.pcMain->setCurrentIndex(pgGrupper);
        db::DataSet &tilmeldinger = w.frGrupper->GruppeTilmeldinger();
        ASSERT_TRUE(tilmeldinger.active());
        QStringList names;
        for (int r = 0; r < tilmeldinger.recordCount(); ++r)
            names << tilmeldinger.value(r, tilmeldinger.fieldIndex("GRUPPENAVN")).toString();
        // Sorting keeps the check independent of the row order in the dataset.
        names.sort();
        EXPECT_EQ(names, QStringList({"Elevrådet", "Skolefest"}));
        EXPECT_EQ(w.frGrupper->SkoleAarId, 102);
        EXPECT_EQ(w.frGrupper->PersonId, 2001);
        d.reject();
    });
    // The handler must be registered before this call, which opens the window.
    ShowElever(nullptr, &ids);
}

} // namespace
