#pragma once

#include "printing/engine/document.h"
#include "printing/engine/rich_text.h"
#include "printing/engine/template.h"

#include <QFont>
#include <QList>

namespace report {

// Text broken into lines for a given width, in page units; lines can then be placed on pages one
// by one, which is how flowing text goes on over page breaks.
struct TextLine
{
    struct Run
    {
        double x = 0;
        QString text;
        QFont font;
    };
    double top = 0;
    double height = 0;
    double ascent = 0;
    QList<Run> runs;
};

struct TextBlock
{
    QList<TextLine> lines;
    double height() const { return lines.isEmpty() ? 0 : lines.back().top + lines.back().height; }
    // The height of lines [first, last).
    double height(int first, int last) const;
};

QFont makeFont(const FontSpec &spec, double pointSize = 0, int bold = -1, int italic = -1,
               int underline = -1);
TextBlock layoutText(const RichText &text, const FontSpec &font, double width, HAlign align,
                     bool wrap);
TextBlock layoutPlainText(const QString &text, const FontSpec &font, double width, HAlign align,
                          bool wrap);
// Puts lines [first, last) on the page with the top of line `first` at `topLeft`.
void placeLines(const TextBlock &block, int first, int last, const QPointF &topLeft,
                const QRectF &clip, Page &page);

} // namespace report
