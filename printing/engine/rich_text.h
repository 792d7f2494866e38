#pragma once

#include <QList>
#include <QString>

namespace report {

// Formatted text as letters use it: paragraphs of runs that may be bold, italic, underlined and
// of their own font and size, with their alignment, indents and bullets.
struct RichText
{
    struct Run
    {
        QString text;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        double pointSize = 0; // 0: the object's own size
        QString family;       // empty: the object's own font
    };
    enum class Alignment { Left, Center, Right, Justify };
    struct Paragraph
    {
        QList<Run> runs;
        Alignment alignment = Alignment::Left;
        // In points: the first line's indent from the left indent (negative: hanging), the left
        // and the right indent.
        double firstIndent = 0;
        double leftIndent = 0;
        double rightIndent = 0;
        bool bullet = false; // a bullet hangs in front of the first line
        QString text() const;
    };

    QList<Paragraph> paragraphs;

    // RTF when the text starts with "{\rtf", else plain text with a paragraph per line. RTF is read
    // by the reader of the editors (RtfDocument), so a letter prints as it was written; colours,
    // pictures and fields' codes are left out.
    static RichText read(const QString &text);
    static RichText fromRtf(const QString &rtf);
    static RichText fromPlainText(const QString &text);
    QString plainText() const; // paragraphs joined by line breaks
};

} // namespace report
