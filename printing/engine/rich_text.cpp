/*
 * Turns a letter's text into paragraphs of formatted runs, and back into bare text. RTF is loaded
 * into a QTextDocument, whose blocks become the paragraphs and whose fragments become the runs;
 * text without the RTF mark is split at its line breaks. Both ways end in the same structure, so a
 * caller needs no notion of the source format.
 */
#include "printing/engine/rich_text.h"

#include "shell/rtf_document.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace report {

namespace {

// The document's margins are pixels of 1/96 inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// The mask drops the vertical bits, so only horizontal flags are tested; a format with none of
// them counts as left.
RichText::Alignment alignmentOf(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return RichText::Alignment::Center;
    if (a & Qt::AlignRight)
        return RichText::Alignment::Right;
    if (a & Qt::AlignJustify)
        return RichText::Alignment::Justify;
    return RichText::Alignment::Left;
}

RichText fromDocument(const QTextDocument &document)
{
    RichText out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RichText::Paragraph p;
        const QTextBlockFormat f = block.blockFormat();
        p.alignment = alignmentOf(f.alignment());
        p.firstIndent = f.textIndent() * kPointsPerPixel;
        p.leftIndent = f.leftMargin() * kPointsPerPixel;
        p.rightIndent = f.rightMargin() * kPointsPerPixel;
        if (block.textList()) {
            // The list's own indent and hanging bullet, as the writers write them.
            p.bullet = true;
            // Has to follow the conversion above, as the bullet's -18 replaces the block's own
            // first indent. A margin of 48 pixels gives 36 points, plus 36 is 72, and the first
            // line starts at 54.
            p.leftIndent += 36;
            p.firstIndent = -18;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat c = fragment.charFormat();
            RichText::Run run;
            run.text = fragment.text();
            run.bold = c.fontWeight() >= QFont::DemiBold;
            run.italic = c.fontItalic();
            run.underline = c.fontUnderline();
            run.pointSize = c.fontPointSize() > 0 ? c.fontPointSize() : 0;
            const QStringList families = c.fontFamilies().toStringList();
            if (!families.isEmpty())
                run.family = families.first();
            p.runs.push_back(run);
        }
        out.paragraphs.push_back(p);
    }
    // The paragraph mark that ends the text opens no paragraph of its own.
    if (!out.paragraphs.isEmpty() && out.paragraphs.back().runs.isEmpty() &&
        !out.paragraphs.back().bullet)
        out.paragraphs.removeLast();
    return out;
}

} // namespace

QString RichText::Paragraph::text() const
{
    QString t;
    for (const Run &r : runs)
        t += r.text;
    return t;
}

RichText RichText::read(const QString &text)
{
    // Leading blanks are skipped for the test only; the text goes on unchanged.
    if (text.trimmed().startsWith(QLatin1String("{\\rtf")))
        return fromRtf(text);
    return fromPlainText(text);
}

RichText RichText::fromRtf(const QString &rtf)
{
    QTextDocument document;
    RtfDocument::read(rtf, document);
    return fromDocument(document);
}

RichText RichText::fromPlainText(const QString &text)
{
    RichText rt;
    // Splitting an empty text would give one empty paragraph; it has to give none.
    if (text.isEmpty())
        return rt;
    QString t = text;
    // Done before the split so that no carriage return stays at a line's end: "a\r\n\r\nb" becomes
    // three paragraphs, the middle one without runs.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        Paragraph p;
        if (!line.isEmpty()) {
            Run r;
            r.text = line;
            p.runs.push_back(r);
        }
        rt.paragraphs.push_back(p);
    }
    return rt;
}

QString RichText::plainText() const
{
    QStringList lines;
    for (const Paragraph &p : paragraphs)
        lines.push_back(p.text());
    return lines.join(QLatin1Char('\n'));
}

} // namespace report
