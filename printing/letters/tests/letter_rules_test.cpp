/*
 * Checks the letter window's rules as plain functions, without a window: indents to ruler markers
 * and back, the texts shown, and the file name for saving. The ruler cases carry their arithmetic,
 * because truncation and fixed offsets decide the result.
 */
#include "printing/letters/letter_rules.h"

#include <gtest/gtest.h>

using namespace letters;

TEST(LetterRules, TheRulerConvertsByFourThirdsAndTruncates)
{
    // Markers from indents.
    EXPECT_EQ(FirstIndMarkerLeft(0), 2);
    // The marker stands 2 to the right of the converted value: 13 + 2 = 15 and -13 + 2 = -11.
    // Rounding down would give -12 for the second.
    EXPECT_EQ(FirstIndMarkerLeft(10), 15);    // 13.33 -> 13
    EXPECT_EQ(FirstIndMarkerLeft(-10), -11);  // -13.33 -> -13, toward zero
    // The two indents are added before converting: 30 * 4/3 = 40, plus 2.
    EXPECT_EQ(LeftIndMarkerLeft(20, 10), 42); // 40
    EXPECT_EQ(LeftIndMarkerLeft(-10, 10), 2);
    EXPECT_EQ(RightIndMarkerLeft(600, 0), 586);  // 600 - 8 - 6
    EXPECT_EQ(RightIndMarkerLeft(600, 30), 546); // 600 - 48 - 6

    // Dragging takes the marker at its half width.
    EXPECT_EQ(DragOffset(10), 5);
    EXPECT_EQ(DragOffset(11), 5);
    // 7 + 40 - 5: the offset comes off so that the marker stays under the point where it was
    // taken.
    EXPECT_EQ(DraggedMarkerLeft(7, 40, 5), 42);

    // Releases.
    const struct
    {
        int markerLeft, offset, first, expectedFirst, expectedLeft;
    } releases[] = {
        {15, 5, 0, 10, 10},  // (15 + 5 - 6) * 3/4 = 10.5 -> 10
        {1, 5, 0, 0, 0},     // 0
        {-3, 5, 0, -3, -3},  // -4 * 3/4 = -3
        {42, 5, 10, 30, 20}, // 41 * 3/4 = 30.75 -> 30
    };
    for (const auto &r : releases) {
        // The left indent is the released position less the first indent: 30 - 10 = 20 in the last
        // case.
        EXPECT_EQ(FirstIndentOnRelease(r.markerLeft, r.offset), r.expectedFirst) << r.markerLeft;
        EXPECT_EQ(LeftIndentOnRelease(r.markerLeft, r.offset, r.first), r.expectedLeft)
            << r.markerLeft;
    }
    EXPECT_EQ(RightIndentOnRelease(600, 586, 5), 0);  // 17 * 3/4 = 12.75 -> 12, - 12
    EXPECT_EQ(RightIndentOnRelease(600, 546, 5), 30); // 57 * 3/4 = 42.75 -> 42
    // A marker placed by an indent gives that indent back when it is let go where it is.
    for (int indent : {0, 9, 30, 72})
        EXPECT_NEAR(RightIndentOnRelease(600, RightIndMarkerLeft(600, indent), 5), indent, 1);
}

TEST(LetterRules, TextsOfTheWindow)
{
    // Line and column count from 0 and are shown from 1, padded to three places; a longer number
    // is not cut.
    EXPECT_EQ(PositionText(0, 0), "Lin:   1   Pos:   1");
    EXPECT_EQ(PositionText(11, 123), "Lin:  12   Pos: 124");
    EXPECT_EQ(PositionText(1233, 0), "Lin: 1234   Pos:   1");
    EXPECT_EQ(RulerCaption().size(), 200);
    EXPECT_TRUE(RulerCaption().startsWith("\t|\t|"));
    EXPECT_EQ(LetterCaption("UdenNavn"), "Udskrivning - UdenNavn");
    // The caption drops the folder, while the overwrite question below keeps the whole path.
    EXPECT_EQ(LetterCaption("/home/anne/breve/juleferie.rtf"), "Udskrivning - juleferie.rtf");
    EXPECT_EQ(SaveChangesQuestion("UdenNavn"), "Gem ændringer som UdenNavn?");
    EXPECT_EQ(OverwriteQuestion("/tmp/brev.rtf"), "Vil du overskrive /tmp/brev.rtf");
}

TEST(LetterRules, SaveAsAppendsRtfUnlessTheNameEndsInExactlyThat)
{
    const struct
    {
        // The ending must match in case and include the dot, so "rtf" alone gets one; a folder's
        // ending does not count.
        const char *chosen, *written;
    } cases[] = {
        {"brev", "brev.rtf"},         {"brev.rtf", "brev.rtf"},
        {"brev.RTF", "brev.RTF.rtf"}, {"brev.Rtf", "brev.Rtf.rtf"},
        {"brev.txt", "brev.txt.rtf"}, {"/mappe.rtf/brev", "/mappe.rtf/brev.rtf"},
        {"rtf", "rtf.rtf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaveAsFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written))
            << c.chosen;
}
