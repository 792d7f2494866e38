/*
 * Runs whole prints and designs through the frame with scripted dialogs and a recording engine,
 * then reads the recording to see what happened. A print goes through the template choice and the
 * options before the callback is called; the callback opens its rows, begins a document and prints
 * the rows, and the frame ends the job and shows the preview. The tests cover page breaks, several
 * documents in a job, cancels, failures and what is given back afterwards. Dialog answers have to
 * be scripted before UvoPrint or UvoDesign is called.
 */
#include "economy/core/tests/economy_fixture.h"
#include "economy/printouts/tests/printout_fixture.h"
#include "economy/printouts/uvo_udskrift.h"
#include "tests/support/recording_engines.h"

#include <functional>
#include <gmock/gmock.h>
#include <QPointer>
#include <QSignalSpy>
#include <stdexcept>

using testing::ElementsAre;

namespace {

using printoutstest::StandInId;

// The helpers read the newest recording through engines.last(). A test that prints more than once
// must therefore check after each run, or pick an earlier recording itself.
class UvoPrintFrameTest : public printoutstest::PrintoutFixture
{
protected:
    // The rows printed, as "page: postal code".
    QStringList printedRows()
    {
        QStringList out;
        for (const report::RecordedEvent &row : engines.last().rows())
            out << QStringLiteral("%1: %2").arg(row.page).arg(row.value("Post.Nr"));
        return out;
    }

    // The run's lines of pages, prints, rows, table ends and resets.
    QStringList flow()
    {
        // Keeps the lines that show the order of the run and cuts each at its first semicolon, so
        // the values that follow do not clutter the comparison. "fields start" is left out.
        QStringList out;
        for (const QString &l : engines.last().lines())
            if (l.startsWith("page") || l.startsWith("print ->") || l.startsWith("row ") ||
                (l.startsWith("fields") && l != "fields start") || l.startsWith("reset") ||
                l.startsWith("end "))
                out << l.section(';', 0, 0);
        return out;
    }

    bool printedAnything()
    {
        // An engine job is opened and closed even when a print is cancelled, so the mere existence
        // of a recording proves nothing. A printed page head or an ended output does.
        return !engines.last().lines("print ->").isEmpty() ||
               !engines.last().lines("end ").isEmpty();
    }

    tests::RecordingEngines engines;
};

TEST_F(UvoPrintFrameTest, RowsThatDoNotFitGoWholeOnTheNextPageAndNoneIsSkipped)
{
    // The fixture's seven towns then need three pages of 3, 3 and 1 rows, which gives two page
    // breaks to check.
    engines.settings().rowsPerPage = 3;
    printDialogs.answerOptions(2);
    const bool printed = UvoPrint(standIn(), [&](TUvoPrintJob &job) {
        // The data set belongs to the job, which frees it when the print is over; the callback
        // just fills in the SQL and opens it.
        db::DataSet &rows = job.NewDataSet(dm.pFIBDatabase, dm.pFIBTransactionRead);
        rows.setSelectSQL("SELECT POSTNR, BYNAVN FROM TPOSTBY ORDER BY POSTNR");
        rows.open();
        // Comes before the rows, because it supplies the head that is printed at the top of the
        // page.
        job.BeginDocument(sampleVariables);
        job.PrintRows(rows, townFields, true);
    });

    EXPECT_TRUE(printed);
    EXPECT_THAT(printedRows(), ElementsAre("1: 1000", "1: 2000", "1: 3000", "2: 4000", "2: 5000",
                                           "2: 6000", "3: 7000"));
    // The callback never calls EndDocument, yet the table is ended before the output is. There are
    // no reset lines, unlike in the test with several documents.
    EXPECT_THAT(flow(),
                ElementsAre("page 1", "print -> 0", "row 1/1: Post.Nr=1000", "fields -> 0",
                            "row 1/2: Post.Nr=2000", "fields -> 0", "row 1/3: Post.Nr=3000",
                            "fields -> 0",
                            // The fourth row is refused; a new page, and it again.
                            "fields -> -998", "page 2", "print -> 0", "row 2/1: Post.Nr=4000",
                            "fields -> 0", "row 2/2: Post.Nr=5000", "fields -> 0",
                            "row 2/3: Post.Nr=6000", "fields -> 0", "fields -> -998", "page 3",
                            "print -> 0", "row 3/1: Post.Nr=7000", "fields -> 0", "fields end -> 0",
                            "end destination 2 -> 0"));
    // The percentage is a whole number: 1 of 7 is 14.28 and shows as 14.
    EXPECT_EQ(printDialogs.progressTexts().first(), "Udskriver(1/7)  14%");
    EXPECT_EQ(printDialogs.progressTexts().last(), "Udskriver(7/7)  100%");
    EXPECT_EQ(printDialogs.shown().last(), "preview Udskrift af Postnumre (3 pages)");
    EXPECT_EQ(engines.last().lines().last(), "job close");
    EXPECT_EQ(sharedHeld(), 0);
}

TEST_F(UvoPrintFrameTest, EachDocumentOfAJobBeginsOnANewPageWithItsOwnHead)
{
    engines.settings().rowsPerPage = 3;
    printDialogs.answerOptions(2);
    UvoPrint(standIn(), [&](TUvoPrintJob &job) {
        // The first group has four rows and fills page 1 and one line of page 2. The second has a
        // single row, which would fit on page 2 but has to start page 3.
        for (const auto &[gruppe, where] : {std::pair{"Sjælland", "WHERE POSTNR < 5000"},
                                            std::pair{"Fyn", "WHERE POSTNR = 5000"}}) {
            // Lives for one turn of the loop only, so its document is printed and ended before the
            // next begins.
            const auto rows = towns(where);
            job.BeginDocument([&](report::Engine &LL) {
                DefineLLVariable(LL, "Overskrift", QString::fromUtf8(gruppe), LLTypeText);
            });
            job.PrintRows(*rows, townFields);
            job.EndDocument();
        }
    });

    EXPECT_THAT(flow(), ElementsAre("page 1", "print -> 0", "row 1/1: Post.Nr=1000", "fields -> 0",
                                    "row 1/2: Post.Nr=2000", "fields -> 0", "row 1/3: Post.Nr=3000",
                                    "fields -> 0", "fields -> -998", "page 2", "print -> 0",
                                    "row 2/1: Post.Nr=4000", "fields -> 0", "fields end -> 0",
                                    "reset objects", "reset project",
                                    // The second document starts on a page of its own.
                                    "page 3", "print -> 0", "row 3/1: Post.Nr=5000", "fields -> 0",
                                    "fields end -> 0", "reset objects", "reset project",
                                    "end destination 2 -> 0"));
    // Takes the head variable as it stood at each printed page: the first document's head is
    // repeated on its second page, and the second document does not inherit it.
    QStringList heads;
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print ->"))
            heads << e.value("Overskrift");
    EXPECT_THAT(heads, ElementsAre("Sjælland", "Sjælland", "Fyn"));
}

TEST_F(UvoPrintFrameTest, ACancelledChoiceOrStartPrintsNothingAndLeavesNothingOpen)
{
    // Two templates, so that the chooser is shown.
    addTemplate({StandInId, 1, {}, "A"});
    addTemplate({StandInId, 1, {}, "B"});
    const struct
    {
        const char *what;
        std::function<void(tests::ScriptedPrintDialogs &)> script;
    } cases[] = {
        {"chooser closed", [](auto &d) { d.closeTemplateChooser(); }},
        {"options cancelled",
         [](auto &d) {
             // The template choice comes before the options, so it has to be answered for the
             // options to be reached.
             d.chooseTemplate();
             d.cancelOptions();
         }},
    };
    for (const auto &c : cases) {
        c.script(printDialogs);
        // Counts the calls of the callback. It stays 0, so a cancelled print does not spend time
        // fetching rows.
        int fetched = 0;
        EXPECT_FALSE(UvoPrint(standIn(), [&](TUvoPrintJob &) { ++fetched; })) << c.what;
        EXPECT_EQ(fetched, 0) << c.what;
        EXPECT_FALSE(printedAnything()) << c.what;
        EXPECT_EQ(engines.last().lines().last(), "job close") << c.what;
        EXPECT_EQ(sharedHeld(), 0) << c.what;
    }
}

TEST_F(UvoPrintFrameTest, ACancelInThePrintBoxStopsTheRowsAndShowsNoPreview)
{
    printDialogs.answerOptions(2);
    // The cancel arrives at the third step, before that row is printed, which is why two rows are
    // recorded and not three.
    printDialogs.cancelPrintingAfter(3);
    const bool printed = UvoPrint(standIn(), [&](TUvoPrintJob &job) {
        const auto rows = towns();
        job.BeginDocument();
        job.PrintRows(*rows, townFields, true);
        // Lets the callback tell a cancel apart from rows that simply ran out.
        EXPECT_TRUE(job.Cancelled());
    });
    // The result is false even though two rows had already gone to the engine.
    EXPECT_FALSE(printed);
    EXPECT_THAT(printedRows(), ElementsAre("1: 1000", "1: 2000"));
    EXPECT_TRUE(printDialogs.shown().filter("preview").isEmpty());
    EXPECT_EQ(sharedHeld(), 0);
}

TEST_F(UvoPrintFrameTest, APrintThatFindsNothingToPrintStopsWithoutOutput)
{
    printDialogs.answerOptions(2);
    // Stop is called before any document has begun, so there is no page to take back, but the
    // engine job must still be closed.
    EXPECT_FALSE(UvoPrint(standIn(), [&](TUvoPrintJob &job) { job.Stop(); }));
    EXPECT_FALSE(printedAnything());
    EXPECT_TRUE(printDialogs.shown().filter("preview").isEmpty());
    EXPECT_EQ(engines.last().lines().last(), "job close");
}

TEST_F(UvoPrintFrameTest, AKindWithoutATemplateRowIsRefusedBeforeAnythingIsShown)
{
    TUvoPrintRequest request = standIn();
    // The fixture adds a printout row for StandInId only, so this kind is not found. No dialog
    // answers are scripted, because none may be asked for.
    request.UdskriftId = 9124;
    EXPECT_EQ(economytest::messageOf([&] { UvoPrint(request, [](TUvoPrintJob &) {}); }),
              "Udskrift ikke fundet (9124).");
    EXPECT_EQ(
        economytest::messageOf([] { UvoDesign(nullptr, 9124, sampleVariables, sampleFields); }),
        "Udskrift ikke fundet (9124).");
    EXPECT_TRUE(printDialogs.shown().isEmpty());
    EXPECT_EQ(sharedHeld(), 0);
}

TEST_F(UvoPrintFrameTest, AFailureWhileTheRowsAreFetchedEndsTheJobWithoutOutput)
{
    printDialogs.answerOptions(1, "/tmp/never.pdf");
    TUvoPrintRequest request = standIn();
    request.UsePostalCatalogue = true;
    // A QPointer turns null when its object is destroyed, so the test can see that the job freed
    // the data set without owning it.
    QPointer<db::DataSet> made;
    const QString message = economytest::messageOf([&] {
        UvoPrint(request, [&](TUvoPrintJob &job) {
            // The blanks around the code are ignored in the look-up.
            EXPECT_EQ(PostalCatalogueTown(" 5000 "), "Odense C");
            db::DataSet &rows = job.NewDataSet(dm.pFIBDatabase, dm.pFIBTransactionRead);
            made = &rows;
            // The unknown column makes open() throw before a document has begun. The database's
            // message, which names the column, must reach the caller.
            rows.setSelectSQL("SELECT POSTNR, INGEN_KOLONNE FROM TPOSTBY");
            rows.open();
        });
    });
    EXPECT_THAT(message.toStdString(), testing::HasSubstr("INGEN_KOLONNE"));
    EXPECT_TRUE(made.isNull()) << "the data set of the print is freed";
    // The catalogue is gone although the callback was left by an exception.
    EXPECT_EQ(PostalCatalogue(), nullptr);
    EXPECT_FALSE(printedAnything());
    EXPECT_EQ(engines.last().lines().last(), "job close");
    EXPECT_EQ(sharedHeld(), 0);
}

TEST_F(UvoPrintFrameTest, TheWindowDataSetIsBackOnItsRowAndHearsNothingOfThePrint)
{
    const auto window = towns();
    // Record numbers count from 0, so 2 is the third town, 3000.
    window->setRecNo(2);
    // One spy covers both cases, so the count must still be 0 after the second run.
    QSignalSpy moved(window.get(), &db::DataSet::currentChanged);
    const struct
    {
        const char *what;
        bool fail;
    } cases[] = {{"printed", false}, {"failed on the fourth row", true}};
    for (const auto &c : cases) {
        printDialogs.answerOptions(2);
        TUvoPrintRequest request = standIn();
        // Naming the window's data set in the request tells the frame to keep it quiet during the
        // print and put it back on its row afterwards, also when a row fails.
        request.WindowDataSet = window.get();
        int seen = 0;
        const QString message = economytest::messageOf([&] {
            UvoPrint(request, [&](TUvoPrintJob &job) {
                job.BeginDocument();
                job.PrintRows(*window, [&](report::Engine &LL, const db::DataSet &row) {
                    // The counter moves only in the failing case, where the fourth row throws. In
                    // the other case the left side is false and all the rows print.
                    if (c.fail && ++seen == 4)
                        throw std::runtime_error("Fejl i rækken");
                    townFields(LL, row);
                });
            });
        });
        // messageOf gives the text of the exception, or "(no error)" when nothing was thrown.
        EXPECT_EQ(message, c.fail ? "Fejl i rækken" : "(no error)") << c.what;
        EXPECT_EQ(window->recNo(), 2) << c.what;
        EXPECT_EQ(window->fieldByName("POSTNR").asInteger(), 3000) << c.what;
        EXPECT_FALSE(window->signalsBlocked()) << c.what;
        EXPECT_EQ(moved.count(), 0) << c.what;
    }
    // The first recording is the successful run. It has all seven rows, although the window stood
    // on the third when the print began.
    EXPECT_EQ(engines.recordings().first()->rows().size(), 7);
}

TEST_F(UvoPrintFrameTest, ThePostalCatalogueLivesAsLongAsThePrint)
{
    EXPECT_EQ(PostalCatalogueTown("1000"), "") << "no catalogue between prints";
    printDialogs.answerOptions(2);
    TUvoPrintRequest request = standIn();
    request.UsePostalCatalogue = true;
    QStringList seen;
    UvoPrint(request, [&](TUvoPrintJob &) {
        // An unknown code, an empty one and one that is not a number all give an empty town
        // instead of an error.
        for (const char *code : {"1000", "3000", "9999", "", "abc"})
            seen << PostalCatalogueTown(code);
    });
    EXPECT_THAT(seen, ElementsAre("København K", "Helsingør", "", "", ""));
    EXPECT_EQ(PostalCatalogue(), nullptr);
}

TEST_F(UvoPrintFrameTest, TheDesignerGetsTheSampleNamesAndOnlyAChosenTemplate)
{
    addTemplate({StandInId, 3, Skolekode, "Postnumre"});
    printDialogs.chooseTemplate();
    printDialogs.answerDesigner([](printing::DesignRequest &) {});
    UvoDesign(nullptr, StandInId, sampleVariables, sampleFields);
    const QStringList lines = engines.last().lines();
    EXPECT_EQ(lines.filter("design ").size(), 1);
    for (const char *name : {"variable Overskrift", "field Post.Nr", "field Post.By"})
        EXPECT_EQ(lines.filter(name).size(), 1) << name;

    // With a second template to choose from, the chooser is closed this time, and the designer
    // must not open.
    addTemplate({StandInId, 3, Skolekode, "Anden"});
    printDialogs.closeTemplateChooser();
    UvoDesign(nullptr, StandInId, sampleVariables, sampleFields);
    EXPECT_TRUE(engines.last().lines("design ").isEmpty());
    EXPECT_EQ(sharedHeld(), 0);
}

// A class printout of the economy: its template lies in the economy's folder.
class TTestUvoUdskrift : public TUvoUdskrift
{
public:
    TTestUvoUdskrift()
        : TUvoUdskrift(nullptr, printoutstest::StandInId)
    {
        // The path is relative to the economy's template folder and written with a backslash,
        // which appears as a slash in the failure message below.
        SetDefaultTemplate("Test\\Postnumre.lst", "Postnumre");
    }
    void DefineFields() override { DefineField("Post.Nr", "1234", LLTypeNumber); }
    // Fails on purpose, so that Print() has to build its failure message.
    void PrintData() override { throw std::runtime_error("ingen data"); }
};

TEST_F(UvoPrintFrameTest, AClassPrintoutNamesItsDefaultTemplateInItsFailure)
{
    printDialogs.answerOptions(2);
    TTestUvoUdskrift printout;
    // The root comes from the configuration set in the fixture, and the economy's own subfolder is
    // added to it.
    EXPECT_EQ(TUvoUdskrift::GetTemplateFolder(), "/srv/skabeloner/Økonomi/");
    EXPECT_EQ(printout.Title, "Postnumre");
    EXPECT_EQ(printout.ProjectType, 2);
    EXPECT_EQ(economytest::messageOf([&] { printout.Print(); }),
              "Udskriften: /srv/skabeloner/Økonomi/Test/Postnumre.lst fejlede: ingen data");
    EXPECT_EQ(sharedHeld(), 0);
}

} // namespace
