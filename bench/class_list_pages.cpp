/*
 * Draws class lists straight onto an A4 PDF with QPainter, placing text at millimetre positions
 * converted to 300 dpi units. Each class starts on a new page, and a class that outgrows its page
 * repeats the header. The vertical position y is shared between the header lambda and the pupil
 * loop, so a page break also resets the row position.
 */
#include "bench/class_list_pages.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <utility>

namespace bench {

void drawClassListPages(const std::vector<std::vector<ClassListLine>> &classes, const QString &file,
                        const QString &school)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QPainter p(&pdf);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const double mm = 300 / 25.4;
    const int rowHeight = int(5 * mm);
    // The last allowed baseline is 278 mm, or 3283 units. The first pupil row lies at 401 + 59 =
    // 460, so 48 rows fit before the next one, at 3292, breaks the page.
    const int bottom = int((297 - 12 - 7) * mm);
    bool first = true;
    int page = 0;
    for (const auto &lines : classes) {
        int y = 0;
        const auto header = [&] {
            // The writer already starts with one page, so calling newPage() for the first header
            // would leave a blank sheet in front.
            if (!first)
                pdf.newPage();
            first = false;
            ++page;
            // A class without pupils still gets a page, with no class name after the title.
            p.drawText(QPointF(12 * mm, 18 * mm),
                       QStringLiteral("Klasseliste ") +
                           (lines.empty() ? QString() : lines.front().klasse));
            p.drawText(QPointF(12 * mm, 24 * mm), school);
            p.drawLine(QPointF(12 * mm, 26 * mm), QPointF(198 * mm, 26 * mm));
            p.drawText(QPointF(170 * mm, 290 * mm), QStringLiteral("Side %1").arg(page));
            y = int(34 * mm);
            for (const auto &[x, text] :
                 {std::pair{12, "Nr."}, std::pair{22, "Navn"}, std::pair{70, "CPR-nr."},
                  std::pair{94, "Født"}, std::pair{117, "Adresse"}, std::pair{174, "Telefon"}})
                p.drawText(QPointF(x * mm, y), QString::fromUtf8(text));
            y += rowHeight;
        };
        header();
        // Numbering restarts for each class but runs on over its page breaks, while the page
        // number runs through the whole file.
        int nr = 0;
        for (const ClassListLine &l : lines) {
            if (y > bottom)
                header();
            p.drawText(QPointF(12 * mm, y), QString::number(++nr));
            p.drawText(QPointF(22 * mm, y), l.navn);
            p.drawText(QPointF(70 * mm, y), l.cpr);
            p.drawText(QPointF(94 * mm, y), l.foedt);
            p.drawText(QPointF(117 * mm, y), l.adresse);
            p.drawText(QPointF(174 * mm, y), l.telefon);
            y += rowHeight;
        }
    }
    p.end();
}

} // namespace bench
