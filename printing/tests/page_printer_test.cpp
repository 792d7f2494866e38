/*
 * Checks how drawn pages reach a Qt printer: text flags turned into Qt's alignment bits, a PDF
 * file of two pages read back as text, and the messages given when a printout cannot start. The
 * destination is set first, begin() starts the job or returns false with a reason, drawing follows
 * with newPage() between the pages, and end() closes the job.
 */
#include "printing/engine/engine_dialogs.h"
#include "printing/engine/page_printer.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>

namespace {

using namespace report;

// Left and top have no flag in these cases: they are the result when neither right nor centre, and
// neither bottom nor vertical centre, is asked for.
TEST(PagePrinter, TextFlagsBecomeQtsAlignmentAndWrapping)
{
    const unsigned base = PageTextNoPrefix | PageTextExpandTabs | PageTextWordBreak;
    const int wrap = Qt::TextExpandTabs | Qt::TextWordWrap;
    const struct
    {
        unsigned flags;
        int expected;
    } cases[] = {
        {base, Qt::AlignLeft | Qt::AlignTop | wrap},
        {base | PageTextRight, Qt::AlignRight | Qt::AlignTop | wrap},
        {base | PageTextCenter, Qt::AlignHCenter | Qt::AlignTop | wrap},
        // One line: never wrapped, line breaks as blanks.
        {base | PageTextBottom | PageTextSingleLine,
         Qt::AlignLeft | Qt::AlignBottom | Qt::TextExpandTabs | Qt::TextSingleLine},
        {base | PageTextCenter | PageTextVCenter | PageTextSingleLine,
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine},
        {0, Qt::AlignLeft | Qt::AlignTop},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtPageTextFlags(c.flags), c.expected) << std::hex << c.flags;
    EXPECT_EQ(QtPageTextFlags(base) & Qt::TextShowMnemonic, 0) << "ampersands print as they are";
}

// A pdftotext that cannot be started and one that takes more than a minute both give an empty
// text, so the searches for expected words then fail.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PagePrinter, APdfFileGetsThePagesAtThePapersCorner)
{
    tests::TempDir dir;
    printing::PrintOptions pdf;
    pdf.destination = 1;
    pdf.fileName = dir.file("bevis.pdf");
    QtPagePrinter printer;
    printer.setDestination(pdf);
    QString error;
    ASSERT_TRUE(printer.begin("Prøvebevis fra Vindrop Zop", &error)) << error.toStdString();
    EXPECT_TRUE(printer.printing());
    EXPECT_GT(printer.resolutionX(), 0);
    // With offsets of 0 the boxes below count from the corner of the paper itself.
    EXPECT_EQ(printer.physicalOffsetX(), 0);
    EXPECT_EQ(printer.physicalOffsetY(), 0);
    // Dots to a millimetre in whole numbers. At 300 dots an inch, 300 * 10 / 254 gives 11, so the
    // boxes lie slightly nearer the corner than their millimetres say.
    const int mm = printer.resolutionX() * 10 / 254;
    printer.setFont(12, true);
    printer.drawText(PageBox(20 * mm, 30 * mm, 150 * mm, 40 * mm), "Lukas & Frost",
                     PageTextNoPrefix | PageTextWordBreak);
    // PageBox takes left, top, right and bottom, so the right edge (100) lies before the left one
    // (150).
    printer.drawText(PageBox(150 * mm, 30 * mm, 100 * mm, 40 * mm), "Skjult", 0);
    printer.fillRect(PageBox(50 * mm, 100 * mm, 150 * mm, 101 * mm), Qt::black);
    printer.newPage();
    printer.drawText(PageBox(20 * mm, 30 * mm, 150 * mm, 40 * mm), "Side to", 0);
    // Must come before the file is read, as the PDF is complete only when the job has ended.
    printer.end();
    EXPECT_FALSE(printer.printing());

    const QString text = pdfText(pdf.fileName);
    EXPECT_TRUE(text.contains("Lukas & Frost")) << text.toStdString();
    EXPECT_TRUE(text.contains("Side to"));
    EXPECT_FALSE(text.contains("Skjult")) << "a box drawn backwards prints nothing";
    EXPECT_EQ(text.count('\f'), 2) << "two pages";
}

// One printer object serves all the cases: after a begin() that failed it must accept another
// destination and try again.
TEST(PagePrinter, ADestinationThatCannotStartSaysWhy)
{
    QtPagePrinter printer;
    printing::PrintOptions pdf;
    pdf.destination = 1;
    printer.setDestination(pdf);
    QString error;
    EXPECT_FALSE(printer.begin("x", &error));
    EXPECT_EQ(error, "Der er ikke valgt en fil, som udskriften kan gemmes i.");
    pdf.fileName = "/findes-ikke/mappe/bevis.pdf";
    printer.setDestination(pdf);
    EXPECT_FALSE(printer.begin("x", &error));
    EXPECT_TRUE(error.contains("kunne ikke starte udskriften")) << error.toStdString();
    EXPECT_FALSE(printer.printing());

    // The last case can only fail to start where no printer is installed. The file cases above
    // have already been checked when the test is skipped.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    printer.setDestination({});
    EXPECT_FALSE(printer.begin("x", &error));
    EXPECT_EQ(error, "Der er ingen printer at udskrive på.");
}

TEST(PagePrinter, ThePrinterDialogOffersNoPreviewForIt)
{
    QtPagePrinter printer;
    printing::PrintOptions chosen;
    chosen.destination = 2;
    printer.setDestination(chosen);
    EXPECT_EQ(printer.destination().destination, 0) << "a preview answer is the printer";

    PrintOptionsDialog dialog("Vælg printer");
    dialog.setOptions(printer.destination());
    // The dialog is never shown, so isVisible() would be false for both buttons; isHidden() tells
    // which one was hidden on purpose.
    EXPECT_TRUE(dialog.findChild<QRadioButton *>("rbPreview")->isHidden());
    EXPECT_TRUE(dialog.findChild<QRadioButton *>("rbPrinter")->isChecked());
    EXPECT_FALSE(dialog.options().offerPreview);
    // Default options bring the preview button back, so hiding it must follow each setOptions()
    // and not stick to the dialog.
    dialog.setOptions({});
    EXPECT_FALSE(dialog.findChild<QRadioButton *>("rbPreview")->isHidden());
}

} // namespace
