/*
 * Tests the dialog for picking pupils to enrol, opened either for a range of class levels with
 * some pupils left out or from an SQL statement. Each expected window has a handler, set up before
 * the call, that checks the pupils offered and presses a button. The call then returns an optional
 * list of ids, which is empty when the user cancels or there is nobody to offer.
 */
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "exams/pupil_pick_dialog.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <stdexcept>

namespace {

class PupilPickDialogTest : public tests::DemoSchoolWindowTest
{
protected:
    static QStringList ids(TfrmTilmeldEleverDlg &d)
    {
        QStringList out;
        for (int r = 0; r < d.Elever().recordCount(); ++r)
            out << d.Elever().value(r, d.Elever().fieldIndex("ID")).toString();
        // Sorted as text, so that a comparison does not depend on the row order of the data set.
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(PupilPickDialogTest, ForATeamOffersTheLevelRangeWithoutTheExcluded)
{
    // 3.A (level 3) holds 2002, 2006 and 2009; 7.B (level 7) 2001, 2003, 2005, 2010 and 2007,
    // whose status is 90; 0.A (level 0) 2004 and 2008. Other demo pupils may share the levels.
    modals.expect("frmTilmeldEleverDlg", [](QDialog &d) {
        auto &dlg = static_cast<TfrmTilmeldEleverDlg &>(d);
        EXPECT_EQ(dlg.windowTitle(), "Vælg de elever du vil tilmelde");
        const QStringList offered = ids(dlg);
        for (const char *id : {"2001", "2002", "2005", "2006", "2009", "2010"})
            EXPECT_TRUE(offered.contains(id)) << id;
        // 2003 is left out by the argument and 2007 by its status, while 2004 and 2008 are on
        // level 0, outside the range 3 to 7.
        for (const char *id : {"2003", "2007", "2004", "2008"})
            EXPECT_FALSE(offered.contains(id)) << id;
        dlg.cxgElever->selectIds({"2005", "2002"});
        dlg.btnTilmeld->click();
    });
    const std::optional<QStringList> chosen = SelectEleverTilHold(nullptr, "2003", 3, 7);
    ASSERT_TRUE(chosen);
    // The ids come back in the order they were selected, 2005 before 2002, and not sorted.
    EXPECT_EQ(*chosen, QStringList({"2005", "2002"}));

    modals.expect("frmTilmeldEleverDlg", [](QDialog &d) {
        const QStringList offered = ids(static_cast<TfrmTilmeldEleverDlg &>(d));
        EXPECT_TRUE(offered.contains("2002") && offered.contains("2009"));
        // 2006 is on level 3 but excluded, even though its id was passed with spaces and a
        // trailing comma. 2001 is on level 7, outside the range 3 to 3.
        EXPECT_FALSE(offered.contains("2006") || offered.contains("2001"));
        static_cast<TfrmTilmeldEleverDlg &>(d).btnAnnuller->click();
    });
    EXPECT_FALSE(SelectEleverTilHold(nullptr, " 2006 ,", 3, 3));

    // Excluded ids go into the statement only as whole numbers.
    EXPECT_THROW(SelectEleverTilHold(nullptr, "2001) OR (1=1", 3, 7), std::invalid_argument);
    // The total is still two, so the call that threw opened no window.
    EXPECT_EQ(modals.windowsShown(), 2);
}

TEST_F(PupilPickDialogTest, FromAStatementWithoutRowsSaysAllAreEnrolled)
{
    dialogs.expectMessage("Af mulige elever, er alle tilmeldt!", shell::MessageKind::Information);
    EXPECT_FALSE(SelectEleverFraSql(nullptr, "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, "
                                             "CAST(' ' AS VARCHAR(100)) AS STAMKLASSE FROM "
                                             "TPERSON P WHERE P.ID = -1"));
    dialogs.verifyAndClear();
    // Without rows the message takes the place of the dialog.
    EXPECT_EQ(modals.windowsShown(), 0);

    modals.expect("frmTilmeldEleverDlg", [](QDialog &d) {
        auto &dlg = static_cast<TfrmTilmeldEleverDlg &>(d);
        // Here the statement alone decides who is offered; no level range or exclusion list is
        // passed.
        EXPECT_EQ(ids(dlg), QStringList({"2001", "2002"}));
        dlg.cxgElever->selectIds({"2002"});
        dlg.btnTilmeld->click();
    });
    const std::optional<QStringList> chosen = SelectEleverFraSql(
        nullptr, "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, CAST(' ' AS VARCHAR(100)) AS "
                 "STAMKLASSE FROM TPERSON P WHERE P.ID IN (2001, 2002)");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList({"2002"}));
}
