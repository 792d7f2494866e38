/*
 * Checks the certificate rules as plain functions, without window or database: measures and boxes
 * for printing, text flags, order numbers, calibration, default dates and row colours. Most tests
 * run a table of cases through one function and add the input to the failure text, so a failing
 * row can be found without a debugger.
 */
#include "grades/afgangsbevis_rules.h"
#include "printing/engine/page_printer.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace afgangsbevis;

// The expected values follow (mm - offset) x 0.0393 x dpi, rounded to the nearest unit, less the
// physical margin. For 100 mm with offset 3 at 600 dpi that is 97 x 23.58 = 2287.26, so 2287. The
// 10.5 mm case gives 248 and thereby tells rounding from cutting off.
TEST(AfgangsbevisRules, MillimetresBecomeDeviceUnitsWithTheFormsFactor)
{
    const struct
    {
        double mm;
        int offset, dpi, physical;
        int expected;
    } cases[] = {
        {100, 0, 600, 0, 2358},  // 100 x 0.0393 x 600
        {200, 0, 600, 0, 4716},  // about 0.36 mm short of an exact conversion
        {100, 3, 600, 0, 2287},  // 97 mm: a positive offset moves towards the edge
        {100, -2, 600, 0, 2405}, // 102 mm
        {100, 0, 600, 50, 2308}, // the unprintable margin
        {10.5, 0, 600, 0, 248},  // 247.59
        {50, 0, 1200, 0, 2358},  {0, 0, 300, 0, 0},
        {1, 5, 600, 0, -94}, // left of the printable area
    };
    for (const auto &c : cases)
        EXPECT_EQ(MmToDevice(c.mm, c.offset, c.dpi, c.physical), c.expected)
            << c.mm << " mm, offset " << c.offset << ", " << c.dpi << " dpi";
}

// Width and height are judged separately: values 0 and 1 narrow their own direction, others leave
// it. In the last case the width is 130 - 190 = -60, so x stays, while the height of 10 shrinks to
// 256..264.
TEST(AfgangsbevisRules, BoxesWiderThanTwoMillimetresLoseOneAtEachAlignedSide)
{
    const struct
    {
        int horz, vert;
        Boks in, expected;
    } cases[] = {
        {0, 0, {10, 10, 12, 12}, {10, 10, 12, 12}},         // 2 mm is never narrowed
        {0, 0, {10, 10, 12.5, 12.5}, {11, 11, 11.5, 11.5}}, // 2.5 mm becomes 0.5 mm
        {1, 1, {10, 10, 30, 30}, {11, 11, 29, 29}},
        {2, 2, {10, 10, 30, 30}, {10, 10, 30, 30}}, // centred
        {7, 0, {10, 10, 30, 30}, {10, 11, 30, 29}}, // another value is left, but not narrowed
        {0, 2, {10, 10, 30, 30}, {11, 10, 29, 30}},
        {1, 0, {190, 255, 130, 265}, {190, 256, 130, 264}}, // drawn backwards: width below 2
    };
    for (const auto &c : cases) {
        const Boks b = SmalBoks(c.in, c.horz, c.vert);
        EXPECT_EQ(b, c.expected) << c.horz << "/" << c.vert << ": " << b.x << "," << b.y << ","
                                 << b.x2 << "," << b.y2;
    }
}

TEST(AfgangsbevisRules, AlignmentsGiveTheDrawingFlags)
{
    using namespace report;
    // These flags belong to every combination. Unknown values add nothing to them, and the two
    // vertical alignments 1 and 2 also bring the single-line flag.
    const unsigned always = PageTextNoPrefix | PageTextExpandTabs | PageTextWordBreak;
    const struct
    {
        int horz, vert;
        unsigned expected;
    } cases[] = {
        {0, 0, always},
        {1, 0, always | PageTextRight},
        {2, 0, always | PageTextCenter},
        {0, 1, always | PageTextBottom | PageTextSingleLine},
        {0, 2, always | PageTextVCenter | PageTextSingleLine},
        {2, 2, always | PageTextCenter | PageTextVCenter | PageTextSingleLine},
        {5, 9, always},
        {-1, -1, always},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TekstFlag(c.horz, c.vert), c.expected) << c.horz << "/" << c.vert;
}

// Counted from 1, characters 6 to 8 of "0001-181" are "181"; what stands before or after does not
// matter. "00001812" contains 181 but has "812" in that place, and "0001-18" is too short.
TEST(AfgangsbevisRules, CharactersSixToEightOfTheOrderNumberAskForASubject)
{
    const struct
    {
        const char *bestillingsnummer;
        bool fag;
    } cases[] = {
        {"", false},        {"181", false},      {"0181", false},     {"12345", false},
        {"0001-181", true}, {"0001-182", true},  {"abcde181x", true}, {"0001-183", false},
        {"0001-18", false}, {"00001812", false}, {"0000-100", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KraeverFag(QString::fromUtf8(c.bestillingsnummer)), c.fag) << c.bestillingsnummer;
}

// A field of 97 means offset -3. The smallest valid field is 1, for -99; 0 and below give no
// offset, so the way back is tested just for fields that have one.
TEST(AfgangsbevisRules, CalibrationFieldsHoldTheOffsetPlusOneHundred)
{
    const struct
    {
        int felt;
        std::optional<int> offset;
    } cases[] = {
        {100, 0}, {97, -3}, {1, -99}, {200, 100}, {0, std::nullopt}, {-5, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KalibreringOffset(c.felt), c.offset) << c.felt;
        if (c.offset) {
            EXPECT_EQ(KalibreringFelt(*c.offset), c.felt);
        }
    }
}

TEST(AfgangsbevisRules, DatesAndJobTitles)
{
    EXPECT_EQ(StandardUnderskriftsdato(QDate(2026, 12, 1)), QDate(2026, 12, 1));
    // School year 2026 ends in the following calendar year, hence 31 July 2027.
    EXPECT_EQ(StandardUdskrevetDato(2026), QDate(2027, 7, 31));
    EXPECT_EQ(JobTitel(true), "Afgangsbevis fra Vindrop Zop");
    EXPECT_EQ(JobTitel(false), "Prøvebevis fra Vindrop Zop");
}

TEST(AfgangsbevisRules, ASecondCertificateOfAPupilShowsOrange)
{
    // Every row of a repeated pupil turns orange, the first one included, even when another
    // pupil's row stands between them.
    EXPECT_EQ(WebStyles({"1502114049", "2209114006", "1502114049"}),
              QStringList({Orange, Groen, Orange}));
    EXPECT_TRUE(WebStyles({}).isEmpty());

    // Pupil 10 has two certificates besides 0000-100, so those two turn orange. For pupil 12 a
    // 0000-100 next to one 9001 does not count as a second, and pupil 13 stays green with two of
    // them. The styles come back in row order.
    const QList<Udskrevet> rows = {
        {1, 10, "9001"},     {2, 10, "0001-181"}, {3, 10, "0000-100"}, {4, 11, "9001"},
        {5, 12, "0000-100"}, {6, 12, "9001"},     {7, 13, "0000-100"}, {8, 13, "0000-100"},
    };
    EXPECT_EQ(UdskrevetStyles(rows),
              QStringList({Orange, Orange, Groen, Groen, Groen, Groen, Groen, Groen}));
}

} // namespace
