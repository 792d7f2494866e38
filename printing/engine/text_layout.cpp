/*
 * Breaks rich or plain text into lines for a given width and turns chosen lines into page items.
 * layoutText() runs each paragraph through a QTextLayout and copies the result into a TextBlock,
 * whose line tops count on from the block's start across paragraphs. A caller can measure a range
 * of lines with height(), place it with placeLines() and put the next range on another page
 * without a new layout. makeFont() supplies the fonts to the layout and, through the runs, to the
 * page items, so what is measured is what is placed.
 */
#include "printing/engine/text_layout.h"

#include <QHash>
#include <QTextLayout>

namespace report {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 10 points are about 3.53 mm, here taken on to page
// units.
constexpr double kPointInUnits = 25.4 / 72.0 * UnitsPerMm;

Qt::Alignment qtAlignment(HAlign align)
{
    switch (align) {
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Left:
    default:
        return Qt::AlignLeft;
    }
}

// A paragraph's own alignment wins over its object's; justified text prints left aligned.
HAlign fromParagraph(RichText::Alignment a, HAlign fallback)
{
    // Whatever is neither centred nor right aligned takes the object's alignment.
    switch (a) {
    case RichText::Alignment::Center:
        return HAlign::Center;
    case RichText::Alignment::Right:
        return HAlign::Right;
    default:
        return fallback;
    }
}

} // namespace

double TextBlock::height(int first, int last) const
{
    // An empty or invalid range measures 0. With lines of height 40 at tops 0, 40 and 80, the
    // range [1, 3) gives 80 + 40 - 40 = 80.
    if (first >= last || first < 0 || last > lines.size())
        return 0;
    return lines[last - 1].top + lines[last - 1].height - lines[first].top;
}

// A point size of 0 or less and a negative style flag mean "take it from the spec"; a flag of 0
// turns the style off and another value turns it on. The size is set in pixels equal to page
// units, at least 1 because Qt refuses a pixel size of 0.
QFont makeFont(const FontSpec &spec, double pointSize, int bold, int italic, int underline)
{
    const int pixels = std::max(1, qRound((pointSize > 0 ? pointSize : spec.size) * kPointInUnits));
    const bool b = bold < 0 ? spec.bold : bold != 0;
    const bool i = italic < 0 ? spec.italic : italic != 0;
    const bool u = underline < 0 ? spec.underline : underline != 0;
    // A page has a few fonts and thousands of cells: each font is made once and shared, so that
    // neither the layout nor the painter sets one up again for every cell.
    static thread_local QHash<QString, QFont> made;
    // The key must hold whatever sets two fonts apart below; a new property left out of it would
    // hand back the wrong shared font.
    const QString key = spec.family + QLatin1Char('\n') + QString::number(pixels) +
                        QLatin1Char(b ? 'b' : '-') + QLatin1Char(i ? 'i' : '-') +
                        QLatin1Char(u ? 'u' : '-');
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QFont font(spec.family);
    font.setPixelSize(pixels);
    font.setBold(b);
    font.setItalic(i);
    font.setUnderline(u);
    // Unhinted outlines measure the same at every resolution, so pages break alike everywhere.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // Bounds the cache. Fonts already handed out are copies and survive the clearing.
    if (made.size() > 256)
        made.clear();
    made.insert(key, font);
    return font;
}

TextBlock layoutText(const RichText &text, const FontSpec &fontSpec, double width, HAlign align,
                     bool wrap)
{
    TextBlock block;
    double y = 0;
    const QFont baseFont = makeFont(fontSpec);
    for (const RichText::Paragraph &paragraph : text.paragraphs) {
        QString content;
        QList<QTextLayout::FormatRange> formats;
        QList<QFont> runFonts;
        for (const RichText::Run &run : paragraph.runs) {
            QTextLayout::FormatRange range;
            // The start is read before the run's text is appended, so the ranges join up without
            // gaps. `formats` and `runFonts` stay parallel, one entry for each run.
            range.start = static_cast<int>(content.size());
            range.length = static_cast<int>(run.text.size());
            FontSpec runSpec = fontSpec;
            if (!run.family.isEmpty())
                runSpec.family = run.family;
            // A run can add bold, italic or underline to the object's font but not take it away,
            // as the flags passed are 0 or 1 and never -1.
            const QFont f =
                makeFont(runSpec, run.pointSize, run.bold || fontSpec.bold,
                         run.italic || fontSpec.italic, run.underline || fontSpec.underline);
            range.format.setFont(f);
            formats.push_back(range);
            runFonts.push_back(f);
            content += run.text;
        }
        // The first run's font sets the bullet and the height of a paragraph without characters,
        // which still yields one line.
        QFont paragraphFont = baseFont;
        if (!runFonts.isEmpty())
            paragraphFont = runFonts.front();
        QTextLayout layout(content, paragraphFont);
        layout.setFormats(formats);
        QTextOption option(qtAlignment(fromParagraph(paragraph.alignment, align)));
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        option.setTabStopDistance(12.5 * UnitsPerMm);
        layout.setTextOption(option);
        // Indents narrow the lines; the first line starts at its own indent, and a bullet hangs
        // there with the text at the left indent.
        const double left = std::max(0.0, paragraph.leftIndent) * kPointInUnits;
        const double right = std::max(0.0, paragraph.rightIndent) * kPointInUnits;
        // A negative first indent cannot pull the line past the block's left edge. With a left
        // indent of 36 points and a first indent of -18, plain text starts at 18; with a bullet,
        // the bullet stands at 18 and the text at 36.
        const double first =
            paragraph.bullet ? 0 : std::max(-left, paragraph.firstIndent * kPointInUnits);
        layout.beginLayout();
        bool firstLine = true;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const double indent = left + (firstLine ? first : 0);
            // The width stays at least 1 unit even when the indents use up the space.
            line.setLineWidth(std::max(1.0, width - indent - right));
            TextLine out;
            out.top = y;
            out.height = line.height();
            out.ascent = line.ascent();
            if (firstLine && paragraph.bullet) {
                const double bulletX = std::max(0.0, left + paragraph.firstIndent * kPointInUnits);
                out.runs.push_back({bulletX, QString(QChar(0x2022)), paragraphFont});
            }
            firstLine = false;
            const int start = line.textStart(), end = start + line.textLength();
            if (formats.isEmpty() && end > start) {
                out.runs.push_back({indent + line.cursorToX(start), content.mid(start, end - start),
                                    paragraphFont});
            }
            // Cuts the runs to the line: for a line over characters 10 to 20 and a run over 15 to
            // 30, the piece is 15 to 20 and the rest falls to later lines.
            for (qsizetype i = 0; i < formats.size(); ++i) {
                const int a = std::max(start, formats[i].start);
                const int b = std::min(end, formats[i].start + formats[i].length);
                if (a >= b)
                    continue;
                QString piece = content.mid(a, b - a);
                piece.remove(QChar::LineSeparator);
                // Spaces go only where the piece ends the line; those before a following run
                // separate words and must stay.
                while (piece.endsWith(QLatin1Char(' ')) && b == end)
                    piece.chop(1);
                if (piece.isEmpty())
                    continue;
                out.runs.push_back({indent + line.cursorToX(a), piece, runFonts[i]});
            }
            y += out.height;
            block.lines.push_back(out);
        }
        layout.endLayout();
    }
    return block;
}

TextBlock layoutPlainText(const QString &text, const FontSpec &font, double width, HAlign align,
                          bool wrap)
{
    return layoutText(RichText::fromPlainText(text), font, width, align, wrap);
}

void placeLines(const TextBlock &block, int first, int last, const QPointF &topLeft,
                const QRectF &clip, Page &page)
{
    if (first < 0 || first >= last || last > block.lines.size())
        return;
    // Shifts block positions to the page: if the first line's top is 400 and it goes to y 100, the
    // offset is -300 and a line at 450 lands at 150.
    const double offset = topLeft.y() - block.lines[first].top;
    for (int i = first; i < last; ++i) {
        const TextLine &line = block.lines[i];
        for (const TextLine::Run &run : line.runs) {
            PageItem item;
            item.kind = PageItem::Kind::Text;
            // The y is the baseline, the line's top plus its ascent, so runs of different sizes on
            // one line stand level.
            item.position = QPointF(topLeft.x() + run.x, offset + line.top + line.ascent);
            item.text = run.text;
            item.font = run.font;
            item.clip = clip;
            page.items.push_back(item);
        }
    }
}

} // namespace report
