/*
 * Checks that formatted text survives being written as RTF and read back, and that RTF from
 * elsewhere, even broken RTF, gives sensible text. Documents are not compared directly:
 * paragraphsOf boils each one down to paragraphs and runs, so only the formatting listed there
 * counts. The round-trip tests go from a document to RTF, to a second document and to RTF again,
 * and want the same result both times. The tests of foreign and damaged input start from literal
 * RTF and look at the text or at single properties.
 */
#include "shell/rtf_document.h"

#include <gtest/gtest.h>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// One run of text with the formatting the composer can give it.
struct TextRun
{
    QString text;
    bool bold = false, italic = false, underline = false;
    QString family;
    qreal size = 0;
    // Stays invalid when the run sets no colour of its own, which keeps "no colour" apart from an
    // explicit black.
    QColor colour;
    bool operator==(const TextRun &) const = default;
};
struct Paragraph
{
    QList<TextRun> runs;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bullet = false;
    bool operator==(const Paragraph &) const = default;
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// Paragraph to be found there; otherwise a failure would show raw bytes.
std::ostream &operator<<(std::ostream &out, const Paragraph &p)
{
    out << "[" << int(p.alignment) << (p.bullet ? " bullet" : "") << "]";
    for (const TextRun &r : p.runs)
        out << " {" << r.text.toStdString() << (r.bold ? " b" : "") << (r.italic ? " i" : "")
            << (r.underline ? " u" : "") << " " << r.family.toStdString() << " " << r.size << " "
            << (r.colour.isValid() ? r.colour.name().toStdString() : "-") << "}";
    return out;
}

// Flattens a document into comparable values, one Paragraph for each text block and one TextRun
// for each fragment. Qt joins neighbouring text of equal format into one fragment, so the runs
// depend on the formats and not on how the text was inserted.
QList<Paragraph> paragraphsOf(const QTextDocument &doc)
{
    QList<Paragraph> list;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        Paragraph p;
        // The mask drops the vertical alignment bits. A block with no horizontal alignment set
        // counts as left, so that an unset alignment and an explicit left compare equal.
        p.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (!p.alignment)
            p.alignment = Qt::AlignLeft;
        p.bullet = block.textList() != nullptr;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            TextRun r;
            r.text = it.fragment().text();
            r.bold = f.fontWeight() >= QFont::DemiBold;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            const QStringList families = f.fontFamilies().toStringList();
            // A run that names no font takes the document's default, and the size below does the
            // same. A run that inherits 10 points therefore equals one that states them, but two
            // documents only compare fairly when their default fonts agree.
            r.family = families.isEmpty() ? doc.defaultFont().family() : families.first();
            r.size = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
            // Without this check a run with no colour would report the colour of a default brush
            // and look as if it had been coloured.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                r.colour = f.foreground().color();
            p.runs << r;
        }
        list << p;
    }
    return list;
}

// Reads into a fresh document, so nothing of an earlier case can show up in the text.
QString plainOf(const QString &rtf)
{
    QTextDocument doc;
    RtfDocument::read(rtf, doc);
    return doc.toPlainText();
}

// A message as the composer makes one: every property of the subset, several paragraphs.
void compose(QTextDocument &doc)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(10);
    doc.setDefaultFont(base);
    QTextCursor c(&doc);
    // Each call starts from an empty format and applies only its own change, so bold or colour
    // from the run before does not leak into the next one.
    auto put = [&c](const QString &text, auto change) {
        QTextCharFormat f;
        change(f);
        c.insertText(text, f);
    };
    put("Kære ", [](QTextCharFormat &) {});
    put("kolleger", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    put(" på {Skovbakke} \\ skolen", [](QTextCharFormat &f) { f.setFontItalic(true); });
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The empty character format keeps the italics of the run before out of the new paragraph.
    c.insertBlock(centred, QTextCharFormat());
    put("Overskrift", [](QTextCharFormat &f) {
        f.setFontUnderline(true);
        f.setFontPointSize(16);
        f.setFontFamilies(QStringList{"DejaVu Serif"});
    });
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, QTextCharFormat());
    put("Rød og blå", [](QTextCharFormat &f) { f.setForeground(QColor(255, 0, 0)); });
    put(" og ", [](QTextCharFormat &) {});
    put("blå", [](QTextCharFormat &f) { f.setForeground(QColor(0, 0, 128)); });
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    put("første punkt\tmed tab", [](QTextCharFormat &) {});
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Makes the current block, "første punkt", the first item of the list. The plain insertBlock
    // below copies the block format and with it the list, so "andet punkt" becomes the second
    // item.
    c.createList(bullets);
    c.insertBlock();
    put(QStringLiteral("andet punkt € “citat” – Ωmega 😀"), [](QTextCharFormat &) {});
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // The paragraph after the list must not be a bullet. It is taken out if it still belongs to
    // the list, and its format is then reset so that nothing of the list stays behind.
    if (QTextList *list = c.currentList())
        list->remove(c.block());
    c.setBlockFormat(QTextBlockFormat());
    // A line separator breaks the line inside the paragraph, so this remains one block and one
    // entry in paragraphsOf.
    put(QStringLiteral("linje 1") + QChar::LineSeparator + QStringLiteral("linje 2"),
        [](QTextCharFormat &) {});
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    c.insertBlock(justify, QTextCharFormat());
    put("lige margener", [](QTextCharFormat &) {});
}

TEST(RtfDocument, ARoundTripKeepsTheFormattingOfTheSubset)
{
    QTextDocument original;
    compose(original);
    const QString rtf = RtfDocument::write(original);
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << "the RTF text is ASCII only";
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));

    QTextDocument read;
    // Runs without a font of their own are compared by the default font, so both documents need
    // the same one.
    read.setDefaultFont(original.defaultFont());
    RtfDocument::read(rtf, read);
    const QList<Paragraph> expected = paragraphsOf(original), actual = paragraphsOf(read);
    // Stops the test when the counts differ, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "paragraph " << i;
    // What it wrote, it writes again the same.
    EXPECT_EQ(RtfDocument::write(read), rtf);
}

TEST(RtfDocument, ReadsTheRtfOfOtherWriters)
{
    // As a word processor writes it: font and colour tables, a style sheet and generator,
    // bullets of both kinds of list, fields and code-page characters.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1030{\\fonttbl{\\f0\\fnil"
        "\\fcharset0 Calibri;}{\\f1\\fswiss\\fprq2{\\*\\panose 020b0604020202020204}Arial;}}\r\n"
        "{\\colortbl ;\\red0\\green176\\blue80;}\r\n{\\stylesheet{\\s0 Normal;}}"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs22\\lang6 Hej \\b med\\b0  \\cf1 "
        "dig\\cf0\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-360\\li720 \\f1 F\\'f8rste\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}Andet\\par\r\n"
        "\\pard{\\listtext\\'b7\\tab}\\ls1\\ilvl0 Liste fra Word\\par\r\n"
        "\\pard Se {\\field{\\*\\fldinst HYPERLINK \"https://x.invalid\"}{\\fldrslt siden}} "
        "\\u8364?  \\'80 \\ldblquote ok\\rdblquote\\par\r\n}\r\n");
    QTextDocument doc;
    RtfDocument::read(rtf, doc);
    const QList<Paragraph> p = paragraphsOf(doc);
    // Only a minimum is asked for, since the text ends in \par and an empty paragraph may follow
    // the fifth.
    ASSERT_GE(p.size(), 5);
    EXPECT_EQ(p[0].alignment, Qt::AlignHCenter);
    // The runs are "Hej ", "med", a single space and "dig". One space after \b0 ends the control
    // word; the second is text and becomes the plain run between the two words.
    ASSERT_EQ(p[0].runs.size(), 4);
    // \fs counts half points, so \fs22 gives 11 points, and \f0 leads to Calibri in the font
    // table.
    EXPECT_EQ(p[0].runs[1], (TextRun{"med", true, false, false, "Calibri", 11, {}}));
    // The colour table opens with an empty entry, number 0, so \cf1 means the first one written
    // out: red 0, green 176, blue 80.
    EXPECT_EQ(p[0].runs[3].colour, QColor(0, 176, 80));
    EXPECT_TRUE(p[1].bullet);
    EXPECT_EQ(p[1].runs.value(0).family, "Arial");
    // The bullet character and tab in \pntext are for readers that know no lists, and must not end
    // up in the text. \'f8 is ø in the code page.
    EXPECT_EQ(doc.findBlockByNumber(1).text(), QStringLiteral("Første"));
    // This paragraph has no \pn group of its own. It carries on as a bullet because no \pard has
    // come in between.
    EXPECT_TRUE(p[2].bullet);
    EXPECT_EQ(doc.findBlockByNumber(2).text(), "Andet");
    EXPECT_TRUE(p[3].bullet);
    EXPECT_EQ(doc.findBlockByNumber(3).text(), "Liste fra Word");
    EXPECT_FALSE(p[4].bullet);
    EXPECT_EQ(doc.findBlockByNumber(4).text(), QStringLiteral("Se siden €  € “ok”"));
}

TEST(RtfDocument, MalformedTruncatedOrForeignRtfShowsItsReadableText)
{
    const struct
    {
        QString rtf;
        QString text;
    } cases[] = {
        // Cut off in the middle of the text, of a control word and of an escape.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hej med di", "Hej med di"},
        {"{\\rtf1\\ansi Hej\\b", "Hej"},
        {"{\\rtf1\\ansi Hej \\'e", "Hej "},
        {"{\\rtf1\\ansi Hej \\", "Hej "},
        // Cut off inside the font table: there is no text yet.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Ari", ""},
        // Unknown control words and destinations: their text stays.
        {"{\\rtf1\\ansi \\foo12 Hej \\bar{\\baz med} dig}", "Hej med dig"},
        {"{\\rtf1\\ansi Hej {\\*\\ukendt skjult} dig}", "Hej  dig"},
        // Braces that do not match.
        {"{\\rtf1\\ansi Hej}} med}} dig", "Hej med dig"},
        {"{\\rtf1\\ansi {{{{Hej", "Hej"},
        // Numbers too long for a parameter, an odd \uc and a \bin running past the end.
        {"{\\rtf1\\ansi\\fs99999999999999 Stor\\uc9999 \\u233xyz slut}", "Storé"},
        {"{\\rtf1\\ansi Hej \\bin999999 skjult", "Hej "},
        // Not RTF after all, only beginning like it.
        {"{\\rtf is how it begins, said Bo", "is how it begins, said Bo"},
        {"{\\rtf", ""},
        // Control characters, raw or escaped, are no text: the writer would leave them out.
        {QStringLiteral("{\\rtf1 a\x04"
                        "b\\'01c\\u7?d\x7F"
                        "e}"),
         QStringLiteral("abcd\x7F"
                        "e")},
        // Groups nested past any real document still end where they should.
        {"{\\rtf1 " + QString(5000, '{') + "\\b dybt" + QString(5000, '}') + " ude}", "dybt ude"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plainOf(c.rtf), c.text) << c.rtf.toStdString();
}

// Reading may drop or tidy things, so the RTF written need not equal the input. What must hold is
// that one pass settles it: the second document equals the first, and writing it gives the same
// RTF again.
TEST(RtfDocument, WhatIsReadIsWrittenSoThatItReadsAlike)
{
    const QString cases[] = {
        // A font name of letters outside the code page, and the stand-in after \u.
        QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fnil SansΩMono;}}\\f0 Hej}"),
        // A font name of nothing but a control character, which the writer leaves out.
        QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fnil Sans;}{\\f1\\fnil \x03;}}\\f1 Hej}"),
        // Alternating formats, as in a body of many short runs.
        "{\\rtf1 " + QStringLiteral("\\b a\\b0 b").repeated(1000) + "}",
    };
    for (const QString &rtf : cases) {
        // Both documents keep the application's default font, so runs that name no font still
        // compare equal.
        QTextDocument first, second;
        RtfDocument::read(rtf, first);
        const QString written = RtfDocument::write(first);
        RtfDocument::read(written, second);
        // The message shows only the first 80 characters, because the third case repeats its two
        // runs a thousand times.
        EXPECT_EQ(paragraphsOf(second), paragraphsOf(first)) << rtf.left(80).toStdString();
        EXPECT_EQ(RtfDocument::write(second), written);
    }
}

TEST(RtfDocument, CharactersAreEscapedSoThatAnyTextSurvives)
{
    QTextDocument doc;
    // Mixes letters of the code page, characters outside it, the three that RTF itself uses, and
    // an emoji that takes two UTF-16 units and has to come back as one character.
    doc.setPlainText(QStringLiteral("æøå ÆØÅ é ü € ‚ “x” – ~ \\ { } Ω ☃ 😀"));
    const QString rtf = RtfDocument::write(doc);
    EXPECT_TRUE(rtf.contains("\\'e6\\'f8\\'e5"));
    EXPECT_TRUE(rtf.contains("\\'80"));   // € is in code page 1252
    EXPECT_TRUE(rtf.contains("\\u937?")); // Ω is not
    EXPECT_TRUE(rtf.contains("\\\\ \\{ \\}"));
    EXPECT_EQ(plainOf(rtf), doc.toPlainText());
}

TEST(RtfDocument, BodiesArePlainTextUnlessTheyBeginAsRtf)
{
    QTextDocument doc;
    RtfDocument::setBody(QStringLiteral("Linje 1\r\n{\\b ikke fed}"), doc);
    // The text does not start as RTF, so the braces and \b inside it stay visible as typed. The
    // line end \r\n becomes a single paragraph break.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Linje 1\n{\\b ikke fed}"));
    // The same document is used again: the new body replaces the old one instead of being added to
    // it.
    RtfDocument::setBody(QStringLiteral("{\\rtf1 {\\b fed}}"), doc);
    EXPECT_EQ(doc.toPlainText(), "fed");
    EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST(RtfDocument, ParagraphIndentsAndBulletsSurviveAWriteAndARead)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat indented;
    indented.setTextIndent(20); // pixels: 300 twips
    indented.setLeftMargin(48);
    indented.setRightMargin(12);
    c.setBlockFormat(indented);
    c.insertText(QStringLiteral("Indrykket"));
    c.insertBlock(QTextBlockFormat());
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    c.createList(list);
    c.insertText(QStringLiteral("Punkt"));

    const QString rtf = RtfDocument::write(doc);
    // One pixel is 15 twips here: 20 gives \fi300, 48 gives \li720 and 12 gives \ri180.
    EXPECT_TRUE(rtf.contains("\\fi300\\li720\\ri180")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fi-360\\li720")) << rtf.toStdString();

    QTextDocument back;
    RtfDocument::read(rtf, back);
    const QTextBlock first = back.begin();
    EXPECT_EQ(first.blockFormat().textIndent(), 20);
    EXPECT_EQ(first.blockFormat().leftMargin(), 48);
    EXPECT_EQ(first.blockFormat().rightMargin(), 12);
    // Its \li720 is the same as a bullet's, so the indent alone must not turn a paragraph into a
    // list item.
    EXPECT_EQ(first.textList(), nullptr);
    const QTextBlock second = first.next();
    ASSERT_NE(second.textList(), nullptr);
    // The bullet's own indent stays the list's, not the paragraph's.
    EXPECT_EQ(second.blockFormat().leftMargin(), 0);
    EXPECT_EQ(second.text(), "Punkt");
    EXPECT_EQ(RtfDocument::write(back), rtf);
}

} // namespace
