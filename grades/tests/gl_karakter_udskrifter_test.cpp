/*
 * Runs the Greenland grade printouts and their dialogs against a demo database and checks what
 * reaches the print engine. A test first scripts the answers to the dialogs it will meet, then
 * prints, and then reads the latest recording, which blokke() cuts into printed blocks with their
 * rows. The user, country and database settings are global, so the fixture fills them before each
 * test and empties them afterwards. Two tests at the end use the fixture without the recording
 * engines, write a real PDF and read it back with command line tools.
 */
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/gl_inerisaavik_dialog.h"
#include "grades/gl_inerisaavik_udskrift.h"
#include "grades/gl_karakter_udskrifter.h"
#include "grades/gl_standpunktsprotokol.h"
#include "printing/engine/recording_engine.h"
#include "printing/print_dialogs.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QHash>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The demo Greenland school (63000) in 2026/27 at the work date 1 December 2026: 10.G (63000)
// with Malik, Aputsiaq and Nivi, 10.H (63001) with Pipaluk, last year's 9.G (63002); subjects
// Greenlandic (63001, written and oral), Danish (63002, one whole-subject discipline),
// mathematics (63003) and the project (63004); exams 63000 (written, three pupils) and 63001.
class GLKarakterUdskrifterBase : public testing::Test
{
protected:
    // The databases are attached to dm before the shared one is acquired. Bruger() and
    // CountrySettings() hand out state that outlives the fixture, so whatever is set here has to
    // be undone in TearDown.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = 7;
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = 63000;
        b.AktuelSkoleKode = "963001";
        b.Skoleaar = 2026;
        b.SkoleaarId = 63000;
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.Skole = std::make_unique<TSkole>(63000);
        b.Skole->Skolekode = 963001;
        b.Skole->Skolenavn = "Qeqqata Atuarfia";
        b.TempFolder = dir.path() + "/";
        CountrySettings().Country = 1;
    }
    // Runs before the fixture's members are destroyed, so the shared database is released while dm
    // and the test databases still exist. Resetting the country and the user keeps this school's
    // settings out of tests that run later in the same process.
    void TearDown() override
    {
        CountrySettings().Country = 0;
        dm.ReleaseSharedDb();
        Bruger().TempFolder.clear();
        Bruger().Clear();
    }

    // Scripts the answer to the print options dialog, so it has to come before the print that
    // asks. A test that prints several times calls it again before each print.
    void preview() { printDialogs.answerOptions(report::DestinationPreview); }

    // Each block of a recording: the variables it printed and its rows' fields.
    struct Blok
    {
        report::RecordedEvent print;
        QList<report::RecordedEvent> rows;
    };
    // Cuts the flat event list into blocks. A "print ->" event opens a block and the "row " events
    // after it belong to that block until the next one opens. For example print, row, row, print
    // gives two blocks, with two rows and none. Rows before the first print are dropped, and other
    // events are passed over.
    static QList<Blok> blokke(const report::Recording &r)
    {
        QList<Blok> out;
        for (const report::RecordedEvent &e : r.events) {
            if (e.line.startsWith("print ->"))
                out.push_back({e, {}});
            else if (e.line.startsWith("row ") && !out.isEmpty())
                out.back().rows << e;
        }
        return out;
    }
    // Gives one entry per row, in printed order, so comparing the result with a list checks the
    // number of rows and their order as well as the values.
    static QStringList column(const QList<report::RecordedEvent> &rows, const QString &name)
    {
        QStringList out;
        for (const report::RecordedEvent &e : rows)
            out << e.value(name);
        return out;
    }

    // Members are destroyed in reverse order of declaration, so dm goes before the two databases
    // it was attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::TempDir dir;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedDialogs dialogs;
};

// Adds the recording engines that the tests read through engines.last(). They are kept out of the
// base class so that the PDF tests can produce real files.
class GLKarakterUdskrifterTest : public GLKarakterUdskrifterBase
{
protected:
    tests::RecordingEngines engines;
};

TEST_F(GLKarakterUdskrifterTest, TheInerisaavikReportGoesClassByClassThenSubjectBySubject)
{
    // The printout receives the addresses of these lists, so they are named locals that outlive
    // it.
    const QStringList klasser = {"63000", "63002"};
    const QStringList fag = {"63001", "63002", "63003"};
    preview();
    TGLKarakterInerisaavikUdskrift udskrift(nullptr, &klasser, &fag);
    udskrift.Print();

    const QList<Blok> b = blokke(engines.last());
    QStringList order;
    for (const Blok &blok : b)
        order << blok.print.value("Klasse.Betegnelse") + "/" + blok.print.value("Fag.Betegnelse");
    // Two classes with three subjects make six blocks, with the subject changing fastest.
    EXPECT_EQ(order,
              (QStringList{"10.G/Grønlandsk", "10.G/Dansk som fremmedsprog", "10.G/Matematik",
                           "9.G/Grønlandsk", "9.G/Dansk som fremmedsprog", "9.G/Matematik"}));
    // The checks below index b[0] to b[5], so the test must stop here if a block is missing.
    ASSERT_EQ(b.size(), 6);

    // Greenlandic: the written and the oral year grade, the written and the oral exam.
    EXPECT_EQ(b[0].print.value("Kolonne.Aarskarakter1"), "Skriftlig");
    EXPECT_EQ(b[0].print.value("Kolonne.Prvkarakter2"), "Mundtlig");
    EXPECT_EQ(b[0].print.value("Kolonne.Prvkarakter3"), "");
    EXPECT_EQ(b[0].print.value("Klasse.AntalElever"), "3");
    EXPECT_EQ(b[0].print.value("Skole.Navn"), "Qeqqata Atuarfia");
    EXPECT_EQ(column(b[0].rows, "Elev.Navn"),
              (QStringList{"Malik Kleist", "Aputsiaq Lynge", "Nivi Olsen"}));
    // The columns line up by pupil. Malik has no grades and prints empty fields, while Nivi has a
    // written year grade of 11 but no oral one.
    EXPECT_EQ(column(b[0].rows, "Elev.Aarskarakter1"), (QStringList{"", "10", "11"}));
    EXPECT_EQ(column(b[0].rows, "Elev.Aarskarakter2"), (QStringList{"", "8", ""}));
    EXPECT_EQ(column(b[0].rows, "Elev.Prvkarakter1"), (QStringList{"", "11", "13"}));
    // Danish's one discipline stands for the subject: its heading is a blank, the unused one
    // nothing.
    EXPECT_EQ(b[1].print.value("Kolonne.Aarskarakter1"), " ");
    EXPECT_EQ(b[1].print.value("Kolonne.Aarskarakter2"), "");
    // Last year's 9th class has no 10th-grade pupil now: its headers print without lines.
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(b[i].print.value("Klasse.Betegnelse"), "9.G");
        EXPECT_TRUE(b[i].rows.isEmpty()) << i;
    }
}

TEST_F(GLKarakterUdskrifterTest, TheCensorListsPerClassGoSubjectBySubjectWithTheWholeClass)
{
    const QStringList klasser = {"63000", "63001"};
    const QStringList fag = {"63001", "63002"};
    preview();
    TGLKarakterIndberetningInerisaavikUdskrift udskrift(nullptr, &klasser, &fag);
    udskrift.Print();

    QStringList order, termin;
    QList<int> elever;
    for (const Blok &blok : blokke(engines.last())) {
        // The order is built from all three names, since a subject with two exam disciplines gives
        // two blocks for the same class, which class and subject alone could not tell apart.
        order << blok.print.value("Klasse.Betegnelse") + "/" + blok.print.value("Fag.Betegnelse") +
                     "/" + blok.print.value("Disciplin.Betegnelse");
        termin << blok.print.value("Prove.Termin");
        elever << int(blok.rows.size());
    }
    // Greenlandic has two exam disciplines: two blocks a class, each with every pupil.
    EXPECT_EQ(order, (QStringList{"10.G/Grønlandsk/Skriftlig", "10.G/Grønlandsk/Mundtlig",
                                  "10.H/Grønlandsk/Skriftlig", "10.H/Grønlandsk/Mundtlig",
                                  "10.G/Dansk som fremmedsprog/", "10.H/Dansk som fremmedsprog/"}));
    // Here the subject is the outer step, then the class, then the discipline: two classes with
    // two disciplines give four blocks for Greenlandic, and Danish adds one for each class. The
    // lists have 3 pupils for 10.G and 1 for 10.H.
    EXPECT_EQ(elever, (QList<int>{3, 3, 1, 1, 3, 1}));
    // The Danish blocks carry neither a discipline nor an exam term, but they still print with
    // their pupils.
    EXPECT_EQ(termin, (QStringList{"Maj/juni 2027", "Maj/juni 2027", "Maj/juni 2027",
                                   "Maj/juni 2027", "", ""}));
    // All six blocks belong to one print job, so the engine is started once.
    EXPECT_EQ(engines.last().lines("start").size(), 1);
}

TEST_F(GLKarakterUdskrifterTest, TheCensorListsPerExamFollowTheExamList)
{
    // The exam ids are out of numeric order, so the order of the blocks shows that the list itself
    // is followed.
    const QStringList prover = {"63001", "x", "63000"};
    preview();
    TGLKarakterIndberetningUdskrift udskrift(nullptr, &prover);
    udskrift.Print();

    const QList<Blok> b = blokke(engines.last());
    ASSERT_EQ(b.size(), 2);
    // The oral exam has no enrolment: its header without lines; an id that is no number none.
    EXPECT_EQ(b[0].print.value("Klasse.Betegnelse"), "10.G mundtlig");
    EXPECT_TRUE(b[0].rows.isEmpty());
    EXPECT_EQ(b[1].print.value("Klasse.Betegnelse"), "10.G skriftlig");
    EXPECT_EQ(b[1].print.value("Disciplin.Betegnelse"), "Skriftlig");
    EXPECT_EQ(b[1].print.value("Klasse.Lærer"), "Naja Petersen");
    EXPECT_EQ(b[1].print.value("Prove.Termin"), "Maj/juni 2027");
    // The rows hold the three enrolled pupils of the written exam in the same order as the class
    // lists: Malik, Aputsiaq, Nivi.
    EXPECT_EQ(column(b[1].rows, "Elev.Cprnr"),
              (QStringList{"0911104016", "0203114028", "1507114012"}));
}

TEST_F(GLKarakterUdskrifterTest, TheExamOverviewsEntryWithoutAChosenExamPrintsNothing)
{
    // The expected message is scripted before the call that shows it. The second half then prints
    // one chosen exam through the same entry point, which shows that the empty recording came from
    // the empty list.
    dialogs.expectMessage("Vælg først en prøve", shell::MessageKind::Information);
    PrintGLKarakterIndberetning(nullptr, {});
    EXPECT_TRUE(engines.recordings().isEmpty());
    preview();
    PrintGLKarakterIndberetning(nullptr, {"63000"});
    EXPECT_EQ(blokke(engines.last()).size(), 1);
}

TEST_F(GLKarakterUdskrifterTest, TheSubjectDialogsRefuseNoSubjectAndNoTenthClass)
{
    {
        // The inner block destroys this dialog before the school year is changed for the next one.
        TfrmGLKarakterInerisaavik dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Indberetning til Inerisaavik/Skolens kopi");
        ASSERT_EQ(dialog.clbFag->count(), 4);
        // All four subjects start out ticked. They come in the dialog's own order, not by id:
        // 63003 stands before 63002. Tests that untick items by position depend on this order.
        EXPECT_EQ(dialog.GetValgteFag(), (QStringList{"63001", "63003", "63002", "63004"}));
        // The dialog finds the classes itself: both 10th classes of the current year, and not last
        // year's 9.G.
        EXPECT_EQ(dialog.GetKlasser(), (QStringList{"63000", "63001"}));
        dialogs.expectError("Der er ikke valgt nogen fag");
        // With every subject unticked, OK shows the error, leaves the dialog unaccepted and starts
        // no print.
        QTest::mouseClick(dialog.btnVaelgIngen, Qt::LeftButton);
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Udskrift");
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(engines.recordings().isEmpty());
        QTest::mouseClick(dialog.btnVaelgAlle, Qt::LeftButton);
        EXPECT_EQ(dialog.GetValgteFag().size(), 4);
    }
    // Last school year had only the 9th class.
    Bruger().Skoleaar = 2025;
    // The dialog is built after the school year has changed, and the error now concerns the
    // missing classes rather than the subjects.
    TfrmGLKarakterIndberetningInerisaavikForm dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Censor og Lærer udskrifter");
    dialogs.expectError("Der er ingen klasser med 10. klasse elever");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown().back().caption, "Udskrift");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(engines.recordings().isEmpty());
}

TEST_F(GLKarakterUdskrifterTest, OkPrintsTheReportAndClosesTheDialogAlsoWhenThePrintIsCancelled)
{
    TfrmGLKarakterInerisaavik dialog(nullptr);
    // Unticking items 1 to 3 leaves item 0, which is Greenlandic.
    dialog.clbFag->item(1)->setCheckState(Qt::Unchecked);
    dialog.clbFag->item(2)->setCheckState(Qt::Unchecked);
    dialog.clbFag->item(3)->setCheckState(Qt::Unchecked);
    printDialogs.cancelOptions();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // Cancelling the print options does not keep the dialog open: it is accepted as if the report
    // had been printed. A recording exists, but without any blocks.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(blokke(engines.last()).isEmpty());

    // The first dialog is closed by now, so the successful print uses a new one, with the same
    // three subjects unticked.
    TfrmGLKarakterInerisaavik again(nullptr);
    for (int i = 1; i < 4; ++i)
        again.clbFag->item(i)->setCheckState(Qt::Unchecked);
    preview();
    QTest::mouseClick(again.btnOK, Qt::LeftButton);
    QStringList order;
    for (const Blok &blok : blokke(engines.last()))
        order << blok.print.value("Klasse.Betegnelse") + "/" + blok.print.value("Fag.Betegnelse");
    // One subject and two 10th classes give two blocks, which also shows that the unticked
    // subjects are left out.
    EXPECT_EQ(order, (QStringList{"10.G/Grønlandsk", "10.H/Grønlandsk"}));
}

TEST_F(GLKarakterUdskrifterTest, DesignShowsOnlyAfterAKeyWithCtrlAltAndShiftHeld)
{
    TfrmGLKarakterInerisaavik dialog(nullptr);
    // A child widget counts as visible only when its window is shown, so without this call the
    // last visibility check could not succeed.
    dialog.show();
    EXPECT_FALSE(dialog.btnDesign->isVisible());
    // Ctrl with Alt, and Shift with Alt, must each leave the button hidden. The keys go to the
    // subject list, so the dialog has to notice them while a child widget has the focus.
    QTest::keyClick(dialog.clbFag, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(dialog.clbFag, Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(dialog.btnDesign->isVisible());
    QTest::keyClick(dialog.clbFag, Qt::Key_D,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialog.btnDesign->isVisible());

    QHash<QString, QString> names;
    printDialogs.chooseTemplate();
    // The callback runs while the click below is being handled and copies the names offered to the
    // designer. It has to be scripted before the click, and names must live until the click
    // returns.
    printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
        for (const report::DefinedName &name : request.names)
            names.insert(name.name, name.contents);
    });
    QTest::mouseClick(dialog.btnDesign, Qt::LeftButton);
    EXPECT_EQ(names.value("Kolonne.Aarskarakter1"), "Skriftlig");
    EXPECT_EQ(names.value("Kolonne.Prvkarakter3"), "Orden");
    EXPECT_EQ(names.value("Elev.Prvkarakter3"), "E");
    // The exam term belongs to the censor lists, so this report must not offer it.
    EXPECT_FALSE(names.contains("Prove.Termin"));
    dialog.hide();
}

TEST_F(GLKarakterUdskrifterTest,
       TheLeavingCertificatePrintsTestimonialsThenGradesAndTheProjectApart)
{
    preview();
    PrintGLAfgangsbevis(nullptr, {"63000"}, 10);
    const QList<Blok> b = blokke(engines.last());
    ASSERT_FALSE(b.isEmpty());
    // The project title is read from the block's variables, apart from the rows that hold the
    // grades.
    EXPECT_EQ(b.front().print.value("Projektopgave"), "Fangerkulturen i Vestgrønland.");
    EXPECT_EQ(b.front().print.value("SupplerendeBemærkning"), "Aputsiaq fortsætter på GUX.");
    EXPECT_EQ(b.front().print.value("Elev.Fornavn"), "Aputsiaq");
    EXPECT_EQ(b.front().print.value("Klassebetegnelse"), "10.G");
    QStringList lines;
    // Rows are gathered across all blocks, so the expected list does not depend on how the
    // certificate is divided into blocks.
    for (const Blok &blok : b)
        for (const report::RecordedEvent &row : blok.rows)
            lines << row.value("Linietype") + ":" + row.value("Karakter.Fag") + "/" +
                         row.value("Karakter.Disciplin") + "/" + row.value("Karakter.Standpunkt") +
                         "/" + row.value("Karakter.Prove");
    // The written Greenlandic line has both and prints twice; the project never as testimonial.
    EXPECT_EQ(lines, (QStringList{
                         "vidnesbyrd:Grønlandsk/Skriftlig/10/11",
                         "vidnesbyrd:Dansk som fremmedsprog//||/||",
                         "karakter:Grønlandsk/Skriftlig/10/11", "karakter:Grønlandsk/Mundtlig/8/||",
                         "karakter:Matematik/Færdighed/7/6", "karakter:Projektopgave//||/10"}));
    EXPECT_EQ(engines.last().lines("fields end").size(), 1);
}

TEST_F(GLKarakterUdskrifterTest, TheProtocolPrintsDashesForCellsWithoutAGrade)
{
    preview();
    PrintGLStandpunktsOgProeveprotokol(nullptr, {"63000", "63001"});
    const QList<Blok> b = blokke(engines.last());
    // Each pupil gives one block, in the order of the id list.
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[1].print.value("Elev.Fornavn"), "Nivi");
    EXPECT_EQ(b[0].print.value("Elev.Fornavn"), "Aputsiaq");
    EXPECT_EQ(b[0].print.value("Sidehoved.Skole.Navn"), "Qeqqata Atuarfia");
    ASSERT_GE(b[0].rows.size(), 2);
    const report::RecordedEvent &skriftlig = b[0].rows[0];
    EXPECT_EQ(skriftlig.value("Karakter.Disciplin"), "Skriftlig");
    EXPECT_EQ(skriftlig.value("Karakter.SP_9_1"), "6");
    // A cell without a grade prints two dashes, while the cell before it holds a real 6. The
    // certificate marks a missing grade with || instead, so the two printouts must not share that
    // text.
    EXPECT_EQ(skriftlig.value("Karakter.SP_9_2"), "--");
    EXPECT_EQ(skriftlig.value("Karakter.SP_10_3"), "10");
    EXPECT_EQ(skriftlig.value("Karakter.AFGANGSPROVE"), "11");
    EXPECT_EQ(skriftlig.value("Karakter.IS_SP_10_1_ACTIVE"), "1");
    // Danish stands for the whole subject: no discipline text.
    EXPECT_EQ(column(b[0].rows, "Karakter.Fag").indexOf("Dansk som fremmedsprog") >= 0, true);
    for (const report::RecordedEvent &row : b[0].rows)
        if (row.value("Karakter.Fag") == "Dansk som fremmedsprog")
            EXPECT_EQ(row.value("Karakter.Disciplin"), "--");
}

TEST_F(GLKarakterUdskrifterTest, AnEmptyPupilListShowsTheMessageAndStartsNoJob)
{
    const QStringList none;
    // The first three go through the entry functions. The last sets up the printout object by hand
    // and gives it the address of an empty list, so the check for no pupils must also work inside
    // Print().
    const std::function<void()> prints[] = {
        [] { PrintGLVidnesbyrd(nullptr, {}, 10); },
        [] { PrintGLAfgangsbevis(nullptr, {}, 10); },
        [] { PrintGLKarakterbladAeldstetrinnet(nullptr, {}); },
        [&none] {
            TUdskriftGLStandpunktsOgProeveprotkol protokol(nullptr);
            protokol.ElevIdList = &none;
            protokol.Print();
        },
    };
    for (const auto &print : prints) {
        // One message is scripted for each print, just before it is shown.
        dialogs.expectMessage("Ingen elever at vise!", shell::MessageKind::Information);
        print();
    }
    // Checked once after the loop, because the recordings of all four prints would collect here.
    EXPECT_TRUE(engines.recordings().isEmpty());
}

TEST_F(GLKarakterUdskrifterTest, TheTestimonialAndTheGradeListsPrintEachPupilsRows)
{
    preview();
    PrintGLVidnesbyrd(nullptr, {"63000", "63001"}, 10);
    QList<Blok> b = blokke(engines.last());
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].print.value("SupplerendeBemærkning"), "Aputsiaq har været en god kammerat.");
    EXPECT_EQ(b[0].print.value("Lærere"), "Naja Petersen, Kristian Heilmann");
    EXPECT_EQ(b[0].print.value("AnmærkningerOmTidsoverholdelse"), "Kommer altid til tiden.");
    // A row's heading joins subject and discipline with a dash. A subject without a discipline
    // stands alone, without the dash.
    EXPECT_EQ(column(b[0].rows, "Fag.Langbetegnelse"),
              (QStringList{"Grønlandsk - Skriftlig", "Dansk som fremmedsprog", "Projektopgave"}));
    EXPECT_EQ(b[0].rows[0].value("Vidnesbyrd.3Standpunkt"),
              "Skriver sikkert, varieret og med overblik.");
    // The second pupil has no remark of her own. The empty field shows that the first pupil's
    // remark is not carried over to the next page.
    EXPECT_EQ(b[1].print.value("SupplerendeBemærkning"), "");
    EXPECT_EQ(column(b[1].rows, "Vidnesbyrd.1Standpunkt"), (QStringList{"Arbejder grundigt."}));
    // Each pupil starts with page numbers of its own; the job ends once.
    EXPECT_EQ(engines.last().lines("reset project").size(), 2);
    EXPECT_EQ(engines.last().lines("end").size(), 1);

    preview();
    // engines.last() now means this new job, so everything about the testimonial had to be checked
    // before this call.
    PrintGLKarakterbladAeldstetrinnet(nullptr, {"63000", "x"});
    b = blokke(engines.last());
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].print.value("Klassebetegnelse"), "10.G");
    EXPECT_EQ(b[0].rows[0].value("Karakter.Standpunkt1"), "7");
    EXPECT_EQ(b[0].rows[0].value("Karakter.StandpunktS"), "10");
    // An id that is no number finds no pupil: the page prints empty, without grades.
    EXPECT_EQ(b[1].print.value("Elev.Fornavn"), "");
    EXPECT_TRUE(b[1].rows.isEmpty());

    preview();
    PrintGLProevekarakterliste(nullptr, {"63000"});
    b = blokke(engines.last());
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].print.value("Prøve.Betegnelse"), "10.G skriftlig");
    EXPECT_EQ(b[0].print.value("Prøve.Fagbeskrivelse"), "Grønlandsk");
    // A pupil without an exam grade still gets a row, with an empty field, so the list shows all
    // three enrolled pupils.
    EXPECT_EQ(column(b[0].rows, "Karakter.Prove"), (QStringList{"", "11", "13"}));
}

TEST_F(GLKarakterUdskrifterTest, ThePageBreakOptionIsSetWhereTheTemplateMayBreakPages)
{
    const struct
    {
        // Serves to name the failing case in the messages, and is not passed to the print call.
        const char *printout;
        std::function<void()> print;
        bool sideskift;
    } cases[] = {
        {"84", [] { PrintGLKarakterbladAeldstetrinnet(nullptr, {"63000"}); }, true},
        {"83", [] { PrintGLVidnesbyrd(nullptr, {"63000"}, 10); }, false},
        {"85", [] { PrintGLAfgangsbevis(nullptr, {"63000"}, 10); }, true},
        {"86", [] { PrintGLProevekarakterliste(nullptr, {"63000"}); }, true},
        {"123", [] { PrintGLStandpunktsOgProeveprotokol(nullptr, {"63000"}); }, false},
    };
    for (const auto &c : cases) {
        preview();
        c.print();
        // The option must be set exactly once where it applies. Setting it twice fails just as
        // leaving it out does.
        EXPECT_EQ(engines.last().lines("option 10 = 1").size(), c.sideskift ? 1 : 0) << c.printout;
        // A print that did nothing would also lack the option, so the false cases need proof that
        // something was printed.
        EXPECT_FALSE(blokke(engines.last()).isEmpty()) << c.printout;
    }
}

TEST_F(GLKarakterUdskrifterTest, CancelledPrintOptionsPrintNothing)
{
    const std::function<void()> prints[] = {
        [] { PrintGLAfgangsbevis(nullptr, {"63000"}, 10); },
        [] { PrintGLProevekarakterliste(nullptr, {"63000"}); },
        [] {
            // The printout takes the list's address, so the list must live until Print() has
            // returned.
            const QStringList prover = {"63000"};
            TGLKarakterIndberetningUdskrift(nullptr, &prover).Print();
        },
    };
    for (const auto &print : prints) {
        printDialogs.cancelOptions();
        print();
        // A cancelled job still leaves a recording, so the test looks for missing blocks and a
        // missing "end destination" line rather than for no recording.
        EXPECT_TRUE(blokke(engines.last()).isEmpty());
        EXPECT_TRUE(engines.last().lines("end destination").isEmpty());
    }
}

TEST_F(GLKarakterUdskrifterTest, TheDesignersOfferTheTestimonialsClassInformation)
{
    QHash<QString, QString> names;
    printDialogs.chooseTemplate();
    // Collects the offered names during the design call, so the tests below can look them up.
    printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
        for (const report::DefinedName &name : request.names)
            names.insert(name.name, name.contents);
    });
    DesignGLVidnesbyrd(nullptr);
    EXPECT_TRUE(names.contains("KlasseInfo.Gennemførte_uvtimer_ialt"));
    EXPECT_TRUE(names.contains("Tidsanmærkninger"));
    EXPECT_TRUE(names.contains("Vidnesbyrd.3Standpunkt"));
    // The designer sets the page break option for the testimonial, although printing the same
    // testimonial does not.
    EXPECT_EQ(engines.last().lines("option 10 = 1").size(), 1);
}

TEST_F(GLKarakterUdskrifterTest, TheCensorListsOfferTheirOwnNamesAndTemplates)
{
    // Opens one designer and returns the names it offered with their sample contents. Both answers
    // are scripted anew on each call, since every designer asks for a template and then opens with
    // its request.
    const auto designed = [this](const std::function<void()> &design) {
        QHash<QString, QString> names;
        printDialogs.chooseTemplate();
        printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
            for (const report::DefinedName &name : request.names)
                names.insert(name.name, name.contents);
        });
        design();
        return names;
    };
    // Each lambda has a type of its own, so both are wrapped in std::function to stand in one
    // braced list.
    for (const auto &design :
         {std::function<void()>([] { DesignGLKarakterIndberetning(nullptr); }),
          std::function<void()>([] { DesignGLKarakterIndberetningInerisaavik(nullptr); })}) {
        const QHash<QString, QString> names = designed(design);
        // No exam or class is passed to the designers, so these are sample values: the demo
        // database has its exams in 2027 and no class of 22 pupils.
        EXPECT_EQ(names.value("Prove.Termin"), "Maj/juni 2006");
        EXPECT_EQ(names.value("Klasse.AntalElever"), "22");
        EXPECT_TRUE(names.contains("Elev.Navn"));
        // The column headings and year grades belong to the Inerisaavik report and must not appear
        // in the censor lists.
        EXPECT_FALSE(names.contains("Kolonne.Aarskarakter1"));
        EXPECT_FALSE(names.contains("Elev.Aarskarakter1"));
    }
    // The per-class lists have a template of their own, apart from the Inerisaavik report's.
    EXPECT_EQ(shared.scalar("SELECT COUNT(*) FROM SKABELON WHERE UDSKRIFT_ID = 151").toInt(), 1);
}

using GLKarakterUdskrifterPdfTest = GLKarakterUdskrifterBase;

TEST_F(GLKarakterUdskrifterPdfTest, ATestimonialOnItsShippedTemplateReadsBack)
{
    const QString pdf = dir.file("vidnesbyrd.pdf");
    // The answer carries the file path, so the printout is written to the temporary folder and can
    // be read back below.
    printDialogs.answerOptions(1, pdf);
    PrintGLVidnesbyrd(nullptr, {"63000"}, 10);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Needs pdftotext on the machine. If the tool cannot be started or takes more than 30 seconds,
    // the wait returns false and the test stops before reading its output.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Short fragments are searched for rather than whole lines, so spacing and line breaks in the
    // extracted text matter less.
    for (const char *expected : {"Vidnesbyrd 10.G", "Aputsiaq Lynge", "Skriver sikkert", "Qeqqata"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST_F(GLKarakterUdskrifterPdfTest, ALeavingCertificateIsOnePageWithItsLines)
{
    const QString pdf = dir.file("afgangsbevis.pdf");
    printDialogs.answerOptions(1, pdf);
    PrintGLAfgangsbevis(nullptr, {"63000"}, 10);
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The newline at the end of the pattern makes the count exactly 1. Without it "Pages: 12"
    // would match as well.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages: +1\\n")));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The second text ties the project's label to its title, so a title printed somewhere else on
    // the page would not do.
    for (const char *expected :
         {"Afgangsbevis 10.G", "projekt: Fangerkulturen", "Projektopgave", "Matematik"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

} // namespace
