/*
 * Feeds RTF and plain text to RichText and checks the paragraphs that come out, with their runs,
 * alignment, indents and bullets. RichText::fromRtf is called for RTF and RichText::read for plain
 * text, and both give a list of paragraphs which plainText() joins with line feeds.
 */
#include "printing/engine/rich_text.h"

#include <gtest/gtest.h>

using report::RichText;

TEST(RichText, ReadsTheLetterSubsetOfRtf)
{
    // Font sizes count half points, so fs32 is 16 and fs20 is 10. The hex escape e6 is æ in code
    // page 1252, and the question mark after u8364 is a fallback which must not reach the text.
    // The last par ends paragraph 3 and opens no fourth.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl "
        ";\\red0\\green0\\blue0;}"
        "{\\*\\generator Riched20;}\\viewkind4\\pard\\qc\\b\\fs32 Kære for\\'e6ldre\\b0\\par\n"
        "\\pard\\fs20 Vi holder {\\i skole}fest \\ul den\\ulnone  5.\\par\n"
        "Med venlig hilsen\\line Skolen \\u8364?\\par\n}");
    const RichText text = RichText::fromRtf(rtf);
    ASSERT_EQ(text.paragraphs.size(), 3);

    const RichText::Paragraph &title = text.paragraphs[0];
    EXPECT_EQ(title.text(), QString::fromUtf8("Kære forældre"));
    EXPECT_EQ(title.alignment, RichText::Alignment::Center);
    ASSERT_EQ(title.runs.size(), 1);
    EXPECT_TRUE(title.runs[0].bold);
    EXPECT_EQ(title.runs[0].pointSize, 16);

    const RichText::Paragraph &body = text.paragraphs[1];
    EXPECT_EQ(body.alignment, RichText::Alignment::Left);
    EXPECT_EQ(body.text(), QStringLiteral("Vi holder skolefest den 5."));
    // The runs are "Vi holder ", "skole", "fest ", "den" and " 5.": a new one starts where italic
    // or underline changes. Of the two spaces after ulnone, the first belongs to the control word.
    ASSERT_EQ(body.runs.size(), 5);
    EXPECT_EQ(body.runs[1].text, "skole");
    EXPECT_TRUE(body.runs[1].italic);
    EXPECT_FALSE(body.runs[2].italic);
    EXPECT_EQ(body.runs[3].text, "den");
    EXPECT_TRUE(body.runs[3].underline);
    EXPECT_EQ(body.runs[0].pointSize, 10);

    EXPECT_EQ(text.paragraphs[2].text(),
              QString("Med venlig hilsen") + QChar::LineSeparator + QString::fromUtf8("Skolen €"));
}

TEST(RichText, PlainTextIsAParagraphPerLine)
{
    EXPECT_EQ(RichText::read("Dette er indholdet af brevet.").paragraphs.size(), 1);
    // CR LF counts as one line end, and the empty middle line stays as a paragraph without runs.
    const RichText text = RichText::read("Linje 1\r\n\r\nLinje 3");
    ASSERT_EQ(text.paragraphs.size(), 3);
    EXPECT_TRUE(text.paragraphs[1].runs.isEmpty());
    EXPECT_EQ(text.plainText(), "Linje 1\n\nLinje 3");
    EXPECT_TRUE(RichText::read("").paragraphs.isEmpty());
}

TEST(RichText, BrokenRtfLosesNoText)
{
    // Unbalanced groups and unknown words: the text is still there.
    const RichText text = RichText::fromRtf("{\\rtf1 {\\foo Hej }\\bar med dig\\\\ {og} \\{ mere");
    // An unknown control word disappears together with the one space that ends it.
    EXPECT_EQ(text.plainText(), "Hej med dig\\ og { mere");
}

TEST(RichText, IndentsBulletsAndFontsOfTheLetterWindow)
{
    const RichText text = RichText::fromRtf(QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil DejaVu Sans;}{\\f1\\fnil DejaVu Serif;}}"
        "\\pard\\fi300\\li720\\ri180\\ql Indrykket\\par\\pard{\\pntext\\f0\\'B7\\tab}"
        "{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\ql\\f1 Punkt}"));
    ASSERT_EQ(text.paragraphs.size(), 2);
    const RichText::Paragraph &indented = text.paragraphs[0];
    // Indents are stored in twentieths of a point: 300 gives 15, 720 gives 36 and 180 gives 9.
    EXPECT_DOUBLE_EQ(indented.firstIndent, 15);
    EXPECT_DOUBLE_EQ(indented.leftIndent, 36);
    EXPECT_DOUBLE_EQ(indented.rightIndent, 9);
    EXPECT_FALSE(indented.bullet);
    EXPECT_EQ(indented.runs[0].family, "DejaVu Sans");
    const RichText::Paragraph &bullet = text.paragraphs[1];
    // The pntext and pn groups turn into this flag, and their bullet character stays out of the
    // text.
    EXPECT_TRUE(bullet.bullet);
    EXPECT_EQ(bullet.text(), "Punkt");
    EXPECT_DOUBLE_EQ(bullet.leftIndent, 36);
    EXPECT_EQ(bullet.runs[0].family, "DejaVu Serif");
}
