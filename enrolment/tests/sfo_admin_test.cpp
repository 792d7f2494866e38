/*
 * Tests the school's SFO window, the municipality's SFO window and the printed SFO list by driving
 * the real widgets against test databases. A fixture attaches the database to dm, sets the user's
 * school and work date in Bruger(), and opens a window through the same entry points the program
 * uses. Dialogs, edit windows and print options are answered by scripts, which have to be queued
 * before the click that triggers them, because that click does not return until the dialog has
 * closed. Results are checked twice where it matters: in the window's own datasets, which also
 * hold unsaved edits, and with SQL counts, which show what is stored. The ids recur across tables,
 * so 74000 is at once a school, a school year, an SFO, a module and a municipal SFO.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/fritidsordning_form.h"
#include "enrolment/sfo_admin.h"
#include "enrolment/sfo_admin_regler.h"
#include "enrolment/sfo_liste.h"
#include "enrolment/skole_indskrivning_form.h"
#include "enrolment/skole_indskrivning_indstillinger_tab.h"
#include "printing/engine/recording_engine.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using shell::Answer;

TEST(SFOAdminRegler, ScheduleTimesAreHoursAndMinutesEndingAfterTheyStart)
{
    // The message quotes the text as typed, not a tidied form of it, so \%1 is filled with the raw
    // input of the case.
    const QString notATime = "\"%1\" er ikke et klokkeslæt. Skriv det som tt:mm, f.eks. 07:30.";
    // The order is judged only when both ends are given, and equal ends pass: 12:00 - 12:00 is
    // accepted while 08:00 - 07:59 is refused. A single bad end is reported even when the other is
    // blank, as with 24:00. One-digit hours pass, but the colon is required, so 0730 and 7.30
    // fail.
    const struct
    {
        QString fra, til, expected;
    } cases[] = {
        {"06:30", "08:00", ""},
        {"6:30", "8:00", ""},
        {"12:00", "12:00", ""},
        {"", "", ""},
        {":", ":", ""}, // an untouched mask
        {"07:00", "", ""},
        {"", "16:00", ""},
        {"08:00", "07:59", "Tidsrummet 08:00 - 07:59 slutter, før det begynder."},
        {"24:00", "", notATime.arg("24:00")},
        {"07:60", "08:00", notATime.arg("07:60")},
        {"0730", "08:00", notATime.arg("0730")},
        {"07:30", "kl. 8", notATime.arg("kl. 8")},
        {"7.30", "8.00", notATime.arg("7.30")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KontrollerSFOTidsrum(c.fra, c.til), c.expected)
            << c.fra.toStdString() << " - " << c.til.toStdString();
}

TEST(SFOAdminRegler, QuestionsAndCaptionsNameTheRow)
{
    // Missing codes leave the dash in place, giving [Uden kode - ]. A description of blanks counts
    // as empty, and an accepted description gives an empty string instead of an error. The \r
    // characters and trailing blanks belong to the expected texts, as the comparison is exact.
    const struct
    {
        QString actual, expected;
    } cases[] = {
        {SletSFOSpoergsmaal("SFO Lærken", "874101"),
         "Vil du slette [SFO Lærken - 874101]?\rSamt alle sfo oplysninger for elever på dette "
         "modul. NB! \rDenne handling kan ikke fortrydes"},
        {SletSFOSpoergsmaal("Uden kode", ""),
         "Vil du slette [Uden kode - ]?\rSamt alle sfo oplysninger for elever på dette modul. NB! "
         "\rDenne handling kan ikke fortrydes"},
        {SletModulSpoergsmaal("Heldagsmodul", "LH"),
         "Vil du slette [Heldagsmodul - LH]? Samt alle sfo oplysninger på elever som er "
         "tilknyttet dette modul. "},
        {SletFritidsordningSpoergsmaal("SFO Engbo"), "Vil du slette SFOen \"SFO Engbo\"?"},
        {SkemaskabelonTitel("Morgenmodul", "LM"), "Skemaskabelon for [Morgenmodul - LM]"},
        {KontrollerSFOBeskrivelse("  "), "Fejl i Beskrivelse"},
        {KontrollerSFOBeskrivelse(""), "Fejl i Beskrivelse"},
        {KontrollerSFOBeskrivelse("Morgen"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // Five weekdays, two parts of the day (M and E) and two ends (FRA and TIL) make 5 x 2 x 2 = 20
    // fields, running from Monday to Friday.
    EXPECT_EQ(SFOTidsfelter().size(), 20);
    EXPECT_EQ(SFOTidsfelter().first(), "MANDAG_M_FRA");
    EXPECT_EQ(SFOTidsfelter().last(), "FREDAG_E_TIL");
}

// Lærkeskolen (74000) in its school year 2026/27 on 15 October 2026: the SFOs Lærken (74000:
// Morgenmodul LM with Bertram, Heldagsmodul LH with Alberte, Cecilie and Daniel) and Engen (74001:
// Eftermiddagsmodul EE without pupils).
class SFOAdminTest : public tests::LogServiceTest
{
protected:
    // The base class is set up first, then the database is attached before any window can query
    // it. The user state is written in full here because tests change it, for instance Forvaltning
    // and the school, and the next test must not inherit that.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        TBruger &b = Bruger();
        b.AktuelSkoleId = 74000;
        b.Skole->Id = 74000;
        b.Skole->KommuneId = 874;
        // With Forvaltning false, ShowSkolefritidsordning opens the school's own window;
        // openKommunale turns it on to get the municipality's.
        b.Skole->Forvaltning = false;
        b.SkoleaarId = 74000;
        b.Skoleaar = 2026;
        // A fixed work date keeps the results independent of the day the tests run; the printed
        // list leaves out pupils whose place ended before it.
        b.Arbejdsdato = QDate(2026, 10, 15);
        b.UdskriftDestination = -1;
    }

    // Runs step inside the modal window and returns when the window has closed, so counts placed
    // after open() see the state after closing. Capturing step by reference works because it
    // outlives the call to ShowSFOAdmin.
    void open(const std::function<void(TfrmSFOAdmin &)> &step)
    {
        modals.expect("frmSFOAdmin", [&step](QDialog &d) {
            step(static_cast<TfrmSFOAdmin &>(d));
            // A step may close the window itself. Closing with unsaved module changes asks a
            // question, so a step that leaves any must also queue the answer.
            if (d.isVisible())
                d.reject();
        });
        ShowSFOAdmin(nullptr);
    }
    // The next edit dialog gets the texts and OK, or Annuller without texts.
    void answerEdit(const QString &caption, std::optional<std::pair<QString, QString>> texts)
    {
        // SFOs and modules share this edit window, and the caption is what tells the four uses
        // apart. The arguments are captured by value because the lambda runs after answerEdit has
        // returned.
        modals.expect("FRedigerSFO", [caption, texts](QDialog &d) {
            auto &e = static_cast<TFRedigerSFO &>(d);
            EXPECT_EQ(e.windowTitle(), caption);
            if (!texts) {
                e.btnAnnuller->click();
                return;
            }
            e.edBeskrivelse->setText(texts->first);
            e.edKode->setText(texts->second);
            e.btnOK->click();
        });
    }
    // ASSERT_TRUE leaves only this helper, not the calling test, so after an unknown id the test
    // goes on with the previous SFO still shown.
    static void focusSFO(TfrmSFOAdmin &w, int id)
    {
        ASSERT_TRUE(w.cxgSFO->locateId(id)) << id;
        // The modules follow the focused SFO through a timer. Calling its handler directly loads
        // them now instead of waiting for the event loop, and it is also the point where unsaved
        // module changes are asked about.
        w.tiModulerTimer();
    }
    // Reads the rows the grid shows, unsaved ones included and removed ones left out. Sorting
    // makes the expected lists alphabetical whatever order the grid uses.
    static QStringList modules(TfrmSFOAdmin &w)
    {
        QStringList out;
        for (int r : w.cxgModuler->sourceRowsInViewOrder())
            out << w.Moduler().value(r, w.Moduler().fieldIndex("BESKRIVELSE")).toString();
        out.sort();
        return out;
    }
    static void typeTime(TfrmSFOAdmin &w, const QString &field, const QString &text)
    {
        QLineEdit *e = w.Tidsfelt(field);
        e->setText(text);
        // setText does not emit editingFinished, which Qt sends on Enter or loss of focus, so the
        // signal that makes the window take the time is sent by hand.
        Q_EMIT e->editingFinished();
    }
    // The argument is pasted in after FROM, so it has to begin with the table name. The query goes
    // through school and not the window's datasets, so unsaved edits do not show up in the count.
    int count(const QString &where)
    {
        return school.scalar("SELECT COUNT(*) FROM " + where).toInt();
    }

    // Members are destroyed in reverse order, so dm goes away before the database that was
    // attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(SFOAdminTest, TheSchoolsSFOsAndTheFocusedSFOsModulesAreShown)
{
    open([&](TfrmSFOAdmin &w) {
        EXPECT_EQ(w.windowTitle(), "SFO Administration");
        EXPECT_EQ(w.SFOer().recordCount(), 2);
        focusSFO(w, 74000);
        EXPECT_EQ(modules(w), QStringList({"Heldagsmodul", "Morgenmodul"}));
        // Moving within the module grid updates the caption and time fields at once; only a change
        // of SFO needs the timer.
        ASSERT_TRUE(w.cxgModuler->locateId(74001));
        EXPECT_EQ(w.gbSkema->title(), "Skemaskabelon for [Heldagsmodul - LH]");
        EXPECT_EQ(w.Tidsfelt("MANDAG_M_FRA")->text(), "06:30");
        EXPECT_EQ(w.Tidsfelt("FREDAG_E_TIL")->text(), "16:00");
        focusSFO(w, 74001);
        EXPECT_EQ(modules(w), QStringList({"Eftermiddagsmodul"}));
        EXPECT_EQ(w.Tidsfelt("TIRSDAG_E_FRA")->text(), "");
        // Save stays disabled while nothing is pending, and merely moving between SFOs and modules
        // must not count as a change.
        EXPECT_FALSE(w.btnGem->isEnabled());
        // Runs only when ZOP_SCREENSHOTS names a folder. The focus is moved back to Lærken first,
        // since the checks above left the window on Engen with its blank times.
        if (!qEnvironmentVariableIsEmpty("ZOP_SCREENSHOTS")) {
            focusSFO(w, 74000);
            w.cxgModuler->locateId(74001);
            w.show();
            w.grab().save(qEnvironmentVariable("ZOP_SCREENSHOTS") + "/sfo_admin.png");
        }
    });
}

TEST_F(SFOAdminTest, InsertDeleteAndDoubleClickWorkInBothGrids)
{
    // Finds the action on the grid that carries the given shortcut, so the test covers the key
    // binding itself and not just the button that does the same job.
    const auto keyOf = [](QWidget *grid, Qt::Key key) {
        for (QAction *a : grid->actions())
            if (a->shortcut() == QKeySequence(key))
                return a;
        // The cast gives both return statements the type QAction *, which a lambda without a
        // declared return type requires.
        return static_cast<QAction *>(nullptr);
    };
    open([&](TfrmSFOAdmin &w) {
        focusSFO(w, 74001);
        // The double click and the Delete key below act on the current module row, so one has to
        // be focused first.
        ASSERT_TRUE(w.cxgModuler->locateId(74002));
        const struct
        {
            grid::GridView *grid;
            Qt::Key key;
            const char *caption;
        } adds[] = {{w.cxgSFO, Qt::Key_Insert, "Opret SFO"},
                    {w.cxgModuler, Qt::Key_Insert, "Opret SFO-modul"}};
        for (const auto &c : adds) {
            QAction *a = keyOf(c.grid, c.key);
            ASSERT_NE(a, nullptr) << c.caption;
            answerEdit(c.caption, std::nullopt);
            a->trigger();
        }
        answerEdit("Rediger SFO", std::nullopt);
        // The signal is emitted with the current index, which spares the test from working out
        // where the row lies on screen.
        Q_EMIT w.cxgSFO->doubleClicked(w.cxgSFO->currentIndex());
        answerEdit("Rediger SFO-modul", std::nullopt);
        Q_EMIT w.cxgModuler->doubleClicked(w.cxgModuler->currentIndex());
        // The SFO window itself, two edit windows opened by Insert and two opened by double click:
        // 1 + 2 + 2 = 5.
        EXPECT_EQ(modals.windowsShown(), 5);

        dialogs.expectQuestion(SletModulSpoergsmaal("Eftermiddagsmodul", "EE"), Answer::No);
        keyOf(w.cxgModuler, Qt::Key_Delete)->trigger();
        dialogs.expectQuestion(SletSFOSpoergsmaal("SFO Engen", "874102"), Answer::No);
        keyOf(w.cxgSFO, Qt::Key_Delete)->trigger();
        // Cancelled edits and a refused deletion must leave no trace, or closing the window would
        // ask about unsaved changes.
        EXPECT_FALSE(w.ModulePending());
    });
    dialogs.verifyAndClear();
}

TEST_F(SFOAdminTest, AddingAndEditingSFOsChecksTheDescriptionAndCommitsAtOnce)
{
    open([&](TfrmSFOAdmin &w) {
        // A blank description, then Annuller: nothing is added.
        answerEdit("Opret SFO", std::pair{QString("   "), QString("1")});
        // The error appears while the button's click is still running, so it is queued together
        // with the edit, before the click.
        dialogs.expectError("Fejl i Beskrivelse");
        w.btnTilfoejSFO->click();
        answerEdit("Opret SFO", std::nullopt);
        w.btnTilfoejSFO->click();
        EXPECT_EQ(count("TSFO WHERE SKOLE_ID = 74000"), 2);
        EXPECT_EQ(w.SFOer().recordCount(), 2);

        // The editors stop at the columns' lengths.
        answerEdit("Opret SFO", std::pair{QString(60, u'x'), QString(12, u'7')});
        w.btnTilfoejSFO->click();
        // Of the 60 x's typed 50 are stored, and of the 12 sevens 10.
        EXPECT_EQ(count("TSFO WHERE SKOLE_ID = 74000 AND CHAR_LENGTH(BESKRIVELSE) = 50 AND "
                        "INSTITUTIONSKODE = '7777777777'"),
                  1);
        // The blanks around the name are there on purpose: the query below finds the row only if
        // they were trimmed before storing.
        answerEdit("Opret SFO", std::pair{QString(" SFO Bakken "), QString("874103")});
        w.btnTilfoejSFO->click();
        // Committed while the window is still open.
        EXPECT_EQ(count("TSFO WHERE SKOLE_ID = 74000 AND BESKRIVELSE = 'SFO Bakken' AND "
                        "INSTITUTIONSKODE = '874103'"),
                  1);
        // The two SFOs from the start, the one with the cut-off name and SFO Bakken make four.
        EXPECT_EQ(w.SFOer().recordCount(), 4);
        EXPECT_TRUE(w.Moduler().isEmpty());

        ASSERT_TRUE(w.cxgSFO->locateId(74001));
        // Editing applies the same description check as adding, and the refused attempt leaves the
        // row free to be edited again.
        answerEdit("Rediger SFO", std::pair{QString(""), QString("x")});
        dialogs.expectError("Fejl i Beskrivelse");
        w.btnRedigerSFO->click();
        answerEdit("Rediger SFO", std::pair{QString("SFO Engen Nord"), QString("874102")});
        w.btnRedigerSFO->click();
        EXPECT_EQ(count("TSFO WHERE ID = 74001 AND BESKRIVELSE = 'SFO Engen Nord'"), 1);
    });
    dialogs.verifyAndClear();
}

TEST_F(SFOAdminTest, RemovingSFOsAsksForEachAndTakesTheirModulesAndPlaces)
{
    // Module 1701 belongs to another school. Its places are counted beforehand and must be more
    // than zero, as the comparison at the end would otherwise prove nothing.
    const int otherPlaces = count("TSFOOPLYSNINGER WHERE MODULID = 1701");
    ASSERT_GT(otherPlaces, 0);
    open([&](TfrmSFOAdmin &w) {
        // With two rows selected the button asks one question for each, in this order, and an
        // answer applies to its own row: No keeps Lærken while Yes still removes Engen.
        w.cxgSFO->selectIds({"74000", "74001"});
        dialogs.expectQuestion(SletSFOSpoergsmaal("SFO Lærken", "874101"), Answer::No);
        dialogs.expectQuestion(SletSFOSpoergsmaal("SFO Engen", "874102"), Answer::Yes);
        w.btnFjernSFO->click();
        EXPECT_EQ(count("TSFO WHERE ID = 74001"), 0);
        EXPECT_EQ(count("TSFOMODUL WHERE SFOID = 74001"), 0);
        EXPECT_EQ(count("TSFOMODUL WHERE SFOID = 74000"), 2);
        // Bertram's one place in module 74000 and the three in module 74001 give four. These are
        // module ids, although they look like the SFO ids above.
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID IN (74000, 74001)"), 4);

        // A selection takes part in what the button removes, so it is cleared to make the next
        // click act on the focused row alone.
        w.cxgSFO->clearSelectedRows();
        focusSFO(w, 74000);
        dialogs.expectQuestion(SletSFOSpoergsmaal("SFO Lærken", "874101"), Answer::Yes);
        w.btnFjernSFO->click();
        EXPECT_EQ(count("TSFO WHERE SKOLE_ID = 74000"), 0);
        EXPECT_EQ(count("TSFOMODUL WHERE SFOID = 74000"), 0);
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID IN (74000, 74001)"), 0);
        // Other schools' places stay.
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID = 1701"), otherPlaces);
        EXPECT_TRUE(w.Moduler().isEmpty());
    });
    dialogs.verifyAndClear();
}

TEST_F(SFOAdminTest, AnSFOWhoseDeletionFailsKeepsItsModulesAndPlaces)
{
    // Something else still points at Lærken, so its row cannot go.
    school.exec("CREATE TABLE TSFO_BRUG (SFOID INTEGER REFERENCES TSFO (ID))");
    // The foreign key makes the database refuse to delete SFO 74000, which forces a failure in the
    // middle of the removal without touching the program code.
    school.exec("INSERT INTO TSFO_BRUG (SFOID) VALUES (74000)");
    open([&](TfrmSFOAdmin &w) {
        focusSFO(w, 74000);
        dialogs.expectQuestion(SletSFOSpoergsmaal("SFO Lærken", "874101"), Answer::Yes);
        w.btnFjernSFO->click();
        EXPECT_EQ(dialogs.shown().back().kind, shell::MessageKind::Error);
        EXPECT_EQ(count("TSFO WHERE ID = 74000"), 1);
        // Still two modules and 1 + 3 places: whatever was deleted ahead of the SFO row must come
        // back when that row cannot go.
        EXPECT_EQ(count("TSFOMODUL WHERE SFOID = 74000"), 2);
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID IN (74000, 74001)"), 4);
        EXPECT_EQ(w.SFOer().recordCount(), 2);
    });
}

TEST_F(SFOAdminTest, ModuleChangesWaitForSaveAndARemovedModuleTakesItsPupilsPlaces)
{
    open([&](TfrmSFOAdmin &w) {
        focusSFO(w, 74000);
        answerEdit("Opret SFO-modul", std::pair{QString(""), QString("X")});
        dialogs.expectError("Fejl i Beskrivelse");
        w.btnTilfoejModul->click();
        // A refused description must not leave a half-made module row behind as a pending change.
        EXPECT_FALSE(w.ModulePending());

        answerEdit("Opret SFO-modul", std::pair{QString("Fritidsklub"), QString("FK")});
        w.btnTilfoejModul->click();
        EXPECT_TRUE(w.ModulePending());
        EXPECT_TRUE(w.btnGem->isEnabled());
        // The new module takes the focus, so the time typed next lands in its unsaved row and is
        // stored together with it.
        EXPECT_EQ(w.gbSkema->title(), "Skemaskabelon for [Fritidsklub - FK]");
        typeTime(w, "ONSDAG_E_FRA", "13:15");
        // Unlike an SFO, which is stored as soon as its edit window is accepted, a module stays in
        // the window until btnGem is pressed: the grid has three, the table still two.
        EXPECT_EQ(count("TSFOMODUL WHERE SFOID = 74000"), 2);

        ASSERT_TRUE(w.cxgModuler->locateId(74001));
        dialogs.expectQuestion(SletModulSpoergsmaal("Heldagsmodul", "LH"), Answer::Yes);
        w.btnFjernModul->click();
        // Nothing is gone until the save, and then the module and its places go together.
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID = 74001"), 3);
        w.btnGem->click();
        EXPECT_FALSE(w.ModulePending());
        EXPECT_EQ(count("TSFOMODUL WHERE ID = 74001"), 0);
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID = 74001"), 0);
        // Bertram's place in the other module of the same SFO shows that the deletion is limited
        // to the removed module.
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID = 74000"), 1);
        EXPECT_EQ(count("TSFOMODUL WHERE SFOID = 74000 AND BESKRIVELSE = 'Fritidsklub' AND "
                        "MODULKODE = 'FK' AND ONSDAG_E_FRA = '13:15'"),
                  1);
        EXPECT_EQ(modules(w), QStringList({"Fritidsklub", "Morgenmodul"}));

        // Removed and then undone: the module and its pupil's place stay.
        ASSERT_TRUE(w.cxgModuler->locateId(74000));
        dialogs.expectQuestion(SletModulSpoergsmaal("Morgenmodul", "LM"), Answer::Yes);
        w.btnFjernModul->click();
        EXPECT_EQ(modules(w), QStringList({"Fritidsklub"}));
        // Undo only has to drop the pending removal, since neither the module nor the place had
        // been deleted in the database yet.
        w.btnFortryd->click();
        EXPECT_EQ(modules(w), QStringList({"Fritidsklub", "Morgenmodul"}));
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID = 74000"), 1);
        EXPECT_EQ(count("TSFOMODUL WHERE ID = 74000"), 1);
    });
    dialogs.verifyAndClear();
}

TEST_F(SFOAdminTest, ScheduleTimesAreCheckedBeforeTheyArePending)
{
    open([&](TfrmSFOAdmin &w) {
        focusSFO(w, 74000);
        ASSERT_TRUE(w.cxgModuler->locateId(74000));
        // The stored span is 06:30 - 08:00. A new end is checked against the stored start (06:30 -
        // 06:00) and a new start against the stored end (08:30 - 08:00), so the order is tested
        // whichever field is edited.
        const struct
        {
            const char *field, *text, *error;
        } refused[] = {
            {"MANDAG_M_FRA", "25:00",
             "\"25:00\" er ikke et klokkeslæt. Skriv det som tt:mm, f.eks. 07:30."},
            {"MANDAG_M_TIL", "06:00", "Tidsrummet 06:30 - 06:00 slutter, før det begynder."},
            {"MANDAG_M_FRA", "08:30", "Tidsrummet 08:30 - 08:00 slutter, før det begynder."},
        };
        for (const auto &c : refused) {
            dialogs.expectError(QString::fromUtf8(c.error));
            typeTime(w, c.field, c.text);
            EXPECT_FALSE(w.ModulePending()) << c.text;
            // A refused time goes back to the stored one in the field. That also keeps the cases
            // independent, because each starts again from 06:30 - 08:00.
            EXPECT_EQ(w.Tidsfelt("MANDAG_M_FRA")->text(), "06:30");
            EXPECT_EQ(w.Tidsfelt("MANDAG_M_TIL")->text(), "08:00");
        }
        // A valid time is rewritten with two-digit hours, so 8:15 shows and is stored as 08:15.
        typeTime(w, "MANDAG_M_TIL", "8:15");
        EXPECT_EQ(w.Tidsfelt("MANDAG_M_TIL")->text(), "08:15");
        typeTime(w, "TIRSDAG_M_FRA", "");
        EXPECT_TRUE(w.ModulePending());
        w.btnGem->click();
        // A cleared time is stored as NULL rather than an empty string, and its partner keeps
        // 08:00: a span may be open at one end.
        EXPECT_EQ(count("TSFOMODUL WHERE ID = 74000 AND MANDAG_M_TIL = '08:15' AND TIRSDAG_M_FRA "
                        "IS NULL AND TIRSDAG_M_TIL = '08:00'"),
                  1);
    });
    dialogs.verifyAndClear();
}

TEST_F(SFOAdminTest, MovingToAnotherSFOOrClosingAsksAboutPendingModuleChanges)
{
    open([&](TfrmSFOAdmin &w) {
        focusSFO(w, 74000);
        answerEdit("Opret SFO-modul", std::pair{QString("Aftenmodul"), QString("AM")});
        w.btnTilfoejModul->click();
        // No discards them before the other SFO's modules are shown.
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::No);
        // The question comes from the timer handler that focusSFO calls, so its answer has to be
        // queued before the move.
        focusSFO(w, 74001);
        EXPECT_EQ(modules(w), QStringList({"Eftermiddagsmodul"}));
        EXPECT_EQ(count("TSFOMODUL WHERE BESKRIVELSE = 'Aftenmodul'"), 0);
        EXPECT_FALSE(w.ModulePending());

        // Yes saves them.
        ASSERT_TRUE(w.cxgModuler->locateId(74002));
        typeTime(w, "FREDAG_E_FRA", "12:30");
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
        focusSFO(w, 74000);
        // The time was saved to module 74002 of the SFO being left, although the grid's focus had
        // already moved to the other one.
        EXPECT_EQ(count("TSFOMODUL WHERE ID = 74002 AND FREDAG_E_FRA = '12:30'"), 1);

        ASSERT_TRUE(w.cxgModuler->locateId(74000));
        typeTime(w, "FREDAG_M_FRA", "06:00");
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
        // Closing asks the same question as moving. The step closes the window itself here, so
        // open() finds it hidden and does not reject it a second time.
        w.reject();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(count("TSFOMODUL WHERE ID = 74000 AND FREDAG_M_FRA = '06:00'"), 1);
    dialogs.verifyAndClear();
}

TEST_F(SFOAdminTest, AFailedSaveKeepsTheEditsAndRollsBackOnlyItsOwnWork)
{
    // The constraint lets the test make a save fail at will: a module named Afvist is refused by
    // the database, while the window's own description check accepts it.
    school.exec("ALTER TABLE TSFOMODUL ADD CONSTRAINT CK_TSFOMODUL_TEST CHECK (BESKRIVELSE <> "
                "'Afvist')");
    open([&](TfrmSFOAdmin &w) {
        focusSFO(w, 74000);
        ASSERT_TRUE(w.cxgModuler->locateId(74001));
        // Two changes go into one save, a removal the database would accept and a rename it
        // refuses, so the checks can tell whether the first is undone when the second fails.
        dialogs.expectQuestion(SletModulSpoergsmaal("Heldagsmodul", "LH"), Answer::Yes);
        w.btnFjernModul->click();
        ASSERT_TRUE(w.cxgModuler->locateId(74000));
        answerEdit("Rediger SFO-modul", std::pair{QString("Afvist"), QString("AF")});
        w.btnRedigerModul->click();
        w.btnGem->click();
        // The assertion guards the next line, as calling back() on an empty list is undefined.
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().kind, shell::MessageKind::Error);
        EXPECT_TRUE(w.ModulePending());
        // Both edits survive in the window: Heldagsmodul is still removed and Morgenmodul still
        // carries its new name.
        EXPECT_EQ(modules(w), QStringList({"Afvist"}));
        // The removed module's places were deleted in the same transaction and came back.
        EXPECT_EQ(count("TSFOMODUL WHERE ID = 74001"), 1);
        EXPECT_EQ(count("TSFOOPLYSNINGER WHERE MODULID = 74001"), 3);
        EXPECT_EQ(count("TSFOMODUL WHERE ID = 74000 AND BESKRIVELSE = 'Morgenmodul'"), 1);

        // Moving to another SFO saves again; the failure keeps the SFO and its edits.
        w.cxgSFO->locateId(74001);
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
        shell::showErrorsOf([&] { w.tiModulerTimer(); });
        // locateId had moved the grid to 74001, so the focus must be put back; otherwise the
        // pending modules would appear under the wrong SFO.
        EXPECT_EQ(w.FocusedSFOId(), 74000);
        EXPECT_EQ(modules(w), QStringList({"Afvist"}));

        // "Fortryd" gives the rows back as the database holds them.
        w.btnFortryd->click();
        EXPECT_EQ(modules(w), QStringList({"Heldagsmodul", "Morgenmodul"}));
    });
}

// Lærkeby Kommune (874), whose administration links Lærkereden (74000) to Lærkeskolen (74000);
// Engbo (74001) is linked to no school and Gammelgården (74002) was removed.
class KommunaleSFOerTest : public SFOAdminTest
{
protected:
    // Works like open() but for the municipality's window. Forvaltning has to be set before the
    // call because it decides which window opens; SetUp resets it for the next test.
    void openKommunale(const std::function<void(TfrmFritidsordningNy &)> &step)
    {
        modals.expect("frmFritidsordningNy", [&step](QDialog &d) {
            step(static_cast<TfrmFritidsordningNy &>(d));
            if (d.isVisible())
                d.reject();
        });
        Bruger().Skole->Forvaltning = true;
        ShowSkolefritidsordning(nullptr);
    }
    static QStringList names(const db::DataSet &ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toString();
        out.sort();
        return out;
    }
    // Gives 1 for a linked SFO, 0 for one that is listed but not linked, and -1 when it is not in
    // the list at all, which keeps a removed SFO apart from an unlinked one.
    static int ticked(const db::DataSet &ds, int id)
    {
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex("FRITIDSORDNING_ID")).toInt() == id)
                return ds.value(r, ds.fieldIndex("VALGT")).toInt();
        return -1;
    }
};

TEST_F(KommunaleSFOerTest, TheMunicipalitysSFOsAndSchoolsAreListed)
{
    openKommunale([&](TfrmFritidsordningNy &w) {
        EXPECT_EQ(w.windowTitle(), "Kommunale SFOer");
        EXPECT_EQ(names(w.Fritidsordninger(), "NAVN"),
                  QStringList({"SFO Engbo", "SFO Lærkereden"}));
        EXPECT_EQ(names(w.Skoler(), "SKOLENAVN"), QStringList({"Engskolen", "Lærkeskolen"}));
        ASSERT_TRUE(w.cxgSkoler->locateId(74000));
        EXPECT_EQ(w.gbTilknyttede->title(), "SFOer for skole: Lærkeskolen");
        // For Lærkeskolen the three SFOs cover the three outcomes: 74000 is linked, 74001 is only
        // listed and 74002 was removed.
        EXPECT_EQ(ticked(w.Tilknyttede(), 74000), 1);
        EXPECT_EQ(ticked(w.Tilknyttede(), 74001), 0);
        EXPECT_EQ(ticked(w.Tilknyttede(), 74002), -1);
        ASSERT_TRUE(w.cxgSkoler->locateId(74001));
        EXPECT_EQ(w.gbTilknyttede->title(), "SFOer for skole: Engskolen");
        // The link belongs to the pair of SFO and school, so the SFO ticked for Lærkeskolen is
        // unticked for Engskolen.
        EXPECT_EQ(ticked(w.Tilknyttede(), 74000), 0);
    });
}

TEST_F(KommunaleSFOerTest, TickingLinksOnceAndClearingUnlinks)
{
    // The ticks are applied in order and links is the number of rows left at the end. Ticking
    // twice must not add a second row, and clearing a link that does not exist must pass quietly.
    const struct
    {
        QList<bool> ticks;
        int links;
    } cases[] = {
        {{true}, 1}, {{true, true}, 1}, {{true, false}, 0}, {{false}, 0}, {{true, false, true}, 1},
    };
    for (const auto &c : cases) {
        // Starts the case without a link, as an earlier case may have left one.
        school.exec("DELETE FROM TFRITIDSORDNINGTILSKOLE WHERE FRITIDSORDNING_ID = 74001");
        openKommunale([&](TfrmFritidsordningNy &w) {
            ASSERT_TRUE(w.cxgSkoler->locateId(74001));
            for (bool tick : c.ticks)
                w.SetTilknyttet(74001, tick);
            EXPECT_EQ(ticked(w.Tilknyttede(), 74001), c.ticks.last() ? 1 : 0);
        });
        EXPECT_EQ(count("TFRITIDSORDNINGTILSKOLE WHERE FRITIDSORDNING_ID = 74001 AND SKOLE_ID = "
                        "74001"),
                  c.links);
    }
    // The tick column posts through the same procedure.
    openKommunale([&](TfrmFritidsordningNy &w) {
        ASSERT_TRUE(w.cxgSkoler->locateId(74000));
        // The column is looked up by field name and the value written to the source model, so
        // neither the layout nor the sorting of the view matters.
        const int column = w.cxgTilknyttede->columnOfField("VALGT");
        for (int r = 0; r < w.Tilknyttede().recordCount(); ++r)
            if (w.Tilknyttede().value(r, w.Tilknyttede().fieldIndex("FRITIDSORDNING_ID")) == 74000)
                w.cxgTilknyttede->sourceModel()->setData(
                    w.cxgTilknyttede->sourceModel()->index(r, column), 0, Qt::EditRole);
    });
    EXPECT_EQ(count("TFRITIDSORDNINGTILSKOLE WHERE FRITIDSORDNING_ID = 74000"), 0);
    // Other municipalities' links are untouched.
    EXPECT_EQ(count("TFRITIDSORDNINGTILSKOLE WHERE FRITIDSORDNING_ID = 6001"), 1);
}

TEST_F(KommunaleSFOerTest, AddedAndRemovedSFOsBelongToTheMunicipality)
{
    openKommunale([&](TfrmFritidsordningNy &w) {
        dialogs.expectText("SFOens navn:", "");
        w.btnTilfoej->click();
        dialogs.expectText("SFOens navn:", std::nullopt);
        w.btnTilfoej->click();
        // An empty name and a cancelled prompt both add nothing. The count is three and not two
        // because the removed Gammelgården is still a row in the table.
        EXPECT_EQ(count("TFRITIDSORDNING WHERE KOMMUNE_ID = 874"), 3);
        dialogs.expectText("SFOens navn:", "SFO Skovly");
        w.btnTilfoej->click();
        EXPECT_EQ(count("TFRITIDSORDNING WHERE KOMMUNE_ID = 874 AND NAVN = 'SFO Skovly' AND "
                        "DELETED = 0"),
                  1);
        EXPECT_EQ(dialogs.textsAsked().back().caption, "Ny SFO");

        // A name edited in the grid is committed at once.
        ASSERT_TRUE(w.cxgFritidsordninger->locateId(74001));
        QAbstractItemModel *model = w.cxgFritidsordninger->sourceModel();
        // The row is the current one in source terms, matching the source model it is used with; a
        // view row could point at another SFO once the grid is sorted.
        model->setData(model->index(w.cxgFritidsordninger->currentSourceRow(),
                                    w.cxgFritidsordninger->columnOfField("NAVN")),
                       "SFO Engbo Øst");
        EXPECT_EQ(count("TFRITIDSORDNING WHERE ID = 74001 AND NAVN = 'SFO Engbo Øst' AND "
                        "KOMMUNE_ID = 874"),
                  1);

        ASSERT_TRUE(w.cxgFritidsordninger->locateId(74000));
        dialogs.expectQuestion("Vil du slette SFOen \"SFO Lærkereden\"?", Answer::No);
        w.btnFjern->click();
        EXPECT_EQ(count("TFRITIDSORDNING WHERE ID = 74000 AND DELETED = 0"), 1);
        dialogs.expectQuestion("Vil du slette SFOen \"SFO Lærkereden\"?", Answer::Yes);
        w.btnFjern->click();
        EXPECT_EQ(dialogs.shown().back().caption, "Slet SFO");
        // Removal marks the row as deleted and keeps it in the table, so the lists have to filter
        // on DELETED.
        EXPECT_EQ(count("TFRITIDSORDNING WHERE ID = 74000 AND DELETED = 1"), 1);
        EXPECT_EQ(names(w.Fritidsordninger(), "NAVN"),
                  QStringList({"SFO Engbo Øst", "SFO Skovly"}));
        // Gone from every school's link list.
        for (int skole : {74000, 74001}) {
            ASSERT_TRUE(w.cxgSkoler->locateId(skole));
            EXPECT_EQ(ticked(w.Tilknyttede(), 74000), -1) << skole;
        }
    });
    dialogs.verifyAndClear();
}

TEST_F(KommunaleSFOerTest, TheEnrolmentOverviewOpensTheMunicipalitysSFOs)
{
    // The user is moved to municipality 860 before the overview is created, so the expected names
    // cannot be mistaken for those of 874, which SetUp had chosen.
    TBruger &b = Bruger();
    b.AktuelSkoleId = 6003;
    b.Skole->Id = 6003;
    b.Skole->KommuneId = 860;
    b.Skole->AdminKommune = 860;
    b.Skole->Forvaltning = true;
    auto overview = TfrmSkoleIndskrivning::CreateForMunicipality(nullptr, QDate(2027, 9, 1), 860,
                                                                 dm.pFIBDatabase);
    overview->Open();
    auto *button = overview->tsIndstillinger->findChild<QPushButton *>("btnSFOer");
    // Stops the test when the button is not found, since the lines below use the pointer.
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QStringList shown;
    modals.expect("frmFritidsordningNy", [&](QDialog &d) {
        // The names are copied while the window exists; the comparison comes after it has closed.
        shown = names(static_cast<TfrmFritidsordningNy &>(d).Fritidsordninger(), "NAVN");
        d.reject();
    });
    button->click();
    EXPECT_EQ(shown, QStringList({"SFO Aaby", "SFO Dalby"}));
}

TEST_F(KommunaleSFOerTest, ASchoolOpensItsOwnWindowFromTheMenu)
{
    modals.expect("frmSFOAdmin", [](QDialog &d) { d.reject(); });
    // Forvaltning is still false from SetUp, so the same call that openKommunale uses leads to the
    // school's own window here.
    ShowSkolefritidsordning(nullptr);
    EXPECT_EQ(modals.windowsShown(), 1);
}

// The SFO list of Lærkeskolen, printed through the recording engine with the shipped template.
class SFOListeTest : public SFOAdminTest
{
protected:
    // Adds the shared database on top of the school's, so the base class has to be set up first.
    void SetUp() override
    {
        SFOAdminTest::SetUp();
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
    }
    // Undoes SetUp in reverse. The derived class's shared is destroyed before the base class's dm,
    // so dm releases it here while it still exists.
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        SFOAdminTest::TearDown();
    }
    // Sets every item, so a call replaces the earlier ticks and an empty list clears them all. A
    // text that is not in the list is passed over without an error.
    static void tick(QListWidget *list, const QStringList &texts)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(texts.contains(list->item(i)->text()) ? Qt::Checked
                                                                               : Qt::Unchecked);
    }
    // Gives the items in list order with + for ticked and - for unticked, so one comparison covers
    // the content, the order and the starting ticks.
    static QStringList texts(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }

    tests::TestDatabase shared{local::SchemaKind::Shared};
    tests::ScriptedPrintDialogs printDialogs;
};

TEST_F(SFOListeTest, TheWindowListsTheSFOsModulesAndClassesAndNeedsAClass)
{
    TfrmUdskrivSFOListe w(nullptr);
    EXPECT_EQ(w.windowTitle(), "Udskriv SFO liste");
    ASSERT_EQ(w.cbSFO->count(), 2);
    // SFO Engen comes first and Lærken second, which is why the printing tests pick index 1.
    EXPECT_EQ(w.cbSFO->itemText(0), "SFO Engen");
    EXPECT_EQ(texts(w.clbModuler), QStringList({"Eftermiddagsmodul-"}));
    w.cbSFO->setCurrentIndex(1);
    // Choosing another SFO refills the module list, and its modules start unticked, whereas the
    // classes start ticked.
    EXPECT_EQ(texts(w.clbModuler), QStringList({"Morgenmodul-", "Heldagsmodul-"}));
    // The leavers' class is no class to print.
    EXPECT_EQ(texts(w.clbKlasser), QStringList({"0.A+", "2.A+"}));

    tests::RecordingEngines engines;
    tick(w.clbKlasser, {});
    dialogs.expectMessage("Der skal vælges mindst én klasse.", shell::MessageKind::Error);
    w.btnUdskriv->click();
    EXPECT_EQ(dialogs.shown().back().caption, "SFO Liste");
    // The check on the classes stops the run before any report reaches an engine.
    EXPECT_TRUE(engines.recordings().isEmpty());
    dialogs.verifyAndClear();
}

TEST_F(SFOListeTest, OneModuleListsItsPupilsOfTheTickedClassesWithTheirParents)
{
    TfrmUdskrivSFOListe w(nullptr);
    w.cbSFO->setCurrentIndex(1);
    tests::RecordingEngines engines;
    // A pupil is printed when both the module and the class are ticked. Bertram is in 0.A, so
    // Morgenmodul with 2.A alone gives no rows. Without any module the list still prints, empty,
    // while a missing class is an error.
    const struct
    {
        QStringList modules, classes, pupils;
    } cases[] = {
        // Daniel left 2.A before the work date; Cecilie's place has the zero end date.
        {{"Heldagsmodul"}, {"0.A", "2.A"}, {"Alberte", "Cecilie"}},
        {{"Heldagsmodul"}, {"2.A"}, {"Cecilie"}},
        {{"Morgenmodul"}, {"0.A", "2.A"}, {"Bertram"}},
        {{"Morgenmodul"}, {"2.A"}, {}},
        {{"Morgenmodul", "Heldagsmodul"}, {"0.A"}, {"Alberte", "Bertram"}},
        {{}, {"0.A", "2.A"}, {}},
    };
    for (const auto &c : cases) {
        tick(w.clbModuler, c.modules);
        tick(w.clbKlasser, c.classes);
        // The print options are asked for in each run, so each click needs its own queued answer.
        printDialogs.answerOptions(2);
        w.btnUdskriv->click();
        QStringList pupils;
        // The last recording belongs to the click just made. The names are sorted before
        // comparing, so the row order of the report is left open.
        for (const report::RecordedEvent &r : engines.last().rows())
            pupils << r.value("Elev.Fornavn");
        pupils.sort();
        EXPECT_EQ(pupils, c.pupils)
            << c.modules.join(",").toStdString() << " / " << c.classes.join(",").toStdString();
    }

    // The records of the runs above have all arrived before the last run starts, so its record
    // is the one after them.
    const auto sfoListRecords = [this] {
        return p19Records(
            [](const QJsonObject &o) { return o["short_message"] == "Udskrift af SFO-liste"; });
    };
    const qsizetype earlier = sfoListRecords().size();
    tick(w.clbModuler, {"Heldagsmodul"});
    tick(w.clbKlasser, {"0.A", "2.A"});
    printDialogs.answerOptions(2);
    w.btnUdskriv->click();
    QHash<QString, report::RecordedEvent> byName;
    for (const report::RecordedEvent &r : engines.last().rows())
        byName.insert(r.value("Elev.Fornavn"), r);
    // Checked first because the index operator of QHash inserts an empty record for a missing
    // name, which would hide the real cause behind a string of wrong values.
    ASSERT_TRUE(byName.contains("Alberte"));
    ASSERT_TRUE(byName.contains("Cecilie"));
    // The bonus mother on the lists is no parent; the order of the rows does not matter.
    const struct
    {
        const char *pupil, *field, *value;
    } parents[] = {
        {"Alberte", "Forældre.Mor.Fornavn", "Louise"},
        {"Alberte", "Forældre.Mor.Efternavn", "Lund"},
        {"Alberte", "Forældre.Mor.Telefon_Arbejde", "86 74 00 10"},
        {"Alberte", "Forældre.Far.Fornavn", "Mads"},
        {"Alberte", "Forældre.Far.Telefon_Mobil", "40 74 00 11"},
        {"Alberte", "Forældre.Far.Telefon_Hjem", ""},
        {"Cecilie", "Forældre.Mor.Fornavn", ""},
        {"Cecilie", "Forældre.Far.Fornavn", "Ole"},
        {"Cecilie", "Elev.Klasse", "2.A"},
        {"Alberte", "Modul.Navn", "Heldagsmodul"},
    };
    // The field names contain Danish letters, so the C strings are decoded as UTF-8 explicitly. A
    // missing parent or phone number is expected as an empty value.
    for (const auto &p : parents)
        EXPECT_EQ(byName[p.pupil].value(QString::fromUtf8(p.field)), QString::fromUtf8(p.value))
            << p.pupil << " " << p.field;
    // The SFO's name is handed to the report once as a variable and is not repeated as a row
    // value.
    EXPECT_EQ(engines.last().lines("variable SFO.Navn = SFO Lærken").size(), 1);
    EXPECT_FALSE(printDialogs.progressTexts().filter("Udskriver..").isEmpty());
    const auto found = sfoListRecords();
    // One printed list gives one log record however many pupils it holds, and the record names two
    // persons for the two pupils printed.
    ASSERT_EQ(found.size(), earlier + 1);
    EXPECT_EQ(persons(found.last()), QStringList({"0902184058", "1204204000"}));
}

TEST_F(SFOListeTest, AMotherWithoutPhonesPrintsHerNameOnly)
{
    TfrmUdskrivSFOListe w(nullptr);
    w.cbSFO->setCurrentIndex(1);
    tick(w.clbModuler, {"Morgenmodul"});
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    w.btnUdskriv->click();
    const QList<report::RecordedEvent> rows = engines.last().rows();
    // Bertram is the only pupil in Morgenmodul; a mother without phone numbers must not make his
    // row disappear.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("Forældre.Mor.Fornavn"), "Nanna");
    for (const char *phone : {"Telefon_Hjem", "Telefon_Mobil", "Telefon_Arbejde"})
        EXPECT_EQ(rows[0].value(QStringLiteral("Forældre.Mor.") + phone), "") << phone;
}

} // namespace

TEST_F(SFOAdminTest, EnterInAScheduleTimeStoresItAndPressesNoButton)
{
    open([&](TfrmSFOAdmin &w) {
        // Key events and focus depend on an active window, which a test run does not get by
        // itself.
        QApplication::setActiveWindow(&w);
        focusSFO(w, 74000);
        ASSERT_TRUE(w.cxgModuler->locateId(74000));
        QLineEdit *e = w.Tidsfelt("MANDAG_M_TIL");
        e->setFocus();
        // Selecting the old time first makes the typed one replace it instead of being added to
        // it.
        e->selectAll();
        QTest::keyClicks(e, "08:15");
        // In a QDialog, Enter can also press a default button, so the key that finishes the time
        // could open an edit window as well.
        QTest::keyClick(e, Qt::Key_Return);
        // No "Opret SFO" and no question: the time waits for "&Gem".
        EXPECT_TRUE(dialogs.shown().empty());
        // Only the SFO window itself has been shown, so no edit window came up.
        EXPECT_EQ(modals.windowsShown(), 1);
        EXPECT_TRUE(w.ModulePending());
        w.btnGem->click();
    });
    EXPECT_EQ(count("TSFOMODUL WHERE ID = 74000 AND MANDAG_M_TIL = '08:15'"), 1);
}
