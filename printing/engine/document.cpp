/*
 * Draws finished pages into an image, a PDF file or on a printer. renderPage, writePdf and print
 * set up their device and then hand the pages to paintPage, which maps the page's own units onto a
 * target rectangle, so the items need not know the device's resolution. writePdf and print report
 * failure as false, with a message in error when the caller gave one.
 */
#include "printing/engine/document.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {

QString Page::text() const
{
    QStringList lines;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text)
            lines.push_back(item.text);
    return lines.join(QLatin1Char('\n'));
}

void Document::paintPage(QPainter &painter, int index, const QRectF &target) const
{
    if (index < 0 || index >= pages.size())
        return;
    const Page &page = pages[index];
    painter.save();
    painter.translate(target.topLeft());
    // Makes page units the painter's units: a page 1000 wide on a target 500 wide is drawn at half
    // size. The two directions scale separately, so the page fills the target even if the
    // proportions differ.
    painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The text state the painter has, so that a run of texts in one font sets it once.
    bool textPen = false;
    const QFont *textFont = nullptr;
    for (const PageItem &item : page.items) {
        // Set outside the clip's save, so that the restore keeps it for the next text.
        if (item.kind == PageItem::Kind::Text) {
            if (!textPen) {
                painter.setPen(Qt::black);
                textPen = true;
            }
            // Compared by content, so equal fonts in different items count as one. The pointer
            // goes into page.items, which must not change during the loop.
            if (!textFont || !(*textFont == item.font)) {
                painter.setFont(item.font);
                textFont = &item.font;
            }
        }
        const bool clipped = !item.clip.isEmpty();
        if (clipped) {
            painter.save();
            painter.setClipRect(item.clip, Qt::IntersectClip);
        }
        switch (item.kind) {
        case PageItem::Kind::Text:
            painter.drawText(item.position, item.text);
            break;
        case PageItem::Kind::Line:
            // The pen is about to change, so the next text must set its black one again.
            textPen = false;
            painter.setPen(QPen(Qt::black, item.penWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(item.position, item.end);
            break;
        case PageItem::Kind::Rect:
            textPen = false;
            // Width 0 means no outline here, whereas a QPen of width 0 would draw a line one pixel
            // wide.
            painter.setPen(item.penWidth > 0 ? QPen(Qt::black, item.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image:
            painter.drawImage(item.rect, item.image);
            break;
        }
        if (clipped)
            painter.restore();
    }
    painter.restore();
}

QImage Document::renderPage(int index, double dotsPerInch) const
{
    if (index < 0 || index >= pages.size())
        return {};
    // From page units to millimetres, then at 25.4 mm to the inch to pixels: A4 at 96 dots per
    // inch gives 794 by 1123.
    const QSizeF mm = pages[index].size / UnitsPerMm;
    const QSize pixels(qRound(mm.width() / 25.4 * dotsPerInch),
                       qRound(mm.height() / 25.4 * dotsPerInch));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    // A new QImage holds undefined pixels, so it must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, index, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return image;
}

bool Document::writePdf(const QString &fileName, const QString &title, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed run
    // leaves an older PDF as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Filen \"%1\" kan ikke skrives: %2")
                         .arg(fileName, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zop"));
        writer.setTitle(title);
        writer.setResolution(1200);
        const auto pageSizeOf = [&](int i) {
            const QSizeF mm = pages.isEmpty() ? QSizeF(210, 297) : pages[i].size / UnitsPerMm;
            return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        };
        writer.setPageLayout(
            QPageLayout(pageSizeOf(0), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("PDF-filen \"%1\" kan ikke dannes.").arg(fileName);
            return false;
        }
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // The painter's begin has already opened the first page. A new size applies to the
                // page opened next, so it must be set before newPage.
                writer.setPageSize(pageSizeOf(i));
                writer.newPage();
            }
            paintPage(painter, i, QRectF(0, 0, writer.width(), writer.height()));
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Filen \"%1\" kan ikke skrives: %2")
                         .arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool Document::print(QPrinter &printer, QString *error) const
{
    // Coordinates then count from the paper's edge instead of the printable area, as the
    // full-sheet target given to paintPage needs.
    printer.setFullPage(true);
    if (!pages.isEmpty()) {
        // The first page's size sets the paper for the whole job; later pages are scaled onto it.
        const QSizeF mm = pages[0].size / UnitsPerMm;
        printer.setPageLayout(
            QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                        mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(0, 0, 0, 0)));
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Printeren \"%1\" kan ikke bruges.").arg(printer.printerName());
        return false;
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("Udskriften til printeren \"%1\" mislykkedes.")
                             .arg(printer.printerName());
            return false;
        }
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        paintPage(painter, i, QRectF(QPointF(0, 0), paper.size()));
    }
    // Ending the painter can fail too, so success is reported only after its result is known.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Udskriften til printeren \"%1\" mislykkedes.")
                         .arg(printer.printerName());
        return false;
    }
    return true;
}

} // namespace report
