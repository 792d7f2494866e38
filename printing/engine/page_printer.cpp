/*
 * Draws texts and filled boxes at device coordinates on a printer or into a PDF file, or notes the
 * same operations down as lines of text. Callers take the printer from ApplicationPagePrinter(),
 * which prefers an installed one to the built-in QtPagePrinter. A document runs from begin()
 * through font, drawing and page calls to end() or abort(). QtPagePrinter keeps its QPrinter and
 * QPainter in a Job that exists only after a successful begin(), and its drawing calls do nothing
 * without one. The destination is read in begin(), so a change made meanwhile counts from the next
 * document.
 */
#include "printing/engine/page_printer.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

// Where flags compete, right wins over centre, bottom over vertical centre and single line over
// word break; without a flag the text goes left and top. For example 0xC8 (right, vertical centre,
// single line) becomes AlignRight, AlignVCenter and TextSingleLine.
int QtPageTextFlags(unsigned flags)
{
    int qt = 0;
    qt |= flags & PageTextRight    ? Qt::AlignRight
          : flags & PageTextCenter ? Qt::AlignHCenter
                                   : Qt::AlignLeft;
    qt |= flags & PageTextBottom    ? Qt::AlignBottom
          : flags & PageTextVCenter ? Qt::AlignVCenter
                                    : Qt::AlignTop;
    if (flags & PageTextExpandTabs)
        qt |= Qt::TextExpandTabs;
    if (flags & PageTextSingleLine)
        qt |= Qt::TextSingleLine;
    else if (flags & PageTextWordBreak)
        qt |= Qt::TextWordWrap;
    // Qt reads no mnemonics unless asked to, so the no-prefix flag needs nothing here.
    return qt;
}

namespace {

// Built at the first call and kept until the program exits, so the chosen destination lasts from
// one print job to the next.
QtPagePrinter &realPrinter()
{
    static QtPagePrinter printer;
    return printer;
}

// Handed out as a reference to the pointer, so that SetApplicationPagePrinter() can assign through
// it. The printer pointed to is not owned and must stay alive while installed.
PagePrinter *&installedPrinter()
{
    static PagePrinter *printer = nullptr;
    return printer;
}

// Reverses PageBox(): edges 10,20,110,40 are stored as a QRect 100 wide and 20 high and come out
// as "10,20,110,40" again. QRect::right() would give 109.
QString boxText(const QRect &r)
{
    // Right and bottom as the edges the box was made with (one past its last dot).
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

// QRect's right and bottom lie inside the box, so equal edges still mean one dot. PageBox(10, 0,
// 10, 5) has left 10 and right 9 and is refused.
bool drawable(const QRect &box)
{
    return box.right() >= box.left() && box.bottom() >= box.top();
}

} // namespace

PagePrinter &ApplicationPagePrinter()
{
    if (PagePrinter *p = installedPrinter())
        return *p;
    return realPrinter();
}

// Reads the built-in printer even while another one is installed; the setter below writes to the
// same place.
printing::PrintOptions ApplicationPageDestination()
{
    return realPrinter().destination();
}

void SetApplicationPageDestination(const printing::PrintOptions &destination)
{
    realPrinter().setDestination(destination);
}

PagePrinter *SetApplicationPagePrinter(PagePrinter *printer)
{
    PagePrinter *previous = installedPrinter();
    installedPrinter() = printer;
    return previous;
}

// The painter is declared after the printer and so is destroyed before it; a QPainter must not
// outlive the device it paints on.
struct QtPagePrinter::Job
{
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    QFont font{QStringLiteral("DejaVu Sans Mono")};
    QPoint physicalOffset;
};

QtPagePrinter::QtPagePrinter()
{
    chosen.destination = 0;
    chosen.offerPreview = false;
}

QtPagePrinter::~QtPagePrinter()
{
    abort();
}

void QtPagePrinter::setDestination(const printing::PrintOptions &destination)
{
    chosen = destination;
    chosen.offerPreview = false;
    // The page printer has no preview; a preview answer means the printer.
    if (chosen.destination != 1)
        chosen.destination = 0;
}

QString QtPagePrinter::deviceName() const
{
    if (chosen.destination == 1)
        return chosen.fileName.isEmpty() ? QStringLiteral("PDF-fil")
                                         : QStringLiteral("PDF-fil %1").arg(chosen.fileName);
    return chosen.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : chosen.printerName;
}

// A Job alone is not enough: its painter must also be active. The drawing calls below rely on this
// test.
bool QtPagePrinter::printing() const
{
    return job && job->painter.isActive();
}

// Builds the new job aside in `next` and stores it only when the painter has started, so a failure
// leaves no job and printing() false. A document still running is thrown away first, even if this
// start then fails. `error` is written without a test and must not be null.
bool QtPagePrinter::begin(const QString &title, QString *error)
{
    abort();
    auto next = std::make_unique<Job>();
    QPrinter &printer = next->printer;
    if (chosen.destination == 1) {
        if (chosen.fileName.isEmpty()) {
            *error = QStringLiteral("Der er ikke valgt en fil, som udskriften kan gemmes i.");
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen.fileName);
        // A PDF page has no unprintable margin: device 0,0 is the corner of the paper.
        printer.setFullPage(true);
    } else {
        // The list of printers is asked separately because QPrinter can fall back to PDF output
        // where no printer is installed, which isValid() alone need not reveal.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            *error = QStringLiteral("Der er ingen printer at udskrive på.");
            return false;
        }
        if (!chosen.printerName.isEmpty())
            printer.setPrinterName(chosen.printerName);
        if (!printer.isValid()) {
            *error = QStringLiteral("Printeren \"%1\" findes ikke.").arg(chosen.printerName);
            return false;
        }
    }
    printer.setDocName(title);
    if (!next->painter.begin(&printer)) {
        *error = QStringLiteral("Printeren \"%1\" kunne ikke starte udskriften.").arg(deviceName());
        return false;
    }
    // Without full-page mode the painter's 0,0 is the corner of the printable area. The distance
    // from the paper's corner is kept for callers that measure from the paper: a quarter-inch
    // margin at 600 dpi gives 150 dots.
    if (!printer.fullPage()) {
        const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
        next->physicalOffset = paint.topLeft();
    }
    next->painter.setFont(next->font);
    next->painter.setPen(Qt::black);
    next->painter.setBrush(Qt::NoBrush);
    job = std::move(next);
    return true;
}

// Called between pages, since begin() has already opened the first one: three pages take two
// calls.
void QtPagePrinter::newPage()
{
    if (printing())
        job->printer.newPage();
}

void QtPagePrinter::end()
{
    if (printing())
        job->painter.end();
    job.reset();
}

// The printer is aborted before the painter ends, because ending the painter first would complete
// the document normally.
void QtPagePrinter::abort()
{
    if (printing()) {
        job->printer.abort();
        job->painter.end();
    }
    job.reset();
}

// Gives 0 without a job, so a caller that divides by the resolution must have a document running.
int QtPagePrinter::resolutionX() const
{
    return job ? job->printer.logicalDpiX() : 0;
}

int QtPagePrinter::resolutionY() const
{
    return job ? job->printer.logicalDpiY() : 0;
}

int QtPagePrinter::physicalOffsetX() const
{
    return job ? job->physicalOffset.x() : 0;
}

int QtPagePrinter::physicalOffsetY() const
{
    return job ? job->physicalOffset.y() : 0;
}

void QtPagePrinter::setFont(int pointSize, bool bold)
{
    if (!printing())
        return;
    // QFont refuses point sizes of 0 and below, hence the minimum of 1. The TypeWriter hint asks
    // for another fixed-pitch face if the named font is not installed.
    job->font.setPointSize(qMax(1, pointSize));
    job->font.setBold(bold);
    job->font.setStyleHint(QFont::TypeWriter);
    job->painter.setFont(job->font);
}

void QtPagePrinter::drawText(const QRect &box, const QString &text, unsigned flags)
{
    if (!printing() || !drawable(box))
        return;
    // The clip holds for this one text; restore() lifts it again, so that the next box is not cut
    // to this one.
    job->painter.save();
    job->painter.setClipRect(box);
    job->painter.drawText(box, QtPageTextFlags(flags), text);
    job->painter.restore();
}

void QtPagePrinter::fillRect(const QRect &box, const QColor &color)
{
    if (printing() && drawable(box))
        job->painter.fillRect(box, color);
}

// A begin during a running document first records its "abort". A failing begin adds no line of its
// own and leaves the recorder not running.
bool RecordingPagePrinter::begin(const QString &title, QString *error)
{
    if (running)
        abort();
    if (!beginError.isEmpty()) {
        *error = beginError;
        return false;
    }
    running = true;
    recorded << QStringLiteral("begin ") + title;
    return true;
}

void RecordingPagePrinter::newPage()
{
    if (running)
        recorded << QStringLiteral("page");
}

void RecordingPagePrinter::end()
{
    if (running)
        recorded << QStringLiteral("end");
    running = false;
}

void RecordingPagePrinter::abort()
{
    if (running)
        recorded << QStringLiteral("abort");
    running = false;
}

void RecordingPagePrinter::setFont(int pointSize, bool bold)
{
    recorded << QStringLiteral("font %1%2").arg(pointSize).arg(bold ? " bold" : "");
}

void RecordingPagePrinter::drawText(const QRect &box, const QString &text, unsigned flags)
{
    // The text is filled in last, so that a "%1" inside it stays as it is. Flags are two hex
    // digits at least: PageTextNoPrefix alone is recorded as "01".
    if (drawable(box))
        recorded << QStringLiteral("text %1 %2 %3")
                        .arg(boxText(box))
                        .arg(flags, 2, 16, QLatin1Char('0'))
                        .arg(text);
}

// Alpha is not recorded, so two colours that differ only in it give the same line.
void RecordingPagePrinter::fillRect(const QRect &box, const QColor &color)
{
    if (drawable(box))
        recorded << QStringLiteral("fill %1 %2,%3,%4")
                        .arg(boxText(box))
                        .arg(color.red())
                        .arg(color.green())
                        .arg(color.blue());
}

} // namespace report
