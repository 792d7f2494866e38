/*
 * Checks the exam overview window at two levels. Plain rule functions are called directly with
 * tables of input and expected output, while the window and its dialogs run against a demo school
 * database to which SetUp adds exam 61000. A window test registers the expected dialog or message
 * first, then performs the action that opens it, because the handler stands in for the user during
 * the modal call. Handlers drive the widgets, and the database and the access log are read
 * afterwards to see what was stored. The country setting is shared global state, so the fixture
 * puts it back around each test.
 */
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "core/dm/dm_common.h"
#include "core/net/country_settings.h"
#include "exams/proeve_dialogs.h"
#include "exams/proeve_oversigt.h"
#include "exams/proeve_oversigt_rules.h"
#include "exams/proeve_oversigt_window.h"
#include "exams/pupil_pick_dialog.h"
#include "grades/gl_elevkaraktere.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <stdexcept>

using namespace proeveoversigt;

TEST(ProeveOversigtRules, KindLabelsOfTheOverviewAndTheLookupDiffer)
{
    // Kind 1 at level 7 is the one row where the two functions disagree: the overview leaves the
    // label blank while the lookup says FP9. Unknown kinds (0 and 3 here) give an empty label in
    // both.
    const struct
    {
        bool gl;
        int art, trin;
        const char *oversigt, *lookup;
    } cases[] = {
        {false, 1, 7, "", "FP9"},       {false, 1, 8, "FP8", "FP8"}, {false, 1, 9, "FP9", "FP9"},
        {false, 2, 10, "FP10", "FP10"}, {false, 3, 9, "", ""},       {true, 1, 9, "FSA", "FSA"},
        {true, 2, 10, "FSAU", "FSAU"},  {true, 0, 9, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProveArtLabel(c.gl, c.art, c.trin), QString::fromUtf8(c.oversigt))
            << c.gl << c.art << c.trin;
        EXPECT_EQ(LookupProveArtLabel(c.gl, c.art, c.trin), QString::fromUtf8(c.lookup))
            << c.gl << c.art << c.trin;
    }
}

TEST(ProeveOversigtRules, ProvetypeHighlightCopyAndTerms)
{
    // Kind 1 adds [FP9] and kind 2 adds [FP10]; with the first argument true the subject name
    // stays bare.
    EXPECT_EQ(ProveTypeTekst(false, "Dansk", 1), "Dansk [FP9]");
    EXPECT_EQ(ProveTypeTekst(false, "Dansk", 2), "Dansk [FP10]");
    EXPECT_EQ(ProveTypeTekst(true, "Dansk", 1), "Dansk");

    const QDate d(2027, 5, 4);
    // An exam spans several days only when both dates are real and differ. A null on either side,
    // or 1899-12-30 as the second date, counts as no second day, so of these rows just 4 May to 5
    // May 2027 gives true.
    const struct
    {
        QVariant dato, dato2;
        bool flere;
    } dage[] = {
        {d, d, false},
        {d, QVariant(QMetaType(QMetaType::QDate)), false},
        {QVariant(QMetaType(QMetaType::QDate)), d, false},
        {d, QDate(1899, 12, 30), false},
        {d, d.addDays(1), true},
    };
    for (const auto &c : dage)
        EXPECT_EQ(ErFlereDage(c.dato, c.dato2), c.flere) << c.dato2.toString().toStdString();

    // The prefix has no space after "af"; the copy test further down searches the database for
    // exactly this text.
    EXPECT_EQ(KopiBetegnelse("9a"), "Kopi af9a");
    // The result is cut to 50 characters: the prefix takes 7, so 43 of the 50 x's remain.
    const QString lang(50, u'x');
    EXPECT_EQ(KopiBetegnelse(lang), QString("Kopi af") + QString(43, u'x'));

    // The terms come from the school year's text, winter before summer. The window test expects
    // the same two strings in w.Terminer.
    EXPECT_EQ(ProveTerminer("2026/27"),
              QStringList({"December/januar 2026/27", "Maj/juni 2026/27"}));
    // With the flag false the new regime starts in 2016, so 2015 is the last old year. With the
    // flag true even 2026 stays under the old one.
    EXPECT_TRUE(NytRegime(false, 2016));
    EXPECT_FALSE(NytRegime(false, 2015));
    EXPECT_FALSE(NytRegime(true, 2026));
}

TEST(ProeveOversigtRules, QuestionTextsCarryTheirCounts)
{
    // The texts are compared character by character, including the line breaks and the trailing
    // tab, and the dialog expectations reuse these functions. Changing a blank here changes what
    // the user sees.
    EXPECT_EQ(SletProverSpoergsmaal(1),
              "Vil du slette den valgte prøve?\r\n\r\nDenne handling kan ikke fortrydes!\t");
    EXPECT_EQ(SletProverSpoergsmaal(2),
              "Vil du slette de valgte prøver?\r\n\r\nDenne handling kan ikke fortrydes!\t");
    // The two blanks between the number and the noun are part of the expected text.
    EXPECT_EQ(KopierProverSpoergsmaal(1), "Vil du kopiere 1  prøve?");
    EXPECT_EQ(KopierProverSpoergsmaal(3), "Vil du kopiere 3  prøver?");
    EXPECT_EQ(TilmeldEleverSpoergsmaal(1, "Da [9.A]"),
              "Vil du tilmelde 1 elev til prøven Da [9.A]");
    EXPECT_EQ(TilmeldEleverSpoergsmaal(4, "Da [9.A]"),
              "Vil du tilmelde 4 elever til prøven Da [9.A]");
    EXPECT_EQ(AfmeldEleverSpoergsmaal(2),
              "Vil du slette 2 tilmeldinger?\rNB! Denne handling kan ikke fortrydes!");
    EXPECT_EQ(FjernTilforordnetSpoergsmaal(1),
              "Vil du slette 1 censor eller læren?\rNB! Denne handling kan ikke fortrydes!");
    // A long caption is shortened before the id is appended, while the short one below is kept
    // whole. The flag chooses between PrøveID (false) and ElevID (true).
    EXPECT_EQ(IdCaption("Oversigt over prøver og mere", false, 7),
              "Oversigt over prøver PrøveID: 7");
    EXPECT_EQ(IdCaption("Oversigt", true, 2001), "Oversigt ElevID: 2001");
}

TEST(ProeveOversigtRules, PostcodesAndExcludedIdsMustBeWholeNumbers)
{
    // Surrounding blanks are dropped before the number is read. Empty input means no postcode and
    // gives null, whereas text such as "88a0" throws instead of being read as 88.
    EXPECT_EQ(PostnrVaerdi(" 8830 ").toInt(), 8830);
    EXPECT_TRUE(PostnrVaerdi("").isNull());
    EXPECT_THROW(PostnrVaerdi("88a0"), std::runtime_error);
    // The ids end up inside the SQL text, so each one is read as a whole number and the list is
    // written anew: " 2001, 2003 " becomes (2001,2003).
    EXPECT_TRUE(TilmeldEleverTilProveSql(" 2001, 2003 ").contains("NOT ETH.ELEVID IN (2001,2003)"));
    // An empty list has to drop the condition altogether, since IN () is not valid SQL.
    EXPECT_FALSE(TilmeldEleverTilProveSql("").contains("NOT ETH.ELEVID"));
    // Anything that is not a number stops the building of the query with an exception, so no part
    // of it reaches the statement.
    EXPECT_THROW(TilmeldEleverTilProveSql("2001) OR (1=1"), std::invalid_argument);
}

namespace {

// Gives the window tests a known exam, 61000, and helpers that open the window, move to an exam or
// tab and read back the database and the log. The ids from 61000 upwards belong to the rows added
// by the tests.
class ProeveOversigtTest : public tests::DemoSchoolWindowTest
{
protected:
    void SetUp() override
    {
        tests::DemoSchoolWindowTest::SetUp();
        // Two tests switch the country to 1, and the setting outlives the window. Setting it here
        // makes each test start as Denmark whatever ran before.
        CountrySettings().Country = 0;
        // A level-7 exam of kind 1, over one day, with a censor, a text requirement and two
        // enrolments from 7.B.
        school.exec("INSERT INTO TPROVEBEKENDTGORELSE (ID, SKOLEAR, KLASSETRIN, FAGID, "
                    "BETEGNELSE, PROVEART, PROVETYPEID) VALUES (61000, 2026, 7, 2003, 'Tysk, "
                    "mundtlig', 1, 2)");
        // The term dates and rooms are compared again in the copy test, and 'Lokale 7' in the
        // Escape test, so changed values must be changed there too. SKOLEARID 102 is the year
        // whose exams the window lists.
        school.exec("INSERT INTO TPROVE (ID, SKOLEARID, PROVEBEKENDTGORELSEID, BETEGNELSE, DATO, "
                    "DATO2, START_KL, PROVELOKALER, FORBEREDELSESLOKALER) VALUES (61000, 102, "
                    "61000, '9a', '2027-05-20', '2027-05-20', '09:00', 'Lokale 7', 'Lokale 8')");
        // COMPUTERBRUG is a bit mask: bit 0 (value 1) is the pupil's own computer and bit 1 (value
        // 2) the school's. One pupil gets each value so that both switches can be tested.
        school.exec("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID, COMPUTERBRUG) VALUES (61000, "
                    "2001, 1)");
        school.exec("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID, COMPUTERBRUG) VALUES (61000, "
                    "2005, 2)");
        // Type 1 is a censor and type 2 a teacher, as the test of the censor tab shows by
        // switching between them.
        school.exec("INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, "
                    "FORNAVN, EFTERNAVN) VALUES (61000, 61000, 1, 'Carl', 'Censor')");
        school.exec("INSERT INTO TPROVEOPGIVELSER (ID, PROVEID, TEKST) VALUES (61000, 61000, "
                    "'Digte')");
    }
    void TearDown() override
    {
        // Runs also when a test has stopped early at an ASSERT, so Greenland does not leak into
        // the next test.
        CountrySettings().Country = 0;
        tests::DemoSchoolWindowTest::TearDown();
    }
    // Reads any single value as a number, not just counts; some tests use it to fetch an id or a
    // flag.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // The window opened as the program opens it, handed to the step instead of its modal loop.
    void open(const std::function<void(TfrmProeveOversigt &)> &step)
    {
        // The handler must be registered before the window is shown, because the call below does
        // not return until the window has closed. That also makes it sound to capture step by
        // reference.
        modals.expect("frmProeveOversigt", [&](QDialog &d) {
            auto &w = static_cast<TfrmProeveOversigt &>(d);
            // An ASSERT that fails inside the step returns from the step alone, so the reject
            // below still closes the window.
            step(w);
            w.reject();
        });
        ShowProeveOversigt(nullptr, true);
    }
    // Moves to the exam and loads its tabs at once, so the caller can read fields and data sets
    // straight away. With unsaved edits the move first asks whether to save. A failed ASSERT here
    // leaves this helper but not the calling test.
    static void focus(TfrmProeveOversigt &w, int id)
    {
        ASSERT_TRUE(w.LocateProve(id));
        w.LoadTabs();
    }
    // Loads after the switch, because the data set of a tab is wanted for the tab now in front.
    static void tab(TfrmProeveOversigt &w, QWidget *t)
    {
        w.pcProve->setCurrentWidget(t);
        w.LoadTabs();
    }
    // Returns the access log records whose message matches exactly; the callers check how many
    // there are, so an extra load of personal data shows up as a failure.
    QList<QJsonObject> p19(const QString &message) const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["short_message"].toString() == message; });
    }
};

} // namespace

TEST_F(ProeveOversigtTest, TheComputerUseDialogKeepsTicksWhileDisabled)
{
    // The own-computer box is enabled only while a subject is ticked. Unticking the subject
    // disables it again but keeps its tick, which is why egen comes back true below.
    modals.expect("frmComputerBrug", [](QDialog &d) {
        auto &dlg = static_cast<TfrmComputerBrug &>(d);
        EXPECT_FALSE(dlg.cbEgenComputer->isEnabled());
        dlg.cbDanskSprog->setChecked(true);
        dlg.cbEgenComputer->setChecked(true);
        dlg.cbDanskSprog->setChecked(false);
        EXPECT_FALSE(dlg.cbEgenComputer->isEnabled());
        dlg.btnOK->click();
    });
    // The flags serve as output only. Three go in as true and come back false, although two of
    // those boxes are never touched in the dialog, so the dialog does not start from the caller's
    // values.
    bool dansk = true, matematik = true, skolens = true, egen = false;
    EXPECT_TRUE(AskComputerBrug(dansk, matematik, skolens, egen, nullptr));
    EXPECT_FALSE(dansk);
    EXPECT_FALSE(matematik);
    EXPECT_FALSE(skolens);
    EXPECT_TRUE(egen);

    // Ticks made before a cancel must not reach the caller's variables.
    modals.expect("frmComputerBrug", [](QDialog &d) {
        auto &dlg = static_cast<TfrmComputerBrug &>(d);
        dlg.cbMatematik->setChecked(true);
        dlg.btnAfbryd->click();
    });
    EXPECT_FALSE(AskComputerBrug(dansk, matematik, skolens, egen, nullptr));
    EXPECT_FALSE(matematik); // untouched
}

TEST_F(ProeveOversigtTest, TheOrderLookupStartsOnTheFirstRowAndLabelsLevelSevenFP9)
{
    modals.expect("frmPBLookupDialog", [](QDialog &d) {
        auto &dlg = static_cast<TfrmPBLookupDialog &>(d);
        EXPECT_EQ(dlg.windowTitle(), "Vælg prøvetype");
        // With no order to start from (0 is passed) the first row in view order is current, which
        // need not be the first row of the data.
        EXPECT_EQ(dlg.cxgPB->currentSourceRow(), dlg.cxgPB->sourceRowsInViewOrder().value(0));
        ASSERT_TRUE(dlg.cxgPB->locateId(61000));
        // Exam order 61000 is of kind 1 at level 7, the case in which the overview itself shows a
        // blank label.
        EXPECT_EQ(dlg.cxgPB->value(dlg.cxgPB->currentSourceRow(), "cProveArt").toString(), "FP9");
        dlg.btnOK->click();
    });
    EXPECT_EQ(SelectProveBekendtgorelse(0, nullptr), 61000);
    modals.expect("frmPBLookupDialog", [](QDialog &d) {
        auto &dlg = static_cast<TfrmPBLookupDialog &>(d);
        // Passing an existing id opens the lookup on that order.
        EXPECT_EQ(dlg.CurrentId(), 2003);
        dlg.btnAnnuller->click();
    });
    // Cancelling gives -1 and not the id passed in, so a caller can tell it from a choice.
    EXPECT_EQ(SelectProveBekendtgorelse(2003, nullptr), -1);
}

TEST_F(ProeveOversigtTest, PupilsForAnExamAreThoseOfItsLevelOrWithoutAMainClass)
{
    // 2002 leaves 3.A before the work date and keeps only a team: no main class.
    school.exec(
        "UPDATE TELEVTILHOLD SET TIL_DATO = '2026-08-31' WHERE ELEVID = 2002 AND HOLDID = 102");
    // The team membership stays open, so pupil 2002 is still at the school on the work date but
    // belongs to no main class.
    school.exec(
        "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (61000, 2002, 1401, "
        "'2026-08-01')");
    modals.expect("frmTilmeldEleverDlg", [](QDialog &d) {
        auto &dlg = static_cast<TfrmTilmeldEleverDlg &>(d);
        // Collects the ids from the data set behind the grid, so the check covers what the query
        // returned rather than what happens to be scrolled into view.
        QStringList offered;
        for (int r = 0; r < dlg.Elever().recordCount(); ++r)
            offered << dlg.Elever().value(r, dlg.Elever().fieldIndex("ID")).toString();
        EXPECT_TRUE(offered.contains("2003"));  // 7.B
        EXPECT_TRUE(offered.contains("2002"));  // no main class
        EXPECT_FALSE(offered.contains("2001")); // excluded
        EXPECT_FALSE(offered.contains("2006")); // 3.A
        EXPECT_FALSE(offered.contains("2007")); // status 90
        dlg.cxgElever->selectIds({"2003"});
        dlg.btnTilmeld->click();
    });
    // Excludes 2001 and asks on behalf of exam 61000, whose order is for level 7; that level
    // decides which classes are offered.
    const std::optional<QStringList> chosen = SelectEleverTilProve(nullptr, "2001", 61000);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList({"2003"}));
    // Offering the pupils shows personal data, so it leaves one log record.
    EXPECT_EQ(p19("Valg af elever").size(), 1);
}

TEST_F(ProeveOversigtTest, CreatingAndSavingAnExamIsRefusedUntilItIsComplete)
{
    const int before = count("SELECT COUNT(*) FROM TPROVE");
    open([&](TfrmProeveOversigt &w) {
        EXPECT_EQ(w.windowTitle(), "Oversigt over prøver");
        EXPECT_EQ(w.minimumSize(), QSize(800, 522));
        // Cancelling the choice of order must leave no half-made exam behind, hence the disabled
        // save action afterwards.
        modals.expect("frmPBLookupDialog", [](QDialog &d) { d.reject(); });
        w.btnOpretProeve->click();
        EXPECT_FALSE(w.actSaveChanges->isEnabled());

        modals.expect("frmPBLookupDialog", [](QDialog &d) {
            auto &dlg = static_cast<TfrmPBLookupDialog &>(d);
            dlg.cxgPB->locateId(2001);
            dlg.btnOK->click();
        });
        w.btnOpretProeve->click();
        EXPECT_EQ(w.edKlassetrin->text(), "9");
        w.edBetegnelse->setText("   ");
        // Qt sends textEdited only for typing, not for setText, so the signal is sent by hand. A
        // name of blanks alone counts as empty.
        Q_EMIT w.edBetegnelse->textEdited("   ");
        dialogs.expectError("Du skal angive en klassebetegnelse!\rNB! Ændringerne blev ikke gemt");
        w.btnGem->click();
        // Checks that the error came, and clears it before the next step.
        dialogs.verifyAndClear();
        EXPECT_TRUE(w.actSaveChanges->isEnabled()); // still pending

        // The text carried by the signal is what gets stored: the edit is not set to 8.A here, yet
        // 8.A is the saved name.
        Q_EMIT w.edBetegnelse->textEdited("8.A");
        w.btnGem->click();
    });
    // Exactly one new row: neither the cancelled lookup nor the refused save may have inserted
    // anything.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE"), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE WHERE BETEGNELSE = '8.A' AND SKOLEARID = 102 AND "
                    "PROVEBEKENDTGORELSEID = 2001"),
              1);
}

TEST_F(ProeveOversigtTest, TheListShowsMarksLabelsTermsAndTheNewRegime)
{
    open([&](TfrmProeveOversigt &w) {
        grid::GridView &g = *w.cxgProver;
        // Reads a cell as the grid presents it. Colours and icons are asked of the view's model,
        // so the source row and column are mapped to it first. The id must be in the list, since
        // the cell is taken from the current row.
        const auto cell = [&](int id, const char *field, int role) {
            g.locateId(id);
            const QModelIndex i = g.gridModel()->mapFromSource(
                g.sourceModel()->index(g.currentSourceRow(), g.columnOfField(field)));
            return g.gridModel()->data(i, role);
        };
        EXPECT_FALSE(cell(61000, "KORT_BETEGNELSE", Qt::BackgroundRole).isValid()); // DATO2 = DATO
        EXPECT_TRUE(cell(1451, "KORT_BETEGNELSE", Qt::BackgroundRole).isValid());
        // The icons follow the rows added in SetUp: a censor and a text requirement exist, but no
        // grades do.
        EXPECT_TRUE(cell(61000, "CENSORANGIVET", Qt::DecorationRole).isValid());
        EXPECT_TRUE(cell(61000, "TEKSTOPGIVELSER_INDBERETTET", Qt::DecorationRole).isValid());
        EXPECT_FALSE(cell(61000, "KARAKTERER_GIVET", Qt::DecorationRole).isValid());
        // The column header and the legend must use the same letter. Denmark has L here, while the
        // Greenland test expects G.
        EXPECT_EQ(g.gridModel()
                      ->headerData(g.columnOfField("TEKSTOPG_GODKENDT"), Qt::Horizontal)
                      .toString(),
                  "L");
        EXPECT_EQ(w.lblLegendG->text(), "L : Er markeret hvis tekstopgivelsen er låst");
        EXPECT_EQ(w.Terminer, QStringList({"December/januar 2026/27", "Maj/juni 2026/27"}));
        focus(w, 61000);
        EXPECT_EQ(w.edKlassetrin->text(), "7");
        EXPECT_EQ(w.edProve->text(), ""); // level 7, kind 1
        EXPECT_EQ(w.edBetegnelse->text(), "9a");
        dialogs.expectMessage("Vælg først en prøve", shell::MessageKind::Information);
        // Printing works on the selected rows and not on the focused one, so with the selection
        // cleared it asks for an exam even though 61000 is still current.
        g.clearSelectedRows();
        w.PrintDeltagerEtiketter();
        dialogs.verifyAndClear();
        shoot(w, "proeveoversigt.png");
    });
}

TEST_F(ProeveOversigtTest, EnrolmentsLogTheirPupilsAndTheComputerBoxesExcludeEachOther)
{
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        tab(w, w.tsTilmeldinger);
        ASSERT_EQ(w.dsTilmeldinger.recordCount(), 2);
        shoot(w, "proeveoversigt_tilmeldinger.png");
        grid::GridView &g = *w.cxgTilmeldinger;
        ASSERT_TRUE(g.locateId(2001)); // "Egen"
        // The pupil starts with value 1. Setting bit 1 must clear bit 0, so 2 is stored and not 3.
        g.toggleBit(g.currentSourceRow(), "COMPUTERBRUG", 1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(g.locateId(2005)); // "Skolens"
        // The same the other way round: value 2 becomes 1.
        g.toggleBit(g.currentSourceRow(), "COMPUTERBRUG", 0);
        QCoreApplication::processEvents();

        g.clearSelectedRows();
        w.actAfmeldelever->trigger(); // nothing selected: no question
        EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    });
    // Both values are in the database although the save button was never pressed, so a click on a
    // computer box is stored directly.
    EXPECT_EQ(
        count("SELECT COMPUTERBRUG FROM TPROVETILMELDING WHERE PROVEID = 61000 AND ELEVID = 2001"),
        2);
    EXPECT_EQ(
        count("SELECT COMPUTERBRUG FROM TPROVETILMELDING WHERE PROVEID = 61000 AND ELEVID = 2005"),
        1);
    const QList<QJsonObject> records = p19("Visning af prøvetilmeldinger");
    // One load of the tab gives one record naming both enrolled pupils; the later toggles add
    // none.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(persons(records[0]).size(), 2);
}

TEST_F(ProeveOversigtTest, PastingPupilsEnrolsOnlyTheNewAndCopiesCarryNoCensors)
{
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        tab(w, w.tsTilmeldinger);
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citElev, {"2001", "2005"}));
        modals.expect("frmClipboardDialog", [](QDialog &d) { d.accept(); });
        w.TilmeldFraClipboard(); // both enrolled: nothing new, no reload

        // 2001 is enrolled already and 2003 is not, so the count goes from 2 to 3. The number in
        // the exam list has to follow without reopening the window.
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citElev, {"2001", "2003"}));
        modals.expect("frmClipboardDialog", [](QDialog &d) { d.accept(); });
        w.TilmeldFraClipboard();
        EXPECT_EQ(w.dsTilmeldinger.recordCount(), 3);
        EXPECT_EQ(w.cxgProver->value(w.cxgProver->currentSourceRow(), "ANTAL_ELEVER").toInt(), 3);

        // The clipboard text carries its kind: pasted pupils are enrolled, while a pasted exam
        // makes a copy of that exam.
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citProve, {"61000"}));
        modals.expect("frmClipboardDialog", [](QDialog &d) { d.accept(); });
        w.PasteFromClipboard();
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVETILMELDING WHERE PROVEID = 61000"), 3);
    // The first load, the reload after the one new pupil and the reopening after the copy.
    EXPECT_EQ(p19("Visning af prøvetilmeldinger").size(), 3);
    // Fetches the copy's id, not a count. The check below stops the test if no copy was found, as
    // the remaining queries would otherwise look at exam 0.
    const int kopi = count("SELECT ID FROM TPROVE WHERE BETEGNELSE = 'Kopi af9a'");
    ASSERT_GT(kopi, 0);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM TPROVE WHERE ID = %1 AND DATO = '2027-05-20' "
                            "AND PROVELOKALER = 'Lokale 7' AND FORBEREDELSESLOKALER = 'Lokale 8'")
                        .arg(kopi)),
              1);
    // The copy takes over the date, the rooms and the three enrolments, including the pupil just
    // pasted in. Censors and text requirements stay with the original.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM TPROVETILMELDING WHERE PROVEID = %1").arg(kopi)),
              3);
    EXPECT_EQ(
        count(QString("SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE PROVE_ID = %1").arg(kopi)),
        0);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM TPROVEOPGIVELSER WHERE PROVEID = %1").arg(kopi)),
              0);
}

TEST_F(ProeveOversigtTest, EnrolmentFormsWithEveryPupilInAMainClassPrintNothing)
{
    // Removes the enrolments of pupils without a main class on 1 December 2026, so no individually
    // enrolled pupil is left to print a form for.
    school.exec("DELETE FROM TPROVETILMELDING T WHERE NOT EXISTS (SELECT 1 FROM TELEVTILHOLD E "
                "INNER JOIN THOLD H ON H.ID = E.HOLDID WHERE E.ELEVID = T.ELEVID AND H.STAMKLASSE "
                "= 1 AND H.SKOLEARID = 102 AND E.FRA_DATO <= '2026-12-01' AND (E.TIL_DATO IS NULL "
                "OR E.TIL_DATO >= '2026-12-01'))");
    open([&](TfrmProeveOversigt &w) {
        // The computer question comes before the search for pupils, so it must be answered even
        // when nothing will be printed.
        modals.expect("frmComputerBrug", [](QDialog &d) { d.accept(); });
        dialogs.expectMessage("Der blev ikke fundet nogle enkelt-tilmeldte elever.",
                              shell::MessageKind::Warning);
        w.PrintEnkelttilmeldte();
        dialogs.verifyAndClear();
    });
}

TEST_F(ProeveOversigtTest, TheResultTellsWhetherSomethingWasSavedAndFiltersHoldForOneOpening)
{
    // The first opening only looks at the exam and therefore returns false.
    modals.expect("frmProeveOversigt", [](QDialog &d) {
        auto &w = static_cast<TfrmProeveOversigt &>(d);
        EXPECT_EQ(w.CurrentProveId(), 61000);
        w.reject();
    });
    EXPECT_FALSE(ShowProeveOversigtVedProve(nullptr, 61000));

    // Subject 2003 is the one used by the order of exam 61000, so that exam passes the filter and
    // can be the current row.
    const QString fag =
        school.scalar("SELECT KORT_BETEGNELSE FROM TFAG WHERE ID = 2003").toString();
    modals.expect("frmProeveOversigt", [&](QDialog &d) {
        auto &w = static_cast<TfrmProeveOversigt &>(d);
        EXPECT_EQ(w.CurrentProveId(), 61000);
        w.LoadTabs();
        for (int row : w.cxgProver->sourceRowsInViewOrder())
            EXPECT_EQ(w.cxgProver->value(row, "KORT_BETEGNELSE").toString(), fag);
        // A saved edit is what makes this opening return true.
        Q_EMIT w.edProvelokale->textEdited("Lokale 9");
        w.btnGem->click();
        w.reject();
    });
    EXPECT_TRUE(ShowProeveOversigtFiltreret(nullptr, fag, 61000));

    // Opened without a filter, the list must show every exam of the year again; a filter kept from
    // the previous opening would make the counts differ.
    modals.expect("frmProeveOversigt", [&](QDialog &d) {
        auto &w = static_cast<TfrmProeveOversigt &>(d);
        EXPECT_EQ(int(w.cxgProver->sourceRowsInViewOrder().size()),
                  count("SELECT COUNT(*) FROM TPROVE WHERE SKOLEARID = 102"));
        w.reject();
    });
    ShowProeveOversigt(nullptr, true);
}

TEST_F(ProeveOversigtTest, CensorsAndTeachersAreAddedChangedAndKeptValid)
{
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        tab(w, w.tsCensor);
        ASSERT_EQ(w.dsTilforordnet.recordCount(), 1);
        w.cxgTilforordnet->clearSelectedRows();
        w.btnFjern->click(); // nothing selected: no question
        EXPECT_TRUE(dialogs.questionTexts().isEmpty());

        // A new row starts as type 1, the censor, for whom the school box is shown.
        w.btnTilfoj->click();
        EXPECT_EQ(w.dsTilforordnet.fieldByName("TILFORORDNET_TYPE_ID").asInteger(), 1);
        EXPECT_FALSE(w.cbSkole->isHidden());
        w.cbSkole->setCurrentIndex(0);
        // Setting the index from code does not send activated, which Qt reserves for the user's
        // choice, so it is sent by hand.
        Q_EMIT w.cbSkole->activated(0);
        EXPECT_FALSE(w.dsTilforordnet.fieldByName("SKOLEID").isNull());
        // Changing to a teacher must empty the school id as well as hide its box, or the saved
        // teacher would keep a school nobody can see.
        w.cbType->setCurrentIndex(w.cbType->findData(2));
        Q_EMIT w.cbType->activated(w.cbType->currentIndex());
        EXPECT_TRUE(w.dsTilforordnet.fieldByName("SKOLEID").isNull());
        // isHidden looks at the widget's own setting, so the answer does not depend on whether its
        // parents are on screen.
        EXPECT_FALSE(w.cbLaerer->isHidden());
        EXPECT_TRUE(w.cbSkole->isHidden());
        Q_EMIT w.edTFornavn->textEdited("Lise");
        Q_EMIT w.edTEfternavn->textEdited("Lærer");
        dialogs.expectError("'88a' er ikke et gyldigt postnummer.");
        // The postcode is checked while it is edited. The bad text gives an error and the field
        // stays null, so the row can still be saved below.
        Q_EMIT w.edTPostnr->textEdited("88a");
        dialogs.verifyAndClear();
        EXPECT_TRUE(w.dsTilforordnet.fieldByName("POSTNR").isNull());
        w.btnGemTilforordnet->click();
        EXPECT_EQ(w.dsTilforordnet.recordCount(), 2);
        EXPECT_EQ(w.cxgProver->value(w.cxgProver->currentSourceRow(), "LAERERNAVN").toString(),
                  "Lise Lærer");

        // An invalid e-mail keeps the user on "Prøvedata".
        w.pcProve->setCurrentWidget(w.tsProvedata);
        // No signal is needed here, since the address is read from the edit itself when the tab
        // changes.
        w.edTEmail->setText("ikke en adresse");
        w.pcProve->setCurrentWidget(w.tsTilmeldinger);
        EXPECT_EQ(w.pcProve->currentWidget(), w.tsProvedata);
        // The message list keeps growing during the test, so the second refusal is expected to
        // make it 2.
        EXPECT_EQ(dialogs.messageTexts().size(), 1);
        // ...and on "Censor/lærer", where the field is.
        w.edTEmail->clear();
        // An empty address passes the check, so this change of tab goes through.
        w.pcProve->setCurrentWidget(w.tsCensor);
        w.edTEmail->setText("ikke en adresse");
        w.pcProve->setCurrentWidget(w.tsTilmeldinger);
        EXPECT_EQ(w.pcProve->currentWidget(), w.tsCensor);
        EXPECT_EQ(dialogs.messageTexts().size(), 2);
        w.edTEmail->clear();
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE PROVE_ID = 61000 AND "
                    "TILFORORDNET_TYPE_ID = 2 AND FORNAVN = 'Lise' AND SKOLEID IS NULL"),
              1);
}

TEST_F(ProeveOversigtTest, PendingEditsAreAskedForAndDeletingRemovesEverythingOfTheExam)
{
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        Q_EMIT w.edProvelokale->textEdited("Aulaen");
        // Must be registered before the move, because leaving an exam with unsaved edits asks at
        // once. Answering No drops the edit and lets the move continue.
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::No);
        focus(w, 2001);
        dialogs.verifyAndClear();
        EXPECT_FALSE(w.actSaveChanges->isEnabled());

        w.cxgProver->sortByField("DATO", Qt::DescendingOrder);
        // The sort order is remembered on the user as field and direction; 1 is Qt's value for
        // descending.
        EXPECT_TRUE(Bruger().GridSortOrder.startsWith("DATO:1"))
            << Bruger().GridSortOrder.toStdString();

        focus(w, 61000);
        // Deleting works on the selected rows, so making the exam current is not enough.
        w.cxgProver->selectIds({"61000"});
        dialogs.expectQuestion(SletProverSpoergsmaal(1), shell::Answer::Yes);
        w.actDelete->trigger();
        dialogs.verifyAndClear();
        EXPECT_FALSE(w.cxgProver->locateId(61000));

        // The tick is stored as a school setting without pressing save; its key ends in the school
        // year, as read back at the end.
        w.cbAabenWebindberetning->setChecked(true);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE WHERE PROVELOKALER = 'Aulaen' AND ID = 61000"), 0);
    // The rows that refer to the exam must go with it, or enrolments and censors would be left
    // pointing at nothing.
    for (const char *sql : {"SELECT COUNT(*) FROM TPROVE WHERE ID = 61000",
                            "SELECT COUNT(*) FROM TPROVETILMELDING WHERE PROVEID = 61000",
                            "SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE PROVE_ID = 61000",
                            "SELECT COUNT(*) FROM TPROVEOPGIVELSER WHERE PROVEID = 61000"})
        EXPECT_EQ(count(sql), 0) << sql;
    EXPECT_EQ(school
                  .scalar("SELECT KEYVALUE FROM TSCHOOLSETTINGS WHERE KEYNAME = "
                          "'AABEN_WEB_INDBERETNING_TXTOPG_2026' AND SCHOOLID = 1")
                  .toString(),
              "1");
}

TEST_F(ProeveOversigtTest, GradesCountAsGivenWhenEveryEnrolledPupilsExamCellHasOne)
{
    // Asks the database procedure directly, without the window, for the flag shown in the list.
    const auto givet = [&](int id) {
        return count(
            QString("SELECT KARAKTERER_GIVET FROM SP_PROVE_OVERSIGT(102) WHERE ID = %1").arg(id));
    };
    // 61000's order has no grade mask: no cell to give is no grade given.
    EXPECT_EQ(givet(61000), 0);
    // Lists the exam cells still without a grade as person:mask pairs separated by commas.
    const QString open =
        school
            .scalar("SELECT LIST(PERSON_ID || ':' || KARAKTER_MASK_ID) FROM "
                    "SP_KARAKTER_PROVE(2001, '2026-12-01') WHERE PRV_KARAKTER = ''")
            .toString();
    // Without open cells the test would prove nothing, and splitting an empty text gives one empty
    // piece with no second part to read below.
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(givet(2001), 0);
    int nextId = 61000;
    for (const QString &cell : open.split(',')) {
        const QStringList p = cell.split(':');
        // A cell "12:34" becomes PERSON_ID = 12 AND KARAKTER_MASK_ID = 34.
        const QString where =
            QString("PERSON_ID = %1 AND KARAKTER_MASK_ID = %2 AND ENKELTFAG = 0").arg(p[0], p[1]);
        // An open cell may have a row with an empty grade or no row at all, so it is either
        // updated or inserted. New rows take ids from 61000 upwards.
        if (count("SELECT COUNT(*) FROM TKARAKTER WHERE " + where) > 0)
            school.exec("UPDATE TKARAKTER SET PRV_KARAKTER = '7' WHERE " + where);
        else
            school.exec(QString("INSERT INTO TKARAKTER (ID, PERSON_ID, KARAKTER_MASK_ID, "
                                "PRV_KARAKTER) VALUES (%1, %2, %3, '7')")
                            .arg(nextId++)
                            .arg(p[0], p[1]));
    }
    // The flag turns to 1 only now that the last open cell has its grade.
    EXPECT_EQ(givet(2001), 1);
    EXPECT_EQ(count("SELECT ANTAL_ELEVER FROM SP_PROVE_OVERSIGT(102) WHERE ID = 2001"), 3);
}

TEST_F(ProeveOversigtTest, CtrlAltShiftDoubleClickShowsTheIdAndEscapeDiscards)
{
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        grid::GridView &g = *w.cxgProver;
        // The click needs a place on screen, so the source cell is mapped to the view's index and
        // from there to its rectangle.
        const QModelIndex i = g.gridModel()->mapFromSource(
            g.sourceModel()->index(g.currentSourceRow(), g.columnOfField("BETEGNELSE")));
        // Sent to the viewport, since that is the part of an item view that receives the mouse.
        QTest::mouseDClick(g.viewport(), Qt::LeftButton,
                           Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
                           g.visualRect(i).center());
        EXPECT_EQ(w.windowTitle(), "Oversigt over prøver PrøveID: 61000");

        Q_EMIT w.edProvelokale->textEdited("Aulaen");
        EXPECT_TRUE(w.actDiscardChanges->isEnabled());
        // With edits pending, Escape undoes them and puts the stored room back in the field.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.actDiscardChanges->isEnabled());
        EXPECT_EQ(w.edProvelokale->text(), "Lokale 7");
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE WHERE ID = 61000 AND PROVELOKALER = 'Lokale 7'"),
              1);
}

TEST_F(ProeveOversigtTest, GreenlandListsTheExamsByItsOwnQueryAndLayout)
{
    // Must be set before the window opens, as the query, columns and menus checked below depend on
    // it.
    CountrySettings().Country = 1;
    open([&](TfrmProeveOversigt &w) {
        ASSERT_TRUE(w.cxgProver->locateId(61000));
        grid::GridView &g = *w.cxgProver;
        EXPECT_EQ(g.value(g.currentSourceRow(), "ANTAL_ELEVER").toInt(), 2);
        EXPECT_EQ(g.value(g.currentSourceRow(), "CENSORANGIVET").toInt(), 1);
        EXPECT_EQ(g.value(g.currentSourceRow(), "KARAKTERER_GIVET").toInt(), 0);
        EXPECT_EQ(g.value(g.currentSourceRow(), "cProveType").toString(), "Tysk, mundtlig");
        // The value is found by field name and so can be read above even though the column is
        // hidden.
        EXPECT_TRUE(g.isColumnHidden(g.columnOfField("KARAKTERER_GIVET")));
        EXPECT_EQ(g.gridModel()
                      ->headerData(g.columnOfField("TEKSTOPG_GODKENDT"), Qt::Horizontal)
                      .toString(),
                  "G");
        for (QAction *hidden :
             {w.miMoedelister, w.miKarakterlister, w.miCensorbreve, w.miEnkelttilmeldte})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        for (QAction *shown :
             {w.miProevekarakterlister, w.miCensorLaererUdskrifter, w.miTilmeldingKarakterer})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        EXPECT_TRUE(w.cbAabenWebindberetning->isHidden());
        focus(w, 61000);
        // The same order of level 7 and kind 1 gives a blank label in the Danish window.
        EXPECT_EQ(w.edProve->text(), "FSA");
        EXPECT_FALSE(w.btnTekstopgivelser->isHidden()); // the old regime
        dialogs.expectMessage("Vælg først en prøve", shell::MessageKind::Information);
        g.clearSelectedRows();
        w.PrintTekstopgivelser();
        dialogs.verifyAndClear();
    });
}

TEST_F(ProeveOversigtTest, TheGradeWindowsAndTheMassChangeOpenFromTheOverview)
{
    // Makes the first row in view order current and returns its pupil's id; the grade windows open
    // for the current row.
    const auto firstEnrolment = [](TfrmProeveOversigt &w) {
        grid::GridView &g = *w.cxgTilmeldinger;
        g.setCurrentIndex(g.model()->index(0, 0));
        return g.value(g.currentSourceRow(), "ELEVID").toInt();
    };
    // Filled across both openings below and compared at the end, so it checks the order of the
    // windows as well as their names.
    QStringList opened;
    const auto note = [&opened](QDialog &d) {
        opened << d.objectName();
        d.reject();
    };
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        tab(w, w.tsTilmeldinger);
        ASSERT_GT(firstEnrolment(w), 0);
        modals.expect("frmKaraktererForPerson", note);
        Q_EMIT w.cxgTilmeldinger->doubleClicked(w.cxgTilmeldinger->currentIndex());

        // The mass change gets every exam the grid shows, whatever is selected.
        w.cxgProver->clearSelectedRows();
        modals.expect("frmProveMasseAendring", note);
        w.miMasseaendring->trigger();

        // Unlike the mass change, the grade lists need a selection, and it is still empty from
        // above.
        dialogs.expectMessage("Vælg først en prøve", shell::MessageKind::Information);
        w.miProevekarakterlister->trigger();
        dialogs.verifyAndClear();
    });
    // Changed between two openings, so the second window is the Greenlandic one; TearDown sets it
    // back.
    CountrySettings().Country = 1;
    open([&](TfrmProeveOversigt &w) {
        focus(w, 61000);
        tab(w, w.tsTilmeldinger);
        const int elev = firstEnrolment(w);
        modals.expect("frmGL_Elevkaraktere", [&](QDialog &d) {
            // The grade window gets the pupils shown in the enrolment grid, with the index
            // pointing at the current one so it opens on the right pupil.
            EXPECT_EQ(GLElevListe().size(), w.cxgTilmeldinger->sourceRowsInViewOrder().size());
            EXPECT_EQ(GLElevListe().value(GLElevIndex()), QString::number(elev));
            opened << d.objectName();
            tests::clickButton(d, "btnAnnuller");
        });
        w.miTilmeldingKarakterer->trigger();
    });
    EXPECT_EQ(opened, (QStringList{"frmKaraktererForPerson", "frmProveMasseAendring",
                                   "frmGL_Elevkaraktere"}));
}
