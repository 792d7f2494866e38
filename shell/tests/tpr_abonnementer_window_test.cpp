/*
 * Opens the window for CPR subscriptions on a seeded database and removes subscriptions from it.
 * The fixture inserts the rows, attaches dm to the database and sets the current school; the test
 * then does most of its checks inside the modal script, so grid, data set and action are those of
 * the live window. Removal is refused for a pupil in a class, and for one on the waiting list it
 * also clears the entry's start date.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/cpr/tpr_abonnementer_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QTabWidget>

namespace {

class TprAbonnementerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CPRNR ties subscriptions to persons: person 1 is in class 3.A, person 2 on the waiting
        // list and person 3 in neither, so the first two belong under the first tab and the third
        // under the other.
        const char *const rows[] = {
            "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (1, 1, 2026)",
            "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (10, 1, '3.A', 1)",
            "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (1, 'Ida', 'Klasse', "
            "'1111111111')",
            "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (2, 'Bo', 'Venter', "
            "'2222222222')",
            "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (3, 'Mor', 'Anden', "
            "'3333333333')",
            "INSERT INTO TELEVTILHOLD (ID, HOLDID, ELEVID, FRA_DATO) VALUES (1, 10, 1, "
            "DATE '2026-08-01')",
            "INSERT INTO TVENTELISTE (ID, ELEV_ID, SKOLE_ID, CPR_START_DATO, DELETED) VALUES "
            "(5, 2, 1, DATE '2026-09-01', 0)",
            "INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (1, '1111111111', "
            "DATE '2026-08-01')",
            "INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (2, '2222222222', "
            "DATE '2026-09-01')",
            "INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (3, '3333333333', "
            "DATE '2026-09-01')",
            // Ended: not listed.
            "INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO, TIL_DATO) VALUES (4, '4444444444', "
            "DATE '2020-01-01', DATE '2021-01-01')"};
        for (const char *sql : rows)
            school.exec(sql);
        school.attach(dm.pFIBDatabase);
        // The same id as SKOLEID in the rows above. Bruger() outlives the test, hence the Clear in
        // TearDown.
        Bruger().AktuelSkoleId = 1;
    }
    void TearDown() override { Bruger().Clear(); }

    static QStringList cprNumbers(TfrmTPRAbonnementer &w)
    {
        QStringList list;
        for (const int row : w.Grid().sourceRowsInViewOrder())
            list << w.Grid().value(row, "CPRNR").toString();
        list.sort();
        return list;
    }

    // Declared before dm, so it is destroyed after the data module that is attached to it.
    tests::TestDatabase school;
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(TprAbonnementerWindowTest, TabsSplitPupilsFromOthersAndRemovalRespectsTheClass)
{
    modals.expect("frmTPRAbonnementer", [this](QDialog &d) {
        auto &w = static_cast<TfrmTPRAbonnementer &>(d);
        EXPECT_EQ(cprNumbers(w), (QStringList{"1111111111", "2222222222"}));

        // In a class: refused, nothing changes.
        ASSERT_TRUE(w.Abonnementer().locate("CPRNR", "1111111111"));
        // The action takes no argument; the locate before it moves the data set to the row it
        // works on.
        w.actFjernAbonnementExecute();
        EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TTPR_ABONNEMENT WHERE ID = 1").toInt(), 1);

        // On the waiting list: the entry's CPR start date goes with the subscription.
        ASSERT_TRUE(w.Abonnementer().locate("CPRNR", "2222222222"));
        w.actFjernAbonnementExecute();
        EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TTPR_ABONNEMENT WHERE ID = 2").toInt(), 0);
        EXPECT_TRUE(school.scalar("SELECT CPR_START_DATO FROM TVENTELISTE WHERE ID = 5").isNull());
        EXPECT_FALSE(dm.pFIBTransactionWrite.active());

        // Both tabs share one grid: changing tab moves it under tsAndre and shows the other rows.
        d.findChild<QTabWidget *>("pcAbonnementer")->setCurrentIndex(1);
        EXPECT_EQ(w.Grid().parentWidget()->objectName(), "tsAndre");
        EXPECT_EQ(cprNumbers(w), (QStringList{"3333333333"}));
        d.reject();
    });
    // Registered before the window opens, since the refusal comes while ShowTPRAbonnementer is
    // still running.
    dialogs.expectError("Eleven er indmeldt i en klasse og CPR-abonnementet kan derfor ikke "
                        "slettes.");
    ShowTPRAbonnementer(nullptr);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown()[0].caption, "Der findes hold");
}

} // namespace
