/*
 * Checks that the places of windows and the layouts of their grids are saved, survive a restart,
 * are ignored when they do not fit, and can be reset. SaveWindowSettings puts a window's state
 * into dm.Layouts, SaveLayoutSettings writes those tables to the database, and LoadLayoutSettings
 * reads them back for RestoreWindowSettings. The tests follow that path with small windows that
 * are never shown. The tables belong to the current user, so the fixture sets one.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/form_settings.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QWidget>

namespace {

// A window as the program has it: a named form with one grid of pupils.
struct PupilWindow
{
    // Declared before the form, which owns the grid, so the model outlives the grid that reads it.
    QStandardItemModel model;
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    grid::GridView *grid = new grid::GridView(form.get());

    PupilWindow()
    {
        form->setObjectName("TFElever");
        form->resize(400, 300);
        model.setHorizontalHeaderLabels({"ID", "NAVN", "KLASSE"});
        for (int i = 1; i <= 3; ++i) {
            QList<QStandardItem *> row;
            // The classes run against the ids: pupils 1, 2 and 3 are in 3A, 2A and 1A.
            for (const QVariant &v : {QVariant(i), QVariant(QString("Elev %1").arg(i)),
                                      QVariant(QString("%1A").arg(4 - i))}) {
                auto *item = new QStandardItem;
                item->setData(v, Qt::EditRole);
                row << item;
            }
            model.appendRow(row);
        }
        // The name is part of what a saved layout is found by, so it must be the same each time
        // the window is made.
        grid->setObjectName("cxgElever");
        grid->setSourceModel(&model);
        grid->setColumns({{"ID", "", "", false}, {"NAVN", "Navn"}, {"KLASSE", "Klasse"}});
    }
};

class FormSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        savedUser = Bruger().BrugerId;
        Bruger().BrugerId = 7;
    }
    void TearDown() override { Bruger().BrugerId = savedUser; }

    // What a restart does: the tables of the run are gone and come back from the database.
    void restart()
    {
        // The order matters: saving comes before clearing, and clearing before loading, so
        // whatever is found afterwards has come from the database.
        dm.SaveLayoutSettings();
        dm.Layouts.Clear();
        dm.LoadLayoutSettings();
    }

    tests::TestDatabase school;
    TDM dm;
    int savedUser = -1;
};

TEST_F(FormSettingsTest, AWindowShownTheFirstTimeIsCentredAndKeepsItsSize)
{
    PupilWindow w;
    RestoreWindowSettings(w.form.get());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w.form->size(), QSize(400, 300));
    // 200 and 150 are half of the window's 400 by 300.
    EXPECT_EQ(w.form->x(), screen.left() + screen.width() / 2 - 200);
    EXPECT_EQ(w.form->y(), screen.top() + screen.height() / 2 - 150);
}

TEST_F(FormSettingsTest, LayoutsComeBackAfterTheWindowAndTheProgramRestart)
{
    grid::GridLayoutState saved;
    {
        PupilWindow w;
        RestoreWindowSettings(w.form.get());
        w.form->setGeometry(30, 40, 500, 350);
        QHeaderView *header = w.grid->horizontalHeader();
        // columnOfField gives the logical column, but moveSection wants the position on screen,
        // hence the visualIndex.
        header->moveSection(header->visualIndex(w.grid->columnOfField("KLASSE")), 0);
        w.grid->setColumnWidth(w.grid->columnOfField("NAVN"), 177);
        w.grid->sortByField("KLASSE", Qt::DescendingOrder);
        saved = w.grid->layoutState();
        SaveWindowSettings(w.form.get());
        // Another window closed maximised.
        PupilWindow other;
        // Renamed before saving, so that it does not overwrite the entry of the first window.
        other.form->setObjectName("TFKlasser");
        other.form->setGeometry(10, 20, 300, 200);
        other.form->setWindowState(Qt::WindowMaximized);
        SaveWindowSettings(other.form.get());
    }
    restart();

    PupilWindow w;
    RestoreWindowSettings(w.form.get());
    EXPECT_EQ(w.form->geometry(), QRect(30, 40, 500, 350));
    EXPECT_FALSE(w.form->isMaximized());
    EXPECT_EQ(w.grid->layoutState(), saved);
    EXPECT_EQ(w.grid->layoutState().columns.first().field, "KLASSE");
    EXPECT_EQ(w.grid->columnWidth(w.grid->columnOfField("NAVN")), 177);
    // The descending sort by class was restored too, so 3A comes first.
    EXPECT_EQ(w.grid->value(w.grid->sourceRowsInViewOrder().first(), "KLASSE"), "3A");

    PupilWindow other;
    other.form->setObjectName("TFKlasser");
    RestoreWindowSettings(other.form.get());
    EXPECT_TRUE(other.form->windowState() & Qt::WindowMaximized);
    // Leaving the maximised state shows that the normal size was saved beside it.
    other.form->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(other.form->size(), QSize(300, 200));
    EXPECT_EQ(dm.Layouts.memFormSettings.size(), 2);
    // Both windows have a grid named cxgElever, so two entries mean that the form's name is part
    // of the key.
    EXPECT_EQ(dm.Layouts.memGridSettings.size(), 2);
}

TEST_F(FormSettingsTest, ALayoutOfAnotherBuildIsIgnoredWhole)
{
    {
        PupilWindow w;
        w.form->setGeometry(30, 40, 500, 350);
        SaveWindowSettings(w.form.get());
    }
    dm.SaveLayoutSettings();
    // A grid layout for columns this build no longer has, beside a form table of another version.
    dm.Layouts.Clear();
    // GAMMEL is not a column of the grid. One unknown field is enough for the whole layout to be
    // left out.
    dm.Layouts.saveGridLayout(
        "TFElever", "cxgElever", "cxgElever",
        {grid::GridLayoutState{{{"GAMMEL", 50, true}}, "GAMMEL", true}.toBytes(), true});
    // A table that ends too early must give no entries at all, rather than those that could still
    // be read.
    QByteArray forms = dm.Layouts.formSettingsBytes();
    forms.chop(3); // cut short
    dm.Layouts.loadFormSettings(forms);
    EXPECT_TRUE(dm.Layouts.memFormSettings.isEmpty());
    dm.Layouts.loadFormSettings("noget andet");
    EXPECT_TRUE(dm.Layouts.memFormSettings.isEmpty());

    PupilWindow w;
    // Taken before the restore, as the state that must come through it unchanged.
    const grid::GridLayoutState designed = w.grid->layoutState();
    RestoreWindowSettings(w.form.get());
    EXPECT_EQ(w.grid->layoutState(), designed);
    EXPECT_FALSE(w.grid->autoColumnWidth());
}

TEST_F(FormSettingsTest, AResetForgetsLayoutsAndControlSettingsOfTheUserOnly)
{
    // The same key is stored for users 7 and 8, to show that the reset only touches the current
    // user's rows.
    dm.SetUserSetting("TFElever:cbVis", "1");
    Bruger().BrugerId = 8;
    dm.SetUserSetting("TFElever:cbVis", "1");
    Bruger().BrugerId = 7;
    Bruger().GridSortOrder = "cxgElever:NAVN";
    {
        PupilWindow w;
        w.form->setGeometry(30, 40, 500, 350);
        SaveWindowSettings(w.form.get());
    }
    restart();
    // Makes sure that there is something for the reset to remove.
    ASSERT_EQ(dm.Layouts.memFormSettings.size(), 1);

    ResetWindowSettings();
    EXPECT_TRUE(Bruger().GridSortOrder.isEmpty());
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUSERSETTINGS WHERE USERID = 7").toInt(), 0);
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUSERSETTINGS WHERE USERID = 8").toInt(), 1);

    PupilWindow w;
    const grid::GridLayoutState designed = w.grid->layoutState();
    RestoreWindowSettings(w.form.get());
    EXPECT_EQ(w.form->size(), QSize(400, 300));
    EXPECT_EQ(w.grid->layoutState(), designed);

    // Another restart shows that the reset also holds in the database and did not just empty the
    // tables in memory. Saving again leaves a single row in TFORMSETTINGS.
    restart();
    EXPECT_TRUE(dm.Layouts.memFormSettings.isEmpty());
    EXPECT_TRUE(dm.Layouts.memGridSettings.isEmpty());
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TFORMSETTINGS").toInt(), 1);
}

} // namespace
