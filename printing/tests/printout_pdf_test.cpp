/*
 * Prints sample class lists, address labels, letters and an account list through the real engine,
 * then reads the results back to check them. The fixture registers the printouts and their
 * templates before each test. A test first queues the answers of the print dialogs, because
 * Print() asks for them while it runs, and then builds a printout and prints it. PDF output comes
 * back as text by page or as word positions, so contents and layout are checked without comparing
 * images. The last test goes to the preview instead and counts dark pixels in a grabbed window.
 */
#include "printing/engine/preview_window.h"
#include "printing/tests/print_fixture.h"
#include "printing/tests/print_loop.h"
#include "printing/tests/test_printouts.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

using printtest::Calls;

namespace {

// The table fills the body exactly: 210 mm of A4 less two margins of 15 is 180. The sum @Antal
// adds 1 for each data row, so 120 pupils make the table footer read "Antal elever: 120", the text
// the list test looks for.
const char kListTemplate[] = R"json({
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "header": {"height": 12, "objects": [
        {"type": "text", "height": 7, "value": "'Klasseliste ' & Sidehoved.Klasse & ', ' & Skole.Navn",
         "font": {"size": 13, "bold": true}}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "value": "'Side ' & Page()", "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Elever", "width": 180,
         "header": [{"font": {"bold": true}, "borderBottom": true,
                     "cells": [{"width": 20, "value": "'Nr.'"}, {"width": 90, "value": "'Navn'"},
                               {"value": "'Født'"}]}],
         "data": [{"cells": [{"width": 20, "value": "Elev.Nummer"},
                             {"width": 90, "value": "Elev.Fornavn & ' ' & Elev.Efternavn"},
                             {"value": "FormatDate(Elev.Fødselsdato, 'dd.MM.yyyy')"}]}],
         "footer": [{"cells": [{"value": "'Antal elever: ' & @Antal"}]}]}
    ],
    "sums": {"@Antal": "1"}
})json";

// Three labels a row, eight rows a sheet.
const char kLabelTemplate[] = R"json({
    "type": "label",
    "page": {"size": "A4", "margins": 10},
    "labels": {"rows": 8, "columns": 3},
    "objects": [
        {"type": "text", "x": 4, "y": 4, "height": 5,
         "value": "Modtager.Fornavn & ' ' & Modtager.Efternavn"},
        {"type": "text", "x": 4, "y": 9, "height": 5, "value": "Modtager.Adresse1"},
        {"type": "text", "x": 4, "y": 14, "height": 5,
         "value": "Modtager.Postnr & ' ' & Modtager.Postdistrikt"}
    ]
})json";

// This is a label template without a "labels" grid, so each recipient takes a whole page. The name
// and address lines are 6 high at 0 and 6, so they meet without overlapping, and the letter text
// starts well below them at 40.
const char kLetterTemplate[] = R"json({
    "type": "label",
    "page": {"size": "A4", "margins": 20},
    "objects": [
        {"type": "text", "height": 6, "value": "Modtager.Fornavn & ' ' & Modtager.Efternavn"},
        {"type": "text", "y": 6, "height": 6, "value": "Modtager.Adresse1"},
        {"type": "rtf", "y": 40, "height": 100, "value": "Brevtekst"}
    ]
})json";

// The test printouts through the real engine into PDF files.
class PrintoutPdfTest : public printtest::PrintFixture
{
protected:
    // OekonomiId gets a printout but no template; the test of the default template depends on that
    // gap, so adding one here would make it test something else.
    void SetUp() override
    {
        PrintFixture::SetUp();
        addPrintout(printtest::KlasselisteId, "Klasseliste", "LISTE");
        addPrintout(printtest::EtiketterId, "Etiketter", "LABEL");
        addPrintout(printtest::BrevId, "Breve", "LABEL");
        addPrintout(printtest::OekonomiId, "Posteringer", "LISTE");
        addTemplate({printtest::KlasselisteId, 3, Skolekode, "Klasseliste", kListTemplate});
        addTemplate({printtest::EtiketterId, 3, Skolekode, "Etiketter 3x8", kLabelTemplate});
        addTemplate({printtest::BrevId, 3, Skolekode, "Brev", kLetterTemplate});
    }

    // pdftotext ends each page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
    // piece that is no page. One trailing piece at most is dropped, which keeps blank pages in the
    // count.
    QStringList pages(const QString &pdf) const
    {
        QStringList out = printtest::pdfText(pdf).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out;
    }

    // Where pdftotext finds each word: its left edge and top in points, by the word.
    QMultiHash<QString, QPointF> wordPlaces(const QString &pdf) const
    {
        // If pdftotext cannot run or finds no words, the result is an empty hash rather than an
        // error, so callers must check that a word is there before they use its position.
        QProcess p;
        p.start("pdftotext", {"-bbox", pdf, "-"});
        p.waitForFinished(30000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        // Groups 1 and 2 are the left edge and the top, group 3 the word. The right and bottom
        // edges are matched but not captured.
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
        // A multi hash, since the same word can stand in several places on a sheet.
        QMultiHash<QString, QPointF> places;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            places.insert(m.captured(3),
                          QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
        }
        return places;
    }

    tests::TempDir dir;
    Calls calls;
};

TEST_F(PrintoutPdfTest, AListOfManyPupilsRunsOverPagesWithItsHeaderOnEach)
{
    const QString pdf = dir.file("klasseliste.pdf");
    printDialogs.answerOptions(1, pdf);
    printtest::TTestKlasseliste list(printtest::elever(120), calls);
    list.Print();

    const QStringList text = pages(pdf);
    // Fatal on purpose: with an empty list the loop below would check nothing and last() would
    // have no element to return.
    ASSERT_GE(text.size(), 3);
    for (int i = 0; i < text.size(); ++i) {
        EXPECT_TRUE(text[i].contains("Klasseliste 3A, Vindrop Skole")) << i;
        EXPECT_TRUE(text[i].contains(QStringLiteral("Side %1").arg(i + 1))) << i;
        EXPECT_TRUE(text[i].contains("Navn")) << "the table header on page " << i + 1;
    }
    const QString all = text.join('\n');
    // The first, a middle and the last pupil, so that a list cut off at either end shows up by
    // name.
    for (const auto &[nr, navn] : {std::pair{1, "Anna Elev001"}, std::pair{60, "Lars Elev060"},
                                   std::pair{120, "Lars Elev120"}})
        EXPECT_TRUE(all.contains(navn)) << nr;
    EXPECT_TRUE(all.contains("01.01.2014"));
    EXPECT_TRUE(text.last().contains("Antal elever: 120"));
    // No pupil is printed twice, none left out.
    EXPECT_EQ(all.count(QRegularExpression("Elev\\d{3}")), 120);
}

TEST_F(PrintoutPdfTest, LabelsBeginAtTheChosenPositionOfTheSheet)
{
    const QString pdf = dir.file("etiketter.pdf");
    printDialogs.answerOptions(1, pdf);
    // The offset counts from zero and runs along the row, so 2 skips two labels.
    printDialogs.answerLabelOffset(2); // the third label of the first row
    printtest::TTestPost labels(false, printtest::elever(4), calls);
    labels.Print();

    const auto places = wordPlaces(pdf);
    ASSERT_TRUE(places.contains("Elev001")) << printtest::pdfText(pdf).toStdString();
    // value() answers (0, 0) for a word that is missing, which is why the first word is asserted
    // above; a missing second word would still fail the comparison of y below.
    const QPointF first = places.value("Elev001");
    const QPointF second = places.value("Elev002");
    const QPointF third = places.value("Elev003");
    // A4 is 595 points wide: a third of the body is about 180 points.
    EXPECT_GT(first.x(), 380) << "the first label stands in the third column";
    // Eight rows share 277 mm of body height, about 98 points each, while the lines within a label
    // are 5 mm or 14 points apart. A distance of 50 points therefore tells a new row from another
    // line of the same label.
    EXPECT_LT(second.x(), 200) << "the second begins the next row";
    EXPECT_GT(second.y(), first.y() + 50);
    EXPECT_NEAR(third.y(), second.y(), 1);
    EXPECT_GT(third.x(), second.x() + 100);
    // Two skipped places and four labels use 6 of the 24 places, so no second sheet may appear.
    EXPECT_EQ(pages(pdf).size(), 1);
    EXPECT_TRUE(printtest::pdfText(pdf).contains("8003 Århus"));
}

TEST_F(PrintoutPdfTest, ALetterPerRecipientEachOnItsOwnPage)
{
    const QString pdf = dir.file("breve.pdf");
    printDialogs.answerOptions(1, pdf);
    // The first argument chooses the letter printout; false, as in the label test, gives the
    // labels.
    printtest::TTestPost letters(true, printtest::elever(3), calls);
    letters.Print();

    const QStringList text = pages(pdf);
    ASSERT_EQ(text.size(), 3);
    const char *names[] = {"Anna Elev001", "Bo Elev002", "Cecilie Elev003"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(text[i].contains(names[i])) << i;
        EXPECT_TRUE(text[i].contains("Kære forældre")) << i;
        EXPECT_TRUE(text[i].contains("Skolen holder sommerfest fredag.")) << i;
        // The names of the other recipients must be absent too, or a letter running over onto the
        // next page could pass unnoticed.
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_FALSE(text[i].contains(names[j])) << i << " " << j;
            }
        }
    }
}

// Before anyone designs a template, the printout prints on the one made from its names.
TEST_F(PrintoutPdfTest, APrintoutWithoutTemplatesPrintsOnTheDefaultTemplate)
{
    const QString pdf = dir.file("posteringer.pdf");
    printDialogs.answerOptions(1, pdf);
    printtest::TTestOekonomiliste list({"Husleje", "Elregning"});
    list.Print();
    const QString text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains("Skolens regnskab")) << text.toStdString();
    EXPECT_TRUE(text.contains("Husleje"));
    EXPECT_TRUE(text.contains("Elregning"));
    EXPECT_TRUE(text.contains("100"));
}

TEST_F(PrintoutPdfTest, ThePreviewShowsThePagesOfTheRun)
{
    printDialogs.answerOptions(2);
    printtest::TTestKlasseliste list(printtest::elever(60), calls);
    list.Print();
    // Fatal because the window below dereferences this document.
    ASSERT_NE(printDialogs.lastPreview(), nullptr);
    EXPECT_EQ(printDialogs.shown().last(), "preview Udskrift af Klasseliste (2 pages)");

    report::PreviewWindow window(*printDialogs.lastPreview(), "Udskrift af Klasseliste");
    window.resize(900, 1000);
    window.show();
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Kept for a look by eye; the test asserts only that a page was drawn.
    shot.save(QDir(QDir::tempPath()).filePath("zop-print-preview.png"));
    // Every fourth pixel in both directions is sampled, about one in sixteen. Counting those with
    // a gray value below 100 finds drawn text without depending on fonts or exact layout.
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            if (qGray(shot.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 50);
}

} // namespace
