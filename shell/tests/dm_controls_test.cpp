/*
 * Checks that the settings of single controls are saved per user in the database and restored by a
 * loader for each kind of control, and that a lost connection closes the window that asks. A
 * setting is stored as text under the form's name and the control's name, so the tests write a
 * text with SaveControlSetting, run the loader and look at the control. Each loader has its own
 * rule for texts it cannot use: some fall back, others throw.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/check_combo_box.h"
#include "shell/date_edit.h"
#include "shell/dm_controls.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {

// Gives each test its own database and a fixed user. Bruger() is shared by the whole process, so
// the old user id is put back afterwards.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        savedUser = Bruger().BrugerId;
        Bruger().BrugerId = 7;
    }
    void TearDown() override { Bruger().BrugerId = savedUser; }

    int rows(const QString &where)
    {
        return school.scalar("SELECT COUNT(*) FROM TUSERSETTINGS WHERE " + where).toInt();
    }

    // Declared before dm, so the database is still there when dm is destroyed.
    tests::TestDatabase school;
    TDM dm;
    int savedUser = -1;
};

TEST_F(SettingsTest, AControlsKeyIsItsFormsNameAndItsOwn)
{
    QWidget form;
    form.setObjectName("TFElevKort");
    // The panel stands between the box and the form to show that the key uses the form's name, not
    // the nearest parent's.
    auto *panel = new QWidget(&form);
    panel->setObjectName("pnlTop");
    auto *box = new QCheckBox(panel);
    box->setObjectName("cbVisUdmeldte");
    EXPECT_EQ(GetControlOwnerFormName(box), "TFElevKort");
    EXPECT_EQ(GetControlOwnerFormName(&form), "TFElevKort");
    EXPECT_EQ(GetControlSettingKey(box), "TFElevKort:cbVisUdmeldte");

    SaveControlSetting(box, "1", dm);
    EXPECT_EQ(dm.GetUserSetting("TFElevKort:cbVisUdmeldte"), "1");
}

TEST_F(SettingsTest, LoadersRestoreControlsAndFallBackOnValuesOfAnotherForm)
{
    QWidget form;
    form.setObjectName("TFSoeg");
    auto *check = new QCheckBox(&form);
    check->setObjectName("cb");
    auto *combo = new QComboBox(&form);
    combo->setObjectName("cmb");
    combo->addItems({"a", "b", "c"});
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("ed");
    auto *date = new shell::DateEdit(&form);
    date->setObjectName("de");

    // "2" is the number of Qt::PartiallyChecked for the check box, and the position of "c" for the
    // combo box.
    SaveControlSetting(check, "2", dm);
    SaveControlSetting(combo, "2", dm);
    SaveControlSetting(edit, "12-34", dm);
    SaveControlSetting(date, "2024-01-31", dm);
    LoadCheckBoxSetting(check, dm);
    LoadComboBoxSetting(combo, dm);
    LoadMaskEditSetting(edit, dm);
    LoadDateEditSetting(date, dm);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(edit->text(), "12-34");
    EXPECT_EQ(date->value(), QDate(2024, 1, 31));

    // Both texts mean no date. A date is set first, so that the clearing can be seen.
    for (const char *text : {"0000-00-00", ""}) {
        date->setValue(QDate(2024, 1, 31));
        SaveControlSetting(date, text, dm);
        LoadDateEditSetting(date, dm);
        EXPECT_TRUE(date->isEmpty()) << text;
    }
    // A date that does not exist is an error and is not treated as empty.
    SaveControlSetting(date, "2024-02-30", dm);
    EXPECT_THROW(LoadDateEditSetting(date, dm), std::runtime_error);

    // These two loaders do not throw: "ja" unchecks the box, and 7 is outside the three items, so
    // nothing is selected.
    SaveControlSetting(check, "ja", dm);
    SaveControlSetting(combo, "7", dm);
    LoadCheckBoxSetting(check, dm);
    LoadComboBoxSetting(combo, dm);
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(SettingsTest, CheckComboLoadersCheckByMaskAndByTag)
{
    QWidget form;
    form.setObjectName("TFUdskriv");
    auto *box = new shell::CheckComboBox(&form);
    box->setObjectName("ccbKlasser");
    for (int i = 0; i < 35; ++i)
        box->addCheckItem(QString::number(i), 100 + i);

    // 5 has bits 0 and 2 set. The bits repeat after 32 items, so items 32 and 34 are checked along
    // with 0 and 2.
    SaveControlSetting(box, "5", dm);
    LoadCheckComboMaskSetting(box, dm);
    EXPECT_EQ(box->checkedTags(), (QList<int>{100, 102, 132, 134}));

    SaveControlSetting(box, "", dm);
    LoadCheckComboMaskSetting(box, dm); // nothing changes
    EXPECT_EQ(box->checkedTags(), (QList<int>{100, 102, 132, 134}));

    for (int i = 0; i < box->count(); ++i)
        box->setChecked(i, false);
    // The result follows the order of the items, not of the text, and the unknown tag 999 is
    // passed over.
    SaveControlSetting(box, "103,101,999", dm);
    LoadCheckComboTagsSetting(box, dm);
    EXPECT_EQ(box->checkedTags(), (QList<int>{101, 103}));

    SaveControlSetting(box, "1,x", dm);
    EXPECT_THROW(LoadCheckComboTagsSetting(box, dm), std::runtime_error);
    EXPECT_THROW(LoadCheckComboMaskSetting(box, dm), std::runtime_error);
    // It has the same key as box and so meets the same bad text, but a box without items does not
    // throw.
    shell::CheckComboBox empty(&form);
    empty.setObjectName("ccbKlasser");
    EXPECT_NO_THROW(LoadCheckComboTagsSetting(&empty, dm));
}

TEST_F(SettingsTest, AnUnstableConnectionClosesEachAskingWindowWithOneMessage)
{
    EXPECT_TRUE(CheckDatabaseConnection(nullptr));
    dm.pFIBDatabase.disconnect();
    QWidget form;
    form.show();
    // Installed before the checks, since a real message box would wait for a click.
    tests::ScriptedDialogs dialogs;
    // The second call for the same window answers false again but shows no second message.
    EXPECT_FALSE(CheckDatabaseConnection(&form));
    EXPECT_FALSE(CheckDatabaseConnection(&form));
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{"Forbindelsen til databasen er ustabil. Det aktuelle vindue vil blive lukket"});
    EXPECT_FALSE(form.isVisible());
}

} // namespace
