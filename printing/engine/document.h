#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

// Lengths on a page are hundredths of a millimetre; fonts carry their pixel size in that unit, so
// a page looks the same on every device it is painted on.
inline constexpr double UnitsPerMm = 100.0;

struct PageItem
{
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QPointF position; // text: start of the baseline; line: start
    QPointF end;      // line: end
    QRectF rect;      // rect and image
    QString text;
    QFont font;
    QImage image;
    double penWidth = 0; // 0: no outline
    QColor fill;         // invalid: not filled
    QRectF clip;         // empty: not clipped
};

struct Page
{
    QSizeF size; // in units
    std::vector<PageItem> items;
    // The page's texts in the order they were laid out, one item a line; for tests and searches.
    QString text() const;
};

// The pages of a finished print run, ready to be painted on any device.
class Document
{
public:
    QList<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Paints page `index` scaled into `target` (device coordinates of the painter).
    void paintPage(QPainter &painter, int index, const QRectF &target) const;
    QImage renderPage(int index, double dotsPerInch) const;
    // Writes every page to a PDF file through QSaveFile; false with a Danish message on failure.
    bool writePdf(const QString &fileName, const QString &title, QString *error) const;
    // Sends every page to the printer; false with a Danish message on failure.
    bool print(QPrinter &printer, QString *error) const;
};

} // namespace report
