/*
 * Runs whole test printouts against a recording engine and scripted dialogs, and compares the
 * engine's log with the calls expected. The dialog answers are queued before Print() or Design()
 * is called; the printout then defines its names, opens its data, prints page by page and closes
 * the data. After a run, whether it ended well, by a cancel or by an error, the tests look for
 * CloseData having run once, for the controller being gone and for no hold left on the shared
 * database. The last tests cover the error texts and the date format.
 */
#include "printing/tests/print_fixture.h"
#include "printing/tests/test_printouts.h"
#include "tests/support/recording_engines.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <QFile>
#include <QRegularExpression>

using printtest::Calls;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The test printouts through the recording engine.
class PrintoutBaseTest : public printtest::PrintFixture
{
protected:
    // A printout looks up its own row in UDSKRIFT, and Print() throws without one, so each test
    // printout gets its row here.
    void SetUp() override
    {
        PrintFixture::SetUp();
        addPrintout(printtest::KlasselisteId, "Klasseliste", "LISTE");
        addPrintout(printtest::EtiketterId, "Etiketter", "LABEL");
        addPrintout(printtest::BrevId, "Breve", "LABEL");
        addPrintout(printtest::OekonomiId, "Posteringer", "LISTE");
    }

    // The last run without the definitions that each item repeats; the template file, which lies
    // in the run's own folder, is written <fil>.
    QStringList runLines() const
    {
        // Only the newest recording counts, as a test may run several printouts.
        const QStringList all = engines.recordings().last()->lines();
        QString file;
        static const QRegularExpression start(QStringLiteral("^start \\d (\\S+) "));
        // A line such as "start 2 /tmp/x/a.lst "Udskrift"" gives /tmp/x/a.lst. The path changes
        // from run to run and could not be compared otherwise.
        for (const QString &l : all)
            if (const auto m = start.match(l); m.hasMatch())
                file = m.captured(1);
        QStringList out;
        for (QString l : all) {
            // The blank in "field " matters: it drops the field definitions but keeps results such
            // as "fields -> 0".
            if (l.startsWith("variable") || l.startsWith("field ") || l.startsWith("job ") ||
                l.startsWith("temp path") || l.startsWith("fields start"))
                continue;
            // A run that was cancelled has no start line. Replacing an empty text would put <fil>
            // between all the characters.
            if (!file.isEmpty())
                l.replace(file, "<fil>");
            out.push_back(l);
        }
        return out;
    }

    // The expected log line of one pupil. The last name follows from the number, padded to three
    // digits: 3 gives Elev003.
    static QString row(int page, int slot, int nr, const QString &fornavn, const QString &dato)
    {
        return QStringLiteral("row %1/%2: Elev.Nummer=%3; Elev.Fornavn=%4; Elev.Efternavn=Elev%5; "
                              "Elev.Fødselsdato=%6")
            .arg(page)
            .arg(slot)
            .arg(nr)
            .arg(fornavn)
            .arg(nr, 3, 10, QLatin1Char('0'))
            .arg(dato);
    }

    tests::RecordingEngines engines;
    Calls calls;
};

// With three rows to a page and a footer of one row, five pupils need two pages: three rows, then
// two rows and the footer. ElementsAre also checks the order and that no other line came in
// between.
TEST_F(PrintoutBaseTest, AListRunsOverPagesAndARefusedRowGoesOnTheNextPage)
{
    engines.settings().rowsPerPage = 3;
    engines.settings().footerRows = 1;
    printDialogs.answerOptions(2);
    printtest::TTestKlasseliste list(printtest::elever(5), calls);
    list.Print();

    EXPECT_THAT(
        runLines(),
        ElementsAre("start 2 <fil> \"Udskrift af Klasseliste\" -> 0", "print option 13 = 2",
                    "options dialog \"Opsætning af Klasseliste\" -> 0",
                    "box text \"Udskriver Klasseliste\" 0", "reset project", "page 1", "print -> 0",
                    row(1, 1, 1, "Anna", "20140101"), "fields -> 0", row(1, 2, 2, "Bo", "20140202"),
                    "fields -> 0", row(1, 3, 3, "Cecilie", "20140303"), "fields -> 0",
                    // The fourth pupil does not fit: a new page, and the same row again.
                    "fields -> -998", "page 2", "print -> 0", row(2, 1, 4, "Dennis", "20140404"),
                    "fields -> 0", row(2, 2, 5, "Emma", "20140505"), "fields -> 0",
                    // The footer takes the third place of page 2.
                    "fields end -> 0", "box text \"Udskriver Klasseliste\" 100",
                    "end destination 2 -> 0", "preview <fil> -> 0", "preview delete <fil>"));
    // The refused try for the fourth pupil is not counted as a row.
    EXPECT_EQ(engines.last().rows().size(), 5);
    EXPECT_EQ(engines.last().pageCount(), 2);
    // The data is defined and opened once for the whole run, not once for each page.
    EXPECT_EQ(calls.defineData, 1);
    EXPECT_EQ(calls.openData, 1);
    EXPECT_EQ(calls.afterPrint, 1);
    EXPECT_EQ(calls.closeData, 1);
    // Print() must let go of its engine job and controller, so that the object can be used for
    // another run.
    EXPECT_EQ(list.Job, nullptr);
    EXPECT_EQ(list.Controller, nullptr);
    EXPECT_EQ(sharedHeld(), 0);
    EXPECT_EQ(printDialogs.shown().last(), "preview Udskrift af Klasseliste (2 pages)");
}

// Two rows fill the page, so nothing is left for the footer's one row. The printout has to call
// the table end again until it is accepted.
TEST_F(PrintoutBaseTest, AFooterWithoutRoomIsRepeatedOnANewPage)
{
    engines.settings().rowsPerPage = 2;
    engines.settings().footerRows = 1;
    printDialogs.answerOptions(2);
    printtest::TTestKlasseliste list(printtest::elever(2), calls);
    list.Print();
    const QStringList lines = runLines();
    const qsizetype end = lines.indexOf("fields end -> -998");
    // Stops here if the refusal is missing, where indexOf() gives -1, or if no line stands before
    // it to look at.
    ASSERT_GE(end, 1);
    // The recording engine notes the new page before the refusal that asks for it.
    EXPECT_EQ(lines.mid(end - 1, 3),
              (QStringList{"page 2", "fields end -> -998", "fields end -> 0"}));
}

// With one place skipped, the first sheet of four takes three labels, in places 2 to 4, and the
// remaining two start the next sheet from place 1.
TEST_F(PrintoutBaseTest, LabelsStartAtTheChosenPositionAndFillTheNextSheet)
{
    engines.settings().labelRows = 2;
    engines.settings().labelColumns = 2;
    printDialogs.answerOptions(2);
    printDialogs.answerLabelOffset(1);
    printtest::TTestPost labels(false, printtest::elever(5), calls);
    labels.Print();

    QStringList labelLines;
    // Keeps the lines that show the course of the sheets and cuts each label off before its
    // address, which is not the point here.
    for (const QString &l : runLines())
        if (l.startsWith("label ") || l.startsWith("print ->") || l.startsWith("offset") ||
            l.startsWith("page"))
            labelLines.push_back(l.section("; Modtager.Adresse1", 0, 0));
    EXPECT_THAT(
        labelLines,
        ElementsAre("offset 1", "page 1",
                    "label 1/2: Modtager.Fornavn=Anna; Modtager.Efternavn=Elev001", "print -> 0",
                    "label 1/3: Modtager.Fornavn=Bo; Modtager.Efternavn=Elev002", "print -> 0",
                    "label 1/4: Modtager.Fornavn=Cecilie; Modtager.Efternavn=Elev003", "print -> 0",
                    // The sheet is full: the fourth recipient goes on a new sheet.
                    "print -> -998", "page 2",
                    "label 2/1: Modtager.Fornavn=Dennis; Modtager.Efternavn=Elev004", "print -> 0",
                    "label 2/2: Modtager.Fornavn=Emma; Modtager.Efternavn=Elev005", "print -> 0"));
    EXPECT_EQ(printDialogs.shown().filter("offset"), QStringList{"offset 2x2"});
    // Five for five recipients: the refused label is printed again from the values it has, without
    // moving on to the next recipient.
    EXPECT_EQ(calls.nextVariables, 5);
    EXPECT_TRUE(runLines().filter("reset project").isEmpty()); // four labels a sheet
}

// A letter has a page to itself, so the project is reset before each one. Labels that share a
// sheet get no such reset, as the test above checks.
TEST_F(PrintoutBaseTest, EachLetterBeginsWithAFreshProjectState)
{
    printDialogs.answerOptions(2);
    printtest::TTestPost letters(true, printtest::elever(3), calls);
    letters.Print();

    QStringList lines;
    for (const QString &l : runLines())
        if (l.startsWith("label ") || l.startsWith("reset") || l.startsWith("page"))
            lines.push_back(l.section("; Modtager.Efternavn", 0, 0));
    EXPECT_THAT(lines,
                ElementsAre("reset project", "page 1", "label 1/1: Modtager.Fornavn=Anna",
                            "reset project", "page 2", "label 2/1: Modtager.Fornavn=Bo",
                            "reset project", "page 3", "label 3/1: Modtager.Fornavn=Cecilie"));
    ASSERT_EQ(engines.last().labels().size(), 3);
    // The letter's text reaches the engine unchanged, also for a recipient after the first.
    EXPECT_EQ(engines.last().labels()[1].value("Brevtekst"), printtest::TTestPost::letterText());
}

// The loop runs its body before it looks for more recipients, so an empty list gives one letter
// with blank names and one call for variables.
TEST_F(PrintoutBaseTest, AnEmptyRecipientListStillPrintsOneItem)
{
    printDialogs.answerOptions(2);
    printtest::TTestPost letters(true, {}, calls);
    letters.Print();
    EXPECT_EQ(calls.nextVariables, 1);
    ASSERT_EQ(engines.last().labels().size(), 1);
    EXPECT_EQ(engines.last().labels()[0].value("Modtager.Fornavn"), "");
}

// The cancel comes before OpenData, yet CloseData still runs. A CloseData must therefore cope with
// data that was never opened.
TEST_F(PrintoutBaseTest, ACancelledChoiceOrOptionsDialogPrintsNothingButClosesTheData)
{
    // Two templates, so that the chooser is shown.
    addTemplate({printtest::KlasselisteId, 1, {}, "A"});
    addTemplate({printtest::KlasselisteId, 1, {}, "B"});
    const struct
    {
        const char *what;
        std::function<void(tests::ScriptedPrintDialogs &)> script;
    } cases[] = {
        {"chooser closed", [](auto &d) { d.closeTemplateChooser(); }},
        {"options cancelled",
         [](auto &d) {
             d.chooseTemplate();
             d.cancelOptions();
         }},
    };
    for (const auto &c : cases) {
        // Fresh counters for each case, or the second would start with the closeData of the first.
        Calls run;
        c.script(printDialogs);
        printtest::TTestKlasseliste list(printtest::elever(3), run);
        list.Print();
        EXPECT_EQ(run.openData, 0) << c.what;
        EXPECT_EQ(run.closeData, 1) << c.what;
        EXPECT_TRUE(engines.last().lines("print ->").isEmpty()) << c.what;
        EXPECT_EQ(sharedHeld(), 0) << c.what;
    }
}

// The exception must pass through Print() unchanged in kind, but only after CloseData has run and
// the controller and the shared database have been let go.
TEST_F(PrintoutBaseTest, AnErrorOfThePrintoutReachesTheCallerAfterCloseData)
{
    printDialogs.answerOptions(2);
    calls.onOpenData = [] { throw std::runtime_error("Eleverne kan ikke hentes."); };
    printtest::TTestKlasseliste list(printtest::elever(3), calls);
    EXPECT_THROW(list.Print(), std::runtime_error);
    EXPECT_EQ(calls.closeData, 1);
    EXPECT_EQ(list.Controller, nullptr);
    EXPECT_EQ(sharedHeld(), 0);

    // A missing printout row too.
    shared.exec("DELETE FROM UDSKRIFT WHERE ID = 900");
    // Now the run fails before the names are defined, so defineData stays at 0 while closeData is
    // still 1.
    Calls missing;
    printtest::TTestKlasseliste gone(printtest::elever(3), missing);
    EXPECT_THROW(gone.Print(), std::runtime_error);
    EXPECT_EQ(missing.closeData, 1);
    EXPECT_EQ(missing.defineData, 0);
}

// A name ending in .* is used when some name below it is: Mor.Person.* is met by Mor.Person.Navn,
// while no used name begins with Far.
TEST_F(PrintoutBaseTest, TheUsedNameTestLooksAtFieldsThenVariables)
{
    engines.settings().usedNames = QStringList{"Elev.Fornavn", "Mor.Person.Navn"};
    // Asks from within OpenData, where a printout can use the answer to leave out data that its
    // template does not show.
    struct Probe : printtest::TTestKlasseliste
    {
        using TTestKlasseliste::TTestKlasseliste;
        QStringList used;
        void OpenData() override
        {
            TTestKlasseliste::OpenData();
            for (const char *n : {"Elev.Fornavn", "Mor.Person.*", "Far.*", "Elev.Efternavn"})
                if (IsUsed(n))
                    used.push_back(n);
        }
    };
    printDialogs.answerOptions(2);
    Probe probe(printtest::elever(1), calls);
    probe.Print();
    EXPECT_EQ(probe.used, (QStringList{"Elev.Fornavn", "Mor.Person.*"}));
}

// Designing needs the names but no pupils: the definitions are made in the same way as for
// printing, and the data is never opened.
TEST_F(PrintoutBaseTest, ADesignRunDefinesTheSameNamesAndOpensTheDesigner)
{
    const int id = addTemplate({printtest::KlasselisteId, 3, Skolekode, "Skolens", "{}"});
    printDialogs.chooseTemplate(id);
    QStringList names;
    // Called while Design() runs, and stores the names in the order in which they were defined.
    printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
        for (const auto &n : request.names)
            names.push_back(n.name);
    });
    printtest::TTestKlasseliste list(printtest::elever(3), calls);
    list.Design();
    EXPECT_EQ(names, (QStringList{"Sidehoved.Klasse", "Skole.Navn", "Arbejdsdato", "Elev.Nummer",
                                  "Elev.Fornavn", "Elev.Efternavn", "Elev.Fødselsdato"}));
    EXPECT_EQ(calls.openData, 0);
    EXPECT_EQ(list.Controller, nullptr);
    EXPECT_EQ(sharedHeld(), 0);
}

// One object runs three times, ending in success, an error and a cancel, so each run has to leave
// it ready for the next. The dialog answers are given anew for each.
TEST_F(PrintoutBaseTest, TheEconomyBasePrintsThroughTheControllerAndWrapsFailures)
{
    printDialogs.answerOptions(2);
    printtest::TTestOekonomiliste list({"Husleje", "El"});
    list.Print();
    EXPECT_EQ(engines.last().rows().size(), 2);
    EXPECT_EQ(engines.last().rows()[1].value("Postering.Tekst"), "El");
    EXPECT_EQ(engines.last().lines("variable Regnskab.Dato").size(), 1);
    EXPECT_TRUE(runLines().contains("preview <fil> -> 0"));

    printDialogs.answerOptions(2);
    list.failInPrintData = true;
    try {
        list.Print();
        // Fails the test if Print() returns. The failure is recorded and not thrown, so the catch
        // below does not take it.
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        // Through the controller no file was chosen: the message names the printout.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Udskriften: Posteringer fejlede: LL_ERR_CFGNOTFOUND (-22)\tLlPrintStart(), "
                  "LlPrintWithBoxStart():Project file not found.");
    }
    EXPECT_EQ(list.Controller, nullptr);
    EXPECT_EQ(sharedHeld(), 0);

    // A cancel ends the run quietly.
    addTemplate({printtest::OekonomiId, 1, {}, "A"});
    // A second template makes the chooser appear, which is then closed without a choice.
    addTemplate({printtest::OekonomiId, 1, {}, "B"});
    printDialogs.closeTemplateChooser();
    EXPECT_NO_THROW(list.Print());
}

// Three outcomes of the same call: started, cancelled in the file dialog, and refused by the
// engine because the file does not exist.
TEST_F(PrintoutBaseTest, SelectFileAndStartStopsAtACancelAndRaisesOnAFailure)
{
    // Opens up the protected way into the start, without the rest of a run. Job only points into
    // the controller, which owns it, so the controller has to be made first.
    struct Direct : printtest::TTestOekonomiliste
    {
        using TTestOekonomiliste::TTestOekonomiliste;
        void run(int &destination, int &result)
        {
            Controller = std::make_unique<TUdskriftController>(nullptr, UdskriftId);
            Job = Controller->Job.get();
            SelectFileAndStart(2, "Vælg skabelon", destination, result);
        }
    };
    tests::TempDir dir;
    const QString file = dir.file("egen.lst");
    // Creates an empty file, since starting with a project file that is missing fails, as the last
    // case shows.
    QFile(file).open(QIODevice::WriteOnly);
    {
        printDialogs.answerProjectFile(file);
        printDialogs.answerOptions(1, dir.file("ud.pdf"));
        Direct d(QStringList{});
        // Begins with values other than those expected, so the checks show that the call has set
        // both.
        int destination = -1, result = -1;
        d.run(destination, result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(destination, 1);
        EXPECT_EQ(d.ProjectFile, file);
        EXPECT_TRUE(engines.last().lines().contains("option 10 = 1"));
    }
    {
        printDialogs.cancelProjectFile();
        Direct d(QStringList{});
        // result begins as 0 because -99 is expected, while destination must keep its -1 after a
        // cancel.
        int destination = -1, result = 0;
        d.run(destination, result);
        EXPECT_EQ(result, -99);
        EXPECT_EQ(destination, -1);
        EXPECT_TRUE(engines.last().lines().filter("start ").isEmpty());
    }
    printDialogs.answerProjectFile(dir.file("findes-ikke.lst"));
    Direct d(QStringList{});
    int destination = -1, result = 0;
    EXPECT_THROW(d.run(destination, result), printing::EngineError);
    // The code is stored in result before the exception leaves, so the caller has it either way.
    EXPECT_EQ(result, -22);
}

// Only 0 and -99 pass. A positive code or one without a name is an error too and gets a general
// text with its number.
TEST(CheckLLResult, PassesSuccessAndCancelAndNamesEveryOtherCode)
{
    EXPECT_NO_THROW(CheckLLResult(0));
    EXPECT_NO_THROW(CheckLLResult(-99));
    const struct
    {
        int code;
        QString message;
    } cases[] = {
        {-998, "LL_WRN_REPEAT_DATA (-998)\tThis is just a hint: present data record did not fit "
               "onto the page. This return value is required to remind the programmer that he "
               "can, for example, bring the number of pages up to date. The record pointer may "
               "not be moved."},
        {-23, "Enten er der valgt en forkert udskrift eller også er der en fejl i "
              "udskriftsdesignet. Åben den op i udskriftsdesigneren for at rette."},
        {-24, "LL_ERR_LL_ERR_CFGBADFILE (-24)\tLlPrintStart(), LlPrintWithBoxStart():Project "
              "file has the wrong format or is defective."},
        {1, "UNKOWN ERROR(1)"},
        {-26, "UNKOWN ERROR(-26)"},
    };
    for (const auto &c : cases) {
        // CheckLLResult() must throw for each of these; coming back from it is recorded as a
        // failure, and the loop goes on with the next code.
        try {
            CheckLLResult(c.code);
            ADD_FAILURE() << c.code << " passed";
        } catch (const printing::EngineError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
            EXPECT_EQ(e.code(), c.code);
        }
    }
    // The spacing of the names around the code, as the engine's texts have it.
    const auto head = [](int code) {
        try {
            CheckLLResult(code);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what()).section('\t', 0, 0);
        }
        return QString();
    };
    EXPECT_EQ(head(-42), "LL_ERR_NOTINHOSTPRINTERMODE (-42) ");
    EXPECT_EQ(head(-3), "LL_ERR_BAD_OBJECTTYPE (-3) ");
    EXPECT_EQ(head(-47), "LL_ERR_NODESTINATION(-47)");
    EXPECT_EQ(head(-43), "LL_ERR_NOTFINISHED(-43)");
    EXPECT_EQ(head(-38), "LL_ERR_NOPRINTERCFG (-38)");
    // Counts the codes from -1100 to -1 that have a text of their own. -99 is left out because it
    // passes: its empty head would otherwise count as a name. A code added to or removed from the
    // texts changes the 49.
    int named = 0;
    for (int code = -1100; code < 0; ++code)
        if (!head(code).startsWith("UNKOWN ERROR") && code != -99)
            ++named;
    EXPECT_EQ(named, 49);
}

// Only an invalid date and 30 December 1899 itself are empty. The day before still prints as
// 18991229, so this is one exact day and not a lower limit.
TEST(StandardUdskriftDateText, NoDateAndDayZeroAreEmpty)
{
    EXPECT_EQ(TStandardUdskrift::DateText(QDate()), "");
    EXPECT_EQ(TStandardUdskrift::DateText(QDate(1899, 12, 30)), "");
    EXPECT_EQ(TStandardUdskrift::DateText(QDate(1899, 12, 29)), "18991229");
    EXPECT_EQ(TStandardUdskrift::DateText(QDate(2024, 3, 5)), "20240305");
}

} // namespace
