#pragma once

#include <QList>
#include <QString>

namespace report {

// Formatted text as letters use it: paragraphs of runs that may be bold, italic, underlined and
// of their own size.
struct RichText
{
    struct Run
    {
        QString text;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        double pointSize = 0; // 0: the object's own size
    };
    enum class Alignment { Left, Center, Right, Justify };
    struct Paragraph
    {
        QList<Run> runs;
        Alignment alignment = Alignment::Left;
        QString text() const;
    };

    QList<Paragraph> paragraphs;

    // RTF when the text starts with "{\rtf", else plain text with a paragraph per line. The reader
    // takes the subset above and skips everything else (fonts, colours, pictures, fields' codes).
    static RichText read(const QString &text);
    static RichText fromRtf(const QString &rtf);
    static RichText fromPlainText(const QString &text);
    QString plainText() const; // paragraphs joined by line breaks
};

} // namespace report
