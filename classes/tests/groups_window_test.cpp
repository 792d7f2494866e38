/*
 * Drives the group window and one person's membership frame against the demo school, and checks
 * the outcome in their data sets, in the database and in the log. Answers to dialogs are queued on
 * modals and dialogs before the action that raises them, so they must stand in the order in which
 * the code asks. GroupsTest runs each step inside the open modal window; GroupFrameTest inherits
 * its helpers but creates the frame directly. The ids used throughout are those of the demo data
 * described at the two fixtures.
 */
#include "classes/group_frame.h"
#include "classes/group_rules.h"
#include "classes/groups_window.h"
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm_common.h"
#include "shell/grid/grid_view.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_print_dialogs.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

using shell::Answer;
using shell::MessageKind;

// The school year 102 holds the groups Forældrebestyrelse (101: Mette Hansen), Elevrådet (5201:
// Emma Hansen 2001 and Freja O'Brien 2003), Skolekoret (5202: three members numbered 1 to 3),
// Trivselsudvalg (1551: three members numbered 1 to 3) and Skolefest (1552: Emma and a staff
// member, no numbers); Trafikpatrulje (1051) belongs to another school year.
class GroupsTest : public tests::DemoSchoolWindowTest
{
protected:
    // Queues the step for the moment the window named frmGrupper appears, then opens it. The step
    // is captured by reference and therefore has to run before open returns, which holds as long
    // as ShowGrupper is modal.
    void open(const std::function<void(TfrmGrupper &)> &step)
    {
        modals.expect("frmGrupper", [&step](QDialog &d) {
            step(static_cast<TfrmGrupper &>(d));
            // A step may have closed the window itself; otherwise it is rejected here so that the
            // modal call can return.
            if (d.isVisible())
                d.reject();
        });
        ShowGrupper(nullptr);
    }
    // Loads the members at once by calling the timer's handler instead of waiting for the timer. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    static void focus(TfrmGrupper &w, int gruppe)
    {
        ASSERT_TRUE(w.cxgGrupperdbtv->locateId(gruppe)) << gruppe;
        w.tiOpdateeMedlemmerTimer();
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    int count(const QString &where) { return value("SELECT COUNT(*) FROM " + where).toInt(); }
    // Gives a membership as "number/remark" with "-" for NULL, so number 1 with the remark 7.B
    // reads "1/7.B" and a row with neither reads "-/-".
    QString membership(int person, int gruppe)
    {
        return value(QString("SELECT COALESCE(RAEKKEFOELGE, '-') || '/' || COALESCE(TILKNYTNING, "
                             "'-') FROM TGRUPPEPERSONRELATION WHERE PERSONID = %1 AND GRUPPEID = "
                             "%2")
                         .arg(person)
                         .arg(gruppe))
            .toString();
    }
    TDMCommon common;
};

TEST_F(GroupsTest, NewNamesAreCheckedAgainstTheYearsGroupsRenamingIsNot)
{
    open([&](TfrmGrupper &w) {
        EXPECT_EQ(w.windowTitle(), "Gruppetilmelding");
        EXPECT_EQ(w.Grupper().recordCount(), 5);
        // Differs from the existing Trivselsudvalg only in upper and lower case, which is enough
        // to be refused.
        dialogs.expectText("Navn", "trivselsUDVALG");
        dialogs.expectMessage("Gruppen findes i forvejen", MessageKind::Information);
        w.actTilfojGruppe->trigger();
        dialogs.expectText("Navn", "   ");
        dialogs.expectMessage("Gruppenavnet må ikke være tomt!", MessageKind::Information);
        w.actTilfojGruppe->trigger();
        // Still the five groups from the start, so neither refused name reached the table.
        EXPECT_EQ(count("TGRUPPE WHERE SKOLEARID = 102"), 5);

        dialogs.expectText("Navn", "  Kor  ");
        w.actTilfojGruppe->trigger();
        const int kor = value("SELECT ID FROM TGRUPPE WHERE GRUPPENAVN = 'Kor' AND SKOLEARID = "
                              "102")
                            .toInt();
        ASSERT_GT(kor, 0);
        // The new group is stored without the blanks around its name and becomes the focused row,
        // which the renaming below relies on.
        EXPECT_EQ(w.FocusedGroupId(), kor);
        EXPECT_EQ(w.Grupper().fieldByName("ANTAL_MEDLEMMER").asInteger(), 0);

        // Skolefest already exists, but a rename is not compared with other groups, so two groups
        // end up with the name.
        dialogs.expectText("Navn", "Skolefest");
        w.actRedigerGruppe->trigger();
        EXPECT_EQ(count("TGRUPPE WHERE GRUPPENAVN = 'Skolefest'"), 2);
        dialogs.expectText("Navn", "");
        dialogs.expectMessage("Gruppenavnet må ikke være tomt!", MessageKind::Information);
        w.actRedigerGruppe->trigger();
        EXPECT_EQ(value(QString("SELECT GRUPPENAVN FROM TGRUPPE WHERE ID = %1").arg(kor)),
                  "Skolefest");
    });
    // Refused names count as well: three prompts for new groups and two for renaming, which makes
    // index 3 the first rename.
    const auto &asked = dialogs.textsAsked();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].caption, "Ny gruppe");
    EXPECT_EQ(asked[3].defaultText, "Kor"); // renaming starts from the group's name
}

TEST_F(GroupsTest, DeletingTwoGroupsAsksForEachAndTakesTheirMembersAlong)
{
    open([&](TfrmGrupper &w) {
        focus(w, 5201);
        // Each selected group gets its own question. With two refusals all five groups stay, and
        // no transaction may be left open.
        w.cxgGrupperdbtv->selectIds({"5201", "5202"});
        dialogs.expectQuestion(SletGruppeSpoergsmaal("Elevrådet"), Answer::No);
        dialogs.expectQuestion(SletGruppeSpoergsmaal("Skolekoret"), Answer::No);
        w.actFjernGruppe->trigger();
        EXPECT_EQ(w.Grupper().recordCount(), 5);
        EXPECT_FALSE(w.Transaktion().active());

        w.cxgGrupperdbtv->selectIds({"5201", "5202"});
        dialogs.expectQuestion(SletGruppeSpoergsmaal("Elevrådet"), Answer::Yes);
        dialogs.expectQuestion(SletGruppeSpoergsmaal("Skolekoret"), Answer::Yes);
        w.actFjernGruppe->trigger();
        EXPECT_EQ(w.Grupper().recordCount(), 3);
        EXPECT_FALSE(w.Transaktion().active()); // committed
        // The focused group, 5201, is among the deleted ones, so the focus has to land on a group
        // that still exists.
        EXPECT_NE(w.FocusedGroupId(), 0);
    });
    EXPECT_EQ(count("TGRUPPE WHERE ID IN (5201, 5202)"), 0);
    EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE GRUPPEID IN (5201, 5202)"), 0);
    // Guards against a delete that reaches further than the selected groups.
    EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE GRUPPEID = 1551"), 3);
}

TEST_F(GroupsTest, EnrollingAMemberAgainChangesNothing)
{
    open([&](TfrmGrupper &w) {
        focus(w, 5201);
        // Emma already belongs to 5201. Enrolling her again must neither add a row nor wipe her
        // number and remark.
        w.EnrolPerson(2001);
        EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE GRUPPEID = 5201"), 2);
        EXPECT_EQ(membership(2001, 5201), "1/7.B");
        w.EnrolPerson(2004);
        EXPECT_EQ(membership(2004, 5201), "-/-"); // no remark, no order number
        // Both the member list and the count on the group's row are refreshed after enrolling: two
        // members plus one gives 3.
        EXPECT_EQ(w.Medlemmer().recordCount(), 3);
        EXPECT_EQ(w.Grupper().fieldByName("ANTAL_MEDLEMMER").asInteger(), 3);
    });
}

TEST_F(GroupsTest, TheMembersFollowTheGroupAndTheirViewIsLogged)
{
    open([&](TfrmGrupper &w) {
        focus(w, 5201);
        EXPECT_EQ(w.Medlemmer().recordCount(), 2);
        w.tiOpdateeMedlemmerTimer(); // the same group: no second record
        focus(w, 1551);
        EXPECT_EQ(w.Medlemmer().recordCount(), 3);
        shoot(w, "gruppetilmelding.png");
        EXPECT_TRUE(w.Timer()->isActive() || w.Timer()->interval() == 300);
    });
    const QList<QJsonObject> records = p19Records([](const QJsonObject &o) {
        return o["short_message"].toString() == "Visning af gruppemedlemsskab";
    });
    // One record for each group viewed, 5201 and 1551; the repeated call for 5201 adds none.
    ASSERT_EQ(records.size(), 2);
    QList<QStringList> shown;
    for (const QJsonObject &r : records)
        shown << persons(r);
    // Only group 5201 has exactly two members, so this list is its record. Using contains keeps
    // the test independent of the order of the records.
    EXPECT_TRUE(shown.contains(QStringList({"1403134038", "2209134058"})));
}

TEST_F(GroupsTest, AGridEditIsCommittedWhenItsRowIsLeft)
{
    open([&](TfrmGrupper &w) {
        focus(w, 5201);
        db::DataSet &m = w.Medlemmer();
        ASSERT_TRUE(m.locate("PERSONID", 2003));
        // The record number serves as the row in the source model, so it has to be read while
        // person 2003 is the current record.
        const int row = m.recNo();
        QAbstractItemModel *model = w.cxgMedlemmerdbtv->gridModel();
        const int col = w.cxgMedlemmerdbtv->columnOfField("TILKNYTNING");
        // The grid shows a model placed over the source model, where a row may have another
        // position. The index is therefore mapped before it is used for editing.
        const QModelIndex cell = w.cxgMedlemmerdbtv->gridModel()->mapFromSource(
            w.cxgMedlemmerdbtv->sourceModel()->index(row, col));
        ASSERT_TRUE(model->setData(cell, "Sekretær", Qt::EditRole));
        EXPECT_EQ(membership(2003, 5201), "2/7.B"); // posted, not committed yet
        // Moving from 2003 to 2001 is what commits the remark. The query in membership sees the
        // old value before the move and the new one after it.
        m.locate("PERSONID", 2001);
        EXPECT_EQ(membership(2003, 5201), "2/Sekretær");

        // The remark's editor takes no more than its column holds.
        QStyleOptionViewItem option;
        // The delegate is asked for an editor directly, without opening the cell. The caller owns
        // the widget, and deleting it also detaches it from the viewport.
        std::unique_ptr<QWidget> editor(
            w.cxgMedlemmerdbtv->itemDelegateForColumn(col)->createEditor(
                w.cxgMedlemmerdbtv->viewport(), option, cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->maxLength(), 50);
    });
}

TEST_F(GroupsTest, TheGroupListOfOneOfSeveralMembersAsksWhetherToPrintAll)
{
    open([&](TfrmGrupper &w) {
        focus(w, 1551);
        // One member out of three is selected, which is the case that raises the question. No
        // keeps that member, while yes returns an empty list that stands for the whole group.
        w.cxgMedlemmerdbtv->selectIds({"2004"});
        dialogs.expectQuestion("Vil du udskrive alle gruppens personer?", Answer::No);
        EXPECT_EQ(w.GroupListPersonIds(), QStringList({"2004"}));
        dialogs.expectQuestion("Vil du udskrive alle gruppens personer?", Answer::Yes);
        EXPECT_EQ(w.GroupListPersonIds(), QStringList());

        w.cxgMedlemmerdbtv->selectIds({"2004", "1003"});
        dialogs.expectQuestion("Vil du fjerne 2 medlemmer?", Answer::Yes);
        w.actFjernMedlemmer->trigger();
        // Two of the three members are removed, and the count on the group's row follows while the
        // window is still open.
        EXPECT_EQ(w.Grupper().fieldByName("ANTAL_MEDLEMMER").asInteger(), 1);
    });
    EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE GRUPPEID = 1551"), 1);
}

TEST_F(GroupsTest, TheMembersGroupListPrintsTheChosenMemberOrTheWholeGroup)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    // The database has to be attached before it is acquired. The release at the end of the test
    // pairs with this call and comes after the window has closed.
    dm.AcquireSharedDb();
    open([&](TfrmGrupper &w) {
        focus(w, 1551);
        w.cxgGrupperdbtv->selectIds({"1551"});
        const int members = w.Medlemmer().recordCount();
        // With a single member no question would be asked, and the two answers would print the
        // same list.
        ASSERT_GT(members, 1);
        // Prints once with the given answer and returns the first names printed. Engines and
        // dialogs are created anew for each call, so the rows of the first print cannot be counted
        // in the second.
        auto printedNames = [&](Answer answer) {
            // Selected again on every call, so that both answers start from one chosen member.
            w.cxgMedlemmerdbtv->selectIds({"2004"});
            tests::RecordingEngines engines;
            tests::ScriptedPrintDialogs printDialogs;
            printDialogs.chooseTemplate();
            printDialogs.answerOptions(2);
            dialogs.expectQuestion("Vil du udskrive alle gruppens personer?", answer);
            w.actGruppeListe->trigger();
            QStringList names;
            for (const report::RecordedEvent &r : engines.last().rows())
                names << r.value("Person.Fornavn");
            return names;
        };
        EXPECT_EQ(printedNames(Answer::No).size(), 1);
        EXPECT_EQ(printedNames(Answer::Yes).size(), members);
    });
    dm.ReleaseSharedDb();
}

// The membership frame of Emma Hansen (2001): Elevrådet (5201, number 1, "7.B") and Skolefest
// (1552, no number).
class GroupFrameTest : public GroupsTest
{
protected:
    // Sets the school year before loading the person, since the year decides which memberships are
    // listed. A year of 0 stands for none.
    void load(TfrGrupper &f, int skoleaar = 102)
    {
        f.SetSkoleAarId(skoleaar);
        f.LoadPerson(2001);
    }
    // Sends Ctrl and the key straight to the grid. sendEvent returns only when the event has been
    // handled, so the result can be checked right after, and the grid needs no keyboard focus.
    void keyOnGrid(TfrGrupper &f, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(f.cxgGruppeTilmeldingerdbtv, &press);
    }
};

TEST_F(GroupFrameTest, WithoutASchoolYearTheListStaysEmptyAndTilmeldDoesNothing)
{
    TfrGrupper f(nullptr);
    load(f, 0);
    EXPECT_FALSE(f.GruppeTilmeldinger().active());
    // No lookup is queued here, and the count of windows shown proves that the click opened none.
    QTest::mouseClick(f.btnTilmeld, Qt::LeftButton);
    EXPECT_EQ(modals.windowsShown(), 0);
    EXPECT_FALSE(f.mniAfmeld->isEnabled());
}

TEST_F(GroupFrameTest, TilmeldGivesTheNextNumberAndSkipsGroupsAlreadyJoined)
{
    TfrGrupper f(nullptr);
    load(f);
    EXPECT_EQ(f.GruppeTilmeldinger().recordCount(), 2);
    EXPECT_TRUE(f.mniAfmeld->isEnabled());
    // The lookup has to be queued before the click, as the click does not return until the dialog
    // is closed.
    modals.expect("frmLookup", [&f](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Gruppetilmelding");
        EXPECT_EQ(f.LuGrupper().recordCount(), 5); // the school year's groups only
        f.gvluGrupper->selectIds({"5202", "5201", "1551"});
        tests::clickButton(d, "btnOk");
    });
    dialogs.expectText("Tilknytning", "Kormedlem");
    QTest::mouseClick(f.btnTilmeld, Qt::LeftButton);
    // Numbers run within each group, not for each person: both groups hold 1 to 3 already, so Emma
    // becomes 4 in both. The remark is asked for once and given to both new memberships, while
    // 5201 keeps its own.
    EXPECT_EQ(membership(2001, 5202), "4/Kormedlem");
    EXPECT_EQ(membership(2001, 1551), "4/Kormedlem");
    EXPECT_EQ(membership(2001, 5201), "1/7.B");
    EXPECT_EQ(f.GruppeTilmeldinger().recordCount(), 4);
    EXPECT_EQ(dialogs.textsAsked().at(0).caption, "Angiv tilknytning");
}

TEST_F(GroupFrameTest, PastedGroupsGetNoNumberAndOtherItemsAreRefused)
{
    QStatusBar bar;
    common.StatusBar = &bar;
    TfrGrupper f(nullptr);
    load(f);
    // The clipboard carries the kind of item along with the ids; pupils pasted into a list of
    // groups give only a message in the status bar.
    TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citElev, {"2002"}));
    keyOnGrid(f, Qt::Key_V);
    EXPECT_EQ(bar.currentMessage(), "Kan ikke indsætte elever her!");

    // Only 5202 gets through: "x" is no number, 1051 belongs to another school year, 5201 is
    // joined already and 999999 is not among the year's groups.
    TDMCommon::WriteDataClipboard(
        TDMCommon::ClipboardText(citGruppe, {"5202", "x", "1051", "5201", "999999"}));
    dialogs.expectText("Tilknytning", QString(60, u'a'));
    keyOnGrid(f, Qt::Key_V);
    // A pasted membership has no number, unlike one made with the button, and its remark of 60
    // characters is cut to 50.
    EXPECT_EQ(membership(2001, 5202), "-/" + QString(50, u'a'));
    EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE PERSONID = 2001 AND GRUPPEID IN (1051, 999999)"),
              0);
    EXPECT_EQ(membership(2001, 5201), "1/7.B");
    EXPECT_EQ(f.GruppeTilmeldinger().recordCount(), 3);

    f.cxgGruppeTilmeldingerdbtv->selectIds({"5201", "1552"});
    keyOnGrid(f, Qt::Key_C);
    EXPECT_EQ(TDMCommon::GetClipboardItemType(), citGruppe);
    EXPECT_EQ(TDMCommon::GetClipboardIdList(), QStringList({"5201", "1552"}));
    // The bar is a local variable and is destroyed before common, so the pointer must not outlive
    // this test.
    common.StatusBar = nullptr;
}

TEST_F(GroupFrameTest, RemarksAreEditedAndMembershipsRemovedForEverySelectedRow)
{
    TfrGrupper f(nullptr);
    load(f);
    f.cxgGruppeTilmeldingerdbtv->selectIds({"5201", "1552"});
    // One prompt serves both selected rows, and the remark 7.B is overwritten. Skolefest still has
    // no number afterwards, so editing a remark leaves the number alone.
    dialogs.expectText("Tilknytning", "Elev");
    f.mniRedigerTilknytning->trigger();
    EXPECT_EQ(dialogs.textsAsked().at(0).defaultText, "7.B"); // the focused row's remark
    EXPECT_EQ(membership(2001, 5201), "1/Elev");
    EXPECT_EQ(membership(2001, 1552), "-/Elev");

    f.cxgGruppeTilmeldingerdbtv->selectIds({"5201", "1552"});
    dialogs.expectQuestion("Vil du fjerne 2 gruppetilmeldinger?", Answer::No);
    QTest::mouseClick(f.btnAfmeld, Qt::LeftButton);
    // Answering no keeps both memberships; the yes below removes only the selected 1552.
    EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE PERSONID = 2001"), 2);
    f.cxgGruppeTilmeldingerdbtv->selectIds({"1552"});
    dialogs.expectQuestion("Vil du fjerne gruppetilmeldingen?", Answer::Yes);
    QTest::mouseClick(f.btnAfmeld, Qt::LeftButton);
    EXPECT_EQ(count("TGRUPPEPERSONRELATION WHERE PERSONID = 2001"), 1);
    EXPECT_EQ(f.GruppeTilmeldinger().recordCount(), 1);
}

} // namespace
