/*
 * Checks the staff window's teams and groups tab against a school database and a shared database
 * held by the fixture. A test picks a staff member with chooseOnTab, reads the rows on display out
 * of the panels' data sets with names, and counts stored rows with memberships. Boxes and dialogs
 * are answered from a script, so an expectation has to be queued before the click that opens the
 * box.
 */
#include "classes/aula_teams_window.h"
#include "classes/group_frame.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "staff/staff_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using shell::MessageKind;

// The staff window of the demo school 1 in 2026/27 on its tab "Teams/Grupper". RT (1501) is on the
// Aula team Indskoling and in the group Trivselsudvalg; LM (1503) is on Udskoling.
class StaffTeamsTabTest : public tests::LogServiceTest
{
protected:
    // The databases and the signed-in user must be in place before a TfrmLaerer is built, since
    // its staff list can be searched as soon as the constructor returns.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase, local::clientLogin);
        shared.attach(dm.dbZOPShared);
        dm.SharedAcquireCount = 1;
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->Hovedskole = false;
        bruger.Skole->Forvaltning = false;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = QDate(2026, 12, 1);
        bruger.UnitId = 1;
    }
    void TearDown() override
    {
        dm.SharedAcquireCount = 0;
        tests::LogServiceTest::TearDown();
    }
    // Calls the timer's handler directly, so the details are loaded when this returns. A failed
    // ASSERT leaves this helper but not the test that called it.
    static void chooseOnTab(TfrmLaerer &w, int id)
    {
        w.pcMain->setCurrentWidget(w.tsGrupper);
        ASSERT_TRUE(w.cxgLaererdbtv->locateId(id)) << id;
        w.tiOpdaterFanebladeTimer();
    }
    static QStringList names(db::DataSet &ds, const char *field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toString();
        return out;
    }
    int memberships(int laerer)
    {
        return school
            .scalar(
                QString("SELECT COUNT(*) FROM TEAM_TIL_LAERER WHERE LAERER_ID = %1").arg(laerer))
            .toInt();
    }

    // Members are destroyed in reverse order, so dm goes before the two databases it is attached
    // to. Keep it declared after them.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(StaffTeamsTabTest, TheTabShowsTheStaffMembersTeamsAndGroups)
{
    TfrmLaerer w(nullptr);
    EXPECT_EQ(w.pcMain->tabText(w.pcMain->indexOf(w.tsGrupper)), "Teams/Grupper");
    EXPECT_FALSE(w.pAulaTeams->isHidden());
    chooseOnTab(w, 1501);
    EXPECT_EQ(names(w.pAulaTeams->LaererTeams(), "NAVN"), QStringList({"Indskoling"}));
    EXPECT_EQ(names(w.frGrupper->GruppeTilmeldinger(), "GRUPPENAVN"),
              QStringList({"Trivselsudvalg"}));
    EXPECT_EQ(w.frGrupper->SkoleAarId, 102);
    chooseOnTab(w, 1503);
    EXPECT_EQ(names(w.pAulaTeams->LaererTeams(), "NAVN"), QStringList({"Udskoling"}));
    EXPECT_TRUE(w.frGrupper->GruppeTilmeldinger().isEmpty());
}

TEST_F(StaffTeamsTabTest, TilfoejOffersTheOtherTeamsUntilTheStaffMemberIsOnAll)
{
    TfrmLaerer w(nullptr);
    chooseOnTab(w, 1503);
    modals.expect("frmLookup", [&w](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg team");
        // 1503 is on Udskoling already, which leaves Indskoling, id 1551, as the one team to
        // offer.
        EXPECT_EQ(names(w.pAulaTeams->TeamValg(), "NAVN"), QStringList({"Indskoling"}));
        w.pAulaTeams->gvTeamValg->selectIds({"1551"});
        tests::clickButton(d, "btnOk");
    });
    QTest::mouseClick(w.pAulaTeams->btnTilfoejTeam, Qt::LeftButton);
    EXPECT_EQ(memberships(1503), 2); // committed at once
    EXPECT_EQ(names(w.pAulaTeams->LaererTeams(), "NAVN").size(), 2);

    // With both teams taken there is nothing left to choose, so the same button now gives a
    // message and no lookup dialog is queued.
    dialogs.expectMessage("Læreren er tilmeldt alle teams.\rDu kan oprette teams fra "
                          "hovedvinduet under Skole og Aula teams",
                          MessageKind::Information);
    QTest::mouseClick(w.pAulaTeams->btnTilfoejTeam, Qt::LeftButton);

    // The first column of the membership row serves as the id by which the grid finds it.
    ASSERT_TRUE(w.pAulaTeams->cxgAulaTeams->locateId(
        w.pAulaTeams->LaererTeams().value(0, 0))); // the first membership
    QTest::mouseClick(w.pAulaTeams->btnFjernTeam, Qt::LeftButton);
    EXPECT_EQ(memberships(1503), 1);
}

TEST_F(StaffTeamsTabTest, ASchoolWithoutTeamsSaysSo)
{
    // The memberships go before the teams they point to by TEAM_ID. With no team at all the
    // message differs from the one for a staff member who is on every team.
    school.exec("DELETE FROM TEAM_TIL_LAERER");
    school.exec("DELETE FROM TEAM");
    TfrmLaerer w(nullptr);
    chooseOnTab(w, 1501);
    dialogs.expectMessage("Der er endnu ikke oprettet teams.\rDu kan oprette teams fra "
                          "hovedvinduet under Skole og Aula teams",
                          MessageKind::Information);
    QTest::mouseClick(w.pAulaTeams->btnTilfoejTeam, Qt::LeftButton);
}

TEST_F(StaffTeamsTabTest, InGreenlandThereIsNoAulaTeamsPanel)
{
    const quint8 saved = CountrySettings().Country;
    CountrySettings().Country = 1;
    {
        // The country is a global setting. The inner block destroys the window before the saved
        // value is put back, so the window lives under one country throughout.
        TfrmLaerer w(nullptr);
        EXPECT_TRUE(w.pAulaTeams->isHidden());
        EXPECT_TRUE(w.btnAabnAulaTeams->isHidden());
        chooseOnTab(w, 1501);
        // Even with a staff member chosen, the hidden panel's data set stays closed, while the
        // groups load as usual.
        EXPECT_FALSE(w.pAulaTeams->LaererTeams().active());
        EXPECT_EQ(names(w.frGrupper->GruppeTilmeldinger(), "GRUPPENAVN"),
                  QStringList({"Trivselsudvalg"}));
    }
    CountrySettings().Country = saved;
}

TEST_F(StaffTeamsTabTest, AabnAulaTeamsOpensTheTeamsWindowAndReloadsTheTab)
{
    TfrmLaerer w(nullptr);
    chooseOnTab(w, 1503);
    modals.expect("frmTeams", [this](QDialog &d) {
        // The row is written straight to the database while the dialog is open, so it can appear
        // on the tab only if the window reads the memberships again afterwards.
        school.exec("INSERT INTO TEAM_TIL_LAERER (TEAM_ID, LAERER_ID) VALUES (1551, 1503)");
        d.accept();
    });
    QTest::mouseClick(w.btnAabnAulaTeams, Qt::LeftButton);
    EXPECT_EQ(names(w.pAulaTeams->LaererTeams(), "NAVN"), QStringList({"Indskoling", "Udskoling"}));
}

} // namespace
