/*
 * Exercises the wizard-style choosers for teachers, teams, months and classes, each as a real
 * modal dialog on the demo school. A test queues a step with modals, opens the dialog and then
 * checks what came back, either from the Show function or from the form's public result field.
 * Expected messages are queued before the click that raises them. The SQL builder for the teacher
 * picker is tested on its own without a database.
 */
#include "classes/choosers.h"
#include "classes/teacher_picker.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "shell/check_combo_box.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace {

// Keeps the row order, so callers that care about sorting can compare directly.
QStringList column(db::DataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.value(r, ds.fieldIndex(field)).toString();
    return values;
}

// The first names of the classes' demo teachers among the rows; the staff window's demo staff
// (ids 1500 to 1549) belong to that window's tests.
QStringList teacherNames(db::DataSet &ds)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const int id = ds.value(r, ds.fieldIndex("ID")).toInt();
        if (id < 1500 || id > 1549)
            values << ds.value(r, ds.fieldIndex("FORNAVN")).toString();
    }
    return values;
}

// Works on its own copy and leaves the caller's list untouched.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Members are destroyed in reverse order, so dm goes before the school database it is attached to.
// Keep school declared first.
class ChoosersTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the school is attached and the user filled in.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        // Bruger() is shared state outside the fixture, so these values are set anew for each test
        // instead of relying on what an earlier one left.
        Bruger().AktuelSkoleId = 1;
        Bruger().SkoleaarId = 102;
        Bruger().Skoleaar = 2026;
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST(TilknytLaererSql, ExcludedIdsGoInAsWholeNumbers)
{
    const QString base = "SELECT ID, FORNAVN, EFTERNAVN, INITIALER FROM TLARER WHERE SKOLEID = "
                         ":SKOLEID AND AKTIV = 1 AND ((SLETTET = 0) or (SLETTET IS NULL))";
    const QString order = "\nORDER BY FORNAVN, EFTERNAVN";
    EXPECT_EQ(TilknytLaererSql(""), base + order);
    // Blanks around the ids and the trailing comma disappear, leaving "1,103".
    EXPECT_EQ(TilknytLaererSql(" 1, 103,"), base + "\n AND NOT ID IN (1,103)" + order);
    // The ids become part of the SQL text, so whatever is not a whole number must throw instead of
    // being inserted.
    for (const char *bad : {"1,2) OR (1=1", "x", "1.5"})
        EXPECT_THROW(TilknytLaererSql(bad), std::invalid_argument) << bad;
}

TEST_F(ChoosersTest, ThePickerOffersActiveTeachersWithoutTheExcludedAndReturnsTheChosen)
{
    QStringList names;
    modals.expect("frmTilknytLaerer", [&](QDialog &d) {
        auto &w = static_cast<TfrmTilknytLaerer &>(d);
        EXPECT_EQ(w.windowTitle(), "Vælg lærer");
        // The grid menu's two options show their state and toggle it.
        EXPECT_TRUE(w.actAutoWidth->isChecked());
        w.actAutoWidth->trigger();
        EXPECT_FALSE(w.cxgLarerdbtv->autoColumnWidth());
        EXPECT_FALSE(w.actAutoWidth->isChecked());
        w.actGroupPanel->trigger();
        EXPECT_TRUE(w.cxgLarerdbtv->groupByBoxVisible());
        EXPECT_TRUE(w.actGroupPanel->isChecked());
        // Copied out while the dialog is alive; the comparison follows after it has closed.
        names = teacherNames(w.Laerere());
        // The ids are given out of numeric order, and the result is expected in just this order.
        w.cxgLarerdbtv->selectIds({"102", "2"});
        w.btnOk->click();
    });
    const std::optional<QStringList> chosen = ShowTilknytLaerer(nullptr, 1, "1,103");
    // Sofie Berg is inactive and Peter Dahl deleted; Karen Lund and Camilla Krogh are excluded.
    EXPECT_EQ(names, (QStringList{"Anne", "Bo", "Mads"}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"102", "2"}));

    modals.expect("frmTilknytLaerer", [&](QDialog &d) {
        auto &w = static_cast<TfrmTilknytLaerer &>(d);
        names = teacherNames(w.Laerere());
        w.cxgLarerdbtv->selectIds({"103"});
        // A double click accepts the picker without the OK button.
        Q_EMIT w.cxgLarerdbtv->doubleClicked(w.cxgLarerdbtv->currentIndex());
    });
    const std::optional<QStringList> doubled = ShowTilknytLaerer(nullptr, 1, "");
    // With nothing excluded, the two teachers left out before are back, still ordered by first
    // name.
    EXPECT_EQ(names, (QStringList{"Anne", "Bo", "Camilla", "Karen", "Mads"}));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->size(), 1);
}

TEST_F(ChoosersTest, ThePickerGivesNothingForCancelEscapeAndOkWithoutARow)
{
    // Three ways of closing that must all give no value. The first two select a row beforehand, so
    // an empty result there comes from the cancelling and not from a missing selection.
    const struct
    {
        const char *name;
        std::function<void(TfrmTilknytLaerer &)> close;
    } cases[] = {
        {"Annuller",
         [](TfrmTilknytLaerer &w) {
             w.cxgLarerdbtv->selectIds({"1"});
             w.btnAnnuller->click();
         }},
        {"Esc",
         [](TfrmTilknytLaerer &w) {
             w.cxgLarerdbtv->selectIds({"1"});
             QTest::keyClick(&w, Qt::Key_Escape);
         }},
        {"Ok without a row",
         [](TfrmTilknytLaerer &w) {
             // Return acts as OK here: the dialog closes, yet without a row there is nothing to
             // hand back.
             w.cxgLarerdbtv->clearSelectedRows();
             QTest::keyClick(&w, Qt::Key_Return);
         }},
    };
    for (const auto &c : cases) {
        modals.expect("frmTilknytLaerer", [&](QDialog &d) {
            c.close(static_cast<TfrmTilknytLaerer &>(d));
            EXPECT_FALSE(d.isVisible()) << c.name;
        });
        EXPECT_FALSE(ShowTilknytLaerer(nullptr, 1, "")) << c.name;
    }
}

TEST_F(ChoosersTest, TeamsOfAMainSchoolAreThoseOfItsDepartments)
{
    // The form lives on the stack and outlasts its modal run, so its result can be read
    // afterwards. School and year are set before it is shown.
    TfrmVaelgHold w;
    w.SetSkoleId(11);
    w.SetSkoleaar(2026);
    modals.expect("frmVaelgHold", [&](QDialog &d) {
        ASSERT_EQ(&d, &w);
        memtable::MemTable &hold = w.Hold();
        QStringList names;
        QStringList fag;
        for (int r = 0; r < hold.recordCount(); ++r) {
            names << hold.value(r, hold.fieldIndex("BETEGNELSE")).toString();
            fag << hold.value(r, hold.fieldIndex("FAGTEKST")).toString();
            // Teams start out ticked, so pressing OK at once would take them all.
            EXPECT_EQ(hold.value(r, hold.fieldIndex("VALGT")).toInt(), 1);
        }
        EXPECT_EQ(sorted(names), (QStringList{"Idræt Syd", "Musik Nord"}));
        EXPECT_TRUE(fag.contains("Musik"));
        w.btnVaelgIngen->click();
        dialogs.expectMessage("Ingen Hold er valgt!", shell::MessageKind::Information);
        w.btnOK->click();
        // Confirms that the message came from the first OK before the test goes on to the second
        // one.
        dialogs.verifyAndClear();
        EXPECT_TRUE(d.isVisible());
        w.btnVaelgAlle->click();
        w.btnOK->click();
    });
    EXPECT_EQ(shell::runModal(w), QDialog::Accepted);
    // The chosen ids are sorted because their order is not part of what is tested.
    EXPECT_EQ(sorted(w.ValgteHoldIds), (QStringList{"1150", "1151"}));
}

TEST_F(ChoosersTest, ASchoolYearWithoutTeamsSaysSo)
{
    TfrmVaelgHold w;
    w.SetSkoleId(3);
    w.SetSkoleaar(2026);
    // Queued after the setters, so the message is tied to showing the form and not to setting its
    // year.
    dialogs.expectMessage("Der er ingen med hold i brug.", shell::MessageKind::Information);
    modals.expect("frmVaelgHold", [&](QDialog &d) {
        EXPECT_EQ(w.Hold().recordCount(), 0);
        dialogs.expectMessage("Ingen Hold er valgt!", shell::MessageKind::Information);
        // With no rows there is nothing to tick, so OK complains and keeps the dialog open; only
        // cancelling gets out.
        w.btnOK->click();
        EXPECT_TRUE(d.isVisible());
        w.btnAnnuller->click();
    });
    EXPECT_EQ(shell::runModal(w), QDialog::Rejected);
}

TEST_F(ChoosersTest, TheMonthOfTheWorkDateIsTickedAndOkNeedsOne)
{
    TfrmValgMaanedISkoleaar w(nullptr);
    w.SetArbejdsdato(QDate(2027, 3, 15));
    modals.expect("frmValgMaanedISkoleaar", [&](QDialog &d) {
        ASSERT_EQ(w.chcbVaelgMaaned->count(), 12);
        EXPECT_EQ(w.chcbVaelgMaaned->itemText(0), "August");
        // Tags are calendar months while positions follow the school year from August. March
        // therefore has tag 3 but sits at position 7.
        EXPECT_EQ(w.chcbVaelgMaaned->checkedTags(), QList<int>{3});
        EXPECT_EQ(w.chcbVaelgMaaned->placeholderText(), "Marts");
        w.chcbVaelgMaaned->setChecked(7, false); // "Marts"
        EXPECT_EQ(w.chcbVaelgMaaned->placeholderText(), "Ingen valgt");
        // With the only tick removed, OK must not close the dialog.
        w.btnOK->click();
        EXPECT_TRUE(d.isVisible());
        w.chcbVaelgMaaned->setChecked(0, true);
        // Positions 0 and 11 are August and July, the two ends of the school year.
        w.chcbVaelgMaaned->setChecked(11, true);
        w.btnOK->click();
    });
    EXPECT_EQ(shell::runModal(w), QDialog::Accepted);
    // The result follows the list, so August (8) comes before July (7).
    EXPECT_EQ(w.ValgteMaaneder, (QStringList{"8", "7"}));
}

TEST_F(ChoosersTest, PickingAClassGivesItsIdAndNameAndCancelGivesNone)
{
    int id = 0;
    // Filled beforehand so that the cancelled call can be seen to clear it, just as it turns the
    // id from 0 into -1.
    QString name = "x";
    modals.expect("frmPlukKlasse", [&](QDialog &d) {
        auto &w = static_cast<TfrmPlukKlasse &>(d);
        EXPECT_TRUE(column(w.Klasser(), "BETEGNELSE").contains("3.A"));
        EXPECT_FALSE(column(w.Klasser(), "BETEGNELSE").contains("Tysk 7")); // a team
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    ShowPlukKlasse(id, nullptr, name);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(name.isEmpty());

    modals.expect("frmPlukKlasse", [&](QDialog &d) {
        auto &w = static_cast<TfrmPlukKlasse &>(d);
        // Return takes the focused row, so the class has to be located first.
        ASSERT_TRUE(w.cxgKlasser->locateId(102));
        QTest::keyClick(&w, Qt::Key_Return);
    });
    ShowPlukKlasse(id, nullptr, name);
    EXPECT_EQ(id, 102);
    EXPECT_EQ(name, "3.A");
}
