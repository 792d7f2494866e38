/*
 * Checks helper functions against tables of input and expected output: paging of columns, refused
 * page sizes, headings and pupil marks. The functions get plain values, so no signed-in user or
 * database row is set up first.
 */
#include "printing/library/fordeling.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace printing;

TEST(FordelingRules, ColumnsArePagedByTheTemplatesCount)
{
    const struct
    {
        // The page count rounds up and is at least 1: 11 columns at 5 per page give 3 pages, and 0
        // columns still give 1.
        int kolonner, perPage, sider;
    } cases[] = {
        {11, 5, 3}, {10, 5, 2}, {0, 5, 1}, {1, 5, 1}, {5, 5, 1}, {6, 5, 2}, {3, 1, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FordelingSider(c.kolonner, c.perPage), c.sider) << c.kolonner << "/" << c.perPage;

    // A count that would divide by zero or never end is refused before anything prints.
    for (int bad : {0, -2})
        EXPECT_THROW(CheckKolonnerPrSide(bad), std::runtime_error) << bad;
    EXPECT_NO_THROW(CheckKolonnerPrSide(1));
}

TEST(FordelingRules, ColumnTextsAndMarks)
{
    EXPECT_EQ(HoldKolonneTekst("7B-ty", "Tysk 2. fremmedsprog", "Ty"),
              "7B-ty Tysk 2. fremmedsprog");
    // With an empty second text the third takes its place.
    EXPECT_EQ(HoldKolonneTekst("7B-ty", "", "Ty"), "7B-ty Ty");

    EXPECT_EQ(ProeveKolonneTekst("Da", "Dansk skriftlig", "Dansk", 1, false),
              "Da [Dansk skriftlig], Dansk [[FP9]]");
    EXPECT_EQ(ProeveKolonneTekst("Da", "Dansk skriftlig", "Dansk", 2, true),
              "Da [Dansk skriftlig], Dansk [[FSUA]]");
    EXPECT_EQ(ProeveKolonneTekst("Da", "Dansk skriftlig", "Dansk", 3, false),
              "Da [Dansk skriftlig], Dansk []");

    const struct
    {
        bool tilmeldt;
        int computerbrug;
        // computerbrug only matters for a registered pupil: 2 gives "XS" with tilmeldt true but no
        // mark with it false.
        const char *mark;
    } marks[] = {
        {true, 0, "X"}, {true, 1, "XE"}, {true, 2, "XS"}, {false, 2, ""}, {false, 0, ""},
    };
    for (const auto &m : marks)
        EXPECT_EQ(ProeveMarkering(m.tilmeldt, m.computerbrug), m.mark)
            << m.tilmeldt << m.computerbrug;
}
