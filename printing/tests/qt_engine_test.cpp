/*
 * Drives the Qt report engine directly through its Ll calls and checks the return codes, the PDF
 * text and the dialogs it asked for. A run goes in a fixed order: define names, start with a
 * template file, set options or answer the options dialog, print the items, end the run. The
 * fixture opens the job, and its scripted dialogs answer in place of real windows and record what
 * was shown, so answers are queued before the call that asks. Most runs use an empty template
 * file, which makes the engine build a default template from the defined names. The last two tests
 * print a document through a printer and swap the engine that the factory makes.
 */
#include "printing/engine/qt_engine.h"

#include "printing/engine/document.h"
#include "printing/tests/print_loop.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

using namespace report;
using printtest::Item;

namespace {

// Returns the path so that a call can stand where a file name is needed. The file is closed when f
// goes out of scope, so the contents are on disk before the engine opens it. Empty contents still
// create the file, which differs from a missing one: an empty template starts a run, a missing one
// gives LL_ERR_CFGNOTFOUND.
QString writeFile(const QString &path, const QByteArray &contents)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(contents);
    return path;
}

class QtEngineTest : public testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on a job
    // that did not open.
    void SetUp() override { ASSERT_EQ(engine.LlJobOpen(), 0); }

    // A class list: the class in a variable, the pupils as rows.
    void defineClassList()
    {
        // Two variables come first and three fields after them. The designer test reads the names
        // by index in this order, so inserting one here shifts its expectations. Dates are given
        // as year, month and day without separators.
        engine.LlDefineVariableStart();
        engine.LlDefineFieldStart();
        engine.LlDefineVariableExt("Sidehoved.Klasse", "3A", TypeText);
        engine.LlDefineVariableExt("Skole.Navn", "Vindrop Skolen", TypeText);
        engine.LlDefineFieldExt("Elev.Fornavn", "Anna", TypeText);
        engine.LlDefineFieldExt("Elev.Efternavn", "Berg", TypeText);
        engine.LlDefineFieldExt("Elev.Fødselsdato", "20100215", TypeDate);
    }

    // Gives one item whose rows are the pupils, numbered from 1. The names hold Danish letters so
    // that reading the PDF back also checks the encoding, and the number makes each row countable.
    static QList<Item> pupils(int count)
    {
        Item item;
        item.variables = {{"Sidehoved.Klasse", "3A"}};
        for (int i = 1; i <= count; ++i)
            item.rows.push_back({{"Elev.Fornavn", QStringLiteral("Søren%1").arg(i)},
                                 {"Elev.Efternavn", QStringLiteral("Ærø")},
                                 {"Elev.Fødselsdato", "20100215", TypeDate}});
        return {item};
    }

    tests::TempDir dir;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
    // Declared after the scripted dialogs, so it is built after them and destroyed before them;
    // the scripts are in place for the engine's whole life.
    QtEngine engine;
};

} // namespace

TEST_F(QtEngineTest, AnswersTheErrorCodesOfAJobAndARun)
{
    // This engine never opens a job, so even calls that would be out of order for other reasons
    // answer with the bad job handle.
    QtEngine closed;
    EXPECT_EQ(closed.LlDefineVariableStart(), LL_ERR_BAD_JOBHANDLE);
    EXPECT_EQ(closed.LlPrint(), LL_ERR_BAD_JOBHANDLE);

    // The fixture's job is open but no run has started, which is a different error from a job that
    // is not open.
    EXPECT_EQ(engine.LlPrint(), LL_ERR_NOT_YET_PRINTING);
    EXPECT_EQ(engine.LlPrintEnd(0), LL_ERR_NOT_YET_PRINTING);
    EXPECT_EQ(engine.LlDefineVariableExt("", "x", TypeText), LL_ERR_PARAMETER);
    EXPECT_EQ(engine.LlDefineVariableExt("Navn", "x", 0x1234), LL_ERR_PARAMETER);

    // Each row is a template file and the code its start must give. Text that is not a complete
    // JSON object is a bad file; a readable object of the wrong kind, or with an expression that
    // does not parse, is a content error.
    const struct
    {
        const char *file;
        QByteArray contents;
        int type;
        int code;
    } starts[] = {
        {"missing.lst", {}, ListProject, LL_ERR_CFGNOTFOUND},
        {"broken.lst", "{\"type\": \"list\", ", ListProject, LL_ERR_CFGBADFILE},
        {"other.lst", "[1, 2]", ListProject, LL_ERR_CFGBADFILE},
        {"labels.lbl", "{\"type\": \"label\"}", ListProject, TemplateContentError},
        {"expr.lst", R"json({"type": "list", "objects": [{"type": "text", "value": "If(a,"}]})json",
         ListProject, TemplateContentError},
    };
    // A null array means the file is not written at all, which is how "missing.lst" stays missing.
    // A failed start must also leave no run open, or the next row would get
    // LL_ERR_ALREADY_PRINTING instead of its own code.
    for (const auto &s : starts) {
        const QString file = dir.file(s.file);
        if (!s.contents.isNull())
            writeFile(file, s.contents);
        EXPECT_EQ(engine.LlPrintWithBoxStart(s.type, file, 0x800, 2, nullptr, "Udskrift"), s.code)
            << s.file;
    }
    const QString good = writeFile(dir.file("good.lst"), "");
    EXPECT_EQ(engine.LlPrintWithBoxStart(ListProject, good, 0x800, 2, nullptr, "Udskrift"), 0);
    EXPECT_EQ(engine.LlPrintWithBoxStart(ListProject, good, 0x800, 2, nullptr, "Udskrift"),
              LL_ERR_ALREADY_PRINTING);
    EXPECT_EQ(engine.LlDefineLayout(nullptr, "Design", ListProject, good), LL_ERR_ALREADY_PRINTING);
}

TEST_F(QtEngineTest, ListOverSeveralPagesToPdfReadsBack)
{
    defineClassList();
    const QString file =
        writeFile(dir.file("skabelon1.lst"), ""); // prints with the default template
    const QString pdf = dir.file("klasseliste.pdf");
    printDialogs.answerOptions(DestinationFile, pdf);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Klasseliste"), 0);
    // Preview is set first so that the check after the dialog proves that the user's choice
    // replaces it.
    engine.LlPrintSetOption(PrintOptionDestination, DestinationPreview);
    ASSERT_EQ(engine.LlPrintOptionsDialog(nullptr, "Opsætning af Klasseliste"), 0);
    EXPECT_EQ(engine.LlPrintGetOption(PrintOptionDestination), DestinationFile);
    // The second argument is true for a list, whose items carry rows, and false for labels and
    // letters, whose items are variables alone.
    printtest::printItems(engine, true, pupils(120));
    ASSERT_EQ(engine.LlPrintEnd(0), 0);

    const QString text = printtest::pdfText(pdf);
    // Skipping empty parts drops the piece behind the last form feed, which would otherwise count
    // as a page.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3) << text.toStdString();
    // The line break in the search text closes the number: without it "Søren1" would also be found
    // in "Søren12" and "Søren100".
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Søren%1\n").arg(i)), 1) << i;
    EXPECT_TRUE(pages[0].contains("Klasse:")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("3A"));
    EXPECT_TRUE(pages[0].contains("Vindrop Skolen"));
    // The default template formats the field by its date type: 20100215 is printed as 15-02-2010.
    EXPECT_TRUE(pages[0].contains("15-02-2010"));
    EXPECT_TRUE(pages[0].contains("Ærø"));
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains("Klasseliste")) << p;
        EXPECT_TRUE(pages[p].contains("Fornavn")) << p; // the table header on every page
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Side %1").arg(p + 1))) << p;
    }
    EXPECT_TRUE(pages.back().contains("Antal: 120"));
    // The progress box comes first because it opens with the start of the run, before the options
    // dialog is asked for.
    EXPECT_EQ(printDialogs.shown(),
              (QStringList{"progress Klasseliste", "options Opsætning af Klasseliste"}));
}

TEST_F(QtEngineTest, AnExportRunAsksForItsPdfOnceAndQuietRunsLandInTheSameFolder)
{
    defineClassList();
    const QString file = writeFile(dir.file("skabelon1.lst"), "");
    tests::ScriptedSaveDialogs saveDialogs;
    // The folder must exist before the first run, as its PDF is saved into it.
    QDir(dir.file("")).mkdir("ud");
    // The file name and the quiet setting are given before the run starts. The lambda turns quiet
    // on but never off, so the run that should ask comes first. With zero rows nothing is printed
    // between start and end, which gives the run without a page.
    const auto run = [&](const QString &name, bool quiet, int rows) {
        engine.LlXSetParameter(ExportParameterFile, name);
        if (quiet)
            engine.LlXSetParameter(ExportParameterQuiet, "1");
        EXPECT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Klasseliste"),
                  0);
        // The destination the user chose last is no matter: the run goes to its file.
        engine.LlPrintSetOption(PrintOptionDestination, DestinationPrinter);
        engine.LlPrintSetOptionString(PrintOptionStringExport, "PDF");
        if (rows > 0)
            printtest::printItems(engine, true, pupils(rows));
        return engine.LlPrintEnd(0);
    };

    // The first run's dialog proposes its name; the user picks another folder and name.
    saveDialogs.choose(dir.file("ud/første.pdf"), 1);
    EXPECT_EQ(run("3A.pdf", false, 2), 0);
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    // Just the name is compared: the proposal carries a folder, but the name is what the parameter
    // set.
    EXPECT_EQ(QFileInfo(saveDialogs.requests()[0].fileName).fileName(), "3A.pdf");
    EXPECT_TRUE(printtest::pdfText(dir.file("ud/første.pdf")).contains("Søren2"));
    // Quiet runs ask nothing and land beside it; a run without a page writes no file.
    EXPECT_EQ(run("3B.pdf", true, 3), 0);
    EXPECT_EQ(run("3C.pdf", true, 0), 0);
    // Still the one request of the first run, which proves that both quiet runs kept silent.
    EXPECT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_TRUE(printtest::pdfText(dir.file("ud/3B.pdf")).contains("Søren3"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("ud/3C.pdf")));
    EXPECT_EQ(engine.previewDocument(), nullptr);

    // Cancelling the dialog cancels the run before its first page: nothing is written.
    QtEngine other;
    // A fresh engine has none of the parameters set on the first one, so quiet is off and the save
    // dialog is asked again.
    other.LlJobOpen();
    other.LlDefineVariableStart();
    other.LlDefineVariableExt("Sidehoved.Klasse", "3A", TypeText);
    saveDialogs.cancelNext();
    other.LlXSetParameter(ExportParameterFile, "3D.pdf");
    ASSERT_EQ(other.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Klasseliste"), 0);
    other.LlPrintSetOptionString(PrintOptionStringExport, "PDF");
    // The start has already succeeded; the cancelled dialog shows up at the first page, and the
    // end of the run repeats the same code.
    EXPECT_EQ(other.LlPrint(), Cancelled);
    EXPECT_EQ(other.LlPrintEnd(0), Cancelled);
    EXPECT_TRUE(QDir(dir.file("ud")).entryList({"3D*"}).isEmpty());
}

TEST_F(QtEngineTest, LabelsStartAtTheChosenPositionAndLettersGetAPageEach)
{
    // Labels: the default sheet of 3 x 8 address labels, starting at the tenth.
    engine.LlDefineVariableStart();
    // The value "x" merely makes the names known, so that a default template can be built from
    // them; the real values come with each recipient.
    for (const char *n : {"Modtager.Fornavn", "Modtager.Efternavn", "Modtager.Adresse1",
                          "Modtager.Adresse2", "Modtager.Postnr", "Modtager.Postdistrikt"})
        engine.LlDefineVariableExt(n, "x", TypeText);
    const QString labels = writeFile(dir.file("etiket.lbl"), "");
    const QString labelPdf = dir.file("etiketter.pdf");
    // The offset counts from zero, so 9 is the tenth label.
    printDialogs.answerLabelOffset(9);
    ASSERT_EQ(engine.LlPrintWithBoxStart(LabelProject, labels, 0x800, 2, nullptr, "Etiketter"), 0);
    engine.LlPrintSetOption(PrintOptionDestination, DestinationFile);
    printDialogs.answerOptions(DestinationFile, labelPdf);
    engine.LlPrintOptionsDialog(nullptr, "Opsætning");
    EXPECT_EQ(engine.LlPrintGetItemsPerPage(), 24);
    // The offset is chosen after the start, when the grid of the template is known, and before the
    // first label is printed.
    ASSERT_EQ(engine.LlPrintSelectOffsetEx(nullptr), 0);
    QList<Item> recipients;
    for (int i = 1; i <= 20; ++i)
        recipients.push_back({{{"Modtager.Fornavn", QStringLiteral("Navn%1").arg(i)},
                               {"Modtager.Efternavn", "Hansen"},
                               {"Modtager.Adresse1", QStringLiteral("Vej %1").arg(i)},
                               {"Modtager.Adresse2", ""},
                               {"Modtager.Postnr", "8000"},
                               {"Modtager.Postdistrikt", "Aarhus C"}},
                              {}});
    printtest::printItems(engine, false, recipients);
    ASSERT_EQ(engine.LlPrintEnd(0), 0);
    const QStringList sheets = printtest::pdfText(labelPdf).split('\f', Qt::SkipEmptyParts);
    // 15 labels fill the first sheet from position 10; five go on the second.
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0].contains("Navn15 Hansen"));
    EXPECT_FALSE(sheets[0].contains("Navn16 Hansen"));
    // The second address line is empty and must leave no gap: the street is followed directly by
    // the postal code.
    EXPECT_TRUE(sheets[1].contains("Navn20 Hansen\nVej 20\n8000 Aarhus C"));
    EXPECT_TRUE(printDialogs.shown().contains("offset 8x3"));

    // Letters: one recipient a letter, each starting on its own page.
    engine.LlDefineVariableExt("Brevtekst", "Dette er indholdet af brevet.", TypeRtf);
    // The address names are still defined from the labels above, and the RTF variable is added to
    // them. That is enough to turn the default template from a sheet of 24 labels into a letter
    // with one recipient a page.
    const QString letters = writeFile(dir.file("brev.lbl"), "");
    const QString letterPdf = dir.file("breve.pdf");
    ASSERT_EQ(engine.LlPrintWithBoxStart(LabelProject, letters, 0x800, 2, nullptr, "Breve"), 0);
    printDialogs.answerOptions(DestinationFile, letterPdf);
    engine.LlPrintOptionsDialog(nullptr, "Opsætning");
    EXPECT_EQ(engine.LlPrintGetItemsPerPage(), 1);
    recipients = recipients.mid(0, 3);
    for (Item &r : recipients)
        r.variables.push_back(
            {"Brevtekst", "{\\rtf1 Kære forældre\\par Vi holder {\\b skolefest}.\\par}", TypeRtf});
    printtest::printItems(engine, false, recipients);
    ASSERT_EQ(engine.LlPrintEnd(0), 0);
    const QStringList pages = printtest::pdfText(letterPdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Navn%1 Hansen").arg(i + 1))) << i;
        // The bold group sits in the middle of this sentence, so finding it whole shows that the
        // RTF was interpreted and not printed with its control words.
        EXPECT_TRUE(pages[i].contains("Vi holder skolefest.")) << pages[i].toStdString();
    }
}

TEST_F(QtEngineTest, UsedNamesUserVariablesAndTheTemplateKind)
{
    // The names are spread over a plain expression, a bracketed reference and a table cell, as
    // each of these must count as use.
    const QString file = writeFile(dir.file("brugte.lst"), R"json({"type": "list",
        "userVariables": {"@UDSKRIFTSTYPE": "' KLASSELISTE '"},
        "objects": [{"type": "text", "value": "Mor.Person.Fornavn & [Skole.Navn]"},
                    {"type": "table", "data": [{"cells": [{"value": "Elev.Fornavn"}]}]}]})json");
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Udskrift"), 0);
    // Matching ignores case, and a star at the end matches by prefix. Without a star the full name
    // is needed: "Mor.Person" is not used although "Mor.Person.Fornavn" is.
    const struct
    {
        const char *name;
        int used;
    } cases[] = {
        {"Mor.Person.Fornavn", 1},
        {"mor.person.fornavn", 1},
        {"Mor.Person.*", 1},
        {"Mor*", 1},
        {"Far.*", 0},
        {"Mor.Person", 0},
        {"Elev.Fornavn", 1},
        {"Skole.Navn", 1},
        {"*", 1},
    };
    for (const auto &c : cases) {
        // Both questions are asked for each name because they must agree: a field is also found as
        // a variable, and a variable as a field.
        EXPECT_EQ(engine.LlPrintIsVariableUsed(QString::fromUtf8(c.name)), c.used) << c.name;
        EXPECT_EQ(engine.LlPrintIsFieldUsed(QString::fromUtf8(c.name)), c.used) << c.name;
    }
    QString contents;
    EXPECT_EQ(engine.LlGetUserVariableContents("@UDSKRIFTSTYPE", contents), 0);
    // The contents are the value of the expression, not its text: the quotes are gone and the
    // spaces inside them are kept.
    EXPECT_EQ(contents, " KLASSELISTE ");
    EXPECT_EQ(engine.LlGetUserVariableContents("@blankoptimeret", contents),
              LL_ERR_UNKNOWNVARIABLE);
    EXPECT_EQ(engine.LlPrintGetItemsPerPage(), 1);
    engine.LlPrintEnd(0);
}

TEST_F(QtEngineTest, PreviewShowsThePagesOfTheLastRunUntilItsFilesAreDeleted)
{
    defineClassList();
    const QString file = writeFile(dir.file("skabelon.lst"), "");
    engine.LlPreviewSetTempPath(dir.path());
    // No destination is set for this run, and its pages end up in the preview.
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Klasseliste"), 0);
    printtest::printItems(engine, true, pupils(70));
    ASSERT_EQ(engine.LlPrintEnd(0), 0);
    ASSERT_EQ(engine.LlPreviewDisplay(file, dir.path(), nullptr), 0);
    ASSERT_TRUE(printDialogs.lastPreview());
    // The count is taken from the document and then looked for in the dialog record, so the test
    // does not depend on how many rows fit a page.
    const int pages = printDialogs.lastPreview()->pageCount();
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(
        printDialogs.shown().contains(QStringLiteral("preview Klasseliste (%1 pages)").arg(pages)));
    EXPECT_EQ(engine.LlPreviewDeleteFiles(file, dir.path()), 0);
    EXPECT_EQ(engine.LlPreviewDisplay(file, dir.path(), nullptr), LL_ERR_NO_PREVIEWFILES);
}

TEST_F(QtEngineTest, CancelInTheOptionsDialogOrTheProgressBoxPrintsNothing)
{
    defineClassList();
    const QString file = writeFile(dir.file("skabelon.lst"), "");
    const QString pdf = dir.file("aldrig.pdf");
    printDialogs.cancelOptions();
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    EXPECT_EQ(engine.LlPrintOptionsDialog(nullptr, "Opsætning"), Cancelled);
    // The run must be ended even after a cancelled dialog; otherwise the second start below would
    // be refused as already printing.
    engine.LlPrintEnd(0);

    // The progress box takes the first text and cancels at the second, so 10 % answers 0 and 20 %
    // answers Cancelled.
    printDialogs.cancelPrintingAfter(2);
    printDialogs.answerOptions(DestinationFile, pdf);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    engine.LlPrintOptionsDialog(nullptr, "Opsætning");
    EXPECT_EQ(engine.LlPrint(), 0);
    EXPECT_EQ(engine.LlPrintSetBoxText("Udskriver..", 10), 0);
    EXPECT_EQ(engine.LlPrintSetBoxText("Udskriver..", 20), Cancelled);
    // Once cancelled, the run stays so: each later print call and the end give the same code.
    EXPECT_EQ(engine.LlPrintFields(), Cancelled);
    EXPECT_EQ(engine.LlPrint(), Cancelled);
    EXPECT_EQ(engine.LlPrintEnd(0), Cancelled);
    // One LlPrint had succeeded before the cancel, yet no part of the PDF may be left behind.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(printDialogs.progressTexts(), (QStringList{"Udskriver.. 10%", "Udskriver.. 20%"}));
}

TEST_F(QtEngineTest, TheCopiesOfTheOptionsDialogAreReadAndSetAsPrintOptionZero)
{
    defineClassList();
    const QString file = writeFile(dir.file("skabelon.lst"), "");
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    EXPECT_EQ(engine.LlPrintGetOption(PrintOptionCopies), 1);
    // The third argument is the number of copies the user picks in the dialog.
    printDialogs.answerOptions(DestinationPreview, QString(), 3);
    ASSERT_EQ(engine.LlPrintOptionsDialog(nullptr, "Opsætning"), 0);
    EXPECT_EQ(engine.LlPrintGetOption(PrintOptionCopies), 3);
    // A printout that repeats its pages itself leaves the engine one copy.
    EXPECT_EQ(engine.LlPrintSetOption(PrintOptionCopies, 1), 0);
    EXPECT_EQ(engine.LlPrintGetOption(PrintOptionCopies), 1);
    // Zero is accepted without an error but stored as 1.
    EXPECT_EQ(engine.LlPrintSetOption(PrintOptionCopies, 0), 0);
    EXPECT_EQ(engine.LlPrintGetOption(PrintOptionCopies), 1) << "never fewer than one";
    engine.LlPrintEnd(0);
}

TEST_F(QtEngineTest, PdfThatCannotBeWrittenIsReportedAndLosesNothingElse)
{
    defineClassList();
    const QString file = writeFile(dir.file("skabelon.lst"), "");
    // Neither of the two folders in this path is created, so opening the file for writing must
    // fail.
    const QString pdf = dir.file("mangler/mappe/liste.pdf");
    // The message is announced before the run, since it appears while the run is going on. Its
    // last part is the system's own text for a missing folder.
    dialogs.expectError(QStringLiteral("Filen \"%1\" kan ikke skrives: ").arg(pdf) +
                        QStringLiteral("No such file or directory"));
    printDialogs.answerOptions(DestinationFile, pdf);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    engine.LlPrintOptionsDialog(nullptr, "Opsætning");
    printtest::printItems(engine, true, pupils(3));
    // The caller learns of the failure from the code that ends the run, besides the message shown
    // to the user.
    EXPECT_EQ(engine.LlPrintEnd(0), LL_ERR_PRINTING);
}

TEST_F(QtEngineTest, DesignerEditsTheTemplateWithTheDefinedNamesAndSavesThroughTheCallback)
{
    defineClassList();
    const QString file = writeFile(dir.file("skabelon5.lst"), "");
    QStringList saved;
    // The callback fills a local list by reference; the list lives through the LlDefineLayout call
    // that reports the save.
    engine.setSaveNotification([&](const QString &f) { saved.push_back(f); });
    engine.LlDesignerProhibitAction(524);
    engine.LlDesignerProhibitAction(519);

    const QByteArray mine = R"json({"type": "list",
        "objects": [{"type": "text", "value": "'Klasse ' & Sidehoved.Klasse"}]})json";
    // The lambda stands in for the user and runs inside LlDefineLayout. A fatal assertion in it
    // leaves the lambda alone, so the checks after the call still run.
    printDialogs.answerDesigner([&](printing::DesignRequest &request) {
        EXPECT_EQ(request.title, "Design skabelon: Klasseliste");
        // The prohibited actions reach the designer in the order they were set.
        EXPECT_EQ(request.prohibitedActions, (QList<int>{524, 519}));
        ASSERT_EQ(request.names.size(), 5);
        EXPECT_EQ(request.names[0].name, "Sidehoved.Klasse");
        // Index 2 is the first field, behind the two variables of defineClassList().
        EXPECT_EQ(request.names[2].kind, DefinedName::Kind::Field);
        EXPECT_EQ(request.names[4].contents, "20100215");
        // The empty file opens as the default list of the names.
        EXPECT_TRUE(request.text.contains("Elev.Fødselsdato"));
        QString error;
        EXPECT_FALSE(request.renderPreview(request.text, &error).isNull()) << error.toStdString();
        // The text breaks off before its closing brace. A failed preview gives a null image and a
        // message that names the line.
        EXPECT_TRUE(request.renderPreview("{\"type\": \"list\"", &error).isNull());
        EXPECT_TRUE(error.startsWith("Skabelonen kan ikke læses (linje 1")) << error.toStdString();
        // A text with errors is not stored; a sound one is, and the save is reported.
        EXPECT_FALSE(request.save("{\"type\": \"label\"}", &error));
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_TRUE(request.save(QString::fromUtf8(mine), &error)) << error.toStdString();
    });
    ASSERT_EQ(engine.LlDefineLayout(nullptr, "Design skabelon: Klasseliste", ListProject, file), 0);
    // Exactly one entry: the refused save was not reported, and the accepted one was reported once
    // with the template's path.
    EXPECT_EQ(saved, QStringList{file});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved bytes are those typed in the designer, not a reformatted version of the JSON.
    EXPECT_EQ(f.readAll(), mine);

    ASSERT_EQ(engine.LlCreateSketch(ListProject, file), 0);
    // The sketch lies beside the template under the extension "lsv" but holds a JPEG, so the
    // format is named explicitly when it is loaded.
    const QImage sketch(dir.file("skabelon5.lsv"), "JPG");
    EXPECT_FALSE(sketch.isNull());
    // Taller than wide, as a page in portrait should be.
    EXPECT_GT(sketch.height(), sketch.width());
    EXPECT_EQ(engine.LlCreateSketch(ListProject, dir.file("findes-ikke.lst")), LL_ERR_CFGNOTFOUND);
}

TEST_F(QtEngineTest, TemplateFileIsChosenInTheFileDialog)
{
    // The string goes in with a start value and comes back with the choice. After a cancel it must
    // keep what it held, which the last check shows with the path chosen before.
    QString chosen = "start.lst";
    printDialogs.answerProjectFile("/skabeloner/valgt.lst");
    EXPECT_EQ(engine.LlSelectFileDlgTitleEx(nullptr, "Vælg skabelon", ListProject, chosen), 0);
    EXPECT_EQ(chosen, "/skabeloner/valgt.lst");
    printDialogs.cancelProjectFile();
    EXPECT_EQ(engine.LlSelectFileDlgTitleEx(nullptr, "Vælg skabelon", ListProject, chosen),
              Cancelled);
    EXPECT_EQ(chosen, "/skabeloner/valgt.lst");
}

TEST(Document, PrintsThroughAPrinterAsWell)
{
    tests::TempDir dir;
    Document d;
    Page page;
    page.size = QSizeF(210 * UnitsPerMm, 297 * UnitsPerMm);
    PageItem item;
    item.text = "Udskrevet på printeren";
    item.font = QFont("DejaVu Sans");
    // A size in pixels does not depend on the resolution of the device, so the text keeps its
    // proportion to the page's own units.
    item.font.setPixelSize(400);
    item.position = QPointF(2000, 3000);
    page.items.push_back(item);
    // The same page twice, so the text must be found exactly two times; one page lost or repeated
    // changes the count.
    d.pages = {page, page};
    // With PDF as its output format the printer writes to a file, so the test needs no installed
    // printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("printer.pdf"));
    QString error;
    ASSERT_TRUE(d.print(printer, &error)) << error.toStdString();
    EXPECT_EQ(printtest::pdfText(dir.file("printer.pdf")).count("Udskrevet på printeren"), 2);
}

TEST(EngineMaker, TestsPutARecordingEngineInTheRealOnesPlace)
{
    EXPECT_TRUE(dynamic_cast<QtEngine *>(makeEngine().get()));
    {
        // The recording engines take over the factory for as long as this object lives. The inner
        // block ends its life, and the check after it proves that the real engine is back.
        tests::RecordingEngines engines;
        // Set before makeEngine(), as the engine made next must carry these settings.
        engines.settings().rowsPerPage = 3;
        auto engine = makeEngine();
        EXPECT_TRUE(dynamic_cast<RecordingEngine *>(engine.get()));
        engine->LlJobOpen();
        EXPECT_EQ(engines.last().settings.rowsPerPage, 3);
        EXPECT_EQ(engines.last().lines(), QStringList{"job open"});
    }
    EXPECT_TRUE(dynamic_cast<QtEngine *>(makeEngine().get()));
}
