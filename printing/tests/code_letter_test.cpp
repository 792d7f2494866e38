/*
 * Prints the code letter through the template stored in the shared database and checks the result
 * from two sides. The first test reads the calls that a recording engine received, the second the
 * text of a PDF file that the print run wrote. Both script the answer to the options dialog before
 * calling Print, so that no window has to be operated.
 */
#include "printing/code_letter.h"
#include "printing/engine/result_codes.h"
#include "printing/tests/print_fixture.h"
#include "printing/tests/print_loop.h"
#include "tests/support/recording_engines.h"
#include "tests/support/temp_dir.h"

#include <QRegularExpression>

namespace {

// The code letter with the printout row and template that the shared database carries.
class CodeLetterTest : public printtest::PrintFixture
{
protected:
    // The id becomes part of the template's file name in the start call, so the test first asserts
    // that it is above 0.
    int storedTemplate()
    {
        return sharedCount("SELECT DEFAULT_SKABELON_ID FROM UDSKRIFT WHERE ID = 133");
    }
};

TEST_F(CodeLetterTest, TheNameAndPasswordReachTheEngineThroughTheStoredTemplate)
{
    ASSERT_GT(storedTemplate(), 0);
    tests::RecordingEngines engines;
    printDialogs.answerOptions(report::DestinationPrinter);
    TUdskriftKodebrev letter;
    letter.UserName = "nybruger";
    letter.Password = "Kq7vTz2mWp4x";
    letter.Print();

    const report::Recording &run = engines.last();
    // The designer's sample values come first, before the template is known.
    EXPECT_EQ(run.lines("variable ").mid(0, 2),
              (QStringList{"variable Brugernavn = AA [text]",
                           "variable Adgangskode = k7m2x9q4p8w3n5 [text]"}));
    const QStringList start = run.lines("start ");
    ASSERT_EQ(start.size(), 1);
    // The pattern leaves the folder open but pins the file name to the stored id: id 12 must give
    // skabelon12.lbl, and the start must return 0.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^start 1 \\S*skabelon%1\\.lbl \"Udskrift af "
                                                  "Kodebrev\" -> 0$")
                                       .arg(storedTemplate()))
                    .match(start.first())
                    .hasMatch())
        << start.first().toStdString();
    ASSERT_EQ(run.labels().size(), 1);
    EXPECT_EQ(run.labels().first().value("Brugernavn"), "nybruger");
    EXPECT_EQ(run.labels().first().value("Adgangskode"), "Kq7vTz2mWp4x");
    EXPECT_EQ(sharedHeld(), 0);
    EXPECT_EQ(letter.Controller, nullptr);
}

TEST_F(CodeLetterTest, TheStoredTemplateSetsOutNameAndPasswordOnOnePage)
{
    tests::TempDir dir;
    const QString pdf = dir.file("kodebrev.pdf");
    printDialogs.answerOptions(report::DestinationFile, pdf);
    TUdskriftKodebrev letter;
    // The ø checks that a letter outside ASCII survives the whole way into the PDF text.
    letter.UserName = QString::fromUtf8("søren.ø");
    // Characters that are easily confused, such as I, l, 1, O and 0, must come out unchanged.
    letter.Password = "Il1O0aB9xyzQ";
    letter.Print();

    const QString text = printtest::pdfText(pdf);
    // One form feed in the extracted text stands for one page.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("Kodebrev")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("Brugernavn:\\s+søren\\.ø"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Adgangskode:\\s+Il1O0aB9xyzQ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Udskrevet " + QDate::currentDate().toString("dd.MM.yyyy")));
}

} // namespace
